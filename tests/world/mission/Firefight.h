// A small firefight of a real library for the tests that watch one: six of
// map01's French infantry in a line facing six Austrians 150 away on a flat
// map, the camera over the gap. The demo's figures (whose firing frames
// puff smoke) come from build/demo's data archive, mounted where the game
// finds it.
#pragma once

#include <filesystem>
#include <string>

#include "Common/DataMgr/VirtualDrive.h"
#include "tools/world/BattleWriter.h"
#include "tools/world/MissionFileWriter.h"

namespace mission_test::firefight {

inline constexpr int32_t kPlayer = 0, kOpponent = 15, kSoldiers = 6;
inline constexpr float kFrontY = 1000.0f, kGap = 150.0f, kLineX = 900.0f, kFile = 40.0f;
inline constexpr int32_t kEngage = 128;  // the controller's own attack: fight from where they stand
inline constexpr float kPi = 3.14159265f;

inline tools::BattleSquad Line(int32_t squad, const char* program, float y, float facing) {
  tools::BattleSquad s;
  s.squad = squad;
  s.program = program;
  s.count = kSoldiers;
  s.x = kLineX + 2.5f * kFile;
  s.y = y;
  s.facing = facing;
  s.formation = tools::Formation::Line;
  return s;
}

// The two lines facing each other across the gap, the camera over them.
inline tools::BattleSpec Spec(const std::string& library) {
  tools::BattleSpec spec;
  spec.library = library;
  spec.terrain = tools::FlatTerrain(50, 40.0f, 0.0f);
  spec.camera = tools::CameraAt(kLineX + 2.5f * kFile, kFrontY + kGap / 2, 300.0f);
  spec.squads.push_back(Line(kPlayer, "trooperf", kFrontY, kPi / 2));
  spec.squads.push_back(Line(kOpponent, "troopera", kFrontY + kGap, -kPi / 2));
  spec.triggers = {tools::TriggerAt("mtrigger", 30, 40.0f, 40.0f)};
  return spec;
}

// The demo's data archive in the game folder's data folder, mounted as the
// game mounts it.
inline bool MountDemoData(const std::filesystem::path& data, const std::filesystem::path& demo) {
  std::filesystem::create_directories(data);
  if (!std::filesystem::exists(data / "common.pak"))
    std::filesystem::create_symlink(demo / "data" / "common.pak", data / "common.pak");
  delete TheDriveSpace;
  TheDriveSpace = new VirtualDriveSpace();
  return TheDriveSpace->Mount("data\\common.pak");
}

}  // namespace mission_test::firefight
