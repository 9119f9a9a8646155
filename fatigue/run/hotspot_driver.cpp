#include <algorithm>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/context.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/stages.h"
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
#include "runtime/text/wf_padded.h"

namespace sf {

using namespace drive;

namespace {

// Whether a hotspot run has hotspots to check: told when none exists or
// none is active.
bool HotspotsToCheck() {
  DataSetGuard guard(2);
  const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
  int active = 0;
  if (nme.ok)
    for (int r = Next(nme, -1); r > 0; r = Next(nme, r))
      if (Text(sta, r, 12) == "ACTIVE      ") ++active;
  if (active > 0) return true;
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("Cannot Execute Hotspot Fatigue Check.");
  MSGATX(1, !nme.ok || Count(nme) == 0 ? "NO Hotpots are present!!!" : "NO Hotpots are active!!!");
  MSGUSE(1);
  return false;
}

// The K-factors of the element that holds hotspot HOT_RECORD into F; not
// given when that element is not in the model.
void HotspotFactors(int hot_record, const DriverSettings& s, CheckOptions::HotFactors& f) {
  f = CheckOptions::HotFactors();
  DataSetGuard guard(2);
  const int member = ElementMember(Text(F("HOT.ELH"), hot_record, 12));
  if (member == -1) return;
  MemberFactors(member, s.shell, f.scf);
  f.given = true;
}

}  // namespace

namespace {

// The walk over the hotspots' points as far as read: the point reached,
// whether the walk has begun, the hotspots and points begun.
struct HotspotWalk {
  HotspotPoints points;
  HotspotPoint at;
  bool begun = false;
  int number = 0, started = 0;
};

// What naming the next point found: a point to check, the walk's end, or
// no hotspot to check.
enum class Named { kPoint, kEnd, kNone };

// One point of the walk from its naming to its storing, as ElementJob.
struct PointJob {
  Named named_as = Named::kPoint;
  int member = 0, hot_record = 0, number = 0, point_index = 1;
  std::string hot_name;
  char name[8] = {};
  int count = 0, type = 0, eclass = 0, refs[27] = {};
  bool first = false;  // the run's first point
  Inputs in;
  int status = 0;  // of the reading: not 0 ends the run at this point
  int iface = 0, ident[1] = {}, worst_sea = 0, worst_pos = 0, check_status = 0;
  float worst = 0, worst_cycles = 0;
  CheckObject named, read;
  rt::MessageCapture naming, reading, computing;
  CheckContext context;
  // Computed on a worker: alone, or with the point before it, whose
  // amplitudes it takes.
  bool on_workers = false, with_previous = false, done = true;
};

// Names the next point of the walk whose element is in the model and of a
// type checked, reporting the points skipped.
Named NamePoint(RunParameters& p, HotspotWalk& k, PointJob& j) {
  if (!k.begun) {
    if (!HotspotsToCheck()) return Named::kNone;
    k.begun = true;
  }
  for (;;) {
    if (!k.points.Next(k.at)) {
      p.point_index = 1;
      return Named::kEnd;
    }
    p.point_index = k.at.index;
    if (k.at.index == 2) ++k.number;
    std::string hot_name;
    {
      DataSetGuard guard(2);
      hot_name = Text(F("HOT.NME"), k.at.record, 12);
    }
    if (k.at.member == -1) {
      // A point whose element is missing is skipped; the walk goes on.
      p.check_object_name.set(k.at.element);
      MSGPUT("Element");
      MSGATX(1, FTrimBoth(k.at.element));
      MSGATX(1, "of hotspot");
      MSGATX(1, FTrimBoth(hot_name));
      MSGATX(1, "is not in the model; the point is skipped.");
      MSGUSE(1);
      continue;
    }
    p.check_object_record = k.at.record;
    p.check_object_name.set(FTrimBoth(hot_name));
    p.check_object_number = p.point_index;
    if (!k.at.checked) continue;
    j.member = k.at.member;
    j.hot_record = k.at.record;
    j.hot_name = hot_name;
    j.number = k.number;
    j.point_index = p.point_index;
    SFMNAM(j.member, FText(j.name));
    int ierr = 0;
    SFGMEM(j.member, j.count, j.type, j.refs, 27);
    ELBCLS(j.type, j.eclass, ierr);
    j.first = ++k.started == 1;
    p.NPOS = p.position_count = 1;
    return Named::kPoint;
  }
}

// Reads the point's inputs and stresses: its status, 0 when it can be
// computed.
int ReadPoint(const Run& run, const DriverSettings& s, PointJob& j) {
  int st = 0;
  if (j.first) {
    const int nltc = std::max(run.par.lt_component_count, 1);
    AllocateWork(run, 2, 0, st);
    if (st == 0) AllocateWork(run, 4, 0, st);
    if (st == 0) AllocateWork(run, 5, nltc, st);
    if (st == 0) AllocateWork(run, 6, nltc, st);
    if (st != 0) return st;
  }
  st = ReadObjectInputs(run, s, j.member, std::string_view(j.name, 8), std::string_view(j.name, 8), j.count,
                        std::min(j.count, 10), j.eclass, j.refs, j.in);
  if (st != 0) return st;
  Check().hot_kind = j.point_index;
  Check().hot_record = j.hot_record;
  Check().hot_name = FPadded(j.hot_name, 12);
  HotspotFactors(j.hot_record, s, Check().hot_factors);
  ReadHotspotCheck(j.type, j.in.scf, j.iface, st);
  return st;
}

void ComputePoint(PointJob& j) {
  ComputeHotspotCheck(j.in.curve, j.in.pars.data(), j.in.factors, j.ident, j.worst, j.worst_cycles, j.worst_sea,
                      j.worst_pos, j.check_status);
  FlushStageTimes();
}

// The hotspot run's totals over the points stored, and the hotspot records
// of those not yet appended to the run.
struct PointTotals {
  float run_max = 0;
  int stored = 0;
  std::vector<int> batch;
  CapTally cap;
};

// Stores the checked point and reports it: 0, or the status that ends the
// run.
int StorePoint(const Run& run, const DriverSettings& s, PointJob& j, PointTotals& t) {
  if (StoppedBySignal()) return 1;
  const RunParameters& p = run.par;
  int st = j.check_status;
  if (st == 0) CompleteHotspotCheck(j.type, st);
  FlushStageTimes();
  if (st == 0 && TakeStoreFailure()) st = 1;
  if (st != 0) return st;
  const Worst r = WorstPosition(run, 1, nullptr);
  t.cap.Add(run, 1, "hotspot " + std::string(FTrimBoth(j.hot_name)));
  UseValues v = CheckedUse(run, std::string_view(j.name, 8), r, s, j.iface, j.in, j.eclass,
                           {j.worst, j.worst_cycles, j.worst_sea, j.worst_pos});
  v.position = j.point_index;
  v.hot_record = j.hot_record;
  v.point_number = j.number;
  v.point_index = j.point_index;
  SFPUSE(v, t.run_max, D().sea_max);
  ++t.stored;
  t.batch.push_back(j.hot_record);
  if (t.batch.size() == 1000) {
    SFRADR("HOT", p.run_record, t.batch.data(), 1000);
    t.batch.clear();
  }
  return 0;
}

// The point loop on the run's thread: 0 at its end or a capacity stop,
// else the status that ended it.
int CheckPoints(const Run& run, HotspotWalk& k, const DriverSettings& s, PointTotals& t) {
  PointJob j;
  for (;;) {
    const Named named = NamePoint(run.par, k, j);
    if (named == Named::kNone) return 1;
    if (named == Named::kEnd || CapacityStop(run)) return 0;
    int st = ReadPoint(run, s, j);
    if (st == 0) ComputePoint(j);
    if (st == 0) st = StorePoint(run, s, j, t);
    if (st != 0) return st;
  }
}

// The point loop with THREADS computing, as CheckElementsOnThreads. A
// point that computes from what the points before it left (the hotspot
// from its 3t/2 point's amplitudes) is computed on a worker right after the
// point before it when that point makes all it takes, else on the run's
// thread in its turn, after the point before it is stored.
int CheckPointsOnThreads(const Run& run, HotspotWalk& k, const DriverSettings& s, PointTotals& t, int threads) {
  // The run as the reading sees it, as in CheckElementsOnThreads.
  RunParameters par = run.par;
  CheckContext reader(CurrentContext());
  reader.par = &par;
  const Run reader_run{par, run.env, run.wave, reader.work};
  ReadAhead<PointJob> ahead(threads, kAheadPerThread);
  bool reading = true;
  // A point read whose computing waits for the point after it.
  PointJob* held = nullptr;
  const auto compute_held = [&] {
    if (held != nullptr) ahead.Compute(*held, ComputePoint);
    held = nullptr;
  };
  const auto read_next = [&] {
    PointJob& j = ahead.Next();
    j.named_as = Named::kPoint;
    j.status = 0;
    ReadAhead<PointJob>::Read(
        reader, j,
        [&] {
          j.named_as = NamePoint(par, k, j);
          j.named = Object(par);
        },
        [&] {
          if (j.named_as == Named::kPoint) j.status = ReadPoint(reader_run, s, j);
        });
    j.read = Object(par);
    j.on_workers = j.with_previous = false;
    if (j.named_as != Named::kPoint || j.status != 0) {
      reading = false;
      compute_held();
      return;
    }
    ReadAhead<PointJob>::Copy(reader, j);
    j.on_workers = !HotspotCheckNeedsCarry(j.context);
    if (j.on_workers) {
      compute_held();
      if (HotspotCheckMakesCarry(j.context)) {
        held = &j;
      } else {
        ahead.Compute(j, ComputePoint);
      }
    } else if (held != nullptr) {
      ahead.ComputePair(*held, j, ComputePoint, CarryHotspotCheck);
      held = nullptr;
      j.with_previous = true;
    }
  };
  for (;;) {
    if (ahead.Refill())
      while (reading && ahead.Room()) read_next();
    if (ahead.Empty()) return 0;
    PointJob& j = ahead.Oldest();
    if (&j == held) compute_held();
    // The run stands at the oldest point: named, then read.
    Object(run.par) = j.named;
    j.naming.Deliver();
    if (j.named_as == Named::kNone) return 1;
    if (j.named_as == Named::kEnd || CapacityStop(run)) return 0;
    j.reading.Deliver();
    Object(run.par) = j.read;
    if (j.status != 0) return j.status;
    if (j.on_workers || j.with_previous) {
      // Computed with the point before it: done when that one was.
      if (j.with_previous) {
        j.computing.Deliver();
      } else {
        ahead.Computed(j);
      }
      CarryHotspotCheck(CurrentContext(), j.context);
    } else {
      CarryHotspotCheck(CurrentContext(), j.context);
      const ContextScope in(j.context);
      ComputePoint(j);
    }
    AdoptCheck(j.context, CurrentContext());
    if (const int status = StorePoint(run, s, j, t); status != 0) return status;
    ahead.Stored();
  }
}

}  // namespace

int HotspotDriver(const Run& run) {
  RunParameters& p = run.par;
  DriverSettings s;
  int st = BeginCheck(run, s);
  if (st != 0) return st;
  HotspotWalk k;
  p.point_index = 1;
  p.run_phase.set("ANA");
  FSMEND();
  FSMBEG("", st);
  PointTotals t;
  TakeStoreFailure();
  const int threads = CheckThreads();
  st = threads > 1 ? CheckPointsOnThreads(run, k, s, t, threads) : CheckPoints(run, k, s, t);
  if (st != 0) {
    FSMEND();
    return st;
  }
  p.run_phase.set("POS");
  if (!t.batch.empty()) SFRADR("HOT", p.run_record, t.batch.data(), static_cast<int>(t.batch.size()));
  p.hotspot_count = t.stored;
  MSGPUT(" ");
  MSGPUT("Fatigue check completed - Sorting Results.......: Please Wait");
  MSGUSE(0);
  KeepRunNote(p.run_record, t.cap.Note(true, s.rainflow));
  if (SFHUSE("HOTSPOTS", p.run_record, t.run_max, D().sea_max) != 0) {
    FSMEND();
    return 1;
  }
  FinishDump(run);
  FSMEND();
  return 0;
}

}  // namespace sf
