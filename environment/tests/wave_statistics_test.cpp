// The wave statistics create and change command through the data buffer.
#include "environment/wave_statistics.h"

#include <cmath>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/commands.h"
#include "environment/libraries.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

using Reals = std::vector<float>;
using Ints = std::vector<int>;
using Names = std::vector<std::string>;

// Tests put dialog items in the data buffer, run a callback through Call, and read the stored
// record back with Get. Scatter and AllParam fill the buffer without running anything, so a test
// can alter single items before the command.
class WaveStatistics : public EnvCommands {
 protected:
  void SetUp() override {
    // The base set-up comes before the loading of the built-in diagrams, which later tests count
    // and name. What the loading prints is cleared, so that Lines().at(0) in a test is the first
    // line of the command under test.
    EnvCommands::SetUp();
    int ierr = 0;
    EFLWST(ierr);
    ASSERT_EQ(ierr, 0);
    test_stub::ClearCaptured();
  }
  // Both the "Cre+" and the "Cha+" actions go through EFCCRE; the action text alone tells create
  // from change.
  static int Call(const char* action) { return Run(&EFCCRE, action); }
  static Ints GetIntVec(const char* key) {
    // The 700 places hold more than the largest diagram tried here, 626 cells. A failed read gives
    // an empty vector, so a comparison with expected values fails instead of seeing zeros.
    Ints v(700);
    int n = 0, st = 0;
    XSGIVC(key, v.data(), 700, n, st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  // The texts of a text vector, each trimmed and followed by a blank.
  static std::string TextVec(const char* key) {
    char** names = nullptr;
    int n = 0;
    std::string joined;
    // A failed call gives "?", which can not be mistaken for an empty list, whose text is "".
    if (FiAiGetTextVec(key, names, n) != 0) return "?";
    // The loop body is one comma expression: the text is copied into the result before its string
    // is freed. The caller owns the strings and the array, so the array goes last, after the loop
    // has used it.
    for (int i = 0; i < n; ++i) joined += std::string(FTrim(names[i])) + " ", std::free(names[i]);
    std::free(names);
    return joined;
  }
  // A scatter diagram in the Create dialog.
  static void Scatter(const char* name, const char* input, const Reals& hs, const Reals& tz, const Reals& p) {
    // The three columns are put as given, with no check that their lengths agree, so that a test
    // can enter a faulty diagram. Items of an earlier dialog stay in the buffer unless the test
    // resets it.
    Text("Name", name);
    Text("Descr", std::string("Diagram ") + name);
    Alt("Type", "Scatter Diagram");
    Alt("Input", input);
    // The input text chooses the set of items; a text other than "Probability" fills the
    // occurrence columns, with the values of P cut to whole numbers.
    if (std::string(input) == "Probability") {
      Vec("ProHs", hs);
      Vec("ProTz", tz);
      Vec("Prob", p);
    } else {
      Vec("OccHs", hs);
      Vec("OccTz", tz);
      Ints occ;
      for (float x : p) occ.push_back(static_cast<int>(x));
      Vec("Occur", occ);
    }
  }
  // An all-parameter scatter by probabilities: cell i has swell Hs i+1.
  static void AllParam(const char* name, int n) {
    Text("Name", name);
    Text("Descr", "All");
    Alt("Type", "All Param Scatter");
    Alt("InpSpc", "Probability");
    Alt("SpcTyp", "Ochi Hubble");
    const char* ids[] = {"PHss", "PTps", "PShs", "PHsw", "PTpw", "PShw", "AProb"};
    // Column j of cell i holds 10 * j + i + 1, so a value tells where it came from: with two cells
    // PHss is 1, 2, PTps is 11, 12 and PShw is 51, 52. The last column, AProb, is 1 / n in each
    // cell, so the total is 1.
    for (int j = 0; j < 7; ++j) {
      Reals v;
      for (int i = 0; i < n; ++i)
        v.push_back(j == 6 ? 1.0f / static_cast<float>(n) : static_cast<float>(10 * j + i + 1));
      Vec(ids[j], v);
    }
  }

  // A stored diagram as read by Get. REC stays -1 and the rest empty when the name is not found.
  struct Record {
    int rec = -1;
    std::string type, input, text;
    Reals par, hs, tz, p;
    Names spc, spr;
  };
  static Names Texts(int tab, int a, int fld) {
    int n = 0;
    DEDYNE(tab, a, fld, n);
    // Names are stored in slots of eight characters without separators, so name i starts at
    // character 8 * i. A negative count is taken as zero before it becomes a size.
    std::string t(static_cast<std::size_t>(std::max(n, 0)) * 8, ' ');
    if (n > 0) DEDYAC(JGET, tab, a, fld, 0, n, db::TextArray{t.data(), n, 8});
    Names out;
    for (int i = 0; i < n; ++i) out.emplace_back(FTrim(t.substr(static_cast<std::size_t>(i) * 8, 8)));
    return out;
  }
  static Reals Dyn(int tab, int a, int fld) {
    int n = 0;
    DEDYNE(tab, a, fld, n);
    Reals v(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) DEDYAR(JGET, tab, a, fld, 0, n, v);
    return v;
  }
  static Record Get(const char* name) {
    Record r;
    const Field nam = Lookup("WST.NAM");
    r.rec = FindByName(nam.tab, nam.fld, name);
    // The remaining fields are read from record r.rec, so a missing name must return here.
    if (r.rec == -1) return r;
    r.type = FTrim(GetText(nam.tab, r.rec, Lookup("WST.TYP").fld, 20));
    r.input = FTrim(GetText(nam.tab, r.rec, Lookup("WST.INP").fld, 20));
    r.text = FTrim(GetText(nam.tab, r.rec, Lookup("WST.TXT").fld, 72));
    // The vector first serves as a buffer of 215 reals, the length the Nordenstrom test expects,
    // and is then cut to the count GetReals returns. Its size is therefore the stored length,
    // which the tests compare as well.
    r.par.resize(215);
    r.par.resize(static_cast<std::size_t>(GetReals(nam.tab, r.rec, Lookup("WST.PAR").fld, r.par.data(), 215)));
    r.hs = Dyn(nam.tab, r.rec, Lookup("WST.HSI").fld);
    r.tz = Dyn(nam.tab, r.rec, Lookup("WST.TZI").fld);
    r.p = Dyn(nam.tab, r.rec, Lookup("WST.PRB").fld);
    r.spc = Texts(nam.tab, r.rec, Lookup("WST.SPC").fld);
    r.spr = Texts(nam.tab, r.rec, Lookup("WST.SPR").fld);
    return r;
  }
  // Name, type and parameters of every function and every statistics
  // record: what a refused command must leave as it was.
  static std::string Snapshot() {
    std::string out;
    for (const char* table : {"FUN", "WST"}) {
      const Field nam = Lookup(std::string(table) + ".NAM");
      int n = 0;
      DSNREC(nam.tab, n);
      // Records are taken by their place in the index of the name field, counted from 1. An added,
      // deleted or renamed record changes the text as well as a changed value does; values are
      // compared to the six decimals of to_string.
      for (int i = 1; i <= n; ++i) {
        int a = -1;
        DSADIX(nam.tab, nam.fld, JNONE, i, a);
        out += GetText(nam.tab, a, nam.fld, 8) + GetText(nam.tab, a, Lookup(std::string(table) + ".TYP").fld, 20);
        float par[215];
        const int k = GetReals(nam.tab, a, Lookup(std::string(table) + ".PAR").fld, par, 215);
        for (int j = 0; j < k; ++j) out += " " + std::to_string(par[j]);
        // The cell columns belong to the statistics table alone; the function table has just its
        // name, type and parameters compared.
        if (std::string(table) == "WST")
          for (const char* f : {"WST.HSI", "WST.TZI", "WST.PRB"})
            for (float v : Dyn(nam.tab, a, Lookup(f).fld)) out += " " + std::to_string(v);
        out += "\n";
      }
    }
    return out;
  }
  static Names Functions(const char* prefix) {
    Names out;
    // The prefix does not apply to the names returned: "WAV-SHA-ISSC" gives PDIS.
    for (const std::string& s : NameList("FUN.NAM", prefix, 1000)) out.emplace_back(FTrim(s));
    return out;
  }
  // The cells' spreading (FIELD "WST.SPR") or spectrum shapes ("WST.SPC").
  static void SetCells(const char* name, const Names& names, const char* field = "WST.SPR") {
    // Writes straight into the stored record, past the commands, so that a later change has names
    // other than the defaults PDPM1 and NONE to carry over. NAMES should hold one name per cell.
    const Field nam = Lookup("WST.NAM");
    const int a = FindByName(nam.tab, nam.fld, name);
    std::string t;
    for (const std::string& s : names) t += Pad(s, 8);
    int n = static_cast<int>(names.size());
    DEDYAC(JPUT, nam.tab, a, Lookup(field).fld, 1, n, db::TextArray{t.data(), n, 8});
  }
};

TEST_F(WaveStatistics, OccurrencesStoredAsProbabilitiesAndShownAgain) {
  // The occurrences add up to 100, so 10, 20 and 70 are stored as 0.1, 0.2 and 0.7, and the total
  // is kept as the third parameter. The first two parameters count the different Hs and Tz values.
  Scatter("OCC", "Occurence", {1.0f, 1.0005f, 2.0f}, {5, 6, 7}, {10, 20, 70});
  EXPECT_EQ(Call("Cre+WSt+Sca+Acc"), 0);
  EXPECT_FALSE(Said("Total probability"));
  Record r = Get("OCC");
  ASSERT_NE(r.rec, -1);
  EXPECT_EQ(r.type, "SCATTER");
  EXPECT_EQ(r.input, "Occurence");
  EXPECT_EQ(r.text, "Diagram OCC");
  EXPECT_EQ(r.par, (Reals{2, 3, 100}));  // 1.0 and 1.0005 are one Hs class
  EXPECT_EQ(r.p, (Reals{0.1f, 0.2f, 0.7f}));
  EXPECT_EQ(r.spc, (Names{"PDPM1", "PDPM1", "PDPM1"}));
  EXPECT_EQ(r.spr, (Names{"NONE", "NONE", "NONE"}));
  EXPECT_EQ(Functions("WAV-SHA-ISSC"), (Names{"PDIS"}));

  // Without the reset, the values read below could be those Scatter put there and not those the
  // change command shows.
  ui::databuf::ResetForTests();
  Text("Name", "OCC");
  EXPECT_EQ(Call("Cha+WSt+Nam+Upd"), 0);
  // The whole numbers come back from the stored shares and total: 0.1 of 100 is 10.
  EXPECT_EQ(GetIntVec("Occur"), (Ints{10, 20, 70}));
  EXPECT_EQ(GetVec("OccTz"), (Reals{5, 6, 7}));
  EXPECT_EQ(GetAlt("Type"), "Scatter Diagram");
  EXPECT_EQ(TextVec("SetAppState"), "ScatDia InpOccu ");
  EXPECT_EQ(TextVec("ClrAppState"), "IsscScat NordS AllParScat InpProb ");
}

TEST_F(WaveStatistics, ProbabilitiesStoredAsEnteredWithTheirTotal) {
  // Probabilities are not scaled to a total of 1: 0.2 and 0.3 stay as they are, with 0.5 as the
  // third parameter. The second case sets the limit of an Hs class from the other side: 1.0 and
  // 1.0011 are two classes, while 1.0005 above fell together with 1.0.
  struct Case {
    Reals hs, p;
    Reals par;
    const char* total;
  } cases[] = {
      {{1, 2}, {0.2f, 0.3f}, {2, 1, 0.5f}, "Total probability of scatter diagram PRB is:  0.500"},
      {{1.0f, 1.0011f}, {0.5f, 0.5f}, {2, 1, 1}, "Total probability of scatter diagram PRB is:   1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    Scatter("PRB", "Probability", c.hs, {4, 4}, c.p);
    ASSERT_EQ(Call("Cre+WSt+Sca+Acc"), 0);
    EXPECT_EQ(Lines().at(0), c.total);
    const Record r = Get("PRB");
    EXPECT_EQ(r.par, c.par);
    EXPECT_EQ(r.p, c.p);
    // The next case creates the same name again, which is refused while the record exists.
    DEDELR(Lookup("WST.NAM").tab, r.rec);
    test_stub::ClearCaptured();
  }
}

TEST_F(WaveStatistics, RefusedStoresChangeNothing) {
  // KEEP and ALLP must be stored before the cases run: one case creates over KEEP, another changes
  // ALLP, and both give the snapshots something to lose.
  Scatter("KEEP", "Probability", {1, 2}, {4, 5}, {0.5f, 0.5f});
  ASSERT_EQ(Call("Cre+WSt+Sca+Acc"), 0);
  AllParam("ALLP", 2);
  ASSERT_EQ(Call("Cre+WSt+APS+Acc"), 0);
  // An empty LINES means that the printed text is not checked, not that nothing is printed.
  struct Case {
    const char* what;
    void (*dialog)();
    const char* action;
    std::vector<std::string> lines;
    bool asked_again = true;  // an emptied table is refused without a new try
  } cases[] = {
      {"built-in name",
       [] { Scatter("ZQB-NA", "Probability", {1}, {4}, {1}); },
       "Cre+WSt+Sca+Acc",
       {"ZQB-NA scatter can not be changed."}},
      {"existing name on create", [] { Scatter("KEEP", "Probability", {1}, {4}, {1}); }, "Cre+WSt+Sca+Acc", {}},
      {"missing name on change", [] { Scatter("NEW", "Probability", {1}, {4}, {1}); }, "Cha+WSt+Acc", {}},
      {"unknown type",
       [] { Scatter("NEW", "Probability", {1}, {4}, {1}), Alt("Type", "Histogram"); },
       "Cre+WSt+Acc",
       {}},
      {"no cells",
       [] {
         // Scatter puts all three columns, here empty ones, so the items have to be undefined
         // after it and not before.
         Scatter("NEW", "Probability", {}, {}, {});
         int st = 0;
         for (const char* k : {"ProHs", "ProTz", "Prob"}) XSUNDF(k, st);
       },
       "Cre+WSt+Sca+Acc",
       {"Total probability of scatter diagram NEW is:   0.00", "No cells in the diagram specified. The",
        "scatter diagram is not stored"},
       false},
      {"zero occurrences",
       [] {
         // Occurrences are stored as shares of their total, and a total of 0 has no shares.
         Scatter("NEW", "Occurence", {1, 2}, {4, 4}, {0, 0});
       },
       "Cre+WSt+Sca+Acc",
       {"The total number of occurrences is zero. The", "scatter diagram is not stored"}},
      {"negative occurrence",
       [] {
         // The total, 5 - 1 = 4, is positive, so the check for a zero total does not catch this
         // diagram.
         Scatter("NEW", "Occurence", {1, 2}, {4, 4}, {5, -1});
       },
       "Cre+WSt+Sca+Acc",
       {"Occurrences must not be negative. The", "scatter diagram is not stored"}},
      {"columns of different length",
       [] {
         Scatter("NEW", "Occurence", {1, 2}, {4}, {5, 1});
       },
       "Cre+WSt+Sca+Acc",
       {"The columns of the diagram differ in length. The", "scatter diagram is not stored"}},
      {"626 cells",
       [] { Scatter("NEW", "Probability", Reals(626, 1.0f), Reals(626, 4.0f), Reals(626, 0.001f)); },
       "Cre+WSt+Sca+Acc",
       {}},
      {"spectrum not Ochi Hubble", [] { AllParam("NEW", 2), Alt("SpcTyp", "Jonswap"); }, "Cre+WSt+APS+Acc", {}},
      {"all-parameter without cells",
       [] { AllParam("NEW", 0); },
       "Cre+WSt+APS+Acc",
       {"Total probability of all parameter scatter NEW is:   0.00", "No cells in the diagram specified. The",
        "scatter diagram is not stored"},
       false},
      {"Nordenstrom without weather data",
       [] {
         // The update call comes first because it fills in dialog values itself, "Scatter Diagram"
         // as the type among them; the type put afterwards then stands. No weather vectors are
         // put.
         std::string a = Pad("Cre+WSt+Upd", 30);
         int st = 0;
         EFCCRE(FText(a), st);
         Text("Name", "NEW"), Text("Descr", ""), Alt("Type", "Nordenstrom");
       },
       "Cre+WSt+Nor+Acc",
       {"No weather data specified. The", "wave statistics are not stored"},
       false},
      {"Tz distribution unknown",
       [] {
         std::string a = Pad("Cre+WSt+Upd", 30);
         int st = 0;
         EFCCRE(FText(a), st);
         Text("Name", "NEW"), Text("Descr", ""), Alt("Type", "Nordenstrom"), Alt("TzDis", "Weibull");
       },
       "Cre+WSt+Nor+Acc",
       {}},
      {"change to an unknown spectrum type", [] { AllParam("ALLP", 3), Alt("SpcTyp", "X"); }, "Cha+WSt+Acc", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the dialog, so that the update calls some dialogs make are held to the same
    // rule as the refused command.
    const std::string before = Snapshot();
    ui::databuf::ResetForTests();
    c.dialog();
    // Cleared after the dialog and not before it, since some dialogs run a callback of their own
    // whose output must not be compared.
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(c.action), 1);
    EXPECT_EQ(NewTry(), c.asked_again ? 1 : 0);
    EXPECT_EQ(Snapshot(), before);
    if (!c.lines.empty()) {
      EXPECT_EQ(Lines(), c.lines);
    }
  }
}

// A change carries the cells' spreading and spectrum shapes over: cell i
// keeps those of the stored cell i while the stored diagram has as many
// cells, else every cell takes those of the stored first cell.
TEST_F(WaveStatistics, ChangeCarriesSpreadingAndShapesOverByCellCount) {
  Reals hs, tz, p;
  for (int i = 0; i < 12; ++i) hs.push_back(static_cast<float>(i + 1)), tz.push_back(5), p.push_back(1);
  Scatter("CHG", "Occurence", hs, tz, p);
  ASSERT_EQ(Call("Cre+WSt+Sca+Acc"), 0);
  Names spr, spc;
  // Every cell gets its own names, SP1 to SP12 and SH1 to SH12, so the result shows which stored
  // cell a name was taken from.
  for (int i = 0; i < 12; ++i) spr.push_back("SP" + std::to_string(i + 1)), spc.push_back("SH" + std::to_string(i + 1));
  SetCells("CHG", spr);
  SetCells("CHG", spc, "WST.SPC");
  const int first = Get("CHG").rec;
  struct Case {
    int n;
    bool same_record;
    Names spr, spc;
  } cases[] = {
      {12, true, spr, spc},
      {10, false, Names(spr.begin(), spr.begin() + 10), Names(spc.begin(), spc.begin() + 10)},
      {15, false, Names(15, "SP1"), Names(15, "SH1")},
  };
  // The cases build on each other, so their order matters: 12 cells replace 12 in the same record,
  // 10 then take SP1 to SP10 into a new one, and 15 find just 10 stored and all get SP1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const int before = Get("CHG").rec;
    ui::databuf::ResetForTests();
    // This call serves for the name, type and input; the columns it puts are replaced by the full
    // ones below, as HS has no more than 12 values.
    Scatter("CHG", "Occurence", Reals(hs.begin(), hs.begin() + std::min(c.n, 12)), {}, {});
    Reals h, t;
    Ints o;
    for (int i = 0; i < c.n; ++i) h.push_back(static_cast<float>(i + 1)), t.push_back(6), o.push_back(2);
    Vec("OccHs", h);
    Vec("OccTz", t);
    Vec("Occur", o);
    test_stub::ClearCaptured();
    ASSERT_EQ(Call("Cha+WSt+Acc"), 0);
    const Record r = Get("CHG");
    EXPECT_EQ(r.rec == before, c.same_record);
    EXPECT_EQ(r.spr, c.spr);
    EXPECT_EQ(r.spc, c.spc);
    EXPECT_EQ(r.tz, t);
    // Each cell has 2 occurrences, so 12 cells give a total of 24. With Tz now 6 instead of 5,
    // this shows that new values are stored even when the record is kept.
    EXPECT_EQ(r.par.at(2), static_cast<float>(2 * c.n));
    EXPECT_EQ(NameList("WST.NAM", "", 1000).size(), 3u);  // two built-in diagrams and this one
    EXPECT_EQ(Said("The number of wave statistics data for CHG has changed. Check assigned wave spreading."),
              !c.same_record);
    if (c.same_record) {
      EXPECT_EQ(r.rec, first);
    }
  }
}

TEST_F(WaveStatistics, AllParameterCellsHaveShapesOfTheirOwn) {
  AllParam("AP1", 2);
  ASSERT_EQ(Call("Cre+WSt+APS+Acc"), 0);
  EXPECT_EQ(Lines().at(0), "Total probability of all parameter scatter AP1 is:   1.00");
  Record r = Get("AP1");
  EXPECT_EQ(r.type, "ALL-PARAM-SCATTER");
  EXPECT_EQ(r.spc, (Names{"PDOH1", "PDOH2"}));
  // The Hs and Tz columns of the record hold the swell columns PHss and PTps.
  EXPECT_EQ(r.hs, (Reals{1, 2}));
  EXPECT_EQ(r.tz, (Reals{11, 12}));
  const Field fun = Lookup("FUN.NAM");
  float par[5] = {};
  GetReals(fun.tab, FindByName(fun.tab, fun.fld, "PDOH2"), Lookup("FUN.PAR").fld, par, 5);
  // The shape of the second cell has five of its six values: 2, 22, 32, 42 and 52. The missing 12
  // is its PTps, which stands in the record's Tz column.
  EXPECT_EQ(Reals(par, par + 5), (Reals{2, 22, 32, 42, 52}));

  // A second diagram numbers its shapes after the first's.
  AllParam("AP2", 1);
  ASSERT_EQ(Call("Cre+WSt+APS+Acc"), 0);
  EXPECT_EQ(Get("AP2").spc, (Names{"PDOH3"}));

  // The same count keeps the shapes; a new count makes new ones and
  // deletes the old.
  ui::databuf::ResetForTests();
  Text("Name", "AP1");
  // This loads the stored cells into the emptied buffer, so the change that follows enters the
  // same two cells again.
  ASSERT_EQ(Call("Cha+WSt+Nam+Upd"), 0);
  EXPECT_EQ(GetVec("PShw"), (Reals{51, 52}));
  ASSERT_EQ(Call("Cha+WSt+Acc"), 0);
  EXPECT_EQ(Get("AP1").spc, (Names{"PDOH1", "PDOH2"}));
  AllParam("AP1", 3);
  ASSERT_EQ(Call("Cha+WSt+Acc"), 0);
  // The new shapes are numbered on from PDOH3, which belongs to AP2; the numbers 1 and 2 of the
  // deleted shapes are not taken again.
  EXPECT_EQ(Get("AP1").spc, (Names{"PDOH4", "PDOH5", "PDOH6"}));
  EXPECT_EQ(Functions("WAV-SHA-OCHIHUBB"), (Names{"PDOH3", "PDOH4", "PDOH5", "PDOH6"}));
}

TEST_F(WaveStatistics, NordenstromParametersStoredAndShownAgain) {
  Text("Name", "NORD");
  ASSERT_EQ(Call("Cre+WSt+Upd"), 0);
  // For a name not yet stored, the update fills in defaults; the type is then replaced below by
  // the short form "Nord", which is accepted and later shown in full.
  EXPECT_EQ(GetAlt("Type"), "Scatter Diagram");
  EXPECT_EQ(GetAlt("Input"), "Probability");
  Text("Descr", "Long term");
  Alt("Type", "Nord");
  Alt("TzDis", "Log Normal");
  Vec("Tv", Reals{6, 8, 10});
  Vec("ProTv", Reals{0.2f, 0.5f, 0.3f});
  Vec("H0", Reals{1, 2, 3});
  Vec("HcH0", Reals{0.5f, 0.6f, 0.7f});
  Vec("Gamma", Reals{1.1f, 1.2f, 1.3f});
  ASSERT_EQ(Call("Cre+WSt+Nor+Acc"), 0);
  Record r = Get("NORD");
  EXPECT_EQ(r.type, "NORDENSTROM");
  // The length is 215 even with three rows of weather data. The rows start at place 15 with five
  // values each, Tv, ProTv, H0, HcH0 and Gamma, so these three end at place 29.
  ASSERT_EQ(r.par.size(), 215u);
  EXPECT_EQ(Reals(r.par.begin(), r.par.begin() + 15),
            (Reals{1, 1, 1, 3, 11, 20, 1, 3, 21.0f, 1.68f, 0.75f, 0.143f, 2.83f, 0.44f, 0.12f}));
  EXPECT_EQ(Reals(r.par.begin() + 15, r.par.begin() + 30),
            (Reals{6, 0.2f, 1, 0.5f, 1.1f, 8, 0.5f, 2, 0.6f, 1.2f, 10, 0.3f, 3, 0.7f, 1.3f}));
  EXPECT_EQ(r.spc, (Names{"PDPM1"}));
  EXPECT_EQ(r.spr, (Names{"NONE"}));
  EXPECT_EQ(Functions("WAV-SHA"), (Names{"PDIS", "PDPM1"}));

  ui::databuf::ResetForTests();
  Text("Name", "NORD");
  ASSERT_EQ(Call("Cha+WSt+Nam+Upd"), 0);
  EXPECT_EQ(GetVec("HcH0"), (Reals{0.5f, 0.6f, 0.7f}));
  EXPECT_EQ(GetAlt("TzDis"), "Log Normal");
  EXPECT_EQ(GetAlt("Type"), "Nordenstrom");
  // Nordenstrom statistics have a single cell, so one name is enough; it must still be there after
  // the change.
  SetCells("NORD", {"COS2"});
  Vec("Tv", Reals{7});
  Vec("ProTv", Reals{1});
  Vec("H0", Reals{1});
  Vec("HcH0", Reals{1});
  Vec("Gamma", Reals{1});
  ASSERT_EQ(Call("Cha+WSt+Acc"), 0);
  // Going from three rows to one keeps the record, unlike a new cell count in a scatter diagram.
  // The place 3 of the parameters holds the number of rows.
  EXPECT_EQ(Get("NORD").rec, r.rec);
  EXPECT_EQ(Get("NORD").par.at(3), 1.0f);
  EXPECT_EQ(Get("NORD").spr, (Names{"COS2"}));
}

TEST_F(WaveStatistics, NamesCheckedListedAndBuiltInsKept) {
  // The second case succeeds without storing anything: the third still finds no FRESH. A null LINE
  // means that nothing may be printed.
  struct Case {
    const char* name;
    const char* action;
    int status;
    const char* line;
  } cases[] = {
      {"ZQB-NA", "Cre+WSt+Nam+Acc", 1, "Wave statistics ZQB-NA       already exists"},
      {"FRESH", "Cre+WSt+Nam+Acc", 0, nullptr},
      {"FRESH", "Cha+WSt+Nam+Upd", 1, "Wave statistics FRESH does not exists"},
      {"ZQB-WW", "Cha+WSt+Nam+Upd", 1, "ZQB-WW scatter can not be changed."},
      {"FRESH", "Cha+WSt+Upd", 0, nullptr},
      {"FRESH", "Cre+WSt+Sca", 1, "Callback to S/R EFCWST is illegal. Action code:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    test_stub::ClearCaptured();
    Text("Name", c.name);
    EXPECT_EQ(Call(c.action), c.status);
    if (c.line)
      EXPECT_EQ(Lines().at(0), c.line);
    else
      EXPECT_TRUE(Lines().empty());
  }
  // The list holds the two built-in names alone, which also shows that none of the cases above
  // stored FRESH.
  ui::databuf::ResetForTests();
  ASSERT_EQ(Call("Cha+WSt+Nam+Fil"), 0);
  EXPECT_EQ(TextVec("Name"), "ZQB-NA ZQB-WW ");
}

TEST_F(WaveStatistics, CreateAndChangeDispatch) {
  // The name in the message tells how far the action got: "Xyz+WSt+Upd" is passed on by its second
  // part and refused in EFCWST, while "Cre+Foo+Acc" and the bare "Cre" are refused in EFCCRE
  // itself.
  struct Case {
    const char* action;
    int status;
    const char* line;
  } cases[] = {
      {"Cre+SNC+Upd", 0, nullptr},
      {"Cha+WSt+Upd", 0, nullptr},
      {"Xyz+WSt+Upd", 1, "Callback to S/R EFCWST is illegal. Action code:"},
      {"Cre+Foo+Acc", 1, "Callback to S/R EFCCRE is illegal. Action code:"},
      {"Cre", 1, "Callback to S/R EFCCRE is illegal. Action code:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    test_stub::ClearCaptured();
    int lun = 6, stars = 5, highest = 5;
    MESSAG(lun, stars, highest);
    EXPECT_EQ(Call(c.action), c.status);
    if (c.line) {
      // The count has to be asserted before the lines are indexed, as a missing line would be read
      // past the end.
      ASSERT_EQ(Lines().size(), 2u);
      EXPECT_EQ(Lines()[0], c.line);
      EXPECT_EQ(Lines()[1], c.action);
      EXPECT_EQ(test_stub::CapturedSeverities().back(), 5);
    }
    // Checked after refused calls too: a command must leave directory 1 current whichever way it
    // returns.
    EXPECT_EQ(CurrentDirectory(), 1);
  }
}

}  // namespace
}  // namespace env::test
