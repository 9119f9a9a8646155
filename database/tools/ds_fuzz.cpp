// Fuzz target of the database engine: a damaged model database file is
// opened, walked, changed and saved through the public routines.
//
// A small database (a table of fixed and variable-length fields with an
// integer and a text key, the name index and a dynamic variable) is built
// once and saved. Each input then either patches words of the saved file
// (first byte even) or is the whole file itself (first byte odd); bit 1 of
// the first byte opens the directory for reading only. A damaged file must
// be refused or read with a report; a fatal DS stop is accepted, any crash,
// hang or sanitizer report is not. A refused open and a read-only session
// must leave the file as it was (bar the open and close counts, the time
// of opening and the journal marks an open clears).
//
// Rate: about 5.8 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui graphics/kernel database -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     database/tools/ds_fuzz.cpp -Wl,--wrap=_Z6BREXITi -o /tmp/ds_fuzz
// Run:
//   mkdir -p /tmp/ds_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./ds_fuzz -max_total_time=300 -timeout=10 -rss_limit_mb=2048 \
//     -close_fd_mask=1 /tmp/ds_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/tools/fuzz_support.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/fuzz_scratch.h"

namespace {

// The program's stop, turned into an exception so that the fuzzer goes on
// after a fatal report.
struct Stop {
  int code;
};

}  // namespace

// Every stop of the program goes through BREXIT; the link sends its callers
// here instead (-Wl,--wrap=_Z6BREXITi).
extern "C" [[noreturn]] void __wrap__Z6BREXITi(int code) { throw Stop{code}; }

namespace {

constexpr int kUnit = 10;

struct Ids {
  int tab = 0, iv = 0, ik = 0, ck = 0, ra = 0, cf = 0, iav = 0, dyn = 0, var = 0;
};

std::string Path() { return vtest::FuzzScratch() + "ds_fuzz_" + std::to_string(getpid()) + ".MOD"; }

void Start() {
  rt::units::ResetForTests();
  db::ResetForTests();
  fuzz::StartMessages("DS_FUZZ_ECHO");
  DSINIT(4, 4, 4, 8, 5, 6, 6, 16 * 4096);
}

Ids Define() {
  Ids d;
  const std::string tx(72, ' ');
  int ierr = 0;
  DSTAB(d.tab, "OBJ", JINIT, tx);
  int kt = JNONE;
  DSFLD(d.iv, "OBJ.IV", JIVAR, kt, JNONE, JNONE, JNONE, tx);
  kt = 0;
  DSFLD(d.ik, "OBJ.IK", JIKEY, kt, 4, JNONE, JNONE, tx);
  kt = 0;
  DSFLD(d.ck, "OBJ.CK", JCKEY, kt, 4, JNONE, 8, tx);
  kt = JNONE;
  DSFLD(d.ra, "OBJ.RA", JRARF, kt, JNONE, 3, JNONE, tx);
  kt = JNONE;
  DSFLD(d.cf, "OBJ.CF", JCVAF, kt, JNONE, JNONE, 10, tx);
  kt = JNONE;
  DSFLD(d.iav, "OBJ.IAV", JIARV, kt, JNONE, JNONE, JNONE, tx);
  DEDYFD(d.dyn, "OBJ.DR", JRARD, tx);
  (void)ierr;
  return d;
}

void Put(const Ids& d, int a, int i) {
  int iv = i * 7, ik = 100 + i, nra = 3, ncf = 10, ncc = 8, niav = 2 + i % 3;
  float ra[3] = {1.5f * i, 2.5f, 3.5f};
  int iav[8] = {i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7};
  std::string cf = "TEXT" + std::to_string(i);
  cf.resize(10, ' ');
  std::string ck = "K" + std::to_string(i);
  ck.resize(8, ' ');
  const db::FieldArg g[] = {db::Iva(d.iv, iv),
                            db::Iva(d.ik, ik),
                            db::Rar(d.ra, ra, 3, nra),
                            db::Cva(d.cf, FText(cf), ncf),
                            db::Cva(d.ck, FText(ck), ncc),
                            db::Iar(d.iav, iav, 8, niav)};
  DSXXXX(JPUT, d.tab, a, 72, g);
  float dv[5] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
  int n = 1 + i % 5;
  DEDYAR(JAPP, d.tab, a, d.dyn, 0, n, std::span<float>(dv, static_cast<std::size_t>(n)));
}

int NewRecord(const Ids& d, int i) {
  const int sz[1] = {8}, id[1] = {d.iav};
  int a = -1, ierr = 0;
  DERECV(d.tab, 1, sz, id, a, ierr);
  if (ierr == 0) Put(d, a, i);
  return ierr == 0 ? a : -1;
}

using fuzz::ReadFile;
using fuzz::WriteFile;

const std::vector<std::uint8_t>& Seed() {
  static const std::vector<std::uint8_t> seed = [] {
    Start();
    const std::string p = Path();
    std::remove(p.c_str());
    int mxdir = 2, ierr = 0;
    DSDBFO(kUnit, JNEW, p, mxdir, ierr);
    std::string text(80, ' ');
    int mxtab = 6, mxfld = 20, msdir = 1 << 20;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    Ids d = Define();
    DEDCID(ierr);
    for (int i = 0; i < 12; ++i) NewRecord(d, i);
    return fuzz::SaveAndTake(kUnit, p);
  }();
  return seed;
}

// Everything a reader does with an open directory; bounded by the counts
// the directory gives.
void Walk(const Ids& d) {
  int nrec = 0;
  DSNREC(d.tab, nrec);
  int a = -1;
  for (int n = 0; n < nrec && n < 1000; ++n) {
    DSADAD(d.tab, JALLNX, a);
    if (a == -1) break;
    int iv = 0, ik = 0, nra = 0, ncf = 0, ncc = 0, niav = 0;
    float ra[3];
    int iav[8];
    std::string cf(10, ' '), ck(8, ' ');
    const db::FieldArg g[] = {db::Iva(d.iv, iv),
                              db::Iva(d.ik, ik),
                              db::Rar(d.ra, ra, 3, nra),
                              db::Cva(d.cf, FText(cf), ncf),
                              db::Cva(d.ck, FText(ck), ncc),
                              db::Iar(d.iav, iav, 8, niav)};
    DSXXXX(JGET, d.tab, a, 72, g);
    int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
    DSFLDL(d.tab, a, d.iav, lamax, laused, lsmax, lsused);
    float dv[16];
    int m = 0;
    DEDYNE(d.tab, a, d.dyn, m);
    m = 16;
    DEDYAR(JGET, d.tab, a, d.dyn, 0, m, dv);
  }
  for (int pos = 1; pos <= nrec && pos <= 1000; ++pos) {
    db::KeyRecordAt(d.tab, d.ik, JFORWD, pos);
    db::KeyRecordAt(d.tab, d.ck, JFORWD, pos);
  }
  int ipos = 0, r = 0;
  DSFIKY(d.tab, d.ik, 105, ipos, r);
  DSFCKY(d.tab, d.ck, "K3      ", ipos, r);
  int t = 0, f = 0, k = 0;
  db::NameLookup("OBJ.DR", t, f, k);
  db::NameLookup("OBJ", t, f, k);
}

// Differences outside the words that an open and a close may change: the
// open and close counts of the header and the time of opening of the
// directory's control table.
bool SameBut(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return false;
  std::vector<bool> skip(a.size(), false);
  for (std::size_t i = 16; i < 24 && i < a.size(); ++i) skip[i] = true;
  if (a.size() >= 28 * 4 + 23 * 4) {
    for (int dir = 0; dir < 2; ++dir) {
      std::int32_t rec = 0;
      std::memcpy(&rec, a.data() + 112 + 92 * dir, 4);
      if (rec < 1) continue;
      const std::size_t at = static_cast<std::size_t>(rec - 1) * 16384 + 25 * 4;
      for (std::size_t i = at; i < at + 20 && i < a.size(); ++i) skip[i] = true;
    }
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!skip[i] && a[i] != b[i]) return false;
  }
  return true;
}

// The header's journal marks (words 8 and 9, the pending journal and the
// one last committed): an open clears them when no journal is pending (the
// first is 0 or equals the second), also in a file it then refuses.
constexpr std::size_t kMarks = 7 * 4;

// AFTER with the journal marks of BEFORE where an open may have cleared them.
std::vector<std::uint8_t> MarksAsIn(std::vector<std::uint8_t> after, const std::vector<std::uint8_t>& before) {
  if (after.size() < kMarks + 8 || before.size() < kMarks + 8) return after;
  std::int32_t marks[2], cleared[2] = {0, 0};
  std::memcpy(marks, before.data() + kMarks, 8);
  if ((marks[0] != 0 && marks[0] != marks[1]) || std::memcmp(after.data() + kMarks, cleared, 8) != 0) return after;
  std::memcpy(after.data() + kMarks, marks, 8);
  return after;
}

// A word's bits as a signed word.
std::int32_t Wrap(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ds_fuzz: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t>& seed = Seed();
  if (size < 1) return 0;
  const bool whole = data[0] & 1;
  const bool read_only = data[0] & 2;
  std::vector<std::uint8_t> file;
  if (whole) {
    file.assign(data + 1, data + size);
  } else {
    file = seed;
    // Patches of 8 bytes: a word number (3 bytes), an operation, 4 bytes.
    for (std::size_t i = 1; i + 8 <= size; i += 8) {
      const std::size_t nw = file.size() / 4;
      if (nw == 0) break;
      std::uint32_t w = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % nw;
      std::int32_t v = 0;
      std::memcpy(&v, data + i + 4, 4);
      std::int32_t* word = reinterpret_cast<std::int32_t*>(file.data()) + w;
      switch (data[i + 3] % 8) {
        case 0: *word = v; break;
        case 1: *word = Wrap(static_cast<std::uint32_t>(*word) + static_cast<std::uint32_t>(std::int8_t(v))); break;
        case 2: *word = static_cast<std::int8_t>(v); break;
        case 3: *word ^= Wrap(1u << (v & 31)); break;
        case 4: file.resize(static_cast<std::size_t>(static_cast<std::uint32_t>(v)) % (file.size() + 1)); break;
        case 5: *word = Wrap(0u - static_cast<std::uint32_t>(*word)); break;
        default: {
          // Copy of another word (a pointer made to point elsewhere).
          const std::size_t src = static_cast<std::uint32_t>(v) % nw;
          *word = reinterpret_cast<std::int32_t*>(file.data())[src];
        }
      }
    }
  }
  const std::string p = Path();
  std::remove((p + "-journal").c_str());
  WriteFile(p, file.data(), file.size());
  Start();
  int mxdir = 0, ierr = 0;
  bool dir_refused = false;
  try {
    DSDBFO(kUnit, JOLD, p, mxdir, ierr);
    if (ierr != 0) {
      Check(MarksAsIn(ReadFile(p), file) == file, "a refused file was changed");
    } else {
      std::string text(80, ' ');
      int mxtab = 0, mxfld = 0, msdir = 0;
      DSDIRO(kUnit, 1, read_only ? JOLDR : JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
      dir_refused = ierr != 0;
      if (ierr == 0) {
        int e2 = 0;
        DEDIDT(e2);
        DEDYDF(e2);
        Ids d = Define();
        DEDCID(e2);
        DSDIRU(kUnit, 1, 0, " ", ierr);
        if (ierr == 0) {
          Walk(d);
          if (std::getenv("DS_FUZZ_ECHO")) std::fprintf(stderr, "ds_fuzz: walked\n");
          if (!read_only) {
            NewRecord(d, 99);
            DSDIRS(kUnit, 1, 2, ierr);
            Walk(d);
            DSDIRS(kUnit, 1, 1, ierr);
          } else {
            DSDIRS(kUnit, 1, 3, ierr);
          }
        }
      }
      int e3 = 0;
      DSDBFS(0, 0, e3);
      if (read_only || dir_refused)
        Check(SameBut(MarksAsIn(ReadFile(p), file), file), "a read-only or refused directory changed the file");
    }
  } catch (const Stop&) {
    // A fatal report stopped the program; nothing more to check.
    if (std::getenv("DS_FUZZ_ECHO")) std::fprintf(stderr, "ds_fuzz: fatal stop\n");
  }
  db::ResetForTests();
  rt::units::ResetForTests();
  std::remove(p.c_str());
  std::remove((p + "-journal").c_str());
  return 0;
}
