// The mission-library frame around the seven exports of maplib/ProgInfo.h.
// Code offers its programs (a ProgramDef, MAPLIB_OFFER_PROGRAM); nothing
// lists the families. Each mission's data file (maplib/missions/<mapNN>/)
// defines kMission: its table's rows in order with loss category, points and
// reserved word, optionally its own lists or program for a row. At the first
// export call the frame builds the table from kMission, taking each row's
// code from the mission's own programs (its triggers) or else the program
// offered under its name; a row whose program is not built is left out. The table never changes after that. The frame's one
// mutable item is the host pointer kept by aiDllConnect: every call into the
// game goes through Host(). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "maplib/ProgInfo.h"
#include "world/Entity.h"

struct HandlerTable;

namespace maplib {

struct SquadMission;        // maplib/squads/SquadMission.h
struct MasterTriggerRules;  // maplib/squads/SquadMission.h
struct ArtilleryMission;    // maplib/Artillery.h

// The most rows a library's table holds before its end row.
inline constexpr size_t kMaxProgramRows = 64;

// A list without names: two empty texts.
inline constexpr const char* kNoNames[] = {"", ""};

// A program as its code offers it.
struct ProgramDef {
  const char* name;
  ProgramInit init;
  const char* const* models = kNoNames;
  const char* const* sounds = kNoNames;
  // The handler table its Save and Load use; null for a program that saves
  // no handlers. Read by tests, never by the host.
  const HandlerTable* handlers = nullptr;
};

// Programs of a mission's own code (its trigger programs), found by their
// rows' names before the offered programs.
struct ProgramList {
  std::span<const ProgramDef* const> programs;
};

// One row of a mission's table as its data file lists it.
struct MissionRow {
  const char* name;
  int32_t lossCategory = LossCategory::NotCounted;
  int32_t lossPoints = 0;
  int32_t reserved = 0;
  // Lists that replace the program's own for this mission (null: the program's).
  const char* const* models = nullptr;
  const char* const* sounds = nullptr;
  // A program of the mission's own code for this row (null: the program
  // offered under the row's name).
  const ProgramDef* program = nullptr;
};

struct MissionDescription {
  // aiGetInfo's text: "Www Mmm dd hh:mm:ss yyyy", fixed per mission.
  const char* buildDate;
  // The loss category of the end row.
  int32_t endCategory;
  std::span<const MissionRow> rows;
  // aiInitObject logs "program %s is created\n" for every name it finds.
  bool logsCreatedPrograms = false;
  // What the mission makes of the squad controller and of its master
  // trigger (null: the shared controller; a master trigger that ends nothing).
  const SquadMission* squads = nullptr;
  const MasterTriggerRules* masterTrigger = nullptr;
  // The mission's own programs (null: none).
  const ProgramList* ownPrograms = nullptr;
  // What the mission makes of its guns and their crews (null: the common form).
  const ArtilleryMission* artillery = nullptr;
};

// Defined by each mission's data file (and by tests that link the frame).
extern const MissionDescription kMission;

// The host's services; valid from aiDllConnect on.
const HostCallbacks& Host();

// Every program offered by the code linked into this library, in link order.
std::span<const ProgramDef* const> OfferedPrograms();
// The program offered under a name, or null.
const ProgramDef* FindOfferedProgram(const char* name);

// This library's program table (what aiGetProgInfo gives): the row of a name,
// or null. Programs whose lists a mission replaces read them from here.
const ProgInfo* ProgramRow(const char* name);

// The number of names of a list: entries before the first empty text or null.
int32_t NameCount(const char* const* list);

// The two results a mission can have, written into the host's Exit.
enum class MissionResult : int32_t { Lost = 5, Won = 6 };
// The one writer of Exit in the libraries. It writes only while Exit is 0:
// the first decision of a mission stands, and a later report in the same
// tick cannot overturn it.
void EndMission(MissionResult result);

}  // namespace maplib

// Places a ProgramDef among the library's offered programs. Use once per
// program, at namespace scope of the file that defines it.
#define MAPLIB_OFFER_PROGRAM(def) MAPLIB_OFFER_PROGRAM_AT(def, __COUNTER__)
#define MAPLIB_OFFER_PROGRAM_AT(def, n) MAPLIB_OFFER_PROGRAM_NAMED(def, n)
#define MAPLIB_OFFER_PROGRAM_NAMED(def, n)                                                      \
  [[gnu::used, gnu::section("maplib_programs")]] static const ::maplib::ProgramDef* const \
      maplib_offered_program_##n = &(def)
