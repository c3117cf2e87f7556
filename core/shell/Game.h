// The game object: one per mission, made before the mission starts and
// deleted after it (CurrentGame points to it meanwhile, null between
// missions).
//
// Its construction makes the effect engine and the water effects;
// StartMission loads and connects the mission library, resets the world,
// makes the terrain, reads the mission file and builds the navigation grid
// and the particle system; its destructor removes all of that again, the
// mission library's records and models included. Its fields keep their order:
// the camera (world/Camera.h), the squads' member lists, contacts, selection,
// pending order and messages. The camera, the mission file and the squad
// lists work on CurrentGame through their own modules. Main thread only.
#pragma once

#include <cstdint>

#include "core/shell/ShellValues.h"
#include "core/components/CoreLinkTable.h"
#include "world/Entity.h"
#include "world/GroupList.h"
#include "world/MoveTree.h"
#include "world/VecMath.h"

inline constexpr int32_t kOrderSlotCount = 7;
inline constexpr int32_t kOrderTargetCount = 8;
inline constexpr int32_t kMessageLineCount = 9;
inline constexpr int32_t kMessageLineSize = 60;
inline constexpr int32_t kWaterEffectCount = 2;
inline constexpr int32_t kNoWaterEffect = -1;   // no effect process animates the water
inline constexpr int32_t kNoSquad = -1;
inline constexpr int32_t kNoOrder = -1;
// The interface's flag face and the command that shows a squad's flag emptied.
inline constexpr int32_t kFlagFaceTarget = 9;
inline constexpr int32_t kFlagStateCommand = 23;
inline constexpr int32_t kFlagEmptied = 2;

// The camera's wanted height over the ground until a CAMERA chunk sets one.
inline constexpr float kDefaultCameraHeight = 400.0f;
// The camera's pitch when a game object is made: 79 degrees.
inline constexpr float kInitialCameraPitch = 3.1415926535f * 0.4388889f;

class Game {
 public:
  Game();
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Starts the mission named by MissionName. False when it cannot be played
  // (its library does not load or lacks an export, its mission file is
  // missing or its terrain refused): logged, and the mission loop must not
  // run; the game object is deleted as after any mission.
  bool StartMission();

  // Takes the entity's id out of the first squad list that holds it; a list
  // left empty shows its squad's flag emptied and ends that squad's selection.
  void RemoveFromGroup(const Entity& entity);

  MoveTreeNode* moveTree = nullptr;  // the mission's move tree (MemAlloc nodes)

  Vec3 CameraForward{0.0f, -1.0f, 0.0f};
  Vec3 CameraRight{1.0f, 0.0f, 0.0f};
  Vec3 CameraLook{0.0f, 0.0f, -1.0f};
  Vec3 CameraPoint{1920.0f, 1920.0f, 200.0f};
  Vec3 CameraVelocity{};
  float CameraPitch = kInitialCameraPitch;
  int32_t CameraChanged = 1;
  float CameraShake = 0.0f;
  float CameraHeight = kDefaultCameraHeight;
  float cameraReserved = 0.0f;  // stored in the CAMERA chunk only

  int32_t waterEffects[kWaterEffectCount] = {kNoWaterEffect, kNoWaterEffect};
  Rect32 waterRects[kWaterEffectCount] = {{127, 0, 191, 64}, {0, 0, 64, 64}};
  uint32_t tickStamp = 0;
  uint32_t frameStamp = 0;
  int32_t paused = 0;

  GroupLists groupLists;  // the member ids of squads 0 to 39
  int32_t contactMatrix[kSquadCount][kSquadCount] = {};
  int32_t seenTicks[kSquadCount] = {};
  int32_t selectedSquad = kNoSquad;
  int32_t reportedEnemy = kNoSquad;
  int32_t pendingOrder = kNoOrder;
  int32_t targetCount = 0;
  OrderSlot orderSlots[kOrderSlotCount] = {};
  Vec3 targetPoints[kOrderTargetCount] = {};
  int32_t targetIds[kOrderTargetCount] = {};
  char messageLines[kMessageLineCount][kMessageLineSize] = {};
  float messageStamps[kMessageLineCount] = {};
  int8_t messageCount = 0;
};
