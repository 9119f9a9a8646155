/*
 * Checks 3D drawing: elements, polygons, tubes and prisms, and the hidden display that holds faces
 * back and paints them sorted by depth. While DWSHID is on, drawing calls put records and depth
 * keys into a store, and DWBHID replays them as device orders. The tests look at either end of
 * that path, at the stored records or at the polygons and colours read from the order list. Begin
 * and End of the fixture enclose each model drawing, and DWSHID is called between them. The last
 * test needs no display and checks the spacing of rings along a member.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "graphics/display/colours.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/display/tests/capture.h"

namespace {

using dwtest::CaptureTest;

class ModelTest : public CaptureTest {
 protected:
  // A 3D display over the cube -2..2, drawn with the given eye vector.
  void Begin(const float eye[3] = nullptr) {
    // Each test makes its own display, so this runs once per test. It is the first 3D display and
    // is therefore At(3, 1).
    ASSERT_EQ(Make("3D", "Model"), 0);
    int status = 0;
    const float win[6] = {-2, 2, -2, 2, -2, 2};
    DWSWIN("3D", "Model", win, status);
    // A null eye leaves the direction that Make gave the display.
    if (eye) std::copy_n(eye, 3, dw::At(3, 1).eye);
    DWBDRW(status);
    ASSERT_EQ(status, 0);
    DWBDIS("3D", "Model", status);
    ASSERT_EQ(status, 0);
  }
  void End() {
    int status = 0;
    DWEDIS(status);
    DWEDRW(status);
  }
  static float MeanZ(const dwtest::Polygon& p) {
    // A square arrives as five z values, of which the first four are averaged. Counting the
    // closing one would pull the mean toward the first corner.
    const size_t n = p.z.size() > 1 ? p.z.size() - 1 : p.z.size();  // the closing vertex repeats the first
    return std::accumulate(p.z.begin(), p.z.begin() + static_cast<std::ptrdiff_t>(n), 0.0f) / static_cast<float>(n);
  }
};

// The nodes of a unit brick (type 21, 8 nodes) at OFFSET along x.
std::vector<float> Brick(float x0, float y0, float z0, float size) {
  std::vector<float> c;
  // Four corners go around the face at z0, then the four above them in the same order. With x0 =
  // -1.5 and size 0.8 the brick spans -1.5 to -0.7 in x.
  const float corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (const auto& p : corner) {
    c.push_back(x0 + size * p[0]);
    c.push_back(y0 + size * p[1]);
    c.push_back(z0 + size * p[2]);
  }
  return c;
}

TEST_F(ModelTest, HiddenDisplayPaintsFarToNearInShadesOfTheRamp) {
  Begin();
  int status = 0;
  DWSHID("ON", 1.0f, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(S().colours.count, 127);  // the grey ramp
  std::string red = "RED";
  // The edge colour must be set before the elements are drawn, since the shell's outline is to
  // show it on replay.
  DWOCOL("PUT", "ELEMENT-EDGE", 0, red);
  const int ids[8] = {};
  for (int e = 0; e < 3; ++e) {
    // Each brick is 1 further along x but only 0.8 wide, so they never touch. They also step down
    // by 0.4 in z, which gives them different depths to sort by.
    std::vector<float> c = Brick(-1.5f + e, -0.5f + 0.3f * e, -0.5f - 0.4f * e, 0.8f);
    DWDELE(e + 1, 0, ids, c.data(), 21, status);
    ASSERT_EQ(status, 0);
  }
  // A shell: filled and outlined in the element edge colour.
  float shell[12] = {-1.5f, 1, 1, -0.5f, 1, 1, -0.5f, 1.5f, 1, -1.5f, 1.5f, 1};
  DWDELE(4, 0, ids, shell, 24, status);
  // Noted after the elements are stored, so everything read from here on comes from the replay.
  const size_t from = Lines().size();
  DWBHID();
  EXPECT_TRUE(Said("Hidden display created using"));
  const std::vector<dwtest::Polygon> polys = Polygons(from);
  // Three faces of each brick face the eye (the others are removed), and the
  // shell.
  ASSERT_EQ(polys.size(), 10u);
  // Larger z is nearer to the eye here, so painting from far to near means that the mean z never
  // falls. The small allowance covers rounding.
  for (size_t i = 1; i < polys.size(); ++i) EXPECT_LE(MeanZ(polys[i - 1]), MeanZ(polys[i]) + 1e-5f) << i;
  for (const dwtest::Polygon& p : polys) {
    EXPECT_GE(p.colour, 2);
    EXPECT_LE(p.colour, 126);
  }
  // The shell's outline in the element edge colour (red, index 2).
  int red_edges = 0;
  for (size_t i = from; i < Lines().size(); ++i) red_edges += Lines()[i] == "order 11/0: 2";
  EXPECT_GE(red_edges, 1);
  EXPECT_EQ(dw::HiddenMode(), 0);
  End();
}

TEST_F(ModelTest, ShadesFollowTheAngleToTheLight) {
  const float top[3] = {0, 0, 1};  // looking down the z axis: window = model
  Begin(top);
  int status = 0;
  DWSHID("ON", 1.0f, status);
  // One face square to z, its normal's angle to the light known.
  const float* w = S().working_window;
  // The expected shades assume a light at this point, taken from the upper ends of the working
  // window. It is not infinitely far away, so its direction differs from face to face.
  const float light[3] = {3 * w[1], 2 * w[3], 2 * w[5]};
  struct Face {
    float x[4], y[4], z[4];
    float normal[3];
  };
  const Face faces[] = {
      {{-1, 1, 1, -1}, {-1, -1, 1, 1}, {0, 0, 0, 0}, {0, 0, 1}},
      {{-1, -1, -1, -1}, {-1, 1, 1, -1}, {-1, -1, 1, 1}, {1, 0, 0}},
  };
  const size_t from = Lines().size();
  for (const Face& f : faces) DWDPOL(1, 0, nullptr, f.x, f.y, f.z, 4, 1, status);
  DWBHID();
  const std::vector<dwtest::Polygon> polys = Polygons(from);
  ASSERT_EQ(polys.size(), 2u);
  // K1 = 95 of the 127 entries: index 2 head-on, 97 in grazing light.
  std::vector<int> want;
  for (const Face& f : faces) {
    // The direction to the light is taken from the centre of the face, the mean of its four
    // corners.
    const float g[3] = {f.x[0] / 4 + f.x[1] / 4 + f.x[2] / 4 + f.x[3] / 4, (f.y[0] + f.y[1] + f.y[2] + f.y[3]) / 4,
                        (f.z[0] + f.z[1] + f.z[2] + f.z[3]) / 4};
    const float l[3] = {light[0] - g[0], light[1] - g[1], light[2] - g[2]};
    const float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    // The absolute value makes both sides of a face shade alike, so the order of its corners does
    // not matter.
    const float c = std::fabs(f.normal[0] * l[0] + f.normal[1] * l[1] + f.normal[2] * l[2]) / len;
    // The angle from 0 to 90 degrees is spread over 95 entries starting at 2, with 57.29578
    // turning radians into degrees. For a window of exactly -2 to 2 the second face has its light
    // along (7, 4, 4), of length 9: the cosine is 7 / 9, the angle 38.9 degrees and the entry 43.
    want.push_back(static_cast<int>(std::lround(95 * std::acos(c) * 57.29578f / 90 + 2)));
  }
  // Sorted by depth: the face at z 0 in the middle, then nothing nearer.
  std::vector<int> got = {polys[0].colour, polys[1].colour};
  // Both lists are sorted, so the check is about the shades and not about which face is painted
  // first.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  End();
}

TEST_F(ModelTest, DegenerateFacesTakeThePreviousShade) {
  Begin();
  int status = 0;
  DWSHID("ON", 1.0f, status);
  // Points on one line span no area, so there is no normal from which an angle to the light could
  // be found.
  const float x[3] = {0, 1, 2}, y[3] = {0, 1, 2}, z[3] = {0, 1, 2};  // on one line
  const size_t from = Lines().size();
  DWDPOL(1, 0, nullptr, x, y, z, 3, 1, status);
  DWBHID();
  const std::vector<dwtest::Polygon> polys = Polygons(from);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0].colour, 97);  // grazing light, the first of the drawing
  End();
}

TEST_F(ModelTest, StoredRecordsReadBackExactly) {
  Begin();
  int status = 0;
  DWSHID("ON", 1.0f, status);
  float x[10], y[10], z[10];
  int ec[10], lt[10];
  for (int i = 0; i < 10; ++i) {
    // The tiny extra term gives values that use the last bits of a float, so a store that rounds
    // would be noticed.
    x[i] = std::cos(0.6283f * i) + 1e-7f * i;
    y[i] = std::sin(0.6283f * i);
    z[i] = 0.1f * i;
    // Every edge has a colour of its own, so a lost or swapped edge shows up in the record as well
    // as in the replay.
    ec[i] = 20 + i;
    lt[i] = 1 + i % 5;
  }
  DWWSPL(77, x, y, z, 10, 1001, 42, 10, ec, 10, lt, status);
  ASSERT_EQ(status, 0);
  const float lx[2] = {0.25f, -1.5f}, ly[2] = {1e-8f, 3}, lz[2] = {-0.75f, 2};
  DWWSLN(78, lx, ly, lz, 9, 4, status);
  ASSERT_EQ(status, 0);
  const dw::Store& st = S().store;
  ASSERT_EQ(st.refs.size(), 2u);
  const std::int32_t* r = dw::Record(st.refs[0]);
  // A polygon record starts with six integers: the kind, 1 for a polygon, then the values passed
  // to DWWSPL.
  EXPECT_EQ(std::vector<int>(r, r + 6), (std::vector<int>{1, 1001, 42, 10, 10, 10}));
  for (int i = 0; i < 10; ++i) {
    // After the header come ten pairs of edge colour and line type in words 6 to 25, then the
    // corners as x, y, z from word 26, since 6 + 2 x 10 = 26. Coordinates are kept as the bits of
    // a float in integer words, so they can be compared exactly.
    EXPECT_EQ(r[6 + 2 * i], ec[i]);
    EXPECT_EQ(r[7 + 2 * i], lt[i]);
    EXPECT_EQ(std::bit_cast<float>(r[26 + 3 * i]), x[i]);
    EXPECT_EQ(std::bit_cast<float>(r[27 + 3 * i]), y[i]);
    EXPECT_EQ(std::bit_cast<float>(r[28 + 3 * i]), z[i]);
  }
  const std::int32_t* l = dw::Record(st.refs[1]);
  // A line record, kind 2, has a header of only three words. Its coordinates start at word 3,
  // which puts the first y at word 4.
  EXPECT_EQ(std::vector<int>(l, l + 3), (std::vector<int>{2, 9, 4}));
  EXPECT_EQ(std::bit_cast<float>(l[4]), 1e-8f);
  // The replay draws all ten edges in their colours.
  const size_t from = Lines().size();
  DWBHID();
  std::vector<int> colours;
  // The prefix is 12 characters long, so what follows it is the colour number.
  for (size_t i = from; i < Lines().size(); ++i)
    if (Lines()[i].rfind("order 11/0: ", 0) == 0) colours.push_back(std::stoi(Lines()[i].substr(12)));
  // The fill colour comes first and then the edges in order. The search wants them next to each
  // other, so no other colour may be set in between.
  const std::vector<int> polygon = {42, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
  EXPECT_NE(std::search(colours.begin(), colours.end(), polygon.begin(), polygon.end()), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), 9), colours.end());
  End();
}

TEST_F(ModelTest, FlatFramesTrailingItemsAndTheStoreModes) {
  Begin();
  int status = 0;
  // Equal limits leave no range to scale a depth by, and every key becomes 0.
  dw::At(3, 1).frame_window[4] = dw::At(3, 1).frame_window[5] = 0;  // no depth range
  DWSHID("ON", 1.0f, status);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  const float near[3] = {1, 1, 1}, far[3] = {-1, -1, -1};
  DWDPOL(1, 0, nullptr, x, y, near, 3, 1, status);
  DWDPOL(2, 0, nullptr, x, y, far, 3, 1, status);
  EXPECT_EQ(S().store.keys, (std::vector<int>{0, 0}));
  // Turning the hidden display off does not throw away what is stored: all three polygons still
  // come out at the replay.
  DWSHID("OFF", 1.0f, status);
  EXPECT_EQ(dw::HiddenMode(), -1);
  EXPECT_EQ(S().colours.count, 34);  // the Default table again
  DWDPOL(3, 0, nullptr, x, y, far, 3, 1, status);
  // An item stored after OFF has this fixed key instead of one worked out from its depth.
  EXPECT_EQ(S().store.keys.back(), 10000000);
  // Picking is refused while the hidden display is on, and the reverse.
  DWSPCK("ON", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Said("cannot be used when hidden display is enabled."));
  const size_t from = Lines().size();
  DWBHID();
  const std::vector<dwtest::Polygon> polys = Polygons(from);
  ASSERT_EQ(polys.size(), 3u);
  // Items with equal keys must keep the order in which they were stored, so the sort has to be
  // stable.
  EXPECT_GT(polys[0].z[0], polys[1].z[0]);  // storing order: near first
  DWBHID();                                 // nothing more
  EXPECT_EQ(Polygons(from).size(), 3u);
  // The same call was refused before the replay; with the store drawn and emptied it is accepted,
  // and it is then the hidden display that is refused.
  DWSPCK("ON", status);
  EXPECT_EQ(status, 0);
  DWSHID("ON", 1.0f, status);
  EXPECT_EQ(status, 1);
  End();
}

TEST_F(ModelTest, ElementFacesOutlinesAndShrink) {
  Begin();
  int status = 0;
  // A 4-node shell: the outline through its nodes, shrunk toward the centre.
  float shell[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  float half = 0.5f;
  // Takes effect on the elements drawn after it, so it comes before DWDELE.
  DWOSRK("PUT", half);
  size_t from = Lines().size();
  const int ids[4] = {};
  DWDELE(10, 0, ids, shell, 24, status);
  ASSERT_EQ(status, 0);
  // The caller's own array is changed: each node moves halfway to the centre (0.5, 0.5, 0), so x =
  // 0 becomes 0.25 and x = 1 becomes 0.75. Coordinates that are needed again must be copied first.
  EXPECT_EQ((std::vector<float>(shell, shell + 6)), (std::vector<float>{0.25f, 0.25f, 0, 0.75f, 0.25f, 0}));
  EXPECT_TRUE(Polygons(from).empty());  // outlines only
  int draws = 0;
  for (size_t i = from; i < Lines().size(); ++i) draws += Lines()[i].rfind("order 5/3", 0) == 0;
  // Four nodes give four strokes, the last one leading back to the first node.
  EXPECT_EQ(draws, 4);
  // The factors stay within 0..1.
  float f = 1.7f;
  DWOSRK("PUT", f);
  DWOSRK("get", f);
  EXPECT_FLOAT_EQ(f, 1.0f);
  f = -0.2f;
  DWOSLP("P", f);
  DWOSLP("G", f);
  EXPECT_FLOAT_EQ(f, 0.0f);
  Clear();
  DWOSRK("X", f);
  EXPECT_TRUE(Said("DWOSRK called with unimplemented option: X"));
  End();
}

TEST_F(ModelTest, CurvedFacesAreCutByTheFineness) {
  Begin();
  int status = 0;
  DWSHID("ON", 4.0f, status);
  // An 8-node shell bulging out of its plane.
  float node[24] = {-1, -1, 0, 0, -1, 0.3f, 1, -1, 0, 1, 0, 0.3f, 1, 1, 0, 0, 1, 0.3f, -1, 1, 0, -1, 0, 0.3f};
  const int ids[8] = {};
  DWDELE(1, 0, ids, node, 28, status);
  ASSERT_EQ(status, 0);
  // m = 100 x sqrt(4) x the corner diagonal / the window diagonal.
  const float* w = S().working_window;
  const float diag = std::sqrt((w[1] - w[0]) * (w[1] - w[0]) + (w[3] - w[2]) * (w[3] - w[2]));
  // The corners are sqrt(8) apart across the shell. With a window of exactly 4 by 4 the diagonal
  // is sqrt(32), so m = 100 x 2 x 0.5 = 100 and the face is cut into 10000 pieces.
  const int m = static_cast<int>(std::lround(100 * 2 * std::sqrt(8.0f) / diag));
  // With m = 1 the face would not be cut at all and the count below would prove nothing.
  ASSERT_GT(m, 1);
  int fills = 0;
  // The second word of a polygon record is its fill code, and the pieces of the face are the
  // records where it is 1.
  for (const int ref : S().store.refs) fills += dw::Record(ref)[1] == 1;
  EXPECT_EQ(fills, m * m);
  DWBHID();
  End();
}

TEST_F(ModelTest, MemberSolidsFacetCounts) {
  Begin();
  int status = 0;
  const float x[2] = {0, 1}, y[2] = {0, 0}, z[2] = {0, 0};
  size_t from = Lines().size();
  DWDTUB(1, x, y, z, 0.1f, status);  // no hidden display yet: 7 facets, 1 ring
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Polygons(from).size(), 7u);
  // Each unusable shape has its own status: -3 for a radius of 0 and -2 for a member whose ends
  // coincide.
  DWDTUB(1, x, y, z, 0, status);
  EXPECT_EQ(status, -3);
  const float same[2] = {0, 0};
  DWDCON(1, same, same, same, 0.1f, 0.2f, status);
  EXPECT_EQ(status, -2);
  // A prism of an I-section: three plates per ring, two rings.
  const float orient[3] = {0, 0, 1};
  // Each plate takes two points in turn: the upper flange from (-0.15, 0.3) to (0.15, 0.3), the
  // web down the middle, then the lower flange. The thicknesses in t follow the same order.
  const float xs[6] = {-0.15f, 0.15f, 0, 0, -0.15f, 0.15f}, ys[6] = {0.3f, 0.3f, 0.3f, -0.3f, -0.3f, -0.3f};
  const float t[3] = {0.02f, 0.01f, 0.02f};
  from = Lines().size();
  DWDPRI(1, x, y, z, orient, 3, xs, ys, t, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Polygons(from).size(), 6u);
  // The member runs along x, and so does this orientation. It then says nothing about how the
  // section is turned, and the prism is refused with -1.
  const float along[3] = {2, 0, 0};
  Clear();
  DWDPRI(1, x, y, z, along, 3, xs, ys, t, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(Said("DWDPRI"));
  End();
}

TEST_F(ModelTest, LongOutlinesKeepEveryVertex) {
  Begin();
  int status = 0;
  std::string colour;
  static constexpr const char* kColours[10] = {"RED",    "GREEN",  "BLUE",      "CYAN",   "MAGENTA",
                                               "YELLOW", "ORANGE", "TURQUOISE", "VIOLET", "PURPLE"};
  for (int e = 1; e <= 10; ++e) {
    colour = kColours[e - 1];
    DWOCOL("PUT", "POLYGON-EDGE", e, colour);
  }
  float x[14], y[14], z[14];
  // The step is a fourteenth of a full turn, 6.2832 / 14 = 0.4488, so the corners are evenly
  // spaced around a circle.
  for (int i = 0; i < 14; ++i) {
    x[i] = std::cos(0.4488f * static_cast<float>(i));
    y[i] = std::sin(0.4488f * static_cast<float>(i));
    z[i] = 0;
  }
  const size_t from = Lines().size();
  DWDPOL(1, 0, nullptr, x, y, z, 14, 2001, status);
  EXPECT_EQ(status, 0);
  std::vector<int> colours;
  int draws = 0;
  for (size_t i = from; i < Lines().size(); ++i) {
    if (Lines()[i].rfind("order 11/0: ", 0) == 0) colours.push_back(std::stoi(Lines()[i].substr(12)));
    draws += Lines()[i].rfind("order 5/3", 0) == 0;
  }
  // Fourteen edges; the last five in the tenth edge's colour (PURPLE, 13).
  EXPECT_EQ(draws, 14);
  // A colour is sent only when it changes, so fourteen edges need ten colour orders.
  EXPECT_EQ(colours, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 10, 12, 13}));
  End();
}

TEST_F(ModelTest, DepthKeysStayInRange) {
  Begin();
  int status = 0;
  dw::Display& d = dw::At(3, 1);
  d.frame_window[4] = 0;
  // At a depth of 1.5 an item is 1.5 million times the frame's range away from it, so an unlimited
  // key would not fit into an int.
  d.frame_window[5] = 1e-6f;  // a thin frame: far items would overflow
  DWSHID("ON", 1.0f, status);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  const float near[3] = {1.5f, 1.5f, 1.5f}, far[3] = {-1.5f, -1.5f, -1.5f};
  DWDPOL(1, 0, nullptr, x, y, near, 3, 1, status);
  DWDPOL(2, 0, nullptr, x, y, far, 3, 1, status);
  const std::vector<int>& keys = S().store.keys;
  ASSERT_EQ(keys.size(), 2u);
  // The keys are held between 0 and 2000000000, just below the largest 32-bit integer, 2147483647.
  EXPECT_EQ(std::max(keys[0], keys[1]), 2000000000);
  EXPECT_EQ(std::min(keys[0], keys[1]), 0);
  DWBHID();
  End();
}

TEST(DisplayDivision, RingsCrowdTowardTheEnds) {
  struct Case {
    float length, size, at, distance;
  };
  // With size 1 on a length of 10, going 0.45 of the way gives only 2.0 where even spacing would
  // give 4.5. With size 5, half the length, the rings are evenly spaced: 0.3 gives 3 and 0.8 gives
  // 8.
  const Case cases[] = {{10, 1, 0.45f, 2.0f},    {10, 1, 0.5f, 5.0f}, {10, 1, 1, 10.0f},
                        {10, 2, 0.45f, 2.8333f}, {10, 5, 0.3f, 3.0f}, {10, 5, 0.8f, 8.0f}};
  for (const Case& c : cases) {
    // b is used in both directions: it takes the size into the first call and brings the distance
    // out of the second. The call with 0 has to come first, since it alone is given the length.
    float b = c.size;
    DWWDIV(0, c.length, b);
    DWWDIV(1, c.at, b);
    EXPECT_NEAR(b, c.distance, 1e-3f) << c.length << " " << c.size << " " << c.at;
  }
}

}  // namespace
