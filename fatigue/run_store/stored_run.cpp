#include "fatigue/run_store/stored_run.h"

#include "fatigue/core/records.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/work.h"

namespace sf {

std::unique_ptr<StoredRun> StoredRun::Open(std::string_view name, int& status) {
  status = -1;
  std::unique_ptr<StoredRun> r(new StoredRun());
  RunParameters& p = r->par_;
  // The program's settings (result directories and the like), then what
  // the run's record holds.
  p = RunPar();
  p.run_name.set(Right(name, 8));
  {
    DataSetGuard guard(2);
    p.run_record = FindText(F("RUN.NAM"), p.run_name.view());
  }
  if (p.run_record < 1 || !RunRecord("GET", p.run_record, p)) return nullptr;
  status = ReadRunEnvironment(p.run_name.view(), r->env_);
  if (status == 1) status = -1;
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
  int status = 0;
  GetResults(run(), status);
  return status;
}

}  // namespace sf
