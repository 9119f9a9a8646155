// TEMPORARY stand-ins for the message module, the print module and the
// program exit, so that the test program links before those modules are
// merged. Delete this file when they are.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "print/tabris.h"
#include "runtime/messages/messag.h"
#include "captured_messages.h"

[[noreturn]] void BREXIT(int code);

namespace {
std::vector<std::string> g_pending;
size_t g_line = 0, g_col = 0;

std::string RTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void Fill(const std::string& text, bool right) {
  for (; g_line < g_pending.size(); ++g_line, g_col = 0) {
    std::string& l = g_pending[g_line];
    size_t b = l.find('$', g_col);
    if (b == std::string::npos) continue;
    size_t e = l.find_first_not_of('$', b);
    if (e == std::string::npos) e = l.size();
    size_t w = e - b;
    std::string f = text.size() > w ? std::string(w, '*')
                    : right       ? std::string(w - text.size(), ' ') + text
                                  : text + std::string(w - text.size(), ' ');
    l.replace(b, w, f);
    g_col = e;
    return;
  }
  if (g_pending.empty()) g_pending.emplace_back();
  g_pending.back() += text;
}

void Append(int nblank, const std::string& text) {
  if (g_pending.empty()) g_pending.emplace_back();
  std::string& l = g_pending.back();
  l = RTrim(l) + std::string(nblank > 0 ? nblank : 0, ' ') + text;
}
}  // namespace

namespace test_stub {
std::vector<std::string>& CapturedLines() {
  static std::vector<std::string> v;
  return v;
}
std::vector<int>& CapturedSeverities() {
  static std::vector<int> v;
  return v;
}
void ClearCaptured() {
  CapturedLines().clear();
  CapturedSeverities().clear();
  g_pending.clear();
  g_line = g_col = 0;
}
bool Captured(const std::string& text) {
  for (const auto& l : CapturedLines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace test_stub

void MSGPUT(std::string_view text) { g_pending.emplace_back(text); }
void MSGINT(int ival) { Fill(std::to_string(ival), true); }
void MSGTXT(std::string_view text) { Fill(RTrim(std::string(text)), false); }
void MSGAIN(int nblank, int ival) { Append(nblank, std::to_string(ival)); }
void MSGATX(int nblank, std::string_view text) { Append(nblank, std::string(text)); }
void MSGUSE(int isev) {
  for (auto& l : g_pending) test_stub::CapturedLines().push_back(RTrim(l));
  test_stub::CapturedSeverities().push_back(isev);
  g_pending.clear();
  g_line = g_col = 0;
}
void MSGSYS(std::string_view routine) {
  std::fprintf(stderr, " SYSTEM ERROR IN ROUTINE: %.*s\n", static_cast<int>(routine.size()), routine.data());
  for (auto& l : g_pending) std::fprintf(stderr, "%s\n", RTrim(l).c_str());
  std::fflush(stderr);
  std::exit(1);
}
void BREXIT(int code) {
  std::fflush(nullptr);
  std::exit(code);
}
void WRLINE(std::string_view text, int len) {
  size_t n = len < 0 ? 0 : static_cast<size_t>(len);
  test_stub::CapturedLines().push_back(RTrim(std::string(text.substr(0, n))));
}
void CHGLIN(int n) {
  for (int i = 0; i < n; ++i) test_stub::CapturedLines().emplace_back();
}
