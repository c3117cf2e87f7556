#include "tools/world/FigureLook.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tools {
namespace {

constexpr int32_t kGlanceDirections = 16;  // round the figure
constexpr double kPi = 3.14159265358979323846;
constexpr float kNoShare = 1e-6f;  // a share below this is no paint

struct Triangle {
  Vec3 a, b, c, normal;
};

Vec3 Minus(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 Cross(const Vec3& p, const Vec3& q) { return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x}; }

// The seen area of a triangle of area `area` and unit normal n, averaged
// over the glance's directions.
float SeenArea(const Vec3& n, float area) {
  const double down = kGlanceFromVertical * kPi / 180.0;
  double sum = 0.0;
  for (int32_t k = 0; k < kGlanceDirections; ++k) {
    const double round = 2.0 * kPi * k / kGlanceDirections;
    // Toward the eye: up and out toward the direction round the figure.
    const double dx = std::sin(down) * std::cos(round), dy = std::sin(down) * std::sin(round), dz = std::cos(down);
    sum += std::max(0.0, n.x * dx + n.y * dy + n.z * dz);
  }
  return static_cast<float>(area * sum / kGlanceDirections);
}

void AddMesh(const std::vector<ModelVertex>& vertices, const std::vector<uint16_t>& indices, SeenPaint& paint) {
  const size_t count = indices.empty() ? vertices.size() : indices.size();
  const auto vertex = [&](size_t k) -> const ModelVertex& { return vertices.at(indices.empty() ? k : indices[k]); };
  for (size_t k = 0; k + 2 < count; k += 3) {
    const ModelVertex &p = vertex(k), &q = vertex(k + 1), &r = vertex(k + 2);
    Vec3 n = Cross(Minus(q.position, p.position), Minus(r.position, p.position));
    const float twice = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (twice <= 0.0f) continue;
    n = {n.x / twice, n.y / twice, n.z / twice};
    // The outside is where the vertices' normals point.
    const Vec3 given{p.normal.x + q.normal.x + r.normal.x, p.normal.y + q.normal.y + r.normal.y,
                     p.normal.z + q.normal.z + r.normal.z};
    if (n.x * given.x + n.y * given.y + n.z * given.z < 0.0f) n = {-n.x, -n.y, -n.z};
    const int32_t swatch = SwatchAt((p.u + q.u + r.u) / 3.0f, (p.v + q.v + r.v) / 3.0f);
    if (swatch < 0) continue;
    paint[swatch] += SeenArea(n, 0.5f * twice);
  }
}

float Linear(uint32_t channel) {
  const double c = channel / 255.0;
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

float LabCurve(double t) {
  constexpr double kEdge = 216.0 / 24389.0, kSlope = 24389.0 / 27.0;
  return static_cast<float>(t > kEdge ? std::cbrt(t) : (kSlope * t + 16.0) / 116.0);
}

float DeltaE(const Lab& p, const Lab& q) {
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

struct Shares {
  std::vector<int32_t> swatches;
  std::vector<float> shares;
};

Shares SharesOf(const SeenPaint& paint) {
  float total = 0.0f;
  for (const auto& [swatch, area] : paint) total += std::max(area, 0.0f);
  Shares s;
  if (total <= 0.0f) return s;
  for (const auto& [swatch, area] : paint)
    if (area / total > kNoShare) {
      s.swatches.push_back(swatch);
      s.shares.push_back(area / total);
    }
  return s;
}

// The least cost of moving the supplies onto the demands (both adding up to
// 1), cost[i][j] a unit moved from i to j: successive shortest paths over
// the residual network (sources 0 to n-1, sinks n to n+m-1, backward edges
// where flow runs), each path's amount the most it can carry. Worked in
// doubles so that rounding never makes a cycle look shorter than it is; a
// path that would not end (which only rounding could make) stops the work.
float LeastMove(const std::vector<float>& supplies, const std::vector<float>& demands,
                const std::vector<std::vector<float>>& cost) {
  const size_t n = supplies.size(), m = demands.size();
  std::vector<double> supply(supplies.begin(), supplies.end()), demand(demands.begin(), demands.end());
  std::vector<std::vector<double>> flow(n, std::vector<double>(m, 0.0));
  constexpr double kFar = std::numeric_limits<double>::max(), kShorter = 1e-9;
  double total = 0.0;
  for (size_t path = 0; path <= 4 * (n + 1) * (m + 1); ++path) {
    std::vector<double> dist(n + m, kFar);
    std::vector<int32_t> from(n + m, -1);
    for (size_t i = 0; i < n; ++i)
      if (supply[i] > kNoShare) dist[i] = 0.0;
    for (size_t round = 0; round < n + m; ++round) {
      bool changed = false;
      for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j) {
          if (dist[i] < kFar && dist[i] + cost[i][j] < dist[n + j] - kShorter) {
            dist[n + j] = dist[i] + cost[i][j], from[n + j] = static_cast<int32_t>(i), changed = true;
          }
          if (flow[i][j] > kNoShare && dist[n + j] < kFar && dist[n + j] - cost[i][j] < dist[i] - kShorter) {
            dist[i] = dist[n + j] - cost[i][j], from[i] = static_cast<int32_t>(n + j), changed = true;
          }
        }
      if (!changed) break;
    }
    size_t sink = n + m;
    for (size_t j = 0; j < m; ++j)
      if (demand[j] > kNoShare && dist[n + j] < kFar && (sink == n + m || dist[n + j] < dist[sink])) sink = n + j;
    if (sink == n + m) break;
    // The amount: the sink's demand, the first source's supply, the flow of every backward edge.
    std::vector<size_t> nodes{sink};
    while (from[nodes.back()] >= 0 && nodes.size() <= n + m) nodes.push_back(static_cast<size_t>(from[nodes.back()]));
    if (nodes.size() > n + m) break;
    double amount = std::min(demand[sink - n], supply[nodes.back()]);
    for (size_t k = 0; k + 1 < nodes.size(); ++k)
      if (nodes[k] < n) amount = std::min(amount, flow[nodes[k]][nodes[k + 1] - n]);
    if (amount <= kNoShare) break;
    supply[nodes.back()] -= amount;
    demand[sink - n] -= amount;
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
      if (nodes[k] >= n) flow[nodes[k + 1]][nodes[k] - n] += amount;
      else flow[nodes[k]][nodes[k + 1] - n] -= amount;
    }
    total += amount * dist[sink];
  }
  return static_cast<float>(total);
}

}  // namespace

SeenPaint SeenPaintOf(const ModelSpec& model) {
  SeenPaint paint;
  if (model.levels.empty()) return paint;
  const LevelSpec& nearest = model.levels.back();
  if (nearest.records.empty()) return paint;
  for (const PartSpec& part : nearest.records.front().parts)
    if (part.kind == ModelPartKind::Mesh) AddMesh(part.mesh.vertices, part.mesh.indices, paint);
  return paint;
}

SeenPaint SeenPaintOf(const Model& model) {
  SeenPaint paint;
  const ModelLevel* nearest = model.LodCount() > 0 ? model.Level(model.LodCount() - 1) : nullptr;
  if (nearest == nullptr || nearest->records.empty()) return paint;
  for (const ModelPart* part : nearest->records.front().parts)
    if (part != nullptr && part->kind == ModelPartKind::Mesh) AddMesh(part->vertices, part->indices, paint);
  return paint;
}

void AddPaint(SeenPaint& a, const SeenPaint& b, float scale) {
  for (const auto& [swatch, area] : b) a[swatch] += area * scale;
}

Lab SwatchLab(int32_t swatch) {
  const uint32_t rgb = SwatchColour(swatch);
  const float r = Linear(rgb >> 16 & 0xFF), g = Linear(rgb >> 8 & 0xFF), b = Linear(rgb & 0xFF);
  // sRGB to XYZ, over the D65 white.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const float fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float LooksApart(const SeenPaint& a, const SeenPaint& b) {
  const Shares p = SharesOf(a), q = SharesOf(b);
  if (p.swatches.empty() || q.swatches.empty()) return kNoLook;
  std::vector<std::vector<float>> cost(p.swatches.size(), std::vector<float>(q.swatches.size()));
  for (size_t i = 0; i < p.swatches.size(); ++i)
    for (size_t j = 0; j < q.swatches.size(); ++j)
      cost[i][j] = DeltaE(SwatchLab(p.swatches[i]), SwatchLab(q.swatches[j]));
  return LeastMove(p.shares, q.shares, cost);
}

}  // namespace tools
