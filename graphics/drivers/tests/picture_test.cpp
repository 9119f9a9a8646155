// The test picture through the kernel's public routines to every format,
// read back by the tools of the system where they are installed.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "graphics/drivers/tests/driver_fixture.h"
#include "graphics/drivers/tests/test_picture.h"

namespace dvtest {
namespace {

bool Have(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Runs CMD; its standard output and error joined, and its exit status.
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

// A raw grey map (P5): width, height and the pixels.
struct Grey {
  int w = 0, h = 0;
  std::string px;
  int at(int x, int y) const { return static_cast<unsigned char>(px[static_cast<size_t>(y * w + x)]); }
};

Grey ReadPgm(const std::string& path) {
  Grey g;
  const std::string s = ReadFile(path);
  // Header fields separated by white space, "#" comments to the line end.
  size_t at = 0;
  auto field = [&]() {
    std::string f;
    while (at < s.size()) {
      if (s[at] == '#') {
        while (at < s.size() && s[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(s[at]))) {
        if (!f.empty()) break;
        ++at;
      } else {
        f.push_back(s[at++]);
      }
    }
    return f;
  };
  const std::string magic = field();
  const std::string w = field(), h = field(), maxval = field();
  ++at;
  if (magic != "P5" || w.empty() || h.empty()) return g;
  g.w = std::stoi(w);
  g.h = std::stoi(h);
  g.px = s.substr(std::min(at, s.size()));
  if (g.px.size() < static_cast<size_t>(g.w * g.h)) g = Grey{};
  return g;
}

class PictureTest : public DriverTest {
 protected:
  // Draws the test picture on DEVNO into NAME, with integer options 2..
  // (option 1 the file's handle); the file.
  std::string ByteFile(int devno, const std::string& name, std::initializer_list<int> more = {}) {
    const std::string path = dir_.file(name);
    const int handle = NITTTY(devno % 100, path);
    EXPECT_GE(handle, 0);
    std::vector<int> options{handle};
    options.insert(options.end(), more.begin(), more.end());
    DrawTestPicture(devno, options.data(), static_cast<int>(options.size()));
    EXPECT_EQ(VXSCLS(handle), 0);
    return path;
  }
};

TEST_F(PictureTest, PostScriptVariants) {
  struct Case {
    const char* name;
    std::initializer_list<int> options;
    bool showpage, colour;
    const char* translate;
  };
  const Case cases[] = {
      {"land.ps", {}, true, false, "20 816 translate -90 rotate"},
      {"port.ps", {0, 1, 1}, true, true, "20 25 translate"},
      {"grey.eps", {1, 0, 1}, false, false, "20 25 translate"},
  };
  const bool gs = Have("gs");
  for (const Case& c : cases) {
    const std::string path = ByteFile(90, c.name, c.options);
    const std::string doc = ReadFile(path);
    if (gs) {
      int status = 0;
      const std::string out = Shell("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=nullpage '" + path + "'", status);
      EXPECT_EQ(status, 0) << c.name << ": " << out;
      EXPECT_EQ(out.find("Error"), std::string::npos) << c.name << ": " << out;
    }
    EXPECT_NE(doc.find(c.translate), std::string::npos) << c.name;
    EXPECT_EQ(doc.find("showpage") != std::string::npos, c.showpage) << c.name;
    EXPECT_EQ(doc.find("RGB\n") != std::string::npos, c.colour) << c.name;
    for (const char* part : {"VxS", "Ldef", "VxP", "Mark", "Cfont", "(Ab\\(c\\) \\306\\370\\305) ", "%%Pages: 1 \n"})
      EXPECT_NE(doc.find(part), std::string::npos) << c.name << ": " << part;
  }
}

TEST_F(PictureTest, EpsRendersWhereThePageGeometryPutsIt) {
  if (!Have("gs")) GTEST_SKIP() << "ghostscript is not installed";
  const std::string eps = ByteFile(90, "pic.eps", {1, 0, 1});
  const std::string doc = ReadFile(eps);
  std::smatch m;
  const std::regex trailer("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
  std::string tail = doc.substr(doc.find("%%Trailer"));
  ASSERT_TRUE(std::regex_search(tail, m, trailer));
  const int box[4] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};

  int status = 0;
  const std::string bbox = Shell("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=bbox '" + eps + "'", status);
  ASSERT_EQ(status, 0) << bbox;
  EXPECT_EQ(bbox.find("Error"), std::string::npos) << bbox;
  ASSERT_TRUE(std::regex_search(bbox, m, trailer)) << bbox;
  EXPECT_GE(std::stoi(m[1]), box[0]);
  EXPECT_GE(std::stoi(m[2]), box[1]);
  EXPECT_LE(std::stoi(m[3]), box[2]);
  EXPECT_LE(std::stoi(m[4]), box[3]);

  const std::string pgm = dir_.file("pic.pgm");
  const std::string out =
      Shell("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=pgmraw -r72 -g595x842 -dFIXEDMEDIA -sOutputFile='" + pgm + "' '" +
                eps + "'",
            status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  const Grey g = ReadPgm(pgm);
  ASSERT_GT(g.w, 0);
  // Portrait A4: a window point p lands at X0 + 0.24 p U points from the
  // left and Y0 + 0.24 p U from the bottom (U = 2312).
  auto col = [](float p) { return 20.0 + 0.24 * p * 2312; };
  auto row = [](float p) { return 842.0 - (25.0 + 0.24 * p * 2312); };
  int x0 = g.w, x1 = -1, y0 = g.h, y1 = -1;
  for (int y = 0; y < g.h; ++y) {
    for (int x = 0; x < g.w; ++x) {
      if (g.at(x, y) < 128) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  }
  EXPECT_NEAR(x0, col(kSquareLow), 2);
  EXPECT_NEAR(x1, col(kSquareHigh), 2);
  EXPECT_NEAR(y0, row(kSquareHigh), 2);
  EXPECT_NEAR(y1, row(kSquareLow), 2);
  // The left side of the square is inked, the solid polygon filled, an
  // empty place inside the square white.
  EXPECT_LT(g.at(static_cast<int>(col(kSquareLow) + 0.5), static_cast<int>(row(0.45f))), 128);
  EXPECT_LT(g.at(static_cast<int>(col(0.2f)), static_cast<int>(row(0.55f))), 200);
  EXPECT_EQ(g.at(static_cast<int>(col(0.5f)), static_cast<int>(row(0.45f))), 255);
}

}  // namespace
}  // namespace dvtest
