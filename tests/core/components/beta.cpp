// Test component "beta": exports gfxInit (also in alpha) and gfxBegin (only here).
#include "tests/core/components/test_component.h"

namespace {
TestComponentState state;
}

COMPONENT_EXPORT TestComponentState* ComponentState() { return &state; }

COMPONENT_EXPORT void dll_connect(CoreLinkTable* table) {
  ++state.connects;
  state.table = table;
  state.mainWindow = table->mainWindow;
  state.memAlloc = table->MemAlloc;
  table->LogPrintf("beta: connected\n");
}

COMPONENT_EXPORT void dll_disconnect() {
  if (state.table) state.table->LogPrintf("beta: disconnected\n");
}

COMPONENT_EXPORT int32_t gfxInit() { return 2; }
COMPONENT_EXPORT void gfxBegin() {}
