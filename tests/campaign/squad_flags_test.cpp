// Every squad on the field of each demo mission, on the game's own host with
// the demo's models, flies its own side's flag: the flag file its squad
// controller shows (the library's file for the squad's number) holds, in
// the mission's own section of the data archive, the cloth of the squad's
// army for the opponent's squads and of the player's army for his side.
// A flag file is one file for every squad number that names it, so a
// number whose file the other side's squads fly cannot be fielded; the one
// such squad the missions keep is told below.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/services/Memory.h"
#include "tests/campaign/CampaignMission.h"
#include "tools/content/Wardrobe.h"
#include "tools/world/ModelWriter.h"

namespace tools::content {
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace campaign_test {
namespace {

// map15's reserve: its triggers march squad 29 by number, its master
// trigger counts the fifteen squads 15 to 29, and the library gives squad
// 29 the flag file of the player's squads 0 and 1.
struct Kept {
  const char* folder;
  int32_t squad;
};
constexpr Kept kKeptOnThePlayersFlag[] = {{"map15", 29}};

bool KeptOnThePlayersFlag(const std::string& folder, int32_t squad) {
  for (const Kept& k : kKeptOnThePlayersFlag)
    if (folder == k.folder && squad == k.squad) return true;
  return false;
}

// The bytes of a model file in the mission's section of the mounted archive.
std::vector<uint8_t> ModelBytes(const std::string& mission, const char* file) {
  TheDriveSpace->SetSection((mission + "\\models").c_str());
  uint32_t length = 0;
  void* block = TheDriveSpace->Load(file, length);
  if (block == nullptr) return {};
  const auto* bytes = static_cast<const uint8_t*>(block);
  std::vector<uint8_t> copy(bytes, bytes + length);
  MemFree(block);
  return copy;
}

class SquadFlags : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {};

TEST_P(SquadFlags, EverySquadOnTheFieldFliesItsOwnSidesFlag) {
  const tools::content::DemoMission& mission = GetParam();
  const auto battle = tools::content::DescribedBattle(mission.folder);
  ASSERT_TRUE(battle.has_value()) << mission.folder;
  const std::vector<tools::content::SquadInfo> squads = tools::content::SquadsOf(*battle);
  const tools::content::Army player = tools::content::PlayerArmy(squads);
  const auto cloth = [](tools::content::Army army) {
    return tools::WriteModel(tools::FlagFigure(tools::content::FlagBands(army)));
  };
  // The armies whose colours each side's flags may show: the player's side
  // flies his army's (allies too), the opponent's those of his own armies.
  std::set<tools::content::Army> opponents;
  for (const tools::content::SquadInfo& s : squads)
    if (s.number >= kFirstOpponent) opponents.insert(tools::content::FlagArmy(squads, s.number));
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  int32_t fielded = 0;
  for (int32_t g = 0; g < kSquads; ++g) {
    if (Size(g) == 0) continue;
    ++fielded;
    const Entity* sign = Sign(g);
    ASSERT_NE(sign, nullptr) << "squad " << g;
    const std::string file(sign->ModelName, strnlen(sign->ModelName, sizeof sign->ModelName));
    const std::vector<uint8_t> flown = ModelBytes(mission.name, file.c_str());
    ASSERT_FALSE(flown.empty()) << "squad " << g << "'s flag " << file << " is not in the archive";
    bool ownSide = false;
    if (g < kFirstOpponent) {
      ownSide = flown == cloth(player);
    } else {
      EXPECT_EQ(opponents.count(player), 0u) << "the opponent fields the player's army";
      for (tools::content::Army a : opponents) ownSide = ownSide || flown == cloth(a);
    }
    if (KeptOnThePlayersFlag(mission.folder, g)) {
      EXPECT_EQ(flown, cloth(player)) << "squad " << g << " no longer flies the player's flag: drop it from the list";
      continue;
    }
    EXPECT_TRUE(ownSide) << "squad " << g << " flies " << file << ", which is not its side's";
  }
  EXPECT_GT(fielded, 1);
}

INSTANTIATE_TEST_SUITE_P(Demo, SquadFlags, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
