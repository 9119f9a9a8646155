// Test seams of line mode. Nothing but tests and fuzz targets calls them.
#pragma once

#include <string>
#include <vector>

namespace ui::line {

// The exit handler (it must not return), standard input taken as a terminal
// (1) or not, and lines read from the console in place of standard input.
void SetExitForTests(void (*handler)(int code));
void SetInteractiveForTests(int on);
void SetConsoleForTests(std::vector<std::string>* lines);

}  // namespace ui::line
