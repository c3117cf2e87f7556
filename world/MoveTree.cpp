#include "world/MoveTree.h"

#include <array>
#include <cstring>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "world/Entity.h"

int32_t WaypointCount = 0;
Waypoint Waypoints[kMaxWaypoints];
int32_t* GroupRouteState = nullptr;

namespace {

constexpr size_t kNodeRecordBytes = kMoveTreeNodeBytes + sizeof(int32_t);  // node and has-children word

std::array<int32_t, kSquadCount> routeStorage;

// The node's fields from its 40 file bytes; the four child words carry no
// meaning in the file and are not read.
void DecodeNode(MoveTreeNode* node, const uint8_t* bytes) {
  std::memcpy(&node->x0, bytes + 16, 4);
  std::memcpy(&node->y0, bytes + 20, 4);
  std::memcpy(&node->x1, bytes + 24, 4);
  std::memcpy(&node->y1, bytes + 28, 4);
  std::memcpy(&node->state, bytes + 32, 4);
  std::memcpy(&node->reserved, bytes + 36, 4);
}

void MakeLeaf(MoveTreeNode* node) {
  for (MoveTreeNode*& child : node->children) child = nullptr;
}

// Passes over `count` whole subtrees without keeping them. Iterative, so the
// depth of what is skipped does not matter; it ends with the body.
void SkipSubtrees(MoveTreeReader& in, size_t count) {
  uint8_t record[kNodeRecordBytes];
  while (count > 0) {
    if (!in.Read(record, sizeof record)) {
      in.truncated = true;
      return;
    }
    --count;
    int32_t hasChildren;
    std::memcpy(&hasChildren, record + kMoveTreeNodeBytes, 4);
    if (hasChildren != 0) count += 4;
  }
}

}  // namespace

bool MoveTreeReader::Read(void* out, size_t count) {
  if (count > Remaining()) return false;
  std::memcpy(out, data_ + position_, count);
  position_ += count;
  return true;
}

void MoveTreeLoad(MoveTreeNode* node, MoveTreeReader& in, int depth) {
  if (node == nullptr) return;
  MakeLeaf(node);
  uint8_t bytes[kMoveTreeNodeBytes];
  if (!in.Read(bytes, sizeof bytes)) {
    // Nothing is known of this part of the map: nobody walks there.
    std::memset(&node->x0, 0, sizeof(float) * 4);
    node->state = MoveTreeState::Blocked;
    node->reserved = 0;
    in.truncated = true;
    return;
  }
  DecodeNode(node, bytes);
  int32_t hasChildren;
  if (!in.ReadInt32(hasChildren)) {
    in.truncated = true;
    return;
  }
  if (hasChildren == 0) return;
  if (depth >= kMoveTreeMaxDepth) {
    in.tooDeep = true;
    SkipSubtrees(in, 4);
    return;
  }
  for (int slot = 0; slot < 4; ++slot) {
    auto* child = static_cast<MoveTreeNode*>(MemAlloc(sizeof(MoveTreeNode)));
    if (child == nullptr) {
      // A divided node whose first child is missing is a leaf; what was read
      // of its children goes, and the rest of them is passed over.
      in.outOfMemory = true;
      for (int i = 0; i < slot; ++i) MoveTreeFree(node->children[i]);
      MakeLeaf(node);
      SkipSubtrees(in, static_cast<size_t>(4 - slot));
      return;
    }
    node->children[slot] = child;
    MoveTreeLoad(child, in, depth + 1);
  }
}

void MoveTreeFree(MoveTreeNode* node) {
  if (node == nullptr) return;
  for (MoveTreeNode* child : node->children) MoveTreeFree(child);
  MemFree(node);
}

const MoveTreeNode* MoveTreeFindLeaf(const MoveTreeNode* node, const Vec3& point) {
  if (node == nullptr) return nullptr;
  while (node->children[0] != nullptr) {
    const float cx = (node->x0 + node->x1) / 2.0f;
    const float cy = (node->y0 + node->y1) / 2.0f;
    const bool lowX = point.x <= cx, lowY = point.y <= cy;
    const int slot = lowX ? (lowY ? 0 : 1) : (lowY ? 2 : 3);
    const MoveTreeNode* next = node->children[slot];
    if (next == nullptr) break;  // only a hand-made tree can lack a later child
    node = next;
  }
  return node;
}

void LoadWaypoints(MoveTreeReader& in) {
  int32_t count = 0;
  if (!in.ReadInt32(count)) {
    LogPrintf("LoadWaypoints(): the body ends before the waypoint count\n");
    count = 0;
  }
  if (count < 0) {
    LogPrintf("LoadWaypoints(): negative waypoint count %d, none read\n", count);
    count = 0;
  }
  if (count > kMaxWaypoints) {
    LogPrintf("LoadWaypoints(): %d waypoints, the table holds %d\n", count, kMaxWaypoints);
    count = kMaxWaypoints;
  }
  const size_t whole = in.Remaining() / kWaypointBytes;
  if (static_cast<size_t>(count) > whole) {
    LogPrintf("LoadWaypoints(): %d waypoints announced, %zu present\n", count, whole);
    count = static_cast<int32_t>(whole);
  }
  for (int32_t i = 0; i < count; ++i) in.Read(&Waypoints[i], kWaypointBytes);
  WaypointCount = count;
}

MoveTreeNode* LoadMoveTreeChunk(const void* body, size_t length) {
  LogPrintf("Loading MoveTree...\n");
  MoveTreeReader in(body, length);
  auto* root = static_cast<MoveTreeNode*>(MemAlloc(sizeof(MoveTreeNode)));
  if (root == nullptr) {
    LogPrintf("LoadMoveTreeChunk(): cannot allocate the root node\n");
    SkipSubtrees(in, 1);  // the waypoints follow the tree
  } else {
    MoveTreeLoad(root, in);
    if (in.truncated) LogPrintf("LoadMoveTreeChunk(): the move tree is cut short; what is missing is blocked\n");
    if (in.tooDeep) LogPrintf("LoadMoveTreeChunk(): move tree deeper than %d levels, the deeper nodes are ignored\n", kMoveTreeMaxDepth);
    if (in.outOfMemory) LogPrintf("LoadMoveTreeChunk(): out of memory, parts of the move tree are leaves\n");
  }
  LoadWaypoints(in);
  ResetGroupRouteState();
  return root;
}

void ResetGroupRouteState() {
  GroupRouteState = routeStorage.data();
  routeStorage.fill(kGroupRouteNone);
}

void FreeGroupRouteState() { GroupRouteState = nullptr; }

bool SetGroupRoute(int64_t squad, int32_t value) {
  if (GroupRouteState == nullptr || !IsSquadNumber(squad)) return false;
  GroupRouteState[squad] = value;
  return true;
}
