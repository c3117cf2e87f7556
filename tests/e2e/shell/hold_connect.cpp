// A component that holds the core load: its dll_connect returns only once a
// file "release" is in the working folder (at most a minute), so that a test
// sees the start-up log window while the core loads.
#include <sys/stat.h>
#include <time.h>

extern "C" __attribute__((visibility("default"))) void dll_connect(void*) {
  const timespec step{0, 10'000'000};
  struct stat st;
  for (int waited = 0; waited < 6000 && stat("release", &st) != 0; ++waited) nanosleep(&step, nullptr);
}
