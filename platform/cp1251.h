// Code page 1251, the encoding of every text the game shows or stores.
//
// The game's texts stay in code page 1251 everywhere inside the program; they
// are converted to Unicode only where they meet FreeType, SDL, the terminal
// or a file name on disk, and only through these functions.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Unicode character of a code page 1251 byte (0x98, unassigned, gives U+FFFD).
char32_t Cp1251ToUnicode(unsigned char byte);

// The code page 1251 byte of a Unicode character, or -1 when it has none.
int UnicodeToCp1251(char32_t ch);

std::string Cp1251ToUtf8(std::string_view text);

// Characters without a code page 1251 byte become the replacement byte.
std::string Utf8ToCp1251(std::string_view text, char replacement = '?');

// Lower case of a code page 1251 byte: ASCII and Cyrillic letters.
unsigned char Cp1251Lower(unsigned char byte);

// The text in lower case, byte by byte as Cp1251Lower folds it.
std::string Cp1251LowerText(std::string_view text);

// Two texts equal without regard to case (ASCII and Cyrillic letters).
bool Cp1251SameText(std::string_view a, std::string_view b);

// Decodes one UTF-8 character at text[pos], advancing pos; malformed bytes
// give U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace platform
