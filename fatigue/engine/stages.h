// The CPU time a fatigue check spends in each of its stages, summed over
// the checks while timing is on (the benchmarks turn it on; otherwise a stage
// reads no clock). Threads sum their own times and add them to the totals
// when a check ends.
#pragma once

namespace sf {

enum Stage : int { kStageRead, kStagePhase, kStageMoments, kStageDamage, kStageStore, kStages };

struct StageSeconds {
  double seconds[kStages] = {};
};

void TimeStages(bool on);
// The totals of every thread so far, and their reset.
StageSeconds StageTotals();
void ClearStageTotals();
// Adds the calling thread's times to the totals.
void FlushStageTimes();

// Times its scope as STAGE while timing is on; SWITCH ends the stage and
// times the rest as another, STOP ends the timing.
class StageClock {
 public:
  explicit StageClock(Stage stage);
  ~StageClock();
  void Switch(Stage stage);
  void Stop();
  StageClock(const StageClock&) = delete;
  StageClock& operator=(const StageClock&) = delete;

 private:
  Stage stage_;
  long long start_ = -1;
};

}  // namespace sf
