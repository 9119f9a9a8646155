// The graphs of hydrodynamic matrix elements against frequency and of
// specific points in a plane.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/display/graphs.h"
#include "response/app/graph_internal.h"
#include "response/app/graphs.h"
#include "response/store/bodies.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

using namespace resp::gr;

namespace {

// Rows and columns of a matrix; element numbers run from 1 to this.
constexpr int kOrder = 6;

// The ordinates of the whole graph are constant while every one is within
// 1e-9 of the first.
struct Constant {
  bool set = false;
  bool constant = true;
  float first = 0;
  // Each value is compared with the first one and not with its predecessor, so a slow drift in
  // tiny steps is noticed too.
  void See(float v) {
    if (!set) {
      set = true;
      first = v;
    } else if (std::fabs(v - first) > 1e-9f) {
      constant = false;
    }
  }
};

}  // namespace

// Draws matrix elements against frequency, one curve for each owner and element. An owner or
// element that cannot be shown gets a message and is skipped. STATUS becomes -1 only when no curve
// was drawn or the draw failed.
void DISMAT(resp::graph::Texts owners, std::string_view kind, resp::graph::Ints elems, int& status) {
  status = 0;
  KeepDirectory keep;
  const int axis = IntSetting("ABSCISSA AXIS");
  // Shared by all owners and elements, since their curves lie on the same Y axis.
  Constant constant;
  std::string title, ytitle;
  int drawn = 0;
  for (const std::string& owner : Passes(owners)) {
    std::string code(16, ' '), body1(16, ' '), body2(16, ' ');
    std::string label, for_owner;
    if (!Trim(owner).empty()) {
      int st = 0;
      BODLST(Trim(owner), FText(code), FText(body1), FText(body2), st);
      if (st != 0) {
        Say({"Cannot identify body selection:", Trim(owner)}, 1);
        continue;
      }
      label = Trim(body1) + (Trim(body2).empty() ? std::string() : "-" + Trim(body2));
      for_owner = "for " + label;
      // Only a selection of a single body makes that body current; for a pair the data are
      // addressed by the code alone.
      if (Trim(body2).empty() && !EnterBody(Trim(body1))) continue;
    }
    std::string text(2 * 72, ' ');
    float par[8] = {};
    int npar = 8, st = 0;
    MACACC("GET", Trim(code), kind, FText(text), npar, par, st);
    if (st != 0) {
      Say({Join({"Cannot access matrix data", for_owner}, " ")}, 1);
      continue;
    }
    // The edits work on a copy of the first text line, meant for the title; record_text below
    // keeps the unedited wording for messages.
    std::string line1 = FPadded(text.substr(0, 72), 60);
    WFEDIT(FText(line1), "U");
    WFEDIT(FText(line1), "I");
    // Each owner overwrites the titles, so the graph shows those of the last owner whose matrix
    // data could be read.
    title = Trim(line1);
    ytitle = Trim(text.substr(72, 60));
    const std::string record_text = Trim(text.substr(0, 72));
    const float depth = par[0];
    std::vector<float> frq(resp::kMaxFrequencies);
    // Goes in as the room in frq and comes back as the number of frequencies.
    int nf = resp::kMaxFrequencies;
    MATFRQ(Trim(code), kind, nf, frq.data(), st);
    if (st != 0) {
      Say({Join({"Cannot find frequency data", for_owner}, " ")}, 1);
      continue;
    }
    frq.resize(static_cast<std::size_t>(std::clamp(nf, 0, resp::kMaxFrequencies)));
    bool end_owner = false;
    for (int e : elems) {
      if (end_owner) break;
      // The tens give the row and the units the column: 35 means row 3, column 5.
      const int i = e / 10, j = e - 10 * i;
      const std::string rc = "(" + std::to_string(i) + "," + std::to_string(j) + ")";
      std::vector<float> x, y;
      // An element outside the matrix skips the reading loop, so m is never indexed outside its 36
      // values, and ends in the message below.
      bool drawable = i >= 1 && i <= kOrder && j >= 1 && j <= kOrder;
      for (std::size_t f = 0; drawable && f < frq.size(); ++f) {
        float m[kOrder * kOrder] = {};
        int nrow = kOrder, ncol = kOrder;
        GETMAT(Trim(code), kind, frq[f], nrow, ncol, m, st);
        // The status decides how much is given up: below -1 the rest of this owner, -1 this
        // element, and a positive value just this frequency.
        if (st < -1) {
          end_owner = true;
          break;
        }
        if (st == -1) {
          drawable = false;
          break;
        }
        if (st != 0) continue;
        x.push_back(frq[f]);
        // The matrix is stored column by column: row 3, column 5 is at 2 + 6 * 4 = 26.
        y.push_back(m[(i - 1) + kOrder * (j - 1)]);
        constant.See(y.back());
      }
      if (end_owner) break;
      std::vector<std::string> cannot = {Join({"Cannot display", record_text, rc, for_owner}, " ")};
      if (!drawable || x.empty()) {
        if (x.empty()) cannot.insert(cannot.begin(), "Cannot find any matrix data.");
        Say(cannot, 1);
        continue;
      }
      Abscissa(axis, depth, x, {&y});
      if (Curve(x, y, rc + (Trim(owner).empty() ? std::string() : " " + Trim(owner))) < 0) {
        cannot.insert(cannot.begin(), "Too many curves.");
        Say(cannot, 1);
        continue;
      }
      ++drawn;
    }
  }
  if (drawn == 0) {
    Say({"No matrix element is displayed"}, 2);
    status = -1;
    return;
  }
  // A level line has no height from which to scale the axis, so limits are chosen that put it in
  // the middle: 5 gives 0 to 10 in steps of 1, -5 gives -10 to 0, and zero gives -1 to 1. Limits
  // already fixed stay.
  if (constant.constant) {
    const float v = constant.first;
    if (v < -1e-9f)
      FixUnlessFixed("Y", 2 * v, 0.0f, -0.2f * v);
    else if (v > 1e-9f)
      FixUnlessFixed("Y", 0.0f, 2 * v, 0.2f * v);
    else
      FixUnlessFixed("Y", -1.0f, 1.0f, 0.25f);
  }
  AxisTitle("X", AbscissaTitle(axis, "Angular Frequency (rad/s)"));
  AxisTitle("Y", ytitle);
  LegendTitle("Matrix Element");
  Title(5, title);
  if (Draw(0) < 0) {
    Say({"Display of matrix elements failed"}, 2);
    status = -1;
  }
}

// Draws each specific point as a curve of one point, at its two coordinates in PLANE. Names that
// cannot be read are passed over silently.
void DISSPP(resp::graph::Texts names, std::string_view plane, int& status) {
  status = 0;
  auto coordinate = [](char c, const float* p) { return c == 'X' ? p[0] : c == 'Y' ? p[1] : p[2]; };
  // A missing letter counts as Z, and so does any letter other than X and Y in the lookup above.
  const char a = plane.size() > 0 ? plane[0] : 'Z', b = plane.size() > 1 ? plane[1] : 'Z';
  int read = 0;
  float last[3] = {}, px = 0, py = 0;
  std::string text(72, ' '), last_text;
  for (const std::string& full : names) {
    const std::string name = Trim(full);
    float p[3] = {};
    int st = 0;
    GETSPP(name, FText(text), p, st);
    if (st != 0) continue;
    // Counts the points read, including one whose curve is then refused.
    ++read;
    std::copy(p, p + 3, last);
    last_text = Trim(text);
    px = coordinate(a, p);
    py = coordinate(b, p);
    if (Curve({px}, {py}, name) < 0) Say({"Too many points. Display of " + FPadded(name, 8), "ignored"}, 1);
  }
  if (read == 0) {
    Say({"No Specific point is displayed"}, 2);
    status = -1;
    return;
  }
  // One point has no extent, so a window of 10 to each side is set: X = 25 gives 15 to 35. px, py
  // and last belong to that point here.
  if (read == 1) {
    FixUnlessFixed("X", px - 10.0f, px + 10.0f, 2.0f);
    FixUnlessFixed("Y", py - 10.0f, py + 10.0f, 2.0f);
    std::string flat;
    const char* axes[] = {"X", "Y", "Z"};
    // Each entry is a letter, a blank and 18 characters of number, exactly 20, so the three lie
    // end to end in one buffer as DWOPTX receives them.
    for (int k = 0; k < 3; ++k) flat += FPadded(std::string(axes[k]) + " " + PrettyRight(last[k], 18), 20);
    DWOPTX("PUT", 3, flat.data(), 20);
  }
  AxisTitle("X", std::string(1, a));
  AxisTitle("Y", std::string(1, b));
  Title(5, "Specific Point");
  // The text describes one point, so it is left out when several are shown.
  if (read == 1) Title(6, last_text);
  status = Draw(0) < 0 ? -1 : 0;
}
