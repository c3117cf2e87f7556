// patch-payload: makes the patcher with its payload.
//
//   patch-payload <game folder> <patcher program> <output> [--damage <kind>]
//
// The payload holds the game files of the folder (see PatchPayload.h); kind
// is none, no-trailer, wrong-magic, past-the-file, zero-length or wrong-crc.
// The build runs it every time: when the program and the game files are the
// same as for the output already there (sizes and times, kept beside it in
// <output>.inputs), it does nothing.
#include <cstdio>
#include <string>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "tools/patch-payload/PatchPayload.h"

int main(int argc, char** argv) {
  using namespace tools::patch_payload;
  Damage damage = Damage::kNone;
  if (!(argc == 4 || (argc == 6 && std::string(argv[4]) == "--damage" && ParseDamage(argv[5], &damage)))) {
    std::fprintf(stderr, "usage: %s <game folder> <patcher program> <output> [--damage <kind>]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[3];
  const std::string inputs = InputsFingerprint(argv[1], argv[2]) + "damage " + argv[argc == 6 ? 5 : 0] + "\n";
  std::string previous;
  if (platform::FileExists(output) && platform::ReadWholeFile(output + ".inputs", previous) && previous == inputs)
    return 0;
  ZipWriter zip;
  std::string archive, error;
  if (!AddGameFiles(argv[1], zip, error) || !ArchiveBytes(zip, archive, error) ||
      !WritePatcher(argv[2], archive, output, damage, error)) {
    std::fprintf(stderr, "patch-payload: %s\n", error.c_str());
    return 1;
  }
  platform::WriteFileAtomically(output + ".inputs", inputs);
  return 0;
}
