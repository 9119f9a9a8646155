#include "fatigue/reports/run_record.h"

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/run_store/lists.h"
#include "frame/state.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

template <int N>
void Put(Fld f, int rec, Chars<N>& t) {
  if (f.ok) SetText(f, rec, t.view(), N);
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
  const int rec = FindText(F("RUN.NAM"), run.name.view());
  if (rec < 1 || !FetchRun(rec, p, run)) {
    p.run_record = -1;
    return;
  }
  frm::SetSessionIndex(Int(F("RUN.KEY"), rec));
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
