// The test picture through the kernel's public routines to every format,
// read back by the tools of the system where they are installed.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "graphics/drivers/plot_readers.h"
#include "graphics/drivers/tests/driver_fixture.h"
#include "graphics/drivers/tests/test_picture.h"

namespace dvtest {
namespace {

// Draws one test picture through the kernel's public routines on several devices and checks what
// each driver wrote. The fixture's helpers open an output, pass its handle or unit as the first
// device option, draw, close it and return the path, so the checks read a finished file. Parsers
// turn the CGM, HP-GL and neutral files back into elements, strokes or groups to compare. Where gs
// or hp2xx is installed, the output also goes through that program. The last two tests cover the
// file left by a fatal error, and the command file with the capture buffer.
bool Have(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Runs CMD; its standard output and error joined, and its exit status.
std::string Shell(const std::string& cmd, int& status) {
  std::string out;
  // The redirection is appended to the command text, so it applies to the last command if the text
  // holds several.
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The pipe is read to its end first, so the child cannot block on a full pipe while pclose waits
  // for it. The result is a wait status, not a bare exit code; comparing it with 0 is the sound
  // test for success.
  status = pclose(p);
  return out;
}

// A raw grey map (P5): width, height and the pixels.
struct Grey {
  int w = 0, h = 0;
  std::string px;
  // Rows run from the top, w bytes each. The cast keeps greys above 127 from turning negative
  // where char is signed. The caller must keep x and y within the map.
  int at(int x, int y) const { return static_cast<unsigned char>(px[static_cast<size_t>(y * w + x)]); }
};

// A wrong magic, a missing size or too few pixels gives back an empty map, so callers test w
// before they look at pixels.
Grey ReadPgm(const std::string& path) {
  Grey g;
  const std::string s = ReadFile(path);
  // Header fields separated by white space, "#" comments to the line end.
  size_t at = 0;
  // Returns the next header field and leaves the position on the white space that ended it. At the
  // end of the data the field comes back empty.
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
  // The three declarators are evaluated from left to right, which matches the order in the header.
  // The maximum value is read to move past it.
  const std::string w = field(), h = field(), maxval = field();
  // Exactly one white-space byte separates the header from the pixels. Skipping more would eat
  // pixels whose value happens to be that of a blank or line end.
  ++at;
  if (magic != "P5" || w.empty() || h.empty()) return g;
  g.w = std::stoi(w);
  g.h = std::stoi(h);
  // The position may be one past the end after the step above, and substr throws for a start
  // beyond the size.
  g.px = s.substr(std::min(at, s.size()));
  if (g.px.size() < static_cast<size_t>(g.w * g.h)) g = Grey{};
  return g;
}

class PictureTest : public DriverTest {
 protected:
  // Draws the test picture on DEVNO into NAME, with integer options 2..
  // (option 1 the file's handle); the file.
  std::string ByteFile(int devno, const std::string& name, std::initializer_list<int> more = {}, int pages = 1) {
    const std::string path = dir_.file(name);
    // The opener gets the device number without its hundreds, so 235 and 335 both pass 35, while
    // the drawing below gets the full number.
    const int handle = NITTTY(devno % 100, path);
    // A function that returns a value cannot use the ASSERT macros, so a failed open is recorded
    // and the drawing goes on.
    EXPECT_GE(handle, 0);
    // The handle takes the first place and MORE follows it: {0, 1} becomes handle, 0, 1.
    std::vector<int> options{handle};
    options.insert(options.end(), more.begin(), more.end());
    DrawTestPicture(devno, options.data(), static_cast<int>(options.size()), pages);
    // Closing before the path is returned lets the caller read the whole document.
    EXPECT_EQ(VXSCLS(handle), 0);
    return path;
  }
  // Draws the test picture on DEVNO into NAME opened on record unit UNIT.
  std::string RecordFile(int devno, const std::string& name, int unit, bool unformatted,
                         std::initializer_list<int> more = {}, int pages = 1) {
    const std::string path = dir_.file(name);
    rt::UnitOpen spec;
    spec.file = path;
    spec.form = unformatted ? rt::UnitForm::kUnformatted : rt::UnitForm::kFormatted;
    EXPECT_EQ(rt::OpenUnit(unit, spec), rt::kIoOk);
    // On a record unit the first option is the unit number, in the place where a byte file has its
    // handle.
    std::vector<int> options{unit};
    options.insert(options.end(), more.begin(), more.end());
    DrawTestPicture(devno, options.data(), static_cast<int>(options.size()), pages);
    EXPECT_EQ(rt::CloseUnit(unit), rt::kIoOk);
    return path;
  }
  static std::vector<dv::read::Polyline> Lines(const std::string& path) {
    std::vector<dv::read::Polyline> lines;
    std::string why;
    EXPECT_TRUE(dv::read::ReadHpgl(ReadFile(path), lines, &why)) << why;
    return lines;
  }
  // Renders PATH with hp2xx when it is installed, device-control escapes
  // stripped.
  void Hp2xx(const std::string& path) {
    if (!Have("hp2xx")) return;
    std::string plain;
    const std::string b = ReadFile(path);
    for (size_t i = 0; i < b.size(); ++i) {
      if (b[i] != 27) {
        plain.push_back(b[i]);
        continue;
      }
      // ESC "." commands run to ":" or are two characters; printer-language
      // commands run to their upper-case letter.
      if (i + 1 < b.size() && b[i + 1] == '.') {
        const char k = i + 2 < b.size() ? b[i + 2] : 0;
        const size_t colon = b.find(':', i);
        // Leaves i on the last character of the command, and the loop's own step moves past it.
        // With no colon left, the command is taken as ending at its letter, which keeps i from
        // becoming npos.
        i = (k == '(' || k == ')' || k == 'L' || k == 'O' || colon == std::string::npos) ? i + 2 : colon;
      } else {
        ++i;
        // For ESC % 0 B the loop passes "%" and "0" and stops on "B". For ESC E the letter follows
        // the escape directly, so the break inside stops there. Either way i ends on the last
        // character of the command.
        while (i < b.size() && (b[i] < '@' || b[i] > '^' || b[i - 1] == 27)) {
          if (b[i - 1] == 27 && b[i] >= '@' && b[i] <= '^') break;
          ++i;
        }
      }
    }
    const std::string in = path + ".plain", out = path + ".pcx";
    { std::ofstream(in, std::ios::binary) << plain; }
    int status = 0;
    const std::string said = Shell("hp2xx -m pcx -f '" + out + "' '" + in + "'", status);
    EXPECT_EQ(status, 0) << said;
    // Without its first letter the word matches both "Error" and "error".
    EXPECT_EQ(said.find("rror"), std::string::npos) << said;
    EXPECT_GT(std::filesystem::exists(out) ? std::filesystem::file_size(out) : 0u, 0u);
  }
};

TEST_F(PictureTest, PostScriptVariants) {
  struct Case {
    const char* name;
    std::initializer_list<int> options;
    bool showpage, colour;
    const char* translate;
  };
  // The options after the handle are EPS, colour and paper format: {0, 1, 1} is a printable colour
  // portrait page, {1, 0, 1} a grey portrait EPS. An empty list takes the defaults, grey and
  // landscape.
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
      // The nullpage device runs the whole program without producing a picture, so this checks
      // that the document executes.
      const std::string out = Shell("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=nullpage '" + path + "'", status);
      EXPECT_EQ(status, 0) << c.name << ": " << out;
      EXPECT_EQ(out.find("Error"), std::string::npos) << c.name << ": " << out;
    }
    EXPECT_NE(doc.find(c.translate), std::string::npos) << c.name;
    EXPECT_EQ(doc.find("showpage") != std::string::npos, c.showpage) << c.name;
    // The line end matters: it matches a colour being set, such as "0 0 0 RGB", and not the
    // definition "/RGB{setrgbcolor}def".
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
  // The header says "(atend)" for the box, so the numbers are looked for from the trailer on. The
  // text is kept in a variable because the match holds iterators into it.
  std::string tail = doc.substr(doc.find("%%Trailer"));
  ASSERT_TRUE(std::regex_search(tail, m, trailer));
  // Copied out now, because m is used again for the box that ghostscript measures.
  const int box[4] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};

  int status = 0;
  const std::string bbox = Shell("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=bbox '" + eps + "'", status);
  ASSERT_EQ(status, 0) << bbox;
  EXPECT_EQ(bbox.find("Error"), std::string::npos) << bbox;
  ASSERT_TRUE(std::regex_search(bbox, m, trailer)) << bbox;
  // The inked box must lie inside the declared one; it need not be equal.
  EXPECT_GE(std::stoi(m[1]), box[0]);
  EXPECT_GE(std::stoi(m[2]), box[1]);
  EXPECT_LE(std::stoi(m[3]), box[2]);
  EXPECT_LE(std::stoi(m[4]), box[3]);

  const std::string pgm = dir_.file("pic.pgm");
  // At 72 dots per inch one pixel is one point, and 595 by 842 is A4, so page positions in points
  // serve directly as pixel indices.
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
  // Pixel rows count downwards from the top while the page counts upwards. For p = 0.45 the height
  // is 25 + 249.7 = 274.7 points, which gives row 567.3.
  auto row = [](float p) { return 842.0 - (25.0 + 0.24 * p * 2312); };
  // The box starts inside out, so a page without dark pixels keeps impossible limits and fails the
  // comparisons.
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
  // The smallest row is the top of the page, hence the high side of the square.
  EXPECT_NEAR(y0, row(kSquareHigh), 2);
  EXPECT_NEAR(y1, row(kSquareLow), 2);
  // The left side of the square is inked, the solid polygon filled, an
  // empty place inside the square white.
  EXPECT_LT(g.at(static_cast<int>(col(kSquareLow) + 0.5), static_cast<int>(row(0.45f))), 128);
  EXPECT_LT(g.at(static_cast<int>(col(0.2f)), static_cast<int>(row(0.55f))), 200);
  EXPECT_EQ(g.at(static_cast<int>(col(0.5f)), static_cast<int>(row(0.45f))), 255);
}

// The square, then the diagonal, as one stroke in units of a square of
// side S.
std::string Square(double s) {
  // Each coordinate is scaled and rounded by itself; 0.5 on a side of 7800 becomes 3900. The blank
  // and comma follow the text form of the stroke dump.
  auto p = [&](float a, float b) {
    char t[64];
    std::snprintf(t, sizeof t, " %ld,%ld", std::lround(a * s), std::lround(b * s));
    return std::string(t);
  };
  // Five points close the square, and the sixth draws the diagonal from the corner where it
  // closed, without lifting the pen. The line end makes the stroke finish there.
  return p(kSquareLow, kSquareLow) + p(kSquareHigh, kSquareLow) + p(kSquareHigh, kSquareHigh) +
         p(kSquareLow, kSquareHigh) + p(kSquareLow, kSquareLow) + p(kSquareHigh, kSquareHigh) + "\n";
}

TEST_F(PictureTest, CgmInThreeEncodingsGivesOneElementList) {
  // The last option, 2, 3 or 4, chooses the encoding, and the reader below gets the same number as
  // i + 2. The third file goes through a formatted record unit.
  const std::string files[3] = {ByteFile(235, "pic.cgmc", {0, 2}), ByteFile(335, "pic.cgm", {0, 3}),
                                RecordFile(435, "pic.cgmt", 31, false, {0, 4})};
  std::vector<dv::read::CgmElement> e[3];
  for (int i = 0; i < 3; ++i) {
    std::string why;
    ASSERT_TRUE(dv::read::ReadCgm(ReadFile(files[i]), i + 2, e[i], &why)) << files[i] << ": " << why;
  }
  // Keeps three equally short lists from passing as agreement.
  ASSERT_GT(e[0].size(), 40u);
  for (int i = 1; i < 3; ++i) {
    ASSERT_EQ(e[i].size(), e[0].size()) << i;
    for (size_t k = 0; k < e[0].size(); ++k) {
      const auto& a = e[0][k];
      const auto& b = e[i][k];
      ASSERT_EQ(std::make_pair(a.cls, a.id), std::make_pair(b.cls, b.id)) << i << " at " << k;
      EXPECT_EQ(a.strings, b.strings) << i << " at " << k;
      ASSERT_EQ(a.numbers.size(), b.numbers.size()) << i << " at " << k;
      // Strings must be identical, but reals get a small tolerance, since the encodings hold them
      // with different precision.
      for (size_t n = 0; n < a.numbers.size(); ++n) EXPECT_NEAR(a.numbers[n], b.numbers[n], 4e-5) << k << "/" << n;
    }
  }
  // One dump is enough, as the other two lists have just been compared with this one.
  const std::string dump = dv::read::Dump(e[0]);
  for (const char* part : {"4/1 Line", "4/3 Marker", "4/4 Text", "4/7 Polygon", "5/22 IntStyle", "\"Ab(c) [|]\""})
    EXPECT_NE(dump.find(part), std::string::npos) << part;
}

TEST_F(PictureTest, HpglFormatsParseIntoTheSquare) {
  struct Case {
    int devno;
    const char* name;
    std::initializer_list<int> options;
    double side;
  };
  const Case cases[] = {
      {93, "pic.hpg2", {}, 7800},
      {80, "pic.hp70", {0, 1}, 10870},
      {4, "pic.hp75", {0, 1}, 11040},
  };
  for (const Case& c : cases) {
    const std::string path = ByteFile(c.devno, c.name, c.options);
    const std::string dump = dv::read::Dump(Lines(path));
    // The colon before the first point ties the match to the start of a stroke, and the line end
    // in the expected text to its finish.
    EXPECT_NE(dump.find(":" + Square(c.side)), std::string::npos) << c.name << "\n" << dump;
    Hp2xx(path);
  }
}

TEST_F(PictureTest, NeutralRoundTripThroughTheKernel) {
  const std::string first = RecordFile(13, "first.plo", 41, true, {}, 2);
  std::vector<dv::read::NeutralGroup> g1, g2;
  std::string why;
  ASSERT_TRUE(dv::read::ReadNeutral(ReadFile(first), g1, &why)) << why;
  // Replay: the page as window, pens as colour indices, frames as clears.
  rt::UnitOpen spec;
  spec.file = dir_.file("second.plo");
  spec.form = rt::UnitForm::kUnformatted;
  ASSERT_EQ(rt::OpenUnit(42, spec), rt::kIoOk);
  const int opt[1] = {42};
  NITOPT(opt, 1);
  NITDEV(13);
  // The window spans the page from 0 to 80 both ways, so coordinates read from the first file can
  // be drawn again unchanged.
  const float page[4] = {0, 80, 0, 80};
  WINDW(page);
  int picture = 1;
  BGNPIC(picture);
  for (const auto& g : g1) {
    // Group 3 is a move and group 2 a draw; the last argument of LINE3 tells them apart.
    if (g.code == 3) LINE3(g.x, g.y, 0, 0);
    if (g.code == 2) LINE3(g.x, g.y, 0, 1);
    if (g.code == 12) COTIND(static_cast<int>(g.x));
    if (g.code == 16) {
      // The open picture is ended before the device is cleared, and the next one begins after that
      // with a new number.
      ENDPIC();
      CLRDEV(13, 0);
      BGNPIC(++picture);
    }
  }
  ENDPIC();
  // The device is released while its unit is still open, and the unit is closed before the file is
  // read back.
  RLSDEV(13);
  ASSERT_EQ(rt::CloseUnit(42), rt::kIoOk);
  ASSERT_TRUE(dv::read::ReadNeutral(ReadFile(spec.file), g2, &why)) << why;
  // The same pen-down strokes, in the same pens and frames.
  auto strokes = [](const std::vector<dv::read::NeutralGroup>& g) {
    std::vector<std::string> out;
    int pen = 1, frame = 0;
    std::string stroke;
    char t[64];
    for (size_t i = 0; i < g.size(); ++i) {
      if (g[i].code == 12) pen = static_cast<int>(g[i].x);
      if (g[i].code == 16) ++frame;
      if (g[i].code != 2) continue;
      // A draw after a group of another kind begins a stroke at that group's point. A move to
      // 10,10 with draws to 20,10 and 20,20 gives "frame 0 pen 1: 10.00,10.00 20.00,10.00
      // 20.00,20.00".
      if (i == 0 || g[i - 1].code != 2) {
        if (!stroke.empty()) out.push_back(stroke);
        std::snprintf(t, sizeof t, "frame %d pen %d: %.2f,%.2f", frame, pen, g[i - 1].x, g[i - 1].y);
        stroke = t;
      }
      std::snprintf(t, sizeof t, " %.2f,%.2f", g[i].x, g[i].y);
      stroke += t;
    }
    // A stroke is stored when the next one starts, so the last needs storing here.
    if (!stroke.empty()) out.push_back(stroke);
    return out;
  };
  const std::vector<std::string> s1 = strokes(g1), s2 = strokes(g2);
  ASSERT_GT(s1.size(), 50u);
  EXPECT_EQ(s1, s2);
  // The last stroke lies on the second page, which shows that both the frame change and the pen
  // changes were read.
  EXPECT_NE(s1.back().find("frame 1 pen 3"), std::string::npos) << s1.back();
}

TEST_F(PictureTest, AFatalKernelErrorLeavesACompleteFile) {
  const std::string path = dir_.file("fatal.ps");
  // Runs in the child process of the exit test. The file is opened there too, so this process
  // holds no handle on it and reads what the child left on disk.
  auto draw_and_fail = [&] {
    gk::SetFatalStop(nullptr);  // the program's own wind-up and exit
    const int opt[1] = {NITTTY(90, path)};
    NITOPT(opt, 1);
    NITDEV(90);
    BGNPIC(1);
    LINE3(0.1f, 0.1f, 0, 0);
    LINE3(0.9f, 0.9f, 0, 1);
    MARKER(-1);  // argument out of range: severity 3
  };
  // The empty pattern accepts whatever the child writes to standard error; the exit code is what
  // counts.
  EXPECT_EXIT(draw_and_fail(), testing::ExitedWithCode(1), "");
  const std::string doc = ReadFile(path);
  EXPECT_NE(doc.find("VxV"), std::string::npos);
  ASSERT_GT(doc.size(), 40u);
  // The page count line is 12 characters with its line end, so the document must stop right after
  // it.
  EXPECT_EQ(doc.substr(doc.size() - 12), "%%Pages: 1 \n");
}

TEST_F(PictureTest, CommandFileAndCapture) {
  const std::string path = dir_.file("pic.cmd");
  // This device answers the fixed number 99 instead of a file handle, and the drawing is given no
  // options.
  ASSERT_EQ(NITTTY(8, path), 99);
  DrawTestPicture(8, nullptr, 0);
  const std::string b = ReadFile(path);
  ASSERT_GE(b.size(), 2 * 1128u);
  // The file consists of whole records of 1128 bytes.
  ASSERT_EQ(b.size() % 1128, 0u);
  EXPECT_EQ(b.substr(4, 4), "SVRA");
  std::int32_t second = 0;
  // Copied bytewise, as the position in the string need not be aligned for an integer. The value
  // is in the machine's own byte order.
  std::memcpy(&second, b.data() + 8, 4);
  EXPECT_EQ(second, 10 + 16);  // the picture begins

  std::vector<std::int32_t> buffer(20000, 0);
  NITBUF(buffer.data(), static_cast<int>(buffer.size()));
  DrawTestPicture(0, nullptr, 0);
  int packed = 0;
  // Counts words with 53 in the low byte and at least one of the three bits above it set: 53 + 3 *
  // 256 = 821 counts, a plain 53 does not.
  for (std::int32_t w : buffer) packed += (w & 0xff) == 53 && (w & 0x700) != 0 ? 1 : 0;
  EXPECT_GT(packed, 5);
  // The kernel gives up the buffer while the vector is still alive.
  RLSBUF(buffer.data());
}

}  // namespace
}  // namespace dvtest
