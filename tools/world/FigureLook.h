// How a figure looks to a player at a glance from the battle's camera: the
// colours it shows, each with the share of its seen surface that the colour
// covers, and how far apart two such looks are to the eye. A figure is told
// by all it shows at once (coat, facings, trousers, headgear, a rider's
// horse), not by its coat alone: a red jacket over sky-blue breeches and a
// sky-blue jacket over red breeches are one look from the camera's height.
// Everything is deterministic.
#pragma once

#include <cstdint>
#include <map>

#include "tools/world/ModelWriter.h"

namespace tools {

// The camera looks down on the field about this far from the vertical.
inline constexpr float kGlanceFromVertical = 42.0f;  // degrees

// Each swatch's seen surface (square world units) on the nearest level's
// first pose of a model: every triangle's area as seen from the glance's
// angle, averaged over the directions round the figure (faces turned away
// count nothing).
using SeenPaint = std::map<int32_t, float>;
SeenPaint SeenPaintOf(const ModelSpec& model);
// The same of a model as the game loaded it.
SeenPaint SeenPaintOf(const Model& model);
// Adds the paint of b, scaled, to a.
void AddPaint(SeenPaint& a, const SeenPaint& b, float scale = 1.0f);

// The distance to the eye between two figures: the least colour change
// (CIELAB difference of the swatches' colours, weighed by the share of the
// seen surface it moves) that turns one look into the other, the earth
// mover's distance. 0 for the same look; each look is taken as shares of
// its own seen surface, so the figures' sizes do not count. A look with no
// seen surface is as far as can be (kNoLook) from any other.
inline constexpr float kNoLook = 1000.0f;
float LooksApart(const SeenPaint& a, const SeenPaint& b);

// A swatch's colour in CIELAB (D65), L from 0 to 100.
struct Lab {
  float l = 0.0f, a = 0.0f, b = 0.0f;
};
Lab SwatchLab(int32_t swatch);

}  // namespace tools
