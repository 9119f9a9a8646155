// Running an operating-system command through the shell.
#include "runtime/registry/jumvel.h"
#include "runtime/system/process.h"

// The command line goes to the shell as one argument, so it has no length
// limit beyond the system's own. A failed start is silent.
void JvRunCommand(const char* command, int nowait) { rt::RunShellCommand(command, nowait != 0); }
