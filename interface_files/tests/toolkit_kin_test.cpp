// Direct-access results files through the data handling system.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "dhs/dhs.h"
#include "dhs/dhs_testing.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/tests/kif_test_util.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "testing/message_capture.h"

namespace {

using namespace kif::fixture;
using kif::test::OpenSeq;

class KinTest : public kif::test::ToolkitTest {
 protected:
  static constexpr int kDhsUnit = 66;

  void SetUp() override {
    kif::test::ToolkitTest::SetUp();
    dhs::ResetForTests();
    rt::units::ResetForTests();
    test_stub::ClearCaptured();
    rt::UnitOpen o;
    o.file = dir_.file("dhs.out");
    ASSERT_EQ(rt::OpenUnit(kDhsUnit, o), 0);
    // The data handling system logs failed opens through the print module.
    o.file = dir_.file("print.lis");
    ASSERT_EQ(rt::OpenUnit(67, o), 0);
    prt::tabris::ResetForTests();
    INIPRT();
    INIUNI(67);
    int ncda = 10, cd[2] = {10, 11}, md[2] = {12, 13}, ierr = 9;
    KIFTOL(kDhsUnit, -1, ncda, cd, 2, md, ierr);
    ASSERT_EQ(ierr, 0);
    ncda_ = ncda;
  }
  void TearDown() override {
    int ierr;
    CLOS73(0, ierr);
    MACL02(0);
    dhs::ResetForTests();
    prt::tabris::ResetForTests();
    rt::units::ResetForTests();
    kif::test::ToolkitTest::TearDown();
  }
  // Writes M as a direct-access file and opens it as the input file.
  std::string Open(const Model& m, const KinOptions& opt = {}, KinLayout* lay = nullptr,
                   std::vector<std::uint8_t>* patch = nullptr) {
    std::vector<std::uint8_t> b = KinBytes(m, opt, lay);
    if (patch) {
      *patch = b;
      return "";
    }
    return OpenBytes(b);
  }
  // Writes and opens the stress records of NELEM shells in NCASE cases,
  // record OTHER (from 0) naming element 99 and record NONE holding no words.
  std::string OpenDamaged(int nelem, int ncase, int other, int none) {
    KinLayout lay;
    std::vector<std::uint8_t> b;
    Open(ShellResultsModel(nelem, ncase, 24), {}, &lay, &b);
    const std::vector<std::int64_t>& at = lay.record_address["RVSTRESS"];
    const float element = 99, count = 0;
    std::memcpy(b.data() + (at[static_cast<size_t>(other)] + 2 - 1) * 4, &element, 4);
    std::memcpy(b.data() + (at[static_cast<size_t>(none)] - 1) * 4, &count, 4);
    return OpenBytes(b);
  }
  std::string OpenBytes(const std::vector<std::uint8_t>& b) {
    std::string path = dir_.file("m.KIN");
    EXPECT_TRUE(WriteFile(path, b));
    std::string st = "READ   ";
    OPEN73(1, dir_.file(""), "m", ".KIN", FText(st));
    return std::string(FTrim(st));
  }
  std::vector<float> Get(const char* group, std::vector<int> ref, int& ierr, int mx = 1100) {
    std::vector<float> buf(static_cast<size_t>(mx));
    int nw = 0;
    GRES73(group, nw, ref.data(), static_cast<int>(ref.size()), buf.data(), mx, ierr);
    buf.resize(static_cast<size_t>(ierr < 0 || ierr == 7305 || ierr == 7306 || ierr == 7309 ? 0 : nw));
    return buf;
  }
  // Copies every record of the sequential file PATH into a new
  // direct-access file NAME.KIN, which stays the output file; SEEN sees each
  // record read. The number of records copied.
  int CopyIntoDirect(const std::string& path, bool fmt, const std::string& name,
                     const std::function<void(const std::string&, const std::vector<float>&)>& seen = {}) {
    EXPECT_EQ(OpenSeq(61, path, fmt, false), 0);
    std::string st = "NEW    ";
    OPEN73(1, dir_.file(""), name, ".KIN", FText(st));
    EXPECT_NE(FTrim(st), "ERROR");
    int iu = 61, ou = 0, ierr = 0, copied = 0;
    STAT73(iu, fmt ? "FORMATTED" : "UNFORMATTED", ou, "DEFAULT", 0, ierr);
    EXPECT_EQ(ierr, 0);
    for (int guard = 0; guard < 10000; ++guard) {
      std::string rec(8, ' ');
      std::vector<float> buf(1100);
      int nw = 0, mx = 1100;
      GREC73(FText(rec), nw, buf.data(), mx, ierr);
      EXPECT_GE(ierr, 0) << rec;
      if (ierr < 0 || ierr == 7301) break;
      if (ierr == 7354) continue;
      buf.resize(static_cast<size_t>(nw));
      if (seen) seen(rec, buf);
      int wmx = nw, werr = 0;
      PRES73(rec, nw, buf.data(), wmx, werr);
      EXPECT_GE(werr, 0) << rec;
      ++copied;
    }
    EXPECT_EQ(ierr, 7301);
    return copied;
  }
  using Records = std::map<std::string, std::vector<std::vector<float>>>;
  // Selects the first superelement of the open input file and walks every
  // group of M with POSI73 and GREC73.
  Records ReadEveryGroup(const Model& m) {
    Records out;
    int isup = 0, ierr = 0;
    CSEL73(isup, ierr);
    EXPECT_EQ(ierr, 0);
    for (const Group& g : m.superelements[0].groups) {
      POSI73(g.name, 1, ierr);
      EXPECT_EQ(ierr, 0) << g.name;
      for (int guard = 0; guard < 1000 && ierr >= 0; ++guard) {
        std::string name = g.name;
        name.resize(8, ' ');
        std::vector<float> buf(1100);
        int nw = 0, mx = 1100;
        GREC73(FText(name), nw, buf.data(), mx, ierr);
        if (ierr == 7303) break;
        EXPECT_GE(ierr, 0) << g.name;
        buf.resize(static_cast<size_t>(std::max(nw, 0)));
        out[g.name].push_back(buf);
      }
    }
    return out;
  }
  int ncda_ = 0;
};

TEST_F(KinTest, StartUpBannerAndSlots) {
  EXPECT_EQ(ncda_, 30);
  EXPECT_TRUE(test_stub::Captured("8.3-06"));
  EXPECT_TRUE(test_stub::Captured("10-MAR-2009"));
  EXPECT_TRUE(test_stub::Captured("Kiftool    version"));
  int ierr = 0;
  SLRL73(10, ierr);
  EXPECT_EQ(ierr, -2);
  SLRL73(7, ierr);
  EXPECT_EQ(ierr, -2);
  int ind = 0;
  SLAL73("ME", "MINE", ind, ierr);
  EXPECT_EQ(ind, 1);
  SLRL73(31, ierr);  // not opened: freed all the same
  EXPECT_EQ(ierr, 1);
  // A second start-up changes nothing.
  int ncda = 60, cd[2] = {10, 11}, md[1] = {12};
  KIFTOL(kDhsUnit, -1, ncda, cd, 1, md, ierr);
  EXPECT_EQ(ncda, 60);
}

TEST_F(KinTest, ReadsTheModelByReference) {
  ASSERT_EQ(Open(SmallShellSolidModel(2, 2)), "RESULTS");
  int isup = 0, ierr = 9;
  CSEL73(isup, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(isup, 1);
  CSEL73(isup, ierr);  // selected already
  EXPECT_EQ(ierr, 0);
  std::vector<float> r = Get("GCOORD", {7}, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r, (std::vector<float>{5, 7, 0, 0, 1}));
  r = Get("GELMNT1", {3}, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(r.size(), 13u);
  EXPECT_EQ(r[3], 21.0f);
  r = Get("RVSTRESS", {4, 2}, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(r.size(), 30u);
  EXPECT_EQ(r[1], 4.0f);
  EXPECT_EQ(r[2], 2.0f);
  r = Get("RVDSTRES", {2, 1}, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r, (std::vector<float>{6, 2, 1, 2.375f, 1.0f / 1024, -75000}));
  int nrec = 0, maxref[3] = {}, nref = 0;
  GNRC73("RVSTRESS", nrec, maxref, nref, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nrec, 12);
  EXPECT_EQ(nref, 2);
  EXPECT_EQ(maxref[0], 4);
  EXPECT_EQ(maxref[1], 3);
  GNRC73("GELTH", nrec, maxref, nref, ierr);
  EXPECT_EQ(nrec, 2);
  GNRC73("GSETMEMB", nrec, maxref, nref, ierr);  // predefined, no table
  EXPECT_EQ(ierr, 7309);
  EXPECT_EQ(nrec, 0);
  // Text records.
  std::string cname(8, '*'), l1(72, '*'), l2(72, '*');
  std::vector<FText> lines = {FText(l1), FText(l2)};
  int nname = 0, nline = 0, ref = 3;
  GTXT73("TDRESREF", &ref, 1, FText(cname), nname, 2, lines, nline, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nname, 1);
  EXPECT_EQ(cname, "CASE003 ");
  EXPECT_EQ(nline, 1);
  EXPECT_EQ(FTrim(l1), "Wave frequency 2 direction 1");
  ref = 1;
  GTXT73("TEXT", &ref, 0, FText(cname), nname, 2, lines, nline, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nline, 2);
  EXPECT_EQ(FTrim(l2), "Written by the fixture writer");
  GTXT73("GCOORD", &ref, 1, FText(cname), nname, 2, lines, nline, ierr);
  EXPECT_EQ(ierr, -7301);
  // A chain of two records under one reference (type 5).
  r = Get("BNLOAD", {1, 3}, ierr);
  EXPECT_EQ(ierr, 7351);
  EXPECT_EQ(r[7], 1.5f);
  r = Get("BNLOAD", {1, 4}, ierr);
  EXPECT_EQ(ierr, 7352);
}

TEST_F(KinTest, ConditionsAndErrorsOfGres73) {
  Model m = SmallShellSolidModel(1, 1);
  m.superelements[0].groups[1].alloc[0] = 20;  // GCOORD allocated for 20, 12 in use
  KinLayout lay;
  std::vector<std::uint8_t> b;
  Open(m, {}, &lay, &b);
  // Element 2's record names element 9 in its reference word.
  std::int64_t addr = lay.record_address["GELMNT1"][1];
  float nine = 9;
  std::memcpy(b.data() + (addr + 2 - 1) * 4, &nine, 4);
  ASSERT_EQ(OpenBytes(b), "RESULTS");
  int isup = 1, ierr = 0;
  CSEL73(isup, ierr);
  ASSERT_EQ(ierr, 0);
  Get("GCOORD", {0}, ierr);
  EXPECT_EQ(ierr, 7305);
  Get("GCOORD", {13}, ierr);
  EXPECT_EQ(ierr, 7305);
  std::vector<float> r = Get("GELMNT1", {3}, ierr, 6);
  EXPECT_EQ(ierr, 7304);
  EXPECT_EQ(r.size(), 6u);
  lines_.clear();
  Get("GELMNT1", {2}, ierr);
  EXPECT_EQ(ierr, -7356);
  EXPECT_TRUE(Printed("Record is empty or destroyed. IDGR:GELMNT1"));
  EXPECT_TRUE(Printed(" *** ERROR RETURN FROM GRES73, ERROR FLAG = -7356"));
  Get("RVXXX", {1}, ierr);
  EXPECT_EQ(ierr, 7309);
  Get("GNODE", {1, 1, 1}, ierr);  // the data group's own count is used
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(Printed("Wrong number of Reference values."));
  Get("RVSTRESS", {1}, ierr);  // fewer values than the group needs: none is read beyond
  EXPECT_EQ(ierr, 7338);
}

// Records hold single precision whatever the width of the file: a number of
// a double-width record that no single-precision word holds (beyond the
// largest single, infinite, not a number), in the first record of its group
// or a later one, makes the record a damaged one. Every reader refuses it
// with -7325 and lines that name the record, its file and why, as the
// sequential forms refuse it; the group's other records read as before, and
// the largest single reads as itself.
TEST_F(KinTest, ADoubleWidthNumberASingleCannotHoldIsADamagedRecord) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::size_t record;  // of RVDSTRES, whose words are (case, element, three values)
    double value;        // its last value
    bool damaged, beyond;
  };
  const Case cases[] = {
      {"beyond single precision, in the group's first record", 0, 1.0e39, true, true},
      {"far beyond it, in a later record", 3, -1.0e99, true, true},
      {"infinite", 2, inf, true, true},
      {"not a number", 1, nan, true, false},
      {"the largest single", 3, std::numeric_limits<float>::max(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = SmallShellSolidModel();
    Group& g = *std::find_if(m.superelements[0].groups.begin(), m.superelements[0].groups.end(),
                             [](const Group& x) { return x.name == "RVDSTRES"; });
    ASSERT_EQ(g.code, 202);
    Record& r = g.records[c.record];
    r.words[4] = c.value;
    const std::vector<int> ref = {static_cast<int>(r.words[0].value), static_cast<int>(r.words[1].value)};
    const std::vector<int> other = {static_cast<int>(g.records[c.record ^ 1].words[0].value),
                                    static_cast<int>(g.records[c.record ^ 1].words[1].value)};
    ASSERT_EQ(Open(m), "RESULTS");
    int isup = 1, ierr = 0;
    CSEL73(isup, ierr);
    ASSERT_EQ(ierr, 0);
    lines_.clear();
    test_stub::ClearCaptured();
    const std::vector<float> got = Get("RVDSTRES", ref, ierr);
    EXPECT_EQ(ierr, c.damaged ? -7325 : 0);
    if (!c.damaged) {
      ASSERT_EQ(got.size(), 6u);
      EXPECT_EQ(got[5], static_cast<float>(c.value));
    }
    EXPECT_EQ(test_stub::Captured("Record RVDSTRES " + std::to_string(ref[0]) + " " + std::to_string(ref[1]) +
                                  " of the results file " + dir_.file("m.KIN") + " is damaged:"),
              c.damaged);
    EXPECT_EQ(test_stub::Captured("a number is beyond single precision"), c.beyond);
    EXPECT_EQ(Printed("     A number is beyond single precision."), c.beyond);
    EXPECT_EQ(Printed("     A number field or a record length does not read."), c.damaged && !c.beyond);
    // The rest of the record from its first value on, the group's other
    // records and a walk of the group.
    std::vector<float> rest(10);
    int nw = 0, mx = 10;
    GREM73("RVDSTRES", nw, ref.data(), 2, 4, rest.data(), mx, ierr);
    EXPECT_EQ(ierr, c.damaged ? -7325 : 0);
    Get("RVDSTRES", other, ierr);
    EXPECT_EQ(ierr, 0);
    POSI73("RVDSTRES", 1, ierr);
    std::string group = "RVDSTRES";
    int walked = 0;
    for (ierr = 0; ierr >= 0 && ierr != 7303 && walked < 10; ++walked) {
      mx = 10;
      GREC73(FText(group), nw, rest.data(), mx, ierr);
    }
    EXPECT_EQ(ierr, c.damaged ? -7325 : 7303);
    EXPECT_EQ(kif::DoubleRecordsRead(1100), !c.damaged);
  }
}

// A single-width record holds any bits, so only its caller knows a group
// of numbers: the walk of the groups named refuses a word that is not a
// number or is infinite with the lines of a damaged record, as a
// double-width one is refused; groups not named, and the largest single,
// pass.
TEST_F(KinTest, ANumberGroupsSingleWordThatIsNoFiniteNumberIsADamagedRecord) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double value;  // the z of node 5 (GCOORD words: node, x, y, z)
    std::vector<std::string_view> groups;
    bool damaged, beyond;
  };
  const Case cases[] = {
      {"not a number", nan, {"GCOORD"}, true, false},
      {"infinite, among other groups", -inf, {"GNODE", "GCOORD  ", "GELMNT1"}, true, true},
      {"in a group not named", nan, {"GNODE"}, false, false},
      {"the largest single", std::numeric_limits<float>::max(), {"GCOORD"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = SmallShellSolidModel();
    Group& g = *std::find_if(m.superelements[0].groups.begin(), m.superelements[0].groups.end(),
                             [](const Group& x) { return x.name == "GCOORD"; });
    ASSERT_FALSE(g.is_double());
    g.records[4].words.back() = c.value;
    ASSERT_EQ(Open(m), "RESULTS");
    int isup = 1, ierr = 0;
    CSEL73(isup, ierr);
    ASSERT_EQ(ierr, 0);
    lines_.clear();
    test_stub::ClearCaptured();
    EXPECT_TRUE(kif::DoubleRecordsRead(1100));
    EXPECT_EQ(kif::NumberRecordsRead(c.groups, 1100), !c.damaged);
    EXPECT_EQ(test_stub::Captured("Record GCOORD 5 of the results file " + dir_.file("m.KIN") + " is damaged:"),
              c.damaged);
    EXPECT_EQ(test_stub::Captured("a number is beyond single precision"), c.beyond);
    EXPECT_EQ(Printed("     A number field or a record length does not read."), c.damaged && !c.beyond);
    // The group's walk starts again at its first record, and the record
    // itself reads as it stands.
    std::vector<float> first(10);
    int nw = 0, mx = 10;
    std::string group = "GCOORD";
    GREC73(FText(group), nw, first.data(), mx, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(first[1], 1.0f);
    const std::vector<float> got = Get("GCOORD", {5}, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got[4]), std::bit_cast<std::uint32_t>(static_cast<float>(c.value)));
  }
}

TEST_F(KinTest, SameModelInEveryFormReadsTheSame) {
  Model m = SmallShellSolidModel(2, 2);
  // Direct access: every group walked with POSI73 and GREC73.
  ASSERT_EQ(Open(m), "RESULTS");
  int ierr = 0;
  Records kin = ReadEveryGroup(m), seq;
  int e;
  CLOS73(0, e);
  for (bool fmt : {true, false}) {
    SCOPED_TRACE(fmt);
    kif::ResetForTests();
    seq.clear();
    std::string path = dir_.file(fmt ? "m.KIF" : "m.KIU");
    if (fmt) {
      WriteFile(path, KifText(m));
    } else {
      WriteFile(path, KiuBytes(m));
    }
    ASSERT_EQ(OpenSeq(61, path, fmt, false), 0);
    int iu = 61, ou = 0;
    STAT73(iu, fmt ? "FORMATTED" : "UNFORMATTED", ou, "DEFAULT", 0, ierr);
    for (int guard = 0; guard < 10000; ++guard) {
      std::string name(8, ' ');
      std::vector<float> buf(1100);
      int nw = 0, mx = 1100;
      GREC73(FText(name), nw, buf.data(), mx, ierr);
      if (ierr == 7354) continue;
      if (ierr == 7301 || ierr < 0) break;
      buf.resize(static_cast<size_t>(nw));
      seq[std::string(FTrim(name))].push_back(buf);
    }
    EXPECT_EQ(ierr, 7301);
    rt::CloseUnit(61);
    EXPECT_TRUE(seq == kin);
  }
}

TEST_F(KinTest, FileOfTheOtherByteOrderReadsLikeANativeOne) {
  Model m = SmallShellSolidModel(2, 2);
  ASSERT_EQ(Open(m), "RESULTS");
  Records native = ReadEveryGroup(m);
  int ierr = 0;
  CLOS73(0, ierr);
  KinOptions opt;
  opt.swapped = true;
  ASSERT_EQ(Open(m, opt), "RESULTS");
  EXPECT_GT(IFVL00(0, 1), 0);  // MD-file 1 holds file 1
  Records swapped = ReadEveryGroup(m);
  EXPECT_EQ(swapped.size(), m.superelements[0].groups.size());
  EXPECT_TRUE(swapped == native);
  // By reference: numbers, single and double, and texts.
  EXPECT_EQ(Get("GCOORD", {7}, ierr), (std::vector<float>{5, 7, 0, 0, 1}));
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Get("RVDSTRES", {2, 1}, ierr), (std::vector<float>{6, 2, 1, 2.375f, 1.0f / 1024, -75000}));
  EXPECT_EQ(Get("BNLOAD", {1, 3}, ierr)[7], 1.5f);
  EXPECT_EQ(ierr, 7351);
  std::string cname(8, '*'), l1(72, '*'), l2(72, '*');
  std::vector<FText> lines = {FText(l1), FText(l2)};
  int nname = 0, nline = 0, ref = 3;
  GTXT73("TDRESREF", &ref, 1, FText(cname), nname, 2, lines, nline, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(cname, "CASE003 ");
  EXPECT_EQ(FTrim(l1), "Wave frequency 2 direction 1");
  ref = 1;
  GTXT73("TEXT", &ref, 0, FText(cname), nname, 2, lines, nline, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nline, 2);
  EXPECT_EQ(FTrim(l2), "Written by the fixture writer");
}

// Trace lines at print level 4, one per routine family, line for line.
TEST_F(KinTest, TraceLinesAtLevelFour) {
  const std::string rec = std::string(19, ' ');
  struct Case {
    const char* family;
    std::function<void()> run;
    std::vector<std::string> want;
  };
  auto trace = [](int& ierr) {
    int in = 1, out = 0;
    STAT73(in, "TIRPEL", out, "DEFAULT", 4, ierr);
  };
  const std::vector<Case> cases = {
      {"selection",
       [&] {
         Model m = SmallShellSolidModel(1, 1);
         for (Group& g : m.superelements[0].groups)
           if (g.name == "RVSTRESS") g.expanded = true;
         ASSERT_EQ(Open(m), "RESULTS");
         int isup = 0, ierr = 0;
         trace(ierr);
         CSEL73(isup, ierr);
         EXPECT_EQ(ierr, 0);
       },
       {"     Expanded pointer table header RVSTRESS read from file."}},
      {"reading by reference",
       [&] {
         ASSERT_EQ(Open(SmallShellSolidModel(1, 1)), "RESULTS");
         int isup = 0, ierr = 0;
         CSEL73(isup, ierr);
         trace(ierr);
         Get("GCOORD", {7}, ierr);
         EXPECT_EQ(ierr, 0);
       },
       {"     GRES73, IDGR: GCOORD         7",
        rec + "GCOORD    5.00000000E+00  7.00000000E+00  0.00000000E+00  0.00000000E+00"}},
      {"reading the next record",
       [&] {
         ASSERT_EQ(Open(SmallShellSolidModel(1, 1)), "RESULTS");
         int isup = 0, ierr = 0;
         CSEL73(isup, ierr);
         trace(ierr);
         POSI73("GCOORD", 1, ierr);
         std::string name = "GCOORD  ";
         std::vector<float> buf(100);
         int nw = 0, mx = 100;
         GREC73(FText(name), nw, buf.data(), mx, ierr);
         EXPECT_EQ(ierr, 0);
       },
       {"     GREC73, IDGR: GCOORD  ",
        rec + "GCOORD    5.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00"}},
      {"writing",
       [&] {
         std::string st = "NEW    ";
         OPEN73(1, dir_.file(""), "w", ".KIN", FText(st));
         int ierr = 0, in = 0, out = 1, two[2] = {2, 3};
         STAT73(in, "DEFAULT", out, "TIRPEL", 4, ierr);
         PTAB73("RDTWO", two, 2, ierr);
         EXPECT_EQ(ierr, 0);
         float r[4] = {4, 2, 3, 9};
         int mx = 4;
         PRES73("RDTWO", 4, r, mx, ierr);
         EXPECT_EQ(ierr, 0);
       },
       {"     PRES73, IDGR: RDTWO          2       3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    lines_.clear();
    c.run();
    for (const std::string& w : c.want)
      EXPECT_NE(std::find(lines_.begin(), lines_.end(), w), lines_.end()) << "missing: [" << w << "]";
    int ierr;
    CLOS73(0, ierr);
    if (HasFailure())
      for (const std::string& l : lines_) std::cerr << "[" << l << "]\n";
  }
}

TEST_F(KinTest, SuperelementSelection) {
  Model m = SmallShellSolidModel(1, 1);
  m.superelements[0].number = 3;
  m.superelements.push_back(m.superelements[0]);
  m.superelements[1].number = 5;
  m.superelements[1].groups[1].records.pop_back();  // GCOORD of superelement 5: 11 nodes
  ASSERT_EQ(Open(m, {.via_iext = true}), "RESULTS");
  // Superelement 1 absent: the first of the file, with a notice.
  int isup = 1, ierr = 9;
  CSEL73(isup, ierr);
  EXPECT_EQ(isup, 3);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(test_stub::Captured("Superelement 1 is not on the results file"));
  int nrec, maxref[3], nref;
  GNRC73("GCOORD", nrec, maxref, nref, ierr);
  EXPECT_EQ(nrec, 12);
  isup = 5;
  CSEL73(isup, ierr);
  EXPECT_EQ(ierr, 0);
  GNRC73("GCOORD", nrec, maxref, nref, ierr);
  EXPECT_EQ(nrec, 11);
  isup = 7;
  CSEL73(isup, ierr);
  EXPECT_EQ(ierr, 7345);
  EXPECT_EQ(isup, 7);
  GNRC73("GCOORD", nrec, maxref, nref, ierr);
  EXPECT_EQ(ierr, 7309);  // the tables were dropped
  // The hierarchy table with entries survives a selection.
  std::vector<float> r = Get("HIERARCH", {1}, ierr);
  EXPECT_EQ(ierr, 0);
}

// A file that is input and output at once: the temporary tables of records
// written give their scratch slots back when a superelement switch drops
// them, so that switching on and on never runs out of slots.
TEST_F(KinTest, TablesDroppedOnASwitchGiveTheirMemoryBack) {
  std::string st = "NEW    ";
  OPEN73(1, dir_.file(""), "s", ".KIN", FText(st));
  int in = 1, out = 1, ierr = 0;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 300; ++i) {  // three times the toolkit's scratch slots
    int isup = 1 + i % 2;
    CSEL73(isup, ierr);  // no superelement on the new file: the tables are dropped all the same
    ASSERT_EQ(ierr, 7345) << i;
    float rec[3] = {3, 1, static_cast<float>(i)};
    int mx = 3;
    PRES73("RDTEMP", 3, rec, mx, ierr);
    ASSERT_GE(ierr, 0) << i;
  }
  int slot = 0;
  SLAL73("TEST", "ONE MORE", slot, ierr);
  EXPECT_EQ(ierr, 0);
}

// TDELEMNT is the group TDELEM: its text records read as such from both
// sequential forms (and the records after them too), and in the
// direct-access copy either name finds them.
TEST_F(KinTest, TdelemntIsTheGroupTdelem) {
  Model m = SmallShellSolidModel(1, 1);
  Group g;
  g.name = "TDELEMNT";
  g.code = 41;
  g.predefined = true;
  g.records = {NameRecord(1, "HOTSPOT", 8, {"Weld toe at the brace"}, 40), NameRecord(3, "", 0, {"Chord side"}, 40)};
  std::vector<Group>& gs = m.superelements[0].groups;
  gs.insert(gs.begin() + 3, g);  // behind GELMNT1
  for (bool fmt : {true, false}) {
    SCOPED_TRACE(fmt);
    std::string a = dir_.file(fmt ? "t.KIF" : "t.KIU");
    ASSERT_TRUE(fmt ? WriteFile(a, KifText(m)) : WriteFile(a, KiuBytes(m)));
    std::vector<std::vector<float>> texts;
    CopyIntoDirect(a, fmt, fmt ? "tf" : "tu", [&](const std::string& name, const std::vector<float>& r) {
      if (name == "TDELEMNT") texts.push_back(r);
    });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0][1], 1.0f);
    EXPECT_EQ(texts[1][1], 3.0f);
    const std::vector<float>& first = texts[0];
    EXPECT_EQ(first.size(), 4u + 3 + 11);  // reference, codes, the name and the line packed
    rt::CloseUnit(61);
    int in = 1, out = 1, ierr = 0;
    STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
    for (const char* name : {"TDELEMNT", "TDELEM"}) {
      std::vector<float> r = Get(name, {1}, ierr);
      EXPECT_EQ(ierr, 0) << name;
      ASSERT_EQ(r.size(), first.size()) << name;
      EXPECT_EQ(std::memcmp(r.data(), first.data(), 4 * first.size()), 0) << name;
    }
    CLOS73(0, ierr);
  }
}

// A one-reference table holds at most 2^24 entries (the bound in the
// toolkit's README): a reference beyond it, or a table asked for beyond it,
// is refused at once with -7335, nothing is cleared or allocated, and the
// table goes on taking records. A reference far inside the bound is written
// into a temporary table as into any other (its table is made on the file).
TEST_F(KinTest, ReferencesBeyondTheTableBoundAreRefused) {
  const int bound = 1 << 24;  // also the largest whole number a record word holds exactly
  struct Case {
    int size;  // PTAB73 size first; 0 none (a temporary table)
    float ref;
    int ierr;
  } cases[] = {{0, 2.0e9f, -7335},        {0, bound + 2.0f, -7335}, {10, 2.0e9f, -7335},
               {10, bound + 2.0f, -7335}, {bound + 1, 5, -7335},    {0, 1.0e6f, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    lines_.clear();
    std::string name = "b" + std::to_string(n++), st = "NEW    ";
    OPEN73(1, dir_.file(""), name, ".KIN", FText(st));
    int ierr = 0, mx = 4;
    if (c.size) {
      int sizes[1] = {c.size};
      PTAB73("RDBIGREF", sizes, 1, ierr);
      if (ierr < 0) {
        EXPECT_EQ(ierr, c.ierr);
      }
    }
    float far[4] = {4, c.ref, 1, 2}, near[4] = {4, 5, 3, 4};
    if (ierr >= 0) {
      PRES73("RDBIGREF", 4, far, mx, ierr);
      EXPECT_EQ(ierr, c.ierr);
    }
    EXPECT_EQ(Printed("Maximum reference value exceeded. IDGR: RDBIGREF"), c.ierr < 0);
    mx = 4;
    PRES73("RDBIGREF", 4, near, mx, ierr);
    EXPECT_GE(ierr, 0);
    int in = 1, out = 1;
    STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
    EXPECT_EQ(Get("RDBIGREF", {5}, ierr), std::vector<float>(near, near + 4));
    if (c.ierr == 0) {
      EXPECT_EQ(Get("RDBIGREF", {static_cast<int>(c.ref)}, ierr), std::vector<float>(far, far + 4));
    }
    CLOS73(0, ierr);
    if (c.ierr < 0) {
      EXPECT_LT(std::filesystem::file_size(dir_.file(name + ".KIN")), 1u << 20);
    }
  }
}

// A failed write gives back the space it took and leaves no table or entry
// naming what was not written: tried again, the table and the record are
// written, and the file is as long as without the failure. Each MD-file
// write of the table creation and the record write fails in turn.
TEST_F(KinTest, FailedWritesGiveTheirSpaceBack) {
  float rec[40] = {40, 3};
  for (int i = 2; i < 40; ++i) rec[i] = static_cast<float>(i);
  const std::vector<float> want(rec, rec + 40);
  auto run = [&](int fail, int& failed) {
    std::string name = "w" + std::to_string(fail + 1), st = "NEW    ";
    OPEN73(1, dir_.file(""), name, ".KIN", FText(st));
    int ierr = 0, ten[1] = {10}, mx = 40;
    dhs::test::FailMdWrite(fail);
    PTAB73("RDREC", ten, 1, failed);
    if (failed >= 0) PRES73("RDREC", 40, rec, mx, failed);
    dhs::test::FailMdWrite(-1);
    int in = 1, out = 1;
    STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
    if (failed < 0) {
      Get("RDREC", {3}, ierr);
      EXPECT_TRUE(ierr == 7306 || ierr == 7309) << fail << ": " << ierr;
      PTAB73("RDREC", ten, 1, ierr);
      EXPECT_GE(ierr, 0) << fail;
      mx = 40;
      PRES73("RDREC", 40, rec, mx, ierr);
      EXPECT_EQ(ierr, 0) << fail;
    }
    EXPECT_EQ(Get("RDREC", {3}, ierr), want) << fail;
    CLOS73(0, ierr);
    return std::filesystem::file_size(dir_.file(name + ".KIN"));
  };
  int failed = 0;
  const auto plain = run(-1, failed);
  std::set<int> flags;
  for (int fail = 0; fail < 20; ++fail) {
    const auto size = run(fail, failed);
    if (failed >= 0) break;  // every write of the two calls has failed once
    flags.insert(failed);
    EXPECT_EQ(size, plain) << fail;
  }
  EXPECT_GE(flags.size(), 2u);  // both the table's and the record's writes
}

// The fall-back for superelement 1 reports success only when a table of the
// superelement taken instead is loaded: not for one without tables, nor for
// one whose only table header is empty.
TEST_F(KinTest, SuperelementFallBackThatLoadsNothingIsNotASuccess) {
  struct Case {
    bool empty_header;
    int ierr;
  } cases[] = {{false, 7345}, {true, 7337}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.empty_header);
    Model m;
    Superelement se;
    se.number = 4;
    if (c.empty_header) {
      Group g;
      g.name = "RDXYZ";
      g.code = 1;
      g.records.push_back(Numbers({1, 2}));
      se.groups.push_back(g);
    }
    m.superelements.push_back(se);
    KinLayout lay;
    std::vector<std::uint8_t> bytes = KinBytes(m, {}, &lay);
    if (c.empty_header) std::fill_n(bytes.begin() + (lay.header_address["RDXYZ"] - 1) * 8, 8, 0);
    ASSERT_EQ(OpenBytes(bytes), "RESULTS");
    int isup = 1, ierr = 9;
    CSEL73(isup, ierr);
    EXPECT_EQ(isup, 4);
    EXPECT_EQ(ierr, c.ierr);
  }
}

TEST_F(KinTest, MalformedDirectoriesAndHeaders) {
  Model m = SmallShellSolidModel(1, 1);
  KinLayout lay;
  std::vector<std::uint8_t> good;
  Open(m, {.via_iext = true}, &lay, &good);
  auto put32 = [](std::vector<std::uint8_t>& b, std::int64_t s, std::int32_t v) {
    std::memcpy(b.data() + (s - 1) * 4, &v, 4);
  };
  auto put64 = [](std::vector<std::uint8_t>& b, std::int64_t w, std::int64_t v) {
    std::memcpy(b.data() + (w - 1) * 8, &v, 8);
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> patch;
    int stat_ierr, csel_ierr;
  };
  std::int64_t iext = 11;  // the IEXT entry follows the TIRPEL one
  std::int64_t list = lay.list_address, gcoord = lay.header_address["GCOORD"];
  const Case cases[] = {
      {"IEXT leading back to itself", [&](auto& b) { put32(b, iext + 3 + 2, static_cast<std::int32_t>(iext)); }, 7341,
       -7346},
      {"IEND before RESULTS", [&](auto& b) { std::memcpy(b.data() + (1025 + 1 - 1) * 4, "IEND    ", 8); }, 7341, 7345},
      {"list not named PTAB", [&](auto& b) { std::memcpy(b.data() + (list - 1) * 8 + 4, "XTAB", 4); }, 7341, -7337},
      {"cut before the list", [&](auto& b) { b.resize(100); }, 7341, -7325},
      // Skipped (7337, cleared by the tables loaded after it): GCOORD has no table.
      {"table header with absurd sizes", [&](auto& b) { put64(b, gcoord + 3 + 4, -99); }, 0, 0},
      {"table header length code", [&](auto& b) { put64(b, gcoord + 3, 4000000); }, 0, -7337},
      {"list entry far beyond the file", [&](auto& b) { put64(b, list + 8 + 1, 1LL << 40); }, 0, -7324},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ierr;
    CLOS73(0, ierr);
    kif::ResetForTests();
    int ncda = 10, cd[2] = {10, 11}, md[2] = {12, 13};
    KIFTOL(kDhsUnit, -1, ncda, cd, 2, md, ierr);
    std::vector<std::uint8_t> b = good;
    c.patch(b);
    std::string path = dir_.file("bad.KIN");
    WriteFile(path, b);
    std::string st = "READ   ";
    OPEN73(1, dir_.file(""), "bad", ".KIN", FText(st));
    int iu = 1, ou = 0;
    STAT73(iu, "TIRPEL", ou, "DEFAULT", 0, ierr);  // selected already: the walk's flag is kept in the entry
    EXPECT_EQ(kif::InputHoldsResults(), c.stat_ierr == 0);
    int isup = 0;
    CSEL73(isup, ierr);
    EXPECT_EQ(ierr, c.csel_ierr);
    // Whatever happened, reading goes on safely.
    Get("GCOORD", {1}, ierr);
    if (std::string(c.what) == "table header with absurd sizes") {
      EXPECT_EQ(ierr, 7309);
    }
  }
}

// Parameters: formatted or unformatted; the double-precision group last (as
// the standard model has it) or first.
class CopyTest : public KinTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(CopyTest, SequentialToDirectAccessAndBack) {
  bool fmt = std::get<0>(GetParam());
  Model m = SmallShellSolidModel(2, 2);
  if (std::get<1>(GetParam())) {
    std::vector<Group>& gs = m.superelements[0].groups;
    auto dp = std::find_if(gs.begin(), gs.end(), [](const Group& g) { return g.is_double(); });
    ASSERT_NE(dp, gs.end());
    std::rotate(gs.begin(), dp, dp + 1);
  }
  std::string a = dir_.file(fmt ? "a.KIF" : "a.KIU"), b = dir_.file(fmt ? "b.KIF" : "b.KIU");
  if (fmt) {
    ASSERT_TRUE(WriteFile(a, KifText(m)));
  } else {
    ASSERT_TRUE(WriteFile(a, KiuBytes(m)));
  }
  // Every record of the sequential file into the direct-access file.
  EXPECT_GT(CopyIntoDirect(a, fmt, "c"), 50);
  // The direct-access file becomes the input, a new formatted file the
  // output; every data group is walked and written.
  ASSERT_EQ(OpenSeq(62, b, fmt, true), 0);
  int iu = 1, ou = 62, ierr = 0;
  STAT73(iu, "TIRPEL", ou, fmt ? "FORMATTED" : "UNFORMATTED", 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (const Group& g : m.superelements[0].groups) {
    int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0;
    GNRC73(g.name, nrec, maxref, nref, ierr);
    ASSERT_EQ(ierr, 0) << g.name;
    PTAB73(g.name, maxref, g.code, ierr);
    ASSERT_GE(ierr, 0) << g.name;
    POSI73(g.name, 1, ierr);
    ASSERT_EQ(ierr, 0) << g.name;
    int n = 0;
    for (int guard = 0; guard < 10000; ++guard) {
      std::string name = g.name;
      name.resize(8, ' ');
      std::vector<float> buf(1100);
      int nw = 0, mx = 1100;
      GREC73(FText(name), nw, buf.data(), mx, ierr);
      if (ierr == 7303) break;
      ASSERT_GE(ierr, 0) << g.name;
      int wmx = nw, werr = 0;
      PRES73(name, nw, buf.data(), wmx, werr);
      ASSERT_EQ(werr, 0) << g.name;
      ++n;
    }
    EXPECT_EQ(n, static_cast<int>(g.records.size())) << g.name;
  }
  float iend[4] = {4, 0, 0, 0};
  int mx = 4;
  PRES73("IEND", 4, iend, mx, ierr);
  rt::CloseUnit(62);
  std::string expect = KifText(m);
  if (!fmt) {
    std::vector<std::uint8_t> u = KiuBytes(m);
    expect.assign(u.begin(), u.end());
  }
  EXPECT_TRUE(kif::test::ReadAll(b) == expect);
}
INSTANTIATE_TEST_SUITE_P(Forms, CopyTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST_F(KinTest, OpeningAFileNumberInUseDropsTheOldTables) {
  Model a = SmallShellSolidModel(1, 1), b = SmallShellSolidModel(1, 1);
  for (Group& g : b.superelements[0].groups)
    if (g.name == "GCOORD") g.records.resize(5);
  ASSERT_TRUE(WriteFile(dir_.file("a.KIN"), KinBytes(a)));
  ASSERT_TRUE(WriteFile(dir_.file("b.KIN"), KinBytes(b)));
  std::string st = "READ   ";
  OPEN73(1, dir_.file(""), "a", ".KIN", FText(st));
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  Get("GCOORD", {12}, ierr);
  EXPECT_EQ(ierr, 0);
  st = "READ   ";
  OPEN73(1, dir_.file(""), "b", ".KIN", FText(st));
  EXPECT_EQ(FTrim(st), "RESULTS");
  Get("GCOORD", {12}, ierr);
  EXPECT_EQ(ierr, 7309);  // no stale table: the superelement is to be selected
  isup = 0;
  CSEL73(isup, ierr);
  EXPECT_EQ(ierr, 0);
  Get("GCOORD", {12}, ierr);
  EXPECT_EQ(ierr, 7305);
  Get("GCOORD", {5}, ierr);
  EXPECT_EQ(ierr, 0);
  // Errors of the start-up and of opening.
  st = "READ   ";
  OPEN73(3, dir_.file(""), "a", ".KIN", FText(st));
  EXPECT_EQ(FTrim(st), "ERROR");
  EXPECT_TRUE(Printed(" Illegal MD-file number=    3"));
  st = "READ   ";
  OPEN73(2, dir_.file(""), "missing", ".KIN", FText(st));
  EXPECT_EQ(FTrim(st), "ERROR");
}

TEST_F(KinTest, TooManyMdFilesAreRefused) {
  kif::ResetForTests();
  dhs::ResetForTests();
  test_stub::ClearCaptured();
  int ncda = 10, cd[2] = {10, 11}, ierr = 0;
  std::vector<int> md(100, 12);
  KIFTOL(kDhsUnit, -1, ncda, cd, 100, md.data(), ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(test_stub::Captured("TOO MANY MD-FILES SPECIFIED"));
  EXPECT_TRUE(test_stub::Captured("ERROR RETURN FROM KIFTOL, ERROR FLAG ="));
}

TEST_F(KinTest, WritingTablesAndRecords) {
  std::string st = "NEW    ";
  OPEN73(1, dir_.file(""), "w", ".KIN", FText(st));
  int ierr = 0;
  // A one-reference table for 5, records at 3 and 7: the second extends it.
  int five[1] = {5};
  PTAB73("RDONE", five, 1, ierr);
  EXPECT_EQ(ierr, 0);
  float r3[4] = {4, 3, 1.5f, 2.5f}, r7[4] = {4, 7, 3.5f, 4.5f};
  int mx = 4;
  PRES73("RDONE", 4, r3, mx, ierr);
  EXPECT_EQ(ierr, 0);
  PRES73("RDONE", 4, r7, mx, ierr);
  EXPECT_EQ(ierr, 7305);
  PRES73("RDONE", 4, r7, mx, ierr);  // the same reference again
  EXPECT_EQ(ierr, 7307);
  PTAB73("RDONE", five, 1, ierr);  // smaller than the entries in use
  EXPECT_EQ(ierr, 7333);
  int seven[1] = {7};
  PTAB73("RDONE", seven, 1, ierr);
  EXPECT_EQ(ierr, 7310);
  // Two references: enlarged keeping the entries; a bad size product.
  int two[2] = {2, 3};
  PTAB73("RDTWO", two, 2, ierr);
  float t23[4] = {4, 2, 3, 9.0f};
  PRES73("RDTWO", 4, t23, mx, ierr);
  EXPECT_EQ(ierr, 0);
  int big[2] = {4, 10};
  PTAB73("RDTWO", big, 2, ierr);
  EXPECT_EQ(ierr, 7310);
  int huge[2] = {46341, 46341};
  PTAB73("RDHUGE", huge, 2, ierr);
  EXPECT_EQ(ierr, -7335);
  float zero[4] = {4, 0, 1, 1};
  PRES73("RDTWO", 4, zero, mx, ierr);
  EXPECT_EQ(ierr, -7336);
  // Read back through the same file as input.
  int in = 1, out = 1;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  std::vector<float> r = Get("RDONE", {7}, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r, (std::vector<float>{4, 7, 3.5f, 4.5f}));
  Get("RDONE", {5}, ierr);
  EXPECT_EQ(ierr, 7306);
  r = Get("RDTWO", {2, 3}, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r[3], 9.0f);
  int nrec, maxref[3], nref;
  GNRC73("RDTWO", nrec, maxref, nref, ierr);
  EXPECT_EQ(nrec, 1);
}

TEST_F(KinTest, PuttingAndExtendingRecords) {
  std::string st = "NEW    ";
  OPEN73(1, dir_.file(""), "p", ".KIN", FText(st));
  int ierr = 0, ten[1] = {10};
  PTAB73("RDREC", ten, 1, ierr);
  int ref[1] = {3};
  std::vector<float> v(30);
  for (int i = 0; i < 30; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i + 1);
  v[0] = 20;
  v[1] = 2;
  int nrec = 20;
  // Entries are in use up to 3 only after a record exists there.
  float dummy[2] = {2, 3};
  int mx = 2;
  PRES73("RDREC", 2, dummy, mx, ierr);
  ASSERT_EQ(ierr, 0);
  ref[0] = 2;
  PREM73("RDREC", 20, ref, 1, 1, v.data(), nrec, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<float> tail = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  nrec = 10;
  PREM73("RDREC", 30, ref, 1, 21, tail.data(), nrec, ierr);  // moved to a 30-word area
  EXPECT_EQ(ierr, 0);
  nrec = 5;
  PREM73("RDREC", 20, ref, 1, 31, tail.data(), nrec, ierr);
  EXPECT_EQ(ierr, 7332);
  PREM73("RDREC", 20, ref, 1, 26, tail.data(), nrec, ierr);  // five of the room for five
  EXPECT_EQ(ierr, 0);
  ref[0] = 11;
  PREM73("RDREC", 20, ref, 1, 1, v.data(), nrec, ierr);
  EXPECT_EQ(ierr, 7305);
  ref[0] = 0;
  PREM73("RDREC", 20, ref, 1, 1, v.data(), nrec, ierr);
  EXPECT_EQ(ierr, -7336);
  // Two references: the table grows to take (2, 5).
  int sz[2] = {1, 100}, r2[2] = {2, 5};
  PTAB73("RDPAIR", sz, 2, ierr);
  float pair[4] = {4, 2, 5, 7.5f};
  nrec = 4;
  PREM73("RDPAIR", 4, r2, 2, 1, pair, nrec, ierr);
  EXPECT_EQ(ierr, 7305);
  int in = 1, out = 1;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  std::vector<float> r = Get("RDREC", {2}, ierr);
  ASSERT_EQ(r.size(), 30u);
  EXPECT_EQ(r[0], 30.0f);
  EXPECT_EQ(r[19], 20.0f);  // words 2 to 20 kept
  EXPECT_EQ(r[20], 21.0f);
  EXPECT_EQ(r[25], 21.0f);  // the last call wrote from word 26
  r = Get("RDPAIR", {2, 5}, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r[3], 7.5f);
}

TEST_F(KinTest, RecordChunks) {
  std::int64_t a = 0, b = 0, c = 0;
  int ierr = 9;
  CHNK73("X", 1, 0, 0, a, 0, ierr);  // release with no pool: nothing
  EXPECT_EQ(ierr, 0);
  std::string st = "NEW    ";
  OPEN73(1, dir_.file(""), "k", ".KIN", FText(st));
  CHNK73("RVX", 3, 0, 1, a, 5, ierr);
  EXPECT_EQ(ierr, 0);
  CHNK73("RVX", 3, 0, 1, b, 5, ierr);
  EXPECT_EQ(b, a + 6);  // rounded up to whole integers of two single words
  CHNK73("RVX", 2, 0, 1, c, 5, ierr);
  EXPECT_NE(c, b + 6);  // another slot, another chunk
  std::int64_t big = 0;
  CHNK73("RVX", 2, 0, 1, big, 2048, ierr);  // a whole chunk: served directly
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(big, 0);
  std::int64_t other = 0;
  CHNK73("RVX", 1, 0, 2, other, 5, ierr);  // another MD-file bypasses the pool
  CHNK73("RVX", 0, 0, 0, a, 0, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(KinTest, ChainLeadingBackIsAnError) {
  KinLayout lay;
  std::vector<std::uint8_t> b;
  Open(SmallShellSolidModel(1, 1), {}, &lay, &b);
  const auto& recs = lay.record_address["BNLOAD"];
  std::int64_t back = recs[0];
  std::memcpy(b.data() + (recs[1] - 3) * 4, &back, 8);  // the second links to the first
  ASSERT_EQ(OpenBytes(b), "RESULTS");
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  POSI73("BNLOAD", 1, ierr);
  int flags[4] = {};
  for (int& f : flags) {
    std::string name = "BNLOAD  ";
    std::vector<float> buf(100);
    int nw = 0, mx = 100;
    GREC73(FText(name), nw, buf.data(), mx, f);
  }
  EXPECT_EQ(flags[0], 7351);
  EXPECT_EQ(flags[1], 7351);
  EXPECT_EQ(flags[2], -7356);  // not an endless walk
}

// Table and record writes that are refused write nothing, reach outside no
// array and leave every record already stored as it was.
TEST_F(KinTest, RefusedWritesKeepWhatIsStored) {
  std::string st = "NEW    ";
  OPEN73(1, dir_.file(""), "r", ".KIN", FText(st));
  int ierr = 0, five[3] = {5, 0, 0}, three[3] = {2, 3, 4};
  PTAB73("RDONE", five, 1, ierr);
  ASSERT_EQ(ierr, 0);
  PTAB73("RDTRI", three, 3, ierr);
  ASSERT_EQ(ierr, 0);
  float one[4] = {4, 2, 1.5f, 2.5f}, tri[5] = {5, 1, 2, 3, 8.5f};
  int mx = 4;
  PRES73("RDONE", 4, one, mx, ierr);
  ASSERT_EQ(ierr, 0);
  mx = 5;
  PRES73("RDTRI", 5, tri, mx, ierr);
  ASSERT_EQ(ierr, 0);
  struct Case {
    const char* what;
    std::function<int()> call;
    int want;
  };
  const float vals[4] = {9, 9, 9, 9};
  std::vector<Case> cases = {
      {"kind code with a negative reference count",
       [&] {
         int e = 0, sz[3] = {-2, -2, -2};
         PTAB73("RDNEG", sz, -1, e);
         return e;
       },
       -7312},
      {"kind code -5",
       [&] {
         int e = 0, sz[3] = {4, 4, 4};
         PTAB73("RDNEG", sz, -5, e);
         return e;
       },
       -7312},
      {"two reference values for a three-reference table",
       [&] {
         int e = 0, n = 4, ref[3] = {1, 2, 3};
         PREM73("RDTRI", 5, ref, 2, 2, vals, n, e);
         return e;
       },
       -7338},
      {"two reference values beyond a three-reference table",
       [&] {
         int e = 0, n = 4, ref[3] = {7, 9, 3};
         PREM73("RDTRI", 5, ref, 2, 2, vals, n, e);
         return e;
       },
       -7338},
      {"two reference values for a one-reference table",
       [&] {
         int e = 0, n = 4, ref[3] = {1, 2, 0};
         PREM73("RDONE", 4, ref, 2, 2, vals, n, e);
         return e;
       },
       -7338},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.want) << c.what;
  int ind = 0, nref = 0, irec = 0;
  LOUT73("RDNEG", ind, nref, irec, ierr);
  EXPECT_EQ(ind, 0) << "a refused table is not made";
  // A table that cannot be made again (no scratch slot for a temporary
  // table) keeps its entries.
  std::vector<int> held;
  for (int k = 0; k < 200; ++k) {
    int slot = 0, e = 0;
    SLAL73("TEST", "FILLER", slot, e);
    if (e != 0) break;
    held.push_back(slot);
  }
  int temp[1] = {-1};
  PTAB73("RDONE", temp, 1, ierr);
  EXPECT_EQ(ierr, -7311);
  for (int slot : held) SLRL73(slot, ierr);
  mx = 4;
  float again[4] = {4, 2, 0, 0};
  PRES73("RDONE", 4, again, mx, ierr);
  EXPECT_EQ(ierr, 7307) << "the record is still named by its table";
  int in = 1, out = 1;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  EXPECT_EQ(Get("RDONE", {2}, ierr), (std::vector<float>{4, 2, 1.5f, 2.5f}));
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Get("RDTRI", {1, 2, 3}, ierr), (std::vector<float>{5, 1, 2, 3, 8.5f}));
  EXPECT_EQ(ierr, 0);
}

// Selecting the output file as the input file completes its temporary
// tables, for every file in turn: the input entry left by the file before
// (freed by the close, then taken by the new output) does not count as the
// same selection.
TEST_F(KinTest, EachOutputFileReadsBackItsTemporaryTables) {
  for (const char* file : {"a", "b", "c"}) {
    SCOPED_TRACE(file);
    std::string st = "NEW    ";
    OPEN73(1, dir_.file(""), file, ".KIN", FText(st));
    int ierr = 0, temp[2] = {-1, -1};
    PTAB73("RDPAIR", temp, 2, ierr);
    ASSERT_EQ(ierr, 0);
    float rec[4] = {4, 2, 3, 6.5f};
    int mx = 4;
    PRES73("RDPAIR", 4, rec, mx, ierr);
    ASSERT_EQ(ierr, 0);
    int in = 1, out = 1;
    STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
    EXPECT_EQ(Get("RDPAIR", {2, 3}, ierr), (std::vector<float>{4, 2, 3, 6.5f}));
    EXPECT_EQ(ierr, 0);
    CLOS73(0, ierr);
    EXPECT_EQ(ierr, 0);
  }
}

// A table header whose length code lies between the three lengths written
// (6 or 8) is read without reaching past the words it holds.
TEST_F(KinTest, HeaderLengthsBetweenTheFormsStayInsideTheHeader) {
  for (std::int64_t lh : {6, 8}) {
    SCOPED_TRACE(lh);
    KinLayout lay;
    std::vector<std::uint8_t> b;
    Open(SmallShellSolidModel(1, 1), {}, &lay, &b);
    std::int64_t h = lay.header_address["RVSTRESS"];
    std::memcpy(b.data() + (h + 3 - 1) * 8, &lh, 8);
    ASSERT_EQ(OpenBytes(b), "RESULTS");
    int isup = 0, ierr = 0;
    CSEL73(isup, ierr);
    std::vector<float> r = Get("GNODE", {1}, ierr);
    EXPECT_EQ(ierr, 0);
    CLOS73(0, ierr);
  }
}

// Records read in place in the pool and in runs are those the transfers
// give, which the trace of the data handling system makes: words, counts,
// flags and lines, at print levels with and without record lines.
TEST_F(KinTest, InPlaceAndRunsAgreeWithTheTransfers) {
  constexpr int kElems = 40, kCases = 4, kRoom = 1100;
  // Record 7 names another element; record 150 holds no words.
  ASSERT_EQ(OpenDamaged(kElems, kCases, 6, 149), "RESULTS");
  std::vector<std::string> lines;
  const rt::LineWriter previous = rt::SetLineWriter([&](int unit, std::string_view l) {
    if (unit != kDhsUnit) lines.emplace_back(l);
  });
  struct Read {
    std::vector<float> words;
    int nw, ierr;
    bool operator==(const Read&) const = default;
  };
  // Every record in file order and element by element, one beyond each
  // table, with room for a whole record and for 10 words; a run stops at a
  // negative flag, and so does the reading record by record.
  auto pass = [&](int iprint, bool runs) {
    std::vector<Read> out;
    lines.clear();
    int in = 1, outu = 0, isup = 0, ierr = 0;
    STAT73(in, "TIRPEL", outu, "DEFAULT", iprint, ierr);
    CSEL73(isup, ierr);
    for (int mx : {kRoom, 10}) {
      for (int order : {0, 1}) {
        const int outer = order == 0 ? kCases + 1 : kElems + 1, inner = order == 0 ? kElems + 1 : kCases + 1;
        const int vary = order == 0 ? 2 : 1;
        for (int o = 1; o <= outer; ++o) {
          std::vector<float> buf(static_cast<size_t>(inner * kRoom));
          std::vector<int> nw(static_cast<size_t>(inner), -5), flag(static_cast<size_t>(inner), -5);
          const int first[2] = {order == 0 ? o : 1, order == 0 ? 1 : o};
          int n = inner;
          if (runs) {
            n = kif::ReadRecordRun("RVSTRESS", first, 2, vary, inner, buf.data(), kRoom, mx, nw.data(), flag.data());
          } else {
            for (int i = 0; i < inner; ++i) {
              int ref[2] = {first[0], first[1]};
              ref[vary - 1] += i;
              GRES73("RVSTRESS", nw[static_cast<size_t>(i)], ref, 2, buf.data() + i * kRoom, mx,
                     flag[static_cast<size_t>(i)]);
              if (flag[static_cast<size_t>(i)] < 0) {
                n = i + 1;
                break;
              }
            }
          }
          for (int i = 0; i < n; ++i) {
            const auto from = buf.begin() + i * kRoom;
            const int used = std::clamp(nw[static_cast<size_t>(i)], 0, mx);
            out.push_back(
                {std::vector<float>(from, from + used), nw[static_cast<size_t>(i)], flag[static_cast<size_t>(i)]});
          }
        }
      }
    }
    return out;
  };
  for (int iprint : {0, 3}) {
    SCOPED_TRACE(iprint);
    DhsInt trace = -3;
    IDHS00("IPSWMD", trace, 1);
    const std::vector<Read> want = pass(iprint, false);
    const std::vector<std::string> want_lines = lines;
    trace = -1;
    IDHS00("IPSWMD", trace, 1);
    EXPECT_TRUE(pass(iprint, false) == want) << "record by record";
    EXPECT_EQ(lines, want_lines);
    EXPECT_TRUE(pass(iprint, true) == want) << "in runs";
    EXPECT_EQ(lines, want_lines);
    // The reading met every kind of record.
    std::set<int> flags;
    for (const Read& r : want) flags.insert(r.ierr);
    EXPECT_EQ(flags, (std::set<int>{-7356, 0, 7304, 7305}));
  }
  rt::SetLineWriter(previous);
}

// Records read ahead without a line are those GRES73 reads with flag 0,
// up to the first it reads otherwise; the reading ahead leaves the walk's
// position alone, and a record taken from it leaves the position of its
// GRES73. With the trace on, nothing is read ahead.
TEST_F(KinTest, RecordsReadAheadAreThoseGres73ReadsWithoutAFlag) {
  constexpr int kElems = 40, kCases = 4, kRoom = 1100;
  // Case 1's record of element 7 names another element; case 4's of
  // element 30 holds no words.
  ASSERT_EQ(OpenDamaged(kElems, kCases, 6, 3 * kElems + 29), "RESULTS");
  std::vector<std::string> lines;
  const rt::LineWriter previous = rt::SetLineWriter([&](int unit, std::string_view l) {
    if (unit != kDhsUnit) lines.emplace_back(l);
  });
  // The record after the walk's position.
  auto next = [] {
    std::string name = "RVSTRESS";
    std::vector<float> buf(kRoom);
    int nw = 0, mx = kRoom, ierr = 0;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    buf.resize(static_cast<size_t>(std::max(nw, 0)));
    return buf;
  };
  int in = 1, out = 0, isup = 0, ierr = 0;
  STAT73(in, "TIRPEL", out, "DEFAULT", 0, ierr);
  CSEL73(isup, ierr);
  for (int c = 1; c <= kCases; ++c)
    for (int first : {1, 5, kElems}) {
      SCOPED_TRACE(testing::Message() << "case " << c << " from element " << first);
      const int from[2] = {2, 3};
      int nw0 = 0;
      std::vector<float> buf(static_cast<size_t>((kElems + 1) * kRoom), -5);
      GRES73("RVSTRESS", nw0, from, 2, buf.data(), kRoom, ierr);
      const std::vector<float> want_next = next();
      GRES73("RVSTRESS", nw0, from, 2, buf.data(), kRoom, ierr);
      lines.clear();
      std::vector<int> nw(kElems + 1, -5);
      std::vector<std::int64_t> words;
      std::vector<const float*> at(kElems + 1);
      const int start[2] = {c, first};
      const int n = kif::PeekRecordRun("RVSTRESS", start, 2, 2, kElems + 1, kRoom, words, nw.data(), at.data());
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(next(), want_next);
      int want_n = 0;
      for (int e = first; e <= kElems + 1; ++e, ++want_n) {
        const int ref[2] = {c, e};
        std::vector<float> want(kRoom, -5);
        int want_nw = 0;
        GRES73("RVSTRESS", want_nw, ref, 2, want.data(), kRoom, ierr);
        if (ierr != 0) break;
        ASSERT_LT(want_n, n);
        EXPECT_EQ(nw[static_cast<size_t>(want_n)], want_nw);
        const float* got = at[static_cast<size_t>(want_n)];
        EXPECT_EQ(std::vector<float>(got, got + want_nw), std::vector<float>(want.begin(), want.begin() + want_nw));
      }
      EXPECT_EQ(n, want_n);
    }
  // A record taken from the reading ahead leaves the position of its GRES73.
  const int ref[2] = {3, 9};
  std::vector<float> buf(kRoom);
  int nw = 0;
  GRES73("RVSTRESS", nw, ref, 2, buf.data(), kRoom, ierr);
  const std::vector<float> want_next = next();
  ASSERT_TRUE(kif::NoteRecordRead("RVSTRESS", ref, 2));
  EXPECT_EQ(next(), want_next);
  // With the trace on, records are read by GRES73 only.
  STAT73(in, "TIRPEL", out, "DEFAULT", 3, ierr);
  std::vector<int> nws(4);
  std::vector<std::int64_t> words;
  std::vector<const float*> at(4);
  const int start[2] = {2, 1};
  EXPECT_EQ(kif::PeekRecordRun("RVSTRESS", start, 2, 2, 4, 10, words, nws.data(), at.data()), 0);
  EXPECT_FALSE(kif::NoteRecordRead("RVSTRESS", ref, 2));
  rt::SetLineWriter(previous);
}

// Runs of records read apart (by tasks run on another thread) are taken by
// the next PeekRecordRun of their rows where they were read in time, and
// give what it reads itself, also around records it stops before.
TEST_F(KinTest, RunsReadApartGiveTheRecordsReadInTurn) {
  constexpr int kElems = 40, kCases = 4, kRoom = 1100, kCount = 6;
  ASSERT_EQ(OpenDamaged(kElems, kCases, 6, 3 * kElems + 29), "RESULTS");
  int in = 1, out = 0, isup = 0, ierr = 0;
  STAT73(in, "TIRPEL", out, "DEFAULT", 0, ierr);
  CSEL73(isup, ierr);
  // The rounds of every case, element after element as a check reads them,
  // the tasks given run every EVERY rounds (0: no task given): the records
  // read and how many rounds were taken.
  struct Rounds {
    std::vector<std::vector<float>> records;
    int taken = 0;
  };
  auto rounds = [&](int every) {
    std::vector<std::function<void()>> tasks;
    if (every > 0) kif::SetReadApart([&](std::function<void()> t) { tasks.push_back(std::move(t)); });
    Rounds r;
    // Words of room to spare, which a round read in place keeps.
    std::vector<std::vector<std::int64_t>> words(kCases, std::vector<std::int64_t>(kRoom * kCount));
    for (int first = 1, round = 1; first <= kElems; first += kCount, ++round) {
      for (int c = 1; c <= kCases; ++c) {
        std::vector<std::int64_t>& w = words[static_cast<size_t>(c - 1)];
        const std::int64_t* before = w.data();  // a round read in place keeps them
        std::vector<int> nw(kCount);
        std::vector<const float*> at(kCount);
        const int start[2] = {c, first};
        const int n = kif::PeekRecordRun("RVSTRESS", start, 2, 2, kCount, kRoom, w, nw.data(), at.data());
        // A round taken hands over the words it read.
        r.taken += w.data() != before;
        for (int k = 0; k < n; ++k)
          r.records.emplace_back(at[static_cast<size_t>(k)], at[static_cast<size_t>(k)] + nw[static_cast<size_t>(k)]);
        r.records.emplace_back();
      }
      if (every > 0 && round % every == 0) {
        std::thread([&] {
          for (const std::function<void()>& t : tasks) t();
        }).join();
        tasks.clear();
      }
    }
    kif::SetReadApart(nullptr);
    return r;
  };
  const Rounds plain = rounds(0);
  EXPECT_EQ(plain.taken, 0);
  for (int every : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "tasks run every " << every << " rounds");
    const Rounds apart = rounds(every);
    EXPECT_EQ(apart.records, plain.records);
    // Every round but the first of each case, but those after a record
    // stopped at and those whose tasks had not run.
    const int rounds_per_case = (kElems + kCount - 1) / kCount;
    EXPECT_GE(apart.taken, kCases * (rounds_per_case - 1) / every - 4);
    EXPECT_LT(apart.taken, kCases * rounds_per_case);
  }
}

// Element by element through tiles: each case's run over the elements is
// placed with a stride of one room per case, so that the records of an
// element lie together. Every room holds what GRES73 gives for its record
// (cut to the room, or the record beyond the table untouched).
TEST_F(KinTest, RunsPlacedInTilesHoldTheRecordsOfGres73) {
  constexpr int kElems = 30, kCases = 3, kFirst = 5, kCount = kElems - kFirst + 2;
  constexpr float kUnwritten = -12345;
  ASSERT_EQ(Open(ShellResultsModel(kElems, kCases, 24)), "RESULTS");
  DhsInt trace = -1;
  IDHS00("IPSWMD", trace, 1);
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  ASSERT_EQ(ierr, 0);
  for (int room : {27, 10, 40}) {  // a record holds 27 words
    SCOPED_TRACE(room);
    std::vector<float> tile(static_cast<size_t>(kCount * kCases * room), kUnwritten);
    std::vector<int> nw(static_cast<size_t>(kCount * kCases), -5), flag(nw);
    for (int c = 1; c <= kCases; ++c) {
      const int first[2] = {c, kFirst};
      const size_t at = static_cast<size_t>((c - 1) * kCount);
      EXPECT_EQ(kif::ReadRecordRun("RVSTRESS", first, 2, 2, kCount, tile.data() + (c - 1) * room, kCases * room, room,
                                   nw.data() + at, flag.data() + at),
                kCount);
    }
    for (int i = 0; i < kCount; ++i)
      for (int c = 1; c <= kCases; ++c) {
        SCOPED_TRACE(testing::Message() << "element " << kFirst + i << " case " << c);
        const int ref[2] = {c, kFirst + i};
        std::vector<float> want(static_cast<size_t>(room), kUnwritten);
        int want_nw = -5, want_flag = -5;
        GRES73("RVSTRESS", want_nw, ref, 2, want.data(), room, want_flag);
        const size_t k = static_cast<size_t>((c - 1) * kCount + i);
        EXPECT_EQ(nw[k], want_nw);
        EXPECT_EQ(flag[k], want_flag);
        const auto from = tile.begin() + (i * kCases + c - 1) * room;
        EXPECT_EQ(std::vector<float>(from, from + room), want);
      }
  }
  CLOS73(0, ierr);
}

// Runs whose records follow each other in the file and in the buffer are
// copied together: still every room holds what GRES73 gives, the run stops
// at a record naming another element, and the rooms after it are untouched.
TEST_F(KinTest, RunsCopiedTogetherStopWhereGres73Fails) {
  constexpr int kElems = 30, kCases = 2, kRoom = 27;  // a record holds 27 words
  constexpr float kUnwritten = -12345;
  KinLayout lay;
  std::vector<std::uint8_t> b;
  Open(ShellResultsModel(kElems, kCases, 24), {}, &lay, &b);
  // Case 2's record of element 20 names element 99.
  const std::vector<std::int64_t>& at = lay.record_address["RVSTRESS"];
  const float other = 99;
  std::memcpy(b.data() + (at[kElems + 19] + 2 - 1) * 4, &other, 4);
  ASSERT_EQ(OpenBytes(b), "RESULTS");
  DhsInt trace = -1;
  IDHS00("IPSWMD", trace, 1);
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  ASSERT_EQ(ierr, 0);
  for (int c = 1; c <= kCases; ++c) {
    SCOPED_TRACE(c);
    std::vector<float> tile(static_cast<size_t>(kElems * kRoom), kUnwritten);
    std::vector<int> nw(kElems, -5), flag(kElems, -5);
    const int first[2] = {c, 1};
    const int n =
        kif::ReadRecordRun("RVSTRESS", first, 2, 2, kElems, tile.data(), kRoom, kRoom, nw.data(), flag.data());
    EXPECT_EQ(n, c == 1 ? kElems : 20);
    for (int e = 1; e <= kElems; ++e) {
      SCOPED_TRACE(e);
      std::vector<float> want(kRoom, kUnwritten);
      int want_nw = -5, want_flag = -5;
      if (e <= n) {
        const int ref[2] = {c, e};
        GRES73("RVSTRESS", want_nw, ref, 2, want.data(), kRoom, want_flag);
      }
      EXPECT_EQ(nw[e - 1], want_nw);
      EXPECT_EQ(flag[e - 1], want_flag);
      const auto from = tile.begin() + (e - 1) * kRoom;
      EXPECT_EQ(std::vector<float>(from, from + kRoom), want);
    }
  }
  CLOS73(0, ierr);
}

// Count and reference words that are not whole numbers are read as GRES73
// reads them (to the nearest whole number), in runs read for the first
// time and again: the record is read or the run stops at it.
TEST_F(KinTest, RunsTakeWordsThatAreNotWholeNumbersAsGres73Does) {
  constexpr int kElems = 30, kCases = 2, kRoom = 27;  // a record holds 27 words
  constexpr float kUnwritten = -12345;
  struct Case {
    int word;  // 1: count, 2: case, 3: element
    float value;
    int read;  // records of the run read
  };
  // Words of case 1's record of element 12.
  const Case cases[] = {{1, 27.3f, kElems}, {1, 26.6f, kElems}, {1, 27.5f, kElems},  {1, 0.4f, 12}, {2, 1.4f, kElems},
                        {2, 1.5f, 12},      {3, 11.5f, kElems}, {3, 12.49f, kElems}, {3, 12.5f, 12}};
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "word " << t.word << " = " << t.value);
    KinLayout lay;
    std::vector<std::uint8_t> b;
    Open(ShellResultsModel(kElems, kCases, 24), {}, &lay, &b);
    const std::int64_t count_word = lay.record_address["RVSTRESS"][11] - 1;  // 0-based
    std::memcpy(b.data() + (count_word + t.word - 1) * 4, &t.value, 4);
    ASSERT_EQ(OpenBytes(b), "RESULTS");
    DhsInt trace = -1;
    IDHS00("IPSWMD", trace, 1);
    int isup = 0, ierr = 0;
    CSEL73(isup, ierr);
    ASSERT_EQ(ierr, 0);
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      std::vector<float> tile(static_cast<size_t>(kElems * kRoom), kUnwritten);
      std::vector<int> nw(kElems, -5), flag(kElems, -5);
      const int first[2] = {1, 1};
      EXPECT_EQ(kif::ReadRecordRun("RVSTRESS", first, 2, 2, kElems, tile.data(), kRoom, kRoom, nw.data(), flag.data()),
                t.read);
      for (int e = 1; e <= kElems; ++e) {
        SCOPED_TRACE(e);
        std::vector<float> want(kRoom, kUnwritten);
        int want_nw = -5, want_flag = -5;
        if (e <= t.read) {
          const int ref[2] = {1, e};
          GRES73("RVSTRESS", want_nw, ref, 2, want.data(), kRoom, want_flag);
        }
        EXPECT_EQ(nw[e - 1], want_nw);
        EXPECT_EQ(flag[e - 1], want_flag);
        const auto from = tile.begin() + (e - 1) * kRoom;
        EXPECT_EQ(std::vector<float>(from, from + kRoom), want);
      }
    }
    CLOS73(0, ierr);
  }
}

}  // namespace
