// Test component "nodisconnect": dll_connect and gfxEnd, no dll_disconnect.
#include "tests/core/components/test_component.h"

COMPONENT_EXPORT void dll_connect(CoreLinkTable* table) { table->LogPrintf("nodisconnect: connected\n"); }
COMPONENT_EXPORT void gfxEnd() {}
