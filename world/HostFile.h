// The host's file stream handed to the programs' Load and Save handlers: a
// chunk body in memory for reading, or a growing buffer for writing. A
// program reaches it only through the ReadData and WriteData slots, which
// behave as fread and fwrite on it; a read never passes the end of the body
// it was made on, so a program's Load stays within its chunk. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct HostFile {
  // Reading: the bytes of one chunk body (not copied; they outlive the stream).
  HostFile(const void* data, size_t size)
      : data(static_cast<const uint8_t*>(data)), size(data != nullptr ? size : 0) {}
  // Writing: appended to out.
  explicit HostFile(std::vector<uint8_t>* out) : output(out) {}

  size_t Remaining() const { return size - position; }

  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  bool shortRead = false;  // a read found fewer bytes than it asked for
  std::vector<uint8_t>* output = nullptr;
};

// fread: copies what is there of size x count bytes (a last partial item
// included, as fread does) and returns the whole items read.
extern "C" size_t ReadData(void* buffer, size_t size, size_t count, HostFile* file);
// fwrite: appends size x count bytes; the whole items written (0 on a reading stream).
extern "C" size_t WriteData(const void* buffer, size_t size, size_t count, HostFile* file);
