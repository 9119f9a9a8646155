// Stress records of an element prepared for the checks.
#include "fatigue/engine/stresses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/locate.h"
#include "fatigue/engine/tensors.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {

// SFGLB re-lays an element's stress record and SFEXST takes the re-laid record to the check
// positions. The SFGLB call with IDIR and IFR both 1 reads the stress-point definition into state
// kept for the process and fills the caller's MATRICES; later calls for that element rely on both,
// so it has to come first. ArrangeStresses then builds the work record and the two sets from its
// arguments alone. SFEXST copies the values for some kinds and otherwise extrapolates through
// SFEXCO, followed by SFEXHO for hotspots.
constexpr int kDefinitionBuffer = 1000;

int Nint(float v) { return static_cast<int>(std::lround(v)); }

bool IsKind(std::string_view kind, std::string_view word) {
  return FEqual(kind.substr(0, std::min<size_t>(8, kind.size())), word);
}

using Definition = sf::StressPointDefinition;

// Whether the stresses at the check positions of KIND are the record's own
// (W5 the element type).
bool CopiedKind(std::string_view kind, int w5) {
  return IsKind(kind, "MEMBRANE") || IsKind(kind, "STRS-PNT") || IsKind(kind, "MID-PLAN") ||
         (IsKind(kind, "SURF-PNT") && (w5 == 31 || w5 == 33));
}

// Kept between calls: the stress-point definition of the current element,
// and the corner count of the last listed element type that SFHINT
// interpolated (taken again for a type it does not list).
struct Kept {
  Definition def;
  int hint_corners = 8;
};
Kept& K() {
  static Kept k;
  return k;
}
Definition& D() { return K().def; }

void DefinitionReport(int iel, int itype, int ierr) {
  MSGPUT("ERROR IN S/R SFGLB WHEN READING STRESS POINT DEF.");
  MSGPUT("INTERNAL ELEMENT NO : $$$$$$ ");
  MSGINT(iel);
  MSGPUT("ELEMENT TYPE        : $$$$$$ ");
  MSGINT(itype);
  MSGPUT("ERROR STATUS        : $$$$$$ ");
  MSGINT(ierr);
  MSGUSE(2);
}

// Reads the stress-point definition (alternative ALT of element IEL) into
// DEF and the point matrices; STATUS the read status, or -1 for a
// definition beyond the grid or the record.
void ReadDefinition(int alt, int iel, Definition& def, float* matrices, int& status) {
  std::vector<float> buf(kDefinitionBuffer);
  int nw = 0, ref[2] = {alt, iel};
  GRES73("RDPOINTS", nw, ref, 2, buf.data(), kDefinitionBuffer, status);
  if (status != 0) return;
  // Words are numbered from 1, and one past NW reads as 0. A record too short to hold its grid
  // code thus gives N1 = 0 and is refused below.
  auto word = [&](int k) { return k >= 1 && k <= nw ? buf[static_cast<size_t>(k - 1)] : 0.0f; };
  Definition d;
  d.type = Nint(word(5));
  const int code = Nint(word(7));
  // The grid is packed in decimal pairs: 20302 gives N1 = 2, N2 = 302 / 100 = 3 and N3 = 20302 -
  // 20300 = 2.
  d.n1 = code / 10000;
  d.n2 = (code - d.n1 * 10000) / 100;
  d.n3 = code - (code / 100) * 100;
  const int ntr = Nint(word(8));
  int ierr = 0;
  ELBCLS(d.type, d.eclass, ierr);
  if (ierr != 0) d.eclass = 0;
  if (d.n1 < 1 || d.n1 > 3 || d.n2 < 1 || d.n2 > 3 || d.n3 < 1 || d.n3 > 3) {
    status = -1;
    return;
  }
  int at = 10;
  for (int i1 = 0; i1 < d.n1; ++i1)
    for (int i2 = 0; i2 < d.n2; ++i2)
      for (int i3 = 0; i3 < d.n3; ++i3) {
        if (at > nw) {
          status = -1;
          return;
        }
        const int v = Nint(word(at));
        // The strides stay 9, 3 and 1 for a smaller grid as well: the last slot of a 2 x 2 x 2
        // grid is 9 + 3 + 1 = 13, and the slots between are left at 0.
        const int s = i1 * 9 + i2 * 3 + i3;
        // An empty slot takes one word of the record and a slot with a point four, so the place of
        // the matrices depends on all the slots read before them.
        if (v == -1) {
          d.slots[s] = -1;
          ++at;
          continue;
        }
        if (v < 1 || v > sf::kMaxStressPoints) {
          status = -1;
          return;
        }
        d.slots[s] = v;
        d.points.push_back(v);
        at += 4;
      }
  const int q = at;
  const int nref = static_cast<int>(d.points.size());
  std::fill(matrices, matrices + 9 * sf::kMaxStressPoints, 0.0f);
  for (int u = 1; u <= nref; ++u)
    for (int k = 0; k < 3; ++k) matrices[9 * (u - 1) + 4 * k] = 1;
  std::fill(d.unit, d.unit + sf::kMaxStressPoints + 1, 1);
  d.all_unit = true;
  auto fits = [&](int u) { return q + 9 * u - 1 <= nw; };
  // A single matrix is read once and copied to the other points; with more, each point reads the
  // one under its own number.
  if (ntr == 1 && nref >= 1) {
    if (!fits(1)) {
      status = -1;
      return;
    }
    int flag = 0;
    SFPTRM(1, q, 0, buf.data(), matrices, flag);
    d.all_unit = flag != 0;
    for (int u = 1; u <= sf::kMaxStressPoints; ++u) {
      d.unit[u] = flag;
      if (u >= 2 && u <= nref) std::copy(matrices, matrices + 9, matrices + 9 * (u - 1));
    }
  } else if (ntr > 1 && nref >= 1) {
    for (int u : d.points) {
      if (!fits(u)) {
        status = -1;
        return;
      }
      SFPTRM(u, q, 0, buf.data(), matrices + 9 * (u - 1), d.unit[u]);
      if (d.unit[u] == 0) d.all_unit = false;
    }
  }
  // DEF is replaced only after the whole record has passed, so a failed read keeps the previous
  // definition, though MATRICES may already have changed.
  def = d;
}

}  // namespace

void SFGLB(int iapply, int& itype, int idir, int ifr, int ncomp, int icmplx, const int* map, int nwnew,
           std::string_view kind, int, const float* scf, const float* rec, float* set1, float* work, float* set2,
           float* matrices, const sf::ArrangeFlags& flags, int& status) {
  status = 0;
  Definition& def = D();
  const int nw = Nint(rec[0]);
  if (idir == 1 && ifr == 1) {
    ReadDefinition(Nint(rec[3]), Nint(rec[2]), def, matrices, status);
    if (status != 0) {
      DefinitionReport(Nint(rec[2]), itype, status);
      return;
    }
    itype = def.type;
  }
  // Tested on every call, since the definition may be kept from an earlier one while the record
  // and its lengths are new.
  if (!sf::ArrangeFits(def, ncomp, icmplx, nw, nwnew)) {
    status = -1;
    DefinitionReport(Nint(rec[2]), itype, status);
    return;
  }
  sf::ArrangeStresses(def, iapply, ncomp, icmplx, map, nwnew, kind, scf, rec, set1, work, set2, matrices, flags);
}

bool sf::ArrangeFits(const StressPointDefinition& def, int ncomp, int icmplx, int nw, int nwnew) {
  const int npart = icmplx + 1;
  // Inverts NWNEW = 5 + NPT 6 NPART: 101 words of complex values give (101 - 5) / 12 = 8 points.
  const int npt = (nwnew - 5) / (6 * npart);
  // Every stress point named must lie inside both records.
  for (int p : def.points)
    if (p > npt || 5 + p * ncomp * npart > nw) return false;
  return true;
}

void sf::ArrangeStresses(const StressPointDefinition& def, int iapply, int ncomp, int icmplx, const int* map, int nwnew,
                         std::string_view kind, const float* scf, const float* rec, float* set1, float* work,
                         float* set2, const float* matrices, const ArrangeFlags& flags) {
  const float eps = SMACHC(4);
  const int npart = icmplx + 1;
  const int npt = (nwnew - 5) / (6 * npart);
  auto head = [&](float* r) {
    r[0] = static_cast<float>(nwnew);
    std::copy(rec + 1, rec + 5, r + 1);
    r[4] = static_cast<float>(def.type);
  };
  head(work);
  head(set2);
  // Components that MAP does not name and points outside the grid stay 0.
  std::fill(work + 5, work + nwnew, 0.0f);
  // Point P and component C count from 1, part J from 0: point 2, component 3 of a complex record
  // starts at 5 + 12 + 4 = 21.
  auto at = [&](int p, int c, int j) { return 5 + (p - 1) * 6 * npart + (c - 1) * npart + j; };
  const bool curved = def.type == 26 || def.type == 28;
  double zeta = flags.zeta;
  if (std::abs(zeta) > 1) zeta = 1;
  // A parabola through the thickness: 1.5 at ZETA = 0, 1.125 at 0.5 and 0 at either surface. A
  // ZETA beyond 1 in size is held at the surface, as the factor would otherwise turn negative.
  const float hot_factor = static_cast<float>(1.5 * (1 - zeta * zeta));
  for (int s = 0; s < def.n1 * 9; ++s) {
    if ((s % 9) / 3 >= def.n2 || s % 3 >= def.n3) continue;
    const int p = def.slots[s];
    if (p < 1) continue;
    for (int j = 0; j < npart; ++j)
      for (int k = 1; k <= ncomp; ++k) {
        const int c = map[k - 1];
        if (c < 1 || c > 6) continue;
        float v = rec[5 + (p - 1) * ncomp * npart + (k - 1) * npart + j];
        if (curved) {
          const bool shear = c == 5 || c == 6;
          if (IsKind(kind, "SURF-PNT") || IsKind(kind, "CORN-PNT")) {
            if (shear) v = 0;
          } else if (IsKind(kind, "MEMBRANE")) {
            if (shear || c == 3) v = 0;
          } else if (IsKind(kind, "MID-PLAN")) {
            if (shear) v *= 1.5f;
          } else if (IsKind(kind, "HOTSPOTS")) {
            if (shear) v *= hot_factor;
          }
        }
        work[at(p, c, j)] = v;
      }
  }
  // Copied before the factors are applied, so the second set is free of them unless LT_SCF_APPLIED
  // takes the copy again below.
  std::vector<float> lcopy(work, work + nwnew);
  if (iapply != 0) {
    if (def.eclass == 2 && !flags.equal_factors) {
      // Points P and P + NH form a pair. Their half sum is scaled by the axial factor and their
      // half difference by the bending factor: values 4 and 10 give 7 and 3, and factors 2 and 3
      // turn them into 14 - 9 = 5 and 14 + 9 = 23.
      const int nh = npt / 2;
      for (int p = 1; p <= nh; ++p)
        for (int j = 0; j < npart; ++j) {
          for (int c = 1; c <= 3; ++c) {
            const float lv = work[at(p, c, j)], uv = work[at(p + nh, c, j)];
            const float m = (uv + lv) * 0.5f, b = (uv - lv) * 0.5f;
            work[at(p + nh, c, j)] = scf[0] * m + scf[1] * b;
            work[at(p, c, j)] = scf[0] * m - scf[1] * b;
          }
          for (int c = 4; c <= 6; ++c) {
            work[at(p, c, j)] *= scf[2];
            work[at(p + nh, c, j)] *= scf[2];
          }
        }
    } else {
      // The axial factor scales all six components here. With equal factors this matches the split
      // above, because F M + F B is F times the value itself.
      for (int i = 5; i < nwnew; ++i) work[i] *= scf[0];
    }
  }
  if (flags.lt_scf_applied) std::copy(work, work + nwnew, lcopy.begin());
  // Each stress point turned into its own system.
  auto turn = [&](const float* from, float* to, bool keep_trace) {
    for (int s = 0; s < 27; ++s) {
      const int p = def.slots[s];
      if (p < 1 || s / 9 >= def.n1 || (s % 9) / 3 >= def.n2 || s % 3 >= def.n3) continue;
      const float* r = matrices + 9 * (p - 1);
      // With KEEP_TRACE a matrix of trace 3 within EPS counts as the identity too, because a
      // rotation has that trace only when it turns nothing.
      const bool unit = def.unit[p] != 0 || (keep_trace && std::abs(r[0] + r[4] + r[8] - 3) < eps);
      for (int j = 0; j < npart; ++j) {
        float t[6], o[6];
        for (int c = 1; c <= 6; ++c) t[c - 1] = from[at(p, c, j)];
        if (unit)
          std::copy(t, t + 6, o);
        else
          SFTRST(t, r, o);
        for (int c = 1; c <= 6; ++c) to[at(p, c, j)] = o[c - 1];
      }
    }
  };
  head(set1);
  if (IsKind(kind, "HOTSPOTS") && !def.all_unit) {
    // The copy goes first because TURN writes only the points named in the grid.
    std::copy(work + 5, work + nwnew, set1 + 5);
    turn(work, set1, false);
  } else {
    std::copy(work + 5, work + nwnew, set1 + 5);
  }
  std::copy(lcopy.begin() + 5, lcopy.end(), set2 + 5);
  if (!def.all_unit && ((IsKind(kind, "HOTSPOTS") && flags.lt_stress_switch) || flags.lt_global_system))
    turn(lcopy.data(), set2, true);
}

void SFEXST(int idir, int ifr, int nv6, int icmplx, std::string_view kind, int hotrec, int iface, int kindno,
            int nwords, const float* rec, float* corner, float* point, int& status) {
  status = 0;
  const int iel = Nint(rec[2]), w5 = Nint(rec[4]);
  const int npt = nv6 > 0 ? (Nint(rec[0]) - 5) / nv6 : 0;
  if (CopiedKind(kind, w5)) {
    std::copy(rec + 5, rec + std::max(5, nwords), corner);
    return;
  }
  int list[8] = {}, ncorn = 0;
  SFEXCO(nv6, icmplx, kind, iface, nwords, npt, rec, list, ncorn, corner, status);
  // A failed SFEXCO skips this step, so its status, -1 included, still reaches the report below.
  if (status == 0 && IsKind(kind, "HOTSPOTS")) {
    int isurf = 0;
    SFEXHO(idir, ifr, hotrec, kindno, iel, nv6, icmplx, ncorn, list, nwords, corner, point, isurf, status);
    if (status == -1) return;  // reported
  }
  if (status != 0) {
    MSGPUT("ERROR IN");
    MSGATX(1, "SFEXCO");
    MSGATX(1, "WHEN EXTRAPOLATING STRESSES");
    MSGPUT("ELEMENT TYPE        : $$$$$$$$ ");
    MSGINT(w5);
    MSGPUT("ELEMENT NO.         : $$$$$$$$ ");
    MSGINT(iel);
    MSGPUT("FATIGUE CHECK POINTS: $$$$$$$$ ");
    MSGTXT(kind.substr(0, std::min<size_t>(8, kind.size())));
    MSGPUT("ERROR STATUS        : $$$$$$$$ ");
    MSGINT(status);
    MSGUSE(2);
  }
}

void sf::ExtrapolateStresses(const CornerExtrapolation* corners, int nv6, int icmplx, std::string_view kind, int iface,
                             int nwords, const float* rec, float* corner, int& status) {
  status = 0;
  const int w5 = Nint(rec[4]);
  const int npt = nv6 > 0 ? (Nint(rec[0]) - 5) / nv6 : 0;
  if (CopiedKind(kind, w5)) {
    std::copy(rec + 5, rec + std::max(5, nwords), corner);
    return;
  }
  // The copied kinds have returned by now, so CORNERS may be null for them but not from here on.
  if (!corners || IsKind(kind, "HOTSPOTS")) {
    status = -1;
    return;
  }
  int list[8] = {}, ncorn = 0;
  ExtrapolateCorners(*corners, nv6, icmplx, kind, iface, nwords, npt, rec, list, ncorn, corner, status);
}

int sf::PointCornerCount(int itype) {
  switch (itype) {
    case 20:
    case 21:
    case 24:
    case 28: return 8;
    case 25:
    case 26:
    case 30:
    case 32: return 6;
    case 31:
    case 33: return 4;
    default: return 0;
  }
}

void SFHINT(int itype, int nval, int icmplx, int ncorn, const int* list, const float* w, const float* values,
            int nwords, float* point, int& status) {
  status = 0;
  // A reference, so a listed type sets the count for later calls too. After a start or a reset an
  // unlisted type gets 8.
  int& npts = K().hint_corners;
  const int nv = icmplx + 1;
  if (nv < 1 || nval / nv < 1) {
    status = -1;
    return;
  }
  if (const int n = sf::PointCornerCount(itype)) npts = n;
  sf::InterpolatePoint(npts, nval, ncorn, list, w, values, nwords, point, status);
}

void sf::InterpolatePoint(int npts, int nval, int ncorn, const int* list, const float* w, const float* values,
                          int nwords, float* point, int& status) {
  status = 0;
  const int npt = (nwords - 5) / nval;
  // Running to the larger count refuses a list shorter than NPTS and also checks entries past NPTS
  // that the sum does not use: NCORN 4 with NPTS 6 fails at K = 4.
  for (int k = 0; k < std::max(ncorn, npts); ++k)
    if (k >= ncorn || list[k] < 1 || list[k] > npt) {
      status = -1;
      return;
    }
  for (int s = 0; s < nval; ++s) {
    float v = 0;
    for (int p = 0; p < npts; ++p) v += w[p] * values[(list[p] - 1) * nval + s];
    point[s] = v;
  }
}

namespace sf {
const StressPointDefinition& CurrentDefinition() { return D(); }
void ResetStressesForTests() { K() = Kept(); }
}  // namespace sf
