// Helpers shared by the routines of the frame member library: fields found
// by name, the data-set switch, texts of fixed length, record access.
#pragma once

#include <string>
#include <string_view>

namespace frm {

// A field "TAB.FLD" of the current directory (looked up through the name
// index once per directory and kept).
struct Field {
  int tab = 0;
  int fld = 0;
  int kind = 0;
  bool found = false;
};
Field Lookup(std::string_view name);

// The current data set number (0 when none).
int CurrentDataSet();

// Notes the current data set and makes data set N current when it differs;
// the noted one is made current again when the object goes (or at
// Restore()).
class DataSetSwitch {
 public:
  explicit DataSetSwitch(int n);
  ~DataSetSwitch();
  DataSetSwitch(const DataSetSwitch&) = delete;
  DataSetSwitch& operator=(const DataSetSwitch&) = delete;
  void Restore();
  int noted() const { return noted_; }

 private:
  int noted_ = 0;
  bool switched_ = false;
};

// TEXT cut or blank-padded to N characters, right-adjusted in N.
std::string Fixed(std::string_view text, int n);
std::string RightAdjusted(std::string_view text, int n);

// The record of table TAB whose character key FLD equals KEY (taken to the
// key's length); -1 when none.
int FindByKey(int tab, int fld, std::string_view key);
// The record of table TAB whose integer key FLD equals KEY; -1 when none.
int FindByInt(int tab, int fld, int key);
// The record whose character key field NAME ("TAB.FLD") equals KEY in the
// current directory; -1 when none or when the field does not exist.
int FindByName(std::string_view name, std::string_view key);

// Record access of single fields.
std::string GetText(int tab, int rec, int fld, int len);
// Stores TEXT: at most the field's length, at least one character.
void PutText(int tab, int rec, int fld, std::string_view text);
int GetInt(int tab, int rec, int fld);
void PutInt(int tab, int rec, int fld, int v);
float GetReal(int tab, int rec, int fld);
void PutReal(int tab, int rec, int fld, float v);
// Arrays: at most ROOM values; the number stored (at most ROOM) returned.
int GetInts(int tab, int rec, int fld, int* v, int room);
int GetReals(int tab, int rec, int fld, float* v, int room);
void PutInts(int tab, int rec, int fld, const int* v, int n);
void PutReals(int tab, int rec, int fld, const float* v, int n);
// Text arrays: COUNT texts of LEN characters one after the other.
void PutTexts(int tab, int rec, int fld, std::string block, int len, int count);
// At most ROOM texts of LEN characters; the number held returned.
int GetTexts(int tab, int rec, int fld, std::string& block, int len, int room);

// A message of one line with fields filled by the texts, delivered at
// severity SEV.
void Say(int sev, std::string_view line);

// Module resets, called by frm::ResetForTests.
void ResetLookupsForTests();
void ResetGeometryForTests();

}  // namespace frm
