#include "platform/atomic_file.h"

#include <fstream>
#include <sstream>

#include "platform/write_file.h"

namespace platform {

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  FileReplacement file(path);
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  bytes = buffer.str();
  return true;
}

}  // namespace platform
