// The drawing state the render component's setters change and its drawing
// reads: matrices, material, light, fog, depth, culling, blending, filtering
// and the key test. The defaults are the state before any setter is called.
#pragma once

#include <cstdint>

#include "core/components/CoreLinkTable.h"

namespace render {

struct RenderState {
  RenderState();

  Matrix4 world{}, view{}, projection{};
  MaterialRecord material{};

  int32_t shade = kShadeGouraud;
  int32_t cull = kCullNone;
  int32_t filter = kFilterLinear;
  bool depthTest = true, depthWrite = true;
  bool keyTransparent = false;  // gfxTrancparency
  bool blend = false;
  int32_t blendSource = kBlendSrcAlpha, blendDestination = kBlendInvSrcAlpha;

  bool lightOn = false;                    // until gfxCreateLight
  Vec3 lightDirection{0.0f, 0.0f, -1.0f};  // unit length, the way the light travels
  float lightColor[3] = {1.0f, 1.0f, 1.0f};
  uint32_t ambient = 0;  // 0x00RRGGBB

  bool fog = false;
  bool fogRange = false;  // distance from the eye instead of depth along the view
  float fogStart = 0.0f, fogEnd = 1.0f;
  uint32_t fogColor = 0;
};

// The red, green and blue of 0x00RRGGBB as 0..1.
void ColorComponents(uint32_t rgb, float out[3]);

}  // namespace render
