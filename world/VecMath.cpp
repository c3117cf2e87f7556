#include "world/VecMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float CosF(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float SinF(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// Below this length a view direction or an up vector is taken as zero.
constexpr float kViewEpsilon = 1e-6f;
// Planes or a half-angle closer than this give no usable projection.
constexpr float kProjectionEpsilon = 0.01f;

Vec3 Scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalized(const Vec3& v) {
  Vec3 out;
  return Vec3Normalize(out, v);
}

void SetRow(Matrix4& m, int row, const Vec3& v, float w) {
  m.m[4 * row + 0] = v.x;
  m.m[4 * row + 1] = v.y;
  m.m[4 * row + 2] = v.z;
  m.m[4 * row + 3] = w;
}

void SetColumn(Matrix4& m, int column, const Vec3& v) {
  m.m[column] = v.x;
  m.m[4 + column] = v.y;
  m.m[8 + column] = v.z;
}

}  // namespace

Vec3& Vec3Copy(Vec3& target, const Vec3& source) {
  target.x = source.x;
  target.y = source.y;
  target.z = source.z;
  return target;
}

Vec3& Vec3Add(Vec3& out, const Vec3& a, const Vec3& b) {
  out = Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
  return out;
}

Vec3& Vec3Sub(Vec3& out, const Vec3& a, const Vec3& b) {
  out = Minus(a, b);
  return out;
}

Vec3& Vec3ScaleBy(Vec3& v, float s) {
  v.x *= s;
  v.y *= s;
  v.z *= s;
  return v;
}

Vec3 Vec3Scale(const Vec3& v, float s) { return Scaled(v, s); }

Vec3 Vec3Scale(float s, const Vec3& v) { return Scaled(v, s); }

Vec3 Vec3Neg(const Vec3& v) { return {-v.x, -v.y, -v.z}; }

Vec3 Vec3Normalized(const Vec3& in) { return Normalized(in); }

Vec3& Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b) {
  out = Cross(a, b);
  return out;
}

namespace {

// The cosine and sine of the angles rotated by lately, found by the angle's
// bits in a small open table: the walkers of a tick turn by the tick's step
// either way, each squad's detour by its own multiple of it and the detour's
// probe by a fixed angle, so some eighty angles answer nearly every rotation
// of a tick. The same numbers as computed afresh. When the table is three
// quarters full it is emptied at once (a new generation) and fills again.
constexpr uint32_t kTurnSlotBits = 8;
constexpr uint32_t kTurnSlots = 1u << kTurnSlotBits;
constexpr uint32_t kTurnFill = kTurnSlots / 4 * 3;
struct TurnOf {
  uint32_t bits;        // the angle's, so that -0 and every NaN are angles of their own
  uint32_t generation;  // the slot is empty unless it is the table's
  float c, s;
};
thread_local TurnOf Turns[kTurnSlots] = {};
thread_local uint32_t TurnGeneration = 1;
thread_local uint32_t TurnsHeld = 0;

uint32_t AngleBits(float angle) {
  uint32_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  return bits;
}

uint32_t HomeSlot(uint32_t bits) { return (bits * 0x9E3779B1u) >> (32 - kTurnSlotBits); }

Vec3 Turned(const Vec3& v, const TurnOf& t) { return {t.c * v.x + t.s * v.y, t.c * v.y - t.s * v.x, v.z}; }

// A turn by an angle not held in its home slot: found further on, or put
// into the first empty slot from its home (the table emptied first when it
// is full enough). Out of line, so that a turn by an angle in its home slot
// saves no registers.
[[gnu::noinline]] Vec3 TurnedBeyondHome(const Vec3& v, float angle) {
  const uint32_t bits = AngleBits(angle);
  uint32_t slot = HomeSlot(bits);
  for (; Turns[slot].generation == TurnGeneration; slot = (slot + 1) & (kTurnSlots - 1))
    if (Turns[slot].bits == bits) return Turned(v, Turns[slot]);
  if (TurnsHeld == kTurnFill) {
    TurnsHeld = 0;
    slot = HomeSlot(bits);
    if (++TurnGeneration == 0) {  // after 2^32 emptyings a slot's old generation could come back
      for (TurnOf& t : Turns) t.generation = 0;
      TurnGeneration = 1;
    }
  }
  ++TurnsHeld;
  TurnOf& t = Turns[slot];
  t = {bits, TurnGeneration, CosF(angle), SinF(angle)};
  return Turned(v, t);
}

}  // namespace

Vec3 Vec3RotateZ(const Vec3& v, float angle) {
  const uint32_t bits = AngleBits(angle);
  const TurnOf& home = Turns[HomeSlot(bits)];
  if (home.generation != TurnGeneration || home.bits != bits) return TurnedBeyondHome(v, angle);
  return Turned(v, home);
}

Vec3& TransformPoint(Vec3& out, const Vec3& v, const Matrix4& m) {
  out = TransformPoint(v, m);
  return out;
}

Vec3 TransformPoint(const Vec3& v, const Matrix4& m) {
  const float* e = m.m;
  return {v.x * e[0] + v.y * e[4] + v.z * e[8] + e[12], v.x * e[1] + v.y * e[5] + v.z * e[9] + e[13],
          v.x * e[2] + v.y * e[6] + v.z * e[10] + e[14]};
}

void MatrixZero(Matrix4& m) { std::memset(m.m, 0, sizeof m.m); }

void MatrixIdentity(Matrix4& m) {
  std::memset(m.m, 0, sizeof m.m);
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
}

void MatrixLookAt(Matrix4& out, const Vec3& eye, const Vec3& target, const Vec3& up) {
  MatrixIdentity(out);
  const Vec3 f = Normalized(Minus(target, eye));
  Vec3 r = Cross(up, f);
  Vec3 u = Cross(f, r);
  r = Normalized(r);
  u = Normalized(u);
  SetColumn(out, 0, r);
  SetColumn(out, 1, u);
  SetColumn(out, 2, f);
  out.m[12] = -Vec3Dot(r, eye);
  out.m[13] = -Vec3Dot(u, eye);
  out.m[14] = -Vec3Dot(f, eye);
}

void MatrixFromAxes(Matrix4& out, const Vec3& position, const Vec3& forward, const Vec3& up) {
  // The four intermediate vectors live in static storage, made on the first
  // call and shared by every caller (the game and each mission library keep
  // their own).
  static Vec3 f, side, r, u;
  f = Normalized(forward);
  side = Cross(up, f);
  r = Normalized(side);
  side = Cross(f, r);
  u = Normalized(side);
  SetRow(out, 0, r, 0.0f);
  SetRow(out, 1, u, 0.0f);
  SetRow(out, 2, f, 0.0f);
  SetRow(out, 3, position, 1.0f);
}

void MatrixFromEuler(Matrix4& out, float a, float b, float c, float sx, float sy, float sz, float tx,
                     float ty, float tz) {
  const float ca = CosF(a), sa = SinF(a);
  const float cb = CosF(b), sb = SinF(b);
  const float cc = CosF(c), sc = SinF(c);
  SetRow(out, 0, Vec3(sx * (cb * cc), sx * (-sa * sb * cc - ca * sc), sx * (-ca * sb * cc + sa * sc)), 0.0f);
  SetRow(out, 1, Vec3(sy * (cb * sc), sy * (-sa * sb * sc + ca * cc), sy * (-ca * sb * sc - sa * cc)), 0.0f);
  SetRow(out, 2, Vec3(sz * sb, sz * (sa * cb), sz * (ca * cb)), 0.0f);
  SetRow(out, 3, Vec3(tx, ty, tz), 1.0f);
}

void MatrixInverseRows(Matrix4& out, const Matrix4& m) {
  const Vec3 t(m.m[12], m.m[13], m.m[14]);
  Matrix4 result;
  for (int i = 0; i < 3; ++i) {
    const Vec3 r(m.m[4 * i], m.m[4 * i + 1], m.m[4 * i + 2]);
    const float k = Vec3Dot(r, r);
    SetColumn(result, i, Vec3(r.x / k, r.y / k, r.z / k));
    result.m[12 + i] = -(Vec3Dot(t, r) / k);
    result.m[4 * i + 3] = 0.0f;
  }
  result.m[15] = 1.0f;
  out = result;
}

void MatrixInverseColumns(Matrix4& out, const Matrix4& m) {
  const Vec3 t(m.m[12], m.m[13], m.m[14]);
  Matrix4 result;
  for (int j = 0; j < 3; ++j) {
    const Vec3 c(m.m[j], m.m[4 + j], m.m[8 + j]);
    const float k = Vec3Dot(c, c);
    SetRow(result, j, Vec3(c.x / k, c.y / k, c.z / k), 0.0f);
  }
  for (int j = 0; j < 3; ++j) {
    result.m[12 + j] = -(t.x * result.m[j] + t.y * result.m[4 + j] + t.z * result.m[8 + j]);
  }
  result.m[15] = 1.0f;
  out = result;
}

void InitMaterial(RenderMaterial& m, float r, float g, float b) {
  std::memset(&m, 0, sizeof m);
  m.size = kRenderMaterialSize;
  const float colour[4] = {r, g, b, 1.0f};
  std::memcpy(m.diffuse, colour, sizeof colour);
  std::memcpy(m.ambient, colour, sizeof colour);
  m.rampSize = kRenderMaterialRampSize;
}

int32_t SetViewMatrix(Matrix4& m, const Vec3& from, const Vec3& at, const Vec3& worldUp) {
  Vec3 view = Minus(at, from);
  float length = VecMagnitude(view);
  if (length < kViewEpsilon) return kInvalidArgument;
  Vec3Div(view, view, length);
  // Up is the world up made orthogonal to the view; when the world up lies
  // along the view, the y axis and then the z axis take its place.
  const Vec3 candidates[3] = {worldUp, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
  Vec3 up;
  bool found = false;
  for (const Vec3& candidate : candidates) {
    up = Minus(candidate, Scaled(view, VecDot(candidate, view)));
    length = VecMagnitude(up);
    if (length >= kViewEpsilon) {
      found = true;
      break;
    }
  }
  if (!found) return kInvalidArgument;
  Vec3Div(up, up, length);
  Vec3 right;
  VecCross(right, up, view);
  SetIdentityMatrix(m);
  SetColumn(m, 0, right);
  SetColumn(m, 1, up);
  SetColumn(m, 2, view);
  m.m[12] = -VecDot(from, right);
  m.m[13] = -VecDot(from, up);
  m.m[14] = -VecDot(from, view);
  return 0;
}

int32_t SetProjectionMatrix(Matrix4& m, float fov, float aspect, float nearPlane, float farPlane) {
  if (std::fabs(farPlane - nearPlane) < kProjectionEpsilon) return kInvalidArgument;
  const float s = SinF(fov * 0.5f);
  if (std::fabs(s) < kProjectionEpsilon) return kInvalidArgument;
  const float w = CosF(fov * 0.5f) / s;
  const float q = farPlane / (farPlane - nearPlane);
  std::memset(m.m, 0, sizeof m.m);
  m.m[0] = aspect * w;
  m.m[5] = w;
  m.m[10] = q;
  m.m[11] = 1.0f;
  m.m[14] = -q * nearPlane;
  return 0;
}

void SetIdentityMatrix(Matrix4& m) { MatrixIdentity(m); }

float VecMagnitude(const Vec3& v) { return Vec3Length(v); }

float VecSquareMagnitude(const Vec3& v) { return Vec3Dot(v, v); }

float VecDot(const Vec3& a, const Vec3& b) { return Vec3Dot(a, b); }

Vec3& VecCross(Vec3& out, const Vec3& a, const Vec3& b) { return Vec3Cross(out, a, b); }
