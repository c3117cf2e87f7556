/*
 * Checks how tab-separated text becomes a table of cells and how that table is searched. The tests
 * pass bytes through Table, which wraps them in a MemFile and parses them, and then compare the
 * whole grid or single lookups. Two kinds of access are told apart: reaching for a cell outside
 * the table throws, while a search that finds nothing returns false and leaves its output alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/DataMgr/CasusImprovisus.h"
#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/TxtFile.h"

namespace {

// The MemFile ends with this function, so the returned table has to own its cells.
TxtFile Table(const std::string& bytes) {
  MemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), "table.txt");
  return TxtFile(file);
}

std::vector<std::vector<std::string>> Rows(const TxtFile& t) {
  std::vector<std::vector<std::string>> rows;
  for (unsigned r = 0; r < t.RowCount(); ++r) {
    rows.emplace_back();
    // Rows may differ in length, so the number of cells is asked for row by row.
    for (unsigned c = 0; c < t.CellCount(r); ++c) rows.back().push_back(t.Cell(r, c));
  }
  return rows;
}

using Grid = std::vector<std::vector<std::string>>;

// A row is added only at a line feed outside quotes, so text after the last one is lost:
// "a\tb\r\nc\td\te" gives one row. Quotes protect a line feed but not a tab, a doubled quote gives
// one quote, and carriage returns are dropped everywhere.
TEST(TxtFile, CellsRowsAndQuotes) {
  struct Case {
    const char* name;
    std::string bytes;
    Grid rows;
  } cases[] = {
      {"two CRLF lines", "a\tb\r\nc\td\te\r\n", {{"a", "b"}, {"c", "d", "e"}}},
      {"no final line break", "a\tb\r\nc\td\te", {{"a", "b"}}},
      {"doubled quote", "\"a\"\"b\"\tx\n", {{"a\"b", "x"}}},
      {"quoted line feed", "\"one\ntwo\"\tz\n", {{"one\ntwo", "z"}}},
      {"quote ends only at tab or line feed", "\"a\nb\"\n", {{"a\nb"}}},
      {"empty line", "\n", {{""}}},
      {"tab before line break", "a\t\n", {{"a", ""}}},
      {"stray quote dropped", "ab\"c\n", {{"abc"}}},
      {"tab inside quotes ends cell", "\"a\tb\"\n", {{"a", "b"}}},
      {"carriage return never kept", "a\rb\n", {{"ab"}}},
      {"cp1251 bytes kept", "\xCE\xF2\xF0\xFF\xE4\t\xB9\n", {{"\xCE\xF2\xF0\xFF\xE4", "\xB9"}}},
      {"quote as last byte", "a\n\"", {{"a"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(Table(c.bytes)), c.rows) << c.name;
}

TEST(TxtFile, AnEmptyFileGivesAnEmptyTable) {
  MemFile empty;
  TxtFile t;
  EXPECT_FALSE(t.Parse(empty));
  EXPECT_EQ(t.RowCount(), 0u);
}

TEST(TxtFile, OutOfRangeAccessThrowsWithMessageFileAndLine) {
  TxtFile t = Table("name\tvalue\r\nkey\t1\r\n");
  // Runs one access and returns the text of its exception, or "no exception", which matches none
  // of the expected beginnings.
  auto message = [&](auto access) -> std::string {
    try {
      access();
    } catch (const CasusImprovisus& e) {
      return e.what();
    }
    return "no exception";
  };
  // The table has rows 0 and 1, each with two cells, so row 2 and, below, column 2 are the first
  // indices past the end.
  std::string rows = message([&] { std::string s; t.GetCell(2, 0, s); });
  // The beginnings are compared to the byte. The three texts differ in wording, trailing blanks
  // and line feeds, so they cannot share one string.
  EXPECT_EQ(rows.rfind("TxtFile: выход за границу массива строк. \n\nFile: \"", 0), 0u) << rows;
  EXPECT_NE(rows.find("TxtFile.cpp\"\nLine: "), std::string::npos) << rows;
  std::string columns = message([&] { std::string s; t.GetCell(1, 2, s); });
  EXPECT_EQ(columns.rfind("TxtFile: выход за границу массива. \n", 0), 0u) << columns;
  // As an unsigned number -1 becomes 4294967295, which must be caught as too large.
  std::string count = message([&] { t.CellCount(static_cast<unsigned>(-1)); });
  EXPECT_EQ(count.rfind("TxtFile: выход за границу массива.\n", 0), 0u) << count;
  EXPECT_EQ(message([&] { t.Cell(0, 5); }).rfind("TxtFile: выход за границу массива. \n", 0), 0u);
}

TEST(TxtFile, LookupsCompareWholeCellsExactly) {
  TxtFile t = Table("name\tpicture\tsound\nMainMenu\tmenu.bmp\nbriefing\tb.bmp\t3\nshort\n");
  // An unlikely value, to show that a failed search does not write to its output.
  int column = -7;
  EXPECT_TRUE(t.FindColumn("picture", 0, column));
  EXPECT_EQ(column, 1);
  column = -7;
  EXPECT_FALSE(t.FindColumn("Picture", 0, column));
  EXPECT_EQ(column, -7);
  // A header row outside the table is a plain miss here and does not throw, unlike GetCell.
  EXPECT_FALSE(t.FindColumn("picture", 9, column));
  EXPECT_FALSE(t.FindColumn(nullptr, 0, column));

  int row = -1;
  // Compares the cells of column 1 only; "b.bmp" stands there in row 2, counting the header as row
  // 0.
  EXPECT_TRUE(t.FindRow("b.bmp", row, 1));
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(t.FindRow("3", row, 5));  // rows too short are skipped

  int r = -1, c = -1;
  EXPECT_TRUE(t.FindCell("3", r, c));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 2);

  std::string value;
  // Looks for the key in the first cell of a row and gives the second cell, so a row with the key
  // alone counts as not found.
  EXPECT_TRUE(t.GetValue("MainMenu", value));
  EXPECT_EQ(value, "menu.bmp");
  EXPECT_FALSE(t.GetValue("short", value));  // one cell only
  EXPECT_FALSE(t.GetValue("mainmenu", value));
}

TEST(TxtFile, CopiesAreIndependent) {
  TxtFile a = Table("x\ty\n");
  TxtFile b = a;
  // Writes through the reference that Cell returns; the original must keep its own cell.
  b.Cell(0, 0) = "changed";
  EXPECT_EQ(a.Cell(0, 0), "x");
}

}  // namespace
