/*
 * Loops over pread and write until the whole size has gone through, since either call may handle
 * fewer bytes than asked.
 */
#include "patcher/FileIo.h"

#include <sys/types.h>
#include <unistd.h>

namespace patcher {

bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  auto* at = static_cast<unsigned char*>(out);
  while (size > 0) {
    // pread leaves the descriptor's own position alone, so only offset decides what is read.
    const ssize_t n = pread(fd, at, size, static_cast<off_t>(offset));
    // Zero means the file ended early; out may then be partly filled.
    if (n <= 0) return false;
    at += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace patcher
