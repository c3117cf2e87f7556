// 1805_2's battery worked as the player works it, on the game's own host with
// the demo's library, mission file and models: towed a little way by a click
// on the ground, unlimbered by the order bar's first button, and sent by a
// click on the vanguard's flag to fire at it as it comes over the river.
// Over every tick of the fight that follows:
// - each shot leaves the muzzle toward the point the gun aims at;
// - the gun as it is drawn points its muzzle there too (the barrel of the
//   model it shows, placed by its transform), not its trail;
// - every man of the crew keeps to the gun's rear side, as far out as the
//   gun's places for him reach: none goes further forward than the loader's
//   place at the muzzle, none further off than the places he returns to; a
//   man is watched from the moment he first stands at the place of a task the
//   gun gave him (before that he stands where the deployment spread him,
//   along the world's x axis whichever way the gun is to fire);
// - a man at rest at his return place after loading or firing faces the way
//   the gun fires.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "maplib/FieldGun.h"
#include "maplib/GunFields.h"
#include "tests/campaign/CampaignMission.h"
#include "tools/world/ModelWriter.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"
#include "world/ModelStore.h"

namespace campaign_test {
namespace {

using tools::content::Point;

constexpr int32_t kBattery = 5, kVanguard = 15;
constexpr int32_t kFightButton = 0;
// The move: about a hundred units forward and to the left of where the
// battery stands on the heights.
constexpr Point kMoveTo{470.0f, 1400.0f};
constexpr float kTowedAtLeast = 40.0f;
// The gun's places for its crew, from its position: the loader's at the
// muzzle is the furthest forward; the gunner's return place (60 back, 60
// aside) the furthest off. A man walking there stops within 5.
constexpr float kMuzzlePlace = 35.0f;
constexpr float kFurthestPlace = 84.86f;
constexpr float kArrival = 5.0f;
constexpr float kSlack = 1.0f;
constexpr float kAtPlace = 0.5f;         // a man at a work place stands exactly there
constexpr float kFacedCosine = 0.9848f;  // the crew's and the gun's turns end within about 10 degrees
constexpr float kRestCosine = 0.9f;      // the gun may have turned a little since the man did
constexpr float kShotCosine = 0.995f;    // the shot's scatter is about a degree
constexpr float kDrawnCosine = 0.9f;
constexpr float kInRange = 1100.0f;      // the vanguard is fired at within the gun's reach
constexpr float kTooClose = 150.0f;      // the watch ends before it comes to blows
constexpr int32_t kShotsWatched = 2;
constexpr float kMoveSeconds = 6.0f, kDeploySeconds = 4.0f, kApproachSeconds = 30.0f, kFightSeconds = 40.0f;
constexpr int kPassBound = 2000000;

Vec3 Facing(const Entity& e) {
  const float l = std::hypot(e.Transform.m[0], e.Transform.m[1]);
  return Vec3(e.Transform.m[0] / l, e.Transform.m[1] / l, 0.0f);
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y; }
Vec3 Ground(const Vec3& from, const Vec3& to) { return Vec3(to.x - from.x, to.y - from.y, 0.0f); }
Vec3 Unit(const Vec3& v) {
  const float l = std::hypot(v.x, v.y);
  return l > 0.0f ? Vec3(v.x / l, v.y / l, 0.0f) : Vec3();
}

// The muzzle of the gun as it is drawn: the point of its model's barrel (the
// brass) furthest from the carriage's axle, placed by the gun's transform;
// false when the model shows no barrel.
bool DrawnMuzzle(const Entity& gun, Vec3& muzzle) {
  const Model* model = FindModel(gun.ModelName);
  const ModelLevel* nearest = model != nullptr && model->LodCount() > 0 ? model->Level(model->LodCount() - 1) : nullptr;
  if (nearest == nullptr || nearest->records.empty()) return false;
  float furthest = -1.0f;
  for (const ModelPart* part : nearest->records.front().parts) {
    if (part == nullptr || part->kind != ModelPartKind::Mesh) continue;
    for (const ModelVertex& v : part->vertices) {
      if (tools::SwatchAt(v.u, v.v) != tools::Swatch::Brass) continue;
      const float out = std::hypot(v.position.x, v.position.y);
      if (out <= furthest) continue;
      furthest = out;
      const Matrix4& m = gun.Transform;
      const Vec3& p = v.position;
      muzzle = Vec3(p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                    p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13], 0.0f);
    }
  }
  return furthest >= 0.0f;
}

class Battery : public CampaignMissionTest {
 protected:
  Entity* Gun() { return Size(kBattery) > 0 ? ObjectById(Members(kBattery)[0]) : nullptr; }
  Entity* Horse() {
    Entity* gun = Gun();
    return gun != nullptr ? ObjectById(static_cast<uint32_t>(maplib::gun::TeamId::Get(*gun))) : nullptr;
  }
  // Plays until the condition holds or the game seconds pass; false then.
  bool RunFor(float seconds, const std::function<bool()>& done) {
    const float end = GameTime + seconds;
    bool held = false;
    RunUntil([&] { return (held = done()) || Exit != 0 || GameTime >= end; }, kPassBound);
    return held;
  }
  // The horse and every man of the crew stand still (the gun never walks).
  bool BatteryStands() {
    const Entity* horse = Horse();
    if (horse == nullptr || horse->MovementMode != 0) return false;
    const std::vector<uint32_t> squad = Members(kBattery);
    for (size_t i = 1; i < squad.size(); ++i)
      if (ObjectById(squad[i])->MovementMode != 0) return false;
    return true;
  }
  float VanguardDistance() {
    const Point at = FlagAt(kVanguard);
    const Vec3 gun = EntityPosition(*Gun());
    return std::hypot(at.x - gun.x, at.y - gun.y);
  }

  // One look at the fight: the new shots, the drawn gun, the crew.
  void Watch() {
    const Entity* gun = Gun();
    const Vec3 at = EntityPosition(*gun);
    const Vec3 fire = Unit(Ground(at, gun->Points[1]));  // the line to the aim point
    const Vec3 muzzle = Vec3(-Facing(*gun).x, -Facing(*gun).y, 0.0f);
    for (int32_t k = 0; k < EntityTable.count; ++k) {
      const Entity* shot = EntityTable.pairs[k].entity;
      if (shot == nullptr || shot->Kind != EntityKind::Shot || shot->RelatedId != gun->Id) continue;
      if (!shots_.insert(shot->Id).second) continue;
      SCOPED_TRACE("shot " + std::to_string(shots_.size()) + " at " + std::to_string(GameTime));
      EXPECT_GT(Dot(Unit(shot->Velocity), fire), kShotCosine) << "the shot flies toward the aim point";
      EXPECT_GT(Dot(Ground(at, EntityPosition(*shot)), fire), 0.0f) << "the shot leaves on the gun's front";
      EXPECT_GT(Dot(muzzle, fire), kFacedCosine) << "the gun's muzzle points at the aim point";
      Vec3 drawn;
      ASSERT_TRUE(DrawnMuzzle(*gun, drawn)) << gun->ModelName << " shows no barrel";
      EXPECT_GT(Dot(Unit(Ground(at, drawn)), fire), kDrawnCosine) << "the drawn barrel points at the aim point";
    }
    const std::vector<uint32_t> squad = Members(kBattery);
    for (size_t i = 1; i < squad.size(); ++i) {
      const Entity* man = ObjectById(squad[i]);
      if (man == nullptr || man->Dead != 0) continue;
      const Vec3 p = EntityPosition(*man);
      if (maplib::crew::CrewTask::Get(*man) != 0 && man->MovementMode == 0 &&
          std::hypot(p.x - man->Points[0].x, p.y - man->Points[0].y) < kAtPlace)
        placed_.insert(man->Id);
      if (placed_.count(man->Id) == 0) continue;
      const Vec3 off = Ground(at, p);
      const float forward = Dot(off, muzzle), away = std::hypot(off.x, off.y);
      if (forward > kMuzzlePlace + kArrival + kSlack || away > kFurthestPlace + kArrival + kSlack)
        strays_.emplace(man->Id, "crew " + std::to_string(man->Id) + " stood " + std::to_string(forward) +
                                     " before the gun and " + std::to_string(away) + " from it at " +
                                     std::to_string(GameTime));
      const bool resting = man->MovementMode == 0 &&
                           std::hypot(p.x - man->Points[1].x, p.y - man->Points[1].y) <= kArrival + kSlack &&
                           maplib::crew::TurnProgress::Get(*man) >= kFacedCosine;
      // The trail man rests facing the way the muzzle pointed when he took up
      // the trail, before the gun turned to its target; the others each
      // the way it pointed at his task.
      if (resting && maplib::crew::CrewTask::Get(*man) != maplib::CrewCode::TakeTrail) {
        ++rests_;
        EXPECT_GT(Dot(Facing(*man), muzzle), kRestCosine) << "crew " << man->Id << " at rest at " << GameTime;
      }
    }
  }

  std::set<uint32_t> shots_, placed_;
  std::map<uint32_t, std::string> strays_;
  int32_t rests_ = 0;
};

TEST_F(Battery, TowedUnlimberedAndFiringItFiresAtItsTargetWithItsCrewBehindTheGun) {
  Play({"map01", "1805_2"});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(IsGunSquad(kBattery));
  const uint32_t gunId = Gun()->Id;
  const size_t crew = Members(kBattery).size() - 1;
  ASSERT_GT(crew, 2u);

  const Vec3 from = EntityPosition(*Gun());
  ASSERT_TRUE(MoveTo(kBattery, kMoveTo));
  ASSERT_TRUE(RunFor(kMoveSeconds, [&] { return Horse()->MovementMode != 0; })) << "the team pulls";
  ASSERT_TRUE(RunFor(kMoveSeconds, [&] { return BatteryStands(); })) << "the battery stands where it was taken";
  const Vec3 towed = EntityPosition(*Gun());
  ASSERT_GT(std::hypot(towed.x - from.x, towed.y - from.y), kTowedAtLeast) << "the gun was towed";
  ASSERT_EQ(maplib::gun::Limbered::Get(*Gun()), 1);

  ASSERT_TRUE(PressButton(kBattery, kFightButton));
  ASSERT_TRUE(RunFor(kDeploySeconds, [&] { return maplib::gun::Limbered::Get(*Gun()) == 0 && Horse()->MovementMode == 0; }))
      << "the battery is unlimbered, its horse sent away";

  // The player clicks on the vanguard's flag once it is within the gun's
  // reach, again and again until it comes into sight and the click finds it.
  ASSERT_TRUE(RunFor(kApproachSeconds, [&] {
    if (Size(kVanguard) == 0 || VanguardDistance() >= kInRange) return false;
    Attack(kBattery, kVanguard);
    return TargetOf(kBattery) == kVanguard;
  })) << "the battery takes the vanguard as its target";
  RunFor(kFightSeconds, [&] {
    if (ObjectById(gunId) == nullptr || Size(kVanguard) == 0 || VanguardDistance() < kTooClose) return true;
    Watch();
    return HasFatalFailure();
  });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(static_cast<int32_t>(shots_.size()), kShotsWatched) << "the battery fired";
  EXPECT_EQ(placed_.size(), crew) << "every man took up a task";
  EXPECT_GT(rests_, 0) << "the men rested between their tasks";
  for (const auto& [id, stray] : strays_) ADD_FAILURE() << stray;
}

}  // namespace
}  // namespace campaign_test
