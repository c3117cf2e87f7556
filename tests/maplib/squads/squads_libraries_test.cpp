// The squad controller and the master trigger as the built libraries carry
// them: map18's and map12's flags, tuning, bounds and counts, and the shared
// form of a library without squad data of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeHost.h"

namespace {

using fakehost::FakeHost;
using fakehost::LoadedLibrary;

const std::string kGameFolder = OSTREL_TEST_GAME_DIR;

struct FlagAt {
  int32_t squad;
  const char* model;
};

struct Mission {
  const char* name;
  const char* file;
  int32_t flagCount;
  std::vector<FlagAt> flags;
  std::vector<std::pair<int32_t, float>> morale;  // squad, starting morale
  int32_t lastSelectable;                         // squads above it up to 29 cannot be selected
  int32_t opponents, players;                     // the master trigger's starting counts
  bool hasRules;
};

const Mission kMissions[] = {
    {"map18",
     "maps/1813_5.so",
     42,
     {{0, "GroupSign\\tflag_00.mdl"}, {6, "GroupSign\\tflag_03.mdl"}, {7, "GroupSign\\tflag_04.mdl"},
      {17, "GroupSign\\tflag_06.mdl"}, {28, "GroupSign\\tflag_12.mdl"}, {39, "GroupSign\\tflag_00.mdl"}},
     {{2, 1.5f}, {6, 1.3f}, {23, 1.2f}, {10, 1.0f}},
     14,
     14,
     8,
     true},
    {"map12",
     "maps/1812_6.so",
     46,
     {{1, "GroupSign\\tflag_01.mdl"}, {13, "GroupSign\\tflag_03.mdl"}, {15, "GroupSign\\tflag_09.mdl"},
      {30, "GroupSign\\tflag_14.mdl"}, {32, "GroupSign\\groupsign.mdl"}, {39, "GroupSign\\groupsign.mdl"}},
     {{1, 5.0f}, {8, 1.6f}, {25, 0.6f}, {33, 1.0f}},
     11,
     10,
     12,
     true},
    {"map01 (no squad data yet)",
     "maps/1805_2.so",
     40,
     {{0, "GroupSign\\groupsign.mdl"}, {39, "GroupSign\\groupsign.mdl"}},
     {{0, 1.0f}, {20, 1.0f}},
     14,
     0,
     0,
     false},
};

class SquadLibrary : public ::testing::TestWithParam<Mission> {
 protected:
  void SetUp() override {
    library = std::make_unique<LoadedLibrary>(kGameFolder, GetParam().file);
    ASSERT_TRUE(library->ok()) << library->error();
    host = std::make_unique<FakeHost>(library->exports());
    host->Connect();
  }
  void TearDown() override {
    host.reset();
    library.reset();
  }
  std::unique_ptr<LoadedLibrary> library;
  std::unique_ptr<FakeHost> host;
};

TEST_P(SquadLibrary, TheGroupSignRowListsTheFlagsThatBornShows) {
  const Mission& m = GetParam();
  const ProgInfo* row = library->exports().aiGetProgInfo("GroupSign");
  ASSERT_NE(row, nullptr);
  int32_t count = 0;
  while (row->models[count][0] != '\0') ++count;
  EXPECT_EQ(count, m.flagCount);
  for (int32_t g = 0; g < kSquadCount; ++g) host->Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
  for (const FlagAt& f : m.flags) {
    EXPECT_STREQ(host->ById(f.squad)->ModelName, f.model) << f.squad;
    EXPECT_STREQ(row->models[f.squad], f.model) << f.squad;
  }
  for (const auto& [squad, morale] : m.morale) EXPECT_FLOAT_EQ(+host->ById(squad)->Morale, morale) << squad;
  for (int32_t g = 0; g < 30; ++g) {
    EXPECT_EQ(host->ById(g)->Select != nullptr, g <= m.lastSelectable) << g;
  }
  EXPECT_TRUE(host->log.size() == 2) << host->LogText();
}

TEST_P(SquadLibrary, TheMasterTriggerCountsTheMissionsSquads) {
  const Mission& m = GetParam();
  host->log.clear();
  Entity* t = host->Place("mtrigger", [](Entity& e) { e.Group = 30; });
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(EntityField<int32_t>(*t, 433), m.opponents);
  EXPECT_EQ(EntityField<int32_t>(*t, 437), m.players);
  if (!m.hasRules) {
    EXPECT_NE(host->LogText().find("no master-trigger rules"), std::string::npos) << host->LogText();
    for (int32_t code = 0; code < 9; ++code) t->Command(t, code, 0, 0);
    EXPECT_EQ(host->exitCode, 0) << "without rules no report ends the mission";
    return;
  }
  EXPECT_TRUE(host->log.empty());
  for (int32_t i = 0; i < m.players; ++i) {
    EXPECT_EQ(host->exitCode, 0);
    t->Command(t, 3, 0, 0);
  }
  EXPECT_EQ(host->exitCode, 5) << "every counted squad of the player panicking";
}

INSTANTIATE_TEST_SUITE_P(Built, SquadLibrary, ::testing::ValuesIn(kMissions), [](const auto& info) {
  std::string name = info.param.name;
  return name.substr(0, 5);
});

}  // namespace
