// A battle that ends a mission on the fake host: ten line soldiers of the
// player, sent by a click on the opponent's flag, against ten light
// infantrymen, with a master trigger that counts one squad a side, until one
// side panics or is destroyed. The random sequence starts afresh, so the run
// is the same every time; the checks hold for either outcome. And squads sent
// against a holding squad by a trigger's attack order.
#include <algorithm>

#include "maplib/InfantryProfile.h"
#include "platform/random.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

constexpr int32_t kPlayer = 0, kOpponent = 15;
constexpr int32_t kSoldiers = 10;

struct BattleWorld : SquadWorld {
  void TestBody() override {}
  BattleWorld() {
    gRules = maplib::MasterTriggerRules{maplib::MasterTriggerForm::SquadCount, 1, 1};
    Trigger();
    for (int i = 0; i < kSoldiers; ++i) {
      host.Place("trooperf", [&](Entity& r) {
        r.Group = kPlayer;
        PlaceAt(r, Vec3(0.0f, 40.0f * i, 0.0f), Vec3(1, 0, 0));
        r.Points[0] = EntityPosition(r);  // as a soldier read from a mission file stands
      });
      host.Place("egerus", [&](Entity& r) {
        r.Group = kOpponent;
        PlaceAt(r, Vec3(450.0f, 40.0f * i, 0.0f), Vec3(-1, 0, 0));
        r.Points[0] = EntityPosition(r);
      });
    }
    Rebirth();
    host.SetHitVolume(kOpponent, 10.0f, 20.0f);
    host.Tick(0.005f);
  }
  // The player clicks the opponent's flag with the squad selected.
  void ClickOpponentFlag() {
    const Vec3 flag = EntityPosition(*Sign(kOpponent));
    const Vec3 origin(flag.x, flag.y, flag.z + 200.0f), down(0.0f, 0.0f, -1.0f);
    Entity* sign = Sign(kPlayer);
    sign->Select(sign);
    sign->Command(sign, maplib::SquadCode::ClickAttack, reinterpret_cast<intptr_t>(&origin),
                  reinterpret_cast<intptr_t>(&down));
  }
};

int32_t Count(const std::vector<fakehost::Loss>& losses, const char* program) {
  return static_cast<int32_t>(std::count_if(losses.begin(), losses.end(),
                                            [&](const fakehost::Loss& l) { return l.program == program; }));
}

TEST(SquadBattle, TenLineSoldiersAgainstTenLightInfantryEndTheMission) {
  BattleWorld w;
  ASSERT_EQ(w.host.GroupSize(kPlayer), kSoldiers);
  ASSERT_EQ(w.host.GroupSize(kOpponent), kSoldiers);
  w.ClickOpponentFlag();
  ASSERT_EQ(w.Sign(kPlayer)->Think, &maplib::group_sign::EngageThink);
  const bool ended = w.host.RunUntil([&] { return w.host.exitCode != 0; }, 0.005f, 400000);
  ASSERT_TRUE(ended) << "no side gave up; player " << w.host.GroupSize(kPlayer) << ", opponent "
                     << w.host.GroupSize(kOpponent);
  const int32_t exit = w.host.exitCode;
  ASSERT_TRUE(exit == 5 || exit == 6) << exit;

  // The first report decided: the opponent's (even codes) wins, the player's loses.
  const std::vector<int32_t> reports = w.Reports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front() % 2 == 0, exit == 6) << reports.front();
  const int32_t decisive = reports.front();
  EXPECT_TRUE(decisive <= 3) << "a panic or a destruction, not a recovery: " << decisive;

  // The squad messages tell the same story.
  const std::string expected = decisive == 0   ? "Отряд противника уничтожен.\n"
                               : decisive == 1 ? "Отряд #0 уничтожен.\n"
                               : decisive == 2 ? "Отряд противника паникует.\n"
                                               : "Отряд #0 впал в панику.\n";
  EXPECT_NE(std::find(w.host.messages.begin(), w.host.messages.end(), expected), w.host.messages.end());
  ASSERT_FALSE(w.host.messages.empty());
  EXPECT_EQ(w.host.messages.front(), "Отряд #0 вступил в бой.\n");

  // The losing side lost men, and the tally counts every body removed.
  const int32_t playerDead = kSoldiers - w.host.GroupSize(kPlayer);
  const int32_t opponentDead = kSoldiers - w.host.GroupSize(kOpponent);
  EXPECT_GT(exit == 6 ? opponentDead : playerDead, 0);
  const int32_t trooperLosses = Count(w.host.losses, "trooperf");
  const int32_t egerLosses = Count(w.host.losses, "egerus");
  EXPECT_LE(trooperLosses, playerDead);
  EXPECT_LE(egerLosses, opponentDead);
  EXPECT_EQ(w.host.stats[12 + 2], trooperLosses) << "the player's heavy infantry";
  EXPECT_EQ(w.host.stats[12 + 3], -2 * trooperLosses);
  EXPECT_EQ(w.host.stats[0], egerLosses) << "the opponent's light infantry";
  EXPECT_EQ(w.host.stats[1], egerLosses);
  for (const fakehost::Loss& l : w.host.losses) {
    EXPECT_TRUE(l.program == "trooperf" || l.program == "egerus") << l.program;
  }
  // The fight goes on after the decision: every soldier is alive in his
  // squad, a body still lying, or a loss in the tally.
  for (int i = 0; i < 400; ++i) w.host.Tick(0.005f);
  EXPECT_EQ(w.host.exitCode, exit) << "the first decision stands";
  for (const auto& [squad, program] : {std::pair{kPlayer, "trooperf"}, std::pair{kOpponent, "egerus"}}) {
    int32_t lying = 0;
    for (const Entity* e : w.host.Entities()) lying += std::string(e->ProgramName) == program && e->Dead != 0;
    EXPECT_EQ(w.host.GroupSize(squad) + lying + Count(w.host.losses, program), kSoldiers) << program;
  }
  EXPECT_GT(Count(w.host.losses, "trooperf") + Count(w.host.losses, "egerus"), 0);
  EXPECT_EQ(w.host.stats[12 + 2], Count(w.host.losses, "trooperf"));
  EXPECT_EQ(w.host.stats[0], Count(w.host.losses, "egerus"));
}

// A squad of the player's side of a program, and a squad of line soldiers
// 900 away along x that holds where it stands, so only the attackers close in.
struct AttackField : SquadWorld {
  static constexpr float kOpponentX = 900.0f;
  void TestBody() override {}
  AttackField(const char* program, int32_t size) {
    Trigger();
    for (int i = 0; i < size; ++i) {
      host.Place(program, [&](Entity& r) {
        r.Group = kPlayer;
        PlaceAt(r, Vec3(0.0f, 40.0f * i, 0.0f), Vec3(1, 0, 0));
        r.Points[0] = EntityPosition(r);
      });
      host.Place("trooperf", [&](Entity& r) {
        r.Group = kOpponent;
        PlaceAt(r, Vec3(kOpponentX, 40.0f * i, 0.0f), Vec3(-1, 0, 0));
        r.Points[0] = EntityPosition(r);
      });
    }
    Rebirth();
    host.Tick(0.005f);
    Entity* opponent = Sign(kOpponent);
    opponent->Command(opponent, 1, 0, 0);
  }
};

// A squad sent against another by the attack order of a trigger (code 127
// with the squad's number) walks up to it and fires; the soldiers must come
// near enough for their volleys to do harm, not stop at the first distance
// from which they may fire, where a volley's whole damage is 0.
TEST(SquadBattle, ASquadSentByATriggersAttackOrderHurtsItsTarget) {
  constexpr int32_t kSize = 6;
  for (const char* program : {"trooperf", "egerus"}) {
    SCOPED_TRACE(program);
    AttackField w(program, kSize);
    const int32_t whole = maplib::ProfileOf(maplib::InfantryProgram::Trooperf).hitPoints;
    auto hurt = [&] {
      if (w.host.GroupSize(kOpponent) < kSize) return true;
      for (int i = 0; i < kSize; ++i) {
        const Entity* e = w.host.ById(static_cast<uint32_t>(w.host.GroupMember(kOpponent, i)));
        if (e != nullptr && e->HitPoints < whole) return true;
      }
      return false;
    };

    Entity* sign = w.Sign(kPlayer);
    int32_t target = kOpponent;
    sign->Command(sign, maplib::SquadCode::TriggerAttack, 0, reinterpret_cast<intptr_t>(&target));
    ASSERT_EQ(sign->Think, &maplib::group_sign::EngageThink);
    EXPECT_TRUE(w.host.RunUntil(hurt, 0.005f, 20000)) << "the attack never hurt the opponent";
  }
}

// A trigger repeats its attack order every second while the squad is near its
// point. The repeat must leave soldiers already walking toward the same enemy
// going: were they laid out again at the attack place, they would turn back
// each second and never close in.
TEST(SquadBattle, ARepeatedTriggerAttackOrderLeavesTheSquadClosingIn) {
  constexpr int32_t kSize = 6;
  constexpr float kStep = 0.005f;
  constexpr int kTicksPerSecond = 200;
  AttackField w("trooperf", kSize);

  // The soldiers' mean distance to the opponent's line.
  auto distance = [&] {
    float sum = 0.0f;
    const int32_t n = w.host.GroupSize(kPlayer);
    for (int i = 0; i < n; ++i) {
      const Entity* e = w.host.ById(static_cast<uint32_t>(w.host.GroupMember(kPlayer, i)));
      sum += AttackField::kOpponentX - EntityPosition(*e).x;
    }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
  };
  auto walking = [&] {
    for (int i = 0; i < w.host.GroupSize(kPlayer); ++i) {
      const Entity* e = w.host.ById(static_cast<uint32_t>(w.host.GroupMember(kPlayer, i)));
      if (e->MovementMode == MovementMode::Still) return false;
    }
    return true;
  };
  Entity* sign = w.Sign(kPlayer);
  int32_t target = kOpponent;
  auto order = [&] {
    sign->Command(sign, maplib::SquadCode::TriggerAttack, 0, reinterpret_cast<intptr_t>(&target));
  };
  order();
  ASSERT_TRUE(w.host.RunUntil(walking, kStep, 4 * kTicksPerSecond)) << "the squad never set off";
  const float atStart = distance();

  // The order comes again every quarter second, so that several repeats come
  // while the soldiers walk from 900 away to their firing distance: each
  // time they must be nearer than the time before, until they stand to fire.
  constexpr int kRepeatTicks = kTicksPerSecond / 4;
  float last = atStart;
  int repeats = 0;
  for (; repeats < 40 && walking(); ++repeats) {
    order();
    for (int t = 0; t < kRepeatTicks; ++t) w.host.Tick(kStep);
    const float now = distance();
    ASSERT_LT(now, last - 5.0f) << "repeat " << repeats << ": the order turned the squad back";
    last = now;
  }
  EXPECT_GE(repeats, 4) << "the repeats came while the squad walked";
  EXPECT_LT(repeats, 40) << "the squad never stood to fire";
  EXPECT_LT(last, 400.0f) << "the squad never closed in";
}

}  // namespace
}  // namespace squads_test

