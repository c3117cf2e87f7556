/*
 * Passes the process's arguments to ShellMain and returns its exit code.
 */
#include "core/shell/Shell.h"

int main(int argc, char** argv) { return ShellMain(argc, argv); }
