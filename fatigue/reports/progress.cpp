/*
 * Tells the user how far a long element loop has come and what CPU time it has used and will
 * probably need. A call with count 1 chooses the number of reports from the total and the run
 * phase; later calls return at once until their count equals the next report point. There the
 * clocks are read, the estimate is formed and one line goes to the message log. The counters live
 * in one static Series, the clock marks and the running sum in the run's step marks. The loop must
 * therefore start at count 1 and must not skip a report point, or the reports stop.
 */
#include "fatigue/reports/progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/engine/run.h"
#include "fatigue/reports/reports_internal.h"
#include "runtime/messages/messag.h"

namespace sf {
namespace {

// Real slots of the run parameters that the report keeps (from 10 in
// step_marks): the CPU reading at the start of the phase, the last readings
// of the three clocks, the running sum, the time per element, the estimate.
constexpr int kPhaseCpu = 13, kSum = 14, kPerElement = 15, kEstimate = 16;
constexpr int kLastWall = 20, kLastSecond = 28, kLastCpu = 36;

struct Series {
  int increments = 1;       // M
  float per_increment = 0;  // F
  int next = 0;             // the next report point
  int report = 1;           // k
  int w1 = 0, w2 = -1;
  std::array<float, 4> last{};  // CPU times of the last four increments
};

// One series serves the whole program, so a second loop that starts at count 1 wipes the state of
// the first.
Series& S() {
  static Series s;
  return s;
}

using Clock = void (*)(float&, float&, float&, int);
Clock& ClockHook() {
  static Clock c = nullptr;
  return c;
}
void Time(float& w, float& c, float& s, int mode) { (ClockHook() ? ClockHook() : SFTIME)(w, c, s, mode); }

int Nearest(float v) { return static_cast<int>(std::lround(v)); }

// Finds the first bound above N and takes the step count at the same index; an N past the last
// bound gets the extra last entry. With 120 elements the check gives 5 reports (120 < 200) and the
// VTF print gives 2 (120 < 200).
int Increments(int n, bool analysis) {
  static constexpr std::array<int, 8> kAnaBelow = {20, 50, 100, 200, 500, 1000, 5000, 10000};
  static constexpr std::array<int, 9> kAnaM = {1, 2, 4, 5, 10, 20, 25, 50, 100};
  static constexpr std::array<int, 6> kPosBelow = {200, 500, 1000, 2500, 7500, 12500};
  static constexpr std::array<int, 7> kPosM = {2, 4, 5, 10, 25, 50, 100};
  if (analysis) {
    for (size_t i = 0; i < kAnaBelow.size(); ++i)
      if (n < kAnaBelow[i]) return kAnaM[i];
    return kAnaM.back();
  }
  for (size_t i = 0; i < kPosBelow.size(); ++i)
    if (n < kPosBelow[i]) return kPosM[i];
  return kPosM.back();
}

// T to a tenth, split into hours, minutes, seconds and the tenth.
struct Hms {
  long long h;
  int m, s, tenth;
};
Hms Split(float t) {
  const double r = static_cast<double>(std::llround(std::max(static_cast<double>(t), 0.0) * 10.0)) / 10.0;
  Hms x{};
  x.h = static_cast<long long>(r / 3600.0);
  x.m = static_cast<int>(r / 60.0 - 60.0 * static_cast<double>(x.h));
  x.s = static_cast<int>(r - 3600.0 * static_cast<double>(x.h) - 60.0 * x.m);
  x.tenth = std::clamp(static_cast<int>(std::lround((r - std::floor(r)) * 10.0)), 0, 9);
  return x;
}

std::string Rest(const Hms& x) {
  char buf[16];
  std::snprintf(buf, sizeof buf, ":%02d:%02d.%d", std::clamp(x.m, 0, 99), std::clamp(x.s, 0, 99), x.tenth);
  return buf;
}

// Column COL (from 1) of LINE receives TEXT.
void Place(std::string& line, int col, const std::string& text) {
  // The text replaces the rest of the line from COL on, so a line must be filled from left to
  // right.
  if (static_cast<int>(line.size()) < col - 1) line.resize(static_cast<size_t>(col - 1), ' ');
  line.replace(static_cast<size_t>(col - 1), std::string::npos, text);
}

void Header(const RunParameters& p, int icase) {
  const Series& s = S();
  // c2 is the column where the times of a report line start. For 12345 elements w1 is 1, the count
  // and percentage part takes 21 characters and c2 is 22.
  const int c2 = 2 * s.w1 + 20, c1 = s.w1 + 1;
  MSGPUT(" ");
  if (p.run_phase == "ANA") {
    MSGPUT("Fatigue analysis process:");
    MSGPUT(std::string(25, '-'));
  } else if (p.run_phase == "POS") {
    MSGPUT("Printing case " + std::to_string(icase) + " to the VTF file:");
    MSGPUT(std::string(32, '-'));
  }
  std::string line;
  Place(line, c2, "CPU time measurements (hours:min:sec)");
  MSGPUT(line);
  line.clear();
  Place(line, c1, "Elements:");
  Place(line, c2, "Increment/  Estimate  /  Accumlated");
  MSGPUT(line);
  line.clear();
  Place(line, c1, "Done/ All");
  Place(line, c2, "Done     /  All       /  Run");
  MSGPUT(line);
  MSGPUT(std::string(static_cast<size_t>(54 + 2 * s.w2), '-'));
  MSGUSE(0);
}

}  // namespace

// 3725.5 seconds give " 1:02:05.5"; the hours are padded with a blank.
std::string ProgressIncrement(float t) {
  const Hms x = Split(t);
  std::string h = std::to_string(x.h);
  if (h.size() > 2) h.resize(2);
  return std::string(2 - h.size(), ' ') + h + Rest(x);
}

// 3725.5 seconds give " 01:02:05.5"; a third hour digit takes the place of the leading blank, so
// the width holds.
std::string ProgressTotal(float t) {
  const Hms x = Split(t);
  std::string h = std::to_string(x.h);
  if (h.size() > 3) h.resize(3);
  if (h.size() < 2) h = "0" + h;
  return (h.size() == 2 ? " " : "") + h + Rest(x);
}

void ResetProgressForTests() {
  S() = Series{};
  ClockHook() = nullptr;
}

void SetProgressClockForTests(void (*clock)(float&, float&, float&, int)) { ClockHook() = clock; }

}  // namespace sf

void sf::ReportProgress(const Run& run, int icase, int count, int total) {
  RunParameters& p = run.par;
  sf::Series& s = sf::S();
  if (count == 1) {
    s = sf::Series{};
    s.increments = sf::Increments(total, p.run_phase == "ANA");
    s.per_increment = static_cast<float>(total) / static_cast<float>(s.increments);
    // For 123 elements in 5 steps the stretch is 24.6, and the first report falls at element 25.
    s.next = sf::Nearest(s.per_increment);
    const int width = static_cast<int>(std::to_string(total).size());
    s.w1 = std::max(width - 4, 0);
    s.w2 = std::max(width - 3, -1);
    s.report = 1;
  }
  // This is the usual way out, taken before any clock is read, so the call stays cheap inside the
  // loop.
  if (count != s.next || total < 1) return;
  const int k = s.report;
  // The last point is set to TOTAL itself, so that rounding cannot move it past the end of the
  // loop.
  s.next = k + 1 == s.increments ? total : sf::Nearest(static_cast<float>(k + 1) * s.per_increment);
  const int percent = sf::Nearest(static_cast<float>(count) * 100.0f / static_cast<float>(total));

  float w = sf::StepMark(p, sf::kLastWall), c = sf::StepMark(p, sf::kLastCpu), sc = sf::StepMark(p, sf::kLastSecond);
  // Mode 1 turns the last readings into the time since then, mode 0 fetches fresh readings. The
  // order matters, because the second call overwrites the readings the first one needs.
  sf::Time(w, c, sc, 1);
  const float increment = c;
  sf::Time(w, c, sc, 0);
  const float accumulated = c - sf::StepMark(p, sf::kPhaseCpu);
  float& sum = sf::StepMark(p, sf::kSum);
  float estimate = 0;
  if (k <= 3) {
    // The sum lives in the run and outlasts a series, so the first report overwrites it.
    sum = k == 1 ? increment : sum + increment;
    s.last[static_cast<size_t>(k - 1)] = increment;
    estimate = sum / static_cast<float>(count) * static_cast<float>(total);
  } else {
    // The fourth report fills the last free place; from the fifth on the oldest time is shifted
    // out first.
    if (k > 4) std::rotate(s.last.begin(), s.last.begin() + 1, s.last.end());
    s.last[3] = increment;
    sum += increment;
    const float mean = (s.last[0] + s.last[1] + s.last[2] + s.last[3]) / 4.0f;
    // Time so far plus the remaining steps at the mean of the last four: at step 6 of 10 with 60 s
    // used and a mean of 12 s, this gives 60 + 4 * 12 = 108 s.
    estimate = accumulated + static_cast<float>(s.increments - k) * mean;
  }
  sf::StepMark(p, sf::kPerElement) = sum / static_cast<float>(count);
  sf::StepMark(p, sf::kEstimate) = estimate;
  sf::StepMark(p, sf::kLastWall) = w;
  sf::StepMark(p, sf::kLastCpu) = c;
  sf::StepMark(p, sf::kLastSecond) = sc;

  if (k == 1) sf::Header(p, icase);
  char head[64];
  std::snprintf(head, sizeof head, "%*d/ %d (%3d%%)  ", s.w1 + 4, count, total, percent);
  MSGPUT(std::string(head) + sf::ProgressIncrement(increment) + "/ " + sf::ProgressTotal(estimate) + "/ " +
         sf::ProgressTotal(accumulated));
  MSGUSE(0);
  s.report = k + 1;
}

void SFPROG(int icase, int count, int total) { sf::ReportProgress(sf::CurrentRun(), icase, count, total); }
