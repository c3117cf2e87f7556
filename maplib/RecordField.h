// A named field of a record's saved state at a fixed byte offset: how the
// programs name their own fields (bytes 0 to 30 and 433 to 484) and those of
// the records they read. Every access copies the value, since the record is
// packed: never take a pointer or a reference to a field.
#pragma once

#include <cstddef>

#include "world/Entity.h"

namespace maplib {

template <class T, size_t Offset>
struct RecordField {
  static_assert(Offset + sizeof(T) <= kEntityStateBytes);
  static constexpr size_t kOffset = Offset;
  static T Get(const EntityState& e) { return EntityField<T>(e, Offset); }
  static void Set(EntityState& e, T value) { SetEntityField(e, Offset, value); }
};

}  // namespace maplib
