/*
 * Reads numbered records of the open interface file and condenses the WDRESREF records into an
 * index of headings, frequencies and the references that join them. Read copies a record's words
 * out of one shared buffer, and Count gives the bounds by which Build walks the table. Build files
 * records by reference number and pairs of heading and frequency under both identifiers.
 * References keeps a single index and builds it again at the first call after the input generation
 * has changed.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface_files/toolkit/kif_toolkit.h"
#include "response/app/file_read_internal.h"

namespace resp::rif {

bool Rec::found() const {
  return ierr == 0 || ierr == kif::kLongerThanBuffer || ierr == kif::kMoreRecords || ierr == kif::kLastRecord;
}

// Word numbers start at 1; a number outside the record gives 0, so a short record reads as if
// filled up with zeros.
float Rec::at(int k) const {
  return k >= 1 && k <= static_cast<int>(w.size()) ? w[static_cast<std::size_t>(k - 1)] : 0.0f;
}

int Rec::i(int k) const {
  const float v = at(k);
  // The bound lies below the largest int, 2147483647, so the rounded value fits; a NaN or an
  // infinity gives 0.
  if (!std::isfinite(v) || std::fabs(v) > 2.0e9f) return 0;
  return static_cast<int>(std::lround(v));
}

namespace {
// One zeroed buffer for every read, which do not nest: after a read the
// words it took are zeroed again (all of them where the read failed).
std::vector<float>& RecordWords() {
  static std::vector<float> words(kBuffer, 0.0f);
  return words;
}
}  // namespace

Rec Read(std::string_view kind, std::initializer_list<int> refs) {
  std::vector<float>& buffer = RecordWords();
  Rec r;
  int nw = 0;
  GRES73(kind, nw, refs.begin(), static_cast<int>(refs.size()), buffer.data(), kBuffer, r.ierr);
  // The clamp keeps a count below 0 or above kBuffer from moving the end outside the buffer; after
  // a failure the count is not used.
  const auto used = static_cast<std::ptrdiff_t>(r.found() ? std::clamp(nw, 0, kBuffer) : kBuffer);
  if (r.found()) r.w.assign(buffer.begin(), buffer.begin() + used);
  std::fill(buffer.begin(), buffer.begin() + used, 0.0f);
  return r;
}

int Count(std::string_view kind, int* size) {
  int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0, ierr = 0;
  GNRC73(kind, nrec, maxref, nref, ierr);
  if (ierr != 0) nrec = 0, maxref[0] = 0;
  if (size != nullptr) *size = nrec > 0 ? maxref[0] : 0;
  return nrec;
}

std::string Digits(int v) { return std::to_string(v); }

namespace {

struct Entry {
  int code = 0, id = 0;
  float value = 0;
};

void Build(Index& x) {
  int size = 0;
  const int nrec = Count("WDRESREF", &size);
  int seen = 0;
  // Every record is visited once; a sparse table is walked no further than
  // its last record.
  for (int ref = 1; ref <= size && seen < nrec; ++ref) {
    Rec r = Read("WDRESREF", {ref});
    if (r.ierr == kif::kOutsidePointerTable) break;
    if (r.ierr < 0) {
      x.status = r.ierr;
      return;
    }
    if (!r.found()) continue;
    ++seen;
    const int order = r.i(3), n = std::max(r.i(4), 0);
    // Made for a record of whatever order, so that a lookup can tell a first-order reference from
    // a missing one.
    SecondRef& s = x.second[ref];
    s.order = order;
    if (order == 2) {
      // Five words per entry from word 5: a record of 14 words holds two entries (5 to 9 and 10 to
      // 14), one of 13 words yields just the first.
      for (int e = 0; e < n && 5 + 5 * e + 4 <= static_cast<int>(r.w.size()); ++e) {
        const int at = 5 + 5 * e, code = r.i(at);
        if (code == 1) {
          s.head1 = r.at(at + 2), s.head2 = r.at(at + 4), s.has_head = true;
        } else if (code == 2) {
          s.freq1 = r.at(at + 2), s.freq2 = r.at(at + 4), s.has_freq = true;
        }
      }
      continue;
    }
    if (order != 1) continue;
    std::vector<Entry> es;
    for (int e = 0; e < n && 5 + 3 * e + 2 <= static_cast<int>(r.w.size()); ++e)
      es.push_back({r.i(5 + 3 * e), r.i(6 + 3 * e), r.at(7 + 3 * e)});
    // Distinct identifiers: the first entry of each code.
    for (int code : {1, 2}) {
      auto& list = code == 1 ? x.headings : x.frequencies;
      for (const Entry& e : es) {
        if (e.code != code) continue;
        if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return p.first == e.id; }))
          list.emplace_back(e.id, e.value);
        break;
      }
    }
    if (es.size() != 2) continue;
    for (int k = 0; k < 2; ++k) {
      const Entry& e = es[static_cast<std::size_t>(k)];
      const Entry& other = es[static_cast<std::size_t>(1 - k)];
      if (e.code != 1 && e.code != 2) continue;
      const bool heading = e.code == 1;
      // Codes 1 and 1 mark both identifiers bad; codes 1 and 2 file the pair twice, once under
      // each identifier.
      if (other.code != (heading ? 2 : 1)) {
        (heading ? x.bad_heading : x.bad_frequency)[e.id] = true;
        continue;
      }
      FirstRef f;
      f.ref = r.i(2);
      f.head_id = heading ? e.id : other.id;
      f.freq_id = heading ? other.id : e.id;
      f.head = heading ? e.value : other.value;
      f.freq = heading ? other.value : e.value;
      (heading ? x.by_heading : x.by_frequency)[e.id].push_back(f);
    }
  }
}

}  // namespace

const Index& References() {
  // The index and the input generation it was built for.
  struct Built {
    Index index;
    std::uint64_t generation = 0;
    bool built = false;
  };
  static Built b;
  if (!b.built || b.generation != kif::InputGeneration()) {
    b.index = Index{};
    Build(b.index);
    b.generation = kif::InputGeneration();
    // Set after a build that ended with a status too, so that one is not tried again before the
    // generation changes.
    b.built = true;
  }
  return b.index;
}

bool HeadingTransferable(int id) {
  const Index& x = References();
  if (x.bad_heading.count(id) != 0) return false;
  const auto refs = x.by_heading.find(id);
  return refs == x.by_heading.end() || refs->second.size() <= static_cast<std::size_t>(kMaxFrequencies);
}

}  // namespace resp::rif
