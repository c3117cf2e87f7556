// A component that supplies only gfxInit, and fails it: loaded after the
// render component, it stands for a render whose start-up fails.
#include <cstdint>

#include "core/components/CoreLinkTable.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void dll_connect(CoreLinkTable*) {}
EXPORT int32_t gfxInit() { return 0; }
