/*
 * Looks both pictures up by name in the BitmapCache on every draw and keeps no pointer, so one
 * that enters the cache later appears without rereading the table.
 */
#include "VyxCode/VyxInterface/PictureList.h"

#include "VyxCode/PictureSurface.h"
#include "core/components/CoreLinkTable.h"

void PictureList::DrawRecord(uint32_t index) const {
  const PictureRecord* record = At(index);
  if (!record) return;
  const PictureSurface* picture = BitmapCache::Find(record->image);
  if (!picture) return;
  const uint32_t flags = kBltFastWait | (record->transparent == 1 ? kBltFastSrcColorKey : 0);
  picture->Draw(record->x, record->y, false, flags);
}

void PictureList::Draw(uint32_t first, uint32_t second) const {
  DrawRecord(first);
  if (second != kNoPicture) DrawRecord(second);
}
