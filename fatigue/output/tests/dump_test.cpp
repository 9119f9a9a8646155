#include "fatigue/output/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/tests/output_fixture.h"

namespace sf::test {
namespace {

class Dump : public OutputRun {
 protected:
  // Every dump option on, files D*.lis, NLEV levels.
  static void Options(int nlev, bool all = true) {
    RunParameters& p = RunPar();
    p.dump_options.fill(false);
    for (int i : {0, 10, 11}) p.dump_options[static_cast<size_t>(i)] = true;
    if (all)
      for (int i : {1, 2, 3, 4, 5, 9}) p.dump_options[static_cast<size_t>(i)] = true;
    p.exceedence_levels = nlev;
    p.new_dump_file = true;
    for (const char* k : {"DMP", "PEX"}) {
      DACHTC(std::string(k) + " FIL PRFX", " ");
      DACHTC(std::string(k) + " FIL NAME", std::string("D") + k);
      DACHTC(std::string(k) + " FIL EXT ", "lis");
    }
  }
  // PRINT FATIGUE-RESULTS-DUMP of run NAME, elements SELECTION.
  static int Print(const std::string& name, const std::string& selection) {
    RunParameters& p = RunPar();
    p.run_name.set(std::string(8 - name.size(), ' ') + name);
    Put("MemNam", selection);
    p.dump_in_progress = true;
    p.dump_requested = false;
    int st = 0;
    SFPDMP(st);
    p.dump_in_progress = false;
    return st;
  }
};

size_t IndexOf(const std::vector<std::string>& l, const std::string& text, size_t from = 0) {
  for (size_t i = from; i < l.size(); ++i)
    if (l[i].find(text) != std::string::npos) return i;
  return l.size();
}

TEST_F(Dump, BannersAndSectionsInOrder) {
  Model({});
  ASSERT_EQ(RunElements("R1"), 0);
  Options(11);
  ASSERT_EQ(Print("R1", "2"), 0);
  const std::vector<std::string> d = FileLines("DDMP.lis"), x = FileLines("DPEX.lis");
  ASSERT_GT(d.size(), 20u);
  const std::string edge = " " + std::string(63, '*');
  const std::vector<std::string> banner = {
      "",
      "",
      edge,
      " **" + std::string(59, ' ') + "**",
      " **" + std::string(24, ' ') + "V E R G O L" + std::string(24, ' ') + "**",
      " **" + std::string(59, ' ') + "**",
      " **          F A T I G U E  C H E C K  R E S U L T S          **",
      " **" + std::string(28, ' ') + "O F" + std::string(28, ' ') + "**",
      " **" + std::string(22, ' ') + "E L E M E N T S" + std::string(22, ' ') + "**",
      " **" + std::string(59, ' ') + "**",
      " **          RUN      : R1      " + std::string(30, ' ') + "**",
      " **          DATE/TIME: 2009-12-11 14:05:09" + std::string(19, ' ') + "**",
      " **" + std::string(59, ' ') + "**",
      edge,
      "",
      "PRINT OF:"};
  for (size_t i = 0; i < banner.size(); ++i) {
    EXPECT_EQ(d[i], banner[i]) << i;
    EXPECT_EQ(x[i], banner[i]) << i;
  }
  EXPECT_EQ(d[16], "- STRESS TRANSFER FUNCTIONS");
  EXPECT_EQ(d[17], "- MOMENTS OF RESPONSE SPECTRUM");
  EXPECT_EQ(d[18], "- DAMAGES");
  EXPECT_EQ(d[19], "STRESSES OF ELEMENT STRESS POINTS ARE USED");
  EXPECT_EQ(x[16], "- STRESS RANGES");
  EXPECT_EQ(x[17], "- PROBABILITIES OF EXCEEDENCES");
  // The DMP sections of each position in order; the element banner once.
  EXPECT_EQ(IndexOf(d, " ******************* Element       2"), d.size());
  EXPECT_LT(IndexOf(d, " *********************** Element       2 ***********************"), d.size());
  size_t at = 0;
  for (int p = 1; p <= 8; ++p) {
    SCOPED_TRACE(p);
    for (const char* title : {"Stress transfer functions", "Moments of response spectrum", "Damage per seastate",
                              "Damage per direction", "Damage per position"}) {
      const size_t next = IndexOf(d, title, at);
      ASSERT_LT(next, d.size()) << title;
      at = next + 1;
    }
  }
  EXPECT_EQ(IndexOf(d, "Stress transfer functions", at), d.size());
  // The PEX point header and the sections of each position.
  const size_t h = IndexOf(x, "Element      Positions    Exceedence levels   Design fatigue life");
  ASSERT_LT(h, x.size());
  EXPECT_EQ(Numbers(x[h + 1]).size(), 4u);
  at = h;
  for (int p = 1; p <= 8; ++p)
    for (const char* title : {"Wavedir Level", "Accumulated", "probability", "Cycles/year", "Fitting two and two"}) {
      const size_t next = IndexOf(x, title, at);
      ASSERT_LT(next, x.size()) << title << " " << p;
      at = next + 1;
    }
}

TEST_F(Dump, SingleSeaStateFollowsRayleigh) {
  example::ModelOptions o;
  o.angles = {0.0};
  o.uniform = true;
  Model(o, {{3.0f, 8.0f, 1.0f}});
  ASSERT_EQ(RunElements("R1"), 0);
  const int nlev = 11;
  Options(nlev, false);
  RunPar().dump_options[9] = true;
  ASSERT_EQ(Print("R1", "1"), 0);
  const std::vector<std::string> x = FileLines("DPEX.lis");
  const WorkArrays& w = Work();
  const double m0 = w.moment_m0[0], m2 = w.moment_m2[0];
  const float dfl = Real(F("RUN.DFL"), FindText(F("RUN.NAM"), "      R1"));
  const double n = dfl * 3.1536e7 / (2 * M_PI * std::sqrt(m0 / m2));
  const double smax = std::sqrt(2 * m0 * std::log(n));
  // The accumulated exceedances of position 1.
  size_t at = IndexOf(x, "Accumulated");
  ASSERT_LT(at, x.size());
  std::vector<double> s(nlev + 1), ex(nlev + 1);
  // Rows of element "1": name, position, then the values.
  for (int k = 1; k <= nlev; ++k) {
    const std::vector<double> v = Numbers(x[at + 1 + k]);
    ASSERT_EQ(v.size(), 5u) << x[at + 1 + k];
    EXPECT_EQ(v[2], k);
    s[k] = v[3] / 2;
    ex[k] = v[4];
    EXPECT_NEAR(s[k], (nlev - k) * smax / (nlev - 1), 1e-5 * smax);
    EXPECT_NEAR(ex[k], n * std::exp(-s[k] * s[k] / (2 * m0)), 1e-5 * n);
  }
  // Probabilities and the ranges at fixed probabilities.
  at = IndexOf(x, "probability", at);
  for (int k = 1; k <= nlev; ++k) EXPECT_NEAR(Numbers(x[at + k])[4], ex[k] / n, 1e-5);
  at = IndexOf(x, "exceedences", at);
  for (int e = 0; e < 8; ++e) {
    const std::vector<double> v = Numbers(x[at + 1 + e]);
    ASSERT_EQ(v.size(), 5u);
    const double p = std::pow(10.0, e - 8);
    EXPECT_NEAR(v[2], p, 1e-6 * p);
    int j = nlev - 1;
    for (int k = 1; k <= nlev - 1; ++k)
      if (ex[k] / n > p) {
        j = k;
        break;
      }
    const int i = j == 1 ? 1 : j - 1;
    j = j == 1 ? 2 : j;
    const double range =
        2 * (s[j] + (std::log(ex[j]) - std::log(p * n)) * (s[i] - s[j]) / (std::log(ex[j]) - std::log(ex[i])));
    EXPECT_NEAR(v[3], range, 1e-5 * 2 * smax) << e;
    EXPECT_NEAR(v[4], p * n, 1e-5 * p * n);
  }
  // Two-level Weibull fits of a Rayleigh law: shape 2, scale 2 sqrt(2 m0).
  at = IndexOf(x, "Fitting two and two", at);
  for (int i = 1; i <= nlev - 2; ++i) {
    const std::vector<double> v = Numbers(x[at + 1 + i]);
    ASSERT_EQ(v.size(), 4u) << x[at + 1 + i];
    EXPECT_EQ(v[0], i);
    if (i == 1 && ex[1] / n >= 1) continue;
    EXPECT_NEAR(v[2], 2 * std::sqrt(2 * m0), 1e-4 * 2 * std::sqrt(2 * m0)) << i;
    EXPECT_NEAR(v[3], 2.0, 1e-4) << i;
  }
}

// No option: nothing written. An element the model lacks refuses the print.
TEST_F(Dump, NothingToDumpAndUnknownElements) {
  Model({});
  ASSERT_EQ(RunElements("R1"), 0);
  Options(11);
  RunPar().dump_options.fill(false);
  EXPECT_EQ(Print("R1", "1"), 0);
  EXPECT_TRUE(FileLines("DDMP.lis").empty());
  Options(11);
  EXPECT_EQ(Print("R1", "99"), 1);
  EXPECT_TRUE(FileLines("DDMP.lis").size() < 30u);
}

// The lines from the first holding FROM up to the next holding UNTIL (or
// the end), without the empty lines at its end.
std::vector<std::string> Block(const std::vector<std::string>& l, const std::string& from, const std::string& until) {
  const size_t a = IndexOf(l, from);
  if (a == l.size()) return {};
  size_t b = IndexOf(l, until, a + 1);
  while (b > a + 1 && l[b - 1].empty()) --b;
  return {l.begin() + static_cast<std::ptrdiff_t>(a), l.begin() + static_cast<std::ptrdiff_t>(b)};
}

size_t Count(const std::vector<std::string>& l, const std::string& text) {
  size_t n = 0;
  for (const std::string& s : l) n += s.find(text) != std::string::npos;
  return n;
}

// Stresses of 5E10 N/m^2, whose moments m0 and m4 no single holds the
// product of: the period and the bandwidth of the moments row are those of
// its printed moments, formed here in double precision (m0 and m2 are
// bounded by 1E18, so the bandwidth is just below 1).
TEST_F(Dump, MomentsOfLargeStressesGiveTheirPeriodAndBandwidth) {
  example::ModelOptions o;
  o.angles = {0.0};
  o.uniform = true;
  o.amplitude = 5.0e10;
  Model(o, {{3.0f, 8.0f, 1.0f}});
  ASSERT_EQ(RunElements("R1"), 0);
  Options(11);
  ASSERT_EQ(Print("R1", "1"), 0);
  const std::vector<std::string> d = FileLines("DDMP.lis");
  const size_t at = IndexOf(d, "  Sea Dir         m0");
  ASSERT_LT(at + 1, d.size());
  const std::vector<double> v = Numbers(d[at + 1]);
  ASSERT_EQ(v.size(), 8u) << d[at + 1];
  const double m0 = v[2], m2 = v[4], m4 = v[5];
  ASSERT_GT(m0 * m4, 3.4e38) << d[at + 1];
  EXPECT_NEAR(v[6], 2 * M_PI * std::sqrt(m0 / m2), 1e-3 * v[6]) << d[at + 1];
  const double eps = std::sqrt(1 - m2 * m2 / (m0 * m4));
  EXPECT_LT(eps, 0.9995) << d[at + 1];
  EXPECT_NEAR(v[7], eps, 1e-4) << d[at + 1];
}

// Every option on, every element of the stored example run.
TEST_F(Dump, StoredExampleRunMatchesItsGoldens) {
  Model({});
  ASSERT_EQ(RunElements("R1"), 0);
  Options(11);
  ASSERT_EQ(Print("R1", "ALL"), 0);
  ExpectGolden("example_run.DMP", FileLines("DDMP.lis"));
  ExpectGolden("example_run.PEX", FileLines("DPEX.lis"));
}

// A check that saves no results dumps each element as it is checked: one
// header per file and run, then the same sections as the dump of the
// stored run, apart from the few texts of their own.
TEST_F(Dump, CheckDumpsEachPointAsTheStoredRunDoes) {
  Model({});
  ASSERT_EQ(RunElements("R1"), 0);
  Options(11);
  ASSERT_EQ(Print("R1", "2"), 0);
  std::vector<std::string> stored = FileLines("DDMP.lis"), stored_pex = FileLines("DPEX.lis");
  const std::string wide = " Element:        2 Position: ";
  for (std::string& l : stored)
    if (l.rfind(wide, 0) == 0) l = " Element:       2 Position: " + l.substr(wide.size());
  for (std::string& l : stored_pex) {
    if (l == std::string(56, ' ') + "Exceedance" || l.rfind(std::string(22, ' ') + "Exceedance", 0) == 0)
      l.replace(l.find("Exceedance"), 10, "Exceedence");
    if (const size_t at = l.find("Wavedir Level"); at != std::string::npos) l.replace(at, 7, "WaveDir");
  }

  RunPar().dump_requested = true;
  ASSERT_EQ(RunElements("R2", false), 0);
  EXPECT_FALSE(RunPar().dump_requested);
  const std::vector<std::string> d = FileLines("DDMP.lis"), x = FileLines("DPEX.lis");
  for (const auto* f : {&d, &x}) {
    EXPECT_EQ(Count(*f, "V E R G O L"), 1u);
    EXPECT_EQ(Count(*f, "RUN      : R2"), 1u);
  }
  const size_t elements = Count(d, " *********************** Element");
  EXPECT_GT(elements, 1u);
  EXPECT_EQ(Count(x, " Element      Positions"), elements);
  const std::string banner = " *********************** Element       2 ";
  const std::vector<std::string> mine = Block(d, banner, " *********************** Element");
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine, Block(stored, banner, "no such line"));
  const std::string head = " Element      Positions";
  // The PEX block of element 2: from its point header line on.
  const auto point = [&](const std::vector<std::string>& l) {
    const auto a = std::find_if(l.begin(), l.end(),
                                [](const std::string& s) { return s.rfind(" 2" + std::string(15, ' '), 0) == 0; });
    return Block(std::vector<std::string>(a, l.end()), "", head);
  };
  ASSERT_FALSE(point(x).empty());
  EXPECT_EQ(point(x), point(stored_pex));

  // A later run appends to the files a complete header of its own.
  RunPar().new_dump_file = false;
  RunPar().dump_requested = true;
  ASSERT_EQ(RunElements("R3", false), 0);
  const std::vector<std::string> d2 = FileLines("DDMP.lis"), x2 = FileLines("DPEX.lis");
  EXPECT_EQ(Count(d2, "V E R G O L"), 2u);
  EXPECT_EQ(Count(x2, "RUN      : R3"), 1u);
  EXPECT_EQ(std::vector<std::string>(d2.begin(), d2.begin() + static_cast<std::ptrdiff_t>(d.size())), d);
  EXPECT_EQ(d2.size(), 2 * d.size());
}

// A dump file that cannot be opened stops the check that asked for it: the
// run ends with the file's status instead of reporting a complete run.
TEST_F(Dump, ADumpFileThatCannotBeOpenedStopsTheRun) {
  Model({});
  Options(11);
  std::filesystem::create_directory("DDMP.lis");
  RunPar().dump_requested = true;
  EXPECT_NE(RunElements("R2", false), 0);
  EXPECT_TRUE(std::filesystem::is_directory("DDMP.lis"));
}

}  // namespace
}  // namespace sf::test
