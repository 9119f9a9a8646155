/*
 * Runs the dialogs that create earthquake damping functions, earthquake spectra and wave spreading
 * functions, and that change the last. Each command receives an action text and either fills the
 * dialog with defaults or stored values, checks a new name, or reads the dialog and stores the
 * function. The two earthquake commands share one routine driven by a constant description, while
 * spreading functions have their own load and store steps. Store writes all kinds to the same
 * function table, where the type text tells them apart. Directions are degrees in the dialog and
 * radians in the database.
 */
#include "environment/functions_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/readers.h"
#include "environment/access.h"
#include "environment/env_internal.h"
#include "environment/helpers.h"
#include "environment/keyed_rows.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

// Compares without trailing blanks and returns a position counted from 1, or -1 when the key is
// not found. COUNT may be larger than the list; the search stops at the shorter of the two.
int EFLOCT(std::string_view key, std::span<const std::string> list, int count) {
  const int n = std::min(count, static_cast<int>(list.size()));
  for (int i = 0; i < n; ++i)
    if (FTrim(list[static_cast<std::size_t>(i)]) == FTrim(key)) return i + 1;
  return -1;
}

namespace {

using env::AskAgain;

constexpr int kMaxPoints = 201;
constexpr int kMaxDirections = 360;

std::string FunctionType(int a) {
  const env::Field nam = env::Lookup("FUN.NAM"), typ = env::Lookup("FUN.TYP");
  return env::GetText(nam.tab, a, typ.fld, 16);
}

int FunctionRecord(std::string_view name) {
  const env::Field nam = env::Lookup("FUN.NAM");
  return env::FindByName(nam.tab, nam.fld, name);
}

// Besides the message it asks line mode for the values again through XSNTRY, so callers need only
// return their failure status.
void AlreadyExists(std::string_view name, std::string_view type) {
  MSGPUT("Function $$$$$$$$$$$$ already exists");
  MSGTXT(FTrim(name));
  MSGPUT("as function type: $$$$$$$$$$$$$$$$");
  MSGTXT(FTrim(type));
  MSGUSE(2);
  XSNTRY(1);
}

// "...+Nam+Acc": refuses the name of a stored function.
int CheckNew() {
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st != 0) return 1;
  // The blank prefix takes functions of every type, because a name must be unique across the whole
  // function table and not just within its kind. The search covers the first 1000 names.
  const std::vector<std::string> names = env::NameList("FUN.NAM", "", 1000);
  if (EFLOCT(name, names, static_cast<int>(names.size())) == -1) return 0;
  AlreadyExists(name, FunctionType(FunctionRecord(name)));
  return 1;
}

// The rows of a two-column table (none when it was emptied), sorted by
// ascending abscissa (the values move with theirs). False when a column
// cannot be read.
bool ReadRows(const char* xid, const char* yid, int room, std::vector<float>& x, std::vector<float>& y) {
  // Columns of different length are refused, since the sort and the store pair abscissa and
  // ordinate by position.
  if (!ui::GetRealColumn(xid, x, room) || !ui::GetRealColumn(yid, y, room) || x.size() != y.size()) return false;
  const int n = static_cast<int>(x.size());
  std::vector<int> c(x.size()), index(x.size());
  // The sort is skipped for an emptied table; the caller tells that case by the empty vectors and
  // reports it itself.
  if (n > 0) EFISRK(1, n, x.data(), y.data(), c.data(), index.data());
  return true;
}

// The message of a table without rows.
AskAgain NotStored(std::string_view first, std::string_view second) {
  MSGPUT(first);
  MSGPUT(second);
  MSGUSE(2);
  return AskAgain::kNo;
}

// Stores the control data of function NAME (made when missing) and, with
// any rows, its abscissas and ordinates.
void Store(std::string_view name, std::string_view type, std::string_view text, std::string_view abscissa,
           std::string_view ordinate, float par, const std::vector<float>& x, const std::vector<float>& y) {
  // The three texts travel as one string of 216 characters: description, abscissa label and
  // ordinate label, 72 each. LoadSpreading relies on this order when it takes the first 72 as the
  // description.
  std::string t = FPadded(type, 16), texts = FPadded(text, 72) + FPadded(abscissa, 72) + FPadded(ordinate, 72);
  int scale[2] = {1, 1}, npar = 1, st = 0;
  EFPFUN("PUT", name, FText(t), FText(texts), scale, npar, &par, st);
  // The points follow only when the control data went in without error. Constant damping and
  // cosine-power spreading pass empty vectors, because their single parameter defines them
  // completely.
  if (st == 0 && !x.empty()) EFGFRD(name, static_cast<int>(x.size()), x.data(), y.data(), st);
}

// What sets one earthquake command apart from the other. The alternatives and types run in
// parallel, so the position of the choice made in the dialog also selects the type text stored; an
// empty third alternative means there are only two.
struct Earthquake {
  const char* routine;
  const char* code;  // "EqD" or "EqS"
  const char* initial;
  std::array<std::string_view, 3> alternatives;
  std::array<const char*, 3> types;
  const char* what;  // the second line of the empty-table message
};
constexpr Earthquake kDamping = {"EFCEQD",
                                 "EqD",
                                 "Constant",
                                 {"Constant", "Frequency Dependent", ""},
                                 {"EQU-DMP-CON", "EQU-DMP-FRQ", ""},
                                 "earthquake damping function is not stored"};
constexpr Earthquake kSpectrum = {"EFCEQS",
                                  "EqS",
                                  "Displacement",
                                  {"Acceleration", "Displacement", "Velocity"},
                                  {"EQU-SPC-ACC", "EQU-SPC-DIS", "EQU-SPC-VEL"},
                                  "earthquake spectrum is not stored"};

AskAgain StoreEarthquake(const Earthquake& e) {
  std::string name(8, ' '), text(72, ' '), type(20, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  // The name is checked here again, so that storing cannot overwrite an existing function even if
  // the name check was not run before.
  if (st != 0 || FunctionRecord(name) != -1) return AskAgain::kYes;
  XSGTXT("Descr", FText(text), st);
  if (st == 0) XSGALT("Type", FText(type), st);
  if (st != 0) return AskAgain::kYes;
  const int count = e.alternatives[2].empty() ? 2 : 3;
  // The match counts from 1, hence the m - 1 when the type is picked below; a result under 1 means
  // no alternative was recognised. For a spectrum, "Displacement" gives 2 and so "EQU-SPC-DIS".
  const int m =
      WFABBR(FTrim(type), std::span<const std::string_view>(e.alternatives.data(), static_cast<std::size_t>(count)));
  if (m < 1) return AskAgain::kYes;
  std::vector<float> x, y;
  // Only the damping description has a constant kind, so the address is compared as well as the
  // choice: choice 1 of a spectrum is "Acceleration", which needs a table.
  if (&e == &kDamping && m == 1) {
    float coeff = 0;
    XSGREA("Coeff", coeff, st);
    if (st != 0) return AskAgain::kYes;
    Store(name, e.types[0], text, "Angular frequency", "Density", coeff, x, y);
    return AskAgain::kStored;
  }
  if (!ReadRows("Freq", "Value", kMaxPoints, x, y)) return AskAgain::kYes;
  if (x.empty()) return NotStored("No wave frequencies specified. The", e.what);
  // For a tabulated function the parameter holds the number of points, whereas constant damping
  // keeps its coefficient there. A reader must therefore know the type before using the parameter.
  Store(name, e.types[static_cast<std::size_t>(m - 1)], text, "Angular frequency", "Density",
        static_cast<float>(x.size()), x, y);
  return AskAgain::kStored;
}

void RunEarthquake(const Earthquake& e, FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  // The code completes the action texts, so "EqD" answers to "Cre+EqD+Upd", "Cre+EqD+Nam+Acc" and
  // "Cre+EqD+Acc".
  const std::string cre = std::string("Cre+") + e.code;
  if (act == cre + "+Upd") {
    int st = 0;
    XSPALT("Type", e.initial, st);
    if (st == 0) XSUNDF("Freq", st);
    if (st == 0) XSUNDF("Value", st);
    status = st != 0 ? 1 : 0;
  } else if (act == cre + "+Nam+Acc") {
    status = CheckNew();
  } else if (act == cre + "+Acc") {
    status = env::AcceptStatus(StoreEarthquake(e));
  } else {
    env::Illegal(e.routine, act);
    status = 1;
  }
}

constexpr std::array<std::string_view, 2> kSpreadingTypes = {"Cosine Power", "User Defined"};

// The directions of a user-defined spreading function: each once within
// the setting "TOLER DIR DEG", told to the hundredth of a degree.
float DirectionTolerance() { return RealSetting("TOLER DIR DEG", 0.005f); }
constexpr int kDirectionDecimals = 2;

int SpreadingDefaults() {
  int st = 0;
  XSPALT("Type", kSpreadingTypes[0], st);
  // Cosine power is the default type and 2 its default power; the description and the table
  // columns start out undefined.
  if (st == 0) XSPINT("Power", 2, st);
  for (const char* key : {"Descr", "Dir", "Weight"})
    if (st == 0) XSUNDF(key, st);
  return st != 0 ? 1 : 0;
}

// The directions (degrees) and weights stored of the user-defined
// spreading function of record A, as LoadSpreading shows them.
std::vector<env::KeyedRow> StoredSpreading(int a) {
  const env::Field nam = env::Lookup("FUN.NAM"), par = env::Lookup("FUN.PAR"), frq = env::Lookup("FUN.FRQ"),
                   amp = env::Lookup("FUN.AMP");
  float p = 0;
  env::GetReals(nam.tab, a, par.fld, &p, 1);
  // The parameter is the point count kept as a real, so it is rounded to the nearest integer. The
  // clamp bounds the vectors below whatever the record holds: -3 gives 0 and 500 gives 360.
  const int n = std::clamp(static_cast<int>(std::lround(p)), 0, kMaxDirections);
  std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  int kx = n, ky = n;
  if (n > 0) {
    DEDYAR(JGET, nam.tab, a, frq.fld, 1, kx, x);
    DEDYAR(JGET, nam.tab, a, amp.fld, 1, ky, y);
  }
  std::vector<env::KeyedRow> rows;
  // The loop stops at the shortest of the expected count and the two counts read back, so a row
  // always has both its direction and its weight. Radians become degrees here: 1.5708 is shown as
  // 90.
  for (int i = 0; i < std::min({n, kx, ky}); ++i)
    rows.push_back({x[static_cast<std::size_t>(i)] * static_cast<float>(180.0 / std::numbers::pi),
                    y[static_cast<std::size_t>(i)], 0.0f});
  return rows;
}

int LoadSpreading() {
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st != 0) return 1;
  const int a = FunctionRecord(name);
  if (a == -1) {
    MSGPUT("Wave spreading function $$$$$$$$ does not exist");
    MSGTXT(FTrim(name));
    MSGUSE(2);
    return 1;
  }
  const std::string type = FunctionType(a);
  const env::Field nam = env::Lookup("FUN.NAM"), par = env::Lookup("FUN.PAR"), txt = env::Lookup("FUN.TXT");
  float p = 0;
  env::GetReals(nam.tab, a, par.fld, &p, 1);
  // Here the parameter is the power itself, and the table columns are set undefined because this
  // type has no points. The user-defined branch does the reverse.
  if (FTrim(type) == "WAV-SPR-COS") {
    XSPALT("Type", kSpreadingTypes[0], st);
    if (st == 0) XSPINT("Power", static_cast<int>(std::lround(p)), st);
    if (st == 0) XSUNDF("Dir", st);
    if (st == 0) XSUNDF("Weight", st);
  } else if (FTrim(type) == "WAV-SPR-USER") {
    std::vector<float> x, y;
    for (const env::KeyedRow& r : StoredSpreading(a)) {
      x.push_back(r.w);
      y.push_back(r.a);
    }
    const int n = static_cast<int>(x.size());
    int stored = 0;
    XSPALT("Type", kSpreadingTypes[1], st);
    if (st == 0) XSUNDF("Power", st);
    if (st == 0) XSPRVC("Dir", x.data(), n, stored, st);
    if (st == 0) XSPRVC("Weight", y.data(), n, stored, st);
  } else {
    // A name that belongs to another kind of function cannot be edited in this dialog; the message
    // tells which type it has.
    AlreadyExists(name, type);
    return 1;
  }
  if (st != 0) return 1;
  // The field is read as three texts of 72 characters, of which only the first, the description,
  // goes back into the dialog. The two axis labels are written anew on each store.
  std::string texts(3 * 72, ' ');
  int nused = 0, nchar = 0;
  DSCAR1(JGET, nam.tab, a, txt.fld, texts.data(), 72, 3, nused, nchar);
  XSPTXT("Descr", texts.substr(0, 72), st);
  return st != 0 ? 1 : 0;
}

AskAgain StoreSpreading(bool create) {
  std::string name(8, ' '), text(72, ' '), type(20, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st == 0) XSGTXT("Descr", FText(text), st);
  if (st == 0) XSGALT("Type", FText(type), st);
  if (st != 0) return AskAgain::kYes;
  const int m = WFABBR(FTrim(type), kSpreadingTypes);
  if (m < 1) return AskAgain::kYes;
  const int a = FunctionRecord(name);
  // Refuses both mismatches at once: creating a name that exists, and changing one that does not.
  if (create == (a != -1)) return AskAgain::kYes;
  // A change keeps a function of another kind as it is.
  if (!create && !FTrim(FunctionType(a)).starts_with("WAV-SPR")) {
    AlreadyExists(name, FunctionType(a));
    return AskAgain::kYes;
  }
  std::vector<float> x, y;
  if (m == 1) {
    int power = 0;
    XSGINT("Power", power, st);
    if (st != 0) return AskAgain::kYes;
    Store(name, "WAV-SPR-COS", text, "Wave direction", "Density", static_cast<float>(power), x, y);
    return AskAgain::kStored;
  }
  if (!ReadRows("Dir", "Weight", kMaxDirections, x, y)) return AskAgain::kYes;
  if (x.empty()) return NotStored("No wave directions specified", "The wave spreading function is not stored");
  // Each direction once: a row typed at a stored direction replaces the
  // stored row.
  std::vector<env::KeyedRow> given, stored;
  for (std::size_t i = 0; i < x.size(); ++i) given.push_back({x[i], y[i], 0.0f});
  // Stored rows are joined only when the function was user-defined already. A cosine-power record
  // holds its power in the parameter, which must not be taken for a point count.
  if (!create && FTrim(FunctionType(a)) == "WAV-SPR-USER") stored = StoredSpreading(a);
  // Both sets of rows are still in degrees at this point, as the tolerance is, so the join has to
  // come before the conversion to radians.
  const env::JoinedRows joined = env::JoinTypedRows(stored, given, DirectionTolerance());
  // A repeated direction ends the accept before anything is written, and kNo means the values are
  // not asked for again.
  if (joined.repeated) {
    env::RefuseRepeated(
        "Direction", *joined.repeated, kDirectionDecimals,
        {create ? "The wave spreading function is not stored" : "The wave spreading function is not changed"});
    return AskAgain::kNo;
  }
  // The vectors are refilled from the joined rows, so the count stored as the parameter is that of
  // the joined table and not of the rows typed. A direction of 90 degrees is stored as 1.5708.
  x.clear();
  y.clear();
  for (const env::KeyedRow& r : joined.rows) {
    x.push_back(r.w * static_cast<float>(std::numbers::pi / 180.0));
    y.push_back(r.a);
  }
  Store(name, "WAV-SPR-USER", text, "Wave direction", "Density", static_cast<float>(x.size()), x, y);
  // Replaced rows are reported after the store, once the join has been handed to the database.
  env::SayReplaced(joined.replaced, kDirectionDecimals);
  return AskAgain::kStored;
}

}  // namespace

void EFCEQD(FText action, int& status) { RunEarthquake(kDamping, action, status); }

void EFCEQS(FText action, int& status) { RunEarthquake(kSpectrum, action, status); }

void EFKWSF() {
  // The tolerance is handed over as a function and not as a number, so the setting is read when
  // the function is called, not when the table is declared.
  ui::KeyTable({{"Dir", [] { return static_cast<double>(DirectionTolerance()); }, kDirectionDecimals}}, {"Weight"});
}

void EFCWSF(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act == "Cre+WSF+Upd" || act == "Cha+WSF+Upd") {
    status = SpreadingDefaults();
  } else if (act == "Cha+WSF+Nam+Fil") {
    status = env::PutNameList("Name", env::NameList("FUN.NAM", "WAV-SPR", 1000));
  } else if (act == "Cha+WSF+Nam+Upd") {
    status = LoadSpreading();
  } else if (act == "Cre+WSF+Nam+Acc") {
    status = CheckNew();
  } else if (act == "Cre+WSF+Acc" || act == "Cha+WSF+Acc") {
    // One routine serves both accepts; the start of the action tells it whether the name must be
    // new or must exist.
    status = env::AcceptStatus(StoreSpreading(act.starts_with("Cre")));
  } else {
    env::Illegal("EFCWSF", act);
    status = 1;
  }
}
