// The texture store: loading by name, mip sets, writes with their clipping,
// and the device copies through the uploader.
#include <gtest/gtest.h>

#include "render/TextureStore.h"
#include "tests/render/log_capture.h"
#include "tools/texture/TextureWriter.h"

namespace {

// One upload as the store asked for it: what is "all " or "rect " followed by the texture's name,
// and the rectangle is in texels. A full upload is noted as starting at 0, 0.
struct UploadCall {
  std::string what;
  int32_t x, y, w, h;
};

// An uploader that remembers what it was asked to do.
class FakeUploader final : public render::TextureUploader {
 public:
  // Handles count up from 1, because the tests read a device of 0 as a texture without a device
  // copy.
  uint32_t Upload(const render::Texture& t) override {
    uploads.push_back({"all " + t.name, 0, 0, t.Width(), t.Height()});
    return ++next;
  }
  // Converts the rectangle from the first, largest level at the time of the call, so the store
  // must have written its texels before asking for the upload. The converted rows lie w apart: row
  // 5 of a rectangle 64 wide starts at 5 * 64.
  void UploadRect(const render::Texture& t, int32_t x, int32_t y, int32_t w, int32_t h) override {
    uploads.push_back({"rect " + t.name, x, y, w, h});
    std::vector<uint32_t> argb;
    render::ConvertRect(t.levels.front(), x, y, w, h, argb);
    lastRect = argb;
  }
  void Release(uint32_t device) override { released.push_back(device); }
  std::vector<UploadCall> uploads;
  std::vector<uint32_t> released;
  std::vector<uint32_t> lastRect;
  uint32_t next = 0;
};

// Entry i is the grey i, i, i, so an index can be read back from its colour: 5 gives 0x050505.
// Entry 0 is black, the key colour.
tools::Palette Greys() {
  tools::Palette p{};
  for (uint32_t i = 0; i < 256; ++i) p[i] = i * 0x010101u;
  return p;
}

// The default fill is a grey other than black, so a file has key texels only where a test asks for
// index 0.
std::vector<uint8_t> PaletteFile(int w, int h, uint8_t fill = 9) {
  return tools::WritePaletteTexture(w, h, std::vector<uint8_t>(size_t(w) * h, fill), Greys());
}

// The default fill is not black in either 16-bit format, so here too only a fill of 0 makes key
// texels.
std::vector<uint8_t> File16(int32_t format, int w, int h, uint16_t fill = 0x1234) {
  return tools::WriteTexture16(format, w, h, std::vector<uint16_t>(size_t(w) * h, fill));
}

TEST(TextureStore, LoadsByNameWithoutRegardToCase) {
  LogCapture log;
  render::TextureStore store;
  const auto file = PaletteFile(4, 4);
  EXPECT_EQ(store.Format("water.tga"), kTextureNone);
  EXPECT_EQ(store.Load(file.data(), uint32_t(file.size()), "Water.TGA"), 1);
  EXPECT_EQ(store.Format("water.tga"), kTexturePalette);
  // A different format from the first file, so the check after the load can tell that the new data
  // took the old one's place.
  const auto other = File16(kTexture565, 2, 2);
  EXPECT_EQ(store.Load(other.data(), uint32_t(other.size()), "water.tga"), 1) << "a second load replaces";
  EXPECT_EQ(store.Format("WATER.tga"), kTexture565);
  EXPECT_EQ(store.Count(), 1u);
  // The file itself is good; the load fails for want of a name.
  EXPECT_EQ(store.Load(file.data(), uint32_t(file.size()), ""), 0);
  EXPECT_EQ(store.Load(file.data(), uint32_t(file.size()), nullptr), 0);
}

TEST(TextureStore, DamagedFilesAreRefusedWithTheTexturesName) {
  LogCapture log;
  render::TextureStore store;
  auto file = PaletteFile(16, 16);
  // One byte short of the 256 indices its header states.
  file.resize(file.size() - 1);
  EXPECT_EQ(store.Load(file.data(), uint32_t(file.size()), "grass.tga"), 0);
  EXPECT_TRUE(log.Has("gfxLoadTexture: texture \"grass.tga\" refused")) << log.All();
  EXPECT_EQ(store.Format("grass.tga"), kTextureNone);
  const auto zero = tools::WriteRawTexture(1, 0, 0, {});
  EXPECT_EQ(store.Load(zero.data(), uint32_t(zero.size()), "zero.tga"), 0);
  EXPECT_TRUE(log.Has("\"zero.tga\" refused: size 0 by 0")) << log.All();
}

// The three images must have one format, and each must have half the sides of the one before. One
// wrong image refuses the whole set, and its good images leave nothing under that name.
TEST(TextureStore, MipSetsMustHalveAndShareTheirFormat) {
  LogCapture log;
  render::TextureStore store;
  const auto full = PaletteFile(256, 256), half = PaletteFile(128, 128), quarter = PaletteFile(64, 64);
  EXPECT_EQ(store.LoadMipMap("a.tga", full.data(), uint32_t(full.size()), half.data(), uint32_t(half.size()),
                             quarter.data(), uint32_t(quarter.size())),
            1);
  ASSERT_NE(store.Find("a.tga"), nullptr);
  EXPECT_EQ(store.Find("a.tga")->levels.size(), 3u);

  // The second image should be 128x128 for a 256x256 first one.
  const auto wrongSize = PaletteFile(100, 100);
  EXPECT_EQ(store.LoadMipMap("b.tga", full.data(), uint32_t(full.size()), wrongSize.data(), uint32_t(wrongSize.size()),
                             quarter.data(), uint32_t(quarter.size())),
            0);
  EXPECT_TRUE(log.Has("\"b.tga\" refused: image 1 is 100x100")) << log.All();
  // The size is right for the third level, so only the format can be the reason.
  const auto wrongFormat = File16(kTexture555, 64, 64);
  EXPECT_EQ(store.LoadMipMap("c.tga", full.data(), uint32_t(full.size()), half.data(), uint32_t(half.size()),
                             wrongFormat.data(), uint32_t(wrongFormat.size())),
            0);
  // The data is good but its length is given as 10, less than a header, so each level must be held
  // to the length passed with it.
  EXPECT_EQ(store.LoadMipMap("d.tga", full.data(), uint32_t(full.size()), half.data(), 10, quarter.data(),
                             uint32_t(quarter.size())),
            0)
      << "a short level";
  // The loadable formats have codes above zero, so the sum is zero only when none of the three
  // names is known.
  EXPECT_EQ(store.Format("b.tga") + store.Format("c.tga") + store.Format("d.tga"), 0);
}

TEST(TextureStore, WriteClipsToTheTextureAndUploadsOnlyTheChange) {
  LogCapture log;
  // Declared before the store, so it is still there when the store, which holds its address, is
  // destroyed.
  FakeUploader uploader;
  render::TextureStore store;
  store.SetUploader(&uploader);
  // Filled with 0, so each index the writes leave behind can be told from the old ones.
  const auto file = PaletteFile(256, 256, 0);
  ASSERT_EQ(store.Load(file.data(), uint32_t(file.size()), "water.tga"), 1);
  // Loading uploads the whole texture at once; the writes below are counted on top of this one.
  ASSERT_EQ(uploader.uploads.size(), 1u);

  // A 64 x 64 image with rows of 64 at {127, 0, 191, 64}: index = row.
  std::vector<uint8_t> image(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image[y * 64 + x] = uint8_t(y);
  // The last argument is the length of an image row. The image's first texel goes to the
  // rectangle's left top corner, so image row 10 lands on texture row 10 from column 127 on.
  EXPECT_EQ(store.Write("water.tga", image.data(), Rect32{127, 0, 191, 64}, 64), 1);
  // Held across the next write as well, which changes the texels in place.
  const auto& level = store.Find("water.tga")->levels.front();
  EXPECT_EQ(level.indices[10 * 256 + 127], 10);
  EXPECT_EQ(level.indices[63 * 256 + 190], 63);
  EXPECT_EQ(level.indices[10 * 256 + 191], 0) << "right edge is outside";
  EXPECT_EQ(level.indices[64 * 256 + 127], 0) << "bottom edge is outside";
  ASSERT_EQ(uploader.uploads.size(), 2u);
  EXPECT_EQ(uploader.uploads[1].what, "rect water.tga");
  EXPECT_EQ(uploader.uploads[1].x, 127);
  EXPECT_EQ(uploader.uploads[1].w, 64);
  // Row 5 of the uploaded rectangle holds index 5, converted to an opaque grey.
  EXPECT_EQ(uploader.lastRect[5 * 64], 0xFF050505u);

  // Reaching past the right and top edges: only the part on the texture.
  EXPECT_EQ(store.Write("water.tga", image.data(), Rect32{230, -10, 294, 54}, 64), 1);
  EXPECT_EQ(uploader.uploads.back().x, 230);
  EXPECT_EQ(uploader.uploads.back().y, 0);
  EXPECT_EQ(uploader.uploads.back().w, 26);
  EXPECT_EQ(uploader.uploads.back().h, 54);
  EXPECT_EQ(level.indices[0 * 256 + 230], 10) << "texture row 0 took image row 10";

  // Refused: off the texture, reversed, rows shorter than the rectangle, no palette.
  const size_t before = uploader.uploads.size();
  EXPECT_EQ(store.Write("water.tga", image.data(), Rect32{300, 0, 364, 64}, 64), 0);
  EXPECT_EQ(store.Write("water.tga", image.data(), Rect32{64, 0, 0, 64}, 64), 0);
  EXPECT_EQ(store.Write("water.tga", image.data(), Rect32{0, 0, 64, 64}, 32), 0);
  EXPECT_EQ(store.Write("water.tga", nullptr, Rect32{0, 0, 64, 64}, 64), 0);
  EXPECT_EQ(store.Write("none.tga", image.data(), Rect32{0, 0, 64, 64}, 64), 0);
  // None of the refused writes reached the uploader.
  EXPECT_EQ(uploader.uploads.size(), before);
  EXPECT_TRUE(log.Has("texture \"water.tga\": rectangle {300, 0, 364, 64} lies off")) << log.All();
}

TEST(TextureStore, WriteRgbTakesSixteenBitTexturesAndClips) {
  LogCapture log;
  FakeUploader uploader;
  render::TextureStore store;
  store.SetUploader(&uploader);
  const auto file = File16(kTexture555, 64, 32, 0);
  ASSERT_EQ(store.Load(file.data(), uint32_t(file.size()), "w.tga"), 1);
  // Larger than the 64 by 32 texture both ways. Each texel holds its own position, and 255 * 256 +
  // 255 is just the largest value 16 bits can hold.
  std::vector<uint16_t> image(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) image[y * 256 + x] = uint16_t(y * 256 + x);
  EXPECT_EQ(store.WriteRgb("w.tga", image.data(), 256, 256), 1);
  const auto& level = store.Find("w.tga")->levels.front();
  // 5 * 256 + 7 = 1287. Stepping through the image by the texture's 64 instead would give 5 * 64 +
  // 7 = 327.
  EXPECT_EQ(level.texels[5 * 64 + 7], 5 * 256 + 7) << "rows of the image are 256 wide";
  EXPECT_EQ(uploader.uploads.back().w, 64);
  EXPECT_EQ(uploader.uploads.back().h, 32);
  EXPECT_EQ(store.WriteRgb("w.tga", image.data(), 0, 256), 0);

  const auto palette = PaletteFile(8, 8);
  ASSERT_EQ(store.Load(palette.data(), uint32_t(palette.size()), "p.tga"), 1);
  // Write takes only palette textures and WriteRgb only 16-bit ones; each refuses the other's
  // kind, since the size of a texel differs.
  EXPECT_EQ(store.WriteRgb("p.tga", image.data(), 8, 8), 0);
  EXPECT_EQ(store.Write("w.tga", reinterpret_cast<const uint8_t*>(image.data()), Rect32{0, 0, 8, 8}, 8), 0);
  EXPECT_TRUE(log.Has("\"p.tga\" is not 16-bit")) << log.All();
  EXPECT_TRUE(log.Has("\"w.tga\" has no palette")) << log.All();
}

// The counts follow two textures through the device: unloading gives up the copies but keeps the
// texels, so a later use or reload can upload them again without the file.
TEST(TextureStore, UnloadKeepsTheTextureReloadAndUseUploadItKillForgetsIt) {
  FakeUploader uploader;
  render::TextureStore store;
  store.SetUploader(&uploader);
  const auto file = PaletteFile(4, 4);
  store.Load(file.data(), uint32_t(file.size()), "a.tga");
  store.Load(file.data(), uint32_t(file.size()), "b.tga");
  EXPECT_EQ(uploader.uploads.size(), 2u);
  store.UnloadAll();
  EXPECT_EQ(uploader.released.size(), 2u);
  EXPECT_EQ(store.Format("a.tga"), kTexturePalette) << "still known";
  // 0 marks a texture without a device copy.
  EXPECT_EQ(store.Find("a.tga")->device, 0u);
  ASSERT_NE(store.Use("a.tga"), nullptr);
  EXPECT_NE(store.Find("a.tga")->device, 0u) << "uploaded again on use";
  store.ReloadAll();
  // Two loads, the use of a.tga and the reload of b.tga make four: a.tga already has its copy
  // again, so ReloadAll leaves it alone.
  EXPECT_EQ(uploader.uploads.size(), 4u);
  EXPECT_EQ(store.Reload("c.tga"), 0);
  store.Kill("A.TGA");
  EXPECT_EQ(store.Format("a.tga"), kTextureNone);
  // Two from UnloadAll and one for the copy a.tga got back on use. Killing finds the name without
  // regard to case, like loading.
  EXPECT_EQ(uploader.released.size(), 3u);
  store.KillAll();
  EXPECT_EQ(store.Count(), 0u);
  // Only b.tga was left, with the copy ReloadAll gave it.
  EXPECT_EQ(uploader.released.size(), 4u);
}

TEST(TextureStore, KeyTexelsConvertToTransparent) {
  tools::Palette palette{};
  palette[0] = 0x000000;
  palette[1] = 0xFFFFFF;
  const auto file = tools::WritePaletteTexture(2, 1, {0, 1}, palette);
  // No uploader is set: loading and converting work on the store's own texels.
  render::TextureStore store;
  store.Load(file.data(), uint32_t(file.size()), "font.tga");
  std::vector<uint32_t> argb;
  // The black texel becomes 0, with no alpha, and the white one gets full alpha.
  render::ConvertRect(store.Find("font.tga")->levels.front(), 0, 0, 2, 1, argb);
  EXPECT_EQ(argb[0], 0u);
  EXPECT_EQ(argb[1], 0xFFFFFFFFu);
}

}  // namespace

namespace {

// A texture is keyed when a texel of any of its levels is the key colour,
// and once a write puts one in; a write that covers the last one leaves it
// keyed (a key test that discards nothing changes nothing).
TEST(TextureStore, ATextureIsKeyedWhenAnyTexelIsTheKeyColour) {
  render::TextureStore store;
  // Looks the texture up afresh at each call, as loads and writes change the flag in between. The
  // name must be loaded, because the result of Find is used unchecked.
  auto keyed = [&](const char* name) { return store.Find(name)->keyed; };
  const auto greys = PaletteFile(8, 8, 9);
  const auto black = PaletteFile(8, 8, 0);  // entry 0 of the greys is black
  store.Load(greys.data(), uint32_t(greys.size()), "grey.tga");
  store.Load(black.data(), uint32_t(black.size()), "black.tga");
  EXPECT_FALSE(keyed("grey.tga"));
  EXPECT_TRUE(keyed("black.tga"));
  for (int32_t format : {kTexture555, kTexture565}) {
    // A texel of 0 is black in both formats and 0x1234 in neither.
    const auto plain = File16(format, 4, 4, 0x1234), key = File16(format, 4, 4, 0);
    // The second round loads over the names of the first, so the flag has to be worked out anew
    // for the data that replaces them.
    store.Load(plain.data(), uint32_t(plain.size()), "plain.tga");
    store.Load(key.data(), uint32_t(key.size()), "key.tga");
    EXPECT_FALSE(keyed("plain.tga")) << format;
    EXPECT_TRUE(keyed("key.tga")) << format;
  }
  // Only the 64x64 level is filled with index 0; looking at the first level alone would miss it.
  const auto full = PaletteFile(256, 256), half = PaletteFile(128, 128), quarter = PaletteFile(64, 64, 0);
  ASSERT_EQ(store.LoadMipMap("mips.tga", full.data(), uint32_t(full.size()), half.data(), uint32_t(half.size()),
                             quarter.data(), uint32_t(quarter.size())),
            1);
  EXPECT_TRUE(keyed("mips.tga")) << "the key in the smallest level only";

  // Two rows of two: the second array has the key, index 0, at its top right.
  const uint8_t grey[4] = {9, 9, 9, 9}, key[4] = {9, 0, 9, 9};
  EXPECT_EQ(store.Write("grey.tga", grey, Rect32{0, 0, 2, 2}, 2), 1);
  EXPECT_FALSE(keyed("grey.tga"));
  // Fills the bottom right corner, x and y 6 to 7, of the 8x8 texture. The flag is raised by what
  // is written, on top of what loading found.
  EXPECT_EQ(store.Write("grey.tga", key, Rect32{6, 6, 8, 8}, 2), 1);
  EXPECT_TRUE(keyed("grey.tga")) << "a key texel written";
  // No key texel is left after this write, but lowering the flag would take a search of the whole
  // texture.
  EXPECT_EQ(store.Write("grey.tga", grey, Rect32{6, 6, 8, 8}, 2), 1);
  EXPECT_TRUE(keyed("grey.tga")) << "written over, still keyed";
  const uint16_t none[4] = {0x1234, 0x1234, 0x1234, 0x1234}, some[4] = {0x1234, 0, 0x1234, 0x1234};
  // Uses the 5-6-5 texture that the loop's last round left under this name. The image covers only
  // its 2 by 2 corner, and the rule is the same as for palette writes.
  EXPECT_EQ(store.WriteRgb("plain.tga", none, 2, 2), 1);
  EXPECT_FALSE(keyed("plain.tga"));
  EXPECT_EQ(store.WriteRgb("plain.tga", some, 2, 2), 1);
  EXPECT_TRUE(keyed("plain.tga"));
}

}  // namespace
