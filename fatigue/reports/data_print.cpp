/*
 * Answers the print dialogs and commands by action code and prints the table of first-order
 * response variables. SFPRIF trims the code, reads the print settings and picks a branch: a direct
 * print call, one of the print functions for an accepted selection, or UpdateOrFill, which resets
 * dialog values and fills their lists. Selections are read from the dialog by key, and an empty
 * one ends in a message instead of a print. Prints run in phases, where 1 opens, 2 prints an item
 * and 3 closes. SFPRVT follows the same order and keeps its table between calls in the one static
 * State.
 */
#include "fatigue/reports/data_print.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/helpers.h"
#include "environment/spectrum_print.h"
#include "environment/spreading.h"
#include "response/app/dialog_lists.h"
#include "response/app/print_table.h"
#include "response/app/prints.h"
#include "response/store/bodies.h"
#include "response/store/finite.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

using resp::lists::CommonDirections;
using resp::lists::Held;
using resp::lists::Names;
using resp::lists::Numbers;
using resp::lists::PutDirections;
using resp::lists::PutInts;
using resp::lists::PutReals;
using resp::lists::PutTexts;
using resp::lists::ToCommon;
using resp::prn::Trim;

namespace {

// Both the most list values read in one go and the capacity handed to the fill calls. With 72
// characters a name, a full text buffer takes 2000 * 72 = 144000 characters.
constexpr int kRoom = 2000;
constexpr int kNameWidth = 72;
// Sizes the direction array and the Froude number array alike in PrintFirstOrder, and the counts
// read back are clamped to it before either array is used.
constexpr int kMaxDirections = 360;

// The table of SFPRVT lives from mode 1 to mode 3.
struct State {
  // Empty outside a print. Mode 2 tests it before use, and a mode 1 that follows another without a
  // mode 3 replaces it.
  std::optional<resp::prn::Table> table;
};
// The static is built on the first call, so there is no dependence on start-up order. One print at
// a time can use it.
State& S() {
  static State s;
  return s;
}

// Only reports the action. The caller sets its own failing status.
void Illegal(const std::string& act) {
  MSGPUT("Callback to S/R SFPRIF is illegal. Action code:");
  MSGPUT(act);
  MSGUSE(5);
}

// Nothing selected: MESSAGE and a blank line (level 2), a new try asked
// unless ASK is false (the command refused, the next one runs).
int NothingSelected(std::string_view message, bool ask = true) {
  MSGPUT(message);
  MSGPUT(" ");
  MSGUSE(2);
  XSNTRY(ask ? 1 : 0);
  // The result is fixed at 1 so that callers can return this call directly as their own status.
  return 1;
}

// Whether the command's typed list of spectra named values that match
// nothing, which the list has said.
bool Unmatched() { return !ui::UnmatchedValues("RefNum").empty(); }

void Undefine(std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys) {
    // The status is dropped: a key that cannot be undefined neither stops the remaining keys nor
    // changes the result of the action.
    int st = 0;
    XSUNDF(k, st);
  }
}
int PutAlternative(std::string_view key, std::string_view text) {
  int st = 0;
  XSPALT(key, text, st);
  // Reduces the status to 0 or 1, which lets callers return it as it is or combine two of them
  // with std::max.
  return st == 0 ? 0 : 1;
}

// Tells two cases apart for the callers: nullopt means that reading failed and ends the print
// without a message from here, while an empty vector means that nothing is selected and leads to
// NothingSelected.
std::optional<std::vector<std::string>> GetTexts(std::string_view key, int room = kRoom) {
  if (Held(key) == 0) return std::vector<std::string>{};
  // One unbroken block of fixed-width cells, 72 characters each. At least one cell is allocated,
  // so data() points to real storage even for a ROOM of 0.
  std::vector<char> buf(static_cast<std::size_t>(std::max(room, 1)) * kNameWidth, ' ');
  int n = 0, st = 0;
  XSGTVC(key, buf.data(), kNameWidth, room, n, st);
  if (st != 0) return std::nullopt;
  std::vector<std::string> out;
  // The count that comes back is not relied on beyond the buffer. Cell k starts at character k *
  // 72, so the third name is read from character 144.
  for (int k = 0; k < std::clamp(n, 0, room); ++k)
    out.push_back(Trim(std::string_view(buf.data() + static_cast<std::ptrdiff_t>(k) * kNameWidth, kNameWidth)));
  return out;
}
std::optional<std::vector<int>> GetInts(std::string_view key) {
  if (Held(key) == 0) return std::vector<int>{};
  std::vector<int> v(kRoom);
  int n = 0, st = 0;
  XSGIVC(key, v.data(), kRoom, n, st);
  if (st != 0) return std::nullopt;
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, kRoom)));
  return v;
}
// Same contract as GetTexts. ROOM may be 0, as when another list has used up the capacity, but not
// negative, since std::clamp needs its bounds in order.
std::optional<std::vector<float>> GetReals(std::string_view key, int room = kRoom) {
  if (Held(key) == 0) return std::vector<float>{};
  std::vector<float> v(static_cast<std::size_t>(std::max(room, 1)));
  int n = 0, st = 0;
  XSGRVC(key, v.data(), room, n, st);
  if (st != 0) return std::nullopt;
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, room)));
  return v;
}

// Phase 1, phase 2 for every item while none fails or stops, phase 3 (the
// table deleted whatever happened). 0 when phase 1 and every phase-2 call
// went well and at least one did, else 1.
template <class Item, class Call>
int Phased(const std::vector<Item>& items, Call call) {
  int st = 0;
  // Phases 1 and 3 concern no item, so they get a default-constructed one. The Item type must
  // therefore be default constructible.
  call(1, Item{}, st);
  bool ok = st == 0, any = false;
  for (std::size_t i = 0; ok && i < items.size(); ++i) {
    call(2, items[i], st);
    ok = st == 0;
    any = any || ok;
  }
  // This overwrites st on purpose: the outcome is already held in ok, and a failure while closing
  // does not change the result.
  call(3, Item{}, st);
  // An empty list gives 1, because no phase-2 call ran. The callers turn empty lists away earlier,
  // with a message.
  return ok && any ? 0 : 1;
}

// Spectra ("Pri+RSp+Acc", KIND 1) and cross spectra ("Pri+RCS+Acc", 2).
int PrintSpectra(int kind, int destination) {
  std::string alt(30, ' ');
  int st = 0;
  XSGALT("Spec", FText(alt), st);
  if (st != 0) return 1;
  // The chosen alternative decides which key holds the selection: the list "RefNum" for
  // statistics, or the single number "SinNum" for the print of one spectrum.
  if (Trim(alt) == "Spectrum Statistics") {
    const auto numbers = GetInts("RefNum");
    if (!numbers) return 1;
    // Numbers that name no spectrum (said by the list) refuse the print
    // without asking again: the next command runs.
    if (numbers->empty())
      return NothingSelected(kind == 2 ? "No response cross spectra selected" : "No response spectra selected",
                             !Unmatched());
    // The lambda binds KIND, so that PRIRSP fits the phase, item and status form that Phased
    // expects.
    return Phased(*numbers, [kind](int phase, int number, int& s) { PRIRSP(phase, kind, number, s); });
  }
  int number = 0;
  XSGINT("SinNum", number, st);
  if (st != 0) return 1;
  std::string label(8, ' ');
  // The same code, 4 for cross spectra and 5 for the others, must go to both calls: the label
  // found by the first one is what the second one looks up.
  EFNLAB(kind == 2 ? 4 : 5, number, FText(label), st);
  DMPSPC(kind == 2 ? 4 : 5, destination, label, st);
  return 0;
}

// First-order response variables NAMES at the selected DIRECTIONS.
int PrintFirstOrder(const std::vector<std::string>& names, const std::vector<float>& directions, float tolerance) {
  int st = 0;
  SFPRVT(1, "", 0, 0, st);
  if (st != 0) {
    // Mode 1 creates the table before it defines it, so a failed definition still leaves one
    // behind. Mode 3 removes it.
    SFPRVT(3, "", 0, 0, st);
    return 1;
  }
  bool any = false, stopped = false;
  std::vector<float> dirs(kMaxDirections), fros(kMaxDirections);
  for (const std::string& name : names) {
    int ndir = 0, nfro = 0;
    TRFDFR(name, ndir, dirs, nfro, fros, st);
    // A variable whose directions and Froude numbers cannot be read is passed over. It does not
    // count as a stop, so the next names are still printed.
    if (st != 0) continue;
    for (float d : directions) {
      // A result below 1 means that no direction of this variable lies within TOLERANCE of the
      // selected one. The reader is told and the other directions go on.
      if (EFFTOL(d, dirs.data(), std::clamp(ndir, 0, kMaxDirections), tolerance) < 1) {
        MSGPUT("Wave direction $$$$G$$$ is not");
        MSGREA(d);
        MSGPUT("available for response variable $$$$$$$$");
        MSGTXT(name);
        MSGPUT(" ");
        MSGUSE(1);
        continue;
      }
      for (int f = 0; f < std::clamp(nfro, 0, kMaxDirections) && !stopped; ++f) {
        SFPRVT(2, name, d, fros[static_cast<std::size_t>(f)], st);
        // SFPRVT also gives 0 for a transfer function that it cannot read, so such a block does
        // not end the print. A nonzero status sets stopped, and the loop condition then bars every
        // further block.
        any = any || st == 0;
        stopped = st != 0;
      }
    }
  }
  SFPRVT(3, "", 0, 0, st);
  return any && !stopped ? 0 : 1;
}

int PrintVariables(float tolerance) {
  static constexpr std::string_view kOrders[] = {"First Order", "Second Order"};
  std::string alt(12, ' ');
  int st = 0;
  XSGALT("Order", FText(alt), st);
  // First order is the fallback: it is taken when the alternative cannot be read as well as when
  // it is not recognised as the second entry of kOrders.
  const bool second = st == 0 && WFABBR(alt, kOrders) == 2;
  const auto names = GetTexts(second ? "Nam2" : "Name");
  if (!names) return 1;
  if (names->empty()) return NothingSelected("No response variables selected");
  const auto dir1 = GetReals(second ? "WavDi1" : "WavDir");
  if (!dir1) return 1;
  if (dir1->empty()) return NothingSelected("No wave directions selected");
  if (!second) return PrintFirstOrder(*names, *dir1, tolerance);
  // The two direction lists share one capacity of 2000 values. With 1990 first directions, at most
  // 10 second ones are read.
  const auto dir2 = GetReals("WavDi2", kRoom - static_cast<int>(dir1->size()));
  if (!dir2) return 1;
  if (dir2->empty()) return NothingSelected("No wave directions selected");
  struct Item {
    std::string name;
    float d1, d2;
  };
  std::vector<Item> items;
  // Every name is combined with every pair of directions, the second direction varying fastest.
  // Two names with 3 and 4 directions give 2 * 3 * 4 = 24 items.
  for (const std::string& name : *names)
    for (float d1 : *dir1)
      for (float d2 : *dir2) items.push_back({FPadded(name, 8), d1, d2});
  return Phased(items, [](int phase, const Item& i, int& s) { PRIRVA(phase, i.name, i.d1, i.d2, 0.0f, s); });
}

int PrintPoints() {
  ToCommon();
  const auto names = GetTexts("Name");
  if (!names) return 1;
  if (names->empty()) return NothingSelected("No specific points selected");
  return Phased(*names, [](int phase, const std::string& name, int& s) { PRISPP(phase, FPadded(name, 8), s); });
}

// Works without phases: each analysis is printed by a call of its own, so a failing one does not
// hold back those after it. The result is 0 as soon as one of them was printed.
int PrintWorkability() {
  const auto names = GetTexts("Name");
  if (!names) return 1;
  if (names->empty()) return NothingSelected("No workability analysis selected");
  bool any = false;
  for (const std::string& name : *names) {
    int st = 0;
    PRIWOR(FPadded(name, 8), st);
    any = any || st == 0;
  }
  return any ? 0 : 1;
}

// The matrix kind of the fourth part of a "Pri+Mat" action.
std::string MatrixKind(const std::string& act) {
  // The kind stands in the three characters from index 8, so "Pri+Mat+AdM+Fre+Fil" gives "AdM".
  // The length test keeps substr from starting beyond the end of a short action.
  const std::string part = act.size() >= 11 ? act.substr(8, 3) : std::string();
  if (part == "AdM") return "ADDMASS";
  if (part == "Pot") return "POTENTIA";
  if (part == "Tot") return "DAMPING";
  return "VISCOUS";
}

int MatrixUpdate(int multiple) {
  int st = 0;
  if (multiple == 1) {
    XSVALD("Body", -1, st);
    ToCommon();
    const std::vector<std::string> bodies = Names("SUP.NAM", "");
    // With multiple bodies the dialog starts on the first body of the list, or on an empty text if
    // there is none.
    XSPTXT("Body", bodies.empty() ? std::string() : bodies.front(), st);
  } else {
    XSVALD("Body", 0, st);
  }
  const int alt = PutAlternative("PreMod", "Full Matrix");
  Undefine({"Elem"});
  // The result rests on the "PreMod" alternative alone. The statuses of the other calls are not
  // passed on.
  return alt;
}

int MatrixBodies(int multiple) {
  ToCommon();
  std::vector<std::string> names = Names("SUP.NAM", "");
  if (multiple == 1) {
    std::string buf;
    // Packs the names into adjacent cells of 72 characters, the layout in which BODPAI gets its
    // list.
    for (const std::string& n : names) buf += FPadded(n, kNameWidth);
    // The buffer is widened to the full 2000 cells before the call, because BODPAI is told that it
    // has that much room.
    buf.resize(static_cast<std::size_t>(kRoom) * kNameWidth, ' ');
    // Goes in as the number of names and is read back afterwards as the number of cells in use, so
    // the list is rebuilt from the buffer.
    int n = static_cast<int>(names.size()), st = 0;
    BODPAI(kRoom, buf.data(), kNameWidth, n, st);
    names.clear();
    for (int k = 0; k < std::clamp(n, 0, kRoom); ++k)
      names.push_back(Trim(std::string_view(buf).substr(static_cast<std::size_t>(k) * kNameWidth, kNameWidth)));
  }
  return PutTexts("Body", names);
}

int MatrixElements() {
  std::vector<int> codes;
  for (int row = 1; row <= 6; ++row)
    for (int col = 1; col <= 6; ++col) codes.push_back(10 * row + col);
  return PutInts("Elem", codes);
}

int MatrixFrequencies(const std::string& act, int multiple) {
  // Stays blank unless there are multiple bodies. Only then does the body chosen in the dialog
  // have to be translated to its code.
  std::string code(16, ' ');
  if (multiple == 1) {
    std::string owner(kNameWidth, ' ');
    int st = 0;
    XSGTXT("Body", FText(owner), st);
    if (st != 0) return 1;
    std::string b1(16, ' '), b2(16, ' ');
    BODLST(Trim(owner), FText(code), FText(b1), FText(b2), st);
  }
  std::vector<float> frq(kRoom);
  // Passed in as the capacity of frq and read back as the number of frequencies.
  int n = kRoom, st = 0;
  MATFRQ(Trim(code), MatrixKind(act), n, frq.data(), st);
  // A failed read gives an empty list instead of a failing status, so what is returned is the
  // outcome of filling the dialog.
  frq.resize(st == 0 ? static_cast<std::size_t>(std::clamp(n, 0, kRoom)) : 0);
  return PutReals("Freq", frq);
}

// The "+Upd" and "+Fil" actions; nullopt for an action that is none of them.
std::optional<int> UpdateOrFill(const std::string& act, int multiple) {
  auto is = [&](std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), act) != list.end();
  };
  if (is({"Pri+Mat+Tot+Upd", "Pri+Mat+AdM+Upd", "Pri+Mat+Pot+Upd"})) return MatrixUpdate(multiple);
  // Known actions with nothing to reset.
  if (is({"Pri+Mat+Tot+Bdy+Upd", "Pri+Mat+AdM+Bdy+Upd", "Pri+Mat+Pot+Bdy+Upd"})) return 0;
  if (is({"Pri+RCS+Upd", "Pri+RSp+Upd"})) {
    Undefine({"RefNum"});
    return PutAlternative("Spec", "Spectrum Statistics");
  }
  if (act == "Pri+RVa+Upd") {
    Undefine({"Name", "Nam2", "WavDir", "WavDi1", "WavDi2"});
    return 0;
  }
  if (act == "Pri+2ST+Upd") {
    Undefine({"Prob"});
    return 0;
  }
  if (act == "Pri+STR+Upd") {
    Undefine({"RefNum"});
    return 0;
  }
  if (act == "Pri+STS+Upd") {
    const int a = PutAlternative("Dist", "Rayleigh");
    const int b = PutAlternative("Input", "Sea State Duration");
    Undefine({"Level", "RefR", "Prob", "RefP", "Durat", "RefD"});
    // Both alternatives are set even if the first one fails, and the larger value reports a
    // failure of either.
    return std::max(a, b);
  }
  if (is({"Pri+SPP+Upd", "Pri+Wor+Upd"})) {
    Undefine({"Name"});
    return 0;
  }
  if (is({"Pri+Mat+Tot+Bdy+Fil", "Pri+Mat+AdM+Bdy+Fil", "Pri+Mat+Pot+Bdy+Fil"})) return MatrixBodies(multiple);
  if (is({"Pri+Mat+Tot+Ele+Fil", "Pri+Mat+AdM+Ele+Fil", "Pri+Mat+Pot+Ele+Fil"})) return MatrixElements();
  if (is({"Pri+Mat+Tot+Fre+Fil", "Pri+Mat+AdM+Fre+Fil", "Pri+Mat+Pot+Fre+Fil"}))
    return MatrixFrequencies(act, multiple);
  if (act == "Pri+RSp+MNm+Fil") return PutInts("RefNum", Numbers("RES-SPC-AUTO"));
  if (act == "Pri+RSp+SNm+Fil") return PutInts("SinNum", Numbers("RES-SPC-AUTO"));
  if (act == "Pri+RVa+Nam+Fil") return PutTexts("Name", Names("TRC.NAM", ""));
  if (act == "Pri+RVa+Na2+Fil") return PutTexts("Nam2", Names("2TC.NAM", ""));
  if (is({"Pri+RVa+Dir+Fil", "Pri+RVa+Di1+Fil", "Pri+RVa+Di2+Fil"}))
    return PutDirections("Wav" + act.substr(8, 3), CommonDirections());
  if (act == "Pri+STR+Num+Fil") return PutInts("RefNum", Numbers("SHO-TRM-RESP"));
  if (act == "Pri+2ST+For+Fil") {
    std::vector<std::string> forces;
    for (int k = 1; k <= 6; ++k) forces.push_back("EXCITATIONFORCE-" + std::to_string(k));
    return PutTexts("Forc", forces, 20);
  }
  if (act == "Pri+2ST+Spc+Fil") {
    ToCommon();
    return PutTexts("WavSpc", Names("FUN.NAM", "WAV-SPC"));
  }
  if (act == "Pri+2ST+Spr+Fil") {
    ToCommon();
    std::vector<std::string> names = Names("FUN.NAM", "WAV-SPR");
    // "NONE" is added only while the list is below its capacity of 2000, so the addition cannot
    // push it over.
    if (names.size() < static_cast<std::size_t>(kRoom)) names.push_back("NONE");
    return PutTexts("WavSpr", names);
  }
  if (act == "Pri+2ST+Dir+Fil") return PutDirections("Dir", CommonDirections());
  if (is({"Pri+STS+RfD+Fil", "Pri+STS+RfR+Fil", "Pri+STS+RfP+Fil"}))
    return PutInts("Ref" + act.substr(10, 1), Numbers("RES-SPC-AUTO"));
  if (act == "Pri+SPP+Nam+Fil") {
    ToCommon();
    return PutTexts("Name", Names("SPP.NAM", ""));
  }
  if (act == "Pri+Wor+Nam+Fil") return PutTexts("Name", Names("WAC.NAM", ""));
  return std::nullopt;
}

// The abscissa kinds of SFPRVT: 1 frequency, 2 period, 3 wave length.
resp::prn::Field Abscissa(int kind, bool encounter) {
  switch (kind) {
    case 1:
      return {"Frequency", encounter ? "Angular frequency of encounter, in radians" : "Angular frequency, in radians",
              "F", 8, 3};
    case 2: return {"Period", "Wave period, in seconds", "F", 8, 3};
    default: return {"WaveLen", "Wave length", "F", 8, 3};
  }
}

// The kind shown by the abscissa column and the two extra columns of
// "ABSCISSA AXIS" AXIS.
std::vector<int> AbscissaKinds(int axis) {
  if (axis == 1 || axis == 4) return {1, 2, 3};
  if (axis == 2) return {2, 3, 1};
  return {3, 1, 2};
}

}  // namespace

void SFPRIF(FText action, int& status) {
  status = 0;
  const std::string act = Trim(action.view());
  int destination = 0, multiple = 0;
  float tolerance = 0;
  DAGEIC("PRINT DESTIN", destination);
  DAGERC("TOLER DIR DEG", tolerance);
  DAGEIC("MULTIPLE BODY", multiple);
  // Must live until the function returns: several branches call ToCommon, and this object covers
  // each of the early returns below.
  resp::prn::InDirectory keep;
  // The overview, data, superelement and limit prints are matched by these seven characters alone,
  // so whatever follows them is accepted. The remaining actions must match in full.
  const std::string head = act.substr(0, std::min<std::size_t>(7, act.size()));
  int st = 0;
  if (head == "Pri+Ovv") {
    PRIOVV(act.size() > 8 ? act.substr(8, 3) : std::string(), st);
  } else if (head == "Pri+Dat" || head == "Pri+Sup") {
    PRIDAT(head.substr(4, 3), st);
  } else if (head == "Pri+Lim") {
    PRILIM(st);
  } else if (act == "Pri+RCS+Acc" || act == "Pri+RSp+Acc") {
    status = PrintSpectra(act == "Pri+RCS+Acc" ? 2 : 1, destination);
    return;
  } else if (act == "Pri+RVa+Acc") {
    status = PrintVariables(tolerance);
    return;
  } else if (act == "Pri+SPP+Acc") {
    status = PrintPoints();
    return;
  } else if (act == "Pri+Wor+Acc") {
    status = PrintWorkability();
    return;
  } else if (const std::optional<int> done = UpdateOrFill(act, multiple)) {
    // The test above asks whether the optional holds a value, not whether that value is nonzero. A
    // 0 therefore counts as handled. The work itself was done inside that test.
    status = *done;
    return;
  } else {
    Illegal(act);
    status = 1;
    return;
  }
  status = st == 0 ? 0 : 1;
}

void SFPRVT(int mode, std::string_view name, float dir, float froude, int& status) {
  status = 0;
  State& s = S();
  // Both settings are read afresh in each call. They must not change between mode 1 and mode 3, or
  // the rows of mode 2 no longer fit the columns defined in mode 1.
  const int axis = IntSetting("ABSCISSA AXIS");
  const bool wide = IntSetting("PRINT ORIENT") == 1;
  if (mode == 1) {
    s.table.emplace();
    const std::vector<int> kinds = AbscissaKinds(axis);
    // Mode 2 addresses these columns by position, counted from 1: the name is 1, the abscissa 4
    // and the phase 8. A wide print appends 9 to 11. A column inserted here shifts the numbers
    // used there.
    std::vector<resp::prn::Field> f = {{"Name", "Name of the response variable", "A", 8},
                                       {"WaveDir", "Global wave direction, in degrees", "F", 7, 2},
                                       {"Froude", "Froude number", "F", 7, 3},
                                       Abscissa(kinds[0], axis == 4),
                                       {"RealVal", "Real value of the response variable", "E", 10, 3},
                                       {"ImagVal", "Imaginary value of the response variable", "E", 10, 3},
                                       {"Amplitude", "Absolute amplitude of the response variable", "E", 10, 3},
                                       {"Phase", "Phase angle in degrees", "F", 8, 3}};
    if (wide) {
      f.push_back(Abscissa(kinds[1], false));
      f.push_back(Abscissa(kinds[2], false));
      f.push_back({"Description", "Descriptive text of the variable (first 35 characters)", "A", 35});
    }
    resp::prn::Table& t = *s.table;
    // Each step runs only if the one before it succeeded. The outcome is taken from the table's
    // own status below.
    if (t.Define("RESVAR", {"Response Variable"}, f) && t.Nomenclature() && t.Blank(2)) {
      if (IntSetting("MULTIPLE BODY") > 0)
        t.Line("Current body: " + FPadded(TextSetting("BODY NAME", 16), 8)) && t.Blank();
      t.NewPage();
    }
    status = t.status();
    return;
  }
  if (mode == 3 || mode != 2) {
    // Modes outside 1 to 3 also drop the table. They differ from mode 3 in returning -1.
    if (s.table) s.table->Delete();
    s.table.reset();
    status = mode == 3 ? 0 : -1;
    return;
  }
  // Catches a mode 2 without a preceding mode 1, and one whose table has already failed or been
  // stopped.
  if (!s.table || !s.table->ok()) {
    status = -1;
    return;
  }
  resp::prn::Table& t = *s.table;
  std::string type(16, ' '), text(3 * 72, ' ');
  int cpx = 0, st = 0;
  float depth = 0;
  TRCACC("GET", name, FText(type), FText(text), cpx, depth, st);
  // Leaves with status 0, set at the top, so that the caller goes on with its next block.
  if (st != 0) return;
  std::vector<float> w(resp::kMaxFrequencies), re(resp::kMaxFrequencies), im(resp::kMaxFrequencies);
  int n = 0;
  GETTRD(name, dir, froude, n, w, re, im, st);
  if (st != 0) return;
  const bool general = Trim(type) == "GENERAL-RESPONSE";
  const std::vector<int> kinds = AbscissaKinds(axis);
  int beyond = 0;     // frequencies with a value beyond single precision, not printed
  bool parts = true;  // whether those are amplitudes alone, of parts that fit
  for (int i = 0; i < std::clamp(n, 0, resp::kMaxFrequencies); ++i) {
    // A copy, as axis 4 changes it in place. A general response prints the unconverted w instead.
    // The direction is handed over in radians, so 90 degrees becomes about 1.571.
    float omega = w[static_cast<std::size_t>(i)];
    if (axis == 4) ENCFRQ(1, froude, dir * std::numbers::pi_v<float> / 180.0f, &omega);
    auto value = [&](int kind) { return kind == 1 ? omega : EFGRAV(kind, omega, depth); };
    // Name, direction, Froude number and description appear only in the first row of the block.
    if (i == 0) {
      t.Text(1, FPadded(name, 8));
      t.Real(2, dir);
      t.Real(3, froude);
      if (wide) t.Text(11, text.substr(0, 35));
    }
    t.Real(4, general ? w[static_cast<std::size_t>(i)] : value(kinds[0]));
    const float r = re[static_cast<std::size_t>(i)], m = im[static_cast<std::size_t>(i)];
    // A derived variable's parts can lie beyond single precision; its
    // amplitude can where its parts do not.
    const bool fit = resp::Fits(r) && (cpx != 1 || resp::Fits(m));
    parts = parts && fit;
    if (cpx == 1) {
      const float amp = resp::Modulus(r, m);
      if (fit) {
        t.Real(5, r);
        t.Real(6, m);
        // An amplitude no larger than FLT_MIN gets phase 0, since the angle of a vanishing value
        // says nothing. For r = 3 and m = 4 the amplitude is 5 and the phase about 53.130 degrees.
        t.Real(8, amp > FLT_MIN ? static_cast<float>(std::atan2(m, r) * 180.0 / std::numbers::pi) : 0.0f);
      }
      // Tested apart from the parts: 3e38 and 3e38 both fit, but their modulus of about 4.24e38
      // exceeds the single precision limit of about 3.40e38. The parts are then printed without
      // the amplitude.
      if (resp::Fits(amp)) t.Real(7, amp);
      beyond += !resp::Fits(amp);
    } else if (fit) {
      // A variable that is not complex has its value, sign included, in the amplitude column. The
      // real, imaginary and phase columns are not set.
      t.Real(7, r);
    } else {
      ++beyond;
    }
    if (wide && !general) {
      t.Real(9, value(kinds[1]));
      t.Real(10, value(kinds[2]));
    }
    // Ends the row. When it reports false the remaining frequencies are dropped, and the table's
    // status, taken below, tells the caller.
    if (!t.End()) break;
  }
  t.Blank();
  status = t.status();
  // Said once for the whole block, after its rows. The wording speaks of the amplitude alone only
  // if the parts fitted at each frequency visited.
  if (beyond > 0)
    resp::NotKept({"Response variable " + Trim(name) + " " + resp::AtDirection(dir) + ":",
                   std::string(parts ? "its amplitude is" : "its values are") + " beyond single precision at " +
                       std::to_string(beyond) + " of its frequencies",
                   "It is not printed there"});
}

void sf::ResetDataPrintForTests() { S().table.reset(); }
