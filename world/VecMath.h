// The 3D math of the game, shared with the render component and the mission
// libraries: Vec3, the row-vector Matrix4 (p' = p * M, rows 0 to 2 the images
// of the axes, elements 12 to 14 the translation, A * B applies A first; z is
// up, angles are radians), the 80-byte RenderMaterial, and the operations.
// Everything works on caller-owned storage; nothing allocates or logs, and
// only the two render utilities report an error. Roots and trigonometry are
// taken in double precision and stored as floats. No other game header may
// be included here (the link table includes it); the code is in `vecmath`.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // (s, s, s).
  explicit constexpr Vec3(float s) : x(s), y(s), z(s) {}
  float Dot(const Vec3& b) const { return x * b.x + y * b.y + z * b.z; }
};
static_assert(sizeof(Vec3) == 12);

struct Matrix4 {
  float m[16];
};
static_assert(sizeof(Matrix4) == 64);

// A terrain cell.
struct CellCoord {
  int32_t x = 0, y = 0;
};

#pragma pack(push, 1)
// The material record the render component takes; the same 80 bytes open
// every material of a model file.
struct RenderMaterial {
  uint32_t size;           // always 80
  float diffuse[4];        // r, g, b, a
  float ambient[4];
  float specular[4];
  float emissive[4];
  float power;
  uint32_t textureHandle;
  uint32_t rampSize;
};
#pragma pack(pop)
static_assert(sizeof(RenderMaterial) == 80);
static_assert(offsetof(RenderMaterial, diffuse) == 4);
static_assert(offsetof(RenderMaterial, ambient) == 20);
static_assert(offsetof(RenderMaterial, specular) == 36);
static_assert(offsetof(RenderMaterial, emissive) == 52);
static_assert(offsetof(RenderMaterial, power) == 68);
static_assert(offsetof(RenderMaterial, textureHandle) == 72);
static_assert(offsetof(RenderMaterial, rampSize) == 76);

// ---- Vector operations ----
// "Safe in place": out may be one of the inputs. Vec3Cross and the out form of
// TransformPoint are called with an out vector distinct from their inputs
// (they compute through temporaries all the same).

Vec3& Vec3Copy(Vec3& target, const Vec3& source);
Vec3& Vec3Add(Vec3& out, const Vec3& a, const Vec3& b);
Vec3& Vec3Sub(Vec3& out, const Vec3& a, const Vec3& b);
inline Vec3& Vec3Div(Vec3& out, const Vec3& v, float s) {
  out = Vec3(v.x / s, v.y / s, v.z / s);
  return out;
}
Vec3& Vec3ScaleBy(Vec3& v, float s);
// s * v as a new vector; both argument orders give the same result.
Vec3 Vec3Scale(const Vec3& v, float s);
Vec3 Vec3Scale(float s, const Vec3& v);
Vec3 Vec3Neg(const Vec3& v);
inline float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Inline, as the division and the normalisation: every walker step normalises a few.
inline float Vec3Length(const Vec3& v) {
  return static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
}
// out = in / |in|, the length rounded to a float; no guard against zero length.
inline Vec3& Vec3Normalize(Vec3& out, const Vec3& in) {
  const float length = Vec3Length(in);  // taken before out is written: safe in place
  return Vec3Div(out, in, length);
}
// in / |in| as a new vector; the same rounding and the same lack of a guard.
Vec3 Vec3Normalized(const Vec3& in);
Vec3& Vec3Cross(Vec3& out, const Vec3& a, const Vec3& b);
// (cos a * x + sin a * y, cos a * y - sin a * x, z): v turned about z by -a.
Vec3 Vec3RotateZ(const Vec3& v, float angle);
// out = v * M with the translation.
Vec3& TransformPoint(Vec3& out, const Vec3& v, const Matrix4& m);
Vec3 TransformPoint(const Vec3& v, const Matrix4& m);

// ---- Matrix builders (each writes all sixteen elements) ----

void MatrixZero(Matrix4& m);
void MatrixIdentity(Matrix4& m);
// The camera matrix: columns 0 to 2 are right, up and forward, row 3 the
// negated projections of the eye. No guard: eye == target or up parallel to
// the view direction gives non-finite elements.
void MatrixLookAt(Matrix4& out, const Vec3& eye, const Vec3& target, const Vec3& up);
// Object placement: rows right, up, forward, position. A zero forward or one
// parallel to up gives non-finite elements. Its intermediate vectors are
// static, shared by all calls: not reentrant, main thread only.
void MatrixFromAxes(Matrix4& out, const Vec3& position, const Vec3& forward, const Vec3& up);
// RotZ(-c) * RotY(b) * RotX(-a) with row i scaled by the i-th scale, then the
// translation (the particle presets' placement).
void MatrixFromEuler(Matrix4& out, float a, float b, float c, float sx, float sy, float sz, float tx,
                     float ty, float tz);
// Inverse of an affine matrix whose 3x3 rows are mutually orthogonal (scale,
// rotation, translation; any rigid transform).
void MatrixInverseRows(Matrix4& out, const Matrix4& m);
// Inverse of an affine matrix whose 3x3 columns are mutually orthogonal (a
// box-to-unit-cube matrix). Only the 3x3 part and the translation row are
// meaningful: the result serves TransformPoint only.
void MatrixInverseColumns(Matrix4& out, const Matrix4& m);

// ---- Render utilities ----

// The Windows result code the render utilities give for a refused input.
inline constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057u);
inline constexpr uint32_t kRenderMaterialSize = 80;
inline constexpr uint32_t kRenderMaterialRampSize = 16;

// Zero-fills the record; size 80, diffuse = ambient = (r, g, b, 1), ramp 16.
void InitMaterial(RenderMaterial& m, float r, float g, float b);
// The view matrix from an eye, a target and a world up, with fall-backs for an
// up parallel to the view: (0, 1, 0), then (0, 0, 1). 0, or kInvalidArgument
// (m untouched) when the eye is on the target or no up can be found.
int32_t SetViewMatrix(Matrix4& m, const Vec3& from, const Vec3& at, const Vec3& worldUp);
// The projection: aspect (height / width) scales the horizontal. 0, or
// kInvalidArgument (m untouched) when far is within 0.01 of near or the
// half-angle's sine is within 0.01 of 0.
int32_t SetProjectionMatrix(Matrix4& m, float fov, float aspect, float nearPlane, float farPlane);
void SetIdentityMatrix(Matrix4& m);
float VecMagnitude(const Vec3& v);
float VecSquareMagnitude(const Vec3& v);
float VecDot(const Vec3& a, const Vec3& b);
Vec3& VecCross(Vec3& out, const Vec3& a, const Vec3& b);
