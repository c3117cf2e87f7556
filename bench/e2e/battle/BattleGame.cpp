#include "bench/e2e/battle/BattleGame.h"

#include <gtest/gtest.h>  // for the e2e folder helpers
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "game_run.h"
#include "core/components/Components.h"
#include "core/components/EntryPoints.h"
#include "core/input/Mouse.h"
#include "core/services/Log.h"
#include "core/shell/FramePhases.h"
#include "core/shell/Game.h"
#include "core/shell/Settings.h"
#include "core/shell/Shell.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "maplib/ProgInfo.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/random.h"
#include "tools/archive/PakWriter.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/MissionFileWriter.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/ProgramObjects.h"
#include "tools/world/TerrainWriter.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/MapFile.h"
#include "world/MapLibraryHost.h"

namespace battle {

namespace {

constexpr uint64_t kLongestTickNanos = static_cast<uint64_t>(kMaxFrameSeconds * 1e9);
constexpr int32_t kYear = 1813, kNumber = 5;  // map18's library
constexpr const char* kMission = "1813_5";
constexpr const char* kLibrary = "maps/1813_5.dll";
constexpr const char* kDataPak = "battle.pak";
constexpr float kSavedGameTime = 10.0f;  // past every program's first pause
constexpr float kPi = 3.14159265f;

// The demo landscape: 100 cells of 40, a 4,000-unit square with hills and a river.
constexpr int32_t kCells = 100;
constexpr float kCellSize = 40.0f;
constexpr float kMapSize = kCells * kCellSize;
constexpr int32_t kMoveTreeDepth = 8;

// The squads stand in rows of five across y, 750 apart; the player's three
// deep at x 1,000 to 1,800, the opponent's five deep at x 2,400 to 4,000
// (less the edge), the two fronts within a volley's range (300) of a few
// steps forward. A squad is a square of 7 x 7 soldiers 40 apart around its
// place.
constexpr int32_t kRowsAcross = 5;
constexpr float kFirstY = 500.0f, kRowStep = 750.0f;
constexpr float kPlayerX = 1000.0f, kOpponentX = 2400.0f, kColumnStep = 400.0f;
constexpr int32_t kSquareSide = 7;
constexpr float kSoldierStep = 40.0f;
// The order that sends a squad at another (the target's number behind b).
constexpr int32_t kAttackOrder = 128;
// The camera over the middle of the two fronts.
constexpr float kCameraX = 2100.0f, kCameraY = 1800.0f, kCameraHeight = 450.0f;

// Interface targets and commands the mission loop sends before its frames.
constexpr int32_t kRootTarget = 0;
constexpr int32_t kShowCommand = 37;
constexpr int32_t kKeepScreenCommand = 19;

// The game's clock during the battle: a fixed step a pass, and a nanosecond
// a reading so that no two readings are the same.
std::atomic<uint64_t> gNow{0};
uint64_t PassClock() { return gNow.fetch_add(1) + 1; }

void MarkPhase(FramePhase phase) {
  if (FramePhaseHook != nullptr) FramePhaseHook(phase);
}

Matrix4 Placed(float x, float y, float angle) {
  Matrix4 m;
  MatrixIdentity(m);
  m.m[0] = std::cos(angle), m.m[1] = std::sin(angle);
  m.m[4] = -std::sin(angle), m.m[5] = std::cos(angle);
  m.m[12] = x, m.m[13] = y;
  return m;
}

tools::ProgramEntity Soldier(const char* program, int32_t squad, float x, float y, float angle) {
  tools::ProgramEntity e;
  e.program = program;
  auto place = [=](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.Transform = Placed(x, y, angle);
  };
  e.before = place;
  e.after = [=](Entity& r, const std::vector<uint32_t>&) {
    place(r);
    r.Points[0] = EntityPosition(r);
  };
  return e;
}

// The 40 controllers first (ids 0 to 39), then each squad's square.
std::vector<tools::ProgramEntity> Armies() {
  std::vector<tools::ProgramEntity> list;
  for (int32_t g = 0; g < kSquads; ++g) {
    tools::ProgramEntity e;
    e.program = kSquadControllerProgram;
    e.before = [g](Entity& r) { r.UnitClass = g; };
    list.push_back(std::move(e));
  }
  for (int32_t g = 0; g < kSquads; ++g) {
    const bool player = g < kPlayerSquads;
    const int32_t k = player ? g : g - kPlayerSquads;
    const float x = (player ? kPlayerX : kOpponentX) + kColumnStep * static_cast<float>(k / kRowsAcross);
    const float y = kFirstY + kRowStep * static_cast<float>(k % kRowsAcross);
    const char* program = player ? "trooperf" : (g % 2 == 0 ? "trooperus" : "egerus");
    for (int32_t n = 0; n < kSoldiersPerSquad; ++n) {
      const float dx = kSoldierStep * static_cast<float>(n % kSquareSide - kSquareSide / 2);
      const float dy = kSoldierStep * static_cast<float>(n / kSquareSide - kSquareSide / 2);
      list.push_back(Soldier(program, g, x + dx, y + dy, player ? 0.0f : kPi));
    }
  }
  return list;
}

void MakeLandscape(Earth& earth) {
  tools::MakeTerrain(earth, tools::DemoLandscape(kCells, kCellSize));
  tools::SetDemoLayers(earth);
}

// Every model name the library's programs list, read from its program table.
bool LibraryModels(std::set<std::string>& names, std::string& error) {
  platform::LibraryHandle library = platform::OpenLibrary(kLibrary, &error);
  if (library == nullptr) return false;
  auto count = reinterpret_cast<NumProgsFunction>(platform::LibrarySymbol(library, "NumProgs"));
  auto name = reinterpret_cast<GetNameFunction>(platform::LibrarySymbol(library, "GetName"));
  auto row = reinterpret_cast<AiGetProgInfoFunction>(platform::LibrarySymbol(library, "aiGetProgInfo"));
  if (count == nullptr || name == nullptr || row == nullptr) {
    error = std::string(kLibrary) + " lacks its program table";
    platform::CloseLibrary(library);
    return false;
  }
  for (int32_t i = 0; i < count(); ++i) {
    char program[kEntityNameSize] = {};
    if (const char* n = name(static_cast<uint32_t>(i))) std::strncpy(program, n, sizeof program - 1);
    const ProgInfo* info = row(program);
    if (info == nullptr || info->models == nullptr) continue;
    for (const char* const* m = info->models; *m != nullptr && **m != 0; ++m) names.insert(*m);
  }
  platform::CloseLibrary(library);
  return true;
}

// The figure a model name is drawn with: riders for the horses, guns for the
// guns, soldiers for everything else.
tools::ModelSpec FigureFor(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("horse") != std::string::npos) return tools::RiderModel();
  if (lower.find("gun") != std::string::npos || lower.find("pushka") != std::string::npos) return tools::GunModel();
  return tools::SoldierModel();
}

// A folder of the archive: its items and sub-folders by the parts of the
// names ("a\b.mdl" is item b.mdl of folder a).
struct PakFolder {
  std::map<std::string, std::vector<uint8_t>> items;
  std::map<std::string, PakFolder> folders;
  void Add(const std::string& path, std::vector<uint8_t> bytes) {
    const size_t cut = path.find('\\');
    if (cut == std::string::npos) items[path] = std::move(bytes);
    else folders[path.substr(0, cut)].Add(path.substr(cut + 1), std::move(bytes));
  }
  void Write(PakWriter& pak) const {
    for (const auto& [name, bytes] : items) pak.AddItem(name, bytes.data(), bytes.size());
    for (const auto& [name, folder] : folders) {
      pak.BeginFolder(name);
      folder.Write(pak);
      pak.EndFolder();
    }
  }
};

// The mission's section: the terrain's layers and the figures' texture, and a
// model for every name.
bool WriteMissionData(const std::string& path, const std::set<std::string>& models, std::string& error) {
  Earth earth;
  MakeLandscape(earth);
  PakFolder textures, figures;
  for (int32_t k = 0; k < kTerrainLayers; ++k)
    textures.Add(earth.LayerTextureNames[k], tools::WriteTexture(kTexture565, tools::TerrainAtlas(earth, k)));
  textures.Add(tools::kFiguresTexture, tools::WriteTexture(kTexture565, tools::FiguresAtlas()));
  for (const std::string& name : models) figures.Add(name, tools::WriteModel(FigureFor(name)));
  PakWriter pak;
  pak.BeginSection(kMission);
  pak.BeginFolder("textures");
  textures.Write(pak);
  pak.EndFolder();
  pak.BeginFolder("models");
  figures.Write(pak);
  pak.EndFolder();
  if (!pak.Ok() || !pak.Write(path)) {
    error = "cannot write " + path + ": " + pak.Error();
    return false;
  }
  return true;
}

// The mission file, with the entities made and saved by the library's own
// programs (the host's world is used and left empty).
bool WriteMissionFile(const std::string& path, std::string& error) {
  const auto objects = tools::MakeProgramObjects(kLibrary, kSavedGameTime, Armies(), error);
  if (!objects) return false;
  Earth earth;
  MakeLandscape(earth);
  tools::MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, tools::MeshBody(earth));
  file.Chunk(ChunkId::Tiles, tools::TilesBody(earth));
  file.Chunk(ChunkId::Objects, objects->body);
  file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(kCameraX, kCameraY, kCameraHeight)));
  file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(kMapSize, kMapSize, kMoveTreeDepth, tools::BlockedRects({})));
  if (!file.Save(path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// The interface shows the game view and keeps the screen, as before the
// mission loop's frames.
void ShowGameView() {
  InterfaceCommand(kGameViewTarget, kShowCommand, 1);
  InterfaceCommand(kFlagFaceTarget, kShowCommand, 1);
  InterfaceCommand(kRootTarget, kKeepScreenCommand);
}

// The player selects each of his squads and sends it at the opponent's squad
// of the same place in the rows.
void SendThePlayersSquads() {
  for (int32_t g = 0; g < kPlayerSquads; ++g) {
    int32_t target = kPlayerSquads + g;
    CurrentGame->selectedSquad = g;
    CurrentGame->IssueOrder(kAttackOrder, 0, &target);
  }
  CurrentGame->selectedSquad = kNoSquad;
}

}  // namespace

struct BattleGame::Folder {
  e2e::GameFolder game{"battle"};
  std::string previous;  // the working folder before
};

BattleGame::BattleGame() = default;
BattleGame::~BattleGame() { Stop(); }

bool BattleGame::Start(std::string& error) {
  folder_ = std::make_unique<Folder>();
  const auto& path = folder_->game.path();
  folder_->previous = std::filesystem::current_path().string();
  setenv("OSTREL_UNATTENDED", "1", 1);
  setenv("OSTREL_NO_SOUND_DEVICE", "1", 1);
  setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
  if (chdir(path.c_str()) != 0) {
    error = "cannot enter " + path.string();
    folder_.reset();
    return false;
  }
  std::set<std::string> models;
  if (!LibraryModels(models, error) || !WriteMissionData((path / "data" / kDataPak).string(), models, error)) {
    Stop();
    return false;
  }
  std::string cfg = folder_->game.Read("system.cfg");
  const std::string defpak = "defpak=data\\common.pak";
  const size_t at = cfg.find(defpak);
  if (at == std::string::npos) {
    error = "system.cfg names no common.pak";
    Stop();
    return false;
  }
  cfg.replace(at, defpak.size(), defpak + ";data\\" + kDataPak);
  folder_->game.Write("system.cfg", cfg);

  CommandLine.clear();
  TheShell = new Shell();
  ReadGameSettings();
  TheShell->campaignYear = kYear;
  TheShell->missionNumber = kNumber;
  std::snprintf(MissionName, kMissionNameSize, "%s", kMission);
  started_ = true;
  render_ = platform::OpenLibrary("render.dll", &error);
  statistics_ = render_ ? reinterpret_cast<RenderStatisticsFunction>(
                              platform::LibrarySymbol(render_, kRenderStatisticsExport))
                        : nullptr;
  if (statistics_ == nullptr) {
    error = "render.so gives no statistics";
    Stop();
    return false;
  }
  if (!WriteMissionFile((path / "maps" / (std::string(kMission) + ".map")).string(), error)) {
    Stop();
    return false;
  }
  return true;
}

bool BattleGame::BeginBattle(std::string& error) {
  EndBattle();
  platform::Rand15Restart();  // the same battle every time
  CurrentGame = new Game();
  if (!CurrentGame->StartMission()) {
    error = "the mission did not start (see " + (folder_->game.path() / "console.log").string() + ")";
    EndBattle();
    return false;
  }
  gfxReloadAllTextures();
  gfxTrancparency(1);
  Exit = 0;
  WriteGameSettings();
  CurrentGame->Resume();
  ShowGameView();
  SendThePlayersSquads();
  gNow = platform::ClockNanos();
  platform::SetClockSource(PassClock);
  return true;
}

void BattleGame::EndBattle() {
  platform::SetClockSource(nullptr);
  delete CurrentGame;
  CurrentGame = nullptr;
}

void BattleGame::Stop() {
  if (!folder_) return;
  EndBattle();
  if (render_ != nullptr) platform::CloseLibrary(render_);
  render_ = nullptr;
  statistics_ = nullptr;
  if (started_) {
    LogPrintf("Cycle End\n");
    delete TheShell;
    TheShell = nullptr;
    started_ = false;
  }
  if (chdir(folder_->previous.c_str()) != 0) {
  }
  folder_.reset();
}

bool BattleGame::SetResolution(int32_t width, int32_t height) {
  if (gfxSetVideoMode(width, height, 32) == 0) return false;
  ScreenWidth = static_cast<float>(width);
  ScreenHeight = static_cast<float>(height);
  MouseX = width / 2;
  MouseY = height / 2;
  return true;
}

void BattleGame::Pass() {
  gNow += kPassNanos;
  MarkPhase(FramePhase::Render);
  gfxClearBuffer(0);
  CurrentGame->RenderFrame(1);
  MarkPhase(FramePhase::Render);
  const auto flip = std::chrono::steady_clock::now();
  gfxFlip();
  presentSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - flip).count();
  if (CurrentGame->paused == 0) CurrentGame->Tick();
  MarkPhase(FramePhase::Done);
  Camera::KeyboardControl(FrameTime);
  PumpMessages();
}

void BattleGame::Advance(int32_t ticks) {
  for (int32_t k = 0; k < ticks && Exit == 0; ++k) {
    gNow += kLongestTickNanos;
    CurrentGame->Tick();
  }
}

void BattleGame::TerrainPass() {
  gfxClearBuffer(0);
  TheEarth->Draw();
  gfxBegin();
  gfxfakeDrawAll();
  gfxfakeClearAll();
  gfxEnd();
  gfxFlip();
}

RenderStatistics BattleGame::Statistics() const {
  RenderStatistics s;
  if (statistics_ != nullptr) statistics_(&s);
  return s;
}

int32_t BattleGame::Entities() const { return EntityCount(); }

}  // namespace battle
