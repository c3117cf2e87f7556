/*
 * Builds the test world around one probe program and a mission description that points at two
 * changeable globals. The constructor copies the mission data into those globals before it
 * connects the host, places the controllers in squad order so that ids equal squad numbers, and
 * only then installs the send trace. From there the Command messages collect in the world's own
 * list, which the query functions filter by receiver or code. The trace reaches that list through
 * a file-level pointer, so one world at a time can record.
 */
#include "tests/maplib/squads/SquadWorld.h"

#include <algorithm>
#include <cstring>

#include "maplib/MapLibrary.h"
#include "maplib/TrooperFields.h"
#include "platform/random.h"
#include "tests/support/LinkedLibrary.h"

namespace squads_test {

maplib::SquadMission gSquads = maplib::missions::map18::kSquads;
// The SquadWorld constructor writes map18's rules here, so a fixture that wants others assigns
// them in its own constructor body, as the battle test does.
maplib::MasterTriggerRules gRules = maplib::missions::map18::kMasterTrigger;

}  // namespace squads_test

namespace maplib {
namespace {

// ---- The probe member: does what a unit does with a stop, nothing else ----

void MemberCommand(Entity* e, int32_t code, intptr_t, intptr_t) {
  // Move orders leave the member untouched, so a test that needs a walking member sets
  // MovementMode itself.
  if (code == 1) e->MovementMode = MovementMode::Still;
}
void MemberBorn(Entity* e) {
  e->Kind = EntityKind::Unit;
  e->Category = 4;
  e->Command = MemberCommand;
}
void MemberInit(Entity* e) { e->Born = MemberBorn; }
const ProgramDef kMember{"Member", MemberInit};
MAPLIB_OFFER_PROGRAM(kMember);

constexpr MissionRow kRows[] = {
    {"trooperf", LossCategory::HeavyInfantry, 2},
    {"egerus", LossCategory::LightInfantry, 1},
    {"Member", LossCategory::HeavyInfantry, 2},
    {"mtrigger"},
    {"GroupSign", LossCategory::NotCounted, 0, 0, missions::map18::kFlags},
};

}  // namespace

// A const at namespace scope is internal to its file by default; extern gives this one a name that
// other files can link to.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &squads_test::gSquads,
    .masterTrigger = &squads_test::gRules,
};

}  // namespace maplib

namespace squads_test {
namespace {

// Borrowed from the live SquadWorld; null while no world records.
std::vector<Sent>* gSent = nullptr;

void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  if (gSent == nullptr || m.slot != HandlerSlot::Command) return;
  Sent s;
  s.from = from != nullptr ? from->Id : kNoTarget;
  s.to = to != nullptr ? to->Id : kNoTarget;
  s.code = m.code;
  s.a = m.a;
  s.b = m.b;
  s.delivered = delivered;
  // b is an address here, and its type follows from the code: 126 carries a point, while 100 with
  // a zero carries an int32. The value is copied now because the record is read long after the
  // send.
  if (m.b != 0) {
    // Points go with the moves and rays; squad numbers and gun orders otherwise.
    if (m.code == 0 || m.code == 126 || m.a != 0) {
      std::memcpy(&s.bPoint, reinterpret_cast<const void*>(m.b), sizeof s.bPoint);
    } else {
      std::memcpy(&s.bSquad, reinterpret_cast<const void*>(m.b), sizeof s.bSquad);
    }
  }
  if (to != nullptr) {
    // Copied by value, since a later order to the same member may overwrite these fields.
    s.engagement = to->ControlState;
    s.destination = to->Points[0];
    s.attack = to->Points[1];
    s.facing = to->Points[2];
    s.target = to->TargetId;
    s.charge = maplib::trooper::ChargeFlag::Get(*to);
    s.hold = maplib::trooper::HoldPlace::Get(*to);
    s.turnProgress = maplib::trooper::TurnProgress::Get(*to);
    s.moveFlags = to->MoveFlags;
  }
  gSent->push_back(s);
}

}  // namespace

const MissionLibraryExports& LinkedLibrary() {
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

void PlaceAt(Entity& e, const Vec3& at, const Vec3& facing) {
  Matrix4 m;
  MatrixIdentity(m);
  // Row 1 is the facing turned a quarter circle about z: facing (-1, 0, 0) gives (0, -1, 0).
  // Nothing is normalised, so the facing has to be level and of unit length.
  m.m[0] = facing.x, m.m[1] = facing.y, m.m[2] = facing.z;
  m.m[4] = -facing.y, m.m[5] = facing.x, m.m[6] = 0.0f;
  m.m[12] = at.x, m.m[13] = at.y, m.m[14] = at.z;
  e.Transform = m;
}

SquadWorld::SquadWorld() : SquadWorld(maplib::missions::map18::kSquads) {}

SquadWorld::SquadWorld(const maplib::SquadMission& mission) : host(LinkedLibrary()) {
  gSquads = mission;
  gRules = maplib::missions::map18::kMasterTrigger;
  platform::Rand15Restart();
  host.Connect();
  host.gameTime = 10.0f;
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    // Sign() looks a controller up by its squad number as an id, which holds only while the
    // controllers are the first records made.
    EXPECT_TRUE(sign != nullptr && +sign->Id == static_cast<uint32_t>(g));
  }
  gSent = &sent;
  maplib::SetSendTrace(Trace);
}

SquadWorld::~SquadWorld() {
  // This runs before the members are destroyed, and sent goes before host, so a send during the
  // host's teardown finds no dangling list.
  maplib::SetSendTrace(nullptr);
  gSent = nullptr;
}

Entity* SquadWorld::Member(int32_t squad, int32_t unitClass, Vec3 at, Vec3 facing) {
  Entity* e = host.Place("Member", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.UnitClass = unitClass;
    r.TargetId = kNoTarget;
    PlaceAt(r, at, facing);
  });
  EXPECT_NE(e, nullptr);
  return e;
}

void SquadWorld::Squad(int32_t squad, int32_t unitClass, int32_t count, Vec3 at) {
  for (int32_t i = 0; i < count; ++i) Member(squad, unitClass, Vec3(at.x, at.y + 30.0f * i, at.z));
}

Entity* SquadWorld::Trigger() {
  Entity* e = host.Place("mtrigger", [](Entity& r) { r.Group = maplib::kMasterTriggerSquad; });
  EXPECT_NE(e, nullptr);
  return e;
}

void SquadWorld::Rebirth() {
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = Sign(g);
    if (sign != nullptr && sign->Born != nullptr) sign->Born(sign);
  }
}

void SquadWorld::Kill(int32_t squad, int32_t keep) {
  // A copy of the ids keeps the indexes steady while Destroy removes records; with five members
  // and keep 2, indexes 2 to 4 go.
  const std::vector<uint32_t> members = host.Members(squad);
  for (size_t i = static_cast<size_t>(keep); i < members.size(); ++i) host.Destroy(members[i]);
}

std::vector<Sent> SquadWorld::SentToSquad(int32_t squad) const {
  std::vector<Sent> out;
  // Membership is judged at the time of this call, not at the time of the send.
  const std::vector<uint32_t>& members = host.Members(squad);
  for (const Sent& s : sent) {
    if (std::find(members.begin(), members.end(), s.to) != members.end()) out.push_back(s);
  }
  return out;
}

std::vector<int32_t> SquadWorld::Reports() const {
  std::vector<int32_t> out;
  const std::vector<uint32_t>& trigger = host.Members(maplib::kMasterTriggerSquad);
  for (const Sent& s : sent) {
    if (!trigger.empty() && s.to == trigger[0]) out.push_back(s.code);
  }
  return out;
}

std::vector<int32_t> SquadWorld::Marks(int32_t squad) const {
  std::vector<int32_t> out;
  for (const fakehost::OrderSlotCall& c : host.orderSlots) {
    // Squad 15's mark is slot 143; the buttons stay below 128, so the two queries never overlap.
    if (c.code == 128 + squad) out.push_back(c.value);
  }
  return out;
}

std::vector<std::pair<int32_t, int32_t>> SquadWorld::Buttons() const {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const fakehost::OrderSlotCall& c : host.orderSlots) {
    if (c.code >= 0 && c.code < 128) out.push_back({c.code, c.value});
  }
  return out;
}

// Losses, statistics and the exit code are kept.
void SquadWorld::ClearRecords() {
  sent.clear();
  host.orderSlots.clear();
  host.messages.clear();
  host.log.clear();
}

}  // namespace squads_test
