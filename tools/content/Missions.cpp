#include "tools/content/Missions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "platform/files.h"
#include "tools/content/BattleKit.h"
#include "tools/world/MissionFileWriter.h"

namespace tools::content {
namespace {

namespace fs = std::filesystem;

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kCells = 64;
constexpr float kCellSize = 40.0f;
constexpr float kMapSize = kCells * kCellSize;
constexpr float kFrontX = 0.36f * kMapSize;  // the player's front; the opponent's across the gap
constexpr float kGap = 300.0f;  // a short march apart: the player has a moment to give orders
constexpr float kSecondLine = 160.0f;        // guns, wagons and lone figures behind the front
constexpr float kFrontLow = 0.14f * kMapSize, kFrontHigh = 0.86f * kMapSize;
constexpr int32_t kTriggerNameLength = 7;  // "trigger"
constexpr float kLowestHollow = 0.0f;  // of the hills: the ground stays 6 above the water
constexpr float kBuildingBlock = 36.0f;  // half the side of the square a house blocks
constexpr int32_t kForestKinds = 12, kBuildingKinds = 27, kTreeKinds = 9;
constexpr int32_t kFootMembers = 12, kPairs = 6, kGuns = 2;

// One line of an army: squads of the same make.
struct Unit {
  SquadKind kind;
  const char* program;
  const char* second;  // the horse of a rider, the crew of a gun
  int32_t squads;
  int32_t members;
};
Unit Foot(const char* program, int32_t squads, int32_t members = kFootMembers) {
  return {SquadKind::Foot, program, "", squads, members};
}
Unit Riders(const char* rider, const char* horse, int32_t squads, int32_t pairs = kPairs) {
  return {SquadKind::Cavalry, rider, horse, squads, pairs};
}
Unit Guns(int32_t squads, int32_t guns = kGuns) { return {SquadKind::Artillery, "canon", "canon_handler", squads, guns}; }
Unit Wagons(int32_t count) { return {SquadKind::Wagons, "mhorse_truck", "", 1, count}; }

// A mission's armies: the player's squads from 0, the allies (on the
// player's side, not commanded) from allyFirst, the opponent's from 15; and
// its landscape's own numbers.
struct Armies {
  const char* folder;
  std::vector<Unit> player, allies, opponent;
  int32_t allyFirst;
  int32_t seed;     // hills, woods and villages
  float hills;      // the hills' height
  bool riverWest;   // the river behind the player's lines, else behind the opponent's
};

// The player leads the French and their allies against the coalition; the
// squad counts are those the library's master trigger counts (a wagon
// mission's wagons in one squad of the side that must keep or take them).
const std::vector<Armies>& AllArmies() {
  static const std::vector<Armies> armies = {
      {"map01",
       {Foot("trooperf", 3), Riders("f6gusar", "horse_6gusar", 1), Riders("dorvacyr", "horse_dorvacyr", 1), Guns(1)},
       {},
       {Foot("troopera", 4), Riders("gusara", "horse_gusara", 1), Riders("auscyr", "horse_auscyr", 1), Guns(1)},
       15, 1, 30.0f, true},
      {"map02",
       {Foot("trooperf", 6), Foot("eger", 4), Riders("f6gusar", "horse_6gusar", 1), Riders("ulanf", "horse_ulanf", 1)},
       {},
       {Foot("troopera", 7), Foot("jagger", 4), Riders("gusara", "horse_gusara", 1),
        Riders("draguna", "horse_draguna", 1), Riders("auscyr", "horse_auscyr", 1)},
       15, 2, 22.0f, false},
      {"map03",
       {Foot("trooperf", 6), Foot("eger", 3), Riders("f6gusar", "horse_6gusar", 1), Guns(1)},
       {},
       {Foot("egerus", 8), Riders("ahgusar", "horse_ahgusar", 2), Riders("kazak", "horse_kazak", 2),
        Riders("dragun", "horse_dragun", 1), Guns(1)},
       15, 3, 40.0f, true},
      {"map04",
       {Foot("grenader", 2), Guns(1)},
       {},
       {Foot("troopera", 7), Foot("jagger", 4), Riders("auscyr", "horse_auscyr", 1),
        Riders("draguna", "horse_draguna", 1), Riders("ulanaus", "horse_ulanaus", 1), Guns(1)},
       15, 4, 26.0f, false},
      {"map05",
       {Foot("trooperf", 4), Foot("grenader", 2), Foot("eger", 2), Riders("ulanf", "horse_ulanf", 1),
        Riders("dorvacyr", "horse_dorvacyr", 1), Riders("carabiner", "horse_carabiner", 1), Guns(1)},
       {Foot("ardelon", 1, 1)},
       {Foot("trooperizm", 4), Foot("trooperus", 5), Foot("egerus", 3), Foot("troopera", 2), Guns(1)},
       12, 5, 34.0f, true},
      {"map06",
       {Foot("trooperf", 6), Foot("eger", 2), Riders("f6gusar", "horse_6gusar", 1), Riders("ulanf", "horse_ulanf", 1),
        Riders("dorvacyr", "horse_dorvacyr", 1), Guns(1)},
       {},
       {Foot("trooperaus", 6), Foot("landwer", 4), Foot("egerpr", 2), Riders("auscyr", "horse_auscyr", 1), Guns(1)},
       12, 6, 18.0f, false},
      {"map07",
       {Foot("trooperf", 6), Foot("trooperp", 3), Riders("freger", "horse_eger", 1),
        Riders("f6gusar", "horse_6gusar", 1), Guns(1)},
       {},
       {Foot("egerus", 5), Foot("stpeter_mob", 4), Riders("kazak", "horse_kazak", 2),
        Riders("kazak2", "horse_kazak2", 1), Riders("grod_gusar", "horse_grodgusar", 1), Guns(1)},
       15, 7, 28.0f, true},
      {"map08",
       {Foot("eger", 2), Riders("f7gusar", "horse_7gusar", 1)},
       {},
       {Foot("peasant", 2, 10), Wagons(4), Foot("peasant2", 1, 10), Foot("peasant3", 1, 10)},
       15, 8, 24.0f, false},
      {"map09",
       {Foot("eger", 3), Foot("trooperi", 2), Riders("dorvacyr", "horse_dorvacyr", 1),
        Riders("f6gusar", "horse_6gusar", 1), Guns(1)},
       {},
       {Foot("char_dragun", 10), Riders("dragun", "horse_dragun", 4), Guns(1)},
       15, 9, 36.0f, true},
      {"map10",
       {Foot("grenader", 2), Foot("eger", 2), Riders("carabiner", "horse_carabiner", 1), Foot("adjutant", 1, 1)},
       {},
       {Riders("kazak2", "horse_kazak2", 2), Riders("ahgusar", "horse_ahgusar", 1), Foot("peasant3", 2, 10)},
       15, 10, 20.0f, false},
      {"map11",
       {Wagons(3), Foot("eger", 2), Foot("trooperp", 2), Riders("f6gusar", "horse_6gusar", 1),
        Riders("f7gusar", "horse_7gusar", 1)},
       {},
       {Riders("kazak", "horse_kazak", 2), Riders("kazak2", "horse_kazak2", 2), Riders("ahgusar", "horse_ahgusar", 1),
        Foot("peasant", 2, 10), Foot("peasant2", 1, 10), Foot("peasant3", 1, 10)},
       8, 11, 30.0f, true},
      {"map12",
       {Foot("trooperf", 6), Riders("saxcyr", "horse_saxcyr", 1), Riders("ulanp", "horse_ulanp", 1),
        Riders("f7gusar", "horse_7gusar", 1), Riders("dorvacyr", "horse_dorvacyr", 1),
        Riders("carabiner", "horse_carabiner", 1), Guns(1)},
       {},
       {Foot("trooperlit", 3), Foot("trooperizm", 2), Foot("trooperus", 2), Riders("astracyr", "horse_astracyr", 1),
        Riders("royalcyr", "horse_royalcyr", 1), Riders("ahgusar", "horse_ahgusar", 1)},
       15, 12, 42.0f, false},
      {"map13",
       {Foot("grenader", 4), Foot("eger", 2), Riders("freger", "horse_eger", 1), Guns(1)},
       {},
       {Riders("kazak", "horse_kazak", 4), Riders("kazak2", "horse_kazak2", 3), Riders("dragun", "horse_dragun", 2),
        Riders("ahgusar", "horse_ahgusar", 2), Guns(2)},
       15, 13, 16.0f, true},
      {"map14",
       {Foot("trooperi", 5), Foot("troopervur", 4), Riders("dorvacyr", "horse_dorvacyr", 1),
        Riders("f6gusar", "horse_6gusar", 1), Guns(1)},
       {},
       {Foot("troopera", 8), Foot("jagger", 4), Riders("auscyr", "horse_auscyr", 1),
        Riders("gusara", "horse_gusara", 1), Guns(1)},
       15, 14, 32.0f, false},
      {"map15",
       {Foot("trooperf", 5), Riders("ulanp", "horse_ulanp", 1), Riders("ulanlit", "horse_ulanlit", 1), Guns(1)},
       {},
       {Foot("trooperus", 8), Foot("egerus", 4), Riders("kazak2", "horse_kazak2", 2), Guns(1)},
       15, 15, 38.0f, true},
      {"map16",
       {Foot("trooperf", 5), Foot("troopervur", 3), Foot("eger", 1), Riders("f6gusar", "horse_6gusar", 1),
        Riders("freger", "horse_eger", 1), Guns(1)},
       {},
       {Foot("trooperus", 7), Foot("egerus", 4), Foot("stpeter_mob", 2), Riders("kazak2", "horse_kazak2", 1), Guns(1)},
       12, 16, 24.0f, false},
      {"map17",
       {Wagons(3), Foot("trooperf", 5), Foot("eger", 3), Riders("ulanp", "horse_ulanp", 1)},
       {},
       {Foot("egerus", 10), Riders("sumgusar", "horse_sumgusar", 3), Riders("royalcyr", "horse_royalcyr", 2)},
       12, 17, 28.0f, true},
      {"map18",
       {Foot("trooperf", 3), Foot("grenader", 1), Foot("troopervur", 1), Riders("f7gusar", "horse_7gusar", 1),
        Riders("dorvacyr", "horse_dorvacyr", 1), Guns(1)},
       {},
       {Foot("trooperus", 6), Foot("egerus", 4), Riders("kazak2", "horse_kazak2", 2),
        Riders("sumgusar", "horse_sumgusar", 1), Guns(1)},
       15, 18, 30.0f, false},
      {"map19",
       {Foot("trooperf", 2), Riders("f6gusar", "horse_6gusar", 1)},
       {Foot("trooperf", 3), Guns(1)},
       {Foot("troopera", 3), Foot("landwer", 3), Foot("trooperaus", 2), Foot("egerpr", 1),
        Riders("kazak2", "horse_kazak2", 1), Riders("ulanr", "horse_ulanr", 1), Riders("ulan2", "horse_ulan2", 1)},
       3, 19, 34.0f, true},
  };
  return armies;
}

// A hash of a point and a seed: 0 to 1, the same on every build.
float Hash(int32_t x, int32_t y, int32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

// The river's middle (in cells) at row j, and how far cell i lies from it.
float RiverDistance(const Armies& a, float i, float j) {
  const float base = a.riverWest ? 0.1f * kCells : 0.9f * kCells;
  const float centre = base + 2.5f * std::sin(j * 0.11f + static_cast<float>(a.seed));
  return std::fabs(i - centre);
}

TerrainSpec Landscape(const Armies& a) {
  TerrainSpec spec;
  spec.cellsX = spec.cellsY = kCells;
  spec.cellSize = kCellSize;
  spec.waterLevel = 0.0f;
  const float phase = static_cast<float>(a.seed) * 0.7f;
  auto height = [a, phase](int32_t i, int32_t j) {
    const float hills = a.hills * (0.5f + 0.5f * std::sin(i * 0.19f + phase) * std::cos(j * 0.15f - phase)) +
                        0.4f * a.hills * std::sin((i + 2 * j) * 0.08f + phase);
    const float bank = std::clamp((RiverDistance(a, static_cast<float>(i), static_cast<float>(j)) - 1.2f) / 3.5f,
                                  0.0f, 1.0f);
    // No hollow of the hills sinks below the water: water stays in the river.
    return -18.0f + (std::max(hills, kLowestHollow) + 24.0f) * bank;
  };
  spec.height = height;
  spec.water = [height](int32_t i, int32_t j) -> int16_t {
    const float h = height(i, j);
    return h < 0.0f ? static_cast<int16_t>(std::lround((2.0f - h) * 100.0f)) : 0;
  };
  spec.type = [a, height](int32_t i, int32_t j) {
    const float h = height(i, j);
    if (h < 5.0f) return 2;                         // sand banks and the bed
    if (h > 0.95f * a.hills + 18.0f) return 3;      // rocky crests
    if (Hash(i / 7, j / 6, a.seed) < 0.3f) return 1;  // fields
    if (Hash(i / 4, j / 4, a.seed + 50) < 0.08f) return 4;  // muddy patches
    return 0;
  };
  return spec;
}

bool Dry(const TerrainSpec& terrain, float x, float y) {
  const int32_t i = static_cast<int32_t>(x / kCellSize), j = static_cast<int32_t>(y / kCellSize);
  for (int32_t di = -1; di <= 1; ++di)
    for (int32_t dj = -1; dj <= 1; ++dj)
      if (terrain.water(std::clamp(i + di, 0, kCells - 1), std::clamp(j + dj, 0, kCells - 1)) > 0) return false;
  return true;
}

// Villages and woods in the rear of both sides, single trees about them;
// the houses are blocked for walking.
void AddScenery(const Armies& a, BattleSpec& spec) {
  const float rears[2][2] = {{0.03f * kMapSize, kFrontX - kSecondLine - 120.0f},
                             {kFrontX + kGap + kSecondLine + 120.0f, 0.97f * kMapSize}};
  for (int32_t side = 0; side < 2; ++side) {
    const float x0 = rears[side][0], x1 = rears[side][1];
    // Two villages of houses about a middle, a forest and trees.
    for (int32_t v = 0; v < 2; ++v) {
      const float cx = x0 + (x1 - x0) * (0.3f + 0.4f * Hash(side, v, a.seed));
      const float cy = kMapSize * (0.2f + 0.6f * Hash(v, side, a.seed + 7));
      for (int32_t h = 0; h < 5; ++h) {
        const float x = cx + 90.0f * static_cast<float>(h % 3 - 1), y = cy + 100.0f * static_cast<float>(h / 3);
        if (!Dry(spec.terrain, x, y)) continue;
        const int32_t kind = kForestKinds + static_cast<int32_t>(Hash(h, v + side * 2, a.seed) * kBuildingKinds);
        spec.props.push_back({"Building", kind, x, y, kPi * 0.5f * static_cast<float>(h % 2)});
        spec.blocked.push_back({x - kBuildingBlock, y - kBuildingBlock, x + kBuildingBlock, y + kBuildingBlock});
      }
    }
    for (int32_t f = 0; f < 3; ++f) {
      const float x = x0 + (x1 - x0) * Hash(f, side + 11, a.seed), y = kMapSize * (0.08f + 0.84f * Hash(side, f + 3, a.seed));
      if (Dry(spec.terrain, x, y))
        spec.props.push_back({"Building", static_cast<int32_t>(Hash(f, side, a.seed + 3) * kForestKinds), x, y, 0.0f});
    }
    for (int32_t t = 0; t < 24; ++t) {
      const float x = x0 + (x1 - x0) * Hash(t, side + 21, a.seed), y = kMapSize * Hash(side + 5, t, a.seed);
      if (Dry(spec.terrain, x, y))
        spec.props.push_back({"Tree", static_cast<int32_t>(Hash(t, t, a.seed) * kTreeKinds), x, y,
                              2.0f * kPi * Hash(t, side, a.seed + 9)});
    }
  }
}

// The squads of one side in two lines: foot and horse in the front, guns,
// wagons and lone figures behind, each line spread evenly along y.
void AddSide(const std::vector<Unit>& units, int32_t& squad, float frontX, float facing,
             std::vector<BattleSquad>& front, std::vector<BattleSquad>& rear) {
  for (const Unit& u : units)
    for (int32_t k = 0; k < u.squads; ++k) {
      BattleSquad s;
      s.squad = squad++;
      s.kind = u.kind;
      s.program = u.program;
      if (u.kind == SquadKind::Cavalry) s.mount = u.second;
      if (u.kind == SquadKind::Artillery) s.crew = u.second;
      s.count = u.members;
      s.facing = facing;
      s.x = frontX;
      s.formation = u.kind == SquadKind::Wagons ? Formation::Column : Formation::Line;
      const bool fights = (u.kind == SquadKind::Foot && u.members > 1) || u.kind == SquadKind::Cavalry;
      (fights ? front : rear).push_back(s);
    }
}

void Spread(std::vector<BattleSquad>& line, float x, std::vector<BattleSquad>& out) {
  const float step = (kFrontHigh - kFrontLow) / static_cast<float>(std::max<size_t>(line.size(), 1));
  for (size_t k = 0; k < line.size(); ++k) {
    line[k].x = x;
    line[k].y = kFrontLow + step * (static_cast<float>(k) + 0.5f);
    out.push_back(line[k]);
  }
}

void AddArmies(const Armies& a, BattleSpec& spec) {
  const float opponentX = kFrontX + kGap;
  std::vector<BattleSquad> playerFront, playerRear, opponentFront, opponentRear;
  int32_t squad = 0;
  AddSide(a.player, squad, kFrontX, 0.0f, playerFront, playerRear);
  squad = a.allyFirst;
  AddSide(a.allies, squad, kFrontX, 0.0f, playerFront, playerRear);
  squad = kFirstOpponentSquad;
  AddSide(a.opponent, squad, opponentX, kPi, opponentFront, opponentRear);
  Spread(playerFront, kFrontX, spec.squads);
  Spread(playerRear, kFrontX - kSecondLine, spec.squads);
  Spread(opponentFront, opponentX, spec.squads);
  Spread(opponentRear, opponentX + kSecondLine, spec.squads);
  std::sort(spec.squads.begin(), spec.squads.end(),
            [](const BattleSquad& l, const BattleSquad& r) { return l.squad < r.squad; });
}

// Every trigger the library lists: the master trigger in squad 30 at the
// south edge, triggerN in squad 30 + N between the lines, spread along y.
void AddTriggers(const std::vector<std::string>& programs, BattleSpec& spec) {
  std::vector<int32_t> numbers;
  for (const std::string& p : programs) {
    if (p == "mtrigger") spec.triggers.push_back(TriggerAt(p, kMasterTriggerSquad, 0.5f * kMapSize, 60.0f));  // between the rivers
    if (p.size() == kTriggerNameLength + 1 && p.compare(0, kTriggerNameLength, "trigger") == 0 &&
        p.back() >= '1' && p.back() <= '9')
      numbers.push_back(p.back() - '0');
  }
  for (size_t k = 0; k < numbers.size(); ++k) {
    const float y = kFrontLow + (kFrontHigh - kFrontLow) * (static_cast<float>(k) + 0.5f) /
                                    static_cast<float>(numbers.size());
    spec.triggers.push_back(
        TriggerAt("trigger" + std::to_string(numbers[k]), kMasterTriggerSquad + numbers[k], kFrontX + 0.5f * kGap, y));
  }
}

const Armies* PlainArmies(const std::string& folder) {
  for (const Armies& a : AllArmies())
    if (folder == a.folder) return &a;
  return nullptr;
}

// The plain battle's squads as the unit panel names them: by arm.
std::vector<SquadInfo> PlainSquads(const Armies& a) {
  std::vector<SquadInfo> out;
  auto add = [&out](const std::vector<Unit>& units, int32_t first, Side side) {
    int32_t squad = first;
    for (const Unit& u : units)
      for (int32_t k = 0; k < u.squads; ++k) {
        SquadInfo s;
        s.number = squad++;
        s.side = side;
        s.program = u.program;
        switch (u.kind) {
          case SquadKind::Cavalry: s.arm = Arm::Cavalry, s.name = "Кавалерия"; break;
          case SquadKind::Artillery: s.arm = Arm::Artillery, s.name = "Артиллерия"; break;
          case SquadKind::Wagons: s.arm = Arm::Wagons, s.name = "Обоз"; break;
          default:
            s.arm = u.members > 1 ? Arm::Infantry : Arm::Other;
            s.name = u.members > 1 ? "Пехота" : "Офицер";
            break;
        }
        out.push_back(s);
      }
  };
  add(a.player, 0, Side::Player);
  add(a.allies, a.allyFirst, Side::Ally);
  add(a.opponent, kFirstOpponentSquad, Side::Opponent);
  return out;
}

// Every triggerN the library lists stands in the described battle, and
// none that it does not list.
bool TriggersMatch(const Battle& battle, const std::vector<std::string>& programs, std::string& error) {
  auto isTrigger = [](const std::string& p) {
    return p.size() == kTriggerNameLength + 1 && p.compare(0, kTriggerNameLength, "trigger") == 0;
  };
  for (const std::string& p : programs) {
    if (!isTrigger(p)) continue;
    if (std::none_of(battle.triggers.begin(), battle.triggers.end(), [&](const TriggerPlace& t) { return t.program == p; })) {
      error = "the battle of " + battle.folder + " places no " + p;
      return false;
    }
  }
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
  if (const Armies* a = PlainArmies(folder)) return PlainSquads(*a);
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
  const Armies* armies = PlainArmies(mission.folder);
  if (armies == nullptr) {
    error = "no battle for " + mission.folder;
    return std::nullopt;
  }
  BattleSpec spec;
  spec.library = library;
  spec.terrain = Landscape(*armies);
  AddArmies(*armies, spec);
  // Over the squads the player commands, looking across at the opponent's.
  Point own;
  int32_t commanded = 0;
  for (const BattleSquad& q : spec.squads)
    if (q.squad < armies->allyFirst) own.x += q.x, own.y += q.y, ++commanded;
  own = commanded > 0 ? Point{own.x / static_cast<float>(commanded), own.y / static_cast<float>(commanded)}
                      : Point{kFrontX, 0.5f * kMapSize};
  const TerrainSpec& ground = spec.terrain;
  spec.camera = CameraOver(own, {own.x + kGap, own.y}, [&ground](Point p) {
    return ground.height(static_cast<int32_t>(p.x / kCellSize), static_cast<int32_t>(p.y / kCellSize));
  });
  AddScenery(*armies, spec);
  if (std::find(programs.begin(), programs.end(), "Ambient") != programs.end())
    spec.props.push_back({"Ambient", 0, kFrontX + 0.5f * kGap, 0.5f * kMapSize});
  AddTriggers(programs, spec);
  return spec;
}

bool WriteMissionMaps(const std::string& folder, std::string& error) {
  const std::string previous = platform::GameFolder();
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
