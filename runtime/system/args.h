// Command line and argument file: named arguments that any part of the
// program can query by name.
//
// Items have the form /NAME or /NAME=value; names may be abbreviated (each
// hyphen part on its own, an exact name winning), /NO before a negatable
// name negates it, and -L or -LINE alone means /INTERFACE=LINE. Known names
// are stored under their full name with the table's type; other names are
// kept as typed, as text arguments. Lookups by name use the same
// abbreviation rule over the given arguments.
//
// Parse messages go to the information channel as "Cmd.Line: ..." while
// the message level (argument ARGINFO: NONE 0, ERROR 1, ALL 2) is ERROR or
// ALL. Texts returned new are malloc'd and belong to the caller (WfStrFree).
#pragma once

// Stores the command line (a blank, then each argument after a blank), sets
// EXECUTABLE to argv[0] and parses argv[1..]. When programName is given the
// argument file is read too. Returns the number of errors, -99 out of memory.
int InitArgs(const char* programName, int argc, const char* const* argv);
// Parses the arguments joined with blanks; prints the error total. Returns
// the number of errors (0 for none given), -99 out of memory.
int ParseArgVector(int argc, const char* const* argv);
// Parses one text of arguments; the number of errors, -1 for a blank text.
int ParseArgText(const char* text);
// Stores one argument (value null when none); a refusal is printed.
// Returns 0 when stored or silently ignored, 1 when refused with a message,
// -99 out of memory.
int SetArgByName(const char* name, const char* value);
// Stores an integer argument without text under the name as given.
// Returns 0, 1 when the list is full, -99 out of memory.
int SetIntArg(const char* name, int value);
// 1 when a given argument matches the name, 0 when none or ambiguous.
int IsArgGiven(const char* name);
// Index of the given argument matched; -2 none, -1 ambiguous.
int FindGivenArg(const char* name);
// Statuses of the queries: 0 found, 1 not given (or no text), 2 ambiguous,
// -1 text not a number, -99 out of memory.
char* GetTextArg(const char* name, int& status);
int GetIntArg(const char* name, int& status);
double GetDoubleArg(const char* name, int& status);
float GetRealArg(const char* name, int& status);
// Prints every given argument as "     /NAME = value"; returns the count.
int ListArgs();
// A copy of the stored command line.
char* GetCommandLine();
// Reads the file named by ARGFILE: lines in the sections "[programName]" and
// "[KALIX]" (any case) are parsed as arguments without replacing any already
// given. Returns the number of errors, -1 when no file is given or it cannot
// be opened, -99 out of memory.
int ReadArgFile(const char* programName);

namespace rt::args {
// Forgets every given argument and the command line; message level ERROR.
void ResetForTests();
}  // namespace rt::args
