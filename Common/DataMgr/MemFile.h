// MemFile: the common file image of the game, a whole file (or an archive
// entry) held as one block with a read position.
//
// The name and the bytes are owned copies made with MemAlloc. Instances made
// by the resource layer are themselves MemAlloc blocks (operator new below),
// deleted through the virtual destructor. Invariant: data is null exactly
// when size is 0, and then the state is Empty.
#pragma once

#include <cstdint>
#include <cstdio>

class MemFile {
 public:
  enum State : int32_t { AtEnd = 0, BeforeStart = 1, Empty = 2, Ready = 3 };

  MemFile() = default;
  explicit MemFile(const char* fileName);
  MemFile(FILE* stream, const char* name);
  MemFile(const void* bytes, uint32_t size, const char* name);
  virtual ~MemFile();
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* block);

  void Clear();
  // The file name goes through the platform resolver under the game folder.
  bool LoadFile(const char* fileName);
  bool LoadStream(FILE* stream, const char* name);
  bool Assign(const void* bytes, uint32_t size, const char* name);
  // Takes over a MemAlloc block without copying it (archive readers).
  bool Adopt(void* bytes, uint32_t size, const char* name);
  void Rewind();
  uint32_t Read(void* buffer, uint32_t count);
  int8_t GetChar();
  // Origin 0 counts from the end, 1 from the position, anything else from the start.
  MemFile& Seek(int32_t offset, int origin);
  const char* Extension() const;

  char* name = nullptr;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t position = 0;
  int32_t state = Empty;

 private:
  bool TakeName(const char* text);
};
