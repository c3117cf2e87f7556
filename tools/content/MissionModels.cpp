// The models of the demo's missions: every model file that a program row of
// the nineteen libraries lists, made from the demo's figures by the
// program's family (soldiers, horses with their riders, guns, wagons, trees,
// houses, squad flags, shot), under common\models where the model store
// looks; and the textures the figures and the landscapes use. A rider has
// no model of its own: its horse's figure carries it. The figures have a
// short stride, so that the archive stays small and quick to write.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/archive/PakWriter.h"
#include "tools/content/Missions.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/MapLibraryHost.h"

namespace tools::content {
namespace {

constexpr int32_t kFigureFrames = 2;  // a short stride: the figures are many
constexpr int32_t kTreeVariants = 3;
constexpr int32_t kForestModels = 12;  // the Building list: forests first, then houses
constexpr int32_t kFlagColours = 4;
constexpr size_t kPakNameChars = 30;  // names of 1 to 29 characters

enum class Figure { None, Soldier, Peasant, Horse, Gun, Wagon, Tree, House, Flag, Shot };

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The figure of entry k of a program's model list.
Figure FigureOf(const std::string& program, int32_t entry) {
  if (program == "Tree") return Figure::Tree;
  if (program == "Building") return entry < kForestModels ? Figure::Tree : Figure::House;
  if (program == "Stuff" || program == "Ambient" || StartsWith(program, "trigger") || program == "mtrigger")
    return Figure::None;
  if (program == "GroupSign") return Figure::Flag;
  if (program == "canon") return Figure::Gun;
  if (program == "mhorse_truck") return Figure::Wagon;
  if (program == "ball" || program == "BuckShot" || program == "Grenade") return Figure::Shot;
  if (StartsWith(program, "horse_") || program == "mighty_horse") return Figure::Horse;
  if (StartsWith(program, "peasant")) return Figure::Peasant;
  return Figure::Soldier;
}

// A pole with a cloth of one of four colours, picked by the flag's number.
ModelSpec FlagModel(int32_t colour) {
  static constexpr int32_t kCloths[kFlagColours] = {Swatch::BlueCoat, Swatch::WhiteCloth, Swatch::RedCoat,
                                                    Swatch::GreenCoat};
  ModelSpec spec;
  for (float distance : {900.0f, 400.0f, 0.0f}) {
    LevelSpec level;
    level.switchDistance = distance;
    level.materials.push_back(FigureMaterial(kFiguresTexture));
    FrameSpec frame;
    PartSpec part;
    Matrix4 still;
    MatrixIdentity(still);
    AddBox(part.mesh, Vec3(-0.6f, -0.6f, 0), Vec3(0.6f, 0.6f, 40), Swatch::Wood, still);
    AddBox(part.mesh, Vec3(-0.3f, 0.6f, 28), Vec3(0.3f, 14, 39), kCloths[colour % kFlagColours], still);
    frame.parts.push_back(std::move(part));
    frame.boxes.push_back(BoxMatrix(Vec3(-2, -2, 0), Vec3(2, 14, 40)));
    level.records.push_back(std::move(frame));
    spec.levels.push_back(std::move(level));
  }
  return spec;
}

ModelSpec ShotModel() {
  ModelSpec spec = FlagModel(0);
  for (LevelSpec& level : spec.levels) {
    FrameSpec& frame = level.records.front();
    frame.parts.front().mesh = MeshSpec{};
    Matrix4 still;
    MatrixIdentity(still);
    AddBox(frame.parts.front().mesh, Vec3(-1, -1, -1), Vec3(1, 1, 1), Swatch::Steel, still);
    frame.boxes = {BoxMatrix(Vec3(-1, -1, -1), Vec3(1, 1, 1))};
  }
  return spec;
}

// The figures, each made once and shared by every name of its kind.
class FigureBank {
 public:
  const std::vector<uint8_t>& Get(Figure figure, bool player, int32_t entry) {
    const int32_t variant = figure == Figure::Tree ? entry % kTreeVariants : figure == Figure::Flag ? entry % kFlagColours
                                                                                                     : 0;
    const int32_t key = static_cast<int32_t>(figure) * 100 + variant * 2 + (player ? 1 : 0);
    auto at = made_.find(key);
    if (at == made_.end()) at = made_.emplace(key, WriteModel(Make(figure, player, variant))).first;
    return at->second;
  }

 private:
  static ModelSpec Make(Figure figure, bool player, int32_t variant) {
    FigureOptions o;
    o.frames = kFigureFrames;
    o.coat = player ? Swatch::BlueCoat : Swatch::GreenCoat;
    switch (figure) {
      case Figure::Peasant: o.coat = Swatch::WhiteCloth; o.musket = false; return SoldierModel(o);
      case Figure::Horse: return RiderModel(o);
      case Figure::Gun:
      case Figure::Wagon: return GunModel();
      case Figure::Tree: return TreeModel(variant);
      case Figure::House: return HouseModel();
      case Figure::Flag: return FlagModel(variant);
      case Figure::Shot: return ShotModel();
      default: return SoldierModel(o);
    }
  }
  std::map<int32_t, std::vector<uint8_t>> made_;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

struct ModelFile {
  std::string folder, file;
  const std::vector<uint8_t>* bytes;
};

// Every model name of the library's rows not met before (names are found
// whatever their case).
void CollectModels(FigureBank& bank, std::map<std::string, ModelFile>& files) {
  const int32_t count = TheLibrary.NumProgs();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = TheLibrary.GetName(static_cast<uint32_t>(i));
    const ProgInfo* row = name != nullptr ? ProgramInfo(name) : nullptr;
    if (row == nullptr || row->models == nullptr) continue;
    const bool player = PlayerSideProgram(name);
    for (int32_t k = 0; row->models[k] != nullptr && row->models[k][0] != 0; ++k) {
      const Figure figure = FigureOf(name, k);
      const std::string path = row->models[k];
      const size_t slash = path.rfind('\\');
      // A name the archive cannot hold (a deeper folder, a long name) is left to the store's miss.
      const std::string folderName = slash == std::string::npos ? "" : path.substr(0, slash);
      const bool storable = folderName.find('\\') == std::string::npos && folderName.size() < kPakNameChars &&
                            path.size() - (slash == std::string::npos ? 0 : slash + 1) < kPakNameChars;
      if (figure == Figure::None || !storable || files.count(Lower(path)) != 0) continue;
      files[Lower(path)] = {slash == std::string::npos ? "" : path.substr(0, slash),
                            slash == std::string::npos ? path : path.substr(slash + 1), &bank.Get(figure, player, k)};
    }
  }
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
  for (const DemoMission& m : DemoMissions()) {
    if (!MapLibraryHost::Load(("maps/" + m.name + ".dll").c_str())) {
      error = "the library of " + m.name + " does not load";
      platform::SetGameFolder(previous);
      return false;
    }
    CollectModels(bank, files);
    MapLibraryHost::Unload();
  }
  platform::SetGameFolder(previous);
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
  ok = ok && pak.EndFolder();
  if (!ok) error = "the mission models: " + pak.Error();
  return ok;
}

}  // namespace tools::content
