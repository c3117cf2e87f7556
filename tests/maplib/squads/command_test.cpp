// The controller's Command, one table per leader class: a code with its
// arguments, the orders its members receive through the send function, and
// the fields (places, facings, targets, engagement, line-infantry flags) that
// the controller had written when each order went out.
#include <cstring>
#include <functional>
#include <sstream>

#include "maplib/GunFields.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/Formation.h"
#include "platform/random.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

namespace gs = maplib::group_sign;
using gs::AmmoButton;
using gs::FormationType;
using gs::OrderState;

constexpr int32_t kOwn = 0, kEnemy = 15;
constexpr int32_t kGun = 30, kCrew = 31;
const Vec3 kClick(300.0f, 300.0f, 0.0f);      // the ground point under a click
// Lies apart from kClick, so a layout made around the wrong one of the two fails the place checks.
const Vec3 kTriggerPoint(400.0f, -200.0f, 0.0f);
const Vec3 kEnemyAt(500.0f, 0.0f, 0.0f);      // the enemy leader

// Decides what Issue passes: None leaves both arguments 0, Ground and EnemyFlag pass a ray (origin
// in a, direction in b), and EnemyNumber and Point pass only b, the address of a squad number or a
// point.
enum class Input { None, Ground, EnemyFlag, EnemyNumber, Point };

// State set before the command.
struct Prep {
  // Bits to be joined with |. For a gun leader a missing bit is a state too: without GunEngaged
  // its ControlState becomes 8, and without GunLoaded it has no shot ready.
  enum : uint32_t {
    LeaderWalking = 1,
    SecondWalking = 2,
    LastWalking = 4,
    GunEngaged = 8,
    GunLoaded = 16,
    UnderCommand = 32,  // OrderState 1
    Attacking = 64,     // TargetSquad the enemy squad
    Attacked = 128,     // AttackerSquad the enemy squad, its controller the target sign
  };
};

// Enemy expects member i to aim at the enemy's man i, which works because both squads of the Bench
// have three.
enum class Targets { Unchecked, Cleared, Enemy };

// Declared early because Row's check takes a Bench, while Bench is defined after Row.
struct Bench;

// One command and all it should cause. With placed empty, point, type and facing are not looked
// at, so such rows give the type as -1. The fields with defaults may be left off the end of a row.
struct Row {
  int32_t code;
  Input input;
  uint32_t prep;
  const char* orders;  // "member:code" of every order to the squad, in order
  const char* placed;  // the members given a formation place, in order
  int32_t point;       // where the place is: 0 destination, 1 attack place
  int32_t type;        // its formation type
  int32_t engagement;  // of every member that got an order (0: unchecked)
  Targets targets;
  bool facing;          // the facing written is the order direction as the layout left it
  int32_t formationType = -1;  // the controller's FormationType afterwards (-1: unchecked)
  const char* message = nullptr;
  std::function<void(const Bench&, const std::vector<Sent>&)> check = {};
};

struct Bench : SquadWorld {
  // The base leaves TestBody pure virtual; overriding it lets a Bench be built as a plain local,
  // one for each row.
  void TestBody() override {}

  // Squad 0 of three (a gun and two crew for class 30), squad 15 of three
  // whose flag can be clicked, the master trigger.
  explicit Bench(int32_t leaderClass) {
    Trigger();
    const bool gun = leaderClass == kGun;
    for (int i = 0; i < 3; ++i) Member(kOwn, gun && i > 0 ? kCrew : leaderClass, Vec3(0.0f, 30.0f * i, 0.0f));
    for (int i = 0; i < 3; ++i) Member(kEnemy, 7, Vec3(kEnemyAt.x, 30.0f * i, 0.0f), Vec3(-1, 0, 0));
    // The base constructor made the controllers while their squads were still empty, so they are
    // born again now that the members stand.
    Rebirth();
    // Gives the enemy flag a volume that the ray of Input::EnemyFlag can strike.
    host.SetHitVolume(kEnemy, 10.0f, 20.0f);
    host.Tick(0.001f);  // the controllers take up their leaders' places
    leader = host.ById(host.Members(kOwn)[0]);
  }

  Entity* At(int32_t i) const { return host.ById(host.Members(kOwn)[static_cast<size_t>(i)]); }

  void Prepare(uint32_t prep) {
    if (prep & Prep::LeaderWalking) At(0)->MovementMode = MovementMode::Walk;
    if (prep & Prep::SecondWalking) At(1)->MovementMode = MovementMode::Walk;
    if (prep & Prep::LastWalking) At(2)->MovementMode = MovementMode::Walk;
    // Other classes keep the ControlState 0 that the probe starts with, which the untouched check
    // later relies on.
    if (leader->UnitClass == kGun) leader->ControlState = (prep & Prep::GunEngaged) ? 2 : 8;
    maplib::gun::Loaded::Set(*leader, (prep & Prep::GunLoaded) ? 1 : 0);
    if (prep & Prep::UnderCommand) OrderState::Set(*Sign(kOwn), 1);
    if (prep & Prep::Attacking) gs::TargetSquad::Set(*Sign(kOwn), kEnemy);
    if (prep & Prep::Attacked) {
      gs::AttackerSquad::Set(*Sign(kOwn), kEnemy);
      // Held as the controller's id plus one: controller 15 goes in as 16, which leaves 0 to mean
      // no target, the value the limbering gun row expects afterwards.
      gs::TargetSign::Set(*Sign(kOwn), kEnemy + 1);
    }
  }

  void Issue(int32_t code, Input input) {
    Entity* sign = Sign(kOwn);
    int32_t squad = kEnemy;
    Vec3 point = kTriggerPoint;
    // Both rays start 200 up and go straight down, so they meet the ground at (300, 300) or pass
    // through the enemy flag at x 500, y 0.
    origin = input == Input::EnemyFlag ? Vec3(kEnemyAt.x, 0.0f, 200.0f) : Vec3(kClick.x, kClick.y, 200.0f);
    const Vec3 down(0.0f, 0.0f, -1.0f);
    intptr_t a = 0, b = 0;
    switch (input) {
      case Input::None: break;
      case Input::Ground:
      case Input::EnemyFlag:
        a = reinterpret_cast<intptr_t>(&origin);
        b = reinterpret_cast<intptr_t>(&down);
        break;
      case Input::EnemyNumber: b = reinterpret_cast<intptr_t>(&squad); break;
      case Input::Point: b = reinterpret_cast<intptr_t>(&point); break;
    }
    // Drops what the set-up sent, so only this command's orders are compared. The random sequence
    // restarts right before the command, so that RunTable can draw the same numbers again for the
    // expected places.
    ClearRecords();
    platform::Rand15Restart();
    sign->Command(sign, code, a, b);
  }

  // The centre and direction the controller orders its members by.
  void Frame(int32_t code, Input input, Vec3& centre, Vec3& direction) const {
    // The leader stands at the origin and no tick follows the command, so his position is still
    // the one the controller used. Directions are plain differences and are not normalised: a
    // ground click gives (300, 300, 0).
    const Vec3 l = EntityPosition(*leader);
    auto from = [&](const Vec3& p) { return Vec3(p.x - l.x, p.y - l.y, p.z - l.z); };
    switch (code) {
      case 1: centre = l, direction = Vec3(1, 0, 0); return;
      case 2:
      case 3:
      case 4: centre = l, direction = Vec3(1, 0, 0); return;
      // A panicking squad gathers 256 to the -x side of its own flag. The flag stands at the
      // leader's place, x 0, so the centre is at x -256 and the squad faces that way.
      case 11: {
        const Vec3 flag = EntityPosition(*Sign(kOwn));
        centre = Vec3(flag.x - 256.0f, flag.y, flag.z), direction = from(centre);
        return;
      }
      case 126: centre = kTriggerPoint, direction = from(centre); return;
      // The squad turns on the spot: the places stay around the leader and only the direction
      // points to the click.
      case 129: centre = l, direction = from(kClick); return;
      default:
        // The clicks on ground and the attacks come here; attack places are thus laid out around
        // the enemy leader.
        centre = input == Input::Ground ? kClick : kEnemyAt;
        direction = from(centre);
        return;
    }
  }

  Entity* leader = nullptr;
  Vec3 origin;
};

// Writes the orders in the form Row::orders uses, such as "0:1 1:0 2:0". The search for the index
// has no end test, so each receiver must still be in the squad, which holds for what SentToSquad
// returns.
std::string OrdersOf(const Bench& w, const std::vector<Sent>& orders) {
  std::ostringstream text;
  for (const Sent& s : orders) {
    int32_t index = 0;
    while (w.At(index)->Id != s.to) ++index;
    text << (text.tellp() > 0 ? " " : "") << index << ":" << s.code;
  }
  return text.str();
}

// Each row gets a fresh Bench, so no state passes from one command to the next. The order text is
// compared first, then the places, then the fields each order carried, and last the messages and
// the row's own check. A failed ASSERT returns from here and skips the remaining rows of the
// table.
void RunTable(int32_t leaderClass, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    Bench w(leaderClass);
    SCOPED_TRACE("class " + std::to_string(leaderClass) + ", code " + std::to_string(row.code) + ", input " +
                 std::to_string(static_cast<int>(row.input)) + ", prep " + std::to_string(row.prep));
    w.Prepare(row.prep);
    w.Issue(row.code, row.input);
    const std::vector<Sent> orders = w.SentToSquad(kOwn);
    EXPECT_EQ(OrdersOf(w, orders), row.orders);
    // The expected places again, from the same random draws.
    Vec3 centre, direction;
    w.Frame(row.code, row.input, centre, direction);
    // The controller drew from this same starting point. Laying out the same members in the same
    // order repeats its draws, so even a layout that uses random numbers gives equal places; that
    // is why placed must list the members in the controller's order.
    platform::Rand15Restart();
    for (const char* p = row.placed; *p != '\0'; ++p) {
      const int32_t i = *p - '0';
      // Copied afresh for each member, because the layout may change the facing it is given.
      Vec3 place, facing = direction;
      maplib::FormationLayout(place, row.type, 3, centre, facing, i, 0);
      // A member may get several orders, such as a stop and then a move ("1:1 1:0"). The place is
      // checked on the last, by which time the controller has written it.
      const Sent* last = nullptr;
      for (const Sent& s : orders) {
        if (s.to == w.At(i)->Id) last = &s;
      }
      ASSERT_NE(last, nullptr) << "member " << i;
      const Vec3 got = row.point == 0 ? last->destination : last->attack;
      EXPECT_NEAR(got.x, place.x, 1e-3) << "member " << i;
      EXPECT_NEAR(got.y, place.y, 1e-3) << "member " << i;
      if (row.facing) {
        EXPECT_NEAR(last->facing.x, facing.x, 1e-4) << "member " << i;
        EXPECT_NEAR(last->facing.y, facing.y, 1e-4) << "member " << i;
      }
    }
    for (const Sent& s : orders) {
      int32_t index = 0;
      while (w.At(index)->Id != s.to) ++index;
      // Applies to each order, not just the last, so a row whose members differ, or whose stop
      // goes out early, gives 0 and tests the states in its check.
      if (row.engagement != 0) { EXPECT_EQ(s.engagement, row.engagement) << "member " << index; }
      if (row.targets == Targets::Cleared) { EXPECT_EQ(s.target, kNoTarget) << "member " << index; }
      if (row.targets == Targets::Enemy) {
        EXPECT_EQ(s.target, w.host.Members(kEnemy)[static_cast<size_t>(index)]) << "member " << index;
      }
    }
    if (row.formationType >= 0) { EXPECT_EQ(FormationType::Get(*w.Sign(kOwn)), row.formationType); }
    // The whole list is compared: a row without a message demands that the host received none.
    const std::vector<std::string> messages =
        row.message ? std::vector<std::string>{[&] {
          char text[64];
          std::snprintf(text, sizeof text, row.message, kOwn);
          return std::string(text);
        }()}
                    : std::vector<std::string>{};
    EXPECT_EQ(w.host.messages, messages);
    if (row.check) row.check(w, orders);
  }
}

// Formats that take the squad number. In English: the squad changes formation, has entered battle,
// is under attack, has panicked.
const char* const kFormationText = "Отряд #%d меняет построение.\n";
const char* const kEngagesText = "Отряд #%d вступил в бой.\n";
const char* const kAttackedText = "Отряд #%d атакован.\n";
const char* const kPanicText = "Отряд #%d впал в панику.\n";

// The formation types that a class of the line, the light infantry or the
// horse uses for each order (FormationType is 0 at the start).
struct Types {
  // Used by codes 2, 3 and 4 in that order.
  int32_t formationA, formationB, formationC;
  bool setsB, setsC;  // codes 3 and 4 keep the type as FormationType
  // In order: code 126; codes 128, 129 and 130 on the ground; code 127; code 128 on a flag.
  int32_t triggerMove, clickMove, triggerAttack, clickAttack;
  int32_t freeEngagement = 2;  // the controller's engagement mode after code 0
};

// The table shared by the classes other than the gun. The line flag changes two expectations: code
// 3 makes all three members hold their place rather than the leader alone, and a click on the
// enemy flag sets the charge flag to 1 rather than 0. The checks built here capture by value,
// because the rows are run after this function has returned.
std::vector<Row> OrdinaryRows(const Types& t, bool line) {
  using I = Input;
  using P = Prep;
  auto hold = [](int8_t value, const char* members) {
    return [value, members](const Bench& w, const std::vector<Sent>& orders) {
      // Reads the value as it was at the send, so the controller must write it before the order
      // goes out.
      for (const Sent& s : orders) {
        for (const char* m = members; *m != '\0'; ++m) {
          if (s.to == +w.At(*m - '0')->Id) { EXPECT_EQ(s.hold, value) << "member " << *m; }
        }
      }
    };
  };
  auto engaged = [](int32_t state, int32_t orderState) {
    return [state, orderState](const Bench& w, const std::vector<Sent>&) {
      // The unary plus makes a temporary, so the macro does not bind a reference to the record's
      // own field.
      EXPECT_EQ(+w.Sign(kOwn)->ControlState, state);
      EXPECT_EQ(OrderState::Get(*w.Sign(kOwn)), orderState);
    };
  };
  // Code 1: the squad holds; one that was attacking stands as attacked by its target.
  auto holds = [](bool defends) {
    return [defends](const Bench& w, const std::vector<Sent>&) {
      const Entity* sign = w.Sign(kOwn);
      EXPECT_EQ(+sign->ControlState, 8);
      EXPECT_EQ(OrderState::Get(*sign), 0);
      EXPECT_EQ(sign->Think, defends ? &gs::DefendThink : &gs::WatchThink);
      EXPECT_EQ(gs::AttackerSquad::Get(*sign), defends ? kEnemy : -1);
    };
  };
  auto charge = [](int32_t value) {
    return [value](const Bench&, const std::vector<Sent>& orders) {
      for (const Sent& s : orders) EXPECT_EQ(s.charge, value);
    };
  };
  auto released = [](const Bench& w, const std::vector<Sent>&) {
    // Reads the members themselves rather than the orders: code 13 sends none, and code 150 sends
    // one only to a walking member, yet all three must be released.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(+w.At(i)->ControlState, 8);
      EXPECT_EQ(+w.At(i)->TargetId, kNoTarget);
    }
  };
  // A squad under command moves without giving up its members' fight or its mark.
  auto untouched = [](const Bench& w, const std::vector<Sent>& orders) {
    // The probes start at 0, so an 8 here would show that the controller had written to them.
    for (const Sent& s : orders) EXPECT_EQ(s.engagement, 0) << "the probe's own engagement";
    EXPECT_TRUE(w.Marks(kOwn).empty());
  };
  auto attackIsPlace = [](const Bench&, const std::vector<Sent>& orders) {
    for (const Sent& s : orders) {
      if (s.code == 0 || s.code == 2) { EXPECT_EQ(s.attack.x, s.destination.x); }
    }
  };
  // The stop goes out before the member is released; the turn and walks after.
  auto turning = [](const Bench&, const std::vector<Sent>& orders) {
    for (const Sent& s : orders) {
      EXPECT_EQ(s.turnProgress, 0.0f);
      if (s.code != 1) { EXPECT_EQ(s.engagement, 8); }
    }
    // For the turn order the leader's facing field holds the clicked point itself, not a direction
    // to it.
    EXPECT_NEAR(orders.front().facing.x, kClick.x, 1e-3) << "the leader faces the click";
    EXPECT_NEAR(orders.front().facing.y, kClick.y, 1e-3);
  };
  // In the code 2 row the walking leader is told to stop (0:1) and the others to walk (1:0 2:0) to
  // places 1 and 2 around him. In the code 129 row the stop goes to member 1, the one set walking.
  // Code 150 likewise stops only the walking member, here the last. Code 127 with a squad number
  // lays out attack places, while 128 with a number sends code 6 and places nobody. The
  // UnderCommand rows repeat 150 and the ground clicks, with the members' engagement and the
  // squad's mark left alone.
  return {
      {0, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, engaged(t.freeEngagement, 1)},
      {1, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, holds(false)},
      {1, I::None, P::Attacking, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, holds(true)},
      {2, I::None, P::LeaderWalking, "0:1 1:0 2:0", "12", 0, t.formationA, 0, Targets::Unchecked, true,
       t.formationA, kFormationText, hold(0, "012")},
      {3, I::None, P::LeaderWalking, "0:1 1:0 2:0", "12", 0, t.formationB, 0, Targets::Unchecked, true,
       t.setsB ? t.formationB : 0, kFormationText, line ? hold(1, "012") : hold(1, "0")},
      {4, I::None, P::LeaderWalking, "0:1 1:0 2:0", "12", 0, t.formationC, 0, Targets::Unchecked, true,
       t.setsC ? t.formationC : 0, kFormationText, hold(0, "0")},
      {5, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false},
      {10, I::EnemyNumber, 0, "0:6 1:6 2:6", "", 0, -1, 0, Targets::Enemy, false, -1, kAttackedText},
      {11, I::None, 0, "0:2 1:2 2:2", "012", 0, maplib::Formation::Loose, 8, Targets::Unchecked, true, -1,
       kPanicText},
      {12, I::None, 0, "0:9 1:9 2:9", "", 0, -1, 8, Targets::Unchecked, false},
      {13, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, released},
      {126, I::Point, 0, "0:0 1:0 2:0", "012", 0, t.triggerMove, 0, Targets::Unchecked, true, -1, nullptr,
       attackIsPlace},
      {126, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false},
      {127, I::EnemyNumber, 0, "0:0 1:0 2:0", "012", 1, t.triggerAttack, 2, Targets::Enemy, false, -1, nullptr,
       charge(0)},
      {128, I::EnemyFlag, 0, "0:0 1:0 2:0", "012", 1, t.clickAttack, 2, Targets::Enemy, false, -1, kEngagesText,
       charge(line ? 1 : 0)},
      {128, I::EnemyNumber, 0, "0:6 1:6 2:6", "", 0, -1, 2, Targets::Enemy, false, -1, kEngagesText, charge(0)},
      {128, I::Ground, 0, "0:0 1:0 2:0", "012", 0, t.clickMove, 8, Targets::Cleared, true, -1, nullptr,
       attackIsPlace},
      {129, I::Ground, P::SecondWalking, "0:3 1:1 1:0 2:0", "12", 0, t.clickMove, 0, Targets::Cleared, true, -1,
       nullptr, turning},
      {130, I::Ground, 0, "0:2 1:2 2:2", "012", 0, t.clickMove, 8, Targets::Cleared, true, -1, nullptr,
       attackIsPlace},
      {131, I::Ground, P::SecondWalking, "", "", 0, -1, 0, Targets::Unchecked, false},
      {132, I::Ground, 0, "", "", 0, -1, 0, Targets::Unchecked, false},
      {150, I::None, P::LastWalking, "2:1", "", 0, -1, 8, Targets::Cleared, false, -1, nullptr, released},
      {150, I::None, P::LastWalking | P::UnderCommand, "2:1", "", 0, -1, 0, Targets::Cleared, false, -1, nullptr,
       untouched},
      {128, I::Ground, P::UnderCommand, "0:0 1:0 2:0", "012", 0, t.clickMove, 0, Targets::Cleared, true, -1,
       nullptr, untouched},
      {130, I::Ground, P::UnderCommand, "0:2 1:2 2:2", "012", 0, t.clickMove, 0, Targets::Cleared, true, -1,
       nullptr, untouched},
      {77, I::None, P::LastWalking, "", "", 0, -1, 0, Targets::Unchecked, false},
  };
}

using F = maplib::Formation;

// TwoLines from code 3 stays as the controller's FormationType; Loose from code 4 is used once, so
// the type still reads 0.
TEST(SquadCommand, LancersClass1) {
  RunTable(1, OrdinaryRows({F::Square, F::TwoLines, F::Loose, true, false, F::Square, F::Square, F::Square, F::Square},
                      false));
}

// Only the click on a flag uses Line; the trigger's attack keeps Square.
TEST(SquadCommand, HussarsClass3) {
  RunTable(3, OrdinaryRows({F::Square, F::Arc, F::Loose, true, false, F::Square, F::Square, F::Square, F::Line}, false));
}

TEST(SquadCommand, LineInfantryClass7) {
  RunTable(7, OrdinaryRows(
             {F::Square, F::HollowSquare, F::TwoLines, true, true, F::Square, F::Square, F::Square, F::Square}, true));
  // A line squad standing in its square engages where it stands.
  Bench w(7);
  // Set directly instead of through code 3, so no formation order comes before the attack. Members
  // that hold get code 6 and no walk, and the leader's attack place stays at x 0, not near the
  // enemy at 500.
  for (int i = 0; i < 3; ++i) maplib::trooper::HoldPlace::Set(*w.At(i), 1);
  w.Issue(128, Input::EnemyFlag);
  EXPECT_EQ(OrdersOf(w, w.SentToSquad(kOwn)), "0:6 1:6 2:6");
  EXPECT_EQ(+w.leader->Points[1].x, 0.0f) << "a holding leader takes no attack place";
  // Runs on the same Bench, with the squad already attacking; Issue clears the first orders, so
  // the text shows the second command alone.
  w.Issue(127, Input::EnemyNumber);
  EXPECT_EQ(OrdersOf(w, w.SentToSquad(kOwn)), "0:6 1:6 2:6");
}

// The reverse of the lancers: code 3's Loose is not kept, code 4's OpenLine is.
TEST(SquadCommand, LightInfantryClass8) {
  RunTable(8, OrdinaryRows({F::Square, F::Loose, F::OpenLine, false, true, F::Square, F::Square, F::Loose, F::Loose},
                      false));
}

// No formation order is kept as FormationType, and the trigger's attack is the one order laid out
// in Square.
TEST(SquadCommand, CuirassiersClass9) {
  RunTable(9, OrdinaryRows({F::Loose, F::Loose, F::Loose, false, false, F::ThreeLines, F::ThreeLines, F::Square,
                       F::ThreeLines},
                      false));
}

// Follows the cuirassiers' pattern, with TwoLines in place of ThreeLines.
TEST(SquadCommand, DragoonsClass4) {
  RunTable(4, OrdinaryRows({F::Loose, F::Loose, F::Loose, false, false, F::TwoLines, F::TwoLines, F::Square,
                            F::TwoLines},
                           false));
}

// A class the controller names only for the trigger's move (the supply
// wagon's); code 0 leaves its engagement mode as it was.
TEST(SquadCommand, WagonsClass33) {
  // The last value, 8, replaces the default engagement of 2 after code 0.
  RunTable(33, OrdinaryRows({F::Loose, F::Loose, F::Loose, false, false, F::Square, F::Loose, F::Loose, F::Loose, 8},
                            false));
}

TEST(SquadCommand, FieldGunClass30) {
  using I = Input;
  using P = Prep;
  // The chosen kind must reach both the gun and the controller. The buttons are compared in order:
  // for kind 3, button 3 takes state 5 while 2 and 4 take state 4.
  auto shot = [](int8_t kind, std::vector<std::pair<int32_t, int32_t>> buttons) {
    return [kind, buttons](const Bench& w, const std::vector<Sent>&) {
      EXPECT_EQ(maplib::gun::ShotKind::Get(*w.leader), kind);
      EXPECT_EQ(AmmoButton::Get(*w.Sign(kOwn)), kind);
      EXPECT_EQ(w.Buttons(), buttons);
    };
  };
  // What a gun squad does depends on its leader's state. Engaged (2), it ignores a ground click
  // but attacks a clicked flag; otherwise (8) it drives to the ground point and ignores the flag.
  // Code 1 makes an engaged gun drive off only if it is loaded. With UnderCommand set, codes 129
  // and 130 send nothing.
  const std::vector<Row> rows = {
      {0, I::None, 0, "0:100", "", 0, -1, 2, Targets::Unchecked, false, -1, nullptr,
       [](const Bench& w, const std::vector<Sent>& orders) {
         // The number behind b of code 100 is 0 here and 1 when a click on an enemy flag sends it.
         EXPECT_EQ(orders.front().bSquad, 0);
         EXPECT_EQ(maplib::gun::LimberPending::Get(*w.leader), 0);
         EXPECT_EQ(w.Buttons(), (std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {1, 4}}));
       }},
      {1, I::None, P::GunLoaded | P::GunEngaged, "0:0 1:0 2:0", "12", 0, F::Square, 0, Targets::Unchecked, true, -1,
       nullptr,
       [](const Bench& w, const std::vector<Sent>& orders) {
         // The gun gets its goal through b, not from a formation, so the row places only the two
         // crewmen.
         EXPECT_NEAR(orders.front().bPoint.x, 40.0f, 1e-4) << "the gun drives 40 ahead";
         EXPECT_EQ(orders.front().engagement, 8);
         EXPECT_EQ(OrderState::Get(*w.Sign(kOwn)), 0);
       }},
      // An attacked gun squad that limbers leaves the fight: its members come
      // back (code 9, from the fight's end it tells itself), then drive off.
      {1, I::None, P::GunLoaded | P::GunEngaged | P::Attacked, "0:9 1:9 2:9 0:0 1:0 2:0", "12", 0, F::Square, 0,
       Targets::Unchecked, true, -1, nullptr,
       [](const Bench& w, const std::vector<Sent>&) {
         const Entity* sign = w.Sign(kOwn);
         EXPECT_EQ(gs::AttackerSquad::Get(*sign), -1);
         EXPECT_EQ(gs::TargetSign::Get(*sign), 0u);
         EXPECT_EQ(sign->Think, &gs::WatchThink);
         EXPECT_EQ(w.Marks(kOwn), std::vector<int32_t>{maplib::FlagMark::BattleOff});
         std::vector<int32_t> toItself;
         // Searches the full record, because SentToSquad returns only sends to members and the
         // controller is not one of them.
         for (const Sent& s : w.sent)
           if (s.to == sign->Id && s.from == sign->Id) toItself.push_back(s.code);
         EXPECT_EQ(toItself, std::vector<int32_t>{maplib::SquadCode::FightOver});
       }},
      {1, I::None, P::GunEngaged, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr,
       [](const Bench& w, const std::vector<Sent>&) {
         // Without a shot loaded the order is only noted: nothing is sent, and OrderState reads 1
         // where the loaded gun's row expects 0.
         EXPECT_EQ(maplib::gun::LimberPending::Get(*w.leader), 1) << "it limbers once it has reloaded";
         EXPECT_EQ(OrderState::Get(*w.Sign(kOwn)), 1);
       }},
      {2, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, shot(2, {{2, 5}, {3, 4}, {4, 4}})},
      {3, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, shot(3, {{2, 4}, {3, 5}, {4, 4}})},
      {4, I::None, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr, shot(4, {{2, 4}, {3, 4}, {4, 5}})},
      {10, I::EnemyNumber, 0, "1:6 2:6", "", 0, -1, 0, Targets::Enemy, false, -1, kAttackedText},
      {11, I::None, 0, "0:2 1:2 2:2", "012", 0, F::Loose, 8, Targets::Unchecked, true, -1, kPanicText},
      {12, I::None, P::GunEngaged, "0:9 1:9 2:9", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr,
       [](const Bench&, const std::vector<Sent>& orders) {
         // The gun and its crew end in different states, so the row leaves the common engagement
         // check off.
         EXPECT_EQ(orders[0].engagement, 2) << "the gun keeps its engagement";
         EXPECT_EQ(orders[1].engagement, 8);
       }},
      {126, I::Point, 0, "0:0 1:0 2:0", "012", 0, F::SquareGapped, 0, Targets::Unchecked, true},
      {127, I::EnemyNumber, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr,
       [](const Bench& w, const std::vector<Sent>&) {
         // No order goes out for code 127; the controller writes the state and targets straight
         // into the records, so they are read from there.
         for (int i = 0; i < 3; ++i) {
           EXPECT_EQ(+w.At(i)->ControlState, 2);
           EXPECT_EQ(+w.At(i)->TargetId, w.host.Members(kEnemy)[static_cast<size_t>(i)]);
         }
       }},
      {128, I::EnemyFlag, P::GunEngaged, "0:100", "", 0, -1, 2, Targets::Unchecked, false, -1, kEngagesText,
       [](const Bench& w, const std::vector<Sent>& orders) {
         EXPECT_EQ(orders.front().bSquad, 1);
         EXPECT_EQ(orders.front().target, w.host.Members(kEnemy)[0]);
         // The gun aims at the enemy leader's own position rather than at a formation place, hence
         // no placed members.
         EXPECT_NEAR(orders.front().attack.x, kEnemyAt.x, 1e-4);
       }},
      {128, I::EnemyFlag, 0, "", "", 0, -1, 0, Targets::Unchecked, false, -1, nullptr,
       [](const Bench& w, const std::vector<Sent>&) {
         EXPECT_EQ(w.Sign(kOwn)->Think, &gs::WatchThink) << "a limbered gun does not attack";
         EXPECT_EQ(gs::TargetSquad::Get(*w.Sign(kOwn)), -1);
       }},
      {128, I::Ground, P::GunEngaged, "", "", 0, -1, 0, Targets::Unchecked, false},
      {128, I::Ground, 0, "0:0 1:0 2:0", "012", 0, F::SquareGapped, 8, Targets::Cleared, true},
      {129, I::Ground, 0, "0:3 1:0 2:0", "12", 0, F::SquareGapped, 8, Targets::Cleared, true},
      {129, I::Ground, P::UnderCommand, "", "", 0, -1, 0, Targets::Unchecked, false},
      {130, I::Ground, 0, "0:2 1:2 2:2", "012", 0, F::SquareGapped, 8, Targets::Cleared, true},
      {130, I::Ground, P::UnderCommand, "", "", 0, -1, 0, Targets::Unchecked, false},
  };
  RunTable(kGun, rows);
}

// A gun-led enemy: the leader aims at the first of its crew, and members past
// the enemy's end at its last man.
TEST(SquadCommand, AttackTargetsSkipAnEnemyGunAndRepeatTheLastMan) {
  // Three more members make the squad six, twice the size of the enemy's, so that targets run out.
  Bench w(7);
  for (int i = 0; i < 3; ++i) w.Member(kOwn, 7, Vec3(0.0f, 100.0f + 30.0f * i, 0.0f));
  // Placed before its crew, the gun is the first man of squad 20 and so its leader.
  Entity* gun = w.Member(20, kGun, Vec3(600, 0, 0));
  w.Member(20, kCrew, Vec3(600, 30, 0));
  w.Member(20, kCrew, Vec3(600, 60, 0));
  (void)gun;
  Entity* sign = w.Sign(kOwn);
  int32_t enemy = 20;
  w.ClearRecords();
  // Sent directly because Issue names squad 15 as the enemy.
  sign->Command(sign, 127, 0, reinterpret_cast<intptr_t>(&enemy));
  const std::vector<Sent> orders = w.SentToSquad(kOwn);
  ASSERT_EQ(orders.size(), 6u);
  const std::vector<uint32_t>& them = w.host.Members(20);
  // Member i would aim at man i. Index 0 is the gun, so the leader takes man 1 and shares him with
  // member 1; member 2 takes man 2, and members 3 to 5, past the end, repeat man 2.
  const uint32_t expected[] = {them[1], them[1], them[2], them[2], them[2], them[2]};
  // Pairs order i with member i, so this also relies on the orders going out in squad order.
  for (size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i].target, expected[i]) << i;
}

}  // namespace
}  // namespace squads_test
