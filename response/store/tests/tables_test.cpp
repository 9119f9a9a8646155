// The module's identity and its tables in a new model database and in a
// body directory.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

// Checks the module's identity texts, the table definitions of the common directory and the tables
// a body directory receives. Definitions are looked at from two sides: DSNAME gives identifiers
// and kinds, and a text dump of the database, written to a file and parsed again, gives sizes and
// descriptions. The expected values stand in the constant tables between the fixture and its
// tests, so a change to a table definition has to be made there too.
TEST(Version, SixTexts) {
  char module[10], sub[50], ver[8], upd[3], fifth[3], date[11];
  VERSION_5(FText(module), FText(sub), FText(ver), FText(upd), FText(fifth), FText(date));
  // The buffers have no terminator, so the raw comparisons pass the length. They are used where
  // the padding itself is checked; str() drops trailing blanks.
  EXPECT_EQ(std::string(module, 10), "DALMURIN  ");
  EXPECT_EQ(FText(sub).str(), "Postprocessor for General Response Statistics");
  EXPECT_EQ(FText(ver).str(), "6.2-04");
  EXPECT_EQ(std::string(upd, 3), "   ");
  EXPECT_EQ(std::string(fifth, 3), "   ");
  EXPECT_EQ(std::string(date, 11), " 5-DEC-2007");
}

// Adds readers for the text dump to the store fixture. They work on whichever directory is
// current, so a test must open or select its directory first.
class Tables : public StoreDatabase {
 protected:
  // The lines of one section of the database dump of the current directory.
  std::vector<std::string> Dump(int section) {
    // The counter gives each dump its own file, so a test can take several without reading an
    // earlier one.
    const std::string file = dir_.file("dump" + std::to_string(++dumps_) + ".txt");
    rt::UnitOpen spec;
    spec.file = file;
    EXPECT_EQ(rt::OpenUnit(77, spec), 0);
    DSIDMS(77, section);
    // The unit must be closed before the file is read, or lines still held in its buffer could be
    // missing.
    rt::CloseUnit(77);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Names of the tables of the current directory, in order, without the
  // key tables.
  std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    // Section 3 lists the tables. A table line starts with a number and a name; headings fail that
    // parse and are passed over.
    for (const std::string& l : Dump(3)) {
      std::istringstream s(l);
      int id = 0;
      std::string name;
      // Key tables are named after their key field.
      if (s >> id >> name && name.find('.') == std::string::npos) names.push_back(name);
    }
    return names;
  }
  // Number of dumps written so far, used only to build file names.
  int dumps_ = 0;
};

// The expected definition of one field. A zero length is compared as JNONE, and a null description
// means that the text is not compared.
struct FieldSpec {
  const char* name;
  int kind;
  int array;  // fixed array length, 0 where none
  int text;   // text length, 0 where none
  const char* description;
};

// For example, MAC.PAR is a fixed array of 8 reals without a text length, and DWC.TXT is three
// texts of 72 characters. Descriptions are compared character for character after trimming, so
// their spelling must follow the stored text exactly. The prefix before the dot is the table's
// name, except that DWC and DWF have no entry among the table texts.
const FieldSpec kFields[] = {
    {"SUP.NAM", JCKEY, 0, 16, "Superelement name (JCKEY)"},
    {"SUP.TYP", JIKEY, 0, 0, "Superelement type (JIKEY)"},
    {"SUP.IDX", JIVAR, 0, 0, "Superelement index (JIVAR)"},
    {"SUP.TXT", JCVAF, 0, 72, "Superelement text (JCVAF)"},
    {"SUP.HIE", JIVAR, 0, 0, "Superelement hierarchy reference number (JIVAR)"},
    {"SUP.DDS", JIVAR, 0, 0, "Superelement DS directory JIVAR"},
    {"SUP.DAT", JCVAF, 0, 72, "Superelement data (JCVAF)"},
    {"SUP.RIF", JIVAR, 0, 0, "Results Interface file number (JIVAR)"},
    {"DWC.NAM", JCKEY, 0, 8, nullptr},
    {"DWC.TYP", JCVAF, 0, 16, nullptr},
    {"DWC.TXT", JCAFF, 3, 72, nullptr},
    {"DWC.SCL", JIARF, 2, 0, nullptr},
    {"DWC.PAR", JRARV, 0, 0, nullptr},
    {"DWC.DIR", JRARD, 0, 0, nullptr},
    {"DWC.WFD", JIARD, 0, 0, nullptr},
    {"DWF.FRQ", JRARD, 0, 0, nullptr},
    {"DWF.DNS", JRARD, 0, 0, nullptr},
    {"BOD.NAM", JCKEY, 0, 16, "Body characteristics name (JCKEY)"},
    {"BOD.TXT", JCVAF, 0, 72, "Body characteristics text (JCVAF)"},
    {"BOD.DAT", JCAFF, 10, 72, "Date records (JCAFF)"},
    {"BOD.TEX", JCAFF, 10, 72, "Text records (JCAFF)"},
    {"BOD.PNM", JCAFF, 31, 72, "Names of parameters (JCAFF)"},
    {"BOD.PAR", JRARF, 31, 0, "Body characteristics parameters (JRARF)"},
    {"LTC.NAM", JCKEY, 0, 8, "Long Term Response name (JCKEY)"},
    {"LTC.TXT", JCAFF, 3, 72, "Long Term Response text (JCAFF)"},
    {"LTC.TYP", JCVAF, 0, 16, "Long Term Response type (JCVAF)"},
    {"LTC.DIR", JRARD, 0, 0, "Long Term Response wave directions (JRARD)"},
    {"LTC.FWS", JRARD, 0, 0, "Long Term Response forward speeds (JRARD)"},
    {"LTC.LTD", JIARD, 0, 0, "Long Term Response data record addresses (JIARD)"},
    {"LTD.PAR", JRARD, 0, 0, "Long Term Response parameters (JRARD)"},
    {"LTD.QJF", JRARD, 0, 0, "Long Term Response probabilities (JRARD)"},
    {"LTD.XDM", JRARD, 0, 0, "Long Term Response values (JRARD)"},
    {"MAC.NAM", JCKEY, 0, 8, "Global matrix name (JCKEY)"},
    {"MAC.TXT", JCAFF, 2, 72, "Global matrix text (JCAFF)"},
    {"MAC.PAR", JRARF, 8, 0, "Global matrix parameters (JRARF)"},
    {"MAC.FRQ", JRARD, 0, 0, "Frequencies or wave directions (JRARD)"},
    {"MAC.MAD", JIARD, 0, 0, "Global matrix data record addresses (JIARD)"},
    {"MAD.DIM", JIARF, 2, 0, "Global matrices dimension (JIARF)"},
    {"MAD.MAT", JRARD, 0, 0, "Global matrix values (JRARD)"},
    {"SPP.NAM", JCKEY, 0, 8, "Specific point name (JCKEY)"},
    {"SPP.TXT", JCVAF, 0, 72, "Specific point text (JCVAF)"},
    {"SPP.PAR", JRARF, 3, 0, "Specific point coordinates (JRARF)"},
    {"TIC.NAM", JCKEY, 0, 8, "Specific point name (JCKEY)"},
    {"TIC.IAR", JIARV, 0, 0, "Time domain control integer data (JIARV)"},
    {"TIC.RAR", JRARV, 0, 0, "Time domain control real data (JRARV)"},
    {"TRC.NAM", JCKEY, 0, 8, "Transfer function name (JCKEY)"},
    {"TRC.TXT", JCAFF, 3, 72, "Transfer function text (JCAFF)"},
    {"TRC.TYP", JCVAF, 0, 16, "Transfer function type (JCVAF)"},
    {"TRC.CPX", JIVAR, 0, 0, "Transfer function complex flag (JIVAR)"},
    {"TRC.DEP", JRVAR, 0, 0, "Transfer function water depth (JRVAR)"},
    {"TRC.DIR", JRARD, 0, 0, "Transfer function wave directions (JRARD)"},
    {"TRC.FWS", JRARD, 0, 0, "Transfer function forward speeds (JRARD)"},
    {"TRC.TFD", JIARD, 0, 0, "Transfer function data record addresses (JIARD)"},
    {"TRD.FRQ", JRARD, 0, 0, "Transfer function frequency (JRARD)"},
    {"TRD.REA", JRARD, 0, 0, "Transfer function real values (JRARD)"},
    {"TRD.IMA", JRARD, 0, 0, "Transfer function imaginary values (JRARD)"},
    {"2TC.NAM", JCKEY, 0, 8, "Second order transfer function name (JCKEY)"},
    {"2TC.TXT", JCAFF, 3, 72, "Second order transfer function text (JCAFF)"},
    {"2TC.TYP", JCVAF, 0, 16, "Second order transfer function type (JCVAF)"},
    {"2TC.CPX", JIVAR, 0, 0, "Second order transfer function complex flag (JIVAR)"},
    {"2TC.DEP", JRVAR, 0, 0, "Second order transfer function water depth (JRVAR)"},
    {"2TC.DI1", JRARD, 0, 0, "Second order transfer function wave dir. 1 (JRARD)"},
    {"2TC.DI2", JRARD, 0, 0, "Second order transfer function wave dir. 2 (JRARD)"},
    {"2TC.FWS", JRARD, 0, 0, "Second order transfer function forward speeds (JRARD)"},
    {"2TC.TFD", JIARD, 0, 0, "Second order transfer function data rec. addr. (JIARD)"},
    {"2TD.FR1", JRARD, 0, 0, "Second order transfer function frequency 1 (JRARD)"},
    {"2TD.FR2", JRARD, 0, 0, "Second order transfer function frequency 2 (JRARD)"},
    {"2TD.REA", JRARD, 0, 0, "Second order transfer function real values (JRARD)"},
    {"2TD.IMA", JRARD, 0, 0, "Second order transfer function imag. values (JRARD)"},
    {"WAC.NAM", JCKEY, 0, 8, "Workability Analysis name (JCKEY)"},
    {"WAC.TXT", JCVAF, 0, 72, "Workability Analysis text (JCVAF)"},
    {"WAC.DIR", JRARD, 0, 0, "Wave directions used (JRARD)"},
    {"WAC.SCA", JCARD, 0, 0, "Scatter diagrams assign to each directions (JCARD)"},
    {"WAC.OCC", JRARD, 0, 0, "Total nubmer of occrurencies"},
    {"WAC.RVA", JCARD, 0, 0, "Workability Analysis response variables (JCARD)"},
    {"WAC.RMS", JRARD, 0, 0, "Workability Analysis allowable level (JRARD)"},
    {"WAC.WAD", JIARD, 0, 0, "Workability Analysis data record addresses (JIARD)"},
    {"WAD.WAM", JRARD, 0, 0, "Workability Analysis values (JRARD)"},
    {"FAC.NAM", JCKEY, 0, 8, "Long term fatigue name (JCKEY)"},
    {"FAC.TXT", JCVAF, 0, 72, "Long term fatigue text (JCVAF)"},
    {"FAC.SNC", JCVAF, 0, 8, "SN curve used in long term fatigue (JCVAF)"},
    {"FAC.TDM", JRARD, 0, 0, "Long term fatigue total damage (JRVAR)"},
    {"FAC.DIR", JRARD, 0, 0, "Wave directions used (JRARD)"},
    {"FAC.FWS", JRARD, 0, 0, "Forwards speeds used (JRARD)"},
    {"FAC.SCA", JCARD, 0, 0, "Scatter diagrams assign to each directions (JCARD)"},
    {"FAC.PRO", JRARD, 0, 0, "Wave direction probability (JRARD)"},
    {"FAC.SDM", JRARD, 0, 0, "Damage for each wave direction (JRARD)"},
    {"FAC.FAD", JIARD, 0, 0, "Long term fatigue data record addresses (JIARD)"},
    {"FAD.HSV", JRARD, 0, 0, "Significant wave height values (JRARD)"},
    {"FAD.TZV", JRARD, 0, 0, "Zero up-crossing period values (JRARD)"},
    {"FAD.OCC", JRARD, 0, 0, "Number of occurences in each cell (JRARD)"},
    {"FAD.PDM", JRARD, 0, 0, "Long term partial fatigue damage (JRARD)"},
    {"SPD.NAM", JCKEY, 0, 8, "Speed-reduction curve name (JCKEY)"},
    {"SPD.TXT", JCAFF, 3, 72, "Speed-reduction curve text (JCAFF)"},
    {"SPD.HS", JRARD, 0, 0, "speed-reduction curve frequency (JRARD)"},
    {"SPD.FRO", JRARD, 0, 0, "speed-reduction curve real values (JRARD)"},
    {"SPC.NAM", JCKEY, 0, 8, "speed-reduction curve name (JCKEY)"},
    {"SPC.DIR", JRARD, 0, 0, "speed-reduction curve wave directions (JRARD)"},
};

// Texts of the tables themselves, for SUP and the seventeen tables of a body directory.
const std::map<std::string, std::string> kTableTexts = {
    {"SUP", "Superelement table name is SUP"},
    {"BOD", "Body characteristics table name is BOD"},
    {"TRC", "Transfer function table name is TRC"},
    {"TRD", "Transfer function data table name is TRD"},
    {"2TC", "Second order transfer function table name is 2TC"},
    {"2TD", "Second order transfer function data table name is 2TD"},
    {"MAC", "Global matrix control data table name is MAC"},
    {"MAD", "Global matrices data table name is MAD"},
    {"SPP", "Specific point table name is SPP"},
    {"TIC", "Time domain control data table name is TIC"},
    {"LTC", "Long Term Response table name is LTC"},
    {"LTD", "Long Term response Data table name is LTD"},
    {"WAC", "Workability Analysis table name is WAC"},
    {"WAD", "Workability Analysis Data table name is WAD"},
    {"FAC", "Long term fatigue table name is FAC"},
    {"FAD", "Long term fatigue data table name is FAD"},
    {"SPD", "speed-reduction curve data table name is SPD"},
    {"SPC", "speed-reduction curve table name is SPC"},
};

// The order matters: it is compared with the order in which the dump lists the tables, not as a
// set.
const std::vector<std::string> kSeventeen = {"BOD", "LTC", "LTD", "MAC", "MAD", "SPP", "TIC", "TRC", "TRD",
                                             "2TC", "2TD", "WAC", "WAD", "FAC", "FAD", "SPD", "SPC"};

// True for the list kinds whose length is not fixed. The dump shows their descriptor rather than
// the kind of their elements, so the test takes that kind from DSNAME.
bool Dynamic(int kind) { return kind == JIARD || kind == JRARD || kind == JCARD; }

// Both dumps are parsed into maps first, and each expected field is then looked up in them. Extra
// fields in the directory do not fail this test; only missing or different ones do.
TEST_F(Tables, CommonDirectoryHoldsEveryFieldAsDefined) {
  // Field number -> kind, array length and text length; name -> text.
  std::map<std::string, std::vector<int>> sizes;
  for (const std::string& l : Dump(4)) {
    std::istringstream s(l);
    std::string name;
    int id = 0;
    // Nine numbers follow the name. The checks below use position 0 for the kind, 5 for the array
    // length, 6 for the text length and 8 for key fields.
    std::vector<int> v(9);
    if (!(s >> id >> name)) continue;
    // On a short line the numbers that cannot be read stay 0, so the entry still has nine and the
    // comparisons report the difference.
    for (int& x : v) s >> x;
    sizes[name] = v;
  }
  // Holds the texts of fields and tables together. The names cannot collide, because a field such
  // as SUP.NAM has a dot and the table SUP has none.
  std::map<std::string, std::string> texts;
  for (const std::string& l : Dump(8)) {
    // An entry has a blank in its first column, a name starting in the second and at least one
    // character of text from index 18. Headings, rules and blank lines fail one of these
    // conditions.
    if (l.size() < 19 || l[0] != ' ' || l[1] == ' ' || l[1] == '-') continue;
    // The name takes the 17 characters from index 1, and the text runs from index 18 to the end;
    // both are trimmed of padding.
    texts[std::string(FTrim(l.substr(1, 17)))] = std::string(FTrim(l.substr(18)));
  }
  for (const FieldSpec& f : kFields) {
    SCOPED_TRACE(f.name);
    int t = 0, fld = 0, kind = 0, st = 0;
    DSNAME(FPadded(f.name, 16), t, fld, kind, st);
    ASSERT_EQ(st, 0);
    const std::vector<int>& v = sizes[f.name];
    // Looking up an absent name adds an empty vector. This stops the test before the positions
    // below are read from it.
    ASSERT_EQ(v.size(), 9u);
    if (Dynamic(f.kind)) {
      // A dynamic list: six integers of descriptor, its element kind in the name index.
      EXPECT_EQ(kind, f.kind);
      EXPECT_EQ(v[5], 6);
    } else {
      EXPECT_EQ(v[0], f.kind);
      // The table writes 0 where a field has no fixed length, while the database stores JNONE, so
      // 0 is translated before comparing.
      EXPECT_EQ(v[5], f.array == 0 ? JNONE : f.array);
      EXPECT_EQ(v[6], f.text == 0 ? JNONE : f.text);
    }
    // Only the two key kinds are held to the last number; for other kinds it is not checked.
    if (f.kind == JCKEY || f.kind == JIKEY) {
      EXPECT_EQ(v[8], 1000);
    }
    if (f.description != nullptr) {
      EXPECT_EQ(texts[f.name], f.description);
    }
  }
  // A table missing from the dump yields an empty text, so it fails here under its own name.
  for (const auto& [table, text] : kTableTexts) EXPECT_EQ(texts[table], text) << table;
}

// Reads back the record that the fixture stored with PUTSUP. It must be the only one, since no
// body has been added.
TEST_F(Tables, CommonRecordOfANewDatabase) {
  const auto [tab, nam] = Field("SUP.NAM");
  int n = 0;
  DSNREC(tab, n);
  EXPECT_EQ(n, 1);
  const int a = FindByKey(tab, nam, "COMMON", 16);
  // Stops here if the record is missing, because -1 is no address to read from.
  ASSERT_NE(a, -1);
  // Four of the five expected values are 0, so the array starts at -1 to tell a stored zero from a
  // field that was not read.
  int v[5] = {-1, -1, -1, -1, -1};
  const char* ints[] = {"SUP.TYP", "SUP.IDX", "SUP.HIE", "SUP.DDS", "SUP.RIF"};
  // The names are in the order of the expected list: only SUP.DDS, the fourth, is 1, the number of
  // the common directory.
  for (int k = 0; k < 5; ++k) DSIVA1(JGET, tab, a, Field(ints[k]).second, v[k]);
  EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{0, 0, 0, 1, 0}));
  // Compares the full 72 characters, so the blanks after the text are checked too.
  EXPECT_EQ(GetText(tab, a, Field("SUP.TXT").second, 72), FPadded("Directory 1 for Common Data", 72));
  EXPECT_EQ(GetText(tab, a, Field("SUP.DAT").second, 72), FPadded(" 8-OCT-2009", 72));
}

TEST_F(Tables, BodyDirectoryHoldsExactlyTheSeventeenInOrder) {
  // Opens the directory directly instead of through AddBody, because the table names have to be
  // listed between the steps that AddBody runs together.
  Open(2, JNEWRW);
  int ierr = 0, st = 0;
  DEDIDT(ierr);
  DEDYDF(ierr);
  // Taken just before RSDTAB, so the tables already made by the two calls above can be told apart
  // from those it adds.
  const std::vector<std::string> before = TableNames();
  RSDTAB(st);
  DEDCID(ierr);
  std::vector<std::string> after = TableNames();
  // Guards the erase below, which would run past the end if fewer tables were listed after than
  // before. It also shows that exactly seventeen were added, DEDCID included.
  ASSERT_EQ(after.size(), before.size() + 17);
  // Removes the earlier tables by position. This relies on the dump listing older tables first, so
  // what remains is the new ones in the order they were made.
  after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
  EXPECT_EQ(after, kSeventeen);
  // These tables belong to the common directory alone. Directory 2 is current, so the lookup must
  // answer -1 even though directory 1 has the fields.
  for (const char* absent : {"SUP.NAM", "DWC.NAM", "DWF.FRQ"}) {
    int t = 0, f = 0, k = 0;
    DSNAME(FPadded(absent, 16), t, f, k, st);
    EXPECT_EQ(st, -1) << absent;
  }
}

}  // namespace
}  // namespace resp::test
