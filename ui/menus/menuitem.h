// Menu-item tree: the common record of every item, the type-specific
// fields, the generic operations that dispatch on the item type, navigation,
// activation conditions and the value services shared by the item types.
//
// Items live until the program ends; nothing frees the tree. Text lists are
// vectors of owned texts; an empty text stands for "none".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

enum FiItemType : int {
  kItAttDialogBox = 0,
  kItDefineList = 1,
  kItDialogBox = 2,
  kItFinalButtons = 3,
  kItFixedmenu = 4,
  kItGraphicsType = 5,
  kItInputField = 6,
  kItLabel = 7,
  kItListBox = 8,
  kItMainWindow = 9,
  kItMatrix = 10,
  kItMenuBar = 11,
  kItMenuButton = 12,
  kItMListBox = 13,
  kItOptionButton = 14,
  kItOptionMenu = 15,
  kItPFListBox = 16,
  kItPullDown = 17,
  kItPushButton = 18,
  kItRadioBox = 19,
  kItRadioButton = 20,
  kItRoot = 21,
  kItSelection = 22,
  kItSeparator = 23,
  kItKalixDbs = 24,
  kItKalixJnl = 25,
  kItSlider = 26,
  kItTextEdit = 27,
  kItToggleButton = 28,
  kItToolBar = 29,
};

// Attribute numbers.
enum FiAttr : int {
  kAtAccel = 0,
  kAtAction,
  kAtActTxt,
  kAtAppDef,
  kAtBitmap,
  kAtBounds,
  kAtCbkAcc,
  kAtCbkEch,
  kAtCbkFil,
  kAtCbkHlp,
  kAtCbkPck,
  kAtCbkUpd,
  kAtDefault,
  kAtDelete,
  kAtExit,
  kAtFilter,
  kAtGraphics,
  kAtHeight,
  kAtHelpKey,
  kAtIdent,
  kAtIfAppState,
  kAtIfFlag,
  kAtIfState,
  kAtInit,
  kAtInterrupt,
  kAtJnlNewline,
  kAtJnlReplace,
  kAtJump,
  kAtLastAsDef,
  kAtLength,
  kAtList,
  kAtLine,
  kAtLoop,
  kAtNoLabel,
  kAtNoLog,
  kAtNotFromList,
  kAtObsolete,
  kAtPosGlob,
  kAtPosInp,
  kAtPosLab,
  kAtPrompt,
  kAtReturn,
  kAtSelect,
  kAtSetState,
  kAtChosen,
  kAtTip,
  kAtTopLabel,
  kAtTransient,
  kAtTransparent,
  kAtType,
  kAtUpdateList,
  kAtUpperCase,
  kAtValidate,
  kAtValState,
  kAtValue,
  kAtWidth,
  kAtCount
};

// Value kinds of an attribute value.
enum FiAttrKind : int {
  kAkText = 0,
  kAkTextList = 1,
  kAkInt = 2,
  kAkPosition = 3,
  kAkIntervals = 5,
  kAkName = 6,
};

// An interval: lower kind 0 none, 1 open, 2 closed; upper kind 0 none,
// 3 open, 4 closed.
struct FiInterval {
  int lowKind = 0;
  int highKind = 0;
  double low = 0;
  double high = 0;
};

struct FiPosition {
  float x = 0;
  float y = 0;
  bool set = false;
};

using FiTextList = std::vector<std::string>;

struct MenuItem;

// An attribute value as the description reader hands it over.
struct FiAttrValue {
  int attr = 0;
  int kind = kAkName;
  std::string text;                   // kinds 0 and 6
  FiTextList texts;                   // kind 1
  int ival = 0;                       // kind 2
  FiPosition pos;                     // kind 3
  std::vector<FiInterval> intervals;  // kind 5
  std::vector<int> codes;             // Type: ten value-type codes
  MenuItem* item = nullptr;           // jump target, chosen item
};

// The choice list of ListBox, MListBox, PFListBox and Matrix.
struct FiChoiceList {
  int filled = 0;
  int noLabel = 0;
  FiPosition posInp;
  int valueType = 7;
  int height = 6;
  int width = 0;
  FiTextList lists;  // Idents of value lists
  FiTextList choices;
  MenuItem* filter = nullptr;  // InputField "Mask:"
  std::string mask;
};

// Operation slots.
enum FiSlot : int {
  kSlotRead = 0,
  kSlotItemToAi = 1,
  kSlotAiToItem = 2,
  kSlotVecAiToItem = 3,
  kSlotShow = 4,
  kSlotRefill = 5,
  kSlotCreate = 6,
  kSlotUpdate = 7,
  kSlotHide = 8,
};
using FiItemOp = int (*)(MenuItem*);

struct MenuItem {
  // ---- common record ----
  MenuItem* parent = nullptr;
  MenuItem* next = nullptr;
  MenuItem* child = nullptr;
  void* window = nullptr;
  void* labelWindow = nullptr;
  int type = 0;
  FiTextList labels, bitmaps, idents, helpKeys, prompts, defaults;
  int appDef = 0;
  int lastAsDef = 0;
  std::string tip;
  std::string loop;
  int select = 0;
  int noLog = 0;
  FiPosition posLab;
  std::string actTxt;
  int init = 0;
  int changed = 0;
  std::string cbkAcc, cbkFil, cbkUpd, cbkHlp, cbkPck, cbkEch;
  std::array<FiItemOp, 9> ops{};
  FiTextList updateLists;
  std::string interrupt;
  std::string setState;
  FiTextList ifStates, ifAppStates, ifFlags;
  int validate = 0;
  int disabled = 0;
  int valState = -1;
  int graphicsOnly = 0;
  int lineOnly = 0;
  int obsolete = 0;
  FiTextList jnlWords;
  int jnlNewline = 0;

  // ---- type fields (used by the types named) ----
  int valueType = 0;   // InputField, DefineList, PFListBox
  FiPosition posInp;   // fields, boxes, menus of choices
  FiPosition posGlob;  // DialogBox
  int length = 80;     // InputField, Matrix, PFListBox, TextEdit
  int width = 20;      // InputField, Matrix, PFListBox, TextEdit
  int height = 5;      // TextEdit
  int hasValue = 0;    // the current value is set
  std::string value;   // current value (InputField, ListBox)
  int upperCase = 0;
  std::vector<FiInterval> bounds;  // InputField keeps one; Matrix one per column
  int notFromListFilled = 0;
  FiTextList notFromList;
  FiTextList typeTexts;        // Type list (Filename: file types)
  std::vector<int> typeCodes;  // Type codes (Matrix, MListBox, PFListBox)
  std::string topLabel;
  std::string accel;
  int deleteFlag = 0;
  int exitFlag = 0;
  int returnFlag = 0;
  int transparent = 0;
  int transient = 0;
  int chosenFlag = 0;                    // RadioButton, OptionButton
  MenuItem* jump = nullptr;              // PushButton, RadioButton, OptionButton
  MenuItem* chosen = nullptr;            // RadioBox, OptionMenu, Label, PullDown, DialogBox
  MenuItem* defaultItem = nullptr;       // DialogBox
  int toggle = 0;                        // ToggleButton state
  FiTextList lines;                      // TextEdit lines
  std::unique_ptr<FiChoiceList> choice;  // list items
  FiTextList values;                     // MListBox selection, PFListBox values
  std::vector<int> selected;             // MListBox per-choice flags
  // MListBox, typed (line mode, the command panel): the INCLUDE and ONLY
  // values of the command under way that matched no choice, which its
  // accept finds under "FiUnmatched_" + Ident (ui/appif.h).
  FiTextList unmatched;
  int defaultAction = 0;  // MListBox, Matrix
  int requiredAction = 0;
  // MListBox, Matrix (Action word FRESH): what the update puts stands until
  // the first operation of a command that sets rows, which starts from the
  // item's own start, as a typed list did before the update filled it.
  int freshStart = 0;
  int freshPending = 0;  // line mode: opened, no operation started yet
  // AppDef items: the value as the dialog's last update left it (as the
  // data buffer holds it), to tell what the user has entered since.
  std::string updatedValue;
  int updatedValueSet = 0;
  std::vector<MenuItem*> columns;  // Matrix column fields
  std::vector<FiTextList> columnValues;
  MenuItem* rowField = nullptr;  // PFListBox
  int currentRow = -1;
  // DefineList
  FiTextList listValues;
  std::vector<MenuItem*> users;
  int listFilled = 0;
  // Root
  int startMark = 0;
  std::string descName;
  MenuItem* startItem = nullptr;
};

// ---- Names ----

// New copy of the type's name ("??????" when unknown); caller frees.
char* FiMenuItemTypeName(int type);
const char* FiItemTypeNameOf(int type);
const char* FiValueTypeName(int valueType);
const char* FiAttrName(int attr);
// The value kind of an attribute's keyword form; -1 when none produces it.
int FiAttrKindOf(int attr);

// ---- Generic operations ----

MenuItem* FiMenuItemNew(MenuItem* parent, int type, int valueType);
MenuItem* FiMenuItemCopy(MenuItem* item, MenuItem* newParent);
// Copies a whole subtree under newParent; returns the copy of item.
MenuItem* FiMenuItemCopyTree(MenuItem* item, MenuItem* newParent);
// New item unlinked from the parent's children, keeping the parent link and
// copies of its condition lists.
MenuItem* FiMenuItemNewDetached(MenuItem* parent, int type, int valueType);
int FiMenuItemSetAttrib(MenuItem* item, const FiAttrValue& value);
// Fills out with the stored value; 1 when the type has the attribute.
int FiMenuItemGetAttrib(MenuItem* item, int attr, FiAttrValue& out);
// 1 when a child of that type may hang under the parent type; else shows
// the refusal in a message box and gives 0.
int LegalMenuChild(int parentType, int childType);
// Makes Root (with a MainWindow child) directly.
MenuItem* FiMakeRoot();
// Deletes ITEM with its subtree and the siblings that follow it.
void FiFreeItems(MenuItem* item);
MenuItem* FiMakeChild(MenuItem* parent, int type);

// ---- Shortcuts over the attribute setters and getters ----

// Flags (Exit, Graphics, Line, Return, Transparent, Delete, NoLabel,
// UpperCase, ...): the value, or 0 when the type has no such attribute.
int FiItemGetFlag(MenuItem* item, int attr);
// 1 when the type accepts the flag; a value of 0 clears it.
int FiItemSetFlag(MenuItem* item, int attr, int value);
// Text lists (Bitmap, List, NotFromList, Action, ...): null when none.
const FiTextList* FiItemGetTexts(MenuItem* item, int attr);
int FiItemSetTexts(MenuItem* item, int attr, const FiTextList& texts);
// Height, Length, Width.
int FiItemSetInt(MenuItem* item, int attr, int value);
// Jump target (27) and selected child (44).
MenuItem* FiItemGetItem(MenuItem* item, int attr);
int FiItemSetItem(MenuItem* item, int attr, MenuItem* target);
// The value text (54): empty when none.
std::string FiItemGetValue(MenuItem* item);
int FiItemSetValue(MenuItem* item, const char* text);
int FiItemSetBounds(MenuItem* item, const std::vector<FiInterval>& bounds);
int FiItemSetPosition(MenuItem* item, int attr, double x, double y);

// ---- Children ----

void FiAddChild(MenuItem* parent, MenuItem* child);
void FiRemoveChild(MenuItem* child);
void FiInsertBefore(MenuItem* sibling, MenuItem* item);

// ---- Navigation ----

MenuItem* FiRootOf(MenuItem* item);
MenuItem* FiEnclosingDialogBox(MenuItem* item);
MenuItem* FiEnclosingDialog(MenuItem* item);
int FiIsAncestor(MenuItem* ancestor, MenuItem* item);
MenuItem* FiEnclosingSelection(MenuItem* item);
MenuItem* FiPrevSibling(MenuItem* item);
MenuItem* FiNextInDialog(MenuItem* item);
MenuItem* FiNextActiveInDialog(MenuItem* item);
MenuItem* FiNextInMenu(MenuItem* item);
MenuItem* FiFindByIdent(MenuItem* item, const char* ident);
// Child whose first label as a command word equals word (command-word form).
MenuItem* FiChildByCommand(MenuItem* item, const char* word, int all);
// Upper case, trimmed, inner blanks to "-".
std::string FiCommandWord(const std::string& label);
std::string FiDisplayLabel(MenuItem* item);
// The first RadioButton between the item and its dialog whose Transparent
// flag is 1.
MenuItem* FiTransparentRadio(MenuItem* item);
// Active, and every RadioBox or OptionMenu up to the dialog has it (or the
// ancestor it hangs through) as chosen item.
int FiReachableInDialog(MenuItem* item);
// Keyboard traversal: from a RadioBox or OptionMenu at its chosen item,
// never to the siblings of a child of an OptionMenu or RadioBox.
MenuItem* FiNextForKeyboard(MenuItem* item);
// Steps from start until test holds; null when the steps run out.
MenuItem* FiWalk(MenuItem* start, MenuItem* (*step)(MenuItem*), int (*test)(MenuItem*));
// The next usable item with a pick callback in dialog order, else the first
// from the start of its DialogBox.
MenuItem* FiNextPickItem(MenuItem* item);
// Label position of an item in a dialog without one of its own.
FiPosition FiDefaultLabelPosition(MenuItem* item);
// Character columns and lines to pixels (each at least 1).
void FiPositionToPixels(const FiPosition& pos, int charWidth, int charHeight, int& x, int& y);
// Operation fan-outs over the children: create (slot 7); update (slot 8)
// and hide (slot 9) of all but DialogBoxes.
void FiCreateChildren(MenuItem* item);
void FiUpdateChildren(MenuItem* item);
void FiHideChildren(MenuItem* item);
// Copies validate, validation state and disabled, then updates the target.
void FiCopyState(MenuItem* from, MenuItem* to);
void FiRefreshMenuBar(MenuItem* item);

// ---- Activation conditions ----

void FiSetCurrentState(const char* state, MenuItem* item);
const char* FiCurrentState();
void FiSetAppStates(int n, const char* const* texts, MenuItem* item);
void FiClrAppStates(int n, const char* const* texts, MenuItem* item);
void FiSetFlags(int n, const char* const* texts, MenuItem* item);
void FiClrFlags(int n, const char* const* texts, MenuItem* item);
const FiTextList& FiAppStates();
const FiTextList& FiFlags();
void FiGatherConditionNames(MenuItem* mainWindow);
// Menu and toolbar refreshes made so far (for the window layer and tests).
int FiMenuRefreshCount();
int FiToolbarRefreshCount();
int FiStateTest(MenuItem* item);
int FiAppStateTest(MenuItem* item);
int FiFlagTest(MenuItem* item);
int FiIsActive(MenuItem* item);
int FiIsUsable(MenuItem* item);
int FiIsEnabled(MenuItem* item);
// While commands come from command files, obsolete items count as active.
void FiAdmitObsolete(int on);

// ---- Value services ----

// 1 valid, 0 not a number, -1 below, -2 above.
int FiRangeCheckDbl(const char* text, const FiInterval* iv, double& value);
int FiRangeCheckReal(const char* text, const FiInterval* iv, double& value);
int FiRangeCheckInt(const char* text, const FiInterval* iv, double& value);
// Sets the real and double number formats from measured precisions.
void FiMeasureNumberFormats();

namespace ui::menus {
// Forgets states, flags, condition names and the refresh counters.
void ResetForTests();
// A readable dump of a subtree: one line per item, indented by depth.
std::string DumpTree(MenuItem* item);
// Reports on channel 102 (text flushed at once).
void Report(const std::string& text);
// Shows a refusal in the error message box of the menu reader.
void ErrorBox(const std::string& text);
// While boxes is set, error boxes are collected there instead of shown.
void CaptureBoxes(std::vector<std::string>* boxes);
}  // namespace ui::menus
