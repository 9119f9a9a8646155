// FILE READ of WAMIT output files written by the generator: the stored
// transfer functions and matrices against the file values times their
// scale factors, the variants of the file set, and damaged files.
#include "response/app/wamit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "response/app/file_read.h"
#include "response/app/tests/file_read_fixture.h"
#include "response/app/tests/wamit_files.h"
#include "response/store/matrices.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace resp::test {
namespace {

// Checks that WAMIT files are imported with the right values, units and places. Most tests
// describe a file set, have Read write it and run the import command, and then fetch the stored
// functions and matrices. Expected numbers come from the generator's value formula times a scale
// factor built from this density, gravity and the characteristic length. Because the formula gives
// the indices different weights, a value taken from a wrong line or column normally fails too. The
// last two tests call the free-surface reader and the scaling routines directly, without the
// import command.
constexpr double kRho = 1025.0, kPi = 3.14159265358979;

class Wamit : public FileReadTest {
 protected:
  void SetUp() override {
    FileReadTest::SetUp();
    // The import keeps state outside the fixture, such as its scale factors, and a test must not
    // inherit it from the one before.
    resp::wamit::ResetForTests();
  }
  // Writes the set under NAME and runs the import, returning 0 on success and 1 when it was
  // aborted. Messages are cleared just before, so Said and Lines answer for this import alone.
  int Read(const WamitSet& s, const std::string& name = "RUN") {
    WriteWamit(s, dir_.file(name));
    test_stub::ClearCaptured();
    return Command(name, "WAMIT files");
  }
  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static std::string Lines() { return ::testing::PrintToString(test_stub::CapturedLines()); }
  // Counts the records of the data set table, which is held in directory 1, and then restores the
  // current directory because the tests check that as well. A database without an imported body
  // gives 1.
  static int DataSets() {
    int st = 0, t = 0, fld = 0, kind = 0, n = 0, cur = 0;
    GETCDR(cur);
    SETCDR(1, st);
    DSNAME(FPadded("SUP.NAM", 16), t, fld, kind, st);
    DSNREC(t, n);
    SETCDR(cur, st);
    return n;
  }
};

// Returns the number of directions stored for a function, or -1 if they cannot be read. The
// buffers hold 360 entries, the largest number of wave directions the import accepts.
int Directions(const std::string& name) {
  int nd = 0, nf = 0, st = 0;
  std::vector<float> dirs(360), fros(360);
  TRFDFR(name, nd, dirs, nf, fros, st);
  return st == 0 ? nd : -1;
}

double Omega(double period) { return 2 * kPi / period; }

// The stored function NAME at DIR equals F(period index) at each period,
// in ascending frequency.
void ExpectFunction(const std::string& name, float dir, const WamitSet& s,
                    const std::function<std::pair<double, double>(int p)>& f) {
  SCOPED_TRACE(name + " at " + std::to_string(dir));
  const Tf t = Get(name, dir, 0.0f);
  ASSERT_EQ(t.status, 0);
  ASSERT_EQ(t.n, static_cast<int>(s.periods.size()));
  for (int k = 0; k < t.n; ++k) {
    // Periods of 4, 8 and 16 s mean falling frequencies of 1.571, 0.785 and 0.393, whereas the
    // store has them rising. So k = 0 is compared with period index 2, the 16 s lines.
    const int p = t.n - 1 - k;  // periods descend in the file
    const auto [re, im] = f(p);
    EXPECT_NEAR(t.f[k], Omega(s.periods[p]), 1e-5);
    // The relative part allows for storage in single precision; the small absolute part keeps the
    // tolerance above zero where the expected value is 0, as in the imaginary part of the drift
    // forces.
    EXPECT_NEAR(t.re[k], re, 1e-6 * std::fabs(re) + 1e-9) << k;
    EXPECT_NEAR(t.im[k], im, 1e-6 * std::fabs(im) + 1e-9) << k;
  }
}

TEST_F(Wamit, FullSetStoresTheScaledValues) {
  const WamitSet s;
  ASSERT_EQ(Read(s), 0) << Lines();
  EXPECT_TRUE(Said("Gravity and characteristic length read from WAMIT files."));
  // rg is density times gravity, the factor shared by forces, pressures and drift forces. No wave
  // amplitude appears below because the expected values are for an amplitude of 1.
  const double l = s.length, g = s.gravity, rg = kRho * g;
  float gravity = 0, clen[2] = {};
  int n = 0, st = 0;
  DAGERC("GRAVITY", gravity);
  DAGERA("CHAR LENGTH", 2, 1, n, clen, st);
  EXPECT_FLOAT_EQ(gravity, static_cast<float>(g));
  EXPECT_FLOAT_EQ(clen[0], static_cast<float>(l));
  EXPECT_FLOAT_EQ(clen[1], static_cast<float>(l));  // the body's data set
  // The common data set and the new body, whose directory 2 is left current after a successful
  // import.
  EXPECT_EQ(DataSets(), 2);
  EXPECT_EQ(CurrentDirectory(), 2);
  const char* const motion[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
  for (int h = 0; h < 2; ++h) {
    const float dir = static_cast<float>(s.headings[h]);
    // Gives the expected value as a function of the period index, for quantities whose factor does
    // not depend on frequency. The indices and the factor are captured by value, as the returned
    // function outlives this call.
    auto file = [&](const char* e, int a, int b, double f) {
      return [=, &s](int p) {
        (void)s;
        return std::pair{WamitValue(e, p, h, a, b, false) * f, WamitValue(e, p, h, a, b, true) * f};
      };
    };
    for (int m = 1; m <= 6; ++m) {
      // Forces scale with rho g l^2, and the moments of modes 4 to 6 with one more length.
      ExpectFunction("FORCE" + std::to_string(m), dir, s, file("3", m, 0, rg * l * l * (m <= 3 ? 1 : l)));
      // Translations are stored as they stand, while rotations are divided by the length.
      ExpectFunction(motion[m - 1], dir, s, file("4", m, 0, m <= 3 ? 1 : 1 / l));
      // The drift files hold every pair of headings, and just the lines with two equal headings
      // are stored, so the second heading index is h as well. Drift results have no imaginary
      // part.
      ExpectFunction("DRIFT" + std::to_string(m), dir, s, [&, m](int p) {
        return std::pair{WamitValue("9", p, h, m, h, false) * rg * l * (m <= 3 ? 1 : l), 0.0};
      });
    }
    // The .8 file has modes 1, 2 and 6 only. The last of them, at k = 2, is a moment and takes the
    // extra length.
    const int hd[3] = {1, 2, 6};
    for (int k = 0; k < 3; ++k)
      ExpectFunction("HDRFT" + std::to_string(hd[k]), dir, s, [&, k](int p) {
        return std::pair{WamitValue("8", p, h, hd[k], h, false) * rg * l * (k < 2 ? 1 : l), 0.0};
      });
    for (int q = 1; q <= 2; ++q) {
      ExpectFunction("PRES" + std::to_string(q), dir, s, file("6", q, 0, rg));
      const char* ext[3] = {"7x", "7y", "7z"};
      for (int c = 0; c < 3; ++c)
        ExpectFunction("PVEL" + std::to_string(q) + std::to_string(c + 1), dir, s, [&, q, c](int p) {
          // The factor g / (l w) changes with the period, so the general lambda is not used. The
          // expected pair is the file value times i: (a + ib) i = -b + ia.
          const double f = g / (l * Omega(s.periods[p]));
          return std::pair{-WamitValue(ext[c], p, h, q, 0, true) * f, WamitValue(ext[c], p, h, q, 0, false) * f};
        });
    }
    // The first point lies at z = 0, so its pressure result is also stored as a surface elevation,
    // with factor 1 instead of rho g.
    ExpectFunction("ELEV1", dir, s, file("6", 1, 0, 1.0));
    for (int i = 1; i <= 2; ++i)
      for (int k = 1; k <= 3; ++k)
        ExpectFunction("PS" + std::to_string(i) + "P" + std::to_string(k), dir, s, file("5p", i, k, rg));
  }
  EXPECT_NE(Get("ELEV2", 0.0f, 0.0f).status, 0);  // below the surface
  // Heading 45 is not in the files; asking for it must fail and not return a neighbouring
  // direction.
  EXPECT_NE(Get("FORCE1", 45.0f, 0.0f).status, 0);
  // Specific points from the coordinates file.
  SETCDR(1, st);
  // The points are kept in the common directory, and their coordinates are stored without scaling
  // by the characteristic length.
  for (int q = 0; q < 2; ++q) {
    std::string txt(72, ' ');
    float xyz[3] = {};
    GETSPP("FKPT" + std::to_string(q + 1), FText(txt), xyz, st);
    EXPECT_EQ(st, 0);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(xyz[c], static_cast<float>(s.points[q][c]));
  }
  // Added mass and potential damping at every frequency; element (r, c)
  // at (c - 1) * 6 + r - 1.
  SETCDR(2, st);
  for (const char* kind : {"ADDMASS", "POTENTIA"}) {
    const bool damp = kind[0] == 'P';
    std::vector<float> frq(201);
    // Passes the capacity of the array in and receives the number of frequencies back.
    int nf = 201;
    MATFRQ("     ", kind, nf, frq.data(), st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(nf, 3);
    for (int p = 0; p < 3; ++p) {
      float m[36];
      int nr = 6, nc = 6;
      const double w = Omega(s.periods[p]);
      GETMAT("     ", kind, static_cast<float>(w), nr, nc, m, st);
      ASSERT_EQ(st, 0);
      for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c) {
          // The power of the length is 3, plus one for each rotational index: element (1,1) takes
          // l^3, (1,5) l^4 and (5,5) l^5. Damping is also multiplied by the frequency.
          const double f = kRho * std::pow(l, 3 + (r > 3) + (c > 3)) * (damp ? w : 1.0);
          // Row and column have different weights in the file value, 0.0012 for (1,2) against
          // 0.0021 for (2,1), so a transposed matrix is noticed.
          const double v = WamitValue("1", p, 0, r, c, damp) * f;
          EXPECT_NEAR(m[(c - 1) * 6 + r - 1], v, 1e-6 * std::fabs(v)) << kind << " " << p << " " << r << c;
        }
    }
  }
}

// One file set with the expected status, messages, and the functions that must or must not be
// found at heading 0 afterwards.
struct Variant {
  const char* what;
  WamitSet set;
  int status;
  std::vector<std::string> said;
  std::vector<std::string> stored, absent;
};

WamitSet With(std::vector<std::string> files, bool gdf = true, int modes = 6) {
  WamitSet s;
  s.files = std::move(files);
  s.gdf = gdf;
  s.modes = modes;
  return s;
}

TEST_F(Wamit, VariantsOfTheFileSet) {
  const std::vector<Variant> cases = {
      {"no geometry file",
       With({"3"}, false),
       0,
       {"Default values for gravity and characteristic length used.", "Gravity:"},
       {"FORCE1"},
       {"SURGE"}},
      {"forces from .3 when .2 exists too", With({"2", "3"}), 0, {}, {"FORCE1"}, {}},
      {"motions only", With({"4"}), 0, {}, {"SURGE", "YAW"}, {"FORCE1"}},
      {"no forces or motions",
       With({"1", "6"}),
       1,
       {"Error locating WAMIT results file:", "Transfer of data requires that FORCES or MOTIONS exist"},
       {},
       {}},
      {"modes 7 to 12",
       With({"3", "4"}, true, 12),
       0,
       {"Multi body results from WAMIT cannot be", "converted. Mode number   7 is skipped"},
       {"FORCE6", "YAW"},
       {}},
  };
  int k = 0;
  for (const Variant& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends the current database and starts a fresh one for each variant, so that a function stored
    // by an earlier one cannot satisfy or spoil the checks. The pair leaves a database open for
    // the framework's own TearDown.
    TearDown();
    SetUp();
    float gravity = 0;
    // The default is noted before the import; without a geometry file it must be the same
    // afterwards.
    DAGERC("GRAVITY", gravity);
    EXPECT_EQ(Read(c.set, "V" + std::to_string(++k)), c.status) << Lines();
    for (const std::string& t : c.said) EXPECT_TRUE(Said(t)) << t << Lines();
    for (const std::string& t : c.stored) EXPECT_EQ(Get(t, 0.0f, 0.0f).status, 0) << t;
    for (const std::string& t : c.absent) EXPECT_NE(Get(t, 0.0f, 0.0f).status, 0) << t;
    if (!c.set.gdf) {
      float g = 0;
      DAGERC("GRAVITY", g);
      EXPECT_EQ(g, gravity);
    }
  }
  // Forces from .3, not .2; modes above 6 reported once.
  TearDown();
  SetUp();
  WamitSet both = With({"2", "3"}, true, 12);
  ASSERT_EQ(Read(both, "BOTH"), 0);
  const Tf t = Get("FORCE1", 0.0f, 0.0f);
  const double f = kRho * both.gravity * both.length * both.length;
  // Index 2 is the highest frequency and so the first period of the file, 4 s. The .3 value there
  // is 3 + 0.1 + 0.01 + 0.001 = 3.111, against 2.111 in .2, which shows which file was used.
  EXPECT_FLOAT_EQ(t.re[2], static_cast<float>(WamitValue("3", 0, 0, 1, 0, false) * f));
  // Modes 7 to 12 occur at every period and heading, yet the message must come a single time.
  int reported = 0;
  for (const std::string& l : test_stub::CapturedLines()) reported += l.find("Multi body results") != std::string::npos;
  EXPECT_EQ(reported, 1);
}

TEST_F(Wamit, HeadingsWithinTheToleranceAreOneDirection) {
  WamitSet s = With({"3"});
  // The second heading is 0.004 degrees off and counts as the same direction; at 0.01 degrees,
  // further down, it must become a direction of its own.
  s.headings = {90, 90.004};
  ASSERT_EQ(Read(s), 0) << Lines();
  const Tf t = Get("FORCE1", 90.0f, 0.0f);
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.n, 3);  // one case per period: the second heading's lines land on the first
  EXPECT_EQ(Directions("FORCE1"), 1);
  s.headings = {90, 90.01};
  TearDown();
  SetUp();
  ASSERT_EQ(Read(s, "APART"), 0);
  EXPECT_EQ(Directions("FORCE1"), 2);
}

// A damaged file: its text replaced in one line.
struct Damage {
  const char* what;
  std::string ext;
  int line;  // from 1; 0 appends
  std::string text;
  std::vector<std::string> said;
};

TEST_F(Wamit, DamagedFilesAbortTheImportAndStoreNothing) {
  const std::string lead = "Error detected when transferring";
  // The replaced lines keep the layout of their file, so each case breaks one rule. 1E39 is a
  // valid number but exceeds the single precision limit of about 3.4E38. Panel indices 400 and 400
  // span 400 * 400 = 160000 pairs, above the capacity of 100000. Cases that need another file as
  // reference, such as a period not among the cases, change a file that is matched against the
  // forces or motions.
  const std::vector<Damage> cases = {
      {"a word",
       "3",
       2,
       " 4.0 0.0 abc 1 1 1 1",
       {"Line        2 of the WAMIT file", "cannot be read as numbers", lead}},
      {"too few numbers", "4", 1, " 4.0 0.0 1", {"holds too few numbers"}},
      {"period zero", "3", 3, " 0.0 0.0 1 1 0 1 1", {"holds a period that is not positive"}},
      {"negative period",
       "1",
       1,
       " -1 1 1 1 1",
       {"holds a period that is not positive", "matrix data from WAMIT files."}},
      {"mode 61", "3", 1, " 4.0 0.0 61 1 0 1 1", {"holds a mode number outside 1 to 60"}},
      {"overflowing value", "3", 1, " 4.0 0.0 1 1 0 1E39 1", {"cannot be read as numbers"}},
      {"heading not among the cases",
       "4",
       1,
       " 4.0 45.0 1 1 0 1 1",
       {"Error detected when matching directions and", "motions from WAMIT files."}},
      {"period not among the cases",
       "1",
       1,
       " 5.0 1 1 1 1",
       {"Error detected when matching frequencies. No", "matrix data from WAMIT files."}},
      {"a repeated line", "6", 0, " 4.0 0.0 1 1 0 1 1", {"repeats a result already read"}},
      {"a velocity line of another point",
       "7y",
       1,
       " 16.0 0.0 2 1 0 1 1",
       {"does not match the line of the velocity file of the x-direction", "fluid velocities from WAMIT files."}},
      {"a geometry file without numbers", "GDF", 2, " length gravity", {"cannot be read as numbers"}},
      {"a panel index pair beyond the capacity",
       "5p",
       1,
       " 4.0 0.0 400 400 1 0 1 1",
       {"gives more than 100000 panel index pairs"}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const WamitSet s;
    const std::string stem = dir_.file("BAD");
    WriteWamit(s, stem);
    // The whole file is read and closed first, because opening it for output empties it.
    std::vector<std::string> lines;
    {
      std::ifstream in(stem + "." + c.ext);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    // The appended line repeats the first result of a complete file; otherwise the line numbers of
    // the table, which count from 1, are turned into an index.
    if (c.line == 0)
      lines.push_back(c.text);
    else
      lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    {
      // The inner block closes the stream, so the text is on disk before the import opens the
      // file.
      std::ofstream out(stem + "." + c.ext);
      for (const std::string& l : lines) out << l << "\n";
    }
    test_stub::ClearCaptured();
    EXPECT_EQ(Command("BAD", "WAMIT files"), 1);
    for (const std::string& t : c.said) EXPECT_TRUE(Said(t)) << t << Lines();
    EXPECT_TRUE(Said("The operation has been aborted.")) << Lines();
    // An aborted import must remove what it had begun: the common data set alone remains, and its
    // directory is current again.
    EXPECT_EQ(DataSets(), 1);
    EXPECT_EQ(CurrentDirectory(), 1);
  }
}

TEST_F(Wamit, CapacitiesOfTheResultCases) {
  WamitSet s = With({"4"}, true, 1);
  // Adds 0 to 180 in steps of 0.5 to the default headings 0 and 90. These two occur again in the
  // series, so 361 different directions result, one more than the limit.
  for (int d = 0; d <= 360; ++d) s.headings.push_back(d * 0.5);
  s.periods = {10};
  EXPECT_EQ(Read(s), 1);
  EXPECT_TRUE(Said("gives more than 360 wave directions")) << Lines();
  // Back to one heading, so that the 202 periods are what exceeds the limit of 201 frequencies.
  s.headings = {0};
  s.periods.clear();
  for (int p = 1; p <= 202; ++p) s.periods.push_back(1.0 + 0.1 * p);
  EXPECT_EQ(Read(s), 1);
  EXPECT_TRUE(Said("gives more than 201 frequencies"));
  EXPECT_EQ(DataSets(), 1);
}

// The free-surface points of a field-point file, which the import itself
// never names: elevations in records of at most 338 points, the count in the
// first record of a case only; the field points get pressure records and
// coordinates from their index.
TEST_F(Wamit, FreeSurfacePointsInRecordsOf338) {
  // The file-handling routines are called directly here, so the test itself has to open and
  // initialise the result file that the import command would provide.
  std::string st8 = "SCRATCH ";
  OPEN73(1, "", "", ".KIN", FText(st8));
  int in = 1, out = 1, ierr = 0;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  RIFPTB(ierr);
  ASSERT_EQ(ierr, 0);
  const std::string path = dir_.file("FREE.6");
  {
    std::ofstream o(path);
    // Point p has the real part p and the imaginary part -p, so a stored value tells which line it
    // came from.
    for (int p = 1; p <= 341; ++p) o << " 6.0 90.0 " << p << " 1 0 " << p << " " << -p << "\n";
  }
  int ios = 0;
  BROPRD(36, dir_.dir(), "FREE", ".6", " ", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  // Density 1000, length 2, amplitude 1 and gravity 10 give a pressure factor of 1000 * 10 = 10000
  // and leave elevations unchanged.
  RWDIMI(1000.0f, 2.0f, 1.0f, 10.0f, 1.0f);
  const resp::wamit::Case c{static_cast<float>(kPi / 2), static_cast<float>(Omega(6.0)), 1, 1};
  int npoint = 0, st = 9;
  // Point 1 is taken as a field point and the following 340 as free-surface points, 341 in total.
  WAMFLP(36, -1, 340, npoint, 1, &c, 0.005f, 0.001f, st);
  rt::CloseUnit(36);
  ASSERT_EQ(st, 0) << Lines();
  EXPECT_EQ(npoint, 341);
  std::vector<float> w(2000);
  for (int rec = 1; rec <= 2; ++rec) {
    const int ref[2] = {1, rec};
    int nw = 0;
    GRES73("WSURFACE", nw, ref, 2, w.data(), 2000, ierr);
    ASSERT_EQ(ierr, 0) << rec;
    // 340 points fill one record of 338 and leave 2 for the second.
    const int n = rec == 1 ? 338 : 2;
    // Each point takes three numbers after eight leading ones: 3 * 338 + 8 = 1022 in the first
    // record and 3 * 2 + 8 = 14 in the second.
    EXPECT_EQ(nw, 3 * n + 8);
    EXPECT_EQ(w[3], rec == 1 ? 340.0f : 0.0f);
    const int first = rec == 1 ? 2 : 340;  // the WAMIT index of its first point
    // Surface points are numbered from 1 after the single field point, so the second record begins
    // with WAMIT point 340 as surface point 339.
    EXPECT_EQ(w[8], static_cast<float>(first - 1));
    EXPECT_EQ(w[9], static_cast<float>(first));  // times the amplitude 1
    EXPECT_EQ(w[10], static_cast<float>(-first));
  }
  const int field[2] = {1, 1};
  int nw = 0;
  GRES73("WFLUIDKN", nw, field, 2, w.data(), 2000, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(w[4], 1.0f * 1000.0f * 10.0f);  // pressure times rho g
  const int point[1] = {1};
  GRES73("WFKPOINT", nw, point, 1, w.data(), 2000, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(w[2], 1.0f);
  EXPECT_EQ(w[4], 1.0f);
}

TEST_F(Wamit, ScaleFactors) {
  float f[3];
  // No scaling data has been given since the reset in SetUp, so the routine must report this and
  // return the value that marks a missing factor.
  RWDIMF("WAMIT-TO-DIM", "FORCE", 1.0f, f);
  EXPECT_EQ(f[0], -999999.0f);
  EXPECT_TRUE(Said("The WAMIT scaling sub-system"));
  // The values differ from one another, so a factor with a wrong power or a missing term will
  // generally not match by chance.
  const float rho = 2, l = 3, a = 0.5f, g = 5, w = 7;
  RWDIMI(rho, l, a, g, 1.0f);
  // The factors go by the number of rotational indices: f1 for none, f2 for one and f3 for two.
  // -999999 marks a combination that the quantity does not have.
  struct Row {
    const char* q;
    double f1, f2, f3;
  };
  // FORCE, for example, is 2 * 5 * 0.5 * 9 = 45 and its moment 45 * 3 = 135. SPEED is not a known
  // quantity, so none of its three factors exists.
  const Row rows[] = {
      {"ADDED-MASS", rho * l * l * l, rho * l * l * l * l, rho * l * l * l * l * l},
      {"ADDED-DAMP", rho * l * l * l * w, rho * l * l * l * l * w, rho * l * l * l * l * l * w},
      {"FORCE", rho * g * a * l * l, rho * g * a * l * l * l, -999999},
      {"PRESSURE", rho * g * a, -999999, -999999},
      {"MOTION", a, a / l, -999999},
      {"VELOCITY", g * a / (l * w), -999999, -999999},
      {"DRIFT", rho * g * a * a * l, rho * g * a * a * l * l, -999999},
      {"FORCE2", rho * g * a * a * l, rho * g * a * a * l * l, -999999},
      {"MOTION2", a * a / l, a * a / (l * l), -999999},
      {"PRESS2", rho * g * a * a / l, -999999, -999999},
      {"SPEED", -999999, -999999, -999999},
  };
  for (const Row& r : rows) {
    // The frequency is passed for every quantity but enters only the damping and velocity factors.
    RWDIMF("WAMIT-TO-DIM", r.q, w, f);
    EXPECT_FLOAT_EQ(f[0], static_cast<float>(r.f1)) << r.q;
    EXPECT_FLOAT_EQ(f[1], static_cast<float>(r.f2)) << r.q;
    EXPECT_FLOAT_EQ(f[2], static_cast<float>(r.f3)) << r.q;
  }
}

}  // namespace
}  // namespace resp::test
