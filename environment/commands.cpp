/*
 * Serves the create, delete, print, display and replay commands of the environment menus. Each
 * callback takes a blank-padded action text such as "Pri+SNC+Acc", trims it, and either matches it
 * whole or passes it on by its three-letter code. Fill and update actions load the dialog items;
 * accept actions read the same items back and call the print or drawing routines. A successful
 * display stores its action and selection under the "DISPLAY" settings, and the replay command
 * puts these back into the items and runs the display again, so both sides must use the same keys.
 */
#include "environment/commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/assign.h"
#include "environment/delete.h"
#include "environment/display_replay.h"
#include "environment/displays.h"
#include "environment/env_internal.h"
#include "environment/functions_command.h"
#include "environment/lists.h"
#include "environment/prints.h"
#include "environment/sn_command.h"
#include "environment/spectrum_print.h"
#include "environment/tables.h"
#include "environment/wave_statistics.h"
#include "graphics/display/drawing.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"

namespace {

// Runs HANDLE inside the module's directory.
template <typename F>
void InDirectory(FText action, int& status, F handle) {
  // Cleared first because several handlers set it only on failure. A return inside HANDLE leaves
  // just the lambda, so the "RESET" below still runs; a handler must therefore not leave by an
  // exception.
  status = 0;
  int dst = 0;
  EFSDIR("EF", dst);
  handle(FTrim(action));
  EFSDIR("RESET", dst);
}

// Characters 5 to 7 of the action: "Cre+SNC+Acc" gives "SNC". A text shorter than 7 characters
// gives an empty code, which matches no branch and so ends in Illegal instead of an out-of-range
// substr.
std::string_view Code(std::string_view act) { return act.size() >= 7 ? act.substr(4, 3) : std::string_view(); }

// Adds the failed status to the two-argument message routine in env. Code inside namespace env has
// to write ::Illegal to reach this one, since the name in env hides it.
void Illegal(std::string_view routine, std::string_view act, int& status) {
  env::Illegal(routine, act);
  status = 1;
}

// Refuses an accept with nothing selected: the message, a blank line, the
// new-try mark.
int NothingSelected(std::string_view text) {
  // The result is constantly 1, so that a caller can refuse and leave in one return statement.
  MSGPUT(text);
  MSGPUT(" ");
  MSGUSE(2);
  XSNTRY(1);
  return 1;
}

// The counterpart of NothingSelected for a spreading function that was not found; the name goes
// into the message without its trailing blanks.
int NoSpreading(std::string_view name) {
  MSGPUT("There is no Wave Spreading Function called");
  MSGATX(1, FTrim(name));
  MSGPUT(" ");
  MSGUSE(2);
  XSNTRY(1);
  return 1;
}

// The names selected under IDENT (at most 1000), each of 8 characters;
// false when the item cannot be read.
bool Selected(const char* ident, std::vector<std::string>& names) {
  // Room for 1000 names of 8 characters, the same limit the list fills use.
  std::vector<char> buf(1000 * 8, ' ');
  int n = 0, st = 0;
  XSGTVC(ident, buf.data(), 8, 1000, n, st);
  // Status 1 counts as an empty selection, not as an error: the function returns true with NAMES
  // empty, and the caller has to test for that before it uses names[0] or names.back(). Any other
  // nonzero status gives false.
  if (st == 1) n = 0, st = 0;
  names.clear();
  for (int i = 0; i < n; ++i) names.emplace_back(buf.data() + 8 * i, 8);
  return st == 0;
}

// Like Validity below, folds the status of the dialog call into the 0 or 1 that the callbacks
// return.
int Undefine(const char* ident) {
  int st = 0;
  XSUNDF(ident, st);
  return st != 0 ? 1 : 0;
}

// FLAG is -1 where the item is about to be given a value, as "Space" for a cosine spreading, and 0
// where the item does not apply.
int Validity(const char* ident, int flag) {
  int st = 0;
  XSVALD(ident, flag, st);
  return st != 0 ? 1 : 0;
}

// PREFIX is the head of a function type, so "WAV-SPC" covers both WAV-SPC-PM and WAV-SPC-JONSWAP.
int PutFunctions(const char* ident, const char* prefix) {
  return env::PutNameList(ident, env::NameList("FUN.NAM", prefix, 1000));
}

}  // namespace

// The names come in the order of the key index, not of storage, each cut or padded to 8 characters
// as the list items and Selected expect.
std::vector<std::string> env::CurveNames() {
  const env::SncFields f;
  int n = 0;
  DSNREC(f.nam.tab, n);
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) {
    // The count is tested before the record is read, so with 1200 curves the first 1000 are
    // returned and the message appears once, at i = 1001.
    if (i > 1000) {
      MSGPUT("Maximum number of SN-curve names which");
      MSGPUT("may be transferred are ........: $$$$$");
      MSGINT(1000);
      MSGPUT("Number of SN-curves stored are.: $$$$$");
      MSGINT(n);
      MSGUSE(2);
      break;
    }
    // Reset for each position, so that the record number of the previous curve is not handed in
    // again.
    int a = -1;
    DSADIX(f.nam.tab, f.nam.fld, JNONE, i, a);
    names.push_back(FPadded(FTrimBoth(env::GetText(f.nam.tab, a, f.nam.fld, 8)), 8));
  }
  return names;
}

// The quoted names are what the callbacks are registered under, so they must stay as they are even
// if a C++ function is renamed.
void EFCREG() {
  AIRGCB(1, rt::AsRoutine(&EFCASS), "EFCASS");
  AIRGCB(1, rt::AsRoutine(&EFCCRE), "EFCCRE");
  AIRGCB(1, rt::AsRoutine(&EFCDEL), "EFCDEL");
  AIRGCB(1, rt::AsRoutine(&EFCDIS), "EFCDIS");
  AIRGCB(1, rt::AsRoutine(&EFCPRI), "EFCPRI");
  AIRGCB(1, rt::AsRoutine(&EFCLST), "EFCLST");
  EFKWSF();
}

// The sub-command receives the untouched ACTION, not only the code, because it still has to tell
// its own fill, update and accept steps apart.
void EFCCRE(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view act) {
    const std::string_view code = Code(act);
    if (code == "EqD")
      EFCEQD(action, status);
    else if (code == "EqS")
      EFCEQS(action, status);
    else if (code == "WSF")
      EFCWSF(action, status);
    else if (code == "WSt")
      EFCWST(action, status);
    else if (code == "SNC")
      EFCSNC(action, status);
    else
      Illegal("EFCCRE", act, status);
  });
}

// The codes differ from those of EFCCRE: spreading functions are "Spr" here and "WSF" there, wave
// statistics "WaS" here and "WSt" there.
void EFCDEL(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view act) {
    const std::string_view code = Code(act);
    if (code == "EqD")
      EFDLQD(action, status);
    else if (code == "EqS")
      EFDLQS(action, status);
    else if (code == "Spr")
      EFDLSP(action, status);
    else if (code == "WaS")
      EFDLWS(action, status);
    else if (code == "SNC")
      EFDLSN(action, status);
    else
      Illegal("EFCDEL", act, status);
  });
}

// STATUS is 0 when found, 1 when no record has the name and -1 when the table lacks a NAM or TYP
// field. TYPE is blanked first, so it holds no old text after either failure.
void EFGTYP(std::string_view table, std::string_view name, FText type, int& status) {
  type.fill();
  const std::string t(FTrim(table));
  const env::Field nam = env::Lookup(t + ".NAM"), typ = env::Lookup(t + ".TYP");
  if (!nam.found || !typ.found) {
    status = -1;
    return;
  }
  const int a = env::FindByName(nam.tab, nam.fld, name);
  if (a == -1) {
    status = 1;
    return;
  }
  type.assign(env::GetText(nam.tab, a, typ.fld, 16));
  status = 0;
}

// ---- print ----

namespace {

// The initial values stand whenever a setting has never been stored; ReadPrintSettings overwrites
// only those whose key exists.
struct PrintSettings {
  int orient = 0, destination = 0;
  float gravity = 9.81f, tolhs = 0.01f;
};

// Called at the start of each print action, so a changed setting takes effect with the next
// command.
PrintSettings ReadPrintSettings() {
  PrintSettings p;
  if (DAKEYX("IC", "PRINT ORIENT")) DAGEIC("PRINT ORIENT", p.orient);
  if (DAKEYX("IC", "PRINT DESTIN")) DAGEIC("PRINT DESTIN", p.destination);
  if (DAKEYX("RC", "GRAVITY")) DAGERC("GRAVITY", p.gravity);
  if (DAKEYX("RC", "TOLERANCE HS")) DAGERC("TOLERANCE HS", p.tolhs);
  return p;
}

// The status of a print loop: a stop by the reader keeps 0, any other
// error of a print routine gives 1.
int AfterPrint(int st) { return st != 0 && !PTSTOP() ? 1 : 0; }

// The strings are created at full length and blank because EFPFUN writes into them through FText,
// which cannot make them longer.
struct Function {
  std::string type = std::string(16, ' '), text = std::string(216, ' ');
  float par[10] = {};
  int st = 0;
};

// A failed lookup is reported only in st, so a caller that chooses a routine by type should test
// st first.
Function GetFunction(std::string_view name) {
  Function f;
  int scale[2] = {0, 0}, npar = 10;
  EFPFUN("GET", name, FText(f.type), FText(f.text), scale, npar, f.par, f.st);
  return f;
}

// Algorithm of the spectrum statistics: the selected spectra type by type.
int SpectrumStatistics() {
  std::vector<std::string> names;
  if (!Selected("MName", names)) return 1;
  if (names.empty()) return NothingSelected("No wave spectra selected");
  static constexpr std::array<std::string_view, 7> kTypes = {"WAV-SPC-PM",   "WAV-SPC-JONSWAP", "WAV-SPC-GAMMA",
                                                             "WAV-SPC-USER", "WAV-SPC-TH",      "WAV-SPC-OCHIHUBB",
                                                             "WAV-SPC-ISSC"};
  // Kept parallel to NAMES: types[i] belongs to names[i]. Each type is copied into its own string,
  // as the Function it is trimmed from is gone after the statement.
  std::vector<std::string> types;
  for (const std::string& n : names) types.emplace_back(FTrim(GetFunction(n).type));
  // The order of kTypes, not of the selection, sets the order of the print. With A (PM), B
  // (JONSWAP) and C (PM) selected, the PM round makes call 1 with A, then call 2 with A and with
  // C; B waits for the next round.
  for (std::string_view type : kTypes) {
    bool first = true;
    int st = 0;
    for (std::size_t i = 0; i < names.size() && st == 0; ++i) {
      if (types[i] != type) continue;
      if (first) WSPFUN(1, names[i], st);
      first = false;
      if (st == 0) WSPFUN(2, names[i], st);
    }
    if (st == 0) WSPFUN(3, names.back(), st);
    if (st != 0) return AfterPrint(st);
  }
  return 0;
}

// Returns 0 or 1 as the command status, or -1 when ACT is no accept action known here; EFCPRI
// turns the -1 into the illegal-action message.
int PrintAccept(std::string_view act, const PrintSettings& p) {
  std::vector<std::string> names;
  int st = 0;
  if (act == "Pri+EqS+Acc" || act == "Pri+EqD+Acc") {
    if (!Selected("Name", names)) return 1;
    if (names.empty()) return NothingSelected("No earthquake spectra selected");
    for (const std::string& n : names) {
      if (act == "Pri+EqD+Acc") {
        const Function f = GetFunction(n);
        if (f.st != 0) return 1;
        // Only this damping type goes to EQUDAM, with the first 72 characters of its text and its
        // parameters; other damping functions are printed by DMPSPC like a spectrum.
        if (FTrim(f.type) == "EQU-DMP-CON")
          EQUDAM(p.destination, n, f.text.substr(0, 72), f.par, st);
        else
          DMPSPC(0, p.destination, n, st);
      } else {
        DMPSPC(0, p.destination, n, st);
      }
      if (st != 0) return AfterPrint(st);
    }
    return 0;
  }
  if (act == "Pri+WSP+Acc") {
    std::string spec(30, ' ');
    XSGALT("Spec", FText(spec), st);
    if (st != 0) return 1;
    if (FTrim(spec) == "Spectrum Statistics") return SpectrumStatistics();
    std::string name(8, ' ');
    XSGTXT("SName", FText(name), st);
    if (st != 0) return 1;
    DMPSPC(1, p.destination, name, st);
    return AfterPrint(st);
  }
  if (act == "Pri+WSF+Acc") {
    std::string name(8, ' ');
    XSGTXT("Name", FText(name), st);
    if (st != 0) return 1;
    const Function f = GetFunction(name);
    if (f.st != 0) return 1;
    if (FTrim(f.type) == "WAV-SPR-COS") {
      // Read straight into the kept state, so the spacing outlives the command. For other
      // spreading types the item is not read and WSFUNC receives the value kept from before.
      XSGREA("Space", env::KeptState().print_spacing, st);
      if (st != 0) return 1;
      // A spacing the print cannot show fails the command.
      if (!env::SpacingShown(name, env::KeptState().print_spacing)) return 1;
    }
    WSFUNC(name, p.orient, env::KeptState().print_spacing);
    return 0;
  }
  if (act == "Pri+WST+Acc") {
    if (!Selected("Name", names)) return 1;
    if (names.empty()) return NothingSelected("No wave statistics selected");
    const env::Field nam = env::Lookup("WST.NAM"), typ = env::Lookup("WST.TYP");
    for (const std::string& n : names) {
      const int a = env::FindByName(nam.tab, nam.fld, n);
      // A name without a record gives an empty type, which, like any type not listed below, takes
      // the PRIAPS branch.
      const std::string type(a == -1 ? "" : FTrim(env::GetText(nam.tab, a, typ.fld, 20)));
      if (type == "NORDENSTROM")
        NORMOD(n, p.gravity, st);
      else if (type == "SCATTER")
        PRISCA(n, p.destination, p.tolhs, st);
      else if (type == "ISSC-SCATTER")
        PRISSC(n, p.destination, p.tolhs, st);
      else
        PRIAPS(n, p.destination, p.tolhs, st);
      if (st != 0) return AfterPrint(st);
    }
    return 0;
  }
  if (act == "Pri+SNC+Acc") {
    if (!Selected("Name", names)) return 1;
    if (names.empty()) return NothingSelected("No SN-curves selected");
    // SNCURV works in three stages: call 1 before the curves, call 2 for each, call 3 after them.
    // Two curves make four calls, and the first error skips the rest.
    SNCURV(1, names[0], st);
    for (std::size_t i = 0; i < names.size() && st == 0; ++i) SNCURV(2, names[i], st);
    if (st == 0) SNCURV(3, names.back(), st);
    return AfterPrint(st);
  }
  return -1;
}

}  // namespace

void EFCPRI(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view act) {
    const PrintSettings p = ReadPrintSettings();
    int st = 0;
    if (act == "Pri+WSP+Upd") {
      XSPALT("Spec", "Spectrum Statistics", st);
      status = st != 0 ? 1 : Undefine("MName");
    } else if (act == "Pri+WSF+Upd") {
      status = Validity("Space", 0);
    } else if (act == "Pri+WSF+Nam+Upd") {
      std::string name(8, ' ');
      XSGTXT("Name", FText(name), st);
      const Function f = st == 0 ? GetFunction(name) : Function{};
      if (st != 0 || f.st != 0) {
        status = 1;
      } else if (FTrim(f.type) == "WAV-SPR-COS") {
        env::KeptState().print_spacing = 30.0f;
        status = Validity("Space", -1);
        // The comma keeps both steps under the if, so a failure of Validity is not overwritten by
        // the status of XSPREA.
        if (status == 0) XSPREA("Space", env::KeptState().print_spacing, st), status = st != 0 ? 1 : 0;
      } else {
        status = Validity("Space", 0);
      }
    } else if (act == "Pri+EqS+Upd" || act == "Pri+EqD+Upd" || act == "Pri+WST+Upd" || act == "Pri+SNC+Upd") {
      status = Undefine("Name");
    } else if (act == "Pri+EqS+Nam+Fil") {
      status = PutFunctions("Name", "EQU-SPC");
    } else if (act == "Pri+EqD+Nam+Fil") {
      status = PutFunctions("Name", "EQU-DMP");
    } else if (act == "Pri+WSP+MNm+Fil" || act == "Pri+WSP+SNm+Fil") {
      // Both lists hold the same spectra; characters 9 to 11 choose the item, "MNm" the multiple
      // selection and otherwise the single name.
      status = PutFunctions(act.substr(8, 3) == "MNm" ? "MName" : "SName", "WAV-SPC");
    } else if (act == "Pri+WSF+Nam+Fil") {
      status = PutFunctions("Name", "WAV-SPR");
    } else if (act == "Pri+WST+Nam+Fil") {
      status = env::PutNameList("Name", env::NameList("WST.NAM", "", 1000));
    } else if (act == "Pri+SNC+Nam+Fil") {
      status = env::PutNameList("Name", env::CurveNames());
    } else {
      const int r = PrintAccept(act, p);
      if (r < 0)
        Illegal("EFCPRI", act, status);
      else
        status = r;
    }
  });
}

// ---- display ----

namespace {

// Returns -1 for an action that is no fill or update, which lets EFCDIS go on to the accept
// actions; 0 and 1 are final.
int DisplayFill(std::string_view act) {
  int st = 0;
  if (act == "Dis+WSP+Upd" || act == "Dis+EqS+Upd" || act == "Dis+WST+Upd" || act == "Dis+SNC+Upd")
    return Undefine("MName");
  if (act == "Dis+WSF+Upd") return Undefine("MName") != 0 ? 1 : Validity("Space", 0);
  if (act == "Dis+WSF+Nam+Upd") {
    std::string name(8, ' '), type(16, ' ');
    XSGTXT("Name", FText(name), st);
    if (st != 0) return 1;
    EFGTYP("FUN", name, FText(type), st);
    // Either failure of EFGTYP, a missing field or a missing name, ends in the same message.
    if (st != 0) return NoSpreading(name);
    if (FTrim(type) != "WAV-SPR-COS") return Validity("Space", 0);
    if (Validity("Space", -1) != 0) return 1;
    XSPREA("Space", 30.0f, st);
    return st != 0 ? 1 : 0;
  }
  if (act == "Dis+WSP+MNm+Fil") return PutFunctions("MName", "WAV-SPC");
  if (act == "Dis+EqS+MNm+Fil") return PutFunctions("MName", "EQU-SPC");
  if (act == "Dis+WSF+Nam+Fil") return PutFunctions("Name", "WAV-SPR");
  if (act == "Dis+WST+Nam+Fil") return env::PutNameList("MName", env::NameList("WST.NAM", "", 1000));
  if (act == "Dis+SNC+MNm+Fil") return env::PutNameList("MName", env::CurveNames());
  return -1;
}

}  // namespace

void EFCDIS(FText action, int& status) {
  InDirectory(action, status, [&](std::string_view act) {
    const int r = DisplayFill(act);
    if (r >= 0) {
      status = r;
    } else if (act == "Dis+WSP+Acc" || act == "Dis+EqS+Acc" || act == "Dis+WSF+Acc" || act == "Dis+WST+Acc" ||
               act == "Dis+SNC+Acc") {
      status = env::Display(act);
    } else {
      Illegal("EFCDIS", act, status);
    }
  });
}

namespace {

// The refresh and plot actions of the applications' menus: VERGOL's
// "+Plo" (graphics mode) and "+Plot" under File and Display, DALMURIN's
// "Plo" and "+Plo"; whether each plots.
struct Repeat {
  std::string_view action;
  bool plot;
};
// Only the refresh entry redraws without plotting. The texts must match the trimmed action
// exactly.
constexpr std::array<Repeat, 6> kRepeats = {{{"Dis+Ref+Acc", false},
                                             {"Plo+Acc", true},
                                             {"Fil+Plo+Acc", true},
                                             {"Fil+Plot+Acc", true},
                                             {"Dis+Plo+Acc", true},
                                             {"Dis+Plot+Acc", true}}};

}  // namespace

// Does not enter the module's directory itself: the draw step goes through EFCDIS, which does.
void EFCPLO(FText action, int& status) {
  const env::KeptDestination kept;
  const std::string_view act = FTrim(action);
  const auto repeat = std::find_if(kRepeats.begin(), kRepeats.end(), [&](const Repeat& r) { return r.action == act; });
  if (repeat == kRepeats.end()) {
    env::Illegal("EFCPLO", act);
    status = 1;
    return;
  }
  // Static, so that the lambda below can use it without a capture.
  static constexpr std::array<std::string_view, 5> kDisplays = {"Dis+WSP+Acc", "Dis+EqS+Acc", "Dis+WSF+Acc",
                                                                "Dis+WST+Acc", "Dis+SNC+Acc"};
  env::Replay replay;
  replay.known = [](std::string_view last) {
    if (std::find(kDisplays.begin(), kDisplays.end(), last) != kDisplays.end()) return true;
    env::Illegal("EFCPLO", last);
    return false;
  };
  // Refills the dialog items from the stored settings, because the accept action run afterwards
  // reads its selection from the items as if the user had just made it.
  replay.put_back = [] {
    std::string name(80, ' ');
    float space = 0;
    int st = 0;
    DAGETC("DISPLAY ID Name", FText(name));
    DAGERC("DISPLAY ID Space", space);
    XSPTXT("Name", name.substr(0, 8), st);
    if (st == 0) XSPREA("Space", space, st);
    std::vector<char> names(1000 * 8, ' ');
    int n = 0, ls = 0;
    if (st == 0) DAGECA("DISPLAY ID Mname", 1000, 1, n, names.data(), 8, ls);
    int stored = 0;
    if (st == 0) {
      // An empty stored list makes the item undefined, so the display then finds nothing selected.
      if (n > 0)
        XSPTVC("MName", names.data(), 8, n, stored, st);
      else
        XSUNDF("MName", st);
    }
    return st == 0;
  };
  replay.draw = [](std::string_view last) {
    int st = 0;
    std::string text = FPadded(last, 60);
    EFCDIS(FText(text), st);
    return st;
  };
  status = env::ReplayLastDisplay(repeat->plot, replay);
}

namespace {

// The names selected under "MName" drawn by DRAW; NONE the message of an
// empty selection. The names become "DISPLAY ID Mname".
int DisplayNames(void (*draw)(int, const char*, int, int&), const char* none) {
  std::vector<std::string> names;
  if (!Selected("MName", names)) return 1;
  if (names.empty()) return NothingSelected(none);
  // Works as a plain join because each name is exactly 8 characters: the third name starts at
  // offset 16, which is what the length 8 passed to DRAW relies on.
  std::string flat;
  for (const std::string& n : names) flat += n;
  int drawn = 0;
  draw(static_cast<int>(names.size()), flat.data(), 8, drawn);
  // Only a negative result is a failure here, whereas EFVWSF in DisplaySpreading fails with any
  // nonzero one. The settings are changed after this test, so a failed drawing leaves the previous
  // selection for replay.
  if (drawn < 0) return 1;
  DADLCA("DISPLAY ID Mname");
  int st = 0;
  DACHCA("DISPLAY ID Mname", static_cast<int>(names.size()), flat.data(), 8, 1, st);
  return 0;
}

int DisplaySpreading() {
  std::string name(8, ' '), type(16, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st != 0) return 1;
  EFGTYP("FUN", name, FText(type), st);
  if (st != 0) {
    return NoSpreading(name);
  }
  const bool cosine = FTrim(type) == "WAV-SPR-COS";
  // Stays 0 for a type other than cosine; the stored "DISPLAY ID Space" is then left unchanged.
  float space = 0;
  if (cosine) {
    XSGREA("Space", space, st);
    if (st != 0) return 1;
  }
  int drawn = 0;
  EFVWSF(name, space, drawn);
  if (drawn != 0) return 1;
  DACHTC("DISPLAY ID Name", name);
  if (cosine) DACHRC("DISPLAY ID Space", space);
  return 0;
}

}  // namespace

int env::Display(std::string_view action) {
  int status = 0;
  EFVBEG(status);
  if (status != 0) return 1;
  if (action == "Dis+WSP+Acc") {
    status = DisplayNames(&EFVWSP, "No wave spectra are selected");
  } else if (action == "Dis+EqS+Acc") {
    status = DisplayNames(&EFVEQS, "No wave spectra are selected");
  } else if (action == "Dis+SNC+Acc") {
    status = DisplayNames(&EFVSNC, "No SN curves are selected");
  } else if (action == "Dis+WSF+Acc") {
    status = DisplaySpreading();
  } else if (action == "Dis+WST+Acc") {
    MSGPUT("Sorry, display of wave statistics not programmed");
    MSGUSE(0);
  } else {
    ::Illegal("EFCDIS", action, status);
  }
  // Recorded only after success, so a refresh or plot repeats the last display that worked.
  if (status == 0) {
    DACHTC("DISPLAY ACTION", action);
    DACHTC("DISPLAY ORIGIN", "KESMET");
    // Two entries of 9 characters in one string: "AllowPlot" fills its entry exactly and "Plot" is
    // padded with five blanks.
    const std::string flags = FPadded("AllowPlot", 9) + FPadded("Plot", 9);
    int stored = 0, st = 0;
    XSPTVC("SetAppFlag", flags.data(), 9, 2, stored, st);
  }
  // Once EFVBEG has succeeded, the two closing calls run even if the drawing failed. The status of
  // DWEDIS is dropped; that of DWEDRW can still fail the command.
  int st = 0;
  DWEDIS(st);
  st = 0;
  DWEDRW(st);
  return status != 0 || st != 0 ? 1 : 0;
}
