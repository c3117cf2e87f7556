/*
 * Supplies the programs and the mission table that the frame and toolkit tests run against. A new
 * Probe passes through its init, which leaves the rest to Born; Born resets the record and puts
 * the handlers in place. Die, Command and Hurt then record what they receive in gProbeNotes, which
 * is shared by the tests and has to be zeroed by them. The rows of kMission are matched by name
 * with the programs offered here and in the scenery, or carry a program of their own.
 */
#include "tests/maplib/kit/TestPrograms.h"

namespace kit_test {

ProbeNotes gProbeNotes;

namespace {

void ProbeBorn(Entity* e);
constexpr FileHandler ProbeSave = maplib::SaveWithHandlers<kProbeHandlers>;
constexpr FileHandler ProbeLoad = maplib::LoadWithHandlers<kProbeHandlers>;

// Only the two ways into a probe's life are set here: Born for a new one and Load for a saved one.
void ProbeInit(Entity* e) {
  e->Born = ProbeBorn;
  e->Load = ProbeLoad;
}

void ProbeBorn(Entity* e) {
  // ResetEntity empties the handler slots, so it has to come before the assignments below.
  maplib::ResetEntity(e);
  maplib::SetProgramName(e, "Probe");
  e->Kind = EntityKind::Unit;
  e->Think = ProbeThinkA;
  e->Command = ProbeCommand;
  e->Hurt = ProbeHurt;
  e->Die = ProbeDie;
  e->Save = ProbeSave;
  e->Load = ProbeLoad;
}

// A shot: the tests give it its flight.
void ShotInit(Entity* e) {
  maplib::SetProgramName(e, "Shot");
  e->Kind = EntityKind::Shot;
}

void RowOnlyInit(Entity* e) { maplib::SetProgramName(e, "RowOnly"); }

const maplib::ProgramDef kProbe{"Probe", ProbeInit, maplib::kNoNames, maplib::kNoNames, &kProbeHandlers};
const maplib::ProgramDef kShot{"Shot", ShotInit};
const maplib::ProgramDef kNoInit{"NoInit", nullptr};

}  // namespace

// Distinct bodies, so that no build folds them into one function.
void ProbeThinkA(Entity* e) { e->HitPoints += 1; }
void ProbeThinkB(Entity* e) { e->HitPoints += 20; }
void ProbeThinkC(Entity* e) { e->HitPoints += 300; }
void ProbeDie(Entity*) { ++gProbeNotes.dies; }
void ProbeCommand(Entity*, int32_t code, intptr_t a, intptr_t b) {
  ++gProbeNotes.commands;
  gProbeNotes.code = code;
  gProbeNotes.a = a;
  gProbeNotes.b = b;
}
void ProbeHurt(Entity*, uint32_t attacker, int32_t damage) {
  ++gProbeNotes.hurts;
  gProbeNotes.attacker = attacker;
  gProbeNotes.damage = damage;
}

const HandlerTable kProbeHandlers = {
    .Die = {{ProbeDie}},
    .Hurt = {{ProbeHurt}},
    .Think = {{ProbeThinkA, ProbeThinkB, ProbeThinkC}},
    .Command = {{ProbeCommand}},
    .Born = {{ProbeBorn}},
    .Save = {{ProbeSave}},
    .Load = {{ProbeLoad}},
};

const char* const kReplacedModels[] = {"stuff\\other_a.mdl", "stuff\\other_b.mdl", ""};
const maplib::ProgramDef kRowOnly{"RowOnlyCode", RowOnlyInit};

MAPLIB_OFFER_PROGRAM(kProbe);
MAPLIB_OFFER_PROGRAM(kShot);
MAPLIB_OFFER_PROGRAM(kNoInit);

}  // namespace kit_test

namespace maplib {
namespace {

// Two rows never reach the finished table: NotBuilt, which no program offers, and NoInit, whose
// program has a null init. RowOnly needs no offer because its row points at the program itself.
constexpr MissionRow kRows[] = {
    {"Tree"},
    {"NotBuilt", LossCategory::HeavyInfantry, 2},
    {"Stuff", LossCategory::NotCounted, 0, 0, kit_test::kReplacedModels},
    {"Probe", LossCategory::HeavyInfantry, 7, 1},
    {"RowOnly", LossCategory::OtherToo, 20, 0, nullptr, nullptr, &kit_test::kRowOnly},
    {"NoInit"},
    {"Shot"},
    {"Building"},
    {"Ambient"},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Tue Jan 02 03:04:05 2001",
    .endCategory = LossCategory::OtherToo,
    .rows = kRows,
};

}  // namespace maplib
