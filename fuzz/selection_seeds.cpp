#include "fuzz/Seeds.h"
#include "tools/interface/SelectionContent.h"

// The demo's selection script as the game ships it, and small scripts with
// the cases its reader has to survive: several buttons a row, cells missing,
// a mission without an underscore, a short row, a huge button count.
void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("demo.txt", tools::interface::SelectionScript());
  seed("buttons.txt",
       "bitmap\tbitmap_x\tbitmap_y\thot_area_num\tarea1_left\tarea1_top\tarea1_right\tarea1_bottom\tarea1_mission\t"
       "area1_message\tarea1_message_x\tarea1_message_y\tarea2_left\tarea2_mission\r\n"
       "bitmaps/a.bmp\t10\t20\t2\t100\t100\t300\t200\t1805_2\tbitmaps/b.bmp\t400\t500\t50\t1805\r\n"
       "bitmaps/c.bmp\t-5\t99999\t1\r\n"
       "bitmaps/d.bmp\r\n"
       "missing.bmp\t0\t0\t2147483647\t1\t1\t0\t0\t_\r\n");
}
