// The programs of the toolkit tests, linked into the test with the frame and
// the scenery, and the table of the test's own "mission" (TestPrograms.cpp).
#pragma once

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace kit_test {

// Probe: a program with rows of several functions, which notes what reaches it.
void ProbeThinkA(Entity* e);
void ProbeThinkB(Entity* e);
void ProbeThinkC(Entity* e);
void ProbeDie(Entity* e);
void ProbeCommand(Entity* e, int32_t code, intptr_t a, intptr_t b);
void ProbeHurt(Entity* e, uint32_t attacker, int32_t damage);
extern const HandlerTable kProbeHandlers;

// What the probe's handlers last received.
struct ProbeNotes {
  int32_t commands = 0, dies = 0, hurts = 0;
  int32_t code = 0;
  intptr_t a = 0, b = 0;
  uint32_t attacker = 0;
  int32_t damage = 0;
};
extern ProbeNotes gProbeNotes;

// The models a row of the test table lists in place of Stuff's own.
extern const char* const kReplacedModels[];
// A program that only a row of the test table names (offered by nobody).
extern const maplib::ProgramDef kRowOnly;

}  // namespace kit_test
