/*
 * Turns the bytes of CGM metafiles, HP-GL plots and neutral plot files into plain lists, which the
 * Dump functions print as text. For CGM, the binary and character scanners cut out an element's
 * parameter bytes and pass them through Finish to Decode, which follows a signature table; the
 * clear text scanner parses its own tokens. HpglReader follows the pen and collects polylines, and
 * ReadNeutral unpacks framed records into groups. Each reader clears its output list first and
 * stops at the first error with a reason, leaving in the list what was read up to then.
 */
#include "graphics/drivers/plot_readers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "graphics/drivers/cgm_writer.h"
#include "runtime/text/wf_chars.h"

namespace dv::read {

namespace {

constexpr std::size_t kMaxItems = 20000000;  // elements, points or groups

// Returns false so that callers can fail in one statement; the reason may be a null pointer.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// ---- CGM ----

// Parameter signatures: I integer, R real, P point, C direct colour, S
// string, F scale factor, L point list; i a fixed integer left out; "*"
// repeats the rest. DROP: descriptor values left out.
struct Signature {
  const char* binary;
  const char* character;
  const char* clear;
  // The values are still decoded, so malformed ones are refused, and are then cleared. Precisions
  // and similar descriptors differ between encodings and would make equal pictures look different.
  bool drop = false;
};

// Returns null for an element that is not in the table. The table is static and never changed, so
// the returned pointer stays valid.
const Signature* SignatureOf(int cls, int id) {
  static const std::map<std::pair<int, int>, Signature> kTable = {
      {{0, 1}, {"S", "S", "S"}},
      {{0, 2}, {"", "", ""}},
      {{0, 3}, {"S", "S", "S"}},
      {{0, 4}, {"", "", ""}},
      {{0, 5}, {"", "", ""}},
      {{1, 1}, {"I", "I", "I"}},
      {{1, 2}, {"S", "S", "S"}},
      {{1, 3}, {"I", "I", "I"}},
      {{1, 4}, {"I", "I", "II", true}},
      {{1, 5}, {"III", "IIII", "RRI", true}},
      {{1, 6}, {"I", "I", "II", true}},
      {{1, 7}, {"I", "I", "I", true}},
      {{1, 8}, {"I", "I", "I", true}},
      {{1, 9}, {"I", "I", "I", true}},
      {{1, 10}, {"CC", "CC", "CC"}},
      {{1, 11}, {"III", "S", "S", true}},
      {{1, 14}, {"*IS", "*IS", "*IS"}},
      {{2, 1}, {"IF", "IF", "IF"}},
      {{2, 4}, {"I", "I", "I"}},
      {{2, 6}, {"PP", "PP", "PP"}},
      {{2, 7}, {"C", "C", "C"}},
      {{3, 2}, {"III", "IIII", "RRI", true}},
      {{4, 1}, {"L", "L", "L"}},
      {{4, 3}, {"L", "L", "L"}},
      {{4, 4}, {"PIS", "PIS", "PIS"}},
      {{4, 7}, {"L", "L", "L"}},
      {{4, 9}, {"PPPIIIi*I", "PPPIIIi*I", "PPPIII*I"}},
      {{5, 2}, {"I", "I", "I"}},
      {{5, 3}, {"R", "R", "R"}},
      {{5, 4}, {"I", "I", "I"}},
      {{5, 6}, {"I", "I", "I"}},
      {{5, 7}, {"R", "R", "R"}},
      {{5, 8}, {"I", "I", "I"}},
      {{5, 10}, {"I", "I", "I"}},
      {{5, 11}, {"I", "I", "I"}},
      {{5, 12}, {"R", "R", "R"}},
      {{5, 13}, {"R", "R", "R"}},
      {{5, 14}, {"I", "I", "I"}},
      {{5, 15}, {"R", "R", "R"}},
      {{5, 16}, {"RRRR", "RRRR", "RRRR"}},
      {{5, 19}, {"I", "I", "I"}},
      {{5, 22}, {"I", "I", "I"}},
      {{5, 23}, {"I", "I", "I"}},
      {{5, 24}, {"I", "I", "I"}},
      {{5, 25}, {"I", "I", "I"}},
      {{5, 32}, {"IIII*I", "IIIIi*I", "IIII*I"}},
      {{5, 33}, {"RRRR", "RRRR", "RRRR"}},
      {{5, 34}, {"I*C", "Ii*C", "I*C"}},
  };
  const auto it = kTable.find({cls, id});
  return it == kTable.end() ? nullptr : &it->second;
}

// Parameter decoding of the binary and character encodings over the
// element's parameter bytes.
class Params {
 public:
  Params(std::string_view b, int encoding) : b_(b), enc_(encoding) {}
  // Tells whether another parameter follows, which ends repeats and point lists. In the character
  // encoding that is a byte from 0x40 to 0x7f or the start of a string, ESC X.
  bool more() const {
    if (enc_ == 3) return at_ < b_.size();
    if (at_ >= b_.size()) return false;
    const unsigned char c = static_cast<unsigned char>(b_[at_]);
    return (c >= 0x40 && c <= 0x7f) || (c == 0x1b && at_ + 1 < b_.size() && b_[at_ + 1] == 'X');
  }
  // Binary integers are 16 bits, high byte first, with sign. Character integers start with a byte
  // holding a continuation bit 0x20, a sign bit 0x10 and four value bits, and go on with five bits
  // per byte. The bytes 0x61 0x44 give 1 * 32 + 4 = 36.
  bool Int(long long& v) {
    if (enc_ == 3) {
      if (at_ + 2 > b_.size()) return false;
      v = static_cast<std::int16_t>(Byte(at_) << 8 | Byte(at_ + 1));
      at_ += 2;
      return true;
    }
    if (at_ >= b_.size()) return false;
    int c = Byte(at_++);
    if (c < 0x40 || c > 0x7f) return false;
    const bool neg = (c & 0x10) != 0;
    long long m = c & 0x0f;
    for (int n = 0; c & 0x20; ++n) {
      if (n >= 11 || at_ >= b_.size()) return false;  // at most 59 bits
      c = Byte(at_++);
      if (c < 0x40 || c > 0x7f) return false;
      m = m * 32 + (c & 0x1f);
    }
    v = neg ? -m : m;
    return true;
  }
  // Binary reals are a signed whole part and an unsigned fraction of 65536, so -1.5 is stored as
  // -2 and 0x8000. The character encoding sends one integer scaled by 65536, where 98304 is 1.5.
  bool Real(double& v) {
    long long raw = 0;
    if (enc_ == 3) {
      if (at_ + 4 > b_.size()) return false;
      const int whole = static_cast<std::int16_t>(Byte(at_) << 8 | Byte(at_ + 1));
      const int frac = Byte(at_ + 2) << 8 | Byte(at_ + 3);
      at_ += 4;
      v = whole + frac / 65536.0;
      return true;
    }
    if (!Int(raw)) return false;
    v = static_cast<double>(raw) / 65536.0;
    return true;
  }
  // In the binary encoding this is a 32-bit IEEE number, high byte first, and infinities and NaN
  // are refused. The character encoding uses the same scaled integer as Real.
  bool Float(double& v) {
    if (enc_ != 3) return Real(v);
    if (at_ + 4 > b_.size()) return false;
    const std::uint32_t u =
        static_cast<std::uint32_t>(Byte(at_)) << 24 | Byte(at_ + 1) << 16 | Byte(at_ + 2) << 8 | Byte(at_ + 3);
    at_ += 4;
    v = std::bit_cast<float>(u);
    return std::isfinite(v);
  }
  bool Colour(double rgb[3]) {
    if (enc_ == 3) {
      if (at_ + 3 > b_.size()) return false;
      for (int i = 0; i < 3; ++i) rgb[i] = Byte(at_ + i);
      at_ += 3;
      return true;
    }
    if (at_ + 4 > b_.size()) return false;
    int bits = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = Byte(at_ + i);
      if (c < 0x40 || c > 0x7f) return false;
      // Each byte brings six bits, so four bytes make the 24 bits of one colour.
      bits = bits << 6 | (c - 0x40);
    }
    at_ += 4;
    int r = 0, g = 0, b = 0;
    // The bits come in triplets of one red, one green and one blue bit, highest first. Bytes 0x60
    // 0x40 0x40 0x40 set just the first red bit, which gives 128, 0, 0.
    for (int i = 7; i >= 0; --i) {
      const int t = bits >> (3 * i);
      r = r << 1 | (t >> 2 & 1);
      g = g << 1 | (t >> 1 & 1);
      b = b << 1 | (t & 1);
    }
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
    return true;
  }
  bool String(std::string& s) {
    if (enc_ == 3) {
      if (at_ >= b_.size()) return false;
      const int n = Byte(at_++);
      // A length byte of 255 announces the long string form, which is not read here and counts as
      // an error.
      if (n == 255 || at_ + static_cast<size_t>(n) > b_.size()) return false;
      s.assign(b_.substr(at_, static_cast<size_t>(n)));
      at_ += static_cast<size_t>(n);
      return true;
    }
    // Character strings are enclosed in ESC X and ESC \, and neither mark becomes part of the
    // text.
    if (b_.substr(at_, 2) != "\x1bX") return false;
    const size_t end = b_.find("\x1b\\", at_ + 2);
    if (end == std::string_view::npos) return false;
    s.assign(b_.substr(at_ + 2, end - at_ - 2));
    at_ = end + 2;
    return true;
  }
  // The point list of the character encoding: differences after the first.
  bool Points(std::vector<double>& out) {
    long long x = 0, y = 0;
    for (int i = 0; more(); ++i) {
      if (out.size() > kMaxItems) return false;
      if (enc_ == 3) {
        double px, py;
        if (!Real(px) || !Real(py)) return false;
        out.push_back(px);
        out.push_back(py);
        continue;
      }
      long long dx, dy;
      if (!Int(dx) || !Int(dy)) return false;
      if (i == 0) {
        x = dx, y = dy;
      } else if (__builtin_add_overflow(x, dx, &x) || __builtin_add_overflow(y, dy, &y)) {
        return false;
      }
      out.push_back(static_cast<double>(x) / 65536.0);
      out.push_back(static_cast<double>(y) / 65536.0);
    }
    return true;
  }
  bool done() const { return enc_ == 3 ? at_ >= b_.size() : at_ >= b_.size(); }

 private:
  int Byte(size_t i) const { return static_cast<unsigned char>(b_[i]); }
  std::string_view b_;
  int enc_;
  size_t at_ = 0;
};

// Reads one parameter per signature letter and appends it to the element's numbers or strings.
// "PPPIIIi*I" takes three points and three integers, reads and discards a fourth, then takes
// integers until the parameters run out. Bytes left over after a signature without a repeat are
// not an error.
bool Decode(const char* sig, Params& p, CgmElement& e) {
  const char* repeat = nullptr;
  for (const char* c = sig;; ++c) {
    if (*c == '\0') {
      // At the end of the signature a repeated part starts again as long as parameters remain. A
      // repeat that stops in the middle fails in the read of the missing parameter.
      if (!repeat || !p.more()) return true;
      c = repeat;
    }
    if (*c == '*') {
      repeat = c + 1;
      // The repeated part may occur zero times.
      if (!p.more()) return true;
      continue;
    }
    long long v = 0;
    double d = 0, rgb[3];
    std::string s;
    switch (*c) {
      case 'I':
      case 'i':
        if (!p.Int(v)) return false;
        if (*c == 'I') e.numbers.push_back(static_cast<double>(v));
        break;
      case 'R':
        if (!p.Real(d)) return false;
        e.numbers.push_back(d);
        break;
      case 'F':
        if (!p.Float(d)) return false;
        e.numbers.push_back(d);
        break;
      case 'P':
        for (int k = 0; k < 2; ++k) {
          if (!p.Real(d)) return false;
          e.numbers.push_back(d);
        }
        break;
      case 'C':
        if (!p.Colour(rgb)) return false;
        e.numbers.insert(e.numbers.end(), rgb, rgb + 3);
        break;
      case 'S':
        if (!p.String(s)) return false;
        e.strings.push_back(s);
        break;
      case 'L':
        if (!p.Points(e.numbers)) return false;
        break;
      default: return false;
    }
    if (e.numbers.size() > kMaxItems) return false;
  }
}

// Shared last step of the binary and character scanners. The null test must come first, since an
// unknown element has no signature to decode with. The element is moved into the list and must not
// be used afterwards.
bool Finish(CgmElement& e, const Signature* sig, const char* which, Params& p, std::vector<CgmElement>& out,
            std::string* why) {
  if (!sig) return Fail(why, "unknown element " + std::to_string(e.cls) + "/" + std::to_string(e.id));
  if (!Decode(which, p, e))
    return Fail(why, "bad parameters of element " + std::to_string(e.cls) + "/" + std::to_string(e.id));
  if (sig->drop) {
    e.numbers.clear();
    e.strings.clear();
  }
  if (out.size() >= kMaxItems) return Fail(why, "too many elements");
  out.push_back(std::move(e));
  return true;
}

// Marks where the metafile defaults begin and end with two elements 1/12. The elements between
// them stand in the list like others, whichever encoding they came from.
void Defaults(std::vector<CgmElement>& out, bool begin) {
  CgmElement e;
  e.cls = 1;
  e.id = 12;
  e.strings.push_back(begin ? "BEGIN" : "END");
  out.push_back(e);
}

// Reads elements from a 16-bit header: four bits class, seven bits id, five bits length. Header
// 0x4022 is class 4, id 1 with 2 parameter bytes.
bool ReadBinary(std::string_view b, std::vector<CgmElement>& out, std::string* why, int depth) {
  size_t at = 0;
  while (at < b.size()) {
    if (at + 2 > b.size()) return Fail(why, "truncated element header");
    const int head = static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
    at += 2;
    CgmElement e;
    e.cls = head >> 12;
    e.id = (head >> 5) & 127;
    std::string params;
    int len = head & 31;
    bool more = false;
    // Length 31 means the long form: partitions that each begin with a word of a "more follows"
    // bit and a 15-bit length. Their data is joined before decoding, because a parameter may run
    // across a partition boundary.
    if (len == 31) {
      do {
        if (at + 2 > b.size()) return Fail(why, "truncated element length");
        const int word = static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
        at += 2;
        more = (word & 0x8000) != 0;
        len = word & 0x7fff;
        if (at + static_cast<size_t>(len) > b.size()) return Fail(why, "truncated element");
        params.append(b.substr(at, static_cast<size_t>(len)));
        // Data of odd length is followed by a padding byte that the length does not count. Without
        // skipping it, the next header would be read one byte off.
        at += static_cast<size_t>(len) + (len % 2);
      } while (more);
    } else {
      if (at + static_cast<size_t>(len) > b.size()) return Fail(why, "truncated element");
      params.assign(b.substr(at, static_cast<size_t>(len)));
      at += static_cast<size_t>(len) + (len % 2);
    }
    if (e.cls == 0 && e.id == 0) continue;  // no-op
    if (e.cls == 1 && e.id == 12) {
      if (depth > 0) return Fail(why, "nested metafile defaults");
      Defaults(out, true);
      // The parameters of the defaults element are themselves a run of elements, so they are read
      // by the same function. The depth test allows one such level and so bounds the recursion.
      if (!ReadBinary(params, out, why, depth + 1)) return false;
      Defaults(out, false);
      continue;
    }
    const Signature* sig = SignatureOf(e.cls, e.id);
    Params p(params, 3);
    if (!Finish(e, sig, sig ? sig->binary : "", p, out, why)) return false;
  }
  return true;
}

// Splits the stream into opcodes, which lie in 0x20-0x3f, and the parameter bytes after them.
// Opcodes are turned into the class and id numbers of the binary encoding, so one signature table
// serves both.
bool ReadCharacter(std::string_view b, std::vector<CgmElement>& out, std::string* why) {
  size_t at = 0;
  bool in_defaults = false;
  while (at < b.size()) {
    const int c = static_cast<unsigned char>(b[at]);
    // Control characters between elements, such as line ends, carry no data. ESC is excepted
    // because it can introduce a string.
    if (c < 0x20 && c != 0x1b) {
      ++at;
      continue;
    }
    CgmElement e;
    if (c >= 0x20 && c <= 0x2f) {
      e.cls = 4;
      // One-byte opcodes are the first sixteen class 4 elements: 0x20 is 4/1 and 0x2f is 4/16.
      e.id = c - 0x1f;
      ++at;
    } else if (c >= 0x30 && c <= 0x37) {
      if (at + 1 >= b.size()) return Fail(why, "truncated opcode");
      const int s = static_cast<unsigned char>(b[at + 1]);
      at += 2;
      e.cls = c - 0x30;
      // Begin and end of the defaults are two separate opcodes here, not one element that encloses
      // the others. The flag checks that they pair up.
      if (c == 0x31 && s == 0x2b) {
        if (in_defaults) return Fail(why, "nested metafile defaults");
        in_defaults = true;
        Defaults(out, true);
        continue;
      }
      if (c == 0x31 && s == 0x2c) {
        if (!in_defaults) return Fail(why, "end of defaults without a begin");
        in_defaults = false;
        Defaults(out, false);
        continue;
      }
      if (c == 0x34) {
        e.id = s - 0x14;
      } else if (c == 0x35) {
        e.id = s >= 0x30 ? s - 0x27 : s - 0x1f;
      } else if (c == 0x36) {
        e.cls = 5;
        // Opcode 0x36 continues class 5 with higher ids, so 0x36 0x21 becomes 5/22 and 0x36 0x30
        // becomes 5/34.
        e.id = s <= 0x2c ? s - 0x0b : s - 0x0e;
      } else if (c == 0x31) {
        // The defaults use two codes for the single id 12, so codes after them are shifted by one
        // more: 0x2a is id 11 and 0x2d is id 13.
        e.id = s >= 0x2d ? s - 0x20 : s - 0x1f;
      } else if (c == 0x37) {
        e.cls = 7;
        e.id = s - 0x20;
      } else {
        e.id = s - 0x1f;
      }
    } else {
      return Fail(why, "parameter byte where an element should begin");
    }
    if (e.cls == 0 && e.id == 1 && b.substr(at, 2) == "\x1b\\") at += 2;
    // The parameters run to the next opcode outside a string.
    size_t end = at;
    while (end < b.size()) {
      const unsigned char d = static_cast<unsigned char>(b[end]);
      if (d == 0x1b && end + 1 < b.size() && b[end + 1] == 'X') {
        const size_t close = b.find("\x1b\\", end + 2);
        if (close == std::string_view::npos) return Fail(why, "unterminated string");
        // Strings are skipped as a whole, because their text may contain bytes that look like
        // opcodes.
        end = close + 2;
        continue;
      }
      if (d >= 0x20 && d <= 0x3f) break;
      if (d < 0x20 && d != 0x1b) break;
      ++end;
    }
    const Signature* sig = SignatureOf(e.cls, e.id);
    Params p(b.substr(at, end - at), 2);
    if (!Finish(e, sig, sig ? sig->character : "", p, out, why)) return false;
    at = end;
  }
  return !in_defaults || Fail(why, "defaults without an end");
}

// Expects a fixed line layout: a name after one space, parameter lines that do not begin that way,
// and a closing " ;". This is not a general clear text parser; elements written on one line are
// refused as unknown names.
bool ReadClearText(std::string_view b, std::vector<CgmElement>& out, std::string* why) {
  // Enumeration words become numbers, so that the element lists hold the same kind of values as
  // those of the other encodings.
  static const std::map<std::string, int> kEnums = {
      {"REAL", 1},  {"STD94", 0}, {"ABSOLUTE", 0}, {"STROKE", 2}, {"FINAL", 1},      {"METRIC", 1},   {"HOLLOW", 0},
      {"SOLID", 1}, {"PAT", 2},   {"HATCH", 3},    {"EMPTY", 4},  {"FIXEDPOINT", 1}, {"FORBIDDEN", 0}};
  CgmElement e;
  const Signature* sig = nullptr;
  bool open = false;
  size_t at = 0;
  while (at < b.size()) {
    size_t nl = b.find('\n', at);
    if (nl == std::string_view::npos) nl = b.size();
    std::string_view line = b.substr(at, nl - at);
    at = nl + 1;
    if (line.empty()) continue;
    if (line == " BegMF_Defaults ;") {
      Defaults(out, true);
      continue;
    }
    if (line == " EndMF_Defaults") {
      Defaults(out, false);
      // The closing " ;" comes on a line of its own. With a null signature it is accepted there
      // but adds no element.
      open = true;
      sig = nullptr;
      continue;
    }
    // This test and those for the defaults must come before the name test, since their lines also
    // begin with one space.
    if (line == " ;") {
      if (!open) return Fail(why, "\";\" without an element");
      open = false;
      if (sig) {
        if (sig->drop) {
          e.numbers.clear();
          e.strings.clear();
        }
        if (out.size() >= kMaxItems) return Fail(why, "too many elements");
        out.push_back(e);
      }
      continue;
    }
    if (line.size() >= 2 && line[0] == ' ' && line[1] != ' ') {
      if (open) return Fail(why, "element without \";\"");
      e = CgmElement{};
      const std::string name(line.substr(1));
      bool found = false;
      for (int c = 0; c <= 7 && !found; ++c) {
        for (int i = 1; i <= 40 && !found; ++i) {
          // The name is found by trying ids 1-40 of classes 0-7 against the name table used for
          // output.
          if (cgm::ClearTextName(c, i) == name) e.cls = c, e.id = i, found = true;
        }
      }
      if (!found) return Fail(why, "unknown element " + name);
      sig = SignatureOf(e.cls, e.id);
      open = true;
      continue;
    }
    if (!open || !sig) return Fail(why, "parameters outside an element");
    // Tokens: numbers, "(x,y)", "r,g,b", quoted strings, enumeration names.
    size_t i = 0;
    while (i < line.size()) {
      const char ch = line[i];
      // Brackets and commas only separate, so "(1,2)" adds the numbers 1 and 2 just as "1 2"
      // would.
      if (ch == ' ' || ch == ',' || ch == '(' || ch == ')') {
        ++i;
        continue;
      }
      if (ch == '"') {
        std::string s;
        ++i;
        for (;;) {
          if (i >= line.size()) return Fail(why, "unterminated string");
          if (line[i] == '"') {
            // A doubled quote stands for one quote inside the string: "a""b" is read as a"b.
            if (i + 1 < line.size() && line[i + 1] == '"') {
              s.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          s.push_back(line[i++]);
        }
        e.strings.push_back(s);
        continue;
      }
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != ',' && line[j] != ')') ++j;
      const std::string token(line.substr(i, j - i));
      i = j;
      const auto en = kEnums.find(token);
      if (en != kEnums.end()) {
        e.numbers.push_back(en->second);
        continue;
      }
      char* end = nullptr;
      const double v = std::strtod(token.c_str(), &end);
      // The whole token must be a finite number; "12x" is refused, not read as 12.
      if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return Fail(why, "bad number " + token);
      e.numbers.push_back(v);
      if (e.numbers.size() > kMaxItems) return Fail(why, "too many numbers");
    }
  }
  return !open || Fail(why, "element without \";\"");
}

// ---- HP-GL ----

class HpglReader {
 public:
  HpglReader(std::string_view b, std::vector<Polyline>& out) : b_(b), out_(out) {}

  // Walks through the data by two-letter instructions in either letter case. Other bytes between
  // instructions are skipped, and escape sequences are stepped over without effect on the pen.
  bool Run(std::string* why) {
    while (at_ < b_.size()) {
      const char c = b_[at_];
      if (c == 27) {
        if (!Escape()) return Fail(why, "bad escape sequence");
        continue;
      }
      if (!IsLetter(c)) {
        ++at_;
        continue;
      }
      if (at_ + 1 >= b_.size() || !IsLetter(b_[at_ + 1])) return Fail(why, "bad instruction");
      const std::string m{rt::wf::Upper(c), rt::wf::Upper(b_[at_ + 1])};
      at_ += 2;
      if (!Instruction(m)) return Fail(why, "bad parameters of " + m);
      if (out_.size() > kMaxItems || points_ > kMaxItems) return Fail(why, "too many points");
    }
    return true;
  }

 private:
  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

  bool Escape() {
    ++at_;
    if (at_ >= b_.size()) return false;
    const char c = b_[at_++];
    if (c == '.') {
      if (at_ >= b_.size()) return false;
      const char k = b_[at_++];
      // These device commands have no parameters and end at once. Others run to a colon.
      if (k == '(' || k == ')' || k == 'L' || k == 'O' || k == 'B' || k == 'E') return true;
      const size_t end = b_.find(':', at_);
      if (end == std::string_view::npos) return false;
      at_ = end + 1;
      return true;
    }
    // A parameterised escape sequence runs up to and including a final byte from "@" to "^".
    // Otherwise the sequence is just ESC and one character.
    if (c >= '!' && c <= '/') {
      while (at_ < b_.size() && !(b_[at_] >= '@' && b_[at_] <= '^')) ++at_;
      if (at_ >= b_.size()) return false;
      ++at_;
      return true;
    }
    return c >= '0' && c <= '~';
  }

  // Numbers up to the next letter, escape or ";".
  bool Numbers(std::vector<double>& v) {
    for (;;) {
      while (at_ < b_.size() && (b_[at_] == ',' || b_[at_] == ' ')) ++at_;
      if (at_ >= b_.size()) return true;
      const char c = b_[at_];
      if (c == ';') {
        ++at_;
        return true;
      }
      if (IsLetter(c) || c == 27) return true;
      size_t j = at_;
      if (j < b_.size() && (b_[j] == '-' || b_[j] == '+')) ++j;
      while (j < b_.size() && ((b_[j] >= '0' && b_[j] <= '9') || b_[j] == '.')) ++j;
      if (j == at_) return false;
      const std::string t(b_.substr(at_, j - at_));
      char* end = nullptr;
      const double d = std::strtod(t.c_str(), &end);
      if (end == t.c_str() || !std::isfinite(d)) return false;
      v.push_back(d);
      at_ = j;
      if (v.size() > kMaxItems) return false;
    }
  }

  // A polyline is opened only at the first drawn move and then begins with the position before it.
  // Moves with the pen up, and pen changes without drawing, therefore leave no empty polylines.
  void MoveTo(double x, double y, bool down) {
    if (down) {
      if (!drawing_) {
        out_.push_back(Polyline{pen_, {{x_, y_}}});
        drawing_ = true;
      }
      out_.back().points.push_back({x, y});
      ++points_;
    } else {
      drawing_ = false;
    }
    x_ = x, y_ = y;
  }

  bool Pairs(const std::vector<double>& v, bool relative, bool down) {
    if (v.size() % 2 != 0) return false;
    for (size_t i = 0; i < v.size(); i += 2) {
      // MoveTo updates the position, so in relative mode each pair counts from the one before.
      // From (0, 0), the pairs 1,2 and 3,4 end at (4, 6).
      MoveTo(relative ? x_ + v[i] : v[i], relative ? y_ + v[i + 1] : v[i + 1], down);
    }
    return true;
  }

  // Reads the encoded polyline up to its ";", which is required. Coordinates are relative and
  // drawn unless flagged: "<" lifts the pen and "=" makes the position absolute, both for one
  // pair. "7" selects the 7-bit form for the rest of the instruction.
  bool Encoded() {
    bool up = false, absolute = false, seven = false;
    int got = 0;
    double first = 0;
    while (at_ < b_.size()) {
      const unsigned char c = static_cast<unsigned char>(b_[at_]);
      if (c == ';') {
        ++at_;
        // Coming to the end with one coordinate waiting for its partner is an error.
        return got == 0;
      }
      if (c == '7') {
        seven = true;
        ++at_;
        continue;
      }
      if (c == '<') {
        up = true;
        ++at_;
        continue;
      }
      if (c == '=') {
        absolute = true;
        ++at_;
        continue;
      }
      if (c < 63 || (!seven && c > 126)) return false;
      // Numbers are in base 32, lowest digit first; digits from 63 go on and digits from 95 end
      // the number. The lowest bit of the result is the sign. The bytes 72 and 101 give 9 + 6 * 32
      // = 201, which is -100. Nine digits at most make 45 bits, which cannot overflow.
      long long v = 0, scale = 1;
      for (int n = 0;; ++n) {
        if (at_ >= b_.size() || n > 8) return false;
        const int d = static_cast<unsigned char>(b_[at_++]);
        if (d >= 63 && d <= 94) {
          v += (d - 63) * scale;
        } else if (d >= 95 && d <= 126) {
          v += (d - 95) * scale;
          break;
        } else {
          return false;
        }
        scale *= 32;
      }
      const double value = (v & 1) ? -static_cast<double>(v >> 1) : static_cast<double>(v >> 1);
      if (got == 0) {
        first = value;
        got = 1;
        continue;
      }
      got = 0;
      if (absolute) {
        MoveTo(first, value, !up);
      } else {
        MoveTo(x_ + first, y_ + value, !up);
      }
      // The flags hold for one pair, so the next is relative and drawn again.
      up = absolute = false;
    }
    return false;
  }

  // Carries out one instruction. PE, LB and DT are taken before Numbers because their data is not
  // a list of numbers. Instructions without a branch of their own have their parameters read and
  // ignored.
  bool Instruction(const std::string& m) {
    std::vector<double> v;
    if (m == "PE") return Encoded();
    if (m == "LB") {
      // The label text is skipped up to its terminator, and the tracked position is not advanced
      // by it. A later draw starts a new polyline.
      const size_t end = b_.find(terminator_, at_);
      if (end == std::string_view::npos) return false;
      at_ = end + 1;
      drawing_ = false;
      return true;
    }
    if (m == "DT") {
      if (at_ >= b_.size()) return false;
      terminator_ = b_[at_++];
      if (at_ < b_.size() && b_[at_] == ';') ++at_;
      return true;
    }
    if (!Numbers(v)) return false;
    if (m == "SP") {
      // The value is limited before the cast, since converting a double outside the range of int
      // is undefined. SP without a number selects pen 0.
      pen_ = v.empty() ? 0 : static_cast<int>(std::fmax(std::fmin(v[0], 1e9), -1e9));
      drawing_ = false;
    } else if (m == "PA") {
      relative_ = false;
      return Pairs(v, false, down_);
    } else if (m == "PR") {
      relative_ = true;
      return Pairs(v, true, down_);
    } else if (m == "PU" || m == "PD") {
      // The pen state changes before the pairs are read, so coordinates given with PU or PD
      // already use the new state. Whether they are relative follows the last PA or PR.
      down_ = m == "PD";
      if (!down_) drawing_ = false;
      return Pairs(v, relative_, down_);
    } else if (m == "IN" || m == "DF" || m == "PG" || m == "NR" || m == "AH") {
      drawing_ = false;
      if (m == "IN") down_ = false, relative_ = false;
    } else if (m == "PM") {
      drawing_ = false;
    }
    return true;
  }

  std::string_view b_;
  std::vector<Polyline>& out_;
  size_t at_ = 0;
  size_t points_ = 0;
  double x_ = 0, y_ = 0;
  int pen_ = 1;
  bool down_ = false, relative_ = false, drawing_ = false;
  // Character 3, ETX, ends labels until DT names another.
  char terminator_ = 3;
};

// ---- Neutral ----

bool NextRecord(std::string_view b, size_t& at, float rec[200]) {
  // A record is 800 data bytes between two 4-byte length words, 808 in all. Both lengths must
  // match, which catches a wrong file type or a lost position early.
  if (at + 808 > b.size()) return false;
  std::uint32_t head, tail;
  std::memcpy(&head, b.data() + at, 4);
  std::memcpy(&tail, b.data() + at + 804, 4);
  if (head != 800 || tail != 800) return false;
  std::memcpy(rec, b.data() + at + 4, 800);
  at += 808;
  return true;
}

bool EndMark(const float rec[200]) {
  for (int i = 0; i < 200; ++i) {
    // The values are small whole numbers, which a float holds exactly, so a plain comparison is
    // enough.
    if (rec[i] != -static_cast<float>(i + 1)) return false;
  }
  return true;
}

std::string Number(double v) {
  char b[32];
  // Six significant digits hide small rounding differences, such as those between fixed point and
  // decimal text.
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

}  // namespace

bool ReadCgm(std::string_view bytes, int encoding, std::vector<CgmElement>& out, std::string* why) {
  out.clear();
  if (encoding == 3) return ReadBinary(bytes, out, why, 0);
  if (encoding == 2) return ReadCharacter(bytes, out, why);
  if (encoding == 4) return ReadClearText(bytes, out, why);
  return Fail(why, "unknown encoding");
}

bool ReadHpgl(std::string_view bytes, std::vector<Polyline>& out, std::string* why) {
  out.clear();
  HpglReader r(bytes, out);
  return r.Run(why);
}

bool ReadNeutral(std::string_view bytes, std::vector<NeutralGroup>& out, std::string* why) {
  out.clear();
  size_t at = 0;
  float rec[200];
  while (at < bytes.size()) {
    if (!NextRecord(bytes, at, rec)) return Fail(why, "bad record framing");
    if (EndMark(rec)) {
      // An end mark may stand where a plot could begin. At the end of the data it finishes the
      // file; otherwise reading goes on with the next record.
      if (at == bytes.size()) return true;
      continue;
    }
    // One plot: groups run on across records until the end group.
    int i = 0;
    float g[3];
    int k = 0;
    bool first = true;
    for (;;) {
      if (i == 200) {
        if (!NextRecord(bytes, at, rec)) return Fail(why, "plot without its end");
        i = 0;
      }
      // The partial group is kept across the record change, because the third word of group 67
      // lies in the next record.
      g[k++] = rec[i++];
      if (k < 3) continue;
      k = 0;
      // The code must be a whole number of limited size before it is cast to int. A NaN code is
      // refused as well, since it does not equal its own floor.
      if (!std::isfinite(g[0]) || !std::isfinite(g[1]) || g[2] != std::floor(g[2]) || std::fabs(g[2]) > 1e6)
        return Fail(why, "bad group");
      const int code = static_cast<int>(g[2]);
      // A later plot on the same unit goes on without a begin group.
      if (first && out.empty() && code != 6) return Fail(why, "plot without its begin group");
      first = false;
      if (out.size() >= kMaxItems) return Fail(why, "too many groups");
      out.push_back({g[0], g[1], code});
      // Code 999 ends the plot. The rest of its record must be zeros, and the next record must be
      // an end mark.
      if (code == 999) break;
    }
    for (; i < 200; ++i) {
      if (rec[i] != 0) return Fail(why, "padding is not zero");
    }
    if (!NextRecord(bytes, at, rec) || !EndMark(rec)) return Fail(why, "no end mark after the plot");
    if (at == bytes.size()) return true;
  }
  return true;
}

// Prints one element per line as class/id, name, numbers and strings. All numbers come before the
// strings, whatever their order in the element, since the two are stored in separate lists.
std::string Dump(const std::vector<CgmElement>& elements) {
  std::string s;
  for (const CgmElement& e : elements) {
    s += std::to_string(e.cls) + "/" + std::to_string(e.id);
    const std::string_view name = cgm::ClearTextName(e.cls, e.id);
    if (!name.empty()) s += " " + std::string(name);
    for (double v : e.numbers) s += " " + Number(v);
    for (const std::string& t : e.strings) s += " \"" + t + "\"";
    s += "\n";
  }
  return s;
}

std::string Dump(const std::vector<Polyline>& lines) {
  std::string s;
  for (const Polyline& l : lines) {
    s += "pen " + std::to_string(l.pen) + ":";
    for (const auto& p : l.points) s += " " + Number(p.first) + "," + Number(p.second);
    s += "\n";
  }
  return s;
}

std::string Dump(const std::vector<NeutralGroup>& groups) {
  std::string s;
  for (const NeutralGroup& g : groups) s += Number(g.x) + " " + Number(g.y) + " " + std::to_string(g.code) + "\n";
  return s;
}

}  // namespace dv::read
