// Model files: the reader on any bytes, then every level and frame of what it
// accepted selected, drawn into the deferred lists and hit-tested, so that a
// part or index the reader let through is caught where it is used.
#include "fuzz/FuzzTarget.h"
#include "tests/support/RecordingEntryPoints.h"
#include "world/Model.h"

namespace {

void UseEveryFrame(Model& model) {
  Matrix4 place;
  MatrixIdentity(place);
  for (float distance : {0.0f, 1e4f, 1e8f}) {
    model.SelectLod(distance);
    if (model.CurrentLod() < 0 || model.CurrentLod() >= model.LodCount()) __builtin_trap();
    const ModelLevel* level = model.Level(model.CurrentLod());
    for (int32_t n = 0; n < model.FrameCount(); ++n) {
      model.SetFrame(n);
      const ModelFrame* frame = model.Frame();
      if (frame == nullptr || level == nullptr) __builtin_trap();
      for (const ModelPart* shared : frame->parts) {
        if (shared == nullptr) __builtin_trap();
        const ModelPart& part = *shared;
        if (part.kind != ModelPartKind::Mesh) continue;
        if (part.material < 0 || static_cast<size_t>(part.material) >= level->materials.size()) __builtin_trap();
        for (uint16_t index : part.indices)
          if (index >= part.vertices.size()) __builtin_trap();
      }
      model.Draw(place, 0.05f);
      model.ContainsPoint(place, Vec3(0.5f, 0.5f, 0.5f));
      float distanceTo = 0.0f;
      model.Intersect(Vec3(-10.0f, 0.5f, 0.5f), Vec3(1.0f, 0.0f, 0.0f), place, distanceTo);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (recording_render::Install(), true);
  (void)installed;
  Model model;
  if (fuzz::Verdict(model.Read(data, size, "fuzz.mdl") == 1)) {
    if (!model.Loaded() || model.LodCount() < kModelLevels) __builtin_trap();
    UseEveryFrame(model);
  } else if (model.Loaded()) {
    __builtin_trap();  // a refused file leaves the model empty
  }
  recording_render::Reset();
  return 0;
}
