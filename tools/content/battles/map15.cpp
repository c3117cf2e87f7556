// 1813_2, the village of Holzdorf. The Russians hold Holzdorf, beyond the
// Holzbach, with a garrison (16, 17); the player's corps (0 to 7) comes
// from the west. The outpost 15, out on the far bank north of the village,
// marches on the player's squad 2 as the battle opens, down the far bank
// and over the ford. Once it fights or is destroyed, trigger1 keeps
// throwing two battalions (18, 19) at the player's squad 0 and two more
// (20, 21) at his squad 1, brings the Cossacks 23 to its place and sets
// them free there, and marches the reserve 29 to squad 34's first member.
// When 18 or 19 is destroyed or flees, trigger2 brings 22, 25 and 26 out of
// the northern wood onto the player's northern wing; when the Cossacks 22
// are destroyed or flee, trigger3 brings 24, 27 and 28 over the ford onto
// the corps' rear. The mission is won when the fifteen Russian squads are
// all destroyed or all that are left flee, and lost when the player's
// eight are.
//
// Positions the mission leaves open, as chosen here:
// - the Holzbach runs between the armies, its road bridge burnt: the mill
//   ford 1,000 units south of the player's line is its only crossing, so
//   everything from the east takes the long way round and the player has
//   time to turn his line toward the ford;
// - the outpost stands some 2,800 units' march from squad 2 and is already
//   on its way when the battle opens, so trigger1's watch on it opens the
//   counterattack in every game, whether the player fights the outpost or
//   not (an outpost that stood would leave a player who waits facing a
//   mission that never moves, one within sight would be contact at once);
//   an idle player's first man is hurt when it arrives, about 7 s in;
// - trigger1 stands on the road from the ford to Holzdorf, on the far
//   bank, where the Cossacks 23 come from behind the village without
//   meeting the player and then wait for whoever comes near; the
//   battalions 18 to 21 and the reserve wait at the field's eastern edge
//   behind the village, beyond every squad's sight;
// - trigger3 stands first in squad 34, behind the corps: it is the marker
//   the reserve marches to, so the reserve comes over the ford onto the
//   player instead of standing for good at trigger1's place;
// - trigger2 stands off the northern wing, between the battalion 1 and the
//   lancers 3; the groups wait in the woods, trigger2's 650 units north of
//   its point on the player's bank, trigger3's on the far bank by the ford;
// - the player's corps is the eight the master trigger counts: squads 0
//   and 1, the two that trigger1's battalions attack, are its strongest,
//   so that a corps that meets together what comes over the ford carries
//   the day and one left standing is lost;
// - no man starts within 20 units of another squad's (such a man can never
//   step towards him, and his squad stands for good): the lines of 0 to 2
//   are wider than the gaps between their middles, so squad 0 stands 60
//   units behind the other two, and the battery stands clear of the front
//   of squad 6 and its limber of squad 0's rear rank.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
Battle Map15() {
  Battle b;
  b.folder = "map15";
  b.seed = 15;
  b.rolling = 12.0f;

  const Point holzdorf{1750.0f, 1280.0f}, ford{1140.0f, 250.0f};
  // The Holzbach between the armies, its road bridge burnt: the mill ford
  // at its south end is the only crossing.
  b.rivers.push_back({{{1150.0f, 2560.0f}, {1120.0f, 1900.0f}, {1170.0f, 1280.0f}, {1130.0f, 600.0f}, {ford.x, ford.y},
                       {1150.0f, 0.0f}},
                      45.0f,
                      {{ford, 60.0f, false}}});
  b.roads.push_back({{{0.0f, 1280.0f}, {800.0f, 1200.0f}, ford, {1500.0f, 700.0f}, holzdorf, {2560.0f, 1300.0f}}});
  b.villages = {{{holzdorf.x + 100.0f, holzdorf.y}, 8, 120.0f}};
  b.heights = {{{450.0f, 1280.0f}, 320.0f, 18.0f}, {{2200.0f, 1000.0f}, 300.0f, 20.0f}};
  b.woods = {{{600.0f, 2150.0f}, 280.0f, 28}, {{1500.0f, 2350.0f}, 260.0f, 26}, {{600.0f, 400.0f}, 280.0f, 28},
             {{1600.0f, 250.0f}, 240.0f, 24}};

  b.squads = {
      {0, Foot("trooperf", 32), {640.0f, 1290.0f}, kEast, Formation::Line, "9-й линейный полк"},
      {1, Foot("trooperf", 32), {700.0f, 1460.0f}, kEast, Formation::Line, "16-й линейный полк"},
      {2, Foot("trooperf", 24), {700.0f, 1100.0f}, kEast, Formation::Line, "27-й линейный полк"},
      {3, Riders("ulanp", "horse_ulanp", 10), {450.0f, 1650.0f}, kEast, Formation::Line, "1-й уланский полк Вислинского легиона"},
      {4, Riders("ulanp", "horse_ulanp", 10), {450.0f, 900.0f}, kEast, Formation::Line, "2-й уланский полк Вислинского легиона"},
      {5, Riders("ulanlit", "horse_ulanlit", 10), {350.0f, 1280.0f}, kEast, Formation::Line, "17-й уланский литовский полк"},
      {6, Foot("trooperf", 24), {520.0f, 1280.0f}, kEast, Formation::Line, "36-й линейный полк"},
      {7, Guns(1), {550.0f, 1120.0f}, kEast, Formation::Line, "Пешая батарея 5-го артиллерийского полка"},
  };
  const std::vector<Squad> opponent = {
      {15, Foot("trooperus", 6), {1500.0f, 2050.0f}, kSouth, Formation::Column, "Передовой пост Вильманстрандского полка"},
      {16, Foot("trooperus", 8), {holzdorf.x, holzdorf.y + 150.0f}, kWest, Formation::Line, "Вильманстрандский пехотный полк"},
      {17, Foot("egerus", 5), {holzdorf.x, holzdorf.y - 150.0f}, kWest, Formation::Line, "3-й егерский полк"},
      {18, Foot("trooperus", 16), {2450.0f, 1050.0f}, kWest, Formation::Column, "Белозерский пехотный полк"},
      {19, Foot("trooperus", 16), {2450.0f, 1150.0f}, kWest, Formation::Column, "Ширванский пехотный полк"},
      {20, Foot("trooperus", 16), {2450.0f, 1420.0f}, kWest, Formation::Column, "Уфимский пехотный полк"},
      {21, Foot("trooperus", 16), {2450.0f, 1520.0f}, kWest, Formation::Column, "Низовский пехотный полк"},
      {22, Riders("kazak2", "horse_kazak2", 4), {550.0f, 2250.0f}, kSouth, Formation::Line, "Донской казачий полк Исаева"},
      {23, Riders("kazak2", "horse_kazak2", 4), {2300.0f, 1450.0f}, kWest, Formation::Line, "Донской казачий полк Попова"},
      {24, Foot("trooperus", 6), {1600.0f, 200.0f}, kNorth, Formation::Column, "Симбирский пехотный полк"},
      {25, Foot("egerus", 6), {350.0f, 2300.0f}, kSouth, Formation::Column, "19-й егерский полк"},
      {26, Foot("egerus", 6), {750.0f, 2300.0f}, kSouth, Formation::Column, "40-й егерский полк"},
      {27, Riders("kazak2", "horse_kazak2", 4), {1750.0f, 250.0f}, kNorth, Formation::Line, "Донской казачий полк Жирова"},
      {28, Foot("trooperus", 6), {1950.0f, 200.0f}, kNorth, Formation::Column, "Полоцкий пехотный полк"},
      {29, Foot("trooperus", 14), {2400.0f, 1230.0f}, kWest, Formation::Column, "Лейб-гренадерский полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());
  // The outpost is out on the far bank north of Holzdorf and comes back
  // down it by the ford onto the player's southern battalion.
  b.attacks = {{15, 2}};

  b.triggers = {
      Trigger("trigger1", 31, {1450.0f, 700.0f}),  // on the road from the ford to Holzdorf
      Trigger("trigger2", 32, {600.0f, 1600.0f}),  // off the northern wing
      Trigger("trigger3", 34, {450.0f, 1150.0f}),  // behind the corps, the reserve's marker
  };
  return b;
}

}  // namespace tools::content::battles
