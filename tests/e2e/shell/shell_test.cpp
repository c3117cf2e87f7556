#include <gtest/gtest.h>

#include <regex>

#include "game_run.h"

namespace {

using e2e::GameFolder;
using e2e::InOrder;
using e2e::RunGame;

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
  e2e::Run run = RunGame(game, {}, {"OSTREL_MEDIA_TRACE=" + trace});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(InOrder(run.log, kStartupAndShutdown));
  EXPECT_EQ(run.log.find("System message"), std::string::npos) << run.log;

  // At the count, only the console's six tables are still allocated: history,
  // scroll-back, aliases, variable names, function names and binds. They are
  // freed after it, when the console itself shuts down.
  EXPECT_NE(run.log.find("Currently allocated blocks= 6 \n"), std::string::npos) << run.log;

  // The three start-up videos were played, in order, each with its frames drawn.
  const std::string played = game.Read("media-trace.txt");
  std::smatch m;
  const std::regex videos(
      "video [^\n]*/video/Telmo\\.avi frames ([1-9][0-9]*)\n"
      "video [^\n]*/video/Hollowmere\\.avi frames ([1-9][0-9]*)\n"
      "video [^\n]*/video/Intro\\.avi frames ([1-9][0-9]*)\n");
  EXPECT_TRUE(std::regex_match(played, m, videos)) << played;
}

TEST(Shell, EscapeDuringTheFirstVideoSkipsTheOthers) {
  GameFolder game("skip");
  game.Write("input.txt", "2 key tap Escape\n");
  const std::string trace = (game.path() / "media-trace.txt").string();
  e2e::Run run = RunGame(game, {},
                         {"OSTREL_MEDIA_TRACE=" + trace, "OSTREL_INPUT_SCRIPT=" + (game.path() / "input.txt").string()});
  EXPECT_EQ(run.exitCode, 0);
  const std::string played = game.Read("media-trace.txt");
  EXPECT_NE(played.find("/video/Telmo.avi"), std::string::npos) << played;
  EXPECT_EQ(played.find("Hollowmere.avi"), std::string::npos) << played;
  EXPECT_EQ(played.find("Intro.avi"), std::string::npos) << played;
}

struct Failure {
  const char* name;
  void (*prepare)(const GameFolder&);
  int exitCode;
  std::vector<std::string> lines;
  bool initialized;  // start-up reached its end
};

void SetSystem(const GameFolder& game, const std::string& loadDll) {
  std::string cfg = game.Read("system.cfg");
  cfg.replace(cfg.find("load_dll=render.so"), std::string("load_dll=render.so").size(), "load_dll=" + loadDll);
  game.Write("system.cfg", cfg);
}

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
