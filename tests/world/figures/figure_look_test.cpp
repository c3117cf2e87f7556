// How far apart two figures look: the seen surface of a model from the
// battle camera's angle, and the least colour change that turns one look
// into another (whole looks, not their coats alone).
#include <gtest/gtest.h>

#include <cmath>

#include "tools/world/FigureLook.h"

namespace {

using tools::SeenPaint;
using S = tools::Swatch;

float DeltaE(int32_t a, int32_t b) {
  const tools::Lab p = tools::SwatchLab(a), q = tools::SwatchLab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

struct Apart {
  const char* name;
  SeenPaint a, b;
  float expected;
};

TEST(FigureLookTest, TwoLooksAreAsFarApartAsTheLeastColourChangeBetweenThem) {
  const float redSky = DeltaE(S::RedCoat, S::SkyBlue);
  const Apart cases[] = {
      {"the same look, a bigger figure", {{S::RedCoat, 2.0f}, {S::SkyBlue, 1.0f}}, {{S::RedCoat, 6.0f}, {S::SkyBlue, 3.0f}}, 0.0f},
      {"one colour each", {{S::RedCoat, 1.0f}}, {{S::SkyBlue, 4.0f}}, redSky},
      // A red jacket over sky-blue breeches against the other way round:
      // only the difference of the shares has to change colour.
      {"the colours swapped between jacket and breeches", {{S::RedCoat, 0.6f}, {S::SkyBlue, 0.4f}},
       {{S::RedCoat, 0.4f}, {S::SkyBlue, 0.6f}}, 0.2f * redSky},
      // Black and white are not their grey middle: each half changes to grey.
      {"black and white against grey", {{S::BlackLeather, 1.0f}, {S::WhiteCloth, 1.0f}}, {{S::Grey, 1.0f}},
       0.5f * DeltaE(S::BlackLeather, S::Grey) + 0.5f * DeltaE(S::WhiteCloth, S::Grey)},
      // The shared part costs nothing; the rest moves to its nearest colour.
      {"a shared horse", {{S::Horse, 3.0f}, {S::RedCoat, 1.0f}}, {{S::Horse, 3.0f}, {S::SkyBlue, 1.0f}}, 0.25f * redSky},
      {"the transport takes the cheaper pairing",
       {{S::RedCoat, 0.5f}, {S::BlueCoat, 0.5f}}, {{S::Crimson, 0.5f}, {S::PrussianBlue, 0.5f}},
       0.5f * DeltaE(S::RedCoat, S::Crimson) + 0.5f * DeltaE(S::BlueCoat, S::PrussianBlue)},
      {"no seen surface", {}, {{S::RedCoat, 1.0f}}, tools::kNoLook},
  };
  for (const Apart& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(tools::LooksApart(c.a, c.b), c.expected, 0.01f + 0.002f * c.expected);
    EXPECT_NEAR(tools::LooksApart(c.b, c.a), c.expected, 0.01f + 0.002f * c.expected);
  }
}

TEST(FigureLookTest, SwatchColoursInCielab) {
  EXPECT_GT(tools::SwatchLab(S::WhiteCloth).l, 90.0f);
  EXPECT_LT(tools::SwatchLab(S::BlackLeather).l, 15.0f);
  EXPECT_GT(tools::SwatchLab(S::RedCoat).a, 40.0f);      // red
  EXPECT_LT(tools::SwatchLab(S::SkyBlue).b, -20.0f);     // blue
  EXPECT_LT(tools::SwatchLab(S::GreenCoat).a, -15.0f);   // green
  EXPECT_GT(tools::SwatchLab(S::Yellow).b, 50.0f);       // yellow
}

// A face is seen by its area times how squarely it faces the eye, the eye
// kGlanceFromVertical from the vertical and anywhere round the figure; a
// face turned down is never seen.
TEST(FigureLookTest, AFaceIsSeenAsSquarelyAsItFacesTheCamera) {
  constexpr double kPi = 3.14159265358979;
  const double down = tools::kGlanceFromVertical * kPi / 180.0;
  Matrix4 still;
  MatrixIdentity(still);
  const auto seen = [&](const std::vector<Vec3>& corners) {
    tools::ModelSpec spec;
    spec.levels.push_back(tools::FigureLevel(0.0f));
    tools::FrameSpec frame;
    tools::PartSpec part;
    tools::AddPolygon(part.mesh, corners, S::RedCoat, still);
    frame.parts.push_back(part);
    spec.levels.back().records.push_back(frame);
    const SeenPaint paint = tools::SeenPaintOf(spec);
    const auto at = paint.find(S::RedCoat);
    return at == paint.end() ? 0.0f : at->second;
  };
  // A square of 100 on the ground facing up, facing down, and upright facing +x.
  EXPECT_NEAR(seen({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 100.0 * std::cos(down), 0.5);
  EXPECT_NEAR(seen({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}), 0.0, 1e-4);
  EXPECT_NEAR(seen({{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}}), 100.0 * std::sin(down) / kPi, 1.5);
}

}  // namespace
