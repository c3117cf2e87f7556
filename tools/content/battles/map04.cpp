// 1805_5, the heights of Olmen. The Austrians hold the crest east of the
// village: a battery of three guns (27, 28, 29) covered by two battalions
// (15, 16), a third battalion behind it (26). In front of the heights
// three outposts stand against the player: jägers (21) and two line
// companies (18, 23). Each outpost is watched by a trigger that, once the
// outpost is in a fight, sends its reserve to where the outpost's flag
// stood: trigger5 the jägers 25 and the uhlans 22 to the jägers 21,
// trigger6 the battalion 17 to 18, trigger7 the battalion 24 to 23. Behind
// the crest the dragoons (20) and cuirassiers (19) patrol: trigger2 and
// trigger3 lead each to its flank post and from there to trigger4's post
// on the back of the crest, where trigger4 turns it back to its flank.
// The player has two battalions of grenadiers (1, 2) and a battery (0).
// The mission is won as soon as a man of either grenadier battalion stands
// at the battery (trigger1), or when the fifteen Austrian squads are
// destroyed or all that are left flee; it is lost when both grenadier
// battalions are destroyed (trigger1), or all three squads are destroyed
// or flee at once.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 stands just behind the battery on the crest north-east of
//   the grenadiers, 1,500 units from them, with the two covering
//   battalions 150 units in front of it: the battery must be reached
//   through their fire. It stands to the left of their advance, since a
//   squad that breaks runs ahead and to the right of its facing: a
//   battalion broken by the outposts flees away from the battery, never
//   onto it;
// - the outposts stand 410 to 480 units in front of the grenadiers,
//   beyond the 270 a line squad looks: they wait for the player, so an idle
//   player is left alone to look and to give orders (nothing else of the
//   mission comes for him), and the first shot is his, his battery's or
//   his grenadiers' when they go out to them; then the three triggers call
//   their reserves;
// - the reserves wait 1,000 units from the player, beyond every squad's
//   sight, so only the triggers bring them on;
// - the patrols' posts are out of sight of the crest's front: trigger2 600
//   units north of the crest, trigger3 550 south, trigger4 250 behind it
//   (squad 34, whose marker is the escorts' turning point, is trigger4's);
// - trigger5 to trigger7 stand with the reserves they call (their own
//   place does not matter: they send to the watched squad's flag).
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map04() {
  Battle b;
  b.folder = "map04";
  b.seed = 4;
  b.rolling = 14.0f;

  const Point battery{2000.0f, 1900.0f};
  b.heights = {{battery, 480.0f, 45.0f}, {{400.0f, 700.0f}, 260.0f, 20.0f}};
  b.villages = {{{1650.0f, 420.0f}, 7, 110.0f}};
  b.woods = {{{1150.0f, 2250.0f}, 250.0f, 26}, {{350.0f, 2000.0f}, 220.0f, 20}, {{1100.0f, 350.0f}, 200.0f, 18}};
  b.roads.push_back({{{0.0f, 1300.0f}, {1300.0f, 1300.0f}, {2560.0f, 1320.0f}}});
  b.roads.push_back({{{1300.0f, 1300.0f}, {battery.x, battery.y}, {2560.0f, 2100.0f}}});
  b.roads.push_back({{{1300.0f, 1300.0f}, {1650.0f, 420.0f}, {1900.0f, 0.0f}}});

  b.squads = {
      {0, Guns(), {300.0f, 1300.0f}, kEast, Formation::Line, "Пешая батарея 1-го артиллерийского полка"},
      {1, Foot("grenader", 24), {650.0f, 1150.0f}, kEast, Formation::Line, "1-й сводный гренадерский батальон"},
      {2, Foot("grenader", 24), {650.0f, 1450.0f}, kEast, Formation::Line, "2-й сводный гренадерский батальон"},
  };
  const std::vector<Squad> opponent = {
      // The crest: the battery and its cover.
      {15, Foot("troopera", 8), {1870.0f, 1770.0f}, kWest, Formation::Line, "Пехотный полк № 20, 1-й батальон"},
      {16, Foot("troopera", 8), {1870.0f, 2030.0f}, kWest, Formation::Line, "Пехотный полк № 20, 2-й батальон"},
      {26, Foot("troopera", 6), {2150.0f, 1900.0f}, kWest, Formation::Column, "Пехотный полк № 20, 3-й батальон"},
      {27, Guns(), {1950.0f, 1820.0f}, kWest, Formation::Line, "Батарея 2-го артиллерийского полка, 1-е орудие"},
      {28, Guns(), {1950.0f, 1900.0f}, kWest, Formation::Line, "Батарея 2-го артиллерийского полка, 2-е орудие"},
      {29, Guns(), {1950.0f, 1980.0f}, kWest, Formation::Line, "Батарея 2-го артиллерийского полка, 3-е орудие"},
      // The outposts in front of the heights.
      {21, Foot("troopera", 5), {1060.0f, 1080.0f}, kWest, Formation::Line, "Пехотный полк № 3, застава"},
      {23, Foot("troopera", 5), {1100.0f, 1300.0f}, kWest, Formation::Line, "Пехотный полк № 8, застава"},
      {18, Foot("troopera", 5), {1060.0f, 1520.0f}, kWest, Formation::Line, "Пехотный полк № 4, застава"},
      // Their reserves, out of sight.
      {25, Foot("jagger", 3), {1700.0f, 900.0f}, kWest, Formation::Line, "Егерский батальон № 3"},
      {22, Riders("ulanaus", "horse_ulanaus", 4), {1750.0f, 1000.0f}, kWest, Formation::Line, "Уланский полк № 1"},
      {24, Foot("troopera", 8), {1650.0f, 1150.0f}, kWest, Formation::Column, "Пехотный полк № 8"},
      {17, Foot("troopera", 8), {1650.0f, 1650.0f}, kWest, Formation::Column, "Пехотный полк № 4"},
      // The patrols behind the crest.
      {20, Riders("draguna", "horse_draguna", 6), {2350.0f, 2450.0f}, kSouth, Formation::Column,
       "Драгунский полк № 6"},
      {19, Riders("auscyr", "horse_auscyr", 6), {2350.0f, 1250.0f}, kNorth, Formation::Column, "Кирасирский полк № 4"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, {2040.0f, 1900.0f}),  // behind the battery
      Trigger("trigger2", 32, {2250.0f, 2400.0f}),  // the dragoons' flank post
      Trigger("trigger3", 33, {2250.0f, 1350.0f}),   // the cuirassiers' flank post
      Trigger("trigger4", 34, {2250.0f, 1900.0f}),  // the back of the crest
      Trigger("trigger5", 35, {1750.0f, 920.0f}),
      Trigger("trigger6", 36, {1650.0f, 1560.0f}),
      Trigger("trigger7", 37, {1650.0f, 1060.0f}),
  };
  return b;
}

}  // namespace tools::content::battles
