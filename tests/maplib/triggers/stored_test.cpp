// The waiting routines of every mission's triggers that a mission file can
// store in a trigger's Think slot: each run from its stored index sets the
// next think time by its own delay and installs the routine it hands over
// to (a pause keeps itself). Several are reached in no other way, so only a
// stored index shows their delays.
#include <cstring>
#include <string>

#include "maplib/EntityKit.h"
#include "maplib/squads/TriggerEngine.h"
#include "tests/maplib/triggers/TriggerWorld.h"

namespace triggers_test {
namespace {

using maplib::trigger::OfferedTriggerSets;
using maplib::trigger::TriggerSet;

constexpr int32_t kKeeps = -1;  // a pause: the routine stays

struct Stored {
  const char* mission;
  const char* trigger;
  int32_t index;  // in the trigger's Think row
  float delay;
  int32_t then;  // the routine's index afterwards
};

// The Think rows of the mission triggers: a rest hands over, a pause only
// renews its think time.
constexpr Stored kStored[] = {
    {"map01", "trigger2", 1, 0.5f, 0}, {"map01", "trigger3", 1, 0.5f, 0}, {"map01", "trigger4", 1, 0.5f, 0},
    {"map02", "trigger1", 1, 0.5f, 0}, {"map02", "trigger2", 1, 0.5f, 0},
    {"map03", "trigger1", 1, 0.5f, 0}, {"map03", "trigger2", 1, 0.5f, 0}, {"map03", "trigger3", 1, 0.5f, 0},
    {"map03", "trigger4", 1, 0.5f, 0},
    {"map04", "trigger1", 1, 0.5f, 0}, {"map04", "trigger4", 1, 0.5f, 0}, {"map04", "trigger4", 2, 0.1f, kKeeps},
    {"map04", "trigger5", 1, 0.5f, 0}, {"map04", "trigger6", 1, 0.5f, 0}, {"map04", "trigger7", 1, 0.5f, 0},
    {"map05", "trigger2", 1, 0.7f, 0}, {"map05", "trigger3", 1, 0.7f, 0}, {"map05", "trigger4", 1, 0.5f, 0},
    {"map05", "trigger5", 1, 0.5f, 0}, {"map05", "trigger6", 1, 0.5f, 0},
    {"map06", "trigger1", 1, 0.5f, 0}, {"map06", "trigger2", 1, 0.5f, 0}, {"map06", "trigger3", 1, 0.5f, 0},
    {"map06", "trigger4", 1, 0.5f, 0}, {"map06", "trigger5", 1, 0.5f, 0},
    {"map07", "trigger1", 1, 1.0f, 0}, {"map07", "trigger2", 1, 1.0f, 0},
    {"map08", "trigger1", 1, 1.0f, 0}, {"map08", "trigger2", 1, 0.2f, 0}, {"map08", "trigger3", 1, 1.0f, 0},
    {"map08", "trigger4", 1, 1.0f, 0},
    {"map09", "trigger2", 1, 1.0f, 0}, {"map09", "trigger3", 0, 1.0f, kKeeps}, {"map09", "trigger3", 1, 1.0f, 0},
    {"map09", "trigger4", 1, 1.0f, 0}, {"map09", "trigger5", 0, 0.1f, kKeeps}, {"map09", "trigger5", 1, 1.0f, 0},
    {"map09", "trigger6", 1, 1.0f, 0}, {"map09", "trigger8", 1, 0.5f, 0}, {"map09", "trigger9", 1, 0.5f, 0},
    {"map10", "trigger2", 2, 1.0f, 1}, {"map10", "trigger3", 0, 0.1f, kKeeps}, {"map10", "trigger3", 1, 1.0f, kKeeps},
    {"map10", "trigger4", 2, 1.0f, 1}, {"map10", "trigger5", 2, 1.0f, 1}, {"map10", "trigger6", 2, 1.0f, 1},
    {"map10", "trigger7", 2, 1.0f, 1}, {"map10", "trigger8", 2, 1.0f, 1},
    {"map11", "trigger3", 1, 0.5f, 0}, {"map11", "trigger4", 0, 0.5f, kKeeps}, {"map11", "trigger5", 1, 0.5f, 0},
    {"map11", "trigger6", 0, 0.5f, kKeeps},
    {"map13", "trigger1", 1, 0.5f, 0}, {"map13", "trigger2", 1, 0.5f, 0}, {"map13", "trigger3", 1, 0.5f, 0},
    {"map13", "trigger4", 1, 0.5f, 0}, {"map13", "trigger5", 1, 1.0f, 0}, {"map13", "trigger8", 1, 0.5f, 0},
    {"map13", "trigger9", 1, 0.5f, 0},
    {"map14", "trigger1", 1, 1.5f, 2}, {"map14", "trigger2", 1, 2.5f, 2}, {"map14", "trigger3", 1, 2.5f, 2},
    {"map15", "trigger1", 4, 0.5f, kKeeps}, {"map15", "trigger2", 1, 0.5f, kKeeps},
    {"map15", "trigger3", 1, 0.5f, kKeeps},
    {"map16", "trigger4", 1, 0.5f, kKeeps},
    {"map18", "trigger3", 1, 0.5f, kKeeps}, {"map18", "trigger3", 2, 0.5f, kKeeps},
    {"map19", "trigger3", 1, 0.5f, kKeeps},
};

// The program of a mission's trigger: its description's place in the set.
const maplib::ProgramDef* ProgramOf(const char* mission, const char* trigger) {
  for (const TriggerSet* set : OfferedTriggerSets()) {
    if (std::strcmp(set->mission, mission) != 0) continue;
    for (const maplib::ProgramDef* p : set->programs.programs)
      if (std::strcmp(p->name, trigger) == 0) return p;
  }
  return nullptr;
}

TEST(StoredRoutines, EachWaitsItsOwnDelayAndHandsOverToItsRoutine) {
  TriggerWorld w;
  for (const Stored& s : kStored) {
    SCOPED_TRACE(std::string(s.mission) + " " + s.trigger + " routine " + std::to_string(s.index));
    const maplib::ProgramDef* program = ProgramOf(s.mission, s.trigger);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->handlers, nullptr);
    const auto& row = program->handlers->Think.functions;
    ASSERT_NE(row[s.index], nullptr);
    alignas(64) uint8_t buffer[kEntityRecordBytes] = {};
    auto* e = reinterpret_cast<Entity*>(buffer);
    program->init(e);
    w.host.gameTime += 1.0f;
    e->Think = row[s.index];
    e->Think(e);
    EXPECT_NEAR(e->NextThink - w.host.gameTime, s.delay, 1e-4f);
    EXPECT_EQ(e->Think, row[s.then == kKeeps ? s.index : s.then]);
  }
  EXPECT_TRUE(w.sent.empty()) << "a waiting routine gives no order";
}

}  // namespace
}  // namespace triggers_test
