// Fonts and text: the face table, sizes in tenths of a point, metrics and
// extents (Latin and Cyrillic), drawing, rectangle alignment, determinism and
// a missing face file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace gdi_test {
namespace {

// A negative height asks for the character height, a positive one for the whole cell. Weight 0
// gives the normal weight.
HFONT MakeFont(const char* face, int height, int weight = 0, BYTE quality = 0, BYTE underline = 0) {
  return CreateFont(height, 0, 0, 0, weight, 0, underline, 0, 0, 0, 0, quality, 0, face);
}

// Selects a font for the life of the object, then the stock font again.
struct UsingFont {
  HDC dc;
  HFONT font;
  // Takes over the font: the destructor deletes it, so callers must not delete it themselves or
  // use it after the scope ends.
  UsingFont(HDC context, HFONT f) : dc(context), font(f) { SelectObject(dc, font); }
  ~UsingFont() {
    // The font has to leave the context before it is deleted, because a context must not be left
    // holding a deleted object. The font selected before construction is not brought back.
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    DeleteObject(font);
  }
};

SIZE Extent(HDC dc, const char* text) {
  // Starting from -1 keeps a call that fills in nothing from passing as an empty extent of 0.
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size));
  return size;
}

TEST(Fonts, OneTableMapsTheGamesFacesToDejaVu) {
  struct Case {
    const char* face;
    FontFamily family;
  } cases[] = {{"Verdana", FontFamily::Sans},  {"MS Sans Serif", FontFamily::Sans},
               {"Courier", FontFamily::Mono},  {"courier", FontFamily::Mono},
               {"Fixedsys", FontFamily::Mono}, {"Times New Roman", FontFamily::Serif},
               {"", FontFamily::Sans},         {"Nonesuch", FontFamily::Sans}};
  // The pairs cover a lookup that ignores case ("Courier" and "courier") and the fallback to Sans
  // for an empty or unknown name.
  for (const Case& c : cases) EXPECT_EQ(FamilyOfFace(c.face), c.family) << c.face;
  EXPECT_EQ(FontFilePath(FontFamily::Sans, false), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(FontFilePath(FontFamily::Mono, true), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf");
  EXPECT_EQ(FontFilePath(FontFamily::Serif, false), "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
}

TEST(Fonts, AnUnknownFaceIsReportedOnceAndDrawnInTheSansFace) {
  Canvas canvas(10, 10);
  ReportCatcher reports;
  // The reference width is measured in its own scope, so the Verdana font is gone before the
  // unknown face is tried.
  const SIZE sans = [&] {
    UsingFont f(*canvas, MakeFont("Verdana", -13));
    return Extent(*canvas, "Hello");
  }();
  // Two separate fonts are made from the same unknown name; the second must draw like the first
  // but add no report.
  for (int i = 0; i < 2; ++i) {
    UsingFont f(*canvas, MakeFont("Nonesuch Grotesk", -13));
    EXPECT_EQ(Extent(*canvas, "Hello").cx, sans.cx);
  }
  ASSERT_EQ(reports.lines().size(), 1u);
  EXPECT_NE(reports.lines()[0].find("Nonesuch Grotesk"), std::string::npos) << reports.lines()[0];
}

// The interface's font helper, step by step as it calls the context: size in
// tenths of a point at the context's resolution.
HFONT DeciPointFont(HDC dc, const char* face, int height, int width, bool logicalResolution) {
  // Everything up to the matching RestoreDC changes the context's mode, transform and origins, so
  // the caller's state is saved first.
  SaveDC(dc);
  SetGraphicsMode(dc, GM_ADVANCED);
  // MWT_IDENTITY resets the transform and ignores the matrix argument, which is why null is
  // allowed here.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  double rx, ry;
  if (logicalResolution) {
    rx = GetDeviceCaps(dc, LOGPIXELSX);
    ry = GetDeviceCaps(dc, LOGPIXELSY);
  } else {
    // HORZSIZE and VERTSIZE are in millimetres, so 25.4 turns pixels per millimetre into pixels
    // per inch.
    rx = 25.4 * GetDeviceCaps(dc, HORZRES) / GetDeviceCaps(dc, HORZSIZE);
    ry = 25.4 * GetDeviceCaps(dc, VERTRES) / GetDeviceCaps(dc, VERTSIZE);
  }
  // Sizes are in tenths of a point and a point is 1/72 inch, so p comes out in tenths of a pixel:
  // 100 at 96 per inch gives 133, cut down from 133.3.
  POINT p{static_cast<int>(width * rx / 72), static_cast<int>(height * ry / 72)};
  DPtoLP(dc, &p, 1);
  LOGFONT lf;
  // Dividing by 10 and adding 0.5 rounds to the nearest pixel: 133 becomes 13.8 and is cut to 13,
  // while 266 becomes 27.1 and is cut to 27. The minus sign asks for character height and not cell
  // height.
  lf.lfHeight = -static_cast<int>(std::abs(p.y) / 10.0 + 0.5);
  std::strcpy(lf.lfFaceName, face);
  HFONT font = CreateFontIndirect(&lf);
  // A width can't be set until the face's natural average width is known, so a first font is made
  // at the right height, measured and replaced.
  if (width != 0) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The earlier font goes back into the context before the trial font is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    // Scales the natural average by the ratio of width to height. For width 200 and height 100 at
    // 96 per inch, 8 * 266 / 133 + 0.5 = 16.5, cut to 16.
    lf.lfWidth = static_cast<int>(tm.tmAveCharWidth * std::abs(p.x) / static_cast<double>(std::abs(p.y)) + 0.5);
    font = CreateFontIndirect(&lf);
  }
  // -1 pops the most recently saved state. It also undoes the selections made since the save; the
  // font itself lives on and belongs to the caller.
  RestoreDC(dc, -1);
  return font;
}

TEST(Fonts, TenthsOfAPointAt96PixelsPerInch) {
  auto surface = Surface::Create(800, 600);
  DeviceContext dc(*surface);
  struct Case {
    // The first two rows ask for the same size by the two resolution routes, logical pixels per
    // inch and screen size in millimetres, and must agree.
    int tenths;
    bool logical;
    int height;
  } cases[] = {{100, true, -13}, {100, false, -13}, {120, true, -16}, {200, true, -27}, {80, true, -11}};
  for (const Case& c : cases) {
    HFONT font = DeciPointFont(&dc, "Courier", c.tenths, 0, c.logical);
    ASSERT_NE(font, nullptr);
    LOGFONT lf;
    ASSERT_TRUE(GetObject(font, sizeof lf, &lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.tenths;
    EXPECT_STREQ(lf.lfFaceName, "Courier");
    // From here the font belongs to this object, which frees it at the end of each round.
    UsingFont f(&dc, font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(&dc, &tm));
    // The cell includes internal leading; without it the em height remains, which is what a
    // negative height requested.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << "the character height in pixels";
  }
  // With a width, the helper asks for that average character width.
  HFONT wide = DeciPointFont(&dc, "Courier", 100, 200, true);
  // Reading the font back shows the width the helper asked for; the metrics and the extent below
  // show that it was honoured.
  LOGFONT lf;
  GetObject(wide, sizeof lf, &lf);
  EXPECT_EQ(lf.lfWidth, 16);
  UsingFont f(&dc, wide);
  TEXTMETRIC tm;
  GetTextMetrics(&dc, &tm);
  EXPECT_EQ(tm.tmAveCharWidth, 16);
  // Four characters of 16 pixels make 64, where the unstretched face at this height would give 4 *
  // 8 = 32.
  EXPECT_EQ(Extent(&dc, "abcd").cx, 64) << "twice the face's own width";
}

TEST(Fonts, MetricsFollowTheFacesOwnAscentAndDescent) {
  // DejaVu: 2048 units per em, ascent 1901, descent 483 (serif bold 1923);
  // average widths 1038 sans, 1173 sans bold, 1233 mono, 1050 serif.
  struct Case {
    const char* face;
    int height, weight;
    // Each value is the face's unit count scaled to the em and rounded to nearest. For mono at 13
    // pixels: 1901 * 13 / 2048 = 12.07 gives ascent 12, 483 * 13 / 2048 = 3.07 gives descent 3,
    // and 1233 * 13 / 2048 = 7.83 gives average 8. The cell is the sum of the rounded ascent and
    // descent.
    int cell, ascent, descent, average;
    bool fixed;
  } cases[] = {
      {"Courier", -13, 0, 15, 12, 3, 8, true},        {"Courier", -27, 0, 31, 25, 6, 16, true},
      {"Verdana", -13, 0, 15, 12, 3, 7, false},       {"Verdana", -13, 700, 15, 12, 3, 7, false},
      {"MS Sans Serif", -16, 0, 19, 15, 4, 8, false}, {"Times New Roman", -20, 0, 24, 19, 5, 10, false},
      {"Verdana", 16, 0, 16, 13, 3, 7, false},  // a positive height asks for the cell: 14 pixels per em
  };
  Canvas canvas(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    UsingFont f(*canvas, MakeFont(c.face, c.height, c.weight));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(*canvas, &tm));
    EXPECT_EQ(tm.tmHeight, c.cell);
    EXPECT_EQ(tm.tmAscent, c.ascent);
    EXPECT_EQ(tm.tmDescent, c.descent);
    EXPECT_EQ(tm.tmAveCharWidth, c.average);
    // A weight of 0 in the request is reported back as FW_NORMAL, not as 0.
    EXPECT_EQ(tm.tmWeight, c.weight >= 700 ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    // The bit reads backwards from its usual name: set means variable pitch.
    EXPECT_EQ((tm.tmPitchAndFamily & 1) == 0, c.fixed) << "bit 0 clear means fixed pitch";
    EXPECT_EQ(tm.tmCharSet, RUSSIAN_CHARSET);
    if (c.fixed) {
      EXPECT_EQ(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    }
  }
  // The stock fonts: a bold sans cell of 16 and a mono cell of 15.
  struct Stock {
    int which, cell, average;
  } stocks[] = {{SYSTEM_FONT, 16, 8}, {SYSTEM_FIXED_FONT, 15, 8}};
  // Stock fonts are selected directly and not through UsingFont, since they are not the test's to
  // delete.
  for (const Stock& s : stocks) {
    SelectObject(*canvas, GetStockObject(s.which));
    TEXTMETRIC tm;
    GetTextMetrics(*canvas, &tm);
    EXPECT_EQ(tm.tmHeight, s.cell) << s.which;
    EXPECT_EQ(tm.tmAveCharWidth, s.average) << s.which;
  }
}

TEST(Fonts, TextExtentsOfKnownStrings) {
  struct Case {
    const char* face;
    int height, weight;
    const char* text;
    // In the mono rows the width is the character count times the advance: 12 * 8 = 96 for "Hello,
    // world" and 18 * 16 = 288 for the 18 characters at height -27.
    int width;
  } cases[] = {
      // Mono: every code page 1251 character, Latin or Cyrillic, is one advance.
      {"Courier", -13, 0, "Hello, world", 96},
      {"Courier", -13, 0, "Противник", 72},
      {"Courier", -13, 0, "Легкая пехота:", 112},
      {"Courier", -13, 0, "ЁёЖжЩщЪъЫы", 80},
      {"Courier", -27, 0, "Тяжелая кавалерия:", 288},
      {"Courier", -13, 0, "", 0},
      // Proportional faces at their hinted advances.
      {"Verdana", -13, 0, "Hello, world", 78},
      {"Verdana", -13, 0, "Противник", 75},
      {"Verdana", -13, 0, "Легкая пехота:", 106},
      {"Verdana", -13, 0, "Тяжелая кавалерия:", 140},
      {"Verdana", -13, 0, "Всего:", 43},
      {"Verdana", -13, 0, "Пауза", 41},
      {"Verdana", -13, 0, "0123456789", 80},
      {"Verdana", -13, 700, "Hello, world", 87},
      {"Verdana", -13, 700, "Противник", 81},
      {"MS Sans Serif", -16, 0, "ЁёЖжЩщЪъЫы", 135},
      {"Times New Roman", -20, 0, "Легкая пехота:", 161},
  };
  Canvas canvas(10, 10);
  for (const Case& c : cases) {
    UsingFont f(*canvas, MakeFont(c.face, c.height, c.weight));
    TEXTMETRIC tm;
    GetTextMetrics(*canvas, &tm);
    // Extent counts bytes with strlen, so the mono widths hold only when each Cyrillic letter is a
    // single byte.
    const SIZE size = Extent(*canvas, c.text);
    EXPECT_EQ(size.cx, c.width) << c.face << " " << c.height << " \"" << c.text << "\"";
    // The height comes from the font and not from the glyphs, so even the empty string is one full
    // cell high.
    EXPECT_EQ(size.cy, tm.tmHeight) << "an extent is one cell high";
  }
}

TEST(Fonts, ExtentsAddUpAndCountsAreHonoured) {
  Canvas canvas(10, 10);
  UsingFont f(*canvas, MakeFont("Verdana", -15));
  const char* text = "Игрок: Hello";
  SIZE whole, head, tail, part;
  GetTextExtentPoint32(*canvas, text, 12, &whole);
  // The split falls after the five letters of the first word, leaving seven characters for the
  // tail, so the counts 5 and 7 add up to 12.
  GetTextExtentPoint32(*canvas, text, 5, &head);
  GetTextExtentPoint32(*canvas, text + 5, 7, &tail);
  EXPECT_EQ(whole.cx, head.cx + tail.cx) << "no kerning: a text is the sum of its parts";
  // The text goes on past the count, so measuring three characters proves that the count is obeyed
  // and not the terminator.
  GetTextExtentPoint32(*canvas, text, 3, &part);
  EXPECT_LT(part.cx, head.cx);
  // A negative count or a missing result pointer is refused with FALSE and not treated as an empty
  // text.
  EXPECT_FALSE(GetTextExtentPoint32(*canvas, text, -1, &part));
  EXPECT_FALSE(GetTextExtentPoint32(*canvas, text, 3, nullptr));
}

TEST(Text, TransparentTextInkStaysInItsCellInTheTextColour) {
  Canvas canvas(120, 40);
  UsingFont f(*canvas, MakeFont("Verdana", -20, 700));
  SetBkMode(*canvas, TRANSPARENT);
  SetTextColor(*canvas, RGB(255, 221, 255));
  const char* text = "HЖ";
  const SIZE size = Extent(*canvas, text);
  ASSERT_TRUE(TextOut(*canvas, 10, 5, text, 2));
  const RECT ink = canvas.Changed();
  // Checked first, because an empty rectangle would make the bounds below meaningless.
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  // Right and bottom are exclusive, so the extra 1 permits a single column of ink beyond the
  // measured width.
  EXPECT_LE(ink.right, 10 + size.cx + 1) << "a glyph may reach a pixel past its advance";
  EXPECT_LE(ink.bottom, 5 + size.cy);
  TEXTMETRIC tm;
  GetTextMetrics(*canvas, &tm);
  // TextOut places the top of the cell at y, so the baseline lies tmAscent rows lower. The
  // exclusive bottom of the ink lands exactly there when no glyph descends.
  EXPECT_EQ(ink.bottom, 5 + tm.tmAscent) << "capitals stand on the baseline";
  EXPECT_GT(canvas.Count(MakePixel(255, 221, 255)), 20) << "stems are solid text colour";
}

TEST(Text, OpaqueTextFillsExactlyItsCell) {
  Canvas canvas(120, 40);
  UsingFont f(*canvas, MakeFont("Courier", -13));
  SetBkColor(*canvas, RGB(0, 0, 255));
  SetTextColor(*canvas, RGB(255, 255, 255));
  const char* text = "Пауза";
  const SIZE size = Extent(*canvas, text);
  TextOut(*canvas, 7, 9, text, 5);
  // Five mono characters of 8 pixels and a 15-pixel cell give the rectangle 7, 9, 47, 24. Anything
  // painted outside it, or a cell edge left unpainted, changes the result.
  EXPECT_TRUE(SameRect(canvas.Changed(), RECT{7, 9, 7 + size.cx, 9 + size.cy})) << Describe(canvas.Changed());
  EXPECT_EQ(canvas.At(7, 9), MakePixel(0, 0, 255));
}

TEST(Text, EveryCyrillicLetterHasItsOwnGlyph) {
  Canvas canvas(40, 30);
  UsingFont f(*canvas, MakeFont("Verdana", -16));
  SetBkMode(*canvas, TRANSPARENT);
  std::set<std::vector<uint32_t>> images;
  // In code page 1251 the range 0xC0 to 0xFF holds the 64 basic Russian letters, capitals first; Ё
  // and ё have codes outside it.
  for (int c = 0xC0; c <= 0xFF; ++c) {
    // Wipes the previous letter; otherwise the images would pile up and differ even if two glyphs
    // were the same.
    canvas.surface->Fill(kBackground);
    const char letter = static_cast<char>(c);
    // The letter has no terminator after it, so the count of 1 is what bounds the read.
    TextOut(*canvas, 5, 5, &letter, 1);
    EXPECT_FALSE(IsRectEmpty(canvas.Changed())) << "letter " << c << " has ink";
    // The set keeps one copy of equal images, so any two letters drawn alike make its final size
    // less than 64.
    images.insert(std::vector<uint32_t>(canvas.surface->Pixels(), canvas.surface->Pixels() + 40 * 30));
  }
  EXPECT_EQ(images.size(), 64u) << "no two letters draw alike (no missing-glyph boxes)";
}

TEST(Text, SameTextSamePixelsEveryTime) {
  // Each call builds and destroys its own canvas and font, so the second run starts without the
  // first run's font.
  auto draw = [] {
    Canvas canvas(200, 30);
    UsingFont f(*canvas, MakeFont("Verdana", -13));
    SetBkMode(*canvas, TRANSPARENT);
    SetTextColor(*canvas, RGB(240, 200, 100));
    const char* text = "Загрузка миссии...42% Mission";
    TextOut(*canvas, 3, 4, text, static_cast<int>(std::strlen(text)));
    return std::vector<uint32_t>(canvas.surface->Pixels(), canvas.surface->Pixels() + 200 * 30);
  };
  const auto first = draw();
  EXPECT_EQ(draw(), first) << "a font made again (its face cache gone) draws the same";
  // Guards against a hollow success: two blank canvases would be equal as well.
  EXPECT_NE(std::count(first.begin(), first.end(), kBackground), 200 * 30);
}

TEST(Text, NonAntialiasedQualityDrawsOnlyTheTextColour) {
  Canvas canvas(100, 30);
  UsingFont f(*canvas, MakeFont("Verdana", -14, 0, NONANTIALIASED_QUALITY));
  SetBkMode(*canvas, TRANSPARENT);
  TextOut(*canvas, 2, 2, "Sample", 6);
  // No text colour is set, so the context's default of black is what gets counted.
  const int ink = canvas.Count(MakePixel(0, 0, 0));
  EXPECT_GT(ink, 0);
  // Ink and background together must account for all 3000 pixels; one blended edge pixel would
  // make the sum fall short.
  EXPECT_EQ(ink + canvas.Count(kBackground), 100 * 30);
}

TEST(Text, TextOnTransparentPixelsStaysPremultiplied) {
  // The canvas starts fully transparent, so each pixel's alpha comes from the text alone.
  Canvas canvas(80, 24, 0u);
  UsingFont f(*canvas, MakeFont("Verdana", -13));
  SetBkMode(*canvas, TRANSPARENT);
  SetTextColor(*canvas, RGB(255, 255, 255));
  TextOut(*canvas, 2, 2, "Soft edges", 10);
  int soft = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint32_t p = canvas.At(x, y), alpha = p >> 24;
      // In premultiplied form a colour channel can't exceed alpha: at alpha 128 even white text
      // may hold at most 128 in each channel.
      ASSERT_LE((p >> 16) & 255, alpha);
      ASSERT_LE((p >> 8) & 255, alpha);
      ASSERT_LE(p & 255, alpha);
      soft += alpha > 0 && alpha < 255;
    }
  // Without partly covered pixels the comparisons above would have checked nothing but fully clear
  // and fully solid ones.
  EXPECT_GT(soft, 0);
}

TEST(Text, UnderlineRunsUnderTheWholeText) {
  Canvas canvas(100, 30);
  UsingFont f(*canvas, MakeFont("Verdana", -16, 0, 0, 1));
  SetBkMode(*canvas, TRANSPARENT);
  TextOut(*canvas, 5, 2, "a  b", 4);
  const SIZE size = Extent(*canvas, "a  b");
  TEXTMETRIC tm;
  GetTextMetrics(*canvas, &tm);
  EXPECT_EQ(tm.tmUnderlined, 1);
  bool found = false;
  // Searches the descent rows, from the baseline to the bottom of the cell. At this size the
  // ascent is 15 and the descent 4, so rows 17 to 20 are looked at.
  for (int y = 2 + tm.tmAscent; y < 2 + tm.tmHeight; ++y) {
    int run = 0;
    for (int x = 5; x < 5 + size.cx; ++x) run += canvas.At(x, y) == MakePixel(0, 0, 0);
    // The run must equal the whole extent, so an underline broken at the two spaces doesn't count.
    // Any one matching row is enough, which leaves the exact position and thickness open.
    found |= run == size.cx;
  }
  EXPECT_TRUE(found) << "a row below the baseline is ink across the spaces too";
}

TEST(Text, TextPastTheEdgesIsClipped) {
  Canvas canvas(30, 12);
  UsingFont f(*canvas, MakeFont("Courier", -13));
  SetBkColor(*canvas, RGB(0, 0, 255));
  // Text off the surface still counts as success. The positions cover overlap at the top left, at
  // the bottom right and at the top, plus one a billion pixels away, where careless arithmetic
  // could overflow.
  for (POINT at : {POINT{-20, -8}, POINT{25, 5}, POINT{-1000000000, 1000000000}, POINT{5, -5}})
    EXPECT_TRUE(TextOut(*canvas, at.x, at.y, "Противник", 9));
  // The text at (-20, -8) is 72 by 15 pixels and so reaches over this corner; the one at (25, 5)
  // covers the opposite corner. Both must be painted right up to the surface's edge.
  EXPECT_EQ(canvas.At(0, 0), MakePixel(0, 0, 255));
  EXPECT_EQ(canvas.At(29, 11), MakePixel(0, 0, 255));
}

TEST(DrawText, PlacesASingleLineInItsRectangle) {
  const RECT box{10, 10, 210, 50};
  struct Case {
    UINT format;
    int x, y;  // where the cell's corner goes, with w, h the text's extent
    const char* what;
  };
  // The expected positions depend on the text's extent, so it is measured beforehand on a spare
  // canvas with an identical font.
  Canvas probe(10, 10);
  UsingFont probeFont(*probe, MakeFont("Verdana", -15));
  const char* text = "Всего:";
  const SIZE e = Extent(*probe, text);
  const Case cases[] = {
      {DT_SINGLELINE | DT_LEFT | DT_TOP, 10, 10, "left, top"},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (200 - e.cx) / 2, 10 + (40 - e.cy) / 2, "centre, vertical centre"},
      {DT_SINGLELINE | DT_RIGHT | DT_VCENTER, 210 - e.cx, 10 + (40 - e.cy) / 2, "right, vertical centre"},
      {DT_SINGLELINE | DT_LEFT | DT_VCENTER, 10, 10 + (40 - e.cy) / 2, "left, vertical centre"},
      {DT_SINGLELINE | DT_CENTER | DT_BOTTOM, 10 + (200 - e.cx) / 2, 50 - e.cy, "centre, bottom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(240, 70);
    UsingFont f(*canvas, MakeFont("Verdana", -15));
    SetBkColor(*canvas, RGB(0, 0, 255));  // opaque: the painted cell shows where the text went
    // DrawText takes a writable rectangle, so each case gets a fresh copy of the box.
    RECT r = box;
    const int height = DrawText(*canvas, text, -1, &r, c.format);
    EXPECT_TRUE(SameRect(canvas.Changed(), RECT{c.x, c.y, c.x + e.cx, c.y + e.cy})) << Describe(canvas.Changed());
    // With vertical centring or bottom alignment the result is the distance from the box's top to
    // the text's bottom; otherwise it is the text height. For an 18-pixel cell, centring starts at
    // 10 + 22 / 2 = 21 and returns 21 + 18 - 10 = 29, while bottom alignment returns 40.
    EXPECT_EQ(height, (c.format & (DT_VCENTER | DT_BOTTOM)) ? c.y + e.cy - box.top : e.cy);
  }
}

TEST(DrawText, ClipsToItsRectangleUnlessToldNot) {
  const char* text = "Тяжелая кавалерия:";
  Canvas clipped(200, 40);
  UsingFont f(*clipped, MakeFont("Verdana", -15));
  SetBkColor(*clipped, RGB(0, 0, 255));
  RECT narrow{20, 5, 60, 30};
  const SIZE e = Extent(*clipped, text);
  // The text has to be wider than the 40-pixel rectangle, or there would be nothing to clip.
  ASSERT_GT(e.cx, 40);
  DrawText(*clipped, text, -1, &narrow, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // The rectangle is 25 high and the cell 18, so the integer half of 7 is 3 and the text starts at
  // row 8.
  const int top = 5 + (25 - e.cy) / 2;
  // Centred text that is too wide sticks out on both sides, so both the left and the right edge
  // must cut it.
  EXPECT_TRUE(SameRect(clipped.Changed(), RECT{20, top, 60, top + e.cy})) << Describe(clipped.Changed());

  Canvas unclipped(200, 40);
  UsingFont g(*unclipped, MakeFont("Verdana", -15));
  SetBkColor(*unclipped, RGB(0, 0, 255));
  // Left alignment starts the text inside the same rectangle, so ink beyond x = 60 can only come
  // from the missing clip.
  DrawText(*unclipped, text, -1, &narrow, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
  EXPECT_GT(unclipped.Changed().right, 60);
}

TEST(DrawText, WithoutSingleLineEachLineGoesBelowTheLast) {
  Canvas canvas(100, 60);
  UsingFont f(*canvas, MakeFont("Courier", -13));
  SetBkColor(*canvas, RGB(0, 0, 255));
  RECT r{0, 0, 100, 60};
  // Two lines of 15 pixels make 30, so the carriage return and line feed together count as a
  // single break.
  EXPECT_EQ(DrawText(*canvas, "ab\r\ncde", -1, &r, DT_LEFT), 30);
  // Two 8-pixel cells cover columns 0 to 15, so 15 is the last painted column and 17 lies beyond
  // it.
  EXPECT_EQ(canvas.At(15, 7), MakePixel(0, 0, 255)) << "first line: two cells";
  EXPECT_EQ(canvas.At(17, 7), kBackground);
  // Row 22 is row 7 of the second line, which starts at 15; its three cells end at column 23.
  EXPECT_EQ(canvas.At(23, 22), MakePixel(0, 0, 255)) << "second line: three cells";
  // Without a rectangle nothing can be placed, and the height returned is 0.
  EXPECT_EQ(DrawText(*canvas, "x", -1, nullptr, DT_LEFT), 0);
}

TEST(Fonts, AMissingFaceFileIsReportedAndItsTextsDrawNothing) {
  // Fetched while the real folder is still set, before the change below.
  GetStockObject(SYSTEM_FONT);  // the stock fonts keep their faces
  ReportCatcher reports;
  SetFontFolder("/nonexistent/fonts");
  Canvas canvas(60, 20);
  {
    UsingFont f(*canvas, MakeFont("Courier", -13));
    // With no face behind the font, its characters have no advance, yet the measuring call still
    // succeeds.
    EXPECT_EQ(Extent(*canvas, "Пауза").cx, 0);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(*canvas, &tm));
    // The height falls back to the requested 13; with the face loaded the cell would be 15.
    EXPECT_EQ(tm.tmHeight, 13);
    SetBkMode(*canvas, TRANSPARENT);
    // Drawing reports success although nothing appears; the check for an unchanged canvas follows
    // below.
    EXPECT_TRUE(TextOut(*canvas, 0, 0, "Пауза", 5));
  }
  { UsingFont again(*canvas, MakeFont("Courier", -15)); }
  SetFontFolder("");
  EXPECT_TRUE(IsRectEmpty(canvas.Changed()));
  // Two fonts of different sizes needed the same missing file, so the report is kept to one per
  // file and not one per font.
  ASSERT_EQ(reports.lines().size(), 1u) << "reported once";
  EXPECT_NE(reports.lines()[0].find("/nonexistent/fonts/DejaVuSansMono.ttf"), std::string::npos);
  UsingFont back(*canvas, MakeFont("Courier", -13));
  // A new font made after the failure finds its face again, five advances of 8 pixels, so the
  // earlier miss is not remembered for good.
  EXPECT_EQ(Extent(*canvas, "Пауза").cx, 40) << "the folder restored, the face is back";
}

}  // namespace
}  // namespace gdi_test
