/*
 * Runs in two phases each tick: a resumable sweep refreshes part of contactMatrix, then a pass
 * over the squads turns the matrix into seenTicks, announcements and reportedEnemy. Pairs the
 * sweep does not reach keep their last result, so the second phase can act on contacts found some
 * ticks earlier. TheDetectionSweep carries the position from one tick to the next.
 */
#include "world/EnemyDetection.h"

#include <cmath>

#include "core/shell/Game.h"
#include "core/sound/Sound.h"
#include "world/MapLibraryHost.h"
#include "world/RayPick.h"

DetectionSweep TheDetectionSweep;
int32_t DetectBudget = kDetectAllowance;

namespace {

bool PlayerSquad(int32_t g) { return g < kFirstOpponentSquad; }

// One squad on: 40 wraps to 0, and the pair starts again at (i, i).
void NextFirst(DetectionSweep& s) {
  s.i = (s.i + 1) % kSquadCount;
  s.j = s.i;
}

// A squad without members is in contact with no squad: what it saw before
// its last man fell no longer keeps an enemy in the player's sight.
void LoseContacts(Game& game, int32_t g) {
  for (int32_t k = 0; k < kSquadCount; ++k) game.contactMatrix[g][k] = game.contactMatrix[k][g] = 0;
}

// A cursor that no sweep leaves is put back in range.
void KeepInRange(DetectionSweep& s) {
  // i is repaired first because j is bounded by it: (45, 50) becomes (0, 0), and (5, 3) becomes
  // (5, 5).
  if (s.i < 0 || s.i >= kSquadCount) s.i = 0;
  if (s.j < s.i || s.j >= kSquadCount) s.j = s.i;
}

}  // namespace

int32_t Game::TestGroupPair(int32_t i, int32_t j) {
  // Comes before the mission-squad test, so squads 20 and 35 yield Sure, while 3 and 35 yield
  // Apart.
  if (PlayerSquad(i) == PlayerSquad(j)) return PairContact::Sure;
  if (i >= kFirstMissionSquad || j >= kFirstMissionSquad) return PairContact::Apart;
  const Entity* fi = ObjectById(static_cast<uint32_t>(i));
  const Entity* fj = ObjectById(static_cast<uint32_t>(j));
  if (fi == nullptr || fj == nullptr) return PairContact::Apart;
  if (fi->UnitClass >= kFirstMissionSquad || fj->UnitClass >= kFirstMissionSquad) return PairContact::Apart;
  const Vec3 a = EntityPosition(*fi), b = EntityPosition(*fj);
  const Vec3 d(b.x - a.x, b.y - a.y, b.z - a.z);
  const double distance = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
  // Negated so that a NaN distance also ends as Apart. Exactly 300 and exactly 1000 both go on to
  // the sight test.
  if (!(distance <= kNoContactDistance)) return PairContact::Apart;
  if (distance < kSureContactDistance) return PairContact::Sure;
  return SegmentPickObject(a, d, kSightBlockers, fi->Id) != 0 ? PairContact::Clear : PairContact::Blocked;
}

int32_t Game::DetectEnemies() {
  DetectionSweep& s = TheDetectionSweep;
  KeepInRange(s);
  DetectBudget = kDetectAllowance;
  for (int32_t step = 0; step < kDetectSweepSteps; ++step) {
    // An empty squad i costs one step for its whole row.
    if (groupLists.Size(s.i) == 0) {
      LoseContacts(*this, s.i);
      NextFirst(s);
      continue;
    }
    if (PlayerSquad(s.i)) seenTicks[s.i] = kSeenTicks;
    bool paid = false;
    if (groupLists.Size(s.j) != 0) {
      const int32_t r = TestGroupPair(s.i, s.j);
      const int32_t contact = r == PairContact::Clear || r == PairContact::Sure ? 1 : 0;
      contactMatrix[s.i][s.j] = contact;
      contactMatrix[s.j][s.i] = contact;
      paid = r == PairContact::Blocked || r == PairContact::Clear;
    } else {
      contactMatrix[s.i][s.j] = contactMatrix[s.j][s.i] = 0;
    }
    // Moves on before the allowance can end the loop, so the next tick starts at a fresh pair.
    if (++s.j == kSquadCount) NextFirst(s);
    if (!paid) continue;
    // Counts 5 down to 0, then the sixth paid step breaks.
    if (DetectBudget == 0) break;
    --DetectBudget;
  }

  for (int32_t g = 0; g < kSquadCount; ++g) {
    if (PlayerSquad(g)) {
      seenTicks[g] = kSeenTicks;
      continue;
    }
    bool contact = false;
    for (int32_t p = 0; p < kFirstOpponentSquad && !contact; ++p) contact = contactMatrix[p][g] == 1;
    if (contact) {
      // Contact regained while the count is still running renews it silently. After 200 ticks
      // without contact it is 0, and the next such tick clears reportedEnemy.
      if (seenTicks[g] == 0) {
        AddMessage("%s", kEnemyFoundText);
        PlaySound(kEnemyFoundSound, kEnemyFoundPool, kEnemyFoundPriority, false);
        // If several squads appear in one tick, the highest number remains.
        reportedEnemy = g;
      }
      seenTicks[g] = kSeenTicks;
    } else if (seenTicks[g] > 0) {
      --seenTicks[g];
    } else if (reportedEnemy == g) {
      reportedEnemy = kNoSquad;
    }
  }
  return 1;
}
