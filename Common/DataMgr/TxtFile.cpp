/*
 * Turns the bytes of a MemFile into rows of strings and answers lookups on them. Parse calls
 * ReadCell until the data ends and closes a row whenever a cell reports the end of its line.
 * ReadCell walks the file's own position, so Parse rewinds it first. The Find methods and GetValue
 * return the first match in file order and leave their outputs alone when there is none.
 */
#include "Common/DataMgr/TxtFile.h"

#include "Common/DataMgr/CasusImprovisus.h"
#include "Common/DataMgr/MemFile.h"

namespace {

constexpr char kQuote = 0x22, kTab = 0x09, kLineFeed = 0x0A, kReturn = 0x0D;

bool AtEnd(const MemFile& f) { return f.position >= f.size; }
char Peek(const MemFile& f) { return static_cast<char>(f.data[f.position]); }

}  // namespace

bool TxtFile::Parse(MemFile& file) {
  rows_.clear();
  if (!file.data || file.size == 0) return false;
  file.Rewind();
  Row current;
  std::string cell;
  bool endOfLine = false;
  while (ReadCell(file, cell, endOfLine)) {
    current.push_back(cell);
    if (endOfLine) {
      rows_.push_back(std::move(current));
      // A moved-from vector has no defined content, so it is emptied before the next row.
      current.clear();
    }
  }
  return true;
}

// A doubled quote yields one quote and any other quote is dropped: "a ""b""" followed by a tab
// becomes a "b". Carriage returns are dropped; a tab ends the cell even inside quotes, while a
// line feed inside quotes belongs to the text.
bool TxtFile::ReadCell(MemFile& file, std::string& cell, bool& endOfLine) {
  cell.clear();
  if (!file.data || AtEnd(file)) return false;
  endOfLine = false;
  bool quoted = false;
  if (Peek(file) == kQuote) {
    quoted = true;
    ++file.position;
  }
  while (!AtEnd(file)) {
    char c = Peek(file);
    if (c == kQuote) {
      ++file.position;
      if (AtEnd(file)) break;
      char next = Peek(file);
      if (next == kQuote) {
        cell.push_back(kQuote);
        ++file.position;
      } else if (next == kLineFeed || next == kReturn) {
        // A quote right before the line break closes the cell, so the line feed that follows ends
        // the row.
        quoted = false;
      }
      continue;
    }
    if (c == kLineFeed && !quoted) {
      endOfLine = true;
      break;
    }
    if (c == kTab) break;
    ++file.position;
    if (c != kReturn) cell.push_back(c);
  }
  if (!AtEnd(file)) ++file.position;  // the tab or line feed that stopped the cell
  return true;
}

unsigned TxtFile::CellCount(unsigned row) const {
  if (row >= rows_.size()) THROW_CASUS("TxtFile: выход за границу массива.\n");
  return static_cast<unsigned>(rows_[row].size());
}

// The row is tested first because the column test reads that row; a negative index arrives as a
// large unsigned number and fails as well.
void TxtFile::CheckCell(unsigned row, unsigned column) const {
  if (row >= rows_.size()) THROW_CASUS("TxtFile: выход за границу массива строк. \n");
  if (column >= rows_[row].size()) THROW_CASUS("TxtFile: выход за границу массива. \n");
}

void TxtFile::GetCell(unsigned row, unsigned column, std::string& out) const {
  CheckCell(row, column);
  out = rows_[row][column];
}

const std::string& TxtFile::Cell(unsigned row, unsigned column) const {
  CheckCell(row, column);
  return rows_[row][column];
}

std::string& TxtFile::Cell(unsigned row, unsigned column) {
  CheckCell(row, column);
  return rows_[row][column];
}

bool TxtFile::FindColumn(const char* text, unsigned row, int& column) const {
  if (!text || row >= rows_.size()) return false;
  for (size_t i = 0; i < rows_[row].size(); ++i)
    if (rows_[row][i] == text) {
      column = static_cast<int>(i);
      return true;
    }
  return false;
}

bool TxtFile::FindRow(const char* text, int& row, int column) const {
  if (!text || column < 0) return false;
  // Rows too short to have the column are skipped, not treated as an error.
  for (size_t r = 0; r < rows_.size(); ++r)
    if (static_cast<size_t>(column) < rows_[r].size() && rows_[r][column] == text) {
      row = static_cast<int>(r);
      return true;
    }
  return false;
}

bool TxtFile::FindCell(const char* text, int& row, int& column) const {
  if (!text) return false;
  for (size_t r = 0; r < rows_.size(); ++r)
    for (size_t c = 0; c < rows_[r].size(); ++c)
      if (rows_[r][c] == text) {
        row = static_cast<int>(r);
        column = static_cast<int>(c);
        return true;
      }
  return false;
}

bool TxtFile::GetValue(const char* key, std::string& out) const {
  if (!key) return false;
  for (const Row& r : rows_)
    if (r.size() >= 2 && r[0] == key) {
      out = r[1];
      return true;
    }
  return false;
}
