// Internals of the database system shared by its source files: the block,
// the control-table words, the directory accessors and the internal routines.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "database/ds.h"

namespace db {

inline constexpr int kUnset = -2147483647;  // unset pointer or map entry
inline constexpr int kPage = 4096;
// Records of zeros a file reserves ahead of its new records at a time.
inline constexpr int kReserveRecords = 64;
// Page-out records a file may have waiting for the writer thread.
inline constexpr int kBehindPages = 64;

// The block is an array of 32-bit words numbered from 1; block page p is
// words 4096 p + 1 .. 4096 p + 4096, and every pointer below is a block
// word number (kUnset where none is set). Words 1 to 48 are the control
// table's header; behind it stand the four page arrays (MXPAG words each,
// from word 49), five reserved words, the slot arrays (MCDIR words each, the
// texts 20 MCDIR) and a reserved table of 100 words, one per unit. The dump
// prints these words by the names of the enumerators without their k.
//
// Control-table header words.
enum Ctl : int {
  kSIZIA = 1,       // size of the block in words
  kMXPAG = 2,       // pages of the block, SIZIA / 4096 rounded down
  kNOPAG = 3,       // pages in use
  kRBPAG = 4,       // page at which the next search for free pages starts
  kACPAG = 5,       // count of record-address translations
  kFLPAG = 6,       // count of page faults
  kBaseAL = 7,      // base of the page owners: page p's is word base + p (0 free, k > 0 data
                    // of directory slot k, -k its administration area)
  kBaseFX = 8,      // base of the fix counts (a page with a count above 0 is not replaced)
  kBaseCD = 9,      // base of the page states (0 free, > 0 clean, < 0 dirty)
  kBaseTM = 10,     // base of the time stamps (TIMEC at the last use; -TIMEC on a run's later pages)
  kTIMEC = 11,      // page-use clock, from 1, back to 1 after the largest integer
  kICHCK = 12,      // check level 1 .. 5
  kIEUNI = 13,      // error unit
  kIDUNI = 14,      // dump unit
                    // words 15 .. 26: a second transfer mode, never enabled
  kMCDIR = 27,      // most directories open at once (slots)
  kNODIR = 28,      // directories open
  kCCDIR = 29,      // slot of the current directory, 0 when none
  kOFDCT = 30,      // base of the current directory's control words (Dct)
  kOFTAB = 31,      // base of its tables table (Tab, 29 words an entry)
  kOFFLD = 32,      // base of its fields table (Fld, 31 words an entry)
  kOFRCA = 33,      // base of its record-access table (Rca, 10 words an entry)
  kOFDBA = 34,      // base of its file-record table (one word a virtual page)
  kOFCMA = 35,      // base of its page map (in memory only)
  kBaseUNDIR = 36,  // slot arrays: database unit, 0 for a directory without file
  kBaseIDDIR = 37,  // directory number on the file, 0 for a free slot
  kBaseDOSTA = 38,  // open mode (JNEWRW, JOLDRW, JOLDR)
  kBaseXXUNI = 39,  // second unit given at opening (kept, not used)
  kBasePMDIR = 40,  // JCOMON or JPARAM: definitions create descriptions or are compared with them
  kBaseNEDIR = 41,  // description errors found since the opening
  kBaseTXDIR = 42,  // directory text, 80 characters in 20 words a slot
  kBaseCMDIR = 43,  // block word of the administration area's first word
  kBaseDBDIR = 44,  // first file record of the administration area
  kBaseSZDDT = 45,  // fixed size of the administration area, 30 + 39 MXTAB + 31 MXFLD
  kBaseMSDIR = 46,  // size of the virtual array in words, a multiple of 4096
  kBaseLSTRC = 47,  // last record handed out on the database file
  kBaseUnits = 48,  // base of the reserved unit table
};

// Control words of the current directory (DCT(j), from OFDCT).
enum Dct : int {
  kMXTAB = 0,   // table entries
  kMXFLD = 1,   // field entries
  kIDTBC = 2,   // current table: that of the last table definition
  kIDFLC = 3,   // last field defined
  kSZDIR = 4,   // used size of the virtual array in words
  kIADEL = 5,   // first area of the deleted-area list, -1 when empty
  kSDDIR = 6,   // words in deleted areas
  kNDDIR = 7,   // deleted areas
  kMXDEL = 8,   // upper bound of the largest deleted area
  kSZMIN = 9,   // smallest record area in words (the area allocator's unit)
  kITIME = 10,  // 10 .. 14: time of creation, "dd-MMM-yy hh:mm:ss" packed in 5 words
  kCTIME = 15,  // 15 .. 19: time of creation (second copy)
  kWTIME = 20,  // 20 .. 24: time of the last save
  kRTIME = 25,  // 25 .. 29: time of the last opening
};
// Words of a tables-table entry (TAB(t, j), 29 words).
enum Tab : int {
  kINIST = 0,   // JINIT: new records are cleared and initialised; JNONE: they are not
  kICODE = 1,   // 0 free; JAPPL for an application's table; a key table: its field's kind
  kILTAB = 2,   // fixed part of a record in bytes from the area's start (from 20, the area
                // head); negative when the table has variable-length fields
  kIFFLD = 3,   // first field (0 none); a key table: its key field
  kIVFLD = 4,   // variable-length fields
  kNOKEY = 5,   // key fields
  kIFKEY = 6,   // first key field
  kNMTAB = 7,   // 7 .. 10: name, 16 characters
  kTXTAB = 11,  // 11 .. 28: description, 72 characters
};
// Words of a fields-table entry (FLD(f, j), 31 words).
enum Fld : int {
  kKDFLD = 0,   // field kind 101 .. 127; 0 free
  kIOFLD = 1,   // offset in the record area in bytes / the kind's alignment (4, or 8)
  kIPFLD = 2,   // previous field of the table in definition order (0 none)
  kINFLD = 3,   // next field of the table in definition order (0 none)
  kIDTBF = 4,   // table of the field
  kLAFLD = 5,   // array length of a fixed-length array kind; JNONE otherwise
  kLSFLD = 6,   // string length of a text kind; JNONE otherwise
  kIKTAB = 7,   // key table of a key or dynamic kind; JNONE otherwise
  kLBLCK = 8,   // entries per key-tree block of a key or dynamic kind; JNONE otherwise
  kNMFLD = 9,   // 9 .. 12: name, 16 characters
  kTXFLD = 13,  // 13 .. 30: description, 72 characters
};
// Words of a record-access entry (RCA(t, j), 10 words).
enum Rca : int {
  kNOREC = 0,  // records
  kIAFST = 1,  // first record (-1 none)
  kIALST = 2,  // last record (-1 none)
  kSZREC = 3,  // words in the table's record areas
  kNDREC = 4,  // records deleted
  kNAREC = 5,  // field accesses
  kISKEY = 6,  // sort state of a key table
  kNLEVL = 7,  // levels of its key tree
  kIATBL = 8,  // root of the forward tree
  kIATB2 = 9,  // root of the reverse tree
};

// An open database file: its unit, name and rollback journal.
struct DbFile {
  std::string path;           // empty for a scratch file
  int sync_fd = -1;           // descriptor used to flush the file to disk
  std::int64_t baseline = 0;  // records of the file at the last sync point
  int journal_fd = -1;
  std::string journal_path;  // beside the file's own name, links followed
  // The pending-journal mark. A journal has a number, not 0 (NONCE; 0: no
  // journal). It goes into header word 8 of the file (MARK) before the
  // first record of the last sync point is overwritten, and into word 9
  // (DONE) when the file is whole again: the file has changes that only its
  // journal can undo while MARK is not 0 and differs from DONE.
  std::int32_t nonce = 0, mark = 0, done = 0;
  // Records whose content of the last sync point is in the journal, with the
  // directory they belong to (0 for the header records).
  std::map<int, int> journaled;
  std::map<int, std::int64_t> entry_offset;  // record -> offset of its entry
  std::int64_t journal_end = 0;
  bool journal_entry_unsynced = false;  // the journal's folder entry not yet flushed
  int header_records = 1;               // records of the header and directory records
  // New records are handed out of a tail of zeros reserved ahead of them in
  // one call: records zero_from..zero_to are in the file, hold zeros and
  // belong to no one (none when zero_from > zero_to). The tail is cut off
  // again before the file is flushed.
  std::int64_t zero_from = 0, zero_to = -1;
  bool writable = false;  // a named file open for writing
  // The number of the file's last committed save (header word 10; 0: none
  // recorded), and the number its save under way took.
  std::int32_t saved_number = 0, save_taken = 0;
  bool journal_full = false;  // test hook: the journal takes no record (a full disk)
  bool behind = false;        // page-outs written behind (a writable named file)
};

// The page-out writer (database/ds_behind.cpp).
struct Behind;
struct BehindDeleter {
  void operator()(Behind* b) const;
};

// The block pages a request may take: free pages by number, pages that
// block a run (a negative owner or a fix) by number, and the pages that may
// start a replaced run (no block, a stamp) by stamp. A page whose owner, fix
// count or stamp changes is marked; the marked pages are brought up to date
// when a run is chosen, so the page operations stay a word write and a mark.
class PageIndex {
 public:
  void Reset(int npages);  // every page marked
  void Mark(int p) {
    if (static_cast<std::size_t>(p) < marked_.size() && !marked_[static_cast<std::size_t>(p)]) {
      marked_[static_cast<std::size_t>(p)] = 1;
      changed_.push_back(p);
    }
  }
  // The first page of the run of NPAG pages the circular scan from page
  // START takes at clock TIMEC: the first run of free pages from START on
  // (runs do not wrap), else the oldest run of unblocked pages by the stamp
  // of its first page, equal stamps in scan order; -1 when none.
  int Choose(int start, int timec, int npag);

 private:
  void Update();
  int FirstFreeRun(int start, int npag) const;
  bool Unblocked(int first, int npag) const;
  std::vector<char> marked_;
  std::vector<int> changed_;
  std::set<int> free_;
  std::set<int> blocked_;
  std::set<std::pair<int, int>> replaceable_;  // (stamp, page)
  std::vector<int> stamp_;                     // key in replaceable_, 0 when absent
  std::vector<char> free_flag_, blocked_flag_;
};

// SnapshotForTests keeps each field by name: a new field goes there too.
struct State {
  // Allocated zeroed by the system (calloc): a page is touched only when
  // the database uses it.
  struct FreeWords {
    void operator()(std::int32_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::int32_t[], FreeWords> block;
  std::int32_t* words = nullptr;  // block.get(), read by every word access
  PageIndex pages;
  std::int64_t nwords = 0;
  bool initialised = false;
  bool recursion = false;  // a fatal report is being handled
  bool internal_fatal = false;
  std::map<int, DbFile> files;  // by unit
  // The units whose last save (DSDBFS) did not go through; what their
  // sessions did since the save before is not in their files.
  std::set<int> unsaved;
  // Writes and allocations of database files that failed (db::WriteMark),
  // and the I/O status of the last one.
  long write_failures = 0;
  int write_failure_status = 0;
  // Name index numbers, shared with the look-up by name.
  int id_tab = 0, id_key = 0, id_ktab = 0, id_tbl = 0;
  // Test hook: the process kills itself at this write event (0: never).
  long crash_countdown = 0;
  long write_events = 0;
  // Records reserved ahead of new records of a file (0: each new record is
  // written as zeros on its own).
  int reserve_records = kReserveRecords;
  // Page-out records waiting for the writer at most (0: written at once).
  int behind_pages = kBehindPages;
  std::unique_ptr<Behind, BehindDeleter> behind;  // made at the first page-out behind
  // Test hook: told every run DSIPAL chooses (first page, -1 for none)
  // before it takes the run over.
  void (*page_choice_hook)(int npag, int first_page) = nullptr;
  // Told the number of each save of a named file before the save (db::SetSaveHook).
  void (*save_hook)(int dbuni, std::int32_t number) = nullptr;
};

extern State g_state;
inline State& St() { return g_state; }

inline std::int32_t& W(std::int64_t k) { return St().words[k - 1]; }
inline int C(int word) { return St().words[word - 1]; }
inline int Level() { return C(kICHCK); }

// Page arrays. Owner, fix count and time stamp change only through the
// setters, which keep the page index up to date.
inline std::int32_t ALPAG(int p) { return W(C(kBaseAL) + p); }
inline std::int32_t FXPAG(int p) { return W(C(kBaseFX) + p); }
inline std::int32_t& CDPAG(int p) { return W(C(kBaseCD) + p); }
inline std::int32_t TMPAG(int p) { return W(C(kBaseTM) + p); }
inline void SetALPAG(int p, int owner) {
  W(C(kBaseAL) + p) = owner;
  St().pages.Mark(p);
}
inline void AddFXPAG(int p, int d) {
  W(C(kBaseFX) + p) += d;
  St().pages.Mark(p);
}
inline void SetTMPAG(int p, int stamp) {
  W(C(kBaseTM) + p) = stamp;
  St().pages.Mark(p);
}
inline void SetPage(int p, int owner, int fix, int state, int stamp) {
  W(C(kBaseAL) + p) = owner;
  W(C(kBaseFX) + p) = fix;
  W(C(kBaseCD) + p) = state;
  W(C(kBaseTM) + p) = stamp;
  St().pages.Mark(p);
}

// Slot arrays.
inline std::int32_t& UNDIR(int k) { return W(C(kBaseUNDIR) + k); }
inline std::int32_t& IDDIR(int k) { return W(C(kBaseIDDIR) + k); }
inline std::int32_t& DOSTA(int k) { return W(C(kBaseDOSTA) + k); }
inline std::int32_t& XXUNI(int k) { return W(C(kBaseXXUNI) + k); }
inline std::int32_t& PMDIR(int k) { return W(C(kBasePMDIR) + k); }
inline std::int32_t& NEDIR(int k) { return W(C(kBaseNEDIR) + k); }
inline std::int32_t* TXDIR(int k) { return &W(C(kBaseTXDIR) + 20 * (k - 1) + 1); }
inline std::int32_t& CMDIR(int k) { return W(C(kBaseCMDIR) + k); }
inline std::int32_t& DBDIR(int k) { return W(C(kBaseDBDIR) + k); }
inline std::int32_t& SZDDT(int k) { return W(C(kBaseSZDDT) + k); }
inline std::int32_t& MSDIR(int k) { return W(C(kBaseMSDIR) + k); }
inline std::int32_t& LSTRC(int k) { return W(C(kBaseLSTRC) + k); }

// Current directory.
inline int Cur() { return C(kCCDIR); }
inline std::int32_t& DCT(int j) { return W(C(kOFDCT) + j); }
inline std::int32_t& TAB(int t, int j) { return W(C(kOFTAB) + 29 * t + j); }
inline std::int32_t& FLD(int f, int j) { return W(C(kOFFLD) + 31 * f + j); }
inline std::int32_t& RCA(int t, int j) { return W(C(kOFRCA) + 10 * t + j); }
inline std::int32_t& DBA(int q) { return W(C(kOFDBA) + q); }
inline std::int32_t& CMA(int q) { return W(C(kOFCMA) + q); }
inline int NPV(int msdir) { return (msdir - 1) / kPage + 1; }
// N words from WORDS on set to VALUE (a directory's maps, cleared).
void FillWords(std::int32_t* words, std::int64_t n, std::int32_t value);

// Bit copies of reals and doubles in block words.
inline float GetF(std::int64_t k) {
  float f;
  std::memcpy(&f, &W(k), 4);
  return f;
}
inline void PutF(std::int64_t k, float f) { std::memcpy(&W(k), &f, 4); }
inline double GetD(std::int64_t k) {
  double d;
  std::memcpy(&d, &W(k), 8);
  return d;
}
inline void PutD(std::int64_t k, double d) { std::memcpy(&W(k), &d, 8); }

// Error reporting.
void Err(int ierr, const char* routine, std::initializer_list<int> values = {}, std::string_view text = " ");
// Delivers an information message made of the given lines.
// A table or field description error with its own lines (counted).
void DescriptionError(bool field, const char* routine, std::initializer_list<std::string_view> lines);
void InfoMessage(std::initializer_list<std::string_view> lines);
// The 18-character time text dd-MMM-yy hh:mm:ss.
std::string TimeText();
void PackText(std::string_view text, int n, std::int32_t* words);
std::string UnpackText(const std::int32_t* words, int nchar);

// Paged store.
int DSIADR(int& iarec);
int TranslateNoFault(int iarec);  // block word or a negative value
// The first page of the run of NPAG pages a request takes now; -1 for none.
int ChoosePages(int npag);
void DSIPAL(int report, int npag, int owner, int state, int vpage, int& first, int& ierr);
void DSIPFR(int n, int owner, int first);
void DSIPRD(int unit, int first_rec, int nrec, std::int64_t first_word, int& ierr);
void DSIPWR(int unit, int first_rec, int nrec, std::int64_t first_word, int& ierr);
void DSISDC(int k);
void Touch(int p);
// Fixes the page of a record while the object lives.
class Fix {
 public:
  explicit Fix(int iarec);
  ~Fix();
  Fix(const Fix&) = delete;
  Fix& operator=(const Fix&) = delete;
  void modified() { modified_ = true; }
  int at() const { return idx_; }  // block word of the head

 private:
  int iarec_;
  int idx_;
  bool modified_ = false;
};
void MarkModified(int iarec);  // DSPAGE JPDT without the level check

// Page-outs written behind. WriteBehind queues record REC of UNIT (the
// words at WORDS) for the writer and gives in IERR the status of an earlier
// write that failed; false when the file does not write behind (the caller
// writes the record). ReadPending serves a read of a record with a write
// pending, or fails the read of a record whose write failed (IERR); false
// when the file holds what the read wants. AwaitWrites waits until no write
// of UNIT (0: of any file; REC: of that record) is pending. TakeWriteError
// tells the status of a failed write of UNIT once (0: none or told);
// WriteFailed gives it until ForgetWrites (the file closed; 0: every file).
// StopWriter waits for the writes and ends the writer thread.
bool WriteBehind(int unit, int rec, const std::int32_t* words, int& ierr);
bool ReadPending(int unit, int rec, std::span<std::byte> out, int& ierr);
void AwaitWrites(int unit, int rec = 0);
int TakeWriteError(int unit);
int WriteFailed(int unit);
void ForgetWrites(int unit);
void StopWriter();
// Test hooks: the writer holds its writes (until released or awaited), a
// write fails with ERRNO, the writes pending.
void HoldWritesForTests(bool hold);
void FailNextWriteForTests(int err);
// Test hook: the journal of UNIT's file takes no further record, as on a
// full disk.
void JournalFullForTests(int unit, bool full);
int PendingWritesForTests();

// Database file.
void DSIFRD(int unit, int first_rec, std::int64_t anchor, std::int64_t from, std::int64_t to, std::int32_t* array,
            int& ierr);
void DSIFWR(int unit, int first_rec, std::int64_t anchor, std::int64_t from, std::int64_t to, const std::int32_t* array,
            int& ierr);
void DSIFAL(int unit, int nrec, int flag, int& first_rec, int& ierr);
void DSIFCL(int unit, bool keep, int& ierr);
void ReadHeader(int unit, std::int32_t* hdr, int& ierr);
void WriteHeader(int unit, const std::int32_t* hdr, int& ierr);
int HeaderRecords(int mxdir);
// Crash safety.
void CrashPoint();  // before every write to a database file or journal
int JournalProtect(int unit, int first_rec, int nrec, int tag);
// True when record REC of UNIT begins with the N words WORDS.
bool RecordHolds(int unit, int rec, const std::int32_t* words, int n);
// Records FIRST to FIRST+COUNT-1 of directory TAG (0: the header records).
struct RecordRange {
  int first = 0, count = 0, tag = 0;
};
int JournalProtect(int unit, std::span<const RecordRange> ranges);  // under one flush
int CommitFile(int unit, int tag);                                  // after a save of directory TAG (0: whole file)
int CommitFile(int unit, std::span<const int> tags);                // after one save of the directories TAGS
// Numbers the save that begins of the file of UNIT (a named file it may
// write): the save hook is told the number, which goes into header word
// 10 with the save. 0, or the status of the failed write.
int NumberSave(int unit);
// The save numbered by NumberSave is committed.
void SaveCommitted(int unit);
int RollbackDirectory(int unit, int tag);
// The file back to its last save: every record the journal holds written
// back, the records added since cut off, the journal dropped and the
// file's failed writes forgotten; 0 or the status of the failure.
int RollbackFile(int unit);
// What opening a file found of its journal: none, one applied, a mark
// without its journal (the file is refused), or a file without the code
// word of a database and without its journal (refused, nothing touched).
// Journals that were not written for the file's pending changes are kept
// aside, named in KEPT; EMPTIED names an empty journal deleted beside a
// file that waits for its journal.
enum class Recovery { kNone, kApplied, kMissing, kNotDatabase };
struct Recovered {
  Recovery result = Recovery::kNone;
  std::vector<std::string> kept;
  std::string emptied;
};
// The journal of the database file PATH: beside the name that links lead
// to, else beside PATH itself.
std::string JournalPath(const std::string& path);
// Brings the file PATH back to its last save from its journal. FD: a
// descriptor of the file open for writing, -1 when it cannot be written
// (a journal then stays for an open that can apply it).
Recovered RecoverFromJournal(const std::string& path, int fd);
// Keeps the journal JPATH aside under a name of its own, returned (empty
// when it could not be renamed).
std::string KeepJournalAside(const std::string& jpath);
// Forgets the file record of UNIT, closing its descriptors: deleting the
// journal with the file, else committing the file and dropping the journal
// unless KEEP_JOURNAL (the file is not committed).
void CloseFileRecord(int unit, bool delete_file, bool keep_journal = false);
void FatalCloseAll();
// Closes the descriptors of every file record (releasing their locks) and
// forgets the records; the units stay as they are.
void ReleaseFiles();
// A descriptor of the database file PATH that holds its exclusive lock;
// -1 when the file cannot be opened, or, with LOCKED set, when another
// session holds the lock.
int LockedDescriptor(const std::string& path, bool& locked);

// Directories.
int DSIDRL(int mode, int dbuni, int iddir, int& ierr);
void DSIDRR(int op, int dbuni, int iddir, std::string& text, int& dbdir, int& szddt, int& msdir, int& ierr);

// Areas and records.
void DSIDAL(int& len, int& idx, int& iarec, int& ierr);
void DSIRLK(int idtab, int len, int idx, int iarec);
void DSIRNI(int idtab, int idx);
void DSIRCD(int idtab, int idx, int iarec);
void DSIDLB(int idx, int iarec);
int KindAlign(int kind);
int KindSize(int kind, int lafld, int lsfld);
int AccessClass(int kind);
bool IsKeyKind(int kind);
bool IsDynKind(int kind);
bool IsVarKind(int kind);
void CheckAddress(int idtab, int iarec);  // DSICAD by level

// Keys.
void DSIKYA(int nokey, int idtab, int n, int iarec, int& ierr);
void DSIKYD(int idel, int nokey, int idtab, int n, int iarec);
void DSIKYX(int idtab, int iarec, int iword, int idfld, int nw, const std::int32_t* newkey);
// The record at position POS of a key field's tree (tests and the dump).
int KeyEntry(int idfld, bool reverse, int pos);
void DSIKSR(int idtab, int idfld, int jdirct, int nw);

// Internal typed access used by the dynamic variables and the name index.
void GetInts(int entry, int idtab, int iarec, int idfld, int* a, int ndim, int& nused);
void PutInts(int entry, int idtab, int iarec, int idfld, const int* a, int n);
int GetInt(int idtab, int iarec, int idfld);
void PutInt(int idtab, int iarec, int idfld, int v);

void ResetDynamicVariables();
std::function<bool()> SnapshotDynamicVariables();

}  // namespace db
