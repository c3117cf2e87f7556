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

// The pieces every reader of these tables shares. The table of
// scripts/<name>.txt, read through the resource layer (loose file first) and
// released at once; no rows when the file is missing or empty.
TxtFile ReadInterfaceTable(const char* name);
// The column of row 0 named exactly so; kNoInterfaceColumn when there is none.
inline constexpr int kNoInterfaceColumn = -1;
int InterfaceColumn(const TxtFile& table, const char* name);
// The cell, empty when the column is missing or the row ends before it.
std::string InterfaceCell(const TxtFile& table, unsigned row, int column);
