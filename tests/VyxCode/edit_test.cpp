// The letter-picture edit field: the 64 glyphs, typing and editing as one
// table of key and character sequences (overwrite, append against the right
// edge measured from the caret's last drawing, the 99-character limit),
// SetText and GetText, the messages it passes on, the glyphs and the caret
// it draws, and glyph pictures missing from the cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "VyxCode/VyxEdit.h"

namespace {

using namespace platform;
using namespace toolkit_test;

// Glyph sizes: capitals 12 by 20, small letters 10 by 16, digits, comma and
// dot 8 (4 for the two marks) by 14.
int32_t GlyphWidth(int32_t glyph) { return glyph < 26 ? 12 : glyph < 52 ? 10 : glyph < 62 ? 8 : 4; }
// The three heights differ, so the length of a drawn caret shows which glyph it was measured from:
// 20 rows on A, 16 on b.
int32_t GlyphHeight(int32_t glyph) { return glyph < 26 ? 20 : glyph < 52 ? 16 : 14; }

// A test first caches generated glyph pictures, then creates a field on the fixture's sink and
// drives it through window messages or direct calls. Results are read back from the field, from
// the recorded blits or from the pixels of the screen.
class EditTest : public ControlTest {
 protected:
  // Every glyph picture except those of the characters in missing.
  void CacheGlyphs(const std::string& missing = "") {
    for (int32_t glyph = 0; glyph < kEditGlyphCount; ++glyph) {
      bool skip = false;
      for (char c : missing) {
        int32_t g = -1;
        // CharToGlyph need not write g for a character outside the set, so g starts at -1, which
        // equals no glyph number. Such a character in missing therefore leaves no picture out.
        skip |= CVyxEdit::CharToGlyph(c, g) && g == glyph;
      }
      // The colour passed runs from 0x102030 for glyph 0 to 0xCD9E6F for glyph 63. It is different
      // for each glyph and never the white that White() looks for.
      if (!skip)
        Cache(CVyxEdit::GlyphFile(glyph),
              Framed(GlyphWidth(glyph), GlyphHeight(glyph), 0x102030u + 0x030201u * static_cast<uint32_t>(glyph)));
    }
  }
  static std::string TextOf(const CVyxEdit& field) {
    // One byte more than the size handed to GetText, and zeroed: GetText adds no terminator when
    // the text fills the size, so the last byte has to end the string.
    char buffer[kEditTextSize + 1] = {};
    field.GetText(buffer, kEditTextSize);
    return buffer;
  }
  // Runs a sequence: characters are typed; {L}, {R}, {B}, {D} press Left,
  // Right, Backspace and Delete; {draw} draws the focused field.
  static void Run(CVyxEdit& field, const std::string& ops) {
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i] != '{') {
        // Without the cast a character such as \xC0 would be negative where char is signed and
        // would arrive as a huge wParam instead of 0xC0.
        SendMessage(field.Handle(), kMsgChar, static_cast<unsigned char>(ops[i]), 1);
        continue;
      }
      // Each '{' in ops must have its '}', since the search result becomes the new loop position.
      // A brace can therefore not be typed through Run.
      const size_t end = ops.find('}', i);
      const std::string op = ops.substr(i + 1, end - i - 1);
      i = end;
      if (op == "draw") {
        field.Draw();
        continue;
      }
      // Any name other than draw, L, R and B ends up as Delete, so a misspelt operation still
      // presses a key.
      const uintptr_t key = op == "L" ? kKeyLeft : op == "R" ? kKeyRight : op == "B" ? kKeyBackspace : kKeyDelete;
      SendMessage(field.Handle(), kMsgKeyDown, key, 1);
      SendMessage(field.Handle(), kMsgKeyUp, key, 1);
    }
  }
  // White pixels of the screen in the column.
  static bool White(int32_t x, int32_t y) { return Rgb(Screen().PixelAt(x, y)) == 0xFFFFFFu; }
};

// The characters refused include the direct neighbours of the accepted ranges: ':' after '9', '@'
// before 'A', '[' after 'Z', '`' before 'a' and '{' after 'z'.
TEST_F(EditTest, TheGlyphSet) {
  const struct {
    char c;
    bool has;
    int32_t glyph;
    const char* file;
  } cases[] = {
      {'A', true, 0, "bitmaps/font/high/a.bmp"},   {'Z', true, 25, "bitmaps/font/high/z.bmp"},
      {'a', true, 26, "bitmaps/font/low/a.bmp"},   {'z', true, 51, "bitmaps/font/low/z.bmp"},
      {'0', true, 52, "bitmaps/font/another/0.bmp"}, {'9', true, 61, "bitmaps/font/another/9.bmp"},
      {',', true, 62, "bitmaps/font/another/,.bmp"}, {'.', true, 63, "bitmaps/font/another/dot.bmp"},
      {' ', false, 0, ""}, {':', false, 0, ""}, {'@', false, 0, ""}, {'[', false, 0, ""}, {'`', false, 0, ""},
      {'{', false, 0, ""}, {'\xC0', false, 0, ""}, {'\xFF', false, 0, ""}, {'\0', false, 0, ""},
  };
  for (const auto& c : cases) {
    // No glyph has the number -7, so a call that returns true without setting glyph fails the
    // comparison below.
    int32_t glyph = -7;
    EXPECT_EQ(CVyxEdit::CharToGlyph(c.c, glyph), c.has) << int(c.c);
    if (!c.has) continue;
    EXPECT_EQ(glyph, c.glyph) << c.c;
    EXPECT_EQ(CVyxEdit::GlyphFile(glyph), c.file) << c.c;
  }
  CacheGlyphs();
  // This field is never created: looking up a glyph's picture must work without a window.
  const CVyxEdit field;
  for (int32_t glyph = 0; glyph < kEditGlyphCount; ++glyph)
    EXPECT_EQ(field.Glyph(glyph), BitmapCache::Find(CVyxEdit::GlyphFile(glyph))) << glyph;
  // 64 is the first number past the set and gives null, not a neighbouring picture.
  EXPECT_EQ(field.Glyph(64), nullptr);
}

// Typing inside the text replaces the glyph under the caret and steps on: "abc", two Lefts and x
// give "axc" with the caret at 2. The text width follows the glyphs, so a capital over the first
// letter makes 12 + 10 + 10 = 32.
TEST_F(EditTest, TypingAndEditing) {
  // 120 letters go past the 99-character limit, and in a field 2000 wide their 990 pixels never
  // reach the edge, so the limit alone stops them.
  const std::string hundredTwenty(120, 'a');
  const struct {
    const char* what;
    // The width decides what fits, and the sum must stay below it. At 40, with the caret drawn at
    // 30, another 'a' makes 40 and is refused, while a comma makes 34 and is taken. An overwrite
    // counts the whole text: 30 - 10 + 12 = 32 fails at 32 and passes at 33. Without a drawing the
    // caret's place is still 0, so six letters enter a field with room for three.
    int32_t width;
    std::string ops;
    std::string text;
    uint32_t caret;
    int32_t textWidth;
  } cases[] = {
      {"capital, small, digit, comma, dot", 300, "Ab1,.", "Ab1,.", 5, 38},
      {"characters without a glyph", 300, " :\xC0\xE0@[a\x01", "a", 1, 10},
      {"overwrite under the caret", 300, "abc{L}{L}x", "axc", 2, 30},
      {"overwrite with a wider glyph", 300, "abc{L}{L}{L}A", "Abc", 1, 32},
      {"backspace at the start", 300, "abc{L}{L}{L}{B}", "abc", 0, 30},
      {"delete at the end", 300, "abc{D}", "abc", 3, 30},
      {"right at the end", 300, "abc{R}", "abc", 3, 30},
      {"left at the start", 300, "{L}a", "a", 1, 10},
      {"backspace", 300, "aBc{L}{B}", "ac", 1, 20},
      {"delete", 300, "aBc{L}{L}{D}", "ac", 1, 20},
      {"left, right", 300, "ab{L}{L}{R}", "ab", 1, 20},
      {"appending up to the strict right edge", 40, "{draw}a{draw}a{draw}a{draw}a", "aaa", 3, 30},
      {"a narrower glyph still fits", 40, "{draw}a{draw}a{draw}a{draw}a{draw},", "aaa,", 4, 34},
      {"an overwrite as wide as the field", 32, "aaa{L}{L}{L}A", "aaa", 0, 30},
      {"an overwrite narrower than the field", 33, "aaa{L}{L}{L}A", "Aaa", 1, 32},
      {"appending before any drawing", 40, "aaaaaa", "aaaaaa", 6, 60},
      {"right stops at the caret's last place", 40, "aaaaaa{L}{draw}{R}", "aaaaaa", 5, 60},
      {"the 100th character", 2000, hundredTwenty, std::string(99, 'a'), 99, 990},
      {"delete and type again at the limit", 2000, hundredTwenty + "{B}bc", std::string(98, 'a') + "b", 99, 990},
  };
  CacheGlyphs();
  for (const auto& c : cases) {
    // A new field for each row, because both the text and the caret position kept from the last
    // drawing would affect the next sequence.
    CVyxEdit field;
    ASSERT_TRUE(field.Create(sink, 100, 200, c.width, 40));
    field.Show(1);
    // Drawing records the caret's position only for a shown, focused field. Without these two
    // settings {draw} would leave it at 0 and the right edge would never be met.
    field.focused = 1;
    Run(field, c.ops);
    EXPECT_EQ(TextOf(field), c.text) << c.what;
    EXPECT_EQ(field.Length(), c.text.size()) << c.what;
    EXPECT_EQ(field.Caret(), c.caret) << c.what;
    EXPECT_EQ(field.TextWidth(), c.textWidth) << c.what;
  }
}

// Characters without a glyph use up the hundred offered but are not kept: 60 spaces and 45 letters
// leave 40 letters, 400 pixels wide. Of 120 letters 100 are offered and the last of these meets
// the 99-character limit.
TEST_F(EditTest, SetTextTypesTheFirstHundredCharacters) {
  CacheGlyphs();
  CVyxEdit field;
  ASSERT_TRUE(field.Create(sink, 0, 0, 2000, 40));
  const struct {
    const char* what;
    std::string text;
    std::string kept;
    int32_t width;
  } cases[] = {
      {"120 letters", std::string(120, 'b'), std::string(99, 'b'), 990},
      {"a name with a space", "Ivan, 2.", "Ivan,2.", 12 + 3 * 10 + 4 + 8 + 4},
      {"only the first 100 are offered", std::string(60, ' ') + std::string(45, 'c'), std::string(40, 'c'), 400},
      {"empty", "", "", 0},
  };
  for (const auto& c : cases) {
    // Leaves other text with the caret before its end, so a SetText that added to the old text or
    // typed from the old caret would show.
    Run(field, "xyz{L}");
    field.SetText(c.text.c_str());
    EXPECT_EQ(TextOf(field), c.kept) << c.what;
    EXPECT_EQ(field.Caret(), c.kept.size()) << c.what;
    EXPECT_EQ(field.TextWidth(), c.width) << c.what;
  }
  field.SetText(nullptr);
  EXPECT_EQ(TextOf(field), "");
}

TEST_F(EditTest, GetTextCopiesAsStrncpy) {
  CacheGlyphs();
  CVyxEdit field;
  ASSERT_TRUE(field.Create(sink, 0, 0, 500, 40));
  field.SetText("abcdefg");
  char buffer[12];
  // The X filling shows which bytes GetText wrote and which it left alone.
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(field.GetText(buffer, 4), buffer);
  EXPECT_EQ(std::string(buffer, 5), "abcdX") << "four letters, no terminator";
  std::memset(buffer, 'X', sizeof buffer);
  field.GetText(buffer, 10);
  // The length is given because the literal holds zeros: seven letters, three zeros up to size 10,
  // then the untouched X.
  EXPECT_EQ(std::string(buffer, 11), std::string("abcdefg\0\0\0X", 11)) << "zeros up to the size";
  EXPECT_EQ(field.GetText(nullptr, 4), nullptr);
}

TEST_F(EditTest, WhatTheFieldPassesOn) {
  CacheGlyphs();
  CVyxEdit field;
  EXPECT_EQ(field.kind, kKindOther);
  ASSERT_TRUE(field.Create(sink, 100, 200, 300, 40));
  EXPECT_EQ(GetClassName(field.Handle()), kEditClass);
  // A field that already has its window refuses a second Create.
  EXPECT_FALSE(field.Create(sink, 0, 0, 1, 1));
  field.index = 4;
  field.SetPushSound(push.c_str());
  field.SetFocusSound(focus.c_str());
  const intptr_t at = PackPoint(120, 210);
  const struct {
    const char* what;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    std::vector<std::pair<uintptr_t, uintptr_t>> notified;  // message, wParam
    // One value serves all events of a row, as lParam is passed on unchanged, even when a click is
    // turned into Enter up and carries its point along. For key down it is also the count of
    // notifications: 2 gives two, 0 none.
    intptr_t notifiedLParam;
    int pushSounds, focusSounds;
  } cases[] = {
      {"Escape held twice", kMsgKeyDown, kKeyEscape, 2, {{kMsgKeyDown, kKeyEscape}, {kMsgKeyDown, kKeyEscape}}, 2, 0, 0},
      {"Up", kMsgKeyDown, kKeyUp, 1, {{kMsgKeyDown, kKeyUp}}, 1, 0, 0},
      {"Down with a repeat count of 0", kMsgKeyDown, kKeyDown, 0, {}, 0, 0, 0},
      {"Enter down", kMsgKeyDown, kKeyReturn, 1, {}, 0, 0, 0},
      {"a letter key down", kMsgKeyDown, 'A', 1, {}, 0, 0, 0},
      {"Enter up", kMsgKeyUp, kKeyReturn, 0x4001, {{kMsgKeyUp, kKeyReturn}}, 0x4001, 1, 0},
      {"another key up", kMsgKeyUp, 'A', 1, {}, 0, 0, 0},
      {"a click", kMsgLButtonUp, 0, at, {{kMsgKeyUp, kKeyReturn}}, at, 1, 0},
      {"a press", kMsgLButtonDown, kMouseLeft, at, {}, 0, 0, 0},
      {"a move", kMsgMouseMove, kMouseLeft, at, {{kMsgMouseMove, kMouseLeft}}, at, 0, 0},
      {"the focus", kMsgSetFocus, 0, 0, {}, 0, 0, 1},
  };
  for (const auto& c : cases) {
    // Events and sounds add up across sends, so both are reset for each row to count only its own.
    SeenEvents().clear();
    StopAllSounds();
    Send(field, c.message, c.wParam, c.lParam);
    std::vector<std::pair<uintptr_t, uintptr_t>> seen;
    for (const Seen& s : SeenEvents()) {
      seen.emplace_back(s.event.message, s.event.wParam);
      EXPECT_EQ(s.index, 4u) << c.what;
      EXPECT_EQ(s.event.lParam, c.notifiedLParam) << c.what;
    }
    EXPECT_EQ(seen, c.notified) << c.what;
    EXPECT_EQ(StartedInterfaceSounds(push), c.pushSounds) << c.what;
    EXPECT_EQ(StartedInterfaceSounds(focus), c.focusSounds) << c.what;
  }
  // The focus row is the last of the table, so its effect still holds here.
  EXPECT_EQ(field.focused, 1);
  Send(field, kMsgKillFocus);
  EXPECT_EQ(field.focused, 0);
  // The low byte of 0x141 is 'A', so cutting the value to a byte would type a letter. The 'q'
  // after it is taken although the focus is gone.
  Send(field, kMsgChar, 0x141);  // not a single byte: not 'A'
  Send(field, kMsgChar, 'q');
  EXPECT_EQ(TextOf(field), "q");
}

TEST_F(EditTest, DrawsItsGlyphsAndTheCaret) {
  CacheGlyphs();
  CVyxEdit field;
  ASSERT_TRUE(field.Create(sink, 100, 200, 300, 40));
  field.SetText("Ab");
  field.Draw();
  EXPECT_TRUE(ScreenBlits().empty()) << "hidden";
  field.Show(1);
  field.Draw();
  const std::vector<const Call*> blits = ScreenBlits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0]->source, BitmapCache::Find("bitmaps/font/high/a.bmp")->Surface());
  EXPECT_EQ(blits[1]->source, BitmapCache::Find("bitmaps/font/low/b.bmp")->Surface());
  EXPECT_EQ(blits[0]->ints, (std::vector<int64_t>{100, 200, kBltFastSrcColorKey | kBltFastWait}));
  // The second glyph starts at 100 + 12, the width of A, and both share the top row 200 despite
  // their different heights.
  EXPECT_EQ(blits[1]->ints, (std::vector<int64_t>{112, 200, kBltFastSrcColorKey | kBltFastWait}));
  EXPECT_EQ(field.CaretX(), 0) << "no caret without the focus";
  for (int y = 190; y < 250; ++y) EXPECT_FALSE(White(113, y)) << y;

  // The caret: 2 pixels from the top down to the height of the glyph under
  // it, at its end the last glyph's, in an empty field glyph 0's.
  const struct {
    const char* what;
    std::string ops;
    int32_t x, bottom;
  } carets[] = {{"on b", "{L}", 112, 216}, {"at the end", "", 122, 216}, {"on A", "{L}{L}", 100, 220}};
  field.focused = 1;
  for (const auto& c : carets) {
    // SetText puts the caret back at the end, so the Lefts of each row count from there: one
    // reaches b at 112, two reach A at 100.
    field.SetText("Ab");
    Run(field, c.ops);
    // The previous caret would otherwise stay on the screen and could satisfy or spoil the pixel
    // checks.
    Screen().Fill(platform::MakePixel(0, 0, 0));
    field.Draw();
    EXPECT_EQ(field.CaretX(), c.x) << c.what;
    EXPECT_TRUE(White(c.x, 205) || White(c.x + 1, 205)) << c.what;
    // The rows two above and two below the expected bottom bracket the caret's end: for b, 200 +
    // 16 = 216, so 214 is white and 218 is not.
    EXPECT_TRUE(White(c.x, c.bottom - 2) || White(c.x + 1, c.bottom - 2)) << c.what;
    EXPECT_FALSE(White(c.x, 198)) << c.what;
    EXPECT_FALSE(White(c.x, c.bottom + 2)) << c.what;
    EXPECT_FALSE(White(c.x + 4, 208)) << c.what << ": about 2 pixels wide";
  }
  field.SetText("");
  Screen().Fill(platform::MakePixel(0, 0, 0));
  field.Draw();
  EXPECT_TRUE(White(100, 217) || White(101, 217)) << "glyph 0's height";
  EXPECT_FALSE(White(100, 224));
}

TEST_F(EditTest, GlyphsMissingFromTheCacheCannotBeTyped) {
  // Leaves out glyph 27, a letter in the middle of the set, and glyph 0, which also gives the
  // caret its height in an empty field.
  CacheGlyphs("bA");
  CVyxEdit field;
  EXPECT_EQ(field.Glyph(1 + 26), nullptr);
  ASSERT_TRUE(field.Create(sink, 100, 200, 300, 40));
  field.Show(1);
  field.focused = 1;
  Run(field, "abAc");
  // Each refused letter is dropped without stopping the sequence, so a and c join up at 10 + 10
  // pixels.
  EXPECT_EQ(TextOf(field), "ac");
  EXPECT_EQ(field.TextWidth(), 20);
  field.SetText("");
  Screen().Fill(platform::MakePixel(0, 0, 0));
  field.Draw();  // glyph 0 ('A') is missing: the caret spans the field
  // The field covers rows 200 to 239: 235 lies far below the 20 rows of a cached glyph 0, and 245
  // is outside the field.
  EXPECT_TRUE(White(100, 235) || White(101, 235));
  EXPECT_FALSE(White(100, 245));
}

}  // namespace
