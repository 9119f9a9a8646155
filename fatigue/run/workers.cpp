#include "fatigue/run/workers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace sf {

namespace {
std::atomic<long long> g_tasks{0};
}  // namespace

long long WorkerTasksForTests() { return g_tasks.load(); }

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

void Workers::Submit(std::function<void()> task, bool& done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done = false;
    tasks_.push_back({std::move(task), &done});
  }
  work_.notify_one();
}

void Workers::Wait(const bool& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return done; });
}

void Workers::Loop() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task.run();
    ++g_tasks;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      *task.done = true;
    }
    finished_.notify_all();
  }
}

}  // namespace sf
