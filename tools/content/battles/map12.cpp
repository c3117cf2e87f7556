// 1812_6, the crossing of the Berezyanka. The army crosses the river by
// its two bridges behind the player's corps, which covers the crossing on
// the east bank; the Russians come on from the east, one column after
// another, each woken by the fight of the one before, and every column
// makes for the ground before the bridges behind the corps. trigger1
// marches the Lithuanian battalion 20 down the road at once (the second
// battalion 19 follows, 20 units off its point, once 20 fights) and sends
// it, once it is through to its point, at the player's lowest-numbered
// squad with men. Once 20 fights, trigger9 brings 18 and 19 to the south
// flank. Once 19 fights, trigger2 brings the Russian line 22 to the north
// flank; once 22 fights, trigger3 does the same with the battalion 17
// north of the road; each sends its column, once through, at the lowest
// squad. Once 17 fights three things follow: trigger4 brings 18 to the
// ground south of the road, trigger5 brings the battery 29 to the road and
// sets it free to fire, then leads the Izmailovsky battalions 15 and 16
// down the road (to the marker of squad 36, trigger6, which never acts)
// until they pass it, and trigger7 brings the line 21 and the cuirassiers
// 23 and 24 to the north-east, from where 21 goes on to the north flank
// (squad 38's mark) and 23 and 24 to the south flank (trigger9's, squad
// 39's). Once the cuirassiers 24 fight, trigger8 gathers 15 at its place
// north-east of the corps and, as 15 or 16 arrives, sends both at the
// player's squads 0 to 7, one after another, for as long as any is left.
// The dragoons 25 to 28 stand in reserve far to the east: nobody orders
// them, they count for neither side and they fight only what comes to
// them. The mission is won when the ten counted Russian squads (15 to 24)
// are destroyed or all that are left flee, and lost when the player's
// twelve are destroyed or all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - the points of trigger1 to trigger4, squad 38's mark (a second
//   trigger6) and trigger9 lie behind the corps' front, among its second
//   line 250 to 300 units before the river: a column sent there meets the
//   corps on its way, and one that breaks and rallies out of sight is sent
//   there again (every one of these triggers repeats its order until its
//   column is through), so a corps that stands is attacked column after
//   column until the columns are spent; one that leaves the ground before
//   the bridges sees each column come up to its point and go at its
//   lowest squads;
// - trigger1's first look is stored a few seconds into the battle, and
//   the battalions 20 and 19 start 1,100 units east of the corps, so the
//   first column comes to the corps some seconds after the player has had
//   his look; the other columns wait 1,000 units and more east, out of
//   sight;
// - trigger5 stands on the road 1,260 units before the corps' front, so
//   that the battery it frees there (its reach is 1,200) shells only a
//   player who comes on; the guards start behind it on the road, so that
//   they pass it on their way and it stops, and the marker of squad 36
//   (trigger6) stands on the road 600 units before the front, where they
//   wait for trigger8 out of sight;
// - trigger7 stands in the north-east and trigger8 600 units north-east of
//   the corps' north flank, out of sight, so that 15 comes up to it before
//   it goes at the corps; trigger8 stands second in squad 38, after its
//   mark;
// - the three allied squads 12 to 14 the library allows are left out: no
//   trigger watches or moves them, and the player could not command them.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

// The battalion 20's first orders come this long into the battle: the
// corps has a minute or so of the player's time before the first column
// is on it.
constexpr float kFirstColumnSetsOut = 4.5f;

Battle Map12() {
  Battle b;
  b.folder = "map12";
  b.seed = 12;
  b.rolling = 12.0f;

  const Point road{1500.0f, 1300.0f};
  b.rivers.push_back({{{420.0f, 0.0f}, {380.0f, 900.0f}, {400.0f, 1700.0f}, {360.0f, 2560.0f}},
                      50.0f,
                      {{{388.0f, 1050.0f}, 60.0f, true}, {{395.0f, 1650.0f}, 60.0f, true}}});
  b.roads.push_back({{{0.0f, 1050.0f}, {388.0f, 1050.0f}, {700.0f, 1300.0f}, road, {2560.0f, 1300.0f}}});
  b.roads.push_back({{{0.0f, 1650.0f}, {395.0f, 1650.0f}, {700.0f, 1300.0f}}});
  b.heights = {{{950.0f, 1300.0f}, 320.0f, 18.0f}, {{2200.0f, 1900.0f}, 300.0f, 26.0f}};
  b.villages = {{{1900.0f, 850.0f}, 5, 100.0f}, {{150.0f, 1350.0f}, 5, 90.0f}};
  b.woods = {{{1300.0f, 2250.0f}, 260.0f, 26}, {{1250.0f, 350.0f}, 240.0f, 24}, {{2400.0f, 2400.0f}, 200.0f, 20}};

  b.squads = {
      // The corps on the east bank before the bridges.
      {0, Foot("trooperf", 12), {1050.0f, 1300.0f}, kEast, Formation::Line, "9-й линейный полк, 1-й батальон"},
      {1, Foot("trooperf", 12), {1000.0f, 1100.0f}, kEast, Formation::Line, "9-й линейный полк, 2-й батальон"},
      {2, Foot("trooperf", 12), {1000.0f, 1500.0f}, kEast, Formation::Line, "35-й линейный полк, 1-й батальон"},
      {3, Foot("trooperf", 12), {950.0f, 900.0f}, kEast, Formation::Line, "35-й линейный полк, 2-й батальон"},
      {4, Foot("trooperf", 12), {950.0f, 1700.0f}, kEast, Formation::Line, "53-й линейный полк, 1-й батальон"},
      {5, Foot("trooperf", 12), {850.0f, 1300.0f}, kEast, Formation::Line, "53-й линейный полк, 2-й батальон"},
      {6, Riders("saxcyr", "horse_saxcyr", 5), {750.0f, 1000.0f}, kEast, Formation::Line, "Саксонский кирасирский полк"},
      {7, Riders("ulanp", "horse_ulanp", 5), {750.0f, 1600.0f}, kEast, Formation::Line, "Польский уланский полк"},
      {8, Riders("f7gusar", "horse_7gusar", 5), {800.0f, 750.0f}, kEast, Formation::Line, "7-й гусарский полк"},
      {9, Riders("dorvacyr", "horse_dorvacyr", 5), {800.0f, 1850.0f}, kEast, Formation::Line, "Кирасирский полк"},
      {10, Riders("carabiner", "horse_carabiner", 5), {700.0f, 1300.0f}, kEast, Formation::Line,
       "1-й карабинерный полк"},
      {11, Guns(), {880.0f, 1400.0f}, kEast, Formation::Line, "Пешая батарея 5-го артиллерийского полка"},
  };
  const std::vector<Squad> opponent = {
      // The first column, on the road.
      {20, Foot("trooperlit", 8), {2150.0f, 1300.0f}, kWest, Formation::Column, "Литовский полк, 1-й батальон"},
      {19, Foot("trooperlit", 8), {2250.0f, 1400.0f}, kWest, Formation::Column, "Литовский полк, 2-й батальон"},
      // The columns woken one by the other.
      {22, Foot("trooperus", 8), {2150.0f, 600.0f}, kWest, Formation::Column, "Пехотный полк, 1-й батальон"},
      {17, Foot("trooperlit", 8), {2300.0f, 1000.0f}, kWest, Formation::Column, "Литовский полк, 3-й батальон"},
      {18, Foot("trooperlit", 8), {2300.0f, 1800.0f}, kWest, Formation::Column, "Литовский полк, 4-й батальон"},
      {29, Guns(), {2420.0f, 1200.0f}, kWest, Formation::Line, "Батарейная рота"},
      {15, Foot("trooperizm", 8), {2450.0f, 1300.0f}, kWest, Formation::Column, "Измайловский полк, 1-й батальон"},
      {16, Foot("trooperizm", 8), {2520.0f, 1300.0f}, kWest, Formation::Column, "Измайловский полк, 2-й батальон"},
      {21, Foot("trooperus", 8), {2350.0f, 500.0f}, kWest, Formation::Column, "Пехотный полк, 2-й батальон"},
      {23, Riders("astracyr", "horse_astracyr", 5), {2450.0f, 650.0f}, kWest, Formation::Line,
       "Астраханский кирасирский полк"},
      {24, Riders("royalcyr", "horse_royalcyr", 5), {2450.0f, 800.0f}, kWest, Formation::Line,
       "Псковский кирасирский полк"},
      // The reserve nobody orders.
      {25, Riders("dragun", "horse_dragun", 5), {2450.0f, 2150.0f}, kWest, Formation::Line, "Драгунский полк, 1-й эскадрон"},
      {26, Riders("dragun", "horse_dragun", 5), {2450.0f, 2300.0f}, kWest, Formation::Line, "Драгунский полк, 2-й эскадрон"},
      {27, Riders("dragun", "horse_dragun", 5), {2300.0f, 2400.0f}, kWest, Formation::Line, "Драгунский полк, 3-й эскадрон"},
      {28, Riders("dragun", "horse_dragun", 5), {2150.0f, 2450.0f}, kWest, Formation::Line, "Драгунский полк, 4-й эскадрон"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace firstColumn = Trigger("trigger1", 31, {650.0f, 1300.0f});  // the road behind the front
  firstColumn.thinkAfter = kFirstColumnSetsOut;
  b.triggers = {
      firstColumn,
      Trigger("trigger2", 32, {650.0f, 900.0f}),    // behind the north flank
      Trigger("trigger3", 33, {600.0f, 1120.0f}),   // behind the front, north of the road
      Trigger("trigger4", 34, {600.0f, 1480.0f}),   // behind the front, south of the road
      Trigger("trigger5", 35, {2320.0f, 1300.0f}),  // on the road, the battery out of its reach of the corps
      Trigger("trigger6", 36, {1650.0f, 1300.0f}),  // the mark on the road toward the bridges
      Trigger("trigger7", 37, {1950.0f, 650.0f}),   // the north-east
      Trigger("trigger6", 38, {650.0f, 780.0f}),    // squad 38's mark, behind the north flank
      Trigger("trigger8", 38, {1400.0f, 500.0f}),   // north-east of the north flank
      Trigger("trigger9", 39, {650.0f, 1750.0f}),   // squad 39's mark, behind the south flank
  };
  return b;
}

}  // namespace tools::content::battles
