// Second-order transfer functions from the open interface file. Each kind
// is read once per file and kept by condition.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "response/app/dialog_lists.h"
#include "response/app/file_read.h"
#include "response/app/file_read_internal.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace {

// Room in TRASEC for the direction pairs of one kind, and below for the frequency pairs of one
// direction pair; what exceeds them is skipped with a message.
constexpr int kMaxPairs = 360;
constexpr int kMaxCombinations = 2500;

// One record joined with its second-order reference: headings in degrees, frequencies as the
// reference holds them, and six components.
struct Combination {
  float head1 = 0, head2 = 0, freq1 = 0, freq2 = 0;
  float re[6] = {}, im[6] = {};
};

struct Condition {
  int cpx = -1;              // complex flag of its first record
  bool bad_ref = false;      // a record points to a first-order reference
  bool missing_ref = false;  // a record's reference cannot be read
  std::vector<Combination> rows;
};

struct KindData {
  int status = 0;  // -1: the kind cannot be walked
  // Keyed by word 2 of the record, the condition number that SECDIR and SECDAT are asked for.
  std::map<int, Condition> by_cond;
};

// Reads every record of KIND once.
KindData Load(std::string_view kind) {
  KindData d;
  int ierr = 0;
  // The walk is positioned first, because GREC73 below is given no record number.
  POSI73(kind, 0, ierr);
  if (ierr != 0) {
    d.status = -1;
    return d;
  }
  const resp::rif::Index& x = resp::rif::References();
  std::vector<float> buf(resp::rif::kBuffer);
  // A walk visits each record once; a damaged table is read no further
  // than its count of records.
  const int nrec = resp::rif::Count(kind);
  for (int read = 0; read < nrec; ++read) {
    // Name and size are set anew for each read, so nothing the call leaves in them reaches the
    // next one.
    std::string name = FPadded(kind, 8);  // the kind walked
    int nw = 0, mx = resp::rif::kBuffer;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    if (ierr == kif::kEndOfGroupType) break;
    if (ierr != 0 && ierr != kif::kLongerThanBuffer) {
      d.status = -1;
      return d;
    }
    resp::rif::Rec r;
    // Just the words of this record are copied: the buffer may still hold the end of a longer
    // record before it, while a word past the copy reads as 0.
    r.w.assign(buf.begin(), buf.begin() + std::clamp(nw, 0, resp::rif::kBuffer));
    Condition& c = d.by_cond[r.i(2)];
    // Taken from the condition's first record alone: after that record there is either a row or
    // one of the two marks, so the test fails from then on.
    if (c.rows.empty() && !c.bad_ref && !c.missing_ref && c.cpx == -1) c.cpx = r.i(4);
    auto s = x.second.find(r.i(3));
    if (s == x.second.end()) {
      // The walk goes on after a bad or missing reference, so the damage stays with this condition
      // and the others remain usable.
      c.missing_ref = true;
      continue;
    }
    if (s->second.order != 2) {
      c.bad_ref = true;
      continue;
    }
    Combination m;
    // Radians to degrees, the unit of the directions asked for: 1.5707964 becomes about 90. The
    // rounding is why directions are compared within a tolerance.
    m.head1 = s->second.head1 * 180.0f / 3.1415927f;
    m.head2 = s->second.head2 * 180.0f / 3.1415927f;
    m.freq1 = s->second.freq1;
    m.freq2 = s->second.freq2;
    const bool complex = r.i(4) == 1;
    // The components stand in pairs of words from word 5: component 0 in words 5 and 6, component
    // 5 in 15 and 16. A real record keeps the same spacing, and its second words are ignored.
    for (int k = 0; k < 6; ++k) {
      m.re[k] = r.at(5 + 2 * k);
      m.im[k] = complex ? r.at(6 + 2 * k) : 0.0f;
    }
    c.rows.push_back(m);
  }
  return d;
}

const KindData& Data(std::string_view kind) {
  // The data of each kind read from the input file of GENERATION.
  struct Cache {
    std::map<std::string, KindData> data;
    std::uint64_t generation = 0;
  };
  static Cache c;
  if (c.generation != kif::InputGeneration()) {
    // Pointers given out by Records point into this map and end here, so they must not be kept
    // across a change of input file.
    c.data.clear();
    c.generation = kif::InputGeneration();
  }
  const std::string key(FTrim(kind));
  auto it = c.data.find(key);
  // A kind that failed to load is stored with its status as well, so it is not walked again for
  // the same file.
  if (it == c.data.end()) it = c.data.emplace(key, Load(kind)).first;
  return it->second;
}

// The condition's records, or null with STATUS -1 after the report of a
// first-order reference.
const Condition* Records(std::string_view kind, int cond, int& status) {
  const KindData& d = Data(kind);
  if (d.status != 0) {
    status = -1;
    return nullptr;
  }
  auto it = d.by_cond.find(cond);
  // No record for the condition is not an error: STATUS stays as the caller set it, and the
  // callers return with a count of 0.
  if (it == d.by_cond.end()) return nullptr;
  if (it->second.bad_ref) {
    MSGPUT("KIN file error: First order WDRESREF card");
    MSGATX(1, "referenced from second order response");
    MSGATX(1, "variable card:");
    MSGATX(1, FTrim(kind));
    MSGUSE(2);
    status = -1;
    return nullptr;
  }
  if (it->second.missing_ref) {
    status = -1;
    return nullptr;
  }
  return &it->second;
}

float TolDir() {
  float t = 0.005f;
  DAGERC("TOLER DIR DEG", t);
  return t;
}

struct SecondKind {
  const char* kind;
  const char* type;
  const char* prefix;
  const char* text[6];
};
// TRASEC appends 1 to 6 to the prefix, so the texts must stand in the order of the components:
// FRCDIF3 holds component 2 and takes the third text.
const SecondKind kSecond[4] = {
    {"W2EXFDIF",
     "EXCIT-FOR-DIF",
     "FRCDIF",
     {"2nd order excit. force at diff. freq. in x-direc.", "2nd order excit. force at diff. freq. in y-direc.",
      "2nd order excit. force at diff. freq. in z-direc.", "2nd order excit. moment at diff.freq. about x-axis",
      "2nd order excit. moment at diff.freq. about y-axis", "2nd order excit. moment at diff.freq. about z-axis"}},
    {"W2EXFSUM",
     "EXCIT-FOR-SUM",
     "FRCSUM",
     {"2nd order excit. force at sum freq. in x-direc.", "2nd order excit. force at sum freq. in y-direc.",
      "2nd order excit. force at sum freq. in z-direc.", "2nd order excit. moment at sum freq. about x-axis",
      "2nd order excit. moment at sum freq. about y-axis", "2nd order excit. moment at sum freq. about z-axis"}},
    {"W2MOTDIF",
     "MOTION-DIF",
     "MOTDIF",
     {"2nd order motion at diff. freq. in x-direc.", "2nd order motion at diff. freq. in y-direc.",
      "2nd order motion at diff. freq. in z-direc.", "2nd order ang. motion at diff.freq. about x-axis",
      "2nd order ang. motion at diff.freq. about y-axis", "2nd order ang. motion at diff.freq. about z-axis"}},
    {"W2MOTSUM",
     "MOTION-SUM",
     "MOTSUM",
     {"2nd order motion at sum freq. in x-direc.", "2nd order motion at sum freq. in y-direc.",
      "2nd order motion at sum freq. in z-direc.", "2nd order ang. motion at sum freq. about x-axis",
      "2nd order ang. motion at sum freq. about y-axis", "2nd order ang. motion at sum freq. about z-axis"}},
};

}  // namespace

// Lists the distinct direction pairs in the order of the records. The order within a pair counts:
// (0, 90) and (90, 0) are two pairs. CPX stays -1 where the condition has no records.
void SECDIR(std::string_view kind, int cond, int max, int& n, float* dir1, float* dir2, int& cpx, int& status) {
  status = 0;
  n = 0;
  cpx = -1;
  const Condition* c = Records(kind, cond, status);
  if (c == nullptr) return;
  cpx = c->cpx;
  const float tol = TolDir();
  for (const Combination& m : c->rows) {
    bool known = false;
    for (int k = 0; k < n && !known; ++k)
      known = std::fabs(m.head1 - dir1[k]) <= tol && std::fabs(m.head2 - dir2[k]) <= tol;
    if (known) continue;
    // Tested after the search for a known pair, so a full list gives status 1 only when a further
    // new pair turns up.
    if (n == max) {
      status = 1;
      return;
    }
    dir1[n] = m.head1;
    dir2[n++] = m.head2;
  }
}

// Collects the frequency pairs and components of one direction pair. LOWER and UPPER are widened
// and never set afresh, so the caller must give them starting values.
void SECDAT(std::string_view kind, int cond, float dir1, float dir2, int ncomp, int max, int& n, float* fr1, float* fr2,
            float* re, float* im, float& lower, float& upper, int& status) {
  status = 0;
  n = 0;
  const Condition* c = Records(kind, cond, status);
  if (c == nullptr) return;
  const float tol = TolDir();
  ncomp = std::clamp(ncomp, 0, 6);
  for (const Combination& m : c->rows) {
    // Done before the test of the directions: rows of other direction pairs widen the range too.
    for (float f : {m.freq1, m.freq2}) {
      if (f < lower) lower = f;
      if (f > upper) upper = f;
    }
    if (std::fabs(m.head1 - dir1) > tol || std::fabs(m.head2 - dir2) > tol) continue;
    if (n == max) {
      status = 1;
      return;
    }
    fr1[n] = m.freq1;
    fr2[n] = m.freq2;
    for (int k = 0; k < ncomp; ++k) {
      // Each component has a column of MAX values: with MAX 2500, row 3 of component 2 goes to
      // element 5003. RE and IM therefore need NCOMP times MAX elements.
      re[static_cast<std::ptrdiff_t>(k) * max + n] = m.re[k];
      im[static_cast<std::ptrdiff_t>(k) * max + n] = m.im[k];
    }
    ++n;
  }
}

// Transfers the four second-order kinds of condition COND to the store: for each kind first the
// control records of its six variables, then the values per direction pair. A full buffer gives a
// message and the transfer goes on; a negative status ends it, with what was stored before left in
// place.
void TRASEC(float froude, int cond, float depth, float& lower, float& upper, int& status) {
  status = 0;
  std::vector<float> d1(kMaxPairs), d2(kMaxPairs), f1(kMaxCombinations), f2(kMaxCombinations), re(6 * kMaxCombinations),
      im(6 * kMaxCombinations);
  for (const SecondKind& k : kSecond) {
    int n = 0, cpx = -1, st = 0;
    SECDIR(k.kind, cond, kMaxPairs, n, d1.data(), d2.data(), cpx, st);
    if (st < 0) {
      status = -1;
      return;
    }
    if (st == 1) {
      MSGPUT("Internal buffer to small to contain all");
      MSGATX(1, "direction combinations for second order");
      MSGATX(1, "response variable");
      MSGATX(1, std::string(k.prefix));
      MSGATX(0, ". Some directions have been skipped.");
      MSGUSE(1);
    }
    // A condition without pairs stores the control records only where none
    // exist: it would overwrite the complex flag of another condition's.
    const std::vector<std::string> stored = n == 0 ? resp::lists::Names("2TC.NAM", "") : std::vector<std::string>{};
    for (int c = 0; c < 6; ++c) {
      const std::string name = std::string(k.prefix) + std::to_string(c + 1);
      if (std::find(stored.begin(), stored.end(), name) != stored.end()) continue;
      std::string typ = FPadded(k.type, 16);
      // Three texts of 72 characters, 216 in all: the variable, its abscissa and its ordinate.
      std::string txt = FPadded(k.text[c], 72) + FPadded("Angular Frequency (rad/s)", 72) + FPadded("Amplitude", 72);
      int flag = cpx;
      float dep = depth;
      TR2ACC("PUT", name, FText(typ), FText(txt), flag, dep, st);
      if (st != 0) {
        status = -1;
        return;
      }
    }
    for (int p = 0; p < n; ++p) {
      int m = 0;
      // The buffers are used again for each pair, so just the first M values of a column belong to
      // this one.
      SECDAT(k.kind, cond, d1[static_cast<std::size_t>(p)], d2[static_cast<std::size_t>(p)], 6, kMaxCombinations, m,
             f1.data(), f2.data(), re.data(), im.data(), lower, upper, st);
      if (st < 0) {
        status = -1;
        return;
      }
      if (st == 1) {
        MSGPUT("Internal buffer to small to contain all");
        MSGATX(1, "data for second order response variable");
        MSGATX(1, std::string(k.prefix));
        MSGATX(1, "for wave directions $$$$G$$$ $$$$G$$$");
        MSGREA(d1[static_cast<std::size_t>(p)]);
        MSGREA(d2[static_cast<std::size_t>(p)]);
        MSGATX(0, ". Some data has been skipped.");
        MSGUSE(1);
      }
      for (int c = 0; c < 6; ++c) {
        // Column C of the buffers belongs to the variable numbered C + 1, and starts C times
        // kMaxCombinations values in, as SECDAT laid it out.
        const std::string name = std::string(k.prefix) + std::to_string(c + 1);
        PUTTR2(name, d1[static_cast<std::size_t>(p)], d2[static_cast<std::size_t>(p)], froude, m, f1.data(), f2.data(),
               re.data() + static_cast<std::ptrdiff_t>(c) * kMaxCombinations,
               im.data() + static_cast<std::ptrdiff_t>(c) * kMaxCombinations, st);
      }
    }
  }
}
