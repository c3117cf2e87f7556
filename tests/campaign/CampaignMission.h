// The demo's missions played to their end on the game's own host: the
// built library maps/<mission>.so and the built maps/<mission>.map of
// build/demo, with the demo's data archive for the figures' models (the
// clicks pick flags by their models), started as the mission loop starts
// them, driven pass by pass on the recording render (MissionDriver, no
// display).
//
// The scripted player acts only as a person does with the mouse: a squad
// is selected by its flag (Game::SelectGroup, as a click or key on its
// button) and given the left click's order (Game::IssueOrder with a ray, as
// Mousekeys sends it): a click on the ground moves the squad there, a click
// on an enemy flag attacks that squad, with the order code of the modifier
// key held (128 to 132).
//
// What the triggers did is seen from the host's state alone: every half
// second of game time the observer keeps, for every squad 0 to 29, its
// member count, its controller's TargetSquad, AttackerSquad and FreeMode,
// and how near its members came to each point the battle description
// names for the mission's triggers; the messages the mission shows are
// kept as they come (MessageLog), and Exit as the master trigger or a
// trigger writes it. A test then asks the record: did squad 20 come within
// 80 of trigger2's point after squad 16 was gone, did it then take one of
// the player's squads as its target.
#pragma once

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/shell/GameCommands.h"
#include "maplib/squads/GroupSignFields.h"
#include "tests/world/mission/LibraryMission.h"
#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/world/FigureLook.h"
#include "world/HostServices.h"

namespace campaign_test {

inline constexpr int32_t kSquads = 30;  // the player's and the opponent's (not the mission's)
inline constexpr int32_t kFirstOpponent = 15;
inline constexpr float kLookSeconds = 0.1f;    // game time between two looks of the observer
inline constexpr double kPassSeconds = 0.06;   // the longest a tick counts
inline constexpr float kClickHeight = 400.0f;  // a click's ray starts this high above its point
inline constexpr int32_t kStrikeDamage = 10000;  // a blow no soldier, rider or horse outlives
inline constexpr int kFallPasses = 400;          // the members of a squad struck down are gone within
inline constexpr int kDrawEvery = 30;          // passes a frame is drawn in (the messages expire there)
inline constexpr size_t kWetKept = 8;           // the first sightings of men on water a record keeps

// Drawn on the field as the frame draws: shown, and its squad seen.
inline bool Drawn(const Entity& e) { return e.DrawFlags != kDrawHidden && SquadOfEntitySeen(e); }

// One look at the field.
struct Look {
  float time = 0.0f;
  std::array<int32_t, kSquads> size{}, target{}, attacker{}, freeMode{};
  // nearest[squad][point]: the least distance of a member to the point.
  std::array<std::vector<float>, kSquads> nearest;
  std::array<tools::content::Point, kSquads> flag{};       // where each flag stood
  std::array<std::vector<tools::content::Point>, kSquads> members;  // where each member stood
};

// What a run was: the looks, the lines shown, the exit.
class Record {
 public:
  explicit Record(std::vector<tools::content::Point> points) : points_(std::move(points)) {}
  const std::vector<tools::content::Point>& Points() const { return points_; }
  void Add(Look look) { looks_.push_back(std::move(look)); }
  const std::vector<Look>& Looks() const { return looks_; }

  // The first time the condition held (nullopt: never), from a time on.
  std::optional<float> First(const std::function<bool(const Look&)>& condition, float from = 0.0f) const {
    for (const Look& l : looks_)
      if (l.time >= from && condition(l)) return l.time;
    return std::nullopt;
  }
  // A member of the squad within radius of point k.
  std::optional<float> Reached(int32_t squad, size_t point, float radius, float from = 0.0f) const {
    return First([=](const Look& l) { return l.size[squad] > 0 && l.nearest[squad][point] <= radius; }, from);
  }
  // A man of the player's side (squads 0 to 14, allies among them) within
  // radius of point k.
  std::optional<float> PlayerNear(size_t point, float radius, float from = 0.0f) const {
    return First([=](const Look& l) {
      for (int32_t g = 0; g < kFirstOpponent; ++g)
        if (l.size[g] > 0 && l.nearest[g][point] <= radius) return true;
      return false;
    }, from);
  }
  // The squad took one of the player's squads (0 to 14) as its target.
  std::optional<float> TookPlayerTarget(int32_t squad, float from = 0.0f) const {
    return First([=](const Look& l) { return l.target[squad] >= 0 && l.target[squad] < kFirstOpponent; }, from);
  }
  std::optional<float> Emptied(int32_t squad) const {
    return First([=](const Look& l) { return l.size[squad] == 0; });
  }
  // The first time a squad of the player's side (0 to 14) that had members
  // at the first look had none left: his first squad destroyed.
  std::optional<float> PlayerSquadLost() const {
    if (looks_.empty()) return std::nullopt;
    const Look& first = looks_.front();
    return First([&first](const Look& l) {
      for (int32_t g = 0; g < kFirstOpponent; ++g)
        if (first.size[g] > 0 && l.size[g] == 0) return true;
      return false;
    });
  }
  std::optional<float> EmptiedOrRouted(int32_t squad) const {
    return First([=](const Look& l) { return l.size[squad] == 0 || l.freeMode[squad] == -1; });
  }
  // The least distance of the squad to point k over the looks from a time on.
  float Closest(int32_t squad, size_t point, float from = 0.0f) const {
    float best = 1e9f;
    for (const Look& l : looks_)
      if (l.time >= from && l.size[squad] > 0) best = std::min(best, l.nearest[squad][point]);
    return best;
  }
  // The same for any point of the field, over the looks from one time to another.
  float ClosestTo(int32_t squad, tools::content::Point p, float from = 0.0f, float to = 1e9f) const;
  // The farthest the squad's flag went from where it stood at the first
  // look, over the looks from one time to before another (game seconds
  // since that look).
  float MovedFromStart(int32_t squad, float from, float to) const;
  // The first look at or after a time (the last one when none is).
  const Look* At(float time) const;
  // The first time the squad was busy: its target or its attacker set.
  std::optional<float> Busy(int32_t squad, float from = 0.0f) const {
    return First([=](const Look& l) { return l.size[squad] > 0 && (l.target[squad] >= 0 || l.attacker[squad] >= 0); },
                 from);
  }
  // The first time a man of the player's own squads (those he commands,
  // below the mission's own-side bound: allies fight their own battle; and
  // the wagons of a convoy he escorts) was hurt, and the first time one was lost, as the observer saw them
  // (nullopt: never).
  std::optional<float> PlayerHurt() const { return playerHurt_; }
  std::optional<float> PlayerLoss() const { return playerLoss_; }
  void NoteHurt(float time, bool lost) {
    if (!playerHurt_) playerHurt_ = time;
    if (lost && !playerLoss_) playerLoss_ = time;
  }
  // A man seen standing on a terrain cell that holds water: the first
  // kWetKept sightings, each once per man ("squad 3 man 412 at 1200, 860 at 31.2 s").
  void NoteWet(uint32_t id, const std::string& sighting) {
    if (wetMen_.insert(id).second && wet_.size() < kWetKept) wet_.push_back(sighting);
  }
  std::string Wet() const {
    std::string text;
    for (const std::string& w : wet_) text += w + "\n";
    return text;
  }
  // A short account of the run for a failed test's message.
  std::string Summary() const;
  // Every squad's count, target (>), attacker (<) and flight (!) every step
  // seconds.
  std::string Timeline(float step = 10.0f) const;
  // Where every flag stood, with its count and a star for a busy squad,
  // every step seconds (for laying out a battle).
  std::string Field(float step) const;

 private:
  std::vector<tools::content::Point> points_;
  std::vector<Look> looks_;
  std::optional<float> playerHurt_, playerLoss_;
  std::set<uint32_t> wetMen_;
  std::vector<std::string> wet_;
};

class CampaignMissionTest : public mission_test::LibraryMissionTest {
 public:
  // The demo mission (its folder "map01", its name "1805_2") started; the
  // points the observer measures are its triggers' (in the order of the
  // description), then any the test adds.
  void Play(const tools::content::DemoMission& mission, std::vector<tools::content::Point> extra = {});

  // ---- The player's hand ----
  // A click on the squad's button: true when it is selected.
  bool Select(int32_t squad);
  // A left click on the ground at p with the selected squad (the modifier
  // key's order code): false when the squad could not be selected.
  bool MoveTo(int32_t squad, tools::content::Point p, int32_t code = kOrderClick);
  // A left click on the enemy squad's flag.
  bool Attack(int32_t squad, int32_t enemy, int32_t code = kOrderClick);
  // The squad selected and one of its order buttons pressed (0 free to
  // engage, 1 hold, 2 to 4 the formations or a gun's shot).
  bool PressButton(int32_t squad, int32_t button);
  // Every member of the squad struck down where it stands by a blow none
  // outlives, from the first member of the squad `by` (HurtObject), then
  // passes (eachPass after each) until none is left: false when some still
  // stand after kFallPasses. Its flag stays where it stood.
  bool StrikeDown(int32_t squad, int32_t by, const std::function<void()>& eachPass = {});

  // ---- The field as the player sees it ----
  int32_t Size(int32_t squad) { return game().groupLists.Size(squad); }
  // The squad's flag, over its leader.
  tools::content::Point FlagAt(int32_t squad);
  int32_t TargetOf(int32_t squad);
  int32_t AttackerOf(int32_t squad);
  int32_t FreeModeOf(int32_t squad);
  bool Idle(int32_t squad) { return TargetOf(squad) < 0 && AttackerOf(squad) < 0; }
  // The player's squads that can be selected and have members.
  std::vector<int32_t> OwnSquads();
  std::vector<int32_t> LiveEnemies();
  // The enemy squad whose flag is nearest to p; -1 when none is left.
  int32_t NearestEnemy(tools::content::Point p, const std::vector<int32_t>& spared = {});
  // The same among the enemy squads whose flag the player sees: shown (a
  // fleeing squad's flag is hidden) and the squad in sight. A click picks
  // the others' flags too, where it meets them.
  int32_t NearestTarget(tools::content::Point p, const std::vector<int32_t>& spared = {});
  bool FlagShown(int32_t squad) {
    return Sign(squad) != nullptr && (Sign(squad)->DrawFlags & kDrawHidden) == 0 && SquadSeen(static_cast<uint32_t>(squad));
  }
  // How the squad looks to the player: every member in the model he is
  // drawn in, a horse with the rider on it (riders); a failure for a
  // member drawn in no model or a horse that carries no rider.
  tools::SeenPaint SquadLook(int32_t squad, bool riders);

  // Plays until Exit is written or the game time passes seconds, calling
  // the player's turn every `every` seconds of game time; the observer
  // looks every half second. The exit (0 when none came).
  int32_t RunMission(float seconds, float every, const std::function<void()>& turn);
  // The squads of the player that are idle each attack the enemy squad
  // nearest to the player's army, when it is within reach of the army's
  // middle: the plain winning play (a reach that waits for the enemy to come
  // holds the ground; an endless one goes out to find him).
  void AttackTogether(float reach = 1e9f);
  // The same for the enemy squads within reach of a point the player holds,
  // leaving the spared ones alone; true when there was one to attack.
  bool AttackNear(tools::content::Point anchor, float reach, const std::vector<int32_t>& spared = {});
  // The middle of the player's squads (none: the map's middle).
  tools::content::Point ArmyMiddle();
  // Every squad of the player set to fight on its own (button 0): it then
  // meets whatever comes within its sight, firing from where it stands, and
  // hunts down a squad that flees; a gun deploys.
  void FreeAll();
  // The squad is led by a gun.
  bool IsGunSquad(int32_t squad);
  // Every idle gun of the player fires at the enemy squad nearest to it,
  // when that is within reach.
  void FireGuns(float reach);
  // Every idle squad of the player that sees no enemy near walks up to the
  // enemy squad nearest to it and stops `stand` short of its flag, there to
  // fight where it stands (free squads) or to be found.
  void CloseIn(float stand);
  // The end of a battle: every idle squad at the nearest enemy squad whose
  // flag is shown, or, with only fleeing ones left, walked up to the nearest
  // of those, where a free squad sees it and hunts it down.
  void MopUp();
  // The plain winning play of a field battle: the army set free at once; every
  // turn it falls together on what comes within reach, and after huntAfter
  // seconds it mops up whatever is left.
  void FreeThenFallTogether(float turn, float huntAfter, float reach);
  // The squad flees (its flag shows the panic mark).
  bool Routed(int32_t squad) { return FreeModeOf(squad) == -1; }
  // Every gun of the player given its shot by an order button (3 shells).
  void ArmGuns(int32_t button);
  // Every squad of the player told to hold (button 1).
  void HoldAll();
  // Every squad of the player that is not fleeing walks onto the flag of the
  // enemy squad nearest to the army: a move, so its men do not fire, and
  // repeated on every turn it keeps them from it (a deployed gun is
  // limbered first).
  void WalkIntoEnemy();
  // Each squad of the player (or each of the walkers) that is not fleeing
  // walks onto the flag of the standing enemy squad (its flag shown)
  // nearest to it, a move as above: a fleeing remnant never holds it up.
  // The spared enemy squads are never walked onto.
  void WalkIntoStandingEnemy(const std::vector<int32_t>& walkers = {}, const std::vector<int32_t>& spared = {});
  // True the first time it is asked with the key in a run.
  bool Once(const std::string& key) { return once_.insert(key).second; }
  // Game seconds since the mission started.
  float Elapsed() const { return GameTime - startTime_; }
  // True once in each span of the given game seconds (on a player's turn
  // that falls in it): a play whose turns come often acts more slowly.
  bool Each(float seconds) {
    return Once("each " + std::to_string(seconds) + " " + std::to_string(static_cast<int32_t>(Elapsed() / seconds)));
  }

  // The player's turns taken so far in this run (0 in the first).
  int32_t Turns() const { return turns_; }
  Record& record() { return *record_; }
  Game& Host() { return game(); }

 private:
  void Observe();
  // Every man of the player's own squads seen so far and his hit points when last
  // seen: one with fewer was hurt, one gone or at none was lost (a rider
  // on his horse or a crew at its gun leaves the squad's list, unhurt).
  void WatchPlayersMen(float time);

  std::optional<Record> record_;
  float nextLook_ = 0.0f;
  int32_t turns_ = 0;
  float startTime_ = 0.0f;
  std::set<std::string> once_;
  std::map<uint32_t, int32_t> playersMen_;
  // The squads whose men count as the player's: his own (below the
  // mission's own-side bound) and a convoy of his side that he escorts.
  std::vector<int32_t> watched_;
};


}  // namespace campaign_test
