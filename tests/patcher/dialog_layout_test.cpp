// The dialog templates, the dialog-unit rule, the fit of every text at the
// dialog font, and icon 102.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "patcher/DialogTemplates.h"
#include "patcher/PatchIcon.h"
#include "patcher/PatchTexts.h"
#include "platform/gdi.h"

namespace {

using namespace patcher;

// Checks the patcher's fixed visual data without opening a window: the conversion from dialog
// units to pixels, the order of controls in three dialog templates, the room their labels have,
// and the drawn icon. The conversion comes first because the fit test builds on it: it turns a
// control's rectangle into pixels and compares that with the measured text. The icon test stands
// apart and reads pixels back from the surface that the drawing code returns.
TEST(DialogLayout, DialogUnitsBecomePixelsByTheOneRule) {
  struct Case {
    int x, y, width, height;
    platform::RECT pixels;
  } cases[] = {
      {0, 0, 229, 95, {0, 0, 344, 154}},    // the folder dialog
      {0, 0, 278, 82, {0, 0, 417, 133}},    // the progress dialog
      {111, 75, 55, 15, {167, 122, 249, 146}},  // "Далее"
      {170, 75, 55, 15, {255, 122, 338, 146}},  // "Отмена"
      {200, 55, 20, 10, {300, 89, 330, 106}},   // "..."
      {1, 1, 1, 1, {2, 2, 3, 3}},               // halves round up
  };
  for (const Case& c : cases) {
    // The expected edges are x times 1.5 and y times 1.625, with right and bottom converted from x
    // + width and y + height. For {111, 75, 55, 15} the right edge is 166 * 1.5 = 249; a rounded
    // width of 83 added to the rounded left edge of 167 would give 250.
    const platform::RECT r = DialogRectToPixels(c.x, c.y, c.width, c.height);
    EXPECT_EQ(r.left, c.pixels.left);
    EXPECT_EQ(r.top, c.pixels.top);
    EXPECT_EQ(r.right, c.pixels.right);
    EXPECT_EQ(r.bottom, c.pixels.bottom);
  }
}

TEST(DialogLayout, TheTemplatesHoldTheirControlsInTabOrder) {
  struct Expected {
    int dialog;
    const char* caption;
    std::vector<int> ids;
  } expected[] = {
      {kFolderDialogId, kCaption, {kNoId, kNoId, kNoId, kFolderEditId, kBrowseButtonId, kCancelButtonId, kNextButtonId}},
      {kProgressDialogId, kCaption, {kNoId, kProgressBarId, kStopButtonId, kStatusTextId}},
      {kBrowserDialogId, kBrowserCaption, {kNoId, kBrowserPathId, kBrowserListId, kIdOk, kIdCancel}},
  };
  for (const Expected& e : expected) {
    const DialogTemplate* t = FindDialogTemplate(e.dialog);
    ASSERT_NE(t, nullptr) << e.dialog;
    EXPECT_STREQ(t->caption, e.caption);
    std::vector<int> ids;
    // A list, not a set, because order matters and kNoId may occur several times.
    for (const ControlTemplate& c : t->controls) ids.push_back(c.id);
    EXPECT_EQ(ids, e.ids) << e.dialog;
  }
  EXPECT_EQ(FindDialogTemplate(kPayloadId), nullptr);
  // The loop has already asserted that this template exists. Indexes 1 and 3 below are the
  // progress bar and the status text in the order listed above.
  const DialogTemplate* progress = FindDialogTemplate(kProgressDialogId);
  EXPECT_STREQ(progress->controls[3].text, "Состояние");
  EXPECT_TRUE(progress->controls[1].flags & kSmooth);
}

// A text the dialog cuts off is a fault a player sees: every label fits.
TEST(DialogLayout, EveryTextFitsItsControlAtTheDialogFont) {
  auto surface = platform::Surface::Create(16, 16);
  platform::DeviceContext dc(*surface);
  platform::HFONT font = platform::CreateFont(-kDialogFontPixels, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0,
                                              platform::RUSSIAN_CHARSET, 0, 0, 0, 0, kDialogFontFace);
  platform::SelectObject(&dc, font);
  for (int id : {kFolderDialogId, kProgressDialogId, kBrowserDialogId}) {
    const DialogTemplate* t = FindDialogTemplate(id);
    std::vector<const char*> texts;
    for (const ControlTemplate& c : t->controls) {
      const platform::RECT r = DialogRectToPixels(c.x, c.y, c.width, c.height);
      // The status line shows each step's text in turn.
      std::vector<const char*> shown = {c.text};
      if (c.id == kStatusTextId) shown = {c.text, kPrepareStepText, kCopyResourceStepText, kCopyFilesStepText};
      for (const char* text : shown) {
        platform::SIZE size{};
        platform::GetTextExtentPoint32(&dc, text, static_cast<int>(std::strlen(text)), &size);
        // Buttons give up 6 pixels of width and group boxes 16, other kinds none. "Далее" spans
        // 167 to 249, so its text may take 82 - 6 = 76 pixels.
        const int room = (r.right - r.left) - (c.kind == ControlKind::kButton ? 6 : 0) -
                         (c.kind == ControlKind::kGroupBox ? 16 : 0);
        EXPECT_LE(size.cx, room) << text;
        EXPECT_LE(size.cy, r.bottom - r.top + 3) << text;
      }
    }
  }
  platform::DeleteObject(font);
}

TEST(PatchIcon, ItIsSixtyFourSquareInTheSixteenColours) {
  const auto icon = DrawPatchIcon();
  ASSERT_EQ(icon->Width(), kIconSize);
  ASSERT_EQ(icon->Height(), kIconSize);
  std::set<uint32_t> palette, used;
  // Palette colours go through PixelOf so that they compare directly with what PixelAt returns.
  for (platform::COLORREF c : kIconPalette) palette.insert(platform::PixelOf(c));
  int opaque = 0;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const uint32_t p = icon->PixelAt(x, y);
      if ((p & platform::kPixelAlpha) == 0) continue;
      ++opaque;
      EXPECT_TRUE(palette.count(p)) << x << "," << y << ": " << std::hex << p;
      used.insert(p);
    }
  EXPECT_EQ(icon->PixelAt(0, 0) & platform::kPixelAlpha, 0u);  // round: the corners stay clear
  EXPECT_GT(opaque, kIconSize * kIconSize / 2);
  EXPECT_GE(used.size(), 6u);
  // The centre of the arrow is gold, the chest below it silver.
  EXPECT_EQ(icon->PixelAt(34, 28), platform::PixelOf(platform::RGB(255, 255, 0)));
  EXPECT_EQ(icon->PixelAt(20, 48), platform::PixelOf(platform::RGB(192, 192, 192)));
  // Drawn by code, it is the same every time.
  const auto again = DrawPatchIcon();
  // Compares whole pixel buffers, which relies on both sides being kIconSize, as asserted at the
  // start for the first icon.
  EXPECT_TRUE(std::equal(icon->Pixels(), icon->Pixels() + kIconSize * kIconSize, again->Pixels()));
}

}  // namespace
