// Enemy detection of a running mission: which enemy squads the player sees.
//
// Once a tick Game::DetectEnemies continues a sweep over the pairs of squads
// (i from 0 to 39, j from i to 39) where the last tick left it, with an
// allowance of six line-of-sight tests between the squads' flags; pairs that
// need no test are free. A squad in contact with a player squad counts as
// seen for kSeenTicks ticks after the last contact; a squad that comes into
// view unseen is announced with a message and a sound and remembered in
// reportedEnemy. A squad without members is in contact with none, so an
// enemy that only a destroyed squad of the player's had met is forgotten
// 200 ticks on. Mission squads (30 to 39) are never seen; the player's own
// squads always are. The cursors and the allowance are program-wide and
// outlive a mission. Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kSeenTicks = 200;
inline constexpr int32_t kDetectAllowance = 5;    // DetectBudget at the start of a sweep: six paid steps
inline constexpr int32_t kDetectSweepSteps = 401;  // steps of one tick's sweep at most
inline constexpr int32_t kFirstMissionSquad = 30;
// Flags nearer than this are in contact without a test; farther than
// kNoContactDistance never.
inline constexpr float kSureContactDistance = 300.0f;
inline constexpr float kNoContactDistance = 1000.0f;
// What blocks a line of sight between two flags: buildings and trees.
inline constexpr uint32_t kSightBlockers = 3;

// The results of Game::TestGroupPair.
struct PairContact {
  enum : int32_t {
    Blocked = 0,  // the sight line is blocked: no contact (a paid step)
    Clear = 1,    // the sight line is clear: contact (a paid step)
    Sure = 2,     // same side, or nearer than 300: contact without a test
    Apart = 3,    // a flag missing, a mission squad, or farther than 1000: no contact
  };
};

inline constexpr const char* kEnemyFoundText = "Обнаружен противник!";
inline constexpr const char* kEnemyFoundSound = "sound\\enemys.wav";
inline constexpr int32_t kEnemyFoundPool = 3;
inline constexpr int32_t kEnemyFoundPriority = 3;

// The sweep's cursors: the pair (i, j) the next step looks at.
struct DetectionSweep {
  int32_t i = 0;
  int32_t j = 0;
};
extern DetectionSweep TheDetectionSweep;
extern int32_t DetectBudget;
