/*
 * Turns the build's mission table into battles and saves each as a map file. A table row gives a
 * folder, which selects the described battle, and a name, which gives the paths of the library and
 * the map. The programs the library lists are checked against the battle's triggers before the
 * battle is built, so a mismatch ends in an error instead of a map.
 */
#include "tools/content/Missions.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "platform/files.h"
#include "tools/content/BattleKit.h"
#include "tools/world/MissionFileWriter.h"

namespace tools::content {
namespace {

namespace fs = std::filesystem;

constexpr size_t kTriggerNameLength = 7;  // "trigger"

// Every triggerN the library lists stands in the described battle, and
// none that it does not list.
bool TriggersMatch(const Battle& battle, const std::vector<std::string>& programs, std::string& error) {
  auto isTrigger = [](const std::string& p) {
    // Exactly one character may follow the prefix: "trigger1" has 7 + 1 = 8 and passes, "mtrigger"
    // also has 8 but fails the prefix comparison.
    return p.size() == kTriggerNameLength + 1 && p.compare(0, kTriggerNameLength, "trigger") == 0;
  };
  for (const std::string& p : programs) {
    if (!isTrigger(p)) continue;
    if (std::none_of(battle.triggers.begin(), battle.triggers.end(), [&](const TriggerPlace& t) { return t.program == p; })) {
      error = "the battle of " + battle.folder + " places no " + p;
      return false;
    }
  }
  // The reverse check takes every placed program whatever its name, without the isTrigger filter.
  for (const TriggerPlace& t : battle.triggers)
    if (std::find(programs.begin(), programs.end(), t.program) == programs.end()) {
      error = "the battle of " + battle.folder + " places " + t.program + ", which its library lacks";
      return false;
    }
  return true;
}

}  // namespace

std::vector<SquadInfo> MissionSquads(const std::string& folder) {
  if (const auto battle = DescribedBattle(folder)) return SquadsOf(*battle);
  return {};
}

std::vector<DemoMission> DemoMissions() {
  std::vector<DemoMission> missions;
  std::istringstream table(OSTREL_MISSION_TABLE);
  DemoMission m;
  while (table >> m.folder >> m.name) missions.push_back(m);
  return missions;
}

std::optional<BattleSpec> DemoBattle(const DemoMission& mission, std::string& error) {
  const std::vector<std::string> programs = LibraryPrograms(("maps/" + mission.name + ".dll").c_str(), error);
  if (programs.empty()) return std::nullopt;
  return DemoBattle(mission, programs, error);
}

std::optional<BattleSpec> DemoBattle(const DemoMission& mission, const std::vector<std::string>& programs,
                                     std::string& error) {
  const std::string library = "maps/" + mission.name + ".dll";
  if (const auto battle = DescribedBattle(mission.folder)) {
    if (!TriggersMatch(*battle, programs, error)) return std::nullopt;
    return BuildBattle(*battle, library);
  }
  error = "no battle for " + mission.folder;
  return std::nullopt;
}

bool WriteMissionMaps(const std::string& folder, std::string& error) {
  const std::string previous = platform::GameFolder();
  // The library paths are relative to the game folder, so it is switched for the loop; a failure
  // breaks out instead of returning, so that the previous folder is restored.
  platform::SetGameFolder(folder);
  bool ok = true;
  for (const DemoMission& m : DemoMissions()) {
    const auto spec = DemoBattle(m, error);
    ok = spec && SaveBattle(*spec, (fs::path(folder) / "maps" / (m.name + ".map")).string(), error);
    if (!ok) {
      error = m.name + ": " + error;
      break;
    }
  }
  platform::SetGameFolder(previous);
  return ok;
}

}  // namespace tools::content
