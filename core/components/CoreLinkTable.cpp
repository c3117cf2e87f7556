/*
 * Expands the entry-point list into the names used for binding, and stops the build unless each
 * row's slot number equals its position.
 */
#include "core/components/CoreLinkTable.h"

const char* const kEntryPointNames[kEntryPointCount] = {
#define OSTREL_NAME(slot, name, result, params) #name,
    OSTREL_ENTRY_POINTS(OSTREL_NAME)
#undef OSTREL_NAME
};

namespace {
constexpr int kSlotOrder[] = {
#define OSTREL_SLOT(slot, name, result, params) slot,
    OSTREL_ENTRY_POINTS(OSTREL_SLOT)
#undef OSTREL_SLOT
};
consteval bool SlotsInOrder() {
  for (int i = 0; i < kEntryPointCount; ++i)
    if (kSlotOrder[i] != i) return false;
  // The loop reads just the first 124 rows, so the length is compared separately to catch a longer
  // list.
  return sizeof kSlotOrder / sizeof kSlotOrder[0] == kEntryPointCount;
}
static_assert(SlotsInOrder(), "the entry-point list must be in slot order");
}  // namespace
