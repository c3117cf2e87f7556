// The squad controller GroupSign: Born and the Thinks (watching, attacking,
// attacked, panicking), the morale step, the reports, the Select handlers
// with the order buttons, and Command with the service of every member.
#include "maplib/squads/GroupSign.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "maplib/GunFields.h"
#include "maplib/Math3D.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/Formation.h"
#include "maplib/squads/GroupSignFields.h"

namespace maplib::group_sign {
namespace {

// ---- Numbers ----

constexpr int32_t kControllerSide = 6;
constexpr float kFrameSeconds = 0.007f;

// Next-think delays, game seconds.
constexpr float kEmptyRetry = 0.1f;
constexpr float kShutDown = 1000.0f;
constexpr float kOrderDelay = 0.001f;
constexpr float kContactDelay = 0.01f;
constexpr float kFightEndDelay = 0.005f;
constexpr float kPanicDelay = 0.01f;
constexpr float kFleeAgainDelay = 0.3f;

constexpr float kPanicMorale = 0.45f;   // at or below: panic
constexpr float kRecoveredMorale = 1.0f;
// Each PanicThink without an enemy near adds RecoveryRate times this: at a rate of 3 that is
// 0.003, so a squad at 0.45 needs about 184 of them, set 0.01 s apart, to come back to 1.
constexpr double kRecoveryScale = 0.001;
constexpr float kPanicRadius = 200.0f;  // enemies nearer keep a squad fleeing
constexpr float kFleeDistance = 256.0f;
constexpr float kGunDrive = 40.0f;      // a limbered gun drives this far ahead

// A fresh record holds zeros: the start of a squad that no tuning names.
constexpr float kDefaultMorale = 1.0f;
constexpr float kDefaultRecoveryRate = 3.0f;

// Member counts are signed bytes in the saved layout.
constexpr int32_t kMostCounted = 127;

constexpr int32_t kFirstOpponentCommanded = 15;  // Load puts 15 to 29 under command
constexpr int32_t kLastOpponentCommanded = 29;
// Squad n's flag mark lives in slot 128 + n, so squad 5 uses slot 133, clear of the order buttons
// 0 to 4 that go through the same call.
constexpr int32_t kFlagMarkBase = 128;
constexpr int32_t kClearPanel = -1;
constexpr uint32_t kPickFlags = EntityKind::GroupSign;
constexpr uint32_t kGround = EntityKind::Building | EntityKind::Tree | EntityKind::Stuff;
constexpr uint32_t kNoneExcluded = 0xFFFFFFFFu;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
constexpr int32_t kOtherSide = 8;  // FindObject: enemies only
constexpr int32_t kDeadMark = 2;

// The unit classes the controller tells apart.
struct Class {
  enum : int32_t {
    Lancer = 1,
    Cossack = 2,
    Hussar = 3,
    Dragoon = 4,
    Militia = 5,
    Line = 7,
    Light = 8,
    Cuirassier = 9,
    Gun = 30,
    Crew = 31,
    Wagon = 33,
  };
};

// Militia is left out here, though a trigger's attack places it like the mounted classes; a new
// class has to be considered in both places.
bool Cavalry(int32_t c) {
  return c == Class::Lancer || c == Class::Cossack || c == Class::Hussar || c == Class::Dragoon ||
         c == Class::Cuirassier;
}
bool FootOrder(int32_t c) { return c == Class::Line || c == Class::Light; }

// The squad messages (code page 1251 at run time).
constexpr const char* kDestroyedText = "Отряд #%d уничтожен.\n";
constexpr const char* kOpponentDestroyedText = "Отряд противника уничтожен.\n";
constexpr const char* kPanicText = "Отряд #%d впал в панику.\n";
constexpr const char* kOpponentPanicText = "Отряд противника паникует.\n";
constexpr const char* kAvailableText = "Отряд #%d доступен.\n";
constexpr const char* kFormationText = "Отряд #%d меняет построение.\n";
constexpr const char* kAttackedText = "Отряд #%d атакован.\n";
constexpr const char* kEngagesText = "Отряд #%d вступил в бой.\n";

// Every order button the controller sets issues its code at once, without picks.
constexpr OrderSlot kImmediate{0, 1};

// The flag list of a mission that names none.
const char* const kDefaultFlags[] = {
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl", "GroupSign\\groupsign.mdl",
    ""};

const SquadMission kSharedForm{};

// ---- The shared order scratch ----
// The centre and direction of the order being served, and the direction saved
// around a layout that turns it; PanicCommand's own pair beside them. Filled
// and used within one call.
Vec3 gOrderCentre, gOrderDirection, gSavedDirection;
Vec3 gPanicCentre, gPanicDirection;

// ---- Small helpers ----

float Now() { return *Host().GameTime; }
void ThinkIn(Entity* e, float delay) { e->NextThink = Now() + delay; }
// A controller carries its squad number in UnitClass, the field that on a member holds the class,
// such as lancer or gun. Code that is handed an entity has to know which of the two it got before
// reading it.
int32_t SquadOf(const Entity* e) { return e->UnitClass; }

Entity* MemberAt(int32_t squad, int32_t index) {
  return EntityById(static_cast<uint32_t>(Host().GroupMember(squad, index)));
}

// Member 0 alone counts as leader here: when it is dead the answer is null, even if others in the
// squad still live.
Entity* LivingLeaderOf(int32_t squad) {
  Entity* leader = MemberAt(squad, 0);
  return (leader != nullptr && leader->Dead == 0) ? leader : nullptr;
}

// Without the upper bound a size of 200 would be stored as -56, and UpdateMorale would compare the
// wrong numbers.
int32_t CountOf(int32_t squad) { return std::clamp(Host().GroupSize(squad), 0, kMostCounted); }

void SetMark(const Entity* e, int32_t value) {
  Host().SetOrderSlot(kFlagMarkBase + SquadOf(e), &kImmediate, value);
}
void SetButton(int32_t button, int32_t state) { Host().SetOrderSlot(button, &kImmediate, state); }

void Hide(Entity* e) { e->DrawFlags = kDrawHidden; }
void Show(Entity* e) { e->DrawFlags = 0; }

Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 FacingOf(const Entity& e) { return Vec3(e.Transform.m[0], e.Transform.m[1], e.Transform.m[2]); }

bool Commanded(int32_t squad) { return squad < Mission().playerSquadBound; }
// An opponent's squad at or past opponentSquadBound gets neither reports nor messages from the
// functions below.
bool ReportedOpponent(int32_t squad) { return squad >= kSideBound && squad < Mission().opponentSquadBound; }

void ToSelf(Entity* e, int32_t code) { SendCommand(e, e, code); }


// The cached leader unless it is dying (dead flag 2), else member 0, kept.
Entity* SelectLeader(Entity* e) {
  // A leader with another dead flag stays cached here, unlike in FollowLeader, which replaces the
  // leader at any dead flag. A caller that needs a living one has to test Dead itself.
  Entity* leader = Resolve(Leader::Get(*e));
  if (leader == nullptr || leader->Dead == kDeadMark) {
    leader = MemberAt(SquadOf(e), 0);
    Leader::Set(*e, RefTo(leader));
  }
  return leader;
}

// Every Think of a squad with members keeps the flag above its leader.
void FollowLeader(Entity* e) {
  Entity* leader = Resolve(Leader::Get(*e));
  if (leader == nullptr || leader->Dead != 0) {
    leader = MemberAt(SquadOf(e), 0);
    Leader::Set(*e, RefTo(leader));
  }
  if (leader != nullptr) PlaceOverLeader(e, *leader);
}

// No more Thinks: the squad is gone.
void ShutDown(Entity* e) {
  // An order could install a new Think, but Command turns away a squad without a living leader, so
  // the controller stays shut down as long as the squad is empty.
  e->Think = nullptr;
  Hide(e);
  ThinkIn(e, kShutDown);
}

// The first living enemy soldier within the radius, the controller's own
// squad standing in its squad field for the search.
Entity* EnemyWithin(Entity* e, float radius) {
  // The search goes by the entity's own Group, so the controller borrows its squad number for the
  // call and then gets the old value back. One hit is examined: a dead one counts as no enemy,
  // even if a living one is also in range.
  const uint32_t saved = e->Group;
  e->Group = static_cast<uint32_t>(SquadOf(e));
  Entity* found = Host().FindObject(e, EntityKind::Unit, kOtherSide, radius, 0);
  e->Group = saved;
  return (found != nullptr && found->Dead == 0) ? found : nullptr;
}

float SearchRadiusFor(const Entity* leader) {
  // The first entry for the leader's class wins; no leader or no entry falls back to the general
  // radius. A negative radius tells WatchThink not to search.
  const SquadMission& m = Mission();
  if (leader == nullptr) return m.searchRadius;
  for (const SearchRadius& r : m.searchRadii) {
    if (r.leaderClass == leader->UnitClass) return r.radius;
  }
  return m.searchRadius;
}

void ApplyTuning(Entity* e, std::span<const SquadTuning> table) {
  const int32_t squad = SquadOf(e);
  // All rows are tried, so with overlapping ranges the later row wins, and a NaN leaves its field
  // as it was. In map19 squad 8 gets 1.1 and 3, while squad 12 is in no row and keeps the defaults
  // 1 and 3 from Init.
  for (const SquadTuning& t : table) {
    if (squad < t.first || squad > t.last) continue;
    if (!std::isnan(t.morale)) e->Morale = t.morale;
    if (!std::isnan(t.recoveryRate)) RecoveryRate::Set(*e, t.recoveryRate);
  }
}

// ---- Reports ----

void ReportDestroyed(Entity* e, bool panicking) {
  const int32_t squad = SquadOf(e);
  // On the player's side commanded squads alone report to the master trigger, while allied ones
  // still get the message on screen.
  if (squad < kSideBound) {
    if (Commanded(squad)) {
      ForwardCommand(e, panicking ? SquadReport::PlayerDestroyedPanicking : SquadReport::PlayerDestroyed, 0, 0);
    }
    Host().ShowMessage(kDestroyedText, squad);
  } else if (ReportedOpponent(squad)) {
    ForwardCommand(e, panicking ? SquadReport::OpponentDestroyedPanicking : SquadReport::OpponentDestroyed, 0, 0);
    Host().ShowMessage(kOpponentDestroyedText, squad);
  }
}

void ReportPanic(Entity* e) {
  const int32_t squad = SquadOf(e);
  if (squad < kSideBound) {
    if (Commanded(squad)) ForwardCommand(e, SquadReport::PlayerPanics, 0, 0);
    Host().ShowMessage(kPanicText, squad);
  } else if (ReportedOpponent(squad)) {
    ForwardCommand(e, SquadReport::OpponentPanics, 0, 0);
    Host().ShowMessage(kOpponentPanicText);
  }
}

void ReportRecovery(Entity* e) {
  const int32_t squad = SquadOf(e);
  if (squad < kSideBound) {
    if (Commanded(squad)) ForwardCommand(e, SquadReport::PlayerRecovers, 0, 0);
    Host().ShowMessage(kAvailableText, squad);
  } else if (ReportedOpponent(squad)) {
    ForwardCommand(e, SquadReport::OpponentRecovers, 0, 0);
  }
}

// ---- Order buttons ----

constexpr int32_t kButtonCount = 5;
constexpr int32_t kFirstAmmoButton = 2;

// The states of order buttons 0 to 4 by the leader's class; -1 leaves a button alone.
struct Buttons {
  int32_t holding[kButtonCount];
  int32_t free[kButtonCount];
};
constexpr Buttons kCavalryButtons{{0, 1, -1, -1, -1}, {1, 0, -1, -1, -1}};
constexpr Buttons kLineButtons{{2, 3, 2, 2, 2}, {3, 2, 2, 2, 2}};
constexpr Buttons kLightButtons{{2, 3, 0, 0, 0}, {3, 2, 0, 0, 0}};
constexpr Buttons kGunButtons{{4, 5, -1, -1, -1}, {5, 4, -1, -1, -1}};
constexpr int32_t kAmmoLit = 5, kAmmoDark = 4;

const Buttons* ButtonsOf(int32_t leaderClass) {
  if (Cavalry(leaderClass)) return &kCavalryButtons;
  if (leaderClass == Class::Line) return &kLineButtons;
  if (leaderClass == Class::Light) return &kLightButtons;
  if (leaderClass == Class::Gun) return &kGunButtons;
  return nullptr;
}

// The ammunition buttons 2 to 4 of a gun squad: the chosen one lit.
void SetAmmoButtons(int32_t chosen) {
  for (int32_t k = kFirstAmmoButton; k < kButtonCount; ++k) SetButton(k, k == chosen ? kAmmoLit : kAmmoDark);
}

// What a Select handler shows: every button of the leader's class.
void ShowButtons(const Entity* e, int32_t leaderClass, bool free) {
  // The gun's table holds -1 for buttons 2 to 4 because their state depends on the squad's chosen
  // ammunition, which is filled in from AmmoButton at the end.
  const Buttons* b = ButtonsOf(leaderClass);
  if (b == nullptr) return;
  const int32_t* states = free ? b->free : b->holding;
  for (int32_t k = 0; k < kButtonCount; ++k) {
    if (states[k] >= 0) SetButton(k, states[k]);
  }
  if (leaderClass == Class::Gun) SetAmmoButtons(AmmoButton::Get(*e));
}

// What codes 0 and 1 show: buttons 0 and 1 (both dark for a class without buttons).
void ShowModeButtons(int32_t leaderClass, bool free) {
  const Buttons* b = ButtonsOf(leaderClass);
  const int32_t* states = b == nullptr ? nullptr : (free ? b->free : b->holding);
  SetButton(0, states ? states[0] : 0);
  SetButton(1, states ? states[1] : 0);
}

void SelectWith(Entity* e, bool free) {
  if (MemberCount::Get(*e) == 0) return;  // an empty squad is not selected
  const Entity* leader = SelectLeader(e);
  if (leader != nullptr) ShowButtons(e, leader->UnitClass, free);
}

// ---- Command: the order being served ----

struct Order {
  Entity* self = nullptr;
  int32_t squad = 0;
  int32_t code = 0;
  intptr_t a = 0, b = 0;
  Entity* leader = nullptr;
  int32_t leaderClass = 0;
  // Starts as the full group size and doubles as the count passed to the layouts. A step keeps the
  // members out by setting it to 0 or by returning false; what it has changed in the controller
  // stands either way.
  int32_t served = 0;  // members 0 to served - 1 are served
  // An attack: the other squad, its size and whether a gun leads it.
  bool attack = false;
  int32_t otherSquad = -1;
  int32_t otherSize = 0;
  bool otherGunLed = false;
  bool closeIn = false;
  // Copied from the leader's Points[1] before anyone is served: serving member 0 can write that
  // point anew, and with a jittered layout every later member would then be placed around a
  // shifted centre.
  Vec3 leaderAttackPlace;
};

Vec3 PointArgument(intptr_t p) {
  Vec3 v;
  std::memcpy(&v, reinterpret_cast<const void*>(p), sizeof v);
  return v;
}

// On a null address squad keeps its value, but a number out of range is written before false comes
// back, so the result is meaningful only after true.
bool SquadArgument(intptr_t p, int32_t& squad) {
  if (p == 0) return false;
  std::memcpy(&squad, reinterpret_cast<const void*>(p), sizeof squad);
  return IsSquadNumber(squad);
}

void AimFromLeader(Order& o, const Vec3& at) {
  o.leader->Points[1] = at;
  gOrderDirection = Minus(at, EntityPosition(*o.leader));
}

// Member i's target in the other squad: its own index, the crew's first man
// for the leader of a gun-led squad, the last man past its end.
uint32_t AttackTarget(const Order& o, int32_t i) {
  // Against a squad of 5, member 3 aims at member 3, and members 4 and up share member 4. A size
  // of 0, as when AttackStep finds no living leader in the other squad, gives no target.
  if (o.otherSize == 0) return kNoTarget;
  int32_t index = i;
  if (i == 0 && o.otherGunLed) {
    index = 1;
  } else if (i >= o.otherSize) {
    index = o.otherSize - 1;
  }
  return static_cast<uint32_t>(Host().GroupMember(o.otherSquad, index));
}

// The formation of a squad's moves, by its leader's class; code 126 has its own.
int32_t MoveType(const Entity* self, int32_t leaderClass, bool triggerMove) {
  // The player's moves use the lancers' stored formation and the wagons' loose one, while a
  // trigger's move puts both in the square grid. Line and Light follow the stored type in either
  // case.
  switch (leaderClass) {
    case Class::Lancer: return triggerMove ? Formation::Square : FormationType::Get(*self);
    case Class::Hussar: return Formation::Square;
    case Class::Wagon: return triggerMove ? Formation::Square : Formation::Loose;
    case Class::Dragoon: return Formation::TwoLines;
    case Class::Line:
    case Class::Light: return FormationType::Get(*self);
    case Class::Cuirassier: return Formation::ThreeLines;
    case Class::Gun: return Formation::SquareGapped;
    default: return Formation::Loose;
  }
}

// The member's place in one of its points around a centre in the order's
// direction. A layout that turns the direction (the hollow square) leaves it
// in the member's facing when asked; the order's direction is restored.
Vec3 Layout(const Order& o, Entity* m, size_t point, int32_t type, const Vec3& centre, int32_t i,
            bool facingFromLayout) {
  // The member's present point goes in first because the hollow square can leave place unwritten:
  // a man beyond its rings then keeps the point he had. The direction is put back after each
  // member, or the next one's facing would be turned from an already turned one.
  Vec3 place = m->Points[point];
  gSavedDirection = gOrderDirection;
  FormationLayout(place, type, o.served, centre, gOrderDirection, i, 0);
  m->Points[point] = place;
  if (facingFromLayout) m->Points[2] = gOrderDirection;
  gOrderDirection = gSavedDirection;
  return place;
}

void Tell(const Order& o, Entity* m, int32_t order, intptr_t b = 0) { SendCommand(o.self, m, order, 0, b); }

void StopIfWalking(const Order& o, Entity* m) {
  if (m->MovementMode == MovementMode::Walk) Tell(o, m, MemberOrder::Stop);
}

// Under hold, a member that is told to move drops its fight.
void FreeIfHolding(const Order& o, Entity* m) {
  // OrderState is 0 under hold, 1 when free and -1 in panic; a free squad that is moved keeps its
  // engagement and its battle mark.
  if (OrderState::Get(*o.self) != 0) return;
  m->ControlState = Engagement::Holding;
  SetMark(o.self, FlagMark::BattleOff);
}

// ---- Command: the codes' own steps (false: nobody is served) ----

bool FreeStep(Order& o) {
  Entity* e = o.self;
  OrderState::Set(*e, 1);
  o.served = 0;
  // A null Select marks a squad that the player cannot pick: its state changes as ordered, but the
  // buttons on the panel are left alone.
  const bool selectable = e->Select != nullptr;
  if (selectable) e->Select = EngageSelect;
  if (Cavalry(o.leaderClass) || FootOrder(o.leaderClass)) e->ControlState = Engagement::Engaged;
  if (o.leaderClass == Class::Gun && o.leader->Command != nullptr) {
    o.leader->ControlState = Engagement::Engaged;
    gun::LimberPending::Set(*o.leader, 0);
    // The order gets the address of a local, so the value exists only while this call lasts. Here
    // 0 deploys the gun; AttackStep sends 1 to make it fire.
    const int32_t deploy = 0;
    Tell(o, o.leader, MemberOrder::GunOrder, reinterpret_cast<intptr_t>(&deploy));
  }
  if (selectable) ShowModeButtons(o.leaderClass, true);
  ThinkIn(e, kOrderDelay);
  return false;
}

bool HoldStep(Order& o) {
  Entity* e = o.self;
  OrderState::Set(*e, 0);
  e->ControlState = Engagement::Holding;
  if (o.leaderClass != Class::Gun) {
    o.served = 0;
    // A squad told to hold in the middle of its attack goes on fighting as a defender: its target
    // becomes its attacker and DefendThink takes over. Without a target it goes back to watching.
    if (TargetSquad::Get(*e) != -1) {
      AttackerSquad::Set(*e, TargetSquad::Get(*e));
      e->Think = DefendThink;
    } else {
      e->Think = WatchThink;
    }
  } else {
    if (AttackerSquad::Get(*e) != -1) {
      TargetSign::Set(*e, kNoEntity);
      AttackerSquad::Set(*e, -1);
      SetMark(e, FlagMark::BattleOff);
      // The nested order passes through Command, which shares the order scratch; keep it ahead of
      // the lines that fill gOrderCentre and gOrderDirection.
      ToSelf(e, SquadCode::FightOver);
    }
    e->Think = WatchThink;
  }
  const bool selectable = e->Select != nullptr;
  if (selectable) e->Select = HoldSelectByOrder;
  ThinkIn(e, kOrderDelay);
  if (selectable) ShowModeButtons(o.leaderClass, false);
  if (o.leaderClass != Class::Gun || o.leader->Command == nullptr) return true;
  Entity* g = o.leader;
  if (gun::Loaded::Get(*g) == 0) {
    // Not loaded: the gun asks again with code 1 once it has reloaded.
    OrderState::Set(*e, 1);
    // The crew stays as well: with served at 0 nobody forms up around a gun that has not moved
    // off.
    o.served = 0;
    gun::LimberPending::Set(*g, 1);
    return true;
  }
  // The centre is taken before the drive, so the crew forms up around the gun's present place,
  // while the gun itself gets a point 40 ahead in an order of its own.
  gOrderCentre = EntityPosition(*g);
  gOrderDirection = FacingOf(*g);
  g->ControlState = Engagement::Holding;
  Vec3 ahead;
  UnitVector(ahead, gOrderDirection);
  Vec3 drive = gOrderCentre;
  drive.x += kGunDrive * ahead.x;
  drive.y += kGunDrive * ahead.y;
  drive.z += kGunDrive * ahead.z;
  Tell(o, g, MemberOrder::Walk, reinterpret_cast<intptr_t>(&drive));
  return true;
}

// Codes 2 to 4: a change of formation, or a gun's ammunition.
bool FormationStep(Order& o) {
  if (o.leaderClass == Class::Gun) {
    // For a gun the code is the ammunition: 2, 3 or 4 goes into the leader's ShotKind and, for the
    // panel, into the controller's AmmoButton. Nobody moves.
    gun::ShotKind::Set(*o.leader, static_cast<int8_t>(o.code));
    o.served = 0;
    SetAmmoButtons(o.code);
    AmmoButton::Set(*o.self, static_cast<uint8_t>(o.code));
    return false;
  }
  if (Commanded(o.squad)) Host().ShowMessage(kFormationText, o.squad);
  if (o.code == SquadCode::FormationB && o.leaderClass == Class::Line) trooper::HoldPlace::Set(*o.leader, 1);
  gOrderCentre = EntityPosition(*o.leader);
  gOrderDirection = FacingOf(*o.leader);
  return true;
}

bool LeaveFightStep(Order& o) {
  Entity* e = o.self;
  TargetSquad::Set(*e, -1);
  SetMark(e, FlagMark::BattleOff);
  ThinkIn(e, kOrderDelay);
  e->Think = WatchThink;
  return false;
}

bool AttackedStep(Order& o) {
  Entity* e = o.self;
  int32_t attacker = -1;
  if (!SquadArgument(o.b, attacker)) {
    // A number that names no squad has no members and no controller: the
    // mission's trigger entities still hear of the attack.
    if (o.b != 0 && Mission().supportCall != nullptr) Mission().supportCall(e);
    return false;
  }
  AttackerSquad::Set(*e, attacker);
  o.otherSquad = attacker;
  o.otherSize = Host().GroupSize(attacker);
  Entity* sign = ControllerOf(attacker);
  // The members are served even when the attacker has nobody left; AttackTarget then gives them no
  // target, and the controller's present Think stays in place.
  if (o.otherSize > 0 && sign != nullptr) {
    if (Commanded(o.squad)) Host().ShowMessage(kAttackedText, o.squad);
    TargetSign::Set(*e, RefTo(sign));
    if (const Entity* attackerLeader = MemberAt(attacker, 0)) {
      SetMark(e, FlagMark::BattleOn);
      SetMark(e, FlagMark::PanicOff);
      ThinkIn(e, kContactDelay);
      e->Think = DefendThink;
      o.otherGunLed = attackerLeader->UnitClass == Class::Gun;
    }
  }
  if (Mission().supportCall != nullptr) Mission().supportCall(e);
  return true;
}

bool PanicStep(Order& o) {
  Entity* e = o.self;
  const Vec3 f = FacingOf(*e), p = EntityPosition(*e);
  // The first flight goes 256 back along the controller's facing; later panic orders reach
  // PanicCommand, which picks a random point instead.
  gOrderCentre = Vec3(p.x - kFleeDistance * f.x, p.y - kFleeDistance * f.y, p.z + kFleeDistance * f.z);
  gOrderDirection = Minus(gOrderCentre, EntityPosition(*o.leader));
  SetMark(e, FlagMark::PanicOn);
  SetMark(e, FlagMark::BattleOff);
  // From here on the controller ignores every code but Panic, until Recover or the squad's end
  // puts Command back. The order in hand is still served, since ServeMembers runs in the same
  // call. The report below is therefore made once per panic and not for each new flight.
  e->Command = PanicCommand;
  ThinkIn(e, kPanicDelay);
  e->Think = PanicThink;
  ReportPanic(e);
  return true;
}

bool TriggerMoveStep(Order& o) {
  if (o.b == 0) return false;
  gOrderCentre = PointArgument(o.b);
  gOrderDirection = Minus(gOrderCentre, EntityPosition(*o.leader));
  return true;
}

// Codes 127 and 128: an attack on the squad picked by number or by the ray,
// or (128) a move to the ground under the ray.
bool AttackStep(Order& o) {
  Entity* e = o.self;
  const bool click = o.code == SquadCode::ClickAttack;
  // With a set, a and b are the two vectors of a pick ray; with a at 0, b is the address of a
  // squad number, the form that WatchThink sends.
  const bool byRay = o.a != 0;
  if (o.b == 0) return false;
  Entity* target = nullptr;
  if (byRay) {
    target = Host().RayPickObject(reinterpret_cast<const Vec3*>(o.a), reinterpret_cast<const Vec3*>(o.b), kPickFlags,
                                  kNoneExcluded);
  } else {
    int32_t squad = -1;
    if (SquadArgument(o.b, squad)) target = ControllerOf(squad);
  }
  if (target == nullptr) {
    // Nothing picked: the click moves the squad to the ground under the ray.
    if (!click || !byRay) return false;
    // An engaged gun is not moved by a click, and a holding one, tested further down, is not sent
    // to attack by one: the player has to change its mode first.
    if (o.leaderClass == Class::Gun && o.leader->ControlState == Engagement::Engaged) return false;
    Vec3 ground;
    Host().RayHitPoint(&ground, reinterpret_cast<const Vec3*>(o.a), reinterpret_cast<const Vec3*>(o.b), kGround,
                       kNoneExcluded);
    gOrderCentre = ground;
    gOrderDirection = Minus(ground, EntityPosition(*o.leader));
    return true;
  }
  const int32_t targetSquad = SquadOf(target);
  if (IsEnemyGroup(o.squad, targetSquad) == 0) return false;
  if (click && o.leaderClass == Class::Gun && o.leader->ControlState == Engagement::Holding) return false;
  o.attack = true;
  o.otherSquad = targetSquad;
  e->Think = EngageThink;
  ThinkIn(e, kOrderDelay);
  // A controller's entity id equals its squad number, the relation that ControllerOf relies on, so
  // the id can be stored as the target squad.
  TargetSquad::Set(*e, static_cast<int32_t>(target->Id));
  TargetSign::Set(*e, RefTo(target));
  if (click) {
    SetMark(e, FlagMark::BattleOn);
    SetMark(e, FlagMark::PanicOff);
  }
  const Entity* targetLeader = LivingLeaderOf(targetSquad);
  // A squad with no living leader is still taken as the target, with otherSize at 0: the members
  // get no target, and EngageThink ends the fight once the group is empty.
  if (targetLeader == nullptr) {
    o.leaderAttackPlace = o.leader->Points[1];
    return true;
  }
  o.otherSize = Host().GroupSize(targetSquad);
  o.otherGunLed = targetLeader->UnitClass == Class::Gun;
  const Vec3 there = EntityPosition(*targetLeader);
  if (!click) {
    AimFromLeader(o, there);
    if (Mission().supportCall != nullptr) Mission().supportCall(e);
  } else {
    Host().ShowMessage(kEngagesText, o.squad);
    // With a ray most leaders aim at the enemy leader's place; an attack by number from WatchThink
    // leaves their attack place as it stands, because most members then engage from where they
    // are. A Line leader that holds its place is not aimed in either case, while a gun is aimed in
    // both.
    switch (o.leaderClass) {
      case Class::Hussar:
        o.closeIn = true;
        if (byRay) AimFromLeader(o, there);
        break;
      case Class::Line:
        if (trooper::HoldPlace::Get(*o.leader) == 0 && byRay) AimFromLeader(o, there);
        break;
      case Class::Gun: {
        o.leader->ControlState = Engagement::Engaged;
        o.leader->TargetId = targetLeader->Id;
        AimFromLeader(o, there);
        const int32_t fire = 1;
        Tell(o, o.leader, MemberOrder::GunOrder, reinterpret_cast<intptr_t>(&fire));
        o.served = 0;
        break;
      }
      default:
        if (byRay) AimFromLeader(o, there);
        break;
    }
  }
  o.leaderAttackPlace = o.leader->Points[1];
  return true;
}

// Codes 129 and 130: a turn to face the clicked point, a run to it.
bool ClickMoveStep(Order& o) {
  if (o.leaderClass == Class::Gun && OrderState::Get(*o.self) != 0) return false;
  if (o.a == 0 || o.b == 0) return false;
  Vec3 p;
  Host().RayHitPoint(&p, reinterpret_cast<const Vec3*>(o.a), reinterpret_cast<const Vec3*>(o.b), kGround, 0);
  const Vec3 leaderAt = EntityPosition(*o.leader);
  // Both codes face from the leader to the clicked point. The turn keeps the leader's place as
  // centre, so the squad forms up around him anew, and the run takes the point itself.
  gOrderDirection = Minus(p, leaderAt);
  gOrderCentre = o.code == SquadCode::ClickTurn ? leaderAt : p;
  return true;
}

bool OwnStep(Order& o) {
  // True hands the order on to ServeMembers, false ends it here.
  switch (o.code) {
    case SquadCode::Free: return FreeStep(o);
    case SquadCode::Hold: return HoldStep(o);
    case SquadCode::FormationA:
    case SquadCode::FormationB:
    case SquadCode::FormationC: return FormationStep(o);
    case SquadCode::LeaveFight: return LeaveFightStep(o);
    case SquadCode::Attacked: return AttackedStep(o);
    case SquadCode::Panic: return PanicStep(o);
    case SquadCode::FightOver:
      ThinkIn(o.self, kContactDelay);
      o.self->Think = WatchThink;
      return true;
    case SquadCode::Release:
      SetMark(o.self, FlagMark::BattleOff);
      ThinkIn(o.self, kOrderDelay);
      o.self->Think = WatchThink;
      return true;
    case SquadCode::TriggerMove: return TriggerMoveStep(o);
    case SquadCode::TriggerAttack:
    case SquadCode::ClickAttack: return AttackStep(o);
    case SquadCode::ClickTurn:
    case SquadCode::ClickRun: return ClickMoveStep(o);
    case SquadCode::StopArmy: return true;
    default: return false;  // 131, 132 and the codes the controller does not know
  }
}

// ---- Command: the members' service ----

void ServeFormation(const Order& o, Entity* m, int32_t i) {
  using trooper::HoldPlace;
  // The leader is the anchor that the others form up around, so he stays where he is and gets no
  // place from the layout.
  if (i == 0) {
    HoldPlace::Set(*m, o.code == SquadCode::FormationB ? 1 : 0);
    StopIfWalking(o, m);
    return;
  }
  int32_t type = Formation::Loose;
  bool setsType = true;
  const int32_t c = o.leaderClass;
  if (o.code == SquadCode::FormationA) {
    if (c == Class::Lancer || c == Class::Hussar || c == Class::Light) type = Formation::Square;
    if (c == Class::Line) {
      type = Formation::Square;
      HoldPlace::Set(*m, 0);
    }
  } else if (o.code == SquadCode::FormationB) {
    // A class without its own form for this code still walks to a loose layout, but the stored
    // type is kept: a Light squad given FormationB scatters now, yet its next move uses the type
    // set before.
    setsType = c == Class::Lancer || c == Class::Hussar || c == Class::Line;
    if (c == Class::Lancer) type = Formation::TwoLines;
    if (c == Class::Hussar) type = Formation::Arc;
    if (c == Class::Line) {
      type = Formation::HollowSquare;
      HoldPlace::Set(*m, 1);
    }
  } else {
    setsType = c == Class::Line || c == Class::Light;
    if (c == Class::Line) {
      type = Formation::TwoLines;
      HoldPlace::Set(*m, 0);
    }
    if (c == Class::Light) type = Formation::OpenLine;
  }
  if (setsType) FormationType::Set(*o.self, type);
  Layout(o, m, 0, type, gOrderCentre, i, true);
  Tell(o, m, MemberOrder::Walk);
}

void ServeTriggerAttack(const Order& o, Entity* m, int32_t i) {
  // A trigger repeats its attack order while the squad is near its point; a
  // member already on its way to the same enemy keeps going, or the repeat
  // would call it back to form up again and it would never close in.
  const uint32_t target = AttackTarget(o, i);
  const bool onItsWay = m->ControlState == Engagement::Engaged && m->TargetId == target &&
                        m->MovementMode != MovementMode::Still;
  // onItsWay has to be worked out before these two writes, which would make its tests of target
  // and state come out true for everyone.
  m->TargetId = target;
  m->ControlState = Engagement::Engaged;
  if (onItsWay) return;
  const int32_t c = o.leaderClass;
  if (c == Class::Lancer || c == Class::Hussar || c == Class::Dragoon || c == Class::Militia ||
      c == Class::Cuirassier) {
    Layout(o, m, 1, Formation::Square, o.leaderAttackPlace, i, false);
    Tell(o, m, MemberOrder::Walk);
  } else if (c == Class::Line) {
    trooper::ChargeFlag::Set(*m, o.a != 0 ? 1 : 0);
    if (trooper::HoldPlace::Get(*m) == 0) {
      Layout(o, m, 1, FormationType::Get(*o.self), o.leaderAttackPlace, i, false);
      Tell(o, m, MemberOrder::Walk);
    } else {
      Tell(o, m, MemberOrder::Engage);
    }
  } else if (c != Class::Gun) {
    // A gun squad reaches none of these branches: its members get a target and a state but no
    // order from here.
    Layout(o, m, 1, Formation::Loose, o.leaderAttackPlace, i, false);
    Tell(o, m, MemberOrder::Walk);
  }
}

void ServeClickAttack(const Order& o, Entity* m, int32_t i) {
  m->TargetId = AttackTarget(o, i);
  m->ControlState = Engagement::Engaged;
  const bool clicked = o.a != 0;
  // Sent by number, as WatchThink does, members engage from where they stand and no layout is
  // made; a click first walks them to a place around the leader's attack place. Line men that hold
  // their place engage in both cases.
  int32_t order = clicked ? MemberOrder::Walk : MemberOrder::Engage;
  int32_t type = Formation::Loose;
  switch (o.leaderClass) {
    case Class::Hussar: type = o.closeIn ? Formation::Line : Formation::Square; break;
    case Class::Lancer: type = Formation::Square; break;
    case Class::Dragoon: type = Formation::TwoLines; break;
    case Class::Cuirassier: type = Formation::ThreeLines; break;
    case Class::Line:
      trooper::ChargeFlag::Set(*m, clicked ? 1 : 0);
      type = FormationType::Get(*o.self);
      if (trooper::HoldPlace::Get(*m) == 1) order = MemberOrder::Engage;
      break;
    case Class::Crew: order = MemberOrder::Walk; break;  // a crew that has lost its gun
    default: break;
  }
  // A hollow square is not laid out anew for an attack, so its members keep the attack place they
  // had.
  if (clicked && FormationType::Get(*o.self) != Formation::HollowSquare) {
    Layout(o, m, 1, type, o.leaderAttackPlace, i, false);
  }
  Tell(o, m, order);
}

// A move to the order centre: the place in the destination, the facing, the
// place again as the attack place.
void ServeMove(const Order& o, Entity* m, int32_t i, bool triggerMove, int32_t order) {
  const Vec3 place = Layout(o, m, 0, MoveType(o.self, o.leaderClass, triggerMove), gOrderCentre, i, true);
  m->Points[1] = place;
  Tell(o, m, order);
}

void ServeMember(const Order& o, Entity* m, int32_t i) {
  switch (o.code) {
    case SquadCode::Hold:
      if (i == 0) return;  // the gun drives off on its own order
      Layout(o, m, 0, Formation::Square, gOrderCentre, i, true);
      Tell(o, m, MemberOrder::Walk);
      return;
    case SquadCode::FormationA:
    case SquadCode::FormationB:
    case SquadCode::FormationC: ServeFormation(o, m, i); return;
    case SquadCode::Attacked:
      // The gun keeps its own target; the crew behind it is sent against the attacker.
      if (i == 0 && o.leaderClass == Class::Gun) return;
      m->TargetId = AttackTarget(o, i);
      Tell(o, m, MemberOrder::Engage);
      return;
    case SquadCode::Panic:
      m->ControlState = Engagement::Holding;
      Layout(o, m, 0, Formation::Loose, gOrderCentre, i, true);
      Tell(o, m, MemberOrder::Run);
      return;
    case SquadCode::FightOver:
      // A gun keeps its state, so a deployed one does not count as holding after the fight;
      // AttackStep refuses a click attack by a holding gun.
      if (m->UnitClass != Class::Gun) m->ControlState = Engagement::Holding;
      Tell(o, m, MemberOrder::Return);
      return;
    case SquadCode::Release:
      m->ControlState = Engagement::Holding;
      m->TargetId = kNoTarget;
      return;
    case SquadCode::TriggerMove: ServeMove(o, m, i, true, MemberOrder::Walk); return;
    case SquadCode::TriggerAttack: ServeTriggerAttack(o, m, i); return;
    case SquadCode::ClickAttack:
      if (o.attack) {
        ServeClickAttack(o, m, i);
        return;
      }
      FreeIfHolding(o, m);
      m->TargetId = kNoTarget;
      ServeMove(o, m, i, false, MemberOrder::Walk);
      return;
    case SquadCode::ClickTurn:
      StopIfWalking(o, m);
      FreeIfHolding(o, m);
      m->TargetId = kNoTarget;
      trooper::TurnProgress::Set(*m, 0.0f);
      if (i == 0) {
        m->Points[2] = gOrderDirection;
        Tell(o, m, MemberOrder::Turn);
        return;
      }
      ServeMove(o, m, i, false, MemberOrder::Walk);
      return;
    case SquadCode::ClickRun:
      FreeIfHolding(o, m);
      m->TargetId = kNoTarget;
      ServeMove(o, m, i, false, MemberOrder::Run);
      return;
    case SquadCode::StopArmy:
      FreeIfHolding(o, m);
      m->TargetId = kNoTarget;
      StopIfWalking(o, m);
      return;
    default: return;
  }
}

// Members keep their indices: a skipped member leaves its place empty.
void ServeMembers(const Order& o) {
  for (int32_t i = 0; i < o.served; ++i) {
    Entity* m = MemberAt(o.squad, i);
    if (m == nullptr || m->Dead != 0 || m->Command == nullptr) continue;
    ServeMember(o, m, i);
  }
}

// ---- The Thinks' shared steps ----

// The fight's end: back to watching through code 12.
void EndFight(Entity* e) {
  // This ends the fight but changes no Think: EngageThink sets WatchThink itself, and DefendThink
  // relies on the FightOver order to do it.
  TargetSign::Set(*e, kNoEntity);
  SetMark(e, FlagMark::BattleOff);
  ThinkIn(e, kFightEndDelay);
}

// The first steps of the fighting Thinks: count the members; a squad that
// has none left is reported and shut down (false), the others follow their
// leader.
bool StillFighting(Entity* e) {
  // The short delay is set first because ShutDown replaces it with its long one. MemberCount is
  // stored here since UpdateMorale, the last step of both callers, compares it with LastCount.
  ThinkIn(e, kOrderDelay);
  const int32_t count = CountOf(SquadOf(e));
  MemberCount::Set(*e, static_cast<int8_t>(count));
  if (count == 0) {
    ReportDestroyed(e, false);
    ShutDown(e);
    SetMark(e, FlagMark::BattleOff);
    return false;
  }
  FollowLeader(e);
  return true;
}

// A panicking squad has recovered.
void Recover(Entity* e) {
  SetMark(e, FlagMark::BattleOff);
  SetMark(e, FlagMark::PanicOff);
  ThinkIn(e, kOrderDelay);
  const int32_t squad = SquadOf(e);
  // A commanded squad comes back under hold and waits for the player; any other comes back free
  // and engaged, so WatchThink searches for enemies again.
  if (Commanded(squad)) {
    e->Select = HoldSelect;
    OrderState::Set(*e, 0);
  } else {
    e->ControlState = Engagement::Engaged;
    OrderState::Set(*e, 1);
  }
  Entity* leader = Resolve(Leader::Get(*e));
  if (leader != nullptr && leader->UnitClass == Class::Gun) {
    // The gun counts as unloaded after a flight, so a hold given before it has loaded again waits
    // through LimberPending.
    gun::Loaded::Set(*leader, 0);
    SendCommand(e, leader, MemberOrder::Return);
  }
  e->Command = group_sign::Command;
  Show(e);
  e->Think = WatchThink;
  ReportRecovery(e);
}

}  // namespace

// ---- Shared functions ----

const SquadMission& Mission() { return kMission.squads != nullptr ? *kMission.squads : kSharedForm; }

int32_t IsEnemyGroup(int32_t a, int32_t b) { return (a < kSideBound) != (b < kSideBound) ? 1 : 0; }

void ForwardCommand(Entity* controller, int32_t code, intptr_t a, intptr_t b) {
  SendCommand(controller, Resolve(MasterTrigger::Get(*controller)), code, a, b);
}

Entity* ControllerOf(int64_t squad) {
  // The range is tested on the 64-bit number before it is narrowed to an id, and the kind is
  // tested because an id alone does not prove a controller.
  if (!IsSquadNumber(squad)) return nullptr;
  Entity* e = EntityById(static_cast<uint32_t>(squad));
  return (e != nullptr && e->Kind == EntityKind::GroupSign) ? e : nullptr;
}

bool IsIdle(const Entity& c) {
  return c.Command != nullptr && TargetSquad::Get(c) == -1 && AttackerSquad::Get(c) == -1;
}

void UpdateMorale(Entity* e) {
  // A loss costs the lost divided by the survivors, so the same loss weighs more in a smaller
  // squad: from 20 to 15 takes 5/15, leaving 0.67 of 1.0, and from 15 to 12 takes 3/12, leaving
  // 0.42, which is panic. New members raise nothing, and count > 0 keeps the division defined.
  const int32_t last = LastCount::Get(*e), count = MemberCount::Get(*e);
  if (last > count && count > 0) {
    e->Morale -= static_cast<float>(last - count) / static_cast<float>(count);
    if (e->Morale <= kPanicMorale) {
      // The enemy's Thinks read this -1 to let a fleeing squad go. The links are cleared before
      // the Panic order goes out, so the squad flees without a target or an attacker on record.
      OrderState::Set(*e, -1);
      LastCount::Set(*e, 0);
      TargetSquad::Set(*e, -1);
      AttackerSquad::Set(*e, -1);
      TargetSign::Set(*e, kNoEntity);
      e->ControlState = Engagement::Holding;
      if (Commanded(SquadOf(e))) e->Select = PanicSelect;
      if (e->DrawFlags == 0) Hide(e);
      ToSelf(e, SquadCode::Panic);
    }
  }
  // PanicThink does not touch LastCount, so men lost in flight are charged at the first fighting
  // Think after the recovery.
  LastCount::Set(*e, static_cast<int8_t>(count));
}

// ---- Life ----

void ResetState(Entity* e) {
  // With LastCount at 0 the next UpdateMorale sees no loss, whatever the squad's size.
  LastCount::Set(*e, 0);
  MemberCount::Set(*e, 0);
  OrderState::Set(*e, 0);
  FormationType::Set(*e, 0);
  TargetSquad::Set(*e, -1);
  AttackerSquad::Set(*e, -1);
  if (Mission().resetSetsSpares) {
    SpareWord::Set(*e, 0);
    SpareFlag::Set(*e, 1);
  }
}

void Init(Entity* e) {
  // The order matters: defaults first, then the tuning rows over them, and the mission's own hook
  // last so that its changes stand.
  e->Morale = kDefaultMorale;
  RecoveryRate::Set(*e, kDefaultRecoveryRate);
  ApplyTuning(e, Mission().tuning);
  ResetState(e);
  e->Born = Born;
  e->Load = Load;
  if (Mission().afterInit != nullptr) Mission().afterInit(e);
}

void Born(Entity* e) {
  const SquadMission& mission = Mission();
  const int32_t squad = SquadOf(e);
  ResetEntity(e);
  e->Kind = EntityKind::GroupSign;
  e->Category = kControllerSide;
  e->MovementMode = MovementMode::Still;
  SetProgramName(e, kGroupSignName);
  // The flag list comes from the program table when that has a row for this program, else from
  // kDefaultFlags; the squad number is the index into it.
  const ProgInfo* row = ProgramRow(kGroupSignName);
  SetModelName(e, ListEntry(e, row != nullptr ? row->models : kProgram.models, squad, "flag model"));
  e->EventFrame = kNoEventFrame;
  e->FrameSeconds = kFrameSeconds;
  e->AnimDirection = AnimDirection::Forward;
  e->Die = Die;
  e->Think = WatchThink;
  e->Command = Command;
  e->Born = Born;
  e->Save = Save;
  e->Load = Load;
  const bool commanded = Commanded(squad);
  const bool missionSquad = squad >= kMissionSquads;
  // With any other stance ControlState is left as it is here. Its value also decides below whether
  // selectByStance gives the free or the hold panel.
  if (mission.stance == StartStance::ByBound) {
    e->ControlState = commanded || missionSquad ? Engagement::Holding : Engagement::Engaged;
  }
  if (commanded || (missionSquad && mission.missionSquadsSelectable)) {
    const bool free = mission.selectByStance && commanded && e->ControlState != Engagement::Holding;
    e->Select = free ? EngageSelect : HoldSelect;
  }
  Hide(e);
  Matrix4 identity;
  MatrixIdentity(identity);
  e->Transform = identity;
  e->NextThink = Now();
  Leader::Set(*e, kNoEntity);
  MasterTrigger::Set(*e, kNoEntity);
  TargetSign::Set(*e, kNoEntity);
  if (Host().GroupSize(squad) == 0) {
    // WatchThink gets a later look: members that have turned up by then are taken on, otherwise a
    // squad below kMissionSquads is shut down without a report.
    ThinkIn(e, kEmptyRetry);
    return;
  }
  Show(e);
  Entity* leader = MemberAt(squad, 0);
  Leader::Set(*e, RefTo(leader));
  if (leader != nullptr) PlaceOverLeader(e, *leader);
  MasterTrigger::Set(*e, RefTo(MemberAt(kMasterTriggerSquad, 0)));
  if (leader != nullptr && leader->UnitClass == Class::Gun) AmmoButton::Set(*e, kFirstAmmoButton);
}

void Die(Entity* e) { e->HitPoints = 0; }

void Save(Entity* e, HostFile* file) { SaveWithHandlers<kHandlers>(e, file); }

void Load(Entity* e, HostFile* file) {
  const SquadMission& mission = Mission();
  LoadEntityData(e, file);
  LoadHandlers(e, kHandlers, file);
  if (mission.loadClearsLinks) {
    Leader::Set(*e, kNoEntity);
    MasterTrigger::Set(*e, kNoEntity);
    TargetSign::Set(*e, kNoEntity);
    LinkSpare::Set(*e, 0);
  }
  // Applied after the saved data, so a row in loadTuning replaces the morale and rate from the
  // file.
  ApplyTuning(e, mission.loadTuning);
  if (mission.loadResetsState) ResetState(e);
  const int32_t squad = SquadOf(e);
  // This has to follow ResetState, which would put OrderState back to 0.
  if (mission.loadCommandsOpponents && squad >= kFirstOpponentCommanded && squad <= kLastOpponentCommanded) {
    OrderState::Set(*e, 1);
  }
  if (mission.afterLoad != nullptr) mission.afterLoad(e);
}

// ---- Thinks ----

void WatchThink(Entity* e) {
  const int32_t squad = SquadOf(e);
  if (squad >= kMissionSquads) return;
  const int32_t count = CountOf(squad);
  if (count == 0) {
    // A squad that never had members goes without a word.
    if (MemberCount::Get(*e) != 0) ReportDestroyed(e, false);
    ShutDown(e);
    return;
  }
  Show(e);
  MemberCount::Set(*e, static_cast<int8_t>(count));
  FollowLeader(e);
  // Squads under hold stop here: they are counted and their flag follows the leader, but they do
  // not look for enemies. No new think time is set on this path, so the one that has passed stays
  // due.
  if (e->ControlState != Engagement::Engaged) return;
  const float radius = SearchRadiusFor(Resolve(Leader::Get(*e)));
  if (radius < 0.0f) return;
  const Entity* enemy = EnemyWithin(e, radius);
  if (enemy == nullptr) return;
  int32_t target = static_cast<int32_t>(enemy->Group);
  e->Think = EngageThink;
  ThinkIn(e, kContactDelay);
  TargetSquad::Set(*e, target);
  SetMark(e, FlagMark::BattleOn);
  SetMark(e, FlagMark::PanicOff);
  // The controller sends itself the order that a player or a trigger would give, with a at 0 and
  // the squad number by address. Allied squads lie above the commanded bound and so take the
  // trigger's form. At or past opponentSquadBound no order goes out, and EngageThink works from
  // TargetSquad alone.
  if (Commanded(squad)) {
    SendCommand(e, e, SquadCode::ClickAttack, 0, reinterpret_cast<intptr_t>(&target));
  } else if (squad < Mission().opponentSquadBound) {
    SendCommand(e, e, SquadCode::TriggerAttack, 0, reinterpret_cast<intptr_t>(&target));
  }
}

void EngageThink(Entity* e) {
  if (!StillFighting(e)) {
    TargetSquad::Set(*e, -1);
    return;
  }
  Entity* target = Resolve(TargetSign::Get(*e));
  // The cached reference may be empty, for instance after a load that cleared the links; the squad
  // number in TargetSquad then finds the controller again.
  if (target == nullptr) {
    target = ControllerOf(TargetSquad::Get(*e));
    TargetSign::Set(*e, RefTo(target));
  }
  if (target != nullptr) {
    const bool gone = Host().GroupSize(SquadOf(target)) == 0;
    // A squad under hold lets a panicking enemy go; a free one keeps after it until no member is
    // left.
    const bool letGo = OrderState::Get(*e) == 0 && OrderState::Get(*target) == -1;
    if (gone || letGo) {
      EndFight(e);
      TargetSquad::Set(*e, -1);
      e->Think = WatchThink;
      ToSelf(e, SquadCode::FightOver);
    }
  }
  // This comes last: a panic started here installs PanicThink, and the steps above would overwrite
  // it with WatchThink.
  UpdateMorale(e);
}

void DefendThink(Entity* e) {
  if (!StillFighting(e)) {
    AttackerSquad::Set(*e, -1);
    SetMark(e, FlagMark::PanicOff);
    return;
  }
  if (const Entity* attacker = ControllerOf(AttackerSquad::Get(*e))) {
    const Entity* leader = Resolve(Leader::Get(*e));
    const bool panics = OrderState::Get(*attacker) == -1;
    const bool gone = Host().GroupSize(SquadOf(attacker)) == 0;
    const bool letGo = OrderState::Get(*e) == 0 && panics;
    // A gun squad breaks off from a panicking attacker even when it is free, unlike the others.
    const bool gunLetGo = leader != nullptr && leader->UnitClass == Class::Gun && panics;
    if (gone || letGo || gunLetGo) {
      EndFight(e);
      AttackerSquad::Set(*e, -1);
      ToSelf(e, SquadCode::FightOver);
    }
  }
  UpdateMorale(e);
}

void PanicThink(Entity* e) {
  ThinkIn(e, kPanicDelay);
  const int32_t count = CountOf(SquadOf(e));
  if (count == 0) {
    ReportDestroyed(e, true);
    ShutDown(e);
    SetMark(e, FlagMark::PanicOff);
    e->Command = group_sign::Command;
    return;
  }
  FollowLeader(e);
  // An enemy within 200 holds up the recovery: the squad runs for a new random point, looks again
  // after 0.3 s, and its morale stays as it is for this turn.
  if (EnemyWithin(e, kPanicRadius) != nullptr) {
    ThinkIn(e, kFleeAgainDelay);
    ToSelf(e, SquadCode::Panic);
    return;
  }
  e->Morale = static_cast<float>(e->Morale + RecoveryRate::Get(*e) * kRecoveryScale);
  if (e->Morale >= kRecoveredMorale) Recover(e);
}

// ---- Select ----

void HoldSelect(Entity* e) { SelectWith(e, false); }
void EngageSelect(Entity* e) { SelectWith(e, true); }
void HoldSelectByOrder(Entity* e) { SelectWith(e, false); }
void PanicSelect(Entity*) { Host().SetOrderSlot(0, &kImmediate, kClearPanel); }

// ---- Command ----

void Command(Entity* e, int32_t code, intptr_t a, intptr_t b) {
  Order o;
  o.self = e;
  o.squad = SquadOf(e);
  o.code = code;
  o.a = a;
  o.b = b;
  o.served = Host().GroupSize(o.squad);
  // This is the gate for all orders, the controller's own included: with member 0 dead or missing
  // nothing changes, not even the controller's state.
  o.leader = LivingLeaderOf(o.squad);
  if (o.leader == nullptr) return;
  o.leaderClass = o.leader->UnitClass;
  if (OwnStep(o)) ServeMembers(o);
}

void PanicCommand(Entity* e, int32_t code, intptr_t, intptr_t) {
  if (code != SquadCode::Panic) return;
  const Entity* leader = SelectLeader(e);
  if (leader == nullptr || leader->Dead != 0) return;
  // One random point, drawn once per order, serves the whole squad; the loose layout then scatters
  // the members around it.
  RandomPointAhead(*e, gPanicCentre);
  gPanicDirection = Minus(gPanicCentre, EntityPosition(*leader));
  const int32_t squad = SquadOf(e);
  const int32_t count = Host().GroupSize(squad);
  for (int32_t i = 0; i < count; ++i) {
    Entity* m = MemberAt(squad, i);
    if (m == nullptr || m->Dead != 0 || m->Command == nullptr) continue;
    m->ControlState = Engagement::Holding;
    Vec3 place = m->Points[0];
    // A layout may turn the facing handed to it, so each member gets a fresh copy of the shared
    // direction.
    Vec3 facing = gPanicDirection;
    FormationLayout(place, Formation::Loose, count, gPanicCentre, facing, i, 0);
    m->Points[0] = place;
    // Otherwise a Line man who held his place before the panic would engage from where he stands
    // at the next attack instead of walking up.
    if (m->UnitClass == Class::Line) trooper::HoldPlace::Set(*m, 0);
    m->Points[1] = place;
    m->Points[2] = gPanicDirection;
    SendCommand(e, m, MemberOrder::Run);
  }
}

// ---- The program ----

// Think, Select and Command rows are in the order of the saved form; Select's
// entries 0 and 2 behave alike but are told apart in the file.
const HandlerTable kHandlers = {
    .Die = {{Die}},
    .Think = {{WatchThink, EngageThink, PanicThink, DefendThink}},
    .Select = {{HoldSelect, EngageSelect, HoldSelectByOrder, PanicSelect}},
    .Command = {{Command, PanicCommand}},
    .Born = {{Born}},
    .Save = {{Save}},
    .Load = {{Load}},
};

const ProgramDef kProgram{kGroupSignName, Init, kDefaultFlags, kNoNames, &kHandlers};
MAPLIB_OFFER_PROGRAM(kProgram);

}  // namespace maplib::group_sign
