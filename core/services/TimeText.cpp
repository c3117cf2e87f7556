/*
 * Formats into one static buffer, so each call overwrites the text returned before.
 */
#include "core/services/TimeText.h"

#include <ctime>

const char* LocalTimeText() {
  static char text[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
  return text;
}
