// PictureButton: a picture control (VyxStatic, so a click on it ends no
// ButtonDialog) that draws two small markers over its state picture, one at
// its top-left and one at its bottom-right corner, each switched on and off
// by its owner. The in-game frame's squad buttons and map markers use it for
// the panic (marker 1) and battle (marker 2) flags.
//
// The markers are pictures of the BitmapCache, set by the owner after
// creation and never owned; both must be set for either to be drawn.
// Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/VyxStatic.h"

class PictureButton : public VyxStatic {
 public:
  PictureButton() = default;
  ~PictureButton() override = default;

  // The state picture, colour-keyed, then with both markers set each marker
  // whose flag is on, colour-keyed; nothing without a window, pictures or the
  // shown flag.
  void Draw() override;

  PictureSurface* marker1 = nullptr;  // at the top-left corner
  PictureSurface* marker2 = nullptr;  // its bottom-right corner on the control's
  uint8_t marker1On = 0;
  uint8_t marker2On = 0;
};
