// Member display, pickers, picking and the model display drawn through the
// display module on the kernel's recording test device, with the frame
// display established by the test: the display calls made, the colours by
// level, the sets the pickers change.
#include "frame/display.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame_internal.h"
#include "frame/tests/beam_results.h"
#include "frame/tests/frame_fixture.h"
#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_testing.h"
#include "graphics/display/drawing.h"
#include "graphics/display/primitives.h"
#include "graphics/display/tests/headless_stack.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/tests/test_driver.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace frm::test {
namespace {

class FrameDisplayTest : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    DataSet(2);
    dwtest::StartHeadlessStack();
    gktest::BindTestDriver();
    int st = 0;
    DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE", 30, st);
    ASSERT_EQ(st, 0);
    DWSDEV(gktest::kTestType, st);
    ASSERT_EQ(st, 0);
    DWNDIS("3D", "FCDISP", st);
    ASSERT_EQ(st, 0);
    dw::SetCallLog(true);
    // Joints A (0,0,0), B (10,0,0), C (5,0.5,0), D (5,5,0).
    const float at[4][3] = {{0, 0, 0}, {10, 0, 0}, {5, 0.5f, 0}, {5, 5, 0}};
    for (int i = 0; i < 4; ++i) joint_[i] = Joint(std::string(1, static_cast<char>('A' + i)), at[i]);
    test_stub::ClearCaptured();
  }
  static int Joint(const std::string& name, const float xyz[3]) {
    const Field nam = Lookup("JNT.NAM");
    int a = -1, e = 0;
    const int sizes[2] = {0, 0}, ids[2] = {Lookup("JNT.MEM").fld, Lookup("JNT.ME2").fld};
    DSRECV(nam.tab, 2, sizes, ids, a, e);
    PutText(nam.tab, a, nam.fld, RightAdjusted(name, 8));
    PutReals(nam.tab, a, Lookup("JNT.XYZ").fld, xyz, 3);
    return a;
  }
  void TearDown() override {
    dwtest::StopHeadlessStack();
    FrameDatabase::TearDown();
  }

  // A member from joint J1 to joint J2 (indices of A..D, else addresses).
  int Bar(const std::string& name, int j1, int j2, const std::vector<int>& con, const std::vector<float>& len,
          const std::vector<std::string>& sec = {}, int key = 1) {
    const int a = Member(name, con, len, sec, key);
    const int j[2] = {j1 < 4 ? joint_[j1] : j1, j2 < 4 ? joint_[j2] : j2};
    PutInts(Lookup("MEM.NAM").tab, a, Lookup("MEM.JNT").fld, j, 2);
    return a;
  }
  static int Calls(const std::string& prefix) {
    int n = 0;
    for (const std::string& l : dw::CallLog()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  static std::string Log() { return ::testing::PrintToString(dw::CallLog()); }
  // The members of set ISET.
  static std::vector<int> InSet(int iset) { return db::sets::Members(iset, Lookup("MEM.NAM").tab); }
  static int NewSet() {
    int iset = 0;
    DMNEWS(iset);
    return iset;
  }

  int joint_[4] = {};
};

TEST_F(FrameDisplayTest, RedrawOfASelectedMemberNeedsTheEstablishedDisplay) {
  const int a = Bar("M1", 0, 1, {1, 2}, {4, 6});
  int st = 9;
  // Not established: nothing drawn.
  FSMDIS("Include", a, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Calls("DW"), 0) << Log();
  Display().established = 1;
  Display().kind = 1;
  // The pick store is built before the display ends, so no picture is left
  // open: the kernel (writing to the output) reports no viewport set within
  // a picture and no line outside one.
  ::testing::internal::CaptureStdout();
  FSMDIS("Include", a, st);
  FSMDIS("Include", a, st);
  const std::string out = ::testing::internal::GetCapturedStdout();
  for (const char* routine : {"ROUTINE NO.        40", "ROUTINE NO.       104"})
    EXPECT_EQ(out.find(routine), std::string::npos) << out;
  EXPECT_EQ(st, 0) << Log();
  EXPECT_EQ(Calls("DWBDRW"), 1);
  EXPECT_EQ(Calls("DWBDIS \"3D\" \"FCDISP\""), 2);
  EXPECT_EQ(Calls("DWDELE " + std::to_string(a) + " 2 15"), 2) << Log();
  EXPECT_EQ(Calls("DWEDIS"), 2);
  EXPECT_EQ(Display().colours[0], "GREEN");
  // The drawing stays begun; an excluded member is drawn in the background
  // colour, the element colours put back.
  dw::ClearCallLog();
  std::string centroid(72, ' ');
  FSMDIS("Exclude", a, st);
  EXPECT_EQ(Calls("DWBDRW"), 0);
  EXPECT_EQ(Display().colours[0], "BACKGROUND");
  EXPECT_EQ(Calls("DWOCOL \"PUT\" \"ELEMENT-CENTROID\""), 2) << Log();
  // Solids are never redrawn singly; a hidden display is left alone.
  for (int kind_hidden : {0, 1}) {
    Display().kind = kind_hidden == 0 ? 2 : 1;
    Display().hidden = kind_hidden;
    dw::ClearCallLog();
    FSMDIS("Include", a, st);
    EXPECT_EQ(Calls("DW"), 0);
  }
}

TEST_F(FrameDisplayTest, ColourLevelsAndValueTexts) {
  std::string colours[9];
  float limits[8] = {};
  int on = 1, levels = 9, show = 1, legend = 1;
  float width = 3;
  for (int i = 0; i < 9; ++i) colours[i] = "C" + std::to_string(i + 1);
  for (int i = 0; i < 8; ++i) limits[i] = static_cast<float>(8 - i);
  struct Case {
    float value;
    const char* colour;
  } cases[] = {{8.5f, "C1"}, {8.0f, "C2"}, {7.5f, "C2"}, {0.5f, "C9"}, {1.0f, "C9"}, {100, "C1"}};
  for (const Case& c : cases) {
    std::string colour;
    FWCCOD("PUT", c.value, on, levels, show, legend, colours, limits, 0, width, colour);
    EXPECT_EQ(FTrim(colour), c.colour) << c.value;
  }
  // The settings: missing ones keep the defaults.
  int st = 0;
  DADEIC("COLOR CODING", 1, " ", st);
  DADEIC("COLCOD NOFLEV", 4, " ", st);
  DADETC("COLOR TWO", "BLUE", " ", st);
  DADERC("CCLIM ONE", 50.0f, " ", st);
  std::string colour;
  FWCCOD("GET", 0, on, levels, show, legend, colours, limits, 0, width, colour);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(levels, 4);
  EXPECT_EQ(width, 3.0f);
  EXPECT_EQ(FTrim(colours[1]), "BLUE");
  EXPECT_EQ(limits[0], 50.0f);
  EXPECT_EQ(limits[1], 7.0f);
}

TEST_F(FrameDisplayTest, ValuesAlongAMemberMergedAndColourCoded) {
  const int a = Bar("M1", 0, 1, {1}, {10});
  float pos[300] = {0.0f, 0.04f, 0.5f, 1.0f}, val[302] = {3.0f, 5.0f, 0.5f, 2.0f};
  val[300] = 1.0f;  // limit 1
  val[301] = 4.0f;
  MemberDrawing d;
  d.colours[0] = "YELLOW";
  d.value_mode = 1;
  d.nvalues = 4;
  d.positions = pos;
  d.values = val;
  int st = 0;
  DWBDRW(st);
  DWBDIS("3D", "FCDISP", st);
  ASSERT_EQ(st, 0);
  dw::ClearCallLog();
  DSPMEM(a, d, st);
  EXPECT_EQ(st, 0) << Log();
  // Without colour coding: the member and the texts of 5 (merged), 2 (at
  // or above limit 1); 0.5 below it is left out.
  EXPECT_EQ(Calls("DWDELE"), 1);
  EXPECT_EQ(Calls("DWDTXL 8 1"), 2) << Log();
  EXPECT_EQ(Calls("DWDLIN"), 0);
  // With colour coding: no whole member, three coloured pieces.
  DADEIC("COLOR CODING", 1, " ", st);
  dw::ClearCallLog();
  DSPMEM(a, d, st);
  EXPECT_EQ(Calls("DWDELE"), 0) << Log();
  EXPECT_EQ(Calls("DWDLIN"), 3);
  EXPECT_EQ(Calls("DWOCOL \"PUT\" \"LINE\""), 4);  // three pieces, the colour put back
  DWEDIS(st);
  DWEDRW(st);
}

TEST_F(FrameDisplayTest, LabelsSegmentsAndDeformedLines) {
  int st = 0;
  DADEIC("LOADCASE NAME", 2, " ", st);
  // Entries 0, 4, 6: the first drawn segment is no end segment.
  const int a = Bar("M1", 0, 1, {7, 1, -2}, {0, 4, 6}, {"S0", "S1", "S2"});
  DWBDRW(st);
  DWBDIS("3D", "FCDISP", st);
  struct Case {
    int member_labels[3];
    std::string value_text;
    int segments;      // element drawings
    int member_lines;  // of the first DWSLAB of the member
  } cases[] = {
      {{1, 0, 0}, "LC1(W090)", 1, 2},  // the text follows the name: no split
      {{0, 0, 0}, "LC1(W090)", 1, 2},  // split into LC1 and W090
      {{0, 0, 0}, "LC1 W090", 1, 1},
      {{1, 1, 0}, "", 2, 2},  // name and section line: one drawing per segment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value_text + std::to_string(c.member_labels[1]));
    MemberDrawing d;
    std::copy_n(c.member_labels, 3, d.member_labels);
    d.value_labels[0] = c.value_text.empty() ? 0 : 1;
    d.value_texts[0] = c.value_text;
    d.colours[0] = "GREEN";
    d.colours[2] = "YELLOW";
    dw::ClearCallLog();
    DSPMEM(a, d, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Calls("DWDELE"), c.segments) << Log();
    const int lines = c.member_lines;
    EXPECT_GE(Calls("DWSLAB " + std::to_string(a) + " 0 " + std::to_string(lines)), 1) << Log();
  }
  // Deformed lines of the total shape: 14 lines for each element, one for
  // the element against the member; no displacements (-4) drawn as read.
  MemberDrawing d;
  d.shape = 3;
  d.loadcase = -1;
  d.scale = 20;
  dw::ClearCallLog();
  DSPMEM(a, d, st);
  EXPECT_EQ(st, -4);
  EXPECT_EQ(Calls("DWDLIN " + std::to_string(a) + " 4"), 15) << Log();
  EXPECT_EQ(Calls("DWDELE"), 0);
  // Illegal member and joints.
  DSPMEM(-1, d, st);
  EXPECT_EQ(st, -1);
  const int b = Member("NOJ", {1}, {4});
  DSPMEM(b, d, st);
  EXPECT_EQ(st, -2);
  EXPECT_TRUE(Said("Error in DSPMEM: Joint address illegal"));
  DWEDIS(st);
  DWEDRW(st);
}

TEST_F(FrameDisplayTest, SectionValuesForTheSolidsAreAtMostTwenty) {
  const Field sec = Lookup("SEC.NAM"), typ = Lookup("SEC.TYP");
  int r = -1, e = 0;
  const int sizes[2] = {25, 3}, ids[2] = {Lookup("SEC.GEO").fld, Lookup("SEC.PRO").fld};
  DSRECV(sec.tab, 2, sizes, ids, r, e);
  std::vector<float> geo(25);
  for (int i = 0; i < 25; ++i) geo[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  const float pro[3] = {7, 8, 9};
  PutReals(sec.tab, r, ids[0], geo.data(), 25);
  PutReals(sec.tab, r, ids[1], pro, 3);
  struct Case {
    const char* type;
    int n;
    float last;
  } cases[] = {{"GBOX", 20, 20}, {"GBEAMG", 3, 9}};
  for (const Case& c : cases) {
    PutText(sec.tab, r, typ.fld, c.type);
    float v[20] = {};
    std::string type(8, ' ');
    int n = 0;
    FGTMRF("GEO", r, 2, FText(type), v, n);
    EXPECT_EQ(FTrim(type), c.type);
    ASSERT_EQ(n, c.n);
    EXPECT_EQ(v[n - 1], c.last);
  }
}

TEST_F(FrameDisplayTest, PickersChangeTheSetTheyAreGiven) {
  const int on_line = Bar("AC", 0, 2, {1}, {5}, {"S1"});
  const int off_line = Bar("CD", 2, 3, {2, 0}, {5, 0}, {"S1", "S2"});
  const int other = Bar("DB", 3, 1, {3, 0, 0}, {5, 0, 0}, {"S2", "S3", "S4"});
  Bar("NEG", 0, 1, {4}, {10}, {"S1"}, -1);  // left out of every walk
  const int tab = Lookup("SEC.NAM").tab;
  for (const char* s : {"S1", "S2"}) {
    int r = -1, e = 0;
    const int sizes[2] = {0, 0}, ids[2] = {Lookup("SEC.GEO").fld, Lookup("SEC.PRO").fld};
    DSRECV(tab, 2, sizes, ids, r, e);
    PutText(tab, r, Lookup("SEC.NAM").fld, RightAdjusted(s, 8));
  }
  int iset = NewSet(), st = 9;
  // Joint line A-B within 1.0: only AC lies on it.
  ui::databuf::ResetForTests();
  int bst = 0;
  XSPTXT("Start", "A", bst);
  XSPTXT("End", "B", bst);
  FSMJLN("Include", iset, 2, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(InSet(iset), std::vector<int>{on_line});
  // Sections: any list length holding the name.
  XSPTXT("Sec", "S2", bst);
  FSMSEC("Include", iset, 2, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(InSet(iset), (std::vector<int>{on_line, off_line, other}));
  XSPTXT("Sec", "S1", bst);
  FSMSEC("Exclude", iset, 2, 0, st);
  EXPECT_EQ(InSet(iset), std::vector<int>{other});
  // Refusals.
  struct Refusal {
    const char* start;
    const char* end;
    const char* said;
  } refusals[] = {{"A", "Q", "No Joint with this name:        Q"},
                  {"A", "A", "Start and end joint of the line coincide."}};
  for (const Refusal& r : refusals) {
    XSPTXT("Start", r.start, bst);
    XSPTXT("End", r.end, bst);
    FSMJLN("Include", iset, 2, 0, st);
    EXPECT_EQ(st, 1) << r.end;
    EXPECT_TRUE(Said(r.said)) << ::testing::PrintToString(Lines());
  }
  XSPTXT("Sec", "S9", bst);
  FSMSEC("Include", iset, 2, 0, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("Section       S9 does not exist.")) << ::testing::PrintToString(Lines());
  // The point picker wants the established display.
  FSMPNT("Include", iset, 2, 0, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("Graphic display must be established."));
  EXPECT_EQ(InSet(iset), std::vector<int>{other});
}

TEST_F(FrameDisplayTest, WindowAndPointPickersOnTheDrawnView) {
  int st = 0;
  DWBDRW(st);
  DWBDIS("3D", "FCDISP", st);
  ASSERT_EQ(st, 0);
  // A joint at the model point seen at (XN, YN) of the display (normalised
  // device coordinates).
  int joints = 0;
  auto at = [&](float xn, float yn) {
    float w[3], u[3];
    NDCWIN(xn, yn, 0, w[0], w[1], w[2]);
    WINUSR(1, w[0], w[1], w[2], u[0], u[1], u[2]);
    return Joint("J" + std::to_string(++joints), u);
  };
  // Members inside the window: both ends within its bounds.
  const int in1 = Bar("IN1", at(0.1f, 0.1f), at(0.9f, 0.5f), {1}, {1});
  Bar("OUT", at(0.5f, 0.5f), at(1.2f, 0.5f), {1}, {1});
  const int in2 = Bar("IN2", at(0.5f, 0.5f), at(0.5f, 0.9f), {1}, {1});
  int iset = NewSet();
  FSMWIN("Include", iset, 2, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(InSet(iset), (std::vector<int>{in1, in2}));
  FSMWIN("Exclude", iset, 2, 0, st);
  EXPECT_EQ(InSet(iset), std::vector<int>{});

  // The point picker: the test device locates every mark at one point, so
  // the second mark ends the picking. Two members cross under the mark at
  // (0.25, 0.75): the first in record order is taken.
  const float y = 0.75f * 1.02927f;
  const int across = Bar("ACROSS", at(0.2f, y), at(0.3f, y), {1}, {1});
  Bar("UP", at(0.25f, y - 0.05f), at(0.25f, y + 0.05f), {1}, {1});
  Display().established = 1;
  Display().kind = 2;  // no redraw of single solids
  struct Case {
    float at[2];
    std::vector<int> set;
  } cases[] = {{{0.25f, 0.75f}, {across}},
               {{0.25f, 0.98f}, {}},     // above the drawing area: ends at once
               {{0.001f, 0.001f}, {}}};  // a first mark on the start point ends too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at[1]);
    gktest::TestAnswers().locator[0] = c.at[0];
    gktest::TestAnswers().locator[1] = c.at[1];
    iset = NewSet();
    test_stub::ClearCaptured();
    FSMPNT("Include", iset, 2, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(InSet(iset), c.set);
    EXPECT_EQ(Said("Member ACROSS    selected."), !c.set.empty()) << ::testing::PrintToString(Lines());
  }
  DWEDIS(st);
  DWEDRW(st);
}

TEST_F(FrameDisplayTest, PickOfADrawnMemberGivesItsName) {
  const Field nam = Lookup("MEM.NAM");
  const int a = Bar("M1", 0, 1, {1}, {10});
  PutText(nam.tab, a, nam.fld, "      M1");  // stored right-adjusted
  const int neg = Bar("NEG", 0, 1, {1}, {10}, {}, -1);
  int st = 0, bst = 0;
  XSPINT("PickX", 10, bst);
  XSPINT("PickY", 10, bst);
  DWBDRW(st);
  struct Case {
    int member;
    std::vector<std::string> values, descriptions;  // of the picks kept
  } cases[] = {{a, {"M1      "}, {Pad("Member:       M1", 72)}}, {neg, {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // The member drawn with picking on; each object it drew (the member and
    // its joint marks) hit in turn.
    DWBDIS("3D", "FCDISP", st);
    DWSPCK("ON", st);
    ASSERT_EQ(st, 0);
    MemberDrawing d;
    d.colours[0] = "GREEN";
    DSPMEM(c.member, d, st);
    ASSERT_EQ(st, 0);
    const std::size_t from = gktest::Listing().size();
    DWBPCK();
    DWEDIS(st);
    std::vector<std::vector<int>> paths;
    std::vector<int> path;
    for (std::size_t i = from; i < gktest::Listing().size(); ++i) {
      const std::string& l = gktest::Listing()[i];
      if (l.rfind("order 3/", 0) != 0) continue;
      const int name = std::stoi(l.substr(8));
      if (name == 0) {
        if (!path.empty()) path.pop_back();
      } else {
        path.push_back(name);
        paths.push_back(path);
      }
    }
    std::vector<std::string> values, descriptions;
    int picks = 0;
    for (const std::vector<int>& p : paths) {
      if (p.size() != 2) continue;
      ++picks;
      gktest::Answers& answers = gktest::TestAnswers();
      std::fill(std::begin(answers.hits), std::end(answers.hits), 0);
      answers.hits[0] = 101;
      std::copy(p.begin(), p.end(), answers.hits + 1);
      XSUNDF("PickHitValue", bst);
      XSUNDF("PickHitDesc", bst);
      std::string action = Pad("Ele+Nam+Pck", 20);
      FCXMEM(FText(action), st);
      EXPECT_EQ(st, 0);
      char value[8], description[72];
      int count = 0, vst = 0, dst = 0;
      XSGTVC("PickHitValue", value, 8, 1, count, vst);
      XSGTVC("PickHitDesc", description, 72, 1, count, dst);
      EXPECT_EQ(vst, dst) << ::testing::PrintToString(Lines());
      if (vst == 0) values.emplace_back(value, 8);
      if (dst == 0) descriptions.emplace_back(description, 72);
    }
    EXPECT_EQ(picks, 3);  // the member and its two joints
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(descriptions, c.descriptions);
  }
  DWEDRW(st);
}

TEST_F(FrameDisplayTest, PickedNamesAndTheModelDisplay) {
  const int a = Member("M1", {1}, {4});
  const int neg = Member("NEG", {1}, {4}, {}, -1);
  PutText(Lookup("MEM.NAM").tab, a, Lookup("MEM.NAM").fld, "      M1");
  std::string name(8, 'x');
  FGMPNM(a, " ", FText(name));
  EXPECT_EQ(name, "      M1");
  FGMPNM(neg, " ", FText(name));
  EXPECT_EQ(name, std::string(8, ' '));
  FGMPNM(99999, " ", FText(name));
  EXPECT_EQ(name, std::string(8, ' '));
  // Pick callback: only pick actions; nothing hit leaves both items undefined.
  int st = 0;
  std::string sel = Pad("Ele+Nam+Sel", 20), pck = Pad("Ele+Nam+pck", 20);
  FCXMEM(FText(sel), st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("FCXMEM Action not implemented: Ele+Nam+Sel")) << ::testing::PrintToString(Lines());
  int bst = 0;
  XSPINT("PickX", 10, bst);
  XSPINT("PickY", 10, bst);
  XSPTXT("PickHitValue", "OLD", bst);
  DWBDRW(st);
  DWBDIS("3D", "FCDISP", st);
  FCXMEM(FText(pck), st);
  EXPECT_EQ(st, 0);
  std::string value(8, ' ');
  XSGTXT("PickHitValue", FText(value), bst);
  EXPECT_NE(bst, 0) << value;
  DWEDIS(st);
  DWEDRW(st);

  // The model of the results file: five elements with their labels.
  OpenBeam(kif::fixture::BeamModel({BeamWithResults()}));
  int t = 0, n = 0;
  DWWFND("3D", "FCDISP", t, n, st);
  for (const char* mode : {"Hidden Surface", "Wireframe"}) {
    SCOPED_TRACE(mode);
    DWBDRW(st);
    DWBDIS("3D", "FCDISP", st);
    dw::ClearCallLog();
    FWHIDD(mode, 1.0f, 1, 1, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Calls("DWDELE"), 5) << Log();
    EXPECT_EQ(Calls("DWSLAB"), 5 + 2 * 4 + 3);
    EXPECT_EQ(Calls("DWSHID \"ON\""), mode[0] == 'H' ? 1 : 0);
    EXPECT_EQ(Calls("DWBHID"), mode[0] == 'H' ? 1 : 0);
    EXPECT_EQ(Calls("DWDMON"), 0);
    DWEDIS(st);
    DWEDRW(st);
  }
}

// Lines and facets of deformed members, caught instead of drawn.
struct Caught {
  int id;
  std::vector<std::array<float, 3>> at;
  std::string surface;  // the Polygon-Surface colour of a facet
};
std::vector<Caught>& Caughts() {
  static std::vector<Caught> caught;
  return caught;
}
void Catch(int id, int n, const float* x, const float* y, const float* z, int& status) {
  Caught c{id, {}, n == 4 ? std::string(FTrim(GetColour("POLYGON-SURFACE"))) : ""};
  for (int i = 0; i < n; ++i) c.at.push_back({x[i], y[i], z[i]});
  Caughts().push_back(c);
  status = 0;
}

class DeformedTest : public FrameDisplayTest {
 protected:
  void SetUp() override {
    FrameDisplayTest::SetUp();
    Caughts().clear();
    SetDeformedDrawerForTests(Catch);
    int st = 0;
    DWSDIS("3D", "FCDISP", st);
    float win[6] = {0, 100, 0, 100, -50, 50};  // diagonal 141.42
    DWWIND("PUTtemp", win);
  }
  void TearDown() override {
    SetDeformedDrawerForTests(nullptr);
    FrameDisplayTest::TearDown();
  }
};

TEST_F(DeformedTest, FacetsFollowTheSizeOnTheWindowAndTheOutline) {
  const float x[2] = {0, 10}, y[2] = {0, 0}, z[2] = {0, 0}, v[3] = {0, 0, 1}, xi[2] = {-1, 1}, d[12] = {};
  // Plates: Rm 2 from the upright one; the third has no length.
  const float py[6] = {-1, 1, 0, 0, 0.5f, 0.5f}, pz[6] = {0, 0, 0, 2, 1, 1}, t[3] = {};
  struct Case {
    float r1, r2;
    int npl;
    float factor;
    int facets;
  } cases[] = {
      {1, -1, 0, 0, 8 * 12},                           // tube at factor 0: the fewest
      {1, -1, 0, 4, 14 * 28},                          // factor 4: nint(14.14) along, nint(28.28) around
      {2, 1, 0, 4, 14 * 42},                           // cone: nint(42.43) around
      {1, -1, 0, 1e4f, 200 * 120},                     // the most
      {-1, -1, 3, 4, 20 * 2},                          // plates: 2 nint(10) along
      {-1, -1, 3, 0, 8 * 2},       {-1, -1, 0, 4, 0},  // no outline: nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r1) + " " + std::to_string(c.factor));
    Caughts().clear();
    int st = 9;
    FWDBED(7, x, y, z, v, c.r1, c.r2, c.npl, py, pz, t, "TOTAL", xi, d, c.factor, st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(static_cast<int>(Caughts().size()), c.facets);
    // Unmoved: every corner on the segment, on the ring or the plates.
    for (const Caught& f : Caughts()) {
      for (const auto& p : f.at) {
        EXPECT_GE(p[0], -1e-4f);
        EXPECT_LE(p[0], 10 + 1e-4f);
        if (c.r1 > 0) {
          const float r = c.r2 > 0 ? c.r1 - (c.r1 - c.r2) * p[0] / 10 : c.r1;
          EXPECT_NEAR(std::hypot(p[1], p[2]), r, 1e-4f);
        }
      }
    }
  }
  // Orientation along the segment: a ring is drawn, plates are refused.
  const float along[3] = {1, 0, 0};
  int st = 0;
  FWDBED(7, x, y, z, along, 1, -1, 0, py, pz, t, "TOTAL", xi, d, 0, st);
  EXPECT_EQ(st, 0);
  FWDBED(7, x, y, z, along, -1, -1, 3, py, pz, t, "TOTAL", xi, d, 0, st);
  EXPECT_EQ(st, -1);
}

TEST_F(DeformedTest, SegmentMovesWithItsEndValues) {
  // One upright plate (0, 0)-(0, 1) on a segment of length 10 along x.
  const float py[2] = {0, 0}, pz[2] = {0, 1}, t[1] = {};
  const float v[3] = {0, 0, 1}, theta = 0.1f, quarter = 1.5707963f;
  struct Case {
    const char* what;
    float to[3];  // second end point (the first at the origin)
    const char* shape;
    float xi[2];
    std::vector<std::pair<int, float>> d;  // end values set
    // Expected corner from its distance along, X for length 10.
    std::function<void(const std::array<float, 3>&)> check;
  };
  auto cubic = [&](const std::array<float, 3>& p) {
    const float s = p[0] / 10;
    EXPECT_NEAR(p[1], 10 * theta * (s * s * s - s * s), 1e-5f) << p[0];
  };
  const Case cases[] = {
      {"axial at -1, forward", {10, 0, 0}, "RIGID", {-1, 1}, {{0, -3}}, nullptr},
      {"axial at -1, backward", {10, 0, 0}, "RIGID", {1, -1}, {{0, -3}}, nullptr},
      // The slope at the second end: the same cubic whichever way xi runs.
      {"end slope, forward", {10, 0, 0}, "TOTAL", {-1, 1}, {{11, theta}}, cubic},
      {"end slope, backward", {10, 0, 0}, "TOTAL", {1, -1}, {{5, theta}}, cubic},
      {"twist",
       {10, 0, 0},
       "RIGID",
       {-1, 1},
       {{3, quarter}, {9, quarter}},
       [&](const std::array<float, 3>& p) {
         EXPECT_NEAR(p[2], 0, 1e-5f);
         EXPECT_TRUE(std::fabs(p[1]) < 1e-5f || std::fabs(p[1] + 1) < 1e-5f) << p[1];
       }},
      {"global x on a member along y",
       {0, 10, 0},
       "RIGID",
       {-1, 1},
       {{0, 5}, {6, 5}},
       [&](const std::array<float, 3>& p) { EXPECT_NEAR(p[0], 5, 1e-5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float d[12] = {};
    for (const auto& [i, value] : c.d) d[i] = value;
    const float x[2] = {0, c.to[0]}, y[2] = {0, c.to[1]}, z[2] = {0, c.to[2]};
    Caughts().clear();
    int st = 9;
    FWDBED(7, x, y, z, v, -1, -1, 1, py, pz, t, c.shape, c.xi, d, 0, st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(Caughts().size(), 8u);
    float lo = 1e9f, hi = -1e9f;
    for (const Caught& f : Caughts())
      for (const auto& p : f.at) {
        lo = std::min(lo, p[0]);
        hi = std::max(hi, p[0]);
        if (c.check) c.check(p);
      }
    if (!c.check) {
      // The end at natural coordinate -1 moves 3 back.
      EXPECT_FLOAT_EQ(lo, c.xi[0] < 0 ? -3.0f : 0.0f);
      EXPECT_FLOAT_EQ(hi, c.xi[0] < 0 ? 10.0f : 7.0f);
    }
  }
}

// A member from B (10, 0, 0) to A along the cantilever's elements run
// against it: element 2 (nodes 2, 3) from B, element 1 (nodes 1, 2) to A.
TEST_F(DeformedTest, MemberDeformedWithTheNodeResultsOfItsElements) {
  OpenBeam(kif::fixture::BeamModel({BeamWithResults()}));
  const int lc1 = Loadcase("LC1", 1, 1), lc3 = Loadcase("LC3", 1, 3, 1);
  const int a = Bar("BA", 1, 0, {-2, -1}, {5, 5}, {"PIPE", "RING"});
  const float cos[12] = {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  PutReals(Lookup("MEM.NAM").tab, a, Lookup("MEM.COS").fld, cos, 12);
  const Field sec = Lookup("SEC.NAM");
  const struct {
    const char* name;
    const char* type;
  } sections[] = {{"PIPE", "GPIPE"}, {"RING", "GRINGT"}};
  for (const auto& s : sections) {
    int r = -1, e = 0;
    const int sizes[2] = {2, 0}, ids[2] = {Lookup("SEC.GEO").fld, Lookup("SEC.PRO").fld};
    DSRECV(sec.tab, 2, sizes, ids, r, e);
    PutText(sec.tab, r, sec.fld, Pad(s.name, 8));  // as the member names it
    PutText(sec.tab, r, Lookup("SEC.TYP").fld, s.type);
    const float geo[2] = {1, 2};  // pipe radius 1
    PutReals(sec.tab, r, Lookup("SEC.GEO").fld, geo, 2);
  }
  // The displacement at node n is k X1(n): k the scale, or for the complex
  // case (real parts X1, imaginary parts -X1) cos(phase) + sin(phase).
  struct Case {
    int loadcase;
    float scale, phase, k;
  } cases[] = {{lc1, 2, 0, 2}, {lc3, 1, 3.14159265f, -1}, {lc3, 1, 1.5707963f, 1}};
  const std::string surface = GetColour("POLYGON-SURFACE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    MemberDrawing d;
    d.shape = 1;
    d.loadcase = c.loadcase;
    d.scale = c.scale;
    d.phase = c.phase;
    d.colours[1] = "ORANGE";
    d.colours[3] = "RED";
    auto node = [&](int n, int i) { return c.k * static_cast<float>(X1(n)[static_cast<std::size_t>(i)]); };
    // Lines: continuous at the middle joint (node 2 from both elements).
    d.kind = 1;
    Caughts().clear();
    int st = 9;
    DSPMEM(a, d, st);
    EXPECT_EQ(st, 0) << ::testing::PrintToString(Lines());
    ASSERT_EQ(Caughts().size(), 2u);
    const std::array<float, 3> mid{5 + node(2, 0), node(2, 1), node(2, 2)};
    const std::array<float, 3> at_b{10 + node(3, 0), node(3, 1), node(3, 2)};
    const std::array<float, 3> at_a{node(1, 0), node(1, 1), node(1, 2)};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(Caughts()[0].at[0][i], mid[i], 1e-4f);
      EXPECT_NEAR(Caughts()[0].at[1][i], at_b[i], 1e-4f);
      EXPECT_NEAR(Caughts()[1].at[0][i], at_a[i], 1e-4f);
      EXPECT_NEAR(Caughts()[1].at[1][i], mid[i], 1e-4f);
    }
    // Solids: the pipe from B to the middle is a tube of radius 1 about the
    // moved axis, in the end-segment colour; the ring has no outline.
    d.kind = 2;
    Caughts().clear();
    DSPMEM(a, d, st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(Caughts().size(), 8u * 12u);
    for (const Caught& f : Caughts()) {
      EXPECT_EQ(f.surface, "RED");
      for (const auto& p : f.at) {
        // X = 10 - 5 t + (1 - t) u3 + t u2 along the member (t from B).
        const float t = (10 + node(3, 0) - p[0]) / (5 + node(3, 0) - node(2, 0));
        const float cy = (1 - t) * node(3, 1) + t * node(2, 1), cz = (1 - t) * node(3, 2) + t * node(2, 2);
        EXPECT_NEAR(std::hypot(p[1] - cy, p[2] - cz), 1.0f, 1e-3f) << t;
      }
    }
  }
  EXPECT_EQ(FTrim(GetColour("POLYGON-SURFACE")), FTrim(surface));
}

}  // namespace
}  // namespace frm::test
