/*
 * Feeds literal inputs to the text helpers and compares the results: conversion between code page
 * 1251 and UTF-8, comparison without regard to case, list splitting, and the mapping and opening
 * of library names. The tests share no state and can run in any order. Code page bytes are mostly
 * given as hex escapes, UTF-8 text as u8 literals.
 */
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "platform/library.h"
#include "platform/text.h"

namespace {

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  // Zero is left out, and so is 0x98, the one byte to which code page 1251 gives no character.
  for (int b = 1; b < 256; ++b)
    if (b != 0x98) all.push_back(static_cast<char>(b));
  EXPECT_EQ(platform::Utf8ToCp1251(platform::Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, KnownCharacters) {
  EXPECT_EQ(platform::Cp1251ToUtf8("\xC0\xFF\xA8\xB8\xB9"), std::string(reinterpret_cast<const char*>(u8"АяЁё№")));
  EXPECT_EQ(platform::Utf8ToCp1251(reinterpret_cast<const char*>(u8"Отряд €")), "\xCE\xF2\xF0\xFF\xE4 \x88");
  // Each character takes three bytes in UTF-8 and gives one question mark, not three.
  EXPECT_EQ(platform::Utf8ToCp1251(std::string("\xE6\x97\xA5\xE6\x9C\xAC"  /* two characters outside the code page */)), "??");
  EXPECT_EQ(platform::Cp1251Lower(0xC0), 0xE0);
  // This letter lies outside the run from 0xC0 to 0xFF, so its step to lower case is 0x10 and not
  // 0x20.
  EXPECT_EQ(platform::Cp1251Lower(0xA8), 0xB8);
  EXPECT_EQ(platform::Cp1251Lower('Q'), 'q');
  EXPECT_EQ(platform::Cp1251Lower('1'), '1');
}

TEST(Cp1251, MalformedUtf8BecomesReplacement) {
  // 0xC3 opens a sequence of two bytes, but the text ends after the first.
  EXPECT_EQ(platform::Utf8ToCp1251("a\xC3"), "a?");
  // 0xFF can open no sequence, and the letter after it is kept. The literal is split because b is
  // a hex digit and would join the escape.
  EXPECT_EQ(platform::Utf8ToCp1251("\xFF" "b"), "?b");
}

TEST(Text, ListsSplitAtAnySeparatorWithoutEmptyParts) {
  using List = std::vector<std::string>;
  struct Case {
    const char* text;
    // Each character here separates by itself; the string is not matched as a whole.
    const char* separators;
    List parts;
  } cases[] = {
      {"render.so;recording.so", ";", {"render.so", "recording.so"}},
      {";;a;;b;", ";", {"a", "b"}},
      {"", ";", {}},
      {";;;", ";", {}},
      {"\\data\\\\common.pak", "\\", {"data", "common.pak"}},
      {"maps/1805_2\\x", "/\\", {"maps", "1805_2", "x"}},
      {"  play cdaudio\tfrom 1\n", platform::kWhiteSpace.data(), {"play", "cdaudio", "from", "1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitList(c.text, c.separators), c.parts) << c.text;
}

TEST(Cp1251, NamesCompareWithoutRegardToAsciiAndCyrillicCase) {
  EXPECT_TRUE(platform::Cp1251SameText("Load_DLL", "load_dll"));
  EXPECT_TRUE(platform::Cp1251SameText("\xCF\xF0\xE8\xEA\xE0\xE7", "\xEF\xF0\xE8\xEA\xE0\xE7"));  // "Приказ"
  EXPECT_FALSE(platform::Cp1251SameText("load", "load_dll"));
  EXPECT_FALSE(platform::Cp1251SameText("a_b", "a-b"));
}

TEST(Library, SystemNamesBecomeOurFileNames) {
  struct Case {
    const char* system;
    const char* file;
  } cases[] = {{"render.dll", "render.so"},   {"RENDER.DLL", "RENDER.so"}, {"render", "render.so"},
               {"render.so", "render.so"},    {"maps/1805_1.dll", "maps/1805_1.so"}};
  for (const Case& c : cases) EXPECT_EQ(platform::LibraryFileName(c.system), c.file);
}

TEST(Library, OnlyFilesUnderTheRootLoad) {
  std::string error;
  EXPECT_EQ(platform::OpenLibraryUnder("/nonexistent-root", "render.dll", &error), nullptr);
  EXPECT_NE(error.find("no such file"), std::string::npos);
  // A name that climbs out of the root gets its own error, distinct from that of a missing file.
  EXPECT_EQ(platform::OpenLibraryUnder("/tmp", "../lib/x.so", &error), nullptr);
  EXPECT_EQ(error, "refused library name");
  EXPECT_EQ(platform::OpenLibraryUnder("/tmp", "/usr/lib/libc.so", &error), nullptr);
}

}  // namespace
