// 1805_2, the bridge at Velzau. A river runs north to south across the
// field with one bridge on the high road and a ford north and south of it.
// The player holds the heights west of the river: three battalions of the
// line, hussars and cuirassiers, a battery, above the crossroads where the
// north ford's road meets the high road. The opponent comes from the east
// in waves that the triggers release one after another: the vanguard (15)
// is driven over the river to the crossroads from the start; when it falls
// or breaks, a battalion and hussars (16, 18) follow to the same place;
// when that battalion is gone, a battalion (20) comes over the north ford;
// when that one is gone, a battalion and cuirassiers (17, 19) over the
// south ford; when that battalion is gone, the guns (21) are brought over
// the bridge to its west end. Each wave, once at its trigger, is thrown at
// the lowest of the player's squads that still stands. The mission is won
// when the seven opponent's squads are destroyed or all that are left flee,
// and lost when the player's six are. Held with the squads free to fire
// where they stand and the battery working, the heights hold; an army left
// to answer only when it is hit is beaten squad by squad by the waves.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 stands at the crossroads at the foot of the heights, 200
//   units short of the player's line, so the vanguard must cross the river
//   and climb under the player's muskets and guns, and squads 16 and 18
//   gather there too (within its 80 units, the trigger's own arrival
//   radius);
// - trigger2 and trigger3 stand at the west ends of the fords, so the
//   second and third waves come at the player's flanks; trigger4 at the
//   west end of the bridge, the guns' last stand: a gun that a trigger
//   brings up arrives limbered, does not deploy and stands there for good
//   (its crew only takes the player's first squad as its target), so it
//   must stand where the player sees it: 560 units before his line, in a
//   screen's reach of the heights. At the bridge's east end, 900 units
//   out, a player who fights with what he sees never found it and the
//   battle stood still;
// - the waves are as strong as the player's squads or a little more (14,
//   12 and 12 men, eight riders), so that one met only where it strikes
//   wins its fight;
// - the reserves wait 900 to 1,100 units east of the river, out of sight
//   of the player's squads (no squad searches further than 350), so only
//   the triggers bring them on;
// - the vanguard starts in the far north-east corner of the field, out of
//   every sight: its march over the bridge to the heights is the longest
//   the field allows, about seven seconds of game time (over a minute of
//   the player's at the fastest speed), time to look and give orders
//   before the first shot.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map01() {
  Battle b;
  b.folder = "map01";
  b.seed = 1;
  b.rolling = 12.0f;

  constexpr float kSouthWest = -2.3561945f;
  const Point bridge{1250.0f, 1300.0f}, northFord{1190.0f, 2050.0f}, southFord{1190.0f, 560.0f};
  b.rivers.push_back({{{1150.0f, 0.0f}, {1190.0f, 560.0f}, {1250.0f, 1300.0f}, {1190.0f, 2050.0f}, {1150.0f, 2560.0f}},
                      55.0f,
                      {{bridge, 60.0f, true}, {northFord, 70.0f, false}, {southFord, 70.0f, false}}});
  b.roads.push_back({{{0.0f, 1300.0f}, {bridge.x, bridge.y}, {2560.0f, 1320.0f}}});
  b.roads.push_back({{{700.0f, 1300.0f}, {900.0f, 2050.0f}, {northFord.x, northFord.y}, {2560.0f, 2150.0f}}});
  b.heights = {{{500.0f, 1300.0f}, 420.0f, 30.0f}, {{2000.0f, 1900.0f}, 350.0f, 35.0f}, {{2100.0f, 600.0f}, 380.0f, 28.0f}};
  b.villages = {{{820.0f, 1560.0f}, 6, 100.0f}, {{2350.0f, 1050.0f}, 5, 100.0f}};
  b.woods = {{{450.0f, 600.0f}, 260.0f, 30}, {{450.0f, 2050.0f}, 240.0f, 26}, {{1700.0f, 2350.0f}, 220.0f, 22},
             {{1750.0f, 300.0f}, 220.0f, 22}};

  // The player's army on the heights west of the river, facing the bridge.
  b.squads = {
      {0, Foot("trooperf"), {540.0f, 1300.0f}, kEast, Formation::Line, "1-й батальон 17-го линейного полка"},
      {1, Foot("trooperf"), {520.0f, 1130.0f}, kEast, Formation::Line, "Гренадеры 17-го линейного полка"},
      {2, Foot("trooperf"), {520.0f, 1470.0f}, kEast, Formation::Line, "2-й батальон 17-го линейного полка"},
      {3, Riders("f6gusar", "horse_6gusar", 8), {300.0f, 1000.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {4, Riders("dorvacyr", "horse_dorvacyr", 8), {300.0f, 1650.0f}, kEast, Formation::Line, "3-й кирасирский полк"},
      {5, Guns(), {400.0f, 1300.0f}, kEast, Formation::Line, "Пешая батарея 5-го артиллерийского полка"},
  };
  // The opponent's: the vanguard in the north-east corner, the waves east
  // of the river.
  const std::vector<Squad> opponent = {
      {15, Foot("troopera", 14), {2420.0f, 2420.0f}, kSouthWest, Formation::Column, "Авангард: гренадерский батальон"},
      {16, Foot("troopera", 12), {2150.0f, 1150.0f}, kWest, Formation::Line, "Пехотный полк № 4, 1-й батальон"},
      {17, Foot("troopera", 12), {2150.0f, 700.0f}, kWest, Formation::Line, "Пехотный полк № 4, 2-й батальон"},
      {18, Riders("gusara", "horse_gusara", 8), {2250.0f, 1500.0f}, kWest, Formation::Line, "Гусарский полк № 3"},
      {19, Riders("auscyr", "horse_auscyr", 8), {2300.0f, 800.0f}, kWest, Formation::Line, "Кирасирский полк № 2"},
      {20, Foot("troopera", 12), {2150.0f, 2050.0f}, kWest, Formation::Line, "Пехотный полк № 9"},
      {21, Guns(), {2400.0f, 1400.0f}, kWest, Formation::Line, "Батарея резерва"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, {740.0f, 1300.0f}),   // the crossroads below the heights
      Trigger("trigger2", 32, {1040.0f, 2040.0f}),  // the north ford's west end
      Trigger("trigger3", 33, {1040.0f, 570.0f}),   // the south ford's west end
      Trigger("trigger4", 34, {1100.0f, 1300.0f}),  // the bridge's west end
  };
  return b;
}

}  // namespace tools::content::battles
