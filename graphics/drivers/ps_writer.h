// The PostScript driver's text writer: a 300-character output buffer,
// the line length, conditional line ends and the number writers.
#pragma once

#include <string>
#include <string_view>

#include "graphics/drivers/driver_util.h"

namespace dv {

class PsWriter {
 public:
  ByteSink& sink() { return sink_; }
  void Reset() {
    buf_.clear();
    line_ = 0;
  }
  void Char(char c) {
    buf_.push_back(c);
    if (c == '\n') {
      line_ = 0;
    } else {
      ++line_;
    }
    if (buf_.size() >= 300) Flush();
  }
  void Text(std::string_view s) {
    for (char c : s) Char(c);
  }
  // A line feed when the line is longer than T.
  void LineEnd(int t = 0) {
    if (line_ > t) Char('\n');
  }
  // Text, then a line end (the fixed lines of the document).
  void Line(std::string_view s) {
    Text(s);
    LineEnd();
  }
  void Int(int v) {
    if (v < 0) Char('-');
    Digits(v < 0 ? -static_cast<long long>(v) : v);
    Char(' ');
  }
  // D decimals (1-3), rounded half up, trailing zero decimals dropped.
  void Real(double value, int d) {
    static const float kHalf[] = {0.5f, 0.05f, 0.005f, 0.0005f};
    const float v = static_cast<float>(value);
    if (v < 0) Char('-');
    const float m = (v < 0 ? -v : v) + kHalf[d];
    const int whole = Trunc(m);
    Digits(whole);
    // A magnitude beyond the integers keeps no decimals.
    float frac = m < 2.0e9f ? m - static_cast<float>(whole) : 0.0f;
    char dec[3];
    int used = 0;
    for (int i = 0; i < d; ++i) {
      frac *= 10.0f;
      int digit = static_cast<int>(frac);
      digit = digit < 0 ? 0 : (digit > 9 ? 9 : digit);
      frac -= static_cast<float>(digit);
      dec[i] = static_cast<char>('0' + digit);
      if (digit != 0) used = i + 1;
    }
    if (used > 0) {
      Char('.');
      for (int i = 0; i < used; ++i) Char(dec[i]);
    }
    Char(' ');
  }
  void Hex(int byte) {
    static const char kDigits[] = "0123456789abcdef";
    Char(kDigits[(byte >> 4) & 15]);
    Char(kDigits[byte & 15]);
  }
  void Flush() {
    if (!buf_.empty()) sink_.Write(buf_.data(), buf_.size());
    buf_.clear();
  }
  int line() const { return line_; }
  // The line length as it was before a provisional end was written.
  void set_line(int n) { line_ = n; }

 private:
  // The six lowest decimal digits of a magnitude.
  void Digits(long long m) {
    m %= 1000000;
    char d[8];
    int n = 0;
    do {
      d[n++] = static_cast<char>('0' + m % 10);
      m /= 10;
    } while (m > 0);
    while (n > 0) Char(d[--n]);
  }

  ByteSink sink_;
  std::string buf_;
  int line_ = 0;
};

// The document's header and prolog (after open).
struct PsDocument {
  bool colour = false;
  bool landscape = true;
  bool showpage = true;
  int x0 = 20, y0 = 25, lw = 791;
  int pixel_ratio = 150;  // trunc(300 / s + 0.5)
};
void WritePsProlog(PsWriter& w, const PsDocument& doc);

}  // namespace dv
