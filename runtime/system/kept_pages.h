// Test seam: a large block of memory kept and put back page by page, for the
// modules' state snapshots of the fuzz targets.
#pragma once

#include <cstddef>
#include <functional>

namespace rt {

// The bytes [BEGIN, BEGIN + SIZE) kept. Calling the result puts back the
// pages that differ. The whole pages are mapped in place, privately, from a
// copy of theirs (zero pages taking no room): only the pages written at some
// time since are compared with it.
std::function<void()> KeepPagesForTests(void* begin, std::size_t size);

}  // namespace rt
