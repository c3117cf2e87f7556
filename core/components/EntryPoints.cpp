#include "core/components/EntryPoints.h"

// sndGetDriversList has a variable too, so that the generated list stays
// uniform; CoreConnect never copies that slot into it.
#define OSTREL_DEFINE_ENTRY_VARIABLE(slot, name, result, params) PFN_##name name = nullptr;
OSTREL_ENTRY_POINTS(OSTREL_DEFINE_ENTRY_VARIABLE)
#undef OSTREL_DEFINE_ENTRY_VARIABLE
