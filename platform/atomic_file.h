// Writing a whole small file so that a reader sees either the old or the new
// bytes, never a half-written file (settings, registry stores, career files,
// pictures); a link in the file's place is replaced, never written through
// (platform/write_file.h).
#pragma once

#include <string>

namespace platform {

bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Reads a whole file, as long as it is when opened; false when it cannot be
// read or is a folder.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
