// The settings dialogs' callbacks and transfer routines, called with the
// environment's data buffer filled directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/kernel/devlst.h"
#include "settings_dialogs/tests/setdlg_fixture.h"

namespace setdlg::test {
namespace {

// ASSERT_EQ returns only from the helper it stands in. A put that fails here, or in the three
// helpers below, marks the test failed and names the item, but the calling test runs on with that
// item not set.
void PutText(const char* ident, const char* text) { ASSERT_EQ(FiAiPutText(ident, text), 0) << ident; }
void PutInt(const char* ident, int v) { ASSERT_EQ(FiAiPutInt(ident, v), 0) << ident; }
void PutDbl(const char* ident, double v) { ASSERT_EQ(FiAiPutDbl(ident, v), 0) << ident; }
void PutReal(const char* ident, float v) { ASSERT_EQ(FiAiPutReal(ident, v), 0) << ident; }

using Dialogs = SettingsDialogs;

// A flag is expected only where the dialog's item is in the buffer and the menu level matches.
// Draw has a stored flag but no item, so it gets none. XAxis has both, yet is flagged only by the
// graph menu's update.
TEST_F(Dialogs, ValidityFlagsOnlyForTheItemsInTheBuffer) {
  DACHIC("VLD SET DISPLAY", -1);
  DACHIC("VLD SET PLOT", 4);
  DACHIC("VLD SET DRAWING", -1);
  DACHIC("VLD SET GRA X", 7);
  // Disp is an integer item and Plot a text item: what lets them be flagged is their presence, not
  // their type or value.
  PutInt("Disp", 0);
  PutText("Plot", "x");
  PutInt("XAxis", 0);
  EXPECT_EQ(Act("Set+Upd"), 0);
  EXPECT_EQ(FiAiValidity("Disp"), -1);
  EXPECT_EQ(FiAiValidity("Plot"), 4);
  EXPECT_EQ(FiAiNumValues("FiValidate_Draw"), 0);
  EXPECT_EQ(FiAiNumValues("FiValidate_XAxis"), 0);  // the graph menu's own update
  EXPECT_EQ(Act("Set+Gra+Upd"), 0);
  EXPECT_EQ(FiAiValidity("XAxis"), 7);
  EXPECT_EQ(FiAiNumValues("FiValidate_Line"), 0);
}

// Stored alternatives shown and chosen ones stored, by each dialog's table.
TEST_F(Dialogs, AlternativesBothWays) {
  struct Case {
    const char* dialog;  // action prefix
    const char* ident;
    const char* key;
    // The update shows the alternative at position stored + shift. Font has shift 1, so a stored 4
    // is position 5, Roman Bold; on accept "gro" is position 2 and is stored as 1.
    int stored;
    const char* shown;
    const char* typed;  // accepted text
    int stores;         // its stored value (-99: refused, status 1)
  };
  const Case cases[] = {
      {"Set+Dis", "Dest", "DISP DESTINA", 2, "File", "Screen", 1},
      {"Set+Dis", "Dest", "DISP DESTINA", 1, "Screen", "scr", 1},   // abbreviation
      {"Set+Dis", "Dest", "DISP DESTINA", 1, "Screen", "FILE", 2},  // letter case
      {"Set+Gra+His", "Fill", "GRA HIS FILL", -1, "Hollow", "Hatched", 1},
      {"Set+Dra", "Char", "DRAW CHARACT", 1, "Software", "hard", 0},
      {"Set+Dra", "Font", "DRAW FONT", 4, "Roman Bold", "gro", 1},
      {"Set+Dra", "Font", "DRAW FONT", 0, "Simple", "Roman", -99},   // three match
      {"Set+Dra", "Font", "DRAW FONT", 0, "Simple", "Purple", -99},  // none
      {"Set+Pri", "Page", "PRINT ORIENT", 3, "WideAndLong", "wide", 3},
      {"Set+Gra+Xax", "Format", "GRA X DEC-FO", 3, "Exponential", "Integer", 1},
      {"Set+Gra+Yax", "Spac", "GRA Y LOGLIN", 2, "Logarithmic", "lin", 1},
      {"Set+Gra+Zax", "TitTyp", "GRA Z TITLE", 1, "Default", "Specified", 2},
      {"Set+Gra+Pie", "LabPos", "GRA PIE LAB POS", 3, "Inside", "Out", 1},
      {"Set+Gra+Pie", "Expl", "GRA PIE EXPL", 2, "Segment Name", "seg", 2},
      {"Set+Plo", "Page", "PLOT PAGE-SI", 5, "A5", "a3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.ident + " " + c.typed);
    // Clears the buffer so that no item of the case before is left for this dialog's accept to
    // store.
    XSCLRB();
    DACHIC(c.key, c.stored);
    // The item must exist before the update, because a transfer does nothing for an absent one.
    // "?" is none of the texts expected in the shown column, so the check after the update proves
    // that the item was written.
    PutText(c.ident, "?");
    EXPECT_EQ(Act(std::string(c.dialog) + "+Upd"), 0) << ui::test::Joined(Lines());
    EXPECT_EQ(Item(c.ident), c.shown);
    PutText(c.ident, c.typed);
    EXPECT_EQ(Act(std::string(c.dialog) + "+Acc"), c.stores == -99 ? 1 : 0);
    // A refused text must leave the setting as it was. "Roman" fits three fonts and "Purple" none,
    // and in both cases the stored 0 stays.
    EXPECT_EQ(Int(c.key), c.stores == -99 ? c.stored : c.stores);
  }
}

TEST_F(Dialogs, ChosenPositionAndStatusOfTheTransfers) {
  // The fields must be padded to one length, since DAFLGT cuts the list by size: 100 characters /
  // 5 alternatives = 20 each.
  const std::string fonts = Pad("Simple", 20) + Pad("Grotesque", 20) + Pad("Roman Normal", 20) +
                            Pad("Roman Italic", 20) + Pad("Roman Bold", 20);
  struct Case {
    const char* value;  // nullptr: no item
    int ialt, status, stored;
  };
  // "Roman Italic" is position 4 and, with shift 1, is stored as 3. "roman" begins three
  // alternatives and gives -3. "Bold" gives 0 although Roman Bold contains it, because an
  // abbreviation has to match from the start.
  const Case cases[] = {
      {"Roman Italic", 4, 0, 3}, {"roman", -3, 3, 0},       {"Bold", 0, 3, 0},
      {nullptr, -9, -1, 0},      {"ROMAN ITALIC", 4, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "absent");
    XSCLRB();
    DACHIC("DRAW FONT", 0);
    if (c.value) PutText("Font", c.value);
    // The -9 is a marker: with no item in the buffer, ialt must come back still holding it, while
    // the status becomes -1.
    int ialt = -9, st = -9;
    DAFLGT("Font", "DRAW FONT", 1, 5, fonts, ialt, st);
    EXPECT_EQ(ialt, c.ialt);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(Int("DRAW FONT"), c.stored);
  }
  // Statuses of the other transfers: an item of the wrong type is 2, an
  // item marked undefined passes the get's 1 on; nothing is stored.
  XSCLRB();
  PutText("Left", "ten");
  int v = 0, st = 0;
  DAFLCI("Left", "DISP WI LEFT", v, st);
  EXPECT_EQ(st, 2);
  int u = 0;
  XSUNDF("Right", u);
  DAFLCI("Right", "DISP WI RIGH", v, st);
  EXPECT_EQ(st, 1);
  // Nothing in this test stores 60 or 120. They are the values the settings had beforehand, so
  // finding them shows that neither failed get reached the store.
  EXPECT_EQ(Int("DISP WI LEFT"), 60);
  EXPECT_EQ(Int("DISP WI RIGH"), 120);
  double d = 0;
  DAFLCD("Xmin", "GRA X MIN", d, st);
  EXPECT_EQ(st, -1);
  // Absence gives -1 in both directions: the call above stores an item, this one shows a setting.
  DAFLGL("Grid", "DRAW GRID", st);
  EXPECT_EQ(st, -1);
}

// A stored 5 with shift 1 is position 6 of only two alternatives. The transfer then reports,
// leaves the item alone and makes the whole update abort, so items handled after Char are not
// filled either.
TEST_F(Dialogs, StoredValueOutsideTheAlternatives) {
  DACHIC("DRAW CHARACT", 5);
  PutText("Char", "unchanged");
  PutText("Font", "unchanged");
  EXPECT_EQ(Act("Set+Dra+Upd"), 1);
  EXPECT_EQ(Item("Char"), "unchanged");
  EXPECT_EQ(Item("Font"), "unchanged");  // the update ended at Char
  const std::vector<std::string> want = {"Alternative index out of range in DAPALT",
                                         " KEY: DRAW CHARACT     IALT: 6     Stored index: 5     Shift: 1",
                                         "Alternatives:", "     Hardware", "     Software"};
  EXPECT_EQ(Lines(), want);
  // Only the first report carries severity 2; the ones that follow it with the details have
  // severity 0.
  EXPECT_EQ(test_stub::CapturedSeverities(), (std::vector<int>{2, 0, 0}));
}

TEST_F(Dialogs, EveryItemOfTheSimpleDialogsBothWays) {
  // Settings changed from their defaults, then shown, then stored back
  // changed once more.
  struct Case {
    const char* dialog;
    const char* ident;
    const char* key;
    // There is also a kind A, used by the pie chart's Fill row: an item of alternatives, text in
    // the buffer but an integer in the store. Its stored "1" shows as Hatched, and the typed
    // "Hollow" is stored as -1.
    char kind;  // L toggle, I integer, R real, D double, T text
    const char* stored;
    const char* typed;
  };
  // In each row the typed value differs from the stored one, so an accept that stored nothing
  // would be noticed. The company name is reached from two dialogs, Set+Tit and Set+Cmp, through
  // the same key.
  const Case cases[] = {
      {"Set+Dis", "Colour", "DISP COLOUR", 'L', "0", "1"},
      {"Set+Dis", "Left", "DISP WI LEFT", 'I', "11", "12"},
      {"Set+Dis", "Right", "DISP WI RIGH", 'I', "21", "22"},
      {"Set+Dis", "Bottom", "DISP WI BOTT", 'I', "31", "32"},
      {"Set+Dis", "Top", "DISP WI TOP", 'I', "41", "42"},
      {"Set+Dra", "Grid", "DRAW GRID", 'L', "0", "1"},
      {"Set+Dra", "Frame", "DRAW FRAME", 'L', "1", "0"},
      {"Set+Gra+His", "Col", "GRA HIS COLU", 'I', "7", "8"},
      {"Set+Plo", "Colour", "PLOT COLOUR", 'L', "1", "0"},
      {"Set+Plo", "Prfx", "FIL PLO PRFX", 'T', "plots/", "other/"},
      {"Set+Plo", "Name", "FIL PLO NAME", 'T', "P1", "P2"},
      {"Set+Pri", "Pline", "PRINT PAG-HE", 'I', "55", "66"},
      {"Set+Pri", "Nline", "PRINT SCR-HE", 'I', "25", "30"},
      {"Set+Tit", "Line1", "TITLE USER 1", 'T', "first", "one"},
      {"Set+Tit", "Line4", "TITLE USER 4", 'T', "fourth", "four"},
      {"Set+Tit", "Name", "COMPANY NAME", 'T', "Yard", "Works"},
      {"Set+Cmp", "Name", "COMPANY NAME", 'T', "Yard", "Works"},
      {"Set+Gra+Pie", "Fill", "GRA PIE FILL", 'A', "1", "Hollow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.ident);
    XSCLRB();
    auto set = [&](const char* v) {
      switch (c.kind) {
        case 'T': DACHTC(c.key, v); break;
        default: DACHIC(c.key, std::stoi(v));
      }
    };
    set(c.stored);
    // The item is created with its own type and a value that differs from the expected one, -5 or
    // an empty text, so that the update has something to overwrite.
    switch (c.kind) {
      case 'T': PutText(c.ident, ""); break;
      case 'A': PutText(c.ident, ""); break;
      default: PutInt(c.ident, -5);
    }
    ASSERT_EQ(Act(std::string(c.dialog) + "+Upd"), 0) << ui::test::Joined(Lines());
    if (c.kind == 'A') {
      EXPECT_EQ(Item(c.ident), "Hatched");
    } else {
      // Item gives integers as text too, so the shown value can be compared with the table's
      // string directly.
      EXPECT_EQ(Item(c.ident), c.stored);
    }
    if (c.kind == 'T' || c.kind == 'A')
      PutText(c.ident, c.typed);
    else
      PutInt(c.ident, std::stoi(c.typed));
    ASSERT_EQ(Act(std::string(c.dialog) + "+Acc"), 0) << ui::test::Joined(Lines());
    if (c.kind == 'T')
      EXPECT_EQ(Text(c.key), c.typed);
    else if (c.kind == 'A')
      EXPECT_EQ(Int(c.key), -1);
    else
      EXPECT_EQ(Int(c.key), std::stoi(c.typed));
  }
}

TEST_F(Dialogs, DrawingSizeChoosesWhichSizeIsStored) {
  struct Case {
    const char* size;  // nullptr: no Size item
    float mm, fa;
  };
  // Absolute stores Smm and leaves the factor at 1.0; Relative stores Sfa and leaves the
  // millimetres at 2.0. Without a Size item there is no choice to go by, and both are stored.
  const Case cases[] = {{"Absolute", 4.5f, 1.0f}, {"Relative", 2.0f, 0.75f}, {nullptr, 4.5f, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size ? c.size : "none");
    XSCLRB();
    // Both settings are put back for each case, since the accept of the case before has changed at
    // least one of them.
    DACHRC("DRAW FONT MM", 2.0f);
    DACHRC("DRAW FONT FA", 1.0f);
    if (c.size) PutText("Size", c.size);
    PutReal("Smm", 4.5f);
    PutReal("Sfa", 0.75f);
    EXPECT_EQ(Act("Set+Dra+Acc"), 0);
    EXPECT_EQ(Real("DRAW FONT MM"), c.mm);
    EXPECT_EQ(Real("DRAW FONT FA"), c.fa);
  }
  // The update shows both sizes.
  XSCLRB();
  DACHRC("DRAW FONT MM", 2.0f);
  DACHRC("DRAW FONT FA", 1.0f);
  PutText("Size", "");
  PutReal("Smm", 0);
  PutReal("Sfa", 0);
  EXPECT_EQ(Act("Set+Dra+Upd"), 0);
  // Relative is the choice accepted last in the loop above; the case after it had no Size item.
  EXPECT_EQ(Item("Size"), "Relative");
  EXPECT_EQ(Item("Smm"), "2.000000");
  EXPECT_EQ(Item("Sfa"), "1.000000");
}

// With Free limits and a Default title, the choices themselves are stored but the limits and the
// title text in the buffer are ignored. Fixed and Specified make the same accept store them. All
// three axes must behave alike, each under its own letter.
TEST_F(Dialogs, AxisLimitsAndTitleOnlyWhenChosen) {
  struct Axis {
    const char* part;
    const char* letter;
  };
  for (const Axis& a : {Axis{"Xax", "X"}, Axis{"Yax", "Y"}, Axis{"Zax", "Z"}}) {
    const std::string min = std::string(a.letter) + "min", max = std::string(a.letter) + "max";
    const std::string kmin = std::string("GRA ") + a.letter + " MIN", kmax = std::string("GRA ") + a.letter + " MAX";
    const std::string ktit = std::string("GRA ") + a.letter + " TITLE";
    const std::string action = std::string("Set+Gra+") + a.part + "+Acc";
    SCOPED_TRACE(action);
    XSCLRB();
    PutText("Limit", "Free");
    PutDbl(min.c_str(), -5);
    PutDbl(max.c_str(), 5);
    PutText("TitTyp", "Default");
    PutText("Title", "Amplitude");
    EXPECT_EQ(Act(action), 0);
    EXPECT_EQ(Int(("GRA " + std::string(a.letter) + " FIX/FR").c_str()), 0);
    EXPECT_EQ(Dbl(kmin.c_str()), 0.0);
    EXPECT_EQ(Dbl(kmax.c_str()), 1.0);
    // The title key holds two values side by side: an integer for the choice (1 Default, 2
    // Specified) and the title text.
    EXPECT_EQ(Int(ktit.c_str()), 1);
    EXPECT_EQ(Text(ktit.c_str()), "");
    // The buffer is not cleared here. The minimum -5 and the title "Amplitude" ignored by the
    // first accept are still in it, and the second accept is to take them.
    PutText("Limit", "Fixed");
    PutText("TitTyp", "Specified");
    // 0.1 has no exact binary form, so its double and float values differ. The checks below thus
    // show that the limit is kept in both precisions, the double not merely widened from the
    // float.
    PutDbl(max.c_str(), 0.1);
    EXPECT_EQ(Act(action), 0);
    EXPECT_EQ(Int(("GRA " + std::string(a.letter) + " FIX/FR").c_str()), 1);
    EXPECT_EQ(Dbl(kmin.c_str()), -5.0);
    EXPECT_EQ(Dbl(kmax.c_str()), 0.1);
    EXPECT_EQ(Real(kmin.c_str()), -5.0f);
    EXPECT_EQ(Real(kmax.c_str()), 0.1f);
    EXPECT_EQ(Int(ktit.c_str()), 2);
    EXPECT_EQ(Text(ktit.c_str()), "Amplitude");
  }
}

// The segment name counts only when Expl is Segment Name. With Off, the choice is stored as 1 and
// the name in the buffer is left out.
TEST_F(Dialogs, PieSegmentNameOnlyWhenExploded) {
  PutText("Expl", "Off");
  PutText("SegNam", "Jacket");
  PutInt("SegNum", 4);
  EXPECT_EQ(Act("Set+Gra+Pie+Acc"), 0);
  EXPECT_EQ(Text("GRA PIE SEGM"), "");
  EXPECT_EQ(Int("GRA PIE EXPL"), 1);
  // SegNam is still in the buffer from the first part, so changing Expl alone is enough to have it
  // stored.
  PutText("Expl", "Segment Name");
  PutText("LabVis", "Hide");
  EXPECT_EQ(Act("Set+Gra+Pie+Acc"), 0);
  EXPECT_EQ(Text("GRA PIE SEGM"), "Jacket");
  EXPECT_EQ(Int("GRA PIE LAB VIS"), 1);
  EXPECT_FALSE(DAKEYX("IC", "GRA PIE SEGM"));  // SegNum is shown only
}

// The dialog edits one line and one marker entry at a time, while the settings hold arrays over
// all lines. It also remembers the last accepted line numbers outside the buffer, so this test
// needs the state of program start, which ResetForTests restores.
TEST_F(Dialogs, LineOptionsRememberTheLinesOfTheRun) {
  PutText("LType", "");
  PutText("MType", "");
  PutInt("LLiNo", 0);
  PutInt("MLiNo", 0);
  EXPECT_EQ(Act("Set+Gra+LOp+Upd"), 0);
  EXPECT_EQ(Item("LLiNo"), "1");
  EXPECT_EQ(Item("LType"), "Default");
  EXPECT_EQ(Item("MType"), "Default");

  PutInt("Marker", 0);
  PutDbl("MSiz", 3.5);
  PutInt("LLiNo", 3);
  PutText("LType", "Dotted");
  PutInt("MLiNo", 2);
  PutText("MType", "Star");
  EXPECT_EQ(Act("Set+Gra+LOp+Acc"), 0);
  // The arrays have room for 30 values, more than are stored. The count that comes back in n cuts
  // them down, so the comparison also checks that exactly 20 exist.
  std::vector<int> lt(30), mt(30);
  int n = 0, st = 0;
  DAGEIA("GRA LIN L-TY", 30, 1, n, lt.data(), st);
  lt.resize(static_cast<size_t>(n));
  std::vector<int> want(20, -1);
  want[2] = 3;
  EXPECT_EQ(lt, want);
  DAGEIA("GRA LIN M-TY", 30, 1, n, mt.data(), st);
  mt.resize(static_cast<size_t>(n));
  want = std::vector<int>(20, -1);
  want[1] = 8;
  EXPECT_EQ(mt, want);
  EXPECT_EQ(Int("GRA LIN MARK"), 0);
  EXPECT_EQ(Dbl("GRA LIN M-SI"), 3.5);
  EXPECT_EQ(Real("GRA LIN M-SI"), 3.5f);

  // Reopened: the lines and types last accepted.
  XSCLRB();
  // The items are created again with 0 and empty texts, so the values shown afterwards can only
  // come from what the dialog remembers and from the settings.
  for (const char* i : {"LLiNo", "MLiNo"}) PutInt(i, 0);
  for (const char* i : {"LType", "MType"}) PutText(i, "");
  EXPECT_EQ(Act("Set+Gra+LOp+Upd"), 0);
  EXPECT_EQ(Item("LLiNo"), "3");
  EXPECT_EQ(Item("LType"), "Dotted");
  EXPECT_EQ(Item("MLiNo"), "2");
  EXPECT_EQ(Item("MType"), "Star");

  // Marker values: Default -1, Star 8, the others their position - 1.
  struct Case {
    const char* marker;
    int value;
  };
  // Delta is position 2 and stored as 1, Diamond position 7 and stored as 6. "square" also checks
  // that letter case does not matter.
  for (const Case& c : {Case{"Default", -1}, Case{"Delta", 1}, Case{"Diamond", 6}, Case{"square", 5}}) {
    PutInt("LLiNo", 1);
    PutText("LType", "Solid");
    // 20 is the last marker line, the upper end of the array; the read below fetches one value
    // starting at that index.
    PutInt("MLiNo", 20);
    PutText("MType", c.marker);
    EXPECT_EQ(Act("Set+Gra+LOp+Acc"), 0) << c.marker;
    int v = 0;
    n = 1;
    DAGEIA("GRA LIN M-TY", 1, 20, n, &v, st);
    EXPECT_EQ(v, c.value) << c.marker;
  }
  // Refused: an unknown type, a line number below 1; nothing stored.
  for (int line : {5, 0}) {
    PutInt("LLiNo", line);
    PutText("LType", line == 5 ? "Wavy" : "Dashed");
    EXPECT_EQ(Act("Set+Gra+LOp+Acc"), 1) << line;
  }
  n = 0;
  DAGEIA("GRA LIN L-TY", 30, 1, n, lt.data(), st);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(lt[4], -1);
}

TEST_F(Dialogs, DeviceListsNamesAndChoices) {
  // The display devices into the list; the stored device by name.
  EXPECT_EQ(Act("Set+Dis+Dev+Fil"), 0);
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FiAiGetTextVec("Devic", names, count), 0);
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) {
    list.emplace_back(names[i]);
    // FiAiGetTextVec hands the texts and the array over to the caller. Each text is copied and
    // freed first, and the array last, because it holds the pointers to them.
    std::free(names[i]);
  }
  std::free(names);
  EXPECT_EQ(list, (std::vector<std::string>{"WINDOWS", "DUMMY"}));
  // Devic now holds the whole list; it is cleared away so that the update can fill a single-valued
  // item.
  XSCLRB();
  PutText("Devic", "");
  EXPECT_EQ(Act("Set+Dis+Upd"), 0);
  EXPECT_EQ(Item("Devic"), "WINDOWS");
  PutText("Devic", "");
  PutText("Form", "");
  EXPECT_EQ(Act("Set+Plo+Upd"), 0);
  EXPECT_EQ(Item("Form"), "KALIX-NEUTRAL");
  // The device is set to 0 first, so the 72 found afterwards must come from accepting "win", an
  // abbreviation of WINDOWS.
  DACHIC("DISP DEVICE", 0);
  PutText("Devic", "win");
  EXPECT_EQ(Act("Set+Dis+Acc"), 0);
  EXPECT_EQ(Int("DISP DEVICE"), 72);
  PutText("Devic", "PLOTTER");  // not offered
  EXPECT_EQ(Act("Set+Dis+Acc"), 1);
  EXPECT_EQ(Int("DISP DEVICE"), 72);

  // Plot formats.
  XSCLRB();
  EXPECT_EQ(Act("Set+Plo+For+Fil"), 0);
  EXPECT_EQ(FiAiNumValues("Form"), 6);
  XSCLRB();
  PutText("Form", "postscript");
  EXPECT_EQ(Act("Set+Plo+Acc"), 0);
  EXPECT_EQ(Int("PLOT DEVICE"), 90);
  char name[20];
  int num = 0, n = 0, st = 0;
  // Accepting a plot format does more than store the setting: the graphics kernel's default
  // hardcopy device has to change to the same number, 90.
  DEVLST("HARDCOPY-DEFAULT", name, 20, &num, 1, n, st);
  EXPECT_EQ(num, 90);
  DACHIC("PLOT DEVICE", 999);
  EXPECT_EQ(Act("Set+Plo+Upd"), 0);
  // A stored number that fits no device is shown as UNKNOWN and the update still succeeds, unlike
  // a stored alternative out of range, which aborts it.
  EXPECT_EQ(Item("Form"), "UNKNOWN");
}

TEST_F(Dialogs, IllegalActionsAreReported) {
  struct Case {
    const char* action;
    const char* routine;
  };
  // Many of these are valid parts in the wrong place: Dev+Fil belongs to the display dialog and
  // For+Fil to the plot dialog. In the last three rows no dialog is found, so DACSET itself makes
  // the report.
  const Case cases[] = {
      {"Set+Dis+Xyz+Acc", "DACSDI"}, {"Set+Dra+Fil", "DACSDR"},     {"Set+Gra+His+Pck", "DACSGH"},
      {"Set+Gra+LOp+Fil", "DACSGL"}, {"Set+Gra+Pie+Hlp", "DACSGP"}, {"Set+Gra+Xax+Dev+Fil", "DACSGX"},
      {"Set+Plo+Dev+Fil", "DACSPL"}, {"Set+Pri+For+Fil", "DACSPR"}, {"Set+Tit+Acc+Upd", "DACSTX"},
      {"Set+Xyz+Upd", "DACSET"},     {"Set+Gra+Bar+Upd", "DACSET"}, {"Set", "DACSET"},
  };
  for (const Case& c : cases) {
    // Drops the reports of the action before, as the checks below compare the complete list of
    // lines.
    test_stub::ClearCaptured();
    EXPECT_EQ(Act(c.action), 1) << c.action;
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Callback to S/R " + std::string(c.routine) + " is illegal. Action code:", c.action}));
    // Severity 5, shown at the highest level.
    EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2}) << c.action;
  }
}

// A one-line record on the active print device.
void PrintLine(const char* text) {
  int t = 0, ex = 0, st = 0;
  // The table LINE is defined only when ex comes back 0. Later calls find it already there and go
  // straight to printing, so the helper can be called repeatedly in one test.
  PTDTAB("LINE", 2, t, ex, st);
  if (ex == 0) {
    PTBREC(t, st);
    PTDFLD(t, 1, 1, "Text", "", "A", st);
    PTFWID(t, 1, 1, 20, 0, st);
    PTEREC(t, st);
    PTETAB(t, st);
  }
  PTSTRT();
  PTATAB("LINE", t, st);
  ASSERT_EQ(st, 0);
  PTPCVA(t, 1, 1, text, st);
  PTPEND(t, st);
  ASSERT_EQ(st, 0);
}

TEST_F(Dialogs, PrintDestinationsOpenEachFileOnce) {
  // Fills the print dialog afresh and accepts it. Only the destination and file name vary, so any
  // difference in the outcome comes from these two.
  auto accept = [](const char* dest, const char* name) {
    XSCLRB();
    PutText("Dest", dest);
    PutText("Page", "Portrait");
    PutInt("Pline", 60);
    PutInt("Nline", 24);
    PutText("Prfx", "");
    PutText("Name", name);
    return Act("Set+Pri+Acc");
  };
  ASSERT_EQ(accept("File", "OUT"), 0) << ui::test::Joined(Lines());
  EXPECT_EQ(Int("PRINT DESTIN"), 2);
  EXPECT_EQ(Int("FIL PRT STAT"), 1);  // the device number of FILE
  PrintLine("FIRST");
  // "out" and "OUT" count as one file, so the accept must carry on with it: both FIRST and SECOND
  // are expected in OUT.LIS.
  ASSERT_EQ(accept("File", "out"), 0);  // the same file
  PrintLine("SECOND");
  ASSERT_EQ(accept("File", "NEW"), 0);  // closes OUT, opens NEW
  PrintLine("THIRD");
  EXPECT_EQ(Text("FIL PRT NAME"), "NEW");
  // A file that cannot be named keeps the settings of the file in use.
  EXPECT_EQ(accept("Csv File", ""), 1);
  EXPECT_EQ(Text("FIL PRT NAME"), "NEW");
  EXPECT_EQ(Int("PRINT DESTIN"), 2);
  ASSERT_EQ(accept("Screen", "NEW"), 0);
  EXPECT_EQ(Int("PRINT DESTIN"), 1);
  int st = 0;
  // The file device, number 1, is closed before the files are read, so that all its output has
  // been written out.
  PTCLDV(1, 0, st);
  const std::string out = vtest::ReadWholeFile("OUT.LIS"), fresh = vtest::ReadWholeFile("NEW.LIS");
  EXPECT_NE(out.find("FIRST"), std::string::npos);
  EXPECT_NE(out.find("SECOND"), std::string::npos);
  EXPECT_EQ(out.find("THIRD"), std::string::npos);
  EXPECT_NE(fresh.find("THIRD"), std::string::npos);
  EXPECT_EQ(fresh.find("SECOND"), std::string::npos);

  // Separated values on their own device.
  ASSERT_EQ(accept("Csv File", "TAB"), 0);
  EXPECT_EQ(Int("PRINT DESTIN"), 3);
  EXPECT_EQ(Int("FIL PRT STAT"), 3);
  PrintLine("CSV");
  PTCLDV(1, 0, st);
  EXPECT_TRUE(std::filesystem::exists("TAB.csv"));
}

}  // namespace
}  // namespace setdlg::test
