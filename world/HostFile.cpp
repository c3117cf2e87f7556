/*
 * Reads from and appends to memory buffers in the manner of fread and fwrite, returning counts of
 * whole items.
 */
#include "world/HostFile.h"

#include <cstring>

extern "C" size_t ReadData(void* buffer, size_t size, size_t count, HostFile* file) {
  if (file == nullptr || buffer == nullptr || size == 0 || count == 0) return 0;
  const size_t remaining = file->Remaining();
  // Dividing avoids an overflowing product. With 10 bytes left, asking for three items of 4 copies
  // all 10, returns 2 and sets shortRead.
  if (count > remaining / size) {
    // Fewer bytes than asked for: copy them all, as fread would.
    if (remaining > 0) std::memcpy(buffer, file->data + file->position, remaining);
    file->position = file->size;
    file->shortRead = true;
    return remaining / size;
  }
  std::memcpy(buffer, file->data + file->position, size * count);
  file->position += size * count;
  return count;
}

extern "C" size_t WriteData(const void* buffer, size_t size, size_t count, HostFile* file) {
  if (file == nullptr || file->output == nullptr || buffer == nullptr || size == 0 || count == 0) return 0;
  // Here size * count would wrap around, so nothing is appended.
  if (count > SIZE_MAX / size) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  file->output->insert(file->output->end(), bytes, bytes + size * count);
  return count;
}
