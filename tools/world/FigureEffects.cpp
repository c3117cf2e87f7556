#include "tools/world/FigureEffects.h"

#include <cmath>
#include <map>
#include <vector>

#include "world/Particles.h"
#include "tools/world/EffectsAtlas.h"

namespace tools {
namespace {

// How one firearm's smoke and flame look. The particles step once a drawn
// frame; an emitter part gives count x the tick's game time at every
// drawing, so a figure puffs count x the game time its flash frames last
// (a volley's two frames of 0.005 s: some fifteen puffs of smoke).
struct Look {
  int32_t smokeCount, flashCount;
  float smokeSize, smokeGrowth, smokeSpeed;
  float flashSize;
  int32_t smokeEmitter;
};
constexpr Look kMusket{1500, 400, 2.5f, 0.07f, 0.25f, 2.2f, kMusketSmokeEmitter};
constexpr Look kGun{2500, 600, 5.0f, 0.1f, 0.35f, 5.0f, kGunSmokeEmitter};

const Look& LookOf(Firearm arm) { return arm == Firearm::Gun ? kGun : kMusket; }

constexpr float kSmokeGrey = 190.0f;
constexpr float kSmokeFade = -1.4f;    // a step: the puff thins out in some two seconds
constexpr float kSmokeGone = 25.0f;    // ends when r + g + b is three times this or less
constexpr float kSmokeRise = -0.003f;  // a negative fall: the smoke rises
constexpr float kFlashFadeR = -40.0f, kFlashFadeG = -45.0f, kFlashFadeB = -50.0f;
constexpr float kFlashGone = 10.0f;
constexpr float kFlashSpeed = 0.3f;

// Away from the figure along the muzzle's bearing, a little upward; a muzzle
// on the figure's axis fires forward.
Vec3 Away(const Vec3& muzzle) {
  const float ground = std::hypot(muzzle.x, muzzle.y);
  const Vec3 flat = ground > 0.0f ? Vec3(muzzle.x / ground, muzzle.y / ground, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
  return Vec3(muzzle.x + flat.x, muzzle.y + flat.y, muzzle.z + 0.3f);
}

// The direction point of a preset is taken as a vector from the model's
// origin: the bearing itself.
Vec3 Bearing(const Vec3& muzzle) {
  const Vec3 a = Away(muzzle);
  return Vec3(a.x - muzzle.x, a.y - muzzle.y, a.z - muzzle.z);
}

// The finest level's record of frame k.
const FrameSpec& RecordOf(const LevelSpec& level, size_t k) {
  return level.records[level.frames.empty() ? k : static_cast<size_t>(level.frames[k])];
}
size_t FrameCount(const LevelSpec& level) { return level.frames.empty() ? level.records.size() : level.frames.size(); }

// What smoke and flame share: from the muzzle away from the figure, spread
// over the angle, speeds and sizes varied by half and by a third; they end
// when they have faded dark.
ParticlePreset AtMuzzle(const Vec3& muzzle, float spread, int32_t count, float speed, float size) {
  ParticlePreset p{};
  p.position = muzzle;
  p.direction = Bearing(muzzle);
  p.spread = spread;
  p.count = count;
  p.speed = speed;
  p.speedSpread = 0.5f;
  p.size = size;
  p.sizeSpread = 0.3f;
  p.endMode = ParticleEndMode::Dark;
  return p;
}

PartSpec Emitter(const ParticlePreset& preset) {
  PartSpec part;
  part.kind = ModelPartKind::Emitter;
  part.preset = preset;
  return part;
}

}  // namespace

ParticlePreset MuzzleSmoke(Firearm arm, const Vec3& muzzle) {
  const Look& look = LookOf(arm);
  ParticlePreset p = AtMuzzle(muzzle, 0.8f, look.smokeCount, look.smokeSpeed, look.smokeSize);
  p.fall = kSmokeRise;
  p.fallSpread = 0.5f;
  p.growth = look.smokeGrowth;
  p.spin = 0.02f;
  p.spinSpread = 0.5f;
  p.colour = Vec3(kSmokeGrey, kSmokeGrey, kSmokeGrey - 5.0f);
  p.colourChange = Vec3(kSmokeFade, kSmokeFade, kSmokeFade);
  p.limit = kSmokeGone;
  p.textureCell = EffectsCell::Smoke;
  p.emitter = look.smokeEmitter;
  return p;
}

ParticlePreset MuzzleFlash(Firearm arm, const Vec3& muzzle) {
  const Look& look = LookOf(arm);
  ParticlePreset p = AtMuzzle(muzzle, 0.4f, look.flashCount, kFlashSpeed, look.flashSize);
  p.colour = Vec3(255.0f, 230.0f, 150.0f);
  p.colourChange = Vec3(kFlashFadeR, kFlashFadeG, kFlashFadeB);
  p.limit = kFlashGone;
  p.textureCell = EffectsCell::MuzzleFlash;
  p.emitter = kMuzzleFlashEmitter;
  return p;
}

bool FlashAt(const FrameSpec& record, Vec3& muzzle) {
  double x = 0, y = 0, z = 0;
  int32_t n = 0;
  for (const PartSpec& part : record.parts) {
    if (part.kind != ModelPartKind::Mesh) continue;
    for (const ModelVertex& v : part.mesh.vertices) {
      if (SwatchAt(v.u, v.v) != Swatch::Flash) continue;
      x += v.position.x;
      y += v.position.y;
      z += v.position.z;
      ++n;
    }
  }
  if (n == 0) return false;
  muzzle = Vec3(static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n));
  return true;
}

int32_t AddMuzzleEffects(ModelSpec& model, Firearm arm) {
  if (model.levels.empty()) return 0;
  // The frames that flash, by the finest level, and their muzzles.
  std::map<size_t, Vec3> flashes;
  const LevelSpec& finest = model.levels.back();
  for (size_t k = 0; k < FrameCount(finest); ++k) {
    Vec3 muzzle;
    if (FlashAt(RecordOf(finest, k), muzzle)) flashes[k] = muzzle;
  }
  for (size_t l = 0; l < model.levels.size(); ++l) {
    LevelSpec& level = model.levels[l];
    if (!level.present || level.records.empty()) continue;
    if (level.frames.empty())
      for (size_t k = 0; k < level.records.size(); ++k) level.frames.push_back(static_cast<int32_t>(k));
    // Each flashing frame a record of its own: what it showed, and the emitters.
    for (const auto& [k, muzzle] : flashes) {
      if (k >= level.frames.size()) continue;
      const int32_t shown = level.frames[k];
      FrameSpec record;
      record.parts = {Emitter(MuzzleSmoke(arm, muzzle)), Emitter(MuzzleFlash(arm, muzzle))};
      const FrameSpec& old = level.records[static_cast<size_t>(shown)];
      for (size_t p = 0; p < old.parts.size(); ++p)
        record.borrowed.push_back({static_cast<int32_t>(l), shown, static_cast<int32_t>(p)});
      record.borrowed.insert(record.borrowed.end(), old.borrowed.begin(), old.borrowed.end());
      record.boxes = old.boxes;
      level.records.push_back(std::move(record));
      level.frames[k] = static_cast<int32_t>(level.records.size() - 1);
    }
  }
  return static_cast<int32_t>(flashes.size());
}

}  // namespace tools
