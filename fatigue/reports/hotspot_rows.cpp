// The hotspot results of a run: per hotspot its own point and its points
// at t/2 and 3t/2.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/reports/results_print.h"
#include "fatigue/reports/rows_common.h"
#include "fatigue/run_store/cases.h"
#include "interface_files/tables/eltype.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// The point index of a row entry, 0 to 2, selects from this array and the next, so both must keep
// the same order.
constexpr const char* kLabels[] = {"HotS", "t1/2", "t3/2"};
constexpr const char* kSuffix[] = {"H", "I", "J"};

// A free line that is also an information message.
void Both(int table, std::string_view line) {
  rows::Line(table, line);
  MSGPUT(" ");
  MSGATX(0, line);
  MSGUSE(0);
}

// Starts from zeros and skips the read when f.ok is false, so the result is then the point (0, 0,
// 0).
std::array<double, 3> Coordinates(Fld f, int rec) {
  std::array<double, 3> c{};
  int n = 0;
  if (f.ok) DSDAR1(JGET, f.tab, rec, f.fld, c.data(), 3, n);
  return c;
}

// The columns of the hotspot print: per hotspot its own point and its
// points at t/2 and 3t/2.
class HotspotColumns : public rows::ColumnPolicy {
 public:
  std::string_view Noun() const override { return "hotspots"; }
  bool Begin(int table, const ResultPrint& job, const rows::RowFormat& format,
             std::vector<rows::RowEntry>& entries) override;
  void Put(int table, const ResultPrint& job, const rows::RowFormat& format, const rows::RowEntry& entry,
           const rows::RowValues& values, rows::Slots& slots) override;
  // The lines are chained with &&, so the first one that returns false ends the summary. 39 is the
  // length of each text, with its colon and blank.
  bool Summary(int table, int printed, int failed, int failed_points) override {
    return rows::CountLine(table, "Number of hotspots printed           : ", 39, printed) &&
           rows::CountLine(table, "Number of hotspots failed            : ", 39, failed) &&
           rows::CountLine(table, "Number of interpolation points failed: ", 39, failed_points);
  }

 private:
  // The texts and coordinates of a hotspot point.
  struct Point {
    // Filled by Locate for one row, then read by Put, PutUpright and PutLong.
    std::string name, element, node, side, type, thickness, ref;
    float x = 0, y = 0, z = 0, distance = 0;
  };
  Point Locate(int orient, const rows::RowEntry& entry);
  void PutUpright(int table, const rows::RowFormat& format, const Point& at, const rows::RowValues& v,
                  rows::Slots& slots) const;
  void PutLong(const rows::RowFormat& format, const Point& at, const rows::RowValues& v, rows::Slots& slots) const;

  // The hotspots of the run in visiting order (key, first USE record), and
  // the run's USE record of every point (by USE.HTP).
  std::vector<std::pair<int, int>> listed_;
  // The key is 10000 times the point kind (1 to 3) plus the hotspot number, so 20007 is the t/2
  // point of hotspot 7.
  std::map<int, int> point_record_;
  // Applied in Locate to the printed coordinates of hotspots that refer to the highest
  // superelement.
  rep::TopLevel to_top_;
};

// Works in three steps: collect the run's hotspots and points, print the header block, then turn
// the hotspots within the range into row entries. Returns false when there is nothing to list,
// after saying so, or when a header line could not be printed.
bool HotspotColumns::Begin(int table, const ResultPrint& job, const rows::RowFormat& format,
                           std::vector<rows::RowEntry>& entries) {
  int st = 0;
  const Fld use = F("USE.RUN"), ufcp = F("USE.FCP"), uhot = F("USE.HOT"), uhtp = F("USE.HTP");
  const Fld hnme = F("HOT.NME"), htxt = F("HOT.TXT"), href = F("HOT.REF");
  bool any_hot = false;
  // Looks at the records of all runs and stops at the first hotspot record. This tells a database
  // without hotspot results from a run that merely has none, which is reported further down.
  for (int rec = Next(use, -1); rec > 0 && !any_hot; rec = Next(use, rec))
    any_hot = FEqual(Text(ufcp, rec, 8), "HOTSPOTS");
  if (!any_hot || Count(hnme) == 0) {
    PTRESV(table, 1, 1, st);
    Both(table, "The HOTSPOT table contains no records");
    return false;
  }
  const bool option2 = job.sort_option == 2;
  std::map<int, int> seen;
  // The visiting order fixes both the order of the printed hotspots and which record is kept when
  // a point occurs twice.
  for (int rec : rows::VisitingOrder(job.priority.view())) {
    if (Int(use, rec) != job.run_record || !FEqual(Text(ufcp, rec, 8), "HOTSPOTS")) continue;
    const int h = Int(uhot, rec);
    // The number is used below to read HOT, so a record without a valid one is dropped here.
    if (h == -1 || !DSADOK(h, hnme.tab)) continue;
    // Splits the point number: 20007 gives kind 2, and the remainder 7 is the hotspot number.
    const int htp = Int(uhtp, rec), kind = htp / 10000;
    // Must come before the test on kind. With other sort options only kind 1 is listed, but the
    // points at t/2 and 3t/2 are still looked up here later. An earlier record for the same point
    // is kept.
    point_record_.emplace(htp, rec);
    // Option 2 maps every point of a hotspot to the key of its own point: 20007 - 20000 + 10000 =
    // 10007. The hotspot then takes the place of whichever of its points is visited first.
    const int key = option2 ? htp - kind * 10000 + 10000 : htp;
    if (!option2 && kind != 1) continue;
    if (seen.emplace(key, rec).second) listed_.emplace_back(key, rec);
  }
  if (listed_.empty()) {
    PTRESV(table, 1, 1, st);
    Both(table, "");
    Both(table, "** Run " + FPadded(FTrimBoth(job.run_name.view()), 8) +
                    ": No results exist since no hotspots are available.");
    Both(table, "   Command PRINT RUN-OVERVIEW RUNS prints overview of executed runs");
    Both(table, "   Command PRINT RUN-OVERVIEW HOTSPOTS prints overview of thehotspots");
    return false;
  }

  // Header block.
  if (!rows::Line(table, "")) return false;
  // Describes each listed hotspot before the range is tested, so the header can name hotspots that
  // get no rows.
  for (const auto& [key, first] : listed_) {
    const int h = Int(uhot, first);
    const bool top = FEqual(Text(href, h, 72), "HIGHEST-SUPERELEMENT");
    if (!rows::Line(table, "Hotspot name                 : " + Text(hnme, h, 12)) ||
        !rows::Line(table, "Description of hotspot       : " + Text(htxt, h, 72).substr(0, 48)) ||
        !rows::Line(table, top ? "Coordinate reference system  : Highest superelement"
                               : "Coordinate reference system  : Current superelement"))
      return false;
  }
  if (!rows::Line(table, "") || !rows::CommonHeader(table, job, 29)) return false;

  // The rows: per hotspot that passes the range its points; a hotspot
  // whose own point has no result is said, and the list goes on.
  int i = 0;
  for (const auto& [key, first] : listed_) {
    ++i;
    const int number = key % 10000;
    std::array<int, 3> recs{0, 0, 0};
    // For key 10007 this looks up 10007, 20007 and 30007. A point without a record stays 0.
    for (int k = 1; k <= 3; ++k)
      if (auto it = point_record_.find(k * 10000 + number); it != point_record_.end())
        recs[static_cast<size_t>(k - 1)] = it->second;
    // Can happen under option 2, where an interpolation point alone is enough to list the hotspot.
    // The entry then carries a message and record 0 instead of values.
    if (recs[0] == 0) {
      entries.push_back(
          {0, 0, 0, false, "* Hotspot " + Text(hnme, Int(uhot, first), 12) + ": no result of the hotspot point"});
      continue;
    }
    // Range: the hotspot with its points together (option 2) or its own point.
    bool pass = false;
    // One point within the range is enough to print the whole hotspot. BELOW is compared with the
    // first threshold here, and the other ranges go through InRange.
    if (option2) {
      for (int rec : recs) {
        if (rec == 0) continue;
        const float v = rows::UsageFactor(rec, format.wss);
        pass = pass || (job.range == "BELOW" ? v < job.thresholds[0] : rows::InRange(job, v));
      }
    } else {
      // The own point decides for all three: its interpolation points are printed with it,
      // whatever their usage factors are.
      pass = rows::InRange(job, rows::UsageFactor(recs[0], format.wss));
    }
    if (!pass) continue;
    for (int k = 0; k < 3; ++k) {
      const int rec = recs[static_cast<size_t>(k)];
      if (rec == 0 || !DSADOK(Int(uhot, rec), hnme.tab)) continue;
      // The second member is the own point's record, which Locate needs as the origin of the
      // distance. The flag is set on the own point of each hotspot after the first in the list.
      entries.push_back({rec, recs[0], k, i > 1 && k == 0, ""});
    }
  }
  return true;
}

// Gathers what is printed about one point from three tables: USE gives the hotspot and element,
// HOT the data under the point's suffix, and MEM the type and connectivity found by element name.
HotspotColumns::Point HotspotColumns::Locate(int orient, const rows::RowEntry& entry) {
  Point at;
  const int k = entry.point, rec = entry.rec;
  const int h = Int(F("USE.HOT"), rec);
  at.name = Text(F("HOT.NME"), h, 12);
  const bool top = FEqual(Text(F("HOT.REF"), h, 72), "HIGHEST-SUPERELEMENT");
  at.element = FPadded(FTrimBoth(Text(F(std::string("HOT.EL") + kSuffix[k]), h, 12)), 8);
  // Read through entry.object, the hotspot's own point, while the other values come from
  // entry.rec.
  const std::array<double, 3> origin =
      Coordinates(F(std::string("HOT.CO") + kSuffix[0]), Int(F("USE.HOT"), entry.object));
  const std::array<double, 3> c = Coordinates(F(std::string("HOT.CO") + kSuffix[k]), h);
  const int side = Int(F(std::string("HOT.SU") + kSuffix[k]), h);
  const int nd = Int(F(std::string("HOT.ND") + kSuffix[k]), h);
  // Straight-line distance in the coordinates as stored, before any transformation. An offset of
  // (3, 4, 0) gives 5.
  at.distance = k == 0 ? 0.0f
                       : static_cast<float>(std::sqrt((c[0] - origin[0]) * (c[0] - origin[0]) +
                                                      (c[1] - origin[1]) * (c[1] - origin[1]) +
                                                      (c[2] - origin[2]) * (c[2] - origin[2])));
  // An element name not found in MEM gives type 0 and no thickness.
  const int m = FindText(F("MEM.NAM"), Text(F("USE.MEM"), rec, 8));
  const int type = m > 0 ? Int(F("MEM.TYP"), m) : 0;
  int cls = 0, ierr = 0;
  ELTCLS(type, cls, ierr);
  // Only class 2 elements get a thickness, taken from the first number of the element's
  // connectivity. For others the text stays empty.
  if (cls == 2 && m > 0) {
    std::vector<int> con = Ints(F("MEM.CON"), m, 5);
    float thick = 0;
    int tst = 0;
    SFELTH(con.empty() ? 0 : con[0], thick, tst);
    std::string th = TrimmedNumber(EditedReal(thick, "(F11.5)"));
    // The leading blank belongs to the column picture of orientation 2. With the cut at 9
    // characters below, 8 remain for the number, as in orientation 3.
    if (orient == 2) th = " " + th;
    at.thickness = th.substr(0, std::min<size_t>(orient == 3 ? 8 : 9, th.size()));
  }
  at.node = nd > 0 ? FPadded(std::to_string(nd), 8) : std::string(8, ' ');
  if (cls == 2) {
    // For class 2 the side is a code with a name, and an unknown code prints blank. Other classes
    // show the number itself, cut to three digits, and blank for 0.
    at.side = side == 0 ? "MidPlane     " : side == 1 ? "-zSide       " : side == 2 ? "+zSide       " : "";
  } else if (side != 0) {
    at.side = std::to_string(side).substr(0, 3);
  }
  at.side = FPadded(at.side, 13);
  at.ref = orient == 3 ? (top ? "TopLevSup    " : "CurrSupEl    ") : (top ? " TopLevSup   " : " CurrSupEl   ");
  at.type = rows::ShortType(type);
  // Only the printed coordinates are transformed; the distance above is already fixed.
  const std::array<double, 3> shown = top ? to_top_(c) : c;
  at.x = static_cast<float>(shown[0]);
  at.y = static_cast<float>(shown[1]);
  at.z = static_cast<float>(shown[2]);
  return at;
}

void HotspotColumns::Put(int table, const ResultPrint&, const rows::RowFormat& format, const rows::RowEntry& entry,
                         const rows::RowValues& v, rows::Slots& slots) {
  using rows::PutReal;
  using rows::PutText;
  using rows::PutUsage;
  // Field numbers here and in the helpers must agree with the layout routines: SFPLYW for
  // orientation 3, SFPLYP for 2 and SFPLYL for the remaining case.
  const Point at = Locate(format.orient, entry);
  const char* label = kLabels[entry.point];
  if (format.orient == 3) {
    int f = 0;
    PutText(table, 1, ++f, at.name, 8);
    PutText(table, 1, ++f, label, 4);
    // The layout has ten usage fields with WSS and four without, so the element that follows
    // belongs in field 13 or 7.
    rows::WideUsage(table, f, format.wss, v);
    PutText(table, 1, ++f, at.element, 8);
    PutText(table, 1, ++f, at.node, 8);
    PutText(table, 1, ++f, at.side, 8);
    PutText(table, 1, ++f, at.type, 6);
    PutText(table, 1, ++f, at.thickness, 8);
    PutText(table, 1, ++f, v.sn, 8);
    PutReal(table, 1, ++f, at.x);
    PutReal(table, 1, ++f, at.y);
    PutReal(table, 1, ++f, at.z);
    PutReal(table, 1, ++f, at.distance);
    PutText(table, 1, ++f, at.ref, 9);
    for (const std::string& t : v.k) PutText(table, 1, ++f, t, 8);
    if (format.weibull)
      for (float w : v.weibull) PutReal(table, 1, ++f, w);
    return;
  }
  PutText(table, 1, 1, at.name, 8);
  PutText(table, 1, 2, label, 4);
  if (format.orient == 2) {
    PutUpright(table, format, at, v, slots);
  } else {
    const bool wss = format.wss, full = format.full;
    // With WSS the wave height has a column of its own, which moves the usage factor from field 4
    // to 5 and the element from 5 to 6.
    if (wss) {
      PutText(table, 1, 3, v.sea, 6);
      PutText(table, 1, 4, v.wave.height, 6);
      PutUsage(table, 1, 5, v.factor);
      PutText(table, 1, 6, at.element, 8);
      if (full) {
        PutText(table, 2, 2, at.node, 8);
        PutText(table, 2, 3, v.wave.direction, 5);
        PutText(table, 2, 4, v.wave.period, 6);
        PutText(table, 2, 6, at.type, 6);
      }
    } else {
      PutText(table, 1, 3, v.status, 6);
      PutUsage(table, 1, 4, v.factor);
      PutText(table, 1, 5, at.element, 8);
      if (full) {
        PutText(table, 2, 2, at.node, 8);
        PutText(table, 2, 5, at.type, 6);
      }
    }
    PutLong(format, at, v, slots);
  }
}

// Orientation 2: the record's fields after the name, and the value slots.
void HotspotColumns::PutUpright(int table, const rows::RowFormat& format, const Point& at, const rows::RowValues& v,
                                rows::Slots& slots) const {
  using rows::PutReal;
  using rows::PutText;
  using rows::PutUsage;
  const bool wss = format.wss;
  PutText(table, 1, 3, wss ? v.sea : v.status, 6);
  PutUsage(table, 1, 4, v.factor);
  PutText(table, 1, 5, at.element, 8);
  // The lines below the first exist only in the full format.
  if (format.full) {
    PutText(table, 2, 2, at.node, 8);
    if (wss) {
      PutText(table, 2, 3, v.wave.direction, 6);
      PutText(table, 3, 3, v.wave.height, 6);
      PutText(table, 4, 3, v.wave.period, 6);
    }
    PutText(table, 2, 5, at.type, 6);
    PutText(table, 3, 5, at.side, 8);
  }
  slots.Derived(1, v.life);
  slots.N(2, v.cycles);
  slots.T(3, " " + FPadded(v.sn, 8) + "    ");
  slots.N(4, at.x);
  slots.N(5, at.y);
  slots.N(6, at.z);
  slots.T(7, v.k[0]);
  slots.T(8, v.k[1]);
  slots.T(9, v.k[2]);
  slots.T(10, at.thickness);
  slots.T(11, at.ref);
  slots.N(12, at.distance);
  // The Weibull values come last: from slot 13, or from 16 when the three wave texts stand before
  // them.
  int w0 = 13;
  if (wss) {
    slots.T(13, v.wave.statistics + "    ");
    slots.T(14, v.wave.shape + "    ");
    slots.T(15, v.wave.spreading + "    ");
    w0 = 16;
  }
  if (format.weibull)
    for (int j = 0; j < 3; ++j) slots.N(w0 + j, v.weibull[static_cast<size_t>(j)]);
}

// Orientation 1: the value slots.
void HotspotColumns::PutLong(const rows::RowFormat& format, const Point& at, const rows::RowValues& v,
                             rows::Slots& slots) const {
  slots.T(1, FPadded(v.sn, 8) + "     ");
  slots.Derived(2, v.life);
  slots.N(3, v.cycles);
  int w0 = 12;
  if (format.wss) {
    slots.T(4, v.wave.statistics);
    slots.T(5, v.wave.shape);
    slots.T(6, v.wave.spreading);
    slots.N(7, at.distance);
    slots.T(8, at.thickness);
    slots.N(9, at.x);
    slots.N(10, at.y);
    slots.N(11, at.z);
    slots.T(12, v.k[0]);
    slots.T(13, v.k[1]);
    slots.T(14, v.k[2]);
    // The third line of the grid starts with four blank fields, slots 15 to 18, so the Weibull
    // values begin at 19.
    w0 = 19;
  } else {
    slots.N(4, at.x);
    slots.N(5, at.y);
    slots.N(6, at.z);
    slots.N(7, at.distance);
    slots.T(8, at.thickness);
    slots.T(9, v.k[0]);
    slots.T(10, v.k[1]);
    slots.T(11, v.k[2]);
  }
  if (format.weibull)
    for (int j = 0; j < 3; ++j) slots.N(w0 + j, v.weibull[static_cast<size_t>(j)]);
}

}  // namespace
}  // namespace sf

void Sfprht(int table, sf::ResultPrint& job, const sf::ResultLayout& layout, int& status) {
  // A new object for each print, since Begin adds to its lists without clearing them.
  sf::HotspotColumns columns;
  sf::rows::PrintRows(table, job, layout, columns, status);
}
