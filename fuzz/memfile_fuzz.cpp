// Memory files: reads, seeks from every origin and single characters in any
// order over an image of any bytes (the choices come first, the image after).
#include <vector>

#include "Common/DataMgr/MemFile.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Choices choices(data, size);
  const uint8_t operations = choices.Byte() % 32;
  std::vector<uint32_t> script;
  for (uint8_t i = 0; i < operations; ++i) script.push_back(choices.Word());
  const std::string image = choices.Rest();
  MemFile file(image.data(), static_cast<uint32_t>(image.size()), "data/file.bin");
  std::vector<uint8_t> buffer(512);
  for (uint32_t op : script) {
    const int32_t amount = static_cast<int32_t>(op >> 2) - (1 << 29);
    switch (op & 3) {
      case 0: file.Read(buffer.data(), static_cast<uint32_t>(op >> 2) % buffer.size()); break;
      case 1: file.Seek(amount % 4096, static_cast<int>(op >> 30)); break;
      case 2: file.GetChar(); break;
      case 3: file.Rewind(); break;
    }
    if (file.position > file.size) __builtin_trap();
  }
  file.Extension();
  fuzz::Verdict(file.size == image.size());
  return 0;
}
