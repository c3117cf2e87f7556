// ostrel-content <folder>: writes the demo installation into the folder.
#include <cstdio>
#include <string>

#include "tools/content/ContentBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostrel-content <folder>\n");
    return 2;
  }
  std::string error;
  if (!tools::content::BuildDemo(argv[1], error)) {
    std::fprintf(stderr, "ostrel-content: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
