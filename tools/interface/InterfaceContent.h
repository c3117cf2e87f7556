// The demo's interface: every picture the menus, the cursors, the name field
// and the loading screens use, drawn from code with their Russian labels,
// and the interface scripts that place them (the background table, the
// control scripts of the menus, the cursor table). The screens' control
// order in each script is the order of the results the shell's menu loop
// expects. Everything goes into one ZIP archive of the graphics folder; the
// same build writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

// The arrow cursor's colours (its tip is the picture's top-left pixel, an
// edge pixel with ink to its right) and the main menu's button column.
inline constexpr uint32_t kCursorInk = 0xFAF8F0;
inline constexpr uint32_t kCursorEdge = 0x281E14;
inline constexpr int kMenuButtonX = 280, kMenuButtonY = 250, kMenuButtonStep = 58;
inline constexpr int kMenuButtonWidth = 240, kMenuButtonHeight = 44;

// One control row of a control script.
struct ControlRow {
  std::string name, type;
  int x = 0, y = 0;
  std::vector<std::string> bitmaps;  // bitmap1 ...
  int width = 0, height = 0;         // scroll bars
};

// A control script's text: the header row and one row per control.
std::string ControlScript(const std::vector<ControlRow>& rows);

// The menu buttons' label and their places, per script name
// ("Interface/MainMenu" ...), in result order.
struct MenuScript {
  std::string script;  // name below scripts/
  std::vector<ControlRow> rows;
};
std::vector<MenuScript> MenuScripts();

// Adds the folders, pictures and scripts to the archive.
void AddInterfaceContent(ZipWriter& zip);

// The picture of a button's state (0 normal, 1 focused, 2 pressed, 3 disabled).
Picture ButtonPicture(const std::string& label, int state);

}  // namespace tools::interface
