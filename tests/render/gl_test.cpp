// The render component drawing under Xvfb: matrix conventions, depth, culling,
// textures of the three codes, mip sets, texture writes, the key colour, the
// deferred passes, light and fog, and the overlay over the 3D frame.
#include <cmath>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "tests/render/gl_fixture.h"
#include "tests/render/gl_matrix_checks.h"

namespace gl_test {
namespace {

// Draws small scenes of known colours through the component's function table and reads single
// pixels back from a capture. Screen vertices are drawn at once in pixel coordinates. The gfxfake
// calls record lists instead, which gfxfakeDrawAll draws and gfxfakeClearAll empties. Tests that
// set no camera place deferred vertices directly in -1..1 with y up, so x = -1 is pixel 0, x = 1
// is pixel 800 and y = 1 is the top row. Textures, culling, blending and depth settings stay in
// force between draws, so a test that needs another state has to switch it itself.
TEST_F(Gl, InitSizesTheMainWindowAndReportsTheResolution) {
  int32_t w = 0, h = 0;
  gfx.gfxGetResolution(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  platform::WindowRect rect;
  ASSERT_TRUE(platform::GetWindowRect(static_cast<platform::WindowHandle>(gfx.mainWindow), &rect));
  EXPECT_EQ(rect.right - rect.left, 800);
  EXPECT_EQ(rect.bottom - rect.top, 600);
  EXPECT_EQ(gfx.gfxInit(), 1) << "a second start is harmless";
  EXPECT_EQ(gfx.gfxFlip(), 1);
}

// The size must be the one the window opened with: the helper scales its expected pixels by it and
// scans the capture up to it.
TEST_F(Gl, MatrixConventionsAt800x600) { CheckMatrixConventions(gfx, Render(), 800, 600); }

// Right and bottom edges are exclusive: the quad from 10, 20 to 24, 40 fills columns 10 to 23 and
// rows 20 to 39. Probes on both sides of the edges catch a shift of a single pixel.
TEST_F(Gl, ScreenVerticesCoverExactlyTheirPixels) {
  ScreenVertex q[4];
  Quad(q, 10, 20, 24, 40, 0xFFFF0000);
  gfx.gfxTriangleFan(q, 4);
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(10, 20)), 0xFF0000u);
  EXPECT_EQ(Rgb(f.PixelAt(23, 39)), 0xFF0000u);
  EXPECT_EQ(Rgb(f.PixelAt(24, 39)), 0u);
  EXPECT_EQ(Rgb(f.PixelAt(23, 40)), 0u);
  EXPECT_EQ(Rgb(f.PixelAt(9, 20)), 0u);
  // A rectangle list takes its vertices in fours, so the second quad starts at two + 4. The gap
  // between them must not be bridged as a fan or strip would do.
  ScreenVertex two[8];
  Quad(two, 100, 100, 110, 110, 0xFF00FF00);
  Quad(two + 4, 200, 100, 210, 110, 0xFF0000FF);
  gfx.gfxRectangleList(two, 8);
  auto& g = Frame();
  EXPECT_EQ(Rgb(g.PixelAt(105, 105)), 0x00FF00u);
  EXPECT_EQ(Rgb(g.PixelAt(205, 105)), 0x0000FFu);
}

TEST_F(Gl, AlphaZeroWithBlendingOffStillDraws) {
  ScreenVertex q[4];
  Quad(q, 0, 0, 50, 50, 0x00FFFFFF);  // the console's text colour: white, alpha 0
  gfx.gfxTriangleFan(q, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(25, 25)), 0xFFFFFFu);
  // No factors are set before this, so the starting ones have to be source alpha and its inverse:
  // red * 0 + white * 1 leaves white.
  gfx.gfxEnableAlphaBlend(1);
  Quad(q, 0, 0, 50, 50, 0x00FF0000);
  gfx.gfxTriangleFan(q, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(25, 25)), 0xFFFFFFu) << "blended at alpha 0 it leaves the frame";
  // With factors one and zero the source replaces the frame whatever its alpha, so the same quad
  // now shows red. All three quads share one depth, so the later ones are seen only because equal
  // depth passes the test.
  gfx.gfxAlphaBlend(kBlendOne, kBlendZero);
  gfx.gfxTriangleFan(q, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(25, 25)), 0xFF0000u);
  gfx.gfxAlphaBlend(kBlendSrcAlpha, kBlendInvSrcAlpha);
}

// The quads overlap in columns 50 to 99. Pixel 75 therefore tells which of them won, while 125
// belongs to the far one alone and shows that it was drawn at all.
TEST_F(Gl, DepthTestAndDepthWrites) {
  ScreenVertex nearQuad[4], farQuad[4];
  Quad(nearQuad, 0, 0, 100, 100, 0xFFFF0000, 0.2f);
  Quad(farQuad, 50, 0, 150, 100, 0xFF0000FF, 0.8f);
  gfx.gfxTriangleFan(nearQuad, 4);
  gfx.gfxTriangleFan(farQuad, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(75, 50)), 0xFF0000u) << "the nearer one stays";
  EXPECT_EQ(Rgb(Frame().PixelAt(125, 50)), 0x0000FFu);
  gfx.gfxZBufferEnable(0);
  gfx.gfxTriangleFan(farQuad, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(75, 50)), 0x0000FFu) << "no test: the later one wins";
  gfx.gfxZBufferEnable(1);
  // The clear has to reset depth as well as colour. Otherwise the near quad's 0.2 from the first
  // draw would still reject the far one at 0.8 below.
  gfx.gfxClearBuffer(0);
  gfx.gfxZWriteEnable(0);
  gfx.gfxTriangleFan(nearQuad, 4);
  // Writes come back on before the far quad, so only the near one is drawn without leaving depth.
  // The far quad then passes and paints over it.
  gfx.gfxZWriteEnable(1);
  gfx.gfxTriangleFan(farQuad, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(75, 50)), 0x0000FFu) << "the near quad left no depth";
}

TEST_F(Gl, CullingByTheWindingOnTheScreen) {
  // Clockwise on the screen (y down).
  const ScreenVertex cw[3] = {{100, 100, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                              {200, 100, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                              {100, 200, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}};
  // Swapping the last two vertices reverses the winding and keeps the same area, so one probe at
  // 120, 120 serves both triangles.
  const ScreenVertex ccw[3] = {cw[0], cw[2], cw[1]};
  // A mode names the winding that is dropped, not the one kept: kCullCounterClockwise still draws
  // the clockwise triangle.
  struct Case {
    int32_t mode;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{kCullNone, true, true}, {kCullCounterClockwise, true, false}, {kCullClockwise, false, true}};
  for (const Case& c : cases) {
    gfx.gfxCullMode(c.mode);
    // Clearing before each draw makes a non-black probe mean that this very triangle was drawn,
    // not the one before it.
    gfx.gfxClearBuffer(0);
    gfx.gfxTriangleFan(cw, 3);
    EXPECT_EQ(Rgb(Frame().PixelAt(120, 120)) != 0, c.clockwiseDrawn) << c.mode;
    gfx.gfxClearBuffer(0);
    gfx.gfxTriangleFan(ccw, 3);
    EXPECT_EQ(Rgb(Frame().PixelAt(120, 120)) != 0, c.counterDrawn) << c.mode;
  }
}

TEST_F(Gl, TexturesOfEveryCodeShowTheirTopRowAtTheTop) {
  for (int32_t code : {kTexturePalette, kTexture555, kTexture565}) {
    // Each format gets a name of its own, so a lookup cannot return the texture loaded in the turn
    // before.
    const std::string name = "quadrants" + std::to_string(code) + ".tga";
    ASSERT_TRUE(Load(tools::WriteTexture(code, Quadrants(2)), name.c_str()));
    EXPECT_EQ(gfx.gfxGetTextureBPP(name.c_str()), code);
    EXPECT_EQ(gfx.gfxSetAsCurrent(name.c_str()), 1);
    ScreenVertex q[4];
    // Each quadrant covers 100 by 100 pixels and is probed at its middle, away from edges where
    // neighbouring texels could mix. Channels are only 0 or 255, which five and six bits hold
    // without loss.
    Quad(q, 100, 100, 300, 300);
    gfx.gfxClearBuffer(0);
    gfx.gfxTriangleFan(q, 4);
    auto& f = Frame();
    EXPECT_EQ(Rgb(f.PixelAt(150, 150)), 0xFF0000u) << code;
    EXPECT_EQ(Rgb(f.PixelAt(250, 150)), 0x00FF00u) << code;
    EXPECT_EQ(Rgb(f.PixelAt(150, 250)), 0x0000FFu) << code;
    EXPECT_EQ(Rgb(f.PixelAt(250, 250)), 0xFFFFFFu) << code;
  }
  // A failed lookup also drops the current texture. Were the last quadrants still in force, the
  // quad below would not show its plain vertex colour.
  EXPECT_EQ(gfx.gfxSetAsCurrent("missing.tga"), 0);
  ScreenVertex q[4];
  Quad(q, 0, 0, 10, 10, 0xFF123456);
  gfx.gfxTriangleFan(q, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(5, 5)), 0x123456u) << "no texture: the vertex colour";
}

// The colour is packed into 565, so callers that compare exactly must use channels of 0 or 255.
// Other values can come back changed.
std::vector<uint8_t> Solid(int size, uint32_t rgb) {
  return tools::WriteTexture(kTexture565, tools::Picture{size, size, std::vector<uint32_t>(size_t(size) * size, rgb)});
}

TEST_F(Gl, MipSetsShowTheLevelOfTheDrawnSize) {
  const auto full = Solid(256, 0xFF0000), half = Solid(128, 0x00FF00), quarter = Solid(64, 0x0000FF);
  ASSERT_EQ(gfx.gfxLoadMipMap("mip.tga", full.data(), uint32_t(full.size()), half.data(), uint32_t(half.size()),
                              quarter.data(), uint32_t(quarter.size())),
            1);
  gfx.gfxSetAsCurrent("mip.tga");
  ScreenVertex q[4];
  // Drawn at 256, 128 and 64 pixels, the set gives one texel per pixel at levels 0, 1 and 2. Each
  // level has its own colour, so the pixel names the level that was sampled.
  Quad(q, 0, 0, 256, 256);
  gfx.gfxTriangleFan(q, 4);
  Quad(q, 300, 0, 428, 128);
  gfx.gfxTriangleFan(q, 4);
  Quad(q, 500, 0, 564, 64);
  gfx.gfxTriangleFan(q, 4);
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(128, 128)), 0xFF0000u);
  EXPECT_EQ(Rgb(f.PixelAt(364, 64)), 0x00FF00u);
  EXPECT_EQ(Rgb(f.PixelAt(532, 32)), 0x0000FFu);
}

TEST_F(Gl, SubRectangleWritesAreSeenInTheNextDraw) {
  tools::Palette palette{};
  // Index 0 is dark grey rather than black, so untouched texels can be told from a frame where
  // nothing was drawn.
  palette[0] = 0x101010;
  palette[5] = 0xFF00FF;
  ASSERT_TRUE(Load(tools::WritePaletteTexture(256, 256, std::vector<uint8_t>(256 * 256, 0), palette), "water.tga"));
  const std::vector<uint8_t> image(64 * 64, 5);
  // The rectangle excludes its right and bottom edge: columns 127 to 190 and rows 0 to 63 change.
  // The last argument is the length of an image row, here 64.
  EXPECT_EQ(gfx.gfxWriteTexture("water.tga", image.data(), Rect32{127, 0, 191, 64}, 64), 1);
  gfx.gfxSetAsCurrent("water.tga");
  ScreenVertex q[4];
  // At 256 pixels for 256 texels, screen pixels and texels have the same coordinates, so the
  // probes can sit just inside and just outside the written edge.
  Quad(q, 0, 0, 256, 256);
  gfx.gfxTriangleFan(q, 4);
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(127, 0)), 0xFF00FFu);
  EXPECT_EQ(Rgb(f.PixelAt(190, 63)), 0xFF00FFu);
  EXPECT_EQ(Rgb(f.PixelAt(126, 10)), 0x101010u);
  EXPECT_EQ(Rgb(f.PixelAt(191, 10)), 0x101010u);
  EXPECT_EQ(Rgb(f.PixelAt(150, 64)), 0x101010u);

  ASSERT_TRUE(Load(Solid(64, 0), "rgb.tga"));
  // The picture is larger than the 64 by 64 texture, and its upper left part is taken without
  // scaling. Red must stay in row 10. Scaled down by four it would land near row 2, and read with
  // rows of 64 it would start at row 40.
  std::vector<uint16_t> rgb(256 * 256, tools::Pack565(0x00FF00));
  for (int x = 0; x < 256; ++x) rgb[10 * 256 + x] = tools::Pack565(0xFF0000);  // row 10 red
  EXPECT_EQ(gfx.gfxWriteTextureRGB("rgb.tga", rgb.data(), 256, 256), 1);
  gfx.gfxSetAsCurrent("rgb.tga");
  Quad(q, 300, 0, 364, 64);
  gfx.gfxTriangleFan(q, 4);
  auto& g = Frame();
  EXPECT_EQ(Rgb(g.PixelAt(330, 10)), 0xFF0000u);
  EXPECT_EQ(Rgb(g.PixelAt(330, 11)), 0x00FF00u);
}

TEST_F(Gl, DamagedTexturesAreRefusedWithALogLine) {
  auto file = Solid(64, 0xFFFFFF);
  // The size passed below is that of the shortened buffer, so the loader can only notice the
  // damage by comparing the header's promise with the bytes it was given.
  file.resize(file.size() / 2);
  EXPECT_EQ(gfx.gfxLoadTexture(file.data(), uint32_t(file.size()), "bad.tga"), 0);
  // A refused texture must leave no entry behind: its name reads as unknown, with 0 as the format.
  EXPECT_EQ(gfx.gfxGetTextureBPP("bad.tga"), 0);
  EXPECT_TRUE(tools::RenderLoader::Logged("gfxLoadTexture: texture \"bad.tga\" refused"));
}

TEST_F(Gl, TheKeyTexelIsTransparentOnlyWithTransparencyOn) {
  // The left texel is the black key and the right one white. Stretched over 100 pixels, their
  // centres fall on columns 25 and 75, where the probes read them unmixed.
  tools::Picture glyph{2, 1, {0x000000, 0xFFFFFF}};
  ASSERT_TRUE(Load(tools::WriteTexture(kTexturePalette, glyph), "font.tga"));
  for (int on : {0, 1}) {
    gfx.gfxTrancparency(on);
    gfx.gfxClearBuffer(0x800000);
    gfx.gfxSetAsCurrent("font.tga");
    ScreenVertex q[4];
    Quad(q, 0, 0, 100, 50, 0x00FFFFFF, 0.0002f);
    gfx.gfxTriangleFan(q, 4);
    auto& f = Frame();
    // Without transparency the key texel covers the dark red frame with black. With it the frame
    // shows through, while the white texel is the same either way.
    EXPECT_EQ(Rgb(f.PixelAt(25, 25)), on ? 0x800000u : 0u) << on;
    EXPECT_EQ(Rgb(f.PixelAt(75, 25)), 0xFFFFFFu) << on;
  }
}

// A texture drawn without key texels has them once one is written in: the
// written texel is transparent at the next draw.
TEST_F(Gl, AKeyTexelWrittenIntoATextureIsTransparent) {
  tools::Palette palette{};
  palette[0] = 0x000000;
  palette[1] = 0x808080;
  palette[2] = 0xFFFFFF;
  // The palette has the key at index 0, but no texel uses it yet. Only the later write makes the
  // texture need the transparent path, so a choice fixed at loading would fail here.
  ASSERT_TRUE(Load(tools::WritePaletteTexture(2, 1, {1, 2}, palette), "glyph.tga"));
  gfx.gfxTrancparency(1);
  const auto draw = [&] {
    gfx.gfxClearBuffer(0x800000);
    gfx.gfxSetAsCurrent("glyph.tga");
    ScreenVertex q[4];
    Quad(q, 0, 0, 100, 50, 0x00FFFFFF, 0.0002f);
    gfx.gfxTriangleFan(q, 4);
    const auto& f = Frame();
    return std::pair{Rgb(f.PixelAt(25, 25)), Rgb(f.PixelAt(75, 25))};
  };
  EXPECT_EQ(draw(), (std::pair{0x808080u, 0xFFFFFFu})) << "no key texel yet";
  const uint8_t key = 0;
  // One texel at the left is overwritten with index 0. The right one has to keep its white, which
  // shows that the write stayed within its rectangle.
  ASSERT_EQ(gfx.gfxWriteTexture("glyph.tga", &key, Rect32{0, 0, 1, 1}, 1), 1);
  EXPECT_EQ(draw(), (std::pair{0x800000u, 0xFFFFFFu})) << "the written key texel";
}

// A flat square of model vertices over x, y in [x0, x1] at height z.
void Square(ModelVertex v[4], float x0, float y0, float x1, float y1, float z, const Vec3& normal = Vec3(0, 0, 1)) {
  // The corners run round the square from x0, y0, so indices 0, 1, 2, 0, 2, 3 cut it into a lower
  // right and an upper left half. A caller passing just the first three vertices draws the lower
  // right half.
  const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) v[i] = ModelVertex{Vec3(xy[i][0], xy[i][1], z), normal, 0, 0};
}

TEST_F(Gl, DeferredPassesBlendAsTheirFlagsSay) {
  // Orthographic-like: identity view and projection map x, y in -1..1 to the screen.
  ModelVertex ground[4], water[4];
  Square(ground, -1, -1, 1, 1, 0.5f);
  Square(water, 0, -1, 1, 0, 0.4f);
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  MaterialRecord grey{}, blue{};
  InitMaterial(grey.material, 0, 0, 0);
  InitMaterial(blue.material, 0, 0, 0);
  // Ambient and diffuse are zero, so emissive alone gives the colour: 0.5 is 128 in each channel,
  // whatever lights or normals there are.
  for (int i = 0; i < 3; ++i) grey.material.emissive[i] = 0.5f;
  blue.material.emissive[2] = 1.0f;
  // Recorded out of order: water first, then the ground it lies on.
  gfx.gfxfakeSetMaterial(&blue);
  // If passes ran in the order recorded, the water would blend with the cleared frame instead of
  // the grey ground.
  gfx.gfxfakeITriangleListD3D(water, indices, 4, 6, kDeferredWater);
  gfx.gfxfakeSetMaterial(&grey);
  gfx.gfxfakeITriangleListD3D(ground, indices, 4, 6, 0);
  // A decal on the ground's plane, shade 128, untextured (white).
  LitVertex decal[4];
  const float xy[4][2] = {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}};
  // The decal lies at the ground's own depth of 0.5 and must still show. It multiplies: 128 * 128
  // / 255 is about 64.
  for (int i = 0; i < 4; ++i) decal[i] = LitVertex{Vec3(xy[i][0], xy[i][1], 0.5f), 0, 0x00808080, 0, 0, 0};
  gfx.gfxfakeTriangleFanD3DL(decal, 4, kDeferredDecal);
  // Particles of emitter 3 adding blue 100 over the lower left.
  LitVertex spark[4];
  const float sxy[4][2] = {{-1, -1}, {0, -1}, {0, 0}, {-1, 0}};
  for (int i = 0; i < 4; ++i) spark[i] = LitVertex{Vec3(sxy[i][0], sxy[i][1], 0.3f), 0, 0x00000064, 0, 0, 0};
  gfx.gfxfakeRectangleListD3DL(spark, 4, 3);
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  auto& f = Frame();
  const uint32_t g = f.PixelAt(600, 150);  // the upper right: ground only
  EXPECT_NEAR(int(g & 255), 128, 2) << std::hex << g;
  // Upper left: the decal darkens the ground to about half.
  EXPECT_NEAR(int(f.PixelAt(200, 150) & 255), 64, 3);
  // Lower right: water at 0.75 over the grey ground.
  const uint32_t w = f.PixelAt(600, 450);
  // Blue is 191 from the water and 32 from the ground, about 223. Red comes from the ground alone,
  // a quarter of 128, or 32.
  EXPECT_NEAR(int(w & 255), int(0.75 * 255 + 0.25 * 128), 3);
  EXPECT_NEAR(int((w >> 16) & 255), int(0.25 * 128), 3);
  // Lower left: particles add without covering: 128 + 100 - 128 * 100 / 255.
  const uint32_t p = f.PixelAt(200, 450);
  EXPECT_NEAR(int(p & 255), 128 + 100 - 128 * 100 / 255, 3);
  // The particles carry no red, so the ground's red has to stay at 128. A pass that covered
  // instead of adding would lower it.
  EXPECT_NEAR(int((p >> 16) & 255), 128, 2);
}

// Where blending does not commute, lists are drawn in the order given, even
// when two lists of the same look lie apart: blue on the left, red over all,
// blue on the right leave red over blue on the left and blue over red on the
// right.
TEST_F(Gl, BlendedListsThatDoNotCommuteAreDrawnInTheirOrder) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool blending;  // gfxEnableAlphaBlend with the colours' alpha 0.5
  } cases[] = {{"water", kDeferredWater, false}, {"opaque lists while blending", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases draw to the same place, and blending builds on what is there, so the second must
    // start from black.
    gfx.gfxClearBuffer(0);
    gfx.gfxEnableAlphaBlend(c.blending ? 1 : 0);
    gfx.gfxAlphaBlend(kBlendSrcAlpha, kBlendInvSrcAlpha);
    MaterialRecord blue{}, red{};
    InitMaterial(blue.material, 0, 0, 0);
    InitMaterial(red.material, 0, 0, 0);
    blue.material.emissive[2] = 1.0f;
    red.material.emissive[0] = 1.0f;
    blue.material.diffuse[3] = red.material.diffuse[3] = 0.5f;
    ModelVertex left[4], all[4], right[4];
    Square(left, -1, -1, 0, 1, 0.5f);
    // All three squares share depth 0.5, so the depth test lets the later ones through and drawing
    // order alone decides the result.
    Square(all, -1, -1, 1, 1, 0.5f);
    Square(right, 0, -1, 1, 1, 0.5f);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    gfx.gfxfakeSetMaterial(&blue);
    gfx.gfxfakeITriangleListD3D(left, indices, 4, 6, c.flags);
    gfx.gfxfakeSetMaterial(&red);
    gfx.gfxfakeITriangleListD3D(all, indices, 4, 6, c.flags);
    gfx.gfxfakeSetMaterial(&blue);
    gfx.gfxfakeITriangleListD3D(right, indices, 4, 6, c.flags);
    gfx.gfxfakeDrawAll();
    gfx.gfxfakeClearAll();
    auto& f = Frame();
    const uint32_t l = f.PixelAt(200, 300), r = f.PixelAt(600, 300);
    // At alpha 0.5 the left half goes to blue 128, then to red 128 over blue 64; the right half
    // does the reverse. Joining the two blue lists into one call would give both halves the same
    // order, and one of the two checks would fail.
    EXPECT_GT((l >> 16) & 255, l & 255) << std::hex << l << ": red over blue";
    EXPECT_GT(r & 255, (r >> 16) & 255) << std::hex << r << ": blue over red";
  }
  gfx.gfxEnableAlphaBlend(0);
}

// Flat shading colours a triangle by its first vertex as the device counts
// them: triangle k of a fan by vertex k + 1, both triangles of a rectangle
// by its first corner.
TEST_F(Gl, FlatShadingTakesTheFirstVertexOfEachTriangle) {
  gfx.gfxShadeMode(kShadeFlat);
  const uint32_t red = 0x00FF0000, green = 0x0000FF00, blue = 0x000000FF, white = 0x00FFFFFF;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Each corner has a different colour, so the pixel tells which vertex was used. Fan triangle 0
  // is corners 0, 1, 2 and takes corner 1, green; triangle 1 is corners 0, 2, 3 and takes corner
  // 2, blue.
  const uint32_t colours[4] = {red, green, blue, white};
  LitVertex fan[4], rectangle[4];
  for (int i = 0; i < 4; ++i) {
    fan[i] = LitVertex{Vec3(corners[i][0], corners[i][1], 0.5f), 0, colours[i], 0, 0, 0};
    // The small rectangle covers pixels 160 to 240 by 120 to 180, within the fan's blue half. Its
    // colours are shifted by two, making its first corner blue. Any other corner would add red or
    // green.
    rectangle[i] = LitVertex{Vec3(corners[i][0] * 0.1f - 0.5f, corners[i][1] * 0.1f + 0.5f, 0.4f), 0,
                             colours[(i + 2) % 4], 0, 0, 0};
  }
  gfx.gfxfakeTriangleFanD3DL(fan, 4, 0);
  gfx.gfxfakeRectangleListD3DL(rectangle, 4, 0);
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(700, 550)), green) << "triangle 0 of the fan, lower right";
  EXPECT_EQ(Rgb(f.PixelAt(100, 50)), blue) << "triangle 1, upper left";
  // The rectangle adds its colour over the fan's blue: blue again only where
  // it is blue itself.
  EXPECT_EQ(Rgb(f.PixelAt(205, 155)), blue) << "the rectangle's lower right half";
  EXPECT_EQ(Rgb(f.PixelAt(195, 145)), blue) << "and its upper left half";
}

TEST_F(Gl, DeferredListsDrawWhatWasGivenNotWhatTheBufferHoldsNow) {
  MaterialRecord m = Bright();
  gfx.gfxfakeSetMaterial(&m);
  {
    ModelVertex v[4];
    Square(v, -1, -1, 0, 0, 0.5f);
    gfx.gfxfakeTriangleListD3D(v, 3, 0);  // the lower-left triangle
    // Both the vertices and the material change after recording. The draw below must still show a
    // white triangle at the lower left, so values were copied and no pointer into the caller's
    // storage is relied on.
    Square(v, 0, 0, 1, 1, 0.5f);          // the caller reuses its storage
    m.material.emissive[0] = 0;
  }
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(150, 500)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(f.PixelAt(650, 100)), 0u);
  gfx.gfxfakeDrawAll();  // emptied
  gfx.gfxClearBuffer(0);
  // The frame was cleared just before, so white at this pixel could only come from a list that
  // gfxfakeClearAll had left behind.
  gfx.gfxfakeDrawAll();
  EXPECT_EQ(Rgb(Frame().PixelAt(150, 500)), 0u);
}

TEST_F(Gl, OneDirectionalLightWithAmbient) {
  MaterialRecord m{};
  InitMaterial(m.material, 0.5f, 0.5f, 0.5f);  // diffuse and ambient 0.5
  const Vec3 origin(0, 0, 0), down(0, 0, 1);   // the light travels along +z
  ASSERT_EQ(gfx.gfxCreateLight(&origin, &down, 1, 1, 1), 1);
  gfx.gfxSetAmbient(0x000000);
  ModelVertex facing[4], away[4];
  // The normal points against the light's direction, which gives the full cosine of 1 and so 0.5 *
  // 255, about 128. The other square's normal points along the light, and its negative cosine
  // counts as 0.
  Square(facing, -1, -1, 0, 1, 0.5f, Vec3(0, 0, -1));
  Square(away, 0, -1, 1, 1, 0.5f, Vec3(0, 0, 1));
  gfx.gfxfakeSetMaterial(&m);
  gfx.gfxfakeTriangleListD3D(facing, 3, 0);
  gfx.gfxfakeTriangleListD3D(away, 3, 0);
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  EXPECT_NEAR(int(Frame().PixelAt(100, 500) & 255), 128, 2) << "diffuse 0.5 fully lit";
  EXPECT_EQ(Rgb(Frame().PixelAt(700, 500)), 0u) << "facing away, no ambient";
  gfx.gfxSetAmbient(0xFFFFFF);
  gfx.gfxClearBuffer(0);
  // The material is not set again: it stays current across gfxfakeClearAll, which empties the
  // lists only.
  gfx.gfxfakeTriangleListD3D(away, 3, 0);
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  EXPECT_NEAR(int(Frame().PixelAt(700, 500) & 255), 128, 2) << "ambient 0.5 of white";
  const Vec3 zero(0, 0, 0);
  // A zero direction cannot be normalised, so no light is made and the call returns 0.
  EXPECT_EQ(gfx.gfxCreateLight(&origin, &zero, 1, 1, 1), 0);
}

// Where the light a material takes reaches white everywhere, a textured
// list shows its texture exactly as a screen quad with a white colour does;
// where it falls short of white anywhere, the texture is darkened by what
// the light gives. Each case draws a lit square of 256 texels of different
// colours over a screen quad of the same texture drawn before it, and reads
// every texel's centre.
TEST_F(Gl, LitTexturesAreShownAsTheLightGivesThem) {
  tools::Picture picture{16, 16, {}};
  // The unsigned product wraps, and its upper 24 bits become the colour, the same in every run.
  // 256 texels are as many colours as byte indices into a palette can name.
  for (uint32_t i = 0; i < 256; ++i) picture.pixels.push_back((i * 0x9E3779B1u) >> 8 & 0xFFFFFFu);
  ASSERT_TRUE(Load(tools::WriteTexture(kTexturePalette, picture), "lit.tga"));
  // Texel k's centre on the screen: the texture spans 200..600 by 150..450.
  const auto texelCentre = [](int k) {
    // A texel is 25 pixels wide and 18.75 high. Texel 17 is column 1, row 1: 200 + 3 * 25 / 2 =
    // 237 and 150 + 3 * 75 / 8 = 178, rounded down but still well inside the texel.
    return std::pair(200 + (k % 16 * 2 + 1) * 25 / 2, 150 + (k / 16 * 2 + 1) * 75 / 8);
  };
  gfx.gfxSetAsCurrent("lit.tga");
  ScreenVertex q[4];
  Quad(q, 200, 150, 600, 450);
  gfx.gfxTriangleFan(q, 4);
  // The reference colours are read from the screen rather than from the picture, so what storing
  // and sampling do to a colour affects both sides of the comparison alike.
  uint32_t shown[256];
  {
    auto& f = Frame();
    for (int k = 0; k < 256; ++k) shown[k] = Rgb(f.PixelAt(texelCentre(k).first, texelCentre(k).second));
  }
  // The light's sum is emissive + ambient * ambientLight + diffuse, as the square faces a full
  // white light. For "diffuse takes away" that is 0 + 1 - 0.75 = 0.25; for "short of white,
  // diffuse fills" it is 0.25 + 0.5 + 0.5 = 1.25, clamped to 1.
  struct Case {
    const char* what;
    float emissive, ambient, diffuse;
    uint32_t ambientLight;
    float factor;  // of each texel's channels, the light's sum clamped to 1
  };
  const Case cases[] = {
      {"ambient white, diffuse adds", 0, 1, 1, 0xFFFFFF, 1},
      {"emissive white", 1, 0, 0, 0x000000, 1},
      {"emissive and ambient make white", 0.5f, 0.5f, 0.25f, 0xFFFFFF, 1},
      {"grey ambient light", 0, 1, 0, 0x808080, 128 / 255.0f},
      {"diffuse takes away", 0, 1, -0.75f, 0xFFFFFF, 0.25f},
      {"short of white, diffuse fills", 0.25f, 0.5f, 0.5f, 0xFFFFFF, 1},
  };
  const Vec3 origin(0, 0, 0), along(0, 0, 1);
  ASSERT_EQ(gfx.gfxCreateLight(&origin, &along, 1, 1, 1), 1);
  // Half the view each way is 200..600 by 150..450, the screen quad's own rectangle, so both draws
  // put a texel in the same place. v is 0 at the upper edge.
  const float corners[4][4] = {{-0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}, {-0.5f, -0.5f, 0, 1}};
  ModelVertex square[4];
  for (int i = 0; i < 4; ++i)
    square[i] = ModelVertex{Vec3(corners[i][0], corners[i][1], 0.5f), Vec3(0, 0, -1), corners[i][2], corners[i][3]};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  for (const Case& c : cases) {
    MaterialRecord m{};
    InitMaterial(m.material, c.diffuse, c.diffuse, c.diffuse);
    // InitMaterial fills ambient from the same values as diffuse, so the case's ambient has to be
    // written after it.
    for (int i = 0; i < 3; ++i) m.material.ambient[i] = c.ambient, m.material.emissive[i] = c.emissive;
    gfx.gfxSetAmbient(c.ambientLight);
    gfx.gfxClearBuffer(0);
    gfx.gfxfakeSetAsCurrent("lit.tga");
    gfx.gfxfakeSetMaterial(&m);
    gfx.gfxfakeITriangleListD3D(square, indices, 4, 6, 0);
    gfx.gfxfakeDrawAll();
    gfx.gfxfakeClearAll();
    auto& f = Frame();
    int wrong = 0;
    for (int k = 0; k < 256; ++k) {
      const auto [x, y] = texelCentre(k);
      const uint32_t got = Rgb(f.PixelAt(x, y));
      for (int shift : {0, 8, 16}) {
        const int want = int(std::lround(c.factor * float(shown[k] >> shift & 255)));
        // A full factor must leave the texture bit for bit; a smaller one may round differently by
        // one. A channel of 200 at 0.25 is expected between 49 and 51.
        const int tolerance = c.factor == 1 ? 0 : 1;
        // The counter goes up only for a channel beyond the tolerance. The first three are
        // described and the rest merely counted, so one failure does not flood the log.
        if (std::abs(int(got >> shift & 255) - want) > tolerance && wrong++ < 3)
          ADD_FAILURE() << c.what << ": texel " << k << std::hex << " shows " << got << " for " << shown[k];
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

// A list's world matrix places its vertices and turns its normals: a square
// facing away from the light, turned half round about y and moved left,
// lies left of where it was given and is lit; a square given lit on the
// right stays as it is beside it.
TEST_F(Gl, DeferredListsArePlacedAndLitByTheirWorldMatrix) {
  MaterialRecord m{};
  InitMaterial(m.material, 0.5f, 0.5f, 0.5f);
  const Vec3 origin(0, 0, 0), along(0, 0, 1);
  ASSERT_EQ(gfx.gfxCreateLight(&origin, &along, 1, 1, 1), 1);
  gfx.gfxSetAmbient(0x000000);
  ModelVertex away[4], lit[4];
  Square(away, 0, -0.5f, 0.5f, 0.5f, 0.5f, Vec3(0, 0, 1));
  Square(lit, 0.5f, -0.5f, 1, 0.5f, 0.5f, Vec3(0, 0, -1));
  Matrix4 turned;
  MatrixIdentity(turned);
  // Reversing two axes is a rotation, not a mirroring, so the winding is kept. A vertex at x = 0.5
  // goes to -0.5 - 0.25 = -0.75, z = 0.5 goes to -0.5 + 1 = 0.5, and the normal turns to face the
  // light.
  turned.m[0] = -1, turned.m[10] = -1;         // x and z reversed
  turned.m[12] = -0.25f, turned.m[14] = 1.0f;  // x from -0.75 to -0.25, z 0.5
  Matrix4 identity;
  MatrixIdentity(identity);
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  gfx.gfxfakeSetMaterial(&m);
  gfx.gfxfakeSetWorldMatrix(&turned);
  gfx.gfxfakeITriangleListD3D(away, indices, 4, 6, 0);
  // The matrix changes between two recorded lists and before either is drawn, so each list has to
  // keep the one current when it was given.
  gfx.gfxfakeSetWorldMatrix(&identity);
  gfx.gfxfakeITriangleListD3D(lit, indices, 4, 6, 0);
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  auto& f = Frame();
  EXPECT_NEAR(int(f.PixelAt(200, 300) & 255), 128, 2) << "turned to the light, moved left";
  // Left in place, the square would cover columns 400 to 600. Black at 500 shows that it was moved
  // and not drawn twice.
  EXPECT_EQ(Rgb(f.PixelAt(500, 300)), 0u) << "nothing where it was given";
  EXPECT_NEAR(int(f.PixelAt(700, 300) & 255), 128, 2) << "the square drawn in place";
}

TEST_F(Gl, LinearVertexFogByDepth) {
  Matrix4 view, projection;
  SetViewMatrix(view, Vec3(0, 0, -50), Vec3(0, 0, 0), Vec3(0, 1, 0));
  SetProjectionMatrix(projection, 0.6f, 0.75f, 10.0f, 1000.0f);
  gfx.gfxSetViewMatrix(&view);
  gfx.gfxSetProjectionMatrix(&projection);
  MaterialRecord m = Bright();
  gfx.gfxfakeSetMaterial(&m);
  ModelVertex nearSquare[4], farSquare[4];
  Square(nearSquare, -5, -5, 0, 5, -20);   // depth 30 from the eye, left
  Square(farSquare, 0, -30, 30, 30, 150);  // depth 200, right
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  gfx.gfxSetFogColor(0x9696A0);
  // Fog starts at depth 50 and is full at 100. The square at depth 30 lies before the start and
  // stays white; the one at 200 is past the end and shows exactly the fog colour.
  gfx.gfxStartLinearVertexFog(50, 100, 0);
  gfx.gfxEnableFog(1);
  gfx.gfxfakeITriangleListD3D(nearSquare, indices, 4, 6, 0);
  gfx.gfxfakeITriangleListD3D(farSquare, indices, 4, 6, 0);
  gfx.gfxfakeDrawAll();
  gfx.gfxfakeClearAll();
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(360, 300)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(f.PixelAt(430, 300)), 0x9696A0u);
  gfx.gfxEnableFog(0);
}

TEST_F(Gl, TheOverlayLiesOverTheFrameAndACaptureSeesBoth) {
  gfx.gfxClearBuffer(0x0000FF);
  ScreenVertex q[4];
  Quad(q, 0, 0, 400, 300, 0xFFFF0000);
  gfx.gfxTriangleFan(q, 4);
  RenderSurface* picture = gfx.gfxMakeSurf(20, 20);
  ASSERT_NE(picture, nullptr);
  HDC dc = nullptr;
  ASSERT_EQ(picture->GetDC(&dc), kSurfaceOk);
  dc->Target().Fill(platform::MakePixel(0, 255, 0));
  dc->Target().FillRect({5, 5, 15, 15}, platform::MakePixel(0, 0, 0));  // the key
  picture->ReleaseDC(dc);
  RenderSurface* active = gfx.gfxGetActiveSurf();
  EXPECT_EQ(active, gfx.gfxGetActiveSurf()) << "the same surface every time";
  const Rect32 all{0, 0, 20, 20};
  // The 20 pixel picture straddles the red quad's corner at 400, 300. Its pixel 6, 6 is the key
  // colour and lands on 396, 296, still over the quad, so red must show there.
  ASSERT_EQ(active->BltFast(390, 290, picture, &all, kBltFastSrcColorKey | kBltFastWait), kSurfaceOk);
  ASSERT_EQ(active->GetDC(&dc), kSurfaceOk);
  platform::SetTextColor(dc, platform::RGB(255, 255, 255));
  platform::SetBkMode(dc, platform::TRANSPARENT);
  platform::TextOut(dc, 500, 400, "Пауза", 5);
  active->ReleaseDC(dc);
  gfx.gfxFlip();
  auto& f = Frame();
  EXPECT_EQ(Rgb(f.PixelAt(391, 291)), 0x00FF00u) << "the picture";
  EXPECT_EQ(Rgb(f.PixelAt(396, 296)), 0xFF0000u) << "its key shows the 3D quad";
  EXPECT_EQ(Rgb(f.PixelAt(420, 320)), 0x0000FFu) << "and the cleared frame";
  EXPECT_EQ(Rgb(f.PixelAt(700, 500)), 0x0000FFu);
  int white = 0;
  // Glyph shapes depend on the font, so white pixels are counted in a box around the text instead
  // of naming single ones.
  for (int y = 395; y < 430; ++y)
    for (int x = 495; x < 560; ++x) white += Rgb(f.PixelAt(x, y)) == 0xFFFFFF;
  EXPECT_GT(white, 20) << "the text";

  // A screenshot holds the same composited frame.
  const auto path = std::filesystem::temp_directory_path() / "ostrel_gl_shot.bmp";
  ASSERT_EQ(gfx.gfxScreenShot(path.c_str()), 1);
  std::string bmp;
  ASSERT_TRUE(platform::ReadWholeFile(path.string(), bmp));
  // A 24-bit row of 800 pixels is 2400 bytes, a multiple of four, so rows have no padding. After
  // the 54 header bytes the channels run blue, green, red, hence + 1 is green and + 2 red.
  const size_t row = (599 - 291) * 800 * 3 + 391 * 3;  // bottom row first
  EXPECT_EQ(uint8_t(bmp[54 + row + 1]), 255);
  EXPECT_EQ(uint8_t(bmp[54 + row + 2]), 0);
  std::filesystem::remove(path);

  // Clearing clears the overlay too.
  gfx.gfxClearBuffer(0);
  // The picture was flipped into view before, and no flip follows the clear: the capture alone
  // must already lack it.
  EXPECT_EQ(Rgb(Frame().PixelAt(391, 291)), 0u);
  picture->Release();
}

TEST_F(Gl, VideoModesServeTheToolsAndRefuseNonsense) {
  // Zero width, too large a width and eight bits a pixel are each refused with 0 before one valid
  // mode is accepted.
  EXPECT_EQ(gfx.gfxSetVideoMode(0, 600, 32), 0);
  EXPECT_EQ(gfx.gfxSetVideoMode(5000, 600, 32), 0);
  EXPECT_EQ(gfx.gfxSetVideoMode(800, 600, 8), 0);
  ASSERT_EQ(gfx.gfxSetVideoMode(1024, 768, 32), 1);
  int32_t w = 0, h = 0;
  gfx.gfxGetResolution(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  ScreenVertex q[4];
  // The quad lies wholly beyond 800 by 600, so it shows only if the drawing area itself grew with
  // the mode.
  Quad(q, 1000, 700, 1024, 768, 0xFF00FF00);
  gfx.gfxTriangleFan(q, 4);
  auto& f = Frame();
  EXPECT_EQ(f.Width(), 1024);
  EXPECT_EQ(Rgb(f.PixelAt(1023, 767)), 0x00FF00u);
}

TEST_F(Gl, EntryPointsNoCallerUsesSayOnceThatTheyDoNothing) {
  ScreenVertex q[4];
  Quad(q, 0, 0, 10, 10);
  gfx.gfxPointList(q, 4);
  gfx.gfxPointList(q, 4);
  EXPECT_EQ(gfx.gfxCreateEmptyTexture("x", 4, 4, 1), 0);
  EXPECT_EQ(gfx.sndGetDriversList(), nullptr);
  int count = 0;
  // The whole line is compared, newline included, and each match adds one. The two calls above
  // must leave exactly one such line.
  for (const auto& line : tools::RenderLoader::Lines()) count += line == "render: gfxPointList is not implemented\n";
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(tools::RenderLoader::Logged("render: gfxCreateEmptyTexture is not implemented"));
  gfx.sndClose();
  gfx.gfxSetSingleFPUPrecision();
  gfx.gfxRestoreFPUPrecision();
  EXPECT_FALSE(tools::RenderLoader::Logged("sndClose")) << "closing sound is no failure";
}

TEST_F(Gl, TexturesSurviveUnloadAndClose) {
  ASSERT_TRUE(Load(tools::WriteTexture(kTexture565, Quadrants(2)), "keep.tga"));
  gfx.gfxUnloadAllTextures();
  // Unloading gives up no knowledge of the texture: its name still finds the format.
  EXPECT_EQ(gfx.gfxGetTextureBPP("keep.tga"), kTexture565);
  gfx.gfxReloadAllTextures();
  gfx.gfxClose();
  EXPECT_EQ(gfx.gfxFlip(), 0) << "closed";
  // Nothing is loaded again after the restart, so the quad can show its red quarter only if the
  // texture's data outlived gfxClose.
  ASSERT_EQ(gfx.gfxInit(), 1);
  gfx.gfxSetAsCurrent("keep.tga");
  ScreenVertex q[4];
  Quad(q, 0, 0, 100, 100);
  gfx.gfxTriangleFan(q, 4);
  EXPECT_EQ(Rgb(Frame().PixelAt(25, 25)), 0xFF0000u) << "uploaded again after the new start";
}

}  // namespace
}  // namespace gl_test
