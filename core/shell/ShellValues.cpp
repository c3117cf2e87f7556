#include "core/shell/ShellValues.h"

int32_t Exit = 0;
float ScreenWidth = 0.0f;
float ScreenHeight = 0.0f;
char MissionName[kMissionNameSize] = {};
