/*
 * Packing and unpacking address characters by the same index, k * 4 + j, and the same byte order,
 * so unpacking restores packed 7-bit text; output goes to storage the caller owns.
 */
#include "runtime/text/packed_text.h"

#include <cstdint>
#include <string>

#include "runtime/text/format.h"

void BRPKTX(std::string_view text, int n, int* words) {
  for (int k = 0; k < n; ++k) {
    std::uint32_t w = 0;
    for (int j = 0; j < 4; ++j) {
      const size_t i = static_cast<size_t>(k) * 4 + static_cast<size_t>(j);
      const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      // The mask keeps the top bit of the word clear, so no packed word is negative; "AB" gives
      // 0x41422020.
      w = (w << 8) | (c & 0x7Fu);
    }
    words[k] = static_cast<int>(w);
  }
}

void BRUPTX(const int* words, int n, FText text) {
  text.fill(' ');
  const int len = text.size();
  // Rounds up so that a partial last word counts: length 6 takes 2 words, and the i < len test
  // drops the last two bytes.
  const int m = std::min(n, (len + 3) / 4);
  for (int k = 0; k < m; ++k) {
    const auto w = static_cast<std::uint32_t>(words[k]);
    for (int j = 0; j < 4; ++j) {
      const int i = k * 4 + j;
      if (i < len) text[i] = static_cast<char>((w >> (24 - 8 * j)) & 0xFFu);
    }
  }
}

void BRITXT(FText text, int first, int last, int ival) {
  if (first < 1 || last > text.size() || last < first) return;
  const int w = last - first + 1;
  FText field = text.sub(first, last);
  if (w > 99) {
    field.fill('*');
    return;
  }
  field.assign(rt::EditI(ival, w));
}

int BRFNBL(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ' && text[i] != '\0') return static_cast<int>(i) + 1;
  }
  return -1;
}
