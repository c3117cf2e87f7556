// The 3D math types shared by the game, the render component and the mission
// libraries: Vec3, the row-vector Matrix4 and the 80-byte RenderMaterial.
//
// Matrix4 is row-major with row vectors: a point p is transformed as p * M,
// rows 0 to 2 hold the images of the axes and elements 12 to 14 the
// translation; a product A * B applies A first. z is up. The render component
// takes matrices in this same layout. All types are plain values; nothing
// here allocates or logs.
#pragma once

#include <cstddef>
#include <cstdint>

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};
static_assert(sizeof(Vec3) == 12);

struct Matrix4 {
  float m[16];
};
static_assert(sizeof(Matrix4) == 64);

// A terrain cell.
struct CellCoord {
  int32_t x = 0, y = 0;
};

#pragma pack(push, 1)
// The material record the render component takes; the same 80 bytes open
// every material of a model file.
struct RenderMaterial {
  uint32_t size;           // always 80
  float diffuse[4];        // r, g, b, a
  float ambient[4];
  float specular[4];
  float emissive[4];
  float power;
  uint32_t textureHandle;
  uint32_t rampSize;
};
#pragma pack(pop)
static_assert(sizeof(RenderMaterial) == 80);
static_assert(offsetof(RenderMaterial, diffuse) == 4);
static_assert(offsetof(RenderMaterial, ambient) == 20);
static_assert(offsetof(RenderMaterial, specular) == 36);
static_assert(offsetof(RenderMaterial, emissive) == 52);
static_assert(offsetof(RenderMaterial, power) == 68);
static_assert(offsetof(RenderMaterial, textureHandle) == 72);
static_assert(offsetof(RenderMaterial, rampSize) == 76);
