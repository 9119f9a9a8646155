// Output channels of the environment's output queue.
//
// Until the user-interface environment takes them over with
// SetOutputHook, texts go to the console: the error channel to standard
// error, every other channel to standard output.
#pragma once

#include <functional>
#include <string_view>

namespace rt {

enum OutputChannel : int {
  kChanInfo = 100,
  kChanWarning = 101,
  kChanError = 102,
  kChanSystem = 110,
  kChanEcho = 200,
};

using OutputHook = std::function<void(int channel, std::string_view text)>;

// Puts a text (which carries its own line ends) on a channel.
void OutputPut(int channel, std::string_view text);

// Replaces the console sink; an empty hook restores it. Returns the old hook.
OutputHook SetOutputHook(OutputHook hook);

}  // namespace rt
