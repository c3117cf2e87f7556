#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "game_run.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"

namespace {

using e2e::GameFolder;
using e2e::InOrder;
using e2e::RunGame;
using test_support::FindXWindow;
using test_support::QuickXKeyRepeat;
using test_support::WaitUntil;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void SetSystem(const GameFolder& game, const std::string& loadDll) {
  std::string cfg = game.Read("system.cfg");
  cfg.replace(cfg.find("load_dll=render.so"), std::string("load_dll=render.so").size(), "load_dll=" + loadDll);
  game.Write("system.cfg", cfg);
}

// Start-up, in the order the shell takes its steps, then the shutdown.
const std::vector<std::string> kStartupAndShutdown = {
    "Console now logged.\n",
    "Log opened on: ",
    "EXE compiled on: ",
    "sysinit: checking operation system version and platform id...\n",
    "         Linux [",
    "sysinit: checking CPU type...\n",
    "sysinit: checking memory map...\n",
    "         physical memory : Total:[",
    ">> graphics <<",
    "Video Path: video\n",
    "coreload: mapping virtual drives..\n",
    "coreload: loading core components...\n",
    "Loadin' [render.so]\n",
    "Loaded 1 of 1 libraries. linking...\n",
    "sysinit:Making window\n",
    "connecting to render.so...\n",
    "Testing Processor Speed...\n",
    "Processor Speed = 1000.000000Mhz\n",
    "Execing default.cfg",
    "Execing user.cfg",
    "Initializing console GUI...",
    ">> graphics <<",
    ".Shell initialized\n",
    "Cycle End\n",
    ".Shell shutdown\n",
    "Maximum memory used:",
    "Currently allocated ",
    "Currently allocated blocks= ",
    "Console is now shutdown.\n",
};

TEST(Shell, TheDemoStartsUpAndShutsDownInOrder) {
  GameFolder game("startup");
  const std::string trace = (game.path() / "media-trace.txt").string();
  e2e::Run run = RunGame(game, {}, {"OSTREL_MEDIA_TRACE=" + trace}, e2e::Films::kPlayed);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(InOrder(run.log, kStartupAndShutdown));
  EXPECT_EQ(run.log.find("System message"), std::string::npos) << run.log;
  EXPECT_EQ(run.errors.find("ALSA"), std::string::npos) << run.errors;

  // At the count, only the console's six tables are still allocated: history,
  // scroll-back, aliases, variable names, function names and binds. They are
  // freed after it, when the console itself shuts down.
  EXPECT_NE(run.log.find("Currently allocated blocks= 6 \n"), std::string::npos) << run.log;

  // The three start-up videos were played, in order, each with its frames drawn.
  const std::string played = e2e::TracedLines(game.Read("media-trace.txt"), "video");
  std::smatch m;
  const std::regex videos(
      "video [^\n]*/video/Telmo\\.avi frames ([1-9][0-9]*)\n"
      "video [^\n]*/video/Hollowmere\\.avi frames ([1-9][0-9]*)\n"
      "video [^\n]*/video/Intro\\.avi frames ([1-9][0-9]*)\n");
  EXPECT_TRUE(std::regex_match(played, m, videos)) << played;
}

// SDL is made to use ALSA, and ALSA a card that is not there, which is what a
// machine without a sound card does. Run as a player runs it on a display,
// where the start-up log goes to its window, so the terminal stays empty.
TEST(Shell, WithoutASoundCardTheGameSaysSoOnceInItsLogAndNothingOnTheTerminal) {
  GameFolder game("nocard");
  e2e::Run run =
      RunGame(game, {}, {"OSTREL_UNATTENDED=0", "SDL_AUDIODRIVER=alsa", "ALSA_CARD=ostrel_missing_card"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors.find("ALSA"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors, "") << "nothing at all on the terminal";
  EXPECT_EQ(Count(run.log, "no sound device, sound plays on the null device"), 1u) << run.log;
  EXPECT_NE(run.log.find("Cycle End\n"), std::string::npos);
}

// The holding component keeps the core load in its connection until the test
// lets it go, so the window can be looked at; unattended runs have none.
TEST(Shell, TheStartupLogWindowShowsTheLoadingAndItsStopEndsTheGame) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "Stop" : "released");
    GameFolder game("logwindow");
    e2e::fs::copy_file(HOLD_CONNECT, game.path() / "holdconnect.so");
    SetSystem(game, "render.so;holdconnect.so");
    e2e::GameProcess process = e2e::StartGame(game, {}, {"OSTREL_UNATTENDED=0"});
    unsigned long window = 0;
    test_support::XPicture picture;
    const bool shown = WaitUntil([&] { return (window = FindXWindow("Loading...")) != 0; });
    const bool drawn = shown && WaitUntil([&] {
      picture = test_support::GrabXWindow(window);
      return std::any_of(picture.pixels.begin(), picture.pixels.end(), [](uint32_t p) { return p == 0x00FF00u; });
    });
    bool clicked = false;
    if (stop) {
      // Stop while the main thread is held inside the core load.
      WaitUntil([&] { return game.Read("console.log").find("connecting to holdconnect.so") != std::string::npos; });
      // The Stop button of dialog 103, 79, 127, 42 by 16 dialog units, in the
      // pixels of its font (as the dialog's own test measures them).
      const int x = (79 + 21) * picture.width / 203, y = (127 + 8) * picture.height / 147;
      clicked = shown && test_support::ClickXWindow(window, x, y);
    } else {
      game.Write("release", "");
    }
    const bool gone = stop || WaitUntil([] { return FindXWindow("Loading...") == 0; });
    // The main window stands beneath the log window from before the
    // components connect; uncovered, it shows black until its first frame
    // (the game waits half a second after the close), never the log's lines.
    size_t greenAfterClose = 0;
    if (!stop && gone) {
      const test_support::XPicture beneath = test_support::GrabXWindow(FindXWindow("Ostrel"));
      EXPECT_FALSE(beneath.pixels.empty());
      greenAfterClose = std::count(beneath.pixels.begin(), beneath.pixels.end(), 0x00FF00u);
    }
    e2e::Run run = e2e::FinishGame(game, process);
    EXPECT_TRUE(shown) << run.errors;
    EXPECT_TRUE(drawn) << "the first log lines in green";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "") << "the lines go to the window, not to the terminal";
    if (stop) {
      EXPECT_TRUE(clicked);
      EXPECT_TRUE(InOrder(run.log, {"connecting to holdconnect.so...\n"}));
      EXPECT_EQ(run.log.find(".Shell initialized"), std::string::npos) << run.log;
    } else {
      EXPECT_TRUE(gone) << "the window closes at the end of the core load";
      EXPECT_EQ(greenAfterClose, 0u) << "the closed log window's lines left in the main window";
      EXPECT_TRUE(InOrder(run.log, {"connecting to holdconnect.so...\n", ".Shell initialized\n", "Cycle End\n"}));
    }
  }
}

TEST(Shell, EscapeDuringTheFirstVideoSkipsTheOthers) {
  GameFolder game("skip");
  game.Write("input.txt", "2 key tap Escape\n");
  const std::string trace = (game.path() / "media-trace.txt").string();
  e2e::Run run = RunGame(game, {},
                         {"OSTREL_MEDIA_TRACE=" + trace, "OSTREL_INPUT_SCRIPT=" + (game.path() / "input.txt").string()},
                         e2e::Films::kPlayed);
  EXPECT_EQ(run.exitCode, 0);
  const std::string played = game.Read("media-trace.txt");
  EXPECT_NE(played.find("/video/Telmo.avi"), std::string::npos) << played;
  EXPECT_EQ(played.find("Hollowmere.avi"), std::string::npos) << played;
  EXPECT_EQ(played.find("Intro.avi"), std::string::npos) << played;
}

// The same from the keyboard, as every other test starts the game: Escape
// pressed in the window through the X server while the first film plays
// ends it early and skips the other two.
TEST(Shell, EscapeInTheWindowDuringTheFirstFilmSkipsTheOthers) {
  GameFolder game("keyskip");
  const std::string trace = (game.path() / "media-trace.txt").string();
  e2e::Run run = RunGame(game, {}, {"OSTREL_MEDIA_TRACE=" + trace});
  EXPECT_EQ(run.exitCode, 0);
  const std::string played = e2e::TracedLines(game.Read("media-trace.txt"), "video");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(played, m, std::regex("video [^\n]*/video/Telmo\\.avi frames ([0-9]+)\n"))) << played;
  EXPECT_LT(std::stoi(m[1]), 100) << "of the first film's 150 frames";
}

// A player's press of Escape is longer than a tap: held past the X server's
// repeat delay, it repeats until let go. The press skips the films; its
// repeats, which come once the main menu is open, are not a new press and
// must not leave the menu, which quits the game.
TEST(Shell, EscapeHeldDownThroughTheFilmsLeavesTheMainMenuOpen) {
  GameFolder game("held");
  e2e::UseOneToOneMouse(game);
  const std::string trace = (game.path() / "media-trace.txt").string();
  e2e::GameProcess process = e2e::StartGame(game, {}, {"OSTREL_MEDIA_TRACE=" + trace}, e2e::Films::kPlayed);
  const bool films = WaitUntil([&] {
    const std::string log = game.Read("console.log");
    const size_t first = log.find(e2e::kGraphicsLine);
    return first != std::string::npos && log.find(e2e::kGraphicsLine, first + 1) != std::string::npos;
  }, test_support::Every(std::chrono::milliseconds(20)), std::chrono::seconds(60));
  ASSERT_TRUE(films);
  const QuickXKeyRepeat repeats;
  ASSERT_TRUE(repeats.ok());
  ASSERT_EQ(std::system("xdotool keydown Escape"), 0);
  unsigned long window = 0;
  const bool opened = WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; });
  e2e::MenuDriver menus(window);
  // Held on until the menu is seen on two looks in a row: the repeats
  // come to it meanwhile.
  int looks = 0;
  const bool menu = opened && WaitUntil([&] {
    looks = menus.ShowsButton("Выход", e2e::ButtonAt(3)) ? looks + 1 : 0;
    return looks >= 2;
  }, test_support::Every(test_support::kScreenLook), std::chrono::seconds(60));
  ASSERT_EQ(std::system("xdotool keyup Escape"), 0);
  EXPECT_TRUE(menu) << "the main menu after the films";
  // The click comes after the repeats: the menu it finds took them.
  const bool stillOpen = menu && menus.Click("Настройки", e2e::ButtonAt(1)) &&
                         menus.WaitForButton("Изображение", e2e::ButtonAt(0));
  EXPECT_TRUE(stillOpen) << "the main menu took a click after the key was let go";
  e2e::Run run = e2e::FinishGame(game, process);
  EXPECT_EQ(run.exitCode, 0);
  const std::string played = e2e::TracedLines(game.Read("media-trace.txt"), "video");
  EXPECT_TRUE(std::regex_match(played, std::regex("video [^\n]*/video/Telmo\\.avi frames [0-9]+\n"))) << played;
}

// The interface archive cut short by 30 bytes, as a broken download leaves
// it: the game starts all the same (its menus without the archive's
// pictures), and its log names the archive once, with the reason, before the
// interface reads its tables.
TEST(Shell, ADamagedInterfaceArchiveIsNamedOnceInTheLog) {
  GameFolder game("damaged-pak");
  const std::string archive = game.Read("graphics/interface.pak");
  ASSERT_GT(archive.size(), 30u);
  game.Write("graphics/interface.pak", archive.substr(0, archive.size() - 30));
  e2e::Run run = RunGame(game);
  EXPECT_EQ(run.exitCode, 0) << run.log;
  const std::string named = "interface.pak]: Not a zip archive; nothing in it is found\n";
  EXPECT_EQ(Count(run.log, "interface.pak"), 1u) << run.log;
  EXPECT_TRUE(InOrder(run.log, {"InitResourcePaks(): cannot open [", named, "Cursors.txt", ".Shell initialized\n"}))
      << run.log;
}

struct Failure {
  const char* name;
  void (*prepare)(const GameFolder&);
  int exitCode;
  std::vector<std::string> lines;
  bool initialized;  // start-up reached its end
};

const Failure kFailures[] = {
    {"registry key missing", [](const GameFolder& g) { g.Remove("machine.reg"); }, 1,
     {"sysinit: checking memory map...\n",
      "message box [Ошибка]: Ошибка запуска игры. Попробуйте переустановить игру заново.\n"},
     false},
    {"system.cfg missing", [](const GameFolder& g) { g.Remove("system.cfg"); }, 2,
     {"coreload: loading core components...\n", "System message: [File \"System.cfg\" missing or corrupted.",
      ".Shell shutdown\n", "Maximum memory used:"},
     false},
    {"load_dll names a missing library", [](const GameFolder& g) { SetSystem(g, "missing.so;render.so"); }, 0,
     {"System message: [Failed loading \"missing.so\"", "Loadin' [render.so]\n", "Loaded 1 of 2 libraries. linking...\n",
      ".Shell initialized\n", "Cycle End\n"},
     true},
    {"gfxInit fails",
     [](const GameFolder& g) {
       e2e::fs::copy_file(FAILING_INIT, g.path() / "failinit.so");
       SetSystem(g, "render.so;failinit.so");
     },
     0,
     {"Redefinition of \"gfxInit\" found in [failinit.so]\n", "Error: Unable to Initialize graphics\n",
      ".Shell initialized\n", "Cycle End\n"},
     true},
};

TEST(Shell, FailuresOfStartUp) {
  for (const Failure& f : kFailures) {
    SCOPED_TRACE(f.name);
    GameFolder game("failure");
    f.prepare(game);
    e2e::Run run = RunGame(game);
    EXPECT_EQ(run.exitCode, f.exitCode);
    EXPECT_TRUE(InOrder(run.log, f.lines));
    EXPECT_EQ(run.log.find(".Shell initialized") != std::string::npos, f.initialized);
  }
}

}  // namespace
