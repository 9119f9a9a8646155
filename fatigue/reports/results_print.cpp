/*
 * Prints the stored results of one run as one table for hotspots, one for elements, or both.
 * PrintResultTable first scans the usage records to learn which kinds the run holds, then makes
 * one pass per kind: it defines and heads the table, lets the routine for the print orientation
 * lay out the record, activates the table and calls the row printer. The job carries data both
 * ways: the caller's options come in, and the run record, the Weibull switch and the wave
 * environment are set here for the row printers. Each pass deletes its table, so that the next can
 * use the same name.
 */
#include "fatigue/reports/results_print.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/engine/run.h"
#include "interface_files/tables/eltype.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

// Column COL (from 1) of LINE receives TEXT.
void Place(std::string& line, int col, std::string_view text) {
  // Characters behind the replaced columns stay, so a value can be set into the middle of a
  // finished line, as the limits of the BETWEEN heading are.
  const size_t at = static_cast<size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string Right(float v, std::string_view form, int n) {
  std::string buf(static_cast<size_t>(n), ' ');
  int len = 0;
  WFRTOC(v, "Right", form, 0, FText(buf), n, len);
  return buf;
}

// A line of the warning and no-results texts: a free line of the table
// (refused when none is active) and a message of one line.
void Say(int table, std::string_view line) {
  int st = 0;
  // Table 0 stands for no active table; the line then goes to the message log alone.
  if (table > 0) PTPLIN(table, FPadded(line, 79), st);
  MSGPUT(" ");
  MSGATX(0, line);
  MSGUSE(0);
}

void NoResults(int table, std::string_view name, bool hotspots) {
  int st = 0;
  if (table > 0) PTRESV(table, 1, 1, st);
  Say(table, "");
  Say(table, "** Run " + std::string(FTrim(name)) +
                 (hotspots ? ": No results exist since no hotspots are available."
                           : ": No results exist since no elements are available."));
  Say(table, "   Command PRINT RUN-OVERVIEW RUNS prints overview of executed runs.");
  Say(table, hotspots ? "   Command PRINT RUN-OVERVIEW HOTSPOTS prints overview of the hotspots."
                      : "  Command PRINT RUN-OVERVIEW ELEMENTS prints overview of selected elements.");
}

// The element class of the element named NAME; 2 when it is no element.
int ElementClass(std::string_view name) {
  const Fld nam = F("MEM.NAM"), typ = F("MEM.TYP");
  const int rec = FindText(nam, name);
  if (rec < 1) return 2;
  int cls = 2, ierr = 0;
  ELTCLS(Int(typ, rec), cls, ierr);
  // A type that ELTCLS refuses counts as class 2, like a name that is no element.
  return ierr == 0 ? cls : 2;
}

}  // namespace

// "12.500" gives "12.5" and "3.000" gives "3.0", because one character after the point is kept.
// The text needs a decimal point: the zeros of a whole number such as "100" would be stripped too.
std::string TrimmedNumber(std::string_view text) {
  int n = static_cast<int>(text.size());
  while (n > 0 && (text[static_cast<size_t>(n - 1)] == ' ' || text[static_cast<size_t>(n - 1)] == '0')) --n;
  if (n == 0) return std::string(text);
  if (text[static_cast<size_t>(n - 1)] == '.' && n < static_cast<int>(text.size())) ++n;
  return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string EditedReal(float v, std::string_view form) {
  char buf[40];
  int len = 0;
  WFRTOC(v, "Left", form, 0, FText(buf), 40, len);
  // The length is held within the buffer before the view is built on it.
  return std::string(FTrimBoth(std::string_view(buf, static_cast<size_t>(std::clamp(len, 0, 40)))));
}

std::vector<std::string> SFPHDR(const ResultPrint& job, bool hotspots, int limit) {
  std::vector<std::string> lines;
  lines.push_back(FPadded(job.method.view(), 12) +
                  (hotspots ? "   HOTSPOT fatigue check results" : "   ELEMENT fatigue check results"));
  FField super(16);
  DAGETC("SUPERELEMENT", super);
  lines.push_back("Run: " + FPadded(FTrimBoth(job.run_name.view()), 8) + "  Superelement " + std::string(super.view()));
  // The first three characters decide. Another priority adds no line, so the heading gets shorter
  // rather than showing a blank line.
  const std::string_view pr = FTrim(job.priority.view()).substr(0, 3);
  if (pr == "MWL") {
    lines.push_back(hotspots ? "Priority.....: Worst Hotspot Usage Factor" : "Priority.....: Worst Usage Factor");
  } else if (pr == "WSS") {
    lines.push_back("Priority.....: Worst Sea State");
  } else if (pr == "FEL") {
    lines.push_back(hotspots ? "Priority.....: Selected Hotspots" : "Priority.....: Selected Elements");
  }
  std::string range;
  if (job.range == "ABOVE" || job.range == "BELOW") {
    range = job.range == "ABOVE" ? "Usage factor : Above" : "Usage factor : Below";
    Place(range, 21, Right(job.thresholds[0], "(F6.2)", 6));
  } else if (job.range == "BETWEEN") {
    range = "Usage factor : Between        and";
    // The text leaves eight blanks from column 23 to 30 for the lower limit; the upper one follows
    // "and", which ends in column 33.
    Place(range, 23, Right(job.thresholds[0], "(F6.2)", 6));
    Place(range, 34, Right(job.thresholds[1], "(F6.2)", 6));
  }
  if (!range.empty()) lines.push_back(range);
  std::string life = "Design Fatigue Life: ";
  Place(life, 22, FPadded(EditedReal(job.design_life, "(F6.1)"), 6));
  Place(life, 29, "Years");
  lines.push_back(life);
  for (std::string& l : lines) l = FPadded(l, 44);
  // At most five lines arise, as many as the default limit. A smaller limit drops lines from the
  // end, the design life first; zero or less leaves none.
  if (static_cast<int>(lines.size()) > limit) lines.resize(static_cast<size_t>(std::max(limit, 0)));
  return lines;
}

}  // namespace sf

void sf::PrintResultTable(const Run& run, ResultPrint& job, int& status) {
  status = 0;
  RunParameters& p = run.par;
  // The row printers find the run through these three values, so they must be set before any row
  // is printed. The environment is a pointer into RUN, which has to outlive its use in the job.
  job.run_record = p.run_record;
  job.weibull = p.weibull_parameters_switch == 1;
  job.environment = &run.env;
  const Fld use = F("USE.RUN"), key = F("USE.INT"), fcp = F("USE.FCP"), mem = F("USE.MEM"), hot = F("USE.HOT"),
            hnm = F("HOT.NME");
  job.run_name.set(FTrimBoth(job.run_name.view()));
  const int uses = Count(use), hots = Count(hnm);
  const bool run_hot = p.check_kind == "HOTSPOT";
  int st = 0;
  bool found_hot = false, found_ele = false;
  std::string hot_points, ele_points;
  int element_class = 2;
  if (uses > 0 && key.ok) {
    const bool fel = FTrim(job.priority.view()).substr(0, 3) == "FEL";
    // "FEL" takes the records in their own order, so the sort by USE.INT is switched off for it
    // and on for the other priorities.
    DSSORT(key.tab, key.fld, JNONE, fel ? JSTOFF : JSTON);
    // Notes the kind of one usage record and skips those of other runs. The element class is
    // overwritten at each record of the run, so the last one visited decides the layout of both
    // passes.
    auto visit = [&](int rec) {
      if (Int(use, rec) != p.run_record) return;
      const std::string kind = Text(fcp, rec, 8);
      element_class = ElementClass(Text(mem, rec, 8));
      if (FEqual(kind, "HOTSPOTS")) {
        // A hotspot whose record still exists, active or not.
        const int h = Int(hot, rec);
        if (hots > 0 && hnm.ok && DSADOK(h, hnm.tab)) {
          found_hot = true;
          hot_points = kind;
        }
      } else {
        found_ele = true;
        ele_points = kind;
      }
    };
    // Both loops end as soon as both kinds are found, since further records could add nothing the
    // passes need.
    if (fel) {
      for (int rec = Next(use, -1); rec > 0 && !(found_hot && found_ele); rec = Next(use, rec)) visit(rec);
    } else {
      for (int pos = uses; pos >= 1 && !(found_hot && found_ele); --pos)
        visit(db::KeyRecordAt(key.tab, key.fld, JNONE, pos));
    }
    // The sort is switched off again whichever way the records were scanned.
    DSSORT(key.tab, key.fld, JNONE, JSTOFF);
  }
  if (!found_hot && !found_ele) {
    // No table exists yet, hence table 0; the kind of check of the run chooses the wording.
    NoResults(0, job.run_name.view(), run_hot);
    PTDELT("FATIGUE ", st);
    return;
  }
  int orient = 2;
  DAGEIC("PRINT ORIENT", orient);
  // Pass 0 prints hotspots, pass 1 elements. A run that holds both kinds gets two tables, a run
  // with one kind skips the other pass.
  for (int pass = 0; pass < 2; ++pass) {
    const bool hotspots = pass == 0;
    if (hotspots ? !found_hot : !found_ele) continue;
    PTSTRT();
    int table = 0, exists = 0;
    PTDTAB("FATIGUE ", 3, table, exists, st);
    // A table of this name may be left from an earlier print. It is deleted and the definition
    // repeated until PTDTAB no longer reports an existing one.
    while (exists == 1) {
      PTDELT("FATIGUE ", st);
      PTDTAB("FATIGUE ", 3, table, exists, st);
    }
    for (const std::string& h : SFPHDR(job, hotspots)) PTTHDR(table, h, st);
    LayoutInput in;
    in.table = table;
    in.element_class = element_class;
    in.priority = job.priority.view();
    in.check_points = hotspots ? std::string_view(hot_points) : std::string_view(ele_points);
    in.failure_level = job.failure_level;
    in.weibull = p.weibull_parameters_switch == 1;
    ResultLayout layout;
    if (orient == 3) {
      // This call gets the format itself and not a view of it, as the layout can change it to
      // "FULL"; the row printer then works with the changed value.
      SFPLYW(in, job.format, layout);
    } else if (orient == 2) {
      SFPLYP(in, job.format.view(), layout);
    } else {
      SFPLYL(in, job.format.view(), layout);
    }
    PTEREC(table, st);
    PTETAB(table, st);
    PTATAB("FATIGUE ", table, st);
    // A table that cannot be activated ends the whole print, with the element pass if that is
    // still to come.
    if (st != 0) {
      prt::ReportFailure("FATIGUE", "PTATAB", st);
      PTDELT("FATIGUE ", st);
      return;
    }
    MSGPUT(hotspots ? "Hotspot fatigue results printed for run" : "Element fatigue results printed for run");
    MSGATX(1, FTrim(job.run_name.view()));
    MSGUSE(0);
    PTNOMP(table, st);
    if (PTSTOP()) {
      status = -1;
      PTDELT("FATIGUE ", st);
      return;
    }
    // The results the run holds are printed even if the other kind was asked for, with a note
    // ahead of the rows. With "ELM" requested, the hotspot pass tells that element results were
    // selected but the run performs a hotspot check.
    if (job.requested != (hotspots ? "HOT" : "ELM")) {
      PTRESV(table, 1, 1, st);
      const std::string name(FTrim(job.run_name.view()));
      Say(table, "");
      Say(table,
          "* Run " + name + (hotspots ? ": Element " : ": Hotspot ") + "results are selected for print, but the run");
      Say(table, hotspots ? "  performs hotspot check. Hotspot results are printed!"
                          : "  performs element check. Element results are printed!");
      Say(table, "  Command PRINT RUN-OVERVIEW RUNS prints overview of executed runs.");
    }
    int rows = 0;
    if (hotspots) {
      Sfprht(table, job, layout, rows);
    } else {
      Sfprel(table, job, layout, rows);
    }
    // When both kinds are printed, the result of the element pass replaces that of the hotspot
    // pass.
    status = rows;
    PTDELT("FATIGUE ", st);
    if (PTSTOP()) break;
  }
  PTDELT("FATIGUE ", st);
}

void SFPRTB(sf::ResultPrint& job, int& status) { sf::PrintResultTable(sf::CurrentRun(), job, status); }
