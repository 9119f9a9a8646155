/*
 * Sets up and carries out one fatigue run, from the user's settings to the saved result. RunDriver
 * reads the settings, saves the model database, puts the run's description record, keeps the
 * element selection as a set, and then hands over to the hotspot or the element driver. The run
 * parameters reached through CurrentRun carry state between these steps: the record number, the
 * element count and the check kind are written here before the engine drivers receive them. Once
 * the record is put, a failure goes through one local exit that sets the status and calls SFDRUN
 * with the run's name. The helpers above RunDriver only build texts, print the warning about
 * cosine spreading, or copy the selection.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/run.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/run/check_steps_internal.h"
#include "fatigue/run/driver.h"
#include "fatigue/run_store/lists.h"
#include "frame/selections.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/callback.h"

namespace sf {

namespace {

// The clamp keeps the length inside the 40-character buffer whatever WFRTOC reports, so the string
// is never built from bytes beyond it; a length of 0 or less gives an empty string.
std::string Pretty(float value) {
  char buf[40];
  int len = 0;
  WFRTOC(value, "Left", "Pretty", 5, FText(buf), 40, len);
  return std::string(buf, static_cast<size_t>(std::clamp(len, 0, 40)));
}

// The code is compared with the first four characters of a class's shape name; the name is what
// goes into the run's description.
struct Spectrum {
  const char* code;
  const char* name;
};
// The order here is the order of the names in the run's description. Five names in slots of 20
// fill exactly the 100 characters SpectrumList returns, so a sixth entry needs that width raised
// too.
constexpr std::array<Spectrum, 5> kSpectra{{{"PDPM", "Pierson Moskowitz"},
                                            {"PDJO", "Jonswap"},
                                            {"PDGM", "General Gamma"},
                                            {"PDIS", "ISSC"},
                                            {"PDOH", "Ochi Hubble"}}};

struct TypeText {
  int type;
  const char* text;
};
// RunDriver takes the first 43 characters of a text without looking for its end, so each text must
// be at least that long. The 43rd is the colon; the blank after it is left out.
constexpr std::array<TypeText, 10> kTypeTexts{{
    {20, "20-nodes solid brick, IHEX20..............: "},
    {21, "8-nodes solid brick, LHEX21...............: "},
    {24, "4-nodes qudarilateral thin shell, FQUS24..: "},
    {25, "3-nodes triangular thin shell, FTRS25.....: "},
    {26, "6-nodes triangular thick shell, SCTS26....: "},
    {28, "8-nodes qudarilateral thick shell, SCQS28.: "},
    {30, "15-nodes solid triangular prism, IPRI30...: "},
    {31, "10-nodes solid tetrahedron, ITET31........: "},
    {32, "6-nodes solid triangular prism, TPRI32....: "},
    {33, "4-nodes solid tetrahedron, ITETR33........: "},
}};

// Compares at a width of 8, so the literals must be exactly eight characters. Other values give
// nullptr, and the caller then prints no location.
const char* PointsText(std::string_view points) {
  const std::string p = FPadded(points, 8);
  if (p == "STRS-PNT") return "........: Element stress points";
  if (p == "CORN-PNT") return "........: Element corner points";
  if (p == "SURF-PNT") return "........: Element surface points";
  if (p == "MID-PLAN" || p == "MEMBRANE") return "........: Element mid-planes ";
  return nullptr;
}

// The names of the spectrum kinds the run's classes use, in table order,
// in slots of 20.
std::string SpectrumList(const WaveEnvironment& e) {
  std::string list;
  for (const Spectrum& s : kSpectra) {
    // The bound of 0 keeps a negative NTSP from forming a backward range. A kind used by several
    // classes is listed once: classes with PDJO, PDPM and PDJO give Pierson Moskowitz at
    // characters 0 to 19 and Jonswap at 20 to 39.
    const bool used = std::any_of(e.class_shape_name.begin(), e.class_shape_name.begin() + std::max(e.NTSP, 0),
                                  [&](const std::string& n) { return n.substr(0, 4) == s.code; });
    if (used) list += FPadded(s.name, 20);
  }
  // Unused slots are blank, not missing, because RunDriver cuts the text at fixed offsets and
  // substr throws when an offset lies past the end.
  return FPadded(list, 100);
}

// Directions are numbered from 1 in coverage and own_weight but from 0 in the angle vectors, hence
// the subtractions of 1 below.
void CosineSpreadingReport(WaveEnvironment& m) {
  const WaveEnvironment& e = m;
  MSGPUT("WARNING Regarding Use of Cosine Wave");
  MSGATX(1, "Spreading Function for Current Run!");
  MSGPUT("=====================================");
  MSGATX(0, "===================================");
  MSGPUT("Total number of wave directions ...........");
  MSGATX(0, "..................:");
  MSGAIN(1, e.NDIR);
  MSGPUT("Wave directions with assigned probabilities");
  MSGATX(0, "..................:");
  MSGAIN(1, e.NDIRP);
  MSGPUT("Wave directions with assigned statistics data");
  MSGATX(0, "................:");
  MSGAIN(1, e.statistics_dir_count);
  MSGPUT("Wave directions with assigned cosine wave");
  MSGATX(1, "spreading functions:");
  MSGAIN(1, e.cosine_dir_count);
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("Symmetric cosine wave spreading function is");
  MSGATX(1, "used but non-smooth or non-symmetric");
  MSGATX(1, "spreading of wave energy takes place due to:");
  if (e.even_spacing == 0) {
    MSGPUT("- Spacing of the wave directions (0 - 360");
    MSGATX(1, "deg) is not constant");
  }
  MSGPUT("- Available wave directions cover only partly");
  MSGATX(1, "the integration range of the cosine function");
  MSGATX(1, "(-90 to +90 deg. relative current");
  MSGATX(1, "direction)");
  MSGPUT(" ");
  MSGPUT("Apply results with care!");
  MSGPUT(" ");
  MSGUSE(0);
  // The directions listed come from row 1 of coverage, while the number printed before them is
  // uncovered_dir_count; the two have to agree for the sentence to read right.
  std::vector<int> warned;
  for (int d = 1; d <= e.NDIR; ++d)
    if (m.coverage(1, d) != 0) warned.push_back(d);
  MSGPUT("The warning concerns the following");
  MSGATX(1, std::to_string(e.uncovered_dir_count));
  MSGATX(1, "directions:");
  for (size_t k = 0; k < warned.size(); ++k) {
    MSGATX(1, Pretty(e.uncovered_dir_angle[static_cast<size_t>(warned[k] - 1)] * kDegrees));
    MSGATX(0, k + 1 < warned.size() ? ", " : "");
  }
  MSGATX(1, "deg.");
  MSGUSE(0);
  MSGPUT(" ");
  MSGUSE(0);
  for (int d : warned) {
    MSGPUT("Direction");
    MSGATX(1, Pretty(e.uncovered_dir_angle[static_cast<size_t>(d - 1)] * kDegrees));
    MSGATX(1, "deg.:");
    // The three tests are independent, so one direction can get several reasons. Rows 2 and 3 are
    // flags for the two ends of the range, rows 4 and 5 the numbers of directions on each side.
    if (m.coverage(2, d) == 0) {
      MSGPUT("* Available wave directions do not");
      MSGATX(1, "cover relative direction -90 deg.");
    }
    if (m.coverage(3, d) == 0) {
      MSGPUT("* Available wave directions do not");
      MSGATX(1, "cover relative direction +90 deg.");
    }
    if (m.coverage(4, d) != m.coverage(5, d)) {
      MSGPUT("* The number of available wave");
      MSGATX(1, "directions for left and right part");
      MSGATX(1, "of the spreading function differ:");
      MSGAIN(1, m.coverage(4, d));
      MSGATX(1, "at left(-90) side,");
      MSGAIN(1, m.coverage(5, d));
      MSGATX(1, "at right(+90) side");
    }
    MSGPUT(" ");
    MSGUSE(0);
  }
  MSGPUT("Wave Energy Spreading Weights:");
  MSGPUT("==============================");
  MSGUSE(0);
  // Makes a weight fit a column of 8 by dropping the digit before the point: 0.25 is formatted as
  // 0.250000 and shown as .250000. That digit has to be 0, so exactly 1 has its own text, and -1
  // is shown as a dash.
  const auto cell = [](float v) -> std::string {
    if (v == -1.0f) return "- ";
    if (v == 0.0f) return ".0 ";
    if (v == 1.0f) return "1. ";
    char b[32];
    std::snprintf(b, sizeof b, "%8.6f", static_cast<double>(v));
    return std::string(b).substr(1);
  };
  const auto line = [](std::string s) {
    s = std::string(FTrim(s));
    MSGPUT(s.empty() ? " " : s);
    MSGUSE(0);
  };
  // Prints the matrix in blocks of eight main directions, each block repeating all the rows. With
  // 12 directions the blocks cover columns 1 to 8 and 9 to 12, under rules of 71 and 39 dashes.
  for (int first = 1; first <= e.NDIR; first += 8) {
    const int last = std::min(first + 7, e.NDIR);
    if (first > 1) line(" ");
    line("           *** Main Wave Direction ***");
    std::string head = "WaveDir ";
    for (int i = first; i <= last; ++i) head += FPadded(Pretty(e.dir_angle[static_cast<size_t>(i - 1)] * kDegrees), 8);
    line(head);
    line(std::string(static_cast<size_t>(8 * (last - first + 1) + 7), '-'));
    for (int j = 1; j <= e.NDIR; ++j) {
      std::string row = FPadded(Pretty(e.dir_angle[static_cast<size_t>(j - 1)] * kDegrees), 8);
      for (int i = first; i <= last; ++i) row += FPadded(cell(m.own_weight(j, i)), 8);
      line(row);
    }
  }
  MSGPUT("---------------------------------------------");
  MSGATX(0, "----------------------------");
  MSGPUT(" ");
  MSGUSE(0);
}

// Copies the current selection (all elements when no set is current) into
// the element set NAME of the run; false when the copy cannot be made (its
// reason told).
bool KeepSelection(const std::string& name) {
  FSMEND();
  int result = 0;
  SFGSEL("", result);
  FSMEND();
  int st = 0;
  // Both source names are eight characters wide, with ALL set to the right like the run name the
  // caller passes. The blank name stands for the current set.
  FSMCPY(frm::MemberSelection().set == 0 ? "     ALL" : "        ", name, st);
  return st == 0;
}

}  // namespace

// Replaces the drivers' shared state by a freshly constructed one, so nothing from an earlier run
// carries over.
void ResetDriversForTests() { drive::D() = drive::DriverState(); }

// The status is set to 1 on failure and is not touched on success, so the caller must clear it
// before the call.
void RunDriver(int& status) {
  const Run run = CurrentRun();
  RunParameters& p = run.par;
  const std::string name = TextSetting("RUN NAME", 8), text = TextSetting("RUN TEXT", 72);
  const float threshold = RealSetting("THRESHOLD");
  const std::string type = TextSetting("CHECK TYPE", 16), check = TextSetting("FATIGUE CHECK", 16);
  const std::string points = TextSetting("FATIGUE CHECK POINTS", 12);
  const std::string crs = TextSetting("COORD REF SYSTEM", 72);
  float life = RealSetting("FATIGUE LIFE"), failure = RealSetting("DAMAGE FAILURE CRITERION");
  // Only a negative criterion is replaced by 1; a zero is kept as given.
  if (failure < 0) failure = 1.0f;
  // The right-adjusted copy names the element set and the run given to SFDRUN, while the
  // description record takes the name as it was read.
  std::string adjusted = name;
  WFEDIT(FText(adjusted), "Right");
  const auto drop = [&] {
    status = 1;
    int st = 0;
    SFDRUN(adjusted, st);
  };
  if (check != FPadded("STOCHASTIC", 16)) {
    MSGPUT("Cannot perform fatigue analysis by Vergol");
    MSGATX(1, "since fatigue check type has been set to");
    MSGATX(1, FTrim(check));
    MSGUSE(2);
    drop();
    return;
  }
  MSGPUT(" ");
  MSGUSE(0);
  FSMEND();
  int result = 0;
  SFGSEL("", result);
  const std::string method = FPadded(IntSetting("RAINFLOW OPTION") == 0 ? "Spectral moments" : "Rainflow counting", 20);
  int envst = 0;
  SFGENV("PUT", 0, envst);
  const std::string spectra = SpectrumList(run.env);
  // A killed run comes back as before the run; a database that cannot be
  // saved takes no run.
  if (SaveModelDatabase() != 0) {
    // Leaves without calling drop, as the run's description record has not been put yet.
    status = 1;
    return;
  }
  RunDescription d;
  d.name.set(name);
  d.text.set(text);
  d.check_points.set(points);
  d.method.set(check);
  d.check_type.set(type);
  d.store_threshold = threshold;
  d.calculation.set(method);
  for (size_t k = 0; k < d.spectra.size(); ++k) d.spectra[k].set(std::string_view(spectra).substr(20 * k, 20));
  d.design_life = life;
  d.reference_system.set(crs);
  d.failure_level = failure;
  // The number is made invalid first, so that the test below catches a put that assigned no
  // record.
  p.run_record = -1;
  RunDescriptionRecord(p, "PUT", d);
  if (p.run_record < 1) {
    MSGPUT("The record of run");
    MSGATX(1, FTrimBoth(name));
    MSGATX(1, "could not be created.");
    MSGUSE(2);
    drop();
    return;
  }
  const bool hotspots = FEqual(points, "HOTSPOTS");
  if (p.elements_so_far == 0 && !hotspots) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Cannot Execute Element Fatigue Check. No");
    MSGATX(1, "Elements have been selected !!!");
    MSGUSE(1);
    drop();
    return;
  }
  // The set of an element run's elements is made once the run's record
  // is, so that a save holds both or neither.
  if (!hotspots && !KeepSelection(adjusted)) {
    drop();
    return;
  }
  // The status of the earlier SFGENV call is acted on only here, after the record and the element
  // set are made, so this exit has to go through drop.
  if (envst != 0) {
    drop();
    return;
  }
  const WaveEnvironment& e = run.env;
  // With a single direction there is no neighbour to spread energy to, so a short warning replaces
  // the full report. The report is for cosine spreading only, and only when some direction is not
  // fully covered.
  if ((e.cosine_spreading_used != 0 || e.other_spreading_used != 0) && e.NDIR == 1) {
    MSGPUT(" ");
    MSGPUT("WARNING! Wave spreading is used but only");
    MSGATX(1, "ONE wave direction is available.");
    MSGPUT("Apply results with care!");
    MSGUSE(0);
  } else if (e.cosine_spreading_used != 0 && e.uncovered_dir_count > 0 && e.NDIR > 1) {
    CosineSpreadingReport(run.env);
  }
  MSGPUT("The type of fatigue check you selected is.......:");
  MSGATX(1, FTrim(check));
  MSGUSE(0);
  if (hotspots) {
    // These switches lie in the run's shared parameters, so they must be cleared before the driver
    // and RunRecord receive them.
    p.vtf_switches.fill(false);
    p.vtf_parameter = 0;
    p.output_choice[0] = p.output_choice[2] = 0;
    MSGPUT("The fatigue check is performed for selected.....:");
    MSGATX(1, "HOTSPOTS");
    const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
    // A field that is not there counts as no hotspots, and the exit below then keeps the loop from
    // walking it.
    const int all = nme.ok ? Count(nme) : 0;
    if (all == 0) {
      MSGUSE(0);
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("Cannot Execute Hotspot Fatigue Check.");
      MSGATX(1, "No Hotpots are present!!!");
      MSGUSE(1);
      drop();
      return;
    }
    p.check_kind.set("HOTSPOT ");
    int active = 0;
    for (int r = Next(nme, -1); r > 0; r = Next(nme, r))
      if (Text(sta, r, 12) == "ACTIVE      ") ++active;
    if (active == 0) {
      MSGUSE(0);
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("Cannot Execute Hotspot Fatigue Check.");
      MSGATX(1, "No Hotpots are active!!!");
      MSGUSE(1);
      drop();
      return;
    }
    MSGPUT("The number of hotspots to be checked is.........:");
    MSGATX(1, std::to_string(active));
  } else {
    MSGPUT("The fatigue check is carried out for selected...:");
    MSGATX(1, "ELEMENTS");
    MSGPUT("The Fatigue check points are located at");
    if (const char* t = PointsText(points)) MSGATX(1, t);
    p.check_kind.set("ELEMENT ");
    // The block's first element is the number of types. The limit of 10 keeps the indexes below
    // within 11 to 20 for the types and 263 to 272 for their element counts.
    const int ntypes = std::clamp(p.element_type_block[0], 0, 10);
    int sum = 0;
    for (int n = 1; n <= ntypes; ++n) sum += p.element_type_block[static_cast<size_t>(296 + n - 33)];
    // The count of the run's own selection, for the checks and reports
    // that follow; a count another process stored may differ.
    p.elements_so_far = sum;
    DACHIC("ELEMENTS SO FAR", sum);
    MSGPUT("The number of elements to be checked is.........:");
    MSGATX(1, std::to_string(p.elements_so_far));
    for (int n = 1; n <= ntypes; ++n) {
      const int t = p.element_type_block[static_cast<size_t>(43 + n - 33)];
      // A type that is not in the table gets no line of its own, though its elements are still in
      // the total printed above.
      for (const TypeText& tt : kTypeTexts)
        if (tt.type == t) {
          MSGPUT(std::string_view(tt.text, 43));
          MSGATX(1, std::to_string(p.element_type_block[static_cast<size_t>(296 + n - 33)]));
        }
    }
  }
  MSGUSE(0);
  MSGPUT(" ");
  MSGPUT("Performing fatigue check........................:");
  MSGATX(1, "Please Wait");
  MSGUSE(0);
  // A VTF file written during a run whose results are not saved marks that
  // run alone: every later run saves all its long-term stress components.
  p.vtf_unsaved_run = p.vtf_during_run = false;
  const int st = hotspots ? HotspotDriver(run) : ElementDriver(run);
  if (st != 0) {
    drop();
    return;
  }
  // Stored only after the driver has succeeded, under the record number the description was given.
  RunRecord("PUT", p.run_record, p);
  // The run's journal line goes ahead of the save that stores the run, so
  // that a journal never lacks a run that its database holds. A run that
  // could not be saved is no run: a later save does not keep it.
  FiCbkJournalAhead();
  if (SaveModelDatabase() != 0) drop();
}

}  // namespace sf
