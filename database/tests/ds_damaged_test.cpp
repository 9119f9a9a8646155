// Damaged model database files: each is refused with a report and left as
// it was, or read without a crash or an endless walk.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

constexpr int kUnit = 10;
constexpr int kWords = 4096;
constexpr int kMxtab = 6, kMxfld = 12;

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const std::string& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Word W (from 0) of the file.
std::int32_t& Word(Bytes& b, std::int64_t w) { return *reinterpret_cast<std::int32_t*>(b.data() + 4 * w); }

// Word J of the administration area of directory 1.
std::int64_t Admin(Bytes& b, std::int64_t j) { return (static_cast<std::int64_t>(Word(b, 28)) - 1) * kWords + j; }
std::int64_t FldWord(Bytes& b, int f, int j) { return Admin(b, 29 * kMxtab - 1 + 31 * f + j); }
std::int64_t RcaWord(Bytes& b, int t, int j) { return Admin(b, 29 * kMxtab - 1 + 31 * kMxfld + 21 + 10 * t + j); }
std::int64_t DbaWord(Bytes& b, int q) { return RcaWord(b, 0, 0) + 10 * kMxtab + 10 + q; }

class DamagedTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    Init(16);
    int mxdir = 1, ierr = 0;
    DSDBFO(kUnit, JNEW, "DMG.MOD", mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    OpenDir(JNEWRW);
    std::vector<int> recs;
    for (int i = 0; i < 6; ++i) {
      int a = -1;
      DSRECN(tab_, a, ierr);
      ASSERT_EQ(ierr, 0);
      int key = 10 + i, nc = 8;
      std::string name = Pad(Num("N", i), 8);
      const FieldArg g[] = {Iva(key_, key), Cva(name_, FText(name), nc)};
      DSXXXX(JPUT, tab_, a, 72, g);
      recs.push_back(a);
    }
    // Two deleted areas apart from each other.
    DSRECD(tab_, recs[1]);
    DSRECD(tab_, recs[3]);
    DSDBFS(kUnit, 1, ierr);
    ASSERT_EQ(ierr, 0);
    good_ = ReadAll("DMG.MOD");
    db::ResetForTests();
    Init(16);
  }

  void OpenDir(int mode) {
    std::string text(80, ' ');
    int mxtab = kMxtab, mxfld = kMxfld, msdir = 1 << 20, ierr = 0;
    DSDIRO(kUnit, 1, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    dir_ierr_ = ierr;
    if (ierr != 0) return;
    const std::string tx(72, ' ');
    tab_ = 0;
    DSTAB(tab_, "REC", JINIT, tx);
    int kt = 0;
    key_ = 0;
    DSFLD(key_, "REC.KEY", JIKEY, kt, 4, JNONE, JNONE, tx);
    kt = 0;
    name_ = 0;
    DSFLD(name_, "REC.NAME", JCKEY, kt, 4, JNONE, 8, tx);
  }

  // Opens the file and directory 1 as the program does; IERR of the step
  // that failed, 0 when both opened.
  int Open(int mode = JOLDRW) {
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, "DMG.MOD", mxdir, ierr);
    if (ierr != 0) return ierr;
    OpenDir(mode);
    return dir_ierr_;
  }

  Bytes good_;
  int tab_ = 0, key_ = 0, name_ = 0, dir_ierr_ = 0;
};

struct RefusedCase {
  const char* what;
  std::function<void(Bytes&)> damage;
  const char* said;
};

// Each damaged file is refused with the report given, and its bytes are
// unchanged apart from the open and close counts of the header.
TEST_F(DamagedTest, RefusedWithReportAndUnchanged) {
  const RefusedCase cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, "DATABASE file is empty or incomplete"},
      {"a few bytes", [](Bytes& b) { b.resize(10); }, "DATABASE file is empty or incomplete"},
      {"cut inside the last record", [](Bytes& b) { b.resize(b.size() - 100); },
       "DATABASE file is empty or incomplete"},
      {"wrong code word", [](Bytes& b) { Word(b, 0) = 12345; }, "File is not a DATABASE file created by DS"},
      // Files that are no database at all, whose words where the marks of a
      // pending journal would be are set (the first two) or equal.
      {"random bytes",
       [](Bytes& b) {
         std::mt19937 random(68);
         b.resize(40000);
         for (std::uint8_t& x : b) x = static_cast<std::uint8_t>(random());
       },
       "File is not a DATABASE file created by DS"},
      {"a text file",
       [](Bytes& b) {
         std::string text;
         while (text.size() < 40000) text += "RUN FATIGUE-CHECK R1 'A run' ELEMENT-FATIGUE-CHECK YES\n";
         b.assign(text.begin(), text.end());
       },
       "File is not a DATABASE file created by DS"},
      {"a text file of blanks", [](Bytes& b) { b.assign(40000, ' '); }, "File is not a DATABASE file created by DS"},
      {"old layout", [](Bytes& b) { Word(b, 1) = 870122; }, "DATABASE file has to be converted"},
      {"newer layout", [](Bytes& b) { Word(b, 1) = JDSVNO + 1; }, "DATABASE file has to be converted"},
      {"other word sizes", [](Bytes& b) { Word(b, 12) = 4; }, "Illegal parameter value in DATABASE file"},
      {"directory count zero", [](Bytes& b) { Word(b, 26) = 0; }, "File is not a DATABASE file created by DS"},
      {"last record beyond the end", [](Bytes& b) { Word(b, 27) += 5; }, "DATABASE file is empty or incomplete"},
      {"administration area beyond the end", [](Bytes& b) { Word(b, 28) = 1000; }, "Failed to READ from DATABASE file"},
      {"page record beyond the end", [](Bytes& b) { Word(b, DbaWord(b, 0)) = 1000; },
       "Failed to READ from DATABASE file"},
      {"page record in the header", [](Bytes& b) { Word(b, DbaWord(b, 0)) = 1; }, "Failed to READ from DATABASE file"},
      {"current table out of range", [](Bytes& b) { Word(b, Admin(b, kIDTBC)) = 1 << 28; },
       "Failed to READ from DATABASE file"},
      {"used size beyond the array", [](Bytes& b) { Word(b, Admin(b, kSZDIR)) = 1 << 21; },
       "Failed to READ from DATABASE file"},
      {"deleted-area list beyond the used size", [](Bytes& b) { Word(b, Admin(b, kIADEL)) = 8 * (1 << 19) + 1; },
       "Failed to READ from DATABASE file"},
      {"first record beyond the used size", [](Bytes& b) { Word(b, RcaWord(b, 1, kIAFST)) = 8 * (1 << 19) + 1; },
       "Failed to READ from DATABASE file"},
      {"field of an undefined table", [](Bytes& b) { Word(b, FldWord(b, 1, kIDTBF)) = kMxtab; },
       "Failed to READ from DATABASE file"},
      {"field beyond its record", [](Bytes& b) { Word(b, FldWord(b, 1, kIOFLD)) = 1 << 20; },
       "Failed to READ from DATABASE file"},
      {"unknown field kind", [](Bytes& b) { Word(b, FldWord(b, 2, kKDFLD)) = 999; },
       "Failed to READ from DATABASE file"},
      {"key table out of range", [](Bytes& b) { Word(b, FldWord(b, 1, kIKTAB)) = -7; },
       "Failed to READ from DATABASE file"},
      {"field chain that points to itself", [](Bytes& b) { Word(b, FldWord(b, 1, kINFLD)) = 1; },
       "Failed to READ from DATABASE file"},
      {"free field slot on a field chain", [](Bytes& b) { Word(b, FldWord(b, 2, kKDFLD)) = 0; },
       "Failed to READ from DATABASE file"},
      {"current field a free slot", [](Bytes& b) { Word(b, Admin(b, kIDFLC)) = kMxfld; },
       "Failed to READ from DATABASE file"},
      {"table with a negative record count", [](Bytes& b) { Word(b, RcaWord(b, 1, kNOREC)) = -1; },
       "Failed to READ from DATABASE file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good_;
    c.damage(bad);
    WriteAll("DMG.MOD", bad);
    ClearOutput();
    EXPECT_NE(Open(), 0);
    EXPECT_TRUE(Said(c.said)) << Output();
    int ierr = 0;
    DSDBFS(0, 0, ierr);
    Bytes after = ReadAll("DMG.MOD");
    ASSERT_EQ(after.size(), bad.size());
    // The open and close counts may move when the header itself was sound.
    if (after.size() >= 24) {
      std::memcpy(after.data() + 16, bad.data() + 16, 8);
    }
    EXPECT_TRUE(after == bad);
    db::ResetForTests();
    Init(16);
  }
}

// Read-only use of a sound file changes nothing but the counts and the time
// of opening.
TEST_F(DamagedTest, ReadOnlySessionKeepsTheData) {
  WriteAll("DMG.MOD", good_);
  ASSERT_EQ(Open(JOLDR), 0);
  int n = 0;
  DSNREC(tab_, n);
  EXPECT_EQ(n, 4);
  int ierr = 0;
  DSDIRS(kUnit, 1, 3, ierr);
  DSDBFS(0, 0, ierr);
  Bytes after = ReadAll("DMG.MOD");
  ASSERT_EQ(after.size(), good_.size());
  Bytes a = after, g = good_;
  std::memcpy(a.data() + 16, g.data() + 16, 8);
  std::memcpy(&Word(a, Admin(a, kRTIME)), &Word(g, Admin(g, kRTIME)), 20);
  EXPECT_TRUE(a == g);
}

// Extra bytes behind the last record are no record: the file opens.
TEST_F(DamagedTest, PartRecordBehindTheEndIsIgnored) {
  Bytes b = good_;
  b.resize(b.size() + 100, 0);
  WriteAll("DMG.MOD", b);
  ASSERT_EQ(Open(), 0);
  int n = 0;
  DSNREC(tab_, n);
  EXPECT_EQ(n, 4);
}

// A deleted-area list whose second area leads back to itself, never to the
// first: allocation walks it a bounded number of steps.
TEST_F(DamagedTest, DeletedAreaListLoopEnds) {
  Bytes b = good_;
  WriteAll("DMG.MOD", b);
  ASSERT_EQ(Open(), 0);
  const int first = DCT(kIADEL);
  ASSERT_GT(first, 0);
  int x = first;
  const int next = W(DSIADR(x) + 2);
  ASSERT_NE(next, first);
  x = next;
  W(DSIADR(x) + 2) = next;  // the second area is its own successor
  int a = -1, ierr = 0;
  // A request larger than either deleted area walks the list and then grows
  // the array.
  DCT(kMXDEL) = 1 << 20;
  const std::string tx(72, ' ');
  int big = 0, kt = JNONE, bf = 0;
  DSTAB(big, "BIG", JINIT, tx);
  DSFLD(bf, "BIG.A", JIARF, kt, JNONE, 200, JNONE, tx);
  DSRECN(big, a, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(DSADOK(a, big));
}

}  // namespace
}  // namespace db::test
