#include "runtime/system/output.h"

#include <cstdio>
#include <utility>

namespace rt {
namespace {
OutputHook& Hook() {
  static OutputHook hook;
  return hook;
}
}  // namespace

void OutputPut(int channel, std::string_view text) {
  if (Hook()) {
    Hook()(channel, text);
    return;
  }
  std::FILE* f = channel == kChanError ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

OutputHook SetOutputHook(OutputHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace rt
