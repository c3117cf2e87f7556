// 1813_2, the village of Holzdorf. The Russians hold Holzdorf across the
// road to the west with a garrison (16, 17) and an outpost of jaegers (15)
// in front of it; the player's corps comes from the west. Soon after the
// battle opens, trigger1 keeps throwing two battalions (18, 19) at the
// player's squad 0 and two more (20, 21) at his squad 1, brings the
// Cossacks 23 to the field before the village and sets them free, and
// marches the reserve 29 to the same place. When 18 or 19 is destroyed or
// flees, trigger2 brings 22, 25 and 26 onto the player's northern wing;
// when the Cossacks 22 are destroyed or flee, trigger3 brings 24, 27 and 28
// onto his southern wing. The mission is won when the fifteen Russian squads
// are all destroyed or all that are left flee, and lost when the player's
// eight are.
//
// Positions the mission leaves open, as chosen here:
// - the jaegers 15 stand 400 units in front of the player's squad 0,
//   beyond their sight of it, so the armies open out of each other's
//   reach;
// - trigger1 is stored past its watch on the outpost: the mission file
//   keeps its arrival routine as the one to run, due kCounterattack into
//   the battle, so the counterattack comes then whether the player has
//   fought the outpost or not (a watch on an outpost that no squad of the
//   player's reaches would leave a player who waits facing a mission that
//   never moves, and an outpost within sight would be contact at once);
// - trigger1 stands on the road in the field before Holzdorf, 300 units
//   short of its houses and 750 ahead of the player's line, where the
//   Cossacks 23 come from behind the village without meeting the player
//   on their way; the battalions 18 to 21 wait 1,000 units behind it,
//   beyond the village and every squad's sight;
// - squad 34 is left without a member, so the reserve 29 marches to
//   trigger1's own place;
// - trigger2 and trigger3 stand 100 units behind the player's line,
//   between his wing battalions and the lancers beyond them, north and
//   south, within 200 units of both (the Cossacks of each group see no
//   further), so the groups they call fall on his flanks as they arrive and
//   the Cossacks 22 that trigger3 waits for are brought to fight; the groups
//   wait 800 units and more off in the woods on both sides of the field;
// - the player's corps (squads 0 to 7) is the eight the master trigger
//   counts: squads 0 and 1, the two that trigger1's battalions attack, are
//   its strongest, and the Russian battalions are small, so that a corps
//   that fights together carries the village.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

constexpr float kCounterattack = 6.0f;  // game seconds before trigger1's first arrival look
constexpr int32_t kArrivalRoutine = 0;  // trigger1's Think row

}  // namespace

Battle Map15() {
  Battle b;
  b.folder = "map15";
  b.seed = 15;
  b.rolling = 12.0f;

  const Point holzdorf{1750.0f, 1280.0f}, field{1450.0f, 1280.0f};
  b.roads.push_back({{{0.0f, 1280.0f}, field, holzdorf, {2560.0f, 1300.0f}}});
  b.villages = {{{holzdorf.x + 100.0f, holzdorf.y}, 8, 120.0f}};
  b.heights = {{{450.0f, 1280.0f}, 320.0f, 18.0f}, {{2200.0f, 1000.0f}, 300.0f, 20.0f}};
  b.woods = {{{600.0f, 2150.0f}, 280.0f, 28}, {{1400.0f, 2350.0f}, 260.0f, 26}, {{600.0f, 400.0f}, 280.0f, 28},
             {{1500.0f, 250.0f}, 240.0f, 24}};

  b.squads = {
      {0, Foot("trooperf", 32), {700.0f, 1280.0f}, kEast, Formation::Line, "9-й линейный полк"},
      {1, Foot("trooperf", 32), {700.0f, 1460.0f}, kEast, Formation::Line, "16-й линейный полк"},
      {2, Foot("trooperf", 24), {700.0f, 1100.0f}, kEast, Formation::Line, "27-й линейный полк"},
      {3, Riders("ulanp", "horse_ulanp", 10), {450.0f, 1650.0f}, kEast, Formation::Line, "1-й уланский полк Вислинского легиона"},
      {4, Riders("ulanp", "horse_ulanp", 10), {450.0f, 900.0f}, kEast, Formation::Line, "2-й уланский полк Вислинского легиона"},
      {5, Riders("ulanlit", "horse_ulanlit", 10), {350.0f, 1280.0f}, kEast, Formation::Line, "17-й уланский литовский полк"},
      {6, Foot("trooperf", 24), {520.0f, 1280.0f}, kEast, Formation::Line, "36-й линейный полк"},
      {7, Guns(1), {550.0f, 1150.0f}, kEast, Formation::Line, "Пешая батарея 5-го артиллерийского полка"},
  };
  const std::vector<Squad> opponent = {
      {15, Foot("egerus", 6), {1100.0f, 1280.0f}, kWest, Formation::Line, "Передовой пост 3-го егерского полка"},
      {16, Foot("trooperus", 8), {holzdorf.x, holzdorf.y + 150.0f}, kWest, Formation::Line, "Вильманстрандский пехотный полк"},
      {17, Foot("egerus", 8), {holzdorf.x, holzdorf.y - 150.0f}, kWest, Formation::Line, "3-й егерский полк"},
      {18, Foot("trooperus", 8), {field.x + 1000.0f, 1050.0f}, kWest, Formation::Column, "Белозерский пехотный полк"},
      {19, Foot("trooperus", 8), {field.x + 1000.0f, 1150.0f}, kWest, Formation::Column, "Ширванский пехотный полк"},
      {20, Foot("trooperus", 8), {field.x + 1000.0f, 1420.0f}, kWest, Formation::Column, "Уфимский пехотный полк"},
      {21, Foot("trooperus", 8), {field.x + 1000.0f, 1520.0f}, kWest, Formation::Column, "Низовский пехотный полк"},
      {22, Riders("kazak2", "horse_kazak2", 4), {1500.0f, 2250.0f}, kSouth, Formation::Line, "Донской казачий полк Исаева"},
      {23, Riders("kazak2", "horse_kazak2", 4), {2300.0f, 1450.0f}, kWest, Formation::Line, "Донской казачий полк Попова"},
      {24, Foot("trooperus", 6), {1500.0f, 200.0f}, kNorth, Formation::Column, "Симбирский пехотный полк"},
      {25, Foot("egerus", 6), {1300.0f, 2300.0f}, kSouth, Formation::Column, "19-й егерский полк"},
      {26, Foot("egerus", 6), {1700.0f, 2300.0f}, kSouth, Formation::Column, "40-й егерский полк"},
      {27, Riders("kazak2", "horse_kazak2", 4), {1700.0f, 250.0f}, kNorth, Formation::Line, "Донской казачий полк Жирова"},
      {28, Foot("trooperus", 6), {1900.0f, 200.0f}, kNorth, Formation::Column, "Полоцкий пехотный полк"},
      {29, Foot("trooperus", 10), {2400.0f, 1200.0f}, kWest, Formation::Column, "Лейб-гренадерский полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace counterattack = Trigger("trigger1", 31, field);  // the field before Holzdorf
  counterattack.thinkIndex = kArrivalRoutine;
  counterattack.thinkAfter = kCounterattack;
  b.triggers = {
      counterattack,
      Trigger("trigger2", 32, {600.0f, 1600.0f}),     // off the northern wing
      Trigger("trigger3", 33, {600.0f, 960.0f}),      // off the southern wing
  };
  return b;
}

}  // namespace tools::content::battles
