// The play lists: named lists of CD track numbers from the table
// scripts/playlist.txt, and the one CD player that plays the selected list
// with the window that receives the device's notices. The shell starts and
// ends them; the menus and the mission select a list by name and play it; the
// main window hands every music notice to PlaylistNotify. A name missing from
// the table changes nothing. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Common/CDAudio/CdPlayer.h"
#include "platform/window.h"

inline constexpr const char* kPlaylistTable = "scripts/playlist.txt";

// Play-list name (exact match) -> its CD track numbers in order.
using PlaylistMap = std::map<std::string, std::vector<uint32_t>>;

extern PlaylistMap ThePlaylists;
extern CdPlayer ThePlaylistPlayer;
extern platform::WindowHandle ThePlaylistWindow;

// Reads the table (no table: no play lists), opens the device, sets the loop
// flag and keeps the window for the notices.
void PlaylistInit(platform::WindowHandle window);
// Drops the play lists and closes the device.
void PlaylistShutdown();
void PlaylistSelect(const char* name);
void PlaylistPlay();
void PlaylistStop();
// The music notice of the main window: its two parameters.
void PlaylistNotify(uintptr_t flags, intptr_t deviceId);

// Fills lists from a table's rows: row 0 holds the column names; each later
// row of two cells or more is a list, cell 0 its name and each further
// non-empty cell a track number; a later row of a name replaces the earlier.
class TxtFile;
void ReadPlaylists(const TxtFile& table, PlaylistMap& lists);
