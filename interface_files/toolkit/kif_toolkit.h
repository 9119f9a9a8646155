// Interface-file toolkit: results interface files in their three forms
// (direct access in an MD-file, formatted ".KIF", unformatted ".KIU"), the
// file table with the current input and output files, data groups and their
// lookup, reading and writing records.
//
// Flags: 0 success, 7301..7399 a condition the caller may go on from,
// -7301..-7399 an error (MSGT73 gives the text). Routines never stop the
// program; errors write their lines on the toolkit's print unit and end
// with " *** ERROR RETURN FROM <routine>, ERROR FLAG =".
//
// A record array is an array of single-precision words whose word 1 holds
// the word count; packed texts inside it keep their 32 bits as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

namespace kif {

// Toolkit flags; the negative of a flag is the same condition as an error.
inline constexpr int kFlagBase = 7300;              // flag k has message k - kFlagBase
inline constexpr int kEndOfFile = 7301;             // End of result file.
inline constexpr int kEndOfSuperelement = 7302;     // End of superelement.
inline constexpr int kEndOfGroupType = 7303;        // End of data group type.
inline constexpr int kLongerThanBuffer = 7304;      // Data group longer than buffer (also: a list cut to its capacity).
inline constexpr int kOutsidePointerTable = 7305;   // Reference outside pointer table.
inline constexpr int kRecordEmpty = 7306;           // Record is empty or not established.
inline constexpr int kRecordExists = 7307;          // Record is already established with same reference.
inline constexpr int kWrongFileType = 7308;         // Impossible file type for operation.
inline constexpr int kNoPointerTable = 7309;        // Pointer table is not established.
inline constexpr int kPointerTableExists = 7310;    // Pointer table already exists.
inline constexpr int kNoScratchArray = 7311;        // Scratch array not located.
inline constexpr int kCreateTableFailed = 7312;     // Failure to create pointer table.
inline constexpr int kAllocateTableFailed = 7313;   // Error in allocation of pointer table.
inline constexpr int kWriteTableFailed = 7314;      // Error writing to pointer table.
inline constexpr int kWriteDirectFailed = 7315;     // Error writing to addressable results file.
inline constexpr int kWriteFormattedFailed = 7316;  // Error writing to formatted results file.
inline constexpr int kWriteUnformattedFailed = 7317;  // Error writing to unformatted results file.
inline constexpr int kAllocateRecordFailed = 7318;    // Error in allocation of result file record.
inline constexpr int kWriteNotAllowed = 7319;         // Writing is not allowed on this file.
inline constexpr int kTableTemporary = 7321;          // Pointer table is temporary and not completed.
inline constexpr int kReleaseTableFailed = 7322;      // Failure to release pointer table.
inline constexpr int kReadTableFailed = 7324;         // Error reading pointer table.
inline constexpr int kReadDirectFailed = 7325;        // Error reading addressable result file.
inline constexpr int kReadFormattedFailed = 7326;     // Error reading from formatted results file.
inline constexpr int kReadUnformattedFailed = 7327;   // Error reading from unformatted results file.
inline constexpr int kReleaseRecordFailed = 7328;     // Failure to release record.
inline constexpr int kUnknownGroupType = 7331;        // Unknown data group type.
inline constexpr int kPointerOutsideRecord = 7332;    // Pointer is outside record size.
inline constexpr int kTableReduceIgnored = 7333;      // Attempt to reduce pointer table size is ignored.
inline constexpr int kTooManyTableHeaders = 7334;     // Maximum number of pointer table headers exceeded.
inline constexpr int kReferenceTooLarge = 7335;       // Maximum reference value exceeded.
inline constexpr int kReferenceNotPositive = 7336;    // Reference value is zero or negative.
inline constexpr int kTableCorrupt = 7337;            // Pointer table is empty or corrupted.
inline constexpr int kWrongReferenceCount = 7338;     // Wrong number of Reference values.
inline constexpr int kUnsupportedGroupType = 7339;    // Unsupported data group type.
inline constexpr int kNoResultDataBase = 7341;        // File does not contain result data base.
inline constexpr int kResultDataExists = 7342;        // Result data with same reference already exists.
inline constexpr int kKeyTableUpdateFailed = 7344;    // Impossible to update file key table.
inline constexpr int kReferenceNotFound = 7345;       // Specified Reference not found.
inline constexpr int kResultDataNotFound = 7346;      // Result data not found.
inline constexpr int kResultReferenceExists = 7347;   // Result data with same reference already exists.
inline constexpr int kCloseDirectFailed = 7349;       // Error closing direct access results file.
inline constexpr int kMoreRecords = 7351;             // More records with same identification.
inline constexpr int kLastRecord = 7352;              // Last record with this identification.
inline constexpr int kType5NotExtendable = 7353;      // Record type 5 cannot be extended by PREM73.
inline constexpr int kPrecisionChanged = 7354;        // Data precision has changed.
inline constexpr int kRecordDestroyed = 7356;         // Record is empty or destroyed.
inline constexpr int kInconsistent = 7399;  // An inconsistency in the file table or the records (no text of its own).

}  // namespace kif

// ---- Start-up ----

// One-time start-up: banner, scratch-array slots, the data handling system
// with NCDA CD-arrays (10 becomes 30), CD-file units MCDFU(2) and NMD
// MD-files on the units MDUNT. IUNDHS -1: the system prints on IUNIT and
// its traces are off. IERR 0, -1 too many MD-files, or the system's status.
void KIFTOL(int iunit, int iundhs, int& ncda, const int* mcdfu, int nmd, const int* mdunt, int& ierr);

// Opens MD-file IMDF on DIR+NAME+EXT with the open STATUS ("OLD", "READ",
// "NEW", ...): an old file becomes the input file and STATUS "RESULTS",
// another the output file; "ERROR" when it cannot be opened.
void OPEN73(int imdf, std::string_view dir, std::string_view name, std::string_view ext, FText status);

// ---- Version, scratch-array slots ----

// "KIFTOOLD", "Kalix Interface File Toolkit", "8.3-06", " ", " ", "10-MAR-2009".
void VERS73(FText name, FText text, FText vers, FText txt1, FText txt2, FText date);

// Hands out the lowest free slot (IERR 0) or -1 when none is free.
void SLAL73(std::string_view owner, std::string_view desc, int& ind, int& ierr);
// Frees slot IND (1..99) or, with -1, every slot held by a caller.
// IERR 0; 1 the slot was not allocated (freed all the same); -2 an internal
// slot (kept); -1 a bad IND.
void SLRL73(int ind, int& ierr);
// Finds an allocated slot of OWNER whose description starts with DESC,
// searching from IND (1..99) or after the last find; IERR 0 found, 1 not.
void SLFN73(std::string_view owner, FText desc, int& ind, int& ierr);

// ---- Messages ----

// Text of a toolkit flag (its absolute value), or the undefined-flag text
// with the flag in columns 28 to 36.
void MSGT73(int iflag, FText text);
// IA(N1, N2) = 0 (64-bit integers, column by column).
void ZERO73(std::int64_t* ia, int n1, int n2);

// ---- Packed texts and data groups ----

// MODE 1 packs TEXT (its declared length, at most 80 characters) into IW
// (header word 256 x NCHAR + NW, then the characters four to a word); MODE 2
// unpacks IW into TEXT (a malformed item gives a blank TEXT and NCHAR 0).
void IADR73(FText text, std::int64_t& nchar, std::int32_t* iw, std::int64_t& nw, std::int64_t mode);

// Lookup of a data group for reading: a pointer table of the input file,
// then of the output file, then the predefined data groups.
// IERR 0 (IND = 18k-17), 7309 predefined (IND 0), 7331 unknown.
void LOOK73(std::string_view idgr, int& ind, int& nref, int& irec, int& ierr);
// Lookup of a data group on the output file (for writing).
void LOUT73(std::string_view name, int& ind, int& nref, int& irec, int& ierr);

// ---- Files ----

// Selects the current input and output files (see the file table).
// Forms: "TIRPEL", "FORMATTED", "UNFORMATTED", "DEFAULT", "CURRENT" or
// any other text (clears the current entry). A negative unit releases its
// entry. IERR 0, 7341, 7399 or a status of the table completion.
void STAT73(int& inunit, std::string_view inform, int& outunit, std::string_view outform, int iprint, int& ierr);
// Name used by other modules for the same selection.
inline void SRES73(int& inunit, std::string_view inform, int& outunit, std::string_view outform, int iprint,
                   int& ierr) {
  STAT73(inunit, inform, outunit, outform, iprint, ierr);
}
// Closes the results files: formatted sequential files are closed and
// their entries freed; unformatted units stay open. IOPT negative also
// closes down the run of the run-time services.
void CLOS73(int iopt, int& ierr);

// ---- Superelements and reading by reference (direct access) ----

// Makes superelement ISUP (0: the first of the file) the current one of the
// input file and loads its pointer-table headers. IERR 0, 7337, 7345 or
// -7324, -7325, -7334, -7337, -7346.
void CSEL73(int& isup, int& ierr);
// The record of IDGR with the reference values IREF(1..NREF), at most MXBUF
// words. IERR 0, 7304, 7305, 7306, 7309, 7351, 7352, -7308, -7324, -7325,
// -7356.
void GRES73(std::string_view idgr, int& nw, const int* iref, int nref, float* buf, int mxbuf, int& ierr);
// Number of records of IDGR and the used extent along each reference
// (MAXREF has room for three).
void GNRC73(std::string_view idgr, int& nrec, int* maxref, int& nref, int& ierr);
// Starts a walk of IDGR with GREC73; IORD a reading order (0 keeps it).
void POSI73(std::string_view idgr, int iord, int& ierr);
// A text record (TEXT, DATE, TD* groups): its name and lines.
void GTXT73(std::string_view idgr, const int* iref, int nref, FText cname, int& nname, int mxline,
            std::span<const FText> text, int& nline, int& ierr);
// Restores the character order of a packed text item read from a file of
// the other byte order; returns its word count (0 when nothing was done).
std::int64_t INTX73(std::int64_t ifile, std::int32_t* iw);
// The same for the text items of a record of IDGR.
void TXFX73(std::string_view idgr, std::int64_t ifile, float* rec, int nw);

// ---- Records ----

// The next record of the input file (sequential forms: whatever record
// comes next, NAME set to its data group).
void GREC73(FText name, int& nw, float* buf, int& mxbuf, int& ierr);
// The rest of a record that GREC73 left unfinished (sequential forms).
void GREM73(std::string_view name, int& nw, const int* iref, int nref, int ipos, float* buf, int& mxbuf, int& ierr);
// Writes one record on the output file.
void PRES73(std::string_view name, int nw, float* buf, int& mxbuf, int& ierr);
// Pointer table of a data group on the output file: created with the sizes
// ITAB (a size of 0 or less: a temporary table in memory, completed by
// PTCL73), or enlarged keeping its entries. IERR 0, 7310 the table exists,
// 7333 a smaller size refused, or a negative flag. On a sequential output
// file a table definition record is written.
void PTAB73(std::string_view name, const int* itab, int ntab, int& ierr);
// Completes a temporary table of the output file: header and entries on
// the file, records with the same references chained (type 5).
void PTCL73(std::string_view name, int& ierr);
// Stores NREC values of BUF into the record of NAME from word IPREC on.
// Direct access: the record found by the references IREF(1..NIREF) is
// created with NWG words, or moved to a longer area of NWG words keeping
// its words. Sequential files: the continuation of the record PRES73 cut
// (NWG values remain; NREC is lowered to the values written).
// IERR 0, 7304, 7305, 7306, 7309, 7332 or a negative flag.
void PREM73(std::string_view name, int nwg, const int* iref, int niref, int iprec, const float* buf, int& nrec,
            int& ierr);
// Record-chunk pool of the output MD-file: IADR = an area of NWORDS
// single words for group IGRP, taken from the chunk of its slot (50 slots,
// chunks of one block). MDFILE 0 releases the pool. IERR 0, -7318, -7319.
void CHNK73(std::string_view name, int igrp, int iarg4, std::int64_t mdfile, std::int64_t& iadr, std::int64_t nwords,
            int& ierr);
// Writes or updates the header of table IND on the output file.
void PHED73(std::string_view name, int ind, int nref, int& ierr);

namespace kif {
// A number that changes at every call that may change the current input
// file or its superelement (OPEN73, STAT73, CSEL73, CLOS73, the reset):
// callers key their caches of records of the input file by it.
std::uint64_t InputGeneration();
void NoteInputChange();
// True when an input file is selected and, for a direct-access file, the
// walk of its directory found the results directory (OPEN73 answers
// "RESULTS" for any old file; the walk's flag 7341 tells a file without).
bool InputHoldsResults();
// Reads every record of the double-precision data groups of the current
// direct-access input file, their first MXBUF words, as GRES73 reads them:
// false after the lines that name the first record with a number that no
// single-precision word holds (a damaged one); a record that does not read
// for another reason is left to its reader. Positions of the walks are left
// at the start.
bool DoubleRecordsRead(int mxbuf);
// The same walk over the single-precision data groups GROUPS of the current
// direct-access input file, whose every word is a number: false after the
// same lines for the first record with a word that is not a number or is
// infinite.
bool NumberRecordsRead(std::span<const std::string_view> groups, int mxbuf);
// The toolkit's module state as at program start.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();

// COUNT records of IDGR read as GRES73 reads them one after another: for the
// reference values FIRST(1..NREF), with reference number VARY (1..NREF)
// counting up by one from record to record. Record i goes to BUF + i*STRIDE
// (at most MXBUF words), its word count to NW[i] and its flag to IERR[i];
// every value, flag and line is the one of GRES73. Stops after a negative
// flag; returns the number of records read.
int ReadRecordRun(std::string_view idgr, const int* first, int nref, int vary, int count, float* buf,
                  std::ptrdiff_t stride, int mxbuf, int* nw, int* ierr);
// Up to COUNT records as ReadRecordRun reads them (VARY the last reference),
// but only those GRES73 reads with flag 0 and without a line, from the
// first on: stops before any other. Writes no line and leaves the tables'
// positions as they were. Returns how many; 0 while the trace switch is
// above 2. The words of the records are read from the file into WORDS
// (grown as needed), never through a mapping of it (whose pages cost their
// first touch, where WORDS kept by the caller are touched before): AT[i] is
// where record i lies in WORDS.
int PeekRecordRun(std::string_view idgr, const int* first, int nref, int vary, int count, int mxbuf,
                  std::vector<std::int64_t>& words, int* nw, const float** at);
// While TASKS is set (null: unset), PeekRecordRun has the records after
// those it read (as many, from the next on) read apart by a task that it
// gives to TASKS, which may run it on another thread; a later call for
// just those records takes the words read where the file is as it was, and
// checks them as it checks the words it reads. Unsetting drops the rounds
// read apart (a task still to run keeps its own).
void SetReadApart(std::function<void(std::function<void()>)> tasks);
// Leaves the tables as GRES73 leaves them after reading record IREF of IDGR
// with flag 0, for a record that PeekRecordRun gave: false, with nothing
// changed, where GRES73 would write a line for it.
bool NoteRecordRead(std::string_view idgr, const int* iref, int nref);
}  // namespace kif
