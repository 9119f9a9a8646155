/*
 * Writes the default settings from tables held inside one function: the environment library's
 * first, then the single values, the integer lists and the real lists. The kind of a single
 * setting chooses the call that stores it, while each list is written with the length of its
 * vector. The first refusal ends the run, so the order of the tables decides which settings exist
 * after a failure.
 */
#include "response/store/settings.h"

#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/tables.h"
#include "response/store/store_internal.h"

namespace {

// kRealList1 is a single real that is kept as a list of one value; the other kinds have a call of
// their own for single values.
enum class Kind { kText, kInt, kReal, kRealList1 };

struct Single {
  const char* key;
  Kind kind;
  // Used by kText alone and null for the other kinds, which take their default from the value
  // below.
  const char* text;
  // Integers are held here as floats and cast back when stored. That is exact up to 16777216, so
  // 21600 comes back unchanged, but a larger default or SCRATCH_RIF could be rounded.
  float value;
};

}  // namespace

void RSINCD(int scratch_rif, int& status) {
  // The status of EFDSET is passed on as it is, whereas a refusal further down gives 1.
  EFDSET(status);
  if (status != 0) return;
  // Not static, because one entry depends on the SCRATCH_RIF of this call.
  const Single singles[] = {
      {"BODY NAME", Kind::kText, "COMMON", 0},
      {"DISPLAY ID RVaS", Kind::kText, "", 0},
      {"DISPLAY ID RVaC", Kind::kText, "", 0},
      {"DISPLAY ID Body", Kind::kText, "", 0},
      {"DISPLAY ID Absc", Kind::kText, "Wave Direction", 0},
      {"DISPLAY ID Plane", Kind::kText, "XZ Plane", 0},
      {"DISPLAY ID Order", Kind::kText, "First Order", 0},
      {"DISPLAY ID 2ndType", Kind::kText, "Surface", 0},
      {"SCRATCH RIF", Kind::kInt, nullptr, static_cast<float>(scratch_rif)},
      {"MULTIPLE BODY", Kind::kInt, nullptr, 0},
      {"SMOOTHING", Kind::kInt, nullptr, 0},
      {"AVERAGING", Kind::kInt, nullptr, 1},
      {"SEA STATE DUR", Kind::kInt, nullptr, 21600},
      {"REMOVE MAD", Kind::kInt, nullptr, 4},
      {"BODY ON PLOT", Kind::kInt, nullptr, 1},
      {"ORDINATE VALUES", Kind::kInt, nullptr, 1},
      {"ORDINATE UNITS", Kind::kInt, nullptr, 1},
      {"SECOND ORDER FIXED", Kind::kInt, nullptr, 1},
      {"SECOND ORDER SUMX", Kind::kInt, nullptr, 1},
      {"SECOND ORDER DIFX", Kind::kInt, nullptr, 1},
      {"DISPLAY ID DoF", Kind::kInt, nullptr, 1},
      {"DISPLAY ID LSeq", Kind::kInt, nullptr, 1},
      {"DISPLAY ID USeq", Kind::kInt, nullptr, 1},
      {"DISPLAY ID Elem", Kind::kInt, nullptr, 11},
      {"TOLER FROUDE", Kind::kReal, nullptr, 0.0005f},
      {"RVAR CONTOUR LOW", Kind::kReal, nullptr, -1.0f},
      {"RVAR CONTOUR HIGH", Kind::kReal, nullptr, 1.0f},
      {"RVAR CONTOUR STEP", Kind::kReal, nullptr, 0.2f},
      {"DISPLAY ID Prob", Kind::kReal, nullptr, 0.5f},
      {"DISPLAY ID WavDir", Kind::kRealList1, nullptr, 0.0f},
      {"DISPLAY ID WavDi1", Kind::kRealList1, nullptr, 0.0f},
      {"DISPLAY ID WavDi2", Kind::kRealList1, nullptr, 0.0f},
      {"DISPLAY ID WavDi3", Kind::kRealList1, nullptr, 0.0f},
      {"DISPLAY ID WavDi4", Kind::kRealList1, nullptr, 0.0f},
      {"DISPLAY ID Fixval", Kind::kReal, nullptr, 1.0f},
      {"STRUCT ORIENT", Kind::kReal, nullptr, 0.0f},
  };
  for (const Single& s : singles) {
    int st = 0;
    switch (s.kind) {
      case Kind::kText: DADETC(s.key, FPadded(s.text, 72), " ", st); break;
      case Kind::kInt: DADEIC(s.key, static_cast<int>(s.value), " ", st); break;
      case Kind::kReal: DADERC(s.key, s.value, " ", st); break;
      // The address of the one value serves as an array of length 1, written at position 1.
      case Kind::kRealList1: DACHRA(s.key, 1, &s.value, 1, st); break;
    }
    if (st != 0) {
      status = 1;
      return;
    }
  }
  struct IntList {
    const char* key;
    std::vector<int> values;
  };
  // The vector lengths matter, as they set how many positions are written: ten for most lists, one
  // for "SPEED_REDUCT". Zeros fill the places after the last real entry, as in 2, 4, 6, 8, 10
  // followed by five zeros.
  const IntList ints[] = {
      {"MAX_CO_SPEC", std::vector<int>(10, 0)},
      {"MAX_RE_SPEC", std::vector<int>(10, 0)},
      {"MAX_ST_RESP", std::vector<int>(10, 0)},
      {"FORWARD SPEED", {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"L_T_PROBABILITY", {2, 4, 6, 8, 10, 0, 0, 0, 0, 0}},
      {"SPEED_REDUCT", {0}},
  };
  for (const IntList& l : ints) {
    int st = 0;
    DACHIA(l.key, static_cast<int>(l.values.size()), l.values.data(), 1, st);
    if (st != 0) {
      status = 1;
      return;
    }
  }
  struct RealList {
    const char* key;
    std::vector<float> values;
  };
  // "RETURN PERIOD" fills five positions only, the other three lists ten each with one repeated
  // value.
  const RealList reals[] = {
      {"LOWER FREQ", std::vector<float>(10, 0.1f)},
      {"UPPER FREQ", std::vector<float>(10, 1.0f)},
      {"CHAR LENGTH", std::vector<float>(10, 1.0f)},
      {"RETURN PERIOD", {1, 5, 10, 50, 100}},
  };
  for (const RealList& l : reals) {
    int st = 0;
    DACHRA(l.key, static_cast<int>(l.values.size()), l.values.data(), 1, st);
    if (st != 0) {
      status = 1;
      return;
    }
  }
}

void RSDSET(int scratch_rif, int& status) { RSINCD(scratch_rif, status); }
