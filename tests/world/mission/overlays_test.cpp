// Enemy detection (the pair test, the sweep's allowance, announcements and
// the seen counters), the message list and its drawing, pause and resume,
// the pointer to the selected squad, and the water texture's animation.
#include <cmath>

#include "SimulationFixture.h"
#include "core/input/Input.h"
#include "platform/gdi.h"
#include "tests/support/MissionDriver.h"
#include "tools/texture/TextureWriter.h"
#include "world/Camera.h"
#include "world/EnemyDetection.h"
#include "world/Effects.h"
#include "world/MissionOverlays.h"

namespace mission_test {
namespace {

using mission_driver::MissionDriver;

// A world with a flag (GroupSign, id = squad) for every squad, all far
// apart and without members; squads join with Squad().
class DetectionTest : public SimulationTest {
 protected:
  // Flags start ten to a row, 40 units apart, so squad 23 stands at (120, 80). Without members a
  // squad takes no part in the sweep, which is why the crowded grid does not disturb a test: only
  // squads given to Squad() can meet.
  void SetUp() override {
    SimulationTest::SetUp();
    MakeWorld();
    for (int32_t g = 0; g < kSquadCount; ++g) {
      Entity* flag = Place(EntityKind::GroupSign, 40.0f * static_cast<float>(g % 10), 40.0f * static_cast<float>(g / 10), 0);
      flag->UnitClass = g;
      flags_[g] = flag;
    }
    std::fill(std::begin(game().seenTicks), std::end(game().seenTicks), 0);
    // The sweep keeps its place between ticks in a global, so it is reset here or a test would
    // begin partway through the pairs of the one before.
    TheDetectionSweep = DetectionSweep{};
  }
  // Squad g gets a member and its flag stands at (x, y), its point (the
  // sight line's end) kFlagHeight above the flat ground.
  void Squad(int32_t g, float x, float y) {
    // The member's id is 1000 + g, which a test can use to empty the squad again (1002 for squad
    // 2). A second call for the same squad only moves the flag, so the list never gets the id
    // twice.
    MoveFlag(g, x, y);
    if (game().groupLists.Size(g) == 0) game().groupLists.Append(g, 1000 + g);
  }
  void MoveFlag(int32_t g, float x, float y) { SetEntityPosition(*flags_[g], Vec3(x, y, kFlagHeight)); }
  static constexpr float kFlagHeight = 30.0f;
  int32_t Announcements() {
    int32_t n = 0;
    // The comparison yields 0 or 1 and is added up, so only lines equal to the whole text count.
    // Lines that have expired or been pushed out are no longer in the list and are not counted.
    for (int32_t k = 0; k < game().messageCount; ++k) n += std::string(game().messageLines[k]) == kEnemyFoundText;
    return n;
  }
  Entity* flags_[kSquadCount] = {};
};

// Squad 0's flag is at x = 500, so a case's x minus 500 is its distance. Two squads of one side
// give Sure even 1400 apart, so side is judged before distance. Between the sides, 250 is Sure
// without a look, 600 needs a clear sight line and 1200 is Apart. Squad 35 is Apart at only 100.
TEST_F(DetectionTest, ThePairTestJudgesBySideDistanceAndTheSightLine) {
  Squad(0, 500.0f, 1000.0f);
  struct Case {
    const char* name;
    int32_t i, j;
    float x;
    int32_t result;
  } cases[] = {
      {"both the player's", 0, 1, 1900.0f, PairContact::Sure},
      {"both the opponent's", 15, 20, 1900.0f, PairContact::Sure},
      {"near", 0, 20, 750.0f, PairContact::Sure},
      {"too far", 0, 20, 1700.0f, PairContact::Apart},
      {"in sight", 0, 20, 1100.0f, PairContact::Clear},
      {"a mission squad", 0, 35, 600.0f, PairContact::Apart},
  };
  // The cases share the flags, so a flag stays where an earlier case left it; each case moves its
  // own second flag first and does not depend on the order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveFlag(c.j, c.x, 1000.0f);
    EXPECT_EQ(game().TestGroupPair(c.i, c.j), c.result);
  }
  // The pair is still asked for as squad 21, yet the changed class on its flag makes it Apart at
  // 300 units. The number passed in is therefore not enough to decide the side.
  flags_[21]->UnitClass = 31;  // the flag of a mission squad
  MoveFlag(21, 800.0f, 1000.0f);
  EXPECT_EQ(game().TestGroupPair(0, 21), PairContact::Apart);
  // Once its flag is destroyed a squad has no position to measure from, and the pair must come out
  // as Apart. flags_[22] must not be used after this.
  DestroyObject(22);
  EXPECT_EQ(game().TestGroupPair(0, 22), PairContact::Apart);
  // Comparisons with a NaN are false, so a check of the form "farther than the limit" would let
  // this pair through. The result must still be Apart.
  SetEntityPosition(*flags_[23], Vec3(std::numeric_limits<float>::quiet_NaN(), 1000.0f, 0.0f));
  EXPECT_EQ(game().TestGroupPair(0, 23), PairContact::Apart);
}

TEST_F(DetectionTest, ARidgeBetweenTheFlagsBlocksTheSightButNotANearContact) {
  // The new terrain replaces the flat one of SetUp. The ridge peaks at 400, far above the flags'
  // 30, and falls back to 0 at x = 960 and x = 1040, so the flag later moved to x = 1050 stands
  // just past its foot.
  tools::TerrainSpec ridge = tools::FlatTerrain(50, 40.0f, 0.0f);
  ridge.height = [](int32_t i, int32_t) { return i == 25 ? 400.0f : 0.0f; };  // along x = 1000
  ASSERT_TRUE(tools::MakeTerrain(*TheEarth, ridge));
  Squad(0, 800.0f, 1000.0f);
  MoveFlag(20, 1400.0f, 1000.0f);  // 600 away, over the ridge at x = 1000
  EXPECT_EQ(game().TestGroupPair(0, 20), PairContact::Blocked);
  MoveFlag(20, 1050.0f, 1000.0f);  // 250 away: no sight test
  EXPECT_EQ(game().TestGroupPair(0, 20), PairContact::Sure);
}

// The seven enemies lie on a circle of radius 600 around squad 0. At that distance each pair costs
// one sight line, whereas nearer ones would be Sure without using the allowance.
TEST_F(DetectionTest, OneTickTestsSixSightLinesAndTheSeventhWaitsForTheNext) {
  Squad(0, 1000.0f, 1000.0f);
  for (int32_t g = 15; g <= 21; ++g) {
    // Steps of 0.4 radians spread the flags from angle 0 for squad 15 to 2.4 for squad 21, which
    // puts the last near (558, 1405).
    const float a = 0.4f * static_cast<float>(g - 15);
    Squad(g, 1000.0f + 600.0f * std::cos(a), 1000.0f + 600.0f * std::sin(a));
  }
  game().DetectEnemies();
  for (int32_t g = 15; g <= 20; ++g) EXPECT_EQ(game().contactMatrix[0][g], 1) << g;
  EXPECT_EQ(game().contactMatrix[0][21], 0);
  EXPECT_EQ(game().contactMatrix[21][0], 0);
  EXPECT_EQ(game().seenTicks[20], kSeenTicks);
  EXPECT_EQ(game().seenTicks[21], 0);
  EXPECT_EQ(Announcements(), 6);  // each squad that came into view
  EXPECT_EQ(game().reportedEnemy, 20);
  // The second tick reaches squad 21. The other six still have their seen counters running, so
  // only one announcement is added, and reportedEnemy moves to the latest squad announced.
  game().DetectEnemies();
  EXPECT_EQ(Announcements(), 7);
  EXPECT_EQ(game().contactMatrix[0][21], 1);
  EXPECT_EQ(game().contactMatrix[21][0], 1);
  EXPECT_EQ(game().seenTicks[21], kSeenTicks);
  EXPECT_EQ(game().reportedEnemy, 21);
}

// Squad 35 is 50 units away and squad 25 only 20, so distance cannot be what keeps them unseen.
// The player's squads have full counters even though only squad 0 has a member.
TEST_F(DetectionTest, MissionSquadsAndEmptySquadsAreNeverSeenThePlayersAlways) {
  Squad(0, 1000.0f, 1000.0f);
  Squad(35, 1050.0f, 1000.0f);
  MoveFlag(25, 1020.0f, 1000.0f);  // near, but without members
  // Several ticks are run so that the result does not depend on which pairs the first one reaches.
  for (int i = 0; i < 5; ++i) game().DetectEnemies();
  EXPECT_EQ(game().seenTicks[35], 0);
  EXPECT_EQ(game().seenTicks[25], 0);
  EXPECT_EQ(game().reportedEnemy, kNoSquad);
  for (int32_t g = 0; g < kFirstOpponentSquad; ++g) EXPECT_EQ(game().seenTicks[g], kSeenTicks) << g;
}

// At 250 units the contact is Sure and needs no sight line, so terrain and the sweep's allowance
// play no part. What is tested is the counter: contact refills it to kSeenTicks, each tick without
// contact takes one off, and only a squad whose counter had reached 0 is announced again.
TEST_F(DetectionTest, AnEnemyIsAnnouncedWhenItComesIntoViewUnseenAndForgottenAfter200Ticks) {
  StartSound({"sound\\enemys.wav"});
  Squad(2, 1000.0f, 1000.0f);
  Squad(20, 1250.0f, 1000.0f);
  game().DetectEnemies();
  EXPECT_EQ(Announcements(), 1);
  EXPECT_EQ(game().reportedEnemy, 20);
  EXPECT_EQ(Playing(kEnemyFoundPool), std::vector<std::string>{kEnemyFoundSound});

  // Out of view and back within 200 ticks: no new announcement.
  MoveFlag(20, 1900.0f, 1900.0f);
  // At (1900, 1900) the flag is about 1270 units from squad 2, which is out of range. The first
  // tick out of contact already counts, so 150 ticks leave exactly kSeenTicks - 150.
  for (int i = 0; i < 150; ++i) game().DetectEnemies();
  EXPECT_EQ(game().seenTicks[20], kSeenTicks - 150);
  MoveFlag(20, 1250.0f, 1000.0f);
  game().DetectEnemies();
  EXPECT_EQ(game().seenTicks[20], kSeenTicks);
  EXPECT_EQ(Announcements(), 1);

  // 200 ticks without contact: unseen; reportedEnemy clears one tick later.
  MoveFlag(20, 1900.0f, 1900.0f);
  // The counter was full when the flag left, so this loop takes it exactly to 0. One tick fewer
  // would leave the squad seen, and the next contact would then bring no announcement.
  for (int i = 0; i < kSeenTicks; ++i) game().DetectEnemies();
  EXPECT_EQ(game().seenTicks[20], 0);
  EXPECT_EQ(game().reportedEnemy, 20);
  game().DetectEnemies();
  EXPECT_EQ(game().reportedEnemy, kNoSquad);
  MoveFlag(20, 1250.0f, 1000.0f);
  game().DetectEnemies();
  EXPECT_EQ(Announcements(), 2);
  EXPECT_EQ(game().reportedEnemy, 20);
}

TEST_F(DetectionTest, AnEnemySeenOnlyByASquadSinceDestroyedIsForgottenAndNotShown) {
  Squad(2, 1000.0f, 1000.0f);
  Squad(20, 1250.0f, 1000.0f);
  game().DetectEnemies();
  ASSERT_EQ(game().reportedEnemy, 20);
  // The squad that met it falls, the enemy stands where it stood.
  game().groupLists.RemoveId(1002);
  // The loop runs kSeenTicks + 1 times: the counter needs kSeenTicks to reach 0 and reportedEnemy
  // clears on the tick after. Neither flag has moved from its 250 units, so the contact can only
  // end because squad 2 is empty.
  for (int i = 0; i <= kSeenTicks; ++i) game().DetectEnemies();
  EXPECT_EQ(game().contactMatrix[2][20], 0);
  EXPECT_EQ(game().seenTicks[20], 0);
  EXPECT_EQ(game().reportedEnemy, kNoSquad) << "E would still take the camera there";
  // A squad of the player's that still stands keeps it in sight.
  Squad(3, 1000.0f, 1100.0f);
  // Squad 3 is about 269 units from the enemy. Its contact starts from a counter of 0, so it is
  // announced a second time.
  game().DetectEnemies();
  EXPECT_EQ(game().seenTicks[20], kSeenTicks);
  EXPECT_EQ(Announcements(), 2);
}

// ---- Messages ----

class MessagesTest : public SimulationTest {
 protected:
  // The screen size fixes the rows and columns that the drawing tests look at, and a game time of
  // 0 gives the first messages a known stamp.
  void SetUp() override {
    SimulationTest::SetUp();
    MakeWorld(10, 40.0f);
    ScreenWidth = 800.0f;
    ScreenHeight = 600.0f;
    GameTime = 0.0f;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int32_t k = 0; k < game().messageCount; ++k) lines.emplace_back(game().messageLines[k]);
    return lines;
  }
  static platform::Surface& Screen() { return *recording_render::PixelsOf(gfxGetActiveSurf()); }
  // Whether a white pixel lies in the rows [y0, y1) of the screen.
  static bool WhiteIn(int y0, int y1, int x0 = 0, int x1 = 800) {
    // Rows are clamped to the surface but columns are not, so x1 must not exceed its width. The
    // mask leaves out the bits beside red, green and blue.
    const platform::Surface& s = Screen();
    for (int y = std::max(0, y0); y < std::min(y1, s.Height()); ++y)
      for (int x = x0; x < x1; ++x)
        if ((s.PixelAt(x, y) & platform::kPixelRgbMask) == 0xFFFFFF) return true;
    return false;
  }
};

TEST_F(MessagesTest, LinesAreCutAtFiftyNineCharactersAndLoseTheirLineFeed) {
  // A line keeps at most 59 characters and loses a single line feed at its end, so "two" with two
  // feeds keeps one. With 59 letters and a feed, the feed is the sixtieth character and must not
  // cost a letter.
  struct Case {
    std::string text, line;
  } cases[] = {
      {"Отряд #4 атакован.\n", "Отряд #4 атакован."},
      {"\n", ""},
      {"", ""},
      {"two\n\n", "two\n"},
      {std::string(100, 'a'), std::string(59, 'a')},
      {std::string(59, 'b') + "\n", std::string(59, 'b')},
      {std::string(500, 'c'), std::string(59, 'c')},
  };
  for (const Case& c : cases) {
    // Starting from an empty list puts the case's line at index 0.
    game().messageCount = 0;
    game().AddMessage("%s", c.text.c_str());
    ASSERT_EQ(+game().messageCount, 1);
    EXPECT_EQ(Lines()[0], c.line) << c.text.size();
  }
  game().AddMessage("Отряд #%d атакован.\n", 12);
  EXPECT_EQ(Lines().back(), "Отряд #12 атакован.");
}

TEST_F(MessagesTest, TheTenthLineDropsTheOldestAndEachLineExpiresOnItsOwnTime) {
  for (int k = 0; k < 10; ++k) {
    GameTime = 0.01f * static_cast<float>(k);
    game().AddMessage("line %d", k);
  }
  ASSERT_EQ(+game().messageCount, kMessageLineCount);
  EXPECT_EQ(Lines().front(), "line 1");
  EXPECT_EQ(Lines().back(), "line 9");
  EXPECT_FLOAT_EQ(game().messageStamps[0], 0.01f);
  GameTime = 0.01f + kMessageLifetime;  // not yet below the game time
  game().DrawMessages();
  EXPECT_EQ(+game().messageCount, 9);
  GameTime = 0.015f + kMessageLifetime;
  game().DrawMessages();
  ASSERT_EQ(+game().messageCount, 8);
  EXPECT_EQ(Lines().front(), "line 2");
  EXPECT_FLOAT_EQ(game().messageStamps[0], 0.02f);
  GameTime = 1.0f;
  game().DrawMessages();
  EXPECT_EQ(+game().messageCount, 0);
  // A null text arriving through the library's callback must add no line.
  TheLibrary.callbacks->ShowMessage(nullptr);
  EXPECT_EQ(+game().messageCount, 0);
}

// The screen is filled with black first, so a white pixel can only come from text. Checking bands
// of rows instead of exact pixels keeps the test independent of the font's shapes.
TEST_F(MessagesTest, TheNewestLineIsDrawnLowestAndThePauseTextInTheMiddle) {
  Screen().Fill(platform::MakePixel(0, 0, 0));
  game().AddMessage("OLDER LINE");
  game().AddMessage("NEWEST LINE");
  recording_render::ClearCalls();
  game().DrawMessages();
  // 800 x 600: the newest line at y = 562, the older one 22 above; x from 25.
  EXPECT_TRUE(WhiteIn(562, 580));
  EXPECT_TRUE(WhiteIn(540, 558));
  EXPECT_FALSE(WhiteIn(0, 538));
  EXPECT_FALSE(WhiteIn(0, 600, 0, 25));
  // Both lines are drawn with one context, which is given back once; a context kept would block
  // the next user of the surface.
  EXPECT_EQ(recording_render::CountOf("ReleaseDC"), 1u);

  Screen().Fill(platform::MakePixel(0, 0, 0));
  // The flag is set directly instead of through Pause(), so only the drawing changes. Game time
  // has not moved, and both lines are still alive.
  game().paused = 1;
  game().DrawMessages();
  EXPECT_TRUE(WhiteIn(300, 318, 320, 420));  // "Пауза" at (320, 300)
  EXPECT_TRUE(WhiteIn(562, 580));            // over the lines, which stay
}

TEST_F(MessagesTest, WithoutADrawingContextNothingIsDrawnButLinesStillExpire) {
  Screen().Fill(platform::MakePixel(0, 0, 0));
  game().AddMessage("NOT DRAWN");
  HDC held = nullptr;
  ASSERT_EQ(gfxGetActiveSurf()->GetDC(&held), kSurfaceOk);  // the surface's one context is taken
  // The line was stamped at 0 and is past its life now, so this one call shows that expiry does
  // not wait for a context.
  GameTime = 1.0f;
  game().DrawMessages();
  gfxGetActiveSurf()->ReleaseDC(held);
  EXPECT_FALSE(WhiteIn(0, 600));
  EXPECT_EQ(+game().messageCount, 0);
}

// Messages age by game time, which stands still in a pause. The test therefore needs the real
// clock to move on while GameTime stays the same, and the line to expire only after play resumes.
TEST_F(MessagesTest, MessagesStayThroughAPauseAndThePauseStopsLoopsAndTicks) {
  StartSound({"sound\\hg01c.wav"});
  StartInput();
  MissionDriver drive;
  game().Resume();  // the game's tick clock on the driver's clock
  drive.Passes(3);
  game().AddMessage("held");
  const float added = GameTime;
  ASSERT_GE(PlaySound("sound\\hg01c.wav", kWalkingPool, 2, true), 0);
  game().Pause();
  EXPECT_TRUE(Playing(kWalkingPool).empty());
  TheInput->Event(kInputKeyDown, 42, 0);  // a shift held down during the pause
  MissionDriver::Advance(30.0);
  // Many passes run while paused; a single tick among them would move GameTime and fail the exact
  // comparison below.
  drive.Passes(600);
  EXPECT_EQ(GameTime, added);
  EXPECT_EQ(Lines(), std::vector<std::string>{"held"});
  EXPECT_TRUE(TheInput->ShiftHeld());
  game().Resume();
  // Shift was still held just before Resume(), so it is Resume() that drops the keys pressed
  // during the pause.
  EXPECT_FALSE(TheInput->ShiftHeld());
  drive.Pass();
  EXPECT_NEAR(RealTickTime, 1.0f / 60.0f, 1e-4f);  // the paused time does not count
  ASSERT_TRUE(drive.RunUntil([&] { return game().messageCount == 0; }, 1000));
  EXPECT_GT(GameTime, added + kMessageLifetime);
  StopInput();
}

// ---- The pointer to the selected squad ----

TEST_F(MessagesTest, ThePointerPointsFromTheCornerTowardTheSelectedSquadsFlag) {
  // The flag is found by its id, which must equal the squad's number; hence the check that it got
  // id 0. Its class of 3 differs on purpose from the selected squad 0.
  Entity* flag = Place(EntityKind::GroupSign, 100.0f, 300.0f, 3);
  flag->UnitClass = 3;
  ASSERT_EQ(+flag->Id, 0u);
  Camera::Update();  // the view matrices the mouse ray is made from
  struct Case {
    int32_t selected;
    bool member;
    bool drawn;
  } cases[] = {{kNoSquad, true, false}, {0, false, false}, {0, true, true}, {45, true, false}};
  // The member always goes into list 0, so squad 45 has none. Only the case with both a flag and a
  // member draws the pointer.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " " << c.member);
    game().selectedSquad = c.selected;
    game().groupLists.Clear();
    if (c.member) game().groupLists.Append(0, 99);
    recording_render::ClearCalls();
    game().DrawSelectedGroup();
    const auto fans = recording_render::CallsTo("gfxfakeTriangleFanD3DL");
    ASSERT_EQ(fans.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_EQ(recording_render::Sequence(),
              "gfxGetMouseRay gfxfakeSetMaterial gfxfakeSetAsCurrent gfxfakeSetWorldMatrix gfxfakeTriangleFanD3DL");
    EXPECT_EQ(recording_render::LastCall("gfxfakeSetAsCurrent")->texts[0], kPointerTexture);
    const MaterialRecord& m = *recording_render::LastCall("gfxfakeSetMaterial")->material;
    EXPECT_EQ(m.material.size, 80u);
    EXPECT_EQ(m.material.emissive[0], 255.0f);
    EXPECT_EQ(m.material.diffuse[2], 255.0f);
    EXPECT_EQ(m.material.specular[0], 0.0f);
    EXPECT_EQ(fans[0]->ints.back(), 0);
    const std::vector<LitVertex>& v = fans[0]->litVertices;
    ASSERT_EQ(v.size(), 3u);
    // The first vertex is the tip and the other two are the base. The vector from the middle of
    // the base to the tip gives both the length and the direction; a positive dot product means it
    // points less than 90 degrees away from the flag.
    const Vec3 mid((v[1].position.x + v[2].position.x) / 2, (v[1].position.y + v[2].position.y) / 2,
                   (v[1].position.z + v[2].position.z) / 2);
    const Vec3 apex(v[0].position.x - mid.x, v[0].position.y - mid.y, v[0].position.z - mid.z);
    const Vec3 toFlag(100.0f - mid.x, 300.0f - mid.y, 0.0f - mid.z);
    EXPECT_NEAR(Vec3Length(apex), kPointerLength, 1e-3f);
    EXPECT_GT(Vec3Dot(apex, toFlag), 0.0f);
    EXPECT_EQ(v[0].color, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(v[1].u, 0.6f);
  }
  game().selectedSquad = 0;
  // The last case left a member in list 0, so the missing flag alone stops the drawing.
  DestroyObject(0);  // the flag gone: nothing to point at
  recording_render::ClearCalls();
  game().DrawSelectedGroup();
  EXPECT_EQ(recording_render::CountOf("gfxfakeTriangleFanD3DL"), 0u);
}

// ---- The water texture ----

class WaterAnimationTest : public SimulationTest {
 protected:
  // The mission's water picture in the data archive (before the game is
  // made), a pond on the terrain, and the driver's clock.
  void MakeWaterWorld() {
    PakWriter pak;
    pak.BeginSection(kMission);
    pak.BeginFolder("textures");
    const std::vector<uint8_t> water = WaterPicture();
    pak.AddItem("water.tga", water.data(), water.size());
    pak.EndFolder();
    ASSERT_TRUE(pak.Write(folder_ / "water.pak")) << pak.Error();
    TheDriveSpace = new VirtualDriveSpace();
    ASSERT_TRUE(TheDriveSpace->Mount("water.pak"));
    // The archive has to be mounted before this call, as the game looks for its water picture
    // while it is being made. The pond replaces the terrain afterwards, and Build() must run
    // before the water vertices can be counted.
    MakeWorld(20, 40.0f);
    ASSERT_TRUE(tools::MakeTerrain(*TheEarth, tools::PondTerrain(20, 40.0f, 300)));
    TheEarth->Build();
    ASSERT_GT(TheEarth->WaterVertexCount, 0);
    ASSERT_NE(game().waterEffects[0], kNoWaterEffect);
    // The accumulator is a global, so a remainder from an earlier test would shift the first step.
    WaterAccumulator = 0.0f;
  }
  void TearDown() override {
    // DetailLevel is global too and must go back to its maximum for the tests that follow.
    DetailLevel = kMaxDetailLevel;
    WaterAccumulator = 0.0f;
    SimulationTest::TearDown();
  }
};

// A pass lasts 1/60 s, so 180 passes make three seconds. Detail 1 gives about 12 steps (four a
// second), detail 2 about 24, and detail 0 none. One step either way is allowed for where the
// budget stands at the ends.
TEST_F(WaterAnimationTest, TheWaterTakesAStepWheneverItsBudgetIsAboveZero) {
  MakeWaterWorld();
  MissionDriver drive;
  game().Resume();
  struct Case {
    int32_t detail;
    int least, most;  // steps in three seconds of real time
  } cases[] = {{0, 0, 0}, {1, 11, 13}, {2, 23, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    DetailLevel = c.detail;
    WaterAccumulator = 0.0f;
    int steps = 0;
    for (int pass = 0; pass < 180; ++pass) {
      drive.Pass();
      const size_t writes = recording_render::CountOf("gfxWriteTexture");
      // A step writes the texture in two pieces, so a pass has either no writes or exactly two.
      // More than two would mean several steps in one pass.
      EXPECT_TRUE(writes == 0 || writes == 2);
      steps += writes == 2;
    }
    EXPECT_GE(steps, c.least);
    EXPECT_LE(steps, c.most);
  }
}

// AnimateWater() is called directly, without the budget, so each call is a step. A palette texture
// takes two partial writes, the 555 and 565 forms one write of the whole picture, and other forms
// nothing.
TEST_F(WaterAnimationTest, TheWaterIsWrittenByTheTexturesForm) {
  MakeWaterWorld();
  struct Case {
    int64_t bpp;
    size_t palette, rgb;
  } cases[] = {{kTexturePalette, 2, 0}, {kTexture555, 0, 1}, {kTexture565, 0, 1}, {kTextureNone, 0, 0}, {4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    recording_render::SetResult("gfxGetTextureBPP", c.bpp);
    recording_render::ClearCalls();
    game().AnimateWater();
    EXPECT_EQ(recording_render::CountOf("gfxWriteTexture"), c.palette);
    EXPECT_EQ(recording_render::CountOf("gfxWriteTextureRGB"), c.rgb);
    if (c.palette != 0) {
      const auto writes = recording_render::CallsTo("gfxWriteTexture");
      EXPECT_EQ(writes[0]->rect->left, 127);
      EXPECT_EQ(writes[1]->rect->right, 64);
      EXPECT_EQ(writes[0]->ints.back(), kWaterPaletteRowLength);
    }
    if (c.rgb != 0) {
      const recording_render::Call* write = recording_render::LastCall("gfxWriteTextureRGB");
      EXPECT_EQ(write->texels.size(), static_cast<size_t>(256 * 256));
      EXPECT_EQ(write->texts[0], "water.tga");
    }
  }
  // Without effects (no water picture) nothing is animated, whatever the form.
  game().waterEffects[0] = game().waterEffects[1] = kNoWaterEffect;
  // Both forms that were written above are tried again, so the missing effects are the only reason
  // for no writes.
  for (int64_t bpp : {kTexturePalette, kTexture555}) {
    recording_render::SetResult("gfxGetTextureBPP", bpp);
    recording_render::ClearCalls();
    game().AnimateWater();
    EXPECT_EQ(recording_render::CountOf("gfxWriteTexture") + recording_render::CountOf("gfxWriteTextureRGB"), 0u);
  }
}

}  // namespace
}  // namespace mission_test
