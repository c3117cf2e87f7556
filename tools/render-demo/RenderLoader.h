// Loads the render component as the game does, for the demo, the GL tests and
// the benchmarks: makes the main window, opens render.so from a folder, binds
// the 124 entry points by name into a link table and connects it. What the
// component logs through word 127 is kept in Lines() (and, with echo, shown
// on stderr). One loader at a time; main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "platform/surface.h"

namespace tools {

class RenderLoader {
 public:
  RenderLoader() = default;
  ~RenderLoader();
  RenderLoader(const RenderLoader&) = delete;
  RenderLoader& operator=(const RenderLoader&) = delete;

  // False, with the reason in error, when the window or the library fails or
  // a name is missing from the library. With a window given (the game's own
  // main window) the component draws on it and the loader leaves it alone.
  bool Open(const std::string& folder, std::string& error, bool echo = false, void* window = nullptr);
  void Close();

  CoreLinkTable& Table() { return table_; }
  static std::vector<std::string>& Lines();
  static bool Logged(const std::string& part);

  // The composited frame (what gfxFlip shows), read through a surface of the
  // component; empty when the component gives none.
  platform::Surface* Capture();

 private:
  void* library_ = nullptr;
  void* window_ = nullptr;
  bool ownsWindow_ = false;
  CoreLinkTable table_{};
  RenderSurface* snapshot_ = nullptr;
  std::unique_ptr<platform::Surface> copy_;
};

}  // namespace tools
