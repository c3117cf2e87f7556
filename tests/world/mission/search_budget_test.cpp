// The path searches' budget in a harness run: a battle of map18's library in
// which 975 soldiers find their way through three walls to the opponent's
// squads behind them, played twice on the driver's clock, once as
// it stands (no real time passes within a pass) and once on a clock that
// moves on at every reading (a machine so loaded that every search seems to
// take long). The budget is charged by the amount of the searches' work, not
// by the time they seem to take, so it holds searches back in both runs
// alike and every soldier stands in the same place after them. Each run is
// played in a child process of its own, on a fresh host as every campaign
// test has it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "LibraryMission.h"
#include "world/GridNavigation.h"

namespace mission_test {
namespace {

constexpr int32_t kSides = 15, kSoldiers = 65, kOpponents = 3, kFirstOpponent = 15;
constexpr int kPasses = 400;
constexpr float kPi = 3.14159265f;
constexpr float kStartX = 600.0f;
// Two walls across the map, the way round the first at its far end and
// round the second at its near end: every way to the opponent winds through
// most of the map, and so does every search's flood.
const std::vector<tools::BlockedRect> kWalls = {{760.0f, 0.0f, 810.0f, 1850.0f}, {1030.0f, 150.0f, 1080.0f, 2000.0f}, {1300.0f, 0.0f, 1350.0f, 1850.0f}};
// On the loaded clock every reading finds this much more time gone.
constexpr uint64_t kLoadedReadingNanos = 250'000;

std::atomic<uint64_t> Readings{0};
uint64_t LoadedClock() { return mission_driver::ManualNanos.load() + kLoadedReadingNanos * ++Readings; }

struct Outcome {
  int32_t spentPasses = 0;  // passes that ended with the budget spent
  int32_t walkedRound = 0;  // the player's soldiers come up to the first wall or past it
  std::vector<Vec3> places;
};

class SearchBudgetTest : public Map18MissionTest {
 protected:
  std::vector<tools::ProgramEntity> Armies() {
    std::vector<tools::ProgramEntity> list;
    for (int32_t i = 0; i < kSides; ++i) {
      for (int32_t k = 0; k < kSoldiers; ++k) {
        list.push_back(Placed("trooperf", static_cast<uint32_t>(i), kStartX + 15.0f * (k % 10),
                              300.0f + 100.0f * i + 12.0f * (k / 10), 0.0f));
        player_.push_back(true);
      }
      for (int32_t k = 0; k < kOpponents; ++k) {
        list.push_back(Placed("trooperus", static_cast<uint32_t>(kFirstOpponent + i), 1500.0f,
                              300.0f + 100.0f * i + 30.0f * k, kPi));
        player_.push_back(false);
      }
    }
    return list;
  }

  // The battle on this host, the player's squads each sent at the one across.
  Outcome Play(bool loaded) {
    Outcome run;
    Start(Armies(), kWalls);
    if (HasFatalFailure()) return run;
    if (loaded) platform::SetClockSource(&LoadedClock);
    for (int32_t i = 0; i < kSides; ++i) Attack(i, kFirstOpponent + i, 128);
    for (int pass = 0; pass < kPasses; ++pass) {
      Pass();
      run.spentPasses += PathSearchDebt >= kPathSearchDebtLimit;
    }
    for (size_t i = 0; i < ids_.size(); ++i) {
      const Entity* e = ObjectById(ids_[i]);
      run.places.push_back(e != nullptr ? EntityPosition(*e) : Vec3(-1.0f, -1.0f, -1.0f));
      run.walkedRound += player_[i] && e != nullptr && EntityPosition(*e).x > kWalls[0].x0 - 100.0f;
    }
    return run;
  }

  // Play in a child process, the outcome read back through a file.
  Outcome PlayApart(bool loaded) {
    Outcome run;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
      ADD_FAILURE() << "no temporary file";
      return run;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      run = Play(loaded);
      const auto count = static_cast<uint32_t>(run.places.size());
      std::fwrite(&run.spentPasses, sizeof run.spentPasses, 1, file);
      std::fwrite(&run.walkedRound, sizeof run.walkedRound, 1, file);
      std::fwrite(&count, sizeof count, 1, file);
      std::fwrite(run.places.data(), sizeof(Vec3), count, file);
      std::fflush(nullptr);
      _exit(HasFailure() ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run failed (its output is above)";
    std::rewind(file);
    uint32_t count = 0;
    if (std::fread(&run.spentPasses, sizeof run.spentPasses, 1, file) == 1 &&
        std::fread(&run.walkedRound, sizeof run.walkedRound, 1, file) == 1 &&
        std::fread(&count, sizeof count, 1, file) == 1) {
      run.places.resize(count);
      run.places.resize(std::fread(run.places.data(), sizeof(Vec3), count, file));
    }
    std::fclose(file);
    return run;
  }

  std::vector<bool> player_;
};

TEST_F(SearchBudgetTest, ALoadedClockMovesNobodyElsewhere) {
  const Outcome still = PlayApart(false);
  const Outcome loaded = PlayApart(true);
  // The budget took part: searches were held back in some passes.
  EXPECT_GT(still.spentPasses, 0);
  EXPECT_EQ(loaded.spentPasses, still.spentPasses);
  EXPECT_GT(still.walkedRound, kSides * kSoldiers / 2);  // most went round the wall
  ASSERT_EQ(still.places.size(), static_cast<size_t>(kSides * (kSoldiers + kOpponents)));
  ASSERT_EQ(loaded.places.size(), still.places.size());
  int32_t elsewhere = 0;
  for (size_t i = 0; i < still.places.size(); ++i)
    elsewhere += loaded.places[i].x != still.places[i].x || loaded.places[i].y != still.places[i].y;
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
}  // namespace mission_test
