/*
 * Turns held keys and the pointer into camera motion on CurrentGame, then derives an eye, a look
 * vector and a view matrix for the renderer. Input changes the target altitude, pitch, heading and
 * velocity and raises CameraChanged; when KeyboardControl finds the flag at 1 it clears it and
 * runs Update, whose glide and shake may raise it again for the next frame. Update's steps depend
 * on their order, since each uses what the one before has set. The rest loads and saves the
 * camera's state, picks ground points under the pointer and finds roofs below a point.
 */
#include "world/Camera.h"

#include <cmath>
#include <cstring>

#include "core/components/EntryPoints.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/services/Random.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "platform/events.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"
#include "world/RayPick.h"

Vec3 ViewEye;
// Identity until SetView first succeeds; after that it holds the last finite view.
Matrix4 ViewMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

namespace {

constexpr float kPi = 3.1415f;  // the projection's degrees-to-radians factor uses this value

// The squares are summed in double, so a large component does not overflow on the way: 1e30
// squared is beyond float but not beyond double.
float Length(const Vec3& v) { return static_cast<float>(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z)); }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Matrix4& m) {
  for (float f : m.m) {
    if (!std::isfinite(f)) return false;
  }
  return true;
}
Vec3 FromFloats(const float* f) { return Vec3(f[0], f[1], f[2]); }
void ToFloats(float* f, const Vec3& v) {
  f[0] = v.x;
  f[1] = v.y;
  f[2] = v.z;
}

// A horizontal vector turned about z and made unit length again; kept when
// the turn leaves nothing to normalise.
void TurnHorizontal(Vec3& v, float angle) {
  Vec3 turned = Vec3RotateZ(v, angle);
  turned.z = 0.0f;
  // Dividing by the length after each turn keeps rounding errors from building up over many small
  // turns.
  const float length = Length(turned);
  if (length > 0.0f && std::isfinite(length)) v = Vec3(turned.x / length, turned.y / length, 0.0f);
}

bool KeyDown(const char* name) { return TheInput != nullptr && TheInput->IsKeyDown(name) != 0; }

// The altitude keys: sync from the current altitude in the key's direction,
// move, then keep within the height and the absolute limits.
void ChangeHeight(Game& game, float delta) {
  const float ground = GroundHeightAt(game.CameraPoint, -1);
  // CameraHeight is the target above the ground and CameraPoint.z the altitude reached so far.
  // With ground 100, the point at 400 and height 500, a key that lowers by 10 first syncs the
  // height to 300 and then makes it 290. Without the sync the target would be 590 and the camera
  // would go on rising.
  const bool behind = delta < 0.0f ? ground + game.CameraHeight > game.CameraPoint.z
                                   : ground + game.CameraHeight < game.CameraPoint.z;
  if (behind) game.CameraHeight = game.CameraPoint.z - ground;
  game.CameraHeight += delta;
  // The absolute cap comes last: over high ground the camera keeps below
  // 900 rather than 230 above the ground.
  if (game.CameraHeight < kCameraMinAltitude) game.CameraHeight = kCameraMinAltitude;
  // Over ground at 750 the minimum gives 230, which would reach 980, so the height ends at 150.
  if (ground + game.CameraHeight > kCameraMaxAltitude) game.CameraHeight = kCameraMaxAltitude - ground;
  game.CameraChanged = 1;
}

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// The margins bound the point: x from left to width - right, y from top to
// height - bottom. A map narrower or shorter than its two margins holds the
// point at its centre.
void ClampToMargins(Vec3& point) {
  if (TheEarth == nullptr) return;
  const int32_t* m = TheEarth->CameraMargins;
  const float w = static_cast<float>(TheEarth->WorldWidth), h = static_cast<float>(TheEarth->WorldHeight);
  // Without the centre case Clamp would get a low bound above its high one. With width 2000 and
  // margins 300 and 200, x stays within 300 to 1800.
  if (w < static_cast<float>(m[0] + m[2])) {
    point.x = w * 0.5f;
  } else {
    point.x = Clamp(point.x, static_cast<float>(m[0]), w - static_cast<float>(m[2]));
  }
  if (h < static_cast<float>(m[1] + m[3])) {
    point.y = h * 0.5f;
  } else {
    point.y = Clamp(point.y, static_cast<float>(m[1]), h - static_cast<float>(m[3]));
  }
}

void Scroll(Game& game, float dt) {
  Vec3& v = game.CameraVelocity;
  if (v.x == 0.0f && v.y == 0.0f) return;
  const Vec3& f = game.CameraForward;
  const Vec3& r = game.CameraRight;
  // Velocity is in the camera's own axes, y along forward and x along right, so a turn also
  // redirects motion already under way.
  game.CameraPoint.x += (f.x * v.y + r.x * v.x) * dt * kCameraScrollScale;
  game.CameraPoint.y += (f.y * v.y + r.y * v.x) * dt * kCameraScrollScale;
  ClampToMargins(game.CameraPoint);
  // The decay is applied per call and is not scaled by dt. A single push of 4 falls to 2.02, then
  // 1.02, and drops under the rest limit on the ninth call.
  v.x *= kCameraVelocityDecay;
  v.y *= kCameraVelocityDecay;
  if (Length(v) <= kCameraVelocityRest) {
    v = Vec3();
  } else {
    game.CameraChanged = 1;
  }
}

// A pointer that left the window stops at the window's edge; only one
// over the window scrolls there.
void ScreenEdges(Vec3& v) {
  if (platform::PointerOutsideNativeWindow()) return;
  const int32_t x = MouseX.load(), y = MouseY.load();
  if (x <= kScreenEdge) v.x -= kCameraScrollStep;
  if (static_cast<float>(x) >= ScreenWidth - kScreenEdge) v.x += kCameraScrollStep;
  // Screen y grows downwards, so the top edge adds forward speed and the bottom edge takes it
  // away.
  if (y <= kScreenEdge) v.y += kCameraScrollStep;
  if (static_cast<float>(y) >= ScreenHeight - kScreenEdge) v.y -= kCameraScrollStep;
}

float Magnitude(float v) { return v < 0.0f ? -v : v; }

void Glide(Game& game) {
  const float ground = GroundHeightAt(game.CameraPoint, -1);
  const float gap = ground + game.CameraHeight - game.CameraPoint.z;
  float step = gap * TickStep * kCameraGlideRate;
  // A long tick could overshoot the target: at TickStep 0.03 the factor is 1.5, so a gap of 100
  // would give a step of 150, which is cut to 100. At 0.01 the step is 50.
  if (Magnitude(gap) < Magnitude(step)) step = gap;
  game.CameraPoint.z += step;
  if (Magnitude(gap) <= 1.0f) {
    game.CameraPoint.z = ground + game.CameraHeight;
  } else {
    game.CameraChanged = 1;
  }
  // The absolute limits also end the glide by clearing the flag. With ground at -20 and height 230
  // the target is 210, which the point can't reach, and the gap would otherwise ask for an update
  // each frame.
  if (game.CameraPoint.z > kCameraMaxAltitude) {
    game.CameraPoint.z = kCameraMaxAltitude;
    game.CameraChanged = 0;
  }
  if (game.CameraPoint.z < kCameraMinAltitude) {
    game.CameraPoint.z = kCameraMinAltitude;
    game.CameraChanged = 0;
  }
}

void Shake(Game& game) {
  if (!(game.CameraShake > 0.0f)) return;
  const float a = game.CameraShake;
  // Separate variables fix the order of the three draws; as constructor arguments they could be
  // evaluated in any order.
  const float r1 = EffectsRandomUnit(), r2 = EffectsRandomUnit(), r3 = EffectsRandomUnit();
  // ComputeViewEye has just set the eye afresh, so offsets do not add up from one update to the
  // next. CameraLook is left alone, so the view shifts without turning.
  ViewEye = Vec3(ViewEye.x + r1 * a, ViewEye.y + r2 * a, ViewEye.z + r3 * a);
  game.CameraShake *= kCameraShakeDecay;
  if (game.CameraShake < kCameraShakeRest) game.CameraShake = 0.0f;
  // Raised even when the shake has just ended, so that one more Update puts the eye back in its
  // unshaken place. A shake of 1 lasts 31 updates.
  game.CameraChanged = 1;
}

// The view from the eye along the look vector, the forward vector up; a
// degenerate one keeps the previous view.
void SetView(const Game& game) {
  const Vec3 look = game.CameraLook;
  if (!Finite(look) || Length(look) == 0.0f) return;
  const Vec3 target(ViewEye.x + look.x, ViewEye.y + look.y, ViewEye.z + look.z);
  Matrix4 view;
  // The horizontal forward vector serves as up because the look may point straight down, where a
  // vertical up would be parallel to it and give no view.
  MatrixLookAt(view, ViewEye, target, game.CameraForward);
  if (!Finite(view)) return;
  ViewMatrix = view;
  gfxSetViewMatrix(&ViewMatrix);
}

}  // namespace

namespace Camera {

void SetProjection(float fieldOfView) {
  float f = fieldOfView;
  // Written as a negated comparison so that a NaN also becomes the minimum.
  if (!(f >= kMinFieldOfView)) f = kMinFieldOfView;
  if (f > kMaxFieldOfView) f = kMaxFieldOfView;
  Matrix4 projection;
  if (SetProjectionMatrix(projection, f * kPi / 180.0f, kProjectionAspect, kProjectionNear, kProjectionFar) == 0) {
    gfxSetProjectionMatrix(&projection);
  }
}

void Rotate(float angle) {
  if (CurrentGame == nullptr) return;
  TurnHorizontal(CurrentGame->CameraForward, angle);
  TurnHorizontal(CurrentGame->CameraRight, angle);
  CurrentGame->CameraChanged = 1;
}

void AddPitch(float delta) {
  if (CurrentGame == nullptr) return;
  // At pitch 0 the eye stands right over the point and looks straight down; larger values move it
  // further back.
  float& pitch = CurrentGame->CameraPitch;
  pitch += delta;
  if (pitch < 0.0f) pitch = 0.0f;
  if (pitch > kCameraMaxPitch) pitch = kCameraMaxPitch;
  CurrentGame->CameraChanged = 1;
}

void KeyboardControl(float dt) {
  if (CurrentGame == nullptr) return;
  Game& game = *CurrentGame;
  const float k = KeyboardScrollSpeed;
  if (KeyDown("up")) ChangeHeight(game, -kCameraHeightSpeed * dt * k);
  if (KeyDown("down")) ChangeHeight(game, kCameraHeightSpeed * dt * k);
  if (KeyDown("right")) Rotate(kCameraTurnSpeed * dt * k);
  if (KeyDown("left")) Rotate(-kCameraTurnSpeed * dt * k);
  if (KeyDown("PgUp")) AddPitch(-kCameraPitchSpeed * dt * k);
  if (KeyDown("PgDn")) AddPitch(kCameraPitchSpeed * dt * k);
  Vec3& v = game.CameraVelocity;
  // These keys add a fixed step per call; the frame time comes in when Scroll turns velocity into
  // distance.
  if (KeyDown("ShiftUp")) v.y += kCameraScrollStep * k;
  if (KeyDown("ShiftDown")) v.y -= kCameraScrollStep * k;
  if (KeyDown("ShiftRight")) v.x += kCameraScrollStep * k;
  if (KeyDown("ShiftLeft")) v.x -= kCameraScrollStep * k;
  ScreenEdges(v);
  if (v.x > kCameraVelocityCap) v.x = kCameraVelocityCap;
  if (v.y > kCameraVelocityCap) v.y = kCameraVelocityCap;
  Scroll(game, dt);
  if (game.CameraChanged == 1) {
    // Cleared before Update, because Glide and Shake raise it again while they have more to do.
    // Clearing it afterwards would freeze a glide halfway.
    game.CameraChanged = 0;
    Update();
  }
}

void Update() {
  if (CurrentGame == nullptr) return;
  Game& game = *CurrentGame;
  // Glide settles the altitude from which the eye is computed, and Shake then displaces that eye.
  // The view must be set before the visible cells are tested against it, and the cells marked
  // before Build.
  Glide(game);
  ComputeViewEye(ViewEye);
  Shake(game);
  SetView(game);
  UpdateVisibleCells();
  if (TheEarth != nullptr) TheEarth->Build();
}

void ComputeViewEye(Vec3& eye) {
  if (CurrentGame == nullptr) return;
  Game& game = *CurrentGame;
  const Vec3 point = game.CameraPoint;
  const float h = TheEarth != nullptr ? TheEarth->HeightAt(point.x, point.y) : 0.0f;
  // The full pitch applies 230 above the terrain and fades to 0 at 900. With CameraPitch 1 and the
  // point 565 above the terrain, it is 1 - 335 / 670 = 0.5, and the eye goes back atan(0.5) * 565,
  // about 262 units.
  const float pitch = game.CameraPitch - (point.z - h - kCameraMinAltitude) * game.CameraPitch / kCameraAltitudeSpan;
  const float r = static_cast<float>(std::atan(double(pitch))) * Magnitude(point.z - h);
  const Vec3 f = game.CameraForward;
  eye = Vec3(point.x - r * f.x, point.y - r * f.y, point.z - r * f.z);
  // The look aims at the terrain beneath the point, not at the point itself; roofs do not count
  // here, though they do for the glide.
  const Vec3 toGround(point.x - eye.x, point.y - eye.y, h - eye.z);
  const float length = Length(toGround);
  if (length > 0.0f && std::isfinite(length)) {
    game.CameraLook = Vec3(toGround.x / length, toGround.y / length, toGround.z / length);
  }
}

void CenterOnGroup(int32_t squad) {
  if (CurrentGame == nullptr || !IsSquadNumber(squad)) return;
  // The squad's sign is looked for among the first kSquadCount entries of the table at most, and
  // the first match ends the search even if the squad is empty.
  const int32_t entries = EntityTable.count < kSquadCount ? EntityTable.count : kSquadCount;
  for (int32_t i = 0; i < entries; ++i) {
    const Entity* sign = EntityTable.pairs[i].entity;
    if (sign == nullptr || sign->Kind != EntityKind::GroupSign || sign->UnitClass != squad) continue;
    if (CurrentGame->groupLists.Size(squad) > 0) {
      CurrentGame->CameraPoint = EntityPosition(*sign);
      // A starting altitude without the ground added; Glide then carries the point to ground plus
      // height.
      CurrentGame->CameraPoint.z = CurrentGame->CameraHeight;
      // Within the margins the scrolling keeps to: a squad near the map's
      // edge is looked at from inside the map, not over the void beyond it.
      ClampToMargins(CurrentGame->CameraPoint);
      CurrentGame->CameraChanged = 1;
    }
    return;
  }
}

bool LoadChunk(const void* body, size_t size) {
  if (CurrentGame == nullptr || body == nullptr || size < kCameraChunkBytes) return false;
  // Copied out because the body need not be aligned for floats. Bytes beyond the 72 are ignored.
  CameraChunk c;
  std::memcpy(&c, body, sizeof c);
  const float* values = reinterpret_cast<const float*>(&c);
  // All 18 floats, the reserved one included, are checked before the game is touched, so a refused
  // chunk leaves the old camera whole.
  for (size_t i = 0; i < kCameraChunkBytes / sizeof(float); ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  const Vec3 forward = FromFloats(c.forward), right = FromFloats(c.right);
  if (Length(forward) == 0.0f || Length(right) == 0.0f) return false;
  Game& game = *CurrentGame;
  game.CameraPoint = FromFloats(c.point);
  game.cameraReserved = c.reserved;
  game.CameraLook = FromFloats(c.look);
  game.CameraHeight = c.height;
  game.CameraShake = c.shake;
  game.CameraRight = right;
  game.CameraVelocity = FromFloats(c.velocity);
  game.CameraForward = forward;
  // No view is set here; the raised flag makes the next KeyboardControl run Update. CameraPitch is
  // not part of the chunk and keeps its value.
  game.CameraChanged = 1;
  if (TheEarth != nullptr) TheEarth->UpdateNormals();
  return true;
}

void SaveChunk(std::vector<uint8_t>& out) {
  if (CurrentGame == nullptr) return;
  const Game& game = *CurrentGame;
  CameraChunk c;
  ToFloats(c.point, game.CameraPoint);
  // Carried through from LoadChunk, so that saving does not lose it.
  c.reserved = game.cameraReserved;
  ToFloats(c.look, game.CameraLook);
  c.height = game.CameraHeight;
  c.shake = game.CameraShake;
  ToFloats(c.right, game.CameraRight);
  ToFloats(c.velocity, game.CameraVelocity);
  ToFloats(c.forward, game.CameraForward);
  AppendCameraChunk(out, c);
}

int32_t ScreenToGround(int32_t x, int32_t y, Vec3& point, int32_t ignoredKinds) {
  Vec3 origin;
  const Vec3 direction = MouseRay(x, y, origin);
  if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) return 0;
  // The mask is inverted because RayHitPoint takes the kinds to hit; ignoring 0 leaves all bits
  // set.
  Vec3 hit = RayHitPoint(origin, direction, ~static_cast<uint32_t>(ignoredKinds), kNoId);
  if (TheEarth != nullptr) {
    // On a map 640 wide with cells of 40 the highest x is 599. The clamp to 0 comes last, so it
    // wins on a map too small for this bound. The height of the hit is not adjusted.
    const float highX = static_cast<float>(TheEarth->WorldWidth) - TheEarth->CellSizeX - 1.0f;
    const float highY = static_cast<float>(TheEarth->WorldHeight) - TheEarth->CellSizeY - 1.0f;
    if (hit.x > highX) hit.x = highX;
    if (hit.y > highY) hit.y = highY;
  }
  if (hit.x < 0.0f) hit.x = 0.0f;
  if (hit.y < 0.0f) hit.y = 0.0f;
  point = hit;
  return 1;
}

}  // namespace Camera

float RoofOrGroundAt(const Vec3& point, int32_t excludedId, float ground, int32_t here) {
  if (TheObjectGrid == nullptr) return ground;
  const ObjectGrid& grid = *TheObjectGrid;
  int32_t nearby[kNearbyCells];
  const int32_t cells = grid.NearbyCells(here, nearby);
  // Starts as the drop to the ground, so a roof counts when it is nearer than that, and the
  // nearest one wins. From z 300 over ground 100, a hit at distance 150 beats 200 and gives a
  // height of 150.
  float best = point.z - ground;
  bool roof = false;
  const Vec3 down(0.0f, 0.0f, -1.0f);
  for (int32_t n = 0; n < cells; ++n) {
    const int32_t cell = nearby[n];
    if (grid.buildings[cell] == 0) continue;
    for (int32_t i = 0, count = grid.counts[cell]; i < count; ++i) {
      const Entity* e = grid.cells[cell][i];
      if (e == nullptr || (e->Kind & EntityKind::Building) == 0 || e->Id == static_cast<uint32_t>(excludedId)) {
        continue;
      }
      const Model* model = FindEntityModel(*e);
      float t = 0.0f;
      if (model != nullptr && model->Intersect(point, down, e->Transform, t) != 0 && t < best) {
        best = t;
        roof = true;
      }
    }
  }
  // The ground is returned as given, since point.z - (point.z - ground) could differ by rounding.
  return roof ? point.z - best : ground;
}

Vec3 MouseRay(int32_t x, int32_t y, Vec3& origin) {
  Vec3 direction;
  gfxGetMouseRay(x, y, &origin, &direction);
  return direction;
}

void UpdateVisibleCells() {
  if (TheObjectGrid == nullptr) return;
  ObjectGrid& grid = *TheObjectGrid;
  if (TheEarth != nullptr) TheEarth->ClearVisible();
  for (int32_t c = 0; c < grid.CellCount(); ++c) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, low = 0, high = 0;
    grid.CellBounds(c, x0, y0, x1, y1);
    if (TheEarth != nullptr) TheEarth->HeightRange(x0, y0, x1, y1, low, high);
    const Vec3 centre((x0 + x1) / 2, (y0 + y1) / 2, (low + high) / 2);
    // The sphere encloses the cell's box from its lowest to its highest ground: a 200 by 200 cell
    // with 100 of relief has a diagonal of 300 and a radius of 150.
    const float radius = Length(Vec3(x1 - x0, y1 - y0, high - low)) / 2;
    grid.visibility[c] = gfxSeenByCamera(&centre, radius);
    if (grid.visibility[c] != 0 && TheEarth != nullptr) TheEarth->MarkVisible(x0, y0, x1, y1);
  }
  // A separate pass, because the first assigns each cell's value and would overwrite marks set
  // early. Marks spread from seen cells alone, so they reach one cell and do not chain.
  for (int32_t c = 0; c < grid.CellCount(); ++c) {
    if (grid.visibility[c] != CellVisibility::Seen) continue;
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t n = grid.NeighbourCell(c, d);
      if (n >= 0 && grid.visibility[n] == CellVisibility::Hidden) grid.visibility[n] = CellVisibility::NextToSeen;
    }
  }
}

void AppendCameraChunk(std::vector<uint8_t>& out, const CameraChunk& chunk) {
  // The struct is packed floats without padding, so its memory is already the chunk's byte layout
  // on a little-endian machine.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&chunk);
  out.insert(out.end(), bytes, bytes + sizeof chunk);
}
