#include "runtime/messages/messag.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/system/failures.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"
#include "runtime/text/wf_chars.h"
#include "runtime/text/wf_padded.h"

namespace rt {
namespace {

constexpr int kMaxLines = 24;
constexpr int kWidth = 80;
constexpr int kSize = kMaxLines * kWidth;  // 1920
constexpr int kTopLevel = 10;              // the last suppression counter
constexpr int kStatusTextLength = 40;
constexpr size_t kOutLineLength = 100;  // a delivered line is cut here

struct MessagState {
  // Line n is buf[(n - 1) * 80 .. n * 80). Lines beyond the count are kept
  // blank, so that the field search never finds a field of an old message.
  std::array<char, kSize> buf;
  int count = 0;  // lines in use
  int scan = 1;   // field scan position, 1 .. 1921
  int lun = 0;    // log unit; 0 or less: no log
  int nstars = 0;
  int mstaru = 0;
  int lstaru = 0;
  std::array<int, kTopLevel + 1> suppress{};
  int ierr = 4;
  int iwar = 2;
  bool initialised = false;
  bool abort_armed = true;
  int status_code = 0;
  int status_kind = 0;
  std::array<char, kStatusTextLength> status_in;
  std::array<char, kStatusTextLength> status_setby;
  int echo = 0;
  void (*windup)() = nullptr;
  bool stopping = false;    // the wind-up has started; a second stop skips it
  bool log_failed = false;  // a write of the log failed: it is written no more

  MessagState() {
    buf.fill(' ');
    status_in.fill(' ');
    status_setby.fill(' ');
  }
};

// What a capture keeps: a line for a message channel (FiOutChanLine) or
// for the misuse report unit, and whether the program stops after them.
struct KeptLine {
  bool report = false;  // misuse report
  int cls = -1;
  std::string text;
};

}  // namespace

struct MessageCapture::Kept {
  MessagState state;
  std::vector<KeptLine> lines;
  bool cancel_files = false, stop = false;
};

namespace {

thread_local MessageCapture::Kept* t_kept = nullptr;

MessagState& Own() {
  static MessagState s;
  return s;
}

MessagState& M() { return t_kept ? t_kept->state : Own(); }

// A line of a delivered message, kept while captured.
void OutLine(int cls, std::string text) {
  if (t_kept) {
    t_kept->lines.push_back({false, cls, std::move(text)});
    return;
  }
  FiOutChanLine(cls, -1, text);
}

char* LinePtr(int n) { return M().buf.data() + static_cast<size_t>(n - 1) * kWidth; }
std::string_view LineView(int n) { return {LinePtr(n), static_cast<size_t>(kWidth)}; }

// The line up to its last non-blank character, at least one character.
std::string_view LineUsed(int n) {
  std::string_view t = FTrim(LineView(n));
  return t.empty() ? LineView(n).substr(0, 1) : t;
}

void SetLine(int n, std::string_view text) {
  std::string_view t = text.substr(0, std::min(text.size(), static_cast<size_t>(kWidth)));
  char* p = LinePtr(n);
  std::memset(p, ' ', kWidth);
  if (!t.empty()) std::memcpy(p, t.data(), t.size());
}

void ClearBuffer() {
  MessagState& m = M();
  if (m.count > 0) std::memset(m.buf.data(), ' ', static_cast<size_t>(m.count) * kWidth);
  m.count = 0;
  m.scan = 1;
}

// The next misuse report does not stop the program.
void NoAbort() { MSGERR("NO ABORT", "", 0); }

bool IsFieldLetter(char c) { return c == '.' || c == 'E' || c == 'F' || c == 'G'; }

// VALUE right-adjusted in WIDTH columns, "*" in every column when it does
// not fit.
std::string RightInt(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string CutLine(std::string s) {
  if (s.size() > kOutLineLength) s.resize(kOutLineLength);
  return s;
}

int ClassOfLevel(int level) {
  const MessagState& m = M();
  if (level >= m.ierr) return 2;
  if (level >= m.iwar) return 1;
  return 0;
}

// The columns of a buffer line that a delivered line, with its star column
// and one blank, shows within 79 columns (at least room for the marks of a
// broken line).
int LineWidth() { return std::clamp(78 - M().nstars, 8, kWidth); }

// A new last line; a full buffer is first cleared after a misuse report
// of ROUTINE.
void AddLine(std::string_view text, std::string_view routine = "MSGPUT") {
  MessagState& m = M();
  if (m.count >= kMaxLines) {
    NoAbort();
    MSGERR(routine, "CLEARING BUFFER: TOO MANY LINES IN BUFFER:", m.count);
    ClearBuffer();
  }
  SetLine(++m.count, text);
}

// The lines of T (no trailing blanks) broken at fixed columns, not at
// blanks: T itself when it fits WIDTH, else WIDTH - 2 characters and " &",
// then "& ", WIDTH - 4 characters and " &" a line, and "& " with the rest
// (at most WIDTH - 2 characters).
std::vector<std::string> FixedPieces(std::string_view t, int width) {
  const size_t w = static_cast<size_t>(width);
  if (t.size() <= w) return {std::string(t)};
  std::vector<std::string> lines{std::string(t.substr(0, w - 2)) + " &"};
  t.remove_prefix(w - 2);
  for (; t.size() > w - 2; t.remove_prefix(w - 4)) lines.push_back("& " + std::string(t.substr(0, w - 4)) + " &");
  lines.push_back("& " + std::string(t));
  return lines;
}

// The one splitter of the module: the lines of T (no trailing blanks)
// written from column START of the last line (1: of a new line): the first
// is what goes on that line (empty when nothing does), the others are new
// lines. Each line takes the characters up to the last blank that fits
// WIDTH (the blank included; not one of a new line's leading blanks) and
// the rest goes on from column 1 of a new line, its leading blanks kept; a
// piece with no such blank (a word longer than a line) is broken at fixed
// columns, from a new line unless START is 1.
std::vector<std::string> Pieces(std::string_view t, int start, int width) {
  std::vector<std::string> lines;
  for (bool first = true;; first = false, start = 1) {
    if (start + static_cast<int>(t.size()) - 1 <= width) {
      lines.emplace_back(t);
      return lines;
    }
    size_t blank = std::string_view::npos;
    if (start <= width) blank = t.substr(0, static_cast<size_t>(width - start + 1)).rfind(' ');
    if (start == 1 && blank != std::string_view::npos && blank < t.find_first_not_of(' '))
      blank = std::string_view::npos;
    if (blank == std::string_view::npos) {
      if (first && start > 1) lines.emplace_back();
      for (std::string& piece : FixedPieces(t, width)) lines.push_back(std::move(piece));
      return lines;
    }
    lines.emplace_back(t.substr(0, blank + 1));
    t.remove_prefix(blank + 1);
  }
}

// T (no trailing blanks) as new lines of the pending message, for ROUTINE:
// continuation lines beyond the buffer are dropped.
void PutText(std::string_view t, std::string_view routine) {
  const std::vector<std::string> lines = Pieces(t, 1, LineWidth());
  AddLine(lines[0], routine);
  MessagState& m = M();
  for (std::size_t i = 1; i < lines.size() && m.count < kMaxLines; ++i) SetLine(++m.count, lines[i]);
}

}  // namespace

[[noreturn]] void WindUpAndExit() {
  if (t_kept) {
    t_kept->stop = true;
    throw CapturedStop{};
  }
  MessagState& m = M();
  if (m.windup && !m.stopping) {
    m.stopping = true;
    m.windup();
  }
  WALK();
  BREXIT(1);
}

namespace {

// The next field of the buffer, or false when there is none.
struct Field {
  char* p = nullptr;
  int width = 0;
  int decimals = 0;
  char kind = ' ';
};

bool NextField(Field& f) {
  int line = 1, column = 1, width = 0, decimals = 0;
  char kind = ' ';
  FINDLC(line, column, width, decimals, FText(&kind, 1));
  if (kind == ' ') return false;
  f.p = LinePtr(line) + (column - 1);
  f.width = width;
  f.decimals = decimals;
  f.kind = kind;
  return true;
}

void FillStars(const Field& f) { std::memset(f.p, '*', static_cast<size_t>(f.width)); }

// Writes a real value into a field by its kind: F fixed point, E exponent
// form with one digit before the point, G general form; "*" when it does
// not fit, when the formatting fails and in an integer field.
void FillReal(const Field& f, const FmtValue& value) {
  std::string fmt;
  switch (f.kind) {
    case 'F': fmt = "(F"; break;
    case 'E': fmt = "(1PE"; break;
    case 'G': fmt = "(G"; break;
    default: FillStars(f); return;
  }
  fmt += std::to_string(f.width) + "." + std::to_string(f.decimals) + ")";
  Format format(fmt);
  std::vector<std::string> records;
  if (!format.ok() || format.Write(std::span<const FmtValue>(&value, 1), records) != kFmtOk || records.size() != 1 ||
      static_cast<int>(records[0].size()) != f.width) {
    FillStars(f);
    return;
  }
  std::memcpy(f.p, records[0].data(), static_cast<size_t>(f.width));
}

// A double narrowed to single precision; values beyond its range become
// infinities (the plain conversion is undefined there).
float NarrowToFloat(double v) {
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) {
    return v > 0 ? HUGE_VALF : -HUGE_VALF;
  }
  return static_cast<float>(v);
}

void AppendReal(int nblank, double value, bool single, std::string_view form, int ndig) {
  MSGICK(1);
  char buf[30];
  std::memset(buf, ' ', sizeof buf);
  int len = 0;
  if (single) {
    WFRTOC(static_cast<float>(value), "Left", form, ndig, FText(buf), 30, len);
  } else {
    WFDTOC(value, "Left", form, ndig, FText(buf), 30, len);
  }
  len = std::clamp(len, 0, 30);
  MSGATX(nblank, std::string_view(buf, static_cast<size_t>(len)));
}

// A NUL text as a view; null as the given stand-in.
std::string_view View(const char* text, std::string_view if_null = {}) {
  return text ? std::string_view(text) : if_null;
}

char* NewText(std::string_view s) { return rt::wf::NewText(s.data(), s.size()); }

char* NewTrimmedOrNull(std::string_view s) {
  std::string_view t = FTrim(s);
  return t.empty() ? nullptr : NewText(t);
}

}  // namespace

void SetWindupRoutine(void (*windup)()) { M().windup = windup; }

MessageCapture::MessageCapture() : kept_(std::make_unique<Kept>()) { Reset(); }
MessageCapture::~MessageCapture() = default;

void MessageCapture::Reset() {
  kept_->state = M();
  kept_->state.buf.fill(' ');
  kept_->state.count = 0;
  kept_->state.scan = 1;
  kept_->lines.clear();
  kept_->cancel_files = kept_->stop = false;
}

void MessageCapture::Deliver() {
  std::vector<KeptLine> lines = std::move(kept_->lines);
  kept_->lines.clear();
  for (KeptLine& l : lines) {
    if (!l.report) {
      FiOutChanLine(l.cls, -1, l.text);
      continue;
    }
    int in = 0, out = 0;
    BRUNIT(2, in, out);
    WriteLine(out, l.text);
  }
  if (kept_->cancel_files) BRCABF();
  if (kept_->stop) WindUpAndExit();
}

CaptureScope::CaptureScope(MessageCapture& capture) : previous_(t_kept) { t_kept = capture.kept_.get(); }
CaptureScope::~CaptureScope() { t_kept = previous_; }

namespace messag {
void ResetForTests() {
  Own() = MessagState{};
  SetLogCopy(nullptr);
}

std::function<bool()> SnapshotForTests() {
  return [kept = Own()] {
    Own() = kept;
    return true;
  };
}
}  // namespace messag

}  // namespace rt

using rt::M;

// ---------------------------------------------------------------------------
// Set-up

void MESSAG(int& lun, int& nstars, int& mstaru) {
  if (mstaru > rt::kTopLevel) {
    rt::NoAbort();
    MSGERR("MESSAG", "MSTARU TOO LARGE. MAX VALUE USED:", rt::kTopLevel);
    mstaru = rt::kTopLevel;
  }
  if (mstaru < 0) mstaru = 0;  // levels index the suppression counters
  if (nstars < mstaru) {
    rt::NoAbort();
    MSGERR("MESSAG", "NSTARS AND MSTARU INCOMPATIBLE. USING NSTARS:", mstaru);
    nstars = mstaru;
  }
  rt::MessagState& m = M();
  m.lun = lun;
  m.nstars = nstars;
  m.mstaru = mstaru;
  m.buf.fill(' ');
  m.count = 0;
  m.scan = 1;
  m.lstaru = 0;
  m.log_failed = false;
  MSGLVL("RESET", 0);
  MSGSEV(4, 2);
  MSGICK(0);
  rt::SetLogCopy(&MSGLOG);
}

void MSGDSU(int lstaru) {
  rt::MessagState& m = M();
  if (lstaru < 0 || lstaru > m.mstaru) {
    m.lstaru = std::clamp(lstaru, 0, m.mstaru);
    rt::NoAbort();
    MSGERR("MSGDSU", "ILLEGAL VALUE OF LSTARU. USING:", m.lstaru);
    return;
  }
  m.lstaru = lstaru;
}

void MSGSEV(int ierr, int iwar) {
  rt::MessagState& m = M();
  if (iwar < ierr) {
    m.ierr = ierr;
    m.iwar = iwar;
    return;
  }
  rt::NoAbort();
  MSGERR("MSGSEV", "CALL IGNORED: IWAR MUST BE < IERR. IERR:", ierr);
}

void MSGLVL(std::string_view option, int level) {
  rt::MessagState& m = M();
  const int top = std::min(level, rt::kTopLevel);
  if (FEqual(option, "OFF")) {
    for (int i = 0; i <= top; ++i) ++m.suppress[static_cast<size_t>(i)];
  } else if (FEqual(option, "ON")) {
    for (int i = 0; i <= top; ++i) {
      int& c = m.suppress[static_cast<size_t>(i)];
      if (c <= 0) {
        rt::NoAbort();
        MSGERR("MSGLVL", "ILLEGAL \"ON: CALL. LEVEL=", level);
        break;
      }
      --c;
    }
  } else if (FEqual(option, "RESET")) {
    for (int i = 0; i < m.mstaru; ++i) m.suppress[static_cast<size_t>(i)] = 0;
  } else {
    // The option as passed, blanks included; the whole text cut to 79.
    std::string text = "ILLEGAL VALUE OF OPTION = ";
    text += option;
    if (text.size() > 79) text.resize(79);
    MSGERR("MSGLVL", text, 0);
  }
}

// ---------------------------------------------------------------------------
// Building a message

void MSGPUT(std::string_view text) {
  MSGICK(1);
  rt::PutText(FTrim(text), "MSGPUT");
}

void MSGATX(int nblank, std::string_view text) {
  MSGICK(1);
  rt::MessagState& m = M();
  if (m.count == 0) {
    m.count = 1;
    rt::SetLine(1, {});
  }
  const int used = FUsedLength(rt::LineView(m.count));
  const std::string_view t = FTrim(text);
  const int l = static_cast<int>(t.size());
  if (l == 0) return;
  const int start = used + std::clamp(nblank, 0, rt::kWidth) + 1;
  const std::vector<std::string> lines = rt::Pieces(t, start, rt::LineWidth());
  if (!lines[0].empty()) std::memcpy(rt::LinePtr(m.count) + start - 1, lines[0].data(), lines[0].size());
  for (std::size_t i = 1; i < lines.size(); ++i) rt::AddLine(lines[i]);
}

void MSGAIN(int nblank, int ival) {
  MSGICK(1);
  MSGATX(nblank, std::to_string(ival));
}

void MSGARE(int nblank, float rval, std::string_view form, int ndig) { rt::AppendReal(nblank, rval, true, form, ndig); }

void MSGADP(int nblank, double dval, std::string_view form, int ndig) {
  rt::AppendReal(nblank, dval, false, form, ndig);
}

void FINDLC(int& line, int& column, int& width, int& decimals, FText kind) {
  rt::MessagState& m = M();
  auto at = [&m](int j) { return m.buf[static_cast<size_t>(j - 1)]; };
  int j = std::max(m.scan, 1);
  for (; j <= rt::kSize; ++j) {
    const char c = at(j);
    if (c == '$') break;
    // A point or letter starts a field when a "$" follows it on its line.
    if (rt::IsFieldLetter(c) && j % rt::kWidth != 0 && at(j + 1) == '$') break;
  }
  if (j > rt::kSize) {
    m.scan = rt::kSize + 1;
    kind.fill(' ');
    rt::NoAbort();
    MSGERR("FINDLC", "$$ FIELD NOT FOUND, J=", m.scan);
    return;
  }
  const int n = (j - 1) / rt::kWidth + 1;
  const int line_end = n * rt::kWidth;  // a field ends on its line
  line = n;
  column = j - (n - 1) * rt::kWidth;
  int k = j;
  int dollars = 0;
  while (k <= line_end && at(k) == '$') {
    ++dollars;
    ++k;
  }
  if (k > line_end || !rt::IsFieldLetter(at(k))) {
    kind.assign("I");
    width = dollars;
    decimals = 0;
    m.scan = k;
    return;
  }
  const char letter = at(k);
  ++k;
  int d = 0;
  while (k <= line_end && at(k) == '$') {
    ++d;
    ++k;
  }
  kind.assign(std::string(1, letter == '.' ? 'F' : letter));
  width = dollars + 1 + d;
  decimals = d;
  m.scan = k;
  if (k <= line_end && rt::IsFieldLetter(at(k))) {
    MSGERR("FINDLC", "$$ FIELD MAY NOT END WITH . E F G", 0);
  }
}

void MSGTXT(std::string_view text) {
  rt::Field f;
  if (!rt::NextField(f)) {
    MSGATX(1, text);
    return;
  }
  const std::string_view t = FTrim(text);
  if (static_cast<int>(t.size()) > f.width) {
    rt::FillStars(f);
    return;
  }
  std::memset(f.p, ' ', static_cast<size_t>(f.width));
  if (!t.empty()) std::memcpy(f.p, t.data(), t.size());
}

void MSGINT(int ival) { MSGIFL(ival); }

void MSGIFL(int ival) {
  rt::Field f;
  if (!rt::NextField(f)) {
    MSGAIN(1, ival);
    return;
  }
  const std::string s = rt::RightInt(ival, f.width);
  std::memcpy(f.p, s.data(), static_cast<size_t>(f.width));
}

void MSGREA(float rval) {
  rt::Field f;
  if (!rt::NextField(f)) {
    MSGARE(1, rval, "Pretty", 0);
    return;
  }
  rt::FillReal(f, rt::FmtValue(rval));
}

void MSGDBL(double dval) {
  rt::Field f;
  if (!rt::NextField(f)) {
    MSGADP(1, dval, "Pretty", 0);
    return;
  }
  rt::FillReal(f, rt::FmtValue(dval));
}

void MSGOPR(int iostat) {
  char text[rt::kWidth];
  std::memset(text, ' ', sizeof text);
  BRIOER(iostat, FText(text));
  rt::PutText(FTrim(std::string_view(text, sizeof text)), "MSGOPR");
}

// ---------------------------------------------------------------------------
// Delivery and the buffer

void MSGUSE(int isev) {
  rt::MessagState& m = M();
  bool system = false;
  int level = 0;
  if (isev == -100) {
    system = true;
  } else if (isev == -1 || isev == 99) {
    level = m.lstaru;
  } else if (isev >= 0 && isev <= 98) {
    level = std::min(isev, m.mstaru);
  } else if (isev >= 100) {
    level = std::min(isev - 100, m.mstaru);
  } else {
    rt::NoAbort();
    MSGERR("MSGUSE", "ILLEGAL VALUE OF ISEV=", isev);
    level = m.lstaru;
  }
  level = std::clamp(level, 0, rt::kTopLevel);
  if (m.suppress[static_cast<size_t>(level)] > 0) {
    rt::ClearBuffer();
    return;
  }
  if (m.count == 0) {
    m.scan = 1;
    return;
  }
  const size_t stars = static_cast<size_t>(std::clamp(m.nstars, 0, 100));
  std::string first(stars - std::min(stars, static_cast<size_t>(level)), ' ');
  first.append(static_cast<size_t>(level), '*');
  first += ' ';
  first += rt::LineUsed(1);
  rt::OutLine(-1, rt::CutLine(std::move(first)));
  for (int n = 2; n <= m.count; ++n) {
    std::string line(stars + 1, ' ');
    line += rt::LineUsed(n);
    rt::OutLine(-1, rt::CutLine(std::move(line)));
  }
  const int cls = system ? 110 : rt::ClassOfLevel(level) + (isev >= 99 ? 100 : 0);
  rt::ClearBuffer();
  rt::OutLine(cls, " ");
}

void MSGSYS(std::string_view routine) {
  rt::MessagState& m = M();
  const std::string stars(static_cast<size_t>(std::clamp(m.nstars, 0, 100)), '*');
  rt::OutLine(-1, rt::CutLine(stars + " SYSTEM ERROR IN ROUTINE: " + std::string(routine) + " " + stars));
  for (int n = 1; n <= m.count; ++n) {
    std::string line(stars.size() + 1, ' ');
    line += rt::LineUsed(n);
    rt::OutLine(-1, rt::CutLine(std::move(line)));
  }
  rt::OutLine(-1, " ");
  rt::OutLine(rt::kChanError, " ");
  rt::ClearBuffer();
  rt::WindUpAndExit();
}

void MSGGET(FText text, int& len) {
  rt::MessagState& m = M();
  if (m.count == 0) {
    text.fill(' ');
    len = -1;
    return;
  }
  text.assign(rt::LineView(1));
  len = text.used();
  std::memmove(m.buf.data(), m.buf.data() + rt::kWidth, static_cast<size_t>(m.count - 1) * rt::kWidth);
  rt::SetLine(m.count, {});
  --m.count;
  // The next message's fields are sought from its start.
  m.scan = m.count == 0 ? 1 : std::max(m.scan - rt::kWidth, 1);
}

void MSGCLR() { rt::ClearBuffer(); }

void MSGLOG(std::string_view text) {
  const int lun = M().lun;
  if (lun <= 0 || M().log_failed) return;
  // Asked on every copy: the log file is opened on the unit after the first
  // messages, and while the unit is the console the text is already shown.
  const rt::UnitInfo info = rt::InquireUnit(lun);
  if (!info.open || info.console) return;
  const std::string_view t = FTrim(text);
  int ios = t.empty() ? rt::WriteLine(lun, " ") : rt::kIoOk;
  size_t start = 0;
  while (ios == rt::kIoOk && start < t.size()) {
    const size_t nl = t.find('\n', start);
    const std::string_view piece = t.substr(start, nl == std::string_view::npos ? t.npos : nl - start);
    ios = rt::WriteLine(lun, piece.empty() ? std::string_view(" ") : piece);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  // Written out with every copy, so that a log that cannot be written is
  // told where it stops.
  if (ios == rt::kIoOk) ios = rt::FlushUnit(lun);
  if (ios == rt::kIoOk) return;
  // Told once, on the error channel only (this copy is left out of the log),
  // and counted: the console still shows every line.
  M().log_failed = true;
  char why[80];
  BRIOER(ios, FText(why));
  const std::string_view reason = FTrimBoth(std::string_view(why, sizeof why));
  FiOutAdd(("Message log " + info.file + " could not be written: " + std::string(reason) +
            "\nMessages from here on are not logged.\n")
               .c_str());
  FiOutFlush(rt::kChanError, nullptr);
  rt::CountFailure();
}

// ---------------------------------------------------------------------------
// Message status

void MSGSTA(std::string_view where, std::string_view setby, int code, int kind) {
  rt::MessagState& m = M();
  if (m.echo != 0) {
    const char* head = kind == 2   ? "ERROR (status"
                       : kind == 1 ? "WARNING(status"
                       : kind == 0 ? "OK (status"
                                   : "UNKNOWN (status";
    MSGPUT(head);
    MSGAIN(1, code);
    MSGATX(0, ")");
    if (FUsedLength(setby) > 0) {
      MSGATX(1, "set by");
      MSGATX(1, setby);
    }
    if (FUsedLength(where) > 0) {
      MSGATX(1, "in");
      MSGATX(1, where);
    }
  }
  m.status_code = code;
  m.status_kind = kind;
  FText(m.status_in.data(), rt::kStatusTextLength).assign(where);
  FText(m.status_setby.data(), rt::kStatusTextLength).assign(setby);
}

void MSGGST(int& code, int& kind) {
  code = M().status_code;
  kind = M().status_kind;
}

void MSGCST() {
  rt::MessagState& m = M();
  m.status_code = 0;
  m.status_kind = 0;
  m.status_in.fill(' ');
  m.status_setby.fill(' ');
}

void MSGUST(int mode) {
  rt::MessagState& m = M();
  int isev = 0;
  if (m.status_kind == 2) {
    isev = m.ierr + (mode <= 2 ? 100 : 0);
  } else if (m.status_kind == 1) {
    isev = m.iwar + (mode <= 1 ? 100 : 0);
  } else {
    isev = mode == 0 ? 100 : 0;
  }
  if (mode == -1) {
    MSGCLR();
  } else {
    MSGUSE(isev);
  }
  MSGCST();
}

void MSGTRC(std::string_view where, std::string_view setby, std::string_view text) {
  if (M().echo == 0) return;
  MSGPUT("TRACE:");
  if (FUsedLength(text) > 0) MSGATX(1, text);
  if (FUsedLength(setby) > 0) {
    MSGATX(1, "set by");
    MSGATX(1, setby);
  }
  if (FUsedLength(where) > 0) {
    MSGATX(1, "in");
    MSGATX(1, where);
  }
}

// ---------------------------------------------------------------------------
// Inside the module

void MSGPLN(std::string_view text, int isev) {
  MSGICK(1);
  rt::MessagState& m = M();
  const std::vector<std::string> lines = rt::Pieces(FTrim(text), 1, rt::LineWidth());
  if (m.count > 0 && m.count + static_cast<int>(lines.size()) > rt::kMaxLines) MSGUSE(isev);
  for (const std::string& line : lines) {
    // A text of more lines than a message holds goes on in the next.
    if (m.count >= rt::kMaxLines) MSGUSE(isev);
    rt::SetLine(++m.count, line);
  }
}

void MSGICK(int flag) {
  rt::MessagState& m = M();
  if (flag == 0) {
    m.initialised = true;
    return;
  }
  if (!m.initialised) MSGERR("MSGICK", "MESSAG HAS NOT BEEN INITIALISED", 0);
}

void MSGERR(std::string_view routine, std::string_view text, int value) {
  rt::MessagState& m = M();
  if (FEqual(routine, "NO ABORT")) {
    m.abort_armed = false;
    return;
  }
  int out = 0;
  if (!rt::t_kept) {
    int in = 0;
    BRUNIT(2, in, out);
  }
  const auto report = [out](std::string line) {
    if (rt::t_kept) {
      rt::t_kept->lines.push_back({true, -1, std::move(line)});
    } else {
      rt::WriteLine(out, line);
    }
  };
  report("***** ILLEGAL USE OF \"MESSAG\" MODULE *****");
  report("      SUBROUTINE: " + std::string(FTrim(routine)));
  report("      " + std::string(text) + " " + rt::RightInt(value, 8));
  if (m.count == 0) {
    report("      MESSAGE BUFFER IS EMPTY.");
  } else {
    report("      CONTENTS OF MESSAGE BUFFER:");
    for (int n = 1; n <= m.count; ++n) {
      const std::string_view line = FTrim(rt::LineView(n));
      report(line.empty() ? std::string(" ") : "      " + std::string(line));
    }
  }
  report(" ");
  if (m.abort_armed) {
    if (rt::t_kept) {
      rt::t_kept->cancel_files = true;
    } else {
      BRCABF();
    }
    rt::WindUpAndExit();
  }
  m.abort_armed = true;
}

// ---------------------------------------------------------------------------
// Entries for NUL-terminated texts

void MsgPutLine(const char* text) {
  if (text && *text) MSGPUT(text);
}

void MsgAppText(int nblank, const char* text) {
  if (text && *text) MSGATX(nblank, text);
}

void MsgAppInt(int nblank, int value) { MSGAIN(nblank, value); }

void MsgAppReal(int nblank, double value, const char* form, int ndig) {
  MSGARE(nblank, rt::NarrowToFloat(value), form && *form ? form : "Pretty", ndig);
}

void MsgAppDbl(int nblank, double value, const char* form, int ndig) {
  MSGADP(nblank, value, form && *form ? form : "Pretty", ndig);
}

void MsgSetText(const char* text) {
  if (text && *text) MSGTXT(text);
}

void MsgSetInt(int value) { MSGINT(value); }
void MsgSetReal(double value) { MSGREA(rt::NarrowToFloat(value)); }
void MsgSetDbl(double value) { MSGDBL(value); }

char* MsgGetLine(int flag) {
  char line[199];
  int len = 0;
  MSGGET(FText(line), len);
  if (len < 0) return nullptr;
  std::string s(line, static_cast<size_t>(len));
  if (flag != 0) s += '\n';
  return rt::NewText(s);
}

void MsgDeliver(int mode) { MSGUST(mode); }

void MsgSetStatus(const char* where, const char* setby, int code, int kind) {
  MSGSTA(rt::View(where, " "), rt::View(setby, " "), code, kind);
}

void MsgTrace(const char* where, const char* setby, const char* text) {
  MSGTRC(rt::View(where, " "), rt::View(setby, " "), rt::View(text, " "));
}

int MsgStatusCode() { return M().status_code; }
int MsgStatusKind() { return M().status_kind; }
int MsgStatusNotOk() { return M().status_kind != 0 ? 1 : 0; }
int MsgIsError() { return M().status_kind == 2 ? 1 : 0; }
int MsgStatusIsError() { return M().status_kind == 2 ? 1 : 0; }
int MsgStatusIsWarning() { return M().status_kind == 1 ? 1 : 0; }

char* MsgStatusWhere() { return rt::NewTrimmedOrNull(std::string_view(M().status_in.data(), rt::kStatusTextLength)); }

char* MsgStatusSetBy() {
  return rt::NewTrimmedOrNull(std::string_view(M().status_setby.data(), rt::kStatusTextLength));
}

int MsgGetOption(char option) {
  if (option == 'S' || option == 's') return M().echo;
  return 0;
}

void MsgSetOption(char option, int value) {
  if (option == 'S' || option == 's') M().echo = value;
}
