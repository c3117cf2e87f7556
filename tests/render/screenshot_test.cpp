// Screenshots are 24-bit BMP files, bottom row first, rows padded to 4 bytes.
#include "render/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/atomic_file.h"

namespace {

// Reads four bytes, lowest first: 54, 0, 0, 0 give 54. The uint8_t casts keep a char of 0x80 or
// more from spreading its sign, and the top byte is widened before its shift so that it cannot
// land in an int's sign bit.
uint32_t Read32(const std::string& s, size_t at) {
  return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(Screenshot, BmpHeaderRowsAndPadding) {
  auto frame = platform::Surface::Create(3, 2);
  frame->Row(0)[0] = platform::MakePixel(10, 20, 30);  // top left
  frame->Row(1)[2] = platform::MakePixel(40, 50, 60);  // bottom right
  const std::string bmp = render::EncodeBmp(*frame);
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Read32(bmp, 2), bmp.size());
  // The pixels start after the 14-byte file header and the 40-byte info header.
  EXPECT_EQ(Read32(bmp, 10), 54u);
  EXPECT_EQ(Read32(bmp, 18), 3u);
  EXPECT_EQ(Read32(bmp, 22), 2u);
  EXPECT_EQ(uint8_t(bmp[28]), 24);
  const size_t stride = 12;  // 9 bytes padded to 12
  EXPECT_EQ(bmp.size(), 54 + 2 * stride);
  // Bottom row first: pixel (2, 1) is in the first row, blue first.
  EXPECT_EQ(uint8_t(bmp[54 + 6]), 60);
  // Pixel 2 starts 2 * 3 = 6 bytes into its row, and its red is the last of its three bytes, at 8.
  EXPECT_EQ(uint8_t(bmp[54 + 8]), 40);
  // The second stored row begins a whole padded stride later, at 54 + 12 = 66, and holds the
  // frame's row 0.
  EXPECT_EQ(uint8_t(bmp[54 + stride]), 30);
  EXPECT_EQ(uint8_t(bmp[54 + stride + 2]), 10);
}

TEST(Screenshot, WritesTheFileOrSaysWhy) {
  auto frame = platform::Surface::Create(4, 4);
  const auto dir = std::filesystem::temp_directory_path() / "ostrel_shot_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot0000.bmp").string();
  std::string error;
  ASSERT_TRUE(render::WriteBmp(*frame, path.c_str(), error)) << error;
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, render::EncodeBmp(*frame));
  // The folders of this path were not made, and the writer is expected to report that rather than
  // create them.
  EXPECT_FALSE(render::WriteBmp(*frame, (dir / "no" / "such" / "x.bmp").string().c_str(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(render::WriteBmp(*frame, "", error));
  std::filesystem::remove_all(dir);
}

}  // namespace
