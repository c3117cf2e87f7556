/*
 * Plays a demo mission in the test process with a scripted player and records what happens. Play
 * installs the mission's files, resets carried state, starts the game and opens a new Record;
 * RunMission then drives passes, in which Observe adds a Look at intervals and the test's turn
 * callback gives orders. Orders go through selection and a click's ray, and the larger plays are
 * built from MoveTo, Attack and PressButton. Play must come first, because it creates the driver
 * and the record that the rest relies on. The Record methods work only from the stored looks, so
 * they can be asked after the run.
 */
#include "tests/campaign/CampaignMission.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "maplib/CavalryFields.h"
#include "tests/support/FreshProcess.h"
#include "world/Earth.h"
#include "world/ModelStore.h"

namespace campaign_test {

namespace fs = std::filesystem;
using tools::content::Point;

// Squads empty at the first look are left out. A squad that began with 12 and has 8 left at the
// last look reads "0:8/12".
std::string Record::Summary() const {
  std::ostringstream out;
  if (looks_.empty()) return "no looks";
  const Look& last = looks_.back();
  out << "at " << last.time << " s the squads stand";
  for (int32_t g = 0; g < kSquads; ++g)
    if (looks_.front().size[g] > 0) out << " " << g << ":" << last.size[g] << "/" << looks_.front().size[g];
  return out.str();
}

std::string Record::Timeline(float step) const {
  std::ostringstream out;
  float next = 0.0f;
  for (const Look& l : looks_) {
    // The last look is printed even when it falls inside the step, so the final state always
    // appears.
    if (l.time < next && &l != &looks_.back()) continue;
    next = l.time + step;
    out << static_cast<int32_t>(l.time) << " s:";
    for (int32_t g = 0; g < kSquads; ++g) {
      if (looks_.front().size[g] == 0) continue;
      // A squad 3 with 12 members, target 20, attacker 21 and in flight prints as "3=12>20<21!".
      out << " " << g << "=" << l.size[g];
      if (l.target[g] >= 0) out << ">" << l.target[g];
      if (l.attacker[g] >= 0) out << "<" << l.attacker[g];
      if (l.freeMode[g] == -1) out << "!";
    }
    out << "\n";
  }
  return out.str();
}

std::string Record::Field(float step) const {
  std::ostringstream out;
  float next = 0.0f;
  for (const Look& l : looks_) {
    // The next line is due a step after the look just printed, not on a fixed grid: with step 10,
    // a look at 10.1 puts the next at 20.1 or later. Unlike Timeline, the last look gets no
    // special treatment.
    if (l.time < next) continue;
    next = l.time + step;
    out << std::fixed << std::setprecision(1) << l.time << " s:" << std::setprecision(0);
    for (int32_t g = 0; g < kSquads; ++g) {
      if (l.size[g] == 0) continue;
      out << " " << g << ":" << l.size[g] << "(" << l.flag[g].x << "," << l.flag[g].y << ")";
      if (l.target[g] >= 0 || l.attacker[g] >= 0) out << "*";
    }
    out << "\n";
  }
  return out.str();
}

float Record::ClosestTo(int32_t squad, Point p, float from, float to) const {
  // Returned unchanged when no look in the span has a member of the squad, so a caller reads 1e9
  // as "never near".
  float best = 1e9f;
  for (const Look& l : looks_) {
    if (l.time < from || l.time > to) continue;
    for (const Point& m : l.members[squad]) best = std::min(best, std::hypot(m.x - p.x, m.y - p.y));
  }
  return best;
}

float Record::MovedFromStart(int32_t squad, float from, float to) const {
  if (looks_.empty()) return 0.0f;
  const Look& first = looks_.front();
  const Point start = first.flag[squad];
  float farthest = 0.0f;
  for (const Look& l : looks_) {
    // Here from and to count from the first look, while ClosestTo compares its bounds with the
    // look's own game time. The upper bound is excluded, so adjoining spans do not share a look.
    const float t = l.time - first.time;
    if (t < from || t >= to) continue;
    // Keeps the greatest distance and not the last one, so a squad that went out and came back
    // still counts as having moved.
    farthest = std::max(farthest, std::hypot(l.flag[squad].x - start.x, l.flag[squad].y - start.y));
  }
  return farthest;
}

const Look* Record::At(float time) const {
  for (const Look& l : looks_)
    if (l.time >= time) return &l;
  return looks_.empty() ? nullptr : &looks_.back();
}

// Can be called again within one test: the record, the watched squads, the turn count and the
// once-keys all start anew. Failures here are fatal assertions, which leave only this function, so
// a caller that must not go on has to check for them.
void CampaignMissionTest::Play(const tools::content::DemoMission& mission, std::vector<Point> extra) {
  const fs::path demo(OSTREL_DEMO_DIR);
  for (const char* suffix : {".so", ".map"})
    fs::copy_file(demo / "maps" / (mission.name + suffix), folder_ / ("maps/" + mission.name + suffix),
                  fs::copy_options::overwrite_existing);
  fs::create_directories(folder_ / "data");
  if (!fs::exists(fs::symlink_status(folder_ / "data/common.pak")))  // a second battle of the test
    fs::create_symlink(demo / "data" / "common.pak", folder_ / "data/common.pak");
  std::strncpy(MissionName, mission.name.c_str(), kMissionNameSize - 1);
  // The old drive space is deleted and a new one made, so nothing mounted for an earlier battle is
  // still found.
  delete TheDriveSpace;
  TheDriveSpace = new VirtualDriveSpace();
  ASSERT_TRUE(TheDriveSpace->Mount("data\\common.pak"));

  std::vector<Point> points;
  // Stays at 15 when the mission has no description: all squads 0 to 14 are then watched, and the
  // test's extra points start at index 0.
  int32_t ownSideBound = kFirstOpponent;
  watched_.clear();
  if (const auto battle = tools::content::DescribedBattle(mission.folder)) {
    for (const tools::content::TriggerPlace& t : battle->triggers) points.push_back(t.at);
    ownSideBound = battle->ownSideBound;
    // A convoy of the player's side that he escorts but cannot command is
    // his charge all the same: a wagon shot is the idle player beaten.
    for (const tools::content::Squad& s : battle->squads)
      if (s.number >= ownSideBound && s.number < kFirstOpponent && s.troop.arm == tools::content::Arm::Wagons)
        watched_.push_back(s.number);
  }
  // The convoys found above start at the bound and this loop stops below it, so no squad is listed
  // twice. With a bound of 12, wagons among 12 to 14 come first, then 0 to 11.
  for (int32_t g = 0; g < ownSideBound; ++g) watched_.push_back(g);
  // The trigger points come first, so trigger k keeps index k and the extra points follow from the
  // trigger count on.
  points.insert(points.end(), extra.begin(), extra.end());
  record_.emplace(points);
  nextLook_ = 0.0f;
  turns_ = 0;
  playersMen_.clear();

  // What the game carries from one mission to the next as a new process has
  // it, so that a run plays alike alone and after others.
  fresh_process::RestartCarriedState();
  driver_ = std::make_unique<mission_driver::MissionDriver>(kPassSeconds);
  driver_->SetDrawEvery(kDrawEvery);
  ASSERT_TRUE(StartGame()) << log_.All();
  game().Resume();
  // Taken only after the game has started, so Elapsed counts from the mission's start.
  startTime_ = GameTime;
  once_.clear();
  Pass();
}

bool CampaignMissionTest::Select(int32_t squad) {
  // The call's result alone is not enough: the squad must also be the one the game now holds as
  // selected, since the order that follows goes to the selection.
  if (game().SelectGroup(squad) != 1) return false;
  return game().selectedSquad == squad;
}

namespace {
// A click's ray: straight down onto the point from above.
void IssueClick(Game& game, const Vec3& at, int32_t code) {
  // IssueOrder gets the addresses of both vectors, the origin's passed as an integer, so they are
  // named locals that live through the call.
  const Vec3 origin(at.x, at.y, at.z + kClickHeight), direction(0.0f, 0.0f, -1.0f);
  game.IssueOrder(code, reinterpret_cast<intptr_t>(&origin), &direction);
}
}  // namespace

bool CampaignMissionTest::MoveTo(int32_t squad, Point p, int32_t code) {
  if (!Select(squad)) return false;
  // The click is placed at the terrain's height under p, so the downward ray starts kClickHeight
  // above the ground there and not above zero.
  IssueClick(game(), Vec3(p.x, p.y, TheEarth->HeightAt(p.x, p.y)), code);
  return true;
}

bool CampaignMissionTest::Attack(int32_t squad, int32_t enemy, int32_t code) {
  const Entity* flag = Sign(enemy);
  // The target is checked before Select, so an attack on an empty squad leaves the player's
  // selection as it was.
  if (flag == nullptr || Size(enemy) == 0 || !Select(squad)) return false;
  IssueClick(game(), EntityPosition(*flag), code);
  return true;
}

bool CampaignMissionTest::PressButton(int32_t squad, int32_t button) {
  if (!Select(squad)) return false;
  return game().SelectGroupByKey(button) == 1;
}

bool CampaignMissionTest::StrikeDown(int32_t squad, int32_t by, const std::function<void()>& eachPass) {
  // The blows are credited to the first member of the squad `by`; its id is read once, before the
  // first blow falls.
  const uint32_t attacker = static_cast<uint32_t>(game().groupLists.Member(by, 0));
  for (uint32_t id : Members(squad)) HurtObject(id, attacker, kStrikeDamage);
  return RunUntil([&] {
    // eachPass runs before the size is tested, so it is also called on the pass that finds the
    // squad empty.
    if (eachPass) eachPass();
    return Size(squad) == 0;
  }, kFallPasses);
}

Point CampaignMissionTest::FlagAt(int32_t squad) {
  const Vec3 p = EntityPosition(*Sign(squad));
  return {p.x, p.y};
}
int32_t CampaignMissionTest::TargetOf(int32_t squad) { return maplib::group_sign::TargetSquad::Get(*Sign(squad)); }
int32_t CampaignMissionTest::AttackerOf(int32_t squad) {
  return maplib::group_sign::AttackerSquad::Get(*Sign(squad));
}
int32_t CampaignMissionTest::FreeModeOf(int32_t squad) { return maplib::group_sign::OrderState::Get(*Sign(squad)); }

namespace {

// The paint of an entity's model as it stands; a failure when it has none.
void AddFigure(const Entity& e, tools::SeenPaint& look) {
  const Model* model = FindModel(e.ModelName);
  // A non-fatal failure: the remaining figures are still added, and one run names each member
  // without a model.
  if (model == nullptr) ADD_FAILURE() << e.ProgramName << " in " << e.ModelName << " is drawn in no model";
  else tools::AddPaint(look, tools::SeenPaintOf(*model));
}

}  // namespace

tools::SeenPaint CampaignMissionTest::SquadLook(int32_t squad, bool riders) {
  tools::SeenPaint look;
  for (int32_t k = 0; k < Size(squad); ++k) {
    const Entity* member = ObjectById(static_cast<uint32_t>(game().groupLists.Member(squad, k)));
    if (member == nullptr) continue;
    AddFigure(*member, look);
    if (!riders) continue;
    const Entity* rider = ObjectById(static_cast<uint32_t>(maplib::horse::RiderId::Get(*member)));
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value; the null test below then skips the missing rider.
    EXPECT_NE(rider, nullptr) << "squad " << squad << "'s horse " << member->Id << " carries no rider";
    if (rider != nullptr) AddFigure(*rider, look);
  }
  return look;
}

// Having a Select entity on the flag is what marks a squad as the player's to command, so other
// squads numbered below 15 are passed over.
std::vector<int32_t> CampaignMissionTest::OwnSquads() {
  std::vector<int32_t> out;
  for (int32_t g = 0; g < kFirstOpponent; ++g)
    if (Size(g) > 0 && Sign(g)->Select != nullptr) out.push_back(g);
  return out;
}

std::vector<int32_t> CampaignMissionTest::LiveEnemies() {
  std::vector<int32_t> out;
  for (int32_t g = kFirstOpponent; g < kSquads; ++g)
    if (Size(g) > 0) out.push_back(g);
  return out;
}

int32_t CampaignMissionTest::NearestTarget(Point p, const std::vector<int32_t>& spared) {
  // Squads whose flag is not shown join a copy of the spared list, so the search itself is left to
  // NearestEnemy. The result is -1 when enemies live but none is shown.
  std::vector<int32_t> hidden = spared;
  for (int32_t g : LiveEnemies())
    if (!FlagShown(g)) hidden.push_back(g);
  return NearestEnemy(p, hidden);
}

int32_t CampaignMissionTest::NearestEnemy(Point p, const std::vector<int32_t>& spared) {
  int32_t best = -1;
  float distance = 1e9f;
  for (int32_t g : LiveEnemies()) {
    if (std::find(spared.begin(), spared.end(), g) != spared.end()) continue;
    const Point f = FlagAt(g);
    const float d = std::hypot(f.x - p.x, f.y - p.y);
    // The strict comparison leaves the lower squad number in place when two flags are equally far.
    if (d < distance) distance = d, best = g;
  }
  return best;
}

Point CampaignMissionTest::ArmyMiddle() {
  const std::vector<int32_t> own = OwnSquads();
  // With no squads left the mean below would have no terms, so the map's centre stands in.
  if (own.empty()) return {0.5f * tools::content::kBattleMapSize, 0.5f * tools::content::kBattleMapSize};
  Point middle;
  for (int32_t g : own) {
    const Point f = FlagAt(g);
    // Each flag weighs the same whatever its squad's size: flags at 100, 200 and 300, 400 give
    // 200, 300.
    middle.x += f.x / static_cast<float>(own.size());
    middle.y += f.y / static_cast<float>(own.size());
  }
  return middle;
}

namespace {
constexpr int32_t kFightButton = 0, kHoldButton = 1;
constexpr int32_t kEngaged = 2;  // a member's engagement mode: fighting
constexpr float kBesideFlag = 40.0f;
constexpr int32_t kGunClass = 30;
constexpr float kCloseInSlack = 60.0f;  // near enough to where CloseIn would put the squad
constexpr float kMopUpStandOff = 150.0f;  // well inside every squad's sight
}  // namespace

void CampaignMissionTest::FreeAll() {
  for (int32_t g : OwnSquads()) PressButton(g, kFightButton);
}

bool CampaignMissionTest::IsGunSquad(int32_t squad) {
  if (Size(squad) == 0) return false;
  // Member 0 is taken as the leader, and its class decides for the whole squad.
  const Entity* leader = ObjectById(static_cast<uint32_t>(game().groupLists.Member(squad, 0)));
  return leader != nullptr && leader->UnitClass == kGunClass;
}

void CampaignMissionTest::FireGuns(float reach) {
  for (int32_t g : OwnSquads()) {
    // A gun that already has a target or an attacker is left alone, so repeated turns do not
    // interrupt it with a new order.
    if (!IsGunSquad(g) || !Idle(g)) continue;
    const Point own = FlagAt(g);
    const int32_t enemy = NearestTarget(own);
    if (enemy < 0) continue;
    const Point at = FlagAt(enemy);
    if (std::hypot(at.x - own.x, at.y - own.y) <= reach) Attack(g, enemy);
  }
}

void CampaignMissionTest::CloseIn(float stand) {
  for (int32_t g : OwnSquads()) {
    // Busy squads keep their fight and fleeing ones are not ordered.
    if (!Idle(g) || Routed(g)) continue;
    const Point own = FlagAt(g);
    const int32_t enemy = NearestEnemy(own);
    // NearestEnemy gives -1 only when no enemy squad is left at all, so there is nothing for the
    // remaining squads either.
    if (enemy < 0) return;
    const Point at = FlagAt(enemy);
    const float d = std::hypot(at.x - own.x, at.y - own.y);
    // The slack keeps a squad that stopped a little long from being ordered again each turn. It
    // also means d is above stand, so the division below has a positive divisor and k stays under
    // 1.
    if (d <= stand + kCloseInSlack) continue;
    const float k = stand / d;
    // The goal lies on the line from the enemy's flag to the squad. With stand 150, the enemy at
    // 0, 0 and the squad at 1000, 0, k is 0.15 and the squad walks to 150, 0.
    MoveTo(g, {at.x + (own.x - at.x) * k, at.y + (own.y - at.y) * k});
  }
}

void CampaignMissionTest::FreeThenFallTogether(float turn, float huntAfter, float reach) {
  // Asked before the turn limit, so the army is freed on the first call of the run and never again
  // in it.
  if (Once("free")) FreeAll();
  if (!Each(turn)) return;
  if (Elapsed() > huntAfter)
    MopUp();
  else
    AttackTogether(reach);
}

void CampaignMissionTest::MopUp() {
  // The test asks for a shown enemy anywhere on the map. AttackTogether makes the same search with
  // its endless default reach, so it finds one too.
  if (NearestTarget(ArmyMiddle()) >= 0) {
    AttackTogether();
    return;
  }
  CloseIn(kMopUpStandOff);
}

void CampaignMissionTest::ArmGuns(int32_t button) {
  for (int32_t g : OwnSquads())
    if (IsGunSquad(g)) PressButton(g, button);
}

void CampaignMissionTest::HoldAll() {
  for (int32_t g : OwnSquads()) PressButton(g, kHoldButton);
}

void CampaignMissionTest::WalkIntoEnemy() {
  const int32_t enemy = NearestEnemy(ArmyMiddle());
  if (enemy < 0) return;
  // Beside the flag, so that the click meets the ground, not the flag.
  const Point flag = FlagAt(enemy);
  const Point at{flag.x + kBesideFlag, flag.y};
  for (int32_t g : OwnSquads()) {
    if (Routed(g)) continue;
    // A deployed gun cannot be moved: it is limbered first.
    const Entity* leader = ObjectById(static_cast<uint32_t>(game().groupLists.Member(g, 0)));
    // IsGunSquad comes first because it is false for a missing leader, so the leader is read only
    // when there is one. Limbering takes this turn's order; the walk follows on a later call, once
    // the gun is no longer engaged.
    if (IsGunSquad(g) && leader->ControlState == kEngaged)
      PressButton(g, kHoldButton);
    else
      MoveTo(g, at);
  }
}

void CampaignMissionTest::WalkIntoStandingEnemy(const std::vector<int32_t>& walkers,
                                                const std::vector<int32_t>& spared) {
  // Each walker picks its own nearest enemy, whereas WalkIntoEnemy sends the whole army at one. An
  // empty list means the player's current squads.
  for (int32_t g : walkers.empty() ? OwnSquads() : walkers) {
    // A list given by the test may still name squads that have since been wiped out.
    if (Size(g) == 0 || Routed(g)) continue;
    const int32_t enemy = NearestTarget(FlagAt(g), spared);
    if (enemy < 0) continue;
    const Point flag = FlagAt(enemy);
    const Entity* leader = ObjectById(static_cast<uint32_t>(game().groupLists.Member(g, 0)));
    if (IsGunSquad(g) && leader->ControlState == kEngaged)
      PressButton(g, kHoldButton);
    else
      MoveTo(g, {flag.x + kBesideFlag, flag.y});
  }
}

void CampaignMissionTest::AttackTogether(float reach) { AttackNear(ArmyMiddle(), reach); }

bool CampaignMissionTest::AttackNear(Point anchor, float reach, const std::vector<int32_t>& spared) {
  const int32_t enemy = NearestTarget(anchor, spared);
  if (enemy < 0) return false;
  const Point at = FlagAt(enemy);
  // Only the enemy nearest to the anchor is measured; if that one is out of reach, so are the
  // others that are shown.
  if (std::hypot(at.x - anchor.x, at.y - anchor.y) > reach) return false;
  for (int32_t g : OwnSquads())
    if (Idle(g) && FreeModeOf(g) != -1) Attack(g, enemy);
  return true;
}

void CampaignMissionTest::Observe() {
  // Called on every pass, but a look is taken only when kLookSeconds have gone by, so looks are at
  // least that far apart.
  if (GameTime < nextLook_) return;
  nextLook_ = GameTime + kLookSeconds;
  Look look;
  look.time = GameTime;
  const size_t points = record_->Points().size();
  for (int32_t g = 0; g < kSquads; ++g) {
    look.size[g] = Size(g);
    look.target[g] = TargetOf(g);
    look.attacker[g] = AttackerOf(g);
    look.freeMode[g] = FreeModeOf(g);
    // Squads without members keep 1e9 for each point, which is why the Record's queries also test
    // the squad's size.
    look.nearest[g].assign(points, 1e9f);
    look.flag[g] = FlagAt(g);
    for (uint32_t id : Members(g)) {
      const Entity* e = ObjectById(id);
      // An id without an entity is skipped, so members may hold fewer positions than size counts.
      if (e == nullptr) continue;
      const Vec3 at = EntityPosition(*e);
      look.members[g].push_back({at.x, at.y});
      const CellCoord cell = TheEarth->PointCell(at.x, at.y);
      if (TheEarth->ClampedCell(cell.x, cell.y)->Water > 0) {
        char text[96];
        // The name is cut to 31 characters to leave room in the buffer for the position and time.
        std::snprintf(text, sizeof text, "squad %d man %u (%.31s) at %.0f, %.0f at %.1f s", g, id, e->ProgramName, at.x,
                      at.y, GameTime - startTime_);
        record_->NoteWet(id, text);
      }
      for (size_t k = 0; k < points; ++k)
        look.nearest[g][k] =
            std::min(look.nearest[g][k], std::hypot(at.x - record_->Points()[k].x, at.y - record_->Points()[k].y));
    }
  }
  record_->Add(std::move(look));
  WatchPlayersMen(GameTime);
}

void CampaignMissionTest::WatchPlayersMen(float time) {
  // emplace leaves a known man's stored hit points alone, so the loop below can compare them with
  // today's. A man met for the first time is entered at his present value and counts as unhurt.
  for (int32_t g : watched_)
    for (uint32_t id : Members(g)) playersMen_.emplace(id, ObjectById(id) != nullptr ? ObjectById(id)->HitPoints : 0);
  for (auto& [id, health] : playersMen_) {
    if (health <= 0) continue;  // lost at an earlier look
    const Entity* e = ObjectById(id);
    // Men are followed by id and not through their squad's list, so one who has left the list but
    // still exists is not taken for lost. Going from 80 to 50 notes a hurt; a vanished entity
    // reads as 0 and notes a loss.
    const int32_t now = e != nullptr ? e->HitPoints : 0;
    if (now < health) record_->NoteHurt(time, now <= 0);
    health = now;
  }
}

int32_t CampaignMissionTest::RunMission(float seconds, float every, const std::function<void()>& turn) {
  const float end = GameTime + seconds;
  float nextTurn = GameTime;
  driver_->RunUntil([&] {
    // The end is tested before the turn, so no order is given once Exit is written or the time is
    // up.
    if (Exit != 0 || GameTime >= end) return true;
    messages_.Look(game());
    Observe();
    if (GameTime >= nextTurn && turn) {
      // Set from the current time and not from the previous due time, so a late turn is not
      // followed by a burst of catch-up turns.
      nextTurn = GameTime + every;
      turn();
      // Counted after the callback, so Turns() reads 0 during the first turn.
      ++turns_;
    }
    // The pass limit given after the lambda ends the run even if game time stops advancing.
    return false;
  }, static_cast<int>(seconds * GameSpeedDivisor / kPassSeconds) + 2);
  messages_.Look(game());
  // The end is looked at however soon after the last look it comes: a blow
  // that ends the mission at once (a lone officer cut down) is seen.
  nextLook_ = GameTime;
  Observe();
  return Exit;
}

}  // namespace campaign_test
