// CursorSet: the game's own mouse cursors. The system pointer is hidden, and
// the current one of the five cursor pictures of the cursor table is drawn
// at the mouse position as the last step of every pass of a dialog and of
// the in-game frame. The interface manager owns the one set, loads it at
// start-up after the pictures are in the BitmapCache, and hands it to every
// dialog; the cursor picker of the game view chooses the current cursor.
//
// The pictures belong to the cache; the set only points to them. The table
// rows are taken by position (row r is cursor r - 1), the type names are not
// read. Main thread only (the mouse position is read without a lock).
#pragma once

#include <cstdint>

class PictureSurface;

inline constexpr const char* kCursorTable = "Scripts/Interface/Cursors.txt";
inline constexpr uint32_t kCursorCount = 5;
inline constexpr int kCursorTableColumns = 4;  // type, x, y, bitmap

// Cursor types: the index of a cursor.
inline constexpr uint32_t kCursorNormal = 0;
inline constexpr uint32_t kCursorSelect = 1;
inline constexpr uint32_t kCursorCanAttack = 2;
inline constexpr uint32_t kCursorCanMove = 3;
inline constexpr uint32_t kCursorCanRotate = 4;

struct CursorRecord {
  int32_t x = 0, y = 0;  // offset of the picture from the mouse position
  PictureSurface* picture = nullptr;
};

class CursorSet {
 public:
  CursorSet() = default;
  virtual ~CursorSet() = default;

  // Reads the cursor table (loose file first, then the picture archives).
  // Rows 1 to 5 give the offsets and the picture names, looked up in the
  // BitmapCache exactly as written. A table with fewer rows or a row short
  // of its four cells (a missing table has none) leaves those cursors
  // without a picture and logs one line; start-up goes on.
  void Load();
  // The cursor drawn from now on; callers pass 0 to 4.
  void Select(uint32_t index) { current_ = index; }
  // The current cursor's picture at the mouse position plus its offset,
  // colour-keyed; nothing for a cursor without a picture.
  void Draw() const;

  uint32_t Current() const { return current_; }
  // Index 0 to 4.
  const CursorRecord& Cursor(uint32_t index) const { return cursors_[index < kCursorCount ? index : 0]; }

 private:
  CursorRecord cursors_[kCursorCount];
  uint32_t current_ = kCursorNormal;
};
