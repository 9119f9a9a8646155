/*
 * Edits fixed-length, blank-padded fields in place and converts between such fields and numbers.
 * Columns count from 1 in Put, Place and sub, while text[i] counts from 0. For output, a number
 * first becomes a plain string, through to_chars in WFITOC or through RealToText for WFRTOC and
 * WFDTOC; Place then adjusts it in the field or writes asterisks when it does not fit. For input,
 * WFCTOR and WFCTOD share TextToReal, and WFCTOI builds on WFCTOD. No state is kept between calls:
 * results come back in the field, the return value and the reference parameters.
 */
#include "runtime/text/wf_padded.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/text/format.h"
#include "runtime/text/wf_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\0'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
// Handles ASCII letters only and does not depend on the locale; other bytes pass unchanged.
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Writes s into columns from..from+len(s)-1 (1-based) of text, within it.
void Put(FText text, int from, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    // Columns outside the field are skipped without shifting the rest: "AB" from column 0 puts "B"
    // in column 1.
    int col = from + static_cast<int>(i);
    if (col >= 1 && col <= text.size()) text[col - 1] = s[i];
  }
}

// Places a result in TEXT by ADJUST ("C", "R", else left) within NT columns.
void Place(std::string_view result, std::string_view adjust, FText text, int nt, int& len) {
  const int l = text.size();
  nt = Clamp(nt, 0, l);
  const int rl = static_cast<int>(result.size());
  const char a = adjust.empty() ? ' ' : adjust[0];
  // Here NT is the limit and the whole field is blanked first. For left adjustment NT plays no
  // part and the field length is the limit.
  if (a == 'C' || a == 'R') {
    text.fill(' ');
    len = nt;
    if (rl > nt) {
      text.sub(1, nt).fill('*');
      return;
    }
    // With NT 8 and a result of 3 characters, "C" starts in column 3 and "R" in column 6; when
    // centring, an odd blank falls on the right.
    Put(text, (a == 'C' ? (nt - rl) / 2 : nt - rl) + 1, result);
    return;
  }
  if (rl > l) {
    text.fill('*');
    len = l;
    return;
  }
  text.assign(result);
  len = rl;
}

// The Pretty form: the general edit with one digit before the point in the
// exponent form, tidied.
std::string Pretty(double v, bool single, int ndig, int l) {
  const int wmax = single ? 24 : 30;
  int d = ndig <= 0 ? (single ? 6 : 11) : std::min(ndig, 35);
  const bool neg = v < 0;
  const double a = std::fabs(v);
  int w = 0;
  auto exponent_case = [&] {
    w = std::min(l, wmax);
    // The 6 columns are the leading digit, the point and a four-column exponent; a negative value
    // needs one more for its sign.
    d = std::max(std::min(d, w - (neg ? 7 : 6)), 0);
  };
  if (v != 0 && (a < 0.1 || a > std::pow(10.0, d))) {
    exponent_case();
  } else {
    // The fixed form is written in w - 4 columns, at most the length of
    // TEXT: d significant digits, the point and the sign of a negative value.
    w = std::min(l + 4, wmax);
    // For a negative value in a field of 8 columns w is 12 and d at most 6, which fits "-123.456"
    // exactly.
    d = std::max(std::min(d, w - (neg ? 6 : 5)), 0);
    // A value that rounds up to 10^d takes the exponent form of the general
    // edit, which needs more columns than the fixed form.
    if (a >= std::pow(10.0, d) - 0.5) exponent_case();
  }
  if (w < 1) return {};
  char fmt[32];
  // For 100 as double in 20 columns with 6 digits this gives "(1PG24.6)"; the edit writes
  // "100.000" and the tidying leaves "100.0".
  int n = std::snprintf(fmt, sizeof fmt, "(1PG%d.%d)", w, d);
  rt::Format f(std::string_view(fmt, static_cast<size_t>(n)));
  rt::FmtValue val = single ? rt::FmtValue(static_cast<float>(v)) : rt::FmtValue(v);
  std::vector<std::string> recs;
  if (f.Write(std::span<const rt::FmtValue>(&val, 1), recs) != rt::kFmtOk || recs.empty()) return {};
  std::string_view s = recs[0];

  // Tidy: from the first non-blank to the next blank; a zero exponent is
  // dropped and trailing zeros after the first decimal.
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  s = s.substr(b);
  // The fixed form of the G edit ends in four blanks, which are cut here.
  s = s.substr(0, std::min(s.find(' '), s.size()));
  size_t ex = s.size();
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    // An exponent may also be a bare sign after a digit, as in "1.0+100". The scan starts at 1 so
    // that the sign of the number is not taken for one.
    if (c == 'E' || (!single && c == 'D') || ((c == '+' || c == '-') && s[i - 1] >= '0' && s[i - 1] <= '9')) {
      ex = i;
      break;
    }
  }
  std::string_view mant = s.substr(0, ex);
  std::string_view expo = s.substr(ex);
  if (expo == "E+00" || (!single && expo == "D+00")) expo = {};
  size_t point = mant.find('.');
  if (point != std::string_view::npos) {
    // Keeps the point and one decimal; the minimum covers a mantissa that ends at the point.
    size_t keep = std::min(point + 2, mant.size());
    size_t last = mant.size();
    while (last > keep && mant[last - 1] == '0') --last;
    mant = mant.substr(0, last);
  }
  // The views point into recs, so the text is copied before recs is destroyed.
  std::string out(mant);
  out.append(expo);
  return out;
}

// Both precisions come in as double; SINGLE turns the value back into a float for the edit and
// selects its limits. A FORM that begins with neither "(" nor "P" leaves the result empty, and
// Place still runs to set the field and LEN.
void RealToText(double v, bool single, std::string_view adjust, std::string_view form, int ndig, FText text, int nt,
                int& len) {
  const int wmax = single ? 24 : 30;
  std::string result;
  if (!form.empty() && form[0] == '(') {
    rt::Format f(FTrim(form));
    rt::FmtValue val = single ? rt::FmtValue(static_cast<float>(v)) : rt::FmtValue(v);
    std::vector<std::string> recs;
    int st = f.Write(std::span<const rt::FmtValue>(&val, 1), recs);
    // The format must yield exactly one record of at most wmax characters; otherwise the columns
    // are starred and Place is not used.
    if (st != rt::kFmtOk || recs.size() != 1 || static_cast<int>(recs[0].size()) > wmax) {
      nt = Clamp(nt, 0, text.size());
      text.sub(1, nt).fill('*');
      len = nt;
      return;
    }
    // Blanks from the format's own width are removed, so that ADJUST alone decides the position.
    result.assign(FTrimBoth(recs[0]));
  } else if (!form.empty() && form[0] == 'P') {
    result = Pretty(v, single, ndig, text.size());
  }
  Place(result, adjust, text, nt, len);
}

}  // namespace

int WFLENT(std::string_view text) { return FUsedLength(text); }

int WFFNBP(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsBlank(text[i])) return static_cast<int>(i) + 1;
  }
  return static_cast<int>(text.size()) + 1;
}

void WFEDIT(FText text, std::string_view option) {
  // Missing option characters count as blanks, so a short OPTION is never read past its end.
  const char o1 = option.size() > 0 ? ToUpper(option[0]) : ' ';
  const char o2 = option.size() > 1 ? ToUpper(option[1]) : ' ';
  const int l = text.size();
  if (o1 == 'U') {
    for (int i = 0; i < l; ++i) text[i] = ToUpper(text[i]);
  } else if (o1 == 'L' && o2 == 'O') {
    for (int i = 0; i < l; ++i) text[i] = ToLower(text[i]);
  } else if (o1 == 'I') {
    for (int i = 0; i < l; ++i) {
      // A single lower-case letter anywhere leaves the whole text as it is.
      if (IsLower(text[i])) return;
    }
    for (int i = 1; i < l; ++i) {
      // Only a blank starts a new word: "PRINT DATA" becomes "Print Data", but "PR-SET" becomes
      // "Pr-set".
      if (IsUpper(text[i]) && text[i - 1] != ' ') text[i] = ToLower(text[i]);
    }
  } else if ((o1 == 'L' && o2 == 'E') || o1 == 'R' || o1 == 'C') {
    int first = WFFNBP(text.view());
    int last = WFLENT(text.view());
    // A blank text has no used part, and first would lie after last in the substring below.
    if (last == 0) return;
    // A copy is needed because the fill below overwrites the field that the view refers to.
    std::string used(text.view().substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
    int n = static_cast<int>(used.size());
    int start = 1;
    if (o1 == 'R') {
      start = l - n + 1;
    } else if (o1 == 'C') {
      int free = l - n;
      // With 5 free columns the text starts in column 3; an "L" as seventh option character moves
      // it to column 4.
      start = free / 2 + 1;
      if (free % 2 == 1 && option.size() >= 7 && (option[6] == 'L' || option[6] == 'l')) ++start;
    }
    text.fill(' ');
    Put(text, start, used);
  }
}

namespace {

enum class Match { kNone, kAbbrev, kExact };

// Walks both texts together; where they differ, only a hyphen in the key may skip the rest of the
// entry's current part. For "PR-SET" and "PRINT-SETTINGS" the hyphen meets "I", skips to the
// entry's hyphen, and "SET" then matches.
Match AbbrevMatch(std::string_view key, std::string_view entry) {
  const size_t lk = static_cast<size_t>(FUsedLength(key));
  const size_t le = static_cast<size_t>(FUsedLength(entry));
  size_t ik = 0, ie = 0;
  bool skipped = false;
  while (ik < lk && ie < le) {
    char kc = ToUpper(key[ik]);
    char ec = ToUpper(entry[ie]);
    if (kc == ec) {
      ++ik;
      ++ie;
      continue;
    }
    if (kc != '-') return Match::kNone;
    while (ie < le && entry[ie] != ' ' && entry[ie] != '-') ++ie;
    // A blank ends the skip, so the hyphen must belong to the same word of the entry.
    if (ie >= le || entry[ie] != '-') return Match::kNone;
    skipped = true;
    ++ik;
    ++ie;
  }
  // The loop ends when either text runs out, so the key may also be the longer one. Equal length
  // alone does not prove an exact match: "P-SETT" reaches the end of "PR-SET" after a skip.
  return (!skipped && lk == le) ? Match::kExact : Match::kAbbrev;
}

template <class Entry>
int AbbrevFind(std::string_view key, int n, Entry entry) {
  // A blank key runs through no comparison and would count as an abbreviation of every entry that
  // is not blank.
  const bool blank_key = FUsedLength(key) == 0;
  int found = 0, count = 0;
  for (int i = 1; i <= n; ++i) {
    Match m = AbbrevMatch(key, entry(i - 1));
    // An exact match ends the search even when several abbreviations were counted before it.
    if (m == Match::kExact) return i;
    if (m == Match::kAbbrev && !blank_key) {
      found = i;
      ++count;
    }
  }
  if (count == 1) return found;
  return count == 0 ? 0 : -count;
}

}  // namespace

int WFABBR(std::string_view key, std::string_view list, int n) {
  if (n < 1) return 0;
  // The division rounds down: 20 characters for 3 entries give fields of 6, and the last 2
  // characters are not used.
  const size_t el = list.size() / static_cast<size_t>(n);
  return AbbrevFind(key, n, [&](int i) { return list.substr(static_cast<size_t>(i) * el, el); });
}

int WFABBR(std::string_view key, const std::string_view* list, int n) {
  if (n < 1 || list == nullptr) return 0;
  return AbbrevFind(key, n, [&](int i) { return list[i]; });
}

int WFABBR(std::string_view key, std::span<const std::string_view> list) {
  return WFABBR(key, list.data(), static_cast<int>(list.size()));
}

void WFITEM(std::string_view text, int n, std::string_view sep, FText item, int& status) {
  status = 0;
  // Blanked first, so each early return leaves a blank ITEM. TEXT must therefore not share storage
  // with ITEM.
  item.fill(' ');
  if (n < 1) return;
  // An empty separator would match at every position without advancing, and the skip loop below
  // would not end.
  if (sep.empty()) {
    if (n == 1)
      item.assign(text);
    else
      status = -1;
    return;
  }
  const size_t l = text.size();
  size_t pos = 0;
  // Each round skips a run of separators and then finds one item. With "," the text ",,A,,B" gives
  // "A" for N 1, "B" for N 2 and STATUS -1 for N 3.
  for (int k = 1;; ++k) {
    while (pos < l && text.substr(pos, sep.size()) == sep) pos += sep.size();
    if (pos >= l) {
      status = -1;
      return;
    }
    size_t end = text.find(sep, pos);
    if (end == std::string_view::npos) end = l;
    if (k == n) {
      item.assign(text.substr(pos, end - pos));
      return;
    }
    pos = end;
  }
}

void WFAPND(FText text, std::string_view option, int nblank, std::string_view word, int nmax, int& len) {
  const int used = text.used();
  // The option must match in full and in case, unlike the options of WFEDIT.
  if (FTrim(option) != "Append") {
    len = used;
    return;
  }
  nblank = std::max(nblank, 0);
  len = used + nblank + FUsedLength(word);
  // LEN is already set, so the caller learns the length needed even when nothing is written.
  if (len > nmax) return;
  const int col = used + nblank + 1;
  if (col <= text.size()) text.sub(col, text.size()).assign(word);
}

void WFAPPI(FText text, int nblank, int ival) {
  const int col = text.used() + std::max(nblank, 0) + 1;
  if (col > text.size()) return;
  int len = 0;
  FText rest = text.sub(col, text.size());
  // Only the part from col onward is passed on, so asterisks for a number that does not fit leave
  // the earlier text alone.
  WFITOC(ival, "Left", rest, rest.size(), len);
}

void WFPADB(FText text, int nblank, std::string_view fill) {
  const int col = text.used() + std::max(nblank, 0) + 1;
  if (col > text.size()) return;
  text.sub(col, text.size()).assign(fill);
}

void WFSHFT(FText text, int& pos, int nblank, std::string_view word, int lword) {
  const int l = text.size();
  const int from = std::max(pos, 0) + 1;
  if (from <= l) text.sub(from, l).fill(' ');
  const int nw = Clamp(lword, 0, static_cast<int>(word.size()));
  // A negative NBLANK moves the start back over earlier text: POS 5 with NBLANK -2 starts in
  // column 4.
  Put(text, std::max(pos + nblank, 0) + 1, word.substr(0, static_cast<size_t>(nw)));
  // POS advances by LWORD as given, even when WORD is shorter or was cut at the end of the field.
  pos += nblank + lword;
}

void WFITOC(int ival, std::string_view adjust, FText text, int nt, int& len) {
  char num[24];
  auto res = std::to_chars(num, num + sizeof num, ival);
  std::string_view s(num, static_cast<size_t>(res.ptr - num));
  if (!adjust.empty() && adjust[0] == 'Z') {
    nt = Clamp(nt, 0, text.size());
    len = nt;
    FText field = text.sub(1, nt);
    // The sign counts towards the width. NT 0 also ends here, so field[0] below exists.
    if (static_cast<int>(s.size()) > nt) {
      field.fill('*');
      return;
    }
    field.fill('0');
    std::string_view digits = s;
    if (ival < 0) {
      field[0] = '-';
      digits.remove_prefix(1);
    }
    // For -12 in 5 columns the field is "-0000" by now, and "12" goes to column 4, giving "-0012".
    Put(field, nt - static_cast<int>(digits.size()) + 1, digits);
    return;
  }
  Place(s, adjust, text, nt, len);
}

void WFRTOC(float rval, std::string_view adjust, std::string_view form, int ndig, FText text, int nt, int& len) {
  RealToText(rval, true, adjust, form, ndig, text, nt, len);
}

void WFDTOC(double dval, std::string_view adjust, std::string_view form, int ndig, FText text, int nt, int& len) {
  RealToText(dval, false, adjust, form, ndig, text, nt, len);
}

namespace {

template <class T>
T TextToReal(std::string_view text, int& status) {
  std::string_view used = FTrim(text);
  status = 0;
  // The length 2 is given because the literal contains a NUL; texts of blanks and NULs both count
  // as blank.
  if (used.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos) return 0;
  if (used.find_first_of("0123456789") == std::string_view::npos) {
    status = -3;
    return 0;
  }
  T v{};
  int st = rt::ReadRealField(used, 0, v);
  if (st != rt::kFmtOk) {
    status = st;
    return 0;
  }
  return v;
}

}  // namespace

float WFCTOR(std::string_view text, int& status) { return TextToReal<float>(text, status); }

double WFCTOD(std::string_view text, int& status) { return TextToReal<double>(text, status); }

int WFCTOI(std::string_view text, int& status) {
  double v = WFCTOD(text, status);
  if (status != 0) return 0;
  constexpr double kMax = 2147483647.0;
  // Tested before the cast, which is undefined beyond the int range. -2147483648 is also limited,
  // to -2147483647.
  if (std::fabs(v) > kMax) {
    status = -1;
    return v < 0 ? -2147483647 : 2147483647;
  }
  double t = std::trunc(v);
  // "-3.7" gives -3 with STATUS -2, while "3.0" gives 3 with STATUS 0.
  status = t != v ? -2 : 0;
  return static_cast<int>(t);
}

int WFMTCH(std::string_view text, int ltext, std::string_view pattern, int lpat) {
  auto part = [](std::string_view s, int n) {
    // Lengths outside the text are brought into range, so a negative one means an empty text.
    n = std::clamp(n, 0, static_cast<int>(s.size()));
    return std::string(FTrim(s.substr(0, static_cast<size_t>(n))));
  };
  // WfWildMatch takes NUL-terminated texts, which a view does not guarantee, hence the copies.
  const std::string t = part(text, ltext);
  const std::string p = part(pattern, lpat);
  return WfWildMatch(p.c_str(), t.c_str(), 1) ? 1 : 0;
}
