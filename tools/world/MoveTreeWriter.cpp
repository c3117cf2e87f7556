/*
 * Serialises a quadtree of free and blocked map rectangles, then its waypoints, into a growing
 * byte buffer. BuildMoveTreeBody starts with the whole map, and WriteRegion asks the RegionTest
 * about each rectangle and puts a node down before its children. The order of the calls is the
 * format: nothing is patched afterwards, so the waypoints must follow the last node.
 */
#include "tools/world/MoveTreeWriter.h"


namespace tools {

void MoveTreeWriter::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void MoveTreeWriter::Int32(int32_t value) { Bytes(&value, sizeof value); }

void MoveTreeWriter::Node(float x0, float y0, float x1, float y1, int32_t state, bool hasChildren) {
  // The child words are addresses in the files the game reads: 0 in a leaf,
  // something else (never read) in a divided node.
  for (int32_t i = 0; i < 4; ++i) Int32(hasChildren ? 0x1000 + i : 0);
  const float edges[4] = {x0, y0, x1, y1};
  Bytes(edges, sizeof edges);
  Int32(state);
  Int32(0);
  Int32(hasChildren ? 1 : 0);
}

void MoveTreeWriter::Waypoints(const std::vector<Waypoint>& waypoints) {
  Int32(static_cast<int32_t>(waypoints.size()));
  for (const Waypoint& w : waypoints) Bytes(&w, sizeof w);
}

namespace {

void WriteRegion(MoveTreeWriter& out, float x0, float y0, float x1, float y1, int depth, int maxDepth,
                 const RegionTest& test) {
  Region region = test(x0, y0, x1, y1);
  if (region == Region::Mixed && depth >= maxDepth) region = Region::Blocked;
  switch (region) {
    case Region::Free:
      out.Node(x0, y0, x1, y1, MoveTreeState::Free, false);
      return;
    case Region::Blocked:
      out.Node(x0, y0, x1, y1, MoveTreeState::Blocked, false);
      return;
    case Region::Mixed:
      break;
  }
  out.Node(x0, y0, x1, y1, MoveTreeState::Divided, true);
  const float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f;
  WriteRegion(out, x0, y0, cx, cy, depth + 1, maxDepth, test);
  WriteRegion(out, x0, cy, cx, y1, depth + 1, maxDepth, test);
  WriteRegion(out, cx, y0, x1, cy, depth + 1, maxDepth, test);
  WriteRegion(out, cx, cy, x1, y1, depth + 1, maxDepth, test);
}

}  // namespace

std::vector<uint8_t> BuildMoveTreeBody(float width, float height, int maxDepth, const RegionTest& test,
                                       const std::vector<Waypoint>& waypoints) {
  MoveTreeWriter out;
  WriteRegion(out, 0.0f, 0.0f, width, height, 0, maxDepth, test);
  out.Waypoints(waypoints);
  return out.Body();
}

RegionTest BlockedRects(std::vector<BlockedRect> rects) {
  return [rects = std::move(rects)](float x0, float y0, float x1, float y1) {
    bool touched = false;
    for (const BlockedRect& r : rects) {
      // Strict comparisons: rectangles that only share an edge do not overlap. On a 100 x 100 map
      // with one rectangle (0, 0, 50, 50) and maxDepth 1, the root is Mixed, one quarter Blocked
      // and three Free: five nodes of 44 bytes and an empty waypoint list, 224 bytes.
      const bool overlaps = x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1;
      if (!overlaps) continue;
      // One rectangle alone must hold the whole area. Two that cover it between them leave it
      // Mixed, so it is divided further.
      if (r.x0 <= x0 && x1 <= r.x1 && r.y0 <= y0 && y1 <= r.y1) return Region::Blocked;
      touched = true;
    }
    return touched ? Region::Mixed : Region::Free;
  };
}

}  // namespace tools
