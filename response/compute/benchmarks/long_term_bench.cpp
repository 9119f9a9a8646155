// One long-term response (Weibull route, cos-2 spreading over 16 transfer
// function directions) as the request grows: 1, 4 and 16 wave directions,
// scatter diagrams of 156 (13 x 12) and 625 (25 x 25) sea states, with the
// request caches of transfer functions and short-term values on and off,
// side by side in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/tables.h"
#include "response/compute/long_term.h"
#include "response/compute/longterm_internal.h"
#include "response/compute/spectral_internal.h"
#include "response/store/bodies.h"
#include "response/store/long_term.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {

// Cuts or fills S to exactly N characters, the width the fixed-length text arguments below are
// built with. Pad("S156", 8) gives the name and four blanks; a longer text loses its end.
std::string Pad(const std::string& s, int n) {
  std::string t = s.substr(0, static_cast<std::size_t>(n));
  t.resize(static_cast<std::size_t>(n), ' ');
  return t;
}

// Directory 1 the common area (shape, spreading, two scatter diagrams, 16
// wave directions), directory 2 the body with HEAVE at 16 directions.
struct Database {
  Database() {
    int lun = 6, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    MSGLVL("OFF", 2);
    DSINIT(33, 4, 4, 8, 2, 6, 6, 1 << 22);
    const std::string file = (std::filesystem::temp_directory_path() / "vergol_long_term_bench.mod").string();
    // The module file is created as new, so one left behind by an earlier run has to go first.
    std::filesystem::remove(file);
    int mxdir = 8, ierr = 0, st = 0;
    DSDBFO(10, JNEW, file, mxdir, ierr);
    db::SetModelDatabaseUnit(10);
    Open(1, true);
    RSINCD(14, st);
    PUTSUP("COMMON", 0, 0, "common", 0, 1, " 1-JAN-2024", 0, st);
    Function("PMSHAPE", "WAV-SHA-PM", 1.0f);
    Function("COS2", "WAV-SPR-COS", 2.0f);
    Scatter("S156", 13, 12);
    Scatter("S625", 25, 25);
    Open(2, false);
    SETCDR(1, st);
    PUTSUP("SHIP", 1, 2, "ship", 0, 2, " 1-JAN-2024", 1, st);
    SETCDR(2, st);
    std::string typ = Pad("RIGID-MOTION", 16), txt(216, ' ');
    int cpx = 1;
    float dep = 0;
    TRCACC("PUT", "HEAVE", FText(typ), FText(txt), cpx, dep, st);
    std::vector<float> w, re, im;
    // Forty frequencies from 0.05 to 1.025, with a real part of 1 and an imaginary part rising
    // from 0 to 3.9, so the amplitude varies over the range.
    for (int k = 0; k < 40; ++k) {
      w.push_back(0.05f + 0.025f * static_cast<float>(k));
      re.push_back(1.0f);
      im.push_back(0.1f * static_cast<float>(k));
    }
    // Directions from 0 to 337.5 degrees; 360 is left out because it would repeat 0.
    for (int d = 0; d < 16; ++d) {
      int n = 40;
      PUTTRF("HEAVE", 22.5f * static_cast<float>(d), 0.0f, n, w.data(), re.data(), im.data(), st);
    }
  }
  // Both directories go through the same opening and closing calls. COMMON adds the block in
  // between, which has to run after the directory is opened and before RSDTAB.
  static void Open(int dir, bool common) {
    std::string text(80, ' ');
    int mxtab = 96, mxfld = 288, msdir = 0, ierr = 0, st = 0;
    DSDIRO(10, dir, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    if (common) {
      DADCTB(ierr);
      int one = 1;
      DASDIR("INSTALL", one);
      DEFSUP(st);
      EFDFWD(st);
      EFDWST(st);
      EFDSNC(st);
    }
    RSDTAB(st);
    EFDFUN(st);
    DEDCID(ierr);
  }
  static void Function(const std::string& name, const char* type, float p1) {
    std::string typ = Pad(type, 16), txt(216, ' ');
    int scl[2] = {1, 1}, npar = 1, st = 0;
    EFPFUN("PUT", name, FText(typ), FText(txt), scl, npar, &p1, st);
  }
  // Flattens the NHS by NTZ grid into parallel lists in which all cells are equally probable, so
  // the probabilities add up to 1. S156 gets heights 0.5 to 12.5 and periods 3.5 to 9.0.
  static void Scatter(const std::string& name, int nhs, int ntz) {
    std::vector<float> hs, tz, p;
    for (int i = 0; i < nhs; ++i) {
      for (int j = 0; j < ntz; ++j) {
        hs.push_back(0.5f + static_cast<float>(i));
        tz.push_back(3.5f + 0.5f * static_cast<float>(j));
        p.push_back(1.0f / static_cast<float>(nhs * ntz));
      }
    }
    // Gives the table number and the field number of a field name.
    auto id = [](const char* f) {
      int t = 0, k = 0, fl = 0, st = 0;
      DSNAME(Pad(f, 16), t, fl, k, st);
      return std::pair{t, fl};
    };
    const auto nam = id("WST.NAM"), typ = id("WST.TYP"), par = id("WST.PAR"), hsi = id("WST.HSI"), tzi = id("WST.TZI"),
               prb = id("WST.PRB"), spc = id("WST.SPC"), spr = id("WST.SPR");
    // The record is made first; its address in A is what all the writes below go to.
    int room = 3, a = -1, ierr = 0;
    DERECV(nam.first, 1, &room, &par.second, a, ierr);
    std::string n8 = Pad(name, 8), t72 = Pad("SCATTER", 72);
    int nc = 8;
    DSCVA1(JPUT, nam.first, a, nam.second, FText(n8), nc);
    nc = 72;
    DSCVA1(JPUT, nam.first, a, typ.second, FText(t72), nc);
    const int n = static_cast<int>(hs.size());
    // Element i of the three arrays describes the same sea state, so they are written with the
    // same length and from position 1.
    for (auto [fld, v] : {std::pair{hsi.second, &hs}, std::pair{tzi.second, &tz}, std::pair{prb.second, &p}}) {
      int m = n;
      DEDYAR(JPUT, nam.first, a, fld, 1, m, std::span<float>(*v));
    }
    // Each sea state names its shape and spreading in 8 characters, packed without separators: 156
    // states make a text of 1248. The words are the names stored by Function.
    for (auto [fld, word] : {std::pair{spc.second, "PMSHAPE"}, std::pair{spr.second, "COS2"}}) {
      std::string texts;
      for (int i = 0; i < n; ++i) texts += Pad(word, 8);
      int m = n;
      DEDYAC(JPUT, nam.first, a, fld, 1, m, db::TextArray{texts.data(), n, 8});
    }
  }
};

// Built on the first call and kept, so that the argument sets share one database and its making
// stays outside the timed loop.
Database& Db() {
  static Database d;
  return d;
}

void BM_LongTermResponse(benchmark::State& state) {
  Db();
  const int ndir = static_cast<int>(state.range(0)), nsea = static_cast<int>(state.range(1));
  resp::compute::SetCaching(state.range(2) != 0);
  std::vector<float> dirs;
  // Multiplying before the integer division spreads the directions evenly over the 16 stored ones:
  // with 4 directions the steps are 0, 4, 8 and 12, that is 0, 90, 180 and 270 degrees.
  for (int d = 0; d < ndir; ++d) dirs.push_back(22.5f * static_cast<float>(d * 16 / ndir));
  int st = 0;
  for (float d : dirs) {
    std::string txt(72, ' '), sta = Pad(nsea == 156 ? "S156" : "S625", 8);
    // Equal shares that add up to 1. Direction 0 occurs in each argument set with a share of 1,
    // 0.25 or 0.0625, so it is put again before the timing.
    float prb = 1.0f / static_cast<float>(ndir);
    FWDACC("PUT", d, FText(txt), prb, FText(sta), st);
  }
  // HEAVE was stored with directory 2 current, so that one is selected before the response is
  // computed.
  SETCDR(2, st);
  std::vector<char> stanam(static_cast<std::size_t>(ndir) * 8);
  std::vector<float> spar3(static_cast<std::size_t>(ndir));
  // ENVDIR fills the scatter diagram names and spreading values for the directions, then LTRWEI
  // computes the response. EndRequest is inside the loop so that each iteration counts as a
  // request of its own.
  for (auto _ : state) {
    int ierr = 0;
    ENVDIR(1, ndir, dirs.data(), 0.01f, 9.81f, 1.0f, stanam.data(), spar3.data(), ierr);
    LTRWEI("HEAVE", ndir, 0, 0, 1025.0f, 9.81f, 1.0f, 0.0f, dirs.data(), 0.0f, 0.0f, ierr);
    resp::compute::EndRequest();
    benchmark::DoNotOptimize(ierr);
  }
  // The level at the last probability of the first direction: the same
  // with and without the caches.
  std::vector<float> qjf(10), xdm(10), par(9);
  int n = 0, npar = 9;
  GETLTR("HEAVE", dirs.front(), 0.0f, n, qjf, xdm, npar, par.data(), st);
  // A level of -1 shows that no result could be read back.
  state.counters["level"] = n > 0 ? xdm[static_cast<std::size_t>(n - 1)] : -1.0f;
  // The switch outlives this run, so caching is turned on again after a run without it.
  resp::compute::SetCaching(true);
}
BENCHMARK(BM_LongTermResponse)
    ->ArgNames({"directions", "sea_states", "cache"})
    ->ArgsProduct({{1, 4, 16}, {156, 625}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
