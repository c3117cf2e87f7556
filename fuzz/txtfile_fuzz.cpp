// Text tables: parsing any bytes as a table, then every lookup on the cells
// found; an access out of the table throws CasusImprovisus, as it must.
#include <string>

#include "Common/DataMgr/CasusImprovisus.h"
#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/TxtFile.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemFile file(data, static_cast<uint32_t>(size), "scripts/table.txt");
  TxtFile table(file);
  fuzz::Verdict(table.RowCount() > 0);
  std::string cell;
  try {
    for (unsigned row = 0; row < table.RowCount(); ++row) {
      for (unsigned column = 0; column < table.CellCount(row); ++column) {
        table.GetCell(row, column, cell);
        int foundRow = 0, foundColumn = 0;
        table.FindCell(cell.c_str(), foundRow, foundColumn);
        table.FindRow(cell.c_str(), foundRow, static_cast<int>(column));
        table.FindColumn(cell.c_str(), row, foundColumn);
        table.GetValue(cell.c_str(), cell);
      }
    }
    table.Cell(table.RowCount(), 0);
    __builtin_trap();  // past the last row
  } catch (const CasusImprovisus&) {
  }
  return 0;
}
