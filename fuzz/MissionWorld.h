// The mission targets' world: a game object over the recording render, with
// the nineteen missions' libraries linked into the target itself
// (LinkedMissions.h); an input's first byte chooses the mission, whose
// library is connected to the host as the mission start connects a loaded
// one, and the world emptied and given a fresh terrain.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/LinkedMissions.h"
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

// The game object, made once per process.
inline void MakeGame() {
  static const bool made = [] {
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
