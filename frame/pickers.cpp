/*
 * Selects members by picked points, by the visible window, by a line between two joints or by
 * section name. Each routine builds a Members object, walks the member records through it, tests
 * them and passes those that match to Touch, which changes the display set and redraws. Point and
 * window tests work on window coordinates from ToWindow; the joint line is tested in model space.
 */
#include <array>
#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "frame/display.h"
#include "frame/frame_internal.h"
#include "frame/helpers.h"
#include "graphics/display/devices.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace {

using Vec = std::array<float, 3>;

struct Members {
  frm::Field nam = frm::Lookup("MEM.NAM"), key = frm::Lookup("MEM.KEY"), jnt = frm::Lookup("MEM.JNT"),
             sec = frm::Lookup("MEM.SEC"), xyz = frm::Lookup("JNT.XYZ");
  // Member records in record order, those with a negative key left out.
  template <typename F>
  void Each(F f) const {
    // Starting from -1 asks for the first record, and -1 coming back marks the end. The callback
    // returns false to stop the walk early.
    for (int a = -1;;) {
      DSADAD(nam.tab, JALLNX, a);
      if (a == -1) return;
      if (key.found && frm::GetInt(key.tab, a, key.fld) < 0) continue;
      if (!f(a)) return;
    }
  }
  // The two end joints' coordinates; false unless the member has exactly
  // two joints (a fixed joint array holds -1 past them) and both exist.
  bool Ends(int a, Vec& p1, Vec& p2) const {
    int j[3] = {-1, -1, -1};
    const int n = frm::GetInts(jnt.tab, a, jnt.fld, j, 3);
    // Asking for three joints shows whether there is a third: 4, 9, -1 passes and 4, 9, 12 does
    // not. On false the points are left as they were.
    if (n < 2 || (n > 2 && j[2] != -1) || j[0] == -1 || j[1] == -1) return false;
    frm::GetReals(xyz.tab, j[0], xyz.fld, p1.data(), 3);
    frm::GetReals(xyz.tab, j[1], xyz.fld, p2.data(), 3);
    return true;
  }
};

// Adds or removes member A by MODE, then redraws it.
void Touch(std::string_view mode, int iset, int ids, int ids2, int table, int a) {
  const std::string_view m = FTrim(mode);
  if (m == "Include" || m == "Only") {
    int tab = 0, fld = 0, kind = 0, st = 0, types = 0;
    DSNAME("DMNTYP", tab, fld, kind, st);
    if (st == 0) DSIVA1(JGET, tab, iset, fld, types);
    // The table is entered in the set before its first member. TYPES stays 0 when DMNTYP can't be
    // found, so that case enters it too.
    if (types < 1) DMADDT(iset, ids, ids2, table);
    DMADDO(iset, ids, ids2, table, a);
  } else if (m == "Exclude") {
    DMADDX(iset, ids, ids2, table, a);
  }
  // Runs for every mode, after the set has changed; modes other than the three above only reach
  // this call.
  int st = 0;
  FSMDIS(mode, a, st);
}

// Distance of W from the line P1-P2 and the line parameter of its foot (0
// at P1, 1 at P2); DIMS 2 takes the first two components only.
void Foot(const Vec& w, const Vec& p1, const Vec& p2, int dims, float& distance, float& t) {
  double dd = 0, dw = 0;
  for (int k = 0; k < dims; ++k) {
    dd += static_cast<double>(p2[k] - p1[k]) * (p2[k] - p1[k]);
    dw += static_cast<double>(w[k] - p1[k]) * (p2[k] - p1[k]);
  }
  // A line without length gives T 0 and the distance to P1. T is not limited to 0 to 1, so callers
  // test the range themselves. For a line from (0, 0) to (10, 0), the point (5, 3) gives distance
  // 3 and T 0.5.
  t = dd > 0 ? static_cast<float>(dw / dd) : 0.0f;
  double s = 0;
  for (int k = 0; k < dims; ++k) {
    const double f = p1[k] + t * (p2[k] - p1[k]) - w[k];
    s += f * f;
  }
  distance = static_cast<float>(std::sqrt(s));
}

Vec ToWindow(const Vec& p) {
  Vec w{};
  USRWIN(p[0], p[1], p[2], w[0], w[1], w[2]);
  return w;
}

// An empty NAME fills no field, so the pattern must then have none.
void Say(int severity, std::string_view pattern, std::string_view name = {}) {
  MSGPUT(pattern);
  if (!name.empty()) MSGTXT(name);
  MSGUSE(severity);
}

}  // namespace

void FSMPNT(std::string_view mode, int iset, int ids, int ids2, int& status) {
  status = 0;
  const Members m;
  if (frm::Display().established == 0) {
    Say(1, "Graphic display must be established.");
    status = 1;
    return;
  }
  float tol = 1.0f;
  int st = 0;
  XSGREA("PckTol", tol, st);
  if (st == 1)
    tol = 0.005f;
  else if (st != 0)
    tol = 1.0f;
  MSGPUT("Mark a point within graphic display.");
  MSGPUT("Double click when completed.");
  MSGUSE(0);
  float xp = 0, yp = 0;
  for (;;) {
    float pos[2] = {0, 0};
    int pst = 0;
    DWGPCK("None", pos, pst);
    if (pst == -1) {
      Say(1, "Error picking point.");
      status = 1;
      return;
    }
    // A second pick at nearly the same place is the double click that ends the loop. With a
    // tolerance of 0.005, (0.400, 0.300) then (0.403, 0.302) ends it. Picks that hit no member are
    // remembered too.
    if (std::fabs(pos[0] - xp) < tol && std::fabs(pos[1] - yp) < tol) return;
    xp = pos[0];
    yp = pos[1];
    const float y = pos[1] * 1.02927f;
    // A pick above about 0.9716 in y, before scaling, also ends the selection without an error.
    if (y > 1.0f) return;
    Vec w{};
    NDCWIN(pos[0], y, 0.0f, w[0], w[1], w[2]);
    int hit = -1;
    m.Each([&](int a) {
      Vec p1{}, p2{};
      if (!m.Ends(a, p1, p2)) return true;
      float d = 0, t = 0;
      Foot(w, ToWindow(p1), ToWindow(p2), 2, d, t);
      // The first member in record order within the tolerance is taken, even if a later one is
      // nearer. The foot may lie up to one percent of the length beyond either end.
      if (d <= tol && t >= -0.01f && t <= 1.01f) {
        hit = a;
        return false;
      }
      return true;
    });
    if (hit == -1) continue;
    Touch(mode, iset, ids, ids2, m.nam.tab, hit);
    Say(0, "Member $$$$$$$$  selected.", frm::GetText(m.nam.tab, hit, m.nam.fld, 8));
  }
}

void FSMWIN(std::string_view mode, int iset, int ids, int ids2, int& status) {
  status = 0;
  const Members m;
  Vec lo{}, hi{};
  // The opposite corners of the normalized display give the window limits, so the selection
  // follows the view currently set.
  NDCWIN(0, 0, 0, lo[0], lo[1], lo[2]);
  NDCWIN(1, 1, 0, hi[0], hi[1], hi[2]);
  auto inside = [&](const Vec& p) { return lo[0] <= p[0] && p[0] <= hi[0] && lo[1] <= p[1] && p[1] <= hi[1]; };
  m.Each([&](int a) {
    Vec p1{}, p2{};
    // Both ends must lie inside, edges included; a member that only crosses the window is not
    // taken.
    if (m.Ends(a, p1, p2) && inside(ToWindow(p1)) && inside(ToWindow(p2))) Touch(mode, iset, ids, ids2, m.nam.tab, a);
    return true;
  });
}

void FSMJLN(std::string_view mode, int iset, int ids, int ids2, int& status) {
  status = 0;
  const Members m;
  const frm::Field jnam = frm::Lookup("JNT.NAM");
  Vec ends[2] = {};
  int joint[2] = {-1, -1};
  const char* items[2] = {"Start", "End"};
  for (int i = 0; i < 2; ++i) {
    std::string name(8, ' ');
    int st = 0;
    FGTXTR(items[i], FText(name), st);
    if (st != 0) {
      Say(1, "Joint name not specified.");
      status = 1;
      return;
    }
    joint[i] = frm::FindByKey(jnam.tab, jnam.fld, name);
    if (joint[i] == -1) {
      Say(1, "No Joint with this name: $$$$$$$$", name);
      status = 1;
      return;
    }
    // Read only after the joint is known to exist, since the record number is used directly as the
    // address.
    frm::GetReals(m.xyz.tab, joint[i], m.xyz.fld, ends[i].data(), 3);
  }
  float tol = 1.0f;
  int st = 0;
  XSGREA("Tolerance", tol, st);
  if (st != 0) tol = 1.0f;
  const float l = std::sqrt((ends[1][0] - ends[0][0]) * (ends[1][0] - ends[0][0]) +
                            (ends[1][1] - ends[0][1]) * (ends[1][1] - ends[0][1]) +
                            (ends[1][2] - ends[0][2]) * (ends[1][2] - ends[0][2]));
  // The division by L below needs a positive length; the negated test also stops NaN.
  if (!(l > 0)) {
    Say(1, "Start and end joint of the line coincide.");
    status = 1;
    return;
  }
  // Turns the tolerance into the line parameter, so the overrun allowed at the ends is the same
  // length as the one allowed sideways. With length 200 and tolerance 1, T may run from -0.005 to
  // 1.005.
  const float r = tol / l;
  m.Each([&](int a) {
    Vec p[2] = {};
    if (!m.Ends(a, p[0], p[1])) return true;
    bool on = true;
    for (const Vec& c : p) {
      float d = 0, t = 0;
      Foot(c, ends[0], ends[1], 3, d, t);
      // Both ends must pass, so a member that only touches or crosses the line is left out.
      on = on && d <= tol && t >= -r && t <= 1 + r;
    }
    if (on) Touch(mode, iset, ids, ids2, m.nam.tab, a);
    return true;
  });
}

void FSMSEC(std::string_view mode, int iset, int ids, int ids2, int& status) {
  status = 0;
  const Members m;
  std::string name(8, ' ');
  int st = 0;
  FGTXTR("Sec", FText(name), st);
  // A positive status counts as a missing name and gives STATUS 1; a negative one is an input
  // error and is passed on unchanged.
  if (st > 0) {
    Say(1, "Section Name is not specified.");
    status = 1;
    return;
  }
  if (st < 0) {
    MSGPUT("FSMSEC Error from Glimro  ISTAT: $$$$$$$$");
    MSGINT(st);
    MSGUSE(2);
    status = st;
    return;
  }
  int sds = 0, a = -1;
  // Checks the name first, so that a missing or deleted section gives a message instead of an
  // empty selection. Members are then matched by name, not by this record.
  FGCADR("SEC", name, sds, a, st);
  if (st == -2 || st == -1) {
    Say(1, st == -2 ? "Section $$$$$$$$ does not exist." : "Section $$$$$$$$ has been deleted.", name);
    status = 1;
    return;
  }
  m.Each([&](int mem) {
    std::string block;
    const int n = frm::GetTexts(m.sec.tab, mem, m.sec.fld, block, 8, 150);
    bool holds = false;
    for (int i = 0; i < n; ++i)
      holds = holds || FTrimBoth(std::string_view(block).substr(static_cast<std::size_t>(8 * i), 8)) == FTrimBoth(name);
    if (holds) Touch(mode, iset, ids, ids2, m.nam.tab, mem);
    return true;
  });
}
