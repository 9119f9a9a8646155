// Result cases of the results file and the wave directions they carry.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/helpers.h"
#include "environment/lists.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/transfer.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/core/wave_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// Brings the result cases of a results file into RES records and derives from them the wave
// directions that a fatigue check runs over. SFCRES does the transfer; SFDIRL works on the RES
// records and so has to come after it. The two halves meet in the attribute codes and values of
// each case, where 5 marks a direction, 6 a wave height and 7 a frequency. SFDIRL collects the
// distinct directions, gathers and sorts the cases of each one, and stores records only after the
// directions have been gathered within the limits. The stored records are then loaded into the
// wave environment, and the check type is set to the outcome.
constexpr int kMaxDirections = 36, kMaxHeights = 10, kMaxSteps = 12, kMaxTerms = 550;
// 0.01 degrees in radians, the same step that DirectionKey resolves.
constexpr float kDirectionTolerance = 0.000174533f;

// The result cases could not be read: the transfer ends as a failed
// command.
void CaseReadError(std::string_view call, int status) {
  MSGPUT(" ");
  MSGPUT("An error occurred during the reading of loadcases");
  MSGPUT("Routine SFCRES, Call to $$$$$$, Status = $$$$$");
  // The name and then the status fill the two "$" fields in that order, so these calls must follow
  // the text and keep their sequence.
  MSGTXT(call);
  MSGINT(status);
  MSGPUT("Please contact your local KALIX representative");
  MSGUSE(0);
  rt::CountFailure();
}

// What the direction step reads of one RES record.
struct Case {
  int rec = 0, cal = 0, cpx = 0;
  // Separate flags are needed because 0 is a valid direction and cannot stand for "not given".
  bool hasDirection = false, hasHeight = false, hasFrequency = false;
  float direction = 0, height = 0, frequency = 0;
};

// The RES records in the order of their names.
std::vector<Case> CasesByName() {
  const Fld nam = F("RES.NAM"), cal = F("RES.CAL"), cpx = F("RES.CPX"), atr = F("RES.ATR"), ref = F("RES.REF");
  std::vector<Case> out;
  const int n = Count(nam);
  for (int pos = 1; pos <= n; ++pos) {
    Case c;
    // pos is a place in the name index, not a record number; the call delivers the record number
    // in c.rec.
    DSADIX(nam.tab, nam.fld, JNONE, pos, c.rec);
    c.cal = Int(cal, c.rec);
    c.cpx = Int(cpx, c.rec);
    const std::vector<int> a = Ints(atr, c.rec, 1100);
    const std::vector<float> v = Reals(ref, c.rec, 1100);
    // Codes and values are parallel arrays, read only as far as both reach. If a code occurs
    // twice, the later value wins.
    for (size_t k = 0; k < a.size() && k < v.size(); ++k) {
      if (a[k] == 5) c.hasDirection = true, c.direction = v[k];
      if (a[k] == 6) c.hasHeight = true, c.height = v[k];
      if (a[k] == 7) c.hasFrequency = true, c.frequency = v[k];
    }
    out.push_back(c);
  }
  return out;
}

// Integer key in hundredths of a degree, offset by 36000 so that it stays positive for negative
// angles above -360 degrees: 45 degrees gives 40500 and -90 degrees gives 27000.
int DirectionKey(float radians) { return 36000 + Nearest(100.0 * radians * 57.2958); }

// Lines made of texts joined by one blank: FIRST then VALUE, and SECOND
// then LIMIT.
void LimitError(int sev, std::initializer_list<std::string_view> first, const std::string& value,
                std::initializer_list<std::string_view> second, int limit) {
  auto line = [](std::initializer_list<std::string_view> texts) {
    std::string s;
    for (std::string_view t : texts) s += (s.empty() ? "" : " ") + std::string(t);
    MSGPUT(s);
  };
  line(first);
  MSGATX(1, value);
  line(second);
  MSGAIN(1, limit);
  MSGUSE(sev);
}

// The records of one direction.
struct Direction {
  float angle = 0;
  // Number of cases gathered; the length of res once gathering is complete.
  int m = 0;
  // Used for stochastic checks only; omega[j] belongs to res[j].
  std::vector<float> omega;
  std::vector<int> res;
  // For deterministic checks heights, steps and byHeight share one index: steps[h] is the number
  // of records in byHeight[h].
  std::vector<float> heights;
  std::vector<int> steps;
  std::vector<std::vector<int>> byHeight;
};

}  // namespace
}  // namespace sf

// Makes one RES record for each result case of the file, tagged with ifile, and returns the record
// numbers in records, which must have room for kMaxResultCases entries. Status is 1 after a read
// error, when the file holds too many cases, or when it holds none. An unknown basic case in a
// combination is reported without stopping the transfer.
void SFCRES(int ifile, int& n, int* records, int& status) {
  n = 0;
  status = 0;
  sf::Say(0, {"Transferring Loadcases............... : Please wait"});
  const sf::Fld nam = sf::F("RES.NAM"), txt = sf::F("RES.TXT"), rif = sf::F("RES.RIF"), irs = sf::F("RES.IRS"),
                cal = sf::F("RES.CAL"), cpx = sf::F("RES.CPX"), lim = sf::F("RES.LIM"), fac = sf::F("RES.FAC"),
                atr = sf::F("RES.ATR"), idr = sf::F("RES.IDR"), ref = sf::F("RES.REF"), cnb = sf::F("RES.CNB"),
                cnm = sf::F("RES.CNM"), cfc = sf::F("RES.CFC"), cph = sf::F("RES.CPH");
  int loadcases = 0, modeshapes = 0, st = 0;
  // Sets the file to the start of the RDRESREF group. Without a pointer table the loop is not
  // entered, and the zero count gives status 1 at the end.
  POSI73("RDRESREF", 0, st);
  sf::FileRecord r, w, c;
  while (st != kif::kNoPointerTable) {
    st = r.Next("RDRESREF");
    if (st == kif::kEndOfGroupType || st == kif::kNoPointerTable) break;
    // A record longer than the buffer is accepted, since words past those held read as 0.
    if (st != 0 && st != kif::kLongerThanBuffer) {
      sf::CaseReadError("GREC73", st);
      status = 1;
      return;
    }
    // Tested before n is raised, so records is not written past its last entry.
    if (n == sf::kMaxResultCases) {
      MSGPUT("The results file holds more than");
      MSGAIN(1, sf::kMaxResultCases);
      MSGATX(1, "result cases; no more can be transferred.");
      MSGUSE(2);
      status = 1;
      return;
    }
    ++n;
    const int ires = r.i(2), calc = r.i(5), complex = r.i(6);
    // The stated number of attributes is limited to the triples that the record really holds after
    // its 7 leading words: a record of 16 words stating 5 gives (16 - 7) / 3 = 3.
    const int nc = std::clamp(r.i(7), 0, std::max((r.nw - 7) / 3, 0));
    (calc == 1 ? modeshapes : loadcases)++;
    FField tname(8), tline(72);
    // The line array refers to the buffer of tline, so the text read by GTXT73 arrives there.
    const FText lines[1] = {tline.text()};
    int nname = 0, nline = 0;
    GTXT73("TDRESREF", &ires, 1, tname, nname, 1, lines, nline, st);
    // These three statuses mean that the case has no text record. That is no error: the name is
    // then made from the case number and the text becomes "NONE".
    const bool noText = st == kif::kOutsidePointerTable || st == kif::kRecordEmpty || st == kif::kNoPointerTable;
    if (!noText && st != 0 && st != kif::kLongerThanBuffer) {
      sf::CaseReadError("GTXT73", st);
      status = 1;
      return;
    }
    const std::string name = !noText && nname >= 1 ? std::string(tname.view()) : sf::NumberName(ires);
    const std::string text = noText || tline.trimmed().empty() ? "NONE" : std::string(tline.trimmed());
    // Sizes and fields go in pairs: the three attribute arrays get their length when the record is
    // made, before values are stored in them.
    const int sizes[3] = {nc, nc, nc}, fields[3] = {atr.fld, idr.fld, ref.fld};
    int rec = -1;
    DERECV(nam.tab, 3, sizes, fields, rec, st);
    if (st != 0) {
      sf::CaseReadError("DERECV", st);
      status = 1;
      return;
    }
    records[n - 1] = rec;
    sf::SetText(nam, rec, name, 8);
    sf::SetText(txt, rec, text);
    sf::SetInt(rif, rec, ifile);
    sf::SetInt(irs, rec, ires);
    sf::SetInt(cal, rec, calc);
    sf::SetInt(cpx, rec, complex);
    // Neutral starting values: normal limit state text and a load factor of 1.
    sf::SetText(lim, rec, "NORMAL");
    sf::SetReal(fac, rec, 1.0f);
    std::vector<int> codes(static_cast<size_t>(nc)), ids(static_cast<size_t>(nc));
    std::vector<float> values(static_cast<size_t>(nc));
    for (int k = 0; k < nc; ++k) {
      // Attributes come as triples of code, identifier and value from word 8 on: the first in
      // words 8 to 10, the second in words 11 to 13.
      codes[static_cast<size_t>(k)] = r.i(8 + 3 * k);
      ids[static_cast<size_t>(k)] = r.i(9 + 3 * k);
      values[static_cast<size_t>(k)] = r.w(10 + 3 * k);
    }
    st = w.Read("WDRESREF", {ires});
    // Only a negative status is an error here. With other statuses than the two accepted below,
    // the case keeps the values of its own record.
    if (st < 0) {
      sf::CaseReadError("GRES73", st);
      status = 1;
      return;
    }
    if ((st == 0 || st == kif::kLongerThanBuffer) && nc > 0) {
      const int nw = std::clamp(w.i(4), 0, std::max((w.nw - 4) / 3, 0));
      for (int t = 0; t < nw; ++t) {
        // Only triples that start with 2 matter. Their third word replaces the value of each
        // attribute with code 7, the one later read as the frequency; with several such triples
        // the last one stands.
        if (w.i(5 + 3 * t) != 2) continue;
        for (int k = 0; k < nc; ++k)
          if (codes[static_cast<size_t>(k)] == 7) values[static_cast<size_t>(k)] = w.w(7 + 3 * t);
      }
    }
    // Stored only now, so that the record gets the replaced frequencies.
    sf::SetInts(atr, rec, codes);
    sf::SetInts(idr, rec, ids);
    sf::SetReals(ref, rec, values);
    // Case types from 100 up are combinations, whose terms stand in a record of their own.
    if (calc >= 100) {
      st = c.Read("RDRESCMB", {ires});
      const int terms = c.i(4);
      // The term count is checked before it sizes the vectors, as a negative count would turn into
      // a huge size.
      if ((st != 0 && st != kif::kLongerThanBuffer) || terms > sf::kMaxTerms || terms < 0) {
        sf::CaseReadError("GRES73", st);
        status = 1;
        return;
      }
      std::vector<int> basics(static_cast<size_t>(terms));
      std::vector<float> factors(static_cast<size_t>(terms)), phases(static_cast<size_t>(terms));
      for (int t = 0; t < terms; ++t) {
        const int basic = c.i(5 + 3 * t);
        // Finds only cases that already have a record, so a combination has to come after its
        // basic cases in the file. A term not found is reported and kept as -1, which leaves the
        // three term arrays in step.
        int b = sf::FindInt(irs, basic);
        if (b < 1) {
          MSGPUT("Error in load combination from Results file.");
          MSGPUT("Combination: $$$$$$$$  Resultcase: $$$$$$$$ ");
          MSGINT(ires);
          MSGINT(basic);
          MSGUSE(2);
          b = -1;
        }
        basics[static_cast<size_t>(t)] = b;
        factors[static_cast<size_t>(t)] = c.w(6 + 3 * t);
        phases[static_cast<size_t>(t)] = c.w(7 + 3 * t);
      }
      sf::SetInt(cnb, rec, terms);
      // Set afresh before each of the three calls, so that none depends on what the previous one
      // left in it.
      int count = terms;
      DEDYIA(JPUT, cnm.tab, rec, cnm.fld, 1, count, basics);
      count = terms;
      DEDYAR(JPUT, cfc.tab, rec, cfc.fld, 1, count, factors);
      count = terms;
      DEDYAR(JPUT, cph.tab, rec, cph.fld, 1, count, phases);
    }
  }
  MSGPUT("Number of Loadcases Transferred...... :");
  MSGAIN(1, loadcases);
  MSGUSE(0);
  if (modeshapes > 0) {
    MSGPUT("Number of Modeshapes Transferred..... :");
    MSGAIN(1, modeshapes);
    MSGUSE(0);
  }
  sf::Say(0, {" "});
  if (n == 0) status = 1;
}

namespace sf {
namespace {

// Compares at the full 16 characters, so the type must be held in a field of that length, as
// SFDIRL does.
bool Is(const FField& type, std::string_view v) { return type.view() == FPadded(v, 16); }

// The distinct wave directions ANGLES of the result cases of check type
// TYPE ("AUTO" becomes the type the cases' waves say); false after the
// report of too many.
bool CaseAngles(const std::vector<Case>& cases, FField& type, std::vector<float>& angles) {
  for (const Case& c : cases) {
    // Skips cases without a direction, with calculation type 0, or whose complex flag does not
    // suit the check type. While the type is still "AUTO" the flag is not tested; once a case has
    // settled the type, the test applies to the cases after it.
    if (!c.hasDirection || (Is(type, "STOCHASTIC") && c.cpx == 0) || (Is(type, "DETERMINISTIC") && c.cpx == 1) ||
        c.cal == 0)
      continue;
    // EFFTOL gives the place, from 1, of an angle within the tolerance; below 1 the angle is new.
    if (EFFTOL(c.direction, angles.data(), static_cast<int>(angles.size()), kDirectionTolerance) < 1) {
      angles.push_back(c.direction);
      if (static_cast<int>(angles.size()) > kMaxDirections) {
        MSGPUT("Maximum number of wave directions");
        MSGATX(1, "exceeded ..... :");
        MSGAIN(1, kMaxDirections);
        MSGUSE(1);
        return false;
      }
    }
    // Frequency is tested before height, so a case that has both settles "AUTO" as "STOCHASTIC",
    // and the next line then finds nothing to change.
    if (Is(type, "AUTO") && c.hasFrequency) type.text().assign("STOCHASTIC");
    if (Is(type, "AUTO") && c.hasHeight) type.text().assign("DETERMINISTIC");
  }
  return true;
}

// The result cases of direction K (from 1) of ANGLES into D: by frequency
// (STOCHASTIC), else by wave height and step, each sorted. False after the
// report of a limit exceeded; STATUS 1 also when a stochastic direction
// has no results.
bool GatherDirection(int k, const std::vector<float>& angles, const std::vector<Case>& cases, bool stochastic,
                     Direction& d, int& status) {
  const int nangles = static_cast<int>(angles.size());
  d.angle = angles[static_cast<size_t>(k - 1)];
  const std::string degrees = Pretty(d.angle * 57.2958f, 3);
  for (const Case& c : cases) {
    // The same lookup and tolerance as in CaseAngles, so a case is gathered for just the one
    // direction that the lookup returns.
    if (!c.hasDirection || c.cal == 0 || EFFTOL(c.direction, angles.data(), nangles, kDirectionTolerance) != k)
      continue;
    if (stochastic ? !c.hasFrequency : !c.hasHeight) continue;
    ++d.m;
    if (stochastic) {
      if (d.m > kMaxFrequencies) {
        LimitError(2, {"Max number of frequencies exceeded for", "direction :"}, degrees,
                   {"Maximum number of wave frequencies is", ".......... :"}, kMaxFrequencies);
        return false;
      }
      d.omega.push_back(c.frequency);
      d.res.push_back(c.rec);
      continue;
    }
    // Heights are matched within 0.1 percent: for a height of 10 the tolerance is 0.01.
    int h = EFFTOL(c.height, d.heights.data(), static_cast<int>(d.heights.size()), 0.001f * c.height);
    // A new height opens a slot in all three vectors at once to keep their indices together.
    if (h < 1) {
      d.heights.push_back(c.height);
      d.steps.push_back(0);
      d.byHeight.emplace_back();
      h = static_cast<int>(d.heights.size());
      if (h > kMaxHeights) {
        LimitError(1, {"Max number of of waves exceeded for", "direction .. :"}, degrees,
                   {"Maximum number of wave heights is", ".............. :"}, kMaxHeights);
        return false;
      }
    }
    // Counts the step first, so the 13th case of one height is the one refused.
    if (++d.steps[static_cast<size_t>(h - 1)] > kMaxSteps) {
      MSGPUT("Max number of steps exceeded for wave");
      MSGATX(1, "heigth ... :");
      MSGATX(1, Pretty(c.height, 3));
      MSGPUT("                              and");
      MSGATX(1, "direction .... :");
      MSGATX(1, degrees);
      MSGPUT("Maximum number of steps is");
      MSGATX(1, "..................... :");
      MSGAIN(1, kMaxSteps);
      MSGUSE(2);
      return false;
    }
    d.byHeight[static_cast<size_t>(h - 1)].push_back(c.rec);
  }
  if (!stochastic) {
    const int nh = static_cast<int>(d.heights.size());
    // The sort routine takes reals, so the step counts are copied to floats and serve as its
    // second array.
    std::vector<float> counts(d.steps.begin(), d.steps.end());
    std::vector<int> index(static_cast<size_t>(std::max(nh, 1)));
    std::vector<int> dummy(index.size());
    std::vector<float> heights = d.heights;
    // Sorts the copy of the heights and returns the old places, from 1, in index. With two heights
    // whose order changes, index becomes 2, 1.
    EFISRK(2, nh, heights.data(), counts.data(), dummy.data(), index.data());
    std::vector<int> steps;
    for (int h = 0; h < nh; ++h) {
      // Fetches the list from its old place, so records and step counts follow their height into
      // the new order.
      const auto& list = d.byHeight[static_cast<size_t>(index[static_cast<size_t>(h)] - 1)];
      d.res.insert(d.res.end(), list.begin(), list.end());
      steps.push_back(static_cast<int>(list.size()));
    }
    d.heights = heights;
    d.steps = steps;
    // Each counted case went into one height's list, so the joined lists must again hold d.m
    // records.
    if (static_cast<int>(d.res.size()) != d.m) MSGSYS("SFDIRL");
    return true;
  }
  // An empty direction only sets the status; the function still returns true, so the remaining
  // directions are gathered and reported too.
  if (d.m == 0) {
    Say(0, {" "});
    MSGPUT("Error reading Results Interface File:");
    MSGPUT("No results found for wave direction");
    MSGAIN(1, k);
    MSGUSE(2);
    status = 1;
  }
  // At least one element, so that the sort gets a valid array even with no cases.
  std::vector<int> index(static_cast<size_t>(std::max(d.m, 1)));
  std::vector<float> omega = d.omega;
  EFISRT(1, d.m, omega.data(), index.data());
  std::vector<int> res;
  // Puts the records in the order of the sorted frequencies: 0.8 and 0.4 with records 11 and 12
  // become 0.4 and 0.8 with records 12 and 11.
  for (int j = 0; j < d.m; ++j) res.push_back(d.res[static_cast<size_t>(index[static_cast<size_t>(j)] - 1)]);
  d.omega = omega;
  d.res = res;
  return true;
}

// Whether every direction of DIRS that has results has the frequencies of
// the first such direction; false after the report of the first that has
// not.
bool OneFrequencyList(const std::vector<Direction>& dirs) {
  const Direction* first = nullptr;
  for (const Direction& d : dirs) {
    if (d.m == 0) continue;  // reported as a direction without results
    if (first == nullptr) {
      first = &d;
    } else if (!wave::SameFrequencies(first->omega, d.omega, d.angle)) {
      return false;
    }
  }
  return true;
}

// The records of directions DIRS in table FWD (STOCHASTIC) or DWD. A
// direction already established refuses the whole set, before any record
// is written. False after a report.
bool StoreDirections(const std::vector<Direction>& dirs, bool stochastic) {
  // The two tables name their common fields alike, so the prefix alone selects between them.
  const std::string table = stochastic ? "FWD" : "DWD";
  const Fld dir = F(table + ".DIR"), txt = F(table + ".TXT"), ang = F(table + ".ANG"), res = F(table + ".RES");
  for (const Direction& d : dirs) {
    // The comparison uses the integer key, so angles that round to the same hundredth of a degree
    // count as one direction.
    if (FindInt(dir, DirectionKey(d.angle)) < 1) continue;
    MSGPUT("Wave direction");
    MSGATX(1, Pretty(d.angle * 57.2958f, 3));
    MSGATX(1, "already exists");
    MSGUSE(2);
    return false;
  }
  for (const Direction& d : dirs) {
    int rec = -1, st = 0;
    if (stochastic) {
      const int sizes[2] = {d.m, d.m}, fields[2] = {res.fld, F("FWD.OMG").fld};
      DSRECV(dir.tab, 2, sizes, fields, rec, st);
    } else {
      const int nh = static_cast<int>(d.heights.size());
      // The case array has one entry per result case; height, period, occurrence and step arrays
      // have one per wave height.
      const int sizes[5] = {d.m, nh, nh, nh, nh};
      const int fields[5] = {res.fld, F("DWD.HGT").fld, F("DWD.PER").fld, F("DWD.OCC").fld, F("DWD.NST").fld};
      DSRECV(dir.tab, 5, sizes, fields, rec, st);
    }
    if (st != 0) {
      MSGPUT("Cannot establish wave direction");
      MSGATX(1, Pretty(d.angle * 57.2958f, 3));
      MSGATX(1, "status");
      MSGAIN(1, st);
      MSGUSE(2);
      return false;
    }
    SetInt(dir, rec, DirectionKey(d.angle));
    SetText(txt, rec, "NONE", 72);
    SetReal(ang, rec, d.angle);
    SetInts(res, rec, d.res);
    if (stochastic) {
      // Probability 0 and "$NONE" are placeholders written with the new record; the transferred
      // cases supply neither.
      SetReal(F("FWD.PRB"), rec, 0.0f);
      SetText(F("FWD.STA"), rec, "$NONE", 8);
      SetReals(F("FWD.OMG"), rec, d.omega);
    } else {
      // Periods and occurrences start at 0 for each height, as the cases give only heights and
      // steps.
      const std::vector<float> zeros(d.heights.size(), 0.0f);
      SetText(F("DWD.DIS"), rec, "PIECEWISE", 72);
      SetReals(F("DWD.HGT"), rec, d.heights);
      SetReals(F("DWD.PER"), rec, zeros);
      SetReals(F("DWD.OCC"), rec, zeros);
      SetInts(F("DWD.NST"), rec, d.steps);
    }
  }
  // Told only after the whole set has been written.
  if (!dirs.empty()) env::DirectionsChanged();
  return true;
}

// The wave environment's directions, frequencies and result case table
// from the records of table FWD (STOCHASTIC) or DWD, of DIRS.size()
// directions of the last one's number of cases.
void LoadDirections(const std::vector<Direction>& dirs, bool stochastic) {
  const std::string table = stochastic ? "FWD" : "DWD";
  const Fld dir = F(table + ".DIR"), ang = F(table + ".ANG"), res = F(table + ".RES");
  WaveEnvironment& e = WaveEnv();
  e.NDIR = static_cast<int>(dirs.size());
  e.NOMG = dirs.back().m;
  // Filled with 0 first, so a direction with fewer cases than NOMG keeps 0 in its remaining
  // places.
  e.result_case_table.assign(static_cast<size_t>(e.NOMG) * static_cast<size_t>(e.NDIR), 0);
  e.dir_angle.assign(static_cast<size_t>(e.NDIR), 0.0f);
  e.omega.assign(static_cast<size_t>(e.NOMG), 0.0f);
  int i = 1;
  // Follows the storage order of the table and stops after NDIR records, the size given to the
  // arrays.
  for (int rec = Next(dir, -1); rec > 0 && i <= e.NDIR; rec = Next(dir, rec), ++i) {
    e.dir_angle[static_cast<size_t>(i - 1)] = Real(ang, rec);
    // Reads at most NOMG cases, so a longer record cannot run past its column of the table.
    const std::vector<int> r = Ints(res, rec, e.NOMG);
    for (int k = 1; k <= static_cast<int>(r.size()); ++k) e.result_case(k, i) = r[static_cast<size_t>(k - 1)];
    // The frequencies of the first record serve for all directions, which OneFrequencyList has
    // made sure of beforehand. For a deterministic check omega stays 0.
    if (stochastic && i == 1) {
      const std::vector<float> w = Reals(F("FWD.OMG"), rec, e.NOMG);
      std::copy(w.begin(), w.end(), e.omega.begin());
    }
  }
}

// The wave directions of the result cases for check type TYPE, stored and
// loaded into the wave environment; STATUS 1 when they cannot be.
void EstablishDirections(FField& type, int& status) {
  const std::vector<Case> cases = CasesByName();
  if (cases.empty()) {
    Say(1, {"No results exists in database"});
    status = 1;
    return;
  }
  std::vector<float> angles;
  if (!CaseAngles(cases, type, angles) || angles.empty()) {
    status = 1;
    return;
  }
  MSGPUT("Number of wave directions found ..... :");
  MSGAIN(1, static_cast<int>(angles.size()));
  MSGPUT("Maximum number of wave directions ... :");
  MSGAIN(1, kMaxDirections);
  MSGUSE(0);
  // A type still "AUTO" here means that none of the accepted cases had a frequency or a height.
  if (!Is(type, "STOCHASTIC") && !Is(type, "DETERMINISTIC")) {
    MSGPUT("No wave frequencies/wave heights associated");
    MSGATX(1, "with results");
    MSGUSE(1);
    status = 1;
    return;
  }
  const bool stochastic = Is(type, "STOCHASTIC");
  std::vector<Direction> dirs;
  // All directions are gathered before one is stored, so a limit exceeded in a late direction
  // leaves no records of the earlier ones. k counts from 1 to agree with the places that EFFTOL
  // returns.
  for (int k = 1; k <= static_cast<int>(angles.size()); ++k) {
    Direction d;
    if (!GatherDirection(k, angles, cases, stochastic, d, status)) {
      status = 1;
      return;
    }
    dirs.push_back(std::move(d));
  }
  // A check over the directions of other frequencies would interpolate
  // every direction at one direction's: none of them is stored.
  if (stochastic && !OneFrequencyList(dirs)) {
    rt::CountFailure();
    status = 1;
    return;
  }
  if (!StoreDirections(dirs, stochastic)) {
    status = 1;
    return;
  }
  if (stochastic) {
    MSGPUT("Number of wave frequencies found .... :");
    MSGAIN(1, dirs.back().m);
    MSGPUT("Maximum number of wave frequencies .. :");
    MSGAIN(1, kMaxFrequencies);
    MSGUSE(0);
  }
  LoadDirections(dirs, stochastic);
}

}  // namespace
}  // namespace sf

// Settles the fatigue check type. A setting of "NONE" is left as it is; otherwise the directions
// are established from the result cases, and "AUTO" is replaced by the type found. After a failure
// the setting becomes "NONE", whatever it was before.
void SFDIRL(int& status) {
  status = 0;
  FField value(16);
  DAGETC("FATIGUE CHECK", value);
  if (!sf::Is(value, "AUTO")) {
    MSGPUT("Fatigue check type is set to ........ :");
    MSGATX(1, value.trimmed());
    MSGUSE(0);
  }
  // The directions are built with data set 1 current; for "NONE" data set 0 is selected, as
  // nothing is read.
  sf::DataSetGuard guard(sf::Is(value, "NONE") ? 0 : 1);
  if (!sf::Is(value, "NONE")) sf::EstablishDirections(value, status);
  // Brings the noted data set back before the setting is stored; waiting for the guard to go would
  // be too late for that.
  guard.Restore();
  if (status != 0) {
    value.text().assign("NONE");
    sf::Say(1, {"You may NOT perform a fatigue analysis"});
  }
  // value may have been changed by EstablishDirections or by the failure branch, so this stores
  // the outcome, not the text read at the start.
  DACHTC("FATIGUE CHECK", value.view());
  MSGPUT("Fatigue check type is set to ........ :");
  MSGATX(1, value.trimmed());
  MSGUSE(0);
}
