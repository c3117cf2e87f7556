// The screens that draw their own content: the credits picture rising at
// 22 pixels a second until its end reaches the bottom of the screen (on the
// recording render with a clock of the test's), the mission statistics
// table's cells from given statistics and its layout at two screen sizes,
// and the career screen's totals from a player's records and its layout;
// passes without a drawing context draw no text.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "VyxCode/PlayerProfile.h"
#include "VyxCode/VyxInterface/CareerStats.h"
#include "VyxCode/VyxInterface/Credits.h"
#include "VyxCode/VyxInterface/MissionStatsScreen.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/services/Clock.h"
#include "platform/clock.h"
#include "world/MapLibraryHost.h"

namespace {

using namespace platform;
using namespace toolkit_test;
using Stats = std::array<int32_t, kMissionStatsValues>;

// The test clock, in nanoseconds, starting at 5 s. Advance(0.5) adds 500,000,000. It is not set
// back between tests, so a test may rely on elapsed time but not on the value itself.
std::atomic<uint64_t> gNow{5'000'000'000ull};
uint64_t Now() { return gNow.load(); }
void Advance(double seconds) { gNow += static_cast<uint64_t>(seconds * 1e9); }

// Shared ground for the three screens: a clock that moves only through Advance, mission statistics
// that start at zero, and pixel counting on the active surface.
class ScreensTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The clock source and CpuHz belong together: at 1e9 ticks a second one tick is one nanosecond
    // of gNow, so Advance(1.0) reads as exactly one second.
    platform::SetClockSource(&Now);
    CpuHz = 1e9f;
    std::fill(std::begin(MissionStats), std::end(MissionStats), 0);
  }
  void TearDown() override {
    // MissionStats is a global that outlives the test, so it is zeroed here as well as in SetUp;
    // otherwise figures copied in by one test would reach tests of other fixtures.
    std::fill(std::begin(MissionStats), std::end(MissionStats), 0);
    ControlTest::TearDown();  // the sound fixture puts the clock back
  }
  // Pixels of the active surface drawn in the colour.
  static int CountColour(uint32_t rgb, const RECT& area) {
    int n = 0;
    const Surface& s = Screen();
    // The area is cut to the surface first, so a rectangle larger than the screen, such as
    // Whole(), is allowed. Right and bottom are exclusive. Pixels with a zero top byte are
    // skipped, which is why nothing is counted after ClearScreen, even for black.
    for (int y = std::max(0L, long(area.top)); y < std::min<long>(s.Height(), area.bottom); ++y)
      for (int x = std::max(0L, long(area.left)); x < std::min<long>(s.Width(), area.right); ++x)
        if ((s.Row(y)[x] >> 24) && Rgb(s.Row(y)[x]) == rgb) ++n;
    return n;
  }
  static RECT Whole() { return RECT{0, 0, 4000, 4000}; }
  static void ClearScreen() { Screen().Fill(0); }
};

// --- Credits ---------------------------------------------------------------

TEST(CreditsSlice, ThePartOfThePictureOnTheScreenForAnOffset) {
  // The offset is how far the picture has risen. Until it reaches the area's height the slice
  // grows from the bottom: 400 in 600 gives 400 rows at y 200. Beyond that the slice is a full 600
  // rows and the source moves instead: 900 - 600 = 300. At 300.7 height and place are truncated
  // separately, 300 and 299 (from 299.3), so they add up to 599, not 600. No picture height is
  // passed, so stopping at the end is not this function's work.
  const struct {
    float offset;
    int32_t area, sourceTop, height, destinationTop;
  } cases[] = {
      {0.0f, 600, 0, 0, 600},       {300.0f, 600, 0, 300, 300},  {600.0f, 600, 0, 600, 0},
      {900.0f, 600, 300, 600, 0},   {1500.0f, 600, 900, 600, 0}, {400.0f, 600, 0, 400, 200},
      {300.7f, 600, 0, 300, 299},  // truncated toward zero
  };
  for (const auto& c : cases) {
    const CreditsSlice slice = CreditsSliceAt(c.offset, 0, c.area);
    EXPECT_EQ(slice.sourceTop, c.sourceTop) << c.offset;
    EXPECT_EQ(slice.height, c.height) << c.offset;
    EXPECT_EQ(slice.destinationTop, c.destinationTop) << c.offset;
  }
}

class CreditsTest : public ScreensTest {
 protected:
  // The picture goes into the cache before the screen is built, as a screen built without it has a
  // null Picture(). The returned reference lasts until the next Make, which replaces the screen.
  // Create is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  CreditsScreen& Make(int32_t width, int32_t height) {
    picture = Cache(kCreditsPicture, Framed(width, height, 0xC8B078));
    credits = std::make_unique<CreditsScreen>(nullptr, nullptr);
    EXPECT_TRUE(credits->Create(sink, 0, 0, 800, 600));
    return *credits;
  }
  // Frames for that many seconds (each at most two seconds after the one
  // before: the counter's low word wraps after 4.3 s), then one more at
  // once; that frame's blit of the credits, if any.
  const Call* Pass(double seconds) {
    // For 300 / 22 = 13.64 s this runs seven frames, six of 2 s and one of 1.64 s. Zero seconds
    // runs none, leaving only the recorded frame below.
    for (; seconds > 0.0; seconds -= 2.0) {
      Advance(std::min(seconds, 2.0));
      credits->OnFrame(kNoBackground, 0, 0);
    }
    // Clearing here leaves only the last frame's calls to search. No time has passed since the
    // frame before, so it draws the offset already reached. The next Pass clears the calls again,
    // so the returned pointer must be used before then.
    recording_render::ClearCalls();
    credits->OnFrame(kNoBackground, 0, 0);
    // The blit is picked out by its source surface, so a background blit would not be mistaken for
    // the credits.
    for (const Call* c : ScreenBlits())
      if (c->source == picture->Surface()) return c;
    return nullptr;
  }
  PictureSurface* picture = nullptr;
  std::unique_ptr<CreditsScreen> credits;
};

TEST_F(CreditsTest, ATallPictureRisesAt22PixelsASecondAndStopsAtItsEnd) {
  CreditsScreen& screen = Make(400, 1500);
  // Centred: (800 - 400) / 2 = 200.
  EXPECT_EQ(screen.X(), 200);
  screen.ShowChildren();
  EXPECT_EQ(Pass(0.0), nullptr) << "nothing has risen yet";
  // The times add up from row to row, since the screen is not shown again between them. After 300
  // / 22 s the offset is 300, after another 600 / 22 s it is 900, then 1500. The last 100 s would
  // add 2200 more, but the offset holds at the picture's height.
  const struct {
    double seconds;
    int64_t y, top, bottom;  // destination y, source rows top .. bottom - 1
  } passes[] = {
      {300.0 / 22, 300, 0, 300},   // s = 300
      {600.0 / 22, 0, 300, 900},   // s = 900
      {600.0 / 22, 0, 900, 1500},  // s = 1500: the end
      {100.0, 0, 900, 1500},       // it stays
  };
  for (const auto& p : passes) {
    const Call* blit = Pass(p.seconds);
    ASSERT_NE(blit, nullptr) << p.seconds;
    EXPECT_EQ(blit->ints[0], 200);
    // One pixel of tolerance, because the offset is a float summed over several frames and then
    // truncated to whole rows. The exact end is checked below through ScrollOffset.
    EXPECT_NEAR(blit->ints[1], p.y, 1) << p.top;
    EXPECT_EQ(blit->ints[2], kBltFastSrcColorKey | kBltFastWait);
    ASSERT_TRUE(blit->rect.has_value());
    EXPECT_NEAR(blit->rect->top, p.top, 1);
    EXPECT_NEAR(blit->rect->bottom, p.bottom, 1);
    EXPECT_EQ(blit->rect->left, 0);
    EXPECT_EQ(blit->rect->right, 400);
  }
  EXPECT_FLOAT_EQ(screen.ScrollOffset(), 1500.0f) << "stopped exactly at the end";

  // Shown again: from the bottom.
  screen.ShowChildren();
  // ShowChildren resets the scroll, so the same screen object can be opened again. After one
  // second 22 rows are up, at y 600 - 22 = 578.
  EXPECT_EQ(screen.ScrollOffset(), 0.0f);
  EXPECT_EQ(Pass(0.0), nullptr);
  const Call* again = Pass(1.0);
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(again->ints[1], 600 - 22, 1);
}

TEST_F(CreditsTest, AShortPictureStopsOnTheLowerPartAndAWideOneShowsItsMiddle) {
  CreditsScreen& screen = Make(300, 400);
  screen.ShowChildren();
  const Call* blit = Pass(100.0);
  ASSERT_NE(blit, nullptr);
  // The scroll ends at the picture's height, not the screen's: 400 rows have risen after about 18
  // s, which leaves the top at 600 - 400 = 200 with the whole picture visible.
  EXPECT_EQ(blit->ints[1], 200);
  EXPECT_EQ(blit->rect->top, 0);
  EXPECT_EQ(blit->rect->bottom, 400);
  EXPECT_FLOAT_EQ(screen.ScrollOffset(), 400.0f);

  // The second picture uses the same cache key, so the first is dropped before it is added.
  BitmapCache::Clear();
  CreditsScreen& wide = Make(1000, 700);
  // X is (800 - 1000) / 2 = -100, but the blit itself starts at 0 and takes source columns 100 to
  // 900. The cut is made in the source rectangle, and 800 columns are drawn.
  EXPECT_EQ(wide.X(), -100);
  wide.ShowChildren();
  const Call* middle = Pass(10.0);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->ints[0], 0);
  EXPECT_EQ(middle->rect->left, 100);
  EXPECT_EQ(middle->rect->right, 900);
}

TEST_F(CreditsTest, WithoutThePictureOnlyTheBackgroundIsDrawnAndEscapeStillEnds) {
  Cache("bitmaps/common/credits_back.bmp", Framed(800, 600, 0x304050));
  // The screen keeps a plain pointer to this list, so the list is declared first and destroyed
  // last.
  PictureList backgrounds;
  backgrounds.Add({0, 0, 0, "bitmaps/common/credits_back.bmp"});
  CreditsScreen screen(nullptr, nullptr);
  EXPECT_EQ(screen.Picture(), nullptr);
  ASSERT_TRUE(screen.Create(sink, 0, 0, 800, 600));
  screen.pictureList = &backgrounds;
  screen.ShowChildren();
  Advance(5.0);
  recording_render::ClearCalls();
  // Background 0 names the entry added above, where the other passes give kNoBackground. Its blit
  // must be the only one: five seconds have passed, so a picture would have risen 110 pixels by
  // now.
  screen.OnFrame(0, 0, 0);
  const std::vector<const Call*> blits = ScreenBlits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->source, BitmapCache::Find("bitmaps/common/credits_back.bmp")->Surface());

  // The key is posted before the modal loop starts, so the loop finds it waiting; without it
  // nothing in this test would end RunModal.
  platform::PostMessage(screen.Handle(), kMsgKeyDown, kKeyEscape, 0);
  EXPECT_EQ(screen.RunModal(0), -1);
}

// --- Mission statistics ----------------------------------------------------

Stats EnemyAndPlayer(std::vector<int32_t> enemy, std::vector<int32_t> player) {
  // Each side is a list of pairs, losses then score, one pair per kind of troops in table order. A
  // short list leaves the other kinds at zero: {10, 50} sets only the enemy's first kind. The
  // player's pairs start at kPlayerStatsOffset.
  Stats s{};
  for (size_t i = 0; i < enemy.size(); ++i) s[i] = enemy[i];
  for (size_t i = 0; i < player.size(); ++i) s[kPlayerStatsOffset + i] = player[i];
  s[kMissionTimeStat] = 754;  // kept, never shown
  return s;
}

TEST(MissionStatsTable, TheCellsFromTheStatistics) {
  using Row = std::array<std::string, kStatsColumns>;
  // Rows 0 to 7 are the enemy's heading, six kinds and total, row 8 is blank, 9 to 16 repeat this
  // for the player, 17 is blank and 18 adds both totals. In "both sides" the enemy loses 10 + 4 +
  // 0 + 2 + 1 + 5 = 22 for 185 points and the player 6 for -22, so row 18 reads 28 and 163. Only
  // the listed rows are compared.
  const struct {
    const char* what;
    Stats stats;
    std::vector<std::pair<int, Row>> rows;
  } cases[] = {
      {"no losses", EnemyAndPlayer({}, {}),
       {{0, {"Противник", "Потери", "Счет"}},
        {1, {"Легкая пехота:", "0", "0"}},
        {6, {"Другие:", "0", "0"}},
        {7, {"Всего:", "0", "0"}},
        {8, {"", "", ""}},
        {9, {"Игрок", "Потери", "Счет"}},
        {16, {"Всего:", "0", "0"}},
        {17, {"", "", ""}},
        {18, {"Всего:", "0", "0"}}}},
      {"only the player's losses", EnemyAndPlayer({}, {3, -30, 0, 0, 2, -40, 0, 0, 1, -100, 0, 0}),
       {{10, {"Легкая пехота:", "3", "-30"}},
        {12, {"Легкая кавалерия:", "2", "-40"}},
        {14, {"Пушки:", "1", "-100"}},
        {16, {"Всего:", "6", "-170"}},
        {7, {"Всего:", "0", "0"}},
        {18, {"Всего:", "6", "-170"}}}},
      {"both sides", EnemyAndPlayer({10, 50, 4, 40, 0, 0, 2, 60, 1, 30, 5, 5}, {4, -20, 0, 0, 0, 0, 0, 0, 0, 0, 2, -2}),
       {{2, {"Тяжелая пехота:", "4", "40"}},
        {4, {"Тяжелая кавалерия:", "2", "60"}},
        {6, {"Другие:", "5", "5"}},
        {7, {"Всего:", "22", "185"}},
        {15, {"Другие:", "2", "-2"}},
        {16, {"Всего:", "6", "-22"}},
        {18, {"Всего:", "28", "163"}}}},
  };
  for (const auto& c : cases) {
    const StatsTable table = MissionStatsTable(c.stats.data());
    for (const auto& [row, cells] : c.rows) EXPECT_EQ(table[row], cells) << c.what << ", row " << row;
    for (const auto& row : table)
      for (const std::string& cell : row) EXPECT_EQ(cell.find("754"), std::string::npos) << "the mission time shows";
  }
  for (int r = 0; r < kStatsRows; ++r) {
    // Only the first column holds labels, and the two heading rows are left out of it. The blank
    // rows 8 and 17 still count as label rows.
    EXPECT_EQ(IsRowLabel(r, 0), r != 0 && r != 9) << r;
    EXPECT_FALSE(IsRowLabel(r, 1));
  }
}

class MissionStatsTest : public ScreensTest {
 protected:
  std::unique_ptr<MissionStatsScreen> Make() {
    auto screen = std::make_unique<MissionStatsScreen>(nullptr, nullptr);
    // The size is read from the globals at this moment, so UseScreen must be called before Make.
    EXPECT_TRUE(screen->Create(sink, 0, 0, static_cast<int32_t>(ScreenWidth), static_cast<int32_t>(ScreenHeight)));
    return screen;
  }
};

TEST_F(MissionStatsTest, TheTableFitsItsFontAndCellsToTheScreen) {
  const Stats stats = EnemyAndPlayer({10, 50}, {4, -20});
  std::copy(stats.begin(), stats.end(), MissionStats);
  const struct {
    int32_t width, height, cellWidth, cellHeight, margin;
  } cases[] = {{800, 600, 253, 26, 20}, {1024, 768, 324, 33, 26}};
  // Built before the loop but neither shown nor drawn until the end. The cell sizes are static and
  // shared by all these screens, so by then they hold values fitted for other screens and this one
  // has to fit its own.
  auto lose = Make();
  for (const auto& c : cases) {
    UseScreen(c.width, c.height);
    auto victory = Make();
    victory->ShowChildren();
    // Showing the screen only asks for a layout. The first frame that can draw does the fitting
    // and clears the request.
    EXPECT_EQ(victory->NeedsLayout(), 1);
    victory->OnFrame(kNoBackground, 0, 0);
    EXPECT_EQ(victory->NeedsLayout(), 0);
    // The width is what is left between the margins, split over three columns: (800 - 2 * 20) / 3
    // = 253 and (1024 - 2 * 26) / 3 = 324, both truncated.
    EXPECT_EQ(MissionStatsScreen::cellWidth, c.cellWidth) << c.width;
    EXPECT_EQ(MissionStatsScreen::cellHeight, c.cellHeight) << c.width;
    EXPECT_LE(victory->FontDeciPoints(), kStatsFirstDeciPoints);
    const RECT drawn = DrawnBounds();
    EXPECT_GE(drawn.left, c.margin) << c.width;
    EXPECT_GE(drawn.top, c.margin);
    EXPECT_LE(drawn.right, c.margin + 3 * c.cellWidth);
    // The text must stay inside the grid of 3 columns and 19 rows that starts at the margin. At
    // 800 x 600 that ends at x 20 + 759 = 779 and y 20 + 494 = 514.
    EXPECT_LE(drawn.bottom, c.margin + 19 * c.cellHeight);
    EXPECT_GT(CountColour(0xFFFFFF, Whole()), 200) << "white text";
    // Row 0's heading "Противник" is centred, a kind label starts at the margin.
    const RECT label{c.margin, c.margin + c.cellHeight, c.margin + 8, c.margin + 2 * c.cellHeight};
    EXPECT_GT(CountColour(0xFFFFFF, label), 0) << "left-aligned label";
    const RECT heading{c.margin, c.margin, c.margin + 8, c.margin + c.cellHeight};
    EXPECT_EQ(CountColour(0xFFFFFF, heading), 0) << "centred heading";
  }
  // A small screen takes a smaller font; one too small for any stops the
  // search at one point.
  UseScreen(320, 240);
  auto small = Make();
  small->ShowChildren();
  small->OnFrame(kNoBackground, 0, 0);
  EXPECT_LT(small->FontDeciPoints(), kStatsFirstDeciPoints);
  EXPECT_GT(small->FontDeciPoints(), kStatsLastDeciPoints);
  EXPECT_EQ(MissionStatsScreen::cellWidth, 304 / 3);
  EXPECT_EQ(MissionStatsScreen::cellHeight, 200 / 19);
  UseScreen(80, 60);
  auto tiny = Make();
  tiny->ShowChildren();
  tiny->OnFrame(kNoBackground, 0, 0);
  // When no size fits, the search ends at kStatsLastDeciPoints and the layout still counts as
  // done, so it is not repeated on each frame.
  EXPECT_EQ(tiny->FontDeciPoints(), kStatsLastDeciPoints);
  EXPECT_EQ(tiny->NeedsLayout(), 0);

  // The lose screen, run after the victory screen at 1024 x 768, fits again
  // at 800 x 600 once shown.
  UseScreen(800, 600);
  lose->ShowChildren();
  lose->OnFrame(kNoBackground, 0, 0);
  EXPECT_EQ(MissionStatsScreen::cellWidth, 253);
  EXPECT_EQ(MissionStatsScreen::cellHeight, 26);
}

TEST_F(MissionStatsTest, APassWithoutADrawingContextDrawsNoTableButTheRest) {
  Cache("bitmaps/common/victory_back.bmp", Framed(800, 600, 0x102030));
  PictureList backgrounds;
  backgrounds.Add({0, 0, 0, "bitmaps/common/victory_back.bmp"});
  auto screen = Make();
  screen->pictureList = &backgrounds;
  screen->ShowChildren();
  // Only the drawing context fails. The background blit and the flip do not need one, so the frame
  // still shows, while fitting and writing the text wait.
  recording_render::SetResult("GetDC", kSurfaceInvalid);
  recording_render::ClearCalls();
  screen->OnFrame(0, 1, 0);
  EXPECT_EQ(ScreenBlits().size(), 1u) << "the background";
  EXPECT_EQ(recording_render::CountOf("gfxFlip"), 1u);
  EXPECT_EQ(screen->NeedsLayout(), 1) << "fitted at the first pass that can draw";
  EXPECT_EQ(CountColour(0xFFFFFF, Whole()), 0);
}

// --- Career ----------------------------------------------------------------

class CareerTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Set before the profile is built, so that a configuration path taken from this variable lies
    // in the test's own folder and not in the user's.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    profile = std::make_unique<PlayerProfile>();
    TheProfile = profile.get();
  }
  void TearDown() override {
    // TheProfile does not own the object, so it is cleared before the profile is destroyed and
    // never points at a dead one.
    TheProfile = nullptr;
    profile.reset();
    unsetenv("XDG_CONFIG_HOME");
    ScreensTest::TearDown();
  }
  void Record(int32_t mission, int32_t won, Stats stats = {}) {
    profile->RecordMission(stats.data(), 1805, mission, won);
  }
  std::unique_ptr<PlayerProfile> profile;
};

TEST_F(CareerTest, TheTotalsCountEveryPlayedSlotOnceAndAddTheMissionsNetScores) {
  EXPECT_EQ(CareerValues(profile->name, SumCareer(*profile)),
            (std::array<std::string, kCareerRows>{kDefaultPlayerName, "0", "0", "0", "0"}))
      << "a new player";

  // The same slot is lost twice and must count as one mission. With mission 3 won that makes two
  // played, one won and one failed. Only scores are added, 50 - 20 = 30, and the losses 10 and 4
  // stay out.
  Record(2, 0);
  Record(2, 0);
  Record(3, 1, EnemyAndPlayer({10, 50}, {4, -20}));
  CareerTotals t = SumCareer(*profile);
  EXPECT_EQ(t.missions, 2);
  EXPECT_EQ(t.won, 1);
  EXPECT_EQ(t.failed, 1);
  EXPECT_EQ(t.score, 50 - 20) << "the scores alone, as the statistics screen's grand total; not the time";

  Record(2, 1);
  t = SumCareer(*profile);
  EXPECT_EQ(t.missions, 2);
  EXPECT_EQ(t.won, 2) << "a lost slot later won counts as won";
  EXPECT_EQ(t.failed, 0);
}

// The career's total after missions is what their statistics screens
// showed as the grand total of the scores, added up.
TEST_F(CareerTest, TheCareerTotalIsTheSumOfTheMissionScreensGrandTotals) {
  // The first case nets 74 + 14 - 80 - 12 - 10 = -14. The second adds grand totals of 163 and
  // -170, giving -7, so negative sums are covered both within a mission and across missions.
  const struct {
    const char* what;
    std::vector<Stats> missions;  // recorded in slots 2, 3 ...
  } cases[] = {
      {"one mission lost", {EnemyAndPlayer({0, 0, 37, 74, 7, 14}, {0, 0, 40, -80, 4, -12, 0, 0, 1, -10, 1, 0})}},
      {"two missions", {EnemyAndPlayer({10, 50, 4, 40, 0, 0, 2, 60, 1, 30, 5, 5}, {4, -20, 0, 0, 0, 0, 0, 0, 0, 0, 2, -2}),
                        EnemyAndPlayer({}, {3, -30, 0, 0, 2, -40, 0, 0, 1, -100, 0, 0})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new profile for each case starts the total from zero. The assignment destroys the old one,
    // so TheProfile must be pointed at the new one at once.
    profile = std::make_unique<PlayerProfile>();
    TheProfile = profile.get();
    int64_t shown = 0;
    for (size_t i = 0; i < c.missions.size(); ++i) {
      const StatsTable table = MissionStatsTable(c.missions[i].data());
      // Last row, last column: the grand total of the scores as displayed, turned back into a
      // number. Comparing displayed text on both sides ties the two screens together.
      shown += std::stoll(table[kStatsRows - 1][2]);
      Record(static_cast<int32_t>(2 + i), 0, c.missions[i]);
    }
    EXPECT_EQ(CareerValues(profile->name, SumCareer(*profile))[kCareerRows - 1], std::to_string(shown));
  }
}

TEST_F(CareerTest, TheScreenShowsTheCareerAsItWasWhenItOpened) {
  Record(3, 1, EnemyAndPlayer({10, 50}, {4, -20}));
  CareerStatsScreen screen(nullptr, nullptr);
  ASSERT_TRUE(screen.Create(sink, 0, 0, 800, 600));
  screen.ShowChildren();
  screen.OnFrame(kNoBackground, 0, 0);
  EXPECT_EQ(CareerStatsScreen::career.missions, 1);
  EXPECT_EQ(CareerStatsScreen::career.score, 30);
  const CellSize label = CareerStatsScreen::labelCell, value = CareerStatsScreen::valueCell;
  EXPECT_EQ(label.height, 88) << "440 / 5 beats the font's height";
  EXPECT_EQ(value.height, 88);
  EXPECT_GT(label.width, 50);
  EXPECT_EQ(value.width, 800 - 320 - label.width);

  // The labels end at x 320 + label width, the values start 20 further.
  const uint32_t ink = 0x00EEBB;
  // The five rows start at y 110 and end at 110 + 5 * 88 = 550. Nothing may be drawn left of x 320
  // or above the first row.
  EXPECT_EQ(CountColour(ink, RECT{0, 0, 320, 600}), 0);
  EXPECT_EQ(CountColour(ink, RECT{0, 0, 800, 110}), 0);
  EXPECT_GT(CountColour(ink, RECT{320, 110, 320 + label.width, 110 + 5 * 88}), 100);
  EXPECT_EQ(CountColour(ink, RECT{320 + label.width, 0, 340 + label.width, 600}), 0);
  EXPECT_GT(CountColour(ink, RECT{340 + label.width, 110, 800, 110 + 88}), 0) << "the name";
  EXPECT_GT(CountColour(ink, RECT{340 + label.width, 110 + 4 * 88, 800, 110 + 5 * 88}), 0) << "the total";

  // A mission recorded while the screen is open shows at its next opening.
  Record(4, 0, EnemyAndPlayer({}, {1, -5}));
  // A frame alone does not read the profile again; the totals in the static career are taken anew
  // only after ShowChildren.
  screen.OnFrame(kNoBackground, 0, 0);
  EXPECT_EQ(CareerStatsScreen::career.missions, 1);
  screen.ShowChildren();
  screen.OnFrame(kNoBackground, 0, 0);
  EXPECT_EQ(CareerStatsScreen::career.missions, 2);
  EXPECT_EQ(CareerStatsScreen::career.score, 30 - 5);

  // No drawing context: no text, and the layout waits.
  ClearScreen();
  screen.ShowChildren();
  recording_render::SetResult("GetDC", kSurfaceInvalid);
  screen.OnFrame(kNoBackground, 0, 0);
  EXPECT_EQ(screen.NeedsLayout(), 1);
  EXPECT_EQ(CountColour(ink, Whole()), 0);
}

}  // namespace
