/*
 * Turns console text into names, numbers, words and fixed-size cells. Numbers pass through two
 * stages: ReadNumber measures the numeric part and converts it to double, then ToInt32 or ToFloat
 * brings that into the range of the target type. FindWord only reports positions in the caller's
 * text, and CopyCell makes the bounded copies.
 */
#include "core/console/ConsoleText.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/cp1251.h"

namespace console_text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The cast to unsigned char keeps codes above 127 from turning negative where char is signed.
char Fold(char c) { return static_cast<char>(platform::Cp1251Lower(static_cast<unsigned char>(c))); }

// The C locale, so that a decimal point is a point whatever the user's locale.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// The length of the decimal number at text (sign included), 0 when none.
size_t NumberLength(const char* text) {
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  while (IsDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (text[i] == 'e' || text[i] == 'E') {
    size_t j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    // An exponent counts only when it has a digit, so "2e+" has length 1 and reads as 2.
    if (IsDigit(text[j])) {
      while (IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

bool SameName(const char* a, const char* b) { return platform::Cp1251SameText(a, b); }

bool StartsWith(const char* text, const char* prefix, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == 0 || Fold(text[i]) != Fold(prefix[i])) return false;
  }
  return true;
}

double ReadNumber(const char* text) {
  if (!text) return 0.0;
  while (IsWhite(*text)) ++text;
  size_t length = NumberLength(text);
  if (length == 0) return 0.0;
  // Cutting the number out first keeps strtod_l from accepting more than NumberLength allows:
  // "0x10" becomes "0", not 16.
  std::string number(text, length);
  double value = strtod_l(number.c_str(), nullptr, CLocale());
  return value;
}

int32_t ToInt32(double value) {
  // NaN fails both comparisons below, and casting it or an out-of-range double to int32_t is
  // undefined, so these tests must precede the cast.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

float ToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Only the blank separates words; a tab is part of one. In "set  fov 90" word 1 starts at 5 with
// length 3. When the word does not exist, start and length are left untouched.
bool FindWord(const char* text, int n, size_t* start, size_t* length) {
  size_t i = 0;
  for (int word = 0;; ++word) {
    while (text[i] == ' ') ++i;
    if (text[i] == 0) return false;
    size_t begin = i;
    while (text[i] != 0 && text[i] != ' ') ++i;
    if (word == n) {
      *start = begin;
      *length = i - begin;
      return true;
    }
  }
}

bool CopyCell(char* out, size_t size, const char* text, size_t n) {
  if (size == 0) return n == 0;
  size_t length = 0;
  while (length < n && text[length] != 0) ++length;
  bool fits = length < size;
  // Leaves room for the final zero: "abcde" into size 4 becomes "abc" and the result is false.
  if (!fits) length = size - 1;
  // memmove allows text and out to overlap.
  std::memmove(out, text, length);
  std::memset(out + length, 0, size - length);
  return fits;
}

bool CopyCell(char* out, size_t size, const char* text) {
  return CopyCell(out, size, text, std::strlen(text));
}

}  // namespace console_text
