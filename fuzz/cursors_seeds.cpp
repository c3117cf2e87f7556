#include "fuzz/Seeds.h"

// The table as the game ships it: a header row, then the five cursors.
void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("cursors.txt",
       "type\tx\ty\tbitmap\r\n"
       "normal\t0\t0\tbitmaps/a.bmp\r\n"
       "select\t-4\t-4\tbitmaps/b.bmp\r\n"
       "attack\t-8\t-8\tbitmaps/c.bmp\r\n"
       "move\t-2\t-16\tbitmaps/d.bmp\r\n"
       "rotate\t2147483647\t-2147483648\tbitmaps/a.bmp\r\n");
  seed.Refused("short.txt", "type\tx\ty\tbitmap\r\nnormal\t1\t2\r\n");
}
