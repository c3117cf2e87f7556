// The demo's order bar: the control script "Interface/GFace" and the order
// buttons' pictures. Row i of the script is order button i (code i of the
// game): 0 fight at will, 1 hold, 2 to 4 the formations (column, square,
// line) or, for a gun, its ammunition (round shot, shell, shrapnel).
// Each button has six state pictures in the pairs the squad controllers use
// (even dark, odd lit): 0 and 1 for infantry and cavalry, 2 and 3 for the
// line infantry, 4 and 5 for the guns; the bar shows the next state while a
// button is held. The buttons stand on the bar picture at the bottom of the
// screen (background record 5), which this file draws too. Deterministic.
#pragma once

#include <string>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

inline constexpr int kOrderButtons = 5;
inline constexpr int kOrderButtonStates = 6;
inline constexpr int kOrderButtonSize = 44;
// The first button's place on the 800 by 600 screen, and the step to the
// next: on the right of the bar, left of the unit panel, so that the
// mission's message lines at the bottom left stay in sight.
inline constexpr int kOrderButtonX = 440, kOrderButtonY = 552, kOrderButtonStep = 52;
// The bar (background record 5 at 0, kOrderBarY, the bottom of the 800 by
// 600 screen): a plate behind the buttons, the rest of it the key colour,
// through which the battlefield shows.
inline constexpr int kOrderBarWidth = 800, kOrderBarHeight = 52, kOrderBarY = 600 - kOrderBarHeight;

// The archive path of button b's picture of state s.
std::string OrderButtonFile(int button, int state);
// The picture of button b in state s.
Picture OrderButtonPicture(int button, int state);
// bitmaps/common/sidebar_1.bmp.
Picture OrderBarPicture();
// The text of scripts/interface/gface.txt.
std::string GameViewScript();
// Adds the pictures and the script to the interface archive.
void AddGameViewContent(ZipWriter& zip);

}  // namespace tools::interface
