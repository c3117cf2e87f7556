// The console functions and variables of a running mission: the mouse
// orders (Mousekeys), the selection and the camera jumps (SelectGroup,
// ShowEnemy), StopArmy, Pause, ScreenShot, vyx_exit, the CD commands that do
// nothing, and the variables fps and Exit. Game::StartMission registers them
// and the game object's destructor removes them, so they exist only while a
// game does; every function returns 1 to the console and does nothing when
// there is no game. Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kStopArmyCode = 150;
// The mouse orders by the modifier key held: none, shift, SPACE, CTRL, ALT.
inline constexpr int32_t kOrderClick = 128;
inline constexpr int32_t kOrderShift = 129;
inline constexpr int32_t kOrderSpace = 130;
inline constexpr int32_t kOrderCtrl = 131;
inline constexpr int32_t kOrderAlt = 132;
inline constexpr const char* kScreenShotFormat = "shot%04d.bmp";

// The number of the next screenshot; it only grows during a run.
extern int32_t ScreenShotCounter;
// The console variable fps: user scripts may set it; nothing reads it.
extern int32_t FramesPerSecondSetting;

// Registers every one of them with TheConsole, in a fixed order; removes
// them. Removing is nothing when they were not registered (a mission that
// could not start), so the console reports no names it never had.
void RegisterMissionCommands();
void UnregisterMissionCommands();

// The camera over the flag of squad n (the first entity with the flag kind
// whose id is n), at the ground's height there plus the camera's height;
// nothing when there is no such flag.
void JumpCameraToSquad(int32_t squad);
