/*
 * Answers three separate geometry questions: the segment of a member at a relative position, the
 * local axes of an element, and the external number of an element. FGMSEG works from the model
 * database, the other two from the results file. Only GTEEXT keeps state between calls, a number
 * table that is rebuilt when the toolkit's input generation changes.
 */
#include "frame/geometry.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frame/frame_internal.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"

namespace {

using frm::Found;
using frm::Round;
using frm::Word;

constexpr auto Read = frm::ReadRecord;

}  // namespace

void FGMSEG(int iarec, int n, const float* relpos, int* iseg) {
  frm::Field len = frm::Lookup("MEM.LEN");
  float l[150];
  const int nseg = len.found ? frm::GetReals(len.tab, iarec, len.fld, l, 150) : 0;
  float total = 0;
  // Lengths count by magnitude, whatever their sign.
  for (int k = 0; k < nseg; ++k) total += std::fabs(l[k]);
  for (int i = 0; i < n; ++i) {
    const float r = relpos[i];
    // The two ends are settled directly, so rounding in the running sum cannot make the last
    // position miss its segment.
    if (std::fabs(r) < 0.0001f) {
      iseg[i] = 1;
    } else if (std::fabs(r - 1.0f) < 0.0001f) {
      iseg[i] = nseg;
    } else {
      const float x = total * r;
      float sum = 0;
      for (int k = 0; k < nseg; ++k) {
        sum += std::fabs(l[k]);
        // A position on a boundary belongs to the earlier segment. With lengths 2, 3 and 5,
        // position 0.4 gives x = 4 and segment 2, as the sums are 2 and 5.
        if (sum >= x) {
          iseg[i] = k + 1;
          break;
        }
      }
    }
  }
}

void FGELAX(int ielno, float* t, int& ierr) {
  ierr = -1;
  float el[100], c1[100], c2[100], ref[100], uv[100];
  const int nel = Read("GELMNT1", ielno, el, 100);
  if (nel < 7) return;
  int nnod = 0, st = 0;
  ELTNND(Round(el[3]), nnod, st);
  if (st == -1) return;
  // IERR 1 means that no axes can be formed; -1 means that data are missing.
  if (nnod < 2) {
    ierr = 1;
    return;
  }
  if (Read("GCOORD", Round(el[5]), c1, 100) < 5 || Read("GCOORD", Round(el[6]), c2, 100) < 5) return;
  const int nref = Read("GELREF1", ielno, ref, 100);
  if (nref < 13) return;
  int trans = Round(ref[12]);
  if (trans == 0) return;
  // A negative number stands for a list, so the last positive number among the final four words of
  // the record is taken.
  if (trans < 0) {
    trans = 0;
    for (int w = nref; w > nref - 4 && w >= 1; --w) {
      if (Round(ref[w - 1]) > 0) {
        trans = Round(ref[w - 1]);
        break;
      }
    }
    if (trans == 0) return;
  }
  if (Read("GUNIVEC", trans, uv, 100) < 5) return;
  const float p1[3] = {c1[2], c1[3], c1[4]}, p2[3] = {c2[2], c2[3], c2[4]};
  const float l = VDIST(3, p1, p2);
  // The third point lies one element length from the first node, which keeps the three points in
  // proportion for long and short elements.
  const float p3[3] = {p1[0] + l * uv[2], p1[1] + l * uv[3], p1[2] + l * uv[4]};
  // The tolerance shrinks with elements shorter than 1 but not below 1e-8: l = 0.01 gives 1e-6.
  const float tol = l >= 1.0f ? 0.0001f : 0.0001f * std::max(l, 0.0001f);
  float a[12];
  AXES3P(p1, p2, p3, tol, a, st);
  if (st != 0) {
    ierr = 1;
    return;
  }
  // Axis i of AXES3P is (a[i], a[3 + i], a[6 + i]): x the first, y the
  // third negated, z the second.
  for (int k = 0; k < 3; ++k) {
    // Each axis is stored in three consecutive values, unlike the T of FWBGEO, and T needs room
    // for 12.
    t[k] = a[3 * k];
    t[3 + k] = -a[3 * k + 2];
    t[6 + k] = a[3 * k + 1];
    t[9 + k] = 0.0f;
  }
  ierr = 0;
}

namespace {

// External numbers by internal number of the GELMNT1 records of the current
// input file, gathered in one pass and kept until the input changes.
struct ExternalNumbers {
  // The start value marks a table that has not been read for any input.
  std::uint64_t generation = ~std::uint64_t{0};
  int status = 0;
  std::unordered_map<int, int> external;
};

ExternalNumbers& Cache() {
  static ExternalNumbers c;
  return c;
}

}  // namespace

void frm::ResetGeometryForTests() { Cache() = ExternalNumbers{}; }
std::function<bool()> frm::SnapshotGeometryForTests() {
  return [kept = Cache()] {
    Cache() = kept;
    return true;
  };
}

void GTEEXT(int iint, int& iext, int& ierr) {
  ExternalNumbers& c = Cache();
  if (c.generation != kif::InputGeneration()) {
    c = ExternalNumbers{};
    // Noted before reading, so a failed status is kept as well and is not tried again until the
    // input changes.
    c.generation = kif::InputGeneration();
    int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0, st = 0;
    GNRC73("GELMNT1", nrec, maxref, nref, st);
    c.status = st;
    if (st == 0) {
      std::vector<float> buf(2000);
      for (int r = 1; r <= maxref[0]; ++r) {
        int nw = 0, ref = r;
        GRES73("GELMNT1", nw, &ref, 1, buf.data(), 2000, st);
        // Gaps in the numbering are passed over; any other failure ends the pass and keeps the
        // numbers gathered so far.
        if (st == kif::kRecordEmpty) continue;
        if (!Found(st) || nw < 3) break;
        // Word 3 is the internal number and word 2 the external one. If an internal number occurs
        // twice, emplace keeps the first.
        c.external.emplace(Round(buf[2]), Round(buf[1]));
      }
    }
  }
  if (c.status != 0) {
    ierr = c.status;
    return;
  }
  auto hit = c.external.find(iint);
  if (hit != c.external.end()) {
    iext = hit->second;
    ierr = 0;
    return;
  }
  iext = -1;
  MSGPUT("GTEEXT: Error from KIFTOOL:");
  MSGUSE(1);
  ierr = -1;
}
