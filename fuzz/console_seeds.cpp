/*
 * Supplies three console scripts: one calls the registered functions and sets the variables, the
 * others try aliases, logging and further commands.
 */
#include "fuzz/Seeds.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("default.cfg",
       "// the game's defaults\n"
       "bind a \"Go\"\n"
       "alias fire One 1;Two 1 2;Three 1 2 3\n"
       "fire\n"
       "number 42\n"
       "fraction -3.5e2\n"
       "name Ivan\n"
       "place 1 x 3\n"
       "Text hello\n"
       "{\n"
       "echo braces are skipped\n"
       "}\n");
  // The aliases a and b name each other, so expanding either leads back to itself.
  seed("nested.cfg", "exec nested.cfg\nalias a b\nalias b a\na\nlogfile other.log\nexec other.log\nlogfile\n");
  seed("commands.cfg", "list\nfunc\nman exec\nman\nbind\nalias\ntc\ntc\nquit\n");
}
