#include <cstring>
#include <fstream>

#include "dhs/dhs_internal.h"
#include "dhs/dhs_testing.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 64;

class MdFileTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    Open(3, 10, kNwr, 8000);
  }
  static float F(std::int32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  static std::int32_t Bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
  }
  bool Printed(const std::string& text) { return Output().find(text) != std::string::npos; }
};

TEST_F(MdFileTest, SingleWordHalves) {
  OpenFile(1, Path("s.kin"), "NEW");
  // DHS words 65 and 66 hold singles 129..132.
  DhsInt ipt = 129;
  float w[4] = {F(1), F(2), F(3), F(4)};
  MAWS02(1, ipt, 4, w);
  ASSERT_EQ(ipt, 133);
  float r[2] = {};
  ipt = 130;
  MARS02(1, ipt, 2, r);
  EXPECT_EQ(ipt, 132);
  EXPECT_EQ(Bits(r[0]), 2);
  EXPECT_EQ(Bits(r[1]), 3);
  // A single second half changes only that half.
  ipt = 130;
  float x = F(20);
  MAWS02(1, ipt, 1, &x);
  DhsInt word = 0;
  ipt = 65;
  MARI02(1, ipt, 1, &word);
  std::int32_t halves[2];
  std::memcpy(halves, &word, 8);
  EXPECT_EQ(halves[0], 1);
  EXPECT_EQ(halves[1], 20);
  // A write of 3 singles keeps the second half of a written word, zeroes a fresh one.
  ipt = 129;
  float three[3] = {F(7), F(8), F(9)};
  MAWS02(1, ipt, 3, three);
  float back[4];
  ipt = 129;
  MARS02(1, ipt, 4, back);
  EXPECT_EQ(Bits(back[2]), 9);
  EXPECT_EQ(Bits(back[3]), 4);
  ipt = 301;
  MAWS02(1, ipt, 1, three);
  ipt = 301;
  MARS02(1, ipt, 2, back);
  EXPECT_EQ(Bits(back[0]), 7);
  EXPECT_EQ(Bits(back[1]), 0);
  EXPECT_EQ(Get("IERR"), 0);
}

TEST_F(MdFileTest, ReadRefusals) {
  OpenFile(1, Path("r.kin"), "NEW");
  DhsInt v[4] = {1, 2, 3, 4};
  DhsInt ipt = 65;
  MAWI02(1, ipt, 4, v);
  struct Case {
    DhsInt ifile, ipt, nw, code;
    const char* text;
  } cases[] = {
      {1, 68, 1, 0, nullptr},
      {1, 68, 2, -3, "Attempt to read outside written data."},
      {4, 1, 1, -2, "Error in input argument."},
      {1, 1, -1, -2, "Error in input argument."},
      {2, 1, 1, -3, nullptr},  // a slot that was never opened
  };
  for (const Case& c : cases) {
    Set("IERR", 0);
    DhsInt p = c.ipt;
    DhsInt out[2] = {};
    MARI02(c.ifile, p, c.nw, out);
    EXPECT_EQ(Get("IERR"), c.code) << c.ifile << " " << c.ipt << " " << c.nw;
    if (c.code == 0) {
      EXPECT_EQ(out[0], 4);
      EXPECT_EQ(p, c.ipt + c.nw);
    } else {
      EXPECT_EQ(p, c.ipt);
    }
    if (c.text) {
      EXPECT_TRUE(Printed(c.text)) << c.text;
    }
  }
  EXPECT_TRUE(Printed(" *** ERROR RETURN FROM MARI02 ***"));
  Set("IERR", 0);
  DhsInt p = 5;
  MARI02(1, p, 0, v);  // nothing to read
  EXPECT_EQ(p, 5);
  EXPECT_EQ(Get("IERR"), 0);
}

TEST_F(MdFileTest, WriteLimits) {
  OpenFile(1, Path("w.kin"), "NEW");
  const DhsInt k = 19;
  Ibuf(k - 4) = 100;  // KMAX
  std::vector<DhsInt> v(100, 3);
  DhsInt ipt = 1;
  MAWI02(1, ipt, 100, v.data());
  EXPECT_EQ(Get("IERR"), 0);
  ipt = 101;
  MAWI02(1, ipt, 1, v.data());
  EXPECT_EQ(Get("IERR"), -4);
  EXPECT_TRUE(Printed("Attempt to write outside file limit."));
  struct Case {
    DhsInt kmax;
    bool typed;  // MAWT02 rather than MAWI02
    DhsInt code;
  } cases[] = {{0, true, -218}, {-100, true, -219}, {0, false, -4}, {-100, false, -4}};
  for (const Case& c : cases) {
    Set("IERR", 0);
    Ibuf(k - 4) = c.kmax;
    ipt = 1;
    if (c.typed)
      MAWT02(1, ipt, 1, v.data());
    else
      MAWI02(1, ipt, 1, v.data());
    EXPECT_EQ(Get("IERR"), c.code);
  }
  EXPECT_TRUE(Printed("File is not open. IFILE   1"));
  EXPECT_TRUE(Printed("File is protected against writing. IFILE=   1"));
  Set("IERR", 0);
  ipt = 1;
  float f = 1;
  MAWS02(1, ipt, 1, &f);  // still read only
  EXPECT_EQ(Get("IERR"), -219);
  Set("IERR", 0);
  Ibuf(k - 4) = 1000;
  Ibuf(k - 6) = 2000;  // record code 0
  ipt = 1;
  MAWI02(1, ipt, 1, v.data());
  EXPECT_EQ(Get("IERR"), -8);
  Set("IERR", 0);
  MARI02(1, ipt, 1, v.data());
  EXPECT_EQ(Get("IERR"), -8);
  Ibuf(k - 6) = 2001;
}

TEST_F(MdFileTest, DirectFileBySectors) {
  OpenFile(1, Path("direct.kin"), "NEW", -kNwr);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  DhsInt v[10];
  for (int i = 0; i < 10; ++i) v[i] = 100 + i;
  DhsInt ipt = kNwr + 1;
  MAWI02(1, ipt, 10, v);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ipt, 2 * kNwr + 1);  // the start of the next sector
  EXPECT_EQ(Ibuf(19), 2 * kNwr);
  DhsInt r[10] = {};
  ipt = kNwr + 1;
  MARI02(1, ipt, 10, r);
  EXPECT_EQ(r[9], 109);
  EXPECT_EQ(ipt, 2 * kNwr + 1);
  ipt = kNwr + 5;
  MARI02(1, ipt, 1, r);
  EXPECT_EQ(Get("IERR"), -5);
  EXPECT_TRUE(Printed("Pointer is not a sector boundary on direct transfer."));
  Set("IERR", 0);
  ipt = 2 * kNwr + 1;
  MARI02(1, ipt, 1, r);
  EXPECT_EQ(Get("IERR"), -3);
  Set("IERR", 0);
  MACL02(1);
  EXPECT_EQ(Get("IERR"), 0);
}

TEST_F(MdFileTest, SingleAndDoubleWordsOnASectorFile) {
  std::string p = Path("sector.kin");
  OpenFile(1, p, "NEW", -kNwr);
  float s[5] = {1.f, 2.f, -3.f, 4.5f, 5.f};
  DhsInt ipt = 2 * kNwr + 1;
  MAWS02(1, ipt, 5, s);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ipt, 4 * kNwr + 1);  // single word of the next sector start
  double d[3] = {0.1, -2e200, 3.0};
  ipt = 2 * kNwr + 1;
  MAWT02(1, ipt, 3, d);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ipt, 3 * kNwr + 1);
  MACL02(1);
  OpenFile(1, p, "OLD", -kNwr);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  double rd[3] = {};
  ipt = 2 * kNwr + 1;
  MARD02(1, ipt, 3, rd);
  EXPECT_EQ(std::memcmp(rd, d, sizeof d), 0);
  float rs[6] = {};
  ipt = 2 * kNwr + 1;
  MARS02(1, ipt, 6, rs);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(std::memcmp(rs, s, sizeof s), 0);
  EXPECT_EQ(Bits(rs[5]), 0);  // the rest of the sector
}

TEST_F(MdFileTest, DiskFullOnADirectWriteGivesMinusSeven) {
  OpenFile(1, Path("full.kin"), "NEW", -kNwr);
  dhs::test::InjectWriteErrno(ENOSPC);
  DhsInt v[4] = {1, 2, 3, 4}, ipt = kNwr + 1;
  MAWI02(1, ipt, 4, v);
  EXPECT_EQ(Get("IERR"), -7);
  EXPECT_TRUE(Printed("Unable to increase file size."));
}

TEST_F(MdFileTest, DiskFullWhileWritingBackOnCloseIsReported) {
  OpenFile(1, Path("full2.kin"), "NEW");
  DhsInt v[4] = {1, 2, 3, 4}, ipt = kNwr + 1;
  MAWI02(1, ipt, 4, v);
  dhs::test::InjectWriteErrno(ENOSPC, 1);  // the header update is written, then the disk is full
  MACL02(1);
  EXPECT_EQ(Get("IERR"), -7);
  EXPECT_TRUE(Printed(" *** ERROR RETURN FROM MACL02 ***"));
}

// A file written by another program with four-byte integers (integer width 1).
TEST_F(MdFileTest, FourByteIntegerFile) {
  std::string path = Path("old.kin");
  {
    std::vector<std::int32_t> w;
    auto name = [&](const char* n) {
      w.push_back(8 * 256 + 3);
      std::int32_t a[2];
      std::memcpy(a, n, 8);
      w.push_back(a[0]);
      w.push_back(a[1]);
    };
    name("TIRPEL  ");
    w.insert(w.end(), {5, 0, 1, 1, 0});  // highest word set below, record code 1, width 1
    name("ALLOCATE");
    // Flag 2, ISAV, held area, IPL1, IPL2, IPLU in four-byte words.
    w.insert(w.end(), {11, 2, 13, 0, 0, 2001, 2000001, 2001, 0, 0, 0});
    name("IEND    ");
    w.insert(w.end(), {5, 0, 0, 0, 0});
    w.resize(2 * kNwr, 0);
    for (int i = 0; i < 1100; ++i) w.push_back(i % 2 ? -i : i);
    w[4] = static_cast<std::int32_t>(w.size());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size() * 4));
  }
  EXPECT_EQ(OpenFile(1, path, "OLD"), "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(MDIP02(1), 1);
  EXPECT_EQ(AccountWord(1, 5), 1001);  // IPL1 in DHS words
  EXPECT_EQ(AccountWord(1, 7), 1001);
  EXPECT_EQ(AccountWord(1, 6), 1000001);
  std::vector<DhsInt> v(1025);
  DhsInt ipt = 2 * kNwr + 1;  // integer words of the file are single words
  MARI02(1, ipt, 1024, v.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(v[3], -3);  // sign-extended
  EXPECT_EQ(v[1000], 1000);
  EXPECT_EQ(ipt, 2 * kNwr + 1025);
  ipt = 2 * kNwr + 1;
  MARI02(1, ipt, 1025, v.data());
  EXPECT_EQ(Get("IERR"), -9);
  EXPECT_TRUE(Printed("Unable to convert integer data."));
  Set("IERR", 0);
  DhsInt big[2] = {(DhsInt{5} << 32) | 7, -2};
  ipt = 2 * kNwr + 1;
  MAWI02(1, ipt, 2, big);  // stored as their low 32 bits
  ASSERT_EQ(Get("IERR"), 0);
  ipt = 2 * kNwr + 1;
  MARI02(1, ipt, 2, v.data());
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], -2);
}

// Extension files: a file takes the chain positions up to its KMAX and the
// next position is word NWR + 1 of the file that continues it.
TEST_F(MdFileTest, ChainRoundTripWithEveryWordKind) {
  OpenFile(1, Path("base.kin"), "NEW");
  OpenFile(2, Path("ext.kin"), "NEW");
  ASSERT_EQ(Get("IERR"), 0);
  const DhsInt k1 = 19, k2 = 38, kmax = 200;
  Ibuf(k1 - 4) = kmax;
  Ibuf(k1 - 10) = k2;  // extension link
  // 40 DHS words from word 181: 20 in the first file, 20 in the second.
  std::vector<std::int32_t> singles(80);
  for (int i = 0; i < 80; ++i) singles[static_cast<size_t>(i)] = 1000 + i;
  DhsInt ipt = 2 * 180 + 1;
  MAWS02(1, ipt, 80, reinterpret_cast<const float*>(singles.data()));
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ipt, 2 * 180 + 81);
  EXPECT_EQ(Ibuf(k1), kmax);
  EXPECT_EQ(Ibuf(k2), kNwr + 20);
  std::vector<std::int32_t> rs(80);
  ipt = 2 * 180 + 1;
  MARS02(1, ipt, 80, reinterpret_cast<float*>(rs.data()));
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(rs, singles);
  std::vector<DhsInt> ri(40);
  ipt = 181;
  MARI02(1, ipt, 40, ri.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  std::vector<double> rd(40);
  ipt = 181;
  MARD02(1, ipt, 40, rd.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  for (int i = 0; i < 40; ++i) {
    DhsInt expect;
    std::memcpy(&expect, &singles[static_cast<size_t>(2 * i)], 8);
    EXPECT_EQ(ri[static_cast<size_t>(i)], expect) << i;
    double d;
    std::memcpy(&d, &expect, 8);
    EXPECT_EQ(std::memcmp(&rd[static_cast<size_t>(i)], &d, 8), 0) << i;
  }
  // Word 20 of the second part is word NWR + 20 of the extension file.
  DhsInt direct = 0;
  ipt = kNwr + 20;
  MARI02(2, ipt, 1, &direct);
  EXPECT_EQ(direct, ri[39]);
  ipt = 181;
  MARI02(1, ipt, 41, ri.data());
  EXPECT_EQ(Get("IERR"), -3);
  Set("IERR", 0);
  Ibuf(k1 - 10) = 0;
  ipt = 2 * 180 + 1;
  MAWS02(1, ipt, 80, reinterpret_cast<const float*>(singles.data()));
  EXPECT_EQ(Get("IERR"), -4);  // without an extension the write is refused
}

TEST_F(MdFileTest, FillHelper) {
  OpenFile(1, Path("fill.kin"), "NEW");
  EXPECT_EQ(NWSI02(1), 1);
  EXPECT_EQ(NWSI02(2), 0);  // not open
  DhsInt ipt = kNwr + 1;
  MDCI02(1, ipt, 2500, -4);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ipt, kNwr + 2501);
  std::vector<DhsInt> v(2500);
  ipt = kNwr + 1;
  MARI02(1, ipt, 2500, v.data());
  for (DhsInt x : v) ASSERT_EQ(x, -4);
  ipt = 1;
  MDCI02(2, ipt, 10, 1);  // refused: no granule
  EXPECT_EQ(Get("IERR"), -1);
  // Beyond ten work areas the fill borrows the work area through a temporary file area.
  Set("IERR", 0);
  Set("NWORK", 100);
  DhsInt ipl1 = AccountWord(1, 5);
  ipt = 5001;
  MDCI02(1, ipt, 1001, 9);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ipt, 6002);
  EXPECT_EQ(AccountWord(1, 5), ipl1);  // the temporary area was given back
  std::vector<DhsInt> w(1001);
  ipt = 5001;
  MARI02(1, ipt, 1001, w.data());
  for (DhsInt x : w) ASSERT_EQ(x, 9);
}

}  // namespace
}  // namespace dhs::test
