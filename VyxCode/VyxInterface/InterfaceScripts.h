// The readers of the interface's layout tables, both run once by the
// interface manager's constructor. A control script, scripts/<name>.txt,
// names every control of a menu with its type ("button", "static" or
// "scroll"), position, pictures and sounds, in columns found by name in row
// 0; ReadControlScript creates the controls through the control factory and
// adds them to the dialog in row order, which makes a control's row order
// its id in the dialog (what RunModal returns). The background table names
// one placed picture per row, its cells taken by position (picture, x, y,
// transparent flag); ReadBackgroundScript turns it into the PictureList
// that every screen names its backgrounds from.
//
// Layout values are 800 by 600 units, scaled once when read (single
// precision, halves up); picture sizes stay in pixels. The pictures must be
// in the BitmapCache already: a row whose first picture is not creates
// nothing. Short rows read missing cells as empty, never throw. Nothing is
// logged. Main thread only.
#pragma once

#include <memory>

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
