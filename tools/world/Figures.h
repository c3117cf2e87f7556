// The demo's animated figures: a soldier, a rider seated on no horse, a
// horse without its rider, a gun, a supply wagon and a squad flag, each in
// a uniform or a set of colours, posed for one action (standing, walking,
// running, loading, firing, the bayonet or the sabre, falling dead...). An
// action's model holds as many frames as the programs play of it (a
// one-shot action ends in its last pose, where the programs stop it; a
// cycle repeats), with three levels of detail whose nearer levels keep more
// distinct poses. The figures are built of the model writer's boxes and
// cones on the swatches of FiguresAtlas; everything is deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/world/ModelWriter.h"

namespace tools {

// What a figure wears on its head.
enum class Headgear { Shako, Bearskin, Bicorne, Helmet, Cap, Kolpak, Czapka, RoundHat, Bare };
// What it carries.
enum class Weapon { Musket, Sabre, Lance, Pitchfork, Sword, Rammer, None };

// The colours of one program's figures (swatches of FiguresAtlas).
struct Uniform {
  int32_t coat = Swatch::BlueCoat;
  int32_t trousers = Swatch::WhiteCloth;
  int32_t facing = Swatch::RedCoat;     // collar, cuffs, plume
  int32_t belts = Swatch::WhiteCloth;   // cross belts
  int32_t hat = Swatch::BlackLeather;
  Headgear headgear = Headgear::Shako;
  Weapon weapon = Weapon::Musket;
  int32_t cuirass = -1;                 // a breastplate's swatch; -1 none
};

// The actions of a figure on foot (infantry, gun crews, civilians, officers).
enum class FootAction {
  Stand, Load1, Load2, Load3, Step, Walk, Stride, Run, Die1, Die2, Die3, Melee1, Melee2, Melee3, Volley,
  Stoop, Lift, Ram, Touch, Sponge, Push, Haul, Sit,
};
// The actions of a rider, drawn where the saddle of its horse is.
enum class RiderAction { Ride, Idle1, Idle2, Idle3, Strike1, Strike2, WindUp, Charge, Flinch, Fall1, Fall2 };
// The actions of a horse (a cavalry horse or a team horse).
enum class HorseAction { Stand, Idle1, Idle2, Idle3, Rear, Step, Walk, ToGallop, Gallop, FallStanding, FallWalking, FallGalloping };
enum class GunAction { Stand, Fire, Move, Crash };
enum class WagonAction { Move, Wreck };

// Frames of a model and whether they repeat.
struct Timing {
  int32_t frames = 1;
  bool cycle = false;
};
inline constexpr int32_t kCycleFrames = 6;     // a walk, a run, a gallop, a rolling wheel
inline constexpr int32_t kNearPoses = 6;       // distinct poses of the nearest level at most
inline constexpr int32_t kMiddlePoses = 3;
inline constexpr int32_t kFarPoses = 2;

Timing FootTiming(FootAction action);
Timing RiderTiming(RiderAction action);
Timing HorseTiming(HorseAction action);

ModelSpec FootFigure(const Uniform& uniform, FootAction action);
ModelSpec RiderFigure(const Uniform& uniform, RiderAction action);
// coat: Swatch::Horse and its kin; harness: a team horse's collar.
ModelSpec HorseFigure(int32_t coat, HorseAction action, bool harness = false);
// carriage: the swatch the gun's wood is painted in. Like every figure it faces
// +x, the way it is towed, trail first: its muzzle points to -x.
ModelSpec GunFigure(int32_t carriage, GunAction action);
ModelSpec WagonFigure(WagonAction action);
// A pole that stands well above a mounted squad, with a cloth of up to
// three vertical bands (a band of -1 repeats the one before it).
ModelSpec FlagFigure(const std::vector<int32_t>& bands);

}  // namespace tools
