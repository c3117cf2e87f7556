// 1805_5, the heights of Olmen. The Austrians hold the crest west of the
// river: a battery of three guns (27, 28, 29) covered by two battalions
// (15, 16), a third battalion behind it (26). The player's two battalions of
// grenadiers (1, 2) and his battery (0) stand at the east end of the only
// bridge, in the south. Three outposts (21, 23, 18) have come down from the
// crest and march round by the bridge onto his squads. Each outpost is
// watched by a trigger that, once the outpost's squad is in a fight, sends
// its reserve to where the outpost's flag stood then: trigger5 the jägers 25
// and the uhlans 22 after the outpost 21, trigger6 the battalion 17 after
// 18, trigger7 the battalion 24 after 23. Behind the crest the dragoons (20)
// and cuirassiers (19) patrol: trigger2 and trigger3 lead each to its flank
// post and from there to trigger4's post on the back of the crest, where
// trigger4 turns it back to its flank. The mission is won as soon as a man
// of either grenadier battalion stands at the battery (trigger1), or when
// the fifteen Austrian squads are destroyed or all that are left flee; it
// is lost when both grenadier battalions are destroyed (trigger1), or all
// three of the player's squads are destroyed or flee at once.
//
// Positions the mission leaves open, as chosen here:
// - the river runs the length of the field between the armies with its
//   only crossing, a bridge wide enough for a gun's team, at the south end;
//   the outposts are stored already on the march (each man engaged with his
//   man of the squad his outpost goes for: 21 the first grenadiers, 18 the
//   second, 23 the battery), their controllers still watching: none of them
//   is in a fight when the triggers first look, so trigger5 to trigger7
//   watch on and hand over only when their outposts meet the player's
//   squads. They start in the crest's north-west, 2,300 units and more by
//   the bridge from the player, so their first shots fall about seven
//   seconds into the battle (over a minute of the player's time at the fastest
//   speed): time to look and give orders;
// - the player's squads stand together, 350 units and less from one
//   another and 350 to 550 from the bridge's east end, so that the fights
//   of the outposts, and with them the places the reserves are sent to,
//   come to all of them;
// - the outposts and the reserves are stored under command: they finish
//   off a squad that flees instead of letting it go, so that a player who
//   lets his squads only answer when they are hit is beaten squad by squad
//   (in about twenty seconds), while one who sets them free to fire
//   together breaks them as they come over the bridge;
// - the reserves wait on the far bank, 1,500 units and more from the
//   player, beyond every squad's sight, so only the triggers bring them on;
// - trigger1 stands just behind the battery on the crest, 1,900 units from
//   the bridge, with the two covering battalions 170 units in front of it:
//   the battery must be reached through their fire;
// - the patrols' posts lie behind the crest, out of sight of its front:
//   trigger2 550 units north of the battery, trigger3 600 south, trigger4
//   250 behind it (squad 34, whose marker is the escorts' turning point, is
//   trigger4's);
// - trigger5 to trigger7 stand with the reserves they call (their own
//   place does not matter: they send to the watched squad's flag);
// - every squad and trigger stands on dry ground, away from the river.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map04() {
  Battle b;
  b.folder = "map04";
  b.seed = 4;
  b.rolling = 14.0f;

  const Point battery{560.0f, 1900.0f};
  const Point bridge{1410.0f, 250.0f};
  b.rivers.push_back({{{1410.0f, 2560.0f}, {1460.0f, 1800.0f}, {1390.0f, 1000.0f}, {bridge.x, bridge.y}, {1430.0f, 0.0f}},
                      55.0f,
                      {{bridge, 90.0f, true}}});
  b.heights = {{battery, 480.0f, 45.0f}, {{2160.0f, 700.0f}, 260.0f, 20.0f}};
  b.villages = {{{910.0f, 420.0f}, 7, 110.0f}};
  b.woods = {{{960.0f, 2400.0f}, 200.0f, 20}, {{2210.0f, 2000.0f}, 220.0f, 20}, {{2350.0f, 1000.0f}, 200.0f, 18}};
  b.roads.push_back({{{2560.0f, 1300.0f}, {1860.0f, 1300.0f}, {bridge.x, bridge.y}, {910.0f, 420.0f}, {660.0f, 0.0f}}});
  b.roads.push_back({{{910.0f, 420.0f}, {battery.x, battery.y}, {0.0f, 2100.0f}}});

  b.squads = {
      {0, Guns(), {2000.0f, 330.0f}, kWest, Formation::Line, "Пешая батарея 1-го артиллерийского полка"},
      {1, Foot("grenader", 24), {1800.0f, 150.0f}, kWest, Formation::Line, "1-й сводный гренадерский батальон"},
      {2, Foot("grenader", 24), {1800.0f, 500.0f}, kWest, Formation::Line, "2-й сводный гренадерский батальон"},
  };
  const std::vector<Squad> opponent = {
      // The crest: the battery and its cover.
      {15, Foot("troopera", 8), {690.0f, 1770.0f}, kEast, Formation::Line, "Пехотный полк № 20, 1-й батальон"},
      {16, Foot("troopera", 8), {690.0f, 2030.0f}, kEast, Formation::Line, "Пехотный полк № 20, 2-й батальон"},
      {26, Foot("troopera", 6), {410.0f, 1900.0f}, kEast, Formation::Column, "Пехотный полк № 20, 3-й батальон"},
      {27, Guns(), {610.0f, 1820.0f}, kEast, Formation::Line, "Батарея 2-го артиллерийского полка, 1-е орудие"},
      {28, Guns(), {610.0f, 1900.0f}, kEast, Formation::Line, "Батарея 2-го артиллерийского полка, 2-е орудие"},
      {29, Guns(), {610.0f, 1980.0f}, kEast, Formation::Line, "Батарея 2-го артиллерийского полка, 3-е орудие"},
      // The outposts, come down from the crest on their march to the bridge.
      {21, Foot("troopera", 12), {350.0f, 2300.0f}, kEast, Formation::Line, "Пехотный полк № 3, застава"},
      {23, Foot("troopera", 12), {150.0f, 2480.0f}, kEast, Formation::Line, "Пехотный полк № 8, застава"},
      {18, Foot("troopera", 12), {600.0f, 2450.0f}, kEast, Formation::Line, "Пехотный полк № 4, застава"},
      // Their reserves, out of sight.
      {25, Foot("jagger", 4), {210.0f, 700.0f}, kEast, Formation::Line, "Егерский батальон № 3"},
      {22, Riders("ulanaus", "horse_ulanaus", 4), {110.0f, 850.0f}, kEast, Formation::Line, "Уланский полк № 1"},
      {24, Foot("troopera", 10), {160.0f, 1050.0f}, kEast, Formation::Column, "Пехотный полк № 8"},
      {17, Foot("troopera", 10), {110.0f, 1550.0f}, kEast, Formation::Column, "Пехотный полк № 4"},
      // The patrols behind the crest.
      {20, Riders("draguna", "horse_draguna", 6), {450.0f, 2480.0f}, kSouth, Formation::Column,
       "Драгунский полк № 6"},
      {19, Riders("auscyr", "horse_auscyr", 6), {210.0f, 1250.0f}, kNorth, Formation::Column, "Кирасирский полк № 4"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());
  // Each outpost on its march onto one of the player's squads.
  b.attacks = {{21, 1}, {23, 0}, {18, 2}};
  b.underCommand = {21, 23, 18, 25, 22, 24, 17};

  b.triggers = {
      Trigger("trigger1", 31, {520.0f, 1900.0f}),  // behind the battery
      Trigger("trigger2", 32, {310.0f, 2400.0f}),  // the dragoons' flank post
      Trigger("trigger3", 33, {310.0f, 1350.0f}),  // the cuirassiers' flank post
      Trigger("trigger4", 34, {310.0f, 1900.0f}),  // the back of the crest
      Trigger("trigger5", 35, {210.0f, 800.0f}),
      Trigger("trigger6", 36, {110.0f, 1450.0f}),
      Trigger("trigger7", 37, {160.0f, 950.0f}),
  };
  return b;
}

}  // namespace tools::content::battles
