// The foot programs of the nineteen built mission libraries: each library
// lists the ones of its mission, in its table's order, with the row's loss
// category and points, and each row makes a soldier of its program; a
// library loaded afresh starts every program's hit counter anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/InfantryProfile.h"
#include "tests/support/FakeHost.h"

namespace {

// Serves both for the expected rows below and for the rows read back from a library, so the two
// lists can be compared field by field.
struct FootRow {
  std::string program;
  int32_t category, points;
};

// The mission becomes the suffix of the test name, so it must be unique and hold only letters,
// digits and underscores; file is the stem of the library's path.
struct MissionFoot {
  const char* mission;
  const char* file;
  // The order counts: the test compares this list with the library's table index by index.
  std::vector<FootRow> rows;
};

// Heavy (line) infantry counts in category 3, light in 2.
const MissionFoot kMissions[] = {
    {"map01", "1805_2", {{"trooperf", 3, 2}, {"troopera", 3, 2}}},
    {"map02", "1805_3", {{"eger", 2, 1}, {"jagger", 2, 1}, {"trooperf", 3, 3}, {"troopera", 3, 3}}},
    {"map03", "1805_4", {{"trooperf", 3, 2}, {"egerus", 2, 1}, {"eger", 2, 1}}},
    {"map04", "1805_5", {{"grenader", 3, 2}, {"jagger", 2, 1}, {"troopera", 3, 2}}},
    {"map05", "1805_6", {{"trooperf", 3, 2}, {"trooperizm", 3, 2}, {"trooperus", 3, 2}, {"troopera", 3, 2},
                         {"grenader", 3, 2}, {"egerus", 2, 1}, {"eger", 2, 1}}},
    {"map06", "1805_7", {{"trooperf", 3, 2}, {"landwer", 2, 1}, {"trooperaus", 3, 2}, {"egerpr", 2, 1},
                         {"eger", 2, 1}}},
    {"map07", "1812_1", {{"egerus", 2, 1}, {"stpeter_mob", 2, 1}, {"trooperp", 3, 2}, {"trooperf", 3, 2}}},
    {"map08", "1812_2", {{"eger", 2, 1}}},
    {"map09", "1812_3", {{"eger", 2, 1}, {"trooperi", 3, 2}, {"char_dragun", 3, 2}}},
    {"map10", "1812_4", {{"eger", 2, 1}, {"grenader", 3, 2}}},
    {"map11", "1812_5", {{"eger", 2, 1}, {"trooperp", 3, 2}}},
    {"map12", "1812_6", {{"trooperf", 3, 2}, {"trooperlit", 3, 2}, {"trooperizm", 3, 2}, {"trooperus", 3, 2}}},
    {"map13", "1812_7", {{"eger", 2, 1}, {"grenader", 3, 2}}},
    {"map14", "1813_1", {{"troopera", 3, 2}, {"trooperi", 3, 2}, {"troopervur", 2, 1}, {"jagger", 2, 1}}},
    {"map15", "1813_2", {{"trooperf", 3, 2}, {"trooperus", 3, 2}, {"egerus", 2, 1}}},
    {"map16", "1813_3", {{"trooperf", 3, 2}, {"trooperus", 3, 2}, {"troopervur", 2, 1}, {"egerus", 2, 1},
                         {"eger", 2, 1}, {"stpeter_mob", 2, 1}}},
    {"map17", "1813_4", {{"trooperf", 3, 2}, {"egerus", 2, 1}, {"eger", 2, 1}}},
    {"map18", "1813_5", {{"trooperf", 3, 2}, {"troopervur", 2, 1}, {"trooperus", 3, 2}, {"egerus", 2, 1},
                         {"grenader", 3, 2}}},
    {"map19", "1813_7", {{"trooperf", 3, 2}, {"troopera", 3, 2}, {"landwer", 2, 1}, {"trooperaus", 3, 2},
                         {"egerpr", 2, 1}}},
};

// A linear search by exact name. A null result is an ordinary answer here, meaning that the
// program is not a foot program, and the test uses it as its filter.
const maplib::InfantryProfile* FootProfile(const std::string& name) {
  for (const maplib::InfantryProfile& p : maplib::kInfantryProfiles) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

// For map05 this gives maps/1805_6.so, relative to the game directory handed to LoadedLibrary.
std::string LibraryPath(const MissionFoot& m) { return std::string("maps/") + m.file + ".so"; }

class MissionLibraries : public testing::TestWithParam<MissionFoot> {};

TEST_P(MissionLibraries, OfferTheirFootProgramsWithTheirRows) {
  const MissionFoot& m = GetParam();
  // Declared before the host, so it is destroyed after it; the exports the host is built on stay
  // loaded for the host's whole life.
  fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, LibraryPath(m));
  ASSERT_TRUE(library.ok()) << library.error();
  const MissionLibraryExports& x = library.exports();
  std::vector<FootRow> rows;
  for (int32_t i = 0; i < x.NumProgs(); ++i) {
    const char* name = x.GetName(static_cast<uint32_t>(i));
    // The library's table may list programs of other kinds as well. Skipping them keeps the foot
    // programs in table order without fixing their absolute positions.
    if (FootProfile(name) == nullptr) continue;
    const ProgInfo* row = x.aiGetProgInfo(name);
    ASSERT_NE(row, nullptr);
    rows.push_back({name, static_cast<int32_t>(row->lossCategory), static_cast<int32_t>(row->lossPoints)});
    EXPECT_EQ(row->reserved, 0);
  }
  // Must be fatal: the loop below indexes m.rows with the length of the collected list, and a
  // shorter expected list would be read past its end.
  ASSERT_EQ(rows.size(), m.rows.size()) << m.mission;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].program, m.rows[i].program) << m.mission << " row " << i;
    EXPECT_EQ(rows[i].category, m.rows[i].category) << m.mission << " " << rows[i].program;
    EXPECT_EQ(rows[i].points, m.rows[i].points) << m.mission << " " << rows[i].program;
  }

  // Each row makes a soldier of its program, whose loss counts by the row.
  fakehost::FakeHost host(x);
  host.Connect();
  for (const FootRow& expected : m.rows) {
    // The result is dereferenced unchecked, so every program named in kMissions needs an entry in
    // kInfantryProfiles.
    const maplib::InfantryProfile& profile = *FootProfile(expected.program);
    Entity* s = host.Place(expected.program.c_str(), [](Entity& e) { e.Group = 20; });
    ASSERT_NE(s, nullptr) << m.mission << " " << expected.program;
    EXPECT_STREQ(s->ProgramName, profile.name);
    // The unary plus hands gtest a temporary copy of the value, as its macros take their arguments
    // by reference and would otherwise bind to the record's field itself.
    EXPECT_EQ(+s->UnitClass, profile.unitClass);
    EXPECT_EQ(+s->HitPoints, profile.hitPoints);
    const ProgInfo* row = x.aiGetProgInfo(expected.program.c_str());
    EXPECT_EQ(std::string(row->models[0]), std::string(profile.modelPrefix) + "l1.mdl");
    // Fifteen model names fill slots 0 to 14, and the empty string in slot 15 closes the list.
    EXPECT_STREQ(row->models[15], "");
    EXPECT_STREQ(row->sounds[0], "sound\\am01.wav");
    host.Destroy(s->Id);
    // Losses pile up over the rows of the mission, so the soldier just destroyed is the last
    // entry; back() needs a list that is not empty.
    ASSERT_FALSE(host.losses.empty());
    EXPECT_EQ(host.losses.back().program, expected.program);
    EXPECT_EQ(host.losses.back().points, expected.points);
    EXPECT_EQ(host.losses.back().category, expected.category);
  }
  host.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(All, MissionLibraries, testing::ValuesIn(kMissions),
                         [](const testing::TestParamInfo<MissionFoot>& info) { return std::string(info.param.mission); });

// The second pass loads the same file after the first library has gone out of scope. If a count
// outlived its library, the second pass would spark before its 22nd hit.
TEST(MissionLibrary, AFreshLibrarySparksAtTheTwentySecondHitOfEachProgram) {
  // map05: seven foot programs.
  for (int load = 0; load < 2; ++load) {
    fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, "maps/1805_6.so");
    ASSERT_TRUE(library.ok()) << library.error();
    fakehost::FakeHost host(library.exports());
    host.Connect();
    // The attacker is of a third program and is never hit itself, so it adds nothing to the two
    // counters under test.
    Entity* attacker = host.Place("trooperf", [](Entity& e) { e.Group = 20; });
    Entity* line = host.Place("trooperizm", [](Entity& e) { e.Group = 2; });
    Entity* light = host.Place("egerus", [](Entity& e) { e.Group = 2; });
    auto hit = [&](Entity* s) {
      // Refilled before each blow, so that the 44 hits the line soldier takes cannot kill it and
      // end the count early.
      s->HitPoints = 1000;
      host.Hurt(s->Id, attacker->Id, 3);
    };
    // The hits alternate to show that the counters are separate: with a shared one, the 22nd hit
    // would already fall in round 11.
    for (int i = 0; i < 21; ++i) {
      hit(line);
      hit(light);
    }
    EXPECT_TRUE(host.particles.empty()) << "load " << load;
    hit(line);
    EXPECT_EQ(host.particles.size(), 1u);
    hit(light);
    EXPECT_EQ(host.particles.size(), 2u);
    // The count starts over after a spark. The line soldier's hits 23 to 43 stay without one, and
    // hit 44 brings the third.
    for (int i = 0; i < 21; ++i) hit(line);
    EXPECT_EQ(host.particles.size(), 2u);
    hit(line);
    EXPECT_EQ(host.particles.size(), 3u);
    host.Disconnect();
  }
}

}  // namespace
