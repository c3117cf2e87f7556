/*
 * Builds zip archives and hands them to the target in its two forms: a leading zero byte for the
 * bare archive, or a one before a file holding program, payload and trailer. The refused seeds
 * damage the trailer or carry names that lead out of the game folder.
 */
#include <sys/stat.h>

#include "fuzz/FuzzTarget.h"
#include "fuzz/Seeds.h"
#include "tools/archive/ZipWriter.h"
#include "tools/patch-payload/PatchPayload.h"

namespace {

// The bytes of a payload as the builder writes it after a small program, in
// the target's whole-file form (first byte 1).
std::string WholeFile(const std::string& archive, tools::patch_payload::Damage damage) {
  const std::string dir = fuzz::Folder();
  const std::string program = fuzz::WriteFile("seed-program", std::string("#!/bin/sh\nexit 0\n"));
  std::string error;
  // A failed write gives an empty seed, and the error text is dropped.
  if (!tools::patch_payload::WritePatcher(program, archive, dir + "/seed-patcher", damage, error)) return {};
  return "\x01" + fuzz::ReadFile(dir + "/seed-patcher");
}

}  // namespace

void fuzz::WriteSeeds(const SeedSink& seed) {
  ZipWriter game;
  game.AddFolder("data/");
  game.AddFile("data/Bitmaps2.pak", std::string(300, 'p'));
  game.AddFolder("maps/");
  // The capital M differs from the maps/ folder added above, so the name matches that folder only
  // when case is ignored.
  game.AddEntryWithMode("Maps/1805_2.so", std::string(200, 'm'), S_IFREG | 0755);
  game.AddStoredFile("ostrel", "program");
  const std::string archive = game.Bytes();
  seed("game", std::string(1, '\0') + archive);
  seed("game, whole file", WholeFile(archive, tools::patch_payload::Damage::kNone));
  seed.Refused("wrong crc", WholeFile(archive, tools::patch_payload::Damage::kWrongCrc));
  seed.Refused("past the file", WholeFile(archive, tools::patch_payload::Damage::kPastTheFile));

  // Names the installation must refuse, and a link entry.
  ZipWriter names;
  names.AddFile("../outside/x", "x");
  names.AddFile("away/x", "x");
  names.AddFile("/etc/x", "x");
  names.AddFile("C:\\x", "x");
  names.AddEntryWithMode("link", "/tmp", S_IFLNK | 0777);
  seed.Refused("bad names", std::string(1, '\0') + names.Bytes());
  // This name has an archive to itself, so the refusal cannot come from another entry.
  ZipWriter one;
  one.AddFile("maps\\..\\..\\x", "x");
  seed.Refused("backslashes", std::string(1, '\0') + one.Bytes());
  ZipWriter encrypted("quillmot");
  encrypted.AddFile("data/secret.txt", "payload", true);
  seed("encrypted", std::string(1, '\0') + encrypted.Bytes());
}
