/*
 * Runs queued tasks on a fixed set of threads that share one deque under one mutex. Submit and
 * Post feed it through Give, Loop takes from its front, and Wait blocks until Loop sets the flag
 * passed to Submit. An idle thread may poll an atomic copy of the queue size before it sleeps on a
 * condition variable.
 */
#include "fatigue/run/workers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace sf {

namespace {
std::atomic<long long> g_tasks{0};
}  // namespace

long long WorkerTasksForTests() { return g_tasks.load(); }

// "8" gives 8 and "500" gives 256; "0" and "8x" fall through to the hardware count, which may be
// reported as 0 and is then raised to 1.
int CheckThreads() {
  if (const char* e = std::getenv("VERGOL_THREADS")) {
    const std::string_view t(e);
    int n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec == std::errc() && end == t.data() + t.size() && n >= 1) return std::min(n, kMaxCheckThreads);
  }
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxCheckThreads);
}

Workers::Workers(int count) {
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Loop(); });
}

Workers::~Workers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// DONE must outlive the task, because Loop writes through its address.
void Workers::Submit(std::function<void()> task, bool& done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done = false;
  }
  Give({std::move(task), &done});
}

void Workers::Post(std::function<void()> task) { Give({std::move(task), nullptr}); }

void Workers::Give(Task task) {
  bool wake = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    queued_.store(tasks_.size(), std::memory_order_relaxed);
    // With one thread looking and one asleep, the first task is left to the looker; a second makes
    // the size 2 > 1 and wakes the sleeper.
    wake = sleeping_ > 0 && tasks_.size() > looking_;
  }
  if (wake) work_.notify_one();
}

void Workers::Wait(const bool& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_;
  finished_.wait(lock, [&] { return done; });
  --waiting_;
}

namespace {

// How long a thread out of tasks looks for the next before it sleeps: about
// the time the run's thread takes to read an element.
constexpr std::chrono::microseconds kLook{200};

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

void Workers::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (tasks_.empty() && !ending_ && looking_ == 0) {
      // One thread looks; the others sleep.
      ++looking_;
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kLook;
      // The relaxed read is only a hint: the deque itself is checked again under the lock.
      for (int i = 1; queued_.load(std::memory_order_relaxed) == 0; ++i) {
        Pause();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) break;
      }
      lock.lock();
      --looking_;
    }
    if (tasks_.empty() && !ending_) {
      ++sleeping_;
      work_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
      --sleeping_;
    }
    // Empty here means ending_ is set, so the queue is drained before a thread exits.
    if (tasks_.empty()) return;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    queued_.store(tasks_.size(), std::memory_order_relaxed);
    lock.unlock();
    task.run();
    // Destroys the captures outside the lock and before DONE is set, so a waiter does not resume
    // while they are alive.
    task.run = nullptr;
    lock.lock();
    if (!task.done) continue;
    ++g_tasks;
    *task.done = true;
    if (waiting_ > 0) finished_.notify_all();
  }
}

}  // namespace sf
