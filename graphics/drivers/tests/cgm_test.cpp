// The CGM driver driven by packets, in its three encodings: parameter
// encodings, element framing, the metafile header, caches, fills, text and
// page control, read back by the reader of our own.
#include <cmath>

#include "graphics/drivers/cgm_writer.h"
#include "graphics/drivers/plot_readers.h"
#include "graphics/drivers/tests/driver_fixture.h"

namespace dvtest {
namespace {

using dv::read::CgmElement;

// Each test sends orders to DRVCGMF and reads the finished file back. The calls run Open(),
// drawing, Close(), then Elements(); Elements() decodes with the encoding of the latest Open(), so
// a file must be decoded before the next one is opened in another encoding.
class CgmTest : public DriverTest {
 protected:
  // Opens the driver in ENCODING on a new file, with integer options 2.. in
  // MORE (option 3 is the encoding).
  void Open(int encoding, std::initializer_list<std::pair<int, int>> options = {}) {
    encoding_ = encoding;
    path_ = dir_.file("out" + std::to_string(++files_) + ".cgm");
    handle_ = OpenFile(path_);
    // A failed ASSERT leaves only Open(), not the test that called it.
    ASSERT_GE(handle_, 0);
    gk::ControlPacket& c = gk::Control();
    // The packet is cleared first, so that no option of an earlier Open() carries over.
    c = gk::ControlPacket{};
    c.w[0] = 64 + 16 * 256;
    c.w[1] = 3;
    c.w[3] = 35 * 256 + 2;
    c.w[7] = handle_;
    c.w[9] = encoding;
    // Option k lies in word 6 + k: option 2 in w[8], option 3 in w[9], where the encoding was just
    // put, and option 8 in w[14].
    for (const auto& [k, v] : options) c.w[6 + k] = v;
    DRVCGMF(gk::kCallOpen);
    DRVCGMF(gk::kCallControl);
    // The test itself never fills w[6] after clearing the packet, so 1067 has to come from the
    // driver.
    ASSERT_EQ(c.w[6], 1067);
    ASSERT_EQ(Status(DRVCGMF), 0);
  }
  std::string Close() {
    // The high byte 255 turns the page order 8 + 64 into the end of the metafile. It has to come
    // before VXSCLS, whose result 0 then shows that every write on the handle went through.
    Order(DRVCGMF, 8 + 64 + 256 * 255);
    EXPECT_EQ(VXSCLS(handle_), 0);
    return ReadFile(path_);
  }
  std::vector<CgmElement> Elements(const std::string& bytes) {
    std::vector<CgmElement> e;
    std::string why;
    EXPECT_TRUE(dv::read::ReadCgm(bytes, encoding_, e, &why)) << why;
    return e;
  }
  // The elements of class CLS and id ID.
  static std::vector<CgmElement> Of(const std::vector<CgmElement>& all, int cls, int id) {
    std::vector<CgmElement> out;
    for (const CgmElement& e : all) {
      if (e.cls == cls && e.id == id) out.push_back(e);
    }
    return out;
  }
  static std::string Listing(const std::vector<CgmElement>& all, size_t from = 0) {
    return dv::read::Dump(std::vector<CgmElement>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()));
  }
  void Picture() { Order(DRVCGMF, 10 + 16); }
  void EndPicture() { Order(DRVCGMF, 10); }
  // The style travels in the high byte of the opening order, and the same order with high byte 0
  // closes the polygon. The first point is a move and the others are draws. The caller repeats the
  // starting point at the end, because only the draws become vertices: four points give a
  // triangle.
  void Polygon(int style, std::initializer_list<std::pair<float, float>> points) {
    Order(DRVCGMF, 8 + 176 + 256 * style);
    bool first = true;
    for (const auto& [x, y] : points) {
      Point(DRVCGMF, first ? 1 : 3, x, y);
      first = false;
    }
    Order(DRVCGMF, 8 + 176);
  }

  int encoding_ = 3;
  int handle_ = -1;
  int files_ = 0;
  std::string path_;
};

// Gives three characters for each byte. The loop variable is unsigned, since a negative char would
// print as more than two digits; b has room for two digits, the blank and the ending null.
std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x ", c);
    out += b;
  }
  return out;
}

TEST_F(CgmTest, WriterParameterEncodings) {
  struct Case {
    int encoding;
    void (*write)(dv::CgmWriter&);
    const char* hex;
  };
  // In the character encoding a byte carries 0x40, and the first byte of a number adds 0x20 for
  // "more follows" and 0x10 for minus, leaving 4 bits of value there and 5 in the last byte. So 16
  // is 60 50 and -16 is 70 50. A colour byte holds two bits of each component, so pure red gives
  // 0x40 + binary 100100 = 64. The binary reals are fixed point with 16 bits of fraction: 0.25 *
  // 65536 = 0x4000.
  const Case cases[] = {
      {2, [](dv::CgmWriter& w) { w.Int(1); }, "41 "},
      {2, [](dv::CgmWriter& w) { w.Int(16); }, "60 50 "},
      {2, [](dv::CgmWriter& w) { w.Int(-16); }, "70 50 "},
      {2, [](dv::CgmWriter& w) { w.Int(0); }, "40 "},
      {2, [](dv::CgmWriter& w) { w.Real(0.25); }, "60 70 60 40 "},
      {2, [](dv::CgmWriter& w) { w.Colour(255, 255, 255); }, "7f 7f 7f 7f "},
      {2, [](dv::CgmWriter& w) { w.Colour(255, 0, 0); }, "64 64 64 64 "},
      {2, [](dv::CgmWriter& w) { w.String("AB"); }, "1b 58 41 42 1b 5c "},
      {3, [](dv::CgmWriter& w) { w.Real(0.25); }, "00 00 40 00 "},
      {3, [](dv::CgmWriter& w) { w.Real(-1.0); }, "ff ff 00 00 "},
      {3, [](dv::CgmWriter& w) { w.Real(1.42f); }, "00 01 6b 85 "},
      {3, [](dv::CgmWriter& w) { w.Float(10.0); }, "41 20 00 00 "},
      {3, [](dv::CgmWriter& w) { w.Int(-2); }, "ff fe "},
      // A value that is none is written as 0; one beyond the 16-bit whole
      // part as its limit.
      {2, [](dv::CgmWriter& w) { w.Real(std::nan("")); }, "40 "},
      {3, [](dv::CgmWriter& w) { w.Real(std::nan("")); }, "00 00 00 00 "},
      {3, [](dv::CgmWriter& w) { w.Real(-HUGE_VAL); }, "80 00 00 00 "},
  };
  for (const Case& c : cases) {
    dv::CgmWriter w;
    w.Start(c.encoding);
    ASSERT_TRUE(w.sink().Attach(OpenFile(dir_.file("w.bin"))));
    w.Begin(dv::cgm::kLineColour);
    c.write(w);
    w.End();
    // The flush must come before the close, as the file is read back right after it.
    w.Flush();
    // The number is known without keeping it: each pass closes its only file, so the next open
    // takes the first slot again. This holds only while no other file is open.
    VXSCLS(dv::sys::kFirstFileHandle);
    const std::string bytes = ReadFile(dir_.file("w.bin"));
    // Character: the opcode "5#" and a line feed around the parameters;
    // binary: the four bytes of the short form and a pad byte when odd.
    const std::string params = c.encoding == 2 ? bytes.substr(2, bytes.size() - 3) : bytes.substr(4);
    std::string hex = Hex(params);
    // Drops the pad byte by cutting the text to the expected length, so extra bytes at the end of
    // an even-sized binary parameter list are not noticed here.
    if (c.encoding == 3 && params.size() % 2 == 0 && hex.size() > std::strlen(c.hex)) hex.resize(std::strlen(c.hex));
    EXPECT_EQ(hex, c.hex) << c.encoding;
  }
}

TEST_F(CgmTest, BinaryMetafileHeader) {
  Open(3);
  const std::string bytes = Close();
  // A binary element header packs the class in 4 bits, the id in 7 and the length in 5: 0x1022 is
  // class 1, id 1, length 2, and 0x0080 below is class 0, id 4, length 0.
  EXPECT_NE(bytes.find(std::string("\0\0\x10\x22\0\x01", 6)), std::string::npos);  // METAFILE VERSION 1
  EXPECT_NE(bytes.find(std::string("\0\0\0\x80", 4)), std::string::npos);          // BEGIN PICTURE BODY
  // 1.42 in fixed point: whole part 1, fraction 0x6b85 = 27525, and 27525 / 65536 is about 0.42.
  EXPECT_NE(bytes.find(std::string("\0\x01\x6b\x85", 4)), std::string::npos);      // 1.42
  const std::vector<CgmElement> e = Elements(bytes);
  const std::string listing = Listing(e);
  // The whole listing is compared, so the order of the elements counts as much as their values.
  // The title holds a time, so the clock must stand still at that moment.
  const char* expected =
      "0/1 Beg_MF \"CGM Sun Dec 13 01:02:03 2026\"\n"
      "1/1 MF_Version 1\n"
      "1/2 MF_Desc \"VRAX-F: CGM driver 1994-06\"\n"
      "1/3 VDC_Type 1\n"
      "1/4 INTEGER_Prec\n1/5 REAL_Prec\n1/6 INDEX_Prec\n1/7 ColrPrec\n1/8 ColrIndexPrec\n1/9 MaxColrIndex\n"
      "1/10 ColrValueExt 0 0 0 255 255 255\n"
      "1/11 MF_ElemList\n"
      "1/14 CharSetList 0 0 0 0 0 0 0 0 0 0 0 \"B\" \"`\" \"G\" \"K\" \"f\" \"A\" \"Y\" \"Z\" \"L\" \"`\" \"H\"\n"
      "1/12 \"BEGIN\"\n"
      "3/2 VDC_RealPrec\n"
      "2/4 MarkerSizeMode 0\n"
      "2/6 VDC_Ext 0 0 1.42 1\n"
      "5/11 TextPrec 2\n"
      "5/19 CharSetIndex 2\n"
      "5/34 ColrTable 0 0 0 0 255 255 255 255 0 0 0 255 0 0 0 255 0 255 255 255 0 255 255 255 0\n"
      "1/12 \"END\"\n"
      "0/3 BegPic \"PICTURE 001\"\n"
      "2/7 BackColr 0 0 0\n"
      "0/4 BegPicBody\n"
      "0/5 EndPic\n"
      "0/2 End_MF\n";
  EXPECT_EQ(listing, expected);
}

TEST_F(CgmTest, ScalingExtentAndReversedColours) {
  Open(4, {{2, 1}});
  // Starts a second picture, which is why two scaling elements are expected below.
  Order(DRVCGMF, 8 + 64);
  std::vector<CgmElement> e = Elements(Close());
  // With option 2 set, the extent is 27 by 19 in place of the 1.42 by 1 of the plain header.
  EXPECT_EQ(Of(e, 2, 6).at(0).numbers, (std::vector<double>{0, 0, 27, 19}));
  ASSERT_EQ(Of(e, 2, 1).size(), 2u);  // in every picture
  EXPECT_EQ(Of(e, 2, 1)[1].numbers, (std::vector<double>{1, 10}));

  Open(3, {{2, 1}, {6, -300}});
  e = Elements(Close());
  // With option 6 at -300 as well, no extent element is written at all.
  EXPECT_TRUE(Of(e, 2, 6).empty());
  Open(3, {{2, 1}});
  const std::string bytes = Close();
  // The mode is the 16-bit value 1 and the factor a floating-point number: 10.0 is 0x41200000.
  EXPECT_NE(bytes.find(std::string("\0\x01\x41\x20\0\0", 6)), std::string::npos);  // SCALING MODE metric 10.0

  Open(2, {{8, 1}});
  e = Elements(Close());
  const std::vector<double> table = Of(e, 5, 34).at(0).numbers;
  // The first number is the starting index 0, then come the colours: 0 is now white and 1 black,
  // the reverse of the plain table.
  EXPECT_EQ(std::vector<double>(table.begin(), table.begin() + 7), (std::vector<double>{0, 255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(Of(e, 2, 7).at(0).numbers, (std::vector<double>{255, 255, 255}));
}

TEST_F(CgmTest, MappingAttributesAndCaches) {
  for (int enc : {2, 3, 4}) {
    Open(enc);
    Picture();
    Box(DRVCGMF, 11, 1, 0);
    Box(DRVCGMF, 9, 0.5f, 0.5f);
    Box(DRVCGMF, 11, 1, 0);
    Point(DRVCGMF, 1, -0.5f, -0.5f);
    // The high byte is the line width in tenths: 200 gives 20.0 and 64 gives 6.4. The 0 further
    // down comes out as 0.1, not as no width.
    Order(DRVCGMF, 44 + 256 * 200);
    Point(DRVCGMF, 3, 0, 0);
    Order(DRVCGMF, 44 + 256 * 64);
    Point(DRVCGMF, 3, 0.5f, 0);
    Order(DRVCGMF, 44);
    Point(DRVCGMF, 3, 0.5f, 0.5f);
    Point(DRVCGMF, 3, 0, 0.5f);  // same attributes: one polyline goes on
    Order(DRVCGMF, 8 + 256 * 4);
    Order(DRVCGMF, 8 + 256 * 1);
    Order(DRVCGMF, 8 + 256 * 1);
    EndPicture();
    const std::vector<CgmElement> e = Elements(Close());
    const std::vector<CgmElement> lines = Of(e, 4, 1);
    // Each change of width ends the running polyline, and the next one starts where the last
    // stopped. The third therefore holds (0.5, 0), (0.5, 0.5) and (0, 0.5), six numbers.
    ASSERT_EQ(lines.size(), 3u) << Listing(e);
    EXPECT_NEAR(lines[0].numbers[0], 0.25, 1e-4);
    EXPECT_NEAR(lines[0].numbers[1], 0.25, 1e-4);
    EXPECT_EQ(lines[2].numbers.size(), 6u);
    std::vector<double> widths;
    for (const CgmElement& w : Of(e, 5, 3)) widths.push_back(w.numbers[0]);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_NEAR(widths[0], 20.0, 1e-4);
    EXPECT_NEAR(widths[1], 6.4, 1e-4);
    EXPECT_NEAR(widths[2], 0.1, 1e-4);
    std::vector<double> markers;
    for (const CgmElement& m : Of(e, 5, 6)) markers.push_back(m.numbers[0]);
    // Three markers are drawn but only two types are written, because the third order repeats the
    // type of the second.
    EXPECT_EQ(markers, (std::vector<double>{5, -1}));
    EXPECT_EQ(Of(e, 4, 3).size(), 3u);
    EXPECT_EQ(Of(e, 5, 8).size(), 0u);  // marker colour 1 is the cached value
  }
}

TEST_F(CgmTest, DottedLinesAreDots) {
  Open(3);
  Picture();
  Order(DRVCGMF, 8 + 16 + 256 * 2);
  Point(DRVCGMF, 1, 0.1f, 0.1f);
  Point(DRVCGMF, 3, 0.2f, 0.1f);
  Point(DRVCGMF, 3, 0.3f, 0.1f);
  EndPicture();
  const std::vector<CgmElement> lines = Of(Elements(Close()), 4, 1);
  // Each draw order gives one polyline whose two ends coincide, so two draws leave two dots and no
  // line between them.
  ASSERT_EQ(lines.size(), 2u);
  for (const CgmElement& l : lines) {
    ASSERT_EQ(l.numbers.size(), 4u);
    EXPECT_EQ(l.numbers[0], l.numbers[2]);
    EXPECT_EQ(l.numbers[1], l.numbers[3]);
  }
}

TEST_F(CgmTest, HatchAndPatternFills) {
  Open(3);
  Picture();
  Order(DRVCGMF, 12 + 16 + 256 * 1);  // hatch mode 1
  Polygon(130, {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.1f}});
  Order(DRVCGMF, 12 + 16 + 256 * 2);  // pattern mode
  Polygon(155, {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.1f}});
  Polygon(155, {{0.3f, 0.1f}, {0.4f, 0.1f}, {0.4f, 0.2f}, {0.3f, 0.2f}, {0.3f, 0.1f}});
  EndPicture();
  const std::string bytes = Close();
  const std::vector<CgmElement> e = Elements(bytes);
  // Polygon style 130 comes out as hatch index 3, and style 155 below as pattern index 12.
  EXPECT_EQ(Of(e, 5, 24).at(0).numbers, (std::vector<double>{3}));
  std::vector<double> styles;
  for (const CgmElement& s : Of(e, 5, 22)) styles.push_back(s.numbers[0]);
  // The interior style goes from 3, hatch, to 2, pattern. The second pattern polygon repeats the
  // style, so it adds neither a style element nor another table.
  EXPECT_EQ(styles, (std::vector<double>{3, 2}));
  const std::vector<CgmElement> tables = Of(e, 5, 32);
  ASSERT_EQ(tables.size(), 1u);
  // Four leading numbers (index, width, height, colour precision), then 8 * 8 = 64 cells.
  ASSERT_EQ(tables[0].numbers.size(), 4u + 64u);
  EXPECT_EQ(std::vector<double>(tables[0].numbers.begin(), tables[0].numbers.begin() + 4),
            (std::vector<double>{12, 8, 8, 0}));
  // Bitmap 4, first row 8f: a set bit gives colour 2, a clear bit colour 0.
  EXPECT_EQ(std::vector<double>(tables[0].numbers.begin() + 4, tables[0].numbers.begin() + 12),
            (std::vector<double>{2, 0, 0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(Of(e, 5, 25).at(0).numbers, (std::vector<double>{12}));
  EXPECT_EQ(Of(e, 5, 33).size(), 1u);
  EXPECT_EQ(Of(e, 4, 7).size(), 3u);
  // Four vertices make a long-form element (length 32).
  EXPECT_NE(bytes.find(std::string("\x40\xff\x00\x20", 4)), std::string::npos) << Hex(bytes);
}

TEST_F(CgmTest, LargePolygonsKeepEveryVertex) {
  for (int enc : {2, 3, 4}) {
    Open(enc);
    Picture();
    Order(DRVCGMF, 8 + 176 + 256);
    Point(DRVCGMF, 1, 0, 0);
    // In binary the 5000 vertices take 8 bytes each, 40000 in all, more than the 32767 that one
    // long-form length can state, so the element has to be split into parts and joined again by
    // the reader.
    for (int i = 0; i < 5000; ++i) {
      const float a = static_cast<float>(i) * 0.001f;
      Point(DRVCGMF, 3, 0.5f + 0.4f * std::cos(a), 0.5f + 0.4f * std::sin(a));
    }
    Order(DRVCGMF, 8 + 176);
    EndPicture();
    const std::vector<CgmElement> polygons = Of(Elements(Close()), 4, 7);
    ASSERT_EQ(polygons.size(), 1u);
    // The move to (0, 0) is not a vertex, so 5000 draws give 10000 numbers. Number 9998 is then
    // the x of the last draw, at angle 4999 * 0.001.
    EXPECT_EQ(polygons[0].numbers.size(), 10000u) << enc;
    EXPECT_NEAR(polygons[0].numbers[9998], 0.5 + 0.4 * std::cos(4.999), 1e-4);
  }
}

TEST_F(CgmTest, TextCharactersAndGeometry) {
  for (int enc : {2, 3, 4}) {
    Open(enc);
    Picture();
    Order(DRVCGMF, 4 + 112 + 512, {R(0.7f), R(0.5f)});
    // Places a text by three points: the origin, the end of the baseline at 0.02 for each
    // character, and a point 0.03 above the origin for the height.
    auto text = [&](int set, const std::string& s) {
      Order(DRVCGMF, 8 + 192 + 256 * set);
      Point(DRVCGMF, 1, 0.1f, 0.2f);
      Point(DRVCGMF, 5, 0.1f + 0.02f * static_cast<float>(s.size()), 0.2f);
      Point(DRVCGMF, 9, 0.1f, 0.23f);
      TextOrder(DRVCGMF, s);
    };
    text(2, "Ab(c)");
    text(2, "\xe6\xf8");
    text(0, "\xe6");
    Point(DRVCGMF, 1, 0.1f, 0.2f);
    Point(DRVCGMF, 5, 0.1f, 0.2f);  // no baseline: nothing
    TextOrder(DRVCGMF, "x");
    EndPicture();
    const std::vector<CgmElement> e = Elements(Close());
    const std::vector<CgmElement> texts = Of(e, 4, 4);
    ASSERT_EQ(texts.size(), 3u) << Listing(e);
    EXPECT_EQ(texts[0].strings, (std::vector<std::string>{"Ab(c)"}));
    EXPECT_EQ(texts[0].numbers[2], 1);  // final
    // The same byte depends on the set: 0xe6 becomes "{" in set 2, but in set 0 it has no
    // counterpart and is written as "?".
    EXPECT_EQ(texts[1].strings, (std::vector<std::string>{"{|"}));
    EXPECT_EQ(texts[2].strings, (std::vector<std::string>{"?"}));
    EXPECT_TRUE(Of(e, 5, 13).empty());  // spacing 0 as cached
    // The height is written once for all three texts, as it does not change; 0.015 is half the
    // 0.03 between the origin and the height point.
    EXPECT_EQ(Of(e, 5, 15).size(), 1u);
    EXPECT_NEAR(Of(e, 5, 15)[0].numbers[0], 0.015, 1e-4);
  }
}

TEST_F(CgmTest, PagesAndTheEndOfTheMetafile) {
  Open(2);
  Order(DRVCGMF, 8 + 64);
  // This ends the metafile early. The line drawn afterwards and the second end order from Close()
  // must leave no element behind.
  Order(DRVCGMF, 8 + 64 + 256 * 255);
  Picture();
  Point(DRVCGMF, 1, 0, 0);
  Point(DRVCGMF, 3, 1, 1);
  EndPicture();
  const std::string bytes = Close();
  const std::vector<CgmElement> e = Elements(bytes);
  const size_t n = e.size();
  EXPECT_EQ(Listing(e, n - 6),
            "0/5 EndPic\n0/3 BegPic \"PICTURE 002\"\n2/7 BackColr 0 0 0\n0/4 BegPicBody\n"
            "0/5 EndPic\n0/2 End_MF\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "0!\n");  // END METAFILE is the last element
  // LINE COLOUR 3 in the character encoding.
  Open(2);
  Picture();
  Order(DRVCGMF, 267, {3});
  Point(DRVCGMF, 1, 0, 0);
  Point(DRVCGMF, 3, 1, 1);
  const std::string more = Close();
  // The parameter byte is 0x40 + 3 = 0x43, the letter C.
  EXPECT_NE(more.find("5#C\n"), std::string::npos);
  EXPECT_NE(more.find("\n "), std::string::npos);  // POLYLINE is the opcode byte 0x20
}

TEST_F(CgmTest, ClearTextLayout) {
  Open(4);
  const std::string text = Close();
  // Compares the raw text, since blanks and line breaks are lost once the elements are decoded.
  EXPECT_EQ(text.substr(0, 50), " Beg_MF\n    \"CGM Sun Dec 13 01:02:03 2026\"\n ;\n MF_");
  EXPECT_NE(text.find("\n BegMF_Defaults ;\n"), std::string::npos);
  EXPECT_NE(text.find("\n EndMF_Defaults\n ;\n"), std::string::npos);
  EXPECT_NE(text.find("\n VDC_Ext\n    (    0.00000,    0.00000)\n    (    1.42000,    1.00000)\n ;\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n    255,255,255\n"), std::string::npos);
}

TEST_F(CgmTest, UserPatternsAndCellRows) {
  for (int enc : {2, 3, 4}) {
    Open(enc);
    Picture();
    // The 256 added to the slot number says that more cells follow, so this order alone writes no
    // table. The next order brings the rest, and the eighth cell is filled with 0.
    Order(DRVCGMF, 11 + 32, {3 + 256, 4, 2, 1, 2, 3, 4});
    Order(DRVCGMF, 11 + 32, {3, 4, 2, 5, 6, 7});  // one cell short: padded
    Order(DRVCGMF, 11 + 32, {2, 4, 2, 1});        // no slot: ignored
    Order(DRVCGMF, 11 + 96, {10, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EndPicture();
    const std::vector<CgmElement> e = Elements(Close());
    const std::vector<CgmElement> t = Of(e, 5, 32);
    ASSERT_EQ(t.size(), 1u) << Listing(e);
    EXPECT_EQ(t[0].numbers, (std::vector<double>{1, 4, 2, 0, 1, 2, 3, 4, 5, 6, 7, 0}));
    const std::vector<CgmElement> cells = Of(e, 4, 9);
    ASSERT_EQ(cells.size(), 1u);
    // Three corner points make 6 numbers, then come the cells across, the cells down and the
    // colour precision, then the 9 colours. The count across is number 6, and the start 10 is
    // scaled by 1 / 512.
    EXPECT_EQ(cells[0].numbers.size(), 6u + 3u + 9u);
    EXPECT_NEAR(cells[0].numbers[0], 10.0 / 512 * 1.0, 1e-4);
    EXPECT_EQ(cells[0].numbers[6], 9);
  }
}

}  // namespace
}  // namespace dvtest
