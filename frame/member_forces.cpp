/*
 * Finds the six section forces at points along a member by interpolating stored element forces and
 * summing the components of load combinations. FWMPOS turns relative positions into element
 * numbers and natural coordinates; FGMFRC takes these, reads the loadcase and calls FWGBLC once
 * for a basic loadcase or once per component. FWGBLC picks the source by the sign of the file
 * number: forces from a results file are turned into member axes, values from a data set are
 * copied as stored. Both sources keep their last records in one static cache, so neighbouring
 * positions on one element share a read. FWGBLC relies on its caller to zero the output arrays.
 */
#include "frame/member_forces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "frame/element_loads.h"
#include "frame/frame_internal.h"
#include "frame/geometry.h"
#include "frame/node_results.h"
#include "frame/outlines.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"

// A missing field, a reference of -1 or an invalid POS record leaves NPOS at 0, which FWMPOS then
// rejects. RELPOS must have room for 300 values.
void FGMCHK(int mrec, int& npos, float* relpos) {
  npos = 0;
  const frm::Field chk = frm::Lookup("MEM.CHK"), val = frm::Lookup("POS.VAL");
  if (!chk.found || !val.found) return;
  const int pos = frm::GetInt(chk.tab, mrec, chk.fld);
  if (pos == -1 || !DSADOK(pos, val.tab)) return;
  npos = frm::GetReals(val.tab, pos, val.fld, relpos, 300);
}

// Walks along the member's elements, adding up lengths until the position falls inside one. With
// lengths 2 and 3, relative position 0.6 is x = 3; the first element ends at 2, so the second is
// taken at 2 * (3 - 2) / 3 - 1 = -0.333.
void FWMPOS(int mrec, int npos, const float* relpos, int* ielem, float* xi, int& ierr) {
  ierr = 0;
  if (npos < 1) {
    MSGPUT("No positions given on member");
    MSGUSE(2);
    ierr = -1;
    return;
  }
  int n = 0, ids[150], entries[150];
  float lengths[150], starts[151];
  GTELEN(mrec, "BY-ELE", n, ids, lengths, starts, entries);
  float total = 0;
  for (int k = 0; k < n; ++k) total += lengths[k];
  for (int p = 0; p < npos; ++p) {
    const float x = total * relpos[p];
    float start = 0;
    for (int k = 0; k < n; ++k) {
      const float end = start + lengths[k];
      // The factor absorbs rounding in the summed lengths, so that relative position 1 still finds
      // the last element. A position on a shared node goes to the earlier element, at its far end.
      if (end >= 0.999999f * x) {
        ielem[p] = std::abs(ids[k]);
        const float z = 2 * (x - start) / lengths[k] - 1;
        // A negative number marks an element listed against the member's direction: its coordinate
        // changes sign, so -0.333 becomes 0.333, while IELEM gets the number without the sign.
        xi[p] = ids[k] < 0 ? -z : z;
        break;
      }
      start = end;
    }
  }
}

// Solves for the coefficients by inverting the matrix of powers of X and multiplying by Y. It
// needs NDEG + 1 points with distinct X, since two equal ones give equal rows and a singular
// matrix. The limit of 5 matches the local arrays, sized for 6 by 6.
void FWPFIT(int ndeg, const float* x, const float* y, float* c, int& ierr) {
  ierr = 0;
  if (ndeg > 5 || ndeg < 0) {
    ierr = -1;
    return;
  }
  const int n = ndeg + 1;
  float a[36], inv[36], work[36 + 12];
  int ipvt[6];
  // Stored column by column, highest power first: for degree 2 the row of x = -1 is 1, -1, 1. The
  // last column is x to the power 0, which std::pow gives as 1 at x = 0 too.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) a[i + n * k] = std::pow(x[i], static_cast<float>(n - 1 - k));
  int st = 0;
  MXINVS(a, n, inv, work, ipvt, st);
  if (st != 0) {
    ierr = -2;
    return;
  }
  for (int i = 0; i < n; ++i) {
    float s = 0;
    for (int k = 0; k < n; ++k) s += inv[i + n * k] * y[k];
    c[i] = s;
  }
}

// Takes the coefficients in the order FWPFIT returns them, the constant last: C = 1, 0, -1 at x =
// 2 gives 4 + 0 - 1 = 3.
void FWPEVL(int ndeg, const float* c, int m, const float* x, float* y) {
  for (int i = 0; i < m; ++i) {
    float s = 0;
    for (int k = 0; k <= ndeg; ++k) {
      const float term = c[k] * std::pow(x[i], static_cast<float>(ndeg - k));
      s += term;
    }
    y[i] = s;
  }
}

namespace {

using frm::Found;
using frm::Round;
using frm::Word;

// What FWGBLC keeps of the results file between calls.
struct ForceCache {
  int file = 0;
  // Held data counts for one file and one input generation; when either differs, FileRoute drops
  // the whole cache, the database part included.
  unsigned long long generation = ~0ull;
  int rcase = 0, complex = 0;
  int element = 0, element_case = 0;  // the RVFORCES record held
  int nw = 0;
  float rec[100] = {};
  bool loads_usable = false;
  frm::ElementLoads loads;
  float le = 0;
  int rpdef = 0, rp_element = 0;  // the RDPOINTS record held
  int rpnw = 0;
  float rp[50] = {};
  int icref = -1, nz = 0, np = 0, indicator = 0;
  float coords[20] = {};
  float r[9] = {};  // the transformation of indicator 0 and 1
  bool r_ok = false;
  int fcdef = -1, ncomp = 0;
  // For each of the codes 1, 2, 3, 10, 11, 12 the place of that component within a point's values,
  // counted from 1; 0 when the definition lacks it.
  int pos[6] = {0, 0, 0, 0, 0, 0};
  // Database route.
  int db_case = 0, db_complex = 0, db_element = 0, db_set = 0;
  int db_np = 0, db_nv = 0;
  std::vector<float> db_pos, db_vec;
};

// The axes of the last member asked for, in the layout FWGBLC expects for M. The data set is part
// of the key, since the same record number means another member there.
struct MemberCache {
  int member = -1, dataset = -1;
  float m[9] = {};
};

struct ForceState {
  ForceCache c;
  MemberCache member;
};

// The one instance behind all calls, built on first use and kept until the program ends.
ForceState& S() {
  static ForceState s;
  return s;
}

// Read failure of the results-file route.
void Report(const char* first, int status, bool toolkit_text, int element, int position, int irif, int irs) {
  const ForceCache& c = S().c;
  MSGPUT(first);
  if (toolkit_text) {
    std::string text(72, ' ');
    MSGT73(status, FText(text));
    MSGPUT(FTrim(text));
  }
  MSGUSE(3);
  MSGPUT("Element $$$$$$$$ ");
  MSGINT(element);
  MSGPUT("Position $$ ");
  MSGINT(position);
  MSGPUT("Result file $$$$$$$$$.");
  MSGINT(irif);
  MSGPUT("Result case $$$$$$$$$.");
  MSGINT(irs);
  MSGUSE(0);
  MSGPUT("Force component definition $$$$$$$$$.");
  MSGINT(c.fcdef);
  MSGPUT("Result point distribution $$$$$$$$$.");
  MSGINT(c.rpdef);
  MSGPUT("Internal coordinate $$$$$$$$$.");
  MSGINT(c.icref);
  MSGUSE(0);
}

void NotMatching(int element, int position, float xi) {
  MSGPUT("FWGBLC Result point not matching.");
  MSGPUT("Element $$$$$$$$ Position $$$$ coordinate $$$$$F$$$");
  MSGINT(element);
  MSGINT(position);
  MSGREA(xi);
  MSGUSE(1);
}

// FR = T F on both triples; T = (M R)' with its diagonal negated when
// T(1,1) < -0.99.
void Transform(const float* m, const float* r, const float* f, float* out) {
  float t[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += m[j + 3 * k] * r[k + 3 * i];
      t[i + 3 * j] = s;  // T(i, j) = (M R)(j, i)
    }
  // T(1,1) near -1 means that the first axes of element and member point opposite ways. With T =
  // diag(-1, -1, 1) the negated diagonal is (1, 1, -1), so an axial force of 10 stays 10 and does
  // not turn into -10. Terms off the diagonal keep their sign.
  if (t[0] < -0.99f)
    for (int i = 0; i < 3; ++i) t[i + 3 * i] = -t[i + 3 * i];
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 3; ++i) out[3 * h + i] = t[i] * f[3 * h] + t[i + 3] * f[3 * h + 1] + t[i + 6] * f[3 * h + 2];
}

// Gives 0 when the key does not exist, which keeps FileRoute from using element loads.
int ElementLoadsSetting() {
  int v = 0;
  if (DAKEYX("IC", "ELEMENT LOADS EXIST")) DAGEIC("ELEMENT LOADS EXIST", v);
  return v;
}

// The forces of point K (from 1) of the held record: real F (6) or the
// real and imaginary halves (12).
void PointValues(const ForceCache& c, int k, float* f) {
  for (int i = 0; i < 6; ++i) {
    const int p = c.pos[i];
    // A component that the file does not hold counts as zero.
    if (p < 1 || p > 6) {
      f[i] = 0;
      if (c.complex == 1) f[6 + i] = 0;
      continue;
    }
    if (c.complex == 1) {
      // Values follow five leading words, point by point, as pairs of real and imaginary part.
      // With 6 components, component 3 of point 2 is in words 22 and 23; in a real record it is in
      // word 14.
      f[i] = Word(c.rec, c.nw, 5 + 2 * (k - 1) * c.ncomp + 2 * p - 1);
      f[6 + i] = Word(c.rec, c.nw, 5 + 2 * (k - 1) * c.ncomp + 2 * p);
    } else {
      f[i] = Word(c.rec, c.nw, 5 + (k - 1) * c.ncomp + p);
    }
  }
}

// File route: STATUS of a read failure that ends the call, or 0.
int FileRoute(int npos, const int* ielem, const float* xi, const float* m, int irif, int irs, float* fr, float* fc,
              int& failed) {
  ForceCache& c = S().c;
  if (irif != c.file || c.generation != kif::InputGeneration()) {
    c = ForceCache{};
    const int st = frm::SelectFile(irif, c.file, c.generation);
    if (st != 0) {
      Report(" Error changing Loadset.", st, true, 0, 0, irif, irs);
      return st;
    }
  }
  const int loads_setting = ElementLoadsSetting();
  for (int p = 0; p < npos; ++p) {
    const int e = ielem[p];
    float* out = fr + 6 * p;
    float* outc = fc + 12 * p;
    if (irs != c.element_case || e != c.element) {
      // Cleared before the read overwrites REC and set again only once the result case is known
      // too, so a call that fails in between leaves no half-read record to be taken as held.
      c.element = 0;
      int st = 0;
      const int refs[2] = {irs, e};
      GRES73("RVFORCES", c.nw, refs, 2, c.rec, 100, st);
      if (!Found(st)) {
        // A negative status ends the call. Any other status without a record only counts the
        // position as failed, and its output stays as the caller left it.
        if (st < 0) {
          Report(" Error reading Element forces.", st, true, e, p + 1, irif, irs);
          return st;
        }
        ++failed;
        continue;
      }
      // Word gets this count as its bound, so it must not exceed the size of REC.
      c.nw = std::clamp(c.nw, 0, 100);
      if (irs != c.rcase) {
        float rr[50];
        int n = 0, ref = irs;
        GRES73("RDRESREF", n, &ref, 1, rr, 50, st);
        if (!Found(st)) {
          Report("Error reading Result case information.", st, true, e, p + 1, irif, irs);
          return st;
        }
        c.rcase = irs;
        c.complex = n >= 6 ? Round(rr[5]) : 0;
      }
      c.element = e;
      c.element_case = irs;
      float comb[100];
      int n = 0, ref = irs;
      GRES73("RBLODCMB", n, &ref, 1, comb, 100, st);
      // Without a load record, or when FWELOD fails, the element loads are left out and the forces
      // are interpolated from the stored points alone. This is not an error.
      c.loads_usable = false;
      if (Found(st)) {
        float l = 0, t[9];
        FWELOD(e, comb, std::clamp(n, 0, 100), c.complex, 1, l, c.le, t, c.loads, st);
        c.loads_usable = st == 0;
      }
    }
    const int rpdef = Round(Word(c.rec, c.nw, 4)), fcdef = Round(Word(c.rec, c.nw, 5));
    if (rpdef != c.rpdef || e != c.rp_element) {
      // Same pattern as for the force record: no definition counts as held while its buffer is
      // being replaced.
      c.rp_element = 0;
      int st = 0;
      const int refs[2] = {rpdef, e};
      GRES73("RDPOINTS", c.rpnw, refs, 2, c.rp, 50, st);
      if (!Found(st)) {
        Report("Error reading Result point definition.", st, true, e, p + 1, irif, irs);
        return st;
      }
      c.rpnw = std::clamp(c.rpnw, 0, 50);
      c.rpdef = rpdef;
      c.rp_element = e;
      c.np = std::max(0, Round(Word(c.rp, c.rpnw, 6)));
      c.indicator = Round(Word(c.rp, c.rpnw, 8));
      const int icref = Round(Word(c.rp, c.rpnw, 4));
      const int dist = Round(Word(c.rp, c.rpnw, 7));
      // Three point counts packed in one number: 20203 gives nx = 2, ny = 2 and nz = 3. Only the
      // nz points along the element are used here; their limit of 17 is also the size of Y further
      // down.
      const int nx = dist / 10000, ny = dist / 100 % 100;
      const int nz = std::clamp(dist % 100, 0, 17);
      if (icref != c.icref || nz != c.nz) {
        float ic[20];
        int n = 0, ref = icref;
        GRES73("RDIELCOR", n, &ref, 1, ic, 20, st);
        if (!Found(st)) {
          Report("Error reading Internal coordinates", st, true, e, p + 1, irif, irs);
          return st;
        }
        n = std::clamp(n, 0, 20);
        c.icref = icref;
        c.nz = nz;
        // The coordinates along the element come after those of the two other directions, so with
        // nx = ny = 2 and nz = 3 they are words 8 to 10.
        for (int k = 0; k < nz; ++k) c.coords[k] = Word(ic, n, 4 + nx + ny + k);
      }
      c.r_ok = false;
      // Indicator 1 means one matrix for all points, stored behind NP groups of four words: with
      // NP = 2 it starts at word 18. Indicator 0, or one that does not agree with the number of
      // points, falls back to the element's own axes. The remaining case has a matrix for each
      // point, picked after the match below.
      if (c.indicator == 1) {
        for (int k = 0; k < 9; ++k) c.r[k] = Word(c.rp, c.rpnw, 10 + 4 * c.np + k);
        c.r_ok = true;
      } else if (c.indicator == 0 || c.indicator != c.nz) {
        if (c.indicator != 0) {
          MSGPUT("FWGBLC Result points has different transformations.");
          MSGUSE(1);
        }
        float t[12];
        FGELAX(e, t, st);
        if (st != 0) {
          MSGPUT("Result transformation not defined.");
          MSGPUT("Using element transformation failed.");
          MSGUSE(3);
          // The definition was already marked as held; clearing the mark makes the next call read
          // it again and retry the axes.
          c.rp_element = 0;
          return st;
        }
        std::copy(t, t + 9, c.r);
        c.r_ok = true;
      } else {
        MSGPUT("FWGBLC Result points has different transformations.");
        MSGUSE(1);
      }
    }
    if (fcdef != c.fcdef) {
      float fd[50];
      int n = 0, ref = fcdef, st = 0;
      GRES73("RDFORCES", n, &ref, 1, fd, 50, st);
      if (!Found(st)) {
        Report("Error reading Force component definition.", st, true, e, p + 1, irif, irs);
        return st;
      }
      n = std::clamp(n, 0, 50);
      c.fcdef = fcdef;
      c.ncomp = n >= 3 ? std::clamp(Round(fd[2]), 0, n - 3) : 0;
      static const int kCodes[6] = {1, 2, 3, 10, 11, 12};
      std::fill(c.pos, c.pos + 6, 0);
      // Records the first place of each wanted code and skips the others. Components with codes 1,
      // 3, 11 give POS = 1, 0, 2, 0, 3, 0.
      for (int q = 1; q <= c.ncomp; ++q) {
        const int code = Round(fd[2 + q]);
        for (int i = 0; i < 6; ++i)
          if (kCodes[i] == code && c.pos[i] == 0) c.pos[i] = q;
      }
    }
    float f[12] = {};
    int match = 0;
    for (int k = 1; k <= c.nz; ++k)
      if (std::fabs(xi[p] - c.coords[k - 1]) < 0.001f) {
        match = k;
        break;
      }
    const int halves = c.complex == 1 ? 2 : 1;
    // Points with matrices of their own hold forces in different axes, which cannot be
    // interpolated component by component. Such an element gives forces at its stored points only.
    const bool per_point = c.indicator > 1 && c.indicator == c.nz;
    if (match > 0) {
      PointValues(c, match, f);
    } else if (per_point) {
      NotMatching(e, p + 1, xi[p]);
      ++failed;
      // Three stored points together with usable element loads go to FWSFEL, which takes the place
      // of the plain interpolation below.
      continue;
    } else if (c.loads_usable && loads_setting == 1 && c.nz == 3) {
      float f6[6], f12[12];
      int st = 0;
      FWSFEL(c.complex, c.ncomp, c.pos, xi[p], c.le, c.rec, c.nw, c.loads, f6, f12, st);
      if (c.complex == 1)
        std::copy(f12, f12 + 12, f);
      else
        std::copy(f6, f6 + 6, f);
    } else {
      float v[3][12];
      for (int k = 0; k < std::min(c.nz, 3); ++k) PointValues(c, k + 1, v[k]);
      const bool quadratic = c.nz == 3 && std::fabs(c.coords[0] + 1) < 0.001f && std::fabs(c.coords[1]) < 0.001f &&
                             std::fabs(c.coords[2] - 1) < 0.001f;
      if (quadratic) {
        // Quadratic through the points -1, 0 and 1, with weights that add up to 1. At z = 0.5 they
        // are -0.125, 0.75 and 0.375.
        const float z = xi[p], l1 = z * (z - 1) / 2, l2 = 1 - z * z, l3 = z * (z + 1) / 2;
        for (int i = 0; i < 6 * halves; ++i) f[i] = l1 * v[0][i] + l2 * v[1][i] + l3 * v[2][i];
      } else {
        // Other layouts get a polynomial through all points, a single point giving a constant. No
        // points, more than six or coinciding ones make the fit impossible, and the position then
        // counts as failed.
        bool ok = c.nz >= 1;
        std::vector<float> vals(static_cast<size_t>(std::max(c.nz, 1)) * 12);
        for (int k = 0; k < c.nz; ++k) PointValues(c, k + 1, vals.data() + 12 * k);
        for (int i = 0; i < 6 * halves && ok; ++i) {
          float y[17], coef[6];
          for (int k = 0; k < c.nz; ++k) y[k] = vals[static_cast<size_t>(12 * k + i)];
          int st = 0;
          FWPFIT(c.nz - 1, c.coords, y, coef, st);
          if (st != 0) {
            ok = false;
            break;
          }
          FWPEVL(c.nz - 1, coef, 1, &xi[p], &f[i]);
        }
        if (!ok) {
          NotMatching(e, p + 1, xi[p]);
          std::fill(f, f + 12, 0.0f);
          ++failed;
          continue;
        }
      }
    }
    float r[9];
    if (per_point) {
      // MATCH is at least 1 here, as positions without a match were left above. With NP = 2 the
      // matrix of point 2 is in words 27 to 35.
      for (int k = 0; k < 9; ++k) r[k] = Word(c.rp, c.rpnw, 10 + 4 * c.np + 9 * (match - 1) + k);
    } else {
      std::copy(c.r, c.r + 9, r);
    }
    // Only one of the two output arrays is written, FC for a complex result case and FR for a real
    // one. The real and imaginary halves are turned separately by the same matrices.
    if (c.complex == 1) {
      Transform(m, r, f, outc);
      Transform(m, r, f + 6, outc + 6);
    } else {
      Transform(m, r, f, out);
    }
  }
  return 0;
}

// Takes no member axes, because the vectors of FRC are handed on without a transformation.
int DatabaseRoute(int npos, const int* ielem, const float* xi, int irif, int irs, float* fr, float* fc, int& failed) {
  ForceCache& c = S().c;
  if (irs != c.db_case) {
    frm::DataSetSwitch sw(1);
    const frm::Field key = frm::Lookup("RES.IRS");
    if (!key.found) {
      MSGPUT("Error getting DS Identifier, Status $$$$$$$$ ");
      MSGINT(-1);
      MSGUSE(3);
      return -1;
    }
    const int a = frm::FindByInt(key.tab, key.fld, irs);
    if (a == -1) {
      Report("Error reading Loadcase information.", 0, false, ielem[0], 1, irif, irs);
      return -1;
    }
    c.db_case = irs;
    c.db_complex = frm::GetInt(key.tab, a, frm::Lookup("RES.CPX").fld);
    c.db_element = 0;
  }
  if (!frm::DataSetExists(-irif)) {
    MSGPUT("Error setting DS Directory, Status $$$$$$$$ ");
    MSGINT(-1);
    MSGUSE(3);
    return -1;
  }
  frm::DataSetSwitch sw(-irif);
  const frm::Field key = frm::Lookup("FRC.KEY"), pos = frm::Lookup("FRC.POS"), vec = frm::Lookup("FRC.VEC");
  if (!key.found || !pos.found || !vec.found) {
    MSGPUT("Error getting DS Identifier, Status $$$$$$$$ ");
    MSGINT(-1);
    MSGUSE(3);
    return -1;
  }
  const int width = c.db_complex == 1 ? 12 : 6;
  for (int p = 0; p < npos; ++p) {
    const int e = ielem[p];
    // The held record depends on element, data set and result case; a new case has already cleared
    // DB_ELEMENT above.
    if (e != c.db_element || irif != c.db_set) {
      c.db_element = 0;
      const int keys[2] = {irs, e};
      int ipos = 0, a = -1;
      DSKIA1(key.tab, key.fld, JNONE, keys, 2, ipos, a);
      if (a == -1) {
        ++failed;
        continue;
      }
      c.db_pos.assign(300, 0.0f);
      // Room for 300 positions with 12 values each, the complex width.
      c.db_vec.assign(3600, 0.0f);
      c.db_np = frm::GetReals(key.tab, a, pos.fld, c.db_pos.data(), 300);
      c.db_nv = frm::GetReals(key.tab, a, vec.fld, c.db_vec.data(), 3600);
      c.db_element = e;
      c.db_set = irif;
    }
    float* out = width == 12 ? fc + 12 * p : fr + 6 * p;
    auto values = [&](int k) { return c.db_vec.data() + static_cast<size_t>(width) * static_cast<size_t>(k); };
    int match = -1;
    for (int k = 0; k < c.db_np; ++k)
      if (std::fabs(xi[p] - c.db_pos[static_cast<size_t>(k)]) < 0.001f) {
        match = k;
        break;
      }
    // Counts only points that have both a position and a full set of values: 30 values make 5
    // points at width 6 but 2 at width 12.
    const int points = std::min(c.db_np, c.db_nv / width);
    if (match >= 0 && match < points) {
      std::copy(values(match), values(match) + width, out);
      continue;
    }
    // Interpolates only when the stored points reach close to both ends of the element, so that
    // the polynomial is not carried far outside them. FWPFIT accepts at most six points; with
    // more, the position counts as failed.
    if (points >= 2 && c.db_pos[0] < -0.9f && c.db_pos[static_cast<size_t>(points - 1)] > 0.9f) {
      bool ok = true;
      for (int i = 0; i < width && ok; ++i) {
        float y[300], coef[6];
        for (int k = 0; k < points; ++k) y[k] = values(k)[i];
        int st = 0;
        FWPFIT(points - 1, c.db_pos.data(), y, coef, st);
        if (st != 0) {
          ok = false;
          break;
        }
        FWPEVL(points - 1, coef, 1, &xi[p], &out[i]);
      }
      if (!ok) {
        // Components fitted before the failure are already in OUT, so all are cleared.
        std::fill(out, out + width, 0.0f);
        NotMatching(e, p + 1, xi[p]);
        ++failed;
      }
      continue;
    }
    // Points that do not span the element are not interpolated; the last stored one stands in for
    // the position.
    if (points >= 1) std::copy(values(points - 1), values(points - 1) + width, out);
  }
  return 0;
}

}  // namespace

void frm::ResetMemberForcesForTests() { S() = ForceState{}; }
std::function<bool()> frm::SnapshotMemberForcesForTests() {
  // The closure owns a copy of the whole state, so it can restore it more than once.
  return [kept = S()] {
    S() = kept;
    return true;
  };
}

void FWGBLC(int npos, const int* ielem, const float* xi, const float* m, int irif, int irs, float* fr, float* fc,
            int& ierr) {
  int failed = 0;
  const int st = irif < 0 ? DatabaseRoute(npos, ielem, xi, irif, irs, fr, fc, failed)
                          : FileRoute(npos, ielem, xi, m, irif, irs, fr, fc, failed);
  if (st != 0) {
    ierr = st;
    return;
  }
  // With 5 positions, 2 failures give 1 and 5 failures give 2. After a failed read the positions
  // handled before it may already be filled.
  ierr = failed == 0 ? 0 : (failed < npos ? 1 : 2);
}

// Clears FR and FC first, since FWGBLC leaves positions without forces untouched. When a
// combination fails part way, the sum of the components before it stays in the arrays.
void FGMFRC(int npos, const int* ielem, const float* xi, int mrec, int irec, int& ical, int& icpx, FText name,
            float* fr, float* fc, int& ierr) {
  npos = std::clamp(npos, 0, 300);
  std::fill(fr, fr + 6 * npos, 0.0f);
  std::fill(fc, fc + 12 * npos, 0.0f);
  if (irec == -1) {
    ierr = -1;
    return;
  }
  frm::Loadcase lc;
  {
    frm::DataSetSwitch sw(1);
    lc = frm::ReadLoadcase(irec);
  }
  name.assign(lc.name);
  icpx = lc.cpx;
  ical = lc.cal;
  MemberCache& mc = S().member;
  const int ds = frm::CurrentDataSet();
  // The axes are read in the data set current at the call, after the switch to data set 1 for the
  // loadcase has gone out of scope.
  if (mrec != mc.member || ds != mc.dataset) {
    const frm::Field cos = frm::Lookup("MEM.COS");
    float v[12] = {};
    if (cos.found) frm::GetReals(cos.tab, mrec, cos.fld, v, 12);
    // M's rows are the member axes, the columns of MEM.COS.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mc.m[i + 3 * j] = v[3 * i + j];
    mc.member = mrec;
    mc.dataset = ds;
  }
  if (lc.cnb == 0) {
    FWGBLC(npos, ielem, xi, mc.m, lc.rif, lc.irs, fr, fc, ierr);
    // For an earthquake loadcase even a partial result, status 1, is turned into -3.
    if (ierr != 0 && lc.cal == 10) {
      MSGPUT("No member forces found for earthquake loadcase $$$$$$$$$$$$");
      MSGTXT(FTrim(lc.name));
      MSGUSE(2);
      ierr = -3;
    }
    return;
  }
  std::vector<float> x(static_cast<size_t>(6 * std::max(npos, 1))), y(static_cast<size_t>(12 * std::max(npos, 1)));
  for (int j = 1; j <= lc.cnb; ++j) {
    // Without this, a position that fails in this component would add the previous component's
    // forces once more.
    std::fill(x.begin(), x.end(), 0.0f);
    std::fill(y.begin(), y.end(), 0.0f);
    frm::Component part;
    {
      frm::DataSetSwitch sw(1);
      part = frm::ReadComponent(irec, j);
    }
    const frm::Loadcase& l = part.loadcase;
    auto names = [&](const char* first) {
      MSGPUT(first);
      MSGPUT("Load combination: $$$$$$$$$$$$");
      MSGTXT(FTrim(lc.name));
      MSGPUT("Basic loadcase:   $$$$$$$$$$$$");
      MSGTXT(FTrim(l.name));
      MSGUSE(2);
    };
    if (part.irec == -1) {
      names("Illegal load combination detected:");
      ierr = -2;
      return;
    }
    int st = 0;
    FWGBLC(npos, ielem, xi, mc.m, l.rif, l.irs, x.data(), y.data(), st);
    if (st != 0 && l.cal == 10) {
      names("No member forces calculated for earthquake loadcase");
      ierr = -3;
      return;
    }
    // Status 1 is accepted for other loadcases: positions without forces add zero to the sum.
    if (st < 0 || st == 2) {
      ierr = st;
      return;
    }
    for (int p = 0; p < npos; ++p) {
      if (!frm::AddComponent(6, lc.cal, lc.cpx, l, part.factor, part.phase, x.data() + 6 * p, y.data() + 12 * p,
                             fr + 6 * p, fc + 12 * p)) {
        names("Illegal load combination detected:");
        ierr = -2;
        return;
      }
    }
  }
  ierr = 0;
}
