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
    const std::span<std::byte> page(p, 4 * kPage);
    if (!ReadPending(unit, first_rec + r, page, ierr)) ierr = rt::ReadDirect(unit, first_rec + r, page);
    if (ierr != 0) return;
  }
}

void DSIPWR(int unit, int first_rec, int nrec, std::int64_t first_word, int& ierr) {
  ierr = JournalProtect(unit, first_rec, nrec, -1);
  if (ierr != 0) return;
  for (int r = 0; r < nrec; ++r) {
    const std::int32_t* words = &W(first_word + static_cast<std::int64_t>(r) * kPage);
    CrashPoint();
    if (!WriteBehind(unit, first_rec + r, words, ierr)) {
      ierr = rt::WriteDirect(unit, first_rec + r,
                             std::span<const std::byte>(reinterpret_cast<const std::byte*>(words), 4 * kPage));
    }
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
  blocked_.clear();
  replaceable_.clear();
  stamp_.assign(n, 0);
  free_flag_.assign(n, 0);
  blocked_flag_.assign(n, 0);
}

void PageIndex::Update() {
  for (const int p : changed_) {
    const auto i = static_cast<std::size_t>(p);
    marked_[i] = 0;
    const int own = ALPAG(p), fx = FXPAG(p), ts = TMPAG(p);
    // A flag says whether its set holds the page: it held it before exactly
    // when the page leaves it.
    auto keep = [p](std::set<int>& set, char& flag, bool now) {
      if (now == static_cast<bool>(flag)) return;
      const bool was_held = now ? !set.insert(p).second : set.erase(p) == 1;
      VERGOL_ASSERT(was_held != now);
      flag = now;
    };
    const bool blocked = own < 0 || fx > 0;
    keep(free_, free_flag_[i], own == 0 && !blocked);
    keep(blocked_, blocked_flag_[i], blocked);
    const int key = !blocked && ts > 0 ? ts : 0;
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

// The first page of the first run of NPAG free pages that starts at START
// or later, else of the first run anywhere; -1 when none.
int PageIndex::FirstFreeRun(int start, int npag) const {
  if (free_.size() < static_cast<std::size_t>(npag)) return -1;
  auto first_in = [npag](auto it, auto end) {
    int prev = -2, len = 0;
    for (; it != end; ++it) {
      len = *it == prev + 1 ? len + 1 : 1;
      prev = *it;
      if (len >= npag) return prev - npag + 1;
    }
    return -1;
  };
  const int p = first_in(free_.lower_bound(start), free_.end());
  return p >= 0 || start == 0 ? p : first_in(free_.begin(), free_.end());
}

// Whether pages FIRST .. FIRST+NPAG-1 are in the block and none blocks.
bool PageIndex::Unblocked(int first, int npag) const {
  if (static_cast<std::size_t>(first) + static_cast<std::size_t>(npag) > free_flag_.size()) return false;
  const auto b = blocked_.lower_bound(first);
  return b == blocked_.end() || *b >= first + npag;
}

int PageIndex::Choose(int start, int timec, int npag) {
  Update();
  // Every change of a page's owner, fix count or stamp marks the page, so
  // the sets agree with the page words when a run is chosen.
  if (const int p = FirstFreeRun(start, npag); p >= 0) {
    VERGOL_ASSERT(ALPAG(p) == 0 && FXPAG(p) <= 0);
    return p;
  }
  // The age TIMEC - stamp counts across the clock's wrap: stamps above the
  // clock are older than all others, and within each side the smaller stamp
  // is the older. Runs of one stamp are taken in scan order from START.
  const auto wrapped = timec < JMXINT ? replaceable_.lower_bound({timec + 1, INT_MIN}) : replaceable_.end();
  auto in_order = [&](auto from, auto to) {
    while (from != to) {
      const int stamp = from->first;
      const auto group_end = replaceable_.lower_bound({stamp, INT_MAX});
      const auto at_start = replaceable_.lower_bound({stamp, start});
      for (auto it = at_start; it != group_end; ++it)
        if (Unblocked(it->second, npag)) return it->second;
      for (auto it = from; it != at_start; ++it)
        if (Unblocked(it->second, npag)) return it->second;
      from = group_end;
    }
    return -1;
  };
  int p = in_order(wrapped, replaceable_.end());
  if (p < 0) p = in_order(replaceable_.begin(), wrapped);
  VERGOL_ASSERT(p < 0 || (ALPAG(p) >= 0 && FXPAG(p) <= 0 && TMPAG(p) == stamp_[static_cast<std::size_t>(p)]));
  return p;
}

int ChoosePages(int npag) {
  const int mxpag = C(kMXPAG);
  if (npag < 1 || npag > mxpag) return -1;
  return St().pages.Choose(C(kRBPAG) < mxpag ? C(kRBPAG) : 0, C(kTIMEC), npag);
}

namespace {
// Writes the modified areas that start in pages FIRST .. LAST of the block
// to their records; the first page whose write fails, -1 when all are
// written (IERR the failure's status).
int WriteOut(int first, int last, int& ierr) {
  const int was = Cur();
  int failed = -1;
  for (int p = first; p <= last && failed < 0; ++p) {
    if (ALPAG(p) <= 0 || TMPAG(p) <= 0 || CDPAG(p) != -1) continue;
    const int k = ALPAG(p);
    DSISDC(k);
    const std::int64_t b = static_cast<std::int64_t>(kPage) * p + 1;
    const int q = (std::abs(W(b)) >> 3) / kPage;
    const int len = W(b + 4);
    const int n = len > 0 ? (len - 1) / kPage + 1 : 1;
    DSIPWR(UNDIR(k), DBA(q), n, b, ierr);
    if (ierr != 0) {
      failed = p;
      ++St().write_failures;
      St().write_failure_status = ierr;
    } else {
      for (int j = 0; j < n && p + j < C(kMXPAG); ++j) CDPAG(p + j) = 1;
    }
  }
  DSISDC(was);
  return failed;
}
}  // namespace

void DSIPAL(int report, int npag, int owner, int state, int /*vpage*/, int& first, int& ierr) {
  ierr = 0;
  first = kUnset;
  const int mxpag = C(kMXPAG);
  int found = -1;
  // A page that cannot be written out (a full disk keeps the journal from
  // holding the record it would overwrite) stays in the block, as the page
  // used last, and another run is taken; the block ends its turn when none
  // can be written.
  for (int tries = 0;; ++tries) {
    found = ChoosePages(npag);
    if (St().page_choice_hook) St().page_choice_hook(npag, found);
    if (found < 0) {
      ierr = -10;
      if (report == 1) {
        DSIDMP(C(kIDUNI), 0);
        Err(-10, "DSIPAL", {npag * kPage});
      }
      return;
    }
    const int failed = WriteOut(found, found + npag - 1, ierr);
    if (failed < 0) break;
    if (tries >= mxpag) return;
    Touch(failed);
    ierr = 0;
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
        CMA((std::abs(W(b)) >> 3) / kPage) = kUnset;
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
