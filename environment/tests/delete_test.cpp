// The delete commands through the data buffer.
#include "environment/delete.h"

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

// Drives the delete callback as a dialog does: a list is filled, names are chosen with Select, and
// the accept action removes them. Results are checked through the messages and through Names,
// which reads what is left in the database. The fill action remembers whether the last accept
// emptied its list, so the order of calls matters in the first test.
class Delete : public EnvCommands {
 protected:
  static int Call(const char* action) { return Run(&EFCDEL, action); }
  // Names are laid end to end in fields of 8 characters; an empty selection is passed as a count
  // of 0.
  static void Select(const std::vector<std::string>& names) {
    std::string flat;
    for (const std::string& n : names) flat += Pad(n, 8);
    int stored = 0, st = 0;
    XSPTVC("Name", flat.data(), 8, static_cast<int>(names.size()), stored, st);
  }
  static void Function(const char* name, const char* type) {
    std::string typ = Pad(type, 16), txt(216, ' ');
    int scale[2] = {1, 1}, npar = 1, st = 0;
    float par = 2;
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, &par, st);
  }
  // The prefix is matched against the type of a function and not its name: "WAV-SPR" finds COS2.
  static std::vector<std::string> Names(const char* field, const char* prefix = "") {
    std::vector<std::string> out;
    for (const std::string& s : NameList(field, prefix, 1000)) out.emplace_back(FTrim(s));
    return out;
  }
};

TEST_F(Delete, EmptyListsWarnUnlessTheLastAcceptEmptiedThem) {
  const float hs[1] = {1}, tz[1] = {5}, p[1] = {1};
  StoreScatter("ONLY", "", hs, tz, p, 1, 1);
  Function("COS2", "WAV-SPR-COS");
  struct Case {
    const char* kind;
    const char* name;
    std::vector<std::string> empty;
  } cases[] = {
      {"WaS", "ONLY", {"No wave statistics exist, thus none can be deleted."}},
      {"Spr", "COS2", {"No wave spreading function exist, thus none can be deleted."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string head = std::string("Del+") + c.kind;
    // The list must hold something at this point, so the fill succeeds and the accept has an
    // object to delete.
    ASSERT_EQ(Call((head + "+Nam+Fil").c_str()), 0);
    Select({c.name});
    ASSERT_EQ(Call((head + "+Acc").c_str()), 0);
    test_stub::ClearCaptured();
    // The refill after the delete is quiet; opening the dialog again warns.
    EXPECT_EQ(Call((head + "+Nam+Fil").c_str()), 0);
    EXPECT_TRUE(Lines().empty());
    // The silence lasts for one fill only; the same call repeated now warns and returns 1.
    EXPECT_EQ(Call((head + "+Nam+Fil").c_str()), 1);
    EXPECT_EQ(Lines(), c.empty);
  }
  EXPECT_TRUE(Names("WST.NAM").empty());
  EXPECT_TRUE(Names("FUN.NAM", "WAV-SPR").empty());
}

TEST_F(Delete, ChosenObjectsGoOthersStay) {
  int ierr = 0;
  // The libraries supply the wave statistics ZQB-NA and ZQB-WW and the SN-curves that are deleted
  // below.
  EFLWST(ierr);
  EFLSNA(ierr);
  Function("DMP1", "EQU-DMP-CON");
  Function("DMP2", "EQU-DMP-FRQ");
  Function("SPC1", "EQU-SPC-DIS");
  Function("COS2", "WAV-SPR-COS");
  // An assigned spreading function goes; the cells keep its name.
  const Field nam = Lookup("WST.NAM");
  const int a = FindByName(nam.tab, nam.fld, "ZQB-NA");
  std::string cell = Pad("COS2", 8);
  int one = 1;
  // Puts the name into a cell of ZQB-NA, the record that stays, so the cell can still be read
  // after COS2 is deleted.
  DEDYAC(JPUT, nam.tab, a, Lookup("WST.SPR").fld, 1, one, db::TextArray{cell.data(), 1, 8});
  const std::vector<std::string> curves = Names("SNC.NAM");
  // The cases use entries 0 and 2 of this list, which was read before anything is deleted.
  ASSERT_GE(curves.size(), 3u);
  ASSERT_LT(curves[0].size(), 8u);  // chosen with a leading blank
  struct Case {
    const char* action;
    std::vector<std::string> chosen;
    std::vector<std::string> lines;
  } cases[] = {
      {"Del+EqD+Acc", {"DMP2", "GONE"}, {}},
      {"Del+EqS+Acc", {}, {}},
      {"Del+Spr+Acc", {"COS2"}, {}},
      {"Del+WaS+Acc", {"ZQB-WW"}, {}},
      {"Del+SNC+Acc",
       {curves[2], " " + curves[0]},
       {"SN-curve " + curves[2] + std::string(13 - curves[2].size(), ' ') + " deleted",
        "SN-curve " + curves[0] + std::string(13 - curves[0].size(), ' ') + " deleted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ui::databuf::ResetForTests();
    Select(c.chosen);
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(c.action), 0);
    EXPECT_EQ(Lines(), c.lines);
  }
  // EqS was accepted with nothing chosen, so SPC1 stays; of the two dampings only DMP2 is gone.
  EXPECT_EQ(Names("FUN.NAM", "EQU"), (std::vector<std::string>{"DMP1", "SPC1"}));
  EXPECT_EQ(Names("WST.NAM"), (std::vector<std::string>{"ZQB-NA"}));
  EXPECT_EQ(Names("SNC.NAM").size(), curves.size() - 2);
  std::string spr(8, ' ');
  DEDYAC(JGET, nam.tab, a, Lookup("WST.SPR").fld, 1, one, db::TextArray{spr.data(), 1, 8});
  // Deleting a function doesn't search the cells that refer to it.
  EXPECT_EQ(FTrim(spr), "COS2");
}

// The second part of the code picks the routine, and that routine reports actions it doesn't know
// under its own name. The first part isn't checked on the way: "Cre+WaS+Upd" still reaches EFDLWS.
TEST_F(Delete, DispatchAndIllegalTexts) {
  struct Case {
    const char* action;
    int status;
    const char* routine;
  } cases[] = {
      {"Del+SNC+Upd", 0, nullptr},     {"Del+SNC+Nam+Fil", 1, "EFDLSN"}, {"Del+EqD+Upd", 1, "EFDLQD"},
      {"Del+EqS+Nam+Fil", 0, nullptr}, {"Del+Xyz+Acc", 1, "EFCDEL"},     {"Cre+WaS+Upd", 1, "EFDLWS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(c.action), c.status);
    if (c.routine) {
      EXPECT_EQ(Lines(), (std::vector<std::string>{
                             "Callback to S/R " + std::string(c.routine) + " is illegal. Action code:", c.action}));
    }
  }
}

}  // namespace
}  // namespace env::test
