// Words read in place in the pool's blocks, read past the pool and read in
// the mapped file agree with the transfers: through random writes, reads,
// closings and trace switches, and for views kept from long before.
#include <cstring>
#include <random>
#include <vector>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 64;

using InPlaceTest = DhsTest;

std::vector<std::int32_t> Transferred(DhsInt ipt, DhsInt n) {
  std::vector<std::int32_t> w(static_cast<size_t>(n));
  MARS02(1, ipt, n, reinterpret_cast<float*>(w.data()));
  return w;
}

TEST_F(InPlaceTest, ReadsAgreeWithTransfers) {
  Set("IZERO", 77);
  Open(2, 10, kNwr, 3000);  // some twenty buffers
  OpenFile(1, Path("a.kin"), "NEW");
  OpenFile(2, Path("b.kin"), "NEW");
  std::mt19937 rng(5);
  auto pick = [&](DhsInt n) { return static_cast<DhsInt>(rng() % static_cast<unsigned>(n)); };
  DhsInt high = 0;  // single words written so far beyond the header block
  const DhsInt first = 2 * kNwr + 1;
  struct Kept {
    View view;
    DhsInt ipt;
  };
  std::vector<Kept> kept;
  // Reads made apart: taken later where the file is as it was, refused
  // where it was written since or closed.
  struct Apart {
    ApartRead singles, longs;
    DhsInt ipt, n;
  };
  std::vector<Apart> apart;
  long in_view = 0, direct = 0, kept_used = 0, mapped = 0, apart_taken = 0, apart_refused = 0;
  for (int op = 0; op < 3000; ++op) {
    const DhsInt what = pick(100);
    if (what < 30 || high == 0) {
      // Singles or long words, within the file or past its end; now and
      // then into the other file, to take buffers.
      const DhsInt at = pick(high + 3 * kNwr), n = 1 + pick(what < 5 ? 4 * kNwr : 40);
      std::vector<std::int32_t> w(static_cast<size_t>(n + 1));  // room for whole long words
      for (auto& x : w) x = static_cast<std::int32_t>(rng());
      const DhsInt file = what % 2 == 0 ? 1 : 2;
      DhsInt ipt = first + at, end = 0;  // single word after the words written
      if (what % 3 == 0) {
        ipt = (ipt + 1) / 2;
        MAWI02(file, ipt, (n + 1) / 2, reinterpret_cast<const DhsInt*>(w.data()));
        end = 2 * ipt - 1;
      } else {
        MAWS02(file, ipt, n, reinterpret_cast<const float*>(w.data()));
        end = ipt;
      }
      ASSERT_EQ(Get("IERR"), 0) << Output();
      if (file == 1) high = std::max(high, end - first);
    } else if (what < 92) {
      DhsInt at = pick(high), n = 1 + pick(std::min<DhsInt>(high - at, 3 * kNwr));
      // Now and then the words of a read made apart before.
      Apart* made = nullptr;
      if (!apart.empty() && what % 2 == 0) {
        made = &apart[static_cast<size_t>(pick(static_cast<DhsInt>(apart.size())))];
        at = made->ipt - first;
        n = made->n;
      }
      const DhsInt ipt = first + at;
      // Past the pool first (it changes nothing), then in place, then the transfer.
      std::vector<DhsInt> words;
      DhsInt byte = 0;
      const DhsInt* before = made ? made->singles.words.data() : nullptr;
      const DhsInt got = ReadSinglesDirect(1, ipt, n, words, byte, made ? &made->singles : nullptr);
      if (made) {
        const bool taken = words.data() == before && before != nullptr;
        apart_taken += taken;
        apart_refused += !taken;
        // The long words that hold them too.
        const DhsInt ipl = (ipt + 1) / 2, m = (n + 1) / 2;
        std::vector<DhsInt> longs(static_cast<size_t>(m), -1), want(static_cast<size_t>(m), -2);
        if (ReadLongsDirect(1, ipl, m, longs.data(), false, &made->longs)) {
          DhsInt from = ipl;
          MARI02(1, from, m, want.data());
          ASSERT_EQ(longs, want) << "op " << op;
        }
        apart.erase(apart.begin() + (made - apart.data()));
      } else if (op % 3 == 0 && apart.size() < 8) {
        Apart a{{}, {}, ipt, n};
        ApartFile file;
        if (PlanApart(1, file)) {
          ReadSinglesApart(file, ipt, n, a.singles);
          ReadLongsApart(file, (ipt + 1) / 2, (n + 1) / 2, a.longs);
          apart.push_back(std::move(a));
        }
      }
      std::vector<std::int32_t> past(static_cast<size_t>(got));
      if (got > 0)
        std::memcpy(past.data(), reinterpret_cast<const char*>(words.data()) + byte, static_cast<size_t>(got) * 4);
      DhsInt count = 0;
      std::vector<std::int32_t> mapped_words;
      if (const void* m = SinglesMapped(1, ipt, n, count)) {
        mapped_words.resize(static_cast<size_t>(count));
        std::memcpy(mapped_words.data(), m, mapped_words.size() * 4);
      }
      View view;
      float one = 0;
      std::vector<std::int32_t> placed;
      if (ReadSingleInView(1, ipt, one, view)) {
        ASSERT_EQ(Get("IERR"), 0) << Output();
        const void* w = SinglesInView(view, 1, ipt, count);
        ASSERT_TRUE(w) << "a view of the block just read";
        placed.resize(static_cast<size_t>(std::min(n, count)));
        std::memcpy(placed.data(), w, placed.size() * 4);
        std::int32_t bits;
        std::memcpy(&bits, &one, 4);
        ASSERT_EQ(bits, placed[0]);
        if (op % 16 == 0) kept.push_back({view, ipt});  // views kept a long time
        if (kept.size() > 8) kept.erase(kept.begin());
      }
      const std::vector<std::int32_t> want = Transferred(ipt, n);
      ASSERT_EQ(Get("IERR"), 0) << Output();
      ASSERT_EQ(past, std::vector<std::int32_t>(want.begin(), want.begin() + got)) << "op " << op;
      ASSERT_EQ(placed, std::vector<std::int32_t>(want.begin(), want.begin() + placed.size())) << "op " << op;
      ASSERT_EQ(mapped_words, std::vector<std::int32_t>(want.begin(), want.begin() + mapped_words.size()))
          << "op " << op;
      in_view += !placed.empty();
      mapped += !mapped_words.empty();
      direct += got == n;
    } else if (what < 96) {
      // A view kept from before, when it still holds, shows what a transfer gives.
      for (Kept& k : kept) {
        DhsInt count = 0;
        if (const void* w = SinglesInView(k.view, 1, k.ipt, count)) {
          std::int32_t bits;
          std::memcpy(&bits, w, 4);
          ASSERT_EQ(bits, Transferred(k.ipt, 1)[0]) << "op " << op;
          ++kept_used;
        }
      }
    } else if (what < 98) {
      MACL02(1);
      OpenFile(1, Path("a.kin"), "OLD");
      ASSERT_EQ(Get("IERR"), 0) << Output();
    } else {
      Set("IPSWMD", Get("IPSWMD") == 0 ? -3 : 0);  // with the trace on nothing is read in place
    }
  }
  EXPECT_GT(in_view, 500);
  EXPECT_GT(direct, 500);
  EXPECT_GT(kept_used, 30);
  EXPECT_GT(mapped, 100);
  EXPECT_GT(apart_taken, 50);
  EXPECT_GT(apart_refused, 50);
}

// Words mapped for a reader stay readable while the file is open, also
// after the file has grown and been mapped again for words further on.
TEST_F(InPlaceTest, MappedWordsOutliveALongerMapping) {
  Open(2, 10, kNwr, 3000);
  OpenFile(1, Path("a.kin"), "NEW");
  const DhsInt first = 2 * kNwr + 1, n = 4 * kNwr;
  std::vector<std::int32_t> w(static_cast<size_t>(n));
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<std::int32_t>(1000 + i);
  DhsInt at = first;
  MAWS02(1, at, n, reinterpret_cast<const float*>(w.data()));
  MACL02(1);
  OpenFile(1, Path("a.kin"), "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  DhsInt count = 0;
  const void* held = SinglesMapped(1, first, n, count, true);
  ASSERT_TRUE(held) << "words read for the first time, mapped as asked";
  ASSERT_EQ(count, n);
  // The file grows past the pool's buffers, and words at its new end are
  // mapped.
  DhsInt end = first + n;
  for (int k = 0; k < 40; ++k, end += n) MAWS02(1, end, n, reinterpret_cast<const float*>(w.data()));
  ASSERT_EQ(Get("IERR"), 0) << Output();
  bool longer = false;
  for (DhsInt at = end - n; at > first + n && !longer; at -= n)
    longer = SinglesMapped(1, at, n, count, true) != nullptr;
  ASSERT_TRUE(longer) << "words past the first mapping's end";
  std::vector<std::int32_t> seen(static_cast<size_t>(n));
  std::memcpy(seen.data(), held, seen.size() * 4);
  EXPECT_EQ(seen, w);
}

}  // namespace
}  // namespace dhs::test
