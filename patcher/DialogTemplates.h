// The patcher's dialog templates and the one rule that places their
// controls. Positions and sizes are in dialog units; a dialog unit is a
// quarter of the dialog font's base width across and an eighth of its base
// height down, with the base units of the 8-point dialog font at 96 dpi fixed
// at 6 by 13 pixels:
//
//     x pixels = (x units * 6 + 2) / 4      y pixels = (y units * 13 + 4) / 8
//
// (halves rounded up). A control's four edges are each mapped by that rule,
// so its pixel size is the difference of its mapped edges. Tests and the
// e2e scripts find the buttons through the same functions. Templates are
// constant data; controls stand in template (tab) order.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"

namespace patcher {

inline constexpr int kBaseUnitX = 6;
inline constexpr int kBaseUnitY = 13;

constexpr int DialogUnitsToPixelsX(int units) { return (units * kBaseUnitX + 2) / 4; }
constexpr int DialogUnitsToPixelsY(int units) { return (units * kBaseUnitY + 4) / 8; }
// The pixel rectangle of a rectangle given in dialog units.
constexpr platform::RECT DialogRectToPixels(int x, int y, int width, int height) {
  return {DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(x + width),
          DialogUnitsToPixelsY(y + height)};
}

// The dialog font: "MS Sans Serif" at 8 points (the drawing context gives
// its sans face in its place), 11 pixels high at 96 dpi.
inline constexpr char kDialogFontFace[] = "MS Sans Serif";
inline constexpr int kDialogFontPixels = 11;

// Templates.
inline constexpr int kFolderDialogId = 101;
inline constexpr int kIconId = 102;
inline constexpr int kProgressDialogId = 103;
inline constexpr int kBrowserDialogId = 104;
// The payload's resource id, for the reader who looks for it.
inline constexpr int kPayloadId = 108;

// Control ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kFolderEditId = 1000;
inline constexpr int kBrowseButtonId = 1001;
inline constexpr int kNextButtonId = 1002;
inline constexpr int kCancelButtonId = 1003;
inline constexpr int kProgressBarId = 1004;
inline constexpr int kStopButtonId = 1005;
inline constexpr int kStatusTextId = 1007;
inline constexpr int kBrowserPathId = 1101;
inline constexpr int kBrowserListId = 1102;
inline constexpr int kNoId = -1;

enum class ControlKind { kStatic, kGroupBox, kEdit, kButton, kProgressBar, kFolderList };

// Control flags.
inline constexpr uint32_t kCentred = 1;    // text centred (statics)
inline constexpr uint32_t kTabStop = 2;    // reached with Tab
inline constexpr uint32_t kShowTail = 4;   // a text too long shows its end
inline constexpr uint32_t kSmooth = 8;     // progress bar without blocks

struct ControlTemplate {
  ControlKind kind;
  int id;
  const char* text;  // code page 1251
  int x, y, width, height;
  uint32_t flags;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int width, height;
  std::span<const ControlTemplate> controls;
};

// The template of an id, or null.
const DialogTemplate* FindDialogTemplate(int id);

// The folder list's rows: kListRowPixels high, the first kListInsetPixels
// below the list's top edge, text kListTextInset pixels from its left edge.
inline constexpr int kListRowPixels = 16;
inline constexpr int kListInsetPixels = 2;
inline constexpr int kListTextInset = 4;

}  // namespace patcher
