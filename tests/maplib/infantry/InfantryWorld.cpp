/*
 * Provides the linked mission and the fixture that the foot-soldier tests run on. The mission's
 * rows name the programs the host can place, and the exports built from the linked library are
 * shared by every fixture. The constructor fills the world with squad controllers before a test
 * adds soldiers, so that a squad's number is also its controller's id. Engage then puts a placed
 * soldier into the fight.
 */
#include "tests/maplib/infantry/InfantryWorld.h"

#include <string_view>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "tests/support/LinkedLibrary.h"

namespace maplib {
namespace {

// Every foot program with its usual category and points, then the helpers.
constexpr MissionRow kRows[] = {
    {"trooperf", LossCategory::HeavyInfantry, 2},   {"trooperus", LossCategory::HeavyInfantry, 2},
    {"troopervur", LossCategory::LightInfantry, 1}, {"grenader", LossCategory::HeavyInfantry, 2},
    {"troopera", LossCategory::HeavyInfantry, 2},   {"trooperaus", LossCategory::HeavyInfantry, 2},
    {"landwer", LossCategory::LightInfantry, 1},    {"trooperizm", LossCategory::HeavyInfantry, 2},
    {"trooperlit", LossCategory::HeavyInfantry, 2}, {"trooperp", LossCategory::HeavyInfantry, 2},
    {"trooperi", LossCategory::HeavyInfantry, 2},   {"char_dragun", LossCategory::HeavyInfantry, 2},
    {"egerus", LossCategory::LightInfantry, 1},     {"eger", LossCategory::LightInfantry, 1},
    {"egerpr", LossCategory::LightInfantry, 1},     {"jagger", LossCategory::LightInfantry, 1},
    {"stpeter_mob", LossCategory::LightInfantry, 1},
    {"GroupSign", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kStandInSign},
    {"Thing", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kThing},
};

}  // namespace

// A const at namespace scope is private to its source file unless declared extern, and the linked
// library needs to reach this one.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
};

}  // namespace maplib

namespace infantry_test {
namespace {

// Expands 0, 1, 2 and so on into one code pointer per program, so the position in the array equals
// the enum value that CodeOf indexes with.
template <size_t... I>
constexpr std::array<const InfantryCode*, maplib::kInfantryProgramCount> Codes(std::index_sequence<I...>) {
  return {&Infantry<static_cast<InfantryProgram>(I)>::kCode...};
}
constexpr auto kCodes = Codes(std::make_index_sequence<maplib::kInfantryProgramCount>());

}  // namespace

const MissionLibraryExports& LinkedLibrary() {
  // Built on the first call and kept until the test program ends, so the returned reference stays
  // valid.
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

const InfantryCode& CodeOf(InfantryProgram program) { return *kCodes[static_cast<size_t>(program)]; }

std::vector<InfantryProgram> AllPrograms() {
  std::vector<InfantryProgram> all;
  for (size_t i = 0; i < maplib::kInfantryProgramCount; ++i) all.push_back(static_cast<InfantryProgram>(i));
  return all;
}

Vec3 FacingOf(const Entity& e) { return Vec3(e.Transform.m[0], e.Transform.m[1], e.Transform.m[2]); }

int ModelIndex(const Entity& e, InfantryProgram program) {
  const char* const* models = CodeOf(program).models;
  // Compares the text and gives the first match, so a model named twice in a list yields its lower
  // index.
  for (int i = 0; i < static_cast<int>(maplib::kInfantryModelCount); ++i) {
    if (std::string_view(models[i]) == e.ModelName) return i;
  }
  return -1;
}

InfantryWorld::InfantryWorld() {
  SignCalls().clear();
  host.Connect();
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    EXPECT_TRUE(sign != nullptr && +sign->Id == static_cast<uint32_t>(g));
  }
  // With the clock at 10, a fresh soldier, whose last volley time is 0, is already past its pause.
  host.gameTime = 10.0f;
}

// A trace set by a test may write to that test's local variables, so it must not outlive the test.
InfantryWorld::~InfantryWorld() { maplib::SetSendTrace(nullptr); }

Entity* InfantryWorld::Soldier(InfantryProgram program, int32_t squad, Vec3 at, Vec3 facing) {
  Entity* e = host.Place(NameOf(program), [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    PlaceAt(r, at, facing);
  });
  // ASSERT cannot be used in a function that returns a value, so a failed placement is recorded
  // and null is returned.
  EXPECT_NE(e, nullptr) << NameOf(program);
  return e;
}

Entity* InfantryWorld::Thing(int32_t kind, int32_t squad, Vec3 at) {
  Entity* e = host.Place("Thing", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.Kind = kind;
    r.Category = 4;
    PlaceAt(r, at, Vec3(1, 0, 0));
  });
  EXPECT_NE(e, nullptr);
  return e;
}

void InfantryWorld::Engage(Entity* s, const Entity* target) {
  s->Command(s, 6, 0, 0);
  // Written after the command, so this target stands whatever code 6 chose.
  s->TargetId = target != nullptr ? target->Id : kNoTarget;
}

}  // namespace infantry_test
