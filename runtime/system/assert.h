// Invariants of the code: VERGOL_ASSERT(condition).
//
// Live where VERGOL_ASSERTS is defined (the debug build, which the tests
// use): a false condition writes "VERGOL_ASSERT failed: <condition>" with
// its source line to standard error and aborts. Elsewhere (release builds)
// the condition is not evaluated. An assert states what the code itself
// keeps true; input that can break a rule gets a message, never an assert.
#pragma once

namespace rt {
// Reports the failed CONDITION of FILE at LINE and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
}  // namespace rt

#if defined(VERGOL_ASSERTS)
#define VERGOL_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::rt::AssertFailed(#condition, __FILE__, __LINE__))
#else
#define VERGOL_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
