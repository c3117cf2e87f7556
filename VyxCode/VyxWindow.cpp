/*
 * Show and Enable record their flag first and touch the native window only when there is one, so
 * an element can be set up before it is created. The text and the two sound names all go through
 * KeepCopy and are freed by the destructor; both sounds end in one helper that is silent without a
 * file name.
 */
#include "VyxCode/VyxWindow.h"

#include <cstring>

#include "core/services/Memory.h"
#include "core/sound/Sound.h"

using namespace platform;

namespace {

// Replaces *slot with a tracked copy of text (null: none).
void KeepCopy(char*& slot, const char* text) {
  MemFree(slot);
  // Cleared before the early return and the allocation, so a null text or a failed allocation
  // leaves null, not a freed pointer.
  slot = nullptr;
  if (!text) return;
  const size_t size = std::strlen(text) + 1;
  slot = static_cast<char*>(MemAlloc(size));
  if (slot) std::memcpy(slot, text, size);
}

void PlayInterfaceSound(const char* file) {
  if (file) PlaySound(file, kInterfaceSoundPool, kInterfaceSoundPriority, false);
}

}  // namespace

void* VyxWindow::operator new(size_t size) noexcept { return MemAlloc(size); }
void VyxWindow::operator delete(void* block) noexcept { MemFree(block); }

VyxWindow::~VyxWindow() {
  MemFree(text_);
  MemFree(focusSound_);
  MemFree(pushSound_);
}

void VyxWindow::Show(int32_t flag) {
  shown = flag;
  if (!window_) return;
  // The placement's right and bottom hold a width and a height, not edges.
  if (flag)
    MoveWindow(window_, placement.left, placement.top, placement.right, placement.bottom);
  else
    MoveWindow(window_, 0, 0, 0, 0);
}

void VyxWindow::Enable(int32_t flag) {
  enabled = flag;
  if (window_) EnableWindow(window_, flag != 0);
}

void VyxWindow::SetText(const char* text) {
  // KeepCopy would take null as a request to clear, as the sound setters want.
  if (text) KeepCopy(text_, text);
}

void VyxWindow::SetFocusSound(const char* file) { KeepCopy(focusSound_, file); }
void VyxWindow::SetPushSound(const char* file) { KeepCopy(pushSound_, file); }

void VyxWindow::PlayFocusSound() {
  if (!playFocus) {
    playFocus = 1;
    return;
  }
  PlayInterfaceSound(focusSound_);
}

void VyxWindow::PlayPushSound() { PlayInterfaceSound(pushSound_); }
