// NUL-terminated texts: copies, joins, trimming, case, quoting, tokens,
// string vectors and fixed-width fields.
#include "runtime/text/wf_text.h"

#include <cstdlib>
#include <cstring>

#include "runtime/text/wf_chars.h"

using rt::wf::IsSpace;
using rt::wf::NewText;

// ---------------------------------------------------------------------------
// Texts

int WfStrLen(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

char* WfStrDup(const char* text) { return text ? NewText(text, std::strlen(text)) : nullptr; }

char* WfStrNDup(const char* text, int n) {
  if (!text) return nullptr;
  size_t len = 0;
  // A zero or negative n gives limit 0, so the result is an empty text, not null. The bound is
  // tested before text[len] is read, so the text needs no NUL within its first n characters.
  size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
  while (len < limit && text[len] != '\0') ++len;
  return NewText(text, len);
}

int WfIsEmpty(const char* text) { return (!text || text[0] == '\0') ? 1 : 0; }

int WfIsBlank(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    if (!IsSpace(*p)) return 0;
  }
  // The empty text gets here without entering the loop and counts as blank; null does not,
  // although WfIsEmpty accepts it.
  return 1;
}

char* WfStrCat(const char* a, const char* b) {
  // With both texts null this ends in WfStrDup(nullptr), so the result is null.
  if (!a) return WfStrDup(b);
  if (!b) return WfStrDup(a);
  size_t la = std::strlen(a);
  size_t lb = std::strlen(b);
  char* p = static_cast<char*>(std::malloc(la + lb + 1));
  if (!p) return nullptr;
  std::memcpy(p, a, la);
  // The extra byte copies b's NUL, which ends the joined text.
  std::memcpy(p + la, b, lb + 1);
  return p;
}

char* WfStrAppend(char** var, const char* text) {
  if (!var) return nullptr;
  if (!text) return *var;
  // The join is built before the old block is freed, so text may point into *var itself.
  char* joined = WfStrCat(*var, text);
  if (!joined) return *var;  // out of memory: the variable keeps its text
  std::free(*var);
  *var = joined;
  return joined;
}

void WfStrFree(char** var) {
  if (!var) return;
  std::free(*var);
  *var = nullptr;
}

void WfStrSet(char** var, char* text) {
  // Storing the pointer already held must do nothing: freeing it first would leave *var pointing
  // at a released block.
  if (!var || *var == text) return;
  std::free(*var);
  *var = text;
}

char* WfStrTrim(const char* text) {
  if (!text) return nullptr;
  const char* b = text;
  while (IsSpace(*b)) ++b;
  // Past this test at least one character is not white space, so the backward scan stops there and
  // the result is not empty.
  if (*b == '\0') return nullptr;
  const char* e = b + std::strlen(b);
  while (e > b && IsSpace(e[-1])) --e;
  return NewText(b, static_cast<size_t>(e - b));
}

// Any other letter leaves the text as it is.
void WfStrCase(char** var, char letter) {
  if (!var || !*var) return;
  if (letter == 'U' || letter == 'u') {
    for (char* p = *var; *p; ++p) *p = rt::wf::Upper(*p);
  } else if (letter == 'L' || letter == 'l') {
    for (char* p = *var; *p; ++p) *p = rt::wf::Lower(*p);
  }
}

char* WfStrUpper(const char* text) {
  char* p = WfStrDup(text);
  // A null p, from a null text or a failed allocation, passes through WfStrCase untouched and is
  // returned as null.
  WfStrCase(&p, 'U');
  return p;
}

char* WfStrLower(const char* text) {
  char* p = WfStrDup(text);
  WfStrCase(&p, 'L');
  return p;
}

// ---------------------------------------------------------------------------
// Quoting and tokens

char* WfQuote(const char* text, char q) {
  if (!text || q == '\0') return nullptr;
  size_t len = std::strlen(text);
  // WfQuotedGet reads this form back as one blank, the same result it gives for two adjacent
  // quotes.
  if (len == 0) {
    char buf[3] = {q, ' ', q};
    return NewText(buf, 3);
  }
  // Already quoted: a text of at least two characters that starts and ends
  // with the quote.
  if (len >= 2 && text[0] == q && text[len - 1] == q) return NewText(text, len);
  // Two quotes plus one more for each q inside: a'b has 3 characters and needs 3 + 2 + 1 = 6 for
  // 'a''b'. A text that is a single quote is not taken as quoted and becomes four quotes.
  size_t n = len + 2;
  for (const char* p = text; *p; ++p) {
    if (*p == q) ++n;
  }
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (!out) return nullptr;
  char* o = out;
  *o++ = q;
  for (const char* p = text; *p; ++p) {
    if (*p == q) *o++ = q;
    *o++ = *p;
  }
  *o++ = q;
  *o = '\0';
  return out;
}

char* WfQuoteIfBlank(const char* text, char q) {
  if (!text || q == '\0') return nullptr;
  // Only the blank character counts here; a tab or an embedded q alone leaves the text unquoted.
  if (text[0] == '\0' || std::strchr(text, ' ')) return WfQuote(text, q);
  return WfStrDup(text);
}

char* WfQuotedGet(const char* text, char q, int& pos) {
  if (!text || q == '\0' || pos < 0) return nullptr;
  size_t len = std::strlen(text);
  size_t start = static_cast<size_t>(pos);
  // The range test comes first so that text[start] is not read beyond the text.
  if (start >= len || text[start] != q) return nullptr;
  // Find the closing quote; a doubled quote stands for one.
  size_t count = 0;
  // The first pass counts result characters and finds the closing quote, the second copies. For
  // 'a''b' from pos 0, count is 3, close is 5 and pos ends at 6.
  size_t i = start + 1;
  for (;;) {
    // The text ended without a closing quote; pos has not been written yet, so the caller's
    // position stands.
    if (i >= len) return nullptr;
    if (text[i] == q) {
      if (i + 1 < len && text[i + 1] == q) {
        ++count;
        i += 2;
        continue;
      }
      break;
    }
    ++count;
    ++i;
  }
  size_t close = i;
  // Nothing between the quotes still allocates one character, which stays the blank NewText put
  // there because the copy is skipped.
  char* out = NewText(nullptr, count == 0 ? 1 : count);
  if (!out) return nullptr;
  if (count > 0) {
    char* o = out;
    for (size_t j = start + 1; j < close; ++j) {
      *o++ = text[j];
      if (text[j] == q) ++j;  // the second of a doubled quote
    }
  }
  pos = static_cast<int>(close + 1);
  return out;
}

char* WfNextToken(const char* text, char q, int& pos) {
  if (!text || pos < 0) return nullptr;
  size_t len = std::strlen(text);
  size_t i = static_cast<size_t>(pos);
  // pos may equal the length, which is the normal end, but a larger one would start the scan
  // beyond the NUL.
  if (i > len) return nullptr;
  while (i < len && IsSpace(text[i])) ++i;
  // The skipped white space is kept in pos even when null follows. After an unclosed quote pos
  // therefore stands on that quote, not at the end of the text.
  pos = static_cast<int>(i);
  if (i >= len) return nullptr;
  if (q != '\0' && text[i] == q) return WfQuotedGet(text, q, pos);
  // A quote after the first character is ordinary: a'b c gives a'b.
  size_t b = i;
  while (i < len && !IsSpace(text[i])) ++i;
  char* out = NewText(text + b, i - b);
  if (out) pos = static_cast<int>(i);
  return out;
}

// ---------------------------------------------------------------------------
// String vectors and fixed-width fields

char** WfPtrVecNew(int n) {
  if (n < 1) return nullptr;
  // The entries start null, so WfStrVecFree can release a vector that is only partly filled.
  return static_cast<char**>(std::calloc(static_cast<size_t>(n), sizeof(char*)));
}

void WfStrVecFree(int n, char** vec) {
  if (!vec) return;
  for (int i = 0; i < n; ++i) std::free(vec[i]);
  std::free(vec);
}

char** WfStrVecDup(int n, const char* const* vec) {
  if (n < 1 || !vec) return nullptr;
  char** out = WfPtrVecNew(n);
  if (!out) return nullptr;
  for (int i = 0; i < n; ++i) {
    // Null entries are skipped here, so a null from WfStrDup below can only mean that memory ran
    // out.
    if (!vec[i]) continue;
    out[i] = WfStrDup(vec[i]);
    if (!out[i]) {
      WfStrVecFree(n, out);
      return nullptr;
    }
  }
  return out;
}

int WfStrVecMaxLen(int n, const char* const* vec) {
  if (!vec || n < 1) return 0;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    int l = WfStrLen(vec[i]);
    if (l > m) m = l;
  }
  return m;
}

namespace {
// Sum of the field widths and gaps; false for a negative width or gap.
bool FieldLayout(int n, const int* widths, int gap, long long& widthSum) {
  if (!widths || gap < 0) return false;
  // The total covers the widths alone; WfJoinFields adds the gaps itself. It is a long long
  // because int widths can add up to more than an int holds.
  widthSum = 0;
  for (int i = 0; i < n; ++i) {
    if (widths[i] < 0) return false;
    widthSum += widths[i];
  }
  return true;
}
}  // namespace

char** WfSplitFields(const char* text, int n, const int* widths, int gap) {
  long long widthSum = 0;
  if (n < 1 || !text || !FieldLayout(n, widths, gap, widthSum)) return nullptr;
  size_t len = std::strlen(text);
  char** out = WfPtrVecNew(n);
  if (!out) return nullptr;
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t w = static_cast<size_t>(widths[i]);
    // The field starts as w blanks, so whatever the text does not cover stays padded. With widths
    // 3 and 2 and gap 1, "abcde" gives "abc" and "e ".
    char* f = NewText(nullptr, w);
    if (!f) {
      WfStrVecFree(n, out);
      return nullptr;
    }
    // Without this test len - start would wrap round as an unsigned number once the text is used
    // up.
    if (start < len) {
      size_t have = len - start < w ? len - start : w;
      std::memcpy(f, text + start, have);
    }
    out[i] = f;
    start += w + static_cast<size_t>(gap);
  }
  return out;
}

char* WfJoinFields(const char* const* vec, int n, const int* widths, int gap) {
  long long widthSum = 0;
  if (n < 1 || !FieldLayout(n, widths, gap, widthSum)) return nullptr;
  // Gaps lie only between fields: widths 3 and 2 with gap 1 make 3 + 2 + 1 = 6 characters.
  size_t total = static_cast<size_t>(widthSum) + static_cast<size_t>(n - 1) * static_cast<size_t>(gap);
  char* out = NewText(nullptr, total);
  if (!out) return nullptr;
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t w = static_cast<size_t>(widths[i]);
    // A null vector is accepted too and leaves the whole line blank.
    if (vec && vec[i]) {
      size_t l = std::strlen(vec[i]);
      std::memcpy(out + start, vec[i], l < w ? l : w);
    }
    start += w + static_cast<size_t>(gap);
  }
  return out;
}
