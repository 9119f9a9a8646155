// CREATE: the create dialogs (and the long-term dialogs of CHANGE).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "database/access/ds_access.h"
#include "environment/access.h"
#include "response/app/commands.h"
#include "response/app/commands_internal.h"
#include "response/compute/long_term.h"
#include "response/compute/response_spectra.h"
#include "response/compute/spectra.h"
#include "response/compute/variables.h"
#include "response/store/matrices.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

using resp::cmd::FillDirections;
using resp::cmd::FillNames;
using resp::cmd::InCommon;
using resp::cmd::Say;

// One name check: ACT is compared with the whole action text, FIELD is the key field the typed
// name is looked up in, and COMMON selects the common area instead of the current data set. The
// eight $ of MESSAGE match the eight characters of the name that PCCREF supplies with MSGTXT.
struct NameCheck {
  const char* act;
  const char* field;
  bool common;
  const char* message;
};
constexpr NameCheck kNameChecks[] = {
    {"Cre+RVa+Nam+Acc", "TRC.NAM", false, "Response variable $$$$$$$$ already exists"},
    {"Cre+SPP+Nam+Acc", "SPP.NAM", true, "Specific point $$$$$$$$ already exists"},
    {"Cre+SPR+Nam+Acc", "SPD.NAM", true, "Curve $$$$$$$$ already exists"},
    {"Cre+WSP+Nam+Acc", "FUN.NAM", true, "The name $$$$$$$$ is already in use"},
    {"Cre+Wor+Nam+Acc", "WAC.NAM", false, "Workability analysis named $$$$$$$$ already exists"},
};

// One list fill, shared by the actions in ACTS. PCCREF takes the first row with a matching action,
// so an action belongs in one row only; a second row holding it would not be reached.
struct NameList {
  std::vector<const char*> acts;
  const char* ident;
  const char* field;
  const char* type;
  bool common;
  const char* empty;  // null: "NONE" appended, never empty
};
const NameList kNameLists[] = {
    {{"Cre+LTF+RNm+Fil", "Cha+LTF+RNm+Fil"}, "ResNam", "TRC.NAM", " ", false, "No Fatigue-computation is created"},
    {{"Cre+LTR+RNm+Fil", "Cha+LTR+RNm+Fil"}, "ResNam", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+LTR+RNW+Fil"}, "ResNamNW", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+LTR+PNm+Fil", "Cha+LTR+PNm+Fil"}, "PoiNam", "SPP.NAM", " ", true, "No specific points exist"},
    {{"Cre+RCS+R1N+Fil"}, "Resp1", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+RCS+R2N+Fil"}, "Resp2", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+RCS+Spc+Fil", "Cre+RSp+Spc+Fil"}, "WavSpc", "FUN.NAM", "WAV-SPC", true, "No wave spectra exist"},
    {{"Cre+RCS+Spr+Fil", "Cre+RSp+Spr+Fil", "Cre+STR+Spr+Fil"}, "WavSpr", "FUN.NAM", "WAV-SPR", true, nullptr},
    {{"Cre+RSp+RNm+Fil", "Cre+STR+RNm+Fil"}, "ResNam", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+RVa+PNm+Fil"}, "PoiNam", "SPP.NAM", " ", true, "No specfic points exist"},
    {{"Cre+RVa+RCN+Fil"}, "ResNam", "TRC.NAM", "RIGID-MOTION", false, "No motion response variables exist"},
    {{"Cre+RVa+RFN+Fil"}, "FirNam", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+RVa+RSN+Fil"}, "SecNam", "TRC.NAM", " ", false, "No response variables exist"},
    {{"Cre+WSP+GNm+Fil"}, "GSDNam", "WST.NAM", "SCATTER", true, "No wave statistics exist"},
    {{"Cre+WSP+JNm+Fil"}, "JSDNam", "WST.NAM", "SCATTER", true, "No wave statistics exist"},
    {{"Cre+WSP+PNm+Fil"}, "PSDNam", "WST.NAM", "SCATTER", true, "No wave statistics exist"},
    {{"Cre+WSP+INm+Fil"}, "ISDNam", "WST.NAM", "SCATTER", true, "No wave statistics exist"},
};

struct DirectionList {
  const char* act;
  const char* ident;
};
constexpr DirectionList kDirectionLists[] = {
    {"Cre+Wor+Dir+Fil", "WavDir"}, {"Cre+STR+Dir+Fil", "WavDir"}, {"Cre+RSp+Dir+Fil", "WavDir"},
    {"Cre+RCS+Dir+Fil", "WavDir"}, {"Cre+LTR+Di1+Fil", "WavDi1"}, {"Cre+LTF+Di1+Fil", "WavDi1"},
    {"Cha+LTF+Di1+Fil", "WavDi1"}, {"Cha+LTR+Di1+Fil", "WavDi1"}, {"Cre+LTR+Di2+Fil", "WavDi2"},
    {"Cha+LTR+Di2+Fil", "WavDi2"},
};

// The puts of one update, in order; the first failing one ends it.
class Puts {
 public:
  Puts& alt(const char* k, std::string_view v) {
    return run([&](int& s) { XSPALT(k, v, s); });
  }
  Puts& text(const char* k, std::string_view v) {
    return run([&](int& s) { XSPTXT(k, v, s); });
  }
  Puts& real(const char* k, float v) {
    return run([&](int& s) { XSPREA(k, v, s); });
  }
  // In the updates below V is -1 when what the item needs exists, and 1 or 0 when it does not.
  Puts& valid(const char* k, int v) {
    return run([&](int& s) { XSVALD(k, v, s); });
  }
  Puts& undef(const char* k) {
    return run([&](int& s) { XSUNDF(k, s); });
  }
  // Any nonzero interface status becomes 1, the aborted status of the callbacks.
  int status() const { return st_ == 0 ? 0 : 1; }

 private:
  template <class F>
  Puts& run(F f) {
    // Later puts are skipped once one has failed, so a chain needs only the one check of status()
    // at its end and the first error is not overwritten.
    if (st_ == 0) f(st_);
    return *this;
  }
  int st_ = 0;
};

// COMMON decides where EFFEXT looks. The InCommon object outlives the call in its return
// statement, so the answer is found in the common area and the former directory is back before the
// caller goes on.
bool AnyIn(const char* field, const char* type, bool common) {
  if (common) {
    InCommon c;
    return EFFEXT(field, type, " ");
  }
  return EFFEXT(field, type, " ");
}

// Puts the defaults of the spectrum types in one go, whichever type is chosen later; "Pierson
// Moskowitz" with the range "Single" is the preselection.
int UpdateWaveSpectrum() {
  bool scatter = false;
  {
    InCommon c;
    scatter = EFFEXT("WST.NAM", "SCATTER", " ");
  }
  const int v = scatter ? -1 : 1;
  Puts p;
  p.alt("SpcTyp", "Pierson Moskowitz").alt("GSFR", "Single");
  p.real("GFL", 5.0f).real("GFN", 4.0f).real("GSDL", 5.0f).real("GSDN", 4.0f).real("GSL", 5.0f).real("GSN", 4.0f);
  p.alt("JSFR", "Single").alt("FHsAl", "Hs Tz");
  p.real("JFHGam", 3.3f).real("JFHSiA", 0.07f).real("JFHSiB", 0.09f);
  p.real("JFAGam", 3.3f).real("JFASiA", 0.07f).real("JFASiB", 0.09f);
  p.valid("GSDVal", v).valid("JSDVal", v).valid("PSDVal", v);
  p.real("JSDGam", 3.3f).real("JSDSiA", 0.07f).real("JSDSiB", 0.09f).alt("SHsAl", "Hs Tz");
  p.real("JSHGam", 3.3f).real("JSHSiA", 0.07f).real("JSHSiB", 0.09f);
  p.real("JSAGam", 3.3f).real("JSASiA", 0.07f).real("JSASiB", 0.09f);
  p.alt("PSFR", "Single").alt("TSFR", "Single").alt("ISFR", "Single").alt("OHFR", "Single");
  p.undef("Freq").undef("Dens").undef("Head").undef("Freq-2D").undef("Dens-2D");
  return p.status();
}

// Preselects a type from what exists. Specific points together with a rigid motion variable give
// "Combined Motion"; response variables without specific points give "General Combination"; with
// neither points nor variables it is "User Specified".
int UpdateResponseVariable() {
  const bool point = AnyIn("SPP.NAM", " ", true);
  const bool any = AnyIn("TRC.NAM", " ", false);
  const bool rigid = AnyIn("TRC.NAM", "RIGID-MOTION", false);
  const bool combined = point && rigid;
  Puts p;
  p.alt("RType", combined ? "Combined Motion" : any ? "General Combination" : "User Specified");
  p.valid("CombMot", combined ? -1 : 1);
  for (const char* k : {"FirstDer", "GenComb", "SecondDer"}) p.valid(k, any ? -1 : 1);
  p.valid("PoiNam", combined ? -1 : 0);
  p.valid("ResNam", combined ? -1 : 0);
  if (combined) p.undef("ResNam");
  p.alt("MType", "Displacement").alt("RelAbs", "Absolute").alt("RMode", "Z").alt("AMode", "Z");
  for (const char* k : {"FirNam", "GResp", "Fact", "SecNam"}) p.valid(k, any ? -1 : 0);
  if (any) p.undef("GResp").undef("Fact");
  for (const char* k : {"Fronu", "UDir", "UFreq", "Real", "Imag"}) p.undef(k);
  return p.status();
}

// Chosen by the first seven characters, so CREATE and CHANGE of a long-term dialog share their
// defaults. Returns 1 when a put fails or nothing exists to compute from, and 0 without any put
// for a prefix that has no defaults here.
int Update(const std::string& prefix) {
  if (prefix == "Cre+WSP") return UpdateWaveSpectrum();
  if (prefix == "Cre+RVa") return UpdateResponseVariable();
  Puts p;
  if (prefix == "Cre+RSp") return p.undef("ResNam").undef("WavDir").undef("WavSpc").text("WavSpr", "NONE").status();
  if (prefix == "Cre+RCS") return p.undef("WavDir").undef("WavSpc").text("WavSpr", "NONE").status();
  if (prefix == "Cre+STR") return p.undef("ResNam").undef("WavDir").text("WavSpr", "NONE").status();
  if (prefix == "Cre+Wor") return p.undef("Resp").undef("Allow").undef("WavDir").status();
  if (prefix == "Cre+LTR" || prefix == "Cha+LTR") {
    const bool point = AnyIn("SPP.NAM", " ", true), any = AnyIn("TRC.NAM", " ", false);
    // Refused only when both are missing, since either one can carry a long-term response. With
    // specific points alone, SlamBtn gets -1 and the two response variable buttons get 1.
    if (!point && !any) {
      Say({"No response variable or specific point exist.", "Cannot create long term response."}, 2);
      return 1;
    }
    p.valid("RVarBtn", any ? -1 : 1).valid("RVNWBtn", any ? -1 : 1).valid("SlamBtn", point ? -1 : 1);
    p.alt("LTRTyp", "Response Variable").undef("ResNam").undef("ResNamNW").undef("WavDi1").undef("WavDi1NW");
    return p.real("Slam", 1.0f).real("Thres", 0.15f).undef("WavDi2").status();
  }
  if (prefix == "Cre+LTF" || prefix == "Cha+LTF") {
    if (!AnyIn("TRC.NAM", " ", false)) {
      Say({"No response variable exist.", "Cannot create long term fatigue."}, 2);
      return 1;
    }
    return p.undef("ResNam").undef("WavDi1").status();
  }
  return 0;
}

// Position of the alternative under IDENT among ALTS (0 none).
int Position(const char* ident, std::span<const std::string_view> alts, int& st) {
  std::string a(30, ' ');
  XSGALT(ident, FText(a), st);
  // ST tells a failed read from a text that matches nothing: both return 0, but only the failed
  // read leaves ST nonzero.
  if (st != 0) return 0;
  const int k = WFABBR(FTrim(a), alts);
  return k > 0 ? k : 0;
}

// Turns the dialog's texts into the numbers the computations take and passes on the status of the
// one called. The order of the arrays is part of this: "JONSWAP" is type 2, "Single" is range 3
// and "Hs Tz" is parameter choice 1, so such an accept ends in CREJON(3, 1, status).
int AcceptWaveSpectrum() {
  static constexpr std::array<std::string_view, 8> kTypes = {"General Gamma",     "JONSWAP",      "Pierson Moskowitz",
                                                             "User Specified",    "Torsethaugen", "Ochi Hubble",
                                                             "2D User Specified", "ISSC"};
  static constexpr std::array<std::string_view, 3> kRanges = {"Full Range", "Scatter Diagram", "Single"};
  static constexpr std::array<std::string_view, 2> kParams = {"Hs Tz", "Alpha OmegaP"};
  // Indexed by type - 1; a null marks the two user-specified types, which have no range item and
  // leave MODE at 0.
  static constexpr const char* kRangeItem[8] = {"GSFR", "JSFR", "PSFR", nullptr, "TSFR", "OHFR", nullptr, "ISFR"};
  int st = 0;
  const int type = Position("SpcTyp", kTypes, st);
  if (st != 0 || type == 0) return 1;
  int mode = 0;
  if (kRangeItem[type - 1] != nullptr) {
    mode = Position(kRangeItem[type - 1], kRanges, st);
    if (st != 0) return 1;
  }
  int status = 0;
  switch (type) {
    case 1: CREGAM(mode, status); break;
    case 2: {
      int param = 0;
      // A scatter diagram (2) needs no parameter choice and passes 0; the full range (1) reads its
      // own item, and otherwise the one for a single spectrum is read.
      if (mode != 2) param = Position(mode == 1 ? "FHsAl" : "SHsAl", kParams, st);
      if (st != 0) return 1;
      CREJON(mode, param, status);
      break;
    }
    case 3: CREPM(mode, status); break;
    case 4: CREUSR(status); break;
    case 5: CRETOR(mode, status); break;
    case 6: CREOCH(mode, status); break;
    case 7: CREU2D(status); break;
    default: CREISS(mode, status); break;
  }
  return status;
}

// Items an accept needs whose absence its computation would refuse without
// a word: the accept names the first one missing, as line mode asks for it,
// and is refused. A row with a TYPE holds for that alternative of the
// dialog's item TYPE_IDENT only; HINT tells how to reach an item that the
// dialog may have greyed.
struct Needed {
  const char* prefix;
  const char* type_ident;
  const char* type;
  const char* ident;
  const char* label;
  const char* hint;
};
// Rows are tried from the top and the first missing item ends the search, so with both Name and
// Specific Point blank in a combined motion the user hears of Name alone.
constexpr Needed kNeeded[] = {
    {"Cre+RVa", nullptr, nullptr, "Name", "Name",
     "When the Name field is greyed, Cancel below the type's fields gives it back."},
    {"Cre+RVa", "RType", "Combined Motion", "PoiNam", "Specific Point", nullptr},
    {"Cre+RVa", "RType", "First Derivated", "FirNam", "Response Variable", nullptr},
    {"Cre+RVa", "RType", "Second Derivated", "SecNam", "Response Variable", nullptr},
    {"Cre+LTR", "LTRTyp", "Slamming", "PoiNam", "Specific Point", nullptr},
    {"Cha+LTR", "LTRTyp", "Slamming", "PoiNam", "Specific Point", nullptr},
    {"Cre+SPP", nullptr, nullptr, "Name", "Name", nullptr},
    {"Cre+SPR", nullptr, nullptr, "Name", "Name", nullptr},
    {"Cre+Wor", nullptr, nullptr, "Name", "Name", nullptr},
};

// False, with the missing item named, when an item that the accept of
// PREFIX needs has no value.
bool NeededGiven(const std::string& prefix) {
  for (const Needed& n : kNeeded) {
    if (prefix != n.prefix) continue;
    std::string text(72, ' ');
    int st = 0;
    if (n.type) {
      XSGALT(n.type_ident, FText(text), st);
      // A type that cannot be read skips the row rather than refusing the accept. The comparison
      // is exact, so TYPE must be the full text of the alternative.
      if (st != 0 || FTrim(text) != n.type) continue;
    }
    // Blanked again, or the alternative read above could stay in the buffer and pass for the
    // item's value.
    text.assign(72, ' ');
    XSGTXT(n.ident, FText(text), st);
    if (st == 0 && !FTrim(text).empty()) continue;
    const std::string asked = std::string(n.label) + "?  It has no value, and the request needs one.";
    if (n.hint) {
      Say({asked, n.hint}, 2);
    } else {
      Say({asked}, 2);
    }
    return false;
  }
  return true;
}

// Nothing is computed unless NeededGiven agrees. The long-term computations serve CREATE and
// CHANGE alike and get the whole action text, which still carries the difference.
int Accept(const std::string& prefix, const std::string& act) {
  int status = 0, st = 0;
  if (!NeededGiven(prefix)) return 1;
  if (prefix == "Cre+LTF" || prefix == "Cha+LTF")
    CRELTF(act, status);
  else if (prefix == "Cre+LTR" || prefix == "Cha+LTR")
    CRELTR(act, status);
  else if (prefix == "Cre+RCS" || prefix == "Cre+RSp")
    CRERSP(act, status);
  else if (prefix == "Cre+RVa")
    CRERVA(status);
  else if (prefix == "Cre+STR")
    CRESTR(act, status);
  else if (prefix == "Cre+Wor")
    CREWOR(act, status);
  else if (prefix == "Cre+SPP") {
    std::string name(8, ' '), descr(72, ' ');
    float xyz[3] = {};
    XSGTXT("Name", FText(name), st);
    if (st == 0) XSGTXT("Descr", FText(descr), st);
    if (st == 0) XSGREA("XCoor", xyz[0], st);
    if (st == 0) XSGREA("YCoor", xyz[1], st);
    if (st == 0) XSGREA("ZCoor", xyz[2], st);
    if (st != 0) return 1;
    // Entered only after all items are read, so a failed read returns without a change of
    // directory. The common area then stays current until PUTSPP is done.
    InCommon c;
    PUTSPP(1, name, descr, xyz, status);
  } else if (prefix == "Cre+SPR") {
    std::string name(8, ' '), descr(72, ' ');
    XSGTXT("Name", FText(name), st);
    if (st == 0) XSGTXT("Descr", FText(descr), st);
    if (st != 0) return 1;
    CRESPR(name, descr, status);
  } else if (prefix == "Cre+WSP") {
    status = AcceptWaveSpectrum();
  }
  return status;
}

}  // namespace

// Goes from the specific to the general: name checks, name lists, direction lists, then "Upd" and
// "Acc" by the prefix of the dialog. "Cre+RVa+Nam+Acc" has the part "Nam" and "Cre+RVa+Acc" the
// part "Acc", so a name check does not start the computation.
void PCCREF(FText action, int& status) {
  status = 0;
  // Must come before any call that could switch the data set, since it notes the one current now.
  resp::cmd::SavedDataSet saved;
  const std::string act = resp::cmd::Act(action), prefix = resp::cmd::Prefix(act), part = resp::cmd::Part(act);
  if (part == "Nam") {
    for (const NameCheck& c : kNameChecks) {
      if (act != c.act) continue;
      std::string name(8, ' ');
      int st = 0;
      XSGTXT("Name", FText(name), st);
      if (st != 0) {
        status = 1;
        return;
      }
      bool exists = false;
      if (c.common) {
        InCommon in;
        exists = EFFEXT(c.field, " ", name);
      } else {
        exists = EFFEXT(c.field, " ", name);
      }
      if (exists) {
        MSGPUT(c.message);
        MSGTXT(FTrim(name));
        MSGUSE(2);
        XSNTRY(1);
        status = 1;
      }
      return;
    }
    resp::cmd::Illegal("PCCREF", act);
    status = 1;
    return;
  }
  for (const NameList& l : kNameLists) {
    for (const char* a : l.acts) {
      if (act != a) continue;
      if (l.empty != nullptr) {
        status = FillNames(l.ident, l.field, l.type, l.common, l.empty);
      } else {
        // "NONE" is appended after the stored names, so an empty common area still gives a list of
        // one entry, and that entry matches the "NONE" that Update puts as the default of WavSpr.
        std::vector<std::string> names;
        {
          InCommon in;
          names = resp::cmd::Names(l.field, l.type);
        }
        names.emplace_back("NONE");
        status = resp::cmd::PutNames(l.ident, names) ? 0 : 1;
      }
      return;
    }
  }
  for (const DirectionList& d : kDirectionLists) {
    if (act == d.act) {
      status = FillDirections(d.ident);
      return;
    }
  }
  if (part == "Upd") {
    status = Update(prefix);
    return;
  }
  if (part == "Acc") {
    status = Accept(prefix, act);
    return;
  }
  // A "+Fil" action that neither list table holds ends here, for example, as its part is neither
  // "Upd" nor "Acc".
  resp::cmd::Illegal("PCCREF", act);
  status = 1;
}
