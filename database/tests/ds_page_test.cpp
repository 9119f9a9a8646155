// Page replacement against a model of the circular scan: through long random
// work in small blocks, every run the block gives is the run the scan takes.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

// The first page of the run of NPAG pages that the circular scan from page
// RBPAG takes, or -1. Runs of free pages (owner 0) and of candidates (free,
// or data pages with no fix) end at a page of a negative owner or with a fix;
// the first free run of NPAG pages is taken at once, else the oldest
// candidate run (age TIMEC - stamp of its first page, across the clock's
// wrap), the first found on equal ages. The scan stops at the page before
// the first blocking page, or at the last page once it has wrapped.
int ScanModel(int npag) {
  const int n = C(kMXPAG), timec = C(kTIMEC);
  if (npag < 1 || npag > n) return -1;
  int p = C(kRBPAG) < n ? C(kRBPAG) : 0;
  int stop = C(kRBPAG) < n ? -1 : n - 1;
  int free_run = 0, cand_run = 0, best = -1;
  long long best_age = -1;
  for (;;) {
    if (ALPAG(p) < 0 || FXPAG(p) > 0) {
      free_run = cand_run = 0;
      if (stop < 0) stop = p > 0 ? p - 1 : n - 1;
    } else {
      ++cand_run;
      free_run = ALPAG(p) == 0 ? free_run + 1 : 0;
    }
    if (free_run == npag) return p - npag + 1;
    if (cand_run >= npag && TMPAG(p - npag + 1) > 0) {
      const int ts = TMPAG(p - npag + 1);
      const long long age = static_cast<long long>(timec) - ts + (ts > timec ? JMXINT : 0);
      if (age > best_age) {
        best_age = age;
        best = p - npag + 1;
      }
    }
    if (p == stop) return best;
    if (++p == n) {
      p = 0;
      free_run = cand_run = 0;
      if (stop < 0) stop = n - 1;
    }
  }
}

// What the hook saw.
struct Seen {
  long choices = 0, mismatches = 0;
  long replaced = 0;  // one page taken from a data page
  long ties = 0;      // ... among several candidates of the oldest stamp
  long wrapped = 0;   // ... whose stamp lies above the clock
  long multi = 0;     // runs of several pages
  std::string first_mismatch;
};
Seen* g_seen = nullptr;

void Observe(int npag, int found) {
  Seen& s = *g_seen;
  ++s.choices;
  const int want = ScanModel(npag);
  if (want != found && s.mismatches++ == 0) {
    s.first_mismatch = "npag " + std::to_string(npag) + " took " + std::to_string(found) + ", the scan " +
                       std::to_string(want) + " (choice " + std::to_string(s.choices) + ")";
  }
  if (npag > 1) ++s.multi;
  if (npag != 1 || found < 0 || ALPAG(found) <= 0) return;
  ++s.replaced;
  int same = 0;
  for (int p = 0; p < C(kMXPAG); ++p) same += ALPAG(p) > 0 && FXPAG(p) <= 0 && TMPAG(p) == TMPAG(found);
  if (same > 1) ++s.ties;
  if (TMPAG(found) > C(kTIMEC)) ++s.wrapped;
}

using PageChoiceTest = DsTest;

TEST_F(PageChoiceTest, RunsTakenAreTheRunsOfTheScan) {
  struct Case {
    int pages;
    unsigned seed;
    bool wrap;  // the clock brought near its wrap now and then
  };
  for (const Case c : {Case{12, 1, false}, Case{16, 2, true}, Case{24, 3, true}}) {
    SCOPED_TRACE(c.pages);
    db::ResetForTests();
    Init(c.pages);
    Seen seen;
    g_seen = &seen;
    St().page_choice_hook = Observe;
    int mxdir = 1, ierr = 0;
    DSDBFO(10, JNEW, Num("PAGES", c.pages) + ".MOD", mxdir, ierr);
    std::string text = Pad("pages", 80);
    int mxtab = 4, mxfld = 8, msdir = 1 << 22;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    const std::string tx(72, ' ');
    int tab = 0, ik = 0, iv = 0, av = 0, kt = 0;
    DSTAB(tab, "P", JINIT, tx);
    DSFLD(ik, "P.IK", JIKEY, kt, 6, JNONE, JNONE, tx);
    kt = JNONE;
    DSFLD(iv, "P.IV", JIVAR, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(av, "P.AV", JIARV, kt, JNONE, JNONE, JNONE, tx);

    auto put = [&](int a, int idfld, int v) {
      const FieldArg g = Iva(idfld, v);
      DSXXXX(JPUT, tab, a, 1, std::span<const FieldArg>(&g, 1));
    };
    auto get = [&](int a, int idfld) {
      int v = 0;
      const FieldArg g = Iva(idfld, v);
      DSXXXX(JGET, tab, a, 1, std::span<const FieldArg>(&g, 1));
      return v;
    };
    std::mt19937 rng(c.seed);
    std::vector<int> live, fixed;
    for (int step = 0; step < 4000; ++step) {
      // As after a long time on one page: every other page is older than
      // the clock's wrap.
      if (c.wrap && step % 1000 == 500) W(kTIMEC) = JMXINT - 100;
      const unsigned op = rng() % 100;
      if (live.size() < 20 || op < 12) {
        // Mostly small records; now and then one of two pages.
        int a = -1, size = rng() % 40 == 0 ? 4200 + static_cast<int>(rng() % 3800) : static_cast<int>(rng() % 900);
        DSRECV(tab, 1, &size, &av, a, ierr);
        ASSERT_EQ(ierr, 0);
        put(a, ik, static_cast<int>(rng() % 1000));
        live.push_back(a);
      } else if (op < 17) {
        const std::size_t i = rng() % live.size();
        if (std::find(fixed.begin(), fixed.end(), live[i]) != fixed.end()) continue;
        DSRECD(tab, live[i]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (op < 45) {
        const int a = live[rng() % live.size()];
        put(a, iv, get(a, iv) + 1);
      } else if (op < 60) {
        int ipos = 0, a = -1;
        DSFIKY(tab, ik, static_cast<int>(rng() % 1000), ipos, a);
      } else if (op < 75) {
        // Address checks bring pages in without touching them: equal stamps.
        ASSERT_TRUE(DSADOK(live[rng() % live.size()], tab));
      } else if (op < 82) {
        if (fixed.size() < 2) {
          fixed.push_back(live[rng() % live.size()]);
          ASSERT_TRUE(DSADOK(fixed.back(), tab));  // a page operation needs the page in
          DSPAGE(JPF, fixed.back());
        }
      } else if (op < 90) {
        if (!fixed.empty()) {
          DSPAGE(rng() % 2 ? JPRT : JPRDT, fixed.back());
          fixed.pop_back();
        }
      } else {
        const int a = live[rng() % live.size()];
        ASSERT_TRUE(DSADOK(a, tab));
        DSPAGE(JPT, a);
      }
      ASSERT_EQ(seen.mismatches, 0) << seen.first_mismatch;
    }
    for (int a : fixed) DSPAGE(JPRT, a);
    St().page_choice_hook = nullptr;
    DSDBFS(0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(seen.mismatches, 0) << seen.first_mismatch;
    // The work reached the cases where the choice is delicate.
    EXPECT_GT(seen.replaced, 1000);
    EXPECT_GT(seen.ties, 100);
    EXPECT_GT(seen.multi, 50);
    if (c.wrap) {
      EXPECT_GT(seen.wrapped, 5);
    }
  }
}

// Random page tables, changed a few pages at a time between requests of
// every length: each run chosen is the run of the scan. The tables mix
// pages blocked by an owner or a fix, free pages with and without a stamp,
// the later pages of runs, few stamps (ties) and stamps above the clock.
TEST_F(PageChoiceTest, RunsChosenInRandomTablesAreTheRunsOfTheScan) {
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  long requests = 0, free_runs = 0, replaced_runs = 0, none = 0;
  for (const int pages : {2, 3, 5, 9, 17, 40}) {
    SCOPED_TRACE(pages);
    db::ResetForTests();
    Init(pages);
    auto set_page = [&](int p, bool near_wrap) {
      const int stamp = near_wrap && rng() % 3 == 0 ? JMXINT - pick(4) : 1 + pick(6);
      switch (pick(10)) {
        case 0: SetPage(p, -1 - pick(3), 0, 1, stamp); break;           // an owner that blocks
        case 1: SetPage(p, 1 + pick(3), 1 + pick(2), 1, stamp); break;  // fixed
        case 2:
        case 3: SetPage(p, 0, 0, 0, 0); break;
        case 4: SetPage(p, 0, 0, 0, stamp); break;
        case 5: SetPage(p, 1 + pick(3), 0, -1, -stamp); break;  // a later page of a run
        default: SetPage(p, 1 + pick(3), 0, pick(2) ? 1 : -1, stamp); break;
      }
    };
    for (int table = 0; table < 300; ++table) {
      const bool near_wrap = table % 3 == 0;
      for (int p = 0; p < pages; ++p) set_page(p, near_wrap);
      for (int round = 0; round < 8; ++round) {
        for (int k = pick(3); k > 0; --k) set_page(pick(pages), near_wrap);
        const int clocks[] = {1 + pick(6), 3, JMXINT, 0};
        W(kTIMEC) = clocks[pick(4)];
        W(kRBPAG) = pick(pages + 2);
        for (int npag = 1; npag <= pages; ++npag) {
          const int want = ScanModel(npag), got = ChoosePages(npag);
          ++requests;
          if (want < 0) {
            ++none;
          } else if (ALPAG(want) == 0) {
            ++free_runs;
          } else {
            ++replaced_runs;
          }
          ASSERT_EQ(got, want) << "table " << table << " round " << round << " npag " << npag << " from " << C(kRBPAG)
                               << " clock " << C(kTIMEC);
        }
      }
    }
  }
  // Every kind of answer came up often.
  EXPECT_GT(free_runs, 2000);
  EXPECT_GT(replaced_runs, 2000);
  EXPECT_GT(none, 2000);
  EXPECT_GT(requests, 100000);
}

// The page index learns of a page's change through its mark. A page word
// written behind its back (here: every free page given an owner unmarked)
// breaks that rule, and the debug build's assert stops the choice that
// would hand out an owned page as free.
TEST_F(PageChoiceTest, AnUnmarkedPageChangeStopsTheDebugBuild) {
#if !defined(VERGOL_ASSERTS)
  GTEST_SKIP() << "asserts are compiled out of this build";
#else
  Init(12);
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "UNMARKED.MOD", mxdir, ierr);
  std::string text = Pad("pages", 80);
  int mxtab = 4, mxfld = 8, msdir = 1 << 22;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  int first = 0;
  DSIPAL(0, 1, -1, 1, -1, first, ierr);  // a sound choice first: the index is up to date
  ASSERT_EQ(ierr, 0);
  std::vector<int> unmarked;
  for (int p = 0; p < C(kMXPAG); ++p) {
    if (ALPAG(p) == 0 && FXPAG(p) <= 0) {
      W(C(kBaseAL) + p) = -1;
      unmarked.push_back(p);
    }
  }
  ASSERT_FALSE(unmarked.empty());
  EXPECT_DEATH(DSIPAL(0, 1, -1, 1, -1, first, ierr), "VERGOL_ASSERT failed: ALPAG\\(p\\) == 0");
  for (int p : unmarked) W(C(kBaseAL) + p) = 0;
#endif
}

}  // namespace
}  // namespace db::test
