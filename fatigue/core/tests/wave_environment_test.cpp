// The wave environment of a run: its passes, spectra and spreading, the
// ENV record, the wave-data check and the value lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fatigue/core/tests/core_fixture.h"

namespace sf::test {
namespace {

// Puts wave directions, scatter statistics and functions straight into the database tables and
// checks the wave environment that SFGENV makes of them. Mode PUT builds the environment and
// stores it as an ENV record under the run name, GET reads that record back, and NON builds
// without looking at the probability sum. SFCHKW checks the directions and statistics, and SFFENV
// lists values of the environment in memory. Directions and statistics must therefore be in place
// before Env is called, and a change to them shows only after the next call.
class Waves : public CoreDatabase {
 protected:
  // The base class comes first, since the session is started on the state it prepares. A fatal
  // failure here keeps the test body from running.
  void SetUp() override {
    CoreDatabase::SetUp();
    ASSERT_EQ(Start(), 0);
  }
  static int Direction(float degrees, float prb, const std::string& statistics,
                       std::vector<float> omega = {0.2f, 0.4f, 0.6f}) {
    const int rec = WaveDirection(degrees, prb, statistics, std::move(omega));
    // EXPECT and not ASSERT, because an ASSERT needs a function that returns void.
    EXPECT_GT(rec, 0);
    return rec;
  }
  // Changes a direction that already exists, so one test can run several environments on the same
  // records.
  static void SetProbability(int rec, float prb) {
    DataSetGuard guard(1);
    SetReal(F("FWD.PRB"), rec, prb);
  }
  // Another type than SCATTER can be given, which lets a test store statistics that the check has
  // to refuse.
  static void Statistics(const std::string& name, const std::vector<Cell>& cells, const std::string& type = "SCATTER") {
    ASSERT_TRUE(WaveStatistics(name, cells, type));
  }
  // A FUN record of TYPE with the parameters and points.
  static void Function(const std::string& name, const std::string& type, std::vector<float> par,
                       std::vector<float> frq = {}, std::vector<float> amp = {}) {
    DataSetGuard guard(1);
    const Fld nam = F("FUN.NAM"), p = F("FUN.PAR");
    // The length of PAR is given when the record is created, so it is taken from the parameters
    // before they are written.
    int room = static_cast<int>(par.size()), rec = -1, st = 0;
    DERECV(nam.tab, 1, &room, &p.fld, rec, st);
    ASSERT_EQ(st, 0);
    SetText(nam, rec, name, 8);
    SetText(F("FUN.TYP"), rec, type, 16);
    SetReals(p, rec, par);
    for (auto [f, v] : {std::pair{F("FUN.FRQ"), &frq}, std::pair{F("FUN.AMP"), &amp}}) {
      int m = static_cast<int>(v->size());
      // A function without points leaves FRQ and AMP unwritten.
      if (m > 0) DEDYAR(JPUT, f.tab, rec, f.fld, 1, m, *v);
    }
  }
  // Hands back the status, so a test can assert on the call directly: 0 when the environment was
  // made or read, -1 when it was refused.
  static int Env(const std::string& mode) {
    int st = 0;
    SFGENV(mode, 0, st);
    return st;
  }
};

TEST_F(Waves, PutStoresTheRunAndGetReproducesIt) {
  // Two directions of the transferred file with their statistics.
  WriteKin("R1", SolidFile{{0.0, 1.5707963}, 3});
  ASSERT_EQ(Open("R1"), 0);
  ASSERT_EQ(TransferModel(), 0);
  Function("JS", "WAV-SHA-JONSWAP", {0, 3.3f, 0.07f, 0.09f});
  Function("COS2", "WAV-SPR-COS", {2});
  // The cells are chosen to merge and to split. Periods 8 and 8.005 with one shape fall into one
  // class, the JONSWAP cell with period 8 gets its own, and NONE makes a second spreading pair at
  // the same direction.
  Statistics("NORTH", {{1, 8, 0.5f, "PDPM1", "COS2"}, {2, 8.005f, 0.3f, "PDPM1", "COS2"}, {3, 8, 0.2f, "JS", "NONE"}});
  // No function named MISSING is stored, so PUT has to fall back on another shape and say so,
  // without failing.
  Statistics("EAST", {{1.5f, 6, 1.0f, "MISSING", "COS2"}});
  {
    DataSetGuard guard(1);
    const Fld dir = F("FWD.DIR");
    const int first = Next(dir, -1), second = Next(dir, first);
    SetReal(F("FWD.PRB"), first, 0.6f);
    SetText(F("FWD.STA"), first, "NORTH", 8);
    SetReal(F("FWD.PRB"), second, 0.4f);
    SetText(F("FWD.STA"), second, "EAST", 8);
  }
  // Run names are right-adjusted in 8 characters, and the ENV and RUN records below are found by
  // the same text.
  RunPar().run_name.set(Right("RUN1", 8));
  Clear();
  ASSERT_EQ(Env("PUT"), 0) << Joined();
  EXPECT_TRUE(Said("Wave spectrum shape with name MISSING does not exist. Pierson-Moskowitz shape assumed"))
      << Joined();
  // A copy, not a reference: the environment in memory is reset and read again further down, and
  // the new values are compared with these.
  const WaveEnvironment e = WaveEnv();
  EXPECT_EQ(e.NDIR, 2);
  EXPECT_EQ(e.NDIRP, 2);
  EXPECT_EQ(e.NOMG, 3);
  EXPECT_EQ(e.NSEA, 4);
  EXPECT_EQ(e.NTSP, 3);  // 8 and 8.005 with PM, 8 with JS, 6 with MISSING
  EXPECT_EQ(e.NDSP, 3);  // COS2 at 0, NONE at 0, COS2 at 90 degrees
  // Numbers count from 1. The first two sea states share class 1, JONSWAP is class 2 and the cell
  // of EAST is class 3; only the last one belongs to direction 2.
  EXPECT_EQ(e.sea_class, std::vector<int>({1, 1, 2, 3}));
  EXPECT_EQ(e.sea_pair, std::vector<int>({1, 1, 2, 3}));
  EXPECT_EQ(e.sea_dir, std::vector<int>({1, 1, 1, 2}));
  // The probability of the direction times that of the cell: 0.6 * 0.3 = 0.18, and for EAST 0.4 *
  // 1.0 = 0.4.
  EXPECT_FLOAT_EQ(e.sea_probability[1], 0.6f * 0.3f);
  EXPECT_FLOAT_EQ(e.sea_probability[3], 0.4f);
  EXPECT_EQ(e.same_statistics, 0);
  // Gamma form for PM (and for the missing shape), none for JONSWAP.
  EXPECT_EQ(e.gamma_l[0], 5);
  EXPECT_GT(WaveEnv().ti(1, 1, 1), 0.0);
  EXPECT_EQ(e.gamma_l[1], 0);
  // The last argument of ti is the class counted from 1, while gamma_l is indexed from 0, so
  // gamma_l[1] and this value both belong to the JONSWAP class.
  EXPECT_EQ(WaveEnv().ti(1, 1, 2), 0.0);
  EXPECT_EQ(e.gamma_n[2], 4);
  float area = 0;
  // A rough area under the spectrum of the first class, with the first grid step used for each
  // point. Only its sign is tested.
  for (int g = 1; g < e.NGRID; ++g) area += WaveEnv().spectrum(g, 1) * (e.omega_grid[1] - e.omega_grid[0]);
  EXPECT_GT(area, 0);
  // The grid has 201 points, so index 200 is the last one and must lie on the highest frequency.
  EXPECT_FLOAT_EQ(e.omega_grid[200], 0.6f);
  // The pair NONE is long-crested: weight 1 on its own direction only.
  EXPECT_EQ(WaveEnv().weight(1, 2), 1.0f);
  EXPECT_EQ(WaveEnv().weight(2, 2), 0.0f);

  // The ENV record.
  {
    DataSetGuard guard(1);
    const int env = FindText(F("ENV.NAM"), Right("RUN1", 8));
    ASSERT_GT(env, 0);
    EXPECT_EQ(Ints(F("ENV.NSZ"), env, 8), (std::vector<int>{2, 2, 3, 201, 4, 4, 3, 3}));
    // One wave height for each of the four sea states, though up to 100 are asked for.
    EXPECT_EQ(Reals(F("ENV.HSS"), env, 100).size(), 4u);
    EXPECT_EQ(Texts(F("ENV.SPC"), env, 8, 100).size(), 3u);
  }
  // GET of the run (its RUN record exists) gives it back, also after the
  // current data changed.
  {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    SetText(nam, rec, Right("RUN1", 8), 8);
  }
  Statistics("OTHER", {{9, 9, 1}});
  {
    DataSetGuard guard(1);
    // With OTHER the first direction would have one sea state in place of three. A GET that built
    // from the current tables would give 2 sea states, not 4.
    SetText(F("FWD.STA"), Next(F("FWD.DIR"), -1), "OTHER", 8);
  }
  // Empties the environment in memory, so that all values compared below come from the record.
  ResetWaveEnvironmentForTests();
  ASSERT_EQ(Env("GET"), 0) << Joined();
  const WaveEnvironment& g = WaveEnv();
  EXPECT_EQ(g.NSEA, e.NSEA);
  EXPECT_EQ(g.NTSP, e.NTSP);
  EXPECT_EQ(g.NDSP, e.NDSP);
  EXPECT_EQ(g.sea_class, e.sea_class);
  EXPECT_EQ(g.sea_pair, e.sea_pair);
  EXPECT_EQ(g.sea_dir, e.sea_dir);
  // Whole vectors are compared exactly, so the record must carry the values without any rounding.
  EXPECT_EQ(g.sea_probability, e.sea_probability);
  EXPECT_EQ(g.class_period, e.class_period);
  EXPECT_EQ(g.pair_spreading_name, e.pair_spreading_name);
  EXPECT_EQ(g.dir_used_number, e.dir_used_number);
  EXPECT_EQ(g.unit_spectrum, e.unit_spectrum);
  // A damaged record is refused.
  {
    DataSetGuard guard(1);
    const int env = FindText(F("ENV.NAM"), Right("RUN1", 8));
    // The length still fits four sea states, but 9 is above the count of 3 that both the classes
    // and the spreading pairs have.
    SetInts(F("ENV.KTZ"), env, std::vector<int>{1, 9, 1, 1});
  }
  Clear();
  EXPECT_EQ(Env("GET"), -1);
  EXPECT_TRUE(Said("SFGENV: The wave environment of run RUN1 is damaged.")) << Joined();
}

// A run name holds one wave environment: PUT replaces the record of an
// earlier run of the name (deleted, or failed after its PUT), and GET reads
// the last of several records of a name (a database made before).
TEST_F(Waves, ARunNameHoldsOneEnvironment) {
  WriteKin("R1", SolidFile{{0.0, 1.5707963}, 3});
  ASSERT_EQ(Open("R1"), 0);
  ASSERT_EQ(TransferModel(), 0);
  // Two sea states in each direction, so NSEA tells which environment was read: 4 with both
  // directions in use, 2 with one.
  Statistics("S", {{1, 8, 0.5f}, {2, 9, 0.5f}});
  int first = 0, second = 0;
  {
    DataSetGuard guard(1);
    const Fld dir = F("FWD.DIR");
    first = Next(dir, -1);
    second = Next(dir, first);
    SetText(F("FWD.STA"), first, "S", 8);
    SetText(F("FWD.STA"), second, "S", 8);
  }
  const std::string run = Right("RUN1", 8);
  RunPar().run_name.set(run);
  {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    SetText(nam, rec, run, 8);
  }
  // The ENV records of NAME in table order.
  const auto records = [](const std::string& name) {
    DataSetGuard guard(1);
    std::vector<int> v;
    const Fld nam = F("ENV.NAM");
    for (int r = Next(nam, -1); r > 0; r = Next(nam, r))
      if (Text(nam, r, 8) == name) v.push_back(r);
    return v;
  };
  const auto rename = [](int rec, const std::string& name) {
    DataSetGuard guard(1);
    SetText(F("ENV.NAM"), rec, name, 8);
  };
  // Both directions (four sea states), then the first alone (two).
  SetProbability(first, 0.5f);
  SetProbability(second, 0.5f);
  ASSERT_EQ(Env("PUT"), 0) << Joined();
  SetProbability(first, 1.0f);
  // A direction with probability 0 adds no sea states, which brings the count from 4 to 2.
  SetProbability(second, 0.0f);
  ASSERT_EQ(Env("PUT"), 0) << Joined();
  ASSERT_EQ(records(run).size(), 1u);
  ResetWaveEnvironmentForTests();
  ASSERT_EQ(Env("GET"), 0) << Joined();
  EXPECT_EQ(WaveEnv().NSEA, 2);
  // The count is kept in two places, and GET must set both.
  EXPECT_EQ(Wave().NSEA, 2);

  // Two records of the name: the later one is read.
  const int earlier = records(run)[0];
  // While the earlier record has another name, PUT does not find it and adds a new one. Giving the
  // name back then leaves two records of the run, which PUT alone would not do.
  rename(earlier, Right("HIDDEN", 8));
  SetProbability(first, 0.5f);
  SetProbability(second, 0.5f);
  ASSERT_EQ(Env("PUT"), 0) << Joined();
  rename(earlier, run);
  ASSERT_EQ(records(run).size(), 2u);
  // The earlier record is still first in the table, so the 4 sea states expected below can only be
  // those of the later one.
  ASSERT_EQ(records(run)[0], earlier);
  ResetWaveEnvironmentForTests();
  ASSERT_EQ(Env("GET"), 0) << Joined();
  EXPECT_EQ(WaveEnv().NSEA, 4);
  EXPECT_EQ(Wave().NSEA, 4);
}

TEST_F(Waves, ProbabilitySumIsCheckedByPut) {
  Statistics("S", {{1, 8, 1}});
  const int a = Direction(0, 0.5f, "S"), b = Direction(90, 0.5f, "S");
  // With 0.5 for the first direction the sums are 0.9995, 0.998 and 1.0. The first and the last
  // pass in silence; 0.998 gives a warning but still status 0.
  struct Case {
    float pb;
    int status;
    const char* said;  // or nullptr
  } cases[] = {{0.4995f, 0, nullptr},
               {0.498f, 0, "Sum of wave direction probabilities is 0.998 usually be 1.000. Apply results with care"},
               {0.5f, 0, nullptr}};
  for (const Case& c : cases) {
    SetProbability(b, c.pb);
    Clear();
    EXPECT_EQ(Env("PUT"), c.status) << c.pb;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << Joined();
    }
    if (!c.said) {
      EXPECT_FALSE(Said("Sum of wave direction probabilities")) << c.pb << "\n" << Joined();
    }
  }
  // The sum is not exactly 0 but 0.0009, and it is refused as zero all the same.
  SetProbability(a, 0.0004f);
  SetProbability(b, 0.0005f);
  Clear();
  EXPECT_EQ(Env("PUT"), -1);
  EXPECT_TRUE(Said("Sum of wave direction probabilities is zero. Cannot perform a fatigue analysis.")) << Joined();
  // Mode NON does not look at the sum.
  EXPECT_EQ(Env("NON"), 0);
}

TEST_F(Waves, SeaStateAndPairLimits) {
  std::vector<Cell> cells;
  // A diagram of 25 x 25 = 625 different cells, heights 1 to 25 and periods 4 to 28. Twelve
  // directions make 12 * 625 = 7500 sea states, which is still accepted.
  for (int j = 0; j < 625; ++j) cells.push_back({1.0f + j % 25, 4.0f + j / 25, 1.0f / 625});
  Statistics("BIG", cells);
  for (int d = 0; d < 12; ++d) Direction(30.0f * d, 1.0f / 12, "BIG");
  EXPECT_EQ(Env("NON"), 0);
  EXPECT_EQ(WaveEnv().NSEA, 7500);
  Direction(15, 0, "BIG");
  // This direction has a probability and brings the sum to 13 * 625 = 8125. The one before has
  // none and adds no sea states, but it counts among the 14 directions of the text: 7500 / 14
  // gives 535.
  Direction(45, 0.01f, "BIG");
  Clear();
  EXPECT_EQ(Env("NON"), -1);
  EXPECT_TRUE(
      Said("Total number of seastates when summed over all wave directions is too large. Number must be "
           "less than 7500, or about 535 seastates in each scatter diagram when 14 directions. Cannot "
           "perform a fatigue analysis."))
      << Joined();

  // Spreading pairs: 24 names at 3 directions are 72, one name more is 73.
  ResetForTests();
  Reset();
  test_stub::ClearCaptured();
  // A new database, so the directions and statistics of the first half do not count in the second.
  ASSERT_EQ(Start("New", "P"), 0);
  auto spread = [](int names) {
    std::vector<Cell> c;
    // All cells have the same height, period and shape and differ in the spreading name alone, so
    // only the number of pairs grows.
    for (int j = 0; j < names; ++j) c.push_back({1, 8, 1.0f / names, "PDPM1", "S" + std::to_string(j)});
    return c;
  };
  Statistics("P24", spread(24));
  Statistics("P25", spread(25));
  const int d1 = Direction(0, 0.4f, "P24"), d2 = Direction(90, 0.3f, "P24"), d3 = Direction(180, 0.3f, "P24");
  (void)d1;
  (void)d2;
  EXPECT_EQ(Env("NON"), 0);
  EXPECT_EQ(WaveEnv().NDSP, 72);
  {
    DataSetGuard guard(1);
    SetText(F("FWD.STA"), d3, "P25", 8);
  }
  Clear();
  EXPECT_EQ(Env("NON"), -1);
  EXPECT_TRUE(
      Said("Total number of wave directions/wave spreading functions too large. Number of different pairs "
           "must be less than 72. Cannot perform a fatigue analysis."))
      << Joined();
}

TEST_F(Waves, EqualFrequenciesAreReportedOncePerProgramRun) {
  Statistics("S", {{1, 8, 1}});
  // The value 0.4 is given twice, and the count in the text is 4 because the repeated value is
  // included.
  Direction(0, 1, "S", {0.2f, 0.4f, 0.4f, 0.6f});
  Clear();
  EXPECT_EQ(Env("NON"), 0);
  EXPECT_TRUE(Said("*** WARNING ***"));
  EXPECT_TRUE(Said("Number of frequencies = 4:")) << Joined();
  EXPECT_TRUE(Said("Equal frequencies:      0.400000")) << Joined();
  Clear();
  EXPECT_EQ(Env("NON"), 0);
  EXPECT_FALSE(Said("*** WARNING ***"));
  // The text is not repeated, but the environment still records that equal frequencies were found.
  EXPECT_EQ(WaveEnv().equal_frequencies, 1);
}

// Directions of one count of frequencies but other values are refused by
// the check, whichever frequency differs and whatever the probability of
// the direction; values that differ by rounding only are the same, and
// the grid and the frequencies are both the first direction's.
TEST_F(Waves, DirectionsOfOtherFrequenciesAreRefused) {
  Statistics("S", {{1, 8, 1}});
  const struct {
    std::vector<float> first, second;
    float probability;  // of the second direction
    const char* said;   // nullptr: accepted
  } cases[] = {
      {{0.3f, 0.5f, 0.7f}, {0.2f, 0.4f, 0.6f}, 0.5f, "but frequency 1 is 0.200000 for direction   90.00 and 0.300000"},
      {{0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.65f}, 0, "but frequency 3 is 0.650000 for direction   90.00 and 0.600000"},
      {{0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, std::nextafter(0.6f, 1.0f)}, 0.5f, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second.back());
    {
      DataSetGuard guard(1);
      const Fld dir = F("FWD.DIR");
      // The search starts from the front each time, because the record just found has been deleted
      // and cannot serve as the place to go on from.
      for (int rec = Next(dir, -1); rec > 0; rec = Next(dir, -1)) DEDELR(dir.tab, rec);
    }
    Direction(0, 0.5f, "S", c.first);
    Direction(90, c.probability, "S", c.second);
    Clear();
    // SFCHKW is called directly here and not through SFGENV, so the room for used directions is
    // set by hand.
    WaveEnv().used_dir_room = 36;
    int st = 0;
    SFCHKW(0, st);
    EXPECT_EQ(st, c.said ? -1 : 0) << Joined();
    EXPECT_EQ(Env("NON"), c.said ? -1 : 0);
    if (c.said) {
      EXPECT_TRUE(Said(std::string("Wave frequencies must be the same for all wave directions, ") + c.said +
                       " for the first direction"))
          << Joined();
      continue;
    }
    const WaveEnvironment& e = WaveEnv();
    EXPECT_EQ(e.omega, c.first);
    EXPECT_FLOAT_EQ(e.omega_grid.front(), c.first.front());
    // Compared exactly: in the accepted case the last frequency of the second direction is the
    // next float above 0.6, and a check for nearness could not tell which direction the grid was
    // taken from.
    EXPECT_EQ(e.omega_grid.back(), c.first.back());
  }
}

TEST_F(Waves, DirectionAnalysisOfANewRun) {
  Function("COS2", "WAV-SPR-COS", {2});
  Statistics("S", {{1, 8, 1, "PDPM1", "COS2"}});
  std::vector<int> recs;
  // Twelve steps of 30 degrees close the full circle, so the spacing is even and each direction
  // has neighbours on both sides.
  for (int d = 0; d < 12; ++d) recs.push_back(Direction(30.0f * d, 1.0f / 12, "S"));
  EXPECT_EQ(Env("PUT"), 0);
  EXPECT_EQ(WaveEnv().even_spacing, 1);
  EXPECT_EQ(WaveEnv().cosine_dir_count, 12);
  EXPECT_EQ(WaveEnv().uncovered_dir_count, 0);
  // Without the directions beyond 90 degrees each cosine direction is
  // uncovered, and the spacing is no longer even.
  {
    DataSetGuard guard(1);
    for (int d = 4; d < 12; ++d) DEDELR(F("FWD.DIR").tab, recs[static_cast<size_t>(d)]);
  }
  // Four directions of 0.25 bring the sum back to 1, so PUT does not stop at the probabilities and
  // the direction analysis is reached.
  for (int d = 0; d < 4; ++d) SetProbability(recs[static_cast<size_t>(d)], 0.25f);
  EXPECT_EQ(Env("PUT"), 0);
  EXPECT_EQ(WaveEnv().even_spacing, 0);
  EXPECT_EQ(WaveEnv().uncovered_dir_count, 4);
}

TEST_F(Waves, CheckRefusesUnusableData) {
  int st = 0;
  // No direction is stored yet, so even the call that asks for no probabilities is refused.
  SFCHKW(0, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("No frequency wave directions found Cannot perform a fatigue analysis")) << Joined();
  Statistics("S", {{1, 8, 1}});
  Statistics("TAB", {{1, 8, 1}}, "TABLE");
  const int a = Direction(0, 0, "$NONE");
  Clear();
  WaveEnv().used_dir_room = 36;
  // With 1 as first argument at least one direction must have a probability. With 0 the same data
  // pass, and the count of used directions is 0.
  SFCHKW(1, st);
  EXPECT_EQ(st, -1);  // no probability anywhere
  EXPECT_TRUE(Said("No wave directions with assigned probability.")) << Joined();
  SFCHKW(0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(WaveEnv().NDIRP, 0);
  // One direction is changed from row to row: no statistics assigned, a name that does not exist,
  // statistics of the wrong type, and at last usable ones.
  struct Case {
    float prb;
    const char* statistics;
    int status;
    const char* said;
  } cases[] = {{0.1f, "$NONE", -1, "Wave statistics have not been assigned to wave direction    0.00 Cannot"},
               {0.1f, "NOSUCH", -1, "Wave statistics with name NOSUCH does not exist, but is referred from direction"},
               {0.1f, "TAB", -1, "is type TABLE but must be SCATTER for fatigue."},
               {0.1f, "S", 0, nullptr}};
  for (const Case& c : cases) {
    DataSetGuard guard(1);
    SetReal(F("FWD.PRB"), a, c.prb);
    SetText(F("FWD.STA"), a, c.statistics, 8);
    Clear();
    SFCHKW(1, st);
    EXPECT_EQ(st, c.status) << c.statistics;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << Joined();
    }
  }
  // Directions with different numbers of frequencies.
  Direction(90, 0, "S", {0.1f, 0.2f});
  Clear();
  // The added direction has probability 0 and is still compared: its 2 frequencies differ from the
  // 3 that Direction gives by default.
  SFCHKW(0, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(
      Said("Number of wave frequencies must be the same for all wave directions, but is varying, 2 for "
           "direction   90.00 and 3 for previous"))
      << Joined();
}

TEST_F(Waves, ValueListsOfTheEnvironment) {
  // Two sea states, used by all five directions below. Three of these have a probability, 0.2 +
  // 0.3 + 0.5 = 1.
  Statistics("S", {{1, 8, 0.5f}, {2, 9, 0.5f}});
  Direction(0, 0.2f, "S");
  Direction(30, 0, "S");
  Direction(60, 0.3f, "S");
  Direction(90, 0.5f, "S");
  Direction(120, 0, "S");
  ASSERT_EQ(Env("NON"), 0);
  float reals[4];
  int ints[4], count = 0, ignored = 0;
  Clear();
  // WaU lists the directions with a probability, so 30 is passed over and the list is full at 60.
  // The 2 ignored are 90 and 120, although 120 has no probability.
  SFFENV("WaU", 2, count, reals, ints, ignored);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(reals[0], 0, 1e-3);
  EXPECT_NEAR(reals[1], 60, 1e-3);
  EXPECT_EQ(ignored, 2);  // the directions after the one that filled the list
  EXPECT_TRUE(Said("Message from subroutine SFFENV. Vector too small to take all fill-in values of 2 values ignored."))
      << Joined();
  // Wav takes the directions whatever their probability: four of the five fit and one is ignored.
  SFFENV("Wav", 4, count, reals, ints, ignored);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(ignored, 1);
  SFFENV("Frq", 4, count, reals, ints, ignored);
  EXPECT_EQ(count, 3);
  EXPECT_FLOAT_EQ(reals[2], 0.6f);
  // The environment has 3 * 2 = 6 sea states, but equal statistics are listed once, so 2 values
  // come back.
  SFFENV("Sea", 4, count, reals, ints, ignored);
  EXPECT_EQ(count, 2);  // the same statistics everywhere: its sea states
  EXPECT_EQ(ints[1], 2);
}

}  // namespace
}  // namespace sf::test
