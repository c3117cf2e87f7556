#include "render/Surfaces.h"

#include <algorithm>

#include "platform/gdi.h"
#include "render/RectList.h"
#include "render/RenderLog.h"

namespace render {

// What every surface of one set shares; outlives the set while made surfaces
// hold it.
namespace {

platform::RECT ToRect(const Rect32& r) { return platform::RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

struct SurfaceShared {
  std::unique_ptr<platform::Surface> overlay;
  FrameSource* frame = nullptr;
  bool touched = false;
  platform::RECT dirty{};    // what may differ from the device's copy, whole after a clear
  RectList content;  // what was written since the last clear: nothing lies outside it
  RectList stale;    // what may differ from the device's copy, exactly
  class CpuSurface* active = nullptr;

  // Something was written into r: it must reach the device, and the overlay
  // may now show.
  void Touch(const platform::RECT& r) {
    if (platform::IsRectEmpty(r)) return;
    dirty = platform::UnionRects(dirty, r);
    content.Add(r);
    stale.Add(r);
    touched = true;
  }
};

class CpuSurface final : public RenderSurface {
 public:
  CpuSurface(std::shared_ptr<SurfaceShared> shared, std::unique_ptr<platform::Surface> pixels)
      : shared_(std::move(shared)), own_(std::move(pixels)) {
    if (own_) own_->SetColorKey(kRenderKeyColor);
  }

  uint32_t Release() override {
    if (IsActive()) return 1;  // the caller never owns the active surface
    delete this;
    return 0;
  }

  int32_t BltFast(int32_t x, int32_t y, RenderSurface* source, const Rect32* sourceRect, uint32_t flags) override;

  int32_t GetDC(HDC* dc) override {
    if (!dc) return kSurfaceInvalid;
    if (dc_) return kSurfaceDcAlreadyCreated;
    platform::Surface& target = Pixels();
    const platform::Surface& screen = *shared_->overlay;
    dc_ = new platform::DeviceContext(target, screen.Width(), screen.Height());
    *dc = dc_;
    return kSurfaceOk;
  }

  int32_t ReleaseDC(HDC dc) override {
    if (!dc || dc != dc_) return kSurfaceInvalid;
    if (IsActive()) shared_->Touch(dc_->Drawn());  // outside it the context left the pixels as they were
    delete dc_;
    dc_ = nullptr;
    return kSurfaceOk;
  }

  int32_t GetSurfaceDesc(SurfaceDesc* desc) override {
    if (!desc || desc->dwSize != sizeof(SurfaceDesc)) return kSurfaceInvalid;
    const platform::Surface& pixels = Pixels();
    *desc = SurfaceDesc{};
    desc->dwSize = sizeof(SurfaceDesc);
    desc->dwFlags = kSurfaceDescHeight | kSurfaceDescWidth | kSurfaceDescPitch;
    desc->dwWidth = static_cast<uint32_t>(pixels.Width());
    desc->dwHeight = static_cast<uint32_t>(pixels.Height());
    desc->lPitch = pixels.Pitch();
    return kSurfaceOk;
  }

  // CPU memory is never lost: the contents are kept as they are.
  int32_t Restore() override { return kSurfaceOk; }

  platform::Surface& Pixels() { return own_ ? *own_ : *shared_->overlay; }
  bool IsActive() const { return !own_; }
  bool HasDc() const { return dc_ != nullptr; }
  SurfaceShared& Shared() { return *shared_; }

  ~CpuSurface() override { delete dc_; }

 private:
  std::shared_ptr<SurfaceShared> shared_;
  std::unique_ptr<platform::Surface> own_;  // null: the active surface (the overlay)
  platform::DeviceContext* dc_ = nullptr;
};

namespace {

constexpr uint32_t kBltFastDoNotWait = 32;
constexpr uint32_t kBltFastKnownFlags = kBltFastSrcColorKey | kBltFastWait | kBltFastDoNotWait;

}  // namespace

int32_t CpuSurface::BltFast(int32_t x, int32_t y, RenderSurface* source, const Rect32* sourceRect, uint32_t flags) {
  auto* from = dynamic_cast<CpuSurface*>(source);
  if (!from || (flags & ~kBltFastKnownFlags)) return kSurfaceInvalid;
  // The active surface as a source is the composited frame, 3D included.
  std::unique_ptr<platform::Surface> composed;
  const platform::Surface* pixels = &from->Pixels();
  if (from->IsActive()) {
    composed = platform::Surface::Create(pixels->Width(), pixels->Height());
    if (!composed) return kSurfaceInvalid;
    if (!from->Shared().frame || !from->Shared().frame->ReadFrame(*composed)) composed->Fill(platform::kPixelAlpha);
    ComposeOverlay(*pixels, *composed);
    composed->SetColorKey(kRenderKeyColor);
    pixels = composed.get();
  }
  const platform::RECT rect = sourceRect ? ToRect(*sourceRect) : pixels->Bounds();
  const platform::RECT written = Pixels().Blit(x, y, *pixels, rect, (flags & kBltFastSrcColorKey) != 0);
  if (IsActive()) shared_->Touch(written);
  return kSurfaceOk;
}

void ComposeOverlayRow(const uint32_t* overlay, uint32_t* frame, int32_t count) {
  for (int32_t x = 0; x < count; ++x) {
    const uint32_t o = overlay[x];
    const uint32_t alpha = o >> 24;
    if (alpha == 255) {
      frame[x] = o;
      continue;
    }
    if (o == 0) {  // nothing to add, nothing taken away
      frame[x] |= platform::kPixelAlpha;
      continue;
    }
    const uint32_t u = frame[x], keep = 255 - alpha;
    uint32_t out = platform::kPixelAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = ((o >> shift) & 255) + (((u >> shift) & 255) * keep + 127) / 255;
      out |= std::min<uint32_t>(c, 255) << shift;
    }
    frame[x] = out;
  }
}

void ComposeOverlay(const platform::Surface& overlay, platform::Surface& frame) {
  const int width = std::min(overlay.Width(), frame.Width());
  const int height = std::min(overlay.Height(), frame.Height());
  for (int y = 0; y < height; ++y) ComposeOverlayRow(overlay.Row(y), frame.Row(y), width);
}

SurfaceSet::SurfaceSet(int32_t width, int32_t height) : shared_(std::make_shared<SurfaceShared>()) {
  shared_->overlay = platform::Surface::Create(width, height);
  if (!shared_->overlay) shared_->overlay = platform::Surface::Create(800, 600);
  shared_->stale.Add(shared_->overlay->Bounds());
  shared_->active = new CpuSurface(shared_, nullptr);
}

SurfaceSet::~SurfaceSet() {
  shared_->frame = nullptr;
  CpuSurface* active = shared_->active;
  shared_->active = nullptr;
  delete active;  // made surfaces keep the shared part (and the overlay) alive
}

RenderSurface* SurfaceSet::Active() { return shared_->active; }

RenderSurface* SurfaceSet::Make(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kMaxMadeSurfaceSide || height > kMaxMadeSurfaceSide) {
    Log("gfxMakeSurf: surface of %dx%d refused (sides 1 to %d)\n", width, height, kMaxMadeSurfaceSide);
    return nullptr;
  }
  auto pixels = platform::Surface::Create(width, height);
  if (!pixels) return nullptr;
  return new CpuSurface(shared_, std::move(pixels));
}

bool SurfaceSet::Resize(int32_t width, int32_t height) {
  if (shared_->active->HasDc()) return false;
  auto pixels = platform::Surface::Create(width, height);
  if (!pixels) return false;
  shared_->overlay = std::move(pixels);
  shared_->touched = false;
  shared_->dirty = shared_->overlay->Bounds();
  shared_->stale.Clear();
  shared_->stale.Add(shared_->dirty);
  shared_->content.Clear();
  return true;
}

void SurfaceSet::SetFrameSource(FrameSource* source) { shared_->frame = source; }
platform::Surface& SurfaceSet::Overlay() { return *shared_->overlay; }

void SurfaceSet::ClearOverlay() {
  // Only what was written since the last clear can be other than 0. Nothing
  // shows now, but the device's copy is stale there until the next upload.
  SurfaceShared& s = *shared_;
  for (const platform::RECT& r : s.content.Rects()) {
    s.overlay->FillRect(r, 0);
    s.stale.Add(r);
  }
  s.content.Clear();
  s.dirty = s.overlay->Bounds();
  s.touched = false;
}

bool SurfaceSet::OverlayTouched() const { return shared_->touched; }
platform::RECT SurfaceSet::OverlayDirty() const { return shared_->dirty; }
void SurfaceSet::ForgetDirty() { shared_->dirty = {}; }
platform::RECT SurfaceSet::OverlayContent() const { return shared_->content.Bounds(); }
platform::RECT SurfaceSet::OverlayStale() const { return shared_->stale.Bounds(); }
const std::vector<platform::RECT>& SurfaceSet::OverlayStaleParts() const { return shared_->stale.Rects(); }
void SurfaceSet::ForgetStale() {
  shared_->stale.Clear();
  shared_->dirty = {};
}

void SurfaceSet::Compose(std::unique_ptr<platform::Surface>& out) {
  const platform::Surface& overlay = *shared_->overlay;
  if (!out || out->Width() != overlay.Width() || out->Height() != overlay.Height())
    out = platform::Surface::Create(overlay.Width(), overlay.Height());
  if (!shared_->frame || !shared_->frame->ReadFrame(*out)) out->Fill(platform::kPixelAlpha);
  ComposeOverlay(overlay, *out);
}

platform::Surface* SurfaceSet::PixelsOf(RenderSurface* surface) {
  auto* cpu = dynamic_cast<CpuSurface*>(surface);
  return cpu ? &cpu->Pixels() : nullptr;
}

}  // namespace render
