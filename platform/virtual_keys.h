// Virtual key codes: the first parameter of the key messages.
//
// A key message names its key twice: by the virtual key code in the first
// parameter (what the interface's windows look at: Enter, Escape, the arrows)
// and by the set-1 scan code in the key data (what the input handler looks
// at). The virtual keys follow the key's place on a US keyboard, whatever the
// layout: letters give 'A' to 'Z', digits '0' to '9'. The event pump
// translates every key here; nothing else sees the window system's codes.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint32_t kVkBack = 0x08;
inline constexpr uint32_t kVkTab = 0x09;
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkShift = 0x10;
inline constexpr uint32_t kVkControl = 0x11;
inline constexpr uint32_t kVkMenu = 0x12;  // Alt
inline constexpr uint32_t kVkPause = 0x13;
inline constexpr uint32_t kVkCapital = 0x14;
inline constexpr uint32_t kVkEscape = 0x1B;
inline constexpr uint32_t kVkSpace = 0x20;
inline constexpr uint32_t kVkPrior = 0x21;  // Page Up
inline constexpr uint32_t kVkNext = 0x22;   // Page Down
inline constexpr uint32_t kVkEnd = 0x23;
inline constexpr uint32_t kVkHome = 0x24;
inline constexpr uint32_t kVkLeft = 0x25;
inline constexpr uint32_t kVkUp = 0x26;
inline constexpr uint32_t kVkRight = 0x27;
inline constexpr uint32_t kVkDown = 0x28;
inline constexpr uint32_t kVkSnapshot = 0x2C;  // Print Screen
inline constexpr uint32_t kVkInsert = 0x2D;
inline constexpr uint32_t kVkDelete = 0x2E;
inline constexpr uint32_t kVkNumpad0 = 0x60;  // to kVkNumpad0 + 9
inline constexpr uint32_t kVkMultiply = 0x6A;
inline constexpr uint32_t kVkAdd = 0x6B;
inline constexpr uint32_t kVkSubtract = 0x6D;
inline constexpr uint32_t kVkDecimal = 0x6E;
inline constexpr uint32_t kVkDivide = 0x6F;
inline constexpr uint32_t kVkF1 = 0x70;  // to kVkF1 + 11 (F12)
inline constexpr uint32_t kVkF4 = 0x73;
inline constexpr uint32_t kVkF10 = 0x79;
inline constexpr uint32_t kVkNumLock = 0x90;
inline constexpr uint32_t kVkScroll = 0x91;
inline constexpr uint32_t kVkOemSemicolon = 0xBA;
inline constexpr uint32_t kVkOemPlus = 0xBB;
inline constexpr uint32_t kVkOemComma = 0xBC;
inline constexpr uint32_t kVkOemMinus = 0xBD;
inline constexpr uint32_t kVkOemPeriod = 0xBE;
inline constexpr uint32_t kVkOemSlash = 0xBF;
inline constexpr uint32_t kVkOemTilde = 0xC0;
inline constexpr uint32_t kVkOemOpenBracket = 0xDB;
inline constexpr uint32_t kVkOemBackslash = 0xDC;
inline constexpr uint32_t kVkOemCloseBracket = 0xDD;
inline constexpr uint32_t kVkOemQuote = 0xDE;

// The virtual key of an SDL2 scancode (SDL_Scancode value), 0 for none.
uint32_t VirtualKeyFromSdlScancode(int sdlScancode);

}  // namespace platform
