// Functions and variables: registration limits, removal, setting and reading by name.
#include <array>
#include <functional>
#include <limits>
#include <utility>

#include "ConsoleFixture.h"

namespace {

// Counter N belongs to handler N. The extra element past the slot count belongs to the function
// that the full table must refuse, so its count can be checked to stay 0 without touching a
// registered one.
int gCalls[kConsoleFunctionSlots + 1];
// The handlers below are free functions with no object to write to, so what they receive lands in
// these globals and the tests read it after the console has run a line.
float gArgs[3];
std::string gText;

// Every N yields a separate function with its own counter, which lets a test tell which
// registration ran. The argument is ignored.
template <int N>
int32_t Counted(float) {
  ++gCalls[N];
  return 1;
}

// Shares gCalls with Counted, so CountedCommand<0> and Counted<0> raise the same counter; don't
// mix equal numbers in one test when the counts matter.
template <int N>
int32_t CountedCommand() {
  ++gCalls[N];
  return 1;
}

// A loop variable can't be a template argument, so the index pack is expanded at compile time into
// {Counted<0>, Counted<1>, ...}. That makes kCounters[i] the function that raises gCalls[i].
template <size_t... I>
constexpr auto MakeCounters(std::index_sequence<I...>) {
  return std::array<ConsoleFunction1op, sizeof...(I)>{Counted<static_cast<int>(I)>...};
}
constexpr auto kCounters = MakeCounters(std::make_index_sequence<kConsoleFunctionSlots + 1>());

// Leaves gArgs[2] as it was; SetUp has set it to zero.
int32_t Take2(float a, float b) {
  gArgs[0] = a, gArgs[1] = b;
  return 1;
}
int32_t Take3(float a, float b, float c) {
  gArgs[0] = a, gArgs[1] = b, gArgs[2] = c;
  return 1;
}
// Copies the text into a string, so the check after Run doesn't depend on how long the console
// keeps the argument.
int32_t TakeText(const char* text) {
  gText = text;
  return 1;
}

class FunctionsTest : public ConsoleTest {
 protected:
  // The globals outlive each test, so they are cleared here; otherwise counts from one test would
  // leak into the next.
  void SetUp() override {
    ConsoleTest::SetUp();
    std::fill(std::begin(gCalls), std::end(gCalls), 0);
    std::fill(std::begin(gArgs), std::end(gArgs), 0.0f);
    gText.clear();
  }
};

TEST_F(FunctionsTest, TheFiftyFirstFunctionIsRefusedAndTheOthersStillWork) {
  // Registration returns 0 when it succeeds and 1 when it is refused. ASSERT stops the test early,
  // because everything after it presumes a full table.
  for (int i = 0; i < kConsoleFunctionSlots; ++i)
    ASSERT_EQ(console().Register1op(("F" + std::to_string(i)).c_str(), kCounters[i]), 0);
  // Printed() is compared as a whole, so Mark comes right before the call whose output is wanted.
  Mark();
  EXPECT_EQ(console().Register1op("Foo", kCounters[kConsoleFunctionSlots]), 1);
  EXPECT_EQ(Printed(), "Can't register 1op function:Foo\n");
  EXPECT_EQ(Scrollback().back(), "Can't register 1op function:Foo");
  EXPECT_EQ(console().FunctionCount(), kConsoleFunctionSlots);
  // One line holds three commands. With 50 slots F49 sits in the last one, so the first and last
  // entries both prove reachable, while the refused Foo must not reach its counter.
  Run("F0 1; F49 2; Foo 3");
  EXPECT_EQ(gCalls[0], 1);
  EXPECT_EQ(gCalls[49], 1);
  EXPECT_EQ(gCalls[kConsoleFunctionSlots], 0);
}

// All kinds draw on the same slots: filling the table with commands alone makes the other four
// kinds fail too, each with its own wording.
TEST_F(FunctionsTest, EveryKindNamesItselfWhenTheTableIsFull) {
  for (int i = 0; i < kConsoleFunctionSlots; ++i) console().RegisterCommand(("C" + std::to_string(i)).c_str(), CountedCommand<0>);
  struct Case {
    std::function<int32_t()> reg;
    const char* message;
  } cases[] = {
      {[&] { return console().Register1op("A", kCounters[0]); }, "Can't register 1op function:A\n"},
      {[&] { return console().Register2op("B", Take2); }, "Can't register 2op function:B\n"},
      {[&] { return console().Register3op("C", Take3); }, "Can't register 3op function:C\n"},
      {[&] { return console().Register1txt("D", TakeText); }, "Can't register 1txt function:D\n"},
      {[&] { return console().RegisterCommand("E", CountedCommand<1>); }, "Can't register command:E\n"},
  };
  // The calls are wrapped in lambdas so that each runs only after its own Mark; made while
  // building the array, their messages would all come before it.
  for (const Case& c : cases) {
    Mark();
    EXPECT_EQ(c.reg(), 1);
    EXPECT_EQ(Printed(), c.message);
  }
}

TEST_F(FunctionsTest, TheHundredAndFirstVariableIsRefused) {
  // Registration takes addresses, not values, so the storage is static and stays valid beyond the
  // test body.
  static int32_t values[kConsoleVariableSlots + 1];
  for (int i = 0; i < kConsoleVariableSlots; ++i)
    ASSERT_EQ(console().RegisterInt(("v" + std::to_string(i)).c_str(), &values[i]), 0);
  Mark();
  EXPECT_EQ(console().RegisterInt("Bar", &values[kConsoleVariableSlots]), 1);
  EXPECT_EQ(Printed(), "Can't register variable :Bar\n");
  EXPECT_EQ(console().VariableCount(), kConsoleVariableSlots);
}

// Registration doesn't reject a duplicate. A call runs both entries, giving counts 1 and 1;
// killing the name removes only slot 0, so the next call gives 1 and 2.
TEST_F(FunctionsTest, ATwiceRegisteredNameTakesTwoSlotsAndKillFreesTheLowerOne) {
  console().Register1op("Twice", kCounters[0]);
  console().Register1op("Twice", kCounters[1]);
  EXPECT_EQ(std::string(console().FunctionSlotName(0)), "Twice");
  EXPECT_EQ(std::string(console().FunctionSlotName(1)), "Twice");
  // Lower case still reaches both entries: calling by name ignores case, although KillFunction
  // doesn't.
  Run("twice 1");
  EXPECT_EQ(gCalls[0], 1);
  EXPECT_EQ(gCalls[1], 1);
  EXPECT_EQ(console().KillFunction("Twice"), 0);
  // A freed slot shows an empty name, and the entry above it keeps its index instead of moving
  // down.
  EXPECT_EQ(std::string(console().FunctionSlotName(0)), "");
  EXPECT_EQ(std::string(console().FunctionSlotName(1)), "Twice");
  EXPECT_EQ(console().FunctionCount(), 1);
  Run("Twice 1");
  EXPECT_EQ(gCalls[0], 1);
  EXPECT_EQ(gCalls[1], 2);
}

TEST_F(FunctionsTest, KillFunctionComparesExactlyAndKillVariableIgnoresCase) {
  static int32_t exitValue = 0;
  console().RegisterCommand("Pause", CountedCommand<0>);
  console().RegisterInt("Exit", &exitValue);
  Mark();
  // A name that isn't found returns 3 and prints a message; the count below confirms that the
  // entry survived.
  EXPECT_EQ(console().KillFunction("pause"), 3);
  EXPECT_EQ(Printed(), "Can't kill function:pause\n");
  EXPECT_EQ(console().FunctionCount(), 1);
  EXPECT_EQ(console().KillVariable("EXIT"), 0);
  EXPECT_EQ(console().VariableCount(), 0);
  EXPECT_EQ(console().GetVariableText("Exit"), nullptr);
  Mark();
  EXPECT_EQ(console().KillVariable("Exit"), 3);
  EXPECT_EQ(Printed(), "Can't kill variable :Exit\n");
}

// Eleven names minus six killed leaves 5. The next registration fills slot 0, not the end.
TEST_F(FunctionsTest, KilledSlotsAreReusedLowestFirstAndTheSlotsAboveStay) {
  for (int i = 0; i <= 10; ++i) console().Register1op(("S" + std::to_string(i)).c_str(), kCounters[i]);
  for (int i = 0; i <= 5; ++i) ASSERT_EQ(console().KillFunction(("S" + std::to_string(i)).c_str()), 0);
  EXPECT_EQ(console().FunctionCount(), 5);
  // Counter 11 is used by none of the S names, so the final loop can check the survivors 6 to 10
  // and the new entry together.
  console().Register1op("New", kCounters[11]);
  EXPECT_EQ(std::string(console().FunctionSlotName(0)), "New");
  Run("S6 1;S7 1;S8 1;S9 1;S10 1;New 1");
  for (int i = 6; i <= 11; ++i) EXPECT_EQ(gCalls[i], 1) << i;
}

TEST_F(FunctionsTest, NamesLongerThanACellAreCut) {
  std::string longName(200, 'n');
  console().RegisterCommand(longName.c_str(), CountedCommand<0>);
  EXPECT_EQ(std::string(console().FunctionSlotName(0)), std::string(kConsoleLineLength, 'n'));
}

// One text is read into both kinds. Leading blanks are skipped and reading stops at the first
// character that doesn't fit, so "3,5" gives 3 and "0x10" gives 0. Integers drop the fraction
// toward zero and clamp at the 32-bit limits: "99999999999" becomes 2147483647.
TEST_F(FunctionsTest, IntAndFloatVariablesReadNumbersAsTheConsoleDoes) {
  struct Case {
    const char* text;
    int32_t asInt;
    float asFloat;
  } cases[] = {
      {"6.9", 6, 6.9f},
      {"-6.9", -6, -6.9f},
      {"zero", 0, 0.0f},
      {"", 0, 0.0f},
      {"  42xyz", 42, 42.0f},
      {"+7", 7, 7.0f},
      {".5", 0, 0.5f},
      {"5.", 5, 5.0f},
      {"1e3", 1000, 1000.0f},
      {"2.5E+1", 25, 25.0f},
      {"1e", 1, 1.0f},
      {"3,5", 3, 3.0f},
      {"0x10", 0, 0.0f},
      {"nan", 0, 0.0f},
      {"inf", 0, 0.0f},
      {"-", 0, 0.0f},
      {"99999999999", std::numeric_limits<int32_t>::max(), 99999999999.0f},
      {"-1e20", std::numeric_limits<int32_t>::min(), -1e20f},
      {"2147483647", std::numeric_limits<int32_t>::max(), 2147483647.0f},
      {"-2147483648", std::numeric_limits<int32_t>::min(), -2147483648.0f},
      {"1e999", std::numeric_limits<int32_t>::max(), std::numeric_limits<float>::infinity()},
      {"-1e999", std::numeric_limits<int32_t>::min(), -std::numeric_limits<float>::infinity()},
  };
  static int32_t i = 0;
  static float f = 0.0f;
  console().RegisterInt("i", &i);
  console().RegisterFloat("f", &f);
  for (const Case& c : cases) {
    // No case expects -99, so a text that should give 0 passes only if SetVariable really wrote
    // the 0.
    i = -99, f = -99.0f;
    EXPECT_EQ(console().SetVariable("I", c.text), 0);
    EXPECT_EQ(console().SetVariable("F", c.text), 0);
    EXPECT_EQ(i, c.asInt) << c.text;
    EXPECT_EQ(f, c.asFloat) << c.text;
  }
  EXPECT_EQ(console().SetVariable("nothing", "1"), 1);
}

// Words go to x, y and z in order, and a lone lower-case x skips its component: from (1, 2, 3), "x
// x 9" gives (1, 2, 9). Missing words keep the old value and a fourth is ignored. "X" and "xx"
// don't count as skips; they read as the number 0.
TEST_F(FunctionsTest, Vec3ComponentsAreSetWordByWordAndXKeepsOne) {
  static Vec3 v;
  console().RegisterVec3("pos", &v);
  struct Case {
    const char* text;
    Vec3 expected;
  } cases[] = {
      {"x 5", {1, 5, 3}},      {"7", {7, 2, 3}},       {"", {1, 2, 3}},      {"x x 9", {1, 2, 9}},
      {"4 5 6 7", {4, 5, 6}},  {"  8   x  -1", {8, 2, -1}}, {"X 5", {0, 5, 3}}, {"xx", {0, 2, 3}},
  };
  for (const Case& c : cases) {
    v = Vec3(1, 2, 3);
    EXPECT_EQ(console().SetVariable("pos", c.text), 0);
    EXPECT_EQ(v.x, c.expected.x) << c.text;
    EXPECT_EQ(v.y, c.expected.y) << c.text;
    EXPECT_EQ(v.z, c.expected.z) << c.text;
  }
}

// The capacity includes the terminating zero, so 8 bytes hold seven letters.
TEST_F(FunctionsTest, ATextVariableNeverTakesMoreThanItsCapacity) {
  static char buffer[16];
  // The filler makes a write past the eighth byte visible: the upper half must still be all '#'
  // afterwards.
  std::memset(buffer, '#', sizeof buffer);
  console().RegisterText("name", buffer, 8);
  console().SetVariable("name", "abcdefghijkl");
  EXPECT_EQ(std::string(buffer), "abcdefg");
  EXPECT_EQ(std::string(buffer + 8, 8), "########");
  console().SetVariable("name", "ab");
  EXPECT_EQ(std::string(buffer, 8), std::string("ab\0\0\0\0\0\0", 8));  // the old text is cleared
  EXPECT_EQ(std::string(console().GetVariableText("name")), "ab");

  // No size is passed here, yet the limit is that of the array: four bytes hold "123" and the
  // zero.
  static char array[4];
  console().RegisterText("short", array);
  console().SetVariable("short", "12345");
  EXPECT_EQ(std::string(array), "123");
}

TEST_F(FunctionsTest, GetVariableTextFormatsByKind) {
  static int32_t i = -5;
  static float f = 0.5f;
  static char text[32] = "hello world";
  static Vec3 v(1, 2, 3);
  console().RegisterInt("i", &i);
  console().RegisterFloat("f", &f);
  console().RegisterText("t", text);
  console().RegisterVec3("v", &v);
  EXPECT_STREQ(console().GetVariableText("i"), "-5");
  EXPECT_STREQ(console().GetVariableText("f"), "0.500000");
  EXPECT_STREQ(console().GetVariableText("t"), "hello world");
  EXPECT_STREQ(console().GetVariableText("v"), "1.000000  2.000000  3.000000");
  EXPECT_EQ(console().GetVariableText("none"), nullptr);
  v = Vec3(3.0e38f, -3.0e38f, 3.0e38f);  // longer than the value text: cut, never past it
  // Each component prints as 39 digits, a point and six decimals, 46 characters. With one minus
  // sign and two double blanks the full text would be 143 characters.
  EXPECT_EQ(std::strlen(console().GetVariableText("v")), kConsoleLineLength);
}

// Words count from 0, and only blanks separate them, so a tab stays inside its word. An index past
// the last word, or a negative one, gives null.
TEST_F(FunctionsTest, GetTokenReturnsTheNthBlankSeparatedWord) {
  struct Case {
    const char* text;
    int n;
    const char* word;  // null: none
  } cases[] = {
      {"bind F1 exec one.cfg", 0, "bind"}, {"bind F1 exec one.cfg", 3, "one.cfg"},
      {"bind F1 exec one.cfg", 4, nullptr}, {"   lead  two   ", 1, "two"},
      {"   lead  two   ", 2, nullptr},     {"", 0, nullptr},
      {"a\tb c", 0, "a\tb"},               {"word", -1, nullptr},
  };
  for (const Case& c : cases) {
    const char* word = Console::GetToken(c.text, c.n);
    if (!c.word)
      EXPECT_EQ(word, nullptr) << c.text << " " << c.n;
    else
      EXPECT_STREQ(word, c.word) << c.text << " " << c.n;
  }
  std::string longText(2000, 'w');
  EXPECT_EQ(std::strlen(Console::GetToken(longText.c_str(), 0)), kTokenBufferSize - 1);
}

TEST_F(FunctionsTest, FunctionKindsReceiveTheirArguments) {
  console().Register2op("two", Take2);
  console().Register3op("three", Take3);
  console().Register1txt("text", TakeText);
  Run("two 1.5 -2");
  EXPECT_EQ(gArgs[0], 1.5f);
  EXPECT_EQ(gArgs[1], -2.0f);
  // Arguments accept exponents just as variables do: "3e1" arrives as 30.
  Run("three 1 2 3e1");
  EXPECT_EQ(gArgs[2], 30.0f);
  Run("text first second");
  EXPECT_EQ(gText, "first");
  // A call with an empty text would clear this value, so its survival shows that the handler isn't
  // called at all without an argument.
  gText = "untouched";
  Run("text");
  EXPECT_EQ(gText, "untouched");
}

}  // namespace
