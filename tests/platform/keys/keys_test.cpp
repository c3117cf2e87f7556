// The translation of the window system's key codes (USB usage numbers, as
// SDL2 numbers its scancodes) into PC set-1 scan codes.
#include <gtest/gtest.h>

#include <set>

#include "platform/keys.h"

namespace {

// One row of the table: the usage number handed to the translation, the set-1 code it must give
// back, and a key name that serves only to label a failed check.
struct Pair {
  int usage;
  int set1;
  const char* key;
};

// Every key of a 105-key PC keyboard with its set-1 code.
const Pair kKeyboard[] = {
    {41, 1, "Escape"},      {30, 2, "1"},          {31, 3, "2"},           {32, 4, "3"},
    {33, 5, "4"},           {34, 6, "5"},          {35, 7, "6"},           {36, 8, "7"},
    {37, 9, "8"},           {38, 10, "9"},         {39, 11, "0"},          {45, 12, "-"},
    {46, 13, "="},          {42, 14, "Backspace"}, {43, 15, "Tab"},        {20, 16, "Q"},
    {26, 17, "W"},          {8, 18, "E"},          {21, 19, "R"},          {23, 20, "T"},
    {28, 21, "Y"},          {24, 22, "U"},         {12, 23, "I"},          {18, 24, "O"},
    {19, 25, "P"},          {47, 26, "["},         {48, 27, "]"},          {40, 28, "Enter"},
    {224, 29, "Left Ctrl"}, {4, 30, "A"},          {22, 31, "S"},          {7, 32, "D"},
    {9, 33, "F"},           {10, 34, "G"},         {11, 35, "H"},          {13, 36, "J"},
    {14, 37, "K"},          {15, 38, "L"},         {51, 39, ";"},          {52, 40, "'"},
    {53, 41, "`"},          {225, 42, "Left Shift"}, {49, 43, "\\"},       {29, 44, "Z"},
    {27, 45, "X"},          {6, 46, "C"},          {25, 47, "V"},          {5, 48, "B"},
    {17, 49, "N"},          {16, 50, "M"},         {54, 51, ","},          {55, 52, "."},
    {56, 53, "/"},          {229, 54, "Right Shift"}, {85, 55, "Keypad *"}, {226, 56, "Left Alt"},
    {44, 57, "Space"},      {57, 58, "Caps Lock"}, {58, 59, "F1"},         {59, 60, "F2"},
    {60, 61, "F3"},         {61, 62, "F4"},        {62, 63, "F5"},         {63, 64, "F6"},
    {64, 65, "F7"},         {65, 66, "F8"},        {66, 67, "F9"},         {67, 68, "F10"},
    {83, 69, "Num Lock"},   {71, 70, "Scroll Lock"}, {95, 71, "Keypad 7"}, {96, 72, "Keypad 8"},
    {97, 73, "Keypad 9"},   {86, 74, "Keypad -"},  {92, 75, "Keypad 4"},   {93, 76, "Keypad 5"},
    {94, 77, "Keypad 6"},   {87, 78, "Keypad +"},  {89, 79, "Keypad 1"},   {90, 80, "Keypad 2"},
    {91, 81, "Keypad 3"},   {98, 82, "Keypad 0"},  {99, 83, "Keypad ."},   {154, 84, "SysRq"},
    {100, 86, "ISO <>"},    {50, 43, "ISO #"},     {68, 87, "F11"},        {69, 88, "F12"},
    // Extended keys give the code of the key they share it with.
    {88, 28, "Keypad Enter"}, {228, 29, "Right Ctrl"}, {84, 53, "Keypad /"}, {70, 55, "Print Screen"},
    {230, 56, "Right Alt"}, {72, 69, "Pause"},     {74, 71, "Home"},       {82, 72, "Up"},
    {75, 73, "Page Up"},    {80, 75, "Left"},      {79, 77, "Right"},      {77, 79, "End"},
    {81, 80, "Down"},       {78, 81, "Page Down"}, {73, 82, "Insert"},     {76, 83, "Delete"},
    {227, 91, "Left Windows"}, {231, 92, "Right Windows"}, {101, 93, "Menu"},
};

// The translation runs one way only, so two usages may share a code: 40 (Enter) and 88 (Keypad
// Enter) both give 28, and 49 and 50 both give 43. Each row is therefore checked by its usage, and
// the key name is printed when a row fails.
TEST(KeysTest, EveryKeyOfAPcKeyboardHasItsSet1Code) {
  for (const Pair& pair : kKeyboard) EXPECT_EQ(platform::Set1FromSdlScancode(pair.usage), pair.set1) << pair.key;
}

// The complement of the table: a usage that has no row must translate to 0. A key added to the
// translation therefore needs a row in kKeyboard as well, or this test fails.
TEST(KeysTest, OtherCodesHaveNone) {
  std::set<int> known;
  for (const Pair& pair : kKeyboard) known.insert(pair.usage);
  // The walk starts at -5 and ends at kSdlScancodeCount + 4, so numbers on both sides of the valid
  // range are asked for too and must give 0 like an unassigned code.
  for (int usage = -5; usage < platform::kSdlScancodeCount + 5; ++usage) {
    if (known.count(usage)) continue;
    EXPECT_EQ(platform::Set1FromSdlScancode(usage), 0) << usage;
  }
}

// This goes the opposite way from the table test: it collects the results of the whole valid range
// and looks for holes among the codes. The 0 of unassigned usages lands in the set too, but the
// check starts at 1 and does not see it.
TEST(KeysTest, EverySet1CodeOfTheKeyTableIsReachedExceptTheUnusedOne) {
  std::set<int> reached;
  for (int usage = 0; usage < platform::kSdlScancodeCount; ++usage) reached.insert(platform::Set1FromSdlScancode(usage));
  // A set counts a code as 0 or 1 however many usages give it. Code 85 must come from no usage,
  // while 84 is reached through usage 154. Codes 91 to 93 lie above this loop and are covered by
  // the table alone.
  for (int code = 1; code <= 88; ++code) EXPECT_EQ(reached.count(code), code == 85 ? 0u : 1u) << code;
}

}  // namespace
