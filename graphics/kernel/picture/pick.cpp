// Pick search: which recorded primitive lies under the pick point. The shown
// and pickable segments of the current device are walked highest priority
// first; their orders are decoded as the replay does and each primitive is
// tested against the aperture (a rectangle, or the pick polygon touched or
// enclosing the primitive or its whole group).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/segment_store.h"

namespace gk::seg {

namespace {

constexpr int kMaxVertices = 10000;
constexpr int kLevels = 9;
// One word for the segment identifier plus one for each of the nine recorded name levels.
constexpr int kAnswer = 10;
constexpr int kMaxTextHalfwords = 45;
constexpr double kTwoPi = 6.283185307179586;

// PickStart chooses the mode from the first size: -10 and up is a rectangle, down to -20 touch,
// down to -30 an enclosed primitive, and below that an enclosed group.
enum Aperture { kRectangle, kTouch, kEnclosedPrimitive, kEnclosedGroup };

struct P {
  double x = 0, y = 0;
};

// Outlives a single call: PickPolygon fills the polygon for later starts, and a hit leaves its
// segment and position here so that PickContinue can resume behind it.
struct PickState {
  // Aperture.
  double x = 0, y = 0, h = 0, k = 0;
  // In the polygon modes these limits hold the polygon's box, so the same outcodes serve as a
  // quick rejection there.
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  Aperture mode = kRectangle;
  int context = -1;
  // Pick polygon: vertices, the closing copy, its box and placed origin.
  std::vector<P> poly;
  int nv = 0;
  // The box starts inverted so that the first vertex sets both sides: (50, 70) gives 50 to 50 by
  // 70 to 70.
  double bxmin = 10000, bxmax = -10000, bymin = 10000, bymax = -10000;
  // Where the polygon was last placed. PickStart shifts by the difference from here, so repeated
  // picks do not add up their offsets.
  double ox = 0, oy = 0;
  // Search.
  bool in_progress = false;
  int walk_index = 0;
  SegmentRef hit_segment;
  // Halfword count just after the order that gave the hit, which makes it greater than 0; Run
  // takes 0 as a fresh search.
  int hit_position = 0;
  bool continuing = false;
  bool stop_search = false;  // the walk of the search ended without a hit
  int answer[kAnswer] = {};
};

PickState& Pk() {
  static PickState s;
  return s;
}

int Trunc(double v) {
  if (!(v > -2.0e9)) return -2000000000;
  if (!(v < 2.0e9)) return 2000000000;
  return static_cast<int>(v);
}

// ---- Geometry ----

int Outcode(const PickState& s, P p) {
  // The bit values matter to the callers: left 1 times right 8, and below 2 times above 4, both
  // give 8, and no other pair of codes does.
  int c = 0;
  if (p.x < s.xmin) c |= 1;
  if (p.x > s.xmax) c |= 8;
  if (p.y < s.ymin) c |= 2;
  if (p.y > s.ymax) c |= 4;
  return c;
}

bool InBox(const PickState& s, P p) { return Outcode(s, p) == 0; }

// Even-odd count of the ring's edges crossed by a ray from Q toward negative
// x.
bool Inside(P q, const P* ring, int n) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const P a = ring[i], b = ring[j];
    // The half-open comparison counts a vertex shared by two edges once and skips horizontal
    // edges, so the division below never has a zero divisor.
    if ((a.y > q.y) != (b.y > q.y)) {
      const double x = a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x < q.x) in = !in;
    }
  }
  return in;
}

// nv stays 0 until the polygon is closed, so an unfinished polygon contains nothing.
bool InPolygon(const PickState& s, P q) { return s.nv >= 3 && Inside(q, s.poly.data(), s.nv); }

// Positive when B lies counter-clockwise from A as seen from O: O (0, 0), A (1, 0), B (0, 1) gives
// 1. Zero means the three points are in line.
double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool SegmentsMeet(P a, P b, P c, P d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  // A proper crossing needs each segment's ends on opposite sides of the other. Touching ends and
  // overlapping collinear segments have a zero product and are left to the bounds test below.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto on = [](P p, P q, P r, double cr) {
    return cr == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return on(c, d, a, d1) || on(c, d, b, d2) || on(a, b, c, d3) || on(a, b, d, d4);
}

bool CrossesPolygon(const PickState& s, P a, P b) {
  // The stored closing copy makes edge i run from vertex i to i + 1 for all nv edges. With nv at 0
  // the loop does not run.
  for (int i = 0; i + 1 <= s.nv && i < static_cast<int>(s.poly.size()) - 1; ++i) {
    if (SegmentsMeet(a, b, s.poly[i], s.poly[i + 1])) return true;
  }
  return false;
}

// The rectangle test of a line.
int LineRect(const PickState& s, P a, P b) {
  const int ca = Outcode(s, a), cb = Outcode(s, b);
  if (ca & cb) return 0;
  // One end inside is a hit. A product of 8 means the ends lie straight across from each other,
  // left and right or below and above, so the line must pass through.
  if (ca == 0 || cb == 0 || ca * cb == 8) return 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dy == 0) return 0;
  // Compares the line at the height of the centre. With half sizes 10 and 5 around (0, 0), the
  // line (0, -20) to (30, 10) is 20 off, more than 10 + 5, so it misses; starting at (0, -12) with
  // the same slope it is 12 off and hits.
  const double at = a.x + Trunc((s.y - a.y) * dx / dy) - s.x;
  return std::fabs(at) <= s.h + std::abs(Trunc(s.k * dx / dy)) ? 1 : 0;
}

// An arc around C from A to B: counter-clockwise (CW false) or clockwise;
// the whole circle when A and B coincide.
struct Arc {
  P c, a, b;
  bool cw = false;
  double r = 0, a0 = 0, a1 = 0;
  bool full = false;
};

double Angle(P c, P p) {
  // The result is brought from atan2's signed range to 0 up to a full turn, which OnArc relies on
  // when it wraps once.
  double t = std::atan2(p.y - c.y, p.x - c.x);
  if (t < 0) t += kTwoPi;
  return t;
}

Arc MakeArc(P c, P a, P b, bool cw) {
  Arc arc{c, a, b, cw};
  // The radius comes from the start point alone; the end point contributes only its angle.
  arc.r = std::hypot(a.x - c.x, a.y - c.y);
  arc.full = a.x == b.x && a.y == b.y;
  arc.a0 = Angle(c, a);
  arc.a1 = Angle(c, b);
  return arc;
}

bool OnArc(const Arc& arc, double t) {
  if (arc.full) return true;
  double from = arc.a0, to = arc.a1;
  // A clockwise arc from A to B covers the same points as a counter-clockwise one from B to A, so
  // one test serves both.
  if (arc.cw) std::swap(from, to);
  double span = to - from;
  // Wraps arcs that pass angle 0. In degrees, from 350 to 10 gives a span of 20, and angle 0 lies
  // 10 along it, so it is on the arc.
  if (span < 0) span += kTwoPi;
  double at = t - from;
  if (at < 0) at += kTwoPi;
  // The small tolerance keeps end points on the arc despite rounding in the angles.
  return at <= span + 1e-9;
}

// The arc's box: its end points widened to the circle's extreme in each
// quarter it passes.
void ArcBox(const Arc& arc, double box[4]) {
  box[0] = std::min(arc.a.x, arc.b.x), box[1] = std::max(arc.a.x, arc.b.x);
  box[2] = std::min(arc.a.y, arc.b.y), box[3] = std::max(arc.a.y, arc.b.y);
  const double q[4] = {0, kTwoPi / 4, kTwoPi / 2, 3 * kTwoPi / 4};
  for (int i = 0; i < 4; ++i) {
    // A circle reaches its extremes at the four quarter angles, so only those the arc really
    // passes can widen the box beyond its end points.
    if (!OnArc(arc, q[i])) continue;
    const double x = arc.c.x + arc.r * std::cos(q[i]), y = arc.c.y + arc.r * std::sin(q[i]);
    box[0] = std::min(box[0], x), box[1] = std::max(box[1], x);
    box[2] = std::min(box[2], y), box[3] = std::max(box[3], y);
  }
}

// Whether the circle meets segment P-Q at a point on the arc.
bool ArcMeetsSegment(const Arc& arc, P p, P q) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double fx = p.x - arc.c.x, fy = p.y - arc.c.y;
  // Coefficients of the quadratic for where P + t(Q - P) is at distance r from the centre. Only
  // roots with t from 0 to 1 lie on the segment, and each must also lie on the arc.
  const double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), c = fx * fx + fy * fy - arc.r * arc.r;
  // A segment of no length has no direction and would divide by zero.
  if (a == 0) return false;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  const double root = std::sqrt(disc);
  for (double t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
    if (t < 0 || t > 1) continue;
    if (OnArc(arc, Angle(arc.c, {p.x + t * dx, p.y + t * dy}))) return true;
  }
  return false;
}

bool ArcCrossesPolygon(const PickState& s, const Arc& arc) {
  for (int i = 0; i < s.nv; ++i) {
    if (ArcMeetsSegment(arc, s.poly[i], s.poly[i + 1])) return true;
  }
  return false;
}

// ---- Testing the primitives of one segment ----

struct Walker {
  // Callback makes a new walker for each segment, so current point, names, form and area state
  // never carry over from one segment to the next. Results go to the shared PickState.
  explicit Walker(PickState& state) : s(state) {}
  PickState& s;
  SegmentView v;
  SegmentRef ref;
  P cur, text, second;
  bool detectable = true;
  // Form 2 reduces lines and arcs to a test of their end point.
  int form = 1;
  // Counts every open name, even beyond the nine recorded. Deeper names share the last entry, so
  // closing them still balances.
  int depth = 0;
  int path[kLevels] = {};
  bool cand[kLevels] = {};
  bool found[kLevels] = {};
  int area = 0;  // 0 none, 1 an area, 2 an outline
  std::vector<P> ring;
  // Set when an end of a ring edge falls outside the aperture's box. Such an area cannot be
  // enclosed, but it may still surround the pick polygon.
  bool ring_outside = false;
  bool after_text = false;
  P text_end;
  bool units_known = false;
  double px = 1, py = 1;  // units per device pixel
  bool testing = true;    // false while a continuation waits for a pick identifier order
  bool hit = false;

  int Open() const { return std::min(depth, kLevels); }
  bool Testable() const {
    // Nothing outside an open name can be picked, since there would be no identifier to report.
    if (!testing || !detectable || depth == 0) return false;
    for (int i = 0; i < Open(); ++i) {
      if (cand[i]) return true;
    }
    return false;
  }
  void Hit(int position) {
    hit = true;
    s.answer[0] = static_cast<int>(v.id() & 0x0FFFFFFF);
    // The path runs from the outermost name inward and is padded with zeros: names 5 and 7 give
    // the segment, 5, 7 and then zeros.
    for (int i = 1; i < kAnswer; ++i) s.answer[i] = i <= Open() ? path[i - 1] : 0;
    s.hit_segment = ref;
    s.hit_position = position;
  }
  // Records the outcome of a primitive: in the enclosed-group mode it sets
  // or clears the group flags, otherwise a hit ends the segment.
  void Outcome(bool yes, int position) {
    // One failing primitive disqualifies all open groups, since each of them contains it. The hit
    // itself waits until the group closes, when all its primitives are known.
    if (s.mode == kEnclosedGroup) {
      for (int i = 0; i < Open(); ++i) {
        if (yes) {
          found[i] = true;
        } else {
          cand[i] = false;
        }
      }
      return;
    }
    if (yes) Hit(position);
  }

  bool Enclosed(P p) const { return InBox(s, p); }

  bool TestMark(P p) const {
    if (s.mode == kRectangle) return InBox(s, p);
    if (s.mode == kTouch) return InPolygon(s, p);
    return Enclosed(p) && InPolygon(s, p);
  }
  bool TestLine(P a, P b) const {
    if (form == 2) return TestMark(b);
    if (s.mode == kRectangle) return LineRect(s, a, b) == 1;
    if (s.mode == kTouch) {
      const int ca = Outcode(s, a), cb = Outcode(s, b);
      if (ca & cb) return false;
      // The polygon reaches all four sides of its box, so a line running straight across the box
      // must cut it and needs no edge test.
      if (ca * cb == 8) return true;
      if (CrossesPolygon(s, a, b)) return true;
      // With no edge crossed the line is wholly inside or wholly outside, so testing one end is
      // enough.
      return ca == 0 && cb == 0 && InPolygon(s, b);
    }
    return Enclosed(a) && Enclosed(b) && !CrossesPolygon(s, a, b) && InPolygon(s, b);
  }
  bool TestArc(const Arc& arc) const {
    if (form == 2) return TestMark(arc.b);
    if (s.mode == kRectangle) {
      // An arc that ends inside the rectangle is a hit. Otherwise it can only enter through a
      // side, which the loop checks one at a time.
      if (InBox(s, arc.a) || InBox(s, arc.b)) return true;
      double box[4];
      ArcBox(arc, box);
      const P c[4] = {{s.xmin, s.ymin}, {s.xmax, s.ymin}, {s.xmax, s.ymax}, {s.xmin, s.ymax}};
      for (int i = 0; i < 4; ++i) {
        P p = c[i], q = c[(i + 1) % 4];
        // The part of the side that the arc's box covers.
        if (p.y == q.y) {
          if (p.y < box[2] || p.y > box[3]) continue;
          const double lo = std::max(std::min(p.x, q.x), box[0]), hi = std::min(std::max(p.x, q.x), box[1]);
          if (lo > hi) continue;
          p.x = lo, q.x = hi;
        } else {
          if (p.x < box[0] || p.x > box[1]) continue;
          const double lo = std::max(std::min(p.y, q.y), box[2]), hi = std::min(std::max(p.y, q.y), box[3]);
          if (lo > hi) continue;
          p.y = lo, q.y = hi;
        }
        if (ArcMeetsSegment(arc, p, q)) return true;
      }
      return false;
    }
    if (s.mode == kTouch) return ArcCrossesPolygon(s, arc) || InPolygon(s, arc.a);
    double box[4];
    ArcBox(arc, box);
    // The box rejects cheaply first. An arc that crosses no edge and starts inside the polygon
    // stays inside it.
    return box[0] >= s.xmin && box[1] <= s.xmax && box[2] >= s.ymin && box[3] <= s.ymax && !ArcCrossesPolygon(s, arc) &&
           InPolygon(s, arc.a);
  }
  bool TestBox(const P* corner) const {
    double bx[4] = {corner[0].x, corner[0].x, corner[0].y, corner[0].y};
    for (int i = 1; i < 4; ++i) {
      bx[0] = std::min(bx[0], corner[i].x), bx[1] = std::max(bx[1], corner[i].x);
      bx[2] = std::min(bx[2], corner[i].y), bx[3] = std::max(bx[3], corner[i].y);
    }
    const P centre{(corner[0].x + corner[2].x) / 2, (corner[0].y + corner[2].y) / 2};
    auto crosses = [&] {
      for (int i = 0; i < 4; ++i) {
        if (CrossesPolygon(s, corner[i], corner[(i + 1) % 4])) return true;
      }
      return false;
    };
    // In rectangle mode a text is hit only when the pick point itself lies in its box; the size of
    // the rectangle plays no part.
    if (s.mode == kRectangle) return Inside({s.x, s.y}, corner, 4);
    if (s.mode == kTouch) {
      if (bx[1] < s.xmin || bx[0] > s.xmax || bx[3] < s.ymin || bx[2] > s.ymax) return false;
      // Three cases make contact: edges cross, the text lies inside the polygon, or the polygon
      // lies inside the text. The last is found from a single vertex because no edges cross.
      return crosses() || InPolygon(s, centre) || (s.nv > 0 && Inside(s.poly[0], corner, 4));
    }
    return bx[0] >= s.xmin && bx[1] <= s.xmax && bx[2] >= s.ymin && bx[3] <= s.ymax && !crosses() &&
           InPolygon(s, centre);
  }
  bool TestAreaClose() const {
    if (ring.size() < 3) return false;
    const int n = static_cast<int>(ring.size());
    // The edges were already tested as lines, so closing adds only the interior. An outline has
    // none to hit in this mode.
    if (s.mode == kRectangle) return area == 1 && Inside({s.x, s.y}, ring.data(), n);
    if (s.mode == kTouch) {
      // Here the area may surround the polygon, which no edge test would show, so one polygon
      // vertex is tested against the ring.
      if (ring_outside) return area == 1 && s.nv > 0 && Inside(s.poly[0], ring.data(), n);
      return InPolygon(s, ring.back());
    }
    if (ring_outside) return false;
    for (int i = 0; i < n; ++i) {
      // Takes the ring cyclically, so the edge from the last point back to the first is checked
      // even when it was never drawn.
      if (CrossesPolygon(s, ring[i], ring[(i + 1) % n])) return false;
    }
    return InPolygon(s, ring.back());
  }
  bool TestRun(double x0, double y0, double count) {
    // The device's unit sizes are fetched once per segment, at the first run tested.
    if (!units_known) {
      float ux = 1, uy = 1;
      UnitSizes(ux, uy);
      px = static_cast<double>(ux) * kUnit;
      py = static_cast<double>(uy) * kUnit;
      units_known = true;
    }
    // Device pixels back to units, the segment's offsets added.
    const double y = y0 * py + v.offset_y(), xa = x0 * px + v.offset_x(), xb = (x0 + count) * px + v.offset_x();
    const P a{xa, y}, b{xb, y}, mid{(xa + xb) / 2, y};
    if (s.mode == kRectangle) return y >= s.ymin && y <= s.ymax && xb >= s.xmin && xa <= s.xmax;
    if (s.mode == kTouch) {
      // A run that spans the box from side to side must cut the polygon, as with lines.
      if (y >= s.ymin && y <= s.ymax && xa <= s.xmin && xb >= s.xmax) return true;
      return CrossesPolygon(s, a, b) || InPolygon(s, mid);
    }
    return InBox(s, a) && InBox(s, b) && !CrossesPolygon(s, a, b) && InPolygon(s, mid);
  }

  P Point(const StoredOrder& o) const {
    return {static_cast<double>(o.x) + v.offset_x(), static_cast<double>(o.y) + v.offset_y()};
  }

  // The box of a text from the device: two vectors from the current point.
  void TextBox(int nchars, P origin, P corner[4]) {
    // The extent request goes through the shared packets, so both are saved and put back;
    // otherwise the search would lose their contents.
    OrderPacket saved = Order();
    ControlPacket& c = Control();
    const ControlPacket before = c;
    c.w[0] = 256 * 5 + kCtlTextExtent;
    c.w[1] = nchars;
    // The text's end and up points are sent relative to its origin and in the device's scale. The
    // reply overwrites words 2 to 5 with the two side vectors.
    c.set_real(2, static_cast<float>((text.x - origin.x) / kUnit));
    c.set_real(3, static_cast<float>((text.y - origin.y) / kUnit));
    c.set_real(4, static_cast<float>((second.x - origin.x) / kUnit));
    c.set_real(5, static_cast<float>((second.y - origin.y) / kUnit));
    VXDISP(kCallControl);
    const P v1{c.real(2) * static_cast<double>(kUnit), c.real(3) * static_cast<double>(kUnit)};
    const P v2{c.real(4) * static_cast<double>(kUnit), c.real(5) * static_cast<double>(kUnit)};
    c = before;
    Order() = saved;
    // Corners go round the box in order, as the edge and inside tests need. Origin (100, 100) with
    // vectors (50, 0) and (0, 20) gives (150, 100), (150, 120) and (100, 120).
    corner[0] = origin;
    corner[1] = {origin.x + v1.x, origin.y + v1.y};
    corner[2] = {origin.x + v1.x + v2.x, origin.y + v1.y + v2.y};
    corner[3] = {origin.x + v2.x, origin.y + v2.y};
    // Kept so that a text following without a new point starts where this one ended.
    text_end = corner[1];
  }

  void Line(P a, P b, int position) {
    // The ring is collected even while nothing is testable, so that it is complete if the area
    // closes after testing has resumed.
    if (area != 0) {
      if (ring.empty()) ring.push_back(a);
      ring.push_back(b);
      if (!InBox(s, b) || !InBox(s, a)) ring_outside = true;
    }
    if (Testable()) Outcome(TestLine(a, b), position);
  }

  // Runs over the segment's orders from the halfword position FROM on (a
  // continuation skips up to it). -1 a hit or undecodable data, 1 go on.
  int Run(int from) {
    HalfReader r(v, ref.start + kHeaderWords);
    StoredOrder o;
    testing = from == 0;
    for (;;) {
      const int got = NextOrder(r, o);
      if (got == 0) return 1;
      if (got < 0) return -1;
      const int position = r.count();
      // A continuation still decodes every order, which keeps points, names and attributes right,
      // but tests again only from the first name order behind the last hit.
      if (!testing && position > from && o.op == 3) testing = true;
      switch (o.op) {
        case 0:
        case 12: break;
        case 3: {
          // Bits 4 to 15 hold the name: word 0x0053 gives 5, which opens a name, while 0 closes
          // the innermost one.
          const int id = (o.word >> 4) & 0xFFF;
          if (id != 0) {
            ++depth;
            const int level = std::min(depth, kLevels) - 1;
            path[level] = id;
            cand[level] = true;
            found[level] = false;
          } else if (depth > 0) {
            const int level = std::min(depth, kLevels) - 1;
            // The found flag keeps a group without any tested primitive from counting as enclosed.
            // The hit is recorded before the depth drops, so the path still includes this group.
            if (s.mode == kEnclosedGroup && testing && cand[level] && found[level]) Hit(position);
            --depth;
          }
          break;
        }
        case 4: break;
        case 5: {
          const P p = Point(o);
          after_text = false;
          if (o.cls == 3) {
            Line(cur, p, position);
            cur = p;
          } else if (o.cls == 5) {
            text = p;
          } else if (o.cls == 9) {
            second = p;
          } else {
            cur = p;
          }
          break;
        }
        case 7: {
          P origin = after_text ? text_end : cur;
          P corner[4];
          // Done even when the text cannot be picked, because a following text needs its end. The
          // length is limited to 90 characters.
          TextBox(std::min(o.high, 2 * kMaxTextHalfwords), origin, corner);
          if (Testable()) Outcome(TestBox(corner), position);
          after_text = true;
          cur = text;
          break;
        }
        case 8:
          switch (o.cls) {
            case 0:
              if (Testable()) Outcome(TestMark(cur), position);
              break;
            case 1: form = o.high; break;
            case 7: detectable = o.high != 0; break;
            case 8:
            case 9: {
              // The arc order reuses the stored points: second is the centre, cur the start and
              // text the end.
              const Arc arc = MakeArc(second, cur, text, o.high != 0);
              if (Testable()) Outcome(TestArc(arc), position);
              break;
            }
            case 11:
              // A positive value opens an area, 2 meaning an outline; 0 closes it. The ring is
              // cleared at both ends so that no points leak into the next area.
              if (o.high > 0) {
                area = o.high == 2 ? 2 : 1;
                ring.clear();
                ring_outside = false;
              } else if (area != 0) {
                if (Testable()) Outcome(TestAreaClose(), position);
                area = 0;
                ring.clear();
              }
              break;
            case 14: {
              const P corner[4] = {text, {second.x, text.y}, second, {text.x, second.y}};
              if (Testable()) {
                const bool overlap = s.mode == kRectangle && std::max(text.x, second.x) >= s.xmin &&
                                     std::min(text.x, second.x) <= s.xmax && std::max(text.y, second.y) >= s.ymin &&
                                     std::min(text.y, second.y) <= s.ymax;
                (void)corner;
                Outcome(overlap, position);
              }
              break;
            }
            case 2:
            case 3:
            case 5:
            case 6:
            case 12:
            case 13:
            case 15: break;
            // An unknown class ends the run without a hit, and Callback turns that into the end of
            // the whole search.
            default: return -1;
          }
          break;
        case 11:
          if (o.cls >= 6 && o.cls <= 8 && o.n >= 2) {
            // Class 8 gives its pixel count in the third data word; the others have one word per
            // pixel after the two for the start, so 12 words mean 10 pixels.
            const double count = o.cls == 8 ? (o.n >= 3 ? o.data[2] : 0) : o.n - 2;
            if (Testable()) Outcome(TestRun(o.data[0], o.data[1], count), position);
          }
          break;
        default: return -1;
      }
      if (hit) return -1;
    }
  }
};

int Callback(SegmentRef ref) {
  PickState& s = Pk();
  Walker w(s);
  w.ref = ref;
  if (!View(ref, w.v)) {
    s.stop_search = true;
    // A negative result stops the walk for a hit and for a failure alike; stop_search is what lets
    // Search tell them apart.
    return -1;
  }
  int from = 0;
  if (s.continuing) {
    from = s.hit_position;
    // Only the first segment visited resumes at a position. Clearing the flag makes the later ones
    // start from their beginning.
    s.continuing = false;
  }
  const int result = w.Run(from);
  // Segments that were read to the end return 1, and the walk goes on to the next one.
  if (result < 0 && !w.hit) s.stop_search = true;
  return result;
}

// Shared by start and continue: selects the wanted context if it is another one, walks from the
// given index, selects the own context again and leaves the answer in the order packet.
void Search(int from) {
  PickState& s = Pk();
  Kernel& k = K();
  OrderPacket& o = Order();
  const OrderPacket saved = o;
  std::fill(s.answer, s.answer + kAnswer, 0);
  const int own = k.cur_slot > 0 ? k.slots[k.cur_slot - 1].window : 0;
  auto select = [&](int context) {
    o.w[kOrderStatus] = 0;
    o.w[kOrderCount] = 1;
    o.w[kOrderWord] = OrderWord(2, 3, context);
    VXDISP(kCallOrder);
  };
  const bool other = s.context != -1 && s.context != own;
  if (other) select(s.context);
  Pk().stop_search = false;
  const int at = G1WALK(3, s.context, Callback, from);
  if (s.context == -1 || other) select(own);
  // The packet is restored before the answer is written, since the restore would otherwise wipe it
  // out.
  o = saved;
  const bool hit = at >= 0 && !Pk().stop_search;
  if (hit) {
    s.in_progress = true;
    s.walk_index = at;
  } else {
    s.in_progress = false;
    // A segment may have left a partial result, so a search without a hit always answers zeros.
    std::fill(s.answer, s.answer + kAnswer, 0);
  }
  for (int i = 0; i < kAnswer; ++i) o.w[kHitList + i] = s.answer[i];
  for (int i = 0; i < 9; ++i) o.w[kHitDescription + i] = 0;
}

}  // namespace

void PickStart() {
  PickState& s = Pk();
  const OrderPacket& o = Order();
  s.context = o.w[kOrderWord];
  s.x = Trunc(static_cast<double>(o.real(kOrderData)) * kUnit);
  s.y = Trunc(static_cast<double>(o.real(kOrderData + 1)) * kUnit);
  const double s1 = o.real(kOrderData + 2), s2 = o.real(kOrderData + 3);
  // Written as a negation so that a NaN size also takes the rectangle branch.
  if (!(s1 < -10)) {
    s.mode = kRectangle;
    // The sizes are full widths, so half of each goes to either side of the pick point.
    s.h = Trunc(s1 * kUnit / 2);
    s.k = Trunc(s2 * kUnit / 2);
    s.xmin = s.x - s.h, s.xmax = s.x + s.h;
    s.ymin = s.y - s.k, s.ymax = s.y + s.k;
  } else {
    s.mode = s1 >= -20 ? kTouch : s1 >= -30 ? kEnclosedPrimitive : kEnclosedGroup;
    // The polygon follows the pick point.
    const double dx = s.x - s.ox, dy = s.y - s.oy;
    for (P& p : s.poly) p.x += dx, p.y += dy;
    s.bxmin += dx, s.bxmax += dx, s.bymin += dy, s.bymax += dy;
    s.ox = s.x, s.oy = s.y;
    s.h = Trunc((s.bxmax - s.bxmin) / 2);
    s.k = Trunc((s.bymax - s.bymin) / 2);
    s.xmin = s.bxmin, s.ymin = s.bymin;
    s.xmax = s.bxmax, s.ymax = s.bymax;
  }
  s.continuing = false;
  Search(0);
}

void PickContinue() {
  PickState& s = Pk();
  if (!s.in_progress) {
    // Without a pick in progress, -1 in the order word is the answer and no search is run.
    Order().w[kOrderWord] = -1;
    return;
  }
  s.continuing = true;
  // The walk restarts at the segment of the last hit, because it may hold more hits behind the
  // stored position.
  Search(s.walk_index);
  s.continuing = false;
}

// Takes the polygon in one or more portions: the first word is the 1-based place of the first
// vertex, the second the count. A negative count means more will follow, and a positive one closes
// the polygon.
void PickPolygon() {
  PickState& s = Pk();
  const OrderPacket& o = Order();
  const int p = o.w[kOrderData], n = o.w[kOrderData + 1];
  if (p < 1 || p > kMaxVertices) return;
  if (p == 1) {
    s.poly.clear();
    s.nv = 0;
    s.bxmin = s.bymin = 10000;
    s.bxmax = s.bymax = -10000;
  }
  // Limited by the count given, the room left up to 10000 vertices and the coordinate pairs the
  // packet can hold.
  const int count = std::min({n < 0 ? -n : n, kMaxVertices - p + 1, (kOrderWords - kOrderData - 2) / 2});
  s.poly.resize(std::min(s.poly.size(), static_cast<size_t>(p - 1)));
  // Drops everything from the given place on, including an earlier closing copy: with three
  // vertices and the copy stored, place 4 leaves the three.
  s.poly.resize(static_cast<size_t>(p - 1));
  for (int i = 0; i < count; ++i) {
    const P v{static_cast<double>(Trunc(o.real(kOrderData + 2 + 2 * i) * static_cast<double>(kUnit))),
              static_cast<double>(Trunc(o.real(kOrderData + 3 + 2 * i) * static_cast<double>(kUnit)))};
    s.poly.push_back(v);
    s.bxmin = std::min(s.bxmin, v.x), s.bxmax = std::max(s.bxmax, v.x);
    s.bymin = std::min(s.bymin, v.y), s.bymax = std::max(s.bymax, v.y);
  }
  // The polygon counts as open until a portion with a positive count arrives, so inside tests fail
  // meanwhile.
  s.nv = 0;
  if (n > 0 && !s.poly.empty()) {
    // Closed: the first vertex repeated, the origin at the pick point (0, 0).
    s.nv = static_cast<int>(s.poly.size());
    // The copy is not counted in nv; it lets the edge loops read vertex i + 1 for the last edge.
    s.poly.push_back(s.poly.front());
    s.ox = s.oy = 0;
  }
}

// The aperture and polygon stay; only a later PickContinue is affected, which then answers -1.
void PickEnd() { Pk().in_progress = false; }

// Unlike PickEnd, this discards the pick polygon too.
void ResetPick() { Pk() = PickState{}; }

}  // namespace gk::seg
