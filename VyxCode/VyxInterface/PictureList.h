// PictureList: the one table of placed background pictures that the
// interface manager reads from its background table. Every dialog draws two
// of its records under its controls on each frame: the underlay its caller
// names, then its own background on top. Screens and callers name a
// background by its record index (its position among the accepted rows).
//
// A record names its picture by its BitmapCache key; the list owns only the
// names, never the pictures. A record whose picture is not in the cache, or
// an index past the end, draws nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// No record: the index that PictureList::Draw skips.
inline constexpr uint32_t kNoPicture = UINT32_MAX;

struct PictureRecord {
  int32_t x = 0, y = 0;     // left and top edge in screen pixels
  uint8_t transparent = 0;  // 1: drawn with the colour key
  std::string image;        // the picture's name in the BitmapCache
};

class PictureList {
 public:
  PictureList() = default;
  virtual ~PictureList() = default;

  void Add(PictureRecord record) { records_.push_back(std::move(record)); }
  uint32_t Count() const { return static_cast<uint32_t>(records_.size()); }
  // The record itself (for the reader that moves a record after reading);
  // null past the end.
  PictureRecord* At(uint32_t index) { return index < Count() ? &records_[index] : nullptr; }
  const PictureRecord* At(uint32_t index) const { return index < Count() ? &records_[index] : nullptr; }

  // Record first, then record second (unless it is kNoPicture), each at its
  // place, clipped to the screen, colour-keyed when transparent.
  void Draw(uint32_t first, uint32_t second) const;

 private:
  void DrawRecord(uint32_t index) const;

  std::vector<PictureRecord> records_;
};
