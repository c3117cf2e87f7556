// The demo's interface: every picture the menus, the cursors, the name field
// and the loading screens use, drawn from code with their Russian labels,
// and the interface scripts that place them (the background table, the
// control scripts of the menus, the cursor table). The screens' control
// order in each script is the order of the results the shell's menu loop
// expects. Everything goes into one ZIP archive of the graphics folder; the
// same build writes the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive/ZipWriter.h"
#include "tools/picture/Picture.h"

namespace tools::interface {

// The arrow cursor's colours (its tip is the picture's top-left pixel, an
// edge pixel; the ink begins one pixel right of it and two below) and the
// main menu's button column.
inline constexpr uint32_t kCursorInk = 0xFAF8F0;
inline constexpr uint32_t kCursorEdge = 0x281E14;
inline constexpr int kMenuButtonX = 280, kMenuButtonY = 250, kMenuButtonStep = 58;
inline constexpr int kMenuButtonWidth = 240, kMenuButtonHeight = 44;
// The option screens' scroll bars: kScrollWidth pixels from kScrollLeft, a
// thumb of kThumbWidth (a dark edge round a gold body) as high as the bar.
inline constexpr int kScrollWidth = 300, kScrollHeight = 24, kThumbWidth = 16;
inline constexpr int kScrollLeft = (800 - kScrollWidth) / 2;
inline constexpr uint32_t kThumbEdge = 0x3C240C;  // red 60, green 36, blue 12
// The thumb's body: red and green these, blue 72 + 2 a row.
inline constexpr int kThumbBodyRed = 214, kThumbBodyGreen = 168;
// The in-game menu's panel, under the column of its four buttons with room
// below the last.
inline constexpr int kInGamePanelX = 250, kInGamePanelY = 150, kInGamePanelWidth = 300, kInGamePanelHeight = 340;
// The career screen's panel (left, top, right and bottom, the right and
// bottom outside it), centred on the screen round the career's lines, which
// the screen draws from x 320 with the values 20 further right.
struct PanelRect {
  int left, top, right, bottom;
};
inline constexpr PanelRect kCareerPanel{120, 100, 680, 550};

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

// The drawing of the demo's interface pictures, shared by its writers.
uint32_t Rgb(int r, int g, int b);  // each clamped to 0..255
// A picture painted pixel by pixel.
Picture Painted(int width, int height, const std::function<uint32_t(int, int)>& colour);
// One line of text in the serif face.
struct Text {
  std::string text;
  int size;        // pixels
  bool bold;
  uint32_t rgb;    // 0x00RRGGBB
  int centreX, y;  // centre of the line, top
  bool shadow = true;
  bool outline = false;  // a dark ring round every glyph, to read over any ground
};
// Lines of text drawn over the picture, each with a dark shadow.
Picture WithText(const Picture& picture, const std::vector<Text>& lines);
// The menus' landscape at dusk (800 x 600), tinted, with lines over it.
Picture Background(int tint, const std::vector<Text>& lines);
// A panel of parchment with a dark frame.
Picture Panel(int width, int height, const std::vector<Text>& lines);

// The name screen: its parchment panel and the letters of its field (what
// the name field can show), each on the key colour in dark ink.
inline constexpr uint32_t kTypedNameInk = 0x2A1808;
inline constexpr std::string_view kNameGlyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,.";
Picture NamePanel();
Picture NameGlyph(char c);
// The picture as a 24-bit BMP file of the archive.
void AddBmp(ZipWriter& zip, const std::string& name, const Picture& picture);
// One row of a tab-separated table, CR LF at its end.
std::string Tabbed(const std::vector<std::string>& cells);

// The picture of a button's state (0 normal, 1 focused, 2 pressed, 3 disabled).
Picture ButtonPicture(const std::string& label, int state);
// Every menu button's picture is kMenuButtonWidth wide, so that a menu's
// column is even: a label keeps kMenuLabelMargin pixels from either edge,
// drawn smaller where it would not in the label's own size.
inline constexpr int kMenuLabelMargin = 10;
inline constexpr int kMenuLabelSize = 22;  // the label's pixel size, bold serif
inline constexpr int kSmallestMenuLabelSize = 16;
// The largest size from kMenuLabelSize down to kSmallestMenuLabelSize at
// which the label keeps its margins; 0 when it keeps them at none.
int MenuLabelSize(const std::string& label);
// The first menu button's label that fits its button at no size; empty
// when every one fits (the graphics archive is not written otherwise).
std::string MenuLabelTooLong();
// The label of a menu button, by control name; empty for none.
std::string MenuLabel(const std::string& controlName);
// The cursors' pictures: 0 the arrow (its tip the hot spot at the top-left
// pixel), 1 select, 2 attack, 3 move, 4 turn.
Picture CursorPicture(int kind);
// The width of a line of text in the serif face.
int TextWidth(const std::string& text, int size, bool bold);

}  // namespace tools::interface
