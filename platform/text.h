// Splitting a text into its parts, for lists written in one line: the
// component list of system.cfg, the folders of a path, the words of a command.
// Names are compared without regard to case by Cp1251SameText (cp1251.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The parts of text between any of the separator characters, in order;
// empty parts (separators side by side, at the start or at the end) are left out.
std::vector<std::string> SplitList(std::string_view text, std::string_view separators);

// The white space the command words of a text are split at.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

}  // namespace platform
