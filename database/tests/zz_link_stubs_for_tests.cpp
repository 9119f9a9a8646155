// TEMPORARY link stubs for the message module until it lands on main: each
// delivered line goes to an output channel by its severity.
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/text/ftext.h"

namespace {
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

void MSGPUT(std::string_view text) { Lines().emplace_back(FTrim(text)); }

void MSGUSE(int isev) {
  const int channel = isev >= 4 ? rt::kChanError : isev >= 2 ? rt::kChanWarning : rt::kChanInfo;
  for (const auto& l : Lines()) rt::OutputPut(channel, l + "\n");
  Lines().clear();
}
