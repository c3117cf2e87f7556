// The move tree, the waypoint table and the squad route states of a mission.
// The MOVETREE chunk holds a quadtree of free and blocked rectangles and a
// waypoint graph; its reader makes in-memory nodes (MemAlloc blocks, freed by
// MoveTreeFree), checks every count against the bytes present, bounds the
// depth and never takes an address from the file. The grid navigation reads
// the tree; the waypoint graph is only kept. GroupRouteState holds one int32
// per squad (-1 after loading, 0 after an order or a tick without walkers);
// a squad outside 0 to 39, or no table, reads as 0 and is never written.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/Entity.h"
#include "world/VecMath.h"

inline constexpr size_t kMoveTreeNodeBytes = 40;     // a node in the file
inline constexpr size_t kWaypointBytes = 44;         // a waypoint in the file and in memory
inline constexpr int32_t kMaxWaypoints = 65535;      // entries of the waypoint table
inline constexpr int kMoveTreeMaxDepth = 24;         // a node this deep is read as a leaf
inline constexpr int32_t kNoWaypointCost = 99999990; // cost of a slot without a neighbour

struct MoveTreeState {
  enum : int32_t { Free = 0, Blocked = 1, Divided = -1 };
};

// One node in memory. A divided node splits its rectangle at its centre:
// child 0 low x and low y, 1 low x and high y, 2 high x and low y, 3 high x
// and high y. Whether it has children is decided by children[0] alone.
struct MoveTreeNode {
  MoveTreeNode* children[4];
  float x0, y0, x1, y1;
  int32_t state;  // a MoveTreeState value
  int32_t reserved;
};

// One waypoint, the same 44 bytes in memory and in the file. Direction slots:
// 0 toward +x, 1 toward +y, 2 toward -x, 3 toward -y.
struct Waypoint {
  int32_t neighbour[4];  // index of the neighbour, -1 none
  int32_t cost[4];       // kNoWaypointCost where there is no neighbour
  int32_t reserved;
  float x, y;
};
static_assert(sizeof(Waypoint) == kWaypointBytes);

// A read position in a chunk body.
class MoveTreeReader {
 public:
  MoveTreeReader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data != nullptr ? size : 0) {}
  // Copies count bytes; false (nothing copied, nothing consumed) when fewer remain.
  bool Read(void* out, size_t count);
  bool ReadInt32(int32_t& value) { return Read(&value, sizeof value); }
  size_t Remaining() const { return size_ - position_; }

  bool truncated = false;   // a node or its has-children word was cut off
  bool tooDeep = false;     // subtrees below kMoveTreeMaxDepth were skipped
  bool outOfMemory = false; // a child node could not be allocated

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Reads one node and everything below it into node (allocated by the
// caller), depth being node's own depth. A node cut off by the end of the
// body is a blocked leaf; a has-children word cut off leaves a leaf; a node
// at kMoveTreeMaxDepth is a leaf whose subtrees are skipped. Neither the
// reading nor the freeing recurses: every node is made and freed by one and
// the same call, whatever the tree's shape.
void MoveTreeLoad(MoveTreeNode* node, MoveTreeReader& in, int depth = 0);
// Frees node, its children and everything below them (MemFree).
void MoveTreeFree(MoveTreeNode* node);
// The leaf holding the point (x and y): a point on a dividing line belongs to
// the low side; a point outside the root ends in a border leaf. Null for a
// null node.
const MoveTreeNode* MoveTreeFindLeaf(const MoveTreeNode* node, const Vec3& point);

// The waypoint table of the running mission.
extern int32_t WaypointCount;
extern Waypoint Waypoints[kMaxWaypoints];

// Reads the int32 count and the waypoints into the table; the count is
// clamped to the table and to the whole records left in the body.
void LoadWaypoints(MoveTreeReader& in);

// Reads a MOVETREE chunk body: logs "Loading MoveTree...\n", builds the tree
// (the returned root, a MemAlloc block; null only when no memory), fills the
// waypoint table, and sets every squad's route state to -1, creating the
// table of route states when there is none. Damage is logged and read
// around as MoveTreeLoad and LoadWaypoints say.
MoveTreeNode* LoadMoveTreeChunk(const void* body, size_t length);

// ---- Squad route states ----

inline constexpr int32_t kGroupRouteNone = -1;  // the squad's walks end at their next step
inline constexpr int32_t kGroupRouteReady = 0;

// The 40 route states, or null while none exist.
extern int32_t* GroupRouteState;

// Creates the table when there is none and sets every entry to -1.
void ResetGroupRouteState();
// Releases the table (the game object's destruction).
void FreeGroupRouteState();
// A squad's entry; 0 for a squad outside 0 to 39 or when no table exists.
inline int32_t GroupRouteOf(int64_t squad) {
  if (GroupRouteState == nullptr || !IsSquadNumber(squad)) return kGroupRouteReady;
  return GroupRouteState[squad];
}
// Writes a squad's entry; refused for a squad outside 0 to 39 or without a table.
bool SetGroupRoute(int64_t squad, int32_t value);
