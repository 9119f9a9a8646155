/*
 * Turns a HydroModel into one superelement that holds the data groups of its bodies, response
 * references and results. HydroResults writes conditions and bodies first, then the reference
 * records, and then walks kinds, headings, frequencies and conditions to write results that point
 * to those references by number. The values come from the model's callbacks when they are set,
 * otherwise from three closed formulas that a test can evaluate on its own. Groups are gathered by
 * name and moved into the superelement at the end, so the order in which they were created does
 * not show in the result.
 */
#include "interface_files/tests/hydro_fixture.h"

#include <cmath>
#include <map>

namespace kif::fixture {
namespace {

// Headings are given in degrees and the WDRESREF records hold them times this factor, so 90
// becomes about 1.5708.
constexpr double kRadian = 3.14159265358979 / 180.0;

// Kind number in the value formula.
int KindNumber(const std::string& kind) {
  static const std::map<std::string, int> n = {{"W1EXFORC", 1}, {"W1MOTION", 2}, {"W2HDRIFT", 3}, {"W2MDRIFT", 4},
                                               {"W1SFORCE", 5}, {"WFLUIDKN", 6}, {"WGRESPON", 7}, {"W1PANPRE", 8}};
  auto it = n.find(kind);
  return it == n.end() ? 9 : it->second;
}

// These kinds stay real whatever the model's complex flag says, and their records have no flag
// word before the values.
bool RealKind(const std::string& kind) { return kind == "W2HDRIFT" || kind == "W2MDRIFT"; }

int Components(const std::string& kind) {
  if (kind == "W2HDRIFT") return 3;
  if (kind == "WFLUIDKN") return 4;
  if (kind == "WGRESPON" || kind == "W1PANPRE") return 1;
  return 6;
}

// Values of one result record: one word per component when real, else
// (real, imaginary) pairs.
void Values(const HydroModel& h, std::vector<double>& w, const std::string& kind, int cond, int i, int j, int item,
            bool complex) {
  // Components are passed on counted from 1, and a callback in the model replaces the formula for
  // the imaginary parts too.
  const auto value = [&](int c, bool imag) {
    return h.value ? h.value(kind, cond, i, j, item, c, imag) : HydroValue(kind, cond, i, j, item, c, imag);
  };
  for (int c = 1; c <= Components(kind); ++c) {
    w.push_back(value(c, false));
    if (complex) w.push_back(value(c, true));
  }
}

}  // namespace

double HydroValue(const std::string& kind, int cond, int i, int j, int item, int comp, bool imag) {
  const double re = KindNumber(kind) + 0.1 * cond + 0.01 * (i + 1) + 0.001 * (j + 1) + 10.0 * item + 100.0 * comp;
  return imag ? -0.5 * re : re;
}

// Type 12 between conditions 3 and 1 at j 1, element 36, gives 12 + 0.3 + 0.01 + 0.001 + 3600 =
// 3612.311.
double HydroMatrixValue(int type, int cond1, int cond2, int j, int e) {
  return type + 0.1 * cond1 + 0.01 * cond2 + 0.001 * j + 100.0 * e;
}

// Record 0, component 6 has the real part 1 + 0 + 60 = 61 and the imaginary part 15.25.
double HydroPairValue(int p, int comp, bool imag) {
  const double re = 1.0 + p + 10.0 * comp;
  return imag ? 0.25 * re : re;
}

Model HydroResults(const HydroModel& h) {
  Superelement se;
  se.number = 1;
  std::map<std::string, Group> g;
  // Finds the group or creates it. The code and predefined flag count only on the call that
  // creates it. A std::map does not move its elements on insertion, so the reference to WDRESREF
  // taken below stays valid while other groups are added.
  auto group = [&](const std::string& name, int code, bool predefined = false) -> Group& {
    auto it = g.find(name);
    if (it == g.end()) it = g.emplace(name, Group{name, code, predefined, {}}).first;
    return it->second;
  };
  const int nh = static_cast<int>(h.headings.size()), nf = static_cast<int>(h.frequencies.size());
  // With three frequencies, heading 1 and frequency 2 (both from 0) give 1 * 3 + 2 + 1 = 6.
  auto ref = [&](int i, int j) { return i * nf + j + 1; };

  if (h.global) group("WGLOBDEF", 0).records.push_back(Numbers({h.gravity, h.density, h.depth_flag, h.depth}));
  for (const HydroCondition& c : h.conditions) {
    std::vector<double> w = {double(c.number), double(c.body)};
    if (c.has_speed) {
      w.insert(w.end(), {2, 4, 0, 7, 1, 1, c.speed});  // two triples; code 1 is the speed
    } else {
      w.insert(w.end(), {1, 4, 0, 7});
    }
    group("WBODCON", 1).records.push_back(Numbers(w));
  }
  for (const HydroBody& b : h.bodies) {
    if (b.first_condition > 0) {
      std::vector<double> w = {double(b.first_condition)};
      // The list is cut or filled with zeros to exactly 30 words, so the record length does not
      // depend on how many characteristics were given.
      for (int k = 0; k < 30; ++k)
        w.push_back(k < static_cast<int>(b.characteristics.size()) ? b.characteristics[k] : 0.0);
      group("WBODY", 1).records.push_back(Numbers(w));
    }
    if (!b.name.empty()) group("TDBODNAM", 41).records.push_back(NameRecord(b.number, b.name, 16, {b.text}, 72));
  }
  if (!h.date.empty()) group("DATE", 40, true).records.push_back(TextRecord(1, 0, 0, h.date));
  if (!h.text.empty()) group("TEXT", 40, true).records.push_back(TextRecord(1, 0, 0, h.text));

  // First-order response references.
  Group& wd = group("WDRESREF", 1, true);
  // Frequency runs fastest, so the records are appended in the order of their reference numbers.
  for (int i = 0; i < nh; ++i)
    for (int j = 0; j < nf; ++j)
      wd.records.push_back(
          Numbers({double(ref(i, j)), 1, 2, 1, double(i + 1), h.headings[static_cast<size_t>(i)] * kRadian, 2,
                   double(j + 1), h.frequencies[static_cast<size_t>(j)]}));
  for (const HydroSection& s : h.sections)
    group("WSECTION", 2).records.push_back(Numbers({double(s.body), double(s.counter), 0, s.label}));
  for (size_t p = 0; p < h.points.size(); ++p)
    group("WFKPOINT", 1).records.push_back(Numbers({double(p + 1), h.points[p].x, h.points[p].y, h.points[p].z}));

  const bool cpx = h.complex != 0;
  const int wide = h.wide ? 200 : 0;  // the precision part of a group's code
  // A kind that matches none of the branches below writes no record and creates no group.
  for (const std::string& kind : h.kinds) {
    const bool complex = cpx && !RealKind(kind);
    for (int i = 0; i < nh; ++i) {
      for (int j = 0; j < nf; ++j) {
        const double fr = ref(i, j), flag = complex ? 1 : 0;
        // Field point results belong to no condition, so they are written before the loop over
        // conditions. The continue keeps that loop from being entered for this kind.
        if (kind == "WFLUIDKN") {
          for (size_t p = 0; p < h.points.size(); ++p) {
            std::vector<double> w = {fr, double(p + 1), flag};
            Values(h, w, kind, 0, i, j, static_cast<int>(p) + 1, complex);
            group(kind, wide + 2).records.push_back(Numbers(w));
          }
          continue;
        }
        for (const HydroCondition& c : h.conditions) {
          const double cn = c.number;
          if (kind == "W1EXFORC" || kind == "W1MOTION") {
            std::vector<double> w = {cn, fr, flag};
            Values(h, w, kind, c.number, i, j, 1, complex);
            group(kind, wide + 2).records.push_back(Numbers(w));
          } else if (RealKind(kind)) {
            std::vector<double> w = {cn, fr};
            Values(h, w, kind, c.number, i, j, 1, false);
            group(kind, wide + 2).records.push_back(Numbers(w));
          } else if (kind == "W1SFORCE") {
            // The item counts only the sections of this condition's body. With sections of bodies
            // 1, 2, 1, the third one is item 2 for body 1, while the record itself carries the
            // section's own counter.
            int item = 0;
            for (const HydroSection& s : h.sections) {
              if (s.body != c.body) continue;
              std::vector<double> w = {cn, double(s.counter), fr, flag};
              Values(h, w, kind, c.number, i, j, ++item, complex);
              group(kind, wide + 3).records.push_back(Numbers(w));
            }
          } else if (kind == "WGRESPON") {
            for (size_t r = 0; r < h.responses.size(); ++r) {
              const HydroResponse& rs = h.responses[r];
              std::vector<double> w = {cn,
                                       double(r + 1),
                                       fr,
                                       flag,
                                       double(rs.kind),
                                       double(rs.component),
                                       double(rs.number1),
                                       double(rs.number2)};
              Values(h, w, kind, c.number, i, j, static_cast<int>(r) + 1, complex);
              group(kind, wide + 3).records.push_back(Numbers(w));
            }
          } else if (kind == "W1PANPRE") {
            for (size_t q = 0; q < h.panels.size(); ++q) {
              std::vector<double> w = {cn, fr, double(q + 1), 0, flag};
              Values(h, w, kind, c.number, i, j, static_cast<int>(q) + 1, complex);
              // A real pressure is followed by a zero where the imaginary part would stand, so the
              // panel and part words keep their places in both cases.
              if (!complex) w.push_back(0);
              w.insert(w.end(), {double(h.panels[q].panel), double(h.panels[q].part)});
              // Only the group name changes here. The values are still computed for the kind
              // W1PANPRE.
              group(h.panels_as_wpanpre ? "WPANPRE" : "W1PANPRE", wide + 3).records.push_back(Numbers(w));
            }
          }
        }
      }
    }
  }

  // Runs on over all matrices and frequencies. A type 11 matrix followed by a type 12 matrix at
  // three frequencies gets record 1 and then records 2 to 4.
  int record = 0;
  for (const HydroMatrix& m : h.matrices) {
    const bool by_freq = m.type == 12 || m.type == 21;
    for (int j = 0; j < (by_freq ? nf : 1); ++j) {
      std::vector<double> w = {double(++record), double(m.cond1), double(m.cond2), by_freq ? double(ref(0, j)) : 0.0,
                               double(m.type)};
      for (int e = 1; e <= 36; ++e) {
        // Elements 1, 8, 15, 22, 29 and 36 lie on the diagonal of the 6 x 6 matrix.
        const bool on_diagonal = (e - 1) % 7 == 0;
        const int at = by_freq ? j : 0;
        if (h.matrix_value)
          w.push_back(h.matrix_value(m.type, m.cond1, m.cond2, at, e));
        else
          w.push_back(m.diagonal != 0 ? (on_diagonal ? m.diagonal : 0.0)
                                      : HydroMatrixValue(m.type, m.cond1, m.cond2, at, e));
      }
      group("W1MATRIX", 1).records.push_back(Numbers(w));
    }
  }

  // Second-order references go on after the nh * nf first-order ones. Two headings and three
  // frequencies make the first pair reference 7.
  int next = nh * nf;
  for (size_t p = 0; p < h.pairs.size(); ++p) {
    const HydroPair& q = h.pairs[p];
    const int r = ++next;
    // The record has the one-heading, one-frequency layout but still takes a new number; heading2
    // and freq2 are not used.
    if (q.first_order_ref) {
      wd.records.push_back(Numbers({double(r), 1, 2, 1, 1, q.heading1 * kRadian, 2, 1, q.freq1}));
    } else {
      wd.records.push_back(
          Numbers({double(r), 2, 2, 1, 1, q.heading1 * kRadian, 2, q.heading2 * kRadian, 2, 1, q.freq1, 2, q.freq2}));
    }
    std::vector<double> w = {double(q.cond), double(r), double(q.complex)};
    for (int c = 1; c <= 6; ++c) {
      for (bool imag : {false, true})
        w.push_back(h.pair_value ? h.pair_value(static_cast<int>(p), c, imag)
                                 : HydroPairValue(static_cast<int>(p), c, imag));
    }
    group(q.kind, 2).records.push_back(Numbers(w));
  }

  // The map hands the groups over sorted by name. Moving them out ends the use of references such
  // as wd. Extra groups are appended after them and not merged with a group of the same name.
  for (auto& [name, grp] : g) se.groups.push_back(std::move(grp));
  for (const Group& x : h.extra) se.groups.push_back(x);
  Model m;
  m.superelements.push_back(std::move(se));
  return m;
}

}  // namespace kif::fixture
