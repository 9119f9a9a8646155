/*
 * Finds the smallest and largest displacements and member forces of a loadcase and turns the
 * displacements into a display scale. GTCSHP resolves the loadcase name and asks GETXTR for the
 * extremes. GETXTR returns values kept in table XTR while their noted source still matches, and
 * otherwise runs XTRDIS over the nodes or XTRFRC over the members and stores the result. The RES
 * and RIF data are read with data set 1 current, while XTR belongs to the caller's data set, so
 * the switches must end before XTR is accessed.
 */
#include "frame/extremes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "frame/frame_internal.h"
#include "frame/member_forces.h"
#include "frame/node_results.h"
#include "frame/selections.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

namespace {

// Lowers and raises the extremes by the values V (NOUT of them).
void Sweep(const float* v, int nout, bool first, float* mn, float* mx) {
  for (int i = 0; i < nout; ++i) {
    // The first set of values replaces the initial zeros, so that values 3 and 5 give a minimum of
    // 3 and not 0.
    if (first || v[i] < mn[i]) mn[i] = v[i];
    if (first || v[i] > mx[i]) mx[i] = v[i];
  }
}

float Length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

void XTRDIS(int irec, int n, float* dmin, float* dmax, int& nout, int& ierr) {
  ierr = 0;
  int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0, st = 0;
  GNRC73("GNODE", nrec, maxref, nref, st);
  if (st != 0 || nrec <= 0) {
    ierr = -2;
    return;
  }
  nout = std::min(n, 14);
  // Only a warning: the first NOUT values are still computed. A failing node later replaces it by
  // -1.
  if (n < 14) ierr = 1;
  std::fill(dmin, dmin + std::max(nout, 0), 0.0f);
  std::fill(dmax, dmax + std::max(nout, 0), 0.0f);
  bool first = true;
  std::string name(8, ' ');
  for (int node = 1; node <= nrec; ++node) {
    float r[6], c[12];
    int ical = 0, icpx = 0;
    FGNRES(node, irec, 1, ical, icpx, FText(name), r, c, st);
    // A node without displacements has no part in the extremes.
    if (st == 1) continue;
    if (st != 0) {
      ierr = -1;
      return;
    }
    float v[14] = {};
    // A real result fills the first six places and leaves the imaginary half at zero; a complex
    // one fills all twelve. Places 12 and 13 then take the translation lengths of the two halves,
    // so a real translation (3, 4, 0) gives 5 and 0.
    if (icpx == 0 || icpx == 3) {
      std::copy(r, r + 6, v);
    } else {
      std::copy(c, c + 12, v);
    }
    v[12] = Length3(v);
    v[13] = Length3(v + 6);
    Sweep(v, nout, first, dmin, dmax);
    first = false;
  }
}

void XTRFRC(int irec, int n, float* fmin, float* fmax, int& nout, int& ierr) {
  nout = std::min(n, 12);
  std::fill(fmin, fmin + std::max(nout, 0), 0.0f);
  std::fill(fmax, fmax + std::max(nout, 0), 0.0f);
  const bool all = irec == -99;
  const int saved = frm::CurrentDataSet();
  int st = 0;
  // Ends a member iteration that may still be open before a new one begins.
  FSMEND();
  FSMBEG("     ALL", st);
  if (st < 0) {
    FSMEND();
    ierr = st;
    return;
  }
  ierr = 0;
  bool first = true;
  std::string name(8, ' ');
  // Room for 300 check positions, the same bound as relpos, xi and ielem; all four must change
  // together.
  std::vector<float> fr(6 * 300), fc(12 * 300);
  // -1 asks FSMNXT for the first member and also comes back after the last one.
  for (int mem = -1;;) {
    FSMNXT(mem);
    if (mem == -1) break;
    float relpos[300], xi[300];
    int npos = 0, ielem[300];
    FGMCHK(mem, npos, relpos);
    if (npos < 1) continue;  // a member without check positions has no forces
    FWMPOS(mem, npos, relpos, ielem, xi, st);
    // Takes all check positions of the current member for one loadcase. A failure returns false
    // before any value of that loadcase is counted.
    auto sweep = [&](int lc) {
      int ical = 0, icpx = 0;
      FGMFRC(npos, ielem, xi, mem, lc, ical, icpx, FText(name), fr.data(), fc.data(), st);
      if (st != 0) return false;
      for (int p = 0; p < npos; ++p) {
        float v[12] = {};
        if (icpx == 0 || icpx == 3)
          std::copy(fr.data() + 6 * p, fr.data() + 6 * p + 6, v);
        else
          std::copy(fc.data() + 12 * p, fc.data() + 12 * p + 12, v);
        Sweep(v, nout, first, fmin, fmax);
        first = false;
      }
      return true;
    };
    if (!all) {
      if (!sweep(irec)) {
        ierr = -1;
        break;
      }
      continue;
    }
    // The loadcase iteration starts afresh for each member, because the members form the outer
    // loop.
    FSLEND();
    FSLBEG("        ", st);
    if (st < 0) break;
    bool ok = true;
    for (int lc = -1;;) {
      // The caller's data set is made current again before the next loadcase is asked for, in case
      // the work on the last one left another current.
      if (saved > 0 && frm::CurrentDataSet() != saved) {
        int s2 = 0;
        SETCDR(saved, s2);
      }
      FSLNXT(lc);
      if (lc == -1) break;
      if (!sweep(lc)) {
        ok = false;
        break;
      }
    }
    // Reached after success and failure alike, so the iteration is closed before the error ends
    // the member loop.
    FSLEND();
    if (!ok) {
      ierr = -1;
      break;
    }
  }
  FSMEND();
}

namespace {

// What the extremes of a loadcase were computed from: the results file
// (path and size) and the loadcase's file index, case and components.
struct Source {
  std::string path;
  int key[5] = {0, 0, 0, 0, 0};
};

Source SourceOf(int irec) {
  Source s;
  // Data set 1 is current for the reads below; the object puts the former one back on every
  // return.
  frm::DataSetSwitch sw(1);
  const frm::Loadcase l = frm::ReadLoadcase(irec);
  s.key[0] = l.rif;
  s.key[1] = l.irs;
  s.key[2] = l.cnb;
  const frm::Field idx = frm::Lookup("RIF.IDX");
  const int a = idx.found && l.rif > 0 ? frm::FindByInt(idx.tab, idx.fld, l.rif) : -1;
  // Without a results file record the path stays empty and both size words stay 0.
  if (a == -1) return s;
  s.path = std::string(FTrim(frm::GetText(idx.tab, a, frm::Lookup("RIF.PRF").fld, 80))) +
           std::string(FTrim(frm::GetText(idx.tab, a, frm::Lookup("RIF.NAM").fld, 80))) + ".KIN";
  std::error_code ec;
  const auto size = std::filesystem::file_size(s.path, ec);
  const std::uint64_t z = ec ? 0 : static_cast<std::uint64_t>(size);
  // The 64-bit size is split over two integers because the key holds integers. A size of
  // 5000000000 is kept as 1 and 705032704.
  s.key[3] = static_cast<int>(z >> 32);
  s.key[4] = static_cast<int>(z & 0xffffffffu);
  return s;
}

}  // namespace

void GETXTR(int irec, std::string_view kind, std::string_view opt, int n, float* vals, int& nout, int& ierr) {
  ierr = 0;
  const std::string k(FTrim(kind));
  const bool disp = k == "N-DISP", force = k == "E-FORC";
  // An unknown KIND leaves VALS and NOUT untouched, with IERR 0.
  if (!disp && !force) return;
  const int count = disp ? 14 : 12;
  nout = std::min(n, count);
  float mn[14] = {}, mx[14] = {};
  // Looked up before any switch, so the fields are those of the caller's data set.
  const frm::Field nam = frm::Lookup("XTR.NAM");
  const std::string prefix = disp ? "XTR.DIS." : "XTR.FRC.";
  const frm::Field flg = frm::Lookup(prefix + "FLG"), fmin = frm::Lookup(prefix + "MIN"),
                   fmax = frm::Lookup(prefix + "MAX");
  int a = -1, flag = 0;
  if (irec != -99) {
    std::string name;
    {
      // The inner block ends this switch before table XTR is searched.
      frm::DataSetSwitch sw(1);
      name = frm::ReadLoadcase(irec).name;
    }
    const Source src = SourceOf(irec);
    if (nam.found) {
      const frm::Field srcf = frm::Lookup("XTR.SRC"), keyf = frm::Lookup("XTR.KEY");
      a = frm::FindByKey(nam.tab, nam.fld, name);
      bool same = false;
      if (a != -1) {
        int key[5] = {};
        frm::GetInts(nam.tab, a, keyf.fld, key, 5);
        same = std::equal(key, key + 5, src.key) && FTrim(frm::GetText(nam.tab, a, srcf.fld, 160)) == src.path;
      } else {
        int st = 0;
        // The new record has no source yet, so same stays false and the block below fills it in.
        DSRECN(nam.tab, a, st);
        frm::PutText(nam.tab, a, nam.fld, name);
      }
      // Both flags are cleared whichever kind is wanted, since the two kinds share one source.
      // Otherwise old forces would pass as current once the displacements had been renewed.
      if (!same) {
        // New, or computed from another file or loadcase: computed again.
        frm::PutInt(nam.tab, a, frm::Lookup("XTR.DIS.FLG").fld, 0);
        frm::PutInt(nam.tab, a, frm::Lookup("XTR.FRC.FLG").fld, 0);
        frm::PutText(nam.tab, a, srcf.fld, src.path.empty() ? " " : src.path);
        frm::PutInts(nam.tab, a, keyf.fld, src.key, 5);
      }
      flag = frm::GetInt(nam.tab, a, flg.fld);
    }
  }
  if (flag == 1) {
    frm::GetReals(nam.tab, a, fmin.fld, mn, count);
    frm::GetReals(nam.tab, a, fmax.fld, mx, count);
  } else {
    // The full count is computed even when N is smaller, so that the kept record serves later
    // calls and a short N does not come back as an error status.
    int st = 0, m = 0;
    if (disp)
      XTRDIS(irec, count, mn, mx, m, st);
    else
      XTRFRC(irec, count, mn, mx, m, st);
    if (st != 0) {
      MSGPUT(disp ? "GETXTR: Error calculating min/max displacements." : "GETXTR: Error calculating force diagram.");
      MSGPUT("Error return from $$$$$$$ = $$$$$$");
      MSGTXT(disp ? "XTRDIS" : "XTRFRC");
      MSGINT(st);
      MSGUSE(1);
      ierr = 1;
      return;
    }
    // Without a record (IREC -99 or no table XTR) nothing is kept. The flag is set last, after
    // both arrays are stored.
    if (a != -1) {
      frm::PutReals(nam.tab, a, fmin.fld, mn, count);
      frm::PutReals(nam.tab, a, fmax.fld, mx, count);
      frm::PutInt(nam.tab, a, flg.fld, 1);
    }
  }
  ierr = n < count ? 1 : 0;
  const std::string o(FTrim(opt));
  // MAX-ABS takes the larger magnitude: -7 and 3 give 7. Any other OPT leaves VALS as it was.
  for (int i = 0; i < nout; ++i) {
    if (o == "MIN")
      vals[i] = mn[i];
    else if (o == "MAX")
      vals[i] = mx[i];
    else if (o == "MAX-ABS")
      vals[i] = std::max(std::fabs(mn[i]), std::fabs(mx[i]));
  }
}

void GTCSHP(std::string_view disshp, std::string_view lcname, std::string_view scltyp, float size, float factor,
            int ipass, std::string_view curve, int* ishape, float* scale, int& ierr) {
  ierr = 0;
  int rec = -1;
  const std::string_view shape = FTrimBoth(disshp), cur = FTrimBoth(curve);
  const char s = shape.empty() ? ' ' : shape[0];
  const bool line = !cur.empty() && cur[0] == 'L';
  int code = 0;
  if (s == 'N') {
    code = 0;
  } else if (s == 'D') {
    // Line display takes codes 1 and 2, any other display 3 and 4.
    code = line ? 1 : 3;
  } else if (s == 'O') {
    code = line ? 2 : 4;
  } else {
    MSGPUT("GTCSHP: Illegal DISSHP =");
    MSGATX(1, FTrim(disshp));
    MSGATX(0, ", assuming original shape display.");
    MSGUSE(1);
    // The code stays 0, so the loadcase is not looked up and the record stays -1, but both scale
    // values are still set.
    ierr = -1;
  }
  if (code > 0) {
    frm::DataSetSwitch sw(1);
    const std::string_view name = FTrimBoth(lcname);
    if (name.empty()) {
      MSGPUT("Blank loadcase name specified.");
      MSGUSE(1);
      ierr = -2;
      code = 0;
    } else {
      // The key is right-adjusted to eight characters before the search, so "LC1" is searched with
      // five blanks in front.
      const std::string key = frm::RightAdjusted(name, 8);
      rec = frm::FindByName("RES.NAM", key);
      if (rec == -1) {
        MSGPUT("Loadcase");
        MSGATX(1, key);
        MSGATX(1, "does not exist.");
        MSGUSE(1);
        ierr = -2;
        code = 0;
      }
    }
  }
  ishape[0] = code;
  ishape[1] = rec;
  scale[0] = factor;
  const std::string_view st = FTrimBoth(scltyp);
  if (rec != -1 && !st.empty() && st[0] == 'R') {
    float v[14] = {};
    int nout = 0, e = 0;
    GETXTR(rec, "N-DISP", "MAX-ABS", 14, v, nout, e);
    // The larger translation of the real and imaginary halves is drawn as a tenth of SIZE times
    // FACTOR: size 200, factor 1 and dmax 0.05 give 400. When GETXTR fails, v stays zero and the
    // scale remains FACTOR.
    const float dmax = std::max(v[12], v[13]);
    if (dmax > 0) scale[0] = factor * 0.1f * size / dmax;
  }
  scale[1] = static_cast<float>(ipass);
}
