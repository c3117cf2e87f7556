// The mission loop on a generated mission of the test library, whose
// triggers write Exit at given game times: how each value ends or resumes
// the loop without an interface, the in-game menu's machine over a scripted
// interface, and a restart from the menu.
#include <cstring>
#include <deque>

#include "SimulationFixture.h"
#include "core/shell/MissionLoop.h"
#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/messages.h"
#include "world/Particles.h"

namespace mission_test {
namespace {

// Every read of the clock is 25 ms later than the one before it, so the
// loop's frames and ticks take real time without waiting for it.
std::atomic<uint64_t> gNanos{0};
uint64_t SteppingClock() { return gNanos += 25'000'000ull; }

// The scripted interface: the in-game menu's screens (run over background 1)
// answer the ids of the queue in turn, -1 when it is empty; the briefing
// (target 10) answers from a queue of its own, its start button (0) when
// that is empty; every other screen answers 0. Every screen run is noted.
std::deque<int32_t> gAnswers, gBriefingAnswers;
std::vector<std::array<int64_t, 3>> gScreens;  // target, background, answer
int32_t Next(std::deque<int32_t>& answers, int32_t none) {
  if (answers.empty()) return none;
  const int32_t answer = answers.front();
  answers.pop_front();
  return answer;
}
int32_t ScriptedInterface(int32_t target, int32_t code, intptr_t a, intptr_t) {
  constexpr int32_t kBriefing = 10;
  if (code != 0) return 0;
  int32_t answer = 0;
  if (a == 1) answer = Next(gAnswers, -1);
  else if (target == kBriefing) answer = Next(gBriefingAnswers, 0);
  gScreens.push_back({target, a, answer});
  return answer;
}

struct ExitAt {
  float seconds;  // of game time
  int32_t exit;
};

class MissionLoopTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    gNanos = 1'000'000'000ull;
    platform::SetClockSource(&SteppingClock);
    gAnswers.clear();
    gBriefingAnswers.clear();
    gScreens.clear();
  }
  void TearDown() override {
    TheMainWindowHooks.interfaceCommand = nullptr;
    EndGame();
    platform::SetClockSource(nullptr);
    Exit = 0;
    SimulationTest::TearDown();
  }
  // One squad of the player, and a trigger for each exit.
  void Start(const std::vector<ExitAt>& exits) {
    extraObjects_ = [exits](tools::ObjectsWriter& objects) {
      uint32_t id = 100;
      for (const ExitAt& e : exits) {
        objects.Entity(tm::kTrigger, TriggerState(id++, e.exit, e.seconds), TriggerHandlers());
      }
    };
    WriteArmies({{1, 2, 300.0f, 1000.0f}}, {});
    LoadModels();
    ASSERT_TRUE(StartGame()) << log_.All();
  }
  MissionChoice Choice() const { return {1900, 1, "video"}; }
};

struct LoopCase {
  const char* name;
  std::vector<ExitAt> exits;
  int32_t exitAfter;   // Exit when the loop has ended
  const char* record;  // the record's first line; null when none
  float atLeast;       // the game time the mission lasted at least
};

const LoopCase kLoopCases[] = {
    {"won", {{1.0f, 6}}, 6, "Mission 1900_1 won\n", 1.0f},
    {"lost", {{1.0f, 5}}, 5, "Mission 1900_1 lost\n", 1.0f},
    {"resumed, then won", {{0.5f, 10}, {1.0f, 6}}, 6, "Mission 1900_1 won\n", 1.0f},
    {"window closed: the menu stand-in leaves", {{0.5f, 1}}, 1, nullptr, 0.5f},
    {"restart without a menu: left", {{0.5f, 7}}, 1, nullptr, 0.5f},
    {"any other value: left", {{0.5f, 3}}, 1, nullptr, 0.5f},
};

TEST_F(MissionLoopTest, ExitEndsOrResumesTheLoopWithoutAnInterface) {
  for (const LoopCase& c : kLoopCases) {
    SCOPED_TRACE(c.name);
    Start(c.exits);
    log_.Clear();
    EXPECT_EQ(RunMissionLoop(Choice()), 1);
    EXPECT_EQ(Exit, c.exitAfter);
    EXPECT_GE(GameTime, c.atLeast);
    EXPECT_LT(GameTime, c.atLeast + 0.1f);
    EXPECT_EQ(MissionStats[kMissionTimeStat], static_cast<int32_t>(GameTime));
    EXPECT_EQ(game().paused, 1) << "the loop leaves the game paused";
    if (c.record == nullptr) {
      EXPECT_FALSE(log_.Has("Mission 1900_1 ")) << log_.All();
    } else {
      EXPECT_TRUE(log_.Has(c.record)) << log_.All();
      EXPECT_TRUE(log_.Has("Opponent losses (count/points): 0/0 0/0 0/0 0/0 0/0 0/0\n")) << log_.All();
      EXPECT_TRUE(log_.Has("Mission time: " + std::to_string(static_cast<int32_t>(GameTime)) + " s\n"));
    }
    EndGame();
  }
}

// The player's Escape in the frame in which a trigger decides the mission:
// its bind writes Exit (1, the in-game menu) among the frame's messages,
// which come after the tick. A window stands in for the key's bind; the
// message is posted when the trigger logs where the squads stand, just
// before it writes Exit.
constexpr uint32_t kEscapeBindMessage = platform::kMsgUser + 1;
platform::WindowHandle gKeys = nullptr;
void (*gLogged)(const char*) = nullptr;
intptr_t KeysProcedure(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message != kEscapeBindMessage) return platform::DefaultWindowProcedure(window, message, first, second);
  Exit = kExitLeave;
  return 0;
}
void EscapeWhenTheTriggerFires(const char* line) {
  gLogged(line);
  if (std::strstr(line, " stands at ") != nullptr) platform::PostMessage(gKeys, kEscapeBindMessage, 0, 0);
}

TEST_F(MissionLoopTest, AnEscapeInTheFrameOfTheTriggersDecisionLeavesTheMissionDecided) {
  if (!platform::IsWindowClassRegistered("MissionLoopKeys"))
    platform::RegisterWindowClass({"MissionLoopKeys", 0, &KeysProcedure});
  gKeys = platform::CreateWindow("MissionLoopKeys", "", platform::kWindowVisible, 0, 0, 10, 10, nullptr);
  ASSERT_NE(gKeys, nullptr);
  for (const int32_t decided : {kExitWon, kExitLost}) {
    SCOPED_TRACE(decided);
    Start({{1.0f, decided}});
    log_.Clear();
    gLogged = LogConsoleHook;
    LogConsoleHook = &EscapeWhenTheTriggerFires;
    RunMissionLoop(Choice());
    LogConsoleHook = gLogged;
    EXPECT_EQ(Exit, decided);
    EXPECT_TRUE(log_.Has(decided == kExitWon ? "Mission 1900_1 won\n" : "Mission 1900_1 lost\n")) << log_.All();
    PumpMessages();  // the Escape that the decided mission left unread
    EndGame();
  }
  platform::DestroyWindow(gKeys);
}

// A key typed while the mission loads was typed on the loading screen: the
// battle does not get it (an Escape would open the in-game menu at once).
TEST_F(MissionLoopTest, AKeyTypedWhileTheMissionLoadsDoesNotReachIt) {
  constexpr int kEscapeScancode = 41;  // the window system's (SDL2's) scancode of Escape
  if (!platform::IsWindowClassRegistered("MissionLoopKeys"))
    platform::RegisterWindowClass({"MissionLoopKeys", 0, &KeysProcedure});
  gKeys = platform::CreateWindow("MissionLoopKeys", "", platform::kWindowVisible, 0, 0, 10, 10, nullptr);
  ASSERT_NE(gKeys, nullptr);
  platform::SetFocus(gKeys);
  platform::InputEvent escape;
  escape.scancode = kEscapeScancode;
  platform::DeliverInput(gKeys, escape);
  Start({{1.0f, kExitWon}});
  int keys = 0;
  platform::Message m;
  while (platform::PeekMessage(&m, true))
    if (m.message == platform::kMsgKeyDown || m.message == platform::kMsgSysKeyDown) ++keys;
  EXPECT_EQ(keys, 0);
  escape.kind = platform::InputKind::kKeyUp;
  platform::DeliverInput(gKeys, escape);
  EndGame();
  platform::DestroyWindow(gKeys);
}

// A mission's first frame comes before its first tick, so its chimneys start
// to smoke as in the first mission of the process, however long the last tick
// of the mission before it was.
TEST_F(MissionLoopTest, AMissionsFirstFrameDrawsNoStepOfTheMissionBefore) {
  recording_render::SetResult("gfxSeenByCamera", 1);
  extraObjects_ = [](tools::ObjectsWriter& objects) {
    EntityState house = SavedState(tm::kHouse, 100, EntityKind::Building, EntityCategory::UnitOrBuilding, 20,
                                   tm::kHouseModel, 1000.0f, 1000.0f);
    objects.Entity(tm::kHouse, house,
                   Indices({{HandlerSlot::Born, tm::SceneryHandler::Born}, {HandlerSlot::Load, tm::SceneryHandler::Load},
                            {HandlerSlot::Save, tm::SceneryHandler::Save}},
                           tm::SceneryHandler::End));
  };
  WriteArmies({{1, 2, 300.0f, 1000.0f}}, {});
  LoadModels();
  const auto smokeOfFirstFrame = [this] {
    EXPECT_TRUE(StartGame()) << log_.All();
    game().RenderFrame(1);
    int32_t live = 0;
    for (int32_t emitter = 0; emitter < kParticleEmitterCount; ++emitter) live += TheParticles->LiveCount(emitter);
    return live;
  };
  const int32_t first = smokeOfFirstFrame();
  for (int32_t pass = 0; pass < 5; ++pass) {
    game().RenderFrame(1);
    game().Tick();
  }
  TickStep = 0.5f;  // a long last tick: the chimney's rate would give it a burst
  EndGame();
  EXPECT_EQ(smokeOfFirstFrame(), first);
}

TEST_F(MissionLoopTest, TheMenuRestartsTheMissionAndGivingUpIsALoss) {
  TheMainWindowHooks.interfaceCommand = ScriptedInterface;
  Start({{0.5f, 1}});
  gAnswers = {2, 1,   // mission screen, restart
              2, 2};  // in the restarted mission: mission screen, give up
  log_.Clear();
  EXPECT_EQ(RunMissionLoop(Choice()), 1);
  EXPECT_EQ(Exit, 5);
  ASSERT_NE(CurrentGame, nullptr);
  const std::string log = log_.All();
  const size_t closed = log.find("Closing Game\n"), started = log.find("-=-=-=-=-= Game Init Complete");
  EXPECT_LT(closed, started) << log;
  EXPECT_LT(started, log.find("Mission 1900_1 lost\n")) << log;
  EXPECT_NE(log.find("Mission 1900_1 lost\n"), std::string::npos) << log;
  // The briefing before the restart, the defeat screen at the end.
  std::vector<std::array<int64_t, 3>> screens;
  for (const auto& s : gScreens)
    if (s[1] != 1) screens.push_back(s);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0], (std::array<int64_t, 3>{10, 4, 0}));
  EXPECT_EQ(screens[1], (std::array<int64_t, 3>{12, 9, 0}));
}

struct MenuCase {
  const char* name;
  std::deque<int32_t> answers;
  std::deque<int32_t> briefing;  // the briefing's answers; its start button when none
  int32_t result;
  std::vector<int32_t> screens;  // the screens run, in order
};

const MenuCase kMenuCases[] = {
    {"Escape resumes", {-1}, {}, 0, {7}},
    {"leave: the game screen keeps its choice until the menu is left", {0, 1, 5, -1}, {}, 1, {7, 1, 1, 7}},
    {"the options' screens lead back", {1, 0, 9, 3, -1}, {}, 0, {7, 2, 3, 2, 7}},
    {"the briefing's start button returns to the mission screen", {2, 0, 9, -1}, {0}, 0, {7, 8, 10, 8, 7}},
    {"the briefing's back button returns to the mission screen, then give up", {2, 0, 2}, {1}, 5, {7, 8, 10, 8}},
    {"the briefing left by Escape, then the mission screen backs out", {2, 0, 9, -1}, {-1}, 0, {7, 8, 10, 8, 7}},
    {"restart", {2, 1}, {}, 7, {7, 8}},
    {"the mission screen backs out", {2, 9, -1}, {}, 0, {7, 8, 7}},
};

TEST_F(MissionLoopTest, TheInGameMenuFollowsItsTable) {
  EXPECT_EQ(RunInGameMenu(), 1) << "without an interface the mission is left";
  TheMainWindowHooks.interfaceCommand = ScriptedInterface;
  for (const MenuCase& c : kMenuCases) {
    SCOPED_TRACE(c.name);
    gAnswers = c.answers;
    gBriefingAnswers = c.briefing;
    gScreens.clear();
    EXPECT_EQ(RunInGameMenu(), c.result);
    std::vector<int32_t> screens;
    for (const auto& s : gScreens) screens.push_back(static_cast<int32_t>(s[0]));
    EXPECT_EQ(screens, c.screens);
  }
}

}  // namespace
}  // namespace mission_test
