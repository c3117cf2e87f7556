// The writers' figures and pictures: every demo model is read by the game's
// reader with three levels, faces outward, lies in its box, animates, and is
// written the same every time; the atlases are pictures, not blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "core/services/Memory.h"
#include "render/TextureFile.h"
#include "tests/support/LogCapture.h"
#include "tools/world/Figures.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/Model.h"

namespace {

struct Figure {
  const char* name;
  std::function<tools::ModelSpec()> make;
  int32_t finestFrames;
  bool smokes;
};

const Figure kFigures[] = {
    {"soldier", [] { return tools::SoldierModel(); }, tools::kFigureWalkFrames, false},
    {"green soldier", [] { return tools::SoldierModel({tools::Swatch::GreenCoat, 4, false}); }, 4, false},
    {"rider", [] { return tools::RiderModel(); }, tools::kFigureWalkFrames, false},
    {"tree", [] { return tools::TreeModel(0); }, 4, false},
    {"tall tree", [] { return tools::TreeModel(2); }, 4, false},
    {"house", [] { return tools::HouseModel(); }, 1, true},
    {"gun", [] { return tools::GunModel(); }, 1, false},
};

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

TEST(FiguresTest, EveryFigureIsAWellFormedModel) {
  GameLogCapture log;
  for (const Figure& f : kFigures) {
    const std::vector<uint8_t> file = tools::WriteModel(f.make());
    EXPECT_EQ(tools::WriteModel(f.make()), file) << f.name << ": deterministic";
    Model model;
    ASSERT_EQ(model.Read(file.data(), file.size(), f.name), 1) << f.name << ": " << log.All();
    ASSERT_EQ(model.LodCount(), 3);
    size_t vertices[3] = {};
    for (int32_t lod = 0; lod < 3; ++lod) {
      const ModelLevel& level = *model.Level(lod);
      ASSERT_TRUE(level.present) << f.name;
      bool emitter = false;
      for (const ModelFrame& frame : level.records) {
        ASSERT_EQ(frame.boxes.size(), 1u);
        for (const ModelPart* shared : frame.parts) {
          const ModelPart& part = *shared;
          emitter = emitter || part.kind == ModelPartKind::Emitter;
          if (part.kind != ModelPartKind::Mesh) continue;
          vertices[lod] += part.vertices.size();
          ASSERT_EQ(part.indices.size() % 3, 0u);
          for (size_t t = 0; t < part.indices.size(); t += 3) {
            const ModelVertex& a = part.vertices[part.indices[t]];
            const ModelVertex& b = part.vertices[part.indices[t + 1]];
            const ModelVertex& c = part.vertices[part.indices[t + 2]];
            Vec3 winding;
            Vec3Cross(winding, Sub(b.position, a.position), Sub(c.position, a.position));
            // Front faces turn as the terrain's quads do seen from above.
            ASSERT_GE(Vec3Dot(winding, a.normal), -1e-4f) << f.name << ": triangle " << t / 3 << " faces inward";
          }
          for (const ModelVertex& v : part.vertices) {
            const Vec3 q = TransformPoint(v.position, frame.boxes[0]);
            ASSERT_TRUE(q.x > -1e-4f && q.x < 1.0001f && q.y > -1e-4f && q.y < 1.0001f && q.z > -1e-4f &&
                        q.z < 1.0001f)
                << f.name << ": a vertex outside the collision box";
          }
        }
      }
      EXPECT_EQ(emitter, f.smokes) << f.name << " level " << lod;
    }
    EXPECT_LT(vertices[0], vertices[2]) << f.name << ": the coarsest level is the lightest";
    EXPECT_EQ(model.Level(2)->frames.size(), static_cast<size_t>(f.finestFrames)) << f.name;
    if (f.finestFrames > 1) {
      const auto& records = model.Level(2)->records;
      EXPECT_NE(std::memcmp(records[0].parts[0]->vertices.data(), records[1].parts[0]->vertices.data(),
                            records[0].parts[0]->vertices.size() * sizeof(ModelVertex)),
                0)
          << f.name << ": the frames move";
    }
  }
}

TEST(FiguresTest, SoldiersStandAboutTwentyUnitsTall) {
  const tools::ModelSpec soldier = tools::SoldierModel();
  float top = 0, bottom = 1e9f;
  for (const tools::PartSpec& part : soldier.levels[2].records[0].parts)
    for (const ModelVertex& v : part.mesh.vertices) {
      top = std::max(top, v.position.z);
      bottom = std::min(bottom, v.position.z);
    }
  EXPECT_NEAR(bottom, 0.0f, 0.5f) << "on their feet at the origin";
  EXPECT_GT(top, 20.0f);
  EXPECT_LT(top, 32.0f);
}

// A gunner standing with his rammer on his shoulder, bareheaded so that all
// that stands above his head is the rammer: on the levels that draw it, it
// shows in one colour from his head to its tip, and its staff is as thick
// as a musket's stock is wide, so the sponge is never seen alone, hanging
// in the air over him, where the staff is lost against the ground.
TEST(FiguresTest, AGunnersShoulderedRammerIsSeenWholeAboveHim) {
  constexpr float kHeadTop = 20.5f;     // a bare head's top, and a little more
  constexpr float kLeastStaff = 0.8f;   // across, world units
  tools::Uniform gunner;
  gunner.headgear = tools::Headgear::Bare;
  gunner.weapon = tools::Weapon::Rammer;
  const tools::ModelSpec man = tools::FootFigure(gunner, tools::FootAction::Stand);
  ASSERT_EQ(man.levels.size(), 3u);
  for (size_t level = 1; level < man.levels.size(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::set<int32_t> swatches;
    std::set<float> across;  // the y of its corners: it leans along x only
    for (const tools::PartSpec& part : man.levels[level].records[0].parts)
      for (const ModelVertex& v : part.mesh.vertices) {
        if (v.position.z <= kHeadTop) continue;
        swatches.insert(tools::SwatchAt(v.u, v.v));
        across.insert(std::round(v.position.y * 100.0f) / 100.0f);
      }
    ASSERT_FALSE(across.empty()) << "no rammer above him";
    EXPECT_EQ(swatches.size(), 1u) << "the staff and the sponge in one colour";
    // The innermost pair of sides across is the narrowest piece, the staff.
    const std::vector<float> sides(across.begin(), across.end());
    ASSERT_EQ(sides.size() % 2, 0u);
    EXPECT_GE(sides[sides.size() / 2] - sides[sides.size() / 2 - 1], kLeastStaff) << "the staff is drawn";
  }
}

std::set<uint32_t> Colours(const tools::Picture& p) { return std::set<uint32_t>(p.pixels.begin(), p.pixels.end()); }

TEST(FiguresTest, TheAtlasesArePicturesTheTextureReaderTakes) {
  Earth earth;
  tools::SetDemoLayers(earth);
  std::vector<tools::Picture> pictures = {tools::FiguresAtlas()};
  for (int32_t k = 0; k < kTerrainLayers; ++k) pictures.push_back(tools::TerrainAtlas(earth, k));
  for (const tools::Picture& p : pictures) {
    ASSERT_EQ(p.width, 256);
    ASSERT_EQ(p.height, 256);
    EXPECT_GT(Colours(p).size(), 16u) << "shaded, not flat";
    const std::vector<uint8_t> file = tools::WriteTexture(kTexture565, p);
    texfile::TextureImage image;
    std::string error;
    EXPECT_TRUE(texfile::ReadTextureFile(file.data(), file.size(), image, error)) << error;
  }
  // A junction tile of shape 2 (grass at the (-1, -1) neighbour) is grass in
  // its top-left corner and field in its bottom-right one.
  const tools::Picture& layer1 = pictures[2];
  const int32_t tile = 16 + 2 - 1;  // the pair (grass, field) starts at tile 16, layer 1
  const int32_t x0 = (tile & 3) * 64, y0 = ((tile >> 2) & 3) * 64;
  const uint32_t corner = layer1.At(x0 + 1, y0 + 1), far = layer1.At(x0 + 62, y0 + 62);
  const auto green = [](uint32_t c) { return static_cast<int>((c >> 8) & 0xFF) - static_cast<int>(c >> 16); };
  EXPECT_GT(green(corner), 20) << "grass is green";
  EXPECT_LT(green(far), 0) << "a field is ochre";
}

}  // namespace
