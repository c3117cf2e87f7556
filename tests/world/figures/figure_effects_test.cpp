// The firing figures' smoke: the frames of a volley and of a gun's shot that
// show the muzzle flash get, on every level, the smoke and the flame at the
// muzzle besides the very meshes they showed; the figures that do not fire
// get nothing. Read back by the game's model reader and drawn, such a frame
// fills the smoke's and the flame's emitters of the particle system, and the
// other frames emit nothing.
#include <gtest/gtest.h>

#include <set>

#include "core/shell/ShellValues.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/world/EffectsAtlas.h"
#include "tools/world/FigureEffects.h"
#include "tools/world/Figures.h"
#include "world/Model.h"
#include "world/Particles.h"

namespace {

using tools::Firearm;

struct Firing {
  const char* name;
  tools::ModelSpec (*make)();
  Firearm arm;
  int32_t smokeEmitter;
  bool fires;
  float ahead;  // the way the muzzle points along x: a man fires ahead, a gun away from its facing
};
const Firing kFirings[] = {
    {"a volley", [] { return tools::FootFigure({}, tools::FootAction::Volley); }, Firearm::Musket,
     tools::kMusketSmokeEmitter, true, 1.0f},
    {"a gun's shot", [] { return tools::GunFigure(tools::Swatch::GunBlue, tools::GunAction::Fire); }, Firearm::Gun,
     tools::kGunSmokeEmitter, true, -1.0f},
    {"a walk", [] { return tools::FootFigure({}, tools::FootAction::Walk); }, Firearm::Musket,
     tools::kMusketSmokeEmitter, false, 1.0f},
};

size_t Frames(const tools::LevelSpec& level) { return level.frames.empty() ? level.records.size() : level.frames.size(); }
const tools::FrameSpec& Record(const tools::LevelSpec& level, size_t k) {
  return level.records[level.frames.empty() ? k : static_cast<size_t>(level.frames[k])];
}

class FigureEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    ParticlesOn = 1;
  }
  void TearDown() override {
    TheParticles = nullptr;
    recording_render::Uninstall();
  }
};

TEST_F(FigureEffectsTest, TheFramesThatFlashSmokeAtTheMuzzleOnEveryLevel) {
  for (const Firing& f : kFirings) {
    SCOPED_TRACE(f.name);
    const tools::ModelSpec plain = f.make();
    tools::ModelSpec smoking = f.make();
    std::set<size_t> flashing;
    Vec3 flash;
    for (size_t k = 0; k < Frames(plain.levels.back()); ++k)
      if (tools::FlashAt(Record(plain.levels.back(), k), flash)) flashing.insert(k);
    EXPECT_EQ(flashing.empty(), !f.fires);
    EXPECT_EQ(tools::AddMuzzleEffects(smoking, f.arm), static_cast<int32_t>(flashing.size()));

    for (size_t l = 0; l < smoking.levels.size(); ++l) {
      const tools::LevelSpec& level = smoking.levels[l];
      ASSERT_EQ(Frames(level), Frames(plain.levels[l]));
      for (size_t k = 0; k < Frames(level); ++k) {
        const tools::FrameSpec& record = Record(level, k);
        std::set<int32_t> emitters;
        for (const tools::PartSpec& part : record.parts) {
          if (part.kind != ModelPartKind::Emitter) continue;
          emitters.insert(part.preset.emitter);
          // At the flash the finest level shows in that frame.
          Vec3 at;
          ASSERT_TRUE(tools::FlashAt(Record(plain.levels.back(), k), at));
          EXPECT_NEAR(part.preset.position.x, at.x, 1e-3f);
          EXPECT_NEAR(part.preset.position.z, at.z, 1e-3f);
          EXPECT_GT(part.preset.count, 0);
        }
        if (flashing.count(k)) {
          EXPECT_EQ(emitters, (std::set<int32_t>{f.smokeEmitter, tools::kMuzzleFlashEmitter})) << l << " " << k;
          // The meshes it showed, borrowed from the record they stand in.
          ASSERT_EQ(record.borrowed.size(), Record(plain.levels[l], k).parts.size());
          for (const tools::PartRef& ref : record.borrowed) {
            EXPECT_EQ(ref.level, static_cast<int32_t>(l));
            EXPECT_EQ(ref.record, plain.levels[l].frames.empty() ? static_cast<int32_t>(k) : plain.levels[l].frames[k]);
          }
        } else {
          EXPECT_TRUE(emitters.empty()) << l << " " << k;
        }
      }
    }
  }
}

TEST_F(FigureEffectsTest, ADrawnFlashingFrameFillsTheSmokeAndTheFlamesEmitters) {
  constexpr float kTickStep = 0.01f;  // game time a drawing counts
  for (const Firing& f : kFirings) {
    if (!f.fires) continue;
    SCOPED_TRACE(f.name);
    tools::ModelSpec spec = f.make();
    tools::AddMuzzleEffects(spec, f.arm);
    const std::vector<uint8_t> file = tools::WriteModel(spec);
    Model model;
    ASSERT_EQ(model.Read(file.data(), file.size(), f.name), 1);
    ParticleSystem particles;
    TheParticles = &particles;
    Matrix4 at;
    MatrixIdentity(at);
    int32_t firing = -1;
    for (int32_t k = 0; k < model.FrameCount() && firing < 0; ++k) {
      model.SetFrame(k);
      model.Draw(at, kTickStep);
      if (particles.LiveCount(f.smokeEmitter) > 0) firing = k;
      else EXPECT_EQ(particles.LiveCount(tools::kMuzzleFlashEmitter), 0) << k;
    }
    ASSERT_GE(firing, 0) << "no frame smokes";
    const ParticlePreset smoke = tools::MuzzleSmoke(f.arm, Vec3());
    EXPECT_NEAR(particles.LiveCount(f.smokeEmitter), smoke.count * kTickStep, 1.0f);
    EXPECT_GT(particles.LiveCount(tools::kMuzzleFlashEmitter), 0);
    // Smoke and flame drift away from the figure, the way its muzzle points.
    const Particle& puff = particles.Particles(f.smokeEmitter)[0];
    EXPECT_GT(puff.position.x * f.ahead, 5.0f);
    EXPECT_GT(puff.velocity.x * f.ahead, 0.0f);
    EXPECT_EQ(puff.ul, 0.25f) << "the smoke's cell";
    TheParticles = nullptr;
  }
}

}  // namespace
