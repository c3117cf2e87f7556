// The OpenGL side of the render component: the context on the main window,
// the frame (a colour and depth framebuffer at the render resolution, kept
// between frames), the drawing of screen vertices and of the deferred lists,
// the textures on the device, and the presentation, which composites the CPU
// overlay over the frame and shows it in the window. Depth 0..1 of the game's
// matrices is mapped to OpenGL's clip space here; nothing else of the
// component knows OpenGL. Main thread only, between Open and Close.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/DeferredLists.h"
#include "render/RenderState.h"
#include "render/Surfaces.h"
#include "render/TextureStore.h"

namespace render {

struct GlObjects;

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
  // Composites the overlay over the frame, shows it and keeps the frame.
  void Present(SurfaceSet& surfaces);

  // FrameSource: the frame as opaque 0xAARRGGBB, top row first.
  bool ReadFrame(platform::Surface& frame) override;

  // TextureUploader.
  uint32_t Upload(const Texture& texture) override;
  void UploadRect(const Texture& texture, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Release(uint32_t device) override;

 private:
  void ApplyState(const RenderState& state);
  void BindTexture(const Texture* texture, const RenderState& state);
  bool MakeFrame(int32_t width, int32_t height, std::string& error);

  std::unique_ptr<GlObjects> gl_;
  void* window_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> scratch_;
};

}  // namespace render
