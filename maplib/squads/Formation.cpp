/*
 * Turns a member's index within a squad into a spot on the ground, measured from a centre along a
 * facing. Most layouts reduce the index to two distances, across to the right and back from the
 * front, and a small frame built from the centre and facing turns that pair into a world position.
 * The two curved ones go by angle on a circle instead, and the hollow square also hands back a
 * facing for the member. The jittered layouts and the flight point draw from a random source, so
 * their results differ from call to call.
 */
#include "maplib/squads/Formation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/Math3D.h"

namespace maplib {
namespace {

constexpr float kSquareSpacing = 50.0f;
constexpr float kFileSpacing = 40.0f;
constexpr float kStaggerAcross = 45.0f, kStaggerDeep = 35.0f;
// Giving each member 45 of arc makes the circumference 45 times the count: 8 members get a radius
// of 360 / 6.283184, about 57.3, and a step of 45 / 57.3, about 0.785 radian, an eighth of a turn.
constexpr double kCircleArc = 45.0, kCircleDivisor = 6.283184;
// Neighbouring steps stand 90 apart along the arc, so 8 members get a radius of 720 / 2.356194,
// about 305.6, and steps of about 0.29 radian. The rate 0.46 under a ceiling pairs the first
// indices: 1 and 2 give step 1, 3 and 4 give step 2, with the odd ones on the other side.
constexpr double kArcStep = 90.0, kArcDivisor = 2.356194, kArcStepRate = 0.46;
constexpr float kLineSpacing = 20.0f, kLineDepth = 50.0f;
constexpr float kLooseSpacing = 30.0f;
constexpr float kOpenAcross = 65.0f, kOpenDeep = 35.0f;
constexpr int32_t kGapPlaces = 3;
constexpr int32_t kLineLength = 12;
constexpr float kArmsOut = 40.0f, kArmsSide = 4.0f, kArmsBack = 9.0f;
// The hollow square: at most 16 on the outer ring, 25 apart; the inner ring
// 20 apart scaled by 0.8, set 11 or 22 in.
constexpr int32_t kSquareRing = 16;
constexpr float kSquareStep = 45.0f;
constexpr float kOuterSpacing = 25.0f;
constexpr float kInnerSpacing = 20.0f, kInnerScale = 0.8f;
constexpr float kInnerNear = 11.0f, kInnerFar = 22.0f;
constexpr double kRearTurn = 3.14;
constexpr float kAheadDistance = 256.0f;

struct Frame {
  Vec3 c;  // the centre
  Vec3 f;  // forward in the ground plane
  Vec3 r;  // to the right of f
  // c + a r - b f
  Vec3 At(float a, float b) const {
    return Vec3(c.x + a * r.x - b * f.x, c.y + a * r.y - b * f.y, c.z + a * r.z - b * f.z);
  }
};

// floor(sqrt(c)), at least 1 so that an empty count divides by nothing.
int32_t Columns(int32_t count) {
  // Rounding down can make a block deeper than it is wide: 10 members get 3 columns and stand in
  // rows of 3, 3, 3 and 1.
  return std::max<int32_t>(1, static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(count)))));
}

float Jitter() { return static_cast<float>(Random01() - 0.5); }

// The centre of a circle r behind c, turned by a radians from its start on
// the unit facing u: c - r u + r v.
Vec3 OnCircle(const Vec3& c, const Vec3& u, double r, double a) {
  const double ca = std::cos(a), sa = std::sin(a);
  const Vec3 v(static_cast<float>(ca * u.x - sa * u.y), static_cast<float>(sa * u.x + ca * u.y), 0.0f);
  const float rf = static_cast<float>(r);
  return Vec3(c.x - rf * u.x + rf * v.x, c.y - rf * u.y + rf * v.y, c.z - rf * u.z + rf * v.z);
}

void HollowSquare(Vec3& place, const Frame& fr, Vec3& facing, int32_t count, int32_t i) {
  // The sides are split by comparing 45 j with quarters of 45 (m + 1), which comes to j against
  // multiples of (m + 1) / 4. With m = 16 that is 4.25, so j 0 to 4 form the front, 5 to 8 the
  // right, 9 to 12 the rear and 13 to 16 the left. Index m still counts as outer, so the inner
  // ring starts at j = 1.
  const int32_t m = std::min(count, kSquareRing);
  const bool outer = i <= m;
  const int32_t j = outer ? i : i - m;
  const float P = kSquareStep * static_cast<float>(m + 1);
  const float Q = P / 4.0f;
  const float s = kSquareStep * static_cast<float>(j);
  const float q = Q / kSquareStep;
  const int32_t h = m / 2;
  const Vec3 d = facing;
  // The inner ring's distances are scaled by the float 0.8 after their spacing.
  const float jf = static_cast<float>(j), mf = static_cast<float>(m), hf = static_cast<float>(h);
  if (s <= Q) {  // the front
    place = outer ? fr.At(kOuterSpacing * jf, 0.0f)
                  : fr.At(kInnerScale * (kInnerSpacing * (jf + 1.0f)), kInnerNear);
  } else if (s <= 2.0f * Q) {  // the right side, facing right
    place = outer ? fr.At(kOuterSpacing * q, kOuterSpacing * (hf - jf + 1.0f))
                  : fr.At(kInnerFar * q, kInnerScale * (kInnerSpacing * (hf - jf + 2.0f)));
    facing = Vec3(d.y, -d.x, d.z);
  } else if (s <= 3.0f * Q) {  // the rear, facing back
    place = outer ? fr.At(kOuterSpacing * (jf - hf - 1.0f), kOuterSpacing * q)
                  : fr.At(kInnerScale * (kInnerSpacing * (jf - hf)), kInnerFar * q);
    // Turned in place: the new x enters the new y.
    const float c = static_cast<float>(std::cos(kRearTurn)), sn = static_cast<float>(std::sin(kRearTurn));
    const float x = c * d.x + sn * d.y;
    const float y = c * d.y - sn * x;
    facing = Vec3(x, y, d.z);
  } else if (s <= P) {  // the left side, facing left
    place = outer ? fr.At(0.0f, kOuterSpacing * (mf - jf))
                  : fr.At(kInnerNear, kInnerScale * (kInnerSpacing * (mf - jf + 1.0f)));
    facing = Vec3(-d.y, d.x, d.z);
  }
  // Beyond both rings: no place.
}

int32_t ConsoleType() {
  const char* text = Host().GetVar(kFormationVariable);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return 0;
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void FormationLayout(Vec3& place, int32_t type, int32_t count, const Vec3& centre, Vec3& facing,
                     int32_t index, int32_t consoleFlag) {
  if (consoleFlag != 0) type = ConsoleType();
  // Raising the count to 1 and the index to 0 keeps the divisions and remainders below defined for
  // an empty squad or a negative index.
  const int32_t c = std::max<int32_t>(count, 1);
  const int32_t i = std::max<int32_t>(index, 0);
  Frame fr{centre, {}, {}};
  UnitVector(fr.f, Vec3(facing.x, facing.y, 0.0f));
  UnitVector(fr.r, Vec3(facing.y, -facing.x, 0.0f));
  const float fi = static_cast<float>(i);
  switch (type) {
    case Formation::File:
      place = fr.At(0.0f, kFileSpacing * fi);
      return;
    case Formation::Staggered: {
      const int32_t k = Columns(c), row = i / k, col = i % k;
      place = fr.At(kStaggerAcross * (static_cast<float>(col) + 0.5f * static_cast<float>(row % 2)),
                    kStaggerDeep * static_cast<float>(row));
      return;
    }
    case Formation::Circle:
    case Formation::Arc: {
      Vec3 u;
      UnitVector(u, facing);
      if (type == Formation::Circle) {
        const double r = kCircleArc * c / kCircleDivisor;
        place = OnCircle(centre, u, r, kCircleArc * i / r);
      } else {
        const double r = kArcStep * c / kArcDivisor;
        const double k = std::ceil(kArcStepRate * i);
        const double a = kArcStep * k / r;
        place = OnCircle(centre, u, r, i % 2 == 1 ? -a : a);
      }
      return;
    }
    case Formation::Arms: {
      const float k = static_cast<float>(std::ceil(0.5 * i));
      place = i % 2 == 1 ? fr.At(kArmsOut * k, kArmsOut * k) : fr.At(-kArmsSide * k, kArmsBack * k);
      return;
    }
    case Formation::ThreeLines: {
      // The remainder goes to the last line: 10 members give t = 3 and lines of 3, 3 and 4. Below
      // 3 members t is 0 and all of them stand in the third line, 100 behind the centre.
      const int32_t t = c / 3;
      const int32_t line = i < t ? 0 : (i < 2 * t ? 1 : 2);
      place = fr.At(kLineSpacing * static_cast<float>(i - line * t), kLineDepth * static_cast<float>(line));
      return;
    }
    case Formation::Loose: {
      const int32_t k = Columns(c), row = i / k, col = i % k;
      const float y = static_cast<float>(row) + Jitter();
      const float x = static_cast<float>(col) + Jitter();
      place = fr.At(kLooseSpacing * (x + 0.5f * static_cast<float>(row % 2)), kLooseSpacing * y);
      return;
    }
    case Formation::TwoLines: {
      const int32_t h = c / 2;
      place = i < h ? fr.At(kLineSpacing * fi, 0.0f) : fr.At(kLineSpacing * static_cast<float>(i - h), kLineDepth);
      return;
    }
    case Formation::HollowSquare:
      HollowSquare(place, fr, facing, c, i);
      return;
    case Formation::OpenLine: {
      const int32_t k = Columns(c), row = i / k, col = i % k;
      const float x = static_cast<float>(col) + Jitter();
      place = fr.At(kOpenAcross * (x + 0.5f * static_cast<float>(row % 2)), kOpenDeep * static_cast<float>(row));
      return;
    }
    case Formation::SquareGapped: {
      // With 6 members k is the root of 9, so 3 columns: member 0 keeps place 0 and member 1 goes
      // to place 4, the middle of the second row, leaving the rest of the front row and the start
      // of the second empty.
      const int32_t k = Columns(c + kGapPlaces);
      const int32_t j = i == 0 ? 0 : i + kGapPlaces;
      place = fr.At(kSquareSpacing * static_cast<float>(j % k), kSquareSpacing * static_cast<float>(j / k));
      return;
    }
    case Formation::Line:
      place = c <= kLineLength ? fr.At(kFileSpacing * fi, 0.0f)
                               : fr.At(kFileSpacing * static_cast<float>(i % kLineLength),
                                       kLineDepth * static_cast<float>(i / kLineLength));
      return;
    default: {  // the square grid, also for every unknown type
      const int32_t k = Columns(c);
      place = fr.At(kSquareSpacing * static_cast<float>(i % k), kSquareSpacing * static_cast<float>(i / k));
      return;
    }
  }
}

void RandomPointAhead(const Entity& e, Vec3& out) {
  const Matrix4 m = e.Transform;
  const Vec3 f(m.m[0], m.m[1], m.m[2]);
  const Vec3 p = EntityPosition(e);
  const double r = Random01();
  // With a facing of (1, 0) and a draw of 1 the point lies about 138 ahead and 215 to the right.
  const double c = std::cos(r), s = std::sin(r);
  out = Vec3(p.x + kAheadDistance * static_cast<float>(c * f.x + s * f.y),
             p.y + kAheadDistance * static_cast<float>(c * f.y - s * f.x), p.z + kAheadDistance * f.z);
}

}  // namespace maplib
