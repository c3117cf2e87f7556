// Models: the reader of .mdl files with its refusals, the choice of the level
// of detail, frames, drawing into the deferred lists and the box hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "platform/random.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/archive/PakWriter.h"
#include "tools/world/ModelWriter.h"
#include "world/CameraView.h"
#include "world/Model.h"
#include "world/Particles.h"

namespace {

using recording_render::CallsTo;

// A triangle mesh of one material.
tools::PartSpec Triangle(int32_t material, bool indexed) {
  // The three corners share a normal along z. Without indices the list stays empty, and drawing
  // then takes the call for plain triangle lists instead of the indexed one.
  tools::PartSpec part;
  part.mesh.material = material;
  part.mesh.vertices = {ModelVertex{Vec3(0, 0, 0), Vec3(0, 0, 1), 0, 0},
                        ModelVertex{Vec3(1, 0, 0), Vec3(0, 0, 1), 1, 0},
                        ModelVertex{Vec3(0, 1, 0), Vec3(0, 0, 1), 0, 1}};
  if (indexed) part.mesh.indices = {0, 1, 2};
  return part;
}

// A level of `frames` frame records with one mesh each, its material named
// after the level.
tools::LevelSpec LevelOf(const char* texture, float distance, int32_t frames) {
  // Each frame gets one box from 0 to 10 on all axes, which the hit tests below count on. Zero
  // frames are allowed here and give a level without records.
  tools::LevelSpec level;
  level.switchDistance = distance;
  level.materials.push_back(tools::FigureMaterial(texture));
  for (int32_t f = 0; f < frames; ++f) {
    tools::FrameSpec frame;
    frame.parts.push_back(Triangle(0, true));
    frame.boxes.push_back(tools::BoxMatrix(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    level.records.push_back(frame);
  }
  return level;
}

// The levels run from the coarsest to the finest, with switch distances of 900, 400 and 0. Their
// default frame counts of 1, 2 and 3 differ, so that a change of level also changes how a frame
// number wraps.
tools::ModelSpec ThreeLevels(bool middle = true, int32_t frames0 = 1, int32_t frames1 = 2, int32_t frames2 = 3) {
  tools::ModelSpec spec;
  spec.levels = {LevelOf("far.tga", 900, frames0), LevelOf("middle.tga", 400, frames1),
                 LevelOf("near.tga", 0, frames2)};
  // An absent level keeps its entry in the table, so the number of levels stays 3.
  spec.levels[1].present = middle;
  return spec;
}

// Each test works on one model with recorded render calls, a captured log and a camera it can
// move. The count of memory blocks is taken before the test and compared after it, so a model or
// particle system that keeps memory fails the test that made it.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    blocks_ = CurrentBlocks;
    DetailLevel = 2;
    ParticlesOn = 1;
    camera = Vec3(0, 0, 0);
    // The view holds the addresses of the fixture's members. A test that assigns to camera
    // therefore moves the view at once, without setting it up again.
    TheCameraView = CameraView{&camera, &right, &look};
  }
  // The model and the particles are released before the block count is compared, since the model's
  // own destructor runs only after this method and its memory would count as left over. The view
  // is emptied because it points into the fixture, which is about to go.
  void TearDown() override {
    model.Clear();
    delete TheParticles;
    TheParticles = nullptr;
    TheCameraView = CameraView{};
    DetailLevel = 2;
    EXPECT_EQ(CurrentBlocks, blocks_);
    recording_render::Uninstall();
  }
  // Read answers with an integer, and 1 is the only value taken as success.
  bool Read(const std::vector<uint8_t>& file, const char* name = "test.mdl") {
    return model.Read(file.data(), file.size(), name) == 1;
  }
  std::string Texture() const {
    const ModelLevel* level = model.Level(model.CurrentLod());
    return level ? level->materials[0].texture : "";
  }

  GameLogCapture log;
  Model model;
  Vec3 camera, right{1, 0, 0}, look{0, 1, 0};

 private:
  int32_t blocks_ = 0;
};

// Distances are compared as squares: 900 becomes 810000 and 400 becomes 160000. A level gives way
// to the coarser one only beyond its limit, so 810000 still selects level 1 and 810001 selects
// level 0. The detail setting caps the choice: at 1 the finest level used is level 1 even at
// distance 0, and at 0 it is level 0 everywhere.
TEST_F(ModelTest, TheLevelFollowsTheDistanceAndTheDetailSetting) {
  ASSERT_TRUE(Read(tools::WriteModel(ThreeLevels())));
  EXPECT_EQ(model.LodCount(), 3);
  EXPECT_FLOAT_EQ(model.Level(0)->switchDistanceSquared, 810000.0f) << "squared at load";
  const struct {
    int32_t detail;
    float distanceSquared;
    int32_t lod;
  } cases[] = {
      {2, 810001, 0}, {2, 810000, 1}, {2, 160001, 1}, {2, 160000, 2}, {2, 0, 2},
      {1, 810001, 0}, {1, 1000, 1},   {1, 0, 1},
      {0, 0, 0},      {0, 200000, 0},
  };
  for (const auto& c : cases) {
    DetailLevel = c.detail;
    model.SelectLod(c.distanceSquared);
    EXPECT_EQ(model.CurrentLod(), c.lod) << "detail " << c.detail << ", d2 " << c.distanceSquared;
  }
}

TEST_F(ModelTest, MissingLevelsFallBackToLevelTwoThenLevelZero) {
  ASSERT_TRUE(Read(tools::WriteModel(ThreeLevels(false))));
  // 200000 lies between 160000 and 810000, the range of the middle level.
  model.SelectLod(200000);
  EXPECT_EQ(model.CurrentLod(), 2) << "entry 1 absent: level 2 at middle distances";
  tools::ModelSpec onlyFar = ThreeLevels();
  onlyFar.levels[1].present = onlyFar.levels[2].present = false;
  // Reading into a model that is already loaded replaces its contents, so the same object serves
  // for all three files.
  ASSERT_TRUE(Read(tools::WriteModel(onlyFar)));
  for (float d2 : {0.0f, 200000.0f, 1e9f}) {
    model.SelectLod(d2);
    EXPECT_EQ(model.CurrentLod(), 0) << "only entry 0: everywhere";
  }
  tools::ModelSpec onlyNear = ThreeLevels();
  onlyNear.levels[0].present = onlyNear.levels[1].present = false;
  ASSERT_TRUE(Read(tools::WriteModel(onlyNear)));
  // Detail 0 asks for level 0 at any distance. With that entry absent the search goes to level 2,
  // although it is finer than what was wanted.
  DetailLevel = 0;
  model.SelectLod(1e9f);
  EXPECT_EQ(model.CurrentLod(), 2) << "the coarsest wanted, absent: level 2";
}

TEST_F(ModelTest, FramesWrapAroundTheLevelsFrameCount) {
  ASSERT_TRUE(Read(tools::WriteModel(ThreeLevels(true, 1, 2, 3))));
  model.SelectLod(0);
  const struct {
    int32_t set, frame;
  } cases[] = {{7, 1}, {3, 0}, {2, 2}, {-1, 0}, {-2, 2}};  // unsigned remainders: 4294967295 mod 3 is 0
  // The number is taken as unsigned before the remainder: 7 mod 3 is 1, and -2 becomes 4294967294,
  // which leaves 2. A signed remainder would give a negative index there.
  for (const auto& c : cases) {
    model.SetFrame(c.set);
    EXPECT_EQ(model.CurrentFrame(), c.frame) << c.set;
  }
  // Frame 2 is valid among the three frames of the finest level but not among the two of the
  // middle one. Choosing the level has to reduce it again, 2 mod 2 being 0, or the frame would
  // point past the table.
  model.SetFrame(2);
  model.SelectLod(200000);  // the middle level has two frames
  EXPECT_EQ(model.CurrentLod(), 1);
  EXPECT_EQ(model.CurrentFrame(), 0) << "the frame is reduced again";
}

// Many frames over few records: each frame finds the record first read at
// its offset (the look-up must not grow with the square of the frames).
TEST_F(ModelTest, ManyFramesShareTheirRecords) {
  tools::ModelSpec spec = ThreeLevels();
  constexpr int32_t kFrames = 200000;
  spec.levels[2].frames.resize(kFrames);
  // Multiples of 3 use record 0, other multiples of 5 use record 2 and the rest record 1. The
  // records first come up in the order 0, 1, 2, at frames 0, 1 and 5, so the numbers in the model
  // read back can be compared directly with the ones written.
  for (int32_t k = 0; k < kFrames; ++k) spec.levels[2].frames[k] = k % 3 == 0 ? 0 : k % 5 == 0 ? 2 : 1;
  ASSERT_TRUE(Read(tools::WriteModel(spec)));
  model.SelectLod(0);
  ASSERT_EQ(model.FrameCount(), kFrames);
  EXPECT_EQ(model.Level(2)->records.size(), 3u);
  for (int32_t k : {0, 1, 5, 9, 10, kFrames - 1}) EXPECT_EQ(model.Level(2)->frames[k], spec.levels[2].frames[k]) << k;
}

TEST_F(ModelTest, FramesMayShareARecord) {
  tools::ModelSpec spec = ThreeLevels();
  // Frames 0, 2 and 4 name record 0, while frames 1 and 3 name records 1 and 2. The checks compare
  // addresses: frames 4 and 2 must give the very same record, not an equal copy.
  spec.levels[2].frames = {0, 1, 0, 2, 0};
  ASSERT_TRUE(Read(tools::WriteModel(spec)));
  model.SelectLod(0);
  EXPECT_EQ(model.FrameCount(), 5);
  EXPECT_EQ(model.Level(2)->records.size(), 3u) << "a shared record is read once";
  model.SetFrame(3);
  const ModelFrame* third = model.Frame();
  model.SetFrame(1);
  EXPECT_NE(model.Frame(), third);
  model.SetFrame(4);
  const ModelFrame* first = model.Frame();
  model.SetFrame(2);
  EXPECT_EQ(model.Frame(), first);
}

// A walk cycle whose still part (the body) is one record named by every
// frame, and by the coarse level too: read once, drawn in every frame.
TEST_F(ModelTest, FramesMayShareAStillPart) {
  tools::ModelSpec spec = ThreeLevels();
  tools::PartSpec body = Triangle(0, true);
  // The height of 20 marks the body, so it can be told from the legs after reading and again among
  // the drawn vertices.
  body.mesh.vertices[2].position = Vec3(0, 0, 20);
  tools::LevelSpec& near = spec.levels[2];
  near.records[0].parts.push_back(body);  // record 0: its legs, then the body
  // A borrowed part is named by level, record and part: here level 2, record 0, part 1, which is
  // the body added above. Borrowed parts follow the record's own ones.
  near.records[1].borrowed = {{2, 0, 1}};
  near.records[2].borrowed = {{2, 0, 1}};
  // The coarse level comes first in the table yet names a part that belongs to the finest one, so
  // sharing has to work across levels and not just within one.
  spec.levels[0].records[0].borrowed = {{2, 0, 1}};
  ASSERT_TRUE(Read(tools::WriteModel(spec))) << log.All();
  model.SelectLod(0);
  ASSERT_EQ(model.FrameCount(), 3);
  const ModelPart* still = model.Level(2)->records[0].parts[1];
  for (int32_t k = 0; k < 3; ++k) {
    model.SetFrame(k);
    ASSERT_EQ(model.Frame()->parts.size(), 2u) << k;
    EXPECT_EQ(model.Frame()->parts.back(), still) << "frame " << k << " names the one body";
    EXPECT_NE(model.Frame()->parts.front(), still) << k;
  }
  EXPECT_EQ(model.Level(0)->records[0].parts.back(), still) << "the coarse level names it too";
  EXPECT_EQ(still->vertices[2].position.z, 20.0f);

  // Each frame draws its own legs and the body.
  Matrix4 m;
  MatrixIdentity(m);
  // Draw picks the level by distance; the model stands at the camera, so the finest level stays
  // and frame 2 is drawn. Its own legs come first and the borrowed body second.
  model.SetFrame(2);
  recording_render::ClearCalls();
  model.Draw(m, 0.1f);
  const auto meshes = CallsTo("gfxfakeITriangleListD3D");
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[1]->modelVertices[2].position.z, 20.0f);

  // A mesh named by a hundred and one slots of one frame costs its bytes once.
  tools::ModelSpec repeated = ThreeLevels();
  tools::PartSpec big = Triangle(0, false);
  big.mesh.vertices.resize(300);
  tools::FrameSpec& frame = repeated.levels[2].records[0];
  frame.parts = {big};
  // One own part and a hundred references to it make 101 slots.
  frame.borrowed.assign(100, tools::PartRef{2, 0, 0});
  const std::vector<uint8_t> file = tools::WriteModel(repeated);
  // The file is smaller than two copies of the vertices, so a reader that charged each slot for
  // its own bytes would run past the file's size and refuse it.
  ASSERT_LT(file.size(), 2 * 300 * kModelVertexBytes) << "the file holds the mesh once";
  ASSERT_TRUE(Read(file)) << log.All();
  model.SelectLod(0);
  model.SetFrame(0);
  ASSERT_EQ(model.Frame()->parts.size(), 101u);
  for (const ModelPart* part : model.Frame()->parts) EXPECT_EQ(part, model.Frame()->parts[0]);
}

TEST_F(ModelTest, MaterialsGetTheirSizeWordAndATerminatedName) {
  tools::ModelSpec spec = ThreeLevels();
  MaterialRecord& m = spec.levels[2].materials[0];
  m.material.size = 7;
  // The name fills its field to the last byte and has no terminator. The reader must end it itself
  // and gives up the last character for that, which leaves 31.
  std::memset(m.texture, 'x', sizeof m.texture);
  ASSERT_TRUE(Read(tools::WriteModel(spec)));
  const MaterialRecord& read = model.Level(2)->materials[0];
  EXPECT_EQ(read.material.size, 80u);
  EXPECT_EQ(std::string(read.texture), std::string(31, 'x'));
  // Every material's texture is asked for.
  std::vector<std::string> asked;
  for (const auto* call : CallsTo("gfxGetTextureBPP")) asked.push_back(call->texts[0]);
  EXPECT_EQ(asked, (std::vector<std::string>{"far.tga", "middle.tga", std::string(31, 'x')}));
}

TEST_F(ModelTest, AWrongVersionIsRefusedWithTheFilesName) {
  // The direct neighbours 511 and 513 are both refused, so the version must match exactly; a newer
  // one is no better than an older one.
  for (uint32_t version : {511u, 513u, 0u}) {
    tools::ModelSpec spec = ThreeLevels();
    spec.version = version;
    log.Clear();
    EXPECT_FALSE(Read(tools::WriteModel(spec), "soldier.mdl"));
    EXPECT_EQ(log.All(), "wrong version ! [soldier.mdl]\n");
    EXPECT_FALSE(model.Loaded());
  }
}

// The type is written out at the call because it decides how many bytes change. The copy through
// memcpy also works at offsets that are not aligned for T. A failed assertion ends this function
// only; the calling test goes on.
template <class T>
void Poke(std::vector<uint8_t>& file, size_t at, T value) {
  ASSERT_LE(at + sizeof value, file.size());
  std::memcpy(file.data() + at, &value, sizeof value);
}

// A file can be damaged in two ways: spec builds a model that is wrong in itself, or poke changes
// the bytes of a good one after it was written, using the offsets in the layout. The reason is the
// part of the log line that must appear, so a file refused on other grounds still fails the test.
struct Damage {
  const char* name;
  std::function<tools::ModelSpec()> spec;
  std::function<void(std::vector<uint8_t>&, const tools::ModelLayout&)> poke;
  const char* reason;
};

// Where a level's first mesh part lies and its three count words.
size_t MeshAt(const tools::ModelLayout& l, int level = 2) { return l.parts[level][0][0]; }

TEST_F(ModelTest, DamagedFilesAreRefusedAndLeaveTheModelEmpty) {
  const auto plain = [] { return ThreeLevels(); };
  const auto none = [](std::vector<uint8_t>&, const tools::ModelLayout&) {};
  const Damage cases[] = {
      {"a cut header", plain, [](std::vector<uint8_t>& f, const tools::ModelLayout&) { f.resize(11); },
       "11 bytes, shorter than the header"},
      {"a body larger than the file", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout&) { Poke<uint32_t>(f, 8, f.size()); }, "body of"},
      {"two level entries",
       [] {
         tools::ModelSpec s = ThreeLevels();
         // Two well-formed entries remain, so it is their number alone that is refused.
         s.levels.pop_back();
         return s;
       },
       none, "fewer than 3 level entries"},
      {"a level table beyond the body", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, l.lodTable, 0x10000000); },
       "the level table is cut off"},
      {"a level offset beyond the body", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, l.lodTable + 4, f.size() + 64); },
       "an offset points outside the body"},
      {"a level offset into the header", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, l.lodTable + 4, 4); },
       "an offset points outside the body"},
      {"neither level 0 nor level 2",
       [] {
         tools::ModelSpec s = ThreeLevels();
         // Level 1 stays, but the fallback goes to levels 2 and 0, and a model with neither would
         // have nothing to fall back on.
         s.levels[0].present = s.levels[2].present = false;
         return s;
       },
       none, "neither level 0 nor level 2 is present"},
      {"a level without frames",
       [] {
         tools::ModelSpec s = ThreeLevels();
         s.levels[1].records.clear();
         return s;
       },
       none, "a level without frames"},
      {"too many materials", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, l.levels[2], 1000000); },
       "the materials are cut off"},
      {"too many frames", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) {
         // A level record starts with its material count, followed by the materials and then the
         // frame count. The count here times 4 bytes per table entry is 2 to the power of 32,
         // which wraps to 0 in 32 bits, so a size check done in 32 bits would let it through.
         Poke<uint32_t>(f, l.levels[2] + 4 + kModelMaterialBytes, 0x40000000);
       },
       "the frame table is cut off"},
      {"a frame offset beyond the body", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) {
         // The first frame offset follows the frame count. Offsets count from the start of the
         // file, so the file's size is the first value outside it.
         Poke<uint32_t>(f, l.levels[2] + 8 + kModelMaterialBytes, f.size());
       },
       "an offset points outside the body"},
      {"a frame record cut by the end", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) {
         // This offset is inside the file but leaves four bytes, while a frame record opens with
         // two count words of four bytes each, one for parts and one for boxes.
         Poke<uint32_t>(f, l.levels[2] + 8 + kModelMaterialBytes, f.size() - 4);
       },
       "a frame record is cut off"},
      {"too many parts", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, l.frames[2][0], 0x7FFFFFFF); },
       "the part table is cut off"},
      {"too many boxes", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, l.frames[2][0] + 4, 100000); },
       "the boxes are cut off"},
      {"a material index outside the level's materials", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, MeshAt(l) + 12, 1); },
       "a mesh names a material the level does not have"},
      {"too many vertices", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, MeshAt(l) + 4, 0x08000000); },
       "the vertices are cut off"},
      {"too many indices", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) { Poke<uint32_t>(f, MeshAt(l) + 8, 0x40000000); },
       "the indices are cut off"},
      {"an index past the vertices", plain,
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) {
         // The mesh has 16 bytes of leading words and three vertices before its indices, and 2
         // more bytes lead to the second index. With vertices 0 to 2, the value 3 is the first one
         // out of range.
         Poke<uint16_t>(f, MeshAt(l) + 16 + 3 * kModelVertexBytes + 2, 3);
       },
       "a vertex index lies outside the vertices"},
      {"an emitter part shorter than its preset",
       [] {
         tools::ModelSpec s = ThreeLevels();
         tools::PartSpec emitter;
         emitter.kind = ModelPartKind::Emitter;
         // The emitter is the last part of the last record of the finest level, so the byte cut
         // off below is taken from it.
         s.levels[2].records.back().parts.push_back(emitter);
         return s;
       },
       [](std::vector<uint8_t>& f, const tools::ModelLayout&) {
         f.pop_back();
         // The header's body size is brought in line with the shortened file. Otherwise the file
         // would already be refused for a body larger than itself, and the emitter check would not
         // be reached.
         Poke<uint32_t>(f, 8, f.size() - kModelHeaderBytes);
       },
       "an emitter part is shorter than its preset"},
      {"a shared mesh whose material the borrowing level does not have",
       [] {
         tools::ModelSpec s = ThreeLevels();
         // Read fine with the coarse level, which comes first, then named by the finest.
         s.levels[0].materials.push_back(tools::FigureMaterial("second.tga"));
         // Material 1 exists in the coarse level, so the mesh is valid there. The finest level has
         // one material, so index 1 is out of range for it, and the check has to be made again for
         // each level that names the mesh.
         s.levels[0].records[0].parts[0].mesh.material = 1;
         s.levels[2].records[2].borrowed = {{0, 0, 0}};
         return s;
       },
       none, "a mesh names a material the level does not have"},
      {"level entries that name one level record more often than the body holds",
       [] {
         tools::ModelSpec s = ThreeLevels();
         // Forty more materials make 41 in this level record. That makes the record large, so
         // naming it again from other entries adds up to more bytes than the body has.
         for (int m = 0; m < 40; ++m) s.levels[2].materials.push_back(tools::FigureMaterial("many.tga"));
         return s;
       },
       [](std::vector<uint8_t>& f, const tools::ModelLayout& l) {
         Poke<uint32_t>(f, l.lodTable + 4, l.levels[2]);
         Poke<uint32_t>(f, l.lodTable + 12, l.levels[2]);
       },
       "records overlap"},
      {"a borrowed part that is not there", [] {
         tools::ModelSpec s = ThreeLevels();
         // Record 0 of the finest level has a single part, number 0, so part 5 does not exist.
         s.levels[2].records[1].borrowed = {{2, 0, 5}};
         return s;
       },
       none, "an offset points outside the body"},
  };
  for (const Damage& c : cases) {
    tools::ModelLayout layout;
    // The layout is filled in while the file is written and has to be there before poke runs.
    std::vector<uint8_t> file = tools::WriteModel(c.spec(), &layout);
    c.poke(file, layout);
    log.Clear();
    recording_render::ClearCalls();
    EXPECT_FALSE(Read(file, "broken.mdl")) << c.name;
    EXPECT_TRUE(log.Has(c.reason)) << c.name << ": " << log.All();
    EXPECT_TRUE(log.Has("[broken.mdl]\n")) << c.name;
    EXPECT_FALSE(model.Loaded()) << c.name;
    EXPECT_EQ(model.Frame(), nullptr);
    // A refused model must still be usable: drawing it does nothing and no point lies in it. The
    // empty call record afterwards also covers the read, so textures are asked for only once the
    // whole file has been accepted.
    model.Draw(Matrix4{}, 0.1f);
    EXPECT_EQ(model.ContainsPoint(Matrix4{}, Vec3(1, 1, 1)), 0);
    EXPECT_EQ(recording_render::Calls().size(), 0u) << c.name << ": nothing drawn and no texture asked for";
  }
  // A null pointer is refused even though the size claims 100 bytes.
  EXPECT_EQ(model.Read(nullptr, 100, "null.mdl"), 0);
}

TEST_F(ModelTest, DrawingRecordsEveryPartOfTheCurrentFrame) {
  tools::ModelSpec spec = ThreeLevels();
  tools::LevelSpec& near = spec.levels[2];
  near.materials.push_back(tools::FigureMaterial("second.tga", 1));
  tools::FrameSpec& frame = near.records[0];
  // The second mesh uses material 1 and has no indices, which brings in both the other texture and
  // the other draw call.
  frame.parts.push_back(Triangle(1, false));
  tools::PartSpec emitter;
  emitter.kind = ModelPartKind::Emitter;
  // Four particles per unit of rate, and Draw is called with a rate of 0.5, so two are expected in
  // emitter 3.
  emitter.preset.count = 4;
  emitter.preset.emitter = 3;
  emitter.preset.direction = Vec3(0, 0, 1);
  emitter.preset.speed = 1.0f;
  frame.parts.push_back(emitter);
  tools::PartSpec other;
  // A part of a kind that is neither mesh nor emitter must be read without complaint and passed
  // over in drawing; no call in the sequence below belongs to it.
  other.kind = 9;
  other.bytes = {1, 2, 3, 4};
  frame.parts.push_back(other);
  ASSERT_TRUE(Read(tools::WriteModel(spec)));
  TheParticles = new ParticleSystem();

  Matrix4 m;
  MatrixIdentity(m);
  m.m[12] = 30;  // 30 units from the camera: the finest level
  recording_render::ClearCalls();
  model.Draw(m, 0.5f);
  EXPECT_EQ(recording_render::Sequence(),
            "gfxfakeSetWorldMatrix gfxfakeSetAsCurrent gfxfakeSetMaterial gfxfakeITriangleListD3D "
            "gfxfakeSetWorldMatrix gfxfakeSetAsCurrent gfxfakeSetMaterial gfxfakeTriangleListD3D");
  const auto textures = CallsTo("gfxfakeSetAsCurrent");
  EXPECT_EQ(textures[0]->texts[0], "near.tga");
  EXPECT_EQ(textures[1]->texts[0], "second.tga");
  const auto* indexed = recording_render::LastCall("gfxfakeITriangleListD3D");
  EXPECT_EQ(indexed->modelVertices.size(), 3u);
  EXPECT_EQ(indexed->indices, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(indexed->ints.back(), 0) << "the material's flags";
  const auto* plain = recording_render::LastCall("gfxfakeTriangleListD3D");
  EXPECT_EQ(plain->modelVertices.size(), 3u);
  EXPECT_EQ(plain->ints.back(), 1);
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetWorldMatrix")->matrix->m[12], 30.0f);
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetMaterial")->material->material.size, 80u);
  // Four particles per unit of rate at the rate 0.5: exactly two.
  EXPECT_EQ(TheParticles->LiveCount(3), 2);
  // The particles start at the place given by the model's matrix, not at the origin of the model.
  EXPECT_FLOAT_EQ(TheParticles->Particles(3)[0].position.x, 30.0f);

  // The model is now 1000 units away, and 1000000 is beyond the limit of 810000. Draw chooses the
  // level itself, so no call of SelectLod is needed.
  camera = Vec3(30, 1000, 0);  // far away now: the coarsest level
  recording_render::ClearCalls();
  model.Draw(m, 0.5f);
  EXPECT_EQ(model.CurrentLod(), 0);
  EXPECT_EQ(CallsTo("gfxfakeSetAsCurrent")[0]->texts[0], "far.tga");
  EXPECT_EQ(TheParticles->LiveCount(3), 2) << "the coarse level has no emitter";
}

TEST_F(ModelTest, PointsInsideTheBoxesOfTheCurrentFrame) {
  ASSERT_TRUE(Read(tools::WriteModel(ThreeLevels())));
  Matrix4 m;
  MatrixIdentity(m);
  m.m[12] = 100;  // the box [0, 10] cubed moved to x 100 to 110
  // The comments with q give the position along a box edge as a fraction of its length, where 0
  // and 1 still count as inside. A point 0.0002 before a box 10 long has q = -0.00002 and is
  // outside, so there is no tolerance of that size.
  const struct {
    Vec3 p;
    int32_t inside;
    const char* why;
  } cases[] = {
      {{105, 5, 5}, 1, "the middle"},
      {{100, 5, 5}, 1, "on a face (q = 0)"},
      {{110, 10, 10}, 1, "on the far corner (q = 1)"},
      {{100 - 0.0002f, 5, 5}, 0, "just outside (q = -0.00002)"},
      {{5, 5, 5}, 0, "where the box was before the move"},
      {{105, 5, 10.5f}, 0, "above"},
  };
  for (const auto& c : cases) EXPECT_EQ(model.ContainsPoint(m, c.p), c.inside) << c.why;

  // Turned a quarter about z: model +x points along world +y.
  Matrix4 turned{};
  // A model point (5, 5, 5) lands at (-5, 5, 5), because the row for y points along -x. The box
  // thus covers x from -10 to 0, and a test that forgot the rotation would get both answers below
  // the wrong way round.
  turned.m[1] = 1;
  turned.m[4] = -1;
  turned.m[10] = 1;
  turned.m[15] = 1;
  EXPECT_EQ(model.ContainsPoint(turned, Vec3(-5, 5, 5)), 1);
  EXPECT_EQ(model.ContainsPoint(turned, Vec3(5, 5, 5)), 0);

  tools::ModelSpec boxless = ThreeLevels();
  for (tools::LevelSpec& level : boxless.levels) level.records[0].boxes.clear();
  ASSERT_TRUE(Read(tools::WriteModel(boxless)));
  EXPECT_EQ(model.ContainsPoint(m, Vec3(105, 5, 5)), 0) << "a frame without boxes";
}

TEST_F(ModelTest, RaysMeetTheNearestBoxFace) {
  tools::ModelSpec spec = ThreeLevels();
  // A second box from 20 to 30 leaves a gap of 10 behind the first, for rays that start between
  // the two or fall through.
  spec.levels[2].records[0].boxes.push_back(tools::BoxMatrix(Vec3(20, 0, 0), Vec3(30, 10, 10)));
  ASSERT_TRUE(Read(tools::WriteModel(spec)));
  Matrix4 m;
  MatrixIdentity(m);
  // The distance is measured in lengths of the direction: from x 15 to the face at 20 is 5 units,
  // which a direction of length 2 covers in 2.5. A ray that starts inside a box hits at 0.
  const struct {
    Vec3 origin, direction;
    int32_t hit;
    float distance;
    const char* why;
  } cases[] = {
      {{5, 5, 5}, {1, 0, 0}, 1, 0.0f, "from inside a box"},
      {{-5, 5, 5}, {1, 0, 0}, 1, 5.0f, "the nearer of two boxes"},
      {{45, 5, 5}, {-1, 0, 0}, 1, 15.0f, "from the other side"},
      {{15, 5, 5}, {2, 0, 0}, 1, 2.5f, "in lengths of the direction"},
      {{-5, 5, 5}, {-1, 0, 0}, 0, -1.0f, "pointing away"},
      {{-5, 20, 5}, {1, 0, 0}, 0, -1.0f, "parallel to the y faces, outside that slab"},
      {{5, 5, 50}, {0, 0, -1}, 1, 40.0f, "straight down onto the top"},
      {{15, 5, 50}, {0, 0, -1}, 0, -1.0f, "down between the boxes"},
  };
  for (const auto& c : cases) {
    // A miss must leave the distance untouched, which the -1 set here makes visible.
    float distance = -1.0f;
    EXPECT_EQ(model.Intersect(c.origin, c.direction, m, distance), c.hit) << c.why;
    EXPECT_NEAR(distance, c.distance, 1e-4f) << c.why;
  }
  // The boxes now reach from z 100 to 110, so a ray from 150 straight down travels 40 units.
  m.m[14] = 100;  // lifted: the first case now misses, one from above hits
  float distance = -1.0f;
  EXPECT_EQ(model.Intersect(Vec3(5, 5, 5), Vec3(1, 0, 0), m, distance), 0);
  EXPECT_EQ(model.Intersect(Vec3(5, 5, 150), Vec3(0, 0, -1), m, distance), 1);
  EXPECT_NEAR(distance, 40.0f, 1e-4f);
}

TEST_F(ModelTest, LoadFindsTheFileInTheDriveSpace) {
  // The folder is declared before the drive space, so the space with its mounted pak is destroyed
  // first.
  archive_test::GameFolder folder;
  const std::vector<uint8_t> file = tools::WriteModel(tools::SoldierModel());
  PakWriter w;
  w.BeginSection("common");
  w.BeginFolder("models");
  w.AddItem("soldier.mdl", file.data(), file.size(), PakPacking::Smaller);
  w.EndFolder();
  ASSERT_TRUE(w.Ok()) << w.Error();
  archive_test::WriteFile(folder / "models.pak", w.Bytes());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("models.pak"));
  // The section and the folder inside it form one path, and Load then looks up the bare file name
  // there.
  space.SetSection("common\\models");
  // Anything logged while mounting is dropped, so the empty log below speaks for the failed load
  // alone.
  log.Clear();
  EXPECT_EQ(model.Load(space, "missing.mdl"), 0);
  EXPECT_EQ(log.All(), "") << "a missing file is not reported";
  // The item was stored in lower case, so the look-up must not depend on the case of the name.
  ASSERT_EQ(model.Load(space, "SOLDIER.MDL"), 1);
  EXPECT_EQ(model.LodCount(), 3);
  EXPECT_EQ(model.CurrentFrame(), 0);
}

}  // namespace
