// DISPLAY: the model or the fatigue results of a stored run on the display
// "SFDISP", its legend, refresh and plot.
#include "fatigue/output/display.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/commands.h"
#include "environment/display_replay.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/run.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/transfer.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/stored_run.h"
#include "frame/display.h"
#include "frame/extremes.h"
#include "frame/helpers.h"
#include "frame/selections.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/display/texts.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// A kind is a position in this table counted from 1: "Dis+Fcr+Acc" is 5 and "Dis+Str" is 6. Draw
// tests these numbers directly, so a reordered or inserted entry has to be followed there.
constexpr int kKinds = 8;
constexpr std::string_view kActions[kKinds] = {"Dis+Sup+Acc", "Dis+Mem+Acc", "Dis+Jnt+Acc", "Dis+Ccr+Acc",
                                               "Dis+Fcr+Acc", "Dis+Str",     "Dis+Shp+Acc", "Dis+Dia+Acc"};

// One result parameter: the name compared with the dialog's choice, the short name for the legend,
// and the code handed to the drawing in ResultView::ival.
struct Parameter {
  const char* name;
  const char* shortname;
  int ival;
};
// The first row is also the fallback of ReadResultSettings for an unknown name. "Accumulated
// Damage" and "Usage Factor" are two names of one result, code 1.
const Parameter kParameters[] = {{"Max Usage Factor", "USFmax", 0},
                                 {"Accumulated Damage", "Usage", 1},
                                 {"Usage Factor", "Usage", 1},
                                 {"Fatigue Life", "Life", 2},
                                 {"Cycles", "Cycles", 17},
                                 {"Weibull Scale q", "WeibScA", 12},
                                 {"Weibull Shape h", "WeibShB", 13},
                                 {"Weibull N", "WeibullN", 14},
                                 {"Thickness Correction", "ThiCor", 15},
                                 {"Axial Stress K-factor", "Axial-K", 6},
                                 {"Bending Stress K-factor", "Bending-K", 7},
                                 {"Shear Stress K-factor", "Shear-K", 8}};

// What a refresh, a plot or a changed label or presentation setting needs to draw the last display
// again without reading its dialog. KIND below 1 means that nothing has been chosen yet; FIRST
// stays true until the window has been set from the nodes.
struct DisplayState {
  int kind = -1;
  Labels labels;
  std::string mode = "Wireframe";
  float resolution = 1;
  bool first = true;
  float window[6] = {};
  float size = 0;
  std::string run, parameter, range_text;
  ResultView view;
  std::vector<std::string> legend;
};
DisplayState& S() {
  static DisplayState s;
  return s;
}

// A text shorter than HEAD is simply unequal: substr cuts at the end of A and does not throw for
// position 0.
bool Starts(std::string_view a, std::string_view head) { return a.substr(0, head.size()) == head; }

}  // namespace

namespace {

// Reports a failed call and sets STATUS to 1, but stops nothing: the caller decides whether to go
// on, and Draw still closes what it has opened.
void ErrorReport(std::string_view routine, int st, std::string_view action, int& status) {
  MSGPUT("SFDISP: Error returned from ");
  MSGATX(0, routine);
  MSGATX(0, "= $$");
  MSGINT(st);
  MSGPUT("SFDISP: Action code =");
  MSGATX(1, FTrim(action));
  MSGUSE(2);
  status = 1;
}

// Legend lines are joined into one block and read back in steps of 40 characters, hence the
// padding. The heads with a value take 11 characters, which leaves 29 for the value.
std::string Legend(std::string_view head, std::string_view value) {
  return FPadded(std::string(head) + std::string(value), 40);
}

// Reads the result settings of the dialog "Fatigue Check Results".
bool ReadResultSettings(std::string_view action, int& status) {
  DisplayState& s = S();
  FField par(30);
  int st = 0;
  XSGALT("ParNam", par.text(), st);
  if (st != 0) {
    ErrorReport("XSGALT", st, action, status);
    return false;
  }
  // An unknown parameter is reported, yet the drawing goes on with this first row, the maximum
  // usage factor.
  const Parameter* row = &kParameters[0];
  bool known = false;
  for (const Parameter& p : kParameters)
    if (FEqual(par.view(), p.name)) {
      row = &p;
      known = true;
      break;
    }
  if (!known) {
    MSGPUT("Given parameter is not implemented.");
    MSGPUT("Given parameter $$$$$$$$$$$$$$$$$$$$ is ignored.");
    MSGTXT(FTrim(par.view()));
    MSGUSE(1);
  }
  s.parameter = FPadded(row->shortname, 30);
  s.view.ival = row->ival;
  FField range(8, "ABOVE");
  XSGALT("Range", range.text(), st);
  s.range_text = std::string(FTrim(range.view()));
  // The status of the reading is dropped; V starts at 0 so that it has a defined value in any
  // case.
  const auto real = [](const char* key) {
    float v = 0;
    int rs = 0;
    XSGREA(key, v, rs);
    return v;
  };
  if (FEqual(range.view(), "Above")) {
    s.view.range = "ABOVE   ";
    s.view.lower = real("Above");
  } else if (FEqual(range.view(), "Below")) {
    // A single limit goes into LOWER for "Below" as well as for "Above"; UPPER counts only for
    // "Between". The legend relies on this when it prints LOWER as the "Limit".
    s.view.range = "BELOW   ";
    s.view.lower = real("Below");
  } else if (FEqual(range.view(), "Between")) {
    s.view.range = "BETWEEN ";
    s.view.lower = real("Minimum");
    s.view.upper = real("Maximum");
  } else {
    s.view.lower = 1;
    s.view.upper = 0;
  }
  return true;
}

// The stress transfer functions' command of ACTION.
void Transfer(std::string_view action, int& status) {
  // FText needs characters it may write to, so the action is passed as a copy of its own.
  std::string text(action);
  SFDIST(FText(text.data(), static_cast<int>(text.size())), status);
}

// The drawing of the current kind; NEW for a new command (not a refresh).
void Draw(std::string_view action, bool fresh, bool plot, bool& destination_saved, int& saved_destination,
          int& status) {
  DisplayState& s = S();
  const int kind = s.kind;
  // Transfer functions are drawn by SFDIST alone, without the window, legend and display steps
  // below; a redraw of this kind returns at once.
  if (kind == 6) {
    if (fresh) Transfer(action, status);
    return;
  }
  // Only a new command chooses a run. A redraw skips this block and keeps the run name stored by
  // the last accept.
  if (kind == 5 && fresh && action.find("Dis+Fcr") != std::string_view::npos) {
    int runs = 0, st = 0;
    SFNRUN("Exe", runs, st);
    if (runs == 0) {
      MSGPUT("Display fatigue check results:");
      MSGATX(1, "Run name list is empty");
      MSGUSE(2);
      status = -99;  // no closing steps
      return;
    }
    FField run(8);
    XSGTXT("RunNam", run.text(), st);
    if (st != 0 || FTrim(run.view()).empty()) {
      MSGPUT("Blank Run Name specified");
      MSGUSE(2);
      status = 1;
      return;
    }
    s.run = std::string(FTrimBoth(run.view()));
    DataSetGuard guard(2);
    MakeCurrentRun(RunPar().run_record, s.run);
    const Fld nam = F("RUN.NAM");
    // Names in the run table are right-justified in 8 characters, so "R1" is looked up as "
    // R1".
    const int rec = nam.ok ? FindText(nam, Right(s.run, 8)) : -1;
    const std::string fcp = rec > 0 ? Text(F("RUN.FCP"), rec, 8) : std::string(8, ' ');
    const Fld hot = F("HOT.NME");
    // A hotspot run with an empty hotspot table is turned away here, before the destination is
    // changed or a drawing is begun.
    if (FEqual(fcp, "HOTSPOTS") && (!hot.ok || Count(hot) == 0)) {
      NoHotspots(s.run, "displayed");
      return;
    }
  }
  int st = 0;
  if (plot) {
    // The destination has to be read before it is switched to the plotter, since SFDISP restores
    // this value at the end.
    DAGEIC("DISP DESTINA", saved_destination);
    destination_saved = true;
    env::DestinationToPlot();
  }
  DWSPRF(st);
  FField se(29);
  DAGETC("SUPERELEMENT", se.text());
  // Each drawing starts the legend anew with the model line; without this a refresh would add its
  // lines to the old ones.
  s.legend.assign(1, Legend("Model    : ", se.view()));
  // The window is taken from the nodes once and then kept. If that fails, FIRST stays true and the
  // next drawing tries again.
  if (s.first) {
    int ws = 0;
    NodeWindow(s.window, ws);
    if (ws != 0) {
      MSGPUT("SFDISP: Model does not exist, cannot be displayed.");
      MSGPUT("SFDISP: Action code =");
      MSGATX(1, FTrim(action));
      MSGUSE(2);
      status = 1;
      return;
    }
    s.size = s.window[1] - s.window[0];
    st = 0;
    DWNDIS("3D", "SFDISP", st);
    st = 0;
    DWSWIN("3D", "SFDISP", s.window, st);
    s.first = false;
  }
  // The shape is worked out for a new command only and relies on the size set with the window
  // above; a redraw keeps the stored one.
  if (fresh) {
    int shape[2] = {0, -1}, ierr = 0;
    float scale[2] = {};
    GTCSHP("NONE", " ", "ABSOLUTE", s.size, 1.0f, 0, " ", shape, scale, ierr);
    s.view.shape = shape[0];
  }
  // These two record which begin call succeeded, so that the end calls below match them: the
  // display is closed first, then the drawing around it.
  bool drawing = false, display = false;
  st = 0;
  DWBDRW(st);
  if (st != 0) {
    ErrorReport("DWBDRW", st, action, status);
  } else {
    drawing = true;
    DWBDIS("3D", "SFDISP", st);
    if (st != 0)
      ErrorReport("DWBDIS", st, action, status);
    else
      display = true;
  }
  if (display) {
    // Superelement, shape and the last kind share one finite element drawing. Kinds 2 to 4 match
    // neither branch and get just the legend with its model line.
    if (kind == 1 || kind == 7 || kind == 8) {
      int fs = 0;
      FWHIDD(s.mode, s.resolution, s.labels.elements, s.labels.nodes, fs);
      s.legend.push_back(Legend("Finite Elements", ""));
    } else if (kind == 5) {
      bool read = true;
      // A redraw keeps the parameter and limits of the last accept. When the reading fails no
      // results are drawn, but the legend is still put out.
      if (fresh) read = ReadResultSettings(action, status);
      if (read) {
        // Copied at each drawing, so that labels changed since the accept show up in a redraw.
        s.view.labels = s.labels;
        // The first letter of the mode decides: H or O asks for hidden surfaces, while the initial
        // "Wireframe" does not. An empty mode counts as not hidden.
        const char m = s.mode.empty() ? ' ' : s.mode[0];
        const bool hidden = m == 'H' || m == 'O';
        if (hidden) {
          int hs = 0;
          DWSHID("ON", s.resolution, hs);
        } else {
          // This factor holds for the result drawing only; it is put back to 1 after the legend
          // lines.
          float f = 0.95f;
          DWOSRK("PUT", f);
        }
        int cs = 0;
        SFPCCR(s.run, s.view, cs);
        const ResultView& v = s.view;
        s.legend.push_back(Legend("Run      : ", s.run));
        s.legend.push_back(Legend("Parameter: ", s.parameter.substr(0, 29)));
        s.legend.push_back(Legend("Range    : ", s.range_text));
        const auto value = [](float x) { return out::PrettyLeft(x, 0, 29); };
        if (!FEqual(v.range, "BETWEEN")) {
          s.legend.push_back(Legend("Limit    : ", value(v.lower)));
        } else {
          s.legend.push_back(Legend("Above    : ", value(v.lower)));
          s.legend.push_back(Legend("Below    : ", value(v.upper)));
        }
        if (hidden) {
          DWBHID();
        } else {
          float f = 1.0f;
          DWOSRK("PUT", f);
        }
      }
    }
    std::string block;
    for (const std::string& l : s.legend) block += l;
    int ms = 0;
    // The count and the width of 40 must agree with the block: a result display with one limit has
    // 5 lines, thus 200 characters.
    DWDMON(1.0f, 1.0f, static_cast<int>(s.legend.size()), block.data(), 40, ms);
    if (ms != 0) ErrorReport("DWDMON", ms, action, status);
  }
  int es = 0;
  if (display) DWEDIS(es);
  if (drawing) DWEDRW(es);
}

}  // namespace

void ResetDisplayForTests() {
  S() = DisplayState{};
  out::ResetResultDisplayForTests();
}

// Draws the stored run RUN through DrawRunResults. If it cannot be opened, DrawRunResults is still
// called, without a run, for its message on an unknown name and to make a known one current; the
// status of the opening is then returned unless another was set.
void SFPCCR(std::string_view run, const ResultView& v, int& status) {
  // The run drawn as a value of its own, with its own wave environment and
  // work arrays, whatever ran since it was chosen.
  int st = 0;
  std::unique_ptr<StoredRun> stored = StoredRun::Open(run, st);
  if (stored) {
    const Run opened = stored->run();
    DrawRunResults(&opened, run, v, status);
  } else {
    DrawRunResults(nullptr, run, v, status);
    if (status == 0) status = st;
  }
}

// Draws the use records of RUN, in table order, up to the first failure. STATUS stays 0 for an
// unknown name and for a null FATIGUE, which SFPCCR fills in from its own opening; refusals give
// -1.
void DrawRunResults(const Run* fatigue, std::string_view run, const ResultView& v, int& status) {
  status = 0;
  int ps = 0;
  DWSPCK("ON", ps);
  const bool picking = ps == 0;
  DataSetGuard guard(2);
  const Fld hot = F("HOT.NME");
  const int hots = hot.ok ? Count(hot) : 0;
  const std::string name = Right(FTrimBoth(run), 8);
  const Fld nam = F("RUN.NAM");
  const int rec = nam.ok ? FindText(nam, name) : -1;
  // Ends picking only if it was switched on. Each way out of the function after this point has to
  // call it, directly or through "refuse".
  const auto finish = [&] {
    if (picking) DWBPCK();
  };
  if (rec <= 0) {
    MSGPUT("Run name $$$$$$$$ does not exist ");
    MSGTXT(FTrimBoth(run));
    MSGUSE(2);
    finish();
    return;
  }
  // The run drawn is the current run.
  MakeCurrentRun(rec, name);
  if (fatigue == nullptr) {
    finish();
    return;
  }
  const Fld use = F("USE.RUN");
  // Reports why the run cannot be drawn, sets STATUS to -1 and ends picking, so the caller only
  // has to return.
  const auto refuse = [&](std::initializer_list<std::string_view> tail) {
    MSGPUT("Display of results for run");
    MSGATX(1, FTrimBoth(run));
    bool first = true;
    for (std::string_view t : tail) {
      MSGATX(first ? 0 : 1, t);
      first = false;
    }
    MSGUSE(2);
    status = -1;
    finish();
  };
  if (!use.ok || Count(use) == 0) return refuse({": Use table is empty, results can not be", "displayed"});
  const Fld runmem = F("RUN.MEM");
  int members = 0;
  if (runmem.ok) SFFREC(runmem.tab, rec, runmem.fld, members);
  if (members <= 0) return refuse({": No elements in Run table"});
  const Fld fcp = F("USE.FCP");
  int counter = 0;
  for (int r = Next(use, -1); r > 0; r = Next(use, r)) {
    // Counts every record of the use table, those of other runs too, so it must come before the
    // skip. With records of R1, R2 and R1, drawing R1 passes 1 and 3.
    ++counter;
    if (Int(use, r) != rec) continue;
    if (hots == 0 && FEqual(Text(fcp, r, 8), "HOTSPOTS")) {
      NoHotspots(run, "displayed");
      status = -1;
      break;
    }
    int cs = 0;
    DrawResultRecord(*fatigue, counter, r, rec, v, cs);
    if (cs != 0) {
      status = cs;
      break;
    }
  }
  FSMEND();
  finish();
}

}  // namespace sf

// Redraws, label and presentation settings are sorted out first, and what remains is looked up
// among the display kinds. An accepted kind is remembered, which is what later redraws go by. With
// no model open nothing is dispatched and the status of the check is returned.
void SFDISP(FText action, int& status) {
  using namespace sf;
  const OutputScope scope;
  DisplayState& s = S();
  status = 0;
  const std::string a(FTrim(action.view()));
  // The superelement check, refused with a warning while no model is open.
  ModelOpen(status);
  const bool plot = Starts(a, "Fil+Plo") || Starts(a, "Plo") || Starts(a, "Dis+Plo");
  // A dialog opened or an item of it changed draws nothing: the current
  // display, which a refresh and a plot draw again, stays what it was.
  const bool update = a.size() >= 4 && a.substr(a.size() - 4) == "+Upd";
  bool destination_saved = false;
  int saved_destination = 0;
  bool closing = true;
  if (status == 0) {
    const std::string a7 = a.substr(0, std::min<size_t>(7, a.size()));
    if (a7 == "Dis+Plo" || a7 == "Ref+Acc" || a7 == "Dis+Ref" || a7 == "Refresh" || a7 == "Fil+Plo" ||
        Starts(a, "Plo")) {
      DAGEIC("DISP DESTINA", saved_destination);
      destination_saved = true;
      // The origin tells whose display is the current one: "KESMET" is redrawn by EFCPLO, any
      // other by Draw, provided a kind has been chosen.
      FField origin(20);
      DAGETC("DISPLAY ORIGIN", origin.text());
      if (FEqual(origin.view(), "KESMET")) {
        EFCPLO(action, status);
      } else if (s.kind >= 1) {
        Draw(a, false, plot, destination_saved, saved_destination, status);
      }
    } else if (Starts(a, "Dis+Lab+Upd")) {
      int st = 0;
      XSPLOG("MemFlg", s.labels.elements, st);
      XSPLOG("MatFlg", s.labels.materials, st);
      XSPLOG("NodFlg", s.labels.nodes, st);
    } else if (Starts(a, "Dis+Lab+Acc")) {
      int st = 0, v = 0;
      XSGLOG("MemFlg", v, st);
      // A flag that cannot be read keeps its old value.
      s.labels.elements = st == 0 ? v != 0 : s.labels.elements;
      XSGLOG("MatFlg", v, st);
      s.labels.materials = st == 0 ? v != 0 : s.labels.materials;
      XSGLOG("NodFlg", v, st);
      s.labels.nodes = st == 0 ? v != 0 : s.labels.nodes;
      // Drawn as a redraw, so run, limits and shape stay; before the first display the flags are
      // merely stored.
      if (s.kind >= 1) Draw(a, false, false, destination_saved, saved_destination, status);
    } else if (Starts(a, "Dis+Pre+Upd")) {
      int st = 0;
      XSPALT("PreMod", FPadded(s.mode, 30), st);
      XSPREA("Resol", s.resolution, st);
    } else if (Starts(a, "Dis+Pre+Acc")) {
      FField mode(30);
      int st = 0;
      XSGALT("PreMod", mode.text(), st);
      if (st == 0) s.mode = std::string(FTrim(mode.view()));
      float r = s.resolution;
      XSGREA("Resol", r, st);
      if (st == 0) s.resolution = r;
      if (s.kind >= 1) Draw(a, false, false, destination_saved, saved_destination, status);
    } else {
      // Comes last because the plot, refresh, label and presentation actions are not in the table
      // and would be refused as unknown.
      const int k = WFABBR(a, kActions, kKinds);
      if (k <= 0) {
        MSGPUT("SFDISP: Unknown action code :");
        MSGATX(1, a);
        MSGUSE(2);
        status = 1;
      } else if (update) {
        // "Dis+Str" stands in the table without "+Acc", so SFDIST also gets the updates of its
        // dialogs; for the other kinds an update does nothing.
        if (k == 6) Transfer(a, status);
      } else {
        // Stored before the call, since Draw takes the kind from the state and not from its
        // arguments.
        s.kind = k;
        Draw(a, true, plot, destination_saved, saved_destination, status);
        // The mark for an empty run list, which is reported but returned as STATUS 0, with neither
        // the destination nor the origin touched.
        if (status == -99) {
          status = 0;
          closing = false;
        }
      }
    }
  }
  if (!closing) return;
  if (plot) {
    if (destination_saved) env::RestoreDestination(saved_destination, true);
  } else if (!update) {
    // Marks the display as this command's, so that the next refresh or plot goes to Draw. A plot
    // leaves the origin as it is.
    DACHTC("DISPLAY ORIGIN", FPadded("VERGOL", 20));
  }
}
