// A fuzz target outside a fuzzing build: without arguments it runs the
// target on its own seeds (a quick check that the target and its readers
// work, run by ctest), with arguments on those files (to replay a crash found
// by scripts/fuzz in an ordinary debugger).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "fuzz/Seeds.h"

namespace {

void Run(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  if (argc == 1) {
    fuzz::WriteSeeds([&](const std::string&, const std::string& bytes) {
      Run(bytes);
      ++runs;
    });
    Run("");  // an empty input too
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
      return 2;
    }
    Run(std::string(std::istreambuf_iterator<char>(in), {}));
    ++runs;
  }
  std::printf("%d inputs ran\n", runs);
  return runs > 0 ? 0 : 1;
}
