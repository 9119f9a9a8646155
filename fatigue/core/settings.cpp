// The named settings of the fatigue application with their defaults, and
// the start values of the long-term run parameters.
#include <cmath>
#include <string>

#include "database/settings/zenfor.h"
#include "environment/libraries.h"
#include "environment/tables.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/tables.h"
#include "frame/commands.h"
#include "runtime/text/ftext.h"

namespace sf {

// The list is built once, at the first call, and every caller shares it by reference. Its order is
// the order in which SFINCO creates the settings. An entry without a fourth value takes the length
// 80 from TextDefault; "INTERFACE MODE" asks for 15 instead.
const std::vector<TextDefault>& TextSettings() {
  static const std::vector<TextDefault> v = {
      {"MIN. GAP CONTROL", "NONE", false},
      {"CODE OF PRACTICE", "API-AISC-WSD", false},
      {"FATIGUE CHECK", "AUTO", false},
      {"COORD REF SYSTEM", "CURRENT-SUPERELEMENT", false},
      {"EARTHQUAKE CHECK", "CQC", false},
      {"EARTHQUAKE TYPE ", "FORCE", false},
      {"EARTHQUAKE X-DIR", "", false},
      {"EARTHQUAKE Y-DIR", "", false},
      {"EARTHQUAKE Z-DIR", "", false},
      {"CHECK TYPE", "$NONE", false},
      {"FATIGUE CHECK POINTS", "STRS-PNT", false},
      {"ELEMENT CHECK POSITION", "STRS-PNT", false},
      {"ACCUMULATE FATIGUE RUN", "NONE", false},
      {"DEFAULT SN CURVE", "ZQBC-I", false},
      {"HYDRO PRESSURE", "INACTIVE", false},
      {"WPLANE DEFINED", "NONE", false},
      {"RUN NAME", "NONE", false},
      {"RUN TEXT", "NONE", false},
      {"STRESS FILTER", "SCAN", false},
      {"LOADSET", "$NONE", false},
      {"SUPERELEMENT", "$NONE", false},
      {"WORST MEMBER", "$NONE", true},
      {"WORST JOINT", "$NONE", true},
      {"WORST LOADCASE", "$NONE", true},
      {"INTERFACE MODE", "Unknown", true, 15},
      {"VTF FIL PRFX", "", false},
      {"VTF FIL NAME", "Vergol", false},
      {"VTF FIL EXT", "vtf", false},
      {"VTF FIL NAME STRESS TRANSFER", "VergolStf", false},
      {"VTF FIL NAME USAGE FACTOR", "Vergol", false},
      {"LTR FIL PRFX", "", false},
      {"LTR FIL NAME", "VergolLtr", false},
      {"LTR FIL EXT", "lis", false},
      {"DMP FIL PRFX", "", false},
      {"DMP FIL NAME", "VergolDmp", false},
      {"DMP FIL EXT", "lis", false},
      {"PEX FIL PRFX", "", false},
      {"PEX FIL NAME", "VergolPex", false},
      {"PEX FIL EXT", "lis", false},
  };
  return v;
}

// The values are held as double and narrowed to float only when SFINCO creates the settings, so a
// default keeps about seven significant digits.
const std::vector<NumberDefault>& RealSettings() {
  static const std::vector<NumberDefault> v = {
      {"BRACE TOLERANCE", 0.2617994, false},
      {"MATERIAL FACTOR", 1.15, false},
      {"FREE CAN LENGTH", 0, false},
      {"FREE STUB LENGTH", 0, false},
      {"STUB FRACTION", 1, false},
      {"CAN FRACTION", 0.25, false},
      {"CONE FAB TOLER", 0.005, false},
      {"MINIMUM GAP LENGTH", 0, false},
      {"FATIGUE LIFE", 20, false},
      {"DAMAGE FAILURE CRITERION", 1, false},
      {"FATIGUE EXPOSURE", -1, false},
      {"DEFAULT FATIGUE SF", 1, false},
      {"GLOBAL FPD", 0, false},
      {"UNIT LEN FACTOR", 1, false},
      {"STRESS SCALING FACTOR", 1, false},
      {"WATER DEPTH", 0, false},
      {"WAVE HEIGHT", 0, false},
      {"WAVE LENGTH", 0, false},
      {"CHAR LENGTH", 1, false},
      {"MARSHALL FACTOR", 0.8, false},
      {"THRESHOLD", 0, false},
      {"CONV FACTOR", 0, false},
      {"WORST USAGE", 0, true},
      {"MAX USAGE", 0, true},
      {"MAX FACTOR", 0, false},
      {"MAX SEA USAGE FACTOR", 0, false},
  };
  return v;
}

// Integers share the NumberDefault type with the reals. SFINCO casts each value to int, which
// drops any fraction, so only whole numbers belong here.
const std::vector<NumberDefault>& IntegerSettings() {
  static const std::vector<NumberDefault> v = {
      {"ECCENTRICITY USED", 1, false}, {"STRESS TABLE PHA", 0, false},  {"CUR SUP DIR", 0, false},
      {"STRESS TABLE COM", 0, false},  {"STRESS FORMAT", 0, false},     {"FORCE FORMAT", 3, false},
      {"MOTION FORMAT", 3, false},     {"EXCEEDENCE LEVELS", 11, true}, {"COMMON REF SYSTEM", 0, false},
      {"PRINT SEC TBL", 1, true},      {"WORST POSITION", 1, true},     {"ELEMENTS SO FAR", 0, true},
      {"MEMBERS SO FAR", 0, true},     {"JOINTS SO FAR", 0, true},      {"LOADCASES SO FAR", 0, true},
      {"MODES SO FAR", 0, true},
  };
  return v;
}

// SFINCO uses each number as a position in a table of 200 entries, so a type added here must lie
// between 1 and 200, and the array size must grow with it.
const std::array<int, 10>& TreatedElementTypes() {
  static const std::array<int, 10> t = {20, 21, 24, 25, 26, 28, 30, 31, 32, 33};
  return t;
}

}  // namespace sf

// SFINIT comes here for a new database only, once the common directory and its tables exist. For
// an old one the run parameters are read back from their stored records instead.
void SFINCO(int& status) {
  status = 0;
  auto reset = [](bool r) { return r ? "RESET" : " "; };
  // The padding fixes the length of the text handed over: "NONE" goes in as 4 characters and 76
  // blanks, and an empty default as 80 blanks.
  for (const sf::TextDefault& s : sf::TextSettings()) DADETC(s.key, FPadded(s.value, s.length), reset(s.reset), status);
  for (const sf::NumberDefault& s : sf::RealSettings())
    DADERC(s.key, static_cast<float>(s.value), reset(s.reset), status);
  for (const sf::NumberDefault& s : sf::IntegerSettings())
    DADEIC(s.key, static_cast<int>(s.value), reset(s.reset), status);

  float phases[24];
  // 24 equal steps of a full circle in radians, computed in double before narrowing: i = 6 gives
  // pi/2 and i = 23 gives 345 degrees. The full turn is left out because it repeats phase 0.
  for (int i = 0; i < 24; ++i) phases[i] = static_cast<float>(2.0 * M_PI * i / 24.0);
  // One array serves two settings: "WATER PLANE" takes the first 4 zeros and "WPLANE COOR" all 9,
  // so its size must cover the larger.
  const float zeros[9] = {};
  const float minimum[3] = {2.5f, 2.5f, 2.5f}, global[3] = {1, 1, 1}, bending[2] = {1, 1};
  float shell[24];
  // The same six factors are repeated four times to fill the 24 values; g = 2, for example, fills
  // indices 12 to 17.
  for (int g = 0; g < 4; ++g) {
    const float group[6] = {1.5f, 1, 1.5f, 1, 1, 1};
    std::copy(group, group + 6, shell + 6 * g);
  }
  DACHRA("PHASE ANGLES", 24, phases, 1, status);
  DACHRA("WATER PLANE", 4, zeros, 1, status);
  DACHRA("WPLANE COOR", 9, zeros, 1, status);
  DACHRA("MINIMUM SCF", 3, minimum, 1, status);
  DACHRA("GLOBAL SCF", 3, global, 1, status);
  DACHRA("BENDING SCF FAC", 2, bending, 1, status);
  DACHRA("SHELL SCF", 24, shell, 1, status);

  // These go straight into the session's run parameters, not into named settings. They reach the
  // database when SaveModelDatabase writes the definition record at the end of the start.
  sf::RunParameters& p = sf::RunPar();
  p.lt_return_periods = {0.5f, 1, 5, 20, 50};
  p.lt_scf_applied = false;
  // SFDMXX builds its directory titles from the same ten labels.
  for (int k = 0; k < 10; ++k) p.component_labels[static_cast<size_t>(k)].set(sf::kComponentLabels[k]);
  // This count must agree with the number of exponents listed below, as the return period count
  // must with the five periods above.
  p.lt_exponent_count = 5;
  p.lt_exponents = {2, 4, 6, 7, 8};
  p.lt_probability_weibull_fit = true;
  p.lt_return_period_count = 5;
  p.lt_return_weibull_fit = true;
  p.lt_level_count = 10;
  p.factor_limit_compression = 1;
  p.factor_limit_tension = 1;

  // The outcome of these four calls stays in st and does not touch status, so it cannot stop the
  // start.
  int st = 0;
  EFDSET(st);
  EFLSNA(st);
  EFLSNB(st);
  EFLWST(st);

  DACHIC("DISP WI LEFT", 49);
  DACHIC("DISP WI RIGH", 120);
  DACHIC("DISP WI BOTT", 1);
  DACHIC("DISP WI TOP ", 70);

  frm::DefineSettings(status);

  // Entry t holds t for a treated type and 0 for the others: type 20 is stored at index 19, and
  // index 21 (type 22) stays 0. A type is thus treated when its entry equals its position counted
  // from 1.
  int elements[200] = {};
  for (int t : sf::TreatedElementTypes()) elements[t - 1] = t;
  DACHIA("VERGOL ELEMENTS", 200, elements, 1, status);
}
