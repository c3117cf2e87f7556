// 1805_7, the field of Brünfeld. Both armies meet on the open field before
// Brünfeld; the player's corps (squads 0 to 11) stands in the centre, a
// neighbouring division's three battalions (12 to 14, allies the player
// does not command) on its northern wing. The opponent marches up from the
// east and takes four positions, where his triggers hold his squads for the
// whole battle: every second each idle squad is sent back to its place, so
// a squad that chased an enemy returns once the chase is over. trigger1
// holds the vanguard (the jägers 15 and the battalions 16 and 17) on the
// knoll before the player's centre, trigger2 the landwehr 19 and 20 at the
// northern wood, trigger3 the landwehr 22 and 23 on the southern height,
// trigger4 the reserve (the battalions 25 and 26 and the jägers 28) at the
// west edge of Brünfeld. Once the jägers 15 are fighting, trigger5 brings
// the cuirassiers 18 from behind the village onto the vanguard's southern
// flank and holds them there. The grenadier battalions 21 and 24 and the
// battery 27 stand in Brünfeld under no trigger. No trigger ends the
// mission: it is won when the fourteen squads of the opponent are
// destroyed or all that are left flee, and lost when the player's twelve
// are destroyed or all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - every held squad starts 750 to 1,300 units east of its place, out of
//   every squad's sight and clear of the village's houses, so the
//   opponent's march to his positions (the triggers' first orders) is what
//   brings the fight on; the vanguard waits 1,250 units off, north of
//   Brünfeld;
// - trigger1's knoll stands 300 units before the player's centre, inside
//   the 350 units a light squad looks and beyond the 270 of a line squad:
//   the jägers 15 open the fire as they arrive, which wakes trigger5;
// - trigger5's place is 160 units before the player's line south of the
//   knoll, within 200 of his nearest battalions, inside the cuirassiers'
//   sight, so they charge as they come; they wait 1,450 units away behind
//   Brünfeld until then;
// - trigger2's place at the northern wood is 280 units from the allies and
//   420 from the player's northern wing: the landwehr and the allies fight
//   on their own while the player's corps is free to turn on the vanguard;
//   trigger3's height in the south is 390 units from the player's southern
//   wing, beyond the landwehr's sight, so they hold until the player goes
//   for them;
// - trigger4 stands at the west edge of Brünfeld, 1,150 units from the
//   player's line, with the grenadiers and the battery about it: the
//   village is the last position the player has to storm.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map06() {
  Battle b;
  b.folder = "map06";
  b.seed = 6;
  b.rolling = 12.0f;
  b.ownSideBound = 12;

  const Point knoll{1000.0f, 1300.0f}, cuirassierPost{860.0f, 1090.0f};
  const Point northWood{1100.0f, 2000.0f}, southHeight{1100.0f, 600.0f}, villageEdge{1850.0f, 1300.0f};
  const Point brunfeld{2080.0f, 1320.0f};
  b.heights = {{{knoll.x + 40.0f, knoll.y + 40.0f}, 260.0f, 16.0f},
               {{southHeight.x + 60.0f, southHeight.y - 40.0f}, 320.0f, 30.0f},
               {{350.0f, 1300.0f}, 380.0f, 20.0f}};
  b.woods = {{{northWood.x + 50.0f, northWood.y + 280.0f}, 200.0f, 24},
             {{300.0f, 2300.0f}, 200.0f, 18},
             {{2300.0f, 500.0f}, 240.0f, 22}};
  b.villages = {{brunfeld, 8, 120.0f}};
  b.roads.push_back({{{0.0f, 1300.0f}, {700.0f, 1300.0f}, knoll, villageEdge, brunfeld, {2560.0f, 1350.0f}}});
  b.roads.push_back({{{villageEdge.x, villageEdge.y}, {1500.0f, 1800.0f}, northWood}});

  // The corps in two lines, the light companies out in front.
  b.squads = {
      {0, Foot("trooperf", 12), {700.0f, 1200.0f}, kEast, Formation::Line, "1-й батальон 17-го линейного полка"},
      {1, Foot("trooperf", 12), {700.0f, 1420.0f}, kEast, Formation::Line, "2-й батальон 17-го линейного полка"},
      {2, Riders("dorvacyr", "horse_dorvacyr", 8), {380.0f, 1300.0f}, kEast, Formation::Line,
       "9-й кирасирский полк"},
      {3, Foot("eger", 10), {760.0f, 1640.0f}, kEast, Formation::Line, "Вольтижёры 17-го линейного полка"},
      {4, Foot("trooperf", 12), {700.0f, 980.0f}, kEast, Formation::Line, "1-й батальон 30-го линейного полка"},
      {5, Foot("trooperf", 12), {700.0f, 1860.0f}, kEast, Formation::Line, "2-й батальон 30-го линейного полка"},
      {6, Guns(), {560.0f, 1300.0f}, kEast, Formation::Line, "Пешая батарея 7-го артиллерийского полка"},
      {7, Foot("trooperf", 12), {520.0f, 1100.0f}, kEast, Formation::Column, "1-й батальон 51-го линейного полка"},
      {8, Foot("trooperf", 12), {520.0f, 1520.0f}, kEast, Formation::Column, "2-й батальон 51-го линейного полка"},
      {9, Foot("eger", 10), {760.0f, 800.0f}, kEast, Formation::Line, "Вольтижёры 30-го линейного полка"},
      {10, Riders("f6gusar", "horse_6gusar", 8), {420.0f, 800.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {11, Riders("ulanf", "horse_ulanf", 8), {420.0f, 1800.0f}, kEast, Formation::Line, "1-й уланский полк"},
      // The neighbouring division on the northern wing.
      {12, Foot("trooperf", 12), {820.0f, 2000.0f}, kEast, Formation::Line, "1-й батальон 61-го линейного полка"},
      {13, Foot("trooperf", 12), {760.0f, 2180.0f}, kEast, Formation::Line, "2-й батальон 61-го линейного полка"},
      {14, Foot("trooperf", 12), {600.0f, 2080.0f}, kEast, Formation::Column, "3-й батальон 61-го линейного полка"},
  };
  const std::vector<Squad> opponent = {
      // The vanguard, marching up for the knoll.
      {15, Foot("egerpr", 8), {2150.0f, 1700.0f}, kWest, Formation::Line, "Стрелковый батальон авангарда"},
      {16, Foot("trooperaus", 10), {2250.0f, 1620.0f}, kWest, Formation::Column, "Пехотный полк № 12, 1-й батальон"},
      {17, Foot("trooperaus", 10), {2250.0f, 1800.0f}, kWest, Formation::Column, "Пехотный полк № 12, 2-й батальон"},
      // The cuirassiers behind Brünfeld.
      {18, Riders("auscyr", "horse_auscyr", 8), {2300.0f, 900.0f}, kWest, Formation::Column, "Кирасирский полк № 3"},
      // The landwehr for the northern wood and the southern height.
      {19, Foot("landwer", 10), {1900.0f, 2300.0f}, kWest, Formation::Column, "1-й ландверный батальон"},
      {20, Foot("landwer", 10), {1950.0f, 2150.0f}, kWest, Formation::Column, "2-й ландверный батальон"},
      {22, Foot("landwer", 10), {1900.0f, 300.0f}, kWest, Formation::Column, "3-й ландверный батальон"},
      {23, Foot("landwer", 10), {1950.0f, 450.0f}, kWest, Formation::Column, "4-й ландверный батальон"},
      // The reserve for the village's edge, and what stands in Brünfeld.
      {25, Foot("trooperaus", 10), {2450.0f, 1750.0f}, kWest, Formation::Column, "Пехотный полк № 5, 1-й батальон"},
      {26, Foot("trooperaus", 10), {2450.0f, 1900.0f}, kWest, Formation::Column, "Пехотный полк № 5, 2-й батальон"},
      {28, Foot("egerpr", 8), {2400.0f, 2050.0f}, kWest, Formation::Line, "Стрелковый батальон резерва"},
      {21, Foot("trooperaus", 10), {2000.0f, 1100.0f}, kWest, Formation::Line, "Гренадерский батальон № 1"},
      {24, Foot("trooperaus", 10), {2000.0f, 1550.0f}, kWest, Formation::Line, "Гренадерский батальон № 2"},
      {27, Guns(), {1900.0f, 1180.0f}, kWest, Formation::Line, "Пешая батарея резерва"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, knoll),           // the knoll before the player's centre
      Trigger("trigger2", 32, northWood),       // the northern wood's edge
      Trigger("trigger3", 33, southHeight),     // the southern height
      Trigger("trigger4", 34, villageEdge),     // Brünfeld's west edge
      Trigger("trigger5", 35, cuirassierPost),  // the vanguard's southern flank
  };
  return b;
}

}  // namespace tools::content::battles
