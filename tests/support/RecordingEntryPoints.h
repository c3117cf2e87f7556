// Points the program's entry-point variables at the recording render (and
// back to null), as CoreConnect would after loading it as the one component.
#pragma once

#include "core/components/EntryPoints.h"
#include "tests/support/RecordingRender.h"

namespace recording_render {

inline void Install() {
  Reset();
  const CoreLinkTable& table = Table();
#define RECORDING_COPY(slot, name, result, params) ::name = table.name;
  OSTREL_ENTRY_POINTS(RECORDING_COPY)
#undef RECORDING_COPY
}

inline void Uninstall() {
#define RECORDING_CLEAR(slot, name, result, params) ::name = nullptr;
  OSTREL_ENTRY_POINTS(RECORDING_CLEAR)
#undef RECORDING_CLEAR
}

}  // namespace recording_render
