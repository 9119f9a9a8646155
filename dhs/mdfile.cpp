// Reading and writing integer, single and double words of MD-files, through
// the buffer pool, by direct sector transfers, or across extension files.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <vector>

#include "dhs/dhs_internal.h"

using namespace dhs;

namespace {

struct Piece {
  I8 k, p, n;
};

// The pieces of one transfer: at most one per file of a chain. Written
// before read: not cleared.
struct Pieces {
  std::array<Piece, 32> a;
  size_t n = 0;
  void clear() { n = 0; }
  bool push_back(const Piece& pc) {
    if (n == a.size()) return false;
    a[n++] = pc;
    return true;
  }
  const Piece* begin() const { return a.data(); }
  const Piece* end() const { return a.data() + n; }
};

// Scratch words of the single-word transfers, kept between calls.
std::vector<I8>& Scratch(size_t words) {
  std::vector<I8>& v = S().scratch;
  if (v.size() < words) v.resize(words);
  return v;
}

I8 Abs(I8 v) { return v < 0 ? -v : v; }

// Byte of single word s (1-based) counted from the start of DHS word 1:
// NSPI single words share a DHS word, the odd one in its first half; with
// NSPI = 1 a single word takes the first half of its own DHS word.
I8 SingleByte(I8 s, I8 nspi) { return (s - 1) / nspi * 8 + (s - 1) % nspi * 4; }

// Copies n single words from single word s of the DHS words that begin at
// DHS word p (held in `words`) into out, or from in into them.
void SinglesOut(const char* words, I8 p, I8 s, I8 n, I8 nspi, std::int32_t* out) {
  if (nspi == 2) {
    std::memcpy(out, words + SingleByte(s, 2) - 8 * (p - 1), static_cast<size_t>(n) * 4);
    return;
  }
  for (I8 i = 0; i < n; ++i) std::memcpy(out + i, words + SingleByte(s + i, nspi) - 8 * (p - 1), 4);
}
void SinglesIn(char* words, I8 p, I8 s, I8 n, I8 nspi, const std::int32_t* in) {
  if (nspi == 2) {
    std::memcpy(words + SingleByte(s, 2) - 8 * (p - 1), in, static_cast<size_t>(n) * 4);
    return;
  }
  for (I8 i = 0; i < n; ++i) std::memcpy(words + SingleByte(s + i, nspi) - 8 * (p - 1), in + i, 4);
}

// Pieces of a buffered read of c DHS words from chain position p of file k.
// Every file of a chain holds the chain positions up to its KMAX; the next
// position is word NWR + 1 of its extension file. 0, or -3.
I8 ReadPieces(I8 k, I8 p, I8 c, Pieces& out) {
  State& s = S();
  out.clear();
  if (p + c - 1 <= MRC(k)) {
    out.push_back({k, p, c});
    return 0;
  }
  I8 f = k;
  int guard = 0;
  while (p > Abs(KMAX(f))) {
    I8 ext = EXTENT(f);
    if (ext <= 0 || ++guard > 25) return dhs::kOutsideWritten;
    p = p - Abs(KMAX(f)) + s.nwr;
    f = ext;
  }
  I8 r = c;
  while (r > 0) {
    I8 lim = Abs(KMAX(f));
    I8 n = std::min(r, lim - p + 1);
    if (n <= 0 || p + n - 1 > MRC(f)) return dhs::kOutsideWritten;
    out.push_back({f, p, n});
    r -= n;
    if (r == 0) break;
    I8 ext = EXTENT(f);
    if (ext <= 0 || ++guard > 25) return dhs::kOutsideWritten;
    p = s.nwr + 1;
    f = ext;
  }
  return 0;
}

// Refusal code of a write by KMAX.
I8 KmaxCode(I8 kmax) { return kmax == 0 ? dhs::kNotOpen : (kmax < 0 ? dhs::kWriteProtected : dhs::kOutsideLimit); }

// Pieces of a buffered write; 0, or the refusal code of the file that ends it.
I8 WritePieces(I8 k, I8 p, I8 c, Pieces& out) {
  State& s = S();
  out.clear();
  I8 f = k, r = c;
  int guard = 0;
  while (r > 0) {
    I8 km = KMAX(f);
    if (km <= 0) return KmaxCode(km);
    if (p <= km) {
      I8 n = std::min(r, km - p + 1);
      out.push_back({f, p, n});
      p += n;
      r -= n;
      if (r == 0) break;
    }
    I8 ext = EXTENT(f);
    if (ext <= 0 || ++guard > 25) return KmaxCode(km);
    p = p - km + s.nwr;
    f = ext;
  }
  return 0;
}

// Buffered read of the pieces into dst (DHS words); 0 or the failing result.
I8 ReadBuffered(const Pieces& pieces, char* dst) {
  for (const Piece& pc : pieces) {
    I8 ip = pc.p;
    I8 r = IBRD02(pc.k, pc.n, dst, ip);
    if (r <= 0) return r == 0 ? -1 : r;
    dst += pc.n * 8;
  }
  return 0;
}

I8 WriteBuffered(const Pieces& pieces, const char* src) {
  for (const Piece& pc : pieces) {
    I8 ip = pc.p;
    I8 r = IBWT02(pc.k, pc.n, src, ip);
    if (r <= 0) return r == 0 ? -1 : r;
    src += pc.n * 8;
  }
  return 0;
}

// Direct read of c words from DHS word p; the word after the data, or a code.
struct DirectResult {
  I8 code = 0;
  I8 status = 0;
  I8 p = 0;
};

// A direct read into BUF (char*) or write from it (const char*).
template <typename Buffer>
DirectResult DirectTransfer(I8 k, I8 p, I8 c, Buffer buf, I8 op) {
  constexpr bool kWrite = std::is_const_v<std::remove_pointer_t<Buffer>>;
  State& s = S();
  I8 sec = -BMODE(k);
  if ((p - 1) % sec != 0) return {dhs::kNotSectorBoundary, 0, p};
  if (!kWrite && p + c - 1 > MRC(k)) return {dhs::kOutsideWritten, 0, p};
  I8 indu = INDU_OF(k), e = k - 18;
  I8 done = 0;
  while (done < c) {
    if (DIRECT_WORDS(k) > 0) {
      I8 st = IWAT00(indu, e);
      if (st < 0) return {dhs::kTransferError, st, p};
      DIRECT_WORDS(k) = 0;
    }
    if (DIRECT_WORDS(k) >= 0) DIRECT_WORDS(k) = c - done;
    s.pk = Packet{k, c - done, p - 1, done + 1, 0, 0, op};
    Trace(5);
    I8 n = 0;
    if constexpr (kWrite)
      n = IOUT00(indu, c - done, buf + done * 8, p - 1, e);
    else
      n = IINP00(indu, c - done, buf + done * 8, p - 1, e);
    if (n <= 0) return {n == dhs::kNoFileSpace ? dhs::kNoFileSpace : dhs::kTransferError, n, p};
    if (DIRECT_WORDS(k) > 0) DIRECT_WORDS(k) = 0;
    done += kWrite ? std::min(n, c - done) : n;
    p += n;
    if (kWrite) MRC(k) = std::max(MRC(k), p - 1);
  }
  return {0, 0, p};
}

DirectResult DirectRead(I8 k, I8 p, I8 c, char* dst, I8 op) { return DirectTransfer(k, p, c, dst, op); }

DirectResult DirectWrite(I8 k, I8 p, I8 c, const char* src, I8 op) { return DirectTransfer(k, p, c, src, op); }

I8 NextSectorPointer(I8 p, I8 sec) { return (p - 1 + sec - 1) / sec * sec + 1; }

void ReadReport(const char* name, I8 code, I8 status, I8 ifile, I8 ipt, I8 nw, bool header_first) {
  State& s = S();
  std::string msg;
  switch (code) {
    case dhs::kBadArgument: msg = "Error in input argument."; break;
    case dhs::kOutsideWritten: msg = "Attempt to read outside written data."; break;
    case dhs::kNotSectorBoundary: msg = "Pointer is not a sector boundary on direct transfer."; break;
    case dhs::kTransferError:
    case dhs::kNoFileSpace: msg = "Error status from direct transfer routine." + rt::EditI(status, 8); break;
    case dhs::kBadControlInfo: msg = "Error in file control information."; break;
    case dhs::kIntegerConversion: msg = "Unable to convert integer data."; break;
    default: break;
  }
  auto header = [&] {
    Blank(3);
    Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  };
  auto message = [&] {
    if (msg.empty()) return;
    Put("");
    Put("     " + msg);
  };
  if (header_first) {
    header();
    message();
  } else {
    message();
    header();
  }
  Put("");
  Put("     ERROR FLAG =" + rt::EditI(code, 3));
  Put("");
  Put(std::string("     ENTERING ") + name + " : IFILE=" + rt::EditI(ifile, 4) + " IPT=" + rt::EditI(ipt, 15) +
      " NW=" + rt::EditI(nw, 8));
  s.pk.op = 3;
  if (s.ipswmd > 0) TRAC02(0);
  IDLE00();
  if (s.ipswmd > 0) {
    Put("");
    Put(std::string("     LEAVING ") + name + " : IPT=" + rt::EditI(ipt, 15));
  }
}

// Common checks of the readers and writers; the entry index, or 0 after a failure code.
bool FileArgs(I8 ifile, I8 nw) { return ifile >= 1 && ifile <= NMDF() && nw >= 0; }

// Reads c DHS words from DHS word p of MD-file ifile into dst. On success
// `next` is the DHS word after the data for buffered files, the start of the
// next sector for direct files. 0 or a code; `status` the transfer status.
I8 ReadWords(I8 k, I8 p, I8 c, char* dst, I8& next, I8& status, I8 op) {
  State& s = S();
  I8 b = BMODE(k);
  status = 0;
  if (b == 0) return dhs::kOutsideWritten;
  if (b < 0) {
    DirectResult r = DirectRead(k, p, c, dst, op);
    status = r.status;
    if (r.code) return r.code;
    next = NextSectorPointer(r.p, -b);
    return 0;
  }
  Pieces pieces;
  if (I8 code = ReadPieces(k, p, c, pieces)) return code;
  I8 r = ReadBuffered(pieces, dst);
  if (r < 0) return s.ierr < 0 ? s.ierr : -1;
  next = p + c;
  return 0;
}

// Single words of file k from single-word pointer ipt.
I8 ReadSingles(I8 k, I8 ipt, I8 nw, std::int32_t* a, I8& ipt_out, I8& status) {
  State& s = S();
  I8 nspi = s.nspi > 0 ? s.nspi : 1;
  I8 p = (ipt - 1) / nspi + 1;
  I8 c = (ipt + nw - 2) / nspi - p + 2;
  std::vector<I8>& tmp = Scratch(static_cast<size_t>(c));
  I8 next = 0;
  if (I8 code = ReadWords(k, p, c, reinterpret_cast<char*>(tmp.data()), next, status, 5)) return code;
  SinglesOut(reinterpret_cast<const char*>(tmp.data()), p, ipt, nw, nspi, a);
  if (DescriptorSwapped(INDU_OF(k))) SwapBytes(a, nw, 4);
  if (BMODE(k) < 0)
    ipt_out = (next - 1) * nspi + 1;
  else
    ipt_out = ipt + nw;
  return 0;
}

}  // namespace

void MARS02(I8 ifile, I8& ipt, I8 nw, float* a) {
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswmd > 0) {
    Put("");
    Put("     ENTERING MARS02 : IFILE=" + rt::EditI(ifile, 4) + " IPT=" + rt::EditI(ipt, 15) +
        " NW=" + rt::EditI(nw, 8));
  }
  I8 code = 0, status = 0, out = ipt;
  if (!FileArgs(ifile, nw) || (nw > 0 && ipt < 1))
    code = dhs::kBadArgument;
  else if (nw > 0) {
    code = ReadSingles(kNwfe * ifile, ipt, nw, reinterpret_cast<std::int32_t*>(a), out, status);
    if (code == dhs::kNoFileSpace) code = dhs::kTransferError;
    if (code == dhs::kPastRecords || code == dhs::kOutsideLimit || code == dhs::kEarlierWriteFailed ||
        code == dhs::kFinishFailed)
      code = -1;
  }
  SetReadDirection();
  if (code) {
    s.ierr = code;
    ReadReport("MARS02", code, status, ifile, ipt, nw, false);
    return;
  }
  ipt = out;
  if (s.ipswmd > 0 && nw > 0) {
    Put("");
    Put("     LEAVING MARS02 : IPT=" + rt::EditI(ipt, 15));
  }
}

namespace {

// Integer or double words (8 bytes each) of file k at integer-word pointer ipt.
I8 ReadLong(I8 k, I8 ipt, I8 nw, void* dst, I8& out, I8& status) {
  I8 r = NIPREA(k) % 1000;
  if (r != 1) return dhs::kBadControlInfo;
  I8 p = (ipt - 1) * r + 1;
  if (p <= 0) return dhs::kBadArgument;
  I8 next = 0;
  if (I8 code = ReadWords(k, p, nw * r, static_cast<char*>(dst), next, status, 5)) return code;
  if (DescriptorSwapped(INDU_OF(k))) SwapBytes(dst, nw, 8);
  out = (next - 1) / r + 1;
  return 0;
}

void ReadLongEntry(const char* name, I8 ifile, I8& ipt, I8 nw, void* dst, bool integer) {
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswmd > 0) {
    Put("");
    Put(std::string("     ENTERING ") + name + " : IFILE=" + rt::EditI(ifile, 4) + " IPT=" + rt::EditI(ipt, 15) +
        " NW=" + rt::EditI(nw, 8));
  }
  I8 code = 0, status = 0, out = ipt;
  bool done = false;
  if (!FileArgs(ifile, nw) || (nw > 0 && ipt < 1)) {
    code = dhs::kBadArgument;
  } else if (nw > 0) {
    I8 k = kNwfe * ifile;
    if (integer && NIPREA(k) / 1000 == 1 && s.nspi != 1) {
      // A file of four-byte integers: read single words and widen them.
      if (nw > 1024) {
        code = dhs::kIntegerConversion;
      } else {
        std::int32_t scratch[1024];
        I8 p = ipt;
        MARS02(ifile, p, nw, reinterpret_cast<float*>(scratch));
        if (s.ierr == 0) {
          I8* ia = static_cast<I8*>(dst);
          for (I8 i = 0; i < nw; ++i) ia[i] = scratch[i];
          ipt = p;
        } else {
          code = s.ierr;
        }
        done = true;
      }
    } else {
      code = ReadLong(k, ipt, nw, dst, out, status);
      if (code == dhs::kPastRecords || code == dhs::kOutsideLimit || code == dhs::kEarlierWriteFailed ||
          code == dhs::kFinishFailed)
        code = -1;
    }
  }
  SetReadDirection();
  if (code) {
    s.ierr = code;
    ReadReport(name, code, status, ifile, ipt, nw, !integer);
    return;
  }
  if (done) return;
  ipt = out;
  if (s.ipswmd > 0 && nw > 0) {
    Put("");
    Put(std::string("     LEAVING ") + name + " : IPT=" + rt::EditI(ipt, 15));
  }
}

}  // namespace

void MARI02(I8 ifile, I8& ipt, I8 nw, I8* ia) { ReadLongEntry("MARI02", ifile, ipt, nw, ia, true); }

void MARD02(I8 ifile, I8& ipt, I8 nw, double* d) { ReadLongEntry("MARD02", ifile, ipt, nw, d, false); }

// ---- Writers ----------------------------------------------------------------------

namespace {

std::string WriteMessage(I8 code, I8 ifile, I8 status, I8 k) {
  switch (code) {
    case dhs::kBadArgument: return "Error in input argument.";
    case dhs::kOutsideLimit: return "Attempt to write outside file limit.";
    case dhs::kNotSectorBoundary: return "Pointer is not a sector boundary on direct transfer.";
    case dhs::kTransferError: return "Error status from direct transfer routine." + rt::EditI(status, 8);
    case dhs::kNoFileSpace:
      return "Unable to increase file size. IST=" + rt::EditI(status, 8) +
             " INDF=" + rt::EditI(k > 0 ? INDU_OF(k) : 0, 5) + " MRC=" + rt::EditI(k > 0 ? MRC(k) : 0, 12) +
             "KMAX=" + rt::EditI(k > 0 ? KMAX(k) : 0, 12);
    case dhs::kBadControlInfo: return "Error in file control information.";
    case dhs::kIntegerConversion: return "Unable to convert integer data.";
    case dhs::kNotOpen: return "File is not open. IFILE" + rt::EditI(ifile, 4);
    case dhs::kWriteProtected: return "File is protected against writing. IFILE=" + rt::EditI(ifile, 4);
    default: return std::string();
  }
}

void WriteReport(const char* name, I8 code, I8 status, I8 ifile, I8 ipt, I8 nw) {
  State& s = S();
  I8 k = ifile >= 1 && ifile <= NMDF() ? kNwfe * ifile : 0;
  std::string msg = WriteMessage(code, ifile, status, k);
  Blank(2);
  Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  if (!msg.empty()) Put("     " + msg);
  Put("     ERROR FLAG =" + rt::EditI(code, 3));
  if (code != dhs::kWriteProtected) {
    Put("     Input arguments: IFILE=" + rt::EditI(ifile, 4) + "  IPT=" + rt::EditI(ipt, 12) +
        "  NW=" + rt::EditI(nw, 10) + "  MRC=" + rt::EditI(k > 0 ? MRC(k) : 0, 12));
    s.pk.op = 3;
    if (s.ipswmd > 0) TRAC02(0);
  }
  IDLE00();
  if (code != dhs::kWriteProtected || s.ipswmd >= 2)
    Put(std::string("     LEAVING ") + name + " : IPT=" + rt::EditI(ipt, 12));
}

// Writes c DHS words at DHS word p of file k. 0 or a code.
I8 WriteWords(I8 k, I8 p, I8 c, const char* src, I8& next, I8& status, bool chain) {
  State& s = S();
  I8 b = BMODE(k);
  status = 0;
  if (s.fail_md_after >= 0 && s.fail_md_after-- == 0) return dhs::kNoFileSpace;
  if (b < 0) {
    if (p + c - 1 > KMAX(k)) return KmaxCode(KMAX(k));
    DirectResult r = DirectWrite(k, p, c, src, 4);
    status = r.status;
    if (r.code) return r.code;
    next = NextSectorPointer(r.p, -b);
    return 0;
  }
  if (b == 0) return KmaxCode(KMAX(k));
  Pieces pieces;
  if (!chain) {
    if (p + c - 1 > KMAX(k)) return KmaxCode(KMAX(k));
    pieces.push_back({k, p, c});
  } else if (I8 code = WritePieces(k, p, c, pieces)) {
    return code;
  }
  I8 r = WriteBuffered(pieces, src);
  if (r < 0) {
    status = s.pk.ist;
    return status == dhs::kNoFileSpace || r == dhs::kNoFileSpace ? dhs::kNoFileSpace : -1;
  }
  next = p + c;
  return 0;
}

// Reads DHS word p of file k (chain position) when it is written, else 0.
I8 ExistingWord(I8 k, I8 p) {
  I8 w = 0;
  Pieces pieces;
  if (BMODE(k) > 0 && ReadPieces(k, p, 1, pieces) == 0) ReadBuffered(pieces, reinterpret_cast<char*>(&w));
  return w;
}

I8 WriteSingles(I8 k, I8 ipt, I8 nw, const std::int32_t* a, I8& out, I8& status) {
  State& s = S();
  if (KMAX(k) < 0) return dhs::kWriteProtected;
  if (KMAX(k) == 0) return dhs::kNotOpen;
  I8 nspi = s.nspi > 0 ? s.nspi : 1;
  I8 p = (ipt - 1) / nspi + 1;
  I8 c = (ipt + nw - 2) / nspi - p + 2;
  std::vector<I8>& tmp = Scratch(static_cast<size_t>(c));
  std::fill(tmp.begin(), tmp.begin() + c, 0);
  I8 off = (ipt - 1) % nspi;
  I8 tail = (ipt - 1 + nw) % nspi;
  if (BMODE(k) > 0 && nspi != 1) {
    // Half words at the ends keep the other half of the word on the file.
    if (off != 0) tmp[0] = ExistingWord(k, p);
    if (tail != 0 && (c > 1 || off == 0)) tmp[static_cast<size_t>(c - 1)] = ExistingWord(k, p + c - 1);
    if (s.ierr < 0) return -1;
  }
  SinglesIn(reinterpret_cast<char*>(tmp.data()), p, ipt, nw, nspi, a);
  I8 next = 0;
  I8 code = WriteWords(k, p, c, reinterpret_cast<const char*>(tmp.data()), next, status, true);
  if (code)
    return code == dhs::kNoFileSpace ? dhs::kTransferError
                                     : (code == dhs::kNotOpen || code == dhs::kWriteProtected ||
                                                code == dhs::kOutsideLimit || code == dhs::kNotSectorBoundary
                                            ? code
                                            : -1);
  out = BMODE(k) < 0 ? (next - 1) * nspi + 1 : ipt + nw;
  return 0;
}

}  // namespace

void MAWS02(I8 ifile, I8& ipt, I8 nw, const float* a) {
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswmd > 0) {
    Put("");
    Put("     ENTERING MAWS02 : IFILE=" + rt::EditI(ifile, 4) + " IPT=" + rt::EditI(ipt, 15) +
        " NW=" + rt::EditI(nw, 10));
  }
  I8 code = 0, status = 0, out = ipt;
  if (!FileArgs(ifile, nw) || (nw > 0 && ipt < 1))
    code = dhs::kBadArgument;
  else if (nw > 0)
    code = WriteSingles(kNwfe * ifile, ipt, nw, reinterpret_cast<const std::int32_t*>(a), out, status);
  SetReadDirection();
  if (code) {
    s.ierr = code;
    I8 k = ifile >= 1 && ifile <= NMDF() ? kNwfe * ifile : 0;
    Blank(3);
    Put(" *** ERROR RETURN FROM MAWS02 ***");
    Put("");
    Put("     " + WriteMessage(code, ifile, status, k));
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(code, 5));
    if (code != dhs::kWriteProtected) {
      Put("     ENTERING MAWS02 : IFILE=" + rt::EditI(ifile, 4) + " IPT=" + rt::EditI(ipt, 15) +
          " NW=" + rt::EditI(nw, 10) + rt::EditI(k > 0 ? MRC(k) : 0, 15));
      s.pk.op = 3;
      TRAC02(0);
    }
    IDLE00();
    if (s.ipswmd > 0) {
      Put("");
      Put("     LEAVING MAWS02 : IPT=" + rt::EditI(ipt, 15) + " IPV=" + rt::EditI(0, 15));
    }
    return;
  }
  ipt = out;
  if (s.ipswmd > 0 && nw > 0) {
    Put("");
    Put("     LEAVING MAWS02 : IPT=" + rt::EditI(ipt, 15) + " IPV=" + rt::EditI(0, 15));
  }
}

namespace {

void WriteLongEntry(const char* name, I8 ifile, I8& ipt, I8 nw, const void* src, bool integer) {
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswmd >= 2) {
    Put("");
    Put(std::string("     ENTERING ") + name + ": IFILE=" + rt::EditI(ifile, 4) + "  IPT=" + rt::EditI(ipt, 12) +
        "  NW=" + rt::EditI(nw, 10));
  }
  if (s.ipswmd >= 1 && nw >= 10000) {
    Put("");
    Put("     Large MD transfer:  IFILE=" + rt::EditI(ifile, 4) + "  IPT=" + rt::EditI(ipt, 12) +
        "  NW=" + rt::EditI(nw, 10));
    IDLE00();
  }
  I8 code = 0, status = 0, out = ipt;
  if (!FileArgs(ifile, nw) || (nw > 0 && ipt <= 0)) {
    code = dhs::kBadArgument;
  } else if (nw > 0) {
    I8 k = kNwfe * ifile;
    if (integer && NIPREA(k) / 1000 == 1 && s.nspi != 1) {
      if (nw > 1024) {
        code = dhs::kIntegerConversion;
      } else {
        std::int32_t scratch[1024];
        const I8* ia = static_cast<const I8*>(src);
        for (I8 i = 0; i < nw; ++i) scratch[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(ia[i]));
        I8 p = ipt;
        MAWS02(ifile, p, nw, reinterpret_cast<const float*>(scratch));
        SetReadDirection();
        if (s.ierr == 0) ipt = p;
        return;
      }
    } else {
      I8 r = NIPREA(k) % 1000;
      if (r != 1) {
        code = dhs::kBadControlInfo;
      } else {
        I8 p = (ipt - 1) * r + 1;
        I8 c = nw * r;
        if (p + c - 1 > KMAX(k)) {
          code = integer ? dhs::kOutsideLimit : KmaxCode(KMAX(k));
        } else {
          I8 next = 0;
          code = WriteWords(k, p, c, static_cast<const char*>(src), next, status, false);
          if (code == 0) out = (next - 1) / r + 1;
        }
      }
    }
  }
  SetReadDirection();
  if (code) {
    s.ierr = code;
    WriteReport(name, code, status, ifile, ipt, nw);
    return;
  }
  ipt = out;
  if (s.ipswmd >= 2 && nw > 0) Put(std::string("     LEAVING ") + name + " : IPT=" + rt::EditI(ipt, 12));
}

}  // namespace

void MAWI02(I8 ifile, I8& ipt, I8 nw, const I8* ia) { WriteLongEntry("MAWI02", ifile, ipt, nw, ia, true); }

void MAWT02(I8 ifile, I8& ipt, I8 nw, const void* ia) { WriteLongEntry("MAWT02", ifile, ipt, nw, ia, false); }

// ---- MD-file helpers ----------------------------------------------------------------

namespace {

bool HelperFile(const char* name, I8 ifile) {
  State& s = S();
  if (s.ierr < 0) return false;
  if (ifile >= 1 && ifile <= NMDF()) return true;
  s.ierr = dhs::kFailed;
  Blank(3);
  Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  Put("");
  Put("     ERROR FLAG =" + rt::EditI(dhs::kFailed, 3));
  if (std::string(name) == "NWSI02") {
    Put("");
    Put("      IFILE=" + rt::EditI(ifile, 5));
  }
  return false;
}

}  // namespace

DhsInt MDIP02(I8 ifile) {
  if (!HelperFile("MDIP02", ifile)) return 0;
  return NIPREA(kNwfe * ifile) / 1000;
}

DhsInt MDPR02(I8 ifile) {
  if (!HelperFile("MDPR02", ifile)) return 0;
  return NIPREA(kNwfe * ifile) % 1000;
}

DhsInt NWSI02(I8 ifile) {
  if (!HelperFile("NWSI02", ifile)) return 0;
  I8 k = kNwfe * ifile;
  if (KMAX(k) == 0) return 0;
  I8 r = NIPREA(k) % 1000;
  if (r <= 0) return 0;  // no granule without a record code
  I8 q = BMODE(k) / r;
  return q == 0 ? 1 : q;
}

void MDCI02(I8 ifile, I8& ip, I8 nw, I8 value) {
  State& s = S();
  if (s.ierr < 0) return;
  I8 ip0 = ip;
  if (s.ipswmd > 2) {
    Put("");
    Put("     ENTERING MDCI02 : IFILE=" + rt::EditI(ifile, 6) + " IP=" + rt::EditI(ip, 6) + " NW=" + rt::EditI(nw, 6) +
        " I =" + rt::EditI(value, 10));
  }
  auto report = [&] {
    s.ierr = dhs::kFailed;
    Blank(3);
    Put(" *** ERROR RETURN FROM MDCI02 ***");
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(dhs::kFailed, 3));
    Put("     ENTERING MDCI02 : IFILE=" + rt::EditI(ifile, 6) + " IP=" + rt::EditI(ip0, 6) + " NW=" + rt::EditI(nw, 6) +
        " I =" + rt::EditI(value, 10));
  };
  I8 b = NWSI02(ifile);
  if (s.ierr < 0) return report();
  if (b == 0) return report();  // file not open
  I8 g = b < 0 ? -b : b;
  I8 c1 = (1024 / g) * g;
  I8 c2 = (s.nwork / g) * g;
  bool long_fill = nw > 10 * s.nwork || (c1 == 0 && b < 0);
  auto short_fill = [&] {
    I8 piece = c1 > 0 ? c1 : 1024;
    if (c1 == 0 && b < 0) return false;
    std::fill(s.fill.begin(), s.fill.begin() + piece, value);
    for (I8 i = 0; i < nw / piece && s.ierr >= 0; ++i) MAWI02(ifile, ip, piece, s.fill.data());
    if (nw % piece > 0 && s.ierr >= 0) MAWI02(ifile, ip, nw % piece, s.fill.data());
    return true;
  };
  if (!long_fill) {
    short_fill();
  } else {
    if (c2 == 0) return report();  // block longer than the work area
    if (nw / c2 == 0) c2 = (nw / g + 1) * g;
    if (c2 > s.nwork) return report();
    I8 f = -ifile;
    I8 keep = s.ipswal;
    s.ipswal = -1;
    I8 tmp = IAMI03(f, s.nwork);
    s.ipswal = keep;
    if (s.ierr <= -3) {
      s.ierr = 0;
      if (!short_fill()) return report();
    } else if (s.ierr < 0) {
      return report();
    } else {
      s.ierr = 0;
      if (static_cast<I8>(s.work.size()) < s.nwork) s.work.resize(static_cast<size_t>(s.nwork), 0);
      I8 tp = tmp;
      MAWI02(f, tp, s.nwork, s.work.data());
      std::fill(s.work.begin(), s.work.begin() + c2, value);
      for (I8 i = 0; i < nw / c2 && s.ierr >= 0; ++i) MAWI02(ifile, ip, c2, s.work.data());
      if (nw % c2 > 0 && s.ierr >= 0) MAWI02(ifile, ip, nw % c2, s.work.data());
      tp = tmp;
      if (s.ierr >= 0) MARI02(f, tp, s.nwork, s.work.data());
      if (s.ierr >= 0) REMI03(f, tmp, s.nwork);
    }
  }
  if (s.ierr < 0) return report();
  if (s.ipswmd > 2) {
    Put("");
    Put("     LEAVING MDCI02 : IP=" + rt::EditI(ip, 6));
  }
}

// ---- Header records -------------------------------------------------------------------

namespace dhs {

// Header records are read and written as single words; on a direct file the
// sectors they lie in are read, changed and written whole, so that records
// follow each other without a sector boundary between them.
bool HeaderRead(I8 f, I8 pos, I8 n, std::int32_t* out) {
  State& s = S();
  if (s.ierr < 0) return false;
  I8 k = kNwfe * f;
  if (BMODE(k) >= 0) {
    I8 p = pos;
    MARS02(f, p, n, reinterpret_cast<float*>(out));
    return s.ierr >= 0;
  }
  I8 sec = -BMODE(k), nspi = s.nspi > 0 ? s.nspi : 1;
  I8 first = (pos - 1) / nspi / sec * sec;           // 0-based DHS word of the first sector
  I8 last = (pos + n - 2) / nspi / sec * sec + sec;  // end of the last sector
  std::vector<I8> img(static_cast<size_t>(last - first), 0);
  I8 r = IINP00(INDU_OF(k), last - first, img.data(), first, k - 18);
  if (r < 0 && r != dhs::kOutsideWritten) {
    s.ierr = dhs::kTransferError;
    return false;
  }
  SinglesOut(reinterpret_cast<const char*>(img.data()), first + 1, pos, n, nspi, out);
  if (DescriptorSwapped(INDU_OF(k))) SwapBytes(out, n, 4);
  return true;
}

bool HeaderWrite(I8 f, I8 pos, I8 n, const std::int32_t* in) {
  State& s = S();
  if (s.ierr < 0) return false;
  I8 k = kNwfe * f;
  if (BMODE(k) >= 0) {
    I8 p = pos;
    MAWS02(f, p, n, reinterpret_cast<const float*>(in));
    return s.ierr >= 0;
  }
  if (KMAX(k) <= 0) {
    s.ierr = KMAX(k) == 0 ? dhs::kNotOpen : dhs::kWriteProtected;
    return false;
  }
  I8 sec = -BMODE(k), nspi = s.nspi > 0 ? s.nspi : 1;
  I8 first = (pos - 1) / nspi / sec * sec;
  I8 last = (pos + n - 2) / nspi / sec * sec + sec;
  std::vector<I8> img(static_cast<size_t>(last - first), 0);
  I8 r = IINP00(INDU_OF(k), last - first, img.data(), first, k - 18);
  if (r < 0 && r != dhs::kOutsideWritten) {
    s.ierr = dhs::kTransferError;
    return false;
  }
  SinglesIn(reinterpret_cast<char*>(img.data()), first + 1, pos, n, nspi, in);
  r = IOUT00(INDU_OF(k), last - first, img.data(), first, k - 18);
  if (r != last - first) {
    s.ierr = r == dhs::kNoFileSpace ? dhs::kNoFileSpace : dhs::kTransferError;
    return false;
  }
  MRC(k) = std::max(MRC(k), last);
  return true;
}

}  // namespace dhs

// ---- Reading in place ------------------------------------------------------------------

namespace dhs {

namespace {

// Transfers that write no line and start no write-behind.
bool Quiet() {
  const State& s = S();
  return s.ipswmd <= 0 && s.ipswmd >= -2 && s.ipswcd <= 2 && s.ipswcd >= -2 && s.lasy == 0;
}

// Entry index of MD-file IFILE when its words can be read in place.
I8 InPlaceFile(I8 ifile) {
  if (ifile < 1 || ifile > NMDF()) return 0;
  const I8 k = kNwfe * ifile;
  if (BMODE(k) <= 0 || DescriptorSwapped(INDU_OF(k))) return 0;
  return k;
}

// After a one-word read of DHS word P of file K: the view of its buffer.
void Keep(I8 k, I8 p, View& view) {
  const State& s = S();
  const I8 b = s.pk.indi;
  const bool held = b > 0 && ADDR(b) == p - 1 - (p - 1) % s.nwr && Abs(OWNER(b)) == k;
  view = held ? View{k, b, ADDR(b), s.epoch, s.held_changes} : View{};
}

// DHS word P (1-based) of file K in the view's block, and the words from
// it to the end of the block or of the written data.
// The block-holding table is asked only when the pool's blocks changed since.
const I8* InView(View& view, I8 k, I8 p, I8& count) {
  const State& s = S();
  const I8 b = view.buffer;
  if (view.file != k || view.epoch != s.epoch || s.ierr < 0 || !Quiet() || p <= view.block || p > view.block + s.nwr ||
      p > MRC(k))
    return nullptr;
  if (view.changes != s.held_changes) {
    if (HeldBy(k, view.block) != b) return nullptr;
    view.changes = s.held_changes;
  }
  count = std::min(view.block + s.nwr, MRC(k)) - p + 1;
  return DATA(b) + (p - 1 - view.block);
}

// Entry index of MD-file IFILE when its words can be read in place now.
I8 InPlaceNow(I8 ifile) {
  const State& s = S();
  return s.ierr < 0 || !Quiet() ? 0 : InPlaceFile(ifile);
}

// DHS words P .. P+C-1 (1-based) of file K, of which a read of the file
// gave the first GOT (-1: the read failed) in OUT, as a transfer gives
// them: the fill word past the file's end, and the blocks the pool holds
// laid over them.
bool Complete(I8 k, I8 p, I8 c, I8 got, I8* out) {
  const State& s = S();
  if (got < 0) return false;
  std::fill(out + got, out + c, s.izero);
  for (I8 a = (p - 1) / s.nwr * s.nwr; a < p - 1 + c; a += s.nwr) {
    const I8 b = HeldBy(k, a);
    if (b == 0) continue;
    const I8 from = std::max(a, p - 1), to = std::min(a + s.nwr, p - 1 + c);
    std::memcpy(out + (from - (p - 1)), DATA(b) + (from - a), static_cast<size_t>(to - from) * 8);
  }
  return true;
}

// DHS words P .. P+C-1 (1-based) of file K as a transfer gives them; P
// at a sector of the file.
bool WordsDirect(I8 k, I8 p, I8 c, I8* out) {
  const State& s = S();
  if (p < 1 || c < 1 || p + c - 1 > MRC(k) || s.nwr <= 0) return false;
  return Complete(k, p, c, ReadQuietly(INDU_OF(k), p - 1, c, out), out);
}

// Whether READ, made apart, holds DHS words P .. P+C-1 of file K as the
// file holds them now.
bool Holds(const ApartRead& read, I8 k, I8 p, I8 c) {
  const State& s = S();
  const ApartFile& f = read.file;
  if (read.got < 0 || f.file != k || read.p != p || read.c != c || f.epoch != s.epoch || s.nwr <= 0) return false;
  const I8 u = INDU_OF(k);
  if (u <= 0 || CAT_CHANNEL(u) != f.fd || B(u) != f.end || MRC(k) != f.written || SectorOf(u) != f.sector) return false;
  const Descriptor* d = S().descriptors.find(f.fd);
  return d && d->writes == f.writes;
}

// DHS words P .. P+C-1 of FILE (P at a sector) read into READ as ReadQuietly
// reads them, on any thread.
void ReadApart(const ApartFile& file, I8 p, I8 c, ApartRead& read) {
  read.file = file;
  read.p = p;
  read.c = c;
  read.got = -1;
  if (p < 1 || c < 1 || p + c - 1 > file.written) return;
  if (static_cast<I8>(read.words.size()) < c) read.words.resize(static_cast<size_t>(c));
  const I8 bytes = 8 * std::min(c, std::max<I8>(file.end - (p - 1), 0));
  char* to = reinterpret_cast<char*>(read.words.data());
  I8 done = 0;
  while (done < bytes) {
    const ssize_t r = ::pread(file.fd, to + done, static_cast<size_t>(bytes - done), 8 * (p - 1) + done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return;
    if (r == 0) break;
    done += r;
  }
  read.got = done / 8;
}

// DHS words P .. Q (1-based) of file K where the file itself holds them,
// mapped into memory: none of their blocks is in the pool, all are written.
const char* WordsMapped(I8 k, I8 p, I8 q, bool first = false) {
  const State& s = S();
  if (p < 1 || q < p || q > MRC(k) || s.nwr <= 0) return nullptr;
  for (I8 a = (p - 1) / s.nwr * s.nwr; a < q; a += s.nwr)
    if (HeldBy(k, a) != 0) return nullptr;
  return MappedQuietly(INDU_OF(k), p - 1, q - p + 1, first);
}

}  // namespace

bool ReadLongsDirect(I8 ifile, I8 ipt, I8 n, I8* out, bool mapped, ApartRead* apart) {
  const I8 k = InPlaceNow(ifile);
  if (k == 0 || NIPREA(k) % 1000 != 1 || (NIPREA(k) / 1000 == 1 && S().nspi != 1)) return false;
  if (n >= 1 && mapped) {
    if (const char* w = WordsMapped(k, ipt, ipt + n - 1)) {
      std::memcpy(out, w, static_cast<size_t>(n) * 8);
      return true;
    }
  }
  const I8 lead = ipt < 1 ? 0 : (ipt - 1) % SectorOf(INDU_OF(k));
  if (apart && Holds(*apart, k, ipt - lead, n + lead)) {
    if (!Complete(k, ipt - lead, n + lead, apart->got, apart->words.data())) return false;
    std::memcpy(out, apart->words.data() + lead, static_cast<size_t>(n) * 8);
    return true;
  }
  if (lead == 0) return WordsDirect(k, ipt, n, out);
  std::vector<I8>& words = Scratch(static_cast<size_t>(n + SectorOf(INDU_OF(k))));
  if (!WordsDirect(k, ipt - lead, n + lead, words.data())) return false;
  std::memcpy(out, words.data() + lead, static_cast<size_t>(n) * 8);
  return true;
}

I8 ReadSinglesDirect(I8 ifile, I8 ipt, I8 n, std::vector<I8>& words, I8& at, ApartRead* apart) {
  const I8 k = InPlaceNow(ifile);
  if (k == 0 || S().nspi != 2 || ipt < 1 || n < 1) return 0;
  // DHS words P .. Q hold the singles; the read starts at the sector of P.
  const I8 p = (ipt - 1) / 2 + 1, q = std::min((ipt + n - 2) / 2 + 1, MRC(k));
  const I8 lead = (p - 1) % SectorOf(INDU_OF(k));
  if (q < p) return 0;
  if (apart && Holds(*apart, k, p - lead, q - p + 1 + lead)) {
    words.swap(apart->words);
    if (!Complete(k, p - lead, q - p + 1 + lead, apart->got, words.data())) return 0;
  } else {
    if (static_cast<I8>(words.size()) < q - p + 1 + lead) words.resize(static_cast<size_t>(q - p + 1 + lead));
    if (!WordsDirect(k, p - lead, q - p + 1 + lead, words.data())) return 0;
  }
  at = 8 * lead + 4 * ((ipt - 1) % 2);
  return std::min(n, 2 * (q - p + 1) - (ipt - 1) % 2);
}

bool PlanApart(I8 ifile, ApartFile& file) {
  const I8 k = InPlaceNow(ifile);
  const State& s = S();
  if (k == 0 || s.nwr <= 0) return false;
  const I8 u = INDU_OF(k);
  const Descriptor* d = u > 0 && CAT_ORG(u) == 2 ? S().descriptors.find(static_cast<int>(CAT_CHANNEL(u))) : nullptr;
  if (!d || B(u) < 0 || CAT_NWS(u) <= 0) return false;
  file = {static_cast<int>(CAT_CHANNEL(u)), k, SectorOf(u), MRC(k), B(u), s.epoch, d->writes};
  return true;
}

void ReadLongsApart(const ApartFile& file, I8 ipt, I8 n, ApartRead& read) {
  const I8 lead = ipt < 1 ? 0 : (ipt - 1) % file.sector;
  ReadApart(file, ipt - lead, n + lead, read);
}

void ReadSinglesApart(const ApartFile& file, I8 ipt, I8 n, ApartRead& read) {
  read.got = -1;
  if (ipt < 1 || n < 1) return;
  const I8 p = (ipt - 1) / 2 + 1, q = std::min((ipt + n - 2) / 2 + 1, file.written);
  if (q < p) return;
  const I8 lead = (p - 1) % file.sector;
  ReadApart(file, p - lead, q - p + 1 + lead, read);
}

const void* SinglesMapped(I8 ifile, I8 ipt, I8 n, I8& count, bool first) {
  const I8 k = InPlaceNow(ifile);
  const State& s = S();
  if (k == 0 || s.nspi != 2 || ipt < 1 || n < 1 || s.nwr <= 0) return nullptr;
  const I8 p = (ipt - 1) / 2 + 1, q = std::min((ipt + n - 2) / 2 + 1, MRC(k));
  const char* w = WordsMapped(k, p, q, first);
  if (!w) return nullptr;
  count = std::min(n, 2 * (q - p + 1) - (ipt - 1) % 2);
  return w + 4 * ((ipt - 1) % 2);
}

DhsInt ErrorFlag() {
  State& s = S();
  if (s.ipswal <= 2) return s.ierr;
  I8 v = 0;
  IDHS00("IERR", v, 2);
  return v;
}

bool ReadLongInView(I8 ifile, I8 ipt, I8& word, View& view) {
  State& s = S();
  if (s.ierr < 0 || !Quiet() || ipt < 1) return false;
  const I8 k = InPlaceFile(ifile);
  if (k == 0 || NIPREA(k) % 1000 != 1 || (NIPREA(k) / 1000 == 1 && s.nspi != 1) || ipt > MRC(k)) return false;
  I8 at = ipt;
  MARI02(ifile, at, 1, &word);
  view = View{};
  if (s.ierr >= 0) Keep(k, ipt, view);
  return true;
}

bool ReadSingleInView(I8 ifile, I8 ipt, float& word, View& view) {
  State& s = S();
  if (s.ierr < 0 || !Quiet() || ipt < 1 || s.nspi != 2) return false;
  const I8 k = InPlaceFile(ifile);
  const I8 p = (ipt - 1) / 2 + 1;
  if (k == 0 || p > MRC(k)) return false;
  I8 at = ipt;
  MARS02(ifile, at, 1, &word);
  view = View{};
  if (s.ierr >= 0) Keep(k, p, view);
  return true;
}

// Views are made only where the words lie in place (one file, this byte
// order, 8-byte integers, two single words a DHS word), which holds as long
// as the file stays open: the epoch tells.
const I8* LongsInView(View& view, I8 ifile, I8 ipt, I8& count) {
  const I8 k = kNwfe * ifile;
  const I8* w = ipt >= 1 ? InView(view, k, ipt, count) : nullptr;
  return w && (NIPREA(k) / 1000 != 1 || S().nspi == 1) ? w : nullptr;
}

const void* SinglesInView(View& view, I8 ifile, I8 ipt, I8& count) {
  if (ipt < 1 || S().nspi != 2) return nullptr;
  const I8* w = InView(view, kNwfe * ifile, (ipt - 1) / 2 + 1, count);
  if (!w) return nullptr;
  const I8 half = (ipt - 1) % 2;
  count = 2 * count - half;
  return reinterpret_cast<const char*>(w) + 4 * half;
}

}  // namespace dhs
