// The PostScript and EPS driver driven by packets: the number writer, the
// document, paths, attributes, fills, pixels, text and the trailer.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string_view>
#include <vector>

#include "graphics/drivers/ps_writer.h"
#include "graphics/drivers/tests/driver_fixture.h"
#include "runtime/system/output.h"

namespace dvtest {
namespace {

// Feeds packets straight to the PostScript driver and compares the text it writes. Open attaches a
// new file and sends the options, Order and At pass drawing orders and points through the kernel's
// shared packets, and Close sends the end of the document before it closes and reads the file.
// Most tests look at the body after the prolog, where coordinates are in device units of 0 to
// 2312. Further tests cover the number writer alone, the state of the file between pictures, a
// failing write and orders after the end.
class PsTest : public DriverTest {
 protected:
  // Opens the driver on a new file with integer options 2.. (option 1 is
  // the file's handle).
  void Open(std::initializer_list<int> more = {}) {
    handle_ = OpenFile(dir_.file("out.ps"));
    ASSERT_GE(handle_, 0);
    std::vector<int> options{handle_};
    options.insert(options.end(), more.begin(), more.end());
    gk::ControlPacket& c = gk::Control();
    // The packet is shared by the whole kernel, so it is cleared to keep values of an earlier call
    // out of this one.
    c = gk::ControlPacket{};
    c.w[0] = 64 + 16 * 256;
    c.w[3] = 90 * 256 + 2;
    // Options start at word 7: the handle lies there, the EPS switch in word 8, colour in 9, paper
    // format in 10 and pixel resolution in 11.
    for (size_t i = 0; i < options.size(); ++i) c.w[7 + i] = options[i];
    // The open call comes before the control call that carries the options.
    DRVEPSF(gk::kCallOpen);
    DRVEPSF(gk::kCallControl);
    ASSERT_EQ(Status(DRVEPSF), 0);
  }
  // Ends the document (page control 255) and returns the file.
  std::string Close() {
    Order(DRVEPSF, 8 + 64 + 256 * 255);
    EXPECT_EQ(VXSCLS(handle_), 0);
    return ReadFile(dir_.file("out.ps"));
  }
  // The document after the prolog.
  static std::string Body(const std::string& doc) {
    const size_t at = doc.find("%%EndProlog\n");
    // The marker is 12 characters long with its line end. A document without it is returned whole,
    // so a failing test can show it.
    return at == std::string::npos ? doc : doc.substr(at + 12);
  }
  // A point in device units (the default boxes map 0..1 onto 0..U).
  void At(int cls, float x, float y) { Point(DRVEPSF, cls, x / 2312.0f, y / 2312.0f); }
  // The low byte of an order is its code and the part above it, in steps of 256, a value or the
  // number of data words. Code 10 with 16 added begins a picture, and 10 alone ends it.
  void Picture() { Order(DRVEPSF, 10 + 16); }
  void EndPicture() { Order(DRVEPSF, 10); }

  int handle_ = -1;
};

TEST(PsWriterTest, Numbers) {
  struct Case {
    double value;
    int decimals;  // 0: integer
    const char* text;
  };
  // Trailing zeros go, so 10.96 with one decimal is "11 ", but the sign stays, so -0.04 is "-0 ".
  // The whole part keeps its last six digits: 1234567 becomes "234567 ", and 1e12 is first limited
  // to 2147483647, which leaves "483647 ".
  const Case cases[] = {
      {1156, 1, "1156 "},      {0.1569, 2, "0.16 "}, {-0.04, 1, "-0 "},      {2.613, 3, "2.613 "},
      {0.5, 1, "0.5 "},        {10.96, 1, "11 "},    {-12.34, 2, "-12.34 "}, {0.0, 3, "0 "},
      {1234567, 0, "234567 "}, {-5, 0, "-5 "},       {1e12, 1, "483647 "},
  };
  for (const Case& c : cases) {
    dv::PsWriter w;
    std::string out;
    if (c.decimals == 0) {
      w.Int(static_cast<int>(c.value));
    } else {
      w.Real(c.value, c.decimals);
    }
    // Descriptor 1 is standard output, which the capture below redirects. The number was written
    // before this and waits in the buffer until the flush.
    ASSERT_TRUE(w.sink().Attach(1));
    // Read the buffer back through a file sink: the writer holds it.
    testing::internal::CaptureStdout();
    w.Flush();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.text) << c.value << " with " << c.decimals;
  }
}

TEST_F(PsTest, DefaultDocumentIsLandscapeA4Grey) {
  Open();
  const std::string doc = Close();
  const char* expected[] = {
      "%!PS-Adobe-2.0 EPSF-1.2\n%%Title: VRAX-F PostScript file\n%%Creator: KALIX(VRAX-F)\n"
      "%%CreationDate: Sun Dec 13 01:02:03 2026\n%%For: ?\n%%Pages: (atend)\n%%BoundingBox: (atend)\n"
      "%%EndComments\nsave/Vx$Ps exch def/Vx$Sta{Vx$Dict begin}def\n",
      "/PgSta{/vxag save def 20 816 translate -90 rotate\n0.24 dup scale}def/PgEnd{vxag restore showpage}def\n",
      "/Gv{setgray}def\n",
      "/GiM{image}def\n",
      "/PxR 300 150 div def\n",
      "/GtxJ{moveto /XjF exch def gsave rotate dup stringwidth pop XjF mul\nneg 0 rmoveto show grestore}def\n",
      "/VxV{{rlineto}repeat 1 eq{stroke}if}def\n",
      "/PxS{/PwS save def PdB}def/PxE{end PwS restore}def\n",
      "end\nVx$Sta\n%%EndProlog\n%%Page: ? 1 \nPgSta\n0 SlC 0 SlJ 2.613 SmL\n",
      "PgEnd\n%%Trailer\nVx$End Vx$Ps restore\n%%BoundingBox: ",
      "\n%%Pages: 1 \n",
  };
  for (const char* e : expected) EXPECT_NE(doc.find(e), std::string::npos) << e;
  std::istringstream lines(doc);
  // The longest line allowed is 75 characters, and a blank line anywhere in the document is an
  // error.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_FALSE(line.empty());
  }
  // The encoding has 256 names.
  const size_t from = doc.find("/ISO-Latin-1 ["), to = doc.find("] def", from);
  // Skips the 14 characters of "/ISO-Latin-1 [" and stops before the closing bracket.
  const std::string enc = doc.substr(from + 14, to - from - 14);
  // The two repeats stand for 32 and 21 names, 53 in all. Their bodies add one slash each to the
  // count, which is why 2 is taken off: 53 + 205 - 2 = 256.
  int names = 32 + 21;
  for (char c : enc) names += c == '/' ? 1 : 0;
  EXPECT_EQ(names - 2, 256);  // the two "{/.notdef}" of the repeats counted once more
}

TEST_F(PsTest, EpsPortraitColourDocument) {
  // The three options ask for EPS, colour and portrait A4, in that order.
  Open({1, 1, 1});
  const std::string doc = Close();
  EXPECT_NE(doc.find("/PgSta{/vxag save def 20 25 translate\n0.24 dup scale}def/PgEnd{vxag restore}def"),
            std::string::npos);
  // The whole document is searched, so neither the prolog nor a page may hold the operator.
  EXPECT_EQ(doc.find("showpage"), std::string::npos);
  EXPECT_NE(doc.find("/RGB{setrgbcolor}def"), std::string::npos);
  EXPECT_NE(doc.find("/GiM{true 3 colorimage}def"), std::string::npos);
  EXPECT_NE(doc.find("/rpat/gpat/bpat 3{1024 string def}repeat"), std::string::npos);
}

TEST_F(PsTest, PaperFormatsAndPixelResolution) {
  struct Case {
    int format;
    const char* translate;
    float ratio_w, ratio_h;
  };
  // Formats 2 and 3 are the same larger sheet, lying and standing. The longer side gets the ratio
  // 1140 / 801, about 1.423, and the other 1.
  const Case cases[] = {
      {2, "20 1165 translate -90 rotate", 1140.0f / 801, 1.0f},
      {3, "20 25 translate\n", 1.0f, 1140.0f / 801},
  };
  for (const Case& c : cases) {
    Open({0, 0, c.format, 300});
    Control(DRVEPSF, 65, {24, 1, 6, 81}, 4);
    // The driver answers the inquiry in the real words of the order packet, so they are read
    // before another order is sent.
    EXPECT_NEAR(gk::Order().real(gk::kRealArea), c.ratio_w, 1e-5);
    EXPECT_NEAR(gk::Order().real(gk::kRealArea + 1), c.ratio_h, 1e-5);
    const std::string doc = Close();
    EXPECT_NE(doc.find(c.translate), std::string::npos) << c.format;
    // The first number follows the fifth option; with the default it would be "300 150 div".
    EXPECT_NE(doc.find("/PxR 300 300 div def"), std::string::npos);
  }
}

TEST_F(PsTest, PictureBeginWritesColourTypeAndWidth) {
  for (int colour : {0, 1}) {
    Open({0, colour});
    Picture();
    EndPicture();
    const std::string body = Body(Close());
    // The order is width, line type, colour. A grey document sets one level where a colour
    // document sets three.
    EXPECT_NE(body.find("1.5 SlW\nLt1\n" + std::string(colour ? "0 0 0 RGB\n" : "0 Gv\n")), std::string::npos) << body;
  }
}

TEST_F(PsTest, PolylinePiecesAndShortSegments) {
  Open();
  Picture();
  // Class 1 moves to a point and class 3 draws to it.
  At(1, 578, 578);
  At(3, 1734, 578);
  At(3, 1734, 1734);
  // The pen stands at 1734,1734, so this move is written as 100 - 1734 = -1634 on both axes.
  At(1, 100, 100);
  At(3, 200, 100);
  // A zero-length segment with butt caps: 1.5 units wide, from 0.7 left.
  At(1, 578, 578);
  // The path goes from 200,100 to 577.3,578, hence the move by 377.3 and 478, and then draws 1.5
  // to the right. The leading 1 strokes the path here.
  At(3, 578, 578);
  EndPicture();
  const std::string body = Body(Close());
  // VxV takes its vectors off the stack, so the one written last is drawn first: 1156 0, then 0
  // 1156. After them come the count 2 and, in front of all, the flag; 0 leaves the path open for
  // more.
  EXPECT_NE(body.find("578 578 VxS\n0 0 1156 1156 0 2 VxV\n"), std::string::npos) << body;
  // After a move the path goes on with a relative move.
  EXPECT_NE(body.find("0 100 0 1 -1634 -1634 VxR\n1 1.5 0 1 377.3 478 VxR\n"), std::string::npos) << body;
}

TEST_F(PsTest, LongPolylineContinuesOnePathUntilItStrokes) {
  Open();
  Picture();
  At(1, 0, 0);
  // The points zigzag between 0 and 1, so no two neighbouring segments have the same direction and
  // none can be merged. There are 699 segments.
  for (int i = 1; i < 700; ++i) At(3, static_cast<float>(i), static_cast<float>(i % 2));
  EndPicture();
  const std::string body = Body(Close());
  // Pieces of 99 segments continue the path with flag 0 until 501 points
  // are in it; that piece strokes (1) and the next starts a new path.
  std::vector<std::string> pieces;
  // Starts after the colour line that ends the opening of the picture; the 5 is the length of the
  // text searched for.
  std::istringstream in(body.substr(body.find("0 Gv\n") + 5));
  std::string piece;
  for (std::string line; std::getline(in, line);) {
    piece += line + "\n";
    // Long pieces are wrapped over several lines, so lines are gathered until one ends with the
    // operator.
    if (line.size() >= 3 && (line.substr(line.size() - 3) == "VxV")) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  // 699 segments make seven pieces of 99 and one of 6.
  ASSERT_EQ(pieces.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const bool starts = pieces[i].find("VxS") != std::string::npos;
    EXPECT_EQ(starts, i == 0 || i == 7) << i;
    // The flag is the first number of a piece. In a piece that starts a path it comes after the
    // line with the start point.
    const std::string flag = pieces[i].substr(starts ? pieces[i].find('\n') + 1 : pieces[i].find_first_of("01"), 2);
    EXPECT_EQ(flag, i == 6 || i == 7 ? "1 " : "0 ") << i;
    EXPECT_NE(pieces[i].find(i == 7 ? " 6 VxV" : " 99 VxV"), std::string::npos) << i;
  }
}

TEST_F(PsTest, SolidAndPatternFills) {
  Open();
  Picture();
  auto polygon = [&](int style) {
    // A style above zero begins a polygon, the points follow, and the same order with style 0
    // closes and fills it.
    Order(DRVEPSF, 8 + 176 + 256 * style);
    At(1, 100, 100);
    At(3, 300, 100);
    At(3, 300, 300);
    At(3, 100, 100);
    Order(DRVEPSF, 8 + 176);
  };
  polygon(1);
  polygon(130);
  EndPicture();
  const std::string body = Body(Close());
  // The path starts at the second point, 300,100, and by the stack order goes up 200 and then back
  // by 200,200 to the first point. Flag 1 goes with the solid fill.
  EXPECT_NE(body.find("300 100 VxS\n1 -200 -200 0 200 2 VxP\n"), std::string::npos) << body;
  // The outline is the same but its flag is 0, and the clip and pattern operators that follow make
  // use of the path.
  EXPECT_NE(body.find("300 100 VxS\n0 -200 -200 0 200 2 VxP\nClP 13 96 96 2 103 Fpdf\n"), std::string::npos) << body;
}

TEST_F(PsTest, ColourPatternIndices) {
  Open({0, 1});
  Picture();
  const struct {
    int bank, style;
    const char* indices;
  } cases[] = {{0, 155, "25 3 3 "}, {0, 179, "15 24 24 "}, {5, 141, "25 17 5 "}};
  for (const auto& c : cases) {
    // The bank is selected before the polygon begins, and its number is sent multiplied by 4.
    Order(DRVEPSF, 12 + 16 + 256 * (4 * c.bank));
    Order(DRVEPSF, 8 + 176 + 256 * c.style);
    At(1, 100, 100);
    At(3, 300, 100);
    At(3, 300, 300);
    At(3, 100, 100);
    Order(DRVEPSF, 8 + 176);
  }
  EndPicture();
  const std::string body = Body(Close());
  for (const auto& c : cases) {
    // A colour document names three pattern indices at the place where a grey one names a single
    // index.
    EXPECT_NE(body.find(std::string("96 96 ") + c.indices + "103 Fpdf"), std::string::npos) << c.indices << body;
  }
}

TEST_F(PsTest, ColourTableRewritesTheCurrentColour) {
  Open({0, 1});
  Picture();
  // Makes 3 the current colour, which is first written with its default value, 0 1 0.
  Order(DRVEPSF, 11 + 256, {3});
  // Entry 3 gets 40, 50 and 60 out of 255, written with two decimals as 0.16, 0.2 and 0.24. As it
  // is the current colour, it is set again at once.
  Order(DRVEPSF, 27 + 256 * 4, {3, 40, 50, 60});
  // Sending the same values again writes them again; the driver does not compare.
  Order(DRVEPSF, 27 + 256 * 4, {3, 40, 50, 60});
  EndPicture();
  const std::string body = Body(Close());
  EXPECT_NE(body.find("0 1 0 RGB\n0.16 0.2 0.24 RGB\n0.16 0.2 0.24 RGB\n"), std::string::npos) << body;
}

TEST_F(PsTest, TextFontsEscapesAndNationalCharacters) {
  Open();
  Picture();
  Order(DRVEPSF, 4 + 112 + 512, {R(0.7f), R(0.5f)});
  // Font and character set come first, then the start of the text (class 1), the end of its
  // baseline (5) and a point giving its height (9). The text order uses all three points.
  auto text = [&](int font, int set, const std::string& s) {
    Order(DRVEPSF, 8 + 208 + 256 * font);
    Order(DRVEPSF, 8 + 192 + 256 * set);
    At(1, 100, 200);
    At(5, 100 + 30.0f * static_cast<float>(s.size()), 200);
    At(9, 100, 260);
    TextOrder(DRVEPSF, s);
  };
  text(1, 0, "Ab(c)");
  // A byte outside ASCII is written in octal: hexadecimal e6 is octal 346. In the next call set 2
  // turns the bracket into the national letter with code 306.
  text(1, 0, "\xe6");
  text(1, 2, "[");
  text(7, 0, "x");
  text(18, 0, "y");
  EndPicture();
  const std::string body = Body(Close());
  const char* expected[] = {
      "/Helvetica /GfB 1 Cfont\n[41.15 0 0 41.15 0 0] 1 Sfont\n(Ab\\(c\\)) 0 100 200 GtX\n",
      "(\\346) 0 ",
      "(\\306) 0 ",
      "/Helvetica-Bold /GfE 4 Cfont\n/GfH 7 4 MfO\n",
      "/Symbol findfont [",
      "makefont setfont\n(y) ",
  };
  for (const char* e : expected) EXPECT_NE(body.find(e), std::string::npos) << e << "\n" << body;
  // The font is defined once per page.
  EXPECT_EQ(body.find("/Helvetica /GfB 1 Cfont"), body.rfind("/Helvetica /GfB 1 Cfont"));
}

TEST_F(PsTest, EmptyAndDegenerateTextWriteNothing) {
  Open();
  Picture();
  Order(DRVEPSF, 4 + 112 + 512, {R(0.7f), R(0.5f)});
  At(1, 100, 200);
  At(5, 100, 200);  // no baseline
  At(9, 100, 260);
  TextOrder(DRVEPSF, "abc");
  // Now the baseline has a length but the text is empty, so each cause is tried by itself.
  At(5, 200, 200);
  TextOrder(DRVEPSF, "");
  EndPicture();
  const std::string body = Body(Close());
  // The font must not be defined either, as no text on the page needs it.
  EXPECT_EQ(body.find("Cfont"), std::string::npos) << body;
  EXPECT_EQ(body.find("GtX"), std::string::npos) << body;
}

TEST_F(PsTest, PixelRowsAndUserPatterns) {
  for (int colour : {0, 1}) {
    Open({0, colour});
    Picture();
    if (colour) {
      Order(DRVEPSF, 11 + 96 + 256 * 8, {0, 0, 1, 1, 1, 2, 2, 3});
    } else {
      Order(DRVEPSF, 11 + 96 + 256 * 7, {0, 0, 1, 1, 1, 0, 0});
      std::vector<std::int32_t> row(122, 1);
      row[1] = 2;
      OrderVec(DRVEPSF, 11 + 96 + 256 * 122, row);
      // A user pattern of 16 by 16 cells of one colour in three orders:
      // runs over 127.
      std::vector<std::int32_t> cells{3 + 256, 16, 16};
      cells.resize(3 + 120, 1);
      OrderVec(DRVEPSF, 11 + 32, cells);
      OrderVec(DRVEPSF, 11 + 32, cells);
      cells[0] = 3;
      cells.resize(3 + 16);
      OrderVec(DRVEPSF, 11 + 32, cells);
      // Style 3 is the pattern just defined, so the polygon is filled with it.
      Order(DRVEPSF, 8 + 176 + 256 * 3);
      At(1, 100, 100);
      At(3, 300, 100);
      At(3, 300, 300);
      At(3, 100, 100);
      Order(DRVEPSF, 8 + 176);
    }
    EndPicture();
    const std::string body = Body(Close());
    if (colour) {
      EXPECT_NE(body.find("PsS\n0 0 <0000008284857f81007f> 6 PxW\n"), std::string::npos) << body;
    } else {
      EXPECT_NE(body.find("PsS\n0 0 <00827f81> 5 PxW\n"), std::string::npos) << body;
      // The first two cells are left out: the row starts at 2 and has 120 cells of the 122.
      EXPECT_NE(body.find("2 4 <00f7> 120 PxW"), std::string::npos) << body;
      EXPECT_NE(body.find("0 <00ffff81> 256 UdP\n"), std::string::npos) << body;
      EXPECT_NE(body.find("ClP 7 96 320 0 16 111 Fudf"), std::string::npos) << body;
    }
  }
}

TEST_F(PsTest, MarkerAndLineTypes) {
  Open();
  Picture();
  Order(DRVEPSF, 4 + 96 + 256, {R(0.001f)});
  At(1, 500, 600);
  Order(DRVEPSF, 8 + 256 * 4);
  // Marker type 9 is drawn as type 0, at the same point as the one before.
  Order(DRVEPSF, 8 + 256 * 9);
  Order(DRVEPSF, 8 + 16 + 256 * 2);
  Order(DRVEPSF, 8 + 16 + 256 * 6);
  Order(DRVEPSF, 8 + 16 + 256 * 1);
  Order(DRVEPSF, 44 + 256 * 20);
  // Width 0 is written as 0.01, not as zero.
  Order(DRVEPSF, 44);
  EndPicture();
  const std::string body = Body(Close());
  EXPECT_NE(body.find("4 14.7 500 600 Mark\n0 14.7 500 600 Mark\n1 SlC\n0 SlC\n4 15 Ldef\nLt1\n3 SlW\n0.01 SlW"),
            std::string::npos)
      << body;
}

TEST_F(PsTest, TrailerBoxCoversTheWholeDocument) {
  for (int format : {0, 1}) {
    Open({0, 0, format});
    Picture();
    At(1, 231.2f, 462.4f);
    At(3, 2080.8f, 1618.4f);
    EndPicture();
    // Ends the first page; the box goes on growing over the second.
    Order(DRVEPSF, 8 + 64);
    Picture();
    At(1, -231.2f, 693.6f);
    At(3, 1156, 2774.4f);
    EndPicture();
    const std::string doc = Close();
    // In portrait the right edge comes from the first page, 20 + 0.24 * 2080.8 = 519.4, rounded up
    // to 520, and the top from the second, 25 + 0.24 * 2774.4 = 690.9, rounded up to 691.
    EXPECT_NE(doc.find(format == 0 ? "%%BoundingBox: 130 317 686 872 \n%%Pages: 2 \n"
                                   : "%%BoundingBox: -35 135 520 691 \n%%Pages: 2 \n"),
              std::string::npos)
        << doc.substr(doc.size() - 120);
    // Nothing follows the trailer.
    EXPECT_EQ(doc.substr(doc.size() - 12), "%%Pages: 2 \n");
  }
}

// Pages that ghostscript renders from a PostScript file; -1 when it
// cannot read the file, -2 without ghostscript.
int RenderedPages(const std::string& path) {
  if (std::system("command -v gs > /dev/null 2>&1") != 0) return -2;
  // The bbox device writes one such line for each page to standard error, hence the redirection
  // into the pipe.
  const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  int pages = 0;
  char line[256];
  while (std::fgets(line, sizeof line, p))
    if (std::string_view(line).starts_with("%%BoundingBox:")) ++pages;
  return pclose(p) == 0 ? pages : -1;
}

// Between pictures the file on disk is a complete document: every picture
// finished so far, its page ended and the trailer after it; the next order
// takes that end back, so that the closed file is the document written
// straight through.
TEST_F(PsTest, EveryFinishedPictureStandsInACompleteFile) {
  // Calls AFTER with the number of pictures finished so far, while the file is still open in the
  // driver.
  const auto pictures = [&](const std::function<void(int)>& after) {
    Picture();
    At(1, 231.2f, 462.4f);
    At(3, 2080.8f, 1618.4f);
    EndPicture();
    after(1);
    Order(DRVEPSF, 8 + 64);
    Picture();
    At(1, 200, 700);
    At(3, 1156, 2000);
    EndPicture();
    after(2);
  };
  Open();
  std::vector<std::string> between;
  pictures([&](int n) {
    const std::string doc = ReadFile(dir_.file("out.ps"));
    between.push_back(doc);
    EXPECT_EQ(doc.substr(doc.size() - 12), "%%Pages: " + std::to_string(n) + " \n");
    const int pages = RenderedPages(dir_.file("out.ps"));
    if (pages != -2) {
      EXPECT_EQ(pages, n) << doc;
    }
  });
  // The close ends the document as the second picture's end did; what the
  // first one's end had added was taken back.
  const std::string closed = Close();
  EXPECT_EQ(closed, between[1]);
  // Cuts off the page end and trailer that were added after the first picture; what remains must
  // be the beginning of the closed file.
  const std::string first = between[0].substr(0, between[0].rfind("PgEnd\n%%Trailer"));
  EXPECT_EQ(closed.rfind(first, 0), 0u);
  // A second trailer would mean that an earlier end was not taken back.
  EXPECT_EQ(closed.find("%%Trailer"), closed.rfind("%%Trailer"));
}

// A write that fails is reported once, with the file's name, and the close
// answers failure.
TEST_F(PsTest, FailedWriteReportedOnceWithTheFileName) {
  std::vector<std::string> said;
  rt::SetOutputHook([&](int, std::string_view text) { said.emplace_back(text); });
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  // This device can be opened, but every write to it fails for lack of space.
  handle_ = OpenFile("/dev/full");
  ASSERT_GE(handle_, 0);
  gk::ControlPacket& c = gk::Control();
  c = gk::ControlPacket{};
  c.w[0] = 64 + 16 * 256;
  c.w[3] = 90 * 256 + 2;
  c.w[7] = handle_;
  DRVEPSF(gk::kCallOpen);
  DRVEPSF(gk::kCallControl);
  // Three pages give the write several chances to fail, and still one message is expected.
  for (int page = 0; page < 3; ++page) {
    Picture();
    At(1, 10, 10);
    At(3, 1000, 1000);
    EndPicture();
    Order(DRVEPSF, 8 + 64);
  }
  Order(DRVEPSF, 8 + 64 + 256 * 255);
  // The hook refers to a local list, so it is removed before the test ends.
  rt::SetOutputHook({});
  EXPECT_EQ(VXSCLS(handle_), -1);
  std::string all;
  // Joined first, because a message may arrive in several pieces.
  for (const std::string& t : said) all += t;
  EXPECT_NE(all.find("Error when writing plot file:"), std::string::npos) << all;
  EXPECT_NE(all.find("/dev/full"), std::string::npos) << all;
  EXPECT_EQ(all.find("Error when writing"), all.rfind("Error when writing")) << all;
}

TEST_F(PsTest, OrdersAfterTheTrailerAreIgnored) {
  Open();
  // Ends the document here; Close sends the same order a second time, which must add nothing.
  Order(DRVEPSF, 8 + 64 + 256 * 255);
  Picture();
  At(1, 1, 1);
  At(3, 100, 100);
  EndPicture();
  Control(DRVEPSF, 71);
  const std::string doc = Close();
  // The picture drawn after the end neither raises the page count nor adds text behind it.
  EXPECT_EQ(doc.substr(doc.size() - 12), "%%Pages: 1 \n");
}

}  // namespace
}  // namespace dvtest
