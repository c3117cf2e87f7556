// The program fields of a field gun's record that the squad controller reads
// and writes (the gun program owns the rest of bytes 433 to 484). A gun is
// member 0 of its squad; the controller writes LimberPending and ShotKind
// before it orders the gun and reads Loaded. By value only (RecordField).
#pragma once

#include <cstdint>

#include "maplib/RecordField.h"

namespace maplib::gun {

// 1: the squad was told to hold while the gun was not loaded; the gun sends
// its controller code 1 again once it has reloaded.
using LimberPending = RecordField<int8_t, 465>;
// 1: loaded.
using Loaded = RecordField<int8_t, 466>;
// The ammunition chosen: 2 solid shot, 3 shell, 4 shrapnel.
using ShotKind = RecordField<int8_t, 467>;

}  // namespace maplib::gun
