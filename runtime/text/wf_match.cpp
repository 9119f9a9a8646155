// Comparison, numeric-aware ordering, wildcard and abbreviation matching of
// NUL-terminated texts, and searches over string vectors.
#include <cstring>

#include "runtime/text/wf_chars.h"
#include "runtime/text/wf_text.h"

using rt::wf::IsDigit;
using rt::wf::Upper;

namespace {

constexpr char kWildAny = '*';
constexpr char kWildOne = '&';

// Gives the offset from 0 of the first occurrence. An empty pattern is found at 0 in any non-null
// text, even an empty one.
int FindIn(const char* pattern, const char* text, bool noCase) {
  if (!pattern || !text) return -1;
  size_t lp = std::strlen(pattern);
  size_t lt = std::strlen(text);
  if (lp > lt) return -1;
  for (size_t i = 0; i + lp <= lt; ++i) {
    size_t k = 0;
    while (k < lp && (noCase ? Upper(text[i + k]) == Upper(pattern[k]) : text[i + k] == pattern[k])) ++k;
    if (k == lp) return static_cast<int>(i);
  }
  return -1;
}

// A text seen as padded to a common length n: the part up to its last
// non-digit, blanks, then its trailing digits.
struct NumView {
  const char* s;
  size_t len;
  size_t head;  // characters up to and including the last non-digit
  size_t n;     // common length
  // Maps a padded position to the stored text: "A9" seen at length 3 has head 1 and shift 1, so it
  // reads "A 9".
  char at(size_t i) const {
    if (i < head) return s[i];
    size_t shift = n - len;
    if (i < head + shift) return ' ';
    return s[i - shift];
  }
};

// Gives 0 for a text of digits alone, which puts the padding blanks in front, and len for a text
// that does not end in a digit.
size_t HeadLength(const char* s, size_t len) {
  size_t h = len;
  while (h > 0 && IsDigit(s[h - 1])) --h;
  return h;
}

// '*' any sequence, '&' one character. Walks text and pattern once,
// going back only to the last star, so the work stays within
// pattern length times text length.
bool WildMatchFrom(const char* p, const char* t, bool noCase) {
  const char* starP = nullptr;
  const char* starT = nullptr;
  while (*t != '\0') {
    // Tested before the literal comparison so that a star in the pattern stays a wildcard even
    // when the text holds a star at that place.
    if (*p == kWildAny) {
      starP = p++;
      starT = t;
      continue;
    }
    if (*p != '\0' && (*p == kWildOne || (noCase ? Upper(*p) == Upper(*t) : *p == *t))) {
      ++p;
      ++t;
      continue;
    }
    if (!starP) return false;
    // Lets the last star take one more character and retries what follows it. With "*ab" on "aab",
    // the second "a" fails against "b", so the retry starts at that "a" and succeeds.
    p = starP + 1;
    t = ++starT;
  }
  while (*p == kWildAny) ++p;
  // With the text used up, only stars may be left over: "AB*" matches "AB", but "AB&" does not.
  return *p == '\0';
}

}  // namespace

int WfStrEq(const char* a, const char* b) { return (a && b && std::strcmp(a, b) == 0) ? 1 : 0; }

// Null texts are unequal even to each other, while n <= 0 compares nothing and reports equality.
int WfStrNEq(const char* a, const char* b, int n) {
  if (!a || !b) return 0;
  return std::strncmp(a, b, n > 0 ? static_cast<size_t>(n) : 0) == 0 ? 1 : 0;
}

int WfStrEqNoCase(const char* a, const char* b) {
  if (!a || !b) return 0;
  for (;; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return 0;
    if (*a == '\0') return 1;
  }
}

int WfStrNEqNoCase(const char* a, const char* b, int n) {
  if (!a || !b) return 0;
  for (int i = 0; i < n; ++i, ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return 0;
    // Both texts end here, since the characters were just found equal; going on would read past
    // their terminators.
    if (*a == '\0') return 1;
  }
  return 1;
}

int WfStrFind(const char* pattern, const char* text) { return FindIn(pattern, text, false); }

int WfStrFindNoCase(const char* pattern, const char* text) { return FindIn(pattern, text, true); }

// Orders trailing numbers by size: "A9" is read as "A 9" against "A10", and the blank sorts below
// "1", so "A9" comes first. Case is ignored, and a null text sorts before any other.
int WfStrCmpNum(const char* a, const char* b) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  size_t la = std::strlen(a);
  size_t lb = std::strlen(b);
  NumView va{a, la, la, la};
  NumView vb{b, lb, lb, lb};
  // Equal lengths would give a shift of 0, so padding is set up only for differing lengths, and
  // only when both texts end in a digit.
  if (la != lb && la > 0 && lb > 0 && IsDigit(a[la - 1]) && IsDigit(b[lb - 1])) {
    size_t n = la > lb ? la : lb;
    va = NumView{a, la, HeadLength(a, la), n};
    vb = NumView{b, lb, HeadLength(b, lb), n};
  }
  for (size_t i = 0;; ++i) {
    bool endA = i >= va.n;
    bool endB = i >= vb.n;
    if (endA || endB) {
      if (endA && endB) return 0;
      return endA ? -1 : 1;
    }
    // The cast fixes the order whether plain char is signed or not: bytes from 0x80 up become
    // negative and sort before ASCII.
    auto ca = static_cast<signed char>(Upper(va.at(i)));
    auto cb = static_cast<signed char>(Upper(vb.at(i)));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

int WfHasWildcard(const char* text) {
  if (!text) return 0;
  return (std::strchr(text, kWildAny) || std::strchr(text, kWildOne)) ? 1 : 0;
}

int WfWildMatch(const char* pattern, const char* text, int caseFlag) {
  if (!pattern || !text) return 0;
  return WildMatchFrom(pattern, text, caseFlag == 0) ? 1 : 0;
}

// Returns 0 for no match, -1 when key spells the whole name, and otherwise the name's length for
// an abbreviation. Key "A-B" fits "ALPHA-BETA" and gives 10.
int WfAbbrevMatch(const char* name, const char* key) {
  if (!name || !key || key[0] == '\0') return 0;
  bool nameHasBlank = std::strchr(name, ' ') != nullptr;
  const char* n = name;
  const char* k = key;
  for (; *k != '\0'; ++k) {
    char kc = Upper(*k);
    if (Upper(*n) == kc && *n != '\0') {
      ++n;
      continue;
    }
    // A hyphen of the key skips the rest of the name's hyphen part.
    if (kc == '-' && k != key && !nameHasBlank) {
      // The search starts at the current name position, so each key hyphen moves to a later part.
      // A key that begins with a hyphen, or a name holding a blank, gets no such skip.
      const char* h = std::strchr(n, '-');
      if (!h) return 0;
      n = h + 1;
      continue;
    }
    return 0;
  }
  size_t ln = std::strlen(name);
  // Each key character uses up at least one name character and a skip uses more, so equal lengths
  // mean a full match without skips.
  if (std::strlen(key) == ln) return -1;
  // This name has to be given in full: "EXI" is refused, while "exit" has already returned -1.
  if (WfStrEqNoCase(name, "EXIT")) return 0;
  return static_cast<int>(ln);
}

int WfNameMatch(const char* name, const char* pattern) {
  if (WfHasWildcard(pattern)) return WfWildMatch(pattern, name, 0);
  return WfAbbrevMatch(name, pattern) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// String vector searches

int WfVecFind(const char* name, const char* const* vec, int n) {
  if (!name || !vec) return -1;
  for (int i = 0; i < n; ++i) {
    if (WfStrEq(vec[i], name)) return i;
  }
  return -1;
}

int WfVecFindNoCase(const char* name, const char* const* vec, int n) {
  if (!name || !vec) return -1;
  for (int i = 0; i < n; ++i) {
    if (WfStrEqNoCase(vec[i], name)) return i;
  }
  return -1;
}

namespace rt::wf {
// The abbreviation search over a sequence of texts; next(i) gives entry i or
// stops the walk by returning false.
template <typename Next>
int AbbrevFind(const char* key, Next next) {
  // An exact match outranks abbreviations: "ST" finds entry 0 of "ST", "STOP", but is ambiguous
  // (-1) for "START", "STOP". No match at all gives -2, and so does an empty key.
  int exact = -1;
  int abbrev = -1;
  int abbrevCount = 0;
  const char* entry = nullptr;
  for (int i = 0; next(i, entry); ++i) {
    int m = WfAbbrevMatch(entry, key);
    if (m == -1) {
      // A second exact match makes the key ambiguous whatever follows, so the walk ends here.
      if (exact >= 0) return -1;
      exact = i;
    } else if (m > 0) {
      ++abbrevCount;
      if (exact < 0) abbrev = i;
    }
  }
  if (exact >= 0) return exact;
  if (abbrevCount == 1) return abbrev;
  return abbrevCount > 1 ? -1 : -2;
}
}  // namespace rt::wf

int WfVecAbbrevFind(const char* const* vec, int n, const char* key) {
  if (!vec || !key || n < 1) return -2;
  return rt::wf::AbbrevFind(key, [&](int i, const char*& e) {
    if (i >= n) return false;
    e = vec[i];
    return true;
  });
}

int WfVecAbbrevFind(const std::vector<std::string>& vec, const char* key) {
  if (!key || vec.empty()) return -2;
  return rt::wf::AbbrevFind(key, [&](int i, const char*& e) {
    if (i >= static_cast<int>(vec.size())) return false;
    e = vec[static_cast<size_t>(i)].c_str();
    return true;
  });
}

int WfListAbbrevFind(WfListNode* list, const char* key) {
  if (!list || !key) return -2;
  WfListNode* node = list;
  return rt::wf::AbbrevFind(key, [&](int i, const char*& e) {
    // Steps once per call after the first, which relies on AbbrevFind asking for entries 0, 1, 2
    // in order and stopping at the first false.
    if (i > 0) node = node->next;
    if (!node) return false;
    e = node->text;
    return true;
  });
}

int WfVecWildFlags(const char* pattern, const char* const* vec, int n, int* flags, int caseFlag) {
  // Cleared before the early return, so the caller's flags are defined even when vec is null.
  if (flags) {
    for (int i = 0; i < n; ++i) flags[i] = 0;
  }
  if (!vec) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (WfWildMatch(pattern, vec[i], caseFlag)) {
      ++count;
      if (flags) flags[i] = 1;
    }
  }
  return count;
}

// Compares converted values, not spellings, so different texts match when they convert to the same
// float. If text itself does not convert, the result is 0 with all flags cleared.
int WfVecRealFlags(const char* text, const char* const* vec, int n, int* flags) {
  if (flags) {
    for (int i = 0; i < n; ++i) flags[i] = 0;
  }
  float v = 0.0f;
  if (!vec || !WfTextToReal(text, v)) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    float e = 0.0f;
    if (WfTextToReal(vec[i], e) && e == v) {
      ++count;
      if (flags) flags[i] = 1;
    }
  }
  return count;
}

// Works as WfVecRealFlags does, but in double precision, which can tell apart numbers that
// coincide as floats.
int WfVecDblFlags(const char* text, const char* const* vec, int n, int* flags) {
  if (flags) {
    for (int i = 0; i < n; ++i) flags[i] = 0;
  }
  double v = 0.0;
  if (!vec || !WfTextToDbl(text, v)) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double e = 0.0;
    if (WfTextToDbl(vec[i], e) && e == v) {
      ++count;
      if (flags) flags[i] = 1;
    }
  }
  return count;
}

// Sorts in place by moving pointers, so the texts stay where they are. Entries that compare equal,
// such as "a" and "A", may change their relative order.
void WfVecSort(int n, char** vec) {
  if (!vec || n < 1) return;
  // Shell sort with the gaps 2^m - 1, m from floor(log2 n) + 1 down to 1.
  int m = 0;
  while ((static_cast<long long>(n) >> (m + 1)) > 0) ++m;
  // For n = 10, m is 3 and the gaps are 15, 7, 3, 1. The first pass does nothing because its gap
  // exceeds n; the last, with gap 1, is a plain insertion sort that completes the order.
  long long g = (1LL << (m + 1)) - 1;
  for (; g > 0; g /= 2) {
    for (long long i = g; i < n; ++i) {
      for (long long j = i; j >= g && WfStrCmpNum(vec[j], vec[j - g]) < 0; j -= g) {
        char* t = vec[j];
        vec[j] = vec[j - g];
        vec[j - g] = t;
      }
    }
  }
}
