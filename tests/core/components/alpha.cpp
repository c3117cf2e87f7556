// Test component "alpha": exports gfxInit (also in beta), gfxClose,
// gfxKillAllTextures, gfxFlip (only here) and sndGetDriversList; in its
// dll_connect it replaces gfxSetAmbient, which no component exports, and
// scribbles over word 128 to show that each component gets it afresh.
#include "tests/core/components/test_component.h"

namespace {

TestComponentState state;
const char* drivers[] = {"alpha driver", nullptr};

void Ambient(uint32_t rgb) {
  state.lastAmbient = rgb;
  ++state.ambientCalls;
}

}  // namespace

COMPONENT_EXPORT TestComponentState* ComponentState() { return &state; }

COMPONENT_EXPORT void dll_connect(CoreLinkTable* table) {
  ++state.connects;
  state.table = table;
  state.mainWindow = table->mainWindow;
  state.memAlloc = table->MemAlloc;
  table->LogPrintf("alpha: connected\n");
  table->gfxSetAmbient = Ambient;
  table->mainWindow = reinterpret_cast<void*>(uintptr_t{0xA1FA});
}

COMPONENT_EXPORT void dll_disconnect() {
  if (state.table) state.table->LogPrintf("alpha: disconnected\n");
}

COMPONENT_EXPORT int32_t gfxInit() { return 1; }
COMPONENT_EXPORT void gfxClose() {
  if (state.table) state.table->LogPrintf("alpha: gfxClose\n");
}
COMPONENT_EXPORT void gfxKillAllTextures() {
  if (state.table) state.table->LogPrintf("alpha: gfxKillAllTextures\n");
}
COMPONENT_EXPORT int32_t gfxFlip() { return 11; }
COMPONENT_EXPORT const char** sndGetDriversList() { return drivers; }
