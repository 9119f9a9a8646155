/*
 * Turns section dimensions into plates placed about the centroid, lists the segments or elements
 * of a member, and finds displacements between nodes. For a displacement, FGEDSP gets the end
 * nodes from the element record and their results from FGNRES, then passes both ends to FWBDSP.
 * That routine turns them into member axes, takes weights from FWSHPF, combines them in FWBINT and
 * turns the answer back if global components are wanted. The last element record read is kept
 * between calls and is reused only for the same element and input generation.
 */
#include "frame/outlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/frame_internal.h"
#include "frame/geometry.h"
#include "frame/node_results.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace {

struct Plate {
  float y1, z1, y2, z2, t;
};

// Writes two Y and two Z values per plate but one T value, so the caller's arrays need 2 * NPL, 2
// * NPL and NPL places.
void Plates(std::initializer_list<Plate> plates, int& npl, float* y, float* z, float* t) {
  npl = 0;
  for (const Plate& p : plates) {
    y[2 * npl] = p.y1;
    z[2 * npl] = p.z1;
    y[2 * npl + 1] = p.y2;
    z[2 * npl + 1] = p.z2;
    t[npl] = p.t;
    ++npl;
  }
}

// Flanges and web of an I-like section: bottom flange BB x TB, top flange
// BT x TT, web TW.
void Flanged(float h, float tw, float bt, float tt, float bb, float tb, int& npl, float* y, float* z, float* t) {
  // ZC is the centroid height above the bottom edge, the area moments divided by the area A. With
  // H 10, all thicknesses 1 and both flanges 4 wide, HW is 8, A 16 and ZC (40 + 38 + 2) / 16 = 5,
  // so the flange centre lines lie at -4.5 and 4.5. The web is drawn between those centre lines,
  // not just over its clear height HW.
  const float hw = h - tt - tb, a = bt * tt + tw * hw + bb * tb;
  const float zc = (tw * hw * (tb + hw / 2) + bt * tt * (tb + hw + tt / 2) + bb * tb * tb / 2) / a;
  const float zb = tb / 2 - zc, zt = h - zc - tt / 2;
  Plates({{-bb / 2, zb, bb / 2, zb, tb}, {0, zb, 0, zt, tw}, {-bt / 2, zt, bt / 2, zt, tt}}, npl, y, z, t);
}

}  // namespace

void FGSOUT(std::string_view type, const float* d, float seglen, int& npl, float* y, float* z, float* t, int& status) {
  npl = 0;
  status = 0;
  static constexpr std::string_view kTypes[] = {"GBARM", "GBEAMG", "GBOX",  "GCHAN",  "GCHANR", "GDOBO",
                                                "GIORH", "GIORHR", "GLSEC", "GLSECR", "GTONP",  "GUSYI"};
  const int k = WFABBR(FTrim(type), kTypes, 12);
  if (k < 1) {
    status = -1;
    return;
  }
  // The full table name replaces the caller's abbreviation, so the comparisons below can be exact.
  const std::string_view name = kTypes[k - 1];
  const float h = d[0];
  if (name == "GBARM") {
    // Centroid height of a trapezoid: H / 2 for equal widths, H / 3 when BT is 0. The dimensions
    // hold no thickness, so a tenth of the height is used for the four sides.
    const float bt = d[1], bb = d[2], zc = h * (2 * bt + bb) / (3 * (bb + bt)), th = 0.1f * h;
    Plates({{-bb / 2, -zc, bb / 2, -zc, th},
            {bb / 2, -zc, bt / 2, h - zc, th},
            {bt / 2, h - zc, -bt / 2, h - zc, th},
            {-bt / 2, h - zc, -bb / 2, -zc, th}},
           npl, y, z, t);
  } else if (name == "GBEAMG") {
    const float p2 = d[1], p4 = d[3], p5 = d[4], p8 = d[7], p9 = d[8], l = seglen;
    // Without P8 the depth is that of a rectangle one tenth as thick as it is deep: its second
    // moment h^4 / 120 is set equal to P4. For P4 = 83.33 this gives depth 10, and thickness 1
    // below.
    float h1 = p8 > 0 ? p4 / p8 : std::pow(120 * p4, 0.25f);
    float h2 = p9 > 0 ? p5 / p9 : std::pow(120 * p5, 0.25f);
    float t1, t2;
    // A segment shorter than either depth would look wider than long, so both depths are cut to
    // its length.
    if (l < h1 || l < h2) {
      h1 = h2 = l;
      t1 = t2 = 0.1f * l;
    } else {
      // Each arm of the cross gets half of P2 as its area.
      t1 = p8 > 0 ? p2 / (2 * h1) : 0.1f * h1;
      t2 = p9 > 0 ? p2 / (2 * h2) : 0.1f * h2;
    }
    // The negated tests also catch NaN, which the fourth root of a negative property gives, so
    // these values fall back to a share of the segment length.
    if (!(h1 > 0)) h1 = 0.05f * l;
    if (!(h2 > 0)) h2 = 0.05f * l;
    if (!(t1 > 0)) t1 = 0.01f * l;
    if (!(t2 > 0)) t2 = 0.01f * l;
    Plates({{0, -h1 / 2, 0, 0, t1}, {0, 0, 0, h1 / 2, t1}, {-h2 / 2, 0, 0, 0, t2}, {0, 0, h2 / 2, 0, t2}}, npl, y, z,
           t);
  } else if (name == "GBOX") {
    const float tw = d[1], tb = d[2], tt = d[3], b = d[4];
    const float hw = h - tb - tt, a = b * tt + b * tb + 2 * tw * hw;
    const float zc = (b * tt * (h - tt / 2) + b * tb * tb / 2 + 2 * tw * hw * (tb + hw / 2)) / a;
    // Flanges and webs meet at their centre lines: B 10 and TW 1 put the webs at -4.5 and 4.5.
    const float ym = (b - tw) / 2, zb = tb / 2 - zc, zt = h - zc - tt / 2;
    Plates({{-ym, zb, ym, zb, tb}, {ym, zb, ym, zt, tw}, {ym, zt, -ym, zt, tt}, {-ym, zb, -ym, zt, tw}}, npl, y, z, t);
  } else if (name == "GCHAN" || name == "GCHANR") {
    const float tw = d[1], b = d[2], tf = d[3];
    // YC is measured from the back of the web. The section is symmetric in z, so no ZC is needed.
    const float hw = h - 2 * tf, a = 2 * b * tf + tw * hw, yc = (2 * tf * b * b + tw * tw * hw) / (2 * a);
    // A nonzero flag mirrors the outline in y; the centroid stays at the origin because the sign
    // is applied after YC is subtracted.
    const float s = std::lround(d[7]) == 0 ? 1.0f : -1.0f;
    const float yw = s * (tw / 2 - yc), yt = s * (b - yc), zf = h / 2 - tf / 2;
    Plates({{yw, -zf, yt, -zf, tf}, {yw, -zf, yw, zf, tw}, {yw, zf, yt, zf, tf}}, npl, y, z, t);
  } else if (name == "GDOBO") {
    // D[2] serves as the width of both flanges, while their thicknesses differ.
    Flanged(h, d[1], d[2], d[3], d[2], d[4], npl, y, z, t);
  } else if (name == "GIORH" || name == "GIORHR" || name == "GTONP") {
    Flanged(h, d[1], d[2], d[3], d[4], d[5], npl, y, z, t);
  } else if (name == "GLSEC" || name == "GLSECR") {
    const float tw = d[1], b = d[2], tf = d[3];
    const float hw = h - tf, a = b * tf + tw * hw;
    // Both distances are taken from the outer corner, YC from the back of the upright leg and ZC
    // from the underside of the flat one.
    const float yc = (tf * b * b + hw * tw * tw) / (2 * a), zc = (b * tf * tf / 2 + tw * hw * (tf + hw / 2)) / a;
    const float s = std::lround(d[6]) == 0 ? 1.0f : -1.0f;
    const float yw = s * (tw / 2 - yc), zf = tf / 2 - zc;
    Plates({{yw, zf, s * (b - yc), zf, tf}, {yw, zf, yw, h - zc, tw}}, npl, y, z, t);
  } else {  // GUSYI
    const float tw = d[1], bt = d[2], b1 = d[3], tt = d[4], bb = d[5], b2 = d[6], tb = d[7];
    const float hw = h - tb - tt, a = bt * tt + bb * tb + tw * hw;
    // Measured from the web centre line, so the web adds no moment. B1 and B2 are the right edges
    // of the flanges: BT 10 with B1 7 spans -3 to 7 and has its centre at 2.
    const float yc = (bt * tt * (b1 - bt / 2) + bb * tb * (b2 - bb / 2)) / a;
    const float zc = (tw * hw * (tb + hw / 2) + bb * tb * tb / 2 + bt * tt * (h - tt / 2)) / a;
    const float zb = tb / 2 - zc, zt = h - zc - tt / 2;
    Plates({{b2 - yc - bb, zb, b2 - yc, zb, tb}, {-yc, zb, -yc, zt, tw}, {b1 - yc - bt, zt, b1 - yc, zt, tt}}, npl, y,
           z, t);
  }
}

void GTELEN(int iarec, std::string_view option, int& n, int* ids, float* lengths, float* relpos, int* entries) {
  const std::string opt = FPadded(option, 6);
  const bool seg = opt == "BY-SEG", ele = opt == "BY-ELE", adr = opt == "BY-ADR";
  if (!seg && !ele && !adr) {
    MSGPUT("Programming error. Sorry!");
    MSGPUT("Routine GTELEN with a $$$$$$ argument.");
    MSGTXT(FTrim(option));
    MSGUSE(0);
    MSGSYS("GTELEN");
  }
  const frm::Field con = frm::Lookup("MEM.CON"), len = frm::Lookup("MEM.LEN");
  int c[150] = {};
  float l[150] = {};
  const int nc = con.found ? frm::GetInts(con.tab, iarec, con.fld, c, 150) : 0;
  const int nl = len.found ? frm::GetReals(len.tab, iarec, len.fld, l, 150) : 0;
  n = 0;
  float total = 0;
  int last = 0;
  for (int i = 0; i < nl; ++i) {
    // Entries without a positive length are skipped but still counted in ENTRIES. LAST is left
    // alone, so an element on both sides of such an entry is still merged.
    if (!(l[i] > 0)) continue;
    const int e = i < nc ? c[i] : 0;
    total += l[i];
    // Only neighbouring entries with the same signed number merge. Elements 5, 5, 7 with lengths
    // 2, 3, 5 give IDS 5, 7, LENGTHS 5, 5, ENTRIES 1, 3 and RELPOS 0, 0.5, 1.
    if (seg || n == 0 || e != last) {
      ids[n] = e;
      lengths[n] = l[i];
      entries[n] = i + 1;
      ++n;
    } else {
      lengths[n - 1] += l[i];
    }
    last = e;
  }
  float sum = 0;
  for (int k = 0; k < n; ++k) {
    relpos[k] = total > 0 ? sum / total : 0.0f;
    sum += lengths[k];
  }
  // Set outright so that rounding in the sum can't move the end of the member; with no segments it
  // is the only value written.
  relpos[n] = 1.0f;
  if (!adr) return;
  const frm::Field nam = frm::Lookup("MEM.NAM");
  for (int k = 0; k < n; ++k) {
    int ext = -1, st = 0;
    GTEEXT(std::abs(ids[k]), ext, st);
    // Set before the lookups, so an element whose number or name can't be found keeps -1.
    ids[k] = -1;
    if (st != 0 || !nam.found) continue;
    const std::string digits = std::to_string(ext);
    // The name with an underscore wins over the bare number: for external number 12, "_12" is
    // tried before "12", each right-adjusted in 8 characters.
    int a = frm::FindByKey(nam.tab, nam.fld, frm::RightAdjusted("_" + digits, 8));
    if (a == -1) a = frm::FindByKey(nam.tab, nam.fld, frm::RightAdjusted(digits, 8));
    ids[k] = a;
  }
}

// S runs from 0 at end a to 1 at end b. H holds the cubic beam functions and G their slopes along
// the element, so L must not be zero except for "RIG". At midspan H is 0.5, L/8, 0.5, -L/8 and G
// is -1.5/L, -0.25, 1.5/L, -0.25.
void FWSHPF(float xi, float l, std::string_view shape, float* nl, float* g, float* h) {
  const float s = (xi + 1) / 2;
  nl[0] = 1 - s;
  nl[1] = s;
  const std::string_view sh = FTrimBoth(shape);
  auto begins = [&](std::string_view p) { return sh.substr(0, p.size()) == p; };
  // Translations follow the straight line between the ends. With G zero, the two bending rotations
  // come out as zero; axial movement and twist stay linear.
  if (begins("RIG")) {
    std::fill(g, g + 4, 0.0f);
    h[0] = 1 - s;
    h[1] = 0;
    h[2] = s;
    h[3] = 0;
    return;
  }
  g[0] = (6 * s * s - 6 * s) / l;
  g[1] = 3 * s * s - 4 * s + 1;
  g[2] = (6 * s - 6 * s * s) / l;
  g[3] = 3 * s * s - 2 * s;
  h[0] = 2 * s * s * s - 3 * s * s + 1;
  h[1] = l * s * (s - 1) * (s - 1);
  h[2] = 3 * s * s - 2 * s * s * s;
  h[3] = l * s * s * (s - 1);
  // Taking the chord off H[0] and H[2] leaves zero deflection at both ends. Axial movement, twist
  // and bending rotations are all returned as zero.
  if (begins("REL")) {
    std::fill(g, g + 4, 0.0f);
    h[0] -= 1 - s;
    h[2] -= s;
    nl[0] = nl[1] = 0;
  }
}

void FWBINT(const float* e, const float* nl, const float* g, const float* h, float* out) {
  out[0] = nl[0] * e[0] + nl[1] * e[6];
  out[3] = nl[0] * e[3] + nl[1] * e[9];
  out[1] = h[0] * e[1] + h[1] * e[5] + h[2] * e[7] + h[3] * e[11];
  // The rotation terms change sign against component 1, because a positive rotation about y lowers
  // z along x. Component 4 is the negative slope for the same reason.
  out[2] = h[0] * e[2] - h[1] * e[4] + h[2] * e[8] - h[3] * e[10];
  out[4] = -g[0] * e[2] + g[1] * e[4] - g[2] * e[8] + g[3] * e[10];
  out[5] = g[0] * e[1] + g[1] * e[5] + g[2] * e[7] + g[3] * e[11];
}

namespace {

// V (3) in member axes: T' V, T's columns the member axes.
void ToMember(const float* t, const float* v, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = t[3 * i] * v[0] + t[3 * i + 1] * v[1] + t[3 * i + 2] * v[2];
}
// Undoes ToMember as long as the axes are orthogonal unit vectors. OUT must not overlap V, which
// is still being read.
void ToGlobal(const float* t, const float* v, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = t[i] * v[0] + t[3 + i] * v[1] + t[6 + i] * v[2];
}

}  // namespace

void FWBDSP(std::string_view csys, std::string_view shape, float xi, float l, const float* cos, const float* re,
            const float* ce, int icpx, float* u, float* uc) {
  std::fill(u, u + 6, 0.0f);
  std::fill(uc, uc + 12, 0.0f);
  float nl[2], g[4], h[4];
  FWSHPF(xi, l, shape, nl, g, h);
  const bool global = FTrimBoth(csys).substr(0, 3) == "GLO";
  // Interpolates end values (translations and rotations at a, then at b)
  // given in global components into OUT (6).
  auto interpolate = [&](const float* ends, float* out) {
    float m[12], v[6];
    for (int k = 0; k < 4; ++k) ToMember(cos, ends + 3 * k, m + 3 * k);
    FWBINT(m, nl, g, h, v);
    if (global) {
      ToGlobal(cos, v, out);
      ToGlobal(cos, v + 3, out + 3);
    } else {
      std::copy(v, v + 6, out);
    }
  };
  // ICPX 0 gives only the real result and 1 only the complex one; another value gives both.
  if (icpx != 1) interpolate(re, u);
  if (icpx != 0) {
    float real[12], imag[12];
    // The input is grouped by node, the interpolation wants both nodes of one part together. Real
    // takes CE 0-5 and 12-17, imaginary 6-11 and 18-23.
    for (int k = 0; k < 6; ++k) {
      real[k] = ce[k];
      imag[k] = ce[6 + k];
      real[6 + k] = ce[12 + k];
      imag[6 + k] = ce[18 + k];
    }
    interpolate(real, uc);
    interpolate(imag, uc + 6);
  }
}

namespace {

// The GELMNT1 record held by FGEDSP, by element and input generation.
struct HeldElement {
  // Zero means that no record is held, since element numbers are looked up by their absolute
  // value.
  int element = 0;
  std::uint64_t generation = 0;
  int nw = 0;
  float w[55] = {};
};

HeldElement& Held() {
  static HeldElement h;
  return h;
}

}  // namespace

void frm::ResetDisplacementsForTests() { Held() = HeldElement{}; }
std::function<bool()> frm::SnapshotDisplacementsForTests() {
  return [kept = Held()] {
    Held() = kept;
    return true;
  };
}

void FGEDSP(int n, const int* e, const float* l, const float* xi, int irec, int kind, std::string_view csys,
            std::string_view shape, const float* cos, int& ical, int& icpx, FText name, float* d, float* b,
            int& status) {
  std::fill(d, d + 6 * n, 0.0f);
  std::fill(b, b + 12 * n, 0.0f);
  status = 0;
  if (irec == -1) {
    status = -1;
    return;
  }
  const bool relative = FTrimBoth(shape).substr(0, 3) == "REL";
  struct Slot {
    int node = 0;
    float r[6] = {}, c[12] = {};
  } slot[2];
  HeldElement& held = Held();
  for (int k = 0; k < n; ++k) {
    const int el = std::abs(e[k]);
    if (el != held.element || held.generation != kif::InputGeneration()) {
      // Dropped before the read, so a failed read can't leave partly overwritten words under a
      // valid element number.
      held.element = 0;
      int st = 0;
      GRES73("GELMNT1", held.nw, &el, 1, held.w, 55, st);
      if (st != 0 && st != kif::kMoreRecords && st != kif::kLastRecord) {
        std::string text(72, ' ');
        MSGT73(st, FText(text));
        MSGPUT(FTrim(text));
        MSGUSE(3);
        MSGPUT("Element $$$$$$ ");
        MSGINT(el);
        MSGPUT("Position $$ coordinate $$$$$$$$$.");
        MSGINT(k + 1);
        MSGREA(xi[k]);
        MSGUSE(0);
        status = st;
        return;
      }
      // Keeps the word access below inside the 55 words of the buffer.
      held.nw = std::clamp(held.nw, 0, 55);
      held.element = el;
      held.generation = kif::InputGeneration();
    }
    auto node = [&](int w) { return w <= held.nw ? static_cast<int>(std::lround(held.w[w - 1])) : 0; };
    // XI follows the member, so a negative element swaps its nodes. If words 6 and 7 are 101 and
    // 102, element -5 has node 102 at XI -1.
    const int na = e[k] > 0 ? node(6) : node(7), nb = e[k] > 0 ? node(7) : node(6);
    float* dk = d + 6 * k;
    float* bk = b + 12 * k;
    if (std::fabs(xi[k] + 1) < 0.001f || std::fabs(xi[k] - 1) < 0.001f) {
      FGNRES(std::fabs(xi[k] + 1) < 0.001f ? na : nb, irec, kind, ical, icpx, name, dk, bk, status);
      if (status < 0) return;
      // The chord passes through both end nodes, so the relative result there is zero. The node is
      // still read to set ICAL, ICPX, NAME and STATUS.
      if (relative) {
        std::fill(dk, dk + 6, 0.0f);
        std::fill(bk, bk + 12, 0.0f);
      }
      continue;
    }
    const int want[2] = {na, nb};
    // Each end keeps its last node result, so further positions in the same element need no new
    // reads.
    for (int s = 0; s < 2; ++s) {
      if (slot[s].node == want[s]) continue;
      FGNRES(want[s], irec, kind, ical, icpx, name, slot[s].r, slot[s].c, status);
      if (status < 0) return;
      slot[s].node = want[s];
    }
    float re[12], ce[24];
    for (int i = 0; i < 6; ++i) {
      re[i] = slot[0].r[i];
      re[6 + i] = slot[1].r[i];
    }
    for (int i = 0; i < 12; ++i) {
      ce[i] = slot[0].c[i];
      ce[12 + i] = slot[1].c[i];
    }
    FWBDSP(csys, shape, xi[k], l[k], cos, re, ce, icpx, dk, bk);
  }
}
