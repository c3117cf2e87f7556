// The play list table: any bytes parsed as scripts/playlist.txt into lists.
#include "Common/CDAudio/Playlist.h"
#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/TxtFile.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemFile file(data, static_cast<uint32_t>(size), kPlaylistTable);
  TxtFile table(file);
  PlaylistMap lists;
  ReadPlaylists(table, lists);
  fuzz::Verdict(!lists.empty());
  return 0;
}
