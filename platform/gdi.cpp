/*
 * Draws in software on 32-bit pixel surfaces behind a set of GDI-style calls: fonts, pens, brushes
 * and bitmaps are created, selected into a device context and used to render text, shapes and
 * pictures. A handle is the address of its object and is looked up in a shared table of live
 * handles before it is followed. Selections are counted, including those held by saved states, so
 * an object deleted while selected stays until the last selection ends. A drawing call maps
 * logical points to device points, clips them to the surface and writes through a Canvas, which
 * reports the touched bounds back to the context. Selecting a bitmap, possible in memory contexts
 * only, redirects that context's drawing to the bitmap's surface.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/fonts.h"
#include "platform/reporter.h"

namespace platform {

// ---- Reporter ----

namespace {
Reporter gReporter;
}  // namespace

void SetDrawingReporter(void (*reporter)(const char* line)) { gReporter.SetSink(reporter); }

void ReportDrawing(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gReporter.VPrintf(format, args);
  va_end(args);
}

// ---- Object bookkeeping ----

namespace {

// Used by CreateCompatibleDC when it gets no context from which to take a screen size.
constexpr int kDefaultScreenWidth = 800, kDefaultScreenHeight = 600;
// A wide pen paints a full square at each step of a line, so this limit also bounds the work per
// step.
constexpr int kMaxPenWidth = 256;
// Applies to the width and to the height in either sign. Checking it first also makes negating a
// top-down height free of overflow.
constexpr int kMaxDibSide = 65536;
constexpr double kMillimetresPerInch = 25.4;

}  // namespace

// ---- Objects ----

enum class ObjectKind { Font, Pen, Brush, Bitmap };

// Common base that carries the kind tag by which the code picks a static_cast. Copying is disabled
// because the address is the object's identity: it is both the handle and the key in the live
// table.
class GdiObject {
 public:
  explicit GdiObject(ObjectKind k) : kind(k) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  // Destroy deletes through a base pointer, so the destructor has to be virtual for the surface or
  // font face to be released.
  virtual ~GdiObject() = default;

  const ObjectKind kind;
  // Stock objects are members of one Stock block, not separate allocations, so this flag must keep
  // them out of Destroy.
  bool stock = false;
  // Set by DeleteObject while uses is above zero. From then on Usable refuses the handle, yet
  // contexts that still have the object selected go on drawing with it.
  bool deletePending = false;
  int uses = 0;  // selections in contexts and in their saved states
};

// Keeps the logical description, which GetObject hands back, next to the face resolved from it,
// which does the measuring and drawing. SetFont sets both together so they stay in step.
class Font final : public GdiObject {
 public:
  Font() : GdiObject(ObjectKind::Font) {}
  LOGFONT logical;
  std::shared_ptr<FontFace> face;
};

class Pen final : public GdiObject {
 public:
  Pen() : GdiObject(ObjectKind::Pen) {}
  // Drawing compares the style with PS_NULL only; GetObject returns the value as it was given.
  int style = PS_SOLID, width = 1;
  COLORREF color = 0;
};

class Brush final : public GdiObject {
 public:
  Brush() : GdiObject(ObjectKind::Brush) {}
  // When set, shapes are not filled and the colour plays no part.
  bool null = false;
  COLORREF color = 0;
};

// A bitmap is selected into at most one memory context at a time.
class Bitmap final : public GdiObject {
 public:
  Bitmap() : GdiObject(ObjectKind::Bitmap) {}
  std::unique_ptr<Surface> surface;
  // Stays set while the bitmap is held by the context's current state or by one of its saved
  // states; Release clears it when the last hold goes. The stock bitmap leaves it null, since many
  // contexts share that one.
  DeviceContext* selectedInto = nullptr;
};

namespace {

// Every live object by its handle, and every live context, so that a stale or
// foreign handle fails instead of being followed.
struct LiveHandles {
  // Guards the two tables below and not the fields of the objects they point to. It is not
  // recursive, so nothing that locks it may be called while it is held.
  std::mutex lock;
  std::unordered_map<const void*, GdiObject*> objects;
  std::unordered_set<const void*> contexts;
};

// Allocated once and not freed, so contexts and objects destroyed during program exit still find
// the table.
LiveHandles& Live() {
  static LiveHandles* live = new LiveHandles;
  return *live;
}

// Turns a base pointer back into the address callers hold. The cast goes through the concrete
// class, so the result equals the key stored by Register even if the base part sat at another
// offset. The object must not be null, because its kind is read.
const void* HandleOf(const GdiObject* o) {
  switch (o->kind) {
    case ObjectKind::Font: return static_cast<const Font*>(o);
    case ObjectKind::Pen: return static_cast<const Pen*>(o);
    case ObjectKind::Brush: return static_cast<const Brush*>(o);
    case ObjectKind::Bitmap: return static_cast<const Bitmap*>(o);
  }
  return o;
}

// Makes a finished object reachable by its handle. T has to be the concrete class: called with a
// base pointer, the key might differ from what HandleOf computes, and Destroy would then leave a
// stale entry behind.
template <class T>
T* Register(T* o) {
  std::lock_guard guard(Live().lock);
  Live().objects[static_cast<const void*>(o)] = o;
  return o;
}

// The live object behind a handle; null for a bad or deleted one.
GdiObject* Usable(HGDIOBJ handle) {
  if (!handle) return nullptr;
  std::lock_guard guard(Live().lock);
  auto found = Live().objects.find(handle);
  if (found == Live().objects.end() || found->second->deletePending) return nullptr;
  return found->second;
}

// The kind is checked before the cast, so a live pen passed where a brush is expected gives null
// and is not misread.
template <class T, ObjectKind K>
T* UsableAs(HGDIOBJ handle) {
  GdiObject* o = Usable(handle);
  return o && o->kind == K ? static_cast<T*>(o) : nullptr;
}

// The table entry goes first, while the object can still be read for its key and before its memory
// can be reused. The inner scope drops the lock before the destructor runs.
void Destroy(GdiObject* o) {
  {
    std::lock_guard guard(Live().lock);
    Live().objects.erase(HandleOf(o));
  }
  delete o;
}

// Null is accepted because a context that is not a memory context has no bitmap in its state.
void Retain(GdiObject* o) {
  if (o) ++o->uses;
}

// Undoes one Retain. With two holds the count falls to one and nothing else happens; at zero a
// bitmap becomes free for another context, and an object whose deletion was postponed is destroyed
// here. The caller must not touch the pointer afterwards unless it has another hold.
void Release(GdiObject* o) {
  if (!o || --o->uses > 0) return;
  if (o->kind == ObjectKind::Bitmap) static_cast<Bitmap*>(o)->selectedInto = nullptr;
  if (o->deletePending && !o->stock) Destroy(o);
}

FontRequest RequestOf(const LOGFONT& logical) {
  FontRequest request;
  // The length is bounded by the array, so a name that fills it without a terminator is read no
  // further than its end.
  request.face.assign(logical.lfFaceName, strnlen(logical.lfFaceName, kFaceNameSize));
  request.height = logical.lfHeight;
  request.width = logical.lfWidth;
  request.weight = logical.lfWeight;
  request.italic = logical.lfItalic != 0;
  // Antialiasing is requested for any quality except the one that explicitly turns it off.
  request.antialiased = logical.lfQuality != NONANTIALIASED_QUALITY;
  return request;
}

void SetFont(Font& font, const LOGFONT& logical) {
  font.logical = logical;
  // The structure comes from the caller and its name may lack a terminator. Forcing one here means
  // that the stored copy, which GetObject returns, is a proper string.
  font.logical.lfFaceName[kFaceNameSize - 1] = 0;
  font.face = FontFace::Get(RequestOf(font.logical));
}

struct Stock {
  Brush white, black, null;
  Pen whitePen, blackPen, nullPen;
  Font systemFont, fixedFont;
  Bitmap bitmap;  // what a new memory context has selected
};

// Builds the stock objects on first use and keeps them for the life of the process. Members that
// are not set here, such as the black pen, rely on the class defaults of a solid style, width 1
// and colour 0. The builder takes the live-table lock, so Stocks must not be called with that lock
// held.
Stock& Stocks() {
  static Stock* stock = [] {
    auto* s = new Stock;
    s->white.color = RGB(255, 255, 255);
    s->black.color = RGB(0, 0, 0);
    s->null.null = true;
    s->whitePen.color = RGB(255, 255, 255);
    s->nullPen.style = PS_NULL;
    LOGFONT system;
    system.lfHeight = 16;
    system.lfWeight = FW_BOLD;
    std::strcpy(system.lfFaceName, "System");
    SetFont(s->systemFont, system);
    LOGFONT fixed;
    fixed.lfHeight = 15;
    std::strcpy(fixed.lfFaceName, "Fixedsys");
    SetFont(s->fixedFont, fixed);
    s->bitmap.surface = Surface::Create(1, 1);
    for (GdiObject* o : std::initializer_list<GdiObject*>{&s->white, &s->black, &s->null, &s->whitePen, &s->blackPen,
                                                          &s->nullPen, &s->systemFont, &s->fixedFont, &s->bitmap}) {
      // Registering them lets stock handles pass through the same lookup as created ones, while
      // the flag makes DeleteObject a successful no-op for them.
      o->stock = true;
      std::lock_guard guard(Live().lock);
      Live().objects[HandleOf(o)] = o;
    }
    return s;
  }();
  return *stock;
}

}  // namespace

// The context's side: its private state, reached by the functions below.
struct GdiInternals {
  using State = DeviceContext::State;

  // The single list of what a state holds. Retaining and releasing both go through it, so a new
  // selectable object in State has to be added here, or its count would be wrong after save,
  // restore and teardown. The bitmap entry may be null.
  static std::array<GdiObject*, 4> Objects(const State& s) { return {s.font, s.pen, s.brush, s.bitmap}; }
  static void RetainState(const State& s) {
    for (GdiObject* o : Objects(s)) Retain(o);
  }
  static void ReleaseState(const State& s) {
    for (GdiObject* o : Objects(s)) Release(o);
  }

  // An HDC is the context pointer itself. Only its value is compared with the set, so a stale or
  // foreign pointer is rejected without being dereferenced.
  static DeviceContext* Context(HDC dc) {
    if (!dc) return nullptr;
    std::lock_guard guard(Live().lock);
    return Live().contexts.count(dc) ? dc : nullptr;
  }

  // Gives a new context its default selections, counts them, and only then publishes the context
  // as a live handle. The bitmap is null for a context that draws on a surface supplied from
  // outside.
  static void MakeDefaultState(DeviceContext& dc, Bitmap* bitmap) {
    // Fetched before the lock below is taken, since the first call to Stocks locks the same mutex.
    Stock& s = Stocks();
    dc.state_.font = &s.systemFont;
    dc.state_.pen = &s.blackPen;
    dc.state_.brush = &s.white;
    dc.state_.bitmap = bitmap;
    RetainState(dc.state_);
    std::lock_guard guard(Live().lock);
    Live().contexts.insert(&dc);
  }

  // Withdraws the handle first, then gives up the holds of the saved states and of the current
  // one. This is where objects deleted while selected in this context are finally freed, unless
  // another context still uses them.
  static void TearDown(DeviceContext& dc) {
    {
      std::lock_guard guard(Live().lock);
      Live().contexts.erase(&dc);
    }
    for (const State& s : dc.saved_) ReleaseState(s);
    ReleaseState(dc.state_);
    dc.saved_.clear();
  }

  // Points a memory context at the surface of its current bitmap. It has to follow each change of
  // that selection, because surface_ is a plain pointer that would otherwise keep naming the old
  // bitmap's pixels. Other contexts keep the surface they were constructed with.
  static void Retarget(DeviceContext& dc) {
    if (dc.memory_) dc.surface_ = dc.state_.bitmap->surface.get();
  }

  static DeviceContext* NewMemoryContext(int screenWidth, int screenHeight) {
    return new DeviceContext(Stocks().bitmap, screenWidth, screenHeight);
  }

  static void AddDrawn(DeviceContext& dc, const RECT& r) { dc.drawn_ = UnionRects(dc.drawn_, r); }
  static Surface& Pixels(DeviceContext& dc) { return *dc.surface_; }
  static int ScreenWidth(const DeviceContext& dc) { return dc.screenWidth_; }
  static int ScreenHeight(const DeviceContext& dc) { return dc.screenHeight_; }
  static State& StateOf(DeviceContext& dc) { return dc.state_; }
  static std::vector<State>& Saved(DeviceContext& dc) { return dc.saved_; }

  // Swaps one object into the current state and returns the handle of the one it replaces, so that
  // the caller can put it back later. Null means refusal: a bitmap for a context that is not a
  // memory context, or a bitmap held by another context. Refusals return before any count or
  // selection changes.
  static HGDIOBJ Select(DeviceContext& dc, GdiObject* o) {
    State& s = dc.state_;
    GdiObject* previous = nullptr;
    if (o->kind == ObjectKind::Bitmap) {
      auto* bitmap = static_cast<Bitmap*>(o);
      // A bitmap kept only by a saved state still counts as taken, because restoring that state
      // would make it the drawing target again.
      const bool taken = !bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != &dc;
      if (!dc.memory_ || taken) return nullptr;
      if (!bitmap->stock) bitmap->selectedInto = &dc;
    }
    // Retained before the old object is released, which matters when both are the same. With one
    // hold the count goes 1, 2, 1; in the other order it would touch 0, and Release would clear
    // selectedInto on a bitmap that is still selected.
    Retain(o);
    switch (o->kind) {
      case ObjectKind::Font: previous = std::exchange(s.font, static_cast<Font*>(o)); break;
      case ObjectKind::Pen: previous = std::exchange(s.pen, static_cast<Pen*>(o)); break;
      case ObjectKind::Brush: previous = std::exchange(s.brush, static_cast<Brush*>(o)); break;
      case ObjectKind::Bitmap: previous = std::exchange(s.bitmap, static_cast<Bitmap*>(o)); break;
    }
    // The handle is taken before the release may free the object.
    HGDIOBJ handle = const_cast<void*>(HandleOf(previous));
    Release(previous);
    Retarget(dc);
    return handle;
  }

  // Makes saved state number index, counted from 0, current again and discards it together with
  // the later ones. With three saved states and index 0, the holds of states 2 and 1 and of the
  // current state are released, and the list ends up empty. The index must be below the size of
  // the list.
  static void Restore(DeviceContext& dc, size_t index) {
    // The states above the one restored are dropped; its selections move
    // from the saved list into the current state.
    for (size_t i = dc.saved_.size(); i-- > index + 1;) ReleaseState(dc.saved_[i]);
    ReleaseState(dc.state_);
    // The holds of this saved entry pass to the current state, so there is no Retain here and no
    // Release for the entry that resize drops.
    dc.state_ = dc.saved_[index];
    dc.saved_.resize(index);
    if (dc.state_.bitmap && !dc.state_.bitmap->stock) dc.state_.bitmap->selectedInto = &dc;
    Retarget(dc);
  }
};

// ---- The context ----

DeviceContext::DeviceContext(Surface& target, int screenWidth, int screenHeight)
    : surface_(&target),
      memory_(false),
      screenWidth_(screenWidth > 0 ? screenWidth : target.Width()),
      screenHeight_(screenHeight > 0 ? screenHeight : target.Height()) {
  // Without a bitmap the selection code leaves surface_ alone. The target stays owned by the
  // caller and has to outlive this context.
  GdiInternals::MakeDefaultState(*this, nullptr);
}

// Starts on the given bitmap's surface, so initial must already have one. The screen size is used
// as passed, without the fallback to the surface size that the other constructor has.
DeviceContext::DeviceContext(Bitmap& initial, int screenWidth, int screenHeight)
    : surface_(initial.surface.get()), memory_(true), screenWidth_(screenWidth), screenHeight_(screenHeight) {
  GdiInternals::MakeDefaultState(*this, &initial);
}

DeviceContext::~DeviceContext() { GdiInternals::TearDown(*this); }

Surface& DeviceContext::Target() {
  drawn_ = surface_->Bounds();  // what is written straight into it is not known here
  return *surface_;
}

// Number of colour table entries that follow the header; above 8 bits there is no table to read.
// At 8 bits a biClrUsed of 0 means 256, 16 stays 16, and 300 is cut to 256, so the result fits a
// 256-entry palette.
uint32_t DibColorCount(const BITMAPINFOHEADER& header) {
  if (header.biBitCount > 8) return 0;
  const uint32_t full = 1u << header.biBitCount;
  return header.biClrUsed == 0 || header.biClrUsed > full ? full : header.biClrUsed;
}

// ---- Drawing on a surface ----

namespace {

using State = DeviceContext::State;

// What one drawing call writes into: the context's surface. It keeps the
// bounds of what the call wrote and hands them to the context at the end.
class Canvas {
 public:
  // Binds the surface once, so a Canvas should live no longer than a single drawing call:
  // selecting another bitmap meanwhile would leave the reference on the old surface.
  explicit Canvas(DeviceContext& dc) : surface(GdiInternals::Pixels(dc)), dc_(dc) {}
  // Reporting from the destructor covers early returns too. A call that marked nothing hands over
  // an empty rectangle.
  ~Canvas() { GdiInternals::AddDrawn(dc_, drawn_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Pixels within r (already cut to the surface) were written.
  void Mark(const RECT& r) { drawn_ = UnionRects(drawn_, r); }
  RECT Bounds() const { return surface.Bounds(); }

  Surface& surface;

 private:
  DeviceContext& dc_;
  RECT drawn_{};
};

// Moves a logical point by the two origins: with window origin 10 and viewport origin 100, logical
// 5 becomes 95. The sum is made in 64 bits and then clamped, which leaves the callers room to add
// line widths and text sizes in plain int.
POINT ToDevice(const State& s, int x, int y) {
  const int64_t dx = int64_t{x} - s.windowOrg.x + s.viewportOrg.x;
  const int64_t dy = int64_t{y} - s.windowOrg.y + s.viewportOrg.y;
  constexpr int64_t kLimit = 1 << 27;  // the system's own coordinate range, far outside any surface
  return POINT{static_cast<int32_t>(std::clamp(dx, -kLimit, kLimit)),
               static_cast<int32_t>(std::clamp(dy, -kLimit, kLimit))};
}

// Fills x0 up to but not including x1 on one row. The clip must lie within the surface, since it
// is the only thing that keeps the row access in range.
void Span(Canvas& canvas, const RECT& clip, int y, int x0, int x1, uint32_t pixel) {
  if (y < clip.top || y >= clip.bottom) return;
  x0 = std::max(x0, static_cast<int>(clip.left));
  x1 = std::min(x1, static_cast<int>(clip.right));
  if (x0 >= x1) return;
  std::fill(canvas.surface.Row(y) + x0, canvas.surface.Row(y) + x1, pixel);
  canvas.Mark(RECT{x0, y, x1, y + 1});
}

void Box(Canvas& canvas, const RECT& clip, int left, int top, int right, int bottom, uint32_t pixel) {
  const RECT r = IntersectRects(RECT{left, top, right, bottom}, clip);
  Surface& surface = canvas.surface;
  for (int y = r.top; y < r.bottom; ++y) std::fill(surface.Row(y) + r.left, surface.Row(y) + r.right, pixel);
  canvas.Mark(r);
}

bool DrawsWithPen(const Pen* pen) { return pen && pen->style != PS_NULL; }

// One pen point: a single pixel for a thin pen, a square of the pen's width
// centred on the point for a wide one.
void PenPoint(Canvas& canvas, const RECT& clip, const Pen& pen, int x, int y) {
  const uint32_t pixel = PixelOf(pen.color);
  const int w = pen.width;
  if (w == 1) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    canvas.surface.Row(y)[x] = pixel;
    canvas.Mark(RECT{x, y, x + 1, y + 1});
    return;
  }
  // Width 3 at x = 10 covers 9 to 11. An even width leans to the left and top, so width 4 covers 8
  // to 11.
  Box(canvas, clip, x - w / 2, y - w / 2, x - w / 2 + w, y - w / 2 + w, pixel);
}

// A line from a to b; the last point is left out for a thin pen (so that
// joined lines touch each point once) and kept for a wide one. Point i of n
// steps along the major axis lies at the nearest pixel of the minor axis
// (halves move on), so only the steps that reach the clip are walked.
void PenLine(Canvas& canvas, const RECT& clip, const Pen& pen, POINT a, POINT b) {
  // Differences are taken in 64 bits. With points clamped by ToDevice they stay within 2^28, so
  // the product 2 * i * minorSpan further down stays within 2^57.
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t steps = std::max(adx, ady);
  const int64_t last = pen.width > 1 ? steps : steps - 1;
  // A thin line from a point to itself has last = -1 and draws nothing; a wide one has last = 0
  // and leaves one square.
  if (last < 0) return;
  const bool xMajor = adx >= ady;
  const int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t minorSpan = xMajor ? ady : adx;
  // Widening the clip by the pen's width keeps steps whose centre lies outside while part of their
  // square still shows.
  const int64_t margin = pen.width;
  const int64_t low = (xMajor ? clip.left : clip.top) - margin, high = (xMajor ? clip.right : clip.bottom) + margin;
  int64_t first = 0, end = last;
  if (steps > 0) {
    // Steps whose major coordinate lies within low .. high.
    const int64_t toLow = (low - major0) * majorStep, toHigh = (high - major0) * majorStep;
    first = std::max<int64_t>(0, std::min(toLow, toHigh));
    end = std::min(last, std::max(toLow, toHigh));
  }
  for (int64_t i = first; i <= end; ++i) {
    const int64_t major = major0 + majorStep * i;
    // Integer rounding to the nearest pixel. From (0,0) to (4,2), steps 0 to 3 give y = 0, 1, 1,
    // 2: step 1 lies at exactly one half and moves on, since (2*1*2 + 4) / 8 = 1. A wide line of
    // zero steps skips the division.
    const int64_t minor = steps == 0 ? minor0 : minor0 + minorStep * ((2 * i * minorSpan + steps) / (2 * steps));
    const int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
    PenPoint(canvas, clip, pen, static_cast<int>(px), static_cast<int>(py));
  }
}

// Fills the inside of a closed polygon: the pixels whose centres lie inside by
// the alternate rule, so right and bottom edges stay outside.
void FillPolygon(Canvas& canvas, const RECT& clip, const std::vector<POINT>& points, uint32_t pixel) {
  // There must be at least one point. Reducing top and bottom to the clip afterwards limits the
  // scan to visible rows, even for a very large polygon.
  int top = points[0].y, bottom = points[0].y;
  for (const POINT& p : points)
    top = std::min(top, static_cast<int>(p.y)), bottom = std::max(bottom, static_cast<int>(p.y));
  top = std::max(top, static_cast<int>(clip.top));
  bottom = std::min(bottom, static_cast<int>(clip.bottom));
  std::vector<double> crossings;
  const size_t n = points.size();
  for (int y = top; y < bottom; ++y) {
    // Rows are tested at their middle. Vertices have whole coordinates, so no vertex falls exactly
    // on the scan line, and a corner shared by two edges cannot be counted ambiguously.
    const double yc = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const POINT& p = points[i];
      const POINT& q = points[(i + 1) % n];
      // Keeps only edges whose ends lie on opposite sides of the scan line. Horizontal edges drop
      // out as well, so the division below cannot be by zero.
      if (p.y == q.y || (yc >= p.y) == (yc >= q.y)) continue;
      crossings.push_back(p.x + (yc - p.y) * (static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // In sorted order the inside lies between the first and second crossing, the third and fourth,
    // and so on, which leaves doubly covered areas empty.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const double right = clip.right;
      // Picks the first pixel whose centre is at or beyond the crossing: 2.0 gives 2 and 2.6 gives
      // 3. A span from 2.0 to 5.0 therefore fills pixels 2, 3 and 4. The clamp keeps the value
      // within int for the cast, and Span does the exact cut.
      const double from = std::clamp(std::ceil(crossings[k] - 0.5), -1.0, right);
      const double to = std::clamp(std::ceil(crossings[k + 1] - 0.5), -1.0, right);
      Span(canvas, clip, y, static_cast<int>(from), static_cast<int>(to), pixel);
    }
  }
}

// Text colour over a pixel with the glyph's coverage; alpha goes the same way,
// so text on a transparent area stays premultiplied.
inline uint32_t Blend(uint32_t text, uint32_t under, uint32_t coverage) {
  // Two channels are handled at once, each in its own 16-bit half. The largest sum, 255 * 255 +
  // 128 = 65153, still fits, so nothing carries into the neighbour.
  const uint32_t rest = 255 - coverage;
  uint32_t rb = (text & 0x00FF00FF) * coverage + (under & 0x00FF00FF) * rest + 0x00800080;
  uint32_t ag = ((text >> 8) & 0x00FF00FF) * coverage + ((under >> 8) & 0x00FF00FF) * rest + 0x00800080;
  // Divides by 255 with rounding, without a division. For text 255 over 0 at coverage 128: 32640 +
  // 128 = 32768, adding its high byte 128 gives 32896, and the shift by 8 yields 128.
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  ag = ((ag + ((ag >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  return rb | (ag << 8);
}

void DrawGlyph(Canvas& canvas, const RECT& clip, const GlyphImage& glyph, int left, int top, uint32_t pixel) {
  const RECT area = IntersectRects(RECT{left, top, left + glyph.width, top + glyph.rows}, clip);
  // The whole clipped glyph box is marked, including pixels with zero coverage, so the reported
  // bounds can be larger than what changed.
  canvas.Mark(area);
  for (int y = area.top; y < area.bottom; ++y) {
    // Indexed from the unclipped top and left, so a glyph cut off at an edge still reads the
    // matching part of its coverage.
    const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(y - top) * glyph.width;
    uint32_t* row = canvas.surface.Row(y);
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t c = coverage[x - left];
      if (c == 255) row[x] = pixel;
      else if (c != 0) row[x] = Blend(pixel, row[x], c);
    }
  }
}

// One line of text with its cell's top-left corner at the device point x, y.
void DrawTextLine(Canvas& canvas, const RECT& clip, const State& s, int x, int y, const char* text, int count) {
  const FontFace& face = *s.font->face;
  const FontMetrics& m = face.Metrics();
  const int width = face.TextWidth(text, count);
  // The background is painted before any glyph, as wide as the measured text, so a glyph that
  // reaches into its neighbour's cell is not wiped out.
  if (s.bkMode == OPAQUE) Box(canvas, clip, x, y, x + width, y + m.height, PixelOf(s.bkColor));
  const uint32_t pixel = PixelOf(s.textColor);
  const int baseline = y + m.ascent;
  int pen = x;
  // Stops once the pen is well past the right edge. The extra margin allows for glyphs whose image
  // starts to the left of the pen position.
  for (int i = 0; i < count && pen < clip.right + m.maxCharWidth + m.emPixels; ++i) {
    const GlyphImage& glyph = face.Glyph(static_cast<unsigned char>(text[i]));
    if (!glyph.coverage.empty()) DrawGlyph(canvas, clip, glyph, pen + glyph.left, baseline - glyph.top, pixel);
    pen += glyph.advance;
  }
  const LOGFONT& logical = s.font->logical;
  if (logical.lfUnderline) {
    // The underline is centred on its offset below the baseline: offset 2 and thickness 2 start
    // one pixel below it. The strike-out line further down is measured upwards from the baseline
    // instead.
    const int top = baseline + m.underlineOffset - m.underlineThickness / 2;
    Box(canvas, clip, x, top, x + width, top + m.underlineThickness, pixel);
  }
  if (logical.lfStrikeOut) {
    const int top = baseline - m.strikeoutOffset;
    Box(canvas, clip, x, top, x + width, top + m.strikeoutThickness, pixel);
  }
}

// ---- Pictures ----

struct Picture {
  BITMAPINFOHEADER header;
  const uint8_t* bits;
  uint32_t stride;
  int width, height;
  bool bottomUp;
  uint32_t palette[256];
};

// Validates the header and fills the picture in, or reports the reason and returns false with the
// picture only partly set. Size and bit count are checked before anything is derived from them,
// since the stride, the colour count and the conversion rely on their ranges.
bool ReadPicture(const BITMAPINFO* info, const void* bits, Picture& picture) {
  std::memcpy(&picture.header, info, sizeof picture.header);
  const BITMAPINFOHEADER& h = picture.header;
  const char* problem = nullptr;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) problem = "header too small";
  else if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight < -kMaxDibSide ||
           h.biHeight > kMaxDibSide)
    problem = "bad size";
  else if (h.biCompression != BI_RGB) problem = "compressed";
  else if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
           h.biBitCount != 32)
    problem = "unsupported bit count";
  if (problem) {
    ReportDrawing("drawing: picture refused (%s): width %d, height %d, %u bits, compression %u\n", problem,
                  static_cast<int>(h.biWidth), static_cast<int>(h.biHeight), unsigned{h.biBitCount},
                  unsigned{h.biCompression});
    return false;
  }
  picture.bits = static_cast<const uint8_t*>(bits);
  picture.width = h.biWidth;
  picture.height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  // A positive height means that the bottom row is stored first and a negative one that the top
  // row is. From here on height is positive and this flag carries the order.
  picture.bottomUp = h.biHeight > 0;
  picture.stride = DibStride(h.biWidth, h.biBitCount);
  // Entries beyond the colour table keep this value, so a pixel index larger than the table still
  // reads something defined.
  std::fill(std::begin(picture.palette), std::end(picture.palette), kPixelAlpha);
  // The table begins after biSize bytes, not after the size of the structure, because longer
  // header variants are accepted. Its entries are blue, green, red and an ignored fourth byte.
  const auto* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  const uint32_t colours = DibColorCount(h);
  for (uint32_t i = 0; i < colours; ++i)
    picture.palette[i] = MakePixel(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
  return true;
}

// Converts columns from .. to - 1 of one stored row into surface pixels.
void ConvertRow(const Picture& p, const uint8_t* row, int from, int to, uint32_t* out) {
  switch (p.header.biBitCount) {
    case 1:
      // The leftmost pixel is the top bit: column 10 is bit 5 of byte 1. The 4-bit case likewise
      // takes the high half of the byte for even columns.
      for (int x = from; x < to; ++x) out[x - from] = p.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = from; x < to; ++x) out[x - from] = p.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      break;
    case 8:
      for (int x = from; x < to; ++x) out[x - from] = p.palette[row[x]];
      break;
    case 16:
      for (int x = from; x < to; ++x) {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Widens 5 bits to 8 by repeating the top bits, so full intensity stays full: 31 gives 248
        // | 7 = 255, and 16 gives 128 | 4 = 132.
        out[x - from] = MakePixel((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
      }
      break;
    case 24:
      for (int x = from; x < to; ++x) out[x - from] = MakePixel(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      break;
    case 32:
      for (int x = from; x < to; ++x) out[x - from] = MakePixel(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
      break;
  }
}

// The source index of each destination index 0 .. count - 1 (nearest pixel),
// -1 where it falls outside 0 .. limit - 1.
std::vector<int> SourceIndices(int first, int count, int64_t sourceStart, int sourceSize, int destSize, int limit) {
  std::vector<int> map(count);
  for (int i = 0; i < count; ++i) {
    const int64_t s = sourceStart + (int64_t{first + i} * sourceSize) / destSize;
    map[i] = s >= 0 && s < limit ? static_cast<int>(s) : -1;
  }
  return map;
}

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---- Objects ----

HFONT CreateFontIndirect(const LOGFONT* logical) {
  if (!logical) return nullptr;
  auto* font = new Font;
  SetFont(*font, *logical);
  // Registered only after the face is set, so a font found through its handle is complete.
  return Register(font);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
  LOGFONT logical;
  logical.lfHeight = height;
  logical.lfWidth = width;
  logical.lfEscapement = escapement;
  logical.lfOrientation = orientation;
  logical.lfWeight = weight;
  logical.lfItalic = static_cast<BYTE>(italic);
  logical.lfUnderline = static_cast<BYTE>(underline);
  logical.lfStrikeOut = static_cast<BYTE>(strikeOut);
  logical.lfCharSet = static_cast<BYTE>(charSet);
  logical.lfOutPrecision = static_cast<BYTE>(outPrecision);
  logical.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  logical.lfQuality = static_cast<BYTE>(quality);
  logical.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::snprintf(logical.lfFaceName, kFaceNameSize, "%s", face);
  return CreateFontIndirect(&logical);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* pen = new Pen;
  pen->style = style;
  // Width 0 becomes 1, the thin pen. The drawing code depends on a width of at least 1.
  pen->width = std::clamp(width, 1, kMaxPenWidth);
  // Only the three colour bytes are kept; the other creation and colour functions mask in the same
  // way.
  pen->color = color & 0xFFFFFF;
  return Register(pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* brush = new Brush;
  brush->color = color & 0xFFFFFF;
  return Register(brush);
}

// The context is only checked for being live; nothing is copied from it. The surface is created
// before the Bitmap object, so a size that Surface::Create refuses returns null with nothing to
// undo.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!GdiInternals::Context(dc)) return nullptr;
  auto surface = Surface::Create(width, height);
  if (!surface) return nullptr;
  surface->Fill(kPixelAlpha);
  auto* bitmap = new Bitmap;
  bitmap->surface = std::move(surface);
  return Register(bitmap);
}

// The handles are owned by the stock block. They can be selected and deleted like others, but
// deletion has no effect on them, and an unknown number gives null.
HGDIOBJ GetStockObject(int which) {
  Stock& s = Stocks();
  switch (which) {
    case WHITE_BRUSH: return static_cast<Brush*>(&s.white);
    case BLACK_BRUSH: return static_cast<Brush*>(&s.black);
    case NULL_BRUSH: return static_cast<Brush*>(&s.null);
    case WHITE_PEN: return static_cast<Pen*>(&s.whitePen);
    case BLACK_PEN: return static_cast<Pen*>(&s.blackPen);
    case NULL_PEN: return static_cast<Pen*>(&s.nullPen);
    case SYSTEM_FONT: return static_cast<Font*>(&s.systemFont);
    case SYSTEM_FIXED_FONT: return static_cast<Font*>(&s.fixedFont);
    default: return nullptr;
  }
}

// Returns 0 for an unknown handle and also for a second deletion while the first is still pending,
// since Usable no longer finds the object. Success therefore does not mean that the memory is
// already free.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = Usable(object);
  if (!o) return 0;
  if (o->stock) return 1;
  // Still selected somewhere: freed when the last context lets go of it.
  if (o->uses > 0) o->deletePending = true;
  else Destroy(o);
  return 1;
}

int GetObjectType(HGDIOBJ object) {
  // The cast is harmless for a handle that is not a context, because the lookup compares only the
  // address. Contexts sit in a separate set, so they are tried first.
  if (DeviceContext* dc = GdiInternals::Context(static_cast<HDC>(object)))
    return dc->IsMemoryContext() ? OBJ_MEMDC : OBJ_DC;
  const GdiObject* o = Usable(object);
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
  }
  return 0;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
  const GdiObject* o = Usable(object);
  if (!o) return 0;
  // Shared size protocol for the records: without a buffer it returns the bytes needed, with a
  // buffer that is too small it returns 0 and writes nothing, and otherwise it copies the record
  // and returns its size.
  auto give = [&](const auto& record) {
    constexpr int needed = static_cast<int>(sizeof record);
    if (!buffer) return needed;
    if (size < needed) return 0;
    std::memcpy(buffer, &record, sizeof record);
    return needed;
  };
  switch (o->kind) {
    case ObjectKind::Font: return give(static_cast<const Font*>(o)->logical);
    case ObjectKind::Pen: {
      const auto* pen = static_cast<const Pen*>(o);
      return give(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color});
    }
    case ObjectKind::Brush: {
      const auto* brush = static_cast<const Brush*>(o);
      return give(LOGBRUSH{brush->null ? BS_NULL : BS_SOLID, brush->color, 0});
    }
    case ObjectKind::Bitmap: return 0;
  }
  return 0;
}

// The surface still belongs to the bitmap, so the pointer is good only until the bitmap is
// destroyed.
Surface* BitmapSurface(HBITMAP bitmap) {
  Bitmap* b = UsableAs<Bitmap, ObjectKind::Bitmap>(bitmap);
  return b ? b->surface.get() : nullptr;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = GdiInternals::Context(dc);
  GdiObject* o = Usable(object);
  if (!context || !o) return nullptr;
  return GdiInternals::Select(*context, o);
}

// The new context starts on the shared stock bitmap of 1 by 1 pixel, so a bitmap has to be
// selected before drawing is of use. Only the screen size is taken over from the given context,
// not its selections or colours.
HDC CreateCompatibleDC(HDC dc) {
  if (!dc) return GdiInternals::NewMemoryContext(kDefaultScreenWidth, kDefaultScreenHeight);
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return nullptr;
  return GdiInternals::NewMemoryContext(GdiInternals::ScreenWidth(*context), GdiInternals::ScreenHeight(*context));
}

// Refuses contexts that are not memory contexts, as those were built on a surface by other code.
// Deleting runs TearDown, which removes the handle and releases the selections.
BOOL DeleteDC(HDC dc) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !context->IsMemoryContext()) return 0;
  delete context;
  return 1;
}

// ---- State ----

int SaveDC(HDC dc) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  auto& saved = GdiInternals::Saved(*context);
  saved.push_back(GdiInternals::StateOf(*context));
  // The copy needs holds of its own: an object selected now may be replaced and deleted before the
  // state is restored.
  GdiInternals::RetainState(saved.back());
  // The result is the level, counted from 1, that RestoreDC accepts as a positive number.
  return static_cast<int>(saved.size());
}

BOOL RestoreDC(HDC dc, int which) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || which == 0) return 0;
  const int64_t count = static_cast<int64_t>(GdiInternals::Saved(*context).size());
  // Positive numbers name a level and negative ones count back from the latest. With 3 saved
  // states, 1 gives index 0, -1 gives index 2, and -4 gives -1, which is refused. The sum is made
  // in 64 bits so that extreme values cannot wrap.
  const int64_t index = which < 0 ? count + which : int64_t{which} - 1;
  if (index < 0 || index >= count) return 0;
  GdiInternals::Restore(*context, static_cast<size_t>(index));
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  const int width = GdiInternals::ScreenWidth(*context), height = GdiInternals::ScreenHeight(*context);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return kLogicalPixelsPerInch;
    case HORZRES: return width;
    case VERTRES: return height;
    // The physical size is derived from the pixel count and the logical resolution, so it agrees
    // with HORZRES and LOGPIXELSX.
    case HORZSIZE: return static_cast<int>(std::lround(width * kMillimetresPerInch / kLogicalPixelsPerInch));
    case VERTSIZE: return static_cast<int>(std::lround(height * kMillimetresPerInch / kLogicalPixelsPerInch));
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    default: return 0;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* context = GdiInternals::Context(dc);
  // Cannot be mistaken for a colour set through this function, because the top byte is masked off
  // when storing.
  if (!context) return 0xFFFFFFFF;
  return std::exchange(GdiInternals::StateOf(*context).textColor, color & 0xFFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0xFFFFFFFF;
  return std::exchange(GdiInternals::StateOf(*context).bkColor, color & 0xFFFFFF);
}

// OPAQUE makes DrawTextLine paint the text cell in the background colour first. An unknown mode is
// refused with 0 and the current one stays.
int SetBkMode(HDC dc, int mode) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(GdiInternals::StateOf(*context).bkMode, mode);
}

int SetGraphicsMode(HDC dc, int mode) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  return std::exchange(GdiInternals::StateOf(*context).graphicsMode, mode);
}

BOOL ModifyWorldTransform(HDC dc, const XFORM* transform, DWORD mode) {
  if (!GdiInternals::Context(dc)) return 0;
  if (mode == MWT_IDENTITY) return 1;
  // Multiplying by the identity leaves the identity; anything else would need
  // a world transform, which this context does not have.
  const bool identity = transform && transform->eM11 == 1 && transform->eM12 == 0 && transform->eM21 == 0 &&
                        transform->eM22 == 1 && transform->eDx == 0 && transform->eDy == 0;
  return identity ? 1 : 0;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  POINT& origin = GdiInternals::StateOf(*context).viewportOrg;
  if (previous) *previous = origin;
  origin = POINT{x, y};
  return 1;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  POINT& origin = GdiInternals::StateOf(*context).windowOrg;
  if (previous) *previous = origin;
  origin = POINT{x, y};
  return 1;
}

// The inverse of LPtoDP: with window origin 10 and viewport origin 100, device 95 gives logical 5.
// Points are converted in place, and a null array is accepted only for a count of 0. Results are
// limited to the 32-bit range, not to the narrower range ToDevice uses.
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || (!points && count > 0) || count < 0) return 0;
  const State& s = GdiInternals::StateOf(*context);
  for (int i = 0; i < count; ++i) {
    points[i].x = Saturate(int64_t{points[i].x} - s.viewportOrg.x + s.windowOrg.x);
    points[i].y = Saturate(int64_t{points[i].y} - s.viewportOrg.y + s.windowOrg.y);
  }
  return 1;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || (!points && count > 0) || count < 0) return 0;
  const State& s = GdiInternals::StateOf(*context);
  for (int i = 0; i < count; ++i) {
    points[i].x = Saturate(int64_t{points[i].x} + s.viewportOrg.x - s.windowOrg.x);
    points[i].y = Saturate(int64_t{points[i].y} + s.viewportOrg.y - s.windowOrg.y);
  }
  return 1;
}

// ---- Text ----

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || count < 0 || (!text && count > 0)) return 0;
  const State& s = GdiInternals::StateOf(*context);
  const POINT at = ToDevice(s, x, y);
  Canvas canvas(*context);
  DrawTextLine(canvas, canvas.Bounds(), s, at.x, at.y, text, count);
  return 1;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !size || count < 0 || (!text && count > 0)) return 0;
  const FontFace& face = *GdiInternals::StateOf(*context).font->face;
  // Uses the same TextWidth as the drawing code, so the measured size matches the opaque
  // background box.
  size->cx = face.TextWidth(text, count);
  size->cy = face.Metrics().height;
  return 1;
}

// Sizes, weight and slant describe the face actually found, which may differ from what was
// requested. Underline and strike-out come from the logical font, because DrawTextLine adds them
// itself.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !metrics) return 0;
  const Font& font = *GdiInternals::StateOf(*context).font;
  const FontMetrics& m = font.face->Metrics();
  const LOGFONT& logical = font.logical;
  TEXTMETRIC& t = *metrics;
  t.tmHeight = m.height;
  t.tmAscent = m.ascent;
  t.tmDescent = m.descent;
  t.tmInternalLeading = m.internalLeading;
  t.tmExternalLeading = m.externalLeading;
  t.tmAveCharWidth = m.aveCharWidth;
  t.tmMaxCharWidth = m.maxCharWidth;
  t.tmWeight = m.bold ? FW_BOLD : FW_NORMAL;
  t.tmOverhang = 0;
  t.tmDigitizedAspectX = t.tmDigitizedAspectY = kLogicalPixelsPerInch;
  t.tmFirstChar = 0x20;
  t.tmLastChar = 0xFF;
  t.tmDefaultChar = '?';
  t.tmBreakChar = ' ';
  t.tmItalic = m.italic ? 1 : 0;
  t.tmUnderlined = logical.lfUnderline ? 1 : 0;
  t.tmStruckOut = logical.lfStrikeOut ? 1 : 0;
  // Bit 0 set means variable pitch (the bit is inverted from its name); 2 vector, 4
  // TrueType; the high half the family: modern (fixed), swiss or roman.
  constexpr BYTE kVariable = 0x01, kVector = 0x02, kTrueType = 0x04;
  // Indexed by the numeric value of m.family, so the entries have to follow the order of
  // FontFamily. A variable-pitch face with family 0x20 gives 0x01 | 0x02 | 0x04 | 0x20 = 0x27.
  constexpr BYTE kFamily[] = {0x20, 0x30, 0x10};
  const bool fixed = m.family == FontFamily::Mono;
  t.tmPitchAndFamily =
      static_cast<BYTE>((fixed ? 0 : kVariable) | kVector | kTrueType | kFamily[static_cast<int>(m.family)]);
  t.tmCharSet = RUSSIAN_CHARSET;
  return 1;
}

int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !rect || !text) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  const State& s = GdiInternals::StateOf(*context);
  const FontFace& face = *s.font->face;
  const int lineHeight = face.Metrics().height;
  Canvas canvas(*context);

  // The corners are mapped one by one, and the alignment below works in device units, the same
  // units as the text widths and line height.
  const POINT topLeft = ToDevice(s, rect->left, rect->top);
  const POINT bottomRight = ToDevice(s, rect->right, rect->bottom);
  const RECT box{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  const RECT clip = (format & DT_NOCLIP) ? canvas.Bounds() : IntersectRects(box, canvas.Bounds());

  // The lines: the whole text on one line, or split at line feeds.
  std::vector<std::pair<const char*, int>> lines;
  if (format & DT_SINGLELINE) {
    // Line feeds are not looked for here and go to DrawTextLine like other bytes.
    lines.emplace_back(text, count);
  } else {
    int start = 0;
    // Runs one step past the text so that the last line is added without a closing feed; empty
    // text gives one empty line. For "A\r\nB" the feed at index 2 ends a line, the return before
    // it is dropped, and the lines are "A" and "B".
    for (int i = 0; i <= count; ++i) {
      if (i < count && text[i] != '\n') continue;
      int end = i;
      if (end > start && text[end - 1] == '\r') --end;
      lines.emplace_back(text + start, end - start);
      start = i + 1;
    }
  }

  int y = box.top;
  if (format & DT_SINGLELINE) {
    // For a box from 10 to 60 and a line height of 16, y becomes 10 + (50 - 16) / 2 = 27, and the
    // function later returns 27 + 16 - 10 = 33.
    if (format & DT_VCENTER) y = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = box.bottom - lineHeight;
  }
  const int firstY = y;
  for (const auto& [line, length] : lines) {
    const int width = face.TextWidth(line, length);
    int x = box.left;
    // Text wider than the box gets a negative offset and sticks out equally on both sides: width
    // 60 in a box of 40 starts 10 pixels to its left. The clip then cuts it unless DT_NOCLIP is
    // given.
    if (format & DT_CENTER) x = box.left + (box.right - box.left - width) / 2;
    else if (format & DT_RIGHT) x = box.right - width;
    DrawTextLine(canvas, clip, s, x, y, line, length);
    y += lineHeight;
  }
  // With vertical placement the result is the offset from the top of the
  // rectangle to the bottom of the text; otherwise the text's height.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return firstY + lineHeight - box.top;
  return y - firstY;
}

// ---- Lines and shapes ----

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  // Kept in logical units, so changing an origin before the next LineTo also shifts where that
  // line starts. As part of the state it is saved and restored with it.
  POINT& position = GdiInternals::StateOf(*context).penPosition;
  if (previous) *previous = position;
  position = POINT{x, y};
  return 1;
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  State& s = GdiInternals::StateOf(*context);
  Canvas canvas(*context);
  if (DrawsWithPen(s.pen))
    PenLine(canvas, canvas.Bounds(), *s.pen, ToDevice(s, s.penPosition.x, s.penPosition.y), ToDevice(s, x, y));
  // Moves on even when the pen is null, so a later LineTo with a visible pen starts from the right
  // place.
  s.penPosition = POINT{x, y};
  return 1;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !points || count < 2) return 0;
  const State& s = GdiInternals::StateOf(*context);
  if (!DrawsWithPen(s.pen)) return 1;
  Canvas canvas(*context);
  // With a thin pen each segment omits its end, which the next segment draws as its start; the
  // very last point of the polyline stays undrawn. The current pen position is left as it was.
  for (int i = 0; i + 1 < count; ++i)
    PenLine(canvas, canvas.Bounds(), *s.pen, ToDevice(s, points[i].x, points[i].y),
            ToDevice(s, points[i + 1].x, points[i + 1].y));
  return 1;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !points || count < 2) return 0;
  const State& s = GdiInternals::StateOf(*context);
  Canvas canvas(*context);
  std::vector<POINT> device(count);
  for (int i = 0; i < count; ++i) device[i] = ToDevice(s, points[i].x, points[i].y);
  // Filled before the outline, because the fill leaves out the right and bottom edges and the pen
  // then covers the border.
  if (!s.brush->null) FillPolygon(canvas, canvas.Bounds(), device, PixelOf(s.brush->color));
  if (DrawsWithPen(s.pen))
    for (int i = 0; i < count; ++i) PenLine(canvas, canvas.Bounds(), *s.pen, device[i], device[(i + 1) % count]);
  return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context) return 0;
  const State& s = GdiInternals::StateOf(*context);
  Canvas canvas(*context);
  const RECT clip = canvas.Bounds();
  // Ordering the corners first makes swapped arguments draw the same rectangle.
  POINT a = ToDevice(s, std::min(left, right), std::min(top, bottom));
  POINT b = ToDevice(s, std::max(left, right), std::max(top, bottom));
  if (b.x <= a.x || b.y <= a.y) return 1;
  const bool pen = DrawsWithPen(s.pen);
  if (!s.brush->null) {
    // With a pen the outermost ring of pixels is left to the outline. For (0,0) to (10,5) the fill
    // covers columns 1 to 8 and rows 1 to 3.
    const int inset = pen ? 1 : 0;
    Box(canvas, clip, a.x + inset, a.y + inset, b.x - inset, b.y - inset, PixelOf(s.brush->color));
  }
  if (!pen) return 1;
  if (s.pen->width == 1) {
    const uint32_t pixel = PixelOf(s.pen->color);
    // The right and bottom coordinates are exclusive, so the outline of (0,0) to (10,5) lies in
    // columns 0 and 9 and rows 0 and 4.
    Box(canvas, clip, a.x, a.y, b.x, a.y + 1, pixel);
    Box(canvas, clip, a.x, b.y - 1, b.x, b.y, pixel);
    Box(canvas, clip, a.x, a.y, a.x + 1, b.y, pixel);
    Box(canvas, clip, b.x - 1, a.y, b.x, b.y, pixel);
    return 1;
  }
  // A wide pen is centred on the same outermost pixels as the thin outline, so it spreads both
  // outwards and inwards over the fill.
  const POINT corners[] = {{a.x, a.y}, {b.x - 1, a.y}, {b.x - 1, b.y - 1}, {a.x, b.y - 1}};
  for (int i = 0; i < 4; ++i) PenLine(canvas, clip, *s.pen, corners[i], corners[(i + 1) % 4]);
  return 1;
}

// Works with the brush passed in and leaves the selected one alone. A null brush counts as success
// and draws nothing, while a handle of another kind fails.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* context = GdiInternals::Context(dc);
  const Brush* fill = UsableAs<Brush, ObjectKind::Brush>(brush);
  if (!context || !rect || !fill) return 0;
  if (fill->null) return 1;
  const State& s = GdiInternals::StateOf(*context);
  const POINT a = ToDevice(s, rect->left, rect->top), b = ToDevice(s, rect->right, rect->bottom);
  Canvas canvas(*context);
  Box(canvas, canvas.Bounds(), a.x, a.y, b.x, b.y, PixelOf(fill->color));
  return 1;
}

// ---- Pictures and copies ----

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* context = GdiInternals::Context(dc);
  if (!context || !bits || !info) return 0;
  if (usage != DIB_RGB_COLORS || rop != SRCCOPY) {
    ReportDrawing("drawing: picture not drawn: only RGB colours and plain copies are supported\n");
    return 0;
  }
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return 0;
  Picture picture;
  if (!ReadPicture(info, bits, picture)) return 0;

  const State& s = GdiInternals::StateOf(*context);
  Canvas canvas(*context);
  Surface& surface = canvas.surface;
  const POINT at = ToDevice(s, x, y);
  // The far edges are added in 64 bits and limited, since a huge width would otherwise overflow
  // int.
  const RECT dest = IntersectRects(RECT{at.x, at.y, Saturate(int64_t{at.x} + width), Saturate(int64_t{at.y} + height)},
                                   surface.Bounds());
  // Being entirely outside the surface is not an error, so the result is the same as for a drawn
  // picture; 0 is kept for refused input.
  if (IsRectEmpty(dest)) return sourceHeight;

  // Source rows counted from the top of the picture.
  const int64_t topRow = picture.bottomUp ? int64_t{picture.height} - sourceY - sourceHeight : int64_t{sourceY};
  const std::vector<int> columns =
      SourceIndices(dest.left - at.x, dest.right - dest.left, sourceX, sourceWidth, width, picture.width);
  // Finds the range of source columns actually needed, so that only those are converted. If no
  // column falls inside the picture, from stays above to and nothing is drawn.
  int from = picture.width, to = 0;
  for (int c : columns)
    if (c >= 0) from = std::min(from, c), to = std::max(to, c + 1);
  if (from >= to) return sourceHeight;
  canvas.Mark(dest);

  // Drawn at its own width, a row converts straight into the surface.
  const bool sameWidth = sourceWidth == width;
  size_t firstColumn = 0;
  while (columns[firstColumn] < 0) ++firstColumn;

  std::vector<uint32_t> converted(to - from);
  // No valid source row equals -1, so the first row is converted in any case.
  int convertedRow = -1;
  for (int row = dest.top; row < dest.bottom; ++row) {
    const int64_t source = topRow + (int64_t{row - at.y} * sourceHeight) / height;
    // Destination rows that map outside the picture keep their old pixels, as do columns marked
    // -1.
    if (source < 0 || source >= picture.height) continue;
    if (sameWidth) {
      const int64_t stored = picture.bottomUp ? picture.height - 1 - source : source;
      ConvertRow(picture, picture.bits + stored * picture.stride, from, to, surface.Row(row) + dest.left + firstColumn);
      continue;
    }
    // When a picture is enlarged, neighbouring destination rows share a source row: at three times
    // the height each row is converted once and written three times.
    if (source != convertedRow) {
      // Turns the row counted from the top into its place in memory: in a bottom-up picture of
      // height 100, row 70 is stored as row 29.
      const int64_t stored = picture.bottomUp ? picture.height - 1 - source : source;
      ConvertRow(picture, picture.bits + stored * picture.stride, from, to, converted.data());
      convertedRow = static_cast<int>(source);
    }
    uint32_t* out = surface.Row(row) + dest.left;
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i] >= 0) out[i] = converted[columns[i] - from];
  }
  return sourceHeight;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  DeviceContext* context = GdiInternals::Context(dc);
  DeviceContext* from = GdiInternals::Context(source);
  if (!context || !from) return 0;
  if (rop != SRCCOPY) {
    ReportDrawing("drawing: copy not made: only plain copies are supported\n");
    return 0;
  }
  // An empty copy succeeds without touching the surface, unlike StretchDIBits, which answers 0 for
  // empty sizes.
  if (width <= 0 || height <= 0) return 1;
  const POINT at = ToDevice(GdiInternals::StateOf(*context), x, y);
  // The source point goes through the origins of the source context, which are independent of
  // those of the destination.
  const POINT in = ToDevice(GdiInternals::StateOf(*from), sourceX, sourceY);
  const RECT rect{in.x, in.y, Saturate(int64_t{in.x} + width), Saturate(int64_t{in.y} + height)};
  Canvas canvas(*context);
  // The rectangle returned by Blit is what gets marked as drawn.
  canvas.Mark(canvas.surface.Blit(at.x, at.y, GdiInternals::Pixels(*from), rect, false));
  return 1;
}

}  // namespace platform
