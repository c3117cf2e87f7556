// The operating system's end signal (SIGTERM) sent to the game and to
// missionview at the moments a player can be in: a start-up video, a menu,
// a battle. Each program ends within five seconds with exit code 0, through
// the same way out as "Выход": its settings are written back whole and its
// log is closed after the shutdown's last lines.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "game_run.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"

namespace {

using namespace e2e;
using test_support::WaitUntil;

constexpr auto kEndWithin = std::chrono::seconds(5);
const std::chrono::milliseconds kStart{120000};
const char* const kGameKeys[] = {"shadows=", "particles=", "gamespeed=", "detail=", "kbdspeed=",
                                 "msensitivity=", "effectsvolume=", "noisevolume=", "cdvolume="};

bool Logged(const GameFolder& game, const std::string& line) {
  return game.Read("console.log").find(line) != std::string::npos;
}

// The second start-up video plays: the first one has closed (the media
// trace has its line) and the third has not.
bool InTheSecondVideo(const GameFolder& game, const MenuDriver&) {
  return WaitUntil([&] { return game.Read("media-trace.txt").find("/video/Telmo.avi") != std::string::npos; },
                   test_support::Every(std::chrono::milliseconds(10)), kStart) &&
         game.Read("media-trace.txt").find("Hollowmere.avi") == std::string::npos;
}

bool InBattle(const GameFolder& game, const MenuDriver& menus) {
  return WaitUntil([&] { return Logged(game, "Game Init Complete"); }, kStart) &&
         WaitUntil([&] { return CursorOn(menus.Screen()).has_value(); });
}

// Where the program stands when the signal comes; false when it never got there.
struct Moment {
  const char* name;
  const char* program;  // "ostrel" or "missionview"
  std::function<bool(const GameFolder&, const MenuDriver&)> reach;
  std::vector<std::string> after;  // lines the log has after the signal, in order
};

const Moment kMoments[] = {
    {"ostrel, a start-up video", "ostrel", InTheSecondVideo, {"The start-up ends here", "Cycle End\n"}},
    {"ostrel, the main menu", "ostrel",
     [](const GameFolder&, const MenuDriver& menus) {
       return menus.WaitForButton("Выход", ButtonAt(3), -1, std::chrono::seconds(60));
     },
     {"Cycle End\n"}},
    {"ostrel, a battle", "ostrel",
     [](const GameFolder& game, const MenuDriver& menus) { return PlayFirstMission(menus) && InBattle(game, menus); },
     {"Closing Game\n", "Cycle End\n"}},
    {"missionview, a start-up video", "missionview", InTheSecondVideo, {"The start-up ends here", "Cycle End\n"}},
    {"missionview, a battle", "missionview",
     [](const GameFolder& game, const MenuDriver& menus) { return InBattle(game, menus); },
     {"Closing Game\n", "Cycle End\n"}},
    {"missionview, the in-game menu", "missionview",
     [](const GameFolder& game, const MenuDriver& menus) {
       return InBattle(game, menus) && std::system("xdotool key Escape") == 0 &&
              menus.WaitForButton("В бой", ButtonAt(3));
     },
     {"Closing Game\n", "Cycle End\n"}},
};

void EndAt(const Moment& m) {
  SCOPED_TRACE(m.name);
  GameFolder game("signal");
  UseOneToOneMouse(game);
  std::vector<std::string> args;
  if (std::string(m.program) == "missionview") {
    fs::copy_file(MISSIONVIEW, game.path() / "missionview");
    args.push_back("1805_2");
  }
  const std::string trace = (game.path() / "media-trace.txt").string();
  const Films films = std::string(m.name).find("video") != std::string::npos ? Films::kPlayed : Films::kSkipped;
  GameProcess process = StartProgram(game, m.program, args, {"OSTREL_MEDIA_TRACE=" + trace}, films);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart));
  test_support::FocusXWindow(window);
  const MenuDriver menus(window);
  ASSERT_TRUE(m.reach(game, menus)) << game.Read("console.log");

  const pid_t pid = process.pid;
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const auto sent = std::chrono::steady_clock::now();
  const e2e::Run run = FinishGame(game, process, kEndWithin + std::chrono::seconds(5), false);
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_LE(took, kEndWithin);
  EXPECT_TRUE(InOrder(run.log, m.after));
  EXPECT_TRUE(InOrder(run.log, {".Shell shutdown\n", "Currently allocated blocks= ", "Console is now shutdown.\n"}))
      << "the log is closed after the shutdown";
  EXPECT_EQ(run.log.find("Mission 1805_2"), std::string::npos) << "a battle left is not recorded";
  const std::string settings = game.Read("system.cfg");
  for (const char* key : kGameKeys) EXPECT_NE(settings.find(key), std::string::npos) << key << "\n" << settings;
  if (std::string(m.name).find("video") != std::string::npos) {
    const std::string played = game.Read("media-trace.txt");
    EXPECT_NE(played.find("/video/Hollowmere.avi"), std::string::npos) << played;
    EXPECT_EQ(played.find("Intro.avi"), std::string::npos) << "no video after the signal\n" << played;
    EXPECT_EQ(run.log.find(".Shell initialized"), std::string::npos) << "nor the rest of the start-up";
  }
}

TEST(EndSignal, DuringTheGamesStartUpVideos) { EndAt(kMoments[0]); }
TEST(EndSignal, AtTheGamesMainMenu) { EndAt(kMoments[1]); }
TEST(EndSignal, InTheGamesBattle) { EndAt(kMoments[2]); }
TEST(EndSignal, DuringMissionviewsStartUpVideos) { EndAt(kMoments[3]); }
TEST(EndSignal, InMissionviewsBattle) { EndAt(kMoments[4]); }
TEST(EndSignal, AtMissionviewsInGameMenu) { EndAt(kMoments[5]); }

}  // namespace
