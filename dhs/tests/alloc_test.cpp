#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 1024;

class AllocTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    Open(2, 10, kNwr, 40000);
  }
  // Account word k of MD-file j.
  static DhsInt Acc(DhsInt j, int k) { return AccountWord(j, k); }
  static void SetAcc(DhsInt j, int k, DhsInt v) { SetAccountWord(j, k, v); }
  bool Printed(const std::string& text) { return Output().find(text) != std::string::npos; }
};

using AllocLayout = DhsTest;

TEST_F(AllocLayout, AccountsOfTwoFilesWithUnits) {
  Open(2, 10, kNwr, 40000, 51);
  DhsInt expect[10] = {1024, 1021, 0, 0, 0, 0, 0, 0, 0, 31};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ICDR00(10, i + 1), expect[i]) << i + 1;
  EXPECT_EQ(ICDR00(10, 11), 1);     // flag of file 1
  EXPECT_EQ(ICDR00(10, 18), 1022);  // its list record
  EXPECT_EQ(ICDR00(10, 28), 2043);
  EXPECT_EQ(ICDR00(10, 15), 1025);  // IPL1
  EXPECT_EQ(ICDR00(10, 31), 1);     // first free element of CD-array 1
  EXPECT_EQ(ICDR00(10, 40), 3064);
  EXPECT_EQ(Get("IERR"), 0);
  EXPECT_NE(Output().find("ALLOCATION ACCOUNT OPENED FOR MD-FILE NO.   2"), std::string::npos);
}

TEST_F(AllocTest, FromTheTopOfANewAccount) {
  OpenFile(1, Path("a.kin"), "NEW");
  EXPECT_EQ(Acc(1, 1), 2);
  EXPECT_EQ(Acc(1, 5), 1025);
  DhsInt f = 1;
  EXPECT_EQ(IAMI03(f, 100), 1025);
  EXPECT_EQ(Acc(1, 5), 1125);
  EXPECT_EQ(IAMI03(f, 100), 1125);
  EXPECT_EQ(Get("IERR"), 0);
}

TEST_F(AllocTest, GranuleOfADirectFile) {
  OpenFile(2, Path("d.kin"), "NEW", -512);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(NWSI02(2), -512);
  DhsInt f = 2;
  EXPECT_EQ(IAMI03(f, 1), 1025);
  EXPECT_EQ(IAMI03(f, 513), 1537);
  EXPECT_EQ(Acc(2, 5), 2561);
  REMI03(2, 1026, 1);
  EXPECT_EQ(Get("IERR"), -2);  // not on a granule boundary
  Set("IERR", 0);
  REMI03(2, 1537, 513);
  EXPECT_EQ(Get("IERR"), 0);
  EXPECT_EQ(Acc(2, 5), 1537);
}

TEST_F(AllocTest, SingleAndDoubleWords) {
  OpenFile(1, Path("s.kin"), "NEW");
  DhsInt f = 1;
  EXPECT_EQ(IAMS03(f, 3), 2049);
  EXPECT_EQ(Acc(1, 5), 1027);
  REMS03(1, 2049, 3);  // the same 2 words come back
  EXPECT_EQ(Acc(1, 5), 1025);
  Set("NIPRL", 2);
  Ibuf(2 * 19 - 6) = 0;  // the slot takes NIPRL when its integer-form word is 0
  OpenFile(2, Path("r2.kin"), "NEW");
  Set("NIPRL", 1);
  EXPECT_EQ(MDPR02(2), 2);
  f = 2;
  EXPECT_EQ(IAMD03(f, 10), 513);
  EXPECT_EQ(Acc(2, 5), 1045);
}

TEST_F(AllocTest, HeldAreaTakeRule) {
  OpenFile(1, Path("h.kin"), "NEW");
  DhsInt f = 1;
  SetAcc(1, 3, 2001);
  SetAcc(1, 4, 2101);
  SetAcc(1, 5, 3001);
  EXPECT_EQ(IAMI03(f, 40), 2001);
  EXPECT_EQ(Acc(1, 3), 2041);
  EXPECT_EQ(IAMI03(f, 100), 3001);  // does not fit the held area
  SetAcc(1, 3, 1000);
  SetAcc(1, 4, 1100);
  SetAcc(1, 7, 1050);
  EXPECT_EQ(IAMI03(f, 40), 1060);  // cut from the end, never below IPLU
  EXPECT_EQ(Acc(1, 4), 1060);
  EXPECT_EQ(IAMI03(f, 60), 3101);  // passed over
}

// An account damaged while its file is open: a held area, or a top, whose
// ends lie farther apart than the words reach is no room; the request is
// served elsewhere or refused, without overflowing.
TEST_F(AllocTest, AreasWhoseEndsLieBeyondTheWordsRangeHoldNoRoom) {
  OpenFile(1, Path("w.kin"), "NEW");
  DhsInt f = 1;
  SetAcc(1, 5, 3001);
  SetAcc(1, 3, LLONG_MIN);
  SetAcc(1, 4, 2101);
  EXPECT_EQ(IAMI03(f, 40), 3001);
  // Refused, the account dumped as it stands.
  SetAcc(1, 5, LLONG_MIN);
  Set("IERR", 0);
  IAMI03(f, 40);
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_TRUE(Printed("Dump of allocation account of file    1 is attempted"));
}

TEST_F(AllocTest, UsedUpHeldAreaIsRefilledFromTheList) {
  OpenFile(1, Path("l.kin"), "NEW");
  DhsInt f = 1;
  SetAcc(1, 5, 5001);
  SetAcc(1, 3, 2001);
  SetAcc(1, 4, 2041);
  ALPT03(1, 3001, 3101);
  ALPT03(1, 4001, 4101);
  EXPECT_EQ(IAMI03(f, 40), 2001);
  EXPECT_EQ(Acc(1, 3), 4001);
  EXPECT_EQ(Acc(1, 4), 4101);
  ALDU03(1);
  EXPECT_TRUE(Printed("Internal free areas:   START      LENGTH    DISTANCE"));
  EXPECT_TRUE(Printed("                3001         100           0"));
}

TEST_F(AllocTest, SpillOverAtEightyPercent) {
  OpenFile(1, Path("f1.kin"), "NEW");
  OpenFile(2, Path("f2.kin"), "NEW");
  SetAcc(1, 6, 1000001);
  SetAcc(1, 5, 800000 - 50);
  DhsInt f = -1;
  EXPECT_EQ(IAMI03(f, 100), 1025);
  EXPECT_EQ(f, 2);
  EXPECT_EQ(Get("IERR"), 0);
  // No later file qualifies: a warning, once, and the area from file 1's top.
  SetAcc(2, 5, 800000 - 50);
  SetAcc(2, 6, 1000001);
  f = -1;
  EXPECT_EQ(IAMI03(f, 100), 800000 - 50);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(Get("IERR"), 3);
  EXPECT_TRUE(Printed("Remaining space in MD-file   -1 is small."));
  f = -1;
  IAMI03(f, 100);
  std::string out = Output();
  EXPECT_EQ(out.find("is small."), out.rfind("is small."));
}

TEST_F(AllocTest, Refusals) {
  OpenFile(1, Path("x.kin"), "NEW");
  for (DhsInt bad : {DhsInt{0}, DhsInt{3}}) {
    Set("IERR", 0);
    DhsInt f = bad;
    IAMI03(f, 10);
    EXPECT_EQ(Get("IERR"), -2);
  }
  Set("IERR", 0);
  DhsInt f = 1;
  IAMI03(f, 0);
  EXPECT_EQ(Get("IERR"), -2);
  EXPECT_FALSE(Printed("Dump of allocation account"));
  Set("IERR", 0);
  f = 2;  // slot not open: no granule
  IAMI03(f, 10);
  EXPECT_EQ(Get("IERR"), -2);
  Set("IERR", 0);
  SetAcc(1, 6, 1100);
  Set("IPSWAL", -1);
  std::string before = Output();
  f = 1;
  IAMI03(f, 100);
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_EQ(Output(), before);  // silent
  Set("IPSWAL", 0);
  Set("IERR", 0);
  IAMI03(f, 100);
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_TRUE(Printed("Allocation not possible or space not available in file"));
  EXPECT_TRUE(Wrote(" *** Error in DHS file area allocation."));
  EXPECT_TRUE(Printed("Dump of allocation account of file    1 is attempted"));
}

TEST_F(AllocTest, ReadOnlyFileIsProtected) {
  std::string p = Path("ro.kin");
  OpenFile(1, p, "NEW");
  DhsInt v = 5, ipt = 2000;
  MAWI02(1, ipt, 1, &v);
  MACL02(1);
  OpenFile(1, p, "READ");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  Set("IPSWAL", -1);
  DhsInt f = 1;
  IAMI03(f, 10);
  EXPECT_EQ(Get("IERR"), -319);
  EXPECT_TRUE(Printed("File is protected against writing. IFILE="));
  Set("IERR", 0);
  DhsInt before = AccountWord(1, 5);
  REMI03(1, 1025, 10);
  EXPECT_EQ(Get("IERR"), -219);
  Set("IERR", 0);
  EXPECT_EQ(AccountWord(1, 5), before);
}

TEST_F(AllocTest, ReleaseMergesAndReturnsTheTop) {
  OpenFile(1, Path("r.kin"), "NEW");
  SetAcc(1, 5, 2025);
  REMI03(1, 1925, 100);
  EXPECT_EQ(Acc(1, 5), 1925);
  REMI03(1, 1025, 100);
  EXPECT_EQ(Acc(1, 3), 1025);
  EXPECT_EQ(Acc(1, 4), 1125);
  // Held area grows on both sides.
  SetAcc(1, 3, 2025);
  SetAcc(1, 4, 2125);
  SetAcc(1, 5, 3025);
  REMI03(1, 2125, 100);
  EXPECT_EQ(Acc(1, 4), 2225);
  REMI03(1, 1925, 100);
  EXPECT_EQ(Acc(1, 3), 1925);
  EXPECT_EQ(Acc(1, 4), 2225);
  // Ends at the top: IPL1 comes down to the held area's start.
  REMI03(1, 2225, 800);
  EXPECT_EQ(Acc(1, 5), 1925);
  EXPECT_EQ(Acc(1, 3), 0);
  // Below IPL1 with a held area: the held area goes to the list.
  SetAcc(1, 5, 3025);
  SetAcc(1, 3, 1025);
  SetAcc(1, 4, 1125);
  REMI03(1, 2000, 100);
  EXPECT_EQ(Acc(1, 3), 2000);
  EXPECT_EQ(Acc(1, 4), 2100);
  EXPECT_EQ(Get("IERR"), 0);
  // Overlaps and areas beyond IPL1 were not allocated.
  struct Case {
    DhsInt ip, nw;
  } bad[] = {{2050, 10}, {3000, 100}, {3025, 1}};
  for (const Case& c : bad) {
    Set("IERR", 0);
    REMI03(1, c.ip, c.nw);
    EXPECT_EQ(Get("IERR"), 1) << c.ip;
  }
  EXPECT_TRUE(Printed("Attempt to release area that was not allocated."));
  EXPECT_EQ(Acc(1, 3), 2000);
  Set("IERR", 0);
  REMD03(2, 1025, 10);  // not open
  EXPECT_EQ(Get("IERR"), 0);
  EXPECT_TRUE(Printed("Attempt to release area on file that was not open."));
}

TEST_F(AllocTest, FileWithoutAccount) {
  std::string p = Path("n.kin");
  OpenFile(1, p, "ANY");  // no header, no account record
  SetAcc(1, 1, 0);
  Set("IPSWAL", -1);
  REMD03(1, 1025, 10);
  EXPECT_EQ(Get("IERR"), 2);
  EXPECT_TRUE(Printed("Attempt to release area on file without allocation."));
  Set("IERR", 0);
  ALDU03(1);
  EXPECT_TRUE(Printed("This is a Non-Allocation file"));
  Set("IERR", -1);
  ALDU03(1);
  EXPECT_TRUE(Printed("Dump is prohibited by the error flag"));
}

TEST_F(AllocTest, AreasOfCdArrays) {
  EXPECT_EQ(IACD03(3, 100), 1);
  EXPECT_EQ(IACD03(3, 50), 101);
  EXPECT_EQ(IACD03(3, 0), 151);
  RECD03(3, 1, 100);  // not the last area: nothing changes
  EXPECT_EQ(Get("IERR"), 0);
  EXPECT_EQ(IACD03(3, 0), 151);
  RECD03(3, 101, 60);
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_TRUE(Printed("FIRST FREE ELEMENT IN CD-ARRAY:   151"));
  Set("IERR", 0);
  RECD03(3, 101, 50);
  RECD03(3, 1, 100);
  EXPECT_EQ(IACD03(3, 0), 1);
  for (DhsInt bad : {DhsInt{0}, DhsInt{11}}) {
    Set("IERR", 0);
    IACD03(bad, 5);
    EXPECT_EQ(Get("IERR"), -2);
  }
  Set("IERR", 0);
  IACD03(3, -1);
  EXPECT_EQ(Get("IERR"), -2);
}

// An MD-file whose "ALLOCATE" record was damaged: the reopening refuses the
// account instead of handing out areas over the header or stored data.
class DamagedAccount : public AllocTest {
 protected:
  // Builds a file with two areas written and the second given back (the held
  // area), then closes it. Returns the file's bytes.
  std::vector<char> Build(const std::string& p) {
    OpenFile(1, p, "NEW");
    DhsInt f = 1;
    DhsInt a = IAMI03(f, 100), b = IAMI03(f, 50);
    DhsInt c = IAMI03(f, 30);
    std::vector<DhsInt> v(100, 7);
    for (DhsInt ip : {a, b, c}) {
      DhsInt ipt = ip;
      MAWI02(1, ipt, 30, v.data());
    }
    REMI03(1, b, 50);
    EXPECT_EQ(Acc(1, 3), b);
    MACL02(1);
    EXPECT_EQ(Get("IERR"), 0) << Output();
    return Bytes(p);
  }
  static std::vector<char> Bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Save(const std::string& p, const std::vector<char>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  // Byte offset of account word k (1-based) of the "ALLOCATE" record: its
  // three name words, the length word, then the words as two single words.
  static size_t WordAt(const std::vector<char>& b, int k) {
    std::vector<std::int32_t> name = PackName("ALLOCATE");
    for (size_t at = 0; at + 16 <= b.size(); at += 4) {
      if (std::memcmp(&b[at], name.data(), 12) == 0) return at + 16 + 8 * static_cast<size_t>(k - 1);
    }
    ADD_FAILURE() << "no ALLOCATE record";
    return 0;
  }
  static DhsInt Word(const std::vector<char>& b, int k) {
    DhsInt v = 0;
    std::memcpy(&v, &b[WordAt(b, k)], 8);
    return v;
  }
  static void SetWord(std::vector<char>& b, int k, DhsInt v) { std::memcpy(&b[WordAt(b, k)], &v, 8); }
};

TEST_F(DamagedAccount, RefusedWithTheErrorReport) {
  std::string p = Path("acc.kin");
  const std::vector<char> sound = Build(p);
  const DhsInt s = Word(sound, 3), e = Word(sound, 4), ipl1 = Word(sound, 5);
  ASSERT_EQ(Word(sound, 1), 2);
  ASSERT_GT(s, kNwr);
  struct Case {
    const char* what;
    int k;
    DhsInt v;
  } cases[] = {
      {"top inside the header records", 5, 10},
      {"top zero", 5, 0},
      {"top past the file's limit", 5, LLONG_MAX},
      {"top negative", 5, LLONG_MIN},
      {"lowest word of the top below the header's end", 7, 1},
      {"lowest word of the top negative", 7, LLONG_MIN},
      {"held area starting in the header records", 3, 5},
      {"held area ending past the top", 4, ipl1 + 100},
      {"held area ending at the largest word", 4, LLONG_MAX},
      {"held area starting past its end", 3, e + 1},
      {"held area of no words", 3, e},
      {"held area with a negative start", 3, LLONG_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> damaged = sound;
    SetWord(damaged, c.k, c.v);
    Save(p, damaged);
    Set("IERR", 0);
    std::string before = Output();
    OpenFile(1, p, "OLD");
    EXPECT_LT(Get("IERR"), 0);
    std::string out = Output().substr(before.size());
    EXPECT_NE(out.find(" *** ERROR RETURN FROM ALMD03 ***"), std::string::npos) << out;
    EXPECT_NE(out.find("     ERROR FLAG = -1"), std::string::npos) << out;
    EXPECT_NE(out.find("ALLOCATION ACCOUNT IS DAMAGED"), std::string::npos) << out;
    // No account: nothing is handed out, and the close writes nothing back.
    EXPECT_EQ(Acc(1, 1), 0);
    Set("IERR", 0);
    Set("IPSWAL", -1);
    DhsInt f = 1;
    IAMI03(f, 10);
    EXPECT_EQ(Get("IERR"), -3);
    Set("IPSWAL", 0);
    Set("IERR", 0);
    MACL02(1);
    std::vector<char> after = Bytes(p);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(Word(after, k), Word(damaged, k)) << k;
  }
  // The sound file still opens with its held area.
  Save(p, sound);
  Set("IERR", 0);
  OpenFile(1, p, "OLD");
  EXPECT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(Acc(1, 1), 2);
  EXPECT_EQ(Acc(1, 3), s);
  EXPECT_EQ(Acc(1, 5), ipl1);
}

}  // namespace
}  // namespace dhs::test
