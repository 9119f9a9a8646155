// The direction passes of the wave environment: directions, frequencies
// and sea states with their spectrum classes and spreading pairs.
#include <algorithm>
#include <cmath>
#include <string>

#include "database/settings/zenfor.h"
#include "fatigue/core/wave_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf::wave {
namespace {

// Walks the wave directions of the database and fills the arrays of a wave environment from them.
// On a fresh build, a direction with a probability has its statistics cells turned into numbered
// sea states, and cells that agree share a spectrum class and a pair of direction and spreading.
// For a stored run the sea states are already in place, so just the angles, frequencies, result
// cases and numbering of the used directions are filled in. Both passes need arrays already sized
// for the counts, and both form the frequency grid at the first direction.
struct FwdFields {
  Fld dir = F("FWD.DIR"), ang = F("FWD.ANG"), prb = F("FWD.PRB"), sta = F("FWD.STA"), omg = F("FWD.OMG"),
      res = F("FWD.RES");
};

// Column I of the result-case table and, when wanted, the frequencies from
// record REC.
void ReadFrequencies(WaveEnvironment& e, const FwdFields& f, int rec, int i, bool frequencies) {
  const std::vector<int> r = Ints(f.res, rec, e.NOMG);
  for (int k = 1; k <= static_cast<int>(r.size()); ++k) e.result_case(k, i) = r[static_cast<size_t>(k - 1)];
  if (!frequencies) return;
  const std::vector<float> w = Reals(f.omg, rec, e.NOMG);
  // Clearing first leaves zeros at the end when the record holds fewer than NOMG values.
  std::fill(e.omega.begin(), e.omega.end(), 0.0f);
  std::copy(w.begin(), w.end(), e.omega.begin());
}

void SeaStateLimit(int ndir) {
  MSGPUT("Total number of seastates when summed");
  MSGATX(1, "over all wave directions is too large.");
  MSGATX(1, "Number must be less than");
  MSGAIN(1, kMaxSeaStates);
  MSGATX(0, ", or about");
  // The hint per direction is an integer quotient, and the lower bound of 1 keeps the division
  // defined for NDIR 0.
  MSGAIN(1, kMaxSeaStates / std::max(ndir, 1));
  MSGATX(1, "seastates in each scatter diagram when");
  MSGAIN(1, ndir);
  MSGATX(1, "directions.");
  MSGATX(1, "Cannot perform a fatigue analysis.");
  MSGUSE(2);
}

void PairLimit() {
  MSGPUT("Total number of wave directions/wave");
  MSGATX(1, "spreading functions too large. Number");
  MSGATX(1, "of different pairs must be less than");
  MSGAIN(1, kMaxPairs);
  MSGATX(0, ". Cannot perform a fatigue analysis.");
  MSGUSE(2);
}

}  // namespace

int BuildDirections(WaveEnvironment& e, bool put) {
  const FwdFields f;
  // These are counted again from zero while the arrays keep the sizes set from the earlier check,
  // hence the size tests before the writes below.
  e.NSEA = e.NSEA2 = e.NTSP = e.NDSP = 0;
  e.same_statistics = 1;
  e.cosine_spreading_used = e.other_spreading_used = 0;
  double sum = 0;
  int used = 0;
  std::string previous;
  ClassIndex classes;
  PairList pairs;
  float unit = 1.0f;
  DAGERC("UNIT LEN FACTOR", unit);
  int i = 1;
  for (int rec = Next(f.dir, -1); rec > 0 && i <= e.NDIR; rec = Next(f.dir, rec), ++i) {
    const size_t d = static_cast<size_t>(i - 1);
    e.dir_probability[d] = 0;
    const float angle = Real(f.ang, rec), prb = Real(f.prb, rec);
    e.dir_angle[d] = angle;
    // The check has found every direction's frequencies those of the first.
    ReadFrequencies(e, f, rec, i, i == 1);
    // NGRID has to be set before FormGrid, which sizes the grid by it, and the frequencies must
    // have been read.
    if (i == 1) {
      e.NGRID = kGridPoints;
      FormGrid(e);
      CheckEqualFrequencies(e);
    }
    const std::string name = Text(f.sta, rec, 8);
    e.dir_statistics_name[d] = name;
    // A direction without probability keeps its angle, name and result cases but gets no used
    // number and no sea states.
    if (prb == 0) continue;
    // Comparing neighbours is enough: if no used direction differs from the one before it, they
    // all share one name.
    if (used > 0 && name != previous) e.same_statistics = 0;
    previous = name;
    e.dir_probability[d] = prb;
    sum += prb;
    ++used;
    e.dir_used_number[d] = used;
    if (used <= static_cast<int>(e.used_dir_angle.size())) {
      e.used_dir_angle[static_cast<size_t>(used - 1)] = angle;
      e.used_dir_probability[static_cast<size_t>(used - 1)] = prb;
    }
    const Cells c = ReadCells(FindText(F("WST.NAM"), name));
    // Heights under these two names are multiplied by the length unit factor; others are taken as
    // stored.
    const bool metres = FEqual(name, "ZQB-WW") || FEqual(name, "ZQB-NA");
    for (int j = 0; j < c.n; ++j) {
      const size_t k = static_cast<size_t>(j);
      if (e.NSEA + 1 > kMaxSeaStates || e.NSEA + 1 > static_cast<int>(e.sea_hs.size())) {
        SeaStateLimit(e.NDIR);
        return -1;
      }
      const int s = e.NSEA++;
      e.NSEA2 = e.NSEA;
      const float period = c.tz[k], height = metres ? c.hs[k] * unit : c.hs[k];
      // A cell joins a class of the same shape whose period is within 0.1 percent, so 8.005 falls
      // into the class of 8.0. The class keeps the period and height of the cell that opened it.
      int cls = classes.Find(period, c.spc[k]);
      if (cls == 0) {
        cls = ++e.NTSP;
        if (cls > static_cast<int>(e.class_period.size())) return -1;  // the check counted fewer
        classes.Add(period, c.spc[k], cls);
        e.class_period[static_cast<size_t>(cls - 1)] = period;
        e.class_hs[static_cast<size_t>(cls - 1)] = height;
        e.class_shape_name[static_cast<size_t>(cls - 1)] = c.spc[k];
      }
      int pair = pairs.Find(angle, c.spr[k]);
      if (pair == 0) {
        pair = ++e.NDSP;
        if (pair > kMaxPairs || pair > static_cast<int>(e.pair_angle.size())) {
          PairLimit();
          return -1;
        }
        // Angle and name are pushed together because a pair's number is its position in both lists
        // plus one.
        pairs.angle.push_back(angle);
        pairs.name.push_back(c.spr[k]);
        e.pair_angle[static_cast<size_t>(pair - 1)] = angle;
        e.pair_spreading_name[static_cast<size_t>(pair - 1)] = c.spr[k];
      }
      e.sea_class[static_cast<size_t>(s)] = cls;
      e.sea_pair[static_cast<size_t>(s)] = pair;
      e.sea_dir[static_cast<size_t>(s)] = i;
      e.sea_hs[static_cast<size_t>(s)] = height;
      // The joint probability of direction and cell: 0.25 for the direction and 0.04 for the cell
      // give 0.01.
      e.sea_probability[static_cast<size_t>(s)] = prb * c.prb[k];
    }
  }
  // The sum of the direction probabilities matters just for a run to be stored; other callers get
  // 0 whatever it is.
  if (!put) return 0;
  if (sum < 0.001) {
    MSGPUT("Sum of wave direction probabilities is zero.");
    MSGATX(1, "Cannot perform a fatigue analysis.");
    MSGPUT(" ");
    MSGUSE(2);
    return -1;
  }
  // A sum off by more than 0.001 is a warning and the build goes on: 0.95 is reported, 0.9995 is
  // not.
  if (std::fabs(sum - 1.0) > 0.001) {
    MSGPUT("Sum of wave direction probabilities is");
    MSGATX(1, Pretty(static_cast<float>(sum), 5));
    MSGATX(1, "usually be 1.000. Apply results with");
    MSGATX(1, "care");
    MSGPUT(" ");
    MSGUSE(1);
  }
  return 0;
}

// Must follow ReadBack, since the used directions are found from the probabilities and names it
// restored. Numbering them in table order gives the same numbers as BuildDirections.
void ReadBackDirections(WaveEnvironment& e) {
  const FwdFields f;
  e.same_statistics = 1;
  int used = 0;
  std::string first;
  int i = 1;
  for (int rec = Next(f.dir, -1); rec > 0 && i <= e.NDIR; rec = Next(f.dir, rec), ++i) {
    const size_t d = static_cast<size_t>(i - 1);
    const float angle = Real(f.ang, rec);
    e.dir_angle[d] = angle;
    e.dir_used_number[d] = 0;
    if (e.dir_probability[d] > 0) {
      ++used;
      e.dir_used_number[d] = used;
      if (used <= static_cast<int>(e.used_dir_angle.size())) {
        e.used_dir_angle[static_cast<size_t>(used - 1)] = angle;
        e.used_dir_probability[static_cast<size_t>(used - 1)] = e.dir_probability[d];
      }
      if (used == 1) first = e.dir_statistics_name[d];
      if (e.dir_statistics_name[d] != first) e.same_statistics = 0;
    }
    ReadFrequencies(e, f, rec, i, i == 1);
    if (i == 1) {
      FormGrid(e);
      CheckEqualFrequencies(e);
    }
  }
}

}  // namespace sf::wave
