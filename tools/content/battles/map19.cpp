// 1813_7, the battle at Leinburg. Two villages on the plain east of the
// player's corps are held by the allied armies: the northern one
// (Nordheim) by Austrians, the southern one (Suedheim) by Prussians, with
// their line between them, Cossacks and lancers on the wings and the
// Austrian grenadiers in reserve behind. The other French corps (squads 3
// to 12, who fight on their own and cannot be commanded) attack the
// villages: trigger1 keeps squads 3 to 6 at the northern village, trigger2
// keeps squads 7 to 12 at the southern one, for the whole battle. The
// battle at the northern village is already on when the mission starts, so
// the Austrian battalion 17 that holds it is engaged at trigger3's first
// look, and trigger3 sends the reserve 29 to its place. The player commands the
// three squads of his own corps (0 to 2). The mission is won when the
// twelve allied squads are all destroyed or all that are left flee. The
// master trigger counts seven squads of the player's side but hears only
// from the three the player commands, so losing them does not end the
// mission.
//
// Positions the mission leaves open, as chosen here:
// - the sides: the player's side is the French, whose colours the player's
//   flags fly, and the allies' programs (troopera, trooperaus, landwer,
//   egerpr and the Russian riders) are the opponent's;
// - trigger1 stands in the northern village, where battalion 17 is, and
//   squads 3 and 4 start 200 units west of it, inside the battalion's
//   sight (270), so that battalion 17 is engaged within the first tenth of
//   a second, when trigger3 looks at it for its only time;
// - trigger2 stands in the southern village; squads 7 to 12 start 700 to
//   900 units west of it and are brought in by trigger2;
// - trigger3 stands 300 units before the player's corps in the centre, so
//   the reserve that the allies send once the battle at the northern
//   village is on marches the 1,400 units across the field onto the
//   player's corps and brings the fight to it whether he moves or not;
// - the player's corps starts on the height 1,250 units west of the allies'
//   centre, out of every allied squad's sight; its three squads are a
//   little stronger than an allied battalion, the other French corps about
//   as strong.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map19() {
  Battle b;
  b.folder = "map19";
  b.seed = 19;
  b.rolling = 10.0f;
  b.ownSideBound = 3;

  const Point north{1500.0f, 1750.0f}, south{1500.0f, 800.0f};
  b.rivers.push_back({{{2350.0f, 0.0f}, {2300.0f, 800.0f}, {2380.0f, 1600.0f}, {2320.0f, 2560.0f}},
                      50.0f,
                      {{{2300.0f, 800.0f}, 80.0f, true}, {{2370.0f, 1750.0f}, 60.0f, true}}});
  b.roads.push_back({{{0.0f, 1280.0f}, {800.0f, 1280.0f}, north, {2370.0f, 1750.0f}, {2560.0f, 1800.0f}}});
  b.roads.push_back({{{800.0f, 1280.0f}, south, {2300.0f, 800.0f}, {2560.0f, 760.0f}}});
  b.villages = {{{north.x + 120.0f, north.y + 180.0f}, 6, 100.0f}, {{south.x + 120.0f, south.y - 180.0f}, 6, 100.0f}};
  b.heights = {{{600.0f, 1280.0f}, 360.0f, 24.0f}, {{1900.0f, 1280.0f}, 300.0f, 20.0f}};
  b.woods = {{{500.0f, 2250.0f}, 240.0f, 24}, {{600.0f, 350.0f}, 240.0f, 24}, {{2000.0f, 2350.0f}, 200.0f, 20}};

  b.squads = {
      // The player's corps in the centre.
      {0, Foot("trooperf", 16), {450.0f, 1280.0f}, kEast, Formation::Line, "17-й линейный полк"},
      {1, Foot("trooperf", 16), {400.0f, 1100.0f}, kEast, Formation::Line, "21-й линейный полк"},
      {2, Foot("trooperf", 16), {400.0f, 1460.0f}, kEast, Formation::Line, "30-й линейный полк"},
      // The other French corps: at the northern village, and coming on at the southern.
      {3, Foot("trooperf", 12), {1300.0f, 1700.0f}, kEast, Formation::Line, "46-й линейный полк"},
      {4, Foot("trooperf", 12), {1300.0f, 1880.0f}, kEast, Formation::Line, "52-й линейный полк"},
      {5, Riders("f6gusar", "horse_6gusar", 4), {1100.0f, 1950.0f}, kEast, Formation::Line, "5-й гусарский полк"},
      {6, Riders("f6gusar", "horse_6gusar", 4), {1100.0f, 1550.0f}, kEast, Formation::Line, "8-й гусарский полк"},
      {7, Foot("trooperf", 8), {800.0f, 850.0f}, kEast, Formation::Line, "Батальон 25-го линейного полка"},
      {8, Foot("trooperf", 12), {750.0f, 700.0f}, kEast, Formation::Line, "63-й линейный полк"},
      {9, Foot("trooperf", 12), {750.0f, 1000.0f}, kEast, Formation::Line, "93-й линейный полк"},
      {10, Riders("f6gusar", "horse_6gusar", 4), {600.0f, 800.0f}, kEast, Formation::Line, "9-й гусарский полк"},
      {11, Riders("f6gusar", "horse_6gusar", 4), {600.0f, 600.0f}, kEast, Formation::Line, "10-й гусарский полк"},
      {12, Guns(1), {600.0f, 1000.0f}, kEast, Formation::Line, "Конная батарея гвардии"},
  };
  // The allies: Austrians in the northern village, Prussians in the
  // southern, Russian and Polish lancers and Cossacks on the wings, the
  // Austrian grenadiers in reserve behind the centre.
  const std::vector<Squad> opponent = {
      {15, Foot("troopera", 8), {1600.0f, 1900.0f}, kWest, Formation::Line, "Австрийский пехотный полк Кольоредо"},
      {16, Foot("troopera", 8), {1700.0f, 1600.0f}, kWest, Formation::Line, "Австрийский пехотный полк Вукасовича"},
      {17, Foot("troopera", 8), {1480.0f, 1740.0f}, kWest, Formation::Line, "Австрийский пехотный полк Штрауха"},
      {18, Foot("trooperaus", 8), {1700.0f, 1450.0f}, kWest, Formation::Line, "Кольбергский пехотный полк"},
      {19, Riders("kazak2", "horse_kazak2", 4), {1900.0f, 2100.0f}, kWest, Formation::Line, "Донской казачий полк Иловайского"},
      {20, Riders("ulanr", "horse_ulanr", 4), {1900.0f, 450.0f}, kWest, Formation::Line, "Чугуевский уланский полк"},
      {21, Foot("trooperaus", 8), {1500.0f, 820.0f}, kWest, Formation::Line, "Лейб-пехотный полк"},
      {22, Foot("landwer", 8), {1650.0f, 650.0f}, kWest, Formation::Line, "1-й Силезский ландверный полк"},
      {23, Foot("landwer", 8), {1650.0f, 1000.0f}, kWest, Formation::Line, "2-й Силезский ландверный полк"},
      {24, Foot("trooperaus", 8), {1750.0f, 1250.0f}, kWest, Formation::Line, "2-й Бранденбургский пехотный полк"},
      {25, Foot("egerpr", 8), {1900.0f, 1150.0f}, kWest, Formation::Line, "Силезский стрелковый батальон"},
      {29, Foot("troopera", 12), {2150.0f, 1300.0f}, kWest, Formation::Column, "Австрийские гренадеры"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  b.triggers = {
      Trigger("trigger1", 31, {north.x - 80.0f, north.y}),   // the northern village
      Trigger("trigger2", 32, {south.x - 80.0f, south.y}),   // the southern village
      Trigger("trigger3", 33, {750.0f, 1280.0f}),  // before the player's corps
  };
  return b;
}

}  // namespace tools::content::battles
