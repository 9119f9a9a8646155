// The routines a fatigue run calls in the libraries above it (the result
// printing, the hotspot and selection commands, the result files): each is
// a hook that the owning library sets at start-up. A hook not set reports
// "<name> not built yet" (severity 2) and gives status 1; the caller then
// treats the step as failed.
//
// InstallRunHooks sets the engine's hooks that this library serves: the
// result-case access and the result store.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

namespace sf {

// Stores ("PUT") or fetches (any other action) the run NAME (8, right-
// adjusted in place) with its text (72), check-point kind (8), method
// (16), check type (16), load set (16), store threshold, calculation
// method (20), SPECTRA (four slots of 20 one after the other, 80),
// design life, reference system (72) and failure level.
using RunRecordRoutine = void (*)(std::string_view action, FText name, FText text, FText points, FText method,
                                  FText type, FText load_set, float& threshold, FText calculation, FText spectra,
                                  float& life, FText reference, float& failure);
// Sorts the usage-factor records and prints the highest usage factors of
// the run at RUN_RECORD; KIND "MEMBER" or "HOTSPOTS". The two scales in:
// the run's largest values; out: the scales used.
using HighestUseRoutine = void (*)(std::string_view kind, int run_record, float& use_scale, float& sea_scale);
// Progress of a loop over the elements: COUNT from 1 to TOTAL.
using ProgressRoutine = void (*)(int case_number, int count, int total);
// The results-database capacity check; MODE "run", "pos" or "del". FLAG
// positive: the next element or hotspot does not fit.
using CapacityRoutine = void (*)(std::string_view mode, int& flag);
// Deletes the run NAME (right-adjusted in 8) with all that belongs to it.
using DeleteRunRoutine = void (*)(std::string_view name, int& status);
// Begins (1, 1, 1, 1, 0) or finishes (1, mode, 1, 1, 1) the VTF file of
// the run's element results.
using VtfFileRoutine = void (*)(int a, int b, int c, int d, int e, int& status);
// Writes the long-term results of one element to the VTF file.
using VtfLongTermRoutine = void (*)(int member_record, int npos, int surface, int pass, int column,
                                    const int* positions, float life, const float* values, const float* thick,
                                    const float* scf, int& status);
// Writes the fatigue-results dump of the stored run.
using ResultDumpRoutine = void (*)(int& status);

void SetRunRecord(RunRecordRoutine f);
void SetHighestUse(HighestUseRoutine f);
void SetProgress(ProgressRoutine f);
void SetCapacityCheck(CapacityRoutine f);
void SetRunDeletion(DeleteRunRoutine f);
void SetVtfFile(VtfFileRoutine f);
void SetVtfLongTerm(VtfLongTermRoutine f);
void SetResultDump(ResultDumpRoutine f);

// Sets the engine's result-case access (SFGRES) and result store (SFDSPG
// "PUT"). Called once at start-up.
void InstallRunHooks();

// Whether a result store of the engine failed since the last call (the
// engine goes on after a failed store; the drivers end the run on it).
bool TakeStoreFailure();

// All hooks unset, no store failure pending.
void ResetRunHooksForTests();

// The calls through the hooks, named as the routines they reach. Each
// returns 0 when the hook ran, 1 when it is not set (reported; an output
// STATUS or FLAG is then 1 as well).
namespace up {
int SFRUNR(std::string_view action, FText name, FText text, FText points, FText method, FText type, FText load_set,
           float& threshold, FText calculation, FText spectra, float& life, FText reference, float& failure);
int SFHUSE(std::string_view kind, int run_record, float& use_scale, float& sea_scale);
int SFPROG(int case_number, int count, int total);
int SFCAPC(std::string_view mode, int& flag);
int SFDRUN(std::string_view name, int& status);
int SFVTFF(int a, int b, int c, int d, int e, int& status);
int SFVTFL(int member_record, int npos, int surface, int pass, int column, const int* positions, float life,
           const float* values, const float* thick, const float* scf, int& status);
int SFPDMP(int& status);
}  // namespace up

}  // namespace sf
