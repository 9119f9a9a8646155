// Database file: header, word transfers, record hand-out and the rollback
// journal that keeps a file as of its last save whatever happens to the
// process.
//
// Journal "<file>-journal" beside the file's own name (symbolic links
// followed): a header (magic, the file's length in records at the last
// sync point, the journal's number, the file's header words then) and
// entries (record number, owning directory, checksum, the record's 4096
// words as they were at that point). A record that holds data of the last
// sync point goes into the journal, and the journal to disk, before it is
// first overwritten. A save flushes the file and then drops the entries of
// the saved directories (all that one save call writes, under one flush);
// with none left the journal is deleted.
//
// The journal's number goes into header word 8 of the file, and the file
// to disk, before the first record of the sync point is overwritten; into
// word 9 when the file is whole again (the commit), before the journal is
// deleted. So a file opened under any of its names knows that it has a
// journal: opening it applies the journal with that number, or refuses the
// file when there is none. A journal whose save went through is deleted;
// any other journal is never deleted: it is kept aside under another name.
//
// New records are taken out of zeros reserved at the end of the file a
// stretch at a time (fallocate); what no record took is cut off before the
// file is flushed, so a saved file ends at its last record.
//
// A session holds an exclusive lock on its database file (flock, on the
// descriptor that flushes the file) from before the journal is looked at
// until the file is closed; the system drops it when the process ends,
// however it ends. A second session is refused while the lock is held.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/system/files.h"
#include "runtime/system/units.h"

namespace db {

void SetSaveHook(void (*hook)(int dbuni, std::int32_t number)) { St().save_hook = hook; }

std::int32_t LastSaveNumber(int dbuni) {
  const auto it = St().files.find(dbuni);
  return it == St().files.end() ? 0 : it->second.saved_number;
}

void CrashPoint() {
  State& s = St();
  ++s.write_events;
  if (s.crash_countdown > 0 && --s.crash_countdown == 0) std::raise(SIGKILL);
}

namespace {

constexpr char kMagic[8] = {'D', 'S', 'J', 'R', 'N', 'L', '0', '2'};
constexpr int kRecBytes = 4 * kPage;
// Magic, saved length, record length, the journal's number, the file's header.
constexpr int kJHeader = 24 + 4 * 28;
constexpr int kMarkWord = 7;  // header word 8, the pending journal; word 9, the journal last committed
constexpr int kSaveWord = 9;  // header word 10, the number of the last committed save
constexpr int kJEntry = 16 + kRecBytes;

std::uint32_t Checksum(std::int64_t rec, int tag, const unsigned char* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  auto mix = [&](unsigned char c) {
    h ^= c;
    h *= 16777619u;
  };
  for (int i = 0; i < 8; ++i) mix(static_cast<unsigned char>(rec >> (8 * i)));
  for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(static_cast<unsigned>(tag) >> (8 * i)));
  for (std::size_t i = 0; i < n; ++i) mix(p[i]);
  return h;
}

bool PreadAll(int fd, void* buf, std::size_t n, off_t off) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, static_cast<char*>(buf) + got, n - got, off + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool PwriteAll(int fd, const void* buf, std::size_t n, off_t off) {
  std::size_t put = 0;
  while (put < n) {
    ssize_t r = ::pwrite(fd, static_cast<const char*>(buf) + put, n - put, off + static_cast<off_t>(put));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    put += static_cast<std::size_t>(r);
  }
  return true;
}

// The file's mark words (the pending journal, the journal last committed);
// zeros when they cannot be read.
struct Marks {
  std::int32_t mark = 0, done = 0;
};
Marks ReadMarks(int fd) {
  std::int32_t words[2] = {0, 0};
  if (fd < 0 || !PreadAll(fd, words, sizeof words, 4 * kMarkWord)) return {};
  return {words[0], words[1]};
}
// The file's mark words cleared, not yet flushed; false when the write
// failed.
bool ClearMarks(int fd) {
  const std::int32_t none[2] = {0, 0};
  return PwriteAll(fd, none, sizeof none, 4 * kMarkWord);
}

// Whether FD is open for reading and writing.
bool OpenForWriting(int fd) { return fd >= 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

std::int64_t RecordsOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size) / kRecBytes;
}

void ForgetReserve(DbFile& f) {
  f.zero_from = 0;
  f.zero_to = -1;
}

// Cuts the reserved zeros that no record took off the file of UNIT.
int TrimReserve(int unit, DbFile& f) {
  if (f.zero_from > f.zero_to) return 0;
  AwaitWrites(unit);
  const off_t end = static_cast<off_t>(f.zero_from - 1) * kRecBytes;
  ForgetReserve(f);
  return ::ftruncate(f.sync_fd, end) == 0 ? 0 : rt::kIoWriteError;
}

// Free space the file system keeps beside a reserve, so that no other file
// meets a full disk that the reserve alone would make.
constexpr std::int64_t kReserveMargin = std::int64_t{1} << 30;

// Whether the file may grow from SIZE to END bytes ahead of its records:
// within the process's file size limit, the disk staying far from full.
bool ReserveFits(int fd, std::int64_t size, std::int64_t end) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && static_cast<std::uint64_t>(end) > limit.rlim_cur) return false;
  struct statvfs fs {};
  if (::fstatvfs(fd, &fs) != 0) return false;
  const auto free_bytes = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
  return free_bytes - (end - size) >= kReserveMargin;
}

// Reserves zeros in the file up to kReserveRecords records past LAST, in
// one call that takes the disk space as writing them would. Where that is
// not certain to leave a full disk found as before, nothing is reserved and
// the new records are written one by one.
void Reserve(int unit, DbFile& f, std::int64_t last) {
  struct stat st {};
  if (::fstat(f.sync_fd, &st) != 0 || st.st_size % kRecBytes != 0) return ForgetReserve(f);
  const std::int64_t size = st.st_size / kRecBytes;
  if (f.zero_from <= f.zero_to && f.zero_to != size) ForgetReserve(f);
  if (last <= size || St().reserve_records <= 0) return;
  const std::int64_t end = last + St().reserve_records;
  if (!ReserveFits(f.sync_fd, size * kRecBytes, end * kRecBytes)) return;
  CrashPoint();
  if (::fallocate(f.sync_fd, 0, static_cast<off_t>(size) * kRecBytes, static_cast<off_t>(end - size) * kRecBytes) !=
      0) {
    // Not supported, or the disk filled meanwhile: none of it stays.
    AwaitWrites(unit);
    if (::ftruncate(f.sync_fd, static_cast<off_t>(size) * kRecBytes) != 0) ForgetReserve(f);
    return;
  }
  if (f.zero_from > f.zero_to) f.zero_from = size + 1;
  f.zero_to = end;
}

// The journal header: its magic, the file's length in records at the sync
// point, the journal's number and the file's 28 header words then, which
// tie the journal to the file it was written for.
void PutHeader(unsigned char* h, std::int64_t baseline, std::int32_t nonce, int file_fd) {
  std::memset(h, 0, kJHeader);
  std::memcpy(h, kMagic, 8);
  std::memcpy(h + 8, &baseline, 8);
  const int reclen = kPage;
  std::memcpy(h + 16, &reclen, 4);
  std::memcpy(h + 20, &nonce, 4);
  PreadAll(file_fd, h + 24, 4 * 28, 0);
}

// A number for a new journal, never 0.
std::int32_t NewNonce() {
  std::uint32_t n = 0;
  if (::getrandom(&n, sizeof n, 0) != static_cast<ssize_t>(sizeof n)) {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    n = static_cast<std::uint32_t>(t.tv_nsec) ^ (static_cast<std::uint32_t>(t.tv_sec) << 7) ^
        static_cast<std::uint32_t>(::getpid());
  }
  return n == 0 ? 1 : static_cast<std::int32_t>(n);
}

// A new journal with its header; it goes to disk, with its folder entry,
// under the flush of its first entries (FlushJournal).
int StartJournal(DbFile& f) {
  // A file that may not be written gets none, and a journal that is there
  // is not this session's to overwrite.
  if (!f.writable) return rt::kIoReadOnly;
  int fd = ::open(f.journal_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return rt::kIoWriteError;
  const std::int32_t nonce = NewNonce();
  unsigned char h[kJHeader];
  PutHeader(h, f.baseline, nonce, f.sync_fd);
  CrashPoint();
  if (!PwriteAll(fd, h, kJHeader, 0)) {
    ::close(fd);
    ::unlink(f.journal_path.c_str());
    return rt::kIoWriteError;
  }
  f.journal_fd = fd;
  f.journal_end = kJHeader;
  f.journal_entry_unsynced = true;
  f.nonce = nonce;
  return 0;
}

// Header word 8 (WORD 0) or 9 (WORD 1) of the file := VALUE, on disk
// before the call returns.
int SetMark(DbFile& f, int word, std::int32_t value) {
  CrashPoint();
  if (!PwriteAll(f.sync_fd, &value, 4, 4 * (kMarkWord + word)) || ::fsync(f.sync_fd) != 0) return rt::kIoWriteError;
  (word == 0 ? f.mark : f.done) = value;
  return 0;
}

// The journal to disk before any record it holds is overwritten.
int FlushJournal(DbFile& f) {
  CrashPoint();
  if (::fsync(f.journal_fd) != 0) return rt::kIoWriteError;
  if (f.journal_entry_unsynced) {
    rt::SyncDirectoryOf(f.journal_path);
    f.journal_entry_unsynced = false;
  }
  return 0;
}

// The journal deleted; its changes are committed or undone, or the file
// goes with it. No write: a session ended here is as one ended before.
void DropJournal(DbFile& f) {
  if (f.journal_fd >= 0) {
    ::close(f.journal_fd);
    f.journal_fd = -1;
    ::unlink(f.journal_path.c_str());
    rt::SyncDirectoryOf(f.journal_path);
  }
  f.journal_entry_unsynced = false;
  f.journaled.clear();
  f.entry_offset.clear();
  f.journal_end = 0;
  f.nonce = 0;
}

// Keeps only the entries for which keep(tag) holds.
template <class Keep>
int RewriteJournal(DbFile& f, std::int64_t baseline, Keep keep) {
  std::vector<std::pair<int, int>> kept;
  for (auto [rec, tag] : f.journaled) {
    if (keep(tag)) kept.emplace_back(rec, tag);
  }
  if (kept.empty()) {
    // The file is whole: the commit of its journal goes before the journal,
    // and a saved file keeps no mark (a session ended before that word is
    // on disk leaves the file committed, as its mark words tell).
    if (f.mark != f.done) {
      if (const int s = SetMark(f, 1, f.mark); s != 0) return s;
    }
    DropJournal(f);
    if ((f.mark != 0 || f.done != 0) && ClearMarks(f.sync_fd)) f.mark = f.done = 0;
    return 0;
  }
  if (kept.size() == f.journaled.size()) {
    unsigned char h[kJHeader];
    PutHeader(h, baseline, f.nonce, f.sync_fd);
    CrashPoint();
    if (!PwriteAll(f.journal_fd, h, kJHeader, 0) || ::fsync(f.journal_fd) != 0) return rt::kIoWriteError;
    return 0;
  }
  const std::string tmp = f.journal_path + ".new";
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return rt::kIoWriteError;
  unsigned char h[kJHeader];
  PutHeader(h, baseline, f.nonce, f.sync_fd);
  CrashPoint();
  bool ok = PwriteAll(fd, h, kJHeader, 0);
  std::vector<unsigned char> e(kJEntry);
  std::map<int, std::int64_t> offsets;
  std::int64_t end = kJHeader;
  for (auto [rec, tag] : kept) {
    ok = ok && PreadAll(f.journal_fd, e.data(), kJEntry, static_cast<off_t>(f.entry_offset[rec]));
    ok = ok && PwriteAll(fd, e.data(), kJEntry, static_cast<off_t>(end));
    offsets[rec] = end;
    end += kJEntry;
  }
  CrashPoint();
  ok = ok && ::fsync(fd) == 0;
  CrashPoint();
  if (!ok || std::rename(tmp.c_str(), f.journal_path.c_str()) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return rt::kIoWriteError;
  }
  rt::SyncDirectoryOf(f.journal_path);
  ::close(f.journal_fd);
  f.journal_fd = fd;
  f.journal_end = end;
  f.journaled.clear();
  for (auto [rec, tag] : kept) f.journaled[rec] = tag;
  f.entry_offset = offsets;
  return 0;
}

}  // namespace

namespace {

// Appends the content of record r as of the last sync point; no flush.
int JournalAppend(DbFile& f, int unit, int r, int tag) {
  if (r > f.baseline || f.journaled.count(r)) return 0;
  if (f.journal_full) return rt::kIoNoSpace;
  int t = tag;
  if (t < 0) t = (r <= f.header_records || Cur() < 1 || UNDIR(Cur()) != unit) ? 0 : IDDIR(Cur());
  // The journal's header on disk, then the file's mark: any journal with a
  // record in it belongs to a file that waits for it.
  if (f.journal_fd < 0) {
    if (const int s = StartJournal(f); s != 0) return s;
  }
  if (f.mark != f.nonce) {
    int s = FlushJournal(f);
    if (s == 0) {
      AwaitWrites(unit, 1);
      s = SetMark(f, 0, f.nonce);
    }
    if (s != 0) return s;
  }
  std::vector<unsigned char> e(kJEntry);
  std::int64_t rr = r;
  AwaitWrites(unit, r);
  if (!PreadAll(f.sync_fd, e.data() + 16, kRecBytes, static_cast<off_t>(rr - 1) * kRecBytes)) {
    std::memset(e.data() + 16, 0, kRecBytes);
  }
  std::uint32_t sum = Checksum(rr, t, e.data() + 16, kRecBytes);
  std::memcpy(e.data(), &rr, 8);
  std::memcpy(e.data() + 8, &t, 4);
  std::memcpy(e.data() + 12, &sum, 4);
  CrashPoint();
  if (!PwriteAll(f.journal_fd, e.data(), kJEntry, static_cast<off_t>(f.journal_end))) return rt::kIoNoSpace;
  f.journaled[r] = t;
  f.entry_offset[r] = f.journal_end;
  f.journal_end += kJEntry;
  return 0;
}

}  // namespace

int JournalProtect(int unit, std::span<const RecordRange> ranges) {
  auto it = St().files.find(unit);
  if (it == St().files.end() || it->second.sync_fd < 0) return 0;
  DbFile& f = it->second;
  const std::int64_t before = f.journal_end;
  for (const RecordRange& g : ranges) {
    for (int r = g.first; r < g.first + g.count; ++r) {
      const int s = JournalAppend(f, unit, r, g.tag);
      if (s != 0) return s;
    }
  }
  return f.journal_end == before ? 0 : FlushJournal(f);
}

int JournalProtect(int unit, int first_rec, int nrec, int tag) {
  auto it = St().files.find(unit);
  if (it == St().files.end() || it->second.sync_fd < 0) return 0;
  DbFile& f = it->second;
  const std::int64_t before = f.journal_end;
  for (int r = first_rec; r < first_rec + nrec; ++r) {
    const int s = JournalAppend(f, unit, r, tag);
    if (s != 0) return s;
  }
  if (f.journal_end == before) return 0;
  // A page replaced now will be followed by others: the modified pages of
  // the same directory go into the journal with it, under one flush.
  const int k = Cur();
  if (tag < 0 && k >= 1 && UNDIR(k) == unit) {
    for (int p = 0; p < C(kMXPAG); ++p) {
      if (ALPAG(p) != k || TMPAG(p) <= 0 || CDPAG(p) != -1) continue;
      const std::int64_t b = static_cast<std::int64_t>(kPage) * p + 1;
      const int q = (std::abs(W(b)) >> 3) / kPage;
      const int len = W(b + 4);
      const int n = len > 0 ? (len - 1) / kPage + 1 : 1;
      if (q >= NPV(MSDIR(k)) || DBA(q) == kUnset) continue;
      for (int r = DBA(q); r < DBA(q) + n; ++r) {
        const int s = JournalAppend(f, unit, r, tag);
        if (s != 0) return s;
      }
    }
  }
  return FlushJournal(f);
}

int CommitFile(int unit, std::span<const int> tags) {
  auto it = St().files.find(unit);
  if (it == St().files.end() || it->second.sync_fd < 0) return 0;
  DbFile& f = it->second;
  AwaitWrites(unit);
  // A file that lacks a page whose write failed is never committed.
  if (const int s = WriteFailed(unit); s != 0) return s;
  CrashPoint();
  if (TrimReserve(unit, f) != 0 || ::fsync(f.sync_fd) != 0) return rt::kIoWriteError;
  // The saved length goes into the journal together with the entries kept.
  const std::int64_t baseline = RecordsOf(f.sync_fd);
  const bool whole = std::find(tags.begin(), tags.end(), 0) != tags.end();
  int s = RewriteJournal(
      f, baseline, [&](int t) { return !whole && t != 0 && std::find(tags.begin(), tags.end(), t) == tags.end(); });
  if (s != 0) return s;
  f.baseline = baseline;
  return 0;
}

int CommitFile(int unit, int tag) { return CommitFile(unit, std::span<const int>(&tag, 1)); }

int NumberSave(int unit) {
  auto it = St().files.find(unit);
  if (!St().save_hook || it == St().files.end() || it->second.path.empty() || !it->second.writable) return 0;
  DbFile& f = it->second;
  // A number a save that did not go through took is not taken again.
  f.save_taken = std::max(f.saved_number, f.save_taken) + 1;
  St().save_hook(unit, f.save_taken);
  std::int32_t hdr[28];
  int ierr = 0;
  ReadHeader(unit, hdr, ierr);
  if (ierr == 0 && hdr[kSaveWord] != f.save_taken) {
    hdr[kSaveWord] = f.save_taken;
    WriteHeader(unit, hdr, ierr);
  }
  return ierr;
}

void SaveCommitted(int unit) {
  if (auto it = St().files.find(unit); it != St().files.end() && it->second.save_taken != 0)
    it->second.saved_number = it->second.save_taken;
}

void JournalFullForTests(int unit, bool full) {
  if (auto it = St().files.find(unit); it != St().files.end()) it->second.journal_full = full;
}

namespace {
// Writes back into the file the records that the journal holds as of the
// last save, of the directories for which take(tag) holds; the file flushed
// when any was. -1: none was; else 0 or the status of the failure.
template <class Take>
int RestoreJournaled(DbFile& f, Take take) {
  if (f.journal_fd < 0) return -1;
  std::vector<unsigned char> e(kJEntry);
  bool any = false;
  for (auto [rec, t] : f.journaled) {
    if (!take(t)) continue;
    CrashPoint();
    if (!PreadAll(f.journal_fd, e.data(), kJEntry, static_cast<off_t>(f.entry_offset[rec])) ||
        !PwriteAll(f.sync_fd, e.data() + 16, kRecBytes, static_cast<off_t>(rec - 1) * kRecBytes)) {
      return rt::kIoWriteError;
    }
    any = true;
  }
  if (!any) return -1;
  CrashPoint();
  return ::fsync(f.sync_fd) == 0 ? 0 : rt::kIoWriteError;
}
}  // namespace

int RollbackDirectory(int unit, int tag) {
  auto it = St().files.find(unit);
  if (it == St().files.end() || it->second.sync_fd < 0) return 0;
  AwaitWrites(unit);
  DbFile& f = it->second;
  const int s = RestoreJournaled(f, [tag](int t) { return t == tag; });
  if (s != 0) return s < 0 ? 0 : s;
  return RewriteJournal(f, f.baseline, [tag](int t) { return t != tag; });
}

int RollbackFile(int unit) {
  auto it = St().files.find(unit);
  if (it == St().files.end() || it->second.sync_fd < 0) return 0;
  AwaitWrites(unit);
  DbFile& f = it->second;
  const int s = RestoreJournaled(f, [](int) { return true; });
  if (s > 0) return s;
  // The records added since the save go, and with them their failed writes.
  ForgetReserve(f);
  CrashPoint();
  if (::ftruncate(f.sync_fd, static_cast<off_t>(f.baseline) * kRecBytes) != 0 || ::fsync(f.sync_fd) != 0)
    return rt::kIoWriteError;
  if (const int r = RewriteJournal(f, f.baseline, [](int) { return false; }); r != 0) return r;
  ForgetWrites(unit);
  return 0;
}

std::string JournalPath(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path + "-journal";
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return (ec ? path : real.string()) + "-journal";
}

std::string KeepJournalAside(const std::string& jpath) {
  for (int n = 1; n <= 999; ++n) {
    const std::string aside = jpath + ".kept" + (n == 1 ? std::string() : std::to_string(n));
    std::error_code ec;
    if (std::filesystem::exists(aside, ec) || ec) continue;
    if (std::rename(jpath.c_str(), aside.c_str()) != 0) return {};
    rt::SyncDirectoryOf(aside);
    return aside;
  }
  return {};
}

namespace {

// The number of the journal JFD; 0 when it is no journal.
std::int32_t JournalNumber(int jfd) {
  unsigned char h[24];
  std::int32_t nonce = 0;
  if (PreadAll(jfd, h, sizeof h, 0) && std::memcmp(h, kMagic, 8) == 0) std::memcpy(&nonce, h + 20, 4);
  return nonce;
}

// Whether one of the journals PATHS has the number NUMBER.
bool AnyJournalNumbered(const std::vector<std::string>& paths, std::int32_t number) {
  return std::any_of(paths.begin(), paths.end(), [number](const std::string& p) {
    const int jfd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    const bool numbered = jfd >= 0 && JournalNumber(jfd) == number;
    if (jfd >= 0) ::close(jfd);
    return numbered;
  });
}

// Whether the journal JFD holds a record: a whole entry after its header.
bool HoldsARecord(int jfd) {
  struct stat st {};
  return ::fstat(jfd, &st) == 0 && st.st_size >= kJHeader + kJEntry;
}

// Applies the journal JFD of the file's pending changes to the file FD when
// it was written for the file as it was at its sync point. The file is then
// as of its last save, its journal committed, on disk.
bool ApplyJournal(int jfd, int fd) {
  unsigned char h[kJHeader];
  if (!PreadAll(jfd, h, kJHeader, 0)) return false;
  std::int64_t baseline = 0;
  std::memcpy(&baseline, h + 8, 8);
  // Valid entries, the first of each record.
  std::vector<unsigned char> e(kJEntry);
  std::vector<off_t> entries;
  std::set<std::int64_t> seen;
  unsigned char header[4 * 28];
  bool header_found = false;
  for (off_t off = kJHeader; PreadAll(jfd, e.data(), kJEntry, off); off += kJEntry) {
    std::int64_t rec = 0;
    int tag = 0;
    std::uint32_t sum = 0;
    std::memcpy(&rec, e.data(), 8);
    std::memcpy(&tag, e.data() + 8, 4);
    std::memcpy(&sum, e.data() + 12, 4);
    if (rec < 1 || Checksum(rec, tag, e.data() + 16, kRecBytes) != sum) break;
    if (!seen.insert(rec).second) continue;
    entries.push_back(off);
    if (rec == 1) {
      std::memcpy(header, e.data() + 16, sizeof header);
      header_found = true;
    }
  }
  if (!header_found) header_found = PreadAll(fd, header, sizeof header, 0);
  // The mark words aside, which the mark itself changes.
  std::memset(header + 4 * kMarkWord, 0, 8);
  unsigned char at_sync[4 * 28];
  std::memcpy(at_sync, h + 24, sizeof at_sync);
  std::memset(at_sync + 4 * kMarkWord, 0, 8);
  if (!header_found || std::memcmp(header, at_sync, sizeof header) != 0) return false;
  bool ok = true;
  for (off_t off : entries) {
    std::int64_t rec = 0;
    ok = ok && PreadAll(jfd, e.data(), kJEntry, off);
    std::memcpy(&rec, e.data(), 8);
    ok = ok && PwriteAll(fd, e.data() + 16, kRecBytes, static_cast<off_t>(rec - 1) * kRecBytes);
  }
  // The file is whole: no mark.
  return ok && ::ftruncate(fd, static_cast<off_t>(baseline) * kRecBytes) == 0 && ClearMarks(fd) && ::fsync(fd) == 0;
}

}  // namespace

// The journals looked for: beside the name that links lead to, and beside
// PATH itself. The one of the file's pending changes is applied and
// deleted, as are one whose save went through and one that holds nothing;
// any other is kept aside. A mark left without its journal refuses the
// file, and so does a wrong code word unless the file's journal is there.
Recovered RecoverFromJournal(const std::string& path, int fd) {
  Recovered r;
  const bool writable = fd >= 0;
  const int rfd = writable ? fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const Marks marks = ReadMarks(rfd);
  // A file too short for its code word is told when its header is read.
  std::int32_t code = JCODEW;
  if (rfd >= 0 && !PreadAll(rfd, &code, sizeof code, 0)) code = JCODEW;
  if (!writable && rfd >= 0) ::close(rfd);
  const std::int32_t mark = marks.mark, done = marks.done;
  bool pending = mark != 0 && mark != done;
  std::vector<std::string> candidates = {JournalPath(path)};
  if (candidates[0] != path + "-journal") candidates.push_back(path + "-journal");
  // A file without the code word is no database, and the words where its
  // marks would be mean nothing: it and every journal beside it are left as
  // they are, unless one of them is the journal its mark names, which may
  // hold its first record.
  if (code != JCODEW && !(pending && AnyJournalNumbered(candidates, mark))) {
    r.result = Recovery::kNotDatabase;
    return r;
  }
  bool any = false;
  for (const std::string& jpath : candidates) {
    const int jfd = ::open(jpath.c_str(), O_RDONLY | O_CLOEXEC);
    if (jfd < 0) continue;
    any = true;
    // A file that may not be written keeps its journals for an open that
    // can apply them.
    if (!writable) {
      ::close(jfd);
      continue;
    }
    const std::int32_t number = JournalNumber(jfd);
    const bool applied = pending && number == mark && ApplyJournal(jfd, fd);
    const bool empty = !HoldsARecord(jfd);
    ::close(jfd);
    if (applied) r.result = Recovery::kApplied;
    // Deleted: the journal applied, one whose save went through, one that
    // holds nothing to apply.
    if (applied || (number != 0 && number == done) || (empty && number != mark)) {
      if (!applied && empty && pending) r.emptied = jpath;
      pending = pending && !applied;
      ::unlink(jpath.c_str());
      rt::SyncDirectoryOf(jpath);
    } else {
      const std::string aside = KeepJournalAside(jpath);
      r.kept.push_back(aside.empty() ? jpath : aside);
    }
  }
  if (pending && (writable || !any)) r.result = Recovery::kMissing;
  // The words of a journal committed, its file whole, are cleared.
  if (writable && !pending && r.result != Recovery::kApplied && (mark != 0 || done != 0) && ClearMarks(fd)) ::fsync(fd);
  return r;
}

void CloseFileRecord(int unit, bool delete_file, bool keep_journal) {
  auto it = St().files.find(unit);
  if (it == St().files.end()) return;
  AwaitWrites(unit);
  ForgetWrites(unit);
  DbFile& f = it->second;
  if (delete_file) {
    if (f.journal_fd >= 0) ::close(f.journal_fd);
    if (!f.journal_path.empty()) ::unlink(f.journal_path.c_str());
  } else if (keep_journal) {
    if (f.journal_fd >= 0) ::close(f.journal_fd);
  } else {
    CommitFile(unit, 0);
  }
  if (f.journal_fd >= 0 && !delete_file && !keep_journal) DropJournal(f);
  if (f.sync_fd >= 0) ::close(f.sync_fd);
  St().files.erase(it);
  if (std::none_of(St().files.begin(), St().files.end(), [](const auto& u) { return u.second.behind; })) StopWriter();
}

void FatalCloseAll() {
  for (const auto& [unit, f] : St().files) rt::CloseUnit(unit, true);
  ReleaseFiles();
}

void ReleaseFiles() {
  AwaitWrites(0);
  for (auto& [unit, f] : St().files) {
    if (f.sync_fd >= 0) {
      TrimReserve(unit, f);
      ::close(f.sync_fd);
    }
    if (f.journal_fd >= 0) ::close(f.journal_fd);
  }
  St().files.clear();
  ForgetWrites(0);
  StopWriter();
}

int LockedDescriptor(const std::string& path, bool& locked) {
  locked = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = 0;
  while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (r != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    locked = true;
    return -1;
  }
  // A file system without locks: the file is used unlocked.
  return fd;
}

// ---------------------------------------------------------- word transfers

int HeaderRecords(int mxdir) { return (23 * mxdir + 27) / kPage + 1; }

namespace {
std::string UnitText(int unit) {
  char u[16];
  std::snprintf(u, sizeof u, "%3d", unit % 1000);
  return std::string("FORTRAN UNIT ") + u;
}

// The words of a record that a transfer covers in part; one for all
// transfers, which do not nest.
std::span<std::int32_t, kPage> PartRecord() {
  static std::int32_t words[kPage];
  return std::span<std::int32_t, kPage>(words);
}

}  // namespace

bool RecordHolds(int unit, int rec, const std::int32_t* words, int n) {
  AwaitWrites(unit);
  const std::span<std::int32_t, kPage> buf = PartRecord();
  return rt::ReadDirect(unit, rec, std::span<std::byte>(reinterpret_cast<std::byte*>(buf.data()), kRecBytes)) == 0 &&
         std::memcmp(buf.data(), words, static_cast<std::size_t>(n) * 4) == 0;
}

namespace {
// The words of record REC as they go to the file: the first record keeps
// the file's pending-journal mark, whatever the caller read before the
// mark was set.
const std::int32_t* KeepMark(int unit, int rec, const std::int32_t* words) {
  if (rec != 1) return words;
  auto it = St().files.find(unit);
  if (it == St().files.end()) return words;
  const DbFile& f = it->second;
  if (words[kMarkWord] == f.mark && words[kMarkWord + 1] == f.done) return words;
  const std::span<std::int32_t, kPage> buf = PartRecord();
  if (buf.data() != words) std::memcpy(buf.data(), words, kRecBytes);
  buf[kMarkWord] = f.mark;
  buf[kMarkWord + 1] = f.done;
  return buf.data();
}

// A record that already holds the words written is left as it is: it is
// neither journaled nor written.
template <bool Write, class Ptr>
void Transfer(int unit, int first_rec, std::int64_t anchor, std::int64_t from, std::int64_t to, Ptr array, int& ierr) {
  ierr = 0;
  if (to < from) return;
  AwaitWrites(unit);
  ierr = TakeWriteError(unit);
  if (ierr != 0) return;
  // ARRAY(j) is file word (first_rec-1)*4096 + 1 + (j - anchor).
  const std::int64_t base = static_cast<std::int64_t>(first_rec - 1) * kPage + 1 - anchor;
  std::int64_t j = from;
  const std::span<std::int32_t, kPage> buf = PartRecord();
  while (j <= to) {
    const std::int64_t w = base + j;  // file word
    const int rec = static_cast<int>((w - 1) / kPage + 1);
    const std::int64_t rec_first = static_cast<std::int64_t>(rec - 1) * kPage + 1;
    const std::int64_t jlo = rec_first - base, jhi = jlo + kPage - 1;
    const std::int64_t a = std::max(j, jlo), b = std::min(to, jhi);
    if (a == jlo && b == jhi) {
      if constexpr (Write) {
        if (RecordHolds(unit, rec, array + a, kPage)) {
          j = b + 1;
          continue;
        }
        ierr = JournalProtect(unit, rec, 1, -1);
        if (ierr == 0) {
          CrashPoint();
          ierr = rt::WriteDirect(unit, rec,
                                 std::span<const std::byte>(
                                     reinterpret_cast<const std::byte*>(KeepMark(unit, rec, array + a)), kRecBytes));
        }
      } else {
        ierr = rt::ReadDirect(unit, rec, std::span<std::byte>(reinterpret_cast<std::byte*>(array + a), kRecBytes));
      }
      if (ierr != 0) return;
    } else {
      ierr = rt::ReadDirect(unit, rec, std::span<std::byte>(reinterpret_cast<std::byte*>(buf.data()), kRecBytes));
      [[maybe_unused]] const bool exists = ierr == 0;
      if constexpr (Write) {
        if (ierr == rt::kIoEnd) {
          std::fill(buf.begin(), buf.end(), 0);
          ierr = 0;
        }
      }
      if (ierr != 0) return;
      if constexpr (Write) {
        if (exists && std::memcmp(buf.data() + (a - jlo), array + a, static_cast<std::size_t>(b - a + 1) * 4) == 0) {
          j = b + 1;
          continue;
        }
        std::memcpy(buf.data() + (a - jlo), array + a, static_cast<std::size_t>(b - a + 1) * 4);
        ierr = JournalProtect(unit, rec, 1, -1);
        if (ierr == 0) {
          CrashPoint();
          ierr = rt::WriteDirect(unit, rec,
                                 std::span<const std::byte>(
                                     reinterpret_cast<const std::byte*>(KeepMark(unit, rec, buf.data())), kRecBytes));
        }
        if (ierr != 0) return;
      } else {
        std::memcpy(array + a, buf.data() + (a - jlo), static_cast<std::size_t>(b - a + 1) * 4);
      }
    }
    j = b + 1;
  }
}
}  // namespace

// ARRAY(j) is array[j]; ANCHOR may be negative.
void DSIFRD(int unit, int first_rec, std::int64_t anchor, std::int64_t from, std::int64_t to, std::int32_t* array,
            int& ierr) {
  Transfer<false>(unit, first_rec, anchor, from, to, array, ierr);
}

void DSIFWR(int unit, int first_rec, std::int64_t anchor, std::int64_t from, std::int64_t to, const std::int32_t* array,
            int& ierr) {
  Transfer<true>(unit, first_rec, anchor, from, to, array, ierr);
}

void ReadHeader(int unit, std::int32_t* hdr, int& ierr) { DSIFRD(unit, 1, 0, 0, 27, hdr, ierr); }
void WriteHeader(int unit, const std::int32_t* hdr, int& ierr) { DSIFWR(unit, 1, 0, 0, 27, hdr, ierr); }

namespace {
// Writes zeros into new records FIRST_REC.. (NREC of them), or hands them
// out of the file's reserved zeros.
void DSIFA1(int unit, int first_rec, int nrec, int& ierr) {
  static const std::vector<std::int32_t> zeros(kPage, 0);
  ierr = 0;
  const std::int64_t last = static_cast<std::int64_t>(first_rec) + nrec - 1;
  auto it = St().files.find(unit);
  DbFile* f = it != St().files.end() && it->second.sync_fd >= 0 ? &it->second : nullptr;
  if (f && last > f->zero_to) Reserve(unit, *f, last);
  for (int r = first_rec; r <= last; ++r) {
    if (f && r >= f->zero_from && r <= f->zero_to) continue;
    ierr = JournalProtect(unit, r, 1, -1);
    if (ierr == 0) {
      CrashPoint();
      ierr = rt::WriteDirect(unit, r,
                             std::span<const std::byte>(reinterpret_cast<const std::byte*>(zeros.data()), kRecBytes));
    }
    if (ierr != 0) {
      // The file ends as the writes of the records one by one leave it.
      if (f && r < f->zero_from) {
        TrimReserve(unit, *f);
      } else if (f) {
        ForgetReserve(*f);
      }
      Err(-12, "DSIFA1", {ierr}, UnitText(unit));
      return;
    }
  }
  if (f && last >= f->zero_from) f->zero_from = last + 1;
}

void DSIFOP(int unit, int status, std::string_view filename, int& ierr) {
  rt::UnitOpen spec;
  spec.form = rt::UnitForm::kUnformatted;
  spec.access = rt::UnitAccess::kDirect;
  spec.recl = kPage;
  if (status == JSCR) {
    spec.status = rt::UnitStatus::kScratch;
  } else {
    spec.file = std::string(FTrimBoth(filename));
    spec.status = status == JNEW ? rt::UnitStatus::kNew : rt::UnitStatus::kOld;
  }
  ierr = rt::OpenUnit(unit, spec);
  if (ierr != 0) Err(-11, "DSIFOP", {ierr}, FTrim(filename));
}
}  // namespace

void DSIFCL(int unit, bool keep, int& ierr) {
  ierr = 0;
  AwaitWrites(unit);
  const int failed = WriteFailed(unit);
  if (failed != 0 && keep) {
    // The file lacks a page whose write failed: it stays uncommitted, and its
    // journal takes it back to its last save when it is next opened.
    if (TakeWriteError(unit) != 0) Err(-14, "DSIFCL", {failed}, UnitText(unit));
    ierr = -1;
  } else if (keep) {
    CommitFile(unit, 0);
  }
  const int s = rt::CloseUnit(unit, keep);
  CloseFileRecord(unit, !keep, failed != 0);
  if (s != 0) {
    Err(-15, "DSIFCL", {s}, UnitText(unit));
    ierr = -1;
  }
}

void DSIFAL(int unit, int nrec, int flag, int& first_rec, int& ierr) {
  ierr = 0;
  first_rec = 0;
  int last = -1;
  for (int k = 1; k <= C(kMCDIR); ++k) {
    if (IDDIR(k) != 0 && UNDIR(k) == unit) {
      last = LSTRC(k);
      break;
    }
  }
  std::int32_t hdr[28];
  if (last < 0) {
    ReadHeader(unit, hdr, ierr);
    if (ierr != 0) return;
    last = hdr[27];
  }
  const int first = last + 1;
  if (flag == 1) {
    DSIFA1(unit, first, nrec, ierr);
    if (ierr != 0) return;
  }
  first_rec = first;
  const int new_last = first + nrec - 1;
  bool any = false;
  for (int k = 1; k <= C(kMCDIR); ++k) {
    if (IDDIR(k) != 0 && UNDIR(k) == unit) {
      LSTRC(k) = new_last;
      any = true;
    }
  }
  if (!any) {
    hdr[27] = new_last;
    WriteHeader(unit, hdr, ierr);
  }
}

}  // namespace db

using namespace db;

void DSDBFO(int dbuni, int status, std::string_view filename, int& mxdir, int& ierr) {
  ierr = 0;
  if (dbuni <= 0) Err(-28, "DSDBFO", {dbuni});
  if (rt::InquireUnit(dbuni).open || St().files.count(dbuni)) Err(-29, "DSDBFO", {dbuni});
  if (status != JNEW && status != JOLD && status != JSCR) Err(-27, "DSDBFO", {status});
  if (status == JNEW && mxdir < 1) Err(-26, "DSDBFO", {mxdir});
  const std::string path = status == JSCR ? std::string() : std::string(FTrimBoth(filename));
  std::int32_t hdr[28] = {};
  // The descriptor that holds the session's lock and flushes the file.
  int lock_fd = -1;
  auto lock = [&]() {
    bool locked = false;
    lock_fd = LockedDescriptor(path, locked);
    if (!locked) return true;
    Err(-11, "DSDBFO", {rt::kIoLocked}, path);
    ierr = rt::kIoLocked;
    return false;
  };
  auto attach = [&]() {
    DbFile f;
    f.path = path;
    if (!path.empty()) {
      f.sync_fd = lock_fd;
      f.journal_path = JournalPath(path);
      f.baseline = f.sync_fd >= 0 ? RecordsOf(f.sync_fd) : 0;
      f.writable = OpenForWriting(f.sync_fd) && !rt::InquireUnit(dbuni).read_only;
      f.behind = f.writable;
      const Marks marks = ReadMarks(f.sync_fd);
      f.mark = marks.mark;
      f.done = marks.done;
    }
    St().files[dbuni] = std::move(f);
  };
  if (status == JNEW || status == JSCR) {
    if (status == JSCR) mxdir = std::max(mxdir, 1);
    DSIFOP(dbuni, status, filename, ierr);
    if (ierr != 0) return;
    if (!path.empty()) {
      if (!lock()) {
        rt::CloseUnit(dbuni, true);
        return;
      }
      // A journal beside a file that was not there belongs to no file.
      if (const std::string jpath = JournalPath(path); std::filesystem::exists(jpath)) {
        const std::string aside = KeepJournalAside(jpath);
        InfoMessage({"DATABASE file", path, "has a rollback journal that was not written for it",
                     "The journal has been kept as", aside.empty() ? jpath : aside});
      }
    }
    attach();
    St().files[dbuni].header_records = HeaderRecords(mxdir);
    const int nrec = HeaderRecords(mxdir);
    DSIFA1(dbuni, 1, nrec, ierr);
    if (ierr != 0) return;
    const std::int32_t init[28] = {JCODEW, JDSVNO, 28, 23, 1,  0,  kPage, 0,  0,  0,  4, 4, 8,     2,
                                   3,      kPage,  30, 16, 72, 29, 16,    72, 31, 10, 5, 1, mxdir, nrec};
    WriteHeader(dbuni, init, ierr);
    if (ierr != 0) {
      int e2 = 0;
      DSIFCL(dbuni, false, e2);
      return;
    }
    CommitFile(dbuni, 0);
    return;
  }
  // An old file, locked before its journal is looked at: undo what a session
  // that ended without saving left in it.
  if (!lock()) return;
  const bool writable = OpenForWriting(lock_fd);
  const Recovered found = RecoverFromJournal(path, writable ? lock_fd : -1);
  for (const std::string& kept : found.kept)
    InfoMessage({"DATABASE file", path, "has a rollback journal that was not written for it",
                 "The journal has been kept as", kept});
  if (found.result == Recovery::kApplied)
    InfoMessage({"DATABASE file", path, "was NOT saved when its last session ended",
                 "Changes since the last save have been undone"});
  if (found.result == Recovery::kNotDatabase) {
    Err(-16, "DSDBFO", {}, path);
    if (lock_fd >= 0) ::close(lock_fd);
    ierr = -16;
    return;
  }
  if (found.result == Recovery::kMissing) {
    // Opened under another name than its session's, the file would be read
    // half written: it is refused until its journal is found.
    const bool emptied = !found.emptied.empty();
    InfoMessage(
        {"Failed to OPEN DATABASE file", path, "holds changes of a session that ended without saving,",
         emptied ? "whose rollback journal was empty; it has been deleted:" : "whose rollback journal was not found:",
         emptied ? found.emptied : JournalPath(path), "Open the file under the name that session used"});
    if (lock_fd >= 0) ::close(lock_fd);
    ierr = kJournalMissing;
    return;
  }
  mxdir = 0;
  DSIFOP(dbuni, JOLD, filename, ierr);
  if (ierr != 0) {
    if (lock_fd >= 0) ::close(lock_fd);
    return;
  }
  attach();
  int e2 = 0;
  ReadHeader(dbuni, hdr, ierr);
  if (ierr != 0) {
    // An empty or cut file is told, not only returned.
    Err(-13, "DSDBFO", {ierr}, path);
    DSIFCL(dbuni, true, e2);
    return;
  }
  auto refuse = [&](int code) {
    DSIFCL(dbuni, true, e2);
    ierr = code;
  };
  if (hdr[0] != JCODEW) {
    Err(-16, "DSDBFO", {}, path);
    return refuse(-16);
  }
  // A layout newer than ours is refused rather than read blindly.
  if (hdr[1] <= 870122 || hdr[1] > JDSVNO) {
    Err(-17, "DSDBFO", {hdr[1], JDSVNO}, path);
    return refuse(-17);
  }
  const int want[6] = {4, 4, 8, 2, 3, kPage};
  if (!std::equal(want, want + 6, hdr + 10)) {
    Err(-18, "DSDBFO", {hdr[10], hdr[11], hdr[12], hdr[13], hdr[14], hdr[15], 4, 4, 8, 2, 3, kPage}, path);
    return refuse(-18);
  }
  if (hdr[26] < 1 || hdr[26] > (JMXINT - 27) / 23 || hdr[2] != 28 || hdr[3] != 23) {
    Err(-16, "DSDBFO", {}, path);
    return refuse(-16);
  }
  St().files[dbuni].header_records = HeaderRecords(hdr[26]);
  St().files[dbuni].saved_number = hdr[kSaveWord];
  if (hdr[4] != hdr[5]) {
    Err(-19, "DSDBFO", {hdr[4], hdr[5]}, path);
    // Told once: from this opening on the counts agree again.
    hdr[5] = hdr[4];
    std::vector<std::int32_t> buf(kPage);
    int last = std::max(hdr[27], 0);
    while (rt::ReadDirect(dbuni, last + 1, std::span<std::byte>(reinterpret_cast<std::byte*>(buf.data()), kRecBytes)) ==
           0) {
      ++last;
    }
    hdr[27] = last;
  }
  // A file cut short of its last record cannot be read: refused before any
  // directory reads a page that is not there.
  if (St().files[dbuni].sync_fd >= 0 && RecordsOf(St().files[dbuni].sync_fd) < hdr[27]) {
    Err(-13, "DSDBFO", {rt::kIoEnd}, path);
    return refuse(rt::kIoEnd);
  }
  hdr[4] += 1;
  WriteHeader(dbuni, hdr, ierr);
  if (ierr == 0) ierr = CommitFile(dbuni, 0);
  if (ierr != 0) {
    // A file that may not be written, or a full disk, is told by its reason.
    Err(-14, "DSDBFO", {ierr}, path);
    DSIFCL(dbuni, true, e2);
    return;
  }
  mxdir = hdr[26];
}
