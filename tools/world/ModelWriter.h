// Writer of model files (.mdl version 512), for test fixtures and the demo
// content. WriteModel puts down exactly the description it is given (any
// version, absent levels, shared frame records and part records, parts of
// unknown kinds), with
// every offset counted from the start of the file; the layout it reports
// says where each record went, so that tests can damage a file on purpose.
// The figure builders make the demo's models from boxes, prisms and cones:
// soldiers and riders with a walk cycle, trees, houses with a smoking
// chimney and guns, each with three levels of detail and collision boxes.
// Everything is deterministic. FiguresAtlas paints the texture they use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/texture/TextureWriter.h"
#include "world/Model.h"

namespace tools {

struct MeshSpec {
  int32_t material = 0;
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;  // empty: the vertices are the triangle list
};

struct PartSpec {
  uint32_t kind = ModelPartKind::Mesh;
  MeshSpec mesh;                // kind 0
  ParticlePreset preset{};      // kind 1
  std::vector<uint8_t> bytes;   // any other kind: the bytes after the kind word
};

// A part record written in another frame record (of this level or another),
// named again by a frame: its place in the file is shared, not copied.
struct PartRef {
  int32_t level = 0, record = 0, part = 0;
};

struct FrameSpec {
  std::vector<PartSpec> parts;
  std::vector<PartRef> borrowed;  // named after the own parts in the part table
  std::vector<Matrix4> boxes;
};

struct LevelSpec {
  bool present = true;
  float switchDistance = 0.0f;
  std::vector<MaterialRecord> materials;
  std::vector<FrameSpec> records;  // the distinct frame records
  std::vector<int32_t> frames;     // frame k's record; empty: one frame per record
};

struct ModelSpec {
  uint32_t version = kModelVersion;
  std::vector<LevelSpec> levels;  // the level table, entry 0 the coarsest
};

// Where the records of a written file lie (file offsets).
struct ModelLayout {
  size_t lodTable = 0;                                // the LOD count word
  std::vector<size_t> levels;                         // 0 for an absent level
  std::vector<std::vector<size_t>> frames;            // [level][record]
  std::vector<std::vector<std::vector<size_t>>> parts;  // [level][record][part]
};

std::vector<uint8_t> WriteModel(const ModelSpec& spec, ModelLayout* layout = nullptr);

// ---- Building blocks ----

// A material of the figures' texture with its flags word.
MaterialRecord FigureMaterial(const char* texture, int32_t flags = 0);
// The box-to-unit-cube matrix of an axis-aligned box.
Matrix4 BoxMatrix(const Vec3& low, const Vec3& high);
// A closed box, its faces textured with one swatch (see FiguresAtlas) and
// turned by the transform.
void AddBox(MeshSpec& mesh, const Vec3& low, const Vec3& high, int32_t swatch, const Matrix4& transform);
// A cone or cylinder about z from the base up to z1 (model space before the
// transform) with the given radii and sides; a radius above 0 gets its cap.
void AddCone(MeshSpec& mesh, const Vec3& base, float z1, float r0, float r1, int32_t sides, int32_t swatch,
             const Matrix4& transform);
// Transforms for the figure builders (points are rows: Then(a, b) applies a first).
Matrix4 Then(const Matrix4& first, const Matrix4& second);
Matrix4 Shift(const Vec3& by);
// A turn about axis 0 (x), 1 (y) or 2 (z) through the pivot; positive angles
// turn counter-clockwise looking down the axis (about y: the top toward +x).
Matrix4 TurnAbout(int axis, double angle, const Vec3& pivot);
// An empty level of the figures' material.
LevelSpec FigureLevel(float switchDistance);
// The model with one collision box on every frame: the bounds of all its meshes.
ModelSpec BoundedModel(ModelSpec spec);
// A flat polygon of 3 or 4 corners, front face where the corners run
// counter-clockwise seen from outside (as the terrain's quads from above).
void AddPolygon(MeshSpec& mesh, const std::vector<Vec3>& corners, int32_t swatch, const Matrix4& transform);

// ---- The demo's figures ----

inline constexpr const char* kFiguresTexture = "figures.tga";
// The colour swatches of FiguresAtlas, 8 x 8 cells of 32 pixels (42 used).
struct Swatch {
  enum : int32_t {
    Skin = 0, BlueCoat, GreenCoat, WhiteCloth, BlackLeather, Brass, Steel, Wood,
    Bark, Leaves, DarkLeaves, Wall, Roof, Window, Horse, RedCoat,
    RussianGreen, AustrianWhite, PrussianBlue, Yellow, SkyBlue, Crimson, Grey, Brown,
    Buff, CossackBlue, Fur, BlackHorse, GreyHorse, Chestnut, Flash, Canvas,
    Iron, GunGreen, GunBlue, SaddleRed, PikeGrey, Scorched, Orange, Moss,
    Plank, DeckShade,
  };
};
inline constexpr int32_t kFigureWalkFrames = 8;

struct FigureOptions {
  int32_t coat = Swatch::BlueCoat;  // the coat's swatch
  int32_t frames = kFigureWalkFrames;
  bool musket = true;
};
// A standing soldier about 20 units tall facing +x, a walk cycle of frames.
ModelSpec SoldierModel(const FigureOptions& options = {});
// A horse with its rider, about 30 units tall and 30 long, a trot cycle.
ModelSpec RiderModel(const FigureOptions& options = {});
// A broad-leaved tree about 60 units tall that sways over four frames.
ModelSpec TreeModel(int32_t variant = 0);
// A house of 60 x 40 with a gable roof and a chimney that smokes (an
// emitter part on every level).
ModelSpec HouseModel();
// A timber bridge across +x, span long: a deck of planks laid across it,
// deck wide, whose top lies 1 above its point, dark between the planks, a
// rail on posts along both edges, stone pillars at the deck's corners and
// piers under its edges. Its one collision box, span long and width wide
// (the dry crossing men are led over, never narrower than the deck), tops
// out at the point: the surface that those crossing walk on.
struct BridgeSize {
  float span = 200.0f, width = 200.0f;
  float deck = 200.0f;  // planked: may be drawn narrower than the ground walked on
};
ModelSpec BridgeModel(const BridgeSize& size);
// A field gun on two wheels with its barrel along +x.
ModelSpec GunModel();

// The 256 x 256 texture of the swatches.
Picture FiguresAtlas();
// A swatch's plain colour, 0xRRGGBB (a number no swatch has: the white cloth's).
uint32_t SwatchColour(int32_t swatch);
// The swatch a texture point of FiguresAtlas lies in; -1 outside the atlas.
int32_t SwatchAt(float u, float v);

}  // namespace tools
