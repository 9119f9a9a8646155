// Fuzz target of the write path. The first byte chooses the form.
// Direct access: a sequence of table and record writes into a new
// direct-access results file (sizes, word counts, references and positions
// taken from the input, names blank or too long, writes after the file was
// closed or while it is open for reading only); the temporary tables are
// completed, every record whose write was accepted whole is read back
// through the same file and compared, and the file is closed and must
// reopen. Formatted and unformatted: records, continuations and table
// definitions written, the file closed and read back to its end; when every
// write was accepted whole or refused, the records read are those accepted.
// KIFW_TRACE set in the environment prints every call and its status.
//
// Rate: about 53 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp; the
// file-size limit stops a run that would fill the disk):
//   SRCS=$(find runtime print dhs numerics interface_files -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools)/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tools/kifw_fuzz.cpp -o /tmp/kifw_fuzz
//   mkdir -p /tmp/kifw_corpus && cd /tmp && ulimit -f 1000000 && ASAN_OPTIONS=detect_leaks=0 \
//     ./kifw_fuzz -max_total_time=300 -max_len=512 kifw_corpus
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "interface_files/tools/fuzz_start.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"

namespace {

struct Input : vtest::FuzzInput {
  // Sizes, counts and references: small ones, boundaries, negative ones of
  // any size. Other positive ones stay below 201: a table or record is given
  // the size asked for, and larger ones only make large files.
  int value() {
    static constexpr int kSpecial[] = {
        0, -1, 1, 2, 3, 4, 5, 8, 20, 100, 299, 300, 301, 255, 256, 199, -300, -2147483647, -2147483648 + 1, -7};
    std::uint8_t k = byte();
    if (k < 200) return k % 12 - 2;
    if (k < 200 + std::size(kSpecial)) return kSpecial[k - 200];
    std::int32_t v = int32();
    return v < 0 ? v : v % 201;
  }
};

const char* const kNames[] = {"RDONE   ", "RDTWO   ", "RDTRI   ",      "RVDSTRES", "BNLOAD  ", "RDRESREF",
                              "        ", "",         "RDONEXXXXYYYY", "IRECSIZE", "TEXT    ", "RDONE"};

const char* const kGroups[] = {"RDONE   ", "RDTWO   ", "RDTRI   ", "RVDSTRES", "BNLOAD  ", "RDRESREF"};

// KIFW_TRACE set: every call and its status on standard error.
template <typename... A>
void Trace(const char* fmt, A... a) {
  static const bool on = std::getenv("KIFW_TRACE") != nullptr;
  if (on) std::fprintf(stderr, fmt, a...);
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Failures that write nothing.
bool Refused(int ierr) {
  for (int f : {-7308, -7312, -7319, -7334, -7335, -7336, -7337, -7338, -7339, -7353})
    if (ierr == f) return true;
  return false;
}

using Key = std::pair<std::string, std::vector<int>>;

// The records whose write was accepted whole, by group and references;
// keys written more than once or changed by a record extension are dropped.
struct Expected {
  std::map<Key, std::vector<float>> rec;
  std::set<Key> dropped;
  void Put(const Key& k, const std::vector<float>& r) {
    if (dropped.count(k) || rec.count(k)) {
      rec.erase(k);
      dropped.insert(k);
      return;
    }
    rec[k] = r;
  }
  void Drop(const Key& k) {
    rec.erase(k);
    dropped.insert(k);
  }
  void DropGroup(const std::string& g) {
    for (auto it = rec.begin(); it != rec.end();)
      if (it->first.first == g) {
        dropped.insert(it->first);
        it = rec.erase(it);
      } else {
        ++it;
      }
    dropped.insert({g, {}});
  }
  bool GroupDropped(const std::string& g) const { return dropped.count({g, {}}) > 0; }
};

// Reads the output file back as the input file and compares every record
// whose write was accepted whole.
void Verify(const Expected& exp) {
  int in = 1, out = 1, ierr = 0;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  for (const auto& [key, want] : exp.rec) {
    if (exp.GroupDropped(key.first)) continue;
    std::vector<float> buf(100);
    int nw = 0;
    GRES73(key.first, nw, key.second.data(), static_cast<int>(key.second.size()), buf.data(), 100, ierr);
    int ind = 0, nref = 0, irec = 0, e = 0;
    LOOK73(key.first, ind, nref, irec, e);
    Trace("GRES73 %s (%zu refs): %d; table %d nref %d type %d: %d\n", key.first.c_str(), key.second.size(), ierr, ind,
          nref, irec, e);
    if (ierr != 0 || nw != static_cast<int>(want.size()) || !std::equal(want.begin(), want.end(), buf.begin())) {
      std::fprintf(stderr, "lost %s ref %d: status %d nw %d want %zu\n", key.first.c_str(), key.second[0], ierr, nw,
                   want.size());
      __builtin_trap();
    }
  }
}

std::string Trim8(std::string_view n) { return std::string(FTrim(n.substr(0, std::min<std::size_t>(n.size(), 8)))); }

// Frees the file-table entry of UNIT.
void Release(int unit, const char* form) {
  int neg = -unit, none = 0, ierr = 0;
  STAT73(neg, form, none, "DEFAULT", 0, ierr);
}

// The sequential forms: records written through the record writer and
// continued through the record extension, tables declared, the file closed
// (later writes have no output file) and read back record by record. When
// every write was accepted whole or refused, the records read are the
// records accepted, in order.
int Sequential(Input& in, bool formatted) {
  const std::string path =
      vtest::FuzzScratch() + "kifw_fuzz_" + std::to_string(getpid()) + (formatted ? ".KIF" : ".KIU");
  constexpr int kOut = 62, kIn = 61;
  int ierr = 0;
  CLOS73(0, ierr);  // the direct-access file of an earlier input
  rt::UnitOpen o;
  o.file = path;
  std::remove(path.c_str());
  o.status = rt::UnitStatus::kUnknown;
  o.form = formatted ? rt::UnitForm::kFormatted : rt::UnitForm::kUnformatted;
  if (rt::OpenUnit(kOut, o)) return 0;
  const char* form = formatted ? "FORMATTED" : "UNFORMATTED";
  int iu = 0, ou = kOut;
  STAT73(iu, "DEFAULT", ou, form, 0, ierr);
  std::vector<std::pair<std::string, std::vector<float>>> accepted;
  bool clean = true, open = true;
  int ops = 1 + in.byte() % 30;
  for (int i = 0; i < ops && !in.empty(); ++i) {
    std::uint8_t op = in.byte();
    std::string name = kNames[in.byte() % std::size(kNames)];
    ierr = 0;
    switch (op % 6) {
      case 0: {
        int ntab = in.byte() % 8 - 2, itab[3] = {in.value(), in.value(), in.value()};
        PTAB73(name, itab, ntab, ierr);
        Trace("PTAB73 %s ntab %d itab %d %d %d: %d\n", name.c_str(), ntab, itab[0], itab[1], itab[2], ierr);
        clean = false;  // a table definition record
        break;
      }
      case 1:
      case 2:
      case 3: {
        int nw = in.byte() % 2 ? 1 + in.byte() % 30 : in.value();
        int cap = std::clamp(nw, 1, 64);
        std::vector<float> buf(static_cast<std::size_t>(cap) + 4);
        buf[0] = static_cast<float>(nw);
        for (std::size_t k = 1; k < buf.size(); ++k) buf[k] = static_cast<float>(k) * 0.75f + (k % 5 == 3 ? -9 : 1);
        if (in.byte() % 4 == 0) buf[static_cast<std::size_t>(in.byte() % 4)] = static_cast<float>(in.value());
        int mx = in.byte() % 4 ? std::min(nw, cap) : std::min(in.value(), cap);
        if (nw > cap && mx > cap) break;
        int wmx = mx;
        PRES73(name, nw, buf.data(), wmx, ierr);
        Trace("PRES73 %s nw %d mx %d words %g %g: %d (mx %d)\n", name.c_str(), nw, mx, buf[0], buf[1], ierr, wmx);
        Check(wmx <= std::max(mx, 0) || ierr != 7304);
        std::string g = Trim8(name);
        if (ierr == 0 && open && nw >= 1 && nw <= mx && kif::Nint(buf[0]) == nw && name.size() <= 8 && !g.empty() &&
            g != "TEXT" && g != "IRECSIZE") {
          accepted.emplace_back(FPadded(g, 8), std::vector<float>(buf.begin(), buf.begin() + nw));
        } else if (!(ierr < 0 && Refused(ierr)) || open) {
          clean = false;
        }
        break;
      }
      case 4: {
        int nwg = in.value(), iref[3] = {1, 1, 1}, nrec = in.byte() % 40;
        if (in.byte() % 8 == 0) nrec = in.value();
        std::vector<float> buf(64, 7.25f);
        int n = std::min(nrec, 64);
        PREM73(name, nwg, iref, 1, 1, buf.data(), n, ierr);
        Trace("PREM73 %s nwg %d nrec %d: %d (nrec %d)\n", name.c_str(), nwg, nrec, ierr, n);
        Check(n <= std::max(std::min(nrec, 64), 0) || ierr != 7304);
        clean = false;
        break;
      }
      case 5: {
        if (!open || in.byte() % 4) break;
        CLOS73(0, ierr);
        rt::CloseUnit(kOut);
        open = false;
        break;
      }
    }
  }
  CLOS73(0, ierr);
  rt::CloseUnit(kOut);
  // Read back to the end.
  Release(kOut, form);
  o.status = rt::UnitStatus::kOld;
  o.read_only = true;
  if (rt::OpenUnit(kIn, o)) return 0;
  iu = kIn;
  ou = 0;
  STAT73(iu, form, ou, "DEFAULT", 0, ierr);
  std::size_t next = 0;
  for (int n = 0; n < 2000; ++n) {
    std::string nm(8, ' ');
    std::vector<float> buf(200);
    int nw = 0, mx = 200;
    GREC73(FText(nm), nw, buf.data(), mx, ierr);
    Check(nw >= 0 && nw <= 200 && mx >= 0 && mx <= 200);
    Trace("GREC73 %s nw %d: %d\n", nm.c_str(), nw, ierr);
    if (ierr < 0 || ierr == 7301) break;
    // 7309 a predefined group, 7331 a group of no known type.
    if ((ierr != 0 && ierr != 7309 && ierr != 7331) || !clean) continue;
    // Word 1 is the count the reader found; a record shorter than its first
    // line comes back padded with zeros.
    bool same = next < accepted.size() && accepted[next].first == nm;
    if (same) {
      const std::vector<float>& w = accepted[next].second;
      same = nw >= static_cast<int>(w.size()) && std::equal(w.begin() + 1, w.end(), buf.begin() + 1) &&
             std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(w.size()), buf.begin() + nw,
                         [](float x) { return x == 0; });
    }
    if (!same) {
      rt::CloseUnit(kIn);
      std::fprintf(stderr, "record %zu read as %s nw %d\n", next, nm.c_str(), nw);
      __builtin_trap();
    }
    ++next;
  }
  if (clean && (ierr == -7301 || ierr == 7301) && next != accepted.size()) {
    rt::CloseUnit(kIn);
    std::fprintf(stderr, "read %zu of %zu records, status %d\n", next, accepted.size(), ierr);
    __builtin_trap();
  }
  rt::CloseUnit(kIn);
  Release(kIn, form);
  if (!std::getenv("KIFW_TRACE")) std::remove(path.c_str());
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const std::string dir = vtest::FuzzScratch();
  static const std::string base = "kifw_fuzz_" + std::to_string(getpid());
  const std::string path = dir + base + ".KIN";
  std::remove(path.c_str());
  Input in{data, size};
  std::uint8_t mode = in.byte();
  if (mode % 4 == 3) return Sequential(in, mode / 4 % 2 == 0);
  DhsInt zero = 0;
  IDHS00("IERR", zero, 1);
  std::string st = "NEW    ";
  OPEN73(1, dir, base, ".KIN", FText(st));
  if (FTrim(st) == "ERROR") return 0;
  Expected exp;
  bool open = true;
  int ops = 1 + in.byte() % 40;
  for (int i = 0; i < ops && !in.empty(); ++i) {
    std::uint8_t op = in.byte();
    std::string name = kNames[in.byte() % std::size(kNames)];
    std::string g = Trim8(name);
    int ierr = 0;
    switch (op % 8) {
      case 0: {  // table
        int ntab = in.byte() % 6 - 1, itab[3] = {in.value(), in.value(), in.value()};
        if (in.byte() % 8 == 0) itab[0] = itab[1] = itab[2] = 46341;  // a product beyond the limit
        PTAB73(name, itab, ntab, ierr);
        Trace("PTAB73 %s ntab %d itab %d %d %d: %d\n", name.c_str(), ntab, itab[0], itab[1], itab[2], ierr);
        break;
      }
      case 1:
      case 2:
      case 3: {  // record by the references it carries
        int nw = in.byte() % 2 ? 2 + in.byte() % 30 : in.value();
        int cap = std::clamp(nw, 1, 64);
        std::vector<float> buf(static_cast<std::size_t>(cap) + 4);
        buf[0] = static_cast<float>(nw);
        for (std::size_t k = 1; k < buf.size(); ++k) buf[k] = k <= 3 ? static_cast<float>(1 + in.byte() % 6) : k * 0.5f;
        if (in.byte() % 4 == 0) buf[1 + in.byte() % 3] = static_cast<float>(in.value());
        int mx = in.byte() % 4 ? std::min(nw, cap) : std::min(in.value(), cap);
        int wmx = mx;
        if (nw > cap) nw = in.byte() % 2 ? cap : nw;  // a word count beyond the array only when MX limits it
        if (nw > cap && mx > cap) break;
        PRES73(name, nw, buf.data(), wmx, ierr);
        Trace("PRES73 %s nw %d mx %d words %g %g %g %g: %d\n", name.c_str(), nw, mx, buf[0], buf[1], buf[2], buf[3],
              ierr);
        if (!open || name.size() > 8 || g.empty()) break;
        int ind = 0, nref = 0, irec = 0, e = 0;
        LOUT73(name, ind, nref, irec, e);
        if (nref < 1 || nref > 3 || (irec != 0 && irec != 1 && irec != 2)) {
          exp.DropGroup(g);
          break;
        }
        std::vector<int> ref;
        for (int r = 1; r <= nref; ++r) ref.push_back(kif::Nint(buf[static_cast<std::size_t>(r)]));
        if ((ierr == 0 || ierr == 7305) && nw >= 1 && nw <= mx && kif::Nint(buf[0]) == nw)
          exp.Put({g, ref}, std::vector<float>(buf.begin(), buf.begin() + nw));
        else if (ierr >= 0 && ierr != 7307)
          exp.Drop({g, ref});
        break;
      }
      case 4: {  // record extension by reference
        int niref = in.byte() % 5 - 1, iref[3] = {in.value(), in.value(), in.value()};
        int nwg = in.value(), iprec = in.value(), nrec = in.byte() % 40;
        if (in.byte() % 8 == 0) nrec = in.value();
        std::vector<float> buf(64, 7.25f);
        int n = std::min(nrec, 64);
        PREM73(name, nwg, iref, niref, iprec, buf.data(), n, ierr);
        Trace("PREM73 %s nwg %d niref %d iref %d %d %d iprec %d nrec %d: %d\n", name.c_str(), nwg, niref, iref[0],
              iref[1], iref[2], iprec, nrec, ierr);
        if (ierr == 0 || ierr == 7304 || ierr == 7305 || (ierr < 0 && !Refused(ierr))) {
          if (niref >= 1 && niref <= 3 && ierr >= 0) {
            exp.Drop({g, std::vector<int>(iref, iref + niref)});
          } else {
            exp.DropGroup(g);
          }
        }
        break;
      }
      case 5: {  // complete a temporary table
        PTCL73(name, ierr);
        Trace("PTCL73 %s: %d\n", name.c_str(), ierr);
        break;
      }
      case 6:
      case 7: {  // close (temporary tables completed first); later writes have no output file
        if (!open || in.byte() % 4) break;
        for (const char* nm : kGroups) PTCL73(nm, ierr);
        Verify(exp);
        CLOS73(0, ierr);
        open = false;
        if (op % 8 == 7) {
          // Opened for reading and selected as the output file too: writes are refused.
          IDHS00("IERR", zero, 1);
          st = "READ   ";
          OPEN73(1, dir, base, ".KIN", FText(st));
          int iu = 1, ou = 1;
          STAT73(iu, "TIRPEL", ou, "TIRPEL", 0, ierr);
          float r[4] = {4, 1, 1, 1};
          int mx = 4;
          PRES73("RDONE   ", 4, r, mx, ierr);
          Check(ierr < 0);
        }
        break;
      }
    }
    if (ierr < 0 && !Refused(ierr)) {
      // A failure may leave the group's last write unfinished.
      exp.DropGroup(g);
    }
  }
  int ierr = 0;
  if (open) {
    for (const char* nm : kGroups) PTCL73(nm, ierr);
    Verify(exp);
    CLOS73(0, ierr);
  }
  // The file reopens.
  IDHS00("IERR", zero, 1);
  st = "READ   ";
  OPEN73(1, dir, base, ".KIN", FText(st));
  Check(FTrim(st) == "RESULTS");
  CLOS73(0, ierr);
  std::remove(path.c_str());
  return 0;
}
