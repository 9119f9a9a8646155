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

// Texts four characters a word, the first in the high byte, blank padded:
// written here without the engine.
std::vector<std::int32_t> Packed(const std::string& text, int nwords) {
  std::vector<std::int32_t> w(static_cast<std::size_t>(nwords));
  for (int k = 0; k < nwords; ++k) {
    std::uint32_t x = 0;
    for (int j = 0; j < 4; ++j) {
      const std::size_t i = static_cast<std::size_t>(4 * k + j);
      x = (x << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
    }
    w[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(x);
  }
  return w;
}

std::vector<std::int32_t> DoubleWords(double d) {
  std::vector<std::int32_t> w(2);
  std::memcpy(w.data(), &d, 8);
  return w;
}

// One expected run of words: file word (from 1), the words, what they are.
struct Expect {
  std::int64_t word;
  std::vector<std::int32_t> values;
  const char* what;
};

void CheckWords(const std::vector<std::int32_t>& f, const std::vector<Expect>& table) {
  for (const Expect& e : table) {
    const std::size_t first = static_cast<std::size_t>(e.word - 1);
    ASSERT_LE(first + e.values.size(), f.size()) << e.what;
    const std::vector<std::int32_t> got(f.begin() + static_cast<std::ptrdiff_t>(first),
                                        f.begin() + static_cast<std::ptrdiff_t>(first + e.values.size()));
    EXPECT_EQ(got, e.values) << e.what << " at file word " << e.word;
  }
}

// The file word of virtual word v of directory 1, found through the file
// itself: directory record, administration area, file-record table.
std::int64_t VirtualWord(const std::vector<std::int32_t>& f, std::int64_t v) {
  const std::int64_t dbdir = At(f, 29), szddt = At(f, 30);
  const std::int64_t rec = At(f, (dbdir - 1) * 4096 + 1 + szddt + v / 4096);
  return (rec - 1) * 4096 + 1 + v % 4096;
}

// A directory built by the engine, decoded word by word: the header, the
// directory record, the administration area (control table, tables,
// fields, record access, file-record table), records with fields of every
// storage form, a key tree that grew, shrank and grew again over reused
// space, and deleted areas merged on the list.
TEST_F(GoldenTest, AdministrationRecordsKeyTreeAndDeletedAreas) {
  Init();
  int mxdir = 2, ierr = 0;
  DSDBFO(10, JNEW, "L.MOD", mxdir, ierr);
  std::string text = Pad("Layout", 80);
  int mxtab = 4, mxfld = 8, msdir = 8192;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  const std::string tx = Pad("Points of the layout", 72);
  int pt = 0, ik = 0, cf = 0, rv = 0, dv = 0, av = 0, iv = 0, em = 0, x = 0;
  DSTAB(pt, "PT", JINIT, tx);
  int kt = 0;
  DSFLD(ik, "PT.IK", JIKEY, kt, 2, JNONE, JNONE, tx);
  int none = JNONE;
  DSFLD(cf, "PT.CF", JCVAF, none, JNONE, JNONE, 5, tx);
  DSFLD(rv, "PT.RV", JRVAR, none, JNONE, JNONE, JNONE, tx);
  DSFLD(dv, "PT.DV", JDVAR, none, JNONE, JNONE, JNONE, tx);
  DSFLD(av, "PT.AV", JAVAR, none, JNONE, JNONE, JNONE, tx);
  DSFLD(iv, "PT.IV", JIARV, none, JNONE, JNONE, JNONE, tx);
  DSTAB(em, "EM", JINIT, tx);
  DSFLD(x, "EM.X", JIVAR, none, JNONE, JNONE, JNONE, tx);
  ASSERT_EQ(std::vector<int>({pt, ik, kt, cf, rv, dv, av, iv, em, x}),
            std::vector<int>({1, 1, 2, 2, 3, 4, 5, 6, 3, 7}));
  auto create = [&]() {
    const int cap = 3;
    int a = -1;
    DSRECV(pt, 1, &cap, &iv, a, ierr);
    EXPECT_EQ(ierr, 0);
    return a;
  };
  // Records of 20 words and key blocks of 2 + 6: r1 at 0, leaf at 20, r2 at
  // 28, r3 at 48, root at 68, second leaf at 76.
  const int r1 = create(), r2 = create(), r3 = create();
  ASSERT_EQ(std::vector<int>({r1, r2, r3}), std::vector<int>({1, 8 * 28 + 1, 8 * 48 + 1}));
  // The second leaf and the root are freed and merge into one area at 68;
  // r2 joins the list.
  DSRECD(pt, r2);
  // r4 takes the whole area of r2 with the next generation; the new root
  // takes the whole area at 68 (16 words: the rest, 8, is below SZMIN 18);
  // the new leaf comes at the end, 84.
  const int r4 = create();
  EXPECT_EQ(r4, 8 * 28 + 2);
  // Deleting r1 frees that leaf and root again; r1 joins the list.
  DSRECD(pt, r1);
  // Values of r3.
  {
    int nchar = 5, nused = 2, arr[3] = {7, 8, 9}, adr = r4;
    float r = 2.5f;
    double d = -0.125;
    std::string c = "ABCDE";
    const std::vector<FieldArg> g = {Cva(cf, FText(c), nchar), Rva(rv, r), Dva(dv, d), Iva(av, adr),
                                     Iar(iv, arr, 3, nused)};
    DSXXXX(JPUT, pt, r3, 73, g);
  }
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);

  const std::vector<std::int32_t> f = Words("L.MOD");
  ASSERT_EQ(f.size(), 3u * 4096u);
  const int szddt = 30 + 39 * 4 + 31 * 8;
  const std::int64_t adm = 4096 + 1;
  auto tab = [&](int t, int j) { return adm + 30 + 29 * (t - 1) + j; };
  auto fld = [&](int fl, int j) { return adm + 30 + 29 * 4 + 31 * (fl - 1) + j; };
  auto rca = [&](int t, int j) { return adm + 30 + 29 * 4 + 31 * 8 + 10 * (t - 1) + j; };
  auto v = [&](int vw) { return VirtualWord(f, vw); };
  const int U = kUnset;
  auto cat = [](std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::int32_t> blank4 = Packed("", 4);
  std::vector<Expect> table = {
      {1,
       {-13579, 941101, 28, 23, 1, 1, 4096, 0, 0, 0, 4, 4, 8, 2, 3, 4096, 30, 16, 72, 29, 16, 72, 31, 10, 5, 1, 2, 3},
       "header"},
      {29, cat({2, szddt, 8192}, Packed("Layout", 20)), "directory record 1"},
      {52, std::vector<std::int32_t>(23, 0), "directory record 2, not defined"},
      // Directory control table.
      {adm, {4, 8, 3, 7, 92, r1, 44, 2, 24, 18}, "MXTAB MXFLD IDTBC IDFLC SZDIR IADEL SDDIR NDDIR MXDEL SZMIN"},
      // Tables.
      {tab(1, 0), cat({JINIT, JAPPL, -64, 1, 1, 1, 1}, cat(Packed("PT", 4), Packed("Points of the layout", 18))),
       "table PT"},
      {tab(2, 0), cat({JNONE, JIKEY, 20, 1, 0, 0, 0}, cat(Packed("PT.IK", 4), std::vector<std::int32_t>(18, 0))),
       "key table of PT.IK"},
      {tab(3, 0), cat({JINIT, JAPPL, 24, 7, 0, 0, 0}, Packed("EM", 4)), "table EM"},
      {tab(4, 0), std::vector<std::int32_t>(29, 0), "free table entry"},
      // Fields: kind, offset in units of the alignment, chain, table, array
      // and string lengths, key table, block size, name.
      {fld(1, 0), cat({JIKEY, 5, 0, 2, 1, JNONE, JNONE, 2, 2}, Packed("PT.IK", 4)), "field PT.IK"},
      {fld(2, 0), cat({JCVAF, 6, 1, 3, 1, JNONE, 5, JNONE, JNONE}, Packed("PT.CF", 4)), "field PT.CF"},
      {fld(3, 0), {JRVAR, 8, 2, 4, 1, JNONE, JNONE, JNONE, JNONE}, "field PT.RV"},
      {fld(4, 0), {JDVAR, 5, 3, 5, 1, JNONE, JNONE, JNONE, JNONE}, "field PT.DV at byte 40"},
      {fld(5, 0), {JAVAR, 12, 4, 6, 1, JNONE, JNONE, JNONE, JNONE}, "field PT.AV"},
      {fld(6, 0), cat({JIARV, 13, 5, 0, 1, JNONE, JNONE, JNONE, JNONE}, Packed("PT.IV", 4)), "field PT.IV"},
      {fld(7, 0), {JIVAR, 5, 0, 0, 3}, "field EM.X"},
      {fld(8, 0), std::vector<std::int32_t>(31, 0), "free field entry"},
      // Record access: NOREC IAFST IALST SZREC NDREC, then ISKEY NLEVL IATBL IATB2.
      {rca(1, 0), {2, r3, r4, 40, 2}, "records of PT"},
      {rca(1, 6), {-1, 0, -1, -1}, "PT has no tree of its own"},
      {rca(2, 0), {1, 161, 161, 8, 4, 0, 1, 1, 161, -1}, "key table: one leaf left"},
      {rca(3, 0), {0, -1, -1, 0, 0, 0, -1, 0, -1, -1}, "EM, empty"},
      {adm + szddt, {3, U}, "file-record table: page 0 in record 3, page 1 never used"},
      {adm + szddt + 2, {0}, "the page map is not on the file"},
      // Data page. r1, deleted: negated address, list links, its table kept.
      {v(0), {-r1, 546, 546, 1, 20}, "deleted r1: head"},
      {v(19), {-r1}, "deleted r1: tail"},
      // The leaf: head, slots r3 and r4 in key order, tail.
      {v(20), {161, -1, -1, 2, 8, r3, r4, 161}, "leaf of the key tree"},
      // r4 over the space of r2: cleared, key 4 after r3's 3, address field
      // unset, descriptor (capacity 3, unused, data 3 words on), tail.
      {v(28), {r4, r3, -1, 1, 20, 4, 0, 0, 0, 0, 0, 0, -1, 3, -1, 3, 0, 0, 0, r4}, "record r4"},
      // r3: key, text, real and double by bit copy, record address, variable
      // array with 2 of 3 used.
      {v(48),
       cat(cat({r3, -1, r4, 1, 20, 3}, Packed("ABCDE", 2)),
           cat(cat({Bits(2.5f), 0}, DoubleWords(-0.125)), {r4, 3, 2, 3, 7, 8, 0, r3})),
       "record r3"},
      // Root and leaves freed and merged: 68 .. 91, one deleted area.
      {v(68), {-546, r1, r1, 2, 24, 161, -1}, "deleted area of the last root: head and its slots"},
      {v(75), {545, -609, 609, 609, 2, 8}, "words behind the root's slots keep the older areas"},
      {v(84), {-673, 673, 673, 2, 8, -1, -1, -546}, "merged leaf and the tail of the whole area"},
      {v(92), {U, U}, "words never handed out hold the unset mark"},
      {v(4095), {U}, "last word of the page"},
  };
  CheckWords(f, table);
  // The time texts: dd-MMM-yy hh:mm:ss and two blanks, five words each.
  for (int j = kITIME; j < kITIME + 20; j += 5) {
    std::string t;
    for (int k = 0; k < 5; ++k) {
      const auto w = static_cast<std::uint32_t>(At(f, adm + j + k));
      for (int b = 3; b >= 0; --b) t.push_back(static_cast<char>((w >> (8 * b)) & 0xFF));
    }
    ASSERT_EQ(t.size(), 20u);
    EXPECT_TRUE(t[2] == '-' && t[6] == '-' && t[9] == ' ' && t[12] == ':' && t[15] == ':' && t.substr(18) == "  ")
        << "'" << t << "'";
  }
}

// A dynamic array: its six-word descriptor in the record and the VAR record
// that holds the values, with the three empty value fields' descriptors
// (reals and doubles as such).
TEST_F(GoldenTest, DynamicArrayDescriptorAndVarRecord) {
  Init();
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "V.MOD", mxdir, ierr);
  std::string text = Pad("Var", 80);
  int mxtab = 8, mxfld = 12, msdir = 4096;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  const std::string tx(72, ' ');
  DEDIDT(ierr);  // ID 1, ID.KEY 1 with key table 2, ID.TBL 2
  DEDYDF(ierr);  // VAR 3, VAR.POINT 3 .. VAR.CHR 7
  int dy = 0, val = 0;
  DSTAB(dy, "DY", JINIT, tx);
  DEDYFD(val, "DY.VAL", JIARD, tx);
  DEDCID(ierr);
  ASSERT_EQ(std::vector<int>({dy, val}), std::vector<int>({4, 8}));
  int rec = -1;
  DERECN(dy, rec, ierr);
  int n = 3;
  std::vector<int> values = {11, 12, 13};
  DEDYIA(JAPP, dy, rec, val, 0, n, values);
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);

  const std::vector<std::int32_t> f = Words("V.MOD");
  const std::int64_t adm = 4096 + 1;
  const std::int64_t fv = adm + 30 + 29 * 8;  // field 1
  auto fld = [&](int fl, int j) { return fv + 31 * (fl - 1) + j; };
  // DY.VAL: a fixed array of 6 integers, at word 5 of its record.
  const std::int64_t r = VirtualWord(f, rec >> 3);
  const std::int32_t var = At(f, r + 6);
  const std::int64_t vr = VirtualWord(f, var >> 3);
  auto fl = [](float x) { return Bits(x); };
  auto cat = [](std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Expect> table = {
      {fld(3, 0), {JAVAR, 5, 0, 4, 3}, "VAR.POINT"},
      {fld(4, 0), {JIARV, 6, 3, 5, 3}, "VAR.INT"},
      {fld(5, 0), {JRARV, 9, 4, 6, 3}, "VAR.REA"},
      {fld(6, 0), {JDARV, 6, 5, 7, 3}, "VAR.DBL at byte 48"},
      {fld(7, 0), {JCVAV, 18, 6, 0, 3}, "VAR.CHR"},
      {fld(8, 0), cat({JIARF, 5, 0, 0, 4, 6, JNONE, JNONE, JNONE}, Packed("DY.VAL", 4)), "DY.VAL"},
      {r + 5, {JIARD, var, 3, 4, 3, var}, "descriptor: kind, first, VAR, VAR.INT, count, last"},
      // 21 fixed words, 3 values: 26 words.
      {vr, {var, -1, -1, 3, 26, -1}, "VAR record: head and VAR.POINT"},
      {vr + 6,
       cat(cat({3, 3, 15, fl(0.0f), fl(-1.0f), fl(15.0f)},
               cat(cat(DoubleWords(0.0), DoubleWords(-1.0)), DoubleWords(6.0))),
           {0, -1, 6, 11, 12, 13, 0, var}),
       "descriptors of the four value fields, the values, the tail"},
  };
  CheckWords(f, table);
}

// An area longer than a page starts a fresh page: the rest of the page
// before it becomes a deleted area, and only the first virtual page of the
// long area has a file record.
TEST_F(GoldenTest, PageEndFillerAndMultiPageArea) {
  Init();
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "P.MOD", mxdir, ierr);
  std::string text = Pad("Pages", 80);
  int mxtab = 2, mxfld = 2, msdir = 16384;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  const std::string tx(72, ' ');
  int sm = 0, bg = 0, x = 0, arr = 0, none = JNONE;
  DSTAB(sm, "SM", JINIT, tx);
  DSFLD(x, "SM.X", JIVAR, none, JNONE, JNONE, JNONE, tx);
  DSTAB(bg, "BG", JINIT, tx);
  DSFLD(arr, "BG.A", JIARF, none, JNONE, 4100, JNONE, tx);
  int small = -1, big = -1;
  DSRECN(sm, small, ierr);
  DSRECN(bg, big, ierr);
  ASSERT_EQ(std::vector<int>({small, big}), std::vector<int>({1, 8 * 4096 + 1}));
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);

  const std::vector<std::int32_t> f = Words("P.MOD");
  ASSERT_EQ(f.size(), 5u * 4096u) << "header, administration, page 0, the two pages of the long area";
  const int U = kUnset;
  const std::int64_t adm = 4096 + 1, szddt = 30 + 39 * 2 + 31 * 2;
  const std::int64_t p0 = 2 * 4096 + 1, p1 = 3 * 4096 + 1;
  const std::vector<Expect> table = {
      {28, {5}, "last record"},
      {adm + 4, {12288, 65, 4088, 1, 4088, 8}, "SZDIR IADEL SDDIR NDDIR MXDEL SZMIN"},
      {adm + szddt, {3, 4, U, U}, "file records of the virtual pages"},
      {p0, {1, -1, -1, 1, 8, 0, 0, 1}, "the small record"},
      {p0 + 8, {-65, 65, 65, U, 4088, U}, "the rest of the page, deleted; word 3 keeps the unset mark"},
      {p0 + 4095, {-65}, "its tail"},
      {p1, {big, -1, -1, 2, 8192, 0}, "the long record"},
      {p1 + 8191, {big}, "its tail, in the last word of its second page"},
  };
  CheckWords(f, table);
}

// Directory records follow the header at 23 words each: the last of 177
// spans file records 1 and 2 (file words 4077 to 4099).
TEST_F(GoldenTest, DirectoryRecordAcrossTwoFileRecords) {
  Init();
  int mxdir = 177, ierr = 0;
  DSDBFO(10, JNEW, "D.MOD", mxdir, ierr);
  std::string text = Pad("The last directory of the file", 80);
  int mxtab = 1, mxfld = 1, msdir = 4096;
  DSDIRO(10, 177, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  DSDBFS(0, 0, ierr);
  const std::vector<std::int32_t> f = Words("D.MOD");
  auto cat = [](std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  CheckWords(f, {{28, {3}, "last record: the administration area in record 3"},
                 {29 + 23 * 175, std::vector<std::int32_t>(23, 0), "directory 176, not defined"},
                 {29 + 23 * 176, cat({3, 30 + 39 + 31, 4096}, Packed("The last directory of the file", 20)),
                  "directory 177"}});
  ASSERT_EQ(f.size(), 3u * 4096u);
  mxdir = 0;
  DSDBFO(10, JOLD, "D.MOD", mxdir, ierr);
  ASSERT_EQ(mxdir, 177);
  std::string back(80, ' ');
  DSDIRO(10, 177, JOLDR, 0, JCOMON, FText(back), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(back, text);
  EXPECT_EQ(std::vector<int>({mxtab, mxfld, msdir}), std::vector<int>({1, 1, 4096}));
}

// Opening a directory writes its time of opening into the control table
// on the file; closing it without saving leaves that write in place.
TEST_F(GoldenTest, OpeningTimeStaysWhenClosedWithoutSaving) {
  Init();
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "R.MOD", mxdir, ierr);
  std::string text = Pad("R", 80);
  int mxtab = 1, mxfld = 1, msdir = 4096;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DSDBFS(0, 0, ierr);
  const std::int64_t rtime = 4096 + 1 + kRTIME;
  const std::vector<std::int32_t> old = Packed("01-JAN-99 12:00:00", 5);
  {
    std::fstream io("R.MOD", std::ios::binary | std::ios::in | std::ios::out);
    io.seekp((rtime - 1) * 4);
    io.write(reinterpret_cast<const char*>(old.data()), 20);
  }
  for (const int mode : {JOLDRW, JOLDR}) {
    DSDBFO(10, JOLD, "R.MOD", mxdir, ierr);
    DSDIRO(10, 1, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    DSDBFS(10, 3, ierr);  // directories closed without saving, file closed
    const std::vector<std::int32_t> f = Words("R.MOD");
    const std::vector<std::int32_t> now(f.begin() + (rtime - 1), f.begin() + (rtime - 1) + 5);
    EXPECT_NE(now, old) << mode;
  }
}

// A file written word by word here, by the layout alone, opened and used
// through the engine. Its key tree has two levels; its second leaf is an
// area of 12 words (a whole deleted area taken for 8) whose words behind
// the slots hold old data.
TEST_F(GoldenTest, HandWrittenFileOpensAndWorks) {
  constexpr int U = kUnset;
  std::vector<std::int32_t> f(3 * 4096, 0);
  auto put = [&](std::int64_t w, const std::vector<std::int32_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) f[static_cast<std::size_t>(w - 1) + i] = values[i];
  };
  auto cat = [](std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const int mxtab = 3, mxfld = 3, szddt = 30 + 39 * mxtab + 31 * mxfld;
  put(1,
      {-13579, 941101, 28, 23, 3, 3, 4096, 0, 0, 0, 4, 4, 8, 2, 3, 4096, 30, 16, 72, 29, 16, 72, 31, 10, 5, 1, 1, 3});
  put(29, cat({2, szddt, 4096}, Packed("Hand made", 20)));
  // Record 2: the administration area.
  const std::int64_t adm = 4096 + 1;
  const std::string when = "01-JAN-99 12:00:00";
  put(adm, {mxtab, mxfld, 1, 3, 72, 8 * 58 + 1, 14, 1, 14, 6});
  for (int j = 10; j < 30; j += 5) put(adm + j, Packed(when, 5));
  auto tab = [&](int t) { return adm + 30 + 29 * (t - 1); };
  auto fld = [&](int fl) { return adm + 30 + 29 * mxtab + 31 * (fl - 1); };
  auto rca = [&](int t) { return adm + 30 + 29 * mxtab + 31 * mxfld + 10 * (t - 1); };
  put(tab(1), cat({JINIT, JAPPL, 36, 1, 0, 1, 1}, cat(Packed("HB", 4), Packed("", 18))));
  put(tab(2), cat({JNONE, JIKEY, 20, 1, 0, 0, 0}, Packed("HB.ID", 4)));
  put(fld(1), cat({JIKEY, 5, 0, 2, 1, JNONE, JNONE, 2, 2}, cat(Packed("HB.ID", 4), Packed("", 18))));
  put(fld(2), cat({JCVAF, 6, 1, 3, 1, JNONE, 8, JNONE, JNONE}, cat(Packed("HB.NAM", 4), Packed("", 18))));
  put(fld(3), cat({JRVAR, 8, 2, 0, 1, JNONE, JNONE, JNONE, JNONE}, cat(Packed("HB.VAL", 4), Packed("", 18))));
  const int A = 1, B = 8 * 18 + 1, C = 8 * 28 + 3, leaf1 = 8 * 10 + 1, root = 8 * 38 + 1, leaf2 = 8 * 46 + 2,
            del = 8 * 58 + 1;
  put(rca(1), {3, A, C, 30, 1, 0, -1, 0, -1, -1});
  put(rca(2), {3, leaf1, leaf2, 28, 0, 0, 1, 2, root, -1});
  put(adm + szddt, {3});  // file-record table; no page map on the file
  // Record 3: page 0 of the virtual array.
  const std::int64_t d = 2 * 4096 + 1;
  put(d, std::vector<std::int32_t>(4096, U));
  auto rec = [&](int a, int prev, int next, int key, const std::string& name, float value) {
    put(d + (a >> 3), cat(cat({a, prev, next, 1, 10, key}, Packed(name, 2)), {Bits(value), a}));
  };
  rec(A, -1, B, 10, "ALPHA", 1.5f);
  rec(B, A, C, 20, "BETA", 2.5f);
  rec(C, B, -1, 30, "GAMMA", 3.5f);
  put(d + 10, {leaf1, -1, root, 2, 8, A, B, leaf1});
  put(d + 38, {root, leaf1, leaf2, 2, 8, leaf1, leaf2, root});
  put(d + 46, {leaf2, root, -1, 2, 12, C, -1, 777, -888, U, 5, leaf2});
  put(d + 58, {-del, del, del, 1, 14});
  put(d + 71, {-del});
  {
    std::ofstream out("HAND.MOD", std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size() * 4));
  }

  Init();
  int mxdir = 0, ierr = 0;
  DSDBFO(10, JOLD, "HAND.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mxdir, 1);
  EXPECT_FALSE(Said("NOT BEEN CLOSED")) << Output();
  std::string text(80, ' ');
  int mt = 0, mf = 0, ms = 0;
  DSDIRO(10, 1, JOLDRW, 0, JCOMON, FText(text), mt, mf, ms, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<int>({mt, mf, ms}), std::vector<int>({3, 3, 4096}));
  EXPECT_EQ(text, Pad("Hand made", 80));
  // The definitions an application runs agree with the hand-made entries.
  int hb = 0, id = 0, nam = 0, val = 0, kt = 0, none = JNONE;
  const std::string tx(72, ' ');
  DSTAB(hb, "HB", JINIT, tx);
  DSFLD(id, "HB.ID", JIKEY, kt, 2, JNONE, JNONE, tx);
  DSFLD(nam, "HB.NAM", JCVAF, none, JNONE, JNONE, 8, tx);
  DSFLD(val, "HB.VAL", JRVAR, none, JNONE, JNONE, JNONE, tx);
  EXPECT_EQ(std::vector<int>({hb, id, kt, nam, val}), std::vector<int>({1, 1, 2, 2, 3}));
  DSDIRU(10, 1, 0, " ", ierr);
  ASSERT_EQ(ierr, 0) << Output();
  // Walks, key search, fields.
  std::vector<int> walk;
  for (int a = -1;;) {
    DSADAD(hb, JALLNX, a);
    if (a == -1) break;
    walk.push_back(a);
  }
  EXPECT_EQ(walk, std::vector<int>({A, B, C}));
  int ipos = 0, a = -1;
  DSFIKY(hb, id, 20, ipos, a);
  EXPECT_EQ(std::vector<int>({a, ipos}), std::vector<int>({B, 2}));
  DSFIKY(hb, id, 30, ipos, a);
  EXPECT_EQ(std::vector<int>({a, ipos}), std::vector<int>({C, 3}));
  DSFIKY(hb, id, 25, ipos, a);
  EXPECT_EQ(std::vector<int>({a, ipos}), std::vector<int>({-1, 3}));
  {
    std::string name(8, ' ');
    int nchar = 0;
    float value = 0;
    const std::vector<FieldArg> g = {Cva(nam, FText(name), nchar), Rva(val, value)};
    DSXXXX(JGET, hb, C, 63, g);
    EXPECT_EQ(name, "GAMMA   ");
    EXPECT_EQ(nchar, 8);
    EXPECT_EQ(value, 3.5f);
  }
  EXPECT_TRUE(DSADOK(C, hb));
  EXPECT_FALSE(DSADOK(C - 1, hb)) << "an older generation of the same space";
  // Deleting C frees the second leaf, whose words behind its slots are not
  // -1, and the root: the tree is one leaf again. C, the root and the leaf
  // merge with the deleted area behind them into one area of 44 words.
  DSRECD(hb, C);
  int blocks = 0;
  DSNREC(kt, blocks);
  EXPECT_EQ(blocks, 1);
  // A new record splits that area from its end, with the next generation;
  // so do the new root and the new leaf of its key.
  int dnew = -1;
  DSRECN(hb, dnew, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(dnew, 8 * 62 + 4);
  DSFIKY(hb, id, 21, ipos, a);
  EXPECT_EQ(std::vector<int>({a, ipos}), std::vector<int>({dnew, 3}));
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);

  const std::vector<std::int32_t> g = Words("HAND.MOD");
  ASSERT_EQ(g.size(), f.size()) << "no record added";
  const int r2 = 8 * 54 + 4, l2 = 8 * 46 + 4;
  const std::vector<Expect> table = {
      {5, {4, 4}, "opened and closed four times"},
      {28, {3}, "last record"},
      {adm + 4, {72, C, 18, 1, 44, 10}, "SZDIR IADEL SDDIR NDDIR MXDEL SZMIN"},
      {rca(1), {3, A, dnew, 30, 2}, "records of HB"},
      {rca(2), {3, leaf1, l2, 24, 2, 0, 1, 2, r2, -1}, "key table"},
      {d + 10, {leaf1, -1, r2, 2, 8, A, B, leaf1}, "first leaf"},
      {d + 18, {B, A, dnew, 1, 10}, "B"},
      {d + 28, {-C, C, C, 1, 18}, "the deleted area left"},
      {d + 45, {-C}, "its tail"},
      {d + 46, {l2, r2, -1, 2, 8, dnew, -1, l2}, "new leaf"},
      {d + 54, {r2, leaf1, l2, 2, 8, leaf1, l2, r2}, "new root"},
      {d + 62, {dnew, B, -1, 1, 10, 21, 0, 0, 0, dnew}, "new record: key 21, cleared fields"},
      {d + 72, {U}, "SZDIR unchanged"},
  };
  CheckWords(g, table);
}

}  // namespace
}  // namespace db::test
