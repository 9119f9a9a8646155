/*
 * Derives section forces along a beam element by statics instead of reading them at every section.
 * FWELOD goes through the basic loadcases of a combination record, has FWBGEO supply the geometry
 * once, and stores each load in element terms as a distributed piece or a concentrated load.
 * FWSFEL then starts from the forces at the first result point and adds the effect of the loads
 * lying before the section. The ElementLoads object carries the data between the two, so FWELOD
 * has to succeed before FWSFEL is called with the same object and LE.
 */
#include "frame/element_loads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/frame_internal.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"

namespace {

using frm::Found;
using frm::Round;
using frm::Word;

constexpr auto Read = frm::ReadRecord;

// A zero vector stays zero, which avoids a division by zero.
void Unit(float* v) {
  const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 0)
    for (int k = 0; k < 3; ++k) v[k] /= n;
}

// Q in element axes: T Q (T's rows are the axes).
void Turn(const float* t, int tflag, const float* q, float f, float* out) {
  // T is stored by columns, so axis i is spread over t[i], t[i + 3] and t[i + 6]. With any TFLAG
  // but 1 the vector is only scaled by F.
  for (int i = 0; i < 3; ++i) {
    if (tflag == 1)
      out[i] = f * (t[i] * q[0] + t[i + 3] * q[1] + t[i + 6] * q[2]);
    else
      out[i] = f * q[i];
  }
}

}  // namespace

void FWBGEO(int ielno, int& itype, float* coord, float& l, float& le, float& a1, float& a2, float* t, int& ierr) {
  // Stays -1 until the work is done, so each plain early return reports an unreadable element;
  // ITYPE and L may already be set by then.
  ierr = -1;
  l = -1;
  a1 = a2 = 0;
  float el[100], c1[20], c2[20], ref[100], ecc[20], uv[20];
  const int nel = Read("GELMNT1", ielno, el, 100);
  if (nel < 4) return;
  itype = Round(el[3]);
  int n1 = 0, n2 = 0;
  if (itype == 15) {
    n1 = Round(Word(el, nel, 6));
    n2 = Round(Word(el, nel, 7));
  } else if (itype == 23) {
    // Word counts from 1. Type 23 has three nodes, so its second end is in word 8, not word 7.
    n1 = Round(Word(el, nel, 6));
    n2 = Round(Word(el, nel, 8));
  } else {
    return;
  }
  if (Read("GCOORD", n1, c1, 20) < 5 || Read("GCOORD", n2, c2, 20) < 5) return;
  float p1[3] = {c1[2], c1[3], c1[4]}, p2[3] = {c2[2], c2[3], c2[4]};
  l = VDIST(3, p1, p2);
  float e1[3] = {p1[0], p1[1], p1[2]}, e2[3] = {p2[0], p2[1], p2[2]};
  bool end1 = false, end2 = false;
  const int nref = Read("GELREF1", ielno, ref, 100);
  if (nref >= 12) {
    const int number = Round(Word(ref, nref, 12));
    int first = number, last = number;
    // A positive number holds for both ends. A negative one means a list with one number per node,
    // which starts at word 14 after the lists announced by negative words 10 and 11. With type 15
    // and only word 10 negative besides word 12, start is 14 + 2 = 16, and the ends use words 16
    // and 17.
    if (number < 0) {
      const int nn = itype == 15 ? 2 : 3;
      int start = 14;
      if (Word(ref, nref, 10) < 0) start += nn;
      if (Word(ref, nref, 11) < 0) start += nn;
      first = Round(Word(ref, nref, start));
      last = Round(Word(ref, nref, start + nn - 1));
    }
    // An end without an eccentricity, or with an unreadable one, stays at its node and returns
    // false.
    auto shift = [&](int num, float* e) {
      if (num <= 0 || Read("GECCEN", num, ecc, 20) < 5) return false;
      for (int k = 0; k < 3; ++k) e[k] += ecc[2 + k];
      return true;
    };
    end1 = shift(first, e1);
    end2 = shift(last, e2);
  }
  if (end1 || end2) {
    le = VDIST(3, e1, e2);
    float q[3], dist = 0, par = 0;
    if (end1) {
      // The node is projected on the line between the shifted ends, where par is 0 at e1 and 1 at
      // e2. The offsets are positive when the node lies outside that line: with le = 10, par =
      // -0.05 gives a1 = 0.5, and par = 1.03 at the other end gives a2 = 0.3.
      PNTLIN(p1, e1, e2, 3, q, dist, par);
      a1 = -par * le;
    }
    if (end2) {
      PNTLIN(p2, e1, e2, 3, q, dist, par);
      a2 = (par - 1) * le;
    }
  } else {
    le = l;
  }
  for (int k = 0; k < 3; ++k) {
    coord[k] = e1[k];
    coord[3 + k] = e2[k];
  }
  int trans[10] = {0}, nval = 0, st = 0;
  KIFGF1("TRANSNO", ielno, 10, nval, trans, st);
  // From here on failures give -2; the lengths, offsets and COORD are already valid.
  if ((st != 0 && st != 1) || nval < 1 || trans[0] <= 0) {
    ierr = -2;
    return;
  }
  if (Read("GUNIVEC", trans[0], uv, 20) < 5) {
    ierr = -2;
    return;
  }
  float x[3] = {e2[0] - e1[0], e2[1] - e1[1], e2[2] - e1[2]}, v[3] = {uv[2], uv[3], uv[4]}, y[3], z[3];
  Unit(x);
  Unit(v);
  // The unit vector need not be normal to the element: y is normal to both, and z = x cross y is
  // the part of v normal to x. For x = (1, 0, 0) and v = (0, 0, 1) this gives y = (0, 1, 0) and z
  // = (0, 0, 1).
  VCROSS(v, x, y);
  Unit(y);
  VCROSS(x, y, z);
  Unit(z);
  for (int k = 0; k < 3; ++k) {
    t[3 * k] = x[k];
    t[3 * k + 1] = y[k];
    t[3 * k + 2] = z[k];
  }
  ierr = 0;
}

namespace {

// True when the list of pieces (or of points) has room for one more.
bool Room(const frm::ElementLoads& loads, bool piece, bool complex) {
  // The vectors could grow further; the limit comes from the capacity in values. With 2000 values,
  // 249 real pieces fit (1 + 249 * 8 = 1993) and a 250th would need 2001.
  const int each = piece ? (complex ? 14 : 8) : (complex ? 11 : 8);
  const int count = static_cast<int>(piece ? loads.pieces.size() : loads.points.size());
  return 1 + (count + 1) * each <= loads.capacity;
}

}  // namespace

void FWELOD(int ielno, const float* rec, int nw, int icpx, int tflag, float& l, float& le, float* t,
            frm::ElementLoads& loads, int& ierr) {
  loads.pieces.clear();
  loads.points.clear();
  // A plain return further down reports -1. After a failure the lists may hold the loads gathered
  // so far.
  ierr = -1;
  const int nbasic = std::max(0, Round(Word(rec, nw, 4)));
  int itype = 0;
  float coord[6], a1 = 0, a2 = 0;
  bool geometry = false;
  const bool complex = icpx == 1;
  for (int b = 0; b < nbasic; ++b) {
    // Each basic loadcase takes three words from word 5 on: number, factor and phase in radians.
    // The second one (b = 1) is in words 8, 9 and 10. Only the cosine part is used, so a phase of
    // pi reverses the load.
    const int w = 5 + 3 * b;
    if (w + 2 > nw) break;
    const int lcase = Round(rec[w - 1]);
    const float f = rec[w] * std::cos(rec[w + 1]);
    // The geometry is read only when there is a loadcase to treat. Without one, L, LE and T are
    // left as the caller passed them and IERR is 0.
    if (!geometry) {
      int st = 0;
      FWBGEO(ielno, itype, coord, l, le, a1, a2, t, st);
      if (st != 0) return;
      geometry = true;
    }
    const char* group = itype == 23 ? "BELLO2" : "BELOAD1";
    float buf[128];
    int n = 0, st = 0, mx = 128;
    const int refs[2] = {lcase, ielno};
    GRES73(group, n, refs, 2, buf, 128, st);
    while (Found(st)) {
      n = std::clamp(n, 0, 128);
      if (itype == 23) {
        // Integer division lets 9, 10 and 11 pass in word 7. Anything else, or a complex case,
        // ends with -1.
        if (complex || Round(Word(buf, n, 7)) / 3 != 3) return;
        float q[3][3];
        for (int k = 0; k < 3; ++k) {
          const float raw[3] = {Word(buf, n, 11 + 3 * k), Word(buf, n, 12 + 3 * k), Word(buf, n, 13 + 3 * k)};
          Turn(t, tflag, raw, f, q[k]);
        }
        // The three node intensities make two linear pieces that share the middle one. For l = 6
        // they cover 0 to 3 and 3 to 6.
        for (int k = 0; k < 2; ++k) {
          if (!Room(loads, true, complex)) {
            ierr = -2;
            return;
          }
          frm::ElementLoads::Piece p;
          p.s = k == 0 ? 0.0f : l / 2;
          p.e = k == 0 ? l / 2 : l;
          std::copy(q[k], q[k] + 3, p.q1);
          std::copy(q[k + 1], q[k + 1] + 3, p.q2);
          loads.pieces.push_back(p);
        }
      } else {
        const bool offsets = Round(Word(buf, n, 5)) != 0;
        const float b1 = offsets ? a1 : 0.0f, b2 = offsets ? a2 : 0.0f;
        // Integer division lets 6 and 7 pass in word 9.
        if (Round(Word(buf, n, 9)) / 2 != 3) return;
        const int type = std::abs(Round(Word(buf, n, 3)));
        float raw[4][3];
        for (int k = 0; k < 4; ++k)
          for (int i = 0; i < 3; ++i) raw[k][i] = Word(buf, n, 11 + 3 * k + i);
        const float w7 = Word(buf, n, 7), w8 = Word(buf, n, 8);
        if (type == 1 && (icpx == 0 || icpx == 1)) {
          if (!Room(loads, true, complex)) {
            ierr = -2;
            return;
          }
          frm::ElementLoads::Piece p;
          // Words 7 and 8 are distances from the two ends, moved to the shifted ends by the
          // offsets. With le = 10, b1 = 0.5, b2 = 0.3, w7 = 2 and w8 = 1, the piece runs from 1.5
          // to 9.3.
          p.s = std::max(0.0f, w7 - b1);
          p.e = le + b2 - w8;
          Turn(t, tflag, raw[0], f, p.q1);
          Turn(t, tflag, raw[1], f, p.q2);
          if (complex) {
            Turn(t, tflag, raw[2], f, p.q1i);
            Turn(t, tflag, raw[3], f, p.q2i);
          }
          loads.pieces.push_back(p);
        } else if (type == 2) {
          if (!Room(loads, false, complex)) {
            ierr = -2;
            return;
          }
          // The load is replaced by its resultant at the middle of the loaded length. The numbers
          // above give len = 7.8 and a = 1.5 + 3.9 = 5.4.
          const float len = b1 + le + b2 - (w7 + w8);
          frm::ElementLoads::Point p;
          p.a = w7 - b1 + len / 2;
          float sum[3], sumi[3];
          for (int i = 0; i < 3; ++i) {
            sum[i] = len * (raw[0][i] + raw[1][i]) / 2;
            sumi[i] = len * (raw[2][i] + raw[3][i]) / 2;
          }
          Turn(t, tflag, sum, f, p.p);
          if (complex) Turn(t, tflag, sumi, f, p.pi);
          loads.points.push_back(p);
        }
      }
      // Further records with the same references are fetched one by one into the same buffer, so a
      // record must be fully used before this point.
      if (st != kif::kMoreRecords) break;
      std::string name = FPadded(group, 8);
      GREC73(FText(name), n, buf, mx, st);
      if (st < 0) {
        ierr = -3;
        return;
      }
    }
  }
  ierr = 0;
}

// B is overwritten, so it must hold the far value on entry, and LEN must not be zero. A = 2, B =
// 6, LEN = 4 and X = 1 give 3.
void FWLINT(float a, float& b, float len, float x) { b = a + (b - a) * x / len; }

void FWSFEL(int icpx, int ncomp, const int* pos, float xi, float le, const float* forces, int nw,
            const frm::ElementLoads& loads, float* f6, float* f12, int& ierr) {
  ierr = 0;
  (void)ncomp;
  const bool complex = icpx == 1;
  // Halves: 0 the real part, 1 the imaginary part.
  float f[2][6] = {};
  for (int i = 0; i < 6; ++i) {
    const int p = pos[i];
    // A component that is not in the record keeps the value 0.
    if (p < 1 || p > 6) continue;
    if (complex) {
      // Complex records hold real and imaginary parts in pairs: component 1 is in words 6 and 7,
      // component 2 in words 8 and 9.
      f[0][i] = Word(forces, nw, 4 + 2 * p);
      f[1][i] = Word(forces, nw, 5 + 2 * p);
    } else {
      f[0][i] = Word(forces, nw, 5 + p);
    }
  }
  const int halves = complex ? 2 : 1;
  // XI from -1 to 1 becomes a distance from 0 to LE.
  const float x = (xi + 1) * le / 2;
  for (int h = 0; h < halves; ++h) {
    float* v = f[h];
    // The end shears are carried to the section with the full arm x. This must come before the
    // loads change v[1] and v[2], since each load brings its moment with its own arm.
    v[4] -= x * v[2];
    v[5] += x * v[1];
  }
  for (const frm::ElementLoads::Point& p : loads.points) {
    if (!(p.a < x && p.a >= 0)) continue;
    // A load at the very start counts half and acts as if at le / 200. With le = 10, x = 5 and a y
    // load of 8, the shear changes by 4 and v[5] by 4 * 4.95 = 19.8.
    const bool start = p.a < 1e-12f;
    const float share = start ? 0.5f : 1.0f, d = start ? x - le / 200 : x - p.a;
    for (int h = 0; h < halves; ++h) {
      const float* q = h == 0 ? p.p : p.pi;
      float* v = f[h];
      v[0] -= share * q[0];
      v[1] += share * q[1];
      v[2] -= share * q[2];
      v[4] += d * share * q[2];
      v[5] += d * share * q[1];
    }
  }
  for (const frm::ElementLoads::Piece& p : loads.pieces) {
    if (!(p.s < x && p.e >= 0)) continue;
    for (int h = 0; h < halves; ++h) {
      float q1[3], q2[3];
      std::copy(h == 0 ? p.q1 : p.q1i, (h == 0 ? p.q1 : p.q1i) + 3, q1);
      std::copy(h == 0 ? p.q2 : p.q2i, (h == 0 ? p.q2 : p.q2i) + 3, q2);
      float e = p.e;
      // Only the part before the section acts, so the end intensity is first interpolated at x.
      // The copies q1 and q2 leave the stored piece intact for the next section.
      if (e > x) {
        for (int i = 0; i < 3; ++i)
          if (std::fabs(q2[i] - q1[i]) > 1e-12f) FWLINT(q1[i], q2[i], e - p.s, x - p.s);
        e = x;
      }
      const float len = e - p.s;
      float total[3], moment[3];
      for (int i = 0; i < 3; ++i) {
        total[i] = len * (q1[i] + q2[i]) / 2;
        // Resultant times its arm to the section. A piece from 0 to 8 rising from 0 to 4, cut at x
        // = 6, has q2 = 3, total 9 and moment 6 * (9 - 6) = 18, which is 9 at an arm of 2.
        moment[i] = len * ((x - p.s) * (q1[i] + q2[i]) / 2 - len * (q1[i] + 2 * q2[i]) / 6);
      }
      float* v = f[h];
      v[0] -= total[0];
      v[1] += total[1];
      v[2] -= total[2];
      v[4] += moment[2];
      v[5] += moment[1];
    }
  }
  if (complex) {
    for (int i = 0; i < 6; ++i) {
      f12[i] = f[0][i];
      f12[6 + i] = f[1][i];
    }
  } else {
    std::copy(f[0], f[0] + 6, f6);
  }
}
