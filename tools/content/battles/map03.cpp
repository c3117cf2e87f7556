// 1805_4, the village of Steinau. The player holds Steinau on the west of
// the field with two battalions of light infantry, three of the line, a
// battalion of grenadiers, three companies of voltigeurs, two regiments of
// hussars and a gun. The opponent attacks from the heights in the east:
// from the start trigger1 and trigger2 lead a column each onto the north
// and south ends of the village (the jägers 17 with the dragoons 20, the
// jägers 19 with the cossacks 21) and keep sending them there; his jägers
// 16 and 25 are already skirmishing with the player's pickets in front of
// the village, so that at once trigger3 brings the cossacks 21 and 22 to
// where 16 fights and trigger4 the jägers 23 and the cossacks 22 to where
// 25 does. The rest (15, 18, 24, 26, 27, 28) stays on the heights. The
// mission is won when the fourteen opponent's squads are destroyed or all
// that are left flee, and lost when the player's eleven are destroyed or
// all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 and trigger2 stand 250 units in front of the village's north
//   and south ends, so that their columns come at the player from the
//   first seconds and are met there by the whole line: the fight comes to
//   an idle player at once;
// - trigger3 and trigger4 stand where the jägers 16 and 25 skirmish, 320
//   units from the pickets 9 and 10 (inside the 350 a light infantry squad
//   sees): the jägers open fire at once, so both triggers call their
//   squads in the first second of every game;
// - the attackers are light infantry, whose fire kills at 300 units, and
//   horse; their squads are small (four to six) beside the player's twelve
//   and fourteen, so that a line that stands and fires holds, while one
//   that walks into them is destroyed;
// - the heights' squads stand 1,100 units from the village, beyond every
//   squad's sight: the player must go up to them to finish the battle.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map03() {
  Battle b;
  b.folder = "map03";
  b.seed = 3;
  b.rolling = 14.0f;

  const Point village{700.0f, 1280.0f};
  b.heights = {{{2150.0f, 1300.0f}, 500.0f, 45.0f}, {{350.0f, 600.0f}, 260.0f, 20.0f}};
  b.villages = {{village, 9, 100.0f}, {{2350.0f, 2200.0f}, 4, 90.0f}};
  b.woods = {{{1500.0f, 2250.0f}, 300.0f, 30}, {{1500.0f, 350.0f}, 300.0f, 30}, {{300.0f, 2100.0f}, 220.0f, 20}};
  b.roads.push_back({{{0.0f, 1280.0f}, {village.x, village.y}, {1600.0f, 1300.0f}, {2560.0f, 1350.0f}}});

  b.squads = {
      {0, Foot("eger", 12), {700.0f, 1120.0f}, kEast, Formation::Line, "1-й батальон 10-го лёгкого полка"},
      {1, Foot("eger", 12), {700.0f, 1440.0f}, kEast, Formation::Line, "2-й батальон 10-го лёгкого полка"},
      {2, Foot("trooperf", 14), {680.0f, 1650.0f}, kEast, Formation::Line, "1-й батальон 43-го линейного полка"},
      {3, Foot("trooperf", 14), {680.0f, 900.0f}, kEast, Formation::Line, "2-й батальон 43-го линейного полка"},
      {4, Guns(), {480.0f, 1280.0f}, kEast, Formation::Line, "Конная батарея гвардии"},
      {5, Riders("f6gusar", "horse_6gusar", 8), {450.0f, 1700.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {6, Foot("eger", 12), {560.0f, 1050.0f}, kEast, Formation::Line, "Вольтижёры 36-го линейного полка"},
      {7, Riders("f6gusar", "horse_6gusar", 8), {450.0f, 850.0f}, kEast, Formation::Line, "9-й гусарский полк"},
      {8, Foot("trooperf", 14), {550.0f, 1500.0f}, kEast, Formation::Column, "Гренадеры 43-го линейного полка"},
      {9, Foot("eger", 12), {950.0f, 1720.0f}, kEast, Formation::Line, "Вольтижёры 43-го линейного полка"},
      {10, Foot("eger", 12), {950.0f, 850.0f}, kEast, Formation::Line, "Вольтижёры 10-го лёгкого полка"},
  };
  const std::vector<Squad> opponent = {
      {15, Foot("egerus", 4), {2050.0f, 1100.0f}, kWest, Formation::Line, "6-й егерский полк, 1-й батальон"},
      {16, Foot("egerus", 4), {1270.0f, 1720.0f}, kWest, Formation::Line, "7-й егерский полк, стрелки"},
      {17, Foot("egerus", 6), {2000.0f, 1800.0f}, kWest, Formation::Column, "6-й егерский полк, 2-й батальон"},
      {18, Guns(), {2200.0f, 1300.0f}, kWest, Formation::Line, "Батарейная рота 4-й бригады"},
      {19, Foot("egerus", 6), {2000.0f, 750.0f}, kWest, Formation::Column, "8-й егерский полк, 1-й батальон"},
      {20, Riders("dragun", "horse_dragun", 6), {2150.0f, 1900.0f}, kWest, Formation::Line, "Киевский драгунский полк"},
      {21, Riders("kazak", "horse_kazak", 6), {2150.0f, 650.0f}, kWest, Formation::Line, "Донской полк Сысоева"},
      {22, Riders("kazak", "horse_kazak", 6), {2250.0f, 1000.0f}, kWest, Formation::Line, "Донской полк Денисова"},
      {23, Foot("egerus", 6), {2250.0f, 1600.0f}, kWest, Formation::Column, "8-й егерский полк, 2-й батальон"},
      {24, Riders("ahgusar", "horse_ahgusar", 4), {2350.0f, 1300.0f}, kWest, Formation::Line, "Павлоградский гусарский полк"},
      {25, Foot("egerus", 4), {1270.0f, 840.0f}, kWest, Formation::Line, "8-й егерский полк, стрелки"},
      {26, Foot("egerus", 4), {2050.0f, 1500.0f}, kWest, Formation::Line, "7-й егерский полк, 1-й батальон"},
      {27, Foot("egerus", 4), {2300.0f, 1450.0f}, kWest, Formation::Column, "7-й егерский полк, 2-й батальон"},
      {28, Riders("ahgusar", "horse_ahgusar", 4), {2350.0f, 1150.0f}, kWest, Formation::Line, "Мариупольский гусарский полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, {950.0f, 1560.0f}),  // the village's north end
      Trigger("trigger2", 32, {950.0f, 1010.0f}),  // the village's south end
      Trigger("trigger3", 33, {1270.0f, 1720.0f}),  // where the jägers 16 skirmish
      Trigger("trigger4", 34, {1270.0f, 840.0f}),   // where the jägers 25 skirmish
  };
  return b;
}

}  // namespace tools::content::battles
