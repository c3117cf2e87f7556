// The context's objects and state: selection, deletion, stock objects, memory
// contexts, saved states, origins and device caps.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

namespace gdi_test {
namespace {

// Each setter returns the value it replaces, so the defaults are read by changing them once. A
// second call on the same property would return the test's own value.
TEST(DeviceContext, StartsWithTheSystemDefaults) {
  Canvas canvas(4, 4);
  // Selecting replaces and returns what was selected before.
  EXPECT_EQ(SelectObject(*canvas, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(*canvas, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(*canvas, GetStockObject(SYSTEM_FIXED_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SetTextColor(*canvas, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(*canvas, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(*canvas, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetGraphicsMode(*canvas, GM_ADVANCED), GM_COMPATIBLE);
}

TEST(DeviceContext, StockObjectsAreOfTheirKindAndSurviveDeletion) {
  struct Case {
    int which, type;
  } cases[] = {{WHITE_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH},     {NULL_BRUSH, OBJ_BRUSH},
               {WHITE_PEN, OBJ_PEN},     {BLACK_PEN, OBJ_PEN},         {NULL_PEN, OBJ_PEN},
               {SYSTEM_FONT, OBJ_FONT},  {SYSTEM_FIXED_FONT, OBJ_FONT}};
  Canvas canvas(2, 2);
  for (const Case& c : cases) {
    HGDIOBJ stock = GetStockObject(c.which);
    ASSERT_NE(stock, nullptr) << c.which;
    EXPECT_EQ(GetObjectType(stock), c.type) << c.which;
    // Deleting a stock object reports success but has no effect, so code may delete whatever
    // SelectObject handed back without checking for stock objects.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_NE(SelectObject(*canvas, stock), nullptr) << "stock object " << c.which << " is still usable";
  }
  EXPECT_EQ(GetStockObject(3), nullptr) << "an unknown stock number gives nothing";

  struct Brushes {
    int which;
    UINT style;
    COLORREF color;
  } brushes[] = {{WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {BLACK_BRUSH, BS_SOLID, 0}, {NULL_BRUSH, BS_NULL, 0}};
  for (const Brushes& b : brushes) {
    LOGBRUSH lb;
    // GetObject returns the number of bytes it copied, so the full size means the whole structure
    // was filled.
    ASSERT_EQ(GetObject(GetStockObject(b.which), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, b.style);
    EXPECT_EQ(lb.lbColor, b.color);
  }
  struct Pens {
    int which;
    UINT style;
    COLORREF color;
  } pens[] = {{WHITE_PEN, PS_SOLID, RGB(255, 255, 255)}, {BLACK_PEN, PS_SOLID, 0}, {NULL_PEN, PS_NULL, 0}};
  for (const Pens& p : pens) {
    LOGPEN lp;
    ASSERT_EQ(GetObject(GetStockObject(p.which), sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, p.style);
    // The width is a POINT of which only x counts. The null pen reports 1 as well.
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, p.color);
  }
  LOGFONT lf;
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FIXED_FONT), 4, &lf), 0) << "no room, nothing copied";
  // A null buffer asks for the size needed, whatever size is passed along with it.
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FIXED_FONT), 0, nullptr), static_cast<int>(sizeof lf));
}

// A refused call must leave the context as it was. The later selections and mode changes check
// this through the old value they return.
TEST(DeviceContext, BadHandlesFailAndChangeNothing) {
  Canvas canvas(2, 2);
  EXPECT_EQ(SelectObject(*canvas, HGDIOBJ{}), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(WHITE_PEN)), nullptr);
  EXPECT_FALSE(DeleteObject(nullptr));
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(9, 9, 9));
  LOGPEN lp;
  GetObject(pen, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnWidth.x, 1) << "width 0 is one pixel";
  // From here the handle is stale. Each function given it must report failure by its own return
  // value and must not touch the freed object.
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen)) << "a deleted object is gone";
  EXPECT_EQ(GetObjectType(pen), 0);
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
  EXPECT_EQ(SelectObject(*canvas, pen), nullptr);
  EXPECT_EQ(SelectObject(*canvas, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN)) << "the old pen stayed";
  EXPECT_EQ(SetBkMode(*canvas, 7), 0) << "an unknown mode is refused";
  // Getting OPAQUE back shows that the refused mode 7 was not stored.
  EXPECT_EQ(SetBkMode(*canvas, TRANSPARENT), OPAQUE);
  EXPECT_FALSE(TextOut(nullptr, 0, 0, "a", 1));
  EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
}

// A selection in the current state and one in a saved state each keep the brush alive.
// DeleteObject only marks it, and it is freed when the last of these goes.
TEST(DeviceContext, AnObjectDeletedWhileSelectedLivesUntilDeselected) {
  Canvas canvas(8, 4);
  HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
  HBRUSH other = CreateSolidBrush(RGB(0, 200, 0));
  SelectObject(*canvas, brush);
  // The saved state now holds the brush too, which is what lets RestoreDC bring it back later.
  SaveDC(*canvas);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(*canvas, brush), nullptr) << "once deleted it cannot be selected again";
  // With the default black pen the outline would cover the whole 2 by 2 rectangle and hide the
  // brush.
  SelectObject(*canvas, GetStockObject(NULL_PEN));
  Rectangle(*canvas, 0, 0, 2, 2);
  EXPECT_EQ(canvas.At(0, 0), MakePixel(200, 0, 0)) << "the selected brush still paints";

  // Deselected in the current state, still held by the saved one.
  SelectObject(*canvas, other);
  ASSERT_TRUE(RestoreDC(*canvas, -1));
  // The state was saved before the null pen was chosen, so restoring brought the black pen back.
  SelectObject(*canvas, GetStockObject(NULL_PEN));
  // Drawn at x 4, clear of the pixels painted before, so the colour must come from the restored
  // brush.
  Rectangle(*canvas, 4, 0, 6, 2);
  EXPECT_EQ(canvas.At(4, 0), MakePixel(200, 0, 0)) << "restoring brings back the deleted brush";
  // This drops the last hold on the deleted brush, since the restore used up the saved state.
  SelectObject(*canvas, other);
  EXPECT_FALSE(DeleteObject(brush)) << "freed with its last selection";
  // SelectObject returns the green brush, which is then no longer selected and can be deleted at
  // once.
  EXPECT_TRUE(DeleteObject(SelectObject(*canvas, GetStockObject(WHITE_BRUSH))));
}

// SaveDC returns the depth of the stack, counted from 1. RestoreDC takes such a number, or -1 for
// the newest state, and removes that state and those above it.
TEST(DeviceContext, SaveAndRestoreBringBackObjectsColoursAndOrigins) {
  Canvas canvas(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  EXPECT_EQ(SaveDC(*canvas), 1);
  SelectObject(*canvas, pen);
  SetTextColor(*canvas, RGB(5, 5, 5));
  SetViewportOrgEx(*canvas, 3, 4, nullptr);
  EXPECT_EQ(SaveDC(*canvas), 2);
  SetTextColor(*canvas, RGB(6, 6, 6));
  SetBkMode(*canvas, TRANSPARENT);

  EXPECT_TRUE(RestoreDC(*canvas, -1));
  // The old value returned is the one saved in state 2, so the later 6, 6, 6 was undone. The
  // setter changes the colour again, but the next restore overrides that.
  EXPECT_EQ(SetTextColor(*canvas, 0), RGB(5, 5, 5));
  EXPECT_EQ(SetBkMode(*canvas, OPAQUE), OPAQUE);
  POINT origin;
  // The origin is read through the out parameter for the old value, at the price of resetting it
  // to 0, 0.
  SetViewportOrgEx(*canvas, 0, 0, &origin);
  EXPECT_EQ(origin.x, 3);
  EXPECT_EQ(origin.y, 4);

  // Goes back to the state before the pen was selected, so the black default pen is expected
  // below.
  EXPECT_TRUE(RestoreDC(*canvas, 1));
  EXPECT_EQ(SelectObject(*canvas, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(RestoreDC(*canvas, 1)) << "state 1 was used up";
  EXPECT_FALSE(RestoreDC(*canvas, -1));
  EXPECT_FALSE(RestoreDC(*canvas, 0));
  // The restore has deselected the pen, so nothing holds it any more.
  DeleteObject(pen);
}

TEST(DeviceContext, OriginsMoveDrawingAndConvertPoints) {
  Canvas canvas(20, 20);
  SetViewportOrgEx(*canvas, 10, 10, nullptr);
  SetWindowOrgEx(*canvas, 2, 0, nullptr);
  SelectObject(*canvas, GetStockObject(NULL_PEN));
  SelectObject(*canvas, GetStockObject(BLACK_BRUSH));
  // A device point is the logical point minus the window origin plus the viewport origin. Here x 2
  // becomes 2 - 2 + 10 = 10 and x 4 becomes 12, while y 0 to 2 becomes 10 to 12.
  Rectangle(*canvas, 2, 0, 4, 2);
  EXPECT_TRUE(SameRect(canvas.Changed(), RECT{10, 10, 12, 12})) << Describe(canvas.Changed());

  POINT p[2] = {{10, 10}, {0, 0}};
  // The points are converted in place by the reverse sum: 0, 0 becomes 0 - 10 + 2 = -8 and 0 - 10
  // + 0 = -10. The call back to device points below must undo this exactly.
  ASSERT_TRUE(DPtoLP(*canvas, p, 2));
  EXPECT_EQ(p[0].x, 2);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[1].x, -8);
  EXPECT_EQ(p[1].y, -10);
  ASSERT_TRUE(LPtoDP(*canvas, p, 2));
  EXPECT_EQ(p[1].x, 0);
  EXPECT_EQ(p[1].y, 0);
}

TEST(DeviceContext, WorldTransformStaysTheIdentity) {
  Canvas canvas(2, 2);
  const XFORM identity{1, 0, 0, 1, 0, 0}, scale{2, 0, 0, 2, 0, 0};
  EXPECT_TRUE(ModifyWorldTransform(*canvas, nullptr, MWT_IDENTITY));
  // Multiplying by the identity changes nothing, so it can succeed without support for transforms.
  EXPECT_TRUE(ModifyWorldTransform(*canvas, &identity, 2));
  EXPECT_FALSE(ModifyWorldTransform(*canvas, &scale, 2)) << "a real transform is not supported";
}

TEST(DeviceContext, DeviceCapsReportPixelsPerInchAndScreenSize) {
  auto surface = Surface::Create(300, 200);
  DeviceContext own(*surface);
  // The explicit size stands for the screen and replaces the surface's 300 by 200 in the size
  // caps.
  DeviceContext screen(*surface, 1024, 768);
  HDC memory = CreateCompatibleDC(&screen);
  HDC detached = CreateCompatibleDC(nullptr);
  // The sizes in millimetres are pixels * 25.4 / 96, rounded to the nearest: 200 pixels give 52.9
  // and so 53, and 1024 give 270.9 and so 271. A memory context reports the screen of the context
  // it was made from, and one made from null reports 800 by 600. An unknown index or a null
  // context gives 0.
  struct Case {
    HDC dc;
    int index, value;
  } cases[] = {
      {&own, LOGPIXELSX, 96},   {&own, LOGPIXELSY, 96},    {&own, HORZRES, 300},     {&own, VERTRES, 200},
      {&own, HORZSIZE, 79},     {&own, VERTSIZE, 53},      {&own, BITSPIXEL, 32},    {&own, PLANES, 1},
      {&screen, HORZRES, 1024}, {&screen, VERTRES, 768},   {&screen, HORZSIZE, 271}, {&screen, VERTSIZE, 203},
      {memory, HORZRES, 1024},  {memory, VERTRES, 768},    {memory, LOGPIXELSY, 96}, {detached, HORZRES, 800},
      {detached, VERTRES, 600}, {detached, VERTSIZE, 159}, {&own, 9999, 0},          {nullptr, LOGPIXELSX, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(c.dc, c.index), c.value) << "caps " << c.index;
  DeleteDC(memory);
  DeleteDC(detached);
}

TEST(MemoryContext, StartsWithAOnePixelBitmapAndDrawsIntoTheSelectedOne) {
  Canvas canvas(8, 8);
  HDC memory = CreateCompatibleDC(*canvas);
  ASSERT_NE(memory, nullptr);
  EXPECT_TRUE(memory->IsMemoryContext());
  EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
  EXPECT_EQ(GetObjectType(*canvas), OBJ_DC);
  // A new memory context already has a target, so drawing before a bitmap is selected goes into
  // this single pixel.
  EXPECT_EQ(memory->Target().Width(), 1);
  EXPECT_FALSE(DeleteDC(*canvas)) << "the render's own contexts are not deleted here";

  EXPECT_EQ(CreateCompatibleBitmap(memory, 0, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(memory, 5, -1), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 5), nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 5, 3);
  ASSERT_NE(bitmap, nullptr);
  // The surface belongs to the bitmap, so the pointer must not be used once the bitmap is freed.
  Surface* pixels = BitmapSurface(bitmap);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  EXPECT_EQ(pixels->Width(), 5);
  EXPECT_EQ(pixels->PixelAt(4, 2), MakePixel(0, 0, 0)) << "a new bitmap is opaque black";

  // The first bitmap has to be kept: selecting it again is how the test releases its own bitmap
  // later.
  HBITMAP initial = SelectObject(memory, bitmap);
  ASSERT_NE(initial, nullptr);
  // The context draws straight into the bitmap's surface, so the pixels can be checked without
  // copying them back.
  EXPECT_EQ(&memory->Target(), pixels);
  // What the interface's memory context does first: everything white.
  SelectObject(memory, GetStockObject(WHITE_BRUSH));
  SelectObject(memory, GetStockObject(WHITE_PEN));
  // The pen paints the border and the brush the inside, so both must be white to cover every
  // pixel.
  Rectangle(memory, 0, 0, 5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixels->PixelAt(x, y), MakePixel(255, 255, 255));

  EXPECT_EQ(SelectObject(*canvas, bitmap), nullptr) << "a bitmap goes only into a memory context";
  HDC second = CreateCompatibleDC(*canvas);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "nor into two at once";

  EXPECT_EQ(SelectObject(memory, initial), bitmap);
  EXPECT_NE(SelectObject(second, bitmap), nullptr) << "free once deselected";
  // The bitmap is still selected into the second context, so it is only marked as deleted here.
  // Deleting that context lets it go, and the handle is then refused.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_FALSE(DeleteObject(bitmap)) << "freed with its context";
  EXPECT_EQ(BitmapSurface(bitmap), nullptr);
  EXPECT_TRUE(DeleteDC(memory));
  // A deleted context's handle is recognised as stale and refused, not freed twice.
  EXPECT_FALSE(DeleteDC(memory));
  EXPECT_EQ(GetObjectType(memory), 0);
}

TEST(MemoryContext, BitBltCopiesBetweenContextsClipped) {
  Canvas canvas(10, 6);
  HDC memory = CreateCompatibleDC(*canvas);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 4, 3);
  HBITMAP initial = SelectObject(memory, bitmap);
  // Each pixel's colour holds its own position, x * 10 and y * 10, so a copy shifted by even one
  // pixel is noticed.
  Surface& pixels = *BitmapSurface(bitmap);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels.Row(y)[x] = MakePixel(x * 10, y * 10, 99);

  // The copied area is cut to both the target and the source. At x -2 the target columns 0 and 1
  // show source columns 2 and 3. With source -1, -1 the first row and column have no source pixel
  // and stay untouched, leaving 1, 1 to 4, 3. A width of zero or less still succeeds but draws
  // nothing.
  struct Case {
    int x, y, width, height, sourceX, sourceY;
    RECT changed;
  } cases[] = {
      {1, 1, 4, 3, 0, 0, {1, 1, 5, 4}}, {-2, 0, 4, 3, 0, 0, {0, 0, 2, 3}}, {8, 4, 4, 3, 0, 0, {8, 4, 10, 6}},
      {0, 0, 2, 2, 2, 1, {0, 0, 2, 2}}, {0, 0, 9, 9, 0, 0, {0, 0, 4, 3}},  {0, 0, 4, 3, -1, -1, {1, 1, 4, 3}},
      {0, 0, 0, 3, 0, 0, {}},           {0, 0, -1, 3, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // Clears the previous copy, so Changed reports this case alone.
    canvas.surface->Fill(kBackground);
    EXPECT_TRUE(BitBlt(*canvas, c.x, c.y, c.width, c.height, memory, c.sourceX, c.sourceY, SRCCOPY));
    EXPECT_TRUE(SameRect(canvas.Changed(), c.changed)) << c.x << "," << c.y << ": " << Describe(canvas.Changed());
    for (int y = c.changed.top; y < c.changed.bottom; ++y)
      for (int x = c.changed.left; x < c.changed.right; ++x)
        ASSERT_EQ(canvas.At(x, y), pixels.PixelAt(x - c.x + c.sourceX, y - c.y + c.sourceY));
  }
  ReportCatcher reports;
  EXPECT_FALSE(BitBlt(*canvas, 0, 0, 2, 2, memory, 0, 0, 0x00EE0086));
  // Counted before the call with the null source, so the one line belongs to the raster operation.
  EXPECT_EQ(reports.lines().size(), 1u) << "an unsupported raster operation is reported";
  EXPECT_FALSE(BitBlt(*canvas, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));

  // Deselecting the bitmap first lets DeleteObject free it at once.
  SelectObject(memory, initial);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace
}  // namespace gdi_test
