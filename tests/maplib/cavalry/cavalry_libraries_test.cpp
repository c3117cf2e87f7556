// The horses and riders of the nineteen built mission libraries: each
// library lists those of its mission, in its table's order, with the row's
// loss category and points and the program's model and sound lists, and each
// row makes a unit of its program whose loss counts by the row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/HorseProfile.h"
#include "maplib/RiderProfile.h"
#include "tests/support/FakeHost.h"

namespace {

// Serves both for the expected rows of kMissions and for the rows read from a library, so that the
// two lists can be compared field by field.
struct CavalryRow {
  std::string program;
  int32_t category, points;
};

// The mission name becomes the suffix of the test's name, so it must be unique and hold nothing
// but letters, digits and underscores. The file is the library's name without folder or ".so". The
// order of the rows matters, since they are compared by index.
struct MissionCavalry {
  const char* mission;
  const char* file;
  std::vector<CavalryRow> rows;
};

// Horses of light cavalry count 2 points in category 0, of heavy cavalry 3
// in category 1; riders mostly count nothing (category 5).
const MissionCavalry kMissions[] = {
    {"map01", "1805_2", {{"horse_dorvacyr", 0, 3}, {"dorvacyr", 5, 0}, {"horse_auscyr", 0, 3}, {"auscyr", 5, 0},
                         {"horse_6gusar", 0, 2}, {"f6gusar", 5, 0}, {"horse_gusara", 0, 2}, {"gusara", 5, 0},
                         {"horse_ulanf", 0, 2}, {"ulanf", 5, 0}}},
    {"map02", "1805_3", {{"horse_6gusar", 0, 2}, {"horse_gusara", 0, 2}, {"gusara", 0, 0}, {"horse_ulanf", 0, 2},
                         {"horse_draguna", 0, 3}, {"draguna", 0, 0}, {"horse_auscyr", 0, 3}, {"auscyr", 0, 0},
                         {"ulanf", 5, 0}, {"f6gusar", 0, 0}}},
    {"map03", "1805_4", {{"horse_ahgusar", 0, 2}, {"ahgusar", 5, 0}, {"horse_6gusar", 0, 2}, {"f6gusar", 5, 0},
                         {"horse_kazak", 0, 2}, {"kazak", 5, 0}, {"horse_dragun", 1, 3}, {"dragun", 5, 0}}},
    {"map04", "1805_5", {{"horse_auscyr", 1, 3}, {"auscyr", 5, 0}, {"horse_draguna", 1, 3}, {"draguna", 5, 0},
                         {"horse_ulanaus", 0, 2}, {"ulanaus", 5, 0}}},
    {"map05", "1805_6", {{"horse_ulanf", 0, 2}, {"ulanf", 5, 0}, {"horse_dorvacyr", 1, 3}, {"dorvacyr", 5, 0},
                         {"horse_carabiner", 1, 3}, {"carabiner", 5, 0}}},
    {"map06", "1805_7", {{"horse_6gusar", 0, 2}, {"f6gusar", 5, 0}, {"horse_ulanf", 0, 2}, {"ulanf", 5, 0},
                         {"horse_dorvacyr", 1, 3}, {"dorvacyr", 5, 0}, {"horse_auscyr", 1, 3}, {"auscyr", 5, 0}}},
    {"map07", "1812_1", {{"horse_grodgusar", 0, 2}, {"horse_kazak", 0, 2}, {"horse_kazak2", 0, 2},
                         {"horse_eger", 0, 2}, {"kazak", 5, 0}, {"kazak2", 5, 0}, {"f6gusar", 5, 0},
                         {"horse_6gusar", 0, 2}, {"kazak2", 5, 0}, {"freger", 5, 0}, {"grod_gusar", 5, 0}}},
    {"map08", "1812_2", {{"horse_7gusar", 0, 2}, {"f7gusar", 0, 0}}},
    {"map09", "1812_3", {{"horse_dragun", 1, 3}, {"dragun", 1, 0}, {"dorvacyr", 1, 0}, {"horse_6gusar", 0, 2},
                         {"horse_dorvacyr", 1, 3}, {"f6gusar", 0, 0}}},
    {"map10", "1812_4", {{"horse_kazak2", 0, 2}, {"horse_ahgusar", 0, 2}, {"horse_carabiner", 1, 3},
                         {"kazak2", 0, 11}, {"carabiner", 1, 11}, {"ahgusar", 0, 11}}},
    {"map11", "1812_5", {{"horse_kazak", 0, 2}, {"horse_kazak2", 0, 2}, {"horse_6gusar", 0, 2},
                         {"horse_7gusar", 0, 2}, {"horse_ahgusar", 0, 2}, {"kazak", 0, 2}, {"kazak2", 0, 2},
                         {"f6gusar", 0, 2}, {"f7gusar", 0, 2}, {"ahgusar", 0, 2}}},
    {"map12", "1812_6", {{"horse_ahgusar", 0, 2}, {"ahgusar", 5, 0}, {"horse_dorvacyr", 1, 3}, {"dorvacyr", 5, 0},
                         {"horse_saxcyr", 1, 3}, {"saxcyr", 5, 0}, {"horse_astracyr", 1, 3}, {"astracyr", 5, 0},
                         {"horse_royalcyr", 1, 3}, {"royalcyr", 5, 0}, {"horse_ulanp", 0, 2}, {"ulanp", 5, 0},
                         {"horse_7gusar", 0, 2}, {"f7gusar", 5, 0}, {"horse_dragun", 1, 3}, {"dragun", 5, 0},
                         {"horse_carabiner", 1, 3}, {"carabiner", 5, 0}}},
    {"map13", "1812_7", {{"horse_kazak", 0, 2}, {"horse_kazak2", 0, 2}, {"horse_dragun", 1, 3},
                         {"horse_eger", 0, 2}, {"horse_ahgusar", 0, 2}, {"kazak", 5, 0}, {"kazak2", 5, 0},
                         {"dragun", 5, 0}, {"freger", 5, 0}, {"ahgusar", 5, 0}}},
    {"map14", "1813_1", {{"horse_dorvacyr", 1, 3}, {"dorvacyr", 5, 0}, {"horse_auscyr", 1, 3}, {"auscyr", 5, 0},
                         {"horse_6gusar", 0, 2}, {"f6gusar", 5, 0}, {"horse_gusara", 0, 2}, {"gusara", 5, 0}}},
    {"map15", "1813_2", {{"horse_ulanlit", 0, 2}, {"ulanlit", 5, 0}, {"horse_kazak2", 0, 2}, {"kazak2", 5, 0},
                         {"horse_ulanp", 0, 2}, {"ulanp", 5, 0}}},
    {"map16", "1813_3", {{"horse_6gusar", 0, 2}, {"f6gusar", 5, 0}, {"horse_kazak2", 0, 2}, {"kazak2", 5, 0},
                         {"horse_eger", 0, 2}, {"freger", 5, 0}}},
    {"map17", "1813_4", {{"horse_ulanp", 0, 2}, {"ulanp", 5, 0}, {"horse_sumgusar", 0, 2}, {"sumgusar", 5, 0},
                         {"horse_royalcyr", 1, 3}, {"royalcyr", 5, 0}}},
    {"map18", "1813_5", {{"horse_kazak2", 0, 2}, {"kazak2", 5, 0}, {"horse_7gusar", 0, 2}, {"f7gusar", 5, 0},
                         {"horse_sumgusar", 0, 2}, {"sumgusar", 5, 0}, {"horse_dorvacyr", 1, 3}, {"dorvacyr", 5, 0},
                         {"horse_ulanf", 0, 2}, {"ulanf", 5, 0}, {"horse_carabiner", 1, 3}, {"carabiner", 5, 0}}},
    {"map19", "1813_7", {{"horse_6gusar", 0, 2}, {"f6gusar", 5, 0}, {"horse_kazak2", 0, 2}, {"kazak2", 5, 0},
                         {"horse_ulanr", 0, 2}, {"ulanr", 5, 0}, {"horse_ulan2", 0, 2}, {"ulan2", 5, 0},
                         {"horse_ulan3", 0, 2}, {"ulan3", 5, 0}}},
};

// Compares the whole name, case included; null means that the program is not a horse, which the
// test uses to tell the two kinds apart. The loop variable must stay a reference, because the
// pointer returned has to point into the table and not at a local copy.
const maplib::HorseProfile* HorseProfile(const std::string& name) {
  for (const maplib::HorseProfile& p : maplib::kHorseProfiles) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

// The same search in the riders' table. "horse_kazak" finds nothing here and "kazak" finds nothing
// among the horses, so a row takes one branch of the checks.
const maplib::RiderProfile* RiderProfile(const std::string& name) {
  for (const maplib::RiderProfile& p : maplib::kRiderProfiles) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

// Stops at a null pointer or at an empty string, whichever comes first. Null is tested before the
// first character is read, so the order of the two conditions matters. The list itself must not be
// null. {"a", "b", ""} gives 2.
int32_t Count(const char* const* list) {
  int32_t n = 0;
  while (list[n] != nullptr && list[n][0] != '\0') ++n;
  return n;
}

// The model counts of the riders' lists, as the game's catalogue gives them.
int32_t RiderModelCount(const std::string& name) {
  for (const char* eleven : {"f7gusar", "carabiner", "f6gusar", "freger", "gusara"}) {
    if (name == eleven) return 11;
  }
  for (const char* ten : {"ulan2", "ulan3", "kazak"}) {
    if (name == ten) return 10;
  }
  for (const char* nine : {"kazak2", "ulanf", "ulanp", "ulanlit", "ulanaus", "ulanr", "dragun", "draguna"}) {
    if (name == nine) return 9;
  }
  // A rider named in none of the three groups above is expected to have eight models, as dorvacyr,
  // auscyr and sumgusar are. A new rider with another count must be added to a group.
  return 8;
}

class MissionLibraries : public testing::TestWithParam<MissionCavalry> {};

// Works in two passes: first it reads the library's table and compares it with the expected rows,
// then it places and destroys one unit for each expected row and looks at the loss the host
// recorded.
TEST_P(MissionLibraries, OfferTheirHorsesAndRidersWithTheirRows) {
  const MissionCavalry& m = GetParam();
  // Declared before the host, and so destroyed after it: the exports that the host is given belong
  // to this library and must outlive it.
  fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, std::string("maps/") + m.file + ".so");
  ASSERT_TRUE(library.ok()) << library.error();
  const MissionLibraryExports& x = library.exports();
  std::vector<CavalryRow> rows;
  for (int32_t i = 0; i < x.NumProgs(); ++i) {
    const std::string name = x.GetName(static_cast<uint32_t>(i));
    // A library also lists programs that are neither horse nor rider. They are skipped, so the
    // rows gathered keep the table's order but not its indices.
    if (HorseProfile(name) == nullptr && RiderProfile(name) == nullptr) continue;
    // The row is looked up by name and not by index. In map07 kazak2 stands twice, so both of its
    // entries ask with the same name; both are expected as category 5 with 0 points.
    const ProgInfo* row = x.aiGetProgInfo(name.c_str());
    ASSERT_NE(row, nullptr);
    rows.push_back({name, static_cast<int32_t>(row->lossCategory), static_cast<int32_t>(row->lossPoints)});
    EXPECT_EQ(row->reserved, 0);
    if (HorseProfile(name) != nullptr) {
      EXPECT_EQ(Count(row->models), 33) << name;
      // Spot checks inside the list of 33, compared with case, so the mixed spelling of
      // "Horse\\r1_stor.mdl" and "Horse\\R3_h.MDL" has to stay as it is.
      EXPECT_STREQ(row->models[4], "Horse\\r1_stor.mdl");
      EXPECT_STREQ(row->models[29], "Horse\\R3_h.MDL");
      EXPECT_EQ(Count(row->sounds), 14);
      // Index 13 is the last of the 14 sounds.
      EXPECT_STREQ(row->sounds[13], "Sound\\hs06.wav");
    } else {
      EXPECT_EQ(Count(row->models), RiderModelCount(name)) << name;
      EXPECT_EQ(Count(row->sounds), name == "dorvacyr" ? 32 : 23) << name;
    }
  }
  // Must stop the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(rows.size(), m.rows.size()) << m.mission;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].program, m.rows[i].program) << m.mission << " row " << i;
    EXPECT_EQ(rows[i].category, m.rows[i].category) << m.mission << " " << rows[i].program;
    EXPECT_EQ(rows[i].points, m.rows[i].points) << m.mission << " " << rows[i].program;
  }

  // Each row makes a unit of its program, whose loss counts by the row.
  fakehost::FakeHost host(x);
  host.Connect();
  for (const CavalryRow& expected : m.rows) {
    // One unit stands at a time: it is destroyed before the next is placed, so the last loss
    // recorded belongs to the row under test.
    Entity* e = host.Place(expected.program.c_str(), [](Entity& r) { r.Group = 20; });
    ASSERT_NE(e, nullptr) << m.mission << " " << expected.program;
    EXPECT_EQ(std::string(e->ProgramName), expected.program);
    if (const maplib::HorseProfile* h = HorseProfile(expected.program)) {
      // The unary plus passes gtest a plain value instead of a reference to the field, and makes a
      // small integer print as a number.
      EXPECT_EQ(+e->HitPoints, h->hitPoints);
      EXPECT_EQ(+e->UnitClass, h->unitClass);
    } else {
      EXPECT_EQ(+e->HitPoints, RiderProfile(expected.program)->hitPoints);
    }
    host.Destroy(e->Id);
    // Calling back() on an empty list is undefined, so the test stops here if no loss was
    // recorded. Riders worth 0 points must be recorded too, such as gusara in map02 with category
    // 0.
    ASSERT_FALSE(host.losses.empty());
    EXPECT_EQ(host.losses.back().program, expected.program);
    EXPECT_EQ(host.losses.back().category, expected.category);
    EXPECT_EQ(host.losses.back().points, expected.points);
  }
  // rfind with position 0 can match only at the start, so this counts the names that begin with
  // "horse_". For map10, with three horses and three riders, it expects 3 freed records.
  EXPECT_EQ(host.libraryFrees.size(), static_cast<size_t>(std::count_if(m.rows.begin(), m.rows.end(), [](const CavalryRow& r) {
              return r.program.rfind("horse_", 0) == 0;
            }))) << "each horse gave back the rider record the host refused";
  host.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(All, MissionLibraries, testing::ValuesIn(kMissions),
                         [](const testing::TestParamInfo<MissionCavalry>& info) {
                           // Replaces gtest's running number, so a failure is reported under a
                           // name ending in /map07 and not /6.
                           return std::string(info.param.mission);
                         });

}  // namespace
