// The program table of a trigger test that links one mission's squad data
// and triggers: the probe member, the master trigger, the mission's
// triggers by name and its squad controller with its flags. Use once, at
// global scope: TRIGGER_TEST_MISSION(map05, {"trigger1"}, {"trigger2"}).
#pragma once

#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/missions/TriggerData.h"

#define TRIGGER_TEST_MISSION(mission, ...)                                              \
  namespace maplib {                                                                    \
  namespace {                                                                           \
  constexpr MissionRow kRows[] = {                                                      \
      {"Member", LossCategory::HeavyInfantry, 2},                                       \
      {"mtrigger"},                                                                     \
      __VA_ARGS__,                                                                      \
      {"GroupSign", LossCategory::NotCounted, 0, 0, missions::mission::kFlags},         \
  };                                                                                    \
  }                                                                                     \
  extern const MissionDescription kMission = {                                          \
      .buildDate = "Mon Jan 01 00:00:00 2001",                                          \
      .endCategory = LossCategory::NotCounted,                                          \
      .rows = kRows,                                                                    \
      .squads = &missions::mission::kSquads,                                            \
      .masterTrigger = &missions::mission::kMasterTrigger,                              \
      .ownPrograms = &missions::mission::kTriggers.programs,                            \
  };                                                                                    \
  }
