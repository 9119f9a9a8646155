// VTF result blocks: the values of one element per element or per element
// node, and the part damage of its positions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/longterm.h"
#include "fatigue/engine/positions.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/vtf.h"
#include "fatigue/output/vtf_internal.h"
#include "fatigue/run_store/results.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

namespace sf {
namespace {

// State kept between elements: whether the next one must open a result block, and which position,
// counted from 1, stands for the whole element. Other parts reach both through NewResultBlock and
// GoverningPosition.
struct ResultState {
  bool new_block = false;
  int governing = 1;
};
ResultState& R() {
  static ResultState s;
  return s;
}

// The first position of the largest of the N values.
int FirstMaximum(const float* v, int n) {
  // Positions count from 1 and only a strictly larger value takes over, so 0.2, 0.7, 0.7 gives 2.
  // With N below 2 the answer is 1.
  int best = 1;
  for (int i = 2; i <= n; ++i)
    if (v[i - 1] > v[best - 1]) best = i;
  return best;
}

// Fatigue life from a usage factor, within the upper plot limit.
float Life(const RunParameters& p, float usage, float dfl) {
  // A zero usage factor is returned as it is, which avoids the division; a NaN takes the same way
  // out.
  if (!(std::fabs(usage) > 0)) return usage;
  float life = dfl / usage;
  // With a design life of 20 and a usage factor of 0.5 the life is 40, and a limit of 30 cuts it
  // to 30. A limit of zero or less means no cut.
  const float limit = p.vtf_scale;
  if (limit > 0 && limit < life) life = limit;
  return life;
}

std::string Value(float v, int code) {
  // Code 26 is a point number and is printed as an integer. A value that is not finite becomes 0
  // first, since converting it to an integer is undefined.
  if (code == 26) return out::Int(static_cast<long long>(std::isfinite(v) ? v : 0.0f), 4);
  return out::Sci(v, 12, 4);
}

}  // namespace

bool& NewResultBlock() { return R().new_block; }
int& GoverningPosition() { return R().governing; }

}  // namespace sf

// Chooses the ten values that the parameter code asks for, sets the governing position and leaves
// the writing to VtfBlock. PDAM and THICK must hold ten values and SCF three, because they are
// copied or indexed without a length.
void sf::VtfElementValues(const Run& run, int member, int npos, int nside, int ipass, int icol, const int* list,
                          float dfl, const float* pdam, const float* thick, const float* scf, int& ierr) {
  RunParameters& p = run.par;
  ierr = 0;
  npos = std::clamp(npos, 0, 10);
  float values[10] = {};
  int& gov = GoverningPosition();
  if (p.vtf_switches[kVtfPartDamage]) {
    std::copy(pdam, pdam + 10, values);
    gov = FirstMaximum(pdam, 10);
  } else {
    WorkArrays& w = run.work;
    float usage[10] = {}, cycles[10] = {};
    for (int i = 0; i < npos && i < static_cast<int>(w.total_damage.size()); ++i) {
      usage[i] = w.total_damage[static_cast<size_t>(i)];
      cycles[i] = w.total_cycles[static_cast<size_t>(i)];
    }
    // The governing position comes from the accumulated usage factor whatever parameter is
    // printed; the branches for thickness and K-factors replace it by 1.
    gov = FirstMaximum(usage, std::max(npos, 1));
    const int code = p.vtf_parameter;
    // Fatigue life, code 2, is passed on as usage factor too. VtfBlock converts it only at the
    // end, so the governing position is the one with the largest usage and hence the shortest
    // life.
    if (code == 1 || code == 2) {
      std::copy(usage, usage + 10, values);
    } else if (code == 3) {
      std::copy(cycles, cycles + 10, values);
    } else if (code == 7) {
      std::copy(thick, thick + 10, values);
      gov = 1;
    } else if (code >= 8 && code <= 10) {
      // Codes 8, 9 and 10 take SCF entries 0, 1 and 2, and the one factor is given to all
      // positions.
      std::fill(values, values + 10, scf[code - 8]);
      gov = 1;
    } else if (code == 4 || code == 5 || code >= 18) {
      // Over the run's design life: what the run computed with.
      const bool weibull = p.lt_vtf_probability_mode ? p.lt_probability_weibull_fit : p.lt_return_weibull_fit;
      LongTermVtf(run, LongTermOptionsOf(p, p, dfl), weibull, npos, ipass, icol, values);
      if (code == 26) {
        // For code 26 the first value is an index into LIST, counted from 1. It is held within the
        // positions of the element before use, and the point number found there is given to all
        // ten places.
        const int at = std::clamp(static_cast<int>(values[0]), 1, std::max(npos, 1));
        std::fill(values, values + 10, static_cast<float>(list[at - 1]));
      }
    }
  }
  VtfBlock(run, member, npos, nside, dfl, values, ierr);
}

// Writes the values of one element, opening a new result block first when the flag is set. The
// value lines carry no element or node number, so elements must come in the order of the element
// block.
void sf::VtfBlock(const Run& run, int member, int npos, int nside, float dfl, const float* values, int& ierr) {
  RunParameters& p = run.par;
  ierr = 0;
  FField refsys(20);
  DAGETC("COORD REF SYSTEM", refsys);
  const std::vector<int> con = Ints(F("MEM.CON"), member, 1);
  FileRecord r;
  const int rs = con.empty() ? -1 : r.Read("GELMNT1", {con[0]});
  if (rs != 0 && rs != kif::kLongerThanBuffer) {
    ierr = -1;
    return;
  }
  const int type = r.i(4);
  int nnod = 0, eclass = 0, es = 0;
  ELTNND(type, nnod, es);
  ELTCLS(type, eclass, es);
  nnod = std::clamp(nnod, 0, 20);
  float coord[81];
  int extnod[10] = {}, postab[10] = {}, count = 0, st = 0;
  const std::string loc = p.run_record > 0 ? Text(F("RUN.FCP"), p.run_record, 8) : std::string("STRS-PNT");
  SFCPOS(con[0], loc, nside, refsys.view(), coord, extnod, postab, count, st);
  if (st != 0) {
    ierr = -1;
    return;
  }
  // The position tables have ten places, so the count is held to that before it is used as a loop
  // bound.
  count = std::clamp(count, 0, 10);
  const int code = p.vtf_parameter;
  const int u = kVtfUnit;
  const std::string block_ref = std::to_string(p.vtf_counters[0]);
  if (p.vtf_switches[kVtfElement]) {
    if (NewResultBlock()) {
      ++p.vtf_counters[1];
      out::Line(u, "*RESULTS " + std::to_string(p.vtf_counters[1]));
      out::Line(u, "%DIMENSION 1");
      out::Line(u, "%PER_ELEMENT #" + block_ref);
      NewResultBlock() = false;
    }
    float v = values[std::clamp(GoverningPosition(), 1, 10) - 1];
    // Converted after the governing value is picked, because a limit on life could make several
    // positions look alike.
    if (code == 2) v = Life(p, v, dfl);
    out::Line(u, Value(v, code));
    return;
  }
  if (!p.vtf_switches[kVtfPoint]) return;
  const bool second = p.vtf_value != 0;
  if (NewResultBlock()) {
    ++p.vtf_counters[1];
    out::Line(u, "*RESULTS " + std::to_string(p.vtf_counters[1]));
    out::Line(u, "%DIMENSION 1");
    out::Line(u, "%PER_ELEMENT_NODE #" + block_ref);
    // The second surface gets the next id and its own heading in the scratch file. The line count
    // starts at 3 for these heading lines, and WriteVtfGeometry copies as many lines as it finds
    // counted.
    if (second) {
      ++p.vtf_counters[1];
      out::Line(kVtfSecondUnit, "*RESULTS " + std::to_string(p.vtf_counters[1]));
      out::Line(kVtfSecondUnit, "%DIMENSION 1");
      out::Line(kVtfSecondUnit, "%PER_ELEMENT_NODE #" + block_ref);
      p.vtf_values[1] = 3;
    }
    NewResultBlock() = false;
  }
  // One place per element node. A node that gets no value from a position or from the edge means
  // below is printed as 0.
  float first[20] = {}, other[20] = {};
  const auto node = [&](int i) { return i >= 1 && i <= count ? postab[i - 1] : 0; };
  const auto put = [&](float* a, int n, float v) {
    if (n >= 1 && n <= 20) a[n - 1] = v;
  };
  const auto value = [&](int c) { return c >= 1 && c <= 10 ? values[c - 1] : 0.0f; };
  if (type == 24 || type == 25 || type == 26 || type == 28) {
    // Shell positions come as one half for each side. Types 24 and 25 have a position in the
    // middle of each half that carries no node value, so C counts only the others. With 10
    // positions and NPOS 8, positions 1, 2, 4, 5 take values 1 to 4 and positions 6, 7, 9, 10 take
    // 5 to 8.
    const int h = count / 2;
    const std::string_view l8 = FCut(loc, 8);
    const bool both = !FEqual(l8, "MID-PLAN") && !FEqual(l8, "MEMBRANE") && !(p.element_side == "BOTTOM") &&
                      !(p.element_side == "TOP");
    int c = 0;
    for (int i = 1; i <= h; ++i) {
      if ((type == 24 || type == 25) && i == 3) continue;
      ++c;
      put(first, node(i), value(c));
      put(other, node(both ? h + i : i), value(npos / 2 + c));
    }
  } else {
    int c = 0;
    for (int i = 1; i <= count; ++i) {
      // Positions 3 and 7 have no value of their own, so the values are numbered without them:
      // with 8 positions, values 1 to 6 go to positions 1, 2, 4, 5, 6 and 8.
      if ((type == 30 || (type == 32 && count == 8)) && (i == 3 || i == 7)) continue;
      if (type == 32 && count == 2) {
        // Two positions have to fill the nodes of both ends, so each is given to three nodes in a
        // row: a position at node 4 fills 4, 5 and 6.
        for (int k = 0; k < 3; ++k) {
          put(first, node(i) + k, value(i));
          put(other, node(i) + k, value(i));
        }
        continue;
      }
      ++c;
      put(first, node(i), value(c));
      put(other, node(i), value(c));
    }
  }
  // On edges with three nodes the middle one gets the mean of the two ends. This must come before
  // the conversion to life: usage 0.2 and 0.6 give 0.4 and, for a design life of 20, a life of 50
  // instead of the mean of 100 and 33.
  if (type == 20 || type == 26 || type == 28 || type == 30 || type == 31) {
    int nline = 0;
    ELTNDR(type, nline, es);
    for (int l = 1; l <= nline; ++l) {
      int nl = 0, ends[3] = {};
      ELTDRL(type, l, nl, ends, es);
      if (es != 0 || nl != 3) continue;
      for (float* a : {first, other})
        if (ends[0] >= 1 && ends[0] <= 20 && ends[1] >= 1 && ends[1] <= 20 && ends[2] >= 1 && ends[2] <= 20)
          // Halves first: the mean of two overflows is an overflow.
          a[ends[1] - 1] = 0.5f * a[ends[0] - 1] + 0.5f * a[ends[2] - 1];
    }
  }
  if (code == 2)
    for (int i = 0; i < nnod; ++i) {
      first[i] = Life(p, first[i], dfl);
      other[i] = Life(p, other[i], dfl);
    }
  // Looks up the keyword slot of the element type in slots 64 to 96. A type without one is printed
  // in interface-file order; the others must use the same NodeOrder as WriteVtfElements so that
  // each value meets its node.
  const int k = TypeSlot(p, 63 + std::clamp(type, 1, 33));
  for (int i = 1; i <= nnod; ++i) out::Line(u, Value(first[(k >= 1 ? NodeOrder(p, k, i) : i) - 1], code));
  if (second) {
    for (int i = 1; i <= nnod; ++i)
      out::Line(kVtfSecondUnit, Value(other[(k >= 1 ? NodeOrder(p, k, i) : i) - 1], code));
    // Keeps the number of scratch lines exact, as the later copy stops at this count.
    p.vtf_values[1] += nnod;
  }
  (void)eclass;
}

// The results are fetched first because VtfPositionResult works from the run's work arrays. PDAM
// is filled only for part damage at points, for at most ten positions.
void sf::VtfStoredResults(const Run& run, float* pdam, int& ierr) {
  const RunParameters& p = run.par;
  ierr = 0;
  GetResults(run, ierr);
  if (ierr != 0) return;
  if (p.vtf_switches[kVtfPoint] && p.vtf_switches[kVtfPartDamage])
    for (int j = 1; j <= std::min(p.position_count, 10); ++j) VtfPositionResult(run, j, pdam);
}

// Replaces PDAM entry J by the share of one wave direction or one sea state. A position or
// direction out of range, or a request of another kind, leaves the entry unchanged.
void sf::VtfPositionResult(const Run& run, int j, float* pdam) {
  const RunParameters& p = run.par;
  if (!(p.vtf_switches[kVtfPartDamage] && p.vtf_switches[kVtfWanted] && p.vtf_switches[kVtfPoint])) return;
  if (j < 1 || j > 10) return;
  WorkArrays& w = run.work;
  if (j > w.NPOS || w.NDIRP < 1) return;
  float total = 0;
  // The sum over all directions is the base of the damage fraction, code 12: 0.1 out of 0.4 gives
  // 0.25, and a total of zero gives 0.
  for (int d = 1; d <= w.NDIRP; ++d) AddDamage(total, w.dir_damage(d, j));
  const int code = p.vtf_parameter;
  float v = pdam[j - 1];
  if (p.vtf_switches[kVtfPerDirection]) {
    const int d = p.vtf_direction;
    if (d < 1 || d > w.NDIRP) return;
    if (code == 11) v = w.dir_damage(d, j);
    if (code == 12) v = total > 0 ? w.dir_damage(d, j) / total : 0.0f;
    if (code == 13) v = w.dir_cycles(d, j);
    if (code == 17) {
      const int f = p.output_choice[1];
      // The stress spectrum has its own direction count, so D is tested against NDIR as well as
      // NDIRP.
      if (f >= 1 && f <= w.NOMG && d <= w.NDIR) v = w.spm(f, d, j);
    }
  } else if (p.vtf_switches[kVtfPerSeaState]) {
    const int s = p.output_choice[2];
    const auto entry = [&](int sea) {
      if (sea < 1 || sea > w.NSEA) return 0.0f;
      return code == 13 ? w.sea_cycles(sea, j) : w.sea_damage(sea, j);
    };
    float sum = 0;
    if (run.env.same_statistics != 0 && w.NDIRP > 0) {
      // The sea states are then stored as one equal group per direction, and the chosen state is
      // summed over the groups. With 12 states and 4 directions N is 3, so state 2 adds up 2, 5, 8
      // and 11. The test on N keeps the loop from running forever when there are fewer states than
      // directions.
      const int n = w.NSEA / w.NDIRP;
      for (int sea = s; n > 0 && sea <= w.NSEA; sea += n) AddDamage(sum, entry(sea));
    } else {
      sum = entry(s);
    }
    if (code == 11 || code == 13) v = sum;
    if (code == 12) v = total > 0 ? sum / total : 0.0f;
  }
  pdam[j - 1] = v;
}

void SFVTFL(int member, int npos, int nside, int ipass, int icol, const int* list, float dfl, const float* pdam,
            const float* thick, const float* scf, int& ierr) {
  sf::VtfElementValues(sf::CurrentRun(), member, npos, nside, ipass, icol, list, dfl, pdam, thick, scf, ierr);
}
void SFVTFB(int member, int npos, int nside, float dfl, const float* values, int& ierr) {
  sf::VtfBlock(sf::CurrentRun(), member, npos, nside, dfl, values, ierr);
}
void SFVTFS(float* pdam, int& ierr) { sf::VtfStoredResults(sf::CurrentRun(), pdam, ierr); }
void SFVTFR(int j, float* pdam) { sf::VtfPositionResult(sf::CurrentRun(), j, pdam); }
