// SMControl: a mission button of the selection menu, an invisible hot area of
// the menu's picture standing for one mission; while focused it shows its
// message picture at a place of its own. It forwards the mouse and every key
// to its dialog and, unlike the other controls, puts its own address in the
// child event's first field, so the menu reads the sender's area, year and
// mission (SMControl::FromEvent). The key-down flag lets the menu accept an
// Enter release only when the press came to this same button. The message
// picture belongs to the BitmapCache; the selection menu fills the fields
// after the factory made the button. Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxWindow.h"

class PictureSurface;
struct ChildEvent;

inline constexpr const char* kMissionButtonClass = "SMControl";

class SMControl : public VyxWindow {
 public:
  SMControl() = default;
  ~SMControl() override = default;

  // Registers the window class "SMControl" once; true when it is registered.
  static bool RegisterClass();
  // A window of the class as a child of parent, at 0, 0 and size 0 by 0, that
  // shows at x, y, width, height (screen pixels); false when the button has
  // a window already or it cannot be made.
  bool Create(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height);
  // The message picture at its place, opaque, while the focused flag is set.
  void Draw() override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // The button that sent a child event (its first field); only for events
  // that come from an SMControl.
  static SMControl* FromEvent(const ChildEvent& event);

  int32_t area = 0;     // the selection-menu area (script data row, from 0)
  int32_t year = 0;     // campaign year of the mission
  int32_t mission = 0;  // the mission's number within the campaign
  PictureSurface* message = nullptr;
  int32_t messageX = 0, messageY = 0;  // screen pixels
  uint8_t keyDown = 0;  // 1 from a key press on this button to the next key release

 private:
  void Notify(uint32_t message, uintptr_t wParam, intptr_t lParam);
};
