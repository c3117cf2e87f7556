// 1813_4, the convoy to Weissenthal. Three supply wagons (squads 12 to 14,
// who cannot be commanded) drive along the forest road from the west edge
// of the field to Weissenthal in the east; the player's corps escorts
// them. The route is the triggers': trigger1 calls the wagons to the road's
// start and sends every wagon that comes near it on to the marker of squad
// 32, trigger2 (that marker) sends them on to the marker of squad 33, and
// trigger3 (that marker, at Weissenthal) wins the mission as the first of
// them arrives. The wagons roll faster than foot marches, so the road is
// driven in a few seconds, and what decides the mission is whether the
// jaeger outpost 15 beside the road past halfway fires on the wagons or on
// the escort. The Russians fall on the road from the woods: once the
// jaegers 15 are fighting, trigger4 brings the Sumy hussars 24 to the
// wood's edge above the road and sets the cuirassiers 25 on the first
// wagon; when the hussars are there, trigger5 takes them on to the second
// clearing and sets them on the third wagon. trigger6 calls the jaegers 19 and 22 out of
// the southern wood when anyone of the player's side comes near the first
// clearing, and once 22 is fighting trigger7 brings the cuirassiers 23 out
// of the northern wood onto the second wagon. The mission is lost when the
// third wagon is destroyed.
//
// Positions the mission leaves open, as chosen here:
// - the route: trigger1 at the road's start, 200 units ahead of the
//   wagons, trigger2 halfway, trigger3 at Weissenthal's west end, about
//   1,700 units of road in all;
// - the jaegers 15 stand 230 units north of the road past halfway, within
//   their sight of it and 1,200 units from the player's corps, so that an
//   escort sent at once comes between them and the road before the wagons
//   do; the hussars 24 and the cuirassiers 25 wait 900 units north in the
//   wood;
// - trigger5 at the second clearing, 400 units on along the road past the
//   jaegers, and trigger4 at the wood's edge 450 units north of it, so the
//   hussars gather there out of the escort's sight (a squad that is
//   fighting takes no order from trigger5) and then fall on the road;
// - trigger6 on the road at the first clearing, so that the escort or the
//   wagons wake it; 19 and 22 wait 600 units south of it; trigger7 at the
//   clearing's northern edge, the cuirassiers 23 850 units north of it;
// - the rest of the Russians (16 to 18, 20, 21) wait east of Weissenthal
//   and on the wings, beyond the sight of trigger3's point, so that a
//   wagon that comes there is not shot as it arrives; the master trigger
//   counts only the wagons, so the opponent has eleven squads, 15 to 25:
//   the library flies the player's flag over squads 26 to 29;
// - the player's corps starts about the wagons, out of every Russian's
//   sight;
// - the convoy waits before it sets out: the mission file stores
//   trigger1's first look (the one that calls the wagons to the road's
//   start) due kConvoySetsOut into the battle, so that the player has the
//   time a person needs to look at the field and send his escort between
//   the jaegers and the road; a player who does nothing sees the wagons
//   leave without him and shot in the wood;
// - the skirmishers 6 stand north of the road beside the last wagon, not
//   on it (a man within 20 units of another squad's can never step
//   towards him).
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

constexpr float kConvoySetsOut = 8.0f;  // game seconds the wagons wait for their escort

}  // namespace

Battle Map17() {
  Battle b;
  b.folder = "map17";
  b.seed = 17;
  b.rolling = 12.0f;
  b.ownSideBound = 12;

  const Point start{450.0f, 1100.0f}, halfway{1250.0f, 1250.0f}, weissenthal{2150.0f, 1300.0f};
  const Point firstClearing{850.0f, 1170.0f}, jaegers{1550.0f, 1480.0f}, secondClearing{1950.0f, 1280.0f};
  b.roads.push_back({{{0.0f, 1100.0f}, start, firstClearing, halfway, {1700.0f, 1260.0f}, secondClearing, weissenthal,
                      {2560.0f, 1320.0f}}});
  b.villages = {{{2250.0f, 1350.0f}, 6, 100.0f}};
  b.heights = {{{1250.0f, 2000.0f}, 350.0f, 30.0f}, {{1300.0f, 450.0f}, 320.0f, 24.0f}};
  // The forest on both sides of the road, the clearings left open.
  b.woods = {{{700.0f, 1750.0f}, 280.0f, 30}, {{1100.0f, 1800.0f}, 260.0f, 26}, {{1700.0f, 1800.0f}, 280.0f, 30},
             {{700.0f, 600.0f}, 280.0f, 30},  {{1150.0f, 650.0f}, 260.0f, 26},  {{1750.0f, 650.0f}, 280.0f, 30},
             {{2100.0f, 2100.0f}, 240.0f, 24}};

  b.squads = {
      // The escort about the wagons.
      {0, Foot("trooperf", 12), {300.0f, 1250.0f}, kEast, Formation::Line, "37-й линейный полк, 1-й батальон"},
      {1, Foot("trooperf", 12), {300.0f, 950.0f}, kEast, Formation::Line, "37-й линейный полк, 2-й батальон"},
      {2, Foot("trooperf", 12), {150.0f, 1250.0f}, kEast, Formation::Line, "37-й линейный полк, 3-й батальон"},
      {3, Foot("trooperf", 12), {150.0f, 950.0f}, kEast, Formation::Line, "56-й линейный полк"},
      {4, Foot("eger", 10), {420.0f, 1300.0f}, kEast, Formation::Line, "Вольтижёры 37-го полка"},
      {5, Foot("eger", 10), {420.0f, 900.0f}, kEast, Formation::Line, "Вольтижёры 56-го полка"},
      {6, Foot("eger", 10), {100.0f, 1160.0f}, kEast, Formation::Line, "Стрелки 2-го лёгкого полка"},
      {7, Riders("ulanp", "horse_ulanp", 5), {250.0f, 1400.0f}, kEast, Formation::Line, "7-й уланский полк"},
      {8, Riders("ulanp", "horse_ulanp", 5), {250.0f, 800.0f}, kEast, Formation::Line, "8-й уланский полк"},
      // The convoy on the road.
      {12, Wagons(1), {250.0f, 1100.0f}, kEast, Formation::Column, "Обоз, 1-я фура"},
      {13, Wagons(1), {170.0f, 1100.0f}, kEast, Formation::Column, "Обоз, 2-я фура"},
      {14, Wagons(1), {90.0f, 1100.0f}, kEast, Formation::Column, "Обоз, 3-я фура"},
  };
  // The Russians in the woods along the road and beyond Weissenthal.
  const std::vector<Squad> opponent = {
      {15, Foot("egerus", 8), jaegers, kSouth, Formation::Line, "1-й егерский полк"},
      {16, Foot("egerus", 8), {2450.0f, 1800.0f}, kWest, Formation::Line, "20-й егерский полк"},
      {17, Foot("egerus", 8), {2450.0f, 700.0f}, kWest, Formation::Line, "21-й егерский полк"},
      {18, Foot("egerus", 8), {2500.0f, 1650.0f}, kWest, Formation::Line, "33-й егерский полк"},
      {19, Foot("egerus", 8), {firstClearing.x - 50.0f, firstClearing.y - 600.0f}, kNorth, Formation::Line,
       "4-й егерский полк"},
      {20, Riders("sumgusar", "horse_sumgusar", 4), {2400.0f, 2300.0f}, kWest, Formation::Line,
       "Сумский гусарский полк, 2-й эскадрон"},
      {21, Riders("sumgusar", "horse_sumgusar", 4), {2400.0f, 300.0f}, kWest, Formation::Line,
       "Сумский гусарский полк, 3-й эскадрон"},
      {22, Foot("egerus", 8), {firstClearing.x + 50.0f, firstClearing.y - 600.0f}, kNorth, Formation::Line,
       "30-й егерский полк"},
      {23, Riders("royalcyr", "horse_royalcyr", 4), {firstClearing.x + 150.0f, firstClearing.y + 850.0f}, kSouth,
       Formation::Line, "Псковский кирасирский полк"},
      {24, Riders("sumgusar", "horse_sumgusar", 5), {1800.0f, 2150.0f}, kSouth, Formation::Line,
       "Сумский гусарский полк, 1-й эскадрон"},
      {25, Riders("royalcyr", "horse_royalcyr", 4), {1550.0f, 2200.0f}, kSouth, Formation::Line,
       "Псковский кирасирский полк, лейб-эскадрон"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace convoy = Trigger("trigger1", 31, start);  // the road's start
  convoy.thinkAfter = kConvoySetsOut;
  b.triggers = {
      convoy,
      Trigger("trigger2", 32, halfway),                                     // the route's marker 32
      Trigger("trigger3", 33, weissenthal),                                 // marker 33: Weissenthal
      Trigger("trigger4", 34, {secondClearing.x, secondClearing.y + 450.0f}),  // the wood's edge above it
      Trigger("trigger5", 35, secondClearing),                              // the second clearing
      Trigger("trigger6", 36, firstClearing),                               // the first clearing
      Trigger("trigger7", 37, {firstClearing.x + 40.0f, firstClearing.y + 60.0f}),  // its northern edge
  };
  return b;
}

}  // namespace tools::content::battles
