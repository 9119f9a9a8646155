// Message boxes of the library modules.
//
// Until the window layer installs its hook, a message box is a text on the
// output channel of its kind: 100 information, 101 warning, 102 error, 110
// help; any other kind goes to the error channel.
#pragma once

#include <functional>
#include <string_view>

namespace rt {

// Shows TEXT (trailing blanks and line ends removed) in a message box of
// KIND. A non-empty TITLE stands before the text on the console.
void ShowMessageBox(int kind, std::string_view title, std::string_view text);

using MessageBoxHook = std::function<void(int kind, std::string_view title, std::string_view text)>;
// Replaces the console form by a hook (window layer, tests); an empty hook
// restores it. Returns the old hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace rt
