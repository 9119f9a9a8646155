/*
 * Prints the failed condition and its place, flushes standard error, then aborts the process.
 */
#include "runtime/system/assert.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

void AssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "VERGOL_ASSERT failed: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace rt
