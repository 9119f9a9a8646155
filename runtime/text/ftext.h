// Blank-padded texts: a fixed-length character field and its length.
//
// Routines of kind 1 take their input texts as std::string_view (pointer and
// length, blank-padded) and their output or in-out texts as FText, a
// non-owning view over a writable character buffer of fixed length.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

// Length of a blank-padded text without trailing blanks and NUL characters.
inline int FUsedLength(std::string_view s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

// The used part of a blank-padded text (trailing blanks and NULs removed).
inline std::string_view FTrim(std::string_view s) { return s.substr(0, static_cast<size_t>(FUsedLength(s))); }

// Leading and trailing blanks removed.
inline std::string_view FTrimBoth(std::string_view s) {
  s = FTrim(s);
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\0')) ++i;
  return s.substr(i);
}

// At most the first N characters of S.
inline std::string_view FCut(std::string_view s, int n) {
  return s.substr(0, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(s.size()))));
}

// S cut or blank-padded to N characters.
inline std::string FPadded(std::string_view s, int n) {
  std::string t(FCut(s, n));
  t.resize(static_cast<size_t>(std::max(n, 0)), ' ');
  return t;
}

// S with its letters a-z in upper case.
inline std::string Upper(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

// The first character of an option text in upper case, or a blank.
inline char Letter(std::string_view option) {
  return option.empty() ? ' '
                        : (option[0] >= 'a' && option[0] <= 'z' ? static_cast<char>(option[0] - 'a' + 'A') : option[0]);
}

// Comparison of two blank-padded texts: the shorter one is taken as padded
// with blanks, so "AB" equals "AB   ".
inline bool FEqual(std::string_view a, std::string_view b) { return FTrim(a) == FTrim(b); }

class FText {
 public:
  FText(char* p, int n) : p_(p), n_(n < 0 ? 0 : n) {}
  template <size_t N>
  FText(char (&buf)[N]) : p_(buf), n_(static_cast<int>(N)) {}              // NOLINT: whole field
  FText(std::string& s) : p_(s.data()), n_(static_cast<int>(s.size())) {}  // NOLINT

  int size() const { return n_; }
  char* data() const { return p_; }
  char& operator[](int i) const { return p_[i]; }
  std::string_view view() const { return {p_, static_cast<size_t>(n_)}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string_view trimmed() const { return FTrim(view()); }
  int used() const { return FUsedLength(view()); }
  std::string str() const { return std::string(trimmed()); }

  // Fills the whole field with c.
  void fill(char c = ' ') const {
    if (n_ > 0) std::memset(p_, c, static_cast<size_t>(n_));
  }
  // Copies s in, blank-padded; returns true when s was cut to fit.
  bool assign(std::string_view s) const {
    size_t k = std::min(s.size(), static_cast<size_t>(n_));
    if (k) std::memmove(p_, s.data(), k);
    if (static_cast<int>(k) < n_) std::memset(p_ + k, ' ', static_cast<size_t>(n_) - k);
    return k < s.size();
  }
  // Columns first..last (1-based, inclusive) as a sub-field.
  FText sub(int first, int last) const {
    first = std::max(first, 1);
    last = std::min(last, n_);
    return FText(p_ + first - 1, last >= first ? last - first + 1 : 0);
  }
  bool equals(std::string_view s) const { return FEqual(view(), s); }

 private:
  char* p_;
  int n_;
};

// A blank-padded text that owns its fixed-length buffer.
class FField {
 public:
  explicit FField(int n, std::string_view init = {}) : s_(static_cast<size_t>(n < 0 ? 0 : n), ' ') {
    text().assign(init);
  }
  FText text() { return FText(s_); }
  operator FText() { return text(); }  // NOLINT
  std::string_view view() const { return s_; }
  std::string_view trimmed() const { return FTrim(s_); }
  std::string str() const { return std::string(trimmed()); }
  int size() const { return static_cast<int>(s_.size()); }

 private:
  std::string s_;
};
