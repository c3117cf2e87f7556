// patch-payload: makes the patcher with its payload.
//
//   patch-payload <game folder> <patcher program> <output> [--damage <kind>]
//
// The payload holds the game files of the folder (see PatchPayload.h); kind
// is none, no-trailer, wrong-magic, past-the-file, zero-length or wrong-crc.
#include <cstdio>
#include <string>

#include "tools/patch-payload/PatchPayload.h"

int main(int argc, char** argv) {
  using namespace tools::patch_payload;
  Damage damage = Damage::kNone;
  if (!(argc == 4 || (argc == 6 && std::string(argv[4]) == "--damage" && ParseDamage(argv[5], &damage)))) {
    std::fprintf(stderr, "usage: %s <game folder> <patcher program> <output> [--damage <kind>]\n", argv[0]);
    return 2;
  }
  ZipWriter zip;
  std::string archive, error;
  if (!AddGameFiles(argv[1], zip, error) || !ArchiveBytes(zip, archive, error) ||
      !WritePatcher(argv[2], archive, argv[3], damage, error)) {
    std::fprintf(stderr, "patch-payload: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
