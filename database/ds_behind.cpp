// Page-outs written behind: the records of a replaced page are copied into
// a bounded queue and written by one writer thread, so that the caller does
// not wait for the disk. A read of a record with a write pending is served
// from the queue; everything else that touches the file first waits until
// none of its writes is pending (AwaitWrites). A failed write is told once,
// by the file's next page-out or by the next operation that waits for its
// writes; until the file is closed, every read of that record fails and the
// file is not committed (its journal takes it back to its last save).
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "database/ds_internal.h"
#include "runtime/system/units.h"

namespace db {

namespace {
constexpr std::size_t kRecBytes = 4 * kPage;
}

struct Behind {
  struct Write {
    int unit = 0, fd = -1, rec = 0;
    std::vector<std::int32_t> words;
  };
  struct Sync {
    std::mutex m;
    std::condition_variable work, done;
  };
  Sync* sync = new Sync;    // a forked child takes a new one (the old may be held)
  std::deque<Write> queue;  // the front is being written or next; it leaves when written
  std::vector<std::vector<std::int32_t>> spare;
  struct Failure {
    int status = 0;
    bool told = false;
    std::set<int> records;
  };
  std::map<int, Failure> failures;  // by unit
  std::thread* writer = nullptr;
  bool stop = false;
  bool forked = false;  // a child forked while the writer ran: it writes its pages itself
  bool hold = false;    // test hook: no write starts
  int fail_errno = 0;   // test hook: the next write fails so

  ~Behind() {
    Stop();
    delete sync;
  }
  void Stop();
  void Run();
};

namespace {

Behind& Get() {
  State& s = St();
  if (!s.behind) {
    s.behind.reset(new Behind);
    static std::once_flag registered;
    // A child of fork has no writer and an empty queue; forked while the
    // writer ran, it may start no thread.
    std::call_once(registered, [] {
      ::pthread_atfork([] { St().behind->sync->m.lock(); }, [] { St().behind->sync->m.unlock(); },
                       [] {
                         Behind& b = *St().behind;
                         b.sync = new Behind::Sync;
                         b.queue.clear();
                         b.failures.clear();
                         b.forked = b.forked || b.writer != nullptr;
                         b.writer = nullptr;
                         b.stop = false;
                       });
    });
  }
  return *s.behind;
}

int WriteRecord(int fd, int rec, const std::int32_t* words, int fail_errno) {
  const char* p = reinterpret_cast<const char*>(words);
  const off_t off = static_cast<off_t>(rec - 1) * static_cast<off_t>(kRecBytes);
  if (fail_errno != 0) return rt::IoStatusOfErrno(fail_errno, rt::kIoWriteError);
  std::size_t put = 0;
  while (put < kRecBytes) {
    const ssize_t r = ::pwrite(fd, p + put, kRecBytes - put, off + static_cast<off_t>(put));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return rt::IoStatusOfErrno(errno, rt::kIoWriteError);
    if (r == 0) return rt::kIoWriteError;
    put += static_cast<std::size_t>(r);
  }
  return 0;
}

bool Pending(const Behind& b, int unit, int rec) {
  for (const Behind::Write& w : b.queue)
    if ((unit == 0 || w.unit == unit) && (rec == 0 || w.rec == rec)) return true;
  return false;
}

// The status of a failed write of UNIT not yet told, told now; 0 for none.
int Tell(Behind& b, int unit) {
  const auto it = b.failures.find(unit);
  if (it == b.failures.end() || it->second.told) return 0;
  it->second.told = true;
  return it->second.status;
}

}  // namespace

void Behind::Run() {
  Sync& s = *sync;
  std::unique_lock lock(s.m);
  for (;;) {
    s.work.wait(lock, [&] { return (!queue.empty() && !hold) || (stop && queue.empty()); });
    if (queue.empty()) return;
    const Write& w = queue.front();
    const int fail = fail_errno;
    fail_errno = 0;
    lock.unlock();
    const int status = WriteRecord(w.fd, w.rec, w.words.data(), fail);
    lock.lock();
    if (status != 0) {
      Failure& f = failures[w.unit];
      if (f.status == 0) f.status = status;
      f.told = false;
      f.records.insert(w.rec);
    }
    spare.push_back(std::move(queue.front().words));
    queue.pop_front();
    s.done.notify_all();
  }
}

void Behind::Stop() {
  if (!writer) return;
  {
    std::lock_guard lock(sync->m);
    stop = true;
    hold = false;
  }
  sync->work.notify_all();
  writer->join();
  delete writer;
  writer = nullptr;
  stop = false;
}

bool WriteBehind(int unit, int rec, const std::int32_t* words, int& ierr) {
  ierr = 0;
  State& s = St();
  const auto it = s.files.find(unit);
  if (s.behind_pages <= 0 || it == s.files.end() || !it->second.behind) return false;
  Behind& b = Get();
  if (b.forked) return false;
  std::unique_lock lock(b.sync->m);
  ierr = Tell(b, unit);
  if (ierr != 0) return true;
  if (b.queue.size() >= static_cast<std::size_t>(s.behind_pages) && b.hold) {
    // A held writer would never make room: the hold ends here.
    b.hold = false;
    b.sync->work.notify_all();
  }
  b.sync->done.wait(lock, [&] { return b.queue.size() < static_cast<std::size_t>(s.behind_pages); });
  Behind::Write w{unit, it->second.sync_fd, rec, {}};
  if (!b.spare.empty()) {
    w.words = std::move(b.spare.back());
    b.spare.pop_back();
  }
  w.words.assign(words, words + kPage);
  b.queue.push_back(std::move(w));
  if (!b.writer) b.writer = new std::thread([&b] { b.Run(); });
  lock.unlock();
  b.sync->work.notify_one();
  return true;
}

bool ReadPending(int unit, int rec, std::span<std::byte> out, int& ierr) {
  ierr = 0;
  State& s = St();
  if (!s.behind) return false;
  Behind& b = *s.behind;
  std::lock_guard lock(b.sync->m);
  for (auto w = b.queue.rbegin(); w != b.queue.rend(); ++w) {
    if (w->unit == unit && w->rec == rec) {
      std::memcpy(out.data(), w->words.data(), std::min(out.size(), kRecBytes));
      return true;
    }
  }
  // A record whose write failed is not in the file.
  const auto f = b.failures.find(unit);
  if (f == b.failures.end() || !f->second.records.count(rec)) return false;
  f->second.told = true;
  ierr = f->second.status;
  return true;
}

void AwaitWrites(int unit, int rec) {
  State& s = St();
  if (!s.behind) return;
  Behind& b = *s.behind;
  std::unique_lock lock(b.sync->m);
  if (Pending(b, unit, rec) && b.hold) {
    // A held writer would never finish: the hold ends here.
    b.hold = false;
    b.sync->work.notify_all();
  }
  b.sync->done.wait(lock, [&] { return !Pending(b, unit, rec); });
}

int TakeWriteError(int unit) {
  State& s = St();
  if (!s.behind) return 0;
  std::lock_guard lock(s.behind->sync->m);
  return Tell(*s.behind, unit);
}

int WriteFailed(int unit) {
  State& s = St();
  if (!s.behind) return 0;
  std::lock_guard lock(s.behind->sync->m);
  const auto f = s.behind->failures.find(unit);
  return f == s.behind->failures.end() ? 0 : f->second.status;
}

void ForgetWrites(int unit) {
  State& s = St();
  if (!s.behind) return;
  std::lock_guard lock(s.behind->sync->m);
  if (unit == 0) {
    s.behind->failures.clear();
  } else {
    s.behind->failures.erase(unit);
  }
}

void StopWriter() {
  if (St().behind) St().behind->Stop();
}

void BehindDeleter::operator()(Behind* b) const { delete b; }

void HoldWritesForTests(bool hold) {
  Behind& b = Get();
  {
    std::lock_guard lock(b.sync->m);
    b.hold = hold;
  }
  b.sync->work.notify_all();
}

void FailNextWriteForTests(int err) {
  Behind& b = Get();
  std::lock_guard lock(b.sync->m);
  b.fail_errno = err;
}

int PendingWritesForTests() {
  State& s = St();
  if (!s.behind) return 0;
  std::lock_guard lock(s.behind->sync->m);
  return static_cast<int>(s.behind->queue.size());
}

}  // namespace db
