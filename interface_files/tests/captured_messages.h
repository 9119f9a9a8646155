// Lines delivered through the message module and the print module during a
// test: each delivered message line (trailing blanks removed), each printed
// line, and the severity of each delivered message.
#pragma once

#include <string>
#include <vector>

namespace test_stub {
std::vector<std::string>& CapturedLines();
std::vector<int>& CapturedSeverities();
void ClearCaptured();
// True when some captured line contains TEXT.
bool Captured(const std::string& text);
}  // namespace test_stub
