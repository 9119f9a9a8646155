/*
 * Keeps one table of open files and passes bytes, packed text and blocks of words between callers
 * and the operating system. The state sits in a single object behind S(), without a lock, and a
 * handle turns into a file through FileOf() on each call. Writing runs from packed words through
 * WriteBytes() and WriteChunk() to SysWrite(); reading goes through a buffer per handle, so a line
 * may start in the middle of an earlier chunk. A failed write sticks to its handle: later writes
 * are refused and the close reports it.
 */
#include "graphics/drivers/system_interface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/kernel/driver_protocol.h"

namespace dv::sys {

namespace {

struct File {
  bool open = false;
  int sysfd = -1;
  bool failed = false;  // a write failed: nothing more is written
  bool device = false;  // a character device opened as it is
  std::string target;   // the name asked for
};

// The bytes from next up to count are read but not yet handed out; next == count means the buffer
// is spent.
struct ReadBuffer {
  char bytes[kChunk] = {};
  int next = 0;
  int count = 0;
};

struct SystemState {
  std::vector<File> files;  // handle kFirstFileHandle + i
  std::map<int, ReadBuffer> reads;
  // Owns the memory of VXSALO; an entry must stay here as long as its handle is registered.
  std::map<int, std::unique_ptr<std::int32_t[]>> blocks;  // by store handle
  WriteHook write = nullptr;
  ReadHook read = nullptr;
  ClockHook clock = nullptr;
  SleepHook sleep = nullptr;
};

SystemState& S() {
  static SystemState s;
  return s;
}

// The pointer leads into the vector, so it must not be kept across VXSOPN, which may grow the
// vector and move its entries.
File* FileOf(int fd) {
  const int i = fd - kFirstFileHandle;
  if (i < 0 || i >= static_cast<int>(S().files.size())) return nullptr;
  File& f = S().files[static_cast<size_t>(i)];
  return f.open ? &f : nullptr;
}

// A hook that returns a negative count must also set errno, because the callers retry on EINTR.
long SysWrite(int sysfd, const void* p, size_t n) {
  if (S().write) return S().write(sysfd, p, n);
  return static_cast<long>(::write(sysfd, p, n));
}

long SysRead(int sysfd, void* p, size_t n) {
  if (S().read) return S().read(sysfd, p, n);
  return static_cast<long>(::read(sysfd, p, n));
}

// Writes one chunk wholly; false on any failure.
bool WriteChunk(int sysfd, const char* p, size_t n) {
  while (n > 0) {
    const long w = SysWrite(sysfd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A count of 0 is a failure too, otherwise the loop would never end. A short count goes on: 30
    // of 80 bytes written leaves 50 for the next turn.
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

int Close(File& f) {
  int result = f.failed ? -1 : 0;
  if (f.sysfd >= 0 && ::close(f.sysfd) != 0) result = -1;
  // The slot is cleared even when the close failed, so the handle is free for reuse either way.
  f = File{};
  return result;
}

std::string Unpack(const std::int32_t* text, int n) {
  std::string s;
  if (!text || n <= 0) return s;
  s.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>(text[i] & 0xff);
  return s;
}

}  // namespace

int WriteBytes(int fd, const char* bytes, size_t n) {
  // Handle 0 joins 1 before the lookup, since neither has an entry in the table.
  if (fd == 0) fd = 1;
  int sysfd = -1;
  File* f = nullptr;
  if (fd == 1) {
    sysfd = 1;
  } else {
    f = FileOf(fd);
    if (!f || f->failed) return -1;
    sysfd = f->sysfd;
  }
  // 200 bytes go out as 80, 80 and 40. When a later chunk fails the earlier ones stay written, yet
  // the result is -1.
  for (size_t done = 0; done < n; done += kChunk) {
    if (!WriteChunk(sysfd, bytes + done, std::min<size_t>(kChunk, n - done))) {
      if (f) f->failed = true;
      return -1;
    }
  }
  return static_cast<int>(n);
}

bool IsOpenHandle(int fd) { return fd == 0 || fd == 1 || FileOf(fd) != nullptr; }

bool IsDevice(int fd) {
  const File* f = FileOf(fd);
  return f && f->device;
}

std::string HandleName(int fd) {
  const File* f = FileOf(fd);
  return f ? f->target : std::string();
}

long long Offset(int fd) {
  const File* f = FileOf(fd);
  if (!f || f->device || f->failed) return -1;
  // Moving by 0 from the current place only asks for the position.
  const off_t at = ::lseek(f->sysfd, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<long long>(at);
}

bool CutAt(int fd, long long size) {
  File* f = FileOf(fd);
  if (!f || f->device || f->failed || size < 0) return false;
  // Truncating does not move the file position. Without the seek, a file cut from 500 to 300 bytes
  // would be written on at 500, with a gap of zero bytes between.
  if (::ftruncate(f->sysfd, static_cast<off_t>(size)) != 0 ||
      ::lseek(f->sysfd, static_cast<off_t>(size), SEEK_SET) != static_cast<off_t>(size)) {
    f->failed = true;
    return false;
  }
  return true;
}

void SetWriteHook(WriteHook hook) { S().write = hook; }
void SetReadHook(ReadHook hook) { S().read = hook; }
void SetClockHook(ClockHook hook) { S().clock = hook; }
void SetSleepHook(SleepHook hook) { S().sleep = hook; }

void ResetForTests() {
  SystemState& s = S();
  for (File& f : s.files)
    if (f.open) Close(f);
  s.files.clear();
  s.reads.clear();
  s.write = nullptr;
  s.read = nullptr;
  s.clock = nullptr;
  s.sleep = nullptr;
}

}  // namespace dv::sys

using namespace dv::sys;

int VXSLOC(std::int32_t& v) {
  const int h = gk::StoreOf(&v);
  return h != 0 ? h : gk::RegisterStore(&v, 1);
}

void VXSMOV(int base, int offset, std::int32_t* array, int n, int idir) {
  if (n <= 0) return;
  int nwords = 0;
  std::int32_t* store = gk::StoreWords(base, nwords);
  // The length test subtracts so that it cannot overflow for a large n. With 10 words and offset
  // 8, n may be at most 10 - 8 + 1 = 3.
  if (!store || offset < 1 || offset > nwords || n > nwords - offset + 1) return;
  std::int32_t* words = store + (offset - 1);
  if (idir != 0) {
    std::copy(array, array + n, words);
  } else {
    std::copy(words, words + n, array);
  }
}

void VXSALO(int n, int& address) {
  address = 0;
  if (n <= 0) return;
  // Rounds up to whole words, 5 bytes giving 2; the sum is taken in long long because n + 3 could
  // overflow an int.
  const int words = static_cast<int>((static_cast<long long>(n) + 3) / 4);
  std::unique_ptr<std::int32_t[]> block(new (std::nothrow) std::int32_t[static_cast<size_t>(words)]());
  if (!block) return;
  address = gk::RegisterStore(block.get(), words);
  S().blocks[address] = std::move(block);
}

void VXSFRE(int address) {
  auto it = S().blocks.find(address);
  if (it == S().blocks.end()) return;
  // The handle is forgotten while the memory still exists; a handle that VXSALO did not give has
  // already returned above.
  gk::ForgetStore(address);
  S().blocks.erase(it);
}

int VXSOPN(const std::int32_t* name, int n) {
  const std::string target = Unpack(name, n);
  if (target.empty()) return -1;
  File f;
  f.target = target;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISCHR(st.st_mode)) {
      f.device = true;
      // O_NOCTTY keeps a terminal line from becoming the controlling terminal of the process.
      f.sysfd = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    } else if (!S_ISREG(st.st_mode)) {
      return -1;
    }
  }
  // The file is written under its own name from the open on.
  if (!f.device) f.sysfd = ::open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (f.sysfd < 0) return -1;
  f.open = true;
  SystemState& s = S();
  // The first closed slot is taken again, so a handle number can come back for another file; only
  // when none is closed does the table grow.
  auto slot = std::find_if(s.files.begin(), s.files.end(), [](const File& e) { return !e.open; });
  if (slot == s.files.end()) slot = s.files.insert(s.files.end(), File{});
  *slot = std::move(f);
  const int fd = kFirstFileHandle + static_cast<int>(slot - s.files.begin());
  s.reads.erase(fd);
  return fd;
}

int VXSCLS(int fd) {
  if (fd == 0 || fd == 1) return 0;
  File* f = FileOf(fd);
  if (!f) return -1;
  S().reads.erase(fd);
  return Close(*f);
}

int VXSWRT(int fd, const std::int32_t* text, int n) {
  if (n <= 0) return IsOpenHandle(fd) ? 0 : -1;
  char chunk[kChunk];
  for (int done = 0; done < n; done += kChunk) {
    const int m = std::min(kChunk, n - done);
    for (int i = 0; i < m; ++i) chunk[i] = static_cast<char>(text[done + i] & 0xff);
    if (WriteBytes(fd, chunk, static_cast<size_t>(m)) < 0) return -1;
  }
  return n;
}

int VXSRED(int fd, std::int32_t* text, int max) {
  if (fd == 1) fd = 0;
  int sysfd = -1;
  if (fd == 0) {
    sysfd = 0;
  } else if (const File* f = FileOf(fd)) {
    sysfd = f->sysfd;
  } else {
    return 0;
  }
  // Bytes left after a line feed wait here for the next call on the same handle.
  ReadBuffer& b = S().reads[fd];
  int stored = 0;
  for (;;) {
    if (b.next >= b.count) {
      long r = SysRead(sysfd, b.bytes, sizeof b.bytes);
      while (r < 0 && errno == EINTR) r = SysRead(sysfd, b.bytes, sizeof b.bytes);
      b.next = 0;
      b.count = r > 0 ? static_cast<int>(std::min<long>(r, kChunk)) : 0;
      // End of input and a read error both end the line with what is stored so far, so a result of
      // 0 may also be an empty line.
      if (b.count == 0) break;
    }
    const char c = b.bytes[b.next++];
    if (c == '\n') break;
    // Characters past max are still consumed, so the next call starts on a new line. The sign is
    // kept: byte 0xe6 is stored as -26.
    if (stored < max) text[stored++] = static_cast<signed char>(c);
  }
  return stored;
}

void VXSSLP(int ms) {
  // As unsigned, -1 becomes a huge value and so ends at the 10000 limit.
  unsigned u = static_cast<unsigned>(ms);
  if (u == 0) u = 1000;
  if (u > 10000) u = 10000;
  if (S().sleep) {
    S().sleep(static_cast<int>(u));
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(u));
}

int VXSENV(const std::int32_t* name, int n, std::int32_t* value, int& len) {
  len = 0;
  const std::string key = Unpack(name, n);
  const char* v = key.empty() ? nullptr : std::getenv(key.c_str());
  if (!v) return 0;
  while (v[len] != '\0' && len < 60) {
    value[len] = static_cast<unsigned char>(v[len]);
    ++len;
  }
  return 0;
}

void VXSDAT(int kind, std::int32_t* text, int& n) {
  n = 0;
  if (kind < 3 || kind > 5) return;
  const std::time_t now = S().clock ? S().clock() : std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char c[32];
  // The columns are fixed and the cuts below rely on them: in "Sun Dec 13 01:02:03 2026" the date
  // takes 0 to 10 with its blank, the time 11 to 18, the year 20 to 23 and the line feed 24.
  std::snprintf(c, sizeof c, "%.3s %.3s%3d %.2d:%.2d:%.2d %04d\n", kDays[tm.tm_wday % 7], kMonths[tm.tm_mon % 12],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, (tm.tm_year + 1900) % 10000);
  std::string s;
  if (kind == 3) {
    s = std::string(c, 11) + std::string(c + 20, 4);
  } else if (kind == 4) {
    s = std::string(c + 11, 8);
  } else {
    s = std::string(c, 25);
  }
  for (size_t i = 0; i < s.size(); ++i) text[i] = static_cast<unsigned char>(s[i]);
  // Kind 5 stores 25 words but counts 24, leaving the line feed out.
  n = kind == 5 ? 24 : static_cast<int>(s.size());
}
