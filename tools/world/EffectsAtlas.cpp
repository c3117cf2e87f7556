/*
 * Paints both pictures from formulas alone, with no state kept between calls, so each run gives
 * the same pixels. For the sprites, each pixel's place gives its cell and its position from the
 * cell's centre; Coverage turns these into a strength from 0 to 1, and Tint's colour is scaled by
 * it towards black. The water shares only the picture size and sums sine waves instead.
 */
#include "tools/world/EffectsAtlas.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

constexpr int32_t kSide = 4 * kEffectsCellPixels;

// The casts to unsigned make overflow wrap and let negative seeds through, such as the -4 of row
// 0.
uint32_t Hash(int32_t x, int32_t y, int32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  h ^= h >> 13;
  h *= 1274126177u;
  return h ^ (h >> 16);
}

// 0 to 1: how much of a sprite of the given kind is at a point of its cell
// (u, v from -1 to 1 across the cell).
double Coverage(int32_t kind, double u, double v, int32_t x, int32_t y) {
  // r passes 1 in the cell's corners (up to about 1.4), so the falloffs below go negative there
  // and need their clamps.
  const double r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
  // Dividing by 4 gives each block of 4 x 4 pixels one value, so the noise shows as grain.
  const double noise = (Hash(x / 4, y / 4, kind) % 1000) / 1000.0;
  switch (kind) {
    case -4:  // row 0: a flash star
    case EffectsCell::Star: {
      // Peaks at every quarter turn: four rays reaching r = 0.95, with only 0.25 between them.
      const double rays = std::pow(std::fabs(std::cos(a * 2.0)), 8.0);
      return std::clamp(1.0 - r / (0.25 + 0.7 * rays), 0.0, 1.0);
    }
    case EffectsCell::Leafy: return std::clamp((1.0 - r / (0.75 + 0.2 * noise)) * 1.6, 0.0, 1.0);
    case EffectsCell::Flame: {
      // Half-width runs from 0.55 at v = -1 down to 0.05 at v = 1; the last term below dims the
      // wide end.
      const double width = 0.55 * (1.0 - (v + 1.0) / 2.2);
      return std::clamp(1.0 - std::fabs(u) / std::max(width, 0.05) - std::max(0.0, -v - 0.8) * 3, 0.0, 1.0);
    }
    case EffectsCell::Spark:
    case EffectsCell::Ember: return std::clamp(1.0 - r / 0.3, 0.0, 1.0);
    case EffectsCell::Smoke:
    case EffectsCell::Steam: return std::clamp((1.0 - r) * (0.7 + 0.3 * noise) * 1.3, 0.0, 1.0);
    case EffectsCell::Dust: return std::clamp((1.0 - r) * (0.5 + 0.5 * noise), 0.0, 1.0);
    case EffectsCell::Flash: {  // a hot core with short rays
      const double rays = std::pow(std::fabs(std::cos(a * 4.0)), 10.0);
      return std::clamp((1.0 - r / (0.45 + 0.5 * rays)) * 1.4, 0.0, 1.0);
    }
    case EffectsCell::MuzzleFlash: return std::clamp(1.0 - r / (0.4 + 0.5 * std::pow(std::fabs(std::cos(a * 3.0)), 6)), 0.0, 1.0);
    case EffectsCell::Debris: return (Hash(x / 5, y / 5, 11) % 7 == 0 && r < 0.9) ? 1.0 : 0.0;
    default: return std::clamp(1.0 - r, 0.0, 1.0);  // the round blob
  }
}

uint32_t Tint(int32_t kind) {
  switch (kind) {
    case EffectsCell::Flame: return 0xFFA030;
    case EffectsCell::Spark:
    case EffectsCell::Ember: return 0xFFE070;
    case EffectsCell::Smoke: return 0xB0B0B0;
    case EffectsCell::Dust: return 0xC8A878;
    case EffectsCell::Flash: return 0xFFF4D8;
    case EffectsCell::MuzzleFlash: return 0xFFF0C0;
    case EffectsCell::Debris: return 0x806040;
    default: return 0xFFFFFF;
  }
}

}  // namespace

Picture EffectsAtlas() {
  Picture atlas{kSide, kSide, std::vector<uint32_t>(static_cast<size_t>(kSide) * kSide, 0)};
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const int32_t row = y / kEffectsCellPixels, column = x / kEffectsCellPixels;
      const int32_t kind = (row - 1) * 4 + column;  // the particle cell; row 0 below 0
      const double u = (x % kEffectsCellPixels + 0.5) / (kEffectsCellPixels / 2.0) - 1.0;
      const double v = (y % kEffectsCellPixels + 0.5) / (kEffectsCellPixels / 2.0) - 1.0;
      // Row 0 gives kinds -4 to -1; without folding them into -4, three of its cells would fall to
      // the round blob.
      const double c = Coverage(kind < 0 ? -4 : kind, u, v, x, y);
      const uint32_t tint = Tint(kind);
      // As c is at most 1, no channel spills into its neighbour: 0xFFA030 at c = 0.5 gives
      // 0x805018.
      auto channel = [&](int shift) { return static_cast<uint32_t>(std::lround(((tint >> shift) & 0xFF) * c)); };
      atlas.pixels[static_cast<size_t>(y) * kSide + x] = (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
  return atlas;
}

Picture WaterPicture() {
  Picture water{kSide, kSide, std::vector<uint32_t>(static_cast<size_t>(kSide) * kSide)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double ripple = std::sin(x * 0.19) + std::sin(y * 0.23 + x * 0.05) + std::sin((x + y) * 0.11);
      // The ripple lies within -3 to 3, so level runs from 0 to 15 and the picture has at most
      // sixteen colours; ripple 0 gives 7.5, rounded to 8.
      const int level = static_cast<int>(std::lround((ripple + 3.0) / 6.0 * 15.0));
      water.pixels[static_cast<size_t>(y) * kSide + x] =
          (static_cast<uint32_t>(10 + level * 2) << 16) | (static_cast<uint32_t>(40 + level * 4) << 8) |
          static_cast<uint32_t>(90 + level * 6);
    }
  return water;
}

}  // namespace tools
