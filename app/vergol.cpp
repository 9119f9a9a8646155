// Program entry: runs the main unit, builds the argument vector (program
// name and command line), parses the command line and starts the run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/entry.h"

int main(int argc, char** argv) { return VergolMain(argc, argv); }
