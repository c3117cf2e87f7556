// A figure of the battle drawn small, for a button: the very models the
// field shows (their nearest level's first pose), side by side where
// several are placed, seen from the figure's right (it faces right on the
// picture, +x) and a little from above, each face flat in its swatch's
// plain colour, with a dark edge round the whole. The figure fills the
// picture's height or width, whichever it reaches first, stands on its
// bottom row and keeps to the middle of its columns; the rest of the
// picture is the key colour. Everything is deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/picture/Picture.h"
#include "tools/world/ModelWriter.h"

namespace tools {

// The portrait looks down on the figure this far from the horizontal.
inline constexpr float kPortraitLookDown = 20.0f;  // degrees
// The edge round the figure: no swatch has its colour.
inline constexpr uint32_t kPortraitEdge = 0x281C12;

struct PlacedModel {
  const ModelSpec* model = nullptr;
  Vec3 at;  // where its origin stands among the others
};

// The models drawn in a width by height picture on the key colour; an
// empty picture of the key when they show no face.
Picture FigurePortrait(const std::vector<PlacedModel>& models, int32_t width, int32_t height, uint32_t key);

}  // namespace tools
