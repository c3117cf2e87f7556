/*
 * Sets up the world the civilian tests run in. The constructor restarts the random numbers,
 * connects the fake host and places the squad controllers first, so that a controller's id equals
 * its squad number. It then hooks a trace into command sending, which appends to the live
 * fixture's list through a pointer shared in this file, and the destructor unhooks it. Tests add
 * units on top, call Rebirth when the controllers should be born again over them, and use
 * RoundTrip to save and reload everything.
 */
#include "tests/maplib/civilians/CivilianWorld.h"

#include <cstring>
#include <string_view>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "platform/random.h"
#include "tests/maplib/StandIns.h"
#include "tests/support/LinkedLibrary.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"peasant", LossCategory::OtherToo, 1},
    {"peasant2", LossCategory::OtherToo, 1},
    {"peasant3", LossCategory::OtherToo, 1},
    {"adjutant", LossCategory::OtherToo, 20},
    {"ardelon", LossCategory::OtherToo, 100},
    {"trooperf", LossCategory::HeavyInfantry, 2},
    {"Thing", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kThing},
    {"GroupSign", LossCategory::NotCounted, 0},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
};

}  // namespace maplib

namespace civilians_test {
namespace {

// The trace is a plain function and carries no fixture, so it finds the current one's list here.
// Null means that no fixture is listening.
std::vector<Sent>* gSent = nullptr;

// Undelivered commands are recorded too, with the flag telling them apart, and a null sender or
// receiver becomes kNoTarget.
void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  if (gSent == nullptr || m.slot != HandlerSlot::Command) return;
  int32_t squad = -1;
  // Only the reports carry a squad number; the orders carry points or nothing.
  if (m.b != 0 && m.code == 10) std::memcpy(&squad, reinterpret_cast<const void*>(m.b), sizeof squad);
  gSent->push_back(Sent{from != nullptr ? +from->Id : kNoTarget, to != nullptr ? +to->Id : kNoTarget, m.code,
                        squad, delivered});
}

// Indexed by the enum's value in CodeOf, so the order here must follow that of CivilianProgram.
constexpr const CivilianCode* kCodes[] = {&Civilian<CivilianProgram::Peasant>::kCode,
                                          &Civilian<CivilianProgram::Peasant2>::kCode,
                                          &Civilian<CivilianProgram::Peasant3>::kCode};

}  // namespace

const MissionLibraryExports& LinkedLibrary() {
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

const CivilianCode& CodeOf(CivilianProgram program) { return *kCodes[static_cast<size_t>(program)]; }

Vec3 FacingOf(const Entity& e) { return Vec3(e.Transform.m[0], e.Transform.m[1], e.Transform.m[2]); }

int ModelIndex(const Entity& e, const char* const* models) {
  // A null entry or an empty text ends the list, and names are compared as text, not as pointers.
  for (int i = 0; models[i] != nullptr && models[i][0] != '\0'; ++i) {
    if (std::string_view(models[i]) == e.ModelName) return i;
  }
  return -1;
}

CivilianWorld::CivilianWorld() {
  platform::Rand15Restart();
  host.Connect();
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    EXPECT_TRUE(sign != nullptr && +sign->Id == static_cast<uint32_t>(g));
  }
  host.gameTime = 10.0f;
  // Hooked up after the controllers are placed, so nothing sent at their birth gets into the list.
  gSent = &sent;
  maplib::SetSendTrace(Trace);
}

CivilianWorld::~CivilianWorld() {
  // The list is a member destroyed before the host, so the trace must be gone before either goes
  // down.
  maplib::SetSendTrace(nullptr);
  gSent = nullptr;
}

Entity* CivilianWorld::Unit(const char* program, int32_t squad, Vec3 at, Vec3 facing) {
  Entity* e = host.Place(program, [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    maplib_test::PlaceAt(r, at, facing);
  });
  // The function returns a value, so an ASSERT cannot be used, and a failed placement goes back to
  // the caller as null.
  EXPECT_NE(e, nullptr) << program;
  if (e != nullptr) e->Points[0] = at;  // as a unit read from a mission file stands
  return e;
}

Entity* CivilianWorld::Thing(int32_t squad, Vec3 at) {
  Entity* e = host.Place("Thing", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.Kind = EntityKind::Unit;
    r.Category = 4;
    maplib_test::PlaceAt(r, at, Vec3(1, 0, 0));
  });
  EXPECT_NE(e, nullptr);
  return e;
}

void CivilianWorld::Rebirth() {
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = Sign(g);
    if (sign != nullptr && sign->Born != nullptr) sign->Born(sign);
  }
}

std::vector<Sent> CivilianWorld::SentWith(int32_t code) const {
  std::vector<Sent> out;
  for (const Sent& s : sent) {
    if (s.code == code) out.push_back(s);
  }
  return out;
}

// Records may be replaced by the load, so callers look them up again by id. A failed ASSERT leaves
// this function but not the calling test.
void CivilianWorld::RoundTrip() {
  const std::string before = host.LogText();
  fakehost::MemoryStream stream;
  host.SaveObjects(stream);
  stream.Rewind();
  const bool loaded = host.LoadObjects(stream);
  for (const std::string& line : host.hostLog) ADD_FAILURE() << line;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(host.LogText(), before);
}

}  // namespace civilians_test
