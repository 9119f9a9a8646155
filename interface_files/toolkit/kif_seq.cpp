// Records of the sequential file forms: reading the next record, the rest
// of a cut record, writing a record and a table definition record.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"

namespace kif {
namespace {

// These two codes travel in the same int as the I/O statuses of the unit routines, so every caller
// passes one status upward and ReadError tells them apart when it prints.
constexpr int kBadNumber = kNumberNotRead;  // a number field that does not read
constexpr int kTooLarge = kBeyondSingle;    // a number beyond single precision: the file is damaged

bool Formatted(const FileEntry& f) { return FEqual(f.form, kFormFormatted); }
// A width other than 24 counts as 16. A FORMAT record may leave a value from 0 to 16 in f.width,
// and all of those mean 16 columns and single precision.
int Width(const FileEntry& f) { return f.width == 24 ? 24 : 16; }
bool Wide(const FileEntry& f) { return f.width == 24; }
int Unit(const FileEntry& f) { return static_cast<int>(f.unit); }

// ---- Reading ----

constexpr int kIoRange = 981;  // a number underflows its precision

// One number field of width W (16 single, 24 double precision): 0,
// kBadNumber, kTooLarge (the records hold single precision whatever the
// width), or kIoRange with zero in X for one too small for the precision.
int FieldValue(std::string_view field, int w, double& x) {
  bool ok;
  x = 0;
  if (w == 24) {
    ok = rt::ReadRealField(field, 16, x) == rt::kFmtOk;
  } else {
    float y = 0;
    ok = rt::ReadRealField(field, 8, y) == rt::kFmtOk;
    if (ok) x = y;
  }
  // The size test comes before a value is accepted, since a 24-column field can hold a number that
  // a double takes but a single does not.
  if (const int why = ok ? SingleWord(x) : 0) return why;
  // A zero is not accepted at once: it may be a true zero or a number so small that the reader
  // gave zero. Only the second look below can tell.
  if (ok && x != 0) return 0;
  // A refused field or a zero: a number beyond the precision?
  std::string t;
  // strtold knows no D exponent and stops at a blank, so both are dealt with first: "1.5D 03"
  // becomes "1.5E03".
  for (char c : field)
    if (c != ' ') t += c == 'D' || c == 'd' ? 'E' : c;
  char* end = nullptr;
  errno = 0;
  long double v = t.empty() ? 0.0L : std::strtold(t.c_str(), &end);
  // Characters left over after the number, or nothing but blanks, mean there is no size to judge.
  // The verdict of the first reading then stands.
  if (t.empty() || end != t.c_str() + t.size() || std::isnan(v)) return ok ? 0 : kBadNumber;
  // ERANGE is set for overflow and for underflow alike. The test for a magnitude of at least 1
  // picks out the overflow.
  if (std::fabs(v) > std::numeric_limits<float>::max() || (errno == ERANGE && std::fabs(v) >= 1)) return kTooLarge;
  // The limit is the smallest normal number of the precision. In 16 columns 1.0E-50 lies below the
  // single limit of about 1.18E-38 and gives kIoRange with zero in X.
  const long double tiny = w == 24 ? std::numeric_limits<double>::min() : std::numeric_limits<float>::min();
  if (v != 0 && std::fabs(v) < tiny) {
    x = 0;
    return kIoRange;
  }
  // What is left is a true zero, which is good, or a field the reader refused although its size is
  // ordinary, which is bad.
  return ok ? 0 : kBadNumber;
}

// Numbers of a formatted line from column FIRST (0-based), N of them: 0,
// kBadNumber, kTooLarge, or kIoRange when a number is too small for the
// precision.
int LineNumbers(const std::string& line, size_t first, int w, int n, double* v) {
  int st = 0;
  for (int i = 0; i < n; ++i) {
    size_t at = first + static_cast<size_t>(i * w);
    // The start is tested because substr throws when it lies beyond the end. A field that the line
    // end cuts is passed with the characters it has.
    std::string_view field = at < line.size() ? std::string_view(line).substr(at, static_cast<size_t>(w)) : "";
    double x = 0;
    int e = FieldValue(field, w == 24 ? 24 : 16, x);
    // A bad or too large number stops the loop, so V is filled only up to the number before it.
    if (e == kBadNumber || e == kTooLarge) return e;
    // An underflow is remembered but does not stop the loop. On kIoRange all N values are
    // therefore set, the small ones to zero, and the caller may go on with them.
    if (e) st = e;
    v[i] = x;
  }
  return st;
}

// Numbers of an unformatted record from byte FIRST: 0, kBadNumber when the
// record is short or a number is not a number, kTooLarge for one that is
// infinite or beyond single precision.
int RecordNumbers(const std::vector<std::byte>& r, size_t first, bool wide, std::int64_t n, double* v) {
  size_t size = wide ? 8 : 4;
  // A longer record is accepted and its tail ignored. Four double precision numbers from byte 8
  // need 8 + 4 * 8 = 40 bytes. N is tested for a negative value first, since the cast to size_t
  // would make it huge.
  if (n < 0 || r.size() < first + size * static_cast<size_t>(n)) return kBadNumber;
  for (std::int64_t i = 0; i < n; ++i) {
    // The numbers are copied bytewise because a number after an 8-byte name need not be aligned
    // for its type.
    const std::byte* p = r.data() + first + size * static_cast<size_t>(i);
    if (wide) {
      std::memcpy(&v[i], p, 8);
    } else {
      float x;
      std::memcpy(&x, p, 4);
      v[i] = x;
    }
    if (const int why = SingleWord(v[i])) return why;
  }
  return 0;
}

// A line or record of a name and four numbers. 0; -1 end of file; an I/O
// status; kBadNumber; kTooLarge.
int ReadNamed(FileEntry& f, std::string& name, double v[4]) {
  if (Formatted(f)) {
    std::string line;
    int st = rt::ReadLine(Unit(f), line);
    if (st) return st;
    // A short line is padded, so that the name compares with 8-character constants and a blank
    // name is still 8 blanks.
    name = FPadded(line.substr(0, std::min<size_t>(8, line.size())), 8);
    // Keyword lines carry their numbers in 16 columns whatever the width.
    bool keyword = name == "IEND    " || name.rfind("FORMAT", 0) == 0;
    // The numbers start in column 9, after the name. The status is kept because the second attempt
    // below overwrites V, and a failure of both is reported by the first.
    const int e = LineNumbers(line, 8, keyword ? 16 : Width(f), 4, v);
    if (e == 0) return 0;
    // Table definition lines are written in 16 columns in every width.
    if (Width(f) == 24 && LineNumbers(line, 8, 16, 4, v) == 0 && v[0] < 0) return 0;
    // An underflow in a header line ends here as kBadNumber: only continuation lines may go on
    // after one, through RANGE of ReadNumbers.
    return e == kTooLarge ? e : kBadNumber;
  }
  std::vector<std::byte> r;
  int st = rt::ReadRecord(Unit(f), r);
  if (st) return st;
  // The name must be complete before it is copied. With its four numbers the record has 24 bytes
  // in single and 40 in double precision, and RecordNumbers checks the remainder.
  if (r.size() < 8) return kBadNumber;
  name.assign(reinterpret_cast<const char*>(r.data()), 8);
  return RecordNumbers(r, 8, Wide(f), 4, v);
}

// N numbers of continuation lines (formatted, four a line) or of one
// record (unformatted) into V (may be shorter than N: only KEEP are kept).
// With RANGE, a formatted number too small for the precision sets it and
// the reading goes on; otherwise it fails.
int ReadNumbers(FileEntry& f, std::int64_t n, double* v, std::int64_t keep, int width = 0, bool* range = nullptr) {
  if (Formatted(f)) {
    // Each turn takes one line, so N = 10 reads three lines of 4, 4 and 2 numbers, and N = 0 reads
    // none.
    for (std::int64_t i = 0; i < n; i += 4) {
      std::string line;
      int st = rt::ReadLine(Unit(f), line);
      if (st) return st;
      double x[4];
      int m = static_cast<int>(std::min<std::int64_t>(4, n - i));
      // WIDTH 0 stands for the width of the file. Table definitions pass 16, since their lines
      // keep that width in a file of 24 columns.
      int e = LineNumbers(line, 8, width ? width : Width(f), m, x);
      if (e == kIoRange && range) {
        *range = true;
      } else if (e) {
        return e == kTooLarge ? e : kBadNumber;
      }
      // Numbers beyond KEEP are dropped only after their line was read, which leaves the file
      // behind the whole record.
      for (int j = 0; j < m; ++j)
        if (i + j < keep) v[i + j] = x[j];
    }
    return 0;
  }
  // One record is taken whatever N is, even for N = 0. A caller with more numbers than a block
  // holds must call once for each block.
  std::vector<std::byte> r;
  int st = rt::ReadRecord(Unit(f), r);
  if (st) return st;
  // Only the kept numbers are checked and converted; a bad number beyond KEEP goes unnoticed here,
  // while in the formatted branch it fails.
  std::int64_t k = std::min(n, keep);
  return RecordNumbers(r, 0, Wide(f), k, v);
}

// A text line: LEN characters (formatted: from column 9 when INDENT).
int ReadText(FileEntry& f, int len, bool indent, std::string& text) {
  std::string line;
  int st;
  if (Formatted(f)) {
    st = rt::ReadLine(Unit(f), line);
    // The first 8 columns are the blank name of a continuation line. A line of 8 characters or
    // fewer has no text and becomes blanks.
    if (!st && indent) line = line.size() > 8 ? line.substr(8) : std::string();
  } else {
    std::vector<std::byte> r;
    st = rt::ReadRecord(Unit(f), r);
    line.assign(reinterpret_cast<const char*>(r.data()), r.size());
  }
  text = FPadded(line, len);
  return st;
}

// Packs TEXT at BUF[AT] (0-based); returns the words used.
int PackAt(const std::string& text, float* buf, int at) {
  // One leading word and 20 words of four characters make the 21 words of an 80-character text.
  std::int32_t w[21];
  std::int64_t nchar = 0, nw = 0;
  std::string t = text;
  IADR73(FText(t), nchar, w, nw, 1);
  // The words are moved as bit patterns. Converting them as numbers would destroy the characters,
  // so this part of BUF must not be computed with.
  for (std::int64_t i = 0; i < nw; ++i) buf[at + i] = FromBits(w[i]);
  return static_cast<int>(nw);
}

// Words that PackAt needs for LEN characters: one leading word and the characters four to a word,
// rounded up. 72 gives 71 / 4 + 2 = 19 and 80 gives 21. Length 0 gives 2, because -1 / 4 is 0.
int PackedWords(int len) { return (std::min(std::max(len, 0), 80) - 1) / 4 + 2; }

void ReadError(FileEntry& f, int st, int& ierr) {
  if (Formatted(f)) {
    ierr = -kif::kReadFormattedFailed;
    PrintLine("     Error reading formatted results file.");
    PrintLine("     IOSTAT=" + rt::EditI(st, 6) + " Unit" + rt::EditI(f.unit, 4));
  } else {
    ierr = -kif::kReadUnformattedFailed;
    PrintLine("     Error reading unformatted results file.");
    PrintLine("     Status" + rt::EditI(st, 8) + " Unit" + rt::EditI(f.unit, 4) + " Record length" +
              rt::EditI(f.recsz, 8));
  }
  // A positive status belongs to the system and BRIOER supplies its text; the codes for bad
  // numbers get their own line. Any other status is printed above as a number only.
  if (st > 0) {
    std::string t(72, ' ');
    BRIOER(st, FText(t));
    PrintLine("     " + t);
  } else if (st == kBadNumber || st == kTooLarge) {
    NumberLine(st);
  }
}

// Keeps the first line of the next record for the next call.
void Pend(FileEntry& f, const std::string& name, const double v[4]) {
  // A name that is not blank in f.next marks a waiting line. Both precisions are stored because
  // SeqGrec takes dnext in a file of 24 columns and rnext otherwise.
  f.next = name;
  for (int i = 0; i < 4; ++i) {
    f.rnext[i] = static_cast<float>(v[i]);
    f.dnext[i] = v[i];
  }
}

// An empty string counts as blank too, so an entry whose next name was never set has nothing
// waiting.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Text lines of a record from line FROM (1-based over names then lines).
// Returns 0 or a read status; sets ierr 7304 and the cut when BUF fills.
int ReadTextLines(FileEntry& f, bool textgroup, int from, float* buf, int& nw, int& mxbuf, int& ierr) {
  int total = f.cut_names + f.cut_lines;
  for (int l = from; l <= total; ++l) {
    bool isname = l <= f.cut_names;
    int len = isname ? f.cut_name_len : f.cut_line_len;
    int words = PackedWords(len);
    // The room is tested before the line is read. A line that does not fit stays in the file, and
    // the next call can start with it at cut_next.
    if (nw + words > mxbuf) {
      ierr = kif::kLongerThanBuffer;
      // On a cut MXBUF returns the words really filled, and the line numbers go into the entry for
      // GREM73 to resume from.
      mxbuf = nw;
      f.cut_next = l;
      f.rnext[2] = static_cast<float>(l);
      f.rnext[3] = static_cast<float>(total);
      return 0;
    }
    std::string text;
    int st = ReadText(f, len, !textgroup, text);
    if (st) return st;
    if ((textgroup && S().iprsw >= 1) || (!textgroup && S().iprsw >= 3))
      PrintLine((textgroup ? "     " : "        ") + text);
    nw += PackAt(text, buf, nw);
  }
  // Zero tells GREM73 that no line of this record is left.
  f.cut_next = 0;
  return 0;
}

// Uncounted continuation lines (blank names) appended to BUF from NW.
int ReadUncounted(FileEntry& f, float* buf, int& nw, int& mxbuf, int& ierr) {
  while (true) {
    // The test comes before the next line is seen, so a buffer that is exactly full reports a cut
    // even when the record has ended. The following GREM73 then finds no words and answers
    // kPointerOutsideRecord.
    if (nw + 4 > mxbuf) {
      ierr = kif::kLongerThanBuffer;
      mxbuf = nw;
      return 0;
    }
    std::string name;
    double v[4];
    int st = ReadNamed(f, name, v);
    if (st == rt::kIoEnd) {
      // The end of the file also ends this record. It is kept as a waiting ENDFILE name, so that
      // the record is delivered now and the end is reported by the next SeqGrec.
      f.next = FPadded("ENDFILE", 8);
      f.rnext[0] = 0;
      return 0;
    }
    if (st) return st;
    // With no count, the record ends only where a name appears. That line already belongs to the
    // next record and cannot be read again, so it is kept.
    if (!Blank(name)) {
      Pend(f, name, v);
      return 0;
    }
    for (int i = 0; i < 4; ++i) buf[nw + i] = static_cast<float>(v[i]);
    nw += 4;
  }
}

// Counted continuation: R words still to come into BUF from NW.
int ReadCounted(FileEntry& f, float* buf, int& nw, int& mxbuf, int& ierr, bool first_call) {
  // f.rest is the count of words not yet delivered. It is set by SeqDataRecord, lowered here and
  // stored again, which lets GREM73 call repeatedly until it is zero.
  std::int64_t r = f.rest;
  if (Formatted(f) || f.recsz <= 0) {
    if (!Formatted(f)) {
      // Old form: continuation records of a blank name and four numbers.
      while (r > 0) {
        if (nw + 4 > mxbuf) {
          ierr = kif::kLongerThanBuffer;
          mxbuf = nw;
          break;
        }
        std::string name;
        double v[4];
        int st = ReadNamed(f, name, v);
        if (st) return st;
        // A name before the count is used up ends the record early. The line is kept for SeqGrec
        // and the rest becomes zero, so no later call looks for more.
        if (!Blank(name)) {
          Pend(f, name, v);
          r = 0;
          break;
        }
        // The last record may be padded: with 6 words to come the first gives 4 and the second
        // only 2.
        int m = static_cast<int>(std::min<std::int64_t>(4, r));
        for (int i = 0; i < m; ++i) buf[nw + i] = static_cast<float>(v[i]);
        nw += m;
        r -= m;
      }
      f.rest = r;
      f.rnext[0] = static_cast<float>(r);
      return 0;
    }
    std::int64_t d = r;
    if (nw + r > mxbuf) {
      // The cut is made at a line boundary, because a line once read cannot be resumed in the
      // middle. With MXBUF 10, NW 4 and 20 words to come, 6 / 4 * 4 = 4 words are read and 16
      // remain.
      d = (mxbuf - nw) / 4 * 4;
      ierr = kif::kLongerThanBuffer;
    }
    std::vector<double> v(static_cast<size_t>(std::max<std::int64_t>(d, 0)));
    bool range = false;
    int st = ReadNumbers(f, d, v.data(), d, 0, &range);
    if (st) return st;
    for (std::int64_t i = 0; i < d; ++i) buf[nw + i] = static_cast<float>(v[static_cast<size_t>(i)]);
    // Numbers that underflowed were stored as zero; the message is the trace of that, and IERR is
    // not changed for it.
    if (range) {
      PrintLine("     Overflow or Underflow occurred when reading formatted results file.");
      PrintLine("     IOSTAT=" + rt::EditI(kIoRange, 6));
    }
    nw += static_cast<int>(d);
    if (range) mxbuf = nw;
    f.rest = r - d;
    f.rnext[0] = static_cast<float>(f.rest);
    return 0;
  }
  // Blocked form: records of at most IRECSZ numbers.
  while (r > 0) {
    // A rest of 2500 words with a record size of 1024 comes in records of 1024, 1024 and 452.
    std::int64_t c = std::min(r, f.recsz);
    // ReadNumbers consumes a whole record, so one that does not fit is left in the file for the
    // next call.
    if (nw + c > mxbuf) {
      // A continuation call with an empty buffer that still cannot take one record would never get
      // further, so this is an error. On the first call the header words have been delivered, and
      // it is an ordinary cut.
      if (!first_call && nw == 0) {
        ierr = -kif::kLongerThanBuffer;
        PrintLine("     Record is too long to fit in record array.");
        PrintLine("     IDGR: " + f.next + " NWR: " + rt::EditI(r, 8) + " NREC:" + rt::EditI(mxbuf, 8) +
                  " LENREC:" + rt::EditI(f.recsz, 8));
      } else {
        ierr = kif::kLongerThanBuffer;
      }
      break;
    }
    std::vector<double> v(static_cast<size_t>(c));
    int st = ReadNumbers(f, c, v.data(), c);
    if (st) return st;
    for (std::int64_t i = 0; i < c; ++i) buf[nw + i] = static_cast<float>(v[static_cast<size_t>(i)]);
    nw += static_cast<int>(c);
    r -= c;
  }
  f.rest = r;
  f.rnext[0] = static_cast<float>(r);
  return 0;
}

// The group's type on the sequential forms: predefined, or known through a
// pointer table; 0 otherwise.
void TypeOf(std::string_view name, int& nref, int& irec, int& ierr) {
  int ind;
  LOOK73(name, ind, nref, irec, ierr);
}

// V[FROM..TO) into BUF[1..], as far as MXBUF allows.
void FirstValues(const double* v, int from, int to, float* buf, int mxbuf) {
  for (int i = from; i < to; ++i)
    if (i - from + 1 < mxbuf) buf[i - from + 1] = static_cast<float>(v[i]);
}

// A pointer-table definition for the output file (N the negative count of
// its words, V the first four): the table made, and the output's width
// changed from the next record on; false (IERR set) on a failure.
bool SeqTableDefinition(FileEntry& f, const std::string& nm, int n, const double* v, int& ierr) {
  State& s = S();
  int iref[3] = {0, 0, 0};
  int k;
  std::int64_t newwidth = -1;
  double more[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Short form: the count itself carries the code, so -1, -2 and -3 give K = 0, 1 and 2, and the
  // references follow directly in V[1] and V[2].
  if (n >= -3) {
    k = -1 - n;
    iref[0] = Nint(v[1]);
    iref[1] = Nint(v[2]);
  } else {
    k = Nint(v[1]);
    iref[0] = Nint(v[2]);
    iref[1] = Nint(v[3]);
    // The negation is done in 64 bits, since the smallest int has no positive counterpart in 32.
    std::int64_t extra = static_cast<std::int64_t>(-static_cast<std::int64_t>(n)) - 4;
    if (extra > 0) {
      int st = ReadNumbers(f, extra, more, 8, 16);
      if (st) {
        ReadError(f, st, ierr);
        return false;
      }
      iref[2] = Nint(more[0]);
    }
    // The last digit of K is the number of references. The remainder of a negative K is negative,
    // and this brings it into 0 to 9.
    int nref = ((k % 10) + 10) % 10;
    double all[12] = {v[0], v[1], v[2], v[3], more[0], more[1], more[2], more[3], more[4], more[5], more[6], more[7]};
    // The word behind the references, if the count reaches it, holds the width. The words -5, 2,
    // r1, r2, 24.16 give NREF 2 and 5 > 4, so ALL[4] rounds to 24 and K becomes 202, the form in
    // which PTAB73 takes double precision.
    if (-static_cast<std::int64_t>(n) > nref + 2 && nref + 2 < 12) {
      newwidth = Nint(all[nref + 2]);
      if (newwidth == 24) k += 200;
    } else {
      newwidth = f.width;
    }
  }
  int st = 0;
  PTAB73(nm, iref, k, st);
  // The definition is written in the output's width so far; its width
  // holds from the next record on.
  if (s.outfile && newwidth >= 0) s.file[static_cast<size_t>(s.outfile)].width = newwidth;
  if (st < 0) {
    ierr = st;
    return false;
  }
  return true;
}

// A data record of group NM (N words, V the first four) by its type: text
// lines, an uncounted record, or a counted one (its rest kept for the next
// calls when BUF is too short).
void SeqDataRecord(FileEntry& f, const std::string& nm, int n, const double* v, int& nw, float* buf, int& mxbuf,
                   int& ierr) {
  int nref, irec;
  // The status of the lookup stays in IERR unless something below replaces it, so the caller
  // learns of an unknown type together with the data.
  TypeOf(nm, nref, irec, ierr);
  if (irec == 4 && nref >= 1) {
    if (mxbuf < 4) {
      ierr = kif::kLongerThanBuffer;
      nw = 0;
      return;
    }
    FirstValues(v, 1, 4, buf, mxbuf);
    nw = 4;
    // Each header word packs a count and a length as 100 * count + length: 316 is 3 names of 16
    // characters, 872 is 8 lines of 72. Negative words are taken as zero, giving no lines.
    int c1 = std::max(Nint(v[2]), 0), c2 = std::max(Nint(v[3]), 0);
    f.cut_names = c1 / 100;
    f.cut_name_len = c1 % 100;
    f.cut_lines = c2 / 100;
    f.cut_line_len = c2 % 100;
    int st = ReadTextLines(f, false, 1, buf, nw, mxbuf, ierr);
    if (st) {
      // An end of file between a header and its text lines is a damaged record, not a regular end,
      // so it is reported as a bad number.
      ReadError(f, st == rt::kIoEnd ? kBadNumber : st, ierr);
      return;
    }
    buf[0] = static_cast<float>(nw);
    return;
  }
  if (irec == 2 || irec == 3 || irec == 5) {
    // Word 0 and the four header numbers must fit at once, because the header line has already
    // been read and could not be fetched again.
    if (mxbuf < 5) {
      ierr = kif::kLongerThanBuffer;
      nw = 0;
      return;
    }
    FirstValues(v, 0, 4, buf, mxbuf);
    nw = 5;
    int st = ReadUncounted(f, buf, nw, mxbuf, ierr);
    if (st) {
      ReadError(f, st, ierr);
      return;
    }
    // The count covers the words delivered in this call, including word 0. It is set last since
    // the length is known only after the continuation lines.
    buf[0] = static_cast<float>(nw);
    return;
  }
  // Counted record (types 0 and 1, and every name of no known type).
  n = std::max(n, 0);
  int head = std::min({n, 4, mxbuf});
  for (int i = 0; i < head; ++i) buf[i] = static_cast<float>(v[i]);
  nw = head;
  f.rest = std::max(n - 4, 0);
  // Cleared before the continuation is read, because ReadCounted may store the line of the next
  // record there.
  f.next = std::string(8, ' ');
  int st = ReadCounted(f, buf, nw, mxbuf, ierr, true);
  if (st) {
    ReadError(f, st, ierr);
    return;
  }
  if (f.rest > 0 && ierr == 0) ierr = kif::kLongerThanBuffer;
  if (f.rest > 0) f.next = std::string(8, ' ');
}

// Reads until there is something for the caller. Table definitions, record sizes, changes to 16
// columns and blank names are handled inside the loop and followed by the next record; a change to
// 24 columns, an end or a data record returns.
void SeqGrec(FileEntry& f, FText name, int& nw, float* buf, int& mxbuf, int& ierr) {
  State& s = S();
  while (true) {
    ierr = 0;
    std::string nm;
    double v[4] = {0, 0, 0, 0};
    // A line read ahead by an earlier record comes first, and its name is cleared so that it is
    // used once.
    if (!Blank(f.next)) {
      nm = f.next;
      f.next = std::string(8, ' ');
      for (int i = 0; i < 4; ++i) v[i] = Wide(f) ? f.dnext[i] : f.rnext[i];
    } else {
      int st = ReadNamed(f, nm, v);
      if (st == rt::kIoEnd) {
        ierr = -kif::kEndOfFile;
        nw = 0;
        PrintLine("     End of result file data.");
        return;
      }
      if (st) {
        ReadError(f, st, ierr);
        return;
      }
    }
    // The continuation state of the previous record is dropped; from here GREM73 can only continue
    // the record now being read.
    f.cut_next = 0;
    f.rest = 0;
    name.assign(nm);
    if (s.iprsw >= 2) PrintLine("     GREC73, IDGR: " + nm);
    if (s.iprsw >= 3)
      PrintLine(std::string(19, ' ') + nm + rt::EditE(v[0], 16, 8, 1) + rt::EditE(v[1], 16, 8, 1) +
                rt::EditE(v[2], 16, 8, 1) + rt::EditE(v[3], 16, 8, 1));
    int n = Nint(v[0]);
    // A data record begins with a count or a value that is not negative, which is why the sign
    // alone marks a definition. SeqPres refuses to write a record that would break this.
    if (n < 0) {
      // A pointer-table definition for the output file.
      if (!SeqTableDefinition(f, nm, n, v, ierr)) return;
      continue;
    }
    std::string key(FTrim(nm));
    if (key == "IEND") {
      // Only these counts make a real end mark. IEND with another count falls through and is read
      // as a data record.
      if (n == 0 || n == 2 || n == 4 || n == 1) {
        ierr = n == 1 ? kif::kEndOfSuperelement : kif::kEndOfFile;
        nw = std::min({std::max(n, 0), 4, mxbuf});
        for (int i = 0; i < nw; ++i) buf[i] = static_cast<float>(v[i]);
        return;
      }
    } else if (key == "ENDFILE") {
      ierr = -kif::kEndOfFile;
      nw = 0;
      PrintLine("     End of result file data.");
      return;
    } else if (key == "IRECSIZE") {
      // Takes effect for the following unformatted records. Zero selects the old form, in which
      // continuation records have a blank name and four numbers.
      f.recsz = std::max(Nint(v[1]), 0);
      continue;
    } else if (key == "TEXT" || key == "DATE") {
      if (mxbuf < 5) {
        ierr = kif::kLongerThanBuffer;
        nw = 0;
        return;
      }
      FirstValues(v, 0, 4, buf, mxbuf);
      nw = 5;
      f.cut_names = 0;
      // The third header number is the count of lines. Each line of 72 characters packs into 19
      // words, so 10 lines need 5 + 190 = 195 words of BUF.
      f.cut_lines = std::max(Nint(v[2]), 0);
      f.cut_line_len = 72;
      f.cut_name_len = 0;
      int st = ReadTextLines(f, true, 1, buf, nw, mxbuf, ierr);
      if (st) {
        ReadError(f, st == rt::kIoEnd ? kBadNumber : st, ierr);
        return;
      }
      buf[0] = static_cast<float>(nw);
      return;
    } else if (key == "BNWALO" || key == "BEWALO1") {
      std::int64_t h3 = Nint(v[2]), h4 = Nint(v[3]);
      // The length follows from two header numbers, with word 0 and the four header words
      // included. For H3 = 2 and H4 = 10, BNWALO has 3 * 10 + 5 = 35 words and BEWALO1 has 10 * 10
      // + 6 = 106.
      std::int64_t total = key == "BNWALO" ? (h3 + 1) * h4 + 5 : (3 * h3 + 4) * h4 + 6;
      std::int64_t values = std::max<std::int64_t>(total - 5, 0);
      // All values are read from the file but only those that fit are kept. Since f.rest stays
      // zero, the others cannot be fetched later through GREM73.
      std::int64_t keep = std::max<std::int64_t>(std::min<std::int64_t>(values, mxbuf - 5), 0);
      std::vector<double> x(static_cast<size_t>(keep));
      int st = ReadNumbers(f, values, x.data(), keep);
      if (st) {
        ReadError(f, st, ierr);
        return;
      }
      // Word 0 gives the full length even on a cut, so the caller can see how large a buffer the
      // record needs.
      if (mxbuf >= 1) buf[0] = static_cast<float>(std::min<std::int64_t>(total, 2147483647));
      FirstValues(v, 0, 4, buf, mxbuf);
      for (std::int64_t i = 0; i < keep; ++i) buf[5 + i] = static_cast<float>(x[static_cast<size_t>(i)]);
      nw = static_cast<int>(std::min<std::int64_t>(total, mxbuf));
      if (total > mxbuf) ierr = kif::kLongerThanBuffer;
      return;
    } else if (key.rfind("FORMAT", 0) == 0) {
      if (key == "FORMAT16") {
        f.width = 16;
        continue;
      }
      if (key == "FORMAT24") {
        // The caller is told before any wide record is delivered; the next call reads the first
        // record in the new width.
        f.width = 24;
        ierr = kif::kPrecisionChanged;
        nw = 0;
        return;
      }
      // The values are clamped first because converting a double outside the range of int is
      // undefined. Truncation takes the width from the form width.digits, so 24.16 gives 24.
      int w1 = static_cast<int>(std::trunc(std::clamp(v[0], -1e9, 1e9)));
      int w2 = static_cast<int>(std::trunc(std::clamp(v[1], -1e9, 1e9)));
      bool valid = (w1 >= 0 && w1 <= 16) || w1 == 24;
      if (valid && w2 <= 16) {
        f.width = w1;
        continue;
      }
      if (valid && w2 == 24) {
        f.width = w1;
        ierr = kif::kPrecisionChanged;
        nw = 0;
        return;
      }
    } else if (key.empty()) {
      // Continuation lines that the caller did not fetch also arrive here with a blank name, and
      // are passed over one by one.
      PrintLine("     Unsupported data type ignored." + nm);
      continue;
    }
    // A data record.
    return SeqDataRecord(f, nm, n, v, nw, buf, mxbuf, ierr);
  }
}

// ---- Writing ----

const rt::Format& Fmt(int which) {
  // Built once and shared by all calls. Any argument other than 16 or 24 selects the fixed form
  // with two decimals that IEND and FORMAT lines use, where 24.16 keeps both digits.
  static const rt::Format e16("(1PE16.8)"), e24("(1PE24.16)"), f162("(F16.2)");
  return which == 16 ? e16 : which == 24 ? e24 : f162;
}

std::string Num(const rt::Format& f, const rt::FmtValue& v) {
  std::vector<std::string> r;
  if (f.Write(std::span<const rt::FmtValue>(&v, 1), r) != rt::kFmtOk || r.empty()) return {};
  return r[0];
}

std::string Number(float x, int width) { return width == 24 ? Num(Fmt(24), static_cast<double>(x)) : Num(Fmt(16), x); }

int PutLine(FileEntry& f, const std::string& line) {
  // Counted before the result is known. BeginUnformatted takes a count above zero to mean that the
  // start of the file has passed.
  ++f.written;
  return rt::WriteLine(Unit(f), line);
}

// A line of a name (or 8 blanks) and numbers.
int PutNumbers(FileEntry& f, const std::string& name, const float* v, int n, int width) {
  std::string line = FPadded(name, 8);
  for (int i = 0; i < n; ++i) line += Number(v[i], width);
  return PutLine(f, line);
}

void Append(std::vector<std::byte>& r, const void* p, size_t n) {
  const auto* b = static_cast<const std::byte*>(p);
  r.insert(r.end(), b, b + n);
}

void AppendNumbers(std::vector<std::byte>& r, const float* v, std::int64_t n, std::int64_t have, bool wide) {
  for (std::int64_t i = 0; i < n; ++i) {
    // Words from HAVE on are written as zero and not read from V. Callers can thus ask for four
    // numbers although the buffer ends earlier.
    float x = i < have ? v[i] : 0.0f;
    if (wide) {
      double d = x;
      Append(r, &d, 8);
    } else {
      Append(r, &x, 4);
    }
  }
}

int PutRecord(FileEntry& f, const std::vector<std::byte>& r);

// A .KIU written here starts with its record size, so that it reads back.
int BeginUnformatted(FileEntry& f, std::string_view name) {
  // Nothing is put in front when records exist already or when the caller's own first record is
  // the record size.
  if (f.written > 0 || FEqual(name, "IRECSIZE")) return 0;
  if (f.recsz <= 0) f.recsz = 1024;
  std::vector<std::byte> r;
  Append(r, "IRECSIZE", 8);
  // The first number is the count of words and the second the size, which is where SeqGrec looks
  // for it. The numbers take the width already announced, as a reader knows no other yet.
  float v[4] = {2.0f, static_cast<float>(f.recsz), 0, 0};
  AppendNumbers(r, v, 4, 4, f.told_wide);
  return PutRecord(f, r);
}

int PutRecord(FileEntry& f, const std::vector<std::byte>& r) {
  ++f.written;
  return rt::WriteRecord(Unit(f), r);
}

int PutNamedRecord(FileEntry& f, const std::string& name, const float* v, int have) {
  std::vector<std::byte> r;
  Append(r, FPadded(name, 8).data(), 8);
  // Always four numbers, padded with zeros, since ReadNamed refuses a shorter record.
  AppendNumbers(r, v, 4, have, Wide(f));
  return PutRecord(f, r);
}

void WriteError(FileEntry& f, int st, int& ierr) {
  if (Formatted(f)) {
    ierr = -kif::kWriteFormattedFailed;
    PrintLine("     Error writing to formatted results file.");
  } else {
    ierr = -kif::kWriteUnformattedFailed;
    PrintLine("     Error writing to unformatted results file.");
  }
  PrintLine("     IOSTAT=" + rt::EditI(st, 6));
}

// Unpacks the text item at BUF[AT] (0-based) within N words; returns the
// words it takes, 0 when it does not fit.
int UnpackAt(const float* buf, int at, int n, int len, std::string& text) {
  if (at >= n) return 0;
  std::int32_t w[21] = {};
  w[0] = Bits(buf[at]);
  // The low byte of the first word is the number of words of the item, itself included: 19 for 72
  // characters.
  int nw = w[0] % 256;
  // This keeps a wrong count from running beyond W or beyond the N given words. A caller sees 0 in
  // both cases and treats the item as cut off.
  if (nw < 1 || nw > 21 || at + nw > n) return 0;
  for (int i = 1; i < nw; ++i) w[i] = Bits(buf[at + i]);
  std::string t(static_cast<size_t>(std::max(len, 1)), ' ');
  std::int64_t nchar, nwr;
  IADR73(FText(t), nchar, w, nwr, 2);
  text = FPadded(t, len);
  return nw;
}

// Text lines of a record from word AT (0-based) while they lie within N
// words; returns a write status, and the next unwritten line through CUT.
int PutTextLines(FileEntry& f, const float* buf, int& at, int n, int names, int namelen, int lines, int linelen,
                 bool textgroup, int& cut) {
  int total = names + lines;
  cut = 0;
  for (int l = 1; l <= total; ++l) {
    bool isname = l <= names;
    int len = isname ? namelen : linelen;
    std::string text;
    int words = UnpackAt(buf, at, n, len, text);
    if (words == 0) {
      // AT still points to the first word of this line, so the caller can report how many words
      // were used.
      cut = l;
      return 0;
    }
    at += words;
    int st;
    if (Formatted(f)) {
      // Lines of other text records get 8 blanks in front, which ReadText strips again when INDENT
      // is set; lines of TEXT and DATE begin in column 1.
      st = PutLine(f, textgroup ? text : std::string(8, ' ') + text);
    } else {
      std::vector<std::byte> r;
      Append(r, text.data(), text.size());
      st = PutRecord(f, r);
    }
    if (S().iprsw >= 3 && !textgroup) PrintLine("        " + text);
    if (st) return st;
  }
  return 0;
}

void SeqPres(FileEntry& f, std::string_view name8, int nw, float* buf, int& mxbuf, int& ierr);

// Readers take each record in the width of the file's last FORMAT record: a
// width changed without one (a table definition read sets the output's) is
// announced before the next record.
void TellWidth(FileEntry& f, int& ierr) {
  const bool wide = Wide(f);
  if (wide == f.told_wide) return;
  // The FORMAT record itself is read in the width it replaces.
  const std::int64_t width = f.width;
  f.width = f.told_wide ? 24 : 16;
  float v[2] = {2.0f, wide ? 24.16f : 16.08f};
  int mx = 2;
  // This cannot recurse without end, because SeqPres skips TellWidth for names that begin with
  // FORMAT. Writing the record also brings told_wide up to date.
  SeqPres(f, wide ? "FORMAT24" : "FORMAT16", 2, v, mx, ierr);
  // SeqPres has set the width from the record; the exact value held before is put back.
  f.width = width;
}

void SeqPres(FileEntry& f, std::string_view name8, int nw, float* buf, int& mxbuf, int& ierr) {
  std::string name = FPadded(name8, 8);
  std::string key(FTrim(name));
  bool fmt = Formatted(f);
  int st = 0;
  bool keyword = key == "IEND" || key.rfind("FORMAT", 0) == 0 || key == "IRECSIZE";
  int nref = 0, irec = 0, look = 0;
  if (!keyword) {
    // The first number of a record is negative only in a pointer-table
    // definition: a record that would begin so is refused, since it would
    // be read back as one.
    TypeOf(name, nref, irec, look);
    // Position in BUF of the first number that reaches the file: word 0 for counted records, word
    // 1 where word 0 is a count that is not written. Text records of a table need no test, as
    // their first number is replaced by 4.
    int lead = irec <= 1 ? 0 : (irec == 4 && nref > 0 ? -1 : 1);
    if (lead >= 0 && std::min(nw, mxbuf) > lead && Nint(buf[lead]) < 0) {
      if ((irec == 2 || irec == 5) && nref > 0) {
        ierr = -kif::kReferenceNotPositive;
        PrintLine("     Reference is zero or negative. IDGR:" + name + "  NREF:" + rt::EditI(nref, 8) +
                  "  IREF:" + rt::EditI(Nint(buf[lead]), 8));
      } else {
        ierr = -kif::kRecordDestroyed;
        PrintLine("     Record is empty or destroyed. IDGR:" + name);
      }
      return;
    }
  }
  // A FORMAT record is itself the announcement of a width, so none is put before it.
  if (key.rfind("FORMAT", 0) != 0) {
    TellWidth(f, ierr);
    if (ierr < 0) return;
  }
  if (!fmt) {
    st = BeginUnformatted(f, name);
    if (st) {
      WriteError(f, st, ierr);
      return;
    }
  }
  f.next = name;
  int width = Width(f);
  // Words that are really in BUF; all reading of BUF below stays within this number.
  int avail = std::max(std::min(nw, mxbuf), 0);
  int word1 = avail > 0 ? Nint(buf[0]) : 0;
  if (irec == 4 && nref == 0) {
    // TEXT and DATE: header line, then 72-character lines.
    if (fmt) {
      st = PutNumbers(f, name, buf + 1, std::min(4, std::max(avail - 1, 0)), width);
    } else {
      st = PutNamedRecord(f, name, buf + 1, std::max(avail - 1, 0));
    }
    // BUF[3] is the third header number, the count of lines, at the place where SeqGrec delivers
    // it.
    int lines = avail >= 4 ? std::max(Nint(buf[3]), 0) : 0;
    int at = 5, cut = 0;
    if (!st) st = PutTextLines(f, buf, at, avail, 0, 0, lines, 72, true, cut);
    if (!st && cut) {
      // Never more words than were given, when even the header was cut.
      ierr = kif::kLongerThanBuffer;
      mxbuf = std::min(at, avail);
      // The first unwritten line and the last one are left here, and PREM73 takes them up to
      // continue the text.
      f.rnext[2] = static_cast<float>(cut);
      f.rnext[3] = static_cast<float>(lines);
    }
  } else if (irec == 4) {
    if (nref >= 2) return;
    // The caller's buffer is changed. Reading replaces this word with the total length, while the
    // file holds the fixed header count, which also keeps the first number positive.
    if (avail >= 1) buf[0] = 4;
    if (fmt) {
      st = PutNumbers(f, name, buf, std::min(4, avail), width);
    } else {
      st = PutNamedRecord(f, name, buf, avail);
    }
    int c1 = avail >= 3 ? std::max(Nint(buf[2]), 0) : 0, c2 = avail >= 4 ? std::max(Nint(buf[3]), 0) : 0;
    int at = 4, cut = 0;
    if (!st) st = PutTextLines(f, buf, at, avail, c1 / 100, c1 % 100, c2 / 100, c2 % 100, false, cut);
    if (!st && cut) {
      ierr = kif::kLongerThanBuffer;
      mxbuf = std::min(at, avail);
      f.rnext[2] = static_cast<float>(cut);
      f.rnext[3] = static_cast<float>(c1 / 100 + c2 / 100);
    }
  } else if (irec == 2 || irec == 3 || irec == 5) {
    int n = avail;
    if (word1 > mxbuf) {
      // Word 0 is not written, so a cut between lines lies one word behind a multiple of four.
      // With 23 words N is 21: the 20 numbers of five full lines.
      n = n / 4 * 4 + 1;
      n = std::min(n, avail);
      mxbuf = n;
      ierr = kif::kLongerThanBuffer;
    }
    if (fmt) {
      st = PutNumbers(f, name, buf + 1, std::clamp(n - 1, 0, 4), width);
      for (int i = 5; !st && i < n; i += 4) st = PutNumbers(f, "", buf + i, std::min(4, n - i), width);
    } else {
      st = PutNamedRecord(f, name, buf + 1, std::max(n - 1, 0));
      f.next = std::string(8, ' ');
      for (int i = 5; !st && i < n; i += 4) st = PutNamedRecord(f, "", buf + i, n - i);
    }
  } else {
    // Counted records, keywords included.
    int l = keyword && key != "IRECSIZE" ? 4 : word1;
    if (key == "IRECSIZE" && avail >= 2) f.recsz = std::max(Nint(buf[1]), 0);
    int n = std::max(std::min(fmt ? avail : std::min(l, avail), avail), 0);
    if (fmt && word1 > mxbuf) {
      // Cut to whole lines, so that PREM73 can go on with a new line: 50 words become 48. MXBUF
      // returns that number.
      n = n / 4 * 4;
      mxbuf = n;
      ierr = kif::kLongerThanBuffer;
    } else if (!fmt && nw > mxbuf) {
      ierr = kif::kLongerThanBuffer;
    }
    if (fmt) {
      // These lines are written in 16 columns whatever the width, which is how ReadNamed reads
      // them.
      if (n <= 4 && (key == "IEND" || key.rfind("FORMAT", 0) == 0)) {
        std::string line = name;
        for (int i = 0; i < n; ++i) line += Num(Fmt(0), static_cast<double>(buf[i]));
        st = PutLine(f, line);
      } else {
        st = PutNumbers(f, name, buf, std::min(4, n), width);
        for (int i = 4; !st && i < n; i += 4) st = PutNumbers(f, "", buf + i, std::min(4, n - i), width);
      }
    } else {
      st = PutNamedRecord(f, name, buf, std::min(4, n));
      if (f.recsz > 0) {
        // The four numbers of the first record are not part of the blocks. With 2000 words and a
        // size of 1024 the records hold 4, 1024 and 972 numbers.
        for (std::int64_t i = 4; !st && i < n; i += f.recsz) {
          std::vector<std::byte> r;
          std::int64_t c = std::min<std::int64_t>(f.recsz, n - i);
          AppendNumbers(r, buf + i, c, c, Wide(f));
          st = PutRecord(f, r);
        }
      } else {
        for (int i = 4; !st && i < n; i += 4) st = PutNamedRecord(f, "", buf + i, n - i);
      }
      if (ierr == kif::kLongerThanBuffer) mxbuf = n;
    }
    if (!st && key.rfind("FORMAT", 0) == 0) {
      // The width that readers of the record take.
      int w = key == "FORMAT16" ? 16 : key == "FORMAT24" ? 24 : avail >= 2 ? Nint(buf[1]) : -1;
      // A width outside these values leaves the current one. told_wide follows in either case,
      // since the record is now in the file.
      if ((w >= 0 && w <= 16) || w == 24) f.width = w;
      f.told_wide = Wide(f);
    }
  }
  if (st) WriteError(f, st, ierr);
}

}  // namespace
}  // namespace kif

using kif::S;

void GREC73(FText name, int& nw, float* buf, int& mxbuf, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  // Index 0 means that no file is selected, so it gives no entry and ends in the wrong file type
  // below.
  kif::FileEntry* f = s.infile ? &s.file[static_cast<size_t>(s.infile)] : nullptr;
  if (f && (FEqual(f->form, kif::kFormFormatted) || FEqual(f->form, kif::kFormUnformatted))) {
    kif::SeqGrec(*f, name, nw, buf, mxbuf, ierr);
  } else if (f && FEqual(f->form, kif::kFormDirect)) {
    kif::DirectGrec(name, nw, buf, mxbuf, ierr);
  } else {
    ierr = -kif::kWrongFileType;
    kif::PrintLine("     Impossible file type for operation. " + (f ? f->form : std::string(11, ' ')));
  }
  // The end of the file is an expected result with a negative code and gets no error message.
  if (ierr < 0 && ierr != -kif::kEndOfFile) kif::ErrorReturn("GREC73", ierr);
}

void GREM73(std::string_view name, int& nw, const int* iref, int nref, int ipos, float* buf, int& mxbuf, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  (void)nref;
  (void)ipos;
  kif::FileEntry* f = s.infile ? &s.file[static_cast<size_t>(s.infile)] : nullptr;
  if (f && FEqual(f->form, kif::kFormDirect)) {
    kif::DirectGrem(name, nw, iref, nref, ipos, buf, mxbuf, ierr);
    if (ierr < 0) kif::ErrorReturn("GREM73", ierr);
    return;
  }
  if (!f || !(FEqual(f->form, kif::kFormFormatted) || FEqual(f->form, kif::kFormUnformatted))) {
    ierr = -kif::kWrongFileType;
    kif::PrintLine("     Impossible file type for operation. " + (f ? f->form : std::string(11, ' ')));
    kif::ErrorReturn("GREM73", ierr);
    return;
  }
  // The lookup status is kept apart from IERR and passed on at the end only when the reading
  // itself had nothing to report.
  int ind, gnref, irec, look;
  LOOK73(name, ind, gnref, irec, look);
  if (s.iprsw >= 4) {
    std::string t = "     GREM73, IDGR: " + FPadded(name, 8);
    for (int i = 0; i < std::max(nref, 1); ++i) t += rt::EditI(iref ? iref[i] : 0, 8);
    kif::PrintLine(t);
  }
  int st = 0;
  if (irec == 4) {
    if (f->cut_next == 0) {
      ierr = kif::kPointerOutsideRecord;
      return;
    }
    st = kif::ReadTextLines(*f, gnref == 0, f->cut_next, buf, nw, mxbuf, ierr);
  } else if (irec == 2 || irec == 3 || irec == 5) {
    nw = 0;
    // A waiting name shows that the previous call met the start of the next record, so this one
    // has no more lines.
    if (!kif::Blank(f->next)) {
      ierr = kif::kPointerOutsideRecord;
      return;
    }
    st = kif::ReadUncounted(*f, buf, nw, mxbuf, ierr);
    if (!st && nw == 0 && ierr == 0) ierr = kif::kPointerOutsideRecord;
  } else {
    nw = 0;
    if (f->rest <= 0) {
      ierr = kif::kPointerOutsideRecord;
      return;
    }
    st = kif::ReadCounted(*f, buf, nw, mxbuf, ierr, false);
  }
  if (st) kif::ReadError(*f, st, ierr);
  if (ierr == 0 && (look == kif::kNoPointerTable || look == kif::kUnknownGroupType)) ierr = look;
  if (ierr < 0) kif::ErrorReturn("GREM73", ierr);
}

void PRES73(std::string_view name, int nw, float* buf, int& mxbuf, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  kif::FileEntry* f = s.outfile ? &s.file[static_cast<size_t>(s.outfile)] : nullptr;
  if (f && (FEqual(f->form, kif::kFormFormatted) || FEqual(f->form, kif::kFormUnformatted))) {
    kif::SeqPres(*f, name, nw, buf, mxbuf, ierr);
  } else if (f && FEqual(f->form, kif::kFormDirect)) {
    kif::DirectPres(name, nw, buf, mxbuf, ierr);
    return;
  } else {
    ierr = -kif::kWrongFileType;
    kif::PrintLine("     Impossible file type.");
  }
  if (ierr < 0) {
    kif::PrintLine(" *** ERROR RETURN FROM PRES73, ERROR FLAG =" + rt::EditI(ierr, 6) + rt::EditI(0, 6));
    if (s.iprsw >= 0) kif::PrintLine("     Pointer table error. IDGR:" + FPadded(name, 8));
  }
}

void PTAB73(std::string_view name, const int* itab, int ntab, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  kif::FileEntry* f = s.outfile ? &s.file[static_cast<size_t>(s.outfile)] : nullptr;
  if (f && FEqual(f->form, kif::kFormDirect)) {
    kif::DirectPtab(name, itab, ntab, ierr);
    return;
  }
  // Without an output file there is no table to prepare.
  if (!f || !(FEqual(f->form, kif::kFormFormatted) || FEqual(f->form, kif::kFormUnformatted))) return;
  // NTAB packs three things: hundreds of 2 ask for double precision, the last digit is the number
  // of references, and the lowest two digits are written as the code.
  int h = std::max(ntab / 100, 1);
  int nref = ntab % 10;
  if (nref > 3) {
    ierr = -kif::kCreateTableFailed;
    kif::PrintLine(" *** ERROR PTAB73, FLAG=" + rt::EditI(ierr, 6) +
                   " Failure to create pointer table. IDGR: " + FPadded(name, 8) + rt::EditI(ntab, 8));
    return;
  }
  // Readers know the predefined types themselves. In double precision a definition is still
  // written, because it carries the width.
  if (h == 1 && kif::PredefinedCode(name) >= 0) return;
  std::vector<float> v;
  if (nref >= 0) {
    // The count includes itself, the code, the references and, for double precision, the width,
    // with four as the least. NTAB 202 gives -5, 2, r1, r2, 24.16, which SeqTableDefinition takes
    // apart again.
    int n = h == 2 ? std::max(nref + 3, 4) : std::max(nref + 2, 4);
    v.push_back(static_cast<float>(-n));
    v.push_back(static_cast<float>(ntab % 100));
    for (int i = 0; i < nref; ++i) v.push_back(static_cast<float>(itab[i]));
    if (h == 2) v.push_back(24.16f);
    while (static_cast<int>(v.size()) < n) v.push_back(0);
  } else {
    v = {static_cast<float>(-1 - nref), static_cast<float>(itab[0]), 0, 0};
  }
  std::string nm = FPadded(name, 8);
  // A width change still to be announced goes first, so that readers take the definition in the
  // right width.
  kif::TellWidth(*f, ierr);
  if (ierr < 0) return;
  int st = 0;
  if (FEqual(f->form, kif::kFormFormatted)) {
    st = kif::PutNumbers(*f, nm, v.data(), 4, 16);
    for (size_t i = 4; !st && i < v.size(); i += 4)
      st = kif::PutNumbers(*f, "", v.data() + i, static_cast<int>(std::min<size_t>(4, v.size() - i)), 16);
  } else {
    st = kif::BeginUnformatted(*f, nm);
    if (!st) st = kif::PutNamedRecord(*f, nm, v.data(), 4);
    if (!st && v.size() > 4) {
      std::vector<std::byte> r;
      kif::AppendNumbers(r, v.data() + 4, static_cast<std::int64_t>(v.size()) - 4,
                         static_cast<std::int64_t>(v.size()) - 4, kif::Wide(*f));
      st = kif::PutRecord(*f, r);
    }
  }
  // The definition was still written in the earlier width. The FORMAT24 record after it makes the
  // change known before the first wide record.
  if (!st && h == 2) {
    float fmt[2] = {2.0f, 24.16f};
    int mx = 2, e = 0;
    kif::SeqPres(*f, "FORMAT24", 2, fmt, mx, e);
    f->width = 24;
    if (e < 0) ierr = e;
  }
  if (st) kif::WriteError(*f, st, ierr);
  if (s.iprsw >= 2) kif::PrintLine("     Pointer table information stored. IDGR: " + nm + rt::EditI(ntab, 8));
}

void PREM73(std::string_view name, int nwg, const int* iref, int niref, int iprec, const float* buf, int& nrec,
            int& ierr) {
  kif::State& s = S();
  ierr = 0;
  kif::FileEntry* f = s.outfile ? &s.file[static_cast<size_t>(s.outfile)] : nullptr;
  if (f && FEqual(f->form, kif::kFormDirect)) {
    kif::DirectPrem(name, nwg, iref, niref, iprec, buf, nrec, ierr);
    return;
  }
  if (!f || !(FEqual(f->form, kif::kFormFormatted) || FEqual(f->form, kif::kFormUnformatted))) {
    ierr = -kif::kWrongFileType;
    kif::PrintLine("     Impossible file type for operation." + (f ? f->form : std::string(11, ' ')));
    kif::ErrorReturn("PREM73", ierr);
    return;
  }
  bool fmt = kif::Formatted(*f);
  std::string n8 = FPadded(name, 8);
  if (!fmt && FEqual(name, "IRECSIZE")) {
    ierr = -kif::kUnsupportedGroupType;
    kif::PrintLine("     Impossible data group type. IDGR:" + n8);
    kif::ErrorReturn("PREM73", ierr);
    return;
  }
  int nref = 0, irec = 0;
  kif::TypeOf(name, nref, irec, ierr);
  // A name without a table or known type is no obstacle: its type stays as the lookup gave it and
  // both statuses are cleared.
  if (ierr == kif::kNoPointerTable || ierr == kif::kUnknownGroupType) ierr = 0;
  if (!fmt) f->next = std::string(8, ' ');
  int st = 0;
  if (irec == 4) {
    // First and last line still to be written, as SeqPres or the previous call left them. A first
    // line below 1 means no text is open, and the loop writes nothing.
    int l1 = kif::Nint(f->rnext[2]), l2 = kif::Nint(f->rnext[3]);
    int p = 0;
    for (int l = l1; l <= l2 && l >= 1; ++l) {
      std::string text;
      int m = kif::UnpackAt(buf, p, nrec, 72, text);
      if (m == 0) break;
      if (fmt) {
        st = kif::PutLine(*f, text);
      } else {
        std::vector<std::byte> r;
        kif::Append(r, text.data(), text.size());
        st = kif::PutRecord(*f, r);
      }
      if (st) break;
      p += m;
      // The next line is taken to need as many words as this one. If it would not fit, NREC
      // returns the words used and the next line number is kept for another call.
      if (l < l2 && p + m > nrec) {
        ierr = kif::kLongerThanBuffer;
        nrec = p;
        f->rnext[2] = static_cast<float>(l + 1);
        f->rnext[3] = static_cast<float>(l2);
        break;
      }
    }
  } else {
    bool blocked = !fmt && irec <= 1 && f->recsz > 0;
    // Smallest piece in which the record may be cut: a full block where blocks are used, otherwise
    // a line or record of four numbers.
    int unit = blocked ? static_cast<int>(f->recsz) : 4;
    int n;
    if (nrec < nwg) {
      ierr = kif::kLongerThanBuffer;
      // A short piece in the middle would upset readers, who expect full pieces up to the last.
      // With 3000 of 5000 words and blocks of 1024, 2048 are written and NREC returns 2048, so the
      // caller repeats the other 952.
      n = nrec / unit * unit;
      nrec = n;
    } else {
      n = std::max(nwg, 0);
    }
    int width = kif::Width(*f);
    if (fmt) {
      for (int i = 0; !st && i < n; i += 4) st = kif::PutNumbers(*f, "", buf + i, std::min(4, n - i), width);
    } else if (blocked) {
      for (int i = 0; !st && i < n; i += unit) {
        std::vector<std::byte> r;
        int c = std::min(unit, n - i);
        kif::AppendNumbers(r, buf + i, c, c, kif::Wide(*f));
        st = kif::PutRecord(*f, r);
      }
    } else {
      // A short last record is filled with zeros; readers take from it only what the record type
      // calls for.
      for (int i = 0; !st && i < n; i += 4) st = kif::PutNamedRecord(*f, "", buf + i, n - i);
    }
    if (s.iprsw >= 3)
      kif::PrintLine("     PREM73, IDGR: " + std::string(8, ' ') + rt::EditI(1, 8) + rt::EditI(n, 8) + rt::EditI(n, 8));
  }
  if (st) {
    kif::WriteError(*f, st, ierr);
    kif::ErrorReturn("PREM73", ierr);
  }
}
