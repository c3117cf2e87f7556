#include "world/MoveTree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

namespace {

// A node still to be read, and its depth below the root.
struct PendingNode {
  MoveTreeNode* node;
  int depth;
};

// At most this many nodes wait at once: each level read adds three (a node
// gives way to its four children), and none below kMoveTreeMaxDepth.
constexpr size_t kMostPendingNodes = 1 + 3 * static_cast<size_t>(kMoveTreeMaxDepth);

// Reads one node's record into node; true when it is divided and its four
// children follow in the body. A record cut off makes a blocked leaf, a
// has-children word cut off a leaf.
bool ReadNode(MoveTreeNode* node, MoveTreeReader& in) {
  MakeLeaf(node);
  uint8_t bytes[kMoveTreeNodeBytes];
  if (!in.Read(bytes, sizeof bytes)) {
    // Nothing is known of this part of the map: nobody walks there.
    std::memset(&node->x0, 0, sizeof(float) * 4);
    node->state = MoveTreeState::Blocked;
    node->reserved = 0;
    in.truncated = true;
    return false;
  }
  DecodeNode(node, bytes);
  int32_t hasChildren;
  if (!in.ReadInt32(hasChildren)) {
    in.truncated = true;
    return false;
  }
  return hasChildren != 0;
}

// The four children of a divided node, all made or none: a divided node
// whose children cannot all be made stays a leaf.
bool MakeChildren(MoveTreeNode* node) {
  for (int slot = 0; slot < 4; ++slot) {
    node->children[slot] = static_cast<MoveTreeNode*>(MemAlloc(sizeof(MoveTreeNode)));
    if (node->children[slot] != nullptr) continue;
    for (int i = 0; i < slot; ++i) MemFree(node->children[i]);
    MakeLeaf(node);
    return false;
  }
  return true;
}

}  // namespace

// One loop over the nodes still to be read, in the file's pre-order (child 0
// and all below it first), not a recursion: every node is then made and
// freed by the same call wherever it lies in the tree. Made by a recursion
// whose four calls the compiler unrolls, each node's path in the tree was a
// call stack of its own, and the address sanitizer keeps every call stack it
// meets for good: a run reading many trees grew without end.
void MoveTreeLoad(MoveTreeNode* root, MoveTreeReader& in, int depth) {
  if (root == nullptr) return;
  PendingNode pending[kMostPendingNodes];
  size_t waiting = 0;
  pending[waiting++] = {root, std::max(depth, 0)};
  while (waiting > 0) {
    const PendingNode next = pending[--waiting];
    if (!ReadNode(next.node, in)) continue;
    if (next.depth >= kMoveTreeMaxDepth) {
      in.tooDeep = true;
      SkipSubtrees(in, 4);
      continue;
    }
    if (!MakeChildren(next.node)) {
      // What the file holds of its children is passed over.
      in.outOfMemory = true;
      SkipSubtrees(in, 4);
      continue;
    }
    for (int slot = 3; slot >= 0; --slot) pending[waiting++] = {next.node->children[slot], next.depth + 1};
  }
}

void MoveTreeFree(MoveTreeNode* root) {
  std::vector<MoveTreeNode*> pending;
  for (MoveTreeNode* node = root; node != nullptr;) {
    for (MoveTreeNode* child : node->children)
      if (child != nullptr) pending.push_back(child);
    MemFree(node);
    node = nullptr;
    if (!pending.empty()) {
      node = pending.back();
      pending.pop_back();
    }
  }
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
