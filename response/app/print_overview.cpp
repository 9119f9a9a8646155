// The reports of the data sets, the overviews and the version limits, and
// the count of records by type.
#include <array>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "response/app/print_table.h"
#include "response/app/prints.h"
#include "response/store/transfer_functions.h"

using resp::prn::Field;
using resp::prn::FieldId;
using resp::prn::InDirectory;
using resp::prn::Lookup;
using resp::prn::Table;
using resp::prn::Trim;

namespace {

// The directory of the rows and kinds marked common, and of the SUP records in PRIDAT.
constexpr int kCommon = 1;

// The companion field SUFFIX ("TYP", "TXT") of key field KEY ("TRC.NAM").
FieldId Companion(std::string_view key, std::string_view suffix) {
  // The first four characters hold the table part and the dot, so "TRC.NAM" with "TXT" gives
  // "TRC.TXT". The result is not ok() when there is no such field.
  return Lookup(std::string(key.substr(0, std::min<std::size_t>(4, key.size()))) + std::string(suffix));
}

// Calls VISIT(record) for every record of key field KEY in key order whose
// type begins with the trimmed TYPE (every record for a blank TYPE).
template <class Visit>
void ForEachOfType(std::string_view key, std::string_view type, Visit visit) {
  // Looked up in the current directory, so a caller that wants common records must switch before
  // the call.
  const FieldId k = Lookup(key);
  if (!k.ok()) return;
  const std::string prefix = Trim(type);
  // The type field is looked up just for a type that is not blank, so a table without one can
  // still be walked in full. If a type is asked for and the field is missing, nothing is visited.
  const FieldId t = prefix.empty() ? FieldId{} : Companion(key, "TYP");
  if (!prefix.empty() && !t.ok()) return;
  int n = 0;
  DSNREC(k.tab, n);
  for (int i = 1; i <= n; ++i) {
    // Reset on each turn, so a position that yields no record is skipped and does not repeat the
    // one before.
    int rec = JNOADR;
    DSADIX(k.tab, k.fld, JNONE, i, rec);
    if (rec == JNOADR) continue;
    // The match is at the start of the type: "DRIFT-FORCE" does not take in "MEAN-DRIFT-FORCE".
    // Types are read to 16 characters, so a longer prefix would match nothing.
    if (!prefix.empty() && resp::prn::ReadText(t, rec, 16).compare(0, prefix.size(), prefix) != 0) continue;
    // A visitor returns false to end the walk; the reports pass on the result of End, so a stop
    // ends the list.
    if (!visit(rec)) return;
  }
}

// The lines of a text array up to the first blank one; false on a stop.
bool LinesUpToBlank(Table& table, const FieldId& field, int rec) {
  // A missing field is not an error: nothing is printed and the caller's chain goes on.
  if (!field.ok()) return table.ok();
  for (const std::string& line : resp::prn::ReadLines(field, rec, 10, 72)) {
    if (Trim(line).empty()) break;
    if (!table.Line(line)) return false;
  }
  return table.ok();
}

// One line of the global overview: key and type go to TYPCNT, and common tells whether the count
// is made in directory kCommon.
struct GlobalRow {
  const char* text;
  const char* key;
  const char* type;
  bool common;
};

// Printed in this order. An empty text makes a row without values, and an empty type counts all
// records of the key. The size must match the rows: missing ones would hold null pointers, which
// GlobalOverview would read through.
constexpr std::array<GlobalRow, 20> kGlobalRows = {{
    {"Wave Exciting Forces Read From File     =", "TRC.NAM", "EXCITATION-FORCE", false},
    {"Rigid Body Motions Read From File       =", "TRC.NAM", "RIGID-MOTION", false},
    {"Horisontal Drift Forces Read From File  =", "TRC.NAM", "DRIFT-FORCE", false},
    {"Drift Forces Read From File             =", "TRC.NAM", "MEAN-DRIFT-FORCE", false},
    {"Sectional Forces Read From File         =", "TRC.NAM", "SECTIONAL-FORCE", false},
    {"General Responses Read From File        =", "TRC.NAM", "GENERAL-RESPONSE", false},
    {"Sea Surface Elevations Read From File   =", "TRC.NAM", "SEA-SURFACE-ELEV", false},
    {"Second Order Responses Read From File   =", "2TC.NAM", "", false},
    {"", "", "", false},
    {"First Order Response Variables Created  =", "TRC.NAM", "RES-VAR", false},
    {"Wave Spreading Functions Created        =", "FUN.NAM", "WAV-SPR", true},
    {"Wave Spectra Created                    =", "FUN.NAM", "WAV-SPC", true},
    {"Specific Points Created                 =", "SPP.NAM", "", true},
    {"Wave Statistics Created                 =", "WST.NAM", "", true},
    {"Response Spectra Created                =", "FUN.NAM", "RES-SPC-AUTO", false},
    {"Response Cross Spectra Created          =", "FUN.NAM", "RES-SPC-CROSS", false},
    {"Short Term Responses Calculated         =", "FUN.NAM", "SHO-TRM-RES", false},
    {"Long Term Responses Calculated          =", "LTC.NAM", "", false},
    {"Workability Analysis Calculated         =", "WAC.NAM", "", false},
    {"Panel Pressures Read From File          =", "TRC.NAM", "PANEL-PRESSURE", false},
}};

// A key field and a type prefix, as ForEachOfType takes them.
struct Pair {
  const char* key;
  const char* type;
};

// One named overview. Its pairs are printed in their order under one heading, so a kind can draw
// on several tables, as "RVa" does with TRC and 2TC.
struct Kind {
  const char* kind;
  const char* heading;
  bool common;
  bool number_part;  // the name shown from its fifth character
  std::vector<Pair> pairs;
};

// Built on the first call and not changed afterwards, so KindOverview may keep a pointer to an
// element.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"LTR", "Overview of Long Term Responses", false, false, {{"LTC.NAM", ""}}},
      {"Mat", "Overview of Matrices", false, false, {{"MAC.NAM", ""}}},
      {"RCS", "Overview of Response Co Spectra", false, true, {{"FUN.NAM", "RES-SPC-CROSS"}}},
      {"RSp", "Overview of Response Spectra", false, true, {{"FUN.NAM", "RES-SPC-AUTO"}}},
      {"RVa",
       "Overview of Response Variables",
       false,
       false,
       {{"TRC.NAM", "EXCITATION-FORCE"},
        {"TRC.NAM", "RIGID-MOTION"},
        {"TRC.NAM", "DRIFT-FORCE"},
        {"TRC.NAM", "MEAN-DRIFT-FORCE"},
        {"TRC.NAM", "SECTIONAL-FORCE"},
        {"TRC.NAM", "GENERAL-RESPONSE"},
        {"TRC.NAM", "SEA-SURFACE-ELEV"},
        {"TRC.NAM", "RES-VAR"},
        {"2TC.NAM", ""},
        {"TRC.NAM", "PANEL-PRESSURE"}}},
      {"STR", "Overview of Short Term Responses", false, true, {{"FUN.NAM", "SHO-TRM-RES"}}},
      {"SPP", "Overview of Specific Points", true, false, {{"SPP.NAM", ""}}},
      {"WSP", "Overview of Wave Spectra", true, false, {{"FUN.NAM", "WAV-SPC"}}},
      {"WSF", "Overview of Wave Spreading Functions", true, false, {{"FUN.NAM", "WAV-SPR"}}},
      {"WSt", "Overview of Wave Statistics Models", true, false, {{"WST.NAM", ""}}},
      {"Wor", "Overview of Workability Analysis", false, false, {{"WAC.NAM", ""}}},
  };
  return kinds;
}

void GlobalOverview(Table& t) {
  if (!t.Define("GLOBOV", {"Global overview"},
                {{"Description", "Type of variable or results", "A", 41}, {"Number", "Number of variables", "I", 6}}) ||
      !t.Blank(2) || !t.NewPage())
    return;
  for (const GlobalRow& row : kGlobalRows) {
    // The spacer row skips the count and the fields but still reaches End.
    if (row.text[0] != '\0') {
      int count = 0;
      if (row.common) {
        // The switch covers the count alone; the row is filled and printed after the directory is
        // back.
        InDirectory common(kCommon);
        TYPCNT(row.key, row.type, count);
      } else {
        TYPCNT(row.key, row.type, count);
      }
      t.Text(1, row.text);
      t.Int(2, count);
    }
    if (!t.End()) return;
  }
}

void KindOverview(Table& t, std::string_view kind) {
  // Names are compared exactly, case included: "RSp" is found, "RSP" is not.
  const Kind* found = nullptr;
  for (const Kind& k : Kinds())
    if (kind == k.kind) found = &k;
  // A kind of no known name: the table under a blank heading.
  const std::vector<std::string> heading =
      found ? std::vector<std::string>{found->heading} : std::vector<std::string>{};
  // The test of found comes last, so an unknown kind still gets its table and page before the
  // return.
  if (!t.Define("NAMEOV", heading,
                {{"Name", "Variable name", "A", 8}, {"Description", "Variable description", "A", 50}}) ||
      !t.Blank(2) || !t.NewPage() || !found)
    return;
  // The key and text fields below are looked up after this switch, in the directory whose records
  // are walked. A 0 stays in the current one.
  InDirectory here(found->common ? kCommon : 0);
  for (const Pair& p : found->pairs) {
    const FieldId text = Companion(p.key, "TXT");
    const FieldId key = Lookup(p.key);
    // Counts the rows of this pair, so that a pair without records leaves no blank line behind.
    int printed = 0;
    ForEachOfType(p.key, p.type, [&](int rec) {
      const std::string name = resp::prn::ReadText(key, rec, 8);
      // The name is read to 8 characters, so the number part is characters 5 to 8: "ABCD0012" is
      // shown as "0012".
      t.Text(1, found->number_part ? name.substr(4, 4) : name);
      // Read at 72 characters, then trimmed and cut to the 50 of the Description field.
      t.Text(2, Trim(resp::prn::ReadText(text, rec, 72)).substr(0, 50));
      ++printed;
      return t.End();
    });
    if (!t.ok() || (printed > 0 && !t.Blank())) return;
  }
}

}  // namespace

// Counts in the current directory. A blank type takes the record count of the table without a
// walk; otherwise records are matched by type prefix. An unknown field gives 0.
void TYPCNT(std::string_view field, std::string_view type, int& count) {
  count = 0;
  if (Trim(type).empty()) {
    const FieldId k = Lookup(field);
    if (k.ok()) DSNREC(k.tab, count);
    return;
  }
  ForEachOfType(field, type, [&](int) {
    ++count;
    return true;
  });
}

void PRIDAT(std::string_view kind, int& status) {
  status = 0;
  // Three characters decide: any kind that does not begin with "Sup" gets the data set report.
  const bool sup = kind.substr(0, 3) == "Sup";
  // Taken before the switch below, because the body text at the end depends on where the caller
  // was.
  const int saved = resp::prn::CurrentDirectory();
  // Declared outside the block, as the lines after the list go to the same table once the
  // directory is restored.
  Table t;
  {
    InDirectory common(kCommon);
    std::vector<Field> fields = {{"Name", sup ? "Name of the super element" : "Name of the data set / body", "A", 16}};
    if (sup) {
      fields.push_back({"Type", "Super element type", "I", 8});
      fields.push_back({"Index", "Super element index", "I", 8});
    }
    fields.push_back({"Text", sup ? "Text for the super element" : "Text for the data set / body", "A", 50});
    if (t.Define("POINTS", {sup ? "Super elements" : "Data sets"}, fields) && t.Blank(2) && t.NewPage()) {
      Table::ClearHeadings();
      const FieldId nam = Lookup("SUP.NAM"), typ = Lookup("SUP.TYP"), idx = Lookup("SUP.IDX"), txt = Lookup("SUP.TXT");
      ForEachOfType("SUP.NAM", "", [&](int rec) {
        // Both stay 0 when their field is missing.
        int type = 0, index = 0;
        if (typ.ok()) DSIVA1(JGET, typ.tab, rec, typ.fld, type);
        if (idx.ok()) DSIVA1(JGET, idx.tab, rec, idx.fld, index);
        t.Text(1, resp::prn::ReadText(nam, rec, 16));
        // Numbers the fields as they were defined: the text is field 4 for super elements and
        // field 2 for data sets.
        int field = 2;
        if (sup) {
          t.Int(field++, type);
          t.Int(field++, index);
        }
        t.Text(field, resp::prn::ReadText(txt, rec, 72));
        return t.End();
      });
    }
  }
  const std::string body = TextSetting("BODY NAME", 16);
  // After a failure or stop in the list, Blank returns false and the rest is skipped. The body's
  // own texts follow for data sets alone, and not when the caller was in the common directory.
  if (t.Blank() && t.Line((sup ? "Current super element is : " : "Current data set is : ") + Trim(body)) && !sup &&
      saved != kCommon) {
    const FieldId nam = Lookup("BOD.NAM");
    // Stays JNOADR when the name is not found, which leaves the texts out.
    int pos = 0, rec = JNOADR;
    if (nam.ok()) DSFCKY(nam.tab, nam.fld, FPadded(Trim(body), 16), pos, rec);
    if (rec != JNOADR && t.Blank() && LinesUpToBlank(t, Lookup("BOD.TEX"), rec) && t.Blank())
      LinesUpToBlank(t, Lookup("BOD.DAT"), rec);
  }
  t.Delete();
  status = t.status();
}

void PRIOVV(std::string_view kind, int& status) {
  status = 0;
  // Given no directory to enter, it is there to restore the caller's on return.
  InDirectory keep;
  Table t;
  const std::string k = Trim(kind);
  if (k == "All")
    GlobalOverview(t);
  else
    KindOverview(t, k);
  t.Delete();
  status = t.status();
}

void PRILIM(int& status) {
  status = 0;
  struct Limit {
    const char* label;
    int value;
  };
  // The frequency limit comes from a shared constant; the others are plain numbers here, so a
  // limit changed elsewhere must be changed in this list too.
  static constexpr Limit kLimits[] = {
      {"Maximum Number of Wave Directions               : ", 360},
      {"Maximum Number of Frequencies                   : ", resp::kMaxFrequencies},
      {"Maximum Number of Freq. comb. in 2nd order trf. : ", 2500},
      {"Maximum Number of Sections with Sectional Loads : ", 100},
      {"Maximum Number of General Responses             : ", 2000},
      {"Maximum Number of Zero Upcrossing Periods       : ", 25},
      {"Maximum Number of Siginficant Wave Heights      : ", 25},
      {"Maximum Number of Points forming a graph        : ", 500},
      {"Maximum Length of Variable Name                 : ", 8},
      {"Maximum Length of User given text strings       : ", 50},
  };
  const std::string version = TextSetting("VERSION ID", 11);
  Table t;
  // The two fields stay unfilled: all output goes through Line, and End is not called.
  if (t.Define("POINTS", {"Limitations in version:", version + " of DALMURIN"},
               {{"Text1", "Dummy text 1", "A", 10}, {"Text2", "Dummy text 2", "A", 10}}) &&
      t.Option(0) && t.Blank()) {
    // A label of 50 and a value of 6 characters make 56, within the 72 of a line.
    for (const Limit& l : kLimits)
      if (!t.Line(FPadded(l.label, 50) + FPadded(std::to_string(l.value), 6)) || !t.Blank()) break;
  }
  t.Delete();
  status = t.status();
}
