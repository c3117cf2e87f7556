/*
 * Draws the menus' pictures, writes the tab separated tables that place them, and packs both into
 * one archive. A picture starts as a colour function run over each pixel by Painted; where text is
 * wanted, WithText copies it to a platform surface, draws there and reads it back.
 * AddInterfaceContent drives the work and hands each finished picture or table to the ZipWriter.
 * Scripts and pictures are joined by file name alone: the label table decides which button
 * pictures are drawn, MenuScripts which ones the rows ask for. Positions tie them as well, since
 * option panels have their scroll tracks painted in at the heights the scroll rows use.
 */
#include "tools/interface/InterfaceContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/gdi.h"
#include "platform/surface.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/GameViewContent.h"
#include "tools/picture/BmpWriter.h"

namespace tools::interface {
namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kButtonHeight = kMenuButtonHeight;
constexpr int kButtonX = kMenuButtonX;
constexpr int kFirstButtonY = kMenuButtonY, kButtonStep = kMenuButtonStep;
constexpr int kNameWidth = 600, kNameHeight = 100;
// The one height of all the letter pictures; their widths vary with the letter.
constexpr int kGlyphHeight = 36;
// The escapes leave single backslashes in the script, while the bitmap paths are written with
// forward slashes.
constexpr const char* kPushSound = "sound\\but01.wav";
constexpr const char* kFocusSound = "sound\\but02.wav";
constexpr const char* kFace = "Times New Roman";  // the serif face of the drawing context

// A surface holding the picture, for text drawn over it.
std::unique_ptr<platform::Surface> SurfaceOf(const Picture& picture) {
  auto s = platform::Surface::Create(picture.width, picture.height);
  // Rgb leaves the top byte zero, so the alpha bits are set here as the pixels go to the surface.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) s->Row(y)[x] = picture.At(x, y) | platform::kPixelAlpha;
  return s;
}

}  // namespace

// Packs a colour as 0xRRGGBB. Clamping lets callers overshoot with tints and gradients: Rgb(300,
// -5, 16) gives 0xFF0010 instead of spilling into the next channel. Zero is let through here,
// unlike in the order buttons' own Rgb, so Rgb(0, 0, 0) equals the colour CursorPicture uses as
// its key.
uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// A picture painted pixel by pixel.
Picture Painted(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  // The width is widened before the multiplication, so the product is not formed in int. Neither
  // size may be negative, as the conversion would turn it into a huge count.
  Picture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.At(x, y) = colour(x, y);
  return p;
}

namespace {

// The minus sign asks GDI for a character height rather than a cell height. The caller owns the
// font and has to delete it once it is no longer selected.
platform::HFONT SerifFont(int size, bool bold) {
  return platform::CreateFont(-size, 0, 0, 0, bold ? platform::FW_BOLD : 0, 0, 0, 0, 0, 0, 0, 0, 0, kFace);
}

// Measures in whatever font is selected at the time, so the caller selects its font first. The
// length passed is the string's size in bytes.
int ExtentIn(platform::DeviceContext& dc, const std::string& text) {
  platform::SIZE extent{};
  platform::GetTextExtentPoint32(&dc, text.c_str(), static_cast<int>(text.size()), &extent);
  return static_cast<int>(extent.cx);
}

}  // namespace

int TextWidth(const std::string& text, int size, bool bold) {
  // One pixel is enough: the surface is there to give the font a context, and nothing is drawn on
  // it.
  auto surface = platform::Surface::Create(1, 1);
  platform::DeviceContext dc(*surface);
  platform::HFONT font = SerifFont(size, bold);
  platform::HFONT previous = platform::SelectObject(&dc, font);
  const int width = ExtentIn(dc, text);
  // The old font goes back in before the new one is deleted, as GDI does not allow deleting an
  // object that is still selected.
  platform::SelectObject(&dc, previous);
  platform::DeleteObject(font);
  return width;
}

// Lines of text drawn over the picture, each with a dark shadow.
Picture WithText(const Picture& picture, const std::vector<Text>& lines) {
  auto surface = SurfaceOf(picture);
  {
    // The context lives in this inner block so that it is gone before the surface is read back
    // below.
    platform::DeviceContext dc(*surface);
    // Without this each TextOut would fill the box behind its letters and cover the picture and
    // the passes drawn before it.
    platform::SetBkMode(&dc, platform::TRANSPARENT);
    for (const Text& t : lines) {
      platform::HFONT font = SerifFont(t.size, t.bold);
      platform::HFONT previous = platform::SelectObject(&dc, font);
      const int length = static_cast<int>(t.text.size());
      const int x = t.centreX - ExtentIn(dc, t.text) / 2;
      // Shadow and outline share this dark ink and are drawn first, so that the coloured letters
      // land on top of them.
      platform::SetTextColor(&dc, platform::RGB(12, 10, 8));
      if (t.shadow) platform::TextOut(&dc, x + 2, t.y + 2, t.text.c_str(), length);
      // The outline is the text drawn at the eight neighbouring offsets. With outline off the loop
      // condition fails at once and no pass is made.
      for (int dy = -1; t.outline && dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy) platform::TextOut(&dc, x + dx, t.y + dy, t.text.c_str(), length);
      // The colour is taken apart because GDI's RGB puts red in the lowest byte, while the
      // pictures keep it in the highest.
      platform::SetTextColor(&dc, platform::RGB((t.rgb >> 16) & 0xFF, (t.rgb >> 8) & 0xFF, t.rgb & 0xFF));
      platform::TextOut(&dc, x, t.y, t.text.c_str(), length);
      platform::SelectObject(&dc, previous);
      platform::DeleteObject(font);
    }
  }
  return PictureFromSurface(*surface);
}

// A panel of parchment with a dark frame, on the key colour (drawn keyed).
Picture Panel(int width, int height, const std::vector<Text>& lines) {
  return WithText(Painted(width, height,
                          [width, height](int x, int y) {
                            // The distance to the nearest side: 0 on the outermost pixels, so
                            // values 0 to 2 make a frame three pixels wide all round.
                            const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
                            if (edge < 3) return Rgb(58, 36, 20);
                            // A repeating pattern from 0 to 10 taken off all three channels alike,
                            // which keeps the texture the same on each run. At 5, 5 it is 100 % 11
                            // = 1, giving 205, 185, 141.
                            const int grain = (x * 13 + y * 7) % 11;
                            return Rgb(206 - grain, 186 - grain, 142 - grain);
                          }),
                  lines);
}

void AddBmp(ZipWriter& zip, const std::string& name, const Picture& picture) {
  // The view passed on points into this vector, which lasts until the function returns.
  const std::vector<uint8_t> bytes = WriteBmp(picture, 24);
  zip.AddFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Joins the cells into one table row. The tab goes before each cell but the first, so an empty
// cell still holds its column: "a", "", "b" becomes a, two tabs, b. Cells are not escaped, so a
// tab or line break inside one would shift the columns after it.
std::string Tabbed(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
  return line + "\r\n";
}

namespace {

// Dusk over rolling fields with a line of distant woods: the menus' ground.
uint32_t Landscape(int x, int y, int tint) {
  // The horizon is worked out anew for each column; the two waves keep it between rows 333 and
  // 387.
  const double horizon = 360 + 18 * std::sin(x / 97.0) + 9 * std::sin(x / 31.0 + 1.3);
  // The treetops stand 4 to 24 rows above the horizon, as the product of the sines runs between -1
  // and 1. Above them is sky, and the rows left down to the horizon are woods.
  if (y < horizon - 14 - 10 * std::sin(x / 23.0) * std::sin(x / 7.0)) {
    // Runs from 0 at the top edge towards 1 at the horizon, brightening the sky as it goes down.
    // The tint adds red and takes half as much blue, so the top row is 70, 80, 120 at tint 0 and
    // 90, 80, 110 at tint 20.
    const double t = y / horizon;
    return Rgb(int(70 + 120 * t) + tint, int(80 + 70 * t), int(120 + 40 * t) - tint / 2);
  }
  if (y < horizon) return Rgb(34 + tint / 3, 46, 34);  // the woods on the horizon
  // 0 at the horizon, near 1 at the bottom row; the field darkens towards the viewer.
  const double field = (y - horizon) / (kScreenHeight - horizon);
  // Slanting bands, lit and unlit by turns, each 9 pixels along a row or 3 down a column. At x 0,
  // row 400 gives 1200 / 9 = 133, odd, so 6 is added; row 402 gives 134 and adds nothing.
  const int furrow = ((x + y * 3) / 9) % 2 ? 6 : 0;
  return Rgb(int(92 - 40 * field) + furrow + tint / 2, int(86 - 30 * field) + furrow, int(42 - 12 * field));
}

}  // namespace

// The full-screen ground the menus share, told apart by tint: 0 for the main menu, 10 for the
// briefing, 20 for the campaign choice. The text places are screen pixels, as the picture covers
// the whole screen.
Picture Background(int tint, const std::vector<Text>& lines) {
  return WithText(Painted(kScreenWidth, kScreenHeight, [tint](int x, int y) { return Landscape(x, y, tint); }),
                  lines);
}

namespace {

// The labels of the buttons, by control name.
struct Label {
  const char* name;
  const char* text;
};
// Button pictures are drawn from this table, while the script rows are built in MenuScripts. A new
// button needs its name in both, spelt alike, or its row will point at pictures that are not drawn
// here.
constexpr Label kLabels[] = {
    {"main_menu.button.play", "Играть"},          {"main_menu.button.options", "Настройки"},
    {"main_menu.button.credits", "Авторы"},       {"main_menu.button.exit", "Выход"},
    {"game_menu.button.new", "Новая кампания"},   {"game_menu.button.continue", "Продолжить"},
    {"game_menu.button.career", "Послужной список"}, {"game_menu.button.back", "Назад"},
    {"options_menu.button.video", "Изображение"}, {"options_menu.button.audio", "Звук"},
    {"options_menu.button.gameplay", "Игра"},     {"options_menu.button.back", "Назад"},
    {"video_menu.button.effects", "Эффекты"},     {"video_menu.button.particles", "Тени"},
    {"video_menu.button.back", "Назад"},          {"audio_menu.button.back", "Назад"},
    {"gameplay_menu.button.back", "Назад"},       {"in_game_menu.button.game", "Игра"},
    {"in_game_menu.button.options", "Настройки"}, {"in_game_menu.button.mission", "Миссия"},
    {"in_game_menu.button.resume", "В бой"},      {"mission_menu.button.briefing", "Брифинг"},
    {"mission_menu.button.restart", "Заново"},    {"mission_menu.button.give_up", "Сдаться"},
    {"mission_menu.button.back", "Назад"},        {"briefing.button.start", "В бой"},
    {"briefing.button.back", "Назад"},            {"victory.button.ok", "Далее"},
    {"lose.button.ok", "Далее"},
};

}  // namespace

// Searches for the whole name, case included, and gives an empty string for a control that has no
// label.
std::string MenuLabel(const std::string& controlName) {
  for (const Label& l : kLabels)
    if (controlName == l.name) return l.text;
  return "";
}

namespace {


// The colour of one pixel of a button: state 0 is plain, 1 focused, 2 pressed, and 3 grey. The
// tests run from the special to the general, so the grey state leaves before the gold frame and
// the sunk shadow can apply.
uint32_t ButtonColour(int state, int width, int x, int y) {
  const int edge = std::min(std::min(x, y), std::min(width - 1 - x, kButtonHeight - 1 - y));
  // From 1 at the top to about 0.65 at the bottom. The product with 0.35 comes first, so the
  // division is not an integer one.
  const double shade = 1.0 - 0.35 * y / kButtonHeight;
  if (state == 3) return edge < 2 ? Rgb(70, 70, 70) : Rgb(int(110 * shade), int(110 * shade), int(110 * shade));
  // The pressed picture is also a switch's "on": lit at its frame like the
  // focused one, but sunk, with a shadow under its top and left edges and a
  // dark ground, so that it stands apart from the plain and the focused.
  if (edge < 2) return state == 0 ? Rgb(96, 64, 24) : Rgb(236, 200, 96);
  // The frame has already taken rows and columns 0 and 1, so this darkens 2 and 3 along the top
  // and left.
  if (state == 2 && std::min(x, y) < 4) return Rgb(36, 12, 8);
  // The ground's red; green and blue follow at 0.3 and 0.2 of it. Halfway down the shade is 0.825,
  // so a focused button shows 123, 37, 32.
  const int base = state == 1 ? 150 : state == 2 ? 70 : 120;
  return Rgb(int(base * shade), int(base * 0.3 * shade), int(base * 0.2 * shade) + 8);
}

// Used both for the script rows and for storing the pictures, which keeps the two in step.
std::string ButtonFile(const std::string& name, int state) {
  return "bitmaps/buttons/" + name + "_" + std::to_string(state) + ".bmp";
}

// A button of the menus' column, index places below the first.
ControlRow Button(const std::string& name, int index) {
  // Width and height stay 0 in the row. Callers that want another place overwrite x or y
  // afterwards.
  ControlRow row{name, "button", kButtonX, kFirstButtonY + index * kButtonStep, {}, 0, 0};
  // The order matters: state 0 lands in the column bitmap1 and state 3 in bitmap4.
  for (int state = 0; state < 4; ++state) row.bitmaps.push_back(ButtonFile(name, state));
  return row;
}

// A scroll bar has the thumb as its single bitmap; its track belongs to the panel picture. The y
// given here therefore has to match the one passed to OptionPanel for the same screen.
ControlRow Scroll(const std::string& name, int y) {
  return {name, "scroll", kScrollLeft, y, {"bitmaps/common/thumb.bmp"}, kScrollWidth,
          kScrollHeight};
}


}  // namespace

// Dark ink on the name panel's parchment: the player reads what he types.
Picture NameGlyph(char c) {
  // The letter is measured on a scratch surface first, because the real surface needs its width
  // when it is created.
  auto measure = platform::Surface::Create(64, 64);
  platform::SIZE extent{};
  {
    platform::DeviceContext dc(*measure);
    platform::HFONT font = platform::CreateFont(-28, 0, 0, 0, platform::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, kFace);
    platform::HFONT previous = platform::SelectObject(&dc, font);
    // A single character has no terminating zero, so the length 1 is what bounds the read.
    platform::GetTextExtentPoint32(&dc, &c, 1, &extent);
    platform::SelectObject(&dc, previous);
    platform::DeleteObject(font);
  }
  // Two pixels more than the letter, which is drawn from x 1, leave a free column on either side:
  // an extent of 15 gives a picture 17 wide. The minimum of 4 keeps a very narrow letter from
  // making a sliver.
  const int width = std::max<int>(4, static_cast<int>(extent.cx) + 2);
  auto surface = platform::Surface::Create(width, kGlyphHeight);
  {
    platform::DeviceContext dc(*surface);
    platform::HFONT font = platform::CreateFont(-28, 0, 0, 0, platform::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, kFace);
    platform::HFONT previous = platform::SelectObject(&dc, font);
    platform::SetBkMode(&dc, platform::TRANSPARENT);
    platform::SetTextColor(&dc, platform::RGB(kTypedNameInk >> 16 & 0xFF, kTypedNameInk >> 8 & 0xFF, kTypedNameInk & 0xFF));
    platform::TextOut(&dc, 1, 2, &c, 1);
    platform::SelectObject(&dc, previous);
    platform::DeleteObject(font);
  }
  return PictureFromSurface(*surface);
}

// The prompt is centred at 300, half the panel's width, and sits low in it. BackgroundTable puts
// the panel at 100, 250, the middle of the 800 by 600 screen.
Picture NamePanel() { return Panel(kNameWidth, kNameHeight, {{"Введите имя", 16, false, 0x3A2410, 300, 74}}); }

namespace {

// The letters of the name field: serif capitals and small letters, digits,
// comma and dot, each its own picture on the key colour.
void AddGlyphs(ZipWriter& zip) {
  for (size_t g = 0; g < kNameGlyphs.size(); ++g) {
    const char c = kNameGlyphs[g];
    std::string file;
    // The file name comes from the index, the drawing from the character, so kNameGlyphs has to
    // keep its order: 26 capitals, 26 small letters, ten digits, then the marks. Index 27 is
    // stored as low/b.bmp. Both cases use small letters as file names and are kept apart by
    // folder. After the digits, whatever is not a comma is stored as dot.bmp.
    if (g < 26) file = std::string("bitmaps/font/high/") + char('a' + g) + ".bmp";
    else if (g < 52) file = std::string("bitmaps/font/low/") + char('a' + g - 26) + ".bmp";
    else if (g < 62) file = std::string("bitmaps/font/another/") + char('0' + g - 52) + ".bmp";
    else file = c == ',' ? "bitmaps/font/another/,.bmp" : "bitmaps/font/another/dot.bmp";
    AddBmp(zip, file, NameGlyph(c));
  }
}

// Whether the point lies inside the polygon (even-odd rule).
bool InsidePolygon(const std::vector<std::pair<double, double>>& polygon, double x, double y) {
  bool inside = false;
  // j trails i by one and starts at the last vertex, so the closing edge is tested too. With no
  // vertices the subtraction wraps, but the body does not run and the answer is false.
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto [xi, yi] = polygon[i];
    const auto [xj, yj] = polygon[j];
    // Each edge crossed to the right of the point flips the answer. The first test passes only if
    // the ends lie on different sides of y, so yj - yi cannot be zero in the division after it,
    // and a vertex exactly on the line is not counted twice.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The pointer's arrow: a head widening from the tip at the picture's top-left
// pixel down to a notch, and a tail; pixels whose centres lie inside it are
// ink, those of them beside an outside pixel its edge.
bool InArrow(int x, int y) {
  // The tip starts at -1 so that the top-left pixel is covered. At its centre, 0.5, 0.5, the
  // slanting side lies at x = 16 * 1.5 / 17, about 1.41, so pixel 0, 0 is inside and pixel 1, 0
  // outside.
  static const std::vector<std::pair<double, double>> arrow = {
      {0, -1}, {0, 23}, {6, 17.5}, {10, 26}, {13.5, 24.5}, {9.5, 16}, {16, 16}};
  return x >= 0 && y >= 0 && InsidePolygon(arrow, x + 0.5, y + 0.5);
}

}  // namespace

// The kind is the index into the cursor names: 0 normal, 1 select, 2 can_attack, 3 can_move, 4
// can_rotate. The shapes are tied to the offsets in CursorTable, so moving a tip or a centre means
// changing its offset there.
Picture CursorPicture(int kind) {
  return Painted(32, 32, [kind](int x, int y) -> uint32_t {
    const uint32_t white = kCursorInk, edge = kCursorEdge, key = 0;
    switch (kind) {
      case 0: {  // the arrow, its tip at 0, 0
        if (!InArrow(x, y)) return key;
        // A neighbour off the picture counts as outside, so the tip and the left side get their
        // dark edge too.
        const bool border = !InArrow(x - 1, y) || !InArrow(x + 1, y) || !InArrow(x, y - 1) || !InArrow(x, y + 1);
        return border ? edge : white;
      }
      case 1: {  // a ring round the point
        // 15.5 is the true middle of pixels 0 to 31, which makes the ring symmetrical.
        const double r = std::hypot(x - 15.5, y - 15.5);
        return r > 13 && r < 15 ? white : (r >= 15 && r < 16.5) || (r > 11.5 && r <= 13) ? edge : key;
      }
      case 2:  // crossed blades
        // The light core is tested for both blades before either edge, so the dark edge of one
        // does not cut through the other where they cross. Each core is three pixels wide,
        // differences -1 to 1, with the edge at 2.
        return std::abs(x - y) < 2 || std::abs(x + y - 31) < 2 ? white
               : std::abs(x - y) < 3 || std::abs(x + y - 31) < 3 ? edge
                                                                  : key;
      case 3:  // an arrow pointing up, towards the place to march to
        // The head widens by one pixel a side with each row, from the single pixel 15, 0 to
        // columns 2 to 28 in row 13, which is all edge. The shaft below covers columns 12 to 18.
        if (y < 14 && std::abs(x - 15) <= y) return std::abs(x - 15) == y || y == 13 ? edge : white;
        if (y >= 14 && y < 30 && std::abs(x - 15) <= 3) return std::abs(x - 15) == 3 || y == 29 ? edge : white;
        return key;
      default: {  // a turning arc
        const double r = std::hypot(x - 15.5, y - 15.5);
        // The upper right quarter is left out of the ring, which opens it into an arc.
        if (r > 9 && r < 14 && !(x > 16 && y < 15)) return r < 10 || r > 13 ? edge : white;
        return key;
      }
    }
  });
}

namespace {

std::string BackgroundTable() {
  // Records are known by their position: the order bar is record 5, counted from 0, so a new
  // record belongs at the end. The pictures marked transparent are panels and bars with the screen
  // showing around them; the full-screen grounds are marked 0.
  struct Record {
    const char* picture;
    int x, y, transparent;
  } records[] = {
      {"bitmaps/common/menu_back.bmp", 0, 0, 0},        {"bitmaps/common/ingame_panel.bmp", kInGamePanelX, kInGamePanelY, 1},
      {"bitmaps/common/selection_back.bmp", 0, 0, 0},   {"bitmaps/common/credits_back.bmp", 0, 0, 0},
      {"bitmaps/common/briefing_back.bmp", 0, 0, 0},    {"bitmaps/common/sidebar_1.bmp", 0, kOrderBarY, 1},
      {"bitmaps/common/sidebar_0.bmp", kSidebarX, 0, 1},    {"bitmaps/common/career_back.bmp", 0, 0, 0},
      {"bitmaps/common/victory_back.bmp", 0, 0, 0},     {"bitmaps/common/lose_back.bmp", 0, 0, 0},
      {"bitmaps/common/video_panel.bmp", 200, 120, 1},  {"bitmaps/common/audio_panel.bmp", 200, 120, 1},
      {"bitmaps/common/gameplay_panel.bmp", 200, 120, 1}, {"bitmaps/common/name.bmp", 100, 250, 1},
  };
  std::string table = Tabbed({"picture", "x", "y", "transparent"});
  for (const Record& r : records)
    table += Tabbed({r.picture, std::to_string(r.x), std::to_string(r.y), std::to_string(r.transparent)});
  return table;
}

std::string CursorTable() {
  const char* kinds[] = {"normal", "select", "can_attack", "can_move", "can_rotate"};
  // In the order of the names: 0, 0 for the arrow with its tip in the top-left pixel, half of 32
  // both ways for the shapes built round their middle, and -16, 0 for the upward arrow, whose tip
  // is in the top row.
  const int offsets[][2] = {{0, 0}, {-16, -16}, {-16, -16}, {-16, 0}, {-16, -16}};
  std::string table = Tabbed({"type", "x", "y", "bitmap"});
  for (int i = 0; i < 5; ++i)
    table += Tabbed({kinds[i], std::to_string(offsets[i][0]), std::to_string(offsets[i][1]),
                     std::string("bitmaps/cursors/") + kinds[i] + ".bmp"});
  return table;
}

// The track of a scroll bar, drawn into an option panel at the bar's place.
void DrawTrack(Picture& panel, int panelX, int panelY, int barY) {
  // Bar and panel are both given in screen pixels; the difference is the place inside the panel
  // picture. A bar at 230 on a panel at 120 starts at row 110.
  const int left = kScrollLeft - panelX, top = barY - panelY;
  // A strip six rows high through the middle of the bar's height. Pixels that would fall outside
  // the panel are skipped.
  for (int y = top + kScrollHeight / 2 - 3; y < top + kScrollHeight / 2 + 3; ++y)
    for (int x = left; x < left + kScrollWidth; ++x)
      if (x >= 0 && y >= 0 && x < panel.width && y < panel.height) panel.At(x, y) = Rgb(96, 64, 30);
}

// The tracks carry screen heights, as the scroll rows do, and the panel is taken to stand at 200,
// 120, its place in BackgroundTable. Moving the panel there means changing the numbers here too.
Picture OptionPanel(const char* title, const std::vector<std::pair<const char*, int>>& tracks) {
  std::vector<Text> lines{{title, 30, true, 0x5A2A10, 200, 16}};
  // The label stands 22 pixels above its bar: a bar at 230 has its label at 88 in the panel, and
  // the bar itself begins at 110.
  for (const auto& [label, y] : tracks) lines.push_back({label, 18, false, 0x3A2410, 200, y - 120 - 22});
  Picture panel = Panel(400, 400, lines);
  for (const auto& track : tracks) DrawTrack(panel, 200, 120, track.second);
  return panel;
}

}  // namespace

std::string ControlScript(const std::vector<ControlRow>& rows) {
  std::string text = Tabbed({"control_name", "type", "x", "y", "width", "height", "bitmap1", "bitmap2", "bitmap3",
                             "bitmap4", "push_sound", "focus_sound"});
  for (const ControlRow& r : rows) {
    std::vector<std::string> cells{r.name, r.type, std::to_string(r.x), std::to_string(r.y),
                                   std::to_string(r.width), std::to_string(r.height)};
    // Rows are padded to four bitmaps so that the sound columns stay in place; a scroll bar fills
    // one and leaves three empty. A fifth bitmap would be dropped.
    for (size_t i = 0; i < 4; ++i) cells.push_back(i < r.bitmaps.size() ? r.bitmaps[i] : "");
    // Other control types keep their two sound cells, but empty.
    const bool button = r.type == "button";
    cells.push_back(button ? kPushSound : "");
    cells.push_back(button ? kFocusSound : "");
    text += Tabbed(cells);
  }
  return text;
}

std::vector<MenuScript> MenuScripts() {
  // The order of the names is the order on the screen, from the top down.
  auto column = [](std::vector<std::string> names) {
    std::vector<ControlRow> rows;
    for (size_t i = 0; i < names.size(); ++i) rows.push_back(Button(names[i], static_cast<int>(i)));
    return rows;
  };
  // The option screens: their controls, then "back" below the panel.
  auto options = [](std::vector<ControlRow> rows, const std::string& back) {
    // The index 0 just fills in a place, which the next line replaces. The rows come in by value,
    // so adding to them does not touch the caller's list.
    ControlRow b = Button(back, 0);
    b.y = 460;
    rows.push_back(b);
    return rows;
  };
  ControlRow effects = Button("video_menu.button.effects", 0), shadows = Button("video_menu.button.particles", 0);
  effects.y = 220;
  shadows.y = 280;
  return {
      {"Interface/MainMenu", column({"main_menu.button.play", "main_menu.button.options", "main_menu.button.credits",
                                     "main_menu.button.exit"})},
      {"Interface/GameMenu", column({"game_menu.button.new", "game_menu.button.continue", "game_menu.button.career",
                                     "game_menu.button.back"})},
      {"Interface/OptionsMenu", column({"options_menu.button.video", "options_menu.button.audio",
                                        "options_menu.button.gameplay", "options_menu.button.back"})},
      {"Interface/VideoMenu",
       options({effects, shadows, Scroll("video_menu.scroll.detail", 390)}, "video_menu.button.back")},
      {"Interface/AudioMenu", options({Scroll("audio_menu.scroll.1", 230), Scroll("audio_menu.scroll.2", 310),
                                       Scroll("audio_menu.scroll.3", 390)},
                                      "audio_menu.button.back")},
      {"Interface/GameplayMenu",
       options({Scroll("gameplay_menu.scroll.1", 230), Scroll("gameplay_menu.scroll.2", 310),
                Scroll("gameplay_menu.scroll.3", 390)},
               "gameplay_menu.button.back")},
      {"Interface/InGameMenu", column({"in_game_menu.button.game", "in_game_menu.button.options",
                                       "in_game_menu.button.mission", "in_game_menu.button.resume"})},
      {"Interface/MissionMenu", column({"mission_menu.button.briefing", "mission_menu.button.restart",
                                        "mission_menu.button.give_up", "mission_menu.button.back"})},
      {"Interface/Briefing", [] {
         // The lambda is called on the spot, as the two buttons have to be moved out of the column
         // before they go into the list. They end up side by side on one line, at opposite ends.
         ControlRow start = Button("briefing.button.start", 0), back = Button("briefing.button.back", 0);
         start.x = 540, start.y = 530, back.x = 20, back.y = 530;
         return std::vector<ControlRow>{start, back};
       }()},
      {"Interface/Victory", [] {
         ControlRow ok = Button("victory.button.ok", 0);
         ok.y = 530;
         return std::vector<ControlRow>{ok};
       }()},
      {"Interface/Lose", [] {
         ControlRow ok = Button("lose.button.ok", 0);
         ok.y = 530;
         return std::vector<ControlRow>{ok};
       }()},
  };
}

// Tries the sizes from the largest down and returns the first at which the bold label and a margin
// on both sides fit the button. 0 means that even the smallest is too wide. The measuring has to
// stay bold, as ButtonPicture draws it.
int MenuLabelSize(const std::string& label) {
  for (int size = kMenuLabelSize; size >= kSmallestMenuLabelSize; --size)
    if (TextWidth(label, size, true) + 2 * kMenuLabelMargin <= kMenuButtonWidth) return size;
  return 0;
}

// Gives the first label that fits at no size, or an empty string when all of them fit.
std::string MenuLabelTooLong() {
  for (const Label& l : kLabels)
    if (MenuLabelSize(l.text) == 0) return l.text;
  return "";
}

Picture ButtonPicture(const std::string& label, int state) {
  const int width = kMenuButtonWidth;
  const Picture ground =
      Painted(width, kButtonHeight, [state, width](int x, int y) { return ButtonColour(state, width, x, y); });
  const uint32_t ink = state == 3 ? 0x505050 : state == 1 ? 0xFFF0B0 : 0xE8D08A;
  // The pressed label moves two pixels right and down along with its sunk ground.
  const int drop = state == 2 ? 2 : 0;
  // A label that fits at no size is refused by the archive's writer.
  const int size = std::max(MenuLabelSize(label), kSmallestMenuLabelSize);
  // Half of the size difference is added: a label six sizes below the largest starts at 8 + 3 =
  // 11.
  const int top = 8 + (kMenuLabelSize - size) / 2;  // a smaller label stays in the button's middle
  return WithText(ground, {{label, size, true, ink, width / 2 + drop, top + drop}});
}

void AddInterfaceContent(ZipWriter& zip) {
  // Parent folders are entered before the folders inside them.
  zip.AddFolder("bitmaps/");
  zip.AddFolder("bitmaps/buttons/");
  zip.AddFolder("bitmaps/common/");
  zip.AddFolder("bitmaps/cursors/");
  zip.AddFolder("bitmaps/font/");
  zip.AddFolder("bitmaps/font/another/");
  zip.AddFolder("bitmaps/font/high/");
  zip.AddFolder("bitmaps/font/low/");
  zip.AddFolder("scripts/");
  zip.AddFolder("scripts/interface/");

  // Four state pictures for each label; a label used by several controls is drawn again under each
  // control's name.
  for (const Label& l : kLabels)
    for (int state = 0; state < 4; ++state) AddBmp(zip, ButtonFile(l.name, state), ButtonPicture(l.text, state));

  const Text title{"Кампании 1805, 1812 и 1813 годов", 34, true, 0xF0DCA0, 400, 96};
  AddBmp(zip, "bitmaps/common/menu_back.bmp",
         Background(0, {title, {"Командуйте полками на полях сражений", 20, false, 0xE8E0C8, 400, 150}}));
  AddBmp(zip, "bitmaps/common/selection_back.bmp", Background(20, {{"Выбор кампании", 36, true, 0xF0DCA0, 400, 40}}));
  AddBmp(zip, "bitmaps/common/briefing_back.bmp", Background(10, {{"Брифинг", 36, true, 0xF0DCA0, 400, 40}}));
  AddBmp(zip, "bitmaps/common/ingame_panel.bmp", Panel(kInGamePanelWidth, kInGamePanelHeight, {{"Меню", 28, true, 0x5A2A10, kInGamePanelWidth / 2, 20}}));
  // The heights here and in the next two panels repeat those of the Scroll rows in MenuScripts. If
  // one side changes alone, the thumb no longer runs on its painted track.
  AddBmp(zip, "bitmaps/common/video_panel.bmp",
         OptionPanel("Изображение", {{"Детализация", 390}}));
  AddBmp(zip, "bitmaps/common/audio_panel.bmp",
         OptionPanel("Звук", {{"Эффекты", 230}, {"Шумы", 310}, {"Музыка", 390}}));
  AddBmp(zip, "bitmaps/common/gameplay_panel.bmp",
         OptionPanel("Игра", {{"Скорость игры", 230}, {"Чувствительность мыши", 310}, {"Прокрутка", 390}}));
  AddBmp(zip, "bitmaps/common/name.bmp", NamePanel());
  // As high as the scroll bar itself, with an edge of one pixel and a body whose blue rises by 2
  // with each row.
  AddBmp(zip, "bitmaps/common/thumb.bmp", Painted(kThumbWidth, kScrollHeight, [](int x, int y) {
           const bool edge = x == 0 || y == 0 || x == kThumbWidth - 1 || y == kScrollHeight - 1;
           return edge ? kThumbEdge : Rgb(kThumbBodyRed, kThumbBodyGreen, 72 + y * 2);
         }));
  // The index doubles as the kind for CursorPicture, so this order has to stay that of the names
  // in CursorTable.
  const char* cursorNames[] = {"normal", "select", "can_attack", "can_move", "can_rotate"};
  for (int i = 0; i < 5; ++i) AddBmp(zip, std::string("bitmaps/cursors/") + cursorNames[i] + ".bmp", CursorPicture(i));
  AddGlyphs(zip);

  // The loading screens and the bar, at the archive's top.
  const Picture card = Panel(400, 160, {{"Загрузка", 30, true, 0x5A2A10, 200, 40}, {"версия 1.2", 16, false, 0x3A2410, 200, 100}});
  AddBmp(zip, "splash.bmp", card);
  AddBmp(zip, "wait.bmp", Panel(400, 160, {{"Подготовка картинок", 26, true, 0x5A2A10, 200, 40},
                                           {"один раз для этого экрана", 16, false, 0x3A2410, 200, 100}}));
  // Red grows to the right, from 150 to 210, and green downwards, from 40 to 79.
  AddBmp(zip, "progress.bmp", Painted(16, 14, [](int x, int y) { return Rgb(150 + x * 4, 40 + y * 3, 20); }));

  zip.AddFile("scripts/interface/backgrounds.txt", BackgroundTable());
  zip.AddFile("scripts/interface/cursors.txt", CursorTable());
  for (const MenuScript& m : MenuScripts()) {
    std::string name = m.script;
    // Archive names are in small letters: Interface/MainMenu is stored as
    // scripts/interface/mainmenu.txt. The parameter is unsigned char because tolower is undefined
    // for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    zip.AddFile("scripts/" + name + ".txt", ControlScript(m.rows));
  }
}

}  // namespace tools::interface
