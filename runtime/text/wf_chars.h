// Character classes and heap helpers shared by the NUL-terminated text
// routines.
#pragma once

#include <cstdlib>
#include <cstring>

namespace rt::wf {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A new heap text of n characters copied from s (s may be null for blanks).
inline char* NewText(const char* s, size_t n) {
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) return nullptr;
  if (s) {
    std::memcpy(p, s, n);
  } else {
    std::memset(p, ' ', n);
  }
  p[n] = '\0';
  return p;
}

}  // namespace rt::wf
