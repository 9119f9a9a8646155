// The graphs of stored curves: response spectra and co-spectra, short-term
// responses and speed-reduction curves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/helpers.h"
#include "graphics/display/graphs.h"
#include "response/app/graph_internal.h"
#include "response/app/graphs.h"
#include "response/store/workability.h"
#include "runtime/messages/messag.h"

using namespace resp::gr;

namespace {

// Capacity of the point buffers handed to the libraries. The count that comes back is clamped to
// it before the vectors are cut to length.
constexpr int kMaxPoints = 201;
// Limit for the whole graph, not per body: DrawStored keeps one running count over all bodies.
constexpr int kMaxCurves = 7;

// What one kind of stored curve says and how it is named.
struct Kind {
  std::string object;      // "Response spectrum", "Short term response", ...
  std::string too_many;    // after "Too many curves. Display of"
  std::string title;       // title line 5
  std::string none_shown;  // the not-displayed message
  int field;               // width of the name in the messages
  std::string legend_sep;  // between the legend's parts
};

// One stored curve read: points, text lines, parameters.
struct Stored {
  // x and y keep equal length. Of the text lines, the first goes into the legend, the second is
  // the abscissa title and the third the ordinate title. par is filled by ReadFunction only and
  // stays empty for speed curves.
  std::vector<float> x, y;
  std::string type = std::string(16, ' ');
  std::vector<std::string> lines;
  std::vector<float> par;
};

// The common frame: for each body and each object, READ it (false: it was
// reported), then draw it with LEGEND. KEEP is told of every curve drawn.
// Returns the number of curves drawn; STATUS counts the objects left out.
template <class Read, class Keep>
int DrawStored(const Kind& k, resp::graph::Texts bodies, const std::vector<std::string>& objects, Read read, Keep keep,
               std::string& xtitle, std::string& ytitle, int& status) {
  // Not reset between bodies, since the curves of all bodies share one graph. A body that cannot
  // be entered is passed over without adding to STATUS.
  int drawn = 0;
  for (const std::string& body : Passes(bodies)) {
    if (!EnterBody(body)) continue;
    const std::string in_body = Trim(body).empty() ? std::string() : "in body " + Trim(body);
    for (const std::string& object : objects) {
      Stored s;
      if (!read(object, in_body, s)) {
        ++status;
        continue;
      }
      // A missing text line reads as empty, so a reader that supplies fewer than three lines does
      // no harm here.
      auto line = [&](int i) { return i < static_cast<int>(s.lines.size()) ? Trim(s.lines[i]) : std::string(); };
      std::vector<std::string> legend;
      if (!Trim(body).empty()) legend.push_back(Trim(body) + ":");
      legend.push_back(object + ":");
      legend.push_back(line(0));
      // The limit is tested first, so Curve is not called once seven curves are drawn. Later
      // objects are still read, and each is reported and counted: nine readable spectra give seven
      // curves and a STATUS of 2.
      if (drawn >= kMaxCurves || Curve(s.x, s.y, Join(legend, k.legend_sep)) < 0) {
        TooMany({k.too_many + " " + FPadded(object, k.field), in_body});
        ++status;
        continue;
      }
      ++drawn;
      keep(s, drawn);
      // Each drawn curve overwrites the axis titles, so those of the last one drawn are used.
      xtitle = line(1);
      ytitle = line(2);
    }
  }
  return drawn;
}

// The end common to the three graphs.
void Finish(const Kind& k, int drawn, const std::string& xtitle, const std::string& ytitle, int& status) {
  // With no curve there is nothing to draw, and -1 replaces the count of objects left out.
  if (drawn == 0) {
    Say({k.none_shown}, 2);
    status = -1;
    return;
  }
  AxisTitle("X", xtitle);
  AxisTitle("Y", ytitle);
  Title(5, k.title);
  status = Draw(status);
}

// A function of the environment library: its points and control data.
bool ReadFunction(const std::string& label, Stored& s, int line_length) {
  // Sizes the vectors to full capacity before their raw pointers are passed on, then cuts them to
  // the count returned. False means the function could not be fetched. A function with no points
  // still returns true, and the callers test for that themselves.
  s.x.resize(kMaxPoints);
  s.y.resize(kMaxPoints);
  int n = 0, st = 0;
  EFGFRA(label, n, s.x.data(), s.y.data(), st);
  if (st != 0) return false;
  n = std::clamp(n, 0, kMaxPoints);
  s.x.resize(static_cast<std::size_t>(n));
  s.y.resize(static_cast<std::size_t>(n));
  std::string text(3 * 72, ' ');
  int scale[2] = {0, 0}, npar = 10;
  // Ten values, matching npar. DISRSP relies on this when it reads the ninth.
  s.par.assign(10, 0.0f);
  EFPFUN("GET", label, FText(s.type), FText(text), scale, npar, s.par.data(), st);
  // The text is three fields of 72 characters starting at 0, 72 and 144. A line_length of 46 keeps
  // only the front of each field.
  for (int i = 0; i < 3; ++i) s.lines.push_back(text.substr(static_cast<std::size_t>(72 * i), line_length));
  return true;
}

std::string Label(int kind, int number) {
  std::string label(8, ' ');
  int st = 0;
  EFNLAB(kind, number, FText(label), st);
  return label;
}

// Numbers become texts so that DrawStored can treat them like the curve names of DISSPD. The
// readers turn them back with std::stoi.
std::vector<std::string> NumberTexts(resp::graph::Ints numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(std::to_string(n));
  return out;
}

// Two spectrum parameters agree: relatively when both exceed 1e-9 in size,
// else absolutely, within 1e-6.
bool Same(float r, float v) {
  // The size test also keeps a zero out of the division. 100 and 100.001 differ by about 1e-5
  // relatively and do not agree, while 0 and 5e-7 are compared absolutely and do.
  if (std::fabs(r) > 1e-9f && std::fabs(v) > 1e-9f) return std::fabs(r / v - 1.0f) <= 1e-6f;
  return std::fabs(r - v) <= 1e-6f;
}

}  // namespace

void DISRSP(bool cross, resp::graph::Texts bodies, resp::graph::Ints numbers, int& status) {
  status = 0;
  KeepDirectory keep_dir;
  const int axis = IntSetting("ABSCISSA AXIS");
  if (axis == 4) {
    Say({"Display of response-spectra is not available", "versus frequency of encounter"}, 1);
    return;
  }
  const std::string co = cross ? " Co" : "";
  const Kind k{"Response" + co + " spectrum",
               std::string("response") + (cross ? " co" : "") + " spectrum",
               cross ? "Response Co Spectrum" : "Response Spectrum",
               "No Response" + co + " spectrum is displayed",
               8,
               "  "};
  // A one-based position: the depth lands at index 7, or at index 5 for co-spectra, which matches
  // the place of "Depth" in the label tables below.
  const int depth_at = cross ? 6 : 8;  // the water depth shown as the last parameter
  // Parameters of the first curve drawn, and for each one whether all later curves agree with it.
  // The keep callback fills both.
  std::vector<float> reference;
  std::vector<bool> same;
  auto read = [&](const std::string& object, const std::string& in_body, Stored& s) {
    const std::string label = Label(cross ? 4 : 5, std::stoi(object));
    if (!ReadFunction(label, s, 72)) {
      Say({Join({k.object + " " + FPadded(object, 8) + " does not exist", in_body}, " ")}, 1);
      return false;
    }
    if (s.x.empty()) {
      Say({Join({k.object + " " + FPadded(object, 8), in_body, "has not been calculated."}, " ")}, 1);
      return false;
    }
    if (Trim(s.type) == "RES-SPC-QUADR") {
      Say({Join({"Response spectrum " + FPadded(object, 8), in_body, Trim(s.type),
                 "is of type and will not be displayed"},
                " ")},
          1);
      return false;
    }
    // Moves the depth from the ninth place to the end of the shown range, overwriting what stood
    // there, so that comparison and box can walk one unbroken range. The ninth value itself is
    // left as it was for the next call.
    s.par[static_cast<std::size_t>(depth_at - 1)] = s.par[8];
    Abscissa(axis, s.par[8], s.x, {&s.y});
    return true;
  };
  // Called for drawn curves only, so a spectrum that was refused or could not be read has no
  // influence on the box. Flags are only ever cleared, and every curve is compared with the first,
  // not with its neighbour.
  auto keep = [&](const Stored& s, int drawn) {
    if (drawn == 1) {
      reference.assign(s.par.begin(), s.par.begin() + depth_at);
      same.assign(static_cast<std::size_t>(depth_at), true);
      return;
    }
    for (int i = 0; i < depth_at; ++i)
      if (!Same(reference[static_cast<std::size_t>(i)], s.par[static_cast<std::size_t>(i)]))
        same[static_cast<std::size_t>(i)] = false;
  };
  std::string xtitle, ytitle;
  const int drawn = DrawStored(k, bodies, NumberTexts(numbers), read, keep, xtitle, ytitle, status);
  if (drawn > 0) {
    static const char* const kAuto[] = {"", "m0", "m1", "m2", "m4", "Hs", "Tz", "Depth"};
    static const char* const kCross[] = {"", "m0", "CorrCoef", "m01", "m02", "Depth"};
    // With one curve no flag has been cleared, so all its parameters are listed. With several,
    // only those that agree on every curve remain.
    std::vector<std::string> box = {FPadded(drawn == 1 ? "Parameter values" : "Identical parameters", 20)};
    // Starts at the second parameter; the first is compared but has no label and is not shown.
    // Name and value take 8 and 12 characters, together the 20 of one box entry.
    for (int i = 2; i <= depth_at; ++i)
      if (same[static_cast<std::size_t>(i - 1)])
        box.push_back(FPadded(cross ? kCross[i - 1] : kAuto[i - 1], 8) +
                      PrettyRight(reference[static_cast<std::size_t>(i - 1)], 12));
    // A heading without any parameter below it is not sent.
    if (box.size() > 1) {
      std::string flat;
      // The entries are laid end to end at a fixed 20 characters, because the call gets only their
      // number and width: a heading and three parameters make 80 characters.
      for (const std::string& b : box) flat += FPadded(b, 20);
      DWOPTX("PUT", static_cast<int>(box.size()), flat.data(), 20);
    }
  }
  Finish(k, drawn, AbscissaTitle(axis, xtitle), ytitle, status);
}

void DISSTR(resp::graph::Texts bodies, resp::graph::Ints numbers, int& status) {
  status = 0;
  KeepDirectory keep_dir;
  const Kind k{"Short term response",
               "short term response",
               "Short Term Response",
               "No short term response is displayed",
               6,
               "  "};
  // Unlike DISRSP, the stored abscissa is used as it is, without the axis setting.
  auto read = [&](const std::string& object, const std::string& in_body, Stored& s) {
    if (!ReadFunction(Label(6, std::stoi(object)), s, 46)) {
      Say({Join({k.object + " " + FPadded(object, 6) + " does not exist", in_body}, " ")}, 1);
      return false;
    }
    if (s.x.empty()) {
      Say({Join({k.object + " " + FPadded(object, 6), in_body, "has not been calculated."}, " ")}, 1);
      return false;
    }
    return true;
  };
  std::string xtitle, ytitle;
  // The empty keep callback means that no parameter box is made.
  const int drawn = DrawStored(
      k, bodies, NumberTexts(numbers), read, [](const Stored&, int) {}, xtitle, ytitle, status);
  Finish(k, drawn, xtitle, ytitle, status);
}

void DISSPD(resp::graph::Texts bodies, resp::graph::Texts names, int& status) {
  status = 0;
  KeepDirectory keep_dir;
  const Kind k{"Speed-reduction curve",
               "Speed-reduction curve",
               "Speed-reduction curve",
               "No Speed-reduction curve is displayed",
               6,
               " "};
  auto read = [&](const std::string& object, const std::string& in_body, Stored& s) {
    std::string text(3 * 72, ' ');
    s.x.resize(kMaxPoints);
    s.y.resize(kMaxPoints);
    // n goes in as the capacity of the buffers and is read afterwards as the number of points.
    int n = kMaxPoints, st = 0;
    {
      // Lives for this block only, so the messages below fall outside its scope.
      Quiet q;
      SPDACC("GET", object, FText(text), n, s.x, s.y, st);
    }
    if (st != 0) {
      Say({Join({"Speed curve " + FPadded(object, 6) + " does not exist", in_body}, " ")}, 1);
      return false;
    }
    n = std::clamp(n, 0, kMaxPoints);
    s.x.resize(static_cast<std::size_t>(n));
    s.y.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < 3; ++i) s.lines.push_back(text.substr(static_cast<std::size_t>(72 * i), 46));
    if (n == 0) {
      Say({Join({k.object + " " + FPadded(object, 6), in_body, "has not been calculated."}, " ")}, 1);
      return false;
    }
    return true;
  };
  std::vector<std::string> objects;
  // The trimmed name serves as lookup key, legend part and message text alike.
  for (const std::string& n : names) objects.push_back(Trim(n));
  std::string xtitle, ytitle;
  const int drawn = DrawStored(
      k, bodies, objects, read, [](const Stored&, int) {}, xtitle, ytitle, status);
  Finish(k, drawn, xtitle, ytitle, status);
}
