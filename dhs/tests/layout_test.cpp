// The on-disk layout of MD-files: files built byte by byte are read through
// the open and the word transfers, and a file written by the system is
// decoded word by word; both in this machine's byte order and in the other.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 64;  // the header block: DHS words 1 .. 64, single words 1 .. 128

enum class Order { kNative, kSwapped };

const char* OrderName(Order o) { return o == Order::kNative ? "native" : "swapped"; }

// The bytes of an MD-file as a writer of the given byte order leaves them:
// single word s (4 bytes) at byte 4(s - 1), DHS word a (8 bytes) at byte
// 8(a - 1), name characters in text order.
class FileImage {
 public:
  explicit FileImage(Order o) : swap_(o == Order::kSwapped) {}

  void Single(DhsInt s, std::int32_t v) { Put(4 * (s - 1), &v, 4); }
  // A 64-bit value as the writer's 8 bytes from single word s.
  void Long(DhsInt s, std::int64_t v) { Put(4 * (s - 1), &v, 8); }
  void Word(DhsInt a, std::int64_t v) { Long(2 * a - 1, v); }
  void Double(DhsInt a, double v) { Put(8 * (a - 1), &v, 8); }
  void Float(DhsInt s, float v) { Put(4 * (s - 1), &v, 4); }
  void Text(DhsInt s, const std::string& t) {
    Grow(4 * (s - 1) + t.size());
    std::memcpy(bytes_.data() + 4 * (s - 1), t.data(), t.size());
  }
  // A packed name from single word s: descriptor, then the characters.
  DhsInt Name(DhsInt s, const std::string& name) {
    DhsInt nch = static_cast<DhsInt>(name.size()), nwh = (nch - 1) / 4 + 2;
    Single(s, static_cast<std::int32_t>(256 * nch + nwh));
    std::string padded = name + std::string(static_cast<size_t>(4 * (nwh - 1) - nch), ' ');
    Text(s + 1, padded);
    return s + nwh;
  }
  // A header record from single word s: name, N, the N - 1 values. Returns
  // the single word after it.
  DhsInt Record(DhsInt s, const std::string& name, const std::vector<std::int32_t>& values) {
    s = Name(s, name);
    Single(s, static_cast<std::int32_t>(values.size() + 1));
    for (size_t i = 0; i < values.size(); ++i) Single(s + 1 + static_cast<DhsInt>(i), values[i]);
    return s + 1 + static_cast<DhsInt>(values.size());
  }
  void Save(const std::string& path) const { vtest::WriteWholeFile(path, bytes_); }

 private:
  void Grow(size_t n) {
    if (bytes_.size() < n) bytes_.resize(n, '\0');
  }
  void Put(size_t at, const void* v, size_t width) {
    Grow(at + width);
    std::memcpy(bytes_.data() + at, v, width);
    if (swap_)
      std::reverse(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at + width));
  }

  bool swap_;
  std::string bytes_;
};

// Reads the words of a file in the given byte order.
class FileWords {
 public:
  FileWords(const std::string& path, Order o) : bytes_(vtest::ReadWholeFile(path)), swap_(o == Order::kSwapped) {}
  size_t Singles() const { return bytes_.size() / 4; }
  std::int32_t Single(DhsInt s) const {
    std::int32_t v = 0;
    Get(4 * (s - 1), &v, 4);
    return v;
  }
  std::int64_t Long(DhsInt s) const {
    std::int64_t v = 0;
    Get(4 * (s - 1), &v, 8);
    return v;
  }
  std::string Text(DhsInt s, size_t n) const {
    size_t at = static_cast<size_t>(4 * (s - 1));
    return at + n <= bytes_.size() ? bytes_.substr(at, n) : std::string();
  }

 private:
  void Get(size_t at, void* v, size_t width) const {
    if (at + width > bytes_.size()) return;
    std::string b = bytes_.substr(at, width);
    if (swap_) std::reverse(b.begin(), b.end());
    std::memcpy(v, b.data(), width);
  }
  std::string bytes_;
  bool swap_;
};

std::int32_t Low(DhsInt v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
std::int32_t High(DhsInt v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32); }

class LayoutTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    Open(3, 10, kNwr, 8000);
  }
  std::array<DhsInt, 10> Account(DhsInt f) {
    std::array<DhsInt, 10> a{};
    for (int k = 1; k <= 10; ++k) a[static_cast<size_t>(k - 1)] = AccountWord(f, k);
    return a;
  }
};

// A results file as an external solver leaves it, built by hand.
struct HandCase {
  const char* what;
  DhsInt n_tirpel;  // N of the "TIRPEL  " record
  DhsInt width;     // integer width q: single words per integer
  bool allocate;    // with an "ALLOCATE" record
  DhsInt mrc;       // highest DHS word written, as the open must find it
};

TEST_F(LayoutTest, HandBuiltFileReadThroughOpenAndTransfers) {
  const DhsInt big = (DhsInt{1} << 32) + 150;  // the high word of the length is not 0
  const HandCase cases[] = {
      {"width 2", 7, 2, true, big},
      {"width 1", 5, 1, true, 150},
      {"old header", 3, 1, false, 150},
  };
  const DhsInt ints[3] = {7, -3, (DhsInt{1} << 40) + 5};
  const std::int32_t ints4[3] = {7, -3, 2000000000};
  const double doubles[2] = {2.5, -1e-300};
  const float singles[3] = {1.25f, -7.5f, 3e20f};
  // The account in the file: flag, ISAV, held area, IPL1, IPL2, IPLU, IPRFI,
  // two spare words; pointers of a width-1 file count four-byte words.
  const std::array<DhsInt, 10> acc2 = {2, 0, 300, 340, 400, 5001, 65, 0, 0, 0};
  const std::array<DhsInt, 10> acc1 = {2, 0, 601, 680, 801, 10001, 129, 0, 0, 0};
  for (Order order : {Order::kNative, Order::kSwapped}) {
    for (const HandCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + OrderName(order));
      FileImage img(order);
      DhsInt s = 1;
      if (c.n_tirpel == 7) {
        s = img.Record(s, "TIRPEL  ", {0, 1, 2, Low(c.mrc), High(c.mrc), 0});
      } else if (c.n_tirpel == 5) {
        s = img.Record(s, "TIRPEL  ", {static_cast<std::int32_t>(2 * c.mrc), 1, 1, 0});
      } else {
        s = img.Record(s, "TIRPEL  ", {static_cast<std::int32_t>(2 * c.mrc), 1});
      }
      const std::string fname = "/solver/run/out.kin";
      s = img.Name(s, "FILENAME");
      img.Single(s, static_cast<std::int32_t>((fname.size() - 1) / 4 + 3));
      s = img.Name(s + 1, fname);
      s = img.Record(s, "RESULTS ", {});
      // The header goes on further down: word 3 (words 3 and 4, low first,
      // with width 2) names the single word.
      const DhsInt jump = 70;
      if (c.width == 2)
        img.Record(s, "IEXT    ", {0, Low(jump), High(jump)});
      else
        img.Record(s, "IEXT    ", {0, static_cast<std::int32_t>(jump)});
      s = jump;
      DhsInt isav = 0;
      std::array<DhsInt, 10> acc = c.width == 2 ? acc2 : acc1;
      if (c.allocate) {
        s = img.Name(s, "ALLOCATE");
        img.Single(s, static_cast<std::int32_t>(10 * c.width + 1));
        isav = s + 1;
        acc[1] = isav;
        for (size_t k = 0; k < 10; ++k) {
          DhsInt at = isav + static_cast<DhsInt>(k) * c.width;
          if (c.width == 2)
            img.Long(at, acc[k]);
          else
            img.Single(at, static_cast<std::int32_t>(acc[k]));
        }
        s = isav + 10 * c.width;
      }
      s = img.Record(s, "IEND    ", {5, 0, 0, 0, 0});
      ASSERT_LE(s, 2 * kNwr);
      // Data after the header block.
      if (c.width == 2) {
        for (DhsInt i = 0; i < 3; ++i) img.Word(kNwr + 1 + i, ints[i]);
      } else {
        for (DhsInt i = 0; i < 3; ++i) img.Single(2 * kNwr + 1 + i, ints4[i]);
      }
      for (DhsInt i = 0; i < 2; ++i) img.Double(kNwr + 10 + i, doubles[i]);
      for (DhsInt i = 0; i < 3; ++i) img.Float(2 * (kNwr + 20) + i, singles[i]);  // from a second half
      img.Word(150, 99);
      std::string path = Path("hand.kin");
      img.Save(path);
      std::string before = vtest::ReadWholeFile(path);

      Set("IERR", 0);
      EXPECT_EQ(OpenFile(1, path, "OLD"), "OLD");
      ASSERT_EQ(Get("IERR"), 0) << Output();
      const DhsInt k = 19;
      EXPECT_EQ(Ibuf(k), c.mrc);
      EXPECT_EQ(MDIP02(1), c.width);
      EXPECT_EQ(MDPR02(1), 1);
      bool swapped = order == Order::kSwapped;
      EXPECT_EQ(IFVL00(0, 1), swapped ? 2 : -2);
      EXPECT_EQ(Ibuf(k - 4) < 0, swapped);  // a file of the other byte order is only read
      std::array<DhsInt, 10> got = Account(1);
      if (!c.allocate) {
        EXPECT_EQ(got[0], swapped ? 3 : 0);  // nothing is handed out over the data
      } else if (swapped) {
        // Kept as stored, protected.
        EXPECT_EQ(got[0], 3);
        for (int w : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(got[static_cast<size_t>(w)], acc[static_cast<size_t>(w)]) << w;
      } else if (c.width == 2) {
        EXPECT_EQ(got[0], 2);
        for (int w : {1, 2, 3, 4, 6}) EXPECT_EQ(got[static_cast<size_t>(w)], acc[static_cast<size_t>(w)]) << w;
      } else {
        // Four-byte-word pointers of a width-1 file become DHS-word pointers.
        EXPECT_EQ(got[0], 2);
        EXPECT_EQ(got[1], isav);
        EXPECT_EQ(got[2], 601 / 2 + 1);
        EXPECT_EQ(got[3], (680 + 1) / 2);
        EXPECT_EQ(got[4], 801 / 2 + 1);
        EXPECT_EQ(got[6], (129 + 1) / 2);
      }
      DhsInt ri[3] = {}, ipt = c.width == 2 ? kNwr + 1 : 2 * kNwr + 1;
      MARI02(1, ipt, 3, ri);
      ASSERT_EQ(Get("IERR"), 0) << Output();
      for (int i = 0; i < 3; ++i) EXPECT_EQ(ri[i], c.width == 2 ? ints[i] : ints4[i]) << i;
      double rd[2] = {};
      ipt = kNwr + 10;
      MARD02(1, ipt, 2, rd);
      EXPECT_EQ(rd[0], doubles[0]);
      EXPECT_EQ(rd[1], doubles[1]);
      float rs[3] = {};
      ipt = 2 * (kNwr + 20);
      MARS02(1, ipt, 3, rs);
      EXPECT_EQ(ipt, 2 * (kNwr + 20) + 3);
      EXPECT_EQ(std::memcmp(rs, singles, sizeof rs), 0);
      DhsInt last = 0;
      ipt = 150;
      if (c.width == 2)
        MARI02(1, ipt, 1, &last);
      else
        MARD02(1, ipt, 1, reinterpret_cast<double*>(&last));
      EXPECT_EQ(last, 99);
      ASSERT_EQ(Get("IERR"), 0) << Output();
      MACL02(1);
      EXPECT_EQ(Get("IERR"), 0) << Output();
      if (swapped) {
        EXPECT_EQ(vtest::ReadWholeFile(path), before);  // closing wrote nothing
      }
      Set("IERR", 0);
    }
  }
}

// The extension chain of a file of either byte order: the name of the
// extension file keeps its characters.
TEST_F(LayoutTest, HandBuiltExtensionChain) {
  for (Order order : {Order::kNative, Order::kSwapped}) {
    SCOPED_TRACE(OrderName(order));
    const DhsInt length = 100;
    std::string second = Path(std::string("second_") + OrderName(order) + ".kin");
    FileImage b(order);
    DhsInt s = b.Record(1, "TIRPEL  ", {0, 1, 2, 90, 0, 0});
    b.Record(s, "IEND    ", {5, 0, 0, 0, 0});
    for (DhsInt a = kNwr + 1; a <= 90; ++a) b.Word(a, 1000 + a);
    b.Save(second);
    FileImage a(order);
    s = a.Record(1, "TIRPEL  ", {0, 1, 2, Low(length), High(length), 0});
    std::vector<std::int32_t> packed = PackName(second);
    s = a.Name(s, "EXTEND  ");
    a.Single(s, static_cast<std::int32_t>(2 + packed.size()));
    a.Single(s + 1, static_cast<std::int32_t>(length));
    s += 2;
    a.Single(s, packed[0]);
    a.Text(s + 1, std::string(reinterpret_cast<const char*>(packed.data() + 1), 4 * (packed.size() - 1)));
    s += static_cast<DhsInt>(packed.size());
    a.Record(s, "IEND    ", {5, 0, 0, 0, 0});
    for (DhsInt w = kNwr + 1; w <= length; ++w) a.Word(w, w);
    std::string first = Path(std::string("first_") + OrderName(order) + ".kin");
    a.Save(first);
    Ibuf(19 - 10) = -38;  // MD-file 2 is the spare slot
    OpenFile(1, first, "OLD");
    ASSERT_EQ(Get("IERR"), 0) << Output();
    EXPECT_EQ(Ibuf(19 - 4), -length);
    EXPECT_EQ(Ibuf(19 - 10), 38);
    EXPECT_EQ(Ibuf(38), 90);
    DhsInt r[4] = {}, ipt = length - 1;
    MARI02(1, ipt, 4, r);
    ASSERT_EQ(Get("IERR"), 0) << Output();
    EXPECT_EQ(r[0], length - 1);
    EXPECT_EQ(r[1], length);
    EXPECT_EQ(r[2], 1000 + kNwr + 1);  // the chain goes on at word NWR + 1 of the extension
    EXPECT_EQ(r[3], 1000 + kNwr + 2);
    MACL02(1);
    Ibuf(19 - 10) = -38;
    Set("IERR", 0);
  }
}

// A file written by the system, decoded word by word.
struct WrittenCase {
  const char* status;  // status word of the open
  const char* first;   // name of the first record
  bool filename;       // with a "FILENAME" record
  DhsInt nws;          // block mode
  DhsInt flag;         // account flag: 2 kept in the file, 1 written once
  bool padded;         // the name passed blank-padded to 512 characters
};

TEST_F(LayoutTest, WrittenFileDecodedWordByWord) {
  const WrittenCase cases[] = {
      {"NEW", "TIRPEL  ", true, 1, 2, true},
      {"NEW", "TIRPEL  ", true, -kNwr, 2, false},
      {"UNKNOWN", "UNKNOWN ", false, 1, 1, false},
  };
  const DhsInt data_at = 3 * kNwr + 1;
  const DhsInt value = (DhsInt{5} << 33) - 17;
  struct Rec {
    std::string name;
    DhsInt at, n;  // single word of the descriptor; N
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " block mode " + std::to_string(c.nws));
    std::string path = Path("written.kin");
    std::filesystem::remove(path);
    const std::string given = c.padded ? path + std::string(512 - path.size(), ' ') : path;
    EXPECT_EQ(OpenFile(1, given, c.status, c.nws), "EMPTY");
    ASSERT_EQ(Get("IERR"), 0) << Output();
    DhsInt f = 1;
    DhsInt area = IAMI03(f, kNwr);
    IAMI03(f, kNwr);
    ASSERT_EQ(Get("IERR"), 0) << Output();
    REMI03(1, area, kNwr);  // becomes the held area
    DhsInt ipt = data_at;
    std::vector<DhsInt> v(static_cast<size_t>(kNwr), value);
    MAWI02(1, ipt, kNwr, v.data());
    ASSERT_EQ(Get("IERR"), 0) << Output();
    const DhsInt mrc = Ibuf(19);
    const std::array<DhsInt, 10> acc = Account(1);
    MACL02(1);
    ASSERT_EQ(Get("IERR"), 0) << Output();
    EXPECT_GE(mrc, data_at + kNwr - 1);
    EXPECT_EQ(acc[0], c.flag);
    EXPECT_GT(acc[3] - acc[2], 0);
    // An account of flag 2 is brought up to date at the close, held area
    // included; one of flag 1 stays as it was created.
    std::array<DhsInt, 10> in_file = acc;
    if (c.flag == 1) in_file = {1, 0, 0, 0, kNwr + 1, 137438952960 + 1, kNwr + 1, 0, 0, 0};

    auto decode = [&](const FileWords& w) {
      std::vector<Rec> recs;
      DhsInt s = 1;
      for (int guard = 0; guard < 10; ++guard) {
        EXPECT_EQ(w.Single(s), 8 * 256 + 3) << s;
        Rec r{w.Text(s + 1, 8), s, w.Single(s + 3)};
        recs.push_back(r);
        DhsInt v0 = s + 3;  // value word i of the record is single word v0 + i - 1
        if (r.name == c.first) {
          EXPECT_EQ(r.n, 7);
          EXPECT_EQ(w.Single(v0 + 1), 0);  // word 2: not used with 8-byte integers
          EXPECT_EQ(w.Single(v0 + 2), 1);  // record code
          EXPECT_EQ(w.Single(v0 + 3), 2);  // integer width
          EXPECT_EQ(w.Single(v0 + 4), Low(mrc));
          EXPECT_EQ(w.Single(v0 + 5), High(mrc));
          EXPECT_EQ(w.Single(v0 + 6), 0);
        } else if (r.name == "FILENAME") {
          // The name as given, blanks included, at most 80 characters.
          DhsInt nch = static_cast<DhsInt>(std::min<size_t>(given.size(), 80));
          DhsInt nwh = (nch - 1) / 4 + 2;
          EXPECT_EQ(r.n, nwh + 1);
          EXPECT_EQ(w.Single(v0 + 1), 256 * nch + nwh);
          std::string padded =
              given.substr(0, static_cast<size_t>(nch)) + std::string(static_cast<size_t>(4 * (nwh - 1) - nch), ' ');
          EXPECT_EQ(w.Text(v0 + 2, padded.size()), padded);
        } else if (r.name == "ALLOCATE") {
          EXPECT_EQ(r.n, 21);
          if (c.flag == 2) {
            EXPECT_EQ(acc[1], v0 + 1);  // ISAV: the first account word
          }
          for (DhsInt k = 0; k < 10; ++k) EXPECT_EQ(w.Long(v0 + 1 + 2 * k), in_file[static_cast<size_t>(k)]) << k;
        } else if (r.name == "IEND    ") {
          EXPECT_EQ(r.n, 5);
          for (DhsInt i = 1; i <= 4; ++i) EXPECT_EQ(w.Single(v0 + i), 0);
        }
        if (r.name == "IEND    " || r.n < 1) break;
        s = v0 + r.n;
      }
      std::vector<std::string> names, want = {c.first};
      for (const Rec& r : recs) names.push_back(r.name);
      if (c.filename) want.push_back("FILENAME");
      want.push_back("ALLOCATE");
      want.push_back("IEND    ");
      EXPECT_EQ(names, want);
      // Data: DHS word a at byte 8(a - 1).
      for (DhsInt a = data_at; a < data_at + kNwr; ++a) EXPECT_EQ(w.Long(2 * a - 1), value) << a;
      return recs;
    };
    FileWords native(path, Order::kNative);
    std::vector<Rec> recs = decode(native);

    // The same file as a writer of the other byte order leaves it: single
    // words of the header and DHS words of the data reversed, text kept.
    FileImage other(Order::kSwapped);
    for (const Rec& r : recs) {
      other.Single(r.at, native.Single(r.at));
      other.Text(r.at + 1, r.name);
      DhsInt v0 = r.at + 3;
      other.Single(v0, native.Single(v0));
      for (DhsInt i = 1; i < r.n; ++i) {
        if (r.name == "ALLOCATE" && i % 2 == 1)
          other.Long(v0 + i, native.Long(v0 + i));
        else if (r.name == "FILENAME" && i >= 2)
          other.Text(v0 + i, native.Text(v0 + i, 4));
        else if (r.name != "ALLOCATE")
          other.Single(v0 + i, native.Single(v0 + i));
      }
    }
    for (DhsInt a = kNwr + 1; a <= mrc; ++a) other.Word(a, native.Long(2 * a - 1));
    std::string copy = Path("written_swapped.kin");
    other.Save(copy);
    decode(FileWords(copy, Order::kSwapped));

    // The copy is recognised as a file of the other byte order and reads the same.
    EXPECT_EQ(OpenFile(2, copy, "OLD"), "OLD");
    ASSERT_EQ(Get("IERR"), 0) << Output();
    EXPECT_EQ(IFVL00(0, 2), 2);
    EXPECT_LT(Ibuf(38 - 4), 0);
    EXPECT_EQ(Ibuf(38), mrc);
    for (int k : {2, 3, 4, 5, 7}) EXPECT_EQ(AccountWord(2, k), in_file[static_cast<size_t>(k - 1)]) << k;
    std::vector<DhsInt> r(static_cast<size_t>(kNwr));
    ipt = data_at;
    MARI02(2, ipt, kNwr, r.data());
    ASSERT_EQ(Get("IERR"), 0) << Output();
    EXPECT_EQ(r, v);
    MACL02(2);
    Set("IERR", 0);
  }
}

// With NSPI = 1 a single word takes the first half of its own DHS word: the
// header records of a new file, written and read back.
using LayoutOneSingleTest = DhsTest;

TEST_F(LayoutOneSingleTest, HeaderInFirstHalvesOfDhsWords) {
  Set("NSPI", 1);
  Open(3, 10, kNwr, 8000);
  std::string path = Path("one.kin");
  EXPECT_EQ(OpenFile(1, path, "NEW"), "EMPTY");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  const DhsInt v[3] = {5, -6, DhsInt{1} << 36};
  DhsInt ipt = 100;
  MAWI02(1, ipt, 3, v);
  float x[2] = {1.5f, -2.5f};
  ipt = 110;
  MAWS02(1, ipt, 2, x);
  EXPECT_EQ(ipt, 112);
  const DhsInt mrc = Ibuf(19);
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(mrc, 111);
  const std::string b = vtest::ReadWholeFile(path);
  auto single = [&](DhsInt s) {
    std::int32_t w = 0;
    std::memcpy(&w, b.data() + 8 * (s - 1), 4);
    std::int32_t other = 1;
    std::memcpy(&other, b.data() + 8 * (s - 1) + 4, 4);
    EXPECT_EQ(other, 0) << s;  // the second half is not used
    return w;
  };
  auto name = [&](DhsInt s) {
    return b.substr(static_cast<size_t>(8 * s), 4) + b.substr(static_cast<size_t>(8 * s + 8), 4);
  };
  std::vector<std::string> names;
  DhsInt s = 1;
  for (int guard = 0; guard < 5; ++guard) {
    EXPECT_EQ(single(s), 8 * 256 + 3);
    names.push_back(name(s));
    DhsInt n = single(s + 3);
    if (names.back() == "TIRPEL  ") {
      EXPECT_EQ(n, 5);
      EXPECT_EQ(single(s + 4), mrc);  // highest word written
      EXPECT_EQ(single(s + 5), 1);    // record code
      EXPECT_EQ(single(s + 6), 1);    // integer width
      EXPECT_EQ(single(s + 7), 0);
    } else if (names.back() == "ALLOCATE") {
      EXPECT_EQ(n, 11);
      EXPECT_EQ(single(s + 4), 2);      // flag
      EXPECT_EQ(single(s + 5), s + 4);  // ISAV
    }
    if (names.back() == "IEND    " || n < 1) break;
    s += 3 + n;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"TIRPEL  ", "FILENAME", "ALLOCATE", "IEND    "}));
  EXPECT_EQ(OpenFile(1, path, "OLD"), "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(Ibuf(19), mrc);
  EXPECT_EQ(MDIP02(1), 1);
  EXPECT_EQ(AccountWord(1, 1), 2);
  DhsInt r[3] = {};
  ipt = 100;
  MARI02(1, ipt, 3, r);
  EXPECT_EQ(std::vector<DhsInt>(r, r + 3), std::vector<DhsInt>(v, v + 3));
  float y[2] = {};
  ipt = 110;
  MARS02(1, ipt, 2, y);
  EXPECT_EQ(y[0], x[0]);
  EXPECT_EQ(y[1], x[1]);
}

}  // namespace
}  // namespace dhs::test
