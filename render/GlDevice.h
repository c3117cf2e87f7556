// The OpenGL side of the render component: the context on the main window,
// the frame (a colour and depth framebuffer at the render resolution, kept
// between frames), the drawing of screen vertices and of the deferred lists
// (in the batches of render/DeferredBatches.h, from buffers that keep their
// storage from frame to frame), the textures on the device, and the
// presentation, which shows the frame with the CPU overlay composed over it.
// Depth 0..1 of the game's matrices is mapped to OpenGL's clip space here;
// nothing else of the component knows OpenGL.
//
// Where the window system lets the window's own pixels be written (SDL's
// window framebuffer on X11, memory the X server reads), the frame is read
// back into them and the overlay composed over it on the processor, only
// over the tiles where it has something (OverlayTiles.h), as a capture
// composes it: a software rasterizer copies a frame into the window's GL
// buffer with a full-screen draw, several times the cost of reading it back.
// Elsewhere, and when the window's size is not the frame's, the frame is
// copied (or stretched) into the window's GL buffer and the overlay laid on
// by blending, only what changed of it uploaded. A flip that reads the frame
// back into the window's pixels leaves it to the rasterizer's threads and
// returns: the frame is read and shown when the frame buffer is next drawn
// on or read, or at the next flip, whichever comes first, so that the game's
// tick runs while the frame is rasterized, as it runs while a video card
// draws (ShowFlipped shows it at once). A flip that brings nothing
// new (no 3D drawing, no overlay change, no change of the window) shows
// nothing and waits for the display's next refresh instead, as a flip in
// step with the display does. Main thread only, between Open and Close.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/DeferredBatches.h"
#include "render/DeferredLists.h"
#include "render/OverlayTiles.h"
#include "render/RenderState.h"
#include "render/RenderStatistics.h"
#include "render/Surfaces.h"
#include "render/TextureStore.h"

union SDL_Event;
struct SDL_Surface;

namespace render {

struct GlObjects;
struct SceneProgram;

// How long a flip that shows nothing new waits after the last flip: one
// refresh of a 60 Hz display.
inline constexpr std::chrono::microseconds kRepeatInterval{16667};

class GlDevice final : public TextureUploader, public FrameSource {
 public:
  GlDevice();
  ~GlDevice() override;

  // Makes the context on the window (an SDL_Window) and the frame; false
  // with the reason in error.
  bool Open(void* window, int32_t width, int32_t height, std::string& error);
  void Close();
  bool IsOpen() const { return gl_ != nullptr; }
  bool Resize(int32_t width, int32_t height, std::string& error);

  void Clear(uint32_t rgb);
  void DrawScreen(Topology topology, const ScreenVertex* vertices, int32_t count, const RenderState& state,
                  const Texture* texture);
  void DrawDeferred(const DeferredLists& lists, const RenderState& state, TextureStore& textures);
  void Flush();
  // Lays the overlay over the frame in the window, shows it and keeps the
  // frame.
  void Present(SurfaceSet& surfaces);
  // Shows the flipped frame that waits for the rasterizer, if there is one.
  void ShowFlipped();

  // FrameSource: the frame as opaque 0xAARRGGBB, top row first.
  bool ReadFrame(platform::Surface& frame) override;

  // TextureUploader.
  uint32_t Upload(const Texture& texture) override;
  void UploadRect(const Texture& texture, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Release(uint32_t device) override;

  // What was drawn since the device was made (it outlives Close and Open).
  const RenderStatistics& Statistics() const { return statistics_; }

 private:
  // One draw call of that many triangles of the game's primitives.
  void Count(uint32_t triangles);
  void ApplyState(const RenderState& state);
  // Binds the texture to unit 0; false when there is none to draw with.
  bool BindTexture(const Texture* texture);
  // The scene program of that variant, in use and given what the state
  // sets; null when it cannot be made.
  const SceneProgram* UseVariant(uint32_t key, const RenderState& state);
  bool MakeFrame(int32_t width, int32_t height, std::string& error);
  // Copies the part of the stale rectangle in which the overlay differs
  // from the device's copy into that copy; that part (empty when none), and
  // whether every pixel in it is opaque.
  platform::RECT CopyOverlay(const platform::Surface& overlay, const platform::RECT& stale, bool& opaque);
  // Uploads what the overlay's texture lags behind the device's copy.
  void UploadOverlay();
  // What a flip shows over the frame: the overlay within content, or the
  // overlay alone (all of it changed and opaque).
  struct Shown {
    platform::RECT content{};
    bool overlayAlone = false;
    bool cleared = false;  // the frame is the clear colour alone
  };
  // The window's own pixels when the frame may be shown through them (see
  // above); null otherwise.
  SDL_Surface* WindowPixels();
  // Shows the frame and the overlay (rows overlayStride pixels apart)
  // through those pixels; false when the window system refused them.
  bool ShowInWindowPixels(const uint32_t* overlay, int32_t overlayStride, const Shown& shown, SDL_Surface& pixels);
  // The frame's pixels, top row first, rows `stride` pixels apart.
  void ReadFrameRows(uint32_t* out, int32_t stride);
  // Shows them through the window's GL buffer.
  void ShowThroughGl(const Shown& shown, int drawableWidth, int drawableHeight);
  // Draws the device's overlay over those rectangles of the window (top
  // row 0), added to what the window holds by blending, or as it is.
  void LayOverlay(const std::vector<platform::RECT>& spans, bool blend);
  void WaitForRefresh();
  // Clears the frame buffer now if a clear is still to be done.
  void ResolveClear();
  void ClearNow(unsigned framebuffer, bool depthToo);
  static int WatchWindow(void* device, ::SDL_Event* event);

  std::unique_ptr<GlObjects> gl_;
  void* window_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> scratch_;
  DeferredBatches batches_;  // the last deferred frame's
  std::vector<uint32_t> shadow_;  // what the device's copy of the overlay holds
  OverlayTiles tiles_;            // and where it holds something
  platform::RECT textureStale_{};  // where the overlay's texture lags behind the copy
  bool windowPixels_ = false;      // the window's own pixels may show the frame
  bool frameChanged_ = true;      // the 3D frame was drawn on since it was last shown
  bool clearPending_ = false;     // the frame is clearColor_ alone and the frame buffer not cleared yet
  bool drawnSinceFlip_ = false;   // 3D drawing was issued since the last flip
  bool flipPending_ = false;      // flipped_ is still to be shown
  Shown flipped_;
  uint32_t clearColor_ = 0;
  std::atomic<bool> windowChanged_{true};
  int presentedWidth_ = 0, presentedHeight_ = 0;
  std::chrono::steady_clock::time_point lastFlip_{};
  RenderStatistics statistics_;
};

}  // namespace render
