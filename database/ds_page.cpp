// Paged store: record addresses, page arrays, page replacement.
#include <climits>
#include <cstdlib>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/system/assert.h"
#include "runtime/system/units.h"

namespace db {

void Touch(int p) {
  int t = C(kTIMEC);
  t = (t == JMXINT) ? 1 : t + 1;
  W(kTIMEC) = t;
  SetTMPAG(p, t);
}

void DSISDC(int k) {
  if (k < 1) {
    W(kCCDIR) = 0;
    for (int w = kOFDCT; w <= kOFCMA; ++w) W(w) = kUnset;
    return;
  }
  W(kCCDIR) = k;
  const int ofdct = CMDIR(k);
  const int mxtab = W(ofdct + kMXTAB);
  const int mxfld = W(ofdct + kMXFLD);
  W(kOFDCT) = ofdct;
  W(kOFTAB) = ofdct + 1;
  W(kOFFLD) = ofdct + 29 * mxtab - 1;
  W(kOFRCA) = C(kOFFLD) + 31 * mxfld + 21;
  W(kOFDBA) = C(kOFRCA) + 10 * mxtab + 10;
  W(kOFCMA) = C(kOFDBA) + NPV(MSDIR(k));
}

void DSIPRD(int unit, int first_rec, int nrec, std::int64_t first_word, int& ierr) {
  ierr = 0;
  for (int r = 0; r < nrec; ++r) {
    auto* p = reinterpret_cast<std::byte*>(&W(first_word + static_cast<std::int64_t>(r) * kPage));
    ierr = rt::ReadDirect(unit, first_rec + r, std::span<std::byte>(p, 4 * kPage));
    if (ierr != 0) return;
  }
}

void DSIPWR(int unit, int first_rec, int nrec, std::int64_t first_word, int& ierr) {
  ierr = JournalProtect(unit, first_rec, nrec, -1);
  if (ierr != 0) return;
  for (int r = 0; r < nrec; ++r) {
    auto* p = reinterpret_cast<const std::byte*>(&W(first_word + static_cast<std::int64_t>(r) * kPage));
    CrashPoint();
    ierr = rt::WriteDirect(unit, first_rec + r, std::span<const std::byte>(p, 4 * kPage));
    if (ierr != 0) return;
  }
}

void DSIPFR(int n, int owner, int first) {
  auto free_page = [](int p) {
    SetPage(p, 0, 0, 0, 0);
    W(kNOPAG) -= 1;
  };
  if (n > 0) {
    const int p0 = (first - 1) / kPage;
    for (int p = p0; p < p0 + n && p < C(kMXPAG); ++p) {
      if (ALPAG(p) != 0) free_page(p);
    }
    return;
  }
  for (int p = 0; p < C(kMXPAG); ++p) {
    if (ALPAG(p) != 0 && (ALPAG(p) == owner || ALPAG(p) == -owner)) free_page(p);
  }
}

void PageIndex::Reset(int npages) {
  const auto n = static_cast<std::size_t>(npages);
  marked_.assign(n, 1);
  changed_.resize(n);
  for (std::size_t p = 0; p < n; ++p) changed_[p] = static_cast<int>(p);
  free_.clear();
  replaceable_.clear();
  stamp_.assign(n, 0);
  free_flag_.assign(n, 0);
}

void PageIndex::Update() {
  for (const int p : changed_) {
    const auto i = static_cast<std::size_t>(p);
    marked_[i] = 0;
    const int own = ALPAG(p), fx = FXPAG(p), ts = TMPAG(p);
    const char is_free = own == 0 && fx <= 0;
    if (is_free != free_flag_[i]) {
      // The flag says whether the free set holds the page: it held it
      // before exactly when the page leaves it.
      const bool was_held = is_free ? !free_.insert(p).second : free_.erase(p) == 1;
      VERGOL_ASSERT(was_held != static_cast<bool>(is_free));
      free_flag_[i] = is_free;
    }
    const int key = own > 0 && fx <= 0 && ts > 0 ? ts : 0;
    if (key == stamp_[i]) continue;
    if (stamp_[i] == 0) {
      replaceable_.emplace(key, p);
    } else {
      auto node = replaceable_.extract({stamp_[i], p});
      VERGOL_ASSERT(!node.empty());  // a page's stamp_ is its key in the replaceable set
      if (key != 0) {
        node.value() = {key, p};
        replaceable_.insert(std::move(node));
      }
    }
    stamp_[i] = key;
  }
  changed_.clear();
}

int PageIndex::Choose(int start, int timec) {
  Update();
  // Every change of a page's owner, fix count or stamp marks the page, so
  // the sets agree with the page words when a page is chosen.
  if (!free_.empty()) {
    const auto it = free_.lower_bound(start);
    const int p = it != free_.end() ? *it : *free_.begin();
    VERGOL_ASSERT(ALPAG(p) == 0 && FXPAG(p) <= 0);
    return p;
  }
  if (replaceable_.empty()) return -1;
  // The age TIMEC - stamp counts across the clock's wrap: stamps above the
  // clock are older than all others, and within each side the smaller stamp
  // is the older.
  auto oldest = timec < JMXINT ? replaceable_.lower_bound({timec + 1, INT_MIN}) : replaceable_.end();
  if (oldest == replaceable_.end()) oldest = replaceable_.begin();
  const auto same = replaceable_.lower_bound({oldest->first, start});
  const auto chosen = same != replaceable_.end() && same->first == oldest->first ? same : oldest;
  VERGOL_ASSERT(ALPAG(chosen->second) > 0 && FXPAG(chosen->second) <= 0 && TMPAG(chosen->second) == chosen->first);
  return chosen->second;
}

namespace {

// The first page of the run of NPAG pages the circular scan from RBPAG
// takes: the first run of free pages, else the oldest run of free or
// replaceable pages; -1 when there is none.
int ScanForRun(int npag) {
  const int mxpag = C(kMXPAG);
  int p = 0, stop = -1;
  bool stop_set = false;
  if (C(kRBPAG) < mxpag) {
    p = C(kRBPAG);
  } else {
    stop = mxpag - 1;
    stop_set = true;
  }
  int free_run = 0, cand_run = 0;
  std::int64_t best_age = -1;
  int best = -1;
  const int timec = C(kTIMEC);
  for (int steps = 0; steps <= 2 * mxpag + 1; ++steps) {
    const int own = ALPAG(p), fx = FXPAG(p);
    if (own < 0 || fx > 0) {
      free_run = cand_run = 0;
      if (!stop_set) {
        stop = p > 0 ? p - 1 : mxpag - 1;
        stop_set = true;
      }
    } else if (own == 0) {
      ++free_run;
      ++cand_run;
    } else {
      free_run = 0;
      ++cand_run;
    }
    if (free_run >= npag) return p - npag + 1;
    if (cand_run >= npag) {
      const int f = p - npag + 1;
      const int ts = TMPAG(f);
      if (ts > 0) {
        std::int64_t age = static_cast<std::int64_t>(timec) - ts;
        if (ts > timec) age += JMXINT;
        if (age > best_age) {
          best_age = age;
          best = f;
        }
      }
    }
    if (stop_set && p == stop) break;
    if (++p >= mxpag) {
      p = 0;
      free_run = cand_run = 0;
      if (!stop_set) {
        stop = mxpag - 1;
        stop_set = true;
      }
    }
  }
  return best;
}

}  // namespace

void DSIPAL(int report, int npag, int owner, int state, int /*vpage*/, int& first, int& ierr) {
  ierr = 0;
  first = kUnset;
  const int mxpag = C(kMXPAG);
  const int timec = C(kTIMEC);
  int found = -1;
  if (npag == 1 && timec >= 1) {
    found = St().pages.Choose(C(kRBPAG) < mxpag ? C(kRBPAG) : 0, timec);
  } else if (npag >= 1 && npag <= mxpag) {
    found = ScanForRun(npag);
  }
  if (St().page_choice_hook) St().page_choice_hook(npag, found);
  if (found < 0) {
    ierr = -10;
    if (report == 1) {
      DSIDMP(C(kIDUNI), 0);
      Err(-10, "DSIPAL", {npag * kPage});
    }
    return;
  }
  const int last = found + npag - 1;
  W(kRBPAG) = last + 1;
  const int was = Cur();
  for (int p = found; p <= last; ++p) {
    if (ALPAG(p) != 0) {
      W(kNOPAG) -= 1;
      if (TMPAG(p) > 0 && ALPAG(p) > 0) {
        const int k = ALPAG(p);
        DSISDC(k);
        const std::int64_t b = static_cast<std::int64_t>(kPage) * p + 1;
        const int a = std::abs(W(b));
        const int q = (a >> 3) / kPage;
        const int len = W(b + 4);
        const int n = len > 0 ? (len - 1) / kPage + 1 : 1;
        if (CDPAG(p) == -1) {
          DSIPWR(UNDIR(k), DBA(q), n, b, ierr);
          if (ierr != 0) {
            W(kNOPAG) += 1;
            DSISDC(was);
            return;
          }
        }
        CMA(q) = kUnset;
      }
    }
    SetPage(p, owner, 0, state, p == found ? C(kTIMEC) : -C(kTIMEC));
  }
  for (int p = last + 1; p < mxpag && TMPAG(p) < 0; ++p) {
    SetPage(p, 0, 0, 0, 0);
    W(kNOPAG) -= 1;
  }
  DSISDC(was);
  W(kNOPAG) += npag;
  first = kPage * found + 1;
}

int TranslateNoFault(int iarec) {
  const int v = iarec >> 3;
  const int q = v / kPage;
  if (iarec <= 0 || Cur() < 1 || q >= NPV(MSDIR(Cur()))) return -1;
  const int cm = CMA(q);
  if (cm == kUnset) return -1;
  return cm + (v - kPage * q);
}

namespace {
std::string FileName(int unit) {
  auto it = St().files.find(unit);
  if (it == St().files.end() || it->second.path.empty()) {
    char u[16];
    std::snprintf(u, sizeof u, "%3d", unit % 1000);
    return std::string("FORTRAN UNIT ") + u;
  }
  return it->second.path;
}
}  // namespace

int DSIADR(int& iarec) {
  const bool skip = iarec < 0;
  if (skip) iarec = -iarec;
  const int k = Cur();
  if (k < 1) Err(-71, "DSIADR");
  const int v = iarec >> 3;
  const int q = v / kPage;
  const int off = v - kPage * q;
  W(kACPAG) += 1;
  if (iarec <= 0 || q >= NPV(MSDIR(k))) Err(-72, "DSIADR", {iarec});
  const int cm = CMA(q);
  if (cm != kUnset) return cm + off;
  W(kFLPAG) += 1;
  const int rec = DBA(q);
  if (rec == kUnset || UNDIR(k) <= 0) Err(-72, "DSIADR", {iarec});
  int first = 0, ierr = 0;
  DSIPAL(1, 1, k, 1, q, first, ierr);
  if (ierr != 0) Err(-3, "DSIADR", {iarec, ierr});
  DSIPRD(UNDIR(k), rec, 1, first, ierr);
  if (ierr != 0) {
    Err(-13, "DSIADR", {ierr}, FileName(UNDIR(k)));
    Err(-3, "DSIADR", {iarec, ierr});
  }
  CMA(q) = first;
  // A page read from the file begins with the head of the area that starts
  // it: its own address, an even length of at least 6 words, and a longer
  // area fills whole pages of the array. Anything else is a damaged file.
  {
    const int h = std::abs(W(first));
    const int len = W(first + 4);
    const bool head_ok = (h >> 3) == kPage * q && len >= 6 && len % 2 == 0 &&
                         (len <= kPage || (len % kPage == 0 && q + len / kPage <= NPV(MSDIR(k))));
    if (!head_ok) {
      Err(-13, "DSIADR", {0}, FileName(UNDIR(k)));
      Err(-3, "DSIADR", {iarec, len});
    }
  }
  if (!skip) {
    // Only an area that starts its page can be longer than a page; an
    // address inside a page is no such area (its checks report it).
    const int len = W(first + off + 4);
    const int n = len > 0 ? (len - 1) / kPage + 1 : 1;
    if (n > 1 && off == 0) {
      if (q + n > NPV(MSDIR(k))) Err(-3, "DSIADR", {iarec, len});
      DSIPFR(1, k, first);
      CMA(q) = kUnset;
      DSIPAL(1, n, k, 1, q, first, ierr);
      if (ierr != 0) Err(-3, "DSIADR", {iarec, ierr});
      DSIPRD(UNDIR(k), rec, n, first, ierr);
      if (ierr != 0) {
        Err(-13, "DSIADR", {ierr}, FileName(UNDIR(k)));
        Err(-3, "DSIADR", {iarec, ierr});
      }
      CMA(q) = first;
    }
  }
  return first + off;
}

namespace {
int PageOf(int iarec, bool report) {
  const int k = Cur();
  if (k < 1) Err(-71, "DSPAGE");
  const int v = iarec >> 3;
  const int q = v / kPage;
  if (iarec <= 0 || q >= NPV(MSDIR(k))) Err(-72, "DSPAGE", {iarec});
  int cm = CMA(q);
  if (cm == kUnset) {
    if (report && Level() >= 3) Err(-40, "DSPAGE", {iarec, (cm + (v - q * kPage)) / kPage});
    int a = iarec;
    DSIADR(a);
    cm = CMA(q);
  }
  return (cm - 1) / kPage;
}
}  // namespace

void MarkModified(int iarec) {
  const int p = PageOf(iarec, false);
  CDPAG(p) = -1;
  Touch(p);
}

Fix::Fix(int iarec) : iarec_(iarec) {
  int a = iarec;
  idx_ = DSIADR(a);
  AddFXPAG((idx_ - 1) / kPage, 1);
}

Fix::~Fix() {
  const int p = (idx_ - 1) / kPage;
  AddFXPAG(p, -1);
  if (modified_) CDPAG(p) = -1;
  Touch(p);
}

}  // namespace db

using namespace db;

void DSPAGE(int op, int iarec) {
  if (op < JPF || op > JPT) Err(-27, "DSPAGE", {op});
  const int p = PageOf(iarec, true);
  switch (op) {
    case JPF: AddFXPAG(p, 1); return;
    case JPRT: AddFXPAG(p, -1); break;
    case JPRDT:
      AddFXPAG(p, -1);
      CDPAG(p) = -1;
      break;
    case JPDT: CDPAG(p) = -1; break;
    default: break;
  }
  Touch(p);
}

bool DSADOK(int iarec, int idtab) {
  if (iarec == -1) return false;
  const int lvl = Level();
  if (lvl < 1 || lvl > 5) return false;
  if (Cur() < 1 || iarec <= 0) return false;
  const int v = iarec >> 3;
  if (v / kPage >= NPV(MSDIR(Cur()))) return false;
  if (DBA(v / kPage) == kUnset && CMA(v / kPage) == kUnset) return false;
  int a = iarec;
  const int b = DSIADR(a);
  if (lvl == 1) return true;
  if (idtab > 0 && W(b + 3) != idtab) return false;
  if (b >= C(kSIZIA)) return false;
  if (W(b) == -iarec) return false;
  return W(b) == iarec;
}
