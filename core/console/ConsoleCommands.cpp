// The console's command language: splitting a line at ";", aliases, binds,
// the script reader and the built-in commands with their messages.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/console/Console.h"
#include "core/console/ConsoleText.h"
#include "core/services/CrashReport.h"
#include "core/input/KeyTable.h"
#include "core/services/Log.h"
#include "core/shell/ShellValues.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/write_file.h"

using console_text::CopyCell;
using console_text::FindWord;
using console_text::ReadNumber;
using console_text::SameName;
using console_text::StartsWith;
using console_text::ToFloat;

namespace {

// The order of list and man.
constexpr const char* kBuiltinNames[] = {"list", "quit",    "exec",     "bind",   "tc",      "man",     "alias",
                                         "echo", "logfile", "moveleft", "moveright", "moveup", "movedown"};
constexpr int kBuiltinCount = sizeof kBuiltinNames / sizeof kBuiltinNames[0];

// The help texts of the first nine built-in commands.
constexpr const char* kHelpTexts[] = {
    "Syntax : LIST \n         Displays list console commands.\n",
    "Syntax : QUIT \n             Sending TERM signal to all internal processes\n",
    "Syntax : EXEC FILENAME\n              Executes specified script file\n",
    "Syntax : BIND <KEY> [SEQUENCE]\n             Assign command sequence to key\n",
    "Syntax : TC \n             Toggle console mode on/off\n",
    "Syntax : MAN <TOKEN>\n             Get help on specified token\n",
    "Syntax : ALIAS <ALIASNAME> <COMMANDSLIST>\n             - Create alias\n ",
    "Syntax : ECHO <STRING>\n-              Displays specified string",
    "Syntax : LOGFILE [LOGFILENAME]\n-              Save console contens into file\n",
};
constexpr int kHelpCount = sizeof kHelpTexts / sizeof kHelpTexts[0];
static_assert(kBuiltinCount == 13 && kHelpCount == 9);

constexpr int kCommandWords = 4;  // the command word and up to three arguments
constexpr size_t kScriptBufferSize = 1024;  // what a script's stream reads at a time

// Copies a command line into a work buffer; a longer line is cut, and the
// cut is logged so that a script's author can find it.
void CopyWorkLine(char (&work)[kConsoleCellSize], const char* line, const char* who) {
  if (!CopyCell(work, sizeof work, line ? line : ""))
    LogPrintf("%s: line longer than %zu characters cut\n", who, kConsoleLineLength);
}

// The length of an entry's first word (its alias name or key name).
size_t FirstWordLength(const char* entry) { return std::strcspn(entry, " "); }

bool FirstWordIs(const char* entry, const char* word) {
  size_t length = FirstWordLength(entry);
  return entry[0] != 0 && length == std::strlen(word) && StartsWith(entry, word, length);
}

// What follows the first word and its one blank.
const char* EntryRest(const char* entry) {
  size_t length = FirstWordLength(entry);
  return entry[length] == ' ' ? entry + length + 1 : entry + length;
}

class NestingLevel {
 public:
  explicit NestingLevel(int32_t& depth) : depth_(depth) { ++depth_; }
  ~NestingLevel() { --depth_; }

 private:
  int32_t& depth_;
};

}  // namespace

int32_t Console::Execute(const char* line, int32_t mode) {
  if (!Live()) return mode == kExecuteSingle ? 0 : 1;
  if (mode == kExecuteTyped) AddHistory(line ? line : "");
  char work[kConsoleCellSize];
  CopyWorkLine(work, line, "Console::Execute()");
  NestingLevel call(executeDepth_);
  if (executeDepth_ == 1) {
    commandsRun_ = 0;
    scriptsRun_ = 0;
    budgetSpent_ = false;
  }
  if (mode == kExecuteSingle) return TakeFromBudget() ? RunCommand(work) : 0;
  char* segment = work;
  for (;;) {
    char* end = std::strchr(segment, ';');
    if (end) *end = 0;
    if (segment[0] && TakeFromBudget()) RunAliasOrCommand(segment);
    if (!end || !Live() || budgetSpent_) break;
    segment = end + 1;
  }
  return 1;
}

// Counts one command against the budget of the outermost line; false once
// the budget is spent, which is logged the first time.
bool Console::TakeFromBudget() {
  if (budgetSpent_) return false;
  if (++commandsRun_ <= kConsoleCommandBudget) return true;
  SpendBudget(kConsoleCommandBudget, "commands run");
  return false;
}

// The same for an exec command about to read its script.
bool Console::TakeScriptFromBudget() {
  if (budgetSpent_) return false;
  if (++scriptsRun_ <= kConsoleScriptBudget) return true;
  SpendBudget(kConsoleScriptBudget, "exec commands run");
  return false;
}

void Console::SpendBudget(int limit, const char* what) {
  budgetSpent_ = true;
  LogPrintf("Console: %d %s by one line through its scripts and aliases, the rest is not run\n", limit, what);
}

// A segment that is exactly an alias's name runs the alias's commands as a
// line of their own; anything else is one command.
int32_t Console::RunAliasOrCommand(const char* segment) {
  for (int i = 0; i < kConsoleAliasSlots; ++i) {
    if (!FirstWordIs(aliases_[i], segment)) continue;
    if (nesting_ >= kConsoleNestingLimit) {
      Printf("Alias %s nested deeper than %d levels, not run\n", segment, kConsoleNestingLimit);
      return 0;
    }
    NestingLevel level(nesting_);
    return Execute(EntryRest(aliases_[i]), 0);
  }
  return RunCommand(segment);
}

int32_t Console::RunCommand(const char* line) {
  if (!Live()) return 0;
  char work[kConsoleCellSize];
  CopyWorkLine(work, line, "Console::RunCommand()");
  char words[kCommandWords][kConsoleCellSize];
  const char* wordPointers[kCommandWords];
  int wordCount = 0;
  size_t argumentStart = 0;
  for (int n = 0; n < kCommandWords; ++n) {
    size_t start = 0, length = 0;
    if (!FindWord(work, n, &start, &length)) break;
    CopyCell(words[n], kConsoleCellSize, work + start, length);
    wordPointers[n] = words[n];
    if (n == 1) argumentStart = start;
    ++wordCount;
  }
  if (wordCount == 0) return 1;
  if (RunFunctions(words[0], wordPointers + 1, wordCount - 1)) return 1;
  if (wordCount == 1) {
    if (const char* value = GetVariableText(words[0])) {
      PrintLine(value);
      return 1;
    }
  } else if (SetVariable(words[0], work + argumentStart) == 0) {
    return 1;
  }
  return RunBuiltin(work, wordPointers, wordCount);
}

// Runs every function slot of the name, in slot order; true when one matched.
bool Console::RunFunctions(const char* command, const char* const* args, int argCount) {
  bool matched = false;
  for (int slot = 0; slot < kConsoleFunctionSlots && Live(); ++slot) {
    if (functionNames_[slot][0] == 0 || !SameName(functionNames_[slot], command)) continue;
    matched = true;
    switch (functionKinds_[slot]) {
      case kFunction1op:
        if (argCount < 1)
          Print("Float argument requred\n");
        else
          handlers1op_[slot](ToFloat(ReadNumber(args[0])));
        break;
      case kFunction2op:
        if (argCount < 2)
          Print("2 Float arguments requred\n");
        else
          handlers2op_[slot](ToFloat(ReadNumber(args[0])), ToFloat(ReadNumber(args[1])));
        break;
      case kFunction3op:
        if (argCount < 3)
          Print("3 Float arguments requred\n");
        else
          handlers3op_[slot](ToFloat(ReadNumber(args[0])), ToFloat(ReadNumber(args[1])),
                             ToFloat(ReadNumber(args[2])));
        break;
      case kFunction1txt:
        if (argCount >= 1) handlers1txt_[slot](args[0]);
        break;
      case kFunctionCommand:
        handlersCommand_[slot]();
        break;
    }
  }
  return matched;
}

int32_t Console::RunBuiltin(const char* line, const char* const* words, int wordCount) {
  const char* command = words[0];
  const char* argument = wordCount > 1 ? words[1] : nullptr;
  if (SameName(command, "list")) return ListBuiltins();
  if (SameName(command, "func")) return ListFunctions();
  if (SameName(command, "alias")) return DefineEntry(aliases_, kConsoleAliasSlots, aliasCount_, line, wordCount, "ALIAS");
  if (SameName(command, "bind")) return DefineEntry(binds_, kConsoleBindSlots, bindCount_, line, wordCount, "BIND");
  if (SameName(command, "quit")) {
    Print("Sending KILL message..\n");
    Exit = 1;
    return 1;
  }
  if (SameName(command, "exec")) {
    if (!argument) {
      Manual("exec");
      return 0;
    }
    return ExecScript(argument);
  }
  if (SameName(command, "tc")) {
    consoleMode_ = consoleMode_ ? 0 : 1;
    return 1;
  }
  if (SameName(command, "man")) return argument ? Manual(argument) : RunCommand("man man");
  if (SameName(command, "echo")) return 1;
  if (SameName(command, "logfile")) return LogFile(argument);
  // moveleft, moveright, moveup and movedown are listed but do nothing.
  Print("Unrecognized command\n");
  return 0;
}

int32_t Console::ListBuiltins() {
  Print("Valid commands list:\n");
  Print("--------------------\n");
  for (const char* name : kBuiltinNames) Printf("%s\n", name);
  return 1;
}

int32_t Console::ListFunctions() {
  Print("--------------------\n");
  Print("Externals:\n");
  for (int slot = 0; slot < kConsoleFunctionSlots; ++slot)
    if (functionNames_[slot][0]) Printf("%s\n", functionNames_[slot]);
  return 1;
}

// alias and bind: list the table, explain, or define an entry "name commands".
int32_t Console::DefineEntry(Cell* table, int32_t capacity, int32_t& count, const char* line, int wordCount,
                             const char* kind) {
  const bool isAlias = table == aliases_;
  if (wordCount < 2) {
    Print(isAlias ? "Aliases:\n" : "Binded keyz:\n");
    for (int i = 0; i < capacity; ++i)
      if (table[i][0]) Printf("%s\n", table[i]);
    return 1;
  }
  if (wordCount < 3) return RunCommand(isAlias ? "man alias" : "man bind");
  size_t nameStart = 0, nameLength = 0, restStart = 0, restLength = 0;
  FindWord(line, 1, &nameStart, &nameLength);
  FindWord(line, 2, &restStart, &restLength);
  char name[kConsoleCellSize];
  CopyCell(name, sizeof name, line + nameStart, nameLength);
  int entry = -1;
  for (int i = 0; i < capacity && entry < 0; ++i)
    if (FirstWordIs(table[i], name)) entry = i;
  const bool isNew = entry < 0;
  for (int i = 0; i < capacity && entry < 0; ++i)
    if (table[i][0] == 0) entry = i;
  if (entry < 0) {
    Printf("%s buffer full\n", kind);
    return 0;
  }
  char text[kConsoleCellSize * 2];
  std::snprintf(text, sizeof text, "%s %s", name, line + restStart);
  CopyCell(table[entry], kConsoleCellSize, text);
  if (isNew) ++count;
  return 1;
}

int32_t Console::ExecScript(const char* name) {
  if (nesting_ >= kConsoleNestingLimit) {
    Printf("exec %s: scripts nested deeper than %d levels, not run\n", name, kConsoleNestingLimit);
    return 0;
  }
  if (!TakeScriptFromBudget()) return 0;
  LogPrintf("Execing %s\n", name);
  std::optional<std::string> path = platform::ResolveGamePath(name);
  if (!path) {
    LogPrintf("exec: file name %s refused, it leaves the game folder\n", name);
    return 0;
  }
  std::string text;
  if (!platform::ReadWholeFile(*path, text)) {
    LogPrintf("cant open %s for reading plain text\n", name);
    return 0;
  }
  // The script is run from the bytes it had when it was opened: a script
  // that is the console's own log grows with every line it runs. The
  // stream reads through a buffer here rather than one of its own.
  char buffer[kScriptBufferSize];
  FILE* file = text.empty() ? nullptr : fmemopen(text.data(), text.size(), "r");
  if (file) setvbuf(file, buffer, _IOFBF, sizeof buffer);
  {
    NestingLevel level(nesting_);
    while (const char* scriptLine = ReadScriptLine(file)) {
      Execute(scriptLine, 0);
      if (!Live() || budgetSpent_) break;
    }
  }
  if (file) std::fclose(file);
  return 1;
}

int32_t Console::Manual(const char* word) {
  for (int i = 0; i < kBuiltinCount; ++i) {
    if (!SameName(word, kBuiltinNames[i])) continue;
    if (i < kHelpCount)
      Print(kHelpTexts[i]);
    else
      Printf("%s has no help text\n", kBuiltinNames[i]);
    return 1;
  }
  LogPrintf("No help on %s: not a console command\n", word);
  return 1;
}

int32_t Console::LogFile(const char* name) {
  if (!name) {
    if (!logFile_) {
      Print("Log file not open.\n");
      return 0;
    }
    std::fflush(logFile_);
    std::fclose(logFile_);
    logFile_ = nullptr;
    SetCrashLogFile(-1);
    Print("Log closed.\n");
    return 1;
  }
  if (logFile_) {
    Print("You already have log session.\n");
    return 0;
  }
  std::optional<std::string> path = platform::ResolveGamePath(name);
  if (!path) {
    Printf("logfile: file name %s refused, it leaves the game folder\n", name);
    return 0;
  }
  // Never through a link: the log would overwrite the file it leads to.
  bool replacedLink = false;
  const int fd = platform::OpenForWriting(*path, platform::WriteStart::Empty, &replacedLink);
  FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!file) {
    if (fd >= 0) close(fd);
    Print("Failed to register log session.\n");
    return 0;
  }
  logFile_ = file;
  SetCrashLogFile(fileno(file));
  Print("Console now logged.\n");
  if (replacedLink) Printf("logfile: %s was a symbolic link; the log is a file of its own\n", name);
  return 1;
}

const char* Console::ReadScriptLine(FILE* file) {
  for (;;) {
    std::memset(TokenBuffer, 0, sizeof TokenBuffer);
    if (!file || !std::fgets(TokenBuffer, static_cast<int>(kScriptLineLength + 1), file)) {
      TokenBuffer[0] = 0;
      return nullptr;
    }
    size_t read = std::strlen(TokenBuffer);
    if (read == kScriptLineLength && TokenBuffer[read - 1] != '\n') {
      // The rest of a longer line is dropped, never run as a line of its own.
      bool dropped = false;
      for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) dropped = dropped || c != '\r';
      if (dropped) LogPrintf("Console::ReadScriptLine(): script line longer than %zu characters cut\n", kScriptLineLength);
    }
    char* line = TokenBuffer;
    while (*line == ' ') ++line;
    line[std::strcspn(line, "\r\n")] = 0;
    if (std::strlen(line) < 3 || line[0] == '{' || line[0] == '}' || line[0] == ';') continue;
    return line;
  }
}

void Console::FireBind(int32_t scanCode, char character, bool shift) {
  if (!Live()) return;
  const KeyTableRow* row = KeyTableRowOf(scanCode);
  char single[2] = {character, 0};
  const char* keyName = single;
  if (row && shift && row->shiftName[0])
    keyName = row->shiftName;
  else if (row && row->name[0])
    keyName = row->name;
  if (!keyName[0]) return;
  for (int i = 0; i < kConsoleBindSlots; ++i) {
    if (!FirstWordIs(binds_[i], keyName)) continue;
    Execute(EntryRest(binds_[i]), 1);
    return;
  }
}
