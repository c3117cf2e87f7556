// The particle system: bursts and presets, the per-emitter cap, what is
// ignored, stepping with the end modes, and the camera-facing quads in the
// deferred lists.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "platform/random.h"
#include "tests/support/RecordingEntryPoints.h"
#include "world/CameraView.h"
#include "world/Particles.h"

namespace {

// Each test runs on a new ParticleSystem, fills emitters with Emit or EmitPreset, may advance them
// with Step, and reads the result back through LiveCount, Particles, Vertices or the render calls
// recorded during Draw. The fixture also owns the global state around the system: the ParticlesOn
// setting, the camera view and the memory block count. Order matters at both ends, because the
// recording render must be in place before anything is drawn and the system must be destroyed
// before the blocks are counted again. Random values are checked by their ranges, whole steps or
// averages, not by exact results.
const Vec3 kZero(0, 0, 0), kGrey(100, 100, 100);

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    ParticlesOn = 1;
    // Counted before the system exists, so that whatever its constructor takes is part of the
    // balance checked in TearDown.
    blocks_ = CurrentBlocks;
    system = std::make_unique<ParticleSystem>();
    // The view holds pointers to the fixture's own vectors. A test can therefore turn the camera
    // by assigning right or look, and TearDown must clear the view before these members go away.
    TheCameraView = CameraView{&point, &right, &look};
    platform::Rand15Restart();
  }
  void TearDown() override {
    // Destroyed by hand here: left to the fixture's destructor, the system would still hold its
    // blocks when they are compared below.
    system.reset();
    TheCameraView = CameraView{};
    ParticlesOn = 1;
    EXPECT_EQ(CurrentBlocks, blocks_);
    recording_render::Uninstall();
  }
  // A burst at the origin that never ends (mode 0) unless told.
  void Burst(int32_t count, int32_t emitter, const Vec3& velocity = kZero, const Vec3& velocitySpread = kZero,
             int32_t mode = 0, float limit = 0.0f, float fall = 0.0f, const Vec3& position = kZero) {
    // The arguments run: texture cell, count, emitter, fall and its spread, size, growth, colour,
    // colour change, position and its spread, velocity and its spread, end mode, limit and two
    // spare numbers. Bursts made here thus have size 2, constant grey and no random fall or
    // position.
    system->Emit(0, count, emitter, fall, 0.0f, 2.0f, 0.0f, &kGrey, &kZero, &position, &kZero, &velocity,
                 &velocitySpread, mode, limit, 0, 0);
  }

  std::unique_ptr<ParticleSystem> system;
  // Looking along world y with x to the right, so that right x look gives z as the up direction of
  // the quads.
  Vec3 point{0, 0, 0}, right{1, 0, 0}, look{0, 1, 0};

 private:
  int32_t blocks_ = 0;
};

TEST_F(ParticlesTest, NothingIsMadeWhileParticlesAreOff) {
  ParticlesOn = 0;
  Burst(10, 0);
  ParticlePreset preset{};
  // Count 5 at rate 1 would make five particles with the setting on, so only the setting can
  // explain the zero below.
  preset.count = 5;
  Matrix4 m;
  MatrixIdentity(m);
  system->EmitPreset(&preset, m, 1.0f);
  EXPECT_EQ(system->LiveCount(0), 0);
  system->Draw();
  EXPECT_EQ(recording_render::CountOf("gfxfakeRectangleListD3DL"), 0u);
}

// Particles only show: a burst or a preset, made or refused by the setting,
// takes no number of the battle's sequence, so that the setting never
// changes the battle.
TEST_F(ParticlesTest, NoBurstDrawsFromTheBattlesSequence) {
  ParticlePreset preset{};
  preset.count = 5;
  // The spreads are not zero, so that the preset has something random to choose; without them the
  // test could pass for want of any draw.
  preset.spread = 1.0f;
  preset.sizeSpread = 0.5f;
  Matrix4 m;
  MatrixIdentity(m);
  const Vec3 spread(1, 1, 1);
  const struct {
    int32_t particlesOn;
    bool preset;
    const char* what;
  } cases[] = {{1, false, "a burst"}, {1, true, "a preset"}, {0, false, "a burst refused"}, {0, true, "a preset refused"}};
  for (const auto& c : cases) {
    ParticlesOn = c.particlesOn;
    platform::Rand15Restart();
    // The first number is read ahead and the sequence restarted. If the emission took even one
    // number, the next Rand15 would return the second of the sequence instead of this one.
    const int first = platform::Rand15();
    platform::Rand15Restart();
    if (c.preset) system->EmitPreset(&preset, m, 1.0f);
    else Burst(10, 0, kZero, spread);
    // Proves that the accepted cases really made their particles, 5 or 10, and that the refused
    // ones made none.
    EXPECT_EQ(system->LiveCount(0), c.particlesOn == 0 ? 0 : c.preset ? 5 : 10) << c.what;
    EXPECT_EQ(platform::Rand15(), first) << c.what << " drew from the battle's sequence";
    ParticlesOn = 1;
    // Without this the next case would start on top of these particles and its count would be
    // wrong.
    system->Clear();
  }
}

TEST_F(ParticlesTest, AnEmitterHoldsAtMost1234) {
  Burst(1230, 2);
  EXPECT_EQ(system->LiveCount(2), 1230);
  // Only 1234 - 1230 = 4 places are left: a burst that does not fit is cut short, not refused as a
  // whole.
  Burst(10, 2);
  EXPECT_EQ(system->LiveCount(2), 1234) << "4 of the 10";
  Burst(10, 2);
  EXPECT_EQ(system->LiveCount(2), 1234) << "none when full";
  EXPECT_EQ(system->LiveCount(3), 0) << "emitters are apart";
  // Emitter 2 is already full and takes nothing more; the others fill from empty, so Draw has the
  // greatest possible number of quads to build and still sends one list per emitter.
  for (int32_t e = 0; e < kParticleEmitterCount; ++e) Burst(kParticlesPerEmitter, e);
  system->Draw();  // all 12 340 particles
  EXPECT_EQ(recording_render::CountOf("gfxfakeRectangleListD3DL"), 10u);
}

TEST_F(ParticlesTest, WrongEmittersCountsAndMissingVectorsAreIgnored) {
  // Valid emitters are 0 to 9, so these two calls stand just outside either end.
  Burst(5, -1);
  Burst(5, 10);
  Burst(0, 0);
  Burst(-5, 0);
  // First the colour is missing, then the velocity spread: one absent vector is enough to drop the
  // whole burst.
  system->Emit(0, 5, 0, 0, 0, 1, 0, nullptr, &kZero, &kZero, &kZero, &kZero, &kZero, 0, 0, 0, 0);
  system->Emit(0, 5, 0, 0, 0, 1, 0, &kGrey, &kZero, &kZero, &kZero, &kZero, nullptr, 0, 0, 0, 0);
  for (int32_t e = 0; e < kParticleEmitterCount; ++e) EXPECT_EQ(system->LiveCount(e), 0);
  EXPECT_EQ(system->Particles(10), nullptr);
  EXPECT_EQ(system->LiveCount(-1), 0);
  system->EmitPreset(nullptr, Matrix4{}, 1.0f);
  ParticlePreset preset{};
  preset.count = 10;
  preset.emitter = 12;
  system->EmitPreset(&preset, Matrix4{}, 1.0f);
  preset.emitter = 0;
  system->EmitPreset(&preset, Matrix4{}, -3.0f);
  // NaN compares false with every number, so a check that only looks for rates of zero or less
  // would let it through to the particle count.
  system->EmitPreset(&preset, Matrix4{}, std::nanf(""));
  for (int32_t e = 0; e < kParticleEmitterCount; ++e) EXPECT_EQ(system->LiveCount(e), 0);
}

TEST_F(ParticlesTest, ABurstTakesItsValuesAndItsSpreads) {
  // The same spread serves position and velocity. Its zero z shows that an axis without spread
  // stays exact, while y moves in steps of 2 around 6, from 6 - 100 = -94 to 6 + 98 = 104.
  const Vec3 colour(10, 20, 30), change(1, 2, 3), at(5, 6, 7), spread(1, 2, 0);
  system->Emit(6, 50, 4, 0.5f, 0.01f, 3.0f, 0.25f, &colour, &change, &at, &spread, &kZero, &spread, 2, 9.0f,
               11, 12);
  ASSERT_EQ(system->LiveCount(4), 50);
  for (int32_t n = 0; n < 50; ++n) {
    const Particle& p = system->Particles(4)[n];
    EXPECT_EQ(p.emitter, 4);
    EXPECT_EQ(p.size, 3.0f);
    EXPECT_EQ(p.growth, 0.25f);
    EXPECT_EQ(p.endMode, 2);
    EXPECT_EQ(p.limit, 9.0f);
    // The two spare numbers are carried along unchanged, which lets another test use one as a tag.
    EXPECT_EQ(p.spare[0], 11);
    EXPECT_EQ(p.spare[1], 12);
    EXPECT_EQ(p.colour.z, 30.0f);
    EXPECT_EQ(p.colourChange.y, 2.0f);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_GE(p.fall, 0.5f - 0.5f) << "fall + (-50 .. 49) x 0.01";
    EXPECT_LE(p.fall, 0.5f + 0.49f + 1e-6f);
    EXPECT_EQ(p.position.z, 7.0f) << "no spread along z";
    EXPECT_GE(p.position.y, 6.0f - 100.0f);
    EXPECT_LE(p.position.y, 6.0f + 98.0f);
    EXPECT_EQ(std::fmod(p.position.y - 6.0f, 2.0f), 0.0f) << "whole steps of the spread";
    // Cell 6: the third column of the second row of quarters.
    EXPECT_EQ(p.ul, 0.5f);
    EXPECT_EQ(p.ur, 0.75f);
    EXPECT_EQ(p.vt, 0.5f);
    EXPECT_EQ(p.vb, 0.75f);
  }
}

TEST_F(ParticlesTest, ZeroVelocityTakesTheSpreadWholeSteps) {
  // With no velocity given, each axis is a whole number from -50 to 49 times its spread; a spread
  // of 1 makes the drawn number itself visible.
  Burst(500, 0, kZero, Vec3(1, 1, 1));
  int32_t low = 0, high = 0;
  for (int32_t n = 0; n < 500; ++n) {
    const Vec3 v = system->Particles(0)[n].velocity;
    for (float c : {v.x, v.y, v.z}) {
      ASSERT_GE(c, -50.0f);
      ASSERT_LE(c, 49.0f);
      ASSERT_EQ(c, std::floor(c));
      low += c == -50.0f;
      high += c == 49.0f;
    }
  }
  // 500 particles give 1500 components over 100 possible values, so about 30 are expected at one
  // end or the other.
  EXPECT_GT(low + high, 0) << "the whole range is drawn";
}

TEST_F(ParticlesTest, AGivenVelocityIsScaledByItsSpread) {
  // Only the length of the spread counts here, not its direction: the spread points along z, yet z
  // stays 0 and the particle keeps flying along x at 2 x 0.5 = 1 to 2 x 1.49 = 2.98.
  Burst(200, 0, Vec3(2, 0, 0), Vec3(0, 0, 1));
  for (int32_t n = 0; n < 200; ++n) {
    const Vec3 v = system->Particles(0)[n].velocity;
    // s = (-50 .. 49) x |spread| x 0.01: the velocity times 0.5 to 1.49.
    EXPECT_GE(v.x, 1.0f - 1e-5f);
    EXPECT_LE(v.x, 2.98f + 1e-5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
}

TEST_F(ParticlesTest, APresetEmitsItsCountTimesTheRateOnAverage) {
  ParticlePreset preset{};
  preset.count = 10;
  preset.emitter = 1;
  preset.endMode = 1;  // gone after the next step
  preset.limit = 0.5f;
  Matrix4 m;
  MatrixIdentity(m);
  int threes = 0;
  const int trials = 4000;
  for (int t = 0; t < trials; ++t) {
    // 10 x 0.25 = 2.5 particles are due. The whole part is always made and the fraction is the
    // chance of one more, so a call makes 2 or 3, equally often.
    system->EmitPreset(&preset, m, 0.25f);
    const int32_t made = system->LiveCount(1);
    ASSERT_TRUE(made == 2 || made == 3) << made;
    threes += made == 3;
    system->Step(1.0f);
    // The emitter must be empty again after each trial, or the next LiveCount would include
    // particles from this one.
    ASSERT_EQ(system->LiveCount(1), 0);
  }
  // Over 4000 trials the share of threes has a standard deviation of about 0.008, so a tolerance
  // of 0.03 leaves room for chance but not for plain rounding.
  EXPECT_NEAR(static_cast<double>(threes) / trials, 0.5, 0.03);
  preset.count = 0;
  system->EmitPreset(&preset, m, 100.0f);
  EXPECT_EQ(system->LiveCount(1), 0) << "no particles per unit of rate";
}

TEST_F(ParticlesTest, APresetIsPlacedAndAimedByItsTransform) {
  ParticlePreset preset{};
  preset.count = 3;
  preset.emitter = 5;
  preset.position = Vec3(1, 0, 0);
  // The length 2 must not matter: the direction is normalised and then multiplied by the speed,
  // giving 4 and not 8.
  preset.direction = Vec3(0, 0, 2);
  preset.speed = 4.0f;
  preset.size = 1.5f;
  preset.spin = 0.3f;
  preset.fall = 0.1f;
  preset.colour = Vec3(1, 2, 3);
  preset.textureCell = 9;
  Matrix4 m{};  // a quarter turn about x: model z points along world -y; moved to (10, 20, 30)
  // Vectors are multiplied as rows: elements 8 to 10 say where model z goes, here (0, -1, 0), and
  // 12 to 14 hold the move. The position (1, 0, 0) thus lands on (11, 20, 30), while the direction
  // is turned but not moved.
  m.m[0] = 1;
  m.m[6] = 1;
  m.m[9] = -1;
  m.m[15] = 1;
  m.m[12] = 10;
  m.m[13] = 20;
  m.m[14] = 30;
  system->EmitPreset(&preset, m, 1.0f);
  ASSERT_EQ(system->LiveCount(5), 3);
  for (int32_t n = 0; n < 3; ++n) {
    const Particle& p = system->Particles(5)[n];
    EXPECT_EQ(p.position.x, 11.0f);
    EXPECT_EQ(p.position.y, 20.0f);
    EXPECT_EQ(p.position.z, 30.0f);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-6f) << "no spread: straight along the turned direction";
    EXPECT_NEAR(p.velocity.y, -4.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.z, 0.0f, 1e-6f);
    EXPECT_EQ(p.size, 1.5f);
    EXPECT_EQ(p.fall, 0.1f);
    EXPECT_EQ(std::fabs(p.spin), 0.3f) << "turning one way or the other";
    EXPECT_GE(p.rotation, 0.0f);
    EXPECT_LE(p.rotation, 2 * 3.1415927f);
    // Cell 9 is column 9 % 4 = 1 and row 9 / 4 = 2. Its v starts at 0.75, a quarter below that of
    // cell 6 in row 1.
    EXPECT_EQ(p.ul, 0.25f);
    EXPECT_EQ(p.vt, 0.75f);
  }
  preset.direction = Vec3(0, 0, 0);
  system->EmitPreset(&preset, m, 1.0f);
  // The first three particles are still there and new ones are added behind them, so index 3 is
  // the first from the second call.
  const Particle& still = system->Particles(5)[3];
  EXPECT_EQ(still.velocity.x, 0.0f) << "a zero direction gives no velocity, not NaN";
  EXPECT_EQ(still.velocity.y, 0.0f);
  EXPECT_EQ(still.velocity.z, 0.0f);
}

TEST_F(ParticlesTest, EndModesRemoveParticlesAtTheirLimits) {
  // Age must exceed its limit, so 5 is passed only at step 6, while the other limits act as soon
  // as they are reached. Bright and Dark compare the sum of the three colour parts with three
  // times the limit. The unknown mode 7 removes nothing.
  const struct {
    int32_t mode;
    float limit;
    float growth, fall;
    Vec3 change;
    int steps;  // the step that removes it; 0: never within 20
  } cases[] = {
      {ParticleEndMode::Age, 5.0f, 0, 0, {0, 0, 0}, 6},
      {ParticleEndMode::Grown, 4.0f, 0.5f, 0, {0, 0, 0}, 4},      // size 2 + 0.5 n >= 4
      {ParticleEndMode::Shrunk, 0.5f, -0.5f, 0, {0, 0, 0}, 3},    // 2 - 0.5 n <= 0.5
      {ParticleEndMode::Bright, 103.0f, 0, 0, {1, 1, 1}, 3},      // 300 + 3 n >= 309
      {ParticleEndMode::Dark, 98.0f, 0, 0, {-1, -1, -1}, 2},      // 300 - 3 n <= 294
      {ParticleEndMode::Fallen, 0.0f, 0, 1.0f, {0, 0, 0}, 5},     // z 10, 10, 9, 7, 4, 0: falling from rest
      {7, 0.0f, 0, 0, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    system->Clear();
    system->Emit(0, 1, 0, c.fall, 0.0f, 2.0f, c.growth, &kGrey, &c.change, &kZero, &kZero, &kZero, &kZero, c.mode,
                 c.limit, 0, 0);
    if (c.mode == ParticleEndMode::Fallen) {
      // Emit placed the particle at z 0, already at the limit, so it is lifted by hand. A step
      // moves it by its old velocity before fall changes that velocity, which is why the first
      // step leaves it at 10.
      Particle* p = const_cast<Particle*>(system->Particles(0));
      p->position.z = 10.0f;
    }
    int removedAt = 0;
    for (int step = 1; step <= 20 && removedAt == 0; ++step) {
      system->Step(1.0f);
      if (system->LiveCount(0) == 0) removedAt = step;
    }
    EXPECT_EQ(removedAt, c.steps) << "mode " << c.mode;
  }
}

TEST_F(ParticlesTest, RemovalKeepsTheOrderAndStepsEverySurvivorOnce) {
  for (int32_t n = 0; n < 6; ++n) {
    const bool shortLived = n % 2 == 0;
    const Vec3 at(static_cast<float>(n), 0, 0);
    // The number n goes into the first spare so that a survivor can be recognised. Even ones reach
    // age 1 in one step, past their limit of 0.5; odd ones have mode 0, which ignores the limit.
    system->Emit(0, 1, 7, 0, 0, 2.0f, 0.0f, &kGrey, &kZero, &at, &kZero, &kZero, &kZero,
                 shortLived ? ParticleEndMode::Age : 0, 0.5f, n, 0);
  }
  system->Step(1.0f);
  ASSERT_EQ(system->LiveCount(7), 3);
  for (int32_t n = 0; n < 3; ++n) {
    // Filling a gap with the last particle would break this order, and moving on without looking
    // at the one that slid into the gap would leave it unstepped, with age 0.
    EXPECT_EQ(system->Particles(7)[n].spare[0], 2 * n + 1) << "the survivors in creation order";
    EXPECT_EQ(system->Particles(7)[n].age, 1.0f) << "each stepped once";
  }
}

TEST_F(ParticlesTest, QuadsFaceTheCameraAndAreRecordedPerEmitter) {
  right = Vec3(1, 0, 0);
  look = Vec3(0, 1, 0);  // up = right x look = (0, 0, 1)
  const Vec3 at(10, 20, 30), colour(300, 128.9f, -4);
  system->Emit(5, 1, 8, 0, 0, 2.0f, 0.0f, &colour, &kZero, &at, &kZero, &kZero, &kZero, 0, 0, 0, 0);
  // Emitter 3 is filled after emitter 8 but must be drawn first: lists follow the emitter number.
  // Emitters without particles send no list, while matrix, texture and material are set once for
  // all.
  Burst(2, 3);
  recording_render::ClearCalls();
  system->Draw();
  EXPECT_EQ(recording_render::Sequence(),
            "gfxfakeSetWorldMatrix gfxfakeSetAsCurrent gfxfakeSetMaterial gfxfakeRectangleListD3DL "
            "gfxfakeRectangleListD3DL");
  EXPECT_EQ(recording_render::LastCall("gfxfakeSetAsCurrent")->texts[0], "effects.tga");
  const MaterialRecord& material = *recording_render::LastCall("gfxfakeSetMaterial")->material;
  EXPECT_EQ(material.material.diffuse[0], 1.0f);
  EXPECT_EQ(material.material.specular[0], 0.0f);
  EXPECT_FLOAT_EQ(material.material.emissive[1], 0.21f);
  EXPECT_STREQ(material.texture, "effects.tga");
  const auto lists = recording_render::CallsTo("gfxfakeRectangleListD3DL");
  EXPECT_EQ(lists[0]->litVertices.size(), 8u) << "emitter 3: two particles";
  EXPECT_EQ(lists[0]->ints.back(), 3) << "the emitter number is the flags word";
  ASSERT_EQ(lists[1]->litVertices.size(), 4u);
  EXPECT_EQ(lists[1]->ints.back(), 8);
  // The corners are centre - d1 - d2, + d1 - d2, + d1 + d2 and - d1 + d2. The size is half an
  // edge, so size 2 gives a quad 4 wide, and y stays 20 because the quad is square to the view.
  const LitVertex* v = lists[1]->litVertices.data();
  // Rotation 0, size 2: d1 = 2 right, d2 = 2 up.
  const Vec3 expected[4] = {{8, 20, 28}, {12, 20, 28}, {12, 20, 32}, {8, 20, 32}};
  const float us[4] = {0.25f, 0.5f, 0.5f, 0.25f}, vs[4] = {0.5f, 0.5f, 0.75f, 0.75f};
  for (int q = 0; q < 4; ++q) {
    EXPECT_FLOAT_EQ(v[q].position.x, expected[q].x) << q;
    EXPECT_FLOAT_EQ(v[q].position.y, expected[q].y) << q;
    EXPECT_FLOAT_EQ(v[q].position.z, expected[q].z) << q;
    EXPECT_EQ(v[q].u, us[q]);
    EXPECT_EQ(v[q].v, vs[q]);
    // 300 is cut to 255, 128.9 becomes 128 and -4 becomes 0, packed as red, green and blue.
    EXPECT_EQ(v[q].color, 0xFF8000u) << "colours cut to 0 .. 255, then truncated";
  }
}

TEST_F(ParticlesTest, ATurnedQuadTurnsAboutTheViewDirection) {
  ParticlePreset preset{};
  preset.count = 1;
  preset.size = 1.0f;
  Matrix4 m;
  MatrixIdentity(m);
  system->EmitPreset(&preset, m, 1.0f);
  // A preset starts its particles at a random angle, so the angle is read back and the expected
  // corners are worked out from it.
  const float rotation = system->Particles(0)[0].rotation;
  // Fills the vertices without sending them, so they can be read directly from the emitter.
  system->BuildQuads();
  const LitVertex* v = system->Vertices(0);
  const float s = std::sin(rotation), c = std::cos(rotation);
  // d1 = (R c - U s), d2 = (R s + U c) with R = x and U = z.
  EXPECT_NEAR(v[0].position.x, -c - s, 1e-5f);
  EXPECT_NEAR(v[0].position.z, s - c, 1e-5f);
  EXPECT_NEAR(v[2].position.x, c + s, 1e-5f);
  EXPECT_NEAR(v[2].position.z, c - s, 1e-5f);
  EXPECT_EQ(v[0].position.y, 0.0f);
}

}  // namespace
