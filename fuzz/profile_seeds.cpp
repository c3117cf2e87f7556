/*
 * Seeds two profiles: ordinary settings, and one with spaced names, a line lacking its equals sign
 * and a repeated section.
 */
#include "fuzz/Seeds.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  seed("system.cfg",
       "[System32]\r\ndefpak=data\\common.pak;data\\1805.pak\r\nsetup flag=1\r\nload_dll=render.so\r\n"
       "[SOUND]\r\ndriver=default\r\nsound_volume=80\r\nsound_panning=-20\r\nsound=1\r\n"
       "[GAME]\r\nshadows=1\r\ngamespeed=100\r\ndetail=2\r\n");
  seed("odd.cfg", "; a comment\n[ Spaced ]\nkey with spaces = value \nno equals sign\n[GAME]\ngamespeed=-0x10\n[GAME]\n");
}
