// Test fixture writer: small results interface files written byte by byte in
// the three forms (direct access, formatted, unformatted), independently of
// the toolkit's own writing routines.
//
// A model is described declaratively: superelements, each with data groups
// (name, kind code) and their records as record arrays (word 1 = the word
// count, filled in by the writer). Text records are built with the helpers
// below, which pack lines the way the toolkit unpacks them.
//
// Direct-access layout (little-endian unless swapped, integer width 2,
// record code 1):
//  - the file is an array of 8-byte words; single word s lies at byte
//    (s - 1) * 4, integer and double word w at byte (w - 1) * 8;
//  - from single word 1 the results directory: "TIRPEL  " (N = 7: 0, 1, 2,
//    highest word written low and high, 0), one "RESULTS " entry per
//    superelement (4: its number, the integer address of its table list low
//    and high), "IEND    " (5, 0, 0, 0, 0); optionally the entries after the
//    "TIRPEL  " one sit behind an "IEXT    " jump;
//  - per superelement the "PTAB" list (a one-reference table of header
//    addresses), then each pointer table (header and entries) and its
//    records; single-precision records at single-word addresses, double
//    ones at double-word addresses; records of type-5 groups preceded by an
//    8-byte chain link;
//  - the file is padded to whole blocks of 1024 words and is at least two
//    blocks long, so that the header block alone never looks like the data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kif::fixture {

// One word of a record array: a number, or the raw 32 bits of a packed text
// word.
struct Word {
  Word(double v) : value(v) {}  // NOLINT: numbers convert implicitly
  static Word Raw(std::uint32_t bits) {
    Word w(0.0);
    w.raw = true;
    w.bits = bits;
    return w;
  }
  // Packed characters: kept in storage order on a file of the other byte
  // order (a raw word that is not characters is an integer).
  static Word Chars(std::uint32_t bits) {
    Word w = Raw(bits);
    w.chars = true;
    return w;
  }
  double value = 0;
  bool raw = false;
  bool chars = false;
  std::uint32_t bits = 0;
};

struct Record {
  // Words 2 onward; word 1 (the count) is written by the writer.
  std::vector<Word> words;
  // Lines of a text record (TEXT, DATE, TD*): kept to write the sequential
  // forms; the packed words are in `words` as well.
  std::vector<std::string> names, lines;
  int name_len = 0, line_len = 0;  // TD*: characters per name and per line
};

struct Group {
  std::string name;
  int code = 1;             // 100 x precision + 10 x type + references
  bool predefined = false;  // a compiled-in data group: no table definition
                            // record on the sequential forms
  std::vector<Record> records;
  // Direct access: allocated sizes along each reference (0 = as used),
  // and the expanded header format for two- and three-reference tables.
  int alloc[3] = {0, 0, 0};
  bool expanded = false;

  int nref() const { return code % 10; }
  int type() const { return code % 100 / 10; }
  bool is_double() const { return code / 100 >= 2; }
};

struct Superelement {
  int number = 1;
  std::vector<Group> groups;
};

struct Model {
  std::vector<Superelement> superelements;
  // Sequential forms: a single-precision group after a double-precision one
  // goes back to width 16 with a FORMAT16 record (else width 24 lasts).
  bool back_to_16 = false;
};

struct KinOptions {
  bool via_iext = false;  // the directory continues behind an "IEXT    " jump
  // Written with the other byte order: every number byte-reversed in its
  // word (4 bytes for single words, 8 for integer and double words), packed
  // characters kept in storage order.
  bool swapped = false;
};

// Where things were put in a direct-access file (for tests that corrupt it).
struct KinLayout {
  std::int64_t list_address = 0;                                    // integer address, first superelement
  std::map<std::string, std::int64_t> header_address;               // integer address, first superelement
  std::map<std::string, std::vector<std::int64_t>> record_address;  // by group, in order
  std::int64_t results_entry = 0;                                   // single-word address of the first "RESULTS " entry
};

// ---- Record helpers ----

// A record of numbers (words 2 onward).
Record Numbers(std::initializer_list<double> v);
Record Numbers(const std::vector<double>& v);
// A TEXT or DATE record: header values h1, h2, h4 (h3 is the line count),
// lines of 72 characters.
Record TextRecord(double h1, double h2, double h4, const std::vector<std::string>& lines);
// A text-name record (TD* groups): reference, an optional name of NAMELEN
// characters, lines of LINELEN characters.
Record NameRecord(int ref, const std::string& name, int namelen, const std::vector<std::string>& lines, int linelen);
// Packed text item words (header word and characters four to a word).
std::vector<Word> PackText(const std::string& text, int nchar);

// ---- A standard model ----

// A small shell and solid model: 2 shell elements (FQUS, type 24) and one
// solid (LHEX, type 21) on 12 nodes, with thicknesses, an eccentricity,
// result references for NFREQ x NDIR result cases, stress points, element
// results (RVSTRESS, complex stresses per result case and element), a
// hierarchy, a double-precision group and a chained (type 5) group.
Model SmallShellSolidModel(int nfreq = 2, int ndir = 2);

// A model of NELEM 4-node shell elements and NCASE result cases with
// RVSTRESS records of NVAL values each (benchmarks, large fixtures).
Model ShellResultsModel(int nelem, int ncase, int nval);

// ---- Writers ----

std::vector<std::uint8_t> KinBytes(const Model& m, const KinOptions& opt = {}, KinLayout* layout = nullptr);
std::string KifText(const Model& m);
std::vector<std::uint8_t> KiuBytes(const Model& m);

// Writes the bytes to PATH; false when the file cannot be written.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteFile(const std::string& path, const std::string& text);

}  // namespace kif::fixture
