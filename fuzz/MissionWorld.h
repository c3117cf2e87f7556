// The mission targets' world: a game object over the recording render, with
// the nineteen missions' libraries linked into the target itself
// (LinkedMissions.h); an input's first byte chooses the mission, whose
// library is connected to the host as the mission start connects a loaded
// one, and the world emptied and given a fresh terrain; what the game
// carries from one mission to the next is put back as a new process has it.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/LinkedMissions.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/RecordingEntryPoints.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"

namespace fuzz {

// The mission a choice byte names, and the byte that names a mission.
inline const LinkedMission& ChosenMission(uint8_t choice) {
  return LinkedMissions()[choice % LinkedMissions().size()];
}
inline char MissionChoice(size_t index) { return static_cast<char>(index); }

// maps/<mission>.map, the file the mission start reads.
inline std::string MissionFile(const LinkedMission& mission) { return std::string("maps/") + mission.name + ".map"; }

// Each linked library offers programs of its own: a program that two
// missions share has its own code in each (a table of one library holding
// another's programs would run them on the other's state).
inline void CheckMissionsApart() {
  const std::vector<LinkedMission>& missions = LinkedMissions();
  for (size_t a = 0; a < missions.size(); ++a) {
    const MissionLibraryExports& first = missions[a].exports;
    for (int32_t i = 0; i < first.NumProgs(); ++i) {
      const char* name = first.GetName(static_cast<uint32_t>(i));
      const ProgInfo* mine = first.aiGetProgInfo(name);
      for (size_t b = a + 1; b < missions.size(); ++b) {
        const ProgInfo* other = missions[b].exports.aiGetProgInfo(name);
        if (mine != nullptr && other != nullptr && other->init == mine->init) __builtin_trap();
      }
    }
  }
}

// The game object, made once per process.
inline void MakeGame() {
  static const bool made = [] {
    CheckMissionsApart();
    recording_render::Install();
    std::filesystem::create_directories(std::filesystem::path(Folder()) / "maps");
    CurrentGame = new Game();
    return true;
  }();
  (void)made;
}

// The mission's library connected and the world as the mission start leaves
// it before the mission file is read; false when the library cannot be
// connected.
inline bool OpenWorld(const LinkedMission& mission) {
  MakeGame();
  // Each input as the first mission of a process: a crash replays from its
  // input alone, whatever the inputs before it drew or ticked.
  fresh_process::RestartCarriedState();
  std::memset(MissionName, 0, kMissionNameSize);
  std::strncpy(MissionName, mission.name, kMissionNameSize - 1);
  if (!MapLibraryHost::Connect(mission.exports)) return false;
  ResetWorld();
  delete TheEarth;
  TheEarth = new Earth();
  return true;
}

// Every entity, model, squad list, the move tree and the terrain freed and
// the library disconnected, as the game object's end leaves them.
inline void CloseWorld() {
  MoveTreeFree(CurrentGame->moveTree);
  CurrentGame->moveTree = nullptr;
  FreeGroupRouteState();
  CurrentGame->groupLists.Clear();
  MapLibraryHost::Unload();
  delete TheEarth;
  TheEarth = nullptr;
  recording_render::ClearCalls();
}

}  // namespace fuzz
