// The table writer of the print reports: a table of the extended print
// module defined, filled and deleted with its failures and the reader's
// stop kept; small readers of records and settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/settings/readers.h"
#include "runtime/text/ftext.h"

namespace resp::prn {

// One field of record line 1: short name, explanation, type ("I", "F",
// "E", "A"), width and decimals.
struct Field {
  std::string name;
  std::string explanation;
  const char* type;
  int width;
  int decimals = 0;
};

// A table being printed. Every call after a failure or a stop does nothing;
// a failing call of the print module is reported once (level 2). The owner
// deletes the table at the end of the report.
class Table {
 public:
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Starts the printout and defines NAME afresh (mode 3, an existing
  // definition deleted) with HEADINGS and FIELDS; HEADING_MODE >= 0 is
  // given to PTHMOD before the activation.
  bool Define(std::string_view name, const std::vector<std::string>& headings, const std::vector<Field>& fields,
              int heading_mode = -1);
  bool Line(std::string_view text);  // a free line of 72 characters
  bool Blank(int n = 1);
  bool NewPage();                           // page control, option 2
  bool Reserve(int lines, int option = 1);  // PTRESV
  bool Nomenclature();
  bool Option(int value);  // PTSMOD
  void Int(int field, int value);
  void Real(int field, float value);
  void Text(int field, std::string_view value);
  void FreeText(int field, std::string_view value, int mode);
  bool End();  // writes the record
  // Clears the main, sub- and table headings of the print unit.
  static void ClearHeadings();
  // Deletes the table (once).
  void Delete();

  bool ok() const { return !failed_ && !stopped_; }
  bool stopped() const { return stopped_; }
  // 0 while all went well, -1 after a failure or a stop.
  int status() const { return ok() ? 0 : -1; }

 private:
  bool Check(int st, const char* routine);
  bool Stop();

  std::string name_;
  int id_ = 0;
  bool defined_ = false;
  bool failed_ = false;
  bool stopped_ = false;
};

// TEXT without leading and trailing blanks.
std::string Trim(std::string_view text);
// The current directory (data set) number.
int CurrentDirectory();

// Makes directory DIR current for its lifetime (0: the current one stays),
// then the directory current before, on every way out.
class InDirectory {
 public:
  explicit InDirectory(int dir = 0);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int saved_ = 0;
};

// Fields of a table in the current directory: table and field numbers
// (0 when missing).
struct FieldId {
  int tab = 0;
  int fld = 0;
  bool ok() const { return fld > 0; }
};
FieldId Lookup(std::string_view name);

// The text field FIELD of record REC: a single text of its own length, or
// the first LINES lines of a text array, each LENGTH characters.
std::string ReadText(const FieldId& field, int rec, int length);
std::vector<std::string> ReadLines(const FieldId& field, int rec, int lines, int length);

}  // namespace resp::prn
