// The map panel: the in-game frame's full-screen mission map, run modally
// while the simulation stands still. It shows the mission's map picture,
// the markers of the squads the player sees (marker n is squad n's) and an
// arrow at the camera's target pointing the way the camera looks. A click
// in the map band (columns 100 to 700 of 800) moves the camera's target
// there; Left and Right turn the camera, Up and Down move it 10 units along
// its view; Tab, Esc or a right click close the map (result -1). Markers are
// placed afresh from the game on every opening. Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxDialog.h"
#include "platform/gdi.h"

class FlagFace;
class PictureSurface;

// The map band in 800 by 600 units, and the arrow.
inline constexpr float kMapBandLeft = 100.0f;
inline constexpr float kMapBandRight = 700.0f;
inline constexpr float kLayoutUnitsWide = 800.0f;
inline constexpr float kLayoutUnitsHigh = 600.0f;
inline constexpr float kMapTurn = 0.1f;        // radians per key press
inline constexpr float kMapStep = 10.0f;       // world units per key press
inline constexpr int32_t kArrowPenWidth = 2;
inline constexpr platform::COLORREF kArrowColour = 0x00FFFF00;  // red 0, green 255, blue 255
inline constexpr uintptr_t kKeyTab = 9;

class MapPanel : public VyxDialog {
 public:
  MapPanel(CursorSet* cursors, ScreenSurface* screen, FlagFace* owner);
  ~MapPanel() override;

  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Numbers the markers and places each from the game; no focus moves.
  void ShowChildren() override;
  // Captured picture, map, markers, arrow, hint, cursor; no underlay.
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override;
  void OnChildEvent(uint32_t childIndex, const ChildEvent& event) override;
  void OnKey(uintptr_t key, intptr_t lParam) override;

  // Marker n at squad n's visible sign, with its panic and battle flags;
  // hidden for a squad without members, untouched without a visible sign.
  void PlaceMarker(int32_t marker);
  // The camera's target to the mouse when it is inside the map band.
  void MoveCameraToMouse();
  void MoveCameraForward(float k);
  void DrawViewArrow();

  PictureSurface* mapPicture = nullptr;

 private:
  FlagFace* owner_;
  platform::HPEN viewPen_ = nullptr;
};
