/*
 * Keeps the display state shared by the frame commands and draws or erases single members from it.
 * FSMDIS opens the drawing and the display where needed, copies the shared state into a
 * MemberDrawing, hands that to DSPMEM and closes the display again. The other routines supply what
 * the drawing needs: end eccentricities, the segments of a member, section and material values,
 * colour levels, line widths and joint marks. Graphics attributes such as colour and line width
 * are global, so a routine that changes them affects what is drawn after it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "frame/display.h"
#include "frame/frame_internal.h"
#include "frame/helpers.h"
#include "frame/outlines.h"
#include "graphics/display/colours.h"
#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/display/texts.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/text/wf_padded.h"

// Built at the first call and then shared: a change made through the reference is seen by the next
// FSMDIS.
frm::FrameDisplay& frm::Display() {
  static FrameDisplay d;
  return d;
}

void frm::ResetDisplayForTests() { Display() = FrameDisplay{}; }
// The returned function holds its own copy of the state, so it can be called more than once and
// does not depend on later changes.
std::function<bool()> frm::SnapshotDisplayForTests() {
  return [kept = Display()] {
    Display() = kept;
    return true;
  };
}

namespace {

constexpr int kMaxSegments = 150;

}  // namespace

std::string frm::GetColour(std::string_view object) {
  // DWOCOL writes into this field, so it must have its full width beforehand; the blanks after the
  // name stay in the result.
  std::string c(72, ' ');
  DWOCOL("GET", object, 0, c);
  return c;
}

void frm::PutColour(std::string_view object, const std::string& colour) {
  // DWOCOL takes the colour as a writable text, hence the copy of the constant argument.
  std::string c = colour;
  DWOCOL("PUT", object, 0, c);
}

// ---- helpers ----

void FGMECC(int iarec, float* ecc, int& status) {
  // ECC holds three components for end 1 and then three for end 2. Zeros come first, so that each
  // early return below means "not moved" to a caller that simply adds them.
  std::fill(ecc, ecc + 6, 0.0f);
  status = 0;
  int used = 0;
  DAGEIC("ECCENTRICITY USED", used);
  if (used != 1) return;
  if (iarec == -1) {
    status = -1;
    return;
  }
  const frm::Field mecc = frm::Lookup("MEM.ECC"), num = frm::Lookup("ECC.NUM"), vec = frm::Lookup("ECC.VEC");
  if (!mecc.found || !num.found || !vec.found) return;
  int n[2] = {0, 0};
  frm::GetInts(mecc.tab, iarec, mecc.fld, n, 2);
  for (int end = 0; end < 2; ++end) {
    // A number of 0 or less means no eccentricity at this end; a number without an ECC record also
    // leaves the zeros.
    if (n[end] <= 0) continue;
    const int a = frm::FindByInt(num.tab, num.fld, n[end]);
    if (a != -1) frm::GetReals(vec.tab, a, vec.fld, ecc + 3 * end, 3);
  }
}

void FGMSGL(int iarec, int& n, int* elements, float* lengths, float* relpos, int* entries) {
  n = 0;
  const frm::Field con = frm::Lookup("MEM.CON"), len = frm::Lookup("MEM.LEN");
  int c[kMaxSegments] = {};
  float l[kMaxSegments] = {};
  const int nc = con.found ? frm::GetInts(con.tab, iarec, con.fld, c, kMaxSegments) : 0;
  const int nl = len.found ? frm::GetReals(len.tab, iarec, len.fld, l, kMaxSegments) : 0;
  float total = 0;
  for (int i = 0; i < nl; ++i) {
    // Entries without a positive length are dropped, so N can be smaller than the number of stored
    // entries. ENTRIES keeps the original place, from 1, for finding the matching section or
    // material.
    if (!(l[i] > 0)) continue;
    elements[n] = i < nc ? c[i] : 0;
    lengths[n] = l[i];
    entries[n] = i + 1;
    total += l[i];
    ++n;
  }
  float sum = 0;
  // RELPOS[k] is where segment k starts. Lengths 0, 2, 6, 0 give N = 2, ENTRIES 2, 3 and RELPOS 0,
  // 0.25, 1.
  for (int k = 0; k < n; ++k) {
    relpos[k] = total > 0 ? sum / total : 0.0f;
    sum += lengths[k];
  }
  // The end is set to exactly 1, free of rounding. RELPOS therefore needs N + 1 places, one even
  // when there is no segment.
  relpos[n] = 1.0f;
}

void FGTMRF(std::string_view option, int iarec, int ids, FText type, float* values, int& n) {
  n = 0;
  type.fill(' ');
  const frm::DataSetSwitch in(ids);
  const std::string_view o = FTrim(option);
  if (o == "GEO" || o == "PRO") {
    const frm::Field typ = frm::Lookup("SEC.TYP"), geo = frm::Lookup("SEC.GEO"), pro = frm::Lookup("SEC.PRO");
    type.assign(frm::GetText(typ.tab, iarec, typ.fld, 8));
    // For a GBEAMG section the values come from SEC.PRO even when GEO was asked for.
    const bool properties = o == "PRO" || FTrim(type.view()) == "GBEAMG";
    const frm::Field& f = properties ? pro : geo;
    // Up to 400 values are read here, but the caller's VALUES needs room for only 20.
    std::vector<float> v(400);
    n = std::min(frm::GetReals(f.tab, iarec, f.fld, v.data(), 400), 20);
    std::copy_n(v.begin(), n, values);
  } else if (o == "MAT") {
    const frm::Field pro = frm::Lookup("MAT.PRO");
    type.assign("ELASTIC");
    n = frm::GetReals(pro.tab, iarec, pro.fld, values, 20);
  } else {
    MSGPUT("Programming error. Sorry!");
    MSGPUT("Routine FGTMRM with a $$$ argument.");
    MSGTXT(option);
    MSGPUT("Program deliberetly crashed for traceback");
    MSGPUT("Please contact your KALIX representative");
    MSGUSE(0);
    MSGSYS("FGTMRM");
  }
}

void FWCCOD(std::string_view option, float value, int& on, int& levels, int& show, int& legend, std::string* colours,
            float* limits, int line, float& width, std::string& colour) {
  static const char* const kKeys[9] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
  if (FTrim(option) == "GET") {
    on = 0;
    DAGEIC("COLOR CODING", on);
    // With colour coding off, the other arguments keep the values the caller gave them.
    if (on == 0) return;
    levels = 9;
    DAGEIC("COLCOD NOFLEV", levels);
    width = 3.0f;
    DAGERC("CCLINE WIDTH", width);
    show = 1;
    DAGEIC("COLCOD VALUE", show);
    legend = 1;
    DAGEIC("COLCOD LEGEND", legend);
    for (int i = 0; i < 9; ++i) {
      std::string t = FPadded(colours[i], 20);
      DAGETC(std::string("COLOR ") + kKeys[i], FText(t));
      colours[i] = t;
    }
    for (int i = 0; i < 8; ++i) DAGERC(std::string("CCLIM ") + kKeys[i], limits[i]);
    return;
  }
  const int n = std::clamp(levels, 1, 9);
  int k = n;
  // The first limit that VALUE exceeds sets the level, so the limits must fall. With 3 levels and
  // limits 20 and 10, a value of 25 gives level 1, 15 gives 2, and 10 gives 3, because an equal
  // value does not exceed its limit.
  for (int i = 1; i <= n - 1 && i <= 8; ++i)
    if (value > limits[i - 1]) {
      k = i;
      break;
    }
  colour = FPadded(colours[k - 1], 20);
  if (line == 1) frm::PutColour("LINE", colour);
}

void FWDELW(int id, int nids, const int* ids, float* coords, int type, float width, int& status) {
  LINWID(width);
  DWDELE(id, nids, ids, coords, type, status);
  // The width goes back to 1.0, not to what it was before the call.
  LINWID(1.0f);
}

void FWJMRK(const float p[3]) {
  if (DWWCHK("Drawing 3D", 0, 1, "DWDELE") == 0) {
    LINWID(1.5f);
    float angle = 0;
    const float none[6] = {};
    // The text settings made for the "o" are undone after it, so that later texts are not shifted
    // or resized.
    DWSTXA(none, 1, angle, 0.5f, 0.15f, 0);
    frm::PutColour("TEXT", "MEDIUM-LIGHT-GREY");
    int st = 0;
    DWDTXL(0, p, "o", 1, 1, st);
    DWSTXA(none, 1, angle, 0.0f, 0.0f, 0);
  }
  frm::PutColour("TEXT", "ANTI-BACKGROUND");
  LINWID(1.0f);
}

// ---- FSMDIS ----

void FSMDIS(std::string_view mode, int iarec, int& status) {
  status = 0;
  if (iarec == -1) return;
  frm::FrameDisplay& s = frm::Display();
  // Value labels and joint marks are cleared in the shared state itself, even when nothing is
  // drawn below.
  std::fill(std::begin(s.value_labels), std::end(s.value_labels), 0);
  s.joint_labels[4] = 0;
  for (std::string& t : s.value_texts) t = std::string(10, ' ');
  if (s.established == 0 || s.hidden != 0 || s.kind == 2) return;
  auto failed = [&](const char* routine, int st) {
    MSGPUT("FSMDIS: Error returned from ");
    MSGATX(0, routine);
    MSGATX(0, "= $$");
    MSGINT(st);
    MSGUSE(2);
    status = 1;
  };
  int st = 0;
  if (s.drawing_begun == 0) {
    DWBDRW(st);
    if (st != 0) return failed("DWBDRW", st);
    s.drawing_begun = 1;
  }
  bool picking = false;
  if (s.display_begun == 0) {
    DWBDIS("3D", "FCDISP", st);
    if (st != 0) return failed("DWBDIS", st);
    s.display_begun = 1;
    // Picking counts as on only when DWSPCK returns 0, and only for a display begun here; DWBPCK
    // below depends on it.
    int pst = 0;
    DWSPCK("ON", pst);
    picking = pst == 0;
  } else {
    BGNPIC(1);
  }
  const std::string_view m = FTrim(mode);
  std::string centroid, node;
  if (m == "Include" || m == "Only") {
    static const char* const kColours[6] = {"GREEN", "ORANGE", "YELLOW", "RED", "BLUE", "CYAN"};
    for (int i = 0; i < 6; ++i) s.colours[i] = kColours[i];
  } else if (m == "Exclude") {
    // Exclude erases by drawing the member again in the background colour. Centroid and node marks
    // have colours of their own, so these are switched too and put back after DSPMEM.
    s.colours[0] = "BACKGROUND";
    centroid = frm::GetColour("ELEMENT-CENTROID");
    node = frm::GetColour("ELEMENT-NODE");
    frm::PutColour("ELEMENT-CENTROID", "BACKGROUND");
    frm::PutColour("ELEMENT-NODE", "BACKGROUND");
  }
  // DSPMEM works on this copy and does not read the shared state.
  frm::MemberDrawing d;
  d.kind = s.kind;
  std::copy_n(s.member_labels, 3, d.member_labels);
  std::copy_n(s.joint_labels, 5, d.joint_labels);
  std::copy_n(s.value_labels, 3, d.value_labels);
  for (int i = 0; i < 3; ++i) d.value_texts[i] = s.value_texts[i];
  for (int i = 0; i < 6; ++i) d.colours[i] = s.colours[i];
  d.shape = s.shape;
  d.loadcase = s.loadcase;
  d.scale = s.scale;
  d.phase = s.phase;
  d.positions = s.positions;
  d.values = s.values;
  int dst = 0;
  DSPMEM(iarec, d, dst);
  if (m == "Exclude") {
    frm::PutColour("ELEMENT-CENTROID", centroid);
    frm::PutColour("ELEMENT-NODE", node);
  }
  if (s.display_begun != 0) {
    // The pick store is built from the display still being drawn.
    if (picking) DWBPCK();
    DWEDIS(st);
    s.display_begun = 0;
  }
}
