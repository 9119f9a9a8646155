#include "ui/items/itemtypes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <utility>

#include "ui/appif.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::OutputCapture;

class ItemTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::test::ResetEnvironment();
    root = FiMakeRoot();
    MenuItem* bar = FiMenuItemNew(root->child, kItMenuBar, 0);
    MenuItem* button = FiMenuItemNew(FiMenuItemNew(bar, kItPullDown, 0), kItPushButton, 0);
    dialog = FiMenuItemNew(button, kItDialogBox, 0);
    dialog->labels = {"D"};
  }
  void TearDown() override { ui::test::ResetEnvironment(); }

  MenuItem* Field(int vt, const char* label, const char* ident) {
    MenuItem* f = FiMenuItemNew(dialog, kItInputField, vt);
    if (label) f->labels = {label};
    if (ident) f->idents = {ident};
    return f;
  }

  MenuItem* root = nullptr;
  MenuItem* dialog = nullptr;
};

FiInterval Iv(int lowKind, double low, double high, int highKind) {
  FiInterval iv;
  iv.lowKind = lowKind;
  iv.low = low;
  iv.high = high;
  iv.highKind = highKind;
  return iv;
}

TEST_F(ItemTypes, InputFieldValidationAndReports) {
  struct Case {
    int vt;
    FiInterval bounds;
    bool hasBounds;
    int length;
    const char* text;
    int code;
    const char* report;
  } cases[] = {
      {kVtInteger, {}, false, 80, "1.0", 1, ""},
      {kVtInteger, {}, false, 80, "2.1e3", 1, ""},
      {kVtInteger, {}, false, 80, "2.5", 0, "F: 2.5 is not a whole number.\n"},
      {kVtInteger, {}, false, 80, "3e9", 0, "F: 3e9 is not a whole number.\n"},
      {kVtInteger, {}, false, 80, "-2147483648", 0, "F: -2147483648 is not a whole number.\n"},
      {kVtInteger, {}, false, 80, "2147483647", 1, ""},
      {kVtInteger, Iv(2, 1, 20, 4), true, 80, "21", -2, "F: 21 is too large. It must be >= 1 and <= 20.\n"},
      {kVtReal, Iv(1, 0, 1, 4), true, 80, "0", -1, "F: 0 is too small. It must be > 0 and <= 1.\n"},
      {kVtReal, Iv(1, 0, 1, 4), true, 80, "1", 1, ""},
      {kVtReal, {}, false, 80, "1e39", 0, "F: 1e39 is not a numerical value.\n"},
      // A single real is checked as it is kept: 1e-50 as 0, 1.00000001 as 1.
      {kVtReal, Iv(1, 0, 1, 4), true, 80, "1e-50", -1, "F: 1e-50 is too small. It must be > 0 and <= 1.\n"},
      {kVtReal, Iv(1, 0, 1, 3), true, 80, "0.99999999", -2, "F: 0.99999999 is too large. It must be > 0 and < 1.\n"},
      {kVtReal, Iv(1, 0, 1, 4), true, 80, "1.00000001", 1, ""},
      {kVtDouble, Iv(1, 0, 90, 4), true, 80, "1e-50", 1, ""},
      {kVtDouble, Iv(1, 0, 90, 4), true, 80, "90.5", -2, "F: 90.5 is too large. It must be > 0 and <= 90.\n"},
      {kVtDouble, Iv(0, 0, DBL_MAX, 0), true, 80, "abc", 0, "F: abc is not a numerical value.\n"},
      {kVtName, {}, false, 80, "A-1_b", 1, ""},
      {kVtName, {}, false, 80, "_ab", 0, "F: _ab is not a name.\n"},
      {kVtName, {}, false, 80, "A.B", 0, "F: A.B is not a name.\n"},
      {kVtName, {}, false, 4, "ABCDEF", -3, "F: ABCDEF has been truncated to ABCD (4 characters)\n"},
      {kVtFilename, {}, false, 4, "a/b/c", -3, "F: a/b/c has been truncated to a/b/ (4 characters)\n"},
      {kVtText, {}, false, 4, "abcde", -9, ""},
      {kVtInteger, {}, false, 80, "  ", 0, "No input to: F.\n"},
  };
  for (const Case& c : cases) {
    MenuItem* f = Field(c.vt, "F", "K");
    f->length = c.length;
    if (c.hasBounds) f->bounds = {c.bounds};
    EXPECT_EQ(FiFieldValidate(f, c.text), c.code) << c.text;
    EXPECT_EQ(FiFieldReportText(f, c.text, c.code), c.report) << c.text;
  }
}

TEST_F(ItemTypes, SetValueKeepsTheOldValueOnRefusal) {
  OutputCapture out;
  MenuItem* f = Field(kVtReal, "Val", "V");
  f->bounds = {Iv(1, 0, 1, 4)};
  EXPECT_EQ(FiFieldSetValue(f, "0.5"), 1);
  EXPECT_EQ(FiFieldSetValue(f, "0"), 0);
  EXPECT_EQ(f->value, "0.5");
  EXPECT_EQ(out.Chan(101), "Val: 0 is too small. It must be > 0 and <= 1.\n");
  // A too long name is cut and reported.
  MenuItem* n = Field(kVtName, "N", "N");
  n->length = 4;
  n->upperCase = 1;
  EXPECT_EQ(FiFieldSetValue(n, "abcdef"), 1);
  EXPECT_EQ(n->value, "ABCD");
}

TEST_F(ItemTypes, FieldValuesMoveThroughTheDataBuffer) {
  MenuItem* i = Field(kVtInteger, "I", "Cnt");
  ASSERT_EQ(FiFieldSetValue(i, "2.1e3"), 1);
  EXPECT_EQ(FieldItemtoAi(i), 0);
  int v = 0;
  EXPECT_EQ(FiAiGetInt("Cnt", v), 0);
  EXPECT_EQ(v, 2100);
  // No value: the key is marked undefined.
  MenuItem* e = Field(kVtReal, "E", "Emp");
  EXPECT_EQ(FieldItemtoAi(e), 0);
  char* t = FiAiTypeText("Emp");
  EXPECT_STREQ(t, "UND");
  std::free(t);
  // Back from the buffer: trimmed, upper-cased, and with AppDef the default.
  MenuItem* n = Field(kVtName, "N", "Nam");
  n->upperCase = 1;
  n->appDef = 1;
  FiAiPutText("Nam", "  hs12 ");
  EXPECT_EQ(FieldAiToItem(n), 0);
  EXPECT_EQ(n->value, "HS12");
  EXPECT_EQ(n->defaults, (FiTextList{"HS12"}));
  FiAiDelete("Nam");
  EXPECT_EQ(FieldAiToItem(n), 1);
  EXPECT_EQ(n->hasValue, 0);
  EXPECT_TRUE(n->defaults.empty());
}

TEST_F(ItemTypes, NotFromListRefusesExistingNames) {
  MenuItem* list = ListNew(root);
  list->idents = {"Hot"};
  list->labels = {"hotspot"};
  list->valueType = kVtName;
  list->listValues = {"HS12", "HS*"};
  list->listFilled = 1;
  MenuItem* f = Field(kVtName, "Name", "Nm");
  f->notFromList = {"Hot"};
  EXPECT_EQ(FiFieldValidate(f, "HS12"), -101);
  EXPECT_EQ(FiFieldValidate(f, "hs12"), -101);
  EXPECT_EQ(FiFieldReportText(f, "hs12", -101), "Name: hs12 matches the name of an existing hotspot.\n");
  EXPECT_EQ(FiFieldValidate(f, "HS13"), 1);  // list entries are never patterns
  // A name cut to the item's length is checked as cut, and both reported.
  f->length = 4;
  EXPECT_EQ(FiFieldValidate(f, "HS12X"), -101);
  EXPECT_EQ(
      FiFieldReportText(f, "HS12X", -101),
      "Name: HS12X has been truncated to HS12 (4 characters)\nName: HS12 matches the name of an existing hotspot.\n");
  EXPECT_EQ(FiFieldValidate(f, "HS13X"), -3);
}

// A number names the entry of a list or table of numbers whose value it
// reads as; only when it names none, a single-precision entry also by its
// text or the six digits it was shown with before it was shown whole.
TEST_F(ItemTypes, ANumberNamesTheEntryItEqualsOrItsSixDigitsOfBefore) {
  const struct {
    int valueType;
    const char* given;
    const char* entry;
    bool same;
  } cases[] = {
      {kVtReal, "0.2257618", "0.2257618", true},
      {kVtReal, "0.225762", "0.2257618", true},
      {kVtReal, "2.25762e-1", "0.2257618", true},
      {kVtReal, "0.225761", "0.2257618", false},
      {kVtReal, "0.2257618", "0.225762", false},
      {kVtReal, "1.23457e+06", "1234567.5", true},
      {kVtReal, "1234570", "1234567.5", true},
      {kVtReal, "1234567", "1234567.5", false},
      {kVtReal, "45", "45.0", true},
      {kVtReal, "45.1", "45.0", false},
      {kVtDouble, "0.225762", "0.2257618", false},
      {kVtDouble, "0.2257618", "0.2257618", true},
      {kVtReal, "x", "1.0", false},
      {kVtReal, "1.0", "x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FiNamedNumbers(c.valueType, c.given, {c.entry}).size(), c.same ? 1U : 0U) << c.given << " " << c.entry;
}

// The text of a stored single as a list or table shows it.
std::string Shown(float value) {
  char* t = WfRealTextExact(value);
  std::string s = t ? t : "";
  std::free(t);
  return s;
}

// Typed texts against a list of stored singles, which shows each with the
// digits that read back as it: a number names the entry whose single it
// reads as, however many digits it is typed with; the six digits of before
// still name it, but only when no entry has the typed value; a list of wave
// directions also takes a direction by its hundredth of a degree.
TEST_F(ItemTypes, ATypedNumberNamesTheStoredSingleItReadsAs) {
  const FiTextList stored = {Shown(33.333333f), Shown(9.8765432f), Shown(0.2257618f),
                             Shown(10.0f),      Shown(2.7654321f), Shown(0.6666667f)};
  EXPECT_EQ(stored[0], "33.333332");
  const FiTextList directions = {"0.0", "33.33", "45.0", Shown(135.55555f)};
  const FiTextList sixBeside = {"0.225762", "0.2257618"};
  constexpr size_t kNone = 99;
  const struct {
    const FiTextList* entries;
    bool directions;
    const char* given;
    size_t named;
  } cases[] = {
      {&stored, false, "33.333333", 0},
      {&stored, false, "33.333332", 0},
      {&stored, false, "3.3333333e1", 0},
      {&stored, false, "33.3333", 0},
      {&stored, false, "33.33", kNone},
      {&stored, false, "33.33334", kNone},
      {&stored, false, "9.8765432", 1},
      {&stored, false, "9.876543", 1},
      {&stored, false, "9.87654", 1},
      {&stored, false, "9.8765", kNone},
      {&stored, false, "0.225762", 2},
      {&stored, false, "0.2257618", 2},
      {&stored, false, "10", 3},
      {&stored, false, "10.00001", kNone},
      {&stored, false, "2.7654321", 4},
      {&stored, false, "2.76543", 4},
      {&stored, false, "0.6666667", 5},
      {&stored, false, "0.666667", 5},
      {&stored, false, "2/3", kNone},
      // The typed value wins over the six digits of another entry.
      {&sixBeside, false, "0.225762", 0},
      {&sixBeside, false, "0.2257618", 1},
      // Directions at the hundredth of a degree, the environment's key.
      {&directions, true, "33.33", 1},
      {&directions, true, "33.333333", 1},
      {&directions, true, "33.334", 1},
      {&directions, true, "33.336", kNone},
      {&directions, true, "45", 2},
      {&directions, true, "135.55555", 3},
      {&directions, true, "135.56", 3},
      {&directions, true, "135.5", kNone},
      {&directions, false, "33.333333", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::vector<size_t> named = FiNamedNumbers(kVtReal, c.given, *c.entries, c.directions);
    if (c.named == kNone) {
      EXPECT_TRUE(named.empty()) << named.size();
    } else {
      EXPECT_EQ(named, std::vector<size_t>{c.named});
    }
  }
}

TEST_F(ItemTypes, AFieldIsNotGivenAValueOfItsListOfReals) {
  // A value in a list of reals that a field may not take is refused so.
  MenuItem* list = ListNew(root);
  list->idents = {"Speeds"};
  list->valueType = kVtReal;
  list->listValues = {"0.0", "0.2257618"};
  list->listFilled = 1;
  MenuItem* f = Field(kVtReal, "Speed", "Sp");
  f->notFromList = {"Speeds"};
  EXPECT_EQ(FiFieldValidate(f, "0.2257618"), -101);
  EXPECT_EQ(FiFieldValidate(f, "2.2576180e-1"), -101);
  EXPECT_EQ(FiFieldValidate(f, "0.225762"), -101);
  EXPECT_EQ(FiFieldValidate(f, "0.2"), 1);
}

TEST_F(ItemTypes, AFieldIsNotGivenAWholeNumberOfItsListByAnotherText) {
  // The typed number names the entry of its value, never one it begins.
  MenuItem* list = ListNew(root);
  list->idents = {"Counts"};
  list->valueType = kVtInteger;
  list->listValues = {"1", "10"};
  list->listFilled = 1;
  MenuItem* f = Field(kVtInteger, "Count", "Ct");
  f->notFromList = {"Counts"};
  for (const char* taken : {"01", "+1", "+010"}) EXPECT_EQ(FiFieldValidate(f, taken), -101) << taken;
  for (const char* free : {"100", "2"}) EXPECT_EQ(FiFieldValidate(f, free), 1) << free;
}

TEST_F(ItemTypes, ToggleRadioBoxAndOptionMenu) {
  EXPECT_EQ(ui::items::ToggleFromText("O"), -1);
  EXPECT_EQ(ui::items::ToggleFromText("OF"), 0);
  EXPECT_EQ(ui::items::ToggleFromText("of"), 0);
  EXPECT_EQ(ui::items::ToggleFromText("ON"), 1);
  EXPECT_EQ(ui::items::ToggleFromText("yes"), -2);

  MenuItem* t = FiMenuItemNew(dialog, kItToggleButton, 0);
  t->labels = {"T"};
  t->idents = {"Tog"};
  t->toggle = 1;
  EXPECT_EQ(ToggleBtnItemtoAi(t), 0);
  int v = 0;
  FiAiGetInt("Tog", v);
  EXPECT_EQ(v, 1);

  OutputCapture out;
  MenuItem* box = FiMenuItemNew(dialog, kItRadioBox, 0);
  box->labels = {"Mode"};
  box->idents = {"Mode"};
  MenuItem* fast = FiMenuItemNew(box, kItRadioButton, 0);
  fast->labels = {"Fast"};
  MenuItem* slow = FiMenuItemNew(box, kItRadioButton, 0);
  slow->labels = {"Slow"};
  FiAiPutText("Mode", "slow");
  EXPECT_EQ(RadioBoxAiToItem(box), 0);
  EXPECT_EQ(box->chosen, slow);
  FiAiPutText("Mode", "Medium");
  EXPECT_EQ(RadioBoxAiToItem(box), 0);
  EXPECT_EQ(box->chosen, fast);
  EXPECT_EQ(out.Chan(102), "Medium isn't a legal alternative in RadioBox: Mode\n");
  // Nothing chosen: the default, else the first selectable button.
  box->chosen = nullptr;
  box->defaults = {"Slow"};
  EXPECT_EQ(RadioBoxItemtoAi(box), 0);
  char* text = nullptr;
  FiAiGetText("Mode", text);
  EXPECT_STREQ(text, "Slow");
  std::free(text);

  MenuItem* menu = FiMenuItemNew(dialog, kItOptionMenu, 0);
  menu->labels = {"Opt"};
  menu->idents = {"Opt"};
  MenuItem* a = FiMenuItemNew(menu, kItOptionButton, 0);
  a->labels = {"A"};
  FiAiPutText("Opt", "Z");
  out.Clear();
  OptionMenuAiToItem(menu);
  EXPECT_EQ(out.Chan(101), "Z isn't a legal alternative in OptionMenu: Opt\n");
  EXPECT_EQ(menu->chosen, a);
}

TEST_F(ItemTypes, ListItemsPFListBoxAndMatrix) {
  OutputCapture out;
  MenuItem* pf = FiMenuItemNew(dialog, kItPFListBox, 0);
  pf->labels = {"PF"};
  pf->idents = {"PF"};
  const char* prompts[] = {"a", "b", "c"};
  FiAiPutTextVec("PF", prompts, 3);
  EXPECT_EQ(PFListBoxVecAiToItem(pf), 0);
  EXPECT_EQ(pf->values, (FiTextList{"      ", "      ", "      "}));
  // Every value blank: the key is marked undefined.
  EXPECT_EQ(PFListBoxItemToAi(pf), 0);
  EXPECT_EQ(FiAiKnown("PF"), 1);
  EXPECT_EQ(FiAiNumValues("PF"), 0);
  pf->appDef = 1;
  pf->values = {"1", "2"};
  FiAiPutTextVec("PF", prompts, 3);
  PFListBoxVecAiToItem(pf);
  EXPECT_EQ(out.Chan(102), "Error in PFListBox: PF.     Ident: PF\nAll columns in a PFListBox must have same length");
  EXPECT_TRUE(pf->prompts.empty());

  out.Clear();
  MenuItem* m = FiMenuItemNew(dialog, kItMatrix, 0);
  m->labels = {"Box"};
  for (int i = 0; i < 13; ++i) m->labels.push_back(std::string(1, 'L').append(std::to_string(i)));
  for (int i = 0; i < 12; ++i) m->idents.push_back(std::string(1, 'I').append(std::to_string(i)));
  EXPECT_EQ(FiMatrixColumns(m).size(), 10u);
  std::string report = out.Chan(102);
  EXPECT_NE(report.find("The number of Idents and Labels do not match in Matrix\n"), std::string::npos);
  EXPECT_NE(report.find("Too many columns in Matrix.\nThe maximal number of columns in a Matrix is: 10\n"),
            std::string::npos);
  EXPECT_NE(report.find("Ident  11 :   I11\n"), std::string::npos);
  EXPECT_NE(report.find("Label  13 :   L12\n"), std::string::npos);
  // An empty matrix marks every column undefined.
  EXPECT_EQ(MatrixItemToAi(m), 0);
  char* t = FiAiTypeText("I9");
  EXPECT_STREQ(t, "UND");
  std::free(t);

  // A ListBox takes its choices from the Ident and its default.
  MenuItem* lb = FiMenuItemNew(dialog, kItListBox, 0);
  lb->labels = {"Runs"};
  lb->idents = {"Runs"};
  lb->defaults = {"ru"};
  const char* runs[] = {"RUN1", "ALPHA"};
  FiAiPutTextVec("Runs", runs, 2);
  EXPECT_EQ(ListBoxVecAiToItem(lb), 0);
  EXPECT_EQ(lb->choice->choices, (FiTextList{"RUN1", "ALPHA"}));
  EXPECT_EQ(lb->value, "RUN1");
  // A list of numbers that takes its last value as default keeps it while
  // it names a choice by its value: +100 names 100; 1, which begins 10 and
  // 100, names none.
  MenuItem* counts = FiMenuItemNew(dialog, kItListBox, 0);
  counts->labels = {"Count"};
  counts->idents = {"Counts"};
  counts->lastAsDef = 1;
  counts->choice->valueType = kVtInteger;
  const int values[] = {10, 100};
  FiAiPutIntVec("Counts", values, 2);
  for (const auto& [had, kept] : {std::pair{"+100", true}, std::pair{"1", false}}) {
    counts->value = had;
    counts->hasValue = 1;
    EXPECT_EQ(ListBoxVecAiToItem(counts), 0);
    EXPECT_EQ(counts->value == had, kept) << had << " became " << counts->value;
  }
}

TEST_F(ItemTypes, AttributesByType) {
  FiAttrValue v;
  v.attr = kAtTip;
  v.kind = kAkText;
  v.text = "tip";
  MenuItem* sep = FiMenuItemNew(dialog, kItSeparator, 0);
  EXPECT_EQ(FiMenuItemSetAttrib(sep, v), 0);
  MenuItem* pb = FiMenuItemNew(dialog, kItPushButton, 0);
  EXPECT_EQ(FiMenuItemSetAttrib(pb, v), 1);
  EXPECT_EQ(pb->tip, "tip");
  // Height, Filter and Width of a list item.
  MenuItem* lb = FiMenuItemNew(dialog, kItListBox, 0);
  FiAttrValue h;
  h.attr = kAtHeight;
  h.kind = kAkInt;
  h.ival = 9;
  EXPECT_EQ(FiMenuItemSetAttrib(lb, h), 1);
  FiAttrValue f;
  f.attr = kAtFilter;
  EXPECT_EQ(FiMenuItemSetAttrib(lb, f), 1);
  FiAttrValue out;
  EXPECT_EQ(FiMenuItemGetAttrib(lb, kAtHeight, out), 1);
  EXPECT_EQ(out.ival, 9);
  EXPECT_EQ(FiMenuItemGetAttrib(lb, kAtFilter, out), 1);
  ASSERT_NE(out.item, nullptr);
  EXPECT_EQ(out.item->labels, (FiTextList{"Mask:"}));
  EXPECT_EQ(out.item->width, 8);
  // Illegal types are reported on the error channel.
  OutputCapture cap;
  EXPECT_EQ(FiMenuItemNew(dialog, kItRoot, 0), nullptr);
  EXPECT_EQ(cap.Chan(102), "FiMenuItemNew called with illegal menuitem type: Root\nParent is: DialogBox: D\n");
  // Bounds only for numeric fields.
  FiAttrValue b;
  b.attr = kAtBounds;
  b.kind = kAkIntervals;
  b.intervals = {Iv(2, 0, 1, 4)};
  EXPECT_EQ(FiMenuItemSetAttrib(Field(kVtText, "T", "T"), b), 0);
  EXPECT_EQ(FiMenuItemSetAttrib(Field(kVtDouble, "D", "D"), b), 1);
}

TEST_F(ItemTypes, Shortcuts) {
  MenuItem* pb = FiMenuItemNew(dialog, kItPushButton, 0);
  EXPECT_EQ(FiItemSetFlag(pb, kAtExit, 1), 1);
  EXPECT_EQ(FiItemGetFlag(pb, kAtExit), 1);
  EXPECT_EQ(ui::items::ExitItem(), pb);
  EXPECT_EQ(FiItemSetFlag(pb, kAtReturn, 1), 1);
  EXPECT_EQ(FiItemSetFlag(pb, kAtReturn, 0), 1);
  EXPECT_EQ(FiItemGetFlag(pb, kAtReturn), 0);
  EXPECT_EQ(FiItemSetFlag(pb, kAtTransparent, 1), 0);  // not a PushButton attribute
  EXPECT_EQ(FiItemSetItem(pb, kAtJump, dialog), 1);
  EXPECT_EQ(FiItemGetItem(pb, kAtJump), dialog);
  MenuItem* t = FiMenuItemNew(dialog, kItToggleButton, 0);
  EXPECT_EQ(FiItemSetValue(t, "of"), 1);
  EXPECT_EQ(FiItemGetValue(t), "Off");
  EXPECT_EQ(FiItemSetValue(t, "O"), 0);
  MenuItem* f = Field(kVtDouble, "D", "D");
  EXPECT_EQ(FiItemSetBounds(f, {Iv(2, 0, 1, 4)}), 1);
  EXPECT_EQ(FiItemSetInt(f, kAtLength, 12), 1);
  EXPECT_EQ(f->length, 12);
  EXPECT_EQ(FiItemSetPosition(f, kAtPosInp, 3, 2.5), 1);
  EXPECT_EQ(f->posInp.y, 2.5f);
  EXPECT_EQ(FiItemSetValue(f, "0.5"), 1);
  EXPECT_EQ(FiItemGetValue(f), "0.5");
}

TEST_F(ItemTypes, ActivationConditions) {
  MenuItem* pb = FiMenuItemNew(dialog, kItPushButton, 0);
  pb->ifStates = {"NotUsed"};
  FiSetCurrentState("Freq", nullptr);
  EXPECT_FALSE(FiIsActive(pb));
  FiSetCurrentState("none", nullptr);
  EXPECT_TRUE(FiIsActive(pb));
  pb->ifStates.clear();
  pb->ifAppStates = {"Hot-Tetra"};
  EXPECT_FALSE(FiIsActive(pb));
  const char* st = "HOT-tetra";
  FiSetAppStates(1, &st, nullptr);
  EXPECT_TRUE(FiIsActive(pb));
  // The toolbar is refreshed for its two standard states; a flag already
  // set is not added again and refreshes nothing.
  FiGatherConditionNames(root->child);
  int tools = FiToolbarRefreshCount();
  const char* nl = "NoLinemodeToolbar";
  FiSetAppStates(1, &nl, nullptr);
  EXPECT_EQ(FiToolbarRefreshCount(), tools + 1);
  const char* x = "X";
  FiSetFlags(1, &x, nullptr);
  int menus = FiMenuRefreshCount();
  FiSetFlags(1, &x, nullptr);
  EXPECT_EQ(FiFlags().size(), 1u);
  EXPECT_EQ(FiMenuRefreshCount(), menus);
  EXPECT_EQ(LegalMenuChild(kItMenuBar, kItDialogBox), 1);
  // Display labels of buttons that open dialogs.
  MenuItem* bar = root->child->child;
  MenuItem* open = FiMenuItemNew(FiMenuItemNew(bar, kItPullDown, 0), kItPushButton, 0);
  open->labels = {"Open"};
  FiMenuItemNew(open, kItDialogBox, 0)->labels = {"Open file"};
  EXPECT_EQ(FiDisplayLabel(open), "Open...");
  open->labels = {"Open..."};
  EXPECT_EQ(FiDisplayLabel(open), "Open...");
}

}  // namespace
