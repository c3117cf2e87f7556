// The program's entry-point variables: one per name of the link table except
// sndGetDriversList (bound in the table, never copied). Every module calls the
// render component through these. They are null until CoreConnect copies the
// bound table into them, and do not change afterwards.
#pragma once

#include "core/components/CoreLinkTable.h"

#define OSTREL_DECLARE_ENTRY_VARIABLE(slot, name, result, params) extern PFN_##name name;
OSTREL_ENTRY_POINTS(OSTREL_DECLARE_ENTRY_VARIABLE)
#undef OSTREL_DECLARE_ENTRY_VARIABLE
