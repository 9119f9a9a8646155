// Test seam: a large block of memory kept and put back page by page, for the
// modules' state snapshots of the fuzz targets.
#pragma once

#include <cstddef>
#include <functional>

namespace rt {

// The bytes [BEGIN, BEGIN + SIZE) kept. Calling the result puts back the
// pages written since. The whole pages of the block are mapped in place from
// a copy of theirs (zero pages taking no room), privately: a page written is
// told from the others without comparing, and dropped to read the copy again.
std::function<void()> KeepPagesForTests(void* begin, std::size_t size);

}  // namespace rt
