// 1805_4, the village of Steinau. The player holds Steinau on the west of
// the field with two battalions of light infantry, three of the line, a
// battalion of grenadiers, three companies of voltigeurs, two regiments of
// hussars and a gun. The opponent attacks from the heights in the east:
// trigger1 and trigger2 lead a column each into the north and south ends
// of the village (the jägers 17 and 20 from the north-east, 19 and 21 from
// the south-east) and keep sending them there; his jägers 16 and 25 have
// worked round the village's flanks, and once either is in a fight
// trigger3 brings the jägers 21 and the cossacks 22 to the skirmish of 16,
// trigger4 the jägers 23 and the cossacks 22 to that of 25. The rest (15,
// 18, 24, 26, 27, 28) stays on the heights. The mission is won when the
// fourteen opponent's squads are destroyed or all that are left flee, and
// lost when the player's eleven are destroyed or all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - Steinau stands at the field's west edge and the columns start in the
//   far corners of the east, some 2,000 units from the nearest of the
//   player's squads; trigger1 and trigger2 are stored with their first
//   look due two and a half seconds into the battle, so the columns set
//   off then and come within sight of the village seven seconds after the
//   start (over a minute of the player's at the fastest speed): an idle
//   player has time to look and to give orders, and the fight comes to him
//   all the same. The columns are all foot: horse would ride that way in
//   half the time;
// - trigger1 and trigger2 stand inside the village's north and south ends,
//   among the player's squads, so that a column that has beaten the squad
//   it met first looks from there for the next: a player who leaves his
//   squads to answer only when they are hit is beaten squad by squad;
// - the jägers 16 and 25 stand off the village's north and south flanks,
//   420 units and more from the nearest of the player's squads, beyond the
//   350 a light infantry squad sees: they open fire when the player's
//   squads go out to them, or when a broken squad of his runs their way,
//   and then trigger3 and trigger4 call their squads to the flanks, where
//   they look for what is left of the village's garrison; the triggers
//   stand 300 units nearer the village than the jägers, so that a click on
//   a jäger's flag is not taken for one on the trigger's;
// - the attackers are light infantry, whose fire kills at 300 units, and
//   horse; the columns' squads (six to ten) are smaller than the player's
//   twelve and fourteen, so that a line that stands free and fires
//   together holds, while squads that only answer, one at a time, are
//   worn down;
// - the heights' squads stand 1,700 units and more from the village,
//   beyond every squad's sight: the player must go up to them to finish
//   the battle.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

namespace {
// Game seconds before trigger1 and trigger2 first look, and the columns set
// off from the corners.
constexpr float kColumnsSetOff = 2.5f;
}  // namespace

Battle Map03() {
  Battle b;
  b.folder = "map03";
  b.seed = 3;
  b.rolling = 14.0f;

  const Point village{380.0f, 1280.0f};
  b.heights = {{{2150.0f, 1300.0f}, 500.0f, 45.0f}, {{250.0f, 600.0f}, 220.0f, 20.0f}};
  b.villages = {{village, 9, 100.0f}, {{1500.0f, 2350.0f}, 4, 90.0f}};
  b.woods = {{{1000.0f, 2350.0f}, 250.0f, 24}, {{1000.0f, 250.0f}, 250.0f, 24}, {{150.0f, 2150.0f}, 180.0f, 16}};
  b.roads.push_back({{{0.0f, 1280.0f}, {village.x, village.y}, {1600.0f, 1300.0f}, {2560.0f, 1350.0f}}});

  b.squads = {
      {0, Foot("eger", 12), {420.0f, 1120.0f}, kEast, Formation::Line, "1-й батальон 10-го лёгкого полка"},
      {1, Foot("eger", 12), {420.0f, 1440.0f}, kEast, Formation::Line, "2-й батальон 10-го лёгкого полка"},
      {2, Foot("trooperf", 14), {400.0f, 1650.0f}, kEast, Formation::Line, "1-й батальон 43-го линейного полка"},
      {3, Foot("trooperf", 14), {400.0f, 900.0f}, kEast, Formation::Line, "2-й батальон 43-го линейного полка"},
      {4, Guns(), {200.0f, 1280.0f}, kEast, Formation::Line, "Конная батарея гвардии"},
      {5, Riders("f6gusar", "horse_6gusar", 8), {170.0f, 1700.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {6, Foot("eger", 12), {280.0f, 1050.0f}, kEast, Formation::Line, "Вольтижёры 36-го линейного полка"},
      {7, Riders("f6gusar", "horse_6gusar", 8), {200.0f, 880.0f}, kEast, Formation::Line, "9-й гусарский полк"},
      {8, Foot("trooperf", 14), {270.0f, 1500.0f}, kEast, Formation::Column, "Гренадеры 43-го линейного полка"},
      {9, Foot("eger", 12), {560.0f, 1720.0f}, kEast, Formation::Line, "Вольтижёры 43-го линейного полка"},
      {10, Foot("eger", 12), {560.0f, 850.0f}, kEast, Formation::Line, "Вольтижёры 10-го лёгкого полка"},
  };
  const std::vector<Squad> opponent = {
      {15, Foot("egerus", 8), {2050.0f, 1100.0f}, kWest, Formation::Line, "6-й егерский полк, 1-й батальон"},
      {16, Foot("egerus", 4), {500.0f, 2150.0f}, kWest, Formation::Line, "7-й егерский полк, стрелки"},
      {17, Foot("egerus", 10), {2420.0f, 2380.0f}, kWest, Formation::Column, "6-й егерский полк, 2-й батальон"},
      {18, Guns(), {2200.0f, 1300.0f}, kWest, Formation::Line, "Батарейная рота 4-й бригады"},
      {19, Foot("egerus", 10), {2420.0f, 180.0f}, kWest, Formation::Column, "8-й егерский полк, 1-й батальон"},
      {20, Foot("egerus", 6), {2500.0f, 2480.0f}, kWest, Formation::Column, "6-й егерский полк, 3-й батальон"},
      {21, Foot("egerus", 6), {2500.0f, 80.0f}, kWest, Formation::Column, "8-й егерский полк, 3-й батальон"},
      {22, Riders("kazak", "horse_kazak", 6), {2250.0f, 1000.0f}, kWest, Formation::Line, "Донской полк Денисова"},
      {23, Foot("egerus", 6), {2250.0f, 1600.0f}, kWest, Formation::Column, "8-й егерский полк, 2-й батальон"},
      {24, Riders("ahgusar", "horse_ahgusar", 6), {2350.0f, 1300.0f}, kWest, Formation::Line, "Павлоградский гусарский полк"},
      {25, Foot("egerus", 4), {500.0f, 380.0f}, kWest, Formation::Line, "8-й егерский полк, стрелки"},
      {26, Foot("egerus", 8), {2050.0f, 1500.0f}, kWest, Formation::Line, "7-й егерский полк, 1-й батальон"},
      {27, Foot("egerus", 8), {2300.0f, 1450.0f}, kWest, Formation::Column, "7-й егерский полк, 2-й батальон"},
      {28, Riders("ahgusar", "horse_ahgusar", 6), {2350.0f, 1150.0f}, kWest, Formation::Line, "Мариупольский гусарский полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace north = Trigger("trigger1", 31, {450.0f, 1500.0f});  // the village's north end
  TriggerPlace south = Trigger("trigger2", 32, {450.0f, 1060.0f});  // the village's south end
  north.thinkAfter = kColumnsSetOff;
  south.thinkAfter = kColumnsSetOff;
  b.triggers = {
      north,
      south,
      Trigger("trigger3", 33, {450.0f, 1850.0f}),  // between the jägers 16 and the village
      Trigger("trigger4", 34, {450.0f, 680.0f}),   // between the jägers 25 and the village
  };
  return b;
}

}  // namespace tools::content::battles
