#include "world/RayPick.h"

#include <cmath>
#include <vector>

#include "world/Earth.h"
#include "world/HostServices.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"

namespace {

Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Scale(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
float Length(const Vec3& a) { return static_cast<float>(std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z)); }

// The unit vector of a direction; false for a zero or non-finite one.
bool UnitOf(const Vec3& direction, Vec3& unit) {
  const float length = Length(direction);
  if (!std::isfinite(length) || length == 0.0f) return false;
  unit = Scale(direction, 1.0f / length);
  return std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z);
}

// The map rectangle a query marches over (strict on both sides).
struct MapRect {
  float x1, y1;
  bool Contains(const Vec3& p) const { return p.x > 0.0f && p.x < x1 && p.y > 0.0f && p.y < y1; }
};

int32_t MapDiagonal() {
  const double w = TheEarth->WorldWidth, h = TheEarth->WorldHeight;
  return static_cast<int32_t>(std::sqrt(w * w + h * h));
}

// The step limit of a march from p: the diagonal plus p's height above -100.
int32_t MarchLimit(const Vec3& p) {
  const double limit = double(MapDiagonal()) + std::max(0.0, double(p.z) - double(kOffGridHeight));
  return limit < double(kRayStepCap) ? static_cast<int32_t>(limit) : kRayStepCap;
}

// The candidate cells of one query, each once, in the order found.
class Candidates {
 public:
  Candidates() {
    const int32_t cells = TheObjectGrid != nullptr ? TheObjectGrid->CellCount() : 0;
    seen_.assign(static_cast<size_t>(cells), 0);
    list_.clear();
  }
  // A march takes many steps in one cell: the cell it added last adds
  // nothing new, so its neighbours are not looked at again.
  void AddWithNeighbours(const Vec3& p) {
    if (TheObjectGrid == nullptr) return;
    const int32_t cell = TheObjectGrid->CellIndex(p);
    if (cell == last_) return;
    last_ = cell;
    int32_t nearby[kNearbyCells];
    const int32_t cells = TheObjectGrid->NearbyCells(cell, nearby);
    for (int32_t n = 0; n < cells; ++n) Add(nearby[n]);
  }
  const std::vector<int32_t>& List() const { return list_; }

 private:
  void Add(int32_t cell) {
    if (cell < 0 || seen_[cell] || list_.size() >= static_cast<size_t>(kRayCandidateCells)) return;
    seen_[cell] = 1;
    list_.push_back(cell);
  }
  // Reused by every query (main thread only), so a query allocates nothing
  // once they have grown.
  int32_t last_ = kNoCell;
  static constexpr int32_t kNoCell = -2;  // no cell index is this
  static inline std::vector<uint8_t> seen_;
  static inline std::vector<int32_t> list_;
};

bool Matches(const Entity& e, uint32_t kindMask, uint32_t excludedId) {
  return (static_cast<uint32_t>(e.Kind) & kindMask) != 0 && e.Id != excludedId;
}

bool Underground(const Vec3& p) { return p.z <= TheEarth->HeightAtPoint(p); }

// Walks the march from p, collecting the cells; p ends where the march stopped.
void March(Vec3& p, const Vec3& u, const MapRect& rect, int32_t limit, Candidates& cells) {
  for (int32_t step = 0; step < limit; ++step) {
    if (Underground(p) || !rect.Contains(p)) return;
    cells.AddWithNeighbours(p);
    p = Add(p, u);
  }
}

// Whether a box test looks at every matching entity, or only at those the
// frame may draw (the pick ray: a click never finds a trigger's marker or
// the flag a destroyed squad left hanging, which nothing shows).
enum class Drawn { Any, Ever };

// Calls fn(entity, model) for every matching entity with a loaded model in
// the candidate cells, in order (only the drawn ones when asked); fn returns
// false to stop.
template <class Fn>
void ForEachModelled(const Candidates& cells, uint32_t kindMask, uint32_t excludedId, Drawn drawn, Fn fn) {
  for (int32_t cell : cells.List()) {
    Entity** list = TheObjectGrid->cells[cell];
    for (int32_t i = 0; i < TheObjectGrid->counts[cell]; ++i) {
      Entity* e = list[i];
      if (e == nullptr || !Matches(*e, kindMask, excludedId)) continue;
      if (drawn == Drawn::Ever && !EverDrawn(*e)) continue;
      const Model* model = FindEntityModel(*e);
      if (model != nullptr && !fn(e, *model)) return;
    }
  }
}

// The entity whose box the ray meets first, strictly nearer than best (which
// it lowers); null when none.
Entity* NearestHit(const Candidates& cells, const Vec3& origin, const Vec3& u, uint32_t kindMask,
                   uint32_t excludedId, Drawn drawn, float& best) {
  Entity* hit = nullptr;
  ForEachModelled(cells, kindMask, excludedId, drawn, [&](Entity* e, const Model& model) {
    float t = 0.0f;
    if (model.Intersect(origin, u, e->Transform, t) != 0 && t < best) {
      best = t;
      hit = e;
    }
    return true;
  });
  return hit;
}

bool WorldReady() { return TheEarth != nullptr; }

}  // namespace

Entity* RayPickObject(const Vec3& origin, const Vec3& direction, uint32_t kindMask, uint32_t excludedId) {
  Vec3 u;
  if (!WorldReady() || !UnitOf(direction, u)) return nullptr;
  const MapRect rect{static_cast<float>(TheEarth->WorldWidth), static_cast<float>(TheEarth->WorldHeight)};
  const int32_t diagonal = MapDiagonal();
  Vec3 p = origin;
  for (int32_t count = 0; !rect.Contains(p); p = Add(p, u)) {
    if (++count > diagonal) return nullptr;
  }
  Candidates cells;
  March(p, u, rect, MarchLimit(p), cells);
  float best = Length(Sub(p, origin));
  return NearestHit(cells, origin, u, kindMask, excludedId, Drawn::Ever, best);
}

int32_t SegmentPickObject(const Vec3& origin, const Vec3& vector, uint32_t kindMask, uint32_t excludedId) {
  Vec3 u;
  const float length = Length(vector);
  if (!WorldReady() || !(length > kSightReachMargin) || !UnitOf(vector, u)) return 1;
  const MapRect rect{static_cast<float>(TheEarth->WorldWidth), static_cast<float>(TheEarth->WorldHeight)};
  const float reach = length - kSightReachMargin;
  Vec3 p = origin;
  Candidates cells;
  const double steps = std::trunc(double(length));
  March(p, u, rect, steps < double(kRayStepCap) ? static_cast<int32_t>(steps) : kRayStepCap, cells);
  if (Length(Sub(p, origin)) < reach) return 0;
  bool blocked = false;
  ForEachModelled(cells, kindMask, excludedId, Drawn::Any, [&](Entity* e, const Model& model) {
    float t = 0.0f;
    blocked = model.Intersect(origin, u, e->Transform, t) != 0 && t < reach;
    return !blocked;
  });
  return blocked ? 0 : 1;
}

Vec3 RayHitPoint(const Vec3& origin, const Vec3& direction, uint32_t kindMask, uint32_t excludedId) {
  Vec3 u;
  if (!WorldReady() || !UnitOf(direction, u)) return origin;
  const MapRect rect{static_cast<float>(TheEarth->WorldWidth) - TheEarth->CellSizeX,
                     static_cast<float>(TheEarth->WorldHeight) - TheEarth->CellSizeY};
  const int32_t diagonal = MapDiagonal();
  Vec3 p = origin;
  for (int32_t count = 0; !rect.Contains(p); p = Add(p, u)) {
    if (++count > diagonal) break;
  }
  Candidates cells;
  const int32_t limit = MarchLimit(p);
  for (int32_t step = 0; step < limit; ++step) {
    if (Underground(p)) break;
    if (!rect.Contains(p)) {
      p = Add(p, u);
      break;
    }
    cells.AddWithNeighbours(p);
    p = Add(p, u);
  }
  float best = Length(Sub(p, origin));
  if (NearestHit(cells, origin, u, kindMask, excludedId, Drawn::Any, best) != nullptr)
    return Add(origin, Scale(u, best));
  return Sub(p, u);
}

Entity* ObjectAtPoint(const Vec3& point, uint32_t kindMask, uint32_t excludedId) {
  if (TheObjectGrid == nullptr) return nullptr;
  Candidates cells;
  cells.AddWithNeighbours(point);
  for (int32_t cell : cells.List()) {
    Entity** list = TheObjectGrid->cells[cell];
    for (int32_t i = 0; i < TheObjectGrid->counts[cell]; ++i) {
      Entity* e = list[i];
      if (e == nullptr || !Matches(*e, kindMask, excludedId)) continue;
      if (e->Kind == EntityKind::Unit) {
        const Vec3 at = EntityPosition(*e);
        const float dx = point.x - at.x, dy = point.y - at.y;
        const float beside = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
        if (e->Dead == 0 && beside < kSoldierPickRadius && point.z - at.z < kSoldierPickHeight) return e;
        continue;
      }
      const Model* model = FindEntityModel(*e);
      if (model != nullptr && model->ContainsPoint(e->Transform, point) != 0) return e;
    }
  }
  return nullptr;
}
