// The background list: two records drawn per frame, the second on top, by
// name from the picture cache.
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "VyxCode/VyxInterface/PictureList.h"

namespace {

using namespace toolkit_test;

// Four cached pictures and a fifth record whose name was not cached. Record i stands at x = 10 i,
// y = 5 i with the flag i % 2, so a blit's place alone tells which record it came from.
class PictureListTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      const std::string name = "bitmaps/back" + std::to_string(i) + ".bmp";
      surfaces.push_back(Cache(name, Framed(30, 20, 0x101010u * (i + 1)))->Surface());
      list.Add(PictureRecord{10 * i, 5 * i, static_cast<uint8_t>(i % 2), name});
    }
    list.Add(PictureRecord{0, 0, 0, "bitmaps/not_cached.bmp"});
  }
  // The sources of the blits of one Draw, with their places and flags.
  std::vector<std::vector<int64_t>> Drawn(uint32_t first, uint32_t second) {
    recording_render::ClearCalls();
    list.Draw(first, second);
    std::vector<std::vector<int64_t>> out;
    for (const Call* c : ScreenBlits()) {
      // -1 stays for a source that is none of the four pictures, so an unexpected blit shows up in
      // the comparison instead of being dropped.
      int64_t index = -1;
      for (size_t i = 0; i < surfaces.size(); ++i)
        if (surfaces[i] == c->source) index = int64_t(i);
      out.push_back({index, c->ints[0], c->ints[1], c->ints[2]});
    }
    return out;
  }
  PictureList list;
  std::vector<const RenderSurface*> surfaces;
};

TEST_F(PictureListTest, DrawsTheUnderlayThenTheOwnBackground) {
  using Blits = std::vector<std::vector<int64_t>>;
  // Record 3 stands at 10 x 3, 5 x 3 and its flag 3 % 2 = 1 gives 17; record 0 with flag 0 gives
  // 16.
  EXPECT_EQ(Drawn(0, 3), (Blits{{0, 0, 0, 16}, {3, 30, 15, 17}}));
  EXPECT_EQ(Drawn(kNoPicture, 3), (Blits{{3, 30, 15, 17}})) << "first -1 read as unsigned";
  EXPECT_EQ(Drawn(0, kNoPicture), (Blits{{0, 0, 0, 16}}));
  EXPECT_EQ(Drawn(2, 1), (Blits{{2, 20, 10, 16}, {1, 10, 5, 17}}));
  EXPECT_EQ(Drawn(5, 9), Blits{}) << "past the end";
  EXPECT_EQ(Drawn(4, 4), Blits{}) << "a picture missing from the cache";
  EXPECT_EQ(list.Count(), 5u);
  ASSERT_NE(list.At(4), nullptr);
  EXPECT_EQ(list.At(5), nullptr);
}

TEST_F(PictureListTest, RecordsCanBeMovedInPlace) {
  list.At(3)->x = 700;
  list.At(3)->y = 550;
  EXPECT_EQ(Drawn(3, kNoPicture), (std::vector<std::vector<int64_t>>{{3, 700, 550, 17}}));
  EXPECT_EQ(ScreenBlits()[0]->rect->right, 30);
  list.At(3)->x = 780;
  // Called for its recorded blits alone: the next line reads them, and 780 + 20 = 800 leaves 20 of
  // the picture's 30 columns.
  Drawn(3, kNoPicture);
  EXPECT_EQ(ScreenBlits()[0]->rect->right, 20) << "clipped to the screen";
}

}  // namespace
