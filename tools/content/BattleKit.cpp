#include "tools/content/BattleKit.h"

#include <algorithm>
#include <cmath>

#include "tools/content/Wardrobe.h"
#include "tools/world/MissionFileWriter.h"

namespace tools::content {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBedDepth = -14.0f;      // the river bed, below the water level 0
constexpr float kBankWidth = 70.0f;      // the banks slope out over this much
constexpr float kDeckHeight = 2.5f;      // a bridge's deck, a ford's bar: just dry
constexpr float kWaterSurface = 2.0f;    // the rivers' surface, just under the decks
constexpr float kLandFloor = 6.0f;       // the rolling ground's lowest
constexpr float kRoadHalfWidth = 22.0f;
constexpr float kHouseBlock = 36.0f;     // half the side of the square a house blocks
constexpr int32_t kForestKinds = 12, kTreeKinds = 9;
constexpr int32_t kHouseKinds = kBridgeKind - kForestKinds;  // the Building list's houses but its last, the bridge
constexpr float kBridgeBankReach = 45.0f;  // a bridge runs this far beyond the bed each side, into the banks
constexpr float kMasterTriggerCorner = 60.0f;
constexpr float kSandBelow = 5.0f;       // ground this low is the bed's sand
constexpr float kRockAbove = 0.8f;       // of a hill's height: its rocky top
enum TerrainType { kGrass = 0, kField = 1, kSand = 2, kRock = 3, kMud = 4 };

// A hash of a point and a seed: 0 to 1, the same on every build.
float Hash(int32_t x, int32_t y, int32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The nearest point of a course to p: its distance, and the point.
struct Nearest {
  float distance = 1e9f;
  Point at;
};
Nearest NearestOn(const std::vector<Point>& course, Point p) {
  Nearest best;
  for (size_t k = 0; k + 1 < course.size(); ++k) {
    const Point a = course[k], b = course[k + 1];
    const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    const Point q{a.x + t * dx, a.y + t * dy};
    const float d = std::hypot(p.x - q.x, p.y - q.y);
    if (d < best.distance) best = {d, q};
  }
  if (course.size() == 1) best = {std::hypot(p.x - course[0].x, p.y - course[0].y), course[0]};
  return best;
}

float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

float LandHeight(const Battle& b, Point p) {
  const float phase = static_cast<float>(b.seed) * 0.7f;
  float h = kLandFloor + b.rolling * (0.6f + 0.4f * std::sin(p.x * 0.0047f + phase) * std::cos(p.y * 0.0037f - phase) +
                                      0.3f * std::sin((p.x + 2.0f * p.y) * 0.0021f + phase));
  for (const Hill& hill : b.heights) {
    const float d = Distance(p, hill.at);
    if (d < hill.radius) h += hill.height * Smooth(1.0f - d / hill.radius);
  }
  return h;
}

// The deck reaches a cell further than its half width, so that every cell
// within the half width has all its corners dry and is walked on.
bool OnCrossing(const River& r, Point bed) {
  for (const Crossing& c : r.crossings)
    if (Distance(bed, c.at) <= c.halfWidth + kBattleCellSize) return true;
  return false;
}

// The ground at p: the land, cut by each river's bed and banks except where
// it is crossed.
float GroundHeight(const Battle& b, Point p) {
  float h = LandHeight(b, p);
  for (const River& r : b.rivers) {
    const Nearest n = NearestOn(r.course, p);
    if (n.distance > r.halfWidth + kBankWidth) continue;
    const float bank = Smooth((n.distance - r.halfWidth) / kBankWidth);
    const float bed = OnCrossing(r, n.at) ? kDeckHeight : kBedDepth;
    h = std::min(h, bed + (h - bed) * bank);
  }
  return h;
}

bool NearRoad(const Battle& b, Point p) {
  for (const Road& r : b.roads)
    if (NearestOn(r.course, p).distance <= kRoadHalfWidth) return true;
  return false;
}

Point VertexPoint(int32_t i, int32_t j) {
  return {static_cast<float>(i) * kBattleCellSize, static_cast<float>(j) * kBattleCellSize};
}

// A cell is wet when any corner lies below the water level.
bool WetCell(const Battle& b, int32_t i, int32_t j) {
  for (int32_t di = 0; di <= 1; ++di)
    for (int32_t dj = 0; dj <= 1; ++dj)
      if (GroundHeight(b, VertexPoint(i + di, j + dj)) < 0.0f) return true;
  return false;
}

bool DryAt(const Battle& b, Point p) {
  const int32_t i = std::clamp(static_cast<int32_t>(p.x / kBattleCellSize), 0, kBattleCells - 1);
  const int32_t j = std::clamp(static_cast<int32_t>(p.y / kBattleCellSize), 0, kBattleCells - 1);
  return !WetCell(b, i, j);
}

int32_t TypeOf(const Battle& b, int32_t i, int32_t j) {
  const Point middle{(static_cast<float>(i) + 0.5f) * kBattleCellSize, (static_cast<float>(j) + 0.5f) * kBattleCellSize};
  const float h = GroundHeight(b, middle);
  if (h < kSandBelow) return kSand;
  if (NearRoad(b, middle)) return kSand;
  for (const Hill& hill : b.heights)
    if (hill.height > 0.0f && Smooth(1.0f - Distance(middle, hill.at) / hill.radius) > kRockAbove) return kRock;
  if (Hash(i / 7, j / 6, b.seed) < 0.3f) return kField;
  if (Hash(i / 4, j / 4, b.seed + 50) < 0.06f) return kMud;
  return kGrass;
}

void AddVillage(const Battle& b, const Village& v, int32_t index, BattleSpec& spec) {
  const int32_t perRow = std::max(2, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(v.houses)))));
  for (int32_t h = 0; h < v.houses; ++h) {
    const float col = static_cast<float>(h % perRow) - 0.5f * static_cast<float>(perRow - 1);
    const float row = static_cast<float>(h / perRow) - 0.5f * static_cast<float>((v.houses - 1) / perRow);
    const Point p{v.at.x + v.spread * col, v.at.y + v.spread * row};
    if (!DryAt(b, p)) continue;
    const int32_t kind = kForestKinds + static_cast<int32_t>(Hash(h, index, b.seed) * kHouseKinds) % kHouseKinds;
    spec.props.push_back({"Building", kind, p.x, p.y, 0.5f * kPi * static_cast<float>(h % 2)});
    spec.blocked.push_back({p.x - kHouseBlock, p.y - kHouseBlock, p.x + kHouseBlock, p.y + kHouseBlock});
  }
}

// A wood: a forest model in its middle and single trees about it, none on
// water; woods are not blocked (foot and horse pass through them).
void AddWood(const Battle& b, const Wood& w, int32_t index, BattleSpec& spec) {
  if (DryAt(b, w.at))
    spec.props.push_back({"Building", static_cast<int32_t>(Hash(index, 1, b.seed) * kForestKinds) % kForestKinds,
                          w.at.x, w.at.y, 0.0f});
  for (int32_t t = 0; t < w.trees; ++t) {
    const float angle = 2.0f * kPi * Hash(t, index + 11, b.seed);
    const float r = w.radius * std::sqrt(Hash(index + 5, t, b.seed));
    const Point p{w.at.x + r * std::cos(angle), w.at.y + r * std::sin(angle)};
    if (p.x < 0.0f || p.y < 0.0f || p.x >= kBattleMapSize || p.y >= kBattleMapSize || !DryAt(b, p)) continue;
    spec.props.push_back({"Tree", static_cast<int32_t>(Hash(t, t, b.seed + index) * kTreeKinds) % kTreeKinds, p.x,
                          p.y, 2.0f * kPi * Hash(t, index, b.seed + 9)});
  }
}

// The unit vector along a course at its point nearest to p: the segment's
// way, or between two segments at the point where they meet, the way of both.
Point CourseWay(const std::vector<Point>& course, Point p) {
  const Nearest near = NearestOn(course, p);
  Point sum;
  for (size_t k = 0; k + 1 < course.size(); ++k) {
    if (NearestOn({course[k], course[k + 1]}, p).distance > near.distance + 0.01f) continue;
    const float dx = course[k + 1].x - course[k].x, dy = course[k + 1].y - course[k].y, l = std::hypot(dx, dy);
    if (l > 0.0f) sum = {sum.x + dx / l, sum.y + dy / l};
  }
  const float l = std::hypot(sum.x, sum.y);
  return l > 0.0f ? Point{sum.x / l, sum.y / l} : Point{1.0f, 0.0f};
}

// Each bridge a Building of the bridge's kind on the river's line at its
// crossing, spanning the river.
void AddBridges(const Battle& b, BattleSpec& spec) {
  for (const River& r : b.rivers)
    for (const Crossing& c : r.crossings) {
      if (!c.bridge) continue;
      const Point at = NearestOn(r.course, c.at).at, along = CourseWay(r.course, c.at);
      spec.props.push_back({"Building", kBridgeKind, at.x, at.y, std::atan2(along.x, -along.y)});
    }
}

BattleSquad WriterSquad(const Squad& s) {
  BattleSquad w;
  w.squad = s.number;
  w.kind = s.troop.kind;
  w.program = s.troop.program;
  if (s.troop.kind == SquadKind::Cavalry) w.mount = s.troop.second;
  if (s.troop.kind == SquadKind::Artillery) w.crew = s.troop.second;
  w.count = s.troop.count;
  w.x = s.at.x;
  w.y = s.at.y;
  w.facing = s.facing;
  w.formation = s.formation;
  return w;
}

Side SideOf(const Battle& b, int32_t squad) {
  if (squad < b.ownSideBound) return Side::Player;
  return squad < kFirstOpponentSquad ? Side::Ally : Side::Opponent;
}

// The middle of one side's squads (the player's or the opponent's).
std::optional<Point> Middle(const Battle& b, Side side) {
  Point sum;
  int32_t n = 0;
  for (const Squad& s : b.squads)
    if (s.number < kFirstMissionSquad && SideOf(b, s.number) == side) {
      sum.x += s.at.x;
      sum.y += s.at.y;
      ++n;
    }
  if (n == 0) return std::nullopt;
  return Point{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
}

// The middle of the flags of the player's squads as the battle opens: each
// flies over its squad's leader, at one end of the squad's front.
std::optional<Point> FlagsMiddle(const Battle& b) {
  Point sum;
  int32_t n = 0;
  for (const Squad& s : b.squads)
    if (s.number < kFirstMissionSquad && SideOf(b, s.number) == Side::Player) {
      const FormationPlace leader = LeaderPlace(WriterSquad(s));
      sum.x += leader.x;
      sum.y += leader.y;
      ++n;
    }
  if (n == 0) return std::nullopt;
  return Point{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
}

// Over the middle of the player's flags, facing the opponent.
CameraChunk StartCamera(const Battle& b) {
  const Point own = FlagsMiddle(b).value_or(Point{0.5f * kBattleMapSize, 0.5f * kBattleMapSize});
  const Point other = Middle(b, Side::Opponent).value_or(Point{own.x, own.y + 1.0f});
  return CameraOver(own, other, [&b](Point p) { return GroundHeight(b, p); });
}

Troop Make(SquadKind kind, const char* program, const char* second, int32_t count, Arm arm) {
  return {kind, program, second, count, arm};
}

}  // namespace

CameraChunk CameraOver(Point army, Point toward, const std::function<float(Point)>& ground) {
  float fx = toward.x - army.x, fy = toward.y - army.y;
  const float l = std::hypot(fx, fy);
  if (l > 0.0f) {
    fx /= l;
    fy /= l;
  } else {
    fx = 0.0f;
    fy = 1.0f;
  }
  CameraChunk c = CameraAt(army.x, army.y, ground(army) + kStartCameraHeight);
  c.height = kStartCameraHeight;
  c.forward[0] = fx;
  c.forward[1] = fy;
  // The view's right, as the camera's look-at makes it with the forward
  // direction for its up: a quarter turn clockwise from forward, seen from
  // above with y down the map.
  c.right[0] = -fy;
  c.right[1] = fx;
  return c;
}

Troop Foot(const char* program, int32_t men) { return Make(SquadKind::Foot, program, "", men, Arm::Infantry); }
Troop Civilians(const char* program, int32_t people) { return Make(SquadKind::Foot, program, "", people, Arm::Other); }
Troop Figure(const char* program) { return Make(SquadKind::Foot, program, "", 1, Arm::Other); }
Troop Riders(const char* rider, const char* horse, int32_t pairs) {
  return Make(SquadKind::Cavalry, rider, horse, pairs, Arm::Cavalry);
}
Troop Guns(int32_t guns) { return Make(SquadKind::Artillery, "canon", "canon_handler", guns, Arm::Artillery); }
Troop Wagons(int32_t wagons) { return Make(SquadKind::Wagons, "mhorse_truck", "", wagons, Arm::Wagons); }

TriggerPlace Trigger(const char* program, int32_t squad, Point at) {
  TriggerPlace t;
  t.program = program;
  t.squad = squad;
  t.at = at;
  return t;
}

TerrainSpec BattleGround(const Battle& battle) {
  TerrainSpec spec;
  spec.cellsX = spec.cellsY = kBattleCells;
  spec.cellSize = kBattleCellSize;
  spec.waterLevel = 0.0f;
  spec.height = [battle](int32_t i, int32_t j) { return GroundHeight(battle, VertexPoint(i, j)); };
  // A cell's water stands on its first vertex (the terrain's own rule), so
  // its depth is the surface over that vertex: every river has one level,
  // and none stands higher than a bridge's deck to flow onto it. A cell whose
  // first vertex is above the surface holds none.
  spec.water = [battle](int32_t i, int32_t j) -> int16_t {
    if (!WetCell(battle, i, j)) return 0;
    const float depth = kWaterSurface - GroundHeight(battle, VertexPoint(i, j));
    return depth > 0.0f ? static_cast<int16_t>(std::lround(depth * 100.0f)) : 0;
  };
  spec.type = [battle](int32_t i, int32_t j) { return TypeOf(battle, i, j); };
  return spec;
}

BattleSpec BuildBattle(const Battle& battle, const std::string& library) {
  BattleSpec spec;
  spec.library = library;
  spec.terrain = BattleGround(battle);
  spec.camera = StartCamera(battle);
  const std::vector<SquadInfo> infos = SquadsOf(battle);
  for (const Squad& s : battle.squads) {
    BattleSquad w = WriterSquad(s);
    if (w.kind == SquadKind::Cavalry) {
      const int32_t coat = OutfitIn(s.troop.program, infos).horseCoat;
      w.horseCoat = coat == kMixedHorses ? kEveryCoat : coat;
    }
    spec.squads.push_back(w);
  }
  for (const Attack& a : battle.attacks) spec.attacks.push_back({a.squad, a.attacked});
  std::sort(spec.squads.begin(), spec.squads.end(),
            [](const BattleSquad& l, const BattleSquad& r) { return l.squad < r.squad; });
  for (size_t k = 0; k < battle.villages.size(); ++k) AddVillage(battle, battle.villages[k], static_cast<int32_t>(k), spec);
  for (size_t k = 0; k < battle.woods.size(); ++k) AddWood(battle, battle.woods[k], static_cast<int32_t>(k), spec);
  AddBridges(battle, spec);
  spec.props.insert(spec.props.end(), battle.props.begin(), battle.props.end());
  if (battle.ambient) {
    const Point at = Middle(battle, Side::Player).value_or(Point{0.5f * kBattleMapSize, 0.5f * kBattleMapSize});
    spec.props.push_back({"Ambient", 0, at.x, at.y, 0.0f});
  }
  spec.triggers.push_back(TriggerAt("mtrigger", kMasterTriggerSquad, kMasterTriggerCorner, kMasterTriggerCorner));
  for (const TriggerPlace& t : battle.triggers) {
    BattleTrigger w = TriggerAt(t.program, t.squad, t.at.x, t.at.y);
    if (t.targetPoint) w.targetPoint = Vec3(t.targetPoint->x, t.targetPoint->y, GroundHeight(battle, *t.targetPoint));
    if (t.secondPoint) w.secondPoint = Vec3(t.secondPoint->x, t.secondPoint->y, GroundHeight(battle, *t.secondPoint));
    w.thinkIndex = t.thinkIndex;
    w.thinkAfter = t.thinkAfter;
    spec.triggers.push_back(w);
  }
  spec.underCommand = battle.underCommand;
  spec.commandedBound = battle.ownSideBound;
  return spec;
}

std::optional<BridgeSize> BridgeOf(const Battle& battle) {
  std::optional<BridgeSize> size;
  for (const River& r : battle.rivers)
    for (const Crossing& c : r.crossings) {
      if (!c.bridge) continue;
      // Planked over the whole dry crossing: a narrower deck would stand on
      // bare sand, with the river cut back from it on both sides.
      const float width = 2.0f * (c.halfWidth + kBattleCellSize);
      const BridgeSize own{2.0f * (r.halfWidth + kBridgeBankReach), width, width};
      if (!size) size = own;
      const float widest = std::max(size->width, own.width);
      size = BridgeSize{std::max(size->span, own.span), widest, widest};
    }
  return size;
}

std::vector<SquadInfo> SquadsOf(const Battle& battle) {
  std::vector<SquadInfo> out;
  for (const Squad& s : battle.squads) out.push_back({s.number, s.troop.arm, s.name, SideOf(battle, s.number), s.troop.program});
  std::sort(out.begin(), out.end(), [](const SquadInfo& l, const SquadInfo& r) { return l.number < r.number; });
  return out;
}

}  // namespace tools::content
