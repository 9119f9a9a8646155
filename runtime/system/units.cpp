/*
 * Keeps the table of numbered units and moves records between callers and files, through a stdio
 * stream for sequential access or by positioned reads and writes on the descriptor for direct
 * access. OpenUnit checks the request, builds a Unit and puts it in the table; transfers look it
 * up there through SequentialUnit or DirectUnit, and Disconnect takes files off again. Sequential
 * calls share the position flags in Unit: each leaves them right for the next, and ToRead and
 * ToWrite use them to turn the stream round and to cut off old records. FromErrno turns system
 * errors into I/O statuses.
 */
#include "runtime/system/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/system/output.h"

namespace rt {
namespace {

enum class Kind { kConsoleIn, kConsoleOut, kFile };
// kNone holds after opening, rewinding, backspacing or an end-file. ToWrite treats it like kRead,
// since old records may lie behind the position.
enum class LastOp { kNone, kRead, kWrite };

// A sequential file has both fp and fd, with fp owning the descriptor; a direct file has only fd,
// a console only fp. The destructor frees just the getline buffer, so a file must go through
// CloseFileUnit before its Unit is dropped.
struct Unit {
  Kind kind = Kind::kFile;
  std::FILE* fp = nullptr;  // sequential units (the console's stream or the file's)
  int fd = -1;              // file units
  std::string name;
  UnitForm form = UnitForm::kFormatted;
  UnitAccess access = UnitAccess::kSequential;
  bool read_only = false;
  bool scratch = false;
  int recl = 0;
  // Device and inode from fstat at the open identify the file whatever path names it; InquireFile
  // compares them.
  dev_t dev = 0;
  ino_t ino = 0;
  // Sequential position state.
  LastOp last = LastOp::kNone;
  // False means "not known", not "records follow": ToWrite then asks for the file size. Code that
  // moves the position back must clear it, or the next write would leave old records behind it.
  bool at_end = false;     // the position is known to be the end of the file
  // While set, BackspaceUnit only clears it and stays where it is; a write clears it too.
  bool after_eof = false;  // an end of file was read or an end-file written
  bool open_line = false;  // the byte before the position ends a line without "\n"
  char* line = nullptr;    // getline buffer
  size_t line_cap = 0;
  std::vector<std::byte> pad;  // direct writes shorter than a record

  Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  ~Unit() { std::free(line); }
};

// The defaults of Unit make a console formatted and sequential with no record limit, so
// unformatted and direct calls on it end in kIoWrongAccess.
std::unique_ptr<Unit> MakeConsole(Kind kind) {
  auto u = std::make_unique<Unit>();
  u->kind = kind;
  u->fp = kind == Kind::kConsoleIn ? stdin : stdout;
  u->read_only = kind == Kind::kConsoleIn;
  return u;
}

struct UnitTable {
  std::map<int, std::unique_ptr<Unit>> units;
  UnitTable() { Connect(); }
  void Connect() {
    units[kStdInUnit] = MakeConsole(Kind::kConsoleIn);
    units[kStdOutUnit] = MakeConsole(Kind::kConsoleOut);
  }
};

// Built on first use, so units 5 and 6 are connected before the first lookup, even one made during
// static initialization.
UnitTable& Table() {
  static UnitTable table;
  return table;
}

Unit* Find(int unit) {
  auto& m = Table().units;
  auto it = m.find(unit);
  return it == m.end() ? nullptr : it->second.get();
}

// Each status returned for a known error is positive. OpenFd depends on this, as it returns
// statuses negated, so its fallback must be positive too.
int FromErrno(int e, int fallback) {
  switch (e) {
    case ENOENT: return kIoFileNotFound;
    case EEXIST: return kIoFileExists;
    case EACCES:
    case EPERM:
    case EROFS: return kIoAccessDenied;
    case EMFILE:
    case ENFILE: return kIoTooManyFiles;
    case ENOSPC:
    case EDQUOT: return kIoNoSpace;
    case ENAMETOOLONG:
    case EISDIR:
    case ENOTDIR: return kIoBadName;
    default: return fallback;
  }
}

// Shifts give the same file bytes on any host byte order: 300 is stored as 44, 1, 0, 0.
void PutLe32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t GetLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads exactly n bytes at off; returns the count read (short at the end of
// the file) or -1 with errno set.
ssize_t PreadFull(int fd, void* buf, size_t n, off_t off) {
  size_t got = 0;
  while (got < n) {
    // pread leaves the descriptor's own offset alone, so BackspaceUnit and OpenUnit can look at
    // bytes without moving the stream that shares it.
    ssize_t r = ::pread(fd, static_cast<char*>(buf) + got, n - got, off + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

bool PwriteFull(int fd, const void* buf, size_t n, off_t off) {
  size_t put = 0;
  while (put < n) {
    ssize_t r = ::pwrite(fd, static_cast<const char*>(buf) + put, n - put, off + static_cast<off_t>(put));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    put += static_cast<size_t>(r);
  }
  return true;
}

// The unit for a sequential operation of the given form, or a status.
int SequentialUnit(int unit, UnitForm form, Unit*& u) {
  if (unit < 0) return kIoBadUnit;
  u = Find(unit);
  if (!u) return kIoNotOpen;
  // Consoles fail this test for unformatted calls, so WriteRecord and ReadRecord can rely on a
  // file with both fp and fd.
  if (u->access != UnitAccess::kSequential || u->form != form) return kIoWrongAccess;
  return kIoOk;
}

// Prepares a file unit for reading after writing.
void ToRead(Unit& u) {
  // C streams need a positioning call between output and input; a seek by 0 writes the buffered
  // output and keeps the place.
  if (u.last == LastOp::kWrite) std::fseek(u.fp, 0, SEEK_CUR);
  u.last = LastOp::kRead;
}

// Prepares a file unit for writing: a sequential write makes its record the
// last of the file, so whatever lies behind the position is cut off.
int ToWrite(Unit& u) {
  // Runs only for the first write after a read, an open or a positioning call. Later writes in a
  // row already stand at the end of the file.
  if (u.last == LastOp::kRead || u.last == LastOp::kNone) {
    off_t pos = ftello(u.fp);
    // Seeking to the logical position drops read-ahead and satisfies the C rule for going from
    // input to output. Without it the next bytes could land behind the block the stream had read
    // in advance.
    if (pos < 0 || fseeko(u.fp, pos, SEEK_SET) != 0) return FromErrno(errno, kIoWriteError);
    if (!u.at_end) {
      struct stat st {};
      if (::fstat(u.fd, &st) != 0) return FromErrno(errno, kIoWriteError);
      // With three 3-byte lines and the first one read, pos is 3 and the size 9: the file is cut
      // to 3 bytes and the new record follows the first line.
      if (st.st_size > pos && ::ftruncate(u.fd, pos) != 0) return FromErrno(errno, kIoWriteError);
      u.at_end = true;
    }
  }
  u.last = LastOp::kWrite;
  u.after_eof = false;
  return kIoOk;
}

int WriteBytes(Unit& u, const void* p, size_t n) {
  if (n && std::fwrite(p, 1, n, u.fp) != n) return FromErrno(errno, kIoWriteError);
  return kIoOk;
}

int CloseFileUnit(Unit& u, bool keep) {
  int status = kIoOk;
  // A file opened for reading only is not deleted: it is still closed, but the caller gets
  // kIoBadCloseValue. In what follows the first failure's status wins and the remaining steps
  // still run.
  if (!keep && u.read_only && !u.scratch) {
    keep = true;
    status = kIoBadCloseValue;
  }
  if (u.fp) {
    if (std::fclose(u.fp) != 0 && status == kIoOk) status = FromErrno(errno, kIoCloseError);
  } else if (u.fd >= 0) {
    if (::close(u.fd) != 0 && status == kIoOk) status = FromErrno(errno, kIoCloseError);
  }
  u.fp = nullptr;
  u.fd = -1;
  // A scratch file has already lost its name in OpenFd, so there is nothing to unlink.
  if (!keep && !u.scratch && ::unlink(u.name.c_str()) != 0 && status == kIoOk) {
    status = FromErrno(errno, kIoCloseError);
  }
  return status;
}

// Takes `unit` off the table (closing a file), and puts 5 and 6 back on
// their streams.
int Disconnect(int unit, bool keep) {
  auto& m = Table().units;
  auto it = m.find(unit);
  if (it == m.end()) return kIoOk;
  Unit& u = *it->second;
  int status = kIoOk;
  // A console entry stays in the table: closing unit 6 on standard output only flushes it, and
  // closing unit 5 on standard input does nothing.
  if (u.kind == Kind::kFile) {
    status = CloseFileUnit(u, keep);
    // This destroys the Unit that u refers to, so u must not be used below. The entry goes even
    // when closing failed, leaving the number free.
    m.erase(it);
    if (unit == kStdInUnit) m[unit] = MakeConsole(Kind::kConsoleIn);
    if (unit == kStdOutUnit) m[unit] = MakeConsole(Kind::kConsoleOut);
  } else if (u.kind == Kind::kConsoleOut) {
    std::fflush(stdout);
  }
  return status;
}

// Returns a descriptor, or an I/O status negated so that the two can't be confused. read_only and
// scratch come back as they turned out, which may differ from the request.
int OpenFd(const UnitOpen& spec, std::string& name, bool& read_only, bool& scratch) {
  scratch = false;
  read_only = spec.read_only;
  if (spec.status == UnitStatus::kScratch) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vergol-scratch-XXXXXX";
    // mkstemp writes the final name into templ, hence the writable data(). The name is removed
    // right after, and the file lives on until its descriptor is closed.
    int fd = ::mkstemp(templ.data());
    if (fd < 0) return -FromErrno(errno, kIoOpenFailure);
    ::unlink(templ.c_str());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    scratch = true;
    read_only = false;
    name.clear();
    return fd;
  }
  int flags = O_CLOEXEC;
  switch (spec.status) {
    case UnitStatus::kNew: flags |= O_CREAT | O_EXCL; break;
    // A read-only open does not create: a missing file gives kIoFileNotFound instead of a new
    // empty file.
    case UnitStatus::kUnknown: flags |= read_only ? 0 : O_CREAT; break;
    default: break;
  }
  int fd = ::open(name.c_str(), flags | (read_only ? O_RDONLY : O_RDWR), 0666);
  // kNew is left out because the second open has no O_EXCL and could accept a file that already
  // exists.
  if (fd < 0 && !read_only && (errno == EACCES || errno == EROFS) && spec.status != UnitStatus::kNew) {
    // A file that may not be written is still opened for reading.
    fd = ::open(name.c_str(), O_CLOEXEC | O_RDONLY);
    if (fd >= 0)
      read_only = true;
    else
      errno = EACCES;
  }
  if (fd < 0) return -FromErrno(errno, kIoOpenFailure);
  return fd;
}

}  // namespace

int OpenUnit(int unit, const UnitOpen& spec) {
  if (unit < 0) return kIoBadUnit;
  const bool direct = spec.access == UnitAccess::kDirect;
  // A direct record's offset is computed from its length, so 0 is refused there; for sequential
  // units 0 means no limit.
  if (spec.recl < 0 || (direct && spec.recl == 0)) return kIoBadOpenValue;
  if (direct && (spec.form != UnitForm::kUnformatted || spec.status == UnitStatus::kAppend)) {
    return kIoBadOpenValue;
  }
  if (spec.status == UnitStatus::kScratch) {
    if (!spec.file.empty() || spec.read_only) return kIoBadOpenValue;
  } else if (spec.file.empty()) {
    return kIoBadName;
  }

  // A file may be open on one unit only.
  if (spec.status != UnitStatus::kScratch) {
    // Compared by file identity, so another spelling or a link is caught as well. Two streams on
    // one file would each buffer and cut it without knowing of the other.
    int other = InquireFile(spec.file);
    if (other >= 0 && other != unit) return kIoFileInUse;
  }
  // The old file is closed before the new one is opened, so if the open then fails the unit is no
  // longer on its old file; 5 and 6 are back on their standard streams.
  if (Unit* old = Find(unit); old && old->kind == Kind::kFile) {
    int status = Disconnect(unit, true);
    if (status != kIoOk) return status;
  } else if (old) {
    std::fflush(stdout);
  }

  std::string name = spec.file;
  bool read_only = false;
  bool scratch = false;
  int fd = OpenFd(spec, name, read_only, scratch);
  if (fd < 0) return -fd;
  struct stat st {};
  // A directory can be opened for reading, so the open alone does not rule it out.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kIoBadName;
  }

  auto u = std::make_unique<Unit>();
  u->fd = fd;
  u->name = name;
  u->form = spec.form;
  u->access = spec.access;
  u->read_only = read_only;
  u->scratch = scratch;
  u->recl = spec.recl;
  u->dev = st.st_dev;
  u->ino = st.st_ino;
  if (!direct) {
    // From here the stream owns fd, and fclose closes both. Neither mode creates or truncates;
    // OpenFd has settled that already.
    u->fp = ::fdopen(fd, read_only ? "rb" : "r+b");
    if (!u->fp) {
      // errno is saved first because close may overwrite it.
      int e = errno;
      ::close(fd);
      return FromErrno(e, kIoOpenFailure);
    }
    std::setvbuf(u->fp, nullptr, _IOFBF, 1 << 16);
    u->at_end = st.st_size == 0;
    if (spec.status == UnitStatus::kAppend && st.st_size > 0) {
      if (fseeko(u->fp, 0, SEEK_END) != 0) {
        int e = errno;
        std::fclose(u->fp);
        return FromErrno(e, kIoOpenFailure);
      }
      u->at_end = true;
      if (spec.form == UnitForm::kFormatted) {
        char c = 0;
        // A last byte other than "\n" means an unfinished last line, which WriteLine must end
        // before adding its own.
        if (PreadFull(fd, &c, 1, st.st_size - 1) == 1) u->open_line = c != '\n';
      }
    }
  }
  // Replacing a console entry frees only its line buffer; stdin and stdout stay open, ready for
  // MakeConsole when the file is closed.
  Table().units[unit] = std::move(u);
  return kIoOk;
}

int CloseUnit(int unit, bool keep) {
  if (unit < 0) return kIoBadUnit;
  return Disconnect(unit, keep);
}

int WriteLine(int unit, std::string_view text) {
  Unit* u = nullptr;
  if (int s = SequentialUnit(unit, UnitForm::kFormatted, u)) return s;
  if (u->read_only) return kIoReadOnly;
  // The limit counts characters without the line end and is checked before anything is written, so
  // an overlong line leaves the file untouched.
  if (u->recl > 0 && text.size() > static_cast<size_t>(u->recl)) return kIoRecordOverflow;
  if (u->kind == Kind::kConsoleOut) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return FlushStandardOutput();
  }
  if (int s = ToWrite(*u)) return s;
  // Appending "de" to a file holding just "abc" gives "abc", "\n", "de", "\n"; without this step
  // the two records would merge into "abcde".
  if (u->open_line) {
    if (int s = WriteBytes(*u, "\n", 1)) return s;
    u->open_line = false;
  }
  if (int s = WriteBytes(*u, text.data(), text.size())) return s;
  return WriteBytes(*u, "\n", 1);
}

int ReadLine(int unit, std::string& line) {
  Unit* u = nullptr;
  if (int s = SequentialUnit(unit, UnitForm::kFormatted, u)) return s;
  if (u->kind == Kind::kConsoleOut) return kIoNotReadable;
  if (u->kind == Kind::kFile) ToRead(*u);
  // getline returns -1 for both end of file and failure, and ferror tells them apart. With errno
  // cleared, a failure that sets no code gives kIoReadError rather than some older error's status.
  errno = 0;
  ssize_t n = ::getline(&u->line, &u->line_cap, u->fp);
  if (n < 0) {
    if (std::ferror(u->fp)) {
      std::clearerr(u->fp);
      return FromErrno(errno, kIoReadError);
    }
    // Clearing the stream's end flag lets a later read try again. open_line is kept, so a write
    // after an unterminated last line still ends that line first.
    std::clearerr(u->fp);
    u->after_eof = true;
    u->at_end = true;
    line.clear();
    return kIoEnd;
  }
  size_t len = static_cast<size_t>(n);
  bool ended = len > 0 && u->line[len - 1] == '\n';
  if (ended) --len;
  if (len > 0 && u->line[len - 1] == '\r') --len;
  line.assign(u->line, len);
  // Only the last line can lack its "\n", so a missing one also proves that the position is the
  // end of the file.
  u->open_line = !ended;
  u->at_end = !ended;
  return kIoOk;
}

int WriteRecord(int unit, std::span<const std::byte> record) {
  Unit* u = nullptr;
  if (int s = SequentialUnit(unit, UnitForm::kUnformatted, u)) return s;
  if (u->read_only) return kIoReadOnly;
  // ReadRecord and BackspaceUnit refuse counts above 0x7fffffff, so no longer record may be
  // written. recl counts 4-byte words here: with recl 10 up to 40 bytes fit.
  if (record.size() > 0x7fffffffu || (u->recl > 0 && record.size() > static_cast<size_t>(u->recl) * 4)) {
    return kIoRecordOverflow;
  }
  if (int s = ToWrite(*u)) return s;
  unsigned char marker[4];
  PutLe32(marker, static_cast<std::uint32_t>(record.size()));
  // A 5-byte record takes 13 bytes: the count, the data and the count again. The trailing count is
  // what lets BackspaceUnit find the start.
  if (int s = WriteBytes(*u, marker, 4)) return s;
  if (int s = WriteBytes(*u, record.data(), record.size())) return s;
  return WriteBytes(*u, marker, 4);
}

int ReadRecord(int unit, std::vector<std::byte>& record) {
  Unit* u = nullptr;
  if (int s = SequentialUnit(unit, UnitForm::kUnformatted, u)) return s;
  ToRead(*u);
  unsigned char head[4];
  size_t got = std::fread(head, 1, 4, u->fp);
  // No byte at all is a regular end of file; 1 to 3 bytes are a broken count and go to fail.
  if (got == 0 && std::feof(u->fp)) {
    std::clearerr(u->fp);
    u->after_eof = true;
    u->at_end = true;
    record.clear();
    return kIoEnd;
  }
  auto fail = [&]() {
    int s = std::ferror(u->fp) ? FromErrno(errno, kIoReadError) : kIoBadFraming;
    std::clearerr(u->fp);
    return s;
  };
  if (got != 4) return fail();
  std::uint32_t n = GetLe32(head);
  if (n > 0x7fffffffu) return kIoBadFraming;
  if (n > (1u << 20)) {
    // A corrupt count must not make a huge allocation: it must fit the file.
    struct stat st {};
    off_t pos = ftello(u->fp);
    // The 4 is the trailing count, which must fit as well. Smaller counts skip this check, and a
    // short read finds them out.
    if (::fstat(u->fd, &st) == 0 && pos >= 0 && static_cast<off_t>(n) + 4 > st.st_size - pos) {
      return kIoBadFraming;
    }
  }
  record.resize(n);
  if (n && std::fread(record.data(), 1, n, u->fp) != n) return fail();
  unsigned char tail[4];
  if (std::fread(tail, 1, 4, u->fp) != 4) return fail();
  if (GetLe32(tail) != n) return kIoBadFraming;
  // The record may have been the last one, but that is not looked up; a following write finds out
  // from the file size.
  u->at_end = false;
  return kIoOk;
}

namespace {
// The form needs no test, because OpenUnit accepts direct access only with unformatted records.
int DirectUnit(int unit, std::int64_t record, Unit*& u) {
  if (unit < 0) return kIoBadUnit;
  u = Find(unit);
  if (!u) return kIoNotOpen;
  if (u->access != UnitAccess::kDirect) return kIoWrongAccess;
  if (record < 1) return kIoBadRecordNumber;
  return kIoOk;
}
}  // namespace

int IoStatusOfErrno(int err, int fallback) { return FromErrno(err, fallback); }

int WriteDirect(int unit, std::int64_t record, std::span<const std::byte> data) {
  Unit* u = nullptr;
  if (int s = DirectUnit(unit, record, u)) return s;
  if (u->read_only) return kIoReadOnly;
  const size_t len = static_cast<size_t>(u->recl) * 4;
  if (data.size() > len) return kIoRecordOverflow;
  // With recl 10 a record is 40 bytes, so record 3 starts at byte 80.
  const off_t off = static_cast<off_t>(record - 1) * static_cast<off_t>(len);
  const void* p = data.data();
  // A full-length record goes out straight from the caller's memory; a shorter one is copied into
  // the zeroed pad, so no bytes of an older record remain.
  if (data.size() < len) {
    u->pad.assign(len, std::byte{0});
    if (!data.empty()) std::memcpy(u->pad.data(), data.data(), data.size());
    p = u->pad.data();
  }
  if (!PwriteFull(u->fd, p, len, off)) return FromErrno(errno, kIoWriteError);
  return kIoOk;
}

int ReadDirect(int unit, std::int64_t record, std::span<std::byte> data) {
  Unit* u = nullptr;
  if (int s = DirectUnit(unit, record, u)) return s;
  const size_t len = static_cast<size_t>(u->recl) * 4;
  if (data.size() > len) return kIoRecordShort;
  const off_t off = static_cast<off_t>(record - 1) * static_cast<off_t>(len);
  if (data.empty()) {
    // Only whether the record exists.
    struct stat st {};
    if (::fstat(u->fd, &st) != 0) return FromErrno(errno, kIoReadError);
    return st.st_size >= off + static_cast<off_t>(len) ? kIoOk : kIoEnd;
  }
  ssize_t got = PreadFull(u->fd, data.data(), data.size(), off);
  if (got < 0) return FromErrno(errno, kIoReadError);
  if (static_cast<size_t>(got) < data.size()) return kIoEnd;
  // The requested bytes may exist though the record's end does not: with 40-byte records in a
  // 70-byte file, 20 bytes of record 2 can be read, but 70 is less than 80 and the result is
  // kIoEnd.
  if (data.size() < len) {
    // The record must be whole in the file.
    struct stat st {};
    if (::fstat(u->fd, &st) != 0) return FromErrno(errno, kIoReadError);
    if (st.st_size < off + static_cast<off_t>(len)) return kIoEnd;
  }
  return kIoOk;
}

int RewindUnit(int unit) {
  if (unit < 0) return kIoBadUnit;
  Unit* u = Find(unit);
  if (!u) return kIoNotOpen;
  // Consoles and direct files have no sequential position to reset, so rewinding them succeeds
  // without effect.
  if (u->kind != Kind::kFile || u->access == UnitAccess::kDirect) return kIoOk;
  if (fseeko(u->fp, 0, SEEK_SET) != 0) return FromErrno(errno, kIoReadError);
  u->last = LastOp::kNone;
  // Cleared so that a write after a rewind cuts off the old contents, leaving the new record as
  // the only one.
  u->at_end = false;
  u->after_eof = false;
  u->open_line = false;
  return kIoOk;
}

int BackspaceUnit(int unit) {
  if (unit < 0) return kIoBadUnit;
  Unit* u = Find(unit);
  if (!u) return kIoNotOpen;
  if (u->kind != Kind::kFile) return kIoBackspaceError;
  if (u->access == UnitAccess::kDirect) return kIoWrongAccess;
  if (u->after_eof) {
    u->after_eof = false;
    return kIoOk;
  }
  // The search below reads through the descriptor, which does not see output still in the stream's
  // buffer.
  if (u->last == LastOp::kWrite && std::fflush(u->fp) != 0) return FromErrno(errno, kIoWriteError);
  off_t pos = ftello(u->fp);
  if (pos < 0) return FromErrno(errno, kIoReadError);
  off_t to = 0;
  if (pos == 0) {
    to = 0;
  } else if (u->form == UnitForm::kUnformatted) {
    unsigned char m[4];
    // The shortest record, an empty one, takes 8 bytes. The count just before the position belongs
    // to the previous record.
    if (pos < 8 || PreadFull(u->fd, m, 4, pos - 4) != 4) return kIoBadFraming;
    std::uint32_t n = GetLe32(m);
    if (n > 0x7fffffffu || static_cast<off_t>(n) + 8 > pos) return kIoBadFraming;
    // With pos 36 and a count of 10, the record starts at 36 - 8 - 10 = 18. The count there must
    // match, or the position was not behind a whole record.
    to = pos - 8 - static_cast<off_t>(n);
    if (PreadFull(u->fd, m, 4, to) != 4 || GetLe32(m) != n) return kIoBadFraming;
  } else {
    // Back to the byte after the line end before the previous record.
    off_t end = pos;  // search below this
    char c = 0;
    // The previous record's own line end must be skipped, or the search would stop at once. For
    // "ab\ncd\n" at position 6 the search covers bytes 0 to 4, finds the "\n" at 2 and goes to 3.
    if (!u->open_line && PreadFull(u->fd, &c, 1, pos - 1) == 1 && c == '\n') end = pos - 1;
    char buf[4096];
    to = 0;
    // Goes backwards in blocks of up to 4096 bytes. If no line end turns up, the record is the
    // first one and to stays 0.
    while (end > 0) {
      off_t from = end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
      ssize_t got = PreadFull(u->fd, buf, static_cast<size_t>(end - from), from);
      if (got != end - from) return FromErrno(errno, kIoReadError);
      bool found = false;
      for (ssize_t i = got - 1; i >= 0; --i) {
        if (buf[i] == '\n') {
          to = from + i + 1;
          found = true;
          break;
        }
      }
      if (found) break;
      end = from;
    }
  }
  if (fseeko(u->fp, to, SEEK_SET) != 0) return FromErrno(errno, kIoReadError);
  u->last = LastOp::kNone;
  // Records now lie behind the position, so the next write must cut them off; this is how a last
  // record is replaced.
  u->at_end = false;
  u->open_line = false;
  return kIoOk;
}

int EndFileUnit(int unit) {
  if (unit < 0) return kIoBadUnit;
  Unit* u = Find(unit);
  if (!u) return kIoNotOpen;
  if (u->kind != Kind::kFile) return kIoEndfileError;
  if (u->access == UnitAccess::kDirect) return kIoWrongAccess;
  if (u->read_only) return kIoReadOnly;
  // Seeking to the position writes pending output and drops read-ahead.
  off_t pos = ftello(u->fp);
  if (pos < 0 || fseeko(u->fp, pos, SEEK_SET) != 0) return FromErrno(errno, kIoWriteError);
  if (::ftruncate(u->fd, pos) != 0) return FromErrno(errno, kIoEndfileError);
  u->last = LastOp::kNone;
  u->at_end = true;
  // The end-file counts as a record of its own: the first backspace steps over it, the second over
  // the last data record.
  u->after_eof = true;
  return kIoOk;
}

int FlushUnit(int unit) {
  if (unit < 0) return kIoBadUnit;
  Unit* u = Find(unit);
  if (!u) return kIoNotOpen;
  if (u->fp && !u->read_only && std::fflush(u->fp) != 0) return FromErrno(errno, kIoWriteError);
  return kIoOk;
}

int FlushAllUnits() {
  int first = kIoOk;
  for (auto& [number, u] : Table().units) {
    // A failure does not stop the loop, so the remaining units are still flushed.
    int s = FlushUnit(number);
    if (first == kIoOk) first = s;
  }
  const int s = FlushStandardOutput();
  return first == kIoOk ? s : first;
}

int CloseAllUnits() {
  int first = kIoOk;
  std::vector<int> numbers;
  // The numbers are collected first because Disconnect erases and inserts table entries, which
  // would upset a loop over the map itself.
  for (auto& [number, u] : Table().units) numbers.push_back(number);
  for (int number : numbers) {
    int s = Disconnect(number, true);
    if (first == kIoOk) first = s;
  }
  std::fflush(stdout);
  return first;
}

UnitInfo InquireUnit(int unit) {
  UnitInfo info;
  Unit* u = unit >= 0 ? Find(unit) : nullptr;
  if (!u) return info;
  info.open = true;
  info.console = u->kind != Kind::kFile;
  info.file = u->name;
  info.form = u->form;
  info.access = u->access;
  info.read_only = u->read_only;
  info.recl = u->recl;
  return info;
}

int InquireFile(std::string_view name) {
  if (name.empty()) return -1;
  struct stat st {};
  if (::stat(std::string(name).c_str(), &st) != 0) return -1;
  for (auto& [number, u] : Table().units) {
    // Scratch files have no name, so they are never reported.
    if (u->kind == Kind::kFile && !u->scratch && u->dev == st.st_dev && u->ino == st.st_ino) {
      return number;
    }
  }
  return -1;
}

double CpuSeconds() {
  timespec ts{};
  // The fallback also measures processor time, in the coarser units of std::clock.
  if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  }
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {
LineWriter& Writer() {
  // Starts out empty, which UnitLine takes to mean the default, WriteLine.
  static LineWriter w;
  return w;
}
}  // namespace

LineWriter SetLineWriter(LineWriter w) { return std::exchange(Writer(), std::move(w)); }

void UnitLine(int unit, std::string_view line) {
  if (Writer()) {
    Writer()(unit, line);
    return;
  }
  // The status is dropped: a trace line that can't be written, for instance on a unit that is not
  // open, is lost silently.
  WriteLine(unit, line);
}

namespace units {
void ResetForTests() {
  CloseAllUnits();
  auto& t = Table();
  // The console entries survive CloseAllUnits; clearing them too gives 5 and 6 fresh flags and
  // buffers.
  t.units.clear();
  t.Connect();
}

std::function<bool()> SnapshotForTests() {
  struct Kept {
    int number;
    // Used only to compare addresses; the table owns the Unit and may have destroyed it by the
    // time of the restore.
    const Unit* unit;
    std::shared_ptr<Unit> kept;
    long position;
  };
  auto kept = std::make_shared<std::vector<Kept>>();
  for (auto& [number, u] : Table().units) {
    kept->emplace_back();
    Kept& k = kept->back();
    k.number = number;
    k.unit = u.get();
    // A field-by-field copy, as Unit can't be copied. line stays null, so the copy and the live
    // unit never free the same buffer, and dropping the copy closes nothing.
    k.kept = std::make_shared<Unit>();
    Unit& c = *k.kept;
    c.kind = u->kind;
    c.fp = u->fp;
    c.fd = u->fd;
    c.name = u->name;
    c.form = u->form;
    c.access = u->access;
    c.read_only = u->read_only;
    c.scratch = u->scratch;
    c.recl = u->recl;
    c.dev = u->dev;
    c.ino = u->ino;
    c.last = u->last;
    c.at_end = u->at_end;
    c.after_eof = u->after_eof;
    c.open_line = u->open_line;
    c.pad = u->pad;
    // Buffered output goes to the file before the position is noted. Direct files have no stream
    // and consoles no position to return to, so both keep -1.
    if (u->fp) std::fflush(u->fp);
    k.position = u->kind == Kind::kFile && u->fp ? std::ftell(u->fp) : -1;
  }
  // The units opened since closed, the kept ones put back as they were: a
  // kept unit must still be the same open unit (its stream and descriptor).
  return [kept] {
    auto& m = Table().units;
    std::vector<int> extra;
    for (auto& [number, u] : m) {
      bool known = false;
      for (const Kept& k : *kept) known = known || k.unit == u.get();
      // Collected first and disconnected afterwards, because Disconnect changes the map being
      // walked.
      if (!known) extra.push_back(number);
    }
    for (int number : extra) Disconnect(number, true);
    for (const Kept& k : *kept) {
      auto it = m.find(k.number);
      // Stream and descriptor are compared as well as the address, because a new Unit may be given
      // the memory of one that was closed.
      if (it == m.end() || it->second.get() != k.unit || it->second->fp != k.kept->fp || it->second->fd != k.kept->fd)
        return false;
      Unit& u = *it->second;
      const Unit& c = *k.kept;
      u.name = c.name;
      u.form = c.form;
      u.access = c.access;
      u.read_only = c.read_only;
      u.scratch = c.scratch;
      u.recl = c.recl;
      u.dev = c.dev;
      u.ino = c.ino;
      u.last = c.last;
      u.at_end = c.at_end;
      u.after_eof = c.after_eof;
      u.open_line = c.open_line;
      u.pad = c.pad;
      // The seek also writes or drops what the stream has buffered since, so the restored flags
      // match its position.
      if (k.position >= 0 && std::fseek(u.fp, k.position, SEEK_SET) != 0) return false;
    }
    // Each kept number has been found by now, so equal sizes mean that no other unit is left in
    // the table.
    return m.size() == kept->size();
  };
}
}  // namespace units

}  // namespace rt
