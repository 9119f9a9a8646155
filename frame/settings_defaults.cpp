// The settings of the settings command's groups that no other module
// defines, with their defaults (listed in frame/README.md).
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "frame/commands.h"
#include "runtime/text/wf_padded.h"

namespace {

// One row for DADEIC. DefineSettings walks the whole table, so a new integer setting needs only a
// new row in kIntegers.
struct Integer {
  const char* key;
  int value;
};

struct Real {
  const char* key;
  float value;
};

// Options take the value of their first text, switches are off.
constexpr Integer kIntegers[] = {
    {"CALC HYDRO METHOD", 0},  {"INCL VMIS CHECK", 0},      {"SECT CAPA CHECK", 0},     {"STABIL CAP CHECK", 0},
    {"ELAST CAPA ONLY", 0},    {"SECTION OVERWRITE", 0},    {"GEOMETRY VALIDITY", 0},   {"JOINT TYPE VER", 0},
    {"CONCEPT READ", 0},       {"POSITION BOTHSIDE", 0},    {"BEAM SPLIT STUCT", 0},    {"BEAM SPLIT SECTION", 0},
    {"LRFD USE FC", 1},        {"LRFD SCT H2", 1},          {"EXTREME FIBRE", 1},       {"PARAM SCF LIMITS", 0},
    {"RING STIFF EFF", 0},     {"RNG STIFF PAR", 0},        {"UNSTIFF SADDLE", 0},      {"SADDLE CROWN MAX", 0},
    {"SCF CHORD BRACE", 0},    {"SCF INFLUENCE METHOD", 0}, {"SN THICKNESS EFFECT", 0}, {"LOAD NAME CONV", 0},
    {"NAMED SET READ", 0},     {"STRESS TBL FORMAT", 0},    {"TENSION LABEL", 0},       {"LOADCASE NAME", 0},
    {"LABEL ALIGNMENT", 0},    {"COLOR CODING", 0},         {"COLCOD NOFLEV", 9},       {"COLCOD VALUE", 1},
    {"COLCOD LEGEND", 1},      {"PRINT ALTERNATIVE", 0},    {"PUNCH CHK DATA", 0},      {"RESULT MEMB PRES", 0},
    {"RESULT PRINT SUM", 0},   {"RESULT ELEMENT PRINT", 0}, {"RESULT DISPL PRES", 0},   {"SUPPORT REACTION PRINT", 0},
    {"MEMBER REDESIGN", 0},    {"MEMBER RED STYP", 0},      {"MEMBER RED RESTORE", 0},  {"MEMBER RED OPTIMIZE", 0},
    {"RESULT SUM OPTION", 0},  {"RESULT FORCE COMP", 1},    {"RESULT FORCE SEARCH", 1}, {"FORCE TABLE PHA", 0},
    {"DIAGRAM SPLIT", 1},      {"REACTION SUM OPTION", 0},  {"REACTION FORCE COMP", 1}, {"REACTION FORCE SEARCH", 1},
    {"REACTION TABLE PHA", 0}, {"MEMBER RED ANTSEC", 0},
};

// The colour limits descend, as the colour coding requires.
constexpr Real kReals[] = {
    {"MERGE FRACTION", 0.5f}, {"REF EMOD KSI", 29000}, {"REF EMOD MPA", 210000}, {"ACTIVE BRACE FOOT", 0},
    {"CCLIM ONE", 1.0f},      {"CCLIM TWO", 0.9f},     {"CCLIM THREE", 0.8f},    {"CCLIM FOUR", 0.7f},
    {"CCLIM FIVE", 0.6f},     {"CCLIM SIX", 0.5f},     {"CCLIM SEVEN", 0.4f},    {"CCLIM EIGHT", 0.3f},
    {"CCLINE WIDTH", 3.0f},   {"JOINT REAC PHASE", 0}, {"MEMBER RED TARGET", 1}, {"GLOBAL FAB TOL", 0},
};

// Key and default text of each colour, nine of them against the eight CCLIM limits in kReals. The
// bound is fixed at 9: a tenth row needs a larger bound, while a removed row would still compile
// and leave null pointers for FPadded to read.
constexpr const char* kColourKeys[9][2] = {
    {"COLOR ONE", "RED"},      {"COLOR TWO", "ORANGE"}, {"COLOR THREE", "YELLOW"},
    {"COLOR FOUR", "GREEN"},   {"COLOR FIVE", "CYAN"},  {"COLOR SIX", "MAGENTA"},
    {"COLOR SEVEN", "VIOLET"}, {"COLOR EIGHT", "BLUE"}, {"COLOR NINE", "ANTI-BACKGROUND"},
};

// One array setting whose elements all start with the same value; size is the element count, so 8
// and 1.5f give eight elements of 1.5.
struct Array {
  const char* key;
  int size;
  float value;
};

constexpr Array kArrays[] = {{"LRFD RES FACTORS", 23, 1.0f}, {"MIN SCF SEPARATE", 8, 1.5f}};

}  // namespace

void frm::DefineSettings(int& status) {
  for (const Integer& i : kIntegers) DADEIC(i.key, i.value, " ", status);
  for (const Real& r : kReals) DADERC(r.key, r.value, " ", status);
  // The texts are padded to 18 characters. The longest, ANTI-BACKGROUND, has 15, so a new colour
  // text must stay within 18 to fit.
  for (const auto& c : kColourKeys) DADETC(c[0], FPadded(c[1], 18), " ", status);
  for (const Array& a : kArrays) {
    // An array whose key DAKEYX already reports is skipped, so a repeated call does not write the
    // defaults over the values it holds.
    if (DAKEYX("RA", a.key)) continue;
    const std::vector<float> v(static_cast<std::size_t>(a.size), a.value);
    // A local status keeps a successful array from clearing an earlier error; when several arrays
    // fail, the status of the last one is returned.
    int st = 0;
    DACHRA(a.key, a.size, v.data(), 1, st);
    if (st != 0) status = st;
  }
}
