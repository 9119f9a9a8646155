// The Froude list, PLOT (repeat of the last display) and RUN EQUATION.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/commands.h"
#include "environment/display_replay.h"
#include "response/app/commands.h"
#include "response/app/commands_internal.h"
#include "response/compute/motion.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"

using resp::cmd::Act;
using resp::cmd::Illegal;
using resp::cmd::SavedDataSet;

// Fills the dialog's FroudeList with the distinct Froude numbers of the response variables in the
// current data set, in ascending order. An action other than the fill is reported and gives status
// 1.
void PCLSTF(FText action, int& status) {
  status = 0;
  SavedDataSet saved;
  const std::string act = Act(action);
  if (act != "Froude+Fil") {
    Illegal("PCLSTF", act);
    status = 1;
    return;
  }
  float tol = 0.0005f;
  DAGERC("TOLER FROUDE", tol);
  std::vector<float> list;
  for (const std::string& name : resp::cmd::Names("TRC.NAM", " ")) {
    std::vector<float> dirs(360), fros(360);
    int nd = 0, nf = 0, st = 0;
    TRFDFR(name, nd, dirs, nf, fros, st);
    // A variable that cannot be read, or has no Froude number, is passed over and does not end the
    // fill.
    if (st != 0 || nf <= 0) continue;
    // Zero is left out just where it is the variable's sole value: {0} adds nothing, while {0,
    // 0.1} adds both.
    if (nf == 1 && std::fabs(fros[0]) < tol) continue;
    for (int k = 0; k < nf; ++k) {
      const float f = fros[static_cast<std::size_t>(k)];
      // The first value met stands for its neighbours: with a tolerance of 0.0005, 0.2003 after
      // 0.2 is not added.
      if (std::none_of(list.begin(), list.end(), [&](float v) { return std::fabs(v - f) <= tol; })) list.push_back(f);
    }
  }
  std::sort(list.begin(), list.end());
  int stored = 0, st = 0;
  XSPRVC("FroudeList", list.data(), static_cast<int>(list.size()), stored, st);
  if (st != 0) status = 1;
}

namespace {

// The remembered items of a display, in the order of the replay.
enum class Kind { kText, kTextVector, kAlt, kInt, kIntVector, kReal, kRealVector, kWaveDirection };
// The identifier serves twice: as the end of the settings key and as the name of the item in the
// data buffer.
struct Remembered {
  const char* ident;
  Kind kind;
};
// The speed-reduction curves (SPC) are put back as well: a display of them
// is replayed like the others.
constexpr Remembered kRemembered[31] = {
    {"Spec", Kind::kTextVector},
    {"RVar", Kind::kTextVector},
    {"Absc", Kind::kAlt},
    {"Prob", Kind::kReal},
    {"DoF", Kind::kInt},
    {"LSeq", Kind::kInt},
    {"USeq", Kind::kInt},
    {"RCSp", Kind::kIntVector},
    {"RSpec", Kind::kIntVector},
    {"STR", Kind::kIntVector},
    {"Froude", Kind::kRealVector},
    {"WavDir", Kind::kWaveDirection},
    {"Plane", Kind::kAlt},
    {"MBody", Kind::kTextVector},
    {"MWavDir", Kind::kRealVector},
    {"Body", Kind::kText},
    {"Freq", Kind::kRealVector},
    {"Elem", Kind::kIntVector},
    {"RVaS", Kind::kText},
    {"RVaC", Kind::kText},
    {"RVaG", Kind::kTextVector},
    {"WavDi1", Kind::kWaveDirection},
    {"WavDi2", Kind::kWaveDirection},
    {"WavDi3", Kind::kWaveDirection},
    {"WavDi4", Kind::kWaveDirection},
    {"MWavDi5", Kind::kRealVector},
    {"MWavDi6", Kind::kRealVector},
    {"SPC", Kind::kTextVector},
    {"Fixval", Kind::kReal},
    {"Order", Kind::kAlt},
    {"2ndType", Kind::kAlt},
};

// The most values put back for one vector item; for texts this makes a buffer of 2000 times 72
// characters.
constexpr int kMaxValues = 2000;

// Puts the remembered value of R into the data buffer; false when a put
// fails.
bool Replay(const Remembered& r) {
  // The key of a single value is cut to 16 characters, which leaves five for the identifier after
  // the 11 of the prefix: "Fixval" is read under "DISPLAY ID Fixva". Keys of vectors keep 12
  // characters and a closing blank.
  const std::string single = ("DISPLAY ID " + FPadded(r.ident, 12)).substr(0, 16);
  const std::string list = "DISPLAY ID " + FPadded(r.ident, 12) + " ";
  int st = 0, n = 0;
  switch (r.kind) {
    case Kind::kText:
    case Kind::kAlt: {
      std::string t(72, ' ');
      DAGETC(single, FText(t));
      if (r.kind == Kind::kAlt)
        XSPALT(r.ident, FTrim(t), st);
      else
        XSPTXT(r.ident, FTrim(t), st);
      return st == 0;
    }
    case Kind::kInt: {
      int v = 0;
      DAGEIC(single, v);
      XSPINT(r.ident, v, st);
      return st == 0;
    }
    case Kind::kReal: {
      float v = 0;
      DAGERC(single, v);
      XSPREA(r.ident, v, st);
      return st == 0;
    }
    case Kind::kWaveDirection: {
      // One value under the full key of each wave direction.
      float v = 0;
      DAGERA("DISPLAY ID " + std::string(r.ident), 1, 1, n, &v, st);
      // The status of the read is dropped, so the result depends on the put alone.
      st = 0;
      XSPREA(r.ident, v, st);
      return st == 0;
    }
    case Kind::kTextVector: {
      std::vector<char> t(static_cast<std::size_t>(kMaxValues) * 72, ' ');
      DAGECA(list, kMaxValues, 1, n, t.data(), 72, st);
      // A failed read counts as an empty vector. The item is then undefined and not left alone, so
      // that values of the present dialog do not enter the replayed display.
      if (st < 0) n = 0;
      st = 0;
      int stored = 0;
      if (n <= 0)
        XSUNDF(r.ident, st);
      else
        XSPTVC(r.ident, t.data(), 72, n, stored, st);
      return st == 0;
    }
    case Kind::kIntVector: {
      std::vector<int> v(kMaxValues);
      DAGEIA(list, kMaxValues, 1, n, v.data(), st);
      if (st < 0) n = 0;
      st = 0;
      int stored = 0;
      if (n <= 0)
        XSUNDF(r.ident, st);
      else
        XSPIVC(r.ident, v.data(), n, stored, st);
      return st == 0;
    }
    case Kind::kRealVector: {
      std::vector<float> v(kMaxValues);
      DAGERA(list, kMaxValues, 1, n, v.data(), st);
      if (st < 0) n = 0;
      st = 0;
      int stored = 0;
      if (n <= 0)
        XSUNDF(r.ident, st);
      else
        XSPRVC(r.ident, v.data(), n, stored, st);
      return st == 0;
    }
  }
  return false;
}

}  // namespace

// Repeats the last display: puts the remembered items back, then calls the display callback again
// with its former action. The kept destination is declared first, so its lifetime covers every
// return.
void PCPLOT(FText action, int& status) {
  const env::KeptDestination kept;
  const std::string act = Act(action);
  if (act != "Dis+Ref+Acc" && act != "Plo+Acc" && act != "Fil+Plo+Acc") {
    Illegal("PCPLOT", act);
    status = 1;
    return;
  }
  std::string origin(20, ' ');
  DAGETC("DISPLAY ORIGIN", FText(origin));
  // Displays of this origin have a repeat of their own, which receives the action as it came.
  if (FTrim(origin) == "KESMET") {
    EFCPLO(action, status);
    return;
  }
  env::Replay replay;
  // Stops at the first item whose put fails; the later ones are then not put back.
  replay.put_back = [] { return std::all_of(std::begin(kRemembered), std::end(kRemembered), Replay); };
  replay.draw = [](std::string_view last) {
    int st = 0;
    std::string text = FPadded(last, 60);
    // The display callback is called by its registered name, with the action padded to 60
    // characters.
    JVCALI("PCDISF", FText(text), st);
    return st;
  };
  // True for "Plo+Acc" and "Fil+Plo+Acc", false for "Dis+Ref+Acc".
  status = env::ReplayLastDisplay(act.find("Plo+Acc") != std::string::npos, replay);
}

namespace {

// RUN EQUATION: the equation of motion solved for the chosen directions at
// the given frequencies or at those of the excitation forces. An emptied
// list or table holds no value: it selects nothing.
int RunEquation() {
  std::vector<float> dirs(1000), freqs(1000);
  int nd = 0, nf = 0, st = 0;
  std::string alt(30, ' ');
  XSGRVC("WavDir", dirs.data(), 1000, nd, st);
  st = ui::ColumnStatus(st, nd);
  // Each read depends on the one before. If this one is skipped the text stays blank, so the
  // frequency list is not read either and the status ends the run below.
  if (st == 0) XSGALT("AltFrq", FText(alt), st);
  const bool given = FTrim(alt) == "Specified Frequency";
  if (st == 0 && given) {
    XSGRVC("Freq", freqs.data(), 1000, nf, st);
    st = ui::ColumnStatus(st, nf);
  }
  if (st != 0) return 1;
  if (nd == 0) {
    MSGPUT("No wave directions selected.");
    MSGUSE(2);
    return 1;
  }
  if (given && nf == 0) {
    MSGPUT("No wave frequencies specified");
    MSGPUT("The equation solver is terminated");
    MSGUSE(2);
    return 1;
  }
  int status = 0;
  // Mode 1 takes the listed frequencies; mode 2 gets a count of 0 and needs none, which is why an
  // empty list is refused above for mode 1 alone. The solver's status goes back to the dialog
  // unchanged.
  RUNEQU(given ? 1 : 2, freqs.data(), given ? nf : 0, dirs.data(), nd, status);
  return status;
}

}  // namespace

// Serves the dialog in its three steps: the update clears both lists and presets the frequency
// choice, the fill offers the directions, and the accept solves the equation.
void PCRUNF(FText action, int& status) {
  status = 0;
  SavedDataSet saved;
  const std::string act = Act(action);
  int st = 0;
  if (act == "Run+Equ+Upd") {
    // The puts are chained, so the first failure decides the status and the later ones are not
    // tried.
    XSUNDF("WavDir", st);
    if (st == 0) XSPALT("AltFrq", "Specified Frequency", st);
    if (st == 0) XSUNDF("Freq", st);
    status = st == 0 ? 0 : 1;
  } else if (act == "Run+Equ+Dir+Fil") {
    status = resp::cmd::FillDirections("WavDir");
  } else if (act == "Run+Equ+Acc") {
    status = RunEquation();
  } else {
    Illegal("PCRUNF", act);
    status = 1;
  }
}
