/*
 * Builds results interface files in memory for tests, in a direct-access form (KinBytes), a
 * formatted sequential form (KifText) and an unformatted one (KiuBytes). The record helpers and
 * model builders produce groups of records whose words leave out the leading length, which the
 * writers add. Kin lays out tables, records and a directory in a byte array, while SeqBuilder
 * turns a model into a list of neutral lines that the two sequential writers then encode. The
 * reference words picked by RefWords decide where a record is entered in its table and which sizes
 * its definition states.
 */
#include "interface_files/tests/kif_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "runtime/text/format.h"
#include "runtime/text/ftext.h"

namespace kif::fixture {
namespace {

constexpr std::int64_t kBlockWords = 1024;                // 8-byte words per block
// Word addresses count from 1. The header block fills single words 1 to 2048, so data starts at
// word 2049, which is byte 8192.
constexpr std::int64_t kDataStart = 2 * kBlockWords + 1;  // single word after the header block
// The IRECSIZE record states this number and Records splits long records by it, so both must use
// the same constant.
constexpr int kRecSize = 1024;                            // numbers per blocked unformatted record

// Positions past the end of the text become blanks: "AB" from 0 gives A, B and two blanks.
std::uint32_t Chars4(const std::string& s, size_t at) {
  std::uint8_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = at + i < s.size() ? static_cast<std::uint8_t>(s[at + i]) : ' ';
  std::uint32_t v;
  std::memcpy(&v, c, 4);  // characters in storage order
  return v;
}

// Word numbers (from 2) of the reference values of a record.
std::vector<int> RefWords(const Group& g) {
  // Word 1 is the record length, which r.words does not hold, so word w is r.words[w - 2].
  switch (g.nref()) {
    case 1: return {g.type() == 3 ? 3 : 2};
    case 2: return {2, g.type() == 5 ? 6 : 3};
    case 3: return {2, 3, 4};
    default: return {};
  }
}

// A group without references uses the record's position, counted from 1, as its only index. A
// reference word missing from a short record counts as 0.
std::vector<int> Refs(const Group& g, const Record& r, int position) {
  std::vector<int> out;
  if (g.nref() == 0) return {position};
  for (int w : RefWords(g)) {
    size_t i = static_cast<size_t>(w - 2);
    out.push_back(i < r.words.size() ? static_cast<int>(std::lround(r.words[i].value)) : 0);
  }
  return out;
}

// Records of G, held and generated; record K (0 on) is the held one or
// made into MADE.
size_t RecordCount(const Group& g) { return g.records.size() + (g.make ? g.generated : 0); }
// A generated record lives in MADE, so the returned reference changes its content with the next
// call that uses the same MADE.
const Record& RecordAt(const Group& g, size_t k, Record& made) {
  return k < g.records.size() ? g.records[k] : (made = g.make(k));
}

// Used sizes along each reference.
std::vector<int> UsedSizes(const Group& g) {
  // Takes the largest value of each reference: records (2, 1) and (1, 3) give sizes 2 and 3.
  // Generated records are made here and again when the table is written, so make must return the
  // same record for the same number each time.
  int n = std::max(g.nref(), 1);
  std::vector<int> used(static_cast<size_t>(n), 0);
  Record made;
  for (size_t k = 0; k < RecordCount(g); ++k) {
    std::vector<int> r = Refs(g, RecordAt(g, k, made), static_cast<int>(k) + 1);
    for (int i = 0; i < n; ++i)
      used[static_cast<size_t>(i)] = std::max(used[static_cast<size_t>(i)], r[static_cast<size_t>(i)]);
  }
  return used;
}

// ---- Direct access ----

class Kin {
 public:
  std::vector<std::uint8_t> bytes;
  std::int64_t cursor = kDataStart;  // next free single word
  // Affects what goes through Num. Characters go through Put directly and keep their order.
  bool swapped = false;

  // New bytes are zero, so gaps left by alignment and padding read as 0.
  void Ensure(std::int64_t end) {
    if (static_cast<std::int64_t>(bytes.size()) < end) bytes.resize(static_cast<size_t>(end), 0);
  }
  void Put(std::int64_t byte, const void* p, size_t n) {
    Ensure(byte + static_cast<std::int64_t>(n));
    std::memcpy(bytes.data() + byte, p, n);
  }
  // A number of N bytes, reversed on a file of the other byte order.
  void Num(std::int64_t byte, const void* p, size_t n) {
    // The buffer limits N to 8 bytes.
    std::uint8_t b[8];
    std::memcpy(b, p, n);
    if (swapped) std::reverse(b, b + n);
    Put(byte, b, n);
  }
  void S32(std::int64_t s, std::uint32_t v) { Put((s - 1) * 4, &v, 4); }  // characters
  void SInt(std::int64_t s, std::int32_t v) { Num((s - 1) * 4, &v, 4); }
  void SFloat(std::int64_t s, float v) { Num((s - 1) * 4, &v, 4); }
  void I64(std::int64_t w, std::int64_t v) { Num((w - 1) * 8, &v, 8); }
  void D64(std::int64_t w, double v) { Num((w - 1) * 8, &v, 8); }

  std::int64_t AllocSingle(std::int64_t n) {
    std::int64_t s = cursor;
    cursor += n;
    return s;
  }
  // An 8-byte aligned area; returns its integer (double) word address.
  std::int64_t AllocWide(std::int64_t n) {
    // An even cursor would start in the middle of an 8-byte word, so one single word is skipped.
    // From 2050 the cursor moves to 2051 and the area starts at integer word 1026; both mean byte
    // 8200.
    if ((cursor - 1) % 2) ++cursor;
    std::int64_t w = (cursor - 1) / 2 + 1;
    cursor += 2 * n;
    return w;
  }

  // A directory entry at single word s: packed 8-character name, then
  // the values (the first is the entry length). Returns the words used.
  std::int64_t Entry(std::int64_t s, const std::string& name, const std::vector<std::int32_t>& v) {
    // The head word 256 * 8 + 3 gives the number of characters and the words used with the head,
    // in the same form as PackText. An entry with 7 values takes 10 words.
    std::string n = FPadded(name, 8);
    SInt(s, 256 * 8 + 3);
    S32(s + 1, Chars4(n, 0));
    S32(s + 2, Chars4(n, 4));
    for (size_t i = 0; i < v.size(); ++i) SInt(s + 3 + static_cast<std::int64_t>(i), v[i]);
    return 3 + static_cast<std::int64_t>(v.size());
  }

  // A packed name in the three integer words from integer word w.
  void WideName(std::int64_t w, const std::string& name) {
    // Integer word w covers single words 2w - 1 and 2w. The name fills three of the six single
    // words and the rest are set to 0.
    std::string n = FPadded(name, 8);
    std::int64_t s = (w - 1) * 2 + 1;
    SInt(s, 256 * 8 + 3);
    S32(s + 1, Chars4(n, 0));
    S32(s + 2, Chars4(n, 4));
    for (std::int64_t k = 3; k < 6; ++k) SInt(s + k, 0);
  }

  // ADDR counts 8-byte words for a double-precision group and 4-byte words for the others. This
  // method hides the type of the same name inside the class, which is why the type is written
  // fixture::Record here.
  void Record(const Group& g, const fixture::Record& r, std::int64_t addr) {
    // The length counts itself: three data words give 4.
    std::int64_t nw = 1 + static_cast<std::int64_t>(r.words.size());
    if (g.is_double()) {
      D64(addr, static_cast<double>(nw));
      for (size_t i = 0; i < r.words.size(); ++i) D64(addr + 1 + static_cast<std::int64_t>(i), r.words[i].value);
    } else {
      SFloat(addr, static_cast<float>(nw));
      for (size_t i = 0; i < r.words.size(); ++i) {
        std::int64_t s = addr + 1 + static_cast<std::int64_t>(i);
        if (r.words[i].chars) {
          S32(s, r.words[i].bits);
        } else if (r.words[i].raw) {
          // Raw bits, such as the head of a packed text, are an integer and follow the file's byte
          // order, while characters above do not.
          SInt(s, static_cast<std::int32_t>(r.words[i].bits));
        } else {
          SFloat(s, static_cast<float>(r.words[i].value));
        }
      }
    }
  }

  // Link word before a chained record at ADDR.
  void Link(const Group& g, std::int64_t addr, std::int64_t next) {
    // The link is an 8-byte integer in both cases. It takes one word before a double-precision
    // record and two single words before the others, hence the byte offset (addr - 3) * 4 of word
    // addr - 2.
    if (g.is_double()) {
      I64(addr - 1, next);
    } else {
      Num((addr - 3) * 4, &next, 8);
    }
  }

  // Writes the table and the records of G; returns its header address.
  std::int64_t Table(const Group& g, KinLayout* layout) {
    // A group without references is treated as having one, the record position.
    int nref = std::max(g.nref(), 1);
    std::vector<int> used = UsedSizes(g);
    std::vector<std::int64_t> all(3, 0), inuse(3, 0);
    for (int i = 0; i < nref; ++i) {
      inuse[static_cast<size_t>(i)] = used[static_cast<size_t>(i)];
      // The allocated size is never below the used size, so the indexes computed below stay inside
      // the table for references from 1 up.
      all[static_cast<size_t>(i)] = std::max<std::int64_t>(g.alloc[i], used[static_cast<size_t>(i)]);
    }
    std::int64_t entries = all[0];
    if (nref >= 2) entries *= all[1];
    if (nref >= 3) entries *= all[2];
    // The compact header packs sizes into decimal fields, five digits for the second of two and
    // three digits each for the second and third of three. Larger sizes would run into the
    // neighbouring field, so the expanded header is used for them.
    bool expanded = g.expanded;
    if (nref == 2 && (all[0] > 21473 || all[1] > 99999)) expanded = true;
    if (nref == 3 && (all[0] > 2147 || all[1] > 999 || all[2] > 999)) expanded = true;
    // Counts the header words pushed below: length, code, table address and the size words. There
    // are 2 size words for one reference or a packed header, 4 for two references expanded and 6
    // for three.
    int lh = nref <= 1 || !expanded ? 5 : (nref == 2 ? 7 : 9);
    // Room for the name (3 words), the header, a word at index 0 and the entries. IPTAB addresses
    // the word at index 0, so entry e, counted from 1, is at iptab + e.
    std::int64_t h = AllocWide(3 + lh + entries + 1);
    std::int64_t iptab = h + 3 + lh;
    WideName(h, g.name);
    std::vector<std::int64_t> hw;
    hw.push_back(lh);
    hw.push_back(g.code < 200 ? g.code % 100 : g.code);
    hw.push_back(iptab);
    if (nref <= 1 || expanded) {
      hw.push_back(inuse[0]);
      hw.push_back(all[0]);
      if (nref >= 2) {
        hw.push_back(inuse[1]);
        hw.push_back(all[1]);
      }
      if (nref >= 3) {
        hw.push_back(inuse[2]);
        hw.push_back(all[2]);
      }
    } else if (nref == 2) {
      // Used sizes 4 and 6 are stored as 400006.
      hw.push_back(inuse[0] * 100000 + inuse[1]);
      hw.push_back(all[0] * 100000 + all[1]);
    } else {
      hw.push_back(inuse[0] * 1000000 + inuse[1] * 1000 + inuse[2]);
      hw.push_back(all[0] * 1000000 + all[1] * 1000 + all[2]);
    }
    for (size_t i = 0; i < hw.size(); ++i) I64(h + 3 + static_cast<std::int64_t>(i), hw[i]);
    // An entry of 0 means that no record has that reference. Writing the whole table also makes
    // the byte array reach its end.
    for (std::int64_t e = 0; e <= entries; ++e) I64(iptab + e, 0);

    std::map<std::vector<int>, std::int64_t> last;  // chain ends of type 5
    bool chained = g.type() == 5;
    std::int64_t nw0 = 0;
    fixture::Record made;
    for (size_t k = 0; k < RecordCount(g); ++k) {
      const fixture::Record& r = RecordAt(g, k, made);
      std::int64_t nw = 1 + static_cast<std::int64_t>(r.words.size());
      std::int64_t addr;
      if (g.is_double()) {
        // The area includes room for the link, and the address is moved past it so that it points
        // to the record's length word.
        addr = AllocWide(nw + (chained ? 1 : 0)) + (chained ? 1 : 0);
      } else {
        addr = AllocSingle(nw + (chained ? 2 : 0)) + (chained ? 2 : 0);
      }
      Record(g, r, addr);
      if (layout) layout->record_address[g.name].push_back(addr);
      std::vector<int> ref = Refs(g, r, static_cast<int>(k) + 1);
      std::int64_t e = ref[0];
      // The last reference runs fastest, and the allocated sizes are the strides, not the used
      // ones. With 3 allocated for the second reference, (2, 1) is entry 4.
      if (nref == 2) e = (ref[0] - 1) * all[1] + ref[1];
      // With 3 and 4 allocated for the second and third references, (2, 1, 3) is entry ((1 * 3 +
      // 1) - 1) * 4 + 3 = 15.
      if (nref == 3) e = ((ref[0] - 1) * all[1] + ref[1] - 1) * all[2] + ref[2];
      // The table holds only the first record of a chain. A later one with the same references is
      // reached through the link of the one before it, and 0 ends the chain. Without chaining, a
      // repeated reference overwrites the entry and the last record is the one found.
      if (chained) {
        Link(g, addr, 0);
        auto it = last.find(ref);
        if (it != last.end()) {
          Link(g, it->second, addr);
        } else {
          I64(iptab + e, addr);
        }
        last[ref] = addr;
      } else {
        I64(iptab + e, addr);
      }
      nw0 = nw;
    }
    (void)nw0;
    // If two groups have the same name, the layout keeps the header address of the first.
    if (layout && !layout->header_address.count(g.name)) layout->header_address[g.name] = h;
    return h;
  }
};

// ---- Sequential forms ----

// One line or record to write, in a form-neutral way.
struct Seq {
  // The formatted form writes kCont, kBlocked and kRest alike, with eight blanks before the
  // numbers. The unformatted form keeps the blanks and a count of four only for kCont; the other
  // two are bare numbers of any count.
  enum Kind { kFirst, kCont, kKeyword, kText, kBlocked, kRest };
  Kind kind;
  std::string name;
  std::vector<double> v;
  std::string text;  // kText: the characters; the formatted line adds 8 blanks when indent
  bool indent = false;
  int width = 16;     // number width in force
  bool dbl = false;   // numbers of a double-precision group
  bool data = false;  // a line of a record (not a table definition)
};

// Collects the lines of a whole model in file order. The width and the definition flag are state
// that Line stamps on what it adds, so a switch affects only lines added after it.
class SeqBuilder {
 public:
  std::vector<Seq> out;
  int width = 16;

  bool definition = false;  // the lines built are a table definition

  void Line(Seq::Kind k, const std::string& name, std::vector<double> v, bool dbl = false) {
    Seq s{k, name, std::move(v), {}, false, width, dbl, !definition};
    out.push_back(std::move(s));
  }
  void Text(const std::string& t, bool indent) {
    Seq s{Seq::kText, "", {}, t, indent, width, false};
    out.push_back(std::move(s));
  }

  // Table definition record (and the width switch of a double group).
  void Definition(const Group& g, bool kif) {
    // The first number is the negative count of numbers, at least 4. Two references in double
    // precision give -5, code, size, size and 24.16, of which the last goes to a second line. One
    // reference in single precision gives -4, code, size and a filling 0.
    std::vector<int> used = UsedSizes(g);
    int nref = g.nref();
    std::vector<double> v;
    int n = g.is_double() ? std::max(nref + 3, 4) : std::max(nref + 2, 4);
    v.push_back(-n);
    v.push_back(g.code % 100);
    for (int i = 0; i < nref && i < static_cast<int>(used.size()); ++i)
      v.push_back(std::max(g.alloc[i], used[static_cast<size_t>(i)]));
    if (g.is_double()) v.push_back(24.16);
    while (static_cast<int>(v.size()) < n) v.push_back(0);
    // In the formatted form a definition is written with width 16 even while 24 is in force, and
    // the old width is restored afterwards.
    int keep = width;
    if (kif) width = 16;
    definition = true;
    Line(Seq::kFirst, g.name, {v.begin(), v.begin() + 4});
    if (v.size() > 4) Line(kif ? Seq::kCont : Seq::kRest, "", {v.begin() + 4, v.end()});
    definition = false;
    width = keep;
    // The switch follows the definition and comes before the records. The keyword line still has
    // the old width; width 24 then holds until Build switches back.
    if (g.is_double()) {
      Line(Seq::kKeyword, "FORMAT24", {2.0, 24.16});
      width = 24;
    }
  }

  // Walks the held records only; make is not called here.
  void Records(const Group& g, bool kif) {
    int type = g.type();
    for (const Record& r : g.records) {
      // Puts the length in front, so w[0] is word 1.
      std::vector<double> w;  // words 1..NW
      w.push_back(1.0 + static_cast<double>(r.words.size()));
      for (const Word& x : r.words) w.push_back(x.value);
      // Four header numbers are written without the length, so such a record needs at least four
      // words. The text comes from the lines kept in the record, not from its packed words.
      if (type == 4 && g.nref() == 0) {
        Line(Seq::kFirst, g.name, {w.begin() + 1, w.begin() + 5});
        for (const std::string& l : r.lines) Text(FPadded(l, 72), false);
      } else if (type == 4) {
        // The two words pack a count and a length as 100 * count + length, so 116 means one name
        // of 16 characters, and the remainder gives the width to pad to.
        int c1 = static_cast<int>(w[2]), c2 = static_cast<int>(w[3]);
        Line(Seq::kFirst, g.name, {4.0, w[1], w[2], w[3]});
        for (const std::string& l : r.names) Text(FPadded(l, c1 % 100), true);
        for (const std::string& l : r.lines) Text(FPadded(l, c2 % 100), true);
      } else if (type == 0 || type == 1) {
        size_t n = w.size();
        std::vector<double> first(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(4, n)));
        Line(Seq::kFirst, g.name, first, g.is_double());
        if (kif) {
          for (size_t i = 4; i < n; i += 4)
            Line(Seq::kCont, "",
                 {w.begin() + static_cast<std::ptrdiff_t>(i),
                  w.begin() + static_cast<std::ptrdiff_t>(std::min(n, i + 4))},
                 g.is_double());
        } else {
          for (size_t i = 4; i < n; i += kRecSize)
            Line(Seq::kBlocked, "",
                 {w.begin() + static_cast<std::ptrdiff_t>(i),
                  w.begin() + static_cast<std::ptrdiff_t>(std::min(n, i + kRecSize))},
                 g.is_double());
        }
      } else {
        // For the other types the length is left out and the first line holds words 2 to 5. An
        // element record with 12 data words takes one first line and two continuations, in both
        // forms.
        size_t n = w.size();
        std::vector<double> first(w.begin() + 1, w.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(5, n)));
        Line(Seq::kFirst, g.name, first, g.is_double());
        for (size_t i = 5; i < n; i += 4)
          Line(
              Seq::kCont, "",
              {w.begin() + static_cast<std::ptrdiff_t>(i), w.begin() + static_cast<std::ptrdiff_t>(std::min(n, i + 4))},
              g.is_double());
      }
    }
  }

  void Build(const Model& m, bool kif) {
    if (!kif) Line(Seq::kFirst, "IRECSIZE", {2.0, static_cast<double>(kRecSize)});
    for (size_t i = 0; i < m.superelements.size(); ++i) {
      for (const Group& g : m.superelements[i].groups) {
        // Without back_to_16, single-precision groups after a double one stay at width 24.
        if (m.back_to_16 && width == 24 && !g.is_double()) {
          Line(Seq::kKeyword, "FORMAT16", {2.0, 16.08});
          width = 16;
        }
        // A predefined group is written without a definition unless it is double precision,
        // because the definition also brings the width switch.
        if (!g.predefined || g.is_double()) Definition(g, kif);
        Records(g, kif);
      }
      if (i + 1 < m.superelements.size()) {
        Line(Seq::kKeyword, "IEND", {1.0});
      } else {
        Line(Seq::kKeyword, "IEND", {4.0, 0.0, 0.0, 0.0});
      }
    }
  }
};

std::string Number(double v, int width, bool dbl) {
  // Single-precision values pass through float even at 24 characters, so the digits printed are
  // those of the rounded value.
  if (width == 24) return rt::FormatRecord("(1PE24.16)", {dbl ? v : static_cast<double>(static_cast<float>(v))});
  if (dbl) return rt::FormatRecord("(1PE16.8)", {v});
  return rt::FormatRecord("(1PE16.8)", {static_cast<float>(v)});
}

void Append(std::vector<std::uint8_t>& b, const void* p, size_t n) {
  const auto* c = static_cast<const std::uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}

// A sequential unformatted record as Fortran run-time libraries commonly write it: the byte count
// stands before and after the data. A named record of four 4-byte numbers has 24 data bytes and
// takes 32 in the file.
void Frame(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& rec) {
  std::uint32_t n = static_cast<std::uint32_t>(rec.size());
  Append(out, &n, 4);
  Append(out, rec.data(), rec.size());
  Append(out, &n, 4);
}

// Numbers of a record; wide numbers of a single-precision group hold the
// single-precision values, as the toolkit writes them.
void Numbers(std::vector<std::uint8_t>& rec, const std::vector<double>& v, size_t count, int width,
             bool single = false) {
  // COUNT may be larger than the number of values; the missing ones are written as 0, which fills
  // the four-number records.
  for (size_t i = 0; i < count; ++i) {
    double x = i < v.size() ? v[i] : 0.0;
    if (single) x = static_cast<float>(x);
    if (width == 24) {
      Append(rec, &x, 8);
    } else {
      float f = static_cast<float>(x);
      Append(rec, &f, 4);
    }
  }
}

}  // namespace

// ---- Record helpers ----

bool IsReferenceWord(const Group& g, std::size_t i) {
  for (int w : RefWords(g))
    if (i + 2 == static_cast<std::size_t>(w)) return true;
  return false;
}

// Gives how many leading entries of r.words reach through the last reference. Reference words 2
// and 6 give 5, and a group without references gives 0.
std::size_t ReferenceWordsEnd(const Group& g) {
  const std::vector<int> words = RefWords(g);
  return words.empty() ? 0 : static_cast<std::size_t>(*std::max_element(words.begin(), words.end()) - 1);
}

Record Numbers(std::initializer_list<double> v) { return Numbers(std::vector<double>(v)); }

Record Numbers(const std::vector<double>& v) {
  Record r;
  for (double x : v) r.words.emplace_back(x);
  return r;
}

// One head word and then four characters per word. For 72 characters that is 19 words with the
// head 256 * 72 + 19 = 18451; for 16 characters it is 5 words.
std::vector<Word> PackText(const std::string& text, int nchar) {
  std::string t = FPadded(text, nchar);
  int nw = (nchar - 1) / 4 + 2;
  std::vector<Word> w;
  w.push_back(Word::Raw(static_cast<std::uint32_t>(256 * nchar + nw)));
  for (int k = 0; k < nw - 1; ++k) w.push_back(Word::Chars(Chars4(t, static_cast<size_t>(4 * k))));
  return w;
}

// Keeps the text twice: packed in the words for the direct-access form and as plain lines for the
// sequential forms. Two lines make 4 + 2 * 19 = 42 words.
Record TextRecord(double h1, double h2, double h4, const std::vector<std::string>& lines) {
  Record r;
  r.words = {h1, h2, static_cast<double>(lines.size()), h4};
  for (const std::string& l : lines) {
    std::vector<Word> p = PackText(l, 72);
    r.words.insert(r.words.end(), p.begin(), p.end());
  }
  r.lines = lines;
  r.line_len = 72;
  return r;
}

// An empty name is written as count 0 and length 0 with no packed words, and an empty list of
// lines likewise. The length must stay below 100, since it shares a decimal word with the count.
Record NameRecord(int ref, const std::string& name, int namelen, const std::vector<std::string>& lines, int linelen) {
  Record r;
  int nn = name.empty() ? 0 : 1;
  r.words = {static_cast<double>(ref), static_cast<double>(100 * nn + (nn ? namelen : 0)),
             static_cast<double>(100 * static_cast<int>(lines.size()) + (lines.empty() ? 0 : linelen))};
  if (nn) {
    std::vector<Word> p = PackText(name, namelen);
    r.words.insert(r.words.end(), p.begin(), p.end());
    r.names = {name};
  }
  for (const std::string& l : lines) {
    std::vector<Word> p = PackText(l, linelen);
    r.words.insert(r.words.end(), p.begin(), p.end());
  }
  r.lines = lines;
  r.name_len = namelen;
  r.line_len = linelen;
  return r;
}

// ---- Models ----

Model SmallShellSolidModel(int nfreq, int ndir) {
  Superelement se;
  se.number = 1;
  se.groups.reserve(32);  // references to the groups stay valid while they are filled
  auto group = [&](const std::string& name, int code, bool predefined) -> Group& {
    Group g;
    g.name = name;
    g.code = code;
    g.predefined = predefined;
    se.groups.push_back(g);
    return se.groups.back();
  };
  // 12 nodes: a 3 x 2 plate at z = 0 and the same at z = 1.
  Group& gnode = group("GNODE", 31, true);
  for (int n = 1; n <= 12; ++n) gnode.records.push_back(Numbers({100.0 + n, double(n), 6, 123456}));
  Group& gcoord = group("GCOORD", 21, true);
  for (int n = 1; n <= 12; ++n) {
    // Both layers repeat the same six positions. Node 11 has i = 4, so x = 0.5, y = 0.25 from the
    // integer division, and z = 1.
    int i = (n - 1) % 6;
    gcoord.records.push_back(Numbers({double(n), 0.5 * (i % 3), 0.25 * (i / 3), n > 6 ? 1.0 : 0.0}));
  }
  Group& gel = group("GELMNT1", 31, true);
  gel.records.push_back(Numbers({11, 1, 24, 0, 1, 2, 5, 4}));
  gel.records.push_back(Numbers({12, 2, 24, 0, 2, 3, 6, 5}));
  gel.records.push_back(Numbers({13, 3, 21, 0, 1, 2, 5, 4, 7, 8, 11, 10}));
  Group& gref = group("GELREF1", 21, true);
  // MATNO ADDNO INTNO MINTNO STRANO STRENO STREPONO GEONO FIXNO ECCNO TRANSNO
  gref.records.push_back(Numbers({1, 1, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1, 1, 2, 2}));
  gref.records.push_back(Numbers({2, 1, 0, 0, 0, 0, 0, 1, 2, 0, 1, 0}));
  gref.records.push_back(Numbers({3, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}));
  Group& gth = group("GELTH", 21, true);
  gth.records.push_back(Numbers({1, 0.02, 5, 0}));
  gth.records.push_back(Numbers({2, 0.025, 5, 0}));
  Group& gecc = group("GECCEN", 21, true);
  gecc.records.push_back(Numbers({1, 0.0, 0.0, 0.01}));
  int ncase = nfreq * ndir;
  Group& wd = group("WDRESREF", 1, true);
  Group& td = group("TDRESREF", 41, true);
  Group& rd = group("RDRESREF", 1, false);
  for (int c = 1; c <= ncase; ++c) {
    // Direction runs fastest: with three directions, case 5 is frequency 2, direction 2.
    int f = (c - 1) / ndir + 1, d = (c - 1) % ndir + 1;
    wd.records.push_back(Numbers({double(c), 0.1 * f, 45.0 * (d - 1), 1}));
    td.records.push_back(NameRecord(c, "CASE" + std::to_string(1000 + c).substr(1), 8,
                                    {"Wave frequency " + std::to_string(f) + " direction " + std::to_string(d)}, 40));
    rd.records.push_back(Numbers({double(c), 4, 0, 1, double(c)}));
  }
  Group& rs = group("RDSTRESS", 1, false);
  rs.records.push_back(Numbers({1, 6, 1, 2, 3, 4, 5, 6}));
  Group& rp = group("RDPOINTS", 2, false);
  for (int e = 1; e <= 2; ++e) {
    // 2 x 2 x 1 points: number and coordinates of each.
    rp.records.push_back(
        Numbers({1, double(e), 7, 8, 9, 20201, 0, 10, 1, 0.1, 0.1, 0, 2, 0.4, 0.1, 0, 3, 0.1, 0.2, 0, 4, 0.4, 0.2, 0}));
  }
  Group& rc = group("RDIELCOR", 2, false);
  for (int e = 1; e <= 2; ++e) rc.records.push_back(Numbers({1, double(e), 0.5 * (e - 1), 0, 0.5 * e, 0.25}));
  Group& rv = group("RVSTRESS", 2, false);
  for (int c = 1; c <= ncase; ++c)
    for (int e = 1; e <= 3; ++e) {
      std::vector<double> v = {double(c), double(e), 1, 4, 6};
      for (int k = 0; k < 24; ++k) v.push_back(std::sin(0.37 * c + 1.3 * e + 0.11 * k) * 1.0e6);
      rv.records.push_back(Numbers(v));
    }
  Group& text = group("TEXT", 40, true);
  text.records.push_back(TextRecord(0, 0, 72, {"Small shell and solid model", "Written by the fixture writer"}));
  Group& hi = group("HIERARCH", 1, true);
  hi.records.push_back(Numbers({1, 1, 0, 1, 0, 0, 0}));
  Group& bn = group("BNLOAD", 52, true);
  // The first two records have the same words 2 and 6 and differ only in the load value, so they
  // need a chain to be found; the third has a 4 in word 6.
  bn.records.push_back(Numbers({1, 1, 0, 0, 3, 6, 1.5, 0}));
  bn.records.push_back(Numbers({1, 1, 0, 0, 3, 6, 2.5, 0}));
  bn.records.push_back(Numbers({1, 1, 0, 0, 4, 6, 3.5, 0}));
  Group& dp = group("RVDSTRES", 202, false);
  for (int c = 1; c <= 2; ++c)
    for (int e = 1; e <= 2; ++e)
      dp.records.push_back(Numbers({double(c), double(e), 0.375 + c, 1.0 / 1024 * e, -2.5e4 * (c + e)}));
  Model m;
  m.superelements.push_back(std::move(se));
  return m;
}

// Makes a model of adjustable size with ncase * nelem result records of nval + 2 words. Elements
// run fastest, and value k is 0.001 * (c + e + k), so a reader's result can be computed from the
// indices.
Model ShellResultsModel(int nelem, int ncase, int nval) {
  Superelement se;
  Group gel;
  gel.name = "GELMNT1";
  gel.code = 31;
  gel.predefined = true;
  for (int e = 1; e <= nelem; ++e) gel.records.push_back(Numbers({double(e), double(e), 24, 0, 1, 2, 3, 4}));
  Group rv;
  rv.name = "RVSTRESS";
  rv.code = 2;
  rv.records.reserve(static_cast<size_t>(nelem) * static_cast<size_t>(ncase));
  for (int c = 1; c <= ncase; ++c)
    for (int e = 1; e <= nelem; ++e) {
      Record r;
      r.words.reserve(static_cast<size_t>(nval) + 2);
      r.words.emplace_back(double(c));
      r.words.emplace_back(double(e));
      for (int k = 0; k < nval; ++k) r.words.emplace_back(0.001 * (c + e + k));
      rv.records.push_back(std::move(r));
    }
  se.groups.push_back(std::move(gel));
  se.groups.push_back(std::move(rv));
  Model m;
  m.superelements.push_back(std::move(se));
  return m;
}

namespace {

// Returns the first group of that name as it stands; code and predefined matter only for a new
// one. Adding a group can move the vector's elements, so a reference from an earlier call must not
// be used after a later one that adds.
template <typename S>
Group& FindOrAdd(S& se, const std::string& name, int code, bool predefined) {
  for (Group& g : se.groups)
    if (g.name == name) return g;
  Group g;
  g.name = name;
  g.code = code;
  g.predefined = predefined;
  se.groups.push_back(g);
  return se.groups.back();
}

}  // namespace

// ---- Element stresses ----

PointStress Biaxial(std::complex<double> sxx, std::complex<double> syy) { return {sxx, syy, 0.0, 0.0, 0.0, 0.0}; }

Group& GroupOf(Superelement& se, const std::string& name, int code, bool predefined) {
  return FindOrAdd(se, name, code, predefined);
}

// Six leading words, the last being the number of attributes, and then three words for each
// attribute.
Record ResultReference(int ref, int external, int kind, bool complex,
                       const std::vector<std::array<double, 3>>& attributes) {
  std::vector<double> w = {
      double(ref), 0, double(external), double(kind), complex ? 1.0 : 0.0, double(attributes.size())};
  for (const std::array<double, 3>& a : attributes) w.insert(w.end(), a.begin(), a.end());
  return Numbers(w);
}

// Complex stresses are written as real and imaginary part side by side, which doubles the words
// per point from 6 to 12.
Record ElementStresses(int ref, int elem, int points, int compdef, const std::vector<PointStress>& stresses,
                       bool complex) {
  std::vector<double> w = {double(ref), double(elem), double(points), double(compdef)};
  for (const PointStress& p : stresses)
    for (const std::complex<double>& v : p) {
      w.push_back(v.real());
      if (complex) w.push_back(v.imag());
    }
  return Numbers(w);
}

void StaticLoadCase(Superelement& se, int ref, int external, const std::map<int, std::vector<PointStress>>& stresses,
                    int compdef) {
  GroupOf(se, "RDRESREF", 1).records.push_back(ResultReference(ref, external, 0, false));
  // The RVSTRESS reference is taken after RDRESREF has been filled, because adding that group
  // could have moved this one.
  Group& rv = GroupOf(se, "RVSTRESS", 2);
  for (const auto& [elem, points] : stresses)
    rv.records.push_back(ElementStresses(ref, elem, 1, compdef, points, false));
}

void AddShell(Superelement& se, const Shell& s) {
  const auto& c = s.xyz;
  // The first mid-side node alone decides the shape. The element then lists corner and mid-side
  // nodes in turn, so a curved shell needs all four.
  const bool curved = s.mid_nodes[0] != 0;
  const double type = curved ? 28 : 24;
  std::vector<double> element = {double(s.external), double(s.internal), type, 0};
  for (size_t k = 0; k < 4; ++k) {
    element.push_back(s.nodes[k]);
    if (curved) element.push_back(s.mid_nodes[k]);
  }
  GroupOf(se, "GELMNT1", 31, true).records.push_back(Numbers(element));
  GroupOf(se, "GELREF1", 21, true)
      .records.push_back(
          Numbers({double(s.internal), double(s.material), 0, 0, 0, 0, 0, 0, double(s.geometry), 0, 0, 0}));
  GroupOf(se, "GELTH", 21, true).records.push_back(Numbers({double(s.geometry), s.thickness, 0, 0}));
  // The unit normal of the corners' plane.
  std::array<double, 3> a{}, b{}, n{};
  // The normal is the cross product of the two diagonals. For a unit square a = (1, 1, 0) and b =
  // (-1, 1, 0) give (0, 0, 2), scaled to (0, 0, 1). If the diagonals are parallel the normal is
  // zero, and both layers fall on the same points.
  for (int k = 0; k < 3; ++k) a[k] = c[2][k] - c[0][k], b[k] = c[3][k] - c[1][k];
  n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& v : n) v = len > 0 ? v / len : 0;
  // The in-plane levels of the grid, the same along xi and eta: a thin
  // shell's grid has the centre between its corners' levels and no points
  // at the middle of its sides.
  const double g = 1 / std::sqrt(3.0);
  const std::vector<double> levels = curved ? std::vector<double>{-g, g} : std::vector<double>{-g, 0, g};
  const int m = static_cast<int>(levels.size());
  // The grid word packs two layers and m levels in each direction: 20303 for a thin shell and
  // 20202 for a curved one.
  std::vector<double> w = {
      1, double(s.internal), double(s.internal), type, double(ShellPoints(s)), double(20000 + 101 * m), 0, 0};
  int number = 0;  // the stress points in the grid's order
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const bool corner = (i == 0 || i == m - 1) && (j == 0 || j == m - 1);
        // Only the corners and the centre of a layer are stress points, and -1 marks the other
        // grid places. With m = 3 that makes 5 points per layer and 10 in all. With m = 2 the
        // centre test cannot hold, and the corners give 8.
        if (!corner && !(2 * i == m - 1 && 2 * j == m - 1)) {
          w.push_back(-1);
          continue;
        }
        // Bilinear in the corners, then half the thickness off the plane.
        const double xi = levels[static_cast<size_t>(i)], eta = levels[static_cast<size_t>(j)],
                     zeta = k == 0 ? -0.5 : 0.5;
        // The weights follow the corner order (-1, -1), (1, -1), (1, 1), (-1, 1) and sum to 1.
        const double shape[4] = {(1 - xi) * (1 - eta) / 4, (1 + xi) * (1 - eta) / 4, (1 + xi) * (1 + eta) / 4,
                                 (1 - xi) * (1 + eta) / 4};
        w.push_back(++number);
        for (int axis = 0; axis < 3; ++axis) {
          // A thickness of 0.02 moves the point 0.01 to either side of the interpolated surface.
          double v = zeta * s.thickness * n[static_cast<size_t>(axis)];
          for (int corner = 0; corner < 4; ++corner)
            v += shape[corner] * c[static_cast<size_t>(corner)][static_cast<size_t>(axis)];
          w.push_back(v);
        }
      }
  GroupOf(se, "RDPOINTS", 2).records.push_back(Numbers(w));
  // The count covers the two thickness levels and m levels for each of the two directions: 8 for a
  // thin shell, 6 for a curved one.
  std::vector<double> natural = {double(s.internal), double(2 + 2 * m), -0.5, 0.5};
  for (int axis = 0; axis < 2; ++axis) natural.insert(natural.end(), levels.begin(), levels.end());
  GroupOf(se, "RDIELCOR", 1).records.push_back(Numbers(natural));
}

// ---- A beam-frame model ----

Group& GroupOf(BeamSuperelement& se, const std::string& name, int code, bool predefined) {
  return FindOrAdd(se, name, code, predefined);
}

Record NodeResult(int rcase, int node, int compdef, int trans, const std::vector<double>& values) {
  std::vector<double> w = {double(rcase), double(node), double(compdef), double(trans)};
  w.insert(w.end(), values.begin(), values.end());
  return Numbers(w);
}

// Has one more word than NodeResult, a 0 before the transformation number, so the values start one
// word later.
Record NodeReaction(int rcase, int node, int compdef, int trans, const std::vector<double>& values) {
  std::vector<double> w = {double(rcase), double(node), double(compdef), 0, double(trans)};
  w.insert(w.end(), values.begin(), values.end());
  return Numbers(w);
}

Record ComponentDefinition(int number, const std::vector<int>& codes) {
  std::vector<double> w = {double(number), double(codes.size())};
  for (int c : codes) w.push_back(c);
  return Numbers(w);
}

Record ElementForces(int rcase, int elem, int points, int compdef, const std::vector<double>& values) {
  std::vector<double> w = {double(rcase), double(elem), double(points), double(compdef)};
  w.insert(w.end(), values.begin(), values.end());
  return Numbers(w);
}

Record PointDefinition(int number, int elem, int coordref, int np, int distribution, int transform,
                       const std::vector<double>& matrices) {
  std::vector<double> w = {double(number), double(elem),         double(coordref),  0,
                           double(np),     double(distribution), double(transform), 0};
  // Four zeros stand for the number and three coordinates of each point; the matrices must come
  // after them.
  for (int k = 0; k < 4 * np; ++k) w.push_back(0);
  w.insert(w.end(), matrices.begin(), matrices.end());
  return Numbers(w);
}

Record InternalCoordinates(int number, const std::vector<double>& coords) {
  std::vector<double> w = {double(number), 0};
  w.insert(w.end(), coords.begin(), coords.end());
  return Numbers(w);
}

Record LoadCombination(int rcase, const std::vector<std::vector<double>>& triples) {
  std::vector<double> w = {double(rcase), 0, double(triples.size())};
  for (const auto& t : triples) w.insert(w.end(), t.begin(), t.end());
  return Numbers(w);
}

// Nine leading words precede the load values. The element is the fifth, word 6 of the record,
// which is the second reference of a chained group. An empty IMAG adds nothing.
Record BeamLoad(int lcase, int elem, int type, int offset, double start, double end, const std::vector<double>& q1,
                const std::vector<double>& q2, const std::vector<double>& imag) {
  std::vector<double> w = {double(lcase), double(type), 0, double(offset), double(elem), start, end, 6, 0};
  w.insert(w.end(), q1.begin(), q1.end());
  w.insert(w.end(), q2.begin(), q2.end());
  w.insert(w.end(), imag.begin(), imag.end());
  return Numbers(w);
}

Record BeamLoad3(int lcase, int elem, const std::vector<double>& q1, const std::vector<double>& q2,
                 const std::vector<double>& q3) {
  std::vector<double> w = {double(lcase), 0, 0, 0, double(elem), 9, 0, 0, 0};
  for (const auto* q : {&q1, &q2, &q3}) w.insert(w.end(), q->begin(), q->end());
  return Numbers(w);
}

Model BeamModel(const std::vector<BeamSuperelement>& superelements) {
  Model m;
  for (const BeamSuperelement& b : superelements) {
    Superelement se;
    se.number = b.number;
    // Appends without looking for an existing group of that name.
    auto group = [&](const std::string& name, int code, bool predefined) -> Group& {
      Group g;
      g.name = name;
      g.code = code;
      g.predefined = predefined;
      se.groups.push_back(g);
      return se.groups.back();
    };
    // References to two groups are held while both are filled, so the vector must not grow in
    // between. The 16 spare places cover the at most eight groups made here; adding many more
    // calls for a larger reserve.
    se.groups.reserve(b.groups.size() + 16);
    Group& gnode = group("GNODE", 31, true);
    Group& gcoord = group("GCOORD", 21, true);
    for (size_t i = 0; i < b.nodes.size(); ++i) {
      const BeamNode& n = b.nodes[i];
      // The position in the list, from 1, is the internal node number, and the element node lists
      // use that number and not the external one.
      gnode.records.push_back(Numbers({double(n.external), double(i + 1), 6, 123456}));
      gcoord.records.push_back(Numbers({double(i + 1), n.x, n.y, n.z}));
    }
    Group& gel = group("GELMNT1", 31, true);
    Group& gref = group("GELREF1", 21, true);
    for (size_t i = 0; i < b.elements.size(); ++i) {
      const BeamElement& e = b.elements[i];
      std::vector<double> w = {double(e.external), double(i + 1), double(e.type), 0};
      for (int n : e.nodes) w.push_back(n);
      gel.records.push_back(Numbers(w));
      std::vector<double> r = {
          double(i + 1),          double(e.material),      0, 0, 0, 0, 0, 0, double(e.geometry), double(e.fixation),
          double(e.eccentricity), double(e.transformation)};
      // The per-node lists follow the twelve fixed words in this order, and an empty list adds
      // nothing. In StandardBeamFrame the transformation -1 goes with a list of two, which makes
      // 14 words.
      for (const auto* list : {&e.node_geometries, &e.node_fixations, &e.node_eccentricities, &e.node_transformations})
        for (int v : *list) r.push_back(v);
      gref.records.push_back(Numbers(r));
    }
    Group& guni = group("GUNIVEC", 21, true);
    for (const auto& [k, v] : b.unit_vectors) guni.records.push_back(Numbers({double(k), v[0], v[1], v[2]}));
    if (!b.eccentricities.empty()) {
      Group& gecc = group("GECCEN", 21, true);
      for (const auto& [k, v] : b.eccentricities) gecc.records.push_back(Numbers({double(k), v[0], v[1], v[2]}));
    }
    if (!b.hierarchy.empty()) {
      Group& hi = group("HIERARCH", 1, true);
      for (const auto& h : b.hierarchy) {
        // An entry needs at least four numbers, since the size minus 4 is unsigned. {1, 1, 1, 0,
        // 2} becomes 1, 1, 1, 1, 0, 0, 1, 2, where the seventh word counts the numbers that follow
        // it.
        std::vector<double> w = {double(h[0]), double(h[1]), double(h[2]), 1, 0, double(h[3]), double(h.size() - 4)};
        for (size_t k = 4; k < h.size(); ++k) w.push_back(h[k]);
        hi.records.push_back(Numbers(w));
      }
    }
    if (!b.cases.empty()) {
      Group& rd = group("RDRESREF", 1, false);
      for (const BeamResultCase& c : b.cases)
        rd.records.push_back(Numbers({double(c.number), 0, 0, 0, c.complex ? 1.0 : 0.0}));
    }
    for (const Group& g : b.groups) se.groups.push_back(g);
    m.superelements.push_back(std::move(se));
  }
  return m;
}

// The elements name internal nodes 1 to 7, which have the external numbers 101 to 107.
BeamSuperelement StandardBeamFrame() {
  BeamSuperelement b;
  b.number = 1;
  const double xyz[7][3] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 3}, {4, 2, 3}, {4, 4, 3}, {0, 0, 3}};
  for (int n = 0; n < 7; ++n) b.nodes.push_back({101 + n, xyz[n][0], xyz[n][1], xyz[n][2]});
  BeamElement e;
  e.nodes = {1, 2};
  e.external = 11;
  b.elements.push_back(e);
  // The same variable is changed and copied again, so fields not set here keep the values of the
  // element before.
  e.nodes = {2, 3};
  e.external = 12;
  b.elements.push_back(e);
  e.nodes = {3, 4};
  e.external = 13;
  e.geometry = 2;
  e.transformation = -1;
  e.node_transformations = {2, 2};
  b.elements.push_back(e);
  BeamElement t23;
  t23.external = 14;
  t23.type = 23;
  t23.nodes = {4, 5, 6};
  t23.geometry = 3;
  t23.eccentricity = 1;
  b.elements.push_back(t23);
  // Starts from the defaults again, so that geometry 2 and the transformations of element 13 do
  // not carry over to element 15.
  e = BeamElement();
  e.external = 15;
  e.nodes = {7, 4};
  b.elements.push_back(e);
  b.unit_vectors[1] = {0, 0, 1};
  b.unit_vectors[2] = {1, 0, 0};
  b.eccentricities[1] = {0, 0, 0.1};
  b.cases = {{1, false}, {2, false}, {3, true}};
  b.hierarchy = {{1, 1, 1, 0, 2}, {2, 2, 2, 1}};
  Group& ident = GroupOf(b, "IDENT", 20, true);
  ident.records.push_back(Numbers({1, 1, 1}));
  // Sections: a pipe (geometry 1), a tapered pipe's second section
  // (geometry 2) and an I section (geometry 3); one material.
  GroupOf(b, "GPIPE", 20, true).records.push_back(Numbers({1, 0.48, 0.5, 0.01, 0, 0, 1, 1}));
  GroupOf(b, "GIORH", 20, true).records.push_back(Numbers({3, 0.6, 0.012, 0.3, 0.02, 0, 0.3, 0.02, 0, 1, 1}));
  GroupOf(b, "MISOSEL", 20, true).records.push_back(Numbers({1, 2.1e11, 0.3, 7850, 0, 1.2e-5, 0, 0}));
  return b;
}

// ---- Writers ----

std::vector<std::uint8_t> KinBytes(const Model& m, const KinOptions& opt, KinLayout* layout) {
  Kin k;
  k.swapped = opt.swapped;
  // Tables and records first; the directory is written last, when the list
  // addresses and the file length are known.
  std::vector<std::int64_t> lists;
  for (size_t i = 0; i < m.superelements.size(); ++i) {
    const Superelement& se = m.superelements[i];
    std::int64_t ng = static_cast<std::int64_t>(se.groups.size());
    // The group list has the layout of a table: name, five header words, a zero word at index 0
    // and then the address of each group's table header.
    std::int64_t a = k.AllocWide(3 + 5 + ng + 1);
    k.WideName(a, "PTAB");
    k.I64(a + 3, 5);
    k.I64(a + 4, 1);
    k.I64(a + 5, a + 8);
    k.I64(a + 6, ng);
    k.I64(a + 7, ng);
    k.I64(a + 8, 0);
    for (std::int64_t j = 0; j < ng; ++j) {
      // The layout is filled from the first superelement only.
      std::int64_t h = k.Table(se.groups[static_cast<size_t>(j)], i == 0 ? layout : nullptr);
      k.I64(a + 9 + j, h);
    }
    lists.push_back(a);
    if (i == 0 && layout) layout->list_address = a;
  }
  // Pad to whole blocks, at least two.
  std::int64_t words = std::max<std::int64_t>((k.cursor + 1) / 2, 2 * kBlockWords);
  words = (words + kBlockWords - 1) / kBlockWords * kBlockWords;
  k.Ensure(words * 8);
  // The directory goes into the header block that kDataStart left free. File length and list
  // addresses are split into a low and a high 32-bit half.
  std::int64_t s = 1;
  s += k.Entry(s, "TIRPEL",
               {7, 0, 1, 2, static_cast<std::int32_t>(words & 0xffffffff), static_cast<std::int32_t>(words >> 32), 0});
  // The IEXT entry names single word 1025, and the remaining entries are written from there
  // instead of directly behind it.
  if (opt.via_iext) {
    std::int64_t cont = kBlockWords + 1;  // single word in the second half of the header block
    k.Entry(s, "IEXT", {5, 0, static_cast<std::int32_t>(cont), 0, 0});
    s = cont;
  }
  for (size_t i = 0; i < m.superelements.size(); ++i) {
    if (i == 0 && layout) layout->results_entry = s;
    s += k.Entry(s, "RESULTS",
                 {4, m.superelements[i].number, static_cast<std::int32_t>(lists[i] & 0xffffffff),
                  static_cast<std::int32_t>(lists[i] >> 32)});
  }
  k.Entry(s, "IEND", {5, 0, 0, 0, 0});
  return k.bytes;
}

// Names take eight columns and numbers 16 or 24. Keyword lines use two decimals in place of an
// exponent, so the format number 24.16 appears as such.
std::string KifText(const Model& m) {
  SeqBuilder b;
  b.Build(m, true);
  std::string out;
  for (const Seq& s : b.out) {
    std::string line;
    switch (s.kind) {
      case Seq::kFirst:
      case Seq::kCont:
      case Seq::kBlocked:
      case Seq::kRest:
        line = s.kind == Seq::kFirst ? FPadded(s.name, 8) : std::string(8, ' ');
        for (double v : s.v) line += Number(v, s.width, s.dbl);
        break;
      case Seq::kKeyword:
        line = FPadded(s.name, 8);
        for (double v : s.v) line += rt::FormatRecord("(F16.2)", {v});
        break;
      case Seq::kText: line = s.indent ? std::string(8, ' ') + s.text : s.text; break;
    }
    out += line;
    out += '\n';
  }
  return out;
}

std::vector<std::uint8_t> KiuBytes(const Model& m) {
  SeqBuilder b;
  b.Build(m, false);
  std::vector<std::uint8_t> out;
  for (const Seq& s : b.out) {
    std::vector<std::uint8_t> rec;
    switch (s.kind) {
      case Seq::kFirst:
      case Seq::kKeyword:
        Append(rec, FPadded(s.name, 8).data(), 8);
        // Short records are filled with zeros to four numbers, giving 24 bytes at width 16 and 40
        // at width 24. Values of a single-precision group are rounded to float before they are
        // widened, while numbers of a table definition are not.
        Numbers(rec, s.v, 4, s.width, s.data && !s.dbl);
        break;
      case Seq::kCont:
        Append(rec, "        ", 8);
        Numbers(rec, s.v, 4, s.width, s.data && !s.dbl);
        break;
      case Seq::kBlocked:
      // No name field here: the record holds exactly the numbers given.
      case Seq::kRest: Numbers(rec, s.v, s.v.size(), s.width, s.data && !s.dbl); break;
      case Seq::kText: Append(rec, s.text.data(), s.text.size()); break;
    }
    Frame(out, rec);
  }
  return out;
}

// Binary mode keeps the bytes as they are on systems that translate line ends. If the file cannot
// be opened, the stream is in a failed state, the write does nothing and the result is false.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(f);
}

}  // namespace kif::fixture
