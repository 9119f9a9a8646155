// The plot-file opener: the hardcopy plot file named by the settings store,
// opened on unit device / 100 and kept while the settings do not change.
#include <climits>
#include <string>

#include "database/settings/zenfor.h"
#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace dv {

namespace {

struct Opener {
  int device = 0;    // device number of the open plot file, 0 none
  std::string name;  // its full name
};

Opener& Op() {
  static Opener o;
  return o;
}

// Reports a refused open as one message: heading, file name, then the reason and the I/O status
// where there are any.
void Refuse(const std::string& name, std::string_view reason, int iostat = 0) {
  MSGPUT("Error when opening plot file");
  MSGPUT(name);
  if (!reason.empty()) MSGPUT(reason);
  if (iostat != 0) MSGOPR(iostat);
  MSGUSE(2);
}

}  // namespace

void ResetPlotOpener() { Op() = Opener{}; }

}  // namespace dv

using namespace dv;

// Compares the settings with the plot file on record and reopens when they differ. The order
// matters: check the settings, close the old file, test the new unit, open, and record the result
// last.
void VXPLOF() {
  Opener& op = Op();
  constexpr int kMissing = INT_MIN;
  int device = kMissing, stat = kMissing;
  DAGEIC("GRA PLO DEVI", device);
  DAGEIC("GRA PLO STAT", stat);
  // A text setting that is missing keeps the NUL characters put in it.
  FField program(50, std::string(50, '\0')), prefix(50, std::string(50, '\0')), name(50, std::string(50, '\0')),
      ext(4, std::string(4, '\0'));
  DAGETC("PROGRAM NAME", program.text());
  DAGETC("FIL PLO PRFX", prefix.text());
  DAGETC("FIL PLO NAME", name.text());
  DAGETC("FIL PLO EXT ", ext.text());
  const std::string full = std::string(prefix.trimmed()) + std::string(name.trimmed()) + std::string(ext.trimmed());
  const bool missing = device == kMissing || stat == kMissing || program.view()[0] == '\0' ||
                       prefix.view()[0] == '\0' || name.view()[0] == '\0' || ext.view()[0] == '\0';
  if (missing) {
    Refuse(full, "A plot-file setting is missing.");
    return;
  }
  // A status of 0 forces a new open even when device and name are unchanged.
  if (device == op.device && full == op.name && stat != 0) return;
  // Device 1013 means unit 10 and, by its last two digits 13, an unformatted file; other endings
  // open a formatted one.
  const int unit = device / 100;
  const bool closed = stat != 0 && op.device != 0;
  if (closed) {
    const int old = op.device / 100;
    int ios = 0;
    // The old unit is closed only while it still holds the recorded file, so another file opened
    // there since is left alone.
    if (rt::InquireUnit(old).file == op.name) BRCLOS(old, ios);
  }
  std::string why;
  if (unit < 1) {
    why = "The plot device number must be 100 or more (unit = device number / 100).";
  } else if (unit == rt::kStdInUnit || unit == rt::kStdOutUnit) {
    why = "The unit of the plot device is the program's standard input or output.";
  } else if (rt::InquireUnit(unit).open) {
    // Tested after the close above, so a new plot file can reuse the unit of the old one.
    why = "The unit of the plot device is open on another file.";
  }
  const std::string identity = FPadded(std::string(program.trimmed()) + "-PLOT", 55);
  int ios = 0;
  if (why.empty()) {
    BRPROT("PUT-IDENT", identity, prefix.view(), name.view());
    BROPEN(unit, prefix.view(), name.view(), ext.view(), "UNKNOWN", device % 100 == 13 ? "UNFORMATTED" : "FORMATTED",
           ios);
  }
  if (!why.empty() || ios != 0) {
    if (why.empty()) BRPROT("PUT-IDENT", identity, prefix.view(), name.view());
    Refuse(full, why, ios);
    // The old file has been given up and no new one took its place, so the status and the record
    // both go back to none. Otherwise the next call could take the old file for an open one.
    if (closed) {
      DACHIC("GRA PLO STAT", 0);
      op = Opener{};
    }
    return;
  }
  DACHIC("GRA PLO STAT", 1);
  op.device = device;
  op.name = full;
}
