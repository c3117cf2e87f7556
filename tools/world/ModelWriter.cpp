/*
 * Builds small models out of coloured boxes, cones and flat polygons, and turns model descriptions
 * into bytes. For each of three levels of detail, coarsest first, a body function fills a mesh per
 * frame; the collision boxes come from the finished vertices or, for the bridge, are given by
 * hand. WriteModel then lays the description out and fills in offsets as the places become known.
 * Faces take their colour from texture coordinates inside one swatch, so SwatchRect, SwatchAt and
 * FiguresAtlas must keep to the same grid.
 */
#include "tools/world/ModelWriter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/world/EffectsAtlas.h"
#include "world/ByteReader.h"
#include "world/Particles.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr int32_t kAtlasSide = 256, kSwatchSide = 32, kSwatchesPerRow = 8;
// Texture coordinates keep this many pixels away from a swatch's edge, so that filtering does not
// mix in the neighbour's colour.
constexpr float kSwatchInset = 3.0f;

// ---- Writing ----

template <class T>
void Put(std::vector<uint8_t>& out, size_t at, const T& value) {
  // Overwrites bytes that are already there and does not grow the vector, so the slot must have
  // been appended or resized into place first.
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Writes the kind, then a payload whose form depends on it. A mesh gives its two counts before its
// vertices and indices, which is how a reader can tell where it ends. A kind that is neither mesh
// nor emitter is written as its bytes stand, with no count before them.
void WritePart(std::vector<uint8_t>& out, const PartSpec& part) {
  BytesAppend(out, part.kind);
  if (part.kind == ModelPartKind::Mesh) {
    BytesAppend(out, static_cast<uint32_t>(part.mesh.vertices.size()));
    BytesAppend(out, static_cast<uint32_t>(part.mesh.indices.size()));
    BytesAppend(out, static_cast<uint32_t>(part.mesh.material));
    for (const ModelVertex& v : part.mesh.vertices) BytesAppend(out, v);
    for (uint16_t i : part.mesh.indices) BytesAppend(out, i);
  } else if (part.kind == ModelPartKind::Emitter) {
    BytesAppend(out, part.preset);
  } else {
    out.insert(out.end(), part.bytes.begin(), part.bytes.end());
  }
}

// ---- Geometry ----

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  // Points are row vectors with the translation in m[12] to m[14], so the product moves a point by
  // a first and by b second. Swapping the arguments changes where a turned part ends up.
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m[4 * i + k] * b.m[4 * k + j];
      r.m[4 * i + j] = s;
    }
  return r;
}

Matrix4 Identity() {
  Matrix4 m;
  MatrixIdentity(m);
  return m;
}

Matrix4 Translation(const Vec3& t) {
  Matrix4 m = Identity();
  m.m[12] = t.x;
  m.m[13] = t.y;
  m.m[14] = t.z;
  return m;
}

// A turn by angle about an axis (0 x, 1 y, 2 z) through a pivot; positive
// angles turn counter-clockwise looking down the axis.
Matrix4 Turn(int axis, double angle, const Vec3& pivot) {
  Matrix4 r = Identity();
  const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  // For axis 1 these are z and x, so a positive angle leans the top of an upright part toward +x
  // and swings a part that hangs below its pivot toward -x.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane turned: a toward b
  r.m[4 * a + a] = c;
  r.m[4 * a + b] = s;
  r.m[4 * b + a] = -s;
  r.m[4 * b + b] = c;
  // The pivot is brought to the origin, the turn made there and the pivot put back, so the pivot
  // itself does not move.
  return Multiply(Multiply(Translation(Vec3(-pivot.x, -pivot.y, -pivot.z)), r), Translation(pivot));
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 CrossOf(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Unit(const Vec3& v) {
  const float l = Vec3Length(v);
  return l > 0.0f ? Scale(v, 1.0f / l) : Vec3(0.0f, 0.0f, 1.0f);
}
// Leaves out the translation, since a normal is a direction. It suits turns and shifts; under
// uneven scaling the result would no longer stand square to the face.
Vec3 TurnNormal(const Vec3& n, const Matrix4& m) {
  return Unit(Vec3(n.x * m.m[0] + n.y * m.m[4] + n.z * m.m[8], n.x * m.m[1] + n.y * m.m[5] + n.z * m.m[9],
                   n.x * m.m[2] + n.y * m.m[6] + n.z * m.m[10]));
}

// Swatches are numbered along the rows. Swatch 9 is column 1 of row 1 with its corner at pixel
// (32, 32), so u and v both run from 35/256 to 61/256.
void SwatchRect(int32_t swatch, float& u0, float& v0, float& u1, float& v1) {
  const float x = static_cast<float>((swatch % kSwatchesPerRow) * kSwatchSide);
  const float y = static_cast<float>((swatch / kSwatchesPerRow) * kSwatchSide);
  u0 = (x + kSwatchInset) / kAtlasSide;
  u1 = (x + kSwatchSide - kSwatchInset) / kAtlasSide;
  v0 = (y + kSwatchInset) / kAtlasSide;
  v1 = (y + kSwatchSide - kSwatchInset) / kAtlasSide;
}

// With 28 vertices and back 4 this gives 24, the first corner of the quad just added. Indices are
// 16 bits wide, so one mesh must not hold more than 65536 vertices.
uint16_t Index(const MeshSpec& mesh, size_t back) { return static_cast<uint16_t>(mesh.vertices.size() - back); }

// A quad c0 c1 c2 c3 with one normal, front where (c1 - c0) x (c2 - c0) points.
void AddQuad(MeshSpec& mesh, const Vec3 (&c)[4], const Vec3& normal, int32_t swatch) {
  float u0, v0, u1, v1;
  SwatchRect(swatch, u0, v0, u1, v1);
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
  for (int q = 0; q < 4; ++q) mesh.vertices.push_back(ModelVertex{c[q], normal, us[q], vs[q]});
  const uint16_t n = Index(mesh, 4);
  // The two triangles share the diagonal from c0 to c2 and go round the same way, so both have
  // their front on the same side.
  for (uint16_t k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<uint16_t>(n + k));
}

void AddTriangle(MeshSpec& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, int32_t swatch) {
  float u0, v0, u1, v1;
  SwatchRect(swatch, u0, v0, u1, v1);
  mesh.vertices.push_back(ModelVertex{a, normal, u0, v1});
  mesh.vertices.push_back(ModelVertex{b, normal, u1, v1});
  mesh.vertices.push_back(ModelVertex{c, normal, (u0 + u1) / 2, v0});
  const uint16_t n = Index(mesh, 3);
  for (uint16_t k : {0, 1, 2}) mesh.indices.push_back(static_cast<uint16_t>(n + k));
}

// ---- Figures ----

constexpr float kFarLevel = 900.0f, kMiddleLevel = 400.0f;

LevelSpec Level(float distance) {
  LevelSpec level;
  level.switchDistance = distance;
  level.materials.push_back(FigureMaterial(kFiguresTexture));
  return level;
}

PartSpec MeshPart(MeshSpec mesh) {
  PartSpec part;
  part.mesh = std::move(mesh);
  return part;
}

FrameSpec OneMesh(MeshSpec mesh) {
  FrameSpec frame;
  frame.parts.push_back(MeshPart(std::move(mesh)));
  return frame;
}

using Frames = std::array<int32_t, 3>;
using Distances = std::array<float, 3>;

// From coarsest to finest: the far level stands still and the middle one has half the frames. 6
// gives {1, 3, 6} and 0 gives {1, 1, 1}, so no level is left without a frame.
Frames WalkFrames(const FigureOptions& o) { return {1, std::max(o.frames / 2, 1), std::max(o.frames, 1)}; }

ModelSpec WithBounds(ModelSpec spec);
double Swing(int32_t frame, int32_t frames);

// Three levels of frames[d] frames each; body makes the mesh of a frame for
// its level and its phase (-1 to 1) in the cycle.
ModelSpec Animated(const Frames& frames, const Distances& distances,
                   const std::function<void(MeshSpec&, int32_t, double)>& body) {
  ModelSpec spec;
  for (int32_t detail = 0; detail < 3; ++detail) {
    LevelSpec level = Level(distances[static_cast<size_t>(detail)]);
    const int32_t count = frames[static_cast<size_t>(detail)];
    for (int32_t f = 0; f < count; ++f) {
      MeshSpec mesh;
      // The phase comes from the level's own count, so each level spans one whole cycle. Four
      // frames give 0, 1, 0 and -1; a single frame gives 0, the neutral pose.
      body(mesh, detail, Swing(f, count));
      level.records.push_back(OneMesh(std::move(mesh)));
    }
    spec.levels.push_back(std::move(level));
  }
  return WithBounds(std::move(spec));
}

// Every frame of every level gets one collision box: the bounds of all the
// model's meshes, so that hit tests do not depend on the level drawn last.
// Three levels of one still frame each, seen from far on at the distances
// of a building; frame makes the level's frame (0 the coarsest).
ModelSpec StillBuilding(const std::function<FrameSpec(int32_t detail, MeshSpec mesh)>& frame) {
  const Distances distances{kFarLevel * 2, kMiddleLevel * 2, 0.0f};
  ModelSpec spec;
  for (int32_t detail = 0; detail < 3; ++detail) {
    LevelSpec level = Level(distances[static_cast<size_t>(detail)]);
    // The callback gets an empty mesh and returns a whole frame, so it can add further parts or
    // boxes of its own. No boxes are set here; that is left to the callback or the caller.
    level.records.push_back(frame(detail, MeshSpec{}));
    spec.levels.push_back(std::move(level));
  }
  return spec;
}

ModelSpec WithBounds(ModelSpec spec) {
  // The bounds start inside out, so the first vertex sets both corners. The model needs vertices
  // that spread along all three axes, since BoxMatrix divides by each size.
  Vec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
  for (const LevelSpec& level : spec.levels)
    for (const FrameSpec& frame : level.records)
      for (const PartSpec& part : frame.parts)
        for (const ModelVertex& v : part.mesh.vertices) {
          low = Vec3(std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z));
          high = Vec3(std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z));
        }
  // Replaces the boxes a frame already had. Parts without a mesh, such as emitters, add nothing to
  // the bounds.
  for (LevelSpec& level : spec.levels)
    for (FrameSpec& frame : level.records) frame.boxes = {BoxMatrix(low, high)};
  return spec;
}

// One swing of a walk cycle: -1 to 1.
double Swing(int32_t frame, int32_t frames) { return std::sin(2 * kPi * frame / std::max(frames, 1)); }

// Builds a soldier who faces +x with his feet at z = 0. Detail 0 is two boxes that ignore the
// swing, detail 1 has moving limbs, and detail 2 adds the small fittings.
void SoldierBody(MeshSpec& m, const FigureOptions& o, double swing, int32_t detail) {
  const Matrix4 still = Identity();
  const float step = static_cast<float>(swing);
  const Vec3 hipL(0, 1.6f, 9), hipR(0, -1.6f, 9);
  if (detail == 0) {
    AddBox(m, Vec3(-2, -3, 0), Vec3(2, 3, 16), o.coat, still);
    AddBox(m, Vec3(-1.5f, -1.5f, 16), Vec3(1.5f, 1.5f, 21), Swatch::BlackLeather, still);
    return;
  }
  for (int side = 0; side < 2; ++side) {  // legs: trousers and boots, swinging at the hip
    const float y = side == 0 ? 1.6f : -1.6f;
    // The legs get opposite signs, so one goes back as the other goes forward, by at most 0.45
    // radians. The boot shares the matrix of the trousers and so stays joined to them.
    const Matrix4 leg = Turn(1, (side == 0 ? 0.45 : -0.45) * step, side == 0 ? hipL : hipR);
    AddBox(m, Vec3(-1.1f, y - 1.1f, 2.5f), Vec3(1.1f, y + 1.1f, 9.5f), Swatch::WhiteCloth, leg);
    AddBox(m, Vec3(-1.2f, y - 1.2f, 0), Vec3(detail == 2 ? 1.8f : 1.2f, y + 1.2f, 2.5f), Swatch::BlackLeather, leg);
  }
  AddBox(m, Vec3(-2, -3, 9), Vec3(2, 3, 16.5f), o.coat, still);  // coat
  if (detail == 2) {  // cross belts and the cartridge box
    AddBox(m, Vec3(2, -0.6f, 9.5f), Vec3(2.3f, 0.6f, 16), Swatch::WhiteCloth, Turn(0, 0.6, Vec3(2, 0, 13)));
    AddBox(m, Vec3(-2.6f, -1.5f, 9.5f), Vec3(-2, 1.5f, 11.5f), Swatch::BlackLeather, still);
  }
  for (int side = 0; side < 2; ++side) {  // arms swing against the legs
    const float y = side == 0 ? 3.9f : -3.9f;
    // At swing 1 the arm on the +y side comes forward while the leg on that side goes back.
    const Matrix4 arm = Turn(1, (side == 0 ? -0.35 : 0.35) * step, Vec3(0, y, 15.5f));
    AddBox(m, Vec3(-0.9f, y - 0.9f, 9.5f), Vec3(0.9f, y + 0.9f, 16), o.coat, arm);
    AddBox(m, Vec3(-0.7f, y - 0.7f, 8.6f), Vec3(0.7f, y + 0.7f, 9.5f), Swatch::Skin, arm);
  }
  AddBox(m, Vec3(-1.4f, -1.4f, 16.5f), Vec3(1.4f, 1.4f, 19.2f), Swatch::Skin, still);  // head
  AddBox(m, Vec3(-1.6f, -1.6f, 19.2f), Vec3(1.6f, 1.6f, 22.6f), Swatch::BlackLeather, still);  // shako
  if (detail == 2) {
    AddBox(m, Vec3(1.6f, -0.7f, 19.8f), Vec3(1.8f, 0.7f, 21.4f), Swatch::Brass, still);  // plate
    AddBox(m, Vec3(1.6f, -1.6f, 19.2f), Vec3(2.8f, 1.6f, 19.6f), Swatch::BlackLeather, still);  // peak
  }
  if (o.musket) {  // shouldered: stock by the hip, barrel up past the head
    // Every piece of the musket shares this matrix, so they lean back together and stay in one
    // line.
    const Matrix4 held = Turn(1, -0.12, Vec3(1, -4.2f, 8));
    AddBox(m, Vec3(0.4f, -4.6f, 6), Vec3(1.6f, -3.8f, 10), Swatch::Wood, held);
    AddBox(m, Vec3(0.7f, -4.4f, 10), Vec3(1.3f, -4.0f, detail == 2 ? 24 : 22), Swatch::Steel, held);
    if (detail == 2) AddBox(m, Vec3(0.85f, -4.3f, 24), Vec3(1.15f, -4.1f, 29), Swatch::Steel, held);
  }
}

void TreeCrown(MeshSpec& m, double sway, int32_t sides, int32_t variant) {
  // The bend turns the whole tree about its foot, so the trunk stays rooted and the top moves
  // most: at full swing a height of 62 sways by about 1.9.
  const Matrix4 bend = Turn(1, 0.03 * sway, Vec3(0, 0, 0));
  // Variants 0, 1 and 2 give scales of 1, 1.15 and 1.3, and variant 3 starts again at 1.
  const float scale = 1.0f + 0.15f * static_cast<float>(variant % 3);
  AddCone(m, Vec3(0, 0, 0), 28 * scale, 2.6f, 1.6f, sides, Swatch::Bark, bend);
  const struct {
    float z0, z1, r0, r1;
  } tiers[3] = {{20, 38, 14, 17}, {38, 52, 17, 12}, {52, 62, 12, 0}};
  // Each tier starts at the height where the one below ends, and the last radius of 0 closes the
  // crown in a point. The first starts at 20, below the trunk's top at 28, and so hides it.
  for (const auto& t : tiers) {
    // The pointer difference is the tier's number. Each tier is turned 0.4 radians further about
    // the trunk, and only then bent, so that the edges of neighbouring tiers do not line up.
    const Matrix4 tier = Multiply(Turn(2, 0.4 * (&t - tiers), Vec3(0, 0, 0)), bend);
    AddCone(m, Vec3(0, 0, t.z0 * scale), t.z1 * scale, t.r0 * scale, t.r1 * scale, sides,
            (&t - tiers) % 2 == 0 ? Swatch::Leaves : Swatch::DarkLeaves, tier);
  }
}

// Where a written part lies; 0 (an offset no reader accepts) for a part the
// description does not have.
size_t PartOffset(const ModelLayout& where, const PartRef& ref) {
  const auto within = [](int32_t i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; };
  // A level that was not written has no records listed in the layout, so a reference into it gives
  // 0 as well.
  if (!within(ref.level, where.parts.size())) return 0;
  const auto& records = where.parts[static_cast<size_t>(ref.level)];
  if (!within(ref.record, records.size())) return 0;
  const auto& parts = records[static_cast<size_t>(ref.record)];
  return within(ref.part, parts.size()) ? parts[static_cast<size_t>(ref.part)] : 0;
}

}  // namespace

// Applies first and then second, which is the order of Multiply's arguments.
Matrix4 Then(const Matrix4& first, const Matrix4& second) { return Multiply(first, second); }
Matrix4 Shift(const Vec3& by) { return Translation(by); }
Matrix4 TurnAbout(int axis, double angle, const Vec3& pivot) { return Turn(axis, angle, pivot); }
LevelSpec FigureLevel(float switchDistance) { return Level(switchDistance); }
ModelSpec BoundedModel(ModelSpec spec) { return WithBounds(std::move(spec)); }

std::vector<uint8_t> WriteModel(const ModelSpec& spec, ModelLayout* layout) {
  ModelLayout where;
  std::vector<uint8_t> out;
  // Three words come first, then the level table. Offsets count from the start of the file, so the
  // size of out at any moment is the offset of whatever is written next.
  BytesAppend(out, uint32_t{0});
  BytesAppend(out, spec.version);
  BytesAppend(out, uint32_t{0});  // the body size, set at the end
  where.lodTable = out.size();
  BytesAppend(out, static_cast<uint32_t>(spec.levels.size()));
  const size_t table = out.size();
  for (const LevelSpec& level : spec.levels) {
    // An entry is an offset and a distance, 8 bytes together, which is the step used to find it
    // again below. The offset stays 0 for a level that is not present.
    BytesAppend(out, uint32_t{0});
    BytesAppend(out, level.switchDistance);
  }
  // Part-table slots of borrowed parts, filled once every part is placed.
  std::vector<std::pair<size_t, PartRef>> borrowedSlots;
  for (size_t e = 0; e < spec.levels.size(); ++e) {
    const LevelSpec& level = spec.levels[e];
    where.levels.push_back(0);
    where.frames.emplace_back();
    where.parts.emplace_back();
    if (!level.present) continue;
    const size_t at = out.size();
    where.levels.back() = at;
    Put(out, table + 8 * e, static_cast<uint32_t>(at));
    BytesAppend(out, static_cast<uint32_t>(level.materials.size()));
    for (const MaterialRecord& m : level.materials) BytesAppend(out, m);
    // Frames are an order of play over the records, so several can share one record: {0, 1, 0}
    // makes three table entries, the first and third alike. Without a list each record is played
    // once, in order.
    std::vector<int32_t> frames = level.frames;
    if (frames.empty())
      for (size_t r = 0; r < level.records.size(); ++r) frames.push_back(static_cast<int32_t>(r));
    BytesAppend(out, static_cast<uint32_t>(frames.size()));
    const size_t frameTable = out.size();
    // The table is reserved as zeros and found again by its position, not by a pointer, because
    // the vector may move its storage as it grows.
    out.resize(out.size() + 4 * frames.size(), 0);
    std::vector<size_t> recordAt;
    for (const FrameSpec& frame : level.records) {
      recordAt.push_back(out.size());
      where.frames.back().push_back(out.size());
      BytesAppend(out, static_cast<uint32_t>(frame.parts.size() + frame.borrowed.size()));
      BytesAppend(out, static_cast<uint32_t>(frame.boxes.size()));
      const size_t partTable = out.size();
      // A frame's own parts take the first slots and the borrowed ones the rest: after two own
      // parts, the first borrowed one has slot 2.
      out.resize(out.size() + 4 * (frame.parts.size() + frame.borrowed.size()), 0);
      for (size_t b = 0; b < frame.borrowed.size(); ++b)
        borrowedSlots.emplace_back(partTable + 4 * (frame.parts.size() + b), frame.borrowed[b]);
      // The boxes have a count but no offset, so their place straight after the part table is what
      // a reader must rely on.
      for (const Matrix4& box : frame.boxes) BytesAppend(out, box);
      where.parts.back().emplace_back();
      for (size_t p = 0; p < frame.parts.size(); ++p) {
        where.parts.back().back().push_back(out.size());
        // Must come before WritePart, while the size of out is still the place where the part
        // begins.
        Put(out, partTable + 4 * p, static_cast<uint32_t>(out.size()));
        WritePart(out, frame.parts[p]);
      }
    }
    for (size_t k = 0; k < frames.size(); ++k) {
      const auto r = static_cast<size_t>(frames[k]);
      // A frame that names a record the level does not have, or a negative one, gets offset 0.
      Put(out, frameTable + 4 * k, static_cast<uint32_t>(r < recordAt.size() ? recordAt[r] : 0));
    }
  }
  // Only now does each written part have a place, so a part can be borrowed from a later level as
  // well as from an earlier one.
  for (const auto& [slot, ref] : borrowedSlots) Put(out, slot, static_cast<uint32_t>(PartOffset(where, ref)));
  // Overwrites the zero put down as the third word; the header's own bytes are not counted.
  Put(out, 8, static_cast<uint32_t>(out.size() - kModelHeaderBytes));
  if (layout != nullptr) *layout = where;
  return out;
}

MaterialRecord FigureMaterial(const char* texture, int32_t flags) {
  MaterialRecord m{};
  InitMaterial(m.material, 1.0f, 1.0f, 1.0f);
  m.material.specular[0] = m.material.specular[1] = m.material.specular[2] = 0.1f;
  m.material.power = 8.0f;
  // A name too long for the field is cut and still ends in a zero.
  std::snprintf(m.texture, sizeof m.texture, "%s", texture);
  m.mode = flags;
  return m;
}

// Carries the box to the unit cube: on each axis low goes to 0 and high to 1. With x from -2 to 2
// the scale is 1/4 and the shift 0.5, so x = 2 gives 1. No side of the box may be zero.
Matrix4 BoxMatrix(const Vec3& low, const Vec3& high) {
  Matrix4 m = Identity();
  const Vec3 size = Sub(high, low);
  m.m[0] = 1.0f / size.x;
  m.m[5] = 1.0f / size.y;
  m.m[10] = 1.0f / size.z;
  m.m[12] = -low.x / size.x;
  m.m[13] = -low.y / size.y;
  m.m[14] = -low.z / size.z;
  return m;
}

// The faces share no vertices, because each corner needs a different normal on each face: a box
// costs 24 vertices and 36 indices. Low must be the lesser corner on each axis, or faces turn
// their fronts inward.
void AddBox(MeshSpec& mesh, const Vec3& low, const Vec3& high, int32_t swatch, const Matrix4& t) {
  const Vec3 centre = Scale(Add(low, high), 0.5f), half = Scale(Sub(high, low), 0.5f);
  const Vec3 X(half.x, 0, 0), Y(0, half.y, 0), Z(0, 0, half.z);
  // Each face: its outward axis and the two tangents a, b with a x b outward.
  const struct {
    Vec3 out, a, b;
  } faces[6] = {{X, Y, Z}, {Scale(X, -1), Z, Y}, {Y, Z, X}, {Scale(Y, -1), X, Z}, {Z, X, Y}, {Scale(Z, -1), Y, X}};
  for (const auto& f : faces) {
    const Vec3 middle = Add(centre, f.out);
    const Vec3 corners[4] = {Sub(Sub(middle, f.a), f.b), Sub(Add(middle, f.a), f.b), Add(Add(middle, f.a), f.b),
                             Add(Sub(middle, f.a), f.b)};
    Vec3 placed[4];
    for (int q = 0; q < 4; ++q) placed[q] = TransformPoint(corners[q], t);
    AddQuad(mesh, placed, TurnNormal(Unit(f.out), t), swatch);
  }
}

void AddCone(MeshSpec& mesh, const Vec3& base, float z1, float r0, float r1, int32_t sides, int32_t swatch,
             const Matrix4& t) {
  sides = std::max(sides, 3);
  // z1 is the height of the top and not a length: a base at z = 20 with z1 = 38 gives a part 18
  // high.
  const float z0 = base.z, height = z1 - z0;
  auto ring = [&](float r, float z, int32_t k) {
    const double a = 2 * kPi * k / sides;
    return Vec3(base.x + r * static_cast<float>(std::cos(a)), base.y + r * static_cast<float>(std::sin(a)), z);
  };
  for (int32_t k = 0; k < sides; ++k) {
    // The normal belongs to the middle of the side, hence k + 0.5. Its z part grows with r0 - r1,
    // so a cylinder's sides look straight out and those of a narrowing cone tilt upward.
    const double a = 2 * kPi * (k + 0.5) / sides;
    const Vec3 normal = Unit(Vec3(static_cast<float>(std::cos(a)) * height, static_cast<float>(std::sin(a)) * height, r0 - r1));
    const Vec3 quad[4] = {TransformPoint(ring(r0, z0, k), t), TransformPoint(ring(r0, z0, k + 1), t),
                          TransformPoint(ring(r1, z1, k + 1), t), TransformPoint(ring(r1, z1, k), t)};
    // With r1 = 0 the two upper corners fall together, so one triangle is enough.
    if (r1 > 0.0f) AddQuad(mesh, quad, TurnNormal(normal, t), swatch);
    else AddTriangle(mesh, quad[0], quad[1], quad[2], TurnNormal(normal, t), swatch);
  }
  const Vec3 top = TransformPoint(Vec3(base.x, base.y, z1), t), bottom = TransformPoint(base, t);
  for (int32_t k = 0; k < sides; ++k) {
    // An end is closed only where its radius is not 0. The two caps go round in opposite
    // directions, so that both face outward.
    if (r1 > 0.0f)
      AddTriangle(mesh, top, TransformPoint(ring(r1, z1, k), t), TransformPoint(ring(r1, z1, k + 1), t),
                  TurnNormal(Vec3(0, 0, 1), t), swatch);
    if (r0 > 0.0f)
      AddTriangle(mesh, bottom, TransformPoint(ring(r0, z0, k + 1), t), TransformPoint(ring(r0, z0, k), t),
                  TurnNormal(Vec3(0, 0, -1), t), swatch);
  }
}

void AddPolygon(MeshSpec& mesh, const std::vector<Vec3>& corners, int32_t swatch, const Matrix4& t) {
  // Fewer than three corners add nothing, and corners after the fourth are ignored.
  if (corners.size() < 3) return;
  Vec3 placed[4];
  for (size_t q = 0; q < std::min<size_t>(corners.size(), 4); ++q) placed[q] = TransformPoint(corners[q], t);
  // Taken from the placed corners, so the transform is already in it. The corners must run
  // counter-clockwise as seen from the front, and the first three must not lie on one line.
  const Vec3 normal = Unit(CrossOf(Sub(placed[1], placed[0]), Sub(placed[2], placed[0])));
  if (corners.size() == 3) AddTriangle(mesh, placed[0], placed[1], placed[2], normal, swatch);
  else AddQuad(mesh, placed, normal, swatch);
}

ModelSpec SoldierModel(const FigureOptions& options) {
  return Animated(WalkFrames(options), {kFarLevel, kMiddleLevel, 0.0f},
                  [&](MeshSpec& mesh, int32_t detail, double swing) { SoldierBody(mesh, options, swing, detail); });
}

ModelSpec RiderModel(const FigureOptions& options) {
  return Animated(WalkFrames(options), {kFarLevel, kMiddleLevel, 0.0f}, [&](MeshSpec& m, int32_t detail, double swing) {
    const Matrix4 still = Identity();
    AddBox(m, Vec3(-12, -4, 11), Vec3(12, 4, 20), Swatch::Horse, still);  // barrel
    AddBox(m, Vec3(10, -2.2f, 17), Vec3(15, 2.2f, 26), Swatch::Horse, Turn(1, -0.5, Vec3(12, 0, 18)));  // neck
    AddBox(m, Vec3(14, -2, 23), Vec3(21, 2, 27), Swatch::Horse, still);  // head
    if (detail > 0) {
      for (int leg = 0; leg < 4; ++leg) {
        const float x = leg < 2 ? 9.0f : -9.0f, y = leg % 2 == 0 ? 2.5f : -2.5f;
        // Legs 0 and 3 stand diagonally, as do 1 and 2; each pair moves together and against the
        // other.
        const double phase = (leg == 0 || leg == 3) ? swing : -swing;
        AddBox(m, Vec3(x - 1.2f, y - 1.2f, 0), Vec3(x + 1.2f, y + 1.2f, 12), Swatch::Horse,
               Turn(1, 0.35 * phase, Vec3(x, y, 12)));
      }
      AddBox(m, Vec3(-15, -0.6f, 10), Vec3(-12, 0.6f, 19), Swatch::BlackLeather, Turn(1, 0.5, Vec3(-12, 0, 19)));
    }
    FigureOptions rider = options;
    rider.musket = false;
    MeshSpec body;
    // A swing of 0 keeps the rider still while the horse's legs move, and he gets no more than
    // detail 1 even on the nearest level.
    SoldierBody(body, rider, 0.0, detail == 0 ? 0 : 1);
    // Puts his feet at z = 13, inside the horse's barrel, which reaches from 11 to 20.
    const Matrix4 seat = Translation(Vec3(-1, 0, 13));
    for (ModelVertex v : body.vertices) {
      v.position = TransformPoint(v.position, seat);
      m.vertices.push_back(v);
    }
    // The rider's indices count from 0 in his own mesh, so they are raised by the number of
    // vertices the horse already had.
    const auto base = static_cast<uint16_t>(m.vertices.size() - body.vertices.size());
    for (uint16_t i : body.indices) m.indices.push_back(static_cast<uint16_t>(base + i));
    if (detail == 2)  // a sabre at the side
      AddBox(m, Vec3(-6, 4.2f, 15), Vec3(5, 4.6f, 15.8f), Swatch::Steel, Turn(1, 0.3, Vec3(0, 4.4f, 15.4f)));
  });
}

ModelSpec TreeModel(int32_t variant) {
  const int32_t sides[3] = {5, 8, 12};
  // The far tree is one upright frame, the nearer two have four each. The distances are half as
  // large again as a soldier's: 1350, 600 and 0.
  return Animated({1, 4, 4}, {kFarLevel * 1.5f, kMiddleLevel * 1.5f, 0.0f},
                  [&](MeshSpec& mesh, int32_t detail, double sway) { TreeCrown(mesh, sway, sides[detail], variant); });
}

ModelSpec HouseModel() {
  ParticlePreset smoke{};
  // One unit above the chimney's top at 57 and over its middle; it has to move along with the
  // chimney's box.
  smoke.position = Vec3(18, 8, 58);
  smoke.direction = Vec3(0, 0, 1);
  smoke.spread = 0.6f;
  smoke.count = 60;
  smoke.speed = 0.35f;
  smoke.speedSpread = 0.4f;
  smoke.fall = -0.002f;
  smoke.size = 3.0f;
  smoke.sizeSpread = 0.3f;
  smoke.growth = 0.05f;
  smoke.spin = 0.02f;
  smoke.spinSpread = 0.5f;
  smoke.colour = Vec3(110, 110, 108);
  smoke.colourChange = Vec3(-0.3f, -0.3f, -0.3f);
  smoke.endMode = ParticleEndMode::Dark;
  smoke.limit = 4.0f;
  smoke.textureCell = EffectsCell::Smoke;
  smoke.emitter = 1;
  // StillBuilding sets no boxes, so WithBounds does: from (-31, -21, 0) to (31, 21, 57), with the
  // roof's overhang and the chimney. The smoke has no vertices and does not widen them.
  return WithBounds(StillBuilding([&](int32_t detail, MeshSpec m) {
    const Matrix4 still = Identity();
    AddBox(m, Vec3(-30, -20, 0), Vec3(30, 20, 30), Swatch::Wall, still);
    // The gable roof: two slopes and two gable ends.
    const Vec3 a(-31, -21, 30), b(31, -21, 30), c(31, 21, 30), d(-31, 21, 30), e(-31, 0, 50), f(31, 0, 50);
    // Slopes and gables list their corners counter-clockwise as seen from outside, since
    // AddPolygon takes the normal from their order.
    AddPolygon(m, {a, b, f, e}, Swatch::Roof, still);
    AddPolygon(m, {c, d, e, f}, Swatch::Roof, still);
    AddPolygon(m, {b, c, f}, Swatch::Wall, still);
    AddPolygon(m, {d, a, e}, Swatch::Wall, still);
    AddBox(m, Vec3(15, 5, 38), Vec3(21, 11, 57), Swatch::Wall, still);  // chimney
    if (detail > 0) {
      for (int w = 0; w < (detail == 2 ? 4 : 2); ++w) {  // windows on both long walls
        // Four windows start at -22, -8, 6 and 20; two start at -22 and 6, so those stay in place
        // when the level changes.
        const float x = -22.0f + static_cast<float>(w) * (detail == 2 ? 14.0f : 28.0f);
        AddBox(m, Vec3(x, -20.6f, 12), Vec3(x + 7, -20, 22), Swatch::Window, still);
        AddBox(m, Vec3(x, 20, 12), Vec3(x + 7, 20.6f, 22), Swatch::Window, still);
      }
      AddBox(m, Vec3(30, -4, 0), Vec3(30.6f, 4, 16), Swatch::Wood, still);  // door
    }
    FrameSpec frame = OneMesh(std::move(m));
    PartSpec emitter;
    emitter.kind = ModelPartKind::Emitter;
    emitter.preset = smoke;
    // Added at each level of detail, so the house keeps its smoke when a coarser level is drawn.
    frame.parts.push_back(emitter);
    return frame;
  }));
}

ModelSpec BridgeModel(const BridgeSize& size) {
  constexpr float kDeckTop = 1.0f, kDeckUnder = -0.8f;  // about its standing point, just over the water
  // Men walk at the standing point, the crossing's own dry ground, as they
  // did before the bridge was drawn: lifted onto the planks' top they stood
  // higher than the fire and the battles were laid out for. The planks and
  // the dark bed they lie on are drawn a little over it, so that the ground
  // never shows through them.
  constexpr float kWalkedTop = 0.0f;
  constexpr float kPlankUnder = 0.8f;  // thin boards: where a bank rises over the bed, it hides the gaps with them
  // From the battle camera a gap must stay a pixel or two wide, a plank several.
  constexpr float kPlankPitch = 8.0f, kPlankGap = 2.0f;
  constexpr int32_t kPlankToneEvery = 3;  // every third plank is of a darker board
  constexpr float kRailHeight = 8.0f, kRailThick = 1.2f, kPostSide = 1.6f, kPostStep = 16.0f;
  constexpr float kPillarSide = 5.0f, kPillarHeight = 12.0f;
  constexpr float kPierSide = 6.0f, kPierDepth = 18.0f, kPierStep = 40.0f;
  const float halfSpan = 0.5f * size.span, halfWidth = 0.5f * size.width;
  const float halfDeck = 0.5f * std::min(size.deck, size.width);
  // Only whole planks are laid: a span of 100 gives 12, the first starting at x = -47 and the last
  // ending at 47.
  const auto planks = static_cast<int32_t>(std::floor(size.span / kPlankPitch));
  // The planks centred on the span, the half gap left over at each end.
  const float firstPlank = -0.5f * kPlankPitch * static_cast<float>(planks) + 0.5f * kPlankGap;
  return StillBuilding([&](int32_t detail, MeshSpec m) {
    const Matrix4 still = Identity();
    AddBox(m, Vec3(-halfSpan, -halfDeck, kDeckUnder), Vec3(halfSpan, halfDeck, kPlankUnder), Swatch::DeckShade, still);
    for (int32_t k = 0; k < planks; ++k) {
      const float x = firstPlank + kPlankPitch * static_cast<float>(k);
      AddBox(m, Vec3(x, -halfDeck, kPlankUnder), Vec3(x + kPlankPitch - kPlankGap, halfDeck, kDeckTop),
             k % kPlankToneEvery == 1 ? Swatch::Wood : Swatch::Plank, still);
    }
    for (float side : {-1.0f, 1.0f}) {
      // Brings the rail's outer face level with the edge of the deck.
      const float y = side * (halfDeck - 0.5f * kRailThick);
      // The rail along each edge, on posts (the far level keeps the rail).
      AddBox(m, Vec3(-halfSpan, y - 0.5f * kRailThick, kDeckTop + kRailHeight - kRailThick),
             Vec3(halfSpan, y + 0.5f * kRailThick, kDeckTop + kRailHeight), Swatch::Brown, still);
      // Posts are stepped from the -x end, so one stands exactly at the other end only when the
      // span is a multiple of 16.
      if (detail > 0)
        for (float x = -halfSpan; x <= halfSpan; x += kPostStep)
          AddBox(m, Vec3(x - 0.5f * kPostSide, y - 0.5f * kPostSide, kDeckTop),
                 Vec3(x + 0.5f * kPostSide, y + 0.5f * kPostSide, kDeckTop + kRailHeight), Swatch::Brown, still);
      // Stone pillars at the four corners, and the piers under both edges.
      for (float end : {-1.0f, 1.0f}) {
        const float x = end * (halfSpan - 0.5f * kPillarSide);
        AddBox(m, Vec3(x - 0.5f * kPillarSide, y - 0.5f * kPillarSide, kDeckUnder),
               Vec3(x + 0.5f * kPillarSide, y + 0.5f * kPillarSide, kDeckTop + kPillarHeight), Swatch::Wall, still);
      }
      // Piers start 40 in from one end and stop short of the other: a span of 100 has them at -10
      // and 30, and a span of 40 or less has none.
      if (detail == 2)
        for (float x = -halfSpan + kPierStep; x < halfSpan; x += kPierStep)
          AddBox(m, Vec3(x - 0.5f * kPierSide, y - 0.5f * kPierSide, kDeckUnder - kPierDepth),
                 Vec3(x + 0.5f * kPierSide, y + 0.5f * kPierSide, kDeckUnder), Swatch::Wall, still);
    }
    FrameSpec frame = OneMesh(std::move(m));
    // The deck alone is walked on (GroundHeightAt takes a box's top), at its point.
    frame.boxes = {BoxMatrix(Vec3(-halfSpan, -halfWidth, kDeckUnder), Vec3(halfSpan, halfWidth, kWalkedTop))};
    return frame;
  });
}

ModelSpec GunModel() {
  ModelSpec spec;
  const int32_t sides[3] = {6, 10, 16};
  const float distances[3] = {kFarLevel, kMiddleLevel, 0.0f};
  for (int32_t detail = 0; detail < 3; ++detail) {
    LevelSpec level = Level(distances[detail]);
    MeshSpec m;
    // Wheels: cylinders about y.
    for (float y : {-6.0f, 5.0f}) {
      // AddCone builds along z, and the quarter turn about x lays that axis along +y. The shift to
      // z = 6, equal to the radius, stands the wheel on the ground.
      const Matrix4 wheel = Multiply(Turn(0, -kPi / 2, Vec3(0, 0, 0)), Translation(Vec3(0, y, 6)));
      AddCone(m, Vec3(0, 0, 0), 1.6f, 6.0f, 6.0f, sides[detail], Swatch::Wood, wheel);
    }
    AddBox(m, Vec3(-18, -1.5f, 1), Vec3(0, 1.5f, 5), Swatch::Wood, Turn(1, -0.25, Vec3(0, 0, 6)));  // trail
    // Just short of a right angle, so the barrel lies along +x with its muzzle 0.08 radians above
    // level.
    const Matrix4 barrel = Multiply(Turn(1, kPi / 2 - 0.08, Vec3(0, 0, 0)), Translation(Vec3(-4, 0, 9)));
    AddCone(m, Vec3(0, 0, 0), 20.0f, 2.0f, 1.4f, sides[detail], Swatch::Brass, barrel);
    level.records.push_back(OneMesh(std::move(m)));
    spec.levels.push_back(std::move(level));
  }
  return WithBounds(std::move(spec));
}

namespace {
// A colour's place in the table is its swatch number, so the order must match Swatch. The atlas
// grid has room for 64.
constexpr int32_t kSwatches = 42;
constexpr uint32_t kSwatchColours[kSwatches] = {
    0xE0B090, 0x1E3A8C, 0x2E6A3A, 0xE8E8E0, 0x202020, 0xD0A030, 0xA8B0B8, 0x7A5230,  //
    0x5A4028, 0x3C8A34, 0x26602A, 0xD8CCB0, 0x9A3A28, 0x304058, 0x6A4428, 0xB02828,  //
    0x1E4A2A, 0xD4D0BC, 0x1A2444, 0xD8B430, 0x6C9CD4, 0x90182C, 0x6E6E6C, 0x6A4A2C,  //
    0xC8B484, 0x283464, 0x2E241C, 0x2C2622, 0xA8A49C, 0x8A4A22, 0xFFE890, 0xD6CEB4,  //
    0x3A3A3C, 0x4A5C2C, 0x4C5C74, 0x5A1A18, 0x8C949A, 0x241E1A, 0xC86A20, 0x3E6A3A,  //
    0xA07A4C, 0x20160E};
}  // namespace

uint32_t SwatchColour(int32_t swatch) {
  // A number outside the table, negative ones included, gives the colour of white cloth.
  return swatch >= 0 && swatch < kSwatches ? kSwatchColours[swatch] : kSwatchColours[Swatch::WhiteCloth];
}

Picture FiguresAtlas() {
  // Cells past the last swatch keep this fill.
  Picture atlas{kAtlasSide, kAtlasSide, std::vector<uint32_t>(kAtlasSide * kAtlasSide, 0x080808)};
  for (int32_t s = 0; s < kSwatches; ++s) {
    const int32_t x0 = (s % kSwatchesPerRow) * kSwatchSide, y0 = (s / kSwatchesPerRow) * kSwatchSide;
    for (int32_t y = 0; y < kSwatchSide; ++y)
      for (int32_t x = 0; x < kSwatchSide; ++x) {
        double shade = 1.0;
        if (s == Swatch::Roof) shade = (y % 6 < 1) ? 0.7 : 1.0;                 // rows of tiles
        if (s == Swatch::Bark) shade = (x % 5 < 1) ? 0.75 : 1.0;                // furrows
        if (s == Swatch::Window) shade = (x == 15 || y == 15) ? 2.2 : 1.0;       // the frame's cross
        // The remainder runs from 0 to 10, so the shade lies between 0.8 and 1.2. The speckle
        // depends on the pixel's place alone and comes out the same each time.
        if (s == Swatch::Leaves || s == Swatch::DarkLeaves) shade = 0.8 + 0.4 * (((x * 7 + y * 13) % 11) / 10.0);
        if (s == Swatch::Wall) shade = (y % 8 < 1) ? 0.9 : 1.0;
        if (s == Swatch::Plank) shade = 0.9 + 0.1 * ((x * 3 % 5) / 4.0);  // the grain along the board
        const uint32_t c = kSwatchColours[s];
        auto ch = [&](int shift) {
          // Each channel is held between 8 and 255: 200 at a shade of 2.2 would be 440 and becomes
          // 255.
          return static_cast<uint32_t>(std::clamp(static_cast<int>(((c >> shift) & 0xFF) * shade), 8, 255));
        };
        atlas.pixels[static_cast<size_t>(y0 + y) * kAtlasSide + x0 + x] = (ch(16) << 16) | (ch(8) << 8) | ch(0);
      }
  }
  return atlas;
}

int32_t SwatchAt(float u, float v) {
  // Written as a negation so that NaN, which fails each comparison, also gives -1.
  if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) return -1;
  // The reverse of SwatchRect: u = v = 0.14 falls on pixel 35, in column 1 and row 1, so swatch 9.
  // Empty cells are not told apart, and results go up to 63.
  const auto column = static_cast<int32_t>(u * kAtlasSide) / kSwatchSide;
  const auto row = static_cast<int32_t>(v * kAtlasSide) / kSwatchSide;
  return row * kSwatchesPerRow + column;
}

}  // namespace tools
