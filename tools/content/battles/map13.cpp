// 1812_7, the rearguard at Malye Vyselki. The army retreats west; the
// player's rearguard (a battery, 0; four battalions of grenadiers, 1 to 3
// and 6; two companies of voltigeurs, 4 and 5; horse chasseurs, 7) stands
// east of the village, and the Russians pursue it from the east. A party
// of Cossacks (27) has ridden round and stands on the road west of the
// village, across the way of the retreat. The Russians fall on the
// rearguard in relays, each relay ending with its squads sent at the
// player's lowest-numbered squad that still has men (the battery first),
// and at the next when that one is wiped out:
// - trigger3 gathers the dragoons 22 and 23 at its place and, as they
//   arrive, hands them to trigger4, which gathers them nearer the
//   rearguard and sends them at it;
// - once 22 or 23 is destroyed, trigger7 sends the hussars 24 and 25 and
//   the Cossacks 17; once the hussars 24 have a target, trigger8 brings
//   the Cossacks 15 to its place and, as they arrive, sends 15 and 16;
// - once the party 27 on the road is destroyed, trigger1 gathers the
//   dragoons 20 and 21 and hands them to trigger2, which gathers them
//   again and sends them; trigger5 brings the Cossacks 26 and sends them;
// - once the dragoons 20 are fighting, trigger9 brings the Cossacks 18 and
//   19 to its place on the south flank, where they stop.
// The mission is won when the thirteen Russian squads are destroyed or all
// that are left flee, and lost when the player's eight are destroyed or
// all flee at once.
//
// Positions the mission leaves open, as chosen here:
// - trigger3 is stored already thinking (its gathering routine), its first
//   look due kFirstRelayRides into the battle, so the first relay rides at
//   the rearguard a few seconds after the start, when the player has had
//   the time to look and set his squads (called at once, it struck within
//   four seconds); its watch for squad 27 is not needed; the other
//   triggers start as their set-ups leave them;
// - the party 27 stands on the road 650 units west of the rearguard,
//   beyond a Cossack's sight of it: it waits until the player goes at it,
//   and only its fall brings trigger1's, trigger5's and trigger9's squads;
// - the relays' first points (trigger1, trigger3) stand 600 units east of
//   the rearguard and their second points (trigger2, trigger4) 300 units
//   east of it, out of the rearguard's sight; trigger5 and trigger8 stand
//   450 units east of it; trigger9 on the south flank 600 units off;
// - every Russian squad starts 900 units and more east of the rearguard,
//   beyond every squad's sight, so only the triggers bring them on;
// - the battery, which every relay goes for first, stands behind the
//   battalions, so a relay rides through their fire to reach it;
// - the hussars 24 and 25 and the Cossacks 17, 15 and 16, who come while
//   the party stands, ride eight to a squad: a rearguard that only holds
//   where it stands, each squad answering only the one that falls on it,
//   is ridden down by them squad after squad (lost some twenty seconds in),
//   while one whose squads all fire breaks them and then has the party and
//   the relays its fall brings to beat.
#include "tools/content/battles/Battles.h"

namespace tools::content::battles {
namespace {

constexpr float kFirstRelayRides = 4.0f;  // game seconds before trigger3's first look

}  // namespace

Battle Map13() {
  Battle b;
  b.folder = "map13";
  b.seed = 13;
  b.rolling = 12.0f;

  const Point vyselki{750.0f, 1300.0f};
  b.roads.push_back({{{0.0f, 1300.0f}, vyselki, {1300.0f, 1300.0f}, {2560.0f, 1280.0f}}});
  b.villages = {{vyselki, 6, 100.0f}};
  b.heights = {{{1250.0f, 1300.0f}, 300.0f, 16.0f}, {{2200.0f, 2100.0f}, 300.0f, 24.0f}};
  b.woods = {{{650.0f, 2100.0f}, 260.0f, 26}, {{700.0f, 450.0f}, 240.0f, 24}, {{1900.0f, 350.0f}, 220.0f, 20},
             {{2350.0f, 1500.0f}, 150.0f, 14}};

  b.squads = {
      // The rearguard east of Malye Vyselki.
      {0, Guns(), {1050.0f, 1300.0f}, kEast, Formation::Line, "Конная батарея гвардии"},
      {1, Foot("grenader", 12), {1250.0f, 1150.0f}, kEast, Formation::Line, "1-й гренадерский полк гвардии, 1-й батальон"},
      {2, Foot("grenader", 12), {1250.0f, 1450.0f}, kEast, Formation::Line, "1-й гренадерский полк гвардии, 2-й батальон"},
      {3, Foot("grenader", 12), {1150.0f, 950.0f}, kEast, Formation::Line, "2-й гренадерский полк гвардии, 1-й батальон"},
      {4, Foot("eger", 10), {1350.0f, 1300.0f}, kEast, Formation::Line, "Вольтижёры гвардии, 1-я рота"},
      {5, Foot("eger", 10), {1150.0f, 1650.0f}, kEast, Formation::Line, "Вольтижёры гвардии, 2-я рота"},
      {6, Foot("grenader", 12), {1000.0f, 1100.0f}, kEast, Formation::Line, "2-й гренадерский полк гвардии, 2-й батальон"},
      {7, Riders("freger", "horse_eger", 5), {1000.0f, 1520.0f}, kEast, Formation::Line, "Конные егеря гвардии"},
  };
  const std::vector<Squad> opponent = {
      // The party across the road west of the village.
      {27, Riders("kazak2", "horse_kazak2", 5), {400.0f, 1300.0f}, kEast, Formation::Line,
       "Бугский казачий полк, 1-я сотня"},
      // The first relay, and the squads that follow it when it is broken.
      {22, Riders("dragun", "horse_dragun", 5), {2350.0f, 1750.0f}, kWest, Formation::Line, "Киевский драгунский полк"},
      {23, Riders("dragun", "horse_dragun", 5), {2450.0f, 1850.0f}, kWest, Formation::Line,
       "Новороссийский драгунский полк"},
      {24, Riders("ahgusar", "horse_ahgusar", 8), {2300.0f, 1100.0f}, kWest, Formation::Line,
       "Ахтырский гусарский полк, 1-й эскадрон"},
      {25, Riders("ahgusar", "horse_ahgusar", 8), {2400.0f, 1200.0f}, kWest, Formation::Line,
       "Ахтырский гусарский полк, 2-й эскадрон"},
      {17, Riders("kazak", "horse_kazak", 8), {2450.0f, 1000.0f}, kWest, Formation::Line, "5-й Донской казачий полк"},
      {15, Riders("kazak", "horse_kazak", 8), {2300.0f, 2250.0f}, kWest, Formation::Line, "6-й Донской казачий полк"},
      {16, Riders("kazak", "horse_kazak", 8), {2400.0f, 2350.0f}, kWest, Formation::Line, "7-й Донской казачий полк"},
      // The squads that only the party's fall brings on.
      {20, Riders("dragun", "horse_dragun", 5), {2350.0f, 600.0f}, kWest, Formation::Line, "Харьковский драгунский полк"},
      {21, Riders("dragun", "horse_dragun", 5), {2450.0f, 700.0f}, kWest, Formation::Line,
       "Черниговский драгунский полк"},
      {26, Riders("kazak2", "horse_kazak2", 5), {2450.0f, 1450.0f}, kWest, Formation::Line,
       "Бугский казачий полк, 2-я сотня"},
      {18, Riders("kazak", "horse_kazak", 5), {2450.0f, 2050.0f}, kWest, Formation::Line, "8-й Донской казачий полк"},
      {19, Riders("kazak", "horse_kazak", 5), {2510.0f, 1900.0f}, kWest, Formation::Line, "9-й Донской казачий полк"},
  };
  b.squads.insert(b.squads.end(), opponent.begin(), opponent.end());

  TriggerPlace firstRelay = Trigger("trigger3", 33, {1950.0f, 1550.0f});
  firstRelay.thinkIndex = 0;  // gathering from the start
  firstRelay.thinkAfter = kFirstRelayRides;
  b.triggers = {
      Trigger("trigger1", 31, {1950.0f, 1000.0f}),  // the second relay's gathering place
      Trigger("trigger2", 32, {1650.0f, 1150.0f}),  // and where it is sent from
      firstRelay,                                   // the first relay's gathering place
      Trigger("trigger4", 34, {1650.0f, 1450.0f}),  // and where it is sent from
      Trigger("trigger5", 35, {1800.0f, 1300.0f}),  // where the Cossacks 26 are brought
      Trigger("trigger7", 37, {2300.0f, 1300.0f}),  // its place does not matter
      Trigger("trigger8", 38, {1800.0f, 1750.0f}),  // where the Cossacks 15 are brought
      Trigger("trigger9", 39, {1550.0f, 2000.0f}),  // the south flank
  };
  return b;
}

}  // namespace tools::content::battles
