// The console: the program's command and configuration mechanism.
//
// Modules register named functions (up to three float arguments, one text
// argument or none) and named variables (int, float, text or Vec3 in the
// registrant's storage, never freed by the console: kill the variable before
// the storage goes). Script lines, the input line and key binds call them by
// name without regard to case; every log line is printed here (scroll-back and
// console.log). One Console (TheConsole) lives from the shell's start to its
// end, on the main thread only; the results of GetToken and GetVariableText
// live in shared buffers until the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "world/VecMath.h"

// ---- Limits of the console ----
inline constexpr int kConsoleFunctionSlots = 50;
inline constexpr int kConsoleVariableSlots = 100;
inline constexpr int kConsoleAliasSlots = 55;
inline constexpr int kConsoleBindSlots = 102;
inline constexpr int kConsoleHistoryLines = 100;
inline constexpr int kConsoleScrollbackLines = 100;
inline constexpr size_t kConsoleCellSize = 128;   // one name, entry or line and its terminator
inline constexpr size_t kConsoleLineLength = kConsoleCellSize - 1;
inline constexpr size_t kTokenBufferSize = 1024;
inline constexpr size_t kScriptLineLength = 254;  // longest script line read
inline constexpr size_t kDrawTextBufferSize = 1024;
inline constexpr int kConsoleNestingLimit = 16;   // exec and aliases inside each other
// Commands one top-level line may run through its scripts and aliases; a
// script that runs itself three times a line would otherwise run 3^16 lines.
inline constexpr int kConsoleCommandBudget = 10000;
// Of those, the exec commands: each reads its script from the disk anew, so
// a script that runs itself twice a line would be read thousands of times
// before the command budget ends it. The game's own scripts run a handful.
inline constexpr int kConsoleScriptBudget = 64;

// Modes of Console::Execute.
inline constexpr int32_t kExecuteTyped = 1638;  // from the input line: recorded in the history first
inline constexpr int32_t kExecuteSingle = 255;  // one command: no splitting, no aliases

// The panel: it slides by kConsoleSlideStep pixels a frame to half the screen.
inline constexpr int32_t kConsoleSlideStep = 20;
inline constexpr char kConsoleFontTexture[] = "font.tga";
inline constexpr char kConsoleLogName[] = "console.log";

enum FunctionKind : uint8_t { kFunctionFree = 0, kFunction1op = 1, kFunction2op, kFunction3op, kFunction1txt, kFunctionCommand };
enum VariableKind : uint8_t { kVariableInt = 0, kVariableFloat = 1, kVariableText = 2, kVariableVec3 = 3 };

// Handlers; what they return is ignored.
using ConsoleFunction1op = int32_t (*)(float);
using ConsoleFunction2op = int32_t (*)(float, float);
using ConsoleFunction3op = int32_t (*)(float, float, float);
using ConsoleFunction1txt = int32_t (*)(const char* text);  // valid during the call only
using ConsoleCommand = int32_t (*)();

class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // ---- Functions and variables: 0 registered, 1 not (table full) ----
  int32_t Register1op(const char* name, ConsoleFunction1op handler);
  int32_t Register2op(const char* name, ConsoleFunction2op handler);
  int32_t Register3op(const char* name, ConsoleFunction3op handler);
  int32_t Register1txt(const char* name, ConsoleFunction1txt handler);
  int32_t RegisterCommand(const char* name, ConsoleCommand handler);
  int32_t RegisterInt(const char* name, int32_t* value);
  int32_t RegisterFloat(const char* name, float* value);
  // A text variable: setting it writes at most capacity - 1 characters and a terminator.
  int32_t RegisterText(const char* name, char* buffer, size_t capacity);
  template <size_t N>
  int32_t RegisterText(const char* name, char (&buffer)[N]) {
    return RegisterText(name, buffer, N);
  }
  int32_t RegisterVec3(const char* name, Vec3* value);

  // 0 removed, 3 no such name. Functions match exactly, variables without regard to case.
  int32_t KillFunction(const char* name);
  int32_t KillVariable(const char* name);

  // 0 when the variable exists (set as far as the text allows), 1 when not.
  int32_t SetVariable(const char* name, const char* text);
  // The value in the console's value text (until the next call); null when unknown.
  const char* GetVariableText(const char* name);

  // Word n (0-based, blank-separated) of text, in TokenBuffer; null when there are fewer words.
  static const char* GetToken(const char* text, int32_t n);

  // ---- Command language ----
  // Runs a command line; with kExecuteSingle the result of RunCommand, else 1.
  int32_t Execute(const char* line, int32_t mode);
  // Runs one command: 1 done, 0 failed.
  int32_t RunCommand(const char* line);
  // The next command line of a script, in TokenBuffer; null at the end of the file.
  static const char* ReadScriptLine(FILE* file);
  // Runs the bind of a key that went down; shift (held by the caller's
  // keyboard state) picks the key's shifted name.
  void FireBind(int32_t scanCode, char character, bool shift);

  // ---- Display, input line and history ----
  int32_t InitGui();
  void Shutdown();
  int32_t Print(const char* text);
  // A text that is a line of its own on the console (a typed line, a
  // variable's value): the log ends it there as well, where Print alone
  // would run it into the next text.
  void PrintLine(const char* text);
  void AddLine(const char* line);
  const char* ScrollbackLine(int32_t n) const;
  const char* HistoryLine(int32_t n) const;
  void KeyInput(int32_t scanCode, char character, int32_t extra);
  void Draw();
  void DrawText(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));

  // ---- State read by the input handler and the game ----
  int32_t Mode() const { return consoleMode_; }
  void SetMode(int32_t mode) { consoleMode_ = mode; }
  int32_t Height() const { return height_; }
  int32_t SlideSpeed() const { return slideSpeed_; }
  void SetSlideSpeed(int32_t speed) { slideSpeed_ = speed; }
  bool LogOpen() const { return logFile_ != nullptr; }

  int32_t FunctionCount() const { return functionCount_; }
  int32_t VariableCount() const { return variableCount_; }
  int32_t AliasCount() const { return aliasCount_; }
  int32_t BindCount() const { return bindCount_; }
  int32_t ScrollbackCount() const { return scrollbackCount_; }
  int32_t HistoryCount() const { return historyCount_; }
  // The name in a slot or the text of an entry; "" when free, null outside the table.
  const char* FunctionSlotName(int32_t slot) const;
  const char* VariableSlotName(int32_t slot) const;
  const char* AliasEntry(int32_t index) const;
  const char* BindEntry(int32_t index) const;

 private:
  using Cell = char[kConsoleCellSize];

  bool Live() const {
    return history_ && scrollback_ && aliases_ && variableNames_ && functionNames_ && binds_;
  }
  int32_t RegisterFunction(FunctionKind kind, const char* name, bool hasHandler);
  template <typename Handler>
  int32_t RegisterHandler(FunctionKind kind, const char* name, Handler handler, Handler* table);
  int32_t RegisterVariable(VariableKind kind, const char* name, void* value, size_t capacity);
  int FindVariable(const char* name) const;
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  int32_t RunAliasOrCommand(const char* segment);
  bool TakeFromBudget();
  bool TakeScriptFromBudget();
  void SpendBudget(int limit, const char* what);
  bool RunFunctions(const char* command, const char* const* args, int argCount);
  int32_t RunBuiltin(const char* line, const char* const* words, int wordCount);
  int32_t ListBuiltins();
  int32_t ListFunctions();
  int32_t DefineEntry(Cell* table, int32_t capacity, int32_t& count, const char* line, int wordCount,
                      const char* kind);
  int32_t ExecScript(const char* name);
  int32_t Manual(const char* word);
  int32_t LogFile(const char* name);

  char* ScrollbackCell(int32_t n) const { return scrollback_[(scrollbackFirst_ + n) % kConsoleScrollbackLines]; }
  void AddHistory(const char* line);
  void CompleteName();
  void EnterLine();
  void RecallHistory(int32_t delta);
  // The text's glyphs at x, y, each cut at the screen row lowest.
  void DrawGlyphs(int32_t x, int32_t y, const char* text, float lowest);

  uint8_t functionKinds_[kConsoleFunctionSlots] = {};
  char valueText_[kConsoleCellSize] = {};
  int32_t scrollbackCount_ = 0;
  // The cell of scroll-back line 0: the table is a ring, so that the
  // hundred-and-first line drops the oldest without moving the others.
  int32_t scrollbackFirst_ = 0;
  int32_t variableCount_ = 0;
  int32_t functionCount_ = 0;
  int32_t aliasCount_ = 0;
  int32_t bindCount_ = 0;
  Cell* history_ = nullptr;
  Cell* scrollback_ = nullptr;
  Cell* aliases_ = nullptr;
  Cell* variableNames_ = nullptr;
  Cell* functionNames_ = nullptr;
  Cell* binds_ = nullptr;
  void* variableValues_[kConsoleVariableSlots] = {};
  size_t variableCapacities_[kConsoleVariableSlots] = {};  // text variables only
  uint8_t variableKinds_[kConsoleVariableSlots] = {};
  ConsoleFunction1op handlers1op_[kConsoleFunctionSlots] = {};
  ConsoleFunction2op handlers2op_[kConsoleFunctionSlots] = {};
  ConsoleFunction3op handlers3op_[kConsoleFunctionSlots] = {};
  ConsoleFunction1txt handlers1txt_[kConsoleFunctionSlots] = {};
  ConsoleCommand handlersCommand_[kConsoleFunctionSlots] = {};
  int32_t scrollOffset_ = 1;
  int32_t historyCount_ = 0;
  int32_t height_ = 0;
  int32_t slideSpeed_ = 0;
  FILE* logFile_ = nullptr;
  uint16_t blinkCounter_ = 0;
  int32_t consoleMode_ = 0;
  int32_t nesting_ = 0;  // exec and alias levels running now
  int32_t executeDepth_ = 0;  // Execute calls running now; the outermost one resets the budget
  int32_t commandsRun_ = 0;   // commands run since the outermost Execute began
  int32_t scriptsRun_ = 0;    // exec commands run since then
  bool budgetSpent_ = false;  // a budget reached: the rest of the line is not run
};

extern Console* TheConsole;

// Shared by GetToken and ReadScriptLine.
extern char TokenBuffer[kTokenBufferSize];

// The input line being typed, its cursor (0 to 127) and the history line the
// Up and Down keys show.
extern char ConsoleInputLine[kConsoleCellSize];
extern int8_t ConsoleCursor;
extern int32_t HistoryCursor;

// The game's texture loader, which InitGui calls for font.tga; empty until
// the texture loader is connected, and then the step is skipped.
extern int32_t (*LoadTextureHook)(const char* name);

// The keyboard redirect the input handler installs while the panel is open:
// passes the key to TheConsole's input line.
void ConsoleKeyRedirect(int32_t scanCode, char character, int32_t extra);
