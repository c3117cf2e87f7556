// Process-wide values of the shell that modules below it read or write.
//
// Exit is the mission loop's stop code: the mission registers it as the
// console variable "Exit", the window's close and the console's quit write 1.
// ScreenWidth and ScreenHeight are the render resolution in pixels, set once
// at start-up from the render component; everything that lays out or clamps
// to the screen reads them. MissionName is the chosen mission, "<year>_<n>",
// written when a mission is picked and read by everything that finds the
// mission's data (its textures, its library, its map). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

extern int32_t Exit;
extern float ScreenWidth;
extern float ScreenHeight;

inline constexpr size_t kMissionNameSize = 32;
extern char MissionName[kMissionNameSize];
