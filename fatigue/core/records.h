// Record access of the fatigue application's tables, shared by the fatigue
// libraries: fields of the current directory by name, typed record access,
// the data-set guard, records of the results interface file, texts of fixed
// length and messages.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// A field "TAB.FLD" of the current directory; ok false when the directory
// has no such name.
struct Fld {
  int tab = 0;
  int fld = 0;
  int kind = 0;
  bool ok = false;
};
// Looks NAME up through the name index of the current directory (hits are
// kept per unit and directory).
Fld F(std::string_view name);

// Records: the record whose key field equals KEY (-1 when none or when the
// field does not exist), the number of records and the walk in storage
// order (-1 starts and ends it).
int FindText(Fld key, std::string_view text);
int FindInt(Fld key, int value);
int Count(Fld any);
int Next(Fld any, int rec);
int Previous(Fld any, int rec);

// Single fields of record REC.
std::string Text(Fld f, int rec, int len);
// Stores TEXT (at most the field's length, blank-padded to LEN when LEN is
// given, else as long as TEXT; at least one character).
void SetText(Fld f, int rec, std::string_view text, int len = 0);
int Int(Fld f, int rec);
void SetInt(Fld f, int rec, int v);
float Real(Fld f, int rec);
void SetReal(Fld f, int rec, float v);

// Arrays: at most ROOM values (the stored count beyond ROOM is dropped).
std::vector<int> Ints(Fld f, int rec, int room);
std::vector<float> Reals(Fld f, int rec, int room);
void SetInts(Fld f, int rec, std::span<const int> v);
void SetReals(Fld f, int rec, std::span<const float> v);
// Text arrays: at most ROOM texts of LEN characters; stored as COUNT texts.
std::vector<std::string> Texts(Fld f, int rec, int len, int room);
void SetTexts(Fld f, int rec, const std::vector<std::string>& texts, int len);

// The check of the commands on the model: directory 2 of the model
// database must be open and hold a superelement; otherwise a warning and
// STATUS 1.
bool ModelOpen(int& status);

// The current data set (0 when none).
int CurrentDataSet();
// Notes the current data set and makes N current; the noted one is current
// again when the guard goes, or at Restore().
class DataSetGuard {
 public:
  explicit DataSetGuard(int n);
  ~DataSetGuard();
  DataSetGuard(const DataSetGuard&) = delete;
  DataSetGuard& operator=(const DataSetGuard&) = delete;
  void Restore();
  int noted() const { return noted_; }

 private:
  int noted_ = 0;
  bool active_ = true;
};

// One record of the results interface file in a buffer of 1100 words:
// word K (from 1) as a real or as its nearest integer, 0 beyond the words
// the record holds (so a short record never shows an earlier one).
struct FileRecord {
  static constexpr int kWords = 1100;
  std::array<float, kWords> buf{};
  int nw = 0;  // words of the record in the buffer
  float w(int k) const { return k >= 1 && k <= nw ? buf[static_cast<size_t>(k - 1)] : 0.0f; }
  int i(int k) const;
  // The record of GROUP with the reference values REFS (GRES73); the
  // toolkit's status.
  int Read(std::string_view group, std::initializer_list<int> refs);
  // The next record of GROUP in file order (GREC73).
  int Next(std::string_view group);
};
// The nearest integer of V (0 for a value that is no number, the int
// range at its ends).
int Nearest(double v);

// The database unit of the model database.
inline constexpr int kDbUnit = 9;
// TEXT cut or padded to N characters; right-adjusted in N.
std::string Pad(std::string_view text, int n);
std::string Right(std::string_view text, int n);
// Leading blanks removed.
std::string Left(std::string_view text);
// The integer right-adjusted in 8 characters: names made from numbers.
std::string NumberName(int value);
// Value in the "Pretty" real form with NDIG digits.
std::string Pretty(float value, int ndig);

// One message: the lines, delivered at severity SEV.
void Say(int sev, std::initializer_list<std::string_view> lines);

// True when directory DIR of the model database is open; false before the
// database system is started (a start refused).
bool DataSetOpen(int dir);

// Asks the dialogs' list of named element sets to refill at its next
// update: after a command made or deleted an element set, so that every set
// the database holds is offered at once.
void RefreshSetLists();

}  // namespace sf
