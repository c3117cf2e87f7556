// The key table: one row for each set-1 scan code 1 to 88, in scan-code
// order, ended by a row with scan code 0.
//
// A row gives the key's character with and without shift (US layout; 0 for
// keys without a character) and its name and name with shift (empty when it
// has none). The names are the vocabulary of the console's bind command and of
// iohandler::IsKeyDown. The table is constant data; nothing writes it.
#pragma once

#include <cstdint>

inline constexpr int kKeyTableRows = 88;      // scan codes 1 to 88
inline constexpr uint8_t kScanTilde = 41;
inline constexpr uint8_t kScanLeftShift = 42;
inline constexpr uint8_t kScanRightShift = 54;

struct KeyTableRow {
  uint8_t scanCode;
  char shifted;          // character with shift
  char plain;            // character without shift
  const char* name;      // "" when none
  const char* shiftName; // "" when none
};

// kKeyTableRows rows and the terminating row.
extern const KeyTableRow KeyTable[kKeyTableRows + 1];

// The row of a scan code, null outside 1 to 88.
const KeyTableRow* KeyTableRowOf(int32_t scanCode);
