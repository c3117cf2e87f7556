// Text helpers of the console, shared by its function, command and display
// sources: name comparison without regard to case (code page 1251), the
// locale-independent number reader, blank-separated words and bounded copies
// into the console's 128-character cells. Nothing here allocates or logs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console_text {

// Equal without regard to case.
bool SameName(const char* a, const char* b);
// The first length characters of text equal prefix without regard to case
// (false when text is shorter).
bool StartsWith(const char* text, const char* prefix, size_t length);

// A decimal number as the console reads one: leading white space, an
// optional sign, digits with an optional fraction and exponent; reading stops
// at the first character that does not fit and a text without a number is 0.
// Independent of the locale; no hexadecimal, infinity or NaN texts.
double ReadNumber(const char* text);
// The number as an int32: truncated toward zero, clamped to the int32 range, NaN 0.
int32_t ToInt32(double value);
// The number as a float: beyond the float range it is an infinity.
float ToFloat(double value);

// Word n (0-based) of text, words separated by blanks: its start and length.
bool FindWord(const char* text, int n, size_t* start, size_t* length);

// Copies at most size - 1 characters of text (n at most) into out and fills
// the rest of out with zeros. Returns false when text was longer.
bool CopyCell(char* out, size_t size, const char* text, size_t n);
bool CopyCell(char* out, size_t size, const char* text);

}  // namespace console_text
