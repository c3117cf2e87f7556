// 1812_1, the outpost at Sosnovka. The army has crossed the border; its
// corps stands on the height by the road east. North of the road, at the
// edge of a wood, a Russian jaeger post (22) watches it, out of its sight.
// Behind the wood before Sosnovka wait the post's reserves, the Grodno
// hussars (25) and a second jaeger company (28): whenever the post is
// attacked, or itself goes at the player, the support call arms trigger2
// with the post's place and trigger2 sends them there every two seconds
// for the rest of the battle; a corps that leaves the post alone sees those
// reserves march on it after a minute all the same. When the hussars
// 25 are attacked or go at the player in their turn, trigger1 is armed with
// their place and sends the second reserve, the militia (23) and a third
// jaeger company (24), after them. Beyond the wood the Russians hold
// Sosnovka on its rise: a jaeger company (15), two militia companies (16,
// 17), the second squadron of hussars (19), a battery (20) and Cossacks
// (18, 21, 26, 27). The mission is won when the fourteen Russian squads are
// destroyed or all that are left flee, and lost when the player's twelve
// are destroyed or all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - the corps stands in a ring on the height, open to the east, each
//   battalion 240 to 290 units from its middle (600, 1280), the riders at
//   the open side's ends some 370 and 410 from it, the battery inside: a squad
//   that comes to the middle has the battalions within a jaeger's sight
//   (350), and a corps set free to fight meets it with every squad at once;
// - the post 22 stands at the wood's edge 500 units and more from every
//   man of the corps, beyond the 350 a jaeger squad looks and the 500 its
//   shot reaches, and off the way from the reserves to the corps, so
//   that nobody fires in the first moments and
//   nothing that flees from the corps' fight runs into its sight: a player
//   who strikes at the post (his battery reaches it) brings its call on;
// - the reserves 25 and 28 wait some 450 and 530 units east of the corps'
//   eastern battalions, behind the wood, out of their sight, the jaegers'
//   men beyond their shot's 500 of every man of the corps, so that the
//   battle opens without a shot; the second reserve 23 and 24 waits some
//   300 units further east, north and south of the road, so that only
//   trigger1 brings it on: the whole field lies within some
//   1,400 units of the corps, so that a corps that goes at what it sees
//   comes to every squad within some twenty seconds of mission time;
// - trigger1 and trigger2 stand with the reserves they call (their own
//   place does not matter: they send to the point the support call hands
//   them); trigger1 is not stored armed, so it waits for the hussars'
//   call; trigger2 is stored with its main routine due a minute into the
//   battle and the corps' middle as its point: the player has that minute
//   to look over the field and give his first orders, and one who has not
//   struck at the post by then sees its reserves march into the ring, and
//   the hussars' fight among his squads calls the second reserve. The
//   post's call arms trigger2 anew with the post's place, whether it comes
//   before the march or after;
// - the post and both reserves are stored under command, as a squad of the
//   opponent's comes back from panic (map07's Load keeps the stored state):
//   in a fight each holds on to a squad that flees until none of it is
//   left, where the set-up's state lets it go. A jaeger's shot reaches 500
//   and kills at up to some 370, where a line soldier's does nothing
//   beyond 290, so the reserves' companies of five break a battalion that
//   only answers their fire, and, hunting down what flees and coming back
//   to the ring's middle, wear an idle corps down squad by squad to its end
//   (lost some half a minute after the march); a corps that fights
//   together falls on each of them as it comes. Sosnovka's garrison and
//   the Cossacks keep the set-up's state, and the post's and the
//   garrison's jaegers are companies of three;
// - Sosnovka's garrison, the Cossacks and the battery stand in a ring 220
//   units about the village, 800 units and more from the corps (beyond
//   every squad's sight): they fight only when the player comes to them,
//   and a corps that does meets them all at once; the battery stands
//   outside the houses, where the corps can reach its crew.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

namespace {
// Game seconds before the post's reserves march on a corps that has left
// the post alone.
constexpr float kReservesMarch = 60.0f;
}  // namespace

Battle Map07() {
  Battle b;
  b.folder = "map07";
  b.seed = 7;
  b.rolling = 14.0f;

  const Point post{1150.0f, 2000.0f}, corps{600.0f, 1280.0f}, sosnovka{1800.0f, 1300.0f};
  b.roads.push_back({{{0.0f, 1280.0f}, {900.0f, 1280.0f}, {1550.0f, 1280.0f}, sosnovka, {2560.0f, 1320.0f}}});
  b.roads.push_back({{sosnovka, {1800.0f, 2000.0f}, {1850.0f, 2560.0f}}});
  b.heights = {{sosnovka, 420.0f, 32.0f}, {{400.0f, 1280.0f}, 360.0f, 18.0f}};
  b.villages = {{sosnovka, 7, 110.0f}};
  // The wood before Sosnovka with the road through it, and the post's wood
  // north of the road.
  b.woods = {{{1150.0f, 1650.0f}, 240.0f, 28}, {{1150.0f, 910.0f}, 240.0f, 28}, {{1300.0f, 2200.0f}, 260.0f, 26},
             {{1250.0f, 350.0f}, 240.0f, 22}, {{350.0f, 2250.0f}, 220.0f, 20}};

  b.squads = {
      // The corps in its ring on the height.
      {0, Foot("trooperf", 12), {760.0f, 1500.0f}, kEast, Formation::Line, "33-й линейный полк, 1-й батальон"},
      {1, Foot("trooperf", 12), {620.0f, 1540.0f}, kEast, Formation::Line, "33-й линейный полк, 2-й батальон"},
      {2, Foot("trooperp", 12), {480.0f, 1500.0f}, kEast, Formation::Line, "2-й польский пехотный полк"},
      {3, Foot("trooperp", 12), {380.0f, 1390.0f}, kEast, Formation::Line, "12-й польский пехотный полк"},
      {4, Foot("trooperf", 12), {360.0f, 1260.0f}, kEast, Formation::Line, "48-й линейный полк, 1-й батальон"},
      {5, Foot("trooperf", 12), {380.0f, 1130.0f}, kEast, Formation::Line, "48-й линейный полк, 2-й батальон"},
      {6, Foot("trooperf", 12), {480.0f, 1040.0f}, kEast, Formation::Line, "48-й линейный полк, 3-й батальон"},
      {7, Riders("freger", "horse_eger", 5), {770.0f, 1610.0f}, kEast, Formation::Line, "16-й конно-егерский полк"},
      {8, Riders("f6gusar", "horse_6gusar", 5), {800.0f, 920.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {9, Guns(), {470.0f, 1280.0f}, kEast, Formation::Line, "Пешая батарея 7-го артиллерийского полка"},
      {10, Foot("trooperp", 12), {620.0f, 1000.0f}, kEast, Formation::Line, "Полк Вислинского легиона, 1-й батальон"},
      {11, Foot("trooperp", 12), {760.0f, 1040.0f}, kEast, Formation::Line, "Полк Вислинского легиона, 2-й батальон"},
  };
  const std::vector<Squad> opponent = {
      // The post at the wood's edge north of the road, its reserves behind
      // the wood before Sosnovka.
      {22, Foot("egerus", 3), post, kWest, Formation::Line, "4-й егерский полк, застава"},
      {25, Riders("grod_gusar", "horse_grodgusar", 5), {1250.0f, 1150.0f}, kWest, Formation::Line,
       "Гродненский гусарский полк, 1-й эскадрон"},
      {28, Foot("egerus", 5), {1290.0f, 1390.0f}, kWest, Formation::Column, "4-й егерский полк, 2-й батальон"},
      // The second reserve, east of the wood.
      {23, Foot("stpeter_mob", 8), {1550.0f, 850.0f}, kWest, Formation::Column, "Ополчение, 1-я дружина"},
      {24, Foot("egerus", 5), {1550.0f, 1750.0f}, kWest, Formation::Column, "34-й егерский полк"},
      // Sosnovka's garrison about the village.
      {15, Foot("egerus", 3), {1631.0f, 1441.0f}, kWest, Formation::Line, "10-й егерский полк"},
      {16, Foot("stpeter_mob", 8), {1762.0f, 1083.0f}, kWest, Formation::Line, "Ополчение, 2-я дружина"},
      {17, Foot("stpeter_mob", 8), {1762.0f, 1517.0f}, kWest, Formation::Line, "Ополчение, 3-я дружина"},
      {19, Riders("grod_gusar", "horse_grodgusar", 5), {2007.0f, 1225.0f}, kWest, Formation::Line,
       "Гродненский гусарский полк, 2-й эскадрон"},
      {20, Guns(), {1580.0f, 1300.0f}, kWest, Formation::Line, "Лёгкая рота 5-й артиллерийской бригады"},
      // The Cossacks among them.
      {18, Riders("kazak", "horse_kazak", 5), {1631.0f, 1159.0f}, kWest, Formation::Line, "1-й Донской казачий полк"},
      {21, Riders("kazak", "horse_kazak", 5), {1910.0f, 1491.0f}, kWest, Formation::Line, "2-й Донской казачий полк"},
      {26, Riders("kazak2", "horse_kazak2", 5), {1910.0f, 1109.0f}, kWest, Formation::Line, "3-й Донской казачий полк"},
      {27, Riders("kazak2", "horse_kazak2", 5), {2007.0f, 1375.0f}, kWest, Formation::Line,
       "4-й Донской казачий полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());
  b.underCommand = {22, 23, 24, 25, 28};

  TriggerPlace reserves = Trigger("trigger2", 32, {1250.0f, 1280.0f});  // with the post's reserves
  reserves.thinkIndex = 0;
  reserves.thinkAfter = kReservesMarch;
  reserves.targetPoint = corps;
  b.triggers = {
      Trigger("trigger1", 31, {1550.0f, 1300.0f}),  // between the second reserve's squads
      reserves,
  };
  return b;
}

}  // namespace tools::content::battles
