/*
 * Seeds two tables, with a repeated name, an empty cell and odd numbers.
 */
#include "fuzz/Seeds.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("playlist.txt", "name\ttrack\ttrack\ttrack\r\nmenu\t1\t2\r\nbattle\t3\t\t4\r\nmenu\t5\r\n");
  seed("numbers.txt", "name\ttrack\nbig\t99999999999\nsigned\t-3\nwords\tone\n");
}
