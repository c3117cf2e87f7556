/*
 * Renders one still picture of a generated landscape, with or without figures, and saves it as a
 * screenshot. Run calls Draw, which starts the component, copies its entry points into the global
 * function pointers, uploads textures, builds the scene and steps it through warm-up frames before
 * the frame that is shown. Scene, terrain, particle and water code reach the renderer through
 * those globals, so binding must come first. For the last frame the deferred calls can be diverted
 * into a local list and replayed one primitive at a time, which takes batching out of the picture.
 */
#include "tools/world-viewer/Viewer.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/components/EntryPoints.h"
#include "platform/files.h"
#include "render/DeferredLists.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/EffectsAtlas.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/CameraView.h"
#include "world/Earth.h"
#include "world/Effects.h"
#include "world/GroundDecal.h"
#include "world/Model.h"
#include "world/Particles.h"

namespace viewer {
namespace {

constexpr int32_t kCells = 64;
// Place divides positions by this to find a cell, so it must stay the size that the landscape is
// built with.
constexpr float kCellSize = 40.0f;
constexpr float kTickStep = 0.05f;  // game time a frame
// Where the camera follows: the meadow west of the river.
constexpr float kFocusX = 820.0f, kFocusY = 980.0f;
// Camera distance south of the focus, and height above the ground at the focus.
constexpr float kCameraBack = 430.0f, kCameraHeight = 330.0f;

// The shadows of the entity drawing: half size, texture corners, shade.
struct Shadow {
  float half;
  float u0, v0, u1, v1;
  float shade;
};
// A half size of 29 makes a decal 58 units wide, and the corners pick a quarter by quarter piece
// of the texture.
constexpr Shadow kTreeShadow{29.0f, 0.25f, 0.25f, 0.5f, 0.5f, 125.0f};
constexpr Shadow kUnitShadow{12.0f, 0.0f, 0.25f, 0.25f, 0.5f, 90.0f};

// The lists of the shot's frame when each primitive is drawn alone: the
// deferred entry points fill them instead of the render's.
render::DeferredLists* Recorded = nullptr;

void RecordMatrix(const Matrix4* m) { Recorded->SetWorld(m); }
void RecordMaterial(const MaterialRecord* m) { Recorded->SetMaterial(m); }
void RecordTexture(const char* name) { Recorded->SetTexture(name); }
void RecordList(const ModelVertex* v, int32_t count, uint32_t flags) {
  Recorded->Add("list", render::VertexKind::Model, render::Topology::Triangles, v, count, nullptr, 0, flags);
}
void RecordIndexed(const ModelVertex* v, const uint16_t* i, int32_t count, int32_t indices, uint32_t flags) {
  // Add takes the vertex count before the indices, while the entry point has the two the other way
  // round.
  Recorded->Add("indexed", render::VertexKind::Model, render::Topology::Triangles, v, count, i, indices, flags);
}
void RecordFan(const LitVertex* v, int32_t count, uint32_t flags) {
  Recorded->Add("fan", render::VertexKind::Lit, render::Topology::Fan, v, count, nullptr, 0, flags);
}
void RecordRectangles(const LitVertex* v, int32_t count, uint32_t flags) {
  Recorded->Add("rectangles", render::VertexKind::Lit, render::Topology::Rectangles, v, count, nullptr, 0, flags);
}

// Only the global pointers are replaced. The component's own table stays as it was, so
// BindEntryPoints can restore them and DrawEachAlone can draw through the table meanwhile. The
// lists must live until the pointers are restored.
void Record(render::DeferredLists& lists) {
  Recorded = &lists;
  gfxfakeSetWorldMatrix = RecordMatrix;
  gfxfakeSetMaterial = RecordMaterial;
  gfxfakeSetAsCurrent = RecordTexture;
  gfxfakeTriangleListD3D = RecordList;
  gfxfakeITriangleListD3D = RecordIndexed;
  gfxfakeTriangleFanD3DL = RecordFan;
  gfxfakeRectangleListD3DL = RecordRectangles;
}

// Each recorded primitive through the render by itself, the passes in the
// order in which the render draws them.
void DrawEachAlone(const render::DeferredLists& lists, const CoreLinkTable& gfx) {
  for (int pass = 0; pass < render::kPassCount; ++pass) {
    for (const render::Primitive& p : lists.Primitives()) {
      // The list is scanned once for each pass, which keeps the recorded order within a pass.
      if (static_cast<int>(p.pass) != pass) continue;
      // A negative index stands for no texture and is passed on as null. Texture, material and
      // matrix are set anew for each primitive, before its vertices are submitted.
      gfx.gfxfakeSetAsCurrent(p.texture >= 0 ? lists.TextureNames()[static_cast<size_t>(p.texture)].c_str() : nullptr);
      gfx.gfxfakeSetMaterial(&lists.Materials()[p.material]);
      gfx.gfxfakeSetWorldMatrix(&lists.Matrices()[p.matrix]);
      // Both vertex kinds are stored at the same stride, so firstVertex times kVertexBytes is the
      // byte offset whichever kind this is.
      const uint8_t* vertices = lists.Vertices().data() + size_t{p.firstVertex} * render::kVertexBytes;
      const auto count = static_cast<int32_t>(p.vertexCount);
      const auto* model = reinterpret_cast<const ModelVertex*>(vertices);
      const auto* lit = reinterpret_cast<const LitVertex*>(vertices);
      if (p.kind == render::VertexKind::Model && p.indexCount > 0)
        gfx.gfxfakeITriangleListD3D(model, lists.Indices().data() + p.firstIndex, count,
                                    static_cast<int32_t>(p.indexCount), p.flags);
      else if (p.kind == render::VertexKind::Model)
        gfx.gfxfakeTriangleListD3D(model, count, p.flags);
      else if (p.topology == render::Topology::Fan)
        gfx.gfxfakeTriangleFanD3DL(lit, count, p.flags);
      else
        gfx.gfxfakeRectangleListD3DL(lit, count, p.flags);
      // Drawing and clearing here leaves the lists empty for the next primitive, so no two are
      // ever batched together. The frame buffer is not cleared in this loop.
      gfx.gfxBegin();
      gfx.gfxfakeDrawAll();
      gfx.gfxfakeClearAll();
      gfx.gfxEnd();
    }
  }
}

// The generated model is written as file bytes and read back, so it passes through the same parser
// as a stored one.
bool ReadModel(Model& model, const tools::ModelSpec& spec, const char* name) {
  const std::vector<uint8_t> file = tools::WriteModel(spec);
  if (model.Read(file.data(), file.size(), name)) return true;
  std::fprintf(stderr, "world-viewer: model %s refused\n", name);
  return false;
}

// One object standing on the terrain. The model is borrowed from the scene and may be shared by
// many figures; heading is in radians, and a null shadow draws none.
struct Figure {
  Model* model;
  float x, y, heading;
  int32_t frame;
  const Shadow* shadow;
  bool slope;  // tilted to the slope, as walking soldiers are
};

// A transform standing on the ground: forward along the heading.
Matrix4 Placement(const Earth& earth, const Figure& f) {
  Matrix4 m;
  MatrixIdentity(m);
  const float c = std::cos(f.heading), s = std::sin(f.heading);
  // The first row is forward and the second is a quarter turn to its left. A heading of -1.5708
  // makes forward about (0, -1), south towards the camera.
  m.m[0] = c;
  m.m[1] = s;
  m.m[4] = -s;
  m.m[5] = c;
  m.m[12] = f.x;
  m.m[13] = f.y;
  m.m[14] = earth.HeightAt(f.x, f.y);
  if (f.slope) earth.AlignToSlope(m, 20.0f);
  return m;
}

// A small number from a position, the same every run.
uint32_t Scatter(int32_t n, int32_t salt) {
  // Unsigned arithmetic wraps by definition, so the result is the same on each platform. The salt
  // gives independent-looking values for one n, and callers reduce the 32-bit result with a
  // modulo.
  uint32_t h = static_cast<uint32_t>(n) * 2654435761u + static_cast<uint32_t>(salt) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  return h ^ (h >> 13);
}

// Owns the terrain, the models and the figures placed on it. The figures point at models inside
// this object, so it must not be moved or copied once they are placed.
class Scene {
 public:
  bool Load(bool figures) {
    if (!MakeLandscape(earth_)) return false;
    // Without figures only the terrain is made, and the models stay unread.
    if (!figures) return true;
    tools::FigureOptions red;
    red.coat = tools::Swatch::RedCoat;
    tools::FigureOptions blue;
    // The chain stops at the first refused model, so Place runs only when all of them have been
    // read.
    return ReadModel(soldier_, tools::SoldierModel(red), "soldier.mdl") &&
           ReadModel(rider_, tools::RiderModel(blue), "rider.mdl") && ReadModel(gun_, tools::GunModel(), "gun.mdl") &&
           ReadModel(trees_[0], tools::TreeModel(0), "tree0.mdl") &&
           ReadModel(trees_[1], tools::TreeModel(1), "tree1.mdl") &&
           ReadModel(trees_[2], tools::TreeModel(2), "tree2.mdl") && ReadModel(house_, tools::HouseModel(), "house.mdl") &&
           Place();
  }

  // The game folder's models of the names, side on in a row across the meadow.
  bool LoadLineup(const Options& options) {
    // Set before the mount, whose path is relative.
    platform::SetGameFolder(options.gameFolder);
    VirtualDriveSpace space;
    if (!space.Mount("data\\common.pak")) {
      std::fprintf(stderr, "world-viewer: no data/common.pak in %s\n", options.gameFolder);
      return false;
    }
    space.SetSection("common\\models");
    for (size_t k = 0; k < options.lineup.size(); ++k) {
      auto model = std::make_unique<Model>();
      // Any result other than 1 counts as failure.
      if (model->Load(space, options.lineup[k].c_str()) != 1) {
        std::fprintf(stderr, "world-viewer: no model %s\n", options.lineup[k].c_str());
        return false;
      }
      // Centres the row on the focus, 60 units apart: three models stand at x = 760, 820 and 880.
      const float x = kFocusX - 60.0f * (static_cast<float>(options.lineup.size()) - 1) / 2 + 60.0f * k;
      // The raw pointer is taken before the move. The model itself stays where it is on the heap,
      // even when lineup_ grows.
      figures_.push_back({model.get(), x, kFocusY + 60, 0.0f, 0, &kUnitShadow, false});
      lineup_.push_back(std::move(model));
    }
    return true;
  }

  void Frame(int32_t frame) {
    earth_.Draw();
    for (const Figure& f : figures_) {
      const Matrix4 m = Placement(earth_, f);
      // The pose advances once in three frames from the figure's own start: start 5 at frame 7
      // gives 5 + 2 = 7. Different starts keep the ranks from moving in step.
      f.model->SetFrame(f.frame + frame / 3);
      f.model->Draw(m, kTickStep);
      if (f.shadow != nullptr) {
        const Shadow& s = *f.shadow;
        // The decal is a square round the figure's position: half size 12 at (700, 1000) spans
        // (688, 988) to (712, 1012).
        DrawGroundDecal(Vec3(f.x - s.half, f.y - s.half, 0), Vec3(f.x + s.half, f.y + s.half, 0), Vec3(s.u0, s.v0, 0),
                        Vec3(s.u1, s.v1, 0), s.shade);
      }
    }
  }

  Earth& earth() { return earth_; }

 private:
  // Appends to figures_, so it should run once per scene. It returns true only to close the chain
  // in Load.
  bool Place() {
    // A company of the line in three ranks facing the camera (south), guns
    // in front, riders behind, a village to the north-west, trees round it.
    for (int32_t rank = 0; rank < 3; ++rank)
      for (int32_t file = 0; file < 12; ++file)
        figures_.push_back({&soldier_, kFocusX - 110 + file * 20.0f, kFocusY + 40 + rank * 22.0f, -1.5708f,
                            static_cast<int32_t>(Scatter(file, rank) % 8), &kUnitShadow, true});
    for (int32_t g = 0; g < 2; ++g)
      figures_.push_back({&gun_, kFocusX - 60 + g * 120.0f, kFocusY - 10, -1.5708f, 0, nullptr, true});
    for (int32_t r = 0; r < 5; ++r)
      figures_.push_back({&rider_, kFocusX - 90 + r * 45.0f, kFocusY + 150, -1.2f, r, &kUnitShadow, true});
    // Two columns by two rows, the second column turned a quarter: house 3 stands at (630, 1260).
    for (int32_t h = 0; h < 4; ++h)
      figures_.push_back({&house_, kFocusX - 290 + (h % 2) * 100.0f, kFocusY + 190 + (h / 2) * 90.0f,
                          (h % 2) * 1.5708f, 0, nullptr, false});
    // The soldiers, guns, riders and houses make 36 + 2 + 5 + 4 = 47 figures, which leaves room
    // for up to 93 trees. The limit on t ends the loop when too few positions are accepted.
    for (int32_t t = 0; figures_.size() < 140 && t < 4000; ++t) {
      const float x = kFocusX - 700 + static_cast<float>(Scatter(t, 1) % 1400);
      const float y = kFocusY - 200 + static_cast<float>(Scatter(t, 2) % 1300);
      // Keeps trees off the company and its foreground: x within 180 of the focus and y from 860
      // to 1240 is refused.
      const bool clear = std::fabs(x - kFocusX) > 180 || y < kFocusY - 120 || y > kFocusY + 260;
      const bool village = x > kFocusX - 360 && x < kFocusX - 150 && y > kFocusY + 130 && y < kFocusY + 340;
      const TerrainCell* cell = earth_.ClampedCell(static_cast<int32_t>(x / kCellSize), static_cast<int32_t>(y / kCellSize));
      // Trees need a cell of type 0 without water, and ground at least 8 high.
      if (!clear || village || cell->Type != 0 || cell->Water != 0 || earth_.HeightAt(x, y) < 8.0f) continue;
      // The heading runs from 0 to 6.27, nearly a full turn.
      figures_.push_back({&trees_[Scatter(t, 3) % 3], x, y, static_cast<float>(Scatter(t, 4) % 628) / 100.0f,
                          static_cast<int32_t>(t % 4), &kTreeShadow, false});
    }
    return true;
  }

  Earth earth_;
  Model soldier_, rider_, gun_, trees_[3], house_;
  std::vector<std::unique_ptr<Model>> lineup_;
  std::vector<Figure> figures_;
};

// Sets the view and projection through the global entry points and fills the three vectors that
// TheCameraView points to. The returned point lies above the focus, while the eye of the view
// matrix is 430 units south of it at the same height.
void SetCamera(int32_t width, int32_t height, const Earth& earth, Vec3& point, Vec3& right, Vec3& look) {
  const Vec3 forward(0, 1, 0);
  point = Vec3(kFocusX, kFocusY, earth.HeightAt(kFocusX, kFocusY) + kCameraHeight);
  const Vec3 eye(kFocusX, kFocusY - kCameraBack, point.z);
  const Vec3 target(kFocusX, kFocusY + 60.0f, earth.HeightAt(kFocusX, kFocusY));
  Vec3 direction;
  Vec3Sub(direction, target, eye);
  Vec3Normalize(look, direction);
  right = Vec3(-1, 0, 0);
  Matrix4 view, projection;
  MatrixLookAt(view, eye, target, forward);
  // A 30 degree angle in radians, with height over width as the ratio: 0.75 for a 4:3 mode.
  SetProjectionMatrix(projection, 30.0f * 3.1415927f / 180.0f, static_cast<float>(height) / static_cast<float>(width),
                      20.0f, 4000.0f);
  gfxSetViewMatrix(&view);
  gfxSetProjectionMatrix(&projection);
}

// The water animation of a mission: flames and ripples on water.tga.
struct WaterEffects {
  // Two effects in one engine, each tied to its own 64 by 64 part of the same texture. A slot
  // stays -1 until its effect has been created.
  EffectEngine engine;
  int32_t flames = -1, ripples = -1;
  const Rect32 flameRect{127, 0, 191, 64}, rippleRect{0, 0, 64, 64};

  bool Start(const std::vector<uint8_t>& picture) {
    flames = engine.CreateEffect(EffectKind::Flames, picture.data(), picture.size(), flameRect, kTexturePalette);
    ripples = engine.CreateEffect(EffectKind::Ripples, picture.data(), picture.size(), rippleRect, kTexturePalette);
    // The slots are tested first, so SetParams is never called with a negative one.
    return flames >= 0 && ripples >= 0 && engine.SetParams(flames, {4, 300, 178, 1, 1, 1, 180, 55, 60}) &&
           engine.SetParams(ripples, {46, 16, 3, 0, 0, 0, 0, 0, 0});
  }
  void Step() {
    for (const auto& [slot, rect] : {std::pair{flames, flameRect}, std::pair{ripples, rippleRect}}) {
      // Each step animates, swaps and then fetches the image for upload. When no image comes back,
      // that part of the texture keeps its earlier content.
      engine.AnimateEffect(slot);
      engine.Swap(slot, kTexturePalette);
      if (const void* image = engine.GetImage(slot, kTexturePalette))
        gfxWriteTexture("water.tga", static_cast<const uint8_t*>(image), rect, 64);
    }
  }
};

int Draw(tools::RenderLoader& render, const Options& options) {
  CoreLinkTable& gfx = render.Table();
  if (!gfx.gfxInit() || !gfx.gfxSetVideoMode(kViewWidth, kViewHeight, 32)) {
    std::fprintf(stderr, "world-viewer: the render component did not start\n");
    return 1;
  }
  // From here on the plain gfx names can be called; the lines above have to go through the table.
  BindEntryPoints(gfx);
  int32_t width = 0, height = 0;
  // The size is read back from the component, so the camera's aspect follows the mode really in
  // use.
  gfxGetResolution(&width, &height);
  // Palette format, because the effects read this picture and write their results back in that
  // same format.
  const std::vector<uint8_t> water = tools::WriteTexture(kTexturePalette, tools::WaterPicture());
  if (!gfxLoadTexture(water.data(), static_cast<uint32_t>(water.size()), "water.tga") ||
      !Texture(kParticleTexture, tools::EffectsAtlas(), kTexture565) ||
      !Texture(tools::kFiguresTexture, tools::FiguresAtlas(), kTexture565))
    return 1;
  auto scene = std::make_unique<Scene>();
  // The lineup is added to whatever Load has placed, so both can appear together.
  if (!scene->Load(options.figures) || (!options.lineup.empty() && !scene->LoadLineup(options))) return 1;
  WaterEffects effects;
  if (!effects.Start(water)) {
    std::fprintf(stderr, "world-viewer: the water effects did not start\n");
    return 1;
  }
  ParticleSystem particles;
  // These globals point at objects local to this function and are reset before it returns
  // normally.
  TheEarth = &scene->earth();
  TheParticles = &particles;
  Vec3 point, right, look;
  // Only the addresses are stored here; SetCamera fills the vectors before the first frame is
  // drawn.
  TheCameraView = CameraView{&point, &right, &look};

  gfxShadeMode(kShadeGouraud);
  gfxCullMode(kCullNone);
  gfxZBufferEnable(1);
  gfxZWriteEnable(1);
  gfxTexFilter(kFilterLinear);
  gfxTrancparency(1);
  const Vec3 origin(0, 0, 0), light(-0.6f, 0.8f, -1.0f);
  gfxCreateLight(&origin, &light, 1.0f, 0.96f, 0.88f);
  gfxSetAmbient(0x707880);
  gfxSetFogColor(kSkyColor);
  gfxStartLinearVertexFog(900.0f, 2600.0f, 0);
  gfxEnableFog(1);
  SetCamera(width, height, scene->earth(), point, right, look);
  // The bound is inclusive: frames 0 to kWarmUpFrames - 1 warm up, and frame kWarmUpFrames is the
  // one shown.
  for (int32_t frame = 0; frame <= kWarmUpFrames; ++frame) {
    effects.Step();
    scene->earth().Tick();
    gfxClearBuffer(static_cast<int32_t>(kSkyColor));
    const bool alone = frame == kWarmUpFrames && options.eachAlone;
    render::DeferredLists recorded;
    // Installed after the water and terrain steps, so just the drawing calls of the scene and the
    // particles are recorded.
    if (alone) Record(recorded);
    if (options.figures || !options.lineup.empty()) scene->Frame(frame);
    else scene->earth().Draw();
    particles.Draw();
    if (alone) {
      // The component's entry points go back before recorded is destroyed at the end of this pass
      // through the loop.
      BindEntryPoints(gfx);
      DrawEachAlone(recorded, gfx);
      continue;
    }
    if (frame < kWarmUpFrames) {
      // Warm-up frames run the drawing code for its time steps but show nothing. Without this
      // clear their primitives would pile up and be drawn with the final frame.
      gfxfakeClearAll();
      continue;
    }
    gfxBegin();
    gfxfakeDrawAll();
    gfxfakeClearAll();
    gfxEnd();
  }
  gfxFlip();
  // The result is kept because the component is closed before it is reported.
  const bool shot = gfxScreenShot(options.screenshot) != 0;
  TheEarth = nullptr;
  TheParticles = nullptr;
  TheCameraView = CameraView{};
  gfxKillAllTextures();
  gfxClose();
  if (!shot) std::fprintf(stderr, "world-viewer: no screenshot %s\n", options.screenshot);
  return shot ? 0 : 1;
}

}  // namespace

void BindEntryPoints(const CoreLinkTable& table) {
// Expands to one assignment for each name in the entry point list, from the table member to the
// global of the same name.
#define VIEWER_COPY(slot, name, result, params) ::name = table.name;
  OSTREL_ENTRY_POINTS(VIEWER_COPY)
#undef VIEWER_COPY
}

// Leaves null pointers, so no global keeps an address inside a library that may be unloaded later.
void UnbindEntryPoints() {
#define VIEWER_CLEAR(slot, name, result, params) ::name = nullptr;
  OSTREL_ENTRY_POINTS(VIEWER_CLEAR)
#undef VIEWER_CLEAR
}

// Needs the entry points bound, as it uploads through the global gfxLoadTexture.
bool Texture(const char* name, const tools::Picture& picture, int32_t format) {
  const std::vector<uint8_t> bytes = tools::WriteTexture(format, picture);
  if (gfxLoadTexture(bytes.data(), static_cast<uint32_t>(bytes.size()), name)) return true;
  std::fprintf(stderr, "world-viewer: texture %s refused\n", name);
  return false;
}

// The landscape, written by the terrain writer and read back as a mission
// file's Mesh and Tiles chunks are.
bool MakeLandscape(Earth& earth) {
  Earth made;
  if (!tools::MakeTerrain(made, tools::DemoLandscape(kCells, kCellSize))) return false;
  // The layers must be set before TilesBody and the texture loop read them from made.
  tools::SetDemoLayers(made);
  const std::vector<uint8_t> mesh = tools::MeshBody(made), tiles = tools::TilesBody(made);
  for (int32_t k = 0; k < kTerrainLayers; ++k)
    if (!Texture(made.LayerTextureNames[k], tools::TerrainAtlas(made, k), kTexture565)) return false;
  // The two bodies carry everything from the temporary terrain to the caller's; made itself is
  // dropped at return.
  if (!earth.LoadCells(mesh.data(), mesh.size()) || !earth.LoadLayers(tiles.data(), tiles.size())) return false;
  earth.UpdateNormals();
  earth.Build();
  return true;
}

int Run(tools::RenderLoader& render, const Options& options) {
  // Draw has several early returns, so unbinding here covers failure as well as success.
  const int result = Draw(render, options);
  UnbindEntryPoints();
  return result;
}

}  // namespace viewer
