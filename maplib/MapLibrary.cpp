#include "maplib/MapLibrary.h"

#include <cstring>

#define MAPLIB_EXPORT extern "C" __attribute__((visibility("default")))

// The linker's bounds of the offered programs (weak: a library may offer none).
extern "C" {
extern const maplib::ProgramDef* const __start_maplib_programs[] __attribute__((weak, visibility("hidden")));
extern const maplib::ProgramDef* const __stop_maplib_programs[] __attribute__((weak, visibility("hidden")));
}

namespace maplib {
namespace {

// The frame's one item of mutable state: null until aiDllConnect, never cleared.
HostCallbacks* gHost = nullptr;

bool IsEnd(const char* name) { return name == nullptr || name[0] == '\0'; }

struct ProgramTable {
  ProgInfo rows[kMaxProgramRows + 1];
  uint32_t count = 0;  // rows before the end row
};

ProgInfo RowFor(const MissionRow& row, const ProgramDef& program) {
  return ProgInfo{row.name,
                  program.init,
                  row.models ? row.models : program.models,
                  row.sounds ? row.sounds : program.sounds,
                  row.lossCategory,
                  row.lossPoints,
                  row.reserved};
}

// A program of the mission's own code under a row's name, or null.
const ProgramDef* OwnProgram(const char* name) {
  if (kMission.ownPrograms == nullptr) return nullptr;
  for (const ProgramDef* program : kMission.ownPrograms->programs) {
    if (program != nullptr && std::strcmp(program->name, name) == 0) return program;
  }
  return nullptr;
}

ProgramTable BuildTable() {
  ProgramTable table{};
  for (const MissionRow& row : kMission.rows) {
    if (table.count == kMaxProgramRows || IsEnd(row.name)) break;
    const ProgramDef* program = row.program ? row.program : OwnProgram(row.name);
    if (program == nullptr) program = FindOfferedProgram(row.name);
    if (program == nullptr || program->init == nullptr) continue;  // not built into this library
    table.rows[table.count++] = RowFor(row, *program);
  }
  table.rows[table.count] = ProgInfo{"", nullptr, nullptr, nullptr, kMission.endCategory, 0, 0};
  return table;
}

// Built at the first call of an export, after every static initialiser (the
// description of a test may be built by one); constant from then on.
const ProgramTable& Table() {
  static const ProgramTable table = BuildTable();
  return table;
}

}  // namespace

const HostCallbacks& Host() { return *gHost; }

std::span<const ProgramDef* const> OfferedPrograms() {
  if (__start_maplib_programs == nullptr || __stop_maplib_programs == nullptr) return {};
  return {__start_maplib_programs, __stop_maplib_programs};
}

const ProgramDef* FindOfferedProgram(const char* name) {
  if (name == nullptr) return nullptr;
  for (const ProgramDef* program : OfferedPrograms()) {
    if (program != nullptr && std::strcmp(program->name, name) == 0) return program;
  }
  return nullptr;
}

const ProgInfo* ProgramRow(const char* name) {
  if (name == nullptr) return nullptr;
  const ProgramTable& table = Table();
  for (uint32_t i = 0;; ++i) {
    const ProgInfo& row = table.rows[i];
    if (std::strcmp(name, row.name) == 0) return &row;  // the empty name finds the end row
    if (IsEnd(row.name)) return nullptr;
  }
}

int32_t NameCount(const char* const* list) {
  int32_t count = 0;
  while (list != nullptr && !IsEnd(list[count])) ++count;
  return count;
}

void EndMission(MissionResult result) {
  int32_t* exit = Host().Exit;
  if (*exit == 0) *exit = static_cast<int32_t>(result);
}

}  // namespace maplib

using maplib::Table;

MAPLIB_EXPORT int32_t NumProgs() { return static_cast<int32_t>(Table().count); }

MAPLIB_EXPORT const char* GetName(uint32_t index) {
  return index < Table().count ? Table().rows[index].name : nullptr;
}

MAPLIB_EXPORT const char* aiGetInfo() { return maplib::kMission.buildDate; }

MAPLIB_EXPORT const ProgInfo* aiGetProgInfo(const char* name) { return maplib::ProgramRow(name); }

MAPLIB_EXPORT int32_t aiInitObject(const char* name, Entity* record) {
  if (name == nullptr) return 0;
  const auto& table = Table();
  for (uint32_t i = 0; i < table.count; ++i) {
    const ProgInfo& row = table.rows[i];
    if (std::strcmp(name, row.name) != 0) continue;
    if (maplib::kMission.logsCreatedPrograms) maplib::Host().Log("program %s is created\n", name);
    row.init(record);
    return 1;
  }
  return 0;
}

MAPLIB_EXPORT void aiDllConnect(HostCallbacks* host) {
  maplib::gHost = host;
  host->Log("AI library Connected.\n");
  host->Log("Entity size:%d.\n", static_cast<int>(kEntitySavedBytes));
}

MAPLIB_EXPORT void aiDllDisConnect() { maplib::Host().Log("AI library DisConnected:\n"); }
