// Inside the window layer: the one reader of the window system's events,
// shared by the native window's pump (events.cpp) and the surface windows
// (surface_window.cpp). Nothing outside the platform layer may include this.
//
// Any thread that owns a window may read; reading is serialised. Each event
// is kept for the window it belongs to: a surface window's events for its
// owner, the native window's events and those of no window for the native
// window's pump (dropped while there is no native window, since nobody would
// take them), and the late events of a window already closed are dropped.
#pragma once

#include <SDL.h>

#include <thread>

#include "platform/events.h"

namespace platform::window_events {

// At most this many events wait for the native window's pump; older ones
// are dropped when its thread does not look for a long time.
inline constexpr size_t kMaxWaitingEvents = 4096;

// Reads what the window system has and keeps each event for its window.
void ReadEvents();

// The oldest event kept for the native window's pump, removed; false when
// none is left. Taken one at a time, so that a pump nested in a window
// procedure goes on in order.
bool NextNativeEvent(SDL_Event* event);

// The same for the surface windows of the calling thread, in the order the
// window system gave the events (whichever of its windows they belong to).
bool NextSurfaceWindowEvent(SDL_Event* event);

// Surface windows register their window-system id and their owner while
// they are open; the events kept for one are dropped when it closes.
void AddSurfaceWindow(Uint32 windowId, std::thread::id owner);
void RemoveSurfaceWindow(Uint32 windowId);

// The window an event belongs to; 0 for events of no window.
Uint32 WindowIdOf(const SDL_Event& e);

// An event of the window system as the pump delivers it; false for the kinds
// it does not deliver. closed is true once a close was seen in this pass, so
// the window system's quit after its window's close gives no second close.
bool TranslateEvent(const SDL_Event& e, InputEvent* out, bool* closed);

}  // namespace platform::window_events
