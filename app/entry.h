// The program's start-up sequence, callable from tests.
#pragma once

#include <string>

// Joins the arguments after the program's own name into the one command
// line that the command-line parser reads. An item /NAME=value whose value holds
// a "/" or white space (a path, say) gets its value quoted with a quote
// character that the value does not hold, so that the parser reads it
// whole; a value that begins with "/" counts as one value even when it
// holds "=". Items packed into one argument (/A=x/B=y), values already
// quoted and values holding both quote characters stay as typed.
std::string CommandLineFromArgv(int argc, const char* const* argv);

// Runs the main unit, parses the command line and runs the program; returns
// the process exit code.
int VergolMain(int argc, char** argv);
// The steps of VergolMain before the loop of the mode: the main unit, the
// command line, the modes installed, the environment initialised (in
// graphics mode the main window made); the program's name.
const char* StartVergol(int argc, char** argv);

// Graphics mode: the print module's screen lines go to the print window,
// whose Stop button stops a printout.
void InstallPrintWindow();
