// A mission's two scripted runs and what its triggers must be seen doing in
// them: one file per mission (mapNN_play.cpp) registers its MissionPlay,
// and campaign_test plays every registered one twice, to win and to lose.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/campaign/CampaignMission.h"

namespace campaign_test {

enum class RunKind { Win, Lose };
inline constexpr int32_t kWon = 6, kLost = 5;

// A trigger's wave as the host shows it: once the gate holds (a squad
// emptied, or emptied or routed, or busy; none: from the start), a squad
// of the movers comes within the radius of the trigger's point, or at least
// kApproach nearer to it than it stood when the gate opened (a wave that the
// player's fire destroys on its way was still sent); each mover that
// arrives then takes one of the player's squads as its target (when attacks
// is set). A gate that never opens in a run leaves the movers away from the
// point: the trigger held its reserve back. A mover destroyed within
// kTriggerLooksAgain of its arrival is not asked to have attacked.
struct Wave {
  const char* trigger;
  size_t point;  // index into the description's triggers, then the play's extra points
  int32_t gate = -1;
  bool gateRouted = false;  // the gate also opens when that squad flees
  std::vector<int32_t> movers;
  float radius = 120.0f;
  bool attacks = true;
  bool gateBusy = false;    // the gate opens when that squad has a target or an attacker
  // The point is where the gate squad's flag stood when the gate opened,
  // moved by this much (a trigger that takes the point from the squad it
  // watches); unset: the trigger's own point.
  std::optional<tools::content::Point> fromGateFlag;
};
inline constexpr float kApproach = 300.0f;
// The longest a trigger waits between two looks at its movers (every
// AdvanceThink runs at most a second apart), with a look of the observer's.
inline constexpr float kTriggerLooksAgain = 1.1f;

struct MissionPlay {
  const char* folder;  // "map01"
  float seconds;       // the game time a run may take at most
  float every;         // seconds between the player's turns
  std::function<void(CampaignMissionTest&)> win, lose;
  std::vector<Wave> waves;
  // Anything further the mission's triggers must have done (empty: nothing).
  std::function<void(CampaignMissionTest&, RunKind)> more;
  // Points beyond the triggers' that the waves name (markers, other places).
  std::vector<tools::content::Point> points;
  // What the losing run ends with: 5, or 0 where the mission's rules cannot
  // declare it lost (the run then plays to its bound, and `more` tells what
  // the rules did instead).
  int32_t loseExit = kLost;
  // The game seconds for which an idle player is left alone: no man of his
  // is hurt before (0: not asked). The losing run is then an idle player
  // for that time, and plays its orders only after it.
  float quiet = 0.0f;
  // The game seconds in which a player who gives no order at all loses no
  // squad (the idle run, idle_test.cpp; 0: not asked).
  float unbroken = 0.0f;
  // The game seconds within which the opponent comes at a player who gives
  // no order at all: a man of his hurt by then (the idle run; 0: not asked).
  float upon = 0.0f;
  // How a player who gives no order at all meets the end (the idle run,
  // idle_test.cpp): lost, or won where a run shows the mission's rules end
  // it so (map12: its columns spend themselves on his standing corps).
  int32_t idleExit = kLost;
};

std::vector<const MissionPlay*>& Plays();
// The registered play of the mission's folder (nullptr: none).
const MissionPlay* PlayOf(const std::string& folder);
struct RegisterPlay {
  explicit RegisterPlay(const MissionPlay& play) { Plays().push_back(&play); }
};

// How long after the start the mission file has the trigger's first Think
// due, as its battle description stores it (0: as its set-up has it).
float StoredWait(const std::string& folder, const std::string& trigger);
// The point the mission file hands the trigger for its first orders, as its
// battle description stores it (the origin, and an error on stderr, when
// the description stores none).
tools::content::Point StoredPoint(const std::string& folder, const std::string& trigger);

// Checks every wave of the play on the run's record.
void CheckWaves(const MissionPlay& play, const Record& record);

}  // namespace campaign_test
