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
// drawing and the particle system read. Main thread only.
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
