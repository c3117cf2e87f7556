// What the test component libraries share: the export attribute and the
// state a test reads back through a component's own "ComponentState".
#pragma once

#include <cstdint>

#include "core/components/CoreLinkTable.h"

#define COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

struct TestComponentState {
  int connects = 0;
  CoreLinkTable* table = nullptr;   // what dll_connect received
  void* mainWindow = nullptr;       // word 128 as dll_connect saw it
  void* (*memAlloc)(size_t) = nullptr;  // word 124 as dll_connect saw it
  uint32_t lastAmbient = 0;         // the argument of the replaced gfxSetAmbient
  int ambientCalls = 0;
};

using PFN_TestComponentState = TestComponentState* (*)();
