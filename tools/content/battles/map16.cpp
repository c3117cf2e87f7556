// 1813_3, the churchyard at Marienau. The Russians hold the walled
// churchyard on the rise east of the village, with their line and militia
// around it and a battery in reserve behind the brook. The player's corps
// (French line, voltigeurs, hussars, chasseurs and three batteries) comes
// from the west; beside it, three allied battalions (squads 12 to 14) fight
// on their own. trigger1 keeps four squads (23, 28, 18, 27) in the
// churchyard for the whole battle. trigger2 calls five squads (15, 16, 17,
// then 19, 20) onto the player's northern wing and trigger3 five more (21,
// 22, 24, then 25, 26) onto his southern wing, each until the first of its
// first three squads stands at its point; so the Russians counterattack the
// player's flanks a few seconds after the battle opens. When the allied
// battalion 12 or 13 is beaten, trigger4 brings the battery 29 to the
// churchyard's gate and sets it free to fire. The mission is won when the
// fifteen Russian squads are all destroyed or all that are left flee, and
// lost when the player's twelve are.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 stands in the churchyard, 550 units east of the player's
//   line, beyond every squad's sight of it; its four squads, small
//   companies of five, start 650 to 720 units behind it and come in at once;
// - trigger2 and trigger3 stand behind the player's north and south wings,
//   among his batteries, so the columns called there march into his line
//   and fight through it, and whatever is left of them stands within his
//   squads' sight; squads 16, 17, 20, 22, 24 and 26, whose points lie 113
//   or 226 units off the triggers, come as far;
// - the allied battalions 12 and 13 stand on the south wing, where
//   trigger3's columns pass, so that one of them is beaten in an ordinary
//   game; trigger4 stands at the churchyard's east gate, 250 units behind
//   its garrison and within the battery's reach of the whole of the
//   player's corps: the freed battery shells his squads one after the
//   other, and each that charges it must pass the churchyard. So a player
//   who gives no order loses: his wings are worn down by the columns, the
//   rest by the battery and the garrison (lost some 150 s into the battle);
// - the columns wait before they set out: the mission file stores the
//   first looks of trigger2 and trigger3 due kColumnsSetOut into the
//   battle, so that the player has the time a person needs to look at the
//   field and give his orders before they reach his flanks (called at
//   once, they fell on his north wing within three seconds).
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

constexpr float kColumnsSetOut = 6.0f;  // game seconds before trigger2's and trigger3's first look

}  // namespace

Battle Map16() {
  Battle b;
  b.folder = "map16";
  b.seed = 16;
  b.rolling = 12.0f;
  b.ownSideBound = 12;

  const Point churchyard{1450.0f, 1280.0f};
  b.rivers.push_back({{{2350.0f, 0.0f}, {2320.0f, 900.0f}, {2360.0f, 1700.0f}, {2330.0f, 2560.0f}},
                      40.0f,
                      {{{2335.0f, 1280.0f}, 60.0f, true}}});
  b.roads.push_back({{{0.0f, 1280.0f}, churchyard, {2335.0f, 1280.0f}, {2560.0f, 1300.0f}}});
  b.heights = {{churchyard, 320.0f, 26.0f}, {{500.0f, 1280.0f}, 340.0f, 18.0f}};
  b.villages = {{{1250.0f, 1700.0f}, 5, 100.0f}, {{1250.0f, 850.0f}, 5, 100.0f}, {{1850.0f, 1600.0f}, 4, 90.0f}};
  b.woods = {{{600.0f, 2250.0f}, 240.0f, 24}, {{600.0f, 300.0f}, 240.0f, 24}, {{2000.0f, 2300.0f}, 200.0f, 20}};

  b.squads = {
      {0, Foot("trooperf", 16), {900.0f, 1280.0f}, kEast, Formation::Line, "25-й линейный полк, 1-й батальон"},
      {1, Foot("trooperf", 16), {900.0f, 1480.0f}, kEast, Formation::Line, "25-й линейный полк, 2-й батальон"},
      {2, Foot("trooperf", 16), {900.0f, 1080.0f}, kEast, Formation::Line, "25-й линейный полк, 3-й батальон"},
      {3, Foot("eger", 10), {1000.0f, 1280.0f}, kEast, Formation::Line, "Вольтижёры 25-го полка"},
      {4, Riders("f6gusar", "horse_6gusar", 4), {650.0f, 1700.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {5, Riders("freger", "horse_eger", 4), {650.0f, 850.0f}, kEast, Formation::Line, "13-й конно-егерский полк"},
      {6, Foot("troopervur", 12), {880.0f, 1700.0f}, kEast, Formation::Line, "Вюртембергский 7-й линейный полк"},
      {7, Foot("troopervur", 12), {880.0f, 850.0f}, kEast, Formation::Line, "Вюртембергский 9-й линейный полк"},
      {8, Guns(1), {720.0f, 1280.0f}, kEast, Formation::Line, "Пешая батарея 6-го артиллерийского полка"},
      {9, Guns(1), {720.0f, 1550.0f}, kEast, Formation::Line, "Пешая батарея 8-го артиллерийского полка"},
      {10, Guns(1), {720.0f, 1010.0f}, kEast, Formation::Line, "Конная батарея гвардии"},
      {11, Foot("trooperf", 16), {700.0f, 1150.0f}, kEast, Formation::Line, "46-й линейный полк"},
      // The allies on the south wing and in the rear.
      {12, Foot("troopervur", 8), {950.0f, 620.0f}, kEast, Formation::Line, "Саксонский гренадерский батальон"},
      {13, Foot("troopervur", 8), {1050.0f, 760.0f}, kEast, Formation::Line, "Саксонский батальон фон Шпигеля"},
      {14, Foot("troopervur", 8), {650.0f, 1450.0f}, kEast, Formation::Line, "Саксонский батальон фон Ресслера"},
  };
  // The Russians: the churchyard's garrison, the two counterattacking
  // columns behind it, and the battery beyond the brook.
  const std::vector<Squad> opponent = {
      {15, Foot("trooperus", 8), {1900.0f, 1850.0f}, kWest, Formation::Column, "Павловский гренадерский полк"},
      {16, Foot("trooperus", 8), {2000.0f, 1950.0f}, kWest, Formation::Column, "Гренадерский полк графа Аракчеева"},
      {17, Foot("trooperus", 8), {2000.0f, 1750.0f}, kWest, Formation::Column, "Киевский гренадерский полк"},
      {18, Foot("trooperus", 5), {2150.0f, 1450.0f}, kWest, Formation::Column, "Московский гренадерский полк"},
      {19, Foot("stpeter_mob", 8), {2050.0f, 2050.0f}, kWest, Formation::Column, "Петербургское ополчение, 1-я дружина"},
      {20, Foot("stpeter_mob", 8), {2050.0f, 1880.0f}, kWest, Formation::Column, "Петербургское ополчение, 2-я дружина"},
      {21, Foot("stpeter_mob", 8), {1900.0f, 700.0f}, kWest, Formation::Column, "Петербургское ополчение, 3-я дружина"},
      {22, Foot("stpeter_mob", 8), {2000.0f, 600.0f}, kWest, Formation::Column, "Петербургское ополчение, 4-я дружина"},
      {23, Foot("trooperus", 5), {2100.0f, 1320.0f}, kWest, Formation::Column, "Таврический гренадерский полк"},
      {24, Riders("kazak2", "horse_kazak2", 4), {2000.0f, 800.0f}, kWest, Formation::Line, "Лейб-гвардии казачий полк"},
      {25, Foot("trooperus", 8), {2050.0f, 720.0f}, kWest, Formation::Column, "Санкт-Петербургский гренадерский полк"},
      {26, Foot("trooperus", 8), {2050.0f, 560.0f}, kWest, Formation::Column, "Екатеринославский гренадерский полк"},
      {27, Foot("stpeter_mob", 5), {2150.0f, 1100.0f}, kWest, Formation::Column, "Петербургское ополчение, 5-я дружина"},
      {28, Foot("stpeter_mob", 5), {2150.0f, 1200.0f}, kWest, Formation::Column, "Петербургское ополчение, 6-я дружина"},
      {29, Guns(1), {2480.0f, 1280.0f}, kWest, Formation::Line, "Батарейная рота 14-й бригады"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace northColumn = Trigger("trigger2", 32, {780.0f, 1600.0f});  // behind the north wing
  TriggerPlace southColumn = Trigger("trigger3", 33, {800.0f, 950.0f});   // behind the south wing
  northColumn.thinkAfter = southColumn.thinkAfter = kColumnsSetOut;
  b.triggers = {
      Trigger("trigger1", 31, churchyard),                // the churchyard
      northColumn,
      southColumn,
      Trigger("trigger4", 34, {churchyard.x + 250.0f, churchyard.y}),  // the churchyard's east gate
  };
  return b;
}

}  // namespace tools::content::battles
