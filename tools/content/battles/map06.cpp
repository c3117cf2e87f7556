// 1805_7, the field of Brünfeld. The player's corps (squads 0 to 11)
// stands on the open field west of Brünfeld, a neighbouring division's
// three battalions (12 to 14, allies the player does not command) further
// north. The opponent marches up from the east and takes four positions
// round the corps, where his triggers hold his squads for the whole
// battle: every second each idle squad is sent back to its place, so a
// squad that chased an enemy returns once the chase is over. trigger1
// holds the vanguard (the jägers 15 and the battalions 16 and 17) on the
// knoll before the corps' centre, trigger2 the landwehr 19 and 20 at the
// wood on its northern flank, trigger3 the landwehr 22 and 23 on the height
// on its southern flank, trigger4 the reserve (the battalions 25 and 26
// and the jägers 28) on the rise behind it, where the road runs west. Once
// the jägers 15 are fighting, trigger5 brings the cuirassiers 18 from
// behind Brünfeld onto the vanguard's southern flank and holds them there.
// The grenadier battalions 21 and 24 and the battery 27 stand in Brünfeld
// under no trigger. No trigger ends the mission: it is won when the
// fourteen squads of the opponent are destroyed or all that are left flee,
// and lost when the player's twelve are destroyed or all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - the positions ring the corps, and every squad of it stands within
//   sight of a held squad: the knoll is 250 units before the centre's
//   battalions and 330 from the wing battalions (the jägers 15 look 350),
//   the wood and the height 230 from the voltigeurs on the wings (a line
//   squad looks 270), the rise 100 to 330 from the cavalry, the battery and
//   the second line (the jägers 28 on it look 350), trigger5's place 110 and
//   140 from the southern voltigeurs and battalion (a rider looks 200). So
//   the fight comes to every squad of a player who gives no order: the ring
//   closes on him and he is beaten within seconds of the first shots;
// - the held squads start 1,200 to 2,200 units east of their places, out
//   of every squad's sight, and the mission file has trigger1 to trigger4
//   first look kPositionsTaken into the battle, so that the player has the
//   time a person needs to look at the field and give his orders: the
//   first shots fall 6.7 s of game time after the start (sent at once, the
//   jägers 15 reached the knoll and fired within three and a half);
// - the ring leaves the ground north of the corps open: 430 units and more
//   from the wood's landwehr and 900 and more from every other position,
//   beside the neighbouring division, a player can pull his corps together
//   before the ring closes and beat the opponent's groups as they come;
// - the cuirassiers wait 1,420 units away behind Brünfeld, the vanguard's
//   battalions are eight strong, the landwehr and the reserve's
//   battalions eight and the cuirassiers six, so that a corps pulled
//   together outfights them, while one that stands where it is is beaten.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

constexpr float kPositionsTaken = 4.0f;  // game seconds before trigger1 to trigger4 first look

}  // namespace

Battle Map06() {
  Battle b;
  b.folder = "map06";
  b.seed = 6;
  b.rolling = 12.0f;
  b.ownSideBound = 12;

  const Point knoll{1000.0f, 1300.0f}, cuirassierPost{880.0f, 1000.0f};
  const Point northWood{620.0f, 1820.0f}, southHeight{620.0f, 780.0f}, rearRise{300.0f, 1300.0f};
  const Point brunfeld{2080.0f, 1320.0f};
  b.heights = {{{knoll.x + 40.0f, knoll.y + 40.0f}, 260.0f, 16.0f},
               {{southHeight.x - 60.0f, southHeight.y - 60.0f}, 280.0f, 30.0f},
               {{rearRise.x + 50.0f, rearRise.y}, 380.0f, 20.0f}};
  b.woods = {{{northWood.x - 80.0f, northWood.y + 250.0f}, 200.0f, 24},
             {{300.0f, 2350.0f}, 180.0f, 16},
             {{2300.0f, 500.0f}, 240.0f, 22}};
  b.villages = {{brunfeld, 8, 120.0f}};
  b.roads.push_back({{{0.0f, 1300.0f}, rearRise, {700.0f, 1300.0f}, knoll, brunfeld, {2560.0f, 1350.0f}}});

  // The corps in two lines, the voltigeurs out on the wings, the cavalry
  // behind.
  b.squads = {
      {0, Foot("trooperf", 12), {760.0f, 1230.0f}, kEast, Formation::Line, "1-й батальон 17-го линейного полка"},
      {1, Foot("trooperf", 12), {760.0f, 1380.0f}, kEast, Formation::Line, "2-й батальон 17-го линейного полка"},
      {2, Riders("dorvacyr", "horse_dorvacyr", 8), {440.0f, 1300.0f}, kEast, Formation::Line,
       "9-й кирасирский полк"},
      {3, Foot("eger", 10), {800.0f, 1680.0f}, kEast, Formation::Line, "Вольтижёры 17-го линейного полка"},
      {4, Foot("trooperf", 12), {760.0f, 1080.0f}, kEast, Formation::Line, "1-й батальон 30-го линейного полка"},
      {5, Foot("trooperf", 12), {760.0f, 1530.0f}, kEast, Formation::Line, "2-й батальон 30-го линейного полка"},
      {6, Guns(), {620.0f, 1300.0f}, kEast, Formation::Line, "Пешая батарея 7-го артиллерийского полка"},
      {7, Foot("trooperf", 12), {600.0f, 1150.0f}, kEast, Formation::Column, "1-й батальон 51-го линейного полка"},
      {8, Foot("trooperf", 12), {600.0f, 1450.0f}, kEast, Formation::Column, "2-й батальон 51-го линейного полка"},
      {9, Foot("eger", 10), {800.0f, 930.0f}, kEast, Formation::Line, "Вольтижёры 30-го линейного полка"},
      {10, Riders("f6gusar", "horse_6gusar", 8), {460.0f, 1050.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {11, Riders("ulanf", "horse_ulanf", 8), {460.0f, 1550.0f}, kEast, Formation::Line, "1-й уланский полк"},
      // The neighbouring division, further north.
      {12, Foot("trooperf", 12), {900.0f, 2400.0f}, kEast, Formation::Line, "1-й батальон 61-го линейного полка"},
      {13, Foot("trooperf", 12), {1050.0f, 2450.0f}, kEast, Formation::Line, "2-й батальон 61-го линейного полка"},
      {14, Foot("trooperf", 12), {750.0f, 2450.0f}, kEast, Formation::Column, "3-й батальон 61-го линейного полка"},
  };
  const std::vector<Squad> opponent = {
      // The vanguard, for the knoll.
      {15, Foot("egerpr", 8), {2150.0f, 1700.0f}, kWest, Formation::Line, "Стрелковый батальон авангарда"},
      {16, Foot("trooperaus", 8), {2250.0f, 1620.0f}, kWest, Formation::Column, "Пехотный полк № 12, 1-й батальон"},
      {17, Foot("trooperaus", 8), {2250.0f, 1800.0f}, kWest, Formation::Column, "Пехотный полк № 12, 2-й батальон"},
      // The cuirassiers behind Brünfeld.
      {18, Riders("auscyr", "horse_auscyr", 6), {2300.0f, 900.0f}, kWest, Formation::Column, "Кирасирский полк № 3"},
      // The landwehr for the northern wood and the southern height.
      {19, Foot("landwer", 8), {2000.0f, 2000.0f}, kWest, Formation::Column, "1-й ландверный батальон"},
      {20, Foot("landwer", 8), {2050.0f, 2120.0f}, kWest, Formation::Column, "2-й ландверный батальон"},
      {22, Foot("landwer", 8), {1950.0f, 450.0f}, kWest, Formation::Column, "3-й ландверный батальон"},
      {23, Foot("landwer", 8), {2000.0f, 580.0f}, kWest, Formation::Column, "4-й ландверный батальон"},
      // The reserve for the rise behind the corps, and what stands in Brünfeld.
      {25, Foot("trooperaus", 8), {2450.0f, 1750.0f}, kWest, Formation::Column, "Пехотный полк № 5, 1-й батальон"},
      {26, Foot("trooperaus", 8), {2450.0f, 1900.0f}, kWest, Formation::Column, "Пехотный полк № 5, 2-й батальон"},
      {28, Foot("egerpr", 8), {2400.0f, 2050.0f}, kWest, Formation::Line, "Стрелковый батальон резерва"},
      {21, Foot("trooperaus", 8), {2000.0f, 1100.0f}, kWest, Formation::Line, "Гренадерский батальон № 1"},
      {24, Foot("trooperaus", 8), {2000.0f, 1550.0f}, kWest, Formation::Line, "Гренадерский батальон № 2"},
      {27, Guns(), {1900.0f, 1180.0f}, kWest, Formation::Line, "Пешая батарея резерва"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace vanguard = Trigger("trigger1", 31, knoll);       // the knoll before the corps' centre
  TriggerPlace north = Trigger("trigger2", 32, northWood);      // the wood on its northern flank
  TriggerPlace south = Trigger("trigger3", 33, southHeight);    // the height on its southern flank
  TriggerPlace reserve = Trigger("trigger4", 34, rearRise);     // the rise behind it, on the road
  vanguard.thinkAfter = north.thinkAfter = south.thinkAfter = reserve.thinkAfter = kPositionsTaken;
  b.triggers = {
      vanguard, north, south, reserve,
      Trigger("trigger5", 35, cuirassierPost),  // the vanguard's southern flank
  };
  return b;
}

}  // namespace tools::content::battles
