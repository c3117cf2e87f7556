// The pieces of a generated mission that the e2e tests put into a copy of
// the demo installation: its mission file around the test's own entities,
// its archive of terrain textures (and, where the test draws figures, the
// test library's soldier and flag models), and that archive named in
// system.cfg beside the demo's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_run.h"
#include "tests/world/mission/MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"

namespace e2e {

inline constexpr float kGeneratedCameraHeight = 450.0f;
inline constexpr float kGeneratedFieldSize = 2000.0f;

// The mission file: the earth's mesh and tiles, the entities, the camera
// above (x, y), and an open move tree over the field.
inline std::vector<uint8_t> GeneratedMissionFile(const Earth& earth, const std::vector<uint8_t>& objects, float x,
                                                 float y) {
  tools::MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, tools::MeshBody(earth));
  file.Chunk(ChunkId::Tiles, tools::TilesBody(earth));
  file.Chunk(ChunkId::Objects, objects);
  file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(x, y, kGeneratedCameraHeight)));
  file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(kGeneratedFieldSize, kGeneratedFieldSize, 6,
                                                         tools::BlockedRects({})));
  return file.Data();
}

// The box of the flag model, which a click on the flag finds.
struct FlagBox {
  float halfWidth, height;
};

// The mission's archive at path, in the mission's section: the earth's
// terrain textures, and with a flag box the soldier and flag models too.
inline bool WriteGeneratedMissionData(const std::string& path, const char* mission, const Earth& earth,
                                      std::optional<FlagBox> flag) {
  PakWriter pak;
  pak.BeginSection(mission);
  pak.BeginFolder("textures");
  for (int32_t k = 0; k < kTerrainLayers; ++k) {
    const std::vector<uint8_t> texture = tools::WriteTexture(kTexture565, tools::TerrainAtlas(earth, k));
    pak.AddItem(earth.LayerTextureNames[k], texture.data(), texture.size());
  }
  pak.EndFolder();
  if (flag) {
    pak.BeginFolder("models");
    const std::vector<uint8_t> soldier = tools::WriteModel(tools::SoldierModel());
    const std::vector<uint8_t> box = mission_test::BoxModel(Vec3(-flag->halfWidth, -flag->halfWidth, 0),
                                                            Vec3(flag->halfWidth, flag->halfWidth, flag->height));
    pak.AddItem(testmission::kSoldierModel, soldier.data(), soldier.size());
    pak.AddItem(testmission::kFlagModel, box.data(), box.size());
    pak.EndFolder();
  }
  return pak.Write(path);
}

// The archive (a game-folder name such as "data\\mission.pak") mapped after
// the demo's common archive.
inline void AddArchiveToSystem(const GameFolder& game, const std::string& archive) {
  std::string cfg = game.Read("system.cfg");
  const std::string defpak = "defpak=data\\common.pak";
  cfg.replace(cfg.find(defpak), defpak.size(), defpak + ";" + archive);
  game.Write("system.cfg", cfg);
}

}  // namespace e2e
