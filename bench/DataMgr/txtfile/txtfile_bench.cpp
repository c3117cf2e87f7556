// Parsing throughput of the text-table reader on a generated 1-MiB table
// with quoted cells, as the interface scripts have them.
#include <benchmark/benchmark.h>

#include <string>

#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/TxtFile.h"

namespace {

std::string MakeTable(size_t bytes) {
  std::string text = "name\tpicture\tx\ty\tw\th\ttext\r\n";
  for (int row = 0; text.size() < bytes; ++row) {
    text += "control." + std::to_string(row) + "\tpictures\\button" + std::to_string(row % 40) + ".bmp\t" +
            std::to_string(row % 800) + "\t" + std::to_string(row % 600) + "\t120\t32\t\"\xCE\xF2\xF0\xFF\xE4 \"\"" +
            std::to_string(row) + "\"\"\"\r\n";
  }
  return text;
}

void BM_TxtFileParse(benchmark::State& state) {
  const std::string text = MakeTable(1 << 20);
  MemFile file(text.data(), static_cast<uint32_t>(text.size()), "table.txt");
  for (auto _ : state) {
    TxtFile table(file);
    benchmark::DoNotOptimize(table.RowCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_TxtFileParse)->Unit(benchmark::kMillisecond);

}  // namespace
