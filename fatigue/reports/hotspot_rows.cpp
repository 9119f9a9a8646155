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

constexpr const char* kLabels[] = {"HotS", "t1/2", "t3/2"};
constexpr const char* kSuffix[] = {"H", "I", "J"};

// A free line that is also an information message.
void Both(int table, std::string_view line) {
  rows::Line(table, line);
  MSGPUT(" ");
  MSGATX(0, line);
  MSGUSE(0);
}

std::array<double, 3> Coordinates(Fld f, int rec) {
  std::array<double, 3> c{};
  int n = 0;
  if (f.ok) DSDAR1(JGET, f.tab, rec, f.fld, c.data(), 3, n);
  return c;
}

}  // namespace
}  // namespace sf

void Sfprht(int table, sf::ResultPrint& job, const sf::ResultLayout& layout, int& status) {
  using namespace sf;
  status = 0;
  int orient = 2;
  DAGEIC("PRINT ORIENT", orient);
  int st = 0;
  const Fld use = F("USE.RUN"), ufcp = F("USE.FCP"), uhot = F("USE.HOT"), uhtp = F("USE.HTP"), urea = F("USE.REA"),
            ucyc = F("USE.CYC"), ussu = F("USE.SSU"), ussc = F("USE.SSC"), ussm = F("USE.SSM"), uwbu = F("USE.WBU"),
            uscf = F("USE.SCF"), umem = F("USE.MEM");
  const Fld hnme = F("HOT.NME"), htxt = F("HOT.TXT"), href = F("HOT.REF"), mnam = F("MEM.NAM"), mtyp = F("MEM.TYP"),
            mcon = F("MEM.CON");
  const int uses = Count(use);
  if (uses == 0) {
    PTRESV(table, 1, 1, st);
    rows::Line(table, "The USE table contains no records");
    return;
  }
  bool any_hot = false;
  for (int rec = Next(use, -1); rec > 0 && !any_hot; rec = Next(use, rec))
    any_hot = FEqual(Text(ufcp, rec, 8), "HOTSPOTS");
  if (!any_hot || Count(hnme) == 0) {
    PTRESV(table, 1, 1, st);
    Both(table, "The HOTSPOT table contains no records");
    return;
  }
  const RunParameters& p = RunPar();
  const bool option2 = job.sort_option == 2;

  // The hotspots of the run in visiting order, and the run's record of
  // every point (by USE.HTP).
  std::vector<std::pair<int, int>> listed;  // key, first record
  std::map<int, int> seen, point_record;
  for (int rec : rows::VisitingOrder(job.priority.view())) {
    if (Int(use, rec) != p.run_record || !FEqual(Text(ufcp, rec, 8), "HOTSPOTS")) continue;
    const int h = Int(uhot, rec);
    if (h == -1 || !DSADOK(h, hnme.tab)) continue;
    const int htp = Int(uhtp, rec), kind = htp / 10000;
    point_record.emplace(htp, rec);
    const int key = option2 ? htp - kind * 10000 + 10000 : htp;
    if (!option2 && kind != 1) continue;
    if (seen.emplace(key, rec).second) listed.emplace_back(key, rec);
  }
  if (listed.empty()) {
    PTRESV(table, 1, 1, st);
    Both(table, "");
    Both(table, "** Run " + FPadded(FTrimBoth(job.run_name.view()), 8) +
                    ": No results exist since no hotspots are available.");
    Both(table, "   Command PRINT RUN-OVERVIEW RUNS prints overview of executed runs");
    Both(table, "   Command PRINT RUN-OVERVIEW HOTSPOTS prints overview of thehotspots");
    return;
  }

  // Header block.
  if (!rows::Line(table, "")) return;
  for (const auto& [key, first] : listed) {
    const int h = Int(uhot, first);
    const bool top = FEqual(Text(href, h, 72), "HIGHEST-SUPERELEMENT");
    if (!rows::Line(table, "Hotspot name                 : " + Text(hnme, h, 12)) ||
        !rows::Line(table, "Description of hotspot       : " + Text(htxt, h, 72).substr(0, 48)) ||
        !rows::Line(table, top ? "Coordinate reference system  : Highest superelement"
                               : "Coordinate reference system  : Current superelement"))
      return;
  }
  if (!rows::Line(table, "") || !rows::CommonHeader(table, job, 29)) return;

  const bool wss = FTrim(job.priority.view()).substr(0, 3) == "WSS";
  const bool full = FEqual(job.format.view(), "FULL");
  const bool weibull = p.weibull_parameters_switch == 1;
  int printed = 0, failed = 0, failed_points = 0;
  rep::TopLevel to_top;
  int i = 0;
  for (const auto& [key, first] : listed) {
    ++i;
    const int number = key % 10000;
    std::array<int, 3> recs{0, 0, 0};
    for (int k = 1; k <= 3; ++k)
      if (auto it = point_record.find(k * 10000 + number); it != point_record.end())
        recs[static_cast<size_t>(k - 1)] = it->second;
    if (recs[0] == 0) {
      // A hotspot whose own point has no result: said, and the list goes on.
      if (!rows::Line(table, "* Hotspot " + Text(hnme, Int(uhot, first), 12) + ": no result of the hotspot point"))
        return;
      continue;
    }
    std::array<float, 3> value{};
    for (int k = 0; k < 3; ++k)
      if (recs[static_cast<size_t>(k)] > 0)
        value[static_cast<size_t>(k)] =
            wss ? Real(ussu, recs[static_cast<size_t>(k)]) : Real(urea, recs[static_cast<size_t>(k)]);
    // Range: the hotspot with its points together (option 2) or its own point.
    bool pass = false;
    if (option2) {
      for (int k = 0; k < 3; ++k) {
        if (recs[static_cast<size_t>(k)] == 0) continue;
        const float v = value[static_cast<size_t>(k)];
        if (job.range == "BELOW") {
          pass = pass || v < job.thresholds[0];
        } else {
          pass = pass || rows::InRange(job, v);
        }
      }
    } else {
      pass = rows::InRange(job, value[0]);
    }
    if (!pass) continue;
    const int hrec = Int(uhot, recs[0]);
    const std::array<double, 3> origin = Coordinates(F(std::string("HOT.CO") + kSuffix[0]), hrec);
    for (int k = 0; k < 3; ++k) {
      const int rec = recs[static_cast<size_t>(k)];
      if (rec == 0) continue;
      const int h = Int(uhot, rec);
      if (!DSADOK(h, hnme.tab)) continue;
      const std::string name = Text(hnme, h, 12);
      const bool top = FEqual(Text(href, h, 72), "HIGHEST-SUPERELEMENT");
      const std::string element = FPadded(FTrimBoth(Text(F(std::string("HOT.EL") + kSuffix[k]), h, 12)), 8);
      const std::array<double, 3> c = Coordinates(F(std::string("HOT.CO") + kSuffix[k]), h);
      const int side = Int(F(std::string("HOT.SU") + kSuffix[k]), h);
      const int nd = Int(F(std::string("HOT.ND") + kSuffix[k]), h);
      const float distance = k == 0 ? 0.0f
                                    : static_cast<float>(std::sqrt((c[0] - origin[0]) * (c[0] - origin[0]) +
                                                                   (c[1] - origin[1]) * (c[1] - origin[1]) +
                                                                   (c[2] - origin[2]) * (c[2] - origin[2])));
      const std::string sn = rows::SnCurveName(rec);
      std::vector<float> wbu = Reals(uwbu, rec, 3), scfv = Reals(uscf, rec, 3);
      wbu.resize(3, 0.0f);
      scfv.resize(3, 0.0f);
      const std::array<std::string, 3> kt = rows::KFactorTexts({scfv[0], scfv[1], scfv[2]}, orient);
      const float factor = value[static_cast<size_t>(k)];
      if (k == 0) ++printed;
      const bool fail = factor > job.failure_level;
      if (fail) ++(k == 0 ? failed : failed_points);
      const std::string status_text = fail ? "*FAIL*" : " PASS ";
      const int m = FindText(mnam, Text(umem, rec, 8));
      const int type = m > 0 ? Int(mtyp, m) : 0;
      int cls = 0, ierr = 0;
      ELTCLS(type, cls, ierr);
      std::string thick_text;
      if (cls == 2 && m > 0) {
        std::vector<int> con = Ints(mcon, m, 5);
        float thick = 0;
        int tst = 0;
        SFELTH(con.empty() ? 0 : con[0], thick, tst);
        std::string th = TrimmedNumber(Fixed(thick, "(F11.5)"));
        if (orient == 2) th = " " + th;
        thick_text = th.substr(0, std::min<size_t>(orient == 3 ? 8 : 9, th.size()));
      }
      const float life = rows::FatigueLife(job.design_life, factor);
      const float cycles = wss ? Real(ussc, rec) : Real(ucyc, rec);
      rows::SeaWave wave;
      std::string sea;
      if (wss) {
        const int ssm = Int(ussm, rec);
        wave = rows::WaveOfSeaState(ssm, orient);
        sea = std::to_string(ssm);
      }
      const std::string node = nd > 0 ? FPadded(std::to_string(nd), 8) : std::string(8, ' ');
      std::string side_text;
      if (cls == 2) {
        side_text = side == 0 ? "MidPlane     " : side == 1 ? "-zSide       " : side == 2 ? "+zSide       " : "";
      } else if (side != 0) {
        side_text = std::to_string(side).substr(0, 3);
      }
      side_text = FPadded(side_text, 13);
      const std::string ref =
          orient == 3 ? (top ? "TopLevSup    " : "CurrSupEl    ") : (top ? " TopLevSup   " : " CurrSupEl   ");
      const std::string stype = rows::ShortType(type);
      const std::array<double, 3> shown = top ? to_top(c) : c;
      const float x = static_cast<float>(shown[0]), y = static_cast<float>(shown[1]), z = static_cast<float>(shown[2]);

      if (i > 1 && k == 0 && !rows::Line(table, "")) return;
      auto put_text = [&](int line, int field, std::string_view text, int width) {
        PTPCVA(table, line, field, FCut(text, width), st);
      };
      auto put_real = [&](int line, int field, float v) { PTPRVA(table, line, field, v, st); };
      rows::Slots slots;
      if (orient == 3) {
        int f = 0;
        put_text(1, ++f, name, 8);
        put_text(1, ++f, kLabels[k], 4);
        rows::WideUsage(table, f, wss, sea, wave, status_text, factor, life, cycles);
        put_text(1, ++f, element, 8);
        put_text(1, ++f, node, 8);
        put_text(1, ++f, side_text, 8);
        put_text(1, ++f, stype, 6);
        put_text(1, ++f, thick_text, 8);
        put_text(1, ++f, sn, 8);
        put_real(1, ++f, x);
        put_real(1, ++f, y);
        put_real(1, ++f, z);
        put_real(1, ++f, distance);
        put_text(1, ++f, ref, 9);
        for (const std::string& t : kt) put_text(1, ++f, t, 8);
        if (weibull)
          for (float w : wbu) put_real(1, ++f, w);
      } else {
        put_text(1, 1, name, 8);
        put_text(1, 2, kLabels[k], 4);
        if (orient == 1 && wss) {
          put_text(1, 3, sea, 6);
          put_text(1, 4, wave.height, 6);
          put_real(1, 5, factor);
          put_text(1, 6, element, 8);
          if (full) {
            put_text(2, 2, node, 8);
            put_text(2, 3, wave.direction, 5);
            put_text(2, 4, wave.period, 6);
            put_text(2, 6, stype, 6);
          }
        } else if (orient == 1) {
          put_text(1, 3, status_text, 6);
          put_real(1, 4, factor);
          put_text(1, 5, element, 8);
          if (full) {
            put_text(2, 2, node, 8);
            put_text(2, 5, stype, 6);
          }
        } else {
          put_text(1, 3, wss ? sea : status_text, 6);
          put_real(1, 4, factor);
          put_text(1, 5, element, 8);
          if (full) {
            put_text(2, 2, node, 8);
            if (wss) {
              put_text(2, 3, wave.direction, 6);
              put_text(3, 3, wave.height, 6);
              put_text(4, 3, wave.period, 6);
            }
            put_text(2, 5, stype, 6);
            put_text(3, 5, side_text, 8);
          }
        }
        const std::string sn13 = " " + FPadded(sn, 8) + "    ";
        if (orient == 2) {
          slots.N(1, life);
          slots.N(2, cycles);
          slots.T(3, sn13);
          slots.N(4, x);
          slots.N(5, y);
          slots.N(6, z);
          slots.T(7, kt[0]);
          slots.T(8, kt[1]);
          slots.T(9, kt[2]);
          slots.T(10, thick_text);
          slots.T(11, ref);
          slots.N(12, distance);
          int w0 = 13;
          if (wss) {
            slots.T(13, wave.statistics + "    ");
            slots.T(14, wave.shape + "    ");
            slots.T(15, wave.spreading + "    ");
            w0 = 16;
          }
          if (weibull)
            for (int j = 0; j < 3; ++j) slots.N(w0 + j, wbu[static_cast<size_t>(j)]);
        } else {
          slots.T(1, FPadded(sn, 8) + "     ");
          slots.N(2, life);
          slots.N(3, cycles);
          if (wss) {
            slots.T(4, wave.statistics);
            slots.T(5, wave.shape);
            slots.T(6, wave.spreading);
            slots.N(7, distance);
            slots.T(8, thick_text);
            slots.N(9, x);
            slots.N(10, y);
            slots.N(11, z);
            slots.T(12, kt[0]);
            slots.T(13, kt[1]);
            slots.T(14, kt[2]);
            if (weibull)
              for (int j = 0; j < 3; ++j) slots.N(19 + j, wbu[static_cast<size_t>(j)]);
          } else {
            slots.N(4, x);
            slots.N(5, y);
            slots.N(6, z);
            slots.N(7, distance);
            slots.T(8, thick_text);
            slots.T(9, kt[0]);
            slots.T(10, kt[1]);
            slots.T(11, kt[2]);
            if (weibull)
              for (int j = 0; j < 3; ++j) slots.N(12 + j, wbu[static_cast<size_t>(j)]);
          }
        }
      }
      if (PTSTOP()) return;
      if (!rows::EndRecord(table, layout, slots, orient)) return;
    }
  }
  if (printed == 0) {
    PTRESV(table, 1, 1, st);
    rows::Line(table, "No hotspots have usage factor within defined range for print-out");
    return;
  }
  auto count_line = [&](const char* label, int n) {
    std::string l = label;
    l.resize(39, ' ');
    l += std::to_string(n).substr(0, 6);
    return rows::Line(table, l);
  };
  if (!count_line("Number of hotspots printed           : ", printed) ||
      !count_line("Number of hotspots failed            : ", failed) ||
      !count_line("Number of interpolation points failed: ", failed_points))
    return;
  rows::Stars(table, orient);
}
