#include "tools/world/BattleWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maplib/CavalryFields.h"
#include "maplib/HorseProfile.h"
#include "maplib/InfantryProfile.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/GroupSign.h"
#include "maplib/squads/GroupSignFields.h"
#include "platform/random.h"
#include "tools/world/MissionFileWriter.h"
#include "tools/world/ProgramObjects.h"
#include "world/MapFile.h"
#include "world/MapLibraryHost.h"

namespace tools {

namespace {

constexpr float kFootSpacing = 20.0f;
constexpr float kCavalrySpacing = 40.0f;
constexpr float kGunSpacing = 80.0f;
constexpr float kWagonSpacing = 70.0f;
constexpr float kCrewDistance = 25.0f;  // behind the gun, side by side
constexpr int32_t kLineRanks = 2;
constexpr int32_t kColumnFiles = 4;
constexpr float kBlockSample = 10.0f;  // the move tree's look at the ground, world units
constexpr int32_t kFirstTriggerSquad = 30;
constexpr int32_t kFirstOpponentSquad = 15;
constexpr int32_t kUnderCommand = 1;  // a controller's OrderState
constexpr size_t kTriggerTargetPointOffset = 341;  // a trigger's TargetPoint
constexpr size_t kTriggerSecondPointOffset = 353;  // and its SecondPoint


// A record of the list put at its place before the init and again after
// Born (which the programs may use to set their own place), with its walk
// destination where it stands.
class ListMaker {
 public:
  ListMaker(const Earth& earth, std::vector<ProgramEntity>& list, std::vector<BattleEntry>& entries)
      : earth_(earth), list_(list), entries_(entries) {}

  size_t Place(const std::string& program, int32_t squad, int32_t unitClass, float x, float y, float angle) {
    CheckDry(program, squad, x, y);
    const Matrix4 at = Facing(x, y, earth_.HeightAt(x, y), angle);
    ProgramEntity e;
    e.program = program;
    e.before = [=](Entity& r) {
      if (squad >= 0) r.Group = static_cast<uint32_t>(squad);
      if (unitClass >= 0) r.UnitClass = unitClass;
      r.Transform = at;
    };
    e.after = [=](Entity& r, const std::vector<uint32_t>&) {
      if (squad >= 0) r.Group = static_cast<uint32_t>(squad);
      if (unitClass >= 0) r.UnitClass = unitClass;
      r.Transform = at;
      r.Points[0] = EntityPosition(r);
    };
    list_.push_back(std::move(e));
    entries_.push_back({program, squad});
    return list_.size() - 1;
  }

  // A horse and its rider after it: the horse knows its rider, the rider
  // rides the horse and takes its transform.
  // The first entity put on a water cell, told; empty when none was.
  const std::string& Wet() const { return wet_; }

  void Mount(const std::string& horse, const std::string& rider, int32_t squad, float x, float y, float angle,
             int32_t coat) {
    const size_t h = Place(horse, squad, -1, x, y, angle);
    const size_t r = h + 1;
    const size_t controllers = static_cast<size_t>(kSquadCount);
    auto placeHorse = list_[h].after;
    list_[h].after = [=](Entity& e, const std::vector<uint32_t>& ids) {
      placeHorse(e, ids);
      maplib::horse::RiderId::Set(e, static_cast<int32_t>(ids[controllers + r]));
      if (coat >= 0) Recoat(e, horse, coat);
    };
    const Matrix4 at = Facing(x, y, earth_.HeightAt(x, y), angle);
    ProgramEntity on;
    on.program = rider;
    on.before = [=](Entity& e) { e.Group = static_cast<uint32_t>(squad); };
    on.after = [=](Entity& e, const std::vector<uint32_t>& ids) {
      e.Group = static_cast<uint32_t>(squad);
      e.Attached = 1;
      e.RelatedId = ids[controllers + h];
      e.Transform = at;
    };
    list_.push_back(std::move(on));
    entries_.push_back({rider, squad});
    riders_.push_back(list_.size() - 1);
  }

  // The horse in the coat given, standing as Born leaves it: the coat's
  // first model index, and the coat's standing model from the program's list.
  static void Recoat(Entity& e, const std::string& program, int32_t coat) {
    const int32_t base = coat * maplib::kHorseCoatModels;
    maplib::horse::CoatBase::Set(e, static_cast<int8_t>(base));
    const ProgInfo* row = ProgramInfo(program.c_str());
    if (row == nullptr || row->models == nullptr) return;
    for (int32_t k = 0; k <= base + maplib::HorseModel::Stand; ++k)
      if (row->models[k] == nullptr || row->models[k][0] == 0) return;
    std::snprintf(e.ModelName, sizeof(e.ModelName), "%s", row->models[base + maplib::HorseModel::Stand]);
  }

  // Whether the entry rides another (a rider is no member of its squad).
  bool Rides(size_t k) const { return std::find(riders_.begin(), riders_.end(), k) != riders_.end(); }

 private:
  // A wet cell, or ground below the water level: no figure may stand there.
  void CheckDry(const std::string& program, int32_t squad, float x, float y) {
    if (!wet_.empty()) return;
    const TerrainCell* cell = earth_.ClampedCell(static_cast<int32_t>(std::floor(x / earth_.CellSizeX)),
                                                 static_cast<int32_t>(std::floor(y / earth_.CellSizeY)));
    if (cell->Water <= 0 && earth_.DepthAt(x, y) <= 0.0f) return;
    wet_ = program + (squad >= 0 ? " of squad " + std::to_string(squad) : std::string()) + " stands on water at (" +
           std::to_string(static_cast<int32_t>(x)) + ", " + std::to_string(static_cast<int32_t>(y)) + ")";
  }

  const Earth& earth_;
  std::vector<ProgramEntity>& list_;
  std::vector<BattleEntry>& entries_;
  std::vector<size_t> riders_;
  std::string wet_;
};

float Spacing(SquadKind kind) {
  switch (kind) {
    case SquadKind::Cavalry: return kCavalrySpacing;
    case SquadKind::Artillery: return kGunSpacing;
    case SquadKind::Wagons: return kWagonSpacing;
    default: return kFootSpacing;
  }
}

void AddSquad(ListMaker& maker, const BattleSquad& s) {
  const std::vector<FormationPlace> places =
      FormationPlaces(s.formation, s.count, s.x, s.y, s.facing, Spacing(s.kind));
  int32_t horse = 0;
  const float backX = -std::cos(s.facing), backY = -std::sin(s.facing);
  const float sideX = -std::sin(s.facing), sideY = std::cos(s.facing);
  for (const FormationPlace& p : places) {
    switch (s.kind) {
      case SquadKind::Foot:
      case SquadKind::Wagons: maker.Place(s.program, s.squad, -1, p.x, p.y, s.facing); break;
      case SquadKind::Cavalry: maker.Mount(s.mount, s.program, s.squad, p.x, p.y, s.facing,
                    s.horseCoat == kEveryCoat ? horse++ % kHorseCoatCount : s.horseCoat); break;
      case SquadKind::Artillery: {
        maker.Place(s.program, s.squad, -1, p.x, p.y, s.facing);
        for (int32_t k = 0; k < s.crewPerGun; ++k) {
          const float side = (static_cast<float>(k) - 0.5f * static_cast<float>(s.crewPerGun - 1)) * kFootSpacing;
          maker.Place(s.crew, s.squad, -1, p.x + backX * kCrewDistance + sideX * side,
                      p.y + backY * kCrewDistance + sideY * side, s.facing);
        }
        break;
      }
    }
  }
}

// A trigger where it stands, with the points, the routine and the time of
// its first Think that its record is to keep (the file keeps think times
// from the saved game time).
void AddTrigger(ListMaker& maker, std::vector<ProgramEntity>& entities, const BattleTrigger& t, float savedTime) {
  const size_t k = maker.Place(t.program, t.squad, -1, t.x, t.y, 0.0f);
  auto place = entities[k].after;
  entities[k].after = [place, t, savedTime](Entity& e, const std::vector<uint32_t>& ids) {
    place(e, ids);
    if (t.targetPoint) SetEntityField(e, kTriggerTargetPointOffset, *t.targetPoint);
    if (t.secondPoint) SetEntityField(e, kTriggerSecondPointOffset, *t.secondPoint);
    if (t.thinkAfter) e.NextThink = savedTime + *t.thinkAfter;
  };
  if (t.thinkIndex >= 0) entities[k].storedHandlers.push_back({HandlerSlot::Think, t.thinkIndex});
}

// The list entries (indices into the entities) of each squad's members, in
// the order the host lists them.
std::vector<std::vector<size_t>> MembersBySquad(const ListMaker& maker, const std::vector<BattleEntry>& entries) {
  std::vector<std::vector<size_t>> members(kSquadCount);
  for (size_t k = 0; k < entries.size(); ++k) {
    if (IsSquadNumber(entries[k].squad) && !maker.Rides(k)) members[entries[k].squad].push_back(k);
  }
  return members;
}

bool Infantry(const std::string& program) {
  for (const maplib::InfantryProfile& p : maplib::kInfantryProfiles)
    if (program == p.name) return true;
  return false;
}

const BattleSquad* ListedSquad(const BattleSpec& spec, int32_t number) {
  for (const BattleSquad& s : spec.squads)
    if (s.squad == number) return &s;
  return nullptr;
}

// The attacks under way when the battle opens: each member of the attacker
// gets its man of the attacked squad and its own program's engage order, and
// goes at a walk. false with the reason in error for an attack that is no
// listed infantry squad's on a listed squad of the other side.
bool AddAttacks(const BattleSpec& spec, const ListMaker& maker, const std::vector<BattleEntry>& entries,
                std::vector<ProgramEntity>& list, std::string& error) {
  const std::vector<std::vector<size_t>> members = MembersBySquad(maker, entries);
  const size_t controllers = static_cast<size_t>(kSquadCount);
  for (const BattleAttack& a : spec.attacks) {
    const BattleSquad* attacker = ListedSquad(spec, a.squad);
    const BattleSquad* target = ListedSquad(spec, a.attacked);
    const bool enemy = (a.squad < maplib::kSideBound) != (a.attacked < maplib::kSideBound);
    if (attacker == nullptr || attacker->kind != SquadKind::Foot || !Infantry(attacker->program) ||
        target == nullptr || !enemy) {
      error = "squad " + std::to_string(a.squad) + " can attack only as a listed infantry squad a listed squad of " +
              "the other side, not " + std::to_string(a.attacked);
      return false;
    }
    const std::vector<size_t>& men = members[static_cast<size_t>(a.attacked)];
    const std::vector<size_t>& own = members[static_cast<size_t>(a.squad)];
    const bool gunLed = target->kind == SquadKind::Artillery;
    for (size_t i = 0; i < own.size(); ++i) {
      size_t index = std::min(i, men.size() - 1);
      if (i == 0 && gunLed && men.size() > 1) index = 1;
      const size_t man = controllers + men[index];
      ProgramEntity& member = list[controllers + own[i]];
      auto place = member.after;
      member.after = [place, man](Entity& e, const std::vector<uint32_t>& ids) {
        place(e, ids);
        e.TargetId = ids[man];
        if (e.Command != nullptr) e.Command(&e, maplib::MemberOrder::Engage, 0, 0);
        maplib::trooper::RunFlag::Set(e, 0);  // an engaged soldier runs at his man; a march walks
      };
    }
  }
  return true;
}

// The records a squad makes: its members, each rider, each gun's crew and
// team horse, each wagon's horse.
int32_t RecordsOf(const BattleSquad& s) {
  switch (s.kind) {
    case SquadKind::Cavalry: return 2 * s.count;
    case SquadKind::Artillery: return s.count * (2 + std::max(s.crewPerGun, 0));
    case SquadKind::Wagons: return 2 * s.count;
    default: return s.count;
  }
}

bool CheckSquads(const BattleSpec& spec, std::string& error) {
  int64_t records = kSquadCount + static_cast<int64_t>(spec.props.size() + spec.triggers.size());
  for (const BattleSquad& s : spec.squads) {
    const std::string name = "squad " + std::to_string(s.squad) + " of " + s.program;
    if (s.squad < 0 || s.squad >= kFirstTriggerSquad || s.count < 1) {
      error = name + " must be 0 to 29 with members";
      return false;
    }
    if ((s.kind == SquadKind::Cavalry && s.mount.empty()) ||
        (s.kind == SquadKind::Artillery && s.crewPerGun > 0 && s.crew.empty())) {
      error = name + " lacks the program of its " + (s.kind == SquadKind::Cavalry ? "horses" : "crew");
      return false;
    }
    records += RecordsOf(s);
  }
  // Every record must fit the host's entity table, or the last would be refused.
  if (records > kEntityTableSize) {
    error = "the battle makes " + std::to_string(records) + " records, more than the host's " +
            std::to_string(kEntityTableSize);
    return false;
  }
  for (const BattleTrigger& t : spec.triggers) {
    if (!IsSquadNumber(t.squad)) {
      error = "trigger " + t.program + " has no squad number";
      return false;
    }
  }
  for (int32_t g : spec.underCommand) {
    if (g < std::min(spec.commandedBound, kFirstOpponentSquad) || g >= kFirstTriggerSquad ||
        ListedSquad(spec, g) == nullptr) {
      error = "squad " + std::to_string(g) + " can be stored under command only as a listed ally's or opponent's squad";
      return false;
    }
  }
  return true;
}

// Water (a wet cell or ground below the water level) and the given
// rectangles are blocked for the move tree.
RegionTest GroundTest(const Earth& earth, float cellSize, const std::vector<BlockedRect>& rects) {
  auto blocked = [&earth, cellSize, rects](float x, float y) {
    const TerrainCell* cell =
        earth.ClampedCell(static_cast<int32_t>(std::floor(x / cellSize)), static_cast<int32_t>(std::floor(y / cellSize)));
    if (cell->Water > 0 || earth.DepthAt(x, y) > 0.0f) return true;
    for (const BlockedRect& r : rects)
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
  };
  return [blocked](float x0, float y0, float x1, float y1) {
    bool anyFree = false, anyBlocked = false;
    for (float y = y0 + 0.5f * kBlockSample; y < y1; y += kBlockSample)
      for (float x = x0 + 0.5f * kBlockSample; x < x1; x += kBlockSample) {
        (blocked(x, y) ? anyBlocked : anyFree) = true;
        if (anyFree && anyBlocked) return Region::Mixed;
      }
    if (!anyFree && !anyBlocked) return blocked(0.5f * (x0 + x1), 0.5f * (y0 + y1)) ? Region::Blocked : Region::Free;
    return anyBlocked ? Region::Blocked : Region::Free;
  };
}

}  // namespace

Matrix4 Facing(float x, float y, float z, float angle) {
  Matrix4 m;
  MatrixIdentity(m);
  m.m[0] = std::cos(angle);
  m.m[1] = std::sin(angle);
  m.m[4] = -m.m[1];
  m.m[5] = m.m[0];
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

std::vector<FormationPlace> FormationPlaces(Formation formation, int32_t count, float x, float y, float facing,
                                            float spacing) {
  int32_t across = 1;
  switch (formation) {
    case Formation::Line: across = (count + kLineRanks - 1) / kLineRanks; break;
    case Formation::Column: across = std::min(count, kColumnFiles); break;
    case Formation::Block: across = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(count)))); break;
  }
  across = std::max(across, 1);
  const float backX = -std::cos(facing), backY = -std::sin(facing);
  const float sideX = -std::sin(facing), sideY = std::cos(facing);
  std::vector<FormationPlace> places;
  for (int32_t k = 0; k < count; ++k) {
    const float side = (static_cast<float>(k % across) - 0.5f * static_cast<float>(across - 1)) * spacing;
    const float back = static_cast<float>(k / across) * spacing;
    places.push_back({x + sideX * side + backX * back, y + sideY * side + backY * back});
  }
  return places;
}

FormationPlace LeaderPlace(const BattleSquad& s) {
  const std::vector<FormationPlace> places =
      FormationPlaces(s.formation, std::max(s.count, 1), s.x, s.y, s.facing, Spacing(s.kind));
  return places.front();
}

std::optional<BattleFile> WriteBattle(const BattleSpec& spec, std::string& error) {
  if (!CheckSquads(spec, error)) return std::nullopt;
  Earth earth;
  if (!MakeTerrain(earth, spec.terrain)) {
    error = "the terrain of " + std::to_string(spec.terrain.cellsX) + " x " + std::to_string(spec.terrain.cellsY) +
            " cells is refused";
    return std::nullopt;
  }
  std::vector<ProgramEntity> list;
  for (int32_t g = 0; g < kSquadCount; ++g) {
    ProgramEntity e;
    e.program = kSquadControllerProgram;
    e.before = [g](Entity& r) { r.UnitClass = g; };
    if (std::find(spec.underCommand.begin(), spec.underCommand.end(), g) != spec.underCommand.end())
      e.after = [](Entity& r, const std::vector<uint32_t>&) { maplib::group_sign::OrderState::Set(r, kUnderCommand); };
    list.push_back(std::move(e));
  }
  BattleFile battle;
  std::vector<ProgramEntity> entities;
  ListMaker maker(earth, entities, battle.entries);
  for (const BattleSquad& s : spec.squads) AddSquad(maker, s);
  for (const BattleProp& p : spec.props) maker.Place(p.program, -1, p.subKind, p.x, p.y, p.facing);
  for (const BattleTrigger& t : spec.triggers) AddTrigger(maker, entities, t, spec.gameTime);
  if (!maker.Wet().empty()) {
    error = maker.Wet();
    return std::nullopt;
  }
  list.insert(list.end(), std::make_move_iterator(entities.begin()), std::make_move_iterator(entities.end()));
  if (!AddAttacks(spec, maker, battle.entries, list, error)) return std::nullopt;

  platform::Rand15Restart();  // the programs draw from the one sequence: the same battle, the same bytes
  const auto objects = spec.linked != nullptr ? MakeProgramObjects(*spec.linked, spec.gameTime, list, error)
                                              : MakeProgramObjects(spec.library.c_str(), spec.gameTime, list, error);
  if (!objects) return std::nullopt;
  battle.ids.assign(objects->ids.begin() + kSquadCount, objects->ids.end());

  const float width = static_cast<float>(earth.CellsX) * spec.terrain.cellSize;
  const float height = static_cast<float>(earth.CellsY) * spec.terrain.cellSize;
  MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, MeshBody(earth));
  file.Chunk(ChunkId::Tiles, TilesBody(earth));
  file.Chunk(ChunkId::Objects, objects->body);
  file.Chunk(ChunkId::Camera, CameraBody(spec.camera));
  file.Chunk(ChunkId::MoveTree,
             BuildMoveTreeBody(width, height, spec.moveTreeDepth, GroundTest(earth, spec.terrain.cellSize, spec.blocked)));
  battle.bytes = file.Data();
  return battle;
}

bool SaveBattle(const BattleSpec& spec, const std::string& path, std::string& error) {
  const auto battle = WriteBattle(spec, error);
  if (!battle) return false;
  MissionFileWriter file;
  file.Bytes(battle->bytes);
  if (!file.Save(path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

namespace {

// The names of the library the host has just taken in; it is unloaded again.
std::vector<std::string> ConnectedPrograms() {
  std::vector<std::string> names;
  const int32_t count = TheLibrary.NumProgs();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = TheLibrary.GetName(static_cast<uint32_t>(i));
    if (name != nullptr) names.emplace_back(name);
  }
  MapLibraryHost::Unload();
  return names;
}

}  // namespace

std::vector<std::string> LibraryPrograms(const char* libraryPath, std::string& error) {
  if (MapLibraryHost::Load(libraryPath)) return ConnectedPrograms();
  error = std::string("the library ") + libraryPath + " does not load";
  return {};
}

std::vector<std::string> LibraryPrograms(const MissionLibraryExports& linked, std::string& error) {
  if (MapLibraryHost::Connect(linked)) return ConnectedPrograms();
  error = "the linked library cannot be connected";
  return {};
}

}  // namespace tools
