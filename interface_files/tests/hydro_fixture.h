// Hydrodynamic results for the fixture writer: a declarative description of
// floating bodies and their results (body conditions, headings and
// frequencies, first-order results per kind, field points, sections,
// general responses, panels, matrices, second-order pairs) turned into the
// data groups of a results interface file, written by the writers of
// kif_fixture.h in any of the three forms.
//
// Numbering: heading i and frequency j (both from 0, in the order given)
// have the first-order response reference i * nfreq + j + 1, with the
// identifiers i + 1 and j + 1; second-order references follow them. The
// values of every result are those of the functions below, so a test can
// compute what a reader must find.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "interface_files/tests/kif_fixture.h"

namespace kif::fixture {

struct HydroCondition {
  int number = 1;         // reference of its WBODCON record
  int body = 1;           // body number
  double speed = 0;       // forward speed (the triple with code 1)
  bool has_speed = true;  // false: no triple with code 1
};

struct HydroBody {
  int number = 1;
  std::string name, text;               // TDBODNAM; an empty name writes none
  int first_condition = 1;              // reference of its WBODY record; 0 writes none
  std::vector<double> characteristics;  // WBODY words 3 onward (30 words)
};

struct HydroSection {
  int body = 1, counter = 1;
  double label = 1;
};

struct HydroPoint {
  double x = 0, y = 0, z = 0;
};

struct HydroResponse {
  int kind = 6, component = 1, number1 = 1, number2 = 1;
};

struct HydroPanel {
  int panel = 1, part = 1;
};

// A 6 x 6 matrix record: frequency-dependent types (12, 21) are written at
// every frequency (through the reference of heading 0), the others once.
struct HydroMatrix {
  int type = 11;
  int cond1 = 1, cond2 = 1;
  double diagonal = 0;  // not 0: this value on the diagonal, 0 elsewhere
};

// One second-order record: kind (W2EXFDIF, W2EXFSUM, W2MOTDIF, W2MOTSUM),
// condition, the two headings (degrees) and frequencies.
struct HydroPair {
  std::string kind = "W2EXFDIF";
  int cond = 1;
  double heading1 = 0, heading2 = 0, freq1 = 0, freq2 = 0;
  int complex = 1;
  bool first_order_ref = false;  // points to a first-order reference (damage)
};

struct HydroModel {
  bool global = true;  // WGLOBDEF
  double gravity = 9.81, density = 1025, depth_flag = 0, depth = 0;
  std::vector<HydroBody> bodies;
  std::vector<HydroCondition> conditions;  // in file order
  std::vector<double> headings;            // degrees, in file order
  std::vector<double> frequencies;         // rad/s
  // First-order kinds written (W1EXFORC, W1MOTION, W2HDRIFT, W2MDRIFT,
  // W1SFORCE, WFLUIDKN, WGRESPON, W1PANPRE) and their complex flag.
  std::vector<std::string> kinds;
  int complex = 1;
  bool wide = false;  // the first-order results in double-width words
  std::vector<HydroSection> sections;
  std::vector<HydroPoint> points;
  std::vector<HydroResponse> responses;
  std::vector<HydroPanel> panels;
  bool panels_as_wpanpre = false;  // panel pressures under WPANPRE
  std::vector<HydroMatrix> matrices;
  std::vector<HydroPair> pairs;
  std::vector<std::string> date, text;  // DATE and TEXT lines
  std::vector<Group> extra;             // further groups as they stand
  // The values written, when given, in place of the formulas below: of the
  // first-order records (as HydroValue), of the matrices (as
  // HydroMatrixValue, also for matrices with a diagonal) and of the
  // second-order records (as HydroPairValue).
  std::function<double(const std::string& kind, int cond, int i, int j, int item, int comp, bool imag)> value;
  std::function<double(int type, int cond1, int cond2, int j, int e)> matrix_value;
  std::function<double(int p, int comp, bool imag)> pair_value;
};

// The data groups of H in one superelement.
Model HydroResults(const HydroModel& h);

// Value written for component COMP (from 1) of item ITEM (section, point,
// response or panel position from 1; 1 for kinds without items) of KIND,
// for condition COND, heading index I and frequency index J; IMAG the
// imaginary part (0 when the kind's records are real). Kinds without a
// condition (WFLUIDKN) take COND 0.
double HydroValue(const std::string& kind, int cond, int i, int j, int item, int comp, bool imag);
// Element E (from 1) of the matrix of TYPE between COND1 and COND2 at
// frequency index J (0 for frequency-independent types), unless the matrix
// is diagonal.
double HydroMatrixValue(int type, int cond1, int cond2, int j, int e);
// Component COMP of the second-order record P (index in H.pairs).
double HydroPairValue(int p, int comp, bool imag);

}  // namespace kif::fixture
