// DEFINE: the settings dialogs of the response statistics.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "response/app/commands.h"
#include "response/app/commands_internal.h"
#include "runtime/messages/messag.h"
#include "settings_dialogs/setdlg.h"
#include "ui/appif.h"

namespace {

// The Ident as the settings-dialog helpers take it.
std::string Id(std::string_view ident) { return FPadded(ident, 12); }

// The order counts: Presentation tests the position returned for this list against 1, so "Single"
// must stay first.
constexpr std::array<std::string_view, 2> kBodies = {"Single", "All"};
constexpr std::array<std::string_view, 5> kAbscissa = {"Angular Frequency", "Period", "Wave Length",
                                                       "Encounter Frequency", "Ordinary Frequency"};
constexpr std::array<std::string_view, 3> kOrdinate = {"Amplitude", "Phase Amplitude", "Real Imaginary"};
constexpr std::array<std::string_view, 2> kUnits = {"Radians", "Degrees"};
constexpr std::array<std::string_view, 4> kSecond = {"First Direction", "Second Direction", "Difference", "Sum"};

// One choice of the presentation dialog: the item IDENT, the setting KEY behind it and the texts
// it may take.
struct Option {
  const char* ident;
  const char* key;
  std::span<const std::string_view> alts;
  bool optional;  // a missing item is passed over
};
const Option kOptions[] = {
    {"SimBod", "BODY ON PLOT", kBodies, false},        {"AbsAxi", "ABSCISSA AXIS", kAbscissa, false},
    {"OrdVal", "ORDINATE VALUES", kOrdinate, false},   {"OrdUni", "ORDINATE UNITS", kUnits, true},
    {"SOFixed", "SECOND ORDER FIXED", kSecond, false}, {"SOSumX", "SECOND ORDER SUMX", kSecond, false},
    {"SODifX", "SECOND ORDER DIFX", kSecond, false},
};
const std::pair<const char*, const char*> kContours[] = {
    {"ConLow", "RVAR CONTOUR LOW"}, {"ConHigh", "RVAR CONTOUR HIGH"}, {"ConStep", "RVAR CONTOUR STEP"}};
const std::pair<const char*, const char*> kConstants[] = {{"Grav", "GRAVITY"},
                                                          {"Dens", "WATER DENSITY"},
                                                          {"HsTol", "TOLERANCE HS"},
                                                          {"TzTol", "TOLERANCE TZ"},
                                                          {"FrTol", "TOLERANCE FR"}};

// Puts each setting under its item and stops at the first failure; the items before it stay
// filled.
int FillReals(std::initializer_list<std::pair<const char*, const char*>> items) {
  for (const auto& [ident, key] : items) {
    int st = 0;
    DAFLGR(Id(ident), key, st);
    if (st != 0) return 1;
  }
  return 0;
}

// The reverse of FillReals over the same kind of pairs. V only completes the DAFLCR call; its
// value is not used here.
int StoreReals(std::initializer_list<std::pair<const char*, const char*>> items) {
  for (const auto& [ident, key] : items) {
    int st = 0;
    float v = 0;
    DAFLCR(Id(ident), key, v, st);
    if (st != 0) return 1;
  }
  return 0;
}

// One value of a per-data-set list under IDENT, or the item into it.
int FillListValue(const char* ident, const char* key, int pos) {
  float v[10] = {};
  int n = 0, st = 0;
  DAGERA(key, 10, 1, n, v, st);
  // The list has ten places, one for each data set number. POS 3 shows v[2]; a number outside 1 to
  // 10 shows 0, as does a place the read left unset.
  XSPREA(ident, pos >= 1 && pos <= 10 ? v[pos - 1] : 0.0f, st);
  return st == 0 ? 0 : 1;
}

// The frequency range of data set POS from "Low" and "Upp": a lower bound
// not below the upper one is refused and changes nothing.
int StoreFrequencyRange(int pos) {
  float low = 0, upp = 0;
  int st = 0;
  XSGREA("Low", low, st);
  if (st == 0) XSGREA("Upp", upp, st);
  if (st != 0) return 1;
  // The negated less-than refuses equal bounds (0.5 and 0.5) and a NaN as well. Both bounds are
  // checked before either is stored, which keeps the old range whole on a refusal.
  if (!(low < upp)) {
    resp::cmd::Say({"Upper frequency must be greater than lower frequency", "The frequency range is not changed"}, 2);
    return 1;
  }
  DACHRA("LOWER FREQ", 1, &low, pos, st);
  if (st == 0) DACHRA("UPPER FREQ", 1, &upp, pos, st);
  return st == 0 ? 0 : 1;
}

// The values of a list before its first zero, under IDENT (undefined when
// none).
template <class T>
int FillLeading(const char* ident, const char* key) {
  // Zero marks the end of a list: 10, 50, 0, 100 fills the item with 10 and 50 only.
  T v[10] = {};
  int n = 0, st = 0;
  if constexpr (std::is_same_v<T, int>)
    DAGEIA(key, 10, 1, n, v, st);
  else
    DAGERA(key, 10, 1, n, v, st);
  // The loop tests the count before the value, which keeps the index inside the ten places even
  // when all of them are nonzero.
  int k = 0;
  while (k < std::clamp(n, 0, 10) && v[k] != T(0)) ++k;
  st = 0;
  int stored = 0;
  if (k == 0)
    XSUNDF(ident, st);
  else if constexpr (std::is_same_v<T, int>)
    XSPIVC(ident, v, k, stored, st);
  else
    XSPRVC(ident, v, k, stored, st);
  return st == 0 ? 0 : 1;
}

// Five values of IDENT (zeros where none; an emptied table has none) into
// the list KEY.
template <class T>
void StoreFive(const char* ident, const char* key, std::initializer_list<std::string_view> refused) {
  // Starts as zeros so that unused places overwrite old entries: 10 and 50 are stored as 10, 50,
  // 0, 0, 0, and FillLeading then stops at the third.
  T v[5] = {};
  int count = 0, st = 0;
  if constexpr (std::is_same_v<T, int>)
    XSGIVC(ident, v, 5, count, st);
  else
    XSGRVC(ident, v, 5, count, st);
  // The message does not end the store: the five places are written all the same, and the status
  // of PCDEFF stays 0.
  if (ui::ColumnStatus(st, count) != 0) resp::cmd::Say(refused, 2);
  st = 0;
  if constexpr (std::is_same_v<T, int>)
    DACHIA(key, 5, v, 1, st);
  else
    DACHRA(key, 5, v, 1, st);
}

// One walk over the options serves both directions: an accept stores each item, an update shows
// each setting. The contour levels come last and are reached only when no option has failed.
int Presentation(bool accept) {
  for (const Option& o : kOptions) {
    int st = 0, ialt = 0;
    if (accept)
      DAFLGT(Id(o.ident), o.key, 0, o.alts, ialt, st);
    else
      DAPALT(Id(o.ident), o.key, 0, o.alts, st);
    // Status -1 is passed over for an optional row, and only ORDINATE UNITS is marked so; for the
    // other rows it aborts like any nonzero status.
    if (st == -1 && o.optional) continue;
    if (st != 0) return 1;
    // The pointers are equal for the first row, as O refers to the table itself. Choosing "Single"
    // clears the state MBody and sets SBody; otherwise the two change places.
    if (accept && o.ident == kOptions[0].ident) {
      const std::string single = FPadded("SBody", 72), multiple = FPadded("MBody", 72);
      int stored = 0;
      XSPTVC("ClrAppState", (ialt == 1 ? multiple : single).data(), 72, 1, stored, st);
      XSPTVC("SetAppState", (ialt == 1 ? single : multiple).data(), 72, 1, stored, st);
    }
  }
  return accept ? StoreReals({kContours[0], kContours[1], kContours[2]})
                : FillReals({kContours[0], kContours[1], kContours[2]});
}

}  // namespace

void PCDEFF(FText action, int& status) {
  status = 0;
  const std::string act = resp::cmd::Act(action);
  int ds = 0;
  // Only the frequency range depends on the data set: its lists are indexed by this number, while
  // the other lists are read and stored at position 1.
  GETCDR(ds);
  int st = 0;
  if (act == "Def+Con+Upd") {
    status = FillReals({kConstants[0], kConstants[1], kConstants[2], kConstants[3], kConstants[4]});
  } else if (act == "Def+Con+Acc") {
    status = StoreReals({kConstants[0], kConstants[1], kConstants[2], kConstants[3], kConstants[4]});
  } else if (act == "Def+Frq+Upd") {
    status = FillListValue("Low", "LOWER FREQ", ds);
    if (status == 0) status = FillListValue("Upp", "UPPER FREQ", ds);
  } else if (act == "Def+Frq+Acc") {
    status = StoreFrequencyRange(ds);
  } else if (act == "Def+LTP+Upd") {
    status = FillLeading<int>("Prob", "L_T_PROBABILITY");
  } else if (act == "Def+LTP+Acc") {
    StoreFive<int>("Prob", "L_T_PROBABILITY",
                   {"The user may only define 5 probability levels which",
                    "will be used in calculation of long term probabilities"});
  } else if (act == "Def+Pre+Upd") {
    status = Presentation(false);
  } else if (act == "Def+Pre+Acc") {
    status = Presentation(true);
  } else if (act == "Def+ReP+Upd") {
    status = FillLeading<float>("Period", "RETURN PERIOD");
  } else if (act == "Def+ReP+Acc") {
    StoreFive<float>(
        "Period", "RETURN PERIOD",
        {"The user may only define 5 return periods which", "will be used in the print of long term probabilities"});
  } else if (act == "Def+SpR+Upd") {
    // The speed reduction in force, so that an unchanged accept keeps it.
    int on = 0, n = 0;
    // ON starts at 0 and the status of this read is dropped, so a setting that cannot be read does
    // not by itself abort the update.
    DAGEIA("SPEED_REDUCT", 1, 1, n, &on, st);
    st = 0;
    XSPLOG("SpRed", on != 0 ? 1 : 0, st);
  } else if (act == "Def+SpR+Acc") {
    int on = 0;
    XSGLOG("SpRed", on, st);
    if (st != 0) {
      status = 1;
      return;
    }
    // Any nonzero answer is stored as 1, so the setting takes the same two values that the update
    // shows.
    const int v = on != 0 ? 1 : 0;
    DACHIA("SPEED_REDUCT", 1, &v, 1, st);
  } else if (act == "Def+SOr+Upd") {
    status = FillReals({{"StrOri", "STRUCT ORIENT"}});
  } else if (act == "Def+SOr+Acc") {
    float v = 0;
    XSGREA("StrOri", v, st);
    // A failed read returns before the store and leaves the orientation as it was.
    if (st != 0) {
      status = 1;
      return;
    }
    DACHRC("STRUCT ORIENT", v);
  } else {
    resp::cmd::Illegal("PCDEFF", act);
    status = 1;
  }
}
