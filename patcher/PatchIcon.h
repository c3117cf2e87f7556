// Icon 102, the patcher's icon, drawn by code: 64 by 64 pixels in the sixteen
// colours of the standard palette (a blue medallion with a gold rim, a gold
// arrow going down into a grey chest). Pixels outside the picture are
// transparent (alpha 0); every other pixel is opaque and one of kIconPalette.
#pragma once

#include <array>
#include <memory>

#include "platform/gdi.h"
#include "platform/surface.h"

namespace patcher {

inline constexpr int kIconSize = 64;

inline constexpr std::array<platform::COLORREF, 16> kIconPalette = {
    platform::RGB(0, 0, 0),       platform::RGB(128, 0, 0),   platform::RGB(0, 128, 0),   platform::RGB(128, 128, 0),
    platform::RGB(0, 0, 128),     platform::RGB(128, 0, 128), platform::RGB(0, 128, 128), platform::RGB(192, 192, 192),
    platform::RGB(128, 128, 128), platform::RGB(255, 0, 0),   platform::RGB(0, 255, 0),   platform::RGB(255, 255, 0),
    platform::RGB(0, 0, 255),     platform::RGB(255, 0, 255), platform::RGB(0, 255, 255), platform::RGB(255, 255, 255),
};

std::unique_ptr<platform::Surface> DrawPatchIcon();

}  // namespace patcher
