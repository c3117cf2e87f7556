#include "tools/world/Figures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr float kLevelDistances[3] = {900.0f, 400.0f, 0.0f};  // far, middle, near
constexpr int32_t kLevelPoses[3] = {kFarPoses, kMiddlePoses, kNearPoses};
constexpr float kRammerStaff = 0.45f;  // half its thickness

// ---- Frames and poses ----

// Where frame k of n stands in its action: 0 at the first frame, 1 at the
// last of a one-shot action; a cycle's frames are spread over one turn.
double Phase(int32_t k, int32_t n, bool cycle) {
  if (cycle) return static_cast<double>(k) / std::max(n, 1);
  return n <= 1 ? 1.0 : static_cast<double>(k) / (n - 1);
}

double Ease(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : t * t * (3 - 2 * t); }
// Up from 0 to 1 over [a, b] of the phase.
double Ramp(double t, double a, double b) { return Ease((t - a) / std::max(b - a, 1e-6)); }
// Up over [a, b] and back down over [c, d].
double Hump(double t, double a, double b, double c, double d) { return std::min(Ramp(t, a, b), 1 - Ramp(t, c, d)); }

// A model of the action's frames: each level keeps at most its number of
// distinct poses (a cycle keeps all of its few), and the frame table maps
// every frame onto the pose nearest its phase.
ModelSpec Posed(const Timing& timing, const std::function<void(MeshSpec&, int32_t detail, double phase)>& body) {
  ModelSpec spec;
  const int32_t frames = std::max(timing.frames, 1);
  for (int32_t detail = 0; detail < 3; ++detail) {
    LevelSpec level = FigureLevel(kLevelDistances[detail]);
    const int32_t poses = timing.cycle ? std::min(frames, detail == 0 ? 1 : frames)
                                       : std::min(frames, kLevelPoses[detail]);
    for (int32_t p = 0; p < poses; ++p) {
      MeshSpec mesh;
      body(mesh, detail, Phase(p, poses, timing.cycle));
      FrameSpec frame;
      PartSpec part;
      part.mesh = std::move(mesh);
      frame.parts.push_back(std::move(part));
      level.records.push_back(std::move(frame));
    }
    for (int32_t k = 0; k < frames; ++k) {
      const int32_t pose = timing.cycle ? k * poses / frames
                                        : static_cast<int32_t>(std::lround(Phase(k, frames, false) * (poses - 1)));
      level.frames.push_back(pose);
    }
    spec.levels.push_back(std::move(level));
  }
  return BoundedModel(std::move(spec));
}

void Box(MeshSpec& m, const Vec3& low, const Vec3& high, int32_t swatch, const Matrix4& t) { AddBox(m, low, high, swatch, t); }

Matrix4 Still() {
  Matrix4 m;
  MatrixIdentity(m);
  return m;
}

// ---- A figure on foot ----

enum class Hold { Shoulder, Present, Level, Ground, Low, Raised, None };

// Joint angles in radians; positive swings forward (+x), about the hip or
// the shoulder; the whole body tips about its feet by pitch (forward +) and
// roll (toward -y +), sinks by drop and rises by lift.
struct FootPose {
  double legL = 0, legR = 0;
  double armL = 0, armR = 0;
  double lean = 0;
  double pitch = 0, roll = 0;
  float drop = 0, lift = 0;
  float kneel = 0;  // 0 to 1: down on the right knee
  Hold hold = Hold::Shoulder;
  float thrust = 0;  // the weapon pushed forward
  float rod = 0;     // the ramrod raised above the muzzle
  bool flash = false;
};

void AddHeadgear(MeshSpec& m, const Uniform& u, const Matrix4& t, int32_t detail) {
  const float top = 19.2f;
  switch (u.headgear) {
    case Headgear::Shako:
      Box(m, Vec3(-1.6f, -1.6f, top), Vec3(1.6f, 1.6f, top + 3.4f), u.hat, t);
      if (detail == 2) {
        Box(m, Vec3(1.6f, -1.6f, top), Vec3(2.8f, 1.6f, top + 0.4f), Swatch::BlackLeather, t);
        Box(m, Vec3(1.6f, -0.6f, top + 0.8f), Vec3(1.8f, 0.6f, top + 2.4f), Swatch::Brass, t);
        Box(m, Vec3(0.8f, -0.4f, top + 3.4f), Vec3(1.6f, 0.4f, top + 5.2f), u.facing, t);
      }
      break;
    case Headgear::Bearskin:
      Box(m, Vec3(-1.9f, -1.9f, top - 0.3f), Vec3(1.9f, 1.9f, top + 5.2f), Swatch::Fur, t);
      if (detail == 2) Box(m, Vec3(-2.1f, -0.5f, top + 3.0f), Vec3(-1.9f, 0.5f, top + 4.6f), u.facing, t);
      break;
    case Headgear::Bicorne:
      Box(m, Vec3(-1.2f, -3.4f, top), Vec3(1.2f, 3.4f, top + 1.4f), u.hat, t);
      Box(m, Vec3(-0.8f, -2.4f, top + 1.4f), Vec3(0.8f, 2.4f, top + 2.4f), u.hat, t);
      if (detail == 2) Box(m, Vec3(0.2f, 1.8f, top + 1.2f), Vec3(0.9f, 2.4f, top + 3.6f), u.facing, t);
      break;
    case Headgear::Helmet:
      Box(m, Vec3(-1.7f, -1.7f, top), Vec3(1.7f, 1.7f, top + 2.6f), u.hat, t);
      Box(m, Vec3(-1.9f, -0.4f, top + 2.6f), Vec3(1.4f, 0.4f, top + 4.0f), detail == 2 ? Swatch::Fur : u.hat, t);
      break;
    case Headgear::Cap:
      Box(m, Vec3(-1.6f, -1.6f, top), Vec3(1.6f, 1.6f, top + 1.6f), u.hat, t);
      if (detail == 2) Box(m, Vec3(1.4f, -1.5f, top), Vec3(2.8f, 1.5f, top + 0.4f), Swatch::BlackLeather, t);
      break;
    case Headgear::Kolpak:
      Box(m, Vec3(-1.8f, -1.8f, top - 0.2f), Vec3(1.8f, 1.8f, top + 4.0f), u.hat, t);
      if (detail == 2) Box(m, Vec3(-1.2f, -1.0f, top + 3.6f), Vec3(0.6f, 1.0f, top + 4.6f), u.facing, t);
      break;
    case Headgear::Czapka:
      Box(m, Vec3(-1.5f, -1.5f, top), Vec3(1.5f, 1.5f, top + 2.2f), u.hat, t);
      Box(m, Vec3(-2.2f, -2.2f, top + 2.2f), Vec3(2.2f, 2.2f, top + 3.4f), u.facing, t);
      break;
    case Headgear::RoundHat:
      Box(m, Vec3(-2.6f, -2.6f, top), Vec3(2.6f, 2.6f, top + 0.5f), u.hat, t);
      Box(m, Vec3(-1.5f, -1.5f, top + 0.5f), Vec3(1.5f, 1.5f, top + 2.4f), u.hat, t);
      break;
    case Headgear::Bare:
      Box(m, Vec3(-1.5f, -1.5f, top), Vec3(1.5f, 1.5f, top + 0.8f), Swatch::Brown, t);
      break;
  }
}

// The long arm, in the frame of the body: a musket, a pitchfork or a rammer.
void AddLongArm(MeshSpec& m, const Uniform& u, const FootPose& p, const Matrix4& body, int32_t detail) {
  if (p.hold == Hold::None || (u.weapon != Weapon::Musket && u.weapon != Weapon::Pitchfork && u.weapon != Weapon::Rammer))
    return;
  Matrix4 place = Still();
  // The weapon is drawn along +z from its butt at the origin, then laid where the hands hold it.
  switch (p.hold) {
    case Hold::Shoulder: place = Then(TurnAbout(1, -0.12, Vec3(0, 0, 0)), Shift(Vec3(1.0f, -4.2f, 6.0f))); break;
    case Hold::Present: place = Then(TurnAbout(1, kPi / 2, Vec3(0, 0, 0)), Shift(Vec3(-1.0f + p.thrust, -1.6f, 17.4f))); break;
    case Hold::Level: place = Then(TurnAbout(1, kPi / 2 - 0.08, Vec3(0, 0, 0)), Shift(Vec3(-3.0f + p.thrust, -2.2f, 12.5f))); break;
    case Hold::Ground: place = Then(TurnAbout(1, 0.10, Vec3(0, 0, 0)), Shift(Vec3(3.2f, -1.6f, 0.2f))); break;
    case Hold::Low: place = Then(TurnAbout(1, kPi / 2 + 0.35, Vec3(0, 0, 0)), Shift(Vec3(-2.0f, -2.6f, 13.0f))); break;
    case Hold::Raised: place = Then(TurnAbout(1, 0.5, Vec3(0, 0, 0)), Shift(Vec3(2.0f, -3.6f, 12.0f))); break;
    case Hold::None: break;
  }
  const Matrix4 t = Then(place, body);
  if (u.weapon == Weapon::Rammer) {
    // The staff in the sponge's dark tone and thick enough to be drawn at
    // the battle's distance: a thin one the colour of the ground and the
    // planks left the sponge seen alone, a square hanging over the man.
    Box(m, Vec3(-kRammerStaff, -kRammerStaff, 0), Vec3(kRammerStaff, kRammerStaff, 20), Swatch::Fur, t);
    Box(m, Vec3(-0.8f, -0.8f, 20), Vec3(0.8f, 0.8f, 22), Swatch::Fur, t);
    return;
  }
  if (u.weapon == Weapon::Pitchfork) {
    Box(m, Vec3(-0.3f, -0.3f, 0), Vec3(0.3f, 0.3f, 22), Swatch::Wood, t);
    if (detail > 0)
      for (float y : {-0.9f, 0.0f, 0.9f}) Box(m, Vec3(-0.15f, y - 0.15f, 22), Vec3(0.15f, y + 0.15f, 25), Swatch::Steel, t);
    return;
  }
  Box(m, Vec3(-0.6f, -0.4f, 0), Vec3(0.6f, 0.4f, 4.5f), Swatch::Wood, t);  // stock
  Box(m, Vec3(-0.35f, -0.25f, 4.5f), Vec3(0.35f, 0.25f, detail == 2 ? 17.5f : 17.0f), Swatch::Steel, t);  // barrel
  if (detail == 2) Box(m, Vec3(-0.12f, -0.12f, 17.5f), Vec3(0.12f, 0.12f, 22.5f), Swatch::Steel, t);  // bayonet
  if (p.rod > 0) Box(m, Vec3(-0.1f, 0.3f, 17.0f), Vec3(0.1f, 0.5f, 17.0f + p.rod), Swatch::Steel, t);
  if (p.flash) {
    Box(m, Vec3(-1.6f, -1.6f, 17.5f), Vec3(1.6f, 1.6f, 21.5f), Swatch::Flash, t);
    Box(m, Vec3(-0.9f, -0.9f, 21.5f), Vec3(0.9f, 0.9f, 24.0f), Swatch::Flash, t);
  }
}

void AddBlade(MeshSpec& m, const Uniform& u, const Matrix4& hand) {
  if (u.weapon == Weapon::Sabre || u.weapon == Weapon::Sword)
    Box(m, Vec3(-0.2f, -0.3f, 7.6f), Vec3(0.2f, 0.3f, 16.0f), Swatch::Steel, hand);
}

// The body of a figure on foot in a pose, facing +x, about 22 units tall.
void FootBody(MeshSpec& m, const Uniform& u, const FootPose& p, int32_t detail) {
  const float kneel = p.kneel * 4.5f;
  Matrix4 body = Shift(Vec3(0, 0, p.lift - p.drop - kneel));
  body = Then(body, TurnAbout(1, p.pitch, Vec3(0, 0, 0)));
  body = Then(body, TurnAbout(0, -p.roll, Vec3(0, 0, 0)));
  const Matrix4 torso = Then(TurnAbout(1, p.lean, Vec3(0, 0, 9)), body);
  if (detail == 0) {
    Box(m, Vec3(-1.3f, -2.6f, 0), Vec3(1.3f, 2.6f, 9), u.trousers, body);
    Box(m, Vec3(-2, -3, 9), Vec3(2, 3, 16.5f), u.coat, torso);
    Box(m, Vec3(-1.6f, -1.6f, 16.5f), Vec3(1.6f, 1.6f, 22), u.hat, torso);
    return;
  }
  for (int side = 0; side < 2; ++side) {  // legs: trousers and boots, swinging at the hip
    const float y = side == 0 ? 1.6f : -1.6f;
    const double swing = side == 0 ? p.legL : p.legR + (p.kneel > 0 ? -1.4 * p.kneel : 0);
    const Matrix4 leg = Then(TurnAbout(1, swing, Vec3(0, y, 9)), body);
    Box(m, Vec3(-1.1f, y - 1.1f, 2.5f), Vec3(1.1f, y + 1.1f, 9.5f), u.trousers, leg);
    Box(m, Vec3(-1.2f, y - 1.2f, 0), Vec3(detail == 2 ? 1.8f : 1.2f, y + 1.2f, 2.5f), Swatch::BlackLeather, leg);
  }
  Box(m, Vec3(-2, -3, 9), Vec3(2, 3, 16.5f), u.coat, torso);  // coat
  if (u.cuirass >= 0) Box(m, Vec3(-2.2f, -3.1f, 10.5f), Vec3(2.2f, 3.1f, 16.0f), u.cuirass, torso);
  if (detail == 2) {
    Box(m, Vec3(-2.6f, -2.2f, 6.5f), Vec3(-1.8f, 2.2f, 10.0f), u.coat, torso);  // tails
    Box(m, Vec3(-1.7f, -1.7f, 15.6f), Vec3(1.7f, 1.7f, 16.8f), u.facing, torso);  // collar
    if (u.weapon == Weapon::Musket)  // cross belts and the cartridge box
      Box(m, Vec3(2, -0.6f, 9.5f), Vec3(2.3f, 0.6f, 16), u.belts, Then(TurnAbout(0, 0.6, Vec3(2, 0, 13)), torso));
    if (u.weapon == Weapon::Musket) Box(m, Vec3(-2.6f, -1.5f, 9.5f), Vec3(-2, 1.5f, 11.5f), Swatch::BlackLeather, torso);
  }
  for (int side = 0; side < 2; ++side) {  // arms, from the shoulder
    const float y = side == 0 ? 3.9f : -3.9f;
    const Matrix4 arm = Then(TurnAbout(1, side == 0 ? p.armL : p.armR, Vec3(0, y, 15.5f)), torso);
    Box(m, Vec3(-0.9f, y - 0.9f, 9.5f), Vec3(0.9f, y + 0.9f, 16), u.coat, arm);
    Box(m, Vec3(-0.95f, y - 0.95f, 9.4f), Vec3(0.95f, y + 0.95f, 10.2f), u.facing, arm);  // cuff
    Box(m, Vec3(-0.7f, y - 0.7f, 8.6f), Vec3(0.7f, y + 0.7f, 9.4f), Swatch::Skin, arm);
    if (side == 1 && detail == 2) AddBlade(m, u, Then(TurnAbout(1, kPi, Vec3(0, y, 9.0f)), arm));
  }
  Box(m, Vec3(-1.4f, -1.4f, 16.5f), Vec3(1.4f, 1.4f, 19.2f), Swatch::Skin, torso);  // head
  AddHeadgear(m, u, torso, detail);
  AddLongArm(m, u, p, torso, detail);
}

// ---- The actions on foot ----

// A walking or running stride: legs and arms swing against each other.
FootPose Striding(double phase, double legs, double arms, float bounce) {
  FootPose p;
  const double s = std::sin(2 * kPi * phase);
  p.legL = legs * s;
  p.legR = -legs * s;
  p.armL = -arms * s;
  p.armR = arms * s * 0.3;
  p.lift = bounce * static_cast<float>(std::fabs(std::cos(2 * kPi * phase)));
  return p;
}

FootPose FootPoseAt(FootAction action, double t) {
  FootPose p;
  switch (action) {
    case FootAction::Stand:
    case FootAction::Sit: return p;
    case FootAction::Load1: {  // ground the musket, ram the charge home, shoulder again
      p.hold = t < 0.85 ? Hold::Ground : Hold::Shoulder;
      p.armR = 0.9 * Hump(t, 0.0, 0.15, 0.75, 0.85);
      p.armL = 0.6 * Hump(t, 0.05, 0.2, 0.7, 0.85);
      p.rod = static_cast<float>(6.0 * Hump(t, 0.2, 0.35, 0.55, 0.7));
      p.lean = 0.15 * Hump(t, 0.1, 0.3, 0.6, 0.8);
      return p;
    }
    case FootAction::Load2: {  // bite the cartridge: the hand to the mouth
      p.hold = Hold::Low;
      p.armL = 2.4 * Hump(t, 0.1, 0.35, 0.6, 0.9);
      p.armR = 0.5;
      p.lean = -0.1 * Hump(t, 0.2, 0.4, 0.6, 0.8);
      return p;
    }
    case FootAction::Load3: {  // prime the pan, the musket across the body
      p.hold = Hold::Low;
      p.armR = 0.6 + 0.4 * Hump(t, 0.1, 0.3, 0.6, 0.9);
      p.armL = 0.9 * Hump(t, 0.0, 0.2, 0.7, 1.0);
      p.lean = 0.2 * Hump(t, 0.1, 0.3, 0.7, 0.9);
      return p;
    }
    case FootAction::Step: {  // from standing into the first stride
      p = Striding(0.25 * t, 0.45, 0.35, 0.0);
      return p;
    }
    case FootAction::Walk: return Striding(t, 0.45, 0.35, 0.3f);
    case FootAction::Stride: {
      p = Striding(0.5 + 0.5 * t, 0.55 + 0.2 * t, 0.45, 0.6f);
      p.lean = 0.15 * t;
      return p;
    }
    case FootAction::Run: {
      p = Striding(t, 0.8, 0.6, 1.4f);
      p.lean = 0.25;
      p.hold = Hold::Level;  // at the charge, bayonet forward
      p.armL = p.armR = 1.0;
      return p;
    }
    case FootAction::Die1: {  // shot: thrown back, down on the back
      p.pitch = -(kPi / 2) * Ease(t * t);
      p.lift = static_cast<float>(2.2 * Ramp(t, 0.6, 1.0));
      p.armL = p.armR = -1.2 * Ramp(t, 0.0, 0.4);
      p.legL = 0.3 * Ramp(t, 0.2, 0.8);
      p.hold = t < 0.3 ? Hold::Shoulder : Hold::None;
      return p;
    }
    case FootAction::Die2: {  // to the knees, then forward on the face
      p.kneel = static_cast<float>(Ramp(t, 0.0, 0.4));
      p.pitch = (kPi / 2) * Ramp(t, 0.4, 1.0);
      p.lift = static_cast<float>(2.0 * Ramp(t, 0.7, 1.0));
      p.armL = p.armR = 1.6 * Ramp(t, 0.3, 0.9);
      p.hold = t < 0.5 ? Hold::Low : Hold::None;
      return p;
    }
    case FootAction::Die3: {  // spun round, down on the side
      p.roll = (kPi / 2) * Ease(t);
      p.lift = static_cast<float>(2.6 * Ramp(t, 0.6, 1.0));
      p.armR = 1.0 * Ramp(t, 0.0, 0.5);
      p.legL = -0.4 * Ramp(t, 0.3, 1.0);
      p.hold = t < 0.4 ? Hold::Low : Hold::None;
      return p;
    }
    case FootAction::Melee1:
    case FootAction::Melee2:
    case FootAction::Melee3: {  // draw back, lunge with the bayonet, recover
      const double lunge = Hump(t, 0.3, 0.55, 0.75, 1.0), back = Hump(t, 0.0, 0.25, 0.3, 0.5);
      const double high = action == FootAction::Melee2 ? 2.5 : action == FootAction::Melee3 ? -1.5 : 0.0;
      p.hold = Hold::Level;
      p.armL = p.armR = 1.0 + 0.1 * high * lunge;
      p.thrust = static_cast<float>(6.0 * lunge - 3.0 * back);
      p.lean = 0.35 * lunge - 0.1 * back;
      p.legL = 0.6 * lunge;
      p.legR = -0.4 * lunge;
      return p;
    }
    case FootAction::Volley: {  // present, fire, recover
      const double up = Hump(t, 0.0, 0.35, 0.8, 1.0);
      p.hold = up > 0.5 ? Hold::Present : Hold::Shoulder;
      p.armL = p.armR = 1.4 * up;
      p.flash = t > 0.5 && t < 0.75;
      p.lean = (t > 0.6 && t < 0.8 ? -0.12 : 0.05) * up;  // the kick of the shot
      p.legL = 0.3 * up;
      return p;
    }
    case FootAction::Stoop: {  // bend to the trail
      p.lean = 0.9 * Ease(t);
      p.armL = p.armR = 1.0 * Ease(t);
      p.hold = Hold::Raised;
      return p;
    }
    case FootAction::Lift: {  // straighten with the trail
      p.lean = 0.9 * (1 - Ease(t));
      p.armL = p.armR = 0.6 + 0.4 * (1 - Ease(t));
      p.hold = Hold::Raised;
      return p;
    }
    case FootAction::Ram:
    case FootAction::Sponge: {  // the rammer driven down the barrel and back
      p.hold = Hold::Present;
      p.armL = p.armR = 1.3;
      p.thrust = static_cast<float>(5.0 * std::sin(kPi * t * (action == FootAction::Ram ? 2 : 3)));
      p.lean = 0.2;
      return p;
    }
    case FootAction::Touch: {  // the linstock to the vent, then away from the recoil
      p.armR = 1.6 * Hump(t, 0.0, 0.3, 0.6, 0.9);
      p.lean = 0.3 * Hump(t, 0.1, 0.3, 0.5, 0.7) - 0.2 * Ramp(t, 0.6, 1.0);
      p.hold = Hold::None;
      return p;
    }
    case FootAction::Push:
    case FootAction::Haul: {  // shoulder to the wheel
      p = Striding(t, 0.35, 0.0, 0.2f);
      p.lean = 0.5;
      p.armL = p.armR = 1.4;
      p.hold = Hold::None;
      return p;
    }
  }
  return p;
}

// ---- A rider, seated at the saddle of a horse whose origin is its own ----

constexpr float kSeatZ = 20.5f;

struct RiderPose {
  double arm = 0.5;    // the weapon arm, forward from the shoulder
  double lean = 0;
  double side = 0;     // falling: the body turned off the saddle, 0 to 1
  bool couched = false;  // a lance levelled
};

void RiderBody(MeshSpec& m, const Uniform& u, const RiderPose& p, int32_t detail) {
  // The fall: turned about the horse's near flank and laid on the ground beside it.
  Matrix4 body = Shift(Vec3(-1, 0, kSeatZ));
  if (p.side > 0) {
    body = Then(body, TurnAbout(0, -(kPi / 2) * p.side, Vec3(0, 5.0f, 12.0f)));
    body = Then(body, Shift(Vec3(0, static_cast<float>(6.0 * p.side), static_cast<float>(-9.0 * p.side))));
  }
  const Matrix4 torso = Then(TurnAbout(1, p.lean, Vec3(0, 0, 0)), body);
  if (detail == 0) {
    Box(m, Vec3(-2, -3, 0), Vec3(2, 3, 7.5f), u.coat, torso);
    Box(m, Vec3(-1.6f, -1.6f, 7.5f), Vec3(1.6f, 1.6f, 13.0f), u.hat, torso);
    Box(m, Vec3(-1.2f, -5.0f, -6.0f), Vec3(4.0f, 5.0f, 1.0f), u.trousers, body);
    return;
  }
  for (float y : {2.2f, -2.2f}) {  // thighs forward along the saddle, shins down the flanks, boots
    const float out = y > 0 ? 2.4f : -2.4f;
    Box(m, Vec3(-1.2f, y - 1.1f, -1.0f), Vec3(4.6f, y + 1.1f, 1.2f), u.trousers, body);
    Box(m, Vec3(3.2f, y + out - 1.0f, -8.5f), Vec3(5.2f, y + out + 1.0f, 0.0f), Swatch::BlackLeather, body);
  }
  Box(m, Vec3(-2, -3, 0), Vec3(2, 3, 7.5f), u.coat, torso);
  if (u.cuirass >= 0) Box(m, Vec3(-2.2f, -3.1f, 1.5f), Vec3(2.2f, 3.1f, 7.0f), u.cuirass, torso);
  if (detail == 2) Box(m, Vec3(-1.7f, -1.7f, 6.6f), Vec3(1.7f, 1.7f, 7.8f), u.facing, torso);
  Box(m, Vec3(-1.4f, -1.4f, 7.5f), Vec3(1.4f, 1.4f, 10.2f), Swatch::Skin, torso);
  AddHeadgear(m, u, Then(Shift(Vec3(0, 0, -9.0f)), torso), detail);
  // The bridle arm forward, the weapon arm as posed.
  const Matrix4 rein = Then(TurnAbout(1, 0.9, Vec3(0, 3.9f, 6.5f)), torso);
  Box(m, Vec3(-0.9f, 3.0f, 0.5f), Vec3(0.9f, 4.8f, 7.0f), u.coat, rein);
  Box(m, Vec3(-0.7f, 3.2f, -0.4f), Vec3(0.7f, 4.6f, 0.5f), Swatch::Skin, rein);
  const Matrix4 arm = Then(TurnAbout(1, p.arm, Vec3(0, -3.9f, 6.5f)), torso);
  Box(m, Vec3(-0.9f, -4.8f, 0.5f), Vec3(0.9f, -3.0f, 7.0f), u.coat, arm);
  Box(m, Vec3(-0.95f, -4.85f, 0.4f), Vec3(0.95f, -2.95f, 1.2f), u.facing, arm);
  Box(m, Vec3(-0.7f, -4.6f, -0.4f), Vec3(0.7f, -3.2f, 0.5f), Swatch::Skin, arm);
  if (u.weapon == Weapon::Lance) {
    const Matrix4 lance = p.couched ? Then(TurnAbout(1, kPi / 2 - 0.05, Vec3(0, -3.9f, 0)), body) : arm;
    const Vec3 grip = p.couched ? Vec3(0, -3.9f, 2.0f) : Vec3(0, -3.9f, 0);
    Box(m, Vec3(grip.x - 0.3f, grip.y - 0.3f, grip.z - 8.0f), Vec3(grip.x + 0.3f, grip.y + 0.3f, grip.z + 26.0f),
        Swatch::Wood, lance);
    Box(m, Vec3(grip.x - 0.2f, grip.y - 0.2f, grip.z + 26.0f), Vec3(grip.x + 0.2f, grip.y + 0.2f, grip.z + 28.5f),
        Swatch::Steel, lance);
    if (detail == 2)  // the pennon
      Box(m, Vec3(grip.x - 0.1f, grip.y - 0.1f, grip.z + 22.5f), Vec3(grip.x + 0.1f, grip.y + 3.0f, grip.z + 25.5f),
          u.facing, lance);
  } else {
    Box(m, Vec3(-0.2f, -4.2f, -8.5f), Vec3(0.2f, -3.6f, -0.4f), Swatch::Steel, Then(TurnAbout(1, kPi, Vec3(0, -3.9f, 0)), arm));
  }
}

RiderPose RiderPoseAt(RiderAction action, double t) {
  RiderPose p;
  switch (action) {
    case RiderAction::Ride: p.arm = 0.5 + 0.3 * Hump(t, 0, 0.5, 0.5, 1); p.lean = 0.1 * Hump(t, 0, 0.5, 0.5, 1); return p;
    case RiderAction::Idle1: p.arm = 0.5 - 0.8 * Hump(t, 0.1, 0.4, 0.6, 0.9); return p;          // the blade to the shoulder
    case RiderAction::Idle2: p.lean = -0.25 * Hump(t, 0.1, 0.4, 0.6, 0.9); return p;             // sits back
    case RiderAction::Idle3: p.lean = 0.3 * Hump(t, 0.1, 0.4, 0.6, 0.9); p.arm = 1.0; return p;  // leans to the neck
    case RiderAction::Strike1:
    case RiderAction::Strike2: {  // raise the blade high and cut down past the horse's shoulder
      const double up = Ramp(t, 0.0, 0.45), cut = Ramp(t, 0.5, 0.8);
      p.arm = 0.5 + (action == RiderAction::Strike1 ? 2.6 : 2.2) * up - 3.6 * cut;
      p.lean = 0.35 * cut;
      p.couched = false;
      return p;
    }
    case RiderAction::WindUp: p.arm = 0.5 + 2.2 * Ease(t); p.lean = -0.15 * Ease(t); return p;
    case RiderAction::Charge: {
      p.couched = true;
      p.arm = 1.4 - 2.4 * Ramp(t, 0.3, 0.8);
      p.lean = 0.45 * Hump(t, 0.1, 0.5, 0.7, 1.0);
      return p;
    }
    case RiderAction::Flinch: p.lean = -0.5 * Hump(t, 0.0, 0.3, 0.5, 1.0); p.arm = -0.4; return p;
    case RiderAction::Fall1:
    case RiderAction::Fall2:
      p.side = Ease(t);
      p.lean = (action == RiderAction::Fall1 ? -0.6 : 0.6) * Ramp(t, 0.0, 0.5);
      p.arm = -1.5 * Ramp(t, 0.1, 0.6);
      return p;
  }
  return p;
}

// ---- A horse ----

struct HorsePose {
  double gait = 0;     // the phase of the stride (turns)
  double stride = 0;   // how far the legs swing
  double neck = 0;     // the head raised (-) or lowered (+)
  double rear = 0;     // 0 to 1: up on the hind legs
  double fall = 0;     // 0 to 1: down on the side
  float lift = 0;
  double tail = 0;
};

void HorseBody(MeshSpec& m, int32_t coat, bool harness, const HorsePose& p, int32_t detail) {
  Matrix4 body = Shift(Vec3(0, 0, p.lift));
  if (p.rear > 0) body = Then(body, TurnAbout(1, -0.8 * p.rear, Vec3(-10, 0, 0)));
  if (p.fall > 0)
    body = Then(Then(body, TurnAbout(0, (kPi / 2) * p.fall, Vec3(0, -4.0f, 0))),
                Shift(Vec3(0, 0, static_cast<float>(-1.0 * p.fall))));
  Box(m, Vec3(-12, -4, 11), Vec3(12, 4, 20), coat, body);  // barrel
  const Matrix4 neck = Then(TurnAbout(1, -0.5 + p.neck, Vec3(11, 0, 17)), body);
  Box(m, Vec3(9, -2.2f, 16), Vec3(15, 2.2f, 26), coat, neck);
  Box(m, Vec3(13, -2, 23), Vec3(21, 2, 27), coat, Then(TurnAbout(1, 0.5, Vec3(12, 0, 17)), neck));  // head
  const double hoof = 0.55 * p.stride;
  for (int leg = 0; leg < 4; ++leg) {
    const float x = leg < 2 ? 9.0f : -9.0f, y = leg % 2 == 0 ? 2.5f : -2.5f;
    const double offset = (leg == 0 || leg == 3) ? 0.0 : 0.5;
    double swing = hoof * std::sin(2 * kPi * (p.gait + offset));
    if (p.rear > 0 && leg < 2) swing += 1.0 * p.rear;  // the forelegs fold
    if (p.fall > 0) swing += (leg < 2 ? 0.6 : -0.6) * p.fall;
    const Matrix4 t = Then(TurnAbout(1, swing, Vec3(x, y, 12)), body);
    if (detail == 0) {
      Box(m, Vec3(x - 1.2f, y - 1.2f, 0), Vec3(x + 1.2f, y + 1.2f, 12), coat, t);
      continue;
    }
    Box(m, Vec3(x - 1.2f, y - 1.2f, 1.5f), Vec3(x + 1.2f, y + 1.2f, 12), coat, t);
    Box(m, Vec3(x - 1.1f, y - 1.1f, 0), Vec3(x + 1.3f, y + 1.1f, 1.5f), Swatch::BlackLeather, t);
  }
  if (detail > 0) {
    Box(m, Vec3(-15, -0.6f, 10), Vec3(-12, 0.6f, 19), Swatch::BlackLeather,
        Then(TurnAbout(1, 0.5 + p.tail, Vec3(-12, 0, 19)), body));  // tail
    Box(m, Vec3(-6, -4.4f, 17), Vec3(5, 4.4f, 20.6f), harness ? coat : Swatch::SaddleRed, body);  // saddle cloth
    Box(m, Vec3(-4, -3.0f, 20), Vec3(3, 3.0f, 21.2f), Swatch::BlackLeather, body);  // saddle
    if (harness) Box(m, Vec3(8, -3.2f, 16), Vec3(10.5f, 3.2f, 22), Swatch::BlackLeather, body);  // collar
  }
  if (detail == 2) Box(m, Vec3(10.5f, -0.5f, 24), Vec3(15, 0.5f, 26.6f), Swatch::BlackLeather, neck);  // mane
}

HorsePose HorsePoseAt(HorseAction action, double t) {
  HorsePose p;
  switch (action) {
    case HorseAction::Stand: return p;
    case HorseAction::Idle1: p.neck = 0.5 * Hump(t, 0.1, 0.4, 0.6, 0.9); return p;  // head down to the grass
    case HorseAction::Idle2: p.neck = -0.4 * Hump(t, 0.1, 0.3, 0.5, 0.8); p.tail = 0.5 * std::sin(4 * kPi * t); return p;
    case HorseAction::Idle3: p.gait = 0.25 * Hump(t, 0.1, 0.4, 0.6, 0.9); p.stride = 1.0; p.tail = -0.4 * std::sin(2 * kPi * t); return p;
    case HorseAction::Rear: p.rear = Hump(t, 0.0, 0.5, 0.6, 1.0); p.neck = -0.3 * p.rear; return p;
    case HorseAction::Step: p.gait = 0.25 * t; p.stride = 1.0 * t; return p;
    case HorseAction::Walk: p.gait = t; p.stride = 0.8; p.lift = 0.3f * static_cast<float>(std::fabs(std::sin(2 * kPi * t))); return p;
    case HorseAction::ToGallop: p.gait = t; p.stride = 0.8 + 0.6 * t; p.neck = 0.15 * t; return p;
    case HorseAction::Gallop:
      p.gait = t;
      p.stride = 1.5;
      p.neck = 0.15 + 0.1 * std::sin(2 * kPi * t);
      p.lift = 1.5f * static_cast<float>(std::fabs(std::sin(2 * kPi * t)));
      p.tail = -0.4;
      return p;
    case HorseAction::FallStanding:
    case HorseAction::FallWalking:
    case HorseAction::FallGalloping:
      p.fall = Ease(t);
      p.neck = 0.6 * Ramp(t, 0.3, 1.0);
      p.stride = action == HorseAction::FallStanding ? 0.0 : 1.0 - t;
      p.gait = t;
      return p;
  }
  return p;
}

// ---- Wheels, guns and wagons ----

// A wheel about y at (x, y, radius) with spokes turned by spin.
void AddWheel(MeshSpec& m, float x, float y, float radius, double spin, int32_t sides, int32_t swatch, int32_t detail,
              const Matrix4& body) {
  const Matrix4 wheel = Then(Then(TurnAbout(0, -kPi / 2, Vec3(0, 0, 0)), Shift(Vec3(x, y, radius))), body);
  AddCone(m, Vec3(0, 0, 0), 1.4f, radius, radius, sides, swatch, wheel);
  if (detail == 0) return;
  for (int k = 0; k < 2; ++k) {
    const Matrix4 spoke = Then(TurnAbout(1, spin + k * kPi / 2, Vec3(x, 0, radius)), body);
    Box(m, Vec3(x - 0.4f, y - 0.2f, 0.6f), Vec3(x + 0.4f, y + 1.6f, 2 * radius - 0.6f), Swatch::Iron, spoke);
  }
}

void GunBody(MeshSpec& m, int32_t carriage, GunAction action, double t, int32_t detail) {
  const int32_t sides = detail == 0 ? 6 : detail == 1 ? 10 : 16;
  // Built with the muzzle toward +x, then turned about: a gun faces the way
  // it is towed, trail first, and fires the other way.
  const Matrix4 trailFirst = TurnAbout(2, kPi, Vec3(0, 0, 0));
  Matrix4 body = trailFirst;
  double spin = 0, elevation = -0.08;
  bool flash = false;
  if (action == GunAction::Fire) {
    body = Then(Shift(Vec3(static_cast<float>(-6.0 * Hump(t, 0.0, 0.15, 0.4, 1.0)), 0, 0)), trailFirst);
    flash = t < 0.3;
    spin = -0.5 * Hump(t, 0.0, 0.15, 0.4, 1.0);
  }
  if (action == GunAction::Move) spin = -2 * kPi * t;  // rolling on toward the trail
  if (action == GunAction::Crash) {
    body = Then(Then(TurnAbout(0, 0.35, Vec3(0, -6, 0)), Shift(Vec3(0, 0, -2.0f))), trailFirst);
    elevation = 0.35;
  }
  const bool crashed = action == GunAction::Crash;
  AddWheel(m, 0, -7.6f, 6.0f, spin, sides, crashed ? Swatch::Scorched : carriage, detail, body);
  if (!crashed) AddWheel(m, 0, 6.2f, 6.0f, spin, sides, carriage, detail, body);
  else AddWheel(m, -10, 10.0f, 6.0f, 0.3, sides, Swatch::Scorched, detail,
                Then(TurnAbout(0, kPi / 2, Vec3(-10, 10, 0)), trailFirst));
  Box(m, Vec3(-20, -1.6f, 1), Vec3(0, 1.6f, 5), crashed ? Swatch::Scorched : carriage, Then(TurnAbout(1, -0.25, Vec3(0, 0, 6)), body));
  Box(m, Vec3(-3, -5.2f, 5), Vec3(3, 5.2f, 8), crashed ? Swatch::Scorched : carriage, body);  // axle tree
  const Matrix4 barrel = Then(Then(TurnAbout(1, kPi / 2 + elevation, Vec3(0, 0, 0)), Shift(Vec3(-5, 0, 9))), body);
  AddCone(m, Vec3(0, 0, 0), 21.0f, 2.1f, 1.5f, sides, Swatch::Brass, barrel);
  if (detail > 0) AddCone(m, Vec3(0, 0, 19.5f), 21.0f, 1.9f, 1.9f, sides, Swatch::Brass, barrel);  // muzzle ring
  if (flash) {
    Box(m, Vec3(-3, -3, 21), Vec3(3, 3, 27), Swatch::Flash, barrel);
    Box(m, Vec3(-1.8f, -1.8f, 27), Vec3(1.8f, 1.8f, 31), Swatch::Flash, barrel);
  }
}

void WagonBody(MeshSpec& m, WagonAction action, double t, int32_t detail) {
  const int32_t sides = detail == 0 ? 6 : 12;
  const bool wreck = action == WagonAction::Wreck;
  const Matrix4 body = wreck ? Then(TurnAbout(0, 0.3, Vec3(0, -9, 0)), Shift(Vec3(0, 0, -1.5f))) : Still();
  const double spin = wreck ? 0.4 : 2 * kPi * t;
  const int32_t wood = wreck ? Swatch::Scorched : Swatch::Wood;
  for (float x : {-11.0f, 11.0f})
    for (float y : {-9.5f, 8.1f})
      if (!(wreck && x > 0 && y > 0)) AddWheel(m, x, y, 5.5f, spin, sides, wood, detail, body);
  Box(m, Vec3(-17, -8, 6), Vec3(17, 8, 11), wood, body);  // the bed
  if (detail > 0) Box(m, Vec3(17, -0.8f, 6.5f), Vec3(34, 0.8f, 8.0f), wood, body);  // the pole
  // The canvas cover: an arch of three panels, torn and dark on a wreck.
  const int32_t cloth = wreck ? Swatch::Scorched : Swatch::Canvas;
  Box(m, Vec3(-15, -8.2f, 11), Vec3(wreck ? 2.0f : 15.0f, -7.6f, 19), cloth, body);
  Box(m, Vec3(-15, 7.6f, 11), Vec3(15, 8.2f, 19), cloth, body);
  if (!wreck) Box(m, Vec3(-15, -8.2f, 19), Vec3(15, 8.2f, 22), cloth, body);
  if (detail == 2 && !wreck)
    for (float x : {-10.0f, 0.0f, 10.0f}) Box(m, Vec3(x - 0.4f, -8.4f, 18.5f), Vec3(x + 0.4f, 8.4f, 22.3f), Swatch::Wood, body);
  if (detail > 0 && !wreck) Box(m, Vec3(-12, -6, 11), Vec3(4, 6, 15), Swatch::Brown, body);  // sacks inside
}

}  // namespace

Timing FootTiming(FootAction action) {
  switch (action) {
    case FootAction::Stand:
    case FootAction::Sit: return {1, false};
    case FootAction::Load1: return {13, false};
    case FootAction::Load2:
    case FootAction::Load3: return {11, false};
    case FootAction::Step: return {8, false};
    case FootAction::Walk: return {10, true};
    case FootAction::Stride: return {7, false};
    case FootAction::Run: return {kCycleFrames, true};
    case FootAction::Die1:
    case FootAction::Die2:
    case FootAction::Die3: return {11, false};
    case FootAction::Melee1:
    case FootAction::Melee2:
    case FootAction::Melee3: return {19, false};
    case FootAction::Volley: return {12, false};
    case FootAction::Stoop:
    case FootAction::Lift: return {7, false};
    case FootAction::Ram: return {10, false};
    case FootAction::Touch: return {12, false};
    case FootAction::Sponge: return {31, false};
    case FootAction::Push:
    case FootAction::Haul: return {kCycleFrames, true};
  }
  return {1, false};
}

Timing RiderTiming(RiderAction action) {
  switch (action) {
    case RiderAction::Ride: return {7, false};
    case RiderAction::Idle1:
    case RiderAction::Idle2:
    case RiderAction::Idle3: return {14, false};
    case RiderAction::Strike1:
    case RiderAction::Strike2: return {13, false};
    case RiderAction::WindUp: return {10, false};
    case RiderAction::Charge: return {12, false};
    case RiderAction::Flinch: return {15, false};
    case RiderAction::Fall1:
    case RiderAction::Fall2: return {11, false};
  }
  return {1, false};
}

Timing HorseTiming(HorseAction action) {
  switch (action) {
    case HorseAction::Stand: return {1, false};
    case HorseAction::Idle1:
    case HorseAction::Idle2: return {9, false};
    case HorseAction::Idle3: return {10, false};
    case HorseAction::Rear: return {8, false};
    case HorseAction::Step: return {7, false};
    case HorseAction::Walk: return {10, true};
    case HorseAction::ToGallop: return {9, false};
    case HorseAction::Gallop: return {kCycleFrames, true};
    case HorseAction::FallStanding: return {12, false};
    case HorseAction::FallWalking: return {10, false};
    case HorseAction::FallGalloping: return {13, false};
  }
  return {1, false};
}

ModelSpec FootFigure(const Uniform& uniform, FootAction action) {
  return Posed(FootTiming(action), [&](MeshSpec& m, int32_t detail, double t) {
    FootPose pose = FootPoseAt(action, t);
    if (uniform.weapon == Weapon::Pitchfork && action == FootAction::Volley) pose.flash = false;
    if (action == FootAction::Sit) {  // seated on a drum, the legs forward
      pose.legL = pose.legR = 1.5;
      pose.drop = 5.0f;
      pose.hold = Hold::None;
      Box(m, Vec3(-3.5f, -3.5f, 0), Vec3(3.5f, 3.5f, 5.0f), Swatch::Brass, Still());
    }
    FootBody(m, uniform, pose, detail);
  });
}

ModelSpec RiderFigure(const Uniform& uniform, RiderAction action) {
  return Posed(RiderTiming(action), [&](MeshSpec& m, int32_t detail, double t) {
    RiderBody(m, uniform, RiderPoseAt(action, t), detail);
  });
}

ModelSpec HorseFigure(int32_t coat, HorseAction action, bool harness) {
  return Posed(HorseTiming(action), [&](MeshSpec& m, int32_t detail, double t) {
    HorseBody(m, coat, harness, HorsePoseAt(action, t), detail);
  });
}

ModelSpec GunFigure(int32_t carriage, GunAction action) {
  const Timing timing = action == GunAction::Fire ? Timing{10, false}
                        : action == GunAction::Move ? Timing{kCycleFrames, true}
                        : action == GunAction::Crash ? Timing{11, false}
                                                     : Timing{1, false};
  return Posed(timing, [&](MeshSpec& m, int32_t detail, double t) { GunBody(m, carriage, action, t, detail); });
}

ModelSpec WagonFigure(WagonAction action) {
  const Timing timing = action == WagonAction::Move ? Timing{kCycleFrames, true} : Timing{1, false};
  return Posed(timing, [&](MeshSpec& m, int32_t detail, double t) { WagonBody(m, action, t, detail); });
}

ModelSpec FlagFigure(const std::vector<int32_t>& bands) {
  return Posed({4, true}, [&](MeshSpec& m, int32_t detail, double t) {
    const Matrix4 still = Still();
    Box(m, Vec3(-0.7f, -0.7f, 0), Vec3(0.7f, 0.7f, 72), Swatch::Wood, still);
    Box(m, Vec3(-1.2f, -1.2f, 72), Vec3(1.2f, 1.2f, 75), Swatch::Brass, still);
    // The cloth flies in three bands toward +y, rippling a little.
    const size_t count = std::max<size_t>(bands.size(), 1);
    int32_t colour = bands.empty() ? Swatch::WhiteCloth : bands.front();
    for (size_t b = 0; b < count; ++b) {
      if (b < bands.size() && bands[b] >= 0) colour = bands[b];
      const float y0 = 0.7f + 20.0f * b / count, y1 = 0.7f + 20.0f * (b + 1) / count;
      const double wave = detail == 0 ? 0.0 : 0.12 * std::sin(2 * kPi * (t + 0.3 * b));
      Box(m, Vec3(-0.3f, y0, 54), Vec3(0.3f, y1, 70), colour, TurnAbout(2, wave, Vec3(0, y0, 0)));
    }
  });
}

}  // namespace tools
