// The GL tests' render component: render.so loaded once per test program as
// the game loads it, started, and set back to a plain state before each
// test; frames are read back through a surface of the component.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/library.h"
#include "platform/surface.h"
#include "render/RenderStatistics.h"
#include "tools/render-demo/RenderLoader.h"
#include "tools/texture/TextureWriter.h"

namespace gl_test {

inline tools::RenderLoader& Render() {
  static tools::RenderLoader* loader = [] {
    auto* l = new tools::RenderLoader;
    std::string error;
    if (!l->Open(RENDER_DIR, error)) ADD_FAILURE() << error;
    return l;
  }();
  return *loader;
}

// A symbol the loaded component exports beside its entry points.
inline void* RenderSymbol(const char* name) {
  static platform::LibraryHandle library = [] {
    std::string error;
    platform::LibraryHandle opened = platform::OpenLibraryUnder(RENDER_DIR, "render.so", &error);
    EXPECT_NE(opened, nullptr) << error;
    return opened;
  }();
  return library ? platform::LibrarySymbol(library, name) : nullptr;
}

// What the loaded component has drawn so far (its render_statistics).
inline RenderStatistics ReadStatistics() {
  static auto read = reinterpret_cast<RenderStatisticsFunction>(RenderSymbol(kRenderStatisticsExport));
  RenderStatistics s;
  if (read) read(&s);
  return s;
}

// Puts the last flipped frame on the window now (render_show_flipped), as
// the game's next frame would.
inline void ShowFlipped() {
  static auto show = reinterpret_cast<RenderShowFlippedFunction>(RenderSymbol(kRenderShowFlippedExport));
  EXPECT_NE(show, nullptr);
  if (show) show();
}

class Gl : public ::testing::Test {
 protected:
  CoreLinkTable& gfx = Render().Table();

  void SetUp() override {
    ASSERT_EQ(gfx.gfxInit(), 1);
    ASSERT_EQ(gfx.gfxSetVideoMode(800, 600, 32), 1);
    Matrix4 identity;
    MatrixIdentity(identity);
    gfx.gfxSetWorldMatrix(&identity);
    gfx.gfxSetViewMatrix(&identity);
    gfx.gfxSetProjectionMatrix(&identity);
    gfx.gfxfakeSetWorldMatrix(&identity);
    gfx.gfxShadeMode(kShadeGouraud);
    gfx.gfxCullMode(kCullNone);
    gfx.gfxZBufferEnable(1);
    gfx.gfxZWriteEnable(1);
    gfx.gfxTexFilter(kFilterNearest);
    gfx.gfxTrancparency(0);
    gfx.gfxEnableAlphaBlend(0);
    gfx.gfxEnableFog(0);
    gfx.gfxSetAmbient(0xFFFFFF);
    gfx.gfxSetAsCurrent(nullptr);
    gfx.gfxfakeSetAsCurrent(nullptr);
    gfx.gfxfakeClearAll();
    gfx.gfxKillAllTextures();
    gfx.gfxClearBuffer(0);
    tools::RenderLoader::Lines().clear();
  }

  platform::Surface& Frame() {
    platform::Surface* frame = Render().Capture();
    if (!frame) {
      ADD_FAILURE() << "no frame";
      static auto none = platform::Surface::Create(1, 1);
      return *none;
    }
    return *frame;
  }
  static uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

  // A white material that shows its texture unlit: emissive 1.
  static MaterialRecord Bright() {
    MaterialRecord m{};
    InitMaterial(m.material, 0, 0, 0);
    for (int i = 0; i < 3; ++i) m.material.emissive[i] = 1.0f;
    return m;
  }

  // A screen rectangle as four screen vertices (a fan or one rectangle).
  static void Quad(ScreenVertex out[4], float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFF,
                   float z = 0.5f, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    out[0] = {x0, y0, z, 1, color, 0, u0, v0};
    out[1] = {x1, y0, z, 1, color, 0, u1, v0};
    out[2] = {x1, y1, z, 1, color, 0, u1, v1};
    out[3] = {x0, y1, z, 1, color, 0, u0, v1};
  }

  bool Load(const std::vector<uint8_t>& file, const char* name) {
    return gfx.gfxLoadTexture(file.data(), uint32_t(file.size()), name) == 1;
  }
};

// Four texels: red top left, green top right, blue bottom left, white bottom right.
inline tools::Picture Quadrants(int size = 2) {
  tools::Picture p{size, size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool right = x >= size / 2, bottom = y >= size / 2;
      p.pixels.push_back(bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000));
    }
  return p;
}

}  // namespace gl_test
