// Writer of MOVETREE chunk bodies (the move tree in pre-order, then the
// waypoint count and the 44-byte waypoints), for test fixtures and the demo
// content. MoveTreeWriter puts down exactly what it is told, damaged bodies
// included; BuildMoveTreeBody makes a well-formed tree from a description of
// the map.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "world/MoveTree.h"

namespace tools {

class MoveTreeWriter {
 public:
  // One node: its rectangle, its state and its has-children word. When
  // hasChildren is set, the four children must follow (child 0 low x low y,
  // 1 low x high y, 2 high x low y, 3 high x high y).
  void Node(float x0, float y0, float x1, float y1, int32_t state, bool hasChildren);
  // The count, then the records.
  void Waypoints(const std::vector<Waypoint>& waypoints);
  void Int32(int32_t value);
  void Bytes(const void* data, size_t size);

  const std::vector<uint8_t>& Body() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

enum class Region { Free, Blocked, Mixed };

// Decides a rectangle (x0, y0, x1, y1) of the map.
using RegionTest = std::function<Region(float x0, float y0, float x1, float y1)>;

// A quadtree over (0, 0) to (width, height): a Mixed rectangle is divided
// until maxDepth, where it becomes a blocked leaf. Then the waypoints.
std::vector<uint8_t> BuildMoveTreeBody(float width, float height, int maxDepth, const RegionTest& test,
                                       const std::vector<Waypoint>& waypoints = {});

struct BlockedRect {
  float x0, y0, x1, y1;
};

// A RegionTest for a map that is free except for some rectangles.
RegionTest BlockedRects(std::vector<BlockedRect> rects);

}  // namespace tools
