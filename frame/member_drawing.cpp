/*
 * Draws one member as lines or solids, undeformed, deformed or both, with its labels, values and
 * marks. DSPMEM first lets ReadMember fill a MemberView, which the drawing steps then share;
 * solids also need ReadSolids before either solid step. Positions along the member are fractions
 * from 0 to 1 between its ends, turned into points by Along. Colours are set in the global
 * graphics state just before the primitive that uses them, so the order of these calls matters. A
 * step returns false when a primitive reports -1, and DSPMEM then stops.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "frame/display.h"
#include "frame/frame_internal.h"
#include "frame/helpers.h"
#include "frame/outlines.h"
#include "graphics/display/colours.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/display/texts.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace {

// Bounds the reads into the segment arrays of MemberView, which are one or two places longer
// because RELPOS needs an extra entry.
constexpr int kMaxSegments = 150;
// Width of one label line; Labels::Set pads each line to it, so that the lines lie at equal
// distances in one block.
constexpr int kLine = 72;

using Vec = std::array<float, 3>;

Vec At(const Vec& x1, const Vec& d, float s) { return {x1[0] + d[0] * s, x1[1] + d[1] * s, x1[2] + d[2] * s}; }

using frm::GetColour;
using frm::PutColour;

// Label lines of the member (slot 0) and of its joints (slots 1, 2).
struct Labels {
  std::vector<std::string> member;
  std::vector<std::string> joint[2];
  // Index of the line in MEMBER that DrawSegmentLines rewrites for each segment; -1 when that
  // label is off.
  int section = -1, material = -1;  // reserved member lines

  static void Set(int id, int slot, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::string flat;
    for (const std::string& l : lines) flat += FPadded(l, kLine);
    // The count passed is at most 2, so the order in which lines were added decides which ones
    // count: name, section, material, value.
    DWSLAB(id, slot, std::min<int>(static_cast<int>(lines.size()), 2), flat.data(), kLine);
  }
};

// Adds TEXT to LINES; with SPLIT and no line yet, "A(B)" becomes A and B.
void AddValueLine(std::vector<std::string>& lines, const std::string& text, bool split) {
  const std::string_view t = FTrim(text);
  const std::size_t open = t.find('(');
  // "12.5(LC3)" becomes " 12.5" and " LC3". With a name or another line already present, the text
  // stays whole on one line.
  if (split && lines.empty() && !t.empty() && t.back() == ')' && open != std::string_view::npos) {
    lines.emplace_back(" " + std::string(t.substr(0, open)));
    lines.emplace_back(" " + std::string(t.substr(open + 1, t.size() - open - 2)));
    return;
  }
  lines.emplace_back(text);
}

// The value text of V in 8 characters, left-adjusted.
std::string ValueText(float v, bool low) {
  std::string t(8, ' ');
  int len = 0;
  // Low values: 20000 uses "Pretty", 250 uses F6.0 and 7.5 uses F4.1. Otherwise 0.8 uses "Pretty",
  // 2.5 uses F4.2 and 30 "Pretty" again. The bounds 1 and 10 belong to the lower range.
  const char* form = low ? (v > 10000 ? "Pretty"
                            : v > 10  ? "(F6.0)"
                                      : "(F4.1)")
                         : (v <= 1    ? "Pretty"
                            : v <= 10 ? "(F4.2)"
                                      : "Pretty");
  WFRTOC(v, "Left", form, 0, FText(t), 8, len);
  return t;
}

bool Drawn(int st, int& status) {
  // Only -1 counts as a failure; another nonzero status lets the drawing go on.
  if (st != -1) return true;
  status = -3;
  return false;
}

// The text of entry E (from 1) of a block of 8-character entries; blank
// past its end.
std::string Entry8(const std::string& block, int e) {
  // Entry 2 starts at character 8. E must be at least 1, which the entry numbers from FGMSGL are;
  // a last entry shorter than 8 characters counts as blank.
  const std::size_t at = static_cast<std::size_t>(8 * (e - 1));
  return at + 8 <= block.size() ? block.substr(at, 8) : std::string(8, ' ');
}

// A segment's section as a solid: its type and dimensions, and the radii
// of a pipe (and of a second pipe, which makes it a cone).
struct Solid {
  std::string type;
  float dims[20] = {};
  int ndim = 0;
  // A radius of -1 means that the section is no pipe, and the outline of TYPE and DIMS is drawn
  // instead.
  float r1 = -1, r2 = -1;
};

// One member as it is drawn: its joints and ends (moved by the
// eccentricities), its labels and orientation, its segments and their
// solids.
struct MemberView {
  MemberView(int a, const frm::MemberDrawing& drawing) : iarec(a), d(drawing) {}
  int iarec = 0;
  // Held by reference, so the MemberDrawing must outlive the view.
  const frm::MemberDrawing& d;
  int joints[2] = {-1, -1};
  // X1 and X2 are the ends after the eccentricities, J1 and J2 the joints themselves, and DV runs
  // from X1 to X2. Lines and solids use the ends, joint marks and joint texts the joints.
  Vec x1{}, x2{}, j1{}, j2{}, dv{};
  bool first_end = false, last_end = false;  // end segments of their own
  Labels lab;
  float cosv[12] = {};
  // Direction in which section outlines are turned and the orientation arrow points.
  float orient[3] = {};
  // ENTRIES[i] is the stored entry, from 1, behind drawn segment i; SECTIONS, SECONDS and
  // MATERIALS must be indexed with it and not with i.
  int nseg = 0, elements[kMaxSegments + 1] = {}, entries[kMaxSegments + 1] = {};
  float lengths[kMaxSegments + 1] = {}, relpos[kMaxSegments + 2] = {};
  std::string sections, seconds, materials;
  std::vector<Solid> solids;
  frm::Field secf, se2, matf;  // the fields of the sections and materials

  // With a single segment, i is both first and last, and either flag makes it an end.
  bool IsEnd(int i) const { return (i == 0 && first_end) || (i == nseg - 1 && last_end); }
  // The point at the relative position S between the ends.
  Vec Along(float s) const { return At(x1, dv, s); }
};

// The member's joints, ends and labels; false (STATUS -1 or -2, with a
// message) when its address or a joint's is illegal.
bool ReadMember(MemberView& m, int& status) {
  const frm::MemberDrawing& d = m.d;
  const int iarec = m.iarec;
  int lcname = 1;
  DAGEIC("LOADCASE NAME", lcname);
  if (iarec == -1) {
    MSGPUT("Error in DSPMEM: Member address illegal");
    MSGPUT("IARMEM=$$$$$$$$");
    MSGINT(iarec);
    MSGUSE(1);
    status = -1;
    return false;
  }
  const frm::Field nam = frm::Lookup("MEM.NAM"), jnt = frm::Lookup("MEM.JNT"), len = frm::Lookup("MEM.LEN"),
                   cosf = frm::Lookup("MEM.COS");
  m.secf = frm::Lookup("MEM.SEC"), m.se2 = frm::Lookup("MEM.SE2"), m.matf = frm::Lookup("MEM.MAT");
  const frm::Field jnam = frm::Lookup("JNT.NAM"), xyz = frm::Lookup("JNT.XYZ");
  frm::GetInts(jnt.tab, iarec, jnt.fld, m.joints, 2);
  if (m.joints[0] == -1 || m.joints[1] == -1) {
    MSGPUT("Error in DSPMEM: Joint address illegal");
    MSGPUT("IARMEM=$$$$$$$$, IARJNT=($$$$$$$$,$$$$$$$$)");
    MSGINT(iarec);
    MSGINT(m.joints[0]);
    MSGINT(m.joints[1]);
    MSGUSE(1);
    status = -2;
    return false;
  }
  frm::GetReals(xyz.tab, m.joints[0], xyz.fld, m.x1.data(), 3);
  frm::GetReals(xyz.tab, m.joints[1], xyz.fld, m.x2.data(), 3);
  // The joint positions are kept before the eccentricities move X1 and X2.
  m.j1 = m.x1, m.j2 = m.x2;
  float lens[kMaxSegments] = {};
  const int nlen = frm::GetReals(len.tab, iarec, len.fld, lens, kMaxSegments);
  // The stored lengths are tested here, not the drawn segments. Lengths 0, 5, 0 mean no end
  // segments, so the one segment drawn is plain; 1, 5, 0 make only the first an end.
  m.first_end = nlen > 0 && lens[0] > 1e-5f, m.last_end = nlen > 0 && lens[nlen - 1] > 1e-5f;
  float ecc[6] = {};
  int est = 0;
  // EST needs no test: ECC is all zeros when no eccentricity applies.
  FGMECC(iarec, ecc, est);
  for (int c = 0; c < 3; ++c) m.x1[c] += ecc[c], m.x2[c] += ecc[3 + c];
  m.dv = {m.x2[0] - m.x1[0], m.x2[1] - m.x1[1], m.x2[2] - m.x1[2]};

  Labels& lab = m.lab;
  if (d.member_labels[0] == 1)
    lab.member.push_back(" " + std::string(FTrimBoth(frm::GetText(nam.tab, iarec, nam.fld, 8))));
  for (int j = 0; j < 2; ++j)
    if (d.joint_labels[0] == 1)
      lab.joint[j].push_back(" " + std::string(FTrimBoth(frm::GetText(jnam.tab, m.joints[j], jnam.fld, 8))));
  if (d.member_labels[1] == 1) {
    // The line's index is taken before the blank is added, so it points at that blank.
    // DrawSegmentLines fills it in, since the section can differ between segments.
    lab.section = static_cast<int>(lab.member.size());
    lab.member.emplace_back(" ");
  }
  if (d.member_labels[2] == 1) {
    lab.material = static_cast<int>(lab.member.size());
    lab.member.emplace_back(" ");
  }
  // The value goes last. When LOADCASE NAME is 2 it may be split in two, but only if no name,
  // section or material line stands before it.
  if (d.value_labels[0] == 1) AddValueLine(lab.member, d.value_texts[0], lcname == 2);
  for (int j = 0; j < 2; ++j)
    if (d.value_labels[1 + j] == 1) AddValueLine(lab.joint[j], d.value_texts[1 + j], lcname == 2);

  frm::GetReals(cosf.tab, iarec, cosf.fld, m.cosv, 12);
  // The third group of three values in MEM.COS.
  m.orient[0] = m.cosv[6], m.orient[1] = m.cosv[7], m.orient[2] = m.cosv[8];
  return true;
}

// The segments and, from their sections, their solids.
void ReadSolids(MemberView& m) {
  const frm::Field &secf = m.secf, &se2 = m.se2;
  FGMSGL(m.iarec, m.nseg, m.elements, m.lengths, m.relpos, m.entries);
  frm::GetTexts(secf.tab, m.iarec, secf.fld, m.sections, 8, kMaxSegments);
  if (se2.found) frm::GetTexts(se2.tab, m.iarec, se2.fld, m.seconds, 8, kMaxSegments);
  m.solids.resize(static_cast<std::size_t>(m.nseg));
  for (int i = 0; i < m.nseg; ++i) {
    Solid& s = m.solids[static_cast<std::size_t>(i)];
    int ids = 0, a = -1, st = 0;
    FGCADR("SEC", Entry8(m.sections, m.entries[i]), ids, a, st);
    // A deleted section, status -1, is passed over as well, although its address is known. The
    // solid then keeps its blank type and no dimensions.
    if (a != -1 && st >= 0) {
      std::string type(8, ' ');
      FGTMRF("GEO", a, ids, FText(type), s.dims, s.ndim);
      s.type = type;
      // The radius is half the second dimension: 0.5 gives 0.25.
      if (FTrim(type) == "GPIPE" && s.ndim >= 2) s.r1 = s.dims[1] / 2;
    }
    const std::string second = Entry8(m.seconds, m.entries[i]);
    // A second section matters only when it is a pipe too; its radius then turns the tube into a
    // cone.
    if (!m.seconds.empty() && !FTrim(second).empty()) {
      FGCADR("SEC", second, ids, a, st);
      if (a != -1 && st == 0) {
        std::string type(8, ' ');
        float dims[20];
        int n = 0;
        FGTMRF("GEO", a, ids, FText(type), dims, n);
        if (FTrim(type) == "GPIPE" && n >= 2) s.r2 = dims[1] / 2;
      }
    }
  }
}

// The undeformed solids: cones, tubes (end segments in their colour) and
// prisms of the section outlines; false (STATUS -3) when one fails.
bool DrawSolids(const MemberView& m, int& status) {
  const frm::MemberDrawing& d = m.d;
  PutColour("POLYGON-SURFACE", d.colours[0]);
  for (int i = 0; i < m.nseg; ++i) {
    const Solid& s = m.solids[static_cast<std::size_t>(i)];
    const Vec p1 = m.Along(m.relpos[i]), p2 = m.Along(m.relpos[i + 1]);
    const float x[2] = {p1[0], p2[0]}, y[2] = {p1[1], p2[1]}, z[2] = {p1[2], p2[2]};
    int st = 0;
    // The cone is tested first, because a cone also has R1 > 0 and would otherwise be drawn as a
    // tube. Each branch that changes the surface colour sets it back for the next segment.
    if (s.r1 > 0 && s.r2 > 0) {
      PutColour("POLYGON-SURFACE", d.colours[4]);
      DWDCON(m.iarec, x, y, z, s.r1, s.r2, st);
      PutColour("POLYGON-SURFACE", d.colours[0]);
    } else if (s.r1 > 0) {
      if (m.IsEnd(i)) PutColour("POLYGON-SURFACE", d.colours[2]);
      DWDTUB(m.iarec, x, y, z, s.r1, st);
      if (m.IsEnd(i)) PutColour("POLYGON-SURFACE", d.colours[0]);
    } else {
      int npl = 0, ost = 0;
      float ys[8] = {}, zs[8] = {}, t[4] = {};
      // The outline depends on the segment's length as well as on the section, so it is made
      // afresh for each segment.
      FGSOUT(s.type, s.dims, m.lengths[i], npl, ys, zs, t, ost);
      DWDPRI(m.iarec, x, y, z, m.orient, npl, ys, zs, t, st);
    }
    if (!Drawn(st, status)) return false;
  }
  return true;
}

// The undeformed member as lines per segment, each labelled with its
// section and material (end segments in their colour); false (STATUS -3)
// when one fails.
bool DrawSegmentLines(MemberView& m, int& status) {
  const frm::MemberDrawing& d = m.d;
  const frm::Field &secf = m.secf, &matf = m.matf;
  Labels& lab = m.lab;
  FGMSGL(m.iarec, m.nseg, m.elements, m.lengths, m.relpos, m.entries);
  frm::GetTexts(secf.tab, m.iarec, secf.fld, m.sections, 8, kMaxSegments);
  frm::GetTexts(matf.tab, m.iarec, matf.fld, m.materials, 8, kMaxSegments);
  for (int i = 0; i < m.nseg; ++i) {
    PutColour("ELEMENT-EDGE", m.IsEnd(i) ? d.colours[2] : d.colours[0]);
    if (lab.section >= 0)
      lab.member[static_cast<std::size_t>(lab.section)] =
          " " + std::string(FTrimBoth(Entry8(m.sections, m.entries[i])));
    if (lab.material >= 0)
      lab.member[static_cast<std::size_t>(lab.material)] =
          " " + std::string(FTrimBoth(Entry8(m.materials, m.entries[i])));
    // The labels must be set before DWDELE draws the element, and again for each segment, as the
    // section and material lines have just changed. Joint labels go only with the first and last
    // segments, so each joint is labelled once.
    Labels::Set(m.iarec, 0, lab.member);
    if (i == 0) Labels::Set(m.iarec, 1, lab.joint[0]);
    if (i == m.nseg - 1) Labels::Set(m.iarec, 2, lab.joint[1]);
    const Vec p1 = m.Along(m.relpos[i]), p2 = m.Along(m.relpos[i + 1]);
    float coords[6] = {p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
    // Points between segments are not joints and get node number 0. Three segments give the pairs
    // (joint 1, 0), (0, 0) and (0, joint 2).
    const int ids[2] = {i == 0 ? m.joints[0] : 0, i == m.nseg - 1 ? m.joints[1] : 0};
    int st = 0;
    DWDELE(m.iarec, 2, ids, coords, 15, st);
    if (!Drawn(st, status)) return false;
  }
  return true;
}

// The colour coding of values along the member.
struct ColourCoding {
  int on = 0, levels = 9, show = 1, legend = 1;
  float width = 3.0f, limits[8] = {};
  std::string colours[9];
};

// The values along the member: those beyond the limits of MODE written at
// their positions (two close positions merged), and with colour coding the
// stretches between them in the colours of their values.
void DrawValues(const MemberView& m, int mode, bool low, ColourCoding& cc) {
  const frm::MemberDrawing& d = m.d;
  // The limits are stored behind the values, so VALUES must hold at least 302 numbers, and no more
  // than 300 of them are drawn.
  const float limit1 = d.values[300], limit2 = d.values[301];
  const float pts[6] = {m.x1[0], m.x1[1], m.x1[2], m.x2[0], m.x2[1], m.x2[2]};
  float angle = 0;
  DWSTXA(pts, 0, angle, 0.5f, -0.3f, 1);
  // Start of the next coloured stretch; each stretch begins where the last one ended, so they
  // cover the member without gaps.
  Vec from = m.x1;
  const int n = std::min(d.nvalues, 300);
  for (int k = 0; k < n; ++k) {
    float v = d.values[k];
    bool merged = false;
    // Positions 0.50 and 0.54 are merged: one text at 0.50 with the larger value, or the smaller
    // one for low values. The second of the pair is skipped at the end of the loop.
    if (k + 1 < n && std::fabs(d.positions[k + 1] - d.positions[k]) <= 0.05f) {
      v = low ? std::min(v, d.values[k + 1]) : std::max(v, d.values[k + 1]);
      merged = true;
    }
    const int last = merged ? k + 1 : k;
    float p = d.positions[k];
    // Texts at the very ends are moved inwards by 0.025 of the length. The test uses n - 2 because
    // a merged last pair starts there.
    if (k == 0 && p <= 0.01f) p += 0.025f;
    if (p > 0.99f && k >= n - 2) p -= 0.025f;
    const Vec at = m.Along(p);
    // Mode 1 writes values from the limit upwards, mode 2 those up to it, and mode 3 those between
    // both limits, bounds included.
    if (cc.show == 1 &&
        ((mode == 1 && v >= limit1) || (mode == 2 && v <= limit1) || (mode == 3 && limit1 <= v && v <= limit2))) {
      const std::string t = ValueText(v, low);
      int st = 0;
      DWDTXL(0, at.data(), t.data(), 8, 1, st);
    }
    if (cc.on != 0) {
      // A stretch ends halfway to the next value: positions 0, 0.5 and 1 give stretches 0 to 0.25,
      // 0.25 to 0.75 and 0.75 to 1. The last one runs to the end of the member.
      const Vec to = last + 1 < n ? m.Along(0.5f * (d.positions[k] + d.positions[last + 1])) : m.x2;
      std::string colour;
      // Line argument 1 makes FWCCOD set the LINE colour too, which DWDLIN then uses.
      FWCCOD("PUT", v, cc.on, cc.levels, cc.show, cc.legend, cc.colours, cc.limits, 1, cc.width, colour);
      LINWID(cc.width);
      const float x[2] = {from[0], to[0]}, y[2] = {from[1], to[1]}, z[2] = {from[2], to[2]};
      int st = 0;
      DWDLIN(m.iarec, x, y, z, 1, st);
      LINWID(1.0f);
      from = to;
    }
    if (merged) ++k;
  }
  // Puts the text settings back, so that the shift used for the values does not reach later texts.
  DWSTXA(pts, 1, angle = 0, 0.0f, 0.0f, 0);
}

// The joint marks, the orientation arrow and the joint labels written as
// single lines at the joints.
void DrawMemberMarks(const MemberView& m, bool single_joint_lines) {
  const frm::MemberDrawing& d = m.d;
  if (d.joint_labels[4] == 1) {
    FWJMRK(m.j1.data());
    FWJMRK(m.j2.data());
  }
  if (d.orientation == 1) {
    PutColour("LINE", "ANTI-BACKGROUND");
    // The arrow starts a quarter of the way along the member, and its length is 0.075 times
    // ORIENTATION_LENGTH.
    const Vec q = m.Along(0.25f);
    const float f = 0.075f * d.orientation_length;
    const float x[2] = {q[0], q[0] + f * m.orient[0]}, y[2] = {q[1], q[1] + f * m.orient[1]},
                z[2] = {q[2], q[2] + f * m.orient[2]};
    int st = 0;
    DWDLIN(m.iarec, x, y, z, 1, st);
  }
  // Reads the first line of both joints, so the caller must have checked that each has one.
  if (single_joint_lines) {
    const float none[6] = {};
    float angle = 0;
    DWSTXA(none, 1, angle, 0.0f, -0.3f, 1);
    for (int j = 0; j < 2; ++j) {
      const std::string t = FPadded(m.lab.joint[j][0], kLine);
      int st = 0;
      DWDTXL(0, (j == 0 ? m.j1 : m.j2).data(), t.data(), kLine, 1, st);
    }
    DWSTXA(none, 1, angle, 0.0f, 0.0f, 0);
  }
}

// The undeformed member as one line (wide with colour coding), with its
// values, marks and labels; false (STATUS -3) when the line fails.
bool DrawMemberLine(MemberView& m, int& status) {
  const frm::MemberDrawing& d = m.d;
  ColourCoding cc;
  int mode = d.value_mode;
  bool low = false;
  std::string colour;
  FWCCOD("GET", 0, cc.on, cc.levels, cc.show, cc.legend, cc.colours, cc.limits, 0, cc.width, colour);
  // Modes 4 to 6 are modes 1 to 3 for low values: 5 becomes mode 2 with LOW set.
  if (mode >= 4) {
    mode -= 3;
    low = true;
  }
  const Labels& lab = m.lab;
  // Joints with just one line are written as texts at the joints by DrawMemberMarks, so they are
  // not also set as element labels below.
  const bool single_joint_lines = d.joint_labels[0] == 1 && lab.joint[0].size() == 1 && lab.joint[1].size() == 1;
  // With colour coding and a value mode, DrawValues draws the member as coloured stretches, and
  // the plain line is left out.
  if (!(cc.on != 0 && mode != 0)) {
    PutColour("ELEMENT-EDGE", d.colours[0]);
    if (!(cc.on == 1 && cc.show == 0)) {
      Labels::Set(m.iarec, 0, lab.member);
      if (!single_joint_lines) {
        Labels::Set(m.iarec, 1, lab.joint[0]);
        Labels::Set(m.iarec, 2, lab.joint[1]);
      }
    }
    float coords[6] = {m.x1[0], m.x1[1], m.x1[2], m.x2[0], m.x2[1], m.x2[2]};
    int st = 0;
    if (cc.on == 1)
      FWDELW(m.iarec, 2, m.joints, coords, 15, cc.width, st);
    else
      DWDELE(m.iarec, 2, m.joints, coords, 15, st);
    if (!Drawn(st, status)) return false;
  }
  const std::string_view c1 = FTrim(d.colours[0]);
  // Without colour coding, the member's own colour decides whether values are written: mode 1
  // needs a colour other than GREEN, mode 2 GREEN and mode 3 YELLOW.
  const bool wanted =
      cc.on != 0 || (mode == 1 && c1 != "GREEN") || (mode == 2 && c1 == "GREEN") || (mode == 3 && c1 == "YELLOW");
  if (mode != 0 && wanted && d.values && d.positions) DrawValues(m, mode, low, cc);
  DrawMemberMarks(m, single_joint_lines);
  return true;
}

// The displacements U (6 per point) at the NP points (elements EL, lengths
// L, local positions XI) of the load case: complex results at the phase,
// c Re - s Im added. STATUS -4 when they cannot be read.
void Displacements(const MemberView& m, int np, const int* el, const float* l, const float* xi, float* u, int& status) {
  const frm::MemberDrawing& d = m.d;
  const bool rigid = d.shape == 1 || d.shape == 2;
  const float c = std::cos(d.phase), s = std::sin(d.phase);
  std::string rname(8, ' ');
  // B has 12 numbers per point: the real parts of the 6 components, then the imaginary parts.
  std::vector<float> b(12 * static_cast<std::size_t>(np));
  int ical = 0, icpx = 0, st = 0;
  FGEDSP(np, el, l, xi, d.loadcase, 1, "GLOBAL", rigid ? "RIGID" : "TOTAL", m.cosv, ical, icpx, FText(rname), u,
         b.data(), st);
  // The caller goes on drawing after this status, and a line or solid that fails later replaces it
  // with -3.
  if (st != 0) status = -4;
  if (icpx != 0)
    for (std::size_t j = 0; j < static_cast<std::size_t>(np); ++j)
      for (std::size_t k = 0; k < 6; ++k) u[6 * j + k] += c * b[12 * j + k] - s * b[12 * j + 6 + k];
}

// The deformed member as lines through points of each element (two for a
// rigid shape); false (STATUS -3) when one fails.
bool DrawDeformedLines(const MemberView& m, int& status) {
  const frm::MemberDrawing& d = m.d;
  // A rigid shape stays straight, so its two end points are enough; otherwise 15 points follow the
  // bending.
  const int kind_points = d.shape == 1 || d.shape == 2 ? 2 : 15;
  PutColour("LINE", d.colours[1]);
  int n = 0, ids[kMaxSegments + 1] = {}, ent[kMaxSegments + 1] = {};
  float lng[kMaxSegments + 1] = {}, rel[kMaxSegments + 2] = {};
  GTELEN(m.iarec, "BY-ELE", n, ids, lng, rel, ent);
  for (int e = 0; e < n; ++e) {
    const int np = ids[e] < 0 ? 2 : kind_points;
    const std::size_t N = static_cast<std::size_t>(np);
    std::vector<int> el(N, ids[e]);
    std::vector<float> l(N, lng[e]), xi(N), u(6 * N);
    for (int j = 0; j < np; ++j) {
      // T runs evenly from -1 to 1: with 15 points, j = 0, 7 and 14 give -1, 0 and 1.
      const float t = 2.0f * static_cast<float>(j) / static_cast<float>(np - 1) - 1.0f;
      xi[static_cast<std::size_t>(j)] = ids[e] > 0 ? t : -t;
    }
    Displacements(m, np, el.data(), l.data(), xi.data(), u.data(), status);
    const Vec start = m.Along(rel[e]);
    std::vector<Vec> p(N);
    for (std::size_t j = 0; j < N; ++j)
      for (std::size_t k = 0; k < 3; ++k)
        p[j][k] = start[k] + m.dv[k] * (rel[e + 1] - rel[e]) * (xi[j] + 1) / 2 + d.scale * u[6 * j + k];
    for (std::size_t j = 0; j + 1 < N; ++j) {
      const float x[2] = {p[j][0], p[j + 1][0]}, y[2] = {p[j][1], p[j + 1][1]}, z[2] = {p[j][2], p[j + 1][2]};
      int lst = 0;
      frm::DrawDeformedLine(m.iarec, x, y, z, lst);
      // The first piece that fails ends the whole member, not just this element.
      if (!Drawn(lst, status)) return false;
    }
  }
  return true;
}

// The deformed solids, bent by the displacements of their segment's ends;
// false (STATUS -3) when one fails.
bool DrawDeformedSolids(const MemberView& m, int& status) {
  const frm::MemberDrawing& d = m.d;
  const char* kind_text = d.shape == 1 || d.shape == 2 ? "RIGID" : "TOTAL";
  PutColour("POLYGON-SURFACE", d.colours[1]);
  for (int i = 0; i < m.nseg; ++i) {
    const Solid& so = m.solids[static_cast<std::size_t>(i)];
    const Vec p1 = m.Along(m.relpos[i]), p2 = m.Along(m.relpos[i + 1]);
    const float x[2] = {p1[0], p2[0]}, y[2] = {p1[1], p2[1]}, z[2] = {p1[2], p2[2]};
    const int el[2] = {m.elements[i], m.elements[i]};
    const float l[2] = {m.lengths[i], m.lengths[i]};
    // The local position at the start of the segment is -1 for a positive element number and 1
    // otherwise, so the two displacements come in the order of P1 and P2.
    const float xi[2] = {m.elements[i] > 0 ? -1.0f : 1.0f, m.elements[i] > 0 ? 1.0f : -1.0f};
    float u[12] = {};
    Displacements(m, 2, el, l, xi, u, status);
    // U is scaled here, before FWDBED gets it; the line version scales while adding U to the
    // points.
    for (float& v : u) v *= d.scale;
    int npl = 0;
    float r1 = so.r1, r2 = so.r2, ys[8] = {}, zs[8] = {}, t[4] = {};
    // Exactly one description is filled in: pipes and cones go with their radii and no outline
    // points, other sections with an outline and both radii at -1.
    if (!(r1 > 0)) {
      r1 = r2 = -1;
      int ost = 0;
      FGSOUT(so.type, so.dims, m.lengths[i], npl, ys, zs, t, ost);
    }
    if (m.IsEnd(i)) PutColour("POLYGON-SURFACE", d.colours[3]);
    int st = 0;
    FWDBED(m.iarec, x, y, z, m.orient, r1, r2, npl, ys, zs, t, kind_text, xi, u, d.resolution, st);
    if (m.IsEnd(i)) PutColour("POLYGON-SURFACE", d.colours[1]);
    if (!Drawn(st, status)) return false;
  }
  return true;
}

}  // namespace

void DSPMEM(int iarec, const frm::MemberDrawing& d, int& status) {
  status = 0;
  // Read before ReadMember and the drawing steps, because the steps overwrite these three colours.
  const std::string edge = GetColour("ELEMENT-EDGE"), surface = GetColour("POLYGON-SURFACE"), line = GetColour("LINE");
  MemberView m{iarec, d};
  if (!ReadMember(m, status)) return;
  // Shape 0 is undeformed only, 1 and 3 deformed only, 2 and 4 both. Shapes 1 and 2 use the rigid
  // displacements, 3 and 4 the total ones.
  const bool undeformed = d.shape == 0 || d.shape == 2 || d.shape == 4;
  const bool deformed = d.shape >= 1 && d.shape <= 4;
  if (d.kind == 2) {
    // Needed for each shape of a solid, as the deformed solids use the same sections. Undeformed
    // solids are drawn for shape 0 only, so shapes 2 and 4 show just the deformed ones.
    ReadSolids(m);
    if (d.shape == 0 && !DrawSolids(m, status)) return;
  } else if (undeformed) {
    // Section or material labels need one line per segment; without them a single line serves the
    // whole member, and only that path draws values and marks.
    const bool drawn =
        m.lab.section >= 0 || m.lab.material >= 0 ? DrawSegmentLines(m, status) : DrawMemberLine(m, status);
    if (!drawn) return;
  }
  if (deformed && (d.kind != 2 ? !DrawDeformedLines(m, status) : !DrawDeformedSolids(m, status))) return;
  PutColour("ELEMENT-EDGE", edge);
  PutColour("POLYGON-SURFACE", surface);
  PutColour("LINE", line);
}
