// The battle does not hang on how often frames are drawn nor on the
// particles setting: the same firefight of a real library, with the demo's
// figures whose firing frames puff smoke and bursts asked through the host
// services the programs call in the tick, ticked alike while the frame is drawn every pass, every 30
// passes and never, and with particles on and off, ends its passes with
// every entity in the same place, alive or dead alike, and the battle's
// random sequence at the same draw.
#include <map>
#include <vector>

#include "Firefight.h"
#include "LibraryMission.h"
#include "core/shell/ShellValues.h"
#include "tools/world/FigureEffects.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"
#include "world/Particles.h"

namespace mission_test {
namespace {

using namespace firefight;

constexpr double kPassSeconds = 0.03;
constexpr int32_t kPasses = 1500;  // 45 s of the mission loop: volleys and deaths
constexpr int32_t kNever = 0;
constexpr int32_t kPuffEmitter = 4;  // where the programs puff a hit
constexpr int32_t kPuffEvery = 50;   // passes between two bursts asked as a program asks them

// What the battle was after the passes.
struct Outcome {
  struct Place {
    float x, y, z;
    int32_t dead;
    bool operator==(const Place&) const = default;
  };
  std::map<uint32_t, Place> entities;
  int32_t nextBattleDraw = 0;
  int32_t players = 0, opponents = 0;
  int32_t smoked = 0;  // the most musket smoke particles seen at once
  int32_t puffed = 0;  // the most particles of the asked bursts seen at once
};

class DrawRateTest : public LibraryMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    UseMission("1805_2");
    ASSERT_TRUE(MountDemoData(folder_ / "data", OSTREL_DEMO_DIR));
  }

  void TearDown() override {
    ParticlesOn = 1;
    LibraryMissionTest::TearDown();
  }

  // A hit's puff and a shot's preset over the first soldier still standing,
  // through the host services as a program asks for them in the tick.
  void Burst() {
    HostCallbacks host{};
    FillHostServices(host);
    for (uint32_t id = 0; id < NextId; ++id) {
      const Entity* e = ObjectById(id);
      if (e == nullptr || e->Kind != EntityKind::Unit || e->Dead != 0) continue;
      const Vec3 at = EntityPosition(*e), colour(12, 255, 255), none(0, 0, 0), jitter(0.5f, 0.5f, 0.5f);
      host.EmitParticles(0, 20, kPuffEmitter, 0.0f, 0.0005f, 0.5f, 0.0f, &colour, &none, &at, &jitter, &none, &jitter,
                         1, 5.0f, 0, 0);
      ParticlePreset preset{};
      preset.count = 8;
      preset.spread = 1.0f;
      preset.speed = 1.0f;
      preset.speedSpread = 0.5f;
      preset.direction = Vec3(0, 0, 1);
      preset.endMode = 1;
      preset.limit = 5.0f;
      preset.emitter = kPuffEmitter;
      const Matrix4 transform = e->Transform;
      host.EmitParticlePreset(&preset, &transform);
      return;
    }
  }

  // The firefight from its start, the frame drawn in one pass of every
  // drawEvery (kNever: none), with the particles setting given.
  Outcome Fight(int32_t drawEvery, int32_t particles = 1) {
    Outcome out;
    EndGame();
    driver_.reset();
    platform::Rand15Restart();
    std::string error;
    const auto battle = tools::WriteBattle(Spec(LibraryPath()), error);
    EXPECT_TRUE(battle.has_value()) << error;
    if (!battle) return out;
    tools::MissionFileWriter file;
    file.Bytes(battle->bytes);
    EXPECT_TRUE(file.Save(folder_ / ("maps/" + std::string(MissionName) + ".map")));
    driver_ = std::make_unique<mission_driver::MissionDriver>(kPassSeconds);
    EXPECT_TRUE(StartGame()) << log_.All();
    ParticlesOn = particles;
    game().Resume();
    Attack(kPlayer, kOpponent, kEngage);
    for (int32_t pass = 0; pass < kPasses; ++pass) {
      mission_driver::MissionDriver::Advance(kPassSeconds);
      recording_render::ClearCalls();
      if (drawEvery != kNever && pass % drawEvery == 0) game().RenderFrame(1);
      if (pass % kPuffEvery == 0) Burst();
      game().Tick();
      out.smoked = std::max(out.smoked, TheParticles->LiveCount(tools::kMusketSmokeEmitter));
      out.puffed = std::max(out.puffed, TheParticles->LiveCount(kPuffEmitter));
    }
    for (uint32_t id = 0; id < NextId; ++id)
      if (const Entity* e = ObjectById(id)) {
        const Vec3 p = EntityPosition(*e);
        out.entities[id] = {p.x, p.y, p.z, e->Dead};
      }
    out.players = game().groupLists.Size(kPlayer);
    out.opponents = game().groupLists.Size(kOpponent);
    out.nextBattleDraw = platform::Rand15();
    return out;
  }
};

TEST_F(DrawRateTest, TheBattleIsTheSameHoweverOftenFramesAreDrawnAndWithParticlesOff) {
  const Outcome always = Fight(1);
  ASSERT_GT(always.smoked, 0) << "the drawn figures puffed no smoke: nothing was tested";
  ASSERT_GT(always.puffed, 0) << "the asked bursts made nothing: they were not tested";
  ASSERT_LT(always.players + always.opponents, 2 * kSoldiers) << "nobody fell: too short a fight to tell";
  const struct {
    int32_t drawEvery;
    int32_t particles;
    const char* why;
  } cases[] = {{30, 1, "a frame every 30 passes"},
               {kNever, 1, "no frame drawn"},
               {1, 0, "particles off"},
               {kNever, 0, "particles off, no frame drawn"}};
  for (const auto& c : cases) {
    const Outcome other = Fight(c.drawEvery, c.particles);
    if (c.particles == 0) EXPECT_EQ(other.smoked + other.puffed, 0) << c.why << ": particles were emitted";
    EXPECT_EQ(other.players, always.players) << c.why;
    EXPECT_EQ(other.opponents, always.opponents) << c.why;
    EXPECT_EQ(other.nextBattleDraw, always.nextBattleDraw) << c.why << ": the battle drew otherwise";
    ASSERT_EQ(other.entities.size(), always.entities.size()) << c.why;
    for (const auto& [id, place] : always.entities) {
      const auto it = other.entities.find(id);
      ASSERT_NE(it, other.entities.end()) << c.why << ": entity " << id;
      EXPECT_TRUE(it->second == place) << c.why << ": entity " << id << " at " << it->second.x << ", "
                                       << it->second.y << " (dead " << it->second.dead << "), drawn every pass at "
                                       << place.x << ", " << place.y << " (dead " << place.dead << ")";
    }
  }
}

}  // namespace
}  // namespace mission_test
