// Fuzz target of the layers over the database engine: sets and B-trees, the
// settings store, the access administration and the look-up by name.
//
// A small database is built once and saved: a table of 90 records, three
// sets over it (a listed set with deep trees, a complement set and a sorted
// set), stored settings of every type and the access records. Each input
// reopens it; when bit 0 of the first byte is set, the fields of the set,
// B-tree and settings records are damaged first (levels, counts, key
// lengths, list pointers, key and address words, set entries, settings
// keys), and bit 2 saves and reopens the damaged directory. Then the rest of
// the input drives a sequence of calls with random arguments (negative
// counts, huge positions, empty and over-long names). Bit 1 runs the engine
// at check level 2 instead of 5. A fatal report is accepted; any crash,
// hang, sanitizer report or unbounded allocation is not.
//
// Rate: about 3.0 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui graphics/kernel database -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     database/tools/sets_fuzz.cpp -Wl,--wrap=_Z6BREXITi -o /tmp/sets_fuzz
// Run:
//   mkdir -p /tmp/sets_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./sets_fuzz -max_total_time=300 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 -close_fd_mask=1 /tmp/sets_corpus
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "database/tools/fuzz_support.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/fuzz_scratch.h"

namespace {

// The program's stop, turned into an exception so that the fuzzer goes on
// after a fatal report.
struct Stop {
  // The argument BREXIT was called with. The handler in LLVMFuzzerTestOneInput catches the type
  // and does not read this value, so a stop with one code counts the same as a stop with another.
  int code;
};

}  // namespace

// Every stop of the program goes through BREXIT; the link sends its callers
// here instead (-Wl,--wrap=_Z6BREXITi).
extern "C" [[noreturn]] void __wrap__Z6BREXITi(int code) { throw Stop{code}; }

namespace {

constexpr int kUnit = 10;
// Fixes the sizes of the three sets in Seed: ALL takes the 90 records, SORTED takes every third
// (30), and every fourth (0, 4, ... 88, so 23) goes through DMADDX into SOME.
constexpr int kRecords = 90;

// The process number keeps fuzzers that run side by side off one another's file. Within a process
// the path stays the same, so Seed and the inputs after it use one file in turn.
std::string Path() { return vtest::FuzzScratch() + "sets_fuzz_" + std::to_string(getpid()) + ".MOD"; }

// The resets come before DSINIT and SetModelDatabaseUnit, so that state left by the last input,
// perhaps one cut short by a stop, does not reach the new set-up. Seed and Open both come through
// here, which keeps the engine's sizes equal for the database that is built and the one that is
// reopened; just the check level differs.
void Start(int level) {
  rt::units::ResetForTests();
  db::ResetForTests();
  db::access::ResetForTests();
  db::sets::ResetForTests();
  db::settings::ResetForTests();
  gk::ResetForTests();
  gk::BindStandIns();
  fuzz::StartMessages("SETS_FUZZ_ECHO");
  DSINIT(33, 4, 4, 8, level, 6, 6, 16 * 4096);
  db::SetModelDatabaseUnit(kUnit);
}

// Table and field numbers of the open database, filled by Names. Calls and the closing Enumerate
// use g_obj as the member type, so Look must have run after the latest Open.
int g_obj = 0, g_val = 0;

// Asks the open database for the numbers instead of keeping those Seed got. The status is not
// tested: the callers go on with whatever DSNAME left in the globals.
void Names() {
  int k = 0, st = 0, f = 0;
  DSNAME("OBJ", g_obj, f, k, st);
  DSNAME("OBJ.VAL", g_obj, g_val, k, st);
}

// Works in unsigned, so a huge or negative obj or arg wraps instead of overflowing. The ten words
// lie in 0 to 6, which makes equal keys common: obj 5 and arg 1 give 5 * 3 + 1 = 16, so key[0] is
// 2.
void SortKey(int& /*dir*/, int& /*dir2*/, int& /*type*/, int& obj, int& arg, int* key) {
  for (int k = 0; k < 10; ++k)
    key[k] = static_cast<int>((static_cast<unsigned>(obj) * (k + 3u) + static_cast<unsigned>(arg)) % 7u);
}

using fuzz::ReadFile;
using fuzz::WriteFile;

// Pads a short name with blanks and cuts a long one, to match the nchar of 8 that NewSet passes
// with it.
std::string Name8(const char* s) {
  std::string n(s);
  n.resize(8, ' ');
  return n;
}

// Returns the address of the new set's record. The type is added before the name is stored, and
// the name goes straight into field SET.NAM of that record, whose numbers are looked up on each
// call.
int NewSet(const char* name, int type) {
  int iset = -1;
  DMNEWS(iset);
  DMADDT(iset, 1, 0, type);
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME("SET.NAM", t, f, k, st);
  std::string n = Name8(name);
  int nchar = 8;
  DSCVA1(JPUT, t, iset, f, FText(n), nchar);
  return iset;
}

// Builds the database at the first call and hands out the same bytes afterwards, so an input costs
// one file write instead of a rebuild. The call stands outside the try of LLVMFuzzerTestOneInput,
// so a fatal report while building is not caught there and shows up as a failure of the target
// itself.
const std::vector<std::uint8_t>& Seed() {
  static const std::vector<std::uint8_t> seed = [] {
    Start(5);
    const std::string p = Path();
    // A file left under this path by an earlier process with the same number would get in the way
    // of opening with JNEW.
    std::remove(p.c_str());
    int mxdir = 2, ierr = 0;
    DSDBFO(kUnit, JNEW, p, mxdir, ierr);
    std::string text(80, ' ');
    int mxtab = 0, mxfld = 256, msdir = 0;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    D1BINI("INIT");
    DMINIT("INIT");
    DADADM(ierr);
    DADCTB(ierr);
    int obj = 0, val = 0, kt = JNONE;
    DSTAB(obj, "OBJ", JINIT, std::string(72, ' '));
    DSFLD(val, "OBJ.VAL", JIVAR, kt, JNONE, JNONE, JNONE, std::string(72, ' '));
    DEDCID(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    std::vector<int> recs;
    for (int i = 0; i < kRecords; ++i) {
      int a = -1;
      DSRECN(obj, a, ierr);
      DSIVA1(JPUT, obj, a, val, i);
      recs.push_back(a);
    }
    const int all = NewSet("ALL", obj), some = NewSet("SOME", obj), sorted = NewSet("SORTED", obj);
    for (int i = 0; i < kRecords; ++i) DMADDO(all, 1, 0, obj, recs[static_cast<std::size_t>(i)]);
    for (int i = 0; i < kRecords; i += 3) DMADDO(sorted, 1, 0, obj, recs[static_cast<std::size_t>(i)]);
    // SOME first takes over the members of ALL and then gets every fourth record through DMADDX,
    // so this order matters: the union has to be there before the exclusions.
    DMUNIO(some, all);
    for (int i = 0; i < kRecords; i += 4) DMADDX(some, 1, 0, obj, recs[static_cast<std::size_t>(i)]);
    DMSRTF(sorted, 1, 0, obj, 2, 0, 0, SortKey, 1);
    int st = 0;
    DAINCD("PFX", "MODEL", "VERGOL", "3.4-02", " 8-OCT-2009", 0, kUnit, st);
    std::vector<int> iv(40);
    // Squares, so that a value read from a wrong position differs from the right one. LIST TWO
    // stores just the first five: 0, 1, 4, 9, 16.
    for (int i = 0; i < 40; ++i) iv[static_cast<std::size_t>(i)] = i * i;
    DACHIA("LIST ONE", 40, iv.data(), 1, st);
    DACHIA("LIST TWO", 5, iv.data(), 1, st);
    std::string texts(6 * 12, 'X');
    DACHCA("TEXTS", 6, texts.data(), 12, 1, st);
    std::string apn = "VERGOL", apv = "3.4", ttl = "TITLE";
    int dbv = 3;
    DACADM("INIT", FText(apn), FText(apv), dbv, FText(ttl), st);
    DACADM("ENTER", FText(apn), FText(apv), dbv, FText(ttl), st);
    // The database leaves memory and disk here; what stays is the byte vector that each input
    // writes back to the same path.
    return fuzz::SaveAndTake(kUnit, p);
  }();
  return seed;
}

// The input with the values this target draws from it.
class In : public fuzz::ByteReader {
 public:
  using ByteReader::ByteReader;
  // A number of a few interesting kinds: small, negative, huge.
  int number() {
    // The ranges are 0 to 29, 0 to -4, 0 to 76500 in steps of 300, the three largest and the two
    // smallest 32-bit integers, or a raw word. Once the input is used up the bytes read as zero,
    // and the result is 0.
    switch (byte() % 6) {
      case 0: return byte() % 30;
      case 1: return -(byte() % 5);
      case 2: return byte() * 300;
      case 3: return 2147483647 - byte() % 3;
      case 4: return -2147483647 - byte() % 2;
      default: return word();
    }
  }
  // Gives an empty text, a run of 0 to 255 equal letters, a key that Seed stored, or a pattern
  // with wildcards. An input that is used up gives the empty text.
  std::string text() {
    switch (byte() % 5) {
      case 0: return "";
      case 1: return std::string(static_cast<std::size_t>(byte()), 'A' + byte() % 26);
      case 2: return "LIST ONE";
      case 3: return "FIL DMP UNIT";
      default: {
        const char* pats[] = {"*", "L*", "LIST&ONE", "&*", "TEXTS", "**&", "DISP WI LEFT", "list two"};
        return pats[byte() % 8];
      }
    }
  }
};

// A snapshot of table numbers, field numbers and record addresses taken by Look. It does not
// follow the database: Calls rereads nodes and sets in two of its cases, and otherwise an address
// may name a record that has since been deleted.
struct World {
  int tree = 0, dm = 0;
  std::vector<int> nodes, sets, objs;
  std::array<int, 13> dmf{};
  std::array<int, 10> trf{};
};

// Walks the records of a table from JNOADR on. The record count, the limit and the end mark each
// stop the walk, so a damaged chain cannot keep it going.
std::vector<int> Records(int tab, int limit) {
  std::vector<int> out;
  int nrec = 0;
  DSNREC(tab, nrec);
  int a = JNOADR;
  for (int n = 0; n < nrec && n < limit; ++n) {
    DSADAD(tab, JALLNX, a);
    if (a == JNOADR) break;
    out.push_back(a);
  }
  return out;
}

// RESTART is used instead of INIT because the tables already exist in the file. Call it again
// after each Open, since the numbers and addresses belong to the database that was open when they
// were read.
World Look() {
  World w;
  D1BINI("RESTART");
  DMINIT("RESTART");
  Names();
  // The order counts: Root picks entries 7 and 8 of dmf, which are DMBTRE and DMSBTR.
  const char* dm[] = {"DMNTYP", "DMTYPS", "DMIDIR", "DMIDR2", "DMNARR", "DMCMPL", "DMTYID",
                      "DMBTRE", "DMSBTR", "DMSTYP", "DMNKEY", "DMUBTR", "DMUTYP"};
  const char* tr[] = {"D1BLEV", "D1BNUM", "D1BLKY", "D1BTYP", "D1BAPR",
                      "D1BASU", "D1BIPR", "D1BISU", "D1BAKY", "D1BAAD"};
  int k = 0, st = 0;
  for (int i = 0; i < 13; ++i) DSNAME(dm[i], w.dm, w.dmf[static_cast<std::size_t>(i)], k, st);
  for (int i = 0; i < 10; ++i) DSNAME(tr[i], w.tree, w.trf[static_cast<std::size_t>(i)], k, st);
  w.nodes = Records(w.tree, 1000);
  w.sets = Records(w.dm, 100);
  w.objs = Records(g_obj, 1000);
  return w;
}

// B wraps at the size of the list, so with 3 entries a B of 7 picks entry 1. B must not be
// negative. An empty list gives JNOADR, which callers test or pass on as a bad address.
int Pick(const std::vector<int>& v, int b) { return v.empty() ? JNOADR : v[static_cast<std::size_t>(b) % v.size()]; }

// Draws five bytes whatever the outcome, a word and then the selector. The low byte of the word
// serves as a signed step: 0xFE turns an old value of 10 into 8 in case 1. Two of the eight
// selectors fall to the default, which yields the address of another record.
int Value(In& in, const std::vector<int>& others, int old) {
  const int v = in.word();
  switch (in.byte() % 8) {
    case 0: return v;
    case 1: return old + static_cast<std::int8_t>(v);
    case 2: return static_cast<std::int8_t>(v);
    case 3: return old ^ (1 << (v & 31));
    case 4: return -old;
    case 5: return -1;
    default: return Pick(others, v & 0xffff);  // a pointer made to point elsewhere
  }
}

// Writes word E of field F of record A without the record access entries,
// as damage in the file would be.
void RawPut(int tab, int a, int f, int e, int v) {
  // E wraps at the length of the field, so element 12 of a 10-word field is word 2. A field
  // without words is left alone, which also avoids a division by zero.
  db::FieldPlace place = DSFLDA(tab, a, f);
  auto w = place.words();
  if (w.empty()) return;
  w[static_cast<std::size_t>(e) % w.size()] = v;
}

// Wraps E as RawPut does, so the old value given to Value comes from the very word that is then
// overwritten.
int RawGet(int tab, int a, int f, int e) {
  db::FieldPlace place = DSFLDA(tab, a, f);
  auto w = place.view();
  return w.empty() ? 0 : w[static_cast<std::size_t>(e) % w.size()];
}

// Makes up to COUNT changes and stops early when the input runs out. Half of the selector values
// hit a B-tree node, a quarter a set record and a quarter a settings table. A change whose table
// or record does not exist is skipped but still counts.
void Damage(In& in, World& w, int count) {
  const char* settings[] = {"DIC", "DRC", "DCC", "DIA", "DCA", "ADM"};
  for (int n = 0; n < count && in.more(); ++n) {
    const int what = in.byte() % 4;
    if (what <= 1) {
      const int a = Pick(w.nodes, in.byte());
      if (a == JNOADR) continue;
      const int fi = in.byte() % 10, f = w.trf[static_cast<std::size_t>(fi)];
      const int e = in.byte();
      std::vector<int> others = w.nodes;
      // Adds up to three addresses of OBJ records, so a node pointer can also be made to lead into
      // another table.
      others.insert(others.end(), w.objs.begin(), w.objs.begin() + std::min<std::size_t>(w.objs.size(), 3));
      RawPut(w.tree, a, f, e, Value(in, others, RawGet(w.tree, a, f, e)));
    } else if (what == 2) {
      const int a = Pick(w.sets, in.byte());
      if (a == JNOADR) continue;
      const int f = w.dmf[static_cast<std::size_t>(in.byte() % 13)];
      RawPut(w.dm, a, f, 0, Value(in, w.nodes, RawGet(w.dm, a, f, 0)));
    } else {
      int tab = 0, key = 0, k = 0, st = 0;
      const int which = in.byte() % 6;
      const std::string stem = std::string(settings[which]) + ".";
      DSNAME(stem + (which == 5 ? "INX" : "KEY"), tab, key, k, st);
      // The settings table may be missing from the directory; without its number there is nothing
      // to damage.
      if (st != 0) continue;
      const std::vector<int> recs = Records(tab, 200);
      const int a = Pick(recs, in.byte());
      if (a == JNOADR) continue;
      int f = key;
      // Half of the changes go to the NFL field instead of the key.
      if (in.byte() & 1) DSNAME(stem + "NFL", tab, f, k, st);
      const int e = in.byte();
      RawPut(tab, a, f, e, Value(in, recs, RawGet(tab, a, f, e)));
    }
  }
}

// Opens, walks and closes one set. The limit of 3000 steps is far above the 90 members of the
// seed's largest set and ends a walk that damaged links have turned into a loop.
void Enumerate(int iset, int type) {
  DMOPEN(iset);
  DMFRST(iset, type);
  for (int n = 0; n < 3000; ++n) {
    int d = 0, d2 = 0, t = 0, obj = 0;
    DMNEXT(iset, d, d2, t, obj);
    if (obj == -1) break;
  }
  DMCLOS(iset);
}

// Takes the root from one of the two tree fields of a set, which may itself be damaged. When the
// field holds -1, a random node stands in, so the B-tree calls also start in the middle of a tree.
int Root(World& w, In& in) {
  const int iset = Pick(w.sets, in.byte());
  if (iset == JNOADR) return JNOADR;
  int r = -1;
  DSIVA1(JGET, w.dm, iset, w.dmf[in.byte() & 1 ? 8 : 7], r);
  if (r == -1) r = Pick(w.nodes, in.byte());
  return r;
}

// Makes up to 48 calls. The set, member, type and direction are drawn before the case is chosen,
// so they use up input even in cases that ignore them. Three of four types are the real OBJ table,
// so that many calls get past the first checks.
void Calls(In& in, World& w) {
  for (int n = 0; n < 48 && in.more(); ++n) {
    const int iset = Pick(w.sets, in.byte()), obj = in.byte() & 1 ? Pick(w.objs, in.byte()) : in.number();
    const int type = in.byte() & 3 ? g_obj : in.number();
    const int dir = in.byte() & 1 ? -1 : 1;
    switch (in.byte() % 30) {
      case 0: Enumerate(iset, type); break;
      case 1: DMADDO(iset, dir, 0, type, obj); break;
      case 2: DMADDX(iset, dir, 0, type, obj); break;
      case 3: DMREMO(iset, dir, 0, type); break;
      case 4: DMDIFF(iset, Pick(w.sets, in.byte())); break;
      case 5: DMUNIO(iset, Pick(w.sets, in.byte())); break;
      case 6: {
        int all = 0, narr = 0;
        DMMEMB(iset, dir, 0, type, all, narr);
        break;
      }
      case 7: DMSRTF(iset, dir, 0, type, in.byte() % 14 - 2, in.byte() & 1, 0, SortKey, in.number()); break;
      case 8: {
        int s = 0, found = 0;
        DMSETN(in.text(), type, s, found);
        break;
      }
      case 9: {
        const int root = Root(w, in);
        std::vector<int> key(1000);
        // A number takes at least two bytes, so filling the key uses up an input with less than
        // 2000 bytes left; the rest of the key is then 0 and this is the last call of the loop.
        for (int& k : key) k = in.number();
        int added = 0;
        if (root != JNOADR) D1BPUT(root, key.data(), obj, added);
        break;
      }
      case 10: {
        const int root = Root(w, in);
        std::vector<int> key(1000);
        for (int& k : key) k = in.byte() & 1 ? obj : in.number();
        int removed = 0;
        if (root != JNOADR) D1BDEL(root, key.data(), in.number(), removed);
        break;
      }
      case 11: {
        const int root = Root(w, in);
        if (root == JNOADR) break;
        // Starts below the lowest entry. D1BNXT gets the same key and seq back on each step, so
        // the two carry the position from one entry to the next.
        std::vector<int> key(1000, kD1bMinusInfinity);
        int seq = kD1bMinusInfinity, addr = 0, found = 0;
        for (int m = 0; m < 3000; ++m) {
          D1BNXT(root, key.data(), seq, addr, found);
          if (!found) break;
        }
        break;
      }
      case 12: {
        int root = JNOADR;
        D1BNEW(in.number(), in.number(), root);
        if (root != JNOADR) {
          std::vector<int> key(1000);
          int added = 0;
          for (int m = 0; m < 30; ++m) {
            // Thirty entries share the five keys 0 to 4, six to a key, which exercises equal keys
            // that differ in their address.
            key[0] = m % 5;
            D1BPUT(root, key.data(), m, added);
          }
          D1BKIL(root);
        }
        break;
      }
      case 13: {
        const int root = Root(w, in);
        if (root != JNOADR) D1BKIL(root);
        // The nodes of the killed tree must leave the list before later cases pick from it. The
        // set that owned the tree keeps its pointer.
        w.nodes = Records(w.tree, 1000);
        break;
      }
      case 14: {
        int s = -1;
        DMNEWS(s);
        if (s != -1) DMADDT(s, dir, 0, type);
        w.sets = Records(w.dm, 100);
        break;
      }
      case 15: DMOPEN(iset); break;
      case 16: DMCLOS(iset); break;
      case 17: {
        int d = 0, d2 = 0, t = 0, o = 0;
        DMFRST(iset, type);
        DMNEXT(iset, d, d2, t, o);
        break;
      }
      case 18: {
        const std::string key = in.text();
        int iv = 0;
        float rv = 0;
        double dv = 0;
        std::string tv(static_cast<std::size_t>(in.byte()), ' ');
        DAGEIC(key, iv);
        DAGERC(key, rv);
        DAGEDC(key, dv);
        DAGETC(key, FText(tv));
        break;
      }
      case 19: {
        const std::string key = in.text();
        DACHIC(key, in.number());
        DACHRC(key, 1.5f);
        DACHDC(key, 2.5);
        DACHTC(key, in.text());
        break;
      }
      case 20: {
        const std::string key = in.text(), option = in.byte() & 1 ? "RESET" : "";
        int st = 0;
        DADEIC(key, in.number(), option, st);
        DADERC(key, 0.5f, option, st);
        DADEDC(key, 0.25, option, st);
        DADETC(key, in.text(), option, st);
        break;
      }
      case 21: {
        // Gives -10 to 69, below the 80 elements of both buffers. The next cases keep the same
        // rule: at most 64 of 70 elements, and at most 17 texts of 35 characters in 800. Raise a
        // range and its buffer together.
        const int maxn = in.byte() % 80 - 10;
        std::vector<int> iv(80);
        std::vector<float> rv(80);
        int nn = in.number(), st = 0;
        const std::string key = in.text();
        const int ipos = in.number();
        DAGEIA(key, maxn, ipos, nn, iv.data(), st);
        nn = in.number();
        DAGERA(key, maxn, ipos, nn, rv.data(), st);
        break;
      }
      case 22: {
        const int nv = in.byte() % 70 - 5;
        std::vector<int> iv(70, 7);
        std::vector<float> rv(70, 1.f);
        int st = 0;
        const std::string key = in.text();
        const int ipos = in.number();
        DACHIA(key, nv, iv.data(), ipos, st);
        DACHRA(key, nv, rv.data(), ipos, st);
        break;
      }
      case 23: {
        const int ltext = in.byte() % 40 - 4, maxn = in.byte() % 20 - 2;
        std::vector<char> buf(static_cast<std::size_t>(20 * 40), 'Q');
        int nn = in.number(), st = 0;
        const std::string key = in.text();
        const int ipos = in.number();
        if (in.byte() & 1) {
          DACHCA(key, maxn, buf.data(), ltext, ipos, st);
        } else {
          DAGECA(key, maxn, ipos, nn, buf.data(), ltext, st);
        }
        break;
      }
      case 24: {
        const std::string p = in.text();
        switch (in.byte() % 3) {
          case 0: DADLIA(p); break;
          case 1: DADLRA(p); break;
          default: DADLCA(p); break;
        }
        break;
      }
      case 25: {
        const char* types[] = {"IC", "RC", "DC", "TC", "IA", "RA", "DA", "TA", "", "ICX"};
        DAKEYX(types[in.byte() % 10], in.text());
        break;
      }
      case 26: {
        const char* acts[] = {"INIT", "CHANGE", "ENTER", "LAST", "EXIT", "", "WHAT"};
        std::string apn(static_cast<std::size_t>(in.byte() % 30), 'N'), apv(16, 'V'), ttl(72, 'T');
        int dbv = in.number(), st = 0;
        DACADM(acts[in.byte() % 7], FText(apn), FText(apv), dbv, FText(ttl), st);
        break;
      }
      case 27: {
        int t = 0, f = 0, k = 0, st = 0;
        DSNAME(in.text(), t, f, k, st);
        break;
      }
      case 28: {
        int d = 0, st = 0;
        GETCDR(d);
        SETCDR(in.byte() % 3, st);
        // Puts back the directory that was current, so the calls after this one work on the model
        // again.
        SETCDR(d, st);
        break;
      }
      default: {
        const char* opts[] = {"DA", "RESET", "INSTALL", "", "DAX"};
        int v = in.byte() % 3 - 1;
        DASDIR(opts[in.byte() % 5], v);
        if (v == -2) break;
        break;
      }
    }
  }
}

// With REOPEN the open file is closed before Start clears the modules. If the file cannot be
// opened the function just returns, and the caller goes on with Look and Calls without a database,
// which must also end in no more than a fatal report.
void Open(const std::string& p, int level, bool reopen) {
  if (reopen) {
    int e = 0;
    DSDBFS(0, 0, e);
  }
  Start(level);
  int mxdir = 0, ierr = 0;
  DSDBFO(kUnit, JOLD, p, mxdir, ierr);
  if (ierr != 0) return;
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int one = 1;
  DASDIR("INSTALL", one);
}

}  // namespace

// Writes the seed to disk, opens it, optionally damages it, makes the calls, then saves, walks the
// sets and closes. The resets and removals after the handler run on both ways out, so a stop in
// the middle leaves nothing for the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t>& seed = Seed();
  if (size < 1) return 0;
  In in(data + 1, size - 1);
  const bool damage = data[0] & 1;
  const int level = data[0] & 2 ? 2 : 5;
  const bool reopen = data[0] & 4;
  const std::string p = Path();
  // A journal left from an earlier run must not be applied to the freshly written seed.
  std::remove((p + "-journal").c_str());
  WriteFile(p, seed);
  try {
    Open(p, level, false);
    World w = Look();
    if (damage) {
      Damage(in, w, 1 + in.byte() % 8);
      if (reopen) {
        int ierr = 0;
        // The damage is saved to the file first; otherwise Open would bring back the undamaged
        // directory. This happens just when bit 0 is set too.
        DSDIRS(kUnit, 1, 1, ierr);
        Open(p, level, true);
        w = Look();
      }
    }
    Calls(in, w);
    int ierr = 0;
    DSDIRS(kUnit, 1, 2, ierr);
    // Walks the sets after the save, so that harm done by the calls to trees they did not visit
    // again still comes to light.
    for (int iset : w.sets) Enumerate(iset, g_obj);
    DSDBFS(0, 0, ierr);
  } catch (const Stop&) {
    if (std::getenv("SETS_FUZZ_ECHO")) std::fprintf(stderr, "sets_fuzz: fatal stop\n");
  }
  db::ResetForTests();
  db::sets::ResetForTests();
  db::settings::ResetForTests();
  db::access::ResetForTests();
  rt::units::ResetForTests();
  std::remove(p.c_str());
  std::remove((p + "-journal").c_str());
  return 0;
}
