#include <algorithm>
#include <string>
#include <vector>

#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/context.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/stages.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/dump.h"
#include "fatigue/output/vtf.h"
#include "fatigue/reports/progress.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/reports/usage_summary.h"
#include "fatigue/run/check_steps_internal.h"
#include "fatigue/run/driver.h"
#include "fatigue/run/read_ahead_internal.h"
#include "fatigue/run/workers.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/install.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/work.h"
#include "frame/selections.h"
#include "interface_files/tables/eltype.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/wf_padded.h"

namespace sf {

using namespace drive;

namespace {

// One element of the run from its naming to its storing: what was read,
// what the check gives, and, when other threads compute, the check's own
// context and the messages of each step kept for the storing.
struct ElementJob {
  int member = 0;
  char name[8] = {};
  int type = 0, eclass = 0, isurf = 0, points = 0, npos = 0;
  int list[10] = {}, refs[27] = {};
  Inputs in;
  int status = 0;  // of the reading: not 0 ends the run at this element
  int iface = 0, ident[10] = {}, worst_sea = 0, worst_pos = 0, check_status = 0;
  float vtfv[10] = {}, worst = 0, worst_cycles = 0;
  // Kept while the run reads ahead: the object as its naming and as its
  // reading left it.
  CheckObject named, read;
  rt::MessageCapture naming, reading, computing;
  CheckContext context;
  bool done = true;
};

// Names element MEMBER and finds its positions.
void NameElement(const Run& run, int member, const DriverSettings& s, ElementJob& j) {
  RunParameters& p = run.par;
  j.member = member;
  p.check_object_record = member;
  SFMNAM(member, FText(j.name));
  p.check_object_name.set(FTrimBoth(std::string_view(j.name, 8)));
  int count = 0, ierr = 0;
  SFGMEM(member, count, j.type, j.refs, 27);
  p.check_object_number = ObjectNumber(std::string_view(j.name, 8), j.refs[0]);
  ELBCLS(j.type, j.eclass, ierr);
  j.points = count;
  j.isurf = 0;
  std::fill(j.list, j.list + 10, 0);
  SFEPOS(FCut(s.points, 8), j.type, j.isurf, p.element_side.view(), j.points, j.npos, j.list);
  p.NPOS = p.position_count = j.npos;
}

// Reads the element's inputs and stresses: its status, 0 when it can be
// computed.
int ReadElement(const Run& run, const DriverSettings& s, ElementJob& j) {
  RunParameters& p = run.par;
  const WaveEnvironment& e = run.env;
  const long long size = static_cast<long long>(j.npos) * e.NDIRP * e.NSEA * e.NOMG;
  int st = 0;
  if (size != D().size || p.check_object_index == 0) {
    D().size = size;
    AllocateWork(run, 2, 0, st);
    if (st == 0) AllocateWork(run, 4, 0, st);
    if (st != 0) return st;
  }
  int st5 = 0;
  AllocateWork(run, 5, std::max(p.lt_component_count, 1), st5);
  st = ReadObjectInputs(run, s, j.member, p.check_object_name.view(), std::string_view(j.name, 8), j.points, j.npos,
                        j.eclass, j.refs, j.in);
  if (st != 0) return st;
  std::fill(j.ident, j.ident + 10, 0);
  std::fill(j.vtfv, j.vtfv + 10, 0.0f);
  ReadElementCheck(j.type, j.in.scf, j.iface, st);
  return st;
}

void ComputeElement(ElementJob& j) {
  ComputeElementCheck(j.in.curve, j.in.pars.data(), j.in.factors, j.ident, j.worst, j.worst_cycles, j.worst_sea,
                      j.worst_pos, j.check_status);
  FlushStageTimes();
}

// The run's totals over the elements stored.
struct RunTotals {
  float run_max = 0;
  int progress = 0;
  CapTally cap;
};

// The moments, worst sea states and static stresses of the VTF component
// that the check of an unsaved run computed, where the long-term
// statistics read a component's records back: such a run stores none.
void VtfComponentAsRead(const Run& run) {
  const RunParameters& p = run.par;
  WorkArrays& w = run.work;
  int k = 0;
  for (int i = 1; i <= std::clamp(p.lt_component_count, 0, 10) && k == 0; ++i)
    if (p.lt_component_names[static_cast<size_t>(i - 1)] == p.vtf_run_component.view()) k = i;
  if (k < 1 || k > w.NLTC) return;
  const auto slot = [k](const auto& from, auto& to, size_t n) {
    const size_t at = n * static_cast<size_t>(k - 1);
    if (at + n <= from.size() && n <= to.size())
      std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), n, to.begin());
  };
  const size_t npos = static_cast<size_t>(std::max(w.NPOS, 0));
  slot(w.comp_moment_m0, w.comp_m0_read, static_cast<size_t>(std::max(w.NSEA, 0)) * npos);
  slot(w.comp_moment_m2, w.comp_m2_read, static_cast<size_t>(std::max(w.NSEA, 0)) * npos);
  slot(w.comp_max_sea_state, w.comp_max_sea_state_read, static_cast<size_t>(std::max(w.NDIRP, 0) + 1) * npos);
  slot(w.comp_static_stress, w.static_stress_read, npos);
}

// Stores the checked element and reports it: 0, or the status that ends
// the run.
int StoreElement(const Run& run, const DriverSettings& s, ElementJob& j, RunTotals& t) {
  if (StoppedBySignal()) return 1;
  RunParameters& p = run.par;
  int st = j.check_status;
  if (st == 0) CompleteElementCheck(j.type, j.vtfv, st);
  FlushStageTimes();
  if (st == 0 && TakeStoreFailure()) st = 1;
  if (st != 0) return st;
  const Worst r = WorstPosition(run, j.npos, j.list);
  t.cap.Add(run, j.npos, "element " + std::string(FTrimBoth(std::string_view(j.name, 8))));
  p.max_point = r.index;
  SFPUSE(CheckedUse(run, std::string_view(j.name, 8), r, s, j.isurf, j.in, j.eclass,
                    {j.worst, j.worst_cycles, j.worst_sea, j.worst_pos}),
         t.run_max, D().sea_max);
  if (p.vtf_unsaved_run) {
    int st8 = 0;
    if (p.check_object_index == 1) AllocateWork(run, 8, 1, st8);
    VtfComponentAsRead(run);
    VtfElementValues(run, j.member, p.position_count, j.isurf, 1, 1, j.list, s.life, j.vtfv, j.in.factors, j.in.scf,
                     st8);
  }
  if (s.elements >= 10 && p.check_kind == "ELEMENT ") ReportProgress(run, 1, ++t.progress, s.elements);
  return 0;
}

// The element loop on the run's thread: 0 at its end or a capacity stop,
// else the status that ended it.
int CheckElements(const Run& run, const std::vector<int>& members, const DriverSettings& s, RunTotals& t) {
  ElementJob j;
  for (const int member : members) {
    if (member <= 0) continue;
    NameElement(run, member, s, j);
    if (CapacityStop(run)) break;
    int st = ReadElement(run, s, j);
    if (st == 0) ComputeElement(j);
    if (st == 0) st = StoreElement(run, s, j, t);
    if (st != 0) return st;
  }
  return 0;
}

// The element loop with THREADS computing: the run's thread reads ahead in
// element order, in a context of its own, keeping the messages of each
// element; the elements are computed on the workers, each in a copy of the
// reading context; and the run's thread stores them in element order,
// delivering each element's messages where one thread would have written
// them, with the run parameters and the check's results of that element.
int CheckElementsOnThreads(const Run& run, const std::vector<int>& members, const DriverSettings& s, RunTotals& t,
                           int threads) {
  // The run as the reading sees it: parameters of its own, where it names
  // and reads the elements ahead, and the work arrays of its context.
  RunParameters par = run.par;
  CheckContext reader(CurrentContext());
  reader.par = &par;
  const Run reader_run{par, run.env, run.wave, reader.work};
  ReadAhead<ElementJob> ahead(threads, kAheadPerThread);
  size_t next = 0;
  bool reading = true;
  const auto read_next = [&] {
    while (next < members.size() && members[next] <= 0) ++next;
    if (next == members.size()) {
      reading = false;
      return;
    }
    ElementJob& j = ahead.Next();
    ReadAhead<ElementJob>::Read(
        reader, j,
        [&] {
          NameElement(reader_run, members[next++], s, j);
          j.named = Object(par);
        },
        [&] { j.status = ReadElement(reader_run, s, j); });
    j.read = Object(par);
    if (j.status == 0) {
      ReadAhead<ElementJob>::Copy(reader, j);
      ahead.Compute(j, ComputeElement);
    } else {
      reading = false;
    }
  };
  for (;;) {
    if (ahead.Refill())
      while (reading && ahead.Room()) read_next();
    if (ahead.Empty()) return 0;
    // The run stands at the oldest element: named, then read.
    ElementJob& j = ahead.Oldest();
    Object(run.par) = j.named;
    j.naming.Deliver();
    if (CapacityStop(run)) return 0;
    j.reading.Deliver();
    Object(run.par) = j.read;
    if (j.status != 0) return j.status;
    ahead.Computed(j);
    AdoptCheck(j.context, CurrentContext());
    if (const int status = StoreElement(run, s, j, t); status != 0) return status;
    ahead.Stored();
  }
}

}  // namespace

int ElementDriver(const Run& run) {
  RunParameters& p = run.par;
  DriverSettings s;
  int st = BeginCheck(run, s);
  if (st != 0) return st;
  const bool vtf = p.vtf_requested && !p.vtf_print_in_progress;
  if (vtf && p.lt_component_count > 1) {
    p.vtf_written_components[0] = p.vtf_chosen_components[0];
    p.vtf_written_component_count = 1;
  }
  if (vtf && !p.save_results && !FEqual(s.points, "HOTSPOTS")) {
    if (p.vtf_chosen_component_count > 0 && p.lt_component_count > 0) {
      for (int k = 0; k < std::min(p.lt_component_count, 10); ++k) {
        if (p.lt_component_names[static_cast<size_t>(k)] == p.vtf_chosen_components[0].view()) {
          p.vtf_run_component = p.vtf_chosen_components[0];
          p.vtf_written_components[0] = p.vtf_chosen_components[0];
          p.vtf_component_taken = 1;
          break;
        }
      }
    }
    p.vtf_unsaved_run = true;
    p.vtf_during_run = true;
    // A VTF file that cannot be begun is reported; the check goes on, but
    // the run's command did not do all its work.
    WriteVtf(run, 1, 1, 1, 1, 0, st);
    if (st != 0) rt::CountFailure();
  }
  p.run_phase.set("ANA");
  const std::vector<int> members = RunMembers(p.run_record, p.member_total);
  const auto cleanup = [] { FSMEND(); };
  RunTotals t;
  TakeStoreFailure();
  const int threads = CheckThreads();
  st = threads > 1 ? CheckElementsOnThreads(run, members, s, t, threads) : CheckElements(run, members, s, t);
  if (st != 0) {
    cleanup();
    return st;
  }
  // Finishing.
  p.run_phase.set("POS");
  MSGPUT(" ");
  MSGPUT("Fatigue check completed - Sorting Results.......: Please Wait");
  MSGUSE(0);
  KeepRunNote(p.run_record, t.cap.Note(false, s.rainflow));
  if (SFHUSE("MEMBER", p.run_record, t.run_max, D().sea_max) != 0) {
    cleanup();
    return 1;
  }
  if (vtf) {
    if (p.save_results) MarkTime(p);
    StepMark(p, 13) = StepMark(p, 36);
    WriteVtf(run, 1, p.save_results ? 0 : 3, 1, 1, 1, st);
    if (st != 0) rt::CountFailure();
    p.vtf_requested = false;
  }
  FinishDump(run);
  cleanup();
  return 0;
}

}  // namespace sf
