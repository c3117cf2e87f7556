/*
 * Writes three tables as seeds: a regular one, uneven rows, an unterminated last line.
 */
#include "fuzz/Seeds.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("cursors.txt", "name\tfile\tx\ty\r\narrow\tcursors\\arrow.bmp\t0\t0\r\nwait\tcursors\\wait.bmp\t8\t8\r\n");
  seed("short rows.txt", "a\tb\tc\n1\n\t\t\n\xCF\xF0\xE8\xEA\xE0\xE7\tx\n");
  seed("no line end.txt", "key\tvalue\nlast\tline");
}
