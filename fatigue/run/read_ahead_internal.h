// The read-ahead window of the check drivers on more than one thread: the
// objects the run's thread has read, computed on the workers while it reads
// and stores further.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "fatigue/engine/context.h"
#include "fatigue/engine/stages.h"
#include "fatigue/run/workers.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

namespace sf::drive {

// The objects read ahead for each computing thread: enough that the threads
// keep computing while the oldest check, which the storing waits for, takes
// longer than most.
constexpr size_t kAheadPerThread = 8;

// The jobs that the run's thread has read ahead, oldest first, each
// computed on the workers in a copy of the reading context with its
// messages kept; jobs stored are kept for the next ones. The jobs read
// ahead are computed before they go. Meanwhile the workers also read the
// next records of the results file apart (kif::SetReadApart): the reads
// asked for while objects are read are given to them after the next
// computing, in a few tasks.
template <class Job>
class ReadAhead {
 public:
  ReadAhead(int threads, size_t per_thread)
      : window_(per_thread * static_cast<size_t>(threads)), threads_(static_cast<size_t>(threads)), workers_(threads) {
    kif::SetReadApart([this](std::function<void()> read) { reads_.push_back(std::move(read)); });
  }
  ~ReadAhead() {
    kif::SetReadApart(nullptr);
    for (const std::unique_ptr<Job>& j : ahead_) workers_.Wait(j->done);
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  bool Room() const { return ahead_.size() < window_; }
  // Time to read ahead: nothing is, or there is room for one object for
  // each thread. Reading them together keeps the reading's tables at hand.
  bool Refill() const { return ahead_.empty() || window_ - ahead_.size() >= threads_; }
  bool Empty() const { return ahead_.empty(); }
  // The job of the next object, last of those read ahead.
  Job& Next() {
    if (spare_.empty()) {
      ahead_.push_back(std::make_unique<Job>());
    } else {
      ahead_.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
    return *ahead_.back();
  }
  Job& Oldest() { return *ahead_.front(); }
  // The oldest job is stored: kept for another object.
  void Stored() {
    spare_.push_back(std::move(ahead_.front()));
    ahead_.pop_front();
  }
  // Runs NAME and READ of J in the context READER, their messages kept
  // apart; a stop while reading gives status 1.
  template <class NameStep, class ReadStep>
  static void Read(CheckContext& reader, Job& j, NameStep name, ReadStep read) {
    const ContextScope in(reader);
    j.naming.Reset();
    j.reading.Reset();
    try {
      {
        const rt::CaptureScope keep(j.naming);
        name();
      }
      const rt::CaptureScope keep(j.reading);
      read();
    } catch (const rt::CapturedStop&) {
      j.status = 1;
    }
    FlushStageTimes();
  }
  // J's computing in a copy of READER, started on a worker by Compute.
  static void Copy(CheckContext& reader, Job& j) {
    CopyCheck(reader, j.context);
    j.computing.Reset();
  }
  template <class Work>
  void Compute(Job& j, Work work) {
    workers_.Submit([&j, work] { Run(j, work); }, j.done);
    PostReads();
  }
  // A, then B with what A left taken over by CARRY, computed as one task:
  // B is computed when A is.
  template <class Work, class Carry>
  void ComputePair(Job& a, Job& b, Work work, Carry carry) {
    workers_.Submit(
        [&a, &b, work, carry] {
          Run(a, work);
          if (a.check_status != 0) return;
          carry(a.context, b.context);
          Run(b, work);
        },
        a.done);
    PostReads();
  }
  // Waits for J's computing and delivers its messages.
  void Computed(Job& j) {
    workers_.Wait(j.done);
    j.computing.Deliver();
  }

 private:
  template <class Work>
  static void Run(Job& j, Work work) {
    const ContextScope in(j.context);
    const rt::CaptureScope keep(j.computing);
    try {
      work(j);
    } catch (const rt::CapturedStop&) {
      j.check_status = 1;
    }
  }

  // The reads asked for, in shares of a thread's (of a few reads at least).
  void PostReads() {
    const size_t share = std::max<size_t>((reads_.size() + threads_ - 1) / threads_, 8);
    for (size_t i = 0; i < reads_.size(); i += share) {
      const auto from = reads_.begin() + static_cast<std::ptrdiff_t>(i);
      auto reads = std::make_shared<std::vector<std::function<void()>>>(
          std::make_move_iterator(from),
          std::make_move_iterator(from + static_cast<std::ptrdiff_t>(std::min(share, reads_.size() - i))));
      workers_.Post([reads] {
        for (const std::function<void()>& read : *reads) read();
      });
    }
    reads_.clear();
  }

  std::deque<std::unique_ptr<Job>> ahead_;
  std::vector<std::unique_ptr<Job>> spare_;
  size_t window_, threads_;
  std::vector<std::function<void()>> reads_;  // asked for since the last computing given
  Workers workers_;
};

}  // namespace sf::drive
