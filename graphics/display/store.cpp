/*
 * Collects polygons and lines while hidden display or picking is on and draws them later in depth
 * order. DWWSPL and DWWSLN turn an item into a record of 32-bit words in the arena, and DWWKEY
 * files its depth key beside the record's position. DWBHID sorts by key and replays the records
 * far to near; DWBPCK draws them as stored, then replays them near to far under pick names, which
 * DWGHIT turns back into a pick number. The two modes share one store and exclude each other: 1
 * collects, -1 takes trailing items, 0 is off.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/primitives.h"
#include "graphics/kernel/kernel.h"
#include "numerics/matrix.h"
#include "numerics/sorting.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace dw {
namespace {

// Depths inside the frame scale to 0..10000000, so trailing items rank level with its near end and
// are drawn on top.
constexpr int kTrailKey = 10000000;
// Stays below 2147483647, the largest 32-bit int, so the cast in Key cannot overflow.
constexpr double kMaxKey = 2000000000.0;
constexpr int kPickPicture = 101;
// Base for splitting pick numbers into names; with 1 added, each of the two lower digits lies in
// 1..3999.
constexpr int kBase = 3999;

// Copies the bits without rounding, so Real returns exactly the coordinate that was stored.
std::int32_t Word(float v) { return std::bit_cast<std::int32_t>(v); }
float Real(std::int32_t w) { return std::bit_cast<float>(w); }

bool Create(int capacity, int growth) {
  Store& st = S().store;
  try {
    st.keys.clear();
    st.refs.clear();
    st.arena.clear();
    st.keys.reserve(static_cast<std::size_t>(capacity));
    st.refs.reserve(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    st.keys = {};
    st.refs = {};
    return false;
  }
  // Set only once both arrays have their room, so a failed attempt does not count as an existing
  // store.
  st.growth = growth;
  st.exists = true;
  return true;
}

// Fixes the depth scale of the keys, so it has to run before the first item is filed.
void FrameDepth() {
  float f[6];
  DWWIND("GETframe", f);
  S().store.zmin = f[4];
  S().store.zrange = f[5] - f[4];
}

// The depth key of the centre of N points.
int Key(int n, const float* x, const float* y, const float* z) {
  const Store& st = S().store;
  float c[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    c[0] += x[i];
    c[1] += y[i];
    c[2] += z[i];
  }
  for (float& v : c) v /= static_cast<float>(n);
  float w[3];
  USRWIN(c[0], c[1], c[2], w[0], w[1], w[2]);
  if (st.zrange == 0) return 0;
  // Doubles are used because a float carries only about seven digits. With zmin 0, a range of 50
  // and a depth of 12.5 the key is 2500000.
  const double k = std::round((static_cast<double>(w[2]) - st.zmin) * 1e7 / st.zrange);
  // Written this way round so that a NaN also gives 0, not just depths behind the frame.
  if (!(k > 0)) return 0;
  return static_cast<int>(std::min(k, kMaxKey));
}

// The key of a new item, or -1 when nothing collects.
int NewKey(int n, const float* x, const float* y, const float* z) {
  // Collecting ranks by depth. Trailing hidden items get the key that draws them last; trailing
  // pick items get 0, which puts them at the end of the near-to-far pass.
  const Store& st = S().store;
  if (st.hidden_mode == 1 || st.pick_mode == 1) return Key(n, x, y, z);
  if (st.hidden_mode == -1) return kTrailKey;
  if (st.pick_mode == -1) return 0;
  return -1;
}

// Appends the record WORDS to the arena; its position, or -1 without memory.
int Append(const std::vector<std::int32_t>& words) {
  Store& st = S().store;
  try {
    // A position, not a pointer, is kept because the arena may move when it grows.
    const int at = static_cast<int>(st.arena.size());
    st.arena.insert(st.arena.end(), words.begin(), words.end());
    return at;
  } catch (const std::bad_alloc&) {
    // Running out of memory drops every item collected so far, not just this one. The mode is left
    // as it was, so the message below can still tell which display failed.
    DWWFRE();
    MSGPUT("Not enough memory.");
    Add(st.hidden_mode == 1 ? "Cannot complete hidden display" : "Cannot complete display");
    MSGUSE(2);
    return -1;
  }
}

void PushPick(std::vector<std::int32_t>& w, int id) {
  const Store& st = S().store;
  // The extra word exists only in records stored while picking is on, so PickNumber may be used on
  // those alone. Trailing items store 0 and cannot be picked.
  if (st.pick_mode != 0) w.push_back(st.pick_mode == 1 ? id : 0);
}

// Sorts the keys ascending with the references; false without memory.
bool Sort(std::string_view second_line) {
  Store& st = S().store;
  const int n = static_cast<int>(st.keys.size());
  std::vector<int> w1, w2;
  try {
    w1.resize(static_cast<std::size_t>(n));
    w2.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    MSGPUT("Cannot allocate enough memory for sorting.");
    MSGPUT(second_line);
    MSGUSE(1);
    return false;
  }
  int ierr = 0;
  // The references move along with the keys, so each key still belongs to its record.
  KEYSRT(n, st.keys.data(), st.refs.data(), w1.data(), w2.data(), ierr);
  return ierr == 0;
}

// A line record is 2, colour, line type and six coordinates. A polygon record is 1, kind, surface
// colour, NEC, NLT and N, then max(NEC, NLT) pairs of edge colour and line type, then N points.
// With NEC 4, NLT 1 and N 4 the pairs start at word 6, the points at 14, and a pick number would
// be word 26. DWWSPL and DWWSLN write this layout, so a change must be made on both sides.
void Replay(int ref) {
  const std::int32_t* r = Record(ref);
  if (r[0] == 2) {
    const float x[2] = {Real(r[3]), Real(r[6])}, y[2] = {Real(r[4]), Real(r[7])}, z[2] = {Real(r[5]), Real(r[8])};
    DWWLIN(x, y, z, r[1], r[2]);
    return;
  }
  const int kind = r[1], surf = r[2], nec = r[3], nlt = r[4], n = r[5];
  const int na = std::max(nec, nlt);
  // Ten entries each, so NEC and NLT must not exceed ten.
  int ec[10] = {}, lt[10] = {};
  for (int i = 0; i < na; ++i) {
    ec[i] = r[6 + 2 * i];
    lt[i] = r[7 + 2 * i];
  }
  std::vector<float> x(static_cast<std::size_t>(n)), y(x.size()), z(x.size());
  const std::int32_t* v = r + 6 + 2 * na;
  for (int i = 0; i < n; ++i) {
    x[static_cast<std::size_t>(i)] = Real(v[3 * i]);
    y[static_cast<std::size_t>(i)] = Real(v[3 * i + 1]);
    z[static_cast<std::size_t>(i)] = Real(v[3 * i + 2]);
  }
  DWWPOL(x.data(), y.data(), z.data(), n, kind, surf, nec, ec, nlt, lt);
}

// The pick number of the record at REF (0 without one).
int PickNumber(int ref) {
  const std::int32_t* r = Record(ref);
  if (r[0] == 2) return r[9];
  const int na = std::max(r[3], r[4]);
  return r[6 + 2 * na + 3 * r[5]];
}

}  // namespace

// The pointer holds only until the arena next grows or is emptied.
const std::int32_t* Record(int ref) { return S().store.arena.data() + ref; }
int HiddenMode() { return S().store.hidden_mode; }
int PickMode() { return S().store.pick_mode; }

void ResetHiddenAndPicking() {
  DWWFRE();
  FreePickBuffer();
  Store& st = S().store;
  st.hidden_mode = st.pick_mode = 0;
  st.exists = false;
}

void FreePickBuffer() {
  Store& st = S().store;
  // The kernel was given this memory by NITBUF, so it has to let go before the vector is emptied.
  // While lent, the vector must not be resized, since that could move it.
  if (st.pick_lent) {
    RLSBUF(st.pick_buffer.data());
    RETAIN(0);
  }
  st.pick_lent = false;
  st.pick_buffer = {};
}

void ReleaseStore() {
  Store& st = S().store;
  st.keys = {};
  st.refs = {};
  st.arena = {};
  st.exists = false;
}

}  // namespace dw

using dw::S;

void DWWFRE() { dw::ReleaseStore(); }

void DWWKEY(int key, int record, int& status) {
  const dw::Traced traced("DWWKEY", key, record);
  dw::Store& st = S().store;
  status = 0;
  try {
    if (!st.exists && !dw::Create(st.growth, st.growth)) throw std::bad_alloc();
    if (st.keys.size() == st.keys.capacity()) {
      st.keys.reserve(st.keys.capacity() + static_cast<std::size_t>(st.growth));
      // Both arrays get their room before either push, so they cannot end up with different
      // lengths. Room is added in fixed steps: 50000 entries with a growth of 25000 become 75000.
      st.refs.reserve(st.keys.capacity());
    }
    st.keys.push_back(key);
    st.refs.push_back(record);
  } catch (const std::bad_alloc&) {
    DWWFRE();
    MSGPUT("Cannot allocate enough memory.");
    dw::Add("Unable to complete display");
    MSGUSE(2);
    status = -1;
  }
}

void DWWSPL(int id, const float* x, const float* y, const float* z, int n, int kind, int surf, int nec, const int* ec,
            int nlt, const int* lt, int& status) {
  const dw::Traced traced("DWWSPL", id, n, kind, surf, nec, nlt);
  status = 0;
  // One vertex means a line to a second point, so the arrays must then hold two points.
  const int np = std::max(n, 2);
  const int key = dw::NewKey(np, x, y, z);
  // Status 1 tells the caller that the item was not stored.
  if (key < 0) {
    status = 1;
    return;
  }
  const int na = std::max(nec, nlt);
  std::vector<std::int32_t> w = {1, kind, surf, nec, nlt, np};
  for (int i = 0; i < na; ++i) {
    // The shorter of the two lists is filled up with 0 so that colours and line types can be
    // stored in pairs.
    w.push_back(i < nec ? ec[i] : 0);
    w.push_back(i < nlt ? lt[i] : 0);
  }
  for (int i = 0; i < np; ++i) {
    w.push_back(dw::Word(x[i]));
    w.push_back(dw::Word(y[i]));
    w.push_back(dw::Word(z[i]));
  }
  dw::PushPick(w, id);
  const int at = dw::Append(w);
  if (at < 0) {
    status = -1;
    return;
  }
  DWWKEY(key, at, status);
}

void DWWSLN(int id, const float* x, const float* y, const float* z, int colour, int ltype, int& status) {
  const dw::Traced traced("DWWSLN", id, colour, ltype);
  status = 0;
  const int key = dw::NewKey(2, x, y, z);
  if (key < 0) {
    status = 1;
    return;
  }
  std::vector<std::int32_t> w = {2, colour, ltype};
  for (int i = 0; i < 2; ++i) {
    w.push_back(dw::Word(x[i]));
    w.push_back(dw::Word(y[i]));
    w.push_back(dw::Word(z[i]));
  }
  dw::PushPick(w, id);
  const int at = dw::Append(w);
  if (at < 0) {
    status = -1;
    return;
  }
  DWWKEY(key, at, status);
}

// Setup reads the colour table and the window, and later mode 1 calls depend on it. Mode 1 then
// shades by the angle between the polygon's normal and the direction to the light, in window
// coordinates.
void DWWSHD(int mode, int n, const float* x, const float* y, const float* z, int& colour) {
  const dw::Traced traced("DWWSHD", mode, n);
  dw::Store& st = S().store;
  if (mode != 1) {
    st.ncol = S().colours.count;
    // With 125 colours K1 is 94 and K2 is 29: lit faces use shades 2 to 96, faces turned from the
    // light 96 and up.
    st.k1 = static_cast<int>(std::lround(0.75 * st.ncol));
    st.k2 = st.ncol - st.k1 - 2;
    float w[6];
    DWWIND("GETtemp", w);
    st.light[0] = 3 * w[1];
    st.light[1] = 2 * w[3];
    st.light[2] = 2 * w[5];
    st.eye[0] = (w[0] + w[1]) / 2;
    st.eye[1] = (w[2] + w[3]) / 2;
    st.eye[2] = 5 * w[5];
    const float dx = w[1] - w[0], dy = w[3] - w[2], dz = w[5] - w[4];
    st.tol = 1e-9f * std::sqrt(dx * dx + dy * dy + dz * dz);
    // The first polygon that spans no plane takes the grazing-light shade.
    st.last_shade = st.k1 + 2;
    return;
  }
  const int np = std::max(n, 2), m = np / 2 + 1;
  float p[3][3];
  // First, middle and last vertex: 0, 2 and 3 for four vertices. For two vertices the last two
  // coincide, so no plane results.
  const int at[3] = {0, m - 1, np - 1};
  for (int k = 0; k < 3; ++k) USRWIN(x[at[k]], y[at[k]], z[at[k]], p[k][0], p[k][1], p[k][2]);
  float plane[4];
  int flag = 0;
  PLANE3(p[0], p[1], p[2], st.tol, 1e-5f, flag, plane);
  if (flag != 1) {
    // Such a polygon takes the shade of the last one that did span a plane.
    colour = st.last_shade;
    return;
  }
  float q[3], dist = 0, side_l = 0, side_e = 0;
  PNTPLN(st.light, plane, 3, q, dist, side_l);
  PNTPLN(st.eye, plane, 3, q, dist, side_e);
  float c[3] = {0, 0, 0};
  for (int i = 0; i < np; ++i) {
    c[0] += x[i];
    c[1] += y[i];
    c[2] += z[i];
  }
  for (float& v : c) v /= static_cast<float>(np);
  float g[3];
  USRWIN(c[0], c[1], c[2], g[0], g[1], g[2]);
  float l[3] = {st.light[0] - g[0], st.light[1] - g[1], st.light[2] - g[2]};
  VNORML(l, 3, l);
  // The absolute value makes the order of the vertices irrelevant. The limit of 1 keeps rounding
  // errors from giving acos an illegal argument.
  const float cosine = std::min(std::fabs(plane[0] * l[0] + plane[1] * l[1] + plane[2] * l[2]), 1.0f);
  const float a = std::acos(cosine) * 57.29578f;
  // Light and eye on the same side mean the lit face is seen. With 125 colours, 0 degrees gives 2,
  // 60 gives 65 and 90 gives 96. Seen from the dark side, 90 also gives 96, so the two ranges
  // join, and 0 gives 125, which the limit below brings to 124.
  int shade = side_l == side_e ? static_cast<int>(std::lround(st.k1 * a / 90 + 2))
                               : static_cast<int>(std::lround(st.ncol - st.k2 * a / 90));
  // Index Ncol lies past the ramp: the darkest ramp entry serves.
  shade = std::min(shade, st.ncol - 1);
  colour = shade;
  st.last_shade = shade;
}

void DWSHID(std::string_view onoff, float fineness, int& status) {
  const dw::Traced traced("DWSHID", onoff, fineness);
  dw::Store& st = S().store;
  if (st.pick_mode != 0) {
    status = 1;
    MSGPUT("Hidden display cannot be used when interactive");
    dw::Add("picking in the graphics display is enabled.");
    MSGUSE(2);
    return;
  }
  status = 0;
  if (FTrim(onoff) == "ON") {
    if (!st.exists) {
      if (!dw::Create(50000, 25000)) {
        MSGPUT("Cannot allocate enough memory.");
        dw::Add("Hidden display disabled.");
        MSGUSE(1);
        status = -1;
        return;
      }
      // Fineness and depth scale are taken only when the store is created; a repeated "ON" keeps
      // the first values. Facet counts follow the root, so a fineness of 4 doubles them.
      st.fineness_root = std::sqrt(std::max(fineness, 1e-20f));
      dw::FrameDepth();
    }
    st.hidden_mode = 1;
    // The grey table must be in place before the shading setup, which reads the number of colours.
    DWWCDF("Mono-Grey", 125, "", nullptr);
    DWWCTB();
    int unused = 0;
    DWWSHD(0, 0, nullptr, nullptr, nullptr, unused);
    return;
  }
  // Turning off after collecting keeps the items and lets later ones trail; from any other mode it
  // ends the hidden display.
  if (st.hidden_mode == 1) {
    DWWCDF("Default", 0, "DUMMY", nullptr);
    DWWCTB();
    st.hidden_mode = -1;
  } else {
    st.hidden_mode = 0;
  }
}

void DWBHID() {
  const dw::Traced traced("DWBHID");
  dw::Store& st = S().store;
  if (st.hidden_mode == 0) return;
  MSGPUT("Hidden display created using $$$$$$ polygons");
  MSGINT(static_cast<int>(st.keys.size()));
  MSGUSE(0);
  dw::Sort("Hidden display feature not used.");  // unsorted: the storing order
  for (std::size_t i = 0; i < st.refs.size(); ++i) dw::Replay(st.refs[i]);
  UPDAT(0);
  DWWFRE();
  st.hidden_mode = 0;
}

void DWSPCK(std::string_view onoff, int& status) {
  const dw::Traced traced("DWSPCK", onoff);
  dw::State& s = S();
  dw::Store& st = s.store;
  if (st.hidden_mode != 0) {
    status = 1;
    MSGPUT("Interactive picking in the graphics display");
    dw::Add("cannot be used when hidden display is enabled.");
    MSGUSE(2);
    return;
  }
  status = 0;
  // Hardcopy output needs no picking, so the request is ignored with status 0.
  if (s.hardcopy != 0) return;
  if (FTrim(onoff) == "ON") {
    // The pick picture of the previous drawing stays usable until a new collection begins here.
    if (!st.pick_buffer.empty() && st.pick_mode == 0) dw::FreePickBuffer();
    if (!st.exists) {
      if (!dw::Create(10000, 10000)) {
        MSGPUT("Cannot allocate enough memory.");
        dw::Add("Pick in graphics window disabled.");
        MSGUSE(1);
        status = -1;
        return;
      }
      if (s.drawing == dw::k3D) dw::FrameDepth();
    }
    st.pick_mode = 1;
    return;
  }
  st.pick_mode = st.pick_mode == 1 ? -1 : 0;
}

void DWBPCK() {
  const dw::Traced traced("DWBPCK");
  dw::Store& st = S().store;
  if (st.pick_mode == 0) return;
  const int count = static_cast<int>(st.keys.size());
  if (count > 0) {
    // The display itself, in the order it was drawn: a screen keeps the
    // retained pick picture below without showing it.
    for (int i = 0; i < count; ++i) dw::Replay(st.refs[static_cast<std::size_t>(i)]);
    dw::Sort("Picking may not select closest object.");
    if (st.pick_buffer.empty()) {
      // Room is asked for at 50 words an item and halved on failure. For 1000 items the sizes
      // tried are 50000, 25000, 12500 and 6250, after which picking is given up.
      int size = std::max(50 * count, 2000);
      for (;;) {
        try {
          st.pick_buffer.assign(static_cast<std::size_t>(size), 0);
          break;
        } catch (const std::bad_alloc&) {
          if (size > 4000 && size > 10 * count) {
            size /= 2;
            continue;
          }
          MSGPUT("Cannot allocate enough memory.");
          dw::Add("Pick in graphics window disabled.");
          MSGUSE(1);
          break;
        }
      }
      if (!st.pick_buffer.empty()) {
        // The open picture is closed first, so that the pick picture can be opened in the retained
        // buffer; picture 1 is opened again after the loop.
        ENDPIC();
        NITBUF(st.pick_buffer.data(), size);
        st.pick_lent = true;
        RETAIN(1);
        BGNPIC(dw::kPickPicture);
      }
    }
    // Keys ascend from far to near, so counting down records the nearest objects first.
    for (int i = count - 1; i >= 0; --i) {
      const int ref = st.refs[static_cast<std::size_t>(i)];
      const int p = dw::PickNumber(ref);
      // Adding 1 keeps the lower names from being 0. Number 5000 gives b = 0, l2 = 2 and l3 =
      // 1002; the third level appears only from 3999 * 3999 = 15992001 on.
      const int b = p / (dw::kBase * dw::kBase), l2 = (p / dw::kBase) % dw::kBase + 1, l3 = p % dw::kBase + 1;
      if (p != 0) {
        if (b > 0) BGNNAM(b);
        BGNNAM(l2);
        BGNNAM(l3);
      }
      dw::Replay(ref);
      if (p != 0) {
        ENDNAM();
        ENDNAM();
        if (b > 0) ENDNAM();
      }
    }
    if (st.pick_lent) {
      LPSPIC(dw::kPickPicture, 1);
      ENDPIC();
      RETAIN(0);
      BGNPIC(1);
    }
  }
  // Only the collected items go; the pick buffer stays lent so that DWGHIT can still find objects.
  DWWFRE();
  st.pick_mode = 0;
}

void DWGHIT(float, float, int req, int& found, int& object) {
  const dw::Traced traced("DWGHIT", req);
  found = 0;
  int path[4] = {}, depth = 0;
  SMPHIT(3, 4, path, depth);
  long long p = 0;
  const long long base = dw::kBase;
  if (depth > 0 && path[0] == dw::kPickPicture) {
    if (depth >= 4) {
      // Undoes the split in DWBPCK: the two added ones amount to 3999 + 1 = 4000. Names 2 and 1002
      // give 2 * 3999 + 1002 - 4000 = 5000.
      p = (path[1] * base + path[2]) * base + path[3] - 4000;
    } else if (depth == 3) {
      p = path[1] * base + path[2] - 4000;
    } else if (depth == 2) {
      p = path[1] - 1;
    }
  } else if (path[0] != 0 && depth > 1) {
    // In other pictures the first name is the pick number itself.
    p = path[1];
  }
  // OBJECT is left untouched unless FOUND becomes 1, so callers must test FOUND first.
  if (p != 0 && req > 0) {
    found = 1;
    object = static_cast<int>(p);
  }
}
