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

struct RecordTexts {
  std::string element, position, place, node, side, thickness;
};

std::string CheckPlace(std::string_view fcp, int orient) {
  static const char* const kCodes[] = {"STRS-PNT", "CORN-PNT", "SURF-PNT", "MID-PLAN", "MEMBRANE"};
  static const char* const kShort[] = {"StrsPt", "CornPt", "SurfPt", "MidPln", "Membrn"};
  static const char* const kLong[] = {"StrsPnt", "CornPnt", "SurfPnt", "MidPlane", "Membrane"};
  for (int i = 0; i < 5; ++i)
    if (FEqual(fcp, kCodes[i])) return FPadded(orient == 2 ? kShort[i] : kLong[i], 8);
  return FPadded(FTrim(fcp), 8);
}

}  // namespace
}  // namespace sf

void Sfprel(int table, const sf::ResultPrint& job, const sf::ResultLayout& layout, int& status) {
  using namespace sf;
  status = 0;
  int orient = 2;
  DAGEIC("PRINT ORIENT", orient);
  const Fld use = F("USE.RUN"), mnam = F("MEM.NAM");
  int st = 0;
  if (Count(use) == 0) {
    PTRESV(table, 1, 1, st);
    rows::Line(table, "The USE table contains no records");
    return;
  }
  if (Count(mnam) == 0) {
    PTRESV(table, 1, 1, st);
    rows::Line(table, "The MEMBER table contains no records");
    return;
  }
  const RunParameters& p = RunPar();
  const Fld umem = F("USE.MEM"), ufcp = F("USE.FCP"), upos = F("USE.POS"), urea = F("USE.REA"), uwbu = F("USE.WBU"),
            uscf = F("USE.SCF"), ucyc = F("USE.CYC"), usrf = F("USE.SRF"), ussu = F("USE.SSU"), ussc = F("USE.SSC"),
            ussm = F("USE.SSM"), mtyp = F("MEM.TYP"), mcon = F("MEM.CON"), mnsp = F("MEM.NSP");

  // The records of the run whose element exists, in visiting order.
  std::vector<std::pair<int, int>> listed;  // USE record, MEM record
  for (int rec : rows::VisitingOrder(job.priority.view())) {
    if (Int(use, rec) != p.run_record) continue;
    const int m = FindText(mnam, Text(umem, rec, 8));
    if (m > 0) listed.emplace_back(rec, m);
  }
  if (listed.empty()) {
    PTRESV(table, 1, 1, st);
    const std::string lines[] = {
        "",
        "** Run " + FPadded(FTrimBoth(job.run_name.view()), 8) + ": No results exist since no elements are available.",
        "   Command PRINT RUN-OVERVIEW RUNS prints overview of executed runs",
        "   Command PRINT RUN-OVERVIEW ELEMENTS prints overview of selected elements"};
    for (const std::string& l : lines) rows::Line(table, l);
    return;
  }

  // Header block.
  if (!rows::Line(table, "")) return;
  const bool top = FEqual(job.reference_system.view(), "HIGHEST-SUPERELEMENT");
  if (!rows::Line(table, top ? "Coordinate reference system    : Highest superelement"
                             : "Coordinate reference system    : Current superelement"))
    return;
  if (!rows::CommonHeader(table, job, 31)) return;

  const bool wss = FTrim(job.priority.view()).substr(0, 3) == "WSS";
  const bool full = FEqual(job.format.view(), "FULL");
  const bool weibull = p.weibull_parameters_switch == 1;
  int printed = 0, failed = 0;
  for (const auto& [rec, m] : listed) {
    const std::string fcp = Text(ufcp, rec, 8);
    const int pos = Int(upos, rec);
    const float factor = wss ? Real(ussu, rec) : Real(urea, rec);
    const float cycles = wss ? Real(ussc, rec) : Real(ucyc, rec);
    std::vector<float> wbu = Reals(uwbu, rec, 3), scfv = Reals(uscf, rec, 3);
    wbu.resize(3, 0.0f);
    scfv.resize(3, 0.0f);
    rows::SeaWave wave;
    std::string sea;
    if (wss) {
      const int ssm = Int(ussm, rec);
      wave = rows::WaveOfSeaState(ssm, orient);
      sea = std::to_string(ssm);
    }
    const std::string sn = rows::SnCurveName(rec);
    const std::array<std::string, 3> k = rows::KFactorTexts({scfv[0], scfv[1], scfv[2]}, orient);
    if (!rows::InRange(job, factor)) continue;
    ++printed;
    const bool fail = factor > job.failure_level;
    if (fail) ++failed;
    const std::string status_text = fail ? "*FAIL*" : " PASS ";

    // The element, its check position and its thickness.
    const int type = Int(mtyp, m);
    int cls = 0, ierr = 0;
    ELTCLS(type, cls, ierr);
    std::vector<int> con = Ints(mcon, m, 5);
    const int iel = con.empty() ? 0 : con[0];
    float coord[81] = {};
    int extnod[10] = {}, postab[10] = {}, npos = 0, cst = 0;
    SFCPOS(iel, fcp, Int(usrf, rec), job.reference_system.view(), coord, extnod, postab, npos, cst);
    float x = 0, y = 0, z = 0;
    int node = 0;
    if (cst == 0 && pos >= 1 && pos <= std::min(npos, 27)) {
      x = coord[3 * (pos - 1)];
      y = coord[3 * (pos - 1) + 1];
      z = coord[3 * (pos - 1) + 2];
      if (pos <= 10) node = extnod[pos - 1];
    }
    RecordTexts t;
    t.element = FPadded(FTrimBoth(Text(umem, rec, 8)), 8);
    t.position = FPadded(std::to_string(pos), 8);
    const bool shell = cls == 2;
    const bool mid = FEqual(fcp, "MID-PLAN") || FEqual(fcp, "MEMBRANE");
    const bool upper = pos > Int(mnsp, m) / 2;
    if (shell) t.position.replace(2, 5, mid ? "(z=0)" : upper ? "(+z) " : "(-z) ");
    t.place = CheckPlace(fcp, orient);
    if (FEqual(fcp, "CORN-PNT")) t.node = FPadded(std::to_string(node), 8);
    t.side = shell ? (mid ? "MidPlane   " : upper ? "+zSide     " : "-zSide     ") : std::string(11, ' ');
    if (shell) {
      float thick = 0;
      int tst = 0;
      SFELTH(iel, thick, tst);
      std::string th = TrimmedNumber(Fixed(thick, "(F11.5)"));
      if (orient == 2 && thick < 1.0f && !th.empty() && th[0] == '0') th.erase(0, 1);
      t.thickness = th.substr(0, std::min<size_t>(orient == 2 ? 7 : 8, th.size()));
    }
    const float life = rows::FatigueLife(job.design_life, factor);
    const std::string stype = rows::ShortType(type);
    const std::string sn_text = " " + FPadded(sn, 8).substr(0, 7);

    rows::Slots slots;
    auto put_text = [&](int line, int field, std::string_view text, int width) {
      PTPCVA(table, line, field, FCut(text, width), st);
    };
    auto put_real = [&](int line, int field, float v) { PTPRVA(table, line, field, v, st); };
    if (orient == 3) {
      int f = 0;
      put_text(1, ++f, t.element, 8);
      rows::WideUsage(table, f, wss, sea, wave, status_text, factor, life, cycles);
      put_text(1, ++f, stype, 6);
      put_text(1, ++f, t.position, 7);
      put_text(1, ++f, t.place, 8);
      if (FEqual(fcp, "CORN-PNT")) put_text(1, ++f, t.node, 8);
      put_text(1, ++f, t.side, 11);
      put_text(1, ++f, t.thickness, 8);
      put_text(1, ++f, sn, 8);
      put_real(1, ++f, x);
      put_real(1, ++f, y);
      put_real(1, ++f, z);
      for (const std::string& kt : k) put_text(1, ++f, kt, 8);
      if (weibull)
        for (float w : wbu) put_real(1, ++f, w);
    } else if (orient == 2) {
      put_text(1, 1, t.element, 8);
      if (wss) {
        put_text(1, 2, sea, 4);
      } else {
        put_text(1, 2, status_text, 6);
      }
      put_real(1, 3, factor);
      put_text(1, 4, t.position, 8);
      put_text(1, 5, t.place, 8);
      if (full) {
        if (wss) {
          put_text(2, 2, wave.direction, 6);
          put_text(3, 2, wave.height, 6);
          put_text(4, 2, wave.period, 6);
        }
        const bool corner = FEqual(fcp, "CORN-PNT");
        if (corner) put_text(2, 4, t.node, 8);
        if (shell) put_text(corner ? 3 : 2, 4, t.side, 8);
        put_text(2, 5, stype, 6);
        if (shell) put_text(3, 5, t.thickness, 8);
      }
      slots.N(1, life);
      slots.N(2, cycles);
      slots.T(3, sn_text.substr(0, 8) + "     ");
      slots.N(4, x);
      slots.N(5, y);
      slots.N(6, z);
      slots.T(7, k[0]);
      slots.T(8, k[1]);
      slots.T(9, k[2]);
      if (wss) {
        slots.T(10, wave.statistics + "    ");
        slots.T(11, wave.shape + "    ");
        slots.T(12, wave.spreading + "    ");
        if (weibull) {
          slots.N(13, wbu[0]);
          slots.N(14, wbu[1]);
          slots.N(15, wbu[2]);
        }
      } else if (weibull) {
        slots.N(10, wbu[0]);
        slots.N(11, wbu[1]);
        slots.N(12, wbu[2]);
      }
    } else {
      put_text(1, 1, t.element, 8);
      if (wss) {
        put_text(1, 2, sea, 4);
        put_text(1, 3, wave.height, 6);
        put_real(1, 4, factor);
        put_text(1, 5, t.position, 8);
        put_text(1, 6, t.place, 8);
        put_text(1, 7, sn, 8);
        if (full) {
          put_text(2, 2, wave.direction, 5);
          put_text(2, 3, wave.period, 6);
          if (FEqual(fcp, "CORN-PNT")) put_text(2, 5, t.node, 8);
          put_text(2, 6, stype, 6);
          if (shell) put_text(2, 7, t.thickness, 8);
        }
      } else {
        put_text(1, 2, status_text, 6);
        put_real(1, 3, factor);
        put_text(1, 4, t.position, 8);
        put_text(1, 5, t.place, 8);
        put_text(1, 6, sn, 8);
        if (full) {
          if (FEqual(fcp, "CORN-PNT")) put_text(2, 4, t.node, 8);
          put_text(2, 5, stype, 6);
          if (shell) put_text(2, 6, t.thickness, 8);
        }
      }
      slots.N(1, life);
      slots.N(2, cycles);
      if (wss) {
        slots.T(3, wave.statistics);
        slots.T(4, wave.shape);
        slots.T(5, wave.spreading);
        if (weibull) slots.N(6, wbu[2]);
        slots.N(7, x);
        slots.N(8, y);
        slots.N(9, z);
        slots.T(10, k[0]);
        slots.T(11, k[1]);
        slots.T(12, k[2]);
        if (weibull) {
          slots.N(17, wbu[0]);
          slots.N(18, wbu[1]);
        }
      } else {
        slots.N(3, x);
        slots.N(4, y);
        slots.N(5, z);
        if (weibull) {
          slots.N(6, wbu[2]);
          slots.T(8, k[0]);
          slots.T(9, k[1]);
          slots.T(10, k[2]);
          slots.N(11, wbu[0]);
          slots.N(12, wbu[1]);
        } else {
          slots.T(7, k[0]);
          slots.T(8, k[1]);
          slots.T(9, k[2]);
        }
      }
    }
    if (PTSTOP()) return;
    if (!rows::EndRecord(table, layout, slots, orient)) return;
  }
  if (printed == 0) {
    PTRESV(table, 1, 1, st);
    rows::Line(table, "No elements have usage factor within defined range for print-out");
    return;
  }
  auto count_line = [&](const char* label, int n) {
    std::string l = label;
    l.resize(29, ' ');
    l += std::to_string(n).substr(0, 6);
    return rows::Line(table, l);
  };
  if (!count_line("Number of elements printed : ", printed)) return;
  if (!count_line("Number of elements failed  : ", failed)) return;
  rows::Stars(table, orient);
}
