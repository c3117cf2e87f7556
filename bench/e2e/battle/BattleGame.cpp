#include "bench/e2e/battle/BattleGame.h"

#include <gtest/gtest.h>  // for the e2e folder helpers
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "game_run.h"
#include "core/components/Components.h"
#include "core/components/EntryPoints.h"
#include "core/input/Mouse.h"
#include "core/services/Log.h"
#include "core/shell/FramePhases.h"
#include "core/shell/Game.h"
#include "core/shell/Settings.h"
#include "core/shell/Shell.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/random.h"
#include "tools/world/BattleWriter.h"
#include "tools/world/MissionFileWriter.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"
#include "world/ObjectGrid.h"
#include "world/Particles.h"

namespace battle {

namespace {

constexpr uint64_t kLongestTickNanos = static_cast<uint64_t>(kMaxFrameSeconds * 1e9);
constexpr int32_t kYear = 1813, kNumber = 5;  // map18's library
constexpr const char* kMission = "1813_5";
constexpr const char* kLibrary = "maps/1813_5.dll";
constexpr float kPi = 3.14159265f;

// The demo landscape: 100 cells of 40, a 4,000-unit square with hills and a
// river winding along y east of x 1,060; the battle is fought on the dry
// land west of it, north against south.
constexpr int32_t kCells = 100;
constexpr float kCellSize = 40.0f;

// Each side's 15 squads of 65 stand in blocks (9 across, 20 apart) in three
// ranks of five, 250 apart; the fronts face each other 350 apart, a few
// steps outside a volley's range (300).
constexpr int32_t kSquadsPerRank = 5;
constexpr float kFirstX = 180.0f, kFileStep = 190.0f, kRankStep = 250.0f;
constexpr float kPlayerFrontY = 1850.0f, kOpponentFrontY = 2200.0f;
// Scenery beside the field (trees by the river bank) and the master trigger.
constexpr int32_t kTrees = 9;
constexpr int32_t kMasterTriggerSquad = 30;
constexpr float kTreeX = 1020.0f, kFirstTreeY = 1000.0f, kTreeStep = 250.0f;
// The order that sends a squad at another (the target's number behind b).
constexpr int32_t kAttackOrder = 128;
// Interface targets and commands the mission loop sends before its frames.
constexpr int32_t kRootTarget = 0;
constexpr int32_t kShowCommand = 37;
constexpr int32_t kKeepScreenCommand = 19;

// The camera over the middle of the two fronts.
constexpr float kCameraX = 560.0f, kCameraY = 2300.0f, kCameraHeight = 450.0f;

static_assert(kSquads + 2 * kPlayerSquads * kSoldiersPerSquad + kTrees + 1 == kEntities);

// The game's clock during the battle: a fixed step a pass, and a nanosecond
// a reading so that no two readings are the same.
std::atomic<uint64_t> gNow{0};
uint64_t PassClock() { return gNow.fetch_add(1) + 1; }

// Processor seconds of this thread so far.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void MarkPhase(FramePhase phase) {
  if (FramePhaseHook != nullptr) FramePhaseHook(phase);
}

tools::BattleSquad Squad(int32_t squad, const char* program, float x, float frontY, float facing) {
  tools::BattleSquad s;
  s.squad = squad;
  s.program = program;
  s.count = kSoldiersPerSquad;
  s.x = x;
  s.y = frontY;
  s.facing = facing;
  s.formation = tools::Formation::Block;
  return s;
}

tools::BattleSpec Battle() {
  tools::BattleSpec spec;
  spec.library = kLibrary;
  spec.terrain = tools::DemoLandscape(kCells, kCellSize);
  spec.camera = tools::CameraAt(kCameraX, kCameraY, kCameraHeight);
  for (int32_t k = 0; k < kPlayerSquads; ++k) {
    const float x = kFirstX + kFileStep * static_cast<float>(k % kSquadsPerRank);
    const float back = kRankStep * static_cast<float>(k / kSquadsPerRank);
    spec.squads.push_back(Squad(k, "trooperf", x, kPlayerFrontY - back, 0.5f * kPi));
    const int32_t opponent = kPlayerSquads + k;
    spec.squads.push_back(
        Squad(opponent, opponent % 2 == 0 ? "trooperus" : "egerus", x, kOpponentFrontY + back, -0.5f * kPi));
  }
  for (int32_t k = 0; k < kTrees; ++k)
    spec.props.push_back({"Tree", k % 2, kTreeX, kFirstTreeY + kTreeStep * static_cast<float>(k), 0.0f});
  spec.triggers.push_back(tools::TriggerAt("mtrigger", kMasterTriggerSquad, 60.0f, 60.0f));
  return spec;
}

// The interface shows the game view and keeps the screen, as before the
// mission loop's frames.
void ShowGameView() {
  InterfaceCommand(kGameViewTarget, kShowCommand, 1);
  InterfaceCommand(kFlagFaceTarget, kShowCommand, 1);
  InterfaceCommand(kRootTarget, kKeepScreenCommand);
}

// The player selects each of his squads and sends it at the opponent's squad
// of the same place in the rows.
void SendThePlayersSquads() {
  for (int32_t g = 0; g < kPlayerSquads; ++g) {
    int32_t target = kPlayerSquads + g;
    CurrentGame->selectedSquad = g;
    CurrentGame->IssueOrder(kAttackOrder, 0, &target);
  }
  CurrentGame->selectedSquad = kNoSquad;
}

}  // namespace

struct BattleGame::Folder {
  e2e::GameFolder game{"battle"};
  std::string previous;  // the working folder before
};

BattleGame::BattleGame() = default;
BattleGame::~BattleGame() { Stop(); }

bool BattleGame::Start(std::string& error) {
  folder_ = std::make_unique<Folder>();
  const auto& path = folder_->game.path();
  folder_->previous = std::filesystem::current_path().string();
  setenv("OSTREL_UNATTENDED", "1", 1);
  setenv("OSTREL_NO_SOUND_DEVICE", "1", 1);
  setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
  if (chdir(path.c_str()) != 0) {
    error = "cannot enter " + path.string();
    folder_.reset();
    return false;
  }
  CommandLine.clear();
  TheShell = new Shell();
  ReadGameSettings();
  TheShell->campaignYear = kYear;
  TheShell->missionNumber = kNumber;
  std::snprintf(MissionName, kMissionNameSize, "%s", kMission);
  started_ = true;
  render_ = platform::OpenLibrary("render.dll", &error);
  statistics_ = render_ ? reinterpret_cast<RenderStatisticsFunction>(
                              platform::LibrarySymbol(render_, kRenderStatisticsExport))
                        : nullptr;
  showFlipped_ = render_ ? reinterpret_cast<RenderShowFlippedFunction>(
                               platform::LibrarySymbol(render_, kRenderShowFlippedExport))
                         : nullptr;
  if (statistics_ == nullptr || showFlipped_ == nullptr) {
    error = "render.so gives no statistics or no way to show a flipped frame";
    Stop();
    return false;
  }
  if (!tools::SaveBattle(Battle(), (path / "maps" / (std::string(kMission) + ".map")).string(), error)) {
    Stop();
    return false;
  }
  return true;
}

bool BattleGame::BeginBattle(std::string& error) {
  EndBattle();
  platform::Rand15Restart();  // the same battle every time
  CurrentGame = new Game();
  if (!CurrentGame->StartMission()) {
    error = "the mission did not start (see " + (folder_->game.path() / "console.log").string() + ")";
    EndBattle();
    return false;
  }
  gfxReloadAllTextures();
  gfxTrancparency(1);
  Exit = 0;
  WriteGameSettings();
  CurrentGame->Resume();
  ShowGameView();
  SendThePlayersSquads();
  gNow = platform::ClockNanos();
  platform::SetClockSource(PassClock);
  return true;
}

void BattleGame::EndBattle() {
  platform::SetClockSource(nullptr);
  delete CurrentGame;
  CurrentGame = nullptr;
}

void BattleGame::Stop() {
  if (!folder_) return;
  EndBattle();
  if (render_ != nullptr) platform::CloseLibrary(render_);
  render_ = nullptr;
  statistics_ = nullptr;
  if (started_) {
    LogPrintf("Cycle End\n");
    delete TheShell;
    TheShell = nullptr;
    started_ = false;
  }
  if (chdir(folder_->previous.c_str()) != 0) {
  }
  folder_.reset();
}

bool BattleGame::SetResolution(int32_t width, int32_t height) {
  if (gfxSetVideoMode(width, height, 32) == 0) return false;
  ScreenWidth = static_cast<float>(width);
  ScreenHeight = static_cast<float>(height);
  MouseX = width / 2;
  MouseY = height / 2;
  return true;
}

void BattleGame::Pass() {
  gNow += kPassNanos;
  MarkPhase(FramePhase::Render);
  gfxClearBuffer(0);
  CurrentGame->RenderFrame(1);
  MarkPhase(FramePhase::Render);
  const auto flip = std::chrono::steady_clock::now();
  const double flipCpu = ThreadSeconds();
  gfxFlip();
  presentSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - flip).count();
  presentCpuSeconds_ += ThreadSeconds() - flipCpu;
  if (CurrentGame->paused == 0) CurrentGame->Tick();
  MarkPhase(FramePhase::Done);
  Camera::KeyboardControl(FrameTime);
  PumpMessages();
}

void BattleGame::Advance(int32_t ticks) {
  for (int32_t k = 0; k < ticks && Exit == 0; ++k) {
    gNow += kLongestTickNanos;
    CurrentGame->Tick();
  }
}

void BattleGame::TerrainPass() {
  std::vector<int32_t> seen = TheObjectGrid->visibility;
  std::fill(TheObjectGrid->visibility.begin(), TheObjectGrid->visibility.end(), CellVisibility::Hidden);
  ParticleSystem* particles = TheParticles;
  TheParticles = nullptr;
  gfxClearBuffer(0);
  CurrentGame->RenderFrame(1);
  gfxFlip();
  TheParticles = particles;
  TheObjectGrid->visibility = std::move(seen);
}

void BattleGame::ShowFlipped() { showFlipped_(); }

RenderStatistics BattleGame::Statistics() const {
  RenderStatistics s;
  if (statistics_ != nullptr) statistics_(&s);
  return s;
}

int32_t BattleGame::Entities() const { return EntityCount(); }

}  // namespace battle
