// The console's construction and log, printing and scroll-back, history, the
// input line's keys and completion, and the panel drawn on recording functions.
#include <csignal>
#include <functional>
#include <regex>

#include "ConsoleFixture.h"
#include "RecordingDraw.h"
#include "core/services/CrashReport.h"
#include "core/services/Log.h"
#include "core/services/EmergencyShutdown.h"
#include "core/services/Memory.h"

namespace {

class DisplayTest : public ConsoleTest {
 protected:
  // Connect also empties the recordings, so each test starts with no drawn calls from the one
  // before.
  void SetUp() override {
    ConsoleTest::SetUp();
    recording::Connect();
  }
  void TearDown() override {
    // The entry points and the texture hook are globals that outlive the test; they are put back
    // to null before the base TearDown deletes the console.
    recording::Disconnect();
    LoadTextureHook = nullptr;
    ConsoleTest::TearDown();
  }

  // Key sends a scan code without a character and Type a character without a scan code. Both go
  // straight to the console and need no TheInput.
  void Key(int scanCode) { console().KeyInput(scanCode, 0, 0); }
  void Type(const std::string& text) {
    for (char c : text) console().KeyInput(0, c, 0);
  }
  std::string Input() const { return ConsoleInputLine; }

  // Opens the panel the way a player does: console mode on, then the tilde key.
  void OpenPanel() {
    if (!TheInput) TheInput = new iohandler(nullptr);
    // The mode has to be on before the tilde key (scan code 41) arrives: with the mode off the
    // same key slides the panel up, as the closing test shows.
    console().SetMode(1);
    TheInput->Event(kInputKeyDown, 41, 0);
    TheInput->Event(kInputKeyUp, 41, 0);
  }
  // The panel opened and drawn until it stands open.
  void OpenPanelWholly() {
    OpenPanel();
    // The limit of 100 frames ends the loop should the slide never stop; the heights used here
    // need 15 or 20.
    for (int frames = 0; console().SlideSpeed() != 0 && frames < 100; ++frames) Frame();
  }

  // Draws one frame with fresh recordings.
  void Frame() {
    recording::TheCalls = recording::Calls{};
    console().Draw();
  }

  void LoadSheet() {
    // The file must exist before InitGui, which loads it through the hook. InitGui also prints,
    // which adds two lines to the scroll-back behind the three of the log header.
    recording::WriteFontSheet(PathOf("font.tga"));
    LoadTextureHook = recording::LoadTexture;
    ASSERT_EQ(console().InitGui(), 1);
    ASSERT_FALSE(recording::LoadedSheet.empty());
  }
};

TEST_F(DisplayTest, ConstructionOpensTheLogWithItsHeader) {
  const std::string log = Log();
  const std::regex header(
      "Console now logged\\.\n"
      "Log opened on: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n"
      "EXE compiled on: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\n");
  EXPECT_TRUE(std::regex_match(log, header)) << log;
  std::vector<std::string> lines = Scrollback();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Console now logged.");
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
  EXPECT_EQ(lines[1].rfind("Log opened on: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("EXE compiled on: ", 0), 0u);
  EXPECT_EQ(Input(), "");
  EXPECT_EQ(ConsoleCursor, 0);
  EXPECT_EQ(console().Height(), 0);
  EXPECT_EQ(console().Mode(), 0);
  EXPECT_TRUE(console().LogOpen());
}

TEST_F(DisplayTest, AnExistingLogIsEmptiedAtStart) {
  delete TheConsole;
  // Far longer than the new header, so if the old file were written over without being emptied, a
  // tail of o's would remain.
  WriteFile("console.log", std::string(5000, 'o'));
  TheConsole = new Console;
  EXPECT_EQ(Log().rfind("Console now logged.\n", 0), 0u);
  EXPECT_EQ(Log().find("oooo"), std::string::npos);
}

// A link in the log's place: its target keeps its bytes (or is never made)
// and the log is a file of its own, which says so.
TEST_F(DisplayTest, ALinkInPlaceOfTheLogIsReplacedNotWrittenThrough) {
  const std::string outside = folder_ + "-outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside + "/precious.txt") << "precious";
  // The first target exists and must keep its text; the second does not, and must not come into
  // being through the link.
  for (const std::string target : {outside + "/precious.txt", outside + "/new.txt"}) {
    SCOPED_TRACE(target);
    delete TheConsole;
    std::filesystem::remove(PathOf("console.log"));
    std::filesystem::create_symlink(target, PathOf("console.log"));
    TheConsole = new Console;
    EXPECT_TRUE(console().LogOpen());
    EXPECT_FALSE(std::filesystem::is_symlink(PathOf("console.log")));
    EXPECT_EQ(Log().rfind("Console now logged.\nlogfile: console.log was a symbolic link; the log is a file of its own\n"
                          "Log opened on: ",
                          0),
              0u)
        << Log();
    console().Print("written\n");
    EXPECT_NE(Log().find("written\n"), std::string::npos);
    EXPECT_EQ(ReadFile("../" + std::filesystem::path(outside).filename().string() + "/precious.txt"), "precious");
    EXPECT_FALSE(std::filesystem::exists(outside + "/new.txt"));
  }
  std::filesystem::remove_all(outside);
}

TEST_F(DisplayTest, AConsoleWhoseLogCannotBeCreatedWorksWithoutIt) {
  delete TheConsole;
  std::filesystem::remove(PathOf("console.log"));
  // A folder of that name cannot be opened for writing, which makes the log fail while the rest of
  // the console is still constructed.
  std::filesystem::create_directory(PathOf("console.log"));
  TheConsole = new Console;
  EXPECT_FALSE(console().LogOpen());
  EXPECT_EQ(Scrollback().front(), "Failed to register log session.");
  console().Print("still here\n");
  EXPECT_EQ(Scrollback().back(), "still here");
}

TEST_F(DisplayTest, PrintWritesTheTextUnchangedAndAddsOneLinePerStretch) {
  Mark();
  int before = console().ScrollbackCount();
  EXPECT_EQ(console().Print("a\n\nb\n"), 0);
  // Four pieces of text, two lines: the empty stretch between the two newlines reaches the log but
  // adds nothing to the scroll-back.
  EXPECT_EQ(console().ScrollbackCount(), before + 2);
  EXPECT_EQ(Scrollback()[before], "a");
  EXPECT_EQ(Scrollback()[before + 1], "b");
  // Each Print closes its scroll-back line even without a newline, so these two calls make two
  // lines on the console but a single one in the log.
  console().Print("no end");
  console().Print(" joined\n");
  EXPECT_EQ(Printed(), "a\n\nb\nno end joined\n");
  EXPECT_EQ(Scrollback().back(), " joined");
  EXPECT_EQ(console().Print(nullptr), 0);

  const std::string longLine(200, 'L');
  Mark();
  console().Print((longLine + "\n").c_str());
  // The length limit belongs to the scroll-back; the log receives all 200 characters.
  EXPECT_EQ(Scrollback().back(), std::string(kConsoleLineLength, 'L'));
  EXPECT_EQ(Printed(), longLine + "\n");
}

TEST_F(DisplayTest, LogLinesReachTheConsole) {
  Mark();
  LogPrintf("logged %d\n", 7);
  EXPECT_EQ(Printed(), "logged 7\n");
  EXPECT_EQ(Scrollback().back(), "logged 7");
}

TEST_F(DisplayTest, TheScrollbackKeepsTheNewestHundredLines) {
  for (int i = 0; i < 101; ++i) console().Print(("line " + std::to_string(i) + "\n").c_str());
  EXPECT_EQ(console().ScrollbackCount(), kConsoleScrollbackLines);
  EXPECT_STREQ(console().ScrollbackLine(0), "line 1");
  EXPECT_STREQ(console().ScrollbackLine(99), "line 100");
  EXPECT_EQ(console().ScrollbackLine(100), nullptr);
  EXPECT_EQ(console().ScrollbackLine(-1), nullptr);

  // Many more lines than the table holds, in batches of every size around it.
  int printed = 101;
  // The sizes lie just below, at and above the 100 lines kept, and the numbering goes on from
  // batch to batch, so the oldest line must be number printed - 100 after each one.
  for (int batch : {1, 98, 99, 100, 137, 250}) {
    SCOPED_TRACE(batch);
    for (int i = 0; i < batch; ++i, ++printed) console().Print(("line " + std::to_string(printed) + "\n").c_str());
    ASSERT_EQ(console().ScrollbackCount(), kConsoleScrollbackLines);
    for (int n = 0; n < kConsoleScrollbackLines; ++n)
      ASSERT_EQ(std::string(console().ScrollbackLine(n)), "line " + std::to_string(printed - kConsoleScrollbackLines + n));
  }
}

TEST_F(DisplayTest, TheNewestLinesAreDrawnAfterTheOldestWereDropped) {
  LoadSheet();
  for (int i = 0; i < 250; ++i) console().Print(("line " + std::to_string(i) + "\n").c_str());
  OpenPanel();
  // 15 frames of sliding and one more that draws the text over the fully open panel.
  for (int frame = 0; frame < 16; ++frame) Frame();
  std::map<int, std::string> rows = recording::DrawnRows();
  EXPECT_EQ(rows[247], "line 249");
  EXPECT_EQ(rows[234], "line 248");
  EXPECT_EQ(rows[247 - 13 * 23], "line 226");
}

TEST_F(DisplayTest, EnterPrintsRecordsAndRunsTheLine) {
  Type("list");
  Mark();
  Key(28);
  EXPECT_EQ(Printed().rfind("list\nValid commands list:\n", 0), 0u);
  std::vector<std::string> lines = Scrollback();
  auto at = std::find(lines.begin(), lines.end(), "list");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "Valid commands list:");
  EXPECT_EQ(console().HistoryCount(), 1);
  EXPECT_STREQ(console().HistoryLine(1), "list");
  EXPECT_EQ(Input(), "");
  EXPECT_EQ(ConsoleCursor, 0);
  // One past the newest line. The up key (72) then goes to 1, "list", and to 0, the empty line,
  // and stays there; the down key (80) returns to 1 and stops at the count.
  EXPECT_EQ(HistoryCursor, 2);
  Key(72);
  EXPECT_EQ(Input(), "list");
  Key(72);
  EXPECT_EQ(Input(), "");
  Key(72);  // not below line 0
  EXPECT_EQ(HistoryCursor, 0);
  Key(80);
  EXPECT_EQ(Input(), "list");
  EXPECT_EQ(ConsoleCursor, 4);  // typing goes on at the end of the recalled line
  Key(80);
  Key(80);  // not above the count
  EXPECT_EQ(HistoryCursor, 1);
}

// The log keeps the lines the console shows: a typed line and a variable's
// value each end their line there, as they do on the console; an empty
// line shows nothing in either.
TEST_F(DisplayTest, TypedLinesAndValuesEndTheirLinesInTheLogAsOnTheConsole) {
  static int32_t fps = 1;
  console().RegisterInt("fps", &fps);
  Mark();
  // The second entry is Enter on an empty line, which must leave no trace. Setting fps prints just
  // the typed line, while asking for it prints the value as well.
  for (const char* line : {"fps", "", "fps 1", "tc"}) {
    Type(line);
    Key(28);
  }
  EXPECT_EQ(Printed(), "fps\n1\nfps 1\ntc\n");
  const std::vector<std::string> lines = Scrollback();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"fps", "1", "fps 1", "tc"}));
  console().KillVariable("fps");
}

TEST_F(DisplayTest, TheHistoryKeepsNinetyNineLines) {
  for (int i = 1; i <= 99; ++i) console().Execute(("echo " + std::to_string(i)).c_str(), kExecuteTyped);
  EXPECT_EQ(console().HistoryCount(), 99);
  EXPECT_STREQ(console().HistoryLine(0), "");
  EXPECT_STREQ(console().HistoryLine(99), "echo 99");
  console().Execute("echo 100", kExecuteTyped);
  EXPECT_EQ(console().HistoryCount(), 99);
  EXPECT_STREQ(console().HistoryLine(0), "echo 1");
  EXPECT_STREQ(console().HistoryLine(99), "echo 100");
  EXPECT_EQ(console().HistoryLine(100), nullptr);
}

TEST_F(DisplayTest, BlanksPutByRightAreTrimmedOnEnter) {
  Type("ab");
  // Scan code 77 is the right key; at the end of the text it puts a blank and moves on. Enter
  // removes such blanks at the end, while one with text behind it stays, as in "a b".
  Key(77);
  Key(77);
  EXPECT_EQ(Input(), "ab  ");
  Key(28);
  EXPECT_STREQ(console().HistoryLine(1), "ab");

  Type("a");
  Key(77);
  Type("b");
  EXPECT_EQ(Input(), "a b");
}

TEST_F(DisplayTest, EditingKeysChangeTheLineAndTheCursor) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    std::string line;
    int cursor;
  } cases[] = {
      {"home then type", [&] { Type("abc"); Key(71); Type("x"); }, "xabc", 1},
      {"left then backspace", [&] { Type("abc"); Key(75); Key(14); }, "ac", 1},
      {"backspace at the start", [&] { Type("abc"); Key(71); Key(14); }, "abc", 0},
      {"del at the cursor", [&] { Type("abc"); Key(71); Key(83); }, "bc", 0},
      {"del at the end", [&] { Type("abc"); Key(83); }, "abc", 3},
      {"left stops at 0", [&] { Type("a"); Key(75); Key(75); }, "a", 0},
      {"end trims blanks", [&] { Type("ab"); Key(77); Key(77); Key(79); }, "ab", 2},
      {"end from the start", [&] { Type("abc"); Key(71); Key(79); }, "abc", 3},
      {"the tilde character is ignored", [&] { Type("a`b"); }, "ab", 2},
      {"keys without a use do nothing", [&] { Type("a"); Key(59); Key(1); }, "a", 1},
      {"a full line drops its last character",
       [&] { Type(std::string(127, 'a')); Key(71); Type("b"); }, "b" + std::string(126, 'a'), 1},
      {"nothing is typed at 127", [&] { Type(std::string(130, 'c')); }, std::string(127, 'c'), 127},
      {"right stops at 127", [&] { for (int i = 0; i < 140; ++i) Key(77); }, std::string(127, ' '), 127},
  };
  for (const Case& c : cases) {
    // The input line and its cursor are globals, so each case has to start by clearing what the
    // last one typed.
    std::memset(ConsoleInputLine, 0, sizeof ConsoleInputLine);
    ConsoleCursor = 0;
    c.keys();
    EXPECT_EQ(Input(), c.line) << c.name;
    EXPECT_EQ(ConsoleCursor, c.cursor) << c.name;
    // The byte behind the longest line stays zero whatever the keys did, so a full line of 127
    // characters is still a terminated string.
    EXPECT_EQ(ConsoleInputLine[kConsoleLineLength], 0) << c.name;
  }
}

TEST_F(DisplayTest, TabCompletesFunctionsAliasesAndVariables) {
  static int32_t speed = 0;
  console().Register2op("SelectGroup", [](float, float) -> int32_t { return 1; });
  Run("alias gogo marker 1");
  console().RegisterInt("Speed", &speed);
  // Letters match in either case and the result takes the registered spelling. Functions come
  // first, so an empty line gives SelectGroup. Built-in commands take no part, which leaves "qu"
  // as it is, and "gogo m" shrinks to the alias name.
  struct Case {
    const char* typed;
    const char* completed;
  } cases[] = {
      {"sel", "SelectGroup"}, {"qu", "qu"},       {"G", "gogo"}, {"SPE", "Speed"},
      {"", "SelectGroup"},    {"gogo m", "gogo"}, {"x", "x"},
  };
  for (const Case& c : cases) {
    std::memset(ConsoleInputLine, 0, sizeof ConsoleInputLine);
    ConsoleCursor = 0;
    Type(c.typed);
    Key(15);
    EXPECT_EQ(Input(), c.completed) << c.typed;
    EXPECT_EQ(ConsoleCursor, static_cast<int>(std::strlen(c.completed))) << c.typed;
  }
}

TEST_F(DisplayTest, PercentSignsAreTextNeverAFormat) {
  LoadSheet();
  // Used as a printf format, %n would write to memory and %s would read a pointer that was not
  // passed, so the typed text has to travel as an argument.
  Type("%n%s%x");
  Key(28);
  EXPECT_EQ(Scrollback()[Scrollback().size() - 2], "%n%s%x");
  Type("%n%d");
  OpenPanelWholly();
  Frame();
  std::map<int, std::string> rows = recording::DrawnRows();
  EXPECT_EQ(rows[281], "./%n%d");
  EXPECT_EQ(rows[247], "Unrecognized command");
  EXPECT_EQ(rows[234], "%n%s%x");
}

TEST_F(DisplayTest, ThePanelAt800x600) {
  LoadSheet();
  for (int i = 0; i < 30; ++i) console().Print(("line " + std::to_string(i) + "\n").c_str());
  OpenPanel();
  EXPECT_EQ(console().SlideSpeed(), kConsoleSlideStep);
  std::vector<float> heights;
  for (int frame = 1; frame <= 15; ++frame) {
    Frame();
    ASSERT_FALSE(recording::TheCalls.fans.empty());
    heights.push_back(recording::TheCalls.fans[0].v[0].y);
  }
  EXPECT_EQ(console().Height(), 300);  // 15 frames after the tilde key
  EXPECT_EQ(console().SlideSpeed(), 0);
  // A frame draws at the height it finds and then adds the step of 20: the first draws at 0 and
  // the fifteenth at 280, although Height() already says 300. That is why another frame is drawn
  // below.
  EXPECT_EQ(heights.front(), 0.0f);
  EXPECT_EQ(heights.back(), 280.0f);

  Frame();
  const recording::Calls& calls = recording::TheCalls;
  EXPECT_EQ(calls.order.substr(0, 3), "TAF");
  EXPECT_EQ(calls.textures, std::vector<std::string>{"font.tga"});
  EXPECT_EQ(calls.alphaBlend, std::vector<int32_t>{0});
  const auto& bg = calls.fans[0].v;
  const float expected[4][4] = {{0, 300, 0, 1}, {0, 0, 0, 0.5f}, {800, 0, 1, 0.5f}, {800, 300, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bg[i].x, expected[i][0]);
    EXPECT_EQ(bg[i].y, expected[i][1]);
    EXPECT_EQ(bg[i].u, expected[i][2]);
    EXPECT_EQ(bg[i].v, expected[i][3]);
    EXPECT_EQ(bg[i].z, 0.0003f);
    EXPECT_EQ(bg[i].rhw, 0.9f);
    EXPECT_EQ(bg[i].color, 0xFFFFFFFFu);
    EXPECT_EQ(bg[i].specular, 0u);
    // The scaling pulls u and v of 1 inside the sheet and leaves v of 0.5 on sheet row 128, the
    // first row of the background half.
    EXPECT_EQ(recording::Sample(bg[i].u * 0.98f + 0.01f, bg[i].v * 0.98f + 0.01f), recording::kBackgroundColour);
  }

  std::map<int, std::string> rows = recording::DrawnRows();
  EXPECT_EQ(rows[247], "line 29");
  EXPECT_EQ(rows[234], "line 28");
  int scrollRows = 0;
  for (auto& [y, text] : rows)
    if (text.rfind("line ", 0) == 0) ++scrollRows;
  EXPECT_EQ(scrollRows, 24);
  EXPECT_EQ(rows[247 - 13 * 23], "line 6");  // the 24th, above the top edge
  EXPECT_EQ(rows[281], "./");

  // Every glyph is one fan of four vertices, 14 by 20 pixels, white with alpha 0.
  for (const recording::Fan& fan : calls.fans) {
    EXPECT_EQ(fan.count, 4);
    // The background and the glyphs arrive through the same call, and z tells them apart: 0.0003
    // for the background, 0.0002 for text.
    if (fan.v[0].z != 0.0002f) continue;
    EXPECT_EQ(fan.v[2].x - fan.v[1].x, 14.0f);
    EXPECT_EQ(fan.v[0].y - fan.v[1].y, 20.0f);
    EXPECT_EQ(fan.v[0].color, 0x00FFFFFFu);
    EXPECT_EQ(fan.v[0].rhw, 0.9f);
  }
  // The prompt's glyphs stand at 16 and 30, the input line's first at 44.
  Type("ab");
  Frame();
  std::vector<float> promptX;
  for (const recording::Glyph& g : recording::DrawnGlyphs())
    if (g.y == 281.0f) promptX.push_back(g.x);
  EXPECT_EQ(promptX, (std::vector<float>{16, 30, 44, 58}));
}

TEST_F(DisplayTest, ThePanelAt1024x768) {
  ScreenWidth = 1024.0f;
  ScreenHeight = 768.0f;
  LoadSheet();
  for (int i = 0; i < 40; ++i) console().Print(("row " + std::to_string(i) + "\n").c_str());
  OpenPanel();
  int frames = 0;
  while (console().SlideSpeed() != 0 && frames < 100) {
    Frame();
    ++frames;
  }
  // 384 is not a multiple of 20. After 19 frames the panel is at 380, and the twentieth stops at
  // 384 instead of 400.
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(console().Height(), 384);
  Frame();
  EXPECT_EQ(recording::TheCalls.fans[0].v[2].x, 1024.0f);
  EXPECT_EQ(recording::TheCalls.fans[0].v[0].y, 384.0f);
  std::map<int, std::string> rows = recording::DrawnRows();
  // The rows keep their distance from the panel's lower edge: 384 - 331 = 300 - 247 = 53 for the
  // newest line, and 384 - 365 = 300 - 281 = 19 for the prompt.
  EXPECT_EQ(rows[331], "row 39");
  EXPECT_EQ(rows[365], "./");
  int scrollRows = 0;
  for (auto& [y, text] : rows)
    if (text.rfind("row ", 0) == 0) ++scrollRows;
  EXPECT_EQ(scrollRows, 30);
}

TEST_F(DisplayTest, FewerLinesThanFitAreAllDrawn) {
  LoadSheet();
  OpenPanelWholly();
  Frame();
  std::map<int, std::string> rows = recording::DrawnRows();
  // InitGui's message shows as one line in the log but as two rows here, because its two parts are
  // printed by separate calls.
  EXPECT_EQ(rows[247], "Ok.");
  EXPECT_EQ(rows[234], "Initializing console GUI...");
  // The five lines printed so far, the prompt, and the cursor when it shows.
  EXPECT_EQ(rows.size(), 5u + 1 + rows.count(282));
}

// The text stands where the open panel has it; while the panel slides
// down, it shows only over the part of the background drawn so far: a glyph
// below its edge is left out, one across it is cut there with its picture.
TEST_F(DisplayTest, WhileThePanelSlidesItsTextShowsOnlyOverItsBackground) {
  LoadSheet();
  for (int i = 0; i < 30; ++i) console().Print(("line " + std::to_string(i) + "\n").c_str());
  OpenPanel();
  int cut = 0;
  for (int frame = 1; frame <= 16; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    const float edge = recording::TheCalls.fans[0].v[0].y;  // this frame's background
    for (const recording::Fan& fan : recording::TheCalls.fans) {
      if (fan.v[1].z != 0.0002f) continue;
      const float top = fan.v[1].y, bottom = fan.v[0].y;
      // At an edge of 240 the row at 234 may show 6 of its 20 pixels. Once the panel is open the
      // rule no longer applies: the prompt reaches from 281 to 301, one pixel past the edge.
      if (edge < 300.0f) {
        EXPECT_LE(bottom, edge);
      }
      // The sheet is drawn at its own size, so the sampled height times 256 must equal the height
      // on screen. If the quad alone were cut, the glyph would be squeezed.
      EXPECT_FLOAT_EQ((fan.v[0].v - fan.v[1].v) * 256.0f, bottom - top) << "the glyph's picture cut with it";
      cut += bottom - top < 20.0f;
    }
  }
  EXPECT_GT(cut, 0) << "glyphs across the background's edge";
  // Open, the prompt's row stands whole beside its edge.
  std::map<int, std::string> rows = recording::DrawnRows();
  EXPECT_EQ(rows[281], "./");
  EXPECT_EQ(rows[247], "line 29");
}

TEST_F(DisplayTest, TheClosedPanelDrawsNothingAndClosingSlidesBack) {
  Frame();
  EXPECT_TRUE(recording::TheCalls.order.empty());
  OpenPanel();
  for (int i = 0; i < 15; ++i) Frame();
  // OpenPanel switched the mode on, so tc switches it off. That alone does not move the panel; the
  // tilde key that follows starts the slide back.
  Type("tc");
  Key(28);
  EXPECT_EQ(console().Mode(), 0);
  TheInput->Event(kInputKeyDown, 41, 0);
  EXPECT_EQ(console().SlideSpeed(), -kConsoleSlideStep);
  int frames = 0;
  while (console().SlideSpeed() != 0 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(console().Height(), 0);
  Frame();
  EXPECT_TRUE(recording::TheCalls.order.empty());
}

TEST_F(DisplayTest, TheCursorShowsForNineFramesOfEveryTwentyOne) {
  LoadSheet();
  OpenPanel();
  std::string pattern;
  for (int frame = 0; frame < 22 + 42; ++frame) {
    Frame();
    bool cursor = false;
    for (const recording::Glyph& g : recording::DrawnGlyphs()) {
      // The cursor stands one pixel below the prompt row at 281, and that tells its glyph from an
      // underscore typed by the player.
      if (g.y != 282.0f) continue;
      EXPECT_EQ(g.character, '_');
      EXPECT_EQ(g.x, 42.0f);  // 14 x cursor + 28, and the glyph 14 further right
      cursor = true;
    }
    pattern += cursor ? '#' : '.';
  }
  // The counter runs from the first frame, 10 shown and 12 hidden, then 9 and
  // 12; the first period's cursor falls in the 15 frames of the slide, below
  // the background drawn so far, and so shows nowhere.
  EXPECT_EQ(pattern.substr(0, 22), std::string(22, '.'));
  EXPECT_EQ(pattern.substr(22, 21), std::string(9, '#') + std::string(12, '.'));
  EXPECT_EQ(pattern.substr(43, 21), std::string(9, '#') + std::string(12, '.'));
}

TEST_F(DisplayTest, EveryByteDrawsFromTheGlyphHalfAndUnknownBytesAreBlank) {
  LoadSheet();
  std::string all;
  // Starts at 1 because a zero byte would end the string handed to DrawText.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  recording::TheCalls = recording::Calls{};
  console().DrawText(0, 0, "%s", all.c_str());
  ASSERT_EQ(recording::TheCalls.fans.size(), 255u);
  for (size_t j = 0; j < 255; ++j) {
    const auto& v = recording::TheCalls.fans[j].v;
    const int c = static_cast<int>(j + 1);
    EXPECT_GE(v[1].u, 0.0f);
    EXPECT_GE(v[1].v, 0.0f);
    // 18 cells of 14 pixels end at 252 and 6 rows of 20 end at 120, so a glyph quad that stays
    // within these limits cannot reach the unused margin or the background half.
    EXPECT_LE(v[2].u, 252.0f / 256.0f);
    EXPECT_LE(v[0].v, 120.0f / 256.0f) << c;
    // DrawText puts the first glyph one cell to the right of the x it is given, so text at 0
    // starts at 14.
    EXPECT_EQ(v[1].x, 14.0f * static_cast<float>(j + 1));
    const int drawn = recording::GlyphCharacter(recording::Sample((v[1].u + v[2].u) / 2, (v[1].v + v[0].v) / 2));
    // Bytes outside 32 to 127 still take a place in the row, but sample the blank's cell.
    EXPECT_EQ(drawn, c >= 32 && c <= 127 ? c : ' ') << c;
  }
}

TEST_F(DisplayTest, DrawingWithoutTheRenderEntryPointsStillSlides) {
  recording::Disconnect();
  OpenPanel();
  // The height advances in Draw itself, so it must do so even when there is nothing to draw with.
  for (int i = 0; i < 15; ++i) console().Draw();
  EXPECT_EQ(console().Height(), 300);
}

TEST_F(DisplayTest, InitGuiLoadsTheFontThroughTheHook) {
  Mark();
  EXPECT_EQ(console().InitGui(), 1);  // no texture loader yet: the step is skipped
  EXPECT_EQ(Printed(), "Initializing console GUI...Ok.\n");
  // LoadedNames is a global that Connect does not empty, so names loaded by earlier tests have to
  // go first.
  recording::LoadedNames.clear();
  LoadSheet();
  EXPECT_EQ(recording::LoadedNames, std::vector<std::string>{"font.tga"});
}

TEST_F(DisplayTest, ShutdownPrintsFreesTheTablesAndClosesTheLog) {
  const int32_t blocks = CurrentBlocks;
  console().Shutdown();
  EXPECT_EQ(CurrentBlocks, blocks - 6);
  EXPECT_FALSE(console().LogOpen());
  EXPECT_EQ(LogConsoleHook, nullptr);
  const std::string log = Log();
  // The farewell line is 25 characters long with its newline, so this compares the very end of the
  // log.
  EXPECT_EQ(log.substr(log.size() - 25), "Console is now shutdown.\n");
  EXPECT_EQ(console().Print("after\n"), 0);
  // After the shutdown a command returns 1 but does nothing: quit leaves Exit at 0.
  EXPECT_EQ(console().Execute("quit", 0), 1);
  EXPECT_EQ(Exit, 0);
  LogPrintf("not for the console\n");
  EXPECT_EQ(Log(), log);
  console().Shutdown();  // twice is harmless
}

TEST_F(DisplayTest, TheConsoleOwnsSixBlocksAndTheShortShutdownDeletesIt) {
  const int32_t blocks = CurrentBlocks;
  delete TheConsole;
  // The destructor itself sets the global to null, so the code that deletes the console need not
  // do it.
  EXPECT_EQ(TheConsole, nullptr);
  EXPECT_EQ(CurrentBlocks, blocks - 6);
  TheConsole = new Console;
  EXPECT_EQ(CurrentBlocks, blocks);
  ASSERT_NE(TheEmergencyHooks.deleteConsole, nullptr);
  // Leaves TheConsole null, so the delete in TearDown has nothing left to do.
  TheEmergencyHooks.deleteConsole();
  EXPECT_EQ(TheConsole, nullptr);
  EXPECT_EQ(CurrentBlocks, blocks - 6);
  EXPECT_NE(Log().find("Console is now shutdown.\n"), std::string::npos);
}

TEST_F(DisplayTest, TheCrashReportIsWrittenIntoTheConsoleLog) {
  // The child forked at this point writes through the console's own log file.
  EXPECT_EXIT(
      {
        InstallCrashReporter();
        std::raise(SIGSEGV);
      },
      ::testing::ExitedWithCode(255), "");
  // The parent reads the file after the child has ended. The reporter was installed in the child,
  // so the parent's own signal handling is unchanged.
  EXPECT_NE(Log().find("REGDUMP. caused by nonrecoverable error.\n"), std::string::npos) << Log();
}

}  // namespace
