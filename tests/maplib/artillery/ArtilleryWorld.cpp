#include "tests/maplib/artillery/ArtilleryWorld.h"

#include <cstring>

#include "maplib/FieldGun.h"
#include "maplib/MapLibrary.h"
#include "tests/support/LinkedLibrary.h"

namespace artillery_test {

maplib::ArtilleryMission gRules{};

namespace {

// Keeps Command messages only. A null sender or receiver is stored as kNone, so the orders that
// Deploy and FireAt send appear with from == kNone.
void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  if (m.slot != HandlerSlot::Command) return;
  Sent s{from ? from->Id : kNone, to ? to->Id : kNone, m.code, m.b != 0, -1, Vec3(0, 0, 0), delivered};
  // b points at an int or at a point, as the receiver's code has it: only a
  // walk order to a crew member carries a point.
  if (m.b != 0 && to != nullptr && to->UnitClass == maplib::kCrewClass && m.code == 0) {
    // The value is copied now because b may point at a local of the sender, as it does in Deploy.
    std::memcpy(&s.bPoint, reinterpret_cast<const void*>(m.b), sizeof s.bPoint);
  } else if (m.b != 0) {
    // A null b leaves bInt at -1, which a real argument may also be; withB tells the two apart.
    std::memcpy(&s.bInt, reinterpret_cast<const void*>(m.b), sizeof s.bInt);
  }
  SentMessages().push_back(s);
}

}  // namespace

std::vector<Sent>& SentMessages() {
  static std::vector<Sent> sent;
  return sent;
}

const MissionLibraryExports& LinkedLibrary() {
  // The qualifier matters: an unqualified call here would find this same function and enter it
  // again while its static is being initialised.
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

ArtilleryWorld::ArtilleryWorld() {
  ClearRecords();
  host.Connect();
  maplib::SetSendTrace(Trace);
  // A shot's sentBefore is the length of the list at its birth: with 3 messages traced it is 3, so
  // SentMessages()[3] is the first one sent after it.
  gTracedCount = [] { return SentMessages().size(); };
  // The controllers must be the first records placed, so that their ids equal their squad numbers;
  // SignCodes relies on this.
  for (int32_t g = 0; g < kSquadCount; ++g) host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
}

// The trace and the counter are globals and would outlast this world, so both are unhooked before
// the host disconnects. Resetting gRules keeps one test's rules out of the next.
ArtilleryWorld::~ArtilleryWorld() {
  maplib::SetSendTrace(nullptr);
  gTracedCount = nullptr;
  host.Disconnect();
  gRules = maplib::ArtilleryMission{};
}

// Also usable in mid-test: shots made afterwards count sentBefore from zero again.
void ArtilleryWorld::ClearRecords() {
  SentMessages().clear();
  Shots().clear();
  TeamCalls().clear();
  maplib_test::SignCalls().clear();
  host.messages.clear();
  host.sounds.clear();
}

Entity* ArtilleryWorld::CrewMember(int32_t squad, Vec3 at) {
  return host.Place("canon_handler", [&](Entity& e) {
    e.Group = static_cast<uint32_t>(squad);
    maplib_test::PlaceAt(e, at, {1, 0, 0});
  });
}

Entity* ArtilleryWorld::Gun(int32_t squad, Vec3 at, Vec3 facing, int32_t crew) {
  Entity* gun = host.Place("canon", [&](Entity& e) {
    e.Group = static_cast<uint32_t>(squad);
    e.HitPoints = 20;
    maplib_test::PlaceAt(e, at, facing);
  });
  for (int32_t i = 0; i < crew; ++i) {
    // Offsets follow the world axes whatever way the gun faces: four members of a gun at the
    // origin stand at x 60, 70, 80 and 90, y -20.
    CrewMember(squad, Vec3(at.x + 60.0f + 10.0f * static_cast<float>(i), at.y - 20.0f, at.z));
  }
  host.Tick(kStep);
  return gun;
}

// Only the upper end is checked, so index must not be negative; past the last member the result is
// null.
Entity* ArtilleryWorld::Crew(const Entity* gun, int32_t index) const {
  const auto& members = host.Members(static_cast<int32_t>(gun->Group));
  return index < static_cast<int32_t>(members.size()) ? host.ById(members[static_cast<size_t>(index)]) : nullptr;
}

Entity* ArtilleryWorld::Horse(const Entity* gun) const {
  // A negative id means the gun has no horse, and must be caught before the cast to unsigned.
  const int32_t id = maplib::gun::TeamId::Get(*gun);
  return id < 0 ? nullptr : host.ById(static_cast<uint32_t>(id));
}

Entity* ArtilleryWorld::Thing(int32_t squad, Vec3 at, int32_t kind, int32_t unitClass) {
  return host.Place("Thing", [&](Entity& e) {
    e.Kind = kind;
    e.UnitClass = unitClass;
    e.Group = static_cast<uint32_t>(squad);
    e.Category = EntityCategory::UnitOrBuilding;
    maplib_test::PlaceAt(e, at, {1, 0, 0});
  });
}

// Deploying and firing share one command code; the integer behind b chooses, 0 here and 1 in
// FireAt.
void ArtilleryWorld::Deploy(Entity* gun) {
  gun->ControlState = 2;
  const int32_t deploy = 0;
  maplib::SendCommand(nullptr, gun, maplib::GunCode::DeployOrFire, 0, reinterpret_cast<intptr_t>(&deploy));
}

void ArtilleryWorld::FireAt(Entity* gun, const Entity* target) {
  gun->TargetId = target->Id;
  // The point is the target's position at this moment; a target that moves later does not change
  // it.
  gun->Points[1] = EntityPosition(*target);
  const int32_t fire = 1;
  maplib::SendCommand(nullptr, gun, maplib::GunCode::DeployOrFire, 0, reinterpret_cast<intptr_t>(&fire));
}

// Lists codes in sending order, undelivered messages included. As kNone matches anyone, messages
// without a sender cannot be picked out alone.
std::vector<int32_t> ArtilleryWorld::Codes(uint32_t from, uint32_t to) const {
  std::vector<int32_t> codes;
  for (const Sent& s : SentMessages()) {
    if ((from == kNone || s.from == from) && (to == kNone || s.to == to)) codes.push_back(s.code);
  }
  return codes;
}

std::vector<int32_t> ArtilleryWorld::SignCodes(int32_t squad) const {
  std::vector<int32_t> codes;
  for (const auto& c : maplib_test::SignCalls()) {
    if (c.controller == static_cast<uint32_t>(squad)) codes.push_back(c.code);
  }
  return codes;
}

std::string ModelOf(const Entity* e) { return e->ModelName; }

namespace {
// Gives -1 for an empty slot and -2 for a handler that is set but not in the row. A handler listed
// twice yields its first position.
int32_t PositionIn(const HandlerTable& table, int32_t slot, AnyHandler f) {
  if (f == nullptr) return -1;
  for (int32_t i = 0; i < maplib::HandlerRowSize(table, slot); ++i) {
    if (maplib::HandlerRowEntry(table, slot, i) == f) return i;
  }
  return -2;
}
}  // namespace

int32_t ThinkOf(const Entity* e, const HandlerTable& table) {
  return PositionIn(table, HandlerSlot::Think, GetHandlerSlot(*e, HandlerSlot::Think));
}
int32_t AnimationOverOf(const Entity* e, const HandlerTable& table) {
  return PositionIn(table, HandlerSlot::AnimationOver, GetHandlerSlot(*e, HandlerSlot::AnimationOver));
}

}  // namespace artillery_test

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"Stuff"},
    {"mighty_horse", LossCategory::OtherToo, 0, 0, nullptr, nullptr, &artillery_test::kStandInTeam},
    {"canon", LossCategory::Guns, 10},
    {"canon_handler", LossCategory::HeavyInfantry, 2},
    {"ball", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &artillery_test::kStandInBall},
    {"BuckShot", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &artillery_test::kStandInBuckShot},
    {"Grenade", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &artillery_test::kStandInGrenade},
    {"GroupSign", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kStandInSign},
    {"Thing", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kThing},
};

}  // namespace

// A const at namespace scope has internal linkage by default; extern lets other translation units
// refer to it. The rules go in by address, so a test's change to gRules shows here.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .artillery = &artillery_test::gRules,
};

}  // namespace maplib
