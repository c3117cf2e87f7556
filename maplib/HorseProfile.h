// The numbers that make one horse program out of the one horse machine
// (Horse.h): per program the three values its Born writes (armour, hit
// points, unit class) and the form and distances of its fight. Every horse
// program has the same model list (three coats of eleven models), the same
// sounds and the same constants; the machine never branches on a name, only
// on these fields. Every library offers all of them; a mission lists the ones
// it has by their names, which are the names here. Constant data: nothing
// writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace maplib {

// Every horse program of the nineteen missions.
enum class HorseProgram : int32_t {
  Gusar6,
  Gusar7,
  Carabiner,
  Eger,
  Ahgusar,
  Sumgusar,
  Grodgusar,
  Gusara,
  Kazak,
  Kazak2,
  Ulanf,
  Ulanp,
  Ulan2,
  Ulan3,
  Ulanr,
  Ulanaus,
  Ulanlit,
  Dragun,
  Draguna,
  Dorvacyr,
  Astracyr,
  Saxcyr,
  Royalcyr,
  Auscyr,
};
inline constexpr size_t kHorseProgramCount = 24;

// The long fight charges from afar (beyond N, up to F) and closes in between
// 45 and N; the short one closes in from beyond 45 and strikes within it.
enum class HorseFight : int32_t { Long, Short };

struct HorseProfile {
  const char* name;  // the program's row name, written by Born
  int8_t armour;
  int32_t hitPoints;
  int32_t unitClass;
  HorseFight fight;
  float far;          // long form: F, beyond it a gallop at the target
  float near;         // long form: N, beyond it a strike is a charge
  float strikePause;  // short form: Q, the next fight step after a strike

  constexpr bool Long() const { return fight == HorseFight::Long; }
};

namespace horse_table {
using enum HorseFight;
// Unit classes: 1 the lancers' horses, 2 the cossacks', 3 the hussars',
// mounted jaegers' and carabiniers', 4 the dragoons', 9 the cuirassiers'.
inline constexpr std::array<HorseProfile, kHorseProgramCount> kHorseProfiles = {{
    // name              armour hp  class fight  F       N       Q
    {"horse_6gusar",     35,    16, 3,    Long,  170.0f, 160.0f, 0.0f},
    {"horse_7gusar",     35,    16, 3,    Long,  170.0f, 160.0f, 0.0f},
    {"horse_carabiner",  50,    22, 3,    Long,  200.0f, 120.0f, 0.0f},
    {"horse_eger",       20,    16, 3,    Long,  200.0f, 190.0f, 0.0f},
    {"horse_ahgusar",    30,    18, 3,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_sumgusar",   30,    16, 3,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_grodgusar",  30,    14, 3,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_gusara",     20,    16, 3,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_kazak",      20,    14, 2,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_kazak2",     20,    16, 2,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulanf",      20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulanp",      20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulan2",      20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulan3",      20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulanr",      20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulanaus",    20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_ulanlit",    20,    16, 1,    Short, 0.0f,   0.0f,   0.4f},
    {"horse_dragun",     50,    22, 4,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_draguna",    30,    20, 4,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_dorvacyr",   50,    20, 9,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_astracyr",   50,    20, 9,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_saxcyr",     50,    20, 9,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_royalcyr",   50,    20, 9,    Short, 0.0f,   0.0f,   0.25f},
    {"horse_auscyr",     35,    20, 9,    Short, 0.0f,   0.0f,   0.25f},
}};
}  // namespace horse_table
using horse_table::kHorseProfiles;

static_assert(size_t(HorseProgram::Auscyr) + 1 == kHorseProgramCount);

constexpr const HorseProfile& ProfileOf(HorseProgram program) {
  return kHorseProfiles[static_cast<size_t>(program)];
}

// The eleven models of a coat, by their index from the coat's base.
struct HorseModel {
  enum : int32_t {
    Idle1 = 0,
    Idle2 = 1,  // with a snort
    Idle3 = 2,
    Rear = 3,
    Stand = 4,
    Walk = 5,  // also turning on the spot
    WalkToGallop = 6,
    Gallop = 7,
    FallStanding = 8,
    FallWalking = 9,
    FallGalloping = 10,
  };
};
inline constexpr int32_t kHorseCoatModels = 11;
inline constexpr int32_t kHorseCoats = 3;
inline constexpr size_t kHorseModelCount = 33;

// The sound list: idle snorts, then the pain sounds.
struct HorseSound {
  enum : int32_t { FirstSnort = 0, Snorts = 8, FirstPain = 8, Pains = 6 };
};
inline constexpr size_t kHorseSoundCount = 14;

}  // namespace maplib
