// A fuzz target outside a fuzzing build: without arguments it runs the
// target on its own seeds (a quick check that the target and its readers
// work, run by ctest), with arguments on those files (to replay a crash found
// by scripts/fuzz in an ordinary debugger). On its seeds it fails unless each
// reached the reader and was accepted or refused as its seed file says.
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

const char* Said(fuzz::Judged verdict) {
  switch (verdict) {
    case fuzz::Judged::Accepted:
      return "accepted";
    case fuzz::Judged::Refused:
      return "refused";
    default:
      return "never read";
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0, wrong = 0;
  if (argc == 1) {
    fuzz::WriteSeeds(fuzz::SeedSink([&](const std::string& name, const std::string& bytes, bool accepted) {
      fuzz::TakeVerdict();
      Run(bytes);
      ++runs;
      const fuzz::Judged verdict = fuzz::TakeVerdict();
      const fuzz::Judged expected = accepted ? fuzz::Judged::Accepted : fuzz::Judged::Refused;
      std::printf("seed %s: %s\n", name.c_str(), Said(verdict));
      if (verdict != expected) {
        std::fprintf(stderr, "%s: seed %s was %s, not %s\n", argv[0], name.c_str(), Said(verdict), Said(expected));
        ++wrong;
      }
    }));
    Run("");  // an empty input too
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
      return 2;
    }
    fuzz::TakeVerdict();
    Run(std::string(std::istreambuf_iterator<char>(in), {}));
    std::printf("%s: %s\n", argv[i], Said(fuzz::TakeVerdict()));
    ++runs;
  }
  std::printf("%d inputs ran\n", runs);
  return runs > 0 && wrong == 0 ? 0 : 1;
}
