// The reports of stored results: response and cross spectra, second-order
// response variables, specific points and workability analyses.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/helpers.h"
#include "environment/spreading.h"
#include "response/app/commands_internal.h"
#include "response/app/print_table.h"
#include "response/app/prints.h"
#include "response/store/finite.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "response/store/workability.h"
#include "runtime/text/format.h"

using resp::prn::Field;
using resp::prn::Table;
using resp::prn::Trim;

namespace {

// These limits size the buffers below, and the counts that come back are clamped to them before
// they are used as loop bounds.
constexpr int kMaxPairs = 2500;
constexpr int kMaxDirections = 360;
constexpr int kMaxVariables = 2000;

// The tables of the phased reports live from phase 1 to phase 3.
struct State {
  // Empty between runs: phase 1 puts a new Table in place and phase 3 takes it out. A repeated
  // phase 1 replaces the table that is there.
  std::optional<Table> spectra;
  // Kept from phase 1, because phase 2 goes by this and not by its own kind argument.
  int spectra_kind = 1;
  // Also fixed in phase 1, so that phase 2 fills the Description field exactly when it was
  // defined.
  bool spectra_text = false;
  std::optional<Table> variables;
  std::optional<Table> points;
};
State& S() {
  static State s;
  return s;
}

// "Current body: " and the body name when the solution has several bodies.
bool CurrentBody(Table& t) {
  // With no body line to print it returns ok(), so it can stand in a && chain.
  if (IntSetting("MULTIPLE BODY") <= 0) return t.ok();
  return t.Line("Current body: " + FPadded(TextSetting("BODY NAME", 16), 8)) && t.Blank();
}

// Phase 3, or a phase that is none of 1 to 3: the table deleted.
bool Finish(int phase, std::optional<Table>& table, int& status) {
  // False tells the caller to go on with phase 1 or 2.
  if (phase == 1 || phase == 2) return false;
  if (table) table->Delete();
  table.reset();
  // Phase 3 gives 0 even after a failed phase 2, which has already returned its own status, and
  // also when there was no table.
  status = phase == 3 ? 0 : -1;
  return true;
}

// The running table of phase 2; STATUS -1 (and none) when there is none or
// it failed or was stopped before.
Table* Running(std::optional<Table>& table, int& status) {
  if (!table || !table->ok()) {
    status = -1;
    return nullptr;
  }
  // Still owned by the State; the pointer holds until phase 3 or a new phase 1.
  return &*table;
}

std::string Real61(float v) {
  int st = 0;
  // Six characters with one decimal, so two results joined stay in columns: 45 and 90 give "  45.0
  // 90.0".
  return rt::FormatRecord("(F6.1)", {v}, st);
}

// The abscissa kinds of the second-order table: 1 frequency, 2 period, 3
// wave length.
Field AbscissaField(int kind, int which) {
  const std::string n = std::to_string(which);
  const char* along = which == 1 ? "first" : "second";
  switch (kind) {
    case 1: return {"Freq " + n, std::string("Angular frequency along ") + along + " direction, in radians", "F", 8, 3};
    case 2: return {"Period " + n, std::string("Wave period along ") + along + " direction, in seconds", "F", 8, 3};
    default: return {"WavLen " + n, std::string("Wave length along ") + along + " direction", "F", 8, 3};
  }
}

// Any setting other than 1 or 2 counts as 3, so exactly two kinds are left over for the wide
// columns of PRIRVA.
int AbscissaKind(int axis) { return axis == 1 ? 1 : axis == 2 ? 2 : 3; }

}  // namespace

// Phase 1 defines the table, phase 2 prints the spectrum of one number and is called once for
// each, and phase 3 deletes the table.
void PRIRSP(int phase, int kind, int number, int& status) {
  status = 0;
  State& s = S();
  if (Finish(phase, s.spectra, status)) return;
  if (phase == 1) {
    s.spectra.emplace();
    s.spectra_kind = kind == 2 ? 2 : 1;
    s.spectra_text = IntSetting("PRINT ORIENT") == 1;
    // Phase 2 fills fields by number, so a change in the order here needs the same change there.
    std::vector<Field> f;
    if (s.spectra_kind == 1) {
      f = {{"Number", "Response spectrum number", "I", 6},
           {"Response", "Significant response", "E", 10, 3},
           {"RespTz", "Zero upcrossing period for the response spectrum", "F", 7, 3},
           {"Moment0", "Zero spectrum moment", "E", 10, 3},
           {"Moment1", "First spectrum moment", "E", 10, 3},
           {"Moment2", "Second spectrum moment", "E", 10, 3},
           {"Moment4", "Fourth spectrum moment", "E", 10, 3}};
      if (s.spectra_text) f.push_back({"Description", "Description of the response spectrum", "A", 50});
    } else {
      f = {{"Number", "Response Cross spectrum number", "I", 6},
           {"CoVariance", "Covariance of the response variables", "E", 10, 3},
           {"CorCoeff", "Correlation coeffient", "E", 10, 3},
           {"Moment01", "Zero spectrum moment for the first variable", "E", 10, 3},
           {"Moment02", "Zero spectrum moment for the second variable", "E", 10, 3}};
      if (s.spectra_text) f.push_back({"Description", "Description of the cross spectrum", "A", 50});
    }
    Table& t = *s.spectra;
    if (t.Define("RSPFUN", {s.spectra_kind == 1 ? "Response Spectra" : "Response Cross Spectra"}, f) &&
        t.Nomenclature() && t.Blank(2) && CurrentBody(t))
      t.NewPage();
    status = t.status();
    return;
  }
  Table* t = Running(s.spectra, status);
  if (!t) return;
  Table::ClearHeadings();
  std::string label(8, ' ');
  int st = 0;
  // Asks with 5 for response spectra and 4 for cross spectra.
  EFNLAB(6 - s.spectra_kind, number, FText(label), st);
  // Status stays 0, so a number without a label does not end the caller's list.
  if (st != 0) return;
  // A number that names none: said, the rest of the list printed.
  if (!EFFEXT("FUN.NAM", s.spectra_kind == 1 ? "RES-SPC-AUTO" : "RES-SPC-CROSS", label)) {
    resp::NotKept(
        {std::string(s.spectra_kind == 1 ? "No response spectrum " : "No co-spectrum ") + std::to_string(number)});
    return;
  }
  std::string type(16, ' '), text(3 * 72, ' ');
  // npar goes in as the size of p.
  int scale[2] = {0, 0}, npar = 9;
  float p[9] = {};
  EFPFUN("GET", label, FText(type), FText(text), scale, npar, p, st);
  if (st != 0) return;
  // Tests p[1] to p[7] before a field is set, so a rejected spectrum leaves no half-filled row.
  if (!resp::AllFit({p + 1, 7})) {
    resp::NotKept({std::string(s.spectra_kind == 1 ? "Response spectrum " : "Response cross spectrum ") +
                       std::to_string(number) + ":",
                   "its moments or derived values are not finite numbers within single precision",
                   "It is not printed"});
    return;
  }
  t->Int(1, number);
  if (s.spectra_kind == 1) {
    // Four times the root of the zero moment: 2.25 gives 6.0. The threshold turns tiny and
    // negative moments into 0 and keeps the latter from the root.
    t->Real(2, p[1] > 1.0e-30f ? 4.0f * std::sqrt(p[1]) : 0.0f);
    t->Real(3, p[6]);
    // Fields 4 to 7 take p[1] to p[4].
    for (int k = 0; k < 4; ++k) t->Real(4 + k, p[1 + k]);
    if (s.spectra_text) t->Text(8, text.substr(0, 72));
  } else {
    // The same four entries of p go to fields 2 to 5 here.
    for (int k = 0; k < 4; ++k) t->Real(2 + k, p[1 + k]);
    if (s.spectra_text) t->Text(6, text.substr(0, 72));
  }
  t->End();
  status = t->status();
}

void PRIRVA(int phase, std::string_view name, float dir1, float dir2, float froude, int& status) {
  status = 0;
  State& s = S();
  if (Finish(phase, s.variables, status)) return;
  // Axis and orientation are read anew in each phase, so both settings must stay as they are from
  // phase 1 to the last phase 2, or the values would not fit the columns.
  const int axis = AbscissaKind(IntSetting("ABSCISSA AXIS"));
  const bool wide = IntSetting("PRINT ORIENT") == 1;
  int speeds = 0;
  {
    const int k = resp::prn::CurrentDirectory();
    // Holds one entry per directory up to the current one, and at least one so that data() can be
    // passed.
    std::vector<int> list(static_cast<std::size_t>(std::max(k, 1)), 0);
    int n = 0, st = 0;
    DAGEIA("FORWARD SPEED", k, 1, n, list.data(), st);
    // The entry of the current directory. If the list is too short or cannot be read, speeds stays
    // 0 and the Froude line is left out.
    if (st == 0 && n >= k && k > 0) speeds = list[static_cast<std::size_t>(k - 1)];
  }
  // The two kinds not on the axis, in rising order: for axis 2 they are 1 and 3.
  std::vector<int> others;
  for (int kind = 1; kind <= 3; ++kind)
    if (kind != axis) others.push_back(kind);
  if (phase == 1) {
    s.variables.emplace();
    std::vector<Field> f = {AbscissaField(axis, 1),
                            AbscissaField(axis, 2),
                            {"Sum/Diff", "Sum or Difference frequency, in radians", "F", 8, 3},
                            {"RealVal", "Real value of the response variable", "E", 10, 3},
                            {"ImagVal", "Imaginary value of the response variable", "E", 10, 3},
                            {"Amplitude", "Absolute amplitude of the response variable", "E", 10, 3},
                            {"Phase", "Phase angle in degrees", "F", 8, 3}};
    // Fields 8 and 9 are the first and second value of one kind, 10 and 11 those of the other;
    // phase 2 fills them in the same order.
    if (wide)
      for (int kind : others) f.push_back(AbscissaField(kind, 1)), f.push_back(AbscissaField(kind, 2));
    Table& t = *s.variables;
    if (t.Define("RESVAR", {"Response Variable"}, f) && t.Nomenclature()) t.Blank();
    status = t.status();
    return;
  }
  Table* t = Running(s.variables, status);
  if (!t) return;
  std::string type(16, ' '), text(3 * 72, ' ');
  int cpx = 0, st = 0;
  float depth = 0;
  // The depth that comes back is what the conversion to period or wave length needs.
  TR2ACC("GET", name, FText(type), FText(text), cpx, depth, st);
  if (st != 0) return;
  const std::string head = "Response variable: ";
  bool go = t->Blank(2) && t->Reserve(9) && t->Line(head + Trim(name));
  const std::string line1 = text.substr(0, 72);
  // The label takes 19 characters, so the text is cut to 53 to keep the line at 72.
  if (go && !Trim(line1).empty()) go = t->Line(head + line1.substr(0, 72 - head.size()));
  go = go && t->Line("Directions       : " + FPadded(Real61(dir1) + Real61(dir2), 16));
  if (go && speeds > 0) go = t->Line("Froude number  : " + FPadded(Real61(froude), 16));
  go = go && t->Blank() && t->NewPage();
  if (!go) {
    status = t->status();
    return;
  }
  std::vector<float> w1(kMaxPairs), w2(kMaxPairs), re(kMaxPairs), im(kMaxPairs);
  int n = 0;
  GETTR2(name, dir1, dir2, froude, n, w1, w2, re, im, st);
  // The name alone decides column 3: with "SUM" in it, 0.8 and 0.5 give 1.3, otherwise 0.3.
  const bool sum = name.find("SUM") != std::string_view::npos;
  // Kind 1 is the frequency as stored; the others are converted with the depth.
  auto abscissa = [&](int kind, float w) { return kind == 1 ? w : EFGRAV(kind, w, depth); };
  int beyond = 0;  // amplitudes beyond single precision, not printed
  for (int i = 0; i < std::clamp(n, 0, kMaxPairs); ++i) {
    // Just a test for zero: at or below 1.0e-15, an amplitude of about 3.2e-8, amplitude and phase
    // stay 0. A square that overflows to infinity still passes, and Modulus works from the two
    // parts.
    const float a2 = re[i] * re[i] + im[i] * im[i];
    float amp = 0, phase_deg = 0;
    if (a2 > 1.0e-15f) {
      amp = resp::Modulus(re[i], im[i]);
      phase_deg = static_cast<float>(std::atan2(im[i], re[i]) * 180.0 / std::numbers::pi);
    }
    t->Real(1, abscissa(axis, w1[i]));
    t->Real(2, abscissa(axis, w2[i]));
    t->Real(3, sum ? w1[i] + w2[i] : w1[i] - w2[i]);
    t->Real(4, re[i]);
    t->Real(5, im[i]);
    // The rest of the row is still printed when the amplitude does not fit; field 6 is then left
    // unset.
    if (resp::Fits(amp))
      t->Real(6, amp);
    else
      ++beyond;
    t->Real(7, phase_deg);
    if (wide) {
      int field = 8;
      for (int kind : others) {
        t->Real(field++, abscissa(kind, w1[i]));
        t->Real(field++, abscissa(kind, w2[i]));
      }
    }
    if (!t->End()) break;
  }
  t->Blank(2);
  status = t->status();
  // Said once after the table with the number of pairs, so the message does not break into the
  // rows.
  if (beyond > 0)
    resp::NotKept({"Response variable " + Trim(name) + " at directions " + Real61(dir1) + Real61(dir2) + ":",
                   "its amplitude is beyond single precision at " + std::to_string(beyond) + " of its frequency pairs",
                   "It is not printed there"});
}

void PRISPP(int phase, std::string_view name, int& status) {
  status = 0;
  State& s = S();
  if (Finish(phase, s.points, status)) return;
  if (phase == 1) {
    s.points.emplace();
    Table& t = *s.points;
    // Orientation 2 gets the short description column.
    const int width = IntSetting("PRINT ORIENT") == 2 ? 30 : 70;
    if (t.Define("POINTS", {"Specific Points"},
                 {{"Name", "Name of the specific point", "A", 8},
                  {"X-coord", "X-coordinate of the point", "E", 10, 3},
                  {"Y-coord", "Y-coordinate of the point", "E", 10, 3},
                  {"Z-coord", "Z-coordinate of the point", "E", 10, 3},
                  {"Description", "Description of the specific point", "A", width}}) &&
        t.Blank(2))
      t.NewPage();
    status = t.status();
    return;
  }
  Table* t = Running(s.points, status);
  if (!t) return;
  std::string text(72, ' ');
  float xyz[3] = {};
  int st = 0;
  GETSPP(name, FText(text), xyz, st);
  // A point that cannot be read is passed over with status 0, and the caller can go on with the
  // next name.
  if (st != 0) return;
  t->Text(1, FPadded(name, 8));
  for (int k = 0; k < 3; ++k) t->Real(2 + k, xyz[k]);
  t->Text(5, text);
  t->End();
  status = t->status();
}

// Done in one call, without phases: first a table of the directions, then one table for each group
// of direction columns with a row per variable.
void PRIWOR(std::string_view name, int& status) {
  status = 0;
  const int orient = IntSetting("PRINT ORIENT");
  std::string text(72, ' ');
  std::vector<float> dir(kMaxDirections), occ(kMaxDirections);
  std::string sca(static_cast<std::size_t>(kMaxDirections) * 8, ' ');
  // n goes in as the room in the arrays and comes back as the number of directions.
  int n = kMaxDirections, st = 0;
  WACACC("GET", name, FText(text), n, dir.data(), sca.data(), 8, occ.data(), st);
  if (st != 0) {
    status = -1;
    return;
  }
  n = std::clamp(n, 0, kMaxDirections);
  // Direction columns per group: 9, all n, or 6 by orientation. At least 1, as n may be 0 and the
  // group count divides by it.
  const int columns = std::max(orient == 1 ? 9 : orient == 3 ? n : 6, 1);

  // Held by pointer because each group needs a fresh Table and one cannot be assigned over
  // another.
  auto t = std::make_unique<Table>();
  if (t->Define("WAATB1", {"Workability Analysis", Trim(text).substr(0, 40)},
                {{"WaveDir", "Wave direction in degrees", "F", 8, 3},
                 {"ScatterDiagram", "Name of scatter diagram assigned to wave direction", "A", 14},
                 {"Occurence", "Total number of occurencies in scatter diagram", "I", 9},
                 {"Probability", "Total probability in scatter diagram", "E", 11, 4}}) &&
      t->Nomenclature() && t->Blank(2) && CurrentBody(*t) &&
      t->Line("Workability Analysis " + Trim(name).substr(0, 51)) && t->Blank() && t->NewPage()) {
    Table::ClearHeadings();
    for (int i = 0; i < n; ++i) {
      t->Real(1, dir[static_cast<std::size_t>(i)]);
      t->Text(2, sca.substr(static_cast<std::size_t>(i) * 8, 8));
      const float o = occ[static_cast<std::size_t>(i)];
      // A value above 1 is taken as a count and goes to field 3; otherwise it is a probability for
      // field 4. The other field stays unset.
      if (o > 1.0f)
        t->Int(3, static_cast<int>(std::lround(o)));
      else
        t->Real(4, o);
      if (!t->End()) break;
    }
    t->Blank(2);
  }

  std::string names(static_cast<std::size_t>(kMaxVariables) * 8, ' ');
  int m = kMaxVariables;
  if (t->ok()) WACRVL(name, m, names.data(), 8, st);
  // If the variables cannot be read, the groups are still printed, with headings but no rows.
  m = st == 0 ? std::clamp(m, 0, kMaxVariables) : 0;
  // Rounded up: 14 directions in columns of 6 give 13 / 6 + 1 = 3 groups, the last with 2.
  const int groups = n > 0 ? (n - 1) / columns + 1 : 0;
  std::vector<float> values(kMaxDirections);
  for (int g = 0; g < groups && t->ok(); ++g) {
    // Room for the group on the page of the table before it.
    if (!t->Reserve(m + 7, 1)) break;
    t->Delete();
    t = std::make_unique<Table>();
    // For the third group of that case first is 12 and count is 2.
    const int first = g * columns, count = std::min(columns, n - first);
    std::vector<Field> f = {{"RespVar", "Name of response variable included", "A", 8},
                            {"RMSallow", "Allowable response level", "E", 10, 3}};
    for (int j = 0; j < count; ++j) {
      const std::string label = FPadded(rt::FormatRecord("(F8.3)", {dir[static_cast<std::size_t>(first + j)]}), 8);
      f.push_back({label, "Wave direction: " + label, "F", 8, 2});
    }
    if (!t->Define("WAATB2", {"Workability Analysis"}, f, 3) ||
        !t->Line("Workability measurement as percentage of occurencies:") || !t->Line(std::string(53, '=')) ||
        !t->Blank() || !t->NewPage())
      break;
    Table::ClearHeadings();
    for (int r = 0; r < m && t->ok(); ++r) {
      const std::string rva = names.substr(static_cast<std::size_t>(r) * 8, 8);
      float rms = 0;
      int nv = kMaxDirections;
      // Cleared for each variable, so a direction that GETWAD leaves unset prints as 0 and not as
      // the value of the row above.
      std::fill(values.begin(), values.end(), 0.0f);
      GETWAD(name, rva, rms, nv, values.data(), st);
      // The combined result by its name: an analysis whose variable was
      // not analysed has none, and its last entry is a variable.
      const bool combined = m > 1 && Trim(rva) == "WAA_COMB";
      if (combined) {
        // A line of dashes as a row of its own, to set the combined result apart.
        t->FreeText(1, std::string(72, '-'), 2);
        if (!t->End()) break;
      }
      t->Text(1, combined ? "Combined" : rva);
      // Left out for the combined row, and when there is a single variable.
      if (m > 1 && !combined) t->Real(2, rms);
      // values runs over all directions, not just this group: with first 12, field 4 takes
      // values[13].
      for (int j = 0; j < count; ++j) t->Real(3 + j, values[static_cast<std::size_t>(first + j)]);
      t->End();
    }
    t->Blank();
  }
  // Deletes whichever table is current, including one whose definition failed. A failure ends the
  // loop, so the status is that of the table it happened in.
  t->Delete();
  status = t->status();
}

// The tables cannot be assigned: each is dropped.
void resp::cmd::ResetPrintsForTests() {
  State& s = S();
  s.spectra.reset();
  s.variables.reset();
  s.points.reset();
  s.spectra_kind = 1;
  s.spectra_text = false;
}
