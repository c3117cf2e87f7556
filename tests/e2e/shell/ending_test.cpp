// The end of the campaign in the real game under Xvfb, as a player meets
// it: a career in which every mission but the last, 1813_7, is won (written
// by the game's own career writer); its career screen seen from the game
// menu; "Продолжить", the last campaign map's flag, the briefing's "В бой";
// the battle won by the console command vyx_exit, which the player's
// user.cfg binds to F9 (typed on the console, the Enter that runs it would
// be let go on the victory screen, which a released Enter ends); the
// victory screen's "Далее"; then the outro, the final credits
// rising with their music (the play list "final_credits" begins its first
// track once the outro is over), and after Escape the career screen, which
// shows the career as it stood before the last battle (the game records
// that battle only afterwards), as the game menu showed it. Escape then
// records the win, which ends the campaign: the career file is emptied and
// the menus open at the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>

#include "VyxCode/PlayerProfile.h"
#include "game_run.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/interface/SelectionContent.h"

namespace {

using namespace e2e;
using test_support::FocusXWindow;
using test_support::WaitUntil;
using test_support::XPicture;

const std::chrono::milliseconds kStart{120000};
// The outro plays twelve seconds of film; the credits follow it.
const std::chrono::milliseconds kOutroAndCredits{90000};
constexpr Point kNextButton{ui::kMenuButtonX, 530};  // "Далее" of the victory screen
constexpr int kCursorBox = 32;                        // the cursor's picture at most

bool Logged(const GameFolder& game, const std::string& line) {
  return game.Read("console.log").find(line) != std::string::npos;
}

bool Key(unsigned long window, const std::string& key) {
  return FocusXWindow(window) && std::system(("xdotool key " + key + " >/dev/null 2>&1").c_str()) == 0;
}

// Every mission of the demo before the last won, as RecordMission keeps a
// won mission.
std::string CareerBeforeTheLastMission() {
  MissionRecord records[kMissionSlots] = {};
  const std::vector<ui::DemoMission>& missions = ui::DemoMissions();
  for (size_t a = 0; a + 1 < missions.size(); ++a) {
    MissionRecord& r = records[MissionSlot(missions[a].year, missions[a].number)];
    r.year = missions[a].year, r.mission = missions[a].number, r.won = 1, r.used = 1;
  }
  return WriteCareer(records);
}

// The pixels where two screens differ, the places of their cursors left out.
int DifferingApartFromCursors(const XPicture& a, const XPicture& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  const std::optional<Point> ca = CursorOn(a), cb = CursorOn(b);
  const auto under = [](const std::optional<Point>& c, int x, int y) {
    return c && x >= c->x && x < c->x + kCursorBox && y >= c->y && y < c->y + kCursorBox;
  };
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += a.At(x, y) != b.At(x, y) && !under(ca, x, y) && !under(cb, x, y);
  return n;
}

// The career screen's ink (tools/interface: the career's lines).
bool ShowsCareer(const XPicture& screen) {
  constexpr uint32_t kCareerInk = 0x00EEBB;
  return std::count(screen.pixels.begin(), screen.pixels.end(), kCareerInk) > 200;
}

TEST(CampaignEnd, TheLastMissionWonPlaysTheOutroTheCreditsWithTheirMusicAndTheCareer) {
  GameFolder game("ending");
  UseOneToOneMouse(game);
  fs::create_directories(game.path() / kSaveFolder);
  const std::string careerFile = std::string(kSaveFolder) + "/" + kDefaultPlayerName + ".plr";
  game.Write(careerFile, CareerBeforeTheLastMission());
  game.Write("user.cfg", game.Read("user.cfg") + "bind f9 vyx_exit\r\n");
  const std::string trace = (game.path() / "media-trace.txt").string();
  GameProcess process = StartGame(game, {}, {"OSTREL_MEDIA_TRACE=" + trace});
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart));
  const MenuDriver menus(window);

  // Play, the name as it stands; the career as the game menu shows it.
  ASSERT_TRUE(menus.WaitForButton("Играть", ButtonAt(0), -1, kStart) && menus.Click("Играть", ButtonAt(0)));
  ASSERT_TRUE(WaitUntil([&] {
    const uint32_t parchment = menus.Screen().At(130, 260);  // the name panel
    return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
  }));
  ASSERT_TRUE(Key(window, "Return"));
  const std::string careerButton = "Послужной список";
  ASSERT_TRUE(menus.WaitForButton(careerButton, ButtonAt(2)) && menus.Click(careerButton, ButtonAt(2)));
  XPicture before;
  ASSERT_TRUE(WaitUntil([&] { return ShowsCareer(before = menus.Screen()); })) << "the career screen";
  ASSERT_TRUE(Key(window, "Escape"));

  // The last campaign map, its flag, the briefing and the battle.
  ASSERT_TRUE(menus.WaitForButton("Продолжить", ButtonAt(1)) && menus.Click("Продолжить", ButtonAt(1)));
  const size_t last = ui::DemoMissions().size() - 1;
  const ui::DemoMission& mission = ui::DemoMissions()[last];
  ASSERT_EQ(std::to_string(mission.year) + "_" + std::to_string(mission.number), "1813_7");
  ASSERT_TRUE(WaitUntil([&] { return Shows(menus.Screen(), ui::AreaMap(last), ui::kSelectionMapX, ui::kSelectionMapY); }))
      << "the campaign map of 1813_7";
  const ui::LayoutRect r = ui::MissionButtonRect(mission);
  const Point flag{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ASSERT_TRUE(menus.MoveCursorTo({flag.x - 8, flag.y}) && menus.MoveCursorTo(flag));
  ASSERT_EQ(std::system("xdotool mousedown 1 mouseup 1"), 0);
  ASSERT_TRUE(menus.WaitForButton("В бой", kBriefingStart) && menus.Click("В бой", kBriefingStart));
  ASSERT_TRUE(WaitUntil([&] { return Logged(game, "Game Init Complete"); }, kStart)) << game.Read("console.log");
  ASSERT_TRUE(WaitUntil([&] { return CursorOn(menus.Screen()).has_value(); }, kStart)) << "the battle";

  // Won by the player's key for the console command vyx_exit.
  ASSERT_TRUE(Key(window, "F9"));
  ASSERT_TRUE(menus.WaitForButton("Далее", kNextButton)) << "the victory screen\n" << game.Read("console.log");
  ASSERT_TRUE(menus.Click("Далее", kNextButton));

  // The outro, then the credits rising from the bottom with their music.
  int first = -1, later = -1;
  ASSERT_TRUE(WaitUntil([&] { return (first = CreditsTitleRow(menus.Screen())) > 0; },
                        test_support::Every(test_support::kScreenLook), kOutroAndCredits))
      << "the credits after the outro";
  EXPECT_TRUE(WaitUntil([&] { return (later = CreditsTitleRow(menus.Screen())) >= 0 && later < first - 20; },
                        test_support::Every(test_support::kScreenLook)))
      << "the credits rise: " << first << " then " << later;
  // Only "final_credits" plays track 5.
  EXPECT_TRUE(std::regex_search(game.Read("media-trace.txt"), std::regex("music [^\n]*/music/track05\\.ogg\n")))
      << "the credits' music\n" << game.Read("media-trace.txt");

  // The career screen shows the career of the game menu; the win is
  // recorded once it is left, which ends the campaign.
  ASSERT_TRUE(Key(window, "Escape"));
  XPicture after;
  EXPECT_TRUE(WaitUntil([&] { return ShowsCareer(after = menus.Screen()); })) << "the career screen";
  EXPECT_EQ(DifferingApartFromCursors(before, after), 0) << "the career as the game menu showed it";
  EXPECT_FALSE(Logged(game, "Mission 1813_7 won")) << "recorded only after the career screen";
  ASSERT_TRUE(Key(window, "Escape"));
  EXPECT_TRUE(menus.WaitForButton("Играть", ButtonAt(0))) << "the main menu";
  EXPECT_TRUE(Logged(game, "Mission 1813_7 won\n")) << game.Read("console.log");
  EXPECT_EQ(game.Read(careerFile), std::string(kCareerFileSize, '\0')) << "the career starts over";

  const e2e::Run run = FinishGame(game, process);
  EXPECT_EQ(run.exitCode, 0);
  // The video player closes a video when it opens the next or ends.
  EXPECT_TRUE(std::regex_search(game.Read("media-trace.txt"), std::regex("video [^\n]*/video/outro\\.avi frames [1-9]")))
      << "the outro's frames drawn\n" << game.Read("media-trace.txt");
}

}  // namespace
