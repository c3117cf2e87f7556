// Hits and deaths: the horse's armour, rearing, pain and report; the rider's
// hits without armour; the puff of every 22nd hit per program; the falls by
// the horse's movement and by gait with their event frames; bursts; the
// removal of both bodies; and each death taking the other along.
#include <gtest/gtest.h>

#include <string>

#include "tests/maplib/cavalry/CavalryWorld.h"

namespace cavalry_test {
namespace {

using namespace maplib::horse;
using H = HorseProgram;
using R = RiderProgram;
using maplib::HorseModel;

// Falls leaves the record in place as a body with Dead at 2; Bursts removes it during the hit
// itself.
enum class Fate { Lives, Falls, Bursts };

// The fields left and rears describe a horse that is still there after the hit; a row that bursts
// is judged by the missing record and the dead rider alone.
struct HorseHitCase {
  R rider;  // and its horse
  int32_t hitPoints;
  int32_t armour;  // written over the program's, or 999 to keep it
  int32_t damage;
  int32_t left;
  bool rears;
  Fate fate;
};

class HorseHurt : public CavalryWorld, public testing::WithParamInterface<HorseHitCase> {};

// Lands one hit on a standing horse and follows it to one of four ends: burst, untouched by a hit
// of 0, fallen, or alive with or without rearing. In the table, surviving horses rear at hits of
// 18 and 25 and stay standing at 17 and below.
TEST_P(HorseHurt, ArmourRearingAndDeath) {
  const HorseHitCase& c = GetParam();
  const HorseProgram hp = HorseFor(c.rider);
  const HorseCode& code = CodeOf(hp);
  Mounted m = Mount(c.rider, 0, {0, 0, 0});
  // The ids are kept apart because a burst takes the horse's record away; after the hit the horse
  // is looked up again by id rather than through m.horse.
  const uint32_t horseId = m.horse->Id, riderId = m.rider->Id;
  Entity* enemy = Thing(EntityKind::Unit, 15, {300, 0, 0});
  m.horse->HitPoints = c.hitPoints;
  // The value 999 does not fit in an int8_t, so it cannot be mistaken for an armour the field
  // could hold.
  if (c.armour != 999) Armour::Set(*m.horse, static_cast<int8_t>(c.armour));
  SentMessages().clear();
  host.sounds.clear();

  host.Hurt(horseId, enemy->Id, c.damage);

  // Has to come first, as the checks further down need a horse record that still exists.
  if (c.fate == Fate::Bursts) {
    EXPECT_EQ(host.ById(horseId), nullptr) << "blown apart at once";
    EXPECT_EQ(host.destroyed.back(), horseId);
    // The unary plus hands the macro a copy of the value instead of a reference to the record's
    // field, and widens a small integer so that a failure prints it as a number.
    EXPECT_EQ(+host.ById(riderId)->Dead, 2) << "the rider dies with it";
    return;
  }
  Entity* horse = host.ById(horseId);
  ASSERT_NE(horse, nullptr);
  EXPECT_EQ(+horse->HitPoints, c.left);
  // A hit of 0 neither sounds nor reaches the controller, although the attacker is of another
  // squad and the horse is not fighting yet.
  if (c.damage == 0) {
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_TRUE(SignCalls().empty());
    return;
  }
  ASSERT_FALSE(host.sounds.empty());
  // Just the first nine characters are compared, which leaves the number after them open.
  EXPECT_EQ(host.sounds[0].file.substr(0, 9), "Sound\\hs0") << host.sounds[0].file;
  EXPECT_EQ(host.sounds[0].pool, 3);
  if (c.fate == Fate::Falls) {
    EXPECT_EQ(+horse->Dead, 2);
    // With no Hurt handler left, a fallen horse has nothing that would answer a further hit.
    EXPECT_EQ(horse->Hurt, nullptr);
    EXPECT_EQ(HorseModelOf(*horse), HorseModel::FallStanding);
    EXPECT_EQ(+horse->EventFrame, 11);
    EXPECT_EQ(horse->AnimationOver, code.handlers.deathOver);
    EXPECT_EQ(+host.ById(riderId)->Dead, 2);
    return;
  }
  EXPECT_EQ(+horse->Dead, 0);
  const std::vector<int32_t> codes = RiderCodes(m);
  if (c.rears) {
    // The trace was emptied right before the hit, so this also shows that the rider got exactly
    // one order.
    EXPECT_EQ(codes, std::vector<int32_t>{maplib::RiderOrder::Flinch});
    EXPECT_EQ(HorseModelOf(*horse), HorseModel::Rear);
    EXPECT_EQ(+horse->EventFrame, 7);
    EXPECT_FLOAT_EQ(+horse->FrameSeconds, 0.015f);
    EXPECT_EQ(horse->AnimationOver, code.handlers.idleOver);
    // A rearing horse has no Think; what it does next depends on idleOver, at the end of the
    // rearing animation.
    EXPECT_EQ(horse->Think, nullptr);
    EXPECT_EQ(+m.rider->EventFrame, ProfileOf(c.rider).flinchEvent);
  } else {
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(HorseModelOf(*horse), HorseModel::Stand);
  }
}

// The last two rows stand on either side of the burst limit: 1 - 600 = -599 falls, 1 - 601 = -600
// bursts. For Dorvacyr, armour 100 still lets 1 point of the 17 through, 20 to 19, and armour -5
// takes nothing off a hit of 12, 20 to 8, and adds nothing to it.
INSTANTIATE_TEST_SUITE_P(
    Table, HorseHurt,
    testing::Values(
        // horse_6gusar: armour 35 takes a hit whole (a whole-number quotient).
        HorseHitCase{R::F6gusar, 16, 999, 10, 6, false, Fate::Lives},
        HorseHitCase{R::F6gusar, 16, 999, 0, 16, false, Fate::Lives},
        HorseHitCase{R::F6gusar, 30, 999, 17, 13, false, Fate::Lives},
        HorseHitCase{R::Dragun, 22, 999, 18, 4, true, Fate::Lives},
        HorseHitCase{R::Dragun, 30, 999, 25, 5, true, Fate::Lives},
        HorseHitCase{R::Dorvacyr, 20, 100, 17, 19, false, Fate::Lives},  // at least 1
        HorseHitCase{R::Dorvacyr, 20, -5, 12, 8, false, Fate::Lives},
        HorseHitCase{R::F6gusar, 10, 999, 10, 0, false, Fate::Falls},
        HorseHitCase{R::Kazak2, 1, 999, 600, -599, false, Fate::Falls},
        HorseHitCase{R::Kazak2, 1, 999, 601, -600, false, Fate::Bursts}),
    [](const testing::TestParamInfo<HorseHitCase>& info) { return std::to_string(info.index); });

// The first hit sends code 10 with the attacker's squad to the horse's own controller and puts the
// horse into the fighting state. That state is what keeps the second hit from being reported: it
// changes the target instead.
TEST_F(CavalryWorld, AHorseHitOutsideAFightReportsToItsControllerOnce) {
  Mounted m = Mount(R::Ulanf, 3, {0, 0, 0});
  Entity* enemy = Thing(EntityKind::Unit, 21, {300, 0, 0});
  host.Hurt(m.horse->Id, enemy->Id, 4);
  ASSERT_EQ(SignCalls().size(), 1u);
  EXPECT_EQ(SignCalls()[0].controller, 3u);
  EXPECT_EQ(SignCalls()[0].code, 10);
  EXPECT_EQ(SignCalls()[0].squad, 21);
  EXPECT_EQ(+m.horse->ControlState, kFighting);
  host.Hurt(m.horse->Id, enemy->Id, 4);
  EXPECT_EQ(SignCalls().size(), 1u) << "fighting now: it turns on the attacker instead";
  EXPECT_EQ(+m.horse->TargetId, +enemy->Id);

  // No attacker, or no controller: no report, no fight.
  Mounted lone = Mount(R::Ulanf, 1000, {0, 100, 0});
  // Squad 1000 lies beyond the controllers the fixture placed, and 4321 further down is an id
  // without a record. Either gap is enough to leave the horse in state 8 and the count of reports
  // at 1.
  host.Hurt(lone.horse->Id, enemy->Id, 4);
  Mounted other = Mount(R::Ulanf, 4, {0, 200, 0});
  host.Hurt(other.horse->Id, 4321, 4);
  EXPECT_EQ(SignCalls().size(), 1u);
  EXPECT_EQ(+lone.horse->ControlState, 8);
  EXPECT_EQ(+other.horse->ControlState, 8);
}

TEST_F(CavalryWorld, EveryTwentySecondHitOfAProgramShowsAPuffAtTheUnitHit) {
  // The countdown belongs to the program, not to the horse, and keeps its value from test to test,
  // so it is set to a full count here before anything is hit.
  maplib::Horse<H::Gusar7>::hitCountdown = maplib::kHitsPerPuff;
  maplib::Horse<H::Carabiner>::hitCountdown = maplib::kHitsPerPuff;
  maplib::Rider<R::F7gusar>::hitCountdown = maplib::kHitsPerPuff;
  Mounted a = Mount(H::Gusar7, R::F7gusar, 0, {0, 0, 0});
  Mounted b = Mount(H::Gusar7, R::F7gusar, 0, {100, 0, 0});
  Mounted c = Mount(H::Carabiner, R::Carabiner, 0, {200, 0, 0});
  auto hit = [&](Entity* e, int32_t damage) {
    // Refilled before each hit, so that no one dies in the course of the many hits.
    e->HitPoints = 1000;
    host.Hurt(e->Id, 4321, damage);
  };
  // The horses a and b share one count: ten rounds of two hits make 20, the next hit on a is the
  // 21st and the one on b the 22nd. The zero hits on a add nothing to it, or the puff would come
  // inside the loop.
  for (int i = 0; i < 10; ++i) {
    hit(a.horse, 3);
    hit(b.horse, 3);
    hit(c.horse, 3);
    hit(a.horse, 0);  // a hit of 0 does not count on a horse
    hit(a.rider, 0);  // but does on a rider
  }
  EXPECT_TRUE(host.particles.empty());
  hit(a.horse, 3);
  EXPECT_TRUE(host.particles.empty());
  hit(b.horse, 3);  // the 22nd on the horses of horse_7gusar
  ASSERT_EQ(host.particles.size(), 1u);
  const fakehost::ParticleCall& puff = host.particles[0];
  EXPECT_EQ(puff.count, 20);
  EXPECT_EQ(puff.emitter, 4);
  EXPECT_EQ(puff.endRule, 6);
  // The puff stands at 100, where b was hit, and not at a, whose hits make up half of the same
  // count.
  EXPECT_EQ(puff.position.x, 100.0f);
  EXPECT_EQ(puff.position.z, 15.0f);
  // The ten zero hits above count for the riders, so 11 more make 21 and the following one is the
  // 22nd.
  for (int i = 0; i < 11; ++i) hit(a.rider, 2);
  ASSERT_EQ(host.particles.size(), 1u);
  hit(a.rider, 2);  // the 22nd on the riders
  ASSERT_EQ(host.particles.size(), 2u);
  // Horse c has a count of its own: 10 in the loop and 11 here make 21, untouched by the puffs of
  // the other programs.
  for (int i = 0; i < 11; ++i) hit(c.horse, 3);
  EXPECT_EQ(host.particles.size(), 2u);
  hit(c.horse, 3);
  EXPECT_EQ(host.particles.size(), 3u);
  EXPECT_EQ(host.particles[2].position.x, 200.0f);
  // The count starts again at 22.
  for (int i = 0; i < 21; ++i) hit(a.horse, 1);
  EXPECT_EQ(host.particles.size(), 3u);
  hit(a.horse, 1);
  EXPECT_EQ(host.particles.size(), 4u);
}

// Each hit takes its full amount off the points the rider was born with: the Carabiner goes from
// 10 over 10 and 6 to 1, while Dorvacyr has 1 left after 13 and dies at 0 after the next.
TEST_F(CavalryWorld, ARiderHasNoArmour) {
  // Both lists are read with the same index, so they must be of equal length.
  struct Case {
    R rider;
    std::vector<int32_t> hits;
    std::vector<int32_t> left;  // after each; the rider dies at 0 or less
  };
  for (const Case& c : {Case{R::F7gusar, {10}, {0}}, Case{R::Dorvacyr, {13, 1}, {1, 0}},
                        Case{R::Carabiner, {0, 4, 5}, {10, 6, 1}}}) {
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    for (size_t i = 0; i < c.hits.size(); ++i) {
      host.Hurt(m.rider->Id, 4321, c.hits[i]);
      EXPECT_EQ(+m.rider->HitPoints, c.left[i]) << NameOf(c.rider) << " hit " << i;
      EXPECT_EQ(+m.rider->Dead, c.left[i] <= 0 ? 2 : 0);
    }
  }
}

// The event and fall of a row that bursts are 0 and not read, since no body is left to show them.
struct FallCase {
  R rider;
  int32_t hitPoints;  // when it dies
  int32_t horseMovement;
  int32_t galloping;
  bool withHorse;
  Fate fate;
  int32_t fall;  // 1 or 2
  int32_t event;
};

class RiderFalls : public CavalryWorld, public testing::WithParamInterface<FallCase> {};

// Kills the rider at a chosen total of hit points and checks which of its two falls it takes. Some
// riders go by how their horse moves at that moment, others by their own Galloping field; the two
// are set independently here, so that a rider reading the wrong one takes the wrong fall.
TEST_P(RiderFalls, ByTheHorseOrByGait) {
  const FallCase& c = GetParam();
  const maplib::RiderProfile& p = ProfileOf(c.rider);
  Mounted m = Mount(c.rider, 0, {0, 0, 0});
  const uint32_t riderId = m.rider->Id;
  m.horse->MovementMode = c.horseMovement;
  maplib::rider::Galloping::Set(*m.rider, c.galloping);
  if (!c.withHorse) {
    host.Destroy(m.horse->Id);
    host.Tick(0.001f);
  }
  host.sounds.clear();
  // Five points are added and then taken again by the hit, so the rider ends exactly at the row's
  // value: for -19 it stands at -14 first.
  m.rider->HitPoints = c.hitPoints + 5;
  host.Hurt(riderId, 4321, 5);

  ASSERT_FALSE(host.sounds.empty());
  const std::string cry = host.sounds[0].file;
  EXPECT_EQ(cry.substr(0, 11), "sound\\scrd0");
  // Works as a range check because the names differ in one digit: text order is then number order,
  // up to 3 for Dorvacyr and up to 6 for the others.
  EXPECT_LE(cry, c.rider == R::Dorvacyr ? "sound\\scrd03.wav" : "sound\\scrd06.wav");
  EXPECT_EQ(host.sounds[0].pool, 3);
  if (c.withHorse) {
    // Id 0 is a squad controller in this world, so a 0 here can mean that the horse has no rider
    // any more.
    EXPECT_EQ(RiderId::Get(*m.horse), 0);
    EXPECT_EQ(+m.horse->Dead, 2) << "the rider's death kills its horse";
  }
  if (c.fate == Fate::Bursts) {
    EXPECT_EQ(host.ById(riderId), nullptr);
    return;
  }
  Entity* r = host.ById(riderId);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->ModelName, p.models[c.fall == 1 ? p.roles.fall1 : p.roles.fall2]);
  EXPECT_EQ(+r->EventFrame, c.event);
  EXPECT_FLOAT_EQ(+r->FrameSeconds, p.fallFrameSeconds);
  EXPECT_EQ(r->AnimationOver, CodeOf(c.rider).handlers.deathOver);
  EXPECT_EQ(r->Hurt, nullptr);
  // The next think is put off by 100 seconds while the body falls. The end of the fall sets the
  // real time of removal.
  EXPECT_NEAR(+r->NextThink, Now() + 100.0f, 1e-3f);
}

// The burst limit differs by program: Sumgusar falls at -19 and bursts at -20, F7gusar falls at
// -599 and bursts at -600. Going by gait, Dorvacyr takes fall 1 on a standing horse because
// Galloping is 1, and fall 2 on a moving one because it is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RiderFalls,
    testing::Values(
        FallCase{R::Sumgusar, -19, 0, 0, true, Fate::Falls, 1, 9},
        FallCase{R::Sumgusar, -20, 0, 0, true, Fate::Bursts, 0, 0},
        FallCase{R::Gusara, -20, 0, 0, true, Fate::Bursts, 0, 0},
        FallCase{R::F7gusar, -599, 0, 0, true, Fate::Falls, 1, 9},
        FallCase{R::F7gusar, -600, 0, 0, true, Fate::Bursts, 0, 0},
        FallCase{R::Carabiner, -120, 0, 0, true, Fate::Bursts, 0, 0},
        // By the horse: standing, fall 1; walking or galloping, fall 2.
        FallCase{R::F7gusar, 0, 3, 1, true, Fate::Falls, 2, 8},
        FallCase{R::F6gusar, -3, 3, 0, true, Fate::Falls, 2, 8},
        FallCase{R::F7gusar, 0, 0, 1, false, Fate::Falls, 1, 9},  // no horse: as a standing one
        // By gait: the horse's last change into a gallop, fall 1.
        FallCase{R::Dorvacyr, 0, 0, 1, true, Fate::Falls, 1, 9},
        FallCase{R::Dorvacyr, 0, 3, 0, true, Fate::Falls, 2, 8},
        FallCase{R::Kazak2, 0, 3, 0, true, Fate::Falls, 2, 10},
        FallCase{R::Kazak, 0, 0, 0, true, Fate::Falls, 2, 9}),
    [](const testing::TestParamInfo<FallCase>& info) {
      return std::string(NameOf(info.param.rider)) + "_" + std::to_string(info.index);
    });

// Follows the body past the end of its fall: deathOver takes it off the horse, clears its
// collision flags and hands over to removeThink, which removes it after the program's delay.
TEST_F(CavalryWorld, AFallenRiderIsDetachedAndRemovedAfterItsDelay) {
  struct Case {
    R rider;
    float delay;
  };
  for (const Case& c : {Case{R::Carabiner, 0.3f}, Case{R::Auscyr, 0.4f}, Case{R::Kazak2, 0.5f}}) {
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    const uint32_t riderId = m.rider->Id, horseId = m.horse->Id;
    m.horse->Think = nullptr;
    // Must kill without bursting, as the body is needed afterwards: a Carabiner with 10 points
    // ends at -90.
    host.Hurt(riderId, 4321, 100);
    Entity* r = host.ById(riderId);
    ASSERT_TRUE(host.RunUntil([&] { return r->AnimationOver == nullptr; }, 0.001f, 1000));
    EXPECT_EQ(+r->Attached, 0);
    EXPECT_EQ(+r->CollisionFlags, 0u);
    EXPECT_EQ(r->Think, CodeOf(c.rider).handlers.removeThink);
    // Copied now, because the record is gone by the time the value is compared again.
    const float removeAt = r->NextThink;
    EXPECT_NEAR(removeAt, Now() + c.delay, 0.0015f) << NameOf(c.rider);
    // Meanwhile its horse, removed at its own fall's end, leaves the body standing.
    ASSERT_TRUE(host.RunUntil([&] { return host.ById(riderId) == nullptr; }, 0.001f, 1000));
    EXPECT_GE(Now(), removeAt);
    EXPECT_EQ(host.ById(horseId), nullptr);
  }
  // Both losses counted by their rows; the riders' rows count nothing.
  int horses = 0;
  // Searching with rfind from position 0 can match just at the start, so this counts the programs
  // whose name begins with horse_.
  for (const fakehost::Loss& loss : host.losses) horses += loss.program.rfind("horse_", 0) == 0 ? 1 : 0;
  EXPECT_EQ(horses, 3);
  // In kRows the horses of Carabiner and Auscyr are HeavyCavalry and that of Kazak2 is
  // LightCavalry, which gives the 2 here and the 1 below.
  EXPECT_EQ(host.stats[12 + 2 * 3], 2) << "the two heavy horses";
  EXPECT_EQ(host.stats[12 + 2 * 2], 1);
}

// Movement 0 gives the standing fall; movement 3 gives the walking or the galloping one, depending
// on the gallop flag.
TEST_F(CavalryWorld, ADyingHorseFallsByItsGaitAndKillsItsRider) {
  struct Case {
    int32_t movement, gallop;
    int model, event;
    float seconds;
  };
  for (const Case& c : {Case{0, 0, HorseModel::FallStanding, 11, 0.01f}, Case{3, 0, HorseModel::FallWalking, 9, 0.009f},
                        Case{3, 1, HorseModel::FallGalloping, 12, 0.009f}}) {
    Mounted m = Mount(R::Ulanp, 0, {0, 0, 0});
    const uint32_t horseId = m.horse->Id;
    m.horse->MovementMode = c.movement;
    // Set beforehand to tell the falls apart by their timing: the standing fall writes 0.01 over
    // it, the two moving falls keep 0.009.
    m.horse->FrameSeconds = 0.009f;
    m.horse->Speed = 800.0f;
    // Far enough that the horse cannot arrive while it falls: at a speed of 800 it would need more
    // than six seconds.
    m.horse->Points[Point::Destination] = Vec3(5000, 0, 0);
    m.horse->TargetKind = TargetKind::ToPoint;
    GallopFlag::Set(*m.horse, c.gallop);
    host.Hurt(horseId, 4321, 100);
    EXPECT_EQ(HorseModelOf(*m.horse), c.model);
    EXPECT_EQ(+m.horse->EventFrame, c.event);
    EXPECT_FLOAT_EQ(+m.horse->FrameSeconds, c.seconds);
    EXPECT_EQ(+m.rider->Dead, 2);
    EXPECT_EQ(RiderId::Get(*m.horse), 0);
    EXPECT_EQ(m.horse->WalkOver, nullptr);
    // A moving horse goes on moving while it falls; then it is removed.
    const float x0 = EntityPosition(*m.horse).x;
    ASSERT_TRUE(host.RunUntil([&] { return host.ById(horseId) == nullptr; }, 0.001f, 1000));
    EXPECT_EQ(host.destroyed.back(), horseId);
    if (c.movement == 3) {
      // The rider was placed where the horse stood, so its distance from x0 is how far the falling
      // horse carried it.
      EXPECT_GT(EntityPosition(*host.ById(m.rider->Id)).x - x0, 50.0f) << "the rider went with it";
    }
    // The rider's body outlasts the horse and is cleared away before the next case mounts a new
    // pair.
    host.Destroy(m.rider->Id);
    host.Tick(0.001f);
  }
}

// Compares the bytes of the whole record before and after codes 0 to 12, so that a write to any
// field shows, not just to those a test would think of.
TEST_F(CavalryWorld, AHorseAlreadyDeadIgnoresEveryCode) {
  Mounted m = Mount(R::Dragun, 0, {0, 0, 0});
  host.Hurt(m.horse->Id, 4321, 100);
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(m.horse), reinterpret_cast<uint8_t*>(m.horse) + sizeof(Entity));
  for (int32_t code = 0; code <= 12; ++code) m.horse->Command(m.horse, code, 0, 0);
  std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(m.horse), reinterpret_cast<uint8_t*>(m.horse) + sizeof(Entity));
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace cavalry_test
