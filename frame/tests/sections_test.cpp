// Section properties and stress points against hand-computed coordinates.
#include "frame/sections.h"

#include <string>
#include <vector>

#include "frame/tests/frame_fixture.h"
#include "numerics/sections.h"

namespace frm::test {
namespace {

// Calls SCTPRO for one section type after another and compares points and properties with values
// worked out by hand or by SCPBAR. The database fixture is needed because SCTPRO depends on the
// setting "EXTREME FIBRE".
class Sections : public FrameDatabase {};

// The starting values are markers: a dot, -7 or 9 still present after the call shows what SCTPRO
// did not write. There is room for 24 points, the number GPIPE gives, with two coordinates and
// four name characters each.
struct Points {
  int n = 0;
  std::string names = std::string(24 * 4, '.');
  std::vector<float> coord = std::vector<float>(48, 0.0f);
  std::vector<float> prop = std::vector<float>(20, -7.0f);
  int status = 9;
};

// dim is taken by value and filled with zeros to 20, so a case lists only its leading dimensions.
Points Section(const char* type, std::vector<float> dim, int ipoint = 1) {
  Points p;
  dim.resize(20, 0.0f);
  SCTPRO(type, dim.data(), ipoint, p.prop.data(), p.n, p.names.data(), 4, p.coord.data(), p.status);
  return p;
}

TEST_F(Sections, StressPointsOfEveryType) {
  struct Case {
    const char* type;
    std::vector<float> dim;
    int extreme;  // the setting "EXTREME FIBRE"
    int n;
    int point;  // from 1
    float y, z;
  };
  // A 1 by 1 box with plates 0.1 thick: by default the points lie at mid-thickness, 0.5 - 0.05 =
  // 0.45, and with the extreme fibre set at 0.5.
  const std::vector<float> box = {1, 0.1f, 0.1f, 0.1f, 1};
  // The centroid lies 0.121429 from the back of the web, (0.09 * 0.05 + 0.05 * 0.25) / 0.14, so
  // the flange tip is at 0.5 - 0.121429 = 0.378571.
  const std::vector<float> lsec = {1, 0.1f, 0.5f, 0.1f, 0, 0, 0.9f}, lsec1 = {1, 0.1f, 0.5f, 0.1f, 0, 0, 1};
  const std::vector<float> chan = {1, 0.1f, 0.5f, 0.1f, 0, 0, 0, 0.9f}, chan2 = {1, 0.1f, 0.5f, 0.1f, 0, 0, 0, 2};
  const std::vector<float> ioh = {1, 0.1f, 0.4f, 0.1f, 0.6f, 0.1f};
  const std::vector<float> usi = {1, 0.1f, 0.4f, 0.2f, 0.1f, 0.6f, 0.3f, 0.1f};
  const Case cases[] = {
      {"GBOX", box, 0, 16, 1, 0.45f, 0},
      {"GBOX", box, 0, 16, 3, 0.45f, 0.45f},
      {"GBOX", box, 0, 16, 4, 0.4f, 0.45f},
      {"GBOX", box, 0, 16, 13, 0, -0.45f},
      {"GBOX", box, 1, 16, 1, 0.5f, 0},
      {"GBOX", box, 1, 16, 3, 0.5f, 0.5f},
      {"GBOX", box, 1, 16, 4, 0.4f, 0.5f},
      {"GBOX", box, 1, 16, 12, -0.4f, -0.5f},
      {"GBOX", box, 1, 16, 10, -0.5f, -0.4f},
      {"GPIPE", {0, 0.5f}, 0, 24, 1, 0.25f, 0},
      {"GPIPE", {0, 0.5f}, 0, 24, 7, 0, 0.25f},
      {"GPIPE", {0, 0.5f}, 0, 24, 19, 0, -0.25f},
      {"GLSEC", lsec, 0, 9, 1, 0.378571f, -0.321429f},  // K 0.9 truncated: kept
      {"GLSEC", lsec, 0, 9, 9, -0.071429f, 0.628571f},
      {"GLSECR", lsec1, 0, 9, 1, -0.378571f, -0.321429f},
      {"GCHAN", chan, 0, 11, 1, -0.338889f, -0.45f},  // K 0.9 rounded: mirrored
      {"GCHANR", chan2, 0, 11, 1, 0.338889f, -0.45f},
      {"GIORH", ioh, 0, 13, 1, 0.2f, 0.5f},
      {"GIORH", ioh, 0, 13, 10, 0.2f, 0.55f},
      {"GIORHR", ioh, 0, 13, 13, -0.3f, -0.45f},
      {"GBARM", {1, 2, 4}, 0, 9, 1, 1.555556f, 0},
      {"GBARM", {1, 2, 4}, 0, 9, 8, 2, -0.444444f},
      {"GUSYI", usi, 0, 9, 1, 0.2f, 0.5f},
      {"GUSYI", usi, 0, 9, 9, -0.3f, -0.4f},
  };
  int st = 0;
  // Creates the setting with 0 so that the loop can change it; each case sets it before its call.
  DADEIC("EXTREME FIBRE", 0, " ", st);
  for (const Case& c : cases) {
    DACHIC("EXTREME FIBRE", c.extreme);
    const Points p = Section(c.type, c.dim);
    EXPECT_EQ(p.status, 0) << c.type;
    EXPECT_EQ(p.n, c.n) << c.type;
    // Coordinates are stored as y, z pairs and points count from 1, so point 3 is at indices 4 and
    // 5.
    EXPECT_NEAR(p.coord[static_cast<size_t>(2 * c.point - 2)], c.y, 2e-6) << c.type << " point " << c.point;
    EXPECT_NEAR(p.coord[static_cast<size_t>(2 * c.point - 1)], c.z, 2e-6) << c.type << " point " << c.point;
    // Only two characters of each four-character name are written, right-adjusted: point 3 reads "
    // 3.." and the dots are the filling from Points.
    EXPECT_EQ(p.names.substr(static_cast<size_t>(4 * c.point - 4), 4),
              (c.point < 10 ? " " : "") + std::to_string(c.point) + "..")
        << c.type;
    EXPECT_EQ(p.prop[0], 0.0f);
  }
}

TEST_F(Sections, PairedTypesAgreeAndTheBarWidthsAreExchangedForTheCall) {
  // The last two values are 0, so neither type of a pair is mirrored and the results must be
  // identical.
  const std::vector<float> chan = {1, 0.1f, 0.5f, 0.1f, 1, 1, 0, 0};
  const std::pair<const char*, const char*> pairs[] = {{"GCHAN", "GCHANR"}, {"GIORH", "GIORHR"}, {"GLSEC", "GLSECR"}};
  for (const auto& [a, b] : pairs) {
    const Points pa = Section(a, chan), pb = Section(b, chan);
    EXPECT_EQ(pa.prop, pb.prop) << a;
    EXPECT_EQ(pa.coord, pb.coord) << a;
  }
  std::vector<float> bar = {1, 2, 4, 1, 1};
  bar.resize(20, 0.0f);
  Points p;
  SCTPRO("GBARM", bar.data(), 0, p.prop.data(), p.n, p.names.data(), 4, p.coord.data(), p.status);
  // SCTPRO exchanges the two widths for its calculation, so the caller's array must be back in its
  // own order afterwards.
  EXPECT_EQ(bar[1], 2.0f);
  EXPECT_EQ(bar[2], 4.0f);
  EXPECT_EQ(p.n, 0);
  // The expected values come from SCPBAR with the widths already exchanged. It writes from prop +
  // 1, which lines its results up with indices 1 to 16 of SCTPRO's array.
  std::vector<float> swapped = {1, 4, 2, 1, 1}, prop(17, 0.0f);
  SCPBAR(swapped.data(), prop.data() + 1);
  for (int i = 1; i < 17; ++i) EXPECT_EQ(p.prop[static_cast<size_t>(i)], prop[static_cast<size_t>(i)]) << i;
}

TEST_F(Sections, TypesWithoutPropertiesAndIllegalTypes) {
  // These types are accepted but have no properties: prop[0] is cleared and prop[1] keeps its
  // marker.
  for (const char* t : {"GBEAMG", "GRINGT", "GRINGF"}) {
    const Points p = Section(t, {1, 2, 3});
    EXPECT_EQ(p.status, 0) << t;
    EXPECT_EQ(p.n, 0);
    EXPECT_EQ(p.prop[0], 0.0f);
    EXPECT_EQ(p.prop[1], -7.0f);
  }
  // The type must match exactly: lower case, a shortened name and a longer one are all refused
  // before prop[0] is cleared. FGSOUT, by contrast, accepts "gchan".
  for (const char* t : {"gchan", "GCHA", "GBOXX"}) {
    test_stub::ClearCaptured();
    const Points p = Section(t, {1, 2, 3});
    EXPECT_EQ(p.status, -1) << t;
    EXPECT_EQ(p.prop[0], -7.0f);
    EXPECT_EQ(Lines(), std::vector<std::string>{"S/R SCTPRO called with illegal section type " + std::string(t)});
  }
}

}  // namespace
}  // namespace frm::test
