/*
 * Cuts a text in one pass and copies the non-empty parts: "a,,b" split at "," gives "a" and "b".
 */
#include "platform/text.h"

namespace platform {

std::vector<std::string> SplitList(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace platform
