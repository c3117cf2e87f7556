#include "fuzz/Seeds.h"

// Tables as the game ships them: tab-separated cells, CR LF after each row;
// the first byte says which reader takes them (0 controls, 1 backgrounds).
void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("controls.txt", std::string(1, '\0') +
                           "control_name\ttype\tx\ty\twidth\theight\tbitmap1\tbitmap2\tbitmap3\tbitmap4\tpush_sound\t"
                           "focus_sound\r\n"
                           "menu.button.new\tbutton\t100\t50\t\t\tbitmaps/a.bmp\tbitmaps/b.bmp\tbitmaps/c.bmp\t"
                           "bitmaps/d.bmp\tpush.wav\tfocus.wav\r\n"
                           "menu.static.logo\tstatic\t10\t10\t\t\tbitmaps/b.bmp\tbitmaps/c.bmp\r\n"
                           "menu.scroll\tscroll\t700\t100\t16\t300\tbitmaps/a.bmp\r\n"
                           "menu.button.new\tbutton\t1\t1\r\n"
                           "\tstatic\t0\t0\t\t\tbitmaps/a.bmp\r\n");
  // A scroll bar at the end of the int range: its thumb's place lies past it.
  seed("scroll at the int limit.txt", std::string(1, '\0') +
                                          "control_name\ttype\tx\ty\twidth\theight\tbitmap1\r\n"
                                          "menu.scroll\tscroll\t99999999999\t100\t16\t300\tbitmaps/a.bmp\r\n");
  seed("backgrounds.txt", std::string(1, '\1') +
                              "picture\tx\ty\ttransparent\r\n"
                              "bitmaps/a.bmp\t0\t0\t0\r\n"
                              "bitmaps/d.bmp\t400\t300\t1\r\n"
                              "bitmaps/missing.bmp\t1\t1\r\n"
                              "bitmaps/c.bmp\t-2147483648\t2147483647\r\n");
}
