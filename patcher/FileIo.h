// Whole reads and writes on file descriptors, for the payload's readers and
// the installation worker: a short read or write is continued until done,
// and fails only when the file ends or the system refuses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace patcher {

// Exactly size bytes at offset; false on a short read.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size);
// All size bytes at the file's position; false when they could not all go.
bool WriteAll(int fd, const void* bytes, size_t size);

}  // namespace patcher
