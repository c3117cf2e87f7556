// Test component "onlyconnect": exports dll_connect and nothing else. It
// reports the table it received through the table's own LogPrintf.
#include "tests/core/components/test_component.h"

COMPONENT_EXPORT void dll_connect(CoreLinkTable* table) {
  table->LogPrintf("onlyconnect: table=%p MemAlloc=%p first=%p\n", static_cast<void*>(table),
                   reinterpret_cast<void*>(table->MemAlloc), reinterpret_cast<void*>(table->gfxGetActiveSurf));
}
