// Helpers shared by the accessors of the response statistics tables: field
// identifiers kept per directory, texts and dynamic lists of one record, the
// switch to the common directory, the matching of directions and Froude
// numbers, and the reports of limits and damaged records.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/settings/readers.h"
#include "runtime/text/ftext.h"

namespace resp {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.295776f;

// Limits of the stores: data records of one control record, values of one
// matrix (the frequencies of one record: kMaxFrequencies, transfer_functions.h).
inline constexpr int kMaxEntries = 360;
inline constexpr int kMaxMatrixValues = 10000;

// Statuses beside 0 (done) and -1 (missing).
inline constexpr int kLimitStatus = -4;
inline constexpr int kDamagedStatus = -5;

// The identifiers of a set of fields ("TAB.FLD") of the current directory,
// looked up by name and kept until the current directory, or the database
// behind it, changes.
class Fields {
 public:
  Fields(std::initializer_list<const char*> names);
  // Looks the identifiers up again when needed. False, after a report,
  // when a field is not defined in the current directory.
  bool Ready();
  int tab(int i) const { return ids_[static_cast<std::size_t>(i)].tab; }
  int fld(int i) const { return ids_[static_cast<std::size_t>(i)].fld; }

 private:
  struct Id {
    int tab = 0, fld = 0;
  };
  bool Same(int i) const;
  std::vector<std::string> names_;
  std::vector<Id> ids_;
  int unit_ = -1, dir_ = -1;
  bool ok_ = false;
};

// The record of table TAB whose text key FLD equals NAME (blank-padded to
// LEN characters); -1 when there is none.
int FindByKey(int tab, int fld, std::string_view name, int len);

// A fixed-length text field of record REC: stored blank-padded or cut to the
// field's length, read blank-padded to LEN characters.
void PutText(int tab, int rec, int fld, std::string_view text);
std::string GetText(int tab, int rec, int fld, int len);
// A fixed array of N texts (each LEN characters in TEXTS, one after the
// other), stored or read within the field's capacity and text length.
void PutTexts(int tab, int rec, int fld, const char* texts, int n, int len);
void GetTexts(int tab, int rec, int fld, char* texts, int n, int len);

// Gets (PUT false) or stores the type TYP and the text lines TXT (TXT
// holds NLINES lines of equal length) of record REC.
void TypeAndText(bool put, int tab, int rec, int ftyp, FText typ, int ftxt, FText txt, int nlines);

// Dynamic lists of one record.
int Count(int tab, int rec, int fld);
std::vector<float> Reals(int tab, int rec, int fld);
std::vector<int> Ints(int tab, int rec, int fld);
// Names of a text list, each cut or blank-padded to LEN characters.
std::vector<std::string> Names(int tab, int rec, int fld, int len);
// Replaces the whole list by N values.
void ReplaceReals(int tab, int rec, int fld, const float* v, int n);
void ReplaceNames(int tab, int rec, int fld, const char* texts, int n, int len);
void AppendReal(int tab, int rec, int fld, float v);
void AppendInt(int tab, int rec, int fld, int v);
void AppendName(int tab, int rec, int fld, std::string_view name);

// The current value of a real setting, DEFAULT when it is missing.

// Makes the common directory (data set 1) current for its lifetime and then
// the caller's directory again.
class CommonDirectory {
 public:
  CommonDirectory();
  ~CommonDirectory();
  CommonDirectory(const CommonDirectory&) = delete;
  CommonDirectory& operator=(const CommonDirectory&) = delete;

 private:
  int unit_ = 0, dir_ = 0;
};

// True when directory DIR of the model database is open.
bool DirectoryOpen(int dir);

// Creates a record of table TAB (its dynamic lists empty) with the name
// NAME in key field FNAM; -1, with STATUS the database's, when the
// database refuses it.
int NewRecord(int tab, int fnam, std::string_view name, int& status);

// The key lists of a control record with directions (degrees) and Froude
// numbers, and its list of data record addresses.
struct Pairs {
  std::vector<float> dir;
  std::vector<float> fro;
  std::vector<int> adr;
};

// A control table whose entries are pairs of direction (stored in radians)
// and Froude number: the control table with its direction, Froude-number and
// address lists, the data table, the names of the three lists and the
// object named in reports ("Transfer function").
struct PairTable {
  int tab = 0, fdir = 0, ffro = 0, fadr = 0, dtab = 0;
  const char* lists[3] = {};
  const char* object = "";
};

// Reads the pair lists of control record REC named NAME; false, after a
// report and with STATUS kDamagedStatus, when they differ in length.
bool ReadPairs(const PairTable& t, int rec, std::string_view name, Pairs& p, int& status);
// For a reader: the data record of the entry of control record REC (of
// NAME) whose direction lies within the setting "TOLER DIR DEG" of DIR and
// whose Froude number within "TOLER FROUDE" of FRO (both inclusive; the
// first stored one wins). -1 after a report: no such entry (STATUS -1; the
// report ends with the line THEN), lists or address damaged (-5).
int ReadEntry(const PairTable& t, int rec, std::string_view name, float dir, float fro, std::string_view then,
              int& status);
// For a store into control record REC with the entries P: the data record
// of the entry matching DIR and FRO, or of a new entry appended (ADDED
// true). -1 after a report: a damaged address (STATUS -5), the limit of 360
// entries reached (-4, the report ending with the line NOTHING), or the
// database's status when it refuses the record.
int StoreEntry(const PairTable& t, int rec, const Pairs& p, float dir, float fro, std::string_view name,
               std::string_view nothing, bool& added, int& status);
// The same, reading the entries first (damaged lists give -1 after a
// report, with STATUS -5).
int StoreEntry(const PairTable& t, int rec, float dir, float fro, std::string_view name, std::string_view nothing,
               int& status);

// The distinct directions and Froude numbers of P, in the order first met
// (a value within the tolerance settings of one listed counts as that one),
// at most the room of DIRS and FROS.
void DistinctPairs(const Pairs& p, int& ndir, std::span<float> dirs, int& nfro, std::span<float> fros);

// Reports (level 2) a stored record of OBJECT named NAME that cannot be
// used; DETAIL is the second line.
void ReportDamaged(std::string_view object, std::string_view name, std::string_view detail);
// Reports lists of unequal lengths: FIELDS the field names, COUNTS theirs.
// True (after the report) when they differ.
bool UnequalLists(std::string_view object, std::string_view name, std::initializer_list<const char*> fields,
                  std::initializer_list<std::size_t> counts);
// True when ADR is a record of table TAB; otherwise reports the address as
// damage of the record of OBJECT named NAME, found in list FIELD.
bool DataRecord(int adr, int tab, std::string_view object, std::string_view name, std::string_view field);
// Reports a store refused at a limit: "OBJECT NAME would hold COUNT WHAT;
// at most LIMIT are allowed" and the line NOTHING.
void ReportLimit(std::string_view object, std::string_view name, long long count, std::string_view what, int limit,
                 std::string_view nothing);

// Creates the data record of a new entry of a control record that holds
// COUNT entries. When it holds LIMIT already: -1, after a report ("OBJECT
// NAME would hold COUNT + 1 WHAT" and the line NOTHING), and STATUS
// kLimitStatus; when the database refuses the record: -1 and STATUS its
// status.
int NewDataRecord(int dtab, int count, int limit, std::string_view what, std::string_view object, std::string_view name,
                  std::string_view nothing, int& status);

}  // namespace resp
