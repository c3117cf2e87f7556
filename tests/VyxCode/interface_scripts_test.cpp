// The readers of the interface scripts on generated tables: controls placed
// at the scaled position with their pictures' sizes, ids in row order, the
// columns each type reads, rows that create nothing, short rows read as
// empty cells, the sounds from their columns; and the background table's
// records scaled and filtered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "VyxCode/VyxScrollBar.h"
#include "VyxCode/VyxStatic.h"

namespace {

using namespace platform;
using namespace toolkit_test;
using Rows = std::vector<std::vector<std::string>>;

// A test writes a table into the fixture's folder, has the reader fill a fresh dialog from it,
// then checks two things that must agree: the dialog's children and the registry that FindControl
// searches.
class ScriptTest : public ControlTest {
 protected:
  void WriteScript(const std::string& name, const Rows& rows) { WriteInterfaceScript(folder, name, rows); }
  // A dialog filled from the script.
  VyxDialog& Read(const std::string& name, const Rows& rows) {
    // The table has to be on disk before the reader runs. The new dialog is constructed before the
    // assignment destroys the one from an earlier Read, so for a moment both exist.
    WriteScript(name, rows);
    dialog = std::make_unique<ButtonDialog>(nullptr, nullptr);
    EXPECT_TRUE(dialog->Create(sink, 0, 0, 800, 600));
    // The reader takes the script's path under the folder, without an extension: "MainMenu"
    // becomes "Interface/MainMenu".
    ReadControlScript(dialog.get(), ("Interface/" + name).c_str());
    return *dialog;
  }
  // Names in child order, which is how the tests see the order the rows were taken in.
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < dialog->ChildCount(); ++i) names.push_back(dialog->Child(i)->name);
    return names;
  }
  // 0 stands both for a missing control and for one that is not a VyxStatic, so a test expecting 0
  // pictures could not tell these apart.
  size_t PicturesOf(const char* name) const {
    auto* control = dynamic_cast<VyxStatic*>(FindControl(name));
    return control ? control->StatePictures().size() : 0;
  }
  // The dialog goes first, while what the base fixture set up still stands; left to the member's
  // destructor it would outlive the base TearDown.
  void TearDown() override {
    dialog.reset();
    ControlTest::TearDown();
  }

  std::unique_ptr<VyxDialog> dialog;
};

// Positions scale from 800 x 600 to the screen: x is 100 * 1024 / 800 = 128 and y is 50 * 768 /
// 600 = 64.
TEST_F(ScriptTest, AButtonAtAnotherResolution) {
  UseScreen(1024, 768);
  const auto p = CachePictures("b", 4, 150, 40);
  VyxDialog& d = Read("MainMenu", {{"control_name", "type", "x", "y", "bitmap1", "bitmap2", "bitmap3", "bitmap4",
                                    "push_sound", "focus_sound"},
                                   {"main_menu.button.new", "button", "100", "50", p[0], p[1], p[2], p[3],
                                    push, focus}});
  ASSERT_EQ(d.ChildCount(), 1u);
  auto* button = dynamic_cast<PushButton*>(d.Child(0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button, FindControl("main_menu.button.new"));
  EXPECT_EQ(button->screenRect.left, 128);
  EXPECT_EQ(button->screenRect.top, 64);
  // In screenRect right and bottom hold the width and height, not the far edges; as an edge this
  // would be 128 + 150 = 278.
  EXPECT_EQ(button->screenRect.right, 150) << "the picture's own width, not scaled";
  EXPECT_EQ(button->screenRect.bottom, 40);
  EXPECT_EQ(button->StatePictures().size(), 4u);
  // The fourth state holds the very picture the cache returns for the fourth column, so the cells
  // are taken in column order.
  EXPECT_EQ(button->StatePictures()[3], BitmapCache::Find(p[3]));
  EXPECT_STREQ(button->PushSound(), push.c_str());
  EXPECT_STREQ(button->FocusSound(), focus.c_str());
  EXPECT_EQ(GetParent(button->Handle()), d.Handle()) << "added to the dialog";
}

// Eleven data rows, of which five create a control. Refused are the type "Button" (the match is
// case-sensitive), the second "menu.button.back", two buttons with a picture missing from the
// cache, the static whose first picture cell is empty although its second is filled, and the
// second unnamed row.
TEST_F(ScriptTest, ControlsInRowOrderAndRowsThatCreateNothing) {
  const auto p = CachePictures("c", 4, 64, 32);
  const std::string thumb = CachePictures("thumb", 1, 16, 20)[0];
  VyxDialog& d = Read("OptionsMenu", {
      {"control_name", "type", "x", "y", "bitmap1", "bitmap2", "bitmap3", "bitmap4", "width", "height"},
      {"menu.static.title", "static", "10", "20", p[0], p[1], "", "", "", ""},
      {"menu.button.back", "button", "30", "40", p[0], p[1], p[2], p[3], "", ""},
      {"menu.scroll.volume", "scroll", "100", "300", thumb, "", "", "", "200", "20"},
      {"menu.button.unknown", "Button", "0", "0", p[0], p[1], p[2], p[3], "", ""},
      {"menu.button.back", "button", "0", "0", p[0], p[1], p[2], p[3], "", ""},
      {"menu.button.uncached", "button", "0", "0", "bitmaps/none.bmp", p[1], p[2], p[3], "", ""},
      {"menu.button.three", "button", "0", "0", p[0], p[1], p[2], "bitmaps/none.bmp", "", ""},
      {"menu.static.blank", "static", "0", "0", "", p[1], "", "", "", ""},
      {"", "static", "0", "0", p[0], "", "", "", "", ""},
      {"", "static", "0", "0", p[1], "", "", "", "", ""},
      {"menu.static.last", "static", "50", "60", p[2], "", "", "", "", ""},
  });
  // The two refused buttons and the blank static sit between accepted rows, so this list also
  // shows that a refused row neither stops the reading nor leaves a hole in the ids.
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"menu.static.title", "menu.button.back", "menu.scroll.volume", "",
                                                    "menu.static.last"}))
      << "ids follow the rows that created a control, statics and an unnamed one included";
  EXPECT_EQ(RegisteredControls().size(), 5u) << "the refused rows registered nothing";
  ASSERT_NE(FindControl(""), nullptr);
  EXPECT_EQ(dynamic_cast<VyxStatic*>(FindControl(""))->StatePictures()[0], BitmapCache::Find(p[0]))
      << "the first unnamed row holds the name; the second is one name registered twice";
  EXPECT_EQ(PicturesOf("menu.static.title"), 2u) << "empty picture cells are left out";
  EXPECT_EQ(FindControl("menu.button.back")->screenRect.left, 30) << "the first row of a name stays";
  auto* bar = dynamic_cast<VyxScrollBar*>(FindControl("menu.scroll.volume"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->screenRect.right, 200) << "a scroll bar is sized by the script";
  EXPECT_EQ(bar->screenRect.bottom, 20);
  // The thumb is as wide as its 16-pixel picture, while the bar itself took 200 from the width
  // cell.
  EXPECT_EQ(bar->ThumbWidth(), 16.0f);
  // Child 4 is the eleventh data row: ids count created controls, not rows.
  EXPECT_EQ(d.Child(4)->screenRect.top, 60);
}

// Drops one required column at a time from an otherwise valid static, then tries a table with a
// header alone and one with no rows at all.
TEST_F(ScriptTest, ARowZeroWithoutARequiredColumnCreatesNothing) {
  const auto p = CachePictures("r", 1, 10, 10);
  for (const char* dropped : {"control_name", "type", "x", "y"}) {
    Rows rows{{}, {}};
    for (const char* column : {"control_name", "type", "x", "y", "bitmap1"}) {
      if (std::string(column) == dropped) continue;
      rows[0].push_back(column);
      // The cells are pushed in step with the header, so the remaining columns still line up: a
      // static named "a" with a cached picture, at 5, 5.
      rows[1].push_back(std::string(column) == "control_name" ? "a" : std::string(column) == "type" ? "static"
                        : std::string(column) == "bitmap1"    ? p[0]
                                                              : "5");
    }
    // Four columns remain, and this makes the row five cells long. A row shorter than its header
    // therefore cannot be the reason that nothing is created.
    rows[1].push_back("5");  // every row complete, and longer
    Read("NoColumn", rows);
    EXPECT_EQ(dialog->ChildCount(), 0u) << dropped;
    EXPECT_TRUE(RegisteredControls().empty()) << dropped;
  }
  Read("HeaderOnly", {{"control_name", "type", "x", "y", "bitmap1"}});
  EXPECT_EQ(dialog->ChildCount(), 0u);
  Read("Empty", {});
  EXPECT_EQ(dialog->ChildCount(), 0u);
}

// The header has no bitmap3. The static takes bitmap1 and bitmap2 and stops at the gap, never
// reaching p[3]; the button, which needs four pictures, is refused although its three cells are
// all filled.
TEST_F(ScriptTest, TheColumnsEachTypeReads) {
  const auto p = CachePictures("k", 4, 20, 20);
  Read("Columns", {
      {"control_name", "type", "x", "y", "bitmap1", "bitmap2", "bitmap4", "width", "height"},
      {"static.gap", "static", "0", "0", p[0], p[1], p[3], "", ""},
      {"button.gap", "button", "0", "0", p[0], p[1], p[3], "", ""},
      {"scroll.empty", "scroll", "0", "0", "", "", "", "100", "10"},
      {"scroll.next", "scroll", "0", "0", p[2], "", "", "100", "10"},
  });
  EXPECT_EQ(PicturesOf("static.gap"), 2u) << "the run of picture columns ends before bitmap4";
  EXPECT_EQ(FindControl("button.gap"), nullptr) << "three picture columns make no button";
  EXPECT_EQ(FindControl("scroll.empty"), nullptr);
  EXPECT_NE(FindControl("scroll.next"), nullptr) << "the row after an empty scroll picture";
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"static.gap", "scroll.next"}));

  // A scroll row needs its size columns.
  DestroyAllControls();
  // The picture is cached and the row is complete, so the absent height column is what stops the
  // bar.
  Read("NoSize", {{"control_name", "type", "x", "y", "bitmap1", "width"}, {"s", "scroll", "0", "0", p[0], "50"}});
  EXPECT_EQ(dialog->ChildCount(), 0u);
}

// The header puts x and type ahead of the name, so that a row cut short can lose its name or even
// its type. A short row is judged as if its missing cells were empty: the static keeps one
// picture, the button lacks two and is refused, and the scroll bar is still made.
TEST_F(ScriptTest, ShortRowsReadMissingCellsAsEmpty) {
  const auto p = CachePictures("s", 4, 20, 20);
  Read("Short", {
      {"x", "type", "y", "control_name", "bitmap1", "bitmap2", "bitmap3", "bitmap4", "push_sound", "focus_sound",
       "width", "height"},
      {"10", "static"},                                      // ends before the name
      {"10"},                                                // ends before the type
      {"10", "static", "20", "short.static", p[0]},          // ends after its first picture
      {"30", "button", "40", "short.button", p[0], p[1]},    // ends before its last pictures
      {"50", "scroll", "60", "short.scroll", p[2], p[3]},    // ends before the size cells
      {"70", "static", "80", "short.sounds", p[1], "", "", "", push},  // ends before the focus sound
  });
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"short.static", "short.scroll", "short.sounds"}));
  EXPECT_EQ(PicturesOf("short.static"), 1u);
  EXPECT_EQ(FindControl("short.static")->screenRect.top, 20);
  VyxWindow* bar = FindControl("short.scroll");
  EXPECT_EQ(bar->screenRect.right, 0) << "missing size cells read as 0";
  EXPECT_STREQ(FindControl("short.sounds")->PushSound(), push.c_str());
  EXPECT_EQ(FindControl("short.sounds")->FocusSound(), nullptr);
  EXPECT_EQ(FindControl("short.static")->PushSound(), nullptr);
}

// An empty sound cell leaves a null pointer, not an empty string, and the two columns are
// independent of each other.
TEST_F(ScriptTest, SoundsComeFromTheirColumns) {
  const auto p = CachePictures("n", 1, 20, 20);
  Read("Sounds", {
      {"control_name", "type", "x", "y", "bitmap1", "push_sound", "focus_sound"},
      {"both", "static", "0", "0", p[0], push, focus},
      {"push", "static", "0", "0", p[0], push, ""},
      {"focus", "static", "0", "0", p[0], "", focus},
      {"none", "static", "0", "0", p[0], "", ""},
  });
  const struct {
    const char* name;
    const char *push, *focus;
  } expected[] = {{"both", push.c_str(), focus.c_str()},
                  {"push", push.c_str(), nullptr},
                  {"focus", nullptr, focus.c_str()},
                  {"none", nullptr, nullptr}};
  for (const auto& e : expected) {
    VyxWindow* control = FindControl(e.name);
    ASSERT_NE(control, nullptr) << e.name;
    // A std::string cannot be built from a null pointer, so "-" stands for no sound on both sides
    // of the comparison.
    EXPECT_EQ(control->PushSound() ? std::string(control->PushSound()) : "-", e.push ? e.push : "-") << e.name;
    EXPECT_EQ(control->FocusSound() ? std::string(control->FocusSound()) : "-", e.focus ? e.focus : "-") << e.name;
  }
}

// Uses a dialog of its own, since Read would write the script whose absence is tested here.
TEST_F(ScriptTest, AMissingScriptOrNullArgumentsCreateNothing) {
  ButtonDialog d(nullptr, nullptr);
  ASSERT_TRUE(d.Create(sink, 0, 0, 800, 600));
  ReadControlScript(&d, "Interface/NoSuchMenu");
  ReadControlScript(&d, nullptr);
  ReadControlScript(nullptr, "Interface/NoSuchMenu");
  EXPECT_EQ(d.ChildCount(), 0u);
  EXPECT_TRUE(RegisteredControls().empty());
}

// At 640 x 480 positions shrink to 0.8: 401 gives 320.8 and is stored as 321, 301 gives 240.8 and
// becomes 241, and -10 becomes -8. A cell that is no number reads as 0. Rows with an empty name or
// only two cells are dropped, while a missing flag cell means 0 and a flag of 7 is stored as 1.
TEST_F(ScriptTest, TheBackgroundTable) {
  UseScreen(640, 480);
  WriteScript("Backgrounds", {
      {"bitmaps/common/header.bmp", "1", "1", "1"},  // the header is not read
      {"", "5", "5", "1"},                           // an empty first name
      {"bitmaps/common/main.bmp", "401", "301", "1"},
      {"bitmaps/common/two.bmp", "10"},               // two cells
      {"bitmaps/common/three.bmp", "800", "600"},     // no flag cell
      {"bitmaps/common/flag.bmp", "0", "0", "7"},
      {"bitmaps/common/zero.bmp", "-10", "x", "0", "more"},
  });
  const std::unique_ptr<PictureList> list = ReadBackgroundScript("Interface/Backgrounds");
  ASSERT_NE(list, nullptr);
  const struct {
    const char* image;
    int32_t x, y;
    uint8_t transparent;
  } expected[] = {{"bitmaps/common/main.bmp", 321, 241, 1},
                  {"bitmaps/common/three.bmp", 640, 480, 0},
                  {"bitmaps/common/flag.bmp", 0, 0, 1},
                  {"bitmaps/common/zero.bmp", -8, 0, 0}};
  // The loop below indexes expected by the list's count, so a wrong count has to end the test
  // here.
  ASSERT_EQ(list->Count(), std::size(expected));
  for (uint32_t i = 0; i < list->Count(); ++i) {
    const PictureRecord* r = list->At(i);
    EXPECT_EQ(r->image, expected[i].image) << i;
    EXPECT_EQ(r->x, expected[i].x) << i;
    EXPECT_EQ(r->y, expected[i].y) << i;
    EXPECT_EQ(r->transparent, expected[i].transparent) << i;
  }
  // A missing table or a null name still gives a list, an empty one; the caller never has to test
  // for null here.
  EXPECT_EQ(ReadBackgroundScript("Interface/NoSuchTable")->Count(), 0u);
  EXPECT_EQ(ReadBackgroundScript(nullptr)->Count(), 0u);
}

}  // namespace
