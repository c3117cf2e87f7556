// 1805_6, the rear guard at Rittburg. The army marches off eastward; the
// player's rear guard holds the east bank of the river at Rittburg, where
// the high road crosses by a bridge, with a ford north and a ford south of
// it; three battalions of the army's tail (12 to 14, allies he does not
// command) march off behind it. The Russians come from the west. trigger1
// leads a column of three battalions (15, 16, 17) to the bridge's west end
// and from there over the bridge to trigger4's post in the middle of the
// rear guard's line; trigger2 calls the jägers 19 and the battalion 20 to
// the north ford's west end, trigger3 the jägers 21 to the south ford's
// west end, each once. The jägers 18 and 26 have come over the north and
// the south ford and hold the east bank there, out of the rear guard's
// sight: when 18 is destroyed, trigger4 sends 19 and 20 over the north
// ford to trigger5's post in the line's northern part; when the jägers 21
// are in a fight, trigger5 sends the grenadiers 25 and the battalion 22 to
// its post and the battalion 23 over the south ford to trigger6's post in
// the line's southern part; when 26 is destroyed, trigger6 sends the
// battalions 27 and 29 there too. 24 and 28 stay in reserve on the west
// bank. No trigger ends the mission: it is won when the fifteen Russian
// squads are destroyed or all that are left flee, and lost when the rear
// guard's twelve are destroyed or all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - squads 34, 35 and 36, whose markers trigger1, trigger4 and trigger5
//   take as their points, are trigger4's, trigger5's and trigger6's own,
//   and those stand inside the rear guard's line, 330 to 420 units east of
//   the bridge and the fords: the middle of its centre, of its northern
//   and of its southern part, each squad of the line within 270 (a line
//   squad's sight) of one of them. So every wave ends among the rear
//   guard's squads, and the triggers, which send each idle squad back to
//   its post every second or less, bring it back there after each fight
//   until nothing of the line is left: an idle player is beaten;
// - the mission file stores the opponent's squads under command, as a
//   squad of his stands after it has rallied, so that a wave finishes off
//   a squad of the rear guard that flees instead of letting it go to
//   rally behind the line, where no wave would come;
// - the column starts in the south-west corner and 21 in the north-west,
//   and the mission file has trigger1 and trigger3 first look kSetOff into
//   the battle: the column comes within sight of the line and the jägers
//   21 within sight of the voltigeurs 11 (330 units across the south ford)
//   about twenty seconds of game time after the start (five minutes of the
//   player's at the normal speed), so that a player has time to read the
//   field and to draw his rear guard together, an order every ten or twenty
//   seconds (set off after two, the column broke an idle rear guard's first
//   squad within two and a half minutes and the whole of it within six,
//   and one that acted fared no better); the ford groups 19 and 20 wait at the north ford's
//   west end 410 units from the voltigeurs 1, beyond a light squad's
//   sight, the reserves 1,000 units and more away;
// - the jägers 18 and 26 stand on the east bank 420 units and more from
//   the line, beyond their sight: they wait for the player to drive them
//   off, and only then do trigger4 and trigger6 send the next waves over
//   the fords;
// - the Russian battalions of the waves are twelve strong, as the rear
//   guard's, the jägers of 19 and 21 six: a line that stands where it is
//   and only answers is beaten squad by squad, while one drawn together
//   about the bridge's east end, set free and firing together, breaks the
//   waves as they come;
// - the rolling ground is map01's (seed 1): under it the bridge's deck
//   stays dry while the river's water flows.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

// Game seconds before trigger1 and trigger3 first look, and the column and
// the jägers 21 set off.
constexpr float kSetOff = 15.0f;

}  // namespace

Battle Map05() {
  Battle b;
  b.folder = "map05";
  b.seed = 1;
  b.rolling = 12.0f;
  b.ownSideBound = 12;

  const Point bridge{1150.0f, 1300.0f}, northFord{1130.0f, 1750.0f}, southFord{1130.0f, 850.0f};
  b.rivers.push_back({{{1100.0f, 0.0f}, southFord, bridge, northFord, {1100.0f, 2560.0f}},
                      55.0f,
                      {{bridge, 60.0f, true}, {northFord, 70.0f, false}, {southFord, 70.0f, false}}});
  b.roads.push_back({{{0.0f, 1300.0f}, {bridge.x, bridge.y}, {2560.0f, 1280.0f}}});
  b.villages = {{{1950.0f, 1750.0f}, 7, 110.0f}};
  b.heights = {{{1750.0f, 1000.0f}, 350.0f, 25.0f}, {{400.0f, 1300.0f}, 400.0f, 30.0f}};
  b.woods = {{{2300.0f, 2200.0f}, 250.0f, 24}, {{600.0f, 2350.0f}, 220.0f, 20}, {{2300.0f, 350.0f}, 220.0f, 20}};

  // The rear guard on the east bank, facing the river: its centre about
  // trigger4's post, its northern part about trigger5's, its southern part
  // about trigger6's.
  b.squads = {
      {0, Guns(), {1650.0f, 1300.0f}, kWest, Formation::Line, "Конная батарея 2-го артиллерийского полка"},
      {1, Foot("eger", 10), {1400.0f, 1760.0f}, kWest, Formation::Line, "Вольтижёры 26-го лёгкого полка"},
      {2, Foot("trooperf", 12), {1500.0f, 1220.0f}, kWest, Formation::Line, "1-й батальон 40-го линейного полка"},
      {3, Foot("trooperf", 12), {1500.0f, 1620.0f}, kWest, Formation::Line, "2-й батальон 40-го линейного полка"},
      {4, Foot("trooperf", 12), {1500.0f, 980.0f}, kWest, Formation::Line, "1-й батальон 88-го линейного полка"},
      {5, Foot("grenader", 12), {1500.0f, 1790.0f}, kWest, Formation::Line, "Гренадеры 40-го линейного полка"},
      {6, Foot("grenader", 12), {1500.0f, 820.0f}, kWest, Formation::Line, "Гренадеры 88-го линейного полка"},
      {7, Riders("ulanf", "horse_ulanf", 8), {1650.0f, 1720.0f}, kWest, Formation::Line, "7-й уланский полк"},
      {8, Riders("dorvacyr", "horse_dorvacyr", 8), {1680.0f, 1180.0f}, kWest, Formation::Line,
       "4-й кирасирский полк"},
      {9, Riders("carabiner", "horse_carabiner", 8), {1650.0f, 880.0f}, kWest, Formation::Line,
       "2-й карабинерный полк"},
      {10, Foot("trooperf", 12), {1500.0f, 1380.0f}, kWest, Formation::Column, "2-й батальон 88-го линейного полка"},
      {11, Foot("eger", 10), {1370.0f, 780.0f}, kWest, Formation::Line, "Вольтижёры 88-го линейного полка"},
      // The army's tail, marching off.
      {12, Foot("trooperf", 12), {2300.0f, 1130.0f}, kWest, Formation::Column, "1-й батальон 64-го линейного полка"},
      {13, Foot("trooperf", 12), {2300.0f, 1300.0f}, kWest, Formation::Column, "2-й батальон 64-го линейного полка"},
      {14, Foot("trooperf", 12), {2300.0f, 1530.0f}, kWest, Formation::Column, "3-й батальон 64-го линейного полка"},
  };
  const std::vector<Squad> opponent = {
      // The column for the bridge.
      {15, Foot("trooperus", 12), {150.0f, 150.0f}, kEast, Formation::Column, "Гренадерский полк, 1-й батальон"},
      {16, Foot("trooperus", 12), {60.0f, 260.0f}, kEast, Formation::Column, "Гренадерский полк, 2-й батальон"},
      {17, Foot("trooperus", 12), {260.0f, 60.0f}, kEast, Formation::Column, "Гренадерский полк, 3-й батальон"},
      // The jägers already over the fords.
      {18, Foot("egerus", 3), {1320.0f, 2200.0f}, kEast, Formation::Line, "5-й егерский полк, стрелки"},
      {26, Foot("egerus", 3), {1320.0f, 380.0f}, kEast, Formation::Line, "6-й егерский полк, стрелки"},
      // The groups for the fords.
      {19, Foot("egerus", 6), {350.0f, 2000.0f}, kEast, Formation::Line, "5-й егерский полк"},
      {20, Foot("trooperus", 12), {300.0f, 2120.0f}, kEast, Formation::Column, "Мушкетёрский полк, 1-й батальон"},
      {21, Foot("egerus", 6), {100.0f, 2450.0f}, kEast, Formation::Line, "6-й егерский полк"},
      // The reserves.
      {22, Foot("trooperus", 12), {250.0f, 1700.0f}, kEast, Formation::Column, "Мушкетёрский полк, 2-й батальон"},
      {25, Foot("troopera", 12), {200.0f, 1850.0f}, kEast, Formation::Column, "Пехотный полк № 7"},
      {23, Foot("trooperizm", 12), {250.0f, 900.0f}, kEast, Formation::Column, "Гвардейский полк, 1-й батальон"},
      {24, Foot("trooperizm", 10), {150.0f, 1300.0f}, kEast, Formation::Column, "Гвардейский полк, 2-й батальон"},
      {27, Foot("troopera", 12), {200.0f, 480.0f}, kEast, Formation::Column, "Пехотный полк № 9, 1-й батальон"},
      {28, Foot("troopera", 10), {100.0f, 1050.0f}, kEast, Formation::Column, "Пехотный полк № 9, 2-й батальон"},
      {29, Foot("troopera", 12), {150.0f, 700.0f}, kEast, Formation::Column, "Пехотный полк № 9, 3-й батальон"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());
  for (const Squad& s : opponent) b.underCommand.push_back(s.number);

  b.triggers = {
      Trigger("trigger1", 31, {980.0f, 1300.0f}),   // the bridge's west end
      Trigger("trigger2", 32, {980.0f, 1750.0f}),   // the north ford's west end
      Trigger("trigger3", 33, {1040.0f, 850.0f}),   // the south ford's west end
      Trigger("trigger4", 34, {1450.0f, 1300.0f}),  // the line's centre
      Trigger("trigger5", 35, {1450.0f, 1700.0f}),  // the line's northern part
      Trigger("trigger6", 36, {1450.0f, 900.0f}),   // the line's southern part
  };
  b.triggers[0].thinkAfter = kSetOff;
  b.triggers[2].thinkAfter = kSetOff;
  return b;
}

}  // namespace tools::content::battles
