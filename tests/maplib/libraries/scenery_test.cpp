// The scenery programs as a mission library offers them (map18's, and map08's
// table without Ambient), on the fake host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "tests/support/FakeHost.h"

// Record fields are packed and unaligned: a unary plus hands them to the
// checks by value.
namespace {

using fakehost::FakeHost;
using fakehost::LoadedLibrary;

// Places single scenery programs on a fake host and checks what their init writes into the record
// and what their handlers do as time runs: models, damage, removal and the sounds of emitters. One
// library is loaded for the whole suite, while each test gets its own connected host, an empty log
// and a restarted random generator. Tests that predict a random choice draw the numbers first,
// restart the generator and then let the emitter draw the same ones, so they depend on the order
// of the draws.
const std::string kGameFolder = OSTREL_TEST_GAME_DIR;

class Scenery : public ::testing::Test {
 protected:
  // Loading once per suite is enough because the hosts hold the world, and each fixture's host is
  // gone before the library is deleted.
  static void SetUpTestSuite() { library = new LoadedLibrary(kGameFolder, "maps/1813_5.so"); }
  static void TearDownTestSuite() {
    delete library;
    library = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(library->ok()) << library->error();
    host = std::make_unique<FakeHost>(library->exports());
    host->Connect();
    // Drops the two lines that connecting logs, so a test can demand an empty log.
    host->log.clear();
    // Without the restart, the draws would depend on which tests ran before.
    platform::Rand15Restart();
  }
  Entity* Make(const char* program, int32_t subKind) {
    // The sub-kind is set in the callback because the program's init picks the model from it.
    return host->Place(program, [&](Entity& e) {
      e.UnitClass = subKind;
      SetEntityPosition(e, Vec3(100, 200, 0));
    });
  }
  // Reads the words that follow the state in the saved form, the one for slot i at
  // kEntityStateBytes + 4 * i. It does not suit a tree, whose file ends with the state.
  std::vector<int32_t> SavedHandlers(Entity* e) {
    fakehost::MemoryStream file;
    e->Save(e, file.handle());
    std::vector<int32_t> out;
    for (int i = 0; i < kEntityHandlerCount; ++i) out.push_back(file.At<int32_t>(kEntityStateBytes + 4 * i));
    return out;
  }

  static LoadedLibrary* library;
  std::unique_ptr<FakeHost> host;
};
LoadedLibrary* Scenery::library = nullptr;

// Gives the two-digit numbers of the file names: 7 becomes 07 and 10 stays 10. It is meant for
// numbers from 0 up.
std::string Padded(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

TEST_F(Scenery, ATreeSetsItselfUpInItsInit) {
  for (int32_t k = 0; k < 9; ++k) {
    Entity* e = Make("Tree", k);
    EXPECT_EQ(std::string(e->ModelName), "Trees\\tree_" + Padded(k) + ".mdl");
    EXPECT_STREQ(e->ProgramName, "Tree");
    EXPECT_EQ(+e->Kind, EntityKind::Tree);
    EXPECT_EQ(+e->Category, 0);
    EXPECT_EQ(+e->MovementMode, MovementMode::OnTerrain);
    EXPECT_EQ(+e->EventFrame, -1);
    EXPECT_EQ(+e->FrameSeconds, 1.0f);
    EXPECT_NE(e->Die, nullptr);
    EXPECT_NE(e->Save, nullptr);
    EXPECT_NE(e->Load, nullptr);
    // With neither Born nor Think, a tree has to be complete when its init returns.
    EXPECT_EQ(e->Born, nullptr);
    EXPECT_EQ(e->Think, nullptr);
  }
  EXPECT_TRUE(host->log.empty());
}

TEST_F(Scenery, ASubKindOutsideTheModelListTakesTheFirstModelAndIsLogged) {
  struct Case {
    const char* program;
    int32_t subKind;
    const char* model;
    int32_t count;
  };
  const Case cases[] = {{"Tree", 9, "Trees\\tree_00.mdl", 9},
                        {"Tree", -1, "Trees\\tree_00.mdl", 9},
                        {"Stuff", 40, "stuff\\Stuff_00.mdl", 40},
                        {"Stuff", 1000, "stuff\\Stuff_00.mdl", 40},
                        {"Building", -5, "builds\\forest_00.mdl", 39}};
  for (const Case& c : cases) {
    host->log.clear();
    Entity* e = Make(c.program, c.subKind);
    EXPECT_STREQ(e->ModelName, c.model) << c.program << " " << c.subKind;
    // Only Building reduces its sub-kind by a remainder before the range check. In C++ the
    // remainder keeps the sign, so -5 % 39 is still -5 and is logged, while 40 would become 1 and
    // pass.
    const int32_t index = std::string(c.program) == "Building" ? c.subKind % 39 : c.subKind;
    const std::vector<std::string> expected = {
        ">>>Significant Error! model index " + std::to_string(index) + " outside its list of " +
            std::to_string(c.count) + ".\n",
        std::string(">>>ProgName=[") + c.program + "]\n"};
    EXPECT_EQ(host->log, expected);
  }
}

TEST_F(Scenery, APropIsBornAndSavesItsFourHandlers) {
  Entity* e = Make("Stuff", 17);
  EXPECT_STREQ(e->ProgramName, "Stuff");
  EXPECT_STREQ(e->ModelName, "stuff\\Stuff_17.mdl");
  EXPECT_EQ(+e->Kind, EntityKind::Stuff);
  EXPECT_EQ(+e->Category, 0);
  EXPECT_EQ(+e->FrameSeconds, 0.01f);
  EXPECT_EQ(+e->AnimDirection, AnimDirection::Forward);
  EXPECT_EQ(+e->MovementMode, MovementMode::Still);
  //                              Die Hurt Obj Att Tou Cap Show Think Sel Cmd Anim Walk Born Save Load
  const std::vector<int32_t> expected = {0, -1, -1, -1, -1, -1, 0, -1, -1, 0, -1, -1, -1, 0, -1};
  // Four of the fifteen words are 0, those of Die, Show, Command and Save; the rest are -1.
  EXPECT_EQ(SavedHandlers(e), expected);
  EXPECT_TRUE(host->log.empty()) << host->LogText();
  e->Command(e, 128, 0, 0);  // ignored
  e->Show(e);
  EXPECT_STREQ(e->ModelName, "stuff\\Stuff_17.mdl");
}

TEST_F(Scenery, BuildingsWrapTheirSubKindIntoTheList) {
  // The list has 39 models, so 39 wraps to 0, 40 to 1 and 51 to 12, the first of the build series.
  // The log stays empty because a wrapped index is in range.
  const std::pair<int32_t, const char*> cases[] = {{0, "builds\\forest_00.mdl"}, {11, "builds\\forest_11.mdl"},
                                                   {12, "builds\\build_00.mdl"},  {38, "builds\\build_26.mdl"},
                                                   {39, "builds\\forest_00.mdl"}, {40, "builds\\forest_01.mdl"},
                                                   {51, "builds\\build_00.mdl"}};
  for (const auto& [subKind, model] : cases) {
    Entity* e = Make("Building", subKind);
    EXPECT_STREQ(e->ModelName, model) << subKind;
    EXPECT_EQ(+e->Kind, EntityKind::Building);
    EXPECT_EQ(+e->Category, 4);
    EXPECT_EQ(+e->HitPoints, 10);
    EXPECT_EQ(+e->FrameSeconds, 0.012f);
    EXPECT_EQ(+e->AnimDirection, AnimDirection::Forward);
    EXPECT_EQ(+e->MovementMode, MovementMode::OnTerrain);
    EXPECT_EQ(e->Born, nullptr);
  }
  EXPECT_TRUE(host->log.empty());
}

TEST_F(Scenery, ABuildingTakesDamageButStands) {
  Entity* e = Make("Building", 40);
  const uint32_t id = e->Id;
  const EntityState before = *e;
  const std::vector<int32_t> handlers = SavedHandlers(e);
  // The 10 hit points fall to 6 and then to -2. Passing zero neither removes the building nor
  // clamps the value.
  host->Hurt(id, 77, 4);
  EXPECT_EQ(+e->HitPoints, 6);
  host->Hurt(id, 77, 8);
  EXPECT_EQ(+e->HitPoints, -2);
  for (int i = 0; i < 10; ++i) host->Tick(0.1f);
  ASSERT_EQ(host->ById(id), e) << "not removed";
  EntityState now = *e;
  // The fields allowed to change are put back to their old values, so that the byte comparison
  // covers the whole of the remaining state.
  now.HitPoints = before.HitPoints;
  now.Frame = before.Frame;  // it animates
  now.AnimClock = before.AnimClock;
  EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0) << "model, flags and the rest unchanged";
  EXPECT_EQ(SavedHandlers(e), handlers);
  EXPECT_TRUE(host->particles.empty());
  EXPECT_TRUE(host->destroyed.empty());
}

TEST_F(Scenery, DieRemovesTreesPropsAndBuildingsWithoutALoss) {
  for (const char* program : {"Tree", "Stuff", "Building"}) {
    Entity* e = Make(program, 3);
    // The id is kept because the entity is gone once Die returns.
    const uint32_t id = e->Id;
    e->Die(e);
    EXPECT_EQ(host->ById(id), nullptr) << program;
    EXPECT_EQ(host->destroyed.back(), id);
    // Removal still reaches the host as a loss, but in the category that leaves the mission's
    // statistics untouched.
    EXPECT_EQ(host->losses.back().category, LossCategory::NotCounted);
  }
  EXPECT_EQ(host->stats, fakehost::MissionStats{});
}

TEST_F(Scenery, AnAmbientEmitterIsBornSilentAndThinksInTheNextTick) {
  host->gameTime = 42.5f;
  Entity* e = Make("Ambient", 2);
  EXPECT_STREQ(e->ProgramName, "Ambient");
  EXPECT_EQ(+e->Kind, EntityKind::SoundSource);
  EXPECT_EQ(+e->Category, 6);
  EXPECT_STREQ(e->ModelName, "");
  // The first think is due at the very time of placing, so the next tick runs it. The odd clock
  // value tells this apart from a NextThink left at zero.
  EXPECT_EQ(+e->NextThink, 42.5f);
  EXPECT_NE(e->Think, nullptr);
  EXPECT_NE(e->Load, nullptr);
  EXPECT_EQ(e->Born, nullptr);
}

TEST_F(Scenery, SteadyEmittersSetTheirSoundOnceAndNeverThinkAgain) {
  const std::pair<int32_t, const char*> cases[] = {{2, "sound\\for01c.wav"}, {3, "sound\\for02c.wav"}};
  for (const auto& [subKind, sound] : cases) {
    Entity* e = Make("Ambient", subKind);
    host->Tick(0.05f);
    // A steady emitter hands its sound to the host through the model name field, not through a
    // call to play it.
    EXPECT_STREQ(e->ModelName, sound);
    EXPECT_EQ(e->Think, nullptr);
    // The name is wiped so that a second write during the next five seconds could not go
    // unnoticed.
    std::memset(e->ModelName, 0, sizeof e->ModelName);
    for (int i = 0; i < 50; ++i) host->Tick(0.1f);
    EXPECT_STREQ(e->ModelName, "") << "no further think wrote it";
  }
  EXPECT_TRUE(host->sounds.empty()) << "the host plays the loop itself";
}

TEST_F(Scenery, AnEmitterOfAnotherSubKindPlaysNothing) {
  // None of these values has a sound of its own. The think handler stays set, unlike that of a
  // steady emitter, but three seconds of ticks bring no sound.
  for (int32_t subKind : {5, 7, -1, 1000}) {
    Entity* e = Make("Ambient", subKind);
    for (int i = 0; i < 30; ++i) host->Tick(0.1f);
    EXPECT_STREQ(e->ModelName, "");
    EXPECT_NE(e->Think, nullptr);
  }
  EXPECT_TRUE(host->sounds.empty());
}

// The times of the sounds an emitter plays in a run of small ticks.
struct Played {
  std::vector<float> times;
  std::vector<std::string> files;
};

// The last argument is a point in game time, not a duration, so callers add the current time. The
// host's sound list must be empty on entry, or older sounds would be counted with this entity's.
Played Listen(FakeHost& host, Entity* e, float seconds) {
  Played out;
  size_t seen = 0;
  while (host.gameTime < seconds) {
    host.Tick(0.01f);
    // The index runs on across ticks, so each sound is taken once, even when one tick brings
    // several.
    for (; seen < host.sounds.size(); ++seen) {
      const fakehost::SoundCall& s = host.sounds[seen];
      EXPECT_EQ(s.entityId, +e->Id);
      EXPECT_EQ(s.pool, 5);
      EXPECT_EQ(s.priority, 2);
      EXPECT_EQ(s.loop, 0);
      out.times.push_back(host.gameTime);
      out.files.push_back(s.file);
    }
  }
  return out;
}

TEST_F(Scenery, BattleAndShortSoundsComeAtTheirIntervals) {
  struct Case {
    int32_t subKind;
    double base, spread;
    const char* prefix;
    int count;
  };
  // The delay is base + spread * draw / 32767, which gives 0.1 to 0.3 seconds for the first case
  // and 0.2 to 0.7 for the second. The file number is draw % count + 1, so a draw of 23 out of 10
  // files gives b04.wav.
  const Case cases[] = {{0, 0.1, 0.2, "sound\\b", 10}, {4, 0.2, 0.5, "sound\\ct", 7}};
  for (const Case& c : cases) {
    host->sounds.clear();
    platform::Rand15Restart();
    const int first = platform::Rand15(), second = platform::Rand15();
    platform::Rand15Restart();
    const float start = host->gameTime;
    Entity* e = Make("Ambient", c.subKind);
    const Played played = Listen(*host, e, start + 30.0f);
    // Even at the longest gap of 0.7 seconds, 30 seconds hold about 42 sounds.
    ASSERT_GT(played.times.size(), 30u);
    // The first think draws the delay, then the sound.
    const std::string firstFile = std::string(c.prefix) + Padded(second % c.count + 1) + ".wav";
    EXPECT_EQ(played.files[0], firstFile);
    // Times are read at the end of a 0.01 second tick, so a gap may be off by one tick. The
    // tolerance of 0.011 allows for that and for rounding.
    EXPECT_NEAR(played.times[1] - played.times[0], c.base + c.spread * first / 32767.0, 0.011);
    for (size_t i = 1; i < played.times.size(); ++i) {
      const double gap = played.times[i] - played.times[i - 1];
      EXPECT_GE(gap, c.base - 0.011);
      EXPECT_LE(gap, c.base + c.spread + 0.011);
    }
    std::set<std::string> files(played.files.begin(), played.files.end());
    EXPECT_EQ(files.size(), static_cast<size_t>(c.count)) << "every sound of the set comes up";
    // The set is sorted and the numbers are padded, so its first and last entries are the lowest
    // and highest file.
    EXPECT_EQ(*files.begin(), std::string(c.prefix) + "01.wav");
    EXPECT_EQ(*files.rbegin(), std::string(c.prefix) + Padded(c.count) + ".wav");
    // Removes this emitter, so that the next case hears only its own.
    host->Destroy(e->Id);
  }
}

TEST_F(Scenery, TwoLoopsTakeTurnsByTheParityOfTheDraw) {
  // Here the first draw picks the loop, odd for r01c and even for r02c, and the second sets the
  // delay. The battle and short sounds draw in the opposite order.
  const int first = platform::Rand15(), second = platform::Rand15();
  platform::Rand15Restart();
  Entity* e = Make("Ambient", 1);
  host->Tick(0.01f);
  EXPECT_STREQ(e->ModelName, first % 2 != 0 ? "sound\\r01c.wav" : "sound\\r02c.wav");
  // A draw of 0 gives 2 seconds until the next turn and the highest, 32767, gives 3.
  EXPECT_NEAR(+e->NextThink, 2.0 + second / 32767.0, 1e-5);
  std::set<std::string> seen;
  float last = 0.0f;
  std::vector<float> gaps;
  // These ticks cover 40 seconds, enough for at least a dozen turns of 2 to 3 seconds.
  for (int i = 0; i < 4000; ++i) {
    const float due = e->NextThink;
    host->Tick(0.01f);
    // A changed NextThink shows that the think ran in this tick, at the time read before it. Gaps
    // are taken between due times, so the tick length adds no error.
    if (e->NextThink != due) {
      gaps.push_back(due - last);
      last = due;
      seen.insert(e->ModelName);
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"sound\\r01c.wav", "sound\\r02c.wav"}));
  // The first gap is measured from zero and not from an earlier turn, so it is left out.
  for (size_t i = 1; i < gaps.size(); ++i) {
    EXPECT_GE(gaps[i], 2.0f - 1e-3f);
    EXPECT_LE(gaps[i], 3.0f + 1e-3f);
  }
  EXPECT_TRUE(host->sounds.empty());
}

TEST(SceneryOfMap08, HasNoAmbientRowButEveryOtherScenery) {
  LoadedLibrary map08(kGameFolder, "maps/1812_2.so");
  ASSERT_TRUE(map08.ok()) << map08.error();
  FakeHost host(map08.exports());
  host.Connect();
  alignas(64) uint8_t record[kEntityRecordBytes] = {};
  // The library itself must refuse the name with 0, and the host must then create no entity for
  // it.
  EXPECT_EQ(map08.exports().aiInitObject("Ambient", reinterpret_cast<Entity*>(record)), 0);
  EXPECT_EQ(host.Create("Ambient"), nullptr);
  for (const char* program : {"Tree", "Stuff", "Building"}) EXPECT_NE(host.Place(program), nullptr) << program;
}

}  // namespace
