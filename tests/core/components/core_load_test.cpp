/*
 * Runs CoreLoad from end to end in a game folder of its own: a test writes system.cfg, calls
 * CoreLoad, then reads the captured log, the loaded handles and the bound entry points. Mounting
 * is replaced by a hook that records archive names, while the libraries, the linking and the main
 * window are real. CoreLoad works on program-wide state, so handles, window, log lines and
 * configuration are cleared between cases, and components are disconnected before the window goes.
 */
#include <SDL.h>

#include "core/components/EntryPoints.h"
#include "core/window/MainWindow.h"
#include "tests/core/components/component_fixture.h"

namespace components_test {
namespace {

std::vector<std::string> gMounted;
// Takes the place of real mounting, so the archives named in system.cfg need not exist.
void RecordMount(const char* archive) { gMounted.push_back(archive); }

// One system.cfg and what CoreLoad must make of it. A false result means it stopped before
// linking; libraries that fail to load still give true.
struct LoadCase {
  const char* title;
  const char* systemCfg;  // null: no system.cfg at all
  bool result;
  std::vector<std::string> lines;  // each appears, in this order
  std::vector<std::string> absent;
  int loaded;
  const char* gfxInitFrom;  // the component bound to gfxInit, null: unresolved
};

const std::string kMissingConfig =
    "System message: [File \"System.cfg\" missing or corrupted.This file MUST be in game directory for run game.You "
    "must rerun setup , or run game with -defcfg parameter]\n";
const std::string kNoLoadDll =
    "System message: [Load_DLL statement , that declared in SYSTEM32 section of SYSTEM.CFG contain incorrect "
    "information about game core.]\n";

std::string FailedLoading(const char* name) {
  return std::string("System message: [Failed loading \"") + name +
         "\", that listed in SYSTEM32 section of SYSTEM.CFG in LOAD_DLL statement. Please, be sure this component is "
         "properly installed, or remove this manually, or remove this by running setup]\n";
}

std::string NotAComponent(const char* name) {
  return std::string("System message: [File \"") + name +
         "\" referenced in SYSTEM32 section of SYSTEM.CFG is NOT valid Ostrel component.\n\rPlease, remove one from "
         "LOAD_DLL statement manually, or rerun setup.\n\rPress OK to continue loading]\n";
}

class CoreLoadTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    folder_.Install("glview.so");
    // A loadable copy in the sub-folder: sub/alpha.dll must be refused for its path, not because
    // the file is absent.
    folder_.Install("alpha.so", "sub");
    folder_.Write("broken.so", "this is a text file, not a library\n");
    TheDriveSpaceHooks.mount = RecordMount;
  }
  void TearDown() override {
    // Components go first: glview's dll_disconnect deletes an OpenGL context that was made on the
    // main window.
    ComponentsTest::TearDown();
    DestroyMainWindow();
  }
  // The cases share one SetUp, so each has to clear what the one before it left. A case with a
  // null systemCfg would otherwise read an older file.
  void Reset() {
    DisconnectComponents();
    DestroyMainWindow();
    ComponentNames.clear();
    CoreLinked = 0;
    gLines.clear();
    gMounted.clear();
    std::filesystem::remove(folder_.root() / "system.cfg");
  }
};

TEST_F(CoreLoadTest, FailuresAreWarnedAndLoadingGoesOn) {
  // Empty items in load_dll are not counted, so noconnect.dll;;beta.dll gives 1 of 2. Refused
  // names are counted, so the six items of the fifth case give 1 of 6.
  const LoadCase cases[] = {
      {"system.cfg missing", nullptr, false,
       {"coreload: mapping virtual drives..\n", "coreload: loading core components...\n", kMissingConfig},
       {"sysinit:Making window\n"}, 0, nullptr},
      {"setup flag missing", "[System32]\r\nload_dll=alpha.dll\r\n", false,
       {kMissingConfig}, {"Loadin' [alpha.dll]\n"}, 0, nullptr},
      {"load_dll missing", "[System32]\r\nsetup flag=1\r\n", true,
       {kNoLoadDll, "Loaded 0 of 0 libraries. linking...\n", "WARNING: \"gfxInit\" is unresolved external\n",
        "sysinit:Making window\n"},
       {}, 0, nullptr},
      {"load_dll of exactly <not specified>", "[System32]\nsetup flag=0\nload_dll=<not specified>\n", true,
       {kNoLoadDll, "Loaded 0 of 0 libraries. linking...\n"}, {}, 0, nullptr},
      {"libraries that do not load",
       "[System32]\nsetup flag=1\nload_dll=missing.dll;broken.so;sub/alpha.dll;sub\\alpha.dll;..\\alpha.dll;alpha.dll\n",
       true,
       {FailedLoading("missing.dll"), FailedLoading("broken.so"), FailedLoading("sub/alpha.dll"),
        FailedLoading("sub\\alpha.dll"), FailedLoading("..\\alpha.dll"), "Loadin' [alpha.dll]\n",
        "Loaded 1 of 6 libraries. linking...\n"},
       {"Loadin' [sub/alpha.dll]\n"}, 1, "alpha.dll"},
      {"a library that is not a component", "[System32]\nsetup flag=1\nload_dll=noconnect.dll;;beta.dll\n", true,
       {NotAComponent("noconnect.dll"), "Loadin' [beta.dll]\n", "Loaded 1 of 2 libraries. linking...\n",
        "connecting to beta.dll...\n"},
       {"Loadin' [noconnect.dll]\n", "connecting to noconnect.dll...\n"}, 1, "beta.dll"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.title);
    Reset();
    if (c.systemCfg) folder_.Write("system.cfg", c.systemCfg);
    EXPECT_EQ(CoreLoad(), c.result);

    int at = 0;
    for (const std::string& line : c.lines) {
      int found = FindLine(line, at);
      EXPECT_GE(found, 0) << "missing or out of order: " << line;
      // The next search starts after the match, so a line found at 4 is followed by a search from
      // 5. On a miss the position stays, and the remaining lines are still checked.
      if (found >= 0) at = found + 1;
    }
    for (const std::string& line : c.absent) EXPECT_EQ(FindLine(line), -1) << line;
    EXPECT_EQ(static_cast<int>(ComponentHandles.size()), c.loaded);
    EXPECT_FALSE(StartupLogWindowOpen());
    if (!c.result) {
      EXPECT_EQ(MainWindow, nullptr);
      EXPECT_EQ(gfxInit, nullptr);  // nothing bound
      EXPECT_EQ(CoreLinked, 0);
      continue;
    }
    EXPECT_NE(MainWindow, nullptr);
    EXPECT_EQ(CoreLinked, 1);
    EXPECT_EQ(reinterpret_cast<void*>(gfxInit), c.gfxInitFrom ? SymbolOf(c.gfxInitFrom, "gfxInit") : Unresolved());
  }
}

TEST_F(CoreLoadTest, MountsTheArchivesLoadsConnectsAndHandsOverTheWindow) {
  // The doubled and the trailing semicolon leave empty items, which must not reach the mount hook.
  folder_.Write("system.cfg",
                "[System32]\r\ndefpak=first.pak;;second.pak;\r\nsetup flag=1\r\nload_dll=alpha.dll;glview.so\r\n");
  ASSERT_TRUE(CoreLoad());

  EXPECT_EQ(gMounted, (std::vector<std::string>{"first.pak", "second.pak"}));
  // The window has to exist before glview's dll_connect, which makes its context on it. Lines not
  // listed here may come in between.
  const std::vector<std::string> sequence = {
      "coreload: mapping virtual drives..\n", "coreload: loading core components...\n",
      "Loadin' [alpha.dll]\n",                "Loadin' [glview.so]\n",
      "Loaded 2 of 2 libraries. linking...\n", "sysinit:Making window\n",
      "connecting to alpha.dll...\n",          "alpha: connected\n",
      "connecting to glview.so...\n",          "glview: context made\n",
  };
  int at = 0;
  for (const std::string& line : sequence) {
    int found = FindLine(line, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << line;
    at = found + 1;
  }
  EXPECT_EQ(CoreLinked, 1);
  EXPECT_FALSE(StartupLogWindowOpen());
  ASSERT_NE(MainWindow, nullptr);
  // alpha overwrites this word in its dll_connect, so it matches only because it is set again
  // afterwards.
  EXPECT_EQ(TheCoreLinkTable.mainWindow, static_cast<void*>(MainWindow));
  EXPECT_EQ(StateOf("alpha.dll")->mainWindow, static_cast<void*>(MainWindow));
  auto* sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(MainWindow));
  ASSERT_NE(sdl, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  EXPECT_EQ(gfxFlip(), 11);

  // Called here and not left to TearDown, so that glview's line can still be checked.
  DisconnectComponents();
  EXPECT_GE(FindLine("glview: disconnected\n"), 0);
}

}  // namespace
}  // namespace components_test
