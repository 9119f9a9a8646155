// Record output, free lines and page control of the activated table.
#include <algorithm>
#include <cmath>
#include <string>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "runtime/text/format.h"
#include "runtime/text/ftext.h"

namespace prt::tabrix {
namespace {

// Fills the record lines of the activated table with formatted values and sends them to its device
// under page control. The value routines check the field, find its place in the output layout and
// write into State::rec. PTPEND then asks for room, prints those lines and blanks them for the
// next record. Room is requested through PageControl, which on a screen may ask the pager through
// PTSEND. The flags skip, stop and hold carry the pager's answer, so callers must test skip and
// stop besides the status.
Device& ActiveDevice() { return St().dev[static_cast<size_t>(St().act.device)]; }

// The descriptor of field FIELD on record line LINE of the activated table:
// 0 and the descriptor, or 101, 39 or 45.
int CheckField(int table, int line, int field, int& desc) {
  // DESC is set only when 0 is returned. The activation is checked first because the line and
  // field limits are read from the table's own entry.
  if (int st = CheckActive(table); st != 0) return st;
  const Table& tb = St().tab[static_cast<size_t>(table)];
  if (line < 1 || line > tb.nlines) return 39;
  if (field < 1 || field > tb.nfld[static_cast<size_t>(line - 1)]) return 45;
  desc = tb.fld[static_cast<size_t>(line - 1)][static_cast<size_t>(field - 1)];
  return 0;
}

// The place of a descriptor in the output layout; false when it is not there.
bool Locate(int desc, int& out, int& pos) {
  const Activation& act = St().act;
  for (int i = 0; i < act.nout; ++i) {
    for (int k = 0; k < act.nf[static_cast<size_t>(i)]; ++k) {
      if (act.f[static_cast<size_t>(i)][static_cast<size_t>(k)].desc == desc) {
        out = i;
        pos = k;
        return true;
      }
    }
  }
  return false;
}

// Joins the field check and the layout search. NOTFOUND is the caller's own code for a field that
// is defined but has no place in the layout, such as -2 for integers and -4 for reals.
int Find(int table, int line, int field, int notfound, int& desc, int& out, int& pos) {
  if (int st = CheckField(table, line, field, desc); st != 0) return st;
  return Locate(desc, out, pos) ? 0 : notfound;
}

// There is no range check, so OUT and POS must come from a successful Find or Locate.
const OutField& Place(int out, int pos) { return St().act.f[static_cast<size_t>(out)][static_cast<size_t>(pos)]; }

// Copies TEXT into record line OUT from column COL, within the buffer.
void PutValue(int out, int col, std::string_view text) {
  // The line must already hold kLineBuffer characters, since values are written by index and the
  // string never grows here. Characters outside columns 1 to 1000 are dropped.
  std::string& line = St().rec[static_cast<size_t>(out)];
  for (size_t i = 0; i < text.size(); ++i) {
    const long c = col + static_cast<long>(i);
    if (c >= 1 && c <= kLineBuffer) line[static_cast<size_t>(c - 1)] = text[i];
  }
}

// ";" after every field of output line OUT but the last, a blank after it.
void Separators(std::string& line, int out) {
  const Activation& act = St().act;
  const int nf = act.nf[static_cast<size_t>(out)];
  for (int k = 0; k < nf; ++k) {
    const OutField& o = act.f[static_cast<size_t>(out)][static_cast<size_t>(k)];
    // This is the column just behind the field. A field starting at 1 with width 8 gets its
    // separator in column 9.
    const int col = o.start + o.width;
    if (col >= 1 && col <= kLineBuffer) line[static_cast<size_t>(col - 1)] = k + 1 < nf ? ';' : ' ';
  }
}

}  // namespace

bool OnScreen() { return St().act.device != 0 && ActiveDevice().type == kScreen; }

int CheckActive(int table) {
  const Activation& act = St().act;
  return act.table == 0 || table != act.table ? 101 : 0;
}

void WriteDeviceLine(std::string_view text) {
  // A blank text is sent as a single blank, so an empty line still takes up a line on the device.
  int len = FUsedLength(text);
  if (len == 0) {
    text = " ";
    len = 1;
  }
  if (OnScreen()) {
    // The button is polled before every screen line. A press drops this line and sets stop, which
    // callers test to end their output.
    if (StopButtonPressed()) {
      St().stop = true;
      return;
    }
    WRSCR(text, len);
  } else {
    WRLINE(text, len);
  }
}

// Makes room for N lines. A MODE outside 0 to 2 becomes 1 and a negative N becomes 0. A return of
// 0 does not mean that output may go on: the pager may have set skip or stop.
int PageControl(int n, int mode) {
  State& s = St();
  if (mode < 0 || mode > 2) mode = 1;
  n = std::max(n, 0);
  if (OnScreen()) {
    // With 24 lines per page and GETLIN at 20, three lines pass (23 < 24), while four lead to the
    // pager. N = 0 goes to the pager whatever the position.
    if (n > 0 && static_cast<long>(GETLIN()) + n < ActiveDevice().nlpage) {
      NEWSCR(n, mode);
      return 0;
    }
    int st = 0;
    PTSEND(st);
    if (st != 0) return st;
    if (s.skip || s.stop) return 0;
    NEWSCR(n, mode);
    return 0;
  }
  NEWPAG(n, mode);
  return 0;
}

void FirstOutput(int mode) {
  // Takes effect once per activation. On a screen it only sets the mark, because PageControl with
  // 0 lines would call the pager before anything had been shown.
  Activation& act = St().act;
  if (act.first != 0) return;
  act.first = 1;
  if (!OnScreen()) PageControl(0, mode);
}

}  // namespace prt::tabrix

using namespace prt::tabrix;

// Formats an integer into its field of the current record. Status is -2 when the field has no
// place in the layout or formatting fails, and 107 when it is not an integer field.
void PTPIVA(int table, int line, int field, int value, int& status) {
  status = 0;
  int desc = 0, out = 0, pos = 0;
  status = Find(table, line, field, -2, desc, out, pos);
  if (status != 0) return;
  if (St().fld[static_cast<size_t>(desc)].a[kAType] != kInteger) {
    status = 107;
    return;
  }
  const int w = PTGFPR(table, desc, kAWidth);
  const double mag = std::fabs(static_cast<double>(value));
  // Counts the digits by logarithm. Adding 0.5 keeps powers of ten off the edge: 999 gives 3 and
  // 1000 gives 4. A minus sign takes one more place, so -1234 needs a width of 5.
  int digits = value == 0 ? 1 : static_cast<int>(std::floor(std::log10(mag + 0.5))) + 1;
  if (value < 0) ++digits;
  const int s = Place(out, pos).start;
  // A value too wide fills the field with asterisks and leaves the status at 0.
  if (digits > w) {
    PutValue(out, s, std::string(static_cast<size_t>(std::max(w, 0)), '*'));
    return;
  }
  int st = 0;
  std::string fmt("(I");
  fmt.append(std::to_string(w)).append(")");
  const std::string text = rt::FormatRecord(fmt, {value}, st);
  if (st != 0) {
    status = -2;
    return;
  }
  PutValue(out, s, text);
}

void PTPRVA(int table, int line, int field, float value, int& status) {
  status = 0;
  int desc = 0, out = 0, pos = 0;
  status = Find(table, line, field, -4, desc, out, pos);
  if (status != 0) return;
  if (St().fld[static_cast<size_t>(desc)].a[kAType] != kReal) {
    status = 113;
    return;
  }
  const int format = PTGFPR(table, desc, kAFormat);
  const int w = PTGFPR(table, desc, kAWidth);
  const int d = PTGFPR(table, desc, kADecimals);
  bool overflow = false;
  std::string fmt;
  if (format == 1) {
    // Largest value that fits F output, the decimal point taking one place and a minus sign
    // another. For width 8 with 2 decimals the limits are 99999.99 and -9999.99.
    const float scale = std::pow(10.0f, static_cast<float>(d));
    if (value >= 0.0f) {
      overflow = value > (std::pow(10.0f, static_cast<float>(w - 1)) - 1.0f) / scale;
    } else {
      overflow = value < -(std::pow(10.0f, static_cast<float>(w - 2)) - 1.0f) / scale;
    }
    fmt.append("(F").append(std::to_string(w)).append(".").append(std::to_string(d)).append(")");
  } else {
    const int e = PTGFPR(table, desc, kAExpDigits);
    const int p = PTGFPR(table, desc, kAScale);
    // Only a one-digit exponent is tested. With scale factor 1 the mantissa has one digit before
    // the point, so exponent 9 reaches up to 10 to the power 10.
    overflow = e == 1 && std::fabs(value) > std::pow(10.0f, static_cast<float>(p + 9));
    // Width 10, 3 decimals, 2 exponent digits and scale 1 build the format (1PE10.3E2).
    fmt.append("(").append(std::to_string(p)).append("PE").append(std::to_string(w));
    fmt.append(".").append(std::to_string(d)).append("E").append(std::to_string(e)).append(")");
  }
  const int s = Place(out, pos).start;
  if (overflow) {
    PutValue(out, s, std::string(static_cast<size_t>(std::max(w, 0)), '*'));
    return;
  }
  int st = 0;
  const std::string text = rt::FormatRecord(fmt, {value}, st);
  if (st != 0) {
    status = -4;
    return;
  }
  PutValue(out, s, text);
}

void PTPCVA(int table, int line, int field, std::string_view text, int& status) {
  status = CheckActive(table);
  if (status != 0) return;
  // A blank text returns before the line and field numbers are checked and leaves the record as it
  // was.
  if (FUsedLength(text) == 0) return;
  int desc = 0, out = 0, pos = 0;
  status = Find(table, line, field, -6, desc, out, pos);
  if (status != 0) return;
  if (PTGFPR(table, desc, kAType) != kCharacter) {
    status = 114;
    return;
  }
  const int w = std::max(PTGFPR(table, desc, kAWidth), 0);
  const int s = Place(out, pos).start;
  // The value is padded or cut to the field width, so it replaces the whole field: with width 5,
  // "AB" becomes two letters and three blanks, and "ABCDEFG" becomes "ABCDE".
  std::string value(static_cast<size_t>(w), ' ');
  value.replace(0, std::min(text.size(), value.size()), text.substr(0, value.size()));
  PutValue(out, s, value);
}

// Puts free text at the place of a field, whatever the field's type. Unlike PTPCVA it does not
// pad, so characters behind the text remain.
void PTPFTX(int table, int line, int field, std::string_view text, int mode, int& status) {
  int desc = 0;
  status = CheckField(table, line, field, desc);
  if (status != 0) return;
  const int len = FUsedLength(text);
  if (len == 0) return;
  if (mode != 1 && mode != 2) mode = 1;
  int out = 0, pos = 0;
  if (!Locate(desc, out, pos)) {
    status = -9;
    return;
  }
  const OutField& o = Place(out, pos);
  // Mode 1 stops at the field's width, mode 2 at the end of the output line. From start 11 to end
  // 40 that is 30 characters.
  const int most = mode == 1 ? o.width : St().act.end[static_cast<size_t>(out)] - o.start + 1;
  PutValue(out, o.start, text.substr(0, static_cast<size_t>(std::clamp(std::min(len, most), 0, len))));
}

void PTPEND(int table, int& status) {
  status = 0;
  State& s = St();
  const int table_ok = CheckActive(table);
  if (table_ok != 0) {
    status = table_ok;
    return;
  }
  const int f = s.tab[static_cast<size_t>(table)].colopt != 0 ? 1 : 0;
  FirstOutput(f);
  // Room for the whole record is requested at once. When this returns early the record lines are
  // neither written nor blanked.
  status = PageControl(s.act.nout, f);
  if (status != 0 || s.skip || s.stop) return;
  const bool separated = St().dev[static_cast<size_t>(s.act.device)].type == kSeparated;
  for (int i = 0; i < s.act.nout; ++i) {
    std::string& line = s.rec[static_cast<size_t>(i)];
    if (separated) Separators(line, i);
    WriteDeviceLine(line);
    // Refilling to the full buffer length is what lets PutValue write by index into the next
    // record.
    line.assign(kLineBuffer, ' ');
  }
}

void PTPLIN(int table, std::string_view text, int& status) {
  status = 0;
  State& s = St();
  if (s.hold) {
    status = -8;
    return;
  }
  status = CheckActive(table);
  if (status != 0) return;
  FirstOutput(0);
  status = PageControl(1, 0);
  if (status != 0 || s.skip || s.stop) return;
  std::string_view t = FTrim(text);
  const int width = St().dev[static_cast<size_t>(s.act.device)].width;
  t = t.substr(0, static_cast<size_t>(std::clamp(width, 0, static_cast<int>(t.size()))));
  WriteDeviceLine(t.empty() ? std::string_view(" ") : t);
}

void PTNPAG(int table, int option, int& status) {
  status = 0;
  State& s = St();
  if (s.hold) {
    status = -8;
    return;
  }
  status = CheckActive(table);
  if (status != 0) return;
  // Without column headings only option 1 has an effect; other options return with status 0.
  if (s.tab[static_cast<size_t>(table)].colopt == 0) {
    if (option == 1) status = PageControl(0, 0);
    return;
  }
  if (option < 0 || option > 2) option = 1;
  // Options 0 and 2 ask for as many lines as the column headings take, option 1 for none.
  status = option == 1 ? PageControl(0, 1) : PageControl(s.act.nchl, option);
}

void PTRESV(int table, int nlines, int option, int& status) {
  status = 0;
  if (St().hold) {
    status = -8;
    return;
  }
  status = CheckActive(table);
  if (status != 0) return;
  const int mode = option == 0 ? 0 : 1;
  FirstOutput(mode);
  status = PageControl(nlines, mode);
}

void PTSMOD(int table, int value, int& status) {
  status = 0;
  if (St().ntables == 0 || table < 1 || table > kMaxTables) {
    status = 15;
    return;
  }
  // The value is stored unchecked. Readers only distinguish zero, for no column headings, from
  // anything else.
  St().tab[static_cast<size_t>(table)].colopt = value;
}

bool PTSTOP() {
  // Asking also clears hold. Until then PTPLIN, PTNPAG, PTRESV and PTNOMP answer -8 after a skip.
  St().hold = false;
  return St().stop;
}

void PTSEND(int& status) {
  status = 0;
  State& s = St();
  // Without a pager the answer is 1, to continue. An answer other than 0, 1 or 2 gives status 100
  // and leaves the flags alone.
  const int action = s.pager ? s.pager() : 1;
  switch (action) {
    case 0:
      s.skip = true;
      s.hold = true;
      s.stop = false;
      break;
    case 1:
      s.skip = false;
      s.stop = false;
      break;
    case 2:
      s.skip = false;
      s.stop = true;
      break;
    default: status = 100; break;
  }
}
