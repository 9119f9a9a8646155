// The element results of a run, one record per USE record of the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/engine/positions.h"
#include "fatigue/reports/results_print.h"
#include "fatigue/reports/rows_common.h"
#include "fatigue/run_store/cases.h"
#include "interface_files/tables/eltype.h"
#include "print/table_print.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// The texts of one row, made once by Locate and placed by whichever layout is in use. The node
// stays empty except at a "CORN-PNT" position, and the thickness stays empty except for shells.
struct RecordTexts {
  std::string element, position, place, node, side, thickness;
};

// The three arrays run in parallel, so an entry must be added to each at the same index.
// "CORN-PNT" becomes "CornPt" in orientation 2 and "CornPnt" in the others. A code that is not
// listed is shown as stored, padded to 8 characters.
std::string CheckPlace(std::string_view fcp, int orient) {
  static const char* const kCodes[] = {"STRS-PNT", "CORN-PNT", "SURF-PNT", "MID-PLAN", "MEMBRANE"};
  static const char* const kShort[] = {"StrsPt", "CornPt", "SurfPt", "MidPln", "Membrn"};
  static const char* const kLong[] = {"StrsPnt", "CornPnt", "SurfPnt", "MidPlane", "Membrane"};
  for (int i = 0; i < 5; ++i)
    if (FEqual(fcp, kCodes[i])) return FPadded(orient == 2 ? kShort[i] : kLong[i], 8);
  return FPadded(FTrim(fcp), 8);
}

// The columns of the element print: a row per USE record of the run.
class ElementColumns : public rows::ColumnPolicy {
 public:
  std::string_view Noun() const override { return "elements"; }
  bool Begin(int table, const ResultPrint& job, const rows::RowFormat& format,
             std::vector<rows::RowEntry>& entries) override;
  void Put(int table, const ResultPrint& job, const rows::RowFormat& format, const rows::RowEntry& entry,
           const rows::RowValues& values, rows::Slots& slots) override;
  bool Summary(int table, int printed, int failed, int) override {
    // 29 is the length of both label texts. The second has an extra blank before its colon to keep
    // them equal, and it is written only if the first line went through.
    return rows::CountLine(table, "Number of elements printed : ", 29, printed) &&
           rows::CountLine(table, "Number of elements failed  : ", 29, failed);
  }

 private:
  // The texts and coordinates of the element of a row at its check position.
  struct Place {
    RecordTexts t;
    // The stored position code is kept beside its display text, because the layouts test it for
    // "CORN-PNT" to decide on the node number.
    std::string fcp, type;
    bool shell = false;
    // Remain 0 when the position cannot be found.
    float x = 0, y = 0, z = 0;
  };
  Place Locate(const ResultPrint& job, int orient, int rec, int m) const;
  void PutWide(int table, const rows::RowFormat& format, const Place& at, const rows::RowValues& v) const;
  void PutUpright(int table, const rows::RowFormat& format, const Place& at, const rows::RowValues& v,
                  rows::Slots& slots) const;
  void PutLong(int table, const rows::RowFormat& format, const Place& at, const rows::RowValues& v,
               rows::Slots& slots) const;
};

// Collects the rows to print and writes the header. False means that there is nothing to go on
// with, either because a message took the place of the table or because a line could not be
// written.
bool ElementColumns::Begin(int table, const ResultPrint& job, const rows::RowFormat& format,
                           std::vector<rows::RowEntry>& entries) {
  const Fld use = F("USE.RUN"), mnam = F("MEM.NAM"), umem = F("USE.MEM");
  int st = 0;
  if (Count(mnam) == 0) {
    PTRESV(table, 1, 1, st);
    rows::Line(table, "The MEMBER table contains no records");
    return false;
  }
  // The records of the run whose element exists, in visiting order.
  bool any = false;
  for (int rec : rows::VisitingOrder(job.priority.view())) {
    if (Int(use, rec) != job.run_record) continue;
    // Links the result record to its element by name. Both record numbers go into the entry, since
    // Locate later reads fields from each of them.
    const int m = FindText(mnam, Text(umem, rec, 8));
    if (m <= 0) continue;
    // Set before the range test on purpose: a run whose elements all fall outside the requested
    // range is not reported as having no elements.
    any = true;
    if (rows::InRange(job, rows::UsageFactor(rec, format.wss))) entries.push_back({rec, m, 0, false, ""});
  }
  if (!any) {
    PTRESV(table, 1, 1, st);
    const std::string lines[] = {
        "",
        "** Run " + FPadded(FTrimBoth(job.run_name.view()), 8) + ": No results exist since no elements are available.",
        "   Command PRINT RUN-OVERVIEW RUNS prints overview of executed runs",
        "   Command PRINT RUN-OVERVIEW ELEMENTS prints overview of selected elements"};
    for (const std::string& l : lines) rows::Line(table, l);
    return false;
  }

  // Header block.
  if (!rows::Line(table, "")) return false;
  const bool top = FEqual(job.reference_system.view(), "HIGHEST-SUPERELEMENT");
  if (!rows::Line(table, top ? "Coordinate reference system    : Highest superelement"
                             : "Coordinate reference system    : Current superelement"))
    return false;
  return rows::CommonHeader(table, job, 31);
}

// Gathers what the three layouts share, reading result fields by REC and element fields by M.
// Failed lookups are not reported: they leave zeros in the coordinates and node.
ElementColumns::Place ElementColumns::Locate(const ResultPrint& job, int orient, int rec, int m) const {
  Place at;
  at.fcp = Text(F("USE.FCP"), rec, 8);
  const int pos = Int(F("USE.POS"), rec);
  const int type = Int(F("MEM.TYP"), m);
  at.type = rows::ShortType(type);
  int cls = 0, ierr = 0;
  ELTCLS(type, cls, ierr);
  std::vector<int> con = Ints(F("MEM.CON"), m, 5);
  // The first connectivity value is the element number used for the position and thickness
  // lookups, or 0 when the record has none.
  const int iel = con.empty() ? 0 : con[0];
  // Room for 27 positions of three coordinates, which is why the position is checked against 27
  // below as well as against npos.
  float coord[81] = {};
  int extnod[10] = {}, postab[10] = {}, npos = 0, cst = 0;
  SFCPOS(iel, at.fcp, Int(F("USE.SRF"), rec), job.reference_system.view(), coord, extnod, postab, npos, cst);
  int node = 0;
  if (cst == 0 && pos >= 1 && pos <= std::min(npos, 27)) {
    // Positions count from 1, so position 2 takes the entries 3, 4 and 5.
    at.x = coord[3 * (pos - 1)];
    at.y = coord[3 * (pos - 1) + 1];
    at.z = coord[3 * (pos - 1) + 2];
    // The node array holds 10 entries. Later positions keep node 0.
    if (pos <= 10) node = extnod[pos - 1];
  }
  RecordTexts& t = at.t;
  t.element = FPadded(FTrimBoth(Text(F("USE.MEM"), rec, 8)), 8);
  t.position = FPadded(std::to_string(pos), 8);
  at.shell = cls == 2;
  const bool mid = FEqual(at.fcp, "MID-PLAN") || FEqual(at.fcp, "MEMBRANE");
  // The first half of the element's positions lies on the -z side and the second half on the +z
  // side. With 8 positions, 1 to 4 are lower and 5 to 8 upper.
  const bool upper = pos > Int(F("MEM.NSP"), m) / 2;
  // Overwrites five characters from the third one on, leaving two for the number: position 3 on
  // the lower side reads "3 (-z)". The replacement texts are all five characters long, so the
  // width of 8 is kept.
  if (at.shell) t.position.replace(2, 5, mid ? "(z=0)" : upper ? "(+z) " : "(-z) ");
  t.place = CheckPlace(at.fcp, orient);
  if (FEqual(at.fcp, "CORN-PNT")) t.node = FPadded(std::to_string(node), 8);
  t.side = at.shell ? (mid ? "MidPlane   " : upper ? "+zSide     " : "-zSide     ") : std::string(11, ' ');
  if (at.shell) {
    float thick = 0;
    int tst = 0;
    SFELTH(iel, thick, tst);
    std::string th = TrimmedNumber(EditedReal(thick, "(F11.5)"));
    // Orientation 2 has one character less for the thickness, so the zero before the decimal point
    // is dropped: 0.025 begins with ".025".
    if (orient == 2 && thick < 1.0f && !th.empty() && th[0] == '0') th.erase(0, 1);
    t.thickness = th.substr(0, std::min<size_t>(orient == 2 ? 7 : 8, th.size()));
  }
  return at;
}

void ElementColumns::Put(int table, const ResultPrint& job, const rows::RowFormat& format, const rows::RowEntry& entry,
                         const rows::RowValues& values, rows::Slots& slots) {
  // The lookups are done once per row, before the layout is chosen.
  const Place at = Locate(job, format.orient, entry.rec, entry.object);
  if (format.orient == 3) {
    PutWide(table, format, at, values);
  } else if (format.orient == 2) {
    PutUpright(table, format, at, values, slots);
  } else {
    PutLong(table, format, at, values, slots);
  }
}

// Orientation 3: one line, the fields in order.
void ElementColumns::PutWide(int table, const rows::RowFormat& format, const Place& at,
                             const rows::RowValues& v) const {
  using rows::PutReal;
  using rows::PutText;
  const RecordTexts& t = at.t;
  // Fields are numbered by a running counter because their number varies: a "CORN-PNT" row has the
  // node as an extra field, which moves each later field up by one. The order of the calls is thus
  // the order of the columns.
  int f = 0;
  PutText(table, 1, ++f, t.element, 8);
  rows::WideUsage(table, f, format.wss, v);
  PutText(table, 1, ++f, at.type, 6);
  PutText(table, 1, ++f, t.position, 7);
  PutText(table, 1, ++f, t.place, 8);
  if (FEqual(at.fcp, "CORN-PNT")) PutText(table, 1, ++f, t.node, 8);
  PutText(table, 1, ++f, t.side, 11);
  PutText(table, 1, ++f, t.thickness, 8);
  PutText(table, 1, ++f, v.sn, 8);
  PutReal(table, 1, ++f, at.x);
  PutReal(table, 1, ++f, at.y);
  PutReal(table, 1, ++f, at.z);
  for (const std::string& kt : v.k) PutText(table, 1, ++f, kt, 8);
  // These fields come last, so leaving them out does not shift any other.
  if (format.weibull)
    for (float w : v.weibull) PutReal(table, 1, ++f, w);
}

// Orientation 2: the record's fields, and the value slots of its layout.
void ElementColumns::PutUpright(int table, const rows::RowFormat& format, const Place& at, const rows::RowValues& v,
                                rows::Slots& slots) const {
  using rows::PutReal;
  using rows::PutText;
  using rows::PutUsage;
  const RecordTexts& t = at.t;
  const bool wss = format.wss;
  PutText(table, 1, 1, t.element, 8);
  if (wss) {
    PutText(table, 1, 2, v.sea, 4);
  } else {
    PutText(table, 1, 2, v.status, 6);
  }
  PutUsage(table, 1, 3, v.factor);
  PutText(table, 1, 4, t.position, 8);
  PutText(table, 1, 5, t.place, 8);
  if (format.full) {
    if (wss) {
      PutText(table, 2, 2, v.wave.direction, 6);
      PutText(table, 3, 2, v.wave.height, 6);
      PutText(table, 4, 2, v.wave.period, 6);
    }
    const bool corner = FEqual(at.fcp, "CORN-PNT");
    if (corner) PutText(table, 2, 4, t.node, 8);
    if (at.shell) PutText(table, corner ? 3 : 2, 4, t.side, 8);
    PutText(table, 2, 5, at.type, 6);
    if (at.shell) PutText(table, 3, 5, t.thickness, 8);
  }
  // A leading blank and the first 7 characters make 8. With the 5 blanks added below, the slot
  // text is 13 characters long.
  const std::string sn_text = " " + FPadded(v.sn, 8).substr(0, 7);
  // Slot numbers are positions in the layout, so they have to agree with it. Slots 1 to 9 are the
  // same with and without wave data.
  slots.Derived(1, v.life);
  slots.N(2, v.cycles);
  slots.T(3, sn_text.substr(0, 8) + "     ");
  slots.N(4, at.x);
  slots.N(5, at.y);
  slots.N(6, at.z);
  slots.T(7, v.k[0]);
  slots.T(8, v.k[1]);
  slots.T(9, v.k[2]);
  if (wss) {
    slots.T(10, v.wave.statistics + "    ");
    slots.T(11, v.wave.shape + "    ");
    slots.T(12, v.wave.spreading + "    ");
    if (format.weibull)
      for (int j = 0; j < 3; ++j) slots.N(13 + j, v.weibull[static_cast<size_t>(j)]);
  } else if (format.weibull) {
    for (int j = 0; j < 3; ++j) slots.N(10 + j, v.weibull[static_cast<size_t>(j)]);
  }
}

// Orientation 1: the record's fields, and the value slots of its layout.
void ElementColumns::PutLong(int table, const rows::RowFormat& format, const Place& at, const rows::RowValues& v,
                             rows::Slots& slots) const {
  using rows::PutReal;
  using rows::PutText;
  using rows::PutUsage;
  const RecordTexts& t = at.t;
  const bool corner = FEqual(at.fcp, "CORN-PNT");
  PutText(table, 1, 1, t.element, 8);
  // With wave data the height comes in as field 3, so usage factor, position, place and the SN
  // text each stand one field further on than in the other branch.
  if (format.wss) {
    PutText(table, 1, 2, v.sea, 4);
    PutText(table, 1, 3, v.wave.height, 6);
    PutUsage(table, 1, 4, v.factor);
    PutText(table, 1, 5, t.position, 8);
    PutText(table, 1, 6, t.place, 8);
    PutText(table, 1, 7, v.sn, 8);
    // The second line is written only for a full print. The node number and thickness are further
    // limited to corner positions and shells.
    if (format.full) {
      PutText(table, 2, 2, v.wave.direction, 5);
      PutText(table, 2, 3, v.wave.period, 6);
      if (corner) PutText(table, 2, 5, t.node, 8);
      PutText(table, 2, 6, at.type, 6);
      if (at.shell) PutText(table, 2, 7, t.thickness, 8);
    }
  } else {
    PutText(table, 1, 2, v.status, 6);
    PutUsage(table, 1, 3, v.factor);
    PutText(table, 1, 4, t.position, 8);
    PutText(table, 1, 5, t.place, 8);
    PutText(table, 1, 6, v.sn, 8);
    if (format.full) {
      if (corner) PutText(table, 2, 4, t.node, 8);
      PutText(table, 2, 5, at.type, 6);
      if (at.shell) PutText(table, 2, 6, t.thickness, 8);
    }
  }
  slots.Derived(1, v.life);
  slots.N(2, v.cycles);
  if (format.wss) {
    slots.T(3, v.wave.statistics);
    slots.T(4, v.wave.shape);
    slots.T(5, v.wave.spreading);
    // The third Weibull value stands apart from the first two, which go to slots 17 and 18.
    // Without Weibull values slot 6 is left unset, and the coordinates still begin at 7.
    if (format.weibull) slots.N(6, v.weibull[2]);
    slots.N(7, at.x);
    slots.N(8, at.y);
    slots.N(9, at.z);
    slots.T(10, v.k[0]);
    slots.T(11, v.k[1]);
    slots.T(12, v.k[2]);
    if (format.weibull) {
      slots.N(17, v.weibull[0]);
      slots.N(18, v.weibull[1]);
    }
  } else {
    slots.N(3, at.x);
    slots.N(4, at.y);
    slots.N(5, at.z);
    // Here the Weibull values do move the others: the K texts take slots 8 to 10 with them and 7
    // to 9 without. The coordinates stay at 3 to 5 either way.
    if (format.weibull) {
      slots.N(6, v.weibull[2]);
      slots.T(8, v.k[0]);
      slots.T(9, v.k[1]);
      slots.T(10, v.k[2]);
      slots.N(11, v.weibull[0]);
      slots.N(12, v.weibull[1]);
    } else {
      slots.T(7, v.k[0]);
      slots.T(8, v.k[1]);
      slots.T(9, v.k[2]);
    }
  }
}

}  // namespace
}  // namespace sf

void Sfprel(int table, const sf::ResultPrint& job, const sf::ResultLayout& layout, int& status) {
  // Holds no data of its own. It supplies the element-specific steps, while PrintRows runs the
  // print and sets the status.
  sf::ElementColumns columns;
  sf::rows::PrintRows(table, job, layout, columns, status);
}
