/*
 * Draws a rectangle on the ground by cutting it along the terrain's cell edges and sending one
 * triangle fan for each piece. DrawGroundDecal fills the shared material and colour first, then
 * hands each piece to DrawDecalCell, which adds points on the cell's diagonal and places the
 * vertices just above the ground height. DrawDecalCell takes its colour and mode from that shared
 * state, so a direct call draws with whatever the last decal set.
 */
#include "world/GroundDecal.h"

#include <cmath>
#include <cstring>

#include "core/components/EntryPoints.h"
#include "world/Earth.h"

MaterialRecord DecalMaterial{};

namespace {

constexpr int kMaxPatchVertices = 6;
uint32_t decalColour = 0;  // the grey of the decal being drawn, alpha 0

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A NaN shade fails the first test and gives 0, so the conversion only sees values between 0 and
// 255; 128.7 becomes 0x808080.
uint32_t Grey(float shade) {
  const uint32_t g = !(shade > 0.0f) ? 0u : shade >= 255.0f ? 255u : static_cast<uint32_t>(shade);
  return (g << 16) | (g << 8) | g;
}

// The next cell edge after v along an axis of cells of the given size, not
// beyond the end.
float NextEdge(float v, float size, float end) {
  // A v already on an edge moves on to the following one: with size 20 and end 50, 25 gives 40,
  // and 40 gives 60, cut to 50.
  const float edge = (std::floor(v / size) + 1.0f) * size;
  return edge < end ? edge : end;
}

}  // namespace

void DrawGroundDecal(const Vec3& low, const Vec3& high, const Vec3& textureLow, const Vec3& textureHigh,
                     float shade) {
  if (TheEarth == nullptr || !Finite(low) || !Finite(high)) return;
  if (!gfxfakeSetAsCurrent || !gfxfakeSetMaterial || !gfxfakeSetWorldMatrix || !gfxfakeTriangleFanD3DL) return;
  const float width = TheEarth->CellSizeX, depth = TheEarth->CellSizeY;
  if (!(width > 0.0f) || !(depth > 0.0f)) return;

  DecalMaterial = MaterialRecord{};
  RenderMaterial& m = DecalMaterial.material;
  m.emissive[0] = m.emissive[1] = m.emissive[2] = shade;
  // The record was just zeroed and its last byte is not written here, so the name stays
  // terminated.
  std::strncpy(DecalMaterial.texture, kDecalTexture, sizeof DecalMaterial.texture - 1);
  DecalMaterial.mode = static_cast<int32_t>(kDeferredDecal);
  decalColour = Grey(shade);
  Matrix4 identity;
  MatrixIdentity(identity);
  gfxfakeSetAsCurrent(kDecalTexture);
  gfxfakeSetMaterial(&DecalMaterial);
  gfxfakeSetWorldMatrix(&identity);

  const float su = (textureHigh.x - textureLow.x) / (high.x - low.x);
  const float sv = (textureHigh.y - textureLow.y) / (high.y - low.y);
  // Each loop ends where a cell edge no longer advances (far from the
  // origin a float cannot step by one cell).
  for (float x = low.x; x < high.x;) {
    const float nx = NextEdge(x, width, high.x);
    if (!(nx > x)) break;
    for (float y = low.y; y < high.y;) {
      const float ny = NextEdge(y, depth, high.y);
      if (!(ny > y)) break;
      DrawDecalCell(x, y, nx, ny, textureLow.x + (x - low.x) * su, textureLow.y + (y - low.y) * sv,
                    (nx - x) * su, (ny - y) * sv);
      y = ny;
    }
    x = nx;
  }
}

void DrawDecalCell(float xa, float ya, float xb, float yb, float ua, float va, float du, float dv) {
  if (TheEarth == nullptr || !gfxfakeTriangleFanD3DL) return;
  const float width = TheEarth->CellSizeX, depth = TheEarth->CellSizeY;
  if (!(width > 0.0f) || !(depth > 0.0f)) return;
  const float cx = width * std::floor(xa / width), cy = depth * std::floor(ya / depth);
  // The cell's diagonal is the line x - cx = y - cy.
  auto side = [&](float x, float y) { return x - cx < y - cy; };
  struct Point {
    float x, y;
  };
  const Point corners[4] = {{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}};
  // Entry k is where the diagonal meets the line through corners k and k + 1, used only if those
  // corners lie on different sides. In a 20 by 20 cell at the origin, a patch from (0, 0) to (20,
  // 10) adds (10, 10) and (0, 0), making six vertices.
  const Point crossings[4] = {{cx + ya - cy, ya}, {xb, cy + xb - cx}, {cx + yb - cy, yb}, {xa, cy + xa - cx}};
  Point polygon[kMaxPatchVertices];
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    const Point& a = corners[k];
    const Point& b = corners[(k + 1) % 4];
    polygon[count++] = a;
    if (side(a.x, a.y) != side(b.x, b.y) && count < kMaxPatchVertices) polygon[count++] = crossings[k];
  }
  LitVertex vertices[kMaxPatchVertices];
  for (int n = 0; n < count; ++n) {
    const Point& p = polygon[n];
    vertices[n] = LitVertex{Vec3(p.x, p.y, TheEarth->HeightAt(p.x, p.y) + kDecalLift), 0, decalColour, 0,
                            ua + du * (p.x - xa) / (xb - xa), va + dv * (p.y - ya) / (yb - ya)};
  }
  gfxfakeTriangleFanD3DL(vertices, count, static_cast<uint32_t>(DecalMaterial.mode));
}
