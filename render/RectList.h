// A few rectangles that together hold every rectangle added to them: the
// parts of the overlay that were written (or must reach the device again),
// which lie apart on the screen (a panel at one edge, a text at another, the
// pointer), so that what is cleared and compared is what was written and
// not all that lies between. A rectangle inside one already held adds
// nothing; one that holds others takes their place; past kMaxListRects the
// new one is merged with the rectangle whose bounds grow least by it. No GL
// here; main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/geometry.h"

namespace render {

inline constexpr size_t kMaxListRects = 8;

class RectList {
 public:
  void Add(const platform::RECT& r);  // an empty rectangle adds nothing
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<platform::RECT>& Rects() const { return rects_; }
  // The smallest rectangle holding them all (empty when there are none).
  platform::RECT Bounds() const;

 private:
  std::vector<platform::RECT> rects_;
};

}  // namespace render
