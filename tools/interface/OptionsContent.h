// The demo's pictures of the credits and the statistics screens: the tall
// credits text (the studio's staff and their roles, in code page 1251) on
// the key colour, and the backgrounds of the victory, lose and career
// screens, with dark panels where those screens write their tables. Part of
// the interface archive (InterfaceContent.h); deterministic.
#pragma once

#include <string>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

inline constexpr const char* kCreditsPicturePath = "bitmaps/common/cr_text.bmp";

// One line of the credits: a heading (a role) or a name under it.
struct CreditsLine {
  const char* text;
  bool heading;
};
const std::vector<CreditsLine>& CreditsLines();
// The credits text, every line centred and outlined, on the key colour (black).
Picture CreditsPicture();
// The landscape the credits rise over.
Picture CreditsBackground();

// Adds cr_text.bmp and the three statistics backgrounds.
void AddStatsAndCreditsContent(ZipWriter& zip);

}  // namespace tools::interface
