// The demo's films: the three start-up videos and the outro, each a flight
// of the camera over a demo battlefield drawn through render.so off screen
// by the game's world code (the landscape, the armies in their uniforms
// marching, firing and charging, guns, houses and trees), with its titles
// laid over the pictures and a piece of the synthesizer's music under them,
// encoded as the game's AVI videos. The same render gives the same bytes.
#pragma once

#include <string>
#include <vector>

#include "tools/render-demo/RenderLoader.h"

namespace film {

inline constexpr int kFramesPerSecond = 15;
// The frames are drawn at the render's size and halved into the film's
// picture (its upper left part, as large as the render's window was made).
inline constexpr int kRenderWidth = 800, kRenderHeight = 600;
inline constexpr int kFilmWidth = 320, kFilmHeight = 240;

struct FilmSpec {
  const char* file;      // under the video folder
  double seconds;
  int flight;            // which camera path
  std::vector<std::string> titles;  // Russian, code page 1251 as the game draws text; the large line first
  int music;             // the synthesizer's piece
};

// The four films of the demo: Telmo.avi, Hollowmere.avi, Intro.avi, outro.avi.
const std::vector<FilmSpec>& DemoFilms();

// Writes every film into folder; 0, or 1 with the reason on stderr.
int MakeFilms(tools::RenderLoader& render, const std::string& folder);

}  // namespace film
