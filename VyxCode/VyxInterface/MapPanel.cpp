/*
 * Maps between world positions and screen pixels for the mission map, in both directions, and
 * draws the result. ShowChildren places the squad markers once per opening, while OnFrame redraws
 * the picture, the markers and the camera arrow on every pass. Clicks on the bare map and clicks
 * on a marker both end in MoveCameraToMouse, and the Up and Down keys in MoveCameraForward. Both
 * write the game's CameraPoint and raise CameraChanged, and the next DrawViewArrow reads that
 * point back, so the arrow follows without state of its own. MapExtent guards every conversion,
 * since each one divides or multiplies by the terrain's size.
 */
#include "VyxCode/VyxInterface/MapPanel.h"

#include "VyxCode/CursorSet.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/PictureButton.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxInterface/UnitPanel.h"
#include "core/components/EntryPoints.h"
#include "core/input/Mouse.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"

namespace {

// The arrow's outline in pixels: along the view, then across it.
struct ArrowPoint {
  float along, across;
};
// The origin is the arrow's tail and lies on the camera's target; the tip is 24 pixels ahead at
// {24, 0}. The last point repeats the first, so the outline is closed.
constexpr ArrowPoint kArrow[] = {{0, 0},  {0, -8}, {12, -3}, {10, -10}, {24, 0},
                                 {10, 10}, {12, 3}, {0, 8},   {0, 0}};
constexpr int kArrowPoints = sizeof kArrow / sizeof kArrow[0];

// The terrain's extent in world units; false without a terrain to map.
bool MapExtent(float& ex, float& ey) {
  // Zero sizes are refused here because callers divide by ex and ey. On false both stay as the
  // caller set them.
  if (!TheEarth || TheEarth->WorldWidth <= 0 || TheEarth->WorldHeight <= 0) return false;
  ex = static_cast<float>(TheEarth->WorldWidth);
  ey = static_cast<float>(TheEarth->WorldHeight);
  return true;
}

// The three band helpers scale layout columns to pixels. On a screen 1024 wide the band runs from
// 128 to 896 and is 768 wide.
float BandLeft() { return kMapBandLeft * ScreenWidth / kLayoutUnitsWide; }
float BandRight() { return kMapBandRight * ScreenWidth / kLayoutUnitsWide; }
float BandWidth() { return ScreenWidth - (kMapBandLeft + kLayoutUnitsWide - kMapBandRight) * ScreenWidth / kLayoutUnitsWide; }

}  // namespace

MapPanel::MapPanel(CursorSet* cursors, ScreenSurface* screen, FlagFace* owner)
    : VyxDialog(cursors, screen), owner_(owner) {}

MapPanel::~MapPanel() {
  // The pen is made by the first DrawViewArrow, so a map that never drew an arrow has none to
  // delete.
  if (viewPen_) platform::DeleteObject(viewPen_);
}

void MapPanel::ShowChildren() {
  modal = 0;
  for (uint32_t i = 0; i < ChildCount(); ++i) {
    // The index equals the marker number, which is also the squad number PlaceMarker looks up and
    // the number passed to ShowButtonHint.
    Child(i)->index = static_cast<int32_t>(i);
    PlaceMarker(static_cast<int32_t>(i));
  }
}

void MapPanel::PlaceMarker(int32_t marker) {
  VyxWindow* control = Child(static_cast<uint32_t>(marker));
  const Entity* sign = FindSquadSign(marker, kSquadSignEntries);
  float ex = 0, ey = 0;
  // MapExtent stands in the condition because it also fills ex and ey, the divisors below.
  if (!control || !sign || !SquadSeen(static_cast<uint32_t>(marker)) || !CurrentGame || !MapExtent(ex, ey)) return;
  if (CurrentGame->groupLists.Size(marker) == 0) {
    control->Show(0);
    return;
  }
  const Vec3 position(sign->Transform.m[12], sign->Transform.m[13], sign->Transform.m[14]);
  // right and bottom are read as the control's width and height. Only left and top are rewritten
  // below, so placing a marker again gives the same size and centre.
  const int32_t halfWidth = control->screenRect.right / 2, halfHeight = control->screenRect.bottom / 2;
  // The 600 units of the layout's height serve as the width too, because the band from 100 to 700
  // is also 600 wide. On an 800 by 600 screen a sign at half of ex gives 600 * 0.5 + 100 = 400,
  // and a marker 20 pixels wide gets left = 390.
  const auto left = static_cast<int32_t>(ScreenWidth / kLayoutUnitsWide *
                                             (kLayoutUnitsHigh * position.x / ex + kMapBandLeft) -
                                         static_cast<float>(halfWidth));
  const auto top = static_cast<int32_t>(ScreenHeight / kLayoutUnitsHigh * (kLayoutUnitsHigh * position.y / ey) -
                                        static_cast<float>(halfHeight));
  control->screenRect.left = control->placement.left = left;
  control->screenRect.top = control->placement.top = top;
  control->Show(1);
  if (auto* button = dynamic_cast<PictureButton*>(control)) {
    button->marker1On = SquadState(*sign) == kPanickingState ? 1 : 0;
    button->marker2On = SquadEngaged(*sign) ? 1 : 0;
  }
}

// Later items cover earlier ones, so the arrow lies over the markers and the cursor over
// everything. The background number is ignored.
void MapPanel::OnFrame(int32_t, int32_t flip, int32_t drawCursor) {
  if (screenSurface) screenSurface->Clear();
  if (mapPicture) mapPicture->Draw(0, 0, false, kBltFastNoColorKey | kBltFastWait);
  for (uint32_t i = 0; i < ChildCount(); ++i) Child(i)->Draw();
  DrawViewArrow();
  HintBox::Draw(MouseX.load(), MouseY.load());
  DrawCursor(drawCursor);
  if (flip && gfxFlip) gfxFlip();
}

intptr_t MapPanel::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    // The hint is hidden before the base class sees the move; if that leads to a child event,
    // OnChildEvent shows it again.
    case platform::kMsgMouseMove: HintBox::Show(false); break;
    case platform::kMsgLButtonUp: MoveCameraToMouse(); return 0;
    case platform::kMsgRButtonUp:
      MoveCameraToMouse();
      ended = 1;
      return 0;
    default: break;
  }
  return VyxDialog::HandleMessage(message, wParam, lParam);
}

void MapPanel::OnChildEvent(uint32_t childIndex, const ChildEvent& event) {
  switch (event.message) {
    case platform::kMsgMouseMove:
      // The owner sets the hint for this marker before the hint is made visible.
      if (owner_) owner_->ShowButtonHint(static_cast<int32_t>(childIndex));
      HintBox::Show(true);
      return;
    case platform::kMsgLButtonUp: MoveCameraToMouse(); return;
    case platform::kMsgRButtonUp:
      MoveCameraToMouse();
      ended = 1;
      return;
    default: return;
  }
}

void MapPanel::OnKey(uintptr_t key, intptr_t) {
  switch (key) {
    case kKeyTab:
    case kKeyEscape: ended = 1; return;
    case kKeyLeft:
      if (CurrentGame) Camera::Rotate(kMapTurn);
      return;
    case kKeyRight:
      if (CurrentGame) Camera::Rotate(-kMapTurn);
      return;
    case kKeyUp: MoveCameraForward(1); return;
    case kKeyDown: MoveCameraForward(-1); return;
    default: return;
  }
}

void MapPanel::MoveCameraToMouse() {
  float ex = 0, ey = 0;
  const auto mouseX = static_cast<float>(MouseX.load());
  const int32_t mouseY = MouseY.load();
  // The band's edges themselves do not count, and a click outside the band leaves the camera as it
  // was. A right click there still closes the map, as the callers set ended regardless.
  if (!CurrentGame || !MapExtent(ex, ey) || !(BandLeft() < mouseX && mouseX < BandRight())) return;
  Game& game = *CurrentGame;
  // The inverse of the arrow's mapping in DrawViewArrow; change both together. On an 800 wide
  // screen with ex = 8000, column 400 gives (400 - 100) * 8000 / 600 = 4000.
  game.CameraPoint.x = (mouseX - BandLeft()) * ex / BandWidth();
  game.CameraPoint.y = static_cast<float>(mouseY * static_cast<int32_t>(ey)) / ScreenHeight;
  // x and y must be set first, since the ground height is looked up at the new point.
  game.CameraPoint.z = GroundHeightAt(game.CameraPoint, kNoId) + game.CameraHeight;
  game.CameraChanged = 1;
}

void MapPanel::MoveCameraForward(float k) {
  if (!CurrentGame) return;
  Game& game = *CurrentGame;
  // k is the direction, 1 forward and -1 back. The step has a z part, so a tilted view also
  // changes the point's height.
  const Vec3 step = Vec3Scale(game.CameraForward, kMapStep * k);
  game.CameraPoint.x += step.x;
  game.CameraPoint.y += step.y;
  game.CameraPoint.z += step.z;
  game.CameraChanged = 1;
}

void MapPanel::DrawViewArrow() {
  float ex = 0, ey = 0;
  if (!CurrentGame || !MapExtent(ex, ey)) return;
  ActiveSurfaceDC dc;
  if (!dc) return;
  if (!viewPen_) viewPen_ = platform::CreatePen(platform::PS_SOLID, kArrowPenWidth, kArrowColour);
  const Game& game = *CurrentGame;
  const float sx = static_cast<float>(static_cast<int32_t>(BandWidth() * game.CameraPoint.x / ex + BandLeft()));
  const float sy = static_cast<float>(static_cast<int32_t>(ScreenHeight * game.CameraPoint.y / ey));
  const Vec3 view = game.CameraForward, side = game.CameraRight;
  platform::POINT points[kArrowPoints];
  for (int i = 0; i < kArrowPoints; ++i) {
    const ArrowPoint& p = kArrow[i];
    // Only x and y of the view vectors are used, so a tilted view shortens the arrow: with view
    // (0.5, 0) the tip lies 12 pixels from the tail instead of 24.
    points[i].x = static_cast<int32_t>(sx + p.along * view.x + p.across * side.x);
    points[i].y = static_cast<int32_t>(sy + p.along * view.y + p.across * side.y);
  }
  // The old pen and brush are selected back after drawing, because GDI objects should not be
  // deleted while a context holds them and viewPen_ outlives this context. The null brush leaves
  // the map visible inside the outline.
  const platform::HPEN oldPen = platform::SelectObject(dc.Get(), viewPen_);
  const auto oldBrush = platform::SelectObject(dc.Get(), platform::GetStockObject(platform::NULL_BRUSH));
  platform::Polygon(dc.Get(), points, kArrowPoints);
  platform::SelectObject(dc.Get(), oldBrush);
  platform::SelectObject(dc.Get(), oldPen);
}
