#include "fatigue/reports/run_record.h"

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/slot_map.h"
#include "fatigue/run_store/lists.h"
#include "frame/state.h"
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
void Put(Fld f, int rec, Chars<N>& t) {
  if (f.ok) SetText(f, rec, t.view(), N);
}
template <int N>
void Get(Fld f, int rec, Chars<N>& t) {
  if (f.ok) t.set(Text(f, rec, N));
}

void Store(RunParameters& p, RunDescription& run) {
  const Fld nam = F("RUN.NAM");
  if (!nam.ok) return;
  int rec = -1, ierr = 0;
  DERECN(nam.tab, rec, ierr);
  if (ierr != 0 || rec < 1) return;
  p.run_record = rec;
  p.run_count = Count(nam);
  WFEDIT(run.name.text(), "R");

  Put(nam, rec, run.name);
  Put(F("RUN.TXT"), rec, run.text);
  Put(F("RUN.COD"), rec, run.method);
  Put(F("RUN.TYP"), rec, run.check_type);
  Put(F("RUN.LSN"), rec, run.load_set);
  SetReal(F("RUN.STR"), rec, run.store_threshold);
  SetInt(F("RUN.KEY"), rec, frm::SessionIndex());
  Put(F("RUN.FCM"), rec, run.calculation);
  std::vector<std::string> spectra;
  for (Chars<20>& s : run.spectra) spectra.emplace_back(s.view());
  SetTexts(F("RUN.WSP"), rec, spectra, 20);
  SetInt(F("RUN.WBL"), rec, p.weibull_parameters_switch);
  SetReal(F("RUN.DFL"), rec, run.design_life);
  Put(F("RUN.CRS"), rec, run.reference_system);
  SetReal(F("RUN.FLV"), rec, run.failure_level);
  Put(F("RUN.CHK"), rec, p.check_kind);
  Put(F("RUN.FCP"), rec, run.check_points);
  Put(F("RUN.FCS"), rec, p.element_side);
  if (p.lt_exponent_count > 0) SetInts(F("RUN.SPE"), rec, p.lt_exponents);
  int st = 0;
  ElementTypeSummary(p, st);
  RunRecord("PUT", rec, p);
}

void Fetch(RunParameters& p, RunDescription& run) {
  WFEDIT(run.name.text(), "R");
  const Fld nam = F("RUN.NAM");
  const int rec = FindText(nam, run.name.view());
  p.run_record = rec;
  if (rec < 1) {
    p.run_record = -1;
    return;
  }
  // What the run computed with: its own definitions, as its record holds
  // them.
  {
    RunParameters own = p;
    if (!RunRecord("GET", rec, own)) {
      p.run_record = -1;
      return;
    }
    CopySlots(Holds::kRunDefinition, own, p);
  }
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
  frm::SetSessionIndex(Int(F("RUN.KEY"), rec));
  Get(F("RUN.CHK"), rec, p.check_kind);
  Get(F("RUN.FCP"), rec, run.check_points);
  Get(F("RUN.FCS"), rec, p.element_side);

  // The element-type summary from the saved integers and texts.
  std::vector<int> sizes = Ints(F("RUN.IRZ"), rec, 4);
  sizes.resize(4, 0);
  const std::vector<int> ints = Ints(F("RUN.IRS"), rec, std::min(std::max(sizes[0], 0), kSavedInts));
  auto saved = [&](int slot) { return slot <= static_cast<int>(ints.size()) ? ints[slot - 1] : 0; };
  for (int slot = kSummaryFirst; slot <= kSummaryLast; ++slot)
    p.element_type_block[static_cast<size_t>(slot - kSummaryFirst)] = saved(slot);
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
    if (p.lt_exponent_count <= 0 || p.lt_exponents[0] <= 0) {
      p.lt_exponent_count = 0;
      p.lt_probability_switch = false;
      p.lt_response_switch = false;
    } else {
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
}

}  // namespace
}  // namespace sf

void sf::RunDescriptionRecord(RunParameters& p, std::string_view action, RunDescription& run) {
  if (FEqual(action, "PUT")) {
    Store(p, run);
  } else {
    Fetch(p, run);
  }
}

void SFRUNR(std::string_view action, sf::RunDescription& run) { sf::RunDescriptionRecord(sf::RunPar(), action, run); }
