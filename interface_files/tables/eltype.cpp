/*
 * Answers questions about finite element types from constant tables. ELTIDX turns a type number
 * into a table index and Row uses it to reach the type's record, while drawing lines and solid
 * faces are kept as compact strings that T parses into vectors on first use. The types 100-163
 * share one record, one line set and one face set; for lines, ELTRNM then converts the shared node
 * positions to the numbering of the actual element. Results come back through reference arguments,
 * mostly with a status beside them.
 */
#include "interface_files/tables/eltype.h"

#include <array>
#include <string_view>
#include <vector>

#include "runtime/messages/messag.h"

namespace kif {
namespace {

// Selects how ELBNSD builds a node list: counting 1, 2, 3 and so on, alternating the first half of
// the nodes with the second, or splitting the nodes into two surfaces. Solids are recognised by
// dimension 3 before this value is switched on.
enum FaceKind { kNoFace, kInOrder, kInterleaved, kTwoSurfaces, kFaceTable, kType70 };

struct TypeRow {
  // Type 70 carries -1 for both nodes and dimension, so tests for a surface or a solid pass it by.
  int type, cls, nodes, dim;
  FaceKind face;
  int nfaces;  // stored face count (solids with a face table)
};

// One row per valid type up to 70, then the family (index 71). Node count
// -2 marks the family, whose count depends on its present centre nodes.
constexpr TypeRow kRows[] = {
    {2, 0, 2, 1, kNoFace, 0},       {3, 1, 3, 2, kInOrder, 0},       {5, 0, 4, 2, kNoFace, 0},
    {6, 1, 6, 2, kInterleaved, 0},  {8, 1, 8, 2, kInterleaved, 0},   {9, 1, 4, 2, kInOrder, 0},
    {10, 8, 2, 1, kNoFace, 0},      {11, 10, 1, 0, kNoFace, 0},      {12, 10, 2, 1, kNoFace, 0},
    {13, 12, 2, 1, kNoFace, 0},     {15, 9, 2, 1, kNoFace, 0},       {16, 0, 2, 1, kNoFace, 0},
    {17, 0, 2, 1, kNoFace, 0},      {18, 11, 1, 0, kNoFace, 0},      {19, 12, 1, 0, kNoFace, 0},
    {20, 5, 20, 3, kFaceTable, 6},  {21, 5, 8, 3, kFaceTable, 6},    {22, 0, 0, 3, kFaceTable, 0},
    {23, 9, 3, 1, kNoFace, 0},      {24, 2, 4, 2, kInOrder, 0},      {25, 2, 3, 2, kInOrder, 0},
    {26, 2, 6, 2, kInterleaved, 0}, {27, 3, 6, 2, kInterleaved, 0},  {28, 2, 8, 2, kInOrder, 0},
    {29, 3, 8, 2, kInOrder, 0},     {30, 5, 15, 3, kFaceTable, 5},   {31, 5, 10, 3, kFaceTable, 4},
    {32, 5, 6, 3, kFaceTable, 5},   {33, 5, 4, 3, kFaceTable, 4},    {34, 13, 6, 2, kInterleaved, 0},
    {35, 13, 8, 2, kInOrder, 0},    {36, 4, 18, 3, kFaceTable, 6},   {37, 4, 15, 3, kFaceTable, 5},
    {38, 4, 12, 3, kFaceTable, 4},  {40, 11, 2, 1, kNoFace, 0},      {41, 7, 3, 2, kInOrder, 0},
    {42, 7, 4, 2, kInOrder, 0},     {43, 7, 6, 2, kInterleaved, 0},  {44, 7, 8, 2, kInterleaved, 0},
    {45, 0, 1, 1, kNoFace, 0},      {46, 0, 2, 1, kNoFace, 0},       {47, 0, 1, 1, kNoFace, 0},
    {51, 0, 2, 1, kNoFace, 0},      {52, 0, 4, 1, kNoFace, 0},       {55, 6, 6, 1, kNoFace, 0},
    {56, 6, 8, 2, kTwoSurfaces, 0}, {57, 6, 16, 2, kTwoSurfaces, 0}, {58, 6, 18, 2, kTwoSurfaces, 0},
    {59, 2, 3, 2, kInOrder, 0},     {60, 2, 4, 2, kInOrder, 0},      {61, 2, 9, 2, kInOrder, 0},
    {70, 14, -1, -1, kType70, 0},   {100, 5, -2, 3, kFaceTable, 6},
};

// Drawing lines per base type, "a-b[-c]" separated by blanks; a middle node
// in brackets is an optional face-centre node of the family.
struct LineSet {
  // Types that share the line set; unused places are 0 and are skipped when the tables are filled.
  std::array<int, 4> types;
  std::string_view lines;
};

constexpr std::string_view kHex20Edges =
    "1-2-3 3-4-5 5-6-7 7-8-1 1-9-13 3-10-15 5-11-17 7-12-19 13-14-15 15-16-17 17-18-19 19-20-13";

// The place of a group in its string is the JLINE callers pass, so groups must not be reordered.
// One like 9-9-9 in type 36 collapses to a point but still counts as a line and keeps the later
// numbers in place. A group may hold at most three nodes, the size of Line::node.
constexpr LineSet kLines[] = {
    {{3, 25, 59, 0}, "2-3 1-3 1-2"},
    {{6, 26, 27, 34}, "2-5-3 1-6-3 1-4-2"},
    {{8, 0, 0, 0}, "2-6-3 5-7 1-8-4 1-5-2 8-6 4-7-3"},
    {{9, 24, 60, 0}, "1-2 2-3 3-4 4-1"},
    {{10, 15, 16, 17}, "1-2"},
    {{23, 0, 0, 0}, "1-2-3"},
    {{20, 0, 0, 0},
     "1-2-3 3-4-5 5-6-7 7-8-1 1-9-13 3-10-15 5-11-17 7-12-19 13-14-15 15-16-17 17-18-19 19-20-13 "
     "8-4 6-2 9-10 2-14 10-11 4-16 11-12 6-18 12-9 8-20 20-16 14-18"},
    {{21, 0, 0, 0}, "1-2 2-3 3-4 4-1 1-5 2-6 3-7 4-8 5-6 6-7 7-8 8-5"},
    {{28, 29, 35, 0}, "3-4-5 2-6 1-8-7 7-6-5 8-4 1-2-3"},
    {{30, 0, 0, 0}, "1-2-3 3-4-5 5-6-1 1-7-10 3-8-12 5-9-14 10-11-12 12-13-14 14-15-10 7-8 2-11 8-9 4-13 9-7 6-15"},
    {{31, 0, 0, 0}, "1-2-3 3-4-5 5-6-1 1-7-10 3-8-10 4-9-10"},
    {{32, 0, 0, 0}, "1-2 2-3 3-1 1-4 2-5 3-6 4-5 5-6 6-4"},
    {{33, 0, 0, 0}, "1-2 2-3 3-1 1-4 2-4 3-4"},
    {{36, 0, 0, 0},
     "1-2-9 9-3-4 4-5-6 6-7-1 1-8-12 9-9-9 4-10-15 6-11-17 12-13-9 9-14-15 15-16-17 17-18-12 "
     "7-3 5-2 8-9 2-13 9-7 3-14 10-11 5-16 11-8 7-18 18-14 13-16"},
    {{37, 0, 0, 0},
     "1-2-7 7-8-9 9-3-4 4-5-1 1-6-11 7-7-7 9-9-9 4-10-14 11-12-7 7-8-9 9-13-14 14-15-11 "
     "5-8 3-2 6-7 2-12 7-9 8-8 9-10 3-13 10-6 5-15 15-8 12-13"},
    {{38, 0, 0, 0},
     "1-2-5 5-6-7 7-8-9 9-3-1 1-4-10 5-5-5 7-7-7 9-9-9 10-11-5 5-6-7 7-8-9 9-12-10 "
     "3-6 8-2 4-5 2-11 5-7 6-6 7-9 8-8 9-4 3-12 12-6 11-8"},
    {{61, 0, 0, 0}, "3-4-5 2-9-6 1-8-7 7-6-5 8-9-4 1-2-3"},
    {{100, 0, 0, 0},
     "1-2-3 3-4-5 5-6-7 7-8-1 1-9-13 3-10-15 5-11-17 7-12-19 13-14-15 15-16-17 17-18-19 19-20-13 "
     "8-[25]-4 6-[25]-2 9-[23]-10 2-[23]-14 10-[22]-11 4-[22]-16 11-[24]-12 6-[24]-18 12-[21]-9 "
     "8-[21]-20 20-[26]-16 14-[26]-18"},
};

// Face lists of the solid types (node positions, faces separated by "|").
struct FaceSet {
  int type;
  std::string_view faces;
};

// The place of a list in its string is IFACE, and no list is longer than the eight entries callers
// provide. The number of lists must agree with nfaces in kRows, because ELTNFT reports that count
// while ELBNSD checks IFACE against the parsed lists.
constexpr FaceSet kFaces[] = {
    {20,
     "7 8 1 9 13 20 19 12|5 11 17 16 15 10 3 4|1 2 3 10 15 14 13 9|7 12 19 18 17 11 5 6|"
     "7 6 5 4 3 2 1 8|19 20 13 14 15 16 17 18"},
    {21, "5 6 7 8|1 2 6 5|2 3 7 6|3 4 8 7|4 1 5 8|1 4 3 2"},
    {30, "3 4 5 9 14 13 12 8|5 6 1 7 10 15 14 9|1 2 3 8 12 11 10 7|1 6 5 4 3 2|10 11 12 13 14 15"},
    {31, "3 4 5 9 10 8|5 6 1 7 10 9|1 2 3 8 10 7|1 6 5 4 3 2"},
    {32, "2 3 6 5|3 1 4 6|1 2 5 4|1 3 2|6 4 5"},
    {33, "3 2 4|1 3 4|2 1 4|1 2 3"},
    {36,
     "1 8 12 18 17 11 6 7|4 10 15 14 9 3|1 2 9 13 12 8|4 5 6 11 17 16 15 10|1 7 6 5 4 3 9 2|"
     "9 14 15 16 17 18 12 13"},
    {37, "1 6 11 15 14 10 4 5|11 12 7 8 9 13 14 15|1 2 7 12 11 6|4 10 14 13 9 3|4 3 9 8 7 2 1 5"},
    {38, "1 4 10 12 9 3|5 2 1 3 9 8 7 6|1 2 5 11 10 4|10 11 5 6 7 8 9 12"},
    {100,
     "7 8 1 9 13 20 19 12|5 11 17 16 15 10 3 4|1 2 3 10 15 14 13 9|7 12 19 18 17 11 5 6|"
     "7 6 5 4 3 2 1 8|19 20 13 14 15 16 17 18"},
};

struct Line {
  int n = 0;
  int node[3] = {0, 0, 0};
  int optional = 0;  // full position of an optional middle node, 0 none
};

struct Tables {
  // Null at the gaps in the numbering, which is how ELTIDX recognises an invalid type up to 70.
  const TypeRow* row[72] = {};  // by table index
  std::vector<Line> lines[72];  // by table index of the base type
  std::vector<std::vector<int>> faces[72];
};

int ParseInt(std::string_view s, size_t& i) {
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = 10 * v + (s[i++] - '0');
  return v;
}

// Built once, on the first call, and shared by reference afterwards. The builder must not use
// ELTIDX or Row, since both come back to T while it is still being initialised.
const Tables& T() {
  static const Tables t = [] {
    Tables x;
    // Stores pointers into kRows, which has static storage and so outlives the tables.
    for (const TypeRow& r : kRows) x.row[r.type <= 70 ? r.type : 71] = &r;
    for (const LineSet& ls : kLines) {
      std::vector<Line> v;
      size_t i = 0;
      std::string_view s = ls.lines;
      while (i < s.size()) {
        Line l;
        while (i < s.size() && s[i] != ' ') {
          if (s[i] == '-') {
            ++i;
            continue;
          }
          bool opt = s[i] == '[';
          if (opt) ++i;
          int n = ParseInt(s, i);
          if (opt) {
            l.optional = n;
            ++i;  // ']'
          }
          // A bracketed node is stored among the others: 8-[25]-4 becomes 8, 25, 4, and ELTRNM
          // decides per element whether 25 stays.
          l.node[l.n++] = n;
        }
        v.push_back(l);
        while (i < s.size() && s[i] == ' ') ++i;
      }
      for (int type : ls.types)
        if (type) x.lines[type <= 70 ? type : 71] = v;
    }
    for (const FaceSet& fs : kFaces) {
      // Starts with one empty face because the bar separates faces and does not end them: one bar
      // gives two lists.
      std::vector<std::vector<int>> v(1);
      size_t i = 0;
      std::string_view s = fs.faces;
      while (i < s.size()) {
        if (s[i] == '|') {
          v.emplace_back();
          ++i;
        } else if (s[i] == ' ') {
          ++i;
        } else {
          v.back().push_back(ParseInt(s, i));
        }
      }
      x.faces[fs.type <= 70 ? fs.type : 71] = v;
    }
    return x;
  }();
  return t;
}

// Returns null for an invalid type, so callers test the pointer before reading the record.
const TypeRow* Row(int itype) {
  int index = 0, ierr = 0;
  ELTIDX(itype, index, ierr);
  return ierr ? nullptr : T().row[index];
}

// Present flag of full position P (1-27) in a member of the family; a
// position outside 1-27 is no node of it.
bool Present(int itype, int p) {
  if (p < 1 || p > 27) return false;
  if (p <= 20 || p == 27) return true;
  // Bits 0-5 of the type less 100 stand for positions 21-26. Type 105 leaves 5, binary 101, so 21
  // and 23 are present and 22 is absent.
  return ((itype - 100) >> (p - 21)) & 1;
}

}  // namespace
}  // namespace kif

using kif::T;

// A type up to 70 is its own index if it has a record, and 100-163 share index 71. Zero, negative
// numbers, 71-99 and anything above 163 are refused, with INDEX 0.
void ELTIDX(int itype, int& index, int& ierr) {
  ierr = 0;
  index = 0;
  if (itype <= 0) {
    ierr = -1;
  } else if (itype <= 70) {
    index = itype;
    if (!T().row[itype]) {
      ierr = -1;
      index = 0;
    }
  } else if (itype >= 100 && itype <= 163) {
    index = 71;
  } else {
    ierr = -1;
  }
}

// Makes no validity check: 85 also gives 100.
void ELTBAS(int itype, int& ibase) { ibase = itype > 70 ? 100 : itype; }

// Types up to 70 pass through unchanged. In the family, absent positions are dropped, so NOUT can
// be less than N and LOUT closes up.
void ELTRNM(int itype, const int* lin, int n, int* lout, int& nout) {
  nout = 0;
  for (int i = 0; i < n; ++i) {
    int p = lin[i];
    if (itype <= 70) {
      lout[nout++] = p;
      continue;
    }
    if (!kif::Present(itype, p)) continue;
    int q = p;
    if (p > 20) {
      q = 20;
      // Counts the present centre nodes up to P. For type 105, position 23 becomes 20 + 1 + 0 + 1
      // = 22, and the interior node 27 becomes 23, the last node of that element.
      for (int k = 21; k <= p; ++k) q += kif::Present(itype, k) ? 1 : 0;
    }
    lout[nout++] = q;
  }
}

void ELTCHK(int itype, int& ierr) {
  int index;
  ELTIDX(itype, index, ierr);
}

void ELTCLS(int itype, int& iclass, int& ierr) {
  const kif::TypeRow* r = kif::Row(itype);
  iclass = r ? r->cls : 0;
  ierr = r ? 0 : -1;
}

void ELTNND(int itype, int& nnod, int& ierr) {
  const kif::TypeRow* r = kif::Row(itype);
  if (!r) {
    nnod = 0;
    ierr = -1;
    return;
  }
  ierr = 0;
  nnod = r->nodes;
  if (nnod == -2) {
    // Starts from the 20 edge and corner nodes plus the interior one, then adds the set bits of
    // the type less 100. That number is below 64, so each quotient is 0 or 1. Type 105 gives 21 +
    // 1 + 1 = 23.
    nnod = 21;
    int m = itype - 100;
    for (int c = 32; c >= 1; c /= 2) {
      nnod += m / c;
      m %= c;
    }
  }
}

void ELTDIM(int itype, int& idim, int& ierr) {
  const kif::TypeRow* r = kif::Row(itype);
  idim = r ? r->dim : 0;
  ierr = r ? 0 : -1;
}

void ELTNDR(int itype, int& nline, int& ierr) {
  int index;
  ELTIDX(itype, index, ierr);
  nline = 0;
  if (ierr) return;
  nline = static_cast<int>(T().lines[index].size());
  // Tells a valid type without drawing lines, such as 2, from an invalid one, which has already
  // returned -1.
  if (nline == 0) ierr = -2;
}

void ELTDRL(int itype, int jline, int& nnodl, int* list, int& ierr) {
  int index;
  ELTIDX(itype, index, ierr);
  if (ierr) return;
  const std::vector<kif::Line>& v = T().lines[index];
  if (v.empty()) {
    nnodl = 0;
    ierr = -2;
    return;
  }
  if (jline < 1 || jline > static_cast<int>(v.size())) {
    nnodl = 0;
    ierr = -3;
    return;
  }
  const kif::Line& l = v[static_cast<size_t>(jline - 1)];
  int out[3];
  ELTRNM(itype, l.node, l.n, out, nnodl);
  // LIST may be null, which is how ELTDRN asks for the length alone.
  if (list)
    for (int i = 0; i < nnodl; ++i) list[i] = out[i];
}

void ELTDRN(int itype, int jline, int& nnodl, int& ierr) { ELTDRL(itype, jline, nnodl, nullptr, ierr); }

void ELTNFT(int itype, int& nface, int& ierr) {
  const kif::TypeRow* r = kif::Row(itype);
  ierr = 0;
  nface = r ? r->nfaces : 0;
  // An invalid type and a type without stored faces both end here with -2.
  if (nface <= 0) {
    nface = 0;
    ierr = -2;
  }
}

int ELTNSU(int itype) {
  const kif::TypeRow* r = kif::Row(itype);
  // Points, lines and type 70, whose dimension is -1, leave here together with invalid types.
  if (!r || r->dim <= 1) return 0;
  if (r->dim == 2) return itype >= 56 && itype <= 58 ? 2 : 1;
  if (r->dim != 3) return 0;
  if (itype == 36) return 6;
  if (itype == 37) return 5;
  if (itype == 38) return 4;
  int n, ierr;
  // The status is ignored because NFACE is set to 0 on failure; type 22, a solid with no stored
  // faces, therefore returns 0.
  ELTNFT(itype, n, ierr);
  return n;
}

void ELTNSU(int itype, int& nface) { nface = ELTNSU(itype); }

// Solids read the parsed face table; surfaces have their list computed from the node count and the
// face kind. An invalid type leaves NNODF as it was.
void ELBNSD(int itype, int iface, int& nnodf, int* list, int& ierr) {
  const kif::TypeRow* r = kif::Row(itype);
  if (!r) {
    ierr = -1;
    return;
  }
  ierr = 0;
  nnodf = 0;
  // Type 70 succeeds with an empty list; its node count of -1 must not reach the loops below.
  if (r->face == kif::kType70) return;
  int index;
  ELTIDX(itype, index, ierr);
  if (r->dim == 3) {
    const std::vector<std::vector<int>>& f = T().faces[index];
    if (iface < 1 || iface > static_cast<int>(f.size())) {
      // A face the type does not have: reported, never a stop.
      MSGPUT("MORLAN INCONSISTENT - ELEMENT TYPE $$$$$$");
      MSGINT(itype);
      MSGUSE(2);
      ierr = -2;
      return;
    }
    const std::vector<int>& l = f[static_cast<size_t>(iface - 1)];
    nnodf = static_cast<int>(l.size());
    // No renumbering is needed for the family: its face lists use positions 1-20 only, which are
    // the same in all its members.
    for (int i = 0; i < nnodf; ++i) list[i] = l[static_cast<size_t>(i)];
    return;
  }
  int nn;
  ELTNND(itype, nn, ierr);
  nnodf = itype == 61 ? 8 : nn;
  switch (r->face) {
    case kif::kTwoSurfaces: {
      int h = nnodf / 2;
      // Type 58 has 18 nodes, nine per surface, and the last of each nine is left out: face 1 is
      // 1-8 and the other is 10-17. Type 56 gives 1-4 and 5-8.
      nnodf = itype == 58 ? h - 1 : h;
      // Any IFACE other than 1 selects the second surface.
      int first = iface == 1 ? 1 : h + 1;
      for (int i = 0; i < nnodf; ++i) list[i] = first + i;
      break;
    }
    case kif::kInOrder:
      for (int i = 0; i < nnodf; ++i) list[i] = i + 1;
      break;
    // Pairs node i with node h + i: six nodes come out as 1, 4, 2, 5, 3, 6 and eight as 1, 5, 2,
    // 6, 3, 7, 4, 8. IFACE plays no part here or in the in-order case.
    case kif::kInterleaved: {
      int h = nnodf / 2;
      for (int i = 0; i < h; ++i) {
        list[2 * i] = i + 1;
        list[2 * i + 1] = h + i + 1;
      }
      break;
    }
    // Types without a face list keep their node count in NNODF and get status 1, with LIST
    // untouched.
    default: ierr = 1; break;
  }
}
