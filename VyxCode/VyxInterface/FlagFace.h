// The in-game frame of a mission: the unit panel (a sidebar of one picture
// button per squad of the player, target 9 of the interface commands) and
// the map panel (the full-screen mission map, target 13). What the frame
// holds comes from the mission's layout script,
// scripts/Interface/FlagFace/<mission>.txt: its "flagstate" rows are the
// squad buttons, squad 0 first, its "static" rows the map markers, squad 0
// first; the map picture is <mission>/mission.bmp. Every control of a
// layout is a picture button of the control registry carrying the panic
// (top-left) and battle (bottom-right) overlays; Load destroys the previous
// layout's controls before it reads the next.
//
// A layout that cannot be read, is empty or lacks a required column leaves
// the panels empty; rows that make no control take no squad number. Those
// cases are logged once per Load. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VyxCode/VyxInterface/Screens.h"

class CursorSet;
class MapPanel;
class PictureList;
class ScreenSurface;
class TxtFile;
class UnitPanel;

inline constexpr const char* kFlagFaceScripts = "Interface/FlagFace/";
inline constexpr const char* kMapPictureName = "mission.bmp";
inline constexpr const char* kSidebarPicture = "bitmaps/common/sidebar_0.bmp";
inline constexpr const char* kPanicOverlay = "bitmaps/common/in_panic.bmp";
inline constexpr const char* kBattleOverlay = "bitmaps/common/in_battle.bmp";
inline constexpr const char* kSquadButtonType = "flagstate";
inline constexpr const char* kMapMarkerType = "static";
// Without the sidebar picture the unit panel is this many pixels square.
inline constexpr int32_t kFallbackPanelSize = 200;
// The unit panel's left edge in 800 by 600 units, used only when the
// background table has the panel's record (more than six records).
inline constexpr float kUnitPanelLeft = 709.0f;
inline constexpr uint32_t kUnitPanelRecords = 7;
inline constexpr int kLayoutPictures = 3;  // "bitmap1" to "bitmap3"
// The flags of SetFlagState.
inline constexpr int32_t kPanicFlag = 0;
inline constexpr int32_t kBattleFlag = 1;

// One row of a layout script that names a control: name and type not
// empty, at least one picture; x and y in 800 by 600 units.
struct FrameLayoutRow {
  std::string name, type;
  int32_t x = 0, y = 0;
  std::vector<std::string> pictures;
  std::string tip;
};

// Why a layout gives no rows at all.
enum class FrameLayoutError { kNone, kNoRows, kMissingColumn };

// The rows of a layout table in file order; a row is left out when it ends
// before its name or type, either is empty, or it names no picture. The
// pictures: each of "bitmap1" to "bitmap3" that exists and that the row
// reaches, up to the first empty cell.
FrameLayoutError ParseFrameLayout(const TxtFile& table, std::vector<FrameLayoutRow>& rows);

class FlagFace final : public VyxFlagFace {
 public:
  FlagFace(CursorSet* cursors, ScreenSurface* screen, PictureList* backgrounds, GameViewDialog* gameView);
  ~FlagFace() override;
  FlagFace(const FlagFace&) = delete;
  FlagFace& operator=(const FlagFace&) = delete;

  void DrawFrame(int32_t background, int32_t drawCursor) override;
  void SelectUnitButton(int32_t state) override;
  // 1: a left press on the squad's button; anything else: the button's state.
  void SetChildState(int32_t squad, int32_t state) override;
  void HideHint() override;
  // Flag 0 panic, 1 battle; on not 0 sets it. Other flags, squads without a
  // button and buttons no longer registered change nothing.
  void SetFlagState(int32_t squad, int32_t flag, int32_t on) override;
  // The mission folder's pictures cached, then LoadLayout.
  void Load(const char* mission) override;
  // The previous layout destroyed, the mission's layout read and its map
  // picture taken, from the pictures cached already.
  void LoadLayout(const char* mission);
  void Show(int32_t flag) override;
  void ReselectCurrentGroup() override;
  void RefreshUnitButtons() override;
  void UpdateControls() override;
  int32_t RunModal() override;

  // The unit panel's mouse moves: the game view picks no cursor meanwhile.
  void DisableCursorPicker();
  // The map panel's marker hint: the squad's button hint.
  void ShowButtonHint(int32_t squad);

  UnitPanel* Units() const { return unitPanel_.get(); }
  MapPanel* Map() const { return mapPanel_.get(); }
  const std::vector<std::string>& ControlNames() const { return controlNames_; }
  const std::map<int32_t, std::string>& FlagNames() const { return flagNames_; }

 private:
  void CreatePanels(PictureList* backgrounds);
  void ReadLayout(const std::string& mission);
  void AddLayoutControl(const FrameLayoutRow& row);
  void DestroyLayout();

  CursorSet* cursors_;
  ScreenSurface* screenSurface_;
  GameViewDialog* gameView_;
  std::unique_ptr<UnitPanel> unitPanel_;
  std::unique_ptr<MapPanel> mapPanel_;
  std::vector<std::string> controlNames_;
  std::map<int32_t, std::string> flagNames_;
};

// The maker of TheScreenMakers.flagFace.
VyxFlagFace* MakeFlagFace(CursorSet* cursors, ScreenSurface* screen, PictureList* backgrounds,
                          GameViewDialog* gameView);
