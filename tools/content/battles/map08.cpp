// 1812_2, the wagons at Krasny Brod. A river runs north to south along the
// east of the field, crossed by one ford (Krasny Brod) on the road. West
// of the ford the partisans keep their four supply wagons: two in the camp
// on the road (15, 16) under the camp's guard (19) and a party (25), one
// in the north behind a post (24) with its reserve (23) further east, one
// in the south behind a post (21) with its reserve (22); a forward post
// (20) watches the north-west. The player's small column (two companies
// of chasseurs, 0 and 1, and a troop of hussars, 2) comes from the west to
// burn the wagons. Whenever a post is attacked, or itself goes at the
// player, its reserve comes to help: the camp's guard 19 to the forward
// post 20, the reserve 22 to the post 21, the reserve 23 to the post 24;
// and when the camp's guard 19 fights, the camp's two wagons drive off to
// the ford, and the mission is lost as soon as one of them reaches it.
// The mission is won when the four wagons are destroyed, and lost as well
// when the player's three squads are.
//
// Positions the mission leaves open, as chosen here:
// - trigger2 stands on the road at the ford's west end, 500 units east of
//   the camp's wagons (a wagon's team does not take them through the ford's
//   water: a point beyond it would never be reached);
// - trigger1 is stored with its main routine due five seconds into the
//   battle (under a minute of the player's time at the fastest speed, where
//   the game time runs ten times slower than the clock) and the point
//   before the player's column, so the camp's guard stands in the camp
//   while the player looks and deploys and then, as the briefing tells
//   him, soon marches on him: a player who does nothing sees the guard fall on him and the
//   wagons drive away to the ford; one who keeps out of the guard's way
//   and strikes at the camp once it has marched off, or stands across the
//   road to the ford, catches them. When the forward post is attacked the
//   trigger is armed anew, and the guard goes to the post instead;
// - trigger3 and trigger4 stand with their reserves (their point is the
//   one the post's call hands them);
// - every post stands 600 units or more from the player's column, out of
//   sight, and the reserves 400 to 500 units behind their posts;
// - the camp's guard is twice as strong as a post, so that a first volley
//   does not break it before it closes with whoever strikes at the camp.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

namespace {
// Game seconds before the camp's guard marches on the player's column: a
// player who waits for it to leave the camp sees it go within a minute.
constexpr float kGuardMarches = 5.0f;
}  // namespace

Battle Map08() {
  Battle b;
  b.folder = "map08";
  b.seed = 8;
  b.rolling = 12.0f;
  b.ambient = false;  // the library has no field sound

  const Point ford{2160.0f, 1300.0f};
  b.rivers.push_back({{{2150.0f, 0.0f}, {2120.0f, 800.0f}, ford, {2130.0f, 1900.0f}, {2170.0f, 2560.0f}},
                      55.0f,
                      {{ford, 80.0f, false}}});
  b.roads.push_back({{{0.0f, 1300.0f}, ford, {2560.0f, 1320.0f}}});
  b.roads.push_back({{{900.0f, 1300.0f}, {800.0f, 2000.0f}, {700.0f, 2560.0f}}});
  b.heights = {{{350.0f, 1300.0f}, 380.0f, 26.0f}, {{1450.0f, 2350.0f}, 260.0f, 22.0f}};
  b.villages = {{{1650.0f, 1560.0f}, 5, 100.0f}, {{600.0f, 2300.0f}, 4, 100.0f}};
  b.woods = {{{1100.0f, 600.0f}, 260.0f, 28}, {{1700.0f, 900.0f}, 200.0f, 20}, {{2400.0f, 1900.0f}, 220.0f, 22},
             {{300.0f, 500.0f}, 220.0f, 20}};

  // The player's column on the road from the west.
  b.squads = {
      {0, Foot("eger", 8), {450.0f, 1160.0f}, kEast, Formation::Line, "Вольтижёры 9-го лёгкого полка"},
      {1, Foot("eger", 12), {450.0f, 1440.0f}, kEast, Formation::Line, "Карабинеры 9-го лёгкого полка"},
      {2, Riders("f7gusar", "horse_7gusar", 6), {280.0f, 1300.0f}, kEast, Formation::Line, "7-й гусарский полк"},
  };
  const std::vector<Squad> opponent = {
      {15, Wagons(1), {1500.0f, 1230.0f}, kEast, Formation::Column, "Обоз партизан: повозка с порохом"},
      {16, Wagons(1), {1500.0f, 1370.0f}, kEast, Formation::Column, "Обоз партизан: повозка с хлебом"},
      {17, Wagons(1), {1520.0f, 2380.0f}, kEast, Formation::Column, "Обоз партизан: повозка с фуражом"},
      {18, Wagons(1), {1560.0f, 520.0f}, kEast, Formation::Column, "Обоз партизан: повозка с ружьями"},
      {19, Civilians("peasant", 20), {1400.0f, 1300.0f}, kWest, Formation::Line, "Охрана табора"},
      {20, Civilians("peasant2", 10), {850.0f, 2250.0f}, kWest, Formation::Line, "Застава у Выселок"},
      {21, Civilians("peasant", 10), {1100.0f, 700.0f}, kWest, Formation::Line, "Застава у рощи"},
      {22, Civilians("peasant3", 10), {1500.0f, 400.0f}, kWest, Formation::Line, "Отряд старосты Герасима"},
      {23, Civilians("peasant3", 10), {1950.0f, 2350.0f}, kWest, Formation::Line, "Отряд Василисы"},
      {24, Civilians("peasant2", 10), {1350.0f, 2300.0f}, kWest, Formation::Line, "Застава на холме"},
      {25, Civilians("peasant", 10), {1350.0f, 1120.0f}, kWest, Formation::Line, "Ополченцы табора"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace guard = Trigger("trigger1", 31, {1400.0f, 1250.0f});  // with the camp's guard
  guard.thinkIndex = 0;
  guard.thinkAfter = kGuardMarches;
  guard.targetPoint = Point{600.0f, 1300.0f};  // before the player's column
  b.triggers = {
      guard,
      Trigger("trigger2", 32, {ford.x - 170.0f, ford.y}),  // before the ford
      Trigger("trigger3", 33, {1500.0f, 450.0f}),           // with the southern reserve
      Trigger("trigger4", 34, {1950.0f, 2300.0f}),          // with the northern reserve
  };
  return b;
}

}  // namespace tools::content::battles
