// Images and BMP files: the BMP reader's refusals and what it accepts, the
// raw dump, copies, saving, and drawing through the drawing context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/DataMgr/MemFile.h"
#include "VyxCode/Image.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "tests/support/GameFolder.h"
#include "tools/picture/BmpWriter.h"

namespace {

using namespace platform;
using tools::BmpHeaders;
using tools::Picture;

// A picture whose every pixel differs: red from x, green from y, blue 7.
Picture Gradient(int32_t width, int32_t height) {
  Picture p{width, height, {}};
  // Red repeats only after 256 columns and green after 256 rows, because 9 and 13 share no factor
  // with 256. At x 1, y 2 the pixel is 0x091A07: red 9, green 26, blue 7.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(uint32_t(x * 9 % 256) << 16 | uint32_t(y * 13 % 256) << 8 | 7);
  return p;
}

// A picture of few colours, for every bit count.
Picture Stripes(int32_t width, int32_t height) {
  const uint32_t colours[] = {0xFF0000, 0x00FF00};
  Picture p{width, height, {}};
  // The colours alternate along both axes like a chessboard, so a picture shifted by one pixel no
  // longer matches. Two colours fit even a one-bit palette.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(colours[(x + y) % 2]);
  return p;
}

bool Read(BitmapFile& image, const std::vector<uint8_t>& bytes) {
  return image.ReadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The image drawn at 0, 0 onto a surface of its size, as 0x00RRGGBB.
Picture Drawn(const Image& image) {
  // The surface has exactly the image's size, so the picture read back can be compared pixel by
  // pixel with the source.
  auto surface = Surface::Create(image.Width(), image.Height());
  DeviceContext dc(*surface);
  EXPECT_TRUE(image.Draw(&dc, 0, 0, SRCCOPY));
  return tools::PictureFromSurface(*surface);
}

// Headers and a body for the damaged files.
std::vector<uint8_t> File(const BmpHeaders& h, size_t bodyBytes) {
  std::vector<uint8_t> bytes = tools::WriteBmpHeaders(h);
  // The body is filler added after the headers. With bodyBytes 0 the file ends where its pixels
  // should begin.
  bytes.resize(bytes.size() + bodyBytes, 0x5A);
  return bytes;
}

BmpHeaders Plain(int32_t width, int32_t height, uint16_t bits = 24) {
  BmpHeaders h;
  h.width = width;
  h.height = height;
  h.bitCount = bits;
  return h;
}

TEST(BitmapFileTest, RefusesWhatItCannotHoldAndAllocatesNothing) {
  const std::vector<uint8_t> indices(16 * 8, 1);
  const std::vector<uint8_t> whole = tools::WriteBmp(Stripes(4, 4));
  const std::vector<uint32_t> palette = {0x000000, 0xFFFFFF};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Takes a copy of sound headers, changes one thing and adds a body. The default 400 bytes are
  // far more than the 48 that a 4 by 4 picture at 24 bits needs, so a refusal comes from the
  // change and not from missing pixels.
  auto with = [](BmpHeaders h, auto change, size_t body = 400) {
    change(h);
    return File(h, body);
  };
  // The offset limit of 54 is the 14-byte file header plus the 40-byte info header. In the last
  // case the pixels begin 8 bytes after those headers, which leaves room for two colour entries of
  // 4 bytes while the header announces three.
  const std::vector<Case> cases = {
      {"run-length compressed", tools::WriteRle8Bmp(16, 8, indices, palette)},
      {"bit fields", with(Plain(4, 4, 32), [](BmpHeaders& h) { h.compression = 3; })},
      {"not BM", with(Plain(4, 4), [](BmpHeaders& h) { h.magic = 0x4142; })},
      {"empty", {}},
      {"file header cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 9)},
      {"offset below 54", with(Plain(4, 4), [](BmpHeaders& h) { h.pixelOffset = 26; })},
      {"offset 0", with(Plain(4, 4), [](BmpHeaders& h) { h.pixelOffset = 0; })},
      {"offset past the end", with(Plain(4, 4), [](BmpHeaders& h) { h.pixelOffset = 100000; })},
      {"no pixel bytes", with(Plain(4, 4), [](BmpHeaders&) {}, 0)},
      {"core header of 12 bytes", with(Plain(4, 4), [](BmpHeaders& h) { h.headerSize = 12; })},
      {"info header longer than the block", with(Plain(4, 4), [](BmpHeaders& h) { h.headerSize = 124; })},
      {"width 0", with(Plain(0, 4), [](BmpHeaders&) {})},
      {"height 0", with(Plain(4, 0), [](BmpHeaders&) {})},
      {"negative width", with(Plain(-4, 4), [](BmpHeaders&) {})},
      {"top-down", with(Plain(4, -4), [](BmpHeaders&) {})},
      {"wider than a surface", with(Plain(4097, 1), [](BmpHeaders&) {})},
      {"higher than a surface", with(Plain(1, 4097), [](BmpHeaders&) {})},
      {"huge", with(Plain(0x7FFFFFFF, 0x7FFFFFFF), [](BmpHeaders&) {})},
      {"2 bits", with(Plain(4, 4, 2), [](BmpHeaders&) {})},
      {"0 bits", with(Plain(4, 4, 0), [](BmpHeaders&) {})},
      {"64 bits", with(Plain(4, 4, 64), [](BmpHeaders&) {})},
      {"colour table outside the block", with(Plain(4, 4, 8), [](BmpHeaders&) {})},
      {"colour table cut", with(Plain(4, 4, 8), [](BmpHeaders& h) { h.pixelOffset = 54 + 8, h.colorsUsed = 3; })},
  };
  for (const Case& c : cases) {
    BitmapFile image;
    EXPECT_FALSE(Read(image, c.bytes)) << c.what;
    // A refusal must leave the image wholly empty: no header block and no pixels that a caller
    // could take for a picture.
    EXPECT_FALSE(image.Loaded()) << c.what;
    EXPECT_EQ(image.HeaderBlock(), nullptr) << c.what;
    EXPECT_EQ(image.Pixels(), nullptr) << c.what;
  }
}

TEST(BitmapFileTest, ReadsEveryBitCountItAccepts) {
  // At a width of 13 the rows don't end on a 4-byte boundary at most bit counts, so the padding is
  // tested too.
  const Picture picture = Stripes(13, 5);
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    BitmapFile image;
    ASSERT_TRUE(Read(image, tools::WriteBmp(picture, bits))) << bits;
    EXPECT_EQ(image.BitCount(), bits);
    EXPECT_EQ(image.Width(), 13);
    EXPECT_EQ(image.Height(), 5);
    // Rows are padded to whole 4 bytes: 13 pixels at 24 bits take 39 bytes and are stored in 40,
    // which makes 200 for the five rows.
    EXPECT_EQ(image.Stride(), DibStride(13, bits));
    EXPECT_EQ(image.ImageSize(), DibStride(13, bits) * 5);
    EXPECT_EQ(Drawn(image).pixels, picture.pixels) << bits << " bits";
  }
}

TEST(BitmapFileTest, ReadsA256ColourPicture) {
  std::vector<uint32_t> palette;
  // Every entry is different: red holds the index itself and green its complement. Entry 1 is
  // 0x01FE07.
  for (uint32_t i = 0; i < 256; ++i) palette.push_back(i << 16 | (255 - i) << 8 | (i * 7 & 255));
  std::vector<uint8_t> indices;
  // Each index is used once, in reading order, so pixel i of the drawn picture must have colour i
  // of the palette.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) indices.push_back(static_cast<uint8_t>(y * 16 + x));
  BitmapFile image;
  ASSERT_TRUE(Read(image, tools::WritePaletteBmp(16, 16, indices, palette)));
  EXPECT_EQ(image.BitCount(), 8);
  // The header block holds the info header and the colour table together: 40 bytes plus 256
  // entries of 4.
  EXPECT_EQ(image.HeaderSize(), 40u + 1024u);
  ASSERT_NE(image.ColorTable(), nullptr);
  EXPECT_EQ(image.ColorTable(), image.HeaderBlock() + 40);
  const Picture drawn = Drawn(image);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(drawn.pixels[i], palette[i]) << i;
}

TEST(BitmapFileTest, PixelDataCutShortIsZeroFilled) {
  // Four pixels of 3 bytes make rows of exactly 12 bytes, so there is no padding to confuse the
  // count.
  const Picture picture = tools::FilledPicture(4, 4, 0x102030);
  std::vector<uint8_t> bytes = tools::WriteBmp(picture);
  bytes.resize(bytes.size() - 10);  // the top row loses its last 10 bytes
  BitmapFile image;
  ASSERT_TRUE(Read(image, bytes));
  // BMP rows are stored from the bottom up, so the last row in memory is the top one, and it is
  // the one that a cut file loses.
  const uint8_t* top = image.Pixels() + 3 * image.Stride();
  // A pixel is stored blue, green, red, so 0x102030 begins with 0x30 and 0x20. These are the only
  // 2 of the row's 12 bytes left in the file; the rest must be zero and not whatever the memory
  // held.
  EXPECT_EQ(top[0], 0x30);
  EXPECT_EQ(top[1], 0x20);
  for (int i = 2; i < 12; ++i) EXPECT_EQ(top[i], 0) << i;
}

TEST(BitmapFileTest, ReadsFromAnOpenFile) {
  const std::vector<uint8_t> bytes = tools::WriteBmp(Gradient(7, 3));
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Writing leaves the position at the end of the file, and the test doesn't rewind: ReadOpenFile
  // has to find the start itself.
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  BitmapFile image;
  EXPECT_TRUE(image.ReadOpenFile(file)) << "read from its start, wherever the position was";
  EXPECT_EQ(Drawn(image).pixels, Gradient(7, 3).pixels);
  // The caller keeps the file: ReadOpenFile doesn't close it.
  std::fclose(file);
  EXPECT_FALSE(image.ReadOpenFile(nullptr));
  file = std::tmpfile();
  EXPECT_FALSE(image.ReadOpenFile(file)) << "an empty file";
  std::fclose(file);
}

TEST(ImageTest, CreateComputesTheShapeAndRefusesOthers) {
  // Create takes rows as they lie in memory, padding included. Three pixels at 24 bits are 9
  // bytes, padded to 12, so two rows need all 24 bytes given here.
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  Image image;
  ASSERT_TRUE(image.Create(3, 2, 24, pixels));
  EXPECT_TRUE(image.Loaded());
  EXPECT_EQ(image.Stride(), 12u);
  EXPECT_EQ(image.ImageSize(), 24u);
  EXPECT_EQ(image.HeaderSize(), 40u);
  EXPECT_EQ(image.ColorTable(), nullptr);
  EXPECT_EQ(image.Header()->biSize, 40u);
  EXPECT_EQ(image.Header()->biPlanes, 1);
  EXPECT_EQ(image.Header()->biCompression, 0u);
  EXPECT_EQ(std::memcmp(image.Pixels(), pixels, sizeof pixels), 0);

  // Each row breaks one rule: a size of zero, a negative size, a width above 4096, or a bit count
  // that isn't supported.
  const struct {
    int32_t width, height, bits;
  } refused[] = {{0, 2, 24}, {3, 0, 24}, {-3, 2, 24}, {3, -2, 24}, {4097, 1, 24}, {3, 2, 12}};
  for (const auto& r : refused) {
    EXPECT_FALSE(image.Create(r.width, r.height, r.bits)) << r.width << "x" << r.height << "x" << r.bits;
    // The image held a valid picture before the first of these calls, so this also shows that a
    // refused Create drops the old contents.
    EXPECT_FALSE(image.Loaded());
  }
  // An 8-bit image made here has no colour table: it is not drawn.
  ASSERT_TRUE(image.Create(4, 4, 8));
  auto surface = Surface::Create(4, 4);
  DeviceContext dc(*surface);
  EXPECT_FALSE(image.Draw(&dc, 0, 0, SRCCOPY));
}

TEST(ImageTest, CopiesAreIndependent) {
  BitmapFile source;
  // Eight bits are used so that there is a colour table to copy as well.
  ASSERT_TRUE(Read(source, tools::WriteBmp(Stripes(5, 3), 8)));
  Image copy;
  EXPECT_FALSE(copy.CopyFrom(nullptr));
  ASSERT_TRUE(copy.CopyFrom(&source));
  EXPECT_TRUE(copy.Loaded());
  EXPECT_NE(copy.Pixels(), source.Pixels());
  // The copy's table must lie in the copy's own header block, right after the 40-byte info header.
  // A pointer taken over from the source would dangle once the source is gone.
  EXPECT_EQ(copy.ColorTable() - copy.HeaderBlock(), 40);
  EXPECT_EQ(copy.ImageSize(), source.ImageSize());
  // Flipping a byte of the source shows that the pixels are not shared, and the copy still draws
  // the unchanged picture.
  source.Pixels()[0] ^= 0xFF;
  EXPECT_NE(copy.Pixels()[0], source.Pixels()[0]);
  EXPECT_EQ(Drawn(copy).pixels, Stripes(5, 3).pixels);

  const Image empty;
  // Copying an empty image counts as success and replaces what the copy held, while a null source
  // above is refused.
  EXPECT_TRUE(copy.CopyFrom(&empty)) << "an empty image copies as empty";
  EXPECT_FALSE(copy.Loaded());
  EXPECT_EQ(copy.Pixels(), nullptr);
}

TEST(ImageTest, StretchDrawScalesTheSourceRectangle) {
  BitmapFile image;
  ASSERT_TRUE(Read(image, tools::WriteBmp(Stripes(2, 2))));  // red green / green red
  auto surface = Surface::Create(8, 8);
  DeviceContext dc(*surface);
  // The source's lower-left pixel (the bottom row's red... green at 0, 1 from the top).
  ASSERT_TRUE(image.StretchDraw(&dc, 0, 0, 4, 4, 0, 0, 1, 1, SRCCOPY));
  // The source position 0, 0 counts from the bottom row, as usual for bitmaps stored bottom up.
  // That pixel is green; counted from the top it would be red. The single pixel fills the whole 4
  // by 4 target.
  EXPECT_EQ(surface->PixelAt(0, 0), MakePixel(0, 255, 0));
  EXPECT_EQ(surface->PixelAt(3, 3), MakePixel(0, 255, 0));
  // The first pixel outside the target keeps the surface's initial zero.
  EXPECT_EQ(surface->PixelAt(4, 4), 0u);
  const Image empty;
  EXPECT_FALSE(empty.StretchDraw(&dc, 0, 0, 1, 1, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(empty.Draw(&dc, 0, 0, SRCCOPY));
}

// The raw dump, through a temporary file.
class RawTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary file, which the system removes when TearDown closes it.
  FILE* file = std::tmpfile();
  void TearDown() override { std::fclose(file); }
  void Put(std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) {
      // Words are written low byte first by hand, so the bytes don't depend on the machine. A
      // record starts with four of them: width, height, bits per pixel and the number of pixel
      // bytes.
      const uint8_t b[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
      std::fwrite(b, 1, 4, file);
    }
  }
};

TEST_F(RawTest, RoundTripOfSeveralRecords) {
  BitmapFile a, b;
  ASSERT_TRUE(Read(a, tools::WriteBmp(Gradient(5, 4))));
  // The second picture has another shape and bit count, so a value left over from the first record
  // would show.
  ASSERT_TRUE(Read(b, tools::WriteBmp(Gradient(2, 9), 32)));
  const Image empty;
  ASSERT_TRUE(a.WriteRaw(file));
  ASSERT_TRUE(empty.WriteRaw(file));
  ASSERT_TRUE(b.WriteRaw(file));
  // The first picture has 4 rows of 16 bytes, the last has 9 rows of 8, and the empty one is a
  // bare header: 16 + 64 + 16 + 16 + 72 = 184.
  EXPECT_EQ(std::ftell(file), long(16 + a.ImageSize() + 16 + 16 + b.ImageSize()));
  std::rewind(file);
  Image first, second, third;
  ASSERT_TRUE(first.ReadRaw(file));
  // The refused record is still read past in full, all 16 bytes, so that the next call starts at
  // the next header.
  EXPECT_FALSE(second.ReadRaw(file)) << "a record of no shape";
  ASSERT_TRUE(third.ReadRaw(file)) << "the record after it is still found";
  EXPECT_EQ(first.Width(), 5);
  EXPECT_EQ(first.Height(), 4);
  EXPECT_EQ(std::memcmp(first.Pixels(), a.Pixels(), a.ImageSize()), 0);
  EXPECT_EQ(third.BitCount(), 32);
  EXPECT_EQ(std::memcmp(third.Pixels(), b.Pixels(), b.ImageSize()), 0);
  EXPECT_FALSE(empty.WriteRaw(nullptr));
}

TEST_F(RawTest, AByteCountOtherThanTheImageSizeReadsWhatFits) {
  // 2 by 2 at 24 bits: 16 bytes. A short record, then a long one, then a mark.
  Put({2, 2, 24, 4});
  std::fwrite("\x01\x02\x03\x04", 1, 4, file);
  Put({2, 2, 24, 20});
  // The values run from 0x40 to 0x53. The image holds the first 16, so its last byte is 0x4F, and
  // the remaining 4 have to be skipped to reach the next record.
  for (int i = 0; i < 20; ++i) std::fputc(0x40 + i, file);
  // This record shows whether the position is right. One pixel of 8 bits has a row of 4 bytes,
  // filled by one word that is stored low byte first, so the pixel is 0x44.
  Put({1, 1, 8, 4, 0x11223344});
  std::rewind(file);
  Image shortRecord, longRecord, mark;
  ASSERT_TRUE(shortRecord.ReadRaw(file));
  EXPECT_EQ(shortRecord.ImageSize(), 16u);
  // The remaining 12 elements are zero by the rules of C++ initialisers, just as the missing bytes
  // of the record must be.
  const uint8_t expectShort[16] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(shortRecord.Pixels(), expectShort, 16), 0);
  ASSERT_TRUE(longRecord.ReadRaw(file));
  EXPECT_EQ(longRecord.Pixels()[15], 0x4F);
  ASSERT_TRUE(mark.ReadRaw(file)) << "the extra bytes were skipped";
  EXPECT_EQ(mark.Pixels()[0], 0x44);
}

TEST_F(RawTest, CutAndRefusedRecordsLeaveNothing) {
  Put({4, 4, 24, 48, 1, 2});  // 8 of 48 bytes
  std::rewind(file);
  Image image;
  EXPECT_FALSE(image.ReadRaw(file));
  // Unlike a BMP with cut pixel data, or a record that announces fewer bytes, a record that ends
  // before its announced bytes is refused as a whole.
  EXPECT_FALSE(image.Loaded());
  EXPECT_EQ(image.Pixels(), nullptr);
  // The new header overwrites the start of the old record. The rewinds are needed in both places:
  // C streams require a repositioning between reading and writing.
  std::rewind(file);
  Put({4, 4, 7, 0});
  std::rewind(file);
  EXPECT_FALSE(image.ReadRaw(file)) << "7 bits";
  EXPECT_FALSE(image.ReadRaw(nullptr));
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.Made()); }
  // The pictures are saved under bare names and looked up in this folder. It is declared before
  // the reference to its path, which is bound when the fixture is built.
  test_support::GameFolder game_{"image"};
  const std::string& folder = game_.path();
};

TEST_F(SaveTest, SavedPicturesReadBack) {
  const Image empty;
  EXPECT_FALSE(empty.SaveBmp("empty.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/empty.bmp")) << "no file for an image that is not loaded";

  // One format without a colour table and two with one, since the table has to be written between
  // the header and the pixels for the file to be read again.
  for (int bits : {24, 8, 4}) {
    BitmapFile image;
    ASSERT_TRUE(Read(image, tools::WriteBmp(Stripes(6, 3), bits)));
    const std::string name = "shot" + std::to_string(bits) + ".bmp";
    ASSERT_TRUE(image.SaveBmp(name.c_str())) << bits;
    MemFile file(name.c_str());
    // A complete file has at least its two headers, 14 + 40 bytes; this is checked before the data
    // is looked at.
    ASSERT_GE(file.size, 54u);
    EXPECT_EQ(std::memcmp(file.data, "BM", 2), 0);
    BitmapFile back;
    ASSERT_TRUE(back.Read(file)) << bits << " bits";
    // Comparing the drawn pictures checks the colour table and the row order together, which
    // comparing pixel bytes alone would not.
    EXPECT_EQ(Drawn(back).pixels, Stripes(6, 3).pixels) << bits << " bits";
  }
  BitmapFile image;
  ASSERT_TRUE(Read(image, tools::WriteBmp(Stripes(6, 3))));
  EXPECT_FALSE(image.SaveBmp("../outside.bmp")) << "names stay in the game folder";
}

// A raw dump and Create give palette images no colour table: saved, they
// would make files that the reader refuses, so nothing is written.
TEST_F(SaveTest, PaletteImagesWithoutAColourTableAreNotSaved) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    Image image;
    ASSERT_TRUE(image.Create(7, 5, bits));
    const std::string name = "made" + std::to_string(bits) + ".bmp";
    // Up to 8 bits a pixel is an index into a colour table; above that it holds the colour itself,
    // so nothing is missing.
    const bool palette = bits <= 8;
    EXPECT_EQ(image.SaveBmp(name.c_str()), !palette) << bits << " bits";
    EXPECT_EQ(std::filesystem::exists(folder + "/" + name), !palette) << bits << " bits";
    // No file was written for these, so there is nothing to read back.
    if (palette) continue;
    MemFile file(name.c_str());
    BitmapFile back;
    EXPECT_TRUE(back.Read(file)) << bits << " bits";
  }
}

}  // namespace
