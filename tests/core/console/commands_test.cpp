// The command language: splitting, aliases, binds, scripts and the built-in commands.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "ConsoleFixture.h"

namespace {

// The registered handlers are plain functions without a context argument, so they report through
// these globals, which SetUp resets for each test.
int gCalls = 0;
float gFirst = 0.0f;

int32_t Count() {
  ++gCalls;
  return 1;
}
int32_t TwoFloats(float a, float) {
  ++gCalls;
  gFirst = a;
  return 1;
}
int32_t OneFloat(float a) {
  ++gCalls;
  gFirst = a;
  return 1;
}

class CommandsTest : public ConsoleTest {
 protected:
  // The base SetUp creates TheConsole, so it has to run before the registration. Scripts, aliases
  // and binds then set "marker", and a test reads marker_ to see which of them ran.
  void SetUp() override {
    ConsoleTest::SetUp();
    gCalls = 0;
    gFirst = 0.0f;
    marker_ = 0;
    console().RegisterInt("marker", &marker_);
  }

  // Presses a key (down and up) through the input handler.
  void Press(int scanCode) {
    // Goes through TheInput, which the fixture leaves null: a test creates the iohandler before
    // pressing keys, and the base TearDown deletes it.
    TheInput->Event(kInputKeyDown, scanCode, 0);
    TheInput->Event(kInputKeyUp, scanCode, 0);
  }

  int32_t marker_ = 0;
};

TEST_F(CommandsTest, EchoPrintsNothingAndQuitSetsExit) {
  Mark();
  EXPECT_EQ(Run("echo hello; quit"), 1);
  EXPECT_EQ(Printed(), "Sending KILL message..\n");
  EXPECT_EQ(Exit, 1);
}

TEST_F(CommandsTest, AnAliasDefinitionEndsAtTheFirstSemicolon) {
  WriteFile("a.cfg", "marker 7\n");
  Mark();
  // The line is split at ";" before the alias command sees its text, so the alias holds just the
  // exec and quit runs at once.
  Run("alias go exec a.cfg;quit");
  EXPECT_EQ(Exit, 1);
  EXPECT_STREQ(console().AliasEntry(0), "go exec a.cfg");
  EXPECT_EQ(console().AliasCount(), 1);

  Run("go");
  EXPECT_EQ(marker_, 7);

  Mark();
  marker_ = 0;
  // An alias answers to its bare name. With an argument behind it the name is no longer found, and
  // nothing of the alias runs.
  Run("go x");
  EXPECT_EQ(Printed(), "Unrecognized command\n");
  EXPECT_EQ(marker_, 0);

  Exit = 0;
  Mark();
  // The blank after ";" matters to aliases: " go" is not found, while "inner" directly behind a
  // ";" is in AliasesNameOtherAliases. Functions and built-in commands are found with the blank,
  // as in "echo hello; quit".
  Run("quit; go");
  EXPECT_EQ(Exit, 1);
  EXPECT_EQ(Printed(), "Sending KILL message..\nUnrecognized command\n");
  EXPECT_EQ(marker_, 0);
}

TEST_F(CommandsTest, AliasesAreRewrittenInPlaceAndTheTableHoldsFiftyFive) {
  Run("alias go marker 1");
  // Names match without regard to case, so this rewrites slot 0 instead of taking a new one. The
  // entry keeps the new spelling and the blanks as typed.
  Run("alias GO marker   2");
  EXPECT_EQ(console().AliasCount(), 1);
  EXPECT_STREQ(console().AliasEntry(0), "GO marker   2");
  Run("Go");
  EXPECT_EQ(marker_, 2);
  // Starts at 1 because slot 0 already holds GO; 54 more aliases fill the 55 slots.
  for (int i = 1; i < kConsoleAliasSlots; ++i) Run("alias a" + std::to_string(i) + " echo");
  EXPECT_EQ(console().AliasCount(), kConsoleAliasSlots);
  Mark();
  EXPECT_EQ(console().Execute("alias one_too_many echo", kExecuteSingle), 0);
  EXPECT_EQ(Printed(), "ALIAS buffer full\n");
  EXPECT_EQ(console().AliasCount(), kConsoleAliasSlots);
}

TEST_F(CommandsTest, AliasesNameOtherAliases) {
  Run("alias inner marker 3");
  Run("alias outer echo;inner");  // cut at ";": outer is "echo", inner runs now
  EXPECT_EQ(marker_, 3);
  // Running outer now takes two lookups, outer to inner and inner to "marker 3".
  Run("alias outer inner");
  marker_ = 0;
  Run("outer");
  EXPECT_EQ(marker_, 3);
}

TEST_F(CommandsTest, AliasAndBindWithoutArgumentsListAndWithANameOnlyExplain) {
  Run("alias go marker 1");
  Run("bind F1 marker 2");
  Mark();
  Run("alias");
  Run("bind");
  EXPECT_EQ(Printed(), "Aliases:\ngo marker 1\nBinded keyz:\nF1 marker 2\n");
  Mark();
  // A name without a command is a request for the syntax, not a deletion; the entry is still there
  // below.
  Run("alias go");
  Run("bind F1");
  EXPECT_EQ(Printed(),
            "Syntax : ALIAS <ALIASNAME> <COMMANDSLIST>\n             - Create alias\n "
            "Syntax : BIND <KEY> [SEQUENCE]\n             Assign command sequence to key\n");
  EXPECT_STREQ(console().AliasEntry(0), "go marker 1");
}

TEST_F(CommandsTest, TheBindTableHoldsAHundredAndTwo) {
  // Names such as k0 belong to no key, yet each takes a slot: bind stores the name without
  // checking it against the keyboard.
  for (int i = 0; i < kConsoleBindSlots; ++i) Run("bind k" + std::to_string(i) + " echo");
  Mark();
  EXPECT_EQ(console().Execute("bind extra echo", kExecuteSingle), 0);
  EXPECT_EQ(Printed(), "BIND buffer full\n");
  EXPECT_EQ(console().BindCount(), kConsoleBindSlots);
}

TEST_F(CommandsTest, ABindRunsItsScriptAndShiftLooksForTheShiftedName) {
  TheInput = new iohandler(nullptr);
  WriteFile("one.cfg", "marker 1\n");
  WriteFile("two.cfg", "marker 2\n");
  Run("bind F1 exec one.cfg");
  EXPECT_STREQ(console().BindEntry(0), "F1 exec one.cfg");
  Press(59);
  EXPECT_EQ(marker_, 1);

  marker_ = 0;
  // Scan code 42 is the left shift. While it is held, 59 is looked up as ShiftF1, and the plain F1
  // bind does not step in when that name is missing.
  TheInput->Event(kInputKeyDown, 42, 0);
  Press(59);
  EXPECT_EQ(marker_, 0);  // no bind of ShiftF1 yet
  Run("bind ShiftF1 exec two.cfg");
  Press(59);
  EXPECT_EQ(marker_, 2);
  TheInput->Event(kInputKeyUp, 42, 0);
}

TEST_F(CommandsTest, ALetterBindUsesTheCharacterAsTheKeyName) {
  TheInput = new iohandler(nullptr);
  Run("bind a marker 1");
  Press(30);
  EXPECT_EQ(marker_, 1);
  marker_ = 0;
  // A shifted letter is looked up as "A", not "ShiftA", and since bind names ignore case it
  // reaches the bind made for "a".
  TheInput->Event(kInputKeyDown, 54, 0);  // right shift: the key's name is A
  Press(30);
  EXPECT_EQ(marker_, 1);
  TheInput->Event(kInputKeyUp, 54, 0);

  Run("bind a marker 0");
  Run("bind A marker 5");  // "a" and "A" are the same bind
  EXPECT_EQ(console().BindCount(), 1);
  Press(30);
  EXPECT_EQ(marker_, 5);
}

TEST_F(CommandsTest, ABindSequenceMayNameAnAliasAndHoldSeveralCommands) {
  TheInput = new iohandler(nullptr);
  Run("alias five marker 5");
  Run("bind Space five");
  Press(57);
  EXPECT_EQ(marker_, 5);
  Run("bind f12 marker 1");
  // Run would split this line at the ";" and quit at once. kExecuteSingle passes it whole, so the
  // existing f12 entry is rewritten to hold both commands, and Exit changes when the key (scan
  // code 88) is pressed.
  console().Execute("bind f12 marker 1;quit", kExecuteSingle);  // one command: the bind holds both
  Press(88);
  EXPECT_EQ(marker_, 1);
  EXPECT_EQ(Exit, 1);
}

TEST_F(CommandsTest, FunctionsComeBeforeVariablesAndVariablesBeforeBuiltIns) {
  // Registers a function under a built-in's name. Nothing printed and one call counted show that
  // the built-in list did not run as well.
  console().RegisterCommand("list", Count);
  Mark();
  Run("list");
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(Printed(), "");

  // Static because the console keeps the address, and TearDown deletes the console after the test
  // body, and with it any local variable, is gone.
  static int32_t echo = 0;
  console().RegisterInt("echo", &echo);
  Run("echo 12");
  EXPECT_EQ(echo, 12);
  Mark();
  Run("echo");
  EXPECT_EQ(Printed(), "12\n");
}

TEST_F(CommandsTest, MissingFloatArgumentsAreReportedAndTheHandlerIsNotCalled) {
  console().Register1op("One", OneFloat);
  console().Register2op("Mousekeys", TwoFloats);
  console().Register3op("Three", [](float, float, float) -> int32_t { return ++gCalls; });
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"One", "Float argument requred\n"},
      {"Mousekeys 1", "2 Float arguments requred\n"},
      {"Three 1 2", "3 Float arguments requred\n"},
  };
  for (const Case& c : cases) {
    Mark();
    // The result is 1 even though the handler was not called: the command was recognized, and the
    // missing argument shows in the printed message alone.
    EXPECT_EQ(console().Execute(c.line, kExecuteSingle), 1) << c.line;
    EXPECT_EQ(Printed(), c.message);
  }
  EXPECT_EQ(gCalls, 0);
  // The lower-case name still finds "Mousekeys". 2.5 is exact in binary, so gFirst can be compared
  // for equality.
  Run("mousekeys 2.5 0");
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gFirst, 2.5f);
}

TEST_F(CommandsTest, AVariableIsPrintedWithoutArgumentAndSetWithOne) {
  static int32_t exitCode = 5;
  console().RegisterInt("Exit", &exitCode);
  Mark();
  Run("Exit");
  EXPECT_EQ(Printed(), "5\n");
  EXPECT_EQ(Scrollback().back(), "5");
  Run("Exit 0");
  EXPECT_EQ(exitCode, 0);
  // Set back to 5 so that the 0 below can come only from the word "zero", which reads as the
  // number 0.
  exitCode = 5;
  Run("exit zero");
  EXPECT_EQ(exitCode, 0);

  static char text[64];
  console().RegisterText("greeting", text);
  Run("greeting hello   there  world");
  EXPECT_STREQ(text, "hello   there  world");  // the rest of the line, blanks included
}

TEST_F(CommandsTest, ScriptsSkipShortLinesCommentsAndBraces) {
  // Each line has its own reason to be skipped. "tc" is too short at two characters, and would
  // switch the mode if it ran; "  {marker 1" starts with a brace once its leading blanks are gone.
  WriteFile("quiet.cfg", "tc\n; comment\n{\n}\n  {marker 1\n");
  Mark();
  EXPECT_EQ(Run("exec quiet.cfg"), 1);
  EXPECT_EQ(console().Mode(), 0);
  EXPECT_EQ(marker_, 0);
  EXPECT_EQ(Printed(), "Execing quiet.cfg\n");
}

TEST_F(CommandsTest, ReadScriptLineTrimsAndSkips) {
  WriteFile("lines.cfg", "   marker 1\r\nab\n\n;x\nbind F1 echo  \r\nlast line without end");
  FILE* file = std::fopen(PathOf("lines.cfg").c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> lines;
  while (const char* line = Console::ReadScriptLine(file)) lines.push_back(line);
  std::fclose(file);
  // Leading blanks and the line end go, but trailing blanks stay, as in "bind F1 echo  ". The last
  // line counts although no newline ends it.
  EXPECT_EQ(lines, (std::vector<std::string>{"marker 1", "bind F1 echo  ", "last line without end"}));
  EXPECT_EQ(Console::ReadScriptLine(nullptr), nullptr);
}

TEST_F(CommandsTest, ManExplainsTheBuiltInCommands) {
  Mark();
  Run("man list");
  EXPECT_EQ(Printed(), "Syntax : LIST \n         Displays list console commands.\n");
  EXPECT_EQ(Scrollback().back(), "         Displays list console commands.");
  Mark();
  Run("man quux");
  std::string refusal = Printed();
  EXPECT_NE(refusal.find("quux"), std::string::npos);
  // One newline means the refusal is a single line, unlike the two-line syntax texts.
  EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1);
  Mark();
  Run("MAN");
  EXPECT_EQ(Printed(), "Syntax : MAN <TOKEN>\n             Get help on specified token\n");
  Mark();
  EXPECT_EQ(console().Execute("exec", kExecuteSingle), 0);
  EXPECT_EQ(Printed(), "Syntax : EXEC FILENAME\n              Executes specified script file\n");
  Mark();
  Run("man moveleft");
  EXPECT_NE(Printed().find("moveleft"), std::string::npos);
}

TEST_F(CommandsTest, ListAndFuncShowTheCommands) {
  console().RegisterCommand("StopArmy", Count);
  console().RegisterCommand("Pause", Count);
  Mark();
  Run("list");
  // list shows the built-in commands and func the registered functions in the order of
  // registration. The variable "marker" appears in neither.
  EXPECT_EQ(Printed(),
            "Valid commands list:\n--------------------\nlist\nquit\nexec\nbind\ntc\nman\nalias\necho\nlogfile\n"
            "moveleft\nmoveright\nmoveup\nmovedown\n");
  Mark();
  Run("func");
  EXPECT_EQ(Printed(), "--------------------\nExternals:\nStopArmy\nPause\n");
}

TEST_F(CommandsTest, TheMoveCommandsAreListedButUnrecognized) {
  for (const char* move : {"moveleft", "moveright", "moveup", "movedown"}) {
    Mark();
    // These names are in the command list but have no action behind them, so they end like the
    // unknown word below: result 0 and the same message.
    EXPECT_EQ(console().Execute(move, kExecuteSingle), 0);
    EXPECT_EQ(Printed(), "Unrecognized command\n");
  }
  Mark();
  EXPECT_EQ(console().Execute("nonsense 1 2", kExecuteSingle), 0);
  EXPECT_EQ(Printed(), "Unrecognized command\n");
}

TEST_F(CommandsTest, TcTogglesConsoleMode) {
  Run("tc");
  EXPECT_EQ(console().Mode(), 1);
  Run("TC");
  EXPECT_EQ(console().Mode(), 0);
}

TEST_F(CommandsTest, BlankLinesAndEmptySegmentsDoNothing) {
  Mark();
  EXPECT_EQ(Run(""), 1);
  EXPECT_EQ(Run("     "), 1);
  EXPECT_EQ(Run(";;; ;"), 1);
  EXPECT_EQ(console().Execute("   ", kExecuteSingle), 1);
  EXPECT_EQ(Printed(), "");
}

TEST_F(CommandsTest, ModeSingleRunsTheLineAsOneCommand) {
  Run("alias q quit");
  // As a single command the ";" is part of echo's text, so quit does not run and Exit stays 0.
  EXPECT_EQ(console().Execute("echo a;quit", kExecuteSingle), 1);
  EXPECT_EQ(Exit, 0);
  Mark();
  EXPECT_EQ(console().Execute("q", kExecuteSingle), 0);  // no alias lookup
  EXPECT_EQ(Printed(), "Unrecognized command\n");
  EXPECT_EQ(Exit, 0);
}

TEST_F(CommandsTest, LogfileClosesAndOpensTheConsoleLog) {
  Mark();
  // A new log is refused while one is open; the session has to be closed first with "logfile"
  // alone.
  EXPECT_EQ(console().Execute("logfile other.log", kExecuteSingle), 0);
  EXPECT_EQ(Printed(), "You already have log session.\n");
  EXPECT_EQ(console().Execute("logfile", kExecuteSingle), 1);
  EXPECT_FALSE(console().LogOpen());
  std::string closed = Log();
  EXPECT_EQ(closed.find("Log closed."), std::string::npos);  // printed after the file was closed
  EXPECT_EQ(Scrollback().back(), "Log closed.");
  EXPECT_EQ(console().Execute("logfile", kExecuteSingle), 0);
  EXPECT_EQ(Scrollback().back(), "Log file not open.");

  EXPECT_EQ(console().Execute("logfile other.log", kExecuteSingle), 1);
  // Neither command prints anything, so the new log goes straight from its opening line to
  // "after".
  Run("echo x; marker 1");
  console().Print("after\n");
  EXPECT_EQ(ReadFile("other.log"), "Console now logged.\nafter\n");
  EXPECT_EQ(Log(), closed);
}

// A missing folder, a folder, and a pipe nobody reads (which must not hold
// the console).
TEST_F(CommandsTest, LogfileThatCannotBeCreatedIsReported) {
  std::filesystem::create_directories(PathOf("folder.log"));
  ASSERT_EQ(mkfifo(PathOf("pipe.log").c_str(), 0644), 0);
  // Closes console.log first. Otherwise each case would stop at "You already have log session."
  // and never reach the attempt to create its file.
  Run("logfile");
  for (const char* line : {"logfile missing/folder/x.log", "logfile folder.log", "logfile pipe.log"}) {
    EXPECT_EQ(console().Execute(line, kExecuteSingle), 0) << line;
    EXPECT_EQ(Scrollback().back(), "Failed to register log session.") << line;
    EXPECT_FALSE(console().LogOpen()) << line;
  }
}

TEST_F(CommandsTest, LogfileOverALinkReplacesTheLinkNotItsTarget) {
  // A sibling of the game folder, outside what the fixture made, so the test removes it itself at
  // the end.
  const std::string outside = folder_ + "-outside.log";
  std::ofstream(outside) << "precious";
  std::filesystem::create_symlink(outside, PathOf("other.log"));
  Run("logfile");
  EXPECT_EQ(console().Execute("logfile other.log", kExecuteSingle), 1);
  console().Print("after\n");
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf("other.log")));
  EXPECT_EQ(ReadFile("other.log"),
            "Console now logged.\nlogfile: other.log was a symbolic link; the log is a file of its own\nafter\n");
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  std::filesystem::remove(outside);
}

TEST_F(CommandsTest, ExecOfAMissingFileIsLogged) {
  Mark();
  EXPECT_EQ(console().Execute("exec nofile.cfg", kExecuteSingle), 0);
  EXPECT_EQ(Printed(), "Execing nofile.cfg\ncant open nofile.cfg for reading plain text\n");

  // A folder of that name is no script, whether empty or not.
  std::filesystem::create_directories(PathOf("empty.cfg"));
  // On Linux fopen can open a folder for reading and only the reads fail, so a successful open
  // does not prove that the name is a script.
  std::filesystem::create_directories(PathOf("full.cfg/inside"));
  for (const char* name : {"empty.cfg", "full.cfg"}) {
    Mark();
    EXPECT_EQ(console().Execute(("exec " + std::string(name)).c_str(), kExecuteSingle), 0);
    EXPECT_EQ(Printed(), "Execing " + std::string(name) + "\ncant open " + name + " for reading plain text\n");
  }
}

TEST_F(CommandsTest, ExecAndLogfileNamesGoThroughTheResolver) {
  WriteFile("scripts/setup.cfg", "marker 9\n");
  // The file was written as scripts/setup.cfg: the resolver turns the backslash into a separator
  // and finds names whatever their case.
  EXPECT_EQ(console().Execute("exec Scripts\\SETUP.cfg", kExecuteSingle), 1);
  EXPECT_EQ(marker_, 9);

  const std::string outside = folder_ + "-outside.log";
  struct Case {
    const char* line;
  } refused[] = {{"exec ..\\outside.cfg"}, {"exec /etc/passwd"}, {"exec c:\\autoexec.bat"}};
  for (const Case& c : refused) {
    Mark();
    EXPECT_EQ(console().Execute(c.line, kExecuteSingle), 0) << c.line;
    EXPECT_NE(Printed().find("refused"), std::string::npos) << c.line;
  }
  Run("logfile");
  // Names exactly the file "outside" as seen from the game folder, so its absence afterwards shows
  // that nothing was created there.
  const std::string escape = "logfile ../" + std::filesystem::path(outside).filename().string();
  EXPECT_EQ(console().Execute(escape.c_str(), kExecuteSingle), 0);
  EXPECT_NE(Scrollback().back().find("refused"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(console().LogOpen());
}

TEST_F(CommandsTest, ScriptsRunScriptsAndExecOfItselfStopsAtTheDepthLimit) {
  WriteFile("outer.cfg", "exec inner.cfg\nmarker 2\n");
  WriteFile("inner.cfg", "marker 1\n");
  Run("exec outer.cfg");
  EXPECT_EQ(marker_, 2);  // the outer script goes on after the inner one

  WriteFile("self.cfg", "exec self.cfg\n");
  Mark();
  // Reaching the limit does not fail the line: it still returns 1. Each level prints one "Execing"
  // line, so counting those counts the scripts that really ran.
  EXPECT_EQ(Run("exec self.cfg"), 1);
  std::string printed = Printed();
  size_t runs = 0;
  for (size_t at = printed.find("Execing self.cfg"); at != std::string::npos; at = printed.find("Execing self.cfg", at + 1))
    ++runs;
  EXPECT_EQ(runs, static_cast<size_t>(kConsoleNestingLimit));
  EXPECT_NE(printed.find("nested deeper than 16"), std::string::npos);
}

TEST_F(CommandsTest, OneLineRunsAtMostTheBudgetsThroughItsScripts) {
  console().RegisterCommand("Count", Count);
  std::string counts;
  for (int i = 0; i < 700; ++i) counts += "Count\n";
  struct Case {
    const char* what;
    std::string script;
    int leastCalls, mostCalls;
    std::string reached;
  };
  // In the tree each script counts once before its execs, so 64 scripts give exactly 64 calls. In
  // the chain each script calls the next before its own 700 counts, and 16 x 700 = 11200 exceeds
  // the 10000 commands allowed. The exec commands use up part of that budget too, which is why
  // between 9968 and 9984 counts are expected.
  const Case cases[] = {
      // Three calls of itself a level would read 3^16 scripts without the budget.
      {"a tree of scripts", "Count\nexec tree.cfg\nexec tree.cfg\nexec tree.cfg\n", kConsoleScriptBudget,
       kConsoleScriptBudget, "64 exec commands run by one line"},
      // Sixteen levels of 700 commands each, read from sixteen scripts.
      {"a long chain of scripts", "exec tree.cfg\n" + counts, kConsoleCommandBudget - 2 * kConsoleNestingLimit,
       kConsoleCommandBudget - kConsoleNestingLimit, "10000 commands run by one line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gCalls = 0;
    WriteFile("tree.cfg", c.script);
    Mark();
    EXPECT_EQ(Run("exec tree.cfg"), 1);
    EXPECT_GE(gCalls, c.leastCalls);
    EXPECT_LE(gCalls, c.mostCalls);
    const std::string printed = Printed();
    ASSERT_NE(printed.find(c.reached), std::string::npos);
    EXPECT_EQ(printed.find(c.reached), printed.rfind(c.reached)) << "logged once";
    // The search starts behind the budget message because the depth limit may have logged its own
    // line earlier.
    EXPECT_EQ(printed.find("Console: ", printed.find(c.reached) + 1), std::string::npos) << "one budget reached";

    gCalls = 0;
    Run("Count; Count");  // the next line has budgets of its own
    EXPECT_EQ(gCalls, 2);
  }
}

TEST_F(CommandsTest, AScriptThatIsTheLogRunsOnlyWhatItHeldWhenOpened) {
  console().RegisterCommand("Count", Count);
  // Every line run from the log prints, so the log grows while it is read.
  Run("Count");
  Run("Unknown words");
  Mark();
  // Lines of the log are not commands, so running them prints "Unrecognized command" into the same
  // file. A reader that followed the growing file would feed itself until the command budget ran
  // out.
  EXPECT_EQ(Run("exec console.log"), 1);
  EXPECT_EQ(Printed().find("commands run by one line"), std::string::npos);

  Run("logfile");
  // The same again with a log of another name, so the rule cannot hang on console.log.
  Run("logfile go");
  Run("Unknown words");
  gCalls = 0;
  EXPECT_EQ(Run("exec go"), 1);
  const std::string log = ReadFile("go");
  EXPECT_EQ(log.find("commands run by one line"), std::string::npos);
  // Each failed line adds 21 bytes, so a run up to the 10000-command budget would leave about
  // 210000 bytes here.
  EXPECT_LT(log.size(), 4096u);
}

TEST_F(CommandsTest, AliasesThatCallThemselvesStopAtTheDepthLimit) {
  console().RegisterCommand("Count", Count);
  // Defined as single commands, so that each definition keeps its ";".
  console().Execute("alias ping Count;pong", kExecuteSingle);
  // Each level runs Count once and then calls the other alias, so the number of calls equals the
  // number of levels reached.
  console().Execute("alias pong Count;ping", kExecuteSingle);
  Mark();
  Run("ping");
  EXPECT_EQ(gCalls, kConsoleNestingLimit);
  EXPECT_NE(Printed().find("nested deeper than 16"), std::string::npos);
  gCalls = 0;
  Run("ping");  // the depth is back to 0 afterwards
  EXPECT_EQ(gCalls, kConsoleNestingLimit);
}

TEST_F(CommandsTest, LongCommandLinesAreCutWithALogLine) {
  static char text[300];
  console().RegisterText("long", text);
  const std::string line = "long " + std::string(200, 'v') + ";marker 1";
  Mark();
  Run(line);
  // "long " takes 5 characters of the cut line and the rest reaches text. The buffer could hold
  // all 200, so the shorter length comes from the cut and not from the variable.
  EXPECT_EQ(std::strlen(text), kConsoleLineLength - 5);
  EXPECT_EQ(marker_, 0);  // past the cut
  EXPECT_NE(Printed().find("cut"), std::string::npos);
}

TEST_F(CommandsTest, LongScriptLinesAreCutNotSplit) {
  // The first line is 265 characters long. Reading it in pieces would return the end with ";quit"
  // as a line of its own; the reader has to drop everything up to the line end and go on with
  // marker 4.
  WriteFile("long.cfg", "echo " + std::string(260, 'a') + ";quit\r\nmarker 4\n");
  Mark();
  Run("exec long.cfg");
  EXPECT_EQ(Exit, 0);  // the tail of the long line never runs as a line of its own
  EXPECT_EQ(marker_, 4);
  EXPECT_NE(Printed().find("script line longer than 254 characters cut"), std::string::npos);
}

}  // namespace
