// DS initialisation, constants and error reporting.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/dates.h"
#include "runtime/system/failures.h"
#include "runtime/system/kept_pages.h"
#include "runtime/system/msgbox.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/format.h"
#include "runtime/text/packed_text.h"

namespace db {

// Sets up the block of words in which the control table and the pages live, and turns error
// numbers into printed reports. DSINIT lays out the block and ends by taking its first pages for
// the control table. Err and DSIERM look a number up in the message table, fill in the values and
// pass the lines through Deliver to DSERRO, which prints them and, for a fatal class, closes the
// files and ends the program. The State flags initialised, recursion and internal_fatal decide how
// much such a report may still touch. The last functions reset, save and restore the state for
// tests.
State g_state;

// The words set by doubling copies of the first, a block at a time.
void FillWords(std::int32_t* words, std::int64_t n, std::int32_t value) {
  if (n <= 0) return;
  words[0] = value;
  // Each pass doubles the filled part: for n 10 it copies 1, 2, 4 and then the last 2 words. A
  // copy is not longer than the part already filled, so source and target do not overlap, as
  // memcpy requires.
  for (std::int64_t done = 1; done < n; done *= 2)
    std::memcpy(words + done, words, static_cast<std::size_t>(std::min(done, n - done)) * sizeof(std::int32_t));
}

void PackText(std::string_view text, int n, std::int32_t* words) { BRPKTX(text, n, reinterpret_cast<int*>(words)); }

std::string UnpackText(const std::int32_t* words, int nchar) {
  std::string s(static_cast<std::size_t>(nchar), ' ');
  // Four characters go to a word, rounded up: 10 characters are read from 3 words. The packed text
  // must have that many words behind the pointer.
  BRUPTX(reinterpret_cast<const int*>(words), (nchar + 3) / 4, FText(s));
  return s;
}

std::string TimeText() {
  char date[11];
  char time[8];
  BRDATE(FText(date, 11));
  BRTIME(FText(time, 8));
  std::string d(date, 11);
  // dd-MMM-yyyy -> dd-MMM-yy
  std::string t = d.substr(0, 7);
  // Characters 9 and 10, counted from 0, are the last two digits of the year; with the blank and
  // the time the result is 18 characters long.
  t.append(d, 9, 2);
  t.push_back(' ');
  t.append(time, 8);
  return t;
}

}  // namespace db

using namespace db;

// ------------------------------------------------------------------ DSINIT

void DSINIT(int mcdir, int nbyin, int nbyre, int nbydp, int ichck, int ieuni, int iduni, int sizia) {
  State& s = St();
  if (nbyin != 4) Err(-21, "DSINIT", {nbyin, 4});
  if (nbyre != 4) Err(-22, "DSINIT", {nbyre, 4});
  if (nbydp != 8) Err(-23, "DSINIT", {nbydp, 8});
  if (mcdir < 1) Err(-24, "DSINIT", {mcdir});
  int mxpag = 64;
  // A given size is cut to whole pages for the page count; without one the block gets JSIZIA words
  // and 64 pages.
  if (sizia > 0) {
    mxpag = sizia / kPage;
  } else {
    sizia = JSIZIA;
  }
  // Header, four page tables, 31 words per directory and the unit table. With 64 pages and 10
  // directories that is 154 + 256 + 310 = 720 words; 64 bits keep a huge mcdir from overflowing.
  const std::int64_t need = 154 + 4LL * mxpag + 31LL * mcdir;
  if (need > sizia) {
    Err(-25, "DSINIT", {mcdir, static_cast<int>(std::min<std::int64_t>(need, JMXINT)), sizia});
    return;
  }
  // A block of the same size (kept by a reset) is cleared in place: a new
  // one costs the system a fresh page at each first touch.
  if (s.block && s.nwords == sizia) {
    std::memset(s.block.get(), 0, sizeof(std::int32_t) * static_cast<std::size_t>(sizia));
  } else {
    // calloc gives zeroed words, the same start as the memset above. The old block is let go by
    // the reset below, so pointers into it must not be used afterwards.
    auto* words = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(sizia), sizeof(std::int32_t)));
    if (!words) throw std::bad_alloc();
    s.block.reset(words);
    s.words = s.block.get();
    s.nwords = sizia;
  }
  // The page index, the files and the error flags of an earlier initialisation go as well, since
  // the block they described is now cleared.
  s.pages.Reset(mxpag);
  ReleaseFiles();
  s.recursion = false;
  s.internal_fatal = false;
  const int n = mxpag, m = mcdir;
  W(kSIZIA) = sizia;
  W(kMXPAG) = mxpag;
  W(kNOPAG) = W(kRBPAG) = W(kACPAG) = W(kFLPAG) = 0;
  // Four tables of one word per page follow the 48 header words: with 64 pages they start at 49,
  // 113, 177 and 241.
  W(kBaseAL) = 49;
  W(kBaseFX) = 49 + n;
  W(kBaseCD) = 49 + 2 * n;
  W(kBaseTM) = 49 + 3 * n;
  W(kTIMEC) = 1;
  W(kICHCK) = std::clamp(ichck, 1, 5);
  W(kIEUNI) = ieuni;
  W(kIDUNI) = iduni;
  for (int k = 15; k <= 26; ++k) W(k) = 0;
  // Words 20 and 22 to 26 get their values after the loop has zeroed 15 to 26, so this order must
  // stay.
  W(20) = 1;
  for (int k = 0; k < 5; ++k) W(22 + k) = 48 + 4 * n + k;
  W(kMCDIR) = m;
  W(kNODIR) = 0;
  W(kCCDIR) = 0;
  for (int k = kOFDCT; k <= kOFCMA; ++k) W(k) = kUnset;
  // With 64 pages and 10 directories b is 309: six tables start 10 words apart from there, the
  // kBaseTXDIR table at 369 takes 20 words per directory, five more start from 569, and the unit
  // table starts at 620.
  const int b = 53 + 4 * n;
  for (int k = 0; k < 6; ++k) W(kBaseUNDIR + k) = b + k * m;
  W(kBaseTXDIR) = b + 6 * m;
  for (int k = 0; k < 5; ++k) W(kBaseCMDIR + k) = b + (26 + k) * m;
  W(kBaseUnits) = 54 + 4 * n + 31 * m;
  for (std::int64_t k = 49; k <= need - 1; ++k) W(k) = 0;
  // Set before the page request, so that a failure in it is reported with a dump like an error in
  // a running system.
  s.initialised = true;
  // Pages of the control table.
  const int npag = static_cast<int>((152 + 4LL * n + 31LL * m) / kPage) + 1;
  int first = 0, ierr = 0;
  DSIPAL(0, npag, -(m + 1), 1, -1, first, ierr);
  // The control table is reached by fixed word numbers from 1, so its pages must be the first of
  // the block. The owner -(m + 1) cannot be mistaken for a directory, whose numbers go up to m.
  if (ierr != 0 || first != 1) Err(-2, "DSINIT");
}

// ---------------------------------------------------------------- constants

namespace {
struct NamedConstant {
  const char* name;
  int value;
};
constexpr NamedConstant kConstants[] = {
    {"JNONE", JNONE},   {"JNOADR", JNOADR}, {"JPUT", JPUT},     {"JGET", JGET},     {"JINS", JINS},
    {"JREM", JREM},     {"JAPP", JAPP},     {"JIARR", JIARR},   {"JRARR", JRARR},   {"JDARR", JDARR},
    {"JALLNX", JALLNX}, {"JALLPV", JALLPV}, {"JINIT", JINIT},   {"JAPPL", JAPPL},   {"JSTOFF", JSTOFF},
    {"JSTON", JSTON},   {"JSTONL", JSTONL}, {"JSTONR", JSTONR}, {"JFORWD", JFORWD}, {"JREVER", JREVER},
    {"JPF", JPF},       {"JPRT", JPRT},     {"JPRDT", JPRDT},   {"JPDT", JPDT},     {"JPT", JPT},
    {"JCOMON", JCOMON}, {"JPARAM", JPARAM}, {"JNEW", JNEW},     {"JOLD", JOLD},     {"JNEWRW", JNEWRW},
    {"JOLDRW", JOLDRW}, {"JOLDR", JOLDR},   {"JSCR", JSCR},     {"JICHCK", JICHCK}, {"JIEUNI", JIEUNI},
    {"JIDUNI", JIDUNI}, {"JFALMD", JFALMD}, {"JFIOMD", JFIOMD}, {"JFSWMD", JFSWMD}, {"JFIODP", JFIODP},
    {"JFSWDP", JFSWDP}, {"JIVAR", JIVAR},   {"JIARF", JIARF},   {"JIARV", JIARV},   {"JIARD", JIARD},
    {"JIKEY", JIKEY},   {"JIAKY", JIAKY},   {"JIAK2", JIAK2},   {"JAVAR", JAVAR},   {"JAARF", JAARF},
    {"JAARV", JAARV},   {"JAARD", JAARD},   {"JAKEY", JAKEY},   {"JAAKY", JAAKY},   {"JAAK2", JAAK2},
    {"JRVAR", JRVAR},   {"JRARF", JRARF},   {"JRARV", JRARV},   {"JRARD", JRARD},   {"JDVAR", JDVAR},
    {"JDARF", JDARF},   {"JDARV", JDARV},   {"JDARD", JDARD},   {"JCVAF", JCVAF},   {"JCVAV", JCVAV},
    {"JCAFF", JCAFF},   {"JCAVF", JCAVF},   {"JCKEY", JCKEY},   {"JCARD", JCARD},   {"JMXINT", JMXINT},
};
// Adding or dropping a name breaks the build until this count is changed with it, which guards
// against a lost entry.
static_assert(std::size(kConstants) == 70);
}  // namespace

void DSCNST(std::string_view name, int& ival) {
  // An unknown name leaves 0, which the caller cannot tell from a constant whose value is 0.
  ival = 0;
  for (const auto& c : kConstants) {
    if (FEqual(name, c.name)) {
      ival = c.value;
      return;
    }
  }
}

void DSPARM(int& ivers, int& nbyin, int& nbyre, int& nbydp, int& n80, int& npage, int& lnpag) {
  ivers = JDSVNO;
  nbyin = JNBYIN;
  nbyre = JNBYRE;
  nbydp = JNBYDP;
  n80 = 80;
  // May be called before DSINIT and then answers 64. The answer does not go below that: a block of
  // 40 pages also gives 64.
  npage = St().initialised ? std::max(C(kMXPAG), 64) : 64;
  lnpag = JLNPAG;
}

// ------------------------------------------------------------ error reports

namespace {

// kInfo is a plain notice, kTable and kField add to the error count of the current directory and
// return, and kProg and kInternal end the program.
enum Class { kInfo, kTable, kField, kProg, kInternal };

// Line tokens: "\x01" the text argument, "\x02" the text of the I/O status
// in value 1, "\x03" the same, or the empty-file line for status -1.
struct Message {
  int number;
  Class cls;
  // Each run of $ takes the next value passed by the caller and its length is the field width, so
  // callers must give the values in the order of the runs.
  std::vector<const char*> lines;
};

const std::vector<Message>& Messages() {
  // Built at the first call and kept. DSIERM takes the first entry with the number, so a second
  // entry for it would not be found.
  static const std::vector<Message> table = {
      {-2, kInternal, {"Incorrect computed goto branching or", "other error which should not occur"}},
      {-3, kInternal, {"Addressing error  $$$$$$$$$$$$  $$$$$$$$$$$$"}},
      {-4,
       kInternal,
       {"Illegal value of parameter JNALLO = $$$$", "JNALLO*JNBYIN is not divisible by JNBYRE and JNBYDP",
        "JNBYIN = $$$$    JNBYRE = $$$$    JNBYDP = $$$$"}},
      {-6, kInternal, {"JLNPAG has to be dividable by JLNFRC", "JLNPAG = $$$$$$$$ and JLNFRC = $$$$$$$$"}},
      {-9,
       kInfo,
       {"Failed to ALLOCATE space", "Requested RECORD size = $$$$$$$$$$$$ would exceed",
        "max. DIRECTORY size MSDIR = $$$$$$$$$$$$ integer words"}},
      {-10,
       kInfo,
       {"Failed to ALLOCATE space", "Insufficient contiguous FREE PAGES in DS COMMON block",
        "Size of requested area = $$$$$$$$$$$$ integer words"}},
      {-11, kInfo, {"Failed to OPEN DATABASE file", "\x01", "\x02"}},
      {-12, kInfo, {"Failed to ALLOCATE DISC SPACE for DATABASE file", "\x01", "\x02"}},
      {-13, kInfo, {"Failed to READ from DATABASE file", "\x01", "\x03"}},
      {-14, kInfo, {"Failed to WRITE to DATABASE file", "\x01", "\x02"}},
      {-15, kInfo, {"Failed to CLOSE DATABASE file", "\x01", "\x02"}},
      {-16, kInfo, {"Failed to OPEN DATABASE file", "\x01", "File is not a DATABASE file created by DS"}},
      {-17,
       kInfo,
       {"Failed to OPEN DATABASE file", "\x01", "DATABASE file has to be converted",
        "DATABASE file version = $$$$$$  DS version = $$$$$$"}},
      {-18,
       kInfo,
       {"Failed to OPEN DATABASE file", "\x01", "Illegal parameter value in DATABASE file",
        "Parameter:  NBYIN  NBYRE  NBYDP  NALLO  NGBTS  LNPAG", "DATABASE:   $$$$$  $$$$$  $$$$$  $$$$$  $$$$$  $$$$$",
        "Required:   $$$$$  $$$$$  $$$$$  $$$$$  $$$$$  $$$$$"}},
      {-19,
       kInfo,
       {"DATABASE file", "\x01", "has previously NOT BEEN CLOSED properly",
        "DATABASE file may be incorrect or incomplete", "No. times opened = $$$$$$ and closed = $$$$$$"}},
      {-21,
       kProg,
       {"Number of bytes per INTEGER do not correspond", "Initialization value = $$$$ and compiled value = $$$$"}},
      {-22,
       kProg,
       {"Number of bytes per REAL do not correspond", "Initialization value = $$$$ and compiled value = $$$$"}},
      {-23,
       kProg,
       {"Number of bytes per DOUBLE PRECISION do not correspond",
        "Initialization value = $$$$ and compiled value = $$$$"}},
      {-24, kProg, {"MCDIR = $$$$$$$$ has to be positive"}},
      {-25,
       kProg,
       {"MCDIR = $$$$$$$$ is too large", "Size of DS COMMON block control table = $$$$$$$$$$$$",
        "would exceeds size of DS COMMON block = $$$$$$$$$$$$"}},
      {-26, kProg, {"MXDIR = $$$$$$$$ has to be positive"}},
      {-27, kProg, {"Illegal value of xxSTAT = $$$$"}},
      {-28, kProg, {"DBUNI = $$$$$$$$ has to be positive"}},
      {-29, kProg, {"DBUNI = $$$$$$$$ is already in use"}},
      {-30, kProg, {"Illegal value of PARAM = $$$$"}},
      {-31, kTable, {"IDTAB = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-32, kTable, {"IDTAB = $$$$$$$$ has already been defined"}},
      {-33, kTable, {"IDTAB = $$$$$$$$ is undefined"}},
      {-34, kTable, {"Illegal value of INIST = $$$$$$$$", "IDTAB = $$$$$$$$"}},
      {-35, kTable, {"Illegal value of \x01", "New value $$$$$$$$ =/ $$$$$$$$ Old value", "IDTAB = $$$$$$$$"}},
      {-36, kProg, {"IDTAB = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-37, kProg, {"IDTAB = $$$$$$$$ is undefined"}},
      {-38, kProg, {"Illegal value of JSORT = $$$$$$$$"}},
      {-39,
       kProg,
       {"Illegal value of MSDIR = $$$$$$$$$$$$", "is greater than 2**(8*JNBYIN-JNGBTS-1)",
        "JNBYIN = $$$$    JNGBTS = $$$$"}},
      {-40, kProg, {"Record $$$$$$$$$$ Page $$$$$$$$ is not available"}},
      {-41, kProg, {"IDFLD = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-42, kProg, {"IDFLD = $$$$$$$$ is undefined"}},
      {-44, kField, {"\"CALL DSTAB\" before \"CALL DSFLD\""}},
      {-45, kField, {"Illegal value of KDFLD = $$$$$$$$", "IDFLD = $$$$$$$$"}},
      {-46, kField, {"Illegal value of LBLCK = $$$$$$$$ < 2", "IDFLD = $$$$$$$$ is \"KEY\" or \"dynamic\" kind"}},
      {-47,
       kField,
       {"Illegal value of IKTAB = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"KEY\" or \"dynamic\" kind"}},
      {-48,
       kField,
       {"Illegal value of LBLCK = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"KEY\" or \"dynamic\" kind"}},
      {-49, kField, {"Illegal value of LAFLD = $$$$$$$$ < 1", "IDFLD = $$$$$$$$ is \"fixed length array\" kind"}},
      {-50,
       kField,
       {"Illegal value of LAFLD = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"fixed length array\" kind"}},
      {-51,
       kField,
       {"LSFLD = $$$$$$$$ is out of range 1 to $$$$$$$$", "IDFLD = $$$$$$$$ is \"character string KEY\" kind"}},
      {-52, kField, {"Illegal value of LSFLD = $$$$$$$$ < 1", "IDFLD = $$$$$$$$ is \"fixed length character\" kind"}},
      {-53,
       kField,
       {"Illegal value of LSFLD = $$$$$$$$ =/ JNONE", "IDFLD = $$$$$$$$ is not \"fixed length character\" kind"}},
      {-54, kField, {"Illegal value of \x01", "New value $$$$$$$$ =/ $$$$$$$$ Old value", "IDFLD = $$$$$$$$"}},
      {-55, kField, {"IDFLD = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-56, kField, {"IDFLD = $$$$$$$$ has already been defined"}},
      {-57, kField, {"IDFLD = $$$$$$$$ is undefined"}},
      {-60,
       kInfo,
       {"$$$$$$ TABLE and FIELD description errors detected",
        "DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$ CLOSED"}},
      {-61, kProg, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY ALREADY defined on DATABASE file"}},
      {-62,
       kProg,
       {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "IDDIR = $$$$$$$$ is out of range 1 to $$$$$$$$"}},
      {-63, kProg, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY NOT defined on DATABASE file"}},
      {-64,
       kProg,
       {"Creating DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$",
        "Too many DIRECTORIES in COMMON maximum is $$$$$$$$"}},
      {-65, kProg, {"No DIRECTORY to be processed", "on DATABASE file DBUNI = $$$$$$$$"}},
      {-66, kProg, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY is already OPEN"}},
      {-67, kProg, {"DIRECTORY DBUNI = $$$$$$$$ and IDDIR = $$$$$$$$", "DIRECTORY is NOT OPEN"}},
      {-69, kProg, {"Sorry - DIRECTORY copying not implemented"}},
      {-71, kProg, {"No current DIRECTORY", "Use \"CALL DSDIRO\" or \"CALL DSDIRC\" first"}},
      {-72, kProg, {"IAREC = $$$$$$$$$$$$$$$$ is out of range"}},
      {-74, kProg, {"Attempt to access deleted RECORD", "IDTAB = $$$$$$$$ and IAREC = $$$$$$$$$$$$"}},
      {-75, kProg, {"No RECORD with this address", "IDTAB = $$$$$$$$ and IAREC = $$$$$$$$$$$$"}},
      {-76,
       kProg,
       {"IDTAB = $$$$$$$$ and IAREC = $$$$$$$$$$$$ mismatch", "RECORD at given address has IDTAB = $$$$$$$$"}},
      {-81, kProg, {"Use \"CALL DSRECV\"", "IDTAB = $$$$$$$$ is \"variable length\" kind"}},
      {-82, kProg, {"Use \"CALL DSRECN\"", "IDTAB = $$$$$$$$ is \"fixed length\" kind"}},
      {-83, kProg, {"IDFLD = $$$$$$$$ is not \"variable length\" kind"}},
      {-84, kProg, {"IDFLD = $$$$$$$$ does not belong to IDTAB = $$$$$$"}},
      {-85, kProg, {"Illegal value of ASZFLD($$) = $$$$$$$$", "IDFLD = $$$$$$$$"}},
      {-86, kProg, {"$$$$ is incorrect value of NVFLD - should be $$$$"}},
      {-87, kProg, {"IDFLD = $$$$$$$$ is repeated", "in location $$ and $$ of AIDFLD array"}},
      {-89, kProg, {"Illegal value of JDIRCT = $$$$$$$$"}},
      {-90, kProg, {"Illegal value of JKSIGN = $$$$$$$$"}},
      {-91, kProg, {"IXKEY = $$$$$$$$ is out of range 1 to $$$$$$$$", "IDTAB = $$$$$$$$"}},
      {-92, kProg, {"IDFLD = $$$$$$$$ is not a KEY"}},
      {-93, kProg, {"IDFLD = $$$$$$$$ is not an integer KEY"}},
      {-94, kProg, {"IDFLD = $$$$$$$$ is not a character KEY"}},
      {-95, kProg, {"IDFLD = $$$$$$$$ is not an integer array KEY"}},
      {-96,
       kProg,
       {"Length of used character KEY variable = $$$$$$$$", "is less than declared character KEY length = $$$$$$$$",
        "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-97,
       kProg,
       {"Length of used integer KEY array = $$$$$$$$ is", "less than declared integer KEY array length = $$$$$$$$",
        "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-98, kProg, {"KEY IDFLD = $$$$$$$$ is not sorted"}},
      {-102, kProg, {"Entry point $$$$", "Illegal value of JXXX = $$$$$$$$"}},
      {-103, kProg, {"Argument of entry point = $$$$ is of wrong kind", "IDFLD = $$$$$$$$ cannot be accessed"}},
      {-104,
       kProg,
       {"Illegal array length", "Input length = $$$$$$$$ is out of range $ to $$$$$$$$",
        "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-106,
       kProg,
       {"Illegal character string length", "Input length = $$$$$$$$ is out of range $ to $$$$$$$$",
        "IDTAB = $$$$$$$$ and IDFLD = $$$$$$$$"}},
      {-110, kProg, {"FIELD kind = $$$$$$$$ is not implemented", "IDFLD = $$$$$$$$ cannot be accessed"}},
  };
  return table;
}

constexpr int kLineLen = 79;

// Writes value right-adjusted into a run of width w; "*" when it does not fit.
void PutValue(std::string& line, std::size_t at, std::size_t w, int value) {
  line.replace(at, w, rt::EditI(value, static_cast<int>(w)));
}

void Deliver(const std::vector<std::string>& lines, bool fatal, bool internal) {
  std::string buf;
  for (const auto& l : lines) {
    std::string x = l;
    // DSERRO finds line i at i times the line length, so each line must fill exactly 79
    // characters, padded or cut.
    x.resize(kLineLen, ' ');
    buf += x;
  }
  // DSERRO has no argument for the internal class, so it travels in the State; a report that is
  // not fatal leaves the flag alone.
  if (fatal) St().internal_fatal = internal;
  DSERRO(fatal ? 1 : 0, static_cast<int>(lines.size()), buf.data(), kLineLen);
}

}  // namespace

void DSIERM(int ierr, std::string_view routine, std::span<const int> values, std::string_view text) {
  const Message* msg = nullptr;
  for (const auto& m : Messages()) {
    if (m.number == ierr) {
      msg = &m;
      break;
    }
  }
  // A number missing from the table counts as an internal error and so ends the program, with the
  // number itself printed as the value.
  static const Message kIllegal{0, kInternal, {"Illegal error number = $$$$"}};
  // A database file that could not be opened, read, written or closed: the
  // program goes on, but the command under way failed.
  if (ierr <= -11 && ierr >= -18) rt::CountFailure();
  // Failed extensions and failed writes are also counted, and the I/O status of the last one is
  // kept from the first value.
  if (ierr == -12 || ierr == -14) {
    ++St().write_failures;
    St().write_failure_status = values.empty() ? 0 : values[0];
  }
  std::vector<int> vals(values.begin(), values.end());
  if (!msg) {
    msg = &kIllegal;
    vals.assign(1, ierr);
  }
  // Message lines from column 19, the value fields filled in order.
  std::vector<std::string> body;
  std::size_t next = 0;
  const int iostat = vals.empty() ? 0 : vals[0];
  std::string tx(FTrim(text).substr(0, 61));
  for (const char* t : msg->lines) {
    std::string line(18, ' ');
    std::string_view tl(t);
    if (tl == "\x01") {
      line += tx;
    } else if (tl == "\x02" || tl == "\x03") {
      // The read message -13 is the one that uses this token; its status -1 gets a line of its own
      // in place of the text from BRIOER.
      if (tl == "\x03" && iostat == -1) {
        line += "DATABASE file is empty or incomplete";
      } else {
        char io[61];
        BRIOER(iostat, FText(io, 61));
        line += std::string(FTrim(std::string_view(io, 61)));
      }
    } else {
      std::string l(tl);
      std::size_t tpos = l.find('\x01');
      // Everything from the token on is cut off, and the text is joined on after the numbers are
      // filled in, so a $ in the text stays as it is. The token must therefore be the last thing
      // in its line.
      if (tpos != std::string::npos) l.erase(tpos);
      for (std::size_t i = 0; i < l.size();) {
        if (l[i] != '$') {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < l.size() && l[j] == '$') ++j;
        // The run is replaced by as many characters as it had, so position j stays right. A value
        // the caller did not give prints as 0.
        PutValue(l, i, j - i, next < vals.size() ? vals[next] : 0);
        ++next;
        i = j;
      }
      if (tpos != std::string::npos) l += tx;
      line += l;
    }
    if (line.size() > kLineLen) line.resize(kLineLen);
    body.push_back(line);
  }
  std::string rname(routine.substr(0, std::min<std::size_t>(routine.size(), 6)));
  std::vector<std::string> lines;
  switch (msg->cls) {
    case kInfo:
      // The prefix is 18 characters long and overwrites the blank margin, so the text still starts
      // in column 19.
      body[0].replace(0, 18, "%DS--------INFO:  ");
      lines = body;
      break;
    case kTable: lines.push_back("%DS--------ERROR: TABLE description ERROR detected in " + rname); break;
    case kField: lines.push_back("%DS--------ERROR: FIELD description ERROR detected in " + rname); break;
    case kProg: lines.push_back("%DS--------FATAL: PROGRAMMING ERROR detected in " + rname); break;
    case kInternal: lines.push_back("%DS--------FATAL: INTERNAL DS ERROR detected in " + rname); break;
  }
  if (msg->cls != kInfo) lines.insert(lines.end(), body.begin(), body.end());
  // Description errors do not stop the program; they are added up for the current directory, if
  // there is one.
  if ((msg->cls == kTable || msg->cls == kField) && St().initialised && Cur() > 0) NEDIR(Cur()) += 1;
  const bool fatal = msg->cls == kProg || msg->cls == kInternal;
  // Dumped before the report is printed or files are closed, while the block is as the error found
  // it. A set recursion flag means that an earlier fatal report is still under way, and then no
  // dump is made.
  if (fatal && St().initialised && !St().recursion) DSIDMP(C(kIDUNI), 0);
  Deliver(lines, fatal, msg->cls == kInternal);
}

void DSERRO(int ifatal, int nlines, const char* lines, int linelen) {
  State& s = St();
  auto put = [&](int i) {
    MSGPUT(std::string_view(lines + static_cast<std::ptrdiff_t>(i) * linelen, static_cast<std::size_t>(linelen)));
    MSGUSE(0);
  };
  // A second fatal error while the first is being handled, for instance from closing the files,
  // prints its lines and exits without going to the files again.
  if (ifatal == 1 && s.recursion) {
    MSGPUT("%DS--------FATAL: Recursive CALL DSERRO");
    MSGUSE(5);
    for (int i = 0; i < nlines; ++i) put(i);
    WALK();
    BREXIT(1);
  }
  // Must be set before the files are closed, or a fatal error there would start the closing over
  // again.
  if (ifatal == 1) s.recursion = true;
  for (int i = 0; i < nlines; ++i) put(i);
  if (ifatal != 1) return;
  if (s.initialised) {
    if (s.internal_fatal) {
      // The block may be corrupt: nothing of it goes to the files. Their
      // journals stay, so the next open rolls back to the last save.
      FatalCloseAll();
    } else {
      // A programming error goes through DSDBFS instead. Its ierr is not looked at, as the program
      // ends either way.
      int ierr = 0;
      DSDBFS(0, 0, ierr);
    }
  }
  WALK();
  rt::ShowMessageBox(102, "", "FATAL SYSTEM ERROR FROM DSERRO");
  BREXIT(1);
}

namespace db {

void Err(int ierr, const char* routine, std::initializer_list<int> values, std::string_view text) {
  // The span points into the initializer list, which lives as long as this call; DSIERM copies the
  // values it needs.
  DSIERM(ierr, routine, std::span<const int>(values.begin(), values.size()), text);
}

void InfoMessage(std::initializer_list<std::string_view> lines) {
  std::vector<std::string> out;
  for (auto l : lines) {
    // The first line carries the prefix, the others 18 blanks to match it. Text beyond 61
    // characters is cut.
    std::string x = (out.empty() ? "%DS--------INFO:  " : std::string(18, ' ')) + std::string(l);
    if (x.size() > kLineLen) x.resize(kLineLen);
    out.push_back(x);
  }
  Deliver(out, false, false);
}

// Does with free text what DSIERM does for kTable and kField, including the count in the
// directory, and returns to the caller. The first line takes the routine name in full and is cut
// by Deliver if too long.
void DescriptionError(bool field, const char* routine, std::initializer_list<std::string_view> lines) {
  std::vector<std::string> out;
  out.push_back(std::string(field ? "%DS--------ERROR: FIELD description ERROR detected in "
                                  : "%DS--------ERROR: TABLE description ERROR detected in ") +
                routine);
  for (auto l : lines) {
    std::string x = std::string(18, ' ') + std::string(l);
    if (x.size() > kLineLen) x.resize(kLineLen);
    out.push_back(x);
  }
  if (St().initialised && Cur() > 0) NEDIR(Cur()) += 1;
  Deliver(out, false, false);
}

// Keeps the block itself, so the next DSINIT with the same size clears and reuses it. Until then
// initialised is false and error reports leave the tables in it alone.
void ResetForTests() {
  State& s = St();
  ReleaseFiles();
  s.pages.Reset(0);
  s.page_choice_hook = nullptr;
  s.save_hook = nullptr;
  s.initialised = false;
  s.recursion = false;
  s.internal_fatal = false;
  s.unsaved.clear();
  s.id_tab = s.id_key = s.id_ktab = s.id_tbl = 0;
  s.reserve_records = kReserveRecords;
  s.behind_pages = kBehindPages;
  ResetDynamicVariables();
}

// Returns a function that puts the block, the page index and the kept State fields back as they
// are now. It gives false and changes nothing if the block has been replaced or resized since.
std::function<bool()> SnapshotForTests() {
  struct Kept {
    std::function<void()> words;
    PageIndex pages;
    bool initialised, recursion, internal_fatal;
    std::map<int, DbFile> files;
    std::set<int> unsaved;
    int id_tab, id_key, id_ktab, id_tbl;
    long crash_countdown, write_events, write_failures;
    int write_failure_status, reserve_records, behind_pages;
    void (*page_choice_hook)(int, int);
    void (*save_hook)(int, std::int32_t);
    std::function<bool()> dynamic;
  };
  // The file as kept holds every page written out so far.
  AwaitWrites(0);
  const State& s = St();
  // Shared because a std::function must be copyable: copies of the returned function use this one
  // snapshot. Without a block the size passed is 0.
  auto k = std::make_shared<Kept>(Kept{rt::KeepPagesForTests(s.words, s.words ? s.nwords * sizeof(std::int32_t) : 0),
                                       s.pages,
                                       s.initialised,
                                       s.recursion,
                                       s.internal_fatal,
                                       s.files,
                                       s.unsaved,
                                       s.id_tab,
                                       s.id_key,
                                       s.id_ktab,
                                       s.id_tbl,
                                       s.crash_countdown,
                                       s.write_events,
                                       s.write_failures,
                                       s.write_failure_status,
                                       s.reserve_records,
                                       s.behind_pages,
                                       s.page_choice_hook,
                                       s.save_hook,
                                       SnapshotDynamicVariables()});
  const std::int32_t* block = s.words;
  const std::int64_t nwords = s.nwords;
  return [k, block, nwords] {
    State& s = St();
    if (s.words != block || s.nwords != nwords) return false;
    // Writes queued since the snapshot must finish now; left pending, they would reach the file
    // after the state is back. Failures noted by the writer are then dropped for all units.
    AwaitWrites(0);
    ForgetWrites(0);
    k->words();
    // The page index must match the words restored just before. The fields are copied and not
    // moved, so k stays whole for another restore.
    s.pages = k->pages;
    s.initialised = k->initialised;
    s.recursion = k->recursion;
    s.internal_fatal = k->internal_fatal;
    s.files = k->files;
    s.unsaved = k->unsaved;
    s.id_tab = k->id_tab;
    s.id_key = k->id_key;
    s.id_ktab = k->id_ktab;
    s.id_tbl = k->id_tbl;
    s.crash_countdown = k->crash_countdown;
    s.write_events = k->write_events;
    s.write_failures = k->write_failures;
    s.write_failure_status = k->write_failure_status;
    s.reserve_records = k->reserve_records;
    s.behind_pages = k->behind_pages;
    s.page_choice_hook = k->page_choice_hook;
    s.save_hook = k->save_hook;
    // The dynamic variables come last and give the result; if it is false, the block and the State
    // are already back.
    return k->dynamic();
  };
}

}  // namespace db
