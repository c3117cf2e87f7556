// Mission files: maps/<mission>.map of any bytes read as the mission start
// reads it, into a world whose library is the mission's (the first byte
// chooses one of the nineteen, the rest is the file): the terrain, the
// layer tiles, the camera, the saved entities restored through their
// programs' Load handlers, and the move tree. What was read is then used as
// the first frame uses it, and everything must be freed when the mission
// ends.
#include "core/services/Memory.h"
#include "fuzz/MissionWorld.h"
#include "world/MapFile.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"

namespace {

void UseWorld() {
  TheEarth->Build();
  TheEarth->UpdateNormals();
  TheEarth->Draw();
  CommitNewObjects();  // as the first tick ends: controllers made without an Objects chunk enter
  const int32_t count = EntityTable.count;
  if (count < 0 || count > kEntityTableSize) __builtin_trap();
  for (int32_t n = 0; n < count; ++n) {
    const EntityPair& pair = EntityTable.pairs[n];
    if (pair.entity == nullptr) continue;
    if (pair.entity->Id != pair.id || pair.id == kNoId) __builtin_trap();
    if (n > 0 && EntityTable.pairs[n - 1].id > pair.id) __builtin_trap();  // the table stays sorted
    if (ObjectById(pair.id) == nullptr) __builtin_trap();
  }
  for (uint32_t squad = 0; squad < static_cast<uint32_t>(kSquadCount); ++squad)
    if (ObjectById(squad) == nullptr) __builtin_trap();  // every squad has its controller
  if (CurrentGame->moveTree != nullptr) MoveTreeFindLeaf(CurrentGame->moveTree, Vec3(100.0f, 100.0f, 0.0f));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MakeGame();
  const int32_t blocks = CurrentBlocks;
  fuzz::Choices choices(data, size);
  const fuzz::LinkedMission& mission = fuzz::ChosenMission(choices.Byte());
  const std::string file = fuzz::MissionFile(mission);
  fuzz::WriteFile(file, choices.data(), choices.size());
  if (!fuzz::OpenWorld(mission)) __builtin_trap();
  if (fuzz::Verdict(MapFile::Load(file.c_str()))) UseWorld();
  fuzz::CloseWorld();
  if (CurrentBlocks != blocks) __builtin_trap();  // nothing of the mission is left
  return 0;
}
