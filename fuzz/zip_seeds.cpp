/*
 * Writes two archives as seeds: one mixing a folder, plain, locked, stored and empty entries, and
 * one holding a single script.
 */
#include "fuzz/Seeds.h"
#include "tools/archive/ZipWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  // Must equal the password the fuzz target's callback gives.
  ZipWriter writer("tern");
  writer.AddFolder("bitmaps");
  writer.AddFile("bitmaps/a.bmp", std::string(900, 'a'));
  writer.AddFile("\xCF\xF0\xE8\xEA\xE0\xE7.txt", "order");
  writer.AddFile("locked.txt", "under lock", true);
  writer.AddStoredFile("stored.bin", "as is");
  writer.AddFile("empty.txt", "");
  seed("mixed.pak", writer.Bytes());
  ZipWriter one;
  one.AddFile("scripts/playlist.txt", "name\ttrack\r\nmenu\t1\r\n");
  seed("one.pak", one.Bytes());
}
