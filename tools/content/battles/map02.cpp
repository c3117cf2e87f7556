// 1805_3, the wood at Grenzbach. The opponent holds the west edge of the
// Grenzbach wood with two outposts: jägers (20, 21) north of the high road,
// a line battalion pair (15, 16) south of it, and his main line behind them
// along the edge (17, 18, 19, 22, 23). Each outpost is watched by a trigger
// that, as soon as its outpost is in a fight, calls its reserve out of the
// wood to the outpost's ground and keeps sending it there: trigger1 the
// cavalry (26, 27, 28) to the jägers, trigger2 two battalions (24, 25) to
// the line battalions. The player comes from the west with eight
// battalions, four companies of voltigeurs and two regiments of horse; his
// squads do not break (the library gives them a morale of ten), so the
// mission is won when the fourteen opponent's squads are destroyed or all
// that are left flee, and lost only when all twelve of the player's are
// destroyed.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 looks at squad 20 once and then at squad 21 until it is busy,
//   trigger2 at 15 once and then at 16: 21 and 16 are the outposts nearest
//   the player, and the triggers stand on their ground, so that the
//   reserves come up where the player first strikes;
// - the player's carabiners (squad 11) stand forward on the northern
//   flank, 530 units short of the jägers of squad 21 at the wood's corner,
//   out of each other's sight: nothing fires till the player goes forward,
//   and the first outpost he strikes calls its reserve out; the two armies'
//   main bodies stand 900 units apart, out of each other's sight too;
// - the reserves wait 600 units behind the outposts in the wood, out of
//   sight of the player's squads.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map02() {
  Battle b;
  b.folder = "map02";
  b.seed = 2;
  b.rolling = 16.0f;

  b.heights = {{{2050.0f, 1300.0f}, 420.0f, 30.0f}, {{500.0f, 1900.0f}, 300.0f, 24.0f}};
  b.woods = {{{2150.0f, 1900.0f}, 380.0f, 40}, {{2150.0f, 650.0f}, 380.0f, 40}, {{2350.0f, 1300.0f}, 260.0f, 24},
             {{350.0f, 500.0f}, 200.0f, 18}};
  b.roads.push_back({{{0.0f, 1250.0f}, {900.0f, 1270.0f}, {1700.0f, 1300.0f}, {2560.0f, 1320.0f}}});
  b.villages = {{{350.0f, 1250.0f}, 6, 100.0f}, {{1250.0f, 2300.0f}, 4, 90.0f}};

  // The player's army on the west, facing the wood; the carabiners of
  // squad 11 forward on the northern flank.
  b.squads = {
      {0, Foot("trooperf", 10), {800.0f, 1150.0f}, kEast, Formation::Line, "1-й батальон 24-го линейного полка"},
      {1, Foot("eger", 8), {850.0f, 700.0f}, kEast, Formation::Line, "Вольтижёры 24-го линейного полка"},
      {2, Foot("trooperf", 10), {800.0f, 1350.0f}, kEast, Formation::Line, "2-й батальон 24-го линейного полка"},
      {3, Foot("trooperf", 10), {750.0f, 950.0f}, kEast, Formation::Line, "1-й батальон 4-го линейного полка"},
      {4, Riders("ulanf", "horse_ulanf", 8), {450.0f, 950.0f}, kEast, Formation::Line, "1-й полк шеволежеров-улан"},
      {5, Foot("trooperf", 10), {750.0f, 1550.0f}, kEast, Formation::Line, "2-й батальон 4-го линейного полка"},
      {6, Foot("eger", 8), {850.0f, 1850.0f}, kEast, Formation::Line, "Вольтижёры 4-го линейного полка"},
      {7, Foot("eger", 8), {600.0f, 1250.0f}, kEast, Formation::Line, "Егеря 6-го лёгкого полка"},
      {8, Foot("trooperf", 10), {550.0f, 1050.0f}, kEast, Formation::Column, "1-й батальон 28-го линейного полка"},
      {9, Foot("trooperf", 10), {550.0f, 1450.0f}, kEast, Formation::Column, "2-й батальон 28-го линейного полка"},
      {10, Riders("f6gusar", "horse_6gusar", 8), {450.0f, 1600.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {11, Foot("eger", 8), {950.0f, 2000.0f}, kEast, Formation::Line, "Карабинеры 6-го лёгкого полка"},
  };
  const std::vector<Squad> opponent = {
      // The southern outpost, the nearer battalion (16) in front.
      {15, Foot("troopera", 10), {1750.0f, 800.0f}, kWest, Formation::Line, "Пехотный полк № 20, 1-й батальон"},
      {16, Foot("troopera", 10), {1550.0f, 700.0f}, kWest, Formation::Line, "Пехотный полк № 20, 2-й батальон"},
      // The main line along the wood's edge.
      {17, Foot("troopera", 10), {1750.0f, 1050.0f}, kWest, Formation::Line, "Пехотный полк № 23, 1-й батальон"},
      {18, Foot("jagger", 8), {1900.0f, 1300.0f}, kWest, Formation::Line, "Егерский батальон № 3"},
      {19, Foot("troopera", 10), {1750.0f, 1550.0f}, kWest, Formation::Line, "Пехотный полк № 23, 2-й батальон"},
      // The northern outpost: 21 at the wood's corner, 20 behind it.
      {20, Foot("jagger", 8), {1700.0f, 1900.0f}, kWest, Formation::Line, "Егерский батальон № 5, 2-я рота"},
      {21, Foot("jagger", 8), {1480.0f, 1950.0f}, kWest, Formation::Line, "Егерский батальон № 5, 1-я рота"},
      {22, Foot("troopera", 8), {1950.0f, 1050.0f}, kWest, Formation::Column, "Пехотный полк № 40, ландвер"},
      {23, Foot("troopera", 10), {1950.0f, 1550.0f}, kWest, Formation::Column, "Пехотный полк № 23, 3-й батальон"},
      // The reserves in the wood.
      {24, Foot("troopera", 10), {2250.0f, 650.0f}, kWest, Formation::Column, "Гренадерский батальон Мора"},
      {25, Foot("troopera", 10), {2300.0f, 800.0f}, kWest, Formation::Column, "Гренадерский батальон Шарля"},
      {26, Riders("gusara", "horse_gusara", 8), {2200.0f, 2000.0f}, kWest, Formation::Line, "Гусарский полк № 5"},
      {27, Riders("draguna", "horse_draguna", 8), {2300.0f, 2150.0f}, kWest, Formation::Line, "Драгунский полк № 3"},
      {28, Riders("auscyr", "horse_auscyr", 6), {2350.0f, 1850.0f}, kWest, Formation::Line, "Кирасирский полк № 4"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, {1500.0f, 1950.0f}),  // the northern outpost's ground, at the wood's corner
      Trigger("trigger2", 32, {1570.0f, 700.0f}),   // the southern outpost's ground
  };
  return b;
}

}  // namespace tools::content::battles
