// MOVETREE chunk bodies: the tree and the waypoints read from any bytes, then
// leaves looked up inside, on and outside the root, and everything freed.
#include "core/services/Memory.h"
#include "fuzz/FuzzTarget.h"
#include "world/MoveTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t blocks = CurrentBlocks;
  MoveTreeNode* root = LoadMoveTreeChunk(data, size);
  fuzz::Verdict(root != nullptr);
  for (float x : {-10.0f, 0.0f, 100.0f, 1e9f})
    for (float y : {-10.0f, 0.0f, 100.0f, 1e9f}) MoveTreeFindLeaf(root, Vec3(x, y, 0));
  if (WaypointCount < 0 || WaypointCount > kMaxWaypoints) __builtin_trap();
  MoveTreeFree(root);
  FreeGroupRouteState();
  if (CurrentBlocks != blocks) __builtin_trap();  // every node freed
  return 0;
}
