// Coordinates of check positions and the superelement transformation.
#include "fatigue/engine/positions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fatigue/core/transform.h"
#include "fatigue/engine/extrapolation.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {

// Record words are floats even where they hold numbers or codes, so they are rounded to the
// nearest integer; truncation would turn 19.9999 into 19.
int Nint(float v) { return static_cast<int>(std::lround(v)); }

// Only the first eight characters of KIND count, so every kind word it is compared with has at
// most eight.
bool IsKind(std::string_view kind, std::string_view word) {
  return FEqual(kind.substr(0, std::min<size_t>(8, kind.size())), word);
}

// The inverse superelement transformation, kept between calls with the input generation it was
// computed for.
struct PositionState {
  bool have_inverse = false;
  std::uint64_t generation = 0;
  float tinv[16] = {};
};

PositionState& S() {
  static PositionState s;
  return s;
}

void PointReport(int iel, int ierr) {
  MSGPUT("ERROR IN S/R SFCPOS WHEN READING STRESS POINT DEF.");
  MSGPUT("INTERNAL ELEMENT NO : $$$$$$ ");
  MSGINT(iel);
  MSGPUT("ERROR STATUS        : $$$$$$ ");
  MSGINT(ierr);
  MSGUSE(2);
}

// Capacity in words of each record buffer, also passed to the reads as their limit.
constexpr int kBuffer = 1000;

}  // namespace

// The matrices are worked out in double precision by SFCTRN and narrowed here; its status is
// passed on unchanged.
void SFCTRS(float* t, float* tinv, int& status) {
  double td[16], tid[16];
  SFCTRN(td, tid, status);
  // Both hold single-precision values.
  for (int i = 0; i < 16; ++i) {
    t[i] = static_cast<float>(td[i]);
    tinv[i] = static_cast<float>(tid[i]);
  }
}

// The element record gives type and nodes, and the type gives the layout table. Corner points
// start from the nodal coordinates; the other kinds, and corners outside element class 5, take
// COORD from the stress-point record, then adjust it by kind. The superelement transformation
// comes last, on whatever COORD then holds.
void SFCPOS(int iel, std::string_view kind, int isurf, std::string_view refsys, float* coord, int* extnod, int* postab,
            int& npos, int& status) {
  status = 0;
  std::vector<float> buf(kBuffer);
  int nw = 0, ierr = 0, ref[2] = {iel, 0};
  GRES73("GELMNT1", nw, ref, 1, buf.data(), kBuffer, ierr);
  if (ierr != 0 || nw < 5) {
    status = -1;
    return;
  }
  const int itype = Nint(buf[3]);
  int eclass = 0, nnod = 0;
  ELBCLS(itype, eclass, ierr);
  ELBNNE(itype, nnod, ierr);
  // At most 20 nodes, and never more than the words that follow the five leading ones of the
  // record.
  nnod = std::min({nnod, 20, nw - 5});
  std::vector<int> nodes(static_cast<size_t>(std::max(0, nnod)));
  for (int i = 0; i < nnod; ++i) nodes[i] = Nint(buf[5 + i]);
  std::vector<int> ext(nodes.size());
  float w[8];
  for (size_t i = 0; i < nodes.size(); ++i) {
    int n8 = 0, r1[1] = {nodes[i]};
    GRES73("GNODE", n8, r1, 1, w, 8, status);
    // Only the first eight words are wanted, so a longer record is no failure and its status is
    // cleared.
    if (status != 0 && status != kif::kLongerThanBuffer) return;
    status = 0;
    ext[i] = Nint(w[1]);
  }
  // Each row lists, per layout point, the element's node index counted from 1; a node may serve
  // several points. Rows run parallel to the types below, so the two must be changed together.
  static constexpr std::initializer_list<int> kTables[] = {{1, 3, 7, 5, 13, 15, 19, 17},
                                                           {3, 4, 2, 1, 7, 8, 6, 5},
                                                           {1, 2, 1, 4, 3, 1, 2, 1, 4, 3},
                                                           {1, 2, 1, 3, 1, 2, 1, 3},
                                                           {1, 2, 3, 1, 2, 3},
                                                           {1, 3, 7, 5, 1, 3, 7, 5},
                                                           {1, 3, 1, 5, 10, 12, 10, 14},
                                                           {1, 3, 5, 10},
                                                           {1, 2, 3, 4}};
  const int types[] = {20, 21, 24, 25, 26, 28, 30, 31, 33};
  std::vector<int> table;
  for (int k = 0; k < 9; ++k)
    if (types[k] == itype) table = kTables[k];
  // The stress-point definition: read before the TPRI32 table, whose grid
  // chooses it (per element, never a table chosen for another grid).
  std::vector<float> pts(kBuffer);
  int npw = 0;
  bool have_points = false;
  // Reads the record at most once per call, whichever step needs it first. On failure STATUS stays
  // set and the report is out, so callers just return.
  auto read_points = [&]() {
    if (have_points) return true;
    int r2[2] = {1, iel};
    GRES73("RDPOINTS", npw, r2, 2, pts.data(), kBuffer, status);
    if (status != 0) {
      PointReport(iel, status);
      return false;
    }
    have_points = true;
    return true;
  };
  if (itype == 32) {
    if (!read_points()) return;
    // The middle pair of digits of the grid code: 20302 % 10000 = 302, and 302 / 100 = 3.
    const int mid = (Nint(pts[6]) % 10000) / 100;
    if (mid == 3) table = {1, 2, 1, 3, 4, 5, 4, 6};
    if (mid == 2) table = {1, 2, 3, 4, 5, 6};
    if (mid == 1) table = {1, 4};
  }
  npos = static_cast<int>(table.size());
  std::fill(postab, postab + 10, 0);
  std::copy(table.begin(), table.end(), postab);
  // A type without a layout ends here with no points and STATUS 0.
  if (npos == 0) return;
  const bool shell = eclass == 2;
  std::vector<float> corners(3 * static_cast<size_t>(npos));
  for (int p = 0; p < npos; ++p) {
    const int node = table[p];
    if (node > static_cast<int>(nodes.size())) {
      status = -1;
      return;
    }
    extnod[p] = ext[node - 1];
    if (IsKind(kind, "CORN-PNT") && itype != 24 && itype != 25) {
      int n8 = 0, r1[1] = {nodes[node - 1]};
      GRES73("GCOORD", n8, r1, 1, w, 8, status);
      if (status != 0 && status != kif::kLongerThanBuffer) return;
      status = 0;
      // The nodal coordinates are also kept in CORNERS, because the stress points read below
      // overwrite COORD.
      for (int c = 0; c < 3; ++c) coord[3 * p + c] = corners[3 * p + c] = w[2 + c];
    }
  }
  int count = npos;
  if (!(eclass == 5 && IsKind(kind, "CORN-PNT"))) {
    if (!read_points()) return;
    // Word K counted from 1; beyond the words read it gives 0, so a short record can be walked to
    // its end and refused afterwards.
    auto word = [&](int k) { return k >= 1 && k <= npw ? pts[static_cast<size_t>(k - 1)] : 0.0f; };
    const int code = Nint(word(7));
    // The code packs three counts: 20302 gives NK 2, NJ 3 and NI 2. The limit of 3 each keeps the
    // indices within the 27 entries of GRID.
    const int nk = code / 10000, nj = (code / 100) % 100, ni = code % 100;
    if (nk < 1 || nk > 3 || nj < 1 || nj > 3 || ni < 1 || ni > 3) {
      status = -1;
      PointReport(iel, status);
      return;
    }
    const int ptype = Nint(word(5));
    int grid[27];
    std::fill(grid, grid + 27, -1);
    std::vector<float> sp;
    // From word 10 on, each grid place holds a number followed by three coordinates, or a lone -1
    // for a place without a point.
    int at = 10;
    for (int k = 1; k <= nk; ++k)
      for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) {
          const int v = Nint(word(at++));
          grid[(k - 1) + 3 * (j - 1) + 9 * (i - 1)] = v;
          if (v == -1) continue;
          for (int c = 0; c < 3; ++c) sp.push_back(word(at++));
        }
    if (at - 1 > npw) {
      status = -1;
      PointReport(iel, status);
      return;
    }
    // From here COUNT is the number of stress points read, which can differ from the layout's
    // NPOS.
    count = static_cast<int>(sp.size() / 3);
    std::copy(sp.begin(), sp.end(), coord);
    if (ptype != 24 && ptype != 25) {
      if (IsKind(kind, "CORN-PNT") && (ptype == 26 || ptype == 28)) {
        int cw = 0, r1[1] = {Nint(word(4))};
        std::vector<float> cbuf(kBuffer);
        GRES73("RDIELCOR", cw, r1, 1, cbuf.data(), kBuffer, status);
        if (status != 0) return;
        const int n = count / 2;
        if (cw < nk + 3 || 2 * n != npos) {
          status = -1;
          return;
        }
        const double h = cbuf[static_cast<size_t>(nk + 2)];
        for (int i = 0; i < n; ++i)
          for (int c = 0; c < 3; ++c) {
            // Half the distance between the paired points, scaled by 1 / H. With z at -0.5 and 0.5
            // and H 0.5, D is 1, so a corner at z 0 gives -1 and 1. D is formed before either
            // point is overwritten.
            const float d =
                static_cast<float>((static_cast<double>(coord[3 * (n + i) + c]) - coord[3 * i + c]) * 0.5 / h);
            coord[3 * i + c] = corners[3 * i + c] - d;
            coord[3 * (n + i) + c] = corners[3 * (n + i) + c] + d;
          }
      } else if (IsKind(kind, "SURF-PNT") && ptype != 31 && ptype != 33) {
        SFCOEX(iel, ptype, kind, isurf, grid, nk, nj, ni, count, coord, status);
      }
    }
    if (shell && (IsKind(kind, "MID-PLAN") || IsKind(kind, "MEMBRANE"))) {
      const int n = count / 2;
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
          // Both points of a pair get their mean (z 1 and 3 both become 2), so the number and
          // order of points stay the same.
          coord[3 * i + c] = (coord[3 * i + c] + coord[3 * (n + i) + c]) * 0.5f;
          coord[3 * (n + i) + c] = coord[3 * i + c];
        }
    }
  }
  if (FEqual(refsys.substr(0, std::min<size_t>(20, refsys.size())), "HIGHEST-SUPERELEMENT")) {
    PositionState& s = S();
    // The inverse is computed once per input generation; a new generation makes the stored one
    // stale.
    if (!s.have_inverse || s.generation != kif::InputGeneration()) {
      float t[16];
      int st = 0;
      SFCTRS(t, s.tinv, st);
      if (st != 0) status = st;
      s.have_inverse = true;
      s.generation = kif::InputGeneration();
    }
    for (int p = 0; p < count; ++p) {
      // The fourth coordinate 1 lets the translation part of the matrix act on the point; the
      // fourth result is dropped.
      const float v[4] = {coord[3 * p], coord[3 * p + 1], coord[3 * p + 2], 1};
      float r[4];
      MXMULT(s.tinv, v, r, 4, 4, 1);
      std::copy(r, r + 3, coord + 3 * p);
    }
  }
}

namespace sf {
// Drops the stored inverse, so the next call that needs it computes it again.
void ResetPositionsForTests() { S() = PositionState(); }
}  // namespace sf
