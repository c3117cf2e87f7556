// The guns and gun crews of the built mission libraries: the fourteen with
// guns list both programs with their rows, colours and crew sets; a crew
// shows the set its squad takes in that mission (and after loading, where
// the mission chooses again); a gun's Load sets its crew strength and, in
// map13, its colour; the five without guns offer neither.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "maplib/GunFields.h"
#include "tests/support/FakeHost.h"

namespace {

// One library and what it must show. The order of crewSets matters, because a set's place in it
// gives the index of its models, and a repeated set still takes up its own block.
struct MissionGuns {
  const char* mission;
  const char* file;
  const char* ownColour;
  const char* opponentColour;
  std::vector<std::string> crewSets;  // prefixes in list order
  // The set shown by crews of squads 3, 20 and 29, born and after loading.
  std::string born3, born20, born29;
};

// A third set in the list does not mean squad 29 wears it: map03 lists "ar" third, yet its squad
// 29 is born with "far".
const MissionGuns kMissions[] = {
    {"map01", "1805_2", "canonbrown", "canonblue", {"aa", "far", "ar"}, "aa", "far", "ar"},
    {"map03", "1805_4", "canongreen", "canonblue", {"ra", "far", "ar"}, "ra", "far", "far"},
    {"map04", "1805_5", "canonblue", "canongreen", {"far", "aa", "ar"}, "far", "aa", "aa"},
    {"map05", "1805_6", "canongreen", "canongreen", {"aa", "ra", "ar"}, "aa", "ra", "ra"},
    {"map06", "1805_7", "canonblue", "canonblue", {"far", "far", "ar"}, "far", "far", "ar"},
    {"map07", "1812_1", "canongreen", "canonblue", {"ra", "far"}, "ra", "far", "far"},
    {"map09", "1812_3", "canongreen", "canongreen", {"ra", "far"}, "ra", "far", "far"},
    {"map12", "1812_6", "canongreen", "canonblue", {"ra", "far", "ar"}, "ra", "far", "ar"},
    {"map13", "1812_7", "canonblue", "canonblue", {"ar"}, "ar", "ar", "ar"},
    {"map14", "1813_1", "canonblue", "canonbrown", {"far", "aa", "ar"}, "far", "aa", "ar"},
    {"map15", "1813_2", "canongreen", "canonblue", {"ra", "ar", "ar"}, "ra", "ar", "ar"},
    {"map16", "1813_3", "canonblue", "canongreen", {"far", "ra", "ar"}, "far", "ra", "ar"},
    {"map18", "1813_5", "canongreen", "canonblue", {"ra", "far", "ar"}, "ra", "far", "ar"},
    {"map19", "1813_7", "canonblue", "canonblue", {"far", "far", "ar"}, "far", "far", "ar"},
};

// Counts up to a null pointer or an empty string, whichever comes first. The list itself must not
// be null.
int32_t Count(const char* const* list) {
  int32_t n = 0;
  while (list[n] != nullptr && list[n][0] != '\0') ++n;
  return n;
}

std::string Standing(const std::string& set) { return "canon_handler\\" + set + "_stow.mdl"; }

class GunLibraries : public testing::TestWithParam<MissionGuns> {
 protected:
  // A failed ASSERT returns from here at once and leaves host_ null, which is why TearDown tests
  // it.
  void SetUp() override {
    library_ = std::make_unique<fakehost::LoadedLibrary>(OSTREL_TEST_GAME_DIR, std::string("maps/") +
                                                                                   GetParam().file + ".so");
    ASSERT_TRUE(library_->ok()) << library_->error();
    host_ = std::make_unique<fakehost::FakeHost>(library_->exports());
    host_->Connect();
    // Controllers go in ahead of the guns and crews, so a squad's controller is already there when
    // a test places its members.
    for (int32_t g = 0; g < kSquadCount; ++g) host_->Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
  }
  void TearDown() override {
    if (host_) host_->Disconnect();
    // The host was built on the library's exports, so it has to go before the library does.
    host_.reset();
    library_.reset();
  }
  Entity* Place(const char* program, int32_t squad) {
    return host_->Place(program, [squad](Entity& e) {
      e.Group = static_cast<uint32_t>(squad);
      e.HitPoints = 20;
    });
  }
  // The world saved as a mission file and loaded again; the record of the
  // given id afterwards.
  Entity* SaveAndLoad(uint32_t id) {
    // Without the rewind, loading would start at the end of what was just written. The load is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    // Callers should go on with the record returned here or look it up by id, not with a pointer
    // taken before the load.
    fakehost::MemoryStream stream;
    host_->SaveObjects(stream);
    stream.Rewind();
    EXPECT_TRUE(host_->LoadObjects(stream));
    return host_->ById(id);
  }

  std::unique_ptr<fakehost::LoadedLibrary> library_;
  std::unique_ptr<fakehost::FakeHost> host_;
};

TEST_P(GunLibraries, ListTheGunAndItsCrewWithTheMissionsModels) {
  const MissionGuns& m = GetParam();
  const MissionLibraryExports& x = library_->exports();
  const ProgInfo* gun = x.aiGetProgInfo("canon");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->lossCategory, 7);
  EXPECT_EQ(gun->lossPoints, 10);
  ASSERT_EQ(Count(gun->models), 8);
  // Entries 0 and 3 must be in the mission's own colour and entry 6 in the opponent's. Where both
  // colours are the same, as in map05, these checks cannot tell the two parts of the list apart.
  EXPECT_EQ(std::string(gun->models[0]), std::string(m.ownColour) + "\\can_s.mdl");
  EXPECT_EQ(std::string(gun->models[3]), std::string(m.ownColour) + "\\can_cr.mdl");
  EXPECT_EQ(std::string(gun->models[6]), std::string(m.opponentColour) + "\\can_m.mdl");
  EXPECT_EQ(Count(gun->sounds), 15);
  const ProgInfo* crew = x.aiGetProgInfo("canon_handler");
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(crew->lossCategory, 3);
  EXPECT_EQ(crew->lossPoints, 2);
  // Each set fills 17 entries, so three sets make 51. For the second set the loop looks at 17 + 2
  // = 19, the standing model, and 17 + 16 = 33, the last of its block.
  ASSERT_EQ(Count(crew->models), 17 * static_cast<int32_t>(m.crewSets.size()));
  for (size_t set = 0; set < m.crewSets.size(); ++set) {
    EXPECT_EQ(std::string(crew->models[17 * set + 2]), Standing(m.crewSets[set]));
    EXPECT_EQ(std::string(crew->models[17 * set + 16]), "canon_handler\\" + m.crewSets[set] + "_a2.mdl");
  }
  EXPECT_EQ(Count(crew->sounds), 16);
  EXPECT_STREQ(crew->sounds[15], "sound\\rh02.wav");
}

TEST_P(GunLibraries, CrewsShowTheirSquadsSet) {
  const MissionGuns& m = GetParam();
  EXPECT_EQ(Place("canon_handler", 3)->ModelName, Standing(m.born3));
  EXPECT_EQ(Place("canon_handler", 20)->ModelName, Standing(m.born20));
  EXPECT_EQ(Place("canon_handler", 29)->ModelName, Standing(m.born29));
  Entity* e = Place("canon_handler", 20);
  // The base is cleared before saving to show whether Load chooses the set again. In map07 it
  // does, and squad 20 gets 17, the start of the second set, "far"; in the other missions the
  // saved 0 stays.
  maplib::crew::ModelBase::Set(*e, 0);
  e = SaveAndLoad(e->Id);
  ASSERT_NE(e, nullptr);
  const std::string mission = m.mission;
  const int8_t expected = mission == "map07" ? 17 : 0;
  EXPECT_EQ(maplib::crew::ModelBase::Get(*e), expected);
  EXPECT_EQ(host_->LogText().find("Significant"), std::string::npos) << host_->LogText();
}

TEST_P(GunLibraries, AGunsLoadSetsItsCrewStrength) {
  const std::string mission = GetParam().mission;
  // Ids are kept instead of pointers because the records are looked up afresh after the load.
  const uint32_t guns[] = {Place("canon", 24)->Id, Place("canon", 25)->Id};
  for (uint32_t id : guns) {
    Entity* gun = host_->ById(id);
    // Both fields are zeroed first, so a strength of 4 or a colour base of 4 found afterwards can
    // only have been set during the load, not carried over from the save.
    maplib::gun::CrewLeft::Set(*gun, 0.0f);
    maplib::gun::ColourBase::Set(*gun, 0);
  }
  SaveAndLoad(guns[0]);
  for (uint32_t id : guns) {
    Entity* gun = host_->ById(id);
    ASSERT_NE(gun, nullptr);
    const int32_t squad = static_cast<int32_t>(gun->Group);
    // The strength is 4 except for squad 25 in map12, which gets 3; squad 24 of the same mission
    // still gets 4, hence the two guns.
    EXPECT_EQ(maplib::gun::CrewLeft::Get(*gun), mission == "map12" && squad == 25 ? 3.0f : 4.0f) << squad;
    EXPECT_EQ(maplib::gun::ColourBase::Get(*gun), mission == "map13" ? 4 : 0);
    // The unary plus passes gtest a plain value instead of a reference to the field. The 20 comes
    // from Place and must survive the load unchanged.
    EXPECT_EQ(+gun->HitPoints, 20);
  }
}

// Naming the instances after the mission makes a failure read as, for example,
// Libraries/GunLibraries.CrewsShowTheirSquadsSet/map07. The names must be unique and free of
// punctuation for gtest to accept them.
INSTANTIATE_TEST_SUITE_P(Libraries, GunLibraries, testing::ValuesIn(kMissions),
                         [](const testing::TestParamInfo<MissionGuns>& info) { return info.param.mission; });

TEST(GunlessLibraries, OfferNoGunAndNoCrew) {
  for (const char* file : {"1805_3", "1812_2", "1812_4", "1812_5", "1813_4"}) {
    // Each library lives for one round of the loop. One that fails to load ends the test, while a
    // program wrongly offered is reported with its file name and the loop goes on.
    fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, std::string("maps/") + file + ".so");
    ASSERT_TRUE(library.ok()) << library.error();
    EXPECT_EQ(library.exports().aiGetProgInfo("canon"), nullptr) << file;
    EXPECT_EQ(library.exports().aiGetProgInfo("canon_handler"), nullptr) << file;
  }
}

}  // namespace
