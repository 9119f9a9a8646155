// The surface package: resampled matrices of planes, the visibility codes
// behind a ridge, contour lines of a paraboloid, the view direction, and the
// data cases that warn and draw nothing while the next picture still draws.
#include "graphics/kernel/surface/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::Listing;

std::vector<int> errors;
void Collect(int record[7]) { errors.push_back(record[0] * 10 + record[3]); }

constexpr float kUndefined = 1.0e30f;

struct Point {
  float x, y;
};
using Polyline = std::vector<Point>;

// The polylines of the point orders from listing line FROM on: a move
// starts one, a draw extends it.
std::vector<Polyline> Polylines(size_t from) {
  std::vector<Polyline> out;
  for (size_t i = from; i < Listing().size(); ++i) {
    const std::string& l = Listing()[i];
    float x, y, z;
    if (std::sscanf(l.c_str(), "order 5/1: %f %f %f", &x, &y, &z) == 3) {
      out.push_back({{x, y}});
    } else if (std::sscanf(l.c_str(), "order 5/3: %f %f %f", &x, &y, &z) == 3) {
      if (out.empty()) out.emplace_back();
      out.back().push_back({x, y});
    }
  }
  return out;
}

int Draws(size_t from) {
  int n = 0;
  for (size_t i = from; i < Listing().size(); ++i) n += Listing()[i].rfind("order 5/3:", 0) == 0;
  return n;
}

// Code of grid point (I, J) in a visibility bitmap of NX columns.
int Code(const std::vector<int>& work, int nx, int i, int j) {
  const long b = 2L * ((i - 1) + static_cast<long>(j - 1) * nx);
  return static_cast<int>((static_cast<std::uint32_t>(work[static_cast<size_t>(b / 32)]) >> (b % 32)) & 3u);
}

class SurfaceTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    errors.clear();
    Open();
    BGNPIC(1);
  }
  void Collecting() { gk::SetErrorReport(Collect); }
};

TEST_F(SurfaceTest, IrregularGridOfAPlaneGivesThePlaneEverywhere) {
  // z = 2 + 3x - y over uneven positions; the regular grid reaches beyond
  // them on every side, so its border points are extrapolated.
  const std::vector<float> x = {0.0f, 0.3f, 1.1f, 1.5f, 3.0f}, y = {-1.0f, -0.2f, 0.9f, 2.0f};
  std::vector<float> z;
  for (float yv : y) {
    for (float xv : x) z.push_back(2 + 3 * xv - yv);
  }
  const int mx = 9, my = 7;
  std::vector<float> m(mx * my);
  std::vector<int> iw(mx + my);
  IRRMAT(x.data(), 5, y.data(), 4, z.data(), m.data(), mx, my, iw.data(), -0.5f, 3.5f, -1.6f, 2.6f);
  for (int l = 0; l < my; ++l) {
    for (int k = 0; k < mx; ++k) {
      const float xv = -0.5f + 0.5f * static_cast<float>(k), yv = -1.6f + 0.7f * static_cast<float>(l);
      EXPECT_NEAR(m[static_cast<size_t>(l * mx + k)], 2 + 3 * xv - yv, 1e-4f) << k << "," << l;
    }
  }
}

TEST_F(SurfaceTest, IrregularGridUndefinedCornersAndRefusedInput) {
  Collecting();
  // A 3 x 2 matrix with its middle top height undefined: the grid points
  // that lean on it are undefined, the column at x = 0 is not.
  const float x[3] = {0, 1, 2}, y[2] = {0, 1};
  const float z[6] = {1, 1, 1, 1, kUndefined, 1};
  float m[5 * 2];
  int iw[7];
  IRRMAT(x, 3, y, 2, z, m, 5, 2, iw, 0, 2, 0, 1);
  EXPECT_EQ(m[0], 1);           // (0, 0)
  EXPECT_EQ(m[5], 1);           // (0, 1)
  EXPECT_EQ(m[2], 1);           // (1, 0): the undefined corner has no weight
  EXPECT_EQ(m[6], kUndefined);  // (0.5, 1)
  EXPECT_EQ(m[7], kUndefined);  // (1, 1)
  EXPECT_TRUE(errors.empty());

  struct Case {
    const char* what;
    float x1;  // second position
    int mx;
    float xmax;
  };
  for (const Case& c : {Case{"positions not increasing", 0.0f, 4, 2}, Case{"one grid column", 1.0f, 1, 2},
                        Case{"empty range", 1.0f, 4, 0}}) {
    errors.clear();
    const float xs[3] = {0, c.x1, 2};
    float out[8];
    std::fill(out, out + 8, 5.0f);
    IRRMAT(xs, 3, y, 2, z, out, c.mx, 2, iw, 0, c.xmax, 0, 1);
    EXPECT_EQ(errors, std::vector<int>{112}) << c.what;
    for (int k = 0; k < c.mx * 2; ++k) EXPECT_EQ(out[k], kUndefined) << c.what;
  }
}

TEST_F(SurfaceTest, ScatteredPointsOfAPlane) {
  // Samples of z = 1 + x + 2y at the centres of the cells of a 10 x 10 grid
  // over 0..9: every grid point two or more cells from the border gets the
  // plane.
  std::vector<float> x, y, z;
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 9; ++i) {
      x.push_back(static_cast<float>(i) + 0.5f);
      y.push_back(static_cast<float>(j) + 0.5f);
      z.push_back(1 + x.back() + 2 * y.back());
    }
  }
  std::vector<float> m(100), w(100);
  PTSMAT(x.data(), y.data(), z.data(), static_cast<int>(x.size()), m.data(), 10, 10, w.data(), 0, 9, 0, 9);
  for (int j = 2; j <= 7; ++j) {
    for (int i = 2; i <= 7; ++i) EXPECT_NEAR(m[static_cast<size_t>(j * 10 + i)], 1 + i + 2 * j, 1e-4f);
  }
  // A sample on a grid point dominates it; a far one leaves points
  // undefined; undefined samples count for nothing.
  const float px[3] = {3, 0.4f, 1}, py[3] = {3, 0.6f, 1}, pz[3] = {7, 100, kUndefined};
  PTSMAT(px, py, pz, 3, m.data(), 10, 10, w.data(), 0, 9, 0, 9);
  EXPECT_NEAR(m[33], 7, 1e-3f);
  EXPECT_EQ(m[99], kUndefined);
  EXPECT_EQ(m[0], 100);
}

// A ridge of height 2.5 along y = 5 over a flat ground of 11 x 11 points,
// seen from the -y side at an elevation of 45 degrees in parallel
// projection: the ray from a ground point at y behind the ridge meets the
// ridge's top when (y - 5) * tan 45 < 2.5, so the rows y = 6 and 7 are
// hidden and every other point is seen from above.
TEST_F(SurfaceTest, RidgeHidesThePointsBehindItUpToTheAngle) {
  std::vector<float> z(121, 0.0f);
  for (int i = 0; i < 11; ++i) z[static_cast<size_t>(5 * 11 + i)] = 2.5f;
  std::vector<int> work(8, -1);
  VUAND(0, 45, 0);
  const size_t from = Listing().size();
  PLOMA3(z.data(), 11, 11, 0, 10, 0, 10, work.data(), 8);
  for (int j = 1; j <= 11; ++j) {
    const int want = j == 7 || j == 8 ? 0 : 1;
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(Code(work, 11, i, j), want) << "x " << i - 1 << " y " << j - 1;
  }
  const int hidden = Draws(from);
  // Seen from the front at the same angle nothing is hidden behind the
  // ridge any more than in front of it: only the mirrored rows 3 and 4.
  VUAND(180, 45, 0);
  PLOMA3(z.data(), 11, 11, 0, 10, 0, 10, work.data(), 8);
  for (int j = 1; j <= 11; ++j) {
    const int want = j == 4 || j == 5 ? 0 : 1;
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(Code(work, 11, i, j), want) << "x " << i - 1 << " y " << j - 1;
  }
  // Without the ridge all the mesh is drawn.
  std::fill(z.begin(), z.end(), 0.0f);
  VUAND(0, 45, 0);
  const size_t flat = Listing().size();
  PLOMA3(z.data(), 11, 11, 0, 10, 0, 10, work.data(), 8);
  EXPECT_LT(hidden, Draws(flat));
}

TEST_F(SurfaceTest, FlatSurfaceSeenFromAboveIsAllVisible) {
  std::vector<float> z(5 * 4, 3.0f);
  std::vector<int> work(2, 0);
  PLOMA3(z.data(), 5, 4, 0, 4, 0, 3, work.data(), 2);
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Code(work, 5, i, j), 1);
  }
  EXPECT_GT(Draws(0), 0);
  // The view fits the data box into the page box.
  for (const Polyline& l : Polylines(0)) {
    for (const Point& p : l) {
      EXPECT_GE(p.x, 0.15f - 1e-5f);
      EXPECT_LE(p.x, 0.85f + 1e-5f);
      EXPECT_GE(p.y, 0.15f - 1e-5f);
      EXPECT_LE(p.y, 0.85f + 1e-5f);
    }
  }
}

// Contours of z = x^2 + y^2 over -2..2 with spacing h = 0.1: each level
// whose circle lies inside the grid is one closed line whose points lie
// within (h^2/4 + EPSL)/sqrt(L) of the radius sqrt(L).
TEST_F(SurfaceTest, ContoursOfAParaboloidAreClosedCircles) {
  const int n = 41;
  const float h = 0.1f;
  std::vector<float> z(n * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x = -2 + h * static_cast<float>(i), y = -2 + h * static_cast<float>(j);
      z[static_cast<size_t>(j * n + i)] = x * x + y * y;
    }
  }
  CSIZES(0.3f, 0.3f);  // labels never fit
  std::vector<int> work(n * n + 5000);
  const size_t from = Listing().size();
  PLOCON(z.data(), n, n, 0.5f, 3.5f, 1.0f, 1, work.data(), static_cast<int>(work.size()));
  const float epsl = 8.0f * 1.1f * 0.0002f;
  const float page = 0.7f / 4;  // page units per data unit
  std::vector<int> found(4, 0);
  for (const Polyline& line : Polylines(from)) {
    if (line.size() < 2) continue;
    EXPECT_EQ(line.front().x, line.back().x);
    EXPECT_EQ(line.front().y, line.back().y);
    const float r0 = std::hypot((line[0].x - 0.5f) / page, (line[0].y - 0.5f) / page);
    const int level = static_cast<int>(std::lround(r0 * r0 - 0.5f));
    ASSERT_GE(level, 0);
    ASSERT_LT(level, 4);
    ++found[static_cast<size_t>(level)];
    const float l = 0.5f + static_cast<float>(level);
    const float tol = (h * h / 4 + epsl) / std::sqrt(l) + 1e-4f;
    for (const Point& p : line) {
      const float r = std::hypot((p.x - 0.5f) / page, (p.y - 0.5f) / page);
      EXPECT_NEAR(r, std::sqrt(l), tol);
    }
  }
  EXPECT_EQ(found, std::vector<int>({1, 1, 1, 1}));
}

TEST_F(SurfaceTest, ContourBorderLinesAndLabelsOnly) {
  // A plane z = x + 0.25 over 0..4 cut at its grid heights 1.25, 2.25 and
  // 3.25: three open lines from the bottom border to the top, each straight.
  // The heights on a level are nudged up by EPSL, so the lines pass EPSL
  // (in x) before the grid points instead of through them.
  const int n = 5;
  std::vector<float> z(n * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) z[static_cast<size_t>(j * n + i)] = static_cast<float>(i) + 0.25f;
  }
  CSIZES(0.3f, 0.3f);
  std::vector<int> work(2000);
  size_t from = Listing().size();
  PLOCON(z.data(), n, n, 1.25f, 3.25f, 1.0f, 1, work.data(), 2000);
  std::vector<float> xs;
  for (const Polyline& line : Polylines(from)) {
    if (line.size() < 2) continue;
    EXPECT_EQ(line.size(), 5u);
    for (const Point& p : line) EXPECT_FLOAT_EQ(p.x, line[0].x);
    EXPECT_FLOAT_EQ(std::min(line.front().y, line.back().y), 0.15f);
    EXPECT_FLOAT_EQ(std::max(line.front().y, line.back().y), 0.85f);
    xs.push_back(line[0].x);
  }
  std::sort(xs.begin(), xs.end());
  ASSERT_EQ(xs.size(), 3u);
  const float epsl = 4 * 1.1f * 0.0002f;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(xs[static_cast<size_t>(k)], 0.15f + 0.175f * (k + 1 - epsl), 2e-6f);

  // With line kind 0 and small characters only the labels appear.
  CSIZES(0.01f, 0.015f);
  SOFCHA(0);
  from = Listing().size();
  PLOCON(z.data(), n, n, 1.25f, 3.25f, 1.0f, 0, work.data(), 2000);
  int texts = 0;
  for (size_t i = from; i < Listing().size(); ++i) {
    EXPECT_NE(Listing()[i].rfind("order 5/3:", 0), 0u) << Listing()[i];
    texts += Listing()[i].rfind("order 7/", 0) == 0;
  }
  EXPECT_GE(texts, 3);
}

TEST_F(SurfaceTest, LongContourLinesContinueInAFurtherLine) {
  Collecting();
  const int n = 41;
  std::vector<float> z(n * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x = -2 + 0.1f * static_cast<float>(i), y = -2 + 0.1f * static_cast<float>(j);
      z[static_cast<size_t>(j * n + i)] = x * x + y * y;
    }
  }
  CSIZES(0.3f, 0.3f);
  auto points = [&](int lwork) {
    std::vector<int> work(static_cast<size_t>(lwork));
    const size_t from = Listing().size();
    PLOCON(z.data(), n, n, 2.5f, 2.5f, 1.0f, 1, work.data(), lwork);
    std::vector<std::pair<float, float>> out;
    for (const Polyline& line : Polylines(from)) {
      if (line.size() < 2) continue;
      for (const Point& p : line) out.emplace_back(p.x, p.y);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  const auto whole = points(20000);
  EXPECT_TRUE(errors.empty());
  const int fixed = (n * n + 15) / 16 + 36;
  const auto split = points(fixed + 3 * 40);  // lines of 37 points at most
  EXPECT_EQ(errors, std::vector<int>{712});
  EXPECT_EQ(split, whole);
}

TEST_F(SurfaceTest, ViewingRoutines) {
  Collecting();
  // Degrees and radians give the same picture.
  std::vector<float> z(9);
  for (int k = 0; k < 9; ++k) z[static_cast<size_t>(k)] = static_cast<float>(k % 3) * 0.5f + static_cast<float>(k / 3);
  std::vector<int> work(1);
  VUAND(50, 40, 0);
  PLOMA3(z.data(), 3, 3, 0, 2, 0, 2, work.data(), 1);  // first-use orders out of the way
  size_t from = Listing().size();
  PLOMA3(z.data(), 3, 3, 0, 2, 0, 2, work.data(), 1);
  const std::vector<std::string> degrees(Listing().begin() + static_cast<long>(from), Listing().end());
  VUANG(50 * 0.017453292f, 40 * 0.017453292f, 0);
  from = Listing().size();
  PLOMA3(z.data(), 3, 3, 0, 2, 0, 2, work.data(), 1);
  EXPECT_EQ(std::vector<std::string>(Listing().begin() + static_cast<long>(from), Listing().end()), degrees);
  // A negative distance warns once and gives the parallel view; a zero or
  // non-finite scale is refused and the old one stays.
  VUAND(50, 40, -3);
  EXPECT_EQ(errors, std::vector<int>{112});
  errors.clear();
  VUSCA(0, 2);
  VUSCA(NAN, 3);
  EXPECT_EQ(errors, std::vector<int>({112, 112}));
  from = Listing().size();
  PLOMA3(z.data(), 3, 3, 0, 2, 0, 2, work.data(), 1);
  EXPECT_EQ(std::vector<std::string>(Listing().begin() + static_cast<long>(from), Listing().end()), degrees);
}

TEST_F(SurfaceTest, DataThatCannotBeDrawnWarnsAndTheNextPictureDraws) {
  Collecting();
  std::vector<float> z(16, 1.0f);
  z[5] = 2;
  std::vector<int> work(2000);
  struct Case {
    const char* what;
    void (*call)(std::vector<float>&, std::vector<int>&);
    int code;
  };
  const Case cases[] = {
      {"x range empty", [](auto& z, auto& w) { PLOMA3(z.data(), 4, 4, 1, 1, 0, 1, w.data(), 1); }, 112},
      {"y range reversed", [](auto& z, auto& w) { PLOMA3(z.data(), 4, 4, 0, 1, 1, 0, w.data(), 1); }, 112},
      {"x range not finite", [](auto& z, auto& w) { PLOMA3(z.data(), 4, 4, 0, INFINITY, 0, 1, w.data(), 1); }, 112},
      {"work array short", [](auto& z, auto& w) { PLOMA3(z.data(), 4, 4, 0, 1, 0, 1, w.data(), 0); }, 712},
      {"grid above 1000", [](auto& z, auto& w) { PLOMA3(z.data(), 1001, 1, 0, 1, 0, 1, w.data(), 1); }, 112},
      {"contour grid above 1000", [](auto& z, auto& w) { PLOCON(z.data(), 4, 1001, 0, 1, 1, 1, w.data(), 9); }, 112},
      {"contour levels reversed", [](auto& z, auto& w) { PLOCON(z.data(), 4, 4, 2, 1, 1, 1, w.data(), 2000); }, 152},
      {"contour step zero", [](auto& z, auto& w) { PLOCON(z.data(), 4, 4, 1, 2, 0, 1, w.data(), 2000); }, 152},
      {"contour step negative", [](auto& z, auto& w) { PLOCON(z.data(), 4, 4, 1, 2, -1, 1, w.data(), 2000); }, 152},
      {"1000 contour levels", [](auto& z, auto& w) { PLOCON(z.data(), 4, 4, 0, 1000, 1, 1, w.data(), 2000); }, 152},
      {"contour work short", [](auto& z, auto& w) { PLOCON(z.data(), 4, 4, 1, 2, 1, 1, w.data(), 40); }, 712},
      {"contour single column", [](auto& z, auto& w) { PLOCON(z.data(), 1, 4, 1, 2, 1, 1, w.data(), 2000); }, 732},
  };
  for (const Case& c : cases) {
    errors.clear();
    const size_t from = Listing().size();
    c.call(z, work);
    EXPECT_EQ(errors, std::vector<int>{c.code}) << c.what;
    EXPECT_EQ(Draws(from), 0) << c.what;
    const size_t next = Listing().size();
    PLOMA3(z.data(), 4, 4, 0, 1, 0, 1, work.data(), 1);
    EXPECT_GT(Draws(next), 0) << c.what;
  }
}

TEST_F(SurfaceTest, LinesAndWallGridsBeforeAnySurfaceDrawWithoutHiding) {
  std::vector<float> z(4, 0.0f);
  std::vector<int> work(1);
  BGNTRN();
  M3TRN();
  M3LIN(0, 0, 0, 0, z.data(), 2, work.data());
  M3LIN(1, 1, 1, 1, z.data(), 2, work.data());
  ENDTRN();
  EXPECT_EQ(Draws(0), 1);
  const size_t from = Listing().size();
  DEFAX(0, 1, 0.5f, 3);
  M3GRID(0, 1, 1, 1, 0, 0, z.data(), 2, work.data());
  EXPECT_GT(Draws(from), 0);
}

}  // namespace

namespace {

class SurfaceAxisTest : public SurfaceTest {};

// The z axis stands on a vertical box edge: its line keeps one page x, and
// the axis drawn the other way (-3) stands on the opposite edge.
TEST_F(SurfaceAxisTest, VerticalAxesStandOnOppositeEdges) {
  std::vector<float> z(9);
  for (int k = 0; k < 9; ++k) z[static_cast<size_t>(k)] = static_cast<float>(k);
  std::vector<int> work(1);
  PLOMA3(z.data(), 3, 3, 0, 2, 0, 2, work.data(), 1);
  float edge[2] = {};
  for (int k = 0; k < 2; ++k) {
    const size_t from = Listing().size();
    AXIS3(k == 0 ? 3 : -3);
    const std::vector<Polyline> lines = Polylines(from);
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines[0].size(), 2u);
    const Point a = lines[0][0], b = lines[0][1];
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_GT(std::fabs(a.y - b.y), 0.1f);
    edge[k] = a.x;
    for (const Polyline& l : lines) {
      for (const Point& p : l) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1.0f);
      }
    }
  }
  EXPECT_GT(std::fabs(edge[0] - edge[1]), 0.1f);
}

}  // namespace

namespace {

// A saddle cell: the mean of the corners decides which corners the lines
// cut off (the low ones below the mean, the high ones above it).
TEST_F(SurfaceTest, SaddleCellsFollowTheMeanOfTheirCorners) {
  const float z[4] = {1, 0, 0, 1};  // (1,1) and (2,2) high, mean 0.5
  std::vector<int> work(200);
  CSIZES(0.3f, 0.3f);
  struct Case {
    float level;
    std::vector<std::pair<Point, Point>> lines;
  };
  const Case cases[] = {
      {0.4f, {{{0.57f, 0.15f}, {0.85f, 0.43f}}, {{0.15f, 0.57f}, {0.43f, 0.85f}}}},
      {0.6f, {{{0.43f, 0.15f}, {0.15f, 0.43f}}, {{0.85f, 0.57f}, {0.57f, 0.85f}}}},
  };
  for (const Case& c : cases) {
    const size_t from = Listing().size();
    PLOCON(z, 2, 2, c.level, c.level, 1, 1, work.data(), 200);
    std::vector<Polyline> drawn;
    for (const Polyline& l : Polylines(from)) {
      if (l.size() >= 2) drawn.push_back(l);
    }
    ASSERT_EQ(drawn.size(), 2u) << c.level;
    auto near = [](Point a, Point b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f; };
    for (const auto& want : c.lines) {
      bool found = false;
      for (const Polyline& l : drawn) {
        found = found || (l.size() == 2 && ((near(l[0], want.first) && near(l[1], want.second)) ||
                                            (near(l[0], want.second) && near(l[1], want.first))));
      }
      EXPECT_TRUE(found) << c.level << ": " << want.first.x << "," << want.first.y;
    }
  }
}

// The ridge of the visibility test, and a line 0.2 above the ground across
// it at x = 5 from y = 1 to y = 9: it enters the ridge's front face at
// y = 4.08 and comes clear of the ridge's top again at y = 7.3, so 0.5975 of
// its length is drawn, in two pieces.
TEST_F(SurfaceTest, LineAcrossARidgeIsDrawnUpToItsSilhouette) {
  std::vector<float> z(121, 0.0f);
  for (int i = 0; i < 11; ++i) z[static_cast<size_t>(5 * 11 + i)] = 2.5f;
  std::vector<int> work(8);
  VUAND(0, 45, 0);
  PLOMA3(z.data(), 11, 11, 0, 10, 0, 10, work.data(), 8);
  BGNTRN();
  MODTRN(0);
  M3TRN();
  size_t from = Listing().size();
  M3LIN(5, 1, 0.2f, 0, z.data(), 11, work.data());
  M3LIN(5, 9, 0.2f, 1, z.data(), 11, work.data());
  auto length = [](const std::vector<Polyline>& lines, int& pieces) {
    float sum = 0;
    pieces = 0;
    for (const Polyline& l : lines) {
      if (l.size() < 2) continue;
      ++pieces;
      for (size_t k = 1; k < l.size(); ++k) sum += std::hypot(l[k].x - l[k - 1].x, l[k].y - l[k - 1].y);
    }
    return sum;
  };
  int pieces = 0;
  const float seen = length(Polylines(from), pieces);
  EXPECT_EQ(pieces, 2);
  from = Listing().size();
  LINE3(5, 1, 0.2f, 0);
  LINE3(5, 9, 0.2f, 1);
  int one = 0;
  const float full = length(Polylines(from), one);
  ENDTRN();
  EXPECT_NEAR(seen / full, 0.5975f, 0.002f);
}

}  // namespace

namespace {

// Wall grids seen level from the front (-y): the lines of constant z on the
// back wall are horizontal, at page heights linear in z. Logarithmic lines
// (N = -9) lie at log10(1..9) of each step above each tick; no wall bit
// selects all four walls.
TEST_F(SurfaceTest, WallGridLinesAtTheirHeights) {
  std::vector<float> z(4, 0.0f);
  std::vector<int> work(1);
  DEFAX(0, 2, 1, 3);
  VUAND(0, 0, 0);
  size_t from = Listing().size();
  M3GRID(8, 0, 0, -9, 0, 0, z.data(), 2, work.data());
  std::vector<float> ys;
  for (const Polyline& l : Polylines(from)) {
    if (l.size() < 2) continue;
    EXPECT_NEAR(l.front().y, l.back().y, 1e-5f);
    ys.push_back(l.front().y);
  }
  std::sort(ys.begin(), ys.end());
  std::vector<float> want;
  for (int t = 0; t < 2; ++t) {
    for (int k = 1; k <= 9; ++k) want.push_back(static_cast<float>(t) + std::log10(static_cast<float>(k)));
  }
  want.push_back(2);
  ASSERT_EQ(ys.size(), want.size());
  for (size_t k = 0; k < ys.size(); ++k) {
    EXPECT_NEAR((ys[k] - ys.front()) / (ys.back() - ys.front()), want[k] / 2, 1e-4f) << k;
  }
  from = Listing().size();
  M3GRID(0, 0, 0, 1, 0, 0, z.data(), 2, work.data());
  EXPECT_EQ(Draws(from), 12);  // three heights on each of four walls
}

}  // namespace
