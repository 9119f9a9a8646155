/*
 * Prints environment data as tables: constant damping, wave spectra, spreading functions, the
 * Nordenstrom model, scatter diagrams and S-N curves. The routines read a record from the
 * database, define a table through the local Table wrapper, and send lines and fields to it until
 * done or until PTSTOP tells that the reader stopped. WSPFUN and SNCURV are called in steps, mode
 * 1 to open, mode 2 per item and mode 3 to delete, and keep the table number in env::KeptState
 * between the calls. The others do their work in one call.
 */
#include "environment/prints.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/env_internal.h"
#include "environment/moments.h"
#include "environment/spreading.h"
#include "environment/tables.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace {

struct Column {
  // The explanation is what the nomenclature can show for the field; in a Table the position in
  // the vector, counted from 1, is the field number used by Real, Int and Text.
  std::string name, explanation;
  const char* type;
  int width, decimals;
};

// A table being printed: its number, and the status of the last call.
struct Table {
  // There is no destructor that deletes the table, so it outlives this object until Delete or
  // PTDELT is called. WSPFUN and SNCURV depend on this between their modes. Each print call
  // overwrites st, so an earlier failure is lost unless it is looked at in time.
  std::string name;
  int id = 0;
  int st = 0;

  // Defines nothing; SNCURV uses it to attach to a table that is already open.
  Table() = default;
  // Defines the table afresh (mode 3) with HEADINGS and the fields of
  // record line 1, and activates it.
  Table(std::string_view table, const std::vector<std::string>& headings, const std::vector<Column>& columns)
      : name(table) {
    PTSTRT();
    int exists = 0;
    PTDTAB(name, 3, id, exists, st);
    // A table left from an earlier printout under the same name is deleted and the definition
    // tried again, so old columns cannot mix with the new ones.
    while (exists == 1) {
      PTDELT(name, st);
      PTDTAB(name, 3, id, exists, st);
    }
    for (const std::string& h : headings) PTTHDR(id, FPadded(h, 72), st);
    PTBREC(id, st);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Column& c = columns[i];
      const int f = static_cast<int>(i) + 1;
      PTDFLD(id, 1, f, c.name, FPadded(c.explanation, 72), c.type, st);
      PTFWID(id, 1, f, c.width, c.decimals, st);
    }
    PTEREC(id, st);
    PTETAB(id, st);
    PTATAB(name, id, st);
    if (st != 0) prt::ReportFailure(name, "PTATAB", st);
  }
  // A free line; false when the reader stopped the printout.
  bool Line(std::string_view text) {
    PTPLIN(id, FPadded(text, 72), st);
    // Callers must pass a false result on at once, since it is their signal to leave the printout.
    return !PTSTOP();
  }
  bool Blank(int n = 1) {
    for (int i = 0; i < n; ++i)
      if (!Line(" ")) return false;
    return true;
  }
  // Ends the record being filled.
  bool End() {
    PTPEND(id, st);
    return !PTSTOP();
  }
  void Real(int field, float v) { PTPRVA(id, 1, field, v, st); }
  void Int(int field, int v) { PTPIVA(id, 1, field, v, st); }
  void Text(int field, std::string_view v) { PTPCVA(id, 1, field, v, st); }
  void Room(int lines, int option) { PTRESV(id, lines, option, st); }
  void NewPage() { PTNPAG(id, 2, st); }
  void Nomenclature() { PTNOMP(id, st); }
  void Delete() {
    int s = 0;
    PTDELT(name, s);
  }
};

// V written by FORM ("Pretty" with 3 digits, or a format) in WIDTH
// characters, left- or right-adjusted.
std::string Number(float v, std::string_view form, int width, bool right) {
  // The buffer has at least one character even for a width of zero or less, while WFRTOC is still
  // given the width as asked.
  std::string t(static_cast<std::size_t>(std::max(width, 1)), ' ');
  int len = 0;
  WFRTOC(v, right ? "R" : "Left", form, 3, FText(t), width, len);
  return t;
}

std::string Whole(int v, std::string_view adjust, int width) {
  std::string t(static_cast<std::size_t>(std::max(width, 1)), ' ');
  int len = 0;
  WFITOC(v, adjust, FText(t), width, len);
  return t;
}

// LINE with TEXT written from column COLUMN (from 1).
void Put(std::string& line, int column, std::string_view text) {
  // Text already in these columns is overwritten, and a shorter line is first filled up with
  // blanks. Putting 10 characters at column 43 of a line of 41 makes it 52 long, with column 42
  // blank.
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// Trims before cutting, so a blank description gives an empty string, which the callers take as no
// description.
std::string Description(std::string_view text, std::size_t most) {
  const std::string_view t = FTrim(text);
  return std::string(t.substr(0, std::min(t.size(), most)));
}

struct Function {
  bool ok = false;
  // Both strings need their full length before the call, because EFPFUN writes into them in place.
  // The longest type names used here, such as WAV-SPC-OCHIHUBB, take all 16 characters.
  std::string type = std::string(16, ' '), text = std::string(216, ' ');
  float par[10] = {};
  int npar = 0;
};

// ROOM goes in as the number of parameters wanted and must not exceed the 10 places of par.
// Parameters not delivered stay 0; the caller must test ok before using the rest.
Function Fetch(std::string_view name, int room) {
  Function f;
  int scale[2] = {0, 0}, st = 0;
  f.npar = room;
  EFPFUN("GET", name, FText(f.type), FText(f.text), scale, f.npar, f.par, st);
  f.ok = st == 0;
  return f;
}

}  // namespace

// ---- constant damping ----

void EQUDAM(int destination, std::string_view name, std::string_view description, const float* par, int& status) {
  status = 0;
  const std::string descr = Description(description, 72);
  std::vector<std::string> headings = {"Print of constant damping: " + std::string(FTrim(name))};
  // The page heading holds 44 characters of the description at most; with destination 1 the whole
  // of it is repeated in the body.
  if (!descr.empty()) headings.push_back(descr.substr(0, 44));
  Table t("EQUDAM", headings, {{"Freq", "Dummy text string", "E", 10, 3}});
  // The printing sits in a lambda so that its early returns still come to the Delete below. A stop
  // by the reader is not passed on: the status stays 0.
  auto run = [&] {
    if (destination == 1) {
      if (!t.Blank() || !t.Line("Print of constant damping function: " + std::string(FTrim(name)))) return;
      if (!descr.empty() && !t.Line(descr)) return;
    }
    if (!t.Blank(2)) return;
    std::string line = "Damping as fraction of critical damping: ";
    // PAR(1) is printed as it stands, as a fraction and not as a percentage.
    Put(line, 43, Number(par[0], "Pretty", 10, false));
    if (!t.Line(line)) return;
    t.Blank();
  };
  run();
  t.Delete();
}

// ---- wave spectra ----

namespace {

struct SpectrumKind {
  const char* type;
  const char* heading;
  std::vector<Column> columns;
  // Must have one entry for each entry of columns, in the same order: WSPFUN defines the fields
  // from the one and fills them from the other.
  std::vector<int> par;  // PAR indices (from 1) of the fields from 4 on
};

// The table drives both the headings of mode 1 and the values of mode 2. The general gamma entry,
// with {5, 6}, shows that indices may skip: field 4 gets PAR(5) and field 5 gets PAR(6), while
// PAR(4) is not printed.
const std::vector<SpectrumKind>& SpectrumKinds() {
  static const std::vector<SpectrumKind> kinds = {
      {"WAV-SPC-OCHIHUBB",
       "Ochi-Hubble Wave Spectra",
       {{"HsS", "Significant wave height of swell-part", "F", 6, 3},
        {"TpS", "Peak period of swell-part", "F", 6, 3},
        {"GammS", "Shape parameter of swell-part", "E", 9, 3},
        {"HsW", "Significant wave height of wind-part", "F", 6, 3},
        {"TpW", "Peak period of wind-part", "F", 6, 3},
        {"GammW", "Shape parameter of wind-part", "E", 9, 3}},
       {4, 5, 6, 7, 8, 9}},
      {"WAV-SPC-JONSWAP",
       "Jonswap Wave Spectra",
       {{"OmgP", "Angular peak frequency", "F", 6, 3},
        {"Alhpa", "Slope parameter", "E", 9, 3},
        {"Gamma", "Peak enhancement factor", "F", 7, 3},
        {"SigmaA", "Left width", "F", 7, 3},
        {"SigmaB", "Right width", "F", 7, 3}},
       {4, 5, 6, 7, 8}},
      {"WAV-SPC-PM", "Pierson-Moskowitz Wave Spectra", {{"OmgP", "Angular peak frequency", "F", 6, 3}}, {4}},
      {"WAV-SPC-ISSC", "ISSC Wave Spectra", {{"OmgP", "Angular peak frequency", "F", 6, 3}}, {4}},
      {"WAV-SPC-GAMMA",
       "General Gamma Wave Spectra",
       {{"L-para", "L-parameter", "F", 6, 3}, {"N-para", "N-parameter", "F", 6, 3}},
       {5, 6}},
      {"WAV-SPC-TH",
       "Thorsethaugen Wave Spectra",
       {{"OmgP", "Angular peak frequency", "F", 6, 3}, {"Tp", "Peak period", "F", 6, 3}},
       {4, 5}},
      {"WAV-SPC-USER", "User-Specified Wave Spectra", {}, {}},
  };
  return kinds;
}

// The result points into the static table and stays valid for the rest of the run. An unknown type
// gives null, and WSPFUN then prints the three common fields alone.
const SpectrumKind* KindOf(std::string_view type) {
  for (const SpectrumKind& k : SpectrumKinds())
    if (FTrim(type) == k.type) return &k;
  return nullptr;
}

}  // namespace

// Mode 1 fixes the columns from the type of the spectrum named there, so the spectra printed by
// mode 2 before the next mode 1 must be of that same type. A spectrum that cannot be fetched is
// passed over with status 0; -1 means that the reader stopped or that the mode is unknown.
void WSPFUN(int mode, std::string_view name, int& status) {
  status = 0;
  const Function f = Fetch(name, 9);
  if (!f.ok) return;
  const SpectrumKind* kind = KindOf(f.type);
  if (mode == 1) {
    std::vector<Column> columns = {{"Name", "Name of the wave spectrum", "A", 8, 0},
                                   {"Hs", "Significant wave height", "E", 9, 3}};
    // The ISSC spectrum is given by its mean period, so field 3 changes its name and meaning for
    // this type; the value still comes from PAR(3).
    if (FTrim(f.type) == "WAV-SPC-ISSC")
      columns.push_back({"T1", "Mean period", "F", 7, 3});
    else
      columns.push_back({"Tz", "Zero upcrossing period", "F", 7, 3});
    std::vector<std::string> headings;
    if (kind) {
      headings.push_back(kind->heading);
      columns.insert(columns.end(), kind->columns.begin(), kind->columns.end());
    }
    Table t("WSPFUN", headings, columns);
    // Mode 2 has no Table object and finds the open table through this number.
    env::KeptState().wspfun_table = t.id;
    t.Nomenclature();
    if (PTSTOP() || !t.Blank(2)) {
      status = -1;
      return;
    }
    t.NewPage();
    return;
  }
  if (mode == 3) {
    int st = 0;
    PTDELT("WSPFUN", st);
    return;
  }
  if (mode != 2) {
    status = -1;
    return;
  }
  const int table = env::KeptState().wspfun_table;
  int st = 0;
  PTPCVA(table, 1, 1, FPadded(name, 8), st);
  PTPRVA(table, 1, 2, f.par[1], st);
  PTPRVA(table, 1, 3, f.par[2], st);
  if (kind)
    for (std::size_t i = 0; i < kind->par.size(); ++i)
      PTPRVA(table, 1, 4 + static_cast<int>(i), f.par[kind->par[i] - 1], st);
  PTPEND(table, st);
  if (PTSTOP()) status = -1;
}

// ---- spreading function ----

namespace {

constexpr int kMaxDirections = 360;

// Abscissas and ordinates of function NAME, all of them (up to 360).
void AllPoints(std::string_view name, std::vector<float>& x, std::vector<float>& y) {
  // X and Y come back with equal lengths, and both empty when the function is missing or has no
  // points.
  const env::Field nam = env::Lookup("FUN.NAM"), frq = env::Lookup("FUN.FRQ"), amp = env::Lookup("FUN.AMP");
  const int a = env::FindByName(nam.tab, nam.fld, name);
  x.clear();
  y.clear();
  if (a == -1) return;
  int n = 0, m = 0;
  DEDYNE(nam.tab, a, frq.fld, n);
  DEDYNE(nam.tab, a, amp.fld, m);
  // The shorter of the two stored arrays decides, so that an abscissa is not paired with an
  // ordinate that does not exist.
  n = std::clamp(std::min(n, m), 0, kMaxDirections);
  x.resize(static_cast<std::size_t>(n));
  y.resize(static_cast<std::size_t>(n));
  if (n == 0) return;
  int kx = n, ky = n;
  DEDYAR(JGET, nam.tab, a, frq.fld, 1, kx, x);
  DEDYAR(JGET, nam.tab, a, amp.fld, 1, ky, y);
}

}  // namespace

// The table is opened before the function is fetched, so a missing function leaves a printout with
// headings but no rows. The table is not deleted here.
void WSFUNC(std::string_view name, int orient, float spacing) {
  Table t("WSFUNC", {"Wave Spreading Functions"},
          {{"Name", "Name of the wave spreading function", "A", 8, 0},
           {"Direction", "Relative wave direction", "F", 9, 3},
           {"Weight", "Weight of the wave direction", "E", 10, 3},
           {"Description", "Description of the wave spreading function", "A", orient == 1 ? 70 : 40, 0}});
  if (!t.Blank(2)) return;
  t.NewPage();
  const Function f = Fetch(name, 3);
  if (!f.ok) return;
  std::vector<float> x, y;
  // A cosine function is stored by its power, so its directions are laid out here from -90 to 90
  // degrees and EFCOSW gives the weights. Other types are printed from their stored points.
  if (FTrim(f.type) == "WAV-SPR-COS") {
    if (!env::SpacingShown(name, spacing)) return;
    // A spacing of 30 degrees gives 180 / 30 + 1 = 7 directions.
    const long n = std::min<long>(std::lround(180.0 / spacing) + 1, kMaxDirections);
    const double step = spacing * std::numbers::pi / 180.0;
    for (long i = 0; i < n; ++i) x.push_back(static_cast<float>(-std::numbers::pi / 2 + static_cast<double>(i) * step));
    // When the spacing does not divide 180 the last direction would miss the end. With 25 degrees
    // there are 8 directions, and the last moves from 85 to 90.
    x.back() = static_cast<float>(std::numbers::pi / 2);
    y.assign(x.size(), 0.0f);
    float sum = 0;
    EFCOSW(static_cast<int>(std::lround(f.par[0])), x.data(), static_cast<int>(x.size()), y.data(), sum);
  } else {
    AllPoints(name, x, y);
  }
  const std::string description = Description(f.text.substr(0, 72), orient == 1 ? 70 : 40);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Name and description belong to the function as a whole and appear in its first row only.
    if (i == 0) {
      t.Text(1, FPadded(name, 8));
      t.Text(4, description);
    }
    t.Real(2, static_cast<float>(x[i] * 180.0 / std::numbers::pi));
    t.Real(3, y[i]);
    if (!t.End()) return;
  }
}

// ---- Nordenstrom model ----

void NORMOD(std::string_view name, float gravity, int& status) {
  status = 0;
  float length = 1.0f;
  int dst = 0;
  // The characteristic length is read outside the "EF" directory. "EF" must be set again before
  // the lookups that follow, and it is still set when the routine returns.
  EFSDIR("RESET", dst);
  DAGERC("CHAR LENGTH", length);
  EFSDIR("EF", dst);
  const env::Field nam = env::Lookup("WST.NAM"), txt = env::Lookup("WST.TXT"), prm = env::Lookup("WST.PAR");
  const int a = env::FindByName(nam.tab, nam.fld, name);
  if (a == -1) return;
  const std::string text = env::GetText(nam.tab, a, txt.fld, 72);
  std::vector<float> par(215, 0.0f);
  env::GetReals(nam.tab, a, prm.fld, par.data(), 215);
  // Takes an index counted from 1, while the direct uses of par below count from 0: whole(4) reads
  // par[3]. Counts are stored as reals and rounded back to integers.
  auto whole = [&](int i) { return static_cast<int>(std::lround(par[static_cast<std::size_t>(i - 1)])); };
  // At most 20 visual periods are taken. Their rows of five values start at par[15], so the last
  // one ends at par[114], well within the 215 read.
  const int ntv = std::clamp(whole(4), 0, 20), nhs = whole(5), ntz = std::clamp(whole(6), 0, 1000), dist = whole(7),
            nsd = whole(8);
  const std::string descr = Description(text, 72);
  // The name and the description are put in as column titles of a table without data rows. The
  // second column is at least one wide, as the description may be empty.
  Table t("NORMOD", {"Wave statistic using", "Nordenstroems model"},
          {{std::string(FTrim(name)) + " :", " ", "A", 10, 0},
           {descr.empty() ? " " : descr, " ", "A", std::max(1, static_cast<int>(descr.size())), 0}});
  auto run = [&]() -> bool {
    if (!t.Blank(2)) return false;
    t.NewPage();
    if (!t.Blank(2)) return false;
    // The five lines asked for are the title, its underline, the two heading lines and a first
    // row, which keeps a heading from standing alone.
    t.Room(5, 1);
    if (!t.Line("Parameters of Distributions of Visual Wave Heigths (Hv):") || !t.Line(std::string(56, '=')) ||
        !t.Line(" Period Tv    Prob(Tv)      H0       HC-H0      Gamma") ||
        !t.Line("-----------  ----------  --------  ---------  ---------"))
      return false;
    auto fixed = [](float v) { return Number(v, "(F7.3)", 7, true); };
    for (int i = 0; i < ntv; ++i) {
      const float* row = &par[15 + 5 * static_cast<std::size_t>(i)];
      std::string line;
      Put(line, 3, fixed(row[0]));
      // With three decimals a small probability such as 0.0004 would show as 0.000, so values up
      // to 0.001 are written with an exponent. That form is wider and starts one column earlier.
      if (row[1] > 0.001f)
        Put(line, 15, fixed(row[1]));
      else
        Put(line, 14, Number(row[1], "(1PE10.3)", 10, true));
      Put(line, 26, fixed(row[2]));
      Put(line, 37, fixed(row[3]));
      Put(line, 48, fixed(row[4]));
      if (!t.Line(line)) return false;
    }
    // Eleven lines is the length of this block in its longer, log-normal form, with the blanks and
    // the row of values included; the next block asks for its ten lines in the same way.
    t.Room(11, 1);
    if (!t.Blank(2) || !t.Line("Relationship, Zero Upcrossing Period (Tz) & Visual Period (Tv):") ||
        !t.Line(std::string(63, '=')) || !t.Blank())
      return false;
    if (dist == 0) {
      if (!t.Line("     Probability Distribution of Tz is Normal")) return false;
    } else if (!t.Line("     Probability Distribution of Tz: Log-Normal") ||
               !t.Line("     Standard Formula Used         : Tz = AT * Tv**BT")) {
      return false;
    }
    if (!t.Blank() || !t.Line("NumbOf Tz  NumbOf SD  Cond Coeff     AT        BT") ||
        !t.Line("---------  ---------  ----------  --------  --------"))
      return false;
    std::string line;
    Put(line, 1, Whole(ntz, "C", 9));
    Put(line, 12, Whole(nsd, "C", 9));
    Put(line, 24, fixed(par[14]));
    Put(line, 35, fixed(par[12]));
    Put(line, 45, fixed(par[13]));
    if (!t.Line(line)) return false;
    t.Room(10, 1);
    if (!t.Blank(2) || !t.Line("Significant Wave Heights (Hs) and Wave Height Limitation:") ||
        !t.Line(std::string(57, '=')) || !t.Blank() || !t.Line("     Standard Formula Used: Hs = AH * Hv**BH") ||
        !t.Blank() || !t.Line("NumbOf Hs  Max Value  Steepness     AH        BH") ||
        !t.Line("---------  ---------  ---------  --------  --------"))
      return false;
    line.clear();
    Put(line, 1, Whole(nhs, "C", 9));
    Put(line, 13, fixed(par[8]));
    Put(line, 24, fixed(par[11]));
    Put(line, 34, fixed(par[9]));
    Put(line, 44, fixed(par[10]));
    if (!t.Line(line)) return false;
    // One element more than needed keeps the arrays from being empty when a count is zero, so
    // data() can be handed on.
    std::vector<float> tv(static_cast<std::size_t>(std::max(ntv, 1)), 0.0f), tz(static_cast<std::size_t>(ntz + 1)),
        hlim(static_cast<std::size_t>(ntz + 1));
    for (int i = 0; i < ntv; ++i) tv[static_cast<std::size_t>(i)] = par[15 + 5 * static_cast<std::size_t>(i)];
    float step = 0;
    if (ntz > 0 && ntv > 0)
      EFNORD(ntz, ntv, static_cast<float>(dist), static_cast<float>(nsd), length, par[14], par[11], gravity, par[12],
             par[13], tv.data(), step, tz.data(), hlim.data());
    // Two blank lines, the title, its underline, another blank and two heading lines make the
    // seven added to the NTZ rows.
    t.Room(ntz + 7, 1);
    if (!t.Blank(2) || !t.Line("Zero Upcrossing Periods and Limiting Sign. Wave Heigths Used:") ||
        !t.Line(std::string(61, '=')) || !t.Blank() || !t.Line("Period Tz    Limit Of Hs") ||
        !t.Line("---------    -----------"))
      return false;
    // EFNORD works without dimensions. Periods get their unit back by sqrt(length / gravity), the
    // inverse of the factor used there, and heights by the length.
    const float scale = gravity > 0 ? std::sqrt(length / gravity) : 0.0f;
    for (int i = 0; i < (ntv > 0 ? ntz : 0); ++i) {
      line.clear();
      Put(line, 2, fixed(tz[static_cast<std::size_t>(i)] * scale));
      Put(line, 16, fixed(hlim[static_cast<std::size_t>(i)] * length));
      if (!t.Line(line)) return false;
    }
    return true;
  };
  if (!run()) status = -1;
}

// ---- scatter diagrams ----

namespace {

enum class ScatterKind { kScatter, kIssc, kAllParam };

// The five vectors run in parallel, one element per statistics point, but are read separately and
// may differ in length. A rec of -1 tells that the diagram was not found.
struct Scatter {
  int rec = -1;
  std::string text;
  float total = 0;
  bool occurrences = false;
  std::vector<float> hs, tz, p;
  std::vector<std::string> spc, spr;
};

// Reads the stored length first and cuts it to ROOM; an empty field gives an empty vector without
// a read.
std::vector<float> Dynamic(int tab, int a, int fld, int room) {
  int n = 0;
  DEDYNE(tab, a, fld, n);
  n = std::clamp(n, 0, room);
  std::vector<float> v(static_cast<std::size_t>(n));
  if (n > 0) DEDYAR(JGET, tab, a, fld, 1, n, v);
  return v;
}

std::vector<std::string> Names(int tab, int a, int fld, int room) {
  int n = 0;
  DEDYNE(tab, a, fld, n);
  n = std::clamp(n, 0, room);
  // The names are read into one block of 8 characters each and then cut apart, with their trailing
  // blanks kept. PrintScatter compares them in that form.
  std::string t(static_cast<std::size_t>(n) * 8, ' ');
  if (n > 0) DEDYAC(JGET, tab, a, fld, 1, n, db::TextArray{t.data(), n, 8});
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(t.substr(static_cast<std::size_t>(i) * 8, 8));
  return out;
}

Scatter ReadScatter(std::string_view name) {
  Scatter s;
  const env::Field nam = env::Lookup("WST.NAM");
  const int tab = nam.tab;
  s.rec = env::FindByName(tab, nam.fld, name);
  if (s.rec == -1) return s;
  s.text = env::GetText(tab, s.rec, env::Lookup("WST.TXT").fld, 72);
  float par[3] = {0, 0, 0};
  env::GetReals(tab, s.rec, env::Lookup("WST.PAR").fld, par, 3);
  s.total = par[2];
  // The spelling must match the stored word exactly; with another one the diagram would be printed
  // as probabilities.
  s.occurrences = FTrim(env::GetText(tab, s.rec, env::Lookup("WST.INP").fld, 20)) == "Occurence";
  s.hs = Dynamic(tab, s.rec, env::Lookup("WST.HSI").fld, 625);
  s.tz = Dynamic(tab, s.rec, env::Lookup("WST.TZI").fld, 625);
  s.p = Dynamic(tab, s.rec, env::Lookup("WST.PRB").fld, 625);
  s.spc = Names(tab, s.rec, env::Lookup("WST.SPC").fld, 625);
  s.spr = Names(tab, s.rec, env::Lookup("WST.SPR").fld, 625);
  return s;
}

// The three public routines differ in the columns and in how a point's shape is shown. A missing
// diagram returns status 0 with nothing printed.
void PrintScatter(ScatterKind kind, std::string_view name, int destination, int& status) {
  status = 0;
  const Scatter s = ReadScatter(name);
  if (s.rec == -1) return;
  // The number of points follows the probabilities; at and name_at give 0 or blanks where another
  // vector is shorter.
  const std::size_t n = s.p.size();
  auto at = [](const std::vector<float>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0f; };
  auto name_at = [](const std::vector<std::string>& v, std::size_t i) {
    return i < v.size() ? v[i] : std::string(8, ' ');
  };
  if (kind == ScatterKind::kAllParam) {
    // The columns for swell and wind fit the Ochi-Hubble shape alone, so the first point's shape
    // is tested before a table is made. An empty diagram is refused here as well, because a
    // default Function has ok false.
    const Function first = s.spc.empty() ? Function{} : Fetch(s.spc[0], 5);
    if (!first.ok || FTrim(first.type) != "WAV-SHA-OCHIHUBB") {
      status = -1;
      return;
    }
  }
  const char* tname = kind == ScatterKind::kScatter ? "PRISCA" : kind == ScatterKind::kIssc ? "PRISSC" : "PRIAPS";
  const std::string descr = Description(s.text, 72);
  std::vector<std::string> headings = {"Print of scatter diagram: " + std::string(FTrim(name))};
  if (!descr.empty()) headings.push_back(descr.substr(0, 44));
  const Column amount = s.occurrences
                            ? Column{"Occur", "Number of occurences", "I", 8, 0}
                            : Column{"Prob", "Probability of occurence", "E", kind == ScatterKind::kIssc ? 10 : 9, 3};
  std::vector<Column> columns;
  // The amount stands in field 3 except in the all-parameter table, where the swell and wind
  // parameters come before it.
  int amount_field = 3;
  switch (kind) {
    case ScatterKind::kScatter:
      columns = {{"Hs", "Significant wave height", "E", 9, 3},
                 {"Tz", "Zero upcrossing period", "F", 7, 3},
                 amount,
                 {"Typ", "Type of wave spectrum shape", "A", 3, 0},
                 {"L-param", "L-parameter in the General Gamma spectrum", "F", 6, 3},
                 {"N-param", "N-parameter in the General Gamma spectrum", "F", 6, 3},
                 {"Gamma", "Enhancement factor in the JONSWAP spectrum", "F", 7, 3},
                 {"SigmaA", "Left width of the JONSWAP spectrum", "F", 6, 3},
                 {"SigmaB", "Right width of the JONSWAP spectrum", "F", 6, 3},
                 {"WaveSpr", "Name of the spreading function if short crested", "A", 8, 0}};
      break;
    case ScatterKind::kIssc:
      columns = {{"Hs", "Significant wave height", "E", 9, 3},
                 {"T1", "Mean period", "F", 8, 4},
                 amount,
                 {"Type", "Type of wave spectrum shape", "A", 4, 0},
                 {"WaveSpr", "Name of the spreading function if short crested", "A", 8, 0}};
      break;
    case ScatterKind::kAllParam:
      columns = {{"Hs swell", "Significant wave height, swell", "E", 9, 3},
                 {"Tp swell", "Wave height period, swell", "F", 7, 3},
                 {"Sh swell", "Shape factor, swell", "F", 7, 3},
                 {"Hs wind", "Significant wave height, wind", "E", 9, 3},
                 {"Tp wind", "Wave height period, wind", "F", 7, 3},
                 {"Sh wind", "Shape factor, wind", "F", 7, 3},
                 amount,
                 {"Typ", "Type of wave spectrum", "A", 3, 0}};
      amount_field = 7;
      break;
  }
  Table t(tname, headings, columns);
  auto run = [&]() -> bool {
    if (kind == ScatterKind::kAllParam) {
      t.Nomenclature();
      if (PTSTOP() || !t.Blank()) return false;
    }
    if (destination == 1) {
      if (!t.Blank() || !t.Line("Name:       " + std::string(FTrim(name)))) return false;
      // The label takes 12 characters and the description 60, which together fill the 72 of a
      // line.
      if (!descr.empty() && !t.Line("Decription: " + descr.substr(0, 60))) return false;
    }
    if (!t.Blank(2)) return false;
    t.NewPage();
    double sum = 0;
    std::string shape, spreading;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string spc = name_at(s.spc, i), spr = name_at(s.spr, i);
      t.Real(1, at(s.hs, i));
      t.Real(2, at(s.tz, i));
      // Occurrences are not stored but worked out from the probability: with a total of 1000, a
      // probability of 0.012 gives 12. The sum is built up only for diagrams printed as
      // probabilities, since the other form prints the stored total.
      auto amount_value = [&] {
        if (s.occurrences) {
          t.Int(amount_field, static_cast<int>(std::lround(s.total * s.p[i])));
        } else {
          t.Real(amount_field, s.p[i]);
          sum += s.p[i];
        }
      };
      if (kind != ScatterKind::kAllParam) amount_value();
      // Shape and its parameters are written when they differ from the point before, so blank
      // fields mean the same as above. This also saves fetching the same function again for a run
      // of equal names.
      if (i == 0 || spc != shape) {
        shape = spc;
        const Function f = Fetch(spc, 5);
        // An unreadable shape ends the printout, but it is not a stop by the reader, so the status
        // after run stays 0.
        if (!f.ok) return false;
        const std::string_view type = FTrim(f.type);
        if (kind == ScatterKind::kScatter) {
          if (type == "WAV-SHA-GAMMA") {
            t.Text(4, "Gam");
            t.Real(5, f.par[1]);
            t.Real(6, f.par[2]);
          } else if (type == "WAV-SHA-PM") {
            t.Text(4, "P-M");
          } else if (type == "WAV-SHA-JONSWAP") {
            t.Text(4, "JON");
            // The parameters go to the columns of their own type: a gamma shape fills fields 5 and
            // 6, a JONSWAP shape 7 to 9, and the others stay blank.
            t.Real(7, f.par[1]);
            t.Real(8, f.par[2]);
            t.Real(9, f.par[3]);
          }
        } else if (kind == ScatterKind::kIssc) {
          if (type == "WAV-SHA-ISSC") t.Text(4, "ISSC");
        } else if (type == "WAV-SHA-OCHIHUBB") {
          // Fields 3 to 6 are the swell shape factor and the wind height, period and shape factor;
          // the swell height and period came from the point itself. The amount follows as field 7,
          // so the record is filled from left to right.
          for (int j = 0; j < 4; ++j) t.Real(3 + j, f.par[1 + j]);
          amount_value();
          t.Text(8, "O-H");
        }
      }
      // Spreading is tracked apart from the shape, since either can change while the other stays
      // the same.
      if (kind != ScatterKind::kAllParam && (i == 0 || spr != spreading)) {
        spreading = spr;
        t.Text(kind == ScatterKind::kScatter ? 10 : 5, spr);
      }
      if (!t.End()) return false;
    }
    if (!t.End()) return false;
    if (s.occurrences) {
      std::string line = "Total number of occurences: ";
      Put(line, 29, Whole(static_cast<int>(std::lround(s.total)), "Left", 8));
      if (!t.Line(line)) return false;
    } else {
      std::string line = "Total probability: ";
      Put(line, 20, Number(static_cast<float>(sum), "Pretty", 16, false));
      if (!t.Line(line)) return false;
    }
    if (kind != ScatterKind::kAllParam) {
      std::string line = "Number of statistics points: ";
      Put(line, 30, Whole(static_cast<int>(n), "Left", 6));
      if (!t.Line(line)) return false;
    }
    return t.Blank();
  };
  // run also returns false for a shape that cannot be fetched; asking PTSTOP again limits -1 to a
  // stop by the reader. The table is deleted in both cases.
  if (!run() && PTSTOP()) status = -1;
  t.Delete();
}

}  // namespace

void PRISCA(std::string_view name, int destination, float, int& status) {
  PrintScatter(ScatterKind::kScatter, name, destination, status);
}
void PRISSC(std::string_view name, int destination, float, int& status) {
  PrintScatter(ScatterKind::kIssc, name, destination, status);
}
void PRIAPS(std::string_view name, int destination, float, int& status) {
  PrintScatter(ScatterKind::kAllParam, name, destination, status);
}

// ---- S-N curves ----

void SNCURV(int mode, std::string_view name, int& status) {
  status = 0;
  if (mode == 1) {
    Table t("SNCURV", {"SN Curve"},
            {{"Name", "Name of the SN curve", "A", 8, 0},
             {"Branch", "Current branch of the curve", "A", 8, 0},
             {"m", "Inverse slope of the current branch of the curve", "F", 7, 3},
             {"S", "Stress range at intersection with next branch", "E", 10, 3},
             {"LogN", "Logarithm of number of cycles at branch intersection", "F", 7, 3},
             {"LogA", "Logarithm of number of cycles for stress range = 1.0", "F", 7, 3}});
    env::KeptState().sncurv_table = t.id;
    t.Nomenclature();
    if (PTSTOP() || !t.Blank(2)) {
      status = -1;
      return;
    }
    t.NewPage();
    if (t.st != 0) status = 1;
    return;
  }
  if (mode == 3) {
    int st = 0;
    PTDELT("SNCURV", st);
    if (st != 0) status = 1;
    return;
  }
  if (mode != 2) {
    status = -1;
    return;
  }
  const env::SncFields f;
  const int a = env::FindByName(f.nam.tab, f.nam.fld, name);
  if (a == -1) return;
  // The other constructor would delete the open table of this name and start a new one, so the
  // object is only given the number kept by mode 1.
  Table t{};
  t.name = "SNCURV";
  t.id = env::KeptState().sncurv_table;
  const std::string text = env::GetText(f.nam.tab, a, f.txt.fld, 72);
  std::string opt(40, ' ');
  int nused = 0, nchar = 0;
  // The two options are read as one text of 40 characters and cut in halves: the first describes
  // the second branch, the second what follows it. Their first three letters decide below.
  DSCAR1(JGET, f.nam.tab, a, f.opt.fld, opt.data(), 20, 2, nused, nchar);
  const std::string opt1 = opt.substr(0, 20), opt2 = opt.substr(20, 20);
  float par[10] = {}, thi[3] = {};
  env::GetReals(f.nam.tab, a, f.par.fld, par, 10);
  env::GetReals(f.nam.tab, a, f.thi.fld, thi, 3);
  auto run = [&]() -> bool {
    t.Room(5, 1);
    if (!t.Line(FPadded(name, 8) + " " + std::string(FTrim(text))) || !t.End()) return false;
    t.Text(2, "First");
    t.Real(3, par[0]);
    t.Real(4, par[1]);
    t.Real(5, par[2]);
    t.Real(6, par[3]);
    if (!t.End()) return false;
    const std::string_view o1 = std::string_view(opt1).substr(0, 3), o2 = std::string_view(opt2).substr(0, 3);
    t.Text(2, "Second");
    // "Ali" as second option means that no third branch follows, so there is no further
    // intersection and S and LogN stay blank. If the first option is "Hor" as well, the second
    // branch has no slope to print and the option's text is shown in its place.
    if (o1 == "Hor" && o2 == "Ali") {
      PTPFTX(t.id, 1, 3, FTrim(opt1), 2, t.st);
    } else if (o2 == "Ali") {
      t.Real(3, par[4]);
      t.Real(6, par[7]);
    } else {
      t.Real(3, par[4]);
      t.Real(4, par[5]);
      t.Real(5, par[6]);
      t.Real(6, par[7]);
    }
    if (!t.End()) return false;
    // A third branch is the last one, so it has a slope and LogA but no intersection; a horizontal
    // one again shows its text.
    if (o2 == "Hor" || o2 == "Arb") {
      t.Text(2, "Third");
      if (o2 == "Hor") {
        PTPFTX(t.id, 1, 3, FTrim(opt2), 2, t.st);
      } else {
        t.Real(3, par[8]);
        t.Real(6, par[9]);
      }
      if (!t.End()) return false;
    }
    if (!t.End()) return false;
    // An exponent of practically zero means no correction, whatever the thicknesses are.
    const bool none = std::fabs(thi[2]) < 0.001f;
    // Standard means exponent 0.25 with equal reference and cut-off thickness, so one value tells
    // everything. With 0.025, 0.025 and 0.25 only ThickRef is printed; with exponent 0.3 the curve
    // counts as arbitrary and the cut-off and exponent follow on lines of their own.
    const bool standard = !none && std::fabs(thi[2] - 0.25f) < 0.001f && std::fabs(thi[0] - thi[1]) < 0.001f * thi[0];
    std::string line = "         Thickness correction: " + FPadded(none       ? "None"
                                                                   : standard ? "Standard T curve"
                                                                              : "Arbitrary",
                                                                   16);
    // The label fills columns 49 to 60 and the number 61 to 72, the end of the line.
    auto value = [](std::string& l, const char* label, float v) {
      Put(l, 49, label);
      Put(l, 61, Number(v, "Pretty", 12, false));
    };
    if (!none) value(line, "ThickRef    ", thi[0]);
    if (!t.Line(line)) return false;
    if (!none && !standard) {
      for (auto [label, v] : {std::pair{"ThickCut    ", thi[1]}, std::pair{"Exponent    ", thi[2]}}) {
        // The 48 blanks bring these labels under the ThickRef of the line above.
        std::string l(48, ' ');
        value(l, label, v);
        if (!t.Line(l)) return false;
      }
    }
    return t.End();
  };
  // A stop by the reader takes precedence over a failed print call. The latter is judged by the
  // status of the last call made on the table.
  if (!run())
    status = -1;
  else if (t.st != 0)
    status = 1;
}
