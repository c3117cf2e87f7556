// The numbers that make one foot-soldier program out of the one infantry
// machine (Infantry.h): one constant profile per program name, all in one
// table, in the order of InfantryProgram. The machine never branches on a
// program's name, only on these fields. Every library offers all of these
// programs; a mission lists the ones it has by their names, which are the
// names here. The table is constant data: nothing writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace maplib {

// Every foot program of the nineteen missions.
enum class InfantryProgram : int32_t {
  Trooperf,
  Trooperus,
  Troopervur,
  Grenader,
  Troopera,
  Trooperaus,
  Landwer,
  Trooperizm,
  Trooperlit,
  Trooperp,
  Trooperi,
  CharDragun,
  Egerus,
  Eger,
  Egerpr,
  Jagger,
  StpeterMob,
};
inline constexpr size_t kInfantryProgramCount = 17;

// Which of the two fighting forms a program runs. Mixed takes the light form's
// orders and fight (Command, CombatThink, AttackOver) and the line form's
// loading (IdleThink); every other handler is the same in all forms.
enum class InfantryForm : int32_t { Line, Light, Mixed };

struct InfantryProfile {
  const char* name;       // the program's row name, written into the record by Born
  InfantryForm form;
  int32_t hitPoints;
  int8_t armour;          // Armour written by Born, the input of Hurt's reduction
  int32_t unitClass;      // written by Born and again by every Load
  float volleyPause;      // least time between volleys, and the delay after one
  float volleyDamage;     // at distance 0, falling linearly to 0 at volleyRange
  float volleyRange;      // light form: also the engagement range
  float nearBound;        // light form: advances on a target nearer than this (and beyond 45)
  int32_t bayonetLeast;   // bayonet damage, least to greatest
  int32_t bayonetGreatest;
  std::string_view modelPrefix;  // folder and file prefix of the fifteen model names
  bool secondAttackModelTwice;   // the list names the second attack model at 11 and 12, no first

  // The count argument of RandomRange(bayonetLeast, count).
  constexpr int32_t BayonetCount() const { return bayonetGreatest - bayonetLeast + 1; }
};

// The fifteen model roles, by list index.
struct InfantryModel {
  enum : int32_t {
    Loading1 = 0,
    Loading2 = 1,
    Loading3 = 2,
    Standing = 3,
    Step = 4,      // stand-to-walk step; also turning on the spot
    Walking = 5,   // also turning after a walk
    Stride = 6,    // walk-to-run
    Running = 7,
    FirstDying = 8,   // 8 to 10
    FirstAttack = 11, // 11 to 13, the bayonet
    Volley = 14,
  };
};
inline constexpr size_t kInfantryModelCount = 15;
inline constexpr std::array<std::string_view, kInfantryModelCount> kInfantryModelEndings = {
    "l1.mdl", "l2.mdl", "l3.mdl", "stop.mdl", "ptow.mdl", "w.mdl", "wtor.mdl", "r.mdl",
    "D1.mdl", "D2.mdl", "D3.mdl", "A1.mdl",   "A2.mdl",   "A3.mdl", "sh.mdl"};

// The sound list of every foot program, by index ranges.
struct InfantrySound {
  enum : int32_t {
    FirstLoading = 0,   // 9 names, loading animations 1 and 2
    FirstLoading3 = 9,  // 7 names, loading animation 3
    FirstDeathCry = 16, // 6 names
    FirstVolley = 22,   // 7 names
    FirstBayonetHit = 29,  // 6 names
  };
};
inline constexpr size_t kInfantrySoundCount = 35;

namespace infantry_table {
using enum InfantryForm;
// The line form always has range 300 and near bound 120; the light form's
// hit points are 18 throughout.
inline constexpr std::array<InfantryProfile, kInfantryProgramCount> kInfantryProfiles = {{
    // name         form   hp armour class pause  damage range   near    bayonet  models                 A2 twice
    {"trooperf",    Line,  17, 10,    7,    0.3f,  24.0f, 300.0f, 120.0f, 4, 23,   "lineinf\\tf_",       false},
    {"trooperus",   Line,  20, 20,    7,    0.3f,  20.0f, 300.0f, 120.0f, 4, 19,   "grenad_ru\\rg_",     false},
    {"troopervur",  Line,  17, 20,    7,    0.3f,  20.0f, 300.0f, 120.0f, 4, 19,   "vurtemberginf\\vu_", false},
    {"grenader",    Line,  22, 30,    7,    0.37f, 24.0f, 300.0f, 120.0f, 15, 34,  "grenaderfr\\fg_",    false},
    {"troopera",    Line,  18, 20,    7,    0.3f,  20.0f, 300.0f, 120.0f, 4, 19,   "AusGrnd\\agr_",      false},
    {"trooperaus",  Line,  24, 20,    7,    0.3f,  24.0f, 300.0f, 120.0f, 15, 34,  "Trooper_pr\\p1_",    false},
    {"landwer",     Line,  20, 10,    7,    0.3f,  20.0f, 300.0f, 120.0f, 8, 23,   "Landwer\\p3_",       false},
    {"trooperizm",  Line,  26, 10,    7,    0.3f,  24.0f, 300.0f, 120.0f, 12, 29,  "izmailovsk\\iz_",    false},
    {"trooperlit",  Line,  20, 20,    7,    0.3f,  26.0f, 300.0f, 120.0f, 12, 29,  "Litovsk\\li_",       false},
    {"trooperp",    Line,  17, 30,    7,    0.3f,  20.0f, 300.0f, 120.0f, 8, 21,   "portug\\Pr_",        false},
    {"trooperi",    Line,  17, 20,    7,    0.3f,  24.0f, 300.0f, 120.0f, 4, 19,   "grenadital\\gi_",    false},
    {"char_dragun", Line,  17, 40,    7,    0.23f, 26.0f, 300.0f, 120.0f, 10, 28,  "dragunhark\\dh_",    false},
    {"egerus",      Light, 18, 20,    8,    0.27f, 65.0f, 500.0f, 90.0f,  6, 23,   "eger_ru\\er_",       true},
    {"eger",        Light, 18, 10,    8,    0.3f,  55.0f, 500.0f, 90.0f,  6, 17,   "EgerInf\\F3_",       false},
    {"egerpr",      Light, 18, 35,    8,    0.3f,  50.0f, 500.0f, 90.0f,  6, 23,   "eger_pr\\p2_",       false},
    {"jagger",      Light, 18, 10,    8,    0.3f,  52.0f, 500.0f, 120.0f, 6, 18,   "Aus_Jager\\aj_",     true},
    {"stpeter_mob", Mixed, 17, 10,    5,    0.27f, 22.0f, 300.0f, 120.0f, 5, 20,   "sp_opolch\\sp_",     false},
}};
}  // namespace infantry_table
using infantry_table::kInfantryProfiles;

static_assert(size_t(InfantryProgram::StpeterMob) + 1 == kInfantryProgramCount);

constexpr const InfantryProfile& ProfileOf(InfantryProgram program) {
  return kInfantryProfiles[static_cast<size_t>(program)];
}

// Which form each handler that differs between the forms runs.
constexpr bool FightsLight(InfantryForm form) { return form != InfantryForm::Line; }
constexpr bool LoadsLight(InfantryForm form) { return form == InfantryForm::Light; }

// Numbers of the form itself, the same for every program.
inline constexpr float kBayonetDistance = 45.0f;
inline constexpr float kChargeRange = 120.0f;   // line form's engagement range under ChargeFlag
inline constexpr float kFacedCosine = 0.9848f;  // facing within about 10 degrees
inline constexpr float kSearchRadius = 120.0f;  // a nearer enemy replaces the target
inline constexpr float kGunCoverRadius = 30.0f; // around a gun, the enemy weighed instead

// Model names are built into fields of this size (the record's model field).
inline constexpr size_t kInfantryModelNameSize = 31;

}  // namespace maplib
