// Process-wide values of the shell that modules below it read or write.
//
// Exit is the mission loop's stop code: the mission registers it as the
// console variable "Exit", the window's close and the console's quit write 1.
// ScreenWidth and ScreenHeight are the render resolution in pixels, set once
// at start-up from the render component; everything that lays out or clamps
// to the screen reads them. MissionName is the chosen mission, "<year>_<n>",
// written when a mission is picked and read by everything that finds the
// mission's data (its textures, its library, its map). DetailLevel (0, 1 or
// 2, from the `detail` setting), ShadowsOn and ParticlesOn (the `shadows` and
// `particles` settings) are the video settings that the models, the entity
// drawing and the particle system read.
//
// GameTime is the running mission's game time in seconds (0 at each Game's
// construction; a mission file sets it before its entities are loaded);
// mission libraries read it through their host-services table. Each tick
// adds TickStep: the tick's real time, clamped to kMaxFrameSeconds, divided
// by GameSpeedDivisor (20 at gamespeed 0, 10 at 100); the walk, the camera's
// altitude glide and the models' drawing use it. RealTickTime is the tick's
// unclamped real time (the sounds fade by it), FrameTime the clamped time of
// the last drawn frame (the camera keys move by it), WaterAccumulator the
// water animation's budget.
// KeyboardScrollSpeed is the camera keys' speed factor, from the GAME key
// kbdspeed (0.015 x kbdspeed + 0.5). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

extern int32_t Exit;
// Values of Exit that the mission loop acts on.
inline constexpr int32_t kExitLeave = 1;        // the window closed; the in-game menu's "leave"
inline constexpr int32_t kExitLost = 5;
inline constexpr int32_t kExitWon = 6;
inline constexpr int32_t kExitRestart = 7;
inline constexpr int32_t kExitResume = 10;
extern float ScreenWidth;
extern float ScreenHeight;

inline constexpr int32_t kMaxDetailLevel = 2;
extern int32_t DetailLevel;  // 0 coarsest models only, 1 no finest level, 2 all levels; initially 2
extern int32_t ShadowsOn;    // not 0: units and trees get their ground shadows; initially 1
extern int32_t ParticlesOn;  // not 0: the particle system emits; initially 1

inline constexpr size_t kMissionNameSize = 32;
extern char MissionName[kMissionNameSize];

// The running mission's game object (core/shell/Game.h); null between missions.
class Game;
extern Game* CurrentGame;

extern float GameTime;
extern float TickStep;
extern float FrameTime;
extern float RealTickTime;
extern float WaterAccumulator;  // initially 0

// A frame or a tick counts at most this much real time.
inline constexpr float kMaxFrameSeconds = 0.06f;
// The divisor until the gameplay settings set one, and its range.
inline constexpr float kDefaultGameSpeedDivisor = 10.0f;
inline constexpr float kSlowestGameSpeedDivisor = 20.0f;  // gamespeed 0
inline constexpr float kFastestGameSpeedDivisor = 10.0f;  // gamespeed 100
inline constexpr int32_t kMaxGameSpeed = 100;
extern float GameSpeedDivisor;
// The divisor of a gamespeed setting, taken within 0 to 100: (1 - g/100) x 20
// + 10 x g/100, so 20 at 0, 15 at 50 and 10 at 100.
float GameSpeedDivisorFor(int32_t gamespeed);
// The value of the default kbdspeed (50) until the option menus set it.
inline constexpr float kDefaultKeyboardScrollSpeed = 1.25f;
extern float KeyboardScrollSpeed;
