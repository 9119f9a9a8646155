#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 64;

std::vector<std::int32_t> ReadSingles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int32_t> w(b.size() / 4);
  if (!w.empty()) std::memcpy(w.data(), b.data(), w.size() * 4);
  return w;
}

std::string Name(const std::vector<std::int32_t>& w, size_t at) {
  std::string s(8, ' ');
  std::memcpy(s.data(), &w[at + 1], 8);
  return s;
}

class MdOpenTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    Open(3, 10, kNwr, 8000);
  }
  bool Printed(const std::string& text) { return Output().find(text) != std::string::npos; }
};

TEST_F(MdOpenTest, NewFileHeaderRecordsInOrder) {
  std::string p = Path("new.kin");
  EXPECT_EQ(OpenFile(1, p, "NEW"), "EMPTY");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  MACL02(1);
  std::vector<std::int32_t> w = ReadSingles(p);
  ASSERT_GE(w.size(), 40u);
  size_t at = 0;
  std::vector<std::string> names;
  while (at + 3 < w.size() && w[at] % 256 >= 2) {
    names.push_back(Name(w, at));
    size_t nwh = static_cast<size_t>(w[at] % 256);
    if (names.back() == "TIRPEL  ") {
      EXPECT_EQ(w[at], 8 * 256 + 3);
      EXPECT_EQ(w[at + 3], 7);  // N
      EXPECT_EQ(w[at + 5], 1);  // record code
      EXPECT_EQ(w[at + 6], 2);  // integer width
      EXPECT_EQ(w[at + 9], 0);  // word 7
      EXPECT_GT(w[at + 7], 0);  // highest word written, low half
    }
    if (names.back() == "IEND    ") break;
    at += nwh + static_cast<size_t>(w[at + nwh]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"TIRPEL  ", "FILENAME", "ALLOCATE", "IEND    "}));
  EXPECT_EQ(OpenFile(1, p, "OLD"), "EMPTY");  // nothing beyond the header
}

TEST_F(MdOpenTest, DataAccountAndLengthComeBackAfterReopening) {
  std::string p = Path("keep.kin");
  OpenFile(1, p, "NEW");
  DhsInt f = 1;
  DhsInt a1 = IAMI03(f, 500);
  DhsInt a2 = IAMI03(f, 300);
  std::vector<DhsInt> v(500);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<DhsInt>(i * 3 + 1);
  DhsInt ipt = a1;
  MAWI02(1, ipt, 500, v.data());
  ipt = a2;
  MAWI02(1, ipt, 300, v.data());
  REMI03(1, a1, 500);  // becomes the held area
  DhsInt mrc = Ibuf(19);
  std::array<DhsInt, 10> acc;
  for (int k = 1; k <= 10; ++k) acc[static_cast<size_t>(k - 1)] = AccountWord(1, k);
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(OpenFile(1, p, "OLD"), "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(Ibuf(19), mrc);
  for (int k : {1, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(AccountWord(1, k), acc[static_cast<size_t>(k - 1)]) << k;
  std::vector<DhsInt> r(300);
  ipt = a2;
  MARI02(1, ipt, 300, r.data());
  EXPECT_TRUE(std::equal(r.begin(), r.end(), v.begin()));
  // The held area is handed out again before the top.
  f = 1;
  EXPECT_EQ(IAMI03(f, 100), a1);
}

TEST_F(MdOpenTest, OpenAndCloseErrors) {
  std::string p = Path("e.kin");
  OpenFile(1, p, "NEW");
  OpenFile(1, p, "OLD");
  EXPECT_EQ(Get("IERR"), -208);
  EXPECT_TRUE(Printed(" *** File is open, IFILE:"));
  Set("IERR", 0);
  DhsInt v = 4, ipt = 200;
  MAWI02(1, ipt, 1, &v);  // the first opening is intact
  EXPECT_EQ(Get("IERR"), 0);
  MACL02(2);
  EXPECT_EQ(Get("IERR"), 209);  // a warning: later calls go on
  MACL02(1);
  EXPECT_EQ(Get("IERR"), 0);
  MACL02(7);
  EXPECT_EQ(Get("IERR"), -201);
  Set("IERR", 0);
  OpenFile(4, p, "OLD");
  EXPECT_EQ(Get("IERR"), -202);
  Set("IERR", 0);
  OpenFile(1, Path("missing.kin"), "OLD");
  EXPECT_LT(Get("IERR"), 0);
  EXPECT_TRUE(Printed(" NOT OPENED. UNIT"));
  Set("IERR", 0);
  OpenFile(1, p, "OLD", 0);
  EXPECT_EQ(Get("IERR"), -206);
}

TEST_F(MdOpenTest, HeaderWidthIsChecked) {
  std::string p = Path("w.kin");
  OpenFile(1, p, "NEW");
  MACL02(1);
  std::vector<std::int32_t> w = ReadSingles(p);
  w[3] = 11;  // N of the "TIRPEL  " record
  std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out).write(reinterpret_cast<char*>(w.data()), 16);
  OpenFile(1, p, "OLD");
  EXPECT_EQ(Get("IERR"), -204);
  EXPECT_TRUE(Wrote(" cannot be processed by this library version."));
}

TEST_F(MdOpenTest, ScratchAndAnyHeaders) {
  std::string p = Path("scr.kin");
  EXPECT_EQ(OpenFile(1, p, "SCRATCH"), "EMPTY");
  MACL02(1);
  EXPECT_FALSE(std::filesystem::exists(p));  // a scratch file is gone when closed
  std::string u = Path("unk.kin");
  OpenFile(1, u, "UNKNOWN");
  DhsInt v[3] = {7, 8, 9}, ipt = 300;
  MAWI02(1, ipt, 3, v);
  MACL02(1);
  std::vector<std::int32_t> w = ReadSingles(u);
  EXPECT_EQ(Name(w, 0), "UNKNOWN ");
  EXPECT_NE(Name(w, 10), "FILENAME");
  // Reopened with its real written length, not one block.
  EXPECT_EQ(OpenFile(1, u, "OLD"), "OLD");
  EXPECT_EQ(Ibuf(19), 302);
  DhsInt r[3];
  ipt = 300;
  MARI02(1, ipt, 3, r);
  EXPECT_EQ(r[2], 9);
  // An account of flag 1 hands out areas only after the written data.
  DhsInt f = 1;
  EXPECT_GE(IAMI03(f, 10), 303);
  MACL02(1);
  std::string a = Path("any.kin");
  EXPECT_EQ(OpenFile(1, a, "ANY"), "ANY");
  MACL02(1);
  EXPECT_EQ(std::filesystem::file_size(a), 0u);
}

TEST_F(MdOpenTest, OldFileWithoutAllocationRecordHandsOutNothing) {
  std::string p = Path("noacc.kin");
  OpenFile(1, p, "NEW");
  DhsInt v = 1, ipt = 500;
  MAWI02(1, ipt, 1, &v);
  MACL02(1);
  // Turn the allocation record into an unknown record name: the header ends there.
  std::vector<std::int32_t> w = ReadSingles(p);
  for (size_t i = 0; i + 2 < w.size(); ++i)
    if (Name(w, i) == "ALLOCATE") std::memcpy(&w[i + 1], "XXXXXXXX", 8);
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<char*>(w.data()), static_cast<std::streamsize>(w.size() * 4));
  OpenFile(1, p, "OLD");
  ASSERT_EQ(Get("IERR"), 0);
  Set("IPSWAL", -1);
  DhsInt f = 1;
  IAMI03(f, 10);
  EXPECT_EQ(Get("IERR"), -3);
}

TEST_F(MdOpenTest, NewKeepsTheOldFileAsBackup) {
  std::string p = Path("b.kin");
  OpenFile(1, p, "NEW");
  DhsInt v = 77, ipt = 300;
  MAWI02(1, ipt, 1, &v);
  MACL02(1);
  auto size = std::filesystem::file_size(p);
  OpenFile(1, p, "NEW");
  ASSERT_EQ(Get("IERR"), 0);
  MACL02(1);
  EXPECT_EQ(std::filesystem::file_size(p + ".bak"), size);
}

// A copy of a small MD-file in the other byte order reads the same values.
TEST_F(MdOpenTest, SwappedCopyReadsTheSameValues) {
  std::string p = Path("native.kin");
  OpenFile(1, p, "NEW");
  DhsInt ints[3] = {1, -2, (DhsInt{1} << 40) + 3};
  float singles[3] = {1.5f, -2.25f, 3e10f};
  double doubles[2] = {3.141592653589793, -1e-300};
  DhsInt ipt = 201;
  MAWI02(1, ipt, 3, ints);
  ipt = 2 * 210 + 1;
  MAWS02(1, ipt, 3, singles);
  ipt = 221;
  MAWT02(1, ipt, 2, doubles);
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0);
  std::vector<std::int32_t> w = ReadSingles(p);
  auto swap4 = [&](size_t i) {
    auto* b = reinterpret_cast<unsigned char*>(&w[i]);
    std::reverse(b, b + 4);
  };
  auto swap8 = [&](size_t i) {
    auto* b = reinterpret_cast<unsigned char*>(&w[i]);
    std::reverse(b, b + 8);
  };
  // Header: descriptors, lengths and values by their width; name characters stay.
  size_t at = 0;
  for (;;) {
    size_t nwh = static_cast<size_t>(w[at] % 256);
    std::string nm = Name(w, at);
    size_t n = static_cast<size_t>(w[at + nwh]);
    swap4(at);
    swap4(at + nwh);
    if (nm == "FILENAME") {
      swap4(at + nwh + 1);
    } else if (nm == "ALLOCATE") {
      for (size_t k = 0; k < 10; ++k) swap8(at + nwh + 1 + 2 * k);
    } else {
      for (size_t k = 1; k < n; ++k) swap4(at + nwh + k);
    }
    if (nm == "IEND    ") break;
    at += nwh + n;
  }
  for (size_t i = 0; i < 3; ++i) swap8(2 * (200 + i));
  for (size_t i = 0; i < 3; ++i) swap4(2 * 210 + i);
  for (size_t i = 0; i < 2; ++i) swap8(2 * (220 + i));
  std::string q = Path("swapped.kin");
  std::ofstream(q, std::ios::binary)
      .write(reinterpret_cast<char*>(w.data()), static_cast<std::streamsize>(w.size() * 4));
  EXPECT_EQ(OpenFile(2, q, "OLD"), "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_TRUE(test_stub::Captured("Only Reading is allowed from existing file"));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  EXPECT_LT(Ibuf(38 - 4), 0);  // read only
  DhsInt ri[3];
  ipt = 201;
  MARI02(2, ipt, 3, ri);
  EXPECT_EQ(std::vector<DhsInt>(ri, ri + 3), std::vector<DhsInt>(ints, ints + 3));
  float rs[3];
  ipt = 2 * 210 + 1;
  MARS02(2, ipt, 3, rs);
  EXPECT_EQ(std::memcmp(rs, singles, sizeof rs), 0);
  double rd[2];
  ipt = 221;
  MARD02(2, ipt, 2, rd);
  EXPECT_EQ(std::memcmp(rd, doubles, sizeof rd), 0);
  EXPECT_EQ(Get("IERR"), 0);
  ipt = 201;
  MAWI02(2, ipt, 1, ints);
  EXPECT_EQ(Get("IERR"), -4);  // only reading
  Set("IERR", 0);
  MACL02(2);
  EXPECT_EQ(ReadSingles(q), w);  // closing changed nothing
}

// A results file that continues in an extension file: both are read as one
// chain, the first file up to its length, the rest from word NWR + 1 on.
TEST_F(MdOpenTest, ExtensionFileChain) {
  std::string b = Path("part2.kin");
  OpenFile(2, b, "NEW");
  std::vector<DhsInt> second(20);
  for (size_t i = 0; i < second.size(); ++i) second[i] = 5000 + static_cast<DhsInt>(i);
  DhsInt ipt = kNwr + 1;
  MAWI02(2, ipt, 20, second.data());
  MACL02(2);
  const DhsInt length = 200;
  std::vector<std::int32_t> w;
  auto name = [&](const char* n) {
    w.push_back(8 * 256 + 3);
    std::int32_t a[2];
    std::memcpy(a, n, 8);
    w.push_back(a[0]);
    w.push_back(a[1]);
  };
  name("TIRPEL  ");
  w.insert(w.end(), {7, 0, 1, 2, static_cast<std::int32_t>(length), 0, 0});
  name("EXTEND  ");
  std::vector<std::int32_t> packed = PackName(b);
  w.push_back(static_cast<std::int32_t>(2 + packed.size()));
  w.push_back(static_cast<std::int32_t>(length));
  w.insert(w.end(), packed.begin(), packed.end());
  name("IEND    ");
  w.insert(w.end(), {5, 0, 0, 0, 0});
  w.resize(2 * kNwr, 0);
  for (DhsInt i = kNwr + 1; i <= length; ++i) {
    std::int32_t h[2];
    DhsInt v = i;
    std::memcpy(h, &v, 8);
    w.push_back(h[0]);
    w.push_back(h[1]);
  }
  std::string a = Path("part1.kin");
  std::ofstream(a, std::ios::binary)
      .write(reinterpret_cast<char*>(w.data()), static_cast<std::streamsize>(w.size() * 4));
  Ibuf(19 - 10) = -38;  // MD-file 2 is the spare slot for the extension
  OpenFile(1, a, "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(Ibuf(19 - 4), -length);  // read only up to its length
  EXPECT_EQ(Ibuf(19 - 10), 38);
  std::vector<DhsInt> r(20);
  ipt = 190;
  MARI02(1, ipt, 20, r.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(r[0], 190);
  EXPECT_EQ(r[10], 200);
  EXPECT_EQ(r[11], 5000);
  EXPECT_EQ(r[19], 5008);
  MACL02(1);
  EXPECT_EQ(Get("IERR"), 0);
  EXPECT_EQ(Ibuf(38 - 4), 0);  // the extension is closed with it
  EXPECT_EQ(Ibuf(19 - 10), -38);
  Ibuf(19 - 10) = 0;
  OpenFile(1, a, "OLD");
  EXPECT_EQ(Get("IERR"), -7);
  EXPECT_TRUE(Printed("Extension file control packet not defined."));
}

// The toolkit opens the DHS with a unit for every MD-file and then opens its
// results files in those slots: the set-up's scratch files give way.
using MdOpenToolkit = DhsTest;

TEST_F(MdOpenToolkit, NamedFileReplacesTheScratchFileOfTheSetUp) {
  Open(2, 10, kNwr, 8000, 51);
  std::string p = Path("toolkit.kin");
  EXPECT_EQ(OpenFile(1, p, "NEW"), "EMPTY");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  DhsInt f = 1;
  DhsInt at = IAMI03(f, 10);
  DhsInt v[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ipt = at;
  MAWI02(1, ipt, 10, v);
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(OpenFile(1, p, "OLD"), "OLD");
  DhsInt r[10] = {};
  ipt = at;
  MARI02(1, ipt, 10, r);
  EXPECT_EQ(r[9], 10);
  OpenFile(1, p, "OLD");
  EXPECT_EQ(Get("IERR"), -208);  // a named file is not opened twice
  Set("IERR", 0);
  // The other slot still holds its scratch file.
  ipt = kNwr + 1;
  MAWI02(2, ipt, 10, v);
  EXPECT_EQ(Get("IERR"), 0);
}

// Foreign or damaged files give a status, never a crash.
TEST_F(MdOpenTest, DamagedFilesOpenedOld) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> words;
  } cases[] = {
      {"empty.kin", {}},
      {"short.kin", {7}},
      {"garbage.kin", {123456789, -5, 77, 1 << 30, 3}},
      {"huge_n.kin", {8 * 256 + 3, 0x50524954, 0x20204c45, 100000, 1, 2}},
      {"jump.kin", {8 * 256 + 3, 0x54584549, 0x20202020, 3, 1 << 30}},
  };
  for (const Case& c : cases) {
    Set("IERR", 0);
    std::string p = Path(c.name);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.words.data()), static_cast<std::streamsize>(c.words.size() * 4));
    OpenFile(1, p, "OLD");
    DhsInt ierr = Get("IERR");
    EXPECT_LE(ierr, 0) << c.name;
    Set("IERR", 0);
    MACL02(1);
    EXPECT_EQ(Ibuf(19 - 4), 0) << c.name;  // closed
    std::vector<std::int32_t> after = ReadSingles(p);
    EXPECT_EQ(after, c.words) << c.name;  // nothing written into it
  }
}

// A header whose highest word written is far beyond any file opens with a
// length within the addressable words; a negative one is nothing written,
// so that the header records after the first cannot be read and the file
// is refused.
TEST_F(MdOpenTest, DamagedLengthInHeaderIsBounded) {
  struct Case {
    std::int32_t low, high;
    bool refused;
  } cases[] = {
      {0x2c, 0x43535453, false},                          // about 2^62 words
      {-1, 0x7fffffff, false},                            // the largest 64-bit value
      {0, static_cast<std::int32_t>(0x80000000u), true},  // negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    Set("IERR", 0);
    std::string p = Path("len.kin");
    std::vector<std::int32_t> w = {8 * 256 + 3, 0x50524954,  0x20204c45, 7,          0, 1, 2, c.low, c.high,
                                   0,           8 * 256 + 3, 0x444e4549, 0x20202020, 5, 0, 0, 0,     0};
    w.resize(600, 9);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size() * 4));
    OpenFile(1, p, "OLD");
    if (c.refused) {
      EXPECT_LT(Get("IERR"), 0);
      EXPECT_TRUE(Printed(" *** ERROR RETURN FROM MAOP02 ***"));
    } else {
      ASSERT_EQ(Get("IERR"), 0) << Output();
      EXPECT_GT(Ibuf(19), 0);
      EXPECT_LE(Ibuf(19), kDirectMaxAddress);
      DhsInt r[4] = {};
      DhsInt ipt = 200;
      MARI02(1, ipt, 4, r);
      EXPECT_EQ(Get("IERR"), 0) << Output();
    }
    Set("IERR", 0);
    MACL02(1);
    EXPECT_EQ(Ibuf(19 - 4), 0);  // closed
  }
}

// 64-bit word addresses: a sparse file written and read at word address 2^33.
TEST_F(MdOpenTest, WordAddressTwoToTheThirtyThird) {
  Set("LZERO", 0);
  std::string p = Path("sparse.kin");
  OpenFile(1, p, "NEW");
  const DhsInt at = (DhsInt{1} << 33) + 1;
  DhsInt v[4] = {11, 22, 33, 44};
  DhsInt ipt = at;
  MAWI02(1, ipt, 4, v);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_GE(std::filesystem::file_size(p), static_cast<std::uintmax_t>(8) << 33);
  OpenFile(1, p, "OLD");
  EXPECT_EQ(Ibuf(19), at + 3);
  DhsInt r[4] = {};
  ipt = at;
  MARI02(1, ipt, 4, r);
  EXPECT_EQ(r[3], 44);
  EXPECT_EQ(r[0], 11);
  MACL02(1);
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, 16 << 20);  // sparse: cheap on disk
  std::filesystem::remove(p);
}

}  // namespace
}  // namespace dhs::test
