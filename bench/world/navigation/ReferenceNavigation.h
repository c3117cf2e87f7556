// The grid search and step as they were before the search kept its tables
// compactly and shared them: a table of (cell, cost) pairs sorted at the end
// of every search, one per unit. The benchmark's peer, on the same grid
// (world/GridNavigation.h's bitmaps), with its own queue, cache and debt;
// it also checks that the tables of both agree cell for cell.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/GridNavigation.h"

namespace reference {

using Table = std::vector<std::pair<int32_t, float>>;  // sorted by cell

Table Search(const Vec3& unitPosition, const Vec3& destination);
bool Cost(const Table& table, int32_t column, int32_t row, float& cost);

// GridPathDirection's rules over the peer's own cache and debt.
struct Navigator {
  std::unordered_map<uint32_t, Table> cache;
  float debt = 0.0f;
  Vec3& Direction(Vec3& out, const Vec3& unitPosition, const Vec3& destination, uint32_t entityId);
  void Repay();
};

}  // namespace reference
