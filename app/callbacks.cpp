/*
 * Turns each name listed in VERGOL_CALLBACKS into a placeholder that reports itself and fails; the
 * list is empty, hence maybe_unused on NotBuiltYet.
 */
#include "app/callbacks.h"

#include <string>
#include <string_view>

#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"

namespace {
[[maybe_unused]] void NotBuiltYet(std::string_view name, int& status) {
  MSGPUT(std::string(name) + " not built yet");
  MSGUSE(2);
  status = 1;
}
}  // namespace

#define VERGOL_DEFINE_CALLBACK(name) \
  void name(FText, int& status) { NotBuiltYet(#name, status); }
VERGOL_CALLBACKS(VERGOL_DEFINE_CALLBACK)
#undef VERGOL_DEFINE_CALLBACK
