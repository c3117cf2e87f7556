// Profile files (system.cfg) with the semantics of the Windows profile functions.
//
// A profile is a text file of "[section]" headers and "key=value" lines.
// Section and key names are matched without regard to case and may hold
// spaces ("setup flag"); values are trimmed, and one pair of enclosing quotes
// is removed. Reading never fails: a missing file, section or key gives the
// caller's default. Writing keeps every other line of the file as it was and
// creates the file, the section or the key where needed. The file name is a
// data name (".\system.cfg") resolved under the game folder.
#pragma once

#include <string>

namespace platform {

// Copies the value (or the default) into out, at most size - 1 characters and
// a terminating zero; returns the number of characters copied.
unsigned GetProfileString(const char* section, const char* key, const char* fallback, char* out, unsigned size,
                          const char* file);

std::string GetProfileString(const char* section, const char* key, const char* fallback, const char* file);

// The value as a number: leading blanks, a sign, "0x" hexadecimal, decimal
// digits up to the first other character; the default when the key is missing
// or its value is empty, 0 when it holds no digits.
int GetProfileInt(const char* section, const char* key, int fallback, const char* file);

// Sets the value; a null value removes the key, a null key the whole section.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* file);

}  // namespace platform
