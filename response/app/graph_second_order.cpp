// The graphs of second-order response variables: the amplitude over the
// plane of the two frequencies, and amplitude curves with one frequency
// quantity held fixed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "environment/spreading.h"
#include "graphics/display/graphs.h"
#include "numerics/sorting.h"
#include "response/app/graph_internal.h"
#include "response/app/graphs.h"
#include "response/store/finite.h"
#include "response/store/transfer_functions.h"

using namespace resp::gr;

namespace {

constexpr int kMaxPairs = 2500;
// Most curves DISRV2 puts in one graph.
constexpr int kMaxCurves = 7;

// One second-order response variable: ReadControl fills the text, depth and cpx, and ReadData the
// points. f1, f2 and amp have equal length, and entry k of each belongs to the same frequency
// pair.
struct SecondOrder {
  std::string line2;
  float depth = 0;
  int cpx = 0;
  std::vector<float> f1, f2, amp;
};

bool ReadControl(const std::string& name, SecondOrder& s) {
  std::string typ(16, ' '), txt(3 * 72, ' ');
  int st = 0;
  TR2ACC("GET", name, FText(typ), FText(txt), s.cpx, s.depth, st);
  // The second text line begins after the 72 characters of the first; its first 60 characters
  // later serve as the abscissa title.
  s.line2 = Trim(txt.substr(72, 60));
  return st == 0;
}

bool ReadData(const std::string& name, float dir1, float dir2, SecondOrder& s) {
  std::vector<float> f1(kMaxPairs), f2(kMaxPairs), re(kMaxPairs), im(kMaxPairs);
  int n = 0, st = 0;
  GETTR2(name, dir1, dir2, 0.0f, n, f1, f2, re, im, st);
  if (st != 0) return false;
  // The count is held within the arrays before it is used to copy from them.
  n = std::clamp(n, 0, kMaxPairs);
  s.f1.assign(f1.begin(), f1.begin() + n);
  s.f2.assign(f2.begin(), f2.begin() + n);
  s.amp.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) s.amp[k] = resp::Modulus(re[k], im[k]);
  // Two finite parts can have a modulus that a float cannot hold: 3e38 and 3e38 give about 4.2e38,
  // above the limit of about 3.4e38. Such data are reported and refused as a whole.
  if (resp::AllFit(s.amp)) return true;
  resp::NotKept(
      {"Response variable " + name + " at directions " + Left(dir1, "(F6.1)") + " and " + Left(dir2, "(F6.1)") + ":",
       "its amplitude is beyond single precision", "It is not drawn"});
  return false;
}

float Largest(const std::vector<float>& v) {
  // Amplitudes are not negative, so 0 is a valid start and also the answer for an empty list.
  float m = 0;
  for (float a : v) m = std::max(m, a);
  return m;
}

std::string Directions(float dir1, float dir2) {
  return "Dir1=" + Left(dir1, "(F6.1)") + "  Dir2=" + Left(dir2, "(F6.1)");
}

// The grid of the points: NF first frequencies running fastest, repeated
// for each of NF2 second frequencies. False when the points form none.
bool Grid(const SecondOrder& s, float tol, std::vector<float>& f1, std::vector<float>& f2) {
  const std::size_t n = s.f1.size();
  if (n == 0) return false;
  // The first frequency returning to its starting value marks the row length: f1 = 1, 2, 3, 1, 2,
  // 3 gives nf = 3 and two rows.
  std::size_t nf = 1;
  while (nf < n && std::fabs(s.f1[nf] - s.f1[0]) > tol) ++nf;
  if (n % nf != 0) return false;
  // Each point must agree with the first row in f1 and with the start of its own row in f2. With
  // nf = 3, point 4 is compared with f1[1] and f2[3].
  for (std::size_t k = 0; k < n; ++k)
    if (std::fabs(s.f1[k] - s.f1[k % nf]) > tol || std::fabs(s.f2[k] - s.f2[(k / nf) * nf]) > tol) return false;
  // Neighbouring rows must differ in f2, or the interpolation over f2 would meet the same abscissa
  // twice.
  for (std::size_t j = 0; j < n / nf; ++j)
    if (j > 0 && std::fabs(s.f2[j * nf] - s.f2[(j - 1) * nf]) <= tol) return false;
  f1.assign(s.f1.begin(), s.f1.begin() + static_cast<std::ptrdiff_t>(nf));
  f2.clear();
  for (std::size_t j = 0; j < n / nf; ++j) f2.push_back(s.f2[j * nf]);
  return true;
}

// Linear interpolation in X, Y at V, constant beyond both ends.
float At(const std::vector<float>& x, const std::vector<float>& y, float v) {
  // A single point leaves nothing to interpolate between, so its value holds everywhere.
  if (x.size() == 1) return y[0];
  float out = 0;
  int err = 0;
  TABINT("C", "C", static_cast<int>(x.size()), x.data(), y.data(), v, out, err);
  return out;
}

}  // namespace

// Draws the amplitude over the plane of both frequencies, as a surface when TYPE begins with S and
// as contours otherwise.
void DISRVS(std::string_view type, std::string_view body, std::string_view name_in, float dir1, float dir2, float low,
            float high, float step, int& status) {
  // Set to failure first, so every early return reports it; only the draw at the end replaces it.
  status = -1;
  KeepDirectory keep;
  const int axis = IntSetting("ABSCISSA AXIS");
  const bool surface = !type.empty() && (type[0] == 'S' || type[0] == 's');
  const std::string name = Trim(name_in), who = Trim(body);
  if (!EnterBody(who)) return;
  SecondOrder s;
  // The order matters: the data are read only when the control data were found, and a variable
  // without points ends here.
  if (!ReadControl(name, s) || !ReadData(name, dir1, dir2, s) || s.amp.empty()) return;
  const float largest = Largest(s.amp);
  std::string ztitle = "Amplitude";
  // Only a surface is scaled, 2.5e6 becoming 2500; contours keep their values because LOW, HIGH
  // and STEP are given in the unscaled unit. largest also stays unscaled for the test further
  // down.
  if (surface && largest >= 1.0e6f) {
    for (float& a : s.amp) a *= 0.001f;
    ztitle = "Amplitude / 1000";
  }
  // The points are converted in place and not reversed as in Abscissa, so each pair keeps its
  // amplitude.
  if (axis != 1)
    for (std::size_t k = 0; k < s.f1.size(); ++k)
      s.f1[k] = EFGRAV(axis, s.f1[k], s.depth), s.f2[k] = EFGRAV(axis, s.f2[k], s.depth);
  if (Curve(s.f1, s.f2, " ", true, surface ? "Surface" : "Contour", &s.amp) < 0) return;
  if (!surface) {
    // STEP must lead from LOW towards HIGH: 0 to 10 by 2 gives 20 and passes, by -2 gives -20 and
    // is refused. Equal limits or a zero step give 0 and are refused too.
    if ((high - low) * step <= 0.0f) {
      Say({"Contour levels are unusable:", "Min: " + Pretty(low) + " Max: " + Pretty(high) + " Step: " + Pretty(step)},
          2);
      return;
    }
    DWOCON("PUT", low, high, step);
  }
  // Keeps a surface that is practically zero from being stretched over the whole axis.
  if (largest <= 1.0e-4f) FixUnlessFixed("Z", 0.0f, 1.0f, 0.25f);
  const std::string xy = AbscissaTitle(axis, s.line2);
  AxisTitle("X", xy);
  AxisTitle("Y", xy);
  AxisTitle("Z", ztitle);
  Title(5, "Amplitude of Second order Response Variable");
  Title(6, Join({who.empty() ? std::string() : who + ":", name, Directions(dir1, dir2)}, "  "));
  status = Draw(0);
}

// Draws amplitude curves along a line through the frequency plane on which one quantity, chosen by
// IFIX, has the value FIXVAL. STATUS ends as the number of curves left out, or -1 for an illegal
// choice, for no curve at all or for a failed draw.
void DISRV2(resp::graph::Texts bodies, resp::graph::Texts names, resp::graph::Reals dirs1, resp::graph::Reals dirs2,
            int ifix, float fixval, int iabsc, int& status) {
  status = 0;
  KeepDirectory keep;
  const float tol = RealSetting("TOLERANCE FR");
  const int axis = IntSetting("ABSCISSA AXIS");
  static const char* const kFixed[] = {"(First direction)", "(Second direction)", "(Difference)", "(Sum)"};
  static const char* const kAbscissa[] = {" for first direction", " for second direction", " for difference",
                                          " for sum"};
  // The abscissa drawn: 1 f1, 2 f2, 3 difference, 4 sum.
  int drawn_as = 0;
  // With one frequency fixed the other is the abscissa and IABSC is not looked at. With the
  // difference or sum fixed, IABSC chooses either frequency or the other of those two quantities.
  if (ifix == 1)
    drawn_as = 2;
  else if (ifix == 2)
    drawn_as = 1;
  else if ((ifix == 3 && (iabsc == 1 || iabsc == 2)) || (ifix == 4 && (iabsc == 1 || iabsc == 2)))
    drawn_as = iabsc;
  else if (ifix == 3 && iabsc == 4)
    drawn_as = 4;
  else if (ifix == 4 && iabsc == 3)
    drawn_as = 3;
  // Past this test IFIX lies in 1 to 4 and drawn_as too, which the title tables at the end rely
  // on.
  if (drawn_as == 0) {
    Say({"DISRV2 called with illegal value of IFIX: " + std::to_string(ifix), "and/or IABSC: " + std::to_string(iabsc)},
        2);
    status = -1;
    return;
  }
  float largest = 0;
  int drawn = 0;
  std::string line2;
  for (const std::string& body : Passes(bodies)) {
    if (!EnterBody(body)) continue;
    for (const std::string& full : names) {
      const std::string name = Trim(full);
      SecondOrder s;
      bool ok = false;
      {
        // Silent only while reading, so that the message about data that are not complex is still
        // shown.
        Quiet q;
        ok = ReadControl(name, s);
      }
      if (!ok) continue;
      if (s.cpx != 1) {
        Say({name + " does not contain complex data.", "Graph display ignored."}, 1);
        continue;
      }
      line2 = s.line2;
      for (float d1 : dirs1)
        for (float d2 : dirs2) {
          {
            Quiet q;
            ok = ReadData(name, d1, d2, s);
          }
          if (!ok || s.amp.empty()) continue;
          largest = std::max(largest, Largest(s.amp));
          std::vector<float> f1, f2;
          if (!Grid(s, tol, f1, f2)) {
            Say({name + " does not contain all frequency", "combinations",
                 "at Dir1 = " + Left(d1, "(F6.1)") + " and Dir2 = " + Left(d2, "(F6.1)") + ". Graph display ignored."},
                1);
            continue;
          }
          const std::size_t nf = f1.size(), nf2 = f2.size();
          // A row is contiguous: with nf = 3, row 1 is amp[3] to amp[5].
          auto row = [&](std::size_t j) {  // amplitudes over f1 at f2(j)
            return std::vector<float>(s.amp.begin() + static_cast<std::ptrdiff_t>(j * nf),
                                      s.amp.begin() + static_cast<std::ptrdiff_t>((j + 1) * nf));
          };
          // A column takes every nf-th value: with nf = 3, column 1 is amp[1], amp[4], amp[7] and
          // so on.
          auto column = [&](std::size_t i) {  // amplitudes over f2 at f1(i)
            std::vector<float> c;
            for (std::size_t j = 0; j < nf2; ++j) c.push_back(s.amp[i + j * nf]);
            return c;
          };
          std::vector<float> x, y;
          if (ifix == 1 || (ifix == 3 && iabsc == 2) || (ifix == 4 && iabsc == 2)) {
            for (std::size_t j = 0; j < nf2; ++j) {
              // The first frequency that meets the condition at this f2. At f2 = 0.5 a fixed
              // difference of 0.2 gives 0.5 + 0.2 = 0.7, and a fixed sum of 1.2 gives 1.2 - 0.5 =
              // 0.7.
              const float at = ifix == 1 ? fixval : ifix == 3 ? f2[j] + fixval : fixval - f2[j];
              x.push_back(f2[j]);
              y.push_back(At(f1, row(j), at));
            }
          } else {
            for (std::size_t i = 0; i < nf; ++i) {
              // The same condition solved for the second frequency: f1 = 0.7 with difference 0.2,
              // or with sum 1.2, gives 0.5.
              const float at = ifix == 2 ? fixval : ifix == 3 ? f1[i] - fixval : fixval - f1[i];
              // Sum and difference are formed from f1 and the second frequency just found: 0.7 +
              // 0.5 = 1.2 with the difference fixed at 0.2, and 0.7 - 0.5 = 0.2 with the sum fixed
              // at 1.2.
              x.push_back(drawn_as == 4 ? f1[i] + (f1[i] - fixval) : drawn_as == 3 ? f1[i] - (fixval - f1[i]) : f1[i]);
              // Where the line leaves the grid, At returns the amplitude at the nearest edge, so
              // the curve runs on level there.
              y.push_back(At(f2, column(i), at));
            }
          }
          Abscissa(axis, s.depth, x, {&y});
          std::vector<std::string> legend;
          if (!Trim(body).empty()) legend.push_back(Trim(body) + ":");
          legend.push_back(name);
          legend.push_back(Directions(d1, d2));
          // The limit is tested first, so an eighth curve is not even handed to the display
          // module. Both refusals get the same message and count.
          if (drawn >= kMaxCurves || Curve(x, y, Join(legend, "  ")) < 0) {
            TooMany({FPadded(name, 8) + " " + Left(d1, "(F5.1)") + " " + Left(d2, "(F5.1)"),
                     Trim(body).empty() ? std::string() : "in body " + Trim(body)});
            ++status;
            continue;
          }
          ++drawn;
        }
    }
  }
  if (drawn == 0) {
    Say({"No Second order response variable is displayed"}, 2);
    status = -1;
    return;
  }
  if (largest <= 1.0e-4f) FixUnlessFixed("Y", 0.0f, 1.0f, 0.25f);
  AxisTitle("X", AbscissaTitle(axis, line2) + kAbscissa[drawn_as - 1]);
  AxisTitle("Y", "Amplitude");
  Title(5, "Amplitude of Second order Response Variable");
  Title(6, "Fixed frequency: " + Pretty(fixval) + " " + kFixed[ifix - 1]);
  // The count of curves left out goes through Draw and is replaced by -1 only if drawing fails.
  status = Draw(status);
}
