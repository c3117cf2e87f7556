/*
 * Interprets trigger programs, constant lists of steps that a trigger entity executes through
 * engine::Run. Run builds a Pass and hands the routine to Block, which walks the steps, recurses
 * into If and Scan bodies and gives the other steps to Do; orders leave as commands sent in the
 * trigger's name. Between runs the state lives in the entity's record: Think and NextThink choose
 * the next routine and its time, the remembered squad, flag and points carry data. Init, Born, Arm
 * and Load prepare that record, and Lint checks the same descriptions without an entity.
 */
#include "maplib/squads/TriggerEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "maplib/squads/GroupSign.h"
#include "maplib/squads/GroupSignFields.h"

// The linker's bounds of the offered trigger sets (weak: a program may offer none).
extern "C" {
extern const maplib::trigger::TriggerSet* const __start_maplib_trigger_sets[] __attribute__((weak, visibility("hidden")));
extern const maplib::trigger::TriggerSet* const __stop_maplib_trigger_sets[] __attribute__((weak, visibility("hidden")));
}

namespace maplib::trigger {
namespace {

using group_sign::AttackerSquad;
using group_sign::ControllerOf;
using group_sign::OrderState;
using group_sign::TargetSquad;

// One run of a routine: what its steps share. After RemoveSelf the record is
// gone and nothing may read it.
struct Pass {
  const TriggerProgram& program;
  // Its Think row runs parallel to program.think: a routine's position in one is the position of
  // its handler in the other.
  const HandlerTable& table;
  Entity* self;
  int32_t found = kNoSquad;  // the squad of the member the enclosing scan found
  bool removed = false;      // RemoveSelf
  bool ended = false;        // End, or a missing point that stops the trigger
  bool scanOn = false;       // ScanOn: leave the body, the scan goes on
  // Block asks this before each step, so a flag set deep inside nested blocks also unwinds the
  // blocks around it. RunScan alone clears scanOn again, which lets its search continue.
  bool Halted() const { return removed || ended || scanOn; }
};

float Now() { return *Host().GameTime; }

// A number outside 0 to 39 counts as a squad without members, so Is::Empty holds for kNoSquad too.
int32_t SizeOf(int64_t g) { return IsSquadNumber(g) ? Host().GroupSize(static_cast<int32_t>(g)) : 0; }

// The lowest squad below n with members, passing over `other`; -1 when none.
int32_t FirstLive(int32_t n, int32_t other) {
  // The bound is exclusive: 15 searches squads 0 to 14, and zero or less finds none.
  const int32_t bound = std::min(n, kSquadCount);
  for (int32_t i = 0; i < bound; ++i) {
    if (i != other && SizeOf(i) > 0) return i;
  }
  return kNoSquad;
}

// Reads the record and the pass at the moment of the call, so an earlier Remember step changes
// what later steps get. With squad 3 remembered and only 3 and 7 alive, FirstLiveOther with a
// bound of 15 gives 7. The result is not range-checked here; orders do that in OrderSquad.
int32_t Resolve(const Pass& r, const SquadRef& s) {
  switch (s.from) {
    case SquadRef::From::Number: return s.value;
    case SquadRef::From::Remembered: return RememberedWord::Get(*r.self);
    case SquadRef::From::Found: return r.found;
    case SquadRef::From::FirstLive: return FirstLive(s.value, kNoSquad);
    case SquadRef::From::FirstLiveOther: return FirstLive(s.value, RememberedWord::Get(*r.self));
  }
  return kNoSquad;
}

// The squad an order names, or false when it lies outside 0 to 39: the order
// is refused (logged, unless it is the none a search gives).
bool OrderSquad(const Pass& r, const SquadRef& s, int32_t& g) {
  g = Resolve(r, s);
  if (IsSquadNumber(g)) return true;
  if (g != kNoSquad) Host().Log("%s: squad %d lies outside 0 to 39; the order is refused.\n", r.program.name, g);
  return false;
}

bool Idle(const Entity& c) { return TargetSquad::Get(c) == -1 && AttackerSquad::Get(c) == -1; }

// A null controller or one without a Command handler fails even Test::None, so a caller that sends
// only after a pass has a receiver.
bool Passes(Test test, const Entity* c) {
  if (c == nullptr || c->Command == nullptr) return false;
  switch (test) {
    case Test::None: return true;
    case Test::Idle: return Idle(*c);
    case Test::Untargeted: return TargetSquad::Get(*c) == -1;
  }
  return false;
}

// The state bits are alternatives: one that holds is enough. Empty and NoController come first
// because they can hold without a controller; the tests after the null check read the controller's
// record.
bool Meets(int64_t g, uint32_t states) {
  const Entity* c = ControllerOf(g);
  if ((states & Is::Empty) != 0 && SizeOf(g) == 0) return true;
  if ((states & Is::NoController) != 0 && c == nullptr) return true;
  if (c == nullptr) return false;
  const int32_t target = TargetSquad::Get(*c);
  // Idle also asks for a Command handler, while Busy does not, so an unoccupied controller without
  // Command is neither.
  if ((states & Is::Idle) != 0 && Idle(*c) && c->Command != nullptr) return true;
  if ((states & Is::Untargeted) != 0 && target == -1) return true;
  if ((states & Is::Busy) != 0 && !Idle(*c)) return true;
  if ((states & Is::Routed) != 0 && OrderState::Get(*c) == -1) return true;
  if ((states & Is::Targeted) != 0 && target != -1) return true;
  return false;
}

// A point's entity's position; false when that entity does not exist.
bool PointOf(const Pass& r, const PointRef& p, Vec3& out) {
  switch (p.from) {
    // Own and the three stored points cannot be missing. Arm fills Points[0] from its b and
    // Points[1] from its a; StorePoint writes the slot that its step names.
    case PointRef::From::Own: out = EntityPosition(*r.self); return true;
    case PointRef::From::Target: out = r.self->Points[0]; return true;
    case PointRef::From::Second: out = r.self->Points[1]; return true;
    case PointRef::From::Third: out = r.self->Points[2]; return true;
    case PointRef::From::Member: {
      if (!IsSquadNumber(p.squad)) return false;
      const int32_t id = Host().GroupMember(p.squad, p.index);
      // The id is tested while still signed, because the cast would turn a negative one into a
      // large positive id.
      const Entity* m = id >= 0 ? EntityById(static_cast<uint32_t>(id)) : nullptr;
      if (m == nullptr) return false;
      out = EntityPosition(*m);
      return true;
    }
    case PointRef::From::Controller: {
      const Entity* c = ControllerOf(p.squad);
      if (c == nullptr) return false;
      out = EntityPosition(*c);
      return true;
    }
  }
  return false;
}

// A point with its replacement for a missing entity; false when there is
// none to use (the orders are skipped, or the trigger stopped).
bool PointFor(Pass& r, const PointRef& p, Vec3& out) {
  if (PointOf(r, p, out)) return true;
  switch (p.missing) {
    case Missing::Skip: return false;
    case Missing::OwnPosition: out = EntityPosition(*r.self); return true;
    // Two things have to stop: clearing Think prevents the next run, and ended leaves the current
    // one, since Block looks at the pass and not at Think.
    case Missing::Stop:
      r.self->Think = nullptr;
      r.ended = true;
      return false;
  }
  return false;
}

bool Evaluate(const Pass& r, const Condition& c) {
  switch (c.kind) {
    // An empty list gives false here and true under All. With needsController a squad without a
    // controller is passed over here, even if it would satisfy Empty or NoController; under All
    // the same squad fails the whole condition.
    case Condition::Kind::Any:
      for (int32_t i = 0; i < c.squads.count; ++i) {
        const int32_t g = Resolve(r, c.squads.squads[i]);
        if (c.needsController && ControllerOf(g) == nullptr) continue;
        if (Meets(g, c.states)) return true;
      }
      return false;
    case Condition::Kind::All:
      for (int32_t i = 0; i < c.squads.count; ++i) {
        const int32_t g = Resolve(r, c.squads.squads[i]);
        if (c.needsController && ControllerOf(g) == nullptr) return false;
        if (!Meets(g, c.states)) return false;
      }
      return true;
    // The number must match exactly: with value 2, three squads in the wanted states give false.
    case Condition::Kind::Count: {
      int32_t n = 0;
      for (int32_t g = 0; g < kSquadCount; ++g) {
        if (c.set.Contains(g) && Meets(g, c.states)) ++n;
      }
      return n == c.value;
    }
    // Asks only whether the reference yields a squad number, such as a FirstLive search that found
    // one. A plain number in range passes even when that squad has no members.
    case Condition::Kind::Exists: return c.squads.count > 0 && IsSquadNumber(Resolve(r, c.squads.squads[0]));
    case Condition::Kind::PointExists: {
      Vec3 unused;
      return PointOf(r, c.point, unused);
    }
    // Compares squares in the x-y plane, so height plays no part and a point exactly on the circle
    // counts: offsets of 30 and 40 give 2500, which is within a radius of 50. A missing entity
    // gives false; the point's replacement rule is not applied.
    case Condition::Kind::PointWithin: {
      Vec3 p;
      if (!PointOf(r, c.point, p)) return false;
      const Vec3 here = EntityPosition(*r.self);
      const float dx = p.x - here.x, dy = p.y - here.y;
      return dx * dx + dy * dy <= c.radius * c.radius;
    }
    // A squad without a controller gives false even when the value asked for is -1.
    case Condition::Kind::TargetIs: {
      const Entity* controller = c.squads.count > 0 ? ControllerOf(Resolve(r, c.squads.squads[0])) : nullptr;
      return controller != nullptr && TargetSquad::Get(*controller) == c.value;
    }
    case Condition::Kind::RememberedIs: return RememberedWord::Get(*r.self) == c.value;
    case Condition::Kind::FlagIs: return FlagByte::Get(*r.self) == c.value;
    case Condition::Kind::FoundIs: return r.found == c.value;
  }
  return false;
}

// ---- Orders ----

bool Holds(const Pass& r, const Condition& c) { return Evaluate(r, c) != c.negated; }

// Sends each placed squad to its own spot around one base point. The base is worked out once, so
// all the squads share it, and when it is missing without a replacement no squad is ordered.
void Gather(Pass& r, const Step& s) {
  Vec3 base;
  if (!PointFor(r, s.point, base)) return;
  Vec3 running = base;
  for (int32_t i = 0; i < s.placedCount; ++i) {
    const Placed& q = s.placed[i];
    int32_t g = kNoSquad;
    Entity* c = OrderSquad(r, q.squad, g) ? ControllerOf(g) : nullptr;
    const bool passes = Passes(s.test, c);
    // Always measures every offset from the base; the other style adds it to the spot of the last
    // squad that passed, so a refusing squad leaves no gap. With base x 100, three offsets of 50
    // and the second squad refusing, Always sends the first and third to 150, the chained style to
    // 150 and 200.
    if (s.style == Style::Always) {
      running = Vec3(base.x + q.dx, base.y + q.dy, base.z);
    } else if (passes) {
      running = Vec3(running.x + q.dx, running.y + q.dy, running.z);
    }
    if (!passes) continue;
    const Vec3 point = running;  // the receiver copies it during the call
    SendCommand(r.self, c, kMoveCode, 0, reinterpret_cast<intptr_t>(&point));
  }
}

// Both references are resolved before the controller is tested. If either gives no squad, as when
// a FirstLive target finds nobody alive, no command is sent.
void Attack(Pass& r, const Step& s) {
  int32_t g = kNoSquad, k = kNoSquad;
  if (!OrderSquad(r, s.squad, g) || !OrderSquad(r, s.target, k)) return;
  Entity* c = ControllerOf(g);
  if (!Passes(s.test, c)) return;
  // The command carries the address of this local, which is valid only until SendCommand returns.
  const int32_t target = k;
  SendCommand(r.self, c, kAttackCode, 0, reinterpret_cast<intptr_t>(&target));
}

// Offers each live squad below the bound, lowest first, to all attackers. The test is read again
// before each order, so under Idle or Untargeted an attacker whose TargetSquad an earlier order
// has set is passed over for the higher squads.
void AttackLowest(Pass& r, const Step& s) {
  const int32_t bound = std::min(s.value, kSquadCount);
  for (int32_t i = 0; i < bound; ++i) {
    if (SizeOf(i) == 0) {
      // StopAt treats the first empty squad as the end of the list: with 0, 1 and 3 alive, squad 3
      // is not reached. Otherwise the gap is skipped.
      if (s.empties == EmptySquads::StopAt) return;
      continue;
    }
    for (int32_t k = 0; k < s.attackers.count; ++k) {
      int32_t g = kNoSquad;
      if (!OrderSquad(r, s.attackers.squads[k], g)) continue;
      Entity* c = ControllerOf(g);
      if (!Passes(s.test, c)) continue;
      const int32_t target = i;
      SendCommand(r.self, c, kAttackCode, 0, reinterpret_cast<intptr_t>(&target));
    }
  }
}

// Applies no Test, unlike Attack and Gather, so a controller that is already engaged is sent the
// code as well.
void Free(Pass& r, const Step& s) {
  int32_t g = kNoSquad;
  if (OrderSquad(r, s.squad, g)) SendCommand(r.self, ControllerOf(g), kArmCode);
}

// Addresses member 0 of the squad and not its controller. One trigger can start another this way,
// because Arm answers the same code.
void Signal(Pass& r, const Step& s) {
  int32_t g = kNoSquad;
  if (!OrderSquad(r, s.squad, g)) return;
  const int32_t id = Host().GroupMember(g, 0);
  if (id >= 0) SendCommand(r.self, EntityById(static_cast<uint32_t>(id)), kArmCode);
}

// Replaces Think but leaves NextThink alone; a Next step sets the time. When the name is found,
// the steps after this one still run in the current pass. When it is not, both the trigger and the
// pass end.
void InstallRoutine(Pass& r, const char* name) {
  const int32_t index = RoutineIndex(r.program, name);
  if (index < 0) {
    Host().Log("%s: no routine \"%s\" in its Think row; it stops.\n", r.program.name, name ? name : "");
    r.self->Think = nullptr;
    r.ended = true;
    return;
  }
  r.self->Think = r.table.Think.functions[index];
}

void RemoveSelfNow(Pass& r) {
  // Set before Die is sent, because the record may be gone once Send returns. The flag lives in
  // the Pass on the stack, so Halted can still be asked afterwards.
  r.removed = true;
  Entity* e = r.self;
  // TriggerDie is the fallback for a Send that returns false.
  if (!Send(e, e, Message{HandlerSlot::Die})) TriggerDie(e);
}

// ---- Blocks ----

using Steps = std::initializer_list<Step>;

bool Opens(Op op) { return op == Op::If || op == Op::Scan; }
bool Closes(Op op) { return op == Op::EndIf || op == Op::EndScan; }

// The closing step of the block opened at `open` (or `end`), and its middle
// step (Else, Otherwise) at the same depth, or `end` when there is none.
size_t Closing(const Step* steps, size_t open, size_t end, Op middleOp, size_t& middle) {
  // Depth hides the steps of nested blocks. For If, If, Else, EndIf, Else, EndIf at positions 0 to
  // 5, opened at 0, the Else at 2 is passed over, middle becomes 4 and the result is 5. Any
  // closing step matches any opening one here; pairing the kinds is the work of CheckRoutine.
  middle = end;
  int32_t depth = 0;
  for (size_t j = open + 1; j < end; ++j) {
    const Op op = steps[j].op;
    if (Opens(op)) {
      ++depth;
    } else if (Closes(op)) {
      if (depth == 0) return j;
      --depth;
    } else if (op == middleOp && depth == 0 && middle == end) {
      middle = j;
    }
  }
  return end;
}

// Declared ahead because RunScan and Block call each other.
void Block(Pass& r, const Step* steps, size_t begin, size_t end);

// An ArrivalScan; true when a member arrived (and was not passed on by ScanOn).
bool RunScan(Pass& r, const Step& s, const Step* steps, size_t begin, size_t end) {
  // Kept so that a nested scan gives the enclosing body its own found squad back. The early return
  // below skips this, as the pass is then over and found is not read again.
  const int32_t outer = r.found;
  bool arrived = false;
  uint32_t after = 0;
  for (;;) {
    const Entity* f = Host().FindObject(r.self, s.kinds, s.relation, s.seconds, after);
    if (f == nullptr) break;
    // Copied before the body runs, since the steps in it may remove the object that f points to;
    // the search then resumes from the number alone.
    after = f->Id;
    // A controller carries the number of its squad in UnitClass, a member in Group. Widening to 64
    // bits keeps a large unsigned Group from turning negative.
    const int64_t g = (f->Kind & EntityKind::GroupSign) != 0 ? static_cast<int64_t>(f->UnitClass)
                                                              : static_cast<int64_t>(f->Group);
    if (s.squads.Contains(g)) {
      r.found = static_cast<int32_t>(g);
      Block(r, steps, begin, end);
      if (r.removed || r.ended) return true;  // the record may be gone: no further search
      // The request ends here, so the loop goes on. An object passed over this way is no arrival:
      // if the body does this for all of them, the Otherwise part still runs.
      if (r.scanOn) {
        r.scanOn = false;
      } else {
        arrived = true;
        if (s.mode != ScanMode::EveryArrival) break;
      }
    }
    // FirstFound looks at a single object, whether or not its squad is listed. If only the second
    // of three objects belongs to a listed squad, FirstFound ends without an arrival while the
    // other modes reach it.
    if (s.mode == ScanMode::FirstFound) break;
  }
  r.found = outer;
  return arrived;
}

void Do(Pass& r, const Step& s) {
  Entity* e = r.self;
  switch (s.op) {
    case Op::Next: e->NextThink = Now() + s.seconds; return;
    case Op::Install: InstallRoutine(r, s.text); return;
    // Stop prevents further thinking but lets the rest of the routine run. End does the opposite:
    // it leaves the routine at once and keeps Think, so the trigger can run again.
    case Op::Stop: e->Think = nullptr; return;
    case Op::End: r.ended = true; return;
    case Op::ScanOn: r.scanOn = true; return;
    case Op::RemoveSelf: RemoveSelfNow(r); return;
    case Op::Gather: Gather(r, s); return;
    case Op::Attack: Attack(r, s); return;
    case Op::AttackLowest: AttackLowest(r, s); return;
    case Op::Free: Free(r, s); return;
    case Op::Signal: Signal(r, s); return;
    case Op::SelfCommand: SendCommand(e, e, s.value); return;
    // The result is stored unchecked: a search that finds nobody stores kNoSquad, which Exists and
    // RememberedIs can test for later.
    case Op::Remember: RememberedWord::Set(*e, Resolve(r, s.squad)); return;
    case Op::SetRemembered: RememberedWord::Set(*e, s.value); return;
    // Only the low byte is kept, so 256 is stored as 0. FlagIs compares that byte with its full
    // value, which must therefore lie within 0 to 255.
    case Op::SetFlag: FlagByte::Set(*e, static_cast<uint8_t>(s.value)); return;
    case Op::StorePoint: {
      Vec3 point;
      if (PointFor(r, s.point, point)) e->Points[static_cast<size_t>(s.slot)] = point;
      return;
    }
    case Op::EndMission: EndMission(s.result); return;
    // The text goes through a format of its own, so a percent sign in it is printed as it stands.
    case Op::Log: Host().Log("%s", s.text ? s.text : ""); return;
    default: return;  // a block step out of place (the lint reports it)
  }
}

// Runs the steps from begin up to but not including end. The indices refer to the whole routine at
// every depth, which lets nested calls share one array.
void Block(Pass& r, const Step* steps, size_t begin, size_t end) {
  for (size_t i = begin; i < end && !r.Halted(); ++i) {
    const Step& s = steps[i];
    if (s.op == Op::If || s.op == Op::Scan) {
      size_t middle = end;
      const size_t close = Closing(steps, i, end, s.op == Op::If ? Op::Else : Op::Otherwise, middle);
      // Closing gives end when there is no middle step, so middle < close is the test for an Else
      // or Otherwise part throughout this block.
      const size_t bodyEnd = middle < close ? middle : close;
      if (s.op == Op::If) {
        if (Holds(r, s.condition)) {
          Block(r, steps, i + 1, bodyEnd);
        } else if (middle < close) {
          Block(r, steps, middle + 1, close);
        }
      } else {
        const bool arrived = RunScan(r, s, steps, i + 1, bodyEnd);
        if (!arrived && middle < close && !r.Halted()) Block(r, steps, middle + 1, close);
      }
      i = close;  // the loop steps past the closing step
      continue;
    }
    Do(r, s);
  }
}

// Shared by Init and Born. ResetEntity has to come first, since everything after it is laid over
// the reset record; an optional value that the program leaves out stays as the reset left it.
void SetUpRecord(const TriggerProgram& p, const HandlerTable& table, Entity* e) {
  ResetEntity(e);
  SetProgramName(e, p.name);
  e->Kind = EntityKind::Unit;
  if (p.unitClass) e->UnitClass = *p.unitClass;
  if (p.squad) e->Group = static_cast<uint32_t>(*p.squad);
  e->Category = kTriggerSide;
  e->MovementMode = MovementMode::Still;
  e->Dead = kTriggerDeadState;
  SetModelName(e, "");
  e->DrawFlags = kDrawHidden;
  e->AnimDirection = AnimDirection::Stopped;
  if (p.remembered) RememberedWord::Set(*e, *p.remembered);
  if (p.flag) FlagByte::Set(*e, static_cast<uint8_t>(*p.flag));
  if (p.clearsSpareBytes) {
    SpareByteA::Set(*e, 0);
    SpareByteB::Set(*e, 0);
  }
  // These rows are used at entry 0 only; the Think row is the one indexed by routine.
  e->Die = table.Die.functions[0];
  if (p.installsCommand) e->Command = table.Command.functions[0];
  e->Save = table.Save.functions[0];
  e->Load = table.Load.functions[0];
  // An armed trigger has its handlers but no routine yet: Arm installs one when code 0 arrives.
  if (p.setup == Setup::Armed) return;
  const int32_t first = RoutineIndex(p, p.first);
  if (first < 0) {
    Host().Log("%s: no first routine \"%s\" in its Think row; it never thinks.\n", p.name, p.first ? p.first : "");
    return;
  }
  e->Think = table.Think.functions[first];
  e->NextThink = Now() + p.firstDelay;
}

Vec3 VecAt(intptr_t address) {
  Vec3 v;
  std::memcpy(&v, reinterpret_cast<const void*>(address), sizeof v);  // may point into a packed record
  return v;
}

}  // namespace

// ---- Shared handlers ----

void TriggerDie(Entity* e) {
  // The host call comes last because the record must not be used once the object is destroyed.
  e->HitPoints = 0;
  Host().DestroyObject(e->Id);
}

void TriggerIgnoreCommand(Entity*, int32_t, intptr_t, intptr_t) {}

// Kept apart from TriggerIgnoreCommand: its own address in its own row.
void TriggerEmptyCommand(Entity*, int32_t code, intptr_t, intptr_t) { static_cast<void>(code); }

// The position returned serves as index into both the program's routines and the Think row of its
// handler table. Null and unlisted names give -1, and of two equal names the first wins.
int32_t RoutineIndex(const TriggerProgram& p, const char* name) {
  if (name == nullptr) return -1;
  int32_t index = 0;
  for (const Routine& routine : p.think) {
    if (routine.name != nullptr && std::strcmp(routine.name, name) == 0) return index;
    ++index;
  }
  return -1;
}

namespace engine {

// An index outside the program does nothing. Each run starts with a fresh Pass, so the found squad
// and the halt flags do not carry over; what must last belongs in the record.
void Run(const TriggerProgram& p, const HandlerTable& table, int32_t routine, Entity* e) {
  if (routine < 0 || static_cast<size_t>(routine) >= p.think.size()) return;
  const Routine& body = p.think.begin()[routine];
  Pass run{p, table, e};
  Block(run, body.steps.begin(), 0, body.steps.size());
}

void Init(const TriggerProgram& p, const HandlerTable& table, Entity* e) {
  // The Born form puts the full setup off to its Born handler. Load is installed already, so it is
  // in place before Born has run.
  if (p.setup == Setup::Born) {
    e->Born = table.Born.functions[0];
    e->Load = table.Load.functions[0];
    return;
  }
  SetUpRecord(p, table, e);
}

void Born(const TriggerProgram& p, const HandlerTable& table, Entity* e) { SetUpRecord(p, table, e); }

// Checks everything before it writes: another code, a missing point or an unlisted routine leaves
// the record untouched, and a later valid code 0 can still arm the trigger.
void Arm(const TriggerProgram& p, const HandlerTable& table, Entity* e, int32_t code, intptr_t a, intptr_t b) {
  if (code != kArmCode) return;
  const bool point = p.command == CommandForm::ArmPoint || p.command == CommandForm::ArmTwoPoints;
  if (point && b == 0) return;
  const int32_t routine = RoutineIndex(p, p.armed);
  if (routine < 0) {
    Host().Log("%s: no armed routine \"%s\" in its Think row; code 0 is ignored.\n", p.name, p.armed ? p.armed : "");
    return;
  }
  if (point) {
    e->Points[0] = VecAt(b);
    // The second point is optional; without it Points[1] keeps what it held.
    if (p.command == CommandForm::ArmTwoPoints && a != 0) e->Points[1] = VecAt(a);
  }
  e->NextThink = Now() + p.armDelay;
  e->Think = table.Think.functions[routine];
  // The plain form keeps its Command, so another code 0 installs the routine again and restarts
  // the delay.
  if (point) e->Command = nullptr;  // armed once
}

void Save(const HandlerTable& table, Entity* e, HostFile* file) {
  // Load reads the data and the handlers back in this same order; a change to one has to be made
  // in both.
  SaveEntityData(e, file);
  SaveHandlers(e, table, file);
}

void Load(const TriggerProgram& p, const HandlerTable& table, Entity* e, HostFile* file) {
  LoadEntityData(e, file);
  LoadHandlers(e, table, file);
  // Applied after LoadHandlers, because it overrides the Think that the save restored. An unlisted
  // name leaves the restored one in place.
  if (p.loadInstalls != nullptr) {
    const int32_t routine = RoutineIndex(p, p.loadInstalls);
    if (routine >= 0) e->Think = table.Think.functions[routine];
  }
  // Counts from the current game time and replaces the saved NextThink; without a loadDelay the
  // saved time stands.
  if (p.loadDelay) e->NextThink = Now() + *p.loadDelay;
}

}  // namespace engine

std::span<const TriggerSet* const> OfferedTriggerSets() {
  // Unresolved weak symbols have null addresses, so a program that offers no sets gets an empty
  // span. Otherwise the symbols mark the first entry and the one past the last.
  if (__start_maplib_trigger_sets == nullptr || __stop_maplib_trigger_sets == nullptr) return {};
  return {__start_maplib_trigger_sets, __stop_maplib_trigger_sets};
}

// ---- The lint ----

namespace {

// Gathers every problem it meets instead of stopping at the first. It refers to the caller's list
// and program, so it must not outlive them.
struct Linter {
  std::string where;
  std::vector<std::string>& out;
  const TriggerProgram& p;

  void Problem(const std::string& what) { out.push_back(where + ": " + what); }

  void CheckSquad(const SquadRef& s, bool inScanBody, const char* what) {
    switch (s.from) {
      case SquadRef::From::Number:
        if (!IsSquadNumber(s.value)) Problem(std::string(what) + " names squad " + std::to_string(s.value) + ", outside 0 to 39");
        return;
      case SquadRef::From::FirstLive:
      case SquadRef::From::FirstLiveOther:
        // The bound is exclusive, so 40 is the highest useful value: it covers squads 0 to 39.
        if (s.value < 1 || s.value > kSquadCount) {
          Problem(std::string(what) + " searches below " + std::to_string(s.value) + ", outside 1 to 40");
        }
        return;
      case SquadRef::From::Found:
        if (!inScanBody) Problem(std::string(what) + " names the found squad outside a scan");
        return;
      // The remembered number is known only while the trigger runs, so there is nothing to check
      // here.
      case SquadRef::From::Remembered: return;
    }
  }
  void CheckSet(const SquadSet& s, const char* what) {
    for (int32_t i = 0; i < s.count; ++i) {
      if (!IsSquadNumber(s.list[i])) Problem(std::string(what) + " lists squad " + std::to_string(s.list[i]) + ", outside 0 to 39");
    }
    // A span whose last lies below its first counts as not given and is passed over.
    if (s.last >= s.first && (!IsSquadNumber(s.first) || !IsSquadNumber(s.last))) {
      Problem(std::string(what) + " spans squads " + std::to_string(s.first) + " to " + std::to_string(s.last) +
              ", outside 0 to 39");
    }
  }
  void CheckPoint(const PointRef& q, const char* what) {
    if (q.from != PointRef::From::Member && q.from != PointRef::From::Controller) return;
    if (!IsSquadNumber(q.squad)) Problem(std::string(what) + " takes a point of squad " + std::to_string(q.squad) + ", outside 0 to 39");
    if (q.index < 0) Problem(std::string(what) + " takes member " + std::to_string(q.index));
  }
  void Listed(const char* name, const char* what) {
    if (RoutineIndex(p, name) < 0) {
      Problem(std::string(what) + " \"" + (name ? name : "(none)") + "\", which its Think row does not list");
    }
  }

  void CheckCondition(const trigger::Condition& c, bool inScanBody) {
    switch (c.kind) {
      case Condition::Kind::Any:
      case Condition::Kind::All:
      case Condition::Kind::Exists:
      case Condition::Kind::TargetIs:
        // Without squads, Any would hold for nothing and All for everything, so neither would test
        // the game.
        if (c.squads.count == 0) Problem("a condition names no squad");
        for (int32_t i = 0; i < c.squads.count; ++i) CheckSquad(c.squads.squads[i], inScanBody, "a condition");
        return;
      case Condition::Kind::Count: CheckSet(c.set, "a count"); return;
      case Condition::Kind::PointExists: CheckPoint(c.point, "a condition"); return;
      case Condition::Kind::PointWithin:
        CheckPoint(c.point, "a condition");
        // Written as a negation so that a NaN radius is reported along with zero and negative
        // ones.
        if (!(c.radius > 0.0f)) Problem("a condition asks for a point within no radius");
        return;
      case Condition::Kind::FoundIs:
        if (!inScanBody) Problem("a condition asks for the found squad outside a scan");
        if (!IsSquadNumber(c.value)) {
          Problem("a condition asks for squad " + std::to_string(c.value) + ", outside 0 to 39");
        }
        return;
      default: return;
    }
  }

  void CheckStep(const trigger::Step& s, bool inScanBody) {
    switch (s.op) {
      case Op::If: CheckCondition(s.condition, inScanBody); return;
      case Op::Scan:
        if (!(s.seconds > 0.0f)) Problem("a scan has no radius");
        CheckSet(s.squads, "a scan");
        return;
      case Op::Next:
        if (s.seconds < 0.0f) Problem("a delay is negative");
        return;
      case Op::Install: Listed(s.text, "installs"); return;
      case Op::Gather:
        if (s.placedCount == 0) Problem("an order names no squad");
        for (int32_t i = 0; i < s.placedCount; ++i) CheckSquad(s.placed[i].squad, inScanBody, "a move order");
        CheckPoint(s.point, "a move order");
        return;
      case Op::Attack:
        CheckSquad(s.squad, inScanBody, "an attack order");
        CheckSquad(s.target, inScanBody, "an attack order's target");
        return;
      case Op::AttackLowest:
        for (int32_t i = 0; i < s.attackers.count; ++i) CheckSquad(s.attackers.squads[i], inScanBody, "an attack order");
        if (s.value < 1 || s.value > kSquadCount) Problem("an attack on the lowest squad searches below " + std::to_string(s.value));
        return;
      case Op::Free: CheckSquad(s.squad, inScanBody, "a free order"); return;
      case Op::Signal: CheckSquad(s.squad, inScanBody, "a signal"); return;
      case Op::Remember: CheckSquad(s.squad, inScanBody, "a remembered squad"); return;
      case Op::StorePoint: CheckPoint(s.point, "a stored point"); return;
      case Op::Log:
        if (s.text == nullptr) Problem("a log step has no text");
        return;
      default: return;
    }
  }

  // Blocks: If [Else] EndIf and Scan [Otherwise] EndScan, closed in order.
  void CheckRoutine(const trigger::Routine& routine) {
    // One entry for each block still open, innermost last; middle records that its Else or
    // Otherwise has been passed.
    struct Open {
      Op op;
      bool middle;
    };
    std::vector<Open> open;
    // The found squad exists only between a Scan and its Otherwise. Any enclosing scan counts, so
    // an If inside a scan body may name it, and so may the Otherwise of a nested scan.
    auto inScanBody = [&] {
      for (const Open& o : open) {
        if (o.op == Op::Scan && !o.middle) return true;
      }
      return false;
    };
    const std::string name = std::string("routine \"") + routine.name + "\"";
    for (const trigger::Step& s : routine.steps) {
      switch (s.op) {
        case Op::If:
        case Op::Scan: open.push_back({s.op, false}); break;
        case Op::Else:
        case Op::Otherwise: {
          const Op wanted = s.op == Op::Else ? Op::If : Op::Scan;
          // The last test catches a second Else or Otherwise in one block.
          if (open.empty() || open.back().op != wanted || open.back().middle) {
            Problem(name + (s.op == Op::Else ? " has an Else out of place" : " has an Otherwise out of place"));
          } else {
            open.back().middle = true;
          }
          break;
        }
        case Op::EndIf:
        case Op::EndScan: {
          const Op wanted = s.op == Op::EndIf ? Op::If : Op::Scan;
          // A closing step of the wrong kind leaves the stack as it is, so one misplaced step can
          // lead to further messages, among them the open block at the end.
          if (open.empty() || open.back().op != wanted) {
            Problem(name + (s.op == Op::EndIf ? " has an EndIf out of place" : " has an EndScan out of place"));
          } else {
            open.pop_back();
          }
          break;
        }
        case Op::ScanOn:
          if (!inScanBody()) Problem(name + " goes on with a scan outside one");
          break;
        default: break;
      }
      // Asked after the switch, so a step is judged by the blocks as they stand once it has
      // opened, divided or closed one.
      CheckStep(s, inScanBody());
    }
    if (!open.empty()) Problem(name + " leaves a block open");
  }

  void CheckProgram() {
    // The length must stay below kEntityNameSize, which leaves room for the terminating zero.
    if (p.name == nullptr || p.name[0] == '\0' || std::strlen(p.name) >= kEntityNameSize) {
      Problem("a trigger name must have 1 to 30 characters");
    }
    if (p.think.size() > static_cast<size_t>(kHandlerRowCapacity)) {
      Problem("its Think row holds " + std::to_string(p.think.size()) + " routines, more than 20");
    }
    std::vector<std::string> names;
    for (const trigger::Routine& routine : p.think) {
      if (routine.name == nullptr || routine.name[0] == '\0') {
        Problem("a routine has no name");
        continue;
      }
      // RoutineIndex returns the first match, so a second routine of the same name could not be
      // reached by name.
      if (std::find(names.begin(), names.end(), routine.name) != names.end()) {
        Problem(std::string("two routines are named \"") + routine.name + "\"");
      }
      names.emplace_back(routine.name);
    }
    // An armed trigger starts no routine by itself and may leave first unset.
    if (p.setup != Setup::Armed) Listed(p.first, "starts with");
    const bool arms = p.command == CommandForm::ArmPoint || p.command == CommandForm::ArmTwoPoints ||
                      p.command == CommandForm::ArmPlain;
    if (arms) Listed(p.armed, "is armed with");
    if (!arms && p.armed != nullptr) Problem("names an armed routine but its Command does not arm");
    if (p.loadInstalls != nullptr) Listed(p.loadInstalls, "loads with");
    if (p.squad && !IsSquadNumber(*p.squad)) Problem("is placed in squad " + std::to_string(*p.squad) + ", outside 0 to 39");
    for (const trigger::Routine& routine : p.think) {
      if (routine.name != nullptr) CheckRoutine(routine);
    }
  }
};

}  // namespace

std::vector<std::string> Lint(const char* mission, const TriggerProgram& p) {
  std::vector<std::string> out;
  Linter lint{std::string(mission ? mission : "?") + " " + (p.name ? p.name : "?"), out, p};
  lint.CheckProgram();
  return out;
}

std::vector<std::string> Lint(const TriggerSet& set) {
  std::vector<std::string> out;
  std::vector<std::string> names;
  for (const TriggerProgram* p : set.descriptions) {
    // A null entry is passed over here but still counts in the size comparison after the loop.
    if (p == nullptr) continue;
    for (std::string& line : Lint(set.mission, *p)) out.push_back(std::move(line));
    const std::string name = p->name ? p->name : "";
    // A missing name is compared as an empty one, so two nameless triggers are reported as
    // duplicates too.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      out.push_back(std::string(set.mission) + ": two triggers are named \"" + name + "\"");
    }
    names.push_back(name);
  }
  if (set.programs.programs.size() != set.descriptions.size()) {
    out.push_back(std::string(set.mission) + ": its programs and descriptions differ in number");
  }
  return out;
}

}  // namespace maplib::trigger
