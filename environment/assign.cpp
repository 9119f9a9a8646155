/*
 * Carries out the assign commands: an action text such as "Ass+WDP+Acc" selects what is moved
 * between named input items, read by XSG and set by XSP calls, and the environment tables. EFCASS
 * switches to the directory "EF", picks the routine by the three letters after the first plus sign
 * and switches back. In general a "Fil" action fills a list of choices, "Upd" shows values for the
 * current selection and "Acc" checks the items and stores them. Spectrum shapes and spreading
 * functions share the choice of sea states and the routine that writes names into the cells of a
 * scatter diagram. Status is 0 when done and 1 otherwise, and the fields are looked up in the
 * current directory, so that directory must be set before a routine is called directly.
 */
#include "environment/assign.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "environment/formable.h"
#include "environment/lists.h"
#include "environment/sn_curves.h"
#include "environment/spreading.h"
#include "environment/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

// Declared ahead because EFCASS calls it, while the definition stands with the other rainflow code
// at the end.
int Rainflow(std::string_view act);

// The record of FWD whose direction key is that of the angle under
// "WavDir"; -1 with a message when there is none, -2 when the item cannot
// be read.
int ChosenDirection(const env::Field& dir) {
  float deg = 0;
  int st = 0;
  XSGREA("WavDir", deg, st);
  if (st != 0) return -2;
  int ipos = 0, a = -1;
  // The key is the angle in hundredths of a degree plus 36000, which keeps it from going negative
  // down to -360 degrees: 22.5 gives 38250 and -90 gives 27000. Rounding matters, as a truncated
  // product could miss the key by one.
  if (dir.found) DSFIKY(dir.tab, dir.fld, static_cast<int>(std::lround(100.0 * deg)) + 36000, ipos, a);
  // An undefined field leaves a at -1 and is reported like a missing direction. Callers test for
  // any negative result, so -1 and -2 lead to the same status there.
  if (a < 0) {
    MSGPUT("Wave direction $$$$$$$F$$$ does not exist");
    MSGREA(deg);
    MSGUSE(2);
    return -1;
  }
  return a;
}

}  // namespace

void EFAWDP(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  const env::Field dir = env::Lookup("FWD.DIR"), prb = env::Lookup("FWD.PRB");
  if (act == "Ass+WDP+Dir+Fil") {
    float angles[1000];
    int n = 0, left = 0, stored = 0, st = 0;
    EFGDIR(1000, n, angles, left);
    XSPDIR("WavDir", angles, n, stored, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  // Unknown actions are turned away before the direction is read, so they cause no message about a
  // missing direction.
  if (act != "Ass+WDP+Dir+Upd" && act != "Ass+WDP+Acc") {
    env::Illegal("EFAWDP", act);
    status = 1;
    return;
  }
  const int a = ChosenDirection(dir);
  if (a < 0) {
    status = 1;
    return;
  }
  float p = 0;
  int st = 0;
  if (act == "Ass+WDP+Dir+Upd") {
    DSRVA1(JGET, dir.tab, a, prb.fld, p);
    XSPREA("Prob", p, st);
  } else {
    XSGREA("Prob", p, st);
    // Stored only after a successful read, so a failed item leaves the old probability in the
    // record.
    if (st == 0) DSRVA1(JPUT, dir.tab, a, prb.fld, p);
  }
  status = st != 0 ? 1 : 0;
}

void EFAWST(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act != "Ass+WSt+Dir+Upd" && act != "Ass+WSt+Acc") {
    env::Illegal("EFAWST", act);
    status = 1;
    return;
  }
  const env::Field dir = env::Lookup("FWD.DIR"), sta = env::Lookup("FWD.STA");
  const int a = ChosenDirection(dir);
  if (a < 0) {
    status = 1;
    return;
  }
  int st = 0;
  if (act == "Ass+WSt+Dir+Upd") {
    const std::string name = env::GetText(dir.tab, a, sta.fld, 8);
    // "UNDEFINE" fills all eight characters of the field and can be compared as it is, while the
    // shorter "$NONE" has to be trimmed first. Both show the item as undefined.
    if (name == "UNDEFINE" || FTrim(name) == "$NONE")
      XSUNDF("StaNam", st);
    else
      XSPTXT("StaNam", name, st);
  } else {
    std::string name(8, ' ');
    XSGTXT("StaNam", FText(name), st);
    if (st == 0) env::PutText(dir.tab, a, sta.fld, name, 8);
  }
  status = st != 0 ? 1 : 0;
}

void EFCASS(FText action, int& status) {
  status = 0;
  int dst = 0;
  EFSDIR("EF", dst);
  const std::string_view act = FTrim(action);
  // Characters 5 to 7 hold the code, "WDP" in "Ass+WDP+Dir+Upd". The length test is needed because
  // substr throws when the start lies beyond the end of a short text.
  const std::string_view code = act.size() >= 7 ? act.substr(4, 3) : std::string_view();
  if (code == "WDP") {
    EFAWDP(action, status);
  } else if (code == "WSt") {
    EFAWST(action, status);
  } else if (code == "WSS") {
    EFAWSS(action, status);
  } else if (code == "WSF") {
    EFAWSF(action, status);
  } else if (code == "EqD") {
    EFAEQD(action, status);
  } else if (code == "EqS") {
    EFAEQS(action, status);
  } else if (code == "IWa") {
    EFAINW(action, status);
  } else if (code == "SNT") {
    EFASNT(action, status);
  } else if (act == "Def+RFC+Upd" || act == "+RFC+Upd" || act == "Def+RFC+Acc" || act == "+RFC+Acc") {
    // Whole texts are compared for rainflow because the form "+RFC+Upd" has its code at another
    // place: characters 5 to 7 would be "+Up".
    status = Rainflow(act);
  } else {
    env::Illegal("EFCASS", act);
    status = 1;
  }
  // Every branch above falls through to this line, also after an error. A return added earlier
  // would leave the directory switched.
  EFSDIR("RESET", dst);
}

// ---- sea states of a scatter diagram ----

namespace {

void MissingStatistics(std::string_view name) {
  MSGPUT("Wave statistics $$$$$$$$$$$$ does not exist");
  MSGTXT(FTrim(name));
  MSGPUT("It may have been deleted by another command");
  MSGUSE(2);
  XSNTRY(1);
}

// The sea states an accept applies to: all, or those whose Hs and Tz lie
// within the bounds (bounds included).
struct SeaStates {
  // The four bounds have a meaning only while all is false.
  bool all = true;
  float low_hs = 0, upp_hs = 0, low_tz = 0, upp_tz = 0;
};

// Reads "SeaSta" and, for "Part", its four bounds; false when an item
// cannot be read or the choice is neither "All" nor "Part".
bool ReadSeaStates(SeaStates& s) {
  std::string mode(20, ' ');
  int st = 0;
  XSGALT("SeaSta", FText(mode), st);
  if (st != 0) return false;
  static constexpr std::string_view kModes[] = {"All", "Part"};
  // WFABBR gives the position in the list counted from 1, so 1 is "All" and 2 is "Part"; any other
  // result refuses the choice.
  const int m = WFABBR(FTrim(mode), kModes, 2);
  if (m != 1 && m != 2) return false;
  s.all = m == 1;
  if (s.all) return true;
  // Reading stops at the first item that fails, which can leave S partly filled, so callers must
  // not use it after false. Bounds given in reverse order are accepted and select no sea state.
  for (auto [key, v] : {std::pair{"LowHs", &s.low_hs}, std::pair{"UppHs", &s.upp_hs}, std::pair{"LowTz", &s.low_tz},
                        std::pair{"UppTz", &s.upp_tz}}) {
    XSGREA(key, *v, st);
    if (st != 0) return false;
  }
  return true;
}

// Sets the text array FIELD ("WST.SPC" or "WST.SPR") of wave statistics
// record A to NAME in the chosen sea states.
void AssignCells(int a, std::string_view field, std::string_view name, const SeaStates& s) {
  const env::Field f = env::Lookup(field), hsi = env::Lookup("WST.HSI"), tzi = env::Lookup("WST.TZI");
  int n = 0;
  DEDYNE(f.tab, a, f.fld, n);
  // The length of the text array decides how many cells there are; when it is empty nothing is
  // written.
  if (n <= 0) return;
  std::string texts(static_cast<std::size_t>(n) * 8, ' ');
  int m = n;
  DEDYAC(JGET, f.tab, a, f.fld, 0, m, db::TextArray{texts.data(), n, 8});
  std::vector<float> hs(static_cast<std::size_t>(n)), tz(static_cast<std::size_t>(n));
  // With all sea states chosen the two arrays stay zero, which does no harm because the test below
  // then stops at s.all.
  if (!s.all) {
    int k = n;
    DEDYAR(JGET, f.tab, a, hsi.fld, 0, k, hs);
    k = n;
    DEDYAR(JGET, f.tab, a, tzi.fld, 0, k, tz);
  }
  // Padding to exactly 8 characters keeps replace from shifting the later cells: cell 2, counted
  // from 0, fills characters 16 to 23.
  const std::string word = FPadded(name, 8);
  for (int i = 0; i < n; ++i)
    if (s.all || (s.low_tz <= tz[i] && tz[i] <= s.upp_tz && s.low_hs <= hs[i] && hs[i] <= s.upp_hs))
      texts.replace(static_cast<std::size_t>(i) * 8, 8, word);
  m = n;
  // The whole array goes back, so cells outside the bounds are rewritten with the text just read.
  DEDYAC(JPUT, f.tab, a, f.fld, 1, m, db::TextArray{texts.data(), n, 8});
}

// The periods of the sea states of wave statistics record A that an accept
// of S applies to.
std::vector<float> ChosenPeriods(int a, const SeaStates& s) {
  const env::Field spc = env::Lookup("WST.SPC"), hsi = env::Lookup("WST.HSI"), tzi = env::Lookup("WST.TZI");
  int n = 0;
  DEDYNE(spc.tab, a, spc.fld, n);
  if (n <= 0) return {};
  std::vector<float> hs(static_cast<std::size_t>(n)), tz(static_cast<std::size_t>(n)), periods;
  int k = n;
  DEDYAR(JGET, spc.tab, a, hsi.fld, 0, k, hs);
  k = n;
  DEDYAR(JGET, spc.tab, a, tzi.fld, 0, k, tz);
  // The condition must stay the same as in AssignCells; otherwise the gamma check would judge
  // other sea states than those that receive the shape.
  for (int i = 0; i < n; ++i)
    if (s.all || (s.low_tz <= tz[i] && tz[i] <= s.upp_tz && s.low_hs <= hs[i] && hs[i] <= s.upp_hs))
      periods.push_back(tz[i]);
  return periods;
}

}  // namespace

void EFAWSF(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act == "Ass+WSF+Sta+Fil") {
    status = env::PutNameList("StaNam", env::NameList("WST.NAM", "", 1000));
    return;
  }
  if (act == "Ass+WSF+Spr+Fil") {
    std::vector<std::string> names = env::NameList("FUN.NAM", "WAV-SPR", 1000);
    // "NONE" is no record of the function table. It is added as a choice, and an accept writes it
    // into the cells like any other name.
    names.push_back(FPadded("NONE", 8));
    status = env::PutNameList("SprNam", names);
    return;
  }
  if (act != "Ass+WSF+Sta+Upd" && act != "Ass+WSF+Acc") {
    env::Illegal("EFAWSF", act);
    status = 1;
    return;
  }
  const env::Field nam = env::Lookup("WST.NAM"), spr = env::Lookup("WST.SPR");
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("StaNam", FText(name), st);
  if (st != 0) {
    status = 1;
    return;
  }
  const int a = env::FindByName(nam.tab, nam.fld, name);
  if (a == -1) {
    MissingStatistics(name);
    status = 1;
    return;
  }
  if (act == "Ass+WSF+Sta+Upd") {
    std::string first(8, ' ');
    int n = 0;
    DEDYNE(nam.tab, a, spr.fld, n);
    if (n > 0) {
      int m = 1;
      // Cells may carry different functions; the name in the first one is shown for the whole
      // diagram, and blanks when there are no cells.
      DEDYAC(JGET, nam.tab, a, spr.fld, 1, m, db::TextArray{first.data(), 1, 8});
    }
    XSPTXT("SprNam", first, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  std::string function(8, ' ');
  XSGTXT("SprNam", FText(function), st);
  SeaStates s;
  // All items are read before the first write, so a bad bound leaves the cells as they were.
  if (st != 0 || !ReadSeaStates(s)) {
    status = 1;
    return;
  }
  AssignCells(a, "WST.SPR", function, s);
}

// ---- spectrum shapes ----

namespace {

// Makes function NAME of TYPE with the N parameters PAR.
void MakeShape(std::string_view name, std::string_view type, const float* par, int n) {
  const env::Field nam = env::Lookup("FUN.NAM"), typ = env::Lookup("FUN.TYP"), fpar = env::Lookup("FUN.PAR");
  // Room for one parameter is asked for even when the shape has none, as with ISSC, where N is 0
  // and PAR is null.
  int room = std::max(n, 1), a = -1, ierr = 0;
  DERECV(nam.tab, 1, &room, &fpar.fld, a, ierr);
  if (ierr != 0) return;
  env::PutText(nam.tab, a, nam.fld, name, 8);
  env::PutText(nam.tab, a, typ.fld, type, 16);
  if (n > 0) env::PutReals(nam.tab, a, fpar.fld, par, n);
}

// The parametric shape of TYPE whose parameters 2.. equal WANT (N - 1
// values) within 0.00001, or a new one "PREFIX<number>" numbered after the
// largest number of its kind.
std::string ParametricShape(std::string_view type, std::string_view prefix, const float* want, int n) {
  const env::Field nam = env::Lookup("FUN.NAM"), fpar = env::Lookup("FUN.PAR");
  long largest = 0;
  // Parameter 1 of such a shape is its running number and the physical values follow, so par[i] is
  // compared with want[i - 1]. N counts the number too and may be 4 at most, the size of the
  // arrays: 4 for Jonswap and 3 for the gamma shape.
  for (const std::string& name : env::NameList("FUN.NAM", type, 1000)) {
    const int a = env::FindByName(nam.tab, nam.fld, name);
    float par[4] = {0, 0, 0, 0};
    env::GetReals(nam.tab, a, fpar.fld, par, n);
    bool same = true;
    for (int i = 1; i < n; ++i) same = same && std::fabs(par[i] - want[i - 1]) < 0.00001f;
    // Reusing a shape with equal values keeps repeated accepts from filling the table with copies.
    if (same) return name;
    largest = std::max(largest, std::lround(par[0]));
  }
  long number = largest + 1;
  std::string name;
  // The loop steps past names that are already taken, also by functions of another type. With 4 as
  // the largest number it tries "PDJO5", then "PDJO6"; number has then moved one too far, hence
  // number - 1 as the first parameter.
  do name = FPadded(std::string(prefix) + std::to_string(number++), 8);
  while (env::FindByName(nam.tab, nam.fld, name) != -1);
  float par[4] = {static_cast<float>(number - 1), 0, 0, 0};
  for (int i = 1; i < n; ++i) par[i] = want[i - 1];
  MakeShape(name, type, par, n);
  return name;
}

// Whether the general gamma shape of L and N cannot be formed for the sea
// states of wave statistics NAME (record A) that S chooses, over the
// frequencies of a run; true after the report.
bool GammaRefused(std::string_view name, int a, float l, float n, const SeaStates& s) {
  // GammaFault answers with the reason as text, and an empty text means that the shape can be
  // formed.
  const std::string why = env::GammaFault(l, n, ChosenPeriods(a, s), env::RunFrequencies());
  if (why.empty()) return false;
  MSGPUT("The General Gamma spectrum shape with L =");
  MSGARE(1, l, "Pretty", 0);
  MSGATX(1, "and N =");
  MSGARE(1, n, "Pretty", 0);
  MSGATX(1, "cannot be formed for the sea states of wave statistics");
  MSGATX(1, FTrim(name));
  MSGATX(0, ": " + why + ".");
  MSGPUT("No spectrum shape is assigned.");
  MSGUSE(2);
  return true;
}

void NotIssc(std::string_view name, std::string_view shape) {
  MSGPUT("Wave statistics");
  MSGATX(1, FTrim(name));
  MSGATX(1, "is of type ISSC-SCATTER and can not be");
  MSGPUT("assiged to " + std::string(shape) + " spectrum.");
  MSGUSE(1);
}

}  // namespace

void EFAWSS(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  int st = 0;
  if (act == "Ass+WSS+Nam+Fil") {
    status = env::PutNameList("StaNam", env::NameList("WST.NAM", "", 1000));
    return;
  }
  if (act == "Ass+WSS+Upd") {
    // The items get fixed starting values here, not those of a shape already assigned. After a
    // first failure the remaining calls are skipped, so the status reflects that failure.
    XSPALT("SpcTyp", "Pierson Moskowitz", st);
    if (st == 0) XSPALT("SeaSta", "All", st);
    for (auto [key, v] : {std::pair{"Gamma", 3.3f}, std::pair{"SigmaA", 0.07f}, std::pair{"SigmaB", 0.09f},
                          std::pair{"LFac", 5.0f}, std::pair{"NFac", 4.0f}})
      if (st == 0) XSPREA(key, v, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  if (act != "Ass+WSS+Acc") {
    env::Illegal("EFAWSS", act);
    status = 1;
    return;
  }
  std::string name(8, ' '), type(20, ' ');
  XSGTXT("StaNam", FText(name), st);
  if (st == 0) XSGALT("SpcTyp", FText(type), st);
  static constexpr std::string_view kShapes[] = {"Pierson Moskowitz", "Jonswap", "General Gamma", "ISSC"};
  const int shape = st == 0 ? WFABBR(FTrim(type), kShapes, 4) : 0;
  // The parameters of the chosen shape only: the items of the others may
  // hold nothing.
  float v[5] = {0, 0, 0, 0, 0};  // gamma, sigma A, sigma B, L, N
  static constexpr const char* kKeys[5] = {"Gamma", "SigmaA", "SigmaB", "LFac", "NFac"};
  // Shape 2 reads v[0] to v[2] and shape 3 reads v[3] and v[4]. For the other shapes the loop
  // would run from 3 to 0 and so reads nothing.
  for (int k = shape == 2 ? 0 : 3; k < (shape == 2 ? 3 : shape == 3 ? 5 : 0); ++k)
    if (st == 0) XSGREA(kKeys[k], v[k], st);
  SeaStates s;
  if (st != 0 || shape < 1 || !ReadSeaStates(s)) {
    status = 1;
    return;
  }
  // The statistics are checked before a shape record is made or reused.
  const env::Field nam = env::Lookup("WST.NAM"), typ = env::Lookup("WST.TYP");
  const int a = env::FindByName(nam.tab, nam.fld, name);
  if (a == -1) {
    MissingStatistics(name);
    status = 1;
    return;
  }
  const std::string kind(FTrim(env::GetText(nam.tab, a, typ.fld, 20)));
  // The second spelling is the first one cut to 16 characters, the length in which type texts are
  // also stored.
  if (kind == "ALL-PARAM-SCATTER" || kind == "ALL-PARAM-SCATTE") {
    MSGPUT("Wave statistics $$$$$$$$ is of type ALL-PARAM-SCATTER,");
    MSGTXT(FTrim(name));
    MSGPUT("hence a spectrum shape cannot be assigned.");
    MSGUSE(1);
    status = 1;
    return;
  }
  const bool issc = kind == "ISSC-SCATTER";
  // ISSC statistics and the ISSC shape go together in both directions: here another shape is
  // refused for such statistics, and below the ISSC shape for other statistics.
  if (shape < 4 && issc) {
    NotIssc(name, kShapes[shape - 1]);
    status = 1;
    return;
  }
  if (shape == 4 && !issc) {
    MSGPUT("Wave statistics");
    MSGATX(1, FTrim(name));
    MSGATX(1, "is not of type ISSC-SCATTER. Assign wave");
    MSGPUT("statistics of correct type for the ISSC");
    MSGPUT("spectrum.");
    MSGUSE(1);
    status = 1;
    return;
  }
  // Refused before ParametricShape runs, so a gamma shape that cannot be formed leaves no function
  // record behind.
  if (shape == 3 && GammaRefused(name, a, v[3], v[4], s)) {
    status = 1;
    return;
  }
  std::string function;
  switch (shape) {
    case 1:
      env::EnsurePiersonMoskowitzShape();
      function = "PDPM1";
      break;
    case 2: function = ParametricShape("WAV-SHA-JONSWAP", "PDJO", v, 4); break;
    // The call passes v + 3 because L and N lie there; with the running number this makes 3
    // parameters.
    case 3: function = ParametricShape("WAV-SHA-GAMMA", "PDGM", v + 3, 3); break;
    default: {
      const env::Field fun = env::Lookup("FUN.NAM");
      // This shape has no parameters, so a single record under a fixed name serves all diagrams
      // and is made at first use.
      if (env::FindByName(fun.tab, fun.fld, "PDIS") == -1) MakeShape("PDIS", "WAV-SHA-ISSC", nullptr, 0);
      function = "PDIS";
    }
  }
  AssignCells(a, "WST.SPC", function, s);
}

// ---- individual waves of a deterministic wave direction ----

namespace {

constexpr int kMaxWaves = 10;

struct DwdFields {
  env::Field dir = env::Lookup("DWD.DIR"), ang = env::Lookup("DWD.ANG"), dis = env::Lookup("DWD.DIS"),
             hgt = env::Lookup("DWD.HGT"), occ = env::Lookup("DWD.OCC");
};

bool NoDeterministicDirections(const DwdFields& f) {
  int n = 0;
  // An undefined table counts as one without directions, since n then stays 0.
  if (f.dir.found) DSNREC(f.dir.tab, n);
  if (n > 0) return false;
  MSGPUT("No deterministic wave directions exist");
  MSGUSE(2);
  return true;
}

}  // namespace

void EFAINW(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  const DwdFields f;
  int st = 0;
  if (act == "Ass+IWa+Upd") {
    XSVALD("OccVec", 0, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  const bool known =
      act == "Ass+IWa+Dir+Fil" || act == "Ass+IWa+Dir+Upd" || act == "Ass+IWa+Occ+Fil" || act == "Ass+IWa+Acc";
  if (!known) {
    env::Illegal("EFAINW", act);
    status = 1;
    return;
  }
  // Placed after the check of the action, so a misspelt action is reported as such even when there
  // are no directions.
  if (NoDeterministicDirections(f)) {
    status = 1;
    return;
  }
  if (act == "Ass+IWa+Dir+Fil") {
    std::vector<float> angles(1000);
    int n = 0, left = 0, stored = 0;
    EFGDWD(1000, n, angles.data(), left);
    XSPDIR("WavDir", angles.data(), n, stored, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  const int a = ChosenDirection(f.dir);
  if (a < 0) {
    status = 1;
    return;
  }
  float hgt[kMaxWaves] = {}, occ[kMaxWaves] = {};
  // n is the number of wave heights in the record, at most 10. It sets the number of labels and,
  // for a linear distribution, the number of occurrences.
  const int n = env::GetReals(f.dir.tab, a, f.hgt.fld, hgt, kMaxWaves);
  if (act == "Ass+IWa+Dir+Upd") {
    XSVALD("OccVec", -1, st);
    const std::string dis = env::GetText(f.dir.tab, a, f.dis.fld, 72);
    if (st == 0 && !FTrim(dis).empty()) XSPALT("Distr", FTrim(dis), st);
    const int m = env::GetReals(f.dir.tab, a, f.occ.fld, occ, kMaxWaves);
    int stored = 0;
    // A first occurrence above 0 marks a direction with stored data. That value is the total, as
    // the linear accept below puts the total in the first place.
    if (st == 0 && m > 0 && occ[0] > 0) {
      XSPREA("Total", occ[0], st);
      if (st == 0) XSPRVC("OccVec", occ, m, stored, st);
    } else if (st == 0) {
      XSUNDF("Total", st);
      if (st == 0) XSUNDF("OccVec", st);
    }
    status = st != 0 ? 1 : 0;
    return;
  }
  if (act == "Ass+IWa+Occ+Fil") {
    std::string labels;
    for (int i = 0; i < n; ++i) {
      std::string h(10, ' ');
      int len = 0;
      WFRTOC(hgt[i], "Left", "Pretty", 3, FText(h), 10, len);
      // The fixed words take 26 characters and the height at most 10, which just fills the 36 of a
      // label. XSPTVC is given the same 36 as the text length, so the two must change together.
      labels += FPadded("Number of waves with H <= " + std::string(FTrim(h)), 36);
    }
    int stored = 0;
    XSPTVC("OccVec", labels.data(), 36, n, stored, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  // Accept.
  float deg = 0;
  XSGREA("WavDir", deg, st);
  std::string distr(72, ' ');
  if (st == 0) XSGALT("Distr", FText(distr), st);
  if (st != 0) {
    status = 1;
    return;
  }
  // The cast to unsigned char is needed because toupper is undefined for negative values. The text
  // is compared and stored in capitals.
  for (char& c : distr) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int count = 0;
  if (FTrim(distr) == "LINEAR") {
    float total = 0;
    XSGREA("Total", total, st);
    if (st != 0) {
      status = 1;
      return;
    }
    count = n;
    for (int i = 0; i < n; ++i) {
      // A total below 1 has a negative logarithm, so the formula is skipped and all occurrences
      // become 0. The update action then shows the total as undefined.
      if (total < 1) {
        occ[i] = 0;
      } else if (i == 0 || hgt[0] <= 0) {
        occ[i] = total;
      } else {
        const double n0 = total;
        // The number of waves above a height falls along a straight line in log N, from the total
        // at height 0 to 1 at the first height. With a total of 1000 and heights 20 and 10, the
        // exponent is 3 * (1 - 0.5) = 1.5, so 31.6 waves exceed 10 and 968.4 stay below it.
        occ[i] = static_cast<float>(n0 - std::pow(10.0, std::log10(n0) * (1.0 - hgt[i] / static_cast<double>(hgt[0]))));
      }
    }
  } else if (FTrim(distr) == "PIECEWISE") {
    XSGRVC("OccVec", occ, kMaxWaves, count, st);
    if (st != 0) {
      status = 1;
      return;
    }
    bool descending = true;
    for (int i = 0; i + 1 < count; ++i) {
      // Values must fall strictly, so 1000, 800, 800 is refused for its last pair. The loop goes
      // on after a fault so that each bad pair gets its own message.
      if (occ[i + 1] < occ[i]) continue;
      descending = false;
      MSGPUT("N (H <= $$$$$$$G$$$ ) = $$$$$$$G$$$ is greater than");
      // More occurrences than heights can be entered, and a height that is not there is shown as
      // 0.
      MSGREA(i + 1 < n ? hgt[i + 1] : 0.0f);
      MSGREA(occ[i + 1]);
      MSGPUT("N (H <= $$$$$$$G$$$ ) = $$$$$$$G$$$");
      MSGREA(i < n ? hgt[i] : 0.0f);
      MSGREA(occ[i]);
      MSGUSE(2);
    }
    if (!descending) {
      MSGPUT("Wave direction $$$$$F$$ is NOT updated since occurrences not descending.");
      MSGREA(deg);
      MSGPUT("Cumulative distribution must be specified.");
      MSGUSE(1);
      XSNTRY(1);
      status = 1;
      return;
    }
  } else {
    status = 1;
    return;
  }
  // The first write of the accept: each refusal returns earlier and leaves the record unchanged.
  env::PutText(f.dir.tab, a, f.dis.fld, distr, 72);
  DSRAR1(JPUT, f.dir.tab, a, f.occ.fld, occ, count, count);
  MSGPUT("Wave direction $$$$$$$F$$ updated");
  MSGREA(deg);
  MSGUSE(0);
}

// ---- thickness correction of an S-N curve ----

namespace {

constexpr std::string_view kCorrections[] = {"None", "Standard T curve", "Arbitrary"};

// 1 none, 2 the standard T curve, 3 arbitrary.
int CorrectionClass(const float* thi) {
  // The values are the reference thickness, the cut thickness and the exponent. An exponent near 0
  // means no correction; 0.25 with both thicknesses equal within 0.1 percent means the standard
  // curve. So 25, 25, 0.25 gives 2 and 25, 32, 0.25 gives 3.
  if (std::fabs(thi[2]) < 0.001f) return 1;
  if (std::fabs(thi[2] - 0.25f) < 0.001f && std::fabs(thi[0] - thi[1]) < 0.001f * thi[0]) return 2;
  return 3;
}

}  // namespace

void EFASNT(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  std::string name(8, ' ');
  int st = 0;
  if (act == "Ass+SNT+Upd") {
    XSGTXT("Name", FText(name), st);
    // A negative result ends the update, while a positive one goes on without a curve: thi stays
    // zero and the items show "None" and undefined values.
    if (st < 0) {
      status = 1;
      return;
    }
    float thi[3] = {0, 0, 0};
    if (st == 0) {
      EFTSNC("GET", name, thi, st);
      if (st != 0) {
        status = 1;
        return;
      }
    }
    // Clears a positive result left by the name item, which would otherwise stop the loop below at
    // once.
    st = 0;
    // The class counts from 1 and the table from 0, hence the - 1.
    XSPALT("Tcorr", kCorrections[CorrectionClass(thi) - 1], st);
    for (auto [key, v] : {std::pair{"ThickRef", thi[0]}, std::pair{"ThickCut", thi[1]}, std::pair{"Exponent", thi[2]},
                          std::pair{"ThickRefStdT", thi[0]}}) {
      if (st != 0) break;
      if (v > 0)
        XSPREA(key, v, st);
      else
        XSUNDF(key, st);
    }
    status = st != 0 ? 1 : 0;
    return;
  }
  if (act != "Ass+SNT+Acc") {
    env::Illegal("EFASNT", act);
    status = 1;
    return;
  }
  std::string choice(20, ' ');
  XSGTXT("Name", FText(name), st);
  if (st == 0) XSGALT("Tcorr", FText(choice), st);
  const int m = st == 0 ? WFABBR(FTrim(choice), kCorrections, 3) : 0;
  // For "None" the zeros stay and are stored, and CorrectionClass later reads the zero exponent
  // back as no correction.
  float thi[3] = {0, 0, 0};
  if (m == 2) {
    XSGREA("ThickRefStdT", thi[0], st);
    // The standard curve has one thickness item. Using it for reference and cut, with the exponent
    // 0.25, is what CorrectionClass recognises as class 2.
    thi[1] = thi[0];
    thi[2] = 0.25f;
  } else if (m == 3) {
    XSGREA("ThickRef", thi[0], st);
    if (st == 0) XSGREA("ThickCut", thi[1], st);
    if (st == 0) XSGREA("Exponent", thi[2], st);
  }
  if (st != 0 || m < 1) {
    status = 1;
    return;
  }
  EFTSNC("PUT", name, thi, st);
  if (st != 0) {
    status = 1;
    return;
  }
  MSGPUT(m == 1 ? "No thickness correction" : "Thickness correction");
  MSGATX(1, "assigned to SN-curve");
  MSGATX(1, FTrim(name));
  MSGUSE(0);
}

// ---- earthquake data of a global direction ----

namespace {

struct EqdFields {
  env::Field nam = env::Lookup("EQD.NAM"), dmp = env::Lookup("EQD.DMP"), spc = env::Lookup("EQD.SPC"),
             scl = env::Lookup("EQD.SCL");
};

// The EQD record of DIRECTION, made with the given defaults when missing;
// -1 when the table is not defined.
int EarthquakeRecord(const EqdFields& f, std::string_view direction, bool make) {
  if (!f.nam.found) return -1;
  int a = env::FindByName(f.nam.tab, f.nam.fld, direction);
  // Without MAKE a missing direction simply gives -1, so showing values does not create records.
  if (a != -1 || !make) return a;
  int ierr = 0;
  DSRECN(f.nam.tab, a, ierr);
  if (ierr != 0) return -1;
  env::PutText(f.nam.tab, a, f.nam.fld, direction, 8);
  // Damping and spectrum are assigned by separate commands. The defaults give the half not yet
  // assigned a defined content, with a scale of 1.
  env::PutText(f.nam.tab, a, f.dmp.fld, "UNDEFINE", 8);
  env::PutText(f.nam.tab, a, f.spc.fld, "UNDEFINE", 8);
  float one = 1.0f;
  DSRVA1(JPUT, f.nam.tab, a, f.scl.fld, one);
  return a;
}

}  // namespace

void EFAEQD(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act == "Ass+EqD+Nam+Fil") {
    status = env::PutNameList("DmpNam", env::NameList("FUN.NAM", "EQU-DMP", 1000));
    return;
  }
  if (act != "Ass+EqD+Acc") {
    env::Illegal("EFAEQD", act);
    status = 1;
    return;
  }
  std::string direction(8, ' '), damping(8, ' ');
  int st = 0;
  XSGTXT("GloDir", FText(direction), st);
  if (st == 0) XSGTXT("DmpNam", FText(damping), st);
  const EqdFields f;
  // The record is made only after both items were read, so a failed read leaves no empty direction
  // behind.
  const int a = st == 0 ? EarthquakeRecord(f, direction, true) : -1;
  if (a == -1) {
    status = 1;
    return;
  }
  // Just the damping name is written; a spectrum and scale assigned earlier stay in place.
  env::PutText(f.nam.tab, a, f.dmp.fld, damping, 8);
}

void EFAEQS(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act == "Ass+EqS+Nam+Fil") {
    status = env::PutNameList("SpcNam", env::NameList("FUN.NAM", "EQU-SPC", 1000));
    return;
  }
  if (act != "Ass+EqS+Nam+Upd" && act != "Ass+EqS+Acc") {
    env::Illegal("EFAEQS", act);
    status = 1;
    return;
  }
  std::string direction(8, ' ');
  int st = 0;
  XSGTXT("GloDir", FText(direction), st);
  const EqdFields f;
  if (st != 0 || !f.nam.found) {
    status = 1;
    return;
  }
  if (act == "Ass+EqS+Nam+Upd") {
    const int a = EarthquakeRecord(f, direction, false);
    float scale = 1.0f;
    // A direction without a record shows the scale 1, the same value a new record would get.
    if (a != -1) DSRVA1(JGET, f.nam.tab, a, f.scl.fld, scale);
    XSPREA("Scale", scale, st);
    status = st != 0 ? 1 : 0;
    return;
  }
  std::string spectrum(8, ' ');
  float scale = 1.0f;
  XSGTXT("SpcNam", FText(spectrum), st);
  if (st == 0) XSGREA("Scale", scale, st);
  const int a = st == 0 ? EarthquakeRecord(f, direction, true) : -1;
  if (a == -1) {
    status = 1;
    return;
  }
  env::PutText(f.nam.tab, a, f.spc.fld, spectrum, 8);
  DSRVA1(JPUT, f.nam.tab, a, f.scl.fld, scale);
}

// ---- rainflow counting ----

namespace {

// 1366 * 1571985 + 150889 is 2147482399, below 2^31 = 2147483648. The next seed would give
// 2147483765 and overflow a signed 32-bit integer.
constexpr int kLargestSeed = 1571985;  // 1366 * seed + 150889 stays below 2^31

int Rainflow(std::string_view act) {
  int st = 0;
  std::string alt(18, ' ');
  // Testing the ending serves both forms of the action, "Def+RFC+Upd" and "+RFC+Upd".
  if (act.ends_with("+Upd")) {
    int option = 0, steps = 0, seed = 0;
    float dt = 0;
    DAGEIC("RAINFLOW OPTION", option);
    DAGERC("RAINFLOW TIME STEPS", dt);
    DAGEIC("RAINFLOW NOF STEPS", steps);
    DAGEIC("RAINFLOW SEED", seed);
    XSPALT("RFOpt", option == 0 ? "Off" : "On", st);
    XSPREA("TimStp", dt, st);
    XSPINT("StpNum", steps, st);
    XSPINT("Seed", seed, st);
    return st != 0 ? 1 : 0;
  }
  XSGALT("RFOpt", FText(alt), st);
  if (st != 0) return 1;
  if (alt == FPadded("Off", 18)) {
    // Switching off changes the option alone, so the time step, number of steps and seed are still
    // there when it is switched on again.
    DACHIC("RAINFLOW OPTION", 0);
    return 0;
  }
  int steps = 0, seed = 0;
  float dt = 0;
  XSGREA("TimStp", dt, st);
  if (st == 0) XSGINT("StpNum", steps, st);
  if (st == 0) XSGINT("Seed", seed, st);
  if (st != 0) return 1;
  const char* refused = nullptr;
  // Written as a negation so that a NaN, which fails every comparison, is refused as well.
  if (!(dt > 0))
    refused = "The time step must be positive";
  else if (steps < 1 || steps > 30)
    refused = "The number of steps is 2 to the power 1 to 30";
  else if (seed < 1 || seed > kLargestSeed)
    refused = "The seed must lie between 1 and 1571985";
  // One message is given, for the first rule broken, and the settings are not touched until all
  // three values have passed.
  if (refused) {
    MSGPUT(refused);
    MSGUSE(2);
    XSNTRY(1);
    return 1;
  }
  DACHIC("RAINFLOW OPTION", 1);
  DACHRC("RAINFLOW TIME STEPS", dt);
  // The setting holds the exponent and not the number of steps itself: 10 stands for 1024 steps.
  DACHIC("RAINFLOW NOF STEPS", steps);
  DACHIC("RAINFLOW SEED", seed);
  return 0;
}

}  // namespace
