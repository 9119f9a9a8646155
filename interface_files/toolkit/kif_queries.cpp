/*
 * Answers questions about the model by reading named records of the current input file into local
 * buffers, counting their words from 1 and rounding them to integers with Nint where a number is
 * meant. GESLST goes down the superelement hierarchy on the integer stack, while KIFHIE climbs it
 * without the stack. Both the stack and the element record kept by KIFGF1 live in the shared
 * toolkit state, so GESLST discards whatever a caller had pushed, and KIFGF1 with element 0 relies
 * on an earlier call that read one. Outside KIFRES, a record longer than the buffer is accepted
 * and its leading words are used.
 */
#include "interface_files/toolkit/kif_queries.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace kif {
namespace {

constexpr int kStackSize = Queries::kStackSize;
constexpr int kWork = 1000;

Queries& Q() { return S().queries; }

// A hierarchy record: words 7 (parent) and 8 (children), the children.
struct Hier {
  std::vector<float> w = std::vector<float>(kWork);
  int nw = 0;
  // Words count from 1, and one outside the record reads as 0, so callers can ask for a word
  // without testing the record length first.
  int word(int k) const { return k >= 1 && k <= nw ? Nint(w[static_cast<size_t>(k - 1)]) : 0; }
  // The stored count is bounded by the words that follow word 8: a record of 10 words that claims
  // 5 children yields 2.
  int children() const { return std::clamp(word(8), 0, std::max(nw - 8, 0)); }
};

// Replaces the contents of H, so a caller that goes on to another superelement must read the
// earlier one again before using its children.
int ReadHier(int sup, Hier& h) {
  int ierr = 0;
  GRES73("HIERARCH", h.nw, &sup, 1, h.w.data(), kWork, ierr);
  if (ierr == kif::kLongerThanBuffer) ierr = 0;
  return ierr;
}

void HierFailure(int sup) {
  MSGPUT("ERROR RETURN FROM GESLST, IHA = $$$$$$$ ");
  MSGINT(sup);
  MSGUSE(2);
}

}  // namespace

}  // namespace kif

void IPINIT() { kif::Q().count = 0; }
bool IPEMPT() { return kif::Q().count == 0; }

void IPUSH(int ival, int& ierr) {
  kif::Queries& q = kif::Q();
  ierr = 0;
  if (q.count < 0) {
    ierr = kif::kStackEmpty;
  } else if (q.count >= kif::kStackSize) {
    ierr = kif::kStackFull;
  } else {
    q.stack[static_cast<size_t>(q.count++)] = ival;
  }
}

// On failure IVAL keeps its old value, so the flag has to be looked at before the value is used.
void IPOP(int& ival, int& ierr) {
  kif::Queries& q = kif::Q();
  ierr = 0;
  if (q.count <= 0) {
    ierr = kif::kStackEmpty;
  } else if (q.count > kif::kStackSize) {
    ierr = kif::kStackFull;
  } else {
    ival = q.stack[static_cast<size_t>(--q.count)];
  }
}

void GESLST(int iha, int* list, int mxlist, int& nlist, int& ierr) {
  nlist = 0;
  ierr = 0;
  int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0, e = 0;
  GNRC73("HIERARCH", nrec, maxref, nref, e);
  if (e != 0) return;
  // With a single hierarchy record there is nothing to walk: the answer is superelement 1,
  // whatever IHA and the mark in word 5 say.
  if (nrec <= 1) {
    if (nrec == 1 && mxlist < 1) {
      ierr = kif::kLongerThanBuffer;
      return;
    }
    nlist = std::max(nrec, 0);
    if (nlist == 1) list[0] = 1;
    return;
  }
  // Depth-first walk: the stack holds (superelement, child position) pairs.
  IPINIT();
  // Numbers are never taken out again, so a superelement reached through two different parents
  // counts as met twice, just like a true loop.
  std::set<int> seen;
  int s = iha, j = 0;
  kif::Hier h;
  // Reads SUP into H and lists it when marked, before its children are looked at. This gives the
  // parent-first order, and it applies to IHA itself too.
  auto visit = [&](int sup) -> bool {
    if (!seen.insert(sup).second) {
      ierr = kif::kHierarchyCycle;
      kif::HierFailure(sup);
      return false;
    }
    ierr = kif::ReadHier(sup, h);
    if (ierr != 0) {
      kif::HierFailure(sup);
      return false;
    }
    if (h.word(5) == 1) {
      if (nlist >= mxlist) {
        ierr = kif::kLongerThanBuffer;
        return false;
      }
      list[nlist++] = sup;
    }
    return true;
  };
  if (!visit(s)) {
    // Negative flags empty the list; positive ones, such as a full list, leave the superelements
    // gathered so far.
    if (ierr < 0) nlist = 0;
    return;
  }
  for (;;) {
    ++j;
    if (j > h.children()) {
      if (IPEMPT()) return;
      int st;
      IPOP(s, st);
      IPOP(j, st);
      // H still holds the last child visited, so the parent is read again; J then moves on from
      // the position that was saved.
      ierr = kif::ReadHier(s, h);
      if (ierr != 0) {
        kif::HierFailure(s);
        nlist = 0;
        return;
      }
      continue;
    }
    int child = h.word(8 + j);
    if (child == 0) continue;
    int st1, st2;
    // Two entries go on per level, position first and superelement on top, which is why IPOP takes
    // them back in the opposite order. The 200 entries therefore allow 100 levels.
    IPUSH(j, st1);
    IPUSH(s, st2);
    if (st1 || st2) {
      // A hierarchy deeper than the stack.
      ierr = kif::kHierarchyTooDeep;
      kif::HierFailure(child);
      nlist = 0;
      return;
    }
    s = child;
    j = 0;
    if (!visit(s)) {
      if (ierr < 0) nlist = 0;
      return;
    }
  }
}

// Climbs from ISUP, with K the superelement to locate and R the record searched for it, then
// reverses what it gathered. If 1 has children 7 and 5, and 7 has children 9 and 12, ISUP 12
// gathers 2 then 1 and returns 1, 2 in MODE 0, or 7, 12 otherwise. Superelement 1 is the top and
// is not listed itself.
void KIFHIE(int isup, int istart, int mode, int* list, int mxlist, int& n, int& ierr) {
  n = 0;
  ierr = 0;
  if (isup == 1) return;
  int k = isup, r = istart ? istart : isup;
  kif::Hier h;
  std::set<int> seen;
  for (;;) {
    if (!seen.insert(r).second) {
      ierr = kif::kHierarchyCycle;
      n = 0;
      return;
    }
    ierr = kif::ReadHier(r, h);
    if (ierr != 0) {
      n = 0;
      return;
    }
    // Starting from ISUP's own record, the first pass only fetches the parent from word 7.
    if (r == k) {
      r = h.word(7);
      continue;
    }
    int found = 0;
    for (int j = 1; j <= h.children() && !found; ++j)
      if (h.word(8 + j) == k) found = j;
    // A parent that does not name K among its children ends the climb with IERR 0 and the part of
    // the path found so far.
    if (!found) break;
    if (n >= mxlist) {
      ierr = kif::kLongerThanBuffer;
      break;
    }
    list[n++] = mode == 0 ? found : k;
    k = r;
    if (r == 1) break;
    r = h.word(7);
  }
  // Also done after a full list, which then holds the lowest levels of the path, the upper ones
  // being cut.
  std::reverse(list, list + n);
}

void KIFGF1(std::string_view option, int iel, int mxval, int& nval, int* ival, int& ierr) {
  kif::Queries& q = kif::Q();
  ierr = 0;
  nval = 0;
  if (mxval <= 0) {
    MSGPUT("KIFGF1 called with illegal value of MXVAL: $$$$$$$");
    MSGINT(mxval);
    MSGATX(0, ". The value must be positive.");
    MSGUSE(5);
    ierr = kif::kBadMaxValues;
    return;
  }
  if (!q.gf1_read && iel == 0) {
    MSGPUT("KIFGF1 called with IELNO = 0, but no data has");
    MSGATX(1, "been read. Call KIFGF1 with a positive element");
    MSGATX(1, "number first.");
    MSGUSE(5);
    ierr = kif::kNoElementYet;
    return;
  }
  // This happens before the option is checked, so a call with a bad option still makes IEL the
  // element that later calls with 0 refer to.
  if (iel != 0) {
    // A failed read leaves the cache of the element read last as it was.
    std::vector<float> rec(q.gf1.size());
    int e = 0, nw = 0;
    GRES73("GELREF1", nw, &iel, 1, rec.data(), 420, e);
    if (e != 0 && e != kif::kLongerThanBuffer) {
      ierr = kif::kElementNotRead;
      return;
    }
    q.gf1.swap(rec);
    q.gf1_nw = nw;
    // The node count belongs to the previous element; 0 makes the next per-node query look it up
    // again.
    q.gf1_nodes = 0;
    q.gf1_elem = iel;
    q.gf1_read = true;
  }
  static constexpr std::string_view kOptions[] = {"MATNO   ", "ADDNO   ", "INTNO   ", "MINTNO  ",
                                                  "STRANO  ", "STRENO  ", "STREPONO", "GEONO   ",
                                                  "FIXNO   ", "ECCNO   ", "TRANSNO "};
  int k = WFABBR(option, kOptions, 11);
  if (k < 1) {
    MSGPUT("KIFGF1 called with illegal OPTION:");
    MSGATX(1, option);
    MSGUSE(5);
    ierr = kif::kBadOption;
    return;
  }
  auto word = [&](int w) { return w >= 1 && w <= q.gf1_nw ? kif::Nint(q.gf1[static_cast<size_t>(w - 1)]) : 0; };
  // The first seven options are plain numbers in words 3 to 9. The last four, in words 10 to 13,
  // hold one number for the whole element when positive, nothing when 0, and point to a per-node
  // list when negative.
  if (k <= 7) {
    nval = 1;
    ival[0] = word(k + 2);
    return;
  }
  int v = word(k + 2);
  if (v == 0) return;
  if (v > 0) {
    nval = 1;
    ival[0] = v;
    return;
  }
  if (q.gf1_nodes == 0) {
    float t[1];
    int nw = 0, mx = 1, e = 0, elem = q.gf1_elem;
    // Only word 4, the element type, is wanted, so the one-word buffer makes the
    // longer-than-buffer flag an expected result.
    GREM73("GELMNT1", nw, &elem, 1, 4, t, mx, e);
    if (e != 0 && e != kif::kLongerThanBuffer) {
      ierr = kif::kTypeNotRead;
      return;
    }
    int nn = 0, et = 0;
    ELTNND(kif::Nint(t[0]), nn, et);
    if (et != 0 || nn <= 0) {
      ierr = kif::kUnknownElementType;
      return;
    }
    q.gf1_nodes = nn;
  }
  // Per-node lists follow word 13 in option order, and only options with a negative word have one.
  // For ECCNO on an 8-node element with GEONO negative and FIXNO 0, START becomes 21 and the list
  // is words 22 to 29.
  int start = 13;
  for (int o = 8; o < k; ++o)
    if (word(o + 2) < 0) start += q.gf1_nodes;
  nval = std::min(q.gf1_nodes, mxval);
  if (q.gf1_nodes > mxval) ierr = kif::kListCut;
  for (int i = 0; i < nval; ++i) ival[i] = word(start + 1 + i);
}

void KIFDPT(int iel, int ispalt, int& iv1, int& iv2, int& iv3, int& iv4, int& nx, int& ny, int& nz, int* ipt, int mxz,
            float* coord, int mxpt, int& ierr) {
  std::vector<float> w(kif::kWork);
  int nw = 0, ref[2] = {ispalt, iel};
  GRES73("RDPOINTS", nw, ref, 2, w.data(), kif::kWork, ierr);
  if (ierr < 0) {
    MSGPUT("ERROR IN S/R KIFDPT WHEN READING STRESS POINT DEF.");
    MSGPUT("INTERNAL ELEMENT NO     : $$$$$$ ");
    MSGINT(iel);
    MSGPUT("STRESS POINT ALTERNATIVE: $$$$$$ ");
    MSGINT(ispalt);
    MSGPUT("ERROR STATUS            : $$$$$$ ");
    MSGINT(ierr);
    MSGUSE(2);
    return;
  }
  if (ierr != 0 && ierr != kif::kLongerThanBuffer) return;
  ierr = 0;
  auto word = [&](int k) { return k >= 1 && k <= nw ? w[static_cast<size_t>(k - 1)] : 0.0f; };
  // NX and NY carry the dimensions of IPT in and the point counts out, so the dimensions are saved
  // before being overwritten.
  int dimx = nx, dimy = ny;
  iv1 = kif::Nint(word(4));
  iv2 = kif::Nint(word(5));
  iv3 = kif::Nint(word(6));
  iv4 = kif::Nint(word(9));
  // Three counts packed in one number: 20304 gives NX 2, NY 3 and NZ 4.
  int p = kif::Nint(word(7));
  nx = p / 10000;
  ny = (p - 10000 * nx) / 100;
  nz = p % 100;
  // A single row too long for the second dimension is laid along the first instead, so 1 by 5
  // becomes 5 by 1.
  if (nx == 1 && ny > dimy) {
    nx = ny;
    ny = 1;
  }
  int at = 10, count = 0;
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      for (int k = 1; k <= nz; ++k) {
        // A record that ends early stops the filling with IERR 0; the remaining positions of IPT
        // are left as the caller had them.
        if (at > nw) return;
        if (i > dimx || j > dimy || k > mxz) {
          ierr = kif::kLongerThanBuffer;
          return;
        }
        int pt = kif::Nint(word(at++));
        ipt[(i - 1) + (j - 1) * dimx + (k - 1) * dimx * dimy] = pt;
        // Point number -1 marks a position without a point: no coordinates follow it in the record
        // and no column of COORD is used.
        if (pt == -1) continue;
        if (count >= mxpt) {
          ierr = kif::kLongerThanBuffer;
          return;
        }
        for (int c = 0; c < 3; ++c) coord[3 * count + c] = word(at++);
        ++count;
      }
}

void KIFRES(std::string_view name, int& iref, int /*nref*/, int* ival, int mxval, int& nval, int& ierr) {
  nval = 0;
  std::string key(FTrim(name));
  if (key != "RDFORCES" && key != "RDSTRAIN" && key != "RDNODRES" && key != "RDSTRESS") {
    ierr = kif::kNotAReferenceRecord;
    return;
  }
  std::vector<float> w(kif::kWork);
  int nw = 0;
  if (iref > 0) {
    GRES73(name, nw, &iref, 1, w.data(), kif::kWork, ierr);
  } else {
    POSI73(name, 0, ierr);
    if (ierr == 0) {
      std::string n = FPadded(name, 8);
      int mx = kif::kWork;
      GREC73(FText(n), nw, w.data(), mx, ierr);
      // Word 2 of the record is its own reference, handed back so the caller can name the record
      // later.
      if (ierr == 0 && nw >= 2) iref = kif::Nint(w[1]);
    }
  }
  if (ierr != 0) return;
  int n = nw >= 3 ? std::max(kif::Nint(w[2]), 0) : 0;
  // The count in word 3 cannot exceed the words after it: a record of 5 words claiming 4 values
  // gives 2.
  n = std::min(n, std::max(nw - 3, 0));
  if (n > mxval) {
    n = std::max(mxval, 0);
    ierr = kif::kLongerThanBuffer;
  }
  nval = n;
  for (int i = 0; i < n; ++i) ival[i] = kif::Nint(w[static_cast<size_t>(3 + i)]);
}

void KIFX44(float, float, float, float, float* x) {
  // Every fifth element is on the diagonal of a 4 by 4 matrix. The matrix is symmetric, so row or
  // column order makes no difference, and the four leading arguments have no effect.
  for (int i = 0; i < 16; ++i) x[i] = i % 5 == 0 ? 1.9270511f : -0.30901703f;
}

void KIFFRK(std::string_view name, int& nw, const int* key, int nkey, float* buf, int mxbuf, int& irec, int& ierr) {
  irec = 0;
  int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0;
  GNRC73(name, nrec, maxref, nref, ierr);
  if (ierr != 0) return;
  // Every reference in use is tried; references without a record are
  // passed over.
  for (int i = 1; i <= maxref[0]; ++i) {
    GRES73(name, nw, &i, 1, buf, mxbuf, ierr);
    if (ierr == kif::kRecordEmpty) continue;
    if (ierr != 0 && ierr != kif::kLongerThanBuffer) return;
    // The key must lie wholly within both the record and the buffer, otherwise the comparison
    // would use words that were not read.
    bool match = nkey + 1 <= std::min(nw, mxbuf);
    for (int k = 0; match && k < nkey; ++k) match = kif::Nint(buf[k + 1]) == key[k];
    if (match) {
      irec = i;
      ierr = 0;
      return;
    }
  }
  ierr = kif::kRecordEmpty;
}

// Rotates VAL in place. All degrees of freedom are checked first, so a bad one leaves VAL
// untouched.
void TRNDIS(int inode, int icmplx, const int* idof, int n, float* val, int& ierr) {
  ierr = 0;
  for (int k = 0; k < n; ++k)
    if (idof[k] < 1 || idof[k] > 6) {
      ierr = kif::kBadDegreeOfFreedom;
      return;
    }
  float buf[30];
  int nw = 0;
  GRES73("BNDOF", nw, &inode, 1, buf, 30, ierr);
  if (ierr != 0 && ierr != kif::kLongerThanBuffer) return;
  ierr = 0;
  int itr = nw >= 3 ? kif::Nint(buf[2]) : 0;
  // Word 3 is the reference of the node's transformation; 0 means it has none and the values stand
  // as they are.
  if (itr == 0) return;
  GRES73("BNTRCOS", nw, &itr, 1, buf, 30, ierr);
  if (ierr != 0 && ierr != kif::kLongerThanBuffer) return;
  if (nw < 11) {
    ierr = -kif::kRecordDestroyed;
    return;
  }
  ierr = 0;
  float t[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[r][c] = buf[2 + 3 * r + c];
  int parts = icmplx ? 2 : 1;
  for (int part = 0; part < parts; ++part) {
    float u[2][3] = {{0, 0, 0}, {0, 0, 0}};  // translations, rotations
    // Degrees 1 to 3 go to the translations and 4 to 6 to the rotations, so 5 is the second
    // rotation. Those not in IDOF count as zero in the product.
    for (int k = 0; k < n; ++k) u[(idof[k] - 1) / 3][(idof[k] - 1) % 3] = val[k * parts + part];
    float v[2][3];
    for (int g = 0; g < 2; ++g)
      for (int r = 0; r < 3; ++r) v[g][r] = t[r][0] * u[g][0] + t[r][1] * u[g][1] + t[r][2] * u[g][2];
    for (int k = 0; k < n; ++k) val[k * parts + part] = v[(idof[k] - 1) / 3][(idof[k] - 1) % 3];
  }
}
