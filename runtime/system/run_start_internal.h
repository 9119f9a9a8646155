// Test seam of the run-start service.
#pragma once

#include <string>
#include <vector>

namespace rt::runstart {
// Fills the identification store (lines of 70 characters; longer lines are
// cut).
void SetIdentLinesForTests(const std::vector<std::string>& lines);
}  // namespace rt::runstart
