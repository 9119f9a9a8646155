// The long-term parameter dialogs: Weibull parameters, probability levels,
// return periods, long-term stress components, wide-band correction and
// static stress.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "fatigue/core/core_internal.h"
#include "fatigue/core/parameters.h"
#include "fatigue/core/run_parameters.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// A definition keeps at most five exponents or periods, although the dialog reads take more. The
// second number limits the distinct static load cases that AcceptStatic gathers.
constexpr int kListSlots = 5, kStaticCases = 650;

void Flags(bool on, std::initializer_list<const char*> names) {
  std::string block;
  for (const char* n : names) block += FPadded(n, 12);
  int stored = 0, st = 0;
  XSPTVC(on ? "SetAppFlag" : "ClrAppFlag", block.data(), 12, static_cast<int>(names.size()), stored, st);
}

// The VTF output's flags follow the long-term response switch.
void RefreshVtfFlags() { Flags(RunPar().lt_response_switch, {"DefVtfLtr", "PriVtfLtr"}); }

void PutSwitch(std::string_view key, bool on, std::string_view yes = "On", std::string_view no = "Off") {
  int st = 0;
  XSPALT(key, on ? yes : no, st);
}

// The chosen alternative of KEY.
std::string Choice(std::string_view key) {
  FField v(35);
  int st = 0;
  XSGALT(key, v, st);
  return std::string(v.trimmed());
}

// Sets V from an On/Off field; false for any other text.
bool ReadSwitch(std::string_view key, bool& v) {
  // V keeps its value for any other text, so callers start it with the setting in force and may
  // ignore the result.
  const std::string c = Choice(key);
  if (c == "On") v = true;
  if (c == "Off") v = false;
  return c == "On" || c == "Off";
}

void ReadChoice(std::string_view key, bool& v, std::string_view yes, std::string_view no) {
  const std::string c = Choice(key);
  if (c == yes) v = true;
  if (c == no) v = false;
}

// One list of a long-term dialog: the probability exponents (integers) or
// the return periods (reals).
struct ListDialog {
  bool periods;
  std::string heading;
  // These three point into the run parameters, so writing through them changes the definition in
  // force at once. The switch of the other list decides whether the long-term response stays on
  // when this list goes off.
  bool* own_switch;
  bool* other_switch;
  bool* weibull_fit;
  const char* flags[2];
};

std::string Value(const ListDialog& d, double v) {
  return d.periods ? Pretty(static_cast<float>(v), 6) : std::to_string(static_cast<int>(v));
}

// The list of a dialog as read: its values, their count and the read's
// status.
struct ListRead {
  std::vector<double> values;
  // The count as the read reported it, which can be larger than the number of values held.
  int count = 0, status = 0;
};

// The buffers hold far more than the five slots of a definition, so that AcceptList can show the
// user what was entered beside what was kept.
ListRead ReadList(const ListDialog& d) {
  ListRead r;
  if (d.periods) {
    std::vector<float> buf(1100, 0.0f);
    XSGRVC("RetPrd", buf.data(), 1100, r.count, r.status);
    r.values.assign(buf.begin(), buf.begin() + std::clamp(r.count, 0, 1100));
  } else {
    std::vector<int> buf(100, 0);
    XSGIVC("Prob", buf.data(), 100, r.count, r.status);
    r.values.assign(buf.begin(), buf.begin() + std::clamp(r.count, 0, 100));
  }
  return r;
}

// The report of a dialog vector that could not be read whole.
void ReadError(int st) {
  MSGPUT("SFDFPA Error from Glimro  STATUS: $$$$$$$$");
  MSGINT(st);
  MSGUSE(2);
}

// Refuses a list of more values than its read takes (status -3): told with
// its heading H and the number of values a definition holds, before
// anything of the definition in force is changed.
bool TooMany(std::string_view h, int slots, int st) {
  // Only status -3 is handled here; ReadFailed judges the others.
  if (st != -3) return false;
  MSGPUT(h);
  MSGATX(1, "Too many values specified.");
  MSGAIN(1, slots);
  MSGATX(1, "values allowed.");
  MSGUSE(1);
  ReadError(st);
  return true;
}

// Refuses a list whose read failed: too many values, another status than
// 0 and 1 (no value), or no count.
bool ReadFailed(const ListDialog& d, const ListRead& r) {
  // Asked first, so that too many values get their own message and not just a status number.
  // Status 1 passes as an empty list, which AcceptList turns into a definition switched off.
  if (TooMany(d.heading, kListSlots, r.status)) return true;
  if (r.status == 1 || (r.status == 0 && r.count > 0)) return false;
  ReadError(r.status);
  return true;
}

// Refuses a list that holds a value not above 0 (an exponent n gives the
// level 10**-n, a period a time): told with its heading, asked again.
bool AboveZero(const ListDialog& d, const ListRead& r) {
  // Written as a negation so that NaN is refused as well. An empty list holds nothing to refuse
  // and passes.
  const auto bad = std::find_if(r.values.begin(), r.values.end(), [](double x) { return !(x > 0); });
  if (bad == r.values.end()) return true;
  MSGPUT(d.heading);
  MSGATX(1, d.periods ? "A return period of" : "A probability exponent of");
  MSGATX(1, Value(d, *bad));
  MSGATX(1, "is refused: the values must be above 0.");
  MSGUSE(1);
  XSNTRY(1);
  return false;
}

// Checks and stores the list R, read without failure (ReadFailed).
void AcceptList(const ListDialog& d, const ListRead& r) {
  RunParameters& p = RunPar();
  const std::vector<double>& read = r.values;
  const int count = r.count;
  // Always five slots, with 0.0 in the unused ones, so that store can write every slot and leave
  // no value of an earlier list behind.
  std::vector<double> v(kListSlots, 0.0);
  for (int i = 0; i < kListSlots && i < static_cast<int>(read.size()); ++i)
    v[static_cast<size_t>(i)] = read[static_cast<size_t>(i)];
  auto store = [&](int n) {
    if (d.periods) {
      for (int i = 0; i < kListSlots; ++i)
        p.lt_return_periods[static_cast<size_t>(i)] = static_cast<float>(v[static_cast<size_t>(i)]);
      p.lt_return_period_count = n;
    } else {
      for (int i = 0; i < kListSlots; ++i)
        p.lt_exponents[static_cast<size_t>(i)] = static_cast<int>(v[static_cast<size_t>(i)]);
      p.lt_exponent_count = n;
    }
  };
  bool changed = false;
  // AcceptLongTerm has just switched the definition on, so an empty list has to take that back.
  // The response switch goes off only when the other list is off too.
  if (r.status == 1) {
    MSGPUT(d.heading);
    MSGATX(1, "No values have been specified.");
    MSGUSE(0);
    store(0);
    p.lt_definition_switch = false;
    *d.own_switch = false;
    if (!*d.other_switch) {
      p.lt_response_switch = false;
      *d.weibull_fit = false;
    }
    Flags(false, {d.flags[0], d.flags[1]});
    return;
  }
  // The first five values as entered are kept, before any sorting: 9 8 7 6 5 4 loses the 4 and
  // ends as 5 6 7 8 9.
  if (count > kListSlots) {
    MSGPUT(d.heading);
    MSGATX(1, "Too many values specified.");
    MSGAIN(1, kListSlots);
    MSGATX(1, "values allowed. Exceeding values");
    MSGATX(1, "are discarded.");
    MSGUSE(0);
    changed = true;
  }
  int n = std::min(count, kListSlots);
  bool sorted = false, reported = false;
  // Each pass sorts by insertion and looks for equal values on the way. A removal shifts the later
  // positions, so the pass starts again: 2 2 1 becomes 2 1 after the removal and 1 2 after the
  // next pass.
  for (bool again = n > 1; again;) {
    again = false;
    sorted = false;
    for (int i = 1; i <= n - 1 && !again; ++i) {
      for (int j = 1; j <= i; ++j) {
        double& a = v[static_cast<size_t>(j - 1)];
        double& b = v[static_cast<size_t>(i)];
        // Values closer than 0.001 count as equal, so periods of 10 and 10.0005 are one period.
        // Exponents are whole numbers and match only when they are the same.
        if (std::fabs(a - b) < 0.001) {
          if (!reported) {
            MSGPUT(d.heading);
            MSGATX(1, d.periods ? "The return periods" : "The probability exponents");
            MSGATX(1, "must be different. Equal");
            MSGATX(1, "values are discarded");
            MSGUSE(0);
            reported = true;
          }
          v.erase(v.begin() + i);
          // Fills the freed slot, because store reads five elements whatever the count.
          v.push_back(0.0);
          --n;
          changed = true;
          again = n > 1;
          break;
        }
        if (a > b) {
          std::swap(a, b);
          sorted = true;
        }
      }
    }
  }
  if (sorted) {
    MSGPUT(d.heading);
    MSGATX(1, d.periods ? "The return periods have" : "The probability exponents have");
    MSGATX(1, "been sorted in increasing order.");
    MSGUSE(0);
    changed = true;
  }
  // The dialog's path has already refused values that are not above 0, so there this counts all n;
  // the loop still keeps a zero slot from being counted.
  int valid = 0;
  while (valid < n && v[static_cast<size_t>(valid)] > 0) ++valid;
  store(valid);
  if (valid == 0) {
    Flags(false, {d.flags[0], d.flags[1]});
    return;
  }
  Flags(true, {d.flags[0], d.flags[1]});
  const std::string what = d.periods ? "return periods:" : "probability eponents:";
  MSGPUT(d.heading);
  // The entered values are repeated only when some were dropped or moved. The second line is
  // indented by the width of the heading to stand below the first.
  if (changed) {
    MSGATX(1, "Input " + what);
    for (double x : read) MSGATX(1, Value(d, x));
    MSGPUT(std::string(d.heading.size() + 1, ' ') + "Valid " + what);
  } else {
    MSGATX(1, "Valid " + what);
  }
  for (int i = 0; i < valid; ++i) MSGATX(1, Value(d, v[static_cast<size_t>(i)]));
  MSGUSE(0);
}

// Mirrors ReturnPeriods: the own switch of one dialog is the other switch of the other, which lets
// the shared code keep the response on while either list is in use.
ListDialog Probabilities() {
  RunParameters& p = RunPar();
  return {false,
          "Long Term Probabilities:",
          &p.lt_probability_switch,
          &p.lt_return_switch,
          &p.lt_probability_weibull_fit,
          {"DefLtrPrb", "PriLtrPrb"}};
}

ListDialog ReturnPeriods() {
  RunParameters& p = RunPar();
  return {true,
          "Long Term Return Periods:",
          &p.lt_return_switch,
          &p.lt_probability_switch,
          &p.lt_return_weibull_fit,
          {"DefLtrRtn", "PriLtrRtn"}};
}

// Probability levels or return periods accepted. A list refused leaves the
// definition in force as it was: it is read and checked before anything is
// changed.
void AcceptLongTerm(const ListDialog& d, const char* key, const char* fit, int& status) {
  RunParameters& p = RunPar();
  bool on = *d.own_switch;
  if (!ReadSwitch(key, on)) return;
  if (!on) {
    // Switching off leaves the stored values, their count and the fit as they are; only the
    // switches and flags change.
    p.lt_definition_switch = false;
    *d.own_switch = false;
    p.lt_response_switch = *d.other_switch;
    Flags(false, {d.flags[0], d.flags[1]});
    RefreshVtfFlags();
    return;
  }
  const ListRead list = ReadList(d);
  // The order matters: a failed read is reported as such before its values are judged.
  if (ReadFailed(d, list) || !AboveZero(d, list)) {
    status = 1;
    return;
  }
  int levels = p.lt_level_count;
  if (!d.periods) {
    int st = 0;
    XSGINT("DefLtrExcLev", levels, st);
    // A text that cannot be read as a number is replaced by 10 and the accept goes on, while a
    // number outside 3 to 200 is refused. Both 3 and 200 are allowed.
    if (st != 0) {
      FField text(20);
      int ts = 0;
      XSGTXT("DefLtrExcLev", text, ts);
      MSGPUT("Long Term Exceedance levels:");
      MSGATX(1, "Erroneous input value: ");
      MSGATX(1, text.trimmed());
      MSGATX(1, " . Default value = 10 is applied.");
      MSGUSE(0);
      levels = 10;
    } else if (levels < 3 || levels > 200) {
      MSGPUT("Long Term Exceedance levels:");
      MSGATX(1, "The number of levels");
      MSGAIN(1, levels);
      MSGATX(1, "must lie between 3 and 200.");
      MSGUSE(1);
      status = 1;
      return;
    }
  }
  // All refusals lie above this point. The switches go on before AcceptList runs, because it
  // switches them off again for an empty list.
  p.lt_definition_switch = true;
  p.lt_response_switch = true;
  *d.own_switch = true;
  Flags(true, {d.flags[0], d.flags[1]});
  RefreshVtfFlags();
  *d.weibull_fit = Choice(fit) == "Weibull fit";
  if (!d.periods) p.lt_level_count = levels;
  AcceptList(d, list);
}

// The long-term stress components accepted; false when more are given than
// a definition holds, the definition in force left as it was.
bool AcceptStresses() {
  RunParameters& p = RunPar();
  bool on = p.lt_stress_switch;
  if (!ReadSwitch("LTSPar", on)) return true;
  if (!on) {
    p.lt_stress_switch = false;
    p.lt_component_count = 0;
    return true;
  }
  // Ten names of three characters side by side, without terminators: name k starts at 3 * k.
  char names[30];
  std::fill(names, names + 30, ' ');
  int n = 0, st = 0;
  XSGTVC("DefLngTrmStrInp", names, 3, 10, n, st);
  // Tested before the choices below are read, since those go straight into the definition in
  // force.
  if (TooMany("Define Long Term Stress:", 10, st)) return false;
  ReadChoice("DefLngTrmStrScf", p.lt_scf_applied, "Scf Yes", "Scf No");
  ReadChoice("DefLngTrmStrSys", p.lt_global_system, "Global", "Local");
  ReadChoice("DefLngTrmStrSta", p.lt_static_included, "Static Yes", "Static No");
  p.lt_stress_switch = true;
  // A failed read is treated like an empty selection: the definition stays on with Sp1, index 1,
  // alone.
  if (st != 0 || n <= 0) {
    Say(0, {"Define Long Term Stress:", "No stress component is selected.", "Default component Sp1 is applied."});
    p.lt_component_count = 1;
    p.lt_component_names[0].set("Sp1");
    p.lt_component_index[0] = 1;
    return true;
  }
  // The row number counted from 1 is the index stored for a component, so the order of the rows
  // must stay. The second column holds another accepted spelling, empty where there is none.
  static const struct {
    const char* name;
    const char* alternative;
  } table[10] = {{"Sp1", "S1p"}, {"Seq", "Sqe"}, {"Sxx", ""}, {"Syy", ""},    {"Szz", ""},
                 {"Sxy", "Syx"}, {"Szx", ""},    {"Syz", ""}, {"Sp2", "S2p"}, {"Sp3", "S3p"}};
  p.lt_component_count = std::min(n, 10);
  for (int k = 0; k < p.lt_component_count; ++k) {
    Chars<3>& name = p.lt_component_names[static_cast<size_t>(k)];
    name.set(std::string_view(names + 3 * k, 3));
    // The edits go through T into the stored name itself. "SYX" becomes "Syx", matches the
    // alternative in row 6 and is stored as "Sxy" with index 6.
    FText t = name.text();
    WFEDIT(t, "Lower");
    t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    for (int c = 0; c < 10; ++c) {
      if (name == table[c].name || (*table[c].alternative && name == table[c].alternative)) {
        name.set(table[c].name);
        p.lt_component_index[static_cast<size_t>(k)] = c + 1;
      }
    }
  }
  return true;
}

// The long-term stress components in force.
void PutComponents() {
  const RunParameters& p = RunPar();
  const int n = std::clamp(p.lt_component_count, 0, 10);
  int stored = 0, st = 0;
  // Without components the field is set to undefined rather than given a vector of no names.
  if (n == 0) {
    XSUNDF("DefLngTrmStrInp", st);
    return;
  }
  std::string names;
  for (int k = 0; k < n; ++k) names += p.lt_component_names[static_cast<size_t>(k)].view();
  XSPTVC("DefLngTrmStrInp", names.data(), 3, n, stored, st);
}

// The static stress defined last: its use, load case and factors in both
// uses (before the first, the dialog's defaults and no load case); the
// weights of the stress ranges those of a definition that scales the
// dynamic loads, else 1.0, no weighting.
void PutStatic() {
  const RunParameters& p = RunPar();
  // Load case 0 stands for no definition yet. static_added is 0 for scaling the dynamic loads and
  // 1 for adding the static stress.
  const bool defined = p.static_load_case != 0;
  const bool scaled = defined && p.static_added == 0;
  int st = 0;
  XSPALT("StaApp", scaled ? "Scale dynamic loads" : "Add static and dynamic loads", st);
  for (const char* key : {"StaLcAdd", "StaLc"}) {
    if (defined)
      XSPINT(key, p.static_load_case, st);
    else
      XSUNDF(key, st);
  }
  for (const char* key : {"StaLoaFacAdd", "StaLoaFac"}) XSPREA(key, defined ? p.static_load_factor : 1.0f, st);
  XSPREA("FacLimCom", scaled ? p.factor_limit_compression : 1.0f, st);
  XSPREA("FacLimTen", scaled ? p.factor_limit_tension : 1.0f, st);
}

// The weights of the stress ranges, the text of a refusal: "the factors
// 0.0 on compression and 0.0 on tension".
void SayWeights(const RunParameters& p) {
  MSGATX(1, "the factors");
  MSGARE(1, p.factor_limit_compression, "Pretty", 0);
  MSGATX(1, "on compression and");
  MSGARE(1, p.factor_limit_tension, "Pretty", 0);
  MSGATX(1, "on tension");
}

// The rule the weights must meet, ending a refusal.
void SayWeightsRule() {
  MSGATX(1, "would scale every stress range to 0 or below: each must be 0 or above, not both 0 (1.0 and 1.0");
  MSGATX(1, "leave the stress ranges as they are).");
}

// The static stress definition; false when it is refused, the definition
// in force left as it was.
bool AcceptStatic() {
  RunParameters& p = RunPar();
  bool on = p.static_stress_switch;
  if (!ReadSwitch("StaStr", on)) return true;
  if (!on) {
    p.static_stress_switch = false;
    return true;
  }
  // The fields below are read straight into the parameters in force, so the whole set is copied
  // first and every refusal puts it back through refused().
  const RunParameters before = p;
  const auto refused = [&] {
    p = before;
    return false;
  };
  int st = 0;
  if (Choice("StaApp") == "Add static and dynamic loads") {
    p.static_added = 1;
    XSGINT("StaLcAdd", p.static_load_case, st);
    XSGREA("StaLoaFacAdd", p.static_load_factor, st);
  } else {
    p.static_added = 0;
    XSGINT("StaLc", p.static_load_case, st);
    XSGREA("StaLoaFac", p.static_load_factor, st);
    XSGREA("FacLimCom", p.factor_limit_compression, st);
    XSGREA("FacLimTen", p.factor_limit_tension, st);
    // Only the scaling use has weights; with the adding use the stored ones are neither read nor
    // checked.
    if (!StaticWeightsUsable(p.factor_limit_compression, p.factor_limit_tension)) {
      MSGPUT("Command DEFINE STATIC-STRESS:");
      SayWeights(p);
      SayWeightsRule();
      MSGUSE(2);
      return refused();
    }
  }
  const std::string number = std::to_string(p.static_load_case);
  // The records are read with data set 2 current, and the guard goes back to the caller's data set
  // on every return below.
  DataSetGuard guard(2);
  int n = 0, maxref[3] = {}, nref = 0;
  GNRC73("RDRESREF", n, maxref, nref, st);
  if (st != 0 || n <= 0) {
    Say(0, {" "});
    MSGPUT("No RDRESREF cards found on the interface");
    MSGATX(0, " file.");
    MSGUSE(2);
    return refused();
  }
  FileRecord r;
  // Record K into R (R empty when there is none); false after a read error.
  auto read = [&](int k) {
    const int s = r.Read("RDRESREF", {k});
    // Only a negative status is an error. A reference without a record gives a status of 0 or
    // above with nw 0, and the loops skip it.
    if (s >= 0) return true;
    Say(0, {" "});
    Say(2, {"Error reading result case", "information from RDRESREF cards in", "subroutine Sfdfpa."});
    return false;
  };
  // The records by reference: references need not run from 1 to the count.
  const int last = std::max(n, maxref[0]);
  std::vector<int> statics;
  // With 3 records and a highest reference of 7, references 1 to 7 are tried and those without a
  // record are passed over. This first pass gathers the static load cases for the checks and the
  // message below.
  for (int k = 1; k <= last; ++k) {
    if (!read(k)) return refused();
    // Word 5 is 0 for a static case, and word 4 is the load case number the user gives.
    if (r.nw == 0 || r.i(5) != 0) continue;
    const int ref = r.i(4);
    // A load case may appear in several records but is listed once, so the limit below counts
    // distinct cases: 650 fit and the next one is refused.
    if (std::find(statics.begin(), statics.end(), ref) != statics.end()) continue;
    if (static_cast<int>(statics.size()) == kStaticCases) {
      MSGPUT("Command DEFINE STATIC-LOAD-CASE:");
      MSGPUT("The interface file holds more than");
      MSGAIN(1, kStaticCases);
      MSGATX(1, "static load cases.");
      MSGUSE(1);
      return refused();
    }
    statics.push_back(ref);
  }
  if (statics.empty()) {
    Say(0, {" "});
    Say(1, {"Command DEFINE STATIC-LOAD-CASE:", "The interface file does not contain", "static load cases."});
    return refused();
  }
  bool found = false;
  // The second pass stops at the first record with the chosen load case, and word 5 of that record
  // decides. FOUND then tells a case that is not static from one that does not exist.
  for (int k = 1; k <= last && !found; ++k) {
    if (!read(k)) return refused();
    if (r.nw == 0 || r.i(4) != p.static_load_case) continue;
    found = true;
    if (r.i(5) == 0) {
      // The switch goes on only here, after every check has passed.
      p.static_stress_switch = true;
      return true;
    }
  }
  Say(0, {" "});
  MSGPUT("Command DEFINE STATIC-LOAD-CASE:");
  MSGPUT("The result case reference number");
  MSGATX(1, number);
  MSGATX(1, found ? "is not a static load case." : "is not found on the interface file.");
  MSGPUT("Reference numbers of static load cases:");
  for (int ref : statics) MSGATX(1, std::to_string(ref));
  MSGUSE(1);
  return refused();
}

}  // namespace

// Weights of 0 and 0.6 are usable, while 0 and 0, or -1 and 1, are not. The finite test comes
// first because an infinite weight would pass the comparisons.
bool StaticWeightsUsable(float compression, float tension) {
  return std::isfinite(compression) && std::isfinite(tension) && compression >= 0 && tension >= 0 &&
         (compression > 0 || tension > 0);
}

// Weights matter only while a static stress that scales the dynamic loads is in force; in every
// other case the answer is true without a look at them. A refusal is reported here, so the caller
// needs no message of its own.
bool StaticStressUsable(const RunParameters& p) {
  if (!p.static_stress_switch || p.static_added != 0 ||
      StaticWeightsUsable(p.factor_limit_compression, p.factor_limit_tension))
    return true;
  MSGPUT("The static stress in force scales the dynamic loads of load case");
  MSGAIN(1, p.static_load_case);
  MSGATX(1, "by the load factor");
  MSGARE(1, p.static_load_factor, "Pretty", 0);
  MSGATX(0, ",");
  MSGATX(1, "with");
  SayWeights(p);
  MSGATX(1, "(kept by an older version), which");
  SayWeightsRule();
  MSGATX(1, "Define the static stress again with DEFINE STATIC-STRESS, or DEFINE STATIC-STRESS OFF.");
  MSGUSE(2);
  return false;
}

}  // namespace sf

// Serves both directions of the dialogs: an action ending in Upd fills the fields from the run
// parameters without changing them, and one ending in Acc reads the fields back. Accepts that can
// refuse an input set STATUS to 1.
void SFDFPA(FText action, int& status) {
  status = 0;
  if (!sf::ModelOpen(status)) return;
  const std::string_view a = action.view();
  auto is = [&](std::string_view word) { return a == FPadded(word, static_cast<int>(a.size())); };
  sf::RunParameters& p = sf::RunPar();
  int st = 0;
  if (is("Def+Wei+Par+Upd")) {
    sf::PutSwitch("WeiPar", p.weibull_parameters_switch != 0);
  } else if (is("Def+LTP+Par+Upd")) {
    sf::PutSwitch("LTPPar", p.lt_probability_switch);
    // The flags need stored values as well as the switch, so a switched-on list without values
    // leaves them cleared.
    sf::Flags(p.lt_probability_switch && p.lt_exponent_count > 0, {"DefLtrPrb", "PriLtrPrb"});
    int stored = 0;
    if (p.lt_exponent_count > 0) {
      // At most the five stored slots are handed over, even if the count were larger.
      XSPIVC("Prob", p.lt_exponents.data(), std::min(p.lt_exponent_count, 5), stored, st);
    } else {
      XSUNDF("Prob", st);
    }
    sf::PutSwitch("LTPFitMtd", p.lt_probability_weibull_fit, "Weibull fit", "Numerical fit");
    // The level count the long-term statistics use (10 when none is stored).
    XSPINT("DefLtrExcLev", p.lt_level_count > 0 ? p.lt_level_count : 10, st);
  } else if (is("Def+LTR+Par+Upd")) {
    sf::PutSwitch("LTRPar", p.lt_return_switch);
    sf::Flags(p.lt_return_switch && p.lt_return_period_count > 0, {"DefLtrRtn", "PriLtrRtn"});
    int stored = 0;
    if (p.lt_return_period_count > 0) {
      XSPRVC("RetPrd", p.lt_return_periods.data(), std::min(p.lt_return_period_count, 5), stored, st);
    } else {
      XSUNDF("RetPrd", st);
    }
    sf::PutSwitch("LTRFitMtd", p.lt_return_weibull_fit, "Weibull fit", "Numerical fit");
  } else if (is("Def+LTS+Par+Upd")) {
    sf::PutSwitch("LTSPar", p.lt_stress_switch);
    sf::PutSwitch("DefLngTrmStrScf", p.lt_scf_applied, "Scf Yes", "Scf No");
    sf::PutSwitch("DefLngTrmStrSys", p.lt_global_system, "Global", "Local");
    sf::PutSwitch("DefLngTrmStrSta", p.lt_static_included, "Static Yes", "Static No");
    sf::PutComponents();
  } else if (is("Def+Wid+Ban+Upd")) {
    sf::PutSwitch("WidBanCor", p.wide_band_correction);
  } else if (is("Def+Sta+Str+Upd")) {
    sf::PutSwitch("StaStr", p.static_stress_switch);
    sf::PutStatic();
  } else if (is("Def+Wei+Par+Acc")) {
    // The parameter is a number and not a bool, so it is read through a local and stored as 1 or
    // 0.
    bool on = p.weibull_parameters_switch != 0;
    if (sf::ReadSwitch("WeiPar", on)) p.weibull_parameters_switch = on ? 1 : 0;
  } else if (is("Def+LTP+Par+Acc")) {
    sf::AcceptLongTerm(sf::Probabilities(), "LTPPar", "LTPFitMtd", status);
  } else if (is("Def+LTR+Par+Acc")) {
    sf::AcceptLongTerm(sf::ReturnPeriods(), "LTRPar", "LTRFitMtd", status);
  } else if (is("Def+LTS+Par+Acc")) {
    if (!sf::AcceptStresses()) status = 1;
  } else if (is("Def+Wid+Ban+Acc")) {
    // Read straight into the parameter, since a text other than On or Off leaves it unchanged.
    sf::ReadSwitch("WidBanCor", p.wide_band_correction);
  } else if (is("Def+Sta+Str+Acc")) {
    if (!sf::AcceptStatic()) status = 1;
  } else {
    MSGPUT("Callback to SFDFPA is illegal. Action code:");
    MSGPUT(FTrim(a));
    MSGUSE(3);
  }
}
