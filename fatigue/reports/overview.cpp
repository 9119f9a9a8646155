/*
 * Prints the run overview as free text lines under the headings of a table that has one blank
 * field. SFPROW chooses the device and line form, defines and activates the table, and then calls
 * the selected sections in a fixed order, passing one Printout through them. That Printout carries
 * the table handle, the column variant and the stop flag, so a reader who stops the print in one
 * section keeps the later ones from starting. The sections here read run and wave data from the
 * database and build most rows by writing text into numbered columns. The table must stay active
 * until the last section has written.
 */
#include "fatigue/reports/overview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/run.h"
#include "fatigue/reports/overview_internal.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/stored_run.h"
#include "frame/selections.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf::ov {

using rep::Trimmed;

// Once the flag is set, further calls return without printing, so a section needs no test after
// each line. The loops over runs and directions test it too, which spares the reads for rows that
// would not appear.
void Printout::Line(std::string_view line, int n) {
  if (stopped) return;
  int st = 0;
  PTPLIN(table, FPadded(line, n), st);
  stopped = PTSTOP();
}
void Printout::Blank(int n) {
  for (int i = 0; i < n; ++i) Line("");
}
void Printout::Title(int blanks, std::string_view title) {
  Blank(blanks);
  Line(title);
  Line(std::string(title.size(), '*'));
}

// COL must be at least 1, since 0 would wrap to a huge unsigned index. The line grows with blanks
// as needed and never shrinks, and text already there is overwritten: "On" at column 14 of an
// empty line gives 13 blanks and a length of 15.
void Place(std::string& line, int col, std::string_view text) {
  const size_t at = static_cast<size_t>(col - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string Left(std::string_view text, int n) { return FPadded(Trimmed(text), n); }

// A cell is the widest trimmed name plus one column for a blank or ";", with longer names held to
// the field width. With a widest name of 7 in portrait, a cell takes 8 columns and 73 / 8 = 9
// names go on a line. An empty list prints nothing.
void NameList(Printout& out, const std::vector<std::string>& names, bool hotspots, bool selection) {
  const int field = hotspots ? 12 : 8;
  int w = 0;
  for (const std::string& n : names) w = std::max(w, static_cast<int>(Trimmed(n).size()));
  if (w == 0) w = field;
  w = std::min(w, field);
  int per = 1;
  if (out.orient == 2) {
    per = 73 / (w + 1);
  } else if (out.orient == 3) {
    // Away from the screen the count is fixed at 100, which stays within kWide: the widest cell is
    // 13 columns, so a line takes at most 1300 of the 1310.
    per = out.destin == 1 ? 132 / (w + 1) : 100;
  } else {
    // 131 takes a name off the line just when the cell width divides 132: cells of 12 give 10
    // names in place of 11, while cells of 9 give 14 either way.
    per = (selection ? 131 : 132) / (w + 1);
  }
  per = std::max(per, 1);
  std::string line;
  int k = 0;
  // The test for k == 0 keeps the final flush from adding an empty line when the last name had
  // just filled one.
  auto flush = [&] {
    if (k == 0) return;
    out.Line(line, k * (w + 1));
    line.clear();
    k = 0;
  };
  for (const std::string& n : names) {
    const std::string right = rep::RightIn(n, field);
    ++k;
    Place(line, (k - 1) * (w + 1) + 1, right.substr(right.size() - static_cast<size_t>(w)));
    if (out.separated) Place(line, k * (w + 1), ";");
    if (k == per) flush();
  }
  flush();
}

// A field that was not found gives (0, 0, 0), which the caller cannot tell from a stored zero
// point.
std::array<double, 3> Point(Fld f, int rec) {
  std::array<double, 3> c{};
  int n = 0;
  if (f.ok) DSDAR1(JGET, f.tab, rec, f.fld, c.data(), 3, n);
  return c;
}

// WIDTH must not exceed the 40 characters of the buffer. The value is narrowed to single
// precision, and the result is taken by count, not up to a terminating null.
std::string Sci(double v, std::string_view form, int width) {
  char buf[40];
  int len = 0;
  WFRTOC(static_cast<float>(v), "Right", form, 0, FText(buf, width), width, len);
  return std::string(buf, static_cast<size_t>(width));
}

}  // namespace sf::ov

namespace sf {
namespace {

using namespace ov;
using rep::Trimmed;

const char* const kDevices[] = {"SCREEN", "FILE", "CSVFILE"};

// The check-point kind of each run: that of its first USE record in
// storage order.
std::map<int, std::string> FirstCheckPoints() {
  // Keys are RUN record numbers, as USE.RUN holds them. A run without a USE record gets no entry,
  // which RunsSection prints as NONE.
  std::map<int, std::string> kinds;
  const Fld use = F("USE.RUN"), fcp = F("USE.FCP");
  if (!use.ok) return kinds;
  for (int rec = Next(use, -1); rec > 0; rec = Next(use, rec)) {
    const int run = Int(use, rec);
    if (!kinds.count(run)) kinds[run] = Text(fcp, rec, 8);
  }
  return kinds;
}

// N counts from 1, and a stored 1 means false while other values mean true. A list too short for N
// also gives false: with nine values stored, Logical(logs, 10) is false.
bool Logical(const std::vector<int>& logs, int n) {
  return static_cast<int>(logs.size()) >= n && logs[static_cast<size_t>(n - 1)] != 1;
}
// The third size in RUN.IRZ is the number of logicals to read, held to 0 to 100. Absent sizes
// become zeros, so the list is then empty and each switch reads as false.
std::vector<int> RunLogicals(int rec) {
  std::vector<int> sizes = Ints(F("RUN.IRZ"), rec, 4);
  sizes.resize(4, 0);
  return Ints(F("RUN.LRS"), rec, std::clamp(sizes[2], 0, 100));
}
// The Weibull-parameter switch the run was saved with (integer slot 25).
bool RunWeibullPrint(int rec) {
  // Here the first size counts the integers, of which at most 650 are read. Slot 25 is index 24,
  // and a run with fewer than 25 integers gives false.
  std::vector<int> sizes = Ints(F("RUN.IRZ"), rec, 4);
  sizes.resize(4, 0);
  const std::vector<int> ints = Ints(F("RUN.IRS"), rec, std::clamp(sizes[0], 0, 650));
  return ints.size() >= 25 && ints[24] != 0;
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
  // FirstCheckPoints depends on storage order, so the sort on USE.INT has to be off before it
  // walks the USE records.
  if (uses > 0 && key.ok) DSSORT(key.tab, key.fld, JNONE, JSTOFF);
  const std::map<int, std::string> kinds = FirstCheckPoints();
  int none = 0;
  for (int rec = Next(nam, -1), i = 0; rec > 0 && i < runs && !out.stopped; rec = Next(nam, rec), ++i) {
    const std::string name = Left(Text(nam, rec, 8), 8);
    const std::string text = Text(txt, rec, 72);
    const std::string saved = Logical(RunLogicals(rec), 10) ? "Yes" : "No";
    std::string kind = "NONE";
    // The map is looked up by RUN record number, not by name. Kinds other than HOTSPOTS all print
    // as ELEMENTS.
    if (auto k = kinds.find(rec); k != kinds.end()) kind = FEqual(k->second, "HOTSPOTS") ? "HOTSPOTS" : "ELEMENTS";
    if (kind == "NONE") ++none;
    std::string row;
    if (out.separated) {
      row = name + "; " + FPadded(kind, 8) + "; " + FPadded(saved, 8) + ";" + FPadded(text, 50);
    } else {
      row = name + "  " + FPadded(kind, 8) + "  " + FPadded(saved, 8);
      // The narrow row comes to exactly 79 characters: 8 + 2 + 8 + 2 + 8 for the first three
      // columns, 50 of text and one blank. The wide row takes all 72 characters of text.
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

// A real in the "Pretty" form, cut to N characters.
std::string PrettyIn(float v, int n) { return rep::PrettyReal(v, 0).substr(0, static_cast<size_t>(n)); }

// One row of a wave direction: LABEL in columns 1 to 12, NUMBER, the angle
// and probability, and for a used direction its statistics, spreading
// function and sea states (SFFENV KIND for direction I).
std::string DirectionRow(WaveEnvironment& e, const Printout& out, std::string_view label, int number, int i,
                         std::string_view kind) {
  std::string row;
  Place(row, 1, label);
  Place(row, 10, FPadded(std::to_string(number), 2));
  // Angles are held in radians and printed in degrees: 1.5708 becomes about 90.
  const float angle = e.dir_angle[static_cast<size_t>(i - 1)] * 57.2957763671875f;
  const float prb = e.dir_probability[static_cast<size_t>(i - 1)];
  Place(row, 14, FPadded(PrettyIn(angle, 8), 8));
  Place(row, 23, FPadded(PrettyIn(prb, 8), 8));
  if (prb > 0) {
    const size_t d = static_cast<size_t>(i - 1);
    Place(row, 35, FPadded(d < e.dir_statistics_name.size() ? e.dir_statistics_name[d] : "", 8));
    std::string spreading = "NONE";
    // The spreading name comes from the first pair whose angle equals the direction's exactly,
    // without tolerance, so both arrays must carry the identical value. Without a match NONE is
    // printed.
    for (size_t k = 0; k < e.pair_angle.size() && k < e.pair_spreading_name.size(); ++k)
      if (e.pair_angle[k] == e.dir_angle[d]) {
        spreading = e.pair_spreading_name[k];
        break;
      }
    Place(row, 47, FPadded(spreading, 8));
    // At least one element is allocated, so that the buffers are valid even when there are no sea
    // states.
    const int room = std::max(e.NSEA, 1);
    std::vector<float> reals(static_cast<size_t>(room));
    std::vector<int> seas(static_cast<size_t>(room));
    int count = 0, ignored = 0;
    // EnvironmentValues takes its direction from this member of the environment, so it is set for
    // the call and put back afterwards; the caller's environment keeps its own selection.
    const int kept = e.selected_wave_dir;
    e.selected_wave_dir = i;
    EnvironmentValues(e, kind, room, count, reals.data(), seas.data(), ignored);
    e.selected_wave_dir = kept;
    if (count > 0 && seas[0] > 0) {
      const std::string first = std::to_string(seas[0]);
      // The first sea state is right-adjusted in columns 57 to 60 and the last starts at 64: 7 and
      // 12 print as "   7 - 12".
      Place(row, 57, std::string(first.size() < 4 ? 4 - first.size() : 0, ' ') + first.substr(0, 4));
      Place(row, 62, "-");
      Place(row, 64, std::to_string(seas[static_cast<size_t>(count - 1)]));
    }
  }
  // Separators go in last because they overwrite whatever the fields left in those columns.
  if (out.separated)
    for (int col : {9, 13, 22, 34, 45, 56, 68}) Place(row, col, ";");
  return row;
}

// The wave directions as now assigned, then those each stored run was
// made with (each run opened as a value of its own).
void WaveDirectionSection(Printout& out) {
  out.Title(1, "Current setting of wave direction data");
  bool any = false, used = false;
  {
    // The guard's scope ends with this block, before the current environment and the RUN table are
    // read.
    DataSetGuard common(1);
    const Fld prb = F("FWD.PRB");
    any = Count(prb) > 0;
    // One positive probability is enough, so the walk ends at the first.
    for (int rec = Next(prb, -1); rec > 0 && !used; rec = Next(prb, rec)) used = Real(prb, rec) > 0;
  }
  if (!any) {
    out.Blank();
    out.Line("* No environmental data present");
    return;
  }
  if (!used) {
    out.Blank();
    out.Line("* No wave directions with assigned probability");
    return;
  }
  WaveEnvironment e;
  const int st = CurrentEnvironment(e);
  if (st != 0 || std::max({e.NDIR, e.NOMG, e.NSEA}) == 0) {
    out.Blank();
    out.Line("* No wave directions with assigned wave statistics");
    return;
  }
  out.Line(out.separated ? "        ;Dir;Angle   ;Probability;Statistics; WaveSpread;SeaStates;            "
                         : "Name     Dir Angle    Probability Statistics  WaveSpread SeaStates             ");
  // Unlike the stored runs below, the current setting lists directions of zero probability too,
  // under their own numbers. Such a row ends after the probability.
  for (int i = 1; i <= e.NDIR && i <= static_cast<int>(e.dir_angle.size()) && !out.stopped; ++i)
    out.Line(DirectionRow(e, out, i == 1 ? "Current" : "", i, i, "Sea"));

  const Fld nam = F("RUN.NAM");
  const int runs = Count(nam);
  if (runs > 0 && !out.stopped) {
    out.Blank();
    out.Line("Wave direction data of executed Runs:");
    out.Line(std::string(37, '*'));
    out.Line(out.separated ? "RunName ;Dir;Angle   ;Probability;Statistics; Spreading;SeaStates;             "
                           : "RunName  Dir Angle    Probability Statistics  WaveSpread SeaStates             ");
    bool first_run = true;
    for (int rec = Next(nam, -1), r = 0; rec > 0 && r < runs && !out.stopped; rec = Next(nam, rec), ++r) {
      const std::string name = Trimmed(Text(nam, rec, 8));
      int rs = 0;
      const std::unique_ptr<StoredRun> stored = StoredRun::Open(name, rs);
      // A run that cannot be opened is passed over before the blank line is written, so it leaves
      // no gap in the list.
      if (!stored) continue;
      WaveEnvironment& re = stored->run().env;
      if (!first_run) out.Blank();
      first_run = false;
      int shown = 0;
      for (int i = 1; i <= re.NDIR && i <= static_cast<int>(re.dir_angle.size()) && !out.stopped; ++i) {
        // Unused directions are left out and the rest are numbered afresh: with probabilities 0,
        // 0.5, 0, 0.5 the rows show 1 and 2, while the data come from directions 2 and 4. The run
        // name stands on the first row shown, which need not be direction 1.
        if (re.dir_probability[static_cast<size_t>(i - 1)] <= 0) continue;
        ++shown;
        out.Line(DirectionRow(re, out, shown == 1 ? FPadded(name, 12) : "", shown, i, "SeW"));
      }
    }
  }
}

// The exponents from column 33 (or 25): each left-adjusted and followed by
// one blank, up to the first that is not positive.
std::string Exponents(const int* e, int n) {
  std::string s;
  // The values 3, 4, 0, 5, 0 give "3 4 ", since the 5 lies behind the first zero.
  for (int i = 0; i < n && e[i] > 0; ++i) s += std::to_string(e[i]) + " ";
  return s;
}

void LongTermSection(const RunParameters& p, Printout& out) {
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
      // Hotspot runs get no row, but they still count in i, which bounds the records visited and
      // not the rows printed.
      if (FEqual(Text(chk, rec, 8), "HOTSPOT")) continue;
      const std::vector<int> logs = RunLogicals(rec);
      std::string row = Left(Text(nam, rec, 8), 12);
      // Switch 82 decides whether the long-term columns are filled at all. A run that stored fewer
      // than 82 logicals prints as Off.
      if (!Logical(logs, 82)) {
        Place(row, 14, "Off");
        Place(row, 48, "No");
      } else {
        // The fit of the probability levels and the Weibull print, as the
        // run parameter record keeps them.
        Place(row, 14, "On");
        Place(row, 22, Logical(logs, 85) ? "Weibull" : "Numerical");
        Place(row, 48, RunWeibullPrint(rec) ? "Yes" : "No");
        std::vector<int> e = Ints(spe, rec, 5);
        // Exponents reads up to five values through a bare pointer, so a shorter list is filled
        // with zeros, which also end the print.
        e.resize(5, 0);
        Place(row, 33, Exponents(e.data(), 5));
      }
      out.Line(row);
    }
  }
  out.Blank();
  out.Line("Current settings:");
  out.Line("-----------------");
  // From here on the values come from the current run parameters, not from a stored run. When the
  // response is off, the remaining settings are not printed.
  if (!p.lt_response_switch) {
    out.Line("Status On/Off     : Off");
    return;
  }
  out.Line("Status On/Off        : On");
  out.Line(p.lt_probability_weibull_fit ? "Curve fit method     : Weibull" : "Curve fit method     : Numerical");
  std::string line = "Probability exponents:";
  Place(line, 25, Exponents(p.lt_exponents.data(), 5));
  out.Line(line);
  out.Line(p.weibull_parameters_switch != 0
               ? "Weibull parameters   : Will be printed in the fatigue results table            "
               : "Weibull parameters   : Will not be printed in the fatigue results table        ");
}

// The heading lines of the selection.
std::vector<std::string> Heading(const OverviewSelection& sel) {
  // The all-topics flag takes precedence; otherwise the first flag set in table order gives the
  // single topic, even if several are set. No flag gives no heading lines. SFPROW cuts each line
  // to 44 characters, which the weld line text fills exactly.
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

// The first flag set in table order wins. Wave directions or long-term data selected alone give
// null, and SFPROW then writes no message.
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
  // A number outside 1 to 3 is moved to the nearest device: 0 activates SCREEN and 5 activates
  // CSVFILE.
  int idev = 0, st = 0;
  PTADEV(kDevices[std::clamp(d, 1, 3) - 1], idev, st);
}

}  // namespace
}  // namespace sf

void SFPROW(FText action, std::string_view priority, sf::OverviewSelection& sel) {
  using namespace sf;
  DataSetGuard guard(0);
  // The search is case-sensitive: "Show" matches, "SHOW" does not.
  const bool show = action.view().find("Sho") != std::string_view::npos;
  Printout out;
  DAGEIC("PRINT ORIENT", out.orient);
  DAGEIC("PRINT DESTIN", out.destin);
  bool device_ok = true, not_written = false;
  if (out.destin >= 1 && out.destin <= 3) {
    int unit = 0, st = 0;
    PTGUNI(kDevices[out.destin - 1], unit, st);
    // A failed lookup is reported here and does not return: device_ok bypasses the table and the
    // sections, while the selection is still cleared at the end.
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
  // Kept before Show replaces it with the screen, so that the former device can be activated again
  // at the end.
  const int destin = out.destin;
  if (device_ok) {
    if (show) {
      out.destin = 1;
      out.orient = 2;
      Activate(1);
    }
    // Both variants are derived after the Show override, so a Show prints neither separated
    // columns nor wide lines.
    out.separated = out.destin == 3;
    out.wide = out.orient != 2;
    PTSTRT();
    int exists = 0, st = 0;
    PTDTAB("FATIGUE", 3, out.table, exists, st);
    // A table left under this name is deleted and the definition tried again, until PTDTAB no
    // longer reports an existing one. Otherwise the headings could join an old table.
    while (exists == 1) {
      PTDELT("FATIGUE", st);
      PTDTAB("FATIGUE", 3, out.table, exists, st);
    }
    // The headings and the one-field record must be complete before PTATAB activates the table,
    // because the sections write their lines to an active table. The status tested below is the
    // one from PTATAB.
    for (const std::string& h : Heading(sel)) PTTHDR(out.table, FPadded(h, 44), st);
    PTBREC(out.table, st);
    PTSLIN(out.table, 1, st);
    PTDFLD(out.table, 1, 1, " ", std::string(44, ' '), "A", st);
    PTFWID(out.table, 1, 1, 79, 0, st);
    PTEREC(out.table, st);
    PTETAB(out.table, st);
    PTATAB("FATIGUE", out.table, st);
    if (st != 0) {
      prt::ReportFailure("FATIGUE", "PTATAB", st);
      not_written = true;
    }
  }
  if (device_ok && !not_written) {
    // The order of these calls is the printed order. The stop flag is tested before each section
    // after the first, since some would otherwise still read the database.
    const bool all = sel[kOvAll] != 0;
    const Run run = CurrentRun();
    if (all || sel[kOvRuns]) RunsSection(out, priority);
    if (!out.stopped && (all || sel[kOvHotspots])) HotspotsSection(out);
    if (!out.stopped && (all || sel[kOvElements])) ElementsSection(out);
    if (!out.stopped && (all || sel[kOvSets])) NamedSetsSection(out);
    if (!out.stopped && (all || sel[kOvWeldLines])) WeldLinesSection(run.par, out);
    if (!out.stopped && (all || sel[kOvKFactors])) KFactorsSection(out, show, priority);
    if (!out.stopped && (all || sel[kOvWaveDirections])) WaveDirectionSection(out);
    if (!out.stopped && (all || sel[kOvLongTerm])) LongTermSection(run.par, out);
    if (!out.stopped && (all || sel[kOvMaterial])) MaterialSection(out);
  }
  // The output is ended even when the reader stopped it.
  if (device_ok && !not_written && prt::EndOutput("FATIGUE") != 0) not_written = true;
  if (!show && !not_written) {
    if (const char* done = Finished(sel)) {
      MSGPUT("Print Run Overview");
      MSGATX(1, done);
      MSGUSE(0);
    }
  }
  // The flags are cleared on every path, but only after Finished has read them, so the next call
  // starts with an empty selection.
  sel.fill(0);
  if (show && device_ok) Activate(destin);
  int st = 0;
  // The status is ignored, as the table may not exist at this point.
  PTDELT("FATIGUE", st);
}
