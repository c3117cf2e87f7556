// The civilians and the officer figures in the built mission libraries: each
// library that lists them offers them with its rows, lists and code, and the
// commander of map05 loses its mission when it dies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeHost.h"

namespace {

// What a library's table must hold for one program. The counts leave out the end text, so the last
// name sits at count - 1.
struct Row {
  const char* program;
  int32_t points;
  int32_t reserved;
  int32_t models;       // names before the empty end text
  const char* model0;   // the first and the last model name
  const char* modelLast;
  int32_t sounds;
  const char* soundLast;
};

struct Mission {
  // Also used as the name of the test instance, so it may hold nothing but letters, digits and
  // underscores.
  const char* mission;
  const char* file;
  std::vector<Row> rows;  // in table order
};

const Row kPeasant{"peasant", 1, 0, 8, "peasant\\M1_l1.mdl", "peasant\\M1_A.mdl", 20, "sound\\sh07.wav"};
const Row kPeasant2{"peasant2", 1, 0, 8, "peasant\\M2_l1.mdl", "peasant\\M2_A.mdl", 20, "sound\\sh07.wav"};
const Row kPeasant3{"peasant3", 1, 0, 8, "peasant\\M3_l1.mdl", "peasant\\M3_A.mdl", 20, "sound\\sh07.wav"};
// Takes its row by value, so the shared constant keeps its 0 and just the copy listed for map11
// expects 1.
Row Reserved(Row row) {
  row.reserved = 1;
  return row;
}
const Row kAdjutant{"adjutant", 20, 0, 5, "oficer\\of_l1.mdl", "oficer\\of_D1.mdl", 16, "sound\\rh02.wav"};
const Row kCommander{"ardelon", 100, 0, 2, "Ardelon\\ar_l1.mdl", "Ardelon\\ar_sit.mdl", 16, "sound\\rh02.wav"};

// Built at run time from the rows above, which therefore have to be defined earlier in this file.
const Mission kMissions[] = {
    {"map05", "maps/1805_6.so", {kCommander}},
    {"map08", "maps/1812_2.so", {kPeasant, kPeasant2, kPeasant3}},
    {"map10", "maps/1812_4.so", {kPeasant3, kAdjutant}},
    {"map11", "maps/1812_5.so", {kPeasant, kPeasant2, Reserved(kPeasant3)}},
};

// A library may list other programs as well. This picks out the five checked here, so an extra or
// a missing one shows up as a wrong count.
bool Ours(const std::string& name) {
  return name == "peasant" || name == "peasant2" || name == "peasant3" || name == "adjutant" || name == "ardelon";
}

int32_t Count(const char* const* list) {
  int32_t n = 0;
  while (list[n] != nullptr && list[n][0] != '\0') ++n;
  return n;
}

class Libraries : public testing::TestWithParam<Mission> {};

// Compares the listed names with the expected ones in table order, then checks each row's points,
// models and sounds, and at last places and destroys one record to see that the loss is booked
// with the same points.
TEST_P(Libraries, OfferTheirCiviliansAndFiguresWithTheirRows) {
  const Mission& m = GetParam();
  fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, m.file);
  ASSERT_TRUE(library.ok()) << library.error();
  const MissionLibraryExports& x = library.exports();
  std::vector<std::string> listed;
  for (int32_t i = 0; i < x.NumProgs(); ++i) {
    if (Ours(x.GetName(static_cast<uint32_t>(i)))) listed.push_back(x.GetName(static_cast<uint32_t>(i)));
  }
  // Must stop the test on a mismatch, because the loop below indexes listed with the positions of
  // the expected rows.
  ASSERT_EQ(listed.size(), m.rows.size()) << m.mission;

  fakehost::FakeHost host(x);
  host.Connect();
  for (size_t i = 0; i < m.rows.size(); ++i) {
    const Row& r = m.rows[i];
    EXPECT_EQ(listed[i], r.program) << m.mission << " row " << i;
    const ProgInfo* row = x.aiGetProgInfo(r.program);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lossCategory, 6) << r.program;
    EXPECT_EQ(row->lossPoints, r.points) << r.program;
    EXPECT_EQ(row->reserved, r.reserved) << m.mission << " " << r.program;
    // An ASSERT, since the last name is read at r.models - 1 and a shorter list would be read past
    // its end. The sounds below are guarded the same way.
    ASSERT_EQ(Count(row->models), r.models) << r.program;
    EXPECT_STREQ(row->models[0], r.model0);
    EXPECT_STREQ(row->models[r.models - 1], r.modelLast);
    ASSERT_EQ(Count(row->sounds), r.sounds) << r.program;
    EXPECT_STREQ(row->sounds[0], "sound\\sm01.wav");
    EXPECT_STREQ(row->sounds[r.sounds - 1], r.soundLast);

    Entity* e = host.Place(r.program, [](Entity& rec) { rec.Group = 20; });
    ASSERT_NE(e, nullptr) << m.mission << " " << r.program;
    EXPECT_STREQ(e->ProgramName, r.program);
    EXPECT_EQ(+e->UnitClass, 5);
    EXPECT_EQ(+e->Kind, EntityKind::Unit);
    // Removing the record outright, without a hit, is enough to book the loss.
    host.Destroy(e->Id);
    ASSERT_FALSE(host.losses.empty());
    EXPECT_EQ(host.losses.back().program, r.program);
    EXPECT_EQ(host.losses.back().points, r.points);
  }
  host.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(All, Libraries, testing::ValuesIn(kMissions),
                         [](const testing::TestParamInfo<Mission>& info) { return std::string(info.param.mission); });

TEST(Map05, TheCommandersDeathLosesTheMission) {
  fakehost::LoadedLibrary library(OSTREL_TEST_GAME_DIR, "maps/1805_6.so");
  ASSERT_TRUE(library.ok()) << library.error();
  fakehost::FakeHost host(library.exports());
  host.Connect();
  Entity* c = host.Place("ardelon", [](Entity& rec) { rec.Group = 2; });
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Command, nullptr);
  // Copied now because the record is gone after the fatal hit and c can no longer be read.
  const uint32_t id = c->Id;
  // Half a second of game time passes first, to show that the mission is not lost by merely
  // running.
  for (int i = 0; i < 50; ++i) host.Tick(0.01f);
  EXPECT_EQ(host.exitCode, 0);
  // The commander is born with 14 hit points, so this is the smallest single hit that brings it to
  // 0.
  host.Hurt(id, 999, 14);
  EXPECT_EQ(host.ById(id), nullptr);
  EXPECT_EQ(host.exitCode, 5);
  host.Disconnect();
}

}  // namespace
