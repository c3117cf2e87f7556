// The small overlays of a running mission, all Game methods: the on-screen
// message list (nine lines at most, each shown for kMessageLifetime of game
// time, drawn with the pause text over the finished frame), pause and resume,
// the pointer toward the selected squad's flag, and the water texture's
// animation.
//
// Message texts are formatted with vsnprintf into a buffer of
// kMessageFormatBufferSize bytes and a line keeps at most 59 characters;
// longer texts are cut. A line lives from its AddMessage until the first
// drawn frame at which it is older than its lifetime, or until nine newer
// lines push it out; the game time stands still while paused, so lines stay.
// The message buffer and WaterStaging are program-wide. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr float kMessageLifetime = 0.25f;
inline constexpr size_t kMessageFormatBufferSize = 356;
// Message layout on the 640 x 480 grid: the newest line lowest, each older
// one kMessageLineStep higher.
inline constexpr float kMessageLeft = 20.0f;
inline constexpr float kMessageBottom = 450.0f;
inline constexpr float kMessageLineStep = 18.0f;
inline constexpr float kMessageGridWidth = 640.0f, kMessageGridHeight = 480.0f;
inline constexpr uint32_t kMessageColour = 0xFFFFFF;
// The pause text, at these fractions of the screen.
inline constexpr const char* kPauseText = "Пауза";
inline constexpr int kPauseTextLength = 5;
inline constexpr float kPauseTextX = 0.4f, kPauseTextY = 0.5f;
// Pausing fades every looping sound this far out, twice.
inline constexpr float kPauseSoundFade = 10000.0f;

// The pointer: the mouse ray through this screen point, kPointerDistance
// along it; the apex kPointerLength toward the flag, the base kPointerWidth wide.
inline constexpr float kPointerScreenX = 0.85f, kPointerScreenY = 0.07f;
inline constexpr float kPointerDistance = 50.0f;
inline constexpr float kPointerLength = 2.0f;
inline constexpr float kPointerHalfWidth = 0.5f;
inline constexpr const char* kPointerTexture = "font.tga";

// The water texture and the staging image of its 16-bit forms.
inline constexpr const char* kWaterTextureName = "water.tga";
inline constexpr int32_t kWaterTextureSide = 256;
inline constexpr int32_t kWaterPaletteRowLength = 64;
// The water animates whenever its budget is above 0, and each step costs this much.
inline constexpr float kWaterStepCost = 0.26f;
extern uint16_t WaterStaging[kWaterTextureSide * kWaterTextureSide];
