// 1813_1, the crossing at Lauben. A river runs north to south through the
// middle of the field, crossed by the high road's bridge and by a ford to
// the north. The player's corps (Italian and Wuerttemberg battalions,
// hussars, cuirassiers, two batteries) stands on the west bank; the
// Austrians hold the east bank. Their triggers keep two groups on the
// player's bank, each at the west end of a crossing, and send them back
// whenever none of them is near it: four squads at the bridge (15 to 18),
// four at the ford (19 to 22), each led by a small vanguard battalion (15
// and 16, 21 and 22) with the stronger battalions behind. When squad 15 is
// engaged, the hussars 24 are called to the bridge, and when squad 22 is
// gone or engaged the hussars 23 to the ford, in a moment when none of the
// group is left at its crossing; when the four vanguard battalions 15, 16,
// 21 and 22 are all gone or fleeing, the grenadier reserve 29 marches to
// the bridge's east end. Two battalions (27, 28) hold the village across
// the bridge and the cuirassiers 25 and 26 stand beside it. The mission is
// won when the fifteen Austrian squads are all destroyed or all that are
// left flee, and lost when the player's twelve are.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 and trigger2 stand on the player's bank at the west ends of
//   the bridge and of the ford, 200 units in front of the player's line:
//   the vanguards start 500 units east of them and come over at once, the
//   battalions behind them 1,000 units east, so the fight comes to the
//   player within the first half minute of play, in two waves;
// - trigger3 stands at the bridge's east end, where the last reserve meets
//   a player who has crossed;
// - the reserves wait 1,000 units and more east of the river, beyond any
//   squad's sight, so only the triggers bring them on.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map14() {
  Battle b;
  b.folder = "map14";
  b.seed = 14;
  b.rolling = 14.0f;

  const Point bridge{1300.0f, 1250.0f}, ford{1330.0f, 2050.0f};
  b.rivers.push_back({{{1260.0f, 0.0f}, {1310.0f, 600.0f}, bridge, {1280.0f, 1650.0f}, ford, {1290.0f, 2560.0f}},
                      55.0f,
                      {{bridge, 60.0f, true}, {ford, 70.0f, false}}});
  b.roads.push_back({{{0.0f, 1230.0f}, bridge, {2560.0f, 1300.0f}}});
  b.roads.push_back({{{600.0f, 1250.0f}, {900.0f, 2000.0f}, ford, {2560.0f, 2100.0f}}});
  b.heights = {{{450.0f, 1250.0f}, 380.0f, 28.0f}, {{2050.0f, 1600.0f}, 360.0f, 34.0f}, {{2100.0f, 700.0f}, 380.0f, 26.0f}};
  b.villages = {{{1650.0f, 1050.0f}, 6, 100.0f}, {{350.0f, 1750.0f}, 5, 100.0f}};
  b.woods = {{{600.0f, 500.0f}, 260.0f, 28}, {{800.0f, 2350.0f}, 220.0f, 24}, {{1850.0f, 2350.0f}, 220.0f, 22},
             {{1800.0f, 350.0f}, 240.0f, 24}};

  // The player's corps on the west bank, facing the river.
  b.squads = {
      {0, Foot("trooperi", 16), {950.0f, 1150.0f}, kEast, Formation::Line, "Гренадеры Итальянской гвардии, 1-й батальон"},
      {1, Foot("trooperi", 16), {950.0f, 1350.0f}, kEast, Formation::Line, "Гренадеры Итальянской гвардии, 2-й батальон"},
      {2, Riders("f6gusar", "horse_6gusar", 4), {700.0f, 950.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {3, Riders("dorvacyr", "horse_dorvacyr", 4), {700.0f, 1250.0f}, kEast, Formation::Line, "4-й кирасирский полк"},
      {4, Foot("troopervur", 16), {950.0f, 1550.0f}, kEast, Formation::Line, "Вюртембергский 1-й линейный полк"},
      {5, Foot("troopervur", 16), {980.0f, 1850.0f}, kEast, Formation::Line, "Вюртембергский 2-й линейный полк"},
      {6, Foot("troopervur", 16), {980.0f, 2050.0f}, kEast, Formation::Line, "Вюртембергский 4-й линейный полк"},
      {7, Foot("troopervur", 16), {980.0f, 2250.0f}, kEast, Formation::Line, "Вюртембергский 6-й линейный полк"},
      {8, Riders("f6gusar", "horse_6gusar", 4), {720.0f, 2200.0f}, kEast, Formation::Line, "8-й гусарский полк"},
      {9, Riders("dorvacyr", "horse_dorvacyr", 4), {700.0f, 1700.0f}, kEast, Formation::Line, "7-й кирасирский полк"},
      {10, Guns(1), {780.0f, 1250.0f}, kEast, Formation::Line, "Пешая батарея Итальянской гвардии"},
      {11, Guns(1), {800.0f, 2000.0f}, kEast, Formation::Line, "Вюртембергская конная батарея"},
  };
  // The Austrians: the two groups come over the crossings, the reserves
  // stay back until the triggers call them.
  const std::vector<Squad> opponent = {
      {15, Foot("troopera", 4), {1800.0f, 1230.0f}, kWest, Formation::Column, "Гренадерский батальон Брцезинского"},
      {16, Foot("troopera", 4), {1850.0f, 1330.0f}, kWest, Formation::Column, "Гренадерский батальон Пюрсбаха"},
      {17, Foot("troopera", 8), {2350.0f, 1100.0f}, kWest, Formation::Line, "Пехотный полк Штрауха"},
      {18, Foot("troopera", 8), {2350.0f, 1450.0f}, kWest, Formation::Line, "Пехотный полк Вюрцбурга"},
      {19, Foot("troopera", 8), {2400.0f, 1900.0f}, kWest, Formation::Line, "Пехотный полк Вайденфельда"},
      {20, Foot("troopera", 8), {2400.0f, 2200.0f}, kWest, Formation::Line, "Пехотный полк Кайзера"},
      {21, Foot("troopera", 4), {1850.0f, 2000.0f}, kWest, Formation::Column, "Пехотный полк эрцгерцога Карла"},
      {22, Foot("troopera", 4), {1900.0f, 2120.0f}, kWest, Formation::Column, "Пехотный полк Кольоредо"},
      {23, Riders("gusara", "horse_gusara", 4), {2350.0f, 2000.0f}, kWest, Formation::Line, "Гусарский полк Кинмайера"},
      {24, Riders("gusara", "horse_gusara", 4), {2350.0f, 1400.0f}, kWest, Formation::Line, "Гусарский полк Хессен-Хомбург"},
      {25, Riders("auscyr", "horse_auscyr", 4), {1750.0f, 1450.0f}, kWest, Formation::Line, "Кирасирский полк Лотарингии"},
      {26, Riders("auscyr", "horse_auscyr", 4), {1800.0f, 800.0f}, kWest, Formation::Line, "Кирасирский полк Альберта"},
      {27, Foot("troopera", 8), {1700.0f, 950.0f}, kWest, Formation::Line, "Пехотный полк Бельгард, 1-й батальон"},
      {28, Foot("troopera", 8), {1700.0f, 1170.0f}, kWest, Formation::Line, "Пехотный полк Бельгард, 2-й батальон"},
      {29, Foot("troopera", 8), {2400.0f, 1650.0f}, kWest, Formation::Column, "Гренадерский резерв"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, {1150.0f, 1240.0f}),  // the bridge's west end
      Trigger("trigger2", 32, {1180.0f, 2050.0f}),  // the ford's west end
      Trigger("trigger3", 33, {1460.0f, 1260.0f}),  // the bridge's east end
  };
  return b;
}

}  // namespace tools::content::battles
