// The constants dialogs of the Define menu: shell fatigue constants,
// general constants, stress table presentation, units and the "Pfi" flag;
// and the default check positions of the members.
#include "fatigue/core/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "environment/helpers.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "frame/helpers.h"
#include "frame/positions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Carries values between the fields of the constants dialogs and the stored settings. SFSDEF
// matches the action text against its list and runs one helper: the "Upd" helpers put settings
// into the dialog, the "Acc" helpers read the dialog and store. The accept helpers mostly start
// from the value in force, so a field that yields nothing leaves its setting unchanged. A small
// static state remembers the phase angle count and the stress table choices from one callback to
// the next. Accepting another default S-N curve leads on to SFNDPS, which makes new check
// positions and points members at them.
constexpr float kPi = 3.1415927f;

// Lives across callbacks: what a fill notes here is used by the accept that follows it.
struct ConstantsState {
  int phase_count = 0;  // phase angles last filled or read
  // 0 stands for "Max" and "Hotspot", 1 for "All" and "Section"; a fill shows a nonzero value as
  // the second choice.
  int table_phase = 0, table_component = 0;
};

ConstantsState& C() {
  // One instance for the whole process, made at the first call; the two test functions at the end
  // of the file replace its contents.
  static ConstantsState c;
  return c;
}

// Whether the dialog holds KEY. A dialog that does not (the built-in one
// of the shell constants holds no accumulated run, exposure, safety factor
// or part damage: the buffer is cleared after the fill) keeps the setting
// as it is.
bool Held(std::string_view key) {
  // A null result means that the dialog lacks the key. Otherwise the text belongs to the caller
  // and has to be freed, though only its existence matters here.
  char* held = FiAiTypeText(std::string(key).c_str());
  if (!held) return false;
  std::free(held);
  return true;
}

// Reads KEY into the setting, keeping its value when the read fails or the
// dialog does not hold KEY.
void ReadReal(std::string_view key, std::string_view setting) {
  if (!Held(key)) return;
  // The status of the read is not looked at: v starts as the stored value, so a read that leaves v
  // alone writes the same value back.
  float v = RealSetting(setting);
  int st = 0;
  XSGREA(key, v, st);
  DACHRC(setting, v);
}

// Returns 24 factors in four groups of six: the product first, then Kg, Kw, Kte, Kta and Kn.
// Entries that the read does not fill stay at 1, the neutral factor.
std::vector<float> ShellFactors() {
  std::vector<float> v(24, 1.0f);
  int n = 24, st = 0;
  DAGERA("SHELL SCF", 24, 1, n, v.data(), st);
  return v;
}

// The accumulated run of "SFatAcc"; false (after a report) when it names
// no fatigue run of the current data set; kept when the dialog does not
// hold it.
bool AccumulatedRun() {
  if (!Held("SFatAcc")) return true;
  FField name(8);
  int st = 0;
  FGTXTR("SFatAcc", name, st);
  std::string run = std::string(name.view());
  const std::string left = Left(run);
  if (st == 1 || left.empty() || left == "NONE") {
    DACHTC("ACCUMULATE FATIGUE RUN", "NONE");
    return true;
  }
  // A user-specified entry is stored as typed and is not looked up among the runs.
  if (left == "Userspec" || left == "USERSPEC") {
    DACHTC("ACCUMULATE FATIGUE RUN", run);
    return true;
  }
  const Fld nam = F("RUN.NAM");
  // Run names are searched right-adjusted in 8 characters, so "12" is looked up as six blanks and
  // "12". The record number also tells the two refusals apart: below 1 the run is unknown,
  // otherwise it has another type.
  const int rec = FindText(nam, Right(run, 8));
  const std::string type = rec > 0 ? Text(F("RUN.TYP"), rec, 16) : "";
  if (rec > 0 && FTrim(type) == "FATIGUE") {
    DACHTC("ACCUMULATE FATIGUE RUN", run);
    return true;
  }
  Say(0, {" "});
  MSGPUT("The Run Name:");
  MSGATX(1, left);
  MSGATX(1, "you have defined to be added to the");
  if (rec < 1) {
    MSGATX(1, "total accumulated fatigue, does not");
    MSGATX(1, "exist. Accumulate fatigue run is");
    MSGATX(1, "reset to NONE.  Please try again.");
  } else {
    MSGATX(1, "total accumulated fatigue, is a");
    MSGATX(1, FTrim(type));
    MSGATX(1, "run, not a FATIGUE run. Accumulate");
    MSGATX(1, "fatigue run is reset to NONE.");
    MSGATX(2, "Please try again.");
  }
  MSGPUT(" ");
  MSGUSE(1);
  DACHTC("ACCUMULATE FATIGUE RUN", "NONE");
  return false;
}

// The default S-N curve of "SDSN"; false (after a report) when the common
// area holds no curve of that name.
bool DefaultCurve() {
  FField old(8), curve(8);
  // The old name is taken before anything is stored, since the comparison at the end decides
  // whether new position records are needed.
  DAGETC("DEFAULT SN CURVE", old);
  int st = 0;
  XSGTXT("SDSN", curve, st);
  // A blank field becomes "$NONE", which still has to be found among the curves like other names.
  if (st == 1 || curve.trimmed().empty()) curve.text().assign("$NONE");
  // These two curve names end in a lower-case letter, and the lookup needs that spelling, so the
  // upper-case entry is turned into it.
  if (curve.view() == "ZQBCIIIB") curve.text().assign("ZQBCIIIb");
  if (curve.view() == FPadded("ZQBC-IB", 8)) curve.text().assign("ZQBC-Ib");
  int rec = -1;
  {
    // Curves are looked up in data set 1. The block ends the guard at once, so the setting is
    // stored and the positions are made with the caller's data set current again.
    DataSetGuard guard(1);
    rec = FindText(F("SNC.NAM"), curve.view());
  }
  if (rec < 1) {
    MSGPUT("SN curve");
    MSGATX(1, Left(curve.view()));
    MSGATX(1, "does not exist.");
    MSGUSE(1);
    return false;
  }
  DACHTC("DEFAULT SN CURVE", curve.view());
  // Comes after the new name is stored, because the position records made by SFNDPS carry the
  // default curve then in force. An unchanged name makes no new records.
  if (curve.view() != old.view()) {
    int ps = 0;
    SFNDPS(ps);
  }
  return true;
}

void ShellUpdate() {
  int st = 0;
  XSPREA("SFat", RealSetting("FATIGUE LIFE"), st);
  XSPREA("SFailCr", RealSetting("DAMAGE FAILURE CRITERION"), st);
  XSPREA("SFatExp", RealSetting("FATIGUE EXPOSURE"), st);
  FField text(8);
  DAGETC("DEFAULT SN CURVE", text);
  XSPTXT("SDSN", text.view(), st);
  XSPINT("SExPLev", ExceedanceLevels(RunPar()), st);
  DAGETC("ACCUMULATE FATIGUE RUN", text);
  XSPTXT("SFatAcc", Right(text.view(), 8), st);
  XSPREA("SFatSF", RealSetting("DEFAULT FATIGUE SF"), st);
  XSPREA("SFPDUni", RealSetting("GLOBAL FPD"), st);
  const std::vector<float> scf = ShellFactors();
  const char* keys[5] = {"Kg", "Kw", "Kte", "Kta", "Kn"};
  // Shows entries 1 to 5, the first group without its product; ShellAccept writes the same values
  // to the four groups.
  for (int k = 0; k < 5; ++k) XSPREA(keys[k], scf[static_cast<size_t>(k + 1)], st);
  XSPREA("UniLF", RealSetting("UNIT LEN FACTOR"), st);
  XSPREA("StrFac", RealSetting("STRESS SCALING FACTOR"), st);
}

// The target fatigue life of the dialog; false (told) when it is not above
// 0, where it would pass every element (the dialog asked again), or longer
// than a run carries (the command refused).
bool TargetLife() {
  float life = RealSetting("FATIGUE LIFE");
  int st = 0;
  XSGREA("SFat", life, st);
  // A value that is no number fails both comparisons and ends in the "above 0" refusal.
  if (life > 0 && life <= kLongestLife) return true;
  MSGPUT("Shell Fatigue Constants: A target fatigue life of");
  MSGATX(1, Pretty(life, 6));
  if (life > 0) {
    MSGATX(1, "years is refused: the life must be at most");
    MSGATX(1, Pretty(kLongestLife, 6));
    MSGATX(1, "years, so that its seconds and stress cycles fit the");
    MSGATX(1, "single-precision reals.");
    MSGUSE(2);
    return false;
  }
  MSGATX(1, "years is refused: the life must be above 0.");
  MSGUSE(1);
  XSNTRY(1);
  return false;
}

// The target life is tested before anything is stored. The run and the curve are tested later: a
// refusal there returns 1 with the life, damage, exposure and level settings already stored, and
// skips the stress concentration factors and scaling factors.
int ShellAccept() {
  if (!TargetLife()) return 1;
  ReadReal("SFat", "FATIGUE LIFE");
  ReadReal("SFailCr", "DAMAGE FAILURE CRITERION");
  ReadReal("SFatExp", "FATIGUE EXPOSURE");
  ReadReal("SFatSF", "DEFAULT FATIGUE SF");
  ReadReal("SFPDUni", "GLOBAL FPD");
  int levels = ExceedanceLevels(RunPar()), st = 0;
  XSGINT("SExPLev", levels, st);
  DACHIC("EXCEEDENCE LEVELS", levels);
  // The level count is held both as a setting and in the run parameters, so both are written
  // together.
  RunPar().exceedence_levels = levels;
  if (!AccumulatedRun()) return 1;
  if (!DefaultCurve()) return 1;
  std::vector<float> scf = ShellFactors();
  const char* keys[5] = {"Kg", "Kw", "Kte", "Kta", "Kn"};
  float k[5];
  float product = 1.0f;
  for (int i = 0; i < 5; ++i) {
    k[i] = scf[static_cast<size_t>(i + 1)];
    XSGREA(keys[i], k[i], st);
    // Zero or negative factors are replaced by 1, so the product stays positive.
    if (k[i] <= 0) k[i] = 1.0f;
    product *= k[i];
  }
  for (int g = 0; g < 4; ++g) {
    // With Kg 1.5, Kw 1.2 and the rest 1, each group reads 1.8, 1.5, 1.2, 1, 1, 1, starting at
    // entries 0, 6, 12 and 18.
    scf[static_cast<size_t>(6 * g)] = product;
    for (int i = 0; i < 5; ++i) scf[static_cast<size_t>(6 * g + 1 + i)] = k[i];
  }
  DACHRA("SHELL SCF", 24, scf.data(), 1, st);
  ReadReal("UniLF", "UNIT LEN FACTOR");
  float factor = RealSetting("STRESS SCALING FACTOR");
  XSGREA("StrFac", factor, st);
  if (st == 0) DACHRC("STRESS SCALING FACTOR", factor);
  return 0;
}

void ConstantsUpdate() {
  int st = 0;
  XSPREA("MFac", RealSetting("MATERIAL FACTOR"), st);
  XSPREA("Gra", RealSetting("GRAVITY"), st);
  // The tolerance is stored in radians and shown in degrees; ConstantsAccept converts it back.
  XSPREA("Ang", RealSetting("BRACE TOLERANCE") * 180.0f / kPi, st);
  float phases[24];
  int n = 24;
  DAGERA("PHASE ANGLES", 24, 1, n, phases, st);
  // Status -1 counts as no angles, and the clamp keeps the count within the local array.
  n = st == -1 ? 0 : std::clamp(n, 0, 24);
  for (int i = 0; i < n; ++i) phases[i] *= 57.2958f;
  int stored = 0;
  XSPRVC("Phi", phases, n, stored, st);
  C().phase_count = n;
}

void ConstantsAccept() {
  ReadReal("MFac", "MATERIAL FACTOR");
  ReadReal("Gra", "GRAVITY");
  float angle = RealSetting("BRACE TOLERANCE") * 180.0f / kPi;
  int st = 0;
  XSGREA("Ang", angle, st);
  DACHRC("BRACE TOLERANCE", angle * kPi / 180.0f);
  // The old list goes before the new one is read, so an emptied field leaves no angles behind. The
  // count from the last fill or accept tells whether there is a list to delete.
  if (C().phase_count > 0) DADLRA("PHASE ANGLES");
  float phases[24];
  int n = 0;
  XSGRVC("Phi", phases, 24, n, st);
  n = st == 0 || st == -3 ? std::clamp(n, 0, 24) : 0;
  C().phase_count = n;
  if (n == 0) return;
  int index[24];
  // The thinning below compares neighbours and therefore needs ascending angles.
  EFISRT(1, n, phases, index);
  std::vector<float> kept = {phases[0]};
  // Each angle is compared with the one before it, not with the last one kept: 0, 0.008 and 0.016
  // degrees leave only 0.
  for (int i = 1; i < n; ++i)
    if (phases[i] - phases[i - 1] > 0.01f) kept.push_back(phases[i]);
  for (float& v : kept) v *= 0.0174533f;
  DACHRA("PHASE ANGLES", static_cast<int>(kept.size()), kept.data(), 1, st);
  C().phase_count = static_cast<int>(kept.size());
}

void PresentationUpdate() {
  int st = 0;
  C().table_phase = IntSetting("STRESS TABLE PHA");
  C().table_component = IntSetting("STRESS TABLE COM");
  XSPALT("PhaAng", C().table_phase == 0 ? "Max" : "All", st);
  XSPALT("Comp", C().table_component == 0 ? "Hotspot" : "Section", st);
}

void PresentationAccept() {
  FField phase(35), comp(35);
  int st = 0;
  XSGALT("PhaAng", phase, st);
  XSGALT("Comp", comp, st);
  // A text that matches neither choice keeps the value noted by the last fill or accept.
  if (phase.trimmed() == "Max") C().table_phase = 0;
  if (phase.trimmed() == "All") C().table_phase = 1;
  if (comp.trimmed() == "Hotspot") C().table_component = 0;
  if (comp.trimmed() == "Section") C().table_component = 1;
  DACHIC("STRESS TABLE PHA", C().table_phase);
  DACHIC("STRESS TABLE COM", C().table_component);
}

void UnitsAccept(std::string_view action) {
  FField length(16), force(16), temp(16);
  int st = 0;
  XSGTXT("Length", length, st);
  XSGTXT("Force", force, st);
  XSGTXT("Temp", temp, st);
  MSGPUT("Length unit      :");
  MSGATX(2, length.trimmed());
  MSGPUT("Force unit       :");
  MSGATX(2, force.trimmed());
  MSGPUT("Temperature unit :");
  MSGATX(2, temp.trimmed());
  MSGUSE(0);
  MSGPUT("Callback to S/R SFSDEF is not implemented.");
  MSGATX(1, "Action code :");
  MSGATX(1, FTrim(action));
  MSGUSE(5);
}

}  // namespace

void ResetParametersForTests() { C() = ConstantsState{}; }

// Copies the state now; calling the returned function puts that copy back and reports true.
std::function<bool()> SnapshotParametersForTests() {
  return [kept = C()] {
    C() = kept;
    return true;
  };
}

}  // namespace sf

void SFSDEF(FText action, int& status) {
  status = 0;
  if (!sf::ModelOpen(status)) return;
  const std::string_view a = action.view();
  // The word is blank-padded to the length of the action, so trailing blanks in the caller's text
  // do not matter.
  auto is = [&](std::string_view word) { return a == FPadded(word, static_cast<int>(a.size())); };
  sf::RunParameters& p = sf::RunPar();
  int st = 0;
  if (is("Def+Shl+Fat+Upd")) {
    sf::ShellUpdate();
  } else if (is("Def+Shl+Fat+Acc")) {
    status = sf::ShellAccept();
  } else if (is("Def+Def+Upd")) {
    sf::ConstantsUpdate();
  } else if (is("Def+Def+Acc")) {
    sf::ConstantsAccept();
  } else if (is("Def+Pre+Str+Upd")) {
    sf::PresentationUpdate();
  } else if (is("Def+Pre+Str+Acc")) {
    sf::PresentationAccept();
  } else if (is("Def+Pri+Acc")) {
    float v = 0;
    XSGREA("Phase", v, st);
    XSGREA("Max", v, st);
    XSGREA("Min", v, st);
  } else if (is("Def+Uni+Acc")) {
    sf::UnitsAccept(a);
  } else if (is("Def+Pfi+Upd")) {
    XSPLOG("Pfi", p.fatigue_flags[0] ? 1 : 0, st);
  } else if (is("Def+Pfi+Acc")) {
    int v = p.fatigue_flags[0] ? 1 : 0;
    XSGLOG("Pfi", v, st);
    if (st == 0) p.fatigue_flags[0] = v != 0;
  } else {
    MSGPUT("Callback to S/R SFSDEF is illegal.");
    MSGATX(1, "Action code :");
    MSGATX(1, FTrim(a));
    MSGUSE(5);
    status = 1;
  }
}

void SFNDPS(int& status) {
  status = 0;
  FPTDPS(status);
  if (status != 0) return;
  const sf::Fld val = sf::F("POS.VAL");
  // Walking back from -1 gives the last position record in storage order, the second of the pair
  // just made.
  const int positions = sf::Previous(val, -1);
  const sf::Fld nam = sf::F("MEM.NAM"), typ = sf::F("MEM.TYP"), fck = sf::F("MEM.FCK");
  int types[200] = {}, n = 200, st = 0;
  DAGEIA("VERGOL ELEMENTS", 200, 1, n, types, st);
  for (int rec = sf::Next(nam, -1); rec > 0; rec = sf::Next(nam, rec)) {
    // Slot t-1 holds t when element type t is treated, so type 15 counts if types[14] is 15.
    // Unfilled slots are 0 and match no type, as t starts at 1.
    const int t = sf::Int(typ, rec);
    if (t >= 1 && t <= 200 && types[t - 1] == t) sf::SetInt(fck, rec, positions);
  }
}
