// Stage times of the fatigue checks.
#include "fatigue/engine/stages.h"

#include <atomic>
#include <ctime>

namespace sf {

namespace {

// Each clock adds CPU nanoseconds to its thread's own array, and FlushStageTimes moves that array
// into the shared atomic totals. Times not yet flushed are absent from StageTotals, so each thread
// has to flush before the totals are read.
std::atomic<bool> g_on{false};
std::atomic<long long> g_totals[kStages];
thread_local long long t_local[kStages];

// The CPU time of the calling thread.
long long Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

void TimeStages(bool on) { g_on.store(on, std::memory_order_relaxed); }

StageSeconds StageTotals() {
  StageSeconds s;
  for (int i = 0; i < kStages; ++i) s.seconds[i] = 1e-9 * static_cast<double>(g_totals[i].load());
  return s;
}

void ClearStageTotals() {
  for (auto& t : g_totals) t.store(0);
  // Only the calling thread's pending times are cleared; another thread's unflushed times still
  // reach the totals at its next flush.
  for (auto& t : t_local) t = 0;
}

void FlushStageTimes() {
  for (int i = 0; i < kStages; ++i) {
    if (t_local[i] != 0) g_totals[i].fetch_add(t_local[i], std::memory_order_relaxed);
    t_local[i] = 0;
  }
}

StageClock::StageClock(Stage stage) : stage_(stage) {
  if (g_on.load(std::memory_order_relaxed)) start_ = Now();
}

StageClock::~StageClock() {
  if (start_ >= 0) t_local[stage_] += Now() - start_;
}

void StageClock::Stop() {
  if (start_ >= 0) t_local[stage_] += Now() - start_;
  // -1 keeps the destructor from counting the interval again.
  start_ = -1;
}

void StageClock::Switch(Stage stage) {
  if (start_ >= 0) {
    const long long now = Now();
    t_local[stage_] += now - start_;
    start_ = now;
  }
  stage_ = stage;
}

}  // namespace sf
