// The fatigue-results dump options: what a fatigue check writes to the dump
// and exceedance files, their names and the number of levels.
#include <algorithm>
#include <string>

#include "database/settings/zenfor.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/parameters.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/transfer.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace sf {
namespace {

// XSPTVC takes one block of texts of equal length, so each name is padded to 12 before they are
// joined.
void Flags(std::string_view key, std::initializer_list<const char*> names) {
  std::string block;
  for (const char* n : names) block += FPadded(n, 12);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), 12, static_cast<int>(names.size()), stored, st);
}

// The toggles of the dump and their entries of the dump options.
struct DumpToggle {
  const char* key;
  // Counted from 1, while dump_options is indexed from 0: entry 10 is dump_options[9].
  int entry;
};
constexpr DumpToggle kDumpToggles[] = {{"DefWblPar", 10}, {"DefHSTF", 2},   {"DefMRS", 3},
                                       {"DefDamSea", 4},  {"DefDamDir", 6}, {"DefDamHot", 5}};

// Any text other than "On" counts as off.
bool IsOn(std::string_view key) {
  FField v(35);
  int st = 0;
  XSGALT(key, v, st);
  return v.trimmed() == "On";
}

// The dialog's fill: OPENED, the dialog as it opens, with the options in
// force; otherwise after an option menu switched, with the alternatives
// that the dialog holds (the user's).
void DumpUpdate(bool opened) {
  // The flags of the two kinds of fatigue check exclude each other, so setting one goes with
  // clearing the other; with neither kind in force both are cleared.
  const RunParameters& p = RunPar();
  FField check(16);
  DAGETC("FATIGUE CHECK", check);
  if (check.trimmed() == "STOCHASTIC") {
    Flags("SetAppFlag", {"DefStocFat"});
    Flags("ClrAppFlag", {"DefDetrFat"});
  } else if (check.trimmed() == "DETERMINISTIC") {
    Flags("SetAppFlag", {"DefDetrFat"});
    Flags("ClrAppFlag", {"DefStocFat"});
  } else {
    Flags("ClrAppFlag", {"DefStocFat", "DefDetrFat"});
  }
  const bool exceedance = opened ? p.dump_options[0] : IsOn("DefProExc");
  const bool ranges = opened ? p.dump_options[10] : IsOn("DefStrRan");
  const int levels = ExceedanceLevels(p);
  int st = 0;
  // The stored number is one more than the number shown: 21 stored shows as 20. Both fields get
  // the same value because only one number is kept.
  XSPINT("DefExcLev", levels - 1, st);
  XSPINT("DefStrLev", levels - 1, st);
  XSPALT("DefProExc", exceedance ? "On" : "Off", st);
  XSPALT("DefStrRan", ranges ? "On" : "Off", st);
  Flags(exceedance || ranges ? "SetAppFlag" : "ClrAppFlag", {"DefDmpWbl"});
  FField name(80);
  DAGETC("DMP FIL NAME", name);
  const std::string_view used = name.trimmed();
  // DumpFile ends the stored name with a kind of three letters, which is taken off again here:
  // "RunDmp" shows as "Run", and a name of three characters or fewer as a blank.
  XSPTXT("DefDumpNam", used.size() > 3 ? used.substr(0, used.size() - 3) : std::string_view(" "), st);
  XSPALT("DefDmpFil", p.new_dump_file ? "New" : "Old", st);
  for (const DumpToggle& t : kDumpToggles) XSPLOG(t.key, p.dump_options[static_cast<size_t>(t.entry - 1)] ? 1 : 0, st);
}

// The file name of KIND ("Dmp" or "Pex") from NAME: its setting and the
// name of prefix (blank), name and extension.
bool DumpFile(std::string_view name, std::string_view kind, Chars<72>& file) {
  const std::string settings = kind == "Dmp" ? "DMP" : "PEX";
  FField ext(80);
  DAGETC(settings + " FIL EXT ", ext);
  const std::string full = std::string(FTrim(name)) + std::string(kind);
  const std::string joined = full + "." + std::string(FTrim(ext.view().substr(0, 71)));
  // Tested before the settings are written, so a refused name leaves them and FILE as they were.
  if (!UsableFileName("File name", joined, 72)) return false;
  DACHTC(settings + " FIL PRFX", " ");
  DACHTC(settings + " FIL NAME", full);
  DACHTC(settings + " FIL EXT ", ext.view());
  file.set(joined);
  return true;
}

// Returns 0 when accepted, 1 when a file name is refused, and the negative status of a field that
// could not be read. SFDUMP reports only the negative ones, and gives its caller status 1 for both
// kinds.
int DumpAccept() {
  RunParameters& p = RunPar();
  int st = 0, worst = 0;
  // Keeps the lowest status seen, so a positive one does not stop the accept.
  auto note = [&](int s) { worst = std::min(worst, s); };
  FField name(72);
  XSGTXT("DefDumpNam", name, st);
  if (st < 0) return st;
  if (!DumpFile(name.view(), "Dmp", p.dump_file_name) || !DumpFile(name.view(), "Pex", p.exceedance_file_name))
    return 1;
  FField state(35);
  XSGALT("DefDmpFil", state, st);
  p.new_dump_file = state.trimmed() == "New";
  const bool exceedance = IsOn("DefProExc"), ranges = IsOn("DefStrRan");
  // An option that is off counts as the number its fill showed.
  const int shown = ExceedanceLevels(p) - 1;
  int exc = shown, str = shown;
  p.dump_options[0] = exceedance;
  p.dump_options[10] = ranges;
  if (exceedance) {
    XSGINT("DefExcLev", exc, st);
    note(st);
  }
  if (ranges) {
    XSGINT("DefStrLev", str, st);
    note(st);
  }
  // The larger number serves both options. With 20 shown, ranges off and 30 entered for
  // exceedance, this stores max(30, 20) + 1 = 31.
  p.exceedence_levels = std::max(exc, str) + 1;
  if (worst < 0) return worst;
  DACHIC("EXCEEDENCE LEVELS", p.exceedence_levels);
  for (const DumpToggle& t : kDumpToggles) {
    // Starts from the value in force, and the entry changes only when the read gives status 0.
    int v = p.dump_options[static_cast<size_t>(t.entry - 1)] ? 1 : 0;
    XSGLOG(t.key, v, st);
    note(st);
    if (st == 0) p.dump_options[static_cast<size_t>(t.entry - 1)] = v != 0;
  }
  // Entry 10 needs one of the two options, matching the DefDmpWbl flag that DumpUpdate sets.
  if (!exceedance && !ranges) p.dump_options[9] = false;
  if (worst < 0) return worst;
  p.dump_options[11] = false;
  // Looks at entries 2 to 11 and sums them up in entry 12. Entry 1 alone leaves entry 12 off and
  // dump_requested as it was.
  if (std::any_of(p.dump_options.begin() + 1, p.dump_options.begin() + 11, [](bool b) { return b; })) {
    p.dump_options[11] = true;
    p.dump_requested = true;
  }
  return 0;
}

}  // namespace

}  // namespace sf

void SFDUMP(FText action, int& status) {
  status = 0;
  if (!sf::ModelOpen(status)) return;
  const std::string_view a = action.view();
  // The word is padded to the length of the action, so trailing blanks in the action do not matter
  // while the rest must match exactly.
  const bool opened = a == FPadded("Def+Dmp+Upd", static_cast<int>(a.size()));
  if (opened || a == FPadded("Def+Dmp+Opt+Upd", static_cast<int>(a.size()))) {
    sf::DumpUpdate(opened);
    return;
  }
  if (a == FPadded("Def+Dmp+Acc", static_cast<int>(a.size()))) {
    const int st = sf::DumpAccept();
    if (st < 0) {
      MSGPUT("SFDUMP Error from Glimro  STATUS: $$$$$$$$");
      MSGINT(st);
      MSGUSE(2);
    }
    status = st == 0 ? 0 : 1;
    return;
  }
  MSGPUT("Callback to SFDUMP is illegal. Action code:");
  MSGPUT(FTrim(a));
  MSGUSE(3);
  status = 1;
}
