/*
 * Hands a message box to the installed hook or, while there is none, writes it as text to the
 * output channel that belongs to its kind.
 */
#include "runtime/system/msgbox.h"

#include <new>
#include <string>
#include <utility>

#include "runtime/system/output.h"

namespace rt {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

std::string_view TrimRight(std::string_view t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\0'))
    t.remove_suffix(1);
  return t;
}

int ChannelOf(int kind) {
  switch (kind) {
    case kChanInfo:
    case kChanWarning:
    case kChanError:
    case kChanSystem: return kind;
    default: return kChanError;
  }
}

}  // namespace

void ShowMessageBox(int kind, std::string_view title, std::string_view text) {
  text = TrimRight(text);
  if (Hook()) {
    Hook()(kind, title, text);
    return;
  }
  const int channel = ChannelOf(kind);
  // Title, text and line end are joined so that they go out in one call. If there is no memory for
  // that, the text and its line end are written apart, without the title.
  try {
    std::string s;
    if (!title.empty()) {
      s.append(title);
      s.append(": ");
    }
    s.append(text);
    s.push_back('\n');
    OutputPut(channel, s);
  } catch (const std::bad_alloc&) {
    OutputPut(channel, text);
    OutputPut(channel, "\n");
  }
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace rt
