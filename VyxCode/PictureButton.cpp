/*
 * Paints the control's state picture and then the switched-on markers over it, all with the same
 * colour-keyed blit flags and at unscaled positions taken from screenRect.
 */
#include "VyxCode/PictureButton.h"

#include "VyxCode/PictureSurface.h"
#include "core/components/CoreLinkTable.h"

void PictureButton::Draw() {
  if (!window_ || pictures_.empty() || !shown) return;
  constexpr uint32_t kFlags = kBltFastSrcColorKey | kBltFastWait;
  DrawState(kFlags);
  if (!marker1 || !marker2) return;
  const int32_t x = screenRect.left, y = screenRect.top;
  if (marker1On) marker1->Draw(x, y, false, kFlags);
  if (marker2On)
    marker2->Draw(x + screenRect.right - marker2->Width(), y + screenRect.bottom - marker2->Height(), false, kFlags);
}
