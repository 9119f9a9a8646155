// Set-up of the MD-files, the SAVE-files and the CD storage in the work array.
#include <algorithm>
#include <vector>

#include "dhs/dhs_internal.h"

using namespace dhs;

namespace {

// Sets the error flag before it prints and calls IDLE00. On a negative code the set-up routines
// called later then return at once, because each of them tests S().ierr first. The caller still
// has to leave by its own return or break.
void SetupFail(const char* routine, I8 code) {
  S().ierr = code;
  Blank(3);
  Put(std::string(" *** ERROR RETURN FROM ") + routine + " ***");
  Put("     ERROR FLAG =" + rt::EditI(code, 3));
  IDLE00();
}

// Capacity of the CD storage in memory, in locations (one is reserved).
constexpr I8 kCdStorage = 1;

// The result is in locations and j counts from 1. Numbers above ncda belong to extra arrays that
// use up the storage, and they are tested first: with ncda 5, j = 6 gives 40000 and not 150000.
I8 RequestedCdSize(I8 j, I8 ncda) {
  if (j > ncda) return 40000;
  if (j == 1 || j == 6 || j == 12 || j == 41 || j == 42) return 150000;
  if (j == 3 || j == 4 || j == 51) return 400000;
  if (j == 5) return 500000;
  return 10000;
}

}  // namespace

// Clears the work array and lays out nmdf packets of kNwfe words from location 1, so it has to run
// before SAOP00 and CDOP00, which append behind them. An entry 0 in mmdfu only reserves a packet;
// otherwise its magnitude is the unit to open. nwr is also a result, as it takes over a block size
// found on a file. The first failure ends the loop and leaves lmax of the later files as it was.
void MDOP00(I8 nmdf, I8& nwr, I8* mnws, const I8* mmdfu, I8* lmax) {
  State& s = S();
  if (s.ierr < 0) return;
  ClearWorkArea();
  NEXT() = 1;
  NMDF() = nmdf;
  s.clock = 1;
  s.trace_lines = 0;
  I8 nwr0 = nwr;
  bool changed = false;
  for (I8 i = 1; i <= nmdf; ++i) {
    // NEXT is the first word of a packet and k its last: packet i covers kNwfe * (i - 1) + 1 to
    // kNwfe * i.
    I8 k = kNwfe * i;
    I8 u = mmdfu[i - 1] < 0 ? -mmdfu[i - 1] : mmdfu[i - 1];
    lmax[i - 1] = 0;
    if (u == 0) {
      DIRECT_WORDS(k) = -1;
      NIPREA(k) = s.niprl;
      BMODE(k) = mnws[i - 1];
      KMAX(k) = 0;
      INDU_OF(k) = 0;
      PREV_LINK(k) = NEXT_LINK(k) = k;
      MRC(k) = 0;
      if (s.ipswmd >= 0)
        Put("     MD-FILE" + rt::EditI(i, 5) + " RESERVED IO PACKET WITH INDEX" + rt::EditI(NEXT(), 4));
      NEXT() += kNwfe;
      continue;
    }
    I8 m = mnws[i - 1];
    if (m == 0) {
      Put("     *** MNWS(I)=0 I=" + rt::EditI(i, 8) + " ILLEGAL FOR STANDARD VERSION ***");
      SetupFail("MDOP00", dhs::kMdNoBlockMode);
      break;
    }
    // A mode of 2 or more is itself the block size, 1 asks for the current nwr, and a negative
    // mode gives the size with its sign reversed: -512 opens with 512, and BMODE below keeps the
    // minus sign.
    I8 bs = m >= 2 ? m : (m == 1 ? nwr : -m);
    I8 mx = 0;
    I8 unit = u;
    // ISCR00 overwrites its arguments. unit goes in as a unit number and comes back as the index
    // stored in the packet, so messages that name the unit need u.
    I8 st = ISCR00(unit, bs, mx);
    if (st < 0) {
      Put("     *** FILE NOT ESTABLISHED. STATUS:" + rt::EditI(st, 8) + " WORDS ***");
      SetupFail("MDOP00", -1);
      break;
    }
    // True if ISCR00 came back with a size that is neither nwr nor the one asked for. One such
    // change is accepted and holds for the files that follow; a second is refused. Asking for 1024
    // and finding 2048 sets nwr to 2048, and a later file of mode 1 found with 1024 then fails.
    if (bs != nwr && bs != m && bs != -m) {
      if (changed) {
        Put("     **** ERROR **** BLOCKSIZE DIFFER FROM ONE MD-FILE TO ANOTHER");
        SetupFail("MDOP00", dhs::kBlockSizesDiffer);
        break;
      }
      changed = true;
      if (s.ipswmd >= 0) Put("     BLOCKSIZE CHANGED FROM " + rt::EditI(nwr, 6) + " TO " + rt::EditI(bs, 6));
      nwr = bs;
      s.nwr = bs;
      NWR_W() = bs;
    }
    lmax[i - 1] = mx;
    DIRECT_WORDS(k) = 0;
    // Two numbers share one word: nspi 2 and niprl 1 give 2001.
    NIPREA(k) = 1000 * s.nspi + s.niprl % 1000;
    BMODE(k) = m > 1 ? bs : (m < 0 ? -bs : 1);
    KMAX(k) = mx;
    INDU_OF(k) = unit;
    PREV_LINK(k) = NEXT_LINK(k) = k;
    MRC(k) = 0;
    if (s.ipswmd >= 0)
      Put("     MD-FILE" + rt::EditI(i, 5) + " OPENED ON UNIT" + rt::EditI(u, 4) + " WITH INDEX" + rt::EditI(unit, 4) +
          " MAX LENGTH=" + rt::EditI(mx, 12) + " WORDS AND BLOCKSIZE=" + rt::EditI(bs, 6));
    NEXT() += kNwfe;
    if (mx == kTapeLength) {
      Put("     *** ADDRESSABLE FILE ON MAGNETIC TAPE ILLEGAL FOR STANDARD VERSION ***");
      SetupFail("MDOP00", dhs::kMdOnTape);
      break;
    }
  }
  if (s.ierr >= 0) {
    // Integer division drops a partial buffer. With nwr0 1024 a buffer takes 1029 words, so 3087
    // words are just enough for three and 3086 are refused.
    NBUF() = (s.lengt - NEXT() + 1) / (nwr0 + 5);
    if (NBUF() < 3) {
      Put("     *** BUFFER AREA" + rt::EditI(s.lengt - NEXT() + 1, 8) + " WORDS TOO SMALL FOR BUFFER SIZE" +
          rt::EditI(nwr0 + 5, 5) + " WORDS ***");
      SetupFail("MDOP00", dhs::kNoBufferRoom);
    }
  }
  SetReadDirection();
}

// mnwsr is both read and written: the block size of each opened file goes back to the caller. A
// failed open returns at once, and the packets filled before it stay as they are.
void SAOP00(I8 nsf, I8* mnwsr, const I8* msfu) {
  State& s = S();
  if (s.ierr < 0) return;
  NSF() = nsf;
  if (NEXT() < 0) return SetupFail("SAOP00", dhs::kNoSaveRoom);
  // NEXT is 0 when no earlier set-up call has laid out the work array; otherwise clearing it here
  // would wipe the MD-file packets.
  if (NEXT() == 0) {
    ClearWorkArea();
    NEXT() = 1;
  }
  for (I8 j = 1; j <= nsf; ++j) {
    I8 k = kNwfe * (NMDF() + j);
    I8 u = msfu[j - 1];
    if (u == 0) {
      if (s.ipswsa >= 0)
        Put("     SAVE-FILE" + rt::EditI(j, 3) + " RESERVED IO PACKET WITH INDEX" + rt::EditI(NEXT(), 4));
      NEXT() += kNwfe;
      BMODE(k) = mnwsr[j - 1];
      KMAX(k) = INDU_OF(k) = 0;
      continue;
    }
    I8 unit = -u;  // ISCR00 opens a negative unit sequentially, a positive one direct
    I8 bs = mnwsr[j - 1], mx = 0;
    I8 st = ISCR00(unit, bs, mx);
    if (st < 0) return SetupFail("SAOP00", -1);
    mnwsr[j - 1] = bs;
    I8 au = u < 0 ? -u : u;
    if (mx == kTapeLength) {
      SAVE_TAPE(k) = -1;
      if (s.ipswsa >= 0)
        Put("     SAVE-FILE" + rt::EditI(j, 3) + " OPENED ON UNIT" + rt::EditI(au, 4) + " WITH INDEX" +
            rt::EditI(unit, 4) + " ON MAGNETIC TAPE WITH BLOCKSIZE=" + rt::EditI(bs, 6) + " WORDS");
    } else {
      SAVE_TAPE(k) = 0;
      if (s.ipswsa >= 0)
        Put("     SAVE-FILE" + rt::EditI(j, 3) + " OPENED ON UNIT" + rt::EditI(au, 4) + " WITH INDEX" +
            rt::EditI(unit, 4) + " MAX LENGTH=" + rt::EditI(mx, 10) + " WORDS AND BLOCKSIZE=" + rt::EditI(bs, 6) +
            " WORDS");
    }
    NEXT() += kNwfe;
    BMODE(k) = bs;
    KMAX(k) = mx;
    INDU_OF(k) = unit;
    CAT_COUNT(unit) = 0;
  }
}

// mcdfu selects the storage. A negative first entry means memory, a 0 in either place only
// reserves room, and otherwise the two entries are the units of the master file and the CD-file. A
// negative ncda marks a restart: -50 becomes 50, for the caller too, and the master file is not
// cleared.
void CDOP00(I8& ncda, I8 nwr, const I8* mcdfu) {
  State& s = S();
  if (s.ierr < 0) return;
  NCDF() = 2;
  bool restart = false;
  if (ncda < 0) {
    restart = true;
    ncda = -ncda;
  }
  s.nwr = nwr;
  NWR_W() = nwr;
  I8 nwr0 = nwr;
  if (NEXT() < 0) return SetupFail("CDOP00", -1);
  bool first_file = false;
  if (NEXT() == 0) {
    ClearWorkArea();
    NEXT() = 1;
    first_file = true;
  } else {
    // Computed from the packet counts and not from the old NEXT, so a repeated call lays the CD
    // storage over the same place.
    NEXT() = kNwfe * (NMDF() + NSF()) + 1;
  }
  if (mcdfu[0] < 0) {
    // CD storage in memory.
    NCDF() = 0;
    I8 loc = 1, placed = 0;
    I8 left = kCdStorage - 1;
    // Runs until the storage is used up, not until ncda is reached, and the last array gets what
    // is left. With kCdStorage 1, left starts at 0 and nothing is placed, so an ncda of 1 or more
    // ends in kCdNoRoom.
    for (I8 j = 1; left > 0; ++j) {
      I8 d = kNwfe * (NMDF() + NSF()) + 4 * j;
      NEXT() += 4;
      I8 size = std::min(RequestedCdSize(j, ncda), left);
      B(d - 3) = 0;
      B(d - 2) = loc;
      B(d - 1) = size;
      B(d) = 0;
      loc += size;
      left -= size;
      ++placed;
      if (s.ipswcd > 0) Put("     CD-ARRAY INDX=" + rt::EditI(d, 8));
    }
    if (placed < ncda) {
      Blank(3);
      Put(" *** ERROR RETURN FROM CDOP00 ***");
      Put("     ERROR FLAG =" + rt::EditI(-6, 3));
      Put("     NOT SUFFICIENT SPACE FOR" + rt::EditI(ncda, 5) + " CD-ARRAYS IN" + rt::EditI(kCdStorage, 10) +
          " LOCATIONS IN CDVMS.");
      return SetupFail("CDOP00", dhs::kCdNoRoom);
    }
    NBUF() = (s.lengt - NEXT() + 1) / (nwr0 + 5);
    if (NBUF() < 3) return SetupFail("CDOP00", dhs::kNoBufferRoom);
    if (s.ipswcd >= 0)
      Put("     CD-STORAGE OPENED IN VIRTUAL MEMORY FOR" + rt::EditI(ncda, 5) + " CD-ARRAYS IN" + rt::EditI(placed, 5) +
          " BUFFERS");
    SetReadDirection();
    return;
  }
  if (mcdfu[0] == 0 || mcdfu[1] == 0) {
    NCDF() = 0;
    NEXT() += 2 * kNwfe + 4 * ncda;
    SetReadDirection();
    return;
  }
  // Master file.
  I8 unit = mcdfu[0], bs = s.nwr, mx = 0;
  if (ISCR00(unit, bs, mx) < 0) return SetupFail("CDOP00", -1);
  if (bs != s.nwr) {
    // Packets laid out earlier rely on the old block size, so a different one is taken over only
    // when the work array was still empty.
    if (!first_file) return SetupFail("CDOP00", dhs::kBlockSizesDiffer);
    if (s.ipswcd >= 0) Put("     BLOCKSIZE CHANGED FROM " + rt::EditI(s.nwr, 6) + " TO" + rt::EditI(bs, 6));
    s.nwr = bs;
    NWR_W() = bs;
  }
  I8 k1 = NEXT() + 18;
  NEXT() += kNwfe;
  BMODE(k1) = bs;
  KMAX(k1) = mx;
  INDU_OF(k1) = unit;
  PREV_LINK(k1) = NEXT_LINK(k1) = k1;
  MRC(k1) = 0;
  bool tape = mx == kTapeLength;
  // CD-file.
  I8 unit2 = mcdfu[1], bs2 = s.nwr, mx2 = 0;
  if (ISCR00(unit2, bs2, mx2) < 0) return SetupFail("CDOP00", -1);
  if (bs2 != s.nwr) {
    Put("     **** ERROR **** BLOCKSIZE ON MD-FILES DO NOT CORRESPOND TO MASTER FILE AND CD-FILE BLOCKSIZE");
    Put("      OR MASTER FILE AND CD-FILE BLOCKSIZE DO NOT CORRESPOND");
    return SetupFail("CDOP00", dhs::kBlockSizesDiffer);
  }
  if (tape || mx2 == kTapeLength) return SetupFail("CDOP00", dhs::kCdOnTape);
  I8 k2 = k1 + kNwfe;
  NEXT() += kNwfe;
  BMODE(k2) = bs2;
  KMAX(k2) = mx2;
  INDU_OF(k2) = unit2;
  PREV_LINK(k2) = NEXT_LINK(k2) = k2;
  MRC(k2) = 0;
  s.k1 = k1;
  s.k2 = k2;
  for (I8 j = 1; j <= ncda; ++j) {
    // Each array has four words behind the CD-file's packet, d being the last. Both links start as
    // d itself, just as a packet's links start as its own index.
    I8 d = k2 + 4 * j;
    NEXT() += 4;
    B(d - 3) = unit2;
    B(d - 2) = B(d - 1) = d;
    B(d) = 0;
    if (s.ipswcd > 0) Put("     CD-ARRAY INDX=" + rt::EditI(d, 8));
  }
  // The master file holds one block for each CD-array: 50 arrays of 1024 words need 51200, and the
  // clearing loop writes the last block at 50176.
  if (mx < ncda * s.nwr) return SetupFail("CDOP00", dhs::kCdFileTooSmall);
  s.master_blocks = ncda;
  s.cd_blocks = 0;
  if (!restart) {
    std::vector<I8> zero(static_cast<size_t>(s.nwr), 0);
    for (I8 j = 0; j < ncda; ++j) {
      if (IOUT00(unit, s.nwr, zero.data(), j * s.nwr, unit) != s.nwr) return SetupFail("CDOP00", dhs::kCdNoRoom);
    }
  }
  MRC(k1) = ncda * s.nwr;
  NBUF() = (s.lengt - NEXT() + 1) / (nwr0 + 5);
  if (NBUF() < 3) return SetupFail("CDOP00", dhs::kNoBufferRoom);
  if (s.ipswcd >= 0) {
    Put("     MASTER-FILE AND CD-FILE OPENED ON UNITS" + rt::EditI(mcdfu[0], 4) + " AND" + rt::EditI(mcdfu[1], 4) +
        " FOR" + rt::EditI(ncda, 5) + " CD-ARRAYS WITH BLOCKSIZE " + rt::EditI(s.nwr, 6));
    Put("");
  }
  SetReadDirection();
}
