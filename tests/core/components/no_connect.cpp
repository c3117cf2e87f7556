// Test library "noconnect": entry points and dll_disconnect, but no
// dll_connect, so it is not a component.
#include "tests/core/components/test_component.h"

COMPONENT_EXPORT int32_t gfxInit() { return 3; }
COMPONENT_EXPORT void dll_disconnect() {}
