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

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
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
  // Direct access only: GENERATED more records after RECORDS, record K (0
  // on) made by MAKE(K) when it is written, so that a large group needs no
  // memory of its own.
  std::size_t generated = 0;
  std::function<Record(std::size_t)> make = nullptr;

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

// Whether position I of a record's words of G (word I + 2) holds one of its
// reference values, which place the record in the direct-access tables
// (damage that keeps the writer's tables whole leaves them); and the
// position after the last of them.
bool IsReferenceWord(const Group& g, std::size_t i);
std::size_t ReferenceWordsEnd(const Group& g);

// Records of GROUPS damaged by the bytes and values of a fuzz input IN (its
// byte() and value()): fewer than EDITS edits, each of one record: cut after
// a word, fewer than APPENDED values appended, or one of its first WORDS
// words set. The reference words stay, so that each record stays where it is
// and the writer's tables stay whole.
template <class In>
void DamageRecords(In& in, const std::vector<Group*>& groups, int edits, int appended, std::size_t words) {
  for (int n = in.byte() % edits; n > 0 && !groups.empty(); --n) {
    Group& g = *groups[in.byte() % groups.size()];
    if (g.records.empty()) continue;
    Record& r = g.records[in.byte() % g.records.size()];
    const std::size_t keep = ReferenceWordsEnd(g);
    const int op = in.byte() % 8;
    if (op == 0 && r.words.size() > keep) {
      r.words.erase(r.words.begin() + static_cast<std::ptrdiff_t>(keep + in.byte() % (r.words.size() - keep)),
                    r.words.end());
    } else if (op == 1) {
      for (int k = in.byte() % appended; k > 0; --k) r.words.emplace_back(in.value());
    } else {
      const std::size_t w = in.byte() % words;
      if (w < r.words.size() && !IsReferenceWord(g, w)) r.words[w] = in.value();
    }
  }
}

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

// ---- Element stresses ----
//
// The records of element stresses: result-case references (RDRESREF),
// stress records (RVSTRESS) of the six components sxx, syy, szz, sxy, szx,
// syz (the codes 1 to 6 of an RDSTRESS record), a static load case, and a
// four-node quadrilateral thin shell with its stress-point table.

// The stresses of one point: the six components, complex (a real record
// takes the real parts).
using PointStress = std::array<std::complex<double>, 6>;
// A biaxial stress: SXX along x and SYY along y, the others 0.
PointStress Biaxial(std::complex<double> sxx, std::complex<double> syy = 0.0);

// The group NAME of kind CODE in SE, added when it is missing.
Group& GroupOf(Superelement& se, const std::string& name, int code, bool predefined = false);

// RDRESREF (word 2 onward): reference REF, load case number EXTERNAL, the
// kind of analysis KIND (0 a static load case), the complex flag, then the
// attributes as (code, identifier, value).
Record ResultReference(int ref, int external, int kind, bool complex,
                       const std::vector<std::array<double, 3>>& attributes = {});
// RVSTRESS (word 2 onward): result case REF, element ELEM, point
// definition POINTS, component definition COMPDEF, then the six values of
// each point, or for a complex record their real and imaginary parts in
// turn.
Record ElementStresses(int ref, int elem, int points, int compdef, const std::vector<PointStress>& stresses,
                       bool complex);
// A static load case in SE: the RDRESREF of reference REF and load case
// number EXTERNAL, and the real RVSTRESS of each element of STRESSES
// (element, its points) with point definition 1 and component definition
// COMPDEF.
void StaticLoadCase(Superelement& se, int ref, int external, const std::map<int, std::vector<PointStress>>& stresses,
                    int compdef = 1);

// A four-node quadrilateral thin shell (FQUS, type 24): its external and
// internal number, its corner nodes (internal numbers, counterclockwise)
// at XYZ, its material (MISOSEL) and geometry (GELTH) numbers and its
// thickness. Given the nodes at the middle of its sides (the one after
// each corner), it is the eight-node thick shell (SCQS, type 28) with the
// same stress points, its sides straight.
struct Shell {
  int external = 1, internal = 1;
  std::array<int, 4> nodes{};
  std::array<int, 4> mid_nodes{};  // all 0: four nodes
  std::array<std::array<double, 3>, 4> xyz{};
  int material = 1, geometry = 1;
  double thickness = 0.02;
};
// The stress points of a shell, numbered in the order of their grid: on
// the bottom surface, then on the top, each surface's at the in-plane
// natural coordinates -+1/sqrt(3), xi fastest; a four-node shell has five
// on each, the third at the centre, an eight-node shell four.
inline constexpr int kShellPoints = 10;
inline constexpr int kCurvedShellPoints = 8;
inline int ShellPoints(const Shell& s) { return s.mid_nodes[0] != 0 ? kCurvedShellPoints : kShellPoints; }
// Adds the shell's GELMNT1, GELREF1 and GELTH records and its stress-point
// table to SE: RDPOINTS of reference (1, internal number) with the grid of
// its points at their places (the surfaces half the thickness off the
// corners' plane; 2 x 3 x 3 of a four-node shell, without points at the
// middle of its sides, 2 x 2 x 2 of an eight-node one), and the grid's
// natural coordinates in RDIELCOR of the internal number.
void AddShell(Superelement& se, const Shell& shell);

// ---- A beam-frame model ----
//
// A declarative superelement of beam elements: nodes, elements (types 15
// and 23) with their GELREF1 numbers, unit vectors, eccentricities, raw
// section and material records, result cases and result records. Result
// records are given with the helpers below, which lay their words out as
// the results interface file does (word 2 onward).

struct BeamNode {
  int external = 0;
  double x = 0, y = 0, z = 0;
};

struct BeamElement {
  int external = 0;
  int type = 15;           // 15 two-node beam, 23 three-node beam
  std::vector<int> nodes;  // internal node numbers
  int material = 1, geometry = 1, fixation = 0;
  // GELREF1 words 12 and 13; a negative number announces per-node lists,
  // which follow word 13 in the order geometry, fixation, eccentricity,
  // transformation (only those whose number is negative).
  int eccentricity = 0, transformation = 1;
  std::vector<int> node_geometries, node_fixations, node_eccentricities, node_transformations;
};

struct BeamResultCase {
  int number = 1;
  bool complex = false;
};

struct BeamSuperelement {
  int number = 1;
  std::vector<BeamNode> nodes;                                      // internal numbers 1, 2, ... in order
  std::vector<BeamElement> elements;                                // internal numbers 1, 2, ... in order
  std::map<int, std::vector<double>> unit_vectors, eccentricities;  // GUNIVEC, GECCEN by number
  std::vector<BeamResultCase> cases;                                // RDRESREF
  // Hierarchy records as (number, type, index, parent, children...).
  std::vector<std::vector<int>> hierarchy;
  // Further groups as they stand (sections, materials, IDENT, results).
  std::vector<Group> groups;
};

// A record of a data group named NAME with kind code CODE, or the group
// added to SE when it is missing.
Group& GroupOf(BeamSuperelement& se, const std::string& name, int code, bool predefined = false);

// Result records (word 2 onward).
// RVNODDIS, RVNODVEL, RVNODACC: case, node, component definition,
// transformation flag, then the values (complex: real and imaginary part
// of each component in turn).
Record NodeResult(int rcase, int node, int compdef, int trans, const std::vector<double>& values);
// RVNODREA: as NodeResult with one more word before the transformation
// flag.
Record NodeReaction(int rcase, int node, int compdef, int trans, const std::vector<double>& values);
// RDNODRES, RDNODREA, RDFORCES: number, count, the codes.
Record ComponentDefinition(int number, const std::vector<int>& codes);
// RVFORCES: case, element, point definition, force component definition,
// the values point by point (complex: real and imaginary in turn).
Record ElementForces(int rcase, int elem, int points, int compdef, const std::vector<double>& values);
// RDPOINTS: definition, element, internal coordinate reference, NP,
// distribution code, transformation indicator, four words per point, then
// the 3 by 3 matrices (column by column).
Record PointDefinition(int number, int elem, int coordref, int np, int distribution, int transform,
                       const std::vector<double>& matrices);
// RDIELCOR: reference, then the internal coordinates.
Record InternalCoordinates(int number, const std::vector<double>& coords);
// RBLODCMB: result case, then (loadcase, factor, phase) per basic loadcase.
Record LoadCombination(int rcase, const std::vector<std::vector<double>>& triples);
// BELOAD1: loadcase, element, load type, offset flag, start and end
// distances, intensities at start and end (3 each), and for a complex load
// the imaginary start and end intensities.
Record BeamLoad(int lcase, int elem, int type, int offset, double start, double end, const std::vector<double>& q1,
                const std::vector<double>& q2, const std::vector<double>& imag = {});
// BELLO2: loadcase, element, the intensities at nodes 1, 2 and 3.
Record BeamLoad3(int lcase, int elem, const std::vector<double>& q1, const std::vector<double>& q2,
                 const std::vector<double>& q3);

// The superelements as a results-file model.
Model BeamModel(const std::vector<BeamSuperelement>& superelements);

// The standard frame of the tests, in superelement 1 (superelement 2 holds
// a copy of its geometry without results): nodes 1 (0,0,0), 2 (2,0,0), 3
// (4,0,0), 4 (4,0,3), 5 (4,2,3), 6 (4,4,3), 7 (0,0,3) (external 101 ...);
// elements 1 (1-2) and 2 (2-3) of type 15 along x (unit vector 1 = z), 3
// (3-4, per-node transformations 2 = x), 4 of type 23 (4-5-6, eccentricity
// 1), 5 (7-4); result cases 1 and 2 real, 3 complex.
BeamSuperelement StandardBeamFrame();

// ---- Writers ----

std::vector<std::uint8_t> KinBytes(const Model& m, const KinOptions& opt = {}, KinLayout* layout = nullptr);
std::string KifText(const Model& m);
std::vector<std::uint8_t> KiuBytes(const Model& m);

// Writes the bytes to PATH; false when the file cannot be written.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteFile(const std::string& path, const std::string& text);

}  // namespace kif::fixture
