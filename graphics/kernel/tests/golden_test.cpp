// One picture with every primitive and attribute, recorded on a bare device
// and on a capable one, against golden listings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::Listing;

std::string GoldenPath(const std::string& name) {
  return (std::filesystem::path(VERGOL_SOURCE_DIR) / "graphics/kernel/tests/golden" / name).string();
}

// Compares the listing with the golden file NAME line by line; with the
// environment variable VERGOL_UPDATE_GOLDEN set, writes the file instead.
void ExpectGolden(const std::string& name) {
  const std::string path = GoldenPath(name);
  if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
    std::ofstream(path) << gktest::ListingText();
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "no golden file " << path;
  std::vector<std::string> want;
  for (std::string line; std::getline(in, line);) want.push_back(line);
  const std::vector<std::string>& got = Listing();
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    ASSERT_EQ(i < got.size() ? got[i] : "<end>", i < want.size() ? want[i] : "<end>") << name << " line " << i + 1;
  }
}

void Square(float x, float y, float size, int kind) {
  const float xs[4] = {x, x + size, x + size, x}, ys[4] = {y, y, y + size, y + size};
  POLY(xs, ys, 4, kind);
}

// The picture: window and viewport, lines of every type, a width, clipping
// on and off, the transformation stack, names, plain, hatched and patterned
// polygons, markers, colours by index, RGB and HLS, and texts escaped,
// rotated, justified, measured, in device and in software characters.
void Picture() {
  const float w[4] = {0, 10, 0, 10};
  WINDW(w);
  const float v[4] = {0.1f, 0.9f, 0.1f, 0.9f};
  VPORT(v);
  CSIZES(0.5f, 1);
  BGNPIC(1);
  LINE3(1, 1, 0, 0);
  LINE3(2, 1, 0, 1);
  LINE3(2, 2, 0, 2);
  LINER(-1, 0, 3);
  LINER(0, -1, 5);
  LINWID(0.3f);
  CLICTL(1);
  LINE3(9, 9, 0, 0);
  LINE3(11, 9, 0, 1);
  LINE3(11, 8, 0, 1);
  LINE3(9, 8, 0, 1);
  CLICTL(0);
  BGNTRN();
  XLAT3(5, 5, 0);
  ROTAD(90, 3);
  LINE3(0, 0, 0, 0);
  LINE3(1, 0, 0, 1);
  ENDTRN();
  LINE3(3, 3, 0, 1);
  BGNNAM(1);
  BGNNAM(2);
  const float tx[3] = {1, 2, 1.5f}, ty[3] = {3, 3, 4};
  POLY(tx, ty, 3, 2);
  ENDNAM();
  ENDNAM();
  Square(6, 1, 0.05f, 5);
  Square(7, 1, 0.02f, 12);
  MSIZE(0.2f);
  LINE3(4, 4, 0, 0);
  for (int m = 0; m <= 8; ++m) MARKER(m);
  COTIND(2);
  const float r = 1, g = 0.5f, b = 0, h = 120, l = 0.5f, s = 1;
  COTRGB(3, &r, &g, &b, 1);
  COTHLS(4, &h, &l, &s, 1);
  COTIND(3);
  COTIND(4);
  SOFCHA(0);
  LINE3(1, 6, 0, 0);
  CHARC("Ab*NC");
  CROTAD(90);
  CJUST(0.5f, 0);
  LINE3(3, 6, 0, 0);
  CHARC("xy");
  CROTAD(0);
  CJUST(0, 0);
  float extent = 0;
  int lines = 0;
  DATCXC("Ab", extent, lines);
  SOFCHA(1);
  LINE3(5, 6, 0, 0);
  CHARC("*Lab");
  LINE3(5, 8, 0, 0);
  CHARC("ABC");
  ENDPIC();
}

class GoldenTest : public gktest::KernelTest {};

TEST_F(GoldenTest, BareDevice) {
  Open();
  Picture();
  RLSDEV(gktest::kTestType);
  ExpectGolden("bare.txt");
}

TEST_F(GoldenTest, CapableDevice) {
  // Colour table, pattern spans and polygons, hatches, fills, pattern and
  // hatch fields of 4 (highest hardware index 6), stroke text and text
  // measurement.
  const int caps = gk::kCapColourIndex | gk::kCapPattern | gk::kCapPatternPolygons | gk::kCapHatch |
                   gk::kCapFillsPolygons | 64 * 4 | 1024 * 4;
  gktest::TestAnswers().measured[0] = 0.06f;
  Open(caps, gk::kCap2StrokeText | gk::kCap2MeasuresText);
  Picture();
  RLSDEV(gktest::kTestType);
  ExpectGolden("capable.txt");
}

}  // namespace
