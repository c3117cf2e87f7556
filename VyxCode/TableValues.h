// The numbers of the interface tables: cells are decimal texts read the way
// the interface's tables have always been read, never refused.
#pragma once

#include <cstdint>
#include <string>

// Leading blanks, an optional sign and the digits that follow; no digits
// give 0, and a value beyond the 32-bit range gives its end.
int32_t DecimalValue(const char* text);
inline int32_t DecimalValue(const std::string& text) { return DecimalValue(text.c_str()); }
