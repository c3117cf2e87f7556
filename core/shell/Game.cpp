/*
 * Sets up and tears down one mission. The constructor resets the clock, camera and effects and
 * animates the water picture; StartMission then loads the mission library, the map file and what
 * is built from them, and the destructor releases it all. Much of the state is global (TheEarth,
 * TheEffects, TheParticles, the camera), so a new Game must not be made before the last one is
 * destroyed.
 */
#include "core/shell/Game.h"

#include <cstdio>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/components/EntryPoints.h"
#include "core/components/Texture.h"
#include "core/console/Console.h"
#include "core/services/Clock.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/services/SystemMessage.h"
#include "core/shell/GameCommands.h"
#include "world/Camera.h"
#include "world/CameraView.h"
#include "world/Earth.h"
#include "world/Effects.h"
#include "world/GridNavigation.h"
#include "world/MapFile.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"
#include "world/Particles.h"
#include "platform/events.h"
#include "platform/library.h"

namespace {

constexpr const char* kWaterTexture = "water.tga";
constexpr const char* kEffectsTexture = "effects.tga";
constexpr EffectParams kFlameParams = {4, 300, 178, 1, 1, 1, 180, 55, 60};
constexpr EffectParams kRippleParams = {46, 16, 3, 0, 0, 0, 0, 0, 0};

// An effect process on a rectangle of the mission's water picture; -1 when
// the engine refuses it.
int32_t MakeWaterEffect(int32_t kind, const void* picture, uint32_t size, const Rect32& rect, int32_t format,
                        const EffectParams& params) {
  const int32_t slot = TheEffects->CreateEffect(kind, picture, size, rect, format);
  // A refused effect has no slot to take parameters; the -1 is stored in waterEffects, so whoever
  // uses that array must test for it.
  if (slot >= 0) TheEffects->SetParams(slot, params);
  return slot;
}

// The player learns why the menus come back instead of the battle: a
// warning, which the player lets pass.
void TellMissionCannotStart(const char* reason, const char* path) {
  // The text does not begin with "&nr", so SystemMessage treats it as a warning: "Ignore" returns
  // here and StartMission can give false, while "Kill ME!" ends the process.
  SystemMessage("Миссию %s нельзя начать: %s (%s).", MissionName, reason, path);
}

}  // namespace

Game::Game() {
  LogPrintf("-=-=-=-=-=-=-=-=  Game Init  =-=-=-=-=-=-=-=-=-=-\n");
  CameraPitch = kInitialCameraPitch;
  ReadTimestamp(&tickStamp);
  GameTime = 0.0f;
  // No tick of this mission has run: its first frame must not draw the
  // emitters with the last mission's step.
  TickStep = 0.0f;
  messageCount = 0;
  CameraVelocity = Vec3();
  CameraShake = 0.0f;
  CameraChanged = 1;
  // The view holds the addresses of the camera globals, so later changes to them show through it
  // without setting it again.
  TheCameraView = CameraView{&CameraPoint, &CameraRight, &CameraLook};
  if (TheConsole != nullptr) TheConsole->InitGui();
  delete TheEffects;
  TheEffects = new EffectEngine();
  LoadTexture(kWaterTexture);
  LoadTexture(kEffectsTexture);

  // The mission's own water picture, animated by two processes when it exists.
  uint32_t size = 0;
  void* picture = nullptr;
  if (TheDriveSpace != nullptr) {
    char section[kTextureSectionSize];
    // For a mission named m1 the section is m1\textures; it must be set before Load, which is
    // given only the bare file name.
    std::snprintf(section, sizeof section, "%s\\textures", MissionName);
    TheDriveSpace->SetSection(section);
    picture = TheDriveSpace->Load(kWaterTexture, size);
  }
  LoadTexture(kWaterTexture);
  if (picture != nullptr) {
    const int32_t format = gfxGetTextureBPP(kWaterTexture);
    waterRects[0] = Rect32{127, 0, 191, 64};
    waterEffects[0] = MakeWaterEffect(EffectKind::Flames, picture, size, waterRects[0], format, kFlameParams);
    waterRects[1] = Rect32{0, 0, 64, 64};
    waterEffects[1] = MakeWaterEffect(EffectKind::Ripples, picture, size, waterRects[1], format, kRippleParams);
    // Both effects are made by now, and the block goes back through MemFree because file images
    // come from MemAlloc.
    MemFree(picture);
  }
}

bool Game::StartMission() {
  paused = 0;
  // The 16 extra bytes cover "maps/", the four-character extension and the terminator, 10 in all;
  // the same buffer later holds the .map path.
  char path[kMissionNameSize + 16];
  std::snprintf(path, sizeof path, "maps/%s.dll", MissionName);
  if (!MapLibraryHost::Load(path)) {
    LogPrintf("Game::StartMission(): mission %s cannot be played without its library\n", MissionName);
    // Shows the library's file name on this platform rather than the .dll path, so the player sees
    // which file to look for.
    TellMissionCannotStart("нет её библиотеки", platform::LibraryFileName(path).c_str());
    return false;
  }
  ResetWorld();
  delete TheEarth;
  TheEarth = new Earth();
  CameraForward = Vec3(0.0f, -1.0f, 0.0f);
  CameraRight = Vec3(1.0f, 0.0f, 0.0f);
  CameraPoint = Vec3(1920.0f, 1920.0f, 200.0f);
  Camera::SetProjection(kMissionFieldOfView);
  std::snprintf(path, sizeof path, "maps/%s.map", MissionName);
  if (!MapFile::Load(path)) {
    LogPrintf("Game::StartMission(): mission %s cannot be played without its mission file\n", MissionName);
    TellMissionCannotStart("не читается файл миссии", path);
    // The library and the new Earth stay in place after this failure; the destructor releases
    // them.
    return false;
  }
  TheEarth->Build();
  TheEarth->UpdateNormals();
  BuildBlockedCells(static_cast<float>(TheEarth->WorldWidth), static_cast<float>(TheEarth->WorldHeight),
                    TheEarth->WorldWidth / kGridCellUnits, TheEarth->WorldHeight / kGridCellUnits, moveTree);
  MarkWaterCells(*TheEarth);
  TheEarth->Build();
  delete TheParticles;
  TheParticles = new ParticleSystem();
  RegisterMissionCommands();
  CameraVelocity = Vec3();
  // Comes after the camera vectors, the projection and the map are set, so the first view is
  // worked out from the mission's starting values.
  Camera::Update();
  // The loading read no input: what was typed meanwhile was typed on the
  // loading screen, not in the battle.
  platform::DiscardTypedKeys();
  LogPrintf("-=-=-=-=-= Game Init Complete =-=-=-=-=-\n");
  return true;
}

// Also has to cope with a mission that failed to start: the commands were then never registered
// and TheParticles was not renewed.
Game::~Game() {
  LogPrintf("Closing Game\n");
  UnregisterMissionCommands();
  MoveTreeFree(moveTree);
  moveTree = nullptr;
  FreeGroupRouteState();
  MapLibraryHost::Unload();
  delete TheParticles;
  // The globals are cleared as well as deleted because the next mission deletes TheEffects,
  // TheEarth and TheParticles before making its own; a stale pointer would be freed twice.
  TheParticles = nullptr;
  delete TheEarth;
  TheEarth = nullptr;
  if (TheEffects != nullptr) TheEffects->DestroyAll();
  delete TheEffects;
  TheEffects = nullptr;
  gfxUnloadAllTextures();
  gfxKillAllTextures();
  // Drops the addresses the constructor stored, so no view of the camera outlives the mission.
  TheCameraView = CameraView{};
}
