// The cursor table: Scripts/Interface/Cursors.txt of any bytes read by the
// cursor set, then every cursor selected and drawn at the mouse position.
#include "VyxCode/CursorSet.h"
#include "Common/DataMgr/ResourcePaks.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/InterfacePictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CachePictures();
  fuzz::WriteFile(kCursorTable, data, size);
  CursorSet cursors;
  cursors.Load();
  for (uint32_t index = 0; index < kCursorCount; ++index) {
    const CursorRecord& cursor = cursors.Cursor(index);
    bool cached = cursor.picture == nullptr;
    for (const char* name : fuzz::kCachedPictures) cached = cached || cursor.picture == BitmapCache::Find(name);
    if (!cached) __builtin_trap();  // a picture of the cache, or none
    fuzz::Verdict(cursor.picture != nullptr);
    cursors.Select(index);
    cursors.Draw();
  }
  CloseAllResources();
  recording_render::ClearCalls();
  return 0;
}
