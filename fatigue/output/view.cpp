// The view dialogs: zoom, frame, pan, rotations and the viewing position
// of the selected display, each followed by a redraw.
#include <array>
#include <string>

#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/output/display.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Selects the display routine; the option of the table row then tells apart the variants that
// share one, such as the rotations.
enum class Call { kZoomIn, kZoomOut, kFrame, kPan, kRotate, kAngles, kPosition };

// One row per view action. The two ident lists serve the two dialogs, and their first nparams
// entries must be real idents or "*pick", a point marked in the display. "-none" fills the unused
// places.
struct ViewAction {
  const char* name;
  int nparams;
  Call call;
  int option;
  const char* graphics[3];  // idents in "ViG"
  const char* line[3];      // idents in "ViL"
};

// Initial addresses rows by number and SFVIEW keeps values by row, so inserting or moving a row
// means changing Initial too.
const ViewAction kViews[] = {
    {"Zom+In", 2, Call::kZoomIn, 1, {"*pick", "*pick", "-none"}, {"*pick", "*pick", "-none"}},
    {"Zom+Out", 2, Call::kZoomOut, 2, {"*pick", "*pick", "-none"}, {"*pick", "*pick", "-none"}},
    {"Fra", 0, Call::kFrame, 0, {"-none", "-none", "-none"}, {"-none", "-none", "-none"}},
    {"Pan", 2, Call::kPan, 0, {"*pick", "*pick", "-none"}, {"*pick", "*pick", "-none"}},
    {"Rot+Up", 1, Call::kRotate, 4, {"AngleUD", "-none", "-none"}, {"AngleU", "-none", "-none"}},
    {"Rot+Dwn", 1, Call::kRotate, 5, {"AngleUD", "-none", "-none"}, {"AngleD", "-none", "-none"}},
    {"Rot+Lft", 1, Call::kRotate, 6, {"AngleLR", "-none", "-none"}, {"AngleL", "-none", "-none"}},
    {"Rot+Rgt", 1, Call::kRotate, 7, {"AngleLR", "-none", "-none"}, {"AngleR", "-none", "-none"}},
    {"Rot+Clk", 1, Call::kRotate, 8, {"AngleC", "-none", "-none"}, {"AngleC", "-none", "-none"}},
    {"Rot+Xax", 1, Call::kRotate, 1, {"AngleX", "-none", "-none"}, {"AngleX", "-none", "-none"}},
    {"Rot+Yax", 1, Call::kRotate, 2, {"AngleY", "-none", "-none"}, {"AngleY", "-none", "-none"}},
    {"Rot+Zax", 1, Call::kRotate, 3, {"AngleZ", "-none", "-none"}, {"AngleZ", "-none", "-none"}},
    {"Rot+To", 3, Call::kAngles, 1, {"AngleTX", "AngleTY", "AngleTZ"}, {"AngleTX", "AngleTY", "AngleTZ"}},
    {"Pos", 3, Call::kPosition, 2, {"Xpos", "Ypos", "Zpos"}, {"Xpos", "Ypos", "Zpos"}}};
constexpr int kViewCount = static_cast<int>(sizeof kViews / sizeof kViews[0]);

using Stored = std::array<std::array<float, 3>, kViewCount>;
// Starting values by row of kViews: 10 for the rotations in rows 4-11, three angles for Rot+To in
// row 12 and a position for Pos in row 13. Rows that take picks or nothing stay 0.
Stored Initial() {
  Stored s{};
  for (int a = 4; a <= 11; ++a) s[static_cast<size_t>(a)][0] = 10.0f;
  s[12] = {-20.0f, -20.0f, 0.0f};
  s[13] = {1.0f, 1.0f, 1.0f};
  return s;
}
// The last accepted values, shared by both dialogs: an angle accepted in one is offered by the
// other after its next update.
Stored& Values() {
  static Stored s = Initial();
  return s;
}

void NotRecognised(std::string_view action, int& status) {
  MSGPUT("Error detected in SFVIEW");
  MSGPUT("Action code not recognized: $$$$$$$$$$$$$$$$");
  MSGTXT(action);
  MSGUSE(2);
  status = 1;
}

void ActionLine(std::string_view action) {
  MSGPUT("Action code = $$$$$$$$$$$$$$$$$$$$$$");
  MSGTXT(action);
}

}  // namespace

void ResetViewForTests() { Values() = Initial(); }

}  // namespace sf

// Handles "+Upd", which only fills the dialog with the kept values, and "+Acc", which reads the
// parameters, asks for the picks, changes the view and redraws. The first three characters choose
// the dialog. STATUS is 1 for an unknown action or a cancelled pick.
void SFVIEW(FText action, int& status) {
  using namespace sf;
  const OutputScope scope;
  status = 0;
  float values[3] = {0, 0, 0};
  const std::string a(FTrim(action.view()));
  if (!ModelOpen(status)) return;
  static constexpr std::string_view kDialogs[2] = {"ViG", "ViL"};
  const int dialog = WFABBR(a.substr(0, std::min<size_t>(3, a.size())), kDialogs, 2);
  if (dialog <= 0) return NotRecognised(a, status);
  const auto ident = [&](const ViewAction& v, int q) { return dialog == 1 ? v.graphics[q] : v.line[q]; };
  // Only these idents name dialog fields; the two markers must not be passed to XSPREA.
  const auto real_ident = [](std::string_view id) { return id != "*pick" && id != "-none"; };
  if (a.find("+Upd") != std::string::npos) {
    for (int n = 0; n < kViewCount; ++n)
      for (int q = 0; q < kViews[n].nparams; ++q) {
        const char* id = ident(kViews[n], q);
        if (!real_ident(id)) continue;
        int st = 0;
        XSPREA(id, Values()[static_cast<size_t>(n)][static_cast<size_t>(q)], st);
      }
    return;
  }
  // The view action: from the fifth character to the "+" of "+Acc".
  const size_t acc = a.find("+Acc");
  const std::string name =
      a.size() > 4 && acc != std::string::npos && acc >= 4 ? a.substr(4, std::min<size_t>(acc - 4, 12)) : "";
  std::array<std::string_view, kViewCount> names{};
  for (int n = 0; n < kViewCount; ++n) names[static_cast<size_t>(n)] = kViews[n].name;
  const int match = name.empty() ? 0 : WFABBR(name, names.data(), kViewCount);
  if (match <= 0) return NotRecognised(a, status);
  // The match counts from 1 and the table from 0.
  const ViewAction& v = kViews[match - 1];
  int picks = 0;
  for (int q = 0; q < v.nparams; ++q) {
    const std::string_view id = ident(v, q);
    if (id == "*pick") {
      ++picks;
    } else if (id == "-none") {
      // Reached only when a row of kViews states more parameters than it has idents for.
      MSGPUT("Programming error in SFVIEW");
      MSGPUT("Parameter no. $$ is \"-none\".");
      MSGINT(q + 1);
      ActionLine(a);
      MSGUSE(1);
      status = 1;
      return;
    } else {
      float x = 0;
      int st = 0;
      XSGREA(id, x, st);
      if (st == 0) {
        values[q] = x;
        // Kept only after a successful read, so the next "+Upd" shows the last value that could be
        // read.
        Values()[static_cast<size_t>(match - 1)][static_cast<size_t>(q)] = x;
      }
    }
  }
  float points[2][2] = {};
  // The picks come after the fields are read and before any change of view, so cancelling leaves
  // the view as it was, though field values already read stay kept.
  for (int i = 1; i <= picks; ++i) {
    MSGPUT("Mark point $ of $ within graphics display.");
    MSGINT(i);
    MSGINT(picks);
    MSGUSE(0);
    int st = 0;
    DWGPCK("None", points[i - 1], st);
    if (st == -1) {
      MSGPUT("Command cancelled within pick sequence.");
      ActionLine(a);
      MSGUSE(1);
      status = 1;
      return;
    }
  }
  switch (v.call) {
    case Call::kZoomIn:
    // The option, 1 or 2, is what separates zooming in from zooming out; both use the two picks as
    // their points.
    case Call::kZoomOut: DWWZOM(v.option, points[0], points[1]); break;
    case Call::kFrame: DWWFRA(); break;
    case Call::kPan: DWWPAN(points[0], points[1]); break;
    case Call::kRotate: DWSROT(values[0], v.option); break;
    case Call::kAngles:
    // Angles and position share DWSPOS, and the option says which of the two the three values are.
    case Call::kPosition: DWSPOS(v.option, values); break;
  }
  std::string refresh = "Refresh";
  int rs = 0;
  SFDISP(FText(refresh), rs);
}
