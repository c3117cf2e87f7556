/*
 * Builds a mission's frame from a table and passes the game's calls on to its two panels. Load
 * caches the mission's pictures, then LoadLayout clears the old controls, parses the table into
 * rows and turns each usable row into a registered picture button inside one of the panels. The
 * controls are remembered by name, not by pointer, and looked up in the registry again when a flag
 * changes. The numbers in flagNames_ link a squad to its button, so they must follow the order in
 * which buttons are added.
 */
#include "VyxCode/VyxInterface/FlagFace.h"

#include "Common/DataMgr/TxtFile.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/PictureButton.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/TableValues.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/MapPanel.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "VyxCode/VyxInterface/UnitPanel.h"
#include "core/services/Log.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"

namespace {

constexpr int kMissingColumn = kNoInterfaceColumn;

// Column positions found once per table; a column the table lacks holds kMissingColumn.
struct LayoutColumns {
  int name, type, x, y, tip;
  int bitmap[kLayoutPictures];
};

LayoutColumns FindLayoutColumns(const TxtFile& table) {
  LayoutColumns c{InterfaceColumn(table, "name"), InterfaceColumn(table, "type"), InterfaceColumn(table, "x"),
                  InterfaceColumn(table, "y"),    InterfaceColumn(table, "tip"),  {}};
  for (int i = 0; i < kLayoutPictures; ++i)
    c.bitmap[i] = InterfaceColumn(table, ("bitmap" + std::to_string(i + 1)).c_str());
  return c;
}

// Rows can differ in length, so a column named in the table may still lie past the end of a given
// row.
bool Reaches(const TxtFile& table, unsigned row, int column) {
  return column != kMissingColumn && static_cast<unsigned>(column) < table.CellCount(row);
}

// Null when the name is not registered or belongs to another kind of control.
PictureButton* ButtonNamed(const std::string& name) { return dynamic_cast<PictureButton*>(FindControl(name)); }

}  // namespace

// Only name, type, x and y are required columns. A table without picture columns returns kNone,
// yet yields no rows, because each row needs a picture.
FrameLayoutError ParseFrameLayout(const TxtFile& table, std::vector<FrameLayoutRow>& rows) {
  rows.clear();
  if (table.RowCount() == 0) return FrameLayoutError::kNoRows;
  const LayoutColumns c = FindLayoutColumns(table);
  if (c.name == kMissingColumn || c.type == kMissingColumn || c.x == kMissingColumn || c.y == kMissingColumn)
    return FrameLayoutError::kMissingColumn;
  // Row 0 holds the column names, so the controls start at row 1.
  for (unsigned r = 1; r < table.RowCount(); ++r) {
    if (!Reaches(table, r, c.name) || !Reaches(table, r, c.type)) continue;
    FrameLayoutRow row;
    row.name = InterfaceCell(table, r, c.name);
    row.type = InterfaceCell(table, r, c.type);
    if (row.name.empty() || row.type.empty()) continue;
    for (int i = 0; i < kLayoutPictures; ++i) {
      // An absent column is passed over, but an empty cell ends the list: with no "bitmap2"
      // column, "bitmap3" is still read, while an empty "bitmap1" cell leaves the row without
      // pictures.
      if (!Reaches(table, r, c.bitmap[i])) continue;
      const std::string& picture = table.Cell(r, static_cast<unsigned>(c.bitmap[i]));
      if (picture.empty()) break;
      row.pictures.push_back(picture);
    }
    if (row.pictures.empty()) continue;
    row.x = DecimalValue(InterfaceCell(table, r, c.x));
    row.y = DecimalValue(InterfaceCell(table, r, c.y));
    row.tip = InterfaceCell(table, r, c.tip);
    rows.push_back(std::move(row));
  }
  return FrameLayoutError::kNone;
}

FlagFace::FlagFace(CursorSet* cursors, ScreenSurface* screen, PictureList* backgrounds, GameViewDialog* gameView)
    : cursors_(cursors), screenSurface_(screen), gameView_(gameView) {
  CreatePanels(backgrounds);
}

// Both panel types must be complete here for unique_ptr to delete them. The explicit order
// destroys the unit panel before the map panel; member destruction alone would do the reverse.
FlagFace::~FlagFace() {
  unitPanel_.reset();
  mapPanel_.reset();
  controlNames_.clear();
  flagNames_.clear();
}

void FlagFace::CreatePanels(PictureList* backgrounds) {
  unitPanel_.reset(new UnitPanel(cursors_, screenSurface_, this));
  if (unitPanel_) {
    unitPanel_->pictureList = backgrounds;
    const PictureSurface* sidebar = BitmapCache::Find(kSidebarPicture);
    const int32_t width = sidebar ? sidebar->Width() : kFallbackPanelSize;
    const int32_t height = sidebar ? sidebar->Height() : kFallbackPanelSize;
    // The left edge is scaled from 709 units only when the background list has at least 7 records;
    // otherwise the panel sits at 0.
    const bool placed = backgrounds && backgrounds->Count() >= kUnitPanelRecords;
    const int32_t x = placed ? RoundToInt(ScreenWidth / kLayoutUnitsWide * kUnitPanelLeft) : 0;
    unitPanel_->Create(MainWindow, x, 0, width, height);
  }
  mapPanel_.reset(new MapPanel(cursors_, screenSurface_, this));
  if (mapPanel_)
    mapPanel_->Create(MainWindow, 0, 0, static_cast<int32_t>(ScreenWidth), static_cast<int32_t>(ScreenHeight));
}

void FlagFace::DestroyLayout() {
  // The panels let go of their children before the controls are destroyed by name, so that neither
  // panel keeps a pointer to a destroyed control.
  if (unitPanel_) {
    unitPanel_->RemoveAllChildren();
    // A new layout starts with no squad selected: the previous mission's
    // selection must not be re-selected in this one.
    unitPanel_->selectedButton = kNoButton;
  }
  if (mapPanel_) mapPanel_->RemoveAllChildren();
  for (const std::string& name : controlNames_) DestroyControl(name.c_str());
  controlNames_.clear();
  flagNames_.clear();
}

void FlagFace::Load(const char* mission) {
  if (!mission) return;
  PreloadGraphics((std::string(mission) + "/").c_str());
  LoadLayout(mission);
}

// Clearing comes before reading, so a layout that fails to parse leaves the panels empty instead
// of showing the last mission's controls, and the old names are free to be used again.
void FlagFace::LoadLayout(const char* mission) {
  if (!mission) return;
  DestroyLayout();
  ReadLayout(mission);
  const std::string map = std::string(mission) + "/" + kMapPictureName;
  PictureSurface* picture = BitmapCache::Find(map);
  if (!picture) LogPrintf("FlagFace: no map picture %s; the map panel shows the markers alone\n", map.c_str());
  // Assigned even when null, so that the previous mission's map does not stay on the panel.
  if (mapPanel_) mapPanel_->mapPicture = picture;
}

void FlagFace::ReadLayout(const std::string& mission) {
  const std::string script = std::string(kFlagFaceScripts) + mission;
  std::vector<FrameLayoutRow> rows;
  // The rows own copies of their strings, so they outlive the temporary table, which is gone once
  // the switch condition is evaluated.
  switch (ParseFrameLayout(ReadInterfaceTable(script.c_str()), rows)) {
    case FrameLayoutError::kNoRows:
      LogPrintf("FlagFace: scripts/%s.txt is missing or empty; the frame has no squad buttons\n", script.c_str());
      return;
    case FrameLayoutError::kMissingColumn:
      LogPrintf("FlagFace: scripts/%s.txt lacks one of the columns name, type, x, y; the frame has no squad buttons\n",
                script.c_str());
      return;
    case FrameLayoutError::kNone: break;
  }
  for (const FrameLayoutRow& row : rows) AddLayoutControl(row);
}

// A row of any other type is ignored without a log line. Each failure returns before the name is
// recorded, so a skipped row leaves no gap in the squad numbers.
void FlagFace::AddLayoutControl(const FrameLayoutRow& row) {
  const bool button = row.type == kSquadButtonType;
  if (!button && row.type != kMapMarkerType) return;
  // The first picture must be in the cache already, because it gives the control its width and
  // height.
  const PictureSurface* first = BitmapCache::Find(row.pictures.front());
  if (!first) {
    LogPrintf("FlagFace: control %s skipped: its picture %s is not loaded\n", row.name.c_str(),
              row.pictures.front().c_str());
    return;
  }
  const int32_t x = ScaleX(static_cast<float>(row.x)), y = ScaleY(static_cast<float>(row.y));
  if (!CreateControl(row.name.c_str(), kControlPictureButton, x, y, first->Width(), first->Height(), row.pictures)) {
    LogPrintf("FlagFace: control %s skipped: the name is taken or the control cannot be made\n", row.name.c_str());
    return;
  }
  PictureButton* control = ButtonNamed(row.name);
  if (!control) return;
  control->marker1 = BitmapCache::Find(kPanicOverlay);
  control->marker2 = BitmapCache::Find(kBattleOverlay);
  if (button) {
    if (unitPanel_) unitPanel_->AddChild(control);
    if (!row.tip.empty()) control->SetText(row.tip.c_str());
    // The map's size before the insertion is the next squad number: if the second of three button
    // rows is skipped, the third becomes squad 1.
    flagNames_[static_cast<int32_t>(flagNames_.size())] = row.name;
  } else if (mapPanel_) {
    mapPanel_->AddChild(control);
  }
  // Buttons and markers both go in this list, which DestroyLayout uses to destroy them; flagNames_
  // holds the squad buttons alone.
  controlNames_.push_back(row.name);
}

void FlagFace::DrawFrame(int32_t background, int32_t drawCursor) {
  // The flip argument is 0, so the panel is asked not to present the frame itself.
  if (unitPanel_) unitPanel_->OnFrame(background, 0, drawCursor);
}

void FlagFace::SelectUnitButton(int32_t state) {
  if (unitPanel_) unitPanel_->SetAllButtonStates(state);
}

void FlagFace::SetChildState(int32_t squad, int32_t state) {
  if (!unitPanel_) return;
  // Selecting goes through the panel's own child event handler, as a mouse press would, instead of
  // only changing the picture state.
  if (state == kSelectedButtonState) {
    const ChildEvent press{nullptr, platform::kMsgLButtonDown, 0, 0};
    unitPanel_->OnChildEvent(static_cast<uint32_t>(squad), press);
  } else {
    unitPanel_->SetButtonState(squad, state);
  }
}

void FlagFace::HideHint() { HintBox::Show(false); }

void FlagFace::SetFlagState(int32_t squad, int32_t flag, int32_t on) {
  // With other flags rejected here, the choice of marker below can treat anything but panic as
  // battle.
  if (flag != kPanicFlag && flag != kBattleFlag) return;
  // Squad numbers run from 0 without gaps, so the map's size is the upper bound; the negative test
  // must come before the unsigned cast.
  if (squad < 0 || static_cast<size_t>(squad) >= flagNames_.size()) return;
  const auto entry = flagNames_.find(squad);
  PictureButton* control = entry == flagNames_.end() ? nullptr : ButtonNamed(entry->second);
  if (!control) return;
  (flag == kPanicFlag ? control->marker1On : control->marker2On) = on != 0 ? 1 : 0;
}

void FlagFace::Show(int32_t flag) {
  if (!unitPanel_) return;
  unitPanel_->Show(flag);
  for (uint32_t i = 0; i < unitPanel_->ChildCount(); ++i) {
    VyxWindow* child = unitPanel_->Child(i);
    // Each child's index is renewed from its position in the panel whenever the frame is shown or
    // hidden.
    child->index = static_cast<int32_t>(i);
    child->Show(flag);
  }
}

void FlagFace::ReselectCurrentGroup() {
  if (unitPanel_) unitPanel_->ReselectCurrentGroup();
}

void FlagFace::RefreshUnitButtons() {
  if (unitPanel_) unitPanel_->ResetButtons();
}

void FlagFace::UpdateControls() {
  // Clears the panic and battle marks of the squad buttons only; map markers are not in
  // flagNames_.
  for (const auto& [squad, name] : flagNames_)
    if (PictureButton* control = ButtonNamed(name)) control->marker1On = control->marker2On = 0;
}

// The modal run belongs to the map panel; without that panel the caller gets kNotHandled.
int32_t FlagFace::RunModal() { return mapPanel_ ? mapPanel_->RunModal(0) : kNotHandled; }

void FlagFace::DisableCursorPicker() {
  if (gameView_) gameView_->DisableCursorPicker();
}

void FlagFace::ShowButtonHint(int32_t squad) {
  if (unitPanel_) unitPanel_->ShowButtonHint(squad);
}

VyxFlagFace* MakeFlagFace(CursorSet* cursors, ScreenSurface* screen, PictureList* backgrounds,
                          GameViewDialog* gameView) {
  return new FlagFace(cursors, screen, backgrounds, gameView);
}
