/*
 * Tracks the output devices used in a run and the single plot file or printer connection that can
 * be open at a time, and holds some page and text settings. A device number is variant x 100 +
 * type: the list stores the full number, while the kernel is called with the type. DWSDEV makes
 * its checks and leaves the switch to MakeCurrent, which DWOFIL also uses when closing. DWOFIL
 * derives name and kind of the file from the current device and records in the shared state what a
 * later CLOSE needs.
 */
#include "graphics/display/devices.h"

#include <algorithm>
#include <string>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/drivers/system_interface.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/ftext.h"

namespace dw {
namespace {

enum class Kind { kNone, kPrinter, kRecord, kByte };

struct PlotKind {
  Kind kind = Kind::kNone;
  std::string_view extension;
  std::string_view form;
};

PlotKind KindOf(int device) {
  const int type = device % 100;
  // Variants below 2 count as 2, so devices 35 and 235 both give .CGMC, while 335 gives .CGM and
  // 435 a formatted record file.
  const int variant = std::max(device / 100, 2);
  switch (type) {
    case 6: return {Kind::kPrinter, ".WINP", ""};
    case 9: return {Kind::kByte, ".HP74", ""};
    case 13: return {Kind::kRecord, ".PLO", "UNFORMATTED"};
    case 35:
      if (variant == 2) return {Kind::kByte, ".CGMC", ""};
      if (variant == 3) return {Kind::kByte, ".CGM", ""};
      if (variant == 4) return {Kind::kRecord, ".CGMT", "FORMATTED"};
      return {};
    case 80: return {Kind::kByte, ".HP70", ""};
    case 87: return {Kind::kByte, ".LN03", ""};
    case 90: return {Kind::kByte, ".PS", ""};
    case 93: return {Kind::kByte, ".HPG2", ""};
    default: return {};
  }
}

int Find(int device) {
  const State& s = S();
  for (int i = 0; i < s.ndevices; ++i)
    if (s.devices[i].number == device) return i;
  return -1;
}

int Append(int device) {
  State& s = S();
  // Once all ten places are taken the last one is reused, and the device it held is no longer
  // found.
  const int at = s.ndevices < kDevices ? s.ndevices++ : kDevices - 1;
  s.devices[at] = {device, 0};
  return at;
}

}  // namespace

// The kernel is told to select only a device already marked initialised; a new one is just added
// to the list with its flag at 0.
void MakeCurrent(int device) {
  State& s = S();
  s.device = device;
  const int at = Find(device);
  if (at >= 0 && s.devices[at].initialised != 0) SELDEV(device % 100);
  if (at < 0) Append(device);
  s.hardcopy = IsHardcopy(device) ? 1 : 0;
}

bool IsHardcopy(int device) {
  switch (device % 100) {
    case 6:
    case 9:
    case 13:
    case 35:
    case 80:
    case 87:
    case 90:
    case 93: return true;
    default: return false;
  }
}

}  // namespace dw

using dw::S;

void DWSDEV(int device, int& status) {
  const dw::Traced traced("DWSDEV", device);
  if (DWWCHK("Initialized", 0, 1, "DWSDEV") != 0 || DWWCHK("Drawing", 1, 1, "DWSDEV") != 0) {
    status = -2;
    return;
  }
  // A placeholder driver would stop the program at the first drawing.
  int answer = 0;
  INQDRV(device % 100, answer);
  if (answer != 1) {
    MSGPUT("Device $$$$$ has no driver in this system.");
    MSGINT(device);
    MSGUSE(2);
    status = -3;
    return;
  }
  status = 0;
  dw::MakeCurrent(device);
}

// Works on the current device, so a caller that means another one must make it current first, as
// DWOFIL does when closing.
void DWWDEV(std::string_view option, int& value) {
  const dw::Traced traced("DWWDEV", option);
  dw::State& s = S();
  const std::string_view o = FTrim(option);
  int at = dw::Find(s.device);
  if (o == "PUTini") {
    if (at < 0) at = dw::Append(s.device);
    s.devices[at].initialised = value;
  } else if (o == "GETini") {
    value = at < 0 ? 0 : s.devices[at].initialised;
  } else {
    MSGPUT("Error in DWWDEV:");
    MSGPUT("Unknown option :");
    dw::Add(option);
    MSGUSE(2);
  }
}

int DWWGDV() { return S().device; }

void DWOFIL(std::string_view option, int& status) {
  const dw::Traced traced("DWOFIL", option);
  status = 0;
  dw::State& s = S();
  const dw::PlotKind k = dw::KindOf(s.device);
  const std::string_view o = FTrim(option);
  if (o != "OPEN" && o != "CLOSE") {
    MSGPUT("DWOFIL called with illegal OPTION:");
    dw::Add(option);
    MSGUSE(2);
    status = -1;
    return;
  }
  if (k.kind == dw::Kind::kNone) {
    status = 1;
    return;
  }
  if (o == "OPEN") {
    FField full(72);
    BRCONC(s.plot_prefix, s.plot_name, k.extension, full);
    const std::string name(FTrim(full.view()));
    // Opening the file that is already open succeeds without doing anything, so a repeated OPEN
    // does not start the file afresh.
    if (!s.plot.name.empty() && s.plot.name == name) return;
    if (!s.plot.name.empty()) {
      // When the nested CLOSE goes through it restores the current device, so s.device below is
      // still the one to open for.
      DWOFIL("CLOSE", status);
      // A record file that could not be closed stays open.
      if (status != 0 && !s.plot.name.empty()) return;
    }
    int handle = 0;
    if (k.kind == dw::Kind::kRecord) {
      BRPROT("PUT-IDENT", "PLOVEN-PLOT", "", "");
      int iostat = 0;
      BROPEN(s.plot_unit, "", name, "", "NEW", k.form, iostat);
      if (iostat != 0) {
        MSGPUT("Ploven error: Cannot open plot file (record I/O)");
        dw::Add(name);
        MSGOPR(iostat);
        MSGUSE(2);
        status = -2;
        return;
      }
      handle = s.plot_unit;
    } else if (k.kind == dw::Kind::kByte) {
      handle = NITTTY(s.device % 100, name);
      if (handle < 0) {
        MSGPUT("Ploven error: Cannot open plot file (byte I/O)");
        dw::Add(name);
        MSGPUT("Error from VRAX:NITTTY = $$$$$$$");
        MSGINT(handle);
        MSGUSE(2);
        status = -3;
        return;
      }
    }
    // Set only after the opening succeeded, because a non-empty name is what marks a plot as open.
    // A printer has no file, but its name is kept so that CLOSE still releases the device.
    s.plot = {name, s.device, k.kind == dw::Kind::kRecord, k.kind != dw::Kind::kPrinter, handle};
    if (k.kind == dw::Kind::kPrinter) {
      MSGPUT("Online printer connected");
    } else {
      MSGPUT("Opened plot file:");
      dw::Add(name);
    }
    MSGUSE(0);
    return;
  }
  if (s.plot.name.empty()) return;
  const int current = DWWGDV();
  // The plot may belong to a device other than the current one, and DWWDEV looks only at the
  // current one.
  dw::MakeCurrent(s.plot.device);
  const int type = s.plot.device % 100;
  int ini = 0;
  DWWDEV("GETini", ini);
  // The release comes before the file is closed, since no output can reach the handle afterwards.
  if (ini != 0) {
    SELDEV(type);
    RLSDEV(type);
  }
  if (s.plot.record) {
    int iostat = 0;
    BRCLOS(s.plot.handle, iostat);
    // A failed record close returns with s.plot intact, so the file still counts as open.
    if (iostat != 0) {
      MSGPUT("Ploven error: Cannot close plot file (record I/O)");
      dw::Add(s.plot.name);
      MSGPUT("plot file unit = $$$$$");
      MSGINT(s.plot.handle);
      MSGOPR(iostat);
      MSGUSE(2);
      rt::CountFailure();
      status = -4;
      return;
    }
  } else if (s.plot.file && VXSCLS(s.plot.handle) != 0) {
    // A write or the close failed: the file is not what it should be.
    MSGPUT("Ploven error: Cannot close plot file (byte I/O)");
    dw::Add(s.plot.name);
    MSGUSE(2);
    rt::CountFailure();
    // Unlike a record file, a byte file is given up after a failure: s.plot is cleared below, so
    // another file can be opened, while STATUS keeps -4.
    status = -4;
  }
  if (status == 0) {
    if (s.plot.file) {
      MSGPUT("Closed plot file:");
      dw::Add(s.plot.name);
    } else {
      MSGPUT("Plot flushed to printer");
    }
    MSGUSE(0);
  }
  s.plot = dw::PlotFile{};
  int zero = 0;
  // Must come before the switch back: DWWDEV would otherwise clear the wrong entry, or MakeCurrent
  // would select a device that has just been released.
  DWWDEV("PUTini", zero);
  dw::MakeCurrent(current);
}

void DWOWWS(std::string_view option, int win[4], int& status) {
  const dw::Traced traced("DWOWWS", option);
  dw::State& s = S();
  const char l = Letter(option);
  status = 0;
  if (l == 'G') {
    std::copy_n(s.workstation, 4, win);
    return;
  }
  if (l != 'P') {
    MSGPUT("DWOWWS called with unimplemented option:");
    dw::Add(option);
    MSGUSE(2);
    return;
  }
  // Each failed check overwrites STATUS, so the last one is reported: left 130 with right 50 sets
  // -1 and then -5. The window is stored only when all six checks pass.
  if (win[0] < 0 || win[0] > 120) status = -1;
  if (win[1] < 0 || win[1] > 120) status = -2;
  if (win[2] < 0 || win[2] > 100) status = -3;
  if (win[3] < 0 || win[3] > 100) status = -4;
  if (win[1] - win[0] < 1) status = -5;
  if (win[3] - win[2] < 1) status = -6;
  if (status == 0) std::copy_n(win, 4, s.workstation);
}

void DWOPSC(std::string_view option, int& scale) {
  const dw::Traced traced("DWOPSC", option);
  dw::State& s = S();
  const char l = Letter(option);
  if (l == 'G') {
    scale = s.page_size;
  } else if (l == 'P') {
    // 0 asks for the default size 4 and SCALE itself stays 0; an illegal value leaves the stored
    // size alone.
    if (scale == 0) {
      s.page_size = 4;
    } else if (scale >= 1 && scale <= 5) {
      s.page_size = scale;
    } else {
      MSGPUT("DWOPSC called with illegal plot scale:");
      MSGAIN(1, scale);
      MSGUSE(2);
    }
  } else {
    MSGPUT("DWOPSC called with unimplemented option:");
    dw::Add(option);
    MSGUSE(2);
  }
}

void DWOESC(std::string_view option, char& character) {
  const dw::Traced traced("DWOESC", option);
  const char l = Letter(option);
  if (l == 'G') {
    character = S().escape;
  } else if (l == 'P') {
    // The kernel takes printable characters only; another would stop the
    // program.
    if (character < 33 || character > 126) {
      MSGPUT("DWOESC: the escape character must be printable; code $$$ refused.");
      // Where char is signed, the cast shows codes above 127 as positive numbers: -23 is printed
      // as 233.
      MSGINT(static_cast<unsigned char>(character));
      MSGUSE(2);
      return;
    }
    // The state's copy answers GET and the kernel gets the same character; setting one alone would
    // let them differ.
    S().escape = character;
    CESCAP(static_cast<unsigned char>(character));
  } else {
    MSGPUT("DWOESC called with unimplemented option:");
    dw::Add(option);
    MSGUSE(2);
  }
}
