// The nineteen mission libraries linked into the mission targets (a library
// cannot be loaded into a sanitized program): each library's frame and
// programs are one object of their own (fuzz/link_mission.sh) in which
// every name it defines is <folder>_<name>, so that nothing of one library
// is shared with another; LinkedMissions.cpp, which fuzz/CMakeLists.txt
// writes, lists their exports in campaign order.
#pragma once

#include <cstdint>
#include <vector>

#include "maplib/ProgInfo.h"

namespace fuzz {

struct LinkedMission {
  const char* name;  // the mission's name, "1805_2"
  MissionLibraryExports exports;
};

const std::vector<LinkedMission>& LinkedMissions();

}  // namespace fuzz

// The exports of the library of a mission folder, and the table row made of them.
#define FUZZ_MISSION_EXPORTS(folder)                                         \
  extern "C" {                                                               \
  int32_t folder##_NumProgs();                                               \
  const char* folder##_GetName(uint32_t index);                              \
  const char* folder##_aiGetInfo();                                          \
  int32_t folder##_aiInitObject(const char* name, Entity* record);           \
  void folder##_aiDllConnect(HostCallbacks* host);                           \
  void folder##_aiDllDisConnect();                                           \
  const ProgInfo* folder##_aiGetProgInfo(const char* name);                  \
  }
#define FUZZ_MISSION_ROW(name, folder)                                                               \
  fuzz::LinkedMission {                                                                             \
    name, MissionLibraryExports {                                                                   \
      folder##_NumProgs, folder##_GetName, folder##_aiGetInfo, folder##_aiInitObject,               \
          folder##_aiDllConnect, folder##_aiDllDisConnect, folder##_aiGetProgInfo                   \
    }                                                                                               \
  }
