// The numbers that make one rider program out of the one rider machine
// (Rider.h): per program its hit points, class, damage, model list with the
// index of each model role, sounds, event frames, delays and the four
// switches (the charge, what a blow does to the horse, how the fall is
// chosen, whether Load resets the pose), all in one table in the order of
// RiderProgram. The machine never branches on a name, only on these fields.
// Every library offers all of them; a mission lists the ones it has by their
// names, which are the names here. Constant data: nothing writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace maplib {

// Every rider program of the nineteen missions.
enum class RiderProgram : int32_t {
  F7gusar,
  Carabiner,
  Dorvacyr,
  Sumgusar,
  Ahgusar,
  Astracyr,
  Royalcyr,
  Saxcyr,
  Dragun,
  Kazak2,
  Ulanf,
  Ulanp,
  F6gusar,
  Freger,
  Gusara,
  GrodGusar,
  Auscyr,
  Draguna,
  Kazak,
  Ulan2,
  Ulan3,
  Ulanr,
  Ulanaus,
  Ulanlit,
};
inline constexpr size_t kRiderProgramCount = 24;

// A strike ordered with a charge factor: none (a plain strike whatever the
// order), a wind-up and then the charge blow, or the charge blow at once.
enum class RiderCharge : int32_t { NoCharge, WindUp, AtOnce };
// After a blow the horse's next fight step comes at once, or the horse turns
// about and gallops 128 units away.
enum class AfterStrike : int32_t { HastenHorse, SendHorseBack };
// The fall: fall 1 on a standing horse, else fall 2; or fall 1 when the
// horse's last change of gait was into a gallop, else fall 2.
enum class RiderFall : int32_t { ByHorse, ByGait };
// The second function of the Think row, which nothing installs: none, an
// empty one, or a further strike.
enum class SecondThinkKind : int32_t { NoSecond, EmptySecond, ExtraStrike };

inline constexpr int32_t kNoModel = -1;
// Born leaves the unit class as the record holds it (the loader fixes it).
inline constexpr int32_t kClassKept = -1;

// Indices in the program's model list, by role; kNoModel where it has none.
struct RiderModels {
  int8_t ride, strike, strike2, windUp, charge, flinch, fall1, fall2, extraStrike;
};

// One fidget of the draw: a model index and its event frame.
struct RiderIdle {
  int8_t model, event;
};

// A range of the sound list: RandomRange(first, count).
struct SoundRange {
  int32_t first, count;
};

struct RiderProfile {
  const char* name;  // the program's row name, written by Born
  int32_t hitPoints;
  int32_t unitClass;  // or kClassKept
  RiderCharge charge;
  int32_t chargeDamage;  // the whole part of this times the factor
  AfterStrike afterStrike;
  int32_t damageLeast, damageGreatest;  // a plain blow
  // The draw between strike and strike 2: 0 none (strike), n RandomRange(0, n).
  int32_t strikeDraw;
  float strikeFrameSeconds;
  int32_t strikeEvent;
  // A fidget: RandomRange(0, idleDraw) over idles; with idleModelDraw not 0 a
  // second draw RandomRange(0, idleModelDraw) picks the model instead.
  int32_t idleDraw;
  std::array<RiderIdle, 3> idles;
  int32_t idleModelDraw;
  int32_t flinchEvent, settleEvent;
  int32_t burstAt;  // hit points at or below it blow the rider apart
  RiderFall fall;
  int32_t fall1Event, fall2Event;
  float fallFrameSeconds;
  float removalDelay;  // after the fall's event frame
  bool loadResetsPose;
  bool keepsTarget;  // code 1 writes Target
  SecondThinkKind secondThink;
  const char* const* models;  // the names, then the empty end text
  RiderModels roles;
  const char* const* sounds;
  SoundRange strikeSounds, deathSounds;

  constexpr bool Charges() const { return charge != RiderCharge::NoCharge; }
  constexpr int32_t DamageCount() const { return damageGreatest - damageLeast + 1; }
};

namespace rider_lists {

// The sounds of every rider but the cuirassiers of dorvacyr.
inline constexpr const char* kRiderSounds[] = {
    "sound\\sa01.wav",   "sound\\sa02.wav",   "sound\\sa03.wav",   "sound\\sa04.wav",   "sound\\sa05.wav",
    "sound\\sa06.wav",   "sound\\sa07.wav",   "sound\\sa08.wav",   "sound\\sa09.wav",   "sound\\sa10.wav",
    "sound\\sh01.wav",   "sound\\sh02.wav",   "sound\\sh03.wav",   "sound\\sh04.wav",   "sound\\sh05.wav",
    "sound\\sh06.wav",   "sound\\sh07.wav",   "sound\\scrd01.wav", "sound\\scrd02.wav", "sound\\scrd03.wav",
    "sound\\scrd04.wav", "sound\\scrd05.wav", "sound\\scrd06.wav", ""};
inline constexpr const char* kCuirassierSounds[] = {
    "sound\\am01.wav",   "sound\\am02.wav",   "sound\\am03.wav", "sound\\am04.wav", "sound\\am05.wav",
    "sound\\am06.wav",   "sound\\am07.wav",   "sound\\am08.wav", "sound\\am09.wav", "sound\\sa02.wav",
    "sound\\sa04.wav",   "sound\\sa08.wav",   "sound\\sa09.wav", "sound\\sa10.wav", "sound\\sa06.wav",
    "sound\\sa05.wav",   "sound\\sh01.wav",   "sound\\sh02.wav", "sound\\sh03.wav", "sound\\sh04.wav",
    "sound\\sh05.wav",   "sound\\sh06.wav",   "sound\\sh07.wav", "sound\\sh08.wav", "sound\\sh09.wav",
    "sound\\sh10.wav",   "sound\\sh11.wav",   "sound\\sh12.wav", "sound\\sh13.wav", "sound\\scrd01.wav",
    "sound\\scrd02.wav", "sound\\scrd03.wav", ""};
inline constexpr SoundRange kPlainStrikeSounds{0, 10}, kCuirassierStrikeSounds{1, 8};
inline constexpr SoundRange kChargeSounds{10, 6};
inline constexpr SoundRange kDeathSounds{17, 6}, kCuirassierDeathSounds{29, 3};

// Model lists. Names no role points at are in the lists for the host to load
// (and the content builder to make), never shown.
inline constexpr const char* kF7gusar[] = {
    "7husar\\Gf_RtoH.mdl", "7husar\\gf_l1.mdl", "7husar\\gf_l2.mdl", "7husar\\Gf_A1.mdl",
    "7husar\\Gf_A2.mdl",   "7husar\\Gf_toA3.mdl", "7husar\\Gf_A3.mdl", "7husar\\Gf_A4.mdl",
    "7husar\\gf_db.mdl",   "7husar\\Gf_D1.mdl", "7husar\\Gf_D2.mdl", ""};
inline constexpr const char* kCarabiner[] = {
    "karabiner\\kb_rtoh.mdl", "karabiner\\kb_l1.mdl",   "karabiner\\kb_l2.mdl", "karabiner\\kb_l2.mdl",
    "karabiner\\kb_a1.mdl",   "karabiner\\kb_a2.mdl",   "karabiner\\kb_toa3.mdl", "karabiner\\kb_a3.mdl",
    "karabiner\\kb_db.mdl",   "karabiner\\kb_d1.mdl",   "karabiner\\kb_d2.mdl", ""};
inline constexpr const char* kDorvacyr[] = {
    "dorvacuirasseer\\dv_rtoh.mdl", "dorvacuirasseer\\dv_l1.mdl", "dorvacuirasseer\\dv_l2.mdl",
    "dorvacuirasseer\\dv_a1.mdl",   "dorvacuirasseer\\dv_a2.mdl", "dorvacuirasseer\\dv_db.mdl",
    "dorvacuirasseer\\dv_d1.mdl",   "dorvacuirasseer\\dv_d2.mdl", ""};
inline constexpr const char* kSumgusar[] = {
    "GusarSumsk\\gs_RtoH.mdl", "GusarSumsk\\gs_l1.mdl", "GusarSumsk\\gs_l2.mdl", "GusarSumsk\\gs_A1.mdl",
    "GusarSumsk\\gs_A2.mdl",   "GusarSumsk\\gs_db.mdl", "GusarSumsk\\gs_D1.mdl", "GusarSumsk\\gs_D2.mdl", ""};
inline constexpr const char* kAhgusar[] = {
    "ahhusar\\Ga_RtoH.mdl", "ahhusar\\ga_l1.mdl", "ahhusar\\ga_l2.mdl", "ahhusar\\Ga_A1.mdl",
    "ahhusar\\Ga_A2.mdl",   "ahhusar\\ga_db.mdl", "ahhusar\\Ga_D1.mdl", "ahhusar\\Ga_D2.mdl", ""};
inline constexpr const char* kAstracyr[] = {
    "cuiras_astrah_ru\\ak_rtoh.mdl", "cuiras_astrah_ru\\ak_l1.mdl", "cuiras_astrah_ru\\ak_l2.mdl",
    "cuiras_astrah_ru\\ak_a1.mdl",   "cuiras_astrah_ru\\ak_a2.mdl", "cuiras_astrah_ru\\ak_db.mdl",
    "cuiras_astrah_ru\\ak_d1.mdl",   "cuiras_astrah_ru\\ak_d2.mdl", ""};
inline constexpr const char* kRoyalcyr[] = {
    "cuiras_pskov_ru\\pk_rtoh.mdl", "cuiras_pskov_ru\\pk_l1.mdl", "cuiras_pskov_ru\\pk_l2.mdl",
    "cuiras_pskov_ru\\pk_a1.mdl",   "cuiras_pskov_ru\\pk_a2.mdl", "cuiras_pskov_ru\\pk_db.mdl",
    "cuiras_pskov_ru\\pk_d1.mdl",   "cuiras_pskov_ru\\pk_d2.mdl", ""};
inline constexpr const char* kSaxcyr[] = {
    "cuiras_saxon_fr\\sk_rtoh.mdl", "cuiras_saxon_fr\\sk_l1.mdl", "cuiras_saxon_fr\\sk_l2.mdl",
    "cuiras_saxon_fr\\sk_a1.mdl",   "cuiras_saxon_fr\\sk_a2.mdl", "cuiras_saxon_fr\\sk_db.mdl",
    "cuiras_saxon_fr\\sk_d1.mdl",   "cuiras_saxon_fr\\sk_d2.mdl", ""};
inline constexpr const char* kDragun[] = {
    "dragharride\\dh_rtoh.mdl", "dragharride\\dh_l1.mdl", "dragharride\\dh_l2.mdl",
    "dragharride\\dh_l2.mdl",   "dragharride\\dh_a1.mdl", "dragharride\\dh_a2.mdl",
    "dragharride\\dh_db.mdl",   "dragharride\\dh_d1.mdl", "dragharride\\dh_d2.mdl", ""};
inline constexpr const char* kKazak2[] = {
    "kazak2\\K2_RtoH.mdl", "kazak2\\K2_L1.mdl", "kazak2\\K2_L2.mdl",  "kazak2\\K2_L3.mdl",  "kazak2\\K2_a.mdl",
    "kazak2\\K2_a2.mdl",   "kazak2\\K2_Db.mdl", "kazak2\\K2_H_D.mdl", "kazak2\\K2_R_D.mdl", ""};
inline constexpr const char* kUlanPolish[] = {
    "ulan_polish\\up_RtoH.mdl", "ulan_polish\\up_L1.mdl",  "ulan_polish\\up_L2.mdl",
    "ulan_polish\\up_L3.mdl",   "ulan_polish\\up_a.mdl",   "ulan_polish\\up_a2.mdl",
    "ulan_polish\\up_Db.mdl",   "ulan_polish\\up_H_D.mdl", "ulan_polish\\up_R_D.mdl", ""};
inline constexpr const char* kF6gusar[] = {
    "6husar\\G6_RtoH.mdl", "6husar\\g6_l1.mdl", "6husar\\g6_l2.mdl", "6husar\\G6_A1.mdl",
    "6husar\\G6_A2.mdl",   "6husar\\G6_toA3.mdl", "6husar\\G6_A3.mdl", "6husar\\G6_A4.mdl",
    "6husar\\g6_db.mdl",   "6husar\\G6_D1.mdl", "6husar\\G6_D2.mdl", ""};
inline constexpr const char* kFreger[] = {
    "FrEgerRide\\Fe_RtoH.mdl", "FrEgerRide\\Fe_l1.mdl", "FrEgerRide\\Fe_l2.mdl",   "FrEgerRide\\Fe_A1.mdl",
    "FrEgerRide\\Fe_A2.mdl",   "FrEgerRide\\Fe_toA3.mdl", "FrEgerRide\\Fe_A3.mdl", "FrEgerRide\\Fe_A4.mdl",
    "FrEgerRide\\Fe_db.mdl",   "FrEgerRide\\Fe_D1.mdl", "FrEgerRide\\Fe_D2.mdl",   ""};
inline constexpr const char* kGusara[] = {
    "Gusar_Aus\\ag_RtoH.mdl", "Gusar_Aus\\ag_l1.mdl",   "Gusar_Aus\\ag_l2.mdl", "Gusar_Aus\\ag_A1.mdl",
    "Gusar_Aus\\ag_A2.mdl",   "Gusar_Aus\\ag_toA3.mdl", "Gusar_Aus\\ag_A3.mdl", "Gusar_Aus\\ag_A4.mdl",
    "Gusar_Aus\\ag_db.mdl",   "Gusar_Aus\\ag_D1.mdl",   "Gusar_Aus\\ag_D2.mdl", ""};
inline constexpr const char* kGrodGusar[] = {
    "gusargrod\\Gg_RtoH.mdl", "gusargrod\\gg_l1.mdl", "gusargrod\\gg_l2.mdl", "gusargrod\\Gg_A1.mdl",
    "gusargrod\\Gg_A2.mdl",   "gusargrod\\gg_db.mdl", "gusargrod\\Gg_D1.mdl", "gusargrod\\Gg_D2.mdl", ""};
inline constexpr const char* kAuscyr[] = {
    "Kirassir_Aus\\ak_rtoh.mdl", "Kirassir_Aus\\ak_l1.mdl", "Kirassir_Aus\\ak_l2.mdl",
    "Kirassir_Aus\\ak_a1.mdl",   "Kirassir_Aus\\ak_a2.mdl", "Kirassir_Aus\\ak_db.mdl",
    "Kirassir_Aus\\ak_d1.mdl",   "Kirassir_Aus\\ak_d2.mdl", ""};
inline constexpr const char* kDraguna[] = {
    "Dragun_Aus\\Ac2_rtoh.mdl", "Dragun_Aus\\Ac2_l1.mdl", "Dragun_Aus\\Ac2_l2.mdl",
    "Dragun_Aus\\Ac2_l2.mdl",   "Dragun_Aus\\Ac2_a1.mdl", "Dragun_Aus\\Ac2_a2.mdl",
    "Dragun_Aus\\Ac2_db.mdl",   "Dragun_Aus\\Ac2_d1.mdl", "Dragun_Aus\\Ac2_d2.mdl", ""};
inline constexpr const char* kKazak[] = {
    "kazak\\K_RtoH.mdl", "kazak\\K_L1.mdl", "kazak\\K_L2.mdl", "kazak\\K_L3.mdl", "kazak\\K_a1.mdl",
    "kazak\\K_a2.mdl",   "kazak\\K_a3.mdl", "kazak\\K_Db.mdl", "kazak\\K_D1.mdl", "kazak\\K_D1.mdl", ""};
inline constexpr const char* kUlan2[] = {
    "UlansR\\U2_RtoH.mdl", "UlansR\\U2_L1.mdl", "UlansR\\U2_L2.mdl", "UlansR\\U2_L3.mdl", "UlansR\\U2_a1.mdl",
    "UlansR\\U2_a2.mdl",   "UlansR\\U2_a3.mdl", "UlansR\\U2_Db.mdl", "UlansR\\U2_D1.mdl", "UlansR\\U2_D1.mdl", ""};
inline constexpr const char* kUlan3[] = {
    "UlansR\\U3_RtoH.mdl", "UlansR\\U3_L1.mdl", "UlansR\\U3_L2.mdl", "UlansR\\U3_L3.mdl", "UlansR\\U3_a1.mdl",
    "UlansR\\U3_a2.mdl",   "UlansR\\U3_a3.mdl", "UlansR\\U3_Db.mdl", "UlansR\\U3_D1.mdl", "UlansR\\U3_D1.mdl", ""};
inline constexpr const char* kUlanr[] = {
    "UlansR\\u1_RtoH.mdl", "UlansR\\u1_L1.mdl", "UlansR\\u1_L2.mdl",  "UlansR\\u1_L3.mdl",  "UlansR\\u1_a1.mdl",
    "UlansR\\u1_a2.mdl",   "UlansR\\u1_Db.mdl", "UlansR\\u1_H_D.mdl", "UlansR\\u1_R_D.mdl", ""};
inline constexpr const char* kUlanaus[] = {
    "Ulan_Aus\\au_RtoH.mdl", "Ulan_Aus\\au_L1.mdl", "Ulan_Aus\\au_L2.mdl",  "Ulan_Aus\\au_L3.mdl",
    "Ulan_Aus\\au_a.mdl",    "Ulan_Aus\\au_a2.mdl", "Ulan_Aus\\au_Db.mdl",  "Ulan_Aus\\au_H_D.mdl",
    "Ulan_Aus\\au_R_D.mdl",  ""};
inline constexpr const char* kUlanlit[] = {
    "UlanLit\\ul_RtoH.mdl", "UlanLit\\ul_L1.mdl", "UlanLit\\ul_L2.mdl",  "UlanLit\\ul_L3.mdl", "UlanLit\\ul_a.mdl",
    "UlanLit\\ul_a2.mdl",   "UlanLit\\ul_Db.mdl", "UlanLit\\ul_H_D.mdl", "UlanLit\\ul_R_D.mdl", ""};

// The layouts of the lists above, by role:
//          ride strike strike2 windUp charge flinch fall1 fall2 extra
// Charge programs: ride, two idles, two strikes, wind-up, charge, a fourth blow.
inline constexpr RiderModels kHussarRoles{0, 3, 4, 5, 6, 8, 9, 10, kNoModel};
// Two idle positions (the carabiniers' and dragoons' third repeats idle 2).
inline constexpr RiderModels kCarabinerRoles{0, 4, 5, 6, 7, 8, 9, 10, kNoModel};
inline constexpr RiderModels kEightModelRoles{0, 3, 4, kNoModel, kNoModel, 5, 6, 7, kNoModel};
inline constexpr RiderModels kDragoonRoles{0, 4, 5, kNoModel, kNoModel, 6, 7, 8, kNoModel};
inline constexpr RiderModels kLancerRoles{0, 4, 5, kNoModel, kNoModel, 6, 7, 8, kNoModel};
// The cossacks and the lancers of map19 with their further strike.
inline constexpr RiderModels kKazakRoles{0, 4, 5, kNoModel, kNoModel, 7, 8, 9, 6};
inline constexpr RiderModels kUlan23Roles{0, 4, 6, kNoModel, kNoModel, 7, 8, 9, 5};

}  // namespace rider_lists

namespace rider_table {
using enum RiderCharge;
using enum AfterStrike;
using enum RiderFall;
using enum SecondThinkKind;
using namespace rider_lists;

// Idle draws.
inline constexpr std::array<RiderIdle, 3> kTwoIdles{{{1, 8}, {2, 9}, {0, 0}}};
inline constexpr std::array<RiderIdle, 3> kThreeIdles{{{1, 8}, {2, 9}, {3, 9}}};        // idle 2 twice
inline constexpr std::array<RiderIdle, 3> kDragoonIdles{{{1, 8}, {2, 9}, {3, 18}}};     // idle 2 twice
inline constexpr std::array<RiderIdle, 3> kLancerIdles{{{1, 9}, {2, 13}, {3, 9}}};
inline constexpr std::array<RiderIdle, 3> kOneIdle{{{1, 8}, {0, 0}, {0, 0}}};
inline constexpr std::array<RiderIdle, 3> kSumskIdles{{{1, 8}, {1, 9}, {0, 0}}};        // one model, two events
inline constexpr std::array<RiderIdle, 3> kGrodnoIdles{{{1, 8}, {2, 18}, {0, 0}}};

constexpr float kStrike = 0.0075f;
constexpr float kHorseFall = 0.011f, kGaitFall = 0.01f;

inline constexpr std::array<RiderProfile, kRiderProgramCount> kRiderProfiles = {{
    // name, hp, class, charge, x, after, damage, strike draw, seconds, event, idle draw, idles, model
    // draw, flinch, settle, burst, fall by, fall events, fall seconds, removal, pose reset, keeps
    // Target, second Think, models, roles, sounds, strike sounds, death sounds
    {"f7gusar", 10, 3, WindUp, 20, HastenHorse, 6, 29, 0, 0.00675f, 10, 2, kTwoIdles, 0, 14, 6, -600, ByHorse,
     9, 8, kHorseFall, 0.5f, false, true, NoSecond, kF7gusar, kHussarRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"carabiner", 10, 3, AtOnce, 20, HastenHorse, 6, 25, 2, kStrike, 10, 3, kThreeIdles, 0, 14, 6, -120, ByHorse,
     9, 8, kHorseFall, 0.3f, false, true, NoSecond, kCarabiner, kCarabinerRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"dorvacyr", 14, 9, NoCharge, 0, HastenHorse, 12, 31, 2, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -120, ByGait, 9, 8,
     kGaitFall, 0.3f, false, true, NoSecond, kDorvacyr, kEightModelRoles, kCuirassierSounds, kCuirassierStrikeSounds,
     kCuirassierDeathSounds},
    {"sumgusar", 10, 3, NoCharge, 0, HastenHorse, 4, 29, 0, kStrike, 10, 2, kSumskIdles, 1, 14, 6, -20, ByHorse, 9, 8,
     kHorseFall, 0.5f, false, true, NoSecond, kSumgusar, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ahgusar", 10, 3, NoCharge, 0, HastenHorse, 4, 29, 0, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -600, ByHorse, 9, 8,
     kHorseFall, 0.5f, false, true, NoSecond, kAhgusar, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"astracyr", 14, 9, NoCharge, 0, HastenHorse, 10, 31, 2, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -120, ByGait, 9, 8,
     kGaitFall, 0.3f, false, true, NoSecond, kAstracyr, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"royalcyr", 14, 9, NoCharge, 0, HastenHorse, 10, 31, 2, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -120, ByGait, 9, 8,
     kGaitFall, 0.3f, false, true, NoSecond, kRoyalcyr, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"saxcyr", 14, 9, NoCharge, 0, HastenHorse, 8, 31, 2, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -120, ByGait, 9, 8,
     kGaitFall, 0.3f, false, true, NoSecond, kSaxcyr, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"dragun", 10, 4, NoCharge, 0, HastenHorse, 6, 23, 2, kStrike, 10, 3, kDragoonIdles, 0, 14, 6, -600, ByGait, 9, 8,
     kGaitFall, 0.3f, true, true, NoSecond, kDragun, kDragoonRoles, kRiderSounds, kPlainStrikeSounds, kDeathSounds},
    {"kazak2", 10, kClassKept, NoCharge, 0, SendHorseBack, 16, 41, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -600,
     ByGait, 10, 10, kGaitFall, 0.5f, false, true, NoSecond, kKazak2, kLancerRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ulanf", 10, 1, NoCharge, 0, SendHorseBack, 12, 29, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -120, ByGait, 10,
     10, kGaitFall, 0.5f, false, true, NoSecond, kUlanPolish, kLancerRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ulanp", 10, kClassKept, NoCharge, 0, SendHorseBack, 16, 41, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -120,
     ByGait, 10, 10, kGaitFall, 0.5f, false, true, NoSecond, kUlanPolish, kLancerRoles, kRiderSounds,
     kPlainStrikeSounds, kDeathSounds},
    {"f6gusar", 10, 3, AtOnce, 20, HastenHorse, 10, 29, 2, kStrike, 10, 1, kOneIdle, 0, 14, 6, -120, ByHorse, 9, 8,
     kHorseFall, 0.5f, false, true, NoSecond, kF6gusar, kHussarRoles, kRiderSounds, kPlainStrikeSounds, kDeathSounds},
    {"freger", 10, 3, AtOnce, 26, HastenHorse, 6, 19, 1, kStrike, 10, 2, kTwoIdles, 0, 14, 8, -600, ByHorse, 9, 8,
     kHorseFall, 0.3f, false, true, NoSecond, kFreger, kHussarRoles, kRiderSounds, kPlainStrikeSounds, kDeathSounds},
    {"gusara", 10, 3, AtOnce, 20, HastenHorse, 10, 29, 1, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -20, ByHorse, 9, 8,
     kHorseFall, 0.5f, false, true, NoSecond, kGusara, kHussarRoles, kRiderSounds, kPlainStrikeSounds, kDeathSounds},
    {"grod_gusar", 10, 3, NoCharge, 0, HastenHorse, 8, 25, 0, kStrike, 12, 2, kGrodnoIdles, 0, 14, 6, -600, ByHorse, 9,
     8, kHorseFall, 0.5f, false, true, EmptySecond, kGrodGusar, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"auscyr", 14, 9, NoCharge, 0, HastenHorse, 12, 31, 2, kStrike, 10, 2, kTwoIdles, 0, 14, 6, -120, ByGait, 9, 8,
     kGaitFall, 0.4f, false, true, NoSecond, kAuscyr, kEightModelRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"draguna", 10, 4, NoCharge, 0, HastenHorse, 7, 27, 2, kStrike, 10, 3, kDragoonIdles, 0, 14, 6, -120, ByGait, 9, 8,
     kGaitFall, 0.3f, false, true, NoSecond, kDraguna, kDragoonRoles, kRiderSounds, kPlainStrikeSounds, kDeathSounds},
    {"kazak", 14, 2, NoCharge, 0, HastenHorse, 6, 27, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -600, ByGait, 9, 9,
     kGaitFall, 0.3f, false, true, ExtraStrike, kKazak, kKazakRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ulan2", 14, 2, NoCharge, 0, HastenHorse, 6, 27, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -120, ByGait, 9, 9,
     kGaitFall, 0.3f, false, true, ExtraStrike, kUlan2, kUlan23Roles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ulan3", 14, 2, NoCharge, 0, HastenHorse, 6, 27, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -120, ByGait, 9, 9,
     kGaitFall, 0.3f, false, true, ExtraStrike, kUlan3, kUlan23Roles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ulanr", 10, 1, NoCharge, 0, SendHorseBack, 12, 29, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -120, ByGait, 10,
     10, kGaitFall, 0.5f, false, true, NoSecond, kUlanr, kLancerRoles, kRiderSounds, kPlainStrikeSounds, kDeathSounds},
    {"ulanaus", 10, 1, NoCharge, 0, SendHorseBack, 12, 29, 0, kStrike, 10, 3, kLancerIdles, 0, 15, 8, -120, ByGait, 10,
     10, kGaitFall, 0.5f, false, true, NoSecond, kUlanaus, kLancerRoles, kRiderSounds, kPlainStrikeSounds,
     kDeathSounds},
    {"ulanlit", 10, kClassKept, NoCharge, 0, SendHorseBack, 16, 41, 0, kStrike, 10, 2, kLancerIdles, 0, 15, 8, -120,
     ByGait, 10, 10, kGaitFall, 0.5f, false, false, NoSecond, kUlanlit, kLancerRoles, kRiderSounds,
     kPlainStrikeSounds, kDeathSounds},
}};
}  // namespace rider_table
using rider_table::kRiderProfiles;

static_assert(size_t(RiderProgram::Ulanlit) + 1 == kRiderProgramCount);

constexpr const RiderProfile& ProfileOf(RiderProgram program) {
  return kRiderProfiles[static_cast<size_t>(program)];
}

// Numbers of the machine, the same for every rider.
inline constexpr float kRiderFrameSeconds = 0.0075f;  // fidgets, flinch, settle and the charge blow
inline constexpr float kWindUpFrameSeconds = 0.0045f;
inline constexpr int32_t kWindUpEvent = 9;
inline constexpr int32_t kChargeEvent = 11;
inline constexpr int32_t kExtraStrikeEvent = 12;
inline constexpr float kSendBackDistance = 128.0f;

}  // namespace maplib
