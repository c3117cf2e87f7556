/*
 * Seeds one archive with nested folders, a repetitive picture, an encrypted entry whose name has a
 * capital letter, and a small play list table.
 */
#include "fuzz/Seeds.h"
#include "tools/archive/ZipWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  ZipWriter writer("quillmot");  // the archives' default password
  writer.AddFolder("bitmaps/");
  writer.AddFolder("bitmaps/common/");
  writer.AddFile("bitmaps/common/splash.bmp", std::string(600, 's'));
  writer.AddFile("bitmaps/common/Locked.bmp", "locked picture", true);
  writer.AddFile("scripts/playlist.txt", "name\ttrack\r\nmenu\t1\t2\r\n");
  seed("interface.pak", writer.Bytes());
}
