#include "fuzz/Seeds.h"
#include "tools/world/ModelWriter.h"

namespace {

// Two levels absent, shared frame records, a part of an unknown kind and an
// indexed mesh: the branches of the reader the figures do not take.
tools::ModelSpec OddModel() {
  tools::ModelSpec spec;
  spec.levels.resize(kModelLevels);
  spec.levels[1].present = false;
  spec.levels[2].present = false;
  tools::LevelSpec& level = spec.levels[0];
  level.switchDistance = 100.0f;
  level.materials.push_back(tools::FigureMaterial(tools::kFiguresTexture));
  tools::FrameSpec frame;
  tools::PartSpec mesh;
  Matrix4 still;
  MatrixIdentity(still);
  tools::AddBox(mesh.mesh, Vec3(0, 0, 0), Vec3(1, 1, 1), 0, still);
  frame.parts.push_back(mesh);
  tools::PartSpec other;
  other.kind = 7;
  other.bytes = {1, 2, 3, 4};
  frame.parts.push_back(other);
  frame.boxes.push_back(tools::BoxMatrix(Vec3(0, 0, 0), Vec3(1, 1, 1)));
  level.records.push_back(frame);
  level.frames = {0, 0, 0};
  return spec;
}

// Three levels whose frames name one still part, the coarse level too: the
// reader's shared part records.
tools::ModelSpec SharedPartsModel() {
  tools::FigureOptions options;
  options.frames = 3;
  tools::ModelSpec spec = tools::SoldierModel(options);
  for (tools::FrameSpec& frame : spec.levels[2].records) frame.borrowed = {{2, 0, 0}};
  spec.levels[0].records[0].borrowed = {{2, 0, 0}};
  return spec;
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("odd.mdl", Bytes(tools::WriteModel(OddModel())));
  seed("shared.mdl", Bytes(tools::WriteModel(SharedPartsModel())));
  seed("house.mdl", Bytes(tools::WriteModel(tools::HouseModel())));
  seed("tree.mdl", Bytes(tools::WriteModel(tools::TreeModel(1))));
  tools::FigureOptions soldier;
  soldier.frames = 2;
  seed("soldier.mdl", Bytes(tools::WriteModel(tools::SoldierModel(soldier))));
}
