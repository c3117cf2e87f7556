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
float FrameTime = 0.0f;
float RealTickTime = 0.0f;
float WaterAccumulator = 0.0f;
float GameSpeedDivisor = kDefaultGameSpeedDivisor;
float KeyboardScrollSpeed = kDefaultKeyboardScrollSpeed;
Game* CurrentGame = nullptr;

float GameSpeedDivisorFor(int32_t gamespeed) {
  const int32_t g = gamespeed < 0 ? 0 : (gamespeed > kMaxGameSpeed ? kMaxGameSpeed : gamespeed);
  const float share = static_cast<float>(g) / static_cast<float>(kMaxGameSpeed);
  return (1.0f - share) * kSlowestGameSpeedDivisor + kFastestGameSpeedDivisor * share;
}
