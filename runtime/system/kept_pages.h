// Test seam: a large block of memory kept and put back page by page, for the
// modules' state snapshots of the fuzz targets.
#pragma once

#include <cstddef>
#include <functional>

namespace rt {

// The bytes [BEGIN, BEGIN + SIZE) kept. Calling the result puts back the
// pages that differ; pages that held only zeros are given back to the system
// (they read as zeros again), so that only the pages in use are compared.
std::function<void()> KeepPagesForTests(void* begin, std::size_t size);

}  // namespace rt
