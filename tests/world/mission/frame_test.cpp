// The frame and the tick of the game object: the clamped frame and tick
// times, the game-speed divisor, the game time, and the order of drawing.
#include <cmath>

#include "SimulationFixture.h"
#include "core/shell/FramePhases.h"
#include "tests/support/MissionDriver.h"

namespace mission_test {
namespace {

using mission_driver::MissionDriver;

// The tests drive the clock by hand, through whole passes of the driver or by advancing it before
// a single frame, and read the times the game derives from it.
class FrameTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    MakeWorld(10, 40.0f);
  }
  void TearDown() override {
    // The divisor is a global that the tests overwrite; left changed, it would alter the pace of
    // whatever test runs next.
    GameSpeedDivisor = kDefaultGameSpeedDivisor;
    SimulationTest::TearDown();
  }
};

TEST_F(FrameTest, TheGameSpeedSettingGivesTheDivisorWithinItsRange) {
  struct Case {
    int32_t gamespeed;
    float divisor;
  } cases[] = {{0, 20.0f}, {50, 15.0f}, {100, 10.0f}, {25, 17.5f}, {150, 10.0f}, {-20, 20.0f}, {INT32_MAX, 10.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GameSpeedDivisorFor(c.gamespeed), c.divisor) << c.gamespeed;
}

TEST_F(FrameTest, TicksCountAtMostSixHundredthsOfRealTimeDividedByTheGameSpeed) {
  MissionDriver drive;
  for (const int32_t gamespeed : {0, 50, 100}) {
    SCOPED_TRACE(gamespeed);
    GameSpeedDivisor = GameSpeedDivisorFor(gamespeed);
    game().Resume();
    // The game time runs on from one speed to the next, so each round measures from its own start.
    const float start = GameTime;
    struct Pass {
      double real;
      float counted;
    } passes[] = {{0.03, 0.03f}, {0.5, 0.06f}, {0.06, 0.06f}, {0.001, 0.001f}};
    float expected = start;
    for (const Pass& p : passes) {
      drive.SetPassSeconds(p.real);
      drive.Pass();
      // The real time is kept unclamped while the step is not: the pass of 0.5 s reports 0.5 here
      // but counts 0.06, which at divisor 15 is a step of 0.004.
      EXPECT_NEAR(RealTickTime, static_cast<float>(p.real), 1e-6f);
      EXPECT_NEAR(TickStep, p.counted / GameSpeedDivisor, 1e-7f);
      expected += p.counted / GameSpeedDivisor;
      EXPECT_NEAR(GameTime, expected, 1e-6f);
    }
    // A second of real time in 60 passes is 1/20, 1/15 or 1/10 of game time.
    drive.SetPassSeconds(1.0 / 60.0);
    // A pass of 1/60 s, about 0.017, is below the limit of 0.06, so nothing is cut off and the 60
    // passes add up to the full second. The tolerance is wider than above because 60 rounded
    // additions pile up.
    const float before = GameTime;
    drive.Passes(60);
    EXPECT_NEAR(GameTime - before, 1.0f / GameSpeedDivisor, 1e-4f);
  }
}

TEST_F(FrameTest, ADivisorNotAboveZeroNeverStopsOrReversesTheGameTime) {
  MissionDriver drive(0.03);
  game().Resume();
  // Divided by as they are, 0 would give an endless step, -3 would run the time backwards,
  // infinity would stop it, and a NaN would spoil GameTime for good. Each must fall back to the
  // default divisor.
  for (const float divisor : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(divisor);
    GameSpeedDivisor = divisor;
    const float before = GameTime;
    drive.Pass();
    EXPECT_FLOAT_EQ(TickStep, 0.03f / kDefaultGameSpeedDivisor);
    EXPECT_FLOAT_EQ(GameTime - before, TickStep);
  }
}

TEST_F(FrameTest, TheFrameTimeIsClampedLikeTheTick) {
  MissionDriver drive;
  game().RenderFrame(1);  // the first frame counts from 0: a long frame
  EXPECT_FLOAT_EQ(FrameTime, kMaxFrameSeconds);
  MissionDriver::Advance(0.02);
  game().RenderFrame(1);
  EXPECT_NEAR(FrameTime, 0.02f, 1e-6f);
  MissionDriver::Advance(3.0);
  // The argument is 0 here and 1 above: the frame time is measured and clamped either way.
  game().RenderFrame(0);
  EXPECT_FLOAT_EQ(FrameTime, kMaxFrameSeconds);
}

TEST_F(FrameTest, AFrameDrawsTheWorldThenTheListsThenTheMessagesOverThem) {
  LoadModels();
  ScreenWidth = 800.0f;
  ScreenHeight = 600.0f;
  std::fill(TheObjectGrid->visibility.begin(), TheObjectGrid->visibility.end(), CellVisibility::Seen);
  Entity* soldier = Place(EntityKind::Unit, 200.0f, 200.0f, 3);
  std::strncpy(soldier->ModelName, tm::kSoldierModel, kEntityNameSize - 1);
  // Gives the frame a message to write; GetDC is the call by which the test finds the messages in
  // the sequence.
  game().AddMessage("a line");
  recording_render::ClearCalls();
  game().RenderFrame(1);
  const std::string order = recording_render::Sequence();
  const size_t model = order.find("gfxfakeSetWorldMatrix"), begin = order.find("gfxBegin"),
               drawAll = order.find("gfxfakeDrawAll"), clear = order.find("gfxfakeClearAll"), end = order.find("gfxEnd"),
               dc = order.find("GetDC");
  // A call that is not found has the position npos, the largest size_t. It would fail as the left
  // side of a comparison below, but dc stands only on the right, where npos would pass unnoticed;
  // hence its own check.
  ASSERT_NE(model, std::string::npos);
  ASSERT_NE(dc, std::string::npos);
  // The models' matrices are set before gfxBegin, while the lists are being filled; the lists are
  // drawn and cleared within the scene, and the messages come after gfxEnd.
  EXPECT_LT(model, begin);
  EXPECT_LT(begin, drawAll);
  EXPECT_LT(drawAll, clear);
  EXPECT_LT(clear, end);
  EXPECT_LT(end, dc);
}

TEST_F(FrameTest, ATickRunsTheWorldAndClearsTheTerrainsChange) {
  MissionDriver drive;
  game().Resume();
  Entity* e = Place(EntityKind::Stuff, 200.0f, 200.0f);
  e->Think = NoteThink;
  TheEarth->TerrainChanged = 1;
  drive.Pass();
  EXPECT_EQ(CallCount("Think", e->Id), 1);
  EXPECT_EQ(TheEarth->TerrainChanged, 0);
  // The count must stay at 1 through five more passes; a tick in any of them would raise it.
  game().paused = 1;
  drive.Passes(5);  // drawn, not ticked
  EXPECT_EQ(CallCount("Think", e->Id), 1);
}

// The measuring seam: each mark comes where its part starts, as the calls
// of the recording render and the handlers show.
struct PhaseMark {
  FramePhase phase;
  // A length of the sequence's text, not a number of calls, so it serves directly as the offset
  // from which to search that text.
  size_t calls;  // of the recording render before the mark
  size_t handlers;
};
// The hook is called with the phase alone, so the marks are kept in a static that outlives each
// call; a test must clear it before it sets the hook.
std::vector<PhaseMark>& Marks() {
  static std::vector<PhaseMark> marks;
  return marks;
}
void RecordMark(FramePhase phase) {
  Marks().push_back({phase, recording_render::Sequence().size(), HandlerCalls().size()});
}

TEST_F(FrameTest, TheMeasuringMarksBoundTheirPartsOfTheFrameAndTheTick) {
  LoadModels();
  std::fill(TheObjectGrid->visibility.begin(), TheObjectGrid->visibility.end(), CellVisibility::Seen);
  Entity* soldier = Place(EntityKind::Unit, 200.0f, 200.0f, 3);
  std::strncpy(soldier->ModelName, tm::kSoldierModel, kEntityNameSize - 1);
  soldier->Think = NoteThink;
  game().AddMessage("a line");
  game().Resume();
  Marks().clear();
  // Set after the game is resumed and the marks are cleared, and taken off right after the tick,
  // so that only this one frame and tick leave marks.
  FramePhaseHook = RecordMark;
  recording_render::ClearCalls();
  HandlerCalls().clear();
  game().RenderFrame(1);
  game().Tick();
  FramePhaseHook = nullptr;
  const std::string order = recording_render::Sequence();

  // Marks 0 to 3 come from RenderFrame and 4 to 6 from Tick; each of the two closes with Done,
  // which bounds its last part.
  const FramePhase expected[] = {FramePhase::Lists, FramePhase::Render, FramePhase::Interface, FramePhase::Done,
                                 FramePhase::Host,  FramePhase::World,  FramePhase::Done};
  // Must stop the test on a mismatch: the checks below index the marks up to 6.
  ASSERT_EQ(Marks().size(), std::size(expected));
  for (size_t k = 0; k < Marks().size(); ++k) EXPECT_EQ(Marks()[k].phase, expected[k]) << k;
  // The calls of each part lie between its mark and the next.
  auto within = [&](const char* call, size_t part) {
    // Looks for the first such call at or after the part's mark; it has to begin before the next
    // mark, so the last mark cannot be asked for as a part.
    const size_t at = order.find(call, Marks()[part].calls);
    return at != std::string::npos && at < Marks()[part + 1].calls;
  };
  EXPECT_EQ(Marks()[0].calls, 0u);
  EXPECT_TRUE(within("gfxfakeSetWorldMatrix", 0)) << order;
  EXPECT_TRUE(within("gfxBegin", 1)) << order;
  // The first gfxBegin of all is also the first one after mark 1, so none came while the lists
  // were filled.
  EXPECT_EQ(order.find("gfxBegin"), order.find("gfxBegin", Marks()[1].calls)) << "the lists drawn after the mark";
  EXPECT_TRUE(within("gfxfakeDrawAll", 1)) << order;
  EXPECT_TRUE(within("gfxEnd", 1)) << order;
  EXPECT_TRUE(within("GetDC", 2)) << order;
  EXPECT_EQ(order.find("gfxfakeSetWorldMatrix", Marks()[1].calls), std::string::npos) << "no drawing after the lists";
  // The entity thinks in the host's part of the tick, and only there.
  EXPECT_EQ(Marks()[4].handlers, 0u);
  // The handler count goes from 0 at the Host mark to 1 at the World mark and stays there until
  // Done.
  EXPECT_EQ(Marks()[5].handlers, 1u);
  EXPECT_EQ(Marks()[6].handlers, 1u);
  EXPECT_EQ(CallCount("Think", soldier->Id), 1);
}

}  // namespace
}  // namespace mission_test
