/*
 * Holds down the number of rectangles while still covering all that was added. Add drops what is
 * already covered, removes what the new rectangle covers, and merges only when the list is full;
 * Bounds joins whatever is left.
 */
#include "render/RectList.h"

#include <algorithm>
#include <cstdint>

namespace render {

namespace {

// The first factor is widened so that the product is computed in 64 bits.
int64_t Area(const platform::RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

bool Holds(const platform::RECT& outer, const platform::RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

void RectList::Add(const platform::RECT& r) {
  if (platform::IsRectEmpty(r)) return;
  for (const platform::RECT& held : rects_)
    if (Holds(held, r)) return;
  std::erase_if(rects_, [&](const platform::RECT& held) { return Holds(r, held); });
  if (rects_.size() < kMaxListRects) {
    rects_.push_back(r);
    return;
  }
  // The merge that adds the least area; the merged rectangle may now hold
  // others, which it then takes the place of.
  size_t best = 0;
  int64_t growth = INT64_MAX;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const int64_t g = Area(platform::UnionRects(rects_[i], r)) - Area(rects_[i]);
    // The strict comparison keeps the earliest rectangle on a tie.
    if (g < growth) growth = g, best = i;
  }
  const platform::RECT merged = platform::UnionRects(rects_[best], r);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best));
  // One place has just been freed, so this call cannot reach the merge again and the recursion
  // ends there.
  Add(merged);
}

platform::RECT RectList::Bounds() const {
  platform::RECT all{};
  for (const platform::RECT& r : rects_) all = platform::UnionRects(all, r);
  return all;
}

}  // namespace render
