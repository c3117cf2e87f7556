// ParticleSystem: smoke, dust, sparks and splashes as small camera-facing
// quads from effects.tga. Ten emitters of up to 1234 particles each; bursts
// come from the host service EmitParticles (Emit) and from particle presets
// (EmitPreset: the host service and the emitter parts of models). Once a
// frame Draw steps every particle, builds the quads facing the camera
// (TheCameraView) and records one lit rectangle list per emitter with live
// particles, the emitter number as its flags word.
//
// The game makes one per mission (TheParticles). All storage is allocated
// at construction; emitting and drawing allocate nothing. Nothing is
// created while ParticlesOn is 0; emitter numbers outside 0 to 9 and counts
// of 0 or less are ignored, a full emitter takes fewer particles. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/components/CoreLinkTable.h"
#include "world/Entity.h"
#include "world/VecMath.h"

inline constexpr int32_t kParticleEmitterCount = 10;
inline constexpr int32_t kParticlesPerEmitter = 1234;
inline constexpr int32_t kParticleVerticesPerEmitter = kParticlesPerEmitter * 6;  // four used per particle
inline constexpr const char* kParticleTexture = "effects.tga";
static_assert(kParticleEmitterCount == static_cast<int32_t>(kParticleEmitters));

// The rule that ends a particle (others never end it).
struct ParticleEndMode {
  enum : int32_t {
    Age = 1,        // age > limit
    Grown = 2,      // size >= limit
    Shrunk = 3,     // size <= limit
    Bright = 4,     // r + g + b >= 3 limit
    Dark = 5,       // r + g + b <= 3 limit
    Fallen = 6,     // position z <= limit
  };
};

// One particle: 108 bytes, 27 words.
struct Particle {
  Vec3 position;
  Vec3 velocity;       // world units a step
  float fall;          // taken off the velocity's z every step
  float size;          // half the quad's extent
  float growth;        // added to the size every step
  float age;
  Vec3 colour;         // r, g, b in 0 to 255
  float ul, ur, vt, vb;  // texture rectangle in effects.tga
  int32_t emitter;
  int32_t spare[2];
  int32_t endMode;
  float limit;
  Vec3 colourChange;   // added to the colour every step
  float rotation;      // radians about the view direction
  float spin;          // radians a unit of step time
};
static_assert(sizeof(Particle) == 108);

class ParticleSystem {
 public:
  ParticleSystem();
  virtual ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // A burst, with the host service's 17 arguments in its order. A null
  // vector argument emits nothing.
  void Emit(int32_t textureCell, int32_t count, int32_t emitter, float fall, float fallSpread, float size,
            float growth, const Vec3* colour, const Vec3* colourChange, const Vec3* position,
            const Vec3* positionSpread, const Vec3* velocity, const Vec3* velocitySpread, int32_t endMode,
            float limit, int32_t spare1, int32_t spare2);
  // The particles of a preset placed by the transform: word 7 times the rate
  // on average. A zero direction gives them no velocity.
  void EmitPreset(const ParticlePreset* preset, const Matrix4& transform, float rate);
  // One step of every live particle (removing those whose end has come).
  void Step(float time);
  // The quads of every live particle, facing the camera.
  void BuildQuads();
  // Step(1.0), BuildQuads, then the deferred lists.
  void Draw();
  // Empties every emitter.
  void Clear();

  bool Ready() const { return particles_ != nullptr; }  // false: construction ran out of memory
  int32_t LiveCount(int32_t emitter) const;
  const Particle* Particles(int32_t emitter) const;  // the live ones first; null outside 0 to 9
  const LitVertex* Vertices(int32_t emitter) const;

  MaterialRecord material{};
  Matrix4 worldMatrix;

 private:
  // Room for count new particles in the emitter: the first new one, with
  // count cut to what fits; null when nothing fits or emitting is off.
  Particle* Reserve(int32_t emitter, int32_t& count);

  Particle* particles_ = nullptr;  // kParticleEmitterCount x kParticlesPerEmitter
  LitVertex* vertices_ = nullptr;  // kParticleEmitterCount x kParticleVerticesPerEmitter
  int32_t live_[kParticleEmitterCount] = {};
};

// The texture rectangle of cell n of effects.tga: a quarter by a quarter.
void ParticleTextureCell(int32_t cell, float& ul, float& ur, float& vt, float& vb);

// The mission's particle system; null between missions.
extern ParticleSystem* TheParticles;
