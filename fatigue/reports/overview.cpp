#include "fatigue/reports/overview.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/reports/reports_common.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

using rep::Trimmed;

constexpr int kNarrow = 79, kWide = 1310;
const char* const kDevices[] = {"SCREEN", "FILE", "CSVFILE"};

// The print of one overview: its table, its variants and whether the
// reader stopped it.
struct Printout {
  int table = 0;
  bool separated = false;  // ";"-separated columns
  bool wide = false;       // lines of 1310 characters
  int orient = 2;
  int destin = 1;
  bool stopped = false;

  // Writes LINE cut or padded to N characters (79 unless given).
  void Line(std::string_view line, int n = kNarrow) {
    if (stopped) return;
    int st = 0;
    PTPLIN(table, FPadded(line, n), st);
    stopped = PTSTOP();
  }
  void Blank(int n = 1) {
    for (int i = 0; i < n; ++i) Line("");
  }
  void Title(int blanks, std::string_view title) {
    Blank(blanks);
    Line(title);
    Line(std::string(title.size(), '*'));
  }
};

// Column COL (from 1) of LINE receives TEXT.
void Place(std::string& line, int col, std::string_view text) {
  const size_t at = static_cast<size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string Left(std::string_view text, int n) { return FPadded(Trimmed(text), n); }

// The check-point kind of each run: that of its first USE record in
// storage order.
std::map<int, std::string> FirstCheckPoints() {
  std::map<int, std::string> kinds;
  const Fld use = F("USE.RUN"), fcp = F("USE.FCP");
  if (!use.ok) return kinds;
  for (int rec = Next(use, -1); rec > 0; rec = Next(use, rec)) {
    const int run = Int(use, rec);
    if (!kinds.count(run)) kinds[run] = Text(fcp, rec, 8);
  }
  return kinds;
}

bool Logical(const std::vector<int>& logs, int n) {
  return static_cast<int>(logs.size()) >= n && logs[static_cast<size_t>(n - 1)] != 1;
}
std::vector<int> RunLogicals(int rec) {
  std::vector<int> sizes = Ints(F("RUN.IRZ"), rec, 4);
  sizes.resize(4, 0);
  return Ints(F("RUN.LRS"), rec, std::clamp(sizes[2], 0, 100));
}

void RunsSection(Printout& out, std::string_view priority) {
  out.Title(1, "Current selection of executed Runs");
  const Fld nam = F("RUN.NAM"), txt = F("RUN.TXT"), key = F("USE.INT");
  const int runs = Count(nam), uses = Count(F("USE.RUN"));
  if (runs == 0) {
    out.Line("* No runs are executed or all runs are deleted.");
    return;
  }
  if (out.separated) {
    out.Line("        ;         ; Part   ; ");
    out.Line("        ;         ; results; ");
    out.Line("Run name; Check of; saved  ;Run text");
  } else {
    out.Line("                    Part");
    out.Line("                    results");
    out.Line("Run name  Check of  saved   Run text");
  }
  out.Line(std::string(36, '-'));
  if (uses > 0 && key.ok) DSSORT(key.tab, key.fld, JNONE, JSTOFF);
  const std::map<int, std::string> kinds = FirstCheckPoints();
  int none = 0;
  for (int rec = Next(nam, -1), i = 0; rec > 0 && i < runs && !out.stopped; rec = Next(nam, rec), ++i) {
    const std::string name = Left(Text(nam, rec, 8), 8);
    const std::string text = Text(txt, rec, 72);
    const std::string saved = Logical(RunLogicals(rec), 10) ? "Yes" : "No";
    std::string kind = "NONE";
    if (auto k = kinds.find(rec); k != kinds.end()) kind = FEqual(k->second, "HOTSPOTS") ? "HOTSPOTS" : "ELEMENTS";
    if (kind == "NONE") ++none;
    std::string row;
    if (out.separated) {
      row = name + "; " + FPadded(kind, 8) + "; " + FPadded(saved, 8) + ";" + FPadded(text, 50);
    } else {
      row = name + "  " + FPadded(kind, 8) + "  " + FPadded(saved, 8);
      row += out.wide ? FPadded(text, 72) : FPadded(text, 50) + " ";
    }
    out.Line(row, out.wide ? kWide : kNarrow);
  }
  if (none > 0) {
    out.Blank();
    out.Line("** Check of = NONE --> No fatigue analysis performed since no elements or      ");
    out.Line("                       hotspots are available!!!");
  } else if (uses > 0 && key.ok && FTrim(priority).substr(0, 3) != "FEL") {
    DSSORT(key.tab, key.fld, JNONE, JSTON);
  }
}

// The exponents from column 33 (or 25): each left-adjusted and followed by
// one blank, up to the first that is not positive.
std::string Exponents(const int* e, int n) {
  std::string s;
  for (int i = 0; i < n && e[i] > 0; ++i) s += std::to_string(e[i]) + " ";
  return s;
}

void LongTermSection(Printout& out) {
  out.Title(1, "Long Term Probability Data of Executed Runs:");
  const Fld nam = F("RUN.NAM"), chk = F("RUN.CHK"), spe = F("RUN.SPE");
  const int runs = Count(nam);
  if (runs == 0) {
    out.Line("* No runs are executed or all runs are deleted.");
  } else {
    out.Line("             Status  Curve fit  Probability    Print of Weibull parameters     ");
    out.Line("RunName      On/Off  method     exponents      in fatigue results table        ");
    out.Line(std::string(74, '-') + std::string(5, ' '));
    for (int rec = Next(nam, -1), i = 0; rec > 0 && i < runs && !out.stopped; rec = Next(nam, rec), ++i) {
      if (FEqual(Text(chk, rec, 8), "HOTSPOT")) continue;
      const std::vector<int> logs = RunLogicals(rec);
      std::string row = Left(Text(nam, rec, 8), 12);
      if (!Logical(logs, 82)) {
        Place(row, 14, "Off");
        Place(row, 48, "No");
      } else {
        Place(row, 14, "On");
        const bool weibull = Logical(logs, 15);
        Place(row, 22, weibull ? "Weibull" : "Numerical");
        Place(row, 48, weibull ? "Yes" : "No");
        std::vector<int> e = Ints(spe, rec, 5);
        e.resize(5, 0);
        Place(row, 33, Exponents(e.data(), 5));
      }
      out.Line(row);
    }
  }
  const RunParameters& p = RunPar();
  out.Blank();
  out.Line("Current settings:");
  out.Line("-----------------");
  if (!p.lt_response_switch) {
    out.Line("Status On/Off     : Off");
    return;
  }
  const bool weibull = p.driver_output_flag;
  out.Line("Status On/Off        : On");
  out.Line(weibull ? "Curve fit method     : Weibull" : "Curve fit method     : Numerical");
  std::string line = "Probability exponents:";
  Place(line, 25, Exponents(p.lt_exponents.data(), 5));
  out.Line(line);
  out.Line(weibull ? "Weibull parameters   : Will be printed in the fatigue results table            "
                   : "Weibull parameters   : Will not be printed in the fatigue results table        ");
}

// The heading lines of the selection.
std::vector<std::string> Heading(const OverviewSelection& sel) {
  if (sel[kOvAll]) {
    return {"Overview of current selections of:",     "-  Executed Runs",
            "-  Hotspots, Elements and Element Sets", "-  Weld Normal Lines and K-factors of Elemen",
            "-  Long Term Probability Data",          std::string(44, '-')};
  }
  static const std::pair<Overview, const char*> kTopics[] = {{kOvRuns, "-  Executed Runs"},
                                                             {kOvHotspots, "-  Hotspots"},
                                                             {kOvElements, "-  Elements"},
                                                             {kOvSets, "-  Named Element Sets"},
                                                             {kOvWeldLines, "-  Weld Normal Lines"},
                                                             {kOvKFactors, "-  K-factors of Elements"},
                                                             {kOvWaveDirections, "-  Wave direction data"},
                                                             {kOvLongTerm, "-  Long term probability data"},
                                                             {kOvMaterial, "-  Element material data"}};
  for (const auto& [flag, text] : kTopics)
    if (sel[flag]) return {"Overview of current selection of:", text, std::string(34, '-')};
  return {};
}

const char* Finished(const OverviewSelection& sel) {
  static const std::pair<Overview, const char*> kDone[] = {{kOvAll, "All finished"},
                                                           {kOvRuns, "Runs finished"},
                                                           {kOvHotspots, "Hotspots finished"},
                                                           {kOvElements, "Elements finished"},
                                                           {kOvSets, "Named Element Sets finished"},
                                                           {kOvWeldLines, "Weld Normal Lines finished"},
                                                           {kOvKFactors, "Assigned K-factors finished"},
                                                           {kOvMaterial, "Element Material Data finished"}};
  for (const auto& [flag, text] : kDone)
    if (sel[flag]) return text;
  return nullptr;
}

// Activates the device of destination D (1 to 3).
void Activate(int d) {
  int idev = 0, st = 0;
  PTADEV(kDevices[std::clamp(d, 1, 3) - 1], idev, st);
}

}  // namespace
}  // namespace sf

void SFPROW(FText action, std::string_view priority, sf::OverviewSelection& sel) {
  using namespace sf;
  DataSetGuard guard(0);
  const bool show = action.view().find("Sho") != std::string_view::npos;
  Printout out;
  DAGEIC("PRINT ORIENT", out.orient);
  DAGEIC("PRINT DESTIN", out.destin);
  bool device_ok = true;
  if (out.destin >= 1 && out.destin <= 3) {
    int unit = 0, st = 0;
    PTGUNI(kDevices[out.destin - 1], unit, st);
    if (st != 0) {
      device_ok = false;
      FField text(80);
      PTGMSG(st, text);
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("Error return from subroutine PTGUNI called in ");
      MSGATX(1, "SFPROW.");
      MSGPUT("Failed to get print device unit number. Input");
      MSGATX(1, std::string("device name = ") + kDevices[out.destin - 1]);
      MSGPUT("Error message:");
      MSGATX(1, std::string(text.trimmed()) + ".");
      MSGPUT(" ");
      MSGUSE(1);
    }
  }
  const int destin = out.destin;
  if (device_ok) {
    if (show) {
      out.destin = 1;
      out.orient = 2;
      Activate(1);
    }
    out.separated = out.destin == 3;
    out.wide = out.orient != 2;
    PTSTRT();
    int exists = 0, st = 0;
    PTDTAB("FATIGUE", 3, out.table, exists, st);
    while (exists == 1) {
      PTDELT("FATIGUE", st);
      PTDTAB("FATIGUE", 3, out.table, exists, st);
    }
    for (const std::string& h : Heading(sel)) PTTHDR(out.table, FPadded(h, 44), st);
    PTBREC(out.table, st);
    PTSLIN(out.table, 1, st);
    PTDFLD(out.table, 1, 1, " ", std::string(44, ' '), "A", st);
    PTFWID(out.table, 1, 1, 79, 0, st);
    PTEREC(out.table, st);
    PTETAB(out.table, st);
    PTATAB("FATIGUE", out.table, st);

    const bool all = sel[kOvAll] != 0;
    if (all || sel[kOvRuns]) RunsSection(out, priority);
    if (!out.stopped && (all || sel[kOvLongTerm])) LongTermSection(out);
  }
  if (!show) {
    if (const char* done = Finished(sel)) {
      MSGPUT("Print Run Overview");
      MSGATX(1, done);
      MSGUSE(0);
    }
  }
  sel.fill(0);
  if (show && device_ok) Activate(destin);
  int st = 0;
  PTDELT("FATIGUE", st);
}
