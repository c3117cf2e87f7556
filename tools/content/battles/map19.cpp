// 1813_7, the battle at Leinburg. Two villages on the plain east of the
// player's corps are held by the allied armies: the northern one
// (Nordheim) by Austrians, the southern one (Suedheim) by Prussians and
// Silesian landwehr, the Austrian grenadiers in reserve beyond the river.
// The other French corps (squads 3 to 12, who fight on their own and cannot
// be commanded) attack the villages: trigger1 keeps squads 3 to 6 at the
// northern village, trigger2 keeps squads 7 to 12 at the southern one, for
// the whole battle (each squad that is idle is sent back to its place every
// 0.7 s). The battle at the northern village is on from the first moment,
// so battalion 17, which holds it, is engaged at trigger3's only look (0.1 s
// in), and trigger3 sends the reserve 29 to its place before the player's
// corps, and sends it there again every second whenever it stands idle
// away from it: the grenadiers come back at the corps until none of them is
// left. The player commands the three squads of his own corps (0 to 2). The
// mission is won when the twelve allied squads are all destroyed or all
// that are left flee. The master trigger counts seven squads of the
// player's side but hears only from the three the player commands, so
// losing them does not end the mission.
//
// Positions the mission leaves open, as chosen here:
// - the sides: the player's side is the French, whose colours the player's
//   flags fly, and the allies' programs (troopera, trooperaus, landwer,
//   egerpr) are the opponent's;
// - the villages lie 1,550 apart, far to the north and the south of the
//   field's middle, and trigger1 and trigger2 stand in them, so that the two
//   fights stay there and leave the middle of the field open; every allied
//   squad but the reserve starts in or beside a village, within sight of the
//   French kept there, and the allies' line (18, 24, 25) is stored already
//   on the march at the French in the villages, so that every allied squad
//   is drawn into one of the two fights;
// - the French corps at the villages are stored under command, as a squad of
//   theirs is once it has come back from panic: each holds on to a squad it
//   breaks until none of it is left, so that no allied remnant stands out of
//   everyone's sight for good (with the set-up's state they let a fleeing
//   squad go, and the mission stood still with remnants of both sides
//   scattered over the field); they are stronger than the allies there, so
//   that both villages are won in the first seconds;
// - squads 3 and 4 start 200 units west of battalion 17, inside its sight
//   (270), so that it is engaged within the first tenth of a second, when
//   trigger3 looks at it;
// - the reserve stands beyond the river in the north-east and the river's
//   only crossing is a ford in the middle of the field, 1,730 from the
//   player's corps: the grenadiers march down the far bank, over the ford
//   and straight across the open middle, out of reach of both village
//   fights, and an idle player's first man is hurt about 7.5 s into the
//   battle (they reached him after 4 s and stood out of his sight for good
//   before);
// - trigger3 stands 170 units before the corps' front, within its sight and
//   the grenadiers', so that the reserve, each time it comes, fights the
//   corps; the reserve is 24 strong, as strong as half the corps, so that a
//   corps that stands and answers its fire wins the battle after a hard
//   fight (about 29 s in) and one that does not fire is destroyed, which
//   loses nothing: the French at the villages stand on;
// - the player's corps starts on the height in the west, out of every allied
//   squad's sight;
// - the villages' houses block the ground they stand on, and a man who
//   starts there is moved out onto the nearest free ground: squad 19 stands
//   below the northern village and squad 22 east of the southern one, so
//   that their men are not put down among those of 15 and 20 (a man within
//   20 units of another squad's can never step towards him).
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

Battle Map19() {
  Battle b;
  b.folder = "map19";
  b.seed = 19;
  b.rolling = 10.0f;
  b.ownSideBound = 3;

  const Point north{1500.0f, 2050.0f}, south{1500.0f, 500.0f};
  b.rivers.push_back({{{2350.0f, 0.0f}, {2300.0f, 800.0f}, {2380.0f, 1600.0f}, {2320.0f, 2560.0f}},
                      50.0f,
                      {{{2348.0f, 1280.0f}, 70.0f, false}}});
  b.roads.push_back({{{0.0f, 1280.0f}, {800.0f, 1280.0f}, north, {1950.0f, 1800.0f}}});
  b.roads.push_back({{{800.0f, 1280.0f}, south, {1950.0f, 760.0f}}});
  b.villages = {{{north.x + 120.0f, north.y + 180.0f}, 6, 100.0f}, {{south.x + 120.0f, south.y - 180.0f}, 6, 100.0f}};
  b.heights = {{{600.0f, 1280.0f}, 360.0f, 24.0f}, {{1900.0f, 1280.0f}, 300.0f, 20.0f}};
  b.woods = {{{450.0f, 2300.0f}, 220.0f, 24}, {{350.0f, 150.0f}, 200.0f, 20}, {{2050.0f, 2420.0f}, 160.0f, 16}};

  b.squads = {
      // The player's corps in the centre.
      {0, Foot("trooperf", 16), {450.0f, 1280.0f}, kEast, Formation::Line, "17-й линейный полк"},
      {1, Foot("trooperf", 16), {400.0f, 1100.0f}, kEast, Formation::Line, "21-й линейный полк"},
      {2, Foot("trooperf", 16), {400.0f, 1460.0f}, kEast, Formation::Line, "30-й линейный полк"},
      // The other French corps: at the northern village, and coming on at the
      // southern; under command, so that each finishes what it breaks.
      {3, Foot("trooperf", 16), {1300.0f, 2000.0f}, kEast, Formation::Line, "46-й линейный полк"},
      {4, Foot("trooperf", 16), {1300.0f, 2180.0f}, kEast, Formation::Line, "52-й линейный полк"},
      {5, Riders("f6gusar", "horse_6gusar", 4), {1100.0f, 2250.0f}, kEast, Formation::Line, "5-й гусарский полк"},
      {6, Riders("f6gusar", "horse_6gusar", 4), {1100.0f, 1850.0f}, kEast, Formation::Line, "8-й гусарский полк"},
      {7, Foot("trooperf", 16), {800.0f, 550.0f}, kEast, Formation::Line, "Батальон 25-го линейного полка"},
      {8, Foot("trooperf", 16), {750.0f, 400.0f}, kEast, Formation::Line, "63-й линейный полк"},
      {9, Foot("trooperf", 16), {750.0f, 700.0f}, kEast, Formation::Line, "93-й линейный полк"},
      {10, Riders("f6gusar", "horse_6gusar", 4), {600.0f, 500.0f}, kEast, Formation::Line, "9-й гусарский полк"},
      {11, Riders("f6gusar", "horse_6gusar", 4), {600.0f, 300.0f}, kEast, Formation::Line, "10-й гусарский полк"},
      {12, Guns(1), {600.0f, 700.0f}, kEast, Formation::Line, "Конная батарея гвардии"},
  };
  // The allies: Austrians in and beside the northern village, Prussians and
  // landwehr at the southern, the line between them already marching on the
  // French there, the Austrian grenadiers in reserve beyond the river.
  const std::vector<Squad> opponent = {
      {15, Foot("troopera", 8), {1600.0f, 2200.0f}, kWest, Formation::Line, "Австрийский пехотный полк Кольоредо"},
      {16, Foot("troopera", 8), {1620.0f, 1980.0f}, kWest, Formation::Line, "Австрийский пехотный полк Вукасовича"},
      {17, Foot("troopera", 8), {1480.0f, 2040.0f}, kWest, Formation::Line, "Австрийский пехотный полк Штрауха"},
      {18, Foot("trooperaus", 8), {1700.0f, 1750.0f}, kWest, Formation::Line, "Кольбергский пехотный полк"},
      {19, Foot("troopera", 8), {1700.0f, 2100.0f}, kWest, Formation::Line, "Австрийский пехотный полк Аргенто"},
      {20, Foot("landwer", 8), {1600.0f, 340.0f}, kWest, Formation::Line, "3-й Силезский ландверный полк"},
      {21, Foot("trooperaus", 8), {1500.0f, 520.0f}, kWest, Formation::Line, "Лейб-пехотный полк"},
      {22, Foot("landwer", 8), {1780.0f, 350.0f}, kWest, Formation::Line, "1-й Силезский ландверный полк"},
      {23, Foot("landwer", 8), {1600.0f, 660.0f}, kWest, Formation::Line, "2-й Силезский ландверный полк"},
      {24, Foot("trooperaus", 8), {1750.0f, 850.0f}, kWest, Formation::Line, "2-й Бранденбургский пехотный полк"},
      {25, Foot("egerpr", 8), {1900.0f, 1800.0f}, kWest, Formation::Line, "Силезский стрелковый батальон"},
      {29, Foot("troopera", 24), {2505.0f, 2150.0f}, kSouth, Formation::Column, "Австрийские гренадеры"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());
  b.attacks = {{18, 4}, {24, 9}, {25, 3}};
  b.underCommand = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

  b.triggers = {
      Trigger("trigger1", 31, {north.x - 80.0f, north.y}),   // the northern village
      Trigger("trigger2", 32, {south.x - 80.0f, south.y}),   // the southern village
      Trigger("trigger3", 33, {620.0f, 1280.0f}),  // before the player's corps
  };
  return b;
}

}  // namespace tools::content::battles
