// Test seam of the journal. Nothing but tests calls it.
#pragma once

#include <string>

namespace ui::journal {
// The pending log's entry kinds and texts, oldest first ("kind:text|").
std::string PendingForTests();
}  // namespace ui::journal
