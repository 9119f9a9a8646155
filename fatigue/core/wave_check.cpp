// The wave-data check and the value lists of the wave environment.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fatigue/core/wave_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace {

// Checks that the wave data can carry a fatigue analysis, counting on the way what the environment
// arrays must hold, and hands out value lists from a finished environment. The check walks the
// directions once, compares their frequencies with those of the first, and follows the used ones
// to their statistics to count sea states, classes and pairs. Those counts stay in the environment
// and later size its arrays, so the check comes before a build. The value lists depend on the
// arrays being filled, and they report values that did not fit in the caller's vectors.
std::string F72(float degrees) {
  char buf[16];
  int len = 0;
  WFRTOC(degrees, "R", "(F7.2)", 7, FText(buf), 7, len);
  return std::string(buf, 7);
}

// A frequency written as F10.6, without leading blanks.
std::string F106(float omega) {
  char buf[16];
  int len = 0;
  WFRTOC(omega, "R", "(F10.6)", 0, FText(buf), 10, len);
  return std::string(FTrimBoth(std::string_view(buf, 10)));
}

// The first part opens the message and the others are appended, followed by the limit and the
// tail. It just reports; the caller has to set the status and return.
void Refuse(std::initializer_list<std::string_view> parts, int limit, std::string_view tail) {
  bool first = true;
  for (std::string_view p : parts) {
    first ? MSGPUT(p) : MSGATX(1, p);
    first = false;
  }
  MSGAIN(1, limit);
  MSGATX(0, tail);
  MSGUSE(2);
}

// Both branches give the same advice and differ only in where the text is split.
void NoData(std::string_view head, bool seaStates) {
  MSGPUT(head);
  if (seaStates) {
    MSGPUT("Make sure that the S1.FEM file (contains");
    MSGATX(1, "result case numbers of the wave loads) is");
    MSGATX(1, "read by Lumvar when the R1.KIN file is");
    MSGATX(1, "generated.");
  } else {
    MSGPUT("Make sure that the S1.FEM file (contains result");
    MSGATX(1, "case numbers of the wave loads) is read by");
    MSGATX(1, "Lumvar when the R1.KIN file is generated.");
  }
  MSGUSE(2);
}

}  // namespace

// ANGLE is in radians and serves the messages alone. The counts are compared before the values, so
// the loop can index both lists with one subscript. The first difference is reported and ends the
// comparison.
bool sf::wave::SameFrequencies(const std::vector<float>& first, const std::vector<float>& omega, float angle) {
  // Frequencies of one file differ by rounding at most.
  constexpr float kRelative = 1e-5f;
  const std::string degrees = F72(angle * sf::kDegrees);
  if (omega.size() != first.size()) {
    MSGPUT("Number of wave frequencies must be the");
    MSGATX(1, "same for all wave directions,");
    MSGATX(1, "but is varying,");
    MSGAIN(1, static_cast<int>(omega.size()));
    MSGATX(1, "for direction");
    MSGATX(1, degrees);
    MSGATX(1, "and");
    MSGAIN(1, static_cast<int>(first.size()));
    MSGATX(1, "for previous");
    MSGUSE(2);
    return false;
  }
  for (size_t k = 0; k < omega.size(); ++k) {
    const float a = first[k], b = omega[k];
    // The tolerance is relative to the larger magnitude: 1.0 and 1.000005 agree, 1.0 and 1.0001 do
    // not. With "less or equal", two zeros agree as well.
    if (std::fabs(a - b) <= kRelative * std::max(std::fabs(a), std::fabs(b))) continue;
    MSGPUT("Wave frequencies must be the same for all");
    MSGATX(1, "wave directions, but frequency");
    MSGAIN(1, static_cast<int>(k) + 1);
    MSGATX(1, "is");
    MSGATX(1, F106(b));
    MSGATX(1, "for direction");
    MSGATX(1, degrees);
    MSGATX(1, "and");
    MSGATX(1, F106(a));
    MSGATX(1, "for the first direction");
    MSGUSE(2);
    return false;
  }
  return true;
}

void SFCHKW(int msgflag, int& status) { sf::CheckWaveData(sf::WaveEnv(), msgflag, status); }

// STATUS becomes 0 or -1. MSGFLAG 1 adds the warnings and some of the error reports; limits
// exceeded, differing frequencies and a database without directions are reported regardless of it.
// On an early return the counts cover just the directions walked so far.
void sf::CheckWaveData(WaveEnvironment& e, int msgflag, int& status) {
  status = 0;
  e.NDIR = e.NDIRP = e.NOMG = e.NGRID = e.NSEA = e.NSEA2 = e.NDSP = e.NTSP = 0;
  sf::DataSetGuard guard(1);
  const sf::Fld dir = sf::F("FWD.DIR"), ang = sf::F("FWD.ANG"), prb = sf::F("FWD.PRB"), sta = sf::F("FWD.STA"),
                omg = sf::F("FWD.OMG"), wst = sf::F("WST.NAM"), typ = sf::F("WST.TYP");
  e.NDIR = sf::Count(dir);
  if (e.NDIR == 0) {
    sf::Say(2, {"No frequency wave directions found", "Cannot perform a fatigue analysis"});
    status = -1;
    return;
  }
  const bool say = msgflag == 1;
  // The caller sets the room beforehand; Build sets 36. The vectors are grown to it but not
  // shrunk, and the limit tested below is the room, not the vector size.
  const int room = std::max(e.used_dir_room, 0);
  e.used_dir_angle.resize(std::max(e.used_dir_angle.size(), static_cast<size_t>(room)));
  e.used_dir_probability.resize(e.used_dir_angle.size());
  sf::wave::ClassIndex classes;
  sf::wave::PairList pairs;
  e.same_statistics = 1;
  // The frequencies of the first direction, which every other one repeats.
  const int first = sf::Next(dir, -1);
  std::vector<float> frequencies;
  std::string previous;
  for (int rec = first; rec > 0; rec = sf::Next(dir, rec)) {
    const float angle = sf::Real(ang, rec), p = sf::Real(prb, rec), degrees = angle * sf::kDegrees;
    if (say && p == 0) {
      MSGPUT("Zero probability.");
      MSGATX(1, "Fatigue check not performed for wave");
      MSGATX(1, "direction");
      MSGATX(1, F72(degrees));
      MSGUSE(1);
    }
    // One value more than the limit is asked for, since a list cut at the limit could not be told
    // from one that just fills it.
    const std::vector<float> w = sf::Reals(omg, rec, sf::kMaxFrequencies + 1);
    const int nomg = static_cast<int>(w.size());
    if (nomg > sf::kMaxFrequencies) {
      MSGPUT("Number of wave frequencies for direction");
      MSGATX(1, F72(degrees));
      MSGATX(1, "exceeds");
      MSGAIN(1, sf::kMaxFrequencies);
      MSGATX(0, ". Cannot perform a fatigue analysis.");
      MSGUSE(2);
      status = -1;
      return;
    }
    e.NOMG = nomg;
    // The first direction supplies the reference list; later ones are compared with it and not
    // with their neighbour, so rounding differences cannot add up along the table.
    if (rec == first) {
      e.NGRID = sf::kGridPoints;
      frequencies = w;
    } else if (!sf::wave::SameFrequencies(frequencies, w, angle)) {
      status = -1;
      return;
    }
    const std::string name = sf::Text(sta, rec, 8);
    // Directions without probability have their frequencies checked, but their statistics may be
    // unassigned or unknown.
    if (p == 0) continue;
    // The direction is counted before the test, so with a room of 36 the 37th used direction is
    // refused.
    if (++e.NDIRP > room) {
      Refuse({"Too many wave directions with a probability", "assigned. Number must not exceed"}, room,
             ". Cannot perform a fatigue analysis.");
      status = -1;
      return;
    }
    e.used_dir_probability[static_cast<size_t>(e.NDIRP - 1)] = p;
    e.used_dir_angle[static_cast<size_t>(e.NDIRP - 1)] = angle;
    if (sf::wave::IsNone(name)) {
      if (say) {
        MSGPUT("Wave statistics have not been assigned to");
        MSGATX(1, "wave direction");
        MSGATX(1, F72(degrees));
        MSGATX(1, "Cannot perform a fatigue analysis");
        MSGUSE(2);
      }
      status = -1;
      return;
    }
    const int srec = sf::FindText(wst, name);
    if (srec < 1) {
      if (say) {
        MSGPUT("Wave statistics with name");
        MSGATX(1, FTrim(name));
        MSGATX(1, "does not exist, but is referred from");
        MSGATX(1, "direction");
        MSGATX(1, F72(degrees));
        MSGATX(0, ". Cannot perform a fatigue analysis.");
        MSGUSE(2);
      }
      status = -1;
      return;
    }
    const std::string type = sf::Text(typ, srec, 72);
    // Four characters decide, so "SCATTER" passes as "SCAT". A shorter text yields a shorter head,
    // which matches none of the three.
    const std::string_view head = std::string_view(type).substr(0, 4);
    if (head != "SCAT" && head != "ALL-" && head != "ISSC") {
      if (say) {
        MSGPUT("Wave statistics with name");
        MSGATX(1, FTrim(name));
        MSGATX(1, "is referred from direction");
        MSGATX(1, sf::Pretty(degrees, 7));
        MSGATX(1, "and is type");
        MSGATX(1, FTrim(type));
        MSGATX(1, "but must be SCATTER for fatigue.");
        MSGPUT("Cannot perform a fatigue analysis.");
        MSGUSE(2);
      }
      status = -1;
      return;
    }
    // The first used direction has no predecessor to compare with.
    if (e.NDIRP > 1 && name != previous) e.same_statistics = 0;
    previous = name;
    const sf::wave::Cells c = sf::wave::ReadCells(srec);
    for (int j = 0; j < c.n; ++j) {
      const size_t k = static_cast<size_t>(j);
      e.NSEA2 = ++e.NSEA;
      // BuildDirections looks up classes with the same index and in the same order, which is why
      // NTSP counted here can size the class arrays it fills. A change to the matching must reach
      // both.
      if (classes.Find(c.tz[k], c.spc[k]) == 0) {
        // The test comes before the new class is added, so exactly the limit is still accepted.
        // The pairs below are handled alike.
        if (classes.size() == sf::kMaxCheckedClasses) {
          Refuse({"Total number of spectrum classes (wave periods with", "spectrum shapes) too large. Number",
                  "of different classes must not exceed"},
                 sf::kMaxCheckedClasses, ". Cannot perform a fatigue analysis.");
          status = -1;
          return;
        }
        classes.Add(c.tz[k], c.spc[k], ++e.NTSP);
      }
      if (pairs.Find(angle, c.spr[k]) == 0) {
        if (static_cast<int>(pairs.angle.size()) == sf::kMaxCheckedPairs) {
          Refuse({"Total number of wave directions/wave", "spreading functions too large. Number",
                  "of different pairs must not exceed"},
                 sf::kMaxCheckedPairs, ". Cannot perform a fatigue analysis.");
          status = -1;
          return;
        }
        pairs.angle.push_back(angle);
        pairs.name.push_back(c.spr[k]);
        ++e.NDSP;
      }
    }
  }
  // Without messages, a database with no used direction or no sea state still ends with status 0.
  // Build therefore tests NDIRP and NSEA itself after this call.
  if (!say) return;
  // There is no return after this report: without a used direction there are no sea states either,
  // so both messages appear.
  if (e.NDIRP == 0) {
    sf::Say(2, {"No wave directions with assigned probability."});
    status = -1;
  }
  if (e.NSEA == 0) {
    sf::Say(2, {"No wave statistics assigned."});
    status = -1;
  }
}

void SFFENV(std::string_view kind, int room, int& count, float* reals, int* ints, int& ignored) {
  sf::EnvironmentValues(sf::WaveEnv(), kind, room, count, reals, ints, ignored);
}

// REALS and INTS must both have space for ROOM values, since both are cleared whatever the kind.
// The sea state kinds answer in INTS, the others in REALS, with angles converted to degrees. An
// unknown kind gives a count of 0.
void sf::EnvironmentValues(const WaveEnvironment& e, std::string_view kind, int room, int& count, float* reals,
                           int* ints, int& ignored) {
  ignored = count = 0;
  // A negative room would make the fills below run over an invalid range.
  room = std::max(room, 0);
  std::fill(reals, reals + room, 0.0f);
  std::fill(ints, ints + room, 0);
  std::string what;
  if (kind == "Wav") {
    if (e.NDIR <= 0) {
      NoData("No wave directions found.", false);
    } else {
      count = std::min(e.NDIR, room);
      ignored = std::max(e.NDIR - room, 0);
      for (int i = 0; i < count; ++i) reals[i] = e.dir_angle[static_cast<size_t>(i)] * sf::kDegrees;
    }
    what = "wave directions.";
  } else if (kind == "WaU" || kind == "WaR") {
    for (int i = 1; i <= e.NDIR; ++i) {
      if (e.dir_probability[static_cast<size_t>(i - 1)] <= 0) continue;
      // Reached with a full vector only when the room is 0, because the test after the store ends
      // the loop otherwise. The current direction was not stored, so it is counted among the
      // ignored.
      if (count == room) {
        ignored = e.NDIR - i + 1;
        break;
      }
      reals[count++] = e.dir_angle[static_cast<size_t>(i - 1)] * sf::kDegrees;
      if (count == room) {
        // Directions after this one count as ignored whether or not they have a probability: with
        // 8 directions and the room filled at the fifth, 3 are reported.
        ignored = e.NDIR - i;
        break;
      }
    }
  } else if (kind == "Frq") {
    if (e.NOMG <= 0) {
      NoData("No frequencies found.", false);
    } else {
      count = std::min(e.NOMG, room);
      ignored = std::max(e.NOMG - room, 0);
      for (int k = 0; k < count; ++k) reals[k] = e.omega[static_cast<size_t>(k)];
    }
    what = "angular frequencies.";
  } else if (kind == "Sea" || kind == "SeW") {
    // "SeW" gives the same kind of list without the reports of absent data.
    const bool sea = kind == "Sea";
    if (sea) what = "sea states.";
    if (e.NSEA <= 0) {
      if (sea) NoData("No sea state data found.", true);
    } else if (e.same_statistics == 1) {
      int used = e.NDIRP;
      if (sea)
        used = static_cast<int>(
            std::count_if(e.dir_probability.begin(), e.dir_probability.end(), [](float p) { return p > 0; }));
      if (used <= 0) {
        if (sea) sf::Say(2, {"No sea state probability data found."});
      } else {
        // Used directions with the same statistics have equally many sea states, so the list is
        // that of one direction: 60 sea states over 4 used directions give the numbers 1 to 15.
        const int m = e.NSEA / used;
        count = std::min(m, room);
        ignored = std::max(m - room, 0);
        for (int k = 0; k < count; ++k) ints[k] = k + 1;
      }
    } else {
      // The room limits the sea states examined, not the matches found: of 100 sea states with a
      // room of 80, 20 are ignored. The numbers stored run over all directions.
      const int examined = std::min(e.NSEA, room);
      ignored = std::max(e.NSEA - room, 0);
      // With no direction selected, the direction of the first sea state stands in for it.
      const int d = e.selected_wave_dir > 0 ? e.selected_wave_dir : e.sea_dir.empty() ? 0 : e.sea_dir[0];
      for (int s = 0; s < examined; ++s)
        if (e.sea_dir[static_cast<size_t>(s)] == d) ints[count++] = s + 1;
      count = std::max(count, 1);
    }
  }
  if (ignored > 0) {
    MSGPUT("Message from subroutine SFFENV. Vector too");
    MSGATX(1, "small to take all fill-in values of");
    // The kinds "WaU", "WaR" and "SeW" set no description, so their message goes without one.
    if (!what.empty()) MSGATX(1, what);
    MSGAIN(1, ignored);
    MSGATX(1, "values ignored.");
    MSGUSE(2);
  }
}
