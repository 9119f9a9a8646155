// Fuzz target: a mutated results file is selected as the input file and
// read record by record to its end, every record being written to an output
// file of the other sequential form; cut records are continued.
//
// The first byte of an input chooses the form: even formatted, odd
// unformatted; the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "interface_files/geometry/geo_output.h"
#include "interface_files/toolkit/kiftool.h"
#include "runtime/system/units.h"

namespace {

constexpr int kIn = 61, kOut = 62;

std::string TempName(const char* what) {
  return "/tmp/kif_fuzz_" + std::to_string(getpid()) + "_" + what;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string in = TempName("in"), out = TempName("out");
  static bool quiet = [] {
    geo::SetUnitWriter([](int, std::string_view) {});
    return true;
  }();
  (void)quiet;
  bool formatted = data[0] % 2 == 0;
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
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
