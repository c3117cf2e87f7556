/*
 * Fills the cursor records from a text table and draws the selected one beside the mouse position.
 * Load resets and refills cursors_ but leaves current_ alone, so a selection survives a reload.
 * Until Load has run, Draw finds no picture and does nothing.
 */
#include "VyxCode/CursorSet.h"

#include <string>

#include "Common/DataMgr/CasusImprovisus.h"
#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/TxtFile.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/TableValues.h"
#include "core/components/CoreLinkTable.h"
#include "core/input/Mouse.h"
#include "core/services/Log.h"

void CursorSet::Load() {
  MemFile* file = OpenResource(kCursorTable, kResourceLooseFirst);
  TxtFile table(*file);
  CloseResource(kCursorTable);
  for (CursorRecord& cursor : cursors_) cursor = CursorRecord{};
  uint32_t row = 1;
  try {
    for (; row <= kCursorCount; ++row) {
      // The cells go into locals first, so a row that throws midway leaves its record at the
      // default. If row 4 throws, cursors 0 to 2 are set and the log says 3 of 5.
      std::string x, y, bitmap;
      table.GetCell(row, 1, x);
      table.GetCell(row, 2, y);
      table.GetCell(row, 3, bitmap);
      cursors_[row - 1] = CursorRecord{DecimalValue(x), DecimalValue(y), BitmapCache::Find(bitmap)};
    }
  } catch (const CasusImprovisus&) {
    // A short table must not stop the game: the cursors it lacks stay
    // without a picture.
    LogPrintf("CursorSet: %s has %u of %u cursor rows; the others have no picture\n", kCursorTable, row - 1,
              kCursorCount);
  }
}

void CursorSet::Draw() const {
  if (current_ >= kCursorCount) return;
  const CursorRecord& cursor = cursors_[current_];
  if (cursor.picture) cursor.picture->Draw(MouseX.load() + cursor.x, MouseY.load() + cursor.y, false, kBltFastSrcColorKey | kBltFastWait);
}
