/*
 * Switches callers in and out of the module's database directory, defines the module's tables and
 * creates its default settings. EFSDIR keeps one static record: it learns the module directory
 * once, saves the caller's directory on "EF" and goes back to it on "RESET". The table routines
 * are field lists handed to Define and do not switch directories themselves, so the wanted
 * directory must be current before they are called.
 */
#include "environment/tables.h"

#include <string>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/version.h"

void VERSION_3(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"KESMET", "Environment and Fatigue module", "3.5-11", "11-MAY-2009"});
}

namespace {

// The module directory and the caller's directory saved by "EF".
struct DirectoryState {
  // module_dir is -1 while unknown, 0 after "INSTALL" and otherwise the directory number found
  // through the settings store. active is 1 between "EF" and "RESET", and the saved pair has
  // meaning only then.
  int active = 0;
  int saved_unit = -1;
  int saved_dir = -1;
  int module_dir = -1;
  int module_unit = 0;
};

DirectoryState& Dir() {
  static DirectoryState s;
  return s;
}

}  // namespace

void env::ResetDirectoryForTests() { Dir() = DirectoryState{}; }

void EFSDIR(std::string_view option, int& status) {
  status = 0;
  DirectoryState& s = Dir();
  const std::string_view opt = FTrim(option);
  // The lookup runs for "RESET" and unknown options too, since only "INSTALL" is exempt. Once
  // module_dir has left -1 it is not repeated.
  if (s.module_dir == -1 && opt != "INSTALL") {
    int ival = 0;
    DASDIR("DA", ival);
    if (ival != 0) {
      MSGPUT("PROGRAMMING ERROR:");
      MSGATX(1, "EFSDIR cannot be called with an option other");
      MSGATX(1, "than INSTALL before DASDIR has been");
      MSGATX(1, "called with the INSTALL option.");
      MSGSYS("EFSDIR");
    }
    // This must stand between the two DASDIR calls: it reads the current directory while that is
    // the settings store's, and the "RESET" after it gives the caller's back.
    DSCDIR(s.module_unit, s.module_dir);
    DASDIR("RESET", ival);
  }
  if (opt == "INSTALL") {
    s.module_dir = 0;
  } else if (opt == "EF") {
    // A second "EF" before "RESET" returns with status 0 and leaves the saved directory alone.
    // Saving again would record the module directory as the caller's, and "RESET" could no longer
    // find the way back.
    if (s.active != 0) return;
    DSCDIR(s.saved_unit, s.saved_dir);
    // Set before the checks below, so the switch also counts as active when there was nothing to
    // change or status is -1, and a "RESET" is what ends it.
    s.active = 1;
    if (s.saved_dir == s.module_dir) return;
    // Directory 0 (only "INSTALL" records it) is no directory to switch to.
    if (s.module_dir < 1) {
      status = -1;
      return;
    }
    int ierr = 0;
    DSDIRC(s.saved_unit, s.module_dir, ierr);
  } else if (opt == "RESET") {
    if (s.active == 0) return;
    s.active = 0;
    // Nothing to undo when the caller was in the module directory already, or when no directory
    // was current at the time of "EF" (a saved number below 1).
    if (s.saved_dir == s.module_dir || s.saved_dir < 1) return;
    int ierr = 0;
    DSDIRC(s.saved_unit, s.saved_dir, ierr);
  } else {
    status = -2;
  }
}

namespace {

// One field of a table definition; JNONE where a size does not apply.
struct FieldDef {
  const char* name;
  int kind;
  int array;
  int text;
  const char* description;
};

bool Dynamic(int kind) { return kind == JIARD || kind == JRARD || kind == JDARD || kind == JCARD; }

void Define(const char* table, const char* description, std::initializer_list<FieldDef> fields) {
  int idtab = 0;
  DSTAB(idtab, table, JINIT, FPadded(description, 72));
  for (const FieldDef& f : fields) {
    int idfld = 0;
    const std::string name = FPadded(f.name, 16), text = FPadded(f.description, 72);
    // Dynamic arrays take no sizes at definition, so the array and text columns of their rows are
    // not used. The other kinds go to DSFLD with both.
    if (Dynamic(f.kind)) {
      DEDYFD(idfld, name, f.kind, text);
      continue;
    }
    // Only key fields get an index table argument of 0 and the 1000 after it; for plain fields
    // both are JNONE.
    const bool key = f.kind == JCKEY || f.kind == JIKEY;
    int iktab = key ? 0 : JNONE;
    DSFLD(idfld, name, f.kind, iktab, key ? 1000 : JNONE, f.array, f.text, text);
  }
}

constexpr int N = JNONE;

}  // namespace

void EFDFUN(int& status) {
  status = 0;
  // The text is three lines of 72 characters, so callers pass a block of 216. The abscissas and
  // ordinates are dynamic, which lets a stored function be replaced by a longer or shorter one,
  // while the parameters keep the room given when the record is made.
  Define("FUN", "Function table name is FUN",
         {{"FUN.NAM", JCKEY, N, 8, "Function name (JCKEY)"},
          {"FUN.TXT", JCAFF, 3, 72, "Function text (JCAFF)"},
          {"FUN.TYP", JCVAF, N, 16, "Function type (JCVAF)"},
          {"FUN.SCL", JIARF, 2, N, "Axes scale (JIARF)"},
          {"FUN.PAR", JRARV, N, N, "Function parameters (JRARV)"},
          {"FUN.FRQ", JRARD, N, N, "Function abscissa values (JRARD)"},
          {"FUN.AMP", JRARD, N, N, "Function ordinate values (JRARD)"}});
}

void EFDFWD(int& status) {
  status = 0;
  // The integer key rises with the angle, so reading in key order gives ascending directions: -45
  // degrees has key 31500 and 0 degrees 36000. The angle itself is kept apart, in radians as
  // EFGDIR reads it.
  Define("FWD", "Frequency wave direction table name is FWD",
         {{"FWD.DIR", JIKEY, N, N, "Frequency wave direction (JIKEY)"},
          {"FWD.TXT", JCVAF, N, 72, "Frequency wave direction text (JCVAF)"},
          {"FWD.ANG", JRVAR, N, N, "Frequency wave direction angle (JRVAR)"},
          {"FWD.PRB", JRVAR, N, N, "Frequency wave direction probability (JRVAR)"},
          {"FWD.STA", JCVAF, N, 8, "Wave statistics (JCVAF)"},
          {"FWD.OMG", JRARV, N, N, "List of angular frequencies (JRARV)"},
          {"FWD.RES", JIARV, N, N, "List of result cases (JIARV)"}});
}

void EFDSNC(int& status) {
  status = 0;
  Define("SNC", "S-N curve table name is SNC",
         {{"SNC.NAM", JCKEY, N, 8, "S-N curve name (JCKEY)"},
          {"SNC.TXT", JCVAF, N, 72, "S-N curve text (JCVAF)"},
          {"SNC.TYP", JCVAF, N, 72, "S-N curve type (JCVAF)"},
          {"SNC.OPT", JCAFF, 2, 72, "S-N curve options (JCAFF)"},
          {"SNC.PAR", JRARF, 10, N, "S-N curve parameters (JRARF)"},
          {"SNC.THI", JRARF, 3, N, "S-N thickness correction parameters (JRARF)"},
          {"SNC.UTS", JIVAR, N, N, "S-N curve units index (JIVAR)"},
          {"SNC.SLK", JRVAR, N, N, "Standard deviation of log(K0) (JRVAR)"}});
}

void EFDWST(int& status) {
  status = 0;
  // HSI, TZI, PRB, SPC and SPR run in parallel: the same position in them describes one sea state,
  // so they must be kept equally long.
  Define("WST", "Wave statistics table name is WST",
         {{"WST.NAM", JCKEY, N, 8, "Wave statistics name (JCKEY)"},
          {"WST.TXT", JCVAF, N, 72, "Wave statistics text (JCVAF)"},
          {"WST.TYP", JCVAF, N, 72, "Wave statistics type (JCVAF)"},
          {"WST.PAR", JRARV, N, N, "Wave statistics parameters (JRARV)"},
          {"WST.HSI", JRARD, N, N, "Hs value (JRARD)"},
          {"WST.TZI", JRARD, N, N, "Tz value (JRARD)"},
          {"WST.PRB", JRARD, N, N, "Probability of occurence of ith seastate (JRARD)"},
          {"WST.SPC", JCARD, N, N, "Spectrum shape of ith seastate (JCARD)"},
          {"WST.SPR", JCARD, N, N, "Spreading function of ith seastate (JCARD)"},
          {"WST.ASP", JCVAF, N, 72, "Spectrum of all parameter scatter (JCVAF)"},
          {"WST.INP", JCVAF, N, 72, "Input type of scatter (JCVAF)"}});
}

void EFDEQD(int& status) {
  status = 0;
  // The damping and spectrum fields are 8 characters wide, the width of the FUN.NAM key, so they
  // can hold function names.
  Define("EQD", "Earthquake data table name is EQD",
         {{"EQD.NAM", JCKEY, N, 8, "Global direction (JCKEY)"},
          {"EQD.DMP", JCVAF, N, 8, "Earthquake damping function (JCVAF)"},
          {"EQD.SPC", JCVAF, N, 8, "Earthquake spectrum (JCVAF)"},
          {"EQD.SCL", JRVAR, N, N, "Earthquake spectrum scale factor (JRVAR)"}});
}

void EFDSET(int& status) {
  status = 0;
  struct Setting {
    const char* key;
    char type;  // 'T' text, 'I' integer, 'R' real
    float value;
  };
  static const Setting kSettings[] = {
      {"DISPLAY ID Name", 'T', 0},        {"ABSCISSA AXIS", 'I', 1},       {"ORDINATE VALUES", 'I', 1},
      {"RAINFLOW OPTION", 'I', 0},        {"RAINFLOW NOF STEPS", 'I', 14}, {"RAINFLOW SEED", 'I', 123456},
      {"RAINFLOW TIME STEPS", 'R', 0.2f}, {"GRAVITY", 'R', 9.81f},         {"WATER DENSITY", 'R', 1025.0f},
      {"TOLERANCE HS", 'R', 0.01f},       {"TOLERANCE TZ", 'R', 0.01f},    {"TOLERANCE FR", 'R', 0.001f},
      {"TOLER DIR DEG", 'R', 0.005f},     {"TOLER FROUDE", 'R', 0.0005f},  {"DISPLAY ID Space", 'R', 1.0f}};
  // The values are stored as float whatever the type. The integers survive the cast back because
  // they lie far below 2^24 = 16777216, up to which a float holds whole numbers exactly; a larger
  // default would need another column. For texts the value is ignored and 80 blanks are stored.
  for (const Setting& s : kSettings) {
    int st = 0;
    switch (s.type) {
      case 'T': DADETC(s.key, std::string(80, ' '), " ", st); break;
      case 'I': DADEIC(s.key, static_cast<int>(s.value), " ", st); break;
      default: DADERC(s.key, s.value, " ", st); break;
    }
    if (st != 0) {
      status = 1;
      return;
    }
  }
}
