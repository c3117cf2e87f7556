// A mission library with a squad controller and a master trigger but no
// squad data of its own: the shared form, for the tests alone.
#include "maplib/MapLibrary.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"mtrigger", LossCategory::NotCounted, 0},
    {"GroupSign", LossCategory::NotCounted, 0},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Fri Jan 02 00:00:00 2004",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
};

}  // namespace maplib
