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
// mission libraries read it through their host-services table. TickStep is
// the game time of the last tick, which the camera's altitude glide uses.
// KeyboardScrollSpeed is the camera keys' speed factor, from the GAME key
// kbdspeed (0.015 x kbdspeed + 0.5). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

extern int32_t Exit;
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
// The value of the default kbdspeed (50) until the option menus set it.
inline constexpr float kDefaultKeyboardScrollSpeed = 1.25f;
extern float KeyboardScrollSpeed;
