// Conversions between blank-padded and NUL-terminated texts.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "runtime/registry/jumvel.h"

namespace {

// p may be anything when n is 0, because the copy is then skipped; the closing NUL is written at
// s[n] in the extra byte.
char* NewText(const char* p, size_t n) {
  char* s = static_cast<char*>(std::malloc(n + 1));
  if (!s) return nullptr;
  if (n) std::memcpy(s, p, n);
  s[n] = '\0';
  return s;
}

}  // namespace

char* CF77StrFromF77(const char* text, int length) {
  if (!text || length <= 0) return NewText("", 0);
  // For "AB  " with length 4 the used length is 2, so the copy holds "AB" and its NUL. Blanks
  // inside the text stay.
  int used = FUsedLength(std::string_view(text, static_cast<size_t>(length)));
  if (used == 0) return NewText(" ", 1);
  return NewText(text, static_cast<size_t>(used));
}

int CF77StrToF77(const char* text, int length, char* target) {
  if (length <= 0 || !target) return text && *text ? 1 : 0;
  // Filling before copying leaves the padding in place: "ABC" in 5 characters becomes "ABC  " and
  // gives 0, "ABCDEFG" becomes "ABCDE" and gives 1. No NUL is written, so fields can lie side by
  // side in one block.
  std::memset(target, ' ', static_cast<size_t>(length));
  if (!text) return 0;
  size_t n = std::strlen(text);
  size_t k = std::min(n, static_cast<size_t>(length));
  std::memcpy(target, text, k);
  return n > k ? 1 : 0;
}

char** CF77StrVecFromF77(int count, const char* block, int width) {
  if (count < 1 || width < 1 || !block) return nullptr;
  char** v = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
  if (!v) return nullptr;
  for (int i = 0; i < count; ++i) {
    // Both factors are widened before the product, so a large block does not overflow int. Field 2
    // of width 8 starts at offset 16.
    v[i] = CF77StrFromF77(block + static_cast<size_t>(i) * static_cast<size_t>(width), width);
    if (!v[i]) {
      for (int j = 0; j < i; ++j) std::free(v[j]);
      std::free(v);
      return nullptr;
    }
  }
  return v;
}

int CF77StrVecToF77(int count, char* const* vector, int width, char* block) {
  if (count < 1 || width < 1 || !block) return 0;
  int cut = 0;
  for (int i = 0; i < count; ++i)
    cut +=
        CF77StrToF77(vector ? vector[i] : nullptr, width, block + static_cast<size_t>(i) * static_cast<size_t>(width));
  return cut;
}

void JvTrimRight(char* text, int length) {
  if (!text) return;
  if (length < 0) length = 0;
  // The search for the NUL stops at length, so text without one is not read beyond that point.
  size_t n = strnlen(text, static_cast<size_t>(length));
  text[n] = '\0';
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
}

char* JvBlockFromVector(char* const* vector, int count, int width) {
  if (count < 1 || width < 1) return nullptr;
  size_t size = static_cast<size_t>(count) * static_cast<size_t>(width);
  char* block = static_cast<char*>(std::malloc(size + 1));
  if (!block) return nullptr;
  CF77StrVecToF77(count, vector, width, block);
  block[size] = '\0';
  return block;
}

char** JvVectorFromBlock(const char* block, char** vector, int count, int width) {
  if (count < 1 || width < 1 || !block) return nullptr;
  char** v = vector;
  if (!v) {
    v = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
    if (!v) return nullptr;
  }
  for (int i = 0; i < count; ++i) {
    const char* field = block + static_cast<size_t>(i) * static_cast<size_t>(width);
    int used = FUsedLength(std::string_view(field, static_cast<size_t>(width)));
    // Pointers already in a caller's vector are overwritten without being freed, so the caller
    // must release old texts first.
    v[i] = nullptr;
    if (used == 0) continue;
    v[i] = NewText(field, static_cast<size_t>(used));
    if (!v[i]) {
      for (int j = 0; j < i; ++j) {
        std::free(v[j]);
        v[j] = nullptr;
      }
      // A vector supplied by the caller stays the caller's, with the entries made so far freed and
      // set to nullptr.
      if (!vector) std::free(v);
      return nullptr;
    }
  }
  return v;
}
