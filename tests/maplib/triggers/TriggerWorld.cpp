/*
 * Runs one mission's linked triggers in a fake host and records the Commands sent there, so that
 * tests can check who ordered what, where and when. Building a TriggerWorld connects the host,
 * places the squad controllers and then turns the trace on; the test lays triggers and squads,
 * lets time run and queries the record. The trace is a plain function that reaches the world
 * through two file-wide pointers, so only one world can be live at a time. The reload checks
 * snapshot the triggers, save and load the objects, and compare a second snapshot by position.
 */
#include "tests/maplib/triggers/TriggerWorld.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "maplib/MapLibrary.h"
#include "platform/random.h"
#include "tests/support/LinkedLibrary.h"

namespace maplib {
namespace {

// ---- The probe member: stands where it is put, stops on order 1 ----

void MemberCommand(Entity* e, int32_t code, intptr_t, intptr_t) {
  if (code == 1) e->MovementMode = MovementMode::Still;
}
// Declared ahead because the table and MemberLoad name each other; without extern a const object
// would need its value here.
extern const HandlerTable kMemberHandlers;
void MemberLoad(Entity* e, HostFile* file) { LoadWithHandlers<kMemberHandlers>(e, file); }
void MemberBorn(Entity* e) {
  SetProgramName(e, "Member");
  e->Kind = EntityKind::Unit;
  e->Category = 4;
  e->Command = MemberCommand;
  e->Save = SaveWithHandlers<kMemberHandlers>;
  e->Load = MemberLoad;
}
// Init sets only Born and Load, for a new member and for one read from a save; Born fills in
// Command and Save.
void MemberInit(Entity* e) {
  e->Born = MemberBorn;
  e->Load = MemberLoad;
}
constexpr HandlerTable kMemberHandlers = {
    .Command = {{MemberCommand}},
    .Born = {{MemberBorn}},
    .Save = {{SaveWithHandlers<kMemberHandlers>}},
    .Load = {{MemberLoad}},
};
const ProgramDef kMember{"Member", MemberInit, kNoNames, kNoNames, &kMemberHandlers};
MAPLIB_OFFER_PROGRAM(kMember);

}  // namespace
}  // namespace maplib

namespace triggers_test {
namespace {

std::vector<Sent>* gSent = nullptr;
float* gClock = nullptr;

void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  if (gSent == nullptr || m.slot != HandlerSlot::Command) return;
  Sent s;
  s.from = from != nullptr ? from->Id : TriggerWorld::kAnyone;
  s.to = to != nullptr ? to->Id : TriggerWorld::kAnyone;
  s.code = m.code;
  s.delivered = delivered;
  s.hasB = m.b != 0;
  s.time = gClock != nullptr ? *gClock : 0.0f;
  // What b points at is copied now, since it may live only as long as the call, like the local in
  // Attacked. Other codes leave squad at -1 and point untouched, with only hasB to show that b was
  // set.
  if (m.b != 0) {
    if (m.code == maplib::trigger::kAttackCode && m.a == 0) {
      std::memcpy(&s.squad, reinterpret_cast<const void*>(m.b), sizeof s.squad);
    } else if (m.code == maplib::trigger::kMoveCode || m.code == maplib::trigger::kArmCode) {
      std::memcpy(&s.point, reinterpret_cast<const void*>(m.b), sizeof s.point);
    }
  }
  gSent->push_back(s);
}

const maplib::ProgramDef* OwnProgram(const char* name) {
  if (maplib::kMission.ownPrograms == nullptr) return nullptr;
  for (const maplib::ProgramDef* p : maplib::kMission.ownPrograms->programs) {
    if (std::strcmp(p->name, name) == 0) return p;
  }
  return nullptr;
}

}  // namespace

const MissionLibraryExports& LinkedLibrary() {
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

void PlaceAt(Entity& e, const Vec3& at) {
  Matrix4 m;
  MatrixIdentity(m);
  m.m[12] = at.x, m.m[13] = at.y, m.m[14] = at.z;
  e.Transform = m;
}

void ExpectPoint(const Vec3& got, const Vec3& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

const HandlerTable* TableOf(const char* name) {
  const maplib::ProgramDef* p = OwnProgram(name);
  return p != nullptr ? p->handlers : nullptr;
}

// Also null when the mission names no programs of its own. The reload checks use a non-null result
// to tell triggers from other entities.
const maplib::trigger::TriggerProgram* DescriptionOf(const char* name) {
  // The set whose programs the mission names is the one searched.
  for (const maplib::trigger::TriggerSet* set : maplib::trigger::OfferedTriggerSets()) {
    if (maplib::kMission.ownPrograms != &set->programs) continue;
    for (const maplib::trigger::TriggerProgram* d : set->descriptions) {
      if (std::strcmp(d->name, name) == 0) return d;
    }
  }
  return nullptr;
}

TriggerWorld::TriggerWorld() : host(LinkedLibrary()) {
  // Restarted so that each world draws the same sequence from this generator, whatever ran before
  // it.
  platform::Rand15Restart();
  for (uint32_t& id : laid) id = kAnyone;  // none laid: ById finds nothing
  host.Connect();
  host.gameTime = kStartTime;
  // These have to be the first entities, as Sign and the receiver ids in ExpectCalls take a
  // squad's number for its controller's id.
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    EXPECT_TRUE(sign != nullptr && sign->Id == static_cast<uint32_t>(g));
  }
  // Hooked up last, so that Commands sent while connecting and placing the controllers stay out of
  // sent.
  gSent = &sent;
  gClock = &host.gameTime;
  maplib::SetSendTrace(Trace);
}

TriggerWorld::~TriggerWorld() {
  // Turned off before the members go: sent is declared after host and so is destroyed first, and a
  // Command sent while the host is torn down would write to a dead vector.
  maplib::SetSendTrace(nullptr);
  gSent = nullptr;
  gClock = nullptr;
}

Entity* TriggerWorld::Trigger(const char* program, int32_t squad, Vec3 at) {
  Entity* e = host.Place(program, [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    PlaceAt(r, at);
  });
  EXPECT_NE(e, nullptr) << program;
  return e;
}

Entity* TriggerWorld::Member(int32_t squad, Vec3 at, int32_t unitClass) {
  Entity* e = host.Place("Member", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.UnitClass = unitClass;
    r.TargetId = 0xFFFFFFFFu;
    PlaceAt(r, at);
    r.Points[0] = at;
  });
  EXPECT_NE(e, nullptr);
  return e;
}

void TriggerWorld::Squad(int32_t squad, int32_t count, Vec3 at) {
  for (int32_t i = 0; i < count; ++i) Member(squad, Vec3(at.x + 30.0f * i, at.y, at.z));
}

void TriggerWorld::Rebirth() {
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = Sign(g);
    if (sign != nullptr && sign->Born != nullptr) sign->Born(sign);
  }
}

void TriggerWorld::Kill(int32_t squad) {
  // A copy, so that the loop does not walk the host's own list while Destroy takes members out of
  // it.
  const std::vector<uint32_t> members = host.Members(squad);
  for (uint32_t id : members) host.Destroy(id);
}

void TriggerWorld::MoveMember(int32_t squad, int32_t index, Vec3 at) {
  const std::vector<uint32_t>& members = host.Members(squad);
  ASSERT_LT(static_cast<size_t>(index), members.size()) << "squad " << squad;
  Entity* m = host.ById(members[static_cast<size_t>(index)]);
  ASSERT_NE(m, nullptr);
  SetEntityPosition(*m, at);
}

void TriggerWorld::Attacked(int32_t squad, int32_t by) {
  Entity* sign = Sign(squad);
  ASSERT_NE(sign, nullptr);
  const int32_t attacker = by;
  maplib::SendCommand(nullptr, sign, maplib::SquadCode::Attacked, 0, reinterpret_cast<intptr_t>(&attacker));
}

// Each placement's n must be 0 to 9, the range of laid.
void TriggerWorld::Lay(std::initializer_list<Placement> triggers, std::initializer_list<int32_t> playerSquads) {
  for (const Placement& p : triggers) {
    const std::string name = "trigger" + std::to_string(p.n);
    Entity* t = Trigger(name.c_str(), p.squad, p.at);
    laid[p.n] = t != nullptr ? +t->Id : kAnyone;
  }
  for (int32_t g = 15; g <= 29; ++g) Squad(g, 2, OpponentRow(g));
  for (int32_t g : playerSquads) Squad(g, 2, Vec3(-6000, -6000.0f - 300.0f * static_cast<float>(g), 0));
  // Comes last: the controllers were placed before any squad had members, so Born runs again with
  // the squads in place.
  Rebirth();
}

void TriggerWorld::Advance(float seconds) {
  // Stops at the first tick at or past the end: 0.3 s from the start takes 39 ticks, as 38.4 is
  // rounded up. kTick is a power of two, so whole and half seconds are met exactly.
  const float end = host.gameTime + seconds;
  while (host.gameTime < end) host.Tick(kTick);
}

bool TriggerWorld::RunUntil(const std::function<bool()>& condition, float seconds) {
  // The cast rounds down, so one tick is added: 0.01 s is 1.28 ticks and allows 2, and 2 s allows
  // 257.
  return host.RunUntil(condition, kTick, static_cast<int>(seconds / kTick) + 1);
}

std::vector<Sent> TriggerWorld::Orders(uint32_t from, uint32_t to, int32_t code) const {
  std::vector<Sent> out;
  for (const Sent& s : sent) {
    if ((from == kAnyone || s.from == from) && (to == kAnyone || s.to == to) && s.code == code) out.push_back(s);
  }
  return out;
}

void TriggerWorld::ExpectCalls(uint32_t from, uint32_t squad, size_t count, float every, const Vec3& at) const {
  SCOPED_TRACE("move orders to squad " + std::to_string(squad));
  const std::vector<Sent> moves = Orders(from, squad, maplib::trigger::kMoveCode);
  ASSERT_EQ(moves.size(), count);
  for (size_t i = 0; i < moves.size(); ++i) {
    ExpectPoint(moves[i].point, at);
    if (i > 0) {
      EXPECT_NEAR(moves[i].time - moves[i - 1].time, every, kTick);
    }
  }
}

// Gives a position and not the function, so that it can be compared with RoutineOf. The result is
// -1 for an entity without a Think, for a program not among the mission's own and for a Think that
// is not in the row.
int32_t TriggerWorld::ThinkIndex(const Entity& e) const {
  const HandlerTable* table = TableOf(e.ProgramName);
  if (table == nullptr || e.Think == nullptr) return -1;
  for (int32_t i = 0; i < kHandlerRowCapacity; ++i) {
    if (table->Think.functions[i] == e.Think) return i;
  }
  return -1;
}

int32_t TriggerWorld::RoutineOf(const char* program, const char* routine) const {
  const maplib::trigger::TriggerProgram* p = DescriptionOf(program);
  return p != nullptr ? maplib::trigger::RoutineIndex(*p, routine) : -1;
}

void TriggerWorld::Reload() {
  fakehost::MemoryStream file;
  host.SaveObjects(file);
  file.Rewind();
  ASSERT_TRUE(host.LoadObjects(file)) << (host.hostLog.empty() ? std::string() : host.hostLog.back());
}

namespace {

// What save and load must keep of a trigger.
struct Kept {
  uint32_t id;
  std::string name;
  int32_t think;
  float nextThinkIn;
  Vec3 points[3];
  int32_t remembered;
  int32_t flag;
  bool command;
};

std::vector<Kept> Snapshot(const TriggerWorld& w) {
  std::vector<Kept> out;
  for (Entity* e : w.host.Entities()) {
    if (DescriptionOf(e->ProgramName) == nullptr) continue;
    Kept k{e->Id, e->ProgramName, w.ThinkIndex(*e), e->NextThink - w.host.gameTime, {}, 0, 0, e->Command != nullptr};
    for (int i = 0; i < 3; ++i) k.points[i] = e->Points[i];
    k.remembered = maplib::trigger::RememberedWord::Get(*e);
    k.flag = maplib::trigger::FlagByte::Get(*e);
    out.push_back(k);
  }
  return out;
}

}  // namespace

std::vector<int32_t> TriggerWorld::ReloadKeepingEveryTrigger() {
  const std::vector<Kept> before = Snapshot(*this);
  Reload();
  const std::vector<Kept> after = Snapshot(*this);
  std::vector<int32_t> thinks;
  EXPECT_EQ(after.size(), before.size());
  // Pairs the snapshots by position, so loading must keep the order of the entities; the id check
  // shows when it does not. The size check is not fatal, hence both bounds.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    const Kept &b = before[i], &a = after[i];
    SCOPED_TRACE(b.name);
    const maplib::trigger::TriggerProgram* description = DescriptionOf(b.name.c_str());
    // With loadInstalls set, that routine is expected whatever was saved; otherwise the saved one
    // must come back.
    const int32_t expected = description->loadInstalls != nullptr
                                 ? maplib::trigger::RoutineIndex(*description, description->loadInstalls)
                                 : b.think;
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.think, expected);
    // The routine from before the save, so that callers learn which ones a save was tried in.
    thinks.push_back(b.think);
    if (description->loadDelay) {
      EXPECT_NEAR(a.nextThinkIn, *description->loadDelay, 1e-3f);
    } else {
      EXPECT_NEAR(a.nextThinkIn, b.nextThinkIn, 1e-3f);
    }
    for (int k = 0; k < 3; ++k) ExpectPoint(a.points[k], b.points[k]);
    EXPECT_EQ(a.remembered, b.remembered);
    EXPECT_EQ(a.flag, b.flag);
    // Only whether a Command handler is there is compared, not which one.
    EXPECT_EQ(a.command, b.command);
  }
  EXPECT_TRUE(host.hostLog.empty());
  return thinks;
}

SavedRoutines TriggerWorld::ReloadAtRandomMoments(uint32_t seed, int moments, const std::vector<int32_t>& squads,
                                                 const std::vector<Vec3>& places, int32_t attacker) {
  std::mt19937 random(seed);
  SavedRoutines saved;
  for (int moment = 0; moment < moments; ++moment) {
    // squads must not be empty, as the remainder would divide by zero; the same goes for places
    // once a member is moved.
    const int32_t g = squads[random() % squads.size()];
    switch (random() % 4) {
      case 0:
        if (host.GroupSize(g) > 0) MoveMember(g, 0, places[random() % places.size()]);
        break;
      case 1: Attacked(g, attacker); break;
      case 2:
        // With 40 moments, squads are emptied from moment 21 on; before that this draw does
        // nothing.
        if (moment > moments / 2) Kill(g);
        break;
      default: break;
    }
    Advance(std::uniform_real_distribution<float>(0.05f, 3.0f)(random));
    SCOPED_TRACE("moment " + std::to_string(moment));
    std::vector<std::string> names;
    // The list of routines carries no names, so they are gathered here in the order and with the
    // filter that Snapshot uses, with nothing run between the two.
    for (Entity* e : host.Entities()) {
      if (DescriptionOf(e->ProgramName) != nullptr) names.emplace_back(e->ProgramName);
    }
    const std::vector<int32_t> thinks = ReloadKeepingEveryTrigger();
    for (size_t i = 0; i < thinks.size() && i < names.size(); ++i) saved.insert({names[i], thinks[i]});
  }
  EXPECT_TRUE(host.hostLog.empty());
  return saved;
}

Entity* TriggerWorld::PlaceOverFields(const char* program, int32_t remembered, int32_t flag) {
  Entity* t = host.Place(program, [&](Entity& r) {
    maplib::trigger::RememberedWord::Set(r, remembered);
    maplib::trigger::FlagByte::Set(r, static_cast<uint8_t>(flag));
  });
  EXPECT_NE(t, nullptr) << program;
  return t;
}

void ExpectSavedIn(const SavedRoutines& saved, const SavedRoutines& wanted) {
  // std::includes needs sorted ranges, which std::set gives. Further saved pairs are allowed, and
  // an empty wanted set passes.
  EXPECT_TRUE(std::includes(saved.begin(), saved.end(), wanted.begin(), wanted.end()))
      << "saved in the routines that matter: " << ::testing::PrintToString(saved);
}

}  // namespace triggers_test
