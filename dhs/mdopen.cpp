// Opening and closing MD-files with their header records; writing back and
// freeing the buffer pool.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dhs/dhs_internal.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"

using namespace dhs;

namespace {

// A 64-bit header value is kept as two single words, low word first.
std::int32_t LowWord(I8 v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
std::int32_t HighWord(I8 v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32); }
I8 Join(I8 low, I8 high) {
  return static_cast<I8>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                         static_cast<std::uint32_t>(low));
}

struct Head {
  std::string name;
  I8 nwh = 0;
  I8 n = 0;
  std::vector<std::int32_t> v;  // v[0] = word 1 (N), v[k-1] = word k
};

// Reads the header record at single word pos of MD-file f. False on a read
// failure (IERR set); an unreadable descriptor gives a blank name.
bool ReadHead(I8 f, I8 pos, Head& h) {
  h = Head();
  std::int32_t d = 0;
  if (!HeaderRead(f, pos, 1, &d)) return false;
  I8 nwh = d % 256, nch = d / 256;
  if (nwh < 2 || nwh > 130 || nch <= 0 || (nch - 1) / 4 + 2 != nwh) return true;
  std::vector<std::int32_t> w(static_cast<size_t>(nwh + 1));
  w[0] = d;
  if (!HeaderRead(f, pos + 1, nwh, w.data() + 1)) return false;
  // Name characters keep their order in a file of the other byte order.
  if (DescriptorSwapped(INDU_OF(kNwfe * f))) SwapBytes(w.data() + 1, nwh - 1, 4);
  h.name = UnpackName(w.data(), nwh, nch);
  h.nwh = nwh;
  h.n = w[static_cast<size_t>(nwh)];
  if (h.n < 1 || h.n > 100000) {
    h.name.clear();
    return true;
  }
  h.v.assign(static_cast<size_t>(h.n), 0);
  h.v[0] = static_cast<std::int32_t>(h.n);
  if (h.n > 1 && !HeaderRead(f, pos + nwh + 1, h.n - 1, h.v.data() + 1)) return false;
  return true;
}

void WriteRecord(I8 f, I8& pos, std::string_view name, const std::vector<std::int32_t>& values) {
  std::vector<std::int32_t> rec = PackName(name);
  rec.insert(rec.end(), values.begin(), values.end());
  if (HeaderWrite(f, pos, static_cast<I8>(rec.size()), rec.data())) pos += static_cast<I8>(rec.size());
}

bool FirstRecordName(const std::string& n) {
  return n == "TIRPEL  " || n == "SCRATCH " || n == "EMPTY   " || n == "UNKNOWN ";
}

std::vector<std::int32_t> LengthValues(I8 k, bool tirpel) {
  State& s = S();
  I8 mrc = MRC(k), r = NIPREA(k) % 1000;
  if (s.nspi == 1) {
    if (tirpel) return {5, static_cast<std::int32_t>(mrc), static_cast<std::int32_t>(r), 1, 0};
    return {3, static_cast<std::int32_t>(mrc), static_cast<std::int32_t>(r)};
  }
  std::vector<std::int32_t> v = {static_cast<std::int32_t>(s.nspi + 5), 0, static_cast<std::int32_t>(r),
                                 static_cast<std::int32_t>(s.nspi)};
  v.push_back(LowWord(mrc));
  v.push_back(HighWord(mrc));
  for (I8 i = 2; i < s.nspi; ++i) v.push_back(0);
  v.push_back(0);
  return v;
}

// Gives up the buffers of file k without writing them (its contents are not kept).
void DropBuffers(I8 k) {
  if (BEHIND(k) != 0) CompleteWriteBehind(k);
  I8 n = 0;
  for (I8 p = NEXT_LINK(k); p != k && p >= NEXT() && n <= NBUF(); ++n) {
    I8 next = NEXT_LINK(p);
    HashLeave(p);
    ADDR(p) = OWNER(p) = STAMP(p) = 0;
    Unlink(p);
    LinkTail(IXHASH(), p);
    p = next;
  }
}

void MaopFail(I8 code) {
  State& s = S();
  s.ierr = code;
  Blank(3);
  Put(" *** ERROR RETURN FROM MAOP02 ***");
  Put("     ERROR FLAG =" + rt::EditI(code, 8));
  IDLE00();
}

// Brings the header of MD-file f up to date: its highest word written and its
// allocation account.
void HeaderUpdate(I8 f) {
  State& s = S();
  I8 k = kNwfe * f;
  I8 mrc = MRC(k);
  I8 q = NIPREA(k) / 1000;
  I8 pos = 1;
  bool first = true;
  for (int guard = 0; guard < 200 && s.ierr >= 0; ++guard) {
    Head h;
    if (!ReadHead(f, pos, h)) return;
    I8 vals = pos + h.nwh;  // single word of the length word N (word 1)
    if (h.name == "TIRPEL  " || h.name == "SCRATCH " || (first && FirstRecordName(h.name))) {
      if (q == 2 && h.n >= 6) {
        std::int32_t w[2] = {LowWord(mrc), HighWord(mrc)};
        HeaderWrite(f, vals + 4, 2, w);
      } else if (h.n >= 2) {
        std::int32_t w = static_cast<std::int32_t>(mrc * (s.nspi > 0 ? s.nspi : 1));
        HeaderWrite(f, vals + 1, 1, &w);
      }
    } else if (h.name == "ALLOCATE") {
      if (NCDF() > 0 && s.ncda >= 10) {
        I8 flag = AccountWord(f, 1);
        if (flag > 1 && flag != 3) {
          std::vector<std::int32_t> w;
          for (int i = 1; i <= 10; ++i) {
            I8 a = AccountWord(f, i);
            if (q == 1 && s.nspi == 2) {
              // Four-byte words of a width-1 file.
              if (i == 3 || i == 5)
                a = a > 0 ? (a - 1) * 2 : a;
              else if (i == 4 || i == 7)
                a = a > 0 ? a * 2 - 1 : a;
              else if (i == 6)
                a = (a - 1) * 2 + 1;
              w.push_back(static_cast<std::int32_t>(a));
            } else {
              AppendAccountWord(w, a, s.nspi);
            }
          }
          HeaderWrite(f, vals + 1, static_cast<I8>(w.size()), w.data());
        }
      }
      return;
    } else if (h.name != "FILENAME" && h.name != "UNKNOWN ") {
      return;
    }
    first = false;
    pos += h.nwh + h.n;
  }
}

// The code of an open status text (1 new, 2 old, 3 any, 5 scratch, 6
// read); another text keeps the code of the previous open.
I8 OpenCode(const std::string& st, I8 previous) {
  if (st == "NEW") return 1;
  if (st == "OLD" || st == "RESTART" || st == "EXTEND") return 2;
  if (st == "ANY" || st == "UNKNOWN") return 3;
  if (st == "SCRATCH") return 5;
  if (st == "READ") return 6;
  return previous;
}

// The report of a file the catalogue could not open (R its status).
void ReportNotOpened(I8 iff, I8 iunit, I8 indu, I8 r, std::string_view name, const std::string& st) {
  Put(" *** MD-FILE" + rt::EditI(iff, 5) + " NOT OPENED. UNIT" + rt::EditI(iunit, 4) + " INDEX" + rt::EditI(indu, 4) +
      " STATUS:" + rt::EditI(r, 8));
  Put("                  NAME   " + std::string(FTrim(name)));
  Put("                  STATUS " + st);
  const char* why = nullptr;
  switch (r) {
    case dhs::kNoFileSpace: why = "     File space not available."; break;
    case dhs::kFileLocked: why = "     File locked by another user."; break;
    case dhs::kFileNotFound: why = "     File not found."; break;
    case dhs::kFileExists: why = "     File already exist."; break;
    case dhs::kFileNotCreated: why = "     File could not be created."; break;
    case dhs::kBadFileName: why = "     File specification in error."; break;
    case dhs::kProtectionViolation: why = "     File protection violation."; break;
    case dhs::kRenameFailed: why = "     File rename failed."; break;
    case dhs::kNameTooLong: why = "     File name too long."; break;
    case dhs::kReadOnly: why = "     File is protected or read only."; break;
    default: break;
  }
  if (why) Put(why);
}

// The length record H at POS of file IFF (slot K): the highest word written
// and the integer form; an "OLD" file that holds nothing past its header
// becomes "EMPTY". False (after the failure) for an integer form this
// library cannot read.
bool ReadLengthRecord(I8 iff, I8 k, const Head& h, I8 pos, std::string& st, FText status) {
  State& s = S();
  auto word = [&](int i) -> I8 { return i <= h.n ? h.v[static_cast<size_t>(i - 1)] : 0; };
  auto unknown_type = [](I8 type) {
    std::string l =
        " *** Integer data type in file:" + rt::EditI(type, 8) + " cannot be processed by this library version.";
    Put(l);
    Wr(l);
    MaopFail(dhs::kUnknownIntegerType);
    return false;
  };
  if (h.name == "TIRPEL  " && (h.n < 3 || h.n > 10)) return unknown_type(h.n);
  I8 r3 = word(3) % 1000;
  MRC(k) = word(2);
  NIPREA(k) = word(3);
  if (h.n == 3) {
    // An old header: four-byte integers, the length in single words.
    if (s.nspi >= 2) MRC(k) = (word(2) + 1) / s.nspi;
    NIPREA(k) = 1000 + r3;
  } else if (h.n >= 4 && word(4) == s.nspi) {
    NIPREA(k) = 1000 * s.nspi + r3;
    if (s.nspi == 2 && h.n >= 6) MRC(k) = Join(word(5), word(6));
  } else if (h.n >= 4) {
    if (word(4) != 1) return unknown_type(word(4));
    MRC(k) = (word(2) + 1) / s.nspi;
    NIPREA(k) = 1000 + r3;
  }
  // A damaged length stays within the file's addressable words.
  MRC(k) = std::clamp<I8>(MRC(k), 0, KMAX(k) < 0 ? -KMAX(k) : KMAX(k));
  if (st == "OLD" && (MRC(k) <= s.nwr || MRC(k) * s.nspi <= pos + h.nwh + h.n)) {
    status.assign("EMPTY");
    st = "EMPTY";
  }
  return true;
}

// The extension file that the record H names, opened in the slot that
// EXTENT(K) links; false when it cannot be (after a failure).
bool OpenExtension(I8 k, const Head& h, I8 nws, I8 iunit) {
  State& s = S();
  KMAX(k) = -(h.n >= 2 ? h.v[1] : 0);
  std::string ext;
  if (h.n >= 3) {
    std::vector<std::int32_t> nm(h.v.begin() + 2, h.v.end());
    I8 nwh = nm[0] % 256;
    // The name keeps its character order in a file of the other byte order.
    if (nwh >= 2 && nwh <= static_cast<I8>(nm.size()) && DescriptorSwapped(INDU_OF(k)))
      SwapBytes(nm.data() + 1, nwh - 1, 4);
    ext = UnpackName(nm.data(), nwh, nm[0] / 256);
  }
  I8 link = EXTENT(k);
  if (link >= 0 || -link > kNwfe * NMDF() || (-link) % kNwfe != 0) {
    Put("     Extension file control packet not defined.");
    Put("     Unable to open Extension file:" + ext);
    MaopFail(dhs::kNoFileSpace);
    return false;
  }
  EXTENT(k) = -link;
  I8 ext_nws = nws;
  FField est(8, "EXTEND");
  MAOP02((-link) / kNwfe, ext_nws, iunit, ext, est.text());
  return s.ierr >= 0;
}

// The header records of an existing file IFF (slot K) read in order: the
// length record, the allocation account, the extension file, the results
// mark and jumps, up to the first record of another name.
void ReadExistingHeader(I8 iff, I8 k, I8 nws, I8 iunit, std::string& st, FText status, bool accounts) {
  State& s = S();
  MRC(k) = s.nwr;
  I8 pos = 1;
  bool first = true, alloc_seen = false;
  for (int guard = 0; guard < 200; ++guard) {
    Head h;
    if (!ReadHead(iff, pos, h)) return MaopFail(s.ierr);
    auto word = [&](int i) -> I8 { return i <= h.n ? h.v[static_cast<size_t>(i - 1)] : 0; };
    if (h.name == "TIRPEL  " || (first && FirstRecordName(h.name))) {
      if (!ReadLengthRecord(iff, k, h, pos, st, status)) return;
    } else if (h.name == "FILENAME") {
      // skipped
    } else if (h.name == "ALLOCATE") {
      alloc_seen = true;
      if (accounts) {
        I8 maxlen = KMAX(k);
        I8 p = pos;
        std::string ast = KMAX(k) < 0 ? "READ" : (st == "EXTEND" ? "OLD" : st);
        ALMD03(iff, s.nwr, iunit, maxlen, ast, p);
        if (s.ierr < 0) return MaopFail(s.ierr);
        first = false;
        pos = std::max(p, pos + h.nwh + h.n);
        continue;
      }
    } else if (h.name == "EXTEND  ") {
      if (!OpenExtension(k, h, nws, iunit)) return;
    } else if (h.name == "RESULTS ") {
      if (s.ipswmd > 0) Put("     MD-FILE" + rt::EditI(iff, 5) + " Is Tirpel direct access Results file.");
    } else if (h.name == "IEXT    ") {
      I8 to = word(3);
      if (NIPREA(k) / 1000 == 2 && h.n >= 4) to = Join(word(3), word(4));
      if (to <= pos) break;  // a jump backwards would loop
      pos = to;
      first = false;
      continue;
    } else {
      break;
    }
    first = false;
    pos += h.nwh + h.n;
  }
  if (!alloc_seen && accounts) {
    // No account in the file: nothing is handed out over its data.
    for (int w = 1; w <= 10; ++w) SetAccountWord(iff, w, w == 1 && KMAX(k) < 0 ? 3 : 0);
  }
}

// The header of a new, empty or scratch file: its length record (and its
// name, for a new file), the allocation account and the end mark.
void WriteNewHeader(I8 iff, I8 k, I8 iunit, std::string_view name, const std::string& st, FText status, bool accounts) {
  State& s = S();
  const bool tirpel = st == "NEW";
  NIPREA(k) = 1000 * s.nspi + NIPREA(k) % 1000;
  I8 pos = 1;
  WriteRecord(iff, pos, tirpel ? "TIRPEL  " : FPadded(st, 8), LengthValues(k, tirpel));
  if (tirpel) {
    std::vector<std::int32_t> fname = PackName(name, kNameChars);
    fname.insert(fname.begin(), static_cast<std::int32_t>(fname.size() + 1));
    WriteRecord(iff, pos, "FILENAME", fname);
  }
  if (accounts) {
    I8 maxlen = KMAX(k);
    ALMD03(iff, s.nwr, iunit, maxlen, st, pos);
  }
  WriteRecord(iff, pos, "IEND    ", {5, 0, 0, 0, 0});
  if (s.ierr < 0) return MaopFail(s.ierr);
  status.assign("EMPTY");
}

}  // namespace

void MAOP02(I8 ifil, I8& nws, I8 iunit, std::string_view name, FText status) {
  ++S().epoch;
  State& s = S();
  if (s.ierr < 0) return;
  I8 iff = ifil % (I8{1} << 30);
  if (iff < 1 || iff > NMDF()) {
    Put(" *** FILE NUMBER IS WRONG" + rt::EditI(iff, 8) + " MAXIMUM" + rt::EditI(NMDF(), 8));
    return MaopFail(dhs::kOpenBadFileNumber);
  }
  I8 k = kNwfe * iff;
  std::string st(status.trimmed());
  I8 code = OpenCode(st, s.maop_status);
  s.maop_status = code;
  if (KMAX(k) != 0 && s.md_opened[static_cast<size_t>(iff)]) {
    Put(" *** File is open, IFILE:" + rt::EditI(iff, 5));
    return MaopFail(dhs::kAlreadyOpen);
  }
  if (KMAX(k) != 0) {
    // The scratch file that the set-up opened in this slot gives way to the named file.
    if (BMODE(k) > 0) DropBuffers(k);
    ICLO00(INDU_OF(k));
    KMAX(k) = MRC(k) = 0;
    if (s.ierr < 0) return MaopFail(s.ierr);
  }
  if (nws == 0) {
    Put("*** NWS=0 I=" + rt::EditI(iff, 8) + " ILLEGAL FOR STANDARD VERSION ***");
    return MaopFail(dhs::kNoBlockMode);
  }
  I8 bs = nws < 0 ? -nws : (nws == 1 ? s.nwr : nws);
  if (code == 1) {
    I8 r = DAOP00(name, 1);
    if (r < 0) {
      Wr("     RENAME failed, IER = " + rt::EditI(r, 10));
      return MaopFail(dhs::kBackupFailed);
    }
  }
  I8 indu = k - 18;
  I8 mx = 0, istat = code;
  I8 r = ICAT00(indu, bs, mx, iunit, name, istat, 2);
  if (r < 0) {
    s.ierr = r;
    if (s.ipswmd != -1) ReportNotOpened(iff, iunit, indu, r, name, st);
    for (int w = 12; w <= 18; ++w) W(k, w) = 0;
    return MaopFail(r);
  }
  if (s.ipswmd >= 0) {
    Put("     MD-FILE" + rt::EditI(iff, 5) + " OPENED ON UNIT" + rt::EditI(iunit, 4) + " WITH INDEX" +
        rt::EditI(indu, 4) + " MAX LENGTH=" + rt::EditI(mx, 15) + " WORDS AND BLOCKSIZE=" + rt::EditI(bs, 6));
    Put(std::string(17, ' ') + " NAME   " + std::string(FTrim(name)) + " STATUS " + st);
  }
  if (nws >= 2)
    nws = bs;
  else if (nws < 0)
    nws = -bs;
  s.md_opened[static_cast<size_t>(iff)] = true;
  DIRECT_WORDS(k) = -1;
  if (NIPREA(k) == 0) NIPREA(k) = s.niprl;
  BMODE(k) = nws;
  KMAX(k) = mx;
  INDU_OF(k) = indu;
  PREV_LINK(k) = NEXT_LINK(k) = k;
  MRC(k) = 0;
  if (mx == kTapeLength) {
    Put(" *** ADDRESSABLE FILE ON MAGNETIC TAPE ILLEGAL FOR STANDARD VERSION ***");
    return MaopFail(dhs::kOnTape);
  }
  bool read_only = st == "READ" || istat == 6;
  if (read_only) KMAX(k) = -mx;
  if (istat == 6 && code == 2) {
    MSGPUT("Only Reading is allowed from existing file ");
    MSGUSE(2);
  }
  bool accounts = NCDF() > 0 && s.ncda >= 10;
  if (st == "READ" || st == "OLD" || st == "EXTEND" || st == "RESTART")
    return ReadExistingHeader(iff, k, nws, iunit, st, status, accounts);
  if (st == "NEW" || st == "EMPTY" || st == "SCRATCH" || st == "UNKNOWN")
    WriteNewHeader(iff, k, iunit, name, st, status, accounts);
}

void CLOS02() {
  ++S().epoch;
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswcd > 0 || s.ipswmd > 0) Put("     ENTERING CLOS02");
  I8 lbuf = s.nwr + 5;
  I8 first_error = 0;
  auto one = [&](I8 p) {
    I8 o = OWNER(p);
    if (o == 0) return;
    I8 f = o < 0 ? -o : o;
    if (BEHIND(f) != 0) CompleteWriteBehind(f);
    if (OWNER(p) > 0) {
      Trace(2);
      I8 indu = INDU_OF(f);
      I8 st = IOUT00(indu, s.nwr, DATA(p), ADDR(p), indu);
      if (st != s.nwr) {
        I8 code = st == dhs::kNoFileSpace ? dhs::kNoFileSpace : -1;
        if (st == dhs::kNoFileSpace) {
          Put("     Unable to extend file when writing.");
          Put("     Buffer index" + rt::EditI(p, 8) + " File address" + rt::EditI(ADDR(p), 12) + " MRC" +
              rt::EditI(MRC(f), 12));
        }
        IDLE00();
        if (first_error == 0) first_error = code;
      }
    }
    if (NEXT_LINK(p) > 0 && PREV_LINK(p) > 0) Unlink(p);
    LinkTail(IXHASH(), p);
    ADDR(p) = OWNER(p) = STAMP(p) = 0;
    std::fill(DATA(p), DATA(p) + s.nwr, 0);
  };
  for (I8 i = 0; i < s.nb_work; ++i) one(NEXT() + i * lbuf);
  for (I8 i = 0; i < s.nb_ext; ++i) one(s.ext_firstp + i * lbuf);
  I8 nwh = IXHASH() > 0 ? B(IXHASH() + 1) : 0;
  for (I8 h = 0; h < nwh; ++h) B(IXHASH() + 3 + h) = 0;
  HeldClear();
  if (first_error) {
    s.ierr = first_error;
    Put("");
    Put(" *** ERROR RETURN FROM CLOS02 ***");
    Put("     ERROR FLAG =" + rt::EditI(first_error, 3));
  }
  if (s.ipswcd > 0 || s.ipswmd > 0) Put("     LEAVING CLOS02");
}

namespace {

void MaclFail(I8 code) {
  State& s = S();
  s.ierr = code;
  Blank(3);
  Put(" *** ERROR RETURN FROM MACL02 ***");
  Put("     ERROR FLAG =" + rt::EditI(code, 5));
}

// Writes back and frees the buffers of file k. 0 or a code.
I8 FlushFile(I8 k) {
  State& s = S();
  if (BEHIND(k) != 0) {
    I8 st = CompleteWriteBehind(k);
    if (st < 0) {
      Put(" *** Error from finish of asyncronous transfer. IST:" + rt::EditI(st, 6));
      return dhs::kWriteBehindFailed;
    }
  }
  I8 n = 0;
  I8 code = 0;
  for (I8 p = NEXT_LINK(k); p != k;) {
    if (++n > NBUF() || p < NEXT()) {
      Put("     CHAIN OF BUFFERS IS LINKED IN LOOP. N:" + rt::EditI(n, 8));
      return dhs::kChainLoopAtClose;
    }
    I8 next = NEXT_LINK(p);
    if (OWNER(p) > 0) {
      I8 st = IOUT00(INDU_OF(k), s.nwr, DATA(p), ADDR(p), INDU_OF(k));
      if (st != s.nwr) {
        Put(" *** Error writing buffer to disk. IST:" + rt::EditI(st, 6));
        // The other buffers are still written, and this one is freed all
        // the same: the file is closed, and a buffer left on its chain
        // would be on the chain of the next file opened under its number.
        if (code == 0) code = st == dhs::kNoFileSpace ? dhs::kNoFileSpace : dhs::kWriteBackFailed;
      }
    }
    if (!HashLeave(p)) {
      I8 h = HashOf(p);
      Put(" MACL02 Undetected error in hashing table." + rt::EditI(h, 8) + rt::EditI(IXHASH(), 8) +
          rt::EditI(HashEntry(h), 8) + rt::EditI(p, 8) + rt::EditI(NBUF(), 8) + rt::EditI(ADDR(p), 12));
      TRAC02(0);
      HCHK02();
      IDLE00();
      return dhs::kHashTableCorrupt;
    }
    ADDR(p) = OWNER(p) = STAMP(p) = 0;
    Unlink(p);
    LinkTail(IXHASH(), p);
    p = next;
  }
  return code;
}

}  // namespace

void MACL02(I8 ifil) {
  ++S().epoch;
  State& s = S();
  // Closing writes back what the pool holds even after an earlier failure.
  I8 entry_error = s.ierr < 0 ? s.ierr : 0;
  if (entry_error) s.ierr = 0;
  auto finish = [&] {
    if (entry_error && s.ierr >= 0) s.ierr = entry_error;
  };
  I8 iff = ifil % (I8{1} << 30);
  if (s.ipswmd > 2) {
    Put("");
    Put("     ENTERING MACL02 : IFIL=" + rt::EditI(iff, 5));
  }
  if (iff == 0) {
    I8 code = 0;
    for (I8 f = 1; f <= NMDF(); ++f) {
      I8 k = kNwfe * f;
      // Direct files too: their header keeps the written length for the next opening.
      if (KMAX(k) > 0 && MRC(k) > 0 && BMODE(k) != 0) {
        HeaderUpdate(f);
        if (s.ierr < 0 && code == 0) code = s.ierr;
        s.ierr = 0;
      }
    }
    CLOS02();
    if (s.ierr < 0 && code == 0) code = s.ierr;
    s.ierr = 0;
    for (I8 f = 1; f <= NMDF(); ++f) {
      I8 k = kNwfe * f;
      if (KMAX(k) != 0) {
        if (ICLO00(INDU_OF(k)) < 0 && code == 0) code = dhs::kNoFileSpace;
        KMAX(k) = MRC(k) = 0;
        s.md_opened[static_cast<size_t>(f)] = false;
        if (EXTENT(k) > 0) EXTENT(k) = -EXTENT(k);
      }
    }
    if (NCDF() == 2) {
      if (ICLO00(INDU_OF(s.k1)) < 0 && code == 0) code = dhs::kNoFileSpace;
      if (ICLO00(INDU_OF(s.k2)) < 0 && code == 0) code = dhs::kNoFileSpace;
      NCDF() = 0;
    }
    if (code) MaclFail(code);
    return finish();
  }
  if (iff < 0 || iff > NMDF()) {
    Put(" *** FILE NUMBER IS WRONG" + rt::EditI(iff, 8) + " MAXIMUM" + rt::EditI(NMDF(), 8));
    MaclFail(dhs::kCloseBadFileNumber);
    return finish();
  }
  I8 k = kNwfe * iff;
  if (KMAX(k) == 0) {
    s.ierr = 209;
    Put(" *** MD-FILE" + rt::EditI(iff, 5) + " IS NOT OPEN.     NIPREA" + rt::EditI(NIPREA(k), 4) + " MRC" +
        rt::EditI(MRC(k), 12) + " KMAX" + rt::EditI(KMAX(k), 12));
    return finish();
  }
  I8 code = 0;
  for (int guard = 0; k > 0 && guard < 26; ++guard) {
    if (MRC(k) >= 6 && BMODE(k) != 0 && KMAX(k) > 0) {
      HeaderUpdate(k / kNwfe);
      if (s.ierr < 0 && code == 0) code = s.ierr;
      s.ierr = 0;
    }
    if (BMODE(k) > 0) {
      I8 c = FlushFile(k);
      if (c && code == 0) code = c;
    }
    if (ICLO00(INDU_OF(k)) < 0 && code == 0) code = dhs::kNoFileSpace;
    s.ierr = 0;
    KMAX(k) = MRC(k) = 0;
    s.md_opened[static_cast<size_t>(k / kNwfe)] = false;
    I8 ext = EXTENT(k);
    if (ext > 0) EXTENT(k) = -ext;  // the spare slot stays prepared for the next opening
    k = ext > 0 ? ext : 0;
  }
  if (code) MaclFail(code);
  if (s.ipswmd > 2) Put("     LEAVING MACL02 : NW=" + rt::EditI(0, 8));
  finish();
}
