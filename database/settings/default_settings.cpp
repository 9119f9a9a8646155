// The standard settings that a new model database receives.
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "graphics/kernel/devlst.h"

namespace {

// kDoubleReal: a double and a real setting under one key.
enum Kind { kInt, kReal, kText, kDoubleReal, kList, kDisplayDevice, kPlotDevice };

// One setting to install; kind decides which of the other fields are read. The table lists data
// alone, and the switch in DAINCD turns it into calls.
struct Entry {
  const char* key;
  Kind kind;
  // Also carries the whole numbers of kInt and kList, which are cast back to int. The device kinds
  // ignore it and work out their number when installed.
  double value;      // numbers
  const char* text;  // texts; nullptr: an argument of DAINCD (see below)
  // Handed on unchanged with the value; kList entries do not pass it.
  const char* option;
};

// A null pointer marks a text supplied by the caller. It differs from "", which is installed as an
// empty text.
constexpr const char* kArg = nullptr;

// The entries in the order of installation. Texts given as kArg take the
// argument named in the key's comment.
const std::vector<Entry>& Entries() {
  // Built once, on the first call. A key may appear twice with different kinds, as "GRA X TITLE"
  // does with a number and a text, so a key alone does not identify an entry.
  static const std::vector<Entry> e = {
      {"COMPANY NAME", kText, 0, "", ""},
      {"DISP COLOUR", kInt, 1, "", ""},
      {"DISP DESTINA", kInt, 1, "", "RESET"},
      {"DISP WI LEFT", kInt, 60, "", ""},
      {"DISP WI RIGH", kInt, 120, "", ""},
      {"DISP WI BOTT", kInt, 40, "", ""},
      {"DISP WI TOP", kInt, 100, "", ""},
      {"DISP DEVICE", kDisplayDevice, 0, "", ""},
      {"DISPLAY ACTION", kText, 0, "", ""},
      {"DISPLAY GRAPHNAM", kText, 0, "GRAPH COMMON", ""},
      {"DISPLAY ORIGIN", kText, 0, "", ""},
      {"DRAW EYE X", kReal, 0.6, "", ""},
      {"DRAW EYE Y", kReal, -1.0, "", ""},
      {"DRAW EYE Z", kReal, 0.5, "", ""},
      {"DRAW CHARACT", kInt, 1, "", ""},
      {"DRAW FONT", kInt, 0, "", ""},
      {"DRAW FONT SZ", kInt, 2, "", ""},
      {"DRAW FONT MM", kReal, 2.0, "", ""},
      {"DRAW FONT FA", kReal, 1.0, "", ""},
      {"DRAW FRAME", kInt, 0, "", ""},
      {"DRAW GRID", kInt, 1, "", ""},
      {"FIL DBS UNIT", kInt, 0, "", ""},  // the database unit
      {"FIL DMP UNIT", kInt, 7, "", ""},
      {"FIL JNL EXT", kText, 0, ".jnl", ""},
      {"FIL JNL UNIT", kInt, 9, "", ""},
      {"FIL PLO PRFX", kText, 0, kArg, ""},  // prefix
      {"FIL PLO NAME", kText, 0, kArg, ""},  // name
      {"FIL PRT PRFX", kText, 0, kArg, ""},  // prefix
      {"FIL PRT NAME", kText, 0, kArg, ""},  // name
      {"FIL PRT STAT", kInt, 0, "", "RESET"},
      {"FIL PRT UNIT", kInt, 4, "", ""},
      {"FIL PRT EXT", kText, 0, ".lis", ""},
      {"FIL RIF PRFX", kText, 0, kArg, ""},  // prefix
      {"FIL RIF NAME", kText, 0, "R1", ""},
      {"FIL RIF EXT", kText, 0, ".kin", ""},
      {"GRA BAR 3D-O", kInt, 1, "", ""},
      {"GRA BAR ABSC", kInt, 1, "", ""},
      {"GRA BAR ANNO", kInt, 1, "", ""},
      {"GRA BAR FILL", kInt, -1, "", ""},
      {"GRA BAR WIDT", kDoubleReal, 0.8, "", ""},
      {"GRA HIS COLU", kInt, 20, "", ""},
      {"GRA HIS FILL", kInt, 0, "", ""},
      {"GRA LIN L-TY", kList, -1, "", ""},
      {"GRA LIN MARK", kInt, 1, "", ""},
      {"GRA LIN M-SI", kDoubleReal, 2.0, "", ""},
      {"GRA LIN M-TY", kList, -1, "", ""},
      {"GRA PIE FILL", kInt, 0, "", ""},
      {"GRA PIE EXPL", kInt, 1, "", ""},
      {"GRA PIE SEGM", kText, 0, "", ""},
      {"GRA PIE LAB VIS", kInt, 2, "", ""},
      {"GRA PIE LAB ORI", kInt, 1, "", ""},
      {"GRA PIE LAB VAL", kInt, 2, "", ""},
      {"GRA PIE LAB POS", kInt, 2, "", ""},
      {"GRA X DEC-FO", kInt, 0, "", ""},
      {"GRA X FIX/FR", kInt, 0, "", ""},
      {"GRA X LOGLIN", kInt, 1, "", ""},
      {"GRA X MIN", kDoubleReal, 0.0, "", ""},
      {"GRA X MAX", kDoubleReal, 1.0, "", ""},
      {"GRA X TITLE", kInt, 1, "", ""},
      {"GRA X TITLE", kText, 0, "", ""},
      {"GRA Y DEC-FO", kInt, 0, "", ""},
      {"GRA Y FIX/FR", kInt, 0, "", ""},
      {"GRA Y LOGLIN", kInt, 1, "", ""},
      {"GRA Y MIN", kDoubleReal, 0.0, "", ""},
      {"GRA Y MAX", kDoubleReal, 1.0, "", ""},
      {"GRA Y TITLE", kInt, 1, "", ""},
      {"GRA Y TITLE", kText, 0, "", ""},
      {"GRA Z DEC-FO", kInt, 0, "", ""},
      {"GRA Z FIX/FR", kInt, 0, "", ""},
      {"GRA Z LOGLIN", kInt, 1, "", ""},
      {"GRA Z MIN", kDoubleReal, 0.0, "", ""},
      {"GRA Z MAX", kDoubleReal, 1.0, "", ""},
      {"GRA Z TITLE", kInt, 1, "", ""},
      {"GRA Z TITLE", kText, 0, "", ""},
      {"PLOT COLOUR", kInt, 0, "", "KEEP"},
      {"PLOT DEVICE", kPlotDevice, 0, "", ""},
      {"PLOT PAGE-SI", kInt, 4, "", ""},
      {"PLOT ORIENT", kInt, 2, "", ""},
      {"PRINT DEC-FO", kInt, 1, "", ""},
      {"PRINT DESTIN", kInt, 1, "", "RESET"},
      {"PRINT ORIENT", kInt, 2, "", ""},
      {"PRINT SCR-HE", kInt, 24, "", "RESET"},
      {"PRINT PAG-HE", kInt, 60, "", "RESET"},
      {"PROGRAM NAME", kText, 0, kArg, ""},  // program
      {"SYSTEM NAME", kText, 0, "KALIX", ""},
      {"VERSION DATE", kText, 0, kArg, ""},  // version date
      {"VERSION ID", kText, 0, kArg, ""},    // version
      {"TITLE PROG 1", kText, 0, "", "RESET"},
      {"TITLE PROG 2", kText, 0, "", "RESET"},
      {"TITLE PROG 3", kText, 0, "", "RESET"},
      {"TITLE PROG 4", kText, 0, "", "RESET"},
      {"TITLE USER 1", kText, 0, "", ""},
      {"TITLE USER 2", kText, 0, "", ""},
      {"TITLE USER 3", kText, 0, "", ""},
      {"TITLE USER 4", kText, 0, "", ""},
      {"VLD SET CMPNAM", kInt, 0, "", ""},
      {"VLD SET DISPLAY", kInt, 0, "", ""},
      {"VLD SET DRAWING", kInt, 0, "", ""},
      {"VLD SET GRA BAR", kInt, 0, "", ""},
      {"VLD SET GRA HIS", kInt, 0, "", ""},
      {"VLD SET GRA LIN", kInt, 0, "", ""},
      {"VLD SET GRA PIE", kInt, 0, "", ""},
      {"VLD SET GRA X", kInt, 0, "", ""},
      {"VLD SET GRA Y", kInt, 0, "", ""},
      {"VLD SET GRA Z", kInt, 0, "", ""},
      {"VLD SET GRAPH", kInt, 0, "", ""},
      {"VLD SET PLOT", kInt, 0, "", ""},
      {"VLD SET PRINT", kInt, 0, "", ""},
      {"VLD SET TITLE", kInt, 0, "", ""},
  };
  return e;
}

// The kernel's default device of KEY ("DISPLAY-DEFAULT", "HARDCOPY-DEFAULT").
int KernelDefault(const char* key) {
  char name[20];
  // The number starts at 0, so 0 is returned if DEVLST does not set it. The status is not passed
  // on, and the caller has just the number to go by.
  int number = 0, n = 0, status = 0;
  DEVLST(key, name, 20, &number, 1, n, status);
  return number;
}

}  // namespace

// Walks the table in order and hands each entry to the routine for its kind. The first non-zero
// status ends the run and goes back to the caller; the settings before it stay installed.
void DAINCD(std::string_view prefix, std::string_view name, std::string_view program, std::string_view version,
            std::string_view vdate, int /*iresv*/, int dbunit, int& status) {
  status = 0;
  for (const Entry& e : Entries()) {
    const std::string_view key = e.key;
    switch (e.kind) {
      case kInt: {
        // The database unit is known at run time, so the argument replaces the 0 of the table for
        // this one key. Renaming the key there without changing it here would install 0.
        const int v = key == "FIL DBS UNIT" ? dbunit : static_cast<int>(e.value);
        DADEIC(key, v, e.option, status);
        break;
      }
      // The table holds doubles, so the value is narrowed to the single precision of a real
      // setting.
      case kReal: DADERC(key, static_cast<float>(e.value), e.option, status); break;
      case kDoubleReal:
        DADEDC(key, e.value, e.option, status);
        // The real is stored after the double has succeeded, since this call would otherwise
        // overwrite the error in status. "GRA BAR WIDT" thus gets 0.8 twice, once in each
        // precision.
        if (status == 0) DADERC(key, static_cast<float>(e.value), e.option, status);
        break;
      case kText: {
        // The null test comes first because building a string_view from a null pointer is
        // undefined.
        std::string_view text = e.text ? std::string_view(e.text) : std::string_view();
        if (!e.text) {
          if (key == "FIL PLO NAME" || key == "FIL PRT NAME") {
            text = name;
          } else if (key == "PROGRAM NAME") {
            text = program;
          } else if (key == "VERSION DATE") {
            text = vdate;
          } else if (key == "VERSION ID") {
            text = version;
          } else {
            // The prefix is the fallback for the three PRFX keys. A new kArg entry with no branch
            // of its own would silently receive the prefix as well.
            text = prefix;
          }
        }
        DADETC(key, text, e.option, status);
        break;
      }
      case kList: {
        int values[20];
        // The one table value fills the whole list, so "GRA LIN L-TY" gets twenty times -1.
        for (int& v : values) v = static_cast<int>(e.value);
        DACHIA(key, 20, values, 1, status);
        break;
      }
      case kDisplayDevice: {
        // The entry is passed over when DAKEYX reports the key, so a device already set is not
        // replaced by a default. The break leaves the switch with status still 0, and the loop
        // goes on.
        if (DAKEYX("IC", key)) break;
        char dname[20];
        // The number is set before the call because it is the question: DEVLST is asked for the
        // name of device 72, and just the status of the answer matters.
        int number = 72, n = 0, st = 0;
        DEVLST("DEVICE-NAME", dname, 20, &number, 1, n, st);
        // Device 72 is taken when the kernel knows it, which a status of 0 or more tells. A
        // negative status falls back to the kernel's own display default. This status is kept
        // apart in st, so an unknown device does not end the installation.
        const int device = st >= 0 ? 72 : KernelDefault("DISPLAY-DEFAULT");
        DADEIC(key, device, e.option, status);
        break;
      }
      case kPlotDevice:
        if (DAKEYX("IC", key)) break;
        // The plot device has no preferred number and takes the kernel's hardcopy default
        // directly.
        DADEIC(key, KernelDefault("HARDCOPY-DEFAULT"), e.option, status);
        break;
    }
    // Tested after each entry, because the next call would overwrite the status and hide the
    // failure.
    if (status != 0) return;
  }
}
