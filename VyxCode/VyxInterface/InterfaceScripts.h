// The readers of the interface's tables, run once by the interface manager's
// constructor. A control script, scripts/<name>.txt, names a menu's controls
// (type "button", "static" or "scroll", position, pictures, sounds) in columns
// found by name in row 0; its rows that make a control add it to the dialog
// in order, so row order is a control's id (what RunModal returns). The
// background table gives one placed picture per row, cells by position.
// Layout values are 800 by 600 units scaled when read (single precision,
// halves up); picture sizes stay in pixels, and the pictures must be in the
// BitmapCache already. Short rows read missing cells as empty and never
// throw; nothing is logged. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Common/DataMgr/TxtFile.h"

class PictureList;
class VyxDialog;

// Fills the dialog with the controls of scripts/<name>.txt; nothing when the
// dialog or the name is null, the table has no data row, or row 0 lacks one
// of "control_name", "type", "x" and "y". A row that creates nothing (a
// name already registered, an empty name, an unknown type, pictures the
// factory refuses or that are not cached) is not added.
void ReadControlScript(VyxDialog* dialog, const char* name);

// A new background list from scripts/<name>.txt: row 0 is a header; every
// further row of at least three cells whose picture name is not empty gives
// one record (a missing flag cell is 0). The interface manager keeps the
// result as its backgrounds. Never null; empty for a missing table or name.
std::unique_ptr<PictureList> ReadBackgroundScript(const char* name);

// The shared pieces of every interface table reader: the table of
// scripts/<name>.txt through the resource layer (closed again at once; no
// rows when the file is missing or empty), a column found by name in row 0
// (kNoInterfaceColumn when missing), and a cell that is empty when the
// column is missing or the row ends before it.
inline constexpr int kNoInterfaceColumn = -1;
TxtFile ReadInterfaceTable(const std::string& name);
int InterfaceColumn(const TxtFile& table, const char* name);
std::string InterfaceCell(const TxtFile& table, unsigned row, int column);
