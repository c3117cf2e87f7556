// 1812_3, the mill at Zarechye. The player's small force (voltigeurs, two
// Italian line battalions, hussars, cuirassiers and a battery) holds the
// stone mill on the road; Russian dragoons, most of them dismounted, come
// from the east. The Russians call one another in: when the outpost 29 is
// attacked or goes at the player (or, when he leaves it alone, a little
// later all the same), trigger2 brings the mounted screen 22 and 23
// before the player's centre and keeps calling 15 and 16 to the marker
// trigger3 on the southern flank; when 22 or 23 fights, trigger4
// sends the storming party 24 to 26 onto the mill itself and 17 and 18 to
// the marker trigger5 on the northern flank; when the storming party
// fights, trigger6 beside trigger3 throws 15 and 16 at the player as they
// come; when 17 or 18 fights, trigger8 brings the skittish 19 to 21 onto
// the northern flank and throws them at the player once. When eleven of
// the twelve squads 15 to 26 are gone, trigger9 sends the last reserve 27
// to 29 at the mill. The mission is lost as soon as a man of 24 to 29
// reaches the mill (trigger1), or when the player's eight squads are
// destroyed or all flee; it is won when the fifteen Russian squads are.
//
// Positions the mission leaves open, as chosen here:
// - trigger1 stands in front of the mill's yard on the road; trigger4 and
//   trigger9, whose squads are sent to their own place, stand at the mill
//   beside it, so that the storming party and the last reserve march on
//   the mill itself and a man of them who gets there loses the mission;
// - the outpost 29 stands on the road 450 units before the player's
//   squad 0, beyond the sight of either, so nobody fires in the first
//   moments: a player who strikes at it brings its call on;
// - trigger2 stands 200 units before the player's centre, where the screen
//   meets his line, the screen waiting 700 units east of it; it is stored
//   with its main routine due fifteen seconds into the battle, with the
//   two points the outpost's call hands it (its own place and trigger3's),
//   so that a player who has left the outpost alone by then sees the
//   screen ride at him all the same, and the chain of calls follows from
//   the screen's fight; the outpost's call arms it anew, before the ride
//   or after;
// - trigger3 stands off the southern flank, 550 units from the player and
//   out of the dragoons' sight, where trigger2's call gathers 15 and 16 to
//   wait; trigger6 stands 80 units from it toward the player, so that the
//   waiting squadrons are within its reach at once when it is armed and are
//   thrown at the player from there; trigger5 stands off the northern
//   flank out of sight, where 17 and 18 gather and wait until the player
//   goes for them, and trigger8 300 units west of it and 250 further
//   north, off the player's left wing and beyond his sight, where 19 to 21
//   come before they are thrown at him;
// - every Russian squad but the outpost starts 700 units and more from the
//   player, beyond sight, so only the calls bring it on;
// - the Russian guns of the library are left out: a gun that a trigger
//   moves stands limbered and never fires, and every Russian squad here is
//   moved by one.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {

namespace {
// Game seconds before the screen rides at a player who has left the
// outpost alone.
constexpr float kScreenRides = 15.0f;
}  // namespace

Battle Map09() {
  Battle b;
  b.folder = "map09";
  b.seed = 9;
  b.rolling = 12.0f;

  const Point mill{1000.0f, 1280.0f};
  b.roads.push_back({{{0.0f, 1280.0f}, mill, {2560.0f, 1300.0f}}});
  b.villages = {{{mill.x - 130.0f, mill.y + 20.0f}, 3, 60.0f}, {{2300.0f, 1700.0f}, 6, 110.0f}};
  b.heights = {{{650.0f, 1280.0f}, 300.0f, 16.0f}, {{2000.0f, 800.0f}, 320.0f, 22.0f}};
  b.woods = {{{1500.0f, 2350.0f}, 260.0f, 26}, {{1950.0f, 2150.0f}, 220.0f, 22}, {{1900.0f, 350.0f}, 240.0f, 24},
             {{400.0f, 2200.0f}, 220.0f, 20}};

  // The player's force before the mill, facing east.
  b.squads = {
      {0, Foot("eger", 12), {1200.0f, 1160.0f}, kEast, Formation::Line, "Вольтижёры 1-го лёгкого полка"},
      {1, Foot("eger", 12), {1200.0f, 1400.0f}, kEast, Formation::Line, "Вольтижёры 2-го лёгкого полка"},
      {2, Foot("trooperi", 16), {1120.0f, 1280.0f}, kEast, Formation::Line, "3-й линейный полк Итальянской армии"},
      {3, Foot("trooperi", 16), {1080.0f, 1530.0f}, kEast, Formation::Line, "2-й линейный полк Итальянской армии"},
      {4, Foot("eger", 12), {1080.0f, 1030.0f}, kEast, Formation::Line, "Вольтижёры 3-го лёгкого полка"},
      {5, Riders("f6gusar", "horse_6gusar", 6), {850.0f, 1550.0f}, kEast, Formation::Line, "6-й гусарский полк"},
      {6, Riders("dorvacyr", "horse_dorvacyr", 6), {850.0f, 1000.0f}, kEast, Formation::Line, "4-й кирасирский полк"},
      {7, Guns(1), {1030.0f, 1200.0f}, kEast, Formation::Line, "Конная батарея Итальянской гвардии"},
  };
  const std::vector<Squad> opponent = {
      // Brought to the southern flank by trigger2 and trigger6.
      {15, Riders("dragun", "horse_dragun", 6), {1900.0f, 450.0f}, kWest, Formation::Line, "Рижский драгунский полк"},
      {16, Riders("dragun", "horse_dragun", 6), {2050.0f, 500.0f}, kWest, Formation::Line, "Ямбургский драгунский полк"},
      // Sent to the northern flank by trigger4.
      {17, Foot("char_dragun", 10), {1900.0f, 2000.0f}, kSouth, Formation::Column, "Казанский драгунский полк (в пешем строю)"},
      {18, Foot("char_dragun", 10), {2050.0f, 2000.0f}, kSouth, Formation::Column, "Новгородский драгунский полк (в пешем строю)"},
      // The skittish squadrons trigger8 brings.
      {19, Foot("char_dragun", 10), {1400.0f, 2300.0f}, kSouth, Formation::Column, "Кинбурнский драгунский полк, 1-й эскадрон"},
      {20, Foot("char_dragun", 10), {1550.0f, 2300.0f}, kSouth, Formation::Column, "Кинбурнский драгунский полк, 2-й эскадрон"},
      {21, Foot("char_dragun", 10), {1700.0f, 2300.0f}, kSouth, Formation::Column, "Кинбурнский драгунский полк, 3-й эскадрон"},
      // The mounted screen east of the mill.
      {22, Riders("dragun", "horse_dragun", 6), {2100.0f, 1180.0f}, kWest, Formation::Line, "Псковский драгунский полк"},
      {23, Riders("dragun", "horse_dragun", 6), {2100.0f, 1380.0f}, kWest, Formation::Line, "Московский драгунский полк"},
      // The storming party on the road.
      {24, Foot("char_dragun", 12), {2300.0f, 1150.0f}, kWest, Formation::Column, "Каргопольский драгунский полк (в пешем строю)"},
      {25, Foot("char_dragun", 12), {2300.0f, 1280.0f}, kWest, Formation::Column, "Ингерманландский драгунский полк (в пешем строю)"},
      {26, Foot("char_dragun", 12), {2300.0f, 1410.0f}, kWest, Formation::Column, "Нежинский драгунский полк (в пешем строю)"},
      // The last reserve far east, and the outpost before the mill.
      {27, Foot("char_dragun", 10), {2450.0f, 1200.0f}, kWest, Formation::Column, "Сибирский драгунский полк (в пешем строю)"},
      {28, Foot("char_dragun", 10), {2450.0f, 1360.0f}, kWest, Formation::Column, "Оренбургский драгунский полк (в пешем строю)"},
      {29, Foot("char_dragun", 6), {1650.0f, 1160.0f}, kWest, Formation::Line, "Застава Иркутского драгунского полка"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  const Point south{1500.0f, 650.0f}, north{1400.0f, 1700.0f}, beforeCentre{mill.x + 400.0f, mill.y};
  TriggerPlace screen = Trigger("trigger2", 32, beforeCentre);  // before the centre: the screen
  screen.thinkIndex = 0;
  screen.thinkAfter = kScreenRides;
  screen.targetPoint = beforeCentre;
  screen.secondPoint = south;
  b.triggers = {
      Trigger("trigger1", 31, mill),                                // the mill: lost when 24 to 29 get there
      screen,
      Trigger("trigger3", 33, south),                               // marker: 15 and 16 gather
      Trigger("trigger4", 34, {mill.x + 10.0f, mill.y + 10.0f}),    // the storming party's goal
      Trigger("trigger5", 35, north),                               // marker: 17 and 18 gather
      Trigger("trigger6", 36, {south.x - 60.0f, south.y + 50.0f}),  // throws 15 and 16 at the player
      Trigger("trigger8", 38, {north.x - 300.0f, north.y + 250.0f}), // brings 19 to 21
      Trigger("trigger9", 39, {mill.x + 5.0f, mill.y - 10.0f}),     // the last reserve's goal
  };
  return b;
}

}  // namespace tools::content::battles
