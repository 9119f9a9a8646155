/*
 * Connects the engine to the run store and to routines registered at run time. InstallRunHooks
 * gives the engine its case reader and result store, while the Set functions fill a shared table
 * of function pointers. The functions in namespace up forward to that table, and report a message
 * and return 1 when their entry is still null. A failed store is remembered in the same table
 * until TakeStoreFailure collects it.
 */
#include "fatigue/run_store/engine_hooks.h"

#include <string>

#include "fatigue/run_store/cases.h"
#include "fatigue/run_store/results.h"
#include "fatigue/engine/check.h"
#include "runtime/messages/messag.h"

namespace sf {

namespace {

// A null pointer marks a routine not registered yet. store_failed sits beside the pointers, so
// resetting the table clears it too.
struct RunHooks {
  RunRecordRoutine run_record = nullptr;
  HighestUseRoutine highest_use = nullptr;
  ProgressRoutine progress = nullptr;
  CapacityRoutine capacity = nullptr;
  DeleteRunRoutine delete_run = nullptr;
  VtfFileRoutine vtf_file = nullptr;
  VtfLongTermRoutine vtf_long_term = nullptr;
  ResultDumpRoutine result_dump = nullptr;
  bool store_failed = false;
};

// Built on first use, so a hook can be set during static initialization of another source file
// without depending on the order.
RunHooks& H() {
  static RunHooks h;
  return h;
}

// Reports an unset hook; true when F is unset.
template <class F>
bool Missing(F f, std::string_view name) {
  if (f != nullptr) return false;
  MSGPUT(std::string(name) + " not built yet");
  MSGUSE(2);
  return true;
}

// Adapts SFGRES to the engine's signature: the case name goes into a local buffer and is dropped,
// and the flags telling which wave values were given are not requested.
void ReadCase(int irec, int& kind, int& icmplx, int& iresult, float& dir, float& omega, float& enc, int& status) {
  char name[8];
  SFGRES(irec, kind, icmplx, iresult, FText(name), dir, omega, enc, status);
}

// Stores only for component 0 and leaves STATUS untouched for others. The component records are
// written only after SFDSPG succeeds, and a failure of either step sets the flag, which later
// successful stores do not clear.
void StoreResults(int component, int& status) {
  if (component != 0) return;
  SFDSPG("PUT", status);
  if (status == 0) SFDSLT("PUT", component, status);
  if (status != 0) H().store_failed = true;
}

}  // namespace

void SetRunRecord(RunRecordRoutine f) { H().run_record = f; }
void SetHighestUse(HighestUseRoutine f) { H().highest_use = f; }
void SetProgress(ProgressRoutine f) { H().progress = f; }
void SetCapacityCheck(CapacityRoutine f) { H().capacity = f; }
void SetRunDeletion(DeleteRunRoutine f) { H().delete_run = f; }
void SetVtfFile(VtfFileRoutine f) { H().vtf_file = f; }
void SetVtfLongTerm(VtfLongTermRoutine f) { H().vtf_long_term = f; }
void SetResultDump(ResultDumpRoutine f) { H().result_dump = f; }

void InstallRunHooks() {
  SetCaseAccess(&ReadCase);
  SetResultStore(&StoreResults);
}

// Reading the flag also clears it, so each failure is seen by one caller only.
bool TakeStoreFailure() {
  const bool failed = H().store_failed;
  H().store_failed = false;
  return failed;
}

void ResetRunHooksForTests() { H() = RunHooks(); }

namespace up {

// A return of 0 means only that the hook was called; its own outcome comes back through the
// reference arguments. When the hook is unset, those arguments keep their values.
int SFRUNR(std::string_view action, FText name, FText text, FText points, FText method, FText type, FText load_set,
           float& threshold, FText calculation, FText spectra, float& life, FText reference, float& failure) {
  if (Missing(H().run_record, "SFRUNR")) return 1;
  H().run_record(action, name, text, points, method, type, load_set, threshold, calculation, spectra, life, reference,
                 failure);
  return 0;
}

int SFHUSE(std::string_view kind, int run_record, float& use_scale, float& sea_scale) {
  if (Missing(H().highest_use, "SFHUSE")) return 1;
  H().highest_use(kind, run_record, use_scale, sea_scale);
  return 0;
}

int SFPROG(int case_number, int count, int total) {
  if (Missing(H().progress, "SFPROG")) return 1;
  H().progress(case_number, count, total);
  return 0;
}

// Here the unset case also puts 1 in the output argument, so a caller that looks only at FLAG
// notices it. The functions below do the same with STATUS.
int SFCAPC(std::string_view mode, int& flag) {
  if (Missing(H().capacity, "SFCAPC")) return flag = 1;
  H().capacity(mode, flag);
  return 0;
}

int SFDRUN(std::string_view name, int& status) {
  if (Missing(H().delete_run, "SFDRUN")) return status = 1;
  H().delete_run(name, status);
  return 0;
}

int SFVTFF(int a, int b, int c, int d, int e, int& status) {
  if (Missing(H().vtf_file, "SFVTFF")) return status = 1;
  H().vtf_file(a, b, c, d, e, status);
  return 0;
}

int SFVTFL(int member_record, int npos, int surface, int pass, int column, const int* positions, float life,
           const float* values, const float* thick, const float* scf, int& status) {
  if (Missing(H().vtf_long_term, "SFVTFL")) return status = 1;
  H().vtf_long_term(member_record, npos, surface, pass, column, positions, life, values, thick, scf, status);
  return 0;
}

int SFPDMP(int& status) {
  if (Missing(H().result_dump, "SFPDMP")) return status = 1;
  H().result_dump(status);
  return 0;
}

}  // namespace up

}  // namespace sf
