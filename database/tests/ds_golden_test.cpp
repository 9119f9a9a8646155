// The file layout is a contract: a small database, its words checked one by
// one where the layout places them, and the whole file pinned by a checksum
// with the time words masked. Two identical runs give identical files.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

std::vector<std::int32_t> Words(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int32_t> w(bytes.size() / 4);
  std::memcpy(w.data(), bytes.data(), w.size() * 4);
  return w;
}

// File word w (from 1).
std::int32_t At(const std::vector<std::int32_t>& f, std::int64_t w) { return f[static_cast<std::size_t>(w - 1)]; }

std::int32_t Bits(float x) {
  std::int32_t b;
  std::memcpy(&b, &x, 4);
  return b;
}

class GoldenTest : public DsTest {
 protected:
  void Build(const std::string& path) {
    db::ResetForTests();
    Init();
    int mxdir = 2, ierr = 0;
    DSDBFO(10, JNEW, path, mxdir, ierr);
    std::string text = Pad("Golden", 80);
    int mxtab = 4, mxfld = 8, msdir = 8192;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    const std::string tx = Pad("Points", 72);
    DSTAB(tab_, "PT", JINIT, tx);
    int kt = 0;
    DSFLD(ik_, "PT.IK", JIKEY, kt, 4, JNONE, JNONE, tx);
    kt = JNONE;
    DSFLD(rv_, "PT.RV", JRVAR, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(dv_, "PT.DV", JDVAR, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(cf_, "PT.CF", JCVAF, kt, JNONE, JNONE, 5, tx);
    DSFLD(av_, "PT.AV", JAVAR, kt, JNONE, JNONE, JNONE, tx);
    for (int i = 0; i < 3; ++i) {
      int a = -1;
      DSRECN(tab_, a, ierr);
      recs_.push_back(a);
      int ik = 10 * (3 - i), nc = 5;
      float rv = 1.5f + static_cast<float>(i);
      double dv = 2.25 * (i + 1);
      std::string cf = i == 0 ? "ABCDE" : "xyz  ";
      std::vector<FieldArg> g = {Iva(ik_, ik), Rva(rv_, rv), Dva(dv_, dv), Cva(cf_, FText(cf), nc)};
      DSXXXX(JPUT, tab_, a, 63, g);
    }
    DSRECD(tab_, recs_[1]);
    DSDBFS(0, 0, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // The file's words with the four time texts of the directory masked.
  static std::vector<std::int32_t> Masked(const std::string& path) {
    std::vector<std::int32_t> f = Words(path);
    const std::int64_t dbdir = At(f, 29);
    for (int j = kITIME; j < kITIME + 20; ++j) f[static_cast<std::size_t>((dbdir - 1) * 4096 + j)] = 0;
    return f;
  }

  int tab_ = 0, ik_ = 0, rv_ = 0, dv_ = 0, cf_ = 0, av_ = 0;
  std::vector<int> recs_;
};

TEST_F(GoldenTest, SmallDatabaseWordByWord) {
  Build("G1.MOD");
  const std::vector<std::int32_t> f = Masked("G1.MOD");
  ASSERT_EQ(f.size(), 3u * 4096u) << "header, administration area, data page";
  // Header.
  const std::vector<std::int32_t> header = {-13579, 941101, 28, 23, 1,  1,  4096, 0,  0,  0,  4, 4, 8, 2,
                                            3,      4096,   30, 16, 72, 29, 16,   72, 31, 10, 5, 1, 2, 3};
  EXPECT_EQ(std::vector<std::int32_t>(f.begin(), f.begin() + 28), header);
  // Directory record 1: administration area from record 2, its size, MSDIR
  // and the text, four characters a word, the first in the high byte.
  EXPECT_EQ(At(f, 29), 2);
  EXPECT_EQ(At(f, 30), 30 + 39 * 4 + 31 * 8);
  EXPECT_EQ(At(f, 31), 8192);
  EXPECT_EQ(At(f, 32), 0x476F6C64);  // "Gold"
  EXPECT_EQ(At(f, 33), 0x656E2020);  // "en  "
  EXPECT_EQ(At(f, 52), 0) << "directory record 2 is not defined";
  // Administration area: DCT, then the tables table.
  const std::int64_t adm = 4096 + 1;
  EXPECT_EQ(At(f, adm + kMXTAB), 4);
  EXPECT_EQ(At(f, adm + kMXFLD), 8);
  EXPECT_EQ(At(f, adm + kIADEL), recs_[1]) << "the deleted record heads the deleted-area list";
  const std::int64_t t1 = adm + 30;  // table 1 word 0
  EXPECT_EQ(At(f, t1 + kINIST), JINIT);
  EXPECT_EQ(At(f, t1 + kICODE), JAPPL);
  EXPECT_EQ(At(f, t1 + kILTAB), 52);
  EXPECT_EQ(At(f, t1 + kNMTAB), 0x50542020);  // "PT  "
  // Data page (record 3): the first record, at virtual word 0.
  const std::int64_t d = 2 * 4096 + 1;
  EXPECT_EQ(At(f, d + 0), 1);
  EXPECT_EQ(At(f, d + 1), -1);
  EXPECT_EQ(At(f, d + 2), recs_[2]);
  EXPECT_EQ(At(f, d + 3), tab_);
  EXPECT_EQ(At(f, d + 4), 14);
  EXPECT_EQ(At(f, d + 5), 30);
  EXPECT_EQ(At(f, d + 6), Bits(1.5f));
  double dv = 2.25;
  std::int32_t dw[2];
  std::memcpy(dw, &dv, 8);
  EXPECT_EQ(At(f, d + 8), dw[0]);
  EXPECT_EQ(At(f, d + 9), dw[1]);
  EXPECT_EQ(At(f, d + 10), 0x41424344);  // "ABCD"
  EXPECT_EQ(At(f, d + 11), 0x45202020);  // "E   "
  EXPECT_EQ(At(f, d + 12), -1) << "a record address field starts unset";
  EXPECT_EQ(At(f, d + 13), 1) << "tail";
  // The key block of the first record (4 slots), then the deleted record.
  EXPECT_EQ(At(f, d + 14), 8 * 14 + 1);
  EXPECT_EQ(At(f, d + 18), 10);
  EXPECT_EQ(recs_[1], 8 * 24 + 1);
  EXPECT_EQ(At(f, d + 24), -recs_[1]);
  EXPECT_EQ(At(f, d + 24 + 13), -recs_[1]);
  EXPECT_EQ(At(f, d + 4095), kUnset) << "words never handed out hold the unset mark";
}

TEST_F(GoldenTest, TwoRunsGiveIdenticalFiles) {
  Build("G1.MOD");
  Build("G2.MOD");
  EXPECT_EQ(Masked("G1.MOD"), Masked("G2.MOD"));
  EXPECT_NE(Words("G1.MOD"), Masked("G1.MOD")) << "the time words are set";
  // The whole file pinned.
  std::uint64_t h = 1469598103934665603ULL;
  for (std::int32_t w : Masked("G1.MOD")) {
    for (int k = 0; k < 4; ++k) {
      h ^= static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * k));
      h *= 1099511628211ULL;
    }
  }
  EXPECT_EQ(h, 0xfbee69011177ee38ULL) << std::hex << h;
}

}  // namespace
}  // namespace db::test
