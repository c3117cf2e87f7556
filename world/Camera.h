// The camera of a running mission and the ground queries that go with it.
//
// The camera looks down on the map from behind a point (CameraPoint) that
// the player moves with the shifted arrow keys or by pushing the mouse
// against a screen edge; the arrows turn and lower or raise it, Page Up and
// Page Down tilt it. It glides to its altitude, keeps above the ground and
// the roofs, shakes after explosions and, after every change, sets the
// render component's view, marks the visible grid and terrain cells and
// rebuilds the terrain's draw lists. Its fields live in the game object:
// every operation here works on CurrentGame and does nothing without one.
// ViewEye and ViewMatrix are the last update's. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/Earth.h"
#include "world/ObjectGrid.h"
#include "world/VecMath.h"

// Altitude and pitch limits.
inline constexpr float kCameraMinAltitude = 230.0f;
inline constexpr float kCameraMaxAltitude = 900.0f;
inline constexpr float kCameraAltitudeSpan = 670.0f;  // the pitch falls to 0 over this much altitude
inline constexpr float kCameraMaxPitch = 1.3962635f;  // 80 degrees
inline constexpr float kCameraPitchSpeed = 5.0f * 3.14159265358979f / 18.0f;  // 50 degrees a second
inline constexpr float kCameraHeightSpeed = 300.0f;
inline constexpr float kCameraTurnSpeed = 4.0f;
inline constexpr float kCameraScrollStep = 4.0f;
inline constexpr float kCameraVelocityCap = 10.0f;
inline constexpr float kCameraScrollScale = 40.0f;
inline constexpr float kCameraVelocityDecay = 0.505f;
inline constexpr float kCameraVelocityRest = 0.01f;
inline constexpr float kCameraGlideRate = 50.0f;
inline constexpr float kCameraShakeDecay = 0.8f;
inline constexpr float kCameraShakeRest = 0.001f;
inline constexpr int32_t kScreenEdge = 5;
// The projection: the field of view is clamped to 25 to 60 degrees.
inline constexpr float kMinFieldOfView = 25.0f, kMaxFieldOfView = 60.0f;
inline constexpr float kMissionFieldOfView = 30.0f;
inline constexpr float kProjectionAspect = 0.75f;
inline constexpr float kProjectionNear = 20.0f, kProjectionFar = 1400.0f;

// The CAMERA chunk body, 72 bytes of little-endian floats.
#pragma pack(push, 1)
struct CameraChunk {
  float point[3];
  float reserved;
  float look[3];
  float height;
  float shake;
  float right[3];
  float velocity[3];
  float forward[3];
};
#pragma pack(pop)
inline constexpr size_t kCameraChunkBytes = 72;
static_assert(sizeof(CameraChunk) == kCameraChunkBytes);
static_assert(offsetof(CameraChunk, look) == 16 && offsetof(CameraChunk, height) == 28);
static_assert(offsetof(CameraChunk, right) == 36 && offsetof(CameraChunk, forward) == 60);

extern Vec3 ViewEye;
extern Matrix4 ViewMatrix;

namespace Camera {

// Sets the render component's projection (field of view in degrees).
void SetProjection(float fieldOfView);
// Turns the forward and right vectors about the vertical axis.
void Rotate(float angle);
// Tilts by delta radians, within 0 to 80 degrees.
void AddPitch(float delta);
// Once a frame: moves the camera by the held keys and the mouse at the
// screen edges, then updates the view when anything changed.
void KeyboardControl(float frameTime);
// Glides the altitude, applies the shake, sets the view matrix, marks the
// visible cells and rebuilds the terrain's draw lists.
void Update();
// The view eye; also sets CameraLook (kept when the eye stands on the point).
void ComputeViewEye(Vec3& eye);
// Moves the camera's point onto the flag of a squad that has members.
void CenterOnGroup(int32_t squad);
// The CAMERA chunk body: false (nothing changed) when it is short, holds a
// non-finite value or a zero forward or right vector.
bool LoadChunk(const void* body, size_t size);
void SaveChunk(std::vector<uint8_t>& out);
// Where the mouse ray meets the ground or a model of a kind not ignored:
// 1 with the point kept one cell and one unit inside the map, 0 (point
// untouched) when the render component gives no ray.
int32_t ScreenToGround(int32_t x, int32_t y, Vec3& point, int32_t ignoredKinds);

}  // namespace Camera

// The height of the highest surface below the point, the ground height
// there given: a roof of a building other than the excluded one filed in
// the nine grid cells around the point's cell, or the ground.
float RoofOrGroundAt(const Vec3& point, int32_t excludedId, float ground, int32_t cell);

// The height of the highest surface below the point: the terrain or the
// roof of a building other than the excluded one (-1 excludes none). Inline
// to the roof search: every walker's step asks, and few stand near a
// building.
inline float GroundHeightAt(const Vec3& point, int32_t excludedId) {
  const float ground = TheEarth != nullptr ? TheEarth->HeightAtPoint(point) : kOffGridHeight;
  if (TheObjectGrid == nullptr) return ground;
  const int32_t here = TheObjectGrid->CellIndex(point);
  if (!TheObjectGrid->BuildingsNear(here)) return ground;  // no roof can be near
  return RoofOrGroundAt(point, excludedId, ground, here);
}
// The world ray under a screen point: its direction, and its origin in origin.
Vec3 MouseRay(int32_t x, int32_t y, Vec3& origin);
// Marks the object-grid cells the camera sees (1) and the hidden cells next
// to them (2), and the terrain cells under the seen ones.
void UpdateVisibleCells();
// The chunk body of a camera state, as the tools write it.
void AppendCameraChunk(std::vector<uint8_t>& out, const CameraChunk& chunk);
