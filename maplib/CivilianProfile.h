// The numbers that make one armed-peasant program out of the one civilian
// machine (Civilian.h): one constant profile per program, in the order of
// CivilianProgram. The machine never branches on a program's name, only on
// these fields. Every library offers the three programs; a mission lists the
// ones it has. Constant data: nothing writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace maplib {

enum class CivilianProgram : int32_t { Peasant, Peasant2, Peasant3 };
inline constexpr size_t kCivilianProgramCount = 3;

struct CivilianProfile {
  const char* name;  // the row name, written into the record by Born
  int32_t hitPoints;
  float reach;        // the attack within this ground distance, a walk beyond it
  // A blow lands when RandomRange(0, blowOdds) gives 0; 0: the program
  // shoots instead, and every shot lands with a damage that grows with the
  // distance.
  int32_t blowOdds;
  // Delays of the next CombatThink: after an attack, while the target is
  // beyond reach, without a living target, and after an idle animation in
  // engagement mode.
  float afterAttack;
  float beyondReach;
  float withoutTarget;
  float afterIdle;
  float turnAfterWalk;  // the TurnThink after a walk outside engagement mode
  float idleBase;       // the next IdleThink after base + Random01 seconds
  bool cries;           // a death cry at every Die
  bool secondIdle;      // idle animation 2 one time in seven; else always 1
  int32_t dyingEvent;
  int32_t attackEvent;
  std::string_view modelPrefix;  // folder and file prefix of the eight model names
  // The list names idle animation 1 in place of 2.
  bool firstIdleTwice;

  constexpr bool Shoots() const { return blowOdds == 0; }
};

// The eight model roles, by list index.
struct CivilianModel {
  enum : int32_t {
    Idle1 = 0,
    Idle2 = 1,
    Standing = 2,  // also the first step of a walk
    Walking = 3,   // also turning
    Stride = 4,
    Running = 5,
    Dying = 6,
    Attack = 7,  // the blow, or the shot
  };
};
inline constexpr size_t kCivilianModelCount = 8;
inline constexpr std::array<std::string_view, kCivilianModelCount> kCivilianModelEndings = {
    "l1.mdl", "l2.mdl", "stow.mdl", "w.mdl", "wtor.mdl", "r.mdl", "D.mdl", "A.mdl"};
inline constexpr size_t kCivilianModelNameSize = 31;

// The sound list of the three programs, by index ranges.
struct CivilianSound {
  enum : int32_t {
    FirstIdle = 0,       // 7 names
    FirstDeathCry = 7,   // 6 names
    FirstBlowHit = 13,   // 6 names
    Shot = 19,
  };
};
inline constexpr size_t kCivilianSoundCount = 20;

namespace civilian_table {
// name         hp reach  odds after beyond none   idle  turn   base  cries  idle2  dying attack models
inline constexpr std::array<CivilianProfile, kCivilianProgramCount> kCivilianProfiles = {{
    {"peasant",  12, 45.0f,  3, 0.04f, 0.1f,  0.1f,   0.1f,  0.001f, 0.5f, true,  true,  7,  15, "peasant\\M1_", false},
    {"peasant2", 12, 45.0f,  2, 0.1f,  0.01f, 0.005f, 0.1f,  0.001f, 0.5f, true,  true,  7,  15, "peasant\\M2_", false},
    {"peasant3", 10, 320.0f, 0, 0.35f, 0.01f, 0.005f, 0.01f, 0.01f,  0.4f, false, false, 10, 18, "peasant\\M3_", true},
}};
}  // namespace civilian_table
using civilian_table::kCivilianProfiles;

constexpr const CivilianProfile& ProfileOf(CivilianProgram program) {
  return kCivilianProfiles[static_cast<size_t>(program)];
}

// A shot's damage: 5, or 5 to 4 + n where n is the whole part of
// distance / reach x 22.
inline constexpr int32_t kShotLeastDamage = 5;
inline constexpr float kShotSpreadScale = 22.0f;
// A blow's damage: 1 to 16.
inline constexpr int32_t kBlowLeastDamage = 1;
inline constexpr int32_t kBlowDamageCount = 16;
// The look around for a nearer enemy, and around a gun.
inline constexpr float kCivilianSearchRadius = 80.0f;
inline constexpr float kCivilianGunCoverRadius = 30.0f;

}  // namespace maplib
