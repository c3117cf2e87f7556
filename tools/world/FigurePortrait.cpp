#include "tools/world/FigurePortrait.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace tools {
namespace {

// Each pixel is worked out of kSamples by kSamples samples; it is the
// figure's where at least kCovered of them fall on a face, in the swatch
// most of them show.
constexpr int32_t kSamples = 4;
constexpr int32_t kCovered = 5;
constexpr int32_t kMargin = 1;  // a pixel round the figure for its edge
constexpr double kPi = 3.14159265358979323846;

// A triangle as the portrait sees it: x right, up, and depth from the eye.
struct Seen {
  std::array<double, 3> x, up, depth;
  int32_t swatch = -1;
};

void AddFaces(const MeshSpec& mesh, const Vec3& at, std::vector<Seen>& faces) {
  const double down = kPortraitLookDown * kPi / 180.0, c = std::cos(down), s = std::sin(down);
  const size_t count = mesh.indices.empty() ? mesh.vertices.size() : mesh.indices.size();
  const auto vertex = [&](size_t k) -> const ModelVertex& {
    return mesh.vertices.at(mesh.indices.empty() ? k : mesh.indices[k]);
  };
  for (size_t k = 0; k + 2 < count; k += 3) {
    Seen f;
    float u = 0.0f, v = 0.0f;
    for (size_t i = 0; i < 3; ++i) {
      const ModelVertex& p = vertex(k + i);
      const double y = p.position.y + at.y, z = p.position.z + at.z;
      // The eye on the figure's right (-y), looking toward +y and down.
      f.x[i] = p.position.x + at.x;
      f.up[i] = y * s + z * c;
      f.depth[i] = y * c - z * s;
      u += p.u / 3.0f, v += p.v / 3.0f;
    }
    f.swatch = SwatchAt(u, v);
    if (f.swatch >= 0) faces.push_back(f);
  }
}

std::vector<Seen> FacesOf(const std::vector<PlacedModel>& models) {
  std::vector<Seen> faces;
  for (const PlacedModel& placed : models) {
    if (placed.model == nullptr || placed.model->levels.empty()) continue;
    const LevelSpec& nearest = placed.model->levels.back();
    if (nearest.records.empty()) continue;
    for (const PartSpec& part : nearest.records.front().parts)
      if (part.kind == ModelPartKind::Mesh) AddFaces(part.mesh, placed.at, faces);
  }
  return faces;
}

// The samples' swatches (-1: none) and depths.
struct Samples {
  int32_t width = 0, height = 0;
  std::vector<int32_t> swatch;
  std::vector<double> depth;
};

// Where the faces' points go on the samples: scaled to fit the picture
// inside its margin, the lowest point on the margin's bottom, the middle
// in the middle.
struct Fit {
  double scale = 0.0, left = 0.0, lowest = 0.0, offset = 0.0, bottom = 0.0;
  double X(double x) const { return ((x - left) * scale + offset) * kSamples; }
  double Y(double up) const { return (bottom - (up - lowest) * scale) * kSamples; }
};

Fit FitOf(const std::vector<Seen>& faces, int32_t width, int32_t height) {
  double left = std::numeric_limits<double>::max(), right = -left, lowest = left, highest = -left;
  for (const Seen& f : faces)
    for (size_t i = 0; i < 3; ++i) {
      left = std::min(left, f.x[i]), right = std::max(right, f.x[i]);
      lowest = std::min(lowest, f.up[i]), highest = std::max(highest, f.up[i]);
    }
  const double room = width - 2 * kMargin, tall = height - 2 * kMargin;
  const double scale = std::min(room / std::max(right - left, 1e-6), tall / std::max(highest - lowest, 1e-6));
  return {scale, left, lowest, (width - (right - left) * scale) / 2.0, double(height - kMargin)};
}

double Edge(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

void Rasterise(const Seen& f, const Fit& fit, Samples& out) {
  double x[3], y[3];
  for (size_t i = 0; i < 3; ++i) x[i] = fit.X(f.x[i]), y[i] = fit.Y(f.up[i]);
  const double area = Edge(x[0], y[0], x[1], y[1], x[2], y[2]);
  if (std::abs(area) < 1e-12) return;
  const int32_t x0 = std::max(0, int32_t(std::floor(std::min({x[0], x[1], x[2]}))));
  const int32_t x1 = std::min(out.width - 1, int32_t(std::ceil(std::max({x[0], x[1], x[2]}))));
  const int32_t y0 = std::max(0, int32_t(std::floor(std::min({y[0], y[1], y[2]}))));
  const int32_t y1 = std::min(out.height - 1, int32_t(std::ceil(std::max({y[0], y[1], y[2]}))));
  for (int32_t sy = y0; sy <= y1; ++sy)
    for (int32_t sx = x0; sx <= x1; ++sx) {
      const double px = sx + 0.5, py = sy + 0.5;
      // Barycentric weights, of either winding.
      const double w0 = Edge(x[1], y[1], x[2], y[2], px, py) / area;
      const double w1 = Edge(x[2], y[2], x[0], y[0], px, py) / area;
      const double w2 = 1.0 - w0 - w1;
      if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0) continue;
      const double depth = w0 * f.depth[0] + w1 * f.depth[1] + w2 * f.depth[2];
      const size_t k = static_cast<size_t>(sy) * out.width + sx;
      if (out.swatch[k] >= 0 && depth >= out.depth[k]) continue;
      out.swatch[k] = f.swatch, out.depth[k] = depth;
    }
}

// The pixel's swatch from its samples: -1 when too few are covered.
int32_t PixelSwatch(const Samples& s, int32_t px, int32_t py) {
  std::map<int32_t, int32_t> seen;
  int32_t covered = 0;
  for (int32_t dy = 0; dy < kSamples; ++dy)
    for (int32_t dx = 0; dx < kSamples; ++dx) {
      const int32_t sw = s.swatch[static_cast<size_t>(py * kSamples + dy) * s.width + px * kSamples + dx];
      if (sw >= 0) ++seen[sw], ++covered;
    }
  if (covered < kCovered) return -1;
  int32_t best = -1, most = 0;
  for (const auto& [sw, n] : seen)
    if (n > most) best = sw, most = n;
  return best;
}

}  // namespace

Picture FigurePortrait(const std::vector<PlacedModel>& models, int32_t width, int32_t height, uint32_t key) {
  Picture p = FilledPicture(width, height, key);
  const std::vector<Seen> faces = FacesOf(models);
  if (faces.empty() || width <= 2 * kMargin || height <= 2 * kMargin) return p;
  const Fit fit = FitOf(faces, width, height);
  Samples s{width * kSamples, height * kSamples, {}, {}};
  s.swatch.assign(static_cast<size_t>(s.width) * s.height, -1);
  s.depth.assign(s.swatch.size(), 0.0);
  for (const Seen& f : faces) Rasterise(f, fit, s);
  std::vector<bool> figure(static_cast<size_t>(width) * height, false);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (const int32_t sw = PixelSwatch(s, x, y); sw >= 0) {
        p.At(x, y) = SwatchColour(sw);
        figure[static_cast<size_t>(y) * width + x] = true;
      }
  // The edge: every pixel beside the figure that is not of it.
  const auto of = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < width && y < height && figure[static_cast<size_t>(y) * width + x];
  };
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (!of(x, y) && (of(x - 1, y) || of(x + 1, y) || of(x, y - 1) || of(x, y + 1))) p.At(x, y) = kPortraitEdge;
  return p;
}

}  // namespace tools
