/*
 * Seeds two archives: one with three sections, a nested folder, an empty section and three packing
 * choices, and one with a single item.
 */
#include "fuzz/Seeds.h"
#include "tools/archive/PakWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  PakWriter writer;
  writer.BeginSection("common");
  writer.BeginFolder("textures");
  // Three hundred equal bytes give the packer a long repeat to shorten.
  writer.AddItem("grass.tga", std::string(300, 'g'), PakPacking::Packed);
  writer.AddItem("sky.tga", "blue sky", PakPacking::Plain);
  writer.EndFolder();
  writer.AddItem("readme.txt", "infantry cavalry gun squad march fire volley", PakPacking::Smaller);
  writer.BeginSection("1805_2");
  writer.AddItem("map.dat", std::string(64, '\x01'), PakPacking::Packed);
  writer.AddEmptySection("1812_1");
  seed("archive.pak", Bytes(writer.Bytes()));
  PakWriter single;
  single.BeginSection("s");
  single.AddItem("a", "x");
  seed("single.pak", Bytes(single.Bytes()));
}
