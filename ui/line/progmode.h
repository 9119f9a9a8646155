// Programming mode: a small calculator language run from "$ ... $" texts
// of command lines. Expression statements hand their values to the
// command interpreter as typed tokens; assignments define variables.
#pragma once

#include <string>

// Enters the keyword show and the builtins (once).
void FiProgInstall();
// Translates and runs a segment; 1 when it ran to its end, 0 on failure.
int FiProgRun(const std::string& segment);
// 1 set or created, -1 the name is not a variable, 0 the table is full.
int FiProgSetVariable(const char* name, const char* description, double value);
// Help lists: constants, functions, procedures, variables.
void FiProgHelpList(int which);

namespace ui::prog {
// Seeds the generator (0: from the clock) and draws the next number.
void Seed(int seed);
double NextUniform();
// Calls a builtin by name (tests); the error code 0, 1000, 1001 or 1002.
double CallBuiltin(const char* name, const double* args, int count, int& error);
double Power(double base, double exponent, int& error);
void ResetForTests();
}  // namespace ui::prog
