// The battle does not hang on how often frames are drawn: the same firefight
// of a real library, with the demo's figures whose firing frames puff smoke,
// ticked alike while the frame is drawn every pass, every 30 passes and
// never, ends its passes with every entity in the same place, alive or dead
// alike, and the battle's random sequence at the same draw.
#include <map>
#include <vector>

#include "Firefight.h"
#include "LibraryMission.h"
#include "tools/world/FigureEffects.h"
#include "world/MapLibraryHost.h"
#include "world/Particles.h"

namespace mission_test {
namespace {

using namespace firefight;

constexpr double kPassSeconds = 0.03;
constexpr int32_t kPasses = 1500;  // 45 s of the mission loop: volleys and deaths
constexpr int32_t kNever = 0;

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
};

class DrawRateTest : public LibraryMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    UseMission("1805_2");
    ASSERT_TRUE(MountDemoData(folder_ / "data", OSTREL_DEMO_DIR));
  }

  // The firefight from its start, the frame drawn in one pass of every
  // drawEvery (kNever: none).
  Outcome Fight(int32_t drawEvery) {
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
    game().Resume();
    Attack(kPlayer, kOpponent, kEngage);
    for (int32_t pass = 0; pass < kPasses; ++pass) {
      mission_driver::MissionDriver::Advance(kPassSeconds);
      recording_render::ClearCalls();
      if (drawEvery != kNever && pass % drawEvery == 0) game().RenderFrame(1);
      game().Tick();
      out.smoked = std::max(out.smoked, TheParticles->LiveCount(tools::kMusketSmokeEmitter));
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

TEST_F(DrawRateTest, TheBattleIsTheSameHoweverOftenFramesAreDrawn) {
  const Outcome always = Fight(1);
  ASSERT_GT(always.smoked, 0) << "the drawn figures puffed no smoke: nothing was tested";
  ASSERT_LT(always.players + always.opponents, 2 * kSoldiers) << "nobody fell: too short a fight to tell";
  const struct {
    int32_t drawEvery;
    const char* why;
  } cases[] = {{30, "a frame every 30 passes"}, {kNever, "no frame drawn"}};
  for (const auto& c : cases) {
    const Outcome other = Fight(c.drawEvery);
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
