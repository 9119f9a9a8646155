// DEFINE VTF-FILE and PRINT VTF-FILE: the VTF options of the next run, and
// the VTF file of stored element runs written at once.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/vtf.h"
#include "fatigue/output/vtf_internal.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/run_store/stored_run.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Carries out the define and print dialogs for VTF files, steered by the action text handed to
// SFDVTF. An update refills dialog items and flags from the options in force; an accept reads the
// dialog back, with ResultKind turning its choices into switches, a parameter code and direction,
// frequency or sea-state indices. A define writes these into the shared run parameters for the
// next run, while a print works on a copy, selects its runs first and then passes them to
// WritePrint. The long-term parameter codes travel from ResultKind to WritePrint through the
// static Command, so ResultKind has to run first.
constexpr const char* kComponents[] = {"Sp1", "Seq", "Sxx", "Syy", "Szz", "Sxy", "Szx", "Syz", "Sp2", "Sp3"};

// The results of a choice of the dialogs and their VTF result codes.
struct Coded {
  const char* text;
  // No table uses 0, which leaves it free to mean "no such choice".
  int code;
};
// Each dialog choice has its own table because the same text can need another code: "Usage Factor"
// is 1 for accumulated damage but 11 for part damage.
constexpr Coded kElementCodes[] = {{"Max Usage Factor", 1},      {"Fatigue Life", 2},
                                   {"Stress Cycles", 3},         {"Thickness Correction", 7},
                                   {"Axial Stress K-factor", 8}, {"Bending Stress K-factor", 9},
                                   {"Shear Stress K-factor", 10}};
constexpr Coded kAccumulatedCodes[] = {{"Usage Factor", 1}, {"Fatigue Life", 2}, {"Stress Cycles", 3}};
// Code 17 is the one choice that also needs a wave frequency; ResultKind and FillPartDamage both
// test for it.
constexpr Coded kDirectionCodes[] = {
    {"Usage Factor", 11}, {"Damage Fraction", 12}, {"Stress Cycles", 13}, {"Principal Stress", 17}};
// The direction codes without the principal stress, which is offered per wave direction and not
// per sea state.
constexpr Coded kSeaStateCodes[] = {{"Usage Factor", 11}, {"Damage Fraction", 12}, {"Stress Cycles", 13}};
// The long-term parameters as the dialogs' lists name them.
constexpr Coded kLongTermNames[] = {{"Max Stress", 18},    {"Min Stress", 19},         {"Stress Amplitude", 20},
                                    {"Stadyn Factor", 21}, {"Return Period", 22},      {"Probability Level", 23},
                                    {"Exceedance", 24},    {"Weibull Scale", 4},       {"Weibull Shape", 5},
                                    {"Static Stress", 25}, {"Max Amplitude Point", 26}};

// The code of TEXT in TABLE; 0 when it is none of them.
template <size_t N>
int CodeOf(const Coded (&table)[N], std::string_view text) {
  // The comparison is exact, including case, so the table texts must stay identical to the
  // alternatives of the dialogs.
  for (const Coded& c : table)
    if (text == c.text) return c.code;
  return 0;
}
// The text of CODE in TABLE; empty when it is none of them.
template <size_t N>
std::string TextOf(const Coded (&table)[N], int code) {
  for (const Coded& c : table)
    if (code == c.code) return c.text;
  // PutChoice skips an empty text, so an unknown code leaves the dialog item with the default it
  // already holds.
  return {};
}

// State that outlives one call of SFDVTF. The run parameters have room for a single parameter
// code, so the full list of a long-term request is kept here.
struct Command {
  int current_direction = 0;  // of the sea-state list
  std::vector<int> codes;     // the long-term parameters chosen
};
// The one instance, built on first use and shared by all calls.
Command& C() {
  static Command c;
  return c;
}

// The error ending: status 1, and for a define a new try asked for. The
// options in force are the caller's to keep.
void ErrorEnd(int st, int& status, bool define) {
  if (define) XSNTRY(1);
  MSGPUT("SFDVTF Error from Glimro  STATUS: $$$$$$$$");
  MSGINT(st);
  MSGUSE(2);
  status = 1;
}

// The wave environment a request matches its choices against: a print's,
// that of the run it prints (PRINTED), a definition's the program's as now
// assigned.
const WaveEnvironment& Environment(bool print, const WaveEnvironment& printed) {
  // The result is a reference into PRINTED for a print, so the run owning that environment must
  // stay open as long as the caller uses it.
  if (print) return printed;
  int est = 0;
  SFGENV("NON", 0, est);
  return WaveEnv();
}

// Index (from 1) of the direction of DEG degrees in E; -1 none, -2 without
// probability. PRINT: only the directions of positive probability count.
int MatchDirection(const WaveEnvironment& e, float deg, bool print, float& angle) {
  // The first direction that agrees in angle ends the search. Since a print skips directions
  // without probability, -2 can only come back for a define.
  for (int i = 1; i <= e.NDIR; ++i) {
    const float prob = e.dir_probability[static_cast<size_t>(i - 1)];
    if (print && !(prob > 0)) continue;
    // Stored angles are radians; they are turned into degrees and rounded to two decimals. For
    // example 0.7853982 gives about 4500.0, rounds to 4500 and becomes 45.00.
    float d = static_cast<float>(std::lround(e.dir_angle[static_cast<size_t>(i - 1)] * 100.0f * 57.2957764f)) / 100.0f;
    if (std::fabs(d) < 0.001f) d = 0;
    // The request must therefore equal the rounded angle: 45.00 matches a stored 45.00, while
    // 45.004 is off by 0.004 and does not.
    if (std::fabs(d - deg) <= 1e-4f) {
      angle = d;
      return prob > 0 ? i : -2;
    }
  }
  return -1;
}

// Reports an unusable choice and withdraws the result kind from P, including the parameter and
// direction. WANTED_TOO also drops the request for a file. STATUS is not touched here, so the
// caller has to end the request itself.
void Cancel(RunParameters& p, bool wanted_too, std::string_view request, float deg, int index) {
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT(std::string(request) + " of part damage to VTF");
  MSGATX(1, "file.");
  MSGPUT("Wave direction");
  MSGATX(1, rep::PrettyReal(deg, 5));
  MSGATX(0, ":");
  MSGPUT("Direction is not valid.");
  // Only a direction that exists but has no probability gets this hint; callers pass -3 when the
  // frequency or the sea state was the problem.
  if (index == -2) {
    MSGATX(1, "Probability must be assigned to");
    MSGATX(1, "the wave direction.");
  }
  MSGATX(1, "Print is cancelled.");
  MSGPUT(" ");
  MSGUSE(1);
  for (int k :
       {kVtfElement, kVtfPoint, kVtfAccumulated, kVtfPartDamage, kVtfPerDirection, kVtfPerSeaState, kVtfLongTerm})
    p.vtf_switches[static_cast<size_t>(k)] = false;
  if (wanted_too) p.vtf_switches[kVtfWanted] = false;
  p.vtf_parameter = 0;
  p.vtf_direction = 0;
}

// Reads the result kind and its code into the options P. False when the
// request ends (STATUS set). PRINTED: the wave environment of the run a
// print writes last.
bool ResultKind(RunParameters& p, const std::string& x, bool print, const WaveEnvironment& printed, int& status) {
  int st = 0;
  const std::string res = out::DialogAlt(x + "Res", st);
  if (res == "Element Results") {
    p.vtf_switches[kVtfElement] = true;
    // An unknown text gives 0 and leaves the parameter as it was; SFDVTF has cleared it before the
    // call.
    if (const int code = CodeOf(kElementCodes, out::DialogAlt(x + "ResEle", st))) p.vtf_parameter = code;
    // Fatigue life (code 2) is the result that takes an upper level, kept in vtf_scale. The
    // accumulated damage below does the same with its own dialog item.
    if (p.vtf_parameter == 2) XSGREA(x + "LifUppLevEle", p.vtf_scale, st);
    return true;
  }
  if (res == "Element Fatigue Point Results") {
    p.vtf_switches[kVtfPoint] = true;
    if (out::DialogAlt(x + "ResPnt", st) == "Accumulated Damage") {
      p.vtf_switches[kVtfAccumulated] = true;
      p.vtf_parameter = CodeOf(kAccumulatedCodes, out::DialogAlt(x + "AccDam", st));
      if (p.vtf_parameter == 2) XSGREA(x + "LifUppLevPnt", p.vtf_scale, st);
      return true;
    }
    p.vtf_switches[kVtfPartDamage] = true;
    const WaveEnvironment& e = Environment(print, printed);
    // Part damage is split by direction and sea state, so without at least one of each there is
    // nothing to choose from.
    if (e.NDIRP < 1 || e.NSEA < 1) {
      rep::SayJoined(2, {print ? "Print" : "Define", "part damage to VTF file:", "Empty wave direction list"});
      return false;
    }
    // Every answer other than "Wave Direction" is handled as a sea state. Both ways need a
    // direction, but read it from different items, such as DefVtfWavDir and DefVtfSeaStaWav.
    const bool by_direction = out::DialogAlt(x + "PartDam", st) == "Wave Direction";
    p.vtf_switches[by_direction ? kVtfPerDirection : kVtfPerSeaState] = true;
    float deg = 0;
    XSGREA(x + (by_direction ? "WavDir" : "SeaStaWav"), deg, st);
    if (st != 0) {
      rep::SayJoined(2, {"No wave direction selected  or", "erroneous value."});
      ErrorEnd(st, status, !print);
      return false;
    }
    float angle = 0;
    const int index = MatchDirection(e, deg, print, angle);
    if (index < 1) {
      Cancel(p, !by_direction, print ? "Print" : "Define", deg, index);
      return false;
    }
    p.vtf_direction = index;
    // Slot 0 of the two choice arrays belongs to the direction, slot 1 to the frequency and slot 2
    // to the sea state. The values keep degrees and the stored frequency, from which
    // FillPartDamage refills the dialog.
    p.output_choice[0] = index;
    p.output_choice_values[0] = angle;
    if (by_direction) {
      p.vtf_parameter = CodeOf(kDirectionCodes, out::DialogAlt(x + "PartDamWav", st));
      if (p.vtf_parameter == 17) {
        float f = 0;
        XSGREA(x + "WavFrq", f, st);
        int k = 0;
        for (int q = 1; q <= e.NOMG && k == 0; ++q) {
          const float w2 = e.omega[static_cast<size_t>(q - 1)];
          // The comparison is relative, except near zero where the division would break down. With
          // f = 0.5 a stored 0.50004 has a ratio of 1.00008 and matches, while 0.5001 gives 1.0002
          // and does not.
          if (f >= 1e-4f ? std::fabs(w2 / f - 1) < 1e-4f : w2 < 1e-4f) k = q;
        }
        if (k < 1) {
          MSGPUT(" ");
          MSGUSE(0);
          rep::SayJoined(1, {"Print of part damage to VTF", "file: Frequency", rep::PrettyReal(f, 5), "is not valid.",
                             "Print is cancelled."});
          Cancel(p, true, print ? "Print" : "Define", deg, -3);
          return false;
        }
        p.output_choice[1] = k;
        // The stored frequency is kept, not the typed one, so later use agrees exactly with the
        // environment.
        p.output_choice_values[1] = e.omega[static_cast<size_t>(k - 1)];
      }
    } else {
      int sea = 0;
      XSGINT(x + "SeaSta", sea, st);
      // Sea states count from 1 and both ends are allowed. The variable starts at 0, so a number
      // that was not filled in is refused too.
      if (sea < 1 || sea > e.NSEA) {
        MSGPUT(" ");
        MSGUSE(0);
        rep::SayJoined(1, {"Print of part damage to VTF", "file: Sea state number", std::to_string(sea),
                           "is not valid. Value must be in", "range from 1 to", std::to_string(e.NSEA)});
        Cancel(p, true, print ? "Print" : "Define", deg, -3);
        return false;
      }
      p.output_choice[2] = sea;
      p.vtf_parameter = CodeOf(kSeaStateCodes, out::DialogAlt(x + "PartDamSea", st));
    }
    return true;
  }
  if (res == "Long Term Response") {
    // A long-term request sets this switch and, below, the point or the element switch as well.
    // Code that tells the kinds apart must therefore test the long-term switch first, as
    // FillDefine does.
    p.vtf_switches[kVtfLongTerm] = true;
    const bool pnt = out::DialogAlt(x + "LtrRes", st) == "Element Fatigue Point Results";
    p.vtf_switches[pnt ? kVtfPoint : kVtfElement] = true;
    const std::string sfx = pnt ? "Pnt" : "Ele";
    const bool rtn = out::DialogAlt(x + "LtrInp" + sfx, st) == "Return Period";
    // Any answer but "Return Period" counts as a probability exponent; just the value belonging to
    // the chosen mode is read.
    p.lt_vtf_probability_mode = !rtn;
    if (rtn)
      XSGREA(x + "LtrRtnPer" + sfx, p.lt_vtf_return_period, st);
    else
      XSGREA(x + "LtrPrbExp" + sfx, p.lt_vtf_exponent, st);
    // Item names are put together from prefix, mode, list and result place: "DefVtf" + "LtrPrb" +
    // "StrCmp" + "Ele" is the component list for element results by probability.
    const std::string g = rtn ? "LtrRtn" : "LtrPrb";
    bool bad = false;
    std::vector<std::string> comps;
    // Spelling is brought to the form of kComponents before the lookup, one capital followed by
    // small letters, so "SXX" and "sxx" both become "Sxx".
    for (std::string c : out::DialogTexts(x + g + "StrCmp" + sfx, 3, 10, st)) {
      for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
      if (std::none_of(std::begin(kComponents), std::end(kComponents), [&](const char* k) { return c == k; })) {
        rep::SayJoined(2, {"Print long term response to", "VTF file: Stress component", c,
                           "is illegal. Check input and", "try again."});
        // The loop goes on after an illegal component so that each wrong one is reported in the
        // same try; the request is refused afterwards.
        bad = true;
        continue;
      }
      comps.push_back(c);
    }
    // Said only when nothing was entered; illegal components have had their own message.
    if (comps.empty() && !bad)
      rep::SayJoined(2, {"Print long term response to", "VTF file: Erroneous or no", "stress component selected"});
    if (bad || comps.empty()) {
      status = 1;
      return false;
    }
    p.vtf_chosen_component_count = static_cast<int>(comps.size());
    // All ten slots are written, the surplus ones with blanks, so no component of an earlier
    // request remains behind the new ones.
    for (size_t i = 0; i < 10; ++i) p.vtf_chosen_components[i].set(i < comps.size() ? comps[i] : "");
    // The first component stands for the request; WritePrint replaces it in turn when there are
    // several.
    p.vtf_run_component.set(comps[0]);
    const WaveEnvironment& e = Environment(print, printed);
    p.vtf_direction_text.set("All");
    p.vtf_ltr_values[0] = 1;
    // One entry more than there are directions is allowed, which leaves room for "ALL".
    const std::vector<std::string> wav = out::DialogTexts(x + g + "Wav" + sfx, 8, std::max(e.NDIR + 1, 1), st);
    if (wav.empty()) {
      if (e.NDIRP < 1) {
        rep::SayJoined(2, {"Print long term response", "parameters to VTF file.", "Wave direction list is empty"});
        status = 1;
        return false;
      }
      rep::SayJoined(0, {"Print long term response", "parameters to VTF file: ALL wave", "directions assumed"});
    }
    for (const std::string& w : wav) {
      // Each entry starts again from "All", so the last entry of the list decides, and one that
      // cannot be read or matched falls back to all directions.
      p.vtf_direction_text.set("All");
      p.vtf_ltr_values[0] = 1;
      if (Upper(w) == "ALL") continue;
      int cst = 0;
      const float deg = WFCTOR(w, cst);
      int rank = 0;
      for (int i = 0; cst == 0 && i < e.NDIR; ++i) {
        if (!(e.dir_probability[static_cast<size_t>(i)] > 0)) continue;
        // The rank counts directions with positive probability only. The stored value is rank + 1
        // because 1 means all directions: with probabilities 0, 0.5 and 0.5 the third direction
        // has rank 2 and is stored as 3.
        ++rank;
        if (std::fabs(e.dir_angle[static_cast<size_t>(i)] * 57.2957764f - deg) < 0.01f) {
          p.vtf_direction_text.set(w);
          p.vtf_ltr_values[0] = rank + 1;
          break;
        }
      }
    }
    std::vector<int> codes;
    bad = false;
    // Up to 11 texts are read, the number of entries in kLongTermNames. Here case does not matter,
    // unlike in CodeOf.
    for (const std::string& par : out::DialogTexts(x + g + "Par" + sfx, 20, 11, st)) {
      const std::string u = Upper(par);
      int code = 0;
      for (const Coded& c : kLongTermNames)
        if (u == Upper(c.text)) code = c.code;
      if (code == 0) {
        rep::SayJoined(2, {"Print long term response", "parameters to VTF file:", "Parameter '" + par + "'",
                           "is illegal. Check input and", "try again."});
        bad = true;
        continue;
      }
      codes.push_back(code);
    }
    if (codes.empty() && !bad)
      rep::SayJoined(2, {"Print long term response", "parameters to VTF file: No parameters", "selected"});
    // A non-zero STATUS makes SFDVTF put back the options of a define, so the fields set above do
    // not survive a refusal.
    if (bad || codes.empty()) {
      ErrorEnd(st, status, !print);
      return false;
    }
    // The list is stored only once the whole request has been accepted. vtf_parameter holds just
    // the first code, which is also what the define dialog shows again.
    C().codes = codes;
    p.vtf_parameter = codes[0];
    return true;
  }
  return true;
}

// The long-term flags of the dialog of prefix X.
void LongTermFlags(const std::string& x, bool define) {
  const RunParameters& p = RunPar();
  int st = 0;
  // A way of input counts as available when it is switched on and its first value is positive; the
  // count is tested before that value is read.
  const bool prb = p.lt_probability_switch && p.lt_exponent_count >= 1 && p.lt_exponents[0] > 0;
  const bool rtn = p.lt_return_switch && p.lt_return_period_count >= 1 && p.lt_return_periods[0] > 0;
  const bool on = prb || rtn;
  rep::Flags(on ? "SetAppFlag" : "ClrAppFlag", {x + "Ltr"});
  if (!on) return;
  rep::Flags(prb ? "SetAppFlag" : "ClrAppFlag", {define ? "DefLtrPrb" : "PriLtrPrb"});
  rep::Flags(rtn ? "SetAppFlag" : "ClrAppFlag", {define ? "DefLtrRtn" : "PriLtrRtn"});
  const std::string r = out::DialogAlt(x + "LtrRes", st);
  if (r != "Element Results" && r != "Element Fatigue Point Results") return;
  const std::string key = x + "LtrInp" + (r == "Element Results" ? "Ele" : "Pnt");
  const std::string now = out::DialogAlt(key, st);
  std::string v;
  // The present choice is kept if its input is available and replaced if only the other one is.
  // With return periods alone, "Probability Exponent" becomes "Return Period"; with no valid
  // choice yet, probability goes first.
  if (now == "Probability Exponent")
    v = rtn && !prb ? "Return Period" : now;
  else if (now == "Return Period")
    v = prb && !rtn ? "Probability Exponent" : now;
  else
    v = prb ? "Probability Exponent" : rtn ? "Return Period" : "Probability Exponent";
  XSPALT(key, v, st);
}

// Puts TEXT as the alternative of KEY; nothing for an empty text.
void PutChoice(const std::string& key, std::string_view text) {
  int st = 0;
  if (!text.empty()) XSPALT(key, text, st);
}

// Puts a list as one block of equally wide, blank-padded texts, which is why WIDTH must fit the
// item. With width 3, "Sp1" and "Sxx" go over as "Sp1Sxx" with a count of 2.
void PutTexts(const std::string& key, const std::vector<std::string>& texts, int width) {
  std::string block;
  for (const std::string& t : texts) block += FPadded(t, width);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), width, static_cast<int>(texts.size()), stored, st);
}

// The file name the define was given: the VTF file of the next run less
// the extension that the define joined to it.
std::string DefinedName(const RunParameters& p) {
  FField ext(11);
  DAGETC("VTF FIL EXT ", ext);
  const std::string full(p.vtf_file_name.trimmed());
  const std::string dot_ext = "." + std::string(FTrim(FCut(ext.view(), 10)));
  // The longer-than test keeps a name that consists of the extension alone from becoming empty.
  // With extension "vtf", "Hull.A.vtf" gives "Hull.A".
  if (full.size() > dot_ext.size() && full.compare(full.size() - dot_ext.size(), dot_ext.size(), dot_ext) == 0)
    return full.substr(0, full.size() - dot_ext.size());
  // Reached when the stored extension does not end the name, for example after it was changed. The
  // name is then cut at its last dot, unless that dot is its first character.
  const size_t dot = full.rfind('.');
  return dot == std::string::npos || dot == 0 ? full : full.substr(0, dot);
}

// The define dialog's items as a define that requests nothing shows them:
// their defaults (the lists of directions, frequencies and sea states
// without a choice).
void FillDefaults() {
  int st = 0;
  PutChoice("DefVtf", "No");
  XSPTXT("DefVtfFilNam", "Vergol", st);
  PutChoice("DefVtfFilApp", "New");
  PutChoice("DefVtfRes", "Element Results");
  PutChoice("DefVtfResEle", "Max Usage Factor");
  PutChoice("DefVtfResPnt", "Accumulated Damage");
  PutChoice("DefVtfAccDam", "Usage Factor");
  PutChoice("DefVtfPartDam", "Wave Direction");
  PutChoice("DefVtfPartDamWav", "Usage Factor");
  PutChoice("DefVtfPartDamSea", "Usage Factor");
  PutChoice("DefVtfLtrRes", "Element Results");
  for (const char* key : {"DefVtfWavDir", "DefVtfWavFrq", "DefVtfSeaStaWav", "DefVtfSeaSta"}) XSUNDF(key, st);
  // Items exist separately for elements and points and for both input modes; all are filled, so
  // switching the choice in the dialog shows a default there too.
  for (const std::string sfx : {"Ele", "Pnt"}) {
    XSPREA("DefVtfLifUppLev" + sfx, 0.0f, st);
    PutChoice("DefVtfLtrInp" + sfx, "Probability Exponent");
    XSPREA("DefVtfLtrPrbExp" + sfx, 4.0f, st);
    XSPREA("DefVtfLtrRtnPer" + sfx, 1.0f, st);
    for (const std::string g : {"DefVtfLtrPrb", "DefVtfLtrRtn"}) {
      PutTexts(g + "Wav" + sfx, {"ALL"}, 8);
      PutTexts(g + "StrCmp" + sfx, {"Sp1"}, 3);
      PutTexts(g + "Par" + sfx, {"Max Stress"}, 20);
    }
  }
}

// The define dialog's part of a part damage in force.
void FillPartDamage(const RunParameters& p) {
  int st = 0;
  // The code is read by the table of the branch taken below, since direction and sea state each
  // have their own.
  const int code = p.vtf_parameter;
  PutChoice("DefVtfResPnt", "Part Damage");
  if (p.vtf_switches[kVtfPerDirection]) {
    PutChoice("DefVtfPartDam", "Wave Direction");
    XSPREA("DefVtfWavDir", p.output_choice_values[0], st);
    PutChoice("DefVtfPartDamWav", TextOf(kDirectionCodes, code));
    // The frequency was stored for the principal stress alone; with other codes the item stays
    // without a choice.
    if (code == 17) XSPREA("DefVtfWavFrq", p.output_choice_values[1], st);
  } else if (p.vtf_switches[kVtfPerSeaState]) {
    PutChoice("DefVtfPartDam", "Sea State");
    XSPREA("DefVtfSeaStaWav", p.output_choice_values[0], st);
    XSPINT("DefVtfSeaSta", p.output_choice[2], st);
    PutChoice("DefVtfPartDamSea", TextOf(kSeaStateCodes, code));
  }
}

// The define dialog's part of a long-term response in force.
void FillLongTerm(const RunParameters& p) {
  int st = 0;
  const bool point = p.vtf_switches[kVtfPoint], prb = p.lt_vtf_probability_mode;
  const std::string sfx = point ? "Pnt" : "Ele", g = prb ? "DefVtfLtrPrb" : "DefVtfLtrRtn";
  PutChoice("DefVtfLtrRes", point ? "Element Fatigue Point Results" : "Element Results");
  PutChoice("DefVtfLtrInp" + sfx, prb ? "Probability Exponent" : "Return Period");
  if (prb)
    XSPREA(g + "Exp" + sfx, p.lt_vtf_exponent, st);
  else
    XSPREA(g + "Per" + sfx, p.lt_vtf_return_period, st);
  // All directions as the list of directions names them.
  const std::string direction(p.vtf_direction_text.trimmed());
  PutTexts(g + "Wav" + sfx, {Upper(direction) == "ALL" ? "ALL" : direction}, 8);
  std::vector<std::string> comps;
  // The count is held within the ten slots so a value out of range cannot index past the array.
  for (int i = 0; i < std::clamp(p.vtf_chosen_component_count, 0, 10); ++i)
    comps.emplace_back(p.vtf_chosen_components[static_cast<size_t>(i)].trimmed());
  PutTexts(g + "StrCmp" + sfx, comps, 3);
  // One parameter is put back, the first of those chosen, as the run parameters hold no more than
  // that.
  const std::string par = TextOf(kLongTermNames, p.vtf_parameter);
  if (!par.empty()) PutTexts(g + "Par" + sfx, {par}, 20);
}

// The define dialog shows the VTF requested for the next run: "Yes" with
// its file, result kind and value; "No" when none is requested (a define
// serves one run). Every item is put, so that each shows what it holds.
void FillDefine() {
  const RunParameters& p = RunPar();
  int st = 0;
  // Defaults go in first and the branches below overwrite what the request fixes, so items of the
  // kinds not chosen do not keep old contents.
  FillDefaults();
  if (!p.vtf_requested || !p.vtf_switches[kVtfWanted]) return;
  PutChoice("DefVtf", "Yes");
  XSPTXT("DefVtfFilNam", DefinedName(p), st);
  PutChoice("DefVtfFilApp", p.vtf_switches[kVtfNewFile] ? "New" : "Old");
  const int code = p.vtf_parameter;
  // Tested before the point and element switches because a long-term request has one of those set
  // as well.
  if (p.vtf_switches[kVtfLongTerm]) {
    PutChoice("DefVtfRes", "Long Term Response");
    FillLongTerm(p);
  } else if (p.vtf_switches[kVtfPoint]) {
    PutChoice("DefVtfRes", "Element Fatigue Point Results");
    if (p.vtf_switches[kVtfAccumulated]) {
      PutChoice("DefVtfResPnt", "Accumulated Damage");
      PutChoice("DefVtfAccDam", TextOf(kAccumulatedCodes, code));
      if (code == 2) XSPREA("DefVtfLifUppLevPnt", p.vtf_scale, st);
    } else {
      FillPartDamage(p);
    }
  } else if (p.vtf_switches[kVtfElement]) {
    PutChoice("DefVtfRes", "Element Results");
    PutChoice("DefVtfResEle", TextOf(kElementCodes, code));
    if (code == 2) XSPREA("DefVtfLifUppLevEle", p.vtf_scale, st);
  }
}

// Writes the VTF file of the print request P for the stored runs RUNS
// (records), each opened over the request; STATUS 1 when a run could not
// be written.
void WritePrint(RunParameters& p, const std::vector<int>& runs, int& status) {
  const Fld nam = F("RUN.NAM");
  p.vtf_print_in_progress = true;
  const bool lt = p.vtf_switches[kVtfLongTerm];
  // A long-term print writes one result for each pair of component and parameter; the other kinds
  // have a single code and a single component.
  const std::vector<int> codes = lt ? C().codes : std::vector<int>{p.vtf_parameter};
  const int npar = static_cast<int>(codes.size());
  const int ncomp = lt ? std::clamp(p.vtf_chosen_component_count, 1, 10) : 1;
  int n = 0, failed = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    p.run_record = runs[r];
    p.vtf_text_1.set(FTrimBoth(Text(nam, runs[r], 8)));
    // The run over the request's options; the file's state (its counters
    // and element blocks) goes on to the next run of the request.
    int ost = 0;
    const std::unique_ptr<StoredRun> stored = StoredRun::Open(Text(nam, runs[r], 8), p, ost);
    if (!stored) {
      // The running number moves on by what this run would have used. With 3 components and 2
      // parameters a first run that cannot be opened takes 1 to 6, and the next run starts at 7.
      n += ncomp * npar;
      // A run that did not open counts as failed even if the call gave no status of its own.
      failed = ost != 0 ? ost : 1;
      p.vtf_switches[kVtfNewFile] = false;
      continue;
    }
    RunParameters& rp = stored->par();
    for (int c = 1; c <= ncomp; ++c) {
      // The changes go to the parameters of the opened run, since WriteStoredVtf is handed that
      // run and not P.
      if (lt) rp.vtf_run_component = rp.vtf_chosen_components[static_cast<size_t>(c - 1)];
      for (int k = 1; k <= npar; ++k) {
        if (lt) rp.vtf_parameter = codes[static_cast<size_t>(k - 1)];
        // True for the very last result of the request: with 2 runs, 3 components and 2 parameters
        // that is the twelfth write.
        const bool done = r + 1 == runs.size() && c == ncomp && k == npar;
        int wst = 0;
        WriteStoredVtf(*stored, ++n, c, k, done ? 1 : 0, wst);
        // A failed write does not stop the loop; the remaining results are still tried and STATUS
        // is set at the end.
        if (wst != 0) failed = wst;
        // Only the first write may start a new file; the following ones belong to the same file
        // and must not begin it again.
        rp.vtf_switches[kVtfNewFile] = false;
      }
    }
    p = rp;
  }
  if (failed != 0) status = 1;
}

}  // namespace

// Puts the static state back to its starting values, so one test does not see the codes or
// direction of another.
void ResetVtfCommandForTests() { C() = Command{}; }
}  // namespace sf

// Entry point for the dialog callbacks. The action text names the dialog (Def+Vtf or Pri+Vtf) and
// the event (+Upd or +Acc), with +Wav for a changed wave direction. One separate action, tested
// first, only refreshes the long-term flags after the parameters were accepted.
void SFDVTF(FText action, int& status) {
  using namespace sf;
  const std::string a(FTrim(action.view()));
  status = 0;
  if (!rep::ModelReady(status)) return;
  DataSetGuard guard(2);
  if (a == "Def+LTP+Par+Acc") {
    rep::Flags(RunPar().lt_response_switch ? "SetAppFlag" : "ClrAppFlag", {"DefVtfLtr", "PriVtfLtr"});
    return;
  }
  const bool define = a.find("Def+Vtf") != std::string::npos, print = a.find("Pri+Vtf") != std::string::npos;
  // A print writes stored runs, each opened as a value of its own, with the
  // options of its request: the next run's VTF options stay as defined.
  std::optional<OutputScope> scope;
  if (print) scope.emplace();
  RunParameters request = RunPar();
  // Everything below works through P, so the same code changes the shared options for a define and
  // a throw-away copy for a print.
  RunParameters& p = print ? request : RunPar();
  const bool upd = a.find("+Upd") != std::string::npos, acc = a.find("+Acc") != std::string::npos;
  if ((!define && !print) || (!upd && !acc)) {
    MSGPUT("Callback to SDPVTF is illegal. Action code:");
    MSGPUT(a);
    MSGUSE(3);
    status = 1;
    p.vtf_requested = false;
    return;
  }
  const std::string x = define ? "DefVtf" : "PriVtf";
  const Fld nam = F("RUN.NAM"), chk = F("RUN.CHK");
  // Without a run-name column there is nothing to print, and an update with no stored runs has
  // nothing to show; both end quietly with status 0.
  if (print && (!nam.ok || (upd && Count(nam) == 0))) return;
  int st = 0;
  if (upd && a.find("+Wav") == std::string::npos) {
    // Only the plain update refills the define dialog; other update actions must not overwrite
    // what the user has already chosen.
    if (a == "Def+Vtf+Upd") FillDefine();
    LongTermFlags(x, define);
    if (a != "Pri+Vtf+Upd" && a != "Pri+Vtf+Lst+Upd") return;
    int count = 0;
    SFNRUN("SEl", count, st);
    if (count <= 0) return;
    const std::vector<std::string> names = out::DialogTexts("PriVtfRunNam", 8, 200, st);
    // With several runs selected the last one counts, as in the accept below, so the lists shown
    // belong to the run whose directions will be checked.
    int rec = names.empty() ? Previous(nam, -1) : FindText(nam, rep::RightIn(names.back(), 8));
    if (rec <= 0) {
      status = 1;
      return;
    }
    MakeCurrentRun(rec, Text(nam, rec, 8));
    // The lists of the chosen run refill after this update.
    for (const char* list : {"WavDirRun", "WavDirRunSRD", "LngTrmStrVtfRun", "SeaStates", "AngFrq"}) {
      int rs = 0;
      XSPINT(list, 1, rs);
    }
    rep::Flags("SetAppFlag", {"VtfFileName"});
    FField name(72);
    DAGETC("VTF FIL NAME USAGE FACTOR", name);
    XSPTXT(x + "FilNam", name.trimmed(), st);
    if (st != 0) {
      rep::SayJoined(2, {"No file name entered  or", "erroneous name."});
      ErrorEnd(st, status, false);
      return;
    }
    XSPALT(x + "FilApp", p.vtf_switches[kVtfNewFile] ? "New" : "Old", st);
    return;
  }
  if (a.find("+Wav") != std::string::npos) {
    float deg = 0, angle = 0;
    XSGREA(x + "SeaStaWav", deg, st);
    if (st != 0) {
      rep::SayJoined(2, {"No wave direction selected  or", "erroneous value."});
      ErrorEnd(st, status, define);
      return;
    }
    // A print's directions are those of the run chosen, the current run.
    int est = 0;
    const std::unique_ptr<StoredRun> chosen = print ? StoredRun::Open(RunPar().run_name.view(), est) : nullptr;
    const WaveEnvironment none;
    // The reference points into CHOSEN for a print, which is why that run is held open until the
    // end of this block. NONE gives the reference a target when the run cannot be opened.
    const WaveEnvironment& e = print ? (chosen ? chosen->run().env : none) : WaveEnv();
    const int index = MatchDirection(e, deg, print, angle);
    if (index >= 1) {
      p.vtf_direction = index;
      C().current_direction = index;
    } else if (acc) {
      Cancel(p, true, print ? "Print" : "Define", deg, index);
    } else {
      p.vtf_parameter = 0;
      p.vtf_direction = 0;
    }
    return;
  }
  // Accept.
  std::vector<int> runs;
  if (print) {
    int count = 0;
    SFNRUN("SEl", count, st);
    if (count <= 0) {
      rep::SayJoined(2, {"Print fatigue check results to VTF file:", "Run name list is empty"});
      status = 1;
      return;
    }
    const std::vector<std::string> names = out::DialogTexts("PriVtfRunNam", 8, 200, st);
    if (names.empty()) {
      rep::SayJoined(2, {"Print fatigue check results to VTF file:", "No run name selected or erroneous name."});
      status = 1;
      return;
    }
    // All names are checked before anything is written, so one unknown or hotspot run stops the
    // whole print without leaving a partial file.
    for (const std::string& n : names) {
      const int rec = FindText(nam, rep::RightIn(n, 8));
      if (rec <= 0) {
        MSGPUT(" ");
        MSGUSE(0);
        rep::SayJoined(1, {"The Run name", n, "you have given does not exist.", "Please try again. If in doubt use",
                           "command: PRINT RUN or PRINT RUN-OVERVIEW to see all existing runs."});
        status = 1;
        return;
      }
      // The field is compared at its full width of 8, hence the trailing blank.
      if (Text(chk, rec, 8) == "HOTSPOT ") {
        MSGPUT(" ");
        MSGUSE(0);
        rep::SayJoined(1, {"Print of fatigue results to VTF file:", "Run", n, "is a Hotspot fatigue check run.",
                           "Results are not printed to the VTF", "file since they can not be displayed", "in Plivor."});
        status = 1;
        return;
      }
      runs.push_back(rec);
    }
    // The last run chosen is the current run: the wave directions and sea
    // states of the choices below are its own.
    p.run_record = runs.back();
    p.run_name.set(Text(nam, runs.back(), 8));
    MakeCurrentRun(runs.back(), Text(nam, runs.back(), 8));
  }
  // The print dialog has no yes/no item; accepting it is already the wish for a file.
  const std::string choice = define ? out::DialogAlt(x, st) : "Yes";
  if (choice != "Yes") {
    // "No" withdraws an earlier define completely, so the next run writes no VTF file.
    p.vtf_switches.fill(false);
    p.vtf_parameter = 0;
    p.vtf_requested = false;
    return;
  }
  // The name is checked before anything is stored, and a refusal of the
  // result kind puts back the options it found: a refused define leaves the
  // VTF of the next run as it was defined.
  FField name(72);
  XSGTXT(x + "FilNam", name, st);
  if (st != 0 || name.trimmed().empty()) {
    rep::SayJoined(2, {"No file name selected  or", "erroneous name."});
    ErrorEnd(st, status, define);
    return;
  }
  FField ext(11);
  DAGETC("VTF FIL EXT ", ext);
  const std::string full = name.str() + "." + std::string(FTrim(FCut(ext.view(), 10)));
  // The check is made on the joined name, because the extension and its dot count towards the 72
  // characters.
  if (!out::FileNameOk(full, 72, "The VTF file name")) {
    status = 1;
    return;
  }
  // The copy must be taken before the switches are cleared, or a refused define would have nothing
  // to go back to.
  const RunParameters before = p;
  p.vtf_switches.fill(false);
  p.vtf_parameter = 0;
  p.vtf_switches[kVtfWanted] = true;
  p.vtf_file_name.set(full);
  p.vtf_switches[kVtfNewFile] = out::DialogAlt(x + "FilApp", st) == "New";
  int est = 0;
  // Has to outlive the ResultKind call, which uses the environment of this run by reference.
  const std::unique_ptr<StoredRun> last = print ? StoredRun::Open(p.run_name.view(), est) : nullptr;
  const WaveEnvironment none;
  const bool complete = ResultKind(p, x, print, last ? last->run().env : none, status);
  if (status != 0) {
    // A print needs no restoring, as its options are a copy that ends with this call.
    if (define) p = before;
    return;
  }
  // Name and extension are stored only after ResultKind ended without an error status. The dialogs
  // read them back later: DefinedName takes the extension and the print update takes the name.
  DACHTC("VTF FIL PRFX", " ");
  DACHTC("VTF FIL NAME", name.view());
  DACHTC("VTF FIL EXT ", ext.view());
  DACHTC("VTF FIL NAME USAGE FACTOR", name.view());
  if (!complete) return;
  if (define) {
    // A define writes no file itself; this flag, together with the wanted switch, is what
    // FillDefine looks for when it shows the request again.
    p.vtf_requested = true;
    return;
  }
  WritePrint(p, runs, status);
}
