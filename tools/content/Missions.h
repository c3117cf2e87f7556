// The demo's nineteen missions: each library's battle (its own programs,
// the squads its squad controller and master trigger count, every trigger
// it lists) on a landscape of its own, written as maps/<mission>.map.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/content/BattleKit.h"
#include "tools/world/BattleWriter.h"

class PakWriter;

namespace tools::content {

// A mission folder of the libraries and the mission's name ("map18", "1813_5").
struct DemoMission {
  std::string folder, name;
};
// The nineteen in campaign order, as the build names the libraries.
std::vector<DemoMission> DemoMissions();

// The battle of a mission folder; its library (maps/<name>.dll under the
// game folder) is asked for the triggers it lists. nullopt with the reason
// when the folder is unknown or the library does not load.
std::optional<BattleSpec> DemoBattle(const DemoMission& mission, std::string& error);
// The same with the names the library lists given (LibraryPrograms).
std::optional<BattleSpec> DemoBattle(const DemoMission& mission, const std::vector<std::string>& programs,
                                     std::string& error);

// Writes maps/<name>.map of every mission below folder, whose maps/ must
// hold the libraries already; false with the reason at the first failure.
bool WriteMissionMaps(const std::string& folder, std::string& error);

// The squads of a mission folder's battle, without its library: number,
// arm, regiment name and side, in number order; empty for an unknown folder.
std::vector<SquadInfo> MissionSquads(const std::string& folder);

// Into the open textures folder of the common section: the landscapes'
// layer textures and the figures' texture.
bool AddMissionTextures(PakWriter& pak);
// Into the open common section: the models folder with every model the
// libraries in folder's maps/ list; false with the reason when one does
// not load or the archive refuses a name.
bool AddMissionModels(PakWriter& pak, const std::string& folder, std::string& error);

}  // namespace tools::content
