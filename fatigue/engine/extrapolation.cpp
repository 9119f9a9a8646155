// Extrapolation of stress-point values to element surfaces and corners.
#include "fatigue/engine/extrapolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {

// Record words are floats, so integers stored in them are rounded rather than cut: 2.9999 gives 3.
// Halves go away from zero.
int Nint(float v) { return static_cast<int>(std::lround(v)); }

// The family decides the path in ExtrapolateCorners: shells take a thickness step and then two
// surfaces, the solids one matrix over all corners. kNone makes SFEXCO and SFCOEX return -2.
enum class Family { kNone, kShell, kBrick, kPrism, kTetra };

Family FamilyOf(int itype) {
  switch (itype) {
    case 24:
    case 25:
    case 26:
    case 28: return Family::kShell;
    case 20:
    case 21: return Family::kBrick;
    case 30:
    case 32: return Family::kPrism;
    case 31:
    case 33: return Family::kTetra;
    default: return Family::kNone;
  }
}

// M = G A^-1 for the NP points P (rows of A: the basis at each point) and
// corners C; the identity when A cannot be inverted.
template <typename Basis>
void CornerMatrix(int np, const float (*p)[3], const float (*c)[3], Basis basis, float* m) {
  // Values v at the points fit coefficients c by v = A c, and the corners then have G c = G A^-1
  // v. Row r of M therefore belongs to corner r and column k to point k, stored by columns as [r +
  // np k]. The arrays hold 8 by 8, so np must not exceed 8.
  float a[64], g[64], ainv[64], work[80];
  int ipvt[8], ierr = 0;
  for (int r = 0; r < np; ++r) {
    float row[8];
    basis(p[r], row);
    for (int k = 0; k < np; ++k) a[r + np * k] = row[k];
    basis(c[r], row);
    for (int k = 0; k < np; ++k) g[r + np * k] = row[k];
  }
  MXINVS(a, np, ainv, work, ipvt, ierr);
  if (ierr != 0) {
    // With the identity each corner takes the value of the point with the same number, so the
    // points must be listed in corner order here too.
    std::fill(m, m + np * np, 0.0f);
    for (int r = 0; r < np; ++r) m[r + np * r] = 1;
    return;
  }
  MXMULT(g, ainv, m, np, np, np);
}

// Entries within 1e-4 of 0, +-1 or +-0.5 are snapped to them.
void Clean(int np, float* m) {
  // Removes rounding noise from the inversion, so that a corner lying on a stress point takes
  // exactly that point's value: 0.99996 becomes 1 and -0.00003 becomes 0. The sign is kept for 1
  // and 0.5.
  for (int k = 0; k < np * np; ++k) {
    const float a = std::abs(m[k]), sign = m[k] < 0 ? -1.0f : 1.0f;
    if (a < 1e-4f)
      m[k] = 0;
    else if (std::abs(a - 1) < 1e-4f)
      m[k] = sign;
    else if (std::abs(a - 0.5f) < 1e-4f)
      m[k] = 0.5f * sign;
  }
}

// The first coordinate is j and the second is -i. Points 1 and 2 lie on the first j line at the
// two i limits, point 3 on the last j line at the middle. With limits -1 and 1 in both directions
// the points coincide with the corners and the matrix is the identity.
void Triangle(const float* ilim, const float* jlim, float (*p)[3], float (*c)[3]) {
  const float pts[3][3] = {{jlim[0], -ilim[0], 0}, {jlim[0], -ilim[1], 0}, {jlim[1], 0, 0}};
  const float crn[3][3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) {
      p[r][k] = pts[r][k];
      c[r][k] = crn[r][k];
    }
}

}  // namespace

// Three points fix a plane, hence the basis x, y, 1. With limits of -0.5 and 0.5, corner (1, 0)
// gets the weights -0.25, -0.25 and 1.5, which sum to 1, so a constant stress stays constant.
void SFXTRI(const float* ilim, const float* jlim, float* m) {
  float p[3][3], c[3][3];
  Triangle(ilim, jlim, p, c);
  CornerMatrix(
      3, p, c, [](const float* x, float* r) { r[0] = x[0], r[1] = x[1], r[2] = 1; }, m);
}

// Bilinear through four points, i running fastest; SFGPNO lists the points in the same order. With
// limits of -0.5 and 0.5, corner (-1, -1) gets the weights 2.25, -0.75, -0.75 and 0.25.
void SFXQUA(const float* ilim, const float* jlim, float* m) {
  const float p[4][3] = {{ilim[0], jlim[0], 0}, {ilim[1], jlim[0], 0}, {ilim[0], jlim[1], 0}, {ilim[1], jlim[1], 0}};
  const float c[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
  CornerMatrix(
      4, p, c, [](const float* x, float* r) { r[0] = x[0] * x[1], r[1] = x[0], r[2] = x[1], r[3] = 1; }, m);
}

void SFXHEX(const float* ilim, const float* jlim, const float* klim, float* m) {
  float p[8][3], c[8][3];
  for (int n = 0; n < 8; ++n) {
    // The bits of n pick the i, j and k limit, i fastest. n = 5 gives a = 1, b = 0, z = 1: the
    // point (ilim[1], jlim[0], klim[1]) for corner (1, -1, 1).
    const int a = n % 2, b = (n / 2) % 2, z = n / 4;
    p[n][0] = ilim[a];
    p[n][1] = jlim[b];
    p[n][2] = klim[z];
    c[n][0] = a == 0 ? -1.0f : 1.0f;
    c[n][1] = b == 0 ? -1.0f : 1.0f;
    c[n][2] = z == 0 ? -1.0f : 1.0f;
  }
  CornerMatrix(
      8, p, c,
      [](const float* x, float* r) {
        r[0] = x[0] * x[1] * x[2], r[1] = x[0] * x[1], r[2] = x[1] * x[2], r[3] = x[0] * x[2];
        r[4] = x[0], r[5] = x[1], r[6] = x[2], r[7] = 1;
      },
      m);
}

void SFXPRI(int nok, int noj, int noi, const float* ilim, const float* jlim, const float* klim, float* m) {
  float t[3][3], tc[3][3];
  Triangle(ilim, jlim, t, tc);
  // A single point in the plane has equal limits, which would put the three points of a level in
  // one place and make A singular. Three assumed positions halfway to the corners keep it
  // invertible.
  if (noi == 1 && noj == 1) {
    const float o[3][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0}};
    for (int r = 0; r < 3; ++r) t[r][0] = o[r][0], t[r][1] = o[r][1];
  }
  // A single level has the same problem in k, so the two levels are assumed at -0.5 and 0.5.
  // SFGPNO then lists the same points for both.
  const float lev[2] = {nok == 1 ? -0.5f : klim[0], nok == 1 ? 0.5f : klim[1]};
  float p[6][3], c[6][3];
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < 3; ++r) {
      p[3 * s + r][0] = t[r][0], p[3 * s + r][1] = t[r][1], p[3 * s + r][2] = lev[s];
      c[3 * s + r][0] = tc[r][0], c[3 * s + r][1] = tc[r][1], c[3 * s + r][2] = s == 0 ? -1.0f : 1.0f;
    }
  CornerMatrix(
      6, p, c,
      [](const float* x, float* r) {
        // The triangle's basis x, y, 1 times z and 1: linear in the plane and linear between the
        // two levels, six terms for six points.
        r[0] = x[0] * x[2], r[1] = x[1] * x[2], r[2] = x[0], r[3] = x[1], r[4] = x[2], r[5] = 1;
      },
      m);
}

// M takes values from the points to the corners, M2 takes the two end points of a line through the
// thickness to the two surfaces. M is cleared over 64 entries whatever the element, so the
// caller's array must have that room; M2 needs four.
void SFXMAT(int itype, int ndim, int nnod, int nok, int noj, int noi, const float* ilim, const float* jlim,
            const float* klim, int iface, float* m, float* m2, int& status) {
  status = 0;
  // The pair of levels through the thickness.
  const float one[2] = {1, 1};
  // The pair must be the limits of the direction that runs through the thickness: k unless a
  // solid's face code picks another. The pair ONE has no distance and so gives an identity M2.
  const float* pair = klim;
  if (itype == 20) {
    pair = iface == 1 || iface == 2 ? ilim : iface == 3 || iface == 4 ? jlim : klim;
  } else if (itype == 21) {
    pair = iface == 3 || iface == 5 ? ilim : iface == 2 || iface == 4 ? jlim : klim;
  } else if (itype == 30 || itype == 32) {
    pair = iface == 4 || iface == 5 ? klim : one;
  } else if (itype == 31 || itype == 33) {
    pair = one;
  }
  const float d = pair[1] - pair[0];
  // Equal limits mean one level, or a type without a thickness step; there is nothing to
  // extrapolate from, and dividing by d would fail.
  if (std::abs(d) < 1e-16f) {
    m2[0] = m2[3] = 1;
    m2[1] = m2[2] = 0;
  } else {
    // Linear extrapolation to -1 and 1 from points placed symmetrically about 0. For -0.5774 and
    // 0.5774, d is 1.1547 and r is 0.866, so the near point weighs 1.366 and the far one -0.366.
    // Points at -1 and 1 give r = 0.5 and the identity.
    const float r = 1 / d;
    m2[0] = m2[3] = 0.5f + r;
    m2[1] = m2[2] = 0.5f - r;
  }
  std::fill(m, m + 64, 0.0f);
  int np = 0;
  if (ndim == 2 && noi == 1 && noj == 1) {
    // One stress point per level: every corner takes its value.
    np = nnod == 4 || nnod == 8 || nnod == 9 ? 4 : 3;
    // Fills the first column of M, so each corner takes the whole of the first listed value and
    // nothing of the others.
    for (int r = 0; r < np; ++r) m[r] = 1;
    return;
  }
  if (ndim == 2 && (nnod == 4 || nnod == 8 || nnod == 9)) {
    SFXQUA(ilim, jlim, m);
    np = 4;
  } else if (ndim == 2) {
    SFXTRI(ilim, jlim, m);
    np = 3;
  } else if (ndim == 3 && (nnod == 8 || nnod == 20)) {
    SFXHEX(ilim, jlim, klim, m);
    np = 8;
  } else if (ndim == 3 && (nnod == 6 || nnod == 15)) {
    SFXPRI(nok, noj, noi, ilim, jlim, klim, m);
    np = 6;
  } else if (ndim == 3 && (nnod == 4 || nnod == 10)) {
    KIFX44(0, 0, 0, 0, m);
    return;
  }
  Clean(np, m);
}

// The order of LIST must match the order of the points in the SFX matrices, since SFCRNS
// multiplies the listed values by M as they come. NCORN stays -1 for a type with no layout here,
// and callers test for that.
void SFGPNO(int itype, const int* index, int noi, int noj, int nok, int* list, int& ncorn) {
  int ndim = 0, nnod = 0, ierr = 0;
  ELTDIM(itype, ndim, ierr);
  ELTNND(itype, nnod, ierr);
  // The middle position of a row: 1 of 1, 2 of 2 and 2 of 3. It is used for the apex of triangles
  // and tetrahedra.
  const int mi = noi / 2 + 1, mj = noj / 2 + 1;
  auto at = [&](int k, int j, int i) {
    return k >= 1 && k <= 3 && j >= 1 && j <= 3 && i >= 1 && i <= 3 ? sf::GridAt(index, k, j, i) : -1;
  };
  ncorn = -1;
  if (ndim == 1) {
    list[0] = at(1, 1, 1);
    list[1] = at(1, 1, noi);
    ncorn = 2;
  } else if ((ndim == 2 && (nnod == 4 || nnod == 8)) || itype == 20 || itype == 21) {
    int n = 0;
    // First level, then last level. With NOK = 1 both passes list the same points, so the count
    // stays 8 and the two surfaces get equal values.
    for (int k : {1, nok}) {
      list[n++] = at(k, 1, 1);
      list[n++] = at(k, 1, noi);
      list[n++] = at(k, noj, 1);
      list[n++] = at(k, noj, noi);
    }
    ncorn = 8;
  } else if ((ndim == 2 && (nnod == 3 || nnod == 6)) || itype == 30 || itype == 32) {
    int n = 0;
    for (int k : {1, nok}) {
      list[n++] = at(k, 1, 1);
      list[n++] = at(k, 1, noi);
      // The third corner sits on the last j line at the middle i, as point 3 in Triangle.
      list[n++] = at(k, noj, mi);
    }
    ncorn = 6;
  } else if (itype == 31 || itype == 33) {
    list[0] = at(1, 1, 1);
    list[1] = at(1, 1, noi);
    list[2] = at(1, noj, mi);
    list[3] = at(nok, mj, mi);
    ncorn = 4;
  }
}

namespace {

// The through-thickness lines of the grid: for each, the stress-point
// numbers at its two ends.
std::vector<std::array<int, 2>> Lines(int itype, int iface, int nok, int noj, int noi, const int* index) {
  std::vector<std::array<int, 2>> lines;
  const bool brick = itype == 20 || itype == 21;
  if (brick && iface == 1) {
    for (int k = 1; k <= nok; ++k)
      for (int j = 1; j <= noj; ++j) lines.push_back({sf::GridAt(index, k, j, 1), sf::GridAt(index, k, j, noi)});
  } else if (brick && iface == 2) {
    for (int k = 1; k <= nok; ++k)
      for (int i = 1; i <= noi; ++i) lines.push_back({sf::GridAt(index, k, 1, i), sf::GridAt(index, k, noj, i)});
  } else {
    for (int j = 1; j <= noj; ++j)
      for (int i = 1; i <= noi; ++i) lines.push_back({sf::GridAt(index, 1, j, i), sf::GridAt(index, nok, j, i)});
  }
  return lines;
}

// Applies M2 to the end points of every line of points of NV values
// (BASE[(p - 1) NV + s]), from IN into OUT; NPT points exist.
void ThicknessStep(const std::vector<std::array<int, 2>>& lines, const float* m2, int nv, int npt, const float* in,
                   float* out) {
  for (const auto& l : lines) {
    const int a = l[0], b = l[1];
    // Skips a line with an absent end (-1) or one beyond the values in the record; OUT keeps what
    // it held there.
    if (a <= 0 || b <= 0 || a > npt || b > npt) continue;
    for (int s = 0; s < nv; ++s) {
      const float va = in[(a - 1) * nv + s], vb = in[(b - 1) * nv + s];
      // M2 is stored by columns. When both ends are the same point the weights add up to 1, and
      // the value comes out unchanged.
      out[(a - 1) * nv + s] = m2[0] * va + m2[2] * vb;
      out[(b - 1) * nv + s] = m2[1] * va + m2[3] * vb;
    }
  }
}

bool Valid(int nok, int noj, int noi) { return nok >= 1 && nok <= 3 && noj >= 1 && noj <= 3 && noi >= 1 && noi <= 3; }

}  // namespace

// REC has five leading words before its values, while OUT starts at the first value. Only line
// ends are written, so the caller must fill OUT with the record's values beforehand. An invalid
// grid returns status 0 with OUT untouched.
void SFTHKS(int itype, int ncomp, int icmplx, int iface, int nok, int noj, int noi, const float* m2, int nwords,
            const float* rec, const int* index, float* out, int& status) {
  status = 0;
  const int nv = ncomp * (icmplx + 1);
  if (nv < 1 || !Valid(nok, noj, noi)) return;
  // Complex values double the count per point: 6 components give nv = 12, and a record of 101
  // words then holds (101 - 5) / 12 = 8 points.
  const int npt = (nwords - 5) / nv;
  ThicknessStep(Lines(itype, iface, nok, noj, noi, index), m2, nv, npt, rec + 5, out);
}

void SFTHKC(int itype, int iface, int nok, int noj, int noi, const float* m2, int npt, float* coord, const int* index) {
  if (!Valid(nok, noj, noi)) return;
  // The lines read from a copy because the coordinates are replaced in place, three values per
  // point.
  std::vector<float> in(coord, coord + 3 * npt);
  ThicknessStep(Lines(itype, iface, nok, noj, noi, index), m2, 3, npt, in.data(), coord);
}

void SFCRNS(int itype, int ncomp, int icmplx, int nsurf, int ncorn, const int* list, const float* m, int nwords,
            const float* in, float* out, int& status) {
  status = 0;
  int ndim = 0, nnod = 0;
  ELTCHK(itype, status);
  if (status == 0) ELTDIM(itype, ndim, status);
  if (status == 0) ELTNND(itype, nnod, status);
  if (status != 0) return;
  int np = nnod;
  if (ndim == 1) {
    np = 2;
  } else if (ndim == 2) {
    // Corner nodes only: midside nodes are left out, so 8 nodes give 4 corners and 6 give 3.
    np = nnod == 6 || nnod == 8 ? nnod / 2 : nnod;
  } else if (ndim == 3) {
    np = itype == 20 ? 8 : itype == 30 ? 6 : itype == 31 ? 4 : nnod;
  }
  const int nv = ncomp * (icmplx + 1);
  // Unusable sizes return with status 0 and OUT untouched. The test also keeps a zero nv from
  // reaching the division below, and g and r within the corner limit.
  if (nsurf < 1 || ncomp < 1 || icmplx + 1 < 1 || ncorn < 1 || np > sf::kCornerMax || np * nsurf > ncorn) return;
  const int npt = (nwords - 5) / nv;
  for (int k = 0; k < ncorn; ++k) {
    // An absent corner point ends the routine with status 0 and nothing written, whereas a number
    // beyond the record is an error. The whole list is tested before OUT is changed.
    if (list[k] < 1) return;
    if (list[k] > npt) {
      status = -1;
      return;
    }
  }
  // Points that are not corners keep their values. The corners are then computed from IN, not from
  // OUT, so results already written do not enter later ones.
  std::copy(in, in + (nwords - 5), out);
  std::vector<float> g(static_cast<size_t>(np)), r(static_cast<size_t>(np));
  for (int s = 0; s < nsurf; ++s)
    for (int v = 0; v < nv; ++v) {
      // Each surface owns np consecutive entries of LIST: for a four-corner shell, 0 to 3 are the
      // first surface and 4 to 7 the second. Every component, and each part of a complex one, is
      // extrapolated by itself.
      for (int p = 0; p < np; ++p) g[p] = in[(list[s * np + p] - 1) * nv + v];
      MXMULT(m, g.data(), r.data(), np, np, 1);
      for (int p = 0; p < np; ++p) out[(list[s * np + p] - 1) * nv + v] = r[p];
    }
}

namespace {

constexpr int kPointBuffer = 1000;

// The values must be given in the order of the dollar fields they fill. A negative IREF leaves out
// the coordinate reference, for failures before that record is read.
void ReadReport(std::string_view group, int iel, int ispalt, int iref, int ierr) {
  MSGPUT("ERROR READING $$$$$$$$ FAILED IN S/R SFEXTM.");
  MSGTXT(group);
  MSGPUT("INTERNAL ELEMENT NUMBER              = $$$$$$ ");
  MSGINT(iel);
  MSGPUT("STRESS POINT ALTERNATIVE             = $$$$$$ ");
  MSGINT(ispalt);
  if (iref >= 0) {
    MSGPUT("INTERNAL COORD. SYSTEM REFERENCE     = $$$$$$ ");
    MSGINT(iref);
  }
  MSGPUT("LEAVING S/R SFEXTM WITH ERROR STATUS = $$$$$$ ");
  MSGINT(ierr);
  MSGUSE(2);
}

// A read status that ends the walk over stress-point alternatives.
bool NoMore(int ierr) {
  // These three mean that the element has no further alternative, which is the normal end of the
  // loop in SFEXTM and not a failure.
  return ierr == kif::kOutsidePointerTable || ierr == kif::kRecordEmpty || ierr == kif::kReferenceNotFound;
}

}  // namespace

// Reads the alternatives 1, 2, 3 and so on until no more exist, each overwriting the outputs, so
// the last one found is what remains. When not even the first exists, the outputs stay as they
// were and STATUS is 0. Callers that need the grid of a given alternative must set it themselves,
// as SFEXCO does.
void SFEXTM(int iel, int iface, int& nok, int& noj, int& noi, int* index, float* m, float* m2, int& status) {
  status = 0;
  int nrec = 0, maxref[3] = {}, nref = 0;
  GNRC73("RDPOINTS", nrec, maxref, nref, status);
  if (status != 0 || nrec <= 0) {
    status = 1;
    return;
  }
  std::vector<float> buf(kPointBuffer);
  for (int alt = 1;; ++alt) {
    int nw = 0, ref[2] = {alt, iel}, ierr = 0;
    GRES73("RDPOINTS", nw, ref, 2, buf.data(), kPointBuffer, ierr);
    if (NoMore(ierr)) return;
    if (ierr != 0) {
      ReadReport("RDPOINTS", iel, alt, -1, ierr);
      status = ierr;
      return;
    }
    // Word numbers start at 1, and a word beyond the record's length reads as 0 instead of
    // leftovers from the previous alternative.
    auto word = [&](int k) { return k >= 1 && k <= nw ? buf[static_cast<size_t>(k - 1)] : 0.0f; };
    const int coordref = Nint(word(4)), itype = Nint(word(5)), nsp = Nint(word(6)), code = Nint(word(7)),
              nsptra = Nint(word(8));
    // The grid size is packed as 10000 k + 100 j + i: 20301 means two levels, three j lines and
    // one i position.
    const int k = code / 10000, j = (code - 10000 * k) / 100, i = code % 100;
    if ((nsptra != 0 && nsptra != 1 && nsptra != nsp) || !Valid(k, j, i)) {
      status = -1;
      MSGPUT("ERROR DETECTED IN S/R CRAXPM:,  IELNO = $$$$$$");
      MSGINT(iel);
      MSGPUT("ISPALT = $$$$$$, NOK = $$$$$$,  NOJ    = $$$$$$");
      MSGINT(alt);
      MSGINT(k);
      MSGINT(j);
      MSGPUT("NOI    = $$$$$$, NSP = $$$$$$,  NSPTRA = $$$$$$");
      MSGINT(i);
      MSGINT(nsp);
      MSGINT(nsptra);
      MSGPUT("LEAVING S/R CRAXPM WITH ERROR   STATUS = $$$$$$");
      MSGINT(status);
      MSGUSE(2);
      ReadReport("RDPOINTS", iel, alt, -1, status);
      return;
    }
    // The grid of positions (i fastest, then j, then k).
    std::fill(index, index + 27, -1);
    // Grid entries start at word 10. A present point is followed by three further words, an absent
    // one (-1) by none: after a point in word 10 the next entry is word 14, after a -1 it is word
    // 11.
    int at = 10;
    for (int kk = 1; kk <= k; ++kk)
      for (int jj = 1; jj <= j; ++jj)
        for (int ii = 1; ii <= i; ++ii) {
          const int pt = Nint(word(at++));
          // The record runs with i fastest but the array is stored with k fastest, in fixed steps
          // of 1, 3 and 9 whatever the grid size: k = 2, j = 1, i = 2 goes to index 10.
          index[(kk - 1) + 3 * (jj - 1) + 9 * (ii - 1)] = pt;
          if (pt != -1) at += 3;
        }
    nok = k, noj = j, noi = i;
    int cw = 0, cref[1] = {coordref};
    std::vector<float> cbuf(kPointBuffer);
    GRES73("RDIELCOR", cw, cref, 1, cbuf.data(), kPointBuffer, ierr);
    // Three leading words, then k, j and i coordinates in turn; a shorter record would leave
    // limits unread and is reported as -1.
    if (ierr != 0 || cw < 3 + k + j + i) {
      status = ierr != 0 ? ierr : -1;
      ReadReport("RDIELCOR", iel, alt, coordref, status);
      return;
    }
    // The first and last coordinate of each direction. For a 2 x 2 x 2 grid these are the entries
    // 3 and 4 for k, 5 and 6 for j, 7 and 8 for i. A direction with one position gets two equal
    // limits, which SFXMAT and SFXPRI test for.
    const float klim[2] = {cbuf[3], cbuf[static_cast<size_t>(2 + k)]};
    const float jlim[2] = {cbuf[static_cast<size_t>(3 + k)], cbuf[static_cast<size_t>(2 + k + j)]};
    const float ilim[2] = {cbuf[static_cast<size_t>(3 + k + j)], cbuf[static_cast<size_t>(2 + k + j + i)]};
    int ndim = 0, nnod = 0;
    ELTDIM(itype, ndim, ierr);
    ELTNND(itype, nnod, ierr);
    SFXMAT(itype, ndim, nnod, k, j, i, ilim, jlim, klim, iface, m, m2, ierr);
  }
}

namespace {

using Prepared = sf::CornerExtrapolation;

using Key = std::tuple<std::uint64_t, int, int, int, std::array<int, 27>>;

// Two caches, since the entries of SFEXCO carry the grid of the record's own alternative and those
// of SFCOEX do not. CURRENT points into PREPARED; map entries do not move when others are added,
// so it stays valid as the cache grows.
struct ExtrapolationState {
  std::map<Key, Prepared> prepared, coordinates;
  // The element of the last stress record and its grid.
  std::uint64_t generation = 0;
  int element = 0, alternative = 0, type = 0, iface = 0;
  const Prepared* current = nullptr;
  // The last element prepared successfully, for reports on records whose own element number or
  // type cannot be used.
  int last_element = 0;
};

// One state for the whole program. ExtrapolateCorners does not use it but takes its extrapolation
// as an argument.
ExtrapolationState& S() {
  static ExtrapolationState s;
  return s;
}

// ROUTINE fills the dollar field in HEAD and must be empty when HEAD has none; otherwise the
// numbers that follow would land in the wrong fields.
void ExcoReport(std::string_view head, std::string_view routine, bool with_element, int iel, int itype, int ierr) {
  MSGPUT(head);
  if (!routine.empty()) MSGTXT(routine);
  if (with_element) {
    MSGPUT("ELEMENT NUMBER : $$$$$$");
    MSGINT(iel);
  }
  MSGPUT("ELEMENT TYPE   : $$$$$$");
  MSGINT(itype);
  MSGPUT("ERROR FLAG     : $$$$$$");
  MSGINT(ierr);
  MSGUSE(2);
}

bool IsKind(std::string_view kind, std::string_view word) {
  return FEqual(kind.substr(0, std::min<size_t>(8, kind.size())), word);
}

}  // namespace

// Finds or prepares the extrapolation for the element named in the record, then applies it. The
// record gives the element, alternative and type in words 3 to 5. Work is saved at two levels: a
// record of the same element as the last goes straight to the extrapolation, and elements with
// equal keys share one set of matrices.
void SFEXCO(int nval, int icmplx, std::string_view kind, int iface, int nwords, int npt, const float* rec, int* list,
            int& ncorn, float* out, int& status) {
  status = 0;
  ExtrapolationState& s = S();
  const int itype = Nint(rec[4]);
  if (itype <= 0) {
    status = -1;
    ExcoReport("S/R SFECO: ERRONEOUS ELEMENT NUMBER OR TYPE", "", true, s.last_element, itype, status);
    return;
  }
  const int iel = Nint(rec[2]), alt = Nint(rec[3]);
  const Family fam = FamilyOf(itype);
  const std::uint64_t gen = kif::InputGeneration();
  // A new input generation counts as a change as well, since the same element number may then mean
  // other data.
  if (s.current == nullptr || gen != s.generation || iel != s.element || alt != s.alternative || itype != s.type ||
      iface != s.iface) {
    if (iel <= 0) {
      status = -1;
      ExcoReport("S/R SFECO: ERRONEOUS ELEMENT NUMBER OR TYPE", "", true, s.last_element, itype, status);
      return;
    }
    if (fam == Family::kNone) {
      status = -2;
      ExcoReport("S/R SFEXCO: WRONG ELEMENT TYPE", "", false, iel, itype, status);
      return;
    }
    int iv1 = 0, iv2 = 0, iv3 = 0, iv4 = 0, nk = 3, nj = 3, ni = 0, ierr = 0;
    std::array<int, 27> grid;
    grid.fill(-1);
    float coord[81];
    KIFDPT(iel, alt, iv1, iv2, iv3, iv4, nk, nj, ni, grid.data(), 3, coord, 27, ierr);
    if (ierr != 0 || !Valid(nk, nj, ni)) {
      status = ierr != 0 ? ierr : -1;
      // Forces the next record through the full preparation, and CurrentExtrapolation gives null
      // until one succeeds.
      s.current = nullptr;
      ExcoReport("S/R SFEXCO: ERROR RETURN FROM S/R $$$$$$.", "KIFDPT", true, iel, itype, status);
      return;
    }
    // The element number is not part of the key, so elements of the same type, face, reference and
    // grid need SFEXTM just once per input generation.
    const Key key{gen, itype, iface, iv1, grid};
    auto it = s.prepared.find(key);
    if (it == s.prepared.end()) {
      Prepared p;
      SFEXTM(iel, iface, p.nok, p.noj, p.noi, p.index, p.m, p.m2, status);
      if (status != 0) {
        s.current = nullptr;
        ExcoReport("S/R SFEXCO: ERROR RETURN FROM S/R $$$$$$.", "SFEXTM", true, iel, itype, status);
        return;
      }
      // The grid of the record's own alternative decides the lines.
      p.nok = nk, p.noj = nj, p.noi = ni;
      std::copy(grid.begin(), grid.end(), p.index);
      // Must follow the replacement of the grid above, as the corner list is made from it. An
      // NCORN of -1 is kept in the cache and turned into status -1 by ExtrapolateCorners.
      SFGPNO(itype, p.index, p.noi, p.noj, p.nok, p.list, p.ncorn);
      it = s.prepared.emplace(key, p).first;
    }
    s.current = &it->second;
    // Set after the preparation has succeeded, so that the shortcut above cannot match an element
    // that failed.
    s.generation = gen, s.element = iel, s.alternative = alt, s.type = itype, s.iface = iface;
    s.last_element = iel;
  }
  sf::ExtrapolateCorners(*s.current, nval, icmplx, kind, iface, nwords, npt, rec, list, ncorn, out, status);
  // For SURF-PNT a failure is returned in STATUS without a report.
  if (status != 0 && !IsKind(kind, "SURF-PNT"))
    ExcoReport("S/R SFEXCO: ERROR RETURN FROM S/R $$$$$$.", "SFGPNO", true, iel, itype, status);
}

// Null before the first success and after a failed preparation. The pointer refers to the cache
// and ends with ResetExtrapolationForTests; a caller that needs it longer must copy the entry.
const sf::CornerExtrapolation* sf::CurrentExtrapolation() { return S().current; }

// NVAL counts all values of a point, both parts of complex ones included: 12 with ICMPLX 1 is 6
// components. For SURF-PNT the values go to the surfaces and LIST and NCORN are left alone;
// otherwise they go on to the corners, which LIST then names.
void sf::ExtrapolateCorners(const CornerExtrapolation& p, int nval, int icmplx, std::string_view kind, int iface,
                            int nwords, int npt, const float* rec, int* list, int& ncorn, float* out, int& status) {
  status = 0;
  const int itype = Nint(rec[4]);
  const Family fam = FamilyOf(itype);
  const int ncomp = nval / (icmplx + 1);
  const int nv = ncomp * (icmplx + 1);
  // Limited by the record's length as well as by NPT, so a short record is not read past its end.
  const int nvalues = std::max(0, std::min(nwords - 5, npt * nv));
  if (IsKind(kind, "SURF-PNT")) {
    std::copy(rec + 5, rec + 5 + nvalues, out);
    if (fam != Family::kTetra)
      SFTHKS(itype, ncomp, icmplx, iface, p.nok, p.noj, p.noi, p.m2, 5 + nvalues, rec, p.index, out, status);
    return;
  }
  // Starts as a copy of the values, because the thickness step for shells writes line ends only
  // and the solids skip it.
  std::vector<float> work(rec + 5, rec + 5 + nvalues);
  if (fam == Family::kShell) {
    SFTHKS(itype, ncomp, icmplx, iface, p.nok, p.noj, p.noi, p.m2, 5 + nvalues, rec, p.index, work.data(), status);
  }
  ncorn = p.ncorn;
  // LIST needs room for eight entries; a negative NCORN copies nothing.
  std::copy(p.list, p.list + std::max(0, std::min(8, p.ncorn)), list);
  // A shell matrix works within one surface and is applied to each of the two; a solid's matrix
  // spans all corners at once.
  const int nsurf = fam == Family::kShell ? 2 : 1;
  if (ncorn <= 0) {
    status = -1;
  } else {
    SFCRNS(itype, ncomp, icmplx, nsurf, ncorn, list, p.m, 5 + nvalues, work.data(), out, status);
  }
}

// The coordinate counterpart of SFEXCO: the caller gives the grid, and only M2 is taken from the
// cache. Coordinates change for SURF-PNT alone, and not for tetrahedra, in step with what
// ExtrapolateCorners does to the stresses.
void SFCOEX(int iel, int itype, std::string_view kind, int iface, const int* index, int nok, int noj, int noi, int npt,
            float* coord, int& status) {
  status = 0;
  const Family fam = FamilyOf(itype);
  if (fam == Family::kNone) {
    status = -2;
    ExcoReport("S/R SFCOEX: VERGOL DOES NOT SUPPORT ELEMENT TYPE", "", true, iel, itype, status);
    return;
  }
  ExtrapolationState& s = S();
  std::array<int, 27> grid;
  std::copy(index, index + 27, grid.begin());
  const Key key{kif::InputGeneration(), itype, iface, 0, grid};
  auto it = s.coordinates.find(key);
  if (it == s.coordinates.end()) {
    Prepared p;
    SFEXTM(iel, iface, p.nok, p.noj, p.noi, p.index, p.m, p.m2, status);
    if (status != 0) {
      ExcoReport("S/R SFCOEX: ERROR RETURN FROM S/R $$$$$$.", "SFEXTM", true, iel, itype, status);
      return;
    }
    SFGPNO(itype, index, noi, noj, nok, p.list, p.ncorn);
    if (p.ncorn <= 0) {
      ExcoReport("S/R SFCOEX: ERROR RETURN FROM S/R $$$$$$.", "GIGPNO", true, iel, itype, status);
      return;
    }
    it = s.coordinates.emplace(key, p).first;
  }
  if (IsKind(kind, "SURF-PNT") && fam != Family::kTetra)
    SFTHKC(itype, iface, nok, noj, noi, it->second.m2, npt, coord, index);
}

namespace sf {
// Drops both caches and the current element, so pointers from CurrentExtrapolation must not be
// used afterwards.
void ResetExtrapolationForTests() { S() = ExtrapolationState(); }
}  // namespace sf
