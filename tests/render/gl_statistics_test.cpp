// The render's statistics: every flip is a frame, each draw call of the
// game's primitives counts one, with the triangles their topology makes of
// their vertices (or indices); the primitives of one pass that share their
// texture and colours are one call, primitives refused, too short to make a
// triangle or wholly out of view count nothing, and the overlay's
// composition at the flip is not counted.
#include <functional>

#include "platform/gdi.h"
#include "tests/render/gl_fixture.h"

namespace gl_test {
namespace {

// Takes a snapshot of the render's counters, draws, flips, and compares a second snapshot with the
// first, so that totals left by start-up or by earlier cases do not matter. The fixture's builders
// make vertex arrays of a wanted length, and a table pairs a drawing function with the triangles
// and calls it must add. Deferred primitives count when gfxfakeDrawAll draws them, not when they
// are recorded. The loop therefore empties the deferred lists after each case, before the flip, or
// one case's lists would be drawn and counted in the next.
RenderStatistics Read() { return ReadStatistics(); }

class Statistics : public Gl {
 protected:
  // n screen vertices of a small square's corners, in turn.
  static std::vector<ScreenVertex> Screen(int n) {
    // Past four vertices the corners start again: Screen(9) is two whole quads and one vertex
    // over, which a rectangle list must leave out, giving 2 * 2 = 4 triangles.
    ScreenVertex q[4];
    Quad(q, 10, 10, 30, 30);
    std::vector<ScreenVertex> v;
    for (int k = 0; k < n; ++k) v.push_back(q[k % 4]);
    return v;
  }
  // Vertices 0, 1, 2 lie at (0,0), (1,1), (2,0), so three in a row make a real triangle, and with
  // identity matrices part of it is in view.
  static std::vector<ModelVertex> Model(int n) {
    std::vector<ModelVertex> v;
    for (int k = 0; k < n; ++k) v.push_back(ModelVertex{Vec3(float(k % 3), float(k % 2), 0.0f), Vec3(0, 0, 1), 0, 0});
    return v;
  }
  static std::vector<LitVertex> Lit(int n) {
    std::vector<LitVertex> v;
    for (int k = 0; k < n; ++k) v.push_back(LitVertex{Vec3(float(k % 3), float(k % 2), 0.0f), 0, 0xFFFFFFFF, 0, 0, 0});
    return v;
  }
};

TEST_F(Statistics, EachPrimitiveCountsOneCallAndTheTrianglesOfItsTopology) {
  struct Case {
    const char* what;
    std::function<void(CoreLinkTable&)> draw;
    uint64_t triangles, calls;
  } cases[] = {
      {"a screen fan of 6", [](CoreLinkTable& g) { g.gfxTriangleFan(Screen(6).data(), 6); }, 4, 1},
      {"a screen rectangle list of 9", [](CoreLinkTable& g) { g.gfxRectangleList(Screen(9).data(), 9); }, 4, 1},
      {"a screen fan of 2", [](CoreLinkTable& g) { g.gfxTriangleFan(Screen(2).data(), 2); }, 0, 0},
      {"a screen rectangle list of 3", [](CoreLinkTable& g) { g.gfxRectangleList(Screen(3).data(), 3); }, 0, 0},
      {"a deferred list of 7",
       [](CoreLinkTable& g) {
         // Seven vertices make two whole triangles and the seventh is dropped. The temporary
         // vector dies at the end of this statement, so the list must hold its own copy by the
         // time it is drawn.
         g.gfxfakeTriangleListD3D(Model(7).data(), 7, 0);
         g.gfxfakeDrawAll();
       },
       2, 1},
      {"a deferred indexed list of 12 indices",
       [](CoreLinkTable& g) {
         const uint16_t i[12] = {0, 1, 2, 1, 2, 3, 0, 2, 3, 3, 2, 1};
         g.gfxfakeITriangleListD3D(Model(4).data(), i, 4, 12, 0);
         g.gfxfakeDrawAll();
       },
       4, 1},
      {"a deferred index beyond the vertices",
       [](CoreLinkTable& g) {
         // One index past the four vertices refuses the whole list, so neither a triangle nor a
         // call is counted.
         const uint16_t i[3] = {0, 1, 9};
         g.gfxfakeITriangleListD3D(Model(4).data(), i, 4, 3, 0);
         g.gfxfakeDrawAll();
       },
       0, 0},
      {"a deferred lit fan of 5 and a rectangle list of 8",
       [](CoreLinkTable& g) {
         // A fan of 5 gives 5 - 2 = 3 triangles and 8 rectangle vertices give 8 / 4 * 2 = 4. The
         // two differ in kind and stay two calls.
         g.gfxfakeTriangleFanD3DL(Lit(5).data(), 5, 0);
         g.gfxfakeRectangleListD3DL(Lit(8).data(), 8, 0);
         g.gfxfakeDrawAll();
       },
       3 + 4, 2},
      {"a hundred decals of one texture",
       [](CoreLinkTable& g) {
         g.gfxfakeSetAsCurrent("effects.tga");
         for (int k = 0; k < 100; ++k) g.gfxfakeTriangleFanD3DL(Lit(4).data(), 4, kDeferredDecal);
         g.gfxfakeDrawAll();
       },
       200, 1},
      {"model lists of one look, each in its own place",
       [](CoreLinkTable& g) {
         const MaterialRecord m = Bright();
         g.gfxfakeSetMaterial(&m);
         for (int k = 0; k < 50; ++k) {
           Matrix4 place;
           MatrixIdentity(place);
           // The triangle spans x 0 to 2, so even the last shift of 0.49 leaves it reaching into
           // view. Different world matrices must not split the call.
           place.m[12] = 0.01f * float(k);  // every one in view
           g.gfxfakeSetWorldMatrix(&place);
           g.gfxfakeSetMaterial(&m);
           g.gfxfakeTriangleListD3D(Model(3).data(), 3, 0);
         }
         g.gfxfakeDrawAll();
       },
       50, 1},
      {"two colours of model lists",
       [](CoreLinkTable& g) {
         MaterialRecord m = Bright();
         for (int k = 0; k < 4; ++k) {
           // The red emissive alternates 0, 1, 0, 1, yet two calls are expected: opaque lists of
           // equal look are joined across the ones between them.
           m.material.emissive[0] = float(k % 2);
           g.gfxfakeSetMaterial(&m);
           g.gfxfakeTriangleListD3D(Model(3).data(), 3, 0);
         }
         g.gfxfakeDrawAll();
       },
       4, 2},
      {"model lists out of view, and one reaching into it",
       [](CoreLinkTable& g) {
         Matrix4 place;
         MatrixIdentity(place);
         // The triangle is 2 wide and the view runs from -1 to 1: at 3 it covers 3 to 5, at -6 it
         // covers -6 to -4, both outside; at -2.5 it ends at -0.5 and counts.
         for (float x : {3.0f, -6.0f, -2.5f}) {
           place.m[12] = x;
           g.gfxfakeSetWorldMatrix(&place);
           g.gfxfakeTriangleListD3D(Model(3).data(), 3, 0);
         }
         MatrixIdentity(place);
         // Going back to identity before the draw does not move the three lists, which keep the
         // matrix that was current when they were given.
         g.gfxfakeSetWorldMatrix(&place);
         g.gfxfakeDrawAll();
       },
       1, 1},
      {"the same lists drawn twice",
       [](CoreLinkTable& g) {
         g.gfxfakeTriangleListD3D(Model(3).data(), 3, 0);
         // Drawing does not empty the lists, so the second call draws and counts the same triangle
         // again.
         g.gfxfakeDrawAll();
         g.gfxfakeDrawAll();
       },
       2, 2},
      {"an overlay picture alone", [](CoreLinkTable& g) {
         RenderSurface* active = g.gfxGetActiveSurf();
         HDC dc = nullptr;
         if (active && active->GetDC(&dc) == kSurfaceOk) {
           dc->Target().Fill(platform::MakePixel(0, 255, 0));
           active->ReleaseDC(dc);
         }
       }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderStatistics before = Read();
    gfx.gfxBegin();
    c.draw(gfx);
    gfx.gfxfakeClearAll();
    gfx.gfxEnd();
    EXPECT_EQ(gfx.gfxFlip(), 1);
    const RenderStatistics after = Read();
    EXPECT_EQ(after.frames - before.frames, 1u);
    EXPECT_EQ(after.triangles - before.triangles, c.triangles);
    EXPECT_EQ(after.drawCalls - before.drawCalls, c.calls);
  }
}

// No drawing happens between the flips, so the frame count rises by three while triangles and
// calls must stay exactly where they were.
TEST_F(Statistics, EveryFlipIsAFrameEvenWithNothingNewToShow) {
  const RenderStatistics before = Read();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(gfx.gfxFlip(), 1);
  const RenderStatistics after = Read();
  EXPECT_EQ(after.frames - before.frames, 3u);
  EXPECT_EQ(after.triangles, before.triangles);
  EXPECT_EQ(after.drawCalls, before.drawCalls);
}

}  // namespace
}  // namespace gl_test
