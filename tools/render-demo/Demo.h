// The render demo: a lit, fogged, textured landscape drawn through the
// deferred lists as the game draws its terrain, a text and a colour-keyed
// picture on the overlay, then a screenshot. The values here are what its
// test probes for.
#pragma once

#include <cstdint>

#include "tools/render-demo/RenderLoader.h"

namespace demo {

inline constexpr uint32_t kClearColor = 0x203040;  // the sky, 0x00RRGGBB
inline constexpr uint32_t kFogColor = 0x9696A0;
inline constexpr float kFogStart = 450.0f, kFogEnd = 1100.0f;
// The checker texture of the ground: 8 by 8 texel squares of two colours.
inline constexpr uint32_t kGroundA = 0xC03020, kGroundB = 0x30A040;
inline constexpr const char* kText = "Ostrel render demo";
inline constexpr int kTextX = 20, kTextY = 16;
// A 64 by 64 picture at (kPictureX, kPictureY): a yellow frame 8 pixels wide
// around the key colour, blitted with the colour key.
inline constexpr int kPictureX = 600, kPictureY = 16, kPictureSize = 64, kPictureFrame = 8;
inline constexpr uint32_t kPictureColor = 0xFFE000;

// Draws one frame at the component's resolution and writes the screenshot;
// 0 on success, else 1 with the reason logged to stderr.
int Run(tools::RenderLoader& render, const char* screenshot);

}  // namespace demo
