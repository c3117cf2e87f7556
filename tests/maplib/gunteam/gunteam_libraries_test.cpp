// The shots, gun-team horses and supply wagons of the nineteen built mission
// libraries: which libraries offer them, with their rows' lists, loss
// category and points; and each wagon mission's master trigger answering
// lost wagons (map08 won at the fourth, map11 and map17 lost at the third,
// map15 unmoved, since its wagons report nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeHost.h"

namespace {

// One expected row per mission, where -1 doubles as the mark for a missing program: horsePoints of
// -1 or wagonCategory of -1 means the library must return no row at all. Zero points is a real
// value, so a horse with 0 points must still be found.
struct Offer {
  const char* mission;
  const char* file;
  bool shots;
  int32_t horsePoints;  // -1: no horse
  int32_t wagonCategory, wagonPoints;  // category -1: no wagon
};

// The map08 row, for example, demands that all three shots are absent, that the horse exists with
// 0 points, and that the wagon exists in category 6 with 5 points.
const Offer kOffers[] = {
    {"map01", "1805_2", true, 0, -1, 0},  {"map02", "1805_3", false, -1, -1, 0}, {"map03", "1805_4", true, 0, -1, 0},
    {"map04", "1805_5", true, 0, -1, 0},  {"map05", "1805_6", true, 0, -1, 0},   {"map06", "1805_7", true, 0, -1, 0},
    {"map07", "1812_1", true, 0, -1, 0},  {"map08", "1812_2", false, 0, 6, 5},   {"map09", "1812_3", true, 0, -1, 0},
    {"map10", "1812_4", false, -1, -1, 0}, {"map11", "1812_5", false, 1, 5, 0},  {"map12", "1812_6", true, 0, -1, 0},
    {"map13", "1812_7", true, 1, -1, 0},  {"map14", "1813_1", true, 0, -1, 0},   {"map15", "1813_2", true, 0, 6, 15},
    {"map16", "1813_3", true, 0, -1, 0},  {"map17", "1813_4", false, 0, 6, 15},  {"map18", "1813_5", true, 0, -1, 0},
    {"map19", "1813_7", true, 0, -1, 0},
};

// A list ends at a null pointer or at an empty string, whichever comes first. The list itself must
// not be null.
int32_t Count(const char* const* list) {
  int32_t n = 0;
  while (list[n] != nullptr && list[n][0] != '\0') ++n;
  return n;
}

class Libraries : public testing::TestWithParam<Offer> {};

TEST_P(Libraries, OfferTheirShotsHorsesAndWagons) {
  const Offer& m = GetParam();
  fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, std::string("maps/") + m.file + ".so");
  ASSERT_TRUE(library.ok()) << library.error();
  const MissionLibraryExports& x = library.exports();
  for (const char* shot : {"ball", "BuckShot", "Grenade"}) {
    const ProgInfo* row = x.aiGetProgInfo(shot);
    // A wrong presence ends the test here, so a null row past this point means that the mission
    // rightly offers no shots. One flag covers all three programs.
    ASSERT_EQ(row != nullptr, m.shots) << shot;
    if (row == nullptr) continue;
    EXPECT_EQ(row->lossCategory, 5);
    EXPECT_EQ(row->lossPoints, 0);
    ASSERT_EQ(Count(row->models), 1);
    EXPECT_STREQ(row->models[0], "ball\\ball.mdl");
    // The name is wrapped in a string because comparing two character pointers would compare
    // addresses, not text.
    EXPECT_EQ(Count(row->sounds), std::string(shot) == "ball" ? 0 : 4) << shot;
  }
  const ProgInfo* horse = x.aiGetProgInfo("mighty_horse");
  ASSERT_EQ(horse != nullptr, m.horsePoints >= 0);
  if (horse != nullptr) {
    EXPECT_EQ(horse->lossCategory, 6);
    EXPECT_EQ(horse->lossPoints, m.horsePoints);
    EXPECT_EQ(Count(horse->models), 10);
    EXPECT_STREQ(horse->models[3], "MHorse\\H_StoW.mdl");
    EXPECT_EQ(Count(horse->sounds), 13);
    EXPECT_STREQ(horse->sounds[7], "Sound\\hst01.wav");
  }
  const ProgInfo* wagon = x.aiGetProgInfo("mhorse_truck");
  ASSERT_EQ(wagon != nullptr, m.wagonCategory >= 0);
  if (wagon != nullptr) {
    EXPECT_EQ(wagon->lossCategory, m.wagonCategory);
    EXPECT_EQ(wagon->lossPoints, m.wagonPoints);
    EXPECT_EQ(Count(wagon->models), 2);
    EXPECT_STREQ(wagon->models[1], "truck\\oboz_d.mdl");
  }
}

INSTANTIATE_TEST_SUITE_P(All, Libraries, testing::ValuesIn(kOffers),
                         [](const testing::TestParamInfo<Offer>& info) { return std::string(info.param.mission); });

// The length of exits also sets how many wagons the test places and destroys.
struct WagonMission {
  const char* mission;
  const char* file;
  std::vector<int32_t> exits;  // Exit after each destroyed wagon
};

// On map08 three losses leave the exit code at 0 and the fourth makes it 6. On map15 it must still
// be 0 after all four.
const WagonMission kWagonMissions[] = {
    {"map08", "1812_2", {0, 0, 0, 6}},
    {"map11", "1812_5", {0, 0, 5}},
    {"map17", "1813_4", {0, 0, 5}},
    {"map15", "1813_2", {0, 0, 0, 0}},
};

class WagonLosses : public testing::TestWithParam<WagonMission> {};

TEST_P(WagonLosses, ReachTheMasterTriggerOfTheMission) {
  const WagonMission& m = GetParam();
  fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, std::string("maps/") + m.file + ".so");
  ASSERT_TRUE(library.ok()) << library.error();
  fakehost::FakeHost host(library.exports());
  host.Connect();
  for (int32_t g = 0; g < kSquadCount; ++g) host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
  ASSERT_NE(host.Place("mtrigger", [](Entity& e) { e.Group = 30; }), nullptr);
  std::vector<uint32_t> wagons;
  for (size_t i = 0; i < m.exits.size(); ++i) {
    Entity* wagon = host.Place("mhorse_truck", [i](Entity& e) {
      e.Group = 20;
      // Sets the wagons 200 units apart, so four of them stand at 0, 200, 400 and 600.
      e.Transform.m[12] = 200.0f * static_cast<float>(i);
    });
    ASSERT_NE(wagon, nullptr);
    // Ids are kept instead of pointers because the records vanish during the test. The unary plus
    // passes the id as a plain value, not as a reference to the field.
    wagons.push_back(+wagon->Id);
  }
  host.Tick(0.01f);
  std::vector<int32_t> exits;
  for (uint32_t id : wagons) {
    host.Hurt(id, 0, 150);
    // The exit code is read only once the wagon's record is gone, which may take up to 200 ticks
    // of 0.01, or two seconds. Each wagon is finished before the next is hurt, so every entry
    // belongs to one loss.
    ASSERT_TRUE(host.RunUntil([&] { return host.ById(id) == nullptr; }, 0.01f, 200)) << m.mission;
    exits.push_back(host.exitCode);
  }
  EXPECT_EQ(exits, m.exits);
  host.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Missions, WagonLosses, testing::ValuesIn(kWagonMissions),
                         [](const testing::TestParamInfo<WagonMission>& info) {
                           return std::string(info.param.mission);
                         });

}  // namespace
