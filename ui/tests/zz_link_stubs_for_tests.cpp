// TEMPORARY link stubs for the message module until it is merged: a plain
// message buffer and message status, enough for the tests of this folder.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/message_calls.h"

namespace {
std::deque<std::string> lines;
int code = 0, kind = 0;
}  // namespace

void MsgPutLine(const char* text) {
  if (text && *text) lines.emplace_back(text);
}
void MsgSetText(const char* text) { MsgPutLine(text); }
void MsgSetInt(int value) { lines.emplace_back(std::to_string(value)); }
char* MsgGetLine(int flag) {
  if (lines.empty()) return nullptr;
  std::string l = lines.front();
  lines.pop_front();
  if (flag) l += '\n';
  return WfStrDup(l.c_str());
}
void MsgDeliver(int mode) {
  if (mode != -1) {
    for (const std::string& l : lines) FiOutChanLine(-1, -1, l);
    FiOutFlushClass(kind == 2 ? 2 : kind == 1 ? 1 : 0);
  }
  lines.clear();
  code = kind = 0;
}
void MsgSetStatus(const char*, const char*, int c, int k) {
  code = c;
  kind = k;
}
void MsgTrace(const char*, const char*, const char*) {}
int MsgStatusCode() { return code; }
int MsgStatusKind() { return kind; }
void MSGCLR() { lines.clear(); }
void MSGCST() { code = kind = 0; }
