// MappedStore: values under keys (both plain byte strings) in one file that
// is mapped into memory while the store is open; the interface keeps its
// resampled pictures in one store per picture folder (Rsm/<folder>.bpk).
//
// File: a 4-byte directory offset D, the values, then from D to the end of
// the file the directory (12-byte heads and key bytes, docs/formats.md).
// While open, the directory lives in memory. The file on disk opens again at
// every moment: it is left as the last Close wrote it until the first Put,
// which first sets D to 0 (a store without records); Close writes the
// directory behind the values and only then sets D. A file that is damaged,
// or that a program left mid-change (D 0 with bytes behind the header), opens
// as an empty store, logged once; it is a cache, and no start may fail on it.
// Offsets and lengths from a file are checked in 64 bits and against each
// other. The file is locked (flock) while open, and never opened through a
// link: one in its place is replaced by a store of its own, logged, so the
// cache is never written into the file it leads to. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/DataMgr/RecordArray.h"

// One directory record in memory; in the file it is 12 bytes and the key.
struct MappedStoreRecord {
  uint32_t offset;     // of the value, from the start of the file
  uint32_t length;     // of the value
  uint32_t keyLength;
  uint8_t* key;        // owned MemAlloc copy
};

inline constexpr uint32_t kStoreHeaderSize = 4;
inline constexpr uint32_t kStoreEntryHeadSize = 12;

class MappedStore {
 public:
  MappedStore();
  virtual ~MappedStore();
  MappedStore(const MappedStore&) = delete;
  MappedStore& operator=(const MappedStore&) = delete;

  // Opens or creates the store file (a data name under the game folder).
  // False only when the file cannot be opened, locked or mapped.
  bool Open(const char* path);
  // Writes the directory back when a Put changed the file, unmaps and closes.
  void Close();
  // False leaves the store as it was (a value that cannot grow keeps its old
  // bytes).
  bool Put(const void* key, uint32_t keyLength, const void* value, uint32_t valueLength);
  // A new MemAlloc copy of the value; the caller frees it with MemFree.
  bool Get(const void* key, uint32_t keyLength, void*& value, uint32_t& length);

  bool IsOpen() const { return fd_ >= 0; }
  uint32_t DataEnd() const { return dataEnd_; }
  uint32_t DirectorySize() const { return directorySize_; }
  const RecordArray& Directory() const { return directory_; }

 private:
  bool Map(uint64_t length);
  bool Grow(uint64_t length);
  void Unmap();
  const char* ReadDirectory(uint32_t d);
  const char* CheckOverlaps() const;
  bool StartEmpty(const char* path, const char* why);
  bool MarkChanged();
  bool Fail();
  int Find(const void* key, uint32_t keyLength) const;
  MappedStoreRecord* Record(uint32_t index) const;
  bool Reserve(uint64_t length);
  void WriteDirectory();
  void FreeDirectory();

  int fd_ = -1;
  uint8_t* view_ = nullptr;  // the mapped view, null when not mapped
  size_t viewLength_ = 0;
  uint64_t fileLength_ = 0;
  uint32_t dataEnd_ = 0;
  RecordArray directory_;
  uint32_t directorySize_ = 0;
  uint32_t directoryOffset_ = 0;  // D of the file on disk; 0 once a Put has marked it changed
  bool changed_ = false;          // the header on disk is 0 until Close writes the directory
};
