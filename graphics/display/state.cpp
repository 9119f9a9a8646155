/*
 * Holds the one shared state of the display system and the calls that start, check and end it.
 * DWINIT fills the state with defaults, marks it initialised and creates the reserved graph;
 * DWEXIT closes the devices and frees the pick buffer. DWWCHK tests a named condition against that
 * state and can report a programming error. The small accessors in between give the selected
 * display, any display by type and number, and copies of the state for tests.
 */
#include <algorithm>
#include <cstdio>

#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/display_testing.h"
#include "graphics/display/graphs.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/version.h"
#include "runtime/text/wf_padded.h"

namespace dw {

namespace {

// The position in this table is the condition number used by Holds, and the two message tables
// below run in the same order. A new condition has to go into all four places.
constexpr std::string_view kStateNames[12] = {"Initialized", "Drawing",      "Drawing DIS",  "Drawing 2D",
                                              "Drawing 3D",  "Drawing GRA",  "Selected DIS", "Selected 2D",
                                              "Selected 3D", "Selected GRA", "Device Init",  "Colour Init"};

constexpr std::string_view kAbsent[12] = {"Ploven has not been initialized",
                                          "DWBDRW has not been called",
                                          "A display is not being drawn",
                                          "Not drawing in a 2D display",
                                          "Not drawing in a 3D display",
                                          "Not drawing in a graph display",
                                          "No display is currently selected",
                                          "No 2D display is selected",
                                          "No 3D display is selected",
                                          "No graph display is selected",
                                          "No display device has been initialized",
                                          "The colour table has not been initialized"};

constexpr std::string_view kPresent[12] = {
    "Ploven has already been initialized",   "DWBDRW has already been called",
    "A display is currently being drawn",    "A 2D display is currently being drawn",
    "A 3D display is currently being drawn", "A graph display is currently being drawn",
    "A display is currently selected",       "A 2D display is currently selected",
    "A 3D display is currently selected",    "A graph display is currently selected",
    "A display device has been initialized", "The colour table has been initialized"};

// N runs from 1 to 12. A drawing value of -1 means no drawing is open, 0 one that is open without
// a display, and above 0 the type of the display being drawn.
bool Holds(int n) {
  const State& s = S();
  int ini = 0;
  switch (n) {
    case 1: DWWINI(0, ini); return ini == 0;
    case 2: return s.drawing >= 0;
    case 3: return s.drawing > 0;
    case 4: return s.drawing == 2;
    case 5: return s.drawing == 3;
    case 6: return s.drawing == 1;
    case 7: return s.sel_type > 0;
    case 8: return s.sel_type == 2;
    case 9: return s.sel_type == 3;
    case 10: return s.sel_type == 1;
    case 11: {
      int value = 0;
      DWWDEV("GETini", value);
      return value != 0;
    }
    default: return s.colours.count > 0;
  }
}

}  // namespace

// Built at the first call, so it is ready whichever routine comes first.
State& S() {
  static State s;
  return s;
}

// Types outside 0..3 are clamped: a negative one gives the empty text, a larger one gives 3D.
std::string_view TypeText(int t) {
  static constexpr std::string_view kTypes[4] = {"", "GRAPH", "2D", "3D"};
  return kTypes[std::clamp(t, 0, 3)];
}

// Null when nothing is selected. Display numbers count from 1 while the array counts from 0.
Display* Selected() {
  State& s = S();
  if (s.sel_type < 1 || s.sel_num < 1) return nullptr;
  return &s.displays[s.sel_type][s.sel_num - 1];
}

// Neither index is checked, so the caller must pass an existing type and a number of at least 1.
Display& At(int type, int number) { return S().displays[type][number - 1]; }

void Identity(float m[16]) {
  // In a 4 by 4 matrix the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void Add(std::string_view text) { MSGATX(1, text); }

bool IsReserved(int type, int number) { return type == kGraph && number == S().reserved; }

void ResetForTests() { S() = State{}; }
std::function<bool()> SnapshotForTests() {
  // The state is copied into the closure, so it can be restored more than once from the same
  // snapshot.
  return [kept = S()] {
    S() = kept;
    return true;
  };
}

std::string Traced::Arg(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

std::string Traced::Arg(std::string_view t) { return "\"" + std::string(FTrim(t)) + "\""; }

void SetCallLog(bool on) { S().log_on = on; }
const std::vector<std::string>& CallLog() { return S().calls; }
void ClearCallLog() { S().calls.clear(); }

}  // namespace dw

using dw::S;

void VERSION_2(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date, {"PLOVEN", "", "2.3-09", " 1-MAR-2004"});
}

int DWWCHK(std::string_view state, int flag, int report, std::string_view routine) {
  const dw::Traced traced("DWWCHK", state, flag, report, routine);
  const int n = WFABBR(state, dw::kStateNames, 12);
  if (n < 1) {
    MSGPUT("Illegal OPTION used in call to DWWCHK:");
    dw::Add(state);
    MSGUSE(2);
    return 1;
  }
  const bool holds = dw::Holds(n);
  // FLAG 0 demands that the condition holds, any other value that it does not. DWEXIT asks for
  // "Initialized" with 0: before a start the condition is false, false equals false, and the
  // result is 1. An unknown name also returns 1, whatever REPORT says.
  const bool broken = holds == (flag != 0);
  if (broken && report != 0) {
    MSGPUT("Programming error using Ploven");
    if (WFLENT(routine) > 0) {
      dw::Add("routine:");
      dw::Add(routine);
    }
    MSGPUT(flag == 0 ? dw::kAbsent[n - 1] : dw::kPresent[n - 1]);
    MSGUSE(2);
  }
  return broken ? 1 : 0;
}

// Option 1 sets the mark; any other only reads it, with status 0 when set and -1 when not.
void DWWINI(int option, int& status) {
  const dw::Traced traced("DWWINI", option);
  if (option == 1) {
    S().initialised = true;
    status = 0;
    return;
  }
  status = S().initialised ? 0 : -1;
}

void DWINIT(std::string_view program, std::string_view version, std::string_view title, int unit, int& status) {
  const dw::Traced traced("DWINIT", program, version, title, unit);
  dw::State& s = S();
  // Devices a former start left open are closed: the coming drawings open
  // them again.
  if (s.initialised) dw::CloseDevices();
  const char dummy[20] = {'D', 'U', 'M', 'M', 'Y', ' ', ' ', ' ', ' ', ' ',
                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const float none[3] = {0, 0, 0};
  DWWCDF("Default", 0, std::string_view(dummy, 20), none);
  s.rotated_text = 0;
  s.label_align = 0;
  s.label_angle = 0.0f;
  s.node_label_just = 1;
  if (s.first_call) {
    VRAX();
    s.first_call = false;
  }
  char at = '@';
  DWOESC("PUT", at);
  s.plot_prefix = FPadded("", 72);
  const std::string_view trimmed = FTrim(program);
  const bool blank_inside = trimmed.find(' ') != std::string_view::npos || trimmed.empty();
  // A name that is empty or has a blank inside cannot serve as the plot name: "BEAM" is kept, "MY
  // PROG" becomes PLOVEN.
  s.plot_name = FPadded(blank_inside ? std::string_view("PLOVEN") : trimmed, 72);
  for (std::string& t : s.titles) t = FPadded("", 60);
  s.program = FPadded(program, 50);
  s.version = FPadded(version, 50);
  s.titles[1] = FPadded(title, 60);
  // A bad unit leaves here before the mark is set, so a first start stays uninitialised. The plot
  // name, titles and program texts have already been replaced by then.
  if (unit < 1 || unit > 99) {
    MSGPUT("Error in DWINIT: ");
    MSGPUT("Illegal plot file unit specified : $$$");
    MSGINT(unit);
    MSGPUT("Unit should be in range [1,99].");
    MSGUSE(0);
    status = -1;
    return;
  }
  s.sel_type = 0;
  s.sel_num = 0;
  s.plot_unit = unit;
  s.drawing = -1;
  for (int t = 1; t <= 3; ++t) s.counter[t] = 1;
  DWKCUR(-1);
  DWKVEC(-1);
  // Graphs have no eye point, so only the 2D and 3D displays are reset.
  for (int t = 2; t <= 3; ++t)
    for (dw::Display& d : s.displays[t]) {
      d.eye[0] = 0.6f;
      d.eye[1] = -1.0f;
      d.eye[2] = 0.5f;
      d.position_pending = 1;
    }
  s.workstation[0] = 50;
  s.workstation[1] = 120;
  s.workstation[2] = 30;
  s.workstation[3] = 100;
  int page = 0;
  DWOPSC("PUT", page);
  s.disp_colour = 1;
  s.plot_colour = 0;
  s.hardcopy = 0;
  // The screen, not a placeholder device: the first drawing must reach a driver.
  s.ndevices = 1;
  s.devices[0] = {72, 0};
  s.device = 72;
  s.colours.colour_output = 1;
  s.label_element = -1;
  for (dw::LabelSlot& l : s.labels) l.count = 0;
  s.draw_charact = 1;
  s.font_size = 2;
  s.font_factor = 1.0f;
  s.font_mm = 2.0f;
  s.draw_frame = 0;
  s.his_fill = s.bar_fill = s.pie_fill = -1;
  dw::ResetHiddenAndPicking();
  CLICTL(1);
  DWWINI(1, status);
  status = 0;
  s.scale_x = 1.0f;
  s.scale_y = 0.97f;
  // STATUS goes back to the caller as this call leaves it. The number 1 below is assumed, not read
  // back, so this graph must be the first one created after the counters return to 1.
  DWNDIS("GRAPH", "PLOVEN RESERVED", status);
  s.reserved = 1;
  // The reserved graph must not remain the user's selection.
  s.sel_type = 0;
  s.sel_num = 0;
}

void DWEXIT() {
  const dw::Traced traced("DWEXIT");
  // Without a start there is nothing to close; the check reports the error itself.
  if (DWWCHK("Initialized", 0, 1, "DWEXIT") != 0) return;
  dw::CloseDevices();
  dw::FreePickBuffer();
}

namespace dw {

void CloseDevices() {
  State& s = S();
  for (int i = 0; i < s.ndevices; ++i) {
    // The DWWDEV and DWOFIL calls below carry no device number, so the current device is switched
    // for each entry. It stays on the last listed device afterwards.
    s.device = s.devices[i].number;
    int ini = 0;
    DWWDEV("GETini", ini);
    if (ini == 0) continue;
    int status = 0;
    DWOFIL("CLOSE", status);
    // Read again because the close above may already have ended the device; only one still open
    // goes through the kernel calls.
    DWWDEV("GETini", ini);
    if (ini != 0) {
      // The last two digits are the kernel's device type: 172 gives 72.
      const int type = s.device % 100;
      SELDEV(type);
      CLRDEV(type, 0);
      RLSDEV(type);
      int zero = 0;
      DWWDEV("PUTini", zero);
    }
  }
}

}  // namespace dw
