// The overview sections on the model: hotspots, the element selection,
// named element sets, material data, weld normal lines and K-factors.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/reports/overview_internal.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/lists.h"
#include "frame/selections.h"
#include "frame/tables.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf::ov {
namespace {

using rep::Trimmed;

// A K-factor in the form 1PE10.4, left-adjusted in 12 characters.
std::string KFactor(float v) {
  // 1PE10.4 fills ten characters and the field has twelve, so 1.5 comes out as "1.5000E+00" and
  // two blanks. The trim and padding bring the text to the left edge whatever WFRTOC leaves in
  // front of it.
  char buf[16];
  int len = 0;
  WFRTOC(v, "Left", "(1PE10.4)", 0, FText(buf, 12), 12, len);
  return FPadded(FTrimBoth(std::string_view(buf, 12)), 12);
}

// A row of K-factors: LABEL, the element and the three factors, and a
// point label from column 63.
std::string KFactorRow(const Printout& out, std::string_view label, std::string_view element,
                       const std::vector<float>& k, std::string_view point) {
  // K must hold at least three values, since they are read by index without a check; the callers
  // resize their vectors to three first. The columns match the headings of KFactorHeader: a factor
  // placed at 24 takes 24 to 35, which leaves 36 free for the separator.
  std::string row;
  Place(row, 1, FPadded(label, 12));
  Place(row, 14, FPadded(Trimmed(element), 8));
  Place(row, 24, KFactor(k[0]));
  Place(row, 37, KFactor(k[1]));
  Place(row, 50, KFactor(k[2]));
  // Without a point the row ends after the shear factor. The ";" at 62 is still written in the
  // separated variant, so element rows and hotspot rows have the same leading fields.
  if (!point.empty()) Place(row, 63, FPadded(point, 12));
  if (out.separated)
    for (int col : {13, 23, 36, 49, 62}) Place(row, col, ";");
  return row;
}

// The hotspot heading has one more column than the element heading. A caller must pass the same
// choice here as it makes for the point label of its rows, or labels appear under no heading.
void KFactorHeader(Printout& out, bool hotspots) {
  out.Blank();
  if (hotspots) {
    out.Line("Hotspot fatigue check: K-factors of elements related to ");
    out.Line("                       Hotspots and Interpolation points");
    out.Line(out.separated ? "Run         ;Element  ;Axial       ;Bending     ;Shear       ;Hotspot     ;"
                           : "Run          Element   Axial        Bending      Shear        Hotspot      ");
  } else {
    out.Line("Element fatigue check:");
    out.Line(out.separated ? "Run         ;Element  ;Axial       ;Bending     ;Shear       ;"
                           : "Run          Element   Axial        Bending      Shear        ");
  }
}

// The records of the current element selection in the order of its walk
// (none when it cannot be resolved).
std::vector<int> SelectedElements() {
  // FSMEND is called before the selection is resolved and again after the walk, also when SFGSEL
  // reports a negative status. Because the records are gathered first, callers can read the
  // database, print or break out of their own loops without a walk still being open.
  std::vector<int> recs;
  FSMEND();
  int st = 0;
  SFGSEL(" ", st);
  if (st >= 0) {
    // FSMNXT takes the previous record and returns the next one in the same variable. The walk
    // starts from 0 and ends at the first value below 1.
    for (int rec = 0;;) {
      FSMNXT(rec);
      if (rec < 1) break;
      recs.push_back(rec);
    }
  }
  FSMEND();
  return recs;
}

// Prints the message itself, so a section calls this after its title and simply returns when it
// gets true.
bool NoSelection(Printout& out) {
  const bool none = SelectedElementCount() <= 0;
  if (none) out.Line("* No elements have been selected");
  return none;
}

// The names of the elements of named set ISET sorted by name (MEM.NAM
// of the data set DS).
std::vector<std::string> SetElements(int iset, Fld mnam, int ds) {
  std::vector<std::string> names;
  // The order of the result comes from this sort alone, because the names are appended just as
  // DMNEXT delivers the members. It therefore has to be set before the walk starts at DMFRST.
  DMSRTF(iset, ds, 0, mnam.tab, 2, 1, 0, FSNKEY, mnam.fld);
  DMOPEN(iset);
  DMFRST(iset, mnam.tab);
  // The size of the element table bounds the walk, so it ends even if DMNEXT keeps returning
  // members. OBJ is reset to -1 on each pass, so a call that sets nothing ends the walk too, and
  // the break still reaches DMCLOS.
  for (int left = Count(mnam); left > 0; --left) {
    int dir = 0, dir2 = 0, type = 0, obj = -1;
    DMNEXT(iset, dir, dir2, type, obj);
    if (obj == -1) break;
    // Members for which DSADOK finds no valid element record are left out, so the result can be
    // shorter than the set.
    if (DSADOK(obj, mnam.tab)) names.push_back(Text(mnam, obj, 8));
  }
  DMCLOS(iset);
  return names;
}

// Columns 1 to 24 of a continuation line of a weld normal line.
std::string Continued(const Printout& out) {
  // The width equals the lead of the first line: 12 for the name, 2 for the separator, 8 for the
  // status and 2 more. The indexes 12 and 22 count from 0 and fall on the ";" of those two
  // separators, so continued text starts right below the description.
  std::string row(24, ' ');
  if (out.separated) {
    row[12] = ';';
    row[22] = ';';
  }
  return row;
}

// NAMES in the name-list layout and COUNT followed by their number, or
// the line NONE.
void CountedList(Printout& out, const std::vector<std::string>& names, bool hotspots, std::string_view none,
                 std::string_view count) {
  // An empty list gives the NONE line and no count, so a total of 0 is not printed from here.
  if (names.empty()) {
    out.Line(none);
    return;
  }
  NameList(out, names, hotspots, false);
  out.Line(std::string(count) + FPadded(std::to_string(names.size()), 8));
}

// A line of TEXTS at their columns, with ";" at SEPARATORS in the
// separated variant.
std::string Columns(const Printout& out, std::initializer_list<std::pair<int, std::string_view>> texts,
                    std::span<const int> separators) {
  // The separators are placed after the texts and overwrite whatever is in their columns. A column
  // list must therefore point at gaps between the texts.
  std::string line;
  for (const auto& [col, text] : texts) Place(line, col, text);
  if (out.separated)
    for (int col : separators) Place(line, col, ";");
  return line;
}

// The ";" columns of the weld normal line data.
constexpr std::array<int, 5> kWeldSeparators = {13, 23, 38, 53, 63};
// Those of the hotspot positions.
constexpr std::array<int, 6> kHotspotSeparators = {5, 18, 31, 44, 55, 64};

// A node of a weld normal line right-adjusted in 8, or "---".
std::string NodeText(int node) { return rep::RightIn(node > 0 ? std::to_string(node) : "---", 8); }

}  // namespace

void HotspotsSection(Printout& out) {
  out.Title(1, "Current selection of Hotspots");
  const Fld nme = F("HOT.NME"), sta = F("HOT.STA"), txt = F("HOT.TXT"), ref = F("HOT.REF");
  const int n = Count(nme);
  if (n == 0) {
    out.Line("* No hotspots have been created");
    return;
  }
  const std::string sep = out.separated ? "; " : "  ";
  out.Line(out.separated ? "Name        ; Status  ; Description" : "Name          Status    Description");
  // The walk starts from -1 and is bounded by the table count as well as by the end of the chain,
  // so a damaged chain cannot print more rows than there are records. OUT.STOPPED is tested before
  // each row.
  for (int rec = Next(nme, -1), i = 0; rec > 0 && i < n && !out.stopped; rec = Next(nme, rec), ++i) {
    const std::string text = Text(txt, rec, 72);
    std::string row = Text(nme, rec, 12) + sep + Text(sta, rec, 12).substr(0, 8) + sep;
    // Name, status and separators take 24 columns, so a narrow row ends at column 79 with 55
    // characters of text. A wide row holds the full 72 and ends at 96.
    row += out.wide ? text : text.substr(0, 55);
    out.Line(row, out.wide ? kWide : kNarrow);
  }
  out.Blank();
  out.Line("Positions of the hotspots");
  out.Line(std::string(25, '*'));
  static const char* const kSuffix[] = {"H", "I", "J"};
  static const char* const kLabel[] = {"HotS", "t1/2", "t3/2"};
  rep::TopLevel to_top;
  bool first = true;
  for (int rec = Next(nme, -1), i = 0; rec > 0 && i < n && !out.stopped; rec = Next(nme, rec), ++i) {
    if (!first) out.Blank();
    first = false;
    // The reference decides two things below that must agree: whether the coordinates go through
    // TO_TOP, and which system the last column names.
    const bool top = FEqual(Text(ref, rec, 72), "HIGHEST-SUPERELEMENT");
    std::string title;
    Place(title, 1, "Hotspot: ");
    Place(title, 10, FPadded(Trimmed(Text(nme, rec, 12)), 8));
    Place(title, 63, "(" + Text(sta, rec, 12).substr(0, 8) + ")");
    out.Line(title);
    out.Line(std::string(static_cast<size_t>(FUsedLength(title)), '-'));
    out.Line(Columns(out,
                     {{1, "Pnt"},
                      {7, "X-coord."},
                      {20, "Y-coord."},
                      {33, "Z-coord."},
                      {45, "DistToHotS"},
                      {56, "Element"},
                      {65, "CoordRef"}},
                     kHotspotSeparators));
    // The stored hotspot point is the origin for the distances of the two other points. It is kept
    // untransformed, like the points it is compared with.
    const std::array<double, 3> origin = Point(F("HOT.COH"), rec);
    for (int k = 0; k < 3; ++k) {
      const std::array<double, 3> c = Point(F(std::string("HOT.CO") + kSuffix[k]), rec);
      std::string row;
      Place(row, 1, kLabel[k]);
      // The hotspot's own row has no distance. For the others it is the straight line to the
      // origin, so an offset of (3, 4, 0) gives 5.
      if (k > 0) {
        const double d = std::sqrt((c[0] - origin[0]) * (c[0] - origin[0]) + (c[1] - origin[1]) * (c[1] - origin[1]) +
                                   (c[2] - origin[2]) * (c[2] - origin[2]));
        // The 11 columns start at 44, which is also a separator column. A distance is not
        // negative, so 5 is written as " 5.0000E+00" and the ";" replaces only the blank sign
        // place.
        Place(row, 44, Sci(d, "(1PE11.4)", 11));
      }
      // The distance from the stored points, the coordinates in the system
      // of the hotspot's reference.
      const std::array<double, 3> shown = top ? to_top(c) : c;
      Place(row, 6, Sci(shown[0], "(1PE12.5)", 12));
      Place(row, 19, Sci(shown[1], "(1PE12.5)", 12));
      Place(row, 32, Sci(shown[2], "(1PE12.5)", 12));
      Place(row, 56, FPadded(Trimmed(Text(F(std::string("HOT.EL") + kSuffix[k]), rec, 12)), 8));
      Place(row, 65, top ? "HiLevSup" : "1.LevSup");
      if (out.separated)
        for (int col : kHotspotSeparators) Place(row, col, ";");
      out.Line(row);
    }
  }
}

void ElementsSection(Printout& out) {
  out.Title(2, "Current selection of elements");
  if (NoSelection(out)) return;
  const Fld nam = F("MEM.NAM");
  std::vector<std::string> names;
  // The names are kept in the order of the selection walk. The total below counts the names
  // gathered here, not the number that NoSelection tested.
  for (int rec : SelectedElements()) names.push_back(Text(nam, rec, 8));
  NameList(out, names, false, true);
  out.Line("Number of elements in selection = " + FPadded(std::to_string(names.size()), 8));
}

void NamedSetsSection(Printout& out) {
  out.Title(2, "Current selection of named element sets");
  const Fld snam = F("SET.NAM"), mnam = F("MEM.NAM");
  const int n = Count(snam);
  if (n == 0) {
    out.Line("* No named sets are present");
    return;
  }
  const int ds = CurrentDataSet();
  int printed = 0;
  // MNAM.OK is part of the loop condition because a set is resolved through the element name
  // field. Without that field no set is printed and the section ends with the message for PRINTED
  // equal to 0.
  for (int rec = Next(snam, -1), i = 0; rec > 0 && i < n && !out.stopped && mnam.ok; rec = Next(snam, rec), ++i) {
    const std::string name = rep::RightIn(Text(snam, rec, 8), 8);
    // Sets named by the words for the current selection or for all elements are passed over, so
    // they do not count as named sets.
    if (frm::IsCurrentWord(name) || frm::IsAllWord(name)) continue;
    int iset = -1, found = 0;
    DMSETN(name, mnam.tab, iset, found);
    // DMSETN looks the name up again against the element table. The set is printed just when the
    // lookup succeeds and leads back to the record being walked; a name that resolves to another
    // record is skipped.
    if (found == 0 || iset != rec) continue;
    const std::vector<std::string> names = SetElements(iset, mnam, ds);
    ++printed;
    out.Blank();
    const std::string title = "Elements of set " + Trimmed(name) + ":";
    out.Line(title);
    out.Line(std::string(title.size(), '-'));
    CountedList(out, names, false, "No elements in set", "Number of elements in set = ");
  }
  // The set table had records, but none passed the tests in the loop. An empty table was reported
  // earlier with its own message.
  if (printed == 0) {
    out.Blank();
    out.Line("* Print overview Named Element Sets: No named element sets are present         ");
  }
}

void MaterialSection(Printout& out) {
  out.Title(2, "Material Data of current selection of elements");
  if (NoSelection(out)) return;
  out.Blank();
  out.Line(" Element Pos      E-Modulus        Density   PoissonRatio    TermalCoeff       ");
  out.Line(std::string(72, '-'));
  const Fld nam = F("MEM.NAM"), nsp = F("MEM.NSP");
  constexpr int kRow = 20, kMostPositions = 1000;
  int printed = 0;
  for (int rec : SelectedElements()) {
    if (out.stopped) return;
    const std::string name = rep::RightIn(Text(nam, rec, 8), 8);
    // An element without check positions yet has its material all the
    // same; a count beyond any element type is damage.
    const int n = std::max(Int(nsp, rec), 1);
    // The limit also keeps the buffers below from being sized by a damaged count. With 1000
    // positions they hold at most 20000 values.
    if (n > kMostPositions) continue;
    const std::vector<float> at(static_cast<size_t>(n), 0.0f);
    std::vector<float> rows(static_cast<size_t>(n) * kRow, 0.0f);
    int imax = kRow, st = 0;
    FGTMRM("MAT", rec, name, n, at.data(), imax, rows.data(), st);
    // An element whose material cannot be read gets no row and is not counted in the total.
    if (st != 0) continue;
    // Modulus, density, Poisson's ratio and expansion coefficient of
    // position P (from 0).
    auto values = [&](int p) {
      // Each position has a block of 20 values, so position 2 starts at index 40. Density is
      // stored third and Poisson's ratio second, while the heading has density first; that is why
      // the indexes run 0, 2, 1, 4.
      const float* r = rows.data() + static_cast<size_t>(p) * kRow;
      return std::array<float, 4>{r[0], r[2], r[1], r[4]};
    };
    // One row for all positions unless a position has other values.
    bool same = true;
    // The comparison is exact and covers the four printed values, so a difference elsewhere in the
    // block does not split the rows. With one position the loop does not run and the element is
    // shown as "All".
    for (int p = 1; p < n && same; ++p) same = values(p) == values(0);
    for (int p = 0; p < (same ? 1 : n); ++p) {
      std::string row = name;
      Place(row, 10, same ? "All" : rep::RightIn(std::to_string(p + 1), 3));
      const std::array<float, 4> v = values(p);
      // The fields start at columns 15, 30, 45 and 60. With 13 characters the last one ends at 72,
      // the length of the rule under the heading.
      for (int k = 0; k < 4; ++k) Place(row, 15 + 15 * k, Sci(v[static_cast<size_t>(k)], "(1PE13.6)", 13));
      out.Line(row, static_cast<int>(row.size()));
    }
    ++printed;
  }
  // The total counts the elements that got rows, which can be fewer than the selection. Nothing is
  // written when no element had readable material data.
  if (printed > 0) out.Line("Number of elements in selection = " + FPadded(std::to_string(printed), 8));
}

void WeldLinesSection(const RunParameters& p, Printout& out) {
  out.Title(1, "Current selection of Weld Normal (WN) lines:");
  const Fld nme = F("WNL.NME"), sta = F("WNL.STA"), txt = F("WNL.TXT"), ref = F("WNL.REF"), nod = F("WNL.NOD"),
            crd = F("WNL.CRD"), ang = F("WNL.ANG"), set = F("WNL.SET");
  const int n = Count(nme);
  if (n == 0) {
    out.Line("* No lines have been created");
    return;
  }
  // The records are collected once because the three parts of this section each go through the
  // same lines in the same order.
  std::vector<int> lines;
  for (int rec = Next(nme, -1); rec > 0 && static_cast<int>(lines.size()) < n; rec = Next(nme, rec))
    lines.push_back(rec);
  const std::string sep = out.separated ? "; " : "  ";
  out.Line(out.separated ? "Name        ; Status  ; Description" : "Name          Status    Description");
  for (int rec : lines) {
    if (out.stopped) return;
    // Padding to exactly 132 makes the fixed substr offsets below valid, since substr throws when
    // the offset lies beyond the end. Trimming first keeps leading blanks from pushing a short
    // text onto a continuation line.
    const std::string text = FPadded(FTrimBoth(Text(txt, rec, 132)), 132);
    const size_t used = FUsedLength(text);
    const std::string lead = Text(nme, rec, 12) + sep + Text(sta, rec, 12).substr(0, 8) + sep;
    if (out.wide) {
      // The text is cut into 106 and the remaining 26 characters. The second line is written just
      // when there is text beyond 106.
      out.Line(lead + text.substr(0, 106), kWide);
      if (used > 106) out.Line(Continued(out) + text.substr(106), kWide);
      continue;
    }
    // The narrow variant cuts the text into 48, 48 and 36 characters, together the full 132. A
    // text of 100 characters gives three lines, the last with four characters. The seven blanks
    // bring the first line to 79 columns.
    out.Line(lead + text.substr(0, 48) + std::string(7, ' '));
    if (used > 48) out.Line(Continued(out) + text.substr(48, 48));
    if (used > 96) out.Line(Continued(out) + text.substr(96, 36));
  }

  out.Title(1, "Data of WN lines and angles of related stress sectors:");
  auto separators = [&](std::string& row) {
    if (out.separated)
      for (int col : kWeldSeparators) Place(row, col, ";");
  };
  out.Line(Columns(out, {{15, "NodePnt1"}, {65, "Sector"}}, kWeldSeparators));
  out.Line(Columns(
      out,
      {{1, "Name"}, {15, "NodePnt2"}, {25, "XYZ-CoordPnt1"}, {40, "XYZ-CoordPnt2"}, {55, "CoordRef"}, {65, "Angle"}},
      kWeldSeparators));
  for (int rec : lines) {
    if (out.stopped) return;
    // Both vectors are brought to a fixed length, so short records can be indexed below. A missing
    // node becomes 0 and is printed as "---", and a missing coordinate is printed as zero.
    std::vector<int> nodes = Ints(nod, rec, 4);
    nodes.resize(4, 0);
    std::vector<float> c = Reals(crd, rec, 6);
    c.resize(6, 0.0f);
    // Each weld normal line takes three rows, one for X, Y and Z. The coordinates hold point 1 at
    // 0 to 2 and point 2 at 3 to 5, so row R pairs C[R] with C[3 + R]. The two nodes share the
    // first two rows, and name, reference and angle stand in the first.
    for (int r = 0; r < 3; ++r) {
      std::string row;
      if (r == 0) Place(row, 1, Left(Text(nme, rec, 12), 12));
      if (r < 2) Place(row, 15, NodeText(nodes[static_cast<size_t>(r)]));
      Place(row, 25, Sci(c[static_cast<size_t>(r)], "(1PE13.6)", 13));
      Place(row, 40, Sci(c[static_cast<size_t>(3 + r)], "(1PE13.6)", 13));
      if (r == 0) {
        Place(row, 55, FPadded(Text(ref, rec, 8), 8));
        Place(row, 65, FPadded(rep::PrettyReal(Real(ang, rec), 0).substr(0, 8), 8));
      }
      separators(row);
      out.Line(row);
    }
  }

  out.Title(0, "Current assigments of WN lines to elements and hotspots:");
  // The switch affects just this last part. The descriptions and data of the lines above are
  // printed even when the lines are not applied.
  if (!p.weld_line_switch) {
    out.Line("!! Assignments turned off, deleted or not defined. No WN lines are applied.    ");
    return;
  }
  // The elements and hotspots of each line, each table walked once.
  std::map<int, std::vector<std::string>> elements, hotspots;
  const Fld mnam = F("MEM.NAM"), mwnl = F("MEM.WNL"), hnme = F("HOT.NME"), hwnl = F("HOT.WNL");
  // The maps are keyed by the record of the weld line, the same number that LINES holds. Elements
  // and hotspots with a value of 0 or less have no line and are left out.
  for (int rec = Next(mwnl, -1), i = Count(mwnl); rec > 0 && i > 0; rec = Next(mwnl, rec), --i)
    if (const int l = Int(mwnl, rec); l > 0) elements[l].push_back(Text(mnam, rec, 8));
  for (int rec = Next(hwnl, -1), i = Count(hwnl); rec > 0 && i > 0; rec = Next(hwnl, rec), --i)
    if (const int l = Int(hwnl, rec); l > 0) hotspots[l].push_back(Text(hnme, rec, 12));
  bool first = true;
  for (int rec : lines) {
    if (out.stopped) return;
    if (!first) out.Blank();
    first = false;
    const std::string title = "Assigments of WN line " + Trimmed(Text(nme, rec, 12)) + ":";
    out.Line(title);
    out.Line(std::string(title.size(), '-'));
    // The set name comes from the line's own record, while the names listed below come from the
    // elements that refer to the line. A difference between the two shows up as a list that does
    // not match the set.
    out.Line("Assigned elements of set " + Trimmed(Text(set, rec, 12)) + ":");
    // Indexing the map creates an empty list for a line without elements, and CountedList turns
    // that into the "no assignments" line. The hotspots below work the same way.
    CountedList(out, elements[rec], false, "!! No assignments.", "Number of elements in set = ");
    out.Blank();
    out.Line("Hotspots:");
    CountedList(out, hotspots[rec], true, "!! No assignments.", "Number of hotspots = ");
  }
}

void KFactorsSection(Printout& out, bool show, std::string_view priority) {
  out.Title(2, "K-factors (SCFs) of the elements");
  // The buffer starts as zeros, so places that DAGERA does not fill are printed as zero factors.
  std::vector<float> shell(24, 0.0f);
  int n = 0, st = 0;
  DAGERA("SHELL SCF", 24, 1, n, shell.data(), st);
  out.Line("Default values applies for elements which have no assigned K-factors.          ");
  out.Line("Only SHELL elements may have stress type dependent K-factors.");
  out.Blank();
  out.Line("Current default values of K-factors:");
  out.Line(out.separated ? "            ;         ;Axial       ;Bending     ;Shear      ; "
                         : std::string(23, ' ') + "Axial        Bending      Shear        ");
  std::string values = KFactorRow(out, "", "", {shell[6], shell[12], shell[18]}, "");
  out.Line(values);
  out.Blank();
  if (show) {
    out.Line("Assigned K-factors of current element selection:");
    out.Line(std::string(48, '-'));
  } else {
    out.Line("K-factors of executed runs and assignments to elements of current selection:   ");
    out.Line(std::string(75, '-') + "    ");
  }
  const Fld use = F("USE.RUN"), key = F("USE.INT"), umem = F("USE.MEM"), uscf = F("USE.SCF"), ufcp = F("USE.FCP"),
            uhot = F("USE.HOT"), uhtp = F("USE.HTP"), hnme = F("HOT.NME"), nam = F("RUN.NAM");
  const int uses = Count(use);
  // The sort on USE.INT is switched off before the walk below because the rows appear in the order
  // gathered, and the first record of a run decides its heading. The last statement of the
  // function switches it on again.
  if (uses > 0 && key.ok) DSSORT(key.tab, key.fld, JNONE, JSTOFF);
  if (!show && uses > 0) {
    // The records of every run, in storage order, gathered in one walk.
    std::map<int, std::vector<int>> by_run;
    for (int rec = Next(use, -1); rec > 0; rec = Next(use, rec)) by_run[Int(use, rec)].push_back(rec);
    // The outer walk is over the run table, which sets the order of the blocks. A run without use
    // records gets no heading.
    for (int run = Next(nam, -1); run > 0 && !out.stopped; run = Next(nam, run)) {
      auto it = by_run.find(run);
      if (it == by_run.end()) continue;
      const std::string name = Trimmed(Text(nam, run, 8));
      // The check type is read from the run's first record and applied to its whole block, both
      // for the heading and for the point labels.
      const bool hot = FEqual(Text(ufcp, it->second.front(), 8), "HOTSPOTS");
      KFactorHeader(out, hot);
      for (int rec : it->second) {
        std::vector<float> k = Reals(uscf, rec, 3);
        k.resize(3, 0.0f);
        // A row needs three positive factors. A record with just 1.5 and 1.2 is filled up with 0
        // and skipped. Written as a negated test, it also drops values that are not numbers.
        if (!(k[0] > 0 && k[1] > 0 && k[2] > 0)) continue;
        std::string point;
        if (hot) {
          // HTP tells the kind of point: up to 20000 is a hotspot, shown by name when its record
          // is valid; 20001 to 30000 is the 1t/2 interpolation point; anything higher is 3t/2. A
          // value of 25000 therefore gives "IntpPnt 1t/2".
          const int htp = Int(uhtp, rec), h = Int(uhot, rec);
          if (htp <= 20000) {
            point = hnme.ok && DSADOK(h, hnme.tab) ? Trimmed(Text(hnme, h, 12)) : "";
          } else {
            point = htp <= 30000 ? "IntpPnt 1t/2" : "IntpPnt 3t/2";
          }
        }
        out.Line(KFactorRow(out, name, Text(umem, rec, 8), k, point));
      }
    }
  }
  const int selected = SelectedElementCount();
  FSMEND();
  if (selected <= 0) {
    out.Blank();
    out.Line("* No elements in current element selection");
  } else {
    const Fld mnam = F("MEM.NAM"), kfc = F("MEM.KFC");
    int shown = 0;
    for (int rec : SelectedElements()) {
      // This leaves the loop instead of the function, because the sort switched off above must
      // still be restored at the end.
      if (out.stopped) break;
      std::vector<float> k = Reals(kfc, rec, 3);
      k.resize(3, 0.0f);
      if (!(k[0] > 0 && k[1] > 0 && k[2] > 0)) continue;
      // The heading waits for the first element that has factors, so a selection without assigned
      // factors gets the message below and no empty table.
      if (shown++ == 0) KFactorHeader(out, false);
      out.Line(KFactorRow(out, "Current", Text(mnam, rec, 8), k, ""));
    }
    if (shown == 0) {
      out.Blank();
      out.Line("* No assigned K-factors to elements of current selection. Default values apply.");
    }
  }
  FSMEND();
  // For a priority that starts with FEL the sort stays off; for others it is switched on again.
  // The test repeats the conditions under which it was switched off.
  if (uses > 0 && key.ok && FTrim(priority).substr(0, 3) != "FEL") DSSORT(key.tab, key.fld, JNONE, JSTON);
}

}  // namespace sf::ov
