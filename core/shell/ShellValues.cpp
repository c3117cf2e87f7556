/*
 * Defines the shell's shared values with what they hold until start-up, the settings or a mission
 * changes them.
 */
#include "core/shell/ShellValues.h"

int32_t Exit = 0;
float ScreenWidth = 0.0f;
float ScreenHeight = 0.0f;
int32_t DetailLevel = kMaxDetailLevel;
int32_t ShadowsOn = 1;
int32_t ParticlesOn = 1;
char MissionName[kMissionNameSize] = {};
float GameTime = 0.0f;
float TickStep = 0.0f;
float KeyboardScrollSpeed = kDefaultKeyboardScrollSpeed;
Game* CurrentGame = nullptr;
