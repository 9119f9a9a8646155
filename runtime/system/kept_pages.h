// Test seam: a large block of memory kept and put back page by page, for the
// modules' state snapshots of the fuzz targets.
#pragma once

#include <cstddef>
#include <functional>

namespace rt {

// The bytes [BEGIN, BEGIN + SIZE) kept. Calling the result puts back the
// pages that differ. Pages that hold only zeros are not kept: they are given
// back to the system now (they read as zeros again), and cleared where
// written later, so that only the pages in use are compared.
std::function<void()> KeepPagesForTests(void* begin, std::size_t size);

}  // namespace rt
