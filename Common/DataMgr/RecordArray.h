// RecordArray: a growable table of fixed-size record copies (a dialog's
// element list, the mapped store's key table).
//
// Every record is its own block of record-size bytes, copied in by Push and
// out by Get; the table of pointers grows and shrinks by one slot. Table and
// records come from the plain heap, not from MemAlloc: they never cross a
// library boundary. Records may hold pointers (they are then pointer-sized
// here); anything that goes to a file is written field by field by its owner.
#pragma once

#include <cstdint>

class RecordArray {
 public:
  RecordArray() = default;
  virtual ~RecordArray();
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;

  // Erases every record, then takes the record size for later pushes.
  void Init(uint32_t recordSize);
  // Appends a copy of record-size bytes; false before Init or when memory runs
  // out (the array then holds what it held).
  bool Push(const void* record);
  // Copies record index into out; false when index is not below the count.
  bool Get(uint32_t index, void* out) const;
  // Frees record index and closes the gap, order kept.
  bool Erase(uint32_t index);

  uint32_t Count() const { return count_; }
  uint32_t RecordSize() const { return recordSize_; }
  // The stored copy itself, for owners that update a field in place; null
  // when index is not below the count.
  void* At(uint32_t index) const { return index < count_ ? records_[index] : nullptr; }

 private:
  void EraseAll();

  uint32_t count_ = 0;
  void** records_ = nullptr;
  uint32_t recordSize_ = 0;
};
