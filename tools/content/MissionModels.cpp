// The models of the demo's missions: every model file that a program row of
// the nineteen libraries lists, under common\models where the model store
// looks, each made for its program and its role in the program's list (the
// file name says it: a soldier's loading, walk, run, volley, bayonet and
// death; a rider's seat, sabre, lance and fall; a horse's gaits and falls; a
// gun's shot and wreck; a wagon on the road), in the uniform of the
// program's army (Wardrobe.h). Riders are figures of their own, drawn at
// their horse's saddle, so a fallen rider is seen beside his horse. The
// squad flags are made once more for every mission, in its own section, in
// the colours of the army of the squad that carries each, and so are the
// gun crews, in the gunners' uniform of the army whose guns each set of
// their files serves; and the textures the figures and the landscapes use.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/archive/PakWriter.h"
#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/content/Wardrobe.h"
#include "tools/world/FigureEffects.h"
#include "tools/world/Figures.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/MapLibraryHost.h"

namespace tools::content {
namespace {

constexpr int32_t kTreeVariants = 3;
constexpr int32_t kForestModels = 12;  // the Building list: forests first, then houses
constexpr size_t kPakNameChars = 30;  // names of 1 to 29 characters
constexpr const char* kFlagFolder = "GroupSign";

enum class Family { None, Foot, Crew, Civilian, Officer, Rider, Horse, TeamHorse, Gun, Wagon, Tree, House, Bridge, Flag, Shot };

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

Family FamilyOf(const std::string& program, int32_t entry) {
  if (program == "Tree") return Family::Tree;
  if (program == "Building" && entry == kBridgeKind) return Family::Bridge;
  if (program == "Building") return entry < kForestModels ? Family::Tree : Family::House;
  if (program == "Stuff" || program == "Ambient" || StartsWith(program, "trigger") || program == "mtrigger")
    return Family::None;
  if (program == "GroupSign") return Family::Flag;
  if (program == "canon") return Family::Gun;
  if (program == "canon_handler") return Family::Crew;
  if (program == "mhorse_truck") return Family::Wagon;
  if (program == "mighty_horse") return Family::TeamHorse;
  if (program == "ball" || program == "BuckShot" || program == "Grenade") return Family::Shot;
  if (StartsWith(program, "horse_")) return Family::Horse;
  if (StartsWith(program, "peasant")) return Family::Civilian;
  if (program == "adjutant" || program == "ardelon") return Family::Officer;
  const Uniform u = UniformOf(program);
  return u.weapon == Weapon::Sabre || u.weapon == Weapon::Lance ? Family::Rider : Family::Foot;
}

// A model file's name split into its prefix and its role: "lineinf\tf_D1.mdl"
// is prefix "tf" and role "d1", "Horse\R1_s_d.mdl" prefix "r1" and role "s_d".
struct FileName {
  std::string folder, file, prefix, role;
};

FileName Split(const std::string& path) {
  FileName n;
  const size_t slash = path.rfind('\\');
  n.folder = slash == std::string::npos ? "" : path.substr(0, slash);
  n.file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string stem = Lower(n.file);
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".mdl") == 0) stem.resize(stem.size() - 4);
  const size_t bar = stem.find('_');
  n.prefix = bar == std::string::npos ? "" : stem.substr(0, bar);
  n.role = bar == std::string::npos ? stem : stem.substr(bar + 1);
  return n;
}

template <class Action>
struct RoleName {
  const char* role;
  Action action;
};

template <class Action, size_t N>
Action Pick(const RoleName<Action> (&table)[N], const std::string& role, Action fallback) {
  for (const auto& r : table)
    if (role == r.role) return r.action;
  return fallback;
}

constexpr RoleName<FootAction> kInfantryRoles[] = {
    {"l1", FootAction::Load1},   {"l2", FootAction::Load2},   {"l3", FootAction::Load3},   {"stop", FootAction::Stand},
    {"ptow", FootAction::Step},  {"w", FootAction::Walk},     {"wtor", FootAction::Stride}, {"r", FootAction::Run},
    {"d1", FootAction::Die1},    {"d2", FootAction::Die2},    {"d3", FootAction::Die3},    {"a1", FootAction::Melee1},
    {"a2", FootAction::Melee2},  {"a3", FootAction::Melee3},  {"sh", FootAction::Volley}};
constexpr RoleName<FootAction> kCrewRoles[] = {
    {"l1", FootAction::Load1},  {"l2", FootAction::Load3}, {"stow", FootAction::Step},   {"w", FootAction::Walk},
    {"d1", FootAction::Die1},   {"d2", FootAction::Die2},  {"d3", FootAction::Die3},     {"bd", FootAction::Stoop},
    {"bu", FootAction::Lift},   {"ch", FootAction::Ram},   {"f", FootAction::Touch},     {"inp", FootAction::Sponge},
    {"p", FootAction::Push},    {"str", FootAction::Haul}, {"a1", FootAction::Melee1},   {"a2", FootAction::Melee2}};
constexpr RoleName<FootAction> kCivilianRoles[] = {
    {"l1", FootAction::Load2}, {"l2", FootAction::Load3}, {"stow", FootAction::Step}, {"w", FootAction::Walk},
    {"wtor", FootAction::Stride}, {"r", FootAction::Run}, {"d", FootAction::Die1},   {"d1", FootAction::Die1},
    {"a", FootAction::Melee1},  {"sit", FootAction::Sit}};
constexpr RoleName<RiderAction> kRiderRoles[] = {
    {"rtoh", RiderAction::Ride},     {"l1", RiderAction::Idle1},     {"l2", RiderAction::Idle2},
    {"l3", RiderAction::Idle3},      {"a", RiderAction::Strike1},    {"a1", RiderAction::Strike1},
    {"a2", RiderAction::Strike2},    {"a4", RiderAction::Strike2},   {"toa3", RiderAction::WindUp},
    {"a3", RiderAction::Charge},     {"db", RiderAction::Flinch},    {"d1", RiderAction::Fall1},
    {"h_d", RiderAction::Fall1},     {"d2", RiderAction::Fall2},     {"r_d", RiderAction::Fall2}};
constexpr RoleName<HorseAction> kHorseRoles[] = {
    {"l1", HorseAction::Idle1},   {"l2", HorseAction::Idle2},    {"l3", HorseAction::Idle3},
    {"db", HorseAction::Rear},    {"stor", HorseAction::Step},   {"stow", HorseAction::Step},
    {"r", HorseAction::Walk},     {"w", HorseAction::Walk},      {"rtoh", HorseAction::ToGallop},
    {"wtoh", HorseAction::ToGallop}, {"h", HorseAction::Gallop}, {"s_d", HorseAction::FallStanding},
    {"r_d", HorseAction::FallWalking}, {"w_d", HorseAction::FallWalking}, {"h_d", HorseAction::FallGalloping}};
constexpr RoleName<GunAction> kGunRoles[] = {
    {"s", GunAction::Stand}, {"f", GunAction::Fire}, {"m", GunAction::Move}, {"cr", GunAction::Crash}};

// The horses' model sets by their files' prefix: bay, black, grey.
int32_t HorseCoat(const std::string& prefix) {
  if (prefix == "h2") return HorseSwatch(1);
  if (prefix == "r3") return HorseSwatch(2);
  return HorseSwatch(0);
}

ModelSpec ShotModel() {
  ModelSpec spec;
  for (float distance : {900.0f, 400.0f, 0.0f}) {
    LevelSpec level = FigureLevel(distance);
    FrameSpec frame;
    PartSpec part;
    Matrix4 still;
    MatrixIdentity(still);
    AddBox(part.mesh, Vec3(-1, -1, -1), Vec3(1, 1, 1), Swatch::Iron, still);
    frame.parts.push_back(std::move(part));
    level.records.push_back(std::move(frame));
    spec.levels.push_back(std::move(level));
  }
  return BoundedModel(std::move(spec));
}

// A figure whose frames show a muzzle flash puffs smoke and fire there.
ModelSpec Smoking(ModelSpec figure, Firearm arm) {
  AddMuzzleEffects(figure, arm);
  return figure;
}

// The model of entry k of a program's list, and the key under which equal
// models are made once.
struct Recipe {
  std::string key;
  std::function<ModelSpec()> make;
};

// The colours and kit of a uniform, as a recipe's key tells it.
std::string DressKey(const Uniform& u) {
  std::string key;
  for (int32_t v : {u.coat, u.trousers, u.facing, u.belts, u.hat, static_cast<int32_t>(u.headgear),
                    static_cast<int32_t>(u.weapon), u.cuirass})
    key += std::to_string(v) + ",";
  return key;
}

// The recipe of a program's figure in the uniform it wears (its own
// unless a battle dresses it otherwise).
Recipe RecipeOf(const std::string& program, int32_t entry, const FileName& n,
                const std::optional<Uniform>& dress = std::nullopt) {
  const Family family = FamilyOf(program, entry);
  const Uniform worn = dress.value_or(UniformOf(program));
  const std::string id = std::to_string(static_cast<int>(family)) + "|" + (dress ? DressKey(worn) + "|" : "");
  switch (family) {
    case Family::Foot: {
      const FootAction a = Pick(kInfantryRoles, n.role, FootAction::Stand);
      return {id + program + "|" + std::to_string(static_cast<int>(a)),
              [=] { return Smoking(FootFigure(worn, a), Firearm::Musket); }};
    }
    case Family::Crew: {
      const FootAction a = Pick(kCrewRoles, n.role, FootAction::Stand);
      return {id + n.prefix + "|" + std::to_string(static_cast<int>(a)),
              [=] { return FootFigure(UniformOf(program, n.prefix), a); }};
    }
    case Family::Civilian:
    case Family::Officer: {
      const FootAction a = Pick(kCivilianRoles, n.role, FootAction::Stand);
      return {id + program + "|" + std::to_string(static_cast<int>(a)), [=] { return FootFigure(worn, a); }};
    }
    case Family::Rider: {
      const RiderAction a = Pick(kRiderRoles, n.role, RiderAction::Ride);
      return {id + program + "|" + std::to_string(static_cast<int>(a)), [=] { return RiderFigure(worn, a); }};
    }
    case Family::Horse:
    case Family::TeamHorse: {
      const HorseAction a = Pick(kHorseRoles, n.role, HorseAction::Stand);
      const int32_t coat = family == Family::TeamHorse ? Swatch::Chestnut : HorseCoat(n.prefix);
      const bool harness = family == Family::TeamHorse;
      return {id + std::to_string(coat) + "|" + std::to_string(static_cast<int>(a)),
              [=] { return HorseFigure(coat, a, harness); }};
    }
    case Family::Gun: {
      const GunAction a = Pick(kGunRoles, n.role, GunAction::Stand);
      const int32_t carriage = GunCarriage(n.folder);
      return {id + std::to_string(carriage) + "|" + std::to_string(static_cast<int>(a)),
              [=] { return Smoking(GunFigure(carriage, a), Firearm::Gun); }};
    }
    case Family::Wagon: {
      const WagonAction a = n.role == "d" ? WagonAction::Wreck : WagonAction::Move;
      return {id + std::to_string(static_cast<int>(a)), [=] { return WagonFigure(a); }};
    }
    case Family::Tree: {
      const int32_t variant = entry % kTreeVariants;
      return {id + std::to_string(variant), [=] { return TreeModel(variant); }};
    }
    case Family::House: return {id, [] { return HouseModel(); }};
    case Family::Bridge: return {id, [] { return BridgeModel({}); }};
    case Family::Flag: return {id, [] { return FlagFigure(FlagBands(Army::French)); }};
    case Family::Shot: return {id, [] { return ShotModel(); }};
    case Family::None: break;
  }
  return {"", nullptr};
}

// A gunner's figure of the file's role in the army's crew uniform.
Recipe CrewRecipe(Army army, const FileName& n) {
  const FootAction a = Pick(kCrewRoles, n.role, FootAction::Stand);
  return {std::to_string(static_cast<int>(Family::Crew)) + "|" + ArmyWord(army) + "|" + std::to_string(static_cast<int>(a)),
          [=] { return FootFigure(CrewUniform(army), a); }};
}

// The figures, each made once and shared by every name of its recipe.
class FigureBank {
 public:
  const std::vector<uint8_t>& Get(const Recipe& recipe) {
    auto at = made_.find(recipe.key);
    if (at == made_.end()) at = made_.emplace(recipe.key, WriteModel(recipe.make())).first;
    return at->second;
  }

 private:
  std::map<std::string, std::vector<uint8_t>> made_;
};

struct ModelFile {
  std::string folder, file;
  const std::vector<uint8_t>* bytes;
};

bool Storable(const FileName& n) {
  // A name the archive cannot hold (a deeper folder, a long name) is left to the store's miss.
  return n.folder.find('\\') == std::string::npos && n.folder.size() < kPakNameChars && n.file.size() < kPakNameChars;
}

// Every model name of the library's rows not met before (names are found
// whatever their case); the flags are left to the missions' own sections.
void CollectModels(FigureBank& bank, std::map<std::string, ModelFile>& files) {
  const int32_t count = TheLibrary.NumProgs();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = TheLibrary.GetName(static_cast<uint32_t>(i));
    const ProgInfo* row = name != nullptr ? ProgramInfo(name) : nullptr;
    if (row == nullptr || row->models == nullptr) continue;
    for (int32_t k = 0; row->models[k] != nullptr && row->models[k][0] != 0; ++k) {
      const std::string path = row->models[k];
      const FileName n = Split(path);
      const Recipe recipe = RecipeOf(name, k, n);
      if (!recipe.make || !Storable(n) || files.count(Lower(path)) != 0) continue;
      files[Lower(path)] = {n.folder, n.file, &bank.Get(recipe)};
    }
  }
}

// The flag files of a mission's squad controller, by squad number.
std::vector<std::string> FlagFiles() {
  std::vector<std::string> flags;
  const ProgInfo* row = ProgramInfo("GroupSign");
  if (row == nullptr || row->models == nullptr) return flags;
  for (int32_t k = 0; row->models[k] != nullptr && row->models[k][0] != 0; ++k) flags.push_back(row->models[k]);
  return flags;
}

// The figure files that a program of a mission's battle lists but that hold
// another program's figure (the first library to list a name gave it its
// figure), or the program's own in another dress than the battle gives it
// (where the other side's coats are like its own): the mission's own copy
// in the dress this program wears there, so that a squad never wears the
// coat of the program it shares a file with. The battle's squads in number
// order; a file two of them list in different dress keeps the first's.
void CollectOwnModels(FigureBank& bank, const std::map<std::string, ModelFile>& common, const BattleSpec& battle,
                      const std::vector<SquadInfo>& infos, std::map<std::string, ModelFile>& own) {
  std::vector<const BattleSquad*> squads;
  for (const BattleSquad& s : battle.squads) squads.push_back(&s);
  std::sort(squads.begin(), squads.end(), [](const BattleSquad* a, const BattleSquad* b) { return a->squad < b->squad; });
  for (const BattleSquad* s : squads)
    for (const std::string& program : {s->program, s->mount, s->crew}) {
      const ProgInfo* row = program.empty() ? nullptr : ProgramInfo(program.c_str());
      if (row == nullptr || row->models == nullptr) continue;
      const Uniform worn = UniformIn(program, infos);
      const std::optional<Uniform> dress =
          DressKey(worn) != DressKey(UniformOf(program)) ? std::optional<Uniform>(worn) : std::nullopt;
      for (int32_t k = 0; row->models[k] != nullptr && row->models[k][0] != 0; ++k) {
        const std::string path = row->models[k];
        const FileName n = Split(path);
        const Recipe recipe = RecipeOf(program, k, n, dress);
        const auto shared = common.find(Lower(path));
        if (!recipe.make || shared == common.end() || own.count(Lower(path)) != 0) continue;
        const std::vector<uint8_t>& dressed = bank.Get(recipe);
        if (dressed != *shared->second.bytes) own[Lower(path)] = {n.folder, n.file, &dressed};
      }
    }
}

// The mission's own bridge where its battle has one: made to the size of its
// crossings, where that differs from the common one.
void CollectOwnBridge(FigureBank& bank, const std::map<std::string, ModelFile>& common, const DemoMission& m,
                      std::map<std::string, ModelFile>& own) {
  const auto battle = DescribedBattle(m.folder);
  const std::optional<BridgeSize> size = battle ? BridgeOf(*battle) : std::nullopt;
  const ProgInfo* row = ProgramInfo("Building");
  if (!size || row == nullptr || row->models == nullptr) return;
  for (int32_t k = 0; k <= kBridgeKind; ++k)
    if (row->models[k] == nullptr || row->models[k][0] == 0) return;
  const std::string path = row->models[kBridgeKind];
  const FileName n = Split(path);
  const auto shared = common.find(Lower(path));
  if (shared == common.end()) return;
  const std::string key =
      "bridge|" + std::to_string(size->span) + "|" + std::to_string(size->width) + "|" + std::to_string(size->deck);
  const std::vector<uint8_t>& fitted = bank.Get({key, [s = *size] { return BridgeModel(s); }});
  if (fitted != *shared->second.bytes) own[Lower(path)] = {n.folder, n.file, &fitted};
}

// A gun crew's model list holds sets of kCrewSetModels files, picked by the
// crew's squad: the first set for the player's side, the later ones for the
// opponent's. The mission's own copy of each set's files in the crew uniform
// of the army whose guns use it (the player's army; the opponent's that
// of his first squad of men or riders), where it differs from the common
// figure. A file two sets share keeps the player's dress.
constexpr int32_t kCrewSetModels = 17;
void CollectOwnCrews(FigureBank& bank, const std::map<std::string, ModelFile>& common, const BattleSpec& battle,
                     const std::vector<SquadInfo>& squads, std::map<std::string, ModelFile>& own) {
  std::optional<Army> player, opponent;
  for (const BattleSquad& s : battle.squads) {
    if (s.crew.empty()) continue;
    if (s.squad < kFirstOpponentSquad && !player) player = PlayerArmy(squads);
    if (s.squad >= kFirstOpponentSquad && !opponent) opponent = FlagArmy(squads, s.squad);
  }
  const ProgInfo* row = ProgramInfo("canon_handler");
  if (row == nullptr || row->models == nullptr) return;
  std::set<std::string> dressedOnce;
  for (int32_t k = 0; row->models[k] != nullptr && row->models[k][0] != 0; ++k) {
    const std::optional<Army> army = k < kCrewSetModels ? player : opponent;
    const std::string path = row->models[k];
    const FileName n = Split(path);
    const auto shared = common.find(Lower(path));
    if (!army || !Storable(n) || shared == common.end() || !dressedOnce.insert(Lower(path)).second) continue;
    const std::vector<uint8_t>& dressed = bank.Get(CrewRecipe(*army, n));
    if (dressed != *shared->second.bytes) own[Lower(path)] = {n.folder, n.file, &dressed};
  }
}

// A mission's flags: each flag file in the colours of the first squad that
// carries it (the player's side his army's, the opponent's its own army's; a
// squad of wagons or guns wears no uniform, so it flies the colours of the
// opponent's first squad that does).
struct MissionFlags {
  std::string mission;
  std::map<std::string, Army> armies;  // file name -> army
};

MissionFlags FlagsOf(const DemoMission& m, const std::vector<std::string>& files, const BattleSpec& battle) {
  MissionFlags flags{m.name, {}};
  const std::vector<SquadInfo> squads = MissionSquads(m.folder);
  const Army player = PlayerArmy(squads);
  // In squad order: a flag file two squads share takes the first one's army.
  std::vector<int32_t> numbers;
  for (const BattleSquad& s : battle.squads) numbers.push_back(s.squad);
  std::sort(numbers.begin(), numbers.end());
  for (int32_t squad : numbers) {
    if (squad < 0 || static_cast<size_t>(squad) >= files.size()) continue;
    const FileName n = Split(files[static_cast<size_t>(squad)]);
    if (Lower(n.folder) != Lower(kFlagFolder) || !Storable(n) || flags.armies.count(n.file) != 0) continue;
    flags.armies[n.file] = FlagArmy(squads, squad);
  }
  for (const std::string& f : files) {  // flags of squads the battle leaves out
    const FileName n = Split(f);
    if (Lower(n.folder) == Lower(kFlagFolder) && Storable(n) && flags.armies.count(n.file) == 0)
      flags.armies[n.file] = player;
  }
  return flags;
}

bool AddFolder(PakWriter& pak, const std::map<std::string, ModelFile>& files) {
  // One folder record per folder name, its files after it.
  std::map<std::string, std::vector<const ModelFile*>> folders;
  for (const auto& [key, file] : files) folders[Lower(file.folder)].push_back(&file);
  bool ok = pak.BeginFolder("models");
  for (const auto& [key, list] : folders) {
    const bool named = !key.empty();
    ok = ok && (!named || pak.BeginFolder(list.front()->folder));
    for (const ModelFile* f : list) ok = ok && pak.AddItem(f->file, f->bytes->data(), f->bytes->size(), PakPacking::Smaller);
    ok = ok && (!named || pak.EndFolder());
  }
  return ok && pak.EndFolder();
}

}  // namespace

bool AddMissionTextures(PakWriter& pak) {
  Earth earth;
  SetDemoLayers(earth);
  bool ok = true;
  for (int32_t k = 0; k < kTerrainLayers; ++k) {
    const std::vector<uint8_t> bytes = WriteTexture(kTexture565, TerrainAtlas(earth, k));
    ok = ok && pak.AddItem(earth.LayerTextureNames[k], bytes.data(), bytes.size(), PakPacking::Plain);
  }
  const std::vector<uint8_t> figures = WriteTexture(kTexture565, FiguresAtlas());
  return ok && pak.AddItem(kFiguresTexture, figures.data(), figures.size(), PakPacking::Plain);
}

bool AddMissionModels(PakWriter& pak, const std::string& folder, std::string& error) {
  const std::string previous = platform::GameFolder();
  platform::SetGameFolder(folder);
  FigureBank bank;
  std::map<std::string, ModelFile> files;
  std::vector<MissionFlags> flags;
  std::map<std::string, std::map<std::string, ModelFile>> dressed;  // mission -> its own figure files
  for (const DemoMission& m : DemoMissions()) {
    if (!MapLibraryHost::Load(("maps/" + m.name + ".dll").c_str())) {
      error = "the library of " + m.name + " does not load";
      platform::SetGameFolder(previous);
      return false;
    }
    CollectModels(bank, files);
    const std::vector<std::string> flagFiles = FlagFiles();
    MapLibraryHost::Unload();
    const auto battle = DemoBattle(m, error);
    if (!battle) {
      platform::SetGameFolder(previous);
      return false;
    }
    flags.push_back(FlagsOf(m, flagFiles, *battle));
  }
  // Every library's names are in the common models now: each mission's own
  // copies where its battle's programs would wear another's coat.
  for (const DemoMission& m : DemoMissions()) {
    const auto battle = DemoBattle(m, error);  // which leaves no library loaded
    const bool loaded = battle && MapLibraryHost::Load(("maps/" + m.name + ".dll").c_str());
    if (battle && !loaded) error = "the library of " + m.name + " does not load";
    if (!loaded) {
      platform::SetGameFolder(previous);
      return false;
    }
    CollectOwnModels(bank, files, *battle, MissionSquads(m.folder), dressed[m.name]);
    CollectOwnCrews(bank, files, *battle, MissionSquads(m.folder), dressed[m.name]);
    CollectOwnBridge(bank, files, m, dressed[m.name]);
    MapLibraryHost::Unload();
  }
  platform::SetGameFolder(previous);
  // The common flags in the French colours, every mission's own after them.
  std::map<Army, std::vector<uint8_t>> cloths;
  auto cloth = [&](Army army) -> const std::vector<uint8_t>* {
    auto at = cloths.find(army);
    if (at == cloths.end()) at = cloths.emplace(army, WriteModel(FlagFigure(FlagBands(army)))).first;
    return &at->second;
  };
  for (const MissionFlags& f : flags)
    for (const auto& [file, army] : f.armies) {
      const std::string key = Lower(std::string(kFlagFolder) + "\\" + file);
      if (files.count(key) == 0) files[key] = {kFlagFolder, file, cloth(Army::French)};
    }
  bool ok = AddFolder(pak, files);
  for (const MissionFlags& f : flags) {
    std::map<std::string, ModelFile> own = dressed[f.mission];
    for (const auto& [file, army] : f.armies)
      own[Lower(std::string(kFlagFolder) + "\\" + file)] = {kFlagFolder, file, cloth(army)};
    ok = ok && pak.BeginSection(f.mission) && AddFolder(pak, own);
  }
  if (!ok) error = "the mission models: " + pak.Error();
  return ok;
}

}  // namespace tools::content
