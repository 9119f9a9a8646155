/*
 * Turns a RUN record into an object that can read its own results. Open finds the record by name,
 * lets FetchRun lay the saved values over a copy of the base parameters, then fills the
 * environment, binds the wave view to it and allocates the arrays. When a step fails, Open returns
 * null and the half-built object is destroyed. ReadResults then needs only a checked object's
 * record and number, which stay in the parameters as part of the key.
 */
#include "fatigue/run_store/stored_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/slot_map.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/work.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

// Slots of the saved integers and texts that hold the element-type summary.
constexpr int kSummaryFirst = 33, kSummaryLast = 96;
constexpr int kTypeCountsFirst = 297, kTypeCountsLast = 306;
constexpr int kKeywordsFirst = 7;
constexpr int kSavedInts = 650, kSavedTexts = 100, kTextLen = 72;

// The number of entries of the dynamic array FIELD of run REC.
int Entries(Fld field, int rec) {
  int n = 0;
  if (field.ok) DEDYNE(field.tab, rec, field.fld, n);
  return n > 0 ? n : 0;
}

template <int N>
void Get(Fld f, int rec, Chars<N>& t) {
  // A field that is not found leaves T as it was, so a parameter such as the check kind then keeps
  // the caller's value.
  if (f.ok) t.set(Text(f, rec, N));
}

}  // namespace

bool FetchRun(int rec, RunParameters& p, RunDescription& run) {
  DataSetGuard guard(2);
  const Fld nam = F("RUN.NAM");
  // What the run computed with: its own definitions, as its record holds
  // them, and the life and failure level its outputs take.
  {
    // Each refusal comes before CopySlots, the first write to P, so a new check belongs in this
    // block if a false return is to leave P and RUN untouched.
    RunParameters own = p;
    if (!RunRecord("GET", rec, own)) return false;
    const std::string owner = "run " + std::string(FTrimBoth(Text(nam, rec, 8)));
    if (!SavedRealFinite(owner, "the design fatigue life", Real(F("RUN.DFL"), rec)) ||
        !SavedRealFinite(owner, "the failure level", Real(F("RUN.FLV"), rec)))
      return false;
    CopySlots(Holds::kRunDefinition, own, p);
  }
  p.run_record = rec;
  Get(nam, rec, run.name);
  Get(F("RUN.TXT"), rec, run.text);
  Get(F("RUN.COD"), rec, run.method);
  Get(F("RUN.TYP"), rec, run.check_type);
  Get(F("RUN.LSN"), rec, run.load_set);
  run.store_threshold = Real(F("RUN.STR"), rec);
  Get(F("RUN.FCM"), rec, run.calculation);
  const std::vector<std::string> spectra = Texts(F("RUN.WSP"), rec, 20, 4);
  for (size_t i = 0; i < spectra.size() && i < run.spectra.size(); ++i) run.spectra[i].set(spectra[i]);
  p.weibull_parameters_switch = Int(F("RUN.WBL"), rec);
  run.design_life = Real(F("RUN.DFL"), rec);
  Get(F("RUN.CRS"), rec, run.reference_system);
  run.failure_level = Real(F("RUN.FLV"), rec);
  Get(F("RUN.CHK"), rec, p.check_kind);
  Get(F("RUN.FCP"), rec, run.check_points);
  Get(F("RUN.FCS"), rec, p.element_side);

  // The element-type summary from the saved integers and texts.
  std::vector<int> sizes = Ints(F("RUN.IRZ"), rec, 4);
  sizes.resize(4, 0);
  const std::vector<int> ints = Ints(F("RUN.IRS"), rec, std::min(std::max(sizes[0], 0), kSavedInts));
  // Slots count from 1, so slot 33 is ints[32]; a slot past the saved integers gives 0, which
  // overwrites what the base parameters held.
  auto saved = [&](int slot) { return slot <= static_cast<int>(ints.size()) ? ints[slot - 1] : 0; };
  for (int slot = kSummaryFirst; slot <= kSummaryLast; ++slot)
    p.element_type_block[static_cast<size_t>(slot - kSummaryFirst)] = saved(slot);
  // These slots keep their distance from slot 33: 297 to 306 land at indexes 264 to 273, and
  // indexes 64 to 263 stay as they were.
  for (int slot = kTypeCountsFirst; slot <= kTypeCountsLast; ++slot)
    p.element_type_block[static_cast<size_t>(slot - kSummaryFirst)] = saved(slot);
  const std::vector<std::string> texts =
      Texts(F("RUN.TRS"), rec, kTextLen, std::min(std::max(sizes[3], 0), kSavedTexts));
  for (int i = 0; i < static_cast<int>(p.element_block_names.size()); ++i) {
    const int slot = kKeywordsFirst + i;
    p.element_block_names[static_cast<size_t>(i)].set(
        slot <= static_cast<int>(texts.size()) ? std::string_view(texts[slot - 1]).substr(0, 20) : "");
  }

  // The probability exponents: only their leading positive values count.
  if (p.lt_response_switch) {
    p.lt_probability_switch = true;
    // Without a leading positive exponent the response itself is switched off, so a run that keeps
    // the switch on has at least one exponent.
    if (p.lt_exponent_count <= 0 || p.lt_exponents[0] <= 0) {
      p.lt_exponent_count = 0;
      p.lt_probability_switch = false;
      p.lt_response_switch = false;
    } else {
      // Counting stops at the first value that is not positive and at five: a count of 4 over 8,
      // 6, 0, 3 becomes 2.
      int n = 0;
      while (n < std::min(p.lt_exponent_count, 5) && p.lt_exponents[static_cast<size_t>(n)] > 0) ++n;
      p.lt_exponent_count = n;
    }
  }

  p.elements_so_far = Entries(F("RUN.MEM"), rec);
  p.list_block_count = AddressBlocks(p.elements_so_far);
  if (p.check_kind == "HOTSPOT") {
    p.hotspot_count = Entries(F("RUN.HOT"), rec);
    p.list_block_count = AddressBlocks(p.hotspot_count);
  }
  return true;
}

std::unique_ptr<StoredRun> StoredRun::Open(std::string_view name, const RunParameters& base, int& status) {
  status = -1;
  std::unique_ptr<StoredRun> r(new StoredRun());
  RunParameters& p = r->par_;
  p = base;
  p.run_name.set(Right(name, 8));
  int rec = -1;
  {
    DataSetGuard guard(2);
    rec = FindText(F("RUN.NAM"), p.run_name.view());
  }
  if (rec < 1 || !FetchRun(rec, p, r->description_)) return nullptr;
  status = ReadRunEnvironment(p.run_name.view(), r->env_);
  // Status 1 is the one outcome with a fallback; any other nonzero status, from either call, ends
  // the opening.
  if (status == 1) status = CurrentEnvironment(r->env_);
  if (status != 0) return nullptr;
  BindWaveView(r->env_, r->wave_);
  p.NPOS = p.position_count = kMostPositions;
  const Run run = r->run();
  for (int group : {2, 4}) {
    AllocateWork(run, group, 0, status);
    if (status != 0) return nullptr;
  }
  return r;
}

int StoredRun::ReadResults(int record, int number) {
  par_.check_object_record = record;
  par_.check_object_number = number;
  // GetResults leaves the status alone on success, so it has to start at 0.
  int status = 0;
  GetResults(run(), status);
  return status;
}

}  // namespace sf
