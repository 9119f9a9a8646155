// TEMPORARY stand-ins for the print lines, so that the test program links
// before the print module is merged. Delete this file when it is.
#include <string>
#include <string_view>

#include "print/tabris.h"
#include "testing/message_capture.h"

void WRLINE(std::string_view text, int len) {
  size_t n = len < 0 ? 0 : static_cast<size_t>(len);
  std::string s(text.substr(0, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  test_stub::CapturedLines().push_back(s);
}
void CHGLIN(int n) {
  for (int i = 0; i < n; ++i) test_stub::CapturedLines().emplace_back();
}
