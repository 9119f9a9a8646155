// CHANGE: wave spectra, response variables, body matrices and specific
// points.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "response/app/commands.h"
#include "response/app/commands_internal.h"
#include "response/compute/spectra.h"
#include "response/compute/variables.h"
#include "response/store/bodies.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace {

using resp::cmd::InCommon;
using resp::cmd::Say;

// The objects being changed, kept between the calls of a dialog.
resp::cmd::Kept::Change& R() { return resp::cmd::KeptState().change; }

// Reports WHAT and the end of the command. It sets no status itself: callers get false from
// NothingStored and turn that into status 1.
void Missing(const char* what) {
  Say({what, "The CHANGE command is terminated"}, 2);
  XSNTRY(1);
}

// Whether the update ACT of a dialog with nothing of its kind stored is
// done: the dialog's own update leaves the refusal to the fill of its name
// list, which says WHAT, so that the command is refused at a list with
// nothing to offer; any other update is refused here.
bool NothingStored(const std::string& act, const std::string& dialog, const char* what) {
  if (act == dialog + "+Upd") return true;
  Missing(what);
  return false;
}

// The directions and Froude numbers stored for one variable. Either list can be empty, so test it
// before taking its first element.
struct DirFro {
  std::vector<float> dirs, fros;
};
DirFro Pairs(const std::string& name) {
  DirFro d;
  // TRFDFR fills buffers of 360 entries, which are then cut to the counts it gives. The counts are
  // held at 0 or above, since a negative one cast to size_t would ask for an enormous list.
  d.dirs.resize(360);
  d.fros.resize(360);
  int nd = 0, nf = 0, st = 0;
  TRFDFR(name, nd, d.dirs, nf, d.fros, st);
  d.dirs.resize(static_cast<std::size_t>(std::max(nd, 0)));
  d.fros.resize(static_cast<std::size_t>(std::max(nf, 0)));
  return d;
}

// The directions and Froude numbers of the remembered variable. The
// dialog's lists are filled before its update names a variable: the name
// still blank, or left by an earlier command and deleted since, has none.
DirFro RememberedPairs() {
  const std::vector<std::string> names = resp::cmd::Names("TRC.NAM", " ");
  // The remembered name is padded with blanks to 8 characters, so it is trimmed before it is
  // compared with the names in the list.
  const bool known = std::find(names.begin(), names.end(), std::string(FTrim(R().variable))) != names.end();
  return known ? Pairs(R().variable) : DirFro{};
}

// Shows the remembered response variable: its description (DESCR) and its
// values at the remembered direction and Froude number.
int ShowVariable(bool descr) {
  std::string typ(16, ' '), txt(216, ' ');
  int cpx = 0, st = 0;
  float dep = 0;
  TRCACC("GET", R().variable, FText(typ), FText(txt), cpx, dep, st);
  std::vector<float> f(resp::kMaxFrequencies), re(resp::kMaxFrequencies), im(resp::kMaxFrequencies);
  int n = 0, s2 = 0;
  GETTRD(R().variable, R().direction, R().froude, n, f, re, im, s2);
  // The statuses of the two reads do not decide the outcome. From here on st covers the puts into
  // the dialog only, and the first one that fails stops the rest and gives 1.
  st = 0;
  int stored = 0;
  // The description is put only when the dialog opens or another name is chosen. A new direction
  // or Froude number leaves the field alone, with whatever the user has typed there.
  if (descr) XSPTXT("Descr", FTrim(std::string_view(txt).substr(0, 72)), st);
  if (st == 0) XSPRVC("Freq", f.data(), n, stored, st);
  if (st == 0) XSPRVC("RPart", re.data(), n, stored, st);
  if (st == 0) XSPRVC("IPart", im.data(), n, stored, st);
  return st == 0 ? 0 : 1;
}

// The variable's values are fetched and stored at its own Froude number:
// its only one; of several, the one of its own that Froud names, else the
// one remembered.
float OwnFroude(const DirFro& d) {
  if (d.fros.size() == 1) return d.fros[0];
  float chosen = 0;
  int st = 0;
  XSGREA("Froud", chosen, st);
  // A Froud field that cannot be read is treated as naming none of the variable's numbers, so the
  // remembered one is returned.
  const std::optional<float> named = st == 0 ? NamedFroude(d.fros, chosen) : std::nullopt;
  return named ? *named : R().froude;
}

// Brings the remembered name, Froude number and direction into line with the field that changed,
// in that order of dependence, and then reloads the curves through ShowVariable. An update it does
// not know returns 0 and changes nothing. The result is 0 or 1, as for the other update functions.
int UpdateVariable(const std::string& act) {
  if (resp::cmd::Names("TRC.NAM", " ").empty())
    return NothingStored(act, "Cha+RVa", "No response variables exist") ? 0 : 1;
  int st = 0;
  if (act == "Cha+RVa+Upd") {
    R().variable = FPadded(resp::cmd::Names("TRC.NAM", " ").front(), 8);
    const DirFro d = Pairs(R().variable);
    XSPTXT("Name", FTrim(R().variable), st);
    R().direction = d.dirs.empty() ? 0.0f : d.dirs[0];
    R().froude = d.fros.empty() ? 0.0f : d.fros[0];
    // A Froude number is worth choosing when there are two or more, or when the only one is not
    // zero. A variable with just 0.0, or with none, gets 0 here instead of -1.
    const bool speeds = d.fros.size() >= 2 || (d.fros.size() == 1 && d.fros[0] != 0.0f);
    if (st == 0) XSVALD("Froud", speeds ? -1 : 0, st);
  } else if (act == "Cha+RVa+Nam+Upd") {
    std::string name(8, ' ');
    XSGTXT("Name", FText(name), st);
    if (st != 0) return 1;
    R().variable = name;
    const DirFro d = Pairs(R().variable);
    R().froude = d.fros.empty() ? 0.0f : d.fros[0];
    R().direction = d.dirs.empty() ? 0.0f : d.dirs[0];
    XSPREA("Froud", R().froude, st);
    if (st == 0) XSVALD("Froud", d.fros.size() >= 2 ? -1 : 0, st);
    // The remembered direction stays as it is stored, because GETTRD is called with it; only the
    // value put in the field is converted for display.
    if (st == 0) XSPREA("WavDir", ShownDirection(R().direction), st);
  } else if (act == "Cha+RVa+Nms+Upd") {
    XSUNDF("Names", st);
  } else if (act == "Cha+RVa+Fro+Upd") {
    const DirFro d = Pairs(R().variable);
    R().froude = OwnFroude(d);
    // The direction chosen before is given up when the Froude number changes: the first stored one
    // takes its place, both in the kept state and in the field.
    R().direction = d.dirs.empty() ? 0.0f : d.dirs[0];
    XSPREA("WavDir", ShownDirection(R().direction), st);
  } else if (act == "Cha+RVa+Dir+Upd") {
    const DirFro d = Pairs(R().variable);
    R().froude = OwnFroude(d);
    float chosen = 0;
    XSGREA("WavDir", chosen, st);
    // The field holds a direction in its displayed form, so it is matched against the variable's
    // own directions and the match is what is remembered.
    R().direction = NamedDirection(d.dirs, chosen);
  } else {
    return 0;
  }
  if (st != 0) return 1;
  return ShowVariable(act == "Cha+RVa+Upd" || act == "Cha+RVa+Nam+Upd");
}

// An element index of a list item: a single integer or the first of a
// vector.
void GetIndex(const char* ident, int& index, int& st) {
  XSGINT(ident, index, st);
  if (st == 0) return;
  int n = 0;
  // The status of the failed integer read is cleared for the second try. Only one element is asked
  // for, and an empty vector counts as a failure, so index is not used unset.
  st = 0;
  XSGIVC(ident, &index, 1, n, st);
  if (st == 0 && n < 1) st = 1;
}

// The matrix owner: from the body text with multiple bodies, else
// FALLBACK. False when the body text gives no owner.
bool Owner(bool multiple, const std::string& fallback, std::string& owner, std::string& body) {
  owner = fallback;
  if (!multiple) return true;
  // The text is handed back even when no owner is found, because Accept names the body in its
  // error message.
  body.assign(72, ' ');
  int st = 0;
  XSGTXT("Body", FText(body), st);
  if (st != 0) return false;
  std::string code(16, ' '), b1(16, ' '), b2(16, ' ');
  BODLST(FTrim(body), FText(code), FText(b1), FText(b2), st);
  if (st != 0) return false;
  owner = std::string(FTrim(code));
  // A body text without a code falls back as well. UpdateMatrix passes a blank as fallback and
  // Accept passes DUMMY.
  if (owner.empty()) owner = fallback;
  return true;
}

// Opening the dialog clears the element and value fields and picks Body Matrix. Choosing an
// element reads the owner's 6x6 matrix from the store and shows that one value. Nothing is written
// to the store here; Accept does that.
int UpdateMatrix(const std::string& act, bool multiple) {
  int st = 0;
  if (act == "Cha+Mat+Upd") {
    if (multiple) {
      XSVALD("Body", -1, st);
      // InCommon lasts only as long as the lambda, so the body list is read under it and the
      // dialog fields below are put outside it.
      const std::vector<std::string> sup = [] {
        InCommon c;
        return resp::cmd::Names("SUP.NAM", " ");
      }();
      // The first body other than COMMON is offered: from COMMON, SHIP and TUG it is SHIP. With
      // COMMON alone the field is left as it was.
      for (const std::string& s : sup)
        if (s != "COMMON") {
          if (st == 0) XSPTXT("Body", s, st);
          break;
        }
    } else {
      XSVALD("Body", 0, st);
    }
    for (const char* k : {"BElem", "RElem", "BVal", "RVal"})
      if (st == 0) XSUNDF(k, st);
    if (st == 0) XSPALT("MatTyp", "Body Matrix", st);
    return st == 0 ? 0 : 1;
  }
  const bool body = act == "Cha+Mat+BEl+Upd";
  if (!body && act != "Cha+Mat+REl+Upd") return 0;
  std::string owner, text;
  if (!Owner(multiple, " ", owner, text)) return 1;
  int index = 0;
  GetIndex(body ? "BElem" : "RElem", index, st);
  if (st != 0) return 1;
  float m[36];
  int nrow = 6, ncol = 6;
  GETMAT(owner, body ? "BODYMASS" : "RESTORIN", 0.0f, nrow, ncol, m, st);
  // An element is numbered with its row as tens and its column as units, so 35 means row 3, column
  // 5. The range test below must come before the array is used: it refuses 10 (column 0), 17
  // (column 7) and 71 (row 7).
  const int row = index / 10, col = index % 10;
  if (st != 0 || row < 1 || row > 6 || col < 1 || col > 6) return 1;
  // The index is put back as a single integer, since GetIndex may have taken it from a list.
  XSPINT(body ? "BElem" : "RElem", index, st);
  // The matrix is stored column by column: element 35 is m[(5 - 1) * 6 + (3 - 1)], that is m[26].
  if (st == 0) XSPREA(body ? "BVal" : "RVal", m[(col - 1) * 6 + (row - 1)], st);
  // MatTyp follows the element just chosen, because Accept reads it to decide which of the two
  // matrices to change.
  if (st == 0) XSPALT("MatTyp", body ? "Body Matrix" : "Restoring", st);
  return st == 0 ? 0 : 1;
}

// The control data of the remembered spectrum: type and parameters.
bool Spectrum(const std::string& name, std::string& type, std::vector<float>& par) {
  // InCommon covers both lookups and ends on return. The name is tried with EFPDWC first and with
  // EFPFUN only if that fails. PAR has nine elements whatever the outcome, so callers may index up
  // to par[8].
  InCommon c;
  std::string t(16, ' '), text(216, ' ');
  int scale[2] = {}, npar = 9, st = 0;
  par.assign(9, 0.0f);
  EFPDWC("GET", name, FText(t), FText(text), scale, npar, par.data(), st);
  if (st != 0) {
    // npar goes in as the room in PAR and may have been changed by the failed call, so it is set
    // again before the second try.
    npar = 9;
    st = 0;
    EFPFUN("GET", name, FText(t), FText(text), scale, npar, par.data(), st);
  }
  type = std::string(FTrim(t));
  return st == 0;
}

int UpdateSpectrum(const std::string& act) {
  bool any = false;
  {
    InCommon c;
    any = EFFEXT("FUN.NAM", "WAV-SPC", " ");
  }
  if (!any) return NothingStored(act, "Cha+WSP", "No wave spectra exist") ? 0 : 1;
  int st = 0;
  if (act == "Cha+WSP+Upd") {
    std::vector<std::string> names;
    {
      InCommon c;
      names = resp::cmd::Names("FUN.NAM", "WAV-SPC");
      // The second name table is consulted only when the first lists no wave spectra.
      if (names.empty()) names = resp::cmd::Names("DWC.NAM", "WAV-SPC");
    }
    if (names.empty()) {
      Say({"No wave spectrum exits"}, 0);
      return 0;
    }
    XSPTXT("Name", names.front(), st);
    // The name is remembered before CHAWSP is called, and FillParameters later takes the spectrum
    // from here rather than from the dialog.
    R().spectrum = FPadded(names.front(), 8);
  } else {
    std::string name(8, ' ');
    XSGTXT("Name", FText(name), st);
    if (st != 0) return 1;
    R().spectrum = name;
  }
  int status = 0;
  CHAWSP(act, status);
  return status;
}

// Offers the parameter names that belong to the type of the remembered spectrum and resets the
// rotation to 0. A type without a branch here leaves the name list empty.
int FillParameters() {
  std::string type;
  std::vector<float> par;
  Spectrum(R().spectrum, type, par);
  std::vector<std::string> names;
  if (type == "WAV-SPC-PM" || type == "WAV-SPC-US2D")
    names = {"Hs", "Tz"};
  else if (type == "WAV-SPC-ISSC")
    names = {"Hs", "T1"};
  else if (type == "WAV-SPC-JONSWAP") {
    // The ninth parameter tells which pair describes a JONSWAP spectrum: 1 means Hs and Tz,
    // anything else Alpha and Omega-p. It is stored as a float, so it is rounded before the
    // comparison. The three shape parameters follow either pair, making five names.
    if (static_cast<int>(std::lround(par[8])) == 1)
      names = {"Hs", "Tz"};
    else
      names = {"Alpha", "Omega-p"};
    names.insert(names.end(), {"Gamma", "Sigma-A", "Sigma-B"});
  } else if (type == "WAV-SPC-GAMMA")
    names = {"Hs", "Tz", "L", "N"};
  else if (type == "WAV-SPC-TH")
    names = {"Hs", "Tp"};
  else if (type == "WAV-SPC-OCHIHUBB")
    names = {"HsS", "TpS", "GamS", "HsW", "TpW", "GamW"};
  int st = resp::cmd::PutNames("Param", names) ? 0 : 1;
  if (st == 0) XSPREA("Rot", 0.0f, st);
  return st == 0 ? 0 : 1;
}

// Carries out the accepted change for the command in PREFIX. The dialog fields are read first, and
// a field that cannot be read returns 1 before anything is stored. A prefix without a branch
// returns 0.
int Accept(const std::string& prefix, bool multiple) {
  int st = 0, status = 0;
  if (prefix == "Cha+RVa") {
    std::string type(20, ' ');
    XSGALT("Type", FText(type), st);
    if (st != 0) return 1;
    if (FTrim(type) == "Mirror") {
      // MIRRVA reads names of 20 characters.
      std::vector<char> names(2000 * 20, ' ');
      int n = 0;
      XSGTVC("Names", names.data(), 20, 2000, n, st);
      if (st != 0) return 1;
      MIRRVA(n, names.data(), status);
    } else {
      std::string name(8, ' '), descr(72, ' ');
      XSGTXT("Name", FText(name), st);
      if (st == 0) XSGTXT("Descr", FText(descr), st);
      if (st != 0) return 1;
      EDIRVA(name, descr, status);
    }
    return status;
  }
  if (prefix == "Cha+Mat") {
    std::string owner, body;
    if (!Owner(multiple, "DUMMY", owner, body)) {
      MSGPUT("Cannot find the body: " + std::string(FTrim(body)));
      MSGUSE(2);
      return 1;
    }
    std::string alt(20, ' ');
    XSGALT("MatTyp", FText(alt), st);
    if (st != 0) return 1;
    const bool bm = FTrim(alt) == "Body Matrix";
    int index = 0;
    float value = 0;
    GetIndex(bm ? "BElem" : "RElem", index, st);
    if (st == 0) XSGREA(bm ? "BVal" : "RVal", value, st);
    if (st != 0) return 1;
    const char* kind = bm ? "BODYMASS" : "RESTORIN";
    float m[36];
    int nrow = 6, ncol = 6;
    // The whole matrix is read, one element replaced and all 36 written back, so the other 35 keep
    // their values. If the read fails or the index is out of range, nothing is written.
    GETMAT(owner, kind, 0.0f, nrow, ncol, m, st);
    const int row = index / 10, col = index % 10;
    if (st != 0 || row < 1 || row > 6 || col < 1 || col > 6) return 1;
    m[(col - 1) * 6 + (row - 1)] = value;
    PUTMAT(owner, kind, 0.0f, 6, 6, m, st);
    return st == 0 ? 0 : 1;
  }
  if (prefix == "Cha+SPP") {
    std::string name(8, ' '), descr(72, ' ');
    float xyz[3] = {};
    XSGTXT("Name", FText(name), st);
    if (st == 0) XSGTXT("Descr", FText(descr), st);
    if (st == 0) XSGREA("XCoor", xyz[0], st);
    if (st == 0) XSGREA("YCoor", xyz[1], st);
    if (st == 0) XSGREA("ZCoor", xyz[2], st);
    if (st != 0) return 1;
    // InCommon starts after the last dialog field is read, so that it covers the store call alone.
    InCommon c;
    PUTSPP(2, name, descr, xyz, status);
    return status;
  }
  if (prefix == "Cha+WSP") {
    std::string name(8, ' ');
    XSGTXT("Name", FText(name), st);
    if (st != 0) return 1;
    std::string type;
    std::vector<float> par;
    // Only the type is used here, to select the change routine; a type without one ends in status
    // 1. Spectrum's InCommon is over by the time that routine runs.
    Spectrum(name, type, par);
    // The change routine notes the user's data set for its frequency grid.
    if (type == "WAV-SPC-GAMMA")
      CHAGAM(status);
    else if (type == "WAV-SPC-JONSWAP")
      CHAJON(status);
    else if (type == "WAV-SPC-PM")
      CHAPM(status);
    else if (type == "WAV-SPC-TH")
      CHATOR(status);
    else if (type == "WAV-SPC-OCHIHUBB")
      CHAOCH(status);
    else if (type == "WAV-SPC-USER")
      CHAUSR(status);
    else if (type == "WAV-SPC-US2D")
      CHADWS(status);
    else if (type == "WAV-SPC-ISSC")
      CHAISS(status);
    else
      status = 1;
    return status;
  }
  return 0;
}

}  // namespace

// Entry point of the CHANGE dialogs. The action text is split once and then sorted by its ending:
// Fil fills a selection list, Upd refreshes fields after a choice, and Acc stores the change. An
// Upd with an unknown prefix leaves status 0, while any other unknown action is reported and gives
// 1.
void PCCHAF(FText action, int& status) {
  status = 0;
  int multiple = 0;
  DAGEIC("MULTIPLE BODY", multiple);
  // This object is not used again by name; it lives until the routine returns and so encloses
  // every InCommon below.
  resp::cmd::SavedDataSet saved;
  const std::string act = resp::cmd::Act(action), prefix = resp::cmd::Prefix(act), part = resp::cmd::Part(act);
  if (act == "Cha+RVa+Nam+Fil") {
    status = resp::cmd::FillNames("Name", "TRC.NAM", " ", false, "No response variables exist");
  } else if (act == "Cha+RVa+Nms+Fil") {
    status = resp::cmd::FillNames("Names", "TRC.NAM", "BASIC", false, "No response variables exist");
  } else if (act == "Cha+SPP+Nam+Fil") {
    // The flag is true for specific points and wave spectra, which are also read under InCommon
    // elsewhere, and false for response variables, which are not.
    status = resp::cmd::FillNames("Name", "SPP.NAM", " ", true, "No specific points exist");
  } else if (act == "Cha+WSP+Nam+Fil") {
    status = resp::cmd::FillNames("Name", "FUN.NAM", "WAV-SPC", true, "No wave spectra exist");
  } else if (act == "Cha+Mat+Bdy+Fil") {
    std::vector<std::string> names;
    {
      InCommon c;
      names = resp::cmd::Names("SUP.NAM", " ");
    }
    if (multiple == 1) {
      // BODPAI works on names in slots of 72 characters, the third starting at offset 144. At most
      // 2000 names are packed, and the list is rebuilt from the n slots present after the call.
      std::vector<char> buf(2000 * 72, ' ');
      for (std::size_t k = 0; k < names.size() && k < 2000; ++k) FPadded(names[k], 72).copy(buf.data() + 72 * k, 72);
      int n = static_cast<int>(std::min<std::size_t>(names.size(), 2000)), st = 0;
      BODPAI(2000, buf.data(), 72, n, st);
      names.clear();
      for (int k = 0; k < n; ++k) names.emplace_back(FTrim(std::string_view(buf.data() + 72 * k, 72)));
    }
    status = resp::cmd::PutNames("Body", names) ? 0 : 1;
  } else if (act == "Cha+Mat+BEl+Fil" || act == "Cha+Mat+REl+Fil") {
    std::vector<int> idx;
    // This gives the 36 numbers 11 to 16, 21 to 26 and so on up to 66, the row in the tens, as
    // UpdateMatrix and Accept take them apart again.
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 6; ++c) idx.push_back(10 * r + c);
    int stored = 0, st = 0;
    XSPIVC(act == "Cha+Mat+BEl+Fil" ? "BElem" : "RElem", idx.data(), 36, stored, st);
    status = st == 0 ? 0 : 1;
  } else if (resp::cmd::EndsWith(act, "Upd")) {
    if (prefix == "Cha+RVa") {
      status = UpdateVariable(act);
    } else if (prefix == "Cha+Mat") {
      status = UpdateMatrix(act, multiple == 1);
    } else if (prefix == "Cha+SPP") {
      bool any = false;
      {
        InCommon c;
        any = EFFEXT("SPP.NAM", " ", " ");
      }
      int st = 0;
      if (!any) {
        status = NothingStored(act, "Cha+SPP", "No specific points exist") ? 0 : 1;
      } else if (act == "Cha+SPP+Upd") {
        // No point is chosen yet when the dialog opens, so its fields are cleared; the update
        // after a name is chosen fills them from the store.
        for (const char* k : {"Descr", "XCoor", "YCoor", "ZCoor"})
          if (st == 0) XSUNDF(k, st);
        status = st == 0 ? 0 : 1;
      } else {
        std::string name(8, ' '), txt(72, ' ');
        float xyz[3] = {};
        XSGTXT("Name", FText(name), st);
        if (st == 0) {
          // The block limits InCommon to the read of the point, and the fields below are put after
          // it has ended.
          InCommon c;
          GETSPP(name, FText(txt), xyz, st);
        }
        if (st == 0) XSPTXT("Descr", FTrim(txt), st);
        if (st == 0) XSPREA("XCoor", xyz[0], st);
        if (st == 0) XSPREA("YCoor", xyz[1], st);
        if (st == 0) XSPREA("ZCoor", xyz[2], st);
        status = st == 0 ? 0 : 1;
      }
    } else if (prefix == "Cha+WSP") {
      status = UpdateSpectrum(act);
    }
  } else if (act == "Cha+RVa+Dir+Fil") {
    DirFro d = RememberedPairs();
    // The list shows directions in the same form as the WavDir field, so that UpdateVariable can
    // match a choice from it with NamedDirection.
    for (float& dir : d.dirs) dir = ShownDirection(dir);
    int stored = 0, st = 0;
    // The list's own key: the direction chosen stays under WavDir.
    XSPDIR("WavDirs", d.dirs.data(), static_cast<int>(d.dirs.size()), stored, st);
    status = st == 0 ? 0 : 1;
  } else if (act == "Cha+RVa+Fro+Fil") {
    const DirFro d = RememberedPairs();
    int stored = 0, st = 0;
    XSPRVC("Frouds", d.fros.data(), static_cast<int>(d.fros.size()), stored, st);
    status = st == 0 ? 0 : 1;
  } else if (act == "Cha+WSP+Par+Fil") {
    status = FillParameters();
  } else if (part == "Acc") {
    status = Accept(prefix, multiple == 1);
  } else {
    resp::cmd::Illegal("PCCHAF", act);
    status = 1;
  }
}
