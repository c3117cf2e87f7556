/*
 * Binds console names to small handlers that act on the running game. A handler that needs the
 * game looks up CurrentGame when it is called and keeps no pointer, because a mission restart
 * deletes the object and makes another. Console arguments arrive as floats and pass through
 * WholeNumber before they are compared or used as a squad number. Handlers report back through
 * game state or the shared Exit variable, since their return value is 1 whatever happened.
 * Registration and removal form a pair guarded by one flag.
 */
#include "core/shell/GameCommands.h"

#include <cmath>
#include <cstdio>

#include "core/components/EntryPoints.h"
#include "core/console/Console.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "platform/files.h"
#include "world/Camera.h"
#include "world/MapLibraryHost.h"

int32_t ScreenShotCounter = 0;
int32_t FramesPerSecondSetting = 1;

namespace {

constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 2;
constexpr size_t kScreenShotNameSize = 32;
// A screenshot never replaces a file; so many taken names are skipped at most.
constexpr int32_t kScreenShotNamesTried = 100000;

// A console number as a whole number: no number counts as 0, one beyond the
// int32 range as its nearest end (no squad either way).
int32_t WholeNumber(float value) {
  // This test has to come first: a NaN fails both range comparisons below and would reach the
  // cast, which is undefined for it. Infinities give 0 here too.
  if (!std::isfinite(value)) return 0;
  // The bound is the largest float below 2^31; INT32_MAX itself has no exact float value.
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  // The cast drops the fraction, so 2.9 gives 2 and -0.5 gives 0.
  return static_cast<int32_t>(value);
}

Game* RunningGame() { return CurrentGame; }

// The order code of the first modifier key held, tested in the order
// shift, SPACE, CTRL, ALT; while a shift key is held the others read as up.
int32_t ModifierOrderCode() {
  if (TheInput == nullptr) return kOrderClick;
  if (TheInput->IsKeyDown("LEFTSHIFT") || TheInput->IsKeyDown("RIGHTSHIFT")) return kOrderShift;
  if (TheInput->IsKeyDown("SPACE")) return kOrderSpace;
  if (TheInput->IsKeyDown("CTRL")) return kOrderCtrl;
  if (TheInput->IsKeyDown("ALT")) return kOrderAlt;
  return kOrderClick;
}

int32_t Mousekeys(float button, float state) {
  Game* game = RunningGame();
  // Only a state that truncates to 0 acts; other states of the button are accepted without effect,
  // as are clicks during a pause.
  if (game == nullptr || game->paused != 0 || WholeNumber(state) != 0) return 1;
  switch (WholeNumber(button)) {
    case kLeftButton: {
      Vec3 origin;
      const Vec3 direction = MouseRay(MouseX.load(), MouseY.load(), origin);
      // The order carries the mouse ray: its start as an address in the integer argument, its
      // direction as the pointer. Both are locals of this case, so the addresses are valid only
      // during the call.
      if (game->selectedSquad >= 0) game->IssueOrder(ModifierOrderCode(), reinterpret_cast<intptr_t>(&origin), &direction);
      break;
    }
    case kRightButton:
      game->CollectOrderTarget(1, 0);
      break;
    default:
      break;
  }
  return 1;
}

int32_t StopArmy() {
  Game* game = RunningGame();
  if (game == nullptr || game->paused != 0 || game->selectedSquad < 0) return 1;
  game->IssueOrder(kStopArmyCode, 0, nullptr);
  return 1;
}

int32_t SelectGroup(float squad, float jump) {
  Game* game = RunningGame();
  if (game == nullptr) return 1;
  const int32_t n = WholeNumber(squad);
  // Unlike the orders, selection also works while paused. The camera moves only if the squad has a
  // flag and jump truncates to something other than 0, so a jump of 0.5 selects without moving.
  if (game->SelectGroup(n) == 1 && WholeNumber(jump) != 0) JumpCameraToSquad(n);
  return 1;
}

int32_t ShowEnemy() {
  Game* game = RunningGame();
  if (game != nullptr && game->reportedEnemy != kNoSquad) JumpCameraToSquad(game->reportedEnemy);
  return 1;
}

int32_t Pause() {
  Game* game = RunningGame();
  if (game == nullptr) return 1;
  if (game->paused != 0) game->Resume();
  else game->Pause();
  return 1;
}

// The counter moves past the names already taken, so that a new run does
// not write over the shots of an earlier one.
int32_t ScreenShot() {
  char name[kScreenShotNameSize];
  for (int32_t tried = 0; tried < kScreenShotNamesTried; ++tried) {
    // With the counter at 7 the name is shot0007.bmp; if that exists, 8 is tried. Numbers above
    // 9999 simply get longer, and even the widest int32 fits the 32 bytes.
    std::snprintf(name, sizeof name, kScreenShotFormat, ScreenShotCounter);
    if (!platform::FileExists(name)) break;
    ++ScreenShotCounter;
  }
  gfxScreenShot(name);
  // Steps past the number just used, so the next search starts behind it.
  ++ScreenShotCounter;
  return 1;
}

int32_t NoCdCommand() { return 1; }

int32_t WinMission() {
  // PlayFrames stops once Exit is not 0, and RunMissionLoop then takes its victory branch.
  if (RunningGame() != nullptr) Exit = kExitWon;
  return 1;
}

struct NamedCommand {
  const char* name;
  ConsoleCommand handler;
};
// Registration and removal both walk this table, so a name added here is handled in both.
constexpr NamedCommand kCdCommands[] = {
    {"cd_play", NoCdCommand}, {"cd_next", NoCdCommand}, {"cd_prev", NoCdCommand}, {"cd_stop", NoCdCommand}};

}  // namespace

void JumpCameraToSquad(int32_t squad) {
  Game* game = RunningGame();
  // A negative squad must stop here: the unsigned comparison below would turn -1 into 4294967295.
  if (game == nullptr || squad < 0) return;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Entity* e = EntityTable.pairs[i].entity;
    if (e == nullptr || (e->Kind & EntityKind::GroupSign) == 0 || e->Id != static_cast<uint32_t>(squad)) continue;
    game->CameraPoint = EntityPosition(*e);
    // CameraPoint takes the flag's position first because the ground lookup reads it; then z is
    // replaced. Ground at 50 with the default height of 400 puts the camera at 450.
    game->CameraPoint.z = GroundHeightAt(game->CameraPoint, -1) + game->CameraHeight;
    game->CameraChanged = 1;
    return;
  }
}

namespace {
bool MissionCommandsRegistered = false;
}  // namespace

void RegisterMissionCommands() {
  if (TheConsole == nullptr) return;
  MissionCommandsRegistered = true;
  Console& c = *TheConsole;
  c.Register2op(kMousekeysFunction, Mousekeys);
  c.RegisterCommand("StopArmy", StopArmy);
  c.RegisterCommand("ScreenShot", ScreenShot);
  c.Register2op("SelectGroup", SelectGroup);
  c.RegisterCommand("ShowEnemy", ShowEnemy);
  c.RegisterCommand("Pause", Pause);
  // Set back for each mission, so a script's value from the previous one does not carry over.
  FramesPerSecondSetting = 1;
  c.RegisterInt("fps", &FramesPerSecondSetting);
  c.RegisterInt("Exit", &Exit);
  for (const NamedCommand& cd : kCdCommands) c.RegisterCommand(cd.name, cd.handler);
  c.RegisterCommand("vyx_exit", WinMission);
}

void UnregisterMissionCommands() {
  if (TheConsole == nullptr || !MissionCommandsRegistered) return;
  MissionCommandsRegistered = false;
  Console& c = *TheConsole;
  // These names repeat the registrations above by hand: a command added there needs its name here
  // as well, or it outlives the game.
  for (const char* name : {"StopArmy", kMousekeysFunction, "ScreenShot", "SelectGroup", "ShowEnemy", "Pause"})
    c.KillFunction(name);
  c.KillVariable("fps");
  c.KillVariable("Exit");
  for (const NamedCommand& cd : kCdCommands) c.KillFunction(cd.name);
  c.KillFunction("vyx_exit");
}
