// Shared state and helpers of the data handling system (not for callers).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dhs/dhs.h"
#include "runtime/text/format.h"
#include "runtime/text/ftext.h"

namespace dhs {

using I8 = DhsInt;

inline constexpr I8 kNwfe = 19;
inline constexpr I8 kTapeLength = 1000000000;
inline constexpr I8 kDirectMaxAddress = 137438952960LL;  // 2^37 - 512 words

struct Packet {
  I8 indx = 0, n = 0, ip = 0, ia = 0, indi = 0, ist = 0, op = 0;
};

// An entry of the block-holding table: buffer P holds block A of the file
// of entry index K (P 0: empty).
struct Held {
  I8 p = 0, k = 0, a = 0;
};

// An open direct file of the catalogue: byte order swapped, written since
// it was opened, and its first MAP_LEN bytes mapped for reading in place
// (the shorter mappings it replaced kept until the file is closed, as
// readers may hold their bytes).
// Words are read in place from their granule's second reading on: making
// the pages of a mapping present costs more than one transfer, so words
// read once are transferred.
struct Descriptor {
  std::string name;  // the file's name as opened
  bool scratch = false;
  bool swapped = false;
  bool written = false;
  // The file (device and inode) and the writes made to it through any of
  // its descriptors since this one was opened: a read made apart is used
  // only while they stand.
  std::uint64_t dev = 0, ino = 0, writes = 0;
  const char* map = nullptr;
  size_t map_len = 0;
  std::vector<std::pair<const char*, size_t>> retired;
  std::vector<bool> seen;  // the granules of the file read in place or asked for before
};
// Drops the mappings of D.
void Unmap(Descriptor& d);

// The open direct descriptors by their numbers, which are small: looked up
// on every transfer.
class DescriptorTable {
 public:
  Descriptor* find(int fd) {
    return fd >= 0 && static_cast<size_t>(fd) < open_.size() && open_[static_cast<size_t>(fd)]
               ? &d_[static_cast<size_t>(fd)]
               : nullptr;
  }
  Descriptor& operator[](int fd) {
    const auto i = static_cast<size_t>(fd);
    if (i >= open_.size()) {
      open_.resize(i + 1, 0);
      d_.resize(i + 1);
    }
    if (!open_[i]) d_[i] = Descriptor{};
    open_[i] = 1;
    return d_[i];
  }
  void erase(int fd) {
    if (Descriptor* d = find(fd)) {
      Unmap(*d);
      open_[static_cast<size_t>(fd)] = 0;
    }
  }
  std::vector<int> numbers() const {
    std::vector<int> v;
    for (size_t i = 0; i < open_.size(); ++i)
      if (open_[i]) v.push_back(static_cast<int>(i));
    return v;
  }
  void clear() {
    for (size_t i = 0; i < open_.size(); ++i)
      if (open_[i]) Unmap(d_[i]);
    open_.clear();
    d_.clear();
  }

 private:
  std::vector<char> open_;
  std::vector<Descriptor> d_;
};

struct State {
  // Parameters.
  I8 ierr = 0, iw = 6, maxsub = 36, nwork = 1000000, niwork = 1000000;
  std::array<I8, 9> ipsw{};
  I8 ipswcd = 0, ipswmd = 0, ipswal = 0, ipswsa = 0;
  I8 lengt = 1000000, nwr = 1024, nws = 1, niprl = 1, lenext = 0, nbyin = 8;
  I8 lmasy = 0, lasy = 0, lzero = 1, izero = 0, dirtra = 16000, fsave = 0, nspi = 2;
  I8 mema = 0, memh = 0, memr = 0, memp = 0, memv = 0;
  I8 ncda = 0;  // CD-arrays given to OPEN00

  // Work array IBUF(-8 .. top): word i is buf[i + 8].
  std::vector<I8> buf;
  // What a word (sink) or a buffer's data (sink_data) outside IBUF reads
  // and writes; bad_index is set then.
  I8 sink = 0;
  std::vector<I8> sink_data;
  bool bad_index = false;

  // Extended buffer area (got once per run).
  bool ext_first = true;
  I8 ext_firstp = 0, ext_last = 0;
  I8 nb_work = 0, nb_ext = 0;  // buffers of the work area and of the extended area

  I8 clock = 1;
  I8 trace_lines = 0;
  Packet pk;

  std::array<I8, 101> ifvl{};
  bool restart = false;
  I8 lib_counter = 0;
  I8 k1 = 0, k2 = 0;  // entry indices of master file and CD-file
  I8 master_blocks = 0, cd_blocks = 0;
  I8 direction = 2;  // CD-array direction flag: 1 write, 2 read
  std::vector<I8> fill = std::vector<I8>(1024, 0);
  std::vector<I8> work;  // real work area (NWORK words), made on demand
  I8 log_unit = 0;
  std::array<int, 3> iam_warned{};   // once-per-run spill-over warnings
  I8 maop_status = 0;                // catalogue status of the previous MAOP02
  std::array<bool, 27> md_opened{};  // MD-file slots opened by MAOP02 (not the set-up's scratch files)
  std::string version_text = std::string(30, ' ');

  DescriptorTable descriptors;  // the open direct files of the catalogue
  std::vector<I8> scratch;      // scratch words of the single-word transfers

  FailedWrite failed_write;  // the last direct write that failed
  I8 failed_writes = 0;      // counts them

  // Seam for write failures of the direct transfers.
  int inject_errno = 0;
  int inject_after = 0;
  // Seam for failing MD-file writes: writes still to pass before one fails; -1 none.
  int fail_md_after = -1;

  // The buffers that hold a block, by (file entry index, block address):
  // an open-addressing table of buffer indices (0 empty) whose keys are the
  // buffers' own OWNER and ADDR words. Kept beside the hashing table, whose
  // shared slots it resolves without walking a chain.
  std::vector<Held> held;
  I8 held_count = 0;
  I8 held_changes = 0;  // counts the buffers entered, taken out or forgotten
  // Counts the openings and closings of files: a view made before one is
  // no longer used.
  I8 epoch = 0;
  // Test hook: IBTS02 answers through it.
  I8 (*block_lookup)(I8 k, I8 ist, I8& u) = nullptr;

  State() { ifvl.fill(-2); }
};

// The one state object of the module.
extern State g_state;
inline State& S() { return g_state; }

// IBUF word.
inline I8& B(I8 i) {
  State& s = S();
  I8 k = i + 8;
  if (k < 0 || k >= static_cast<I8>(s.buf.size())) {
    s.bad_index = true;
    s.sink = 0;
    return s.sink;
  }
  return s.buf[static_cast<size_t>(k)];
}

// Header words.
inline I8& LENGT_W() { return B(-8); }
inline I8& NEXT() { return B(-7); }
inline I8& IXHASH() { return B(-6); }
inline I8& NWR_W() { return B(-5); }
inline I8& NBUF() { return B(-4); }
inline I8& NMDF() { return B(-3); }
inline I8& NSF() { return B(-2); }
inline I8& NCDF() { return B(-1); }

// Slot word w of the file whose entry index is K (K = 19 f): words 8 to 18
// of the slot are named below; word 16 and 17 are the head of the file's
// chain of buffers (PREV_LINK and NEXT_LINK of K).
inline I8& W(I8 k, int w) { return B(k - 18 + w); }
inline I8& EXTENT(I8 k) { return W(k, 8); }         // slot of the extension file; negative: prepared, unused
inline I8& SAVE_TAPE(I8 k) { return W(k, 9); }      // SAVE-file: -1 on magnetic tape, 0 on disk
inline I8& DIRECT_WORDS(I8 k) { return W(k, 10); }  // words of a direct transfer under way; -1 none allowed
inline I8& BEHIND(I8 k) { return W(k, 11); }        // -t while buffer t is being written behind, else 0
inline I8& NIPREA(I8 k) { return B(k - 6); }        // word 12
inline I8& BMODE(I8 k) { return B(k - 5); }         // word 13: block mode (negative: sector size)
inline I8& KMAX(I8 k) { return B(k - 4); }          // word 14: highest address (0 not open, < 0 protected)
inline I8& INDU_OF(I8 k) { return B(k - 3); }       // word 15: catalogue entry
inline I8& MRC(I8 k) { return B(k); }               // word 18: words written

// Chain links of a buffer packet, or of a slot as the head of its chain.
inline I8& NEXT_LINK(I8 x) { return B(x - 1); }
inline I8& PREV_LINK(I8 x) { return B(x - 2); }

// Words of catalogue entry INDU.
inline I8& CAT_POSITION(I8 u) { return B(u + 1); }  // sequential: next word address
inline I8& CAT_UNIT(I8 u) { return B(u + 2); }
inline I8& CAT_NWS(I8 u) { return B(u + 3); }      // sector size in words
inline I8& CAT_ORG(I8 u) { return B(u + 4); }      // 1 sequential, 2 direct
inline I8& CAT_COUNT(I8 u) { return B(u + 5); }    // words transferred since counting began; -1 not counting
inline I8& CAT_CHANNEL(I8 u) { return B(u + 6); }  // descriptor of a direct file; -1 closed

// Buffer control packet of buffer P.
inline I8& ADDR(I8 p) { return B(p); }
inline I8& OWNER(I8 p) { return B(p + 1); }
inline I8& STAMP(I8 p) { return B(p + 2); }
I8* DATA(I8 p);

// A % NWR for word A (0-based): a mask for the usual block sizes, which
// are powers of two.
inline I8 InBlock(I8 a) {
  const I8 nwr = S().nwr;
  return a >= 0 && nwr > 0 && (nwr & (nwr - 1)) == 0 ? a & (nwr - 1) : a % nwr;
}

// Whether TRAC02 writes a line now: for an error packet (operation 3) or
// with a trace switch at 3 or more.
inline bool Tracing() {
  const State& s = S();
  return s.pk.op == 3 || s.ipswmd >= 3 || s.ipswmd <= -3 || s.ipswcd >= 3 || s.ipswcd <= -3;
}
// TRAC02 of a transfer step, called while the MD-file switch is not 0.
inline void Trace(I8 phase) {
  if (S().ipswmd != 0 && Tracing()) TRAC02(phase);
}

// The block-holding table: buffer P entered with its file and block, P
// taken out (before its OWNER or ADDR words change), all forgotten; the
// buffer that holds the block at A of file entry K, and the one of them
// linked in the file's chain (0 when none).
void HeldEnter(I8 p);
void HeldLeave(I8 p);
void HeldClear();
I8 HeldBy(I8 k, I8 a);
I8 HeldBuffer(I8 k, I8 a);

// Chains: next(X) = B(X-1), prev(X) = B(X-2).
void Unlink(I8 p);
void LinkFront(I8 h, I8 p);
void LinkTail(I8 h, I8 p);

// Work array set-up: sizes IBUF to LENGT (and the extended area) and clears
// words 1..LENGT.
void ClearWorkArea();
// Sizes IBUF to LENGT and the extended area, keeping its words.
void SizeWorkArea();

// Output on the DHS print unit.
void Put(std::string_view line);
void Blank(int n = 1);
std::string Fw(double v, int w, int d);
// A line through the page-controlled line writer of the print module.
void Wr(std::string_view line);

// Write-behind completion of file K (entry index). relink: put the buffer
// back on its chain. Returns the completion status.
I8 CompleteWriteBehind(I8 k, bool relink = true);
void HashEnter(I8 p, I8 k, I8 a);
bool HashLeave(I8 p);
// Hash value of buffer P and the entry it has in the hashing table.
I8 HashOf(I8 p);
I8 HashEntry(I8 h);

// Catalogue helpers.
bool DescriptorSwapped(I8 indu);
// The read of NW words at word IADR (at a sector) of the direct file of
// catalogue entry INDU that IINP00 makes, without its reports and counts,
// for a file whose end is known: the words read (fewer at the end), or -1
// on a failure. The words of a sector of the entry.
I8 ReadQuietly(I8 indu, I8 iadr, I8 nw, void* buf);
// The NW words at word IADR of the direct file of catalogue entry INDU
// where they lie in the file mapped into memory (valid until the file is
// closed); null when they do not all lie within the file as it stands, the
// file cannot be mapped, or, unless FIRST, they were not asked for before.
const char* MappedQuietly(I8 indu, I8 iadr, I8 nw, bool first = false);
I8 SectorOf(I8 indu);
// Reverses the bytes of n values of `width` bytes.
void SwapBytes(void* data, I8 n, int width);
// Record-name words as this system packs them: characters in file order,
// NAME as given, blanks included, cut to max_chars (record names are 8
// characters; a file name in a header record is cut to kNameChars).
inline constexpr I8 kNameChars = 80;
std::vector<std::int32_t> PackName(std::string_view name, I8 max_chars = 1 << 20);
std::string UnpackName(const std::int32_t* words, I8 nwh, I8 nch);
// An account word of an allocation record: the DHS word as its NSPI single
// words; with NSPI = 1 its low 32 bits.
void AppendAccountWord(std::vector<std::int32_t>& rec, I8 v, I8 nspi);

// Direction flag of the CD-array routines.
inline void SetReadDirection() { S().direction = 2; }

// Account words of MD-file J in CD-array 10.
I8 AccountWord(I8 j, int k);
void SetAccountWord(I8 j, int k, I8 v);

// Header records of MD-file F as single words from single word POS.
bool HeaderRead(I8 f, I8 pos, I8 n, std::int32_t* out);
bool HeaderWrite(I8 f, I8 pos, I8 n, const std::int32_t* in);

// MD-file open: close a catalogued direct descriptor of entry INDU.
void CloseAllDescriptors();

}  // namespace dhs
