// A chart page (axes, a curve with markers, bars, a pie) and a surface page
// (a surface with hidden lines, 3-D axes and wall grids; a contour map)
// written through the EPS driver and rendered by ghostscript where it is
// installed: the inked box lies inside the document's box and the page.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <vector>

#include "graphics/drivers/tests/driver_fixture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/surface/surface.h"

namespace dvtest {
namespace {

bool HaveGhostscript() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

// The error stream is joined to the output because ghostscript's bbox device reports its boxes
// there. The status is that of pclose, or -1 when the command could not be started.
std::string Shell(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

void ChartPage() {
  // The third y value, 1.0e30, lies far above its neighbours of 1.2 to 4.1; a line drawn to it
  // unclipped would leave the page.
  const float x[6] = {0, 1, 2, 3, 4, 5}, y[6] = {1.2f, 3.4f, 1.0e30f, 2.2f, 4.1f, 3.0f};
  DEFAX(0, 5, 1, 1);
  DEFAX(0, 5, 1, 2);
  AXIS(1, 1);
  AXALAB();
  AXTIT("Frequency");
  AXIS(1, 2);
  AXALAB();
  AXGRD(1, 0);
  PLOTAB(x, y, 6, 1);
  PLOMAR(x, y, 6, 3);
  const float bx[3] = {1, 2, 3}, b0[3] = {0, 0, 0}, b1[3] = {1, 2.5f, 1.5f};
  HACBAR(bx, b0, b1, 3, 0.4f, 45, 2);
  const float v[3] = {3, 1, 2};
  DEFPIE(0.7f, 0.7f, 0.08f);
  PIEDEF(v, 3);
  FILSEG(1, "A", 1);
  HACSEG(2, "B", 30);
  FILSEG(3, "C", 2);
}

void SurfacePage() {
  const int n = 12;
  std::vector<float> z(n * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i - 6) / 3, y = static_cast<float>(j - 6) / 3;
      // The rows of x lie one after another, so the index is j * n + i. The hill peaks at 1 where
      // i and j are 6 and stays above 0 elsewhere.
      z[static_cast<size_t>(j * n + i)] = std::exp(-x * x - y * y);
    }
  }
  // The work array holds 12 * 12 + 3000 = 3144 words and serves each of the calls below in turn.
  std::vector<int> work(n * n + 3000);
  DEFPAG(0.1f, 0.5f, 1);
  DEFPAG(0.5f, 0.9f, 2);
  VUAND(50, 40, 0);
  PLOMA3(z.data(), n, n, 0, 1, 0, 1, work.data(), static_cast<int>(work.size()));
  AXIS3(1);
  AXIS3(2);
  AXIS3(3);
  M3GRID(32, 1, 1, 1, 1, 1, z.data(), n, work.data());
  DEFPAG(0.55f, 0.9f, 1);
  DEFPAG(0.1f, 0.45f, 2);
  PLOCON(z.data(), n, n, 0.1f, 0.9f, 0.2f, 1, work.data(), static_cast<int>(work.size()));
}

class ChartEpsTest : public DriverTest {};

TEST_F(ChartEpsTest, PagesRenderInsideTheirBox) {
  if (!HaveGhostscript()) GTEST_SKIP() << "ghostscript is not installed";
  for (int page = 0; page < 2; ++page) {
    const std::string path = dir_.file(page == 0 ? "chart.eps" : "surface.eps");
    const int handle = NITTTY(90, path);
    ASSERT_GE(handle, 0);
    // The handle goes to the driver as the first option, so the file has to be open before NITDEV.
    const int options[4] = {handle, 1, 0, 1};
    NITOPT(options, 4);
    NITDEV(90);
    BGNPIC(1);
    if (page == 0) {
      ChartPage();
    } else {
      SurfacePage();
    }
    ENDPIC();
    RLSDEV(90);
    // The file is closed only after the device is released, and the 0 confirms that all writes
    // succeeded.
    ASSERT_EQ(VXSCLS(handle), 0);
    // The second page needs a fresh kernel, and the drivers are bound again after the reset.
    gk::ResetForTests();
    dv::BindDrivers();

    const std::string doc = ReadFile(path);
    const std::regex box("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
    std::smatch m;
    // The box is taken from the trailer onwards. The match points into this string, so the string
    // must live until the four numbers are copied.
    const std::string tail = doc.substr(doc.find("%%Trailer"));
    ASSERT_TRUE(std::regex_search(tail, m, box)) << path;
    const int declared[4] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    int status = 0;
    const std::string out = Shell("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=bbox '" + path + "'", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    // The pattern takes whole numbers after "%%BoundingBox:", so ghostscript's high-resolution
    // line does not match.
    ASSERT_TRUE(std::regex_search(out, m, box)) << out;
    const int inked[4] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    // Something is drawn, inside the declared box and the A4 page.
    EXPECT_GT(inked[2] - inked[0], 50) << path;
    EXPECT_GT(inked[3] - inked[1], 50) << path;
    // The tighter limit counts: a declared left edge of -5 would still require ink from 0 on. A4
    // is 595 by 842 points.
    EXPECT_GE(inked[0], std::max(declared[0], 0)) << path;
    EXPECT_GE(inked[1], std::max(declared[1], 0)) << path;
    EXPECT_LE(inked[2], std::min(declared[2], 595)) << path;
    EXPECT_LE(inked[3], std::min(declared[3], 842)) << path;
  }
}

}  // namespace
}  // namespace dvtest
