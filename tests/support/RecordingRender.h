// The recording render: every entry point of the link table, for unit tests
// of the code that draws; linked into a test (recording_render) or loaded as
// the component recording.so. Each call
// is recorded with copies of its data (vertices, indices, matrices, material
// records, texture files, rectangles, texts) before the call returns, so a
// test sees what the caller passed even when the caller's storage is gone.
// Its answers are those of the render component where the answer matters
// to a caller: textures are read and refused by the same reader and store,
// surfaces are the same CPU surfaces (their method calls recorded too),
// mouse rays and the view test come from the recorded matrices. Nothing is
// drawn. Tests that link it call Install (RecordingEntryPoints.h); every
// function here is for the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "platform/surface.h"

#define RECORDING_API __attribute__((visibility("default")))

namespace recording_render {

struct Call {
  int slot = -1;                   // the entry point's slot; -1 for a surface method
  std::string name;                // entry point, or surface method ("BltFast", "GetDC" ...)
  std::vector<int64_t> ints;       // integer arguments, in order
  std::vector<float> floats;       // float arguments, in order
  std::vector<std::string> texts;  // names and files, in order ("" for null)
  std::vector<ScreenVertex> screenVertices;
  std::vector<ModelVertex> modelVertices;
  std::vector<LitVertex> litVertices;
  std::vector<uint16_t> indices;
  std::vector<std::vector<uint8_t>> images;  // texture files (a mip set: three), gfxWriteTexture's rows
  std::vector<uint16_t> texels;              // gfxWriteTextureRGB's image
  std::optional<Matrix4> matrix;
  std::optional<MaterialRecord> material;
  std::vector<Vec3> vectors;  // Vec3 arguments, in order (null ones left out)
  std::optional<Rect32> rect;
  const RenderSurface* surface = nullptr;  // a method's surface (BltFast: the destination)
  const RenderSurface* source = nullptr;   // BltFast's source
  int64_t result = 0;                      // what an integer result was
};

RECORDING_API const std::vector<Call>& Calls();
RECORDING_API std::vector<const Call*> CallsTo(std::string_view name);
RECORDING_API size_t CountOf(std::string_view name);
RECORDING_API const Call* LastCall(std::string_view name);  // null when there was none
// The names of the calls in order, separated by blanks.
RECORDING_API std::string Sequence();
// Forgets the calls; the state (textures, matrices, surfaces) stays.
RECORDING_API void ClearCalls();
// Forgets the calls and the whole state (textures, matrices, results, the
// frame), makes a new active surface and sets the resolution back to 800 by
// 600. Surfaces made before stay their owners' to release.
RECORDING_API void Reset();

// The table of recording functions (words 0 to 123; 124 to 128 null).
RECORDING_API const CoreLinkTable& Table();
// The lines the recording render logged (refused textures and the like).
RECORDING_API const std::vector<std::string>& LogLines();

// What callers are told.
RECORDING_API void SetResolution(int32_t width, int32_t height);
// From now on the integer result of that entry point is the value given.
RECORDING_API void SetResult(std::string_view name, int64_t value);
// The 3D frame under the overlay, as a blit from the active surface sees it
// (opaque black after Reset).
RECORDING_API platform::Surface& Frame();
// The pixels of a surface of the recording render; null for others.
RECORDING_API platform::Surface* PixelsOf(RenderSurface* surface);

}  // namespace recording_render
