/*
 * Looks a mission's folder name up in a fixed table of builder functions and runs just the one
 * that matches.
 */
#include "tools/content/battles/Battles.h"

#include <utility>

namespace tools::content {

std::optional<Battle> DescribedBattle(const std::string& folder) {
  using Describe = Battle (*)();
  // Rows hold functions, not finished battles, so each call builds a fresh Battle; a new mission
  // is found only once it has a row here.
  static const std::pair<const char*, Describe> kBattles[] = {
      {"map01", battles::Map01},
      {"map02", battles::Map02},
      {"map03", battles::Map03},
      {"map04", battles::Map04},
      {"map05", battles::Map05},
      {"map06", battles::Map06},
      {"map07", battles::Map07},
      {"map08", battles::Map08},
      {"map09", battles::Map09},
      {"map10", battles::Map10},
      {"map11", battles::Map11},
      {"map12", battles::Map12},
      {"map13", battles::Map13},
      {"map14", battles::Map14},
      {"map15", battles::Map15},
      {"map16", battles::Map16},
      {"map17", battles::Map17},
      {"map18", battles::Map18},
      {"map19", battles::Map19},
  };
  // The whole text must match, case included: "map01" is found, "Map01" or "map1" ends in nullopt.
  for (const auto& [name, describe] : kBattles)
    if (folder == name) return describe();
  return std::nullopt;
}

}  // namespace tools::content
