/*
 * Wraps the display module, the message module and the number formatter, so that the graph
 * routines pass strings and vectors and test a plain result. A graph is built up in state that the
 * display module holds: the routines store vectors, join them into curves, set limits and titles,
 * and call Draw last. Curve, Add and Draw turn the module's status into -1 or false. Texts that go
 * to the module are first padded with blanks to a fixed width.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/spreading.h"
#include "graphics/display/graphs.h"
#include "response/app/graph_internal.h"
#include "response/store/bodies.h"
#include "runtime/messages/messag.h"
#include "runtime/text/format.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace resp::gr {

Quiet::Quiet() { MSGLVL("OFF", 4); }
Quiet::~Quiet() { MSGLVL("ON", 4); }

std::vector<std::string> Passes(std::span<const std::string> bodies) {
  if (bodies.empty()) return {std::string()};
  return {bodies.begin(), bodies.end()};
}

bool EnterBody(const std::string& name) {
  if (Trim(name).empty()) return true;
  int st = 0;
  SETBOD(Trim(name), st);
  if (st == 0) return true;
  MSGPUT("Cannot find a body named:");
  MSGPUT(Trim(name));
  MSGUSE(1);
  return false;
}

int Curve(const std::vector<float>& x, const std::vector<float>& y, std::string_view legend, bool add,
          std::string_view ctype, const std::vector<float>* z) {
  // idz keeps its -1 when no Z is given and reaches DWNCUR that way.
  int idx = -1, idy = -1, idz = -1, id = -1, st = 0;
  DWNVEC(idx, static_cast<int>(x.size()), x.data(), st);
  if (st != 0) return -1;
  DWNVEC(idy, static_cast<int>(y.size()), y.data(), st);
  if (st != 0) return -1;
  if (z) {
    DWNVEC(idz, static_cast<int>(z->size()), z->data(), st);
    if (st != 0) return -1;
  }
  DWNCUR(idx, idy, idz, -1, FPadded(legend, 60), id, st);
  if (st != 0 || id < 1) return -1;
  // The curve already exists here, but a refusal to add it also gives -1, so a caller cannot tell
  // the two cases apart.
  if (add && !Add(id, ctype)) return -1;
  return id;
}

bool Add(int id, std::string_view ctype) {
  int st = 0;
  DWOCUR("ADD", id, ctype, st);
  return st == 0;
}

void AxisTitle(std::string_view axis, std::string_view text) {
  std::string t = FPadded(text, 60);
  DWOATI("PUT", axis, FText(t));
}

void LegendTitle(std::string_view text) {
  std::string t = FPadded(text, 60);
  DWOLTI("PUT", FText(t));
}

void Title(int line, std::string_view text) {
  std::string t = FPadded(text, 80);
  DWOTIT("PUT", line, FText(t));
}

std::string GetTitle(int line) {
  // The text comes back at its full 80 characters, trailing blanks included.
  std::string t(80, ' ');
  DWOTIT("GET", line, FText(t));
  return t;
}

void FixUnlessFixed(std::string_view axis, float minimum, float maximum, float step) {
  int fixed = 0;
  float lo = 0, hi = 0, st = 0;
  // The last argument receives the step of the axis, not a status.
  DWOALM("GET", axis, fixed, lo, hi, st);
  if (fixed == 0) Fix(axis, minimum, maximum, step);
}

void Fix(std::string_view axis, float minimum, float maximum, float step) {
  int fixed = 1;
  DWOALM("PUT", axis, fixed, minimum, maximum, step);
}

int Draw(int problems) {
  int st = 0;
  DWDGRA(st);
  // PROBLEMS passes through unchanged, so a caller can hand in its count of curves left out and
  // return the result as its own status.
  return st != 0 ? -1 : problems;
}

std::string Left(float v, std::string_view format) {
  int st = 0;
  return Trim(rt::FormatRecord(format, {v}, st));
}

std::string Pretty(float v, int ndig) { return Trim(PrettyRight(v, 20, ndig)); }

std::string PrettyRight(float v, int width, int ndig) {
  // WFRTOC writes into existing characters, so the field is laid out in blanks first, with at
  // least one character.
  std::string t(static_cast<std::size_t>(std::max(width, 1)), ' ');
  int len = 0;
  WFRTOC(v, "Right", "Pretty", ndig, FText(t), width, len);
  return t;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

void Abscissa(int axis, float depth, std::vector<float>& x, std::vector<std::vector<float>*> follow) {
  if (axis != 2 && axis != 3) return;
  for (float& v : x) v = EFGRAV(axis, v, depth);
  // Period and wave length fall as frequency rises, so the converted values descend. Frequencies
  // 0.5 and 1.0 rad/s give periods 12.57 and 6.28 s, stored as 6.28, 12.57; the followers must
  // turn too or their values would belong to the wrong abscissa.
  std::reverse(x.begin(), x.end());
  for (std::vector<float>* f : follow) std::reverse(f->begin(), f->end());
}

std::string AbscissaTitle(int axis, std::string_view other) {
  if (axis == 2) return "Wave period (seconds)";
  if (axis == 3) return "Wave length (m)";
  return std::string(other);
}

void TooMany(const std::vector<std::string>& lines) {
  std::vector<std::string> all = {"Too many curves. Display of"};
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back("ignored");
  Say(all, 1);
}

void Say(const std::vector<std::string>& lines, int level) {
  for (const std::string& l : lines)
    if (!l.empty()) MSGPUT(l);
  MSGUSE(level);
}

}  // namespace resp::gr
