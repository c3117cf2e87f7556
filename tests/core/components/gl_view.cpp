// Test component "glview": makes an OpenGL context on the main window it is
// handed in word 128, as the render component does, and reports the result.
#include <SDL.h>

#include "platform/window.h"
#include "tests/core/components/test_component.h"

namespace {
SDL_GLContext context = nullptr;
CoreLinkTable* linked = nullptr;
}  // namespace

COMPONENT_EXPORT void dll_connect(CoreLinkTable* table) {
  linked = table;
  auto* window = static_cast<SDL_Window*>(platform::NativeWindowOf(static_cast<platform::WindowHandle>(table->mainWindow)));
  context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context)
    table->LogPrintf("glview: context made\n");
  else
    table->LogPrintf("glview: no context: %s\n", window ? SDL_GetError() : "no window");
}

COMPONENT_EXPORT void dll_disconnect() {
  if (context) SDL_GL_DeleteContext(context);
  context = nullptr;
  if (linked) linked->LogPrintf("glview: disconnected\n");
}
