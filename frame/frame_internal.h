// Helpers shared by the routines of the frame member library: fields found
// by name, the data-set switch, texts of fixed length, record access; and the
// library's test seams.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/runs.h"
#include "frame/selections.h"
#include "runtime/text/ftext.h"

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
// True when data set N of the model database is open.
bool DataSetExists(int n);
// The data set that keeps the runs (RUN) and their result-table definitions
// (CTB): that of the transferred superelement, where the fatigue application
// stores its runs.
inline constexpr int kRunDataSet = 2;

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

// Records of the results file: an integer word, rounded; a status of the
// toolkit that delivers a record; word W (from 1) of a record of NW words,
// 0 beyond it.
int Round(float v);
bool Found(int status);
// The results-file record of GROUP with the one reference REF into BUF (ROOM
// words); its word count (at most ROOM), -1 when it cannot be read.
int ReadRecord(const char* group, int ref, float* buf, int room);
float Word(const float* rec, int nw, int w);
// Makes results file NUMBER the toolkit's input file when it is not so
// since GENERATION (the input generation noted at the last selection,
// updated); the status of the selection.
int SelectFile(int number, int& last, unsigned long long& generation);

// The check type (trimmed) of run NAME and its address in IAREC (-1 and
// an empty text when there is none); the session index is left as it is.
std::string RunCheckType(std::string_view name, int& iarec);

// A message of one line with fields filled by the texts, delivered at
// severity SEV.
void Say(int sev, std::string_view line);

// The RES fields of a loadcase (the common area current).
struct Loadcase {
  std::string name;
  int cpx = 0, cal = 0, cnb = 0, rif = 0, irs = 0;
};
Loadcase ReadLoadcase(int irec);
// Component J (from 1) of combination IREC: its RES record (-1 when the
// record is no loadcase), factor, phase and fields.
struct Component {
  int irec = -1;
  float factor = 0, phase = 0;
  Loadcase loadcase;
};
Component ReadComponent(int irec, int j);
// Adds the component PART of a combination (RES.CAL COMB_CAL, RES.CPX
// COMB_CPX) with factor F and phase PHI: its real result X (N values) or
// complex result Y (2N, split) into R (N) or C (2N, split) by the
// combination rule. False for a component of an illegal complex flag.
bool AddComponent(int n, int comb_cal, int comb_cpx, const Loadcase& part, float f, float phi, const float* x,
                  const float* y, float* r, float* c);

// The fatigue application's deletion of a fatigue run (frame/runs.h).
FatigueRunDeletion FatigueDeletion();
// The fatigue application's note of a use of the current member selection
// (frame/selections.h); null when none is set.
CurrentSelectionUse CurrentUse();

// Module resets, called by frm::ResetForTests.
void ResetLookupsForTests();
void ResetGeometryForTests();
void ResetNodeResultsForTests();
void ResetMemberForcesForTests();
void ResetDisplacementsForTests();
void ResetSettingsCommandForTests();
// The state of each module kept; calling the result puts it back.
std::function<bool()> SnapshotLookupsForTests();
std::function<bool()> SnapshotGeometryForTests();
std::function<bool()> SnapshotNodeResultsForTests();
std::function<bool()> SnapshotMemberForcesForTests();
std::function<bool()> SnapshotDisplacementsForTests();
std::function<bool()> SnapshotSettingsCommandForTests();

// Test seam: the opening of a results file by FCSELR (OPEN73 unless set).
using ResultsFileOpener = void (*)(int number, std::string_view prefix, std::string_view name, std::string_view ext,
                                   FText status);
void SetResultsFileOpenerForTests(ResultsFileOpener opener);
// Test seam: the lines (N 2) and facets (N 4) of deformed members go to
// DRAWER instead of the display (null: the display).
using DeformedDrawer = void (*)(int id, int n, const float* x, const float* y, const float* z, int& status);
void SetDeformedDrawerForTests(DeformedDrawer drawer);
// A line of a deformed member (line type 4).
void DrawDeformedLine(int id, const float* x, const float* y, const float* z, int& status);

}  // namespace frm
