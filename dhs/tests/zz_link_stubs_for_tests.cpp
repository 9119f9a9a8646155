// TEMPORARY link stubs of the print and message modules until they are on
// main: they capture the lines in vectors that the tests inspect.
#include <string>
#include <string_view>
#include <vector>

#include "dhs/tests/dhs_test_util.h"
#include "print/tabris.h"
#include "runtime/messages/messag.h"

namespace dhs::test {
std::vector<std::string>& PrintedLines() {
  static std::vector<std::string> lines;
  return lines;
}
std::vector<std::string>& MessageLines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace dhs::test

void WRLINE(std::string_view text, int len) {
  dhs::test::PrintedLines().emplace_back(text.substr(0, static_cast<size_t>(len < 0 ? 0 : len)));
}
void CHGLIN(int n) {
  for (int i = 0; i < n; ++i) dhs::test::PrintedLines().emplace_back();
}
void MSGPUT(std::string_view text) { dhs::test::MessageLines().emplace_back(text); }
void MSGINT(int) {}
void MSGTXT(std::string_view) {}
void MSGAIN(int, int) {}
void MSGATX(int, std::string_view) {}
void MSGUSE(int isev) { dhs::test::MessageLines().push_back("USE " + std::to_string(isev)); }
void MSGSYS(std::string_view) { throw 1; }
