/*
 * Holds a file, a stream's contents or a memory block in one owned buffer and reads it through a
 * position. Each load drops the old contents with Clear, then sets data, size and Ready and takes
 * the name last, so a failed load leaves an empty object. Read, GetChar and Seek move the position
 * and report how it went in state.
 */
#include "Common/DataMgr/MemFile.h"

#include <cstring>
#include <new>

#include "core/services/Memory.h"
#include "platform/files.h"

namespace {

char* CopyText(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

MemFile::MemFile(const char* fileName) { LoadFile(fileName); }
MemFile::MemFile(FILE* stream, const char* name) { LoadStream(stream, name); }
MemFile::MemFile(const void* bytes, uint32_t size, const char* name) { Assign(bytes, size, name); }
MemFile::~MemFile() { Clear(); }

void* MemFile::operator new(size_t size) {
  if (void* block = MemAlloc(size)) return block;
  throw std::bad_alloc();
}

void MemFile::operator delete(void* block) { MemFree(block); }

void MemFile::Clear() {
  MemFree(name);
  MemFree(data);
  name = nullptr;
  data = nullptr;
  size = position = 0;
  state = Empty;
}

// Runs only after Clear, since it overwrites name without freeing it; a name that cannot be copied
// stays null and the load still counts.
bool MemFile::TakeName(const char* text) {
  if (text) name = CopyText(text);
  return true;
}

bool MemFile::LoadFile(const char* fileName) {
  auto path = fileName ? platform::ResolveGamePath(fileName) : std::nullopt;
  FILE* stream = path ? std::fopen(path->c_str(), "rb") : nullptr;
  if (!stream) {
    Clear();
    return false;
  }
  bool loaded = LoadStream(stream, fileName);
  std::fclose(stream);
  return loaded;
}

bool MemFile::LoadStream(FILE* stream, const char* fileName) {
  Clear();
  if (!stream || std::fseek(stream, 0, SEEK_END) != 0) return false;
  long length = std::ftell(stream);
  std::rewind(stream);
  // ftell gives -1 on failure, which is refused here together with an empty file; the upper bound
  // keeps the length within the 32-bit size.
  if (length <= 0 || static_cast<unsigned long>(length) > UINT32_MAX) return false;
  data = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length)));
  if (!data) return false;
  if (std::fread(data, 1, static_cast<size_t>(length), stream) != static_cast<size_t>(length)) {
    Clear();
    return false;
  }
  size = static_cast<uint32_t>(length);
  state = Ready;
  return TakeName(fileName);
}

bool MemFile::Assign(const void* bytes, uint32_t count, const char* fileName) {
  Clear();
  if (count == 0 || !bytes) return false;
  data = static_cast<uint8_t*>(MemAlloc(count));
  if (!data) return false;
  std::memcpy(data, bytes, count);
  size = count;
  state = Ready;
  return TakeName(fileName);
}

// Owns bytes from the call on, even when it fails: a refused block is freed here.
bool MemFile::Adopt(void* bytes, uint32_t count, const char* fileName) {
  Clear();
  if (count == 0 || !bytes) {
    MemFree(bytes);
    return false;
  }
  data = static_cast<uint8_t*>(bytes);
  size = count;
  state = Ready;
  return TakeName(fileName);
}

void MemFile::Rewind() {
  if (!data) return;
  position = 0;
  state = Ready;
}

uint32_t MemFile::Read(void* buffer, uint32_t count) {
  if (!data) return 0;
  uint32_t available = size - position;
  // With size 10, position 8 and count 5, two bytes are copied and the state becomes AtEnd; a read
  // of exactly the rest stays Ready.
  uint32_t n = count < available ? count : available;
  if (n) std::memcpy(buffer, data + position, n);
  position += n;
  state = (n == 0 || n < count) ? AtEnd : Ready;
  return n;
}

// Zero stands for both a zero byte and the end; state tells them apart.
int8_t MemFile::GetChar() {
  if (!data) return 0;
  if (position >= size) {
    state = AtEnd;
    return 0;
  }
  state = Ready;
  return static_cast<int8_t>(data[position++]);
}

MemFile& MemFile::Seek(int32_t offset, int origin) {
  if (!data) {
    position = 0;
    state = Empty;
    return *this;
  }
  // 64 bits keep the sum from wrapping: size 100, origin 0 and offset -4 give 96, while offset 1
  // gives 101 and is held at 100 with AtEnd.
  int64_t target = origin == 0 ? int64_t(size) + offset : origin == 1 ? int64_t(position) + offset : offset;
  if (target < 0) {
    position = 0;
    state = BeforeStart;
  } else if (target <= int64_t(size)) {
    position = static_cast<uint32_t>(target);
    state = Ready;
  } else {
    position = size;
    state = AtEnd;
  }
  return *this;
}

const char* MemFile::Extension() const {
  if (!name) return nullptr;
  return std::strrchr(name, '.');
}
