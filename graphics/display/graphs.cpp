/*
 * Keeps the graph data in one shared state, S().graphs: a packed pool of real and text vectors, a
 * table of curves that refer to vectors by ID, and the number of the active curve. Data flows from
 * DWNVEC into the pool, through DWNCUR, which makes a curve and fills it by way of the
 * active-curve routines, to DWOCUR, which lists it in the selected GRAPH display with a type.
 * DWNCXY runs that chain in one call. A vector ID is not a table position and has to be looked up,
 * while a curve ID indexes its table directly.
 */
#include "graphics/display/graphs.h"

#include <algorithm>
#include <string>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace dw {
namespace {

constexpr int kPool = 20000;
constexpr int kVectors = 100;
constexpr int kCurves = 100;

// Parallel tables: a name and its code share an index. The codes jump from 5 to 11, so a code
// cannot serve as an index; the sixth name, Surface, has code 11.
constexpr std::string_view kTypeNames[7] = {"Points", "Histogram", "Bar2D", "Bar3D", "Pie2D", "Surface", "Contour"};
constexpr int kTypeCodes[7] = {1, 2, 3, 4, 5, 11, 12};

// Table position of vector ID, or -1. KIND 1 is a vector of real values, 2 one of texts, and 0
// accepts either.
int FindVector(int id, int kind) {
  const Graphs& g = S().graphs;
  for (int i = 0; i < g.nvec; ++i)
    if (g.vectors[i].id == id && (kind == 0 || g.vectors[i].kind == kind)) return i;
  return -1;
}

// Null both without a selected display and when the curve is not in its list, so callers need one
// test. Writes through the pointer change the display itself.
CurveEntry* Entry(int id) {
  Display* d = Selected();
  if (!d) return nullptr;
  for (int i = 0; i < d->graph.curve_count; ++i)
    if (d->graph.curves[i].id == id) return &d->graph.curves[i];
  return nullptr;
}

// 0 means no active curve. A negative number left by a full table and one at or above next_curve
// also come out as 0, so any other result can index g.curves.
int Active() {
  const Graphs& g = S().graphs;
  return g.active > 0 && g.active < g.next_curve ? g.active : 0;
}

}  // namespace
}  // namespace dw

using dw::S;

// A vector of unchanged length is overwritten in place. One whose length changes is deleted and
// appended at the pool's end under the same ID, since vectors lie packed without gaps. The ID of a
// text vector gives STATUS 2.
void DWNVEC(int& id, int n, const float* values, int& status) {
  const dw::Traced traced("DWNVEC", n);
  status = 0;
  dw::Graphs& g = S().graphs;
  n = std::max(n, 0);
  int at = -1;
  if (id >= 1) {
    at = dw::FindVector(id, 1);
    if (at < 0) {
      status = 2;
      return;
    }
    // The old length counts as free, because it is given back before the new values go in. With
    // 19,000 values used, a vector of 500 can grow to 1,500 but not to 1,501.
    if (g.used + n - g.vectors[at].length > dw::kPool) {
      status = 1;
      return;
    }
    if (n != g.vectors[at].length) {
      const int keep = id;
      DWKVEC(keep);
      at = -1;
    }
  } else if (g.nvec >= dw::kVectors || g.used + n > dw::kPool) {
    status = 1;
    return;
  }
  if (at < 0) {
    if (id < 1) id = g.next_vector++;
    at = g.nvec++;
    // start is 1-based, hence the - 1 wherever it becomes an offset: with 30 values used the new
    // vector starts at 31 and is written from offset 30.
    g.vectors[at] = {id, g.used + 1, n, 1, 0};
    g.used += n;
  }
  std::copy_n(values, n, g.values.begin() + (g.vectors[at].start - 1));
}

// Closes the gap in the data and then in the table, so that both stay packed. Clearing the pool
// also restarts the IDs at 1, so old IDs are given out again.
void DWKVEC(int id) {
  const dw::Traced traced("DWKVEC", id);
  dw::Graphs& g = S().graphs;
  if (id < 0) {
    g.used = 0;
    g.chars.clear();
    g.nvec = 0;
    g.next_vector = 1;
    return;
  }
  const int at = dw::FindVector(id, 0);
  if (at < 0) return;
  const dw::VectorEntry v = g.vectors[at];
  if (v.kind == 1) {
    // With 30 values used, deleting the vector at start 11 of length 5 moves offsets 15 to 29 down
    // to 10 and leaves 25 used; a vector that started at 16 then starts at 11.
    std::copy(g.values.begin() + (v.start - 1 + v.length), g.values.begin() + g.used, g.values.begin() + (v.start - 1));
    g.used -= v.length;
  } else {
    g.chars.erase(static_cast<std::size_t>(v.start - 1), static_cast<std::size_t>(v.length * v.width));
  }
  const int shift = v.kind == 1 ? v.length : v.length * v.width;
  // Real values and text lie in separate stores, so vectors of the other kind must not move. For
  // text the shift counts characters: three fields of width 8 shift by 24.
  for (int i = 0; i < g.nvec; ++i)
    if (g.vectors[i].kind == v.kind && g.vectors[i].start > v.start) g.vectors[i].start -= shift;
  std::copy(g.vectors + at + 1, g.vectors + g.nvec, g.vectors + at);
  --g.nvec;
}

int DWWVLN(int id) {
  const dw::Traced traced("DWWVLN", id);
  const int at = dw::FindVector(id, 0);
  return at < 0 ? 0 : S().graphs.vectors[at].length;
}

void DWWGVE(int id, int first, int& n, float* values, int& status) {
  const dw::Traced traced("DWWGVE", id, first);
  status = 0;
  const int at = dw::FindVector(id, 1);
  if (at < 0) {
    n = 0;
    status = 2;
    return;
  }
  const dw::VectorEntry& v = S().graphs.vectors[at];
  first = std::max(first, 1);
  // Cut to what is left from FIRST on: with length 10, FIRST 8 and N 5 copy 3 values, while FIRST
  // 12 gives -1, which the clamp makes 0.
  n = std::clamp(std::min(n, v.length - first + 1), 0, v.length);
  std::copy_n(S().graphs.values.begin() + (v.start - 1 + first - 1), n, values);
}

void DWWGVT(int id, int first, int& n, char* texts, int ltext, int& status) {
  const dw::Traced traced("DWWGVT", id, first, ltext);
  status = 0;
  const int at = dw::FindVector(id, 2);
  if (at < 0) {
    n = 0;
    status = 2;
    return;
  }
  const dw::VectorEntry& v = S().graphs.vectors[at];
  // Refused before anything is copied, so N and TEXTS keep the caller's values.
  if (ltext < v.width) {
    status = 4;
    return;
  }
  first = std::max(first, 1);
  n = std::clamp(std::min(n, v.length - first + 1), 0, v.length);
  for (int i = 0; i < n; ++i) {
    const std::string_view e(S().graphs.chars.data() + v.start - 1 + (first - 1 + i) * v.width,
                             static_cast<std::size_t>(v.width));
    const std::string f = FPadded(e, ltext);
    std::copy(f.begin(), f.end(), texts + static_cast<std::ptrdiff_t>(i) * ltext);
  }
}

// ID 0 is accepted and leaves no curve active. When the table is full, ID stays negative and
// STATUS stays 0, so a caller creating a curve has to test both.
void DWWACU(int& id, int& status) {
  const dw::Traced traced("DWWACU");
  status = 0;
  dw::Graphs& g = S().graphs;
  if (id >= 0) {
    if (id >= g.next_curve) {
      status = 1;
      return;
    }
    g.active = id;
    return;
  }
  if (g.next_curve <= dw::kCurves) {
    id = g.next_curve++;
    g.curves[id] = dw::Curve{};
    g.curves[id].legend = FPadded("", 60);
  }
  g.active = id;
}

// The new curve becomes the active one, which is why DWOARR and DWOLEG can fill it, and it stays
// active afterwards. DWOARR skips a vector ID that does not exist without reporting it.
void DWNCUR(int idx, int idy, int idz, int idl, std::string_view legend, int& id, int& status) {
  const dw::Traced traced("DWNCUR", idx, idy, idz, idl, legend);
  id = -1;
  DWWACU(id, status);
  if (status != 0 || id < 0) return;
  const int ids[4] = {idx, idy, idz, idl};
  static constexpr std::string_view kNames[4] = {"X", "Y", "Z", "Label"};
  for (int i = 0; i < 4; ++i)
    if (ids[i] > 0) {
      int v = ids[i];
      DWOARR("PUT", kNames[i], v);
    }
  std::string text(legend);
  DWOLEG("PUT", FText(text.data(), static_cast<int>(text.size())));
}

void DWKCUR(int id) {
  const dw::Traced traced("DWKCUR", id);
  if (id < 0) {
    // The entries stay in the table but are out of reach, as IDs from next_curve on are refused.
    // DWWACU resets an entry when it gives the number out again.
    S().graphs.next_curve = 1;
    S().graphs.active = 0;
    return;
  }
  MSGPUT("DWKCUR currently only supports an ID input value");
  dw::Add("less than 0");
  MSGUSE(2);
}

void DWOCUR(std::string_view option, int id, std::string_view ctype, int& status) {
  const dw::Traced traced("DWOCUR", option, id, ctype);
  // Preset, so that the early return reports the wrong state.
  status = 3;
  if (DWWCHK("Selected GRA", 0, 1, "DWOCUR") != 0) return;
  status = 0;
  if (id <= 0 || id >= S().graphs.next_curve) {
    status = 2;
    return;
  }
  if (Letter(option) != 'A') {
    MSGPUT("DWOCUR called with unimplemented option:");
    dw::Add(option);
    MSGUSE(5);
    return;
  }
  dw::GraphSettings& g = dw::Selected()->graph;
  if (g.curve_count >= dw::kListCurves) {
    status = 1;
    return;
  }
  // Only the ID is written, so the slot keeps the line type and marker DWSPRF may have stored in
  // it. The entry must be counted before DWOCTY runs, which finds it by searching the list.
  g.curves[g.curve_count++].id = id;
  std::string t(ctype);
  DWOCTY("PUT", id, FText(t.data(), static_cast<int>(t.size())));
}

void DWNCXY(int n, const float* x, const float* y, std::string_view legend, std::string_view ctype, int& idx, int& idy,
            int& idc, int& status) {
  const dw::Traced traced("DWNCXY", n, legend, ctype);
  status = 0;
  // -1 makes DWNVEC allot new vectors, and an ID still -1 on return marks a part that was not
  // made.
  idx = idy = idc = -1;
  if (n < 1) return;
  DWNVEC(idx, n, x, status);
  if (status != 0) return;
  DWNVEC(idy, n, y, status);
  if (status != 0) return;
  DWNCUR(idx, idy, -1, -1, legend, idc, status);
  // A full curve table arrives here with IDC -1 and STATUS 0; DWOCUR then gives STATUS 2, or 3
  // when its state check fails.
  if (status == 0) DWOCUR("ADD", idc, ctype, status);
}

void DWOCTY(std::string_view option, int id, FText ctype) {
  const dw::Traced traced("DWOCTY", option, id);
  if (DWWCHK("Selected GRA", 0, 1, "DWOCTY") != 0) return;
  dw::CurveEntry* e = dw::Entry(id);
  if (!e) return;
  const char l = Letter(option);
  if (l == 'G') {
    for (int i = 0; i < 7; ++i)
      if (dw::kTypeCodes[i] == e->type) ctype.assign(dw::kTypeNames[i]);
  } else if (l == 'P') {
    const int k = WFABBR(ctype.view(), dw::kTypeNames, 7);
    if (k < 1) {
      MSGPUT("DWOCTY called with illegal curve type:");
      dw::Add(ctype.view());
      MSGUSE(2);
      return;
    }
    e->type = dw::kTypeCodes[k - 1];
    // A fill of -1 counts as not chosen yet. Once set it outlives a change of type: a Histogram
    // turned into Pie2D keeps the histogram fill.
    if (e->fill == -1) {
      const dw::State& s = S();
      if (e->type == 2) e->fill = s.his_fill;
      if (e->type == 3 || e->type == 4) e->fill = s.bar_fill;
      if (e->type == 5) e->fill = s.pie_fill;
    }
  } else {
    MSGPUT("DWOCTY called with unimplemented option:");
    dw::Add(option);
    MSGUSE(2);
  }
}

void DWOARR(std::string_view option, std::string_view name, int& id) {
  const dw::Traced traced("DWOARR", option, name);
  const char l = Letter(option);
  if (l != 'G' && l != 'P') {
    MSGPUT("DWOARR called with unimplemented option:");
    dw::Add(option);
    MSGUSE(5);
    return;
  }
  const std::string_view n = FTrim(name);
  // X, Y and Z must match as a whole, the other two go by their first letter. An unknown name
  // returns with ID unchanged and no message.
  int slot = -1;
  if (n == "X" || n == "x") slot = 0;
  if (n == "Y" || n == "y") slot = 1;
  if (n == "Z" || n == "z") slot = 2;
  if (!n.empty() && (n[0] == 'L' || n[0] == 'l')) slot = 3;
  if (!n.empty() && (n[0] == 'A' || n[0] == 'a')) slot = 4;
  if (slot < 0) return;
  dw::Graphs& g = S().graphs;
  const int active = dw::Active();
  if (l == 'G') {
    id = active == 0 ? -1 : g.curves[active].vec[slot];
    return;
  }
  // An unknown vector is ignored, and the slot keeps its old ID.
  if (active == 0 || g.nvec == 0 || dw::FindVector(id, 0) < 0) return;
  g.curves[active].vec[slot] = id;
}

void DWOLEG(std::string_view option, FText legend) {
  const dw::Traced traced("DWOLEG", option);
  const char l = Letter(option);
  const int active = dw::Active();
  if (l == 'G') {
    legend.fill(' ');
    if (active != 0) legend.assign(S().graphs.curves[active].legend);
  } else if (l == 'P') {
    if (active != 0) S().graphs.curves[active].legend = FPadded(legend.view(), 60);
  } else {
    MSGPUT("DWOLEG called with unimplemented option:");
    dw::Add(option);
    MSGUSE(5);
  }
}
