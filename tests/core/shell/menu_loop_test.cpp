// The shell's menus before a mission over a stand-in of the interface's
// dispatcher: each screen run answers the next id of a script, every command
// is recorded. The paths through the menus are a table: the ids chosen, the
// screens (and backgrounds) they lead to, and how the loop ends.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "VyxCode/PlayerProfile.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "core/shell/MenuLoop.h"
#include "core/shell/Settings.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "tests/support/GameFolder.h"

namespace {

// Runs the menu loop and the settings code against functions put into
// TheMainWindowHooks.interfaceCommand in place of the real interface. StandIn records each command
// in gSent and answers a screen run with the front id of gIds, so a test first scripts the
// player's choices, then runs the loop, then reads the log through Shown and WasSent. The script
// and the log are globals and must be refilled or cleared before each run. The settings test that
// needs a hook installs and removes its own, OptionMenus, which stores values instead of following
// a script.
struct Sent {
  int32_t target;
  int32_t code;
  intptr_t a, b;
};

std::vector<int32_t> gIds;       // what the screens answer, in order
std::vector<Sent> gSent;         // every command
std::string gTypedName = "Anna";

// Takes one id off the script per screen run: with {0, 1, -1} the first kShowScreen returns 0, the
// second 1 and the third -1. Codes not listed here are recorded and answered with 0.
int32_t StandIn(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  gSent.push_back({target, code, a, b});
  switch (code) {
    case kShowScreen: {
      if (gIds.empty()) return -1;  // a script that runs out leaves every screen
      const int32_t id = gIds.front();
      gIds.erase(gIds.begin());
      return id;
    }
    case kGetPlayerName:
      std::strncpy(reinterpret_cast<char*>(a), gTypedName.c_str(), static_cast<size_t>(b));
      return static_cast<int32_t>(a);
    case kChosenYear: return 1812;
    case kChosenMission: return 1;
    default: return 0;
  }
}

using Screens = std::vector<std::pair<int32_t, int32_t>>;

Screens Shown() {
  Screens s;
  for (const Sent& c : gSent)
    if (c.code == kShowScreen) s.push_back({c.target, static_cast<int32_t>(c.a)});
  return s;
}

// Compares all four fields, so a pointer argument matches by its address, not by the text behind
// it.
bool WasSent(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  for (const Sent& c : gSent)
    if (c.target == target && c.code == code && c.a == a && c.b == b) return true;
  return false;
}

class MenuLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the PlayerProfile is made, so that code looking up this variable from here on
    // finds the test's own folder and not the user's.
    setenv("XDG_CONFIG_HOME", (game_ / "config").c_str(), 1);
    TheMainWindowHooks.interfaceCommand = StandIn;
    profile_ = std::make_unique<PlayerProfile>();
    TheProfile = profile_.get();
    gSent.clear();
  }
  void TearDown() override {
    // profile_ is destroyed only after TearDown, so TheProfile would be left pointing at freed
    // memory without this.
    TheProfile = nullptr;
    TheMainWindowHooks.interfaceCommand = nullptr;
    unsetenv("XDG_CONFIG_HOME");
  }
  test_support::GameFolder game_{"menus"};
  std::unique_ptr<PlayerProfile> profile_;
};

// Each id answers the screen at the same position. In the career case 0 on {0, 0} leads to {14,
// 0}, 0 there to {1, 0}, 2 to {19, 7}, 5 back to {1, 0}, 1 to {20, 2}, 0 to {10, 4}, 1 back to
// {20, 2}, and two more zeros start the mission. The year passed in picks the first screen: -1
// opens {0, 0}, 1805 opens {20, 2}.
TEST_F(MenuLoopTest, TheChosenIdsLeadThroughTheScreens) {
  struct Case {
    const char* what;
    int32_t campaignYear;
    std::vector<int32_t> ids;
    Screens screens;
    bool started;
  } cases[] = {
      {"leave from the main menu", -1, {3}, {{0, 0}}, false},
      {"Escape on the main menu", -1, {-1}, {{0, 0}}, false},
      {"options and back", -1, {1, 0, 0, 1, 5, 2, 9, 7, 3}, {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {4, 0}, {2, 0}, {5, 0}, {2, 0}, {0, 0}},
       false},
      {"credits", -1, {2, 0, 3}, {{0, 0}, {18, 3}, {0, 0}}, false},
      {"name, career, selection, briefing back, then the mission",
       -1,
       {0, 0, 2, 5, 1, 0, 1, 0, 0},
       {{0, 0}, {14, 0}, {1, 0}, {19, 7}, {1, 0}, {20, 2}, {10, 4}, {20, 2}, {10, 4}},
       true},
      {"the name screen left", -1, {0, 1, -1}, {{0, 0}, {14, 0}, {0, 0}}, false},
      {"the game menu left", -1, {0, 0, 3, -1}, {{0, 0}, {14, 0}, {1, 0}, {0, 0}}, false},
      {"a campaign played before opens the selection", 1805, {-1, -1}, {{20, 2}, {0, 0}}, false},
  };
  for (const Case& c : cases) {
    gSent.clear();
    gIds = c.ids;
    int32_t year = c.campaignYear, mission = -1;
    EXPECT_EQ(RunMainMenu(year, mission), c.started) << c.what;
    EXPECT_EQ(Shown(), c.screens) << c.what;
    // Ids left over mean the loop ended too early. A loop that runs on too long shows up as extra
    // screens instead, because an empty script still answers -1.
    EXPECT_TRUE(gIds.empty()) << c.what;
    if (c.started) {
      // Both reference arguments are filled from StandIn's answers to kChosenYear and
      // kChosenMission, and the two numbers joined make MissionName.
      EXPECT_EQ(year, 1812);
      EXPECT_EQ(mission, 1);
      EXPECT_STREQ(MissionName, "1812_1");
      EXPECT_TRUE(WasSent(kTargetBriefing, kLoadBriefing, 1812, 1));
      EXPECT_TRUE(WasSent(kTargetLayoutName, kLoadFlagFace, reinterpret_cast<intptr_t>(MissionName), 0));
    }
  }
}

TEST_F(MenuLoopTest, TheTypedNameBecomesThePlayerAndSetsTheGameMenu) {
  for (const bool firstWon : {false, true}) {
    gSent.clear();
    gTypedName = firstWon ? "Boris" : "Anna";
    if (firstWon) {
      // Goes out of scope before the menus run, so what the loop knows about Boris has to come
      // from what was stored, not from this object.
      PlayerProfile veteran;
      veteran.SetName("Boris");
      const int32_t stats[kRecordStats] = {};
      veteran.RecordMission(stats, 1805, 2, 1);
    }
    gIds = {0, 0, -1, -1};
    int32_t year = -1, mission = -1;
    EXPECT_FALSE(RunMainMenu(year, mission));
    EXPECT_STREQ(TheProfile->name, gTypedName.c_str());
    // The two buttons are opposites: Anna, with nothing recorded, gets button 0 on and button 1
    // off, and Boris gets the reverse.
    EXPECT_TRUE(WasSent(kTargetGameMenu, kEnableGameMenuButton, 0, firstWon ? 0 : 1)) << firstWon;
    EXPECT_TRUE(WasSent(kTargetGameMenu, kEnableGameMenuButton, 1, firstWon ? 1 : 0)) << firstWon;
  }
}

TEST_F(MenuLoopTest, TheMenusStartWithTheProfilesAreaAndName) {
  TheProfile->nextArea = 2;
  TheProfile->campaignFinished = 1;
  gIds = {-1};
  // A year other than -1 can open the selection, as the 1805 case above does. The single {0, 0}
  // screen below shows that the finished flag resets the year before the first screen is chosen.
  int32_t year = 1813, mission = 7;
  RunMainMenu(year, mission);
  EXPECT_EQ(year, -1) << "a finished campaign forgets the last mission";
  EXPECT_EQ(TheProfile->campaignFinished, 0);
  EXPECT_EQ(Shown(), (Screens{{0, 0}}));
  EXPECT_TRUE(WasSent(kTargetSelectionMenu, kSetSelectionArea, 2, 0));
  EXPECT_TRUE(WasSent(kTargetMainMenu, kSetPlayerName, reinterpret_cast<intptr_t>(TheProfile->name), 0));
}

// The volumes fit 2000 * ln(volume / 100), cut toward zero: 50 gives -1386.29 and so -1386, 1
// gives -9210.34 and so -9210. Zero and negative volumes, which have no logarithm, count as 1.
TEST(Settings, DerivedValuesOfTheGameSettings) {
  struct Case {
    int32_t volume, pool;
  } volumes[] = {{100, 0}, {1, -9210}, {0, -9210}, {-5, -9210}, {50, -1386}};
  for (const Case& c : volumes) EXPECT_EQ(PoolVolumeOf(c.volume), c.pool) << c.volume;
  // Both sides of each threshold: level 2 begins at 67 and level 1 at 33.
  struct Detail {
    int32_t detail, level;
  } details[] = {{100, 2}, {67, 2}, {66, 1}, {33, 1}, {32, 0}, {0, 0}};
  for (const Detail& d : details) EXPECT_EQ(DetailLevelOf(d.detail), d.level) << d.detail;
}

// The option menus as scroll bars and toggles of a stand-in: what the
// settings put in, they read back; -1 for the audio menu, which is missing.
int32_t gPositions[6][3];
int32_t gToggles[2];
int32_t OptionMenus(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  if (target == kTargetAudioMenu) return -1;
  // Keeps target and a inside gPositions, which is indexed by the target number itself, so rows 0
  // to 2 stay unused.
  if (target < 3 || target > 5 || a < 0 || a > 2) return code == kHideGameViewChildren ? -1 : 0;
  switch (code) {
    case kSetVideoToggle: gToggles[a & 1] = static_cast<int32_t>(b); return 1;
    case kGetVideoToggle: return gToggles[a & 1];
    case kSetScrollPosition: gPositions[target][a] = static_cast<int32_t>(b); return 1;
    case kGetScrollPosition: return gPositions[target][a];
    default: return 0;
  }
}

TEST(Settings, TheMenusCarryTheSectionAndAMissingMenuKeepsItsKeys) {
  test_support::GameFolder game("settings");
  game.Write("system.cfg", "[GAME]\r\nshadows=0\r\nparticles=1\r\ngamespeed=100\r\neffectsvolume=1\r\nnoisevolume=0\r\n");
  TheMainWindowHooks.interfaceCommand = OptionMenus;
  ReadGameSettings();
  EXPECT_EQ(gToggles[1], 0) << "the particles button carries the shadows key";
  EXPECT_EQ(gToggles[0], 1);
  EXPECT_EQ(gPositions[kTargetGameplayMenu][0], 100);
  gToggles[0] = 0;  // the player switches the effects off
  const GameSettings s = WriteGameSettings();
  TheMainWindowHooks.interfaceCommand = nullptr;
  EXPECT_EQ(s.particles, 0);
  EXPECT_EQ(ParticlesOn, 0);
  EXPECT_EQ(ShadowsOn, 0);
  EXPECT_EQ(GameSpeedDivisor, 10.0f);
  EXPECT_EQ(s.effectsvolume, 1) << "no audio menu: the stored value stays";
  const std::string cfg = game.Read("system.cfg");
  // The last three keys were not in the file written above, so the write has to add them with
  // their values.
  for (const char* line : {"particles=0", "gamespeed=100", "effectsvolume=1", "noisevolume=0", "cdvolume=8744",
                           "detail=100", "kbdspeed=50"})
    EXPECT_NE(cfg.find(line), std::string::npos) << line << "\n" << cfg;
  // WriteGameSettings changed these globals, and they outlive the test, so they are put back for
  // whatever runs next in the process.
  ParticlesOn = ShadowsOn = 1;
  GameSpeedDivisor = kDefaultGameSpeedDivisor;
}

}  // namespace
