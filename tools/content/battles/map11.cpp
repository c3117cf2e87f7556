// 1812_5, the convoy to Lykovo. Three wagons of powder and bread (squads 0
// to 2) must be brought along the road from the west edge of the field to
// the garrison of Lykovo in the east; the player escorts them with two
// troops of hussars (3, 5), a Polish battalion (4) and two companies of
// young voltigeurs (6, 7, who run at their first loss). The Poles of the
// garrison (10 to 12) and its hussars (8, 9) fight beside him on their own.
// trigger1 stands in Lykovo: the flag of a wagon within its reach wins the
// mission; the third wagon destroyed loses it (the master trigger counts
// only the wagons). The cossacks hold the crossroads halfway: trigger2
// gathers their guard (16, 17, 21) at the crossroads from the first moment
// and keeps calling it back there, and when a man of the player's side
// comes near the crossroads it sends two peasant bands (23, 24) onto the
// road's northern flank at trigger6's post and the reserve cossacks (18,
// 19) to trigger4's hiding place far to the south. Before that, where the
// road passes the wood, where the wagons start, trigger3 calls the
// cossacks 15 and the Akhtyrka hussars 20 out onto the road; past the
// crossroads
// trigger5 calls the reserve cossacks out of hiding onto the road before
// Lykovo. The other peasant bands (22, 25 to 27) lurk near the road and
// fall on whatever passes within their sight.
//
// Positions the mission leaves open, as chosen here:
// - the road runs west to east; the wagons stand at the wood's edge, on
//   trigger3's point, and the escort 400 to 600 units ahead of them on
//   the road, out of musket reach of them; trigger2 at the crossroads
//   1,150 units from the wagons, trigger5 1,650, trigger1 at Lykovo's west
//   edge 2,000 units from them;
// - trigger3's first look is stored 6 s into the battle: the riders it
//   calls fall on the wagons within a second of it, so an idle player loses
//   them there a minute or two of his time after the start, while one who
//   brings his escort back to the wagons beats the riders off;
// - the garrison (10 to 12, 8 and 9) stands in Lykovo;
// - squads 34 and 36, whose markers trigger2 takes, are trigger4's and
//   trigger6's own (those triggers only renew their think time): trigger4
//   900 units south of the crossroads, beyond every squad's sight, where
//   the reserve cossacks wait for trigger5's call (nearer, a column
//   fighting at the crossroads would find and break them first);
//   trigger6 400 units north of the road just west of the crossroads, so
//   the peasants fall on the flank of a column that stands before it;
// - trigger3's and trigger5's end test: the first unit of their own side
//   within their reach being one of the two squads they call ends them, so
//   no other unit of the opponent stands within 100 units of either;
// - the cossacks 15 and the hussars 20 wait 550 units north of trigger3 in
//   the wood, the guard 700 to 900 units from the crossroads, the reserves
//   18 and 19 250 to 300 units from trigger4's place (they ride there at
//   trigger2's call before the escort, pressing on past the crossroads,
//   wakes trigger5), the peasants 23 and 24 in the northern wood, all
//   beyond their sight of the road.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

// trigger3's first look at the road comes this long into the battle.
constexpr float kCossacksLookOut = 6.0f;

Battle Map11() {
  Battle b;
  b.folder = "map11";
  b.seed = 11;
  b.rolling = 12.0f;
  b.ownSideBound = 8;

  const Point wood{170.0f, 1300.0f}, crossroads{1400.0f, 1300.0f}, beforeLykovo{1900.0f, 1330.0f};
  const Point lykovo{2250.0f, 1300.0f};
  b.roads.push_back({{{0.0f, 1300.0f}, wood, crossroads, beforeLykovo, lykovo, {2560.0f, 1300.0f}}});
  b.roads.push_back({{{1400.0f, 0.0f}, crossroads, {1450.0f, 2560.0f}}});
  b.villages = {{{2400.0f, 1320.0f}, 6, 100.0f}};
  b.heights = {{{1900.0f, 700.0f}, 320.0f, 26.0f}, {{600.0f, 2000.0f}, 300.0f, 24.0f}};
  b.woods = {{{200.0f, 1850.0f}, 280.0f, 30}, {{1200.0f, 2150.0f}, 260.0f, 24}, {{1800.0f, 1900.0f}, 260.0f, 24},
             {{1000.0f, 650.0f}, 240.0f, 22}, {{2000.0f, 800.0f}, 240.0f, 22}};

  b.squads = {
      // The convoy on the road and its escort.
      {0, Wagons(1), {250.0f, 1300.0f}, kEast, Formation::Column, "Обоз, фура с порохом"},
      {1, Wagons(1), {170.0f, 1300.0f}, kEast, Formation::Column, "Обоз, фура с хлебом"},
      {2, Wagons(1), {90.0f, 1300.0f}, kEast, Formation::Column, "Обоз, фура с фуражом"},
      {3, Riders("f6gusar", "horse_6gusar", 5), {780.0f, 1450.0f}, kEast, Formation::Line,
       "6-й гусарский полк, 1-й эскадрон"},
      {4, Foot("trooperp", 12), {870.0f, 1300.0f}, kEast, Formation::Line, "2-й полк Вислинского легиона"},
      {5, Riders("f7gusar", "horse_7gusar", 5), {780.0f, 1150.0f}, kEast, Formation::Line,
       "7-й гусарский полк, 2-й эскадрон"},
      {6, Foot("eger", 10), {630.0f, 1450.0f}, kEast, Formation::Line, "Вольтижёры 1-го батальона"},
      {7, Foot("eger", 10), {630.0f, 1150.0f}, kEast, Formation::Line, "Вольтижёры 2-го батальона"},
      // The garrison: its outpost west of the crossroads, the rest in Lykovo.
      {8, Riders("f6gusar", "horse_6gusar", 5), {2200.0f, 1480.0f}, kWest, Formation::Line,
       "6-й гусарский полк, 3-й эскадрон"},
      {9, Riders("f6gusar", "horse_6gusar", 5), {2200.0f, 1120.0f}, kWest, Formation::Line,
       "6-й гусарский полк, 4-й эскадрон"},
      {10, Foot("trooperp", 10), {lykovo.x - 150.0f, lykovo.y + 120.0f}, kWest, Formation::Line,
       "3-й полк Вислинского легиона, 1-й батальон"},
      {11, Foot("trooperp", 10), {lykovo.x - 150.0f, lykovo.y - 120.0f}, kWest, Formation::Line,
       "3-й полк Вислинского легиона, 2-й батальон"},
      {12, Foot("trooperp", 10), {lykovo.x + 60.0f, lykovo.y}, kWest, Formation::Line,
       "Гарнизон Лыкова"},
  };
  const std::vector<Squad> opponent = {
      // Out of the wood at trigger3.
      {15, Riders("kazak", "horse_kazak", 6), {wood.x - 80.0f, wood.y + 560.0f}, kSouth, Formation::Line,
       "Казачий полк Денисова"},
      {20, Riders("ahgusar", "horse_ahgusar", 5), {wood.x + 80.0f, wood.y + 560.0f}, kSouth, Formation::Line,
       "Ахтырский гусарский полк, 1-й эскадрон"},
      // The crossroads' guard, and the reserves trigger2 and trigger5 call.
      {16, Riders("kazak", "horse_kazak", 6), {crossroads.x + 300.0f, crossroads.y + 900.0f}, kSouth,
       Formation::Line, "Казачий полк Платова 4-го"},
      {17, Riders("kazak2", "horse_kazak2", 6), {crossroads.x + 300.0f, crossroads.y - 900.0f}, kNorth,
       Formation::Line, "Казачий полк Сысоева"},
      {21, Riders("ahgusar", "horse_ahgusar", 5), {crossroads.x + 100.0f, crossroads.y + 950.0f}, kSouth,
       Formation::Line, "Ахтырский гусарский полк, 2-й эскадрон"},
      {18, Riders("kazak2", "horse_kazak2", 5), {crossroads.x + 350.0f, crossroads.y - 970.0f}, kNorth,
       Formation::Line, "Казачий полк Грекова"},
      {19, Riders("kazak2", "horse_kazak2", 5), {crossroads.x + 400.0f, crossroads.y - 850.0f}, kNorth,
       Formation::Line, "Казачий полк Иловайского"},
      {23, Civilians("peasant2", 10), {1150.0f, 2150.0f}, kSouth, Formation::Line, "Ополчение села Лыкова"},
      {24, Civilians("peasant3", 10), {1800.0f, 1900.0f}, kSouth, Formation::Line, "Партизаны Герасима Курина"},
      // Peasants lurking by the road.
      {22, Civilians("peasant", 10), {600.0f, 1800.0f}, kSouth, Formation::Line, "Крестьяне деревни Сычёвки"},
      {25, Civilians("peasant", 10), {1000.0f, 650.0f}, kNorth, Formation::Line, "Крестьяне деревни Борок"},
      {26, Civilians("peasant2", 10), {1650.0f, 700.0f}, kNorth, Formation::Line, "Ополчение деревни Клины"},
      {27, Civilians("peasant3", 10), {2000.0f, 1900.0f}, kSouth, Formation::Line, "Партизаны Четвертакова"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace atTheWood = Trigger("trigger3", 33, wood);  // the road at the wood
  atTheWood.thinkAfter = kCossacksLookOut;
  b.triggers = {
      Trigger("trigger1", 31, lykovo),                                  // Lykovo's west edge
      Trigger("trigger2", 32, crossroads),                              // the crossroads
      atTheWood,
      Trigger("trigger4", 34, {crossroads.x + 100.0f, crossroads.y - 900.0f}),  // the reserves' hiding place
      Trigger("trigger5", 35, beforeLykovo),                            // the road before Lykovo
      Trigger("trigger6", 36, {crossroads.x - 250.0f, crossroads.y + 400.0f}),  // the north flank
  };
  return b;
}

}  // namespace tools::content::battles
