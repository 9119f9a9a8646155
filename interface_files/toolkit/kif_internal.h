// Module state of the interface-file toolkit and helpers shared by its
// routines (not part of the toolkit's interface).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dhs/dhs.h"
#include "runtime/text/format.h"
#include "runtime/text/ftext.h"

namespace kif {

inline constexpr int kFiles = 10;
inline constexpr int kSlots = 99;
inline constexpr int kMaxTables = 200;
inline constexpr int kDescWords = 18;
// Entries of a one-reference pointer table at most (2^24, 128 MiB of
// 8-byte entries): a reference beyond it is refused (-7335) rather than
// making a table that fills the disk or takes minutes to clear.
inline constexpr std::int64_t kMaxOneRefEntries = std::int64_t{1} << 24;

inline constexpr std::string_view kFormDirect = "TIRPEL     ";
inline constexpr std::string_view kFormFormatted = "FORMATTED  ";
inline constexpr std::string_view kFormUnformatted = "UNFORMATTED";

struct FileEntry {
  std::int64_t unit = 0;    // MD-file or I/O unit; 0 free
  std::string form;         // 11 characters, blank when free
  std::string next;         // pending record name (8), blank none
  std::int64_t recsz = 0;   // numbers per blocked unformatted record
  std::int64_t supel = -1;  // superelement selected
  float rnext[4] = {0, 0, 0, 0};
  double dnext[4] = {0, 0, 0, 0};
  std::int64_t width = 0;    // number width: 0-16 single, 24 double
  bool told_wide = false;    // output: the width its readers take (a FORMAT record's)
  std::int64_t written = 0;  // records written since the entry was taken
  int walk = 0;              // input MD-file: the flag of its directory walk (0 or 7341)
  // Reading position in a record that GREC73 left unfinished.
  std::int64_t rest = 0;                // counted records: words still to come
  int cut_names = 0, cut_name_len = 0;  // text records: name lines and their length
  int cut_lines = 0, cut_line_len = 0;  // text lines and their length
  int cut_next = 0;                     // next line (from 1, names first); 0 none
  bool free() const { return unit == 0 && form.find_first_not_of(' ') == std::string::npos; }
};

struct Slot {
  std::string owner = "<NONE>";
  std::string desc = "NOT OPENED";
  int status = -2;  // -2 not opened, 0 free, 1 allocated, 2 internal
};

// The open record-chunk pool of CHNK73: the chunk records handed out from
// one allocation on an MD-file.
struct ChunkPool {
  std::int64_t mdf = 0;
  std::string name = std::string(8, ' ');
  std::int64_t chunk = 0, nspi = 1, used = 0;
  std::array<std::int64_t, 51> addr{}, rest{};
};

// The model queries' value stack and element-property cache.
struct Queries {
  static constexpr int kStackSize = 200;
  std::array<int, kStackSize> stack{};
  int count = 0;
  std::vector<float> gf1 = std::vector<float>(420);
  int gf1_nw = 0;
  int gf1_elem = 0;
  int gf1_nodes = 0;
  bool gf1_read = false;
};

struct State {
  bool started = false;                    // KIFTOL has run
  bool files_cleared = false;              // the first STAT73 freed every entry
  std::array<FileEntry, kFiles + 1> file;  // 1..10
  int infile = 0, outfile = 0;
  std::int64_t iprsw = 0;
  int print_unit = 6;                 // where traces and messages go
  std::array<Slot, kSlots + 1> slot;  // 1..99
  int lastslot = 0;
  // Pointer tables: names 0..200 and 18 descriptor words per table.
  int nptab = 0;
  std::array<std::string, kMaxTables + 1> ptname;
  std::array<std::int64_t, kMaxTables * kDescWords + 1> desc{};  // index 1..
  int lastpt = 0;                                                // lookup cache for reading
  int lastout = 0;                                               // lookup cache for writing
  std::int64_t order = 1;                                        // current reading order
  std::int64_t icdtab = 0, ncdtab = 0;
  std::array<std::int64_t, 6> icdtbx{};
  // MD-files given at start-up, their I/O units and the names of the files
  // opened on them.
  int nmdf = 0;
  std::array<std::int64_t, 100> mdunit{};
  std::array<std::string, 100> mdname{};
  int damage = 0;               // why the last damaged record read was refused (0: none)
  std::int64_t addr_width = 1;  // address width code of the last directory walk
  bool code41_built = false;
  // Records met on the chain being walked, per table (a chain that leads
  // back to one of them is destroyed).
  std::map<int, std::set<std::int64_t>> chain_seen;
  // The blocks in which pointer-table entries and records were read, read
  // again in place while the pool holds them: by file and block, one view
  // a place.
  static constexpr std::size_t kViews = 1024;
  std::array<dhs::View, kViews> table_views, record_views;
  // Pointer-table entries and record words of MD-file `file` read ahead for
  // a run of records (file 0: none).
  struct ReadAhead {
    std::int64_t file = 0;
    std::int64_t first_entry = 0;
    std::vector<std::int64_t> entries;
    // NWORDS single words from FIRST_WORD on, at BASE: in the mapped file,
    // or from byte AT of WORDS.
    std::int64_t first_word = 0, nwords = 0, at = 0;
    std::vector<std::int64_t> words;
    const char* base = nullptr;
  } ahead;
  // A round of records read apart (by a task, perhaps on another thread):
  // the COUNT records of table IND from REF on (the last reference counting
  // up), of at most MXBUF words: the N pointer-table entries from E0 and
  // the words they point to, as ReadAheadRun reads them, in words of at
  // least ROOM words (those the caller keeps). DONE when read.
  struct ApartRound {
    int ind = 0, ref[3] = {}, count = 0, mxbuf = 0;
    std::int64_t e0 = 0, n = 0;
    std::size_t room = 0;
    dhs::ApartRead entries, words;
    std::atomic<bool> done{false};
  };
  // What runs the tasks that read rounds apart (none: no round is read
  // apart), and the round read apart for the next records of each row of a
  // table (its references but the last, the table first).
  std::function<void(std::function<void()>)> read_apart;
  std::map<std::array<int, 3>, std::shared_ptr<ApartRound>> rounds;
  ChunkPool chunks;
  Queries queries;
};

// The place of the view of the block of MD-file MDF that holds 1-based word
// W of a kind with 2^SHIFT words a block (of 1024 DHS words; other block
// sizes only share places more).
inline dhs::View& ViewOf(std::array<dhs::View, State::kViews>& views, std::int64_t mdf, std::int64_t w, int shift) {
  const auto block = static_cast<std::uint64_t>(w - 1) >> shift;
  return views[(block ^ static_cast<std::uint64_t>(mdf) * 0x9E3779B1u) & (State::kViews - 1)];
}

// Direct-access results files (MD-files of the data handling system).
// The directory walk of a file selected as input (true) or output; returns
// the flag of the walk (0 or 7341).
int WalkDirectory(std::int64_t mdf, bool input);
// Direct-access branches of the record readers.
void DirectGrec(std::string_view name, int& nw, float* buf, int& mxbuf, int& ierr);
void DirectGrem(std::string_view name, int& nw, const int* iref, int nref, int ipos, float* buf, int& mxbuf, int& ierr);
// Releases the tables and closes the MD-files of the current files.
void CloseDirect(int& ierr);
// Direct-access branches of the table creation and the record writer.
void DirectPtab(std::string_view name, const int* itab, int ntab, int& ierr);
void DirectPres(std::string_view name, int nw, float* buf, int& mxbuf, int& ierr);
void DirectPrem(std::string_view name, int nwg, const int* iref, int niref, int iprec, const float* buf, int& nrec,
                int& ierr);

extern State g_state;
inline State& S() { return g_state; }

// Descriptor words of the table whose first word has index IND.
enum DescWord {
  kIATAB = 0,
  kIPTAB,
  kNWTAB,
  kNWALL,
  kIDSEQ,
  kIFTAB,
  kNRTAB,
  kIPSEQ,
  kISORD,
  kIPHEAD,
  kWord11,
  kWord12,
  kNWTAB2,
  kNWTAB3,
  kNWALL2,
  kNWALL3,
  kIDSEQ2,
  kIDSEQ3
};
inline std::int64_t& D(int ind, DescWord w) { return S().desc[static_cast<size_t>(ind + w)]; }

// A line on the toolkit's print unit.
void PrintLine(std::string_view line);

// ---- Numbers of records ----
// Records hold single-precision words whatever the width of the file. A
// number of a file that no single-precision word holds makes its record a
// damaged one, in every form: kNumberNotRead for one that is not a number
// (or a number field or record length that does not read), kBeyondSingle
// for one that is infinite or beyond the largest single.
inline constexpr int kNumberNotRead = -2;
inline constexpr int kBeyondSingle = -3;
// 0 when a single-precision word holds X, else why not.
inline int SingleWord(double x) {
  if (x != x) return kNumberNotRead;
  return x <= std::numeric_limits<float>::max() && x >= -std::numeric_limits<float>::max() ? 0 : kBeyondSingle;
}
// The line that tells why a record was refused (WHY kNumberNotRead or
// kBeyondSingle).
void NumberLine(int why);
// The predefined data groups: kind code of NAME, or -1.
int PredefinedCode(std::string_view name);
// The data-group name of NAME, 8 characters: TDELEMNT is the group TDELEM;
// and the same without its padding, for comparisons that ignore it.
std::string GroupName(std::string_view name);
std::string_view GroupKey(std::string_view name);

// The 12 single words of 6 integer words read from a 64-bit MD-file.
void WideTextWords(std::int64_t mdf, const std::int64_t* w64, std::int32_t* w32);

// A record's trace line: 19 blanks, NAME and its first four words.
std::string RecordTrace(const std::string& name, const float* buf, std::int64_t n);

// Raw 32 bits of a record word, and back.
inline std::int32_t Bits(float f) {
  std::int32_t i;
  std::memcpy(&i, &f, 4);
  return i;
}
inline float FromBits(std::int32_t i) {
  float f;
  std::memcpy(&f, &i, 4);
  return f;
}
// Nearest integer of a record word, bounded to the int range.
int Nint(double v);
// Nint of a single-precision word, without a library call for the words
// that have a fraction part (below 2^23 in magnitude, where adding one half
// is exact).
inline int NintWord(float f) {
  if (f < 8388608.0f && f > -8388608.0f) {
    const double d = f;
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
  }
  return Nint(f);
}
// Byte-equal texts; those of 8 to 16 characters (group names, file forms)
// compared as two 8-byte words that may overlap.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Blank-padded texts compared, equal spellings decided at once.
inline bool SameText(std::string_view a, std::string_view b) { return SameBytes(a, b) || FEqual(a, b); }

// The error-return line of ROUTINE.
void ErrorReturn(std::string_view routine, int ierr);

}  // namespace kif
