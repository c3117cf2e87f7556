// 1812_4, the dispatch to Gorelki. The marshal's adjutant (squad 0, an
// unarmed officer alone) must carry his orders from the bivouac in the
// south-west, up the road across the fields, to the corps at the burnt
// village of Gorelki in the north-east; a battalion of grenadiers (1), a
// troop of carabiniers (2) and a company of young voltigeurs (3, who run
// at their first loss) escort him. trigger1 stands at Gorelki: the
// adjutant within its reach wins the mission, his death loses it. The
// cossacks have seen the bivouac: trigger2, at the bivouac, sends their
// troop (15) at once to trigger4's post on the road before it, where the
// troop halts until trigger4 looks out; from there trigger4 to trigger7
// lead it round the fields south-east of the bivouac, each post sending it
// on to the next as it arrives (34, 35, 36, 37, then 34 again), the last
// leg past the horse lines where the adjutant waits to set out: a player
// who leaves him there sees him cut down. Before Gorelki two bands of
// armed peasants (16, 17) and the Akhtyrka hussars (18) lie in wait: when
// the column comes to trigger8 on the road, they close it, each at one of
// three places marked beside the road. The mission's own rule adds that
// the first squad destroyed (while it still stands) decides it: an enemy
// squad wins, one of the player's loses.
//
// Positions the mission leaves open, as chosen here:
// - trigger2 stands among the grenadiers in the bivouac, so it wakes at
//   once and the patrol comes on without the player's doing;
// - trigger4's post stands on the road 400 units before the bivouac,
//   beyond every squad's sight; its first look is stored a few seconds
//   in, so the patrol, there within two seconds, halts on the road in the
//   player's view: time to look and to move the adjutant. The look falls
//   0.35 s after one of trigger2's calls, which bring the patrol back to
//   this post every 3 s (every post that has sent it on keeps sending it
//   there, and the order given last wins), so the three legs to
//   trigger7's post are ridden before trigger2 calls again;
// - the posts of squads 35 to 37 (trigger5 to trigger7 themselves) ring
//   the fields south-east of the bivouac; the last leg, from trigger7's
//   post north to trigger4's, runs through the horse lines at the
//   bivouac's south-east edge, where the adjutant stands alone, 290 units
//   from the grenadiers: the patrol finds him there, and a player who
//   gives no order loses him. Every other leg keeps 250 units from him
//   and the whole ring 240 from the escort, beyond the cossacks' sight;
// - the cossacks start in the wood north-west of the fields, 1,300 units
//   up the field from trigger4's post;
// - trigger3, which does nothing, stands three times in squad 39: its
//   three entities are the places trigger8 sends 16, 17 and 18 to (the
//   wood's edges on either side of the road and the road itself, 270 to
//   340 units beyond trigger8, so that each band is at its place before it
//   can see the column at trigger8); the peasants and the hussars wait 550
//   to 600 units from the road, beyond their sight of it, so only trigger8
//   brings them on;
// - trigger8 stands on the road 550 units before Gorelki, trigger1 at the
//   village's south-west edge, clear of its houses.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

namespace {
constexpr float kNorthEast = 0.7853982f, kSouthWest = -2.3561945f;
// The game seconds for which the patrol halts at trigger4's post before its
// round: a little over two of trigger2's 3-s calls.
constexpr float kPatrolHalts = 6.45f;
}  // namespace

Battle Map10() {
  Battle b;
  b.folder = "map10";
  b.seed = 10;
  b.rolling = 12.0f;

  const Point bivouac{560.0f, 520.0f}, gorelki{2150.0f, 2150.0f};
  const Point fork{1400.0f, 1300.0f};
  b.roads.push_back({{{150.0f, 250.0f}, bivouac, {950.0f, 780.0f}, fork, {1750.0f, 1750.0f}, gorelki, {2560.0f, 2420.0f}}});
  b.roads.push_back({{fork, {1900.0f, 600.0f}, {2560.0f, 300.0f}}});
  b.villages = {{{2300.0f, 2300.0f}, 6, 110.0f}, {{1900.0f, 600.0f}, 4, 100.0f}};
  b.heights = {{{300.0f, 1600.0f}, 350.0f, 30.0f}, {{1900.0f, 1200.0f}, 300.0f, 22.0f}};
  b.woods = {{{1600.0f, 450.0f}, 260.0f, 26}, {{1500.0f, 2300.0f}, 260.0f, 26}, {{2300.0f, 900.0f}, 240.0f, 24},
             {{700.0f, 2100.0f}, 260.0f, 24}, {{300.0f, 1000.0f}, 200.0f, 18}};

  // The bivouac: the escort about its fires, the adjutant at the horse
  // lines on its south-east edge.
  b.squads = {
      {0, Figure("adjutant"), {900.0f, 450.0f}, kNorthEast, Formation::Line, "Адъютант маршала"},
      {1, Foot("grenader", 16), bivouac, kNorthEast, Formation::Line, "Гренадеры 1-го батальона 33-го линейного полка"},
      {2, Riders("carabiner", "horse_carabiner", 6), {380.0f, 700.0f}, kNorthEast, Formation::Line,
       "1-й карабинерный полк, 1-й эскадрон"},
      {3, Foot("eger", 10), {400.0f, 400.0f}, kNorthEast, Formation::Line, "Вольтижёры 33-го линейного полка"},
  };
  const Point ambushWest{1800.0f, 2050.0f}, ambushEast{2100.0f, 1720.0f}, ambushRoad{1950.0f, 1950.0f};
  const std::vector<Squad> opponent = {
      {15, Riders("kazak2", "horse_kazak2", 10), {700.0f, 2000.0f}, kNorth, Formation::Line,
       "Донской казачий полк Иловайского"},
      {16, Civilians("peasant3", 10), {1500.0f, 2300.0f}, kSouth, Formation::Line, "Партизаны старостихи Кожиной"},
      {17, Civilians("peasant3", 10), {2300.0f, 850.0f}, kWest, Formation::Line, "Партизаны дьячка Фёдора"},
      {18, Riders("ahgusar", "horse_ahgusar", 6), {2450.0f, 2250.0f}, kSouthWest, Formation::Line,
       "Ахтырский гусарский полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace roadPost = Trigger("trigger4", 34, {900.0f, 725.0f});  // on the road before the bivouac
  roadPost.thinkAfter = kPatrolHalts;
  b.triggers = {
      Trigger("trigger1", 31, gorelki),                          // Gorelki's south-west edge
      Trigger("trigger2", 32, bivouac),                          // among the grenadiers
      Trigger("trigger8", 33, {1760.0f, 1760.0f}),               // on the road before Gorelki
      roadPost,
      Trigger("trigger5", 35, {1250.0f, 650.0f}),                // the fields' east
      Trigger("trigger6", 36, {1250.0f, 250.0f}),                // south-east
      Trigger("trigger7", 37, {900.0f, 175.0f}),                 // south, below the horse lines
      Trigger("trigger3", 39, ambushWest),                       // where trigger8 sends 16
      Trigger("trigger3", 39, ambushEast),                       // 17
      Trigger("trigger3", 39, ambushRoad),                       // 18
  };
  return b;
}

}  // namespace tools::content::battles
