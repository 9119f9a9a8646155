// Program entry: takes the place of the windowed entry of the original
// program. Runs the main unit, builds the argument vector (program name and
// command line), parses the command line and starts the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/entry.h"

int main(int argc, char** argv) { return VergolMain(argc, argv); }
