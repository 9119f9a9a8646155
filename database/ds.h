// Database system DS: named tables of typed fields and records in
// directories of a paged store, kept in the model database file.
//
// All data lives in one program-wide block of 32-bit words (DSINIT). Open
// directories bring the pages of their virtual arrays into the block on
// demand; modified pages go back to the database file when they are
// replaced or when their directory is saved. Every table, field and record
// routine acts on the current directory.
//
// Wrong use is a programming error: it is reported through DSIERM and stops
// the program. Table and field description errors are counted and reported
// without stopping; file failures are reported as information and returned.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// ---------------------------------------------------------------- constants

inline constexpr int JNONE = -2;
inline constexpr int JNOADR = -1;
inline constexpr int JPUT = 1;
inline constexpr int JGET = 2;
inline constexpr int JINS = 3;
inline constexpr int JREM = 4;
inline constexpr int JAPP = 6;
inline constexpr int JIARR = 1;
inline constexpr int JRARR = 2;
inline constexpr int JDARR = 3;
inline constexpr int JALLNX = 11;
inline constexpr int JALLPV = 12;
inline constexpr int JINIT = 21;
inline constexpr int JAPPL = 22;
inline constexpr int JSTOFF = 31;
inline constexpr int JSTON = 32;
inline constexpr int JSTONL = 33;
inline constexpr int JSTONR = 34;
inline constexpr int JFORWD = 35;
inline constexpr int JREVER = 36;
inline constexpr int JPF = 41;
inline constexpr int JPRT = 42;
inline constexpr int JPRDT = 43;
inline constexpr int JPDT = 44;
inline constexpr int JPT = 45;
inline constexpr int JCOMON = 51;
inline constexpr int JPARAM = 52;
inline constexpr int JNEW = 53;
inline constexpr int JOLD = 54;
inline constexpr int JNEWRW = 55;
inline constexpr int JOLDRW = 56;
inline constexpr int JOLDR = 57;
inline constexpr int JSCR = 58;
inline constexpr int JICHCK = 61;
inline constexpr int JIEUNI = 62;
inline constexpr int JIDUNI = 63;
inline constexpr int JFALMD = 64;
inline constexpr int JFIOMD = 65;
inline constexpr int JFSWMD = 66;
inline constexpr int JFIODP = 67;
inline constexpr int JFSWDP = 68;
// Field kinds.
inline constexpr int JIVAR = 101;
inline constexpr int JIARF = 102;
inline constexpr int JIARV = 103;
inline constexpr int JIARD = 104;
inline constexpr int JIKEY = 105;
inline constexpr int JIAKY = 106;
inline constexpr int JIAK2 = 107;
inline constexpr int JAVAR = 108;
inline constexpr int JAARF = 109;
inline constexpr int JAARV = 110;
inline constexpr int JAARD = 111;
inline constexpr int JAKEY = 112;
inline constexpr int JAAKY = 113;
inline constexpr int JAAK2 = 114;
inline constexpr int JRVAR = 115;
inline constexpr int JRARF = 116;
inline constexpr int JRARV = 117;
inline constexpr int JRARD = 118;
inline constexpr int JDVAR = 119;
inline constexpr int JDARF = 120;
inline constexpr int JDARV = 121;
inline constexpr int JDARD = 122;
inline constexpr int JCVAF = 123;
inline constexpr int JCVAV = 124;
inline constexpr int JCAFF = 125;
inline constexpr int JCAVF = 126;
inline constexpr int JCKEY = 127;
inline constexpr int JCARD = 128;
inline constexpr int JMXINT = 2147483647;

// Compile-time parameters (the dump prints them under these names).
inline constexpr int JNBYIN = 4;
inline constexpr int JNBYRE = 4;
inline constexpr int JNBYDP = 8;
inline constexpr int JNALLO = 2;
inline constexpr int JNGBTS = 3;
inline constexpr int JMXCKY = 80;
inline constexpr int JCODEW = -13579;
inline constexpr int JDSVNO = 941101;
inline constexpr int JMXPAG = 64;
inline constexpr int JLNPAG = 4096;
inline constexpr int JLNFRC = 4096;
inline constexpr int JSIZIA = 262144;
inline constexpr int JSIZRA = 262144;
inline constexpr int JSIZDA = 131072;

// DSCNST: IVAL = the value of the named constant (blank-padded, case
// significant); 0 for an unknown name.
void DSCNST(std::string_view name, int& ival);
// DSPARM: version, bytes per integer, real and double, 80, pages of the
// block (at least 64), page length.
void DSPARM(int& ivers, int& nbyin, int& nbyre, int& nbydp, int& n80, int& npage, int& lnpag);

// ---------------------------------------------------------- initialisation

// Fixes the block size (SIZIA words, 0 or less for 262144), builds the
// control table and reserves its pages. Called once at program start.
void DSINIT(int mcdir, int nbyin, int nbyre, int nbydp, int ichck, int ieuni, int iduni, int sizia);

// ---------------------------------------------------------- error reporting

// Reports error IERR (negative) of ROUTINE with its values and text. Returns
// only for the information and description-error classes.
void DSIERM(int ierr, std::string_view routine, std::span<const int> values, std::string_view text = " ");
// Delivers NLINES lines of LINELEN characters; IFATAL 1 closes the
// databases and stops the program.
void DSERRO(int ifatal, int nlines, const char* lines, int linelen);

// ------------------------------------------------------------ database file

// Creates (JNEW, JSCR) or opens (JOLD) the database file FILENAME on unit
// DBUNI. MXDIR: directories of a new file; for an old file it is returned.
// IERR 0, a negative error number, or the I/O status of a failed transfer;
// db::kJournalMissing when the file holds changes of a session that ended
// without saving and their journal is not where the file's name leads.
void DSDBFO(int dbuni, int status, std::string_view filename, int& mxdir, int& ierr);
namespace db {
inline constexpr int kJournalMissing = -20;
}  // namespace db
// Closes database files: ISTAT 0 every directory and file (save, close
// count), 1 save and close unit DBUNI, 2 save and keep open, 3 close without
// saving, 5 close without saving and delete the file.
void DSDBFS(int dbuni, int istat, int& ierr);
namespace db {
// Whether the last save of a database file by DSDBFS did not go through (a
// write failed, the disk full): the file holds its data as of the save
// before, without what the session did since.
bool SaveFailed();
// With a save hook, the saves of a named database file that the session
// may write (DSDBFS) are numbered: each takes the number after the one its
// file's last committed save recorded (or after the session's last save
// that did not go through), which goes into the file with the save (header
// word 10). HOOK is told the unit and the number before the save writes
// anything; without one (null) header word 10 is left as it is.
void SetSaveHook(void (*hook)(int dbuni, std::int32_t number));
// The number of the last committed save of the file on unit DBUNI; 0 when
// none recorded it (a file of an earlier version) or no file is open there.
std::int32_t LastSaveNumber(int dbuni);
}  // namespace db

// -------------------------------------------------------------- directories

// Creates (JNEWRW) or opens (JOLDRW, JOLDR) directory IDDIR of unit DBUNI
// (0: a directory without file) and makes it current.
void DSDIRO(int dbuni, int iddir, int mode, int xxuni, int pmdir, FText text, int& mxtab, int& mxfld, int& msdir,
            int& ierr);
// Closes the directory without saving when table or field description
// errors were counted for it (IERR -60).
void DSDIRU(int dbuni, int iddir, int istat, std::string_view text, int& ierr);
// OPTION 0, 1 save and close, 2 save and keep open, 3 close without saving,
// 5 close and delete the directory from the file.
void DSDIRS(int dbuni, int iddir, int option, int& ierr);
void DSDIRQ(FText text, FText itime, FText ctime, FText wtime, FText rtime, int& mxtab, int& mxfld, int& msdir,
            int& szdir, int& sddir, int& nddir);
void DSDIRI(int n, int& dbuni, int& iddir, FText text);
void DSCDIR(int& dbuni, int& iddir);
void DSDIRC(int dbuni, int iddir, int& ierr);
namespace db {
// True when directory IDDIR of the database on unit DBUNI is open.
bool DirectoryOpen(int dbuni, int iddir);
// True when directory IDDIR can be created on the database file of unit
// DBUNI: the number lies within the file's directories, the file holds no
// directory of that number and none of that number is open.
bool DirectoryFree(int dbuni, int iddir);
// A mark of the failed writes of database files: WriteFailedSince gives the
// I/O status of a write or an allocation of records that failed after it,
// a write behind of the file on unit DBUNI included (awaited first, unless
// AWAIT is false: then those that failed so far); 0 when none failed.
long WriteMark();
int WriteFailedSince(int dbuni, long mark, bool await = true);
// Takes the database file on unit DBUNI back to its last save within the
// session: what was written since is undone on the file and the records
// added since are cut off; the directories that the save holds are read
// again as saved, those created since are closed. The current directory
// stays current when it is still open. IERR 0, else the status of the
// failure, reported: the file then keeps its journal, and opens next time
// as of its last save.
void TakeBackToSave(int dbuni, int& ierr);
}  // namespace db

// ------------------------------------------------------- tables and fields

void DSTAB(int& idtab, std::string_view nmtab, int inist, std::string_view txtab);
void DSFLD(int& idfld, std::string_view nmfld, int kdfld, int& iktab, int lblck, int lafld, int lsfld,
           std::string_view txfld);
void DSICTB(int imode, int idtab, int& ierr);
void DSICFL(int imode, int idfld, int& ierr);
void DSICAD(int idtab, int iarec, int& ierr);

// ------------------------------------------------------------------ records

void DSRECN(int idtab, int& iarec, int& ierr);
void DSRECV(int idtab, int nvfld, const int* aszfld, const int* aidfld, int& iarec, int& ierr);
void DSRECD(int idtab, int iarec);
void DSNREC(int idtab, int& nrec);
void DSADAD(int idtab, int jall, int& iarec);

// Page operation (JPF fix, JPRT release, JPRDT release modified, JPDT
// modified, JPT touch) on the page of record IAREC.
void DSPAGE(int op, int iarec);
// True when IAREC is a live record (of table IDTAB when IDTAB > 0).
bool DSADOK(int iarec, int idtab);

// ------------------------------------------------------------- field access

namespace db {

// Access families (the access classes of the field kinds).
enum Family : int {
  kIva = 1,   // integer or record address
  kIar = 2,   // integer array
  kRva = 4,   // real
  kRar = 5,   // real array
  kDva = 7,   // double
  kDar = 8,   // double array
  kCva = 10,  // text
  kCar = 11,  // array of texts
};

// One argument group of the common field access: a field number and the
// caller's value arguments. A group whose idfld is JNONE is skipped.
struct FieldArg {
  int idfld = JNONE;
  int family = 0;
  void* values = nullptr;  // int*, float*, double* or char*
  int ndim = 1;            // elements the caller's array holds
  int* nused = nullptr;    // arrays: used elements
  int* nchar = nullptr;    // texts: characters used
  int len = 0;             // texts: characters of CVAL, or of each CARR element
};

inline FieldArg Iva(int idfld, int& v) { return {idfld, kIva, &v, 1, nullptr, nullptr, 0}; }
inline FieldArg Iar(int idfld, int* a, int ndim, int& nused) { return {idfld, kIar, a, ndim, &nused, nullptr, 0}; }
inline FieldArg Rva(int idfld, float& v) { return {idfld, kRva, &v, 1, nullptr, nullptr, 0}; }
inline FieldArg Rar(int idfld, float* a, int ndim, int& nused) { return {idfld, kRar, a, ndim, &nused, nullptr, 0}; }
inline FieldArg Dva(int idfld, double& v) { return {idfld, kDva, &v, 1, nullptr, nullptr, 0}; }
inline FieldArg Dar(int idfld, double* a, int ndim, int& nused) { return {idfld, kDar, a, ndim, &nused, nullptr, 0}; }
inline FieldArg Cva(int idfld, FText cval, int& nchar) {
  return {idfld, kCva, cval.data(), 1, nullptr, &nchar, cval.size()};
}
// CARR: ndim texts of len characters each, one after the other.
inline FieldArg Car(int idfld, char* carr, int ndim, int len, int& nused, int& nchar) {
  return {idfld, kCar, carr, ndim, &nused, &nchar, len};
}

class FieldPlace;

}  // namespace db

// The common field access: stores (JPUT) or fetches the fields of the groups
// of record IAREC of table IDTAB. ENTRY is the number of the typed access
// entry that calls it (named in messages).
void DSXXXX(int jxxx, int idtab, int iarec, int entry, std::span<const db::FieldArg> groups);

// Array capacity and used length, string capacity and used length of field
// IDFLD of record IAREC; JNONE where the field has none.
void DSFLDL(int idtab, int iarec, int idfld, int& lamax, int& laused, int& lsmax, int& lsused);

namespace db {

// Where the values of a field lie in the DS block (DSFLDA). The page of the
// record stays fixed in memory while the object lives; writing through
// words() or the double accessors marks it modified, so that the change
// reaches the file at replacement or save.
class FieldPlace {
 public:
  FieldPlace(int idtab, int iarec, int idfld);
  ~FieldPlace();
  FieldPlace(FieldPlace&& o) noexcept;
  FieldPlace(const FieldPlace&) = delete;
  FieldPlace& operator=(const FieldPlace&) = delete;
  FieldPlace& operator=(FieldPlace&&) = delete;

  // First and last index of the values: block words for 4-byte kinds,
  // double indices (double d is words 2d-1 and 2d) for kinds 119 to 121.
  int first() const { return first_; }
  int last() const { return last_; }
  bool doubles() const { return doubles_; }
  // Number of words the values take.
  int word_count() const;
  // The words, read only / for writing (marks the page modified).
  std::span<const std::int32_t> view() const;
  std::span<std::int32_t> words();
  double get_double(int k) const;  // k from 0
  void set_double(int k, double v);

 private:
  int iarec_ = JNOADR;
  int pin_word_ = 0;  // block word of the record head; its page is fixed
  int first_ = 0, last_ = -1;
  bool doubles_ = false;
  bool modified_ = false;
  bool held_ = false;
};

}  // namespace db

// DSFLDA: the place of field IDFLD of record IAREC, held in memory.
db::FieldPlace DSFLDA(int idtab, int iarec, int idfld);

// --------------------------------------------------------------------- keys

void DSFCKY(int idtab, int idfld, std::string_view ckey, int& ipos, int& iarec);
void DSFIKY(int idtab, int idfld, int ikey, int& ipos, int& iarec);
void DSKIA1(int idtab, int idfld, int jdirct, const int* ikeys, int nkey, int& ipos, int& iarec);
// Finds by the field's name: KIND 1 integer key IKEY[0]; KIND > 1 integer
// array key of KIND elements (CKEY "FORWARD" or "REVERSE" chooses the tree);
// KIND < 1 text key CKEY. IERR 0 found, 1 not found, 2 unknown name.
int DSFKEY(std::string_view name, int kind, const int* ikey, std::string_view ckey, int& ierr);
void DSICKY(int idtab, int idfld, int ktype, int isort, int lkey, int& ierr);
// Sorting of a key field on (JSTON, sorts the tree) or off (JSTOFF).
void DSSORT(int idtab, int idfld, int jdirct, int jsort);
namespace db {
// The record at position POS (1 to the number of records) of key field
// IDFLD of table IDTAB in key order: JREVER the reverse order of kinds 107
// and 114, else the forward order. A position outside the table is refused
// (-91).
int KeyRecordAt(int idtab, int idfld, int jdirct, int pos);
}  // namespace db

// Sort of tags by one-word and by NW-word keys (tags are 1-based).
void DSISR1(int n, const int* keys, int* tags);
void DSISRN(int n, int nw, const int* keys, int* tags);

// ---------------------------------------------------------------- name index

void DEDIDT(int& ierr);
void DEDCID(int& ierr);

namespace db {
// The name index entry of NAME (table name, point, field name): table,
// field (-1 for a table name) and element kind. False when unknown or when
// the current directory has no name index.
bool NameLookup(std::string_view name, int& idtab, int& idfld, int& kind);
}  // namespace db

// -------------------------------------------------------- dynamic variables

namespace db {
// An array of texts of one length, one after the other.
struct TextArray {
  char* data = nullptr;
  int count = 0;  // texts
  int len = 0;    // characters of each
};
}  // namespace db

void DEDYDF(int& ierr);
void DEDYFD(int& idfld, std::string_view name, int kind, std::string_view text);
void DEDYIF(int idtab, int idfld, int iarec, int kind);
void DERECN(int idtab, int& iarec, int& ierr);
void DERECV(int idtab, int nvfld, const int* aszfld, const int* aidfld, int& iarec, int& ierr);
// Values of a dynamic array: JPUT store from IPOS, JGET fetch from IPOS (0:
// all), JAPP append, 5 replace. N (in/out) counts values; the span is the
// caller's array, which is never read or written beyond its size.
void DEDYAR(int jxxx, int idtab, int iarec, int idfld, int ipos, int& n, std::span<float> rval);
void DEDYIA(int jxxx, int idtab, int iarec, int idfld, int ipos, int& n, std::span<int> ival);
void DEDYAC(int jxxx, int idtab, int iarec, int idfld, int ipos, int& n, db::TextArray cval);
void DEDYLN(int idtab, int iarec, int idfld, int& lamax, int& laused, int& lsmax, int& lsused);
void DEDYNE(int idtab, int iarec, int idfld, int& n);
void DEDYRL(int idtab, int iarec, int idfld);
void DEDELR(int idtab, int iarec);
void DEDYTF(int idtab, int& iarec);

// --------------------------------------------------------------------- dump

// Writes the dump to unit |IDUNI| (IDUNI >= 1: the file "dsdump.dmp" on a
// unit of its own); SECTION >= 1 only that section, else the full dump.
void DSIDMP(int iduni, int section);
void DSIDMS(int unit, int section);

namespace db {
// Clears the whole module (block, files, journals, caches). The block's
// memory is kept for the next DSINIT of its size, which clears it.
void ResetForTests();
// The module's state kept (its block too); calling the result puts it back.
std::function<bool()> SnapshotForTests();
}  // namespace db
