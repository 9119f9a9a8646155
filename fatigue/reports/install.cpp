#include "fatigue/reports/install.h"

#include <string_view>

#include "fatigue/run_store/engine_hooks.h"
#include "fatigue/reports/added_fatigue.h"
#include "fatigue/reports/data_print.h"
#include "fatigue/reports/print_run.h"
#include "fatigue/reports/progress.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/reports/usage_summary.h"
#include "runtime/registry/jumvel.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

template <int N>
void In(Chars<N>& to, FText from) {
  to.set(from.view());
}
template <int N>
void Out(FText to, const Chars<N>& from) {
  to.assign(from.view());
}

// SFRUNR on the texts of the callers below.
void RunRecordOnTexts(std::string_view action, FText name, FText text, FText points, FText method, FText type,
                      FText load_set, float& threshold, FText calculation, FText spectra, float& life, FText reference,
                      float& failure) {
  RunDescription d;
  In(d.name, name);
  In(d.text, text);
  In(d.check_points, points);
  In(d.method, method);
  In(d.check_type, type);
  In(d.load_set, load_set);
  d.store_threshold = threshold;
  In(d.calculation, calculation);
  for (int i = 0; i < 4; ++i) In(d.spectra[static_cast<size_t>(i)], spectra.sub(20 * i + 1, 20 * i + 20));
  d.design_life = life;
  In(d.reference_system, reference);
  d.failure_level = failure;
  SFRUNR(action, d);
  // The name is right-adjusted in the caller's field, whatever its length.
  name.assign(d.name.trimmed());
  WFEDIT(name, "R");
  Out(text, d.text);
  Out(points, d.check_points);
  Out(method, d.method);
  Out(type, d.check_type);
  Out(load_set, d.load_set);
  threshold = d.store_threshold;
  Out(calculation, d.calculation);
  for (int i = 0; i < 4; ++i) Out(spectra.sub(20 * i + 1, 20 * i + 20), d.spectra[static_cast<size_t>(i)]);
  life = d.design_life;
  Out(reference, d.reference_system);
  failure = d.failure_level;
}

void HighestUse(std::string_view kind, int run, float& scale, float& sea_scale) { SFHUSE(kind, run, scale, sea_scale); }

}  // namespace

void InstallReports() {
  AIRGCB(1, rt::AsRoutine(&SFPRIU), "SFPRIU");
  AIRGCB(1, rt::AsRoutine(&SFPRAD), "SFPRAD");
  AIRGCB(1, rt::AsRoutine(&SFPRIF), "SFPRIF");
  SetRunRecord(&RunRecordOnTexts);
  SetHighestUse(&HighestUse);
  SetProgress(&SFPROG);
}

}  // namespace sf
