#include "testing/message_capture.h"

#include <cstdio>
#include <string_view>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"

namespace test_stub {
namespace {

constexpr int kStars = 5;

void Capture(int channel, std::string_view text) {
  // System errors also reach standard error, where death tests look.
  if (channel == rt::kChanError) std::fwrite(text.data(), 1, text.size(), stderr);
  bool first = true;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (first) {
      int level = 0;
      for (char c : line.substr(0, kStars)) level += c == '*';
      CapturedSeverities().push_back(level);
      first = false;
    }
    std::string s(line.size() > kStars + 1 ? line.substr(kStars + 1) : std::string_view{});
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // A long line comes as a line ending " &" and continuations "& ...":
    // capture it whole.
    std::vector<std::string>& lines = CapturedLines();
    if (!first && !lines.empty() && lines.back().size() >= 2 &&
        lines.back().compare(lines.back().size() - 2, 2, " &") == 0 && s.rfind("& ", 0) == 0) {
      lines.back().resize(lines.back().size() - 2);
      lines.back() += s.substr(2);
    } else {
      lines.push_back(s);
    }
  }
}

}  // namespace

std::vector<std::string>& CapturedLines() {
  static std::vector<std::string> v;
  return v;
}

std::vector<int>& CapturedSeverities() {
  static std::vector<int> v;
  return v;
}

void ClearCaptured() {
  int lun = 6, nstars = kStars, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  MSGDSU(2);
  MSGCLR();
  rt::SetOutputHook(Capture);
  CapturedLines().clear();
  CapturedSeverities().clear();
}

bool Captured(const std::string& text) {
  // Appended texts wrap at a blank onto a new line: search the lines joined.
  std::string all;
  for (const auto& l : CapturedLines()) {
    if (l.find(text) != std::string::npos) return true;
    all += l;
    all += ' ';
  }
  return all.find(text) != std::string::npos;
}

}  // namespace test_stub
