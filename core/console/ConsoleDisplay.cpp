// The console's life cycle and face: construction (which opens console.log),
// printing into the scroll-back and the log, the history, the input line with
// its editing keys and name completion, and the sliding panel drawn through
// the render entry points with the glyph sheet font.tga.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <cstring>

#include "core/console/Console.h"
#include "core/console/ConsoleText.h"
#include "core/services/CrashReport.h"
#include "core/components/EntryPoints.h"
#include "core/services/Log.h"
#include "core/services/EmergencyShutdown.h"
#include "core/services/Memory.h"
#include "core/services/TimeText.h"
#include "core/shell/ShellValues.h"
#include "core/services/SystemMessage.h"

using console_text::CopyCell;
using console_text::StartsWith;

Console* TheConsole = nullptr;
char TokenBuffer[kTokenBufferSize];
char ConsoleInputLine[kConsoleCellSize];
int8_t ConsoleCursor = 0;
int32_t HistoryCursor = 0;
int32_t (*LoadTextureHook)(const char* name) = nullptr;

namespace {

// The glyph sheet: a 256 by 256 texture whose upper half holds the glyphs of
// the characters 32 to 127 in cells of 14 by 20 pixels, 18 to a row; its lower
// half is the panel's background.
constexpr float kSheetSize = 256.0f;
constexpr int kGlyphWidth = 14;
constexpr int kGlyphHeight = 20;
constexpr int kGlyphsPerRow = 18;
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 127;

constexpr float kBackgroundDepth = 0.0003f;
constexpr float kTextDepth = 0.0002f;
constexpr float kReciprocalW = 0.9f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;  // white with alpha 0

// Layout of the panel, from the middle of the screen (half its height).
constexpr int kTextX = 2;
constexpr int kInputX = 30;
constexpr float kNewestLineAbove = 40.0f;
constexpr float kLineStep = 13.0f;
constexpr float kLinesPerPixelRow = 26.0f;  // one line drawn per 26 pixels of screen height
constexpr float kPromptAbove = 19.0f;
constexpr float kCursorAbove = 18.0f;
constexpr int kCursorX = 28;
constexpr uint16_t kBlinkShown = 10;   // the cursor shows while the counter is below this
constexpr uint16_t kBlinkPeriod = 20;  // above this the counter starts again

char DrawTextBuffer[kDrawTextBufferSize];
// No row cuts a glyph.
constexpr float kWholeGlyphs = std::numeric_limits<float>::infinity();

constexpr size_t kTableBytes[] = {
    kConsoleHistoryLines * kConsoleCellSize, kConsoleScrollbackLines * kConsoleCellSize,
    kConsoleAliasSlots * kConsoleCellSize,   kConsoleVariableSlots * kConsoleCellSize,
    kConsoleFunctionSlots * kConsoleCellSize, kConsoleBindSlots * kConsoleCellSize,
};

using CellTable = char (*)[kConsoleCellSize];

CellTable AllocateTable(size_t bytes) {
  void* block = MemAlloc(bytes);
  if (!block) {
    SystemMessage("&nreConsole: cannot allocate %zu bytes for its tables\n", bytes);
    return nullptr;
  }
  std::memset(block, 0, bytes);
  return static_cast<CellTable>(block);
}

void ForwardLogLine(const char* line) {
  if (TheConsole) TheConsole->Print(line);
}

void DeleteTheConsole() {
  if (!TheConsole) return;
  TheConsole->Shutdown();
  delete TheConsole;
  TheConsole = nullptr;
}

ScreenVertex Vertex(float x, float y, float z, uint32_t color, float u, float v) {
  return ScreenVertex{x, y, z, kReciprocalW, color, 0, u, v};
}

// The glyph cell of a character; bytes outside 32 to 127 take the blank cell.
int GlyphCell(char character) {
  int code = static_cast<signed char>(character);
  if (code < kFirstGlyph || code > kLastGlyph) code = kFirstGlyph;
  return code - kFirstGlyph;
}

void TrimTrailingBlanks(char* line) {
  size_t length = std::strlen(line);
  while (length > 0 && line[length - 1] == ' ') line[--length] = 0;
}

}  // namespace

void ConsoleKeyRedirect(int32_t scanCode, char character, int32_t extra) {
  if (TheConsole) TheConsole->KeyInput(scanCode, character, extra);
}

Console::Console() {
  history_ = AllocateTable(kTableBytes[0]);
  scrollback_ = AllocateTable(kTableBytes[1]);
  aliases_ = AllocateTable(kTableBytes[2]);
  variableNames_ = AllocateTable(kTableBytes[3]);
  functionNames_ = AllocateTable(kTableBytes[4]);
  binds_ = AllocateTable(kTableBytes[5]);
  HistoryCursor = 0;
  LogConsoleHook = ForwardLogLine;
  TheEmergencyHooks.deleteConsole = DeleteTheConsole;
  RunCommand("logfile console.log");
  std::snprintf(ConsoleInputLine, sizeof ConsoleInputLine, "Log opened on: %sEXE compiled on: %s %s\n", LocalTimeText(),
                __DATE__, __TIME__);
  Print(ConsoleInputLine);
  std::memset(ConsoleInputLine, 0, sizeof ConsoleInputLine);
  ConsoleCursor = 0;
}

Console::~Console() {
  if (Live()) Shutdown();
  if (TheConsole == this) TheConsole = nullptr;
}

int32_t Console::InitGui() {
  LogPrintf("Initializing console GUI...");
  if (LoadTextureHook) LoadTextureHook(kConsoleFontTexture);
  LogPrintf("Ok.\n");
  return 1;
}

void Console::Shutdown() {
  Print("Console is now shutdown.\n");
  if (LogConsoleHook == ForwardLogLine && (TheConsole == this || !TheConsole)) LogConsoleHook = nullptr;
  Cell** tables[] = {&history_, &scrollback_, &aliases_, &variableNames_, &functionNames_, &binds_};
  for (Cell** table : tables) {
    MemFree(*table);
    *table = nullptr;
  }
  if (logFile_) {
    std::fflush(logFile_);
    std::fclose(logFile_);
    logFile_ = nullptr;
    SetCrashLogFile(-1);
  }
}

int32_t Console::Print(const char* text) {
  if (!text || !Live()) return 0;
  if (logFile_) {
    std::fputs(text, logFile_);
    std::fflush(logFile_);
  }
  char line[kConsoleCellSize];
  for (const char* part = text; *part;) {
    size_t length = std::strcspn(part, "\n");
    if (length > 0) {
      CopyCell(line, sizeof line, part, length);  // a longer part is cut to one cell
      AddLine(line);
    }
    part += length;
    if (*part == '\n') ++part;
  }
  return 0;
}

void Console::PrintLine(const char* text) {
  if (!text || !*text) return;  // no line on the console, none in the log
  Print(text);
  Print("\n");
}

void Console::AddLine(const char* line) {
  if (!line || !Live()) return;
  if (scrollbackCount_ >= kConsoleScrollbackLines) {
    scrollbackFirst_ = (scrollbackFirst_ + 1) % kConsoleScrollbackLines;
    scrollbackCount_ = kConsoleScrollbackLines - 1;
  }
  CopyCell(ScrollbackCell(scrollbackCount_), kConsoleCellSize, line);
  ++scrollbackCount_;
}

void Console::AddHistory(const char* line) {
  ++historyCount_;
  if (historyCount_ >= kConsoleHistoryLines) {
    std::memmove(history_[0], history_[1], (kConsoleHistoryLines - 1) * kConsoleCellSize);
    historyCount_ = kConsoleHistoryLines - 1;
  }
  CopyCell(history_[historyCount_], kConsoleCellSize, line);
}

const char* Console::ScrollbackLine(int32_t n) const {
  if (!Live() || n < 0 || n > scrollbackCount_ || n >= kConsoleScrollbackLines) return nullptr;
  return ScrollbackCell(n);
}

const char* Console::HistoryLine(int32_t n) const {
  if (!Live() || n < 0 || n > historyCount_ || n >= kConsoleHistoryLines) return nullptr;
  return history_[n];
}

void Console::KeyInput(int32_t scanCode, char character, int32_t /*extra*/) {
  if (!Live() || character == '`') return;
  char* line = ConsoleInputLine;
  int cursor = ConsoleCursor;
  if (cursor < 0 || cursor > static_cast<int>(kConsoleLineLength)) cursor = 0;
  if (character != 0) {
    // Insert at the cursor; a full line loses its last character, and the
    // terminator in the last place always stays.
    if (cursor >= static_cast<int>(kConsoleLineLength)) return;
    std::memmove(line + cursor + 1, line + cursor, kConsoleLineLength - 1 - cursor);
    line[cursor] = character;
    line[kConsoleLineLength] = 0;
    ConsoleCursor = static_cast<int8_t>(cursor + 1);
    return;
  }
  switch (scanCode) {
    case 14:  // Backspace
      if (cursor > 0) {
        std::memmove(line + cursor - 1, line + cursor, kConsoleCellSize - cursor);
        line[kConsoleLineLength] = 0;
        --cursor;
      }
      break;
    case 15:  // Tab
      CompleteName();
      return;
    case 28:  // Enter
      EnterLine();
      return;
    case 71:  // Home
      cursor = 0;
      break;
    case 72:  // Up
      RecallHistory(-1);
      return;
    case 75:  // Left
      if (cursor > 0) --cursor;
      break;
    case 77:  // Right
      if (cursor < static_cast<int>(kConsoleLineLength)) {
        if (line[cursor] == 0) line[cursor] = ' ';
        ++cursor;
      }
      break;
    case 79:  // End
      TrimTrailingBlanks(line);
      cursor = static_cast<int>(std::strlen(line));
      break;
    case 80:  // Down
      RecallHistory(+1);
      return;
    case 83:  // Del
      std::memmove(line + cursor, line + cursor + 1, kConsoleLineLength - cursor);
      line[kConsoleLineLength] = 0;
      break;
    default:
      return;
  }
  ConsoleCursor = static_cast<int8_t>(cursor);
}

void Console::EnterLine() {
  char line[kConsoleCellSize];
  TrimTrailingBlanks(ConsoleInputLine);
  CopyCell(line, sizeof line, ConsoleInputLine);
  std::memset(ConsoleInputLine, 0, sizeof ConsoleInputLine);
  ConsoleCursor = 0;
  PrintLine(line);
  Execute(line, kExecuteTyped);
  HistoryCursor = historyCount_ + 1;
}

// The cursor goes to the end of the recalled line, so that typing continues it.
void Console::RecallHistory(int32_t delta) {
  HistoryCursor += delta;
  if (HistoryCursor < 0) HistoryCursor = 0;
  if (HistoryCursor > historyCount_) HistoryCursor = historyCount_;
  CopyCell(ConsoleInputLine, sizeof ConsoleInputLine, history_[HistoryCursor]);
  ConsoleCursor = static_cast<int8_t>(std::strlen(ConsoleInputLine));
}

// Tab: the first function name, alias entry or variable name that begins with
// the whole input line; the line becomes its first word.
void Console::CompleteName() {
  const size_t length = std::strlen(ConsoleInputLine);
  const char* found = nullptr;
  for (int i = 0; i < kConsoleFunctionSlots && !found; ++i)
    if (functionNames_[i][0] && StartsWith(functionNames_[i], ConsoleInputLine, length)) found = functionNames_[i];
  for (int i = 0; i < kConsoleAliasSlots && !found; ++i)
    if (aliases_[i][0] && StartsWith(aliases_[i], ConsoleInputLine, length)) found = aliases_[i];
  for (int i = 0; i < kConsoleVariableSlots && !found; ++i)
    if (variableNames_[i][0] && StartsWith(variableNames_[i], ConsoleInputLine, length)) found = variableNames_[i];
  if (!found) return;
  CopyCell(ConsoleInputLine, sizeof ConsoleInputLine, found, std::strcspn(found, " "));
  ConsoleCursor = static_cast<int8_t>(std::strlen(ConsoleInputLine));
}

void Console::Draw() {
  if (!Live() || (height_ == 0 && slideSpeed_ == 0)) return;
  const float width = ScreenWidth;
  const float height = ScreenHeight;
  const float half = height / 2.0f;
  const float h = static_cast<float>(height_);
  const ScreenVertex background[4] = {
      Vertex(0.0f, h, kBackgroundDepth, kOpaqueWhite, 0.0f, 1.0f),
      Vertex(0.0f, 0.0f, kBackgroundDepth, kOpaqueWhite, 0.0f, 0.5f),
      Vertex(width, 0.0f, kBackgroundDepth, kOpaqueWhite, 1.0f, 0.5f),
      Vertex(width, h, kBackgroundDepth, kOpaqueWhite, 1.0f, 1.0f),
  };
  height_ += slideSpeed_;
  if (static_cast<float>(height_) >= half) {
    height_ = static_cast<int32_t>(half);
    slideSpeed_ = 0;
  }
  if (height_ < 1) {
    height_ = 0;
    slideSpeed_ = 0;
  }
  if (gfxSetAsCurrent) gfxSetAsCurrent(kConsoleFontTexture);
  if (gfxEnableAlphaBlend) gfxEnableAlphaBlend(0);
  if (gfxTriangleFan) gfxTriangleFan(background, 4);

  // The text stands where the open panel has it. While the panel slides it
  // shows only over the background drawn so far, not over the battle below
  // it; the panel standing open shows it whole.
  const float textBottom = h < std::floor(half) ? h : kWholeGlyphs;
  // The newest lines from the bottom up; the first shown is the newest but
  // scrollOffset_ - 1.
  const int32_t newest = scrollbackCount_ - scrollOffset_;
  for (int32_t i = 1; static_cast<float>(i) < 1.0f + height / kLinesPerPixelRow && i <= newest + 1; ++i) {
    const int32_t y = static_cast<int32_t>(half - kNewestLineAbove - kLineStep * static_cast<float>(i));
    DrawGlyphs(kTextX, y, ScrollbackCell(newest + 1 - i), textBottom);
  }
  const int32_t promptY = static_cast<int32_t>(half - kPromptAbove);
  DrawGlyphs(kTextX, promptY, "./", textBottom);
  DrawGlyphs(kInputX, promptY, ConsoleInputLine, textBottom);
  if (blinkCounter_ < kBlinkShown)
    DrawGlyphs(kGlyphWidth * ConsoleCursor + kCursorX, static_cast<int32_t>(half - kCursorAbove), "_", textBottom);
  if (blinkCounter_ > kBlinkPeriod) blinkCounter_ = 0;
  ++blinkCounter_;
}

void Console::DrawText(int32_t x, int32_t y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(DrawTextBuffer, sizeof DrawTextBuffer, format, args);
  va_end(args);
  DrawGlyphs(x, y, DrawTextBuffer, kWholeGlyphs);
}

void Console::DrawGlyphs(int32_t x, int32_t y, const char* text, float lowest) {
  if (!gfxTriangleFan || !text) return;
  const float top = static_cast<float>(y);
  if (top >= lowest) return;
  constexpr float kCellU = kGlyphWidth / kSheetSize;
  // A glyph that reaches below the lowest row is cut there, its picture with it.
  const float bottom = std::min(top + kGlyphHeight, lowest);
  const float cellV = (bottom - top) / kSheetSize;
  for (size_t j = 0; text[j]; ++j) {
    const int cell = GlyphCell(text[j]);
    const float u = static_cast<float>(kGlyphWidth * (cell % kGlyphsPerRow)) / kSheetSize;
    const float v = static_cast<float>(kGlyphHeight * (cell / kGlyphsPerRow)) / kSheetSize;
    const float left = static_cast<float>(x + kGlyphWidth * static_cast<int32_t>(j + 1));
    const float right = left + kGlyphWidth;
    const ScreenVertex glyph[4] = {
        Vertex(left, bottom, kTextDepth, kClearWhite, u, v + cellV),
        Vertex(left, top, kTextDepth, kClearWhite, u, v),
        Vertex(right, top, kTextDepth, kClearWhite, u + kCellU, v),
        Vertex(right, bottom, kTextDepth, kClearWhite, u + kCellU, v + cellV),
    };
    gfxTriangleFan(glyph, 4);
  }
}
