// The stress transfer function of one point: the complex stress state of
// the point at every wave frequency of one direction, and from it a part of
// a component or a quantity of the stress state over one wave cycle found
// by a coarse-to-fine search of the phase angle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/hotspots.h"
#include "fatigue/engine/phase.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tensors.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/transfer.h"
#include "fatigue/run_store/cases.h"
#include "frame/helpers.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// Capacity in words of the buffer for one RVSTRESS record. It is also the limit handed to GRES73,
// so the buffer must never be smaller than this.
constexpr int kRecordWords = 8000;
// Turns the whole degrees of the phase search into radians, and the wave direction angles of the
// run, kept in radians, into degrees.
constexpr double kRadToDeg = 57.2957764;

struct Component {
  const char* shortname;
  const char* longname;
};
// The position in this table is the component index, and TransferValue computes with it: 1-3
// principal stresses, 4 equivalent stress, 5-16 real and imaginary parts in turn, 17-24 phase
// angles. The tensor components must stay in the slot order xx, yy, zz, xy, zx, yz, since the
// index is turned straight into a slot number.
constexpr Component kComponents[24] = {
    {"Sp1", "SIGP1"},       {"Sp2", "SIGP2"},       {"Sp3", "SIGP3"},       {"Seq", "SIGEQ"},
    {"SxxRe", "SIGRXX"},    {"SxxIm", "SIGCXX"},    {"SyyRe", "SIGRYY"},    {"SyyIm", "SIGCYY"},
    {"SzzRe", "SIGRZZ"},    {"SzzIm", "SIGCZZ"},    {"SxyRe", "SIGRXY"},    {"SxyIm", "SIGCXY"},
    {"SzxRe", "SIGRXZ"},    {"SzxIm", "SIGCXZ"},    {"SyzRe", "SIGRYZ"},    {"SyzIm", "SIGCYZ"},
    {"PhaSp1", "PHASE"},    {"PhaSeq", "PHASE-EQ"}, {"PhaSxx", "PHASE-XX"}, {"PhaSyy", "PHASE-YY"},
    {"PhaSzz", "PHASE-ZZ"}, {"PhaSxy", "PHASE-XY"}, {"PhaSzx", "PHASE-XZ"}, {"PhaSyz", "PHASE-YZ"}};

// External element numbers of the results file: the internal number and
// type of each, read once per input file up to the first record that
// cannot be read.
struct ElementIndex {
  // The input generation the index was built for. It starts at all ones, so an ordinary generation
  // number differs from it and forces the first build.
  std::uint64_t generation = ~std::uint64_t{0};
  std::unordered_map<int, std::pair<int, int>> by_external;
  int failure = 0;  // the read status that ended the walk, 0 none
};
ElementIndex& IndexStore() {
  static ElementIndex x;
  return x;
}
// Rebuilds the index when the input generation has changed. The new generation is stored before
// the records are read, so a failure is kept as well: later calls get the same partial index and
// failure status, without another attempt, until the input changes.
ElementIndex& Index() {
  ElementIndex& x = IndexStore();
  if (x.generation != kif::InputGeneration()) {
    x = ElementIndex();
    x.generation = kif::InputGeneration();
    int count = 0, maxref = 0, nref = 0, ierr = 0;
    GNRC73("GELMNT1", count, &maxref, nref, ierr);
    if (ierr != 0) {
      x.failure = ierr;
      return x;
    }
    FileRecord r;
    for (int k = 1; k <= count; ++k) {
      const int st = r.Read("GELMNT1", {k});
      if (st != 0) {
        x.failure = st;
        break;
      }
      // An external number that occurs twice keeps its first record, because try_emplace leaves an
      // existing entry alone.
      x.by_external.try_emplace(r.i(2), r.i(3), r.i(4));
    }
  }
  return x;
}

// The interpolation point stresses of the current hotspot: per frequency
// the twelve values at its t/2 and its 3t/2 point.
struct HotspotPoints {
  // Frequency j starts at 12 * (j - 1), with six real parts followed by six imaginary parts.
  std::vector<float> half, three;
};
// Shared by successive calls of TransferFunction: the calls for points 2 and 3 fill it, and the
// call for point 1 uses and then empties it. A hotspot therefore has to be asked for in the order
// 2, 3, 1.
HotspotPoints& Kept() {
  static HotspotPoints h;
  return h;
}

// The stress component definition of the last record read.
struct Definition {
  // The reference number -1 stands for no definition yet, so the first stress record loads one.
  int ref = -1, ncodes = 0;
  int map[20] = {};
};

void ElementError(int element, int st) {
  if (st < 0) return;  // reported by the element check
  MSGPUT("Display Stress Transfer Functions:");
  if (st == 7200 || st == 7210) {
    MSGATX(1, "Element");
    MSGAIN(1, element);
    MSGATX(1, st == 7200 ? "is not a Vergol element." : "is not found in current model.");
  } else {
    MSGATX(1, "Error reading element data in subroutine");
    MSGATX(1, "SFDIST.");
  }
  MSGUSE(2);
}

// The von Mises stress of S, with the normal stresses in slots 0-2 and the shear stresses in 3-5.
// A single normal stress of 100 gives differences -100, 0 and 100, so sqrt(0.5 * 20000) = 100.
double Equivalent(const double* s) {
  const double a = s[1] - s[0], b = s[2] - s[1], c = s[0] - s[2];
  return std::sqrt(0.5 * (a * a + b * b + c * c + 6 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
}

}  // namespace

// Gives the 1-based index of a short or long name, or 0 when it is unknown. The name is cut to
// eight characters before it is trimmed, so leading blanks use up part of the eight. Case does not
// matter: "sxxre" and "SIGRXX" both give 5.
int ComponentIndex(std::string_view name) {
  const std::string u = Upper(std::string(FTrimBoth(name.substr(0, std::min<size_t>(8, name.size())))));
  for (int k = 0; k < 24; ++k)
    if (u == Upper(kComponents[k].shortname) || u == kComponents[k].longname) return k + 1;
  return 0;
}

std::string_view ComponentShortName(int index) {
  return index >= 1 && index <= 24 ? kComponents[index - 1].shortname : std::string_view();
}

// The value of component INDEX (1-24) of the complex stress state RE, IM
// (six slots each): a part of a component, or the phase search of the
// quantity the index selects over 20 angles (whole degrees).
double TransferValue(int index, const double* re, const double* im) {
  // Odd indices take the real part and even ones the imaginary part. Index 13, SzxRe, reads re[(13
  // - 5) / 2] = re[4], and index 14 reads im[4].
  if (index >= 5 && index <= 16) {
    const double* part = index % 2 == 1 ? re : im;
    return part[(index - 5) / 2];
  }
  double best = -1e300, p_best[3] = {0, 0, 0};
  int best_angle = 0;
  // Tries one phase angle: the stress at that moment is the real part of (re + i im) * e^(it). The
  // angle with the largest magnitude of q wins. The comparison is strict, so a tie keeps the angle
  // tried first, and a state of zeros ends at angle 0.
  const auto look = [&](int deg) {
    const double t = deg / kRadToDeg, c = std::cos(t), s = std::sin(t);
    double st[6];
    for (int k = 0; k < 6; ++k) st[k] = re[k] * c - im[k] * s;
    double q = 0, p[3] = {0, 0, 0};
    if (index == 4 || index == 18) {
      q = Equivalent(st);
    } else if (index >= 19) {
      q = st[index - 19];
    } else {
      // Indices 1-3 and 17 all search on the first principal stress p[0], and the three values of
      // the winning angle are kept together.
      double d[9];
      SFPRST(st, p, d);
      q = p[0];
    }
    if (std::fabs(q) > best) {
      best = std::fabs(q);
      best_angle = deg;
      std::copy(p, p + 3, p_best);
    }
  };
  // Five angles 72 degrees apart cover the cycle, then four passes narrow in on the best one. With
  // 72 best, the next pass tries 36, 60, 84 and 108; with 84 best, then 72, 80, 88 and 96; after
  // that come steps of 2 around the best and finally one degree to each side. That makes 5 + 4 + 4
  // + 5 + 2 = 20 angles.
  for (int i = 0; i < 5; ++i) look(72 * i);
  static const int kCounts[4] = {3, 3, 4, 1}, kSteps[4] = {24, 8, 2, 2}, kHalf[4] = {36, 12, 4, 1};
  for (int l = 0; l < 4; ++l) {
    // Fixed before the pass begins, so a better angle found inside the pass does not shift the
    // angles still to be tried.
    const int start = best_angle - kHalf[l];
    for (int i = 0; i <= kCounts[l]; ++i) look(start + i * kSteps[l]);
  }
  // Sp2 and Sp3 are the values at the angle where the first principal stress is largest in
  // magnitude, not their own extremes over the cycle.
  if (index <= 3) return p_best[index - 1];
  if (index == 4) return best;
  // Passes around angle 0 can go below zero, down to -53, so the result is brought into 0-359: -36
  // becomes 324.
  return best_angle < 0 ? best_angle + 360 : best_angle;
}

void ResetComputeForTests() {
  Kept() = HotspotPoints();
  IndexStore() = ElementIndex();
}

}  // namespace sf

// Looks up an element by its external number. STATUS is 0, -1 for a missing model or an illegal
// number (message already given), 7210 not found, 7220 not found after a read failure, or 7200 for
// a type outside the list of treated types. With 7200 the numbers and the type are already set,
// but the class, nodes, dimension and points are not.
void SFELCH(int element, int& external, int& internal, int& type, int& eclass, int& nodes, int& dimension, int& points,
            int& status) {
  using namespace sf;
  status = 0;
  {
    DataSetGuard guard(2);
    int st = 0;
    FCHSUP(st);
    if (st != 0) {
      MSGPUT("Error return from SFELCH. Model does not");
      MSGATX(1, "exist in current directory.");
      MSGUSE(2);
      status = -1;
      return;
    }
  }
  std::vector<int> treated(200, 0);
  int n = 200, st = 0;
  DAGEIA("VERGOL ELEMENTS", 200, 1, n, treated.data(), st);
  if (element <= 0) {
    MSGPUT("Error return from SFELCH. Input element number");
    MSGAIN(1, element);
    MSGATX(1, "is illegal.");
    MSGUSE(2);
    status = -1;
    return;
  }
  const ElementIndex& x = Index();
  const auto it = x.by_external.find(element);
  if (it == x.by_external.end()) {
    // An index walk that ended on an empty record counts as complete, so the element is simply not
    // found; other read failures leave it open whether the element exists.
    status = x.failure == 0 ? 7210 : x.failure == kif::kRecordEmpty ? 7210 : 7220;
    if (x.failure != 0) {
      MSGPUT("Error return from SFELCH");
      MSGUSE(2);
    }
    return;
  }
  external = element;
  internal = it->second.first;
  type = it->second.second;
  // The list holds a treated type at its own position, type t in slot t - 1. The range test must
  // come first because it guards the subscript.
  if (type < 1 || type > 200 || treated[static_cast<size_t>(type - 1)] != type) {
    MSGPUT("Error return from SFELCH");
    MSGUSE(2);
    status = 7200;
    return;
  }
  int ierr = 0;
  ELTNND(type, nodes, ierr);
  ELTDIM(type, dimension, ierr);
  ELTCLS(type, eclass, ierr);
  if (dimension == 2) {
    points = nodes == 4 ? 10 : nodes == 6 ? 6 : 8;
  } else if (dimension == 3) {
    points = type == 31 || type == 33 ? 4 : 8;
  } else {
    points = 8;
  }
}

void SFDSTF(int origin, int frame, int position, int element, int hotrec, int point, FText component, float direction,
            float* values, int& status) {
  sf::TransferFunction(sf::CurrentRun(), origin, frame, position, element, hotrec, point, component, direction, values,
                       status);
}

// Fills VALUES, which needs room for NOMG floats, with one value per wave frequency. ORIGIN 0
// takes the stresses as stored in the results file, 1 an element position, 2 a hotspot point.
// VALUES stays untouched when the component or element is refused.
void sf::TransferFunction(const Run& run, int origin, int frame, int position, int element, int hotrec, int point,
                          FText component, float direction, float* values, int& status) {
  status = 0;
  static const char* const kCodes[5] = {"STRS-PNT", "SURF-PNT", "CORN-PNT", "MID-PLAN", "MEMBRANE"};
  const std::string code = origin == 2 ? "HOTSPOTS" : origin == 1 ? kCodes[std::clamp(position, 0, 4)] : "STRS-PNT";
  DACHTC("FATIGUE CHECK POINTS", code);
  const int index = ComponentIndex(component.view());
  if (index == 0) {
    MSGPUT("Display Stress Transfer Functions:");
    MSGATX(1, "Stress component");
    MSGATX(1, FTrimBoth(component.view()));
    MSGATX(1, "is unknown");
    MSGUSE(2);
    status = 1;
    return;
  }
  // Replaces whatever name was given by the short one: SIGRXX becomes SxxRe.
  component.assign(ComponentShortName(index));
  int ext = 0, iel = 0, type = 0, eclass = 0, nodes = 0, dim = 0, npoints = 0, est = 0;
  SFELCH(element, ext, iel, type, eclass, nodes, dim, npoints, est);
  if (est != 0) {
    ElementError(element, est);
    status = 1;
    return;
  }
  const int iface = type == 20 ? 6 : type == 21 ? 1 : type == 30 || type == 32 ? 5 : 2;
  const WaveEnvironment& e = run.env;
  // A frequency skipped later in the loop keeps this zero.
  std::fill(values, values + e.NOMG, 0.0f);
  HotspotPoints& kept = Kept();
  const size_t room = static_cast<size_t>(12 * std::max(e.NOMG, 1));
  // Point 2 opens a new hotspot, so what an earlier one left is wiped.
  if (origin == 2 && point == 2) {
    kept.half.assign(room, 0.0f);
    kept.three.assign(room, 0.0f);
  }
  // Gives the buffers room when the call for point 2 did not precede this one or had fewer
  // frequencies. Both are then zero.
  if (origin == 2 && (kept.half.size() < room || kept.three.size() < room)) {
    kept.half.assign(room, 0.0f);
    kept.three.assign(room, 0.0f);
  }
  int idir = 0;
  // DIRECTION is in degrees, and the first direction of the run within 0.1 degree is taken: a
  // stored 1.5708 radians is 90.0002 and matches 90.
  for (int i = 1; i <= e.NDIR && idir == 0; ++i)
    if (std::fabs(direction - kRadToDeg * e.dir_angle[static_cast<size_t>(i - 1)]) < 0.1) idir = i;
  if (idir == 0) {
    MSGPUT("Display Stress Transfer Functions:");
    MSGATX(1, "Error from STDSTF. Wave direction ");
    MSGATX(1, FTrim(out::PrettyLeft(direction, 6, 20)));
    MSGATX(1, "is not found.");
    MSGUSE(2);
    status = 1;
    return;
  }
  const int kindno = origin == 2 ? std::clamp(point, 1, 3) : 1;
  ArrangeFlags flags;
  flags.lt_global_system = origin == 1 && frame == 1;
  flags.lt_stress_switch = origin == 2;
  if (origin == 2) flags.zeta = HotspotZeta(hotrec, kindno);
  // For these two positions of class 2 elements the result is the mean of a point and its partner
  // half the point count further on.
  const bool mean = origin == 1 && eclass == 2 && (position == 3 || position == 4);
  Definition def;
  std::vector<float> rec(kRecordWords);
  std::vector<float> set1, work, set2, corner;
  // The point matrices, read with the first frequency's record.
  std::vector<float> matrices(9 * kMaxStressPoints);
  const float scf[3] = {1, 1, 1};
  for (int j = 1; j <= e.NOMG; ++j) {
    float re[12] = {};
    // The hotspot itself needs no record: SFHCOR derives its state from the two interpolation
    // points kept for this frequency.
    if (origin == 2 && point == 1) {
      SFHCOR(hotrec, 12, &kept.half[static_cast<size_t>(12 * (j - 1))], &kept.three[static_cast<size_t>(12 * (j - 1))],
             re);
    } else {
      int kind = 0, icmplx = 0, ires = 0, cst = 0;
      float dir = 0, omega = 0, enc = 0;
      FField name(8);
      // Frequency runs fastest in the table: with 30 frequencies, frequency 3 of direction 2 is at
      // 2 + 30 * 1 = 32.
      SFGRES(e.result_case_table[static_cast<size_t>((j - 1) + e.NOMG * (idir - 1))], kind, icmplx, ires, name, dir,
             omega, enc, cst);
      if (ires < 1) {
        MSGPUT("Display Stress Transfer Functions:");
        MSGATX(1, "Result case reference number");
        MSGAIN(1, ires);
        MSGATX(1, "is out of order.");
        MSGUSE(2);
        status = 1;
        return;
      }
      int nw = 0, ref[2] = {ires, iel}, rst = 0;
      GRES73("RVSTRESS", nw, ref, 2, rec.data(), kRecordWords, rst);
      if (rst != 0) {
        FField text(72);
        MSGT73(rst, text);
        MSGPUT("Error in SFDSTF");
        MSGPUT(FTrim(text.view()));
        MSGUSE(2);
        status = 1;
        return;
      }
      // The fifth head word holds the RDSTRESS reference number as a float, hence the rounding.
      // The definition is read again only when that number changes between frequencies.
      const int rd = static_cast<int>(std::lround(rec[4]));
      if (rd != def.ref) {
        int codes[20] = {}, kept_codes = 0, rdref = rd, ierr = 0;
        KIFRES("RDSTRESS", rdref, 1, codes, 20, def.ncodes, ierr);
        if (ierr != 0 || def.ncodes < 1 || def.ncodes > 20) {
          MSGPUT("Error in SFDSTF");
          MSGPUT("Stress components of the element cannot be read.");
          MSGUSE(2);
          status = 1;
          return;
        }
        SFCMPM(codes, def.ncodes, kept_codes, def.map, ierr);
        def.ref = rd;
      }
      // Used as a factor and an offset below, so it must be exactly 0 or 1.
      icmplx = icmplx != 0 ? 1 : 0;
      const int nval = (icmplx + 1) * def.ncodes, nv6 = 6 * (icmplx + 1);
      // Record length once each point has all six components behind the five head words. Three
      // complex components in 53 words mean 48 * 12 / 6 + 5 = 101 words, that is 8 points.
      // Multiplying before dividing keeps the integer result exact.
      const int nwnew = nw > 5 ? (nw - 5) * nv6 / nval + 5 : 5;
      set1.assign(static_cast<size_t>(nwnew), 0.0f);
      work.assign(static_cast<size_t>(nwnew), 0.0f);
      set2.assign(static_cast<size_t>(nwnew), 0.0f);
      corner.assign(static_cast<size_t>(nwnew), 0.0f);
      int itype = type, gst = 0;
      SFGLB(0, itype, 1, j, def.ncodes, icmplx, def.map, nwnew, code, kindno, scf, rec.data(), set1.data(), work.data(),
            set2.data(), matrices.data(), flags, gst);
      // This frequency stays 0 and the loop goes on. STATUS is not cleared by later frequencies
      // that succeed.
      if (gst != 0) {
        status = gst;
        continue;
      }
      const float* set = flags.lt_global_system ? set2.data() : set1.data();
      float pt[12] = {};
      const int npt = (nwnew - 5) / nv6;
      if (origin == 0) {
        if (point < 1 || point > npt) {
          status = 1;
          return;
        }
        // Points are counted from 1 behind the five head words: point 3 of a complex set takes
        // words 29 to 40, counted from 0.
        std::copy(set + 5 + (point - 1) * nv6, set + 5 + point * nv6, pt);
      } else {
        int xst = 0;
        SFEXST(1, j, nv6, icmplx, code, hotrec, iface, kindno, nwnew, set, corner.data(), pt, xst);
        if (xst != 0) {
          status = xst;
          continue;
        }
        if (origin == 1) {
          // With 8 points, point 2 is paired with point 6.
          const int other = point + npoints / 2;
          if (point < 1 || point > npt || (mean && other > npt)) {
            status = 1;
            return;
          }
          // The corner values start at the first word, without the five head words of the stress
          // sets.
          std::copy(corner.begin() + (point - 1) * nv6, corner.begin() + point * nv6, pt);
          if (mean)
            for (int k = 0; k < nv6; ++k) pt[k] = 0.5f * (pt[k] + corner[static_cast<size_t>((other - 1) * nv6 + k)]);
        }
      }
      // Six real parts, then six imaginary parts.
      for (int k = 0; k < 6; ++k) {
        // Complex values lie in pairs, real then imaginary, so component k is at 2k and 2k + 1;
        // real values lie one after another and get imaginary parts of 0.
        re[k] = pt[k * (icmplx + 1)];
        re[6 + k] = icmplx != 0 ? pt[2 * k + 1] : 0.0f;
      }
      if (origin == 2 && point == 2) std::copy(re, re + 12, kept.half.begin() + 12 * (j - 1));
      if (origin == 2 && point == 3) std::copy(re, re + 12, kept.three.begin() + 12 * (j - 1));
    }
    double r[6], im[6];
    for (int k = 0; k < 6; ++k) {
      r[k] = re[k];
      im[k] = re[6 + k];
    }
    values[j - 1] = static_cast<float>(TransferValue(index, r, im));
  }
  // Emptied once used, so these stresses cannot be taken for those of the next hotspot.
  if (origin == 2 && point == 1) Kept() = HotspotPoints();
}
