// Helpers shared by the computations of the response statistics: the
// current data set kept and restored, settings of one data set, dialog
// values, blank-padded texts, and the removal of temporary objects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/settings/readers.h"
#include "runtime/text/ftext.h"

namespace resp::compute {

inline constexpr int kGridPoints = 201;
inline constexpr float kPi = 3.14159265f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.295776f;

// Notes the current data set on construction and makes it current again
// on destruction; Common() makes the common area (data set 1) current.
class DataSetGuard {
 public:
  DataSetGuard();
  ~DataSetGuard();
  DataSetGuard(const DataSetGuard&) = delete;
  DataSetGuard& operator=(const DataSetGuard&) = delete;
  int noted() const { return noted_; }
  void Common() const;
  void Restore() const;

 private:
  int noted_ = 0;
};

// The current data-set number (at least 1).
int CurrentDataSet();

// Element POS (from 1) of a real or integer list setting; FALLBACK when the
// list or the element is missing.
float RealAt(std::string_view key, int pos, float fallback = 0.0f);
int IntAt(std::string_view key, int pos, int fallback = 0);
void SetIntAt(std::string_view key, int pos, int value);
inline float Real(std::string_view key) { return RealSetting(key); }
inline int Int(std::string_view key) { return IntSetting(key); }
// The list setting KEY from its first element (at most MAX values).
std::vector<float> Reals(std::string_view key, int max);
std::vector<int> Ints(std::string_view key, int max);

// Dialog values (false when the value cannot be read).
bool GetText(std::string_view key, std::string& text, int len);
bool GetReal(std::string_view key, float& value);
bool GetInt(std::string_view key, int& value);
bool GetReals(std::string_view key, std::vector<float>& values, int room);
// The columns of a table, an emptied one read as no rows: ui::GetRealColumn
// and its kin (ui/appif.h).
bool GetTexts(std::string_view key, std::vector<std::string>& texts, int width, int room);

// TEXT without trailing blanks and NUL characters.
std::string Trimmed(std::string_view text);
// The first three letters of TEXT equal PREFIX.
bool Begins(std::string_view text, std::string_view prefix);

// The 201-point grid from the setting "LOWER FREQ" to "UPPER FREQ" of data
// set DATASET.
void Grid(int dataset, float* grid);

// The control data of transfer function NAME (TRCACC) and its distinct
// directions and Froude numbers (TRFDFR, at most 360 each); false when the
// store refuses (after its report).
struct TfControl {
  std::string type = std::string(16, ' ');
  std::string text = std::string(3 * 72, ' ');
  int cpx = 1;
  float depth = 0.0f;
};
bool GetTfControl(std::string_view name, TfControl& c);
bool GetTfPairs(std::string_view name, std::vector<float>& dirs, std::vector<float>& fros);

// Transfer-function type of drift forces.
bool IsDrift(std::string_view type);

// Removes the function NAME (table FUN of the current directory), the
// transfer function NAME with its data records (TRC/TRD), the long-term
// response NAME (LTC/LTD) or the long-term fatigue calculation NAME
// (FAC/FAD); nothing happens when it is missing.
void DeleteFunction(std::string_view name);
void DeleteTransferFunction(std::string_view name);
void DeleteLongTerm(std::string_view name);
void DeleteFatigue(std::string_view name);

// A stored long-term response or long-term fatigue that a CHANGE replaces:
// while the new result is computed under its name, the old control record
// (with its data records) is held under a name that no result takes. Once
// Stands(true) is called and a new result of the name exists, the old one
// is deleted when the object goes; otherwise what the computation stored
// under the name is deleted and the old record gets its name back, so that
// a refused CHANGE leaves the result as it was.
class KeptResult {
 public:
  enum class Kind { kLongTerm, kFatigue };
  KeptResult(Kind kind, std::string_view name);
  ~KeptResult();
  KeptResult(const KeptResult&) = delete;
  KeptResult& operator=(const KeptResult&) = delete;
  void Stands(bool stands) { stands_ = stands; }

 private:
  Kind kind_;
  std::string name_;
  bool kept_ = false, stands_ = false;
};

// The 201 ordinates of a user spectrum of M points (ascending X, Y)
// interpolated on 201 equidistant frequencies between its ends: GRID and
// ORD.
void UserGrid(int m, const float* x, const float* y, float* grid, float* ord);

}  // namespace resp::compute
