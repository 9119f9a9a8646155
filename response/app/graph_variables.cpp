// The graph of first-order response variables.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/graphs.h"
#include "response/app/graph_internal.h"
#include "response/app/graphs.h"
#include "response/store/finite.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

using namespace resp::gr;
using resp::graph::kGraph;
using resp::graph::kPhase;

namespace {

// An exact match, so the caller must pass the name trimmed. Any other name keeps its stored unit.
bool IsRotation(const std::string& name) { return name == "ROLL" || name == "PITCH" || name == "YAW"; }

// Ends the current display, sets the viewport of display NAME and begins
// it; false when any step fails.
bool Restart(const char* name, const std::array<float, 4>& vpt, bool end_current = true) {
  int st = 0;
  // The caller passes false when it has already ended the current display itself. The viewport is
  // set between the end of one display and the beginning of the next.
  if (end_current) {
    DWEDIS(st);
    if (st != 0) return false;
  }
  DWSVPT("GRAPH", name, vpt.data(), st);
  if (st != 0) return false;
  DWBDIS("GRAPH", name, st);
  return st == 0;
}

}  // namespace

void DISRVA(resp::graph::Texts bodies, resp::graph::Texts names, resp::graph::Reals dirs, resp::graph::Reals froude,
            int& status) {
  status = 0;
  KeepDirectory keep;
  const int axis = IntSetting("ABSCISSA AXIS");
  const int stored_values = IntSetting("ORDINATE VALUES");
  // 2 is amplitude with phase and 3 is real and imaginary parts; any other setting is treated as
  // plain amplitude.
  const int values = stored_values == 2 || stored_values == 3 ? stored_values : 1;
  const bool degrees = IntSetting("ORDINATE UNITS") == 2;
  const bool split = values == 2;

  // The amplitude graph below, the phase graph with the titles above.
  std::vector<std::string> titles;
  int h = 0;
  if (split) {
    for (int line = 1; line <= 4; ++line) {
      // The four title lines are kept here because they are blanked on the amplitude graph and put
      // back on the phase graph, which lies on top.
      titles.push_back(GetTitle(line));
      if (!Trim(titles.back()).empty()) ++h;
    }
    // Each title line in use moves the border down by 0.05 to give the upper graph more room: two
    // lines put it at 0.5, four at 0.4. The phase viewport further down must use the same formula
    // so that the two graphs meet.
    const float top = 0.6f - 0.05f * static_cast<float>(h);
    if (!Restart(kGraph, {0.0f, 1.0f, 0.0f, top})) {
      status = -1;
      return;
    }
    for (int line = 1; line <= 4; ++line) Title(line, "");
  }
  const bool speeds = !froude.empty();
  // Without Froude numbers a single 0.0 lets the loop run once, while speeds keeps it out of
  // legends and titles.
  const std::vector<float> fros = speeds ? std::vector<float>(froude.begin(), froude.end()) : std::vector<float>{0.0f};

  std::string title_a, title_b, xtitle;
  float largest = 0.0f;
  int drawn = 0, phase_curve = -1;
  bool done = false;
  for (const std::string& body : Passes(bodies)) {
    if (done) break;
    if (!EnterBody(body)) continue;
    for (const std::string& full : names) {
      if (done) break;
      const std::string name = Trim(full);
      std::string type(16, ' '), text(3 * 72, ' ');
      int cpx = 0, st = 0;
      float depth = 0;
      {
        Quiet q;
        TRCACC("GET", name, FText(type), FText(text), cpx, depth, st);
      }
      // A variable that is not complex has no phase or imaginary part to show, so it is passed
      // over unless plain amplitudes are wanted.
      if (st != 0 || (values != 1 && cpx == 0)) continue;
      const std::string line1 = Trim(text.substr(0, 46)), line2 = Trim(text.substr(72, 46));
      const bool general = Trim(type) == "GENERAL-RESPONSE";
      for (float dir : dirs) {
        if (done) break;
        for (float fro : fros) {
          std::vector<float> w(resp::kMaxFrequencies), re(resp::kMaxFrequencies), im(resp::kMaxFrequencies);
          int n = 0;
          {
            Quiet q;
            GETTRD(name, dir, fro, n, w, re, im, st);
          }
          if (st != 0 || n <= 0) continue;
          n = std::min(n, resp::kMaxFrequencies);
          w.resize(n), re.resize(n), im.resize(n);
          // Done before the modulus is taken, so the amplitudes come out in degrees too: 0.1 rad
          // becomes about 5.73. The phase is unaffected, as both parts get the same factor.
          if (degrees && IsRotation(name))
            for (int i = 0; i < n; ++i)
              re[i] *= 180.0f / std::numbers::pi_v<float>, im[i] *= 180.0f / std::numbers::pi_v<float>;
          std::vector<float> amp, phase;
          if (values != 3) {
            for (int i = 0; i < n; ++i) amp.push_back(resp::Modulus(re[i], im[i]));
            if (split)
              for (int i = 0; i < n; ++i)
                phase.push_back(amp[i] > std::numeric_limits<float>::min()
                                    ? static_cast<float>(std::atan2(im[i], re[i]) * 180.0 / std::numbers::pi)
                                    : 0.0f);
          }
          // The encounter frequency depends on speed and heading, so it is worked out per curve,
          // with the direction turned into radians. For axis 5, 6.2832 rad/s becomes 1 Hz.
          if (axis == 4) {
            ENCFRQ(n, fro, dir * std::numbers::pi_v<float> / 180.0f, w.data());
          } else if (axis == 5) {
            for (float& v : w) v /= 2.0f * std::numbers::pi_v<float>;
          } else {
            // All four series are handed over, though some may be empty: phase without a split,
            // amp and phase when the parts are drawn.
            Abscissa(axis, depth, w, {&amp, &phase, &re, &im});
          }
          // Tests only the series that decide what is drawn, after every conversion, since the
          // change to degrees can itself push a value out of range.
          if (values == 3 ? !resp::AllFit(re) || !resp::AllFit(im) : !resp::AllFit(amp)) {
            resp::NotKept(
                {"Response variable " + name + " " + resp::AtDirection(dir) + ":",
                 values == 3 ? "its values are beyond single precision" : "its amplitude is beyond single precision",
                 "It is not drawn"});
            continue;
          }
          for (float a : amp) largest = std::max(largest, a);
          xtitle = line2;

          std::vector<std::string> who = {FPadded(name, 8), Left(dir, "(F5.1)")};
          if (speeds) who.push_back(" " + Left(fro, "(F5.2)"));
          if (!Trim(body).empty()) who.push_back("in body " + Trim(body));
          auto refused = [&] {
            TooMany({Join(who, " ")});
            ++status;
          };
          std::string legend;
          if (values == 1) {
            std::vector<std::string> parts;
            parts.push_back(Trim(body).empty() ? (general ? line1 : name) : Trim(body) + ":  " + name);
            parts.push_back("Dir=" + Left(dir, "(F6.1)"));
            if (speeds) parts.push_back("Fro=" + Left(fro, "(F6.2)"));
            legend = Join(parts, "  ");
            if (Curve(w, amp, legend) < 0) {
              refused();
              continue;
            }
          } else if (split) {
            // The number of the phase curve is kept because that curve is added to the phase
            // display only after the amplitude graph has been drawn.
            if (Curve(w, amp, " ") < 0 || (phase_curve = Curve(w, phase, " ", false)) < 0) {
              refused();
              continue;
            }
          } else {
            if (Curve(w, re, "Real part") < 0 || Curve(w, im, "Imaginary part") < 0) {
              refused();
              continue;
            }
          }
          ++drawn;
          if (values == 1) {
            if (drawn == 1) title_a = "Amplitude of Response Variable";
          } else {
            const std::string what = split ? "Phase and Amplitude of" : "Real and Imaginary part of";
            title_a =
                general ? what + " " + line1 : what + (split ? " Response Variable: " : " Response Variable: ") + name;
            std::vector<std::string> b = {"for Direction:", Pretty(dir)};
            if (speeds) b.insert(b.end(), {"and Froude number:", Left(fro, "(F13.2)")});
            if (!Trim(body).empty()) b.insert(b.end(), {"and Body:", Trim(body)});
            title_b = Join(b, " ");
            // The break leaves only the Froude loop; the outer loops test done at their head and
            // stop there. It is set only after a curve is drawn, so combinations that cannot be
            // read or are refused are passed over until one succeeds.
            done = true;  // one transfer function at one direction and speed
            break;
          }
        }
      }
    }
  }
  const std::array<float, 4> full = {0.0f, 1.0f, 0.0f, 1.0f};
  // A split that draws nothing leaves the display its whole viewport.
  auto unsplit = [&] {
    int s = 0;
    if (split) DWSVPT("GRAPH", kGraph, full.data(), s);
  };
  if (drawn == 0) {
    Say({"No Response variable is displayed"}, 2);
    status = -1;
    unsplit();
    return;
  }
  // Amplitudes that are all practically zero would otherwise set the scale themselves, so the axis
  // is given 0 to 1 in steps of 0.25. Real and imaginary parts are exempt, as largest is not
  // gathered for them.
  if (values != 3 && largest <= 1.0e-4f) FixUnlessFixed("Y", 0.0f, 1.0f, 0.25f);
  const std::string x = axis == 4   ? "Angular Frequency of Encounter (rad/s)"
                        : axis == 5 ? "Frequency (Hz)"
                                    : AbscissaTitle(axis, xtitle);
  AxisTitle("X", x);
  AxisTitle("Y", values == 3 ? "Real / Imaginary part" : "Amplitude");
  // In a split these titles go to the phase graph, which is the upper one.
  if (!split) {
    Title(5, title_a);
    Title(6, title_b);
  }
  status = Draw(status);
  if (!split) return;
  if (status < 0) {
    unsplit();
    return;
  }

  int st = 0;
  // The amplitude display is ended here, which is why Restart is told not to end one again. The
  // main display gets its full viewport back before the phase graph begins in the part above the
  // cut.
  DWEDIS(st);
  DWIDIS("GRAPH", kPhase, st);
  const float cut = 0.6f - 0.05f * static_cast<float>(h);
  DWSVPT("GRAPH", kGraph, full.data(), st);
  if (st != 0 || !Restart(kPhase, {0.0f, 1.0f, cut, 1.0f}, false)) {
    status = -1;
    return;
  }
  std::string adjust = "Adjust";
  DWOGAD("PUT", FText(adjust));
  for (int line = 1; line <= 4; ++line) Title(line, titles[static_cast<std::size_t>(line - 1)]);
  Title(5, title_a);
  Title(6, title_b);
  // One curve is enough, since a split stops at the first transfer function drawn.
  if (!Add(phase_curve)) {
    status = -1;
    return;
  }
  // atan2 yields angles from -180 to 180 degrees, so this fixed range holds every phase.
  Fix("Y", -180.0f, 180.0f, 90.0f);
  AxisTitle("X", x);
  AxisTitle("Y", "Phase");
  status = Draw(status);
}
