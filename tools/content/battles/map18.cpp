// 1813_5, the forest road to Kaltenbrunn. The player's corps marches east
// along a road through the forest; the Russians wait in the woods on both
// sides and fall on it from the clearings, one group after another, each
// brought by a trigger that gathers it at its clearing and throws it at the
// lowest-numbered of the player's squads 0 to 6 that still has men.
// trigger1 gathers the column 15 to 17 on the road ahead a few seconds into
// the battle and, as it arrives, sends it in and sends the reserve 28 to
// trigger3's clearing, where trigger3 sets it free. Once the column fights,
// trigger2 brings the Cossacks and hussars 24 and 25 out of the northern
// wood; once either of them is destroyed or flees, trigger4 brings 20 to 22
// out of the southern wood onto the corps' southern wing; once those fight,
// trigger5 brings the battery 27 down the road and sets it free; once the
// battery fights or is lost, trigger6 brings 18 and 19 from the north-east
// onto the northern wing; and once 18 fights or is gone, trigger7 gathers the
// last horse, 23 and 26, behind the corps. The mission is won when the
// fourteen Russian squads are all destroyed or all that are left flee, and
// lost when the player's eight are.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 stands on the road 350 units ahead of the player's front, and
//   the mission file keeps its first look (its only routine, so nothing of
//   it is skipped) due kColumnSetsOut into the battle: the column starts 700
//   units beyond it, out of every squad's sight, so the player has that long
//   and the column's march to look and give his orders before the first
//   shots (an idle player's first man is hurt about 7 s in);
// - trigger2 stands in the northern clearing 450 units off the corps'
//   northern flank, the horse it calls 650 units beyond it in the wood;
// - trigger4 and trigger6 stand beside the corps' southern and northern
//   wings, within the sight of the foot they gather: trigger4 and trigger6
//   throw their groups at the player only while his squad 0 has men, so a
//   group gathered out of sight would stand for good once the head of the
//   corps has fallen, and a mission that has lost its head would never end;
//   gathered where they see the wings, they fight whatever is left there;
// - trigger7 stands behind the corps, at the carabiniers, so the last horse
//   rides onto what is left of its rear and nothing is left out of reach;
// - trigger3 (the first member of squad 33, whose position trigger1 gives
//   the reserve 28) stands in the clearing south-east of the road, the
//   reserve 1,100 units east of it;
// - trigger5 stands on the road 650 units ahead of the player's front, the
//   battery 27 at the road's east end;
// - the groups wait 600 units and more from their clearings, out of sight,
//   so each comes only when its trigger calls it;
// - the player's corps is the line, the guards' grenadiers, the
//   Wuerttembergers, three regiments of horse and a battery (squads 0 to 7),
//   the eight the master trigger counts, close together, squad 0 at the head
//   of the road, where the attacks fall first; its battalions are 24 strong
//   and its regiments 8, and the Russian jaegers (whose volleys reach 500)
//   4 to a squad, so that a corps that fights together carries the day and
//   one that only answers the squad that attacks it is beaten;
// - the battery stands south of battalion 1, its limber clear of that
//   battalion's rear rank and its crew of squad 3's front (a man within 20
//   units of another squad's can never step towards him).
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

constexpr float kColumnSetsOut = 5.0f;  // game seconds before trigger1's first look is due

}  // namespace

Battle Map18() {
  Battle b;
  b.folder = "map18";
  b.seed = 18;
  b.rolling = 10.0f;

  const Point head{1100.0f, 1280.0f}, reserveClearing{1350.0f, 950.0f};
  b.roads.push_back({{{0.0f, 1280.0f}, head, {1800.0f, 1300.0f}, {2560.0f, 1280.0f}}});
  b.villages = {{{2350.0f, 1550.0f}, 5, 100.0f}};
  b.heights = {{{450.0f, 1280.0f}, 300.0f, 16.0f}};
  // The forest on both sides of the road, the clearings left open.
  b.woods = {{{600.0f, 2000.0f}, 300.0f, 30}, {{1500.0f, 2250.0f}, 280.0f, 28}, {{2200.0f, 2250.0f}, 260.0f, 26},
             {{600.0f, 500.0f}, 300.0f, 30},  {{1550.0f, 350.0f}, 280.0f, 28},  {{2250.0f, 350.0f}, 260.0f, 26}};

  b.squads = {
      {0, Foot("trooperf", 24), {750.0f, 1280.0f}, kEast, Formation::Line, "26-й линейный полк"},
      {1, Foot("trooperf", 24), {670.0f, 1430.0f}, kEast, Formation::Line, "28-й линейный полк"},
      {2, Foot("grenader", 24), {670.0f, 1130.0f}, kEast, Formation::Line, "Гренадеры Старой гвардии"},
      {3, Foot("troopervur", 20), {560.0f, 1280.0f}, kEast, Formation::Line, "Вюртембергский 4-й линейный полк"},
      {4, Riders("f7gusar", "horse_7gusar", 8), {540.0f, 1530.0f}, kEast, Formation::Line, "7-й гусарский полк"},
      {5, Riders("dorvacyr", "horse_dorvacyr", 8), {540.0f, 1030.0f}, kEast, Formation::Line,
       "Драгуны гвардии"},
      {6, Riders("carabiner", "horse_carabiner", 8), {420.0f, 1280.0f}, kEast, Formation::Line, "1-й карабинерный полк"},
      {7, Guns(1), {620.0f, 1280.0f}, kEast, Formation::Line, "Конная батарея 2-го артиллерийского полка"},
  };
  const std::vector<Squad> opponent = {
      // The column on the road.
      {15, Foot("trooperus", 8), {head.x + 700.0f, head.y - 80.0f}, kWest, Formation::Column, "Тенгинский пехотный полк"},
      {16, Foot("trooperus", 8), {head.x + 750.0f, head.y + 80.0f}, kWest, Formation::Column, "Навагинский пехотный полк"},
      {17, Foot("egerus", 4), {head.x + 850.0f, head.y}, kWest, Formation::Column, "11-й егерский полк"},
      // North-east: trigger6's pair.
      {18, Foot("trooperus", 8), {2200.0f, 2000.0f}, kSouth, Formation::Column, "Полтавский пехотный полк"},
      {19, Foot("egerus", 4), {2350.0f, 2050.0f}, kSouth, Formation::Column, "26-й егерский полк"},
      // The southern wood: trigger4's three.
      {20, Foot("trooperus", 8), {1500.0f, 200.0f}, kNorth, Formation::Column, "Орловский пехотный полк"},
      {21, Foot("trooperus", 8), {1650.0f, 250.0f}, kNorth, Formation::Column, "Ладожский пехотный полк"},
      {22, Foot("egerus", 4), {1800.0f, 200.0f}, kNorth, Formation::Column, "36-й егерский полк"},
      // The last horse, for trigger7.
      {23, Riders("kazak2", "horse_kazak2", 4), {2300.0f, 550.0f}, kWest, Formation::Line, "Донской казачий полк Власова"},
      // The northern wood: trigger2's horse.
      {24, Riders("kazak2", "horse_kazak2", 4), {1400.0f, 2400.0f}, kSouth, Formation::Line,
       "Донской казачий полк Грекова"},
      {25, Riders("sumgusar", "horse_sumgusar", 4), {1600.0f, 2400.0f}, kSouth, Formation::Line,
       "Сумский гусарский полк"},
      {26, Riders("sumgusar", "horse_sumgusar", 4), {2400.0f, 700.0f}, kWest, Formation::Line,
       "Сумский гусарский полк, 2-й дивизион"},
      // The battery at the road's east end, the reserve beyond the south-eastern clearing.
      {27, Guns(1), {2400.0f, 1300.0f}, kWest, Formation::Line, "Батарейная рота 2-й артиллерийской бригады"},
      {28, Foot("trooperus", 10), {reserveClearing.x + 1100.0f, reserveClearing.y}, kWest, Formation::Column,
       "Лейб-гренадерский полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace column = Trigger("trigger1", 31, head);  // the road ahead of the player
  column.thinkAfter = kColumnSetsOut;
  b.triggers = {
      column,
      Trigger("trigger2", 32, {1000.0f, 1750.0f}),  // the northern clearing
      Trigger("trigger3", 33, reserveClearing),     // the south-eastern clearing
      Trigger("trigger4", 34, {620.0f, 960.0f}),    // beside the southern wing
      Trigger("trigger5", 35, {1400.0f, 1290.0f}),  // the road further on
      Trigger("trigger6", 36, {620.0f, 1600.0f}),   // beside the northern wing
      Trigger("trigger7", 37, {420.0f, 1280.0f}),   // behind the corps
  };
  return b;
}

}  // namespace tools::content::battles
