// The demo's figures as the game reads them from the built installation
// (build/demo/data/common.pak) for the built libraries: every model file a
// library lists is there and loads; riders, horses and wagons are figures of
// their own; the walk and run cycles have six poses and more, and the
// firing, loading, melee and dying figures are poses of their own, a dying
// one ending on the ground; the two sides of a battle wear different coats
// in the same arm; and each mission's flags fly in the colours of the army
// whose squad carries them, clear above the riders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "platform/files.h"
#include "tools/content/Missions.h"
#include "tools/content/Wardrobe.h"
#include "tools/world/ModelWriter.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"

namespace {

constexpr int32_t kAtlasSide = 256, kSwatchSide = 32, kSwatchesPerRow = 8;
constexpr int32_t kFirstOpponentSquad = 15;
constexpr int32_t kNear = 2;  // the finest level

// The swatch of FiguresAtlas a vertex is painted with.
int32_t SwatchOf(const ModelVertex& v) {
  const int32_t x = static_cast<int32_t>(v.u * kAtlasSide) / kSwatchSide;
  const int32_t y = static_cast<int32_t>(v.v * kAtlasSide) / kSwatchSide;
  return y * kSwatchesPerRow + x;
}

// The vertices painted with each swatch, over one frame record.
std::map<int32_t, int32_t> Paint(const ModelFrame& frame) {
  std::map<int32_t, int32_t> paint;
  for (const ModelPart* p : frame.parts)
    for (const ModelVertex& v : p->vertices) ++paint[SwatchOf(v)];
  return paint;
}

float TopOf(const ModelFrame& frame, float& bottom) {
  float top = -1e30f;
  bottom = 1e30f;
  for (const ModelPart* p : frame.parts)
    for (const ModelVertex& v : p->vertices) {
      top = std::max(top, v.position.z);
      bottom = std::min(bottom, v.position.z);
    }
  return top;
}

class DemoFiguresTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    previous_ = platform::GameFolder();
    platform::SetGameFolder(OSTREL_DEMO_DIR);
    space_ = new VirtualDriveSpace();
    ASSERT_TRUE(space_->Mount("data\\common.pak"));
  }
  static void TearDownTestSuite() {
    delete space_;
    space_ = nullptr;
    platform::SetGameFolder(previous_);
  }

  // The model of a name in a section, kept for the test suite.
  static const Model* Get(const std::string& name, const std::string& section = "common") {
    const std::string key = section + "|" + name;
    auto at = models_.find(key);
    if (at != models_.end()) return at->second.get();
    auto model = std::make_unique<Model>();
    space_->SetSection((section + "\\models").c_str());
    const bool loaded = model->Load(*space_, name.c_str()) == 1;
    return (models_[key] = loaded ? std::move(model) : nullptr).get();
  }
  // The model list of a program row of the library loaded now.
  static std::vector<std::string> ModelsOf(const char* program) {
    std::vector<std::string> names;
    const ProgInfo* row = ProgramInfo(program);
    for (int32_t k = 0; row != nullptr && row->models != nullptr && row->models[k] != nullptr && row->models[k][0]; ++k)
      names.push_back(row->models[k]);
    return names;
  }
  static const ModelLevel& Near(const Model& m) { return *m.Level(kNear); }
  static int32_t Poses(const Model& m) {
    return static_cast<int32_t>(std::set<int32_t>(Near(m).frames.begin(), Near(m).frames.end()).size());
  }
  static std::map<int32_t, int32_t> PaintOf(const Model& m) {
    std::map<int32_t, int32_t> paint;
    for (const ModelFrame& f : Near(m).records)
      for (const auto& [swatch, n] : Paint(f)) paint[swatch] += n;
    return paint;
  }
  // The swatch with the most vertices that is not skin, leather, steel or wood: the coat.
  static int32_t Coat(const Model& m) {
    int32_t best = -1, most = 0;
    for (const auto& [swatch, n] : PaintOf(m)) {
      if (swatch == tools::Swatch::Skin || swatch == tools::Swatch::BlackLeather || swatch == tools::Swatch::Steel ||
          swatch == tools::Swatch::Wood || swatch == tools::Swatch::WhiteCloth)
        continue;
      if (n > most) best = swatch, most = n;
    }
    return best;
  }

  // Of the coats a battle's programs wear, the one a figure paints most
  // vertices with.
  static int32_t CoatOf(const Model& m, const std::set<int32_t>& coats) {
    int32_t best = -1, most = 0;
    for (const auto& [swatch, n] : PaintOf(m))
      if (coats.count(swatch) != 0 && n > most) best = swatch, most = n;
    return best;
  }

  // The battle the demo built for the mission; a failure when it has none.
  static std::optional<tools::BattleSpec> BattleOf(const tools::content::DemoMission& m) {
    std::string error;
    auto battle = tools::content::DemoBattle(m, error);
    if (!battle) ADD_FAILURE() << m.name << ": " << error;
    return battle;
  }

  static std::string previous_;
  static VirtualDriveSpace* space_;
  static std::map<std::string, std::unique_ptr<Model>> models_;
};

std::string DemoFiguresTest::previous_;
VirtualDriveSpace* DemoFiguresTest::space_ = nullptr;
std::map<std::string, std::unique_ptr<Model>> DemoFiguresTest::models_;

struct Loaded {
  explicit Loaded(const std::string& mission) { ok = MapLibraryHost::Load(("maps/" + mission + ".dll").c_str()); }
  ~Loaded() { MapLibraryHost::Unload(); }
  bool ok;
};

TEST_F(DemoFiguresTest, EveryModelFileOfEveryLibraryIsInTheCommonArchive) {
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    SCOPED_TRACE(m.name);
    Loaded library(m.name);
    ASSERT_TRUE(library.ok);
    for (int32_t i = 0; i < TheLibrary.NumProgs(); ++i) {
      const char* program = TheLibrary.GetName(static_cast<uint32_t>(i));
      if (program == nullptr) continue;
      for (const std::string& name : ModelsOf(program)) {
        if (std::string(program) == "Stuff") continue;  // the props no battle places
        const Model* model = Get(name);
        ASSERT_NE(model, nullptr) << program << ": " << name;
        EXPECT_EQ(model->LodCount(), 3) << name;
      }
    }
  }
}

// The models of one program by the role their file names give.
struct Roles {
  const char* mission;
  const char* program;
  std::vector<const char*> cycles;   // walk, run: six poses or more
  std::vector<const char*> actions;  // firing, loading, melee: poses of their own
  std::vector<const char*> dying;    // end low on the ground
};

const Roles kRoles[] = {
    {"1805_2", "trooperf", {"lineinf\\tf_w.mdl", "lineinf\\tf_r.mdl"},
     {"lineinf\\tf_sh.mdl", "lineinf\\tf_l1.mdl", "lineinf\\tf_l2.mdl", "lineinf\\tf_A1.mdl", "lineinf\\tf_stop.mdl"},
     {"lineinf\\tf_D1.mdl", "lineinf\\tf_D2.mdl", "lineinf\\tf_D3.mdl"}},
    {"1805_2", "f6gusar", {}, {"6husar\\G6_RtoH.mdl", "6husar\\G6_A1.mdl", "6husar\\g6_l1.mdl", "6husar\\g6_db.mdl"},
     {"6husar\\G6_D1.mdl", "6husar\\G6_D2.mdl"}},
    {"1805_2", "horse_6gusar", {"Horse\\R1_r.mdl", "Horse\\R1_h.mdl"}, {"Horse\\R1_l1.mdl", "Horse\\R1_Db.mdl"},
     {"Horse\\R1_s_d.mdl", "Horse\\R1_h_d.mdl"}},
    {"1805_2", "canon_handler", {"canon_handler\\aa_w.mdl"},
     {"canon_handler\\aa_ch.mdl", "canon_handler\\aa_f.mdl", "canon_handler\\aa_a1.mdl"}, {"canon_handler\\aa_d1.mdl"}},
    {"1812_2", "mhorse_truck", {"truck\\oboz_m.mdl"}, {"truck\\oboz_d.mdl"}, {}},
};

TEST_F(DemoFiguresTest, CyclesHaveSixPosesAndEveryActionIsAFigureOfItsOwn) {
  for (const Roles& r : kRoles) {
    SCOPED_TRACE(r.program);
    for (const char* name : r.cycles) {
      const Model* m = Get(name);
      ASSERT_NE(m, nullptr) << name;
      EXPECT_GE(Poses(*m), 6) << name;
    }
    std::vector<const ModelFrame*> seen;
    for (const auto* list : {&r.actions, &r.dying, &r.cycles})
      for (const char* name : *list) {
        const Model* m = Get(name);
        ASSERT_NE(m, nullptr) << name;
        // Each action's middle pose is found in no other action of the program.
        const ModelLevel& level = Near(*m);
        const ModelFrame& middle = level.records[static_cast<size_t>(level.frames[level.frames.size() / 2])];
        for (const ModelFrame* other : seen) {
          const bool same = other->parts.size() == middle.parts.size() &&
                            other->parts[0]->vertices.size() == middle.parts[0]->vertices.size() &&
                            std::equal(other->parts[0]->vertices.begin(), other->parts[0]->vertices.end(),
                                       middle.parts[0]->vertices.begin(), [](const ModelVertex& a, const ModelVertex& b) {
                                         return a.position.x == b.position.x && a.position.z == b.position.z;
                                       });
          EXPECT_FALSE(same) << name << " repeats another action's pose";
        }
        seen.push_back(&middle);
      }
    for (const char* name : r.dying) {
      const ModelLevel& level = Near(*Get(name));
      float bottom = 0;
      const float standing = TopOf(level.records[static_cast<size_t>(level.frames.front())], bottom);
      const float fallen = TopOf(level.records[static_cast<size_t>(level.frames.back())], bottom);
      EXPECT_LT(fallen, 0.6f * standing) << name << " ends on the ground";
    }
  }
}

TEST_F(DemoFiguresTest, RidersHorsesAndWagonsAreFiguresOfTheirOwn) {
  const auto rider = PaintOf(*Get("6husar\\G6_RtoH.mdl"));
  const auto horse = PaintOf(*Get("Horse\\R1_r.mdl"));
  const auto wagon = PaintOf(*Get("truck\\oboz_m.mdl"));
  EXPECT_EQ(rider.count(tools::Swatch::Horse), 0u) << "no horse under the rider";
  EXPECT_GT(rider.count(tools::Swatch::RedCoat), 0u) << "the hussar's coat";
  EXPECT_GT(horse.count(tools::Swatch::Horse), 0u);
  EXPECT_EQ(horse.count(tools::Swatch::RedCoat), 0u) << "no rider on the horse";
  EXPECT_EQ(horse.count(tools::Swatch::Skin), 0u) << "no rider on the horse";
  EXPECT_GT(wagon.count(tools::Swatch::Canvas), 0u) << "the wagon's cover, not a gun";
  EXPECT_EQ(wagon.count(tools::Swatch::Brass), 0u) << "no gun barrel on the wagon";
}

// Same-arm squads of the two sides of a battle, by their folders and the
// role of the file compared (walking, or seated on the horse).
struct Opponents {
  const char* player;
  const char* opponent;
  const char* role;
};
const Opponents kOpponents[] = {
    {"lineinf", "AusGrnd", "w"},        // 1805: French and Austrian line
    {"6husar", "Gusar_Aus", "rtoh"},    // hussars
    {"lineinf", "grenad_ru", "w"},      // 1812: French and Russian line
    {"EgerInf", "eger_ru", "w"},        // light infantry
    {"dorvacuirasseer", "cuiras_pskov_ru", "rtoh"},  // cuirassiers
    {"lineinf", "Trooper_pr", "w"},     // 1813: French and Prussian line
};

TEST_F(DemoFiguresTest, TheSidesOfABattleWearCoatsOfTheirOwn) {
  // Every listed file by its folder and its role (the name after the prefix).
  std::map<std::pair<std::string, std::string>, std::string> files;
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    Loaded library(m.name);
    for (int32_t i = 0; i < TheLibrary.NumProgs(); ++i)
      if (const char* program = TheLibrary.GetName(static_cast<uint32_t>(i)))
        for (const std::string& name : ModelsOf(program)) {
          const size_t slash = name.find('\\'), bar = name.find('_', slash);
          if (slash == std::string::npos || bar == std::string::npos) continue;
          std::string role = name.substr(bar + 1, name.size() - bar - 5);
          for (char& c : role) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          files[{name.substr(0, slash), role}] = name;
        }
  }
  for (const Opponents& o : kOpponents) {
    SCOPED_TRACE(std::string(o.player) + " against " + o.opponent);
    ASSERT_TRUE(files.count({o.player, o.role}) && files.count({o.opponent, o.role}));
    const Model* a = Get(files[{o.player, o.role}]);
    const Model* b = Get(files[{o.opponent, o.role}]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(Coat(*a), Coat(*b));
  }
}

// Every soldier and rider of a battle, seen as the game loads his figures
// for that mission (its own section first, then the common models), wears
// his own program's coat, also where programs of different armies list the
// same figure file.
TEST_F(DemoFiguresTest, EverySquadOfABattleWearsItsOwnProgramsCoat) {
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    SCOPED_TRACE(m.name);
    const auto battle = BattleOf(m);
    ASSERT_TRUE(battle.has_value());
    Loaded library(m.name);
    ASSERT_TRUE(library.ok);
    std::set<std::string> programs;
    for (const tools::BattleSquad& s : battle->squads)
      if (s.kind == tools::SquadKind::Foot || s.kind == tools::SquadKind::Cavalry) programs.insert(s.program);
    const auto squads = tools::content::MissionSquads(m.folder);
    std::set<int32_t> coats;
    for (const std::string& program : programs) coats.insert(tools::content::UniformIn(program, squads).coat);
    for (const std::string& program : programs) {
      const int32_t coat = tools::content::UniformIn(program, squads).coat;
      for (const std::string& name : ModelsOf(program.c_str())) {
        const Model* model = Get(name, m.name);
        if (model == nullptr) model = Get(name);
        ASSERT_NE(model, nullptr) << program << ": " << name;
        // The coat is painted, and of the battle's coats the figure shows
        // most of one its own uniform wears (a hussar's breeches may
        // outweigh his jacket).
        const tools::Uniform u = tools::content::UniformIn(program, squads);
        const int32_t most = CoatOf(*model, coats);
        EXPECT_GT(PaintOf(*model).count(coat), 0u) << program << " in " << name;
        EXPECT_TRUE(most == u.coat || most == u.trousers || most == u.facing || most == u.belts || most == u.hat)
            << program << " in " << name << " shows most of swatch " << most;
      }
    }
  }
}

// In every battle a squad of men or riders of the player's side and one of
// the opponent's in the same arm are dressed so that a glance tells them
// apart (their whole figures, riders on their horses, kFiguresApart or more
// from each other), each in the outfit its program wears in that battle.
TEST_F(DemoFiguresTest, TheTwoSidesOfEveryBattleWearCoatsApartInEachArm) {
  namespace content = tools::content;
  for (const content::DemoMission& m : content::DemoMissions()) {
    const auto squads = content::MissionSquads(m.folder);
    std::set<std::pair<std::string, std::string>> met;  // each pair of programs once
    for (const content::SquadInfo& ours : squads)
      for (const content::SquadInfo& theirs : squads) {
        if (ours.side == content::Side::Opponent || theirs.side != content::Side::Opponent || ours.arm != theirs.arm ||
            (ours.arm != content::Arm::Infantry && ours.arm != content::Arm::Cavalry) ||
            !met.insert({ours.program, theirs.program}).second)
          continue;
        EXPECT_FALSE(content::Mistakable(content::OutfitIn(ours.program, squads),
                                         content::OutfitIn(theirs.program, squads), ours.arm))
            << m.name << ": squad " << ours.number << " (" << ours.program << ") and squad " << theirs.number << " ("
            << theirs.program << ")";
      }
  }
}

// The gunners of each battle, as the game loads their figures for the
// mission, wear the coat of their side's army: a crew's model list holds
// sets of 17 files, the first for the player's guns, the later ones for the
// opponent's, and every file of a set that the side's guns fire with shows
// that army's gunner's coat. A file both sides' sets list (map06 and map19
// give the player and the opponent the same set) cannot tell them apart and
// wears the player's.
TEST_F(DemoFiguresTest, EveryGunCrewWearsItsOwnSidesCoat) {
  constexpr size_t kCrewSet = 17;
  int32_t checked = 0;
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    SCOPED_TRACE(m.name);
    const auto battle = BattleOf(m);
    ASSERT_TRUE(battle.has_value());
    const auto squads = tools::content::MissionSquads(m.folder);
    Loaded library(m.name);
    ASSERT_TRUE(library.ok);
    const std::vector<std::string> crew = ModelsOf("canon_handler");
    bool playerGuns = false;
    std::optional<int32_t> opponentGuns;
    for (const tools::BattleSquad& s : battle->squads) {
      if (s.crew.empty()) continue;
      if (s.squad < kFirstOpponentSquad) playerGuns = true;
      else if (!opponentGuns) opponentGuns = s.squad;
    }
    const std::set<std::string> playersSet(crew.begin(), crew.begin() + static_cast<std::ptrdiff_t>(std::min(kCrewSet, crew.size())));
    // The two sides' gunners' coats: of them, a figure shows most of its own.
    std::set<int32_t> coats{tools::content::CrewUniform(tools::content::PlayerArmy(squads)).coat};
    if (opponentGuns) coats.insert(tools::content::CrewUniform(tools::content::FlagArmy(squads, *opponentGuns)).coat);
    for (size_t k = 0; k < crew.size(); ++k) {
      const bool players = k < kCrewSet;
      if (players ? !playerGuns : (!opponentGuns || playersSet.count(crew[k]) != 0)) continue;
      const tools::content::Army army = players ? tools::content::PlayerArmy(squads)
                                                : tools::content::FlagArmy(squads, *opponentGuns);
      const Model* model = Get(crew[k], m.name);
      if (model == nullptr) model = Get(crew[k]);
      ASSERT_NE(model, nullptr) << crew[k];
      EXPECT_EQ(CoatOf(*model, coats), tools::content::CrewUniform(army).coat)
          << crew[k] << ", set " << k / kCrewSet << ", of the " << tools::content::ArmyWord(army) << " guns";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(DemoFiguresTest, EachMissionsFlagsFlyInTheColoursOfTheirSquadsArmyAboveTheRiders) {
  float bottom = 0;
  const float rider = TopOf(Near(*Get("6husar\\G6_RtoH.mdl")).records[0], bottom);
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    SCOPED_TRACE(m.name);
    const auto battle = BattleOf(m);
    ASSERT_TRUE(battle.has_value());
    Loaded library(m.name);
    const std::vector<std::string> flags = ModelsOf("GroupSign");
    // The player's first squad and the opponent's first whose flag no player's squad shares.
    std::set<std::string> playerFlags;
    for (const tools::BattleSquad& s : battle->squads)
      if (s.squad < kFirstOpponentSquad) playerFlags.insert(flags.at(static_cast<size_t>(s.squad)));
    const std::string file = flags.at(0).substr(flags.at(0).find('\\') + 1);
    const Model* own = Get(flags.at(0), m.name);
    ASSERT_NE(own, nullptr) << "the mission's own flag " << flags.at(0);
    const auto playerPaint = Paint(Near(*own).records[0]);
    // The player's flag in the bands of the army his first squad is dressed in.
    const auto squads = tools::content::MissionSquads(m.folder);
    const auto first = std::find_if(squads.begin(), squads.end(),
                                    [](const tools::content::SquadInfo& s) { return s.number == 0; });
    ASSERT_NE(first, squads.end());
    const std::vector<int32_t> bands = tools::content::FlagBands(tools::content::ArmyOf(first->program));
    for (int32_t band : bands) EXPECT_GT(playerPaint.count(band), 0u) << "the player's band " << band;
    float cloth = 0;
    TopOf(Near(*own).records[0], cloth);
    for (const ModelPart* p : Near(*own).records[0].parts)
      for (const ModelVertex& v : p->vertices)
        if (std::count(bands.begin(), bands.end(), SwatchOf(v)) > 0) cloth = std::max(cloth, v.position.z);
    EXPECT_GT(cloth, rider + 10.0f) << "the cloth flies above the riders";
    for (const tools::BattleSquad& s : battle->squads) {
      if (s.squad < kFirstOpponentSquad || playerFlags.count(flags.at(static_cast<size_t>(s.squad))) != 0) continue;
      const Model* theirs = Get(flags.at(static_cast<size_t>(s.squad)), m.name);
      ASSERT_NE(theirs, nullptr);
      const auto paint = Paint(Near(*theirs).records[0]);
      EXPECT_NE(paint, playerPaint) << "squad " << s.squad << " " << s.program << " carries the player's colours";
      break;
    }
  }
}

}  // namespace
