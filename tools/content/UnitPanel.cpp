#include "tools/content/UnitPanel.h"

#include <algorithm>

#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/content/Wardrobe.h"
#include "tools/world/ModelWriter.h"

namespace tools::content {
namespace {

namespace ui = tools::interface;

ui::Arm PanelArm(Arm arm) {
  switch (arm) {
    case Arm::Infantry: return ui::Arm::kInfantry;
    case Arm::Cavalry: return ui::Arm::kCavalry;
    case Arm::Artillery: return ui::Arm::kArtillery;
    case Arm::Wagons: return ui::Arm::kWagons;
    case Arm::Other: return ui::Arm::kOfficer;
  }
  return ui::Arm::kInfantry;
}

// An army's flag, as the battle makes its squads' flags.
ui::FrameDress FlagDress(Army army) {
  ui::FrameDress dress{ArmyWord(army), tools::SwatchColour(Swatch::BlueCoat), {}};
  for (int32_t band : FlagBands(army)) dress.flag.push_back(tools::SwatchColour(band));
  return dress;
}

// The player's army's coat (that of his first squad of men) and flag, as
// the battle dresses them.
ui::FrameDress PanelDress(const std::vector<SquadInfo>& squads) {
  ui::FrameDress dress = FlagDress(PlayerArmy(squads));
  for (const SquadInfo& s : squads)
    if (s.side == Side::Player && (s.arm == Arm::Infantry || s.arm == Arm::Cavalry || s.arm == Arm::Other)) {
      dress.coat = tools::SwatchColour(UniformIn(s.program, squads).coat);
      break;
    }
  return dress;
}

// The map's markers: one for every squad number up to the opponent's last
// squad (the mission's own squads, 30 and up, are never seen), each in the
// flag its squad carries in the battle.
std::vector<ui::FrameDress> MarkerDresses(const std::vector<SquadInfo>& squads) {
  int32_t last = -1;
  for (const SquadInfo& s : squads)
    if (s.number < kFirstMissionSquad) last = std::max(last, s.number);
  std::vector<ui::FrameDress> markers;
  for (int32_t n = 0; n <= last; ++n) markers.push_back(FlagDress(FlagArmy(squads, n)));
  return markers;
}

ui::FramePoint MapPoint(Point p) { return {p.x, p.y}; }
ui::FrameLine MapLine(const std::vector<Point>& course, float halfWidth) {
  ui::FrameLine line{{}, halfWidth};
  for (const Point& p : course) line.course.push_back(MapPoint(p));
  return line;
}

// The field of the mission's battle as its map draws it; none for a
// mission without a described battle.
ui::FrameField MapField(const std::string& folder) {
  ui::FrameField field;
  const std::optional<Battle> battle = DescribedBattle(folder);
  if (!battle) return field;
  field.width = field.height = kBattleMapSize;
  for (const River& r : battle->rivers) {
    field.rivers.push_back(MapLine(r.course, r.halfWidth));
    for (const Crossing& c : r.crossings) field.crossings.push_back({MapPoint(c.at), c.halfWidth, 0, c.bridge});
  }
  for (const Road& r : battle->roads) field.roads.push_back(MapLine(r.course, 0.0f));
  for (const Wood& w : battle->woods) field.woods.push_back({MapPoint(w.at), w.radius, w.trees});
  for (const Village& v : battle->villages) field.villages.push_back({MapPoint(v.at), v.spread, v.houses});
  for (const Hill& h : battle->heights) field.heights.push_back({MapPoint(h.at), h.radius, 0});
  return field;
}

}  // namespace

std::optional<std::vector<ui::FrameMission>> PanelMissions(std::string& error) {
  std::vector<ui::FrameMission> missions;
  for (const DemoMission& m : DemoMissions()) {
    const std::vector<SquadInfo> squads = MissionSquads(m.folder);
    ui::FrameMission mission{m.name, {}, PanelDress(squads), MarkerDresses(squads), MapField(m.folder)};
    for (const SquadInfo& s : squads) {
      if (s.side != Side::Player) continue;
      if (s.number != static_cast<int32_t>(mission.squads.size())) {
        error = "the unit panel of " + m.name + ": the player's squad " + std::to_string(s.number) +
                " follows squad " + std::to_string(static_cast<int32_t>(mission.squads.size()) - 1) +
                "; the buttons stand for squads 0, 1, 2 ...";
        return std::nullopt;
      }
      mission.squads.push_back({PanelArm(s.arm), s.name});
    }
    if (mission.squads.empty()) {
      error = "the unit panel of " + m.name + ": the player has no squads";
      return std::nullopt;
    }
    missions.push_back(std::move(mission));
  }
  return missions;
}

}  // namespace tools::content
