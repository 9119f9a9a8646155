// File catalogue, file open with byte-order detection, direct transfers at
// 64-bit byte offsets, sequential record transfers and close.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dhs/dhs_internal.h"
#include "print/page_print.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"

namespace dhs {

namespace {

// Opens files into catalogue entries, moves words between them and the caller's buffers, and
// closes them. ICAT00 fills an entry, whose organisation then decides the path: direct files (2)
// go through DirectBody and CioTransfer on a file descriptor, sequential ones (1) through SeqBody
// and the runtime's units. B(indu) carries the extent in words between the calls: zero or more is
// a known end, a negative value means the end is not known and its magnitude is the furthest point
// reached. Failures are logged and come back as result codes.
DescriptorTable& Descriptors() { return S().descriptors; }

constexpr size_t kNameField = 260;
constexpr size_t kLine = 131;

// Cuts the fixed 126-character field at the first NUL and drops trailing blanks, so the text can
// end a line.
std::string ErrnoText(int err) {
  char t[126];
  FText f(t, 126);
  BRSERR(err, f);
  std::string s(t, 126);
  size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return std::string(FTrim(s));
}

// Unlike ErrnoText this keeps the full 126 characters with their padding; a caller that wants a
// short line trims it, as SeqBody does.
std::string IoText(int status) {
  char t[126];
  FText f(t, 126);
  BRIOER(status, f);
  return std::string(t, 126);
}

// An error line to the page-controlled writer; before the print module has
// a unit (the start of the program) to the error channel.
void PrintLine(const std::string& l) {
  if (prt::tabris::PrintUnit() != 0) return WRLINE(l, static_cast<int>(l.size()));
  FiOutAdd((std::string(FTrim(l)) + "\n").c_str());
  FiOutFlush(102, nullptr);
}

// Error line to the message log and the page-controlled writer.
void LogLine(const std::string& line, bool star_front = false) {
  std::string l = FPadded(line, kLine);
  CMSG00(l);
  if (star_front) l = " *** " + l.substr(5);
  PrintLine(l);
}

// Follows LogLine with the detail text, indented by five blanks; full pads the line to kLine
// characters.
void SecondLine(const std::string& text, bool full) {
  std::string l = "     " + text;
  if (full) l = FPadded(l, kLine);
  CMSG00(l);
  PrintLine(l);
}

// Worked out once per process and then kept. With TMPDIR=/var/tmp, USER=ab and process 123 it
// gives /var/tmp/ab123; without TMPDIR it has no directory part, so the file lands in the current
// directory.
std::string ScratchPrefix() {
  static std::string prefix = [] {
    std::string p;
    if (const char* t = std::getenv("TMPDIR"); t && *t) {
      p = t;
      if (p.back() != '/') p += '/';
    }
    const char* u = std::getenv("USER");
    std::string user = u ? std::string(FTrimBoth(u)) : std::string();
    p += user.empty() ? "TMP" : user;
    p += std::to_string(static_cast<long>(::getpid()));
    return p;
  }();
  return prefix;
}

// C-level open in the mode of the numeric status.
int CioOpen(I8 istat, const std::string& name, int& err, I8& lenw) {
  err = 0;
  lenw = 0;
  int flags = O_RDWR;
  switch (istat) {
    case 1: flags = O_RDWR | O_CREAT | O_EXCL; break;
    case 2: flags = O_RDWR; break;
    case 3: flags = O_RDWR | O_CREAT; break;
    case 5: flags = O_RDWR | O_CREAT | O_EXCL; break;
    case 6: flags = O_RDONLY; break;
    default: err = EINVAL; return -1;
  }
  if (name.size() > 512) return -1;
  int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  if (istat == 5) ::unlink(name.c_str());  // gone when closed
  struct stat st {};
  // The system reuses descriptor numbers, so the entry starts from a fresh Descriptor and no flags
  // or counts of an earlier file carry over.
  Descriptor& d = Descriptors()[fd] = Descriptor{};
  d.name = name;
  d.scratch = istat == 5;
  if (::fstat(fd, &st) == 0) {
    // Length in whole words; a trailing part of a word is not counted, so 20 bytes give 2.
    lenw = static_cast<I8>(st.st_size) / 8;
    d.dev = static_cast<std::uint64_t>(st.st_dev);
    d.ino = static_cast<std::uint64_t>(st.st_ino);
  }
  return fd;
}

// pread/pwrite of nbytes at byte offset off; bytes moved, or -1 with err.
I8 CioTransfer(int fd, bool write, I8 off, I8 nbytes, void* buf, int& err) {
  err = 0;
  char* p = static_cast<char*>(buf);
  I8 done = 0;
  State& s = S();
  // A planted write error: inject_after writes pass first, then one fails with inject_errno.
  // Clearing inject_errno makes it fail once only. Reads are not affected.
  if (write && s.inject_errno != 0) {
    if (s.inject_after > 0) {
      --s.inject_after;
    } else {
      err = s.inject_errno;
      s.inject_errno = 0;
      return -1;
    }
  }
  // One system call may move fewer bytes than asked, so the loop goes on from where it stopped. A
  // read that meets the end of the file leaves the loop with a short count; an error gives -1 even
  // if some bytes were already moved.
  while (done < nbytes) {
    ssize_t r = write ? ::pwrite(fd, p + done, static_cast<size_t>(nbytes - done), off + done)
                      : ::pread(fd, p + done, static_cast<size_t>(nbytes - done), off + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return -1;
    }
    if (r == 0) break;
    done += r;
  }
  if (write) {
    DescriptorTable& t = Descriptors();
    Descriptor& d = t[fd];
    d.written = true;
    ++d.writes;
    // The file's other descriptors see the write too.
    for (int other : t.numbers())
      if (Descriptor* o = t.find(other); other != fd && o->ino != 0 && o->ino == d.ino && o->dev == d.dev) ++o->writes;
  }
  return done;
}

// A file found swapped at its last opening is tested again.
void ResetByteOrderTest(I8 n) {
  // State 2 goes back to -2, the one value for which ICAT00 looks at the header. A forced state of
  // 1 is left alone.
  if (n >= 1 && n <= 100 && IFVL00(0, n) == 2) IFVL00(-2, n);
}

void CatalogueError(const std::string& line) {
  Put("  ** ERROR **, ICAT00 has detected an error ");
  LogLine(line);
}

}  // namespace

// Reads without log lines, transfer counts or changes to the extent. Returns the words read, 0 at
// or past the known end, and -1 for a bad request, an unknown extent or a failed read. The max
// with 1 in the sector test keeps an entry with block size 0 from dividing by zero.
I8 ReadQuietly(I8 indu, I8 iadr, I8 nw, void* buf) {
  if (indu <= 0 || CAT_ORG(indu) != 2 || nw < 0 || iadr < 0 || iadr % std::max<I8>(CAT_NWS(indu), 1) != 0) return -1;
  const I8 nws = CAT_NWS(indu), e = B(indu);
  if (nws <= 0 || e < 0) return -1;
  if (iadr + nw > e) nw = std::max<I8>(e - iadr, 0);
  if (nw == 0) return 0;
  int err = 0;
  const I8 got = CioTransfer(static_cast<int>(CAT_CHANNEL(indu)), false, 8 * iadr, 8 * nw, buf, err);
  return got < 0 ? -1 : got / 8;
}

// Releases the current mapping and the retired ones, so every pointer MappedQuietly gave out for
// this descriptor is invalid afterwards.
void Unmap(Descriptor& d) {
  if (d.map) ::munmap(const_cast<char*>(d.map), d.map_len);
  for (const auto& [map, len] : d.retired) ::munmap(const_cast<char*>(map), len);
  d.retired.clear();
  d.map = nullptr;
  d.map_len = 0;
}

namespace {

constexpr I8 kGranule = I8{1} << 16;  // bytes of a file granule

// Whether bytes FROM .. TO-1 of D's file were all asked for before; they
// are now.
bool SeenBefore(Descriptor& d, I8 from, I8 to) {
  // TO is exclusive, hence the -1: bytes 65000 to 66000 touch granules 0 and 1, while a range
  // ending at exactly 65536 touches only granule 0. An empty range must not be passed.
  const size_t g0 = static_cast<size_t>(from / kGranule), g1 = static_cast<size_t>((to - 1) / kGranule);
  if (d.seen.size() <= g1) d.seen.resize(g1 + 1, false);
  bool all = true;
  for (size_t g = g0; g <= g1; ++g) {
    all = all && d.seen[g];
    d.seen[g] = true;
  }
  return all;
}

}  // namespace

// Returns a pointer to the words inside a read-only mapping, or null when the caller has to read
// them another way. Unless first is set, a range is mapped only once all its granules were asked
// for before. Swapped files are refused because the mapping shows the raw bytes. A negative extent
// fails the bounds test too, as iadr + nw is at least 1.
const char* MappedQuietly(I8 indu, I8 iadr, I8 nw, bool first) {
  if (indu <= 0 || CAT_ORG(indu) != 2 || nw < 1 || iadr < 0 || iadr + nw > B(indu)) return nullptr;
  const int fd = static_cast<int>(CAT_CHANNEL(indu));
  Descriptor* d = Descriptors().find(fd);
  if (!d || d->swapped) return nullptr;
  const I8 end = 8 * (iadr + nw);
  // SeenBefore stands first so that the granules are marked even when first is true; swapping the
  // operands would lose that.
  if (!SeenBefore(*d, 8 * iadr, end) && !first) return nullptr;
  // The file as it stands must hold the words (a mapped page past its end
  // cannot be read).
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < end) return nullptr;
  if (static_cast<I8>(d->map_len) < end) {
    // Pointers into the shorter mapping may still be in use, so it is kept in retired until Unmap
    // instead of being released here.
    if (d->map) d->retired.emplace_back(d->map, d->map_len);
    d->map = nullptr;
    d->map_len = 0;
    void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED) return nullptr;
    d->map = static_cast<const char*>(m);
    // Covers the file's whole present size, so later requests within it need no new mapping. If
    // mmap fails, map_len stays 0 and the next call tries again.
    d->map_len = static_cast<size_t>(st.st_size);
  }
  return d->map + 8 * iadr;
}

// Never less than 1, so the result can be used as a divisor.
I8 SectorOf(I8 indu) { return indu > 0 ? std::max<I8>(CAT_NWS(indu), 1) : 1; }

bool DescriptorSwapped(I8 indu) {
  if (indu <= 0) return false;
  if (CAT_ORG(indu) != 2) return false;
  const Descriptor* d = Descriptors().find(static_cast<int>(CAT_CHANNEL(indu)));
  return d && d->swapped;
}

// Reverses each of the n items of width bytes in place; a second call restores them.
void SwapBytes(void* data, I8 n, int width) {
  unsigned char* p = static_cast<unsigned char*>(data);
  for (I8 i = 0; i < n; ++i, p += width) std::reverse(p, p + width);
}

// Word 0 holds 256 * characters + words, counting itself, and the characters follow four to a
// word, padded with blanks. ABCDE has 5 characters in 3 words, so word 0 is 1283. An empty name is
// stored as a single blank: 256 * 1 + 2 = 258.
std::vector<std::int32_t> PackName(std::string_view name, I8 max_chars) {
  std::string_view t = name;
  I8 nch = std::min<I8>(static_cast<I8>(t.size()), max_chars);
  if (nch == 0) nch = 1;
  std::string padded = FPadded(t, static_cast<int>(nch));
  I8 nwh = (nch - 1) / 4 + 2;
  std::vector<std::int32_t> w(static_cast<size_t>(nwh), 0);
  w[0] = static_cast<std::int32_t>(256 * nch + nwh);
  std::string bytes = FPadded(padded, static_cast<int>((nwh - 1) * 4));
  std::memcpy(w.data() + 1, bytes.data(), bytes.size());
  return w;
}

std::string UnpackName(const std::int32_t* words, I8 nwh, I8 nch) {
  // The two counts must agree by PackName's formula, 5 characters needing 3 words for example;
  // otherwise the result is an empty string and the words are not read.
  if (nwh < 2 || nch <= 0 || (nch - 1) / 4 + 2 != nwh) return std::string();
  std::string s(static_cast<size_t>((nwh - 1) * 4), ' ');
  std::memcpy(s.data(), words + 1, s.size());
  s.resize(static_cast<size_t>(nch));
  return s;
}

// With nspi below 2 only the low 32 bits of v are kept; otherwise both halves are appended in
// memory order.
void AppendAccountWord(std::vector<std::int32_t>& rec, I8 v, I8 nspi) {
  if (nspi < 2) {
    rec.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    return;
  }
  std::int32_t h[2];
  std::memcpy(h, &v, 8);
  rec.push_back(h[0]);
  rec.push_back(h[1]);
}

void CloseAllDescriptors() {
  for (int fd : Descriptors().numbers()) ::close(fd);
  Descriptors().clear();
}

// Refers to the shared state, which the next failed direct write overwrites; copy it to keep it. A
// change in FailedWrites shows that a new failure was recorded.
const FailedWrite& LastFailedWrite() { return S().failed_write; }
DhsInt FailedWrites() { return S().failed_writes; }

}  // namespace dhs

using namespace dhs;

// Checks the arguments, opens the file and fills the catalogue entry last, so a refused or failed
// open leaves the entry as it was. istat is both input and output. A direct open returns 5 for
// scratch, 3 for a file with words, 4 for an empty one, 0 for an empty file opened as OLD or READ,
// and 6 for a swapped file opened as OLD. A sequential open returns 5 or 0.
DhsInt ICAT00(I8 indu, I8 nws, I8& mxadr, I8 iu, std::string_view cname, I8& istat, I8 iorg) {
  State& s = S();
  if (indu <= 0) {
    CatalogueError("     INDU less equal 0 " + rt::EditI(indu, 10));
    return dhs::kBadEntry;
  }
  if (nws <= 0) {
    CatalogueError("     NWS less equal 0 " + rt::EditI(nws, 10));
    return dhs::kBadBlockSize;
  }
  std::string sword;
  switch (istat) {
    case 1: sword = "NEW     "; break;
    case 2: sword = "OLD     "; break;
    case 3: sword = "UNKNOWN "; break;
    case 5: sword = "SCRATCH "; break;
    case 6: sword = "READ    "; break;
    default: CatalogueError("     Illegal ISTAT :" + rt::EditI(istat, 10)); return dhs::kBadStatus;
  }
  if (iorg != 1 && iorg != 2) {
    CatalogueError("     Illegal IORG : " + rt::EditI(iorg, 10));
    return dhs::kBadOrganisation;
  }
  if (iu < 0) {
    CatalogueError("     Negative unit number :" + rt::EditI(iu, 10));
    return dhs::kBadUnit;
  }
  // Leading blanks belong to the name; only trailing ones pad the field.
  std::string name(FTrim(cname));
  if (name.size() > kNameField) {
    CatalogueError("     File name too long :" + rt::EditI(static_cast<I8>(name.size()), 10));
    return dhs::kNameTooLong;
  }
  bool blank = name.empty();
  if (blank) {
    char b[16];
    // A blank name is made from the last four digits of the unit: unit 12 gives DHS0012, or
    // SCR0012 for scratch.
    std::snprintf(b, sizeof b, "%04lld", static_cast<long long>(iu % 10000));
    name = (istat == 5 ? "SCR" : "DHS") + std::string(b);
  }
  // A bare scratch name gets the user and process in front, which keeps processes running side by
  // side apart; a name with a path is used as given.
  if (istat == 5 && name.find_first_of("/\\:") == std::string::npos) name = ScratchPrefix() + name;
  I8 n = (indu + 18) / kNwfe;
  I8 end = 0, channel = 0;
  if (iorg == 1) {
    channel = iu;
    rt::UnitOpen spec;
    spec.form = rt::UnitForm::kUnformatted;
    int st = 0;
    if (istat == 5) {
      spec.status = rt::UnitStatus::kScratch;
    } else {
      spec.file = name;
      if (istat == 6) {
        sword = "OLD     ";
        spec.status = rt::UnitStatus::kOld;
        spec.read_only = true;
      } else if (istat == 1) {
        // Only a name the caller gave is backed up, not one generated from the unit number.
        if (!blank) {
          // The previous file is kept as the backup; rename replaces an older backup.
          std::string bak = name + ".bak";
          if (::access(name.c_str(), F_OK) == 0) ::rename(name.c_str(), bak.c_str());
        }
        spec.status = rt::UnitStatus::kNew;
      } else {
        spec.status = istat == 2 ? rt::UnitStatus::kOld : rt::UnitStatus::kUnknown;
      }
    }
    st = rt::OpenUnit(static_cast<int>(iu), spec);
    istat = istat == 5 ? 5 : 0;
    if (st != 0) {
      Put(" *** ERROR *** ICAT00 has detected Fortran I/O  error:");
      LogLine("    Seq. FORTRAN OPEN failed, IOSTAT = " + rt::EditI(st, 10));
      SecondLine(IoText(st), true);
      return -st;
    }
    mxadr = kTapeLength;
    // READ was renamed to OLD above, so both start with an unknown end; -1 is used because 0 would
    // mean a known, empty extent.
    end = sword == "OLD     " ? -1 : 0;
    if (s.ipswsa >= 0)
      Put(" Sequential file opened (CNAME,IU,NWS,STATUS) : " + name + " " + rt::EditI(iu, 6) + rt::EditI(nws, 10) +
          "   " + sword);
    ResetByteOrderTest(n);
  } else {
    int err = 0;
    I8 lenw = 0;
    int fd = CioOpen(istat, name, err, lenw);
    if (fd < 0) {
      Put(" *** ERROR ***, ICAT00 has detected CIO I/O  error:");
      LogLine("     Direct access CIO OPEN failed, IOSTAT = " + rt::EditI(fd, 10));
      SecondLine(ErrnoText(err), false);
      return fd;
    }
    Descriptors()[fd].swapped = false;
    channel = fd;
    if (istat != 5) istat = lenw > 0 ? 3 : 4;
    end = lenw;
    // An existing file without a whole word gets the unknown extent -1, so DirectBody does not
    // refuse reads on the strength of the catalogue alone.
    if ((sword == "OLD     " || sword == "READ    ") && lenw == 0) {
      end = -1;
      istat = 0;
    }
    mxadr = kDirectMaxAddress;
    if (s.ipswmd >= 0) {
      Put(" Direct file opened: " + name);
      Put(" (IUINP,NWS,IUIDNT,MXPHYS,STATUS) :  " + rt::EditI(iu, 10) + rt::EditI(nws, 10) + rt::EditI(fd, 6) +
          rt::EditI(end, 20) + "   " + sword);
    }
    ResetByteOrderTest(n);
    // The header is tested only in state -2, which ResetByteOrderTest has just restored if the
    // last opening found the file swapped.
    if ((sword == "READ    " || sword == "OLD     ") && n >= 1 && n <= 100 && IFVL00(0, n) == -2) {
      unsigned char h[16] = {};
      int e2 = 0;
      // A short or failed read leaves zeros in h, which match none of the names below, so the file
      // counts as native.
      CioTransfer(fd, false, 0, 16, h, e2);
      bool swapped = false;
      std::string up = Upper(name);
      if (up.size() > 4 && up.compare(up.size() - 4, 4, ".KIN") == 0) {
        std::int64_t first;
        std::memcpy(&first, h, 8);
        // A small number read in the wrong byte order becomes huge: 1 turns into 2^56, far above
        // 65535. The text beside it reads the same in either order and confirms the kind of file.
        if (std::memcmp(h + 8, "TIRP    ", 8) == 0 && first > 65535) swapped = true;
      }
      // This system's own header: descriptor 2051 and one of its first-record names.
      std::int32_t d;
      std::memcpy(&d, h, 4);
      std::int32_t dsw = d;
      SwapBytes(&dsw, 1, 4);
      static constexpr const char* names[] = {"TIRPEL  ", "SCRATCH ", "EMPTY   ", "UNKNOWN "};
      bool own = false;
      for (const char* nm : names)
        if (std::memcmp(h + 4, nm, 8) == 0) own = true;
      // 2051 is PackName's word for an eight-character name, 256 * 8 + 3. Read in the wrong order
      // it is 50855936, and swapping gives 2051 back.
      if (own && d != 2051 && dsw == 2051) swapped = true;
      if (swapped) {
        IFVL00(2, n);
        Descriptors()[fd].swapped = true;
        if (sword == "OLD     ") {
          istat = 6;
          Put(" File is swapped, only read access is allowed.");
        }
      }
    }
  }
  if (s.ipswmd >= 0 && n >= 1 && n <= 100) {
    I8 st = IFVL00(0, n);
    if (st == 1)
      Put(" File is swapped (forced)");
    else if (st == 2)
      Put(" File is swapped (autodetect)");
    else if (st < 0)
      Put(" File is native");
  }
  B(indu) = end;
  CAT_POSITION(indu) = 1;
  CAT_UNIT(indu) = iu;
  CAT_NWS(indu) = nws;
  CAT_ORG(indu) = iorg;
  // -1 switches transfer counting off until ISTA00 sets it to 0.
  CAT_COUNT(indu) = -1;
  CAT_CHANNEL(indu) = channel;
  return 0;
}

// The sign of iu picks the organisation: -7 means a sequential file on unit 7, 7 a direct one. On
// return iu holds the catalogue index from NEXT(), also when the open failed, so the result has to
// be checked before iu is used.
DhsInt ISCR00(I8& iu, I8& nws, I8& mxadr) {
  I8 org = iu < 0 ? 1 : 2;
  iu = iu < 0 ? -iu : iu;
  I8 indu = NEXT();
  I8 istat = 5;
  I8 r = ICAT00(indu, nws, mxadr, iu, "", istat, org);
  iu = indu;
  return r;
}

// Works as ISCR00 does, with status UNKNOWN and the caller's name; the istat that ICAT00 hands
// back is not passed on.
DhsInt ICUN00(I8& iu, I8& nws, I8& mxadr, std::string_view cname) {
  I8 org = iu < 0 ? 1 : 2;
  iu = iu < 0 ? -iu : iu;
  I8 indu = NEXT();
  I8 istat = 3;
  I8 r = ICAT00(indu, nws, mxadr, iu, cname, istat, org);
  iu = indu;
  return r;
}

// Moves an existing file to name.bak ahead of a NEW open. A direct NEW open in ICAT00 creates the
// file exclusively and fails if the name is still taken, so this has to run first. Other statuses
// and blank names do nothing.
DhsInt DAOP00(std::string_view cname, I8 istat) {
  if (istat != 1) return 0;
  std::string name(FTrim(cname));
  if (name.empty()) return 0;
  std::string bak = name + ".bak";
  int status = 0, err = 0;
  if (name.size() > 512 || bak.size() > 512) {
    status = dhs::kNameTooLong;
  } else if (::access(name.c_str(), F_OK) != 0) {
    // A missing file leaves nothing to back up; the positive status keeps it out of the error
    // branch.
    status = errno == ENOENT ? 1 : 0;
  } else if (::access(name.c_str(), W_OK) != 0) {
    // rename asks for rights on the directory, not on the file, so without this test a read-only
    // file would be moved away.
    status = dhs::kReadOnly;
    err = errno;
  } else if (::rename(name.c_str(), bak.c_str()) != 0) {
    // rename replaces an older backup in one step, so nothing is lost when it fails.
    status = -1;
    err = errno;
  }
  if (status < 0) {
    LogLine(" *** ERROR ***, DAOP00 has detected CIO Rename  error:");
    SecondLine(err ? ErrnoText(err) : std::string("File name too long"), false);
    return dhs::kBackupFailed;
  }
  return 0;
}

namespace {

// A negative index writes, a positive one reads. iadr counts words from 0 and must be a multiple
// of the block size. The result is the number of words moved or an error code; indx names the
// entry whose transfer count is credited, which need not be the file's own.
DhsInt DirectBody(I8 index, I8 nw, void* buf, I8 iadr, I8 indx) {
  State& s = S();
  bool write = index < 0;
  I8 p = index < 0 ? -index : index;
  const char* h1 =
      write ? " ** ERROR ** : Error detected in IOUT00 " : " ** ERROR ** : Error detected in IOUT00( module IINP00) ";
  const char* h2 =
      write ? " *** ERROR ***  Error detected in IOUT00 " : " *** ERROR ***  Error detected in IOUT00( module IINP00) ";
  if (p == 0) {
    Put(h1);
    LogLine("     INDU equal 0 " + rt::EditI(index, 10), true);
    return -1;
  }
  I8 nws = CAT_NWS(p);
  if (nws <= 0 || iadr < 0 || iadr % nws != 0) {
    Put(h1);
    LogLine("     Transfer address not at start of sector : " + rt::EditI(iadr, 10), true);
    return -1;
  }
  if (nw == 0) {
    Put(h1);
    LogLine("     Warning: Called with zero words", true);
    return 0;
  }
  int fd = static_cast<int>(CAT_CHANNEL(p));
  I8 e = B(p);
  int err = 0;
  I8 r = 0;
  if (write) {
    // Rounds up to whole sectors: 1000 words with a block size of 512 become 1024, so 24 zero
    // words follow. The result then counts them too and can exceed nw.
    I8 full = (nw + nws - 1) / nws * nws;
    I8 got = CioTransfer(fd, true, 8 * iadr, 8 * nw, buf, err);
    if (got == 8 * nw && full > nw) {
      // The rest of the last sector is written as zeros, not from beyond the caller's buffer.
      std::vector<I8> zero(static_cast<size_t>(full - nw), 0);
      I8 z = CioTransfer(fd, true, 8 * (iadr + nw), 8 * (full - nw), zero.data(), err);
      got = z < 0 ? -1 : got + z;
    }
    r = got < 0 ? -1 : got / 8;
    if (r <= 0) {
      Put(h2);
      LogLine("     Error status from direct access CIO write:" + rt::EditI(r, 10) + " Errno:" + rt::EditI(err, 10),
              true);
      const Descriptor* d = Descriptors().find(fd);
      if (d) SecondLine("File: " + d->name, false);
      if (r < 0) SecondLine(ErrnoText(err), false);
      // Kept for the callers, whose own report names the file: the lines
      // above go to the print unit.
      s.failed_write = {d ? d->name : std::string(), d && d->scratch, r < 0 ? ErrnoText(err) : std::string(),
                        r < 0 ? err : 0};
      ++s.failed_writes;
      if (r == 0) r = dhs::kNothingWritten;
      // Only a full disk also sets the shared ierr; other write errors are reported through the
      // result and failed_write.
      if (err == ENOSPC) {
        r = dhs::kNoFileSpace;
        s.ierr = dhs::kNoFileSpace;
      }
      return r;
    }
  } else {
    // Cuts a read at the known end: with 1000 words in the file, 1024 words from address 512
    // become 488, and the rest of buf is not touched. A start at or past the end returns without a
    // log line.
    if (e >= 0 && iadr + nw > e) {
      nw = e - iadr;
      if (nw <= 0) return dhs::kOutsideWritten;
    }
    I8 got = CioTransfer(fd, false, 8 * iadr, 8 * nw, buf, err);
    r = got < 0 ? -1 : got / 8;
    if (r == 0) return dhs::kOutsideWritten;
    if (r < 0) {
      Put(h2);
      LogLine("     Error status from direct access CIO read:" + rt::EditI(r, 10) + " Errno:" + rt::EditI(err, 10),
              true);
      SecondLine(ErrnoText(err), false);
      if (err == ENOSPC) {
        r = dhs::kNoFileSpace;
        s.ierr = dhs::kNoFileSpace;
      }
      return r;
    }
  }
  if (indx > 0 && CAT_COUNT(indx) >= 0) CAT_COUNT(indx) += r;
  // A known end grows only by writing. An unknown one stays negative and moves outwards with reads
  // as well: after 512 words from address 0, -1 becomes -512.
  if (e >= 0) {
    if (write && iadr + r > e) B(p) = iadr + r;
  } else if (iadr + r > -e) {
    B(p) = -(iadr + r);
  }
  return r;
}

}  // namespace

DhsInt IINP00(I8 indu, I8 nw, void* buf, I8 iadr, I8 indx) {
  return DirectBody(indu < 0 ? -indu : indu, nw, buf, iadr, indx);
}

// Hands the index on as negative to select writing, whatever sign the caller used. Dropping const
// is possible because the write path only reads from buf.
DhsInt IOUT00(I8 indu, I8 nw, const void* buf, I8 iadr, I8 indx) {
  I8 j = indu < 0 ? -indu : indu;
  return DirectBody(j == 0 ? 0 : -j, nw, const_cast<void*>(buf), iadr, indx);
}

namespace {

// Moves one record of the entry's block size at the unit's current place and keeps CAT_POSITION,
// the 1-based word number of the next record, in step with it.
DhsInt SeqBody(I8 index, DhsInt* buf) {
  bool write = index < 0;
  I8 p = index < 0 ? -index : index;
  int unit = static_cast<int>(CAT_UNIT(p));
  I8 nws = CAT_NWS(p);
  I8 pos = CAT_POSITION(p);
  int st = 0;
  if (write) {
    st = rt::WriteRecord(
        unit, std::span<const std::byte>(reinterpret_cast<const std::byte*>(buf), static_cast<size_t>(nws) * 8));
  } else {
    std::vector<std::byte> rec;
    st = rt::ReadRecord(unit, rec);
    if (st == 0) {
      // A longer record is cut to the block size so that it cannot overrun buf; a shorter one
      // leaves the rest of buf unchanged.
      size_t n = std::min(rec.size(), static_cast<size_t>(nws) * 8);
      std::memcpy(buf, rec.data(), n);
    }
  }
  if (st != 0) {
    if (write) {
      Put(" *** ERROR ***  Error detected in ITPO00");
      LogLine("     Error writing on unit : " + rt::EditI(unit, 10) + ". Status is :" + rt::EditI(st, 10), true);
    } else {
      Put(" *** ERROR ***  Error detected in ITPI00");
      LogLine("     Error reading on unit:" + rt::EditI(unit, 10) + ". Status is:" + rt::EditI(st, 10), true);
    }
    SecondLine(std::string(FTrim(IoText(st))), false);
    // Made negative whatever its sign was, so that a failure cannot be taken for a word count.
    return st > 0 ? -st : st;
  }
  if (CAT_COUNT(p) >= 0) CAT_COUNT(p) += nws;
  if (write) {
    // On a sequential file the record just written is the last one, so the end is set outright,
    // even if it was further out before. Position 1 and block size 512 give an end of 512 and a
    // next position of 513.
    B(p) = pos + nws - 1;
  } else if (B(p) < 0 && pos + nws - 1 > -B(p)) {
    B(p) = -(pos + nws - 1);
  }
  CAT_POSITION(p) = pos + nws;
  return nws;
}

}  // namespace

DhsInt ITPI00(I8 indu, DhsInt* buf) { return SeqBody(indu < 0 ? -indu : indu, buf); }

DhsInt ITPO00(I8 indu, const DhsInt* buf) {
  I8 j = indu < 0 ? -indu : indu;
  return SeqBody(-j, const_cast<DhsInt*>(buf));
}

DhsInt ITPR00(I8 indu) {
  int unit = static_cast<int>(CAT_UNIT(indu));
  int st = rt::RewindUnit(unit);
  if (st != 0) {
    Put("  ** ERROR **   Error detected in ITPR00");
    std::string l =
        FPadded("     Error rewinding unit:" + rt::EditI(unit, 10) + ". Status is:" + rt::EditI(st, 10), 131);
    l = " *** " + l.substr(5);
    CMSG00(l);
    WRLINE(l, static_cast<int>(l.size()));
    SecondLine(IoText(st), true);
    return st > 0 ? -st : st;
  }
  // Only the position goes back; the extent in B stays as it was.
  CAT_POSITION(indu) = 1;
  return 0;
}

DhsInt ITPB00(I8 indu) {
  int unit = static_cast<int>(CAT_UNIT(indu));
  int st = rt::BackspaceUnit(unit);
  if (st != 0) {
    Put("  ** ERROR **  Error detected in ITPB00");
    LogLine("     Error backspaceing unit:" + rt::EditI(unit, 10) + ". Status is:" + rt::EditI(st, 10));
    SecondLine(IoText(st), true);
    return st > 0 ? -st : st;
  }
  // Steps back one block, from 1025 to 513 with a block size of 512, and stops at 1 at the start
  // of the file.
  I8 pos = CAT_POSITION(indu) - CAT_NWS(indu);
  CAT_POSITION(indu) = pos > 0 ? pos : 1;
  return 0;
}

// Closing a direct file a second time does nothing, because its descriptor entry is gone and the
// channel is -1. A file that was written is synced first, since a delayed write error may show
// only then.
DhsInt ICLO00(I8 indu, I8 /*unused*/) {
  if (indu <= 0) return 0;
  if (CAT_ORG(indu) == 1) {
    rt::CloseUnit(static_cast<int>(CAT_CHANNEL(indu)));
    return 0;
  }
  int fd = static_cast<int>(CAT_CHANNEL(indu));
  const Descriptor* d = Descriptors().find(fd);
  if (!d) return 0;  // not open (closed before)
  int err = 0;
  const char* what = nullptr;
  if (d->written) {
    State& s = S();
    int rc = 0;
    // The planted error can also strike the sync, but only when no writes remain to be let
    // through.
    if (s.inject_errno != 0 && s.inject_after == 0) {
      rc = -1;
      errno = s.inject_errno;
      s.inject_errno = 0;
    } else {
      rc = ::fsync(fd);
    }
    if (rc != 0) {
      err = errno;
      what = "     Error status from direct access CIO commit: Errno:";
    }
  }
  // Done before close, after which the system may give the number to another file. It also ends
  // the use of d, which points into the table.
  Descriptors().erase(fd);
  // A close error is reported only if the sync succeeded, so the first cause is kept.
  if (::close(fd) != 0 && what == nullptr) {
    err = errno;
    what = "     Error status from direct access CIO close:  Errno:";
  }
  CAT_CHANNEL(indu) = -1;
  if (what != nullptr) {
    Put(" *** ERROR ***  Error detected in ICLO00 ");
    LogLine(what + rt::EditI(err, 10), true);
    SecondLine(ErrnoText(err), false);
    // Any failed sync or close is returned as kNoFileSpace; the real errno appears only in the log
    // lines.
    S().ierr = dhs::kNoFileSpace;
    return dhs::kNoFileSpace;
  }
  return 0;
}

// Forces a direct file's data to disk without a log line on failure; sequential files are skipped.
DhsInt IFLU00(I8 indu, I8 /*unused*/) {
  if (CAT_ORG(indu) == 1) return 0;
  return ::fsync(static_cast<int>(CAT_CHANNEL(indu))) == 0 ? 0 : -1;
}

DhsInt ITCS00(I8 indx) { return ISTA00(indx); }

// Returns the magnitude of the extent, so a known and an unknown end look alike to the caller. The
// IWAT00 call restarts a running transfer count, and its value is dropped.
DhsInt IEND00(I8 indu) {
  I8 p = indu < 0 ? -indu : indu;
  IWAT00(p, p);
  return B(p) < 0 ? -B(p) : B(p);
}

DhsInt IDIR00(I8 op, I8 unit, I8 rec, DhsInt* buf, I8 n) {
  if (n < 0) n = 0;
  // A negative n was set to 0 above, since the cast to size_t would turn it into a huge length.
  auto bytes = std::span<std::byte>(reinterpret_cast<std::byte*>(buf), static_cast<size_t>(n) * 8);
  int st;
  if (op == 1) {
    st = rt::WriteDirect(static_cast<int>(unit), rec, bytes);
  } else if (op == 2) {
    st = rt::ReadDirect(static_cast<int>(unit), rec, bytes);
    if (st == 36 || st == rt::kIoEnd) return dhs::kOutsideWritten;
  } else {
    return dhs::kBadOperation;
  }
  return st;
}

DhsInt ISTA00(I8 indu) {
  if (indu > 0) CAT_COUNT(indu) = 0;
  return 0;
}

DhsInt ISTP00(I8 indu) {
  if (indu > 0) CAT_COUNT(indu) = -1;
  return 0;
}

// Whether counting is on is judged by entry j1, but the count returned and set back to 0 is that
// of j2. Counting goes on from there; ISTP00 is what ends it.
DhsInt IWAT00(I8 j1, I8 j2) {
  I8 a = j1 < 0 ? -j1 : j1;
  if (a <= 0 || CAT_COUNT(a) < 0) return 0;
  I8 v = CAT_COUNT(j2);
  CAT_COUNT(j2) = 0;
  return v;
}

// A v of 0 only asks; any other value is stored first and then returned. ICAT00 relies on -2 for a
// file still to be tested and 2 for one found swapped. An n outside 1 to 100 stores nothing and
// gives 0.
DhsInt IFVL00(I8 v, I8 n) {
  State& s = S();
  if (n < 1 || n > 100) return 0;
  if (v != 0) s.ifvl[static_cast<size_t>(n)] = v;
  return s.ifvl[static_cast<size_t>(n)];
}
