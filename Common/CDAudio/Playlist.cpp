/*
 * Connects the table of named track lists to the single CD player. PlaylistInit fills the map and
 * opens the device; PlaylistSelect copies one list into the player, and PlaylistPlay starts it.
 * From then on the main window's hook brings each notice to PlaylistNotify, which passes it to the
 * player with the stored window.
 */
#include "Common/CDAudio/Playlist.h"

#include <cstdlib>

#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/TxtFile.h"
#include "core/window/MainWindow.h"
#include "core/video/MediaLog.h"

PlaylistMap ThePlaylists;
CdPlayer ThePlaylistPlayer;
platform::WindowHandle ThePlaylistWindow = nullptr;

void ReadPlaylists(const TxtFile& table, PlaylistMap& lists) {
  for (unsigned row = 1; row < table.RowCount(); ++row) {
    const unsigned cells = table.CellCount(row);
    // A row with a name alone is skipped, so it doesn't empty an earlier list of that name.
    if (cells < 2) continue;
    std::vector<uint32_t> tracks;
    for (unsigned column = 1; column < cells; ++column) {
      const std::string& cell = table.Cell(row, column);
      // Blank cells leave no gap: "3", "", "5" gives tracks 3 and 5. Text that doesn't start with
      // a number becomes 0.
      if (!cell.empty()) tracks.push_back(static_cast<uint32_t>(std::atoi(cell.c_str())));
    }
    lists[table.Cell(row, 0)] = std::move(tracks);
  }
}

void PlaylistInit(platform::WindowHandle window) {
  // Music files that cannot be played are named in the log.
  StartMediaLog();
  ThePlaylists.clear();
  MemFile* file = OpenResource(kPlaylistTable, kResourceLooseFirst);
  if (file && file->size > 0) {
    file->Rewind();
    TxtFile table(*file);
    ReadPlaylists(table, ThePlaylists);
  }
  CloseResource(kPlaylistTable);
  ThePlaylistPlayer.OpenDevice();
  ThePlaylistPlayer.SetLoop(true);
  ThePlaylistWindow = window;
  TheMainWindowHooks.playlistNotify = PlaylistNotify;
}

void PlaylistShutdown() {
  FlushMediaLog();
  // Unhooked before the device closes, so a late notice can't start another track through the
  // hook.
  TheMainWindowHooks.playlistNotify = nullptr;
  ThePlaylists.clear();
  // Closed also without play lists, and after a failure notice: the
  // device's own thread must end before the program does.
  ThePlaylistPlayer.CloseDevice();
}

void PlaylistSelect(const char* name) {
  FlushMediaLog();
  if (!name) return;
  const auto found = ThePlaylists.find(name);
  // An unknown name returns before ClearTracks, so the music already playing goes on.
  if (found == ThePlaylists.end()) return;
  ThePlaylistPlayer.ClearTracks();
  for (uint32_t track : found->second) ThePlaylistPlayer.AddTrack(track);
}

void PlaylistPlay() { ThePlaylistPlayer.Play(ThePlaylistWindow); }

void PlaylistStop() { ThePlaylistPlayer.Stop(); }

void PlaylistNotify(uintptr_t flags, intptr_t deviceId) {
  ThePlaylistPlayer.Notify(ThePlaylistWindow, flags, deviceId);
}
