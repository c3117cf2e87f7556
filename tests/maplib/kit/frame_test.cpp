// The frame's table and exports over this program's own description
// (TestPrograms.cpp), and the frame's unit-vector helper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "maplib/MapLibrary.h"
#include "maplib/Math3D.h"
#include "maplib/Scenery.h"
#include "tests/maplib/kit/TestPrograms.h"
#include "tests/support/FakeHost.h"
#include "tests/support/LinkedLibrary.h"

namespace {

// Nine rows are described and seven remain: NotBuilt has no offered program and NoInit no init.
// The rows after them close up, so an index for GetName is not the row's place in the description.
TEST(Frame, TheTableHoldsTheRowsWhoseProgramsAreBuiltInTheirOrder) {
  const std::vector<std::string> expected = {"Tree", "Stuff", "Probe", "RowOnly", "Shot", "Building", "Ambient"};
  ASSERT_EQ(NumProgs(), static_cast<int32_t>(expected.size()));
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(GetName(i), expected[i]);
  EXPECT_EQ(GetName(static_cast<uint32_t>(expected.size())), nullptr);
  EXPECT_EQ(aiGetProgInfo("NotBuilt"), nullptr) << "no code offers it";
  EXPECT_EQ(aiGetProgInfo("NoInit"), nullptr) << "offered without an init";
}

TEST(Frame, RowsTakeTheirDataFromTheMissionAndTheirCodeFromTheProgram) {
  const ProgInfo* tree = aiGetProgInfo("Tree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->init, maplib::scenery::kTree.init);
  // Lists are compared by address: the table points at the program's own arrays, or at the
  // mission's replacement, and makes no copies.
  EXPECT_EQ(tree->models, maplib::scenery::kTreeModels);
  EXPECT_EQ(tree->sounds, maplib::kNoNames);
  EXPECT_EQ(tree->lossCategory, LossCategory::NotCounted);

  const ProgInfo* stuff = aiGetProgInfo("Stuff");
  ASSERT_NE(stuff, nullptr);
  EXPECT_EQ(stuff->models, kit_test::kReplacedModels) << "the mission's list replaces the program's";
  EXPECT_EQ(stuff->init, maplib::scenery::kStuff.init);

  const ProgInfo* probe = aiGetProgInfo("Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->lossCategory, LossCategory::HeavyInfantry);
  EXPECT_EQ(probe->lossPoints, 7);
  EXPECT_EQ(probe->reserved, 1);

  const ProgInfo* rowOnly = aiGetProgInfo("RowOnly");
  ASSERT_NE(rowOnly, nullptr);
  EXPECT_EQ(rowOnly->init, kit_test::kRowOnly.init);
  EXPECT_STREQ(rowOnly->name, "RowOnly");
  EXPECT_EQ(aiGetProgInfo("RowOnlyCode"), nullptr) << "found by the row's name only";
  EXPECT_EQ(maplib::ProgramRow("Probe"), probe);
}

// The table is followed by a closing row that can itself be looked up. It has no code and no
// lists, and takes its loss category from the description's endCategory.
TEST(Frame, TheEndRowAndTheBuildDate) {
  const ProgInfo* end = aiGetProgInfo("");
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(end->name, "");
  EXPECT_EQ(end->init, nullptr);
  EXPECT_EQ(end->models, nullptr);
  EXPECT_EQ(end->sounds, nullptr);
  EXPECT_EQ(end->lossCategory, LossCategory::OtherToo);
  EXPECT_EQ(end->lossPoints, 0);
  EXPECT_EQ(end->reserved, 0);
  // The closing row lies directly behind Ambient, so the rows can be walked as one array.
  EXPECT_EQ(end, aiGetProgInfo("Ambient") + 1);
  EXPECT_STREQ(aiGetInfo(), "Tue Jan 02 03:04:05 2001");
  EXPECT_EQ(aiGetProgInfo(nullptr), nullptr);
}

TEST(Frame, LossesCountByTheRowOfTheDestroyedProgram) {
  fakehost::FakeHost host(fakehost::LinkedLibrary());
  host.Connect();
  const uint32_t enemy = host.Place("Probe", [](Entity& e) { e.Group = 20; })->Id;
  const uint32_t own = host.Place("Probe", [](Entity& e) { e.Group = 3; })->Id;
  const uint32_t rowOnly = host.Place("RowOnly", [](Entity& e) { e.Group = 30; })->Id;
  const uint32_t tree = host.Place("Tree")->Id;
  // The row for a loss is found by the name in the record, so after the renaming this probe has
  // none, although its code is unchanged.
  Entity* renamed = host.Place("Probe", [](Entity& e) { e.Group = 16; });
  maplib::SetProgramName(renamed, "trooper");  // a name no row has
  // The list of ids is built before the loop starts, so renamed is read while it still exists.
  for (uint32_t id : {enemy, own, rowOnly, tree, renamed->Id}) host.Destroy(id);
  fakehost::MissionStats expected{};
  expected[2] = 1, expected[3] = 7;     // an enemy heavy infantry, 7 points added
  expected[14] = 1, expected[15] = -7;  // an own one, 7 taken away
  expected[10] = 1, expected[11] = 20;  // squad 30 is the opponent's; others tally
  EXPECT_EQ(host.stats, expected);
  EXPECT_EQ(host.losses.size(), 4u) << "the tree has a row (not counted), the renamed probe none";
}

TEST(UnitVector, ZeroAndNonNumbersGiveTheZeroVectorAndFalse) {
  struct Case {
    Vec3 in;
    bool ok;
    Vec3 out;
  };
  const Case cases[] = {{{3, 4, 0}, true, {0.6f, 0.8f, 0}},
                        {{0, 0, -2}, true, {0, 0, -1}},
                        {{0, 0, 0}, false, {0, 0, 0}},
                        {{NAN, 1, 0}, false, {0, 0, 0}},
                        {{INFINITY, 0, 0}, false, {0, 0, 0}}};
  for (const Case& c : cases) {
    // Infinity has no usable direction either, as dividing it by itself gives a non-number. out
    // starts at 9, so the zeros after a failed call must have been written by that call.
    Vec3 out(9, 9, 9);
    EXPECT_EQ(maplib::UnitVector(out, c.in), c.ok);
    EXPECT_NEAR(out.x, c.out.x, 1e-6);
    EXPECT_NEAR(out.y, c.out.y, 1e-6);
    EXPECT_NEAR(out.z, c.out.z, 1e-6);
  }
  // With one vector as input and output, the length must be taken before a part is overwritten:
  // (0, 5, 0) becomes (0, 1, 0).
  Vec3 v(0, 5, 0);
  EXPECT_TRUE(maplib::UnitVector(v, v));
  EXPECT_EQ(v.y, 1.0f);
}

}  // namespace
