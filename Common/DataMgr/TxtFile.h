// TxtFile: the reader of every tab-separated text table of the game (the play
// list, the interface control scripts, menus, layouts, cursors).
//
// A table is rows of cells, in file order; cells are code page 1251 texts
// with no quoting kept. Row 0 holds the column names by the tables'
// convention, but TxtFile gives it no special treatment. A last line without
// a line feed is not part of the table. Lookups compare whole cells exactly.
// Out-of-range access throws CasusImprovisus.
#pragma once

#include <string>
#include <vector>

class MemFile;

class TxtFile {
 public:
  using Row = std::vector<std::string>;

  TxtFile() = default;
  explicit TxtFile(MemFile& file) { Parse(file); }
  virtual ~TxtFile() = default;
  TxtFile(const TxtFile&) = default;
  TxtFile& operator=(const TxtFile&) = default;

  bool Parse(MemFile& file);
  bool ReadCell(MemFile& file, std::string& cell, bool& endOfLine);

  unsigned RowCount() const { return static_cast<unsigned>(rows_.size()); }
  unsigned CellCount(unsigned row) const;
  void GetCell(unsigned row, unsigned column, std::string& out) const;
  const std::string& Cell(unsigned row, unsigned column) const;
  std::string& Cell(unsigned row, unsigned column);

  bool FindColumn(const char* text, unsigned row, int& column) const;
  bool FindRow(const char* text, int& row, int column) const;
  bool FindCell(const char* text, int& row, int& column) const;
  bool GetValue(const char* key, std::string& out) const;

 private:
  void CheckCell(unsigned row, unsigned column) const;

  std::vector<Row> rows_;
};
