// The mission trigger engine: every mission's trigger programs ("trigger1"
// to "trigger9") are data, and one interpreter runs them. A trigger is an
// Entity that never moves and is never drawn; it thinks at its own pace,
// looks at the squads around its position or at named squads, and steers the
// computer's squads by Command 126 (move) and 127 (attack) to their
// controllers, arms other triggers with code 0, ends the mission through
// EndMission, or removes itself. The data is constant; a trigger's state is
// its record: the Think slot (which routine runs next), the next think time,
// TargetPoint, SecondPoint, ThirdPoint (+341, +353, +365), the remembered
// squad (+433) and the flag byte (+465). The engine keeps no pointer to
// another record and nothing between calls. Main thread only.
//
// A program (TriggerProgram) names its set-up form, Command form and Load
// steps, and lists its Think row: routines in the order of the saved form (a
// mission file stores the routine's position in that row). A routine is an
// ordered list of steps. Blocks are flat: If(...) [Else()] EndIf(), and
// Scan(...) <steps for an arriving member> [Otherwise() <steps when none
// arrived>] EndScan(). Every (program, routine) pair gets its own handler
// address (a thunk per position), so SaveHandlers finds the position.
//
// Adding a mission's triggers:
//  1. Write maplib/missions/<mapNN>/Triggers.cpp: one constexpr
//     TriggerProgram per trigger, in namespace maplib::missions::<mapNN>,
//     each reading like its description (rows in index order, names of the
//     routines as the description calls them), then
//       extern const trigger::TriggerSet kTriggers =
//           trigger::MakeTriggerSet<kTrigger1, kTrigger2, ...>("mapNN");
//       MAPLIB_OFFER_TRIGGER_SET(kTriggers);
//  2. In its Programs.cpp name them: .ownPrograms = &missions::<mapNN>::kTriggers.programs
//     (maplib/missions/TriggerData.h declares kTriggers for every mission).
//  3. The lint test (tests/maplib/triggers) picks the file up by itself and
//     checks rows, names, installs, blocks and squad numbers; list the
//     programs as built for that library in tests/maplib/libraries/Catalogue.h.
// A step the vocabulary lacks is added here (a builder, an Op and its case
// in the interpreter), never as a mission's own handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/RecordField.h"

namespace maplib::trigger {

// ---- The record ----

inline constexpr int32_t kTriggerClass = 34;         // unit class
inline constexpr int32_t kTriggerSide = 6;           // side flag (+174)
inline constexpr int32_t kTriggerDeadState = 2;      // searches and member loops skip it
inline constexpr int32_t kMoveCode = 126;            // to a controller: b points to a Vec3
inline constexpr int32_t kAttackCode = 127;          // to a controller: b points to an int32 squad
inline constexpr int32_t kArmCode = 0;               // to a trigger: arm; to a controller: free mode
inline constexpr int32_t kNoSquad = -1;              // a search that found no squad
inline constexpr float kDefaultFirstDelay = 0.1f;
inline constexpr float kDefaultArmDelay = 0.01f;

// The squad the trigger remembers (AttackTarget, RememberedSquad, or a count).
using RememberedWord = RecordField<int32_t, 433>;
// The trigger's flag byte (ReserveFlag, ArrivedFlag, or map12's order mark).
using FlagByte = RecordField<uint8_t, 465>;
using SpareByteA = RecordField<uint8_t, 466>;
using SpareByteB = RecordField<uint8_t, 467>;

// The stored points (the host reads only the first of a moving entity's; a
// trigger never moves).
enum class PointSlot : uint8_t { Target = 0, Second = 1, Third = 2 };

// ---- Squads ----

inline constexpr int32_t kMaxListed = 8;  // squads one step or condition names

// Where a squad number comes from.
struct SquadRef {
  enum class From : uint8_t {
    Number,          // the value itself
    Remembered,      // the int32 at +433
    Found,           // the squad of the member the enclosing scan found
    FirstLive,       // the lowest squad below `value` that has members
    FirstLiveOther,  // the same, passing over the remembered squad
  };
  From from = From::Number;
  int32_t value = 0;
  constexpr SquadRef() = default;
  constexpr SquadRef(int32_t squad) : value(squad) {}  // NOLINT: a plain number is a squad
  constexpr SquadRef(From f, int32_t v) : from(f), value(v) {}
};
inline constexpr SquadRef kRemembered{SquadRef::From::Remembered, 0};
inline constexpr SquadRef kFoundSquad{SquadRef::From::Found, 0};
// FirstLiveSquad: the lowest i in 0 to n-1 whose GroupSize is not 0; none gives -1.
constexpr SquadRef FirstLiveBelow(int32_t n) { return {SquadRef::From::FirstLive, n}; }
constexpr SquadRef FirstLiveBelowOtherThanRemembered(int32_t n) { return {SquadRef::From::FirstLiveOther, n}; }

// Squads named in order (at most kMaxListed).
struct SquadList {
  SquadRef squads[kMaxListed] = {};
  int32_t count = 0;
  constexpr SquadList() = default;
  constexpr SquadList(std::initializer_list<SquadRef> list) {
    for (const SquadRef& s : list) squads[count++] = s;  // more than kMaxListed does not compile
  }
};

// The squads a scan or a count looks for: a list, a range, or every squad.
struct SquadSet {
  int32_t list[kMaxListed] = {};
  int32_t count = 0;
  int32_t first = 0, last = -1;  // a range when last >= first
  bool every = false;
  constexpr SquadSet() = default;
  constexpr SquadSet(std::initializer_list<int32_t> squads) {
    for (int32_t g : squads) list[count++] = g;
  }
  constexpr bool Contains(int64_t g) const {
    if (every) return g >= 0 && g < kSquadCount;
    if (last >= first && g >= first && g <= last) return true;
    for (int32_t i = 0; i < count; ++i) {
      if (list[i] == g) return true;
    }
    return false;
  }
};
constexpr SquadSet SquadRange(int32_t first, int32_t last) {
  SquadSet s;
  s.first = first;
  s.last = last;
  return s;
}
inline constexpr SquadSet kEverySquad = [] {
  SquadSet s;
  s.every = true;
  return s;
}();

// ---- Points ----

// What replaces a point whose entity does not exist.
enum class Missing : uint8_t {
  Skip,         // the orders (or the store) that need it are not given
  OwnPosition,  // the trigger's own position
  Stop,         // the trigger stops (Think cleared) and the routine ends
};

struct PointRef {
  enum class From : uint8_t {
    Own,         // the trigger's position
    Target,      // TargetPoint (+341)
    Second,      // SecondPoint (+353)
    Third,       // ThirdPoint (+365)
    Member,      // the position of member `index` of `squad` (MarkerPoint: index 0)
    Controller,  // the position of squad `squad`'s controller (its flag)
  };
  From from = From::Own;
  int32_t squad = 0, index = 0;
  Missing missing = Missing::Skip;
};
inline constexpr PointRef kOwnPosition{};
inline constexpr PointRef kTargetPoint{PointRef::From::Target};
inline constexpr PointRef kSecondPoint{PointRef::From::Second};
inline constexpr PointRef kThirdPoint{PointRef::From::Third};
// MarkerPoint of g: the position of the first member of squad g.
constexpr PointRef Marker(int32_t g, Missing missing = Missing::Skip) {
  return {PointRef::From::Member, g, 0, missing};
}
constexpr PointRef MemberPosition(int32_t g, int32_t index, Missing missing = Missing::Skip) {
  return {PointRef::From::Member, g, index, missing};
}
constexpr PointRef ControllerPosition(int32_t g, Missing missing = Missing::Skip) {
  return {PointRef::From::Controller, g, 0, missing};
}

// ---- Conditions ----

// What a squad is, as a condition asks it (any bit that holds is enough).
struct Is {
  enum : uint32_t {
    Empty = 1,          // GroupSize is 0 (a squad number outside 0 to 39 counts as empty)
    Idle = 2,           // the controller exists, has Command, TargetSquad and AttackerSquad -1
    Untargeted = 4,     // the controller exists and its TargetSquad is -1
    Busy = 8,           // the controller exists and chases a target or answers an attacker
    Routed = 16,        // the controller's OrderState is -1 (it panics)
    Targeted = 32,      // the controller exists and its TargetSquad is not -1
    NoController = 64,  // the controller does not exist
  };
};
// A condition that passes over squads whose controller is missing.
inline constexpr bool kControllerNeeded = true;

struct Condition {
  enum class Kind : uint8_t {
    Any,          // the first listed squad that is as asked (in list order)
    All,          // every listed squad is as asked
    Count,        // exactly `value` squads of `set` are as asked
    Exists,       // the first listed squad reference names a squad (0 to 39)
    PointExists,  // the point's entity exists
    PointWithin,  // the point's entity exists and stands within `radius` of the trigger (ground plane)
    TargetIs,     // the listed squad's controller exists and its TargetSquad is `value`
    RememberedIs, // the int32 at +433 is `value`
    FlagIs,       // the byte at +465 is `value`
    FoundIs,      // the squad of the member the enclosing scan found is `value`
  };
  Kind kind = Kind::Any;
  SquadList squads = {};
  SquadSet set = {};
  uint32_t states = 0;
  bool needsController = false;
  int32_t value = 0;
  PointRef point = {};
  float radius = 0.0f;
  bool negated = false;
};
constexpr Condition Any(SquadList squads, uint32_t states, bool needsController = false) {
  return {.kind = Condition::Kind::Any, .squads = squads, .states = states, .needsController = needsController};
}
constexpr Condition All(SquadList squads, uint32_t states, bool needsController = false) {
  return {.kind = Condition::Kind::All, .squads = squads, .states = states, .needsController = needsController};
}
constexpr Condition CountIs(SquadSet set, uint32_t states, int32_t count) {
  return {.kind = Condition::Kind::Count, .set = set, .states = states, .value = count};
}
constexpr Condition Exists(SquadRef squad) { return {.kind = Condition::Kind::Exists, .squads = {squad}}; }
constexpr Condition PointExists(PointRef point) { return {.kind = Condition::Kind::PointExists, .point = point}; }
// The radius included, as FindObject takes it. This reaches what a search
// never returns: the host's FindObject starts above the after id, so the
// entity with id 0 (squad 0's controller) is never found.
constexpr Condition PointWithin(PointRef point, float radius) {
  return {.kind = Condition::Kind::PointWithin, .point = point, .radius = radius};
}
constexpr Condition TargetIs(SquadRef squad, int32_t target) {
  return {.kind = Condition::Kind::TargetIs, .squads = {squad}, .value = target};
}
constexpr Condition RememberedIs(int32_t value) { return {.kind = Condition::Kind::RememberedIs, .value = value}; }
constexpr Condition FlagIs(int32_t value) { return {.kind = Condition::Kind::FlagIs, .value = value}; }
// In a scan's body: the arriving member is of squad g.
constexpr Condition FoundIs(int32_t g) { return {.kind = Condition::Kind::FoundIs, .value = g}; }
constexpr Condition Not(Condition c) {
  c.negated = !c.negated;
  return c;
}

// ---- Steps ----

// The test a controller passes before it gets an order.
enum class Test : uint8_t { None, Idle, Untargeted };
// Running offsets: Always adds each squad's offset to the base whether or
// not the squad before was ordered (entries give offsets from the base);
// WhenOrdered adds a squad's step only when it passes its test, just
// before its order (entries give steps).
enum class Style : uint8_t { Always, WhenOrdered };
// map18's attack on the player: an empty squad is skipped, or ends the search.
enum class EmptySquads : uint8_t { Skip, StopAt };
// How many arriving members a scan acts on.
enum class ScanMode : uint8_t {
  FirstArrival,  // the first member of the set; the scan then ends
  EveryArrival,  // every member of the set, in id order
  FirstFound,    // only the first entity found is looked at
};

inline constexpr int32_t kMaxPlaced = 8;

struct Placed {
  SquadRef squad = {};
  float dx = 0.0f, dy = 0.0f;
};

enum class Op : uint8_t {
  // Blocks.
  If, Else, EndIf, Scan, Otherwise, EndScan,
  ScanOn,  // in a scan's body: this member does not count; the scan goes on
  // Scheduling.
  Next, Install, Stop, End, RemoveSelf,
  // Orders.
  Gather, Attack, AttackLowest, Free, Signal, SelfCommand,
  // The trigger's own fields.
  Remember, SetRemembered, SetFlag, StorePoint,
  // The mission.
  EndMission, Log,
};

struct Step {
  Op op = Op::End;
  float seconds = 0.0f;           // Next; Scan: the radius
  const char* text = nullptr;     // Install: the routine; Log: the line
  Condition condition = {};       // If
  SquadSet squads = {};           // Scan: the squads that arrive
  int32_t relation = -1;          // Scan
  uint32_t kinds = EntityKind::Unit;  // Scan
  ScanMode mode = ScanMode::FirstArrival;
  Test test = Test::None;         // orders
  Style style = Style::Always;    // Gather
  PointRef point = {};            // Gather: the base; StorePoint: the source
  Placed placed[kMaxPlaced] = {}; // Gather
  int32_t placedCount = 0;
  SquadRef squad = {}, target = {};  // Attack, Free, Signal, Remember
  SquadList attackers = {};       // AttackLowest
  int32_t value = 0;              // AttackLowest: the bound; SelfCommand: the code; Set*: the value
  EmptySquads empties = EmptySquads::Skip;
  PointSlot slot = PointSlot::Target;  // StorePoint
  MissionResult result = MissionResult::Lost;
  bool tallied = false;           // Gather, Attack: each order given adds 1 to +433
};

// Blocks.
constexpr Step If(Condition c) { return Step{.op = Op::If, .condition = c}; }
constexpr Step Else() { return Step{.op = Op::Else}; }
constexpr Step EndIf() { return Step{.op = Op::EndIf}; }
// ArrivalScan: FindObject(self, kinds, relation, radius, after) from after 0
// on; a found member arrives when its squad is in the set.
constexpr Step Scan(float radius, SquadSet squads, ScanMode mode = ScanMode::FirstArrival, int32_t relation = -1,
                    uint32_t kinds = EntityKind::Unit) {
  return Step{.op = Op::Scan, .seconds = radius, .squads = squads, .relation = relation, .kinds = kinds, .mode = mode};
}
constexpr Step Otherwise() { return Step{.op = Op::Otherwise}; }
constexpr Step EndScan() { return Step{.op = Op::EndScan}; }
constexpr Step ScanOn() { return Step{.op = Op::ScanOn}; }

// Scheduling: next think time = game time + seconds; install a routine of the
// row by name; Stop clears the Think slot (the routine goes on); End ends the
// routine; RemoveSelf calls the trigger's Die and ends the routine at once.
constexpr Step Next(float seconds) { return Step{.op = Op::Next, .seconds = seconds}; }
// A time in whole milliseconds, for the template arguments of routines (not
// every compiler the game is built with takes a float there): 500_ms.
using Milliseconds = int32_t;
constexpr Milliseconds operator""_ms(unsigned long long ms) { return static_cast<Milliseconds>(ms); }
// Its seconds: the float of the same decimal value (0.5f for 500_ms).
constexpr float Seconds(Milliseconds ms) { return static_cast<float>(ms) / 1000.0f; }
constexpr Step Install(const char* routine) { return Step{.op = Op::Install, .text = routine}; }
constexpr Step Stop() { return Step{.op = Op::Stop}; }
constexpr Step End() { return Step{.op = Op::End}; }
constexpr Step RemoveSelf() { return Step{.op = Op::RemoveSelf}; }

// Orders. Gather: MoveOrders from a base point with running offsets.
constexpr Step Gather(Test test, Style style, PointRef base, std::initializer_list<Placed> squads) {
  Step s{.op = Op::Gather, .test = test, .style = style, .point = base};
  for (const Placed& p : squads) s.placed[s.placedCount++] = p;  // more than kMaxPlaced does not compile
  return s;
}
// MoveOrder: code 126 with a pointer to the point.
constexpr Step Move(SquadRef squad, PointRef point, Test test) { return Gather(test, Style::Always, point, {{squad}}); }
// AttackOrder: code 127 with a pointer to the target's number.
constexpr Step Attack(SquadRef squad, SquadRef target, Test test = Test::None) {
  return Step{.op = Op::Attack, .test = test, .squad = squad, .target = target};
}
// For i = 0 to below-1, squads with members only (or up to the first empty
// one), each listed controller that passes the test gets code 127 with i.
constexpr Step AttackLowest(SquadList attackers, int32_t below, EmptySquads empties, Test test) {
  return Step{.op = Op::AttackLowest, .test = test, .attackers = attackers, .value = below, .empties = empties};
}
// Code 0 to squad g's controller (free mode: it fights on its own).
constexpr Step Free(SquadRef squad) { return Step{.op = Op::Free, .squad = squad}; }
// SignalSquad: code 0 and two nulls to the first member of squad g.
constexpr Step Signal(SquadRef squad) { return Step{.op = Op::Signal, .squad = squad}; }
// The trigger's own Command with a code and two nulls.
constexpr Step SelfCommand(int32_t code) { return Step{.op = Op::SelfCommand, .value = code}; }
// An order step that counts in the remembered word (+433) every order it
// gives; a squad it passes over (no controller, no Command, test failed)
// does not count.
constexpr Step Tallied(Step orders) {
  orders.tallied = true;
  return orders;
}

// The trigger's own fields.
constexpr Step Remember(SquadRef squad) { return Step{.op = Op::Remember, .squad = squad}; }
constexpr Step SetRemembered(int32_t value) { return Step{.op = Op::SetRemembered, .value = value}; }
constexpr Step SetFlag(int32_t value) { return Step{.op = Op::SetFlag, .value = value}; }
constexpr Step StorePoint(PointSlot slot, PointRef from) { return Step{.op = Op::StorePoint, .point = from, .slot = slot}; }

// The mission: Exit through EndMission; a line in the log.
constexpr Step Win() { return Step{.op = Op::EndMission, .result = MissionResult::Won}; }
constexpr Step Lose() { return Step{.op = Op::EndMission, .result = MissionResult::Lost}; }
constexpr Step Log(const char* line) { return Step{.op = Op::Log, .text = line}; }

// ---- Programs ----

struct Routine {
  const char* name;
  std::initializer_list<Step> steps;
};

enum class Setup : uint8_t {
  Timed,  // Think = the first routine, next think = game time + firstDelay
  Armed,  // no Think and no think time: an ArmCommand starts it
  Born,   // the init stores Born and Load only; Born does the timed set-up
};

enum class CommandForm : uint8_t {
  None,          // no Command handler and an empty row
  Ignore,        // TriggerIgnoreCommand
  Empty,         // an empty routine of the trigger's own
  ArmPoint,      // code 0 with b: TargetPoint = *b, arm once (the slot is cleared)
  ArmTwoPoints,  // as ArmPoint, and SecondPoint = *a when a is set
  ArmPlain,      // code 0: arm; the slot stays, so a later code 0 starts again
};

struct TriggerProgram {
  const char* name;
  Setup setup = Setup::Timed;
  float firstDelay = kDefaultFirstDelay;
  const char* first = nullptr;      // the first routine (timed and Born forms)
  CommandForm command = CommandForm::Ignore;
  bool installsCommand = true;      // false: the row holds it, the set-up installs none
  const char* armed = nullptr;      // the routine an ArmCommand installs
  float armDelay = kDefaultArmDelay;
  // Load: after the stored record and slots, install this routine (null: the
  // stored one stays) and set the next think time to game time + loadDelay.
  const char* loadInstalls = nullptr;
  std::optional<float> loadDelay = std::nullopt;
  // Set-up fields; nullopt leaves the record's value.
  std::optional<int32_t> remembered = 0;        // +433
  std::optional<int32_t> flag = 0;              // +465
  std::optional<int32_t> unitClass = kTriggerClass;
  std::optional<int32_t> squad = std::nullopt;  // +421
  bool clearsSpareBytes = false;                // +466, +467
  std::initializer_list<Routine> think = {};
};

// The handlers shared by every trigger.
void TriggerDie(Entity* e);
void TriggerIgnoreCommand(Entity* e, int32_t code, intptr_t a, intptr_t b);
void TriggerEmptyCommand(Entity* e, int32_t code, intptr_t a, intptr_t b);

// The one interpreter and the program's other handlers, called by the thunks.
namespace engine {
void Run(const TriggerProgram& p, const HandlerTable& table, int32_t routine, Entity* e);
void Init(const TriggerProgram& p, const HandlerTable& table, Entity* e);
void Born(const TriggerProgram& p, const HandlerTable& table, Entity* e);
void Arm(const TriggerProgram& p, const HandlerTable& table, Entity* e, int32_t code, intptr_t a, intptr_t b);
void Save(const HandlerTable& table, Entity* e, HostFile* file);
void Load(const TriggerProgram& p, const HandlerTable& table, Entity* e, HostFile* file);
}  // namespace engine

// The position of a routine in a program's Think row, or -1.
int32_t RoutineIndex(const TriggerProgram& p, const char* name);

// ---- Handlers of one program: a thunk per routine ----

template <const TriggerProgram& P>
const HandlerTable& TableOf();

template <const TriggerProgram& P>
struct Thunks {
  template <int32_t R>
  static void Think(Entity* e) {
    engine::Run(P, TableOf<P>(), R, e);
  }
  static void Init(Entity* e) { engine::Init(P, TableOf<P>(), e); }
  static void Born(Entity* e) { engine::Born(P, TableOf<P>(), e); }
  static void Arm(Entity* e, int32_t code, intptr_t a, intptr_t b) { engine::Arm(P, TableOf<P>(), e, code, a, b); }
  static void Save(Entity* e, HostFile* file) { engine::Save(TableOf<P>(), e, file); }
  static void Load(Entity* e, HostFile* file) { engine::Load(P, TableOf<P>(), e, file); }
};

template <const TriggerProgram& P, size_t I>
constexpr EntityHandler ThinkEntry() {
  if constexpr (I < P.think.size()) {
    return &Thunks<P>::template Think<static_cast<int32_t>(I)>;
  } else {
    return nullptr;
  }
}

template <const TriggerProgram& P>
constexpr CommandHandler CommandOf() {
  switch (P.command) {
    case CommandForm::None: return nullptr;
    case CommandForm::Ignore: return &TriggerIgnoreCommand;
    case CommandForm::Empty: return &TriggerEmptyCommand;
    default: return &Thunks<P>::Arm;
  }
}

template <const TriggerProgram& P, size_t... I>
constexpr HandlerTable BuildTable(std::index_sequence<I...>) {
  static_assert(P.think.size() <= static_cast<size_t>(kHandlerRowCapacity), "a Think row holds at most 20 routines");
  HandlerTable t{};
  t.Die.functions[0] = &TriggerDie;
  ((t.Think.functions[I] = ThinkEntry<P, I>()), ...);
  t.Command.functions[0] = CommandOf<P>();
  if (P.setup == Setup::Born) t.Born.functions[0] = &Thunks<P>::Born;
  t.Save.functions[0] = &Thunks<P>::Save;
  t.Load.functions[0] = &Thunks<P>::Load;
  return t;
}

// The HandlerTable of a program: Die, Think (its routines in row order),
// Command, Born (Born form only), Save and Load.
template <const TriggerProgram& P>
inline constexpr HandlerTable kTableOf = BuildTable<P>(std::make_index_sequence<kHandlerRowCapacity>{});

template <const TriggerProgram& P>
const HandlerTable& TableOf() {
  return kTableOf<P>;
}

// The program's row of the program table: empty lists (the frame's default).
template <const TriggerProgram& P>
inline constexpr ProgramDef kProgramOf{P.name, &Thunks<P>::Init, kNoNames, kNoNames, &kTableOf<P>};

// ---- A mission's triggers ----

struct TriggerSet {
  const char* mission;  // "map18"
  ProgramList programs = {};
  std::span<const TriggerProgram* const> descriptions = {};
};

template <const TriggerProgram&... Ps>
inline constexpr const ProgramDef* kProgramListOf[] = {&kProgramOf<Ps>...};
template <const TriggerProgram&... Ps>
inline constexpr const TriggerProgram* kDescriptionListOf[] = {&Ps...};

template <const TriggerProgram&... Ps>
constexpr TriggerSet MakeTriggerSet(const char* mission) {
  return TriggerSet{mission, ProgramList{kProgramListOf<Ps...>}, kDescriptionListOf<Ps...>};
}

// Every trigger set linked into this program (MAPLIB_OFFER_TRIGGER_SET), in link order.
std::span<const TriggerSet* const> OfferedTriggerSets();

// The problems of a set's descriptions, one line each; empty when sound:
// routine names unique and present, at most 20 routines a row, the first,
// armed and Load routines in the row, every installed routine listed,
// blocks closed and in place, squad numbers 0 to 39, trigger names unique.
std::vector<std::string> Lint(const TriggerSet& set);
std::vector<std::string> Lint(const char* mission, const TriggerProgram& p);

}  // namespace maplib::trigger

// Places a TriggerSet where the lint finds it. Use once per set, at namespace
// scope of the file that defines it.
#define MAPLIB_OFFER_TRIGGER_SET(set) MAPLIB_OFFER_TRIGGER_SET_AT(set, __COUNTER__)
#define MAPLIB_OFFER_TRIGGER_SET_AT(set, n) MAPLIB_OFFER_TRIGGER_SET_NAMED(set, n)
#define MAPLIB_OFFER_TRIGGER_SET_NAMED(set, n)                                                          \
  [[gnu::used, gnu::section("maplib_trigger_sets")]] static const ::maplib::trigger::TriggerSet* const \
      maplib_offered_trigger_set_##n = &(set)
