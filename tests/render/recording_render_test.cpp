// The recording render: calls land in the program's entry-point variables,
// are recorded with copies of their data, and are answered as the render
// component would answer them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/components/EntryPoints.h"
#include "platform/library.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/texture/TextureWriter.h"

namespace {

// Drives the render through its global gfx functions and then reads back what was recorded of each
// call: its numbers, texts, copied data and place in the sequence. The fixture installs the
// recorder before each of its tests and removes it afterwards, so the calls and the queries about
// them belong between the two. Surfaces come from the same recorder, and their methods are
// recorded beside the plain calls. The last test stands outside the fixture: it loads the recorder
// as a shared library and reaches it through symbols looked up by name.
class RecordingRender : public ::testing::Test {
 protected:
  void SetUp() override { recording_render::Install(); }
  void TearDown() override { recording_render::Uninstall(); }
};

TEST_F(RecordingRender, EveryEntryPointIsInstalledAndNamed) {
  const CoreLinkTable& table = recording_render::Table();
  // Reads the table as a plain array of pointers, which holds only while it begins with at least
  // kEntryPointCount pointer-sized entries with nothing between them.
  const void* const* slots = reinterpret_cast<const void* const*>(&table);
  for (int i = 0; i < kEntryPointCount; ++i) EXPECT_NE(slots[i], nullptr) << i;
  gfxShadeMode(0);
  gfxCullMode(2);
  gfxSetAmbient(0xFFFFFF);
  // The whole string is compared, so one more recorded call since Install, or another order, fails
  // here.
  EXPECT_EQ(recording_render::Sequence(), "gfxShadeMode gfxCullMode gfxSetAmbient");
  EXPECT_EQ(recording_render::LastCall("gfxCullMode")->ints.at(0), 2);
  EXPECT_EQ(recording_render::LastCall("gfxCullMode")->slot, 5);
  EXPECT_EQ(recording_render::LastCall("gfxSetAmbient")->ints.at(0), 0xFFFFFF);
}

TEST_F(RecordingRender, VerticesAndStateAreCopiedAtTheCall) {
  {
    LitVertex fan[4] = {};
    fan[2].color = 0x7D7D7D;
    MaterialRecord material{};
    std::strcpy(material.texture, "effects.tga");
    material.mode = 4;
    Matrix4 identity;
    MatrixIdentity(identity);
    gfxfakeSetAsCurrent("effects.tga");
    gfxfakeSetMaterial(&material);
    gfxfakeSetWorldMatrix(&identity);
    gfxfakeTriangleFanD3DL(fan, 4, 4);
    // The caller's memory is wiped before anything is read back: a recorder that kept the pointer
    // would show colour 0 instead of 0x7D7D7D.
    std::memset(static_cast<void*>(fan), 0, sizeof fan);
    std::memset(&material, 0, sizeof material);
  }
  const auto* fan = recording_render::LastCall("gfxfakeTriangleFanD3DL");
  ASSERT_NE(fan, nullptr);
  ASSERT_EQ(fan->litVertices.size(), 4u);
  EXPECT_EQ(fan->litVertices[2].color, 0x7D7D7Du);
  // The scalar arguments alone go into ints, in call order; the vertex pointer is represented by
  // litVertices.
  EXPECT_EQ(fan->ints, (std::vector<int64_t>{4, 4}));
  const auto* material = recording_render::LastCall("gfxfakeSetMaterial");
  EXPECT_STREQ(material->material->texture, "effects.tga");
  EXPECT_EQ(material->material->mode, 4);
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetAsCurrent")->texts.at(0), "effects.tga");
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetWorldMatrix")->matrix->m[15], 1.0f);

  ModelVertex v[3] = {};
  // Descending, so that a copy of these indices can't be mistaken for a plain 0, 1, 2 count.
  const uint16_t i[3] = {2, 1, 0};
  gfxfakeITriangleListD3D(v, i, 3, 3, 1);
  const auto* list = recording_render::LastCall("gfxfakeITriangleListD3D");
  EXPECT_EQ(list->indices, (std::vector<uint16_t>{2, 1, 0}));
  EXPECT_EQ(list->modelVertices.size(), 3u);
  EXPECT_EQ(list->ints.back(), 1);
}

TEST_F(RecordingRender, TexturesAreReadAndRefusedLikeTheRenders) {
  const auto file = tools::WriteTexture(kTexture565, tools::Picture{2, 2, {1, 2, 3, 4}});
  EXPECT_EQ(gfxGetTextureBPP("a.tga"), 0);
  EXPECT_EQ(gfxLoadTexture(file.data(), uint32_t(file.size()), "a.tga"), 1);
  // Loaded as "a.tga" and found as "A.tga": the lookup ignores case.
  EXPECT_EQ(gfxGetTextureBPP("A.tga"), kTexture565);
  EXPECT_EQ(recording_render::LastCall("gfxLoadTexture")->images.at(0), file);
  // The same bytes with a length of 100 are refused: the answer is 0, a log line names the
  // texture, and "b.tga" can't be made current below.
  EXPECT_EQ(gfxLoadTexture(file.data(), 100, "b.tga"), 0);
  ASSERT_FALSE(recording_render::LogLines().empty());
  EXPECT_NE(recording_render::LogLines().back().find("\"b.tga\" refused"), std::string::npos);
  EXPECT_EQ(gfxSetAsCurrent("a.tga"), 1);
  EXPECT_EQ(gfxSetAsCurrent("b.tga"), 0);
  // A set result takes the place of the usual answer, so even a name that was never loaded gives
  // 3.
  recording_render::SetResult("gfxGetTextureBPP", 3);
  EXPECT_EQ(gfxGetTextureBPP("none"), 3);
}

TEST_F(RecordingRender, SurfacesRecordTheirMethodsAndCaptureTheFrame) {
  recording_render::Frame().Fill(platform::MakePixel(0, 0, 90));
  RenderSurface* active = gfxGetActiveSurf();
  RenderSurface* picture = gfxMakeSurf(4, 4);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(gfxMakeSurf(0, 4), nullptr);
  recording_render::PixelsOf(picture)->Fill(platform::MakePixel(200, 0, 0));
  const Rect32 rect{0, 0, 4, 4};
  // The 4 x 4 picture lands on x 10 to 13 and y 20 to 23 of the frame. The pixel at 11, 21 read
  // below is therefore the picture's, while 100, 100 still has the fill.
  EXPECT_EQ(active->BltFast(10, 20, picture, &rect, 17), kSurfaceOk);
  const auto* blit = recording_render::LastCall("BltFast");
  EXPECT_EQ(blit->surface, active);
  EXPECT_EQ(blit->source, picture);
  EXPECT_EQ(blit->ints, (std::vector<int64_t>{10, 20, 17}));
  EXPECT_EQ(blit->rect->right, 4);

  RenderSurface* snapshot = gfxMakeSurf(800, 600);
  const Rect32 screen{0, 0, 800, 600};
  // The active surface as a source hands over the frame's pixels, including the blit made just
  // before.
  EXPECT_EQ(snapshot->BltFast(0, 0, active, &screen, 16), kSurfaceOk);
  EXPECT_EQ(recording_render::PixelsOf(snapshot)->PixelAt(11, 21), platform::MakePixel(200, 0, 0));
  EXPECT_EQ(recording_render::PixelsOf(snapshot)->PixelAt(100, 100), platform::MakePixel(0, 0, 90));
  HDC dc = nullptr;
  EXPECT_EQ(active->GetDC(&dc), kSurfaceOk);
  EXPECT_EQ(active->ReleaseDC(dc), kSurfaceOk);
  EXPECT_EQ(recording_render::CountOf("GetDC"), 1u);
  picture->Release();
  snapshot->Release();
  // The count is by method name across surfaces: one Release of the picture and one of the
  // snapshot.
  EXPECT_EQ(recording_render::CountOf("Release"), 2u);
}

TEST_F(RecordingRender, MouseRayAndViewTestComeFromTheRecordedMatrices) {
  Matrix4 view, projection;
  SetViewMatrix(view, Vec3(0, 0, -50), Vec3(0, 0, 0), Vec3(0, 1, 0));
  SetProjectionMatrix(projection, 0.6f, 0.75f, 10.0f, 1000.0f);
  gfxSetViewMatrix(&view);
  gfxSetProjectionMatrix(&projection);
  Vec3 origin, direction;
  // The ray starts on the near plane: the eye at z -50 plus the near distance 10 gives -40. The
  // point 400, 300 is the middle of an 800 x 600 screen, so the ray runs straight along z.
  gfxGetMouseRay(400, 300, &origin, &direction);
  EXPECT_NEAR(direction.z, 1.0f, 1e-4f);
  EXPECT_NEAR(origin.z, -40.0f, 0.1f);
  // Seen from z -50, the first point is 150 in front, between the planes at 10 and 1000, and the
  // second is 50 behind the eye.
  const Vec3 ahead(0, 0, 100), behind(0, 0, -100);
  EXPECT_EQ(gfxSeenByCamera(&ahead, 1), 1);
  EXPECT_EQ(gfxSeenByCamera(&behind, 1), 0);
  int32_t w = 0, h = 0;
  recording_render::SetResolution(1920, 1080);
  gfxGetResolution(&w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
}

// Global because ComponentLog is a plain function pointer in the table and can carry no state of
// its own. It stores the format string as passed, without filling in the arguments.
std::vector<std::string> componentLines;
void ComponentLog(const char* format, ...) { componentLines.emplace_back(format); }

TEST(RecordingComponent, LoadsLikeTheRenderComponentWithEveryName) {
  std::string error;
  platform::LibraryHandle library = platform::OpenLibraryUnder(RECORDING_DIR, "recording.so", &error);
  ASSERT_NE(library, nullptr) << error;
  for (int i = 0; i < kEntryPointCount; ++i)
    EXPECT_NE(platform::LibrarySymbol(library, kEntryPointNames[i]), nullptr) << kEntryPointNames[i];
  auto connect = reinterpret_cast<PFN_dll_connect>(platform::LibrarySymbol(library, "dll_connect"));
  ASSERT_NE(connect, nullptr);
  ASSERT_NE(platform::LibrarySymbol(library, "dll_disconnect"), nullptr);
  // Everything but LogPrintf stays zero. The table is a local of the test and so outlives both the
  // disconnect and the closing of the library.
  CoreLinkTable table{};
  table.LogPrintf = ComponentLog;
  connect(&table);
  auto load = reinterpret_cast<PFN_gfxLoadTexture>(platform::LibrarySymbol(library, "gfxLoadTexture"));
  const uint8_t shortFile[10] = {};
  EXPECT_EQ(load(shortFile, sizeof shortFile, "x.tga"), 0);
  ASSERT_FALSE(componentLines.empty()) << "it logs through the table's LogPrintf";
  // Disconnect has to come before the close, since its code lies in the library; after the close,
  // connect and load must not be called either.
  reinterpret_cast<PFN_dll_disconnect>(platform::LibrarySymbol(library, "dll_disconnect"))();
  platform::CloseLibrary(library);
}

}  // namespace
