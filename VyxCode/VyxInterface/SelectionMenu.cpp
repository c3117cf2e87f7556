/*
 * Builds the campaign areas and their mission buttons from a script and runs the screen on which
 * one of them is chosen. Load finds the columns once from the header, then turns each usable row
 * into an area and its buttons, and every button carries the index of its area. ShowChildren and
 * the group queries select buttons by that index, so it must match the position in areas_.
 * SetCurrentArea changes only the current index; the buttons follow when ShowChildren next runs.
 * OnChildEvent records the chosen button's mission and ends the menu.
 */
#include "VyxCode/VyxInterface/SelectionMenu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Common/DataMgr/TxtFile.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/SMControl.h"
#include "VyxCode/TableValues.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/components/EntryPoints.h"
#include "core/services/Log.h"
#include "platform/window.h"

namespace {

constexpr size_t kYearDigits = 4;

struct SelectionColumns {
  int bitmap, bitmapX, bitmapY, hotAreaNum;
};

// The button columns of a hot area, each a header cell named
// "area<i>_<suffix>" (i from 1, as written by std::to_string).
enum ButtonColumn { kLeft, kTop, kRight, kBottom, kMission, kMessage, kMessageX, kMessageY, kButtonColumnCount };
constexpr std::string_view kButtonSuffixes[kButtonColumnCount] = {"left",    "top",     "right",     "bottom",
                                                                  "mission", "message", "message_x", "message_y"};
using ButtonColumns = std::array<int, kButtonColumnCount>;
constexpr std::string_view kButtonPrefix = "area";

// The hot area and column a header cell names; false for any other name.
bool ParseButtonColumn(std::string_view name, int32_t& area, int& which) {
  if (name.substr(0, kButtonPrefix.size()) != kButtonPrefix) return false;
  name.remove_prefix(kButtonPrefix.size());
  area = 0;
  size_t digits = 0;
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
    // The limit is tested before the next digit is added, so area never passes 999 and cannot
    // overflow, however many digits follow. "area100_left" leaves the loop with 100 and is refused
    // by the check below.
    if ((digits == 0 && name[0] == '0') || area > kMaxHotAreas) return false;  // no leading zero, no number past 99
    area = area * 10 + (name[digits] - '0');
  }
  if (digits == 0 || area > kMaxHotAreas || digits >= name.size() || name[digits] != '_') return false;
  name.remove_prefix(digits + 1);
  // The rest of the name must equal a suffix in full, so "area3_message_x" gives area 3 and
  // kMessageX rather than stopping at kMessage.
  for (which = 0; which < kButtonColumnCount; ++which)
    if (name == kButtonSuffixes[which]) return true;
  return false;
}

// The columns of every hot area (index 1 to kMaxHotAreas), found in one pass
// over the header rather than by name for each button of each row; the first
// cell of a name counts.
std::vector<ButtonColumns> FindButtonColumns(const TxtFile& table) {
  ButtonColumns none;
  none.fill(kNoInterfaceColumn);
  // One entry more than the highest area number lets the number from the header serve as the
  // index; entry 0 stays without columns.
  std::vector<ButtonColumns> columns(kMaxHotAreas + 1, none);
  if (table.RowCount() == 0) return columns;
  for (unsigned c = 0; c < table.CellCount(0); ++c) {
    int32_t area = 0;
    int which = 0;
    if (!ParseButtonColumn(table.Cell(0, c), area, which)) continue;
    int& column = columns[static_cast<size_t>(area)][static_cast<size_t>(which)];
    if (column == kNoInterfaceColumn) column = static_cast<int>(c);
  }
  return columns;
}

// What a button takes over from the one read before it when its row lacks
// the cells: the mission for the whole script, the message name from row to
// row, the message's place within the row.
struct ButtonCarry {
  MissionId mission;
  std::string message;
  int32_t messageX = 0, messageY = 0;
};

bool HasCell(const TxtFile& table, unsigned row, int column) {
  // A column found in the header can still lie past the end of a shorter row, so both conditions
  // are needed before a cell is read.
  return column != kNoInterfaceColumn && static_cast<unsigned>(column) < table.CellCount(row);
}

// The cell's number scaled to screen pixels along x or y; 0 without the cell.
int32_t ScaledCell(const TxtFile& table, unsigned row, int column, bool vertical) {
  if (!HasCell(table, row, column)) return 0;
  const float value = static_cast<float>(DecimalValue(InterfaceCell(table, row, column)));
  return vertical ? ScaleY(value) : ScaleX(value);
}

// right - left, kept within 32 bits for cells at the ends of the range.
int32_t Extent(int32_t low, int32_t high) {
  // The subtraction runs in 64 bits because the two ends can lie further apart than 32 bits hold.
  // A high end below the low one gives a negative extent, which is passed on as it is.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{high} - low, INT32_MIN, INT32_MAX));
}

// Tells the control that it has lost the focus without moving the window focus itself; SendMessage
// returns only after the control has handled it.
void KillFocus(VyxWindow* element) { platform::SendMessage(element->Handle(), platform::kMsgKillFocus, 0, 0); }

}  // namespace

bool ParseMissionCell(const std::string& cell, MissionId& out) {
  const size_t underscore = cell.find('_');
  if (underscore == std::string::npos) {
    // ReadButtons passes its carried mission as out, so a cell without an underscore wipes that
    // mission, and following buttons without a cell of their own inherit 0, 0 as well.
    out = {};
    return false;
  }
  // "1805_2" gives year 1805 and mission 2. The year is cut by length and not at the underscore,
  // so "180512_3" also gives 1805, with mission 3.
  out.year = DecimalValue(cell.substr(0, kYearDigits));
  out.mission = DecimalValue(cell.substr(underscore + 1));
  return true;
}

SelectionMenu::SelectionMenu(CursorSet* cursors, ScreenSurface* screen) : VyxSelectionMenu(cursors, screen) {}

SelectionMenu::~SelectionMenu() = default;

namespace {

// Makes, fills and adds the mission buttons of data row r, which is area
// index area; a button whose control cannot be made is left out.
void ReadButtons(SelectionMenu& menu, const TxtFile& table, const std::vector<ButtonColumns>& columns, unsigned r,
                 int32_t area, int32_t count, ButtonCarry& carry) {
  carry.messageX = carry.messageY = 0;
  // Buttons count from 1 like the header's area numbers. A count of 0 or less makes none and
  // leaves an area with only its map.
  for (int32_t i = 1; i <= count; ++i) {
    const ButtonColumns& c = columns[static_cast<size_t>(i)];
    const int32_t left = ScaledCell(table, r, c[kLeft], false), top = ScaledCell(table, r, c[kTop], true);
    const int32_t right = ScaledCell(table, r, c[kRight], false), bottom = ScaledCell(table, r, c[kBottom], true);
    if (HasCell(table, r, c[kMission]) && !ParseMissionCell(InterfaceCell(table, r, c[kMission]), carry.mission))
      LogPrintf("Selection menu: row %u, button %d: mission \"%s\" has no underscore, taken as 0_0\n", r, i,
                InterfaceCell(table, r, c[kMission]).c_str());
    // The place cells are read only together with a message cell. A button without one repeats the
    // name and place of the button before it in the row, or the previous row's name at 0, 0 if it
    // is the first.
    if (HasCell(table, r, c[kMessage])) {
      carry.message = InterfaceCell(table, r, c[kMessage]);
      if (HasCell(table, r, c[kMessageX])) carry.messageX = ScaledCell(table, r, c[kMessageX], false);
      if (HasCell(table, r, c[kMessageY])) carry.messageY = ScaledCell(table, r, c[kMessageY], true);
    }
    char name[32];
    // The name uses the script row while button->area uses the area index: button 7 of row 3 is
    // sm_c03_a07 but belongs to area 2, or to a lower one if earlier rows were skipped.
    std::snprintf(name, sizeof name, kSelectionButtonFormat, static_cast<int>(r), static_cast<int>(i));
    if (!CreateControl(name, kControlMissionButton, left, top, Extent(left, right), Extent(top, bottom), {})) {
      LogPrintf("Selection menu: button %s not made (its name is taken or it has no window)\n", name);
      // The carry is already updated here, so a button that could not be made still passes its
      // mission and message on to the next.
      continue;
    }
    auto* button = dynamic_cast<SMControl*>(FindControl(name));
    if (!button) continue;
    button->area = area;
    button->year = carry.mission.year;
    button->mission = carry.mission.mission;
    button->SetFocusSound(kSelectionFocusSound);
    button->SetPushSound(kSelectionPushSound);
    button->message = BitmapCache::Find(carry.message);
    if (!button->message && !carry.message.empty())
      LogPrintf("Selection menu: button %s: picture %s is not loaded\n", name, carry.message.c_str());
    button->messageX = carry.messageX;
    button->messageY = carry.messageY;
    menu.AddChild(button);
  }
}

}  // namespace

void SelectionMenu::Load(const char* name) {
  if (!name) return;
  const TxtFile table = ReadInterfaceTable(name);
  // Emptied before the script is checked, so a failed load leaves no area and OnFrame draws no
  // map. The last chosen mission is not touched.
  areas_.clear();
  currentArea_ = kNoArea;
  const SelectionColumns c{InterfaceColumn(table, "bitmap"), InterfaceColumn(table, "bitmap_x"),
                           InterfaceColumn(table, "bitmap_y"), InterfaceColumn(table, "hot_area_num")};
  if (table.RowCount() == 0) {
    LogPrintf("Selection menu: scripts/%s.txt is missing or empty; no mission can be chosen\n", name);
    return;
  }
  const char* required[] = {"bitmap", "bitmap_x", "bitmap_y", "hot_area_num"};
  const int found[] = {c.bitmap, c.bitmapX, c.bitmapY, c.hotAreaNum};
  for (size_t k = 0; k < 4; ++k)
    if (found[k] == kNoInterfaceColumn) {
      LogPrintf("Selection menu: scripts/%s.txt has no column \"%s\"; no mission can be chosen\n", name, required[k]);
      return;
    }
  const std::vector<ButtonColumns> buttonColumns = FindButtonColumns(table);
  // Lives outside the row loop so that the mission and message name pass from row to row; a
  // skipped row leaves them unchanged.
  ButtonCarry carry;
  for (unsigned r = 1; r < table.RowCount(); ++r) {
    // Only the picture and the button count must be present in the row; a missing bitmap_x or
    // bitmap_y cell reads as 0.
    if (!HasCell(table, r, c.bitmap) || !HasCell(table, r, c.hotAreaNum)) {
      LogPrintf("Selection menu: scripts/%s.txt row %u is too short, skipped\n", name, r);
      continue;
    }
    SelectionArea area{InterfaceCell(table, r, c.bitmap), ScaledCell(table, r, c.bitmapX, false),
                       ScaledCell(table, r, c.bitmapY, true)};
    int32_t count = DecimalValue(InterfaceCell(table, r, c.hotAreaNum));
    if (count > kMaxHotAreas) {
      LogPrintf("Selection menu: scripts/%s.txt row %u asks for %d buttons, %d made\n", name, r, count, kMaxHotAreas);
      // The cap also keeps the button number within buttonColumns, whose last index is
      // kMaxHotAreas.
      count = kMaxHotAreas;
    }
    if (!BitmapCache::Find(area.picture))
      LogPrintf("Selection menu: row %u: picture %s is not loaded\n", r, area.picture.c_str());
    // The size before push_back is the index this row's area is about to get, so the buttons have
    // to be read before the area is stored.
    ReadButtons(*this, table, buttonColumns, r, static_cast<int32_t>(areas_.size()), count, carry);
    areas_.push_back(std::move(area));
    // The size grows by one per stored row, so this holds once, at the seventh area. With six or
    // fewer, no area is current until SetCurrentArea names one.
    if (areas_.size() == kAreasShownAtOnce) currentArea_ = 0;
  }
}

void SelectionMenu::SetCurrentArea(uint32_t area) {
  // The parameter is unsigned, so a caller's -1 arrives as 4294967295 and is refused like any
  // other index past the end.
  if (area < areas_.size()) currentArea_ = static_cast<int32_t>(area);
}

SMControl* SelectionMenu::Button(uint32_t index) const { return dynamic_cast<SMControl*>(Child(index)); }

const SMControl* SelectionMenu::ButtonInGroup(int32_t area, int32_t n) const {
  int32_t counted = 0;
  for (uint32_t i = 0; i < ChildCount(); ++i) {
    const SMControl* button = Button(i);
    if (!button || button->area != area) continue;
    // n counts from 0 in child order. With children of areas 0, 0, 1, 1, area 1 and n 1 give the
    // fourth child; a negative n or one past the last match ends in null.
    if (counted++ == n) return button;
  }
  return nullptr;
}

int32_t SelectionMenu::CountChildrenInGroup(int32_t area) const {
  int32_t count = 0;
  for (uint32_t i = 0; i < ChildCount(); ++i)
    if (const SMControl* button = Button(i); button && button->area == area) ++count;
  return count;
}

int32_t SelectionMenu::ChildYearInGroup(int32_t area, int32_t n) const {
  const SMControl* button = ButtonInGroup(area, n);
  return button ? button->year : 0;
}

int32_t SelectionMenu::ChildMissionInGroup(int32_t area, int32_t n) const {
  const SMControl* button = ButtonInGroup(area, n);
  return button ? button->mission : 0;
}

// Finds the first usable child in the same pass that switches the children. candidate moves along
// with i until an enabled child takes the focus, then stays behind, so all later children lose it.
// With areas 0, 0, 1, 1 and area 1 current, candidate reaches 2 and the third child gets the
// focus. Without a current area no child is enabled and none is given the focus.
void SelectionMenu::ShowChildren() {
  uint32_t candidate = 0;
  for (uint32_t i = 0; i < ChildCount(); ++i) {
    VyxWindow* element = Child(i);
    const SMControl* button = Button(i);
    const int32_t usable = button && button->area == currentArea_ ? 1 : 0;
    element->index = static_cast<int32_t>(i);
    element->Enable(usable);
    element->Show(usable);
    if (i != candidate) {
      KillFocus(element);
    } else if (element->enabled) {
      // Must come before SetFocus, since the focus message can reach the control during that call.
      element->SkipNextFocusSound();
      platform::SetFocus(element->Handle());
    } else {
      KillFocus(element);
      ++candidate;
    }
  }
}

void SelectionMenu::OnFrame(int32_t background, int32_t flip, int32_t drawCursor) {
  if (screenSurface) screenSurface->Clear();
  // An index of -1 becomes UINT32_MAX in the cast: as the second argument that is kNoPicture, as
  // the first it lies past the end, and neither draws anything.
  if (pictureList) pictureList->Draw(static_cast<uint32_t>(background), static_cast<uint32_t>(ownPicture));
  for (uint32_t i = 0; i < ChildCount(); ++i)
    if (VyxWindow* element = Child(i); element->shown) element->Draw();
  if (currentArea_ >= 0 && static_cast<size_t>(currentArea_) < areas_.size()) {
    const SelectionArea& area = areas_[static_cast<size_t>(currentArea_)];
    if (const PictureSurface* map = BitmapCache::Find(area.picture))
      map->Draw(area.x, area.y, false, kBltFastNoColorKey | kBltFastWait);
  }
  // The cursor is drawn after the map and the buttons so that it lies on top of them.
  DrawCursor(drawCursor);
  if (flip && gfxFlip) gfxFlip();
}

void SelectionMenu::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  VyxDialog::OnChildEvent(childIndex, event);
  SMControl* button = Button(childIndex);
  // Only a usable button of this menu, naming itself as the sender, chooses.
  if (!modal || !button || !button->enabled || SMControl::FromEvent(event) != button) return;
  // The release counts only if this button also saw the press, so an Enter pressed before the
  // button had the focus does not choose a mission.
  const bool enter = event.message == platform::kMsgKeyUp && event.wParam == kKeyReturn && button->keyDown;
  if (!enter && event.message != platform::kMsgLButtonUp) return;
  if (enter) button->keyDown = 0;
  // The choice is written nowhere else, so it stays readable after the menu ends and survives a
  // later run that ends without a choice.
  chosenYear_ = button->year;
  chosenMission_ = button->mission;
  result = 0;
  ended = 1;
}

// The caller owns the new menu, which has no areas or mission buttons until Load has run.
VyxSelectionMenu* MakeSelectionMenu(CursorSet* cursors, ScreenSurface* screen) {
  return new SelectionMenu(cursors, screen);
}
