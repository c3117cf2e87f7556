/*
 * Opens a shared library at run time, fills a table of function pointers from its symbols, adds
 * callbacks of its own and passes the table to the library's connect function. From then on calls
 * go out through the table, and log lines come back through LogLine into a list shared by the
 * whole process. Close undoes the steps of Open and also serves to tidy up after an Open that
 * failed halfway. Capture needs a successful Open and a video mode, since it asks the component
 * for its resolution and surfaces.
 */
#include "tools/render-demo/RenderLoader.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/gdi.h"
#include "platform/library.h"
#include "platform/window.h"

namespace tools {

namespace {

// Kept outside the class because LogLine is a plain callback with no loader to ask; the latest
// Open decides.
bool echoLines = false;

void LogLine(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // Text beyond 1023 characters is cut. No newline is added, so a line is kept and echoed just as
  // it was formatted.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  RenderLoader::Lines().emplace_back(line);
  if (echoLines) std::fputs(line, stderr);
}

// malloc(0) may return null, which would look like a failed allocation, so one byte is asked for
// instead.
void* Allocate(size_t size) { return std::malloc(size ? size : 1); }
void Free(void* block) { std::free(block); }

constexpr const char* kWindowClass = "Ostrel";

}  // namespace

// The list outlives the loader and Close does not empty it, so a search through Logged also sees
// lines from earlier loaders.
std::vector<std::string>& RenderLoader::Lines() {
  static std::vector<std::string> lines;
  return lines;
}

bool RenderLoader::Logged(const std::string& part) {
  for (const auto& line : Lines())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

RenderLoader::~RenderLoader() { Close(); }

bool RenderLoader::Open(const std::string& folder, std::string& error, bool echo, void* given) {
  echoLines = echo;
  auto window = static_cast<platform::WindowHandle>(given);
  if (!window) {
    if (!platform::IsWindowClassRegistered(kWindowClass)) platform::RegisterWindowClass({kWindowClass, 0, nullptr});
    window = platform::CreateNativeWindow(kWindowClass, "Ostrel", platform::kWindowPopup, 0, 0, 640, 480);
    if (!window) {
      error = "no main window: " + platform::WindowError();
      return false;
    }
    ownsWindow_ = true;
    platform::ShowWindow(window);
  }
  // Stored before the library is tried, so that Close can still destroy the window when a later
  // step fails.
  window_ = window;
  library_ = platform::OpenLibraryUnder(folder, "render.so", &error);
  if (!library_) return false;
  // The table is filled as an array of pointers, so its first kEntryPointCount members must be
  // pointers in the order of kEntryPointNames.
  void** slots = reinterpret_cast<void**>(&table_);
  for (int i = 0; i < kEntryPointCount; ++i) {
    slots[i] = platform::LibrarySymbol(library_, kEntryPointNames[i]);
    if (!slots[i]) {
      error = std::string("render.so has no ") + kEntryPointNames[i];
      return false;
    }
  }
  table_.MemAlloc = Allocate;
  table_.MemFree = Free;
  table_.CoreLoadItem = nullptr;
  table_.LogPrintf = LogLine;
  table_.mainWindow = window;
  auto connect = reinterpret_cast<PFN_dll_connect>(platform::LibrarySymbol(library_, "dll_connect"));
  if (!connect) {
    error = "render.so has no dll_connect";
    return false;
  }
  // Comes last, when the callbacks and the window are already in the table.
  connect(&table_);
  return true;
}

void RenderLoader::Close() {
  // The surface belongs to the component, so it is released while the library's code is still
  // loaded.
  if (snapshot_) snapshot_->Release();
  snapshot_ = nullptr;
  if (library_) {
    if (auto disconnect = reinterpret_cast<PFN_dll_disconnect>(platform::LibrarySymbol(library_, "dll_disconnect")))
      disconnect();
    platform::CloseLibrary(library_);
  }
  library_ = nullptr;
  if (window_ && ownsWindow_) platform::DestroyWindow(static_cast<platform::WindowHandle>(window_));
  window_ = nullptr;
  ownsWindow_ = false;
}

// The result is owned by copy_ and stays valid until the next Capture or the loader's destruction.
platform::Surface* RenderLoader::Capture() {
  int32_t width = 0, height = 0;
  table_.gfxGetResolution(&width, &height);
  SurfaceDesc desc{};
  desc.dwSize = sizeof desc;
  // The snapshot is reused between calls and remade only when its size no longer matches, as after
  // a change of video mode.
  if (snapshot_ && (snapshot_->GetSurfaceDesc(&desc) != kSurfaceOk || int32_t(desc.dwWidth) != width ||
                    int32_t(desc.dwHeight) != height)) {
    snapshot_->Release();
    snapshot_ = nullptr;
  }
  if (!snapshot_) snapshot_ = table_.gfxMakeSurf(width, height);
  if (!snapshot_) return nullptr;
  const Rect32 screen{0, 0, width, height};
  if (snapshot_->BltFast(0, 0, table_.gfxGetActiveSurf(), &screen, kBltFastWait) != kSurfaceOk) return nullptr;
  HDC dc = nullptr;
  if (snapshot_->GetDC(&dc) != kSurfaceOk) return nullptr;
  const platform::Surface& target = dc->Target();
  copy_ = platform::Surface::Create(target.Width(), target.Height());
  // Copied while the device context is held, so the returned surface does not depend on the
  // snapshot after ReleaseDC.
  copy_->Blit(0, 0, target, target.Bounds(), false);
  snapshot_->ReleaseDC(dc);
  return copy_.get();
}

}  // namespace tools
