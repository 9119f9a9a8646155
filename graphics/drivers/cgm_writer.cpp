/*
 * Turns a sequence of drawing elements into CGM bytes in one of three encodings, chosen when
 * writing starts. Begin opens an element, the typed writers add its parameters in call order, and
 * End closes it. In binary and character form the parameters collect in params_ until End frames
 * them, while clear text goes record by record straight into buf_. Between BeginDefaults and
 * EndDefaults, binary elements are diverted to nest_, because the enclosing element must state
 * their total length first. The contents of buf_ reach the sink only through FlushOver.
 */
#include "graphics/drivers/cgm_writer.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace dv {

namespace cgm {

// Returns a view of a literal, so the result stays valid for the life of the program. The defaults
// element has no entry, since BeginDefaults and EndDefaults write its clear text themselves.
std::string_view ClearTextName(int cls, int id) {
  struct Name {
    Id e;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {kBeginMetafile, "Beg_MF"},
      {kEndMetafile, "End_MF"},
      {kBeginPicture, "BegPic"},
      {kBeginPictureBody, "BegPicBody"},
      {kEndPicture, "EndPic"},
      {kMetafileVersion, "MF_Version"},
      {kMetafileDescription, "MF_Desc"},
      {kVdcType, "VDC_Type"},
      {kIntegerPrecision, "INTEGER_Prec"},
      {kRealPrecision, "REAL_Prec"},
      {kIndexPrecision, "INDEX_Prec"},
      {kColourPrecision, "ColrPrec"},
      {kColourIndexPrecision, "ColrIndexPrec"},
      {kMaximumColourIndex, "MaxColrIndex"},
      {kColourValueExtent, "ColrValueExt"},
      {kMetafileElementList, "MF_ElemList"},
      {kCharacterSetList, "CharSetList"},
      {kScalingMode, "ScaleMode"},
      {kMarkerSizeMode, "MarkerSizeMode"},
      {kVdcExtent, "VDC_Ext"},
      {kBackgroundColour, "BackColr"},
      {kVdcRealPrecision, "VDC_RealPrec"},
      {kPolyline, "Line"},
      {kPolymarker, "Marker"},
      {kText, "Text"},
      {kPolygon, "Polygon"},
      {kCellArray, "CellArray"},
      {kLineType, "LineType"},
      {kLineWidth, "LineWidth"},
      {kLineColour, "LineColr"},
      {kMarkerType, "MarkerType"},
      {kMarkerSize, "MarkerSize"},
      {kMarkerColour, "MarkerColr"},
      {kTextFontIndex, "TextFontIndex"},
      {kTextPrecision, "TextPrec"},
      {kCharacterExpansion, "CharExpan"},
      {kCharacterSpacing, "CharSpace"},
      {kTextColour, "TextColr"},
      {kCharacterHeight, "CharHeight"},
      {kCharacterOrientation, "CharOri"},
      {kCharacterSetIndex, "CharSetIndex"},
      {kInteriorStyle, "IntStyle"},
      {kFillColour, "FillColr"},
      {kHatchIndex, "HatchIndex"},
      {kPatternIndex, "PatIndex"},
      {kPatternTable, "PatTable"},
      {kPatternSize, "PatSize"},
      {kColourTable, "ColrTable"},
  };
  for (const Name& n : kNames) {
    if (n.e.cls == cls && n.e.id == id) return n.name;
  }
  return {};
}

}  // namespace cgm

namespace {

// The opcode of element E of class C in the character encoding.
std::string CharacterOpcode(int c, int e) {
  auto two = [](int a, int b) { return std::string{static_cast<char>(a), static_cast<char>(b)}; };
  // Elements 1 to 11 of class 4 get a single byte, so element 1 gives 0x20; all other cases take
  // two.
  if (c == 4 && e >= 1 && e <= 11) return std::string(1, static_cast<char>(0x1F + e));
  if (c == 4) return two(0x34, e + 0x14);
  // Class 5 is spread over separate code ranges: element 8 falls through to 0x35 0x27, 9 starts at
  // 0x35 0x30, 21 at 0x36 0x20 and 34 at 0x36 0x30.
  if (c == 5 && e >= 9 && e <= 20) return two(0x35, e + 0x27);
  if (c == 5 && e >= 21 && e <= 33) return two(0x36, e + 0x0B);
  if (c == 5 && e >= 34) return two(0x36, e + 0x0E);
  // The defaults element uses two codes, 0x2B to open and 0x2C to close, so later identifiers of
  // class 1 move up by one: 14 gives 0x31 0x2E.
  if (c == 1 && e >= 13) return two(0x31, e + 0x20);
  if (c == 6) return two(0x37, e < 0 ? 0x30 : e + 0x1F);
  if (c == 7) return two(0x37, e + 0x20);
  return two(0x30 + c, 0x1F + e);
}

// Scales to units of 1/65536, truncating toward zero: 1.5 gives 98304 and -0.25 gives -16384. The
// cap at 9.0e15 keeps the cast defined and leaves room for the differences taken in Points.
long long Fixed16(double v) {
  if (std::isnan(v)) return 0;  // a value that is none is written as 0
  const double m = std::fabs(v) * 65536.0;
  const long long t = m >= 9.0e15 ? 9000000000000000LL : static_cast<long long>(m);
  return v < 0 ? -t : t;
}

int Clamp16(long long v) { return static_cast<int>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

std::string Format(const char* form, double v) {
  char b[64];
  std::snprintf(b, sizeof b, form, v);
  return b;
}

}  // namespace

void CgmWriter::Emit(std::string_view bytes) {
  if (nesting_ && encoding_ == kCgmBinary) {
    nest_.append(bytes);
  } else {
    buf_.append(bytes);
  }
}

void CgmWriter::ClearRecord(std::string_view text) {
  buf_.append(text);
  buf_.push_back('\n');
}

void CgmWriter::BinaryElement(int cls, int id, const std::string& params, bool force_long) {
  std::string out;
  auto word = [&](int v) {
    out.push_back(static_cast<char>((v >> 8) & 0xff));
    out.push_back(static_cast<char>(v & 0xff));
  };
  const std::size_t L = params.size();
  const int head = cls * 4096 + id * 32;
  if (L <= 30 && !force_long) {
    // A zero word is a no-op element without parameters. With it the short form has four bytes
    // before its parameters, just like the long form.
    word(0);
    // Class, identifier and length share one word: class 4, element 1 with 8 bytes gives 16384 +
    // 32 + 8 = 0x4028. A length field of 31 marks the long form, hence the limit of 30 above.
    word(head + static_cast<int>(L));
    out += params;
  } else if (L < 32768) {
    word(head + 31);
    word(static_cast<int>(L));
    out += params;
  } else {
    // Partitions of at most 32766 bytes; bit 15 tells that another follows.
    word(head + 31);
    constexpr std::size_t kPart = 32766;
    // For 40000 bytes the length words are 0xFFFE (32766 with bit 15 set) and 0x1C42 (7234). The
    // part size is even, so only the last part can need padding.
    for (std::size_t at = 0; at < L; at += kPart) {
      const std::size_t n = std::min(kPart, L - at);
      word((at + n < L ? 0x8000 : 0) | static_cast<int>(n));
      out.append(params, at, n);
    }
  }
  // Elements must end on a word boundary; the pad byte is not counted in the length.
  if (L % 2 != 0) out.push_back('\0');
  Emit(out);
}

void CgmWriter::Begin(cgm::Id e) {
  current_ = e;
  params_.clear();
  if (encoding_ == kCgmCharacter) {
    params_ = CharacterOpcode(e.cls, e.id);
    if (e.cls == 0 && e.id == 1) params_ += "\x1b\\";
  } else if (encoding_ == kCgmClearText) {
    ClearRecord(" " + std::string(cgm::ClearTextName(e.cls, e.id)));
  }
}

void CgmWriter::End() {
  if (encoding_ == kCgmBinary) {
    BinaryElement(current_.cls, current_.id, params_, false);
  } else if (encoding_ == kCgmCharacter) {
    params_.push_back('\n');
    Emit(params_);
  } else {
    ClearRecord(" ;");
  }
  params_.clear();
}

void CgmWriter::BeginDefaults() {
  if (encoding_ == kCgmBinary) {
    nest_.clear();
    nesting_ = true;
  } else if (encoding_ == kCgmCharacter) {
    Emit("\x31\x2b");
  } else {
    ClearRecord(" BegMF_Defaults ;");
  }
}

void CgmWriter::EndDefaults() {
  if (encoding_ == kCgmBinary) {
    // Nesting must end before the element is built, or Emit would append it to nest_ instead of
    // buf_.
    nesting_ = false;
    BinaryElement(1, 12, nest_, true);
    nest_.clear();
  } else if (encoding_ == kCgmCharacter) {
    Emit("\x31\x2c\n");
  } else {
    ClearRecord(" EndMF_Defaults");
    ClearRecord(" ;");
  }
}

// Writes sign and magnitude in groups of five bits, highest first. Bit 0x20 marks every byte but
// the last, and bit 0x10 of the first byte is the sign: -100 splits into 3 and 4 and gives 0x73
// 0x44. Zero still yields one byte, 0x40.
void CgmWriter::CharInt(long long v) {
  unsigned long long m = v < 0 ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
  int groups[16];
  int n = 0;
  do {
    groups[n++] = static_cast<int>(m & 31);
    m >>= 5;
  } while (m > 0);
  // The first byte has only four value bits beside the sign, so a larger top group needs a zero
  // group before it: 20 gives 0x60 0x54.
  if (groups[n - 1] > 15) groups[n++] = 0;
  for (int i = n - 1; i >= 0; --i) {
    int b = 0x40 + groups[i];
    if (i > 0) b += 0x20;
    if (i == n - 1 && v < 0) b += 0x10;
    Byte(b);
  }
}

void CgmWriter::Int(int v) {
  if (encoding_ == kCgmBinary) {
    Word(Clamp16(v));
  } else if (encoding_ == kCgmCharacter) {
    CharInt(v);
  } else {
    ClearRecord("    " + Format("%6.0f", v));
  }
}

void CgmWriter::Enum(int v, std::string_view name) {
  if (encoding_ == kCgmClearText) {
    ClearRecord("    " + std::string(name));
  } else {
    Int(v);
  }
}

void CgmWriter::Real(double v) {
  if (encoding_ == kCgmBinary) {
    // Within the 16-bit whole part (a value that is none as 0), so that the
    // fraction is one.
    v = std::isnan(v) ? 0.0 : std::fmax(std::fmin(v, 40000.0), -40000.0);
    // Rounding down keeps the fraction positive for negative values too: -1.25 becomes -2 and
    // 0.75, written as 0xFFFE 0xC000.
    const double whole = std::floor(v);
    const int w = Clamp16(static_cast<long long>(whole));
    const int frac = static_cast<int>((v - whole) * 65536.0) & 0xffff;
    Word(w);
    Word(frac);
  } else if (encoding_ == kCgmCharacter) {
    CharInt(Fixed16(v));
  } else {
    ClearRecord("    " + Format("%11.5f", v));
  }
}

void CgmWriter::Point(double x, double y) {
  if (encoding_ == kCgmClearText) {
    ClearRecord("    (" + Format("%11.5f", x) + "," + Format("%11.5f", y) + ")");
  } else {
    Real(x);
    Real(y);
  }
}

void CgmWriter::Points(const float* x, const float* y, int n) {
  long long lx = 0, ly = 0;
  for (int i = 0; i < n; ++i) {
    if (encoding_ != kCgmCharacter) {
      Point(x[i], y[i]);
      continue;
    }
    // Differences are taken between the converted integers, not the floats, so a reader that sums
    // them gets each fixed-point position exactly and no rounding error builds up along the line.
    const long long fx = Fixed16(x[i]), fy = Fixed16(y[i]);
    CharInt(i == 0 ? fx : fx - lx);
    CharInt(i == 0 ? fy : fy - ly);
    lx = fx;
    ly = fy;
  }
}

void CgmWriter::Colour(int r, int g, int b) {
  r &= 0xff, g &= 0xff, b &= 0xff;
  if (encoding_ == kCgmBinary) {
    Byte(r);
    Byte(g);
    Byte(b);
  } else if (encoding_ == kCgmCharacter) {
    int bits = 0;
    // Interleaves the components, top bits first, into 24 bits that go out six to a byte. Pure red
    // (255, 0, 0) repeats the pattern 100 and gives 0x64 four times.
    for (int i = 7; i >= 0; --i) bits = bits << 3 | ((r >> i & 1) << 2) | ((g >> i & 1) << 1) | (b >> i & 1);
    for (int k = 3; k >= 0; --k) Byte(0x40 + ((bits >> (6 * k)) & 63));
  } else {
    char t[16];
    std::snprintf(t, sizeof t, "%3d,%3d,%3d", r, g, b);
    ClearRecord("    " + std::string(t));
  }
}

void CgmWriter::String(std::string_view s) {
  // The cut keeps the binary length within its single byte, below 255, which CGM reserves for long
  // strings. It applies to all encodings and comes before quotes are doubled.
  if (s.size() > 254) s = s.substr(0, 254);
  if (encoding_ == kCgmBinary) {
    Byte(static_cast<int>(s.size()));
    params_.append(s);
  } else if (encoding_ == kCgmCharacter) {
    params_ += "\x1bX";
    params_.append(s);
    params_ += "\x1b\\";
  } else {
    std::string q = "\"";
    for (char c : s) {
      if (c == '"') q.push_back('"');
      q.push_back(c);
    }
    ClearRecord("    " + q + "\"");
  }
}

void CgmWriter::Cells(const int* cells, int n) {
  if (encoding_ != kCgmClearText) {
    for (int i = 0; i < n; ++i) Int(cells[i]);
    return;
  }
  for (int i = 0; i < n; i += 8) {
    std::string rec = "  ";
    for (int j = i; j < n && j < i + 8; ++j) rec += "  " + Format("%6.0f", cells[j]);
    ClearRecord(rec);
  }
}

void CgmWriter::Float(double v) {
  if (encoding_ != kCgmBinary) {
    Real(v);
    return;
  }
  // The value is narrowed to single precision and its high word goes first: 1.0 gives 0x3F80
  // 0x0000.
  const std::uint32_t u = std::bit_cast<std::uint32_t>(static_cast<float>(v));
  Word(static_cast<int>(u >> 16));
  Word(static_cast<int>(u & 0xffff));
}

// Does nothing while the size is at or below the limit. Parameters in params_ and elements in
// nest_ are not touched, so a binary or character element may be open during the call.
void CgmWriter::FlushOver(std::size_t limit) {
  if (buf_.size() <= limit) return;
  sink_.Write(buf_.data(), buf_.size());
  buf_.clear();
}

}  // namespace dv
