#include "render/DeferredBatches.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "render/ViewMath.h"

namespace render {

namespace {

// Where the fields a batch moves lie in a 32-byte record.
constexpr size_t kPositionOffset = 0, kNormalOffset = 12;

// What a batch shares: the program (pass and kind), the texture, the
// material's colours (model vertices only: lit vertices carry their own
// colour) and the matrix.
struct BatchKey {
  Pass pass;
  VertexKind kind;
  const void* texture;
  uint32_t colours;  // a canonical material of equal colours
  int32_t matrix;    // kWorldSpace or a matrix of its own
  bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
  size_t operator()(const BatchKey& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    h = h * 31 + static_cast<size_t>(k.pass) * 7 + static_cast<size_t>(k.kind);
    h = h * 31 + k.colours;
    return h * 31 + static_cast<size_t>(static_cast<uint32_t>(k.matrix));
  }
};

// The colours the shader takes from a material.
struct Colours {
  float c[12];
  explicit Colours(const RenderMaterial& m) {
    std::memcpy(c, m.diffuse, 16);
    std::memcpy(c + 4, m.ambient, 16);
    std::memcpy(c + 8, m.emissive, 16);
  }
  bool operator==(const Colours& o) const { return std::memcmp(c, o.c, sizeof c) == 0; }
};

struct ColoursHash {
  size_t operator()(const Colours& k) const {
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const uint8_t*>(k.c);
    for (size_t i = 0; i < sizeof k.c; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

uint32_t UsedCount(const Primitive& p) { return p.indexCount ? p.indexCount : p.vertexCount; }

// The triangles of the primitive as indices, its first vertex at base.
void AppendIndices(const DeferredLists& lists, const Primitive& p, uint32_t base, std::vector<uint32_t>& out) {
  switch (p.topology) {
    case Topology::Triangles:
      if (p.indexCount) {
        const uint16_t* in = lists.Indices().data() + p.firstIndex;
        for (uint32_t k = 0; k < p.indexCount / 3 * 3; ++k) out.push_back(base + in[k]);
      } else {
        for (uint32_t k = 0; k < p.vertexCount / 3 * 3; ++k) out.push_back(base + k);
      }
      break;
    case Topology::Fan:
      // Triangle k of a fan is (0, k + 1, k + 2) with k + 1 its first
      // vertex; turned so, it keeps both that vertex and its winding.
      for (uint32_t k = 0; k + 2 < p.vertexCount; ++k) {
        out.push_back(base + k + 1);
        out.push_back(base + k + 2);
        out.push_back(base);
      }
      break;
    case Topology::Rectangles:
      for (uint32_t q = 0; q < p.vertexCount / 4; ++q) {
        const uint32_t b = base + 4 * q;
        for (uint32_t k : {b, b + 1, b + 2, b, b + 2, b + 3}) out.push_back(k);
      }
      break;
  }
}

Vec3 Read(const uint8_t* at) {
  Vec3 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
void Write(uint8_t* at, const Vec3& v) { std::memcpy(at, &v, sizeof v); }

// Row vector times the matrix, as the shader does: a point with the
// translation, a direction without.
Vec3 MovePoint(const Vec3& p, const float* m) {
  return Vec3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
              p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}
Vec3 MoveDirection(const Vec3& d, const float* m) {
  return Vec3(d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
              d.x * m[2] + d.y * m[6] + d.z * m[10]);
}

// The least and the most clip w (the distance along the view axis) of the
// box's corners, placed by the matrix; a box that is no number is taken as
// lying farthest.
void EyeDistances(const Vec3& low, const Vec3& high, const Matrix4& toClip, float& nearest, float& farthest) {
  const float* m = toClip.m;
  nearest = farthest = m[15];
  const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
  for (int k = 0; k < 3; ++k) {
    const float a = lows[k] * m[4 * k + 3], b = highs[k] * m[4 * k + 3];
    nearest += std::min(a, b);
    farthest += std::max(a, b);
  }
  if (nearest != nearest || farthest != farthest) nearest = farthest = std::numeric_limits<float>::max();
}

}  // namespace

bool IsAffine(const Matrix4& m) { return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f && m.m[15] == 1.0f; }

bool IsIdentity(const Matrix4& m) {
  for (int i = 0; i < 16; ++i)
    if (m.m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  return true;
}

void DeferredBatches::Build(const DeferredLists& lists, const std::vector<const void*>& textureIds,
                            const BatchOrder& order, const Matrix4* viewProjection) {
  batches_.clear();
  indices_.clear();
  placements_.clear();
  vertexCount_ = 0;
  const std::vector<Primitive>& primitives = lists.Primitives();
  const std::vector<Matrix4>& matrices = lists.Matrices();

  // Each material's canonical one of equal colours.
  std::vector<uint32_t> colours(lists.Materials().size());
  std::unordered_map<Colours, uint32_t, ColoursHash> seen;
  for (uint32_t m = 0; m < colours.size(); ++m)
    colours[m] = seen.emplace(Colours(lists.Materials()[m].material), m).first->second;
  std::vector<bool> affine(matrices.size());
  for (size_t m = 0; m < matrices.size(); ++m) affine[m] = IsAffine(matrices[m]);

  // Each primitive's group: in a pass that may be reordered, every primitive
  // of the same key; in any other, a run of neighbours with the same key.
  struct Group {
    BatchKey key;
    uint32_t first, count = 0;
    float farthest = -std::numeric_limits<float>::infinity();  // the farthest reach of its boxes from the eye
  };
  std::vector<Group> groups;
  std::unordered_map<BatchKey, uint32_t, BatchKeyHash> open;
  int32_t last[kPassCount];
  std::fill(std::begin(last), std::end(last), -1);
  group_.assign(primitives.size(), UINT32_MAX);
  near_.assign(primitives.size(), 0.0f);
  uint32_t clipOf = UINT32_MAX;  // the matrix toClip was made for
  Matrix4 toClip{};
  for (uint32_t i = 0; i < primitives.size(); ++i) {
    const Primitive& p = primitives[i];
    if (TrianglesOf(p.topology, UsedCount(p)) == 0) continue;
    float farthest = 0.0f;
    if (viewProjection != nullptr) {
      if (p.matrix != clipOf) toClip = Multiply(matrices[p.matrix], *viewProjection), clipOf = p.matrix;
      if (BoxOutsideView(p.low, p.high, toClip)) continue;
      EyeDistances(p.low, p.high, toClip, near_[i], farthest);
    }
    const int pass = static_cast<int>(p.pass);
    const BatchKey key{p.pass, p.kind, p.texture >= 0 ? textureIds[static_cast<size_t>(p.texture)] : nullptr,
                       p.kind == VertexKind::Model ? colours[p.material] : 0u,
                       affine[p.matrix] ? kWorldSpace : static_cast<int32_t>(p.matrix)};
    uint32_t g;
    if (order.reorderable[pass]) {
      auto [at, added] = open.emplace(key, static_cast<uint32_t>(groups.size()));
      if (added) groups.push_back({key, i});
      g = at->second;
    } else if (last[pass] >= 0 && groups[static_cast<size_t>(last[pass])].key == key) {
      g = static_cast<uint32_t>(last[pass]);
    } else {
      g = static_cast<uint32_t>(groups.size());
      groups.push_back({key, i});
    }
    last[pass] = static_cast<int32_t>(g);
    group_[i] = g;
    ++groups[g].count;
    groups[g].farthest = std::max(groups[g].farthest, farthest);
  }

  // The primitives of each group together, in their order.
  std::vector<uint32_t> start(groups.size() + 1, 0);
  for (size_t g = 0; g < groups.size(); ++g) start[g + 1] = start[g] + groups[g].count;
  order_.resize(start.back());
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (uint32_t i = 0; i < primitives.size(); ++i)
    if (group_[i] != UINT32_MAX) order_[fill[group_[i]]++] = i;

  // The passes in drawing order, each one's groups in the order they began,
  // or, nearest first, by how far they reach (the ground, reaching farthest,
  // last) with their primitives nearest first.
  std::vector<uint32_t> drawn(groups.size());
  for (uint32_t g = 0; g < drawn.size(); ++g) drawn[g] = g;
  const auto nearestFirst = [&](const Group& g) {
    return viewProjection != nullptr && order.nearestFirst[static_cast<int>(g.key.pass)];
  };
  std::stable_sort(drawn.begin(), drawn.end(), [&](uint32_t a, uint32_t b) {
    const Group &ga = groups[a], &gb = groups[b];
    if (ga.key.pass != gb.key.pass) return ga.key.pass < gb.key.pass;
    return nearestFirst(ga) && ga.farthest < gb.farthest;
  });
  for (uint32_t g = 0; g < groups.size(); ++g)
    if (nearestFirst(groups[g]))
      std::stable_sort(order_.begin() + start[g], order_.begin() + start[g + 1],
                       [&](uint32_t a, uint32_t b) { return near_[a] < near_[b]; });
  for (int pass = 0; pass < kPassCount; ++pass) {
    for (uint32_t g : drawn) {
      if (static_cast<int>(groups[g].key.pass) != pass) continue;
      const Primitive& head = primitives[groups[g].first];
      Batch b{head.pass, head.kind, head.texture, head.material, groups[g].key.matrix,
              static_cast<uint32_t>(indices_.size()), 0, groups[g].count};
      for (uint32_t k = start[g]; k < start[g + 1]; ++k) {
        const Primitive& p = primitives[order_[k]];
        const bool toWorld = b.matrix == kWorldSpace && !IsIdentity(matrices[p.matrix]);
        placements_.push_back({order_[k], vertexCount_, toWorld});
        AppendIndices(lists, p, vertexCount_, indices_);
        vertexCount_ += p.vertexCount;
      }
      b.indexCount = static_cast<uint32_t>(indices_.size()) - b.firstIndex;
      batches_.push_back(b);
    }
  }
}

void DeferredBatches::WriteVertices(const DeferredLists& lists, uint8_t* out) const {
  const uint8_t* vertices = lists.Vertices().data();
  for (const Placement& at : placements_) {
    const Primitive& p = lists.Primitives()[at.primitive];
    const uint8_t* from = vertices + size_t{p.firstVertex} * kVertexBytes;
    uint8_t* to = out + size_t{at.firstVertex} * kVertexBytes;
    if (!at.toWorld) {
      std::memcpy(to, from, size_t{p.vertexCount} * kVertexBytes);
      continue;
    }
    // Moved as they are written: the record's other fields as they are.
    const float* m = lists.Matrices()[p.matrix].m;
    const bool normals = p.kind == VertexKind::Model;
    for (uint32_t v = 0; v < p.vertexCount; ++v, from += kVertexBytes, to += kVertexBytes) {
      std::memcpy(to, from, kVertexBytes);
      Write(to + kPositionOffset, MovePoint(Read(from + kPositionOffset), m));
      if (normals) Write(to + kNormalOffset, MoveDirection(Read(from + kNormalOffset), m));
    }
  }
}

}  // namespace render
