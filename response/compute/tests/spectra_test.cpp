// Wave spectra created and changed from dialog values.
#include "response/compute/spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "response/compute/spectral_internal.h"
#include "response/compute/tests/compute_fixture.h"
#include "runtime/system/failures.h"

namespace {

using resp::test::Pad;

// Fixture shared by the tests below. A test fills dialog values with Text, Real and Reals, calls a
// command with a status, then reads back the stored function with GetFunction and the messages
// with Said. The two helpers add a data set whose frequency range sets the grid, and a listing of
// the spectra stored.
class Spectra : public resp::test::ComputeDatabase {
 protected:
  // A body data set with its own frequency range, current.
  int BodyWithRange(float lo, float hi) {
    const int dir = AddBody("SHIP");
    int st = 0;
    DACHRA("LOWER FREQ", 1, &lo, dir, st);
    DACHRA("UPPER FREQ", 1, &hi, dir, st);
    return dir;
  }
  // Names come back padded with blanks to 8 characters, so callers compare them with Pad(name, 8)
  // or just count them. The buffer holds 100 names.
  std::vector<std::string> Names() {
    std::vector<char> buf(100 * 8);
    int n = 0;
    EFFLNA("FUN.NAM", "WAV-SPC", 100, n, buf.data(), 8);
    std::vector<std::string> out;
    // The names lie side by side in 8-character slots, so each is cut out by position and length,
    // not by a terminator.
    for (int i = 0; i < n; ++i) out.push_back(std::string(buf.data() + i * 8, 8));
    return out;
  }
};

// Pierson-Moskowitz from Hs and Tz by its peak frequency 4.4610615 / Tz.
double Pm(double w, double hs, double tz) {
  // w must be above 0, since the formula divides by its fifth power. For Hs = 3 and Tz = 8 the
  // peak frequency is 0.5576, and the density there is 5/16 * 9 / 0.5576 * exp(-1.25), about
  // 1.445.
  const double wp = 4.4610615 / tz;
  return 5.0 / 16.0 * hs * hs * std::pow(wp, 4) / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4));
}

// The grid comes from the body that is current when the command runs, but the spectrum is read
// back from data set 1. The command must leave the body current again.
TEST_F(Spectra, SinglePiersonMoskowitzHoldsTheGridOfTheCurrentDataSet) {
  const int body = BodyWithRange(0.2f, 2.2f);
  Text("Name", "PM1");
  Text("Descr", "Design sea");
  Real("PHs", 3.0f);
  Real("PTz", 8.0f);
  // The status starts at 9, a value no check expects, so a 0 afterwards shows that the command set
  // it.
  int st = 9;
  CREPM(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Current(), body);
  EXPECT_TRUE(Said("Created Pierson Moskowitz spectrum PM1 with Hs = 3.0 and Tz = 8.0"));
  Use(1);
  const Fun f = GetFunction("PM1");
  ASSERT_TRUE(f.found);
  EXPECT_EQ(f.type, Pad("WAV-SPC-PM", 16));
  // The text is three 72-character lines: the description, the title of the frequency axis and the
  // title of the density axis.
  EXPECT_EQ(f.text,
            Pad("Design sea", 72) + Pad("Angular Frequency (rad/s)", 72) + Pad("Energy density ((l**2)*s)", 72));
  ASSERT_EQ(f.par.size(), 4u);
  // Parameter 0 is the number of grid points, 1 is Hs, 2 is Tz and 3 the peak frequency, here
  // 4.4610615 / 8 = 0.5576.
  EXPECT_EQ(f.par[0], 201.0f);
  EXPECT_EQ(f.par[1], 3.0f);
  EXPECT_EQ(f.par[2], 8.0f);
  EXPECT_NEAR(f.par[3], 4.4610615f / 8.0f, 1e-6);
  ASSERT_EQ(f.x.size(), 201u);
  EXPECT_FLOAT_EQ(f.x.front(), 0.2f);
  EXPECT_FLOAT_EQ(f.x.back(), 2.2f);
  // The middle point shows that the grid is evenly spaced: 201 points from 0.2 to 2.2 are 0.01
  // apart, so point 100 lies at 0.2 + 100 * 0.01 = 1.2.
  EXPECT_NEAR(f.x[100], 1.2f, 1e-5);
  for (int i : {0, 40, 100, 200}) {
    const double w = f.x[static_cast<std::size_t>(i)];
    const double expect = w < 0.1 * 4.4610615 / 8 ? 0.0 : Pm(w, 3, 8);
    // The tolerance is relative, with a floor of 1e-7. At w = 0.2 the formula gives practically 0,
    // and a purely relative tolerance would be practically 0 too.
    EXPECT_NEAR(f.y[static_cast<std::size_t>(i)], expect, 1e-4 * std::max(expect, 1e-3)) << i;
  }
}

TEST_F(Spectra, SeriesAreNamedFromThePrefixAndClampedToTheMaximum) {
  struct Case {
    const char* name;
    float lo, hi, inc;
    std::vector<std::string> names;
    std::vector<float> tz;
  };
  // Periods run from the minimum in steps of the increment, and the last is held at the maximum:
  // 4, 8, then 10 in place of 12. Equal limits give one spectrum. The prefix JSWAP loses its last
  // letter before the number is added.
  const Case cases[] = {
      {"JSWAP", 4, 10, 4, {"JSWA1", "JSWA2", "JSWA3"}, {4, 8, 10}},
      {"J", 6, 6, 1, {"J1"}, {6}},
      {"AB", 5, 6, 0.5f, {"AB1", "AB2", "AB3"}, {5, 5.5f, 6}},
  };
  for (const Case& c : cases) {
    Text("Name", c.name);
    Text("Descr", "A description longer than twenty-five characters");
    Real("JTzMin", c.lo);
    Real("JTzMax", c.hi);
    Real("JTInc", c.inc);
    Real("JFHGam", 3.3f);
    Real("JFHSiA", 0.07f);
    Real("JFHSiB", 0.09f);
    int st = 9;
    // The first argument selects the full range of periods. The second is the parameter form, and
    // comes back as parameter 8 of the stored spectrum.
    CREJON(1, 1, st);
    EXPECT_EQ(st, 0) << c.name;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const Fun f = GetFunction(c.names[i]);
      ASSERT_TRUE(f.found) << c.names[i];
      // The range gives periods but no wave height, and the spectra are stored with Hs = 1.
      EXPECT_EQ(f.par[1], 1.0f);
      EXPECT_FLOAT_EQ(f.par[2], c.tz[i]);
      EXPECT_EQ(f.par[8], 1.0f);
      char tail[32];
      const double tz = c.tz[i];
      // A whole period is written with one decimal, as "4.0", where %g would give "4"; 5.5 stays
      // "5.5". The tail follows the first 25 characters of the description, which end at "than".
      std::snprintf(tail, sizeof tail, tz == std::floor(tz) ? ": Tz = %.1f" : ": Tz = %g", tz);
      EXPECT_EQ(f.text.substr(0, 72), Pad(std::string("A description longer than") + tail, 72)) << c.names[i];
    }
  }
  // The three cases add 3 + 1 + 3 spectra, and none replaces one of an earlier case.
  EXPECT_EQ(Names().size(), 7u);
  EXPECT_TRUE(Said("Creating full range of Jonswap spectra named from"));
  EXPECT_TRUE(Said("JSWA1 (Tz = 4.0) to JSWA3 (Tz = 10.0)"));
}

TEST_F(Spectra, UsedNamesAreSkippedInSeriesAndRefusedForUserSpectra) {
  // The name is taken by a function of another type, which shows that a name must be unused among
  // functions, not just among wave spectra.
  Function("PM2", "WAV-SHA-PM", {1});
  Text("Name", "PM");
  Text("Descr", "");
  // Periods 4, 8 and 12 would be named PM1, PM2 and PM3, so the clash falls in the middle of the
  // series and PM3 shows that the command went on after it.
  Real("PTzMin", 4);
  Real("PTzMax", 12);
  Real("PInc", 4);
  int st = 9;
  // Made before the command, so that it covers the changes the command notes. A status of 1 alone
  // would not tell that part of the series was stored.
  const rt::CommandOutcome outcome;
  CREPM(1, st);
  // The name used is a refusal; the others of the series are stored.
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(outcome.Changed());
  EXPECT_TRUE(Said("Cannot create wave spectrum PM2  The name has already been used."));
  // With a blank description the period stands alone, without the colon that otherwise joins the
  // two.
  EXPECT_EQ(GetFunction("PM3").text.substr(0, 72), Pad("Tz = 12.0", 72));
  EXPECT_EQ(GetFunction("PM2").type, Pad("WAV-SHA-PM", 16));

  // PM3 now exists from the series above, so both user commands meet a used name while their
  // tables are filled in.
  Text("Name", "PM3");
  Reals("Freq", {0.5f, 1.0f});
  Reals("Dens", {1, 1});
  CREUSR(st);
  EXPECT_EQ(st, 1);
  Reals("Head", {0});
  Reals("Freq-2D", {0.5f});
  Reals("Dens-2D", {1});
  CREU2D(st);
  EXPECT_EQ(st, 1);
}

TEST_F(Spectra, ScatterDiagramGivesOneSpectrumPerDistinctPeriod) {
  // The second list holds the periods. 5.0 and 5.005 count as one, stored as 5.0, so three entries
  // give two spectra; their different values in the first list add none.
  Scatter("SCAT", {1, 2, 3}, {5.0f, 5.005f, 7.0f}, {0.3f, 0.3f, 0.4f});
  Text("Name", "SD");
  Text("Descr", "From scatter");
  Text("JSDNam", "SCAT");
  Real("JSDGam", 2.0f);
  Real("JSDSiA", 0.07f);
  Real("JSDSiB", 0.09f);
  int st = 9;
  CREJON(2, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{Pad("SD1", 8), Pad("SD2", 8)}));
  EXPECT_FLOAT_EQ(GetFunction("SD1").par[2], 5.0f);
  EXPECT_FLOAT_EQ(GetFunction("SD2").par[2], 7.0f);
  // Parameter 8 repeats the second argument of CREJON, here 0, and parameter 5 is the peak factor
  // given as JSDGam.
  EXPECT_EQ(GetFunction("SD2").par[8], 0.0f);
  EXPECT_EQ(GetFunction("SD2").par[5], 2.0f);
  EXPECT_TRUE(Said("using the scatter diagram SCAT. The spectra are named from SD1 (Tz = 5.0) to SD2 (Tz"));
}

TEST_F(Spectra, RequestsBeyondTheLimitsAreRefusedWithNothingStored) {
  // Periods 3, 4, ... 28 are 26 distinct values, one more than the 25 accepted.
  std::vector<float> many_tz(26), ones(26, 1.0f / 26);
  std::iota(many_tz.begin(), many_tz.end(), 3.0f);
  Scatter("WIDE", ones, many_tz, ones);
  Text("Name", "X");
  Text("Descr", "");
  // These values serve several of the cases below: the first range is valid apart from its
  // increment of 0, and the second has its maximum below its minimum.
  Real("PTzMin", 4);
  Real("PTzMax", 8);
  Real("PInc", 0);
  Real("TTpMin", 4);
  Real("TTpMax", 3);
  Real("TInc", 1);
  struct Case {
    const char* what;
    void (*call)(int&);
    const char* said;
  };
  const Case cases[] = {
      {"increment 0", [](int& s) { CREPM(1, s); }, "The increment of a full range must be greater than 0"},
      {"mode 4", [](int& s) { CREPM(4, s); }, "the mode 4 is not offered"},
      {"two-peak from a diagram", [](int& s) { CRETOR(2, s); }, "the mode 2 is not offered"},
      {"Ochi-Hubble series", [](int& s) { CREOCH(1, s); }, "the mode 1 is not offered"},
      {"maximum below minimum", [](int& s) { CRETOR(1, s); }, "Maximum Tp value must be greater or"},
      {"missing diagram",
       [](int& s) {
         // The two diagram cases share one key, so each sets it just before its own call.
         XSPTXT("PSDNam", "NONE", s);
         CREPM(2, s);
       },
       "Wave statistics NONE     does not exist"},
      {"26 periods",
       [](int& s) {
         XSPTXT("PSDNam", "WIDE", s);
         CREPM(2, s);
       },
       "has more than 25 distinct Hs or Tz values"},
  };
  for (const Case& c : cases) {
    // The status is cleared for each case, so that a refusal has to set it and cannot pass on the
    // value left by the case before.
    int st = 0;
    c.call(st);
    EXPECT_EQ(st, 1) << c.what;
    EXPECT_TRUE(Said(c.said)) << c.what;
  }
  // Checked after the whole table, so a spectrum left behind by one of the refused requests would
  // show here.
  EXPECT_TRUE(Names().empty());
}

TEST_F(Spectra, UserSpectrumIsStoredAscendingWithTheMomentsOfItsPoints) {
  Text("Name", "USR");
  Text("Descr", "measured");
  // A triangle: density 0 at 0.4, 2 at 0.8, 0 at 1.2, given descending.
  Reals("Freq", {1.2f, 0.8f, 0.4f});
  Reals("Dens", {0.0f, 2.0f, 0.0f});
  int st = 9;
  CREUSR(st);
  EXPECT_EQ(st, 0);
  const Fun f = GetFunction("USR");
  // The points are stored as given apart from their order; they are not spread over a 201-point
  // grid, and parameter 0 is their number, 3.
  EXPECT_EQ(f.x, (std::vector<float>{0.4f, 0.8f, 1.2f}));
  EXPECT_EQ(f.y, (std::vector<float>{0.0f, 2.0f, 0.0f}));
  // m0 of the triangle is 0.8; m2 is the integral of w^2 over it.
  const double m0 = 0.8, m2 = 2.0 * (0.4 * 0.4 * 0.4 * (0.8 * 0.8 / 0.4 / 0.4 + 1.0 / 6.0));
  // Hs is 4 * sqrt(m0), about 3.578. Tz is 2 * pi * sqrt(m0 / m2): with m2 = 0.5333 the ratio is
  // 1.5 and Tz about 7.695.
  EXPECT_NEAR(f.par[1], 4 * std::sqrt(m0), 1e-4);
  EXPECT_NEAR(f.par[2], 2 * M_PI * std::sqrt(m0 / m2), 1e-2);
  EXPECT_EQ(f.par[0], 3.0f);

  Text("Name", "EMPTY");
  Reals("Freq", {});
  Reals("Dens", {});
  CREUSR(st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("No wave frequencies specified"));
}

// A change of a user spectrum whose table is emptied in the dialog (no value
// under its keys) is refused with its message and leaves the spectrum as it
// was; a table of points changes it.
TEST_F(Spectra, ChangeOfAUserSpectrumToAnEmptiedTableIsRefused) {
  Text("Name", "USR");
  Text("Descr", "measured");
  Reals("Freq", {0.4f, 0.8f, 1.2f});
  Reals("Dens", {0.0f, 2.0f, 0.0f});
  int st = 9;
  CREUSR(st);
  ASSERT_EQ(st, 0);
  Text("Descr", "emptied");
  // Removing the keys differs from the empty lists in the creation test above: here the dialog
  // holds no value for them.
  for (const char* key : {"Freq", "Dens"}) XSUNDF(key, st);
  CHAUSR(st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("All wave frequencies removed"));
  EXPECT_TRUE(Said("The wave spectrum is not changed"));
  EXPECT_EQ(GetFunction("USR").x, (std::vector<float>{0.4f, 0.8f, 1.2f}));
  // The same spectrum can still be changed after the refusal, and two points replace the three
  // without leaving one behind.
  Reals("Freq", {0.5f, 1.0f});
  Reals("Dens", {1.0f, 0.0f});
  CHAUSR(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(GetFunction("USR").x, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(Spectra, DirectionalSpectrumGroupsRowsByHeadingAndTurns) {
  Text("Name", "DIR2");
  Text("Descr", "two headings");
  // The three lists are read row by row. Heading 0 gets rows 1 and 3, which arrive as 1.0 then 0.5
  // and must come out ascending with their densities 1 and 2; heading 90 gets row 2.
  Reals("Head", {0, 90, 0});
  Reals("Freq-2D", {1.0f, 0.5f, 0.5f});
  Reals("Dens-2D", {2.0f, 3.0f, 1.0f});
  int st = 9;
  CREU2D(st);
  EXPECT_EQ(st, 0);
  std::vector<float> x(10), y(10);
  // n carries the room in the arrays into EFGDWS and the number of points out, so it is set again
  // before each call.
  int n = 10;
  EFGDWS("DIR2", 0.0f, n, x.data(), y.data(), st);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(x[0], 0.5f);
  EXPECT_EQ(y[0], 1.0f);
  EXPECT_EQ(y[1], 2.0f);
  n = 10;
  EFGDWS("DIR2", 90.0f, n, x.data(), y.data(), st);
  EXPECT_EQ(n, 1);

  // 10 and 200 degrees turned by 30 and by -200, each from a new spectrum:
  // a direction below 0 comes back by a turn, one of 360 or more stays.
  const std::pair<float, std::vector<float>> turns[] = {{30.0f, {340.0f, 170.0f}}, {-200.0f, {210.0f, 400.0f}}};
  // The turn is subtracted from each heading: 10 - 30 = -20 becomes 340 and 200 - 30 = 170, while
  // 10 + 200 = 210 and 200 + 200 = 400 is kept.
  for (const auto& [rot, expect] : turns) {
    const std::string name = "TURN" + std::to_string(static_cast<int>(rot));
    Text("Name", name);
    Reals("Head", {10, 200});
    Reals("Freq-2D", {0.5f, 0.5f});
    Reals("Dens-2D", {1, 1});
    CREU2D(st);
    // CHADWS turns the spectrum named in the dialog, so Name still has to hold the one just
    // created.
    Real("Rot", rot);
    CHADWS(st);
    EXPECT_EQ(st, 0);
    for (float d : expect) {
      n = 10;
      EFGDWS(name, d, n, x.data(), y.data(), st);
      EXPECT_EQ(n, 1) << rot << " " << d;
    }
  }
  Text("Name", "NOPE");
  CHADWS(st);
  EXPECT_EQ(st, 1);
  // The name is printed padded to 8 characters: four blanks after NOPE, then the one that
  // separates the words.
  EXPECT_TRUE(Said("Directional wave spectrum named NOPE     does not exist"));
}

// A directional spectrum whose stores fill the common area keeps the
// headings stored before the one that failed, and notes that it changed
// stored data, so that callback dispatch journals the command it ends.
TEST_F(Spectra, ADirectionalSpectrumThatFillsTheCommonAreaNotesWhatItStored) {
  // The set-up again, in a common area of two pages beyond what it holds.
  Use(1);
  std::string text(80, ' '), t1(20, ' '), t2(20, ' '), t3(20, ' '), t4(20, ' ');
  int mxtab = 0, mxfld = 0, msdir = 0, szdir = 0, sddir = 0, nddir = 0;
  // Asked while the database is still open, as szdir gives the size on which the new common area
  // is based.
  DSDIRQ(FText(text), FText(t1), FText(t2), FText(t3), FText(t4), mxtab, mxfld, msdir, szdir, sddir, nddir);
  // Order matters: the database is closed before its file is removed, and the new size is set
  // before SetUp runs, which then starts without the old file.
  TearDown();
  std::filesystem::remove(dir_.file("COMP.MOD"));
  common_words_ = szdir + 2 * 4096;
  SetUp();
  std::vector<float> head, freq, dens;
  // 60 headings of 201 points give 24,120 frequencies and densities, far more than the 8,192 words
  // left free, so the stores run out part of the way through the headings.
  for (int h = 0; h < 60; ++h)
    for (int k = 0; k < 201; ++k) {
      head.push_back(static_cast<float>(h));
      freq.push_back(0.2f + 0.007f * static_cast<float>(k));
      dens.push_back(1.0f);
    }
  Text("Name", "FULL");
  Text("Descr", "");
  Reals("Head", head);
  Reals("Freq-2D", freq);
  Reals("Dens-2D", dens);
  int st = 9;
  const rt::CommandOutcome outcome;
  CREU2D(st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(outcome.Changed());
  EXPECT_FALSE(Said("Created user defined 2D wave spectrum:"));
  // The first heading stored, the last not.
  for (const auto& [h, stored] : {std::pair(0.0f, true), std::pair(59.0f, false)}) {
    // x starts at -1, which is no frequency of the table, so the last element matches only if the
    // whole heading was read back. All headings have the same 201 frequencies, so freq[200] serves
    // for both.
    std::vector<float> x(201, -1.0f), y(201);
    int n = 201;
    EFGDWS("FULL", h, n, x.data(), y.data(), st);
    EXPECT_EQ(x[200] == freq[200], stored) << h;
  }
}

TEST_F(Spectra, ChangeRecomputesInPlaceAndTheUpdateShowsThePanel) {
  const int body = BodyWithRange(0.3f, 1.3f);
  Text("Name", "JON");
  Text("Descr", "first");
  Real("JAlp", 0.01f);
  Real("JOmP", 0.6f);
  Real("JSAGam", 3.3f);
  Real("JSASiA", 0.07f);
  Real("JSASiB", 0.09f);
  int st = 9;
  CREJON(3, 2, st);
  ASSERT_EQ(st, 0);
  // Fills the dialog from the stored spectrum and names the panel parts to show and to clear. The
  // alpha and peak frequency form must be shown and the Hs and Tz form cleared.
  CHAWSP("Cha+Wsp+Upd", st);
  EXPECT_EQ(st, 0);
  std::vector<char> set(10 * 18), clr(10 * 18);
  int n = 0;
  XSGTVC("SetAppState", set.data(), 18, 10, n, st);
  // The lists come back as 18-character slots, so the first 36 characters are the first two names,
  // and slot 7 below is the eighth.
  EXPECT_EQ(std::string(set.data(), 36), Pad("SpcJonswap", 18) + Pad("JonOmega", 18));
  XSGTVC("ClrAppState", clr.data(), 18, 10, n, st);
  EXPECT_EQ(std::string(clr.data() + 7 * 18, 18), Pad("JonHsTz", 18));
  std::string alt(20, ' ');
  XSGTXT("SHsAl", FText(alt), st);
  EXPECT_EQ(alt, Pad("Alpha OmegaP", 20));
  float wp = 0;
  XSGREA("JOmP", wp, st);
  EXPECT_FLOAT_EQ(wp, 0.6f);

  Text("Descr", "second");
  Real("JOmP", 0.8f);
  CHAJON(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Current(), body);
  Use(1);
  // The change replaces the description line and the peak frequency, and keeps the axis title, the
  // parameter form 2 and the frequency range of the body.
  const Fun f = GetFunction("JON");
  EXPECT_EQ(f.text.substr(0, 72), Pad("second", 72));
  EXPECT_EQ(f.text.substr(72, 72), Pad("Angular Frequency (rad/s)", 72));
  EXPECT_FLOAT_EQ(f.par[3], 0.8f);
  EXPECT_EQ(f.par[8], 2.0f);
  EXPECT_FLOAT_EQ(f.x.front(), 0.3f);
  EXPECT_FLOAT_EQ(f.x.back(), 1.3f);

  Text("Name", "MISSING");
  CHAPM(st);
  EXPECT_EQ(st, 1);
  // This message prints the name padded to 8 characters, hence two blanks after MISSING; the one
  // from CHAWSP below prints it trimmed.
  EXPECT_TRUE(Said("Wave spectrum MISSING  does not exist"));
  CHAWSP("Cha+Wsp+Upd", st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("Change wave spectrum: Wave spectrum MISSING does not exists or is not supported by the"));
}

}  // namespace

// A wave spectrum's own definition (spectral_internal.h), by which the grid
// check takes its densities between the grid's frequencies: at the grid's
// frequencies it gives the stored densities, the two-peak spectrum keeping
// the levels of its grid on a finer set of frequencies; between them the
// formulas written out here, a user spectrum linear between its own
// points.
TEST_F(Spectra, ASpectrumsDefinitionGivesItsStoredDensitiesAndItsFormulaBetween) {
  // This body stays current for all cases, so each grid runs from 0.2 to 2.2 in steps of 0.01.
  BodyWithRange(0.2f, 2.2f);
  const double g = 9.81;
  // The JONSWAP form by its Phillips constant and peak frequency.
  const auto jonswap = [g](double w, const std::vector<float>& p) {
    // Parameter 3 is the peak frequency, 4 the Phillips constant, 5 the peak factor, and 6 and 7
    // the widths below and above the peak. Densities below a tenth of the peak frequency are 0.
    const double x = w / p[3], sigma = x < 1 ? p[6] : p[7];
    if (x < 0.1) return 0.0;
    return p[4] * g * g / std::pow(w, 5) * std::exp(-1.25 / std::pow(x, 4)) *
           std::pow(p[5], std::exp(-(x - 1) * (x - 1) / (2 * sigma * sigma)));
  };
  // One part of the Ochi-Hubble form.
  const auto ochi = [](double w, double hs, double tp, double l) {
    // With l = 1, c is 1.25 and the part reduces to the form in Pm above, with wp taken from the
    // peak period.
    const double wp = 2 * std::acos(-1.0) / tp, x = w / wp, c = (4 * l + 1) / 4;
    return hs * hs / (4 * wp * std::tgamma(l)) * std::pow(c, l) * std::pow(x, -(4 * l + 1)) *
           std::exp(-c / std::pow(x, 4));
  };
  // The user spectrum's points, none of them on the grid.
  const std::vector<float> uw = {0.2f, 0.513f, 0.6011f, 0.907f, 2.2f}, us = {0.0f, 0.4f, 3.0f, 0.2f, 0.0f};
  const auto user = [&](double w) {
    // Finds the interval that holds w, stopping at the last one. For w = 0.55, k is 1 and the
    // density 0.4 + 2.6 * 0.037 / 0.0881, about 1.492.
    std::size_t k = 0;
    while (k + 2 < uw.size() && w > uw[k + 1]) ++k;
    return us[k] + (us[k + 1] - us[k]) * (w - uw[k]) / (uw[k + 1] - uw[k]);
  };
  // create fills the dialog and runs the command; between gives the expected density from a
  // frequency and the stored parameters, which the JONSWAP cases need for their Phillips constant.
  const struct {
    const char* name;
    std::function<void(int&)> create;
    std::function<double(double, const std::vector<float>&)> between;  // none for the two-peak spectrum
  } cases[] = {
      {"PM",
       [this](int& st) {
         Real("PHs", 3.0f);
         Real("PTz", 8.0f);
         CREPM(3, st);
       },
       [](double w, const std::vector<float>&) { return w < 0.1 * 4.4610615 / 8 ? 0.0 : Pm(w, 3, 8); }},
      {"JSHSTZ",
       [this](int& st) {
         for (const auto& [k, v] :
              {std::pair{"JHs", 4.0f}, {"JTz", 8.0f}, {"JSHGam", 3.3f}, {"JSHSiA", 0.07f}, {"JSHSiB", 0.09f}})
           Real(k, v);
         CREJON(3, 1, st);
       },
       jonswap},
      {"JSALPHA",
       [this](int& st) {
         for (const auto& [k, v] :
              {std::pair{"JAlp", 0.004f}, {"JOmP", 0.5f}, {"JSAGam", 10.0f}, {"JSASiA", 0.07f}, {"JSASiB", 0.09f}})
           Real(k, v);
         CREJON(3, 2, st);
       },
       jonswap},
      {"ISSC",
       [this](int& st) {
         Real("IHs", 3.0f);
         Real("IT1", 7.0f);
         CREISS(3, st);
       },
       [](double w, const std::vector<float>&) {
         const double w1 = 2 * std::acos(-1.0) / 7, x = w / w1;
         return x < 0.1 ? 0.0 : 0.11086766 * 9 / w1 / std::pow(x, 5) * std::exp(-0.44347063 / std::pow(x, 4));
       }},
      {"THWIND",
       [this](int& st) {
         Real("THs", 4.0f);
         Real("TTp", 7.0f);
         CRETOR(3, st);
       },
       nullptr},
      {"THSWELL",
       [this](int& st) {
         Real("THs", 2.0f);
         Real("TTp", 15.0f);
         CRETOR(3, st);
       },
       nullptr},
      {"OCHI",
       [this](int& st) {
         // Each part has a height, a peak period and a shape: 2, 12 and 3 for the first, 3, 6 and
         // 1 for the second. The expected density is the sum of both.
         for (const auto& [k, v] : {std::pair{"OHHss", 2.0f},
                                    {"OHTps", 12.0f},
                                    {"OHShs", 3.0f},
                                    {"OHHsw", 3.0f},
                                    {"OHTpw", 6.0f},
                                    {"OHShw", 1.0f}})
           Real(k, v);
         CREOCH(3, st);
       },
       [&](double w, const std::vector<float>&) { return ochi(w, 2, 12, 3) + ochi(w, 3, 6, 1); }},
      {"USER",
       [&](int& st) {
         Reals("Freq", uw);
         Reals("Dens", us);
         CREUSR(st);
       },
       [&](double w, const std::vector<float>&) { return user(w); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text("Name", c.name);
    Text("Descr", "sea");
    int st = 9;
    c.create(st);
    ASSERT_EQ(st, 0);
    resp::compute::WaveSpectrum spec;
    ASSERT_TRUE(resp::compute::LoadSpectrum(c.name, spec));
    // Holds for the user spectrum too: it was entered with five points but is loaded on the grid.
    ASSERT_EQ(spec.w.size(), 201u);
    // The grid's frequencies and the midpoints between them.
    std::vector<float> x;
    // Grid frequencies land at even places and midpoints at odd ones, so point i is x[2 * i] and
    // the midpoint after it x[2 * i + 1], 401 values in all.
    for (std::size_t i = 0; i < spec.w.size(); ++i) {
      x.push_back(spec.w[i]);
      if (i + 1 < spec.w.size()) x.push_back(0.5f * (spec.w[i] + spec.w[i + 1]));
    }
    std::vector<float> d;
    ASSERT_TRUE(resp::compute::DefinedDensities(spec, x, d));
    ASSERT_EQ(d.size(), x.size());
    // Tolerances are scaled by the largest density, because the densities in the tails are close
    // to 0.
    double top = 0;
    for (float v : spec.s) top = std::max(top, static_cast<double>(v));
    for (std::size_t i = 0; i < spec.w.size(); ++i) EXPECT_NEAR(d[2 * i], spec.s[i], 1e-6 * top) << spec.w[i];
    if (!c.between) continue;
    double off_linear = 0;
    for (std::size_t i = 0; i + 1 < spec.w.size(); ++i) {
      const double mid = x[2 * i + 1], want = c.between(mid, spec.par);
      EXPECT_NEAR(d[2 * i + 1], want, 2e-5 * top) << mid;
      // For the user spectrum the two differ where one of its points falls inside a grid step, as
      // 0.513 does between 0.51 and 0.52.
      off_linear = std::max(off_linear, std::fabs(want - 0.5 * (spec.s[i] + spec.s[i + 1])));
    }
    // Between the grid's frequencies the definition is not the grid's line.
    EXPECT_GT(off_linear, 2e-4 * top);
  }
  // The general gamma spectrum has a closed form instead, a directional
  // one its own frequencies: neither has such a definition.
  for (const char* type : {"WAV-SPC-GAMMA", "WAV-SPC-US2D"}) {
    resp::compute::WaveSpectrum spec;
    spec.type = type;
    // Nine values cover parameters 0 to 8, so the refusal is for the type and not for a parameter
    // list that is too short.
    spec.par.assign(9, 1.0f);
    std::vector<float> d;
    EXPECT_FALSE(resp::compute::DefinedDensities(spec, {0.5f}, d)) << type;
  }
}
