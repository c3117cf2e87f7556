#include "tools/content/UnitPanel.h"

#include <algorithm>

#include "platform/files.h"
#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/content/Wardrobe.h"
#include "tools/world/FigurePortrait.h"
#include "tools/world/Figures.h"
#include "tools/world/ModelWriter.h"
#include "world/MapLibraryHost.h"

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
  ui::FrameDress dress{ArmyWord(army), {}};
  for (int32_t band : FlagBands(army)) dress.flag.push_back(tools::SwatchColour(band));
  return dress;
}

// Where a button's figures stand among each other: two men of a squad of
// foot one a step behind and beside the other, a gun's crewman at its trail,
// a wagon's team horse before its pole.
constexpr Vec3 kSecondMan{11.0f, 5.0f, 0.0f}, kGunner{16.0f, 6.0f, 0.0f}, kTeamHorse{44.0f, 0.0f, 0.0f};

// The models a squad's button shows, as its members stand on the field in
// the dress the battle gives them: two of its men; a rider on his horse (of
// the side's coat, or of the first coat where they ride all three by
// turns); its gun on the carriage of the player's guns with a gunner of his
// army; its wagon with the team horse; a lone figure.
std::vector<tools::ModelSpec> ButtonModels(const SquadInfo& squad, const std::vector<SquadInfo>& squads,
                                           int32_t carriage) {
  const Outfit outfit = OutfitIn(squad.program, squads);
  switch (squad.arm) {
    case Arm::Infantry: return {tools::FootFigure(outfit.uniform, tools::FootAction::Stand)};
    case Arm::Cavalry: {
      const int32_t coat = outfit.horseCoat == kMixedHorses ? 0 : outfit.horseCoat;
      return {tools::HorseFigure(HorseSwatch(coat), tools::HorseAction::Stand),
              tools::RiderFigure(outfit.uniform, tools::RiderAction::Ride)};
    }
    case Arm::Artillery:
      return {tools::GunFigure(carriage, tools::GunAction::Stand),
              tools::FootFigure(CrewUniform(PlayerArmy(squads)), tools::FootAction::Stand)};
    case Arm::Wagons:
      return {tools::WagonFigure(tools::WagonAction::Move),
              tools::HorseFigure(tools::Swatch::Chestnut, tools::HorseAction::Stand, true)};
    case Arm::Other: return {tools::FootFigure(outfit.uniform, tools::FootAction::Stand)};
  }
  return {};
}

tools::Picture ButtonFigure(const SquadInfo& squad, const std::vector<SquadInfo>& squads, int32_t carriage) {
  const std::vector<tools::ModelSpec> models = ButtonModels(squad, squads, carriage);
  std::vector<tools::PlacedModel> placed;
  for (const tools::ModelSpec& m : models) placed.push_back({&m, {}});
  if (squad.arm == Arm::Infantry) placed.push_back({&models.front(), kSecondMan});
  if (squad.arm == Arm::Artillery) placed.back().at = kGunner;
  if (squad.arm == Arm::Wagons) placed.back().at = kTeamHorse;
  return tools::FigurePortrait(placed, ui::kSquadFigureWidth, ui::kSquadFigureHeight, 0);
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

// The carriage of the player's guns in a mission: a gun of the player's side
// takes the first set of the models its library lists for the gun
// ("canonbrown\can_s.mdl" ...). nullopt with the reason when the library
// of the folder does not load.
std::optional<int32_t> PlayersCarriage(const DemoMission& mission, const std::string& gameFolder, std::string& error) {
  if (gameFolder.empty()) return tools::Swatch::GunBlue;
  const std::string previous = platform::GameFolder();
  platform::SetGameFolder(gameFolder);
  const std::string library = "maps/" + mission.name + ".dll";
  std::optional<int32_t> carriage;
  if (MapLibraryHost::Load(library.c_str())) {
    const ProgInfo* gun = ProgramInfo("canon");
    const std::string first = gun != nullptr && gun->models != nullptr && gun->models[0] != nullptr ? gun->models[0] : "";
    carriage = GunCarriage(first.substr(0, first.find('\\')));
    MapLibraryHost::Unload();
  } else {
    error = "the unit panel of " + mission.name + ": the library " + library + " does not load";
  }
  platform::SetGameFolder(previous);
  return carriage;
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

std::optional<std::vector<ui::FrameMission>> PanelMissions(const std::string& gameFolder, std::string& error) {
  std::vector<ui::FrameMission> missions;
  for (const DemoMission& m : DemoMissions()) {
    const std::vector<SquadInfo> squads = MissionSquads(m.folder);
    const bool guns = std::any_of(squads.begin(), squads.end(),
                                  [](const SquadInfo& s) { return s.side == Side::Player && s.arm == Arm::Artillery; });
    const std::optional<int32_t> carriage = guns ? PlayersCarriage(m, gameFolder, error) : tools::Swatch::GunBlue;
    if (!carriage) return std::nullopt;
    ui::FrameMission mission{m.name, {}, FlagDress(PlayerArmy(squads)), MarkerDresses(squads), MapField(m.folder)};
    for (const SquadInfo& s : squads) {
      if (s.side != Side::Player) continue;
      if (s.number != static_cast<int32_t>(mission.squads.size())) {
        error = "the unit panel of " + m.name + ": the player's squad " + std::to_string(s.number) +
                " follows squad " + std::to_string(static_cast<int32_t>(mission.squads.size()) - 1) +
                "; the buttons stand for squads 0, 1, 2 ...";
        return std::nullopt;
      }
      mission.squads.push_back({PanelArm(s.arm), s.name, ButtonFigure(s, squads, *carriage)});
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
