// Bounded reads of little-endian file bytes (the machine's own order) for
// the world's readers of outside data: every read is checked against the
// bytes present, and a failed read copies nothing. The reader only looks at
// the caller's bytes, which must outlive it. BytesAppend is the writers'
// side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class ByteReader {
 public:
  ByteReader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data != nullptr ? size : 0) {}

  // Copies count bytes from the position on; false (nothing copied or
  // consumed) when fewer remain.
  bool Read(void* out, size_t count) {
    if (count > Remaining()) return false;
    if (count != 0) std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
  }
  template <class T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return Read(&value, sizeof value);
  }
  // Moves to an absolute position; false (position kept) beyond the end.
  bool Seek(size_t position) {
    if (position > size_) return false;
    position_ = position;
    return true;
  }
  // True when count items of itemSize bytes remain (no overflow).
  bool Holds(size_t count, size_t itemSize) const {
    return itemSize == 0 || count <= Remaining() / itemSize;
  }
  size_t Remaining() const { return size_ - position_; }
  size_t Position() const { return position_; }
  size_t Size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

template <class T>
void BytesAppend(std::vector<uint8_t>& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}
