// Fuzz target of the MD-file open: the input after its first byte is an
// MD-file (header records and data) that is opened through MAOP02 with the
// status word and block mode chosen by the first byte, read a few words at
// addresses taken from the file itself, and closed again.
//
// Rate: about 30 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, clang with libFuzzer):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime print dhs -name '*.cpp' -not -path '*/tests/*' \
//       -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     dhs/tools/md_fuzz.cpp -o /tmp/md_fuzz
//   /tmp/md_fuzz -max_total_time=180 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 /tmp/md_corpus
// Scratch files go to the working folder: run it from a folder under /tmp.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/dhs.h"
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

constexpr int kPrintUnit = 77;  // the DHS print unit
constexpr int kPageUnit = 78;   // the unit of the page-controlled line writer

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string base = "md_fuzz_" + std::to_string(getpid());
  static const std::string file = base + ".kin";
  static const bool quiet = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const unsigned mode = data[0];
  std::FILE* fp = std::fopen(file.c_str(), "wb");
  if (!fp) return 0;
  std::fwrite(data + 1, 1, size - 1, fp);
  std::fclose(fp);

  dhs::ResetForTests();
  rt::units::ResetForTests();
  prt::tabris::ResetForTests();
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  MSGDSU(2);
  MSGCLR();
  rt::UnitOpen spec;
  spec.file = base + ".out";
  spec.status = rt::UnitStatus::kUnknown;
  if (rt::OpenUnit(kPrintUnit, spec) != 0) return 0;
  Set("IW", kPrintUnit);
  INIPRT();
  spec.file = base + ".lis";
  if (rt::OpenUnit(kPageUnit, spec) != 0) return 0;
  INIUNI(kPageUnit);

  Set("LENGT", 20000);
  DhsInt nsf = 0, nwr = 64;
  DhsInt mnws[2] = {1, 1}, mmdfu[2] = {0, 0};
  DhsInt mcdfu[2] = {31, 32};
  OPEN00((mode & 0x80) ? 10 : 0, 2, nsf, nwr, nullptr, mnws, mcdfu, mmdfu, nullptr);
  if (Get("IERR") != 0) return 0;

  static const char* const statuses[] = {"OLD", "READ", "EXTEND", "OLD"};
  static const DhsInt modes[] = {1, 8, -4, -64};
  FField st(8, statuses[mode & 3]);
  DhsInt nws = modes[(mode >> 2) & 3];
  MAOP02(1, nws, 41, file, st.text());
  if (Get("IERR") == 0) {
    // Addresses from the file's own words.
    std::vector<DhsInt> buf(16);
    std::vector<double> dbuf(16);
    for (size_t at = 1; at + 8 <= size && at < 200; at += 37) {
      std::int64_t a = 0;
      std::memcpy(&a, data + at, 8);
      DhsInt ipt = 1 + (a & 0xfffff);
      DhsInt nw = 1 + ((a >> 20) & 15);
      if (mode & 0x40) {
        MARD02(1, ipt, nw, dbuf.data());
      } else {
        MARI02(1, ipt, nw, buf.data());
      }
      if (Get("IERR") < 0) break;
    }
  }
  MACL02(0);
  dhs::ResetForTests();
  rt::units::ResetForTests();
  prt::tabris::ResetForTests();
  std::remove((base + ".out").c_str());
  std::remove((base + ".lis").c_str());
  return 0;
}
