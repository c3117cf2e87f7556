/*
 * Seeds two move tree bodies: one built from blocked rectangles on a 400 by 400 map, one written
 * node by node as a square and its four quarters, with two zeroed waypoints.
 */
#include "fuzz/Seeds.h"
#include "tools/world/MoveTreeWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("blocked.bin",
       Bytes(tools::BuildMoveTreeBody(400, 400, 4, tools::BlockedRects({{100, 100, 180, 150}, {300, 20, 320, 390}}))));
  tools::MoveTreeWriter writer;
  writer.Node(0, 0, 400, 400, 0, true);
  writer.Node(0, 0, 200, 200, 10, false);
  writer.Node(0, 200, 200, 400, 11, false);
  writer.Node(200, 0, 400, 200, 12, false);
  writer.Node(200, 200, 400, 400, 13, false);
  Waypoint waypoint{};
  writer.Waypoints({waypoint, waypoint});
  seed("four leaves.bin", Bytes(writer.Body()));
}
