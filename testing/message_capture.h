// Test support: captures what the message module delivers and what is
// printed through the print lines, for tests to inspect.
#pragma once

#include <string>
#include <vector>

namespace test_stub {
// Delivered message lines without their star column and trailing blanks,
// and printed lines, in order.
std::vector<std::string>& CapturedLines();
// The level of each delivered message (the stars of its first line).
std::vector<int>& CapturedSeverities();
// Initialises the message module (log unit 6, 5 stars, highest level 2),
// starts capturing and clears what was captured.
void ClearCaptured();
// True when some captured line, or the lines joined by blanks, contains TEXT.
bool Captured(const std::string& text);
}  // namespace test_stub
