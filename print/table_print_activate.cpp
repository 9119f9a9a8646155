// Table activation: the output layout on the device, the column headings and
// the headings of the low-level print module; the print file and its banner.
#include <algorithm>
#include <string>
#include <vector>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "runtime/system/files.h"
#include "runtime/system/run_start.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/ftext.h"

namespace prt::tabrix {
namespace {

// The reference goes straight into the shared State, so a change made through it is seen by every
// routine that reads the field.
Field& Fld(int d) { return St().fld[static_cast<size_t>(d)]; }

// A name reference of 0 or less means no name; the length is then 0 and the box in SplitLines is
// just the value width.
int NameLength(int d) {
  const int ref = Fld(d).a[kAName];
  return ref > 0 ? FUsedLength(St().names[static_cast<size_t>(ref)]) : 0;
}

// Every record line is one output line, the fields at their value columns.
void WholeLines(const Table& tb, Activation& act) {
  act.nout = tb.nlines;
  for (int l = 0; l < tb.nlines; ++l) {
    const int n = tb.nfld[static_cast<size_t>(l)];
    act.nf[static_cast<size_t>(l)] = n;
    for (int j = 0; j < n; ++j) {
      const int d = tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)];
      OutField& o = act.f[static_cast<size_t>(l)][static_cast<size_t>(j)];
      o.desc = d;
      o.width = Fld(d).a[kAWidth];
      o.start = Fld(d).a[kAColumn];
    }
  }
}

// Splits the record lines into output lines of at most WIDTH columns.
int SplitLines(int table, const Table& tb, Activation& act, int width) {
  // What the last pass needs to turn a box back into its value: the box width, the columns the
  // name adds, and whether these lie on both sides of the value.
  struct Piece {
    int box;
    int diff;
    bool centred;
  };
  std::vector<std::vector<Piece>> pieces(kMaxOutputLines);
  // Marks output lines that begin a record line; the others are continuation lines, which are
  // shifted right further down.
  std::vector<bool> begins(kMaxOutputLines, false);
  int nout = 0;
  for (int l = 0; l < tb.nlines; ++l) {
    if (nout >= kMaxOutputLines) return 30;
    int cur = nout++;
    begins[static_cast<size_t>(cur)] = true;
    int offset = 0;
    for (int j = 0; j < tb.nfld[static_cast<size_t>(l)]; ++j) {
      const int d = tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)];
      const int w = PTGFPR(table, d, kAWidth);
      // Example for a width of 79: a value 8 wide at column 75 with a 12-character name gets box
      // 12 and diff 4, so box_start is 71. The box would end at 82, so it opens a new output line
      // with offset 70 and start 1.
      const int box = std::max(w, NameLength(d));
      const int diff = box - w;
      const bool centred = Fld(d).a[kARelation] == 2;
      // The box around the value column, as the record layout placed it.
      const int box_start = Fld(d).a[kAColumn] - (centred ? diff / 2 : diff);
      // Boxes are moved whole and not cut, so one wider than the device fits on no line.
      if (box > width) return 90;
      int start = box_start - offset;
      if (box_start + box - offset - 1 > width) {
        // An output line that holds no field yet is not closed empty: the
        // field starts it at column 1.
        if (act.nf[static_cast<size_t>(cur)] > 0) {
          if (nout >= kMaxOutputLines) return 30;
          cur = nout++;
        }
        // Later fields of this record line subtract the same offset and so keep their distance to
        // the field now at column 1.
        offset = box_start - 1;
        start = 1;
      }
      const int k = act.nf[static_cast<size_t>(cur)]++;
      OutField& o = act.f[static_cast<size_t>(cur)][static_cast<size_t>(k)];
      o.desc = d;
      o.width = box;
      o.start = start;
      pieces[static_cast<size_t>(cur)].push_back({box, diff, centred});
    }
  }
  act.nout = nout;
  // Ends are measured on boxes here, as widths are narrowed only in the last pass. Each output
  // line must hold a field, since nf - 1 serves as an index.
  int layout_end = 0;
  for (int i = 0; i < nout; ++i) {
    const OutField& last = act.f[static_cast<size_t>(i)][static_cast<size_t>(act.nf[static_cast<size_t>(i)] - 1)];
    act.end[static_cast<size_t>(i)] = last.start + last.width - 1;
    layout_end = std::max(layout_end, act.end[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < nout; ++i) {
    if (begins[static_cast<size_t>(i)]) continue;
    // Continuation lines end flush with the widest line. With layout_end 60, a box at 1 to 12
    // shifts by 48 to 49 to 60, and an 8-wide value with diff 4 then starts at 53.
    const int shift = layout_end - act.end[static_cast<size_t>(i)];
    for (int k = 0; k < act.nf[static_cast<size_t>(i)]; ++k)
      act.f[static_cast<size_t>(i)][static_cast<size_t>(k)].start += shift;
  }
  // Each value at its place within its box, with its own width, as on an
  // unsplit line.
  for (int i = 0; i < nout; ++i) {
    for (int k = 0; k < act.nf[static_cast<size_t>(i)]; ++k) {
      OutField& o = act.f[static_cast<size_t>(i)][static_cast<size_t>(k)];
      const Piece& p = pieces[static_cast<size_t>(i)][static_cast<size_t>(k)];
      // The same diff / 2 as in box_start, so the rounding of an odd diff cancels out.
      o.start += p.centred ? p.diff / 2 : p.diff;
      o.width = p.box - p.diff;
    }
    const OutField& last = act.f[static_cast<size_t>(i)][static_cast<size_t>(act.nf[static_cast<size_t>(i)] - 1)];
    // A centred value can stop short of its box, so the end is taken again from the value.
    act.end[static_cast<size_t>(i)] = last.start + last.width - 1;
  }
  return 0;
}

// Columns count from 1. Characters outside 1 to last are dropped one by one, so a name starting
// left of column 1 loses only its front.
void PutClipped(std::string& line, int col, std::string_view text, int last) {
  for (size_t i = 0; i < text.size(); ++i) {
    const long c = col + static_cast<long>(i);
    if (c >= 1 && c <= last) line[static_cast<size_t>(c - 1)] = text[i];
  }
}

void ColumnHeadings(const Device& dev) {
  State& s = St();
  Activation& act = s.act;
  const int last_col = std::min(dev.width, kLineBuffer);
  int longest = 0;
  int far = 0;
  for (int i = 0; i < act.nout; ++i) {
    std::string& line = s.colhdr[static_cast<size_t>(i)];
    for (int k = 0; k < act.nf[static_cast<size_t>(i)]; ++k) {
      const OutField& o = act.f[static_cast<size_t>(i)][static_cast<size_t>(k)];
      const Field& f = Fld(o.desc);
      if (f.a[kAHeadExcl] != 0 || f.a[kAName] <= 0) continue;
      std::string_view name = FTrim(s.names[static_cast<size_t>(f.a[kAName])]);
      const int n = static_cast<int>(name.size());
      if (n == 0) continue;
      int col = o.start;
      if (f.a[kAType] == kInteger) {
        // Integer names end where the value ends: start 10, width 4 and a 6-character name give
        // column 8, and both end at 13.
        col = o.start + o.width - n;
      } else if (f.a[kAType] == kReal || f.a[kAType] == kDouble) {
        // Real names are centred over the value: start 10, width 10 and 4 characters give column
        // 13. Other types keep the first value column.
        col = o.start + (o.width - n) / 2;
      }
      PutClipped(line, col, name, last_col);
    }
    act.chlen[static_cast<size_t>(i)] = FUsedLength(line);
    longest = std::max(longest, act.chlen[static_cast<size_t>(i)]);
    far = std::max(far, act.end[static_cast<size_t>(i)]);
  }
  act.nchl = act.nout + 1;
  const int under = std::min(std::max(longest, far), kLineBuffer);
  // The underline takes the slot after the last output line, so colhdr needs one line more than
  // act.nout.
  std::string& ul = s.colhdr[static_cast<size_t>(act.nout)];
  ul.replace(0, static_cast<size_t>(under), static_cast<size_t>(under), '-');
  act.chlen[static_cast<size_t>(act.nout)] = under;
  if (dev.type != kSeparated) return;
  for (int i = 0; i < act.nchl; ++i) {
    const int src = i < act.nout ? i : 0;
    std::string& line = s.colhdr[static_cast<size_t>(i)];
    const int nf = act.nf[static_cast<size_t>(src)];
    for (int k = 0; k < nf; ++k) {
      const OutField& o = act.f[static_cast<size_t>(src)][static_cast<size_t>(k)];
      const int col = o.start + o.width;  // the column after the field
      // Overwrites whatever heading character stands there. Fields at 1 to 5 and 7 to 10 give ';'
      // in column 6 and a blank in column 11.
      if (col >= 1 && col <= kLineBuffer) line[static_cast<size_t>(col - 1)] = k + 1 < nf ? ';' : ' ';
    }
    const OutField& last = act.f[static_cast<size_t>(src)][static_cast<size_t>(nf - 1)];
    const int len = std::clamp(last.start + last.width - 1, 0, kLineBuffer);
    // The tail is blanked, not erased, because the buffers are written by column and must keep
    // their length.
    line.replace(static_cast<size_t>(len), line.size() - static_cast<size_t>(len),
                 line.size() - static_cast<size_t>(len), ' ');
    act.chlen[static_cast<size_t>(i)] = FUsedLength(line);
  }
}

// The views point into the strings of v, so v must stay unchanged while they are used; PTATAB
// fills its lines completely before each call.
std::vector<std::string_view> Views(const std::vector<std::string>& v) {
  return std::vector<std::string_view>(v.begin(), v.end());
}

}  // namespace
}  // namespace prt::tabrix

using namespace prt::tabrix;

void PTSTRT() {
  State& s = St();
  if (s.active >= 1 && s.active <= s.ndevices) {
    const Device& d = s.dev[static_cast<size_t>(s.active)];
    if (d.type == kScreen) prt::tabris::SetCurrentLine(0);
    // The widths PTDDEV starts with, 79 and 131, give modes 2 and 1.
    prt::tabris::SetHeadingWidthMode(d.width <= 80 ? 2 : d.width <= 132 ? 1 : 3);
  }
  s.newsub = true;
}

// Options 0 and 1 hold for all following activations. 2 and 3 act once: PTATAB takes 2 as 0 and
// then goes on with 1, and takes 3 as 1 and then goes on with 0.
void PTHMOD(int option, int& /*status*/) { St().pagestart = option; }

void PTATAB(std::string_view name, int& table, int& status) {
  status = 0;
  State& s = St();
  if (s.defopen) {
    status = 7;
    return;
  }
  const int len = FUsedLength(name);
  if (len < 1 || len > kNameWidth) {
    status = 4;
    return;
  }
  const int t = FindTable(name);
  if (t == 0) {
    status = 88;
    return;
  }
  // Set before the remaining checks, so the caller has the table number even with status 116 or
  // 74.
  table = t;
  if (s.active == 0) {
    status = 116;
    return;
  }
  const Table& tb = s.tab[static_cast<size_t>(t)];
  if (tb.nlines == 0 || tb.width == 0) {
    status = 74;
    return;
  }
  s.skip = false;
  // Read before the activation is replaced below, because a pagestart outside 0 to 3 carries the
  // previous value over.
  int first = s.act.first;
  switch (s.pagestart) {
    case 0: first = 0; break;
    case 1: first = 1; break;
    case 2:
      first = 0;
      s.pagestart = 1;
      break;
    case 3:
      first = 1;
      s.pagestart = 0;
      break;
    default: break;
  }
  s.act = Activation{};
  s.act.table = t;
  s.act.device = s.active;
  s.act.first = first;
  for (auto& c : s.colhdr) c.assign(kLineBuffer, ' ');
  Device& dev = s.dev[static_cast<size_t>(s.active)];
  const bool screen = dev.type == kScreen;

  if (tb.width <= dev.width) {
    WholeLines(tb, s.act);
    for (int i = 0; i < s.act.nout; ++i) {
      const OutField& o = s.act.f[static_cast<size_t>(i)][static_cast<size_t>(s.act.nf[static_cast<size_t>(i)] - 1)];
      s.act.end[static_cast<size_t>(i)] = o.start + o.width - 1;
    }
  } else {
    status = SplitLines(t, tb, s.act, dev.width);
    if (status != 0) return;
  }
  // The line buffers hold 1000 columns.
  for (int i = 0; i < s.act.nout; ++i) {
    if (s.act.end[static_cast<size_t>(i)] > kLineBuffer) {
      status = 90;
      return;
    }
  }
  ColumnHeadings(dev);

  const int nmain = screen ? 0 : s.nprog;
  const int nsub = screen ? 0 : std::min(tb.nhdr, kShownHeaderLines);
  const int ntab = std::min(s.act.nchl, kMaxColumnHeadings);
  // At least one line must remain for data: with 2 main, 1 sub and 2 column heading lines, a page
  // of 5 is refused and one of 6 accepted.
  if (dev.nlpage < 2 || dev.nlpage <= nmain + nsub + ntab) {
    status = 30;  // the headings leave no room on the device's page
    return;
  }
  // The old headings go first, so that the page format is checked against
  // the headings of this table.
  TABHDG({}, 0);
  SUBHDG({}, 0, 0);
  MAIHDG({}, 0, 0);
  INIUNI(dev.unit);
  INIPAG(dev.nlpage, dev.width, 1, 0);

  const int main_max = prt::tabris::MainHeadingMax();
  std::vector<std::string> lines;
  for (int i = 0; i < nmain; ++i) lines.emplace_back(FCut(s.prog[static_cast<size_t>(i)], main_max));
  auto views = Views(lines);
  // The last argument is 1 only while the print file is still unopened, so this must run before
  // dev.open is set below.
  MAIHDG(views, main_max < 0 ? 0 : nmain, !screen && dev.open == 0 ? 1 : 0);

  lines.clear();
  for (int i = 0; i < nsub; ++i) {
    std::string text;
    ReadText(tb.hdr[static_cast<size_t>(i)], text, kTextLine, status);
    if (status != 0) return;
    lines.emplace_back(FCut(text, std::min(132, prt::tabris::SubHeadingMax())));
  }
  views = Views(lines);
  // A screen gets no sub heading lines and leaves newsub set for the next activation on another
  // kind of device.
  if (screen) {
    SUBHDG({}, 0, 1);
  } else {
    SUBHDG(views, prt::tabris::SubHeadingMax() < 0 ? 0 : nsub, s.newsub);
    s.newsub = false;
  }

  lines.clear();
  for (int i = 0; i < ntab; ++i) lines.push_back(s.colhdr[static_cast<size_t>(i)]);
  views = Views(lines);
  TABHDG(views, ntab);

  // The file is opened by the first activation only; later tables on the device go on in the same
  // file. A device marked failed by PTSDFN stays refused until PTSDFN succeeds.
  if (!screen && dev.open == 0) {
    if (dev.failed) {
      status = 120;
      return;
    }
    // The directory text may be the current-directory token "[]".
    const std::string path = rt::NativePath(std::string(FTrim(dev.dir)) + std::string(FTrim(dev.file)));
    int ios = 0;
    BROPRT(dev.unit, "", path, dev.ext, "NEW", ios);
    if (ios != 0) {
      status = 120;
      return;
    }
    // Set only after a successful open, so a failed open is tried again by the next activation.
    dev.open = 1;
    BRBANR(dev.unit, s.bprogram, s.btitle, s.bversion, s.bspare1, s.bspare2, s.bdate,
           dev.width == 79 ? "NARROW" : "LONG  ");
  }
  s.stop = false;
  s.hold = false;
  for (auto& r : s.rec) r.assign(kLineBuffer, ' ');
}
