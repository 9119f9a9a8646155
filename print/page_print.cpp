/*
 * Keeps the page state of one print unit in a single static object and turns headings, lines and
 * page breaks into records on that unit, or into lines for the screen hook. INIPRT must run first,
 * because a unit of 0 makes the set-up and output routines stop through ILLUSE. INIPAG belongs
 * before the heading routines, which lay out their lines at the width then in force. WriteLineBody
 * starts a new page once the line counter has reached the page length. Screen output shares that
 * counter, the page length and the table heading with the print unit.
 */
#include "print/page_print.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "print/page_print_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/dates.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"
#include "runtime/text/packed_text.h"

namespace prt::tabris_state {

// The local static is built at the first call, so a use during the static initialisation of
// another source file finds it ready.
TabrisState& S() {
  static TabrisState s;
  return s;
}

namespace {

// Width W of the heading layout: 131 in mode 3, else the line width.
int LayoutWidth() { return S().hmode == 3 ? 131 : S().width; }
// True at a layout width of exactly 79, so not in mode 3. It selects the short heading layout
// without the DATE and TIME labels.
bool Narrow() { return LayoutWidth() == 79; }

// Copies TEXT into LINE from column COL (from 1), within the line.
void Put(std::string& line, int col, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    long c = col + static_cast<long>(i);
    if (c >= 1 && c <= static_cast<long>(line.size())) line[static_cast<size_t>(c - 1)] = text[i];
  }
}

// VALUE right-adjusted in columns FIRST..LAST; "*" when it does not fit.
void PutNumber(std::string& line, int first, int last, int value) {
  // A very small width moves the columns off the line: width 5 gives FIRST = 5 - 6 = -1, and the
  // number is left out.
  if (first < 1 || last > static_cast<int>(line.size()) || last < first) return;
  BRITXT(FText(line), first, last, value);
}

// Output to the print unit passes through here. A failed write does not stop the printout; the
// first bad status is held until TakeWriteStatus fetches it, and later ones do not replace it.
void Record(std::string_view text) {
  const int st = rt::WriteLine(S().unit, text);
  if (st != rt::kIoOk && S().write_status == 0) S().write_status = st;
}

// A printed line: the carriage-control blank and the text.
void PrintLine(std::string_view text) {
  std::string rec(" ");
  rec += text;
  Record(rec);
}

// Trimmed, at most N characters, at least one.
std::string_view TrimmedAtLeastOne(std::string_view s, int n) {
  std::string_view t = FCut(FTrim(s), n);
  return t.empty() ? std::string_view(" ") : t;
}

bool Fits(int n) {
  const TabrisState& s = S();
  return n != 0 && static_cast<long>(n) * s.nlfeed + s.line < s.nlpage;
}

std::string_view LineArg(std::span<const std::string_view> lines, int i) {
  return i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : std::string_view();
}

// Runs at each page with a main heading, so the date and time are those of the page. The wide
// layout fills the gaps after the labels set by MAIHDG: date in columns 7 to 17, time in 25 to 32.
// The narrow one has room for just the first five characters of the time.
void FillDateTime() {
  TabrisState& s = S();
  char date[11];
  char time[8];
  BRDATE(FText(date));
  BRTIME(FText(time));
  if (Narrow()) {
    Put(s.main[0], 1, std::string_view(date, 11));
    Put(s.main[0], 13, std::string_view(time, 5));
  } else {
    Put(s.main[0], 7, std::string_view(date, 11));
    Put(s.main[0], 25, std::string_view(time, 8));
  }
}

// kChg is the page of CHGPAG, kNew that of NEWPAG. kNew trims trailing blanks from heading lines
// and puts a blank line after the main and the sub heading; kChg does neither.
enum class PageKind { kChg, kNew };

// The limit of 131 leaves room for the carriage-control blank in a record of 132.
void PrintHeadingLine(const std::string& text, PageKind kind) {
  const TabrisState& s = S();
  if (kind == PageKind::kChg) {
    PrintLine(FCut(text, std::min(s.width, 131)));
  } else {
    PrintLine(TrimmedAtLeastOne(text, std::min(LayoutWidth(), 131)));
  }
}

void PrintTableHeading(PageKind kind) {
  TabrisState& s = S();
  for (int i = 0; i < s.ntab; ++i) {
    if (kind == PageKind::kChg) {
      PrintLine(FCut(s.tab[static_cast<size_t>(i)], std::min(s.width, 131)));
    } else {
      // In mode 3 a table heading may use the full line width, beyond 131 characters.
      const int most = s.hmode == 3 ? s.width : std::min(s.width, 131);
      PrintLine(TrimmedAtLeastOne(s.tab[static_cast<size_t>(i)], most));
    }
    ++s.line;
  }
}

// The form-feed record is not counted as a line. The counter restarts at 0 and grows with the
// heading lines, so text continues below them. Page and sub page numbers advance only while their
// heading has lines.
void NewPage(PageKind kind, int imode) {
  TabrisState& s = S();
  s.line = 0;
  Record(std::string_view(&s.formfeed, 1));
  if (s.nmain > 0) {
    ++s.page;
    FillDateTime();
    const int w = LayoutWidth();
    // The number ends one column before the layout edge: columns 126 to 131 at width 132, directly
    // behind the "PAGE: " label that starts in column 121.
    PutNumber(s.main[0], w - 6, w - 1, s.page);
    for (int i = 0; i < s.nmain; ++i) {
      PrintHeadingLine(s.main[static_cast<size_t>(i)], kind);
      ++s.line;
    }
    if (kind == PageKind::kNew) {
      EmptyLine();
      ++s.line;
    }
  }
  if (s.nsub > 0) {
    ++s.subpage;
    const int w = LayoutWidth();
    PutNumber(s.sub[static_cast<size_t>(s.nsub - 1)], w - 6, w - 1, s.subpage);
    for (int i = 0; i < s.nsub; ++i) {
      PrintHeadingLine(s.sub[static_cast<size_t>(i)], kind);
      ++s.line;
    }
    if (kind == PageKind::kNew) {
      EmptyLine();
      ++s.line;
    }
  }
  if (kind == PageKind::kChg || imode > 0) PrintTableHeading(kind);
}

// Replaces one heading's share of the total: with 6 heading lines, 2 of them main, a new main
// heading of 3 gives 6 - 2 + 3 = 7. The page must be longer than the total, or no text line would
// fit below the headings.
void SetHeadingCount(std::string_view routine, int& count, int n) {
  TabrisState& s = S();
  const int total = s.nhead - count + n;
  if (s.nlpage <= total) ILLUSE(routine, "PAGE SIZE LESS THAN HEADING SIZE", total);
  s.nhead = total;
  count = n;
}

// Screen lines.
void Show(std::string_view text) {
  // A stopped line is dropped here, but the callers still count it, so page control goes on
  // unchanged.
  if (StopButtonPressed()) return;
  std::string_view line = TrimmedAtLeastOne(text, static_cast<int>(text.size()));
  if (S().screen_line) {
    S().screen_line(line);
  } else {
    std::string t(line);
    t += '\n';
    rt::OutputPut(rt::kChanInfo, t);
  }
}

// With the flag set a heading may run to the full line width; without it the line is cut at 132
// characters.
void ShowTableHeading(bool trimmed_width) {
  TabrisState& s = S();
  for (int i = 0; i < s.ntab; ++i) {
    const std::string& t = s.tab[static_cast<size_t>(i)];
    if (trimmed_width) {
      Show(FCut(t, std::min(s.width, FUsedLength(t))));
    } else {
      Show(FCut(t, std::min({s.width, kTabWidth, kHeadWidth})));
    }
    ++s.line;
  }
}

void ScreenLineBody(std::string_view text, int len) {
  TabrisState& s = S();
  CheckUnit("WRSCR");
  if (len > s.width) {
    CHGSCR(5);
    ++s.line;
    Show("** Print WARNING: Next line truncated");
  }
  if (s.line >= s.nlpage) CHGSCR(0);
  ++s.line;
  Show(FPadded(text, std::max(std::min(len, s.width), 0)));
}

void ScreenLineFeeds() {
  TabrisState& s = S();
  for (int i = 1; i < s.nlfeed; ++i) {
    Show(" ");
    ++s.line;
  }
}

}  // namespace

void EmptyLine() { Record(" "); }

void CheckUnit(std::string_view routine) {
  if (S().unit == 0) ILLUSE(routine, "IMPERMISSIBLE FORTRAN UNIT NO.", S().unit);
}

// Breaks the page before the line, not after it, so a page that is exactly full is not followed by
// an empty one.
void WriteLineBody(std::string_view text, int len) {
  TabrisState& s = S();
  CheckUnit("WRLINE");
  // The warning takes five records, three blank and two with text, so it asks for five lines first
  // and counts them together. A length of 140 at width 132 reports 140 and 132, each
  // right-adjusted in four columns.
  if (len > s.width) {
    CHGPAG(5);
    s.line += 5;
    EmptyLine();
    EmptyLine();
    EmptyLine();
    Record("  ***WARNING*** FROM PRINT MODULE. ");
    std::string w(" NEXT LINE HAS ");
    std::string n4(4, ' ');
    PutNumber(n4, 1, 4, len);
    w += n4;
    w += " CHARACTERS - TRUNCATED TO";
    n4.assign(4, ' ');
    PutNumber(n4, 1, 4, s.width);
    w += n4;
    Record(w);
  }
  if (s.line >= s.nlpage) CHGPAG(0);
  ++s.line;
  int n = std::min(len, s.width);
  if (s.hmode != 3) n = std::min(n, 131);
  PrintLine(FPadded(text, std::max(n, 0)));
}

// Starts at 1 because the printed line is itself the first feed: NLFEED 3 adds two blank records.
// The counter may pass the page length here; the next line then starts a new page.
void LineFeeds() {
  TabrisState& s = S();
  for (int i = 1; i < s.nlfeed; ++i) {
    EmptyLine();
    ++s.line;
  }
}

}  // namespace prt::tabris_state

namespace prt {

using namespace tabris_state;

ScreenLineHook SetScreenLineHook(ScreenLineHook hook) { return std::exchange(S().screen_line, std::move(hook)); }

StopButtonHook SetStopButtonHook(StopButtonHook hook) { return std::exchange(S().stop_button, std::move(hook)); }

bool StopButtonPressed() { return S().stop_button && S().stop_button(); }

namespace tabris {

void SetHeadingWidthMode(int mode) { S().hmode = mode; }
int HeadingWidthMode() { return S().hmode; }
void SetCurrentLine(int line) { S().line = line; }
int MainHeadingMax() { return Narrow() ? 48 : LayoutWidth() - 50; }
int SubHeadingMax() { return Narrow() ? 44 : LayoutWidth() - 54; }
char FormFeed() { return S().formfeed; }
int PrintUnit() { return S().unit; }

void ResetForTests() { S() = TabrisState(); }

// The state is copied into the returned function, hooks included, so it can be put back more than
// once.
std::function<bool()> SnapshotForTests() {
  return [kept = S()] {
    S() = kept;
    return true;
  };
}

// Flushing brings out write errors that buffering has held back. It is skipped when a failure is
// already recorded, and a unit that is not open does not count as a failure.
int TakeWriteStatus() {
  TabrisState& s = S();
  if (s.write_status == 0 && s.unit != 0) {
    const int st = rt::FlushUnit(s.unit);
    if (st != rt::kIoNotOpen) s.write_status = st;
  }
  return std::exchange(s.write_status, 0);
}

}  // namespace tabris
}  // namespace prt

using prt::tabris_state::S;
namespace ts = prt::tabris_state;

// Resets everything except the heading mode and the two hooks, which are saved first because the
// assignment would wipe them. The start line of 100000 makes the first output begin a page.
void INIPRT() {
  ts::TabrisState& s = S();
  const int hmode = s.hmode;
  prt::ScreenLineHook line_hook = std::move(s.screen_line);
  prt::StopButtonHook stop_hook = std::move(s.stop_button);
  s = ts::TabrisState();
  s.hmode = hmode;
  s.screen_line = std::move(line_hook);
  s.stop_button = std::move(stop_hook);
  s.unit = 6;
  int status = 0;
  const int size = GetIntArg("PRINT-PAGESIZE", status);
  // A size of 0 or less means practically endless pages. The start line equals this length, so the
  // first page with its headings still appears.
  if (status == 0) s.nlpage = size > 0 ? size : 100000;
  status = 0;
  char* ff = GetTextArg("PRINT-FORMFEED", status);
  if (status == 0 && ff) {
    std::string text(FTrim(ff));
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text == "FORTRAN") s.formfeed = '1';
  }
  std::free(ff);
  s.clear = 1;
}

// Changes the unit alone; the line counter, page numbers and headings carry on from the previous
// unit.
void INIUNI(int iu) {
  ts::CheckUnit("INIUNI");
  if (iu < 1 || iu > 99) ILLUSE("INIUNI", "IMPERMISSIBLE FORTRAN UNIT NO.", iu);
  S().unit = iu;
}

// A heading mode outside 1 to 3 becomes 2. Lines above 132 characters are accepted in mode 3 only.
void INIPAG(int nlpage, int nchar, int nlfeed, int iclear) {
  ts::CheckUnit("INIPAG");
  ts::TabrisState& s = S();
  if (s.hmode < 1 || s.hmode > 3) s.hmode = 2;
  if (nlpage <= s.nhead) ILLUSE("INIPAG", "PAGE SIZE LESS THAN HEADING SIZE", s.nhead);
  s.nlpage = nlpage;
  if (s.hmode < 3 && nchar > 132) ILLUSE("INIPAG", "TOO MANY CHARACTERS PER LINE", nchar);
  s.width = nchar;
  // At least one text line with its feeds must fit below the headings: 60 lines with 6 of heading
  // allow at most 53 feeds.
  if (nlfeed < 1 || nlfeed > s.nlpage - s.nhead - 1) {
    ILLUSE("INIPAG", "IMPERMISSIBLE NO. OF LINFEEDS", nlfeed);
  }
  s.nlfeed = nlfeed;
  s.clear = iclear;
}

// Builds the lines now, but they are printed from the next page break on. N = 0 removes the
// heading, and with it the page counting.
void MAIHDG(std::span<const std::string_view> lines, int n, int ireset) {
  ts::CheckUnit("MAIHDG");
  ts::TabrisState& s = S();
  for (auto& l : s.main) l.assign(ts::kHeadWidth, ' ');
  if (n > ts::kMainLines) ILLUSE("MAIHDG", "TOO MANY LINES IN MAIN HEADING", n);
  n = std::max(n, 0);
  ts::SetHeadingCount("MAIHDG", s.nmain, n);
  if (n > 0) {
    const int most = prt::tabris::MainHeadingMax();
    // Text starts behind the date and time. At width 132 it may fill columns 36 to 117, short of
    // the page label in 121; at width 79 columns 19 to 66, with the label in 68.
    const int col = ts::Narrow() ? 19 : 36;
    for (int i = 0; i < n; ++i) {
      std::string_view t = FTrim(ts::LineArg(lines, i));
      if (static_cast<int>(t.size()) > most) {
        ILLUSE("MAIHDG", "MAIN HEADING LINE TOO LONG", static_cast<int>(t.size()));
      }
      ts::Put(s.main[static_cast<size_t>(i)], col, t);
    }
    const int w = ts::LayoutWidth();
    ts::Put(s.main[0], w - 11, "PAGE: ");
    if (!ts::Narrow()) {
      ts::Put(s.main[0], 1, "DATE: ");
      ts::Put(s.main[0], 19, "TIME: ");
    }
  }
  if (ireset != 0) s.page = 0;
}

void SUBHDG(std::span<const std::string_view> lines, int n, int ireset) {
  ts::CheckUnit("SUBHDG");
  ts::TabrisState& s = S();
  for (auto& l : s.sub) l.assign(ts::kHeadWidth, ' ');
  if (n > ts::kSubLines) ILLUSE("SUBHDG", "TOO MANY LINES IN SUB HEADING", n);
  n = std::max(n, 0);
  ts::SetHeadingCount("SUBHDG", s.nsub, n);
  if (n > 0) {
    const int most = prt::tabris::SubHeadingMax();
    const int col = ts::Narrow() ? 19 : 36;
    for (int i = 0; i < n; ++i) {
      std::string_view t = FTrim(ts::LineArg(lines, i));
      if (static_cast<int>(t.size()) > most) {
        ILLUSE("SUBHDG", "SUB HEADING LINE IS TOO LONG", static_cast<int>(t.size()));
      }
      ts::Put(s.sub[static_cast<size_t>(i)], col, t);
    }
    // The sub page label goes on the last sub heading line, where NewPage writes the number.
    ts::Put(s.sub[static_cast<size_t>(n - 1)], ts::LayoutWidth() - 15, "SUB PAGE: ");
  }
  if (ireset != 0) s.subpage = 0;
}

void TABHDG(std::span<const std::string_view> lines, int n) {
  ts::CheckUnit("TABHDG");
  ts::TabrisState& s = S();
  for (auto& l : s.tab) l.assign(ts::kTabWidth, ' ');
  if (n > ts::kTabLines) ILLUSE("TABHDG", "TOO MANY LINES IN TABLE HEADING", n);
  n = std::max(n, 0);
  ts::SetHeadingCount("TABHDG", s.ntab, n);
  for (int i = 0; i < n; ++i) {
    std::string_view line = ts::LineArg(lines, i);
    // Trailing blanks do not count towards the length, so a padded field wider than the page is
    // accepted if its text fits.
    const int used = FUsedLength(line);
    if (used > s.width) ILLUSE("TABHDG", "TABLE HEADING LINE TOO LONG", used);
    ts::Put(s.tab[static_cast<size_t>(i)], 1, FCut(line, ts::kTabWidth));
  }
}

void CHGPAG(int n) {
  ts::CheckUnit("CHGPAG");
  if (ts::Fits(n)) return;
  ts::NewPage(ts::PageKind::kChg, 1);
}

// When the lines fit, nothing is printed unless IMODE is 2, which repeats the table heading in
// place.
void NEWPAG(int n, int imode) {
  ts::CheckUnit("NEWPAG");
  if (ts::Fits(n)) {
    if (imode == 2) ts::PrintTableHeading(ts::PageKind::kNew);
    return;
  }
  ts::NewPage(ts::PageKind::kNew, imode);
}

int GETNLP() { return S().nlpage; }
int GETLIN() { return S().line; }

// Writes to the program's output unit instead of the print unit, so it also works before INIPRT.
// Callers rely on it not returning: the code after their checks assumes valid values.
void ILLUSE(std::string_view name, std::string_view message, int value) {
  int in = 0;
  int out = 0;
  BRUNIT(2, in, out);
  rt::WriteLine(out, rt::ListRecord({"***** ILLEGAL USE OF \"TABRIS\" MODULE *****"}));
  std::string sub("      SUBROUTINE: ");
  sub += name;
  rt::WriteLine(out, rt::ListRecord({sub}));
  std::string msg("     ");
  msg += message;
  rt::WriteLine(out, rt::ListRecord({msg, value}));
  rt::FlushUnit(out);
  rt::WindUpAndExit();
}

void WRSCR(std::string_view text, int len) {
  ts::ScreenLineBody(text, len);
  ts::ScreenLineFeeds();
}

void WRSCR(FText text) {
  ts::ScreenLineBody(text.view(), text.size());
  // Blanked only after the line has been shown, since the view passed above reads the same text.
  if (S().clear != 0) text.fill(' ');
  ts::ScreenLineFeeds();
}

// A screen page has no form feed and no main or sub heading; the counter restarts and the table
// heading is shown again.
void CHGSCR(int n) {
  ts::CheckUnit("CHGSCR");
  if (ts::Fits(n)) return;
  S().line = 0;
  ts::ShowTableHeading(false);
}

void NEWSCR(int n, int imode) {
  ts::CheckUnit("NEWSCR");
  if (ts::Fits(n)) {
    if (imode == 2) ts::ShowTableHeading(true);
    return;
  }
  S().line = 0;
  if (imode > 0) ts::ShowTableHeading(true);
}
