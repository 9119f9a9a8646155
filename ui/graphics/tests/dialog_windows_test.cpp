// Dialogs as windows of the headless layer: the event kinds of the handler
// registry, key hooks, dialog sizing and placement, default buttons, tool
// tips, disabling, and the interrupt box.
#include "ui/graphics/dialog_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/graphics/controls_internal.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/items/selection_actions.h"
#include "ui/menus/menuitem.h"
#include "ui/tests/ui_test_util.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace ui::gfx::test {
namespace {

std::vector<std::pair<MenuItem*, int>> calls;
void Record(MenuItem* item) { calls.push_back({item, FiEventLast().kind}); }
void Refuse(MenuItem* item) {
  Record(item);
  FiEventLast().handled = 0;
}

class DialogWindows : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    FiFreeItems(root_);
  }
  void Reset() {
    calls.clear();
    ui::test::ResetEnvironment();
    ui::gfx::ResetForTests();
    win::ResetForTests();
  }
  // A dialog under a fresh root, with the window operations installed.
  MenuItem* Dialog(const char* title) {
    if (!root_) root_ = FiMakeRoot();
    MenuItem* d = FiMenuItemNew(root_->child, kItDialogBox, 0);
    d->labels = {title};
    InstallWindowOps(d);
    return d;
  }
  static MenuItem* Child(MenuItem* parent, int type, const char* label, float col, float line) {
    MenuItem* m = FiMenuItemNew(parent, type, 0);
    m->labels = {label};
    m->posLab = {col, line, true};
    InstallWindowOps(m);
    return m;
  }
  // A labelled item placed by its parent (a radio button, an option).
  static MenuItem* Placed(MenuItem* parent, int type, const char* label) {
    MenuItem* m = FiMenuItemNew(parent, type, 0);
    m->labels = {label};
    InstallWindowOps(m);
    return m;
  }
  static win::Window* W(const MenuItem* item) { return win::Get(ItemWindow(item)); }
  // Takes every queued event and dispatches it.
  static void Drain() {
    win::Event e;
    while (win::Next(e, false)) win::Dispatch(e);
  }
  // Runs input script lines until no input is left.
  static void RunScript(const std::string& script) {
    win::headless::AddScript(script);
    win::Event e;
    while (win::Next(e, true)) win::Dispatch(e);
  }
  static void Click(const MenuItem* button) {
    const int h = ItemWindow(button);
    win::Post({.type = win::EventType::kButtonDown, .window = h, .x = 2, .y = 2, .button = 1});
    win::Post({.type = win::EventType::kButtonUp, .window = h, .x = 2, .y = 2, .button = 1});
    Drain();
  }

  MenuItem* root_ = nullptr;
};

TEST_F(DialogWindows, EventKindsOfTheRegistry) {
  MenuItem* d = Dialog("Kinds");
  MenuItem* field = Child(d, kItInputField, "Field", 1, 1);
  MenuItem* option = Child(d, kItOptionMenu, "Option", 1, 2);
  FiDlgCreate(d);
  // Controls of their own for the two items (their types are not built yet).
  for (MenuItem* m : {field, option}) m->window = reinterpret_cast<void*>(static_cast<intptr_t>(FiLabelWindow(m)));
  for (MenuItem* m : {field, option})
    for (int kind = 1; kind <= 9; ++kind) FiEventRegister(d, m, kind, Record);
  const int owner = ItemWindow(d);
  struct Case {
    MenuItem* item;
    win::EventType type;
    int code;  // notification code, or the key released
    bool focused;
    int kind;  // 0: no handler takes it
  };
  const Case cases[] = {
      {field, win::EventType::kCommand, 0, false, kFiEvClick},
      {field, win::EventType::kCommand, 2, false, kFiEvDoubleClick},
      {field, win::EventType::kCommand, 0x300, false, kFiEvTextChanged},
      {field, win::EventType::kCommand, 1, false, kFiEvSelection},
      {field, win::EventType::kCommand, 0x100, false, kFiEvFocusGained},
      {field, win::EventType::kCommand, 4, false, kFiEvFocusGained},
      {field, win::EventType::kCommand, 0x200, false, kFiEvFocusLost},
      {field, win::EventType::kCommand, 5, false, kFiEvFocusLost},
      {field, win::EventType::kCommand, 9, false, 0},
      {option, win::EventType::kCommand, 5, false, kFiEvTextChanged},
      {option, win::EventType::kCommand, 9, false, kFiEvSelection},
      {option, win::EventType::kCommand, 3, false, kFiEvFocusGained},
      {option, win::EventType::kCommand, 4, false, kFiEvFocusLost},
      {option, win::EventType::kCommand, 1, false, 0},
      {option, win::EventType::kCommand, 0x300, false, 0},
      {field, win::EventType::kKeyUp, win::kKeyF1, true, kFiEvHelpKey},
      {field, win::EventType::kKeyUp, win::kKeyReturn, true, kFiEvReturnKey},
      {field, win::EventType::kKeyUp, win::kKeyF1, false, 0},
      {field, win::EventType::kKeyUp, win::kKeyF1 + 1, true, 0},
      {option, win::EventType::kPaint, 0, false, kFiEvDraw},
  };
  for (const Case& c : cases) {
    calls.clear();
    const int control = ItemWindow(c.item);
    SetFocusedControl(c.focused ? control : 0);
    win::Event e{.type = c.type, .window = owner};
    if (c.type == win::EventType::kKeyUp) {
      e.key = c.code;
    } else {
      e.key = win::Get(control)->id;
      e.code = c.code;
    }
    const int took = FiEventDispatch(owner, e);
    const std::string what = std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(c.code);
    EXPECT_EQ(took, c.kind ? 1 : 0) << what;
    if (c.kind) {
      ASSERT_EQ(calls.size(), 1u) << what;
      EXPECT_EQ(calls[0].first, c.item) << what;
      EXPECT_EQ(calls[0].second, c.kind) << what;
    } else {
      EXPECT_TRUE(calls.empty()) << what;
    }
  }
  // Another owner window gets nothing; a removed entry no longer answers.
  calls.clear();
  const win::Event click{.type = win::EventType::kCommand, .window = owner, .key = W(field)->id};
  EXPECT_EQ(FiEventDispatch(owner + 1000, click), 0);
  FiEventRegister(d, field, kFiEvClick, nullptr);
  EXPECT_EQ(FiEventDispatch(owner, click), 0);
  EXPECT_TRUE(calls.empty());
}

// A control that swallows key releases (as a list does) still passes F1 to
// its dialog through the key hook; a handler that clears its handled flag
// lets the control see the key after all.
TEST_F(DialogWindows, HelpKeyThroughTheKeyHook) {
  MenuItem* d = Dialog("Hooks");
  MenuItem* list = Child(d, kItListBox, "List", 1, 1);
  FiDlgCreate(d);
  const int control = FiLabelWindow(list);
  list->window = reinterpret_cast<void*>(static_cast<intptr_t>(control));
  int swallowed = 0;
  win::Get(control)->procedure = [&swallowed](const win::Event& e) {
    swallowed += e.type == win::EventType::kKeyUp;
    return true;
  };
  const int keys[2] = {win::kKeyF1, win::kKeyReturn};
  FiKeyHook(list, 2, keys);
  FiEventRegister(d, list, kFiEvHelpKey, Record);
  win::headless::AddScript("key @" + std::to_string(control) + " F1\nkey @" + std::to_string(control) + " F2\n");
  win::Event e;
  while (win::Next(e, true)) win::Dispatch(e);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, list);
  EXPECT_EQ(calls[0].second, kFiEvHelpKey);
  EXPECT_EQ(swallowed, 1);  // F2 only
  EXPECT_EQ(FocusedControl(), control);

  FiEventRegister(d, list, kFiEvHelpKey, Refuse);
  calls.clear();
  win::Dispatch({.type = win::EventType::kKeyUp, .window = control, .key = win::kKeyF1});
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(swallowed, 2);
}

// The help key of a control gives its type's help text as one help
// message owned by the control; a Matrix's and a Selection's Help buttons
// give those of the Matrix and the Selection (a Selection's without owner).
TEST_F(DialogWindows, HelpKeyTextsOfTheTypes) {
  MenuItem* d = Dialog("Help");
  MenuItem* list = Child(d, kItListBox, "Wave", 1, 1);
  list->choice->choices = {"North"};
  MenuItem* m = FiMenuItemNew(d, kItMatrix, 0);
  m->labels = {"Loads", "Fx", "Fy"};
  m->idents = {"FX", "FY"};
  m->posLab = {1, 5, true};
  InstallWindowOps(m);
  MenuItem* sel = Child(d, kItSelection, "Members", 1, 12);
  ASSERT_EQ(FiSelectionSetAction(sel, {"Exclude", "Include"}), 1);
  for (MenuItem* b = sel->child; b; b = b->next) InstallWindowOps(b);
  FiDlgOpen(d);
  auto help_button = [](MenuItem* parent) {
    for (MenuItem* b = parent->child; b; b = b->next)
      if (b->type == kItPushButton && b->labels[0] == "Help") return b;
    return static_cast<MenuItem*>(nullptr);
  };
  ASSERT_NE(help_button(m), nullptr);
  ASSERT_NE(help_button(sel), nullptr);
  struct Case {
    const char* what;
    std::function<void()> press;
    const char* heading;
    const char* line;
  };
  const Case cases[] = {
      {"list F1",
       [&] { win::Dispatch({.type = win::EventType::kKeyUp, .window = ItemWindow(list), .key = win::kKeyF1}); },
       "Single selection in list of items - Point and Click", "double click"},
      {"matrix Help", [&] { Click(help_button(m)); }, "Matrix with 2 columns", "Insert before  Add the row"},
      {"selection Help", [&] { Click(help_button(sel)); }, "Members", "Help                 Show this text."},
  };
  for (const Case& c : cases) {
    ui::test::OutputCapture out;
    c.press();
    Drain();
    const std::string text = out.Chan(110);
    EXPECT_NE(text.find(c.heading), std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find(c.line), std::string::npos) << c.what << "\n" << text;
  }
}

// Tab moves the focus to the next control shown, Shift+Tab to the one
// before, round the dialog; a hidden control is passed over.
TEST_F(DialogWindows, TabMovesTheFocus) {
  MenuItem* d = Dialog("Keys");
  MenuItem* a = Child(d, kItInputField, "A", 1, 1);
  MenuItem* b = Child(d, kItInputField, "B", 1, 2);
  MenuItem* c = Child(d, kItToggleButton, "C", 1, 3);
  FiDlgOpen(d);
  win::Show(ItemWindow(b), false);
  SetFocusedControl(ItemWindow(a));
  struct Step {
    int mods;
    MenuItem* want;
  };
  for (const Step& st : {Step{0, c}, Step{0, a}, Step{win::kModShift, c}, Step{win::kModShift, a}}) {
    win::Dispatch({.type = win::EventType::kKeyDown, .window = FocusedControl(), .key = 9, .mods = st.mods});
    EXPECT_EQ(FocusedControl(), ItemWindow(st.want)) << st.want->labels[0];
  }
  win::Show(ItemWindow(b), true);
  win::Dispatch({.type = win::EventType::kKeyDown, .window = ItemWindow(d), .key = 9});
  EXPECT_EQ(FocusedControl(), ItemWindow(b));
}

TEST_F(DialogWindows, DialogsSizedToTheirControlsAndKeptOnTheDesktop) {
  win::headless::SetDesktop({1024, 768, 340, 256});
  win::SetBackend(win::headless::MakeBackend({1024, 768, 340, 256}));
  MenuItem* plain = Dialog("Plain");
  MenuItem* label = Child(plain, kItLabel, "A label of some length", 2, 1);
  MenuItem* button = Child(plain, kItPushButton, "Apply", 4, 5);
  FiDlgOpen(plain);
  const win::Window* w = W(plain);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->visible);
  EXPECT_EQ(w->title, "Plain");
  EXPECT_EQ(w->x, 100);  // the type's initial PosGlob
  EXPECT_EQ(w->y, 100);
  // Right margin 3 + (3 + W), bottom margin (3 + H) + 3 beyond the
  // farthest control shown.
  int right = 0, bottom = 0;
  for (const MenuItem* m : {label, button}) {
    const win::Window* c = W(m);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->visible);
    right = std::max(right, c->x + c->client.width());
    bottom = std::max(bottom, c->y + c->client.height());
  }
  EXPECT_EQ(W(button)->x, 4 * kCharWidth);
  EXPECT_EQ(W(button)->y, 5 * kCharHeight);
  EXPECT_EQ(w->client.width(), right + 3 + 3 + kCharWidth);
  EXPECT_EQ(w->client.height(), bottom + 3 + kCharHeight + 3);
  EXPECT_EQ(OpenDialogs(), std::vector<MenuItem*>{plain});
  // Grown for content 300 pixels wide: 306 + W.
  FiDlgGrow(plain, 300, 10);
  EXPECT_EQ(w->client.width(), 306 + kCharWidth);

  struct Case {
    float x, y;
    int width;  // of the content asked for
    int want_x, want_y;
  };
  for (const Case& c : {Case{700, 0, 400, 1024 - 406 - kCharWidth, 0}, Case{700, 0, 1100, 0, 0},
                        Case{10, 760, 50, 10, 768 - (40 + 3 + kCharHeight + 3)}}) {
    MenuItem* d = Dialog("Placed");
    d->posGlob = {c.x, c.y, true};
    FiDlgCreate(d);
    FiDlgGrow(d, c.width, 40);
    const win::Window* p = W(d);
    EXPECT_EQ(p->x, c.want_x) << c.x << "," << c.y << " " << c.width;
    EXPECT_EQ(p->y, c.want_y) << c.x << "," << c.y << " " << c.width;
  }

  // Closing the window hides the dialog and its controls and removes it from
  // the open dialogs; opening it again keeps the window.
  const int handle = ItemWindow(plain);
  win::Dispatch({.type = win::EventType::kClose, .window = handle});
  EXPECT_FALSE(W(plain)->visible);
  EXPECT_FALSE(W(button)->visible);
  auto is_open = [&] { return std::find(OpenDialogs().begin(), OpenDialogs().end(), plain) != OpenDialogs().end(); };
  EXPECT_FALSE(is_open());
  FiDlgOpen(plain);
  EXPECT_TRUE(is_open());
  EXPECT_EQ(ItemWindow(plain), handle);
  EXPECT_TRUE(W(plain)->visible);
}

// A button click activates its item, opens the dialog below it and, with
// Delete, hides its own dialog; the default button is pressed from the
// dialog; disabling stops at inner dialogs; tips show over their control.
TEST_F(DialogWindows, ButtonsDefaultTipsAndDisabling) {
  MenuItem* outer = Dialog("Outer");
  MenuItem* open = Child(outer, kItPushButton, "More", 1, 1);
  open->deleteFlag = 1;
  open->tip = "Opens the inner dialog";
  MenuItem* inner = FiMenuItemNew(open, kItDialogBox, 0);
  inner->labels = {"Inner"};
  InstallWindowOps(inner);
  MenuItem* inner_button = Child(inner, kItPushButton, "Back", 1, 1);
  MenuItem* other = Child(outer, kItPushButton, "Other", 10, 1);
  other->returnFlag = 1;
  FiDlgOpen(outer);
  EXPECT_EQ(outer->defaultItem, other);

  // Tip over the first button, gone when the pointer moves on.
  const int b = ItemWindow(open);
  EXPECT_EQ(ToolTipOf(b), "Opens the inner dialog");
  win::Dispatch({.type = win::EventType::kPointerMove, .window = b, .x = 3, .y = 4});
  ASSERT_NE(ToolTipWindow(), 0);
  EXPECT_TRUE(win::Get(ToolTipWindow())->visible);
  win::Dispatch({.type = win::EventType::kPointerMove, .window = ItemWindow(outer), .x = 200, .y = 4});
  EXPECT_FALSE(win::Get(ToolTipWindow())->visible);

  // The default button pressed from the dialog reaches its click handler.
  FiEventRegister(outer, other, kFiEvClick, Record);
  FiDlgPressDefault(open);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, other);

  // Disabled: nothing is posted by a click; enabled again: it is.
  FiDlgDisable(outer);
  EXPECT_EQ(other->disabled, 1);
  EXPECT_FALSE(W(other)->enabled);
  calls.clear();
  Click(other);
  EXPECT_TRUE(calls.empty());
  FiDlgEnable(outer);
  EXPECT_EQ(other->disabled, 0);
  Click(other);
  EXPECT_EQ(calls.size(), 1u);

  Click(open);
  ASSERT_NE(W(inner), nullptr);
  EXPECT_TRUE(W(inner)->visible);
  EXPECT_TRUE(W(inner_button)->visible);
  EXPECT_FALSE(W(outer)->visible);  // Delete
  EXPECT_EQ(OpenDialogs(), std::vector<MenuItem*>{inner});
}

TEST_F(DialogWindows, InterruptBox) {
  FiInterruptShow(nullptr);
  EXPECT_EQ(InterruptWindow(), 0);
  FiInterruptShow("Reading the model");
  const int box = InterruptWindow();
  ASSERT_NE(box, 0);
  EXPECT_EQ(win::Get(box)->title, "Interrupt");
  EXPECT_TRUE(win::Get(box)->visible);
  EXPECT_EQ(FiInterruptPoll(), 0);
  auto button = [&](const char* label) {
    for (int c : win::Children(box))
      if (win::Get(c)->title == label) return c;
    return 0;
  };
  const int abort = button(" Abort "), close = button(" Close "), dismiss = button(" Dismiss ");
  ASSERT_TRUE(abort && close && dismiss);
  EXPECT_EQ(win::Get(close)->x - win::Get(abort)->x, 10 * kCharWidth);
  EXPECT_EQ(win::Get(abort)->y, 3 * kCharHeight);

  // A press waiting in the queue answers the poll, which dispatches nothing.
  struct Case {
    int button;
    int poll, request;
    bool shown_after_poll, enabled_after;
  };
  for (const Case& c :
       {Case{abort, 1, 1, true, true}, Case{close, 0, 0, false, true}, Case{dismiss, 0, 0, false, false}}) {
    FiInterruptClear();
    FiInterruptShow("Again");
    ASSERT_TRUE(win::Get(box)->visible);
    win::Post({.type = win::EventType::kButtonDown, .window = c.button, .x = 2, .y = 2, .button = 1});
    win::Post({.type = win::EventType::kButtonUp, .window = c.button, .x = 2, .y = 2, .button = 1});
    EXPECT_EQ(FiInterruptPoll(), c.poll) << win::Get(c.button)->title;
    EXPECT_EQ(FiInterruptQuery(), c.request) << win::Get(c.button)->title;
    EXPECT_EQ(FiInterruptPoll(), 0);  // the box is no longer up
    EXPECT_EQ(win::Get(box)->visible, c.shown_after_poll) << win::Get(c.button)->title;
    // The click then handled as usual hides the box.
    Drain();
    EXPECT_FALSE(win::Get(box)->visible) << win::Get(c.button)->title;
    EXPECT_EQ(InterruptEnabled(), c.enabled_after) << win::Get(c.button)->title;
  }
  // Dismissed: later requests show nothing.
  FiInterruptShow("Once more");
  EXPECT_FALSE(win::Get(box)->visible);
  EXPECT_EQ(FiInterruptPoll(), 0);
}

TEST_F(DialogWindows, InterruptBoxClosedAndItsLabelReplaced) {
  FiInterruptShow("");  // an operation without an interrupt text
  EXPECT_EQ(InterruptWindow(), 0);
  FiInterruptShow("Reading");
  const int box = InterruptWindow();
  ASSERT_NE(box, 0);
  auto titled = [&](const std::string& title) {
    for (int c : win::Children(box))
      if (win::Get(c)->title == title) return c;
    return 0;
  };
  EXPECT_NE(titled("Reading"), 0);
  FiInterruptClose();
  EXPECT_FALSE(win::Get(box)->visible);
  FiInterruptShow("Printing the results");
  EXPECT_TRUE(win::Get(box)->visible);
  EXPECT_EQ(InterruptWindow(), box);  // made once
  EXPECT_NE(titled("Printing the results"), 0);
}

// An Integer field and a check box driven by a script: typing marks the
// field changed, Return checks and takes the value, an invalid text is
// reported on channel 102 and not taken, a field left blank reports
// nothing and has no value (a file name field left blank has the empty
// text); a click toggles the check box.
TEST_F(DialogWindows, InputFieldAndToggleButton) {
  MenuItem* d = Dialog("Input");
  MenuItem* field = FiMenuItemNew(d, kItInputField, kVtInteger);
  field->labels = {"Count"};
  field->posLab = {1, 1, true};
  field->defaults = {"3"};
  InstallWindowOps(field);
  MenuItem* toggle = Child(d, kItToggleButton, "Verbose", 1, 3);
  toggle->defaults = {"on"};
  MenuItem* file = FiMenuItemNew(d, kItInputField, kVtFilename);
  file->labels = {"File"};
  file->posLab = {1, 5, true};
  file->defaults = {"old.txt"};
  InstallWindowOps(file);
  FiDlgOpen(d);
  const win::Window* f = W(field);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->x, (1 + 5 + 3) * kCharWidth);  // after the label and 3 columns
  EXPECT_EQ(f->y, kCharHeight);
  EXPECT_EQ(f->client.width(), 2 * 3 + 20 * kCharWidth);
  EXPECT_EQ(f->client.height(), 18);  // H x 0.6 + 2 x 3, whole pixels
  EXPECT_TRUE(win::Get(static_cast<int>(reinterpret_cast<intptr_t>(field->labelWindow)))->visible);
  ASSERT_NE(W(toggle), nullptr);
  EXPECT_EQ(toggle->toggle, 1);

  ui::test::OutputCapture out;
  const std::string fh = "@" + std::to_string(ItemWindow(field)), th = "@" + std::to_string(ItemWindow(toggle));
  const auto run = RunScript;
  run("click " + fh + " 5 5\nkey " + fh + " End\nchar " + fh + " 4\n");
  EXPECT_EQ(FocusedControl(), ItemWindow(field));
  EXPECT_EQ(field->changed, 1);
  run("key " + fh + " Return\n");
  EXPECT_EQ(field->changed, 0);
  EXPECT_EQ(field->value, "34");
  EXPECT_EQ(field->hasValue, 1);
  EXPECT_TRUE(out.Chan(102).empty());

  run("char " + fh + " \b\b4x\nkey " + fh + " Return\n");
  EXPECT_EQ(field->value, "34");
  EXPECT_FALSE(out.Chan(102).empty());

  // Emptied and left for the check box: no report, no value; the click
  // toggles it.
  out.Clear();
  run("char " + fh + " \b\b\nclick " + th + " 3 3\n");
  EXPECT_EQ(FocusedControl(), ItemWindow(toggle));
  EXPECT_TRUE(out.Chan(102).empty());
  EXPECT_EQ(toggle->toggle, 0);
  EXPECT_EQ(field->hasValue, 0);
  EXPECT_EQ(field->value, "");
  run("click " + th + " 3 3\n");
  EXPECT_EQ(toggle->toggle, 1);

  const std::string ph = "@" + std::to_string(ItemWindow(file));
  run("click " + ph + " 5 5\nkey " + ph + " 65 ctrl\nkey " + ph + " Delete\nclick " + th + " 3 3\n");
  EXPECT_EQ(file->hasValue, 1);
  EXPECT_EQ(file->value, "");
}

// Radio buttons stand below their box's input position, 0.95 lines apart;
// the Default chooses the first; a click moves the choice and shows only the
// chosen button's children. FinalButtons place their buttons in a row, each
// the previous label's length + 6 columns further.
TEST_F(DialogWindows, RadioBoxAndFinalButtons) {
  MenuItem* d = Dialog("Radio");
  MenuItem* box = Child(d, kItRadioBox, "Mode", 1, 1);
  box->defaults = {"exact"};
  MenuItem* fast = FiMenuItemNew(box, kItRadioButton, 0);
  fast->labels = {"Fast"};
  MenuItem* exact = FiMenuItemNew(box, kItRadioButton, 0);
  exact->labels = {"Exact"};
  MenuItem* tolerance = Child(exact, kItInputField, "Tol", 12, 4);
  MenuItem* final = FiMenuItemNew(d, kItFinalButtons, 0);
  MenuItem* ok = FiMenuItemNew(final, kItPushButton, 0);
  ok->labels = {"OK"};
  MenuItem* cancel = FiMenuItemNew(final, kItPushButton, 0);
  cancel->labels = {"Cancel"};
  for (MenuItem* m : {fast, exact, final, ok, cancel}) InstallWindowOps(m);
  FiDlgOpen(d);
  ASSERT_NE(W(fast), nullptr);
  EXPECT_EQ(W(fast)->x, 3 * kCharWidth);
  EXPECT_EQ(W(fast)->y, static_cast<int>(1.95f * kCharHeight));
  EXPECT_EQ(W(exact)->y, static_cast<int>(2.9f * kCharHeight));
  EXPECT_EQ(box->chosen, exact);
  EXPECT_TRUE(W(tolerance)->visible);

  Click(fast);
  EXPECT_EQ(box->chosen, fast);
  EXPECT_FALSE(W(tolerance)->visible);
  EXPECT_TRUE(W(exact)->enabled);
  box->chosen = nullptr;
  box->ops[kSlotRead](box);  // the checks read back
  EXPECT_EQ(box->chosen, fast);
  Click(exact);
  EXPECT_EQ(box->chosen, exact);
  EXPECT_TRUE(W(tolerance)->visible);

  ASSERT_NE(W(ok), nullptr);
  EXPECT_EQ(W(ok)->x, kCharWidth);
  EXPECT_EQ(W(cancel)->x, (1 + 2 + 6) * kCharWidth);
  EXPECT_EQ(W(ok)->y, static_cast<int>(1.2f * kCharHeight));
  EXPECT_TRUE(W(cancel)->visible);
}

// A list sized to its longest entry (a scroll bar when full), a click
// selecting and taking an entry, a double click pressing the default
// button, a refill dropping a value no longer offered; an option menu
// choosing from its drop-down list and showing the chosen option's items; a
// text edit's lines both ways.
TEST_F(DialogWindows, ListOptionMenuAndTextEdit) {
  MenuItem* d = Dialog("Lists");
  MenuItem* list = Child(d, kItListBox, "Wave", 1, 1);
  list->choice->choices = {"North", "South", "East"};
  list->choice->height = 3;
  MenuItem* menu = Child(d, kItOptionMenu, "Spectrum", 20, 1);
  menu->defaults = {"jonswap"};
  MenuItem* pm = FiMenuItemNew(menu, kItOptionButton, 0);
  pm->labels = {"Pierson"};
  MenuItem* js = FiMenuItemNew(menu, kItOptionButton, 0);
  js->labels = {"Jonswap"};
  MenuItem* gamma = Child(js, kItInputField, "Gamma", 20, 3);
  MenuItem* text = Child(d, kItTextEdit, "Notes", 1, 6);
  text->defaults = {"line one", "line two"};
  MenuItem* ok = Child(d, kItPushButton, "OK", 1, 12);
  ok->returnFlag = 1;
  for (MenuItem* m : {pm, js}) InstallWindowOps(m);
  FiDlgOpen(d);

  const win::Window* l = W(list);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->y, static_cast<int>(1.85f * kCharHeight));
  EXPECT_EQ(l->client.width(), 5 * kCharWidth + 2 * 3 + 2 + 16);
  EXPECT_EQ(l->client.height(), static_cast<int>(kCharHeight * 3 * 0.6 + 6));
  Click(list);  // on the first row
  win::Post(
      {.type = win::EventType::kButtonUp, .window = ItemWindow(list), .x = 5, .y = 1 + kLineStep + 2, .button = 1});
  Drain();
  EXPECT_EQ(list->value, "South");
  FiEventRegister(d, ok, kFiEvClick, Record);
  win::Post({.type = win::EventType::kDoubleClick, .window = ItemWindow(list), .x = 5, .y = 3});
  Drain();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, ok);
  list->choice->choices = {"North", "East"};
  list->ops[kSlotRefill](list);
  EXPECT_EQ(list->hasValue, 0);

  EXPECT_EQ(menu->chosen, js);
  ASSERT_NE(W(gamma), nullptr);
  EXPECT_TRUE(W(gamma)->visible);
  Click(menu);
  const int popup = win::FindByTitle("Drop-down list");
  ASSERT_NE(popup, 0);
  EXPECT_TRUE(win::Get(popup)->visible);
  win::Post({.type = win::EventType::kButtonUp, .window = popup, .x = 5, .y = 3, .button = 1});
  Drain();
  EXPECT_FALSE(win::Get(popup)->visible);
  EXPECT_EQ(menu->chosen, pm);
  EXPECT_FALSE(W(gamma)->visible);

  const std::string th = "@" + std::to_string(ItemWindow(text));
  win::headless::AddScript("char " + th + " x\nkey " + th + " Return\nchar " + th + " y\n");
  win::Event e;
  while (win::Next(e, true)) win::Dispatch(e);
  text->ops[kSlotRead](text);
  EXPECT_EQ(text->lines, (std::vector<std::string>{"line one", "line two", "x", "y"}));
  text->lines = {"a", "", "b"};
  text->ops[kSlotShow](text);
  text->lines.clear();
  text->ops[kSlotRead](text);
  EXPECT_EQ(text->lines, (std::vector<std::string>{"a", "", "b"}));
}

// A multiple selection: the Default list selects at first; a plain click
// selects one row, Ctrl adds one, Shift a range from the last one clicked.
TEST_F(DialogWindows, MultipleSelectionList) {
  MenuItem* d = Dialog("Multi");
  MenuItem* list = Child(d, kItMListBox, "Hotspots", 1, 1);
  list->choice->choices = {"A", "B", "C", "D"};
  list->defaults = {"B"};
  FiDlgOpen(d);
  EXPECT_EQ(list->values, FiTextList{"B"});
  const int h = ItemWindow(list);
  auto click = [&](int row, int mods) {
    win::Post(
        {.type = win::EventType::kButtonUp, .window = h, .x = 4, .y = 2 + row * kLineStep, .button = 1, .mods = mods});
    Drain();
  };
  struct Step {
    int row, mods;
    FiTextList want;
  };
  for (const Step& s : {Step{3, win::kModCtrl, {"B", "D"}}, Step{0, win::kModShift, {"A", "B", "C", "D"}},
                        Step{2, 0, {"C"}}, Step{2, win::kModCtrl, {}}}) {
    click(s.row, s.mods);
    EXPECT_EQ(list->values, s.want) << s.row << " " << s.mods;
  }
  EXPECT_EQ(list->selected, (std::vector<int>{0, 0, 0, 0}));
}

// The action buttons of a Selection stand in a row one line below its
// label, each the previous label's length + 3 columns further, with a Help
// button after them; Include is the default; a pressed action marks the
// selection changed.
TEST_F(DialogWindows, SelectionActionButtons) {
  MenuItem* d = Dialog("Select");
  MenuItem* sel = Child(d, kItSelection, "Members", 2, 1);
  ASSERT_EQ(FiSelectionSetAction(sel, {"Exclude", "Include"}), 1);
  std::vector<MenuItem*> buttons;
  for (MenuItem* b = sel->child; b; b = b->next) {
    InstallWindowOps(b);
    if (b->type == kItPushButton) buttons.push_back(b);
  }
  ASSERT_EQ(buttons.size(), 2u);
  FiDlgOpen(d);
  MenuItem* help = buttons.back()->next;
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->labels, FiTextList{"Help"});
  std::vector<int> xs;
  for (MenuItem* b : {buttons[0], buttons[1], help}) {
    ASSERT_NE(W(b), nullptr);
    EXPECT_EQ(W(b)->y, 2 * kCharHeight);
    xs.push_back(W(b)->x);
  }
  const int widths[2] = {static_cast<int>(FiDisplayLabel(buttons[0]).size()),
                         static_cast<int>(FiDisplayLabel(buttons[1]).size())};
  EXPECT_EQ(xs[0], 2 * kCharWidth);
  EXPECT_EQ(xs[1], (2 + widths[0] + 3) * kCharWidth);
  EXPECT_EQ(xs[2], (2 + widths[0] + 3 + widths[1] + 3) * kCharWidth);
  EXPECT_EQ(d->defaultItem, buttons[1]);
  EXPECT_EQ(sel->changed, 0);
  Click(buttons[0]);
  EXPECT_EQ(sel->changed, 1);
}

// An attached dialog shows its controls in the enclosing dialog, whose
// other controls it disables until a Delete button inside it hides it
// again. A field under a Transparent radio button chooses that button when
// it takes the focus.
TEST_F(DialogWindows, AttachedDialogAndTransparentRadioButton) {
  MenuItem* d = Dialog("Outer");
  MenuItem* name = Child(d, kItInputField, "Name", 1, 1);
  MenuItem* more = Child(d, kItPushButton, "Options", 1, 3);
  MenuItem* att = FiMenuItemNew(more, kItAttDialogBox, 0);
  InstallWindowOps(att);
  MenuItem* deep = Child(att, kItToggleButton, "Deep", 1, 5);
  MenuItem* done = Child(att, kItPushButton, "Done", 1, 6);
  done->deleteFlag = 1;
  MenuItem* box = Child(d, kItRadioBox, "Source", 20, 1);
  MenuItem* file = FiMenuItemNew(box, kItRadioButton, 0);
  file->labels = {"File"};
  MenuItem* typed = FiMenuItemNew(box, kItRadioButton, 0);
  typed->labels = {"Typed"};
  typed->transparent = 1;
  MenuItem* text = Child(typed, kItInputField, "Text", 30, 5);
  box->chosen = file;
  for (MenuItem* m : {file, typed}) InstallWindowOps(m);
  FiDlgOpen(d);
  EXPECT_TRUE(W(name)->enabled);

  Click(more);
  ASSERT_NE(W(deep), nullptr);
  EXPECT_TRUE(W(deep)->visible);
  EXPECT_TRUE(W(deep)->enabled);
  EXPECT_FALSE(W(name)->enabled);
  EXPECT_FALSE(W(more)->enabled);
  Click(done);
  EXPECT_FALSE(W(deep)->visible);
  EXPECT_TRUE(W(name)->enabled);
  EXPECT_TRUE(W(more)->enabled);
  EXPECT_TRUE(W(d)->visible);

  FiFocusItem(name);
  EXPECT_EQ(box->chosen, file);
  FiFocusItem(text);
  EXPECT_EQ(box->chosen, typed);
}

// An option holding an attached dialog: its enclosing dialog opens with the
// other option chosen and the attached dialog's controls hidden (the
// attached dialog, hidden while its enclosing dialog is brought up to date,
// does not bring that dialog up to date again, without end); the option
// chosen attaches it, greying the enclosing dialog's controls, its final
// buttons too, and hiding it gives the enclosing dialog back. The dialog
// opened on that option attaches it as it opens.
TEST_F(DialogWindows, OptionWithAnAttachedDialog) {
  MenuItem* d = Dialog("Response");
  MenuItem* menu = Child(d, kItOptionMenu, "Order", 1, 1);
  MenuItem* first = Placed(menu, kItOptionButton, "First");
  MenuItem* second = Placed(menu, kItOptionButton, "Second");
  MenuItem* att = FiMenuItemNew(second, kItAttDialogBox, 0);
  InstallWindowOps(att);
  MenuItem* field = Child(att, kItInputField, "Direction", 1, 3);
  MenuItem* final = Child(d, kItFinalButtons, "", 1, 6);
  MenuItem* ok = Placed(final, kItPushButton, "OK");
  menu->chosen = first;
  FiDlgOpen(d);
  EXPECT_TRUE(W(d)->visible);
  ASSERT_NE(W(field), nullptr);
  EXPECT_FALSE(W(field)->visible);

  ctl::ControlOf(menu)->selected = 1;
  win::Dispatch({.type = win::EventType::kCommand, .window = ItemWindow(d), .key = W(menu)->id, .code = 9});
  EXPECT_EQ(menu->chosen, second);
  EXPECT_TRUE(W(field)->visible);
  EXPECT_TRUE(W(field)->enabled);
  EXPECT_FALSE(W(menu)->enabled);
  EXPECT_FALSE(W(ok)->enabled);
  FiDlgHide(att);
  EXPECT_FALSE(W(field)->visible);
  EXPECT_TRUE(W(menu)->enabled);
  EXPECT_TRUE(W(ok)->enabled);

  // Opened again on that option (as an update may choose it), the dialog
  // shows the attached dialog at once.
  FiDlgHide(d);
  FiDlgOpen(d);
  EXPECT_TRUE(W(field)->visible);
  EXPECT_TRUE(W(field)->enabled);
  EXPECT_FALSE(W(menu)->enabled);
}

// A list of prompts and values in two columns: a double click puts the
// selected row's value into the row field, Return there writes it back
// (the column widening for a longer value) and selects the next row.
TEST_F(DialogWindows, PromptAndValueList) {
  MenuItem* d = Dialog("Pairs");
  MenuItem* p = Child(d, kItPFListBox, "Parameters", 1, 1);
  p->prompts = {"Depth", "Gamma"};
  p->values = {"100", "3.3"};
  FiDlgOpen(d);
  ASSERT_NE(p->rowField, nullptr);
  ASSERT_NE(W(p->rowField), nullptr);
  EXPECT_TRUE(W(p->rowField)->visible);
  EXPECT_GT(W(p->rowField)->y, W(p)->y + W(p)->client.height() - 1);
  const int h = ItemWindow(p);
  win::Post({.type = win::EventType::kButtonUp, .window = h, .x = 4, .y = 2 + kLineStep, .button = 1});
  win::Post({.type = win::EventType::kDoubleClick, .window = h, .x = 4, .y = 2 + kLineStep});
  Drain();
  EXPECT_EQ(p->rowField->value, "3.3");
  const std::string fh = "@" + std::to_string(ItemWindow(p->rowField));
  win::headless::AddScript("char " + fh + " \b\b\b12.625\nkey " + fh + " Return\n");
  win::Event e;
  while (win::Next(e, true)) win::Dispatch(e);
  EXPECT_EQ(p->values, (FiTextList{"100", "12.625"}));
  EXPECT_EQ(p->rowField->hasValue, 0);
  p->values.clear();
  p->ops[kSlotRead](p);  // the rows read back, the wider column included
  EXPECT_EQ(p->values, (FiTextList{"100", "12.625"}));
}

// A matrix of two columns, the inputs of its column fields in one column:
// Return in the last column field includes the row, Overwrite replaces the
// one selected row and moves on, refuses without exactly one, Insert before
// goes before the selection, Exclude and Clear remove rows; the rows read
// back into the column values.
TEST_F(DialogWindows, MatrixRowsByItsButtons) {
  MenuItem* d = Dialog("Loads");
  MenuItem* m = FiMenuItemNew(d, kItMatrix, 0);
  m->labels = {"Loads", "Fx", "Moment"};
  m->idents = {"FX", "MY"};
  m->posLab = {1, 1, true};
  InstallWindowOps(m);
  FiDlgOpen(d);
  ASSERT_EQ(m->columns.size(), 2u);
  // The column fields one under another, right of the longest column label.
  for (MenuItem* c : m->columns) EXPECT_EQ(W(c)->x, (1 + 6 + 3) * kCharWidth) << c->labels[0];
  auto button = [&](const char* label) {
    for (MenuItem* b = m->child; b; b = b->next)
      if (b->type == kItPushButton && b->labels[0] == label) return b;
    return static_cast<MenuItem*>(nullptr);
  };
  for (const char* l : {"Include", "Exclude", "Overwrite", "Insert before", "Clear", "Help"}) {
    ASSERT_NE(button(l), nullptr) << l;
    EXPECT_TRUE(W(button(l))->visible) << l;
  }
  EXPECT_EQ(W(button("Insert before"))->x, W(button("Include"))->x);
  EXPECT_GT(W(button("Insert before"))->y, W(button("Include"))->y);
  const std::string c0 = "@" + std::to_string(ItemWindow(m->columns[0]));
  const std::string c1 = "@" + std::to_string(ItemWindow(m->columns[1]));
  auto row = [&](const std::string& a, const std::string& b) {
    win::headless::AddScript("char " + c0 + " \b" + a + "\nkey " + c0 + " Return\nchar " + c1 + " \b" + b + "\nkey " +
                             c1 + " Return\n");
    win::Event e;
    while (win::Next(e, true)) win::Dispatch(e);
  };
  auto read = [&] {
    m->ops[kSlotRead](m);
    return m->columnValues;
  };
  using Cols = std::vector<FiTextList>;
  row("1.5", "-2");
  EXPECT_EQ(FocusedControl(), ItemWindow(m->columns[0]));  // back to the first column
  row("10", "3");
  EXPECT_EQ(read(), (Cols{{"1.5", "10"}, {"-2", "3"}}));

  // Typed values without Return, the first row selected: Overwrite, after
  // which the next row is selected and Return in the last column
  // overwrites too.
  auto type = [&](const std::string& a, const std::string& b) {
    win::headless::AddScript("char " + c0 + " \b" + a + "\nchar " + c1 + " \b" + b + "\n");
    win::Event e;
    while (win::Next(e, true)) win::Dispatch(e);
  };
  ui::test::OutputCapture out;
  win::Post({.type = win::EventType::kButtonUp, .window = ItemWindow(m), .x = 4, .y = 3, .button = 1});
  Drain();
  type("7", "8");
  Click(button("Overwrite"));
  EXPECT_EQ(read(), (Cols{{"7", "10"}, {"8", "3"}}));
  row("5", "6");
  EXPECT_EQ(read(), (Cols{{"7", "5"}, {"8", "6"}}));
  EXPECT_TRUE(out.Chan(101).empty());
  Click(button("Exclude"));  // the last row, still selected
  EXPECT_EQ(read(), (Cols{{"7"}, {"8"}}));
  Click(button("Overwrite"));
  EXPECT_NE(out.Chan(101).find("Cannot Overwrite: No item is selected"), std::string::npos);

  win::Post({.type = win::EventType::kButtonUp, .window = ItemWindow(m), .x = 4, .y = 3, .button = 1});
  Drain();
  type("0", "0");
  Click(button("Insert before"));
  EXPECT_EQ(read(), (Cols{{"0", "7"}, {"0", "8"}}));
  Click(button("Clear"));
  EXPECT_EQ(read(), (Cols{{}, {}}));
}

// The browse button of a Filename field with a prefix field splits the file
// chosen between them; a Dirname field takes the folder chosen; a
// cancelled dialog empties the field.
TEST_F(DialogWindows, BrowseForFileAndFolder) {
  ui::test::TempDir dir;
  ui::test::WriteFile(dir.file("a.mod"), "x");
  const std::string base = dir.path().string(), folder = base + "/";
  MenuItem* d = Dialog("Files");
  MenuItem* prefix = FiMenuItemNew(d, kItInputField, kVtText);
  prefix->labels = {"Prefix"};
  prefix->idents = {"PRE"};
  prefix->posLab = {1, 1, true};
  prefix->width = 60;
  prefix->defaults = {folder};
  MenuItem* model = FiMenuItemNew(d, kItInputField, kVtFilename);
  model->labels = {"Model"};
  model->idents = {"MOD", "PRE"};
  model->posLab = {1, 2, true};
  model->select = 1;
  model->typeTexts = {"OLD", "*.mod", "Model files"};
  MenuItem* out = FiMenuItemNew(d, kItInputField, kVtDirname);
  out->labels = {"Output"};
  out->posLab = {1, 3, true};
  out->select = 1;
  for (MenuItem* m : {prefix, model, out}) InstallWindowOps(m);
  FiDlgOpen(d);
  auto browse = [](MenuItem* field) {
    for (MenuItem* c = field->child; c; c = c->next)
      if (c->labels == FiTextList{"..."}) return c;
    return static_cast<MenuItem*>(nullptr);
  };
  ASSERT_NE(browse(model), nullptr);
  ASSERT_NE(browse(out), nullptr);
  EXPECT_EQ(ToolTipOf(ItemWindow(browse(model))), "Browse for file");
  EXPECT_EQ(W(browse(model))->x, (1 + 5 + 3 + 20 + 2) * kCharWidth);

  win::headless::AddScript("char File a\nkey File Return\n");
  Click(browse(model));
  model->ops[kSlotRead](model);
  prefix->ops[kSlotRead](prefix);
  EXPECT_EQ(model->value, "a.mod");
  EXPECT_EQ(prefix->value, folder);

  win::headless::AddScript("char Folder \b\b" + base + "\nkey Folder Return\n");
  Click(browse(out));
  out->ops[kSlotRead](out);
  EXPECT_EQ(out->value, base);
  win::headless::AddScript("key Folder Esc\n");
  Click(browse(out));
  out->ops[kSlotRead](out);
  EXPECT_EQ(out->hasValue, 1);
  EXPECT_EQ(out->value, "");
}

// Rows of a list as drawn.
std::vector<std::string> Rows(const MenuItem* list) {
  const ctl::Control* c = ctl::ControlOf(list);
  return c ? c->rows : std::vector<std::string>{};
}

// A list with a mask field: "Mask:" below its label and the list a line
// lower; Return in the field shows only the choices the mask matches (an
// abbreviation, or wildcards), and a value masked out stays chosen.
TEST_F(DialogWindows, ListMaskField) {
  MenuItem* d = Dialog("Masked");
  MenuItem* list = Child(d, kItListBox, "Wave", 1, 1);
  list->idents = {"Wav"};
  list->choice->choices = {"NORTH", "NORTH-EAST", "SOUTH", "EAST"};
  list->choice->height = 4;
  {
    FiAttrValue filter;
    filter.attr = kAtFilter;
    ASSERT_EQ(FiMenuItemSetAttrib(list, filter), 1);
  }
  MenuItem* mask = list->choice->filter;
  ASSERT_NE(mask, nullptr);
  list->value = "SOUTH";
  list->hasValue = 1;
  FiDlgOpen(d);
  ASSERT_NE(W(mask), nullptr);
  EXPECT_EQ(mask->idents, FiTextList{"WavFilter"});
  EXPECT_EQ(W(mask)->x, static_cast<int>(7.5f * kCharWidth));
  EXPECT_EQ(W(mask)->y, static_cast<int>(1.92f * kCharHeight));
  EXPECT_EQ(W(list)->y, static_cast<int>(2.85f * kCharHeight));
  EXPECT_EQ(Rows(list).size(), 4u);
  const std::string mh = "@" + std::to_string(ItemWindow(mask));
  struct Case {
    const char* typed;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"no", {"NORTH", "NORTH-EAST"}},
      {"*EAST", {"NORTH-EAST", "EAST"}},
      {"S&UTH", {"SOUTH"}},
      {"N-E", {"NORTH-EAST"}},
      {"X", {}},
      {"  ", {"NORTH", "NORTH-EAST", "SOUTH", "EAST"}},
  };
  for (const Case& c : cases) {
    RunScript("click " + mh + " 3 3\nkey " + mh + " End\nchar " + mh + " " + std::string(8, '\b') + c.typed + "\nkey " +
              mh + " Return\n");
    EXPECT_EQ(Rows(list), c.rows) << c.typed;
    EXPECT_EQ(list->value, "SOUTH") << c.typed;
  }
  // The mask is the field's value, in the data buffer under its Ident.
  list->choice->mask = "E";
  list->ops[kSlotShow](list);
  EXPECT_EQ(Rows(list), std::vector<std::string>{"EAST"});
  EXPECT_EQ(ctl::ControlOf(mask)->text, "E");
  win::Show(ItemWindow(d), true);
  list->ops[kSlotHide](list);
  EXPECT_FALSE(W(mask)->visible);
}

// A multiple selection under a mask: the marks follow the rows shown, the
// selected values masked out stay selected until a new selection is made.
TEST_F(DialogWindows, MultipleSelectionUnderAMask) {
  MenuItem* d = Dialog("Multi");
  MenuItem* list = Child(d, kItMListBox, "Hotspots", 1, 1);
  list->idents = {"Hot"};
  list->choice->choices = {"A1", "A2", "B1", "B2"};
  list->defaults = {"A2", "B2"};
  {
    FiAttrValue filter;
    filter.attr = kAtFilter;
    ASSERT_EQ(FiMenuItemSetAttrib(list, filter), 1);
  }
  FiDlgOpen(d);
  list->choice->mask = "B*";
  list->ops[kSlotRefill](list);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(ctl::ControlOf(list)->marks, (std::vector<char>{0, 1}));
  EXPECT_EQ(list->values, (FiTextList{"A2", "B2"}));
  EXPECT_EQ(list->selected, (std::vector<int>{0, 1, 0, 1}));
  win::Post({.type = win::EventType::kButtonUp, .window = ItemWindow(list), .x = 4, .y = 2, .button = 1});
  Drain();
  EXPECT_EQ(list->values, FiTextList{"B1"});
}

// Up and Down pass the focus on as Shift+Tab and Tab do; in a list they
// move the selection by a row, stopping at the ends.
TEST_F(DialogWindows, ArrowKeysMoveTheFocusAndTheListRow) {
  MenuItem* d = Dialog("Arrows");
  MenuItem* a = Child(d, kItInputField, "A", 1, 1);
  MenuItem* b = Child(d, kItToggleButton, "B", 1, 2);
  MenuItem* list = Child(d, kItListBox, "L", 1, 3);
  list->choice->choices = {"one", "two", "three"};
  FiDlgOpen(d);
  SetFocusedControl(ItemWindow(a));
  auto press = [&](int key, int window) {
    win::Post({.type = win::EventType::kKeyDown, .window = window, .key = key});
    Drain();
  };
  constexpr int kUp = 38, kDown = 40;
  press(kDown, ItemWindow(a));
  EXPECT_EQ(FocusedControl(), ItemWindow(b));
  press(kUp, ItemWindow(d));  // the dialog passes it to its focused control
  EXPECT_EQ(FocusedControl(), ItemWindow(a));
  SetFocusedControl(ItemWindow(list));
  struct Step {
    int key;
    const char* value;
  };
  for (const Step& st :
       {Step{kDown, "one"}, Step{kDown, "two"}, Step{kDown, "three"}, Step{kDown, "three"}, Step{kUp, "two"}}) {
    press(st.key, ItemWindow(list));
    EXPECT_EQ(list->value, st.value);
    EXPECT_EQ(FocusedControl(), ItemWindow(list));
  }
}

int accepted = 0;
void CountAccept(char*, int& status) {
  ++accepted;
  status = 0;
}

// Input refused on leaving a field stops a button that takes the dialog's
// values, the field getting the focus back, until the input is mended;
// Cancel is not stopped.
TEST_F(DialogWindows, RefusedInputStopsTheAcceptingButton) {
  JvRegister(rt::AsRoutine(CountAccept), "CNTACC", 2);
  accepted = 0;
  MenuItem* d = Dialog("Refuse");
  MenuItem* field = FiMenuItemNew(d, kItInputField, kVtInteger);
  field->labels = {"Count"};
  field->idents = {"Cnt"};
  field->posLab = {1, 1, true};
  InstallWindowOps(field);
  MenuItem* ok = Child(d, kItPushButton, "OK", 1, 3);
  ok->cbkAcc = "CNTACC";
  MenuItem* cancel = Child(d, kItPushButton, "Cancel", 10, 3);
  cancel->deleteFlag = 1;
  FiDlgOpen(d);
  ui::test::OutputCapture out;
  const std::string fh = "@" + std::to_string(ItemWindow(field)), oh = "@" + std::to_string(ItemWindow(ok));
  RunScript("click " + fh + " 3 3\nchar " + fh + " 4x\nclick " + oh + " 2 2\n");
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(FocusedControl(), ItemWindow(field));
  EXPECT_FALSE(out.Chan(102).empty());
  out.Clear();
  RunScript("click " + oh + " 2 2\n");  // not mended: refused again
  EXPECT_EQ(accepted, 0);
  EXPECT_FALSE(out.Chan(102).empty());
  RunScript("char " + fh + " \b\nclick " + oh + " 2 2\n");
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(field->value, "4");
  RunScript("char " + fh + " y\nclick @" + std::to_string(ItemWindow(cancel)) + " 2 2\n");
  EXPECT_FALSE(W(d)->visible);
}

// A Transparent button whose child has no label position shows the
// child's label and the child's field right of it, also while another
// button is chosen; taking the focus, the field chooses its button.
TEST_F(DialogWindows, TransparentButtonShowsItsChild) {
  MenuItem* d = Dialog("Source");
  MenuItem* box = Child(d, kItRadioBox, "Source", 1, 1);
  MenuItem* file = Placed(box, kItRadioButton, "File");
  MenuItem* typed = Placed(box, kItRadioButton, "Typed");
  typed->transparent = 1;
  MenuItem* text = FiMenuItemNew(typed, kItInputField, kVtText);
  text->labels = {"Level"};
  box->chosen = file;
  InstallWindowOps(text);
  FiDlgOpen(d);
  ASSERT_NE(W(typed), nullptr);
  EXPECT_EQ(W(typed)->title, "Level");
  ASSERT_NE(W(text), nullptr);
  EXPECT_TRUE(W(text)->visible);
  EXPECT_EQ(ctl::LabelWindowOf(text), 0);
  EXPECT_EQ(W(text)->x, W(typed)->x + W(typed)->client.width() + kCharWidth);
  Click(file);
  EXPECT_TRUE(W(text)->visible);
  Click(text);
  EXPECT_EQ(box->chosen, typed);
  EXPECT_TRUE(ctl::ControlOf(typed)->checked);
  Click(file);
  EXPECT_EQ(box->chosen, file);
  EXPECT_TRUE(W(text)->visible);
}

// A field of DIALOG of value type Text at line LINE, WIDTH columns wide
// taking LENGTH characters.
MenuItem* TextField(MenuItem* dialog, const char* label, float line, int width, int length) {
  MenuItem* f = FiMenuItemNew(dialog, kItInputField, kVtText);
  f->labels = {label};
  f->idents = {label};
  f->posLab = {1, line, true};
  f->width = width;
  f->length = length;
  InstallWindowOps(f);
  return f;
}

// Keys and the mouse edit a field at its caret: each case starts from
// "ABCDEF" with the caret at its end and runs its script lines on the
// field (F); the field keeps the focus.
TEST_F(DialogWindows, KeysAndTheMouseEditAFieldAtItsCaret) {
  MenuItem* d = Dialog("Edit");
  MenuItem* field = TextField(d, "Name", 1, 20, 20);
  FiDlgOpen(d);
  const int h = ItemWindow(field);
  const std::string f = "@" + std::to_string(h);
  // A column's place in the field: its left edge is the border.
  auto at = [](int column) { return std::to_string(3 + 7 * column + 1); };
  struct Case {
    std::string script;
    const char* text;
  };
  const Case cases[] = {
      {"key F Home\nkey F Right\nkey F Delete\nchar F x", "AxCDEF"},
      {"key F Home\nkey F Right\nkey F End shift\nchar F Z", "AZ"},
      {"key F Left\nkey F Left\nchar F \b", "ABCEF"},
      {"key F Home\nkey F Right shift\nkey F Right shift\nkey F Delete", "CDEF"},
      {"key F Left shift\nkey F Left shift\nchar F 12", "ABCD12"},
      {"key F Home\nkey F Right shift\nkey F 67 ctrl\nkey F End\nkey F 86 ctrl", "ABCDEFA"},
      {"key F 65 ctrl\nkey F 88 ctrl\nchar F x\nkey F 86 ctrl", "xABCDEF"},
      {"press F " + at(1) + " 5\nmove F " + at(4) + " 5\nrelease F " + at(4) + " 5\nchar F -", "A-EF"},
      {"click F " + at(2) + " 5\nchar F +", "AB+CDEF"},
      {"click F " + at(1) + " 5\nclick F " + at(5) + " 5 shift\nkey F Delete", "AF"},
  };
  for (const Case& c : cases) {
    field->value = "ABCDEF";
    field->hasValue = 1;
    field->ops[kSlotShow](field);
    SetFocusedControl(h);
    field->changed = 0;
    std::string script = c.script + "\n";
    for (size_t p = 0; (p = script.find(" F ", p)) != std::string::npos;) script.replace(p, 3, " " + f + " ");
    RunScript(script);
    EXPECT_EQ(ctl::ControlOf(field)->text, c.text) << c.script;
    EXPECT_EQ(field->changed, 1) << c.script;
    EXPECT_EQ(FocusedControl(), h) << c.script;
  }
}

// A field narrower than its length scrolls to keep the caret in view; one
// as wide as its length does not scroll.
TEST_F(DialogWindows, NarrowFieldScrollsToKeepTheCaretInView) {
  MenuItem* d = Dialog("Scroll");
  MenuItem* narrow = TextField(d, "Narrow", 1, 20, 80);
  MenuItem* wide = TextField(d, "Wide", 2, 80, 80);
  FiDlgOpen(d);
  for (MenuItem* m : {narrow, wide}) {
    const std::string f = "@" + std::to_string(ItemWindow(m));
    RunScript("click " + f + " 3 5\nchar " + f + " " + std::string(40, 'x') + "\n");
    const ctl::Control* c = ctl::ControlOf(m);
    const int width = W(m)->client.width();
    const int caret = 3 + 7 * static_cast<int>(c->view.caret) - c->view.left;
    EXPECT_EQ(c->text.size(), 40u);
    EXPECT_GT(caret, 0) << m->labels[0];
    EXPECT_LT(caret, width) << m->labels[0];
    EXPECT_EQ(c->view.left > 0, m == narrow) << m->labels[0];
    RunScript("key " + f + " Home\n");
    EXPECT_EQ(c->view.left, 0) << m->labels[0];
  }
}

// Tab and Shift+Tab, as the display sends them (the key, its character,
// its release), move the focus to the next or the previous field, and the
// focus stays there: typing goes into it.
TEST_F(DialogWindows, TabAndShiftTabMoveTheFocusAndItStays) {
  MenuItem* d = Dialog("Tabs");
  MenuItem* a = TextField(d, "A", 1, 10, 10);
  MenuItem* b = TextField(d, "B", 2, 10, 10);
  MenuItem* c = TextField(d, "C", 3, 10, 10);
  FiDlgOpen(d);
  SetFocusedControl(ItemWindow(a));
  struct Step {
    int mods;
    MenuItem* want;
  };
  for (const Step& st : {Step{0, b}, Step{0, c}, Step{win::kModShift, b}, Step{win::kModShift, a}}) {
    const int from = FocusedControl();
    win::Post({.type = win::EventType::kKeyDown, .window = from, .key = 9, .mods = st.mods});
    win::Post({.type = win::EventType::kChar, .window = from, .key = 9, .mods = st.mods});
    win::Post({.type = win::EventType::kKeyUp, .window = from, .key = 9, .mods = st.mods});
    Drain();
    EXPECT_EQ(FocusedControl(), ItemWindow(st.want)) << st.want->labels[0];
    win::Post({.type = win::EventType::kChar, .window = FocusedControl(), .key = 'q'});
    Drain();
    EXPECT_EQ(FocusedControl(), ItemWindow(st.want)) << st.want->labels[0];
  }
  EXPECT_EQ(ctl::ControlOf(a)->text, "q");
  EXPECT_EQ(ctl::ControlOf(b)->text, "qq");
  EXPECT_EQ(ctl::ControlOf(c)->text, "q");
}

// A list with more entries than its Height shows its selected entry (and
// the one above it) when the dialog is shown, and keeps the selection in
// view when the keyboard moves it; an MListBox shows its first selected
// entry.
TEST_F(DialogWindows, ListsShowTheirSelectionScrolledIntoView) {
  MenuItem* d = Dialog("Lists");
  MenuItem* list = Child(d, kItListBox, "Runs", 1, 1);
  MenuItem* multi = Child(d, kItMListBox, "Sets", 20, 1);
  for (MenuItem* m : {list, multi}) {
    m->choice->height = 3;
    for (int i = 0; i < 10; ++i) m->choice->choices.push_back("R" + std::to_string(i));
  }
  list->value = "R7";
  list->hasValue = 1;
  multi->values = {"R5", "R8"};
  FiDlgOpen(d);
  auto shown = [](MenuItem* m) {
    const ctl::Control* c = ctl::ControlOf(m);
    std::vector<int> rows;
    for (int i = c->view.top; i < c->view.top + ctl::VisibleRows(ItemWindow(m)); ++i) rows.push_back(i);
    return rows;
  };
  EXPECT_EQ(shown(list), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(shown(multi), (std::vector<int>{4, 5, 6}));
  EXPECT_TRUE(ctl::ListBarShown(ItemWindow(list)));
  SetFocusedControl(ItemWindow(list));
  struct Step {
    const char* key;
    const char* value;
    int top;
  };
  for (const Step& st : {Step{"Down", "R8", 6}, Step{"Down", "R9", 7}, Step{"Home", "R0", 0}, Step{"PageDown", "R3", 1},
                         Step{"Up", "R2", 1}, Step{"Up", "R1", 1}, Step{"Up", "R0", 0}, Step{"End", "R9", 7}}) {
    RunScript("key @" + std::to_string(ItemWindow(list)) + " " + st.key + "\n");
    EXPECT_EQ(list->value, st.value) << st.key;
    EXPECT_EQ(ctl::ControlOf(list)->view.top, st.top) << st.key;
  }
}

// A radio button is drawn round, its dot round; a check box square.
TEST_F(DialogWindows, RadioButtonsDrawnRoundCheckBoxesSquare) {
  MenuItem* d = Dialog("Looks");
  MenuItem* toggle = Child(d, kItToggleButton, "Check", 1, 1);
  toggle->defaults = {"On"};
  MenuItem* box = Child(d, kItRadioBox, "Radio", 1, 2);
  MenuItem* button = Placed(box, kItRadioButton, "One");
  box->defaults = {"One"};
  FiDlgOpen(d);
  ASSERT_EQ(box->chosen, button);
  ASSERT_TRUE(ctl::ControlOf(toggle)->checked);
  // The pixels of the 11 x 11 mark at the left, by its place: ink or not.
  auto ink = [](const MenuItem* m, int x, int y) {
    const win::Raster& r = W(m)->client;
    const int top = (r.height() - 11) / 2;
    const win::Pixel p = r.at(x, top + y);
    return p != win::kWhite && p != win::kLightGrey;
  };
  struct Pixel {
    int x, y;
    bool radio, check;  // inked
  };
  const Pixel pixels[] = {
      {0, 0, false, true},   // a corner: the square's
      {1, 2, true, false},   // on the ring, inside the square
      {5, 0, true, true},    // the top of both
      {5, 5, true, false},   // the dot's middle, above the tick
      {4, 7, true, true},    // the dot, the tick
      {3, 3, false, false},  // outside the round dot
  };
  for (const Pixel& p : pixels) {
    EXPECT_EQ(ink(button, p.x, p.y), p.radio) << p.x << "," << p.y;
    EXPECT_EQ(ink(toggle, p.x, p.y), p.check) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace ui::gfx::test
