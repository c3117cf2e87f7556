// The mission targets' world: a game object over the recording render with a
// mission library linked into the target itself (the frame and the programs
// of the first mission), connected to the host as the mission start
// connects a loaded one, and the world emptied and given a fresh terrain.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "fuzz/FuzzTarget.h"
#include "tests/support/LinkedLibrary.h"
#include "tests/support/RecordingEntryPoints.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"

namespace fuzz {

inline constexpr const char* kMissionFile = "maps/1805_2.map";

// The game object, made once per process.
inline void MakeGame() {
  static const bool made = [] {
    recording_render::Install();
    std::strncpy(MissionName, "1805_2", kMissionNameSize - 1);
    std::filesystem::create_directories(std::filesystem::path(Folder()) / "maps");
    CurrentGame = new Game();
    return true;
  }();
  (void)made;
}

// The library connected and the world as the mission start leaves it before
// the mission file is read; false when the library cannot be connected.
inline bool OpenWorld() {
  MakeGame();
  if (!MapLibraryHost::Connect(fakehost::LinkedLibrary())) return false;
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
