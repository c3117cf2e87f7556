/*
 * Converts text between Windows-1251 and UTF-8 and compares it without regard to case. Both
 * directions go through single code points and share one table for the irregular bytes. Input that
 * cannot be decoded becomes U+FFFD, which has no byte of its own and so turns into the caller's
 * replacement. The case functions work on code page bytes with their own mapping, so the locale
 * plays no part.
 */
#include "platform/cp1251.h"

namespace platform {
namespace {

// 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

// Returns -1 when the code page has no such character. U+FFFD is refused although the table holds
// it for byte 0x98, so that a decoding failure is not written as that byte.
int UnicodeToCp1251(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  if (ch >= 0x0410 && ch <= 0x044F) return static_cast<int>(0xC0 + (ch - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (kHighHalf[i] == ch && ch != 0xFFFD) return 0x80 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    // U+0416 comes here: 0x0416 >> 6 is 0x10 and the low six bits are 0x16, giving the bytes D0
    // 96.
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// pos must lie inside text. It moves past the whole sequence on success and by a single byte on
// failure, so a caller's loop always advances and the bytes after a broken lead are decoded on
// their own.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra;
  if (lead < 0x80) extra = 0;
  else if ((lead >> 5) == 0x6) extra = 1;
  else if ((lead >> 4) == 0xE) extra = 2;
  else if ((lead >> 3) == 0x1E) extra = 3;
  else {
    ++pos;
    return 0xFFFD;
  }
  // In a longer sequence the mask keeps one bit more than the lead's payload, but that bit is the
  // zero ending the length marker: D0 & 0x3F is 0x10, and a following 96 makes it U+0416.
  char32_t ch = lead & (0x7F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    ch = (ch << 6) | (byte(pos + i) & 0x3F);
  }
  pos += extra + 1;
  return ch;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1251(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    int b = UnicodeToCp1251(DecodeUtf8(text, pos));
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
  }
  return out;
}

unsigned char Cp1251Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDF) return c + 32;
  // These pairs have no common distance (0x80 to 0x90 is 16, 0xA3 to 0xBC is 25), so each is
  // listed.
  switch (c) {
    case 0x80: return 0x90;
    case 0x81: return 0x83;
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8D: return 0x9D;
    case 0x8E: return 0x9E;
    case 0x8F: return 0x9F;
    case 0xA1: return 0xA2;
    case 0xA3: return 0xBC;
    case 0xA5: return 0xB4;
    case 0xA8: return 0xB8;
    case 0xAA: return 0xBA;
    case 0xAF: return 0xBF;
    case 0xB2: return 0xB3;
    case 0xBD: return 0xBE;
    default: return c;
  }
}

std::string Cp1251LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp1251Lower(static_cast<unsigned char>(c)));
  return out;
}

bool Cp1251SameText(std::string_view a, std::string_view b) {
  // Lowering maps one byte to one byte, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Cp1251Lower(static_cast<unsigned char>(a[i])) != Cp1251Lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace platform
