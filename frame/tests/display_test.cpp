// Member display, pickers, picking and the model display drawn through the
// display module on the kernel's recording test device, with the frame
// display established by the test: the display calls made, the colours by
// level, the sets the pickers change.
#include "frame/display.h"

#include <string>
#include <vector>

#include "frame/tests/beam_results.h"
#include "frame/tests/frame_fixture.h"
#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_testing.h"
#include "graphics/display/drawing.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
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
    gk::ResetForTests();
    dv::ResetForTests();
    dv::BindDrivers();
    win::ResetForTests();
    win::Desktop desktop;
    win::headless::ParseDesktop("1280x1024", desktop);
    win::SetBackend(win::headless::MakeBackend(desktop));
    scr::ResetForTests();
    scr::BindScreenDrivers();
    gktest::BindTestDriver();
    dw::ResetForTests();
    int st = 0;
    DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE", 30, st);
    ASSERT_EQ(st, 0);
    DWSDEV(gktest::kTestType, st);
    ASSERT_EQ(st, 0);
    DWNDIS("3D", "FCDISP", st);
    ASSERT_EQ(st, 0);
    dw::SetCallLog(true);
    // Joints A (0,0,0), B (10,0,0), C (5,0.5,0), D (5,5,0).
    const Field nam = Lookup("JNT.NAM"), xyz = Lookup("JNT.XYZ");
    const float at[4][3] = {{0, 0, 0}, {10, 0, 0}, {5, 0.5f, 0}, {5, 5, 0}};
    for (int i = 0; i < 4; ++i) {
      int a = -1, e = 0;
      const int sizes[2] = {0, 0}, ids[2] = {Lookup("JNT.MEM").fld, Lookup("JNT.ME2").fld};
      DSRECV(nam.tab, 2, sizes, ids, a, e);
      PutText(nam.tab, a, nam.fld, RightAdjusted(std::string(1, static_cast<char>('A' + i)), 8));
      PutReals(xyz.tab, a, xyz.fld, at[i], 3);
      joint_[i] = a;
    }
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    dw::ResetForTests();
    gk::ResetForTests();
    dv::ResetForTests();
    scr::ResetForTests();
    win::ResetForTests();
    FrameDatabase::TearDown();
  }

  // A member from joint J1 to joint J2 (indices of A..D).
  int Bar(const std::string& name, int j1, int j2, const std::vector<int>& con, const std::vector<float>& len,
          const std::vector<std::string>& sec = {}, int key = 1) {
    const int a = Member(name, con, len, sec, key);
    const int j[2] = {joint_[j1], joint_[j2]};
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
  static std::vector<int> InSet(int iset) {
    std::vector<int> out;
    const int tab = Lookup("MEM.NAM").tab;
    DMOPEN(iset);
    DMFRST(iset, tab);
    for (;;) {
      int dir = 0, dir2 = 0, type = 0, obj = -1;
      DMNEXT(iset, dir, dir2, type, obj);
      if (obj == -1) break;
      out.push_back(obj);
    }
    DMCLOS(iset);
    return out;
  }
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
  FSMDIS("Include", a, st);
  EXPECT_EQ(st, 0) << Log();
  EXPECT_EQ(Calls("DWBDRW"), 1);
  EXPECT_EQ(Calls("DWBDIS \"3D\" \"FCDISP\""), 1);
  EXPECT_EQ(Calls("DWDELE " + std::to_string(a) + " 2 15"), 1) << Log();
  EXPECT_EQ(Calls("DWEDIS"), 1);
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

}  // namespace
}  // namespace frm::test
