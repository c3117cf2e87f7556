// A mission library whose table holds only its end row.
#include "maplib/MapLibrary.h"

namespace maplib {

extern const MissionDescription kMission = {
    .buildDate = "Thu Jan 01 00:00:00 2004",
    .endCategory = LossCategory::NotCounted,
    .rows = {},
};

}  // namespace maplib
