// The saved entities of an Objects chunk body of any bytes, restored as the
// mission file's reader restores them: each program's Load handler of the
// library of the mission the first byte chooses reads its record and handler
// positions from the stream. The entity table must come out sorted, with
// unique ids and every squad's controller, and everything must be freed when
// the mission ends.
#include <cstring>

#include "core/services/Memory.h"
#include "fuzz/MissionWorld.h"
#include "world/HostFile.h"
#include "world/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MakeGame();
  const int32_t blocks = CurrentBlocks;
  fuzz::Choices choices(data, size);
  if (!fuzz::OpenWorld(fuzz::ChosenMission(choices.Byte()))) __builtin_trap();
  HostFile stream(choices.data(), choices.size());
  LoadEntities(stream);
  // Read from the body: an entity of a program the reader makes no controller of.
  bool read = false;
  for (int32_t n = 0; n < EntityTable.count; ++n)
    read = read || std::strncmp(EntityTable.pairs[n].entity->ProgramName, kSquadControllerProgram, kEntityNameSize) != 0;
  fuzz::Verdict(read);
  if (stream.position > stream.size) __builtin_trap();  // no read past the body
  for (int32_t n = 0; n < EntityTable.count; ++n) {
    const EntityPair& pair = EntityTable.pairs[n];
    if (pair.entity == nullptr || pair.entity->Id != pair.id || pair.id == kNoId) __builtin_trap();
    if (n > 0 && EntityTable.pairs[n - 1].id >= pair.id) __builtin_trap();  // sorted, one entity an id
  }
  for (uint32_t squad = 0; squad < static_cast<uint32_t>(kSquadCount); ++squad)
    if (ObjectById(squad) == nullptr) __builtin_trap();
  if (NextId <= EntityTable.pairs[EntityTable.count - 1].id) __builtin_trap();  // the next id is free
  fuzz::CloseWorld();
  if (CurrentBlocks != blocks) __builtin_trap();
  return 0;
}
