// Fuzz target: a mutated results file is selected as the input file and
// read record by record to its end, every record being written to an output
// file of the other sequential form; cut records are continued.
//
// The first byte of an input chooses the form: 0 formatted, 1 unformatted,
// 2 direct access (opened, its first superelement selected, its
// double-precision records and the records of three groups of numbers
// checked, its data groups counted, read by reference and walked), 3
// formatted copied into a new direct-access file that is then read back;
// the rest is the file.
//
// Rate: about 55 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace {

constexpr int kIn = 61, kOut = 62;

// Scratch files in the working folder, removed when the run ends.
struct Scratch {
  std::string in = "kif_fuzz_" + std::to_string(getpid()) + "_in";
  std::string out = "kif_fuzz_" + std::to_string(getpid()) + "_out";
  ~Scratch() {
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove((out + ".KIN").c_str());
  }
};

void Direct(const std::string& path) {
  static bool started = [] {
    rt::UnitOpen o;
    o.file = "/dev/null";
    rt::OpenUnit(66, o);
    rt::OpenUnit(67, o);
    INIPRT();
    INIUNI(67);
    int ncda = 10, cd[2] = {10, 11}, md[1] = {12}, ierr = 0;
    KIFTOL(66, -1, ncda, cd, 1, md, ierr);
    return ierr == 0;
  }();
  if (!started || path.empty()) return;
  DhsInt zero = 0;
  IDHS00("IERR", zero, 1);
  std::string st = "READ   ";
  OPEN73(1, "", path, "", FText(st));
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  kif::DoubleRecordsRead(1100);
  static constexpr std::string_view kNumbers[] = {"GNODE", "GCOORD", "GELMNT1"};
  kif::NumberRecordsRead(kNumbers, 1100);
  std::vector<float> buf(1100);
  for (const char* g : {"GNODE", "GCOORD", "GELMNT1", "GELREF1", "RVSTRESS", "BNLOAD", "RVDSTRES", "HIERARCH"}) {
    int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0;
    GNRC73(g, nrec, maxref, nref, ierr);
    int ref[3] = {1, 1, 1}, nw = 0;
    GRES73(g, nw, ref, 3, buf.data(), 1100, ierr);
    if (nw > 1100) __builtin_trap();
    POSI73(g, 1, ierr);
    for (int n = 0; n < 2000 && ierr >= 0 && ierr != 7303 && ierr != 7309; ++n) {
      std::string name(g);
      name.resize(8, ' ');
      int mx = 1100;
      GREC73(FText(name), nw, buf.data(), mx, ierr);
      if (nw > 1100) __builtin_trap();
    }
  }
  std::string cname(8, ' '), line(72, ' ');
  std::vector<FText> lines = {FText(line)};
  int ref = 1, nname = 0, nline = 0;
  GTXT73("TDRESREF", &ref, 1, FText(cname), nname, 1, lines, nline, ierr);
  CLOS73(0, ierr);
}

// Copies a formatted file into a new direct-access file and walks every
// table of it.
void ToDirect(const std::string& in, const std::string& out) {
  Direct("");  // start-up only: no file of that name
  int ierr = 0;
  CLOS73(0, ierr);
  DhsInt zero = 0;
  IDHS00("IERR", zero, 1);
  rt::UnitOpen o;
  o.file = in;
  o.status = rt::UnitStatus::kOld;
  o.read_only = true;
  if (rt::OpenUnit(kIn, o)) return;
  std::string st = "NEW    ";
  OPEN73(1, "", out + ".KIN", "", FText(st));
  int iu = kIn, ou = 0;
  STAT73(iu, "FORMATTED", ou, "DEFAULT", 0, ierr);
  std::vector<float> buf(1100);
  for (int n = 0; n < 5000; ++n) {
    std::string name(8, ' ');
    int nw = 0, mx = 1100;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    if (ierr < 0 || ierr == 7301) break;
    if (ierr == 7354 || ierr == 7302) continue;
    int wmx = nw, werr = 0;
    PRES73(name, nw, buf.data(), wmx, werr);
  }
  rt::CloseUnit(kIn);
  iu = 1;
  ou = 1;
  STAT73(iu, "TIRPEL", ou, "TIRPEL", 0, ierr);
  for (const char* g : {"GNODE", "GCOORD", "RVSTRESS", "BNLOAD", "TDRESREF", "TEXT", "RVDSTRES"}) {
    POSI73(g, 1, ierr);
    for (int n = 0; n < 2000 && ierr >= 0 && ierr != 7303 && ierr != 7309; ++n) {
      std::string name(g);
      name.resize(8, ' ');
      int nw = 0, mx = 1100;
      GREC73(FText(name), nw, buf.data(), mx, ierr);
      if (nw > 1100) __builtin_trap();
    }
  }
  CLOS73(0, ierr);
  std::remove((out + ".KIN").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static Scratch scratch;
  const std::string& in = scratch.in;
  const std::string& out = scratch.out;
  static bool quiet = [] {
    rt::SetLineWriter([](int, std::string_view) {});
    rt::SetOutputHook([](int, std::string_view) {});
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    return true;
  }();
  (void)quiet;
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  if (data[0] % 4 == 2) {
    Direct(in);
    return 0;
  }
  if (data[0] % 4 == 3) {
    ToDirect(in, out);
    return 0;
  }
  bool formatted = data[0] % 4 == 0;
  kif::ResetForTests();
  rt::UnitOpen o;
  o.file = in;
  o.status = rt::UnitStatus::kOld;
  o.read_only = true;
  o.form = formatted ? rt::UnitForm::kFormatted : rt::UnitForm::kUnformatted;
  if (rt::OpenUnit(kIn, o)) return 0;
  o.file = out;
  o.status = rt::UnitStatus::kUnknown;
  o.read_only = false;
  o.form = formatted ? rt::UnitForm::kUnformatted : rt::UnitForm::kFormatted;
  rt::OpenUnit(kOut, o);
  int iu = kIn, ou = kOut, ierr = 0;
  STAT73(iu, formatted ? "FORMATTED" : "UNFORMATTED", ou, formatted ? "UNFORMATTED" : "FORMATTED", 0, ierr);
  std::vector<float> buf(1100);
  for (int n = 0; n < 20000; ++n) {
    std::string name(8, ' ');
    int nw = 0, mx = 1100;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    if (ierr < 0 || ierr == 7301) break;
    if (nw < 0 || nw > 1100 || mx < 0 || mx > 1100) __builtin_trap();
    int wmx = nw, werr = 0;
    if (ierr != 7354) PRES73(name, nw, buf.data(), wmx, werr);
    for (int k = 0; ierr == 7304 && k < 4; ++k) {
      int cnw = 0, cmx = 1100;
      GREM73(name, cnw, nullptr, 0, 1, buf.data(), cmx, ierr);
      if (cnw < 0 || cnw > 1100) __builtin_trap();
    }
  }
  rt::CloseUnit(kIn);
  rt::CloseUnit(kOut);
  return 0;
}
