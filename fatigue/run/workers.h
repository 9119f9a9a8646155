// The threads that compute element checks for the element driver, and the
// number of them a run uses.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sf {

// The threads a run computes its checks on: VERGOL_THREADS when it is a
// whole number from 1 (at most kMaxCheckThreads), else the machine's cores;
// 1 computes every check on the run's own thread.
constexpr int kMaxCheckThreads = 256;
int CheckThreads();

// The tasks submitted to every Workers that their threads have run since
// the program started (for tests).
long long WorkerTasksForTests();

// COUNT threads that run tasks in the order they were given. The first
// thread that runs out of tasks looks for the next a short while before it
// sleeps, so that a task given then needs no wake-up.
class Workers {
 public:
  explicit Workers(int count);
  // Runs the tasks given and ends the threads.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Runs TASK on a thread; DONE, false, is set when it has run.
  void Submit(std::function<void()> task, bool& done);
  // Runs TASK on a thread, unwaited (the destructor runs it at the latest).
  void Post(std::function<void()> task);
  // Waits until DONE is set.
  void Wait(const bool& done);

 private:
  struct Task {
    std::function<void()> run;
    bool* done;  // null for a task posted
  };
  void Give(Task task);
  void Loop();

  std::mutex mutex_;
  std::condition_variable work_, finished_;
  std::deque<Task> tasks_;
  std::atomic<size_t> queued_{0};  // the size of TASKS_, for the threads that look
  size_t looking_ = 0, sleeping_ = 0, waiting_ = 0;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sf
