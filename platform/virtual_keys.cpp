/*
 * Turns an SDL scancode into a virtual key by arithmetic where both numberings run in step, and by
 * a search of a table for the remaining keys.
 */
#include "platform/virtual_keys.h"

#include <SDL.h>

namespace platform {

namespace {

struct KeyPair {
  SDL_Scancode scancode;
  uint32_t virtualKey;
};

// Each scancode stands here once, but several may share a virtual key (both Shift keys, Return and
// the keypad's Enter), so the table cannot be read backwards to find one scancode.
constexpr KeyPair kNamedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, kVkBack},
    {SDL_SCANCODE_TAB, kVkTab},
    {SDL_SCANCODE_RETURN, kVkReturn},
    {SDL_SCANCODE_KP_ENTER, kVkReturn},
    {SDL_SCANCODE_LSHIFT, kVkShift},
    {SDL_SCANCODE_RSHIFT, kVkShift},
    {SDL_SCANCODE_LCTRL, kVkControl},
    {SDL_SCANCODE_RCTRL, kVkControl},
    {SDL_SCANCODE_LALT, kVkMenu},
    {SDL_SCANCODE_RALT, kVkMenu},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_ESCAPE, kVkEscape},
    {SDL_SCANCODE_SPACE, kVkSpace},
    {SDL_SCANCODE_PAGEUP, kVkPrior},
    {SDL_SCANCODE_PAGEDOWN, kVkNext},
    {SDL_SCANCODE_END, kVkEnd},
    {SDL_SCANCODE_HOME, kVkHome},
    {SDL_SCANCODE_LEFT, kVkLeft},
    {SDL_SCANCODE_UP, kVkUp},
    {SDL_SCANCODE_RIGHT, kVkRight},
    {SDL_SCANCODE_DOWN, kVkDown},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_INSERT, kVkInsert},
    {SDL_SCANCODE_DELETE, kVkDelete},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_SEMICOLON, kVkOemSemicolon},
    {SDL_SCANCODE_EQUALS, kVkOemPlus},
    {SDL_SCANCODE_COMMA, kVkOemComma},
    {SDL_SCANCODE_MINUS, kVkOemMinus},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod},
    {SDL_SCANCODE_SLASH, kVkOemSlash},
    {SDL_SCANCODE_GRAVE, kVkOemTilde},
    {SDL_SCANCODE_LEFTBRACKET, kVkOemOpenBracket},
    {SDL_SCANCODE_BACKSLASH, kVkOemBackslash},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOemBackslash},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOemCloseBracket},
    {SDL_SCANCODE_APOSTROPHE, kVkOemQuote},
};

}  // namespace

uint32_t VirtualKeyFromSdlScancode(int sdlScancode) {
  // SDL numbers the letters in alphabetical order: SDL_SCANCODE_C is two past SDL_SCANCODE_A and
  // gives 'C'.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return 'A' + (sdlScancode - SDL_SCANCODE_A);
  // SDL puts 0 after 9, not before 1, so the digit 0 has a test of its own; the keypad digits
  // below are split for the same reason.
  if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9) return '1' + (sdlScancode - SDL_SCANCODE_1);
  if (sdlScancode == SDL_SCANCODE_0) return '0';
  // F5 is four past F1 and gives 0x70 + 4 = 0x74; F13 and later match nothing and end as 0.
  if (sdlScancode >= SDL_SCANCODE_F1 && sdlScancode <= SDL_SCANCODE_F12) return kVkF1 + (sdlScancode - SDL_SCANCODE_F1);
  if (sdlScancode >= SDL_SCANCODE_KP_1 && sdlScancode <= SDL_SCANCODE_KP_9)
    return kVkNumpad0 + 1 + (sdlScancode - SDL_SCANCODE_KP_1);
  if (sdlScancode == SDL_SCANCODE_KP_0) return kVkNumpad0;
  for (const KeyPair& pair : kNamedKeys)
    if (pair.scancode == sdlScancode) return pair.virtualKey;
  return 0;
}

}  // namespace platform
