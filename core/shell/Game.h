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
// The interface's game view (with the order buttons), its flag face (the
// in-game frame), and the command that shows a squad's flag emptied.
inline constexpr int32_t kGameViewTarget = 6;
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

  // ---- Selection and orders (world/GroupControl.cpp) ----
  // A right click with no order pending: the squad whose flag the mouse ray
  // picks becomes the selected one (none when the click hits no flag of a
  // squad with members and a Select handler); the order buttons are hidden.
  void SelectByClick();
  // Code with bit 7: selects squad (code & 127) by its flag (0 when it has
  // none). Code 0 to 6: an order button, which issues its order at once,
  // starts collecting its targets (0), or cancels its own pending order.
  // Any other code issues nothing (0).
  int32_t SelectGroupByKey(int32_t code);
  // The console's selection of squad n: 0 when it has no flag, else 1.
  int32_t SelectGroup(int32_t squad);
  // A right click: the next target of the pending order, or else a
  // selection by click. Nothing while paused.
  void CollectOrderTarget(int32_t, int32_t);
  // Sends the order to the selected squad's controller and makes every
  // squad find its ways anew; nothing when no squad with members is selected.
  void IssueOrder(int32_t code, intptr_t a, const void* b);
  // Takes the entity's id out of the first squad list that holds it; a list
  // left empty shows its squad's flag emptied and ends that squad's selection.
  void RemoveFromGroup(const Entity& entity);
  // An order button or a squad flag's mark declared by a squad controller:
  // a code from 0 to 6 takes the 8-byte slot and shows its button in the
  // state value; a code with bit 7 sets mark (value & 127) of squad
  // (code & 127)'s flag on (value bit 7) or off; a negative code or value
  // hides every order button. Other codes are refused (-1), and a null slot
  // copies nothing. The result of the interface command it sent.
  int32_t SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value);

  // ---- The frame and the tick (the mission loop calls them) ----
  // Draws one frame into the back buffer (no clear, no flip): terrain,
  // entities, the selected squad's pointer, particles, the deferred lists,
  // the console, the messages, then the interface (drawCursor 1 lets it draw
  // the mouse cursor). FrameTime takes the frame's clamped time.
  void RenderFrame(int32_t drawCursor);
  // One simulation step: the entities, the sounds' fades, the game time, the
  // water's flow, enemy detection and the water texture. The mission loop
  // does not call it while the game is paused.
  void Tick();

  // ---- Enemy detection (world/EnemyDetection.h) ----
  // Once a tick: a few squad pairs tested for contact, seen enemy squads
  // announced, the seen counters aged. Returns 1.
  int32_t DetectEnemies();
  // The contact of two squads by their flags (kPairBlocked to kPairApart).
  int32_t TestGroupPair(int32_t i, int32_t j);

  // ---- Messages and overlays (world/MissionOverlays.h) ----
  // Adds a message line formatted by the printf rules (at most 59
  // characters, without a final line feed); the tenth drops the oldest.
  void AddMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Draws the lines and the pause text on the render's active surface, then
  // removes the lines that have expired.
  void DrawMessages();
  // Stops the looping sounds and the ticks; Resume lets the ticks go on,
  // without counting the paused time, and forgets the shift keys.
  void Pause();
  void Resume();
  // The pointer near the top-right corner that shows where the selected
  // squad's flag lies.
  void DrawSelectedGroup();
  // One step of the two water effects, written into water.tga.
  void AnimateWater();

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
