// patcher: installs the game files it carries into the game folder.
#include "patcher/PatchMainWindow.h"

int main() { return patcher::RunPatcher(); }
