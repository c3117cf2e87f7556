// The squad controllers of the seventeen missions as the host starts them,
// created afresh (the mission file lacks the squad) or read from the file,
// after Born: morale, RecoveryRate, OrderState, engagement mode, Select and
// target; the Load steps that Born hides; map10's engagement radii; and a
// lint of the seventeen descriptions.
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <span>
#include <string>

#include "maplib/squads/GroupSignFields.h"
#include "tests/maplib/squads/Missions.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

namespace gs = maplib::group_sign;

enum class From { Fresh, Loaded };
enum class Sel { None, Hold, Engage };

// What the mission file stores for the squad in every loaded case: values
// that no mission starts with. The player's side holds a target and stands
// free to engage, the others hold (the opposite of the shared start).
constexpr float kStoredMorale = 0.7f, kStoredRate = 0.25f;
constexpr int32_t kStoredSpareWord = 7, kStoredLinkSpare = 5;
int32_t StoredOrderState(int32_t g) { return g < 15 ? 1 : 0; }
int32_t StoredStance(int32_t g) { return g < 15 ? 2 : 8; }
int32_t StoredTarget(int32_t g) { return g < 15 ? 20 : 3; }

struct Start {
  const char* mission;
  int32_t squad;
  From from;
  float morale, rate;
  int32_t orderState, stance;
  Sel select;
  int32_t target;  // TargetSquad and AttackerSquad
};

constexpr From F = From::Fresh, L = From::Loaded;
constexpr float kM = kStoredMorale, kR = kStoredRate;

const Start kStarts[] = {
    // The shared rule; squads no table names start with 1.0 and 3.0.
    {"map01", 0, F, 1.0f, 2.0f, 0, 8, Sel::Hold, -1},
    {"map01", 10, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map01", 15, L, kM, kR, 0, 2, Sel::None, 3},
    {"map01", 35, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    // map02: morale 10 (squad 6: 5) on load only; the stance from Load, or
    // for a fresh controller as the shared rule has it.
    {"map02", 0, L, 10.0f, 2.0f, 1, 8, Sel::Hold, 20},
    {"map02", 6, L, 5.0f, 1.0f, 1, 8, Sel::Hold, 20},
    {"map02", 3, F, 1.0f, 2.0f, 0, 8, Sel::Hold, -1},
    {"map02", 6, F, 0.5f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map02", 5, L, kM, kR, 1, 8, Sel::Hold, 20},
    {"map02", 20, F, 1.0f, 3.0f, 0, 2, Sel::None, -1},
    {"map02", 22, L, 0.8f, 1.0f, 0, 2, Sel::None, 3},
    {"map02", 33, F, 1.0f, 3.0f, 0, 8, Sel::None, -1},
    {"map02", 33, L, kM, kR, 0, 2, Sel::None, 3},
    // map03: the order panel of the stance; a new squad 14 starts free.
    {"map03", 14, F, 1.0f, 3.0f, 0, 2, Sel::Engage, -1},
    {"map03", 13, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map03", 14, L, kM, kR, 1, 2, Sel::Engage, 20},
    {"map03", 4, F, 1.2f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map03", 20, L, kM, kR, 0, 2, Sel::None, 3},
    {"map03", 31, F, 1.0f, 3.0f, 0, 8, Sel::None, -1},
    {"map03", 31, L, kM, kR, 0, 2, Sel::None, 3},
    // map04: only squads 0 to 14 can be selected.
    {"map04", 0, F, 2.0f, 5.0f, 0, 8, Sel::Hold, -1},
    {"map04", 20, F, 1.1f, 2.0f, 0, 2, Sel::None, -1},
    {"map04", 33, F, 1.0f, 3.0f, 0, 8, Sel::None, -1},
    {"map04", 16, L, kM, kR, 0, 2, Sel::None, 3},
    // map05: no init table; squad 11 the player's, 12 an ally, 30 to 39 unselectable.
    {"map05", 0, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map05", 0, L, 2.0f, 5.0f, 1, 8, Sel::Hold, 20},
    {"map05", 11, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map05", 11, L, 0.5f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map05", 12, L, 0.8f, 2.0f, 1, 2, Sel::None, 20},
    {"map05", 30, F, 1.0f, 3.0f, 0, 8, Sel::None, -1},
    {"map05", 39, L, kM, kR, 0, 8, Sel::None, 3},
    // map06: a loaded controller starts from the init's state, the opponent's under command.
    {"map06", 3, F, 0.5f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map06", 3, L, 0.5f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map06", 12, L, 1.0f, 3.0f, 0, 2, Sel::None, -1},
    {"map06", 18, L, 1.3f, 3.0f, 1, 2, Sel::None, -1},
    {"map06", 27, L, kM, kR, 1, 2, Sel::None, -1},
    {"map06", 35, F, 1.0f, 3.0f, 0, 8, Sel::None, -1},
    {"map07", 10, F, 1.0f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map07", 16, F, 0.8f, 2.0f, 0, 2, Sel::None, -1},
    {"map07", 25, L, kM, kR, 0, 2, Sel::None, 3},
    {"map08", 0, F, 0.46f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map08", 5, L, kM, kR, 1, 8, Sel::Hold, 20},
    {"map08", 19, F, 0.6f, 1.0f, 0, 2, Sel::None, -1},
    {"map08", 22, L, 1.2f, 1.0f, 0, 2, Sel::None, 3},
    {"map09", 6, F, 1.5f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map09", 6, L, 3.0f, 3.0f, 1, 8, Sel::Hold, 20},
    {"map09", 19, F, 0.46f, 1.0f, 0, 2, Sel::None, -1},
    {"map09", 27, L, kM, kR, 0, 2, Sel::None, 3},
    {"map10", 3, F, 0.46f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map10", 18, L, kM, kR, 0, 2, Sel::None, 3},
    // map11: squads 8 to 14 allies, squads 0 to 2 untuned.
    {"map11", 0, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map11", 7, F, 0.46f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map11", 8, F, 0.8f, 2.0f, 0, 2, Sel::None, -1},
    {"map11", 9, L, kM, kR, 1, 2, Sel::None, 20},
    {"map11", 30, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map13", 0, F, 0.46f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map13", 1, F, 1.2f, 5.0f, 0, 8, Sel::Hold, -1},
    {"map13", 1, L, 2.4f, 5.0f, 1, 8, Sel::Hold, 20},
    {"map13", 20, L, 1.2f, 3.0f, 1, 2, Sel::None, 3},
    {"map14", 10, F, 1.5f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map14", 23, L, kM, kR, 1, 2, Sel::None, 3},
    {"map14", 35, F, 1.0f, 2.0f, 0, 8, Sel::Hold, -1},
    // map15: 1.5 on load for 15 to 39, the stored rate kept.
    {"map15", 0, F, 1.5f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map15", 6, L, 2.5f, 3.0f, 1, 8, Sel::Hold, 20},
    {"map15", 20, F, 1.0f, 3.0f, 0, 2, Sel::None, -1},
    {"map15", 20, L, 1.5f, kR, 0, 2, Sel::None, 3},
    {"map15", 36, L, 1.5f, kR, 0, 8, Sel::Hold, 3},
    {"map16", 0, L, 2.0f, 3.0f, 1, 8, Sel::Hold, 20},
    {"map16", 3, F, 0.6f, 1.0f, 0, 8, Sel::Hold, -1},
    {"map16", 11, L, 2.0f, 3.0f, 1, 8, Sel::Hold, 20},
    {"map16", 12, F, 1.0f, 3.0f, 0, 2, Sel::None, -1},
    {"map17", 11, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map17", 12, L, kM, kR, 1, 2, Sel::None, 20},
    {"map17", 15, F, 1.2f, 3.0f, 0, 2, Sel::None, -1},
    // map19: squads 3 to 14 allies.
    {"map19", 2, F, 1.0f, 3.0f, 0, 8, Sel::Hold, -1},
    {"map19", 3, F, 1.0f, 2.0f, 0, 2, Sel::None, -1},
    {"map19", 8, L, kM, kR, 1, 2, Sel::None, 20},
    {"map19", 12, F, 1.0f, 3.0f, 0, 2, Sel::None, -1},
};

struct MissionWorld : SquadWorld {
  void TestBody() override {}
  explicit MissionWorld(const MissionSquads& m) : SquadWorld(*m.squads) { gRules = *m.rules; }
};

// The squad with one soldier, its controller stored with the values above,
// written to a mission file and read back as the host reads one (Born of the
// 40 controllers at the end); a fresh controller is left out of the file.
Entity* Started(MissionWorld& w, int32_t g, From from) {
  w.Trigger();
  w.host.Place("trooperf", [g](Entity& r) {
    r.Group = static_cast<uint32_t>(g);
    PlaceAt(r, Vec3(100, 200, 0), Vec3(1, 0, 0));
  });
  Entity* sign = w.Sign(g);
  sign->Morale = kStoredMorale;
  gs::RecoveryRate::Set(*sign, kStoredRate);
  gs::OrderState::Set(*sign, StoredOrderState(g));
  sign->ControlState = StoredStance(g);
  gs::TargetSquad::Set(*sign, StoredTarget(g));
  gs::AttackerSquad::Set(*sign, StoredTarget(g));
  gs::SpareWord::Set(*sign, kStoredSpareWord);
  gs::SpareFlag::Set(*sign, 0);
  gs::LinkSpare::Set(*sign, kStoredLinkSpare);
  if (from == From::Fresh) w.host.Destroy(static_cast<uint32_t>(g));
  fakehost::MemoryStream file;
  w.host.SaveObjects(file);
  file.Rewind();
  EXPECT_TRUE(w.host.LoadObjects(file));
  EXPECT_TRUE(w.host.hostLog.empty());
  return w.Sign(g);
}

Sel SelectOf(const Entity& e) {
  if (e.Select == nullptr) return Sel::None;
  if (e.Select == &gs::HoldSelect) return Sel::Hold;
  if (e.Select == &gs::EngageSelect) return Sel::Engage;
  ADD_FAILURE() << "another Select handler";
  return Sel::None;
}

TEST(MissionStart, EachMissionStartsItsSquadsFreshOrLoaded) {
  for (const Start& s : kStarts) {
    SCOPED_TRACE(std::string(s.mission) + " squad " + std::to_string(s.squad) +
                 (s.from == From::Fresh ? " fresh" : " loaded"));
    MissionWorld w(MissionNamed(s.mission));
    const Entity* sign = Started(w, s.squad, s.from);
    ASSERT_NE(sign, nullptr);
    EXPECT_FLOAT_EQ(+sign->Morale, s.morale);
    EXPECT_FLOAT_EQ(gs::RecoveryRate::Get(*sign), s.rate);
    EXPECT_EQ(gs::OrderState::Get(*sign), s.orderState);
    EXPECT_EQ(+sign->ControlState, s.stance);
    EXPECT_EQ(SelectOf(*sign), s.select);
    EXPECT_EQ(gs::TargetSquad::Get(*sign), s.target);
    EXPECT_EQ(gs::AttackerSquad::Get(*sign), s.target);
    // The init's spare fields: set in every fresh record, kept from the
    // file, set again by map06's reset.
    const bool spares = s.from == From::Fresh || std::string(s.mission) == "map06";
    EXPECT_EQ(gs::SpareWord::Get(*sign), spares ? 0 : kStoredSpareWord);
    EXPECT_EQ(gs::SpareFlag::Get(*sign), spares ? 1 : 0);
    EXPECT_EQ(gs::LastCount::Get(*sign), 0);
    EXPECT_EQ(gs::Leader::Get(*sign), w.host.Members(s.squad)[0] + 1) << "Born finds the leader";
  }
}

// ---- Load's steps before Born ----

// The controller of squad g saved with every program field set and read
// into a fresh record through the init and Load, as the host does before Born.
struct Loaded {
  explicit Loaded(const char* mission, int32_t g) : world(MissionNamed(mission)) {
    world.Trigger();
    world.Squad(g, 7, 2, Vec3(0, 0, 0));
    world.Rebirth();
    Entity* sign = world.Sign(g);
    sign->Select = &gs::HoldSelect;
    gs::OrderState::Set(*sign, -1);
    gs::FormationType::Set(*sign, 9);
    gs::TargetSquad::Set(*sign, 3);
    gs::AttackerSquad::Set(*sign, 4);
    gs::SpareWord::Set(*sign, kStoredSpareWord);
    gs::SpareFlag::Set(*sign, 0);
    gs::LastCount::Set(*sign, 2);
    gs::MemberCount::Set(*sign, 2);
    gs::TargetSign::Set(*sign, gs::Leader::Get(*sign));
    gs::LinkSpare::Set(*sign, kStoredLinkSpare);
    fakehost::MemoryStream file;
    sign->Save(sign, file.handle());
    record = static_cast<Entity*>(world.host.MemAlloc(kEntityRecordBytes));
    std::memset(record, 0, kEntityRecordBytes);
    EXPECT_EQ(LinkedLibrary().aiInitObject("GroupSign", record), 1);
    file.Rewind();
    record->Load(record, file.handle());
  }
  ~Loaded() { world.host.MemFree(record); }
  MissionWorld world;
  Entity* record = nullptr;
};

TEST(MissionStart, Map06StartsALoadedControllerFromTheInitsState) {
  for (int32_t g : {4, 20}) {
    Loaded l("map06", g);
    const Entity& e = *l.record;
    EXPECT_EQ(gs::OrderState::Get(e), g < 15 ? 0 : 1) << g;
    EXPECT_EQ(gs::FormationType::Get(e), 0);
    EXPECT_EQ(gs::TargetSquad::Get(e), -1);
    EXPECT_EQ(gs::AttackerSquad::Get(e), -1);
    EXPECT_EQ(gs::LastCount::Get(e), 0);
    EXPECT_EQ(gs::MemberCount::Get(e), 0);
    EXPECT_EQ(gs::SpareWord::Get(e), 0);
    EXPECT_EQ(gs::SpareFlag::Get(e), 1);
    EXPECT_NE(gs::Leader::Get(e), kNoEntity) << "links stay for Born to renew";
  }
}

TEST(MissionStart, Map13DropsTheStoredLinksOthersKeepThem) {
  for (const char* mission : {"map13", "map14", "map06"}) {
    Loaded l(mission, 5);
    const bool cleared = std::string(mission) == "map13";
    const Entity& e = *l.record;
    EXPECT_EQ(gs::Leader::Get(e) == kNoEntity, cleared) << mission;
    EXPECT_EQ(gs::MasterTrigger::Get(e) == kNoEntity, cleared) << mission;
    EXPECT_EQ(gs::TargetSign::Get(e) == kNoEntity, cleared) << mission;
    EXPECT_EQ(gs::LinkSpare::Get(e), cleared ? 0 : kStoredLinkSpare) << mission;
  }
}

TEST(MissionStart, Map17DropsTheSelectOfItsUnselectableSquadsOnLoad) {
  for (int32_t g : {11, 12, 29, 30}) {
    Loaded l("map17", g);
    EXPECT_EQ(l.record->Select, g >= 12 && g <= 29 ? nullptr : &gs::HoldSelect) << g;
  }
}

// ---- Engagement radii ----

TEST(MissionStart, Map10SearchesCloserForInfantryLedSquads) {
  struct Radius {
    int32_t leaderClass;
    float found, missed;  // -1: never searches
  };
  const Radius radii[] = {{7, 130, 131}, {8, 200, 201}, {4, 250, 251}, {3, 200, 201}, {30, -1, 10}};
  for (const char* mission : {"map10", "map01"}) {
    MissionWorld w(MissionNamed(mission));
    const bool map10 = std::string(mission) == "map10";
    int32_t g = 0;
    for (Radius r : radii) {
      SCOPED_TRACE(std::string(mission) + " class " + std::to_string(r.leaderClass));
      if (!map10 && r.leaderClass == 7) r = {7, 270, 271};
      if (!map10 && r.leaderClass == 8) r = {8, 350, 351};
      const float y = 5000.0f * g;
      w.Member(g, r.leaderClass, Vec3(0, y, 0));
      Entity* enemy = w.Member(20 + g, 7, Vec3(r.missed, y, 0));
      Entity* sign = w.Sign(g);
      sign->Born(sign);
      sign->ControlState = 2;
      sign->Think(sign);
      EXPECT_EQ(sign->Think, &gs::WatchThink);
      if (r.found >= 0) {
        PlaceAt(*enemy, Vec3(r.found, y, 0), Vec3(1, 0, 0));
        sign->Think(sign);
        EXPECT_EQ(sign->Think, &gs::EngageThink);
      }
      ++g;
    }
  }
}

// ---- The descriptions themselves ----

bool AllowedFlag(const std::string& name) {
  if (name == "GroupSign\\groupsign.mdl") return true;
  const std::string head = "GroupSign\\tflag_", tail = ".mdl";
  if (name.size() != head.size() + 2 + tail.size()) return false;
  if (name.compare(0, head.size(), head) != 0 || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string digits = name.substr(head.size(), 2);
  return std::isdigit(static_cast<unsigned char>(digits[0])) && std::isdigit(static_cast<unsigned char>(digits[1])) &&
         std::stoi(digits) <= 13;
}

void LintTable(std::span<const maplib::SquadTuning> table, const char* what) {
  std::set<int32_t> named;
  int32_t last = -1;
  for (const maplib::SquadTuning& t : table) {
    EXPECT_LE(0, t.first) << what;
    EXPECT_LE(t.first, t.last) << what;
    EXPECT_LT(t.last, kSquadCount) << what;
    EXPECT_GT(t.first, last) << what << ": ranges in squad order";
    last = t.last;
    for (int32_t g = t.first; g <= t.last; ++g) EXPECT_TRUE(named.insert(g).second) << what << " names " << g << " twice";
    EXPECT_FALSE(std::isnan(t.morale)) << what << ": every range sets the morale";
    EXPECT_TRUE(std::isnan(t.recoveryRate) || t.recoveryRate > 0.0f) << what;
    EXPECT_GT(t.morale, 0.45f) << what << ": no squad starts in panic";
  }
}

TEST(MissionDescriptions, SquadNumbersRangesAndFlagsAreWellFormed) {
  for (const MissionSquads& m : kSeventeen) {
    SCOPED_TRACE(m.name);
    const std::string name = m.name;
    LintTable(m.squads->tuning, "init table");
    LintTable(m.squads->loadTuning, "load table");
    EXPECT_EQ(m.squads->tuning.empty(), name == "map05") << "every mission but map05 has an init table";
    EXPECT_TRUE(m.squads->resetSetsSpares);
    EXPECT_EQ(m.squads->opponentSquadBound, 30);
    const int32_t b = m.squads->playerSquadBound;
    EXPECT_TRUE(b == 15 || b == 12 || b == 8 || b == 3) << b;
    int32_t count = 0;
    while (m.flags[count] != nullptr && m.flags[count][0] != '\0') {
      EXPECT_TRUE(AllowedFlag(m.flags[count])) << count << ": " << m.flags[count];
      ++count;
    }
    EXPECT_GE(count, kSquadCount) << "one flag per squad, then those no squad shows and the end mark";
  }
}

}  // namespace
}  // namespace squads_test
