// A mission's two scripted runs and what its triggers must be seen doing in
// them: one file per mission (mapNN_play.cpp) registers its MissionPlay,
// and campaign_test plays every registered one twice, to win and to lose.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/campaign/CampaignMission.h"

namespace campaign_test {

enum class RunKind { Win, Lose };
inline constexpr int32_t kWon = 6, kLost = 5;

// A trigger's wave as the host shows it: once the gate holds (a squad
// emptied, or emptied or routed; none: from the start), a squad of the
// movers comes within the radius of the trigger's point, and each mover
// then takes one of the player's squads as its target (when attacks is set).
struct Wave {
  const char* trigger;
  size_t point;  // index into the description's triggers
  int32_t gate = -1;
  bool gateRouted = false;  // the gate also opens when that squad flees
  std::vector<int32_t> movers;
  float radius = 120.0f;
  bool attacks = true;
};

struct MissionPlay {
  const char* folder;  // "map01"
  float seconds;       // the game time a run may take at most
  float every;         // seconds between the player's turns
  std::function<void(CampaignMissionTest&)> win, lose;
  std::vector<Wave> waves;
  // Anything further the mission's triggers must have done (empty: nothing).
  std::function<void(CampaignMissionTest&, RunKind)> more;
};

std::vector<const MissionPlay*>& Plays();
struct RegisterPlay {
  explicit RegisterPlay(const MissionPlay& play) { Plays().push_back(&play); }
};

// Checks every wave of the play on the run's record.
void CheckWaves(const MissionPlay& play, const Record& record);

}  // namespace campaign_test
