// What the hotspot and element row printers share: the value slots, the
// number texts, the K-factors, the wave data of a worst sea state, the
// visiting order of table USE and the record output.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/reports/layouts.h"
#include "fatigue/reports/results_print.h"

namespace sf::rows {

// 32 numeric and 32 text slots (13 characters): numeric slot i holds i and
// text slots are blank until a record fills them. A numeric slot may hold
// the overflow mark instead of a number (fatigue/reports/overflow.h).
struct Slots {
  std::array<float, kSlots> num{};
  std::array<bool, kSlots> mark{};
  std::array<std::string, kSlots> text{};
  Slots();
  void N(int k, float v) { num[static_cast<size_t>(k - 1)] = v; }
  // A value derived from a usage factor: none, the factor overflowed, is
  // the mark.
  void Derived(int k, std::optional<float> v);
  void T(int k, std::string_view t);
};

// The USE records in the visiting order of PRIORITY: "WSS" the highest
// worst-sea-state factor first, "FEL" stored order, else the highest usage
// factor first. The sorting state is left as set.
std::vector<int> VisitingOrder(std::string_view priority);

// The three K-factor texts of a record (a setting "SHELL SCF" stands in
// for three factors of 0 or less); ORIENT 3 at most 8 characters, else a
// blank in front, at most 9.
std::array<std::string, 3> KFactorTexts(std::array<float, 3> scf, int orient);

// The wave data of worst sea state SEA (from 1) of environment E.
struct SeaWave {
  std::string statistics, shape, spreading;  // 9 characters each
  std::string height, period, direction;
};
SeaWave WaveOfSeaState(const WaveEnvironment& e, int sea, int orient);

// The short element type ("FQUS24" ...; blank for another type).
std::string ShortType(int type);
// The fatigue life of a usage factor; none when the factor overflowed.
std::optional<float> FatigueLife(float design_life, float factor);
// Whether VALUE passes RANGE with LIMITS (BELOW includes the limit).
bool InRange(const ResultPrint& job, float value);

// Puts the value slots of a record at their places and ends it; false when
// the reader stopped the printout.
bool EndRecord(int table, const ResultLayout& layout, const Slots& slots, int orient);

// A text (cut to WIDTH) or a real into field FIELD of line LINE.
void PutText(int table, int line, int field, std::string_view text, int width);
void PutReal(int table, int line, int field, float value);
// A usage factor into a field: an overflowed one as the field's mark.
void PutUsage(int table, int line, int field, float value);
// The overflow mark into a field.
void PutMark(int table, int line, int field);
// The S-N curve name of usage-factor record REC (the setting "DEFAULT SN
// CURVE" when table USE has no such field).
std::string SnCurveName(int rec);

// The closing line of "*" of the orientation's record width.
void Stars(int table, int orient);
// A free line of 79 characters; false when the reader stopped.
bool Line(int table, std::string_view text);

// The header lines shared by both printers after their own: status,
// design life, calculation method and spectra, a blank line and a new
// page. PAD is the width of the label column.
bool CommonHeader(int table, const ResultPrint& job, int pad);

// How the rows of a print are laid out besides their records.
struct RowFormat {
  int orient = 2;        // the setting "PRINT ORIENT"
  bool wss = false;      // priority WSS: the worst sea state and its waves shown
  bool full = false;     // format FULL: the lines after a record's first
  bool weibull = false;  // the run's Weibull parameters shown
};

// The usage factor of record REC of table USE: that of the worst sea state
// (WSS) or of the whole scatter diagram.
float UsageFactor(int rec, bool wss);

// The values of a USE record that every result row shows.
struct RowValues {
  float factor = 0, cycles = 0;
  std::optional<float> life;  // none when the factor overflowed
  bool fail = false;
  std::string status;              // "*FAIL*" or " PASS "
  std::string sea;                 // the worst sea state's number (WSS)
  SeaWave wave;                    // and its wave data
  std::string sn;                  // S-N curve
  std::array<std::string, 3> k;    // K-factor texts
  std::array<float, 3> weibull{};  // Weibull parameters
};
RowValues ReadRowValues(int rec, const ResultPrint& job, const RowFormat& format);

// The usage fields of a wide-and-long record after its name fields, from
// field F + 1 on (F advanced): with the worst sea state its number, wave
// data, factor, life and cycles; else the status, factor, life and cycles.
void WideUsage(int table, int& f, bool wss, const RowValues& v);

// An entry of a print: the row of USE record REC, or the free line NOTE
// when it is not empty. OBJECT is the element's MEM record, or the USE
// record of a hotspot's own point; POINT 0 the hotspot's own point (or an
// element), 1 and 2 its points at t/2 and 3t/2. BLANK_BEFORE puts a blank
// line before the row.
struct RowEntry {
  int rec = 0;
  int object = 0;
  int point = 0;
  bool blank_before = false;
  std::string note;
};

// What tells an element print from a hotspot print: the records it shows,
// its header block and where its columns go.
class ColumnPolicy {
 public:
  virtual ~ColumnPolicy() = default;
  // The objects printed, plural ("elements").
  virtual std::string_view Noun() const = 0;
  // Checks its tables, lists the entries of the run whose usage factor
  // passes the range of JOB and writes the header block; false when there
  // is nothing to print (after its message) or the reader stopped.
  virtual bool Begin(int table, const ResultPrint& job, const RowFormat& format, std::vector<RowEntry>& entries) = 0;
  // Puts the fields of the row of ENTRY with VALUES and fills SLOTS.
  virtual void Put(int table, const ResultPrint& job, const RowFormat& format, const RowEntry& entry,
                   const RowValues& values, Slots& slots) = 0;
  // The count lines after the rows; false when the reader stopped.
  virtual bool Summary(int table, int printed, int failed, int failed_points) = 0;
};

// The result rows of the current run in the columns of COLUMNS: the
// header, a record per entry, the counts of printed and failed objects
// (points other than a hotspot's own counted apart) and the closing stars.
void PrintRows(int table, const ResultPrint& job, const ResultLayout& layout, ColumnPolicy& columns, int& status);
// A count line: LABEL padded to WIDTH, then N.
bool CountLine(int table, std::string_view label, int width, int n);

}  // namespace sf::rows
