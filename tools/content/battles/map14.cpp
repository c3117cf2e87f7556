// 1813_1, the crossing at Lauben. A river runs north to south through the
// middle of the field, crossed by the high road's bridge and, 400 units to
// the north, by a ford. The player's corps (Italian and Wuerttemberg
// battalions, hussars, cuirassiers, two batteries) stands on the west bank
// between the two crossings; the Austrians hold the east bank. Their
// triggers keep two groups on the corps and send them back whenever none
// of them is near it: four squads over the bridge (15 to 18), four over
// the ford (19 to 22), each led by a small vanguard battalion (15 and 16,
// 21 and 22) with the stronger battalions behind. When squad 15 is engaged,
// the hussars 24 are called, and when squad 22 is gone or engaged the
// hussars 23, in a moment when none of the group is left near the corps;
// when the four vanguard battalions 15, 16, 21 and 22 are all gone or
// fleeing, the grenadier reserve 29 marches to the bridge's east end. Two
// small battalions (27, 28) hold the village across the bridge and the
// cuirassiers 25 and 26 stand beside it; no trigger moves them. The
// mission is won when the fifteen Austrian squads are all destroyed or all
// that are left flee, and lost when the player's twelve are. A player who
// gives no order loses: his squads answer only the squad that fires on
// them, and the two groups break them one after another.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 and trigger2 both stand in the middle of the corps, 300 units
//   west of the river: the corps stands in columns, every squad's middle
//   within 200 units of that point, so a battalion of a group that stands
//   near it sees (270) whatever the corps has left, and a group does not
//   stand idle out of the corps' sight while one of its men is near the
//   point, when its trigger gives no order (kept at the crossings' west
//   ends, the groups stood idle there for good while the squads they had
//   not reached stood beyond their sight);
// - the mission file has trigger1 and trigger2 first look 4.5 s after the
//   start, so the groups, which start 800 to 1,500 units east of the
//   corps, reach it only after 7 s of mission time;
// - trigger3 stands at the bridge's east end, where the last reserve meets
//   a player who has crossed;
// - the reserves wait 1,000 units and more east of the river, beyond any
//   squad's sight, so only the triggers bring them on; the village's
//   squads, which only a player who attacks meets, are small, so that the
//   army that has beaten the groups can finish them;
// - every man stands more than 20 units from the men of any other squad
//   (a man within 20 of another squad's blocks its walk: the hussars 24
//   once stood in squad 18's line, which never stepped, and the columns 1
//   and 4 stand forward of the batteries' limbers, 50 ahead of their guns).
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

namespace {
// Game seconds before trigger1 and trigger2 first look, so that the groups
// set off only once the player has had a moment over his army.
constexpr float kGroupsSetOff = 4.5f;
}  // namespace

Battle Map14() {
  Battle b;
  b.folder = "map14";
  b.seed = 14;
  b.rolling = 14.0f;

  const Point bridge{1300.0f, 1250.0f}, ford{1290.0f, 1650.0f};
  b.rivers.push_back({{{1260.0f, 0.0f}, {1310.0f, 600.0f}, bridge, ford, {1330.0f, 2050.0f}, {1290.0f, 2560.0f}},
                      55.0f,
                      {{bridge, 60.0f, true}, {ford, 70.0f, false}}});
  b.roads.push_back({{{0.0f, 1230.0f}, bridge, {2560.0f, 1300.0f}}});
  b.roads.push_back({{{600.0f, 1250.0f}, {900.0f, 1600.0f}, ford, {2560.0f, 1750.0f}}});
  b.heights = {{{450.0f, 1450.0f}, 380.0f, 28.0f}, {{2050.0f, 2050.0f}, 360.0f, 34.0f}, {{2100.0f, 700.0f}, 380.0f, 26.0f}};
  b.villages = {{{1650.0f, 1050.0f}, 6, 100.0f}, {{350.0f, 2050.0f}, 5, 100.0f}};
  b.woods = {{{600.0f, 500.0f}, 260.0f, 28}, {{800.0f, 2350.0f}, 220.0f, 24}, {{1850.0f, 2350.0f}, 220.0f, 22},
             {{1800.0f, 350.0f}, 240.0f, 24}};

  // The player's corps on the west bank between the two crossings, facing
  // the river, in three lines of columns about the triggers' point.
  b.squads = {
      {0, Foot("trooperi", 16), {1120.0f, 1300.0f}, kEast, Formation::Column, "Гренадеры Итальянской гвардии, 1-й батальон"},
      {1, Foot("trooperi", 16), {1140.0f, 1400.0f}, kEast, Formation::Column, "Гренадеры Итальянской гвардии, 2-й батальон"},
      {2, Riders("f6gusar", "horse_6gusar", 4), {1000.0f, 1300.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {3, Riders("dorvacyr", "horse_dorvacyr", 4), {880.0f, 1300.0f}, kEast, Formation::Line, "4-й кирасирский полк"},
      {4, Foot("troopervur", 16), {1130.0f, 1500.0f}, kEast, Formation::Column, "Вюртембергский 1-й линейный полк"},
      {5, Foot("troopervur", 16), {1120.0f, 1600.0f}, kEast, Formation::Column, "Вюртембергский 2-й линейный полк"},
      {6, Foot("troopervur", 16), {880.0f, 1400.0f}, kEast, Formation::Column, "Вюртембергский 4-й линейный полк"},
      {7, Foot("troopervur", 16), {880.0f, 1500.0f}, kEast, Formation::Column, "Вюртембергский 6-й линейный полк"},
      {8, Riders("f6gusar", "horse_6gusar", 4), {1000.0f, 1600.0f}, kEast, Formation::Line, "8-й гусарский полк"},
      {9, Riders("dorvacyr", "horse_dorvacyr", 4), {880.0f, 1600.0f}, kEast, Formation::Line, "7-й кирасирский полк"},
      {10, Guns(1), {1000.0f, 1400.0f}, kEast, Formation::Line, "Пешая батарея Итальянской гвардии"},
      {11, Guns(1), {1000.0f, 1500.0f}, kEast, Formation::Line, "Вюртембергская конная батарея"},
  };
  // The Austrians: the two groups come over the crossings, the reserves
  // stay back until the triggers call them.
  const std::vector<Squad> opponent = {
      {15, Foot("troopera", 4), {1800.0f, 1230.0f}, kWest, Formation::Column, "Гренадерский батальон Брцезинского"},
      {16, Foot("troopera", 4), {1850.0f, 1330.0f}, kWest, Formation::Column, "Гренадерский батальон Пюрсбаха"},
      {17, Foot("troopera", 15), {2350.0f, 1100.0f}, kWest, Formation::Line, "Пехотный полк Штрауха"},
      {18, Foot("troopera", 15), {2350.0f, 1400.0f}, kWest, Formation::Line, "Пехотный полк Вюрцбурга"},
      {19, Foot("troopera", 15), {2400.0f, 1800.0f}, kWest, Formation::Line, "Пехотный полк Вайденфельда"},
      {20, Foot("troopera", 15), {2400.0f, 2050.0f}, kWest, Formation::Line, "Пехотный полк Кайзера"},
      {21, Foot("troopera", 4), {1850.0f, 1620.0f}, kWest, Formation::Column, "Пехотный полк эрцгерцога Карла"},
      {22, Foot("troopera", 4), {1900.0f, 1740.0f}, kWest, Formation::Column, "Пехотный полк Кольоредо"},
      {23, Riders("gusara", "horse_gusara", 4), {2250.0f, 1950.0f}, kWest, Formation::Line, "Гусарский полк Кинмайера"},
      {24, Riders("gusara", "horse_gusara", 4), {2450.0f, 1250.0f}, kWest, Formation::Line, "Гусарский полк Хессен-Хомбург"},
      {25, Riders("auscyr", "horse_auscyr", 2), {1750.0f, 1450.0f}, kWest, Formation::Line, "Кирасирский полк Лотарингии"},
      {26, Riders("auscyr", "horse_auscyr", 2), {1800.0f, 800.0f}, kWest, Formation::Line, "Кирасирский полк Альберта"},
      {27, Foot("troopera", 4), {1700.0f, 950.0f}, kWest, Formation::Line, "Пехотный полк Бельгард, 1-й батальон"},
      {28, Foot("troopera", 4), {1700.0f, 1170.0f}, kWest, Formation::Line, "Пехотный полк Бельгард, 2-й батальон"},
      {29, Foot("troopera", 8), {2450.0f, 1600.0f}, kWest, Formation::Column, "Гренадерский резерв"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  // Both groups are kept on the corps' middle.
  const Point corps{1000.0f, 1450.0f};
  TriggerPlace bridgeGroup = Trigger("trigger1", 31, corps);
  TriggerPlace fordGroup = Trigger("trigger2", 32, corps);
  bridgeGroup.thinkAfter = fordGroup.thinkAfter = kGroupsSetOff;
  b.triggers = {
      bridgeGroup,
      fordGroup,
      Trigger("trigger3", 33, {1460.0f, 1260.0f}),  // the bridge's east end
  };
  return b;
}

}  // namespace tools::content::battles
