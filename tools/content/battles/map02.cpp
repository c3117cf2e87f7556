// 1805_3, the wood at Grenzbach. The Grenzbach brook runs the length of the
// field between the armies, with the mill bridge at its south end as its
// only crossing. The player holds the ground west of it with six battalions,
// four companies of skirmishers and two regiments of horse; his squads do not
// break (the library gives them a morale of ten). The opponent comes out of
// the Grenzbach wood in the north-east: six columns (15, 16, 17, 19, 20, 21)
// march down the far bank to the bridge and over it onto the player's line,
// each on one of his squads; three battalions (18, 22, 23) stay at the
// wood's edge, the reserves in the southern wood. Two triggers watch the
// columns: trigger2 looks at squad 15 once, then at 16 until it is in a
// fight, and then sends the grenadiers 24 and 25 to the south end of the
// player's line and keeps sending them there; trigger1 looks at 20 once,
// then at 21, and then sends the cavalry 26, 27 and 28 to the north end. The
// mission is won when the fourteen opponent's squads are destroyed or all
// that are left flee, and lost only when all twelve of the player's are
// destroyed: a player who lets his squads only answer when they are hit is
// beaten squad by squad; one who sets them free to fire together beats the
// columns as they come over the bridge.
//
// Positions the mission leaves open, as chosen here:
// - the columns are stored already on the march (each man engaged with his
//   man of the squad his column goes for, at a walk), their controllers
//   still watching: none of them is in a fight when the triggers first look,
//   so trigger1 and trigger2 go on to watch squads 21 and 16 and hand over
//   only when those columns meet the player's squads. They start 2,400 units
//   and more by the bridge from the player's nearest squad, so their first
//   shots fall seven seconds into the battle (over a minute of the player's
//   time at the fastest speed): time to look and give orders;
// - the brook's only crossing lies at its south end, so that every column
//   and every reserve comes the long way round and the fight opens on the
//   player's southern flank;
// - the columns are line infantry, whose squads take up a fight as soon as
//   their men fire (a jäger company's men fire from 500 units, beyond the
//   350 its squad looks, and would fight without its squad knowing);
// - trigger2 stands at the south end of the player's line, where the
//   columns strike first, trigger1 at its north end, among his squads: the
//   reserves they send look from there for the squads left standing;
// - the opponent is the stronger (12 to 14 men to a squad against 8 to 10),
//   so that squads met one at a time are worn down.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map02() {
  Battle b;
  b.folder = "map02";
  b.seed = 2;
  b.rolling = 16.0f;

  // The Grenzbach runs the length of the field between the armies; the
  // mill bridge at its south end is its only crossing.
  const Point bridge{950.0f, 200.0f};
  b.rivers.push_back({{{980.0f, 2560.0f}, {930.0f, 1800.0f}, {970.0f, 1000.0f}, {bridge.x, bridge.y}, {940.0f, 0.0f}},
                      55.0f,
                      {{bridge, 60.0f, true}}});
  b.heights = {{{2000.0f, 1700.0f}, 420.0f, 30.0f}, {{350.0f, 1300.0f}, 300.0f, 24.0f}};
  b.woods = {{{2150.0f, 2150.0f}, 380.0f, 40}, {{2200.0f, 900.0f}, 380.0f, 40}, {{1500.0f, 2350.0f}, 200.0f, 18}};
  b.roads.push_back({{{0.0f, 1250.0f}, {600.0f, 1250.0f}, {800.0f, 600.0f}, {bridge.x, bridge.y}, {1700.0f, 600.0f},
                      {2560.0f, 1300.0f}}});
  b.villages = {{{250.0f, 2150.0f}, 5, 90.0f}, {{1500.0f, 500.0f}, 4, 90.0f}};

  // The player's army west of the brook, facing it.
  b.squads = {
      {0, Foot("trooperf", 10), {700.0f, 1150.0f}, kEast, Formation::Line, "1-й батальон 24-го линейного полка"},
      {1, Foot("eger", 8), {650.0f, 750.0f}, kEast, Formation::Line, "Вольтижёры 24-го линейного полка"},
      {2, Foot("trooperf", 10), {700.0f, 1350.0f}, kEast, Formation::Line, "2-й батальон 24-го линейного полка"},
      {3, Foot("trooperf", 10), {700.0f, 950.0f}, kEast, Formation::Line, "1-й батальон 4-го линейного полка"},
      {4, Riders("ulanf", "horse_ulanf", 8), {300.0f, 1050.0f}, kEast, Formation::Line, "1-й полк шеволежеров-улан"},
      {5, Foot("trooperf", 10), {700.0f, 1550.0f}, kEast, Formation::Line, "2-й батальон 4-го линейного полка"},
      {6, Foot("eger", 8), {650.0f, 1750.0f}, kEast, Formation::Line, "Вольтижёры 4-го линейного полка"},
      {7, Foot("eger", 8), {500.0f, 1250.0f}, kEast, Formation::Line, "Егеря 6-го лёгкого полка"},
      {8, Foot("trooperf", 10), {500.0f, 1050.0f}, kEast, Formation::Column, "1-й батальон 28-го линейного полка"},
      {9, Foot("trooperf", 10), {500.0f, 1450.0f}, kEast, Formation::Column, "2-й батальон 28-го линейного полка"},
      {10, Riders("f6gusar", "horse_6gusar", 8), {300.0f, 1450.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {11, Foot("eger", 8), {500.0f, 1650.0f}, kEast, Formation::Line, "Карабинеры 6-го лёгкого полка"},
  };
  const std::vector<Squad> opponent = {
      // The columns of the attack, in the north-east.
      {15, Foot("troopera", 14), {2200.0f, 2000.0f}, kSouth, Formation::Column, "Пехотный полк № 20, 1-й батальон"},
      {16, Foot("troopera", 14), {2400.0f, 2050.0f}, kSouth, Formation::Column, "Пехотный полк № 20, 2-й батальон"},
      {17, Foot("troopera", 14), {2000.0f, 2150.0f}, kSouth, Formation::Column, "Пехотный полк № 23, 1-й батальон"},
      {19, Foot("troopera", 14), {2200.0f, 2300.0f}, kSouth, Formation::Column, "Пехотный полк № 23, 2-й батальон"},
      {20, Foot("jagger", 12), {2400.0f, 2350.0f}, kSouth, Formation::Column, "Егерский батальон № 5, 2-я рота"},
      {21, Foot("troopera", 12), {2000.0f, 2400.0f}, kSouth, Formation::Column, "Пехотный полк № 40, 1-й батальон"},
      // What stays at the wood's south edge.
      {18, Foot("jagger", 8), {2000.0f, 1200.0f}, kWest, Formation::Line, "Егерский батальон № 3"},
      {22, Foot("troopera", 8), {2100.0f, 1350.0f}, kWest, Formation::Column, "Пехотный полк № 40, ландвер"},
      {23, Foot("troopera", 10), {2300.0f, 1350.0f}, kWest, Formation::Column, "Пехотный полк № 23, 3-й батальон"},
      // The reserves in the southern wood.
      {24, Foot("troopera", 12), {2250.0f, 800.0f}, kWest, Formation::Column, "Гренадерский батальон Мора"},
      {25, Foot("troopera", 12), {2350.0f, 950.0f}, kWest, Formation::Column, "Гренадерский батальон Шарля"},
      {26, Riders("gusara", "horse_gusara", 10), {2150.0f, 650.0f}, kWest, Formation::Line, "Гусарский полк № 5"},
      {27, Riders("draguna", "horse_draguna", 10), {2300.0f, 550.0f}, kWest, Formation::Line, "Драгунский полк № 3"},
      {28, Riders("auscyr", "horse_auscyr", 8), {2450.0f, 700.0f}, kWest, Formation::Line, "Кирасирский полк № 4"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());
  b.attacks = {{15, 1}, {16, 3}, {17, 0}, {19, 2}, {20, 8}, {21, 11}};

  b.triggers = {
      Trigger("trigger1", 31, {550.0f, 1700.0f}),
      Trigger("trigger2", 32, {600.0f, 900.0f}),
  };
  return b;
}

}  // namespace tools::content::battles
