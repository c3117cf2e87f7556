// The cursor set: the cursor table read by row position, the pictures found
// in the cache, the current cursor drawn colour-keyed at the mouse, and short
// tables that leave cursors without a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Common/DataMgr/ResourcePaks.h"
#include "ToolkitFixture.h"
#include "VyxCode/CursorSet.h"
#include "core/services/Log.h"
#include "platform/files.h"
#include "tests/support/GameFolder.h"

namespace {

using namespace toolkit_test;
using namespace platform;

// What the cursor set logs, through the shared capture the fixture holds.
std::vector<std::string>& gLogged = test_support::LogCapture::Lines();

// Entry i here, kTypes[i] and pictures[i] belong together. The paths are also the cache keys, so a
// table cell has to match them letter for letter.
const char* kPictures[] = {"bitmaps/cursors/normalcursor.bmp", "bitmaps/cursors/selectcursor.bmp",
                           "bitmaps/cursors/canattackcursor.bmp", "bitmaps/cursors/canmovecursor.bmp",
                           "bitmaps/cursors/canrotatecursor.bmp"};
const char* kTypes[] = {"CT_NORMAL", "CT_SELECT", "CT_CANATTACK", "CT_CANMOVE", "CT_CANROTATE"};

// Gives each test a temporary game folder, five cached pictures and a log capture. No table is
// written here: a test writes its own before it calls Load.
class CursorSetTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ASSERT_TRUE(game_.Made());
    log_ = std::make_unique<test_support::LogCapture>();
    // Five 40 by 40 cursors, each its own colour around a black (key) border.
    for (int i = 0; i < 5; ++i) {
      tools::Picture p = tools::FilledPicture(40, 40, 0x000000);
      // Only pixels 1 to 38 are painted, which leaves a one-pixel black frame. The greys run from
      // 0x202020 for picture 0 to 0xA0A0A0 for picture 4, so none equals the black key.
      for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 39; ++x) p.At(x, y) = 0x202020u * (i + 1);
      pictures[i] = Cache(kPictures[i], p);
    }
  }
  void TearDown() override {
    log_.reset();
    CloseAllResources();
    DrawingTest::TearDown();
  }

  // The table as shipped (CR LF lines, the column names in row 0), in the
  // lower-case folders that the case-insensitive lookup finds.
  void WriteTable(const std::vector<std::string>& rows) {
    std::filesystem::create_directories(folder + "/scripts/interface");
    // Binary mode keeps each "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
    std::ofstream out(folder + "/scripts/interface/cursors.txt", std::ios::binary);
    out << "type\tx\ty\tbitmap\r\n";
    for (const std::string& row : rows) out << row << "\r\n";
  }
  // Type and picture are separate arguments so that a test can pair a type name with another row's
  // picture.
  static std::string Row(int type, int x, int y, int picture) {
    return std::string(" ") + kTypes[type] + "\t" + std::to_string(x) + "\t" + std::to_string(y) + "\t" +
           kPictures[picture];
  }
  void WriteShipped(int x = 0, int y = 0) {
    std::vector<std::string> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(Row(i, x, y, i));
    WriteTable(rows);
  }
  // Where the cursor was drawn: the place of the only blit onto the screen.
  static std::pair<int64_t, int64_t> DrawnAt(const CursorSet& cursors) {
    // Calls recorded by an earlier draw would otherwise be counted as blits of this one.
    recording_render::ClearCalls();
    cursors.Draw();
    const auto blits = ScreenBlits();
    // {-1, -1} stands for no blit, and also for more than one. Callers expecting a picture compare
    // the whole pair with the mouse position plus the offset.
    if (blits.size() != 1) return {-1, -1};
    EXPECT_EQ(blits[0]->ints[2], 17) << "colour-keyed";
    return {blits[0]->ints[0], blits[0]->ints[1]};
  }

  test_support::GameFolder game_{"cursors"};
  // Refers to the path inside game_, so game_ has to stay declared before it: members are
  // initialised in order of declaration.
  const std::string& folder = game_.path();
  std::unique_ptr<test_support::LogCapture> log_;
  PictureSurface* pictures[5] = {};
};

TEST_F(CursorSetTest, NothingIsDrawnBeforeLoad) {
  CursorSet cursors;
  MouseX = 100;
  MouseY = 100;
  EXPECT_EQ(DrawnAt(cursors).first, -1);
  EXPECT_EQ(cursors.Current(), kCursorNormal);
}

TEST_F(CursorSetTest, OffsetsOfMinus20CentreTheCursorOnTheMouse) {
  WriteShipped(-20, -20);
  CursorSet cursors;
  cursors.Load();
  EXPECT_TRUE(gLogged.empty());
  MouseX = 400;
  MouseY = 300;
  // Mouse plus offset gives the top left corner: 400 - 20 = 380 and 300 - 20 = 280.
  EXPECT_EQ(DrawnAt(cursors), std::make_pair(int64_t{380}, int64_t{280}));
  // Clears what the draw inside DrawnAt left, so the pixels checked next come from this one draw.
  Screen().Fill(0);
  cursors.Draw();
  EXPECT_EQ(Rgb(Screen().PixelAt(400, 300)), 0x202020u);
  EXPECT_EQ(Screen().PixelAt(380, 280), 0u) << "the black border stays transparent";
  // The picture's column 0 lands on 380 and is black, so the first visible column is 381.
  EXPECT_EQ(DrawnBounds().left, 381);
}

TEST_F(CursorSetTest, RowsMapByPositionNotByTypeName) {
  // Type names in reverse order, each row with its own offset.
  std::vector<std::string> rows;
  // Row 3, for example, is named CT_CANMOVE's counterpart kTypes[1] but carries picture 3 and
  // offset (3, 30). Cursor 3 must then be drawn at (103, 230).
  for (int i = 0; i < 5; ++i) rows.push_back(Row(4 - i, i, 10 * i, i));
  WriteTable(rows);
  CursorSet cursors;
  cursors.Load();
  MouseX = 100;
  MouseY = 200;
  for (uint32_t i = 0; i < kCursorCount; ++i) {
    EXPECT_EQ(cursors.Cursor(i).picture, pictures[i]) << i;
    cursors.Select(i);
    EXPECT_EQ(DrawnAt(cursors), std::make_pair(int64_t{100 + i}, int64_t{200 + 10 * i})) << i;
    // The position alone would not show which picture was drawn, so the source surface of the blit
    // is compared too.
    EXPECT_EQ(recording_render::LastCall("BltFast")->source, pictures[i]->Surface());
  }
}

TEST_F(CursorSetTest, SelectThreeDrawsTheFourthRow) {
  WriteShipped();
  CursorSet cursors;
  cursors.Load();
  cursors.Select(kCursorCanMove);
  MouseX = 7;
  MouseY = 9;
  EXPECT_EQ(DrawnAt(cursors), std::make_pair(int64_t{7}, int64_t{9}));
  EXPECT_EQ(recording_render::LastCall("BltFast")->source, BitmapCache::Find("bitmaps/cursors/canmovecursor.bmp")->Surface());
  cursors.Select(7);
  EXPECT_EQ(DrawnAt(cursors).first, -1) << "an index out of range draws nothing";
}

TEST_F(CursorSetTest, OffsetCellsAreDecimalTexts) {
  // A sign is accepted and reading stops at the first non-digit, so "-4x" gives -4. A cell without
  // digits, "abc" or empty, gives 0, and neither case is logged.
  WriteTable({" CT_NORMAL\t+3\t-4x\tbitmaps/cursors/normalcursor.bmp", " CT_SELECT\tabc\t\tbitmaps/cursors/selectcursor.bmp",
              Row(2, 0, 0, 2), Row(3, 0, 0, 3), Row(4, 0, 0, 4)});
  CursorSet cursors;
  cursors.Load();
  EXPECT_EQ(cursors.Cursor(0).x, 3);
  EXPECT_EQ(cursors.Cursor(0).y, -4);
  EXPECT_EQ(cursors.Cursor(1).x, 0);
  EXPECT_EQ(cursors.Cursor(1).y, 0);
  EXPECT_TRUE(gLogged.empty());
}

TEST_F(CursorSetTest, APictureMissingFromTheCacheDrawsNoCursor) {
  // The second row's path differs from the cached key only in its capitals, which is enough for
  // the lookup to find nothing. The table still has all five rows, so no line is logged.
  WriteTable({Row(0, 0, 0, 0), " CT_SELECT\t0\t0\tBitmaps/Cursors/SelectCursor.bmp", Row(2, 0, 0, 2), Row(3, 0, 0, 3),
              Row(4, 0, 0, 4)});
  CursorSet cursors;
  cursors.Load();
  EXPECT_EQ(cursors.Cursor(1).picture, nullptr) << "looked up exactly as written";
  cursors.Select(kCursorSelect);
  EXPECT_EQ(DrawnAt(cursors).first, -1);
  EXPECT_TRUE(gLogged.empty());
}

TEST_F(CursorSetTest, ShortTablesLeaveTheMissingCursorsWithoutAPictureAndLogOneLine) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    bool write;
    // How many leading cursors get a picture. A row with too few cells ends the reading: in the
    // second case the whole rows after it are not used, so the count is 1, not 4.
    uint32_t loaded;
  } cases[] = {
      {"three rows", {Row(0, 0, 0, 0), Row(1, 0, 0, 1), Row(2, 0, 0, 2)}, true, 3},
      {"a short second row", {Row(0, 0, 0, 0), " CT_SELECT\t0\t0", Row(2, 0, 0, 2), Row(3, 0, 0, 3), Row(4, 0, 0, 4)},
       true, 1},
      {"only the column names", {}, true, 0},
      {"no table", {}, false, 0},
  };
  for (const auto& c : cases) {
    CursorSet cursors;
    WriteShipped();  // a full table read first: a short one must not keep its cursors
    cursors.Load();
    // Removes the full table, so that the case with write false finds no file; WriteTable creates
    // the folders again for the others.
    std::filesystem::remove_all(folder + "/scripts");
    if (c.write) WriteTable(c.rows);
    // Only lines from the second Load may count towards the single line expected below.
    gLogged.clear();
    cursors.Load();
    for (uint32_t i = 0; i < kCursorCount; ++i)
      EXPECT_EQ(cursors.Cursor(i).picture, i < c.loaded ? pictures[i] : nullptr) << c.what << ", cursor " << i;
    ASSERT_EQ(gLogged.size(), 1u) << c.what;
    EXPECT_NE(gLogged[0].find(std::to_string(c.loaded) + " of 5"), std::string::npos) << gLogged[0];
    // Cursor 4 lacks a picture in every case, since at most three rows load.
    cursors.Select(4);
    EXPECT_EQ(DrawnAt(cursors).first, -1) << c.what;
  }
}

}  // namespace
