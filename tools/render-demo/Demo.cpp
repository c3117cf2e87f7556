/*
 * Draws one fixed scene through the render component's function table and saves it as a
 * screenshot. Run starts the component, loads a generated ground texture, sets the drawing state,
 * light, fog and camera, then draws the landscape and puts text and a small picture on top. The
 * texture has to be loaded under the same name that the landscape later selects. The scene is
 * computed from constants, and only the resolution comes from the component.
 */
#include "tools/render-demo/Demo.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/gdi.h"
#include "tools/texture/TextureWriter.h"

namespace demo {

namespace {

// 64 cells of 20 units make a ground of 1280 by 1280. Its 65 x 65 = 4225 vertices fit 16-bit
// indices; beyond 255 cells a side they would not.
constexpr int kCells = 64;
constexpr float kCellSize = 20.0f;

float Height(float x, float y) { return 25.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f); }

// Takes the height differences across two units in x and in y as two tangents and crosses them. On
// level ground these are (2, 0, 0) and (0, 2, 0), whose product (0, 0, 4) points up and is then
// scaled to length 1.
Vec3 Normal(float x, float y) {
  const float e = 1.0f;
  Vec3 a(2 * e, 0, Height(x + e, y) - Height(x - e, y)), b(0, 2 * e, Height(x, y + e) - Height(x, y - e)), n;
  Vec3Cross(n, a, b);
  return Vec3Normalize(n, n);
}

std::vector<uint8_t> GroundTexture() {
  tools::Picture picture{64, 64, {}};
  // Squares of 8 pixels: x = 8, y = 0 gives 1 + 0, which is odd, so kGroundA; the corner at 0, 0
  // gets kGroundB.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.pixels.push_back(((x / 8 + y / 8) % 2) ? kGroundA : kGroundB);
  return tools::WriteTexture(kTexture565, picture);
}

void DrawLandscape(CoreLinkTable& gfx) {
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      const float x = i * kCellSize, y = j * kCellSize;
      ModelVertex v;
      v.position = Vec3(x, y, Height(x, y));
      v.normal = Normal(x, y);
      // An eighth of the texture per cell, so one check covers one cell and the texture repeats
      // every 8 cells, or 160 units.
      v.u = i * 0.125f;
      v.v = j * 0.125f;
      vertices.push_back(v);
    }
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      // A row has kCells + 1 vertices, so n + 65 is the neighbour in the next row. The cell at n =
      // 0 gives the triangles 0, 1, 66 and 0, 66, 65, which share the diagonal.
      const uint16_t n = uint16_t(j * (kCells + 1) + i);
      for (uint16_t k :
           {n, uint16_t(n + 1), uint16_t(n + kCells + 2), n, uint16_t(n + kCells + 2), uint16_t(n + kCells + 1)})
        indices.push_back(k);
    }
  MaterialRecord material{};
  InitMaterial(material.material, 1.0f, 1.0f, 1.0f);
  material.material.ambient[0] = material.material.ambient[1] = material.material.ambient[2] = 0.4f;
  Matrix4 world;
  MatrixIdentity(world);
  gfx.gfxfakeSetWorldMatrix(&world);
  gfx.gfxfakeSetMaterial(&material);
  // Must match the name that Run gave to gfxLoadTexture.
  gfx.gfxfakeSetAsCurrent("ground.tga");
  gfx.gfxfakeITriangleListD3D(vertices.data(), indices.data(), int32_t(vertices.size()), int32_t(indices.size()), 0);
}

void SetCamera(CoreLinkTable& gfx, int width, int height) {
  // As the game's camera: looking along -y from north of the point, up the
  // view's forward direction, 30 degrees, near 20 and far 1400.
  const Vec3 forward(0, -1, 0);
  const Vec3 eye(640, 1350, 260);
  Matrix4 view, projection;
  Vec3 target;
  // The target is only a short step from the eye, at (640, 1349.2, 259.65); it sets the direction,
  // slightly downwards, not a distance.
  Vec3Add(target, eye, Vec3(0, -0.8f, -0.35f));
  MatrixLookAt(view, eye, target, forward);
  // The aspect is height over width, so 800 by 600 gives 0.75.
  SetProjectionMatrix(projection, 30.0f * 3.1415f / 180.0f, float(height) / float(width), 20.0f, 1400.0f);
  gfx.gfxSetViewMatrix(&view);
  gfx.gfxSetProjectionMatrix(&projection);
}

void DrawOverlay(CoreLinkTable& gfx) {
  RenderSurface* active = gfx.gfxGetActiveSurf();
  HDC dc = nullptr;
  if (active->GetDC(&dc) == kSurfaceOk) {
    platform::SetBkMode(dc, platform::TRANSPARENT);
    platform::SetTextColor(dc, platform::RGB(255, 255, 255));
    platform::HFONT font = platform::CreateFont(-24, 0, 0, 0, platform::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    platform::HFONT old = platform::SelectObject(dc, font);
    platform::TextOut(dc, kTextX, kTextY, kText, int(std::char_traits<char>::length(kText)));
    // The old font goes back first, because GDI objects must not be deleted while selected into a
    // device context.
    platform::SelectObject(dc, old);
    platform::DeleteObject(font);
    active->ReleaseDC(dc);
  }
  RenderSurface* picture = gfx.gfxMakeSurf(kPictureSize, kPictureSize);
  if (!picture) return;
  if (picture->GetDC(&dc) == kSurfaceOk) {
    platform::Surface& pixels = dc->Target();
    // The four bands below cover just the border, so the middle keeps the key colour and the keyed
    // copy leaves the scene visible there.
    pixels.Fill(platform::kPixelAlpha);  // opaque key colour
    const uint32_t frame = platform::kPixelAlpha | kPictureColor;
    pixels.FillRect({0, 0, kPictureSize, kPictureFrame}, frame);
    pixels.FillRect({0, kPictureSize - kPictureFrame, kPictureSize, kPictureSize}, frame);
    pixels.FillRect({0, 0, kPictureFrame, kPictureSize}, frame);
    pixels.FillRect({kPictureSize - kPictureFrame, 0, kPictureSize, kPictureSize}, frame);
    picture->ReleaseDC(dc);
  }
  const Rect32 all{0, 0, kPictureSize, kPictureSize};
  // Repeats while the surface is busy; any other result, an error included, ends the loop.
  while (active->BltFast(kPictureX, kPictureY, picture, &all, kBltFastSrcColorKey | kBltFastWait) ==
         kSurfaceStillDrawing) {
  }
  picture->Release();
}

}  // namespace

int Run(tools::RenderLoader& render, const char* screenshot) {
  CoreLinkTable& gfx = render.Table();
  if (!gfx.gfxInit()) {
    std::fprintf(stderr, "render-demo: the render component did not start\n");
    return 1;
  }
  // The camera needs the real size for its aspect, so the resolution is read once the component
  // has started.
  int32_t width = 0, height = 0;
  gfx.gfxGetResolution(&width, &height);
  const auto texture = GroundTexture();
  if (!gfx.gfxLoadTexture(texture.data(), uint32_t(texture.size()), "ground.tga")) {
    std::fprintf(stderr, "render-demo: the ground texture was refused\n");
    return 1;
  }
  gfx.gfxShadeMode(kShadeGouraud);
  gfx.gfxCullMode(kCullNone);
  gfx.gfxZBufferEnable(1);
  gfx.gfxZWriteEnable(1);
  gfx.gfxTexFilter(kFilterLinear);
  gfx.gfxTrancparency(1);
  const Vec3 origin(0, 0, 0), light(1, 1, -1);
  gfx.gfxCreateLight(&origin, &light, 1.0f, 1.0f, 1.0f);
  gfx.gfxSetAmbient(0x606060);
  gfx.gfxSetFogColor(kFogColor);
  gfx.gfxStartLinearVertexFog(kFogStart, kFogEnd, 0);
  gfx.gfxEnableFog(1);
  SetCamera(gfx, width, height);

  gfx.gfxClearBuffer(int32_t(kClearColor));
  // The landscape is handed over before gfxBegin, and gfxfakeDrawAll then runs between gfxBegin
  // and gfxEnd.
  DrawLandscape(gfx);
  gfx.gfxBegin();
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  gfx.gfxEnd();
  // Drawn after the 3D scene has ended and before the flip, so the text and picture lie over the
  // ground in the same frame.
  DrawOverlay(gfx);
  gfx.gfxFlip();
  if (!gfx.gfxScreenShot(screenshot)) {
    std::fprintf(stderr, "render-demo: no screenshot %s\n", screenshot);
    return 1;
  }
  gfx.gfxKillAllTextures();
  gfx.gfxClose();
  return 0;
}

}  // namespace demo
