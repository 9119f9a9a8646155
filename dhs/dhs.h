// Data handling system: word-addressed direct-access files (MD-files) with
// 64-bit word addresses, CD-arrays on a master file and a CD-file, SAVE-files,
// a buffer pool with a hashing table, allocation accounts and the low-level
// file catalogue with direct (pread/pwrite) and sequential transfers.
//
// A DHS word is 8 bytes; word address a of a direct file is byte offset 8a.
// Every routine reports through the DHS error flag IERR (IDHS00 "IERR"):
// 0 after a successful OPEN00, negative after a failure; nearly every routine
// returns at once while it is negative. Messages go to the DHS print unit IW.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

using DhsInt = std::int64_t;

namespace dhs {
// ---- Error flags -------------------------------------------------------------
// IERR and the routines' results are 0 or a negative flag. The numbers repeat
// across the groups below; a routine gives the flags of its group.

// Arguments and word transfers (MD-files, CD-arrays, allocation accounts).
inline constexpr DhsInt kBadArgument = -2;        // "Error in input argument."
inline constexpr DhsInt kOutsideWritten = -3;     // "Attempt to read outside written data."
inline constexpr DhsInt kOutsideLimit = -4;       // "Attempt to write outside file limit."
inline constexpr DhsInt kNotSectorBoundary = -5;  // "Pointer is not a sector boundary on direct transfer."
inline constexpr DhsInt kTransferError = -6;      // "Error status from direct transfer routine."
inline constexpr DhsInt kNoFileSpace = -7;        // "File space not available."; a failed close or forcing
inline constexpr DhsInt kBadControlInfo = -8;     // "Error in file control information."
inline constexpr DhsInt kIntegerConversion = -9;  // "Unable to convert integer data."
inline constexpr DhsInt kNoAllocation = -3;       // allocation not possible or no space in the file
// The routine's own failure, described in the report it writes: an MD-file
// number out of range (MDIP02, MDPR02, NWSI02, MDCI02), a damaged or
// unusable allocation account, a failed CD-array fill (CDAC01), a buffer
// chain out of order (IBTS02), submatrix sizes that do not fit (EXTM11).
inline constexpr DhsInt kFailed = -1;

// Buffer pool transfers (IBRD02, IBWT02).
inline constexpr DhsInt kEarlierWriteFailed = -11;  // finishing an earlier write-behind transfer failed
inline constexpr DhsInt kFinishFailed = -12;        // finishing this transfer failed
inline constexpr DhsInt kPastRecords = -20;         // the words lie beyond the file's records
inline constexpr DhsInt kChainLoop = -2;            // a chain of buffers linked in a loop (IBTS02)
inline constexpr DhsInt kClearFailed = -2;          // clearing a block on the file failed
inline constexpr DhsInt kNegativeRecords = -9;      // the file's record count is negative
inline constexpr DhsInt kTooFewBuffers = -5;        // fewer than three buffers fit (BUOP01)

// Set-up of the frame (OPEN00) and of its files (MDOP00, SAOP00, CDOP00).
inline constexpr DhsInt kBadCdArrayCount = -2;   // NCDA outside 0..200, or an MD-file unit not positive
inline constexpr DhsInt kBadMdFileCount = -3;    // NMDF outside 0..25
inline constexpr DhsInt kBadSaveFileCount = -4;  // NSF outside 0..25
inline constexpr DhsInt kBadBlockSizeArg = -5;   // NWR outside 1..LENGT-1 with buffered files
inline constexpr DhsInt kBadSaveRecord = -6;     // a SAVE-file record length that does not fit
inline constexpr DhsInt kBadCdUnits = -8;        // a negative master-file or CD-file unit
inline constexpr DhsInt kNoBufferRoom = -2;      // the buffer area holds fewer than three buffers
inline constexpr DhsInt kMdOnTape = -3;          // an MD-file on magnetic tape
inline constexpr DhsInt kBlockSizesDiffer = -5;  // MD-files, master file and CD-file of other block sizes
inline constexpr DhsInt kMdNoBlockMode = -6;     // MNWS 0
inline constexpr DhsInt kNoSaveRoom = -4;        // no room left for the SAVE-files
inline constexpr DhsInt kCdFileTooSmall = -3;    // the master file holds fewer blocks than CD-arrays
inline constexpr DhsInt kCdOnTape = -4;          // master file or CD-file on magnetic tape
inline constexpr DhsInt kCdNoRoom = -7;          // no room for the CD-arrays, or clearing them failed

// Opening a catalogued file (ICAT00, DAOP00): its arguments, then the
// failures of the open.
inline constexpr DhsInt kBadEntry = -1;              // INDU not positive
inline constexpr DhsInt kBadBlockSize = -2;          // NWS not positive
inline constexpr DhsInt kBadStatus = -3;             // ISTAT not 1, 2, 3, 5 or 6
inline constexpr DhsInt kBadOrganisation = -4;       // IORG not 1 or 2
inline constexpr DhsInt kBadUnit = -5;               // a negative unit
inline constexpr DhsInt kFileLocked = -10;           // "File locked by another user."
inline constexpr DhsInt kFileNotFound = -11;         // "File not found."
inline constexpr DhsInt kFileExists = -12;           // "File already exist."
inline constexpr DhsInt kFileNotCreated = -13;       // "File could not be created."
inline constexpr DhsInt kBadFileName = -14;          // a file name that cannot be used
inline constexpr DhsInt kProtectionViolation = -15;  // "File protection violation."
inline constexpr DhsInt kRenameFailed = -16;         // "File rename failed."
inline constexpr DhsInt kNameTooLong = -17;          // "File name too long."
inline constexpr DhsInt kReadOnly = -18;             // "File is protected or read only."
// Transfers of a catalogued file (IOUT00, IDIR00).
inline constexpr DhsInt kNothingWritten = -100;  // a direct write that wrote no word
inline constexpr DhsInt kBadOperation = -999;    // IDIR00 operation neither 1 (write) nor 2 (read)

// MD-files: opening, closing and the state of the buffers (MAOP02, MACL02).
inline constexpr DhsInt kCloseBadFileNumber = -201;
inline constexpr DhsInt kOpenBadFileNumber = -202;
inline constexpr DhsInt kOnTape = -203;  // an addressable file on magnetic tape
inline constexpr DhsInt kUnknownIntegerType = -204;
inline constexpr DhsInt kChainLoopAtClose = -204;  // a chain of buffers linked in a loop
inline constexpr DhsInt kBackupFailed = -205;      // renaming an old file before NEW failed
inline constexpr DhsInt kNoBlockMode = -206;       // NWS 0
inline constexpr DhsInt kAlreadyOpen = -208;
inline constexpr DhsInt kWriteBackFailed = -2;        // writing a buffer back at the close failed
inline constexpr DhsInt kWriteBehindFailed = -211;    // finishing a write-behind transfer failed
inline constexpr DhsInt kNotOpen = -218;              // "File is not open."
inline constexpr DhsInt kWriteProtected = -219;       // "File is protected against writing."
inline constexpr DhsInt kHashTableCorrupt = -255;     // "Undetected error in hashing table."
inline constexpr DhsInt kAllocationProtected = -319;  // allocation on a file protected against writing
}  // namespace dhs

// ---- Frame, parameters and work area ---------------------------------------
// Opens the DHS: NCDA CD-arrays, NMDF MD-files, NSF SAVE-files (negative:
// restart mode, replaced by its magnitude), block size NWR (in and out).
// MNWSR(NSF) SAVE-file record lengths, MNWS(NMDF) MD-file block modes,
// MCDFU(2) master-file and CD-file units, MMDFU(NMDF), MSFU(NSF) units.
void OPEN00(DhsInt ncda, DhsInt nmdf, DhsInt& nsf, DhsInt& nwr, DhsInt* mnwsr, DhsInt* mnws, const DhsInt* mcdfu,
            const DhsInt* mmdfu, const DhsInt* msfu);
// Parameter by name: IOP 1 set, 2 get.
void IDHS00(std::string_view cpar, DhsInt& ipar, DhsInt iop);
void IDLE00();
// The 30-character library version text.
void VTXT00(FText text);
// Writes the set-up header records of every open MD-file.
void SCRH00(DhsInt nwr, const DhsInt* mmdfu, const DhsInt* lmax);

// ---- File set-up -------------------------------------------------------------
void MDOP00(DhsInt nmdf, DhsInt& nwr, DhsInt* mnws, const DhsInt* mmdfu, DhsInt* lmax);
void SAOP00(DhsInt nsf, DhsInt* mnwsr, const DhsInt* msfu);
void CDOP00(DhsInt& ncda, DhsInt nwr, const DhsInt* mcdfu);

// ---- MD-file open and close ----------------------------------------------------
// STATUS: "NEW", "OLD", "ANY", "UNKNOWN", "RESTART", "EXTEND", "SCRATCH",
// "READ"; replaced by "EMPTY" when a header was written or the file holds
// nothing beyond it. NWS in: block mode; out: block size in force.
void MAOP02(DhsInt ifil, DhsInt& nws, DhsInt iunit, std::string_view name, FText status);
// Closes MD-file IFIL, or all MD-files and the CD files when IFIL is 0.
void MACL02(DhsInt ifil);
// Writes back every modified buffer and frees all buffers.
void CLOS02();

// ---- Submatrix copy ---------------------------------------------------------------
void EXTM11(const double* a, double* b, DhsInt ma, DhsInt na, DhsInt mb, DhsInt nb, DhsInt ia, DhsInt ja, DhsInt& ierr);

// ---- Buffer pool ---------------------------------------------------------------------
void BUOP01();
DhsInt IBTS02(DhsInt k, DhsInt ist, DhsInt& u);
DhsInt IBGT02(DhsInt h, DhsInt a, DhsInt i0);
// Word transfers of buffered file K (entry index) at the 1-based position IP.
DhsInt IBRD02(DhsInt k, DhsInt nw, void* a, DhsInt& ip);
DhsInt IBWT02(DhsInt k, DhsInt nw, const void* a, DhsInt& ip);
void MVWD00(const DhsInt* src, DhsInt* dst, DhsInt n);
DhsInt PKGT02(DhsInt k);
DhsInt IFVL00(DhsInt v, DhsInt n);
void HCHK02();
void TRAC02(DhsInt phase);

// ---- MD-file word transfers ------------------------------------------------------------
void MARI02(DhsInt ifile, DhsInt& ipt, DhsInt nw, DhsInt* ia);
void MARS02(DhsInt ifile, DhsInt& ipt, DhsInt nw, float* a);
void MARD02(DhsInt ifile, DhsInt& ipt, DhsInt nw, double* d);
void MAWI02(DhsInt ifile, DhsInt& ipt, DhsInt nw, const DhsInt* ia);
void MAWS02(DhsInt ifile, DhsInt& ipt, DhsInt nw, const float* a);
void MAWT02(DhsInt ifile, DhsInt& ipt, DhsInt nw, const void* ia);

// ---- CD-arrays and MD-file helpers -------------------------------------------------------
DhsInt IWRB01(DhsInt ia, DhsInt jj, DhsInt indi);
void NCDR01(DhsInt ia, DhsInt& ip, DhsInt nw, DhsInt* a);
void NCDW01(DhsInt ia, DhsInt& ip, DhsInt nw, DhsInt* a);
DhsInt ICDR00(DhsInt ia, DhsInt ip);
void CDAC01(DhsInt iarr, DhsInt& ip, DhsInt nw, DhsInt icd);
DhsInt MDIP02(DhsInt ifile);
DhsInt MDPR02(DhsInt ifile);
DhsInt NWSI02(DhsInt ifile);
void MDCI02(DhsInt ifile, DhsInt& ip, DhsInt nw, DhsInt i);

// ---- Allocation accounts --------------------------------------------------------------------
void ALOP03(DhsInt nwr, const DhsInt* mmdfu, const DhsInt* lmax);
void ALRE03(DhsInt nwr, const DhsInt* mmdfu, const DhsInt* lmax);
void ALMD03(DhsInt ifile, DhsInt nwr, DhsInt iunit, DhsInt& maxlen, std::string_view status, DhsInt& ipos);
void ALDU03(DhsInt ifile);
DhsInt IAMI03(DhsInt& ifile, DhsInt nw);
DhsInt IAMS03(DhsInt& ifile, DhsInt nw);
DhsInt IAMD03(DhsInt& ifile, DhsInt nw);
void ALGT03(DhsInt ifile);
void ALPT03(DhsInt ifile, DhsInt start, DhsInt end);
void REMI03(DhsInt ifile, DhsInt ip, DhsInt nw);
void REMS03(DhsInt ifile, DhsInt ip, DhsInt nw);
void REMD03(DhsInt ifile, DhsInt ip, DhsInt nw);
DhsInt IACD03(DhsInt iarr, DhsInt nw);
void RECD03(DhsInt iarr, DhsInt ip, DhsInt nw);
DhsInt ICDL03(DhsInt iarr, DhsInt ip);

// ---- File catalogue, transfers and close -------------------------------------------------------
// Opens a file in the catalogue entry INDU. ISTAT: 1 NEW, 2 OLD, 3 UNKNOWN,
// 5 SCRATCH, 6 READ (in); out: 3 data, 4 empty, 0 OLD/READ of length 0,
// 5 scratch, 6 OLD file of the other byte order. IORG 1 sequential, 2 direct.
DhsInt ICAT00(DhsInt indu, DhsInt nws, DhsInt& mxadr, DhsInt iu, std::string_view cname, DhsInt& istat, DhsInt iorg);
DhsInt ISCR00(DhsInt& iu, DhsInt& nws, DhsInt& mxadr);
DhsInt ICUN00(DhsInt& iu, DhsInt& nws, DhsInt& mxadr, std::string_view cname);
DhsInt DAOP00(std::string_view cname, DhsInt istat);
DhsInt IINP00(DhsInt indu, DhsInt nw, void* buf, DhsInt iadr, DhsInt indx);
DhsInt IOUT00(DhsInt indu, DhsInt nw, const void* buf, DhsInt iadr, DhsInt indx);
DhsInt ITPI00(DhsInt indu, DhsInt* buf);
DhsInt ITPO00(DhsInt indu, const DhsInt* buf);
DhsInt ITPR00(DhsInt indu);
DhsInt ITPB00(DhsInt indu);
// Closes a catalogued file; a direct file that was written is forced to disk
// first. 0, or -7 when forcing or closing failed (reported).
DhsInt ICLO00(DhsInt indu, DhsInt unused = 0);
DhsInt IFLU00(DhsInt indu, DhsInt unused = 0);
DhsInt ITCS00(DhsInt indx);
DhsInt IEND00(DhsInt indu);
DhsInt IDIR00(DhsInt op, DhsInt unit, DhsInt rec, DhsInt* buf, DhsInt n);
DhsInt ISTA00(DhsInt indu);
DhsInt ISTP00(DhsInt indu);
DhsInt IWAT00(DhsInt j1, DhsInt j2);

// ---- Message log ---------------------------------------------------------------------------------
void CMSG00(std::string_view text);
DhsInt MSGA00(std::string_view text, DhsInt unused = 0);
void MSGP00(DhsInt n, const DhsInt* iarr);
DhsInt MSGW00(DhsInt a = 0, DhsInt b = 0, DhsInt c = 0, DhsInt d = 0);

namespace dhs {
// The error flag IERR as IDHS00 "IERR" gets it (with its trace lines when
// the set-up switch asks for them).
DhsInt ErrorFlag();

// The last write of a direct file that failed: the file's name as opened,
// whether it is a scratch file, the system's text of the failure and its
// error number (empty and 0 when nothing was written). FailedWrites counts
// them, so that a caller tells a failure of its own call: the DHS reports
// it on its print unit only.
struct FailedWrite {
  std::string file;
  bool scratch = false;
  std::string reason;
  int error = 0;
};
const FailedWrite& LastFailedWrite();
DhsInt FailedWrites();

// Reading short records in place. A view is the block of an MD-file in
// which a word was last read; while its buffer still holds that block, the
// words of the block are read where they lie in the pool, with no transfer
// (and without renewing the block's use). Only where a transfer would write
// no line: MD-file trace switch 0 to -2, CD switch -2 to 2, no write-behind.
struct View {
  DhsInt file = 0, buffer = 0, block = 0;  // entry index, buffer, block address
  DhsInt epoch = -1;                       // of the file's opening
  DhsInt changes = -1;                     // of the pool's blocks when last seen held
};
// MARI02 and MARS02 of the one word at IPT of MD-file IFILE, which also
// keep in VIEW the block the word was found in. False, with nothing done,
// where the file's words cannot be read in place (a direct-access or
// extended file, the other byte order, words of another width) or a
// transfer would write a line: the caller transfers them itself.
bool ReadLongInView(DhsInt ifile, DhsInt ipt, DhsInt& word, View& view);
bool ReadSingleInView(DhsInt ifile, DhsInt ipt, float& word, View& view);
// The word at IPT of MD-file IFILE where it lies in the view's block, and
// in COUNT the words from it to the end of the block or of the written data;
// valid until the next DHS call. Null when the block is no longer held, the
// word is not in it, or the error flag is set. Single words are copied out
// (memcpy) from the bytes handed back.
const DhsInt* LongsInView(View& view, DhsInt ifile, DhsInt ipt, DhsInt& count);
const void* SinglesInView(View& view, DhsInt ifile, DhsInt ipt, DhsInt& count);

// Words of MD-file IFILE as a transfer would give them, read without one:
// from the file (past its end the fill word), with every block the pool
// holds laid over them; nothing reported and the pool, the error flag and
// the counts untouched. N long words from IPT into OUT; or up to N single
// words from IPT (as many as lie within the written data: their number),
// placed in WORDS (grown as needed) from byte AT on. False, or 0, where a
// read in place would not be made (see ReadLongInView) or the file read
// fails: the caller transfers them. The long words are taken from a mapping
// of the file where one holds them, unless not MAPPED.
//
// A read made apart (APART, see ApartRead) that holds the very words asked
// for saves the read: its words are taken (those of singles by a swap with
// WORDS, which gets its buffer) and completed as the read would give them.
struct ApartRead;
bool ReadLongsDirect(DhsInt ifile, DhsInt ipt, DhsInt n, DhsInt* out, bool mapped = true, ApartRead* apart = nullptr);
DhsInt ReadSinglesDirect(DhsInt ifile, DhsInt ipt, DhsInt n, std::vector<DhsInt>& words, DhsInt& at,
                         ApartRead* apart = nullptr);

// Words of a direct MD-file read apart from the DHS, so that another thread
// can make the read: the file as PlanApart finds it (on the DHS's thread),
// the words read from it by ReadLongsApart or ReadSinglesApart (on any
// thread: they touch nothing of the DHS and report nothing), taken by
// ReadLongsDirect or ReadSinglesDirect (on the DHS's thread) only while the
// file is as planned: open since, not written since through any of its
// descriptors, of the same length.
struct ApartFile {
  int fd = -1;
  DhsInt file = 0, sector = 1, written = 0, end = 0, epoch = -1;
  std::uint64_t writes = 0;
};
struct ApartRead {
  ApartFile file;
  DhsInt p = 0, c = 0, got = -1;  // DHS words P .. P+C-1 (1-based, P at a sector): GOT read, -1 none
  std::vector<DhsInt> words;
};
// False where the words of IFILE would not be read past the pool now.
bool PlanApart(DhsInt ifile, ApartFile& file);
// The reads of ReadLongsDirect (N long words from IPT) and ReadSinglesDirect
// (N single words from IPT) of FILE, into READ.
void ReadLongsApart(const ApartFile& file, DhsInt ipt, DhsInt n, ApartRead& read);
void ReadSinglesApart(const ApartFile& file, DhsInt ipt, DhsInt n, ApartRead& read);
// Up to N single words from IPT where they lie in the file itself, mapped
// into memory, when no block of theirs is in the pool and the file holds
// them all: their bytes (valid until the file is closed), their number in
// COUNT. Null where ReadSinglesDirect would give nothing or the words must
// be transferred, as words read for the first time are unless FIRST.
const void* SinglesMapped(DhsInt ifile, DhsInt ipt, DhsInt n, DhsInt& count, bool first = false);

// Word of the work array IBUF (index -8 .. LENGT and the extended area).
DhsInt& Ibuf(DhsInt index);
// Unit number on which the message log "TIRPEL.MLG" is written (0: echo).
void SetLogUnit(DhsInt unit);
// Closes every open descriptor and restores the program-start state.
void ResetForTests();
// The module's state kept; calling the result puts it back (the views taken
// meanwhile lapse).
std::function<bool()> SnapshotForTests();
}  // namespace dhs
