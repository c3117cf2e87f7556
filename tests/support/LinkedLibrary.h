// The seven exports of the mission-library frame linked into the test
// program itself (a test that links the maplib object library and defines
// its own maplib::kMission), bound as the host binds a loaded library's.
// Handy for the tests of program families, which can then call their
// programs' functions directly while the fake host runs them.
#pragma once

#include "maplib/ProgInfo.h"

extern "C" {
int32_t NumProgs();
const char* GetName(uint32_t index);
const char* aiGetInfo();
int32_t aiInitObject(const char* name, Entity* record);
void aiDllConnect(HostCallbacks* host);
void aiDllDisConnect();
const ProgInfo* aiGetProgInfo(const char* name);
}

namespace fakehost {

inline MissionLibraryExports LinkedLibrary() {
  MissionLibraryExports e;
  e.NumProgs = ::NumProgs;
  e.GetName = ::GetName;
  e.aiGetInfo = ::aiGetInfo;
  e.aiInitObject = ::aiInitObject;
  e.aiDllConnect = ::aiDllConnect;
  e.aiDllDisConnect = ::aiDllDisConnect;
  e.aiGetProgInfo = ::aiGetProgInfo;
  return e;
}

}  // namespace fakehost
