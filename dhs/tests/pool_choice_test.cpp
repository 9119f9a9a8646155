// Buffer choices against a model of the buffer look-up that walks the
// file's chain: long random work on several MD-files through a small pool
// leaves the work array (hashing table, chains, stamps, buffers) the same
// after every call, whichever look-up answers.
#include <filesystem>
#include <random>
#include <vector>

#include "dhs/dhs_internal.h"
#include "dhs/dhs_testing.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

struct Walks {
  long hits = 0, misses = 0;  // shared entries resolved within one block
};
Walks g_walks;

I8 Slot(I8 a, I8 nwh) {
  I8 r = a % nwh;
  return r < 0 ? r + nwh : r;
}

// The look-up by hashing table and chain: a block whose entry names one
// buffer is that buffer; behind an entry shared by several buffers the
// file's chain is walked for the buffer of the block of IST (or, when none
// holds it, the nearest block within U words after IST).
I8 ChainModel(I8 k, I8 ist, I8& u) {
  const I8 ix = IXHASH(), nwh = B(ix + 1), nwr = S().nwr;
  auto entry = [&](I8 a) -> I8& { return B(ix + 3 + Slot(a, nwh)); };
  const I8 v = Slot(ist, nwr), b0 = ist - v;
  I8 hit = 0;
  for (I8 b = b0; b == b0 || b - b0 < u + v; b += nwr) {
    const I8 e = entry(b + k);
    if (e == 0) continue;
    if (e > 0) {
      if (ADDR(e) == b && std::abs(OWNER(e)) == k) {
        if (b == b0) {
          hit = e;
          break;
        }
        u = b - ist;
        return -e;
      }
      continue;
    }
    I8 c = 0;
    long n = 0;
    for (I8 p = B(k - 1); p != k && p > 0; p = B(p - 1)) {
      const I8 d = ADDR(p) - ist;
      if (d <= 0 && d + nwr > 0) {
        if (entry(ADDR(p) + k) == -1) entry(ADDR(p) + k) = p;
        hit = p;
        break;
      }
      if (d > 0 && d < u) {
        c = -p;
        u = d;
      }
      if (++n > NBUF()) {
        ADD_FAILURE() << "chain of " << k << " in a loop";
        return 0;
      }
    }
    if (u + v <= nwr) ++(hit ? g_walks.hits : g_walks.misses);
    if (hit == 0) return c;
    break;
  }
  if (hit == 0) return 0;
  if (W(k, 11) != 0 && -W(k, 11) == hit) CompleteWriteBehind(k);
  if (B(hit - 1) > 0 && B(hit - 2) > 0) Unlink(hit);
  LinkFront(k, hit);
  u = 0;
  return hit;
}

struct Case {
  DhsInt nwr, lengt, lasy, dirtra;
  unsigned seed;
};

class PoolChoiceTest : public DhsTest {
 protected:
  // The work array and the error flag after each call of a random run.
  std::vector<std::uint64_t> Run(const Case& c, bool model) {
    dhs::ResetForTests();
    Set("IW", kPrintUnit);
    Set("LASY", c.lasy);
    Set("DIRTRA", c.dirtra);
    constexpr DhsInt kFiles = 3;
    Open(kFiles, 10, c.nwr, c.lengt);
    SetBlockLookup(model ? ChainModel : nullptr);
    for (DhsInt f = 1; f <= kFiles; ++f) {
      std::filesystem::remove(Path("f" + std::to_string(f) + ".kin"));
      OpenFile(f, Path("f" + std::to_string(f) + ".kin"), "NEW");
    }
    std::vector<std::uint64_t> states;
    auto keep = [&](std::uint64_t extra) {
      std::uint64_t h = 1469598103934665603ull ^ extra;
      for (I8 w : S().buf) h = (h ^ static_cast<std::uint64_t>(w)) * 1099511628211ull;
      states.push_back(h ^ static_cast<std::uint64_t>(S().ierr));
    };
    std::mt19937_64 rng(c.seed);
    std::vector<DhsInt> high(kFiles + 1, 0);
    const DhsInt first = c.nwr + 1;  // after the header block
    for (int op = 0; op < 3000 && Get("IERR") == 0; ++op) {
      const DhsInt f = 1 + static_cast<DhsInt>(rng() % kFiles);
      const unsigned what = static_cast<unsigned>(rng() % 100);
      DhsInt len = 1 + static_cast<DhsInt>(rng() % static_cast<std::uint64_t>(what < 10 ? 6 * c.nwr : c.nwr));
      std::uint64_t data = 0;
      if (what < 40 || high[static_cast<size_t>(f)] == 0) {
        const DhsInt at = static_cast<DhsInt>(rng() % static_cast<std::uint64_t>(60 * c.nwr));
        std::vector<DhsInt> w(static_cast<size_t>(len));
        for (DhsInt& x : w) x = static_cast<DhsInt>(rng());
        DhsInt ipt = first + at;
        MAWI02(f, ipt, len, w.data());
        high[static_cast<size_t>(f)] = std::max(high[static_cast<size_t>(f)], at + len);
      } else if (what < 97) {
        const DhsInt h = high[static_cast<size_t>(f)];
        const DhsInt at = static_cast<DhsInt>(rng() % static_cast<std::uint64_t>(h));
        len = std::min(len, h - at);
        std::vector<DhsInt> w(static_cast<size_t>(len));
        DhsInt ipt = first + at;
        MARI02(f, ipt, len, w.data());
        for (DhsInt x : w) data = (data ^ static_cast<std::uint64_t>(x)) * 1099511628211ull;
      } else if (what < 99) {
        HCHK02();
      } else {
        MACL02(f);
        OpenFile(f, Path("f" + std::to_string(f) + ".kin"), "OLD");
      }
      keep(data);
    }
    EXPECT_EQ(Get("IERR"), 0) << Output();
    SetBlockLookup(nullptr);
    MACL02(0);
    return states;
  }
};

TEST_F(PoolChoiceTest, BuffersAndSlotsAreThoseOfTheChainWalk) {
  for (const Case c : {Case{16, 1500, 0, 16000, 1}, Case{16, 1500, 1, 40, 2}, Case{32, 3000, 0, 64, 3}}) {
    SCOPED_TRACE(c.seed);
    g_walks = Walks{};
    const std::vector<std::uint64_t> want = Run(c, true);
    const Walks walked = g_walks;
    const std::vector<std::uint64_t> got = Run(c, false);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "the pools part after call " << i;
    // The shared entries were many, with and without the block in the pool.
    EXPECT_GT(walked.hits, 100);
    EXPECT_GT(walked.misses, 50);
  }
}

}  // namespace
}  // namespace dhs::test
