// The interface of a mission library as the host sees it: the program-table
// row ProgInfo and the seven exported functions, bound by name. A library's
// rows, names and lists are its own static data, valid until the host has
// disconnected and unloaded it; the host copies what it keeps. The host calls
// aiDllConnect before any other export and aiDllDisConnect once at the end.
// The host includes this header to bind a library; the frame
// (maplib/MapLibrary.h) implements it. Plain C++ over world/Entity.h.
#pragma once

#include <cstdint>

#include "world/Entity.h"

// A program's init: fills a record for the program (its result is ignored).
using ProgramInit = void (*)(Entity* record);

// One row of a library's program table. Every slot is pointer-sized, in the
// order of the system's 28-byte row. The two name lists end at their first
// empty text (readers also stop at a null pointer); a list with no names
// holds two empty texts. The table ends with a row whose name is empty.
struct ProgInfo {
  const char* name;            // compared case-sensitively, byte by byte
  ProgramInit init;            // null only in the end row
  const char* const* models;   // model files the host preloads; programs pick them by index
  const char* const* sounds;   // read only by the program itself
  intptr_t lossCategory;       // a LossCategory value
  intptr_t lossPoints;         // added to the opponent's score or taken from the player's
  intptr_t reserved;           // read by nothing
};
static_assert(sizeof(ProgInfo) == 7 * sizeof(void*));

// The tallies in which the host counts a destroyed entity.
struct LossCategory {
  enum : int32_t {
    LightCavalry = 0,
    HeavyCavalry = 1,
    LightInfantry = 2,
    HeavyInfantry = 3,
    Other = 4,       // one tally with 6
    NotCounted = 5,  // projectiles, scenery, squad controllers, triggers
    OtherToo = 6,    // gun teams, wagons, civilians, officer figures
    Guns = 7,
  };
};

// The seven exports, by name and type.
extern "C" {
using NumProgsFunction = int32_t (*)();
using GetNameFunction = const char* (*)(uint32_t index);
using AiGetInfoFunction = const char* (*)();
using AiInitObjectFunction = int32_t (*)(const char* name, Entity* record);
using AiDllConnectFunction = void (*)(HostCallbacks* host);
using AiDllDisConnectFunction = void (*)();
using AiGetProgInfoFunction = const ProgInfo* (*)(const char* name);
}

inline constexpr const char* kMissionLibraryExports[] = {
    "NumProgs", "GetName", "aiGetInfo", "aiInitObject", "aiDllConnect", "aiDllDisConnect", "aiGetProgInfo"};
inline constexpr int kMissionLibraryExportCount = 7;

// The seven exports of one library, bound.
struct MissionLibraryExports {
  NumProgsFunction NumProgs = nullptr;
  GetNameFunction GetName = nullptr;
  AiGetInfoFunction aiGetInfo = nullptr;
  AiInitObjectFunction aiInitObject = nullptr;
  AiDllConnectFunction aiDllConnect = nullptr;
  AiDllDisConnectFunction aiDllDisConnect = nullptr;
  AiGetProgInfoFunction aiGetProgInfo = nullptr;
};
