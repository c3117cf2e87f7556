// Key codes: the translation from the window system's key codes (SDL2
// scancodes, which follow the USB usage table) to the PC set-1 scan codes
// that the game's key messages carry in bits 16 to 23.
//
// The extended-key prefix is not kept: the arrow and editing keys give the
// same codes as the keypad keys they share a set-1 code with, the right Ctrl
// and Alt those of the left ones, keypad Enter that of Enter. The game never
// sees an SDL code; the event pump translates every key here before it builds
// a message. Keys without a set-1 code give 0.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kSdlScancodeCount = 512;  // SDL_NUM_SCANCODES

// The set-1 scan code of an SDL2 scancode (SDL_Scancode value), 0 for none.
uint8_t Set1FromSdlScancode(int sdlScancode);

}  // namespace platform
