// Thickness and offset of layered shell elements.
#include "fatigue/engine/layers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/engine/reports.h"
#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/shape.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"

namespace {

// Turns the layer records of a layered shell into one thickness and one offset per node. It finds
// the local z-axis at the nodes, reads the layer list, then for each layer a plate or stiffener
// record with its thicknesses and offsets, and widens a bottom-to-top envelope per node.
// Thickness, offset and offset vector are written after the last layer, so a reported failure
// leaves those three untouched, while the node count of offsets may already be set.
constexpr int kBuffer = 10000, kMaxLayers = 100;

int Nint(float v) { return static_cast<int>(std::lround(v)); }

// Holds one results record at a time, its words counted from 1. A second read overwrites the
// first, so the layer list, the layer and its detail records each have a Reader of their own.
struct Reader {
  std::vector<float> buf = std::vector<float>(kBuffer);
  int nw = 0;
  // A word outside the record reads as 0, so a short record yields zero counts and references
  // instead of stale buffer contents.
  float word(int k) const { return k >= 1 && k <= nw ? buf[static_cast<size_t>(k - 1)] : 0.0f; }
  int read(std::string_view group, int ref) {
    int ierr = 0, r[1] = {ref};
    GRES73(group, nw, r, 1, buf.data(), kBuffer, ierr);
    return ierr;
  }
};

}  // namespace

void THILAY(int iext, int iel, int itype, int layref, int isup, int nnod, const double* x, const double* y,
            const double* z, int& necc, double* thk, double* off, double* vec, int& status) {
  status = 0;
  necc = 0;
  // Eight is the size of the axis and type 35 coordinate tables; type 34 has rows for six nodes,
  // so its callers must pass no more than 6.
  nnod = std::clamp(nnod, 0, 8);
  // The report of a failed step, then the call's status -1.
  auto fail = [&](int st, std::string_view called, std::string_view l1, std::string_view l2,
                  std::vector<std::string> labels, std::vector<int> values) {
    std::vector<std::string_view> lv(labels.begin(), labels.end());
    STAREP(called, "THILAY", l1, l2, lv.data(), values.data(), static_cast<int>(values.size()), st);
    CALERR(st, called.empty() ? "THILAY" : called, "THILAY", "layered elem. thickn./ecc", status);
  };
  const std::string kExt = "EXTERNAL ELEMENT NO.:", kInt = "INTERNAL ELEMENT NO.:", kType = "ELEMENT TYPE:",
                    kSup = "SUPERELEMENT REF. TO SUPEREL. IN GLOB. MODEL.:";
  // The local z-axis at every node.
  static const double k34[6][2] = {{1, 0}, {0, 1}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}};
  static const double k35x[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, k35e[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  GCON30();
  std::vector<double> tcos(static_cast<size_t>(9 * std::max(nnod, 1)));
  double axis[8][3] = {};
  for (int n = 0; n < nnod; ++n) {
    double d1[8] = {}, d2[8] = {}, shp[8] = {};
    if (itype == 34)
      DS0630(d1, d2, shp, k34[n][0], k34[n][1]);
    else
      DS0830(d1, d2, shp, k35x[n], k35e[n], k35x, k35e);
    int ierr = 0;
    RCOS30(x, y, z, d1, d2, shp, tcos.data(), iel, n + 1, nnod, 0, 6, 0, ierr);
    if (ierr != 0) {
      fail(ierr, "RCOS30", "Not possible to calc. nodal direction cosines in nodal",
           "surface of layered shell element in global model", {kExt, kInt, kType, kSup}, {iext, iel, itype, isup});
      return;
    }
    // The cosines lie as node, axis, component with the node running fastest; nnod * 2 picks the
    // third axis. With 8 nodes, node index 0 and component 1 give 0 + 16 + 24 = 40.
    for (int c = 0; c < 3; ++c) axis[n][c] = tcos[static_cast<size_t>(n + nnod * 2 + nnod * 3 * c)];
  }
  auto record_failure = [&](int st, std::string_view group, int ref, int layer) {
    fail(st, "GRES73", "Could not find element record for layered shell element", "on Results File for global model.",
         {kExt, kInt, kType, kSup, "RECORD TYPE: " + std::string(group) + ", WITH REFERENCE NO.:", "LAYER NO.:"},
         {iext, iel, itype, isup, ref, layer});
  };
  Reader lay;
  int ierr = lay.read("GSLAYER", layref);
  if (ierr != 0) return record_failure(ierr, "GSLAYER", layref, 0);
  const int nlay = Nint(lay.word(3));
  if (nlay > kMaxLayers || nlay < 0) {
    fail(-1, "", "No. of layers in a layered shell element in the global model",
         "is greater than max no. of layers in layered elements.",
         {kExt, kType, kSup, "RECORD TYPE: GSLAYER , WITH REF. NO.:", "NO. OF LAYERS:", "MAX. NO. OF LAYERS:"},
         {iext, itype, isup, layref, nlay, kMaxLayers});
    return;
  }
  // Reversed limits, so the first layer replaces both whatever its position.
  std::vector<double> bottom(static_cast<size_t>(nnod), 1e30), top(static_cast<size_t>(nnod), -1e30);
  Reader rec, aux;
  for (int l = 1; l <= nlay; ++l) {
    const int ref = Nint(lay.word(3 + l));
    bool plate = true;
    ierr = rec.read("GSLPLATE", ref);
    // These four codes mean that no plate has this reference, so the layer is tried as a
    // stiffener. Another error from the plate read stays a failure and is reported as GSLPLATE.
    if (ierr == kif::kOutsidePointerTable || ierr == kif::kRecordEmpty || ierr == kif::kReferenceNotFound ||
        ierr == kif::kNoPointerTable) {
      plate = false;
      ierr = rec.read("GSLSTIFF", ref);
    }
    if (ierr != 0) return record_failure(ierr, plate ? "GSLPLATE" : "GSLSTIFF", ref, l);
    // The eccentricity references start at word 6, so their number shifts everything after them:
    // with ne = 1 the next count is word 7 and its references start at word 8, with ne = 8 these
    // are words 14 and 15. A wrong ne would misplace n2, hence the check before it is used.
    const int ne = Nint(rec.word(5));
    if (ne != 1 && ne != nnod) {
      fail(-1, "", "No. of eccentr. for a layer in a layered shell element in",
           "the global model is not 1 or number ofelem. nodes.",
           {kExt, kType, kSup, "LAYER NO.:", "NO. OF ECCENTRICITIES:", "NO. OF ELEM. NODES:"},
           {iext, itype, isup, l, ne, nnod});
      return;
    }
    std::vector<double> t(static_cast<size_t>(nnod), 0.0), e(static_cast<size_t>(nnod), 0.0);
    const int n2 = Nint(rec.word(6 + ne));
    if (plate) {
      if (n2 != 1 && n2 != nnod) {
        fail(-1, "", "No. of thickn. for a layer in a layered shell element in",
             "the global model is not 1 or number ofelem. nodes.",
             {kExt, kType, kSup, "LAYER NO.:", "NO. OF THICKNESSES:", "NO. OF ELEM. NODES:"},
             {iext, itype, isup, l, n2, nnod});
        return;
      }
      for (int n = 0; n < nnod; ++n) {
        if (n > 0 && n2 == 1) {
          t[n] = t[0];
          continue;
        }
        const int tref = Nint(rec.word(7 + ne + n));
        ierr = aux.read("GELTH", tref);
        if (ierr != 0) return record_failure(ierr, "GELTH", tref, l);
        t[n] = aux.word(3);
      }
    } else {
      if (n2 != 1) {
        fail(-1, "", "Only one cross sect. allowed for stiffener of layered",
             "shell elem. Problem in the global model Results File.",
             {kExt, kInt, kType, kSup, "LAYER NO.:", "NO. OF CROSS SECTIONS:"}, {iext, iel, itype, isup, l, n2});
        return;
      }
      const int key[1] = {Nint(rec.word(7 + ne))};
      int nw = 0, irec = 0;
      KIFGIF("GBARM", nw, key, 1, aux.buf.data(), kBuffer, irec, ierr);
      // KIFGIF fills the buffer without Reader::read, so word() sees the new record only once its
      // length is stored.
      aux.nw = nw;
      if (ierr != 0 || irec == 0) {
        fail(ierr != 0 ? ierr : kif::kRecordEmpty, "KIFGIF", "Could not find element record for layered shell element",
             "on Results File for global model.",
             {kExt, kInt, kType, kSup, "RECORD TYPE: GBARM   , WITH REFERENCE NO.:", "LAYER NO.:"},
             {iext, iel, itype, isup, key[0], l});
        return;
      }
      std::fill(t.begin(), t.end(), aux.word(3));
    }
    for (int n = 0; n < nnod; ++n) {
      // A single reference in word 6 serves every node; 0 means no offset and leaves e at 0.
      const int eref = Nint(rec.word(6 + (ne == 1 ? 0 : n)));
      if (eref == 0) continue;
      necc = nnod;
      ierr = aux.read("GECC", eref);
      if (ierr != 0) return record_failure(ierr, "GECC", eref, l);
      const int kind = Nint(aux.word(3));
      if (kind == 2) {
        fail(-1, "", "Eccentricities only in local Z-dir. impl. for layered",
             "shell elem. Problem in the global model Results File.",
             {kExt, kInt, kType, kSup, "NO. OF LAYERS:", "LAYER NO.:"}, {iext, iel, itype, isup, nlay, l});
        return;
      }
      if (kind == 1) e[n] = aux.word(4);
    }
    for (int n = 0; n < nnod; ++n) {
      // Gaps between layers count and overlaps do not count twice. A plate of 10 at offset 0 spans
      // -5 to 5, a stiffener of 100 at -55 spans -105 to -5: thickness 110, offset -50.
      bottom[n] = std::min(bottom[n], e[n] - t[n] / 2);
      top[n] = std::max(top[n], e[n] + t[n] / 2);
    }
  }
  for (int n = 0; n < nnod; ++n) {
    // Without layers the limits are still 1e30 and -1e30, so both results are set to 0 instead.
    thk[n] = nlay > 0 ? top[n] - bottom[n] : 0;
    off[n] = nlay > 0 ? (top[n] + bottom[n]) / 2 : 0;
    for (int c = 0; c < 3; ++c) vec[3 * n + c] = off[n] * axis[n][c];
  }
}
