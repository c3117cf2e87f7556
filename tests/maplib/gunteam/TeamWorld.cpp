/*
 * Builds the world in which horses, wagons and their owners are tested, and records what they say
 * to each other. The constructor empties the recorders, connects the host, places a controller for
 * each squad and only then hooks in the trace. From there messages sent go through Trace into
 * SentMessages, and orders that reach an owner go through OwnerCommand into OwnerCalls; CodesTo
 * and OwnerCodes filter these lists by entity. The recorders are statics shared by all tests of
 * the program, which is why each new world must clear them.
 */
#include "tests/maplib/gunteam/TeamWorld.h"

#include <string_view>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "tests/support/LinkedLibrary.h"

namespace gunteam_test {
namespace {

OwnerAnswer& Answer() {
  static OwnerAnswer answer;
  return answer;
}

// The call is noted before the answer runs, so it comes ahead of any calls the answer causes. Of b
// only its presence is kept, since a pointer in it may not outlive the call.
void OwnerCommand(Entity* e, int32_t code, intptr_t, intptr_t b) {
  OwnerCalls().push_back({e->Id, code, b != 0});
  if (Answer()) Answer()(e, code);
}
// Declared ahead because the table names these two functions while their bodies take the table as
// a template argument.
void OwnerSave(Entity* e, HostFile* file);
void OwnerLoad(Entity* e, HostFile* file);
const HandlerTable kOwnerTable = {.Command = {{OwnerCommand}}, .Save = {{OwnerSave}}, .Load = {{OwnerLoad}}};
void OwnerSave(Entity* e, HostFile* file) { maplib::SaveWithHandlers<kOwnerTable>(e, file); }
void OwnerLoad(Entity* e, HostFile* file) { maplib::LoadWithHandlers<kOwnerTable>(e, file); }
void OwnerInit(Entity* e) {
  maplib::SetProgramName(e, "Owner");
  e->Kind = EntityKind::Unit;
  e->Category = 4;
  e->UnitClass = 30;
  e->Command = OwnerCommand;
  e->Save = OwnerSave;
  e->Load = OwnerLoad;
}
const maplib::ProgramDef kOwner{"Owner", OwnerInit, maplib::kNoNames, maplib::kNoNames, &kOwnerTable};

// A missing sender or receiver is noted as kNone, so a message without one still appears in the
// list.
void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool) {
  SentMessages().push_back({from ? from->Id : kNone, to ? to->Id : kNone, m.slot, m.code, m.b != 0});
}

}  // namespace
}  // namespace gunteam_test

namespace maplib {
namespace {

// GroupSign, Thing and Owner are placed by these names below, and the last entry of their rows
// supplies the program to run.
constexpr MissionRow kRows[] = {
    {"mighty_horse", LossCategory::OtherToo, 0},
    {"mhorse_truck", LossCategory::OtherToo, 5},
    {"quiet_truck", LossCategory::OtherToo, 15, 0, nullptr, nullptr, &team::kQuietWagon},
    {"ball", LossCategory::NotCounted, 0},
    {"BuckShot", LossCategory::NotCounted, 0},
    {"Grenade", LossCategory::NotCounted, 0},
    {"GroupSign", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kStandInSign},
    {"Thing", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kThing},
    {"Owner", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &gunteam_test::kOwner},
};

}  // namespace

// A const at namespace scope is visible only in its own source file by default; extern lets the
// library link to this one.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
};

}  // namespace maplib

namespace gunteam_test {

std::vector<Sent>& SentMessages() {
  static std::vector<Sent> sent;
  return sent;
}

std::vector<Received>& OwnerCalls() {
  static std::vector<Received> calls;
  return calls;
}

void SetOwnerAnswer(OwnerAnswer answer) { Answer() = std::move(answer); }

const MissionLibraryExports& LinkedLibrary() {
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

// The list ends at a null or an empty name. The first match wins, so a model listed twice gives
// its lower index, and -1 means not in the list.
int ModelIndex(const Entity& e, const char* const* list) {
  for (int i = 0; list[i] != nullptr && list[i][0] != '\0'; ++i) {
    if (std::string_view(list[i]) == e.ModelName) return i;
  }
  return -1;
}

TeamWorld::TeamWorld() {
  maplib_test::SignCalls().clear();
  SentMessages().clear();
  OwnerCalls().clear();
  SetOwnerAnswer(nullptr);
  maplib::team::ResetHorseHits();
  host.Connect();
  // The controllers go in first, so that their ids equal their squad numbers. Anything placed
  // earlier would shift them.
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    EXPECT_TRUE(sign != nullptr && sign->Id == static_cast<uint32_t>(g));
  }
  host.gameTime = 10.0f;
  maplib::SetSendTrace(Trace);
}

// Unhooks the trace and drops the answer, which may refer to locals of the test that has just
// ended.
TeamWorld::~TeamWorld() {
  maplib::SetSendTrace(nullptr);
  SetOwnerAnswer(nullptr);
}

Entity* TeamWorld::Thing(int32_t kind, int32_t squad, Vec3 at, int32_t side) {
  Entity* e = host.Place("Thing", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.Kind = kind;
    r.Category = side;
    r.HitPoints = 1000;
    maplib_test::PlaceAt(r, at, Vec3(1, 0, 0));
  });
  EXPECT_NE(e, nullptr);
  return e;
}

Entity* TeamWorld::Owner(int32_t squad, Vec3 at) {
  Entity* e = host.Place("Owner", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    maplib_test::PlaceAt(r, at, Vec3(1, 0, 0));
  });
  EXPECT_NE(e, nullptr);
  return e;
}

Entity* TeamWorld::HorseOf(const Entity& owner) {
  // A negative id means that no horse was made. The check does not stop the test, and the look-up
  // comes after the tick, once the horse has had its first turn.
  const int32_t id = maplib::team::SpawnTeamHorse(owner, 50.0f);
  EXPECT_GE(id, 0);
  host.Tick(0.0f);
  return host.ById(static_cast<uint32_t>(id));
}

Entity* TeamWorld::Wagon(int32_t squad, Vec3 at, const char* program) {
  Entity* e = host.Place(program, [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    maplib_test::PlaceAt(r, at, Vec3(1, 0, 0));
  });
  EXPECT_NE(e, nullptr);
  host.Tick(0.0f);
  return e;
}

Entity* TeamWorld::HorseOfWagon(const Entity& wagon) {
  // The wagon stores the id of its horse, so the horse is looked up afresh at each call.
  return host.ById(static_cast<uint32_t>(maplib::team::TeamId::Get(wagon)));
}

void TeamWorld::Reload() {
  fakehost::MemoryStream file;
  host.SaveObjects(file);
  // Without going back to the start the load would begin where the save stopped writing.
  file.Rewind();
  ASSERT_TRUE(host.LoadObjects(file)) << host.LogText();
}

std::vector<int32_t> TeamWorld::CodesTo(uint32_t id) const {
  std::vector<int32_t> codes;
  for (const Sent& s : SentMessages()) {
    // Other handler slots are left out, as their code is not an order. The codes stay in the order
    // sent.
    if (s.to == id && s.slot == HandlerSlot::Command) codes.push_back(s.code);
  }
  return codes;
}

std::vector<int32_t> TeamWorld::OwnerCodes(uint32_t id) const {
  std::vector<int32_t> codes;
  for (const Received& r : OwnerCalls()) {
    if (r.owner == id) codes.push_back(r.code);
  }
  return codes;
}

void TeamWorld::RunUntil(const std::function<bool()>& condition, float step, int maxTicks) {
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure.
  ASSERT_TRUE(host.RunUntil(condition, step, maxTicks)) << "condition not met by game time " << host.gameTime;
}

}  // namespace gunteam_test
