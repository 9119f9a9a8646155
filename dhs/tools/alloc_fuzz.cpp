// Fuzz target of the allocation accounts: an MD-file with an account, areas
// handed out and written, and one area given back, is built once and kept as
// a byte image. Each input damages words of the image (its header records,
// above all the "ALLOCATE" record, and its data) and, after the reopening,
// words of the master file and CD-file; then areas are allocated, written,
// read and released, and everything is closed.
//
// Faults besides crashes, hangs and sanitizer reports (abort):
// - an area handed out that reaches into the first NWR words (the header
//   records) or past the file's maximum length, or that overlaps another area
//   handed out in this run;
// - while the account was loaded unchanged: an area that overlaps an area the
//   image still holds, or a stored area whose words changed;
// - an allocation account that breaks its invariants after the open.
//
// Rate: about 27 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, clang with libFuzzer):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime print dhs -name '*.cpp' -not -path '*/tests/*' \
//       -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     dhs/tools/alloc_fuzz.cpp -o /tmp/alloc_fuzz
//   /tmp/alloc_fuzz -max_total_time=180 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 /tmp/alloc_corpus
// Scratch files go to the working folder: run it from a folder under /tmp.
#include <unistd.h>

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

#include "dhs/dhs.h"
#include "dhs/dhs_internal.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace {

DhsInt Get(const char* name) {
  DhsInt v = 0;
  IDHS00(name, v, 2);
  return v;
}
void Set(const char* name, DhsInt v) { IDHS00(name, v, 1); }

constexpr int kPrintUnit = 77;
constexpr int kPageUnit = 78;
constexpr DhsInt kNwr = 64;

std::string Base() {
  static const std::string b = "alloc_fuzz_" + std::to_string(getpid());
  return b;
}

void Fault(const char* what) {
  std::fprintf(stderr, "alloc_fuzz fault: %s\n", what);
  std::abort();
}

// Opens the DHS afresh with two MD-file slots and ten CD-arrays on files.
bool OpenDhs() {
  dhs::ResetForTests();
  rt::units::ResetForTests();
  prt::tabris::ResetForTests();
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  MSGDSU(2);
  MSGCLR();
  rt::UnitOpen spec;
  spec.file = Base() + ".out";
  spec.status = rt::UnitStatus::kUnknown;
  if (rt::OpenUnit(kPrintUnit, spec) != 0) return false;
  Set("IW", kPrintUnit);
  INIPRT();
  spec.file = Base() + ".lis";
  if (rt::OpenUnit(kPageUnit, spec) != 0) return false;
  INIUNI(kPageUnit);
  Set("LENGT", 8000);  // a small pool: buffers are reused and written back
  DhsInt nsf = 0, nwr = kNwr;
  DhsInt mnws[2] = {1, 1}, mmdfu[2] = {0, 0};
  DhsInt mcdfu[2] = {31, 32};
  OPEN00(10, 2, nsf, nwr, nullptr, mnws, mcdfu, mmdfu, nullptr);
  return Get("IERR") == 0;
}

void CloseDhs() {
  MACL02(0);
  dhs::ResetForTests();
  rt::units::ResetForTests();
  prt::tabris::ResetForTests();
}

struct Area {
  DhsInt p = 0, n = 0;  // DHS words p .. p+n-1
};

DhsInt Pattern(DhsInt p, DhsInt i) { return p * 1000003 + i * 7 + 11; }

void WriteArea(DhsInt f, const Area& a) {
  std::vector<DhsInt> v(static_cast<size_t>(a.n));
  for (DhsInt i = 0; i < a.n; ++i) v[static_cast<size_t>(i)] = Pattern(a.p, i);
  DhsInt ipt = a.p;
  MAWI02(f, ipt, a.n, v.data());
}

// False when a read succeeded but found other words.
bool AreaIntact(DhsInt f, const Area& a) {
  std::vector<DhsInt> v(static_cast<size_t>(a.n));
  DhsInt ipt = a.p;
  MARI02(f, ipt, a.n, v.data());
  if (Get("IERR") < 0) return true;
  for (DhsInt i = 0; i < a.n; ++i)
    if (v[static_cast<size_t>(i)] != Pattern(a.p, i)) return false;
  return true;
}

// The image of a file with an account, its stored areas and its account.
struct Image {
  std::vector<std::uint8_t> bytes;
  std::vector<Area> stored;
  std::array<DhsInt, 10> account{};
  DhsInt mrc = 0, niprea = 0;
  bool ok = false;
};

Image Build(DhsInt nws) {
  Image im;
  std::string file = Base() + ".tpl";
  std::remove(file.c_str());
  std::remove((file + ".bak").c_str());
  if (!OpenDhs()) return im;
  FField st(8, "NEW");
  MAOP02(1, nws, 41, file, st.text());
  if (Get("IERR") != 0) return im;
  const DhsInt sizes[] = {100, 50, 200, 30, 70, 10};
  std::vector<Area> all;
  for (DhsInt n : sizes) {
    DhsInt f = 1;
    DhsInt p = IAMI03(f, n);
    if (Get("IERR") != 0) return im;
    DhsInt g = NWSI02(1);
    g = g < 0 ? -g : g;
    all.push_back({p, (n - 1) / g * g + g});
    WriteArea(1, all.back());
  }
  // Two areas come back: one becomes the held area of the account.
  REMI03(1, all[1].p, all[1].n);
  REMI03(1, all[3].p, all[3].n);
  if (Get("IERR") != 0) return im;
  for (size_t i = 0; i < all.size(); ++i)
    if (i != 1 && i != 3) im.stored.push_back(all[i]);
  for (int k = 1; k <= 10; ++k) im.account[static_cast<size_t>(k - 1)] = dhs::AccountWord(1, k);
  im.mrc = dhs::MRC(dhs::kNwfe);
  im.niprea = dhs::NIPREA(dhs::kNwfe);
  CloseDhs();
  std::ifstream in(file, std::ios::binary);
  im.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  im.ok = !im.bytes.empty();
  return im;
}

// Reader of the input bytes.
struct In {
  const std::uint8_t* d;
  size_t n, at = 0;
  bool more() const { return at < n; }
  std::uint8_t u8() { return at < n ? d[at++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
  std::int64_t value(std::int64_t was) {
    std::uint8_t kind = u8();
    switch (kind & 7) {
      case 0: return 0;
      case 1:
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(was) +
                                         static_cast<std::uint64_t>(static_cast<std::int8_t>(u8())));
      case 2: return static_cast<std::int8_t>(u8());
      case 3: return kNwr + static_cast<std::int8_t>(u8());
      case 4: return (kind & 8) ? INT64_MAX : INT64_MIN;
      case 5: return (kind & 8) ? INT32_MAX : INT32_MIN;
      case 6: return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(was));
      default: {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return static_cast<std::int64_t>(v);
      }
    }
  }
};

bool Overlaps(const Area& a, const Area& b) { return a.p < b.p + b.n && b.p < a.p + a.n; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const bool quiet = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    return true;
  }();
  (void)quiet;
  static const Image buffered = Build(1);
  static const Image direct = Build(-kNwr);
  if (size < 2) return 0;
  In in{data, size};
  const std::uint8_t mode = in.u8();
  const Image& im = (mode & 1) ? direct : buffered;
  if (!im.ok) Fault("the image could not be built");
  const DhsInt nws0 = (mode & 1) ? -kNwr : 1;

  // Damage of the image: single words of the header (the first NWR DHS
  // words) or DHS words of the data.
  std::vector<std::uint8_t> bytes = im.bytes;
  bool data_hit = false;  // a stored area was damaged
  const int ndamage = in.u8() & 7;
  for (int i = 0; i < ndamage; ++i) {
    std::uint8_t where = in.u8();
    std::uint16_t off = in.u16();
    if (where & 1) {
      size_t at = static_cast<size_t>(off % (kNwr * 2)) * 4;
      if (at + 4 > bytes.size()) continue;
      std::int32_t w = 0;
      std::memcpy(&w, &bytes[at], 4);
      std::int32_t v = static_cast<std::int32_t>(in.value(w));
      std::memcpy(&bytes[at], &v, 4);
    } else {
      size_t at = static_cast<size_t>(off) * 8;
      if (at + 8 > bytes.size()) continue;
      for (const Area& b : im.stored)
        if (static_cast<DhsInt>(off) + 1 >= b.p && static_cast<DhsInt>(off) + 1 < b.p + b.n) data_hit = true;
      std::int64_t w = 0;
      std::memcpy(&w, &bytes[at], 8);
      std::int64_t v = in.value(w);
      std::memcpy(&bytes[at], &v, 8);
    }
  }
  const std::string file = Base() + ".kin";
  {
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), fp);
    std::fclose(fp);
  }
  if (!OpenDhs()) Fault("the DHS could not be opened");
  static const char* const statuses[] = {"OLD", "OLD", "EXTEND", "READ"};
  FField st(8, statuses[(mode >> 1) & 3]);
  DhsInt nws = nws0;
  MAOP02(1, nws, 41, file, st.text());
  const bool opened = Get("IERR") >= 0;
  const DhsInt kmax = dhs::KMAX(dhs::kNwfe);
  std::array<DhsInt, 10> acc{};
  for (int k = 1; k <= 10; ++k) acc[static_cast<size_t>(k - 1)] = dhs::AccountWord(1, k);
  if (opened && (acc[0] == 1 || acc[0] == 2)) {
    // A live account keeps its invariants.
    const DhsInt lo = kNwr + 1, ipl1 = acc[4], ipl2 = acc[5], iplu = acc[6], s = acc[2], e = acc[3];
    if (ipl1 < lo || ipl1 > ipl2 || iplu < lo) Fault("account limits out of range");
    if (!(s == 0 && e == 0) && !(s >= lo && s < e && e <= ipl1)) Fault("held area out of range");
  }
  // The account as built: compare the words the allocation uses.
  bool same_account = opened && MDIP02(1) != 1 && acc[0] == 2 && acc[2] == im.account[2] && acc[3] == im.account[3] &&
                      acc[4] == im.account[4] && acc[6] == im.account[6] && dhs::MRC(dhs::kNwfe) == im.mrc &&
                      dhs::NIPREA(dhs::kNwfe) == im.niprea;

  // The areas handed out are checked, except on a file of four-byte integers,
  // whose pointers count single words.
  bool checks = MDIP02(1) != 1;

  // Damage of the CD storage after some CD-array elements were written.
  if (Get("IERR") >= 0 && (mode & 0x10)) {
    std::vector<DhsInt> v(200);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<DhsInt>(i) * 3 + 1;
    for (DhsInt ia : {3, 4, 3}) {
      DhsInt ip = IACD03(ia, 100);
      if (Get("IERR") < 0) break;
      NCDW01(ia, ip, 100, v.data());
    }
    CLOS02();
    dhs::State& s = dhs::S();
    const int ncd = in.u8() & 7;
    for (int i = 0; i < ncd && s.ierr >= 0; ++i) {
      std::uint8_t which = in.u8();
      DhsInt k = (which & 1) ? s.k2 : s.k1;
      DhsInt blocks = (which & 1) ? s.cd_blocks : s.master_blocks;
      if (blocks <= 0) continue;
      // Direct transfers go by whole blocks.
      DhsInt adr = (in.u16() % (blocks * kNwr)), at = adr / kNwr * kNwr;
      std::vector<DhsInt> blk(kNwr);
      DhsInt indu = dhs::INDU_OF(k);
      if (IINP00(indu, kNwr, blk.data(), at, indu) != kNwr) continue;
      DhsInt& word = blk[static_cast<size_t>(adr - at)];
      word = in.value(word);
      IOUT00(indu, kNwr, blk.data(), at, indu);
    }
    for (DhsInt ia : {3, 4}) {
      DhsInt ip = 1;
      NCDR01(ia, ip, 200, v.data());
    }
    if (s.ierr < 0) s.ierr = 0;  // the allocations go on with the damaged CD storage
    // Damaged elements of the allocation CD-array (accounts and free-area
    // lists) are not the file's damage: the areas are not checked then.
    if (ncd > 0) same_account = checks = false;
    s.ierr = 0;
  }

  // Allocations, writes, reads and releases.
  std::vector<Area> got;
  DhsInt g = NWSI02(1);
  g = g < 0 ? -g : g;
  for (int op = 0; op < 24 && in.more(); ++op) {
    if (Get("IERR") < 0) Set("IERR", 0);
    std::uint8_t c = in.u8();
    DhsInt n = 1 + in.u16() % 600;
    if ((c & 3) != 3) {
      DhsInt f = (c & 4) ? -1 : 1;
      DhsInt p = 0;
      Area a;
      if ((c & 3) == 0) {
        p = IAMI03(f, n);
        a = {p, g > 0 ? (n - 1) / g * g + g : n};
      } else if ((c & 3) == 1) {
        p = IAMS03(f, n);
        DhsInt w = g > 0 ? ((n - 1) / 2 / g + 1) * g : n;
        a = {(p - 1) / 2 + 1, w};
      } else {
        p = IAMD03(f, n);
        DhsInt w = MDPR02(1);
        a = {(p - 1) * w + 1, g > 0 ? (w * n - 1) / g * g + g : n};
      }
      // Double-word pointers of a record code above 2 need not meet the
      // area's first word (a known limit): such areas are not checked.
      // On a file of four-byte integers IAMI03 gives single-word pointers.
      if (Get("IERR") < 0 || !checks || f != 1 || (c & 3) == 1 || ((c & 3) == 2 && MDPR02(1) > 2) ||
          ((c & 3) == 0 && MDIP02(1) == 1))
        continue;
      if (a.p <= kNwr) Fault("area handed out over the header records");
      if (kmax > 0 && a.p + a.n - 1 > kmax) Fault("area handed out past the file's maximum length");
      for (const Area& b : got)
        if (Overlaps(a, b)) Fault("area handed out twice");
      if (same_account)
        for (const Area& b : im.stored)
          if (Overlaps(a, b)) Fault("area handed out over stored data");
      got.push_back(a);
      // An area far beyond the written words is not written: the pool would
      // clear every block up to it (a damaged but possible IPL1 does that).
      if (a.p + a.n <= dhs::MRC(dhs::kNwfe) + 100000) WriteArea(1, a);
    } else if (!got.empty()) {
      size_t i = (c >> 2) % got.size();
      Area a = got[i];
      if (c & 0x80) {
        AreaIntact(1, a);
      } else {
        REMI03(1, a.p, a.n);
        got.erase(got.begin() + static_cast<long>(i));
      }
    } else {
      // A release of an area taken from the input: it may give back stored
      // data, which no account can tell.
      REMI03(1, 1 + (n * 37) % 4000, n);
      if (Get("IERR") == 0) same_account = false;
    }
  }
  if (same_account && !data_hit) {
    Set("IERR", 0);
    for (const Area& b : im.stored)
      if (!AreaIntact(1, b)) Fault("stored data changed");
  }
  Set("IERR", 0);
  CloseDhs();
  std::remove(file.c_str());
  std::remove((Base() + ".out").c_str());
  std::remove((Base() + ".lis").c_str());
  return 0;
}
