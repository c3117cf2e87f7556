// The squad controller and the master trigger as the built libraries carry
// them: each mission's flags, tuning, bounds, counts and the reports that
// lose it, and the shared form of a library without squad data of its own.
#include <gtest/gtest.h>

#include <cstdio>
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
  std::string model;
};

// One library's expected values. flags and morale are samples, not full lists; flagCount is the
// length of the row's whole model list, which can be longer than the 40 squads, as map02's 50 is.
struct Mission {
  const char* name;
  const char* file;
  int32_t flagCount;
  std::vector<FlagAt> flags;
  std::vector<std::pair<int32_t, float>> morale;  // squad, starting morale
  int32_t lastSelectable;                         // squads above it up to 29 cannot be selected
  int32_t opponents, players;                     // the master trigger's starting counts
  std::vector<int32_t> losing;                    // reports whose last loses the mission; none: no rules
};

// Panics(3) gives {3, 3, 3}: report code 3, n times over, in the form that Mission::losing takes.
std::vector<int32_t> Panics(int32_t n) { return std::vector<int32_t>(static_cast<size_t>(n), 3); }

const char* const gs = "GroupSign\\groupsign.mdl";
// T(3) gives GroupSign\tflag_03.mdl, 22 characters, so the 32-byte buffer has room to spare.
std::string T(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "GroupSign\\tflag_%02d.mdl", n);
  return name;
}

// The number of losing reports need not equal the players count: map18 starts with 8 players and
// loses on its eighth 3, while map10 starts with 0 and 0 and loses on a 3 followed by a 1.
const Mission kMissions[] = {
    {"map18",
     "maps/1813_5.so",
     42,
     {{0, T(0)}, {6, T(3)}, {7, T(4)}, {17, T(6)}, {28, T(12)}, {39, T(0)}},
     {{2, 1.5f}, {6, 1.3f}, {23, 1.2f}, {10, 1.0f}},
     14,
     14,
     8,
     Panics(8)},
    {"map12",
     "maps/1812_6.so",
     46,
     {{1, T(1)}, {13, T(3)}, {15, T(9)}, {30, T(14)}, {32, gs}, {39, gs}},
     {{1, 5.0f}, {8, 1.6f}, {25, 0.6f}, {33, 1.0f}},
     11,
     10,
     12,
     Panics(12)},
    {"map01", "maps/1805_2.so", 41, {{5, T(3)}, {20, T(7)}, {39, T(7)}}, {{1, 1.5f}, {10, 1.0f}}, 14, 7, 6, Panics(6)},
    {"map02", "maps/1805_3.so", 50, {{6, T(3)}, {19, T(4)}, {39, T(7)}}, {{6, 0.5f}, {15, 1.2f}}, 14, 14, 12,
     Panics(12)},
    {"map03", "maps/1805_4.so", 41, {{4, T(4)}, {34, T(4)}, {39, T(1)}}, {{4, 1.2f}, {21, 0.5f}}, 14, 14, 11,
     Panics(11)},
    {"map04", "maps/1805_5.so", 45, {{33, T(13)}, {38, T(0)}}, {{0, 2.0f}, {20, 1.1f}}, 14, 15, 3, Panics(3)},
    {"map05", "maps/1805_6.so", 42, {{19, T(10)}, {39, T(6)}}, {{0, 1.0f}, {11, 1.0f}}, 11, 15, 12, Panics(12)},
    {"map06", "maps/1805_7.so", 41, {{12, T(5)}, {29, T(0)}}, {{3, 0.5f}, {18, 1.3f}}, 11, 14, 12, Panics(12)},
    {"map07", "maps/1812_1.so", 48, {{20, T(10)}, {39, T(6)}}, {{16, 0.8f}, {25, 1.0f}}, 14, 14, 12, Panics(12)},
    {"map08", "maps/1812_2.so", 40, {{25, T(3)}, {26, gs}}, {{0, 0.46f}, {22, 0.8f}}, 14, 4, 3, {1, 1, 1}},
    {"map09", "maps/1812_3.so", 48, {{6, T(1)}, {30, gs}}, {{2, 1.5f}, {24, 1.4f}}, 14, 15, 8, Panics(8)},
    {"map10", "maps/1812_4.so", 43, {{3, T(3)}, {19, gs}}, {{3, 0.46f}, {15, 1.2f}}, 14, 0, 0, {3, 1}},
    {"map11", "maps/1812_5.so", 42, {{3, T(4)}, {28, gs}}, {{0, 1.0f}, {6, 0.46f}}, 7, 0, 3, {8, 8, 8}},
    {"map13", "maps/1812_7.so", 49, {{6, T(3)}, {24, T(6)}}, {{1, 1.2f}, {0, 0.46f}}, 14, 13, 8, Panics(8)},
    {"map14", "maps/1813_1.so", 45, {{29, T(9)}, {30, T(5)}}, {{10, 1.5f}, {27, 1.0f}}, 14, 15, 12, Panics(12)},
    {"map15", "maps/1813_2.so", 42, {{6, T(4)}, {29, T(0)}}, {{0, 1.5f}, {3, 1.2f}}, 14, 15, 8, Panics(8)},
    {"map16", "maps/1813_3.so", 41, {{29, T(10)}, {30, T(0)}}, {{3, 0.6f}, {15, 1.5f}}, 11, 15, 12, Panics(12)},
    {"map17", "maps/1813_4.so", 42, {{12, T(3)}, {19, T(6)}}, {{1, 1.5f}, {15, 1.2f}}, 11, 15, 3, {3, 3, 8, 8, 8}},
    {"map19", "maps/1813_7.so", 41, {{30, T(7)}, {31, T(0)}}, {{7, 1.1f}, {3, 1.0f}}, 2, 12, 7, Panics(7)},
    {"shared form (no squad data)",
     "maps/sharedform.so",
     40,
     {{0, gs}, {39, gs}},
     {{0, 1.0f}, {20, 1.0f}},
     14,
     0,
     0,
     {}},
};

// Log lines, leaving out those of a library that logs every program it creates.
size_t Problems(const std::vector<std::string>& log) {
  // A line is left out only if it passes both tests; one that meets just one of them still counts.
  size_t n = 0;
  for (const std::string& line : log) {
    if (line.rfind("program ", 0) != 0 || line.find(" is created") == std::string::npos) ++n;
  }
  return n;
}

// Runs each test once per row, with a new LoadedLibrary and FakeHost each time. The host is built
// on the library's exports, so the library comes first and goes last.
class SquadLibrary : public ::testing::TestWithParam<Mission> {
 protected:
  void SetUp() override {
    library = std::make_unique<LoadedLibrary>(kGameFolder, GetParam().file);
    // A fatal failure here makes gtest skip the test body, so the tests can use host without a
    // null check.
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
  // Placed in squad order as the first entities, so the controller of squad g gets id g; the ById
  // lookups below depend on it.
  for (int32_t g = 0; g < kSquadCount; ++g) host->Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
  for (const FlagAt& f : m.flags) {
    EXPECT_STREQ(host->ById(f.squad)->ModelName, f.model.c_str()) << f.squad;
    EXPECT_STREQ(row->models[f.squad], f.model.c_str()) << f.squad;
  }
  for (const auto& [squad, morale] : m.morale) EXPECT_FLOAT_EQ(+host->ById(squad)->Morale, morale) << squad;
  // Squads 30 to 39 are not looked at. With map19's bound of 2, squads 0 to 2 must have a Select
  // and 3 to 29 must have none.
  for (int32_t g = 0; g < 30; ++g) {
    EXPECT_EQ(host->ById(g)->Select != nullptr, g <= m.lastSelectable) << g;
  }
  EXPECT_EQ(Problems(host->log), 2u) << host->LogText() << "only the connection's lines";
}

TEST_P(SquadLibrary, TheMasterTriggerCountsTheMissionsSquads) {
  const Mission& m = GetParam();
  // Drops the connection's lines, so that the zero count below sees only what comes after them.
  host->log.clear();
  Entity* t = host->Place("mtrigger", [](Entity& e) { e.Group = 30; });
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(EntityField<int32_t>(*t, 433), m.opponents);
  EXPECT_EQ(EntityField<int32_t>(*t, 437), m.players);
  // A library without rules must say so in the log and ignore the reports. Codes 0 to 8 take in 1,
  // 3 and 8, the ones that lose the other missions.
  if (m.losing.empty()) {
    EXPECT_NE(host->LogText().find("no master-trigger rules"), std::string::npos) << host->LogText();
    for (int32_t code = 0; code < 9; ++code) t->Command(t, code, 0, 0);
    EXPECT_EQ(host->exitCode, 0) << "without rules no report ends the mission";
    return;
  }
  EXPECT_EQ(Problems(host->log), 0u) << host->LogText();
  // The exit code is read before each report, so a loss that comes too early fails as well. For
  // map17 it must still be 0 after 3, 3, 8, 8 and turn 5 on the last 8.
  for (int32_t code : m.losing) {
    EXPECT_EQ(host->exitCode, 0);
    t->Command(t, code, 0, 0);
  }
  EXPECT_EQ(host->exitCode, 5) << "the last report loses the mission";
}

INSTANTIATE_TEST_SUITE_P(Built, SquadLibrary, ::testing::ValuesIn(kMissions), [](const auto& info) {
  // gtest takes only letters, digits and underscores here, so the name is cut at its first space:
  // the last row becomes "shared". With no space, find gives npos and substr keeps the name whole.
  std::string name = info.param.name;
  return name.substr(0, name.find(' '));
});

}  // namespace
