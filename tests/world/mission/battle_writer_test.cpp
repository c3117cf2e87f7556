// The battle writer's mission file read back by the game's own host on
// map18's library: every entity is its program's in its squad, the squads
// hold what was listed (a rider rides its horse, a gun keeps its crew), the
// scenery takes its sub-kind, the ground under a pond is blocked; a battle
// the writer refuses says why and leaves no file. An opponent's squad
// stored under command starts so on map07's library, which keeps the
// stored state, and so does an ally's.
#include <cmath>

#include "LibraryMission.h"
#include "maplib/CavalryFields.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/GroupSign.h"
#include "maplib/squads/GroupSignFields.h"
#include "tools/world/BattleWriter.h"
#include "world/MoveTree.h"

namespace mission_test {
namespace {

// Checks the battle writer from both ends: what it returns or refuses, and what the game's host
// makes of the file it writes. The tests take one sample battle, change a field or two, write it
// in memory or straight to the mission's map path, then start the mission and look entities up by
// id or by squad. Start-up state is read before the game is resumed, so no pass has moved an
// entity yet; only the attack test runs the clock. The formation test at the end needs no game and
// checks the placing arithmetic alone.
constexpr float kPi = 3.14159265f;

class BattleWriterTest : public Map18MissionTest {
 protected:
  // Fills the fields the sample squads share. Horses and gun crews are not among them: a cavalry
  // squad still needs its mount and an artillery squad its crew, or the writer refuses the battle.
  static tools::BattleSquad Squad(int32_t squad, tools::SquadKind kind, const char* program, int32_t count, float x,
                                  float y, float facing = 0.0f, tools::Formation formation = tools::Formation::Line) {
    tools::BattleSquad s;
    s.squad = squad;
    s.kind = kind;
    s.program = program;
    s.count = count;
    s.x = x;
    s.y = y;
    s.facing = facing;
    s.formation = formation;
    return s;
  }
  // Built anew on each call, so a test may change its copy freely. Tests reach squads, props and
  // triggers by their position in these lists, and entity ids by the order they produce, so new
  // entries belong at the end and existing counts must stay.
  static tools::BattleSpec Spec() {
    tools::BattleSpec spec;
    // Named .dll as the game names it, though the file that UseMission puts in the folder is the
    // .so.
    spec.library = "maps/1813_5.dll";
    // 48 cells of 40 units make a map 1,920 units a side, with the camera over its middle at 960.
    // The pond takes the middle third, so the sample's places all lie toward the edges.
    spec.terrain = tools::PondTerrain(48, 40.0f, 300);
    spec.camera = tools::CameraAt(960.0f, 960.0f, 450.0f);
    using tools::Formation;
    using tools::SquadKind;
    spec.squads = {
        Squad(0, SquadKind::Foot, "trooperf", 5, 300.0f, 300.0f),
        Squad(1, SquadKind::Cavalry, "f7gusar", 3, 300.0f, 600.0f, 0.0f, Formation::Column),
        Squad(2, SquadKind::Artillery, "canon", 1, 200.0f, 1500.0f),
        Squad(15, SquadKind::Foot, "trooperus", 6, 1600.0f, 300.0f, kPi, Formation::Block),
    };
    // Positions in the list above, not squad numbers; here the two happen to agree, but position 3
    // is squad 15.
    spec.squads[1].mount = "horse_7gusar";
    spec.squads[2].crew = "canon_handler";
    spec.squads[2].crewPerGun = 3;
    spec.props = {{"Tree", 2, 100.0f, 1800.0f}, {"Building", 14, 1800.0f, 1800.0f}};
    spec.triggers = {tools::TriggerAt("mtrigger", 30, 50.0f, 50.0f), tools::TriggerAt("trigger1", 31, 900.0f, 300.0f)};
    return spec;
  }
  // The name must be that of the mission UseMission set, since the started game looks for its map
  // under that name.
  std::string MapPath() const { return folder_ / "maps/1813_5.map"; }
};

TEST_F(BattleWriterTest, TheHostReadsBackEveryEntityInItsSquad) {
  std::string error;
  // Written to memory first, so that the order of the entries is checked before a file or a
  // running game is involved.
  const auto battle = tools::WriteBattle(Spec(), error);
  ASSERT_TRUE(battle.has_value()) << error;
  // Squads in the order listed: 5 soldiers, 3 horses each before its rider,
  // the gun before its crew, 6 soldiers; then the scenery and the triggers.
  std::vector<std::string> expected(5, "trooperf");
  // Three pairs fill positions 5 to 10: horses at 5, 7 and 9, riders at 6, 8 and 10. The gun
  // follows at 11, its crew at 12 to 14, squad 15 at 15 to 20, the props at 21 and 22 and the
  // triggers at 23 and 24.
  for (int k = 0; k < 3; ++k) expected.insert(expected.end(), {"horse_7gusar", "f7gusar"});
  expected.insert(expected.end(), {"canon", "canon_handler", "canon_handler", "canon_handler"});
  expected.insert(expected.end(), 6, "trooperus");
  expected.insert(expected.end(), {"Tree", "Building", "mtrigger", "trigger1"});
  ASSERT_EQ(battle->entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(battle->entries[i].program, expected[i]) << i;

  tools::MissionFileWriter file;
  file.Bytes(battle->bytes);
  ASSERT_TRUE(file.Save(MapPath()));
  // Made before StartGame so that the mission starts on the driver's clock.
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();

  // entries and ids run side by side: the entity of entries[i] has the id ids[i].
  for (size_t i = 0; i < battle->entries.size(); ++i) {
    const Entity* e = ObjectById(battle->ids[i]);
    ASSERT_NE(e, nullptr) << i << " " << battle->entries[i].program;
    EXPECT_STREQ(e->ProgramName, battle->entries[i].program.c_str()) << i;
    // A negative squad marks an entry that belongs to none, so its group is not compared.
    if (battle->entries[i].squad >= 0) {
      // The unary plus makes a copy, so that EXPECT_EQ binds its reference to a temporary and not
      // to the field inside the record.
      EXPECT_EQ(+e->Group, static_cast<uint32_t>(battle->entries[i].squad)) << i;
    }
  }
  EXPECT_EQ(+ObjectById(battle->ids[21])->UnitClass, 2) << "the tree's sub-kind";
  EXPECT_EQ(+ObjectById(battle->ids[22])->UnitClass, 14) << "the building's sub-kind";

  // Counts per side: the riders and the gun's own team horse are no members.
  const struct {
    // Squad 1 counts 3 although it made six records, and squad 2 counts 4, the gun and its three
    // handlers. Squads 3 and 16 were not listed and stay at 0, which also shows that a controller
    // is no member of its own squad.
    int32_t squad, members;
  } counts[] = {{0, 5}, {1, 3}, {2, 4}, {15, 6}, {30, 1}, {31, 1}, {3, 0}, {16, 0}};
  for (const auto& c : counts) EXPECT_EQ(game().groupLists.Size(c.squad), c.members) << "squad " << c.squad;
  // Steps over the horses at 5, 7 and 9, each with its rider next to it. The link is checked from
  // both sides: the horse holds its rider's id and the rider its horse's.
  for (size_t h = 5; h < 11; h += 2) {
    const Entity* horse = ObjectById(battle->ids[h]);
    const Entity* rider = ObjectById(battle->ids[h + 1]);
    EXPECT_EQ(maplib::horse::RiderId::Get(*horse), static_cast<int32_t>(rider->Id));
    EXPECT_EQ(+rider->RelatedId, +horse->Id);
    EXPECT_NE(+rider->Attached, 0);
  }
  // The soldiers stand where the formation put them.
  const auto line = tools::FormationPlaces(tools::Formation::Line, 5, 300.0f, 300.0f, 0.0f, 20.0f);
  for (size_t k = 0; k < line.size(); ++k) {
    const Vec3 at = EntityPosition(*ObjectById(battle->ids[k]));
    EXPECT_FLOAT_EQ(at.x, line[k].x) << k;
    EXPECT_FLOAT_EQ(at.y, line[k].y) << k;
  }
  // The pond (cells 16 to 31) is blocked, the dry ground free.
  ASSERT_NE(game().moveTree, nullptr);
  // The pond's middle: cells 16 to 31 of 40 units span 640 to 1,280 each way, and 960 is halfway.
  EXPECT_EQ(MoveTreeFindLeaf(game().moveTree, Vec3(960.0f, 960.0f, 0.0f))->state, MoveTreeState::Blocked);
  EXPECT_EQ(MoveTreeFindLeaf(game().moveTree, Vec3(300.0f, 300.0f, 0.0f))->state, MoveTreeState::Free);
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

// Each case spoils a fresh sample in one respect and expects the exact message. A refusal must
// also clean up after itself: no map file, no loaded library and no entities, whichever step it
// stopped at.
TEST_F(BattleWriterTest, ARefusedBattleSaysWhyAndWritesNothing) {
  struct Case {
    const char* why;
    std::function<void(tools::BattleSpec&)> damage;
    const char* reason;
  };
  // The indexes are positions in Spec's lists: squads[3] is squad 15 and triggers[0] is the
  // trigger of squad 30.
  const Case cases[] = {
      {"no library", [](tools::BattleSpec& s) { s.library = "maps/1999_9.dll"; },
       "the library maps/1999_9.dll does not load"},
      {"a program the library lacks", [](tools::BattleSpec& s) { s.squads[3].program = "troopera"; },
       "the library has no program troopera"},
      {"a horse the library lacks", [](tools::BattleSpec& s) { s.squads[1].mount = "horse_gusara"; },
       "the library has no program horse_gusara"},
      {"a trigger the library lacks", [](tools::BattleSpec& s) { s.triggers[1].program = "trigger9"; },
       "the library has no program trigger9"},
      {"a squad of the triggers", [](tools::BattleSpec& s) { s.squads[0].squad = 30; },
       "squad 30 of trooperf must be 0 to 29 with members"},
      {"an empty squad", [](tools::BattleSpec& s) { s.squads[2].count = 0; },
       "squad 2 of canon must be 0 to 29 with members"},
      {"a trigger outside the squads", [](tools::BattleSpec& s) { s.triggers[0].squad = 40; },
       "trigger mtrigger has no squad number"},
      {"a rider without a horse", [](tools::BattleSpec& s) { s.squads[1].mount.clear(); },
       "squad 1 of f7gusar lacks the program of its horses"},
      {"a gun without a crew", [](tools::BattleSpec& s) { s.squads[2].crew.clear(); },
       "squad 2 of canon lacks the program of its crew"},
      // 40 + 5 + 6 + 5 + 6 + 2 + 2 = 66 records, and 1935 more foot soldiers.
      {"more records than the host takes", [](tools::BattleSpec& s) { s.squads[0].count = 1940; },
       "the battle makes 2001 records, more than the host's 2000"},
      {"no terrain", [](tools::BattleSpec& s) { s.terrain.cellsX = 0; }, "the terrain of 0 x 48 cells is refused"},
      {"an attack by horse", [](tools::BattleSpec& s) { s.attacks = {{1, 15}}; },
       "squad 1 can attack only as a listed infantry squad a listed squad of the other side, not 15"},
      {"an attack on its own side", [](tools::BattleSpec& s) { s.attacks = {{0, 1}}; },
       "squad 0 can attack only as a listed infantry squad a listed squad of the other side, not 1"},
      {"an attack on a squad not listed", [](tools::BattleSpec& s) { s.attacks = {{15, 3}}; },
       "squad 15 can attack only as a listed infantry squad a listed squad of the other side, not 3"},
      {"a player's squad under command", [](tools::BattleSpec& s) { s.underCommand = {0}; },
       "squad 0 can be stored under command only as a listed ally's or opponent's squad"},
      {"a commanded squad under command beside allies",
       [](tools::BattleSpec& s) {
         // With the bound at 1, squad 0 is the player's and squad 1 an ally. Squad 1 passes, so
         // the message names squad 0.
         s.commandedBound = 1;
         s.underCommand = {1, 0};
       },
       "squad 0 can be stored under command only as a listed ally's or opponent's squad"},
      {"an unlisted squad under command", [](tools::BattleSpec& s) { s.underCommand = {15, 16}; },
       "squad 16 can be stored under command only as a listed ally's or opponent's squad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    tools::BattleSpec spec = Spec();
    c.damage(spec);
    // Declared inside the loop, so that a message from the case before cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(tools::SaveBattle(spec, MapPath(), error));
    EXPECT_EQ(error, c.reason);
    EXPECT_FALSE(std::filesystem::exists(MapPath()));
    EXPECT_FALSE(MapLibraryHost::Loaded());
    EXPECT_EQ(EntityCount(), 0);
  }
  // The unspoiled battle is saved last: it shows that the sample itself is accepted after all
  // those refusals, and an earlier save would leave a file that breaks the checks for none.
  std::string error;
  EXPECT_TRUE(tools::SaveBattle(Spec(), MapPath(), error)) << error;
  EXPECT_TRUE(std::filesystem::exists(MapPath()));
}

TEST_F(BattleWriterTest, NoEntityMayStandOnWater) {
  // The pond covers 640 to 1280 each way.
  struct Case {
    const char* why;
    std::function<void(tools::BattleSpec&)> wet;
    const char* reason;
  };
  // The messages give the place of the entity, not of its squad. Squad 0 centred on (900, 900) has
  // a front of three men 20 apart, so its first man stands at y 900 - 20 = 880.
  const Case cases[] = {
      {"a soldier", [](tools::BattleSpec& s) { s.squads[0].x = s.squads[0].y = 900.0f; },
       "trooperf of squad 0 stands on water at (900, 880)"},
      {"a gun's crew behind a dry gun", [](tools::BattleSpec& s) {
         // The gun is dry by 10 units, as the pond begins at 640, while its crew at 630 + 25 = 655
         // is in the water.
         s.squads[2].x = 630.0f;
         s.squads[2].y = 1000.0f;
         s.squads[2].facing = kPi;  // the crew stands 25 east of it
         // A single handler stands straight behind the gun, so the expected y is the gun's own
         // 1,000.
         s.squads[2].crewPerGun = 1;
       }, "canon_handler of squad 2 stands on water at (655, 1000)"},
      {"a tree", [](tools::BattleSpec& s) { s.props[0].x = s.props[0].y = 700.0f; }, "Tree stands on water at (700, 700)"},
      {"a trigger", [](tools::BattleSpec& s) { s.triggers[1].x = s.triggers[1].y = 1000.0f; },
       "trigger1 of squad 31 stands on water at (1000, 1000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    tools::BattleSpec spec = Spec();
    c.wet(spec);
    std::string error;
    EXPECT_FALSE(tools::SaveBattle(spec, MapPath(), error));
    EXPECT_EQ(error, c.reason);
    EXPECT_FALSE(std::filesystem::exists(MapPath()));
  }
}

TEST_F(BattleWriterTest, ATriggerKeepsTheStoredPointAndRoutine) {
  tools::BattleSpec spec = Spec();
  // All six coordinates differ, so a swapped axis or a swapped pair of points would show.
  spec.triggers[1].targetPoint = Vec3(420.0f, 1700.0f, 5.0f);
  spec.triggers[1].secondPoint = Vec3(1300.0f, 640.0f, 3.0f);
  // map18's trigger2 starts waiting (the second routine of its row); one is
  // stored with its first routine instead.
  spec.triggers.push_back(tools::TriggerAt("trigger2", 32, 1500.0f, 300.0f));
  spec.triggers.back().thinkIndex = 0;
  spec.triggers.push_back(tools::TriggerAt("trigger2", 33, 1500.0f, 1700.0f));
  // One stored with its first routine that is to wait a while first.
  constexpr float kWait = 7.5f;
  spec.triggers.push_back(tools::TriggerAt("trigger2", 34, 1700.0f, 1700.0f));
  spec.triggers.back().thinkIndex = 0;
  spec.triggers.back().thinkAfter = kWait;
  std::string error;
  ASSERT_TRUE(tools::SaveBattle(spec, MapPath(), error)) << error;
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();
  // Squads 31 to 34 hold one trigger each, so the first member is the trigger meant.
  const Entity* pointed = ObjectById(Members(31).front());
  const Entity* stored = ObjectById(Members(32).front());
  const Entity* plain = ObjectById(Members(33).front());
  const Entity* waiting = ObjectById(Members(34).front());
  ASSERT_TRUE(pointed != nullptr && stored != nullptr && plain != nullptr && waiting != nullptr);
  // Holds exactly because the game has not been resumed: GameTime is still the time the mission
  // started with.
  EXPECT_FLOAT_EQ(waiting->NextThink, GameTime + kWait);
  // The wait changes only when the routine runs, not which one is stored.
  EXPECT_EQ(waiting->Think, stored->Think);
  EXPECT_LT(stored->NextThink, GameTime + kWait) << "a trigger without a wait keeps its set-up's time";
  const Vec3 point = EntityField<Vec3>(*pointed, 341);
  EXPECT_EQ(point.x, 420.0f);
  EXPECT_EQ(point.y, 1700.0f);
  EXPECT_EQ(point.z, 5.0f);
  // Right behind the first point: 341 plus the 12 bytes of three floats is 353.
  const Vec3 second = EntityField<Vec3>(*pointed, 353);
  EXPECT_EQ(second.x, 1300.0f);
  EXPECT_EQ(second.y, 640.0f);
  EXPECT_EQ(second.z, 3.0f);
  EXPECT_NE(stored->Think, nullptr);
  // The trigger of squad 33 was given no index and so shows the set-up's routine to compare with.
  EXPECT_NE(stored->Think, plain->Think) << "the stored routine is the set-up's";
}

TEST_F(BattleWriterTest, AnAttackUnderWayMarchesOnTheMenOfTheAttackedSquad) {
  // Squad 15's six men attack squad 0's five from 1,300 units off.
  tools::BattleSpec spec = Spec();
  spec.attacks = {{15, 0}};
  std::string error;
  ASSERT_TRUE(tools::SaveBattle(spec, MapPath(), error)) << error;
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();
  const std::vector<uint32_t> attackers = Members(15), attacked = Members(0);
  ASSERT_EQ(attackers.size(), 6u);
  ASSERT_EQ(attacked.size(), 5u);
  for (size_t i = 0; i < attackers.size(); ++i) {
    const Entity* m = ObjectById(attackers[i]);
    EXPECT_EQ(m->ControlState, maplib::Engagement::Engaged) << i;
    // Six men share five targets: attackers 0 to 4 take the man of the same position, and the
    // sixth, at 5, is held to position 4.
    EXPECT_EQ(m->TargetId, attacked[std::min<size_t>(i, 4)]) << "each his own man, the last past the end: " << i;
    EXPECT_EQ(maplib::trooper::RunFlag::Get(*m), 0) << "a march walks: " << i;
  }
  // Its controller does not know of the fight until it sees the enemy.
  EXPECT_EQ(maplib::group_sign::TargetSquad::Get(*Sign(15)), -1);
  // Looks both leaders up by id on each call, so it gives their distance at that moment.
  auto apart = [&] {
    const Vec3 m = EntityPosition(*ObjectById(attackers.front())), t = EntityPosition(*ObjectById(attacked.front()));
    return std::hypot(m.x - t.x, m.y - t.y);
  };
  const float before = apart();
  const float start = GameTime;
  game().Resume();
  // One unit of game time is enough; the limit of 200 passes ends the test if the clock does not
  // advance.
  ASSERT_TRUE(RunUntil([&] { return GameTime >= start + 1.0f; }, 200));
  EXPECT_LT(apart(), before - 150.0f) << "the leader set off toward his man";
}

// map07's library keeps the controllers' stored state on Load (map18's sets
// every opponent's squad under command), so what the file holds is seen.
class StoredCommandTest : public LibraryMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    // Must follow the base set-up, which writes the test mission's name into MissionName and makes
    // the maps folder the library is copied into.
    UseMission("1812_1");
  }
};

TEST_F(StoredCommandTest, AnAllysAndAnOpponentsSquadStoredUnderCommandStartSo) {
  tools::BattleSpec spec;
  spec.library = LibraryPath();
  spec.terrain = tools::PondTerrain(48, 40.0f, 300);
  spec.camera = tools::CameraAt(960.0f, 960.0f, 450.0f);
  spec.commandedBound = 1;  // squad 1 fights beside the player as an ally
  // Two squads on each side, one of which is later stored under command, so its neighbour shows
  // that the mark reaches only the squads named. The first pair spells out its type and the other
  // braces take it from there.
  for (const auto& [squad, x] : {std::pair{0, 300.0f}, {1, 500.0f}, {15, 1500.0f}, {16, 1700.0f}}) {
    tools::BattleSquad s;
    s.squad = squad;
    s.program = squad < 15 ? "trooperf" : "egerus";
    s.count = 3;
    s.x = x;
    s.y = 300.0f;
    spec.squads.push_back(s);
  }
  spec.triggers = {tools::TriggerAt("mtrigger", 30, 50.0f, 50.0f)};
  spec.underCommand = {1, 16};
  std::string error;
  ASSERT_TRUE(tools::SaveBattle(spec, folder_ / "maps/1812_1.map", error)) << error;
  driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();
  // Read before any pass, so this is the state the file gave the controller and not one it reached
  // by thinking.
  EXPECT_EQ(maplib::group_sign::OrderState::Get(*Sign(16)), 1);
  EXPECT_EQ(maplib::group_sign::OrderState::Get(*Sign(1)), 1) << "the ally";
  EXPECT_EQ(maplib::group_sign::OrderState::Get(*Sign(15)), 0) << "the set-up's state";
  EXPECT_EQ(maplib::group_sign::OrderState::Get(*Sign(0)), 0);
}

TEST_F(BattleWriterTest, TheSameBattleMakesTheSameBytes) {
  std::string error;
  const auto first = tools::WriteBattle(Spec(), error);
  const auto second = tools::WriteBattle(Spec(), error);
  ASSERT_TRUE(first && second) << error;
  // Compared inside EXPECT_TRUE so that a failure does not print two whole files.
  EXPECT_TRUE(first->bytes == second->bytes);
}

// Members fill the front rank first, spread evenly about the given point, and each further rank
// stands one spacing behind. Four abreast at 20 apart stand 30 and 10 to either side of 100,
// giving 70, 90, 110 and 130; three abreast give 80, 100 and 120. A single man stands on the point
// itself.
TEST(FormationPlacesTest, MembersStandInRanksBehindTheFront) {
  struct Case {
    tools::Formation formation;
    int32_t count;
    float facing;
    std::vector<tools::FormationPlace> places;
  };
  const Case cases[] = {
      // Two ranks of three across +y, the second behind (towards -x).
      {tools::Formation::Line, 6, 0.0f, {{100, 80}, {100, 100}, {100, 120}, {80, 80}, {80, 100}, {80, 120}}},
      // Four abreast, the fifth starting the next rank.
      {tools::Formation::Column, 5, 0.0f, {{100, 70}, {100, 90}, {100, 110}, {100, 130}, {80, 70}}},
      // Facing +y: the front runs along x (from +x to -x), ranks go to -y.
      {tools::Formation::Block, 4, kPi / 2, {{110, 100}, {90, 100}, {110, 80}, {90, 80}}},
      {tools::Formation::Line, 1, 0.0f, {{100, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.formation));
    const auto places = tools::FormationPlaces(c.formation, c.count, 100.0f, 100.0f, c.facing, 20.0f);
    ASSERT_EQ(places.size(), c.places.size());
    for (size_t k = 0; k < places.size(); ++k) {
      // A tolerance is needed because kPi / 2 is rounded, so its cosine is not exactly zero and
      // the turned places are off by a tiny amount.
      EXPECT_NEAR(places[k].x, c.places[k].x, 1e-3) << k;
      EXPECT_NEAR(places[k].y, c.places[k].y, 1e-3) << k;
    }
  }
}

}  // namespace
}  // namespace mission_test
