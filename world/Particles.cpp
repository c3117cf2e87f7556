/*
 * Each emitter has a fixed block of particles and a matching block of vertices, with its live
 * particles packed at the front and counted in live_. Emit and EmitPreset claim places at the end
 * of that run through Reserve and fill them in. Draw then advances every live particle by one
 * step, drops the ended ones, turns the rest into quads facing the camera and submits one list for
 * each emitter that has any. The blocks are allocated once, in the constructor; when that fails
 * both pointers are null, and emitting, stepping and quad building return at once.
 */
#include "world/Particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/components/EntryPoints.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/services/Random.h"
#include "core/shell/ShellValues.h"
#include "world/CameraView.h"

ParticleSystem* TheParticles = nullptr;

namespace {

constexpr float kTextureCell = 0.25f;
constexpr float kTwoPi = 2.0f * 3.1415927f;
constexpr float kEmissive = 0.21f;
// A computed burst never needs more than this (the emitter holds fewer).
constexpr float kMaxBurst = 2.0f * kParticlesPerEmitter;

bool ValidEmitter(int32_t e) { return e >= 0 && e < kParticleEmitterCount; }

// Particles only show on the screen, and whether they are emitted at all
// hangs on the particles setting: every draw of theirs comes from the
// effects' own sequence, so that the setting never changes the battle.
// R mod 100 - 50: -50 to 49.
float Offset100() { return static_cast<float>(EffectsRand15() % 100 - 50); }

// The random factor of a spread: 1 +- s.
float Spread(float s) { return static_cast<float>(EffectsRand15() % 200 - 100) * s / 100.0f + 1.0f; }

float SinF(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float CosF(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

// Truncates a colour channel on the 0 to 255 scale to a byte. Colours drift by colourChange
// without limit, so both ends are clamped here; the negated test also sends NaN to 0 before the
// integer conversion.
uint32_t ColourByte(float c) {
  if (!(c > 0.0f)) return 0;
  return c >= 255.0f ? 255u : static_cast<uint32_t>(c);
}

// Tested after each step's update. Bright and Dark compare the sum of the channels with three
// times the limit, so the limit is a mean: with limit 20, Dark ends a particle of colour (30, 20,
// 10). A particle with an unknown mode never ends and holds its place until Clear.
bool Ends(const Particle& p) {
  const float sum = p.colour.x + p.colour.y + p.colour.z;
  switch (p.endMode) {
    case ParticleEndMode::Age: return p.age > p.limit;
    case ParticleEndMode::Grown: return p.size >= p.limit;
    case ParticleEndMode::Shrunk: return p.size <= p.limit;
    case ParticleEndMode::Bright: return sum >= 3.0f * p.limit;
    case ParticleEndMode::Dark: return sum <= 3.0f * p.limit;
    case ParticleEndMode::Fallen: return p.position.z <= p.limit;
    default: return false;
  }
}

Vec3 Scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// Cells are a quarter of the texture wide, four to a row, and v starts one cell down: cell 5 gives
// u 0.25 to 0.5 and v 0.5 to 0.75.
void ParticleTextureCell(int32_t cell, float& ul, float& ur, float& vt, float& vb) {
  ul = static_cast<float>(cell % 4) * kTextureCell;
  ur = ul + kTextureCell;
  vt = static_cast<float>(cell / 4) * kTextureCell + kTextureCell;
  vb = vt + kTextureCell;
}

ParticleSystem::ParticleSystem() {
  InitMaterial(material.material, 1.0f, 1.0f, 1.0f);
  material.material.emissive[0] = material.material.emissive[1] = material.material.emissive[2] = kEmissive;
  std::strncpy(material.texture, kParticleTexture, sizeof material.texture - 1);
  material.mode = 0;
  MatrixIdentity(worldMatrix);
  const size_t particles = static_cast<size_t>(kParticleEmitterCount) * kParticlesPerEmitter;
  const size_t vertices = static_cast<size_t>(kParticleEmitterCount) * kParticleVerticesPerEmitter;
  particles_ = static_cast<Particle*>(MemAlloc(particles * sizeof(Particle)));
  vertices_ = static_cast<LitVertex*>(MemAlloc(vertices * sizeof(LitVertex)));
  if (particles_ == nullptr || vertices_ == nullptr) {
    LogPrintf("ParticleSystem::ParticleSystem(): cannot allocate %zu particles\n", particles);
    // One of the two allocations may have succeeded, so both are released and nulled together; the
    // other methods then need to test only the pointer they use.
    MemFree(particles_);
    MemFree(vertices_);
    particles_ = nullptr;
    vertices_ = nullptr;
    return;
  }
  std::memset(static_cast<void*>(particles_), 0, particles * sizeof(Particle));
  std::memset(static_cast<void*>(vertices_), 0, vertices * sizeof(LitVertex));
}

ParticleSystem::~ParticleSystem() {
  MemFree(particles_);
  MemFree(vertices_);
}

int32_t ParticleSystem::LiveCount(int32_t emitter) const { return ValidEmitter(emitter) ? live_[emitter] : 0; }

const Particle* ParticleSystem::Particles(int32_t emitter) const {
  if (!ValidEmitter(emitter) || particles_ == nullptr) return nullptr;
  return particles_ + static_cast<size_t>(emitter) * kParticlesPerEmitter;
}

const LitVertex* ParticleSystem::Vertices(int32_t emitter) const {
  if (!ValidEmitter(emitter) || vertices_ == nullptr) return nullptr;
  return vertices_ + static_cast<size_t>(emitter) * kParticleVerticesPerEmitter;
}

// Only the counts are reset. The old records stay in memory until a later burst overwrites them.
void ParticleSystem::Clear() { std::fill(std::begin(live_), std::end(live_), 0); }

// Claims up to count places behind the emitter's live particles and lowers count to what fits:
// with 3 places left, a burst of 10 becomes 3. The places count as live at once, so the caller
// must fill all of them before the next Step. Null means that nothing was claimed.
Particle* ParticleSystem::Reserve(int32_t emitter, int32_t& count) {
  if (ParticlesOn == 0 || particles_ == nullptr || !ValidEmitter(emitter) || count <= 0) return nullptr;
  int32_t& live = live_[emitter];
  if (live + count >= kParticlesPerEmitter) count = kParticlesPerEmitter - live;
  if (count <= 0) return nullptr;
  Particle* first = particles_ + static_cast<size_t>(emitter) * kParticlesPerEmitter + live;
  live += count;
  return first;
}

void ParticleSystem::Emit(int32_t textureCell, int32_t count, int32_t emitter, float fall, float fallSpread,
                          float size, float growth, const Vec3* colour, const Vec3* colourChange,
                          const Vec3* position, const Vec3* positionSpread, const Vec3* velocity,
                          const Vec3* velocitySpread, int32_t endMode, float limit, int32_t spare1,
                          int32_t spare2) {
  if (!colour || !colourChange || !position || !positionSpread || !velocity || !velocitySpread) return;
  Particle* p = Reserve(emitter, count);
  if (p == nullptr) return;
  const float speed = Vec3Length(*velocity);
  for (int32_t n = 0; n < count; ++n, ++p) {
    *p = Particle{};
    p->colour = *colour;
    p->colourChange = *colourChange;
    p->endMode = endMode;
    p->limit = limit;
    p->age = 0.0f;
    // Here the spread is added, scaled by -50 to 49: a fallSpread of 0.01 shifts the fall by -0.5
    // to 0.49. EmitPreset treats its spreads as factors instead.
    p->fall = Offset100() * fallSpread + fall;
    // Separate declarators fix the order of the draws as z, y, x; as arguments of one call their
    // order would be up to the compiler.
    const float kz = Offset100(), ky = Offset100(), kx = Offset100();
    p->position = Plus(*position, Vec3(kx * positionSpread->x, ky * positionSpread->y, kz * positionSpread->z));
    p->size = size;
    p->growth = growth;
    p->spare[0] = spare1;
    p->spare[1] = spare2;
    p->emitter = emitter;
    ParticleTextureCell(textureCell, p->ul, p->ur, p->vt, p->vb);
    // A moving burst keeps its direction and varies only in speed, by up to half the length of
    // velocitySpread as a share. Without a velocity, each axis gets its own random speed.
    if (speed != 0.0f) {
      const float s = Offset100() * Vec3Length(*velocitySpread) * 0.01f;
      p->velocity = Plus(*velocity, Scaled(*velocity, s));
    } else {
      const float vz = Offset100(), vy = Offset100(), vx = Offset100();
      p->velocity = Vec3(vx * velocitySpread->x, vy * velocitySpread->y, vz * velocitySpread->z);
    }
  }
}

void ParticleSystem::EmitPreset(const ParticlePreset* preset, const Matrix4& m, float rate) {
  if (preset == nullptr || ParticlesOn == 0 || particles_ == nullptr) return;
  const ParticlePreset& d = *preset;
  const int32_t perRate = d.count;
  int32_t count = 0;
  if (perRate >= 1 && std::isfinite(rate)) {
    // The fraction of a particle is settled by chance, so that small rates still emit the right
    // number on average. With 10 per unit and rate 0.25, wanted is 2.5, k is 2 and f is 0.05, so a
    // third particle comes with chance 0.5. Capping first keeps the integer conversion in range; a
    // negative count is refused by Reserve.
    const float wanted = std::min(static_cast<float>(perRate) * rate, kMaxBurst);
    const int32_t k = static_cast<int32_t>(std::max(wanted, -kMaxBurst));
    const float f = rate - static_cast<float>(k) / static_cast<float>(perRate);
    count = EffectsRandomUnit() < static_cast<float>(perRate) * f ? k + 1 : k;
  }
  Particle* p = Reserve(d.emitter, count);
  if (p == nullptr) return;
  const Vec3 origin(m.m[12], m.m[13], m.m[14]);
  const Vec3 place = TransformPoint(d.position, m);
  // Subtracting the transformed origin removes the matrix's translation and leaves a pure
  // direction.
  const Vec3 direction = Minus(TransformPoint(d.direction, m), origin);
  for (int32_t n = 0; n < count; ++n, ++p) {
    *p = Particle{};
    p->colour = d.colour;
    p->colourChange = d.colourChange;
    p->endMode = d.endMode;
    p->limit = d.limit;
    p->age = 0.0f;
    p->fall = d.fall * Spread(d.fallSpread);
    p->position = place;
    p->size = d.size * Spread(d.sizeSpread);
    p->growth = d.growth;
    p->emitter = d.emitter;
    p->rotation = EffectsRandomUnit() * kTwoPi;
    float sign = 1.0f;
    // The second draw happens only when the first did not give +1, and its result is -1 unless it
    // is exactly 0.5, which means no spin.
    if (!(EffectsRandomUnit() - 0.5f > 0.0f)) sign = EffectsRandomUnit() - 0.5f == 0.0f ? 0.0f : -1.0f;
    p->spin = sign * d.spin * Spread(d.spinSpread);
    ParticleTextureCell(d.textureCell, p->ul, p->ur, p->vt, p->vb);
    const float c = (EffectsRandomUnit() - 0.5f) * d.spread;
    const float b = (EffectsRandomUnit() - 0.5f) * d.spread;
    const float a = (EffectsRandomUnit() - 0.5f) * d.spread;
    Matrix4 turn;
    MatrixFromEuler(turn, a, b, c, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 turned = TransformPoint(direction, turn);
    const float speed = d.speed * Spread(d.speedSpread);
    const float length = Vec3Length(turned);
    // Dividing by the length makes the speed independent of any scale in the matrix; a direction
    // of no length gives a particle at rest.
    p->velocity = length > 0.0f && std::isfinite(length) ? Scaled(turned, speed / length) : Vec3(0.0f, 0.0f, 0.0f);
  }
}

// Only age and rotation scale with time; movement, fall, growth and colour change by a fixed
// amount per call. The position moves before the fall is applied, so a vertical speed of 3 with
// fall 1 rises 3, then 2, then 1.
void ParticleSystem::Step(float time) {
  if (particles_ == nullptr) return;
  for (int32_t e = 0; e < kParticleEmitterCount; ++e) {
    Particle* list = particles_ + static_cast<size_t>(e) * kParticlesPerEmitter;
    int32_t& live = live_[e];
    int32_t n = 0;
    while (n < live) {
      Particle& p = list[n];
      p.position = Plus(p.position, p.velocity);
      p.velocity.z -= p.fall;
      p.age += time;
      p.size += p.growth;
      p.rotation += time * p.spin;
      p.colour = Plus(p.colour, p.colourChange);
      if (Ends(p)) {
        // Closing the gap keeps the live particles packed and in order. n stays put, because the
        // next particle now lies in this place and has yet to be stepped.
        std::memmove(&list[n], &list[n + 1], static_cast<size_t>(live - n - 1) * sizeof(Particle));
        --live;
      } else {
        ++n;
      }
    }
  }
}

void ParticleSystem::BuildQuads() {
  if (particles_ == nullptr) return;
  const Vec3 right = CurrentCameraRight(), look = CurrentCameraLook();
  Vec3 up;
  Vec3Cross(up, right, look);
  for (int32_t e = 0; e < kParticleEmitterCount; ++e) {
    const Particle* list = Particles(e);
    LitVertex* v = vertices_ + static_cast<size_t>(e) * kParticleVerticesPerEmitter;
    for (int32_t n = 0; n < live_[e]; ++n, v += 4) {
      const Particle& p = list[n];
      const float s = SinF(p.rotation), c = CosF(p.rotation);
      // d1 and d2 are the camera's right and up axes turned by the particle's rotation. They reach
      // from the centre to the sides, so a quad is twice size wide.
      const Vec3 d1 = Scaled(Minus(Scaled(right, c), Scaled(up, s)), p.size);
      const Vec3 d2 = Scaled(Plus(Scaled(right, s), Scaled(up, c)), p.size);
      const uint32_t colour =
          (ColourByte(p.colour.x) << 16) | (ColourByte(p.colour.y) << 8) | ColourByte(p.colour.z);
      const Vec3 corners[4] = {Minus(Minus(p.position, d1), d2), Minus(Plus(p.position, d1), d2),
                               Plus(Plus(p.position, d1), d2), Plus(Minus(p.position, d1), d2)};
      const float us[4] = {p.ul, p.ur, p.ur, p.ul}, vs[4] = {p.vt, p.vt, p.vb, p.vb};
      // The corners go round the quad, four vertices per particle without gaps, which is why Draw
      // can pass 4 * live_ vertices from the start of the block.
      for (int q = 0; q < 4; ++q) v[q] = LitVertex{corners[q], 0, colour, 0, us[q], vs[q]};
    }
  }
}

void ParticleSystem::Draw() {
  // Particles advance one step per Draw, so age counts draws. This happens even when the graphics
  // entry points are not set.
  Step(1.0f);
  BuildQuads();
  if (!gfxfakeSetWorldMatrix || !gfxfakeSetAsCurrent || !gfxfakeSetMaterial || !gfxfakeRectangleListD3DL) return;
  gfxfakeSetWorldMatrix(&worldMatrix);
  gfxfakeSetAsCurrent(kParticleTexture);
  gfxfakeSetMaterial(&material);
  for (int32_t e = 0; e < kParticleEmitterCount; ++e)
    if (live_[e] > 0) gfxfakeRectangleListD3DL(Vertices(e), 4 * live_[e], static_cast<uint32_t>(e));
}
