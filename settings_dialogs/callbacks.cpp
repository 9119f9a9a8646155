// The callback of the "Set" menu and the callbacks of its dialogs.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "graphics/kernel/devlst.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "settings_dialogs/setdlg.h"
#include "settings_dialogs/setdlg_internal.h"
#include "ui/appif.h"

namespace setdlg {
namespace {

using Alts = std::span<const std::string_view>;

// The order of the texts in these tables matters: conditions such as {"Expl", 2} and the code of
// the accept routines refer to a text by its position, counted from 1.
constexpr std::array<std::string_view, 2> kScreenFile = {"Screen", "File"};
constexpr std::array<std::string_view, 2> kCharacters = {"Hardware", "Software"};
constexpr std::array<std::string_view, 5> kFonts = {"Simple", "Grotesque", "Roman Normal", "Roman Italic",
                                                    "Roman Bold"};
constexpr std::array<std::string_view, 2> kSizes = {"Absolute", "Relative"};
constexpr std::array<std::string_view, 3> kFills = {"Hollow", "Solid", "Hatched"};
constexpr std::array<std::string_view, 2> kExplode = {"Off", "Segment Name"};
constexpr std::array<std::string_view, 2> kVisible = {"Hide", "Show"};
constexpr std::array<std::string_view, 2> kOrient = {"Horizontal", "Rotated"};
constexpr std::array<std::string_view, 2> kOffOn = {"Off", "On"};
constexpr std::array<std::string_view, 3> kLabelPos = {"Outside", "Automatic", "Inside"};
constexpr std::array<std::string_view, 2> kLimits = {"Free", "Fixed"};
constexpr std::array<std::string_view, 2> kSpacing = {"Linear", "Logarithmic"};
constexpr std::array<std::string_view, 2> kTitleTypes = {"Default", "Specified"};
constexpr std::array<std::string_view, 4> kFormats = {"General", "Integer", "Fixed", "Exponential"};
constexpr std::array<std::string_view, 5> kPages = {"A1", "A2", "A3", "A4", "A5"};
// PrintAccept uses the position, less 1, as index into its device names and types, so a change
// here must be made there too.
constexpr std::array<std::string_view, 3> kDestinations = {"Screen", "File", "Csv File"};
// The position selects the line width in kWidths: Landscape 131, Portrait 79, WideAndLong 1310.
constexpr std::array<std::string_view, 3> kOrientations = {"Landscape", "Portrait", "WideAndLong"};
// The stored line type is the position less 2, so Default is -1, Blank 0 and Dash Dot 5.
constexpr std::array<std::string_view, 7> kLineTypes = {"Default", "Blank",  "Solid",   "End Point",
                                                        "Dotted",  "Dashed", "Dash Dot"};
// LineOptionsAccept turns the position into the stored marker type, with exceptions for the first
// and the last entry.
constexpr std::array<std::string_view, 8> kMarkers = {"Default", "Delta",  "Nabla",   "Plus",
                                                      "Cross",   "Square", "Diamond", "Star"};

// Selects the routine that Put and Store call for an item; a new kind needs a case in both.
enum class Kind { kToggle, kInt, kReal, kDouble, kText, kAlt, kDisplay, kPlotter };

// A condition on an alternative stored before the item in the same accept:
// the item is stored only when IDENT's store gave position POS with status
// 0 (or, with NOT_POS, any other position); IF_ABSENT decides when IDENT is
// not in the dialog.
struct Cond {
  // Empty means that the item has no condition.
  std::string_view ident;
  int pos = 0;
  bool not_pos = false;
  bool if_absent = false;
};

// One row of a dialog table: IDENT names the item in the dialog and KEY the setting it is moved to
// and from. Two rows may share a key, as "TitTyp" and "Title" do.
struct Item {
  std::string_view ident;
  std::string_view key;
  Kind kind;
  Alts alts = {};
  // Handed unchanged to both DAPALT and DAFLGT, so an alternative is put and stored with the same
  // number.
  int shift = 0;
  Cond cond = {};
  bool also_real = false;    // a stored double also goes to the real setting
  bool update_only = false;  // put, never stored
};

// What the dialogs remember between callbacks. The positions count from 1 in kLineTypes and
// kMarkers. last_file is the file destination last in use, 2 or 3, and 0 before there is one.
struct RunState {
  int line_no = 1;
  int line_pos = 1;
  int marker_no = 1;
  int marker_pos = 1;
  int last_file = 0;
};
RunState& Run() {
  static RunState s;
  return s;
}

std::string Trimmed(FText action) { return std::string(FTrim(action.view())); }

// Reports the rejected action under the name of the routine that refused it and fails the callback
// with status 1.
void Illegal(std::string_view routine, FText action, int& status) {
  MSGPUT("Callback to S/R " + std::string(routine) + " is illegal. Action code:");
  MSGPUT(FTrim(action.view()));
  MSGUSE(5);
  status = 1;
}

// ---- Devices ----

struct DeviceKind {
  std::string_view key;        // the setting
  std::string_view list;       // the kernel's list
  std::string_view def;        // the kernel's default
  int room;                    // most names asked for
  int text;                    // characters of the item's text
  std::string_view available;  // report lines when the list is cut
  std::string_view transferred;
};
constexpr DeviceKind kDisplay = {"DISP DEVICE",
                                 "DISPLAY-LIST",
                                 "DISPLAY-DEFAULT",
                                 50,
                                 20,
                                 "No. of screen devices available is  : $$$$$",
                                 "No. of screen devices transferred is: $$$$$"};
constexpr DeviceKind kPlotter = {"PLOT DEVICE",
                                 "HARDCOPY-LIST",
                                 "HARDCOPY-DEFAULT",
                                 10,
                                 80,
                                 "No. of plot formats available is  : $$$$$",
                                 "No. of plot formats transferred is: $$$$$"};
// Device names lie in one character block without separators, so name p, counted from 1, starts at
// (p - 1) * 20.
constexpr int kNameLength = 20;

struct DeviceList {
  std::vector<char> names;
  std::vector<int> numbers;
  int n = 0;
  int status = 0;
};
// Asks the kernel for at most d.room devices, with names and numbers at matching indexes. The
// caller must look at the list's status before it uses the names.
DeviceList Devices(const DeviceKind& d) {
  DeviceList l;
  l.names.assign(static_cast<size_t>(d.room * kNameLength), ' ');
  l.numbers.assign(static_cast<size_t>(d.room), 0);
  DEVLST(d.list, l.names.data(), kNameLength, l.numbers.data(), d.room, l.n, l.status);
  // Both arrays have room for d.room entries only. Keeping n within 0 and that number stops
  // callers from reading past them, whatever count came back.
  l.n = std::clamp(l.n, 0, d.room);
  return l;
}

// Shows the stored device by name: the setting holds a number, which the kernel translates. An
// absent item gives -1, which Move passes over.
int PutDevice(std::string_view ident, const DeviceKind& d) {
  if (!HasItem(ident)) return -1;
  int number = 0, n = 0, st = 0;
  DAGEIC(d.key, number);
  char name[kNameLength];
  DEVLST("DEVICE-NAME", name, kNameLength, &number, 1, n, st);
  XSPTXT(ident, std::string_view(name, kNameLength), st);
  return PutStatus(st);
}

// The reverse of PutDevice: the item's text is looked up among the kernel's names and the matching
// number is stored. An absent item gives -1, a failed list 2 and a text without a match 3; Move
// turns each status above 0 into 1.
int StoreDevice(std::string_view ident, const DeviceKind& d) {
  if (!HasItem(ident)) return -1;
  std::string text(static_cast<size_t>(d.text), ' ');
  int st = 0;
  XSGTXT(ident, FText(text), st);
  if (st != 0) return GetStatus(st);
  const DeviceList l = Devices(d);
  if (l.status < 0) return 2;
  // The view covers only the l.n names delivered, not the blank remainder of the buffer.
  const int p = WFABBR(text, std::string_view(l.names.data(), static_cast<size_t>(l.n * kNameLength)), l.n);
  if (p <= 0) return 3;
  // WFABBR counts positions from 1, the vector from 0.
  int number = l.numbers[static_cast<size_t>(p - 1)], n = 0;
  DACHIC(d.key, number);
  char name[kNameLength];
  // The kernel's own default must follow the setting, or the two would name different devices.
  DEVLST(d.def, name, kNameLength, &number, 1, n, st);
  return 0;
}

// Loads the kernel's device names into the item as its choices. Only a failed device list sets
// status 1; a list cut short by the item is reported and still counts as success.
void FillDevices(std::string_view ident, const DeviceKind& d, int& status) {
  const DeviceList l = Devices(d);
  if (l.status < 0) {
    status = 1;
    return;
  }
  int nstored = 0, st = 0;
  XSPTVC(ident, l.names.data(), kNameLength, l.n, nstored, st);
  // Here -3 tells that the item took fewer names than were offered, so the message gives both
  // counts, each straight after its own line.
  if (st == -3) {
    MSGPUT(d.available);
    MSGINT(l.n);
    MSGPUT(d.transferred);
    MSGINT(nstored);
    MSGUSE(2);
  }
  status = 0;
}

// ---- Items of a dialog ----

int Put(const Item& it) {
  int st = 0;
  switch (it.kind) {
    case Kind::kToggle: DAFLGL(it.ident, it.key, st); break;
    case Kind::kInt: DAFLGI(it.ident, it.key, st); break;
    case Kind::kReal: DAFLGR(it.ident, it.key, st); break;
    case Kind::kDouble: DAFLGD(it.ident, it.key, st); break;
    case Kind::kText: DAFLGX(it.ident, it.key, st); break;
    case Kind::kAlt: DAPALT(it.ident, it.key, it.shift, it.alts, st); break;
    case Kind::kDisplay: st = PutDevice(it.ident, kDisplay); break;
    case Kind::kPlotter: st = PutDevice(it.ident, kPlotter); break;
  }
  return st;
}

// What Allowed needs to know about an alternative stored earlier in the same accept.
struct Chosen {
  std::string_view ident;
  int pos;
  int status;
};

// Stores one item; an alternative's position and status go to CHOSEN.
int Store(const Item& it, std::vector<Chosen>& chosen) {
  int st = 0;
  switch (it.kind) {
    case Kind::kToggle: {
      int l = 0;
      DAFLCL(it.ident, it.key, l, st);
      break;
    }
    case Kind::kInt: {
      int v = 0;
      DAFLCI(it.ident, it.key, v, st);
      break;
    }
    case Kind::kReal: {
      float v = 0;
      DAFLCR(it.ident, it.key, v, st);
      break;
    }
    case Kind::kDouble: {
      double v = 0;
      DAFLCD(it.ident, it.key, v, st);
      // The setting has a double and a single value under one key. Both must change together, or
      // readers of the single one would keep the old number.
      if (st == 0 && it.also_real) DACHRC(it.key, static_cast<float>(v));
      break;
    }
    case Kind::kText: {
      // The text is fetched into an 80-character blank buffer, which the call needs as room
      // although the value is not used afterwards.
      std::string t(80, ' ');
      DAFLCX(it.ident, it.key, FText(t), st);
      break;
    }
    case Kind::kAlt: {
      int pos = 0;
      DAFLGT(it.ident, it.key, it.shift, it.alts, pos, st);
      // A negative status leaves no entry, so a condition on this item falls back to its
      // IF_ABSENT.
      if (st >= 0) chosen.push_back({it.ident, pos, st});
      break;
    }
    case Kind::kDisplay: st = StoreDevice(it.ident, kDisplay); break;
    case Kind::kPlotter: st = StoreDevice(it.ident, kPlotter); break;
  }
  return st;
}

// Decides whether an item may be stored. In the drawing dialog position 1 of "Size" lets "Smm"
// through and holds "Sfa" back, position 2 does the opposite, and without "Size" both pass through
// IF_ABSENT.
bool Allowed(const Cond& c, const std::vector<Chosen>& chosen) {
  if (c.ident.empty()) return true;
  for (const Chosen& ch : chosen)
    if (ch.ident == c.ident) return ch.status == 0 && ((ch.pos == c.pos) != c.not_pos);
  return c.if_absent;
}

// Update: every item from its setting. Accept: every item into its
// setting. A status above 0 ends the action with status 1; absent items are
// passed over.
bool Move(std::span<const Item> items, bool accept, int& status) {
  // Filled in table order while the items are stored, so a row with a condition must stand after
  // the row it refers to; placed before it, the condition would see the item as absent.
  std::vector<Chosen> chosen;
  for (const Item& it : items) {
    // Items that are held back keep this 0 and count as success.
    int st = 0;
    if (!accept) {
      st = Put(it);
    } else if (!it.update_only && Allowed(it.cond, chosen)) {
      st = Store(it, chosen);
    }
    // Items moved before the failing one are not taken back.
    if (st > 0) {
      status = 1;
      return false;
    }
  }
  status = 0;
  return true;
}

// The common callback: "<prefix>+Upd", "<prefix>+Acc", and the fill
// actions given; anything else is illegal.
void Dialog(std::string_view routine, std::string_view prefix, std::span<const Item> items, FText action, int& status) {
  // The action must match in full: with prefix "Set+Plo" only "Set+Plo+Upd" and "Set+Plo+Acc" are
  // taken. A callback with further actions, such as a list fill, has to catch them before it calls
  // this.
  const std::string a = Trimmed(action);
  if (a == std::string(prefix) + "+Upd")
    Move(items, false, status);
  else if (a == std::string(prefix) + "+Acc")
    Move(items, true, status);
  else
    Illegal(routine, action, status);
}

constexpr Item kDisplayItems[] = {
    {"Colour", "DISP COLOUR", Kind::kToggle}, {"Dest", "DISP DESTINA", Kind::kAlt, kScreenFile, 0},
    {"Devic", "DISP DEVICE", Kind::kDisplay}, {"Left", "DISP WI LEFT", Kind::kInt},
    {"Right", "DISP WI RIGH", Kind::kInt},    {"Bottom", "DISP WI BOTT", Kind::kInt},
    {"Top", "DISP WI TOP", Kind::kInt},
};

// With "Size" the one of "Smm" and "Sfa" that it chooses is stored;
// without it both are.
constexpr Item kDrawingItems[] = {
    {"Grid", "DRAW GRID", Kind::kToggle},
    {"Frame", "DRAW FRAME", Kind::kToggle},
    {"Char", "DRAW CHARACT", Kind::kAlt, kCharacters, 1},
    {"Font", "DRAW FONT", Kind::kAlt, kFonts, 1},
    {"Size", "DRAW FONT SZ", Kind::kAlt, kSizes, 0},
    {"Smm", "DRAW FONT MM", Kind::kReal, {}, 0, {"Size", 1, false, true}},
    {"Sfa", "DRAW FONT FA", Kind::kReal, {}, 0, {"Size", 1, true, true}},
};

// The fill texts use shift 2 here and in the pie table, while most other alternatives use 0 or 1.
constexpr Item kHistogramItems[] = {
    {"Col", "GRA HIS COLU", Kind::kInt},
    {"Fill", "GRA HIS FILL", Kind::kAlt, kFills, 2},
};

// "SegNam" and "SegNum" show the same setting, as text and as number. Only "SegNam" writes it, and
// only after "Expl" was stored as "Segment Name", position 2; without "Expl" in the dialog it is
// not stored. "SegNum" is display only.
constexpr Item kPieItems[] = {
    {"Fill", "GRA PIE FILL", Kind::kAlt, kFills, 2},
    {"Expl", "GRA PIE EXPL", Kind::kAlt, kExplode, 0},
    {"SegNam", "GRA PIE SEGM", Kind::kText, {}, 0, {"Expl", 2}},
    {"SegNum", "GRA PIE SEGM", Kind::kInt, {}, 0, {}, false, true},
    {"LabVis", "GRA PIE LAB VIS", Kind::kAlt, kVisible, 0},
    {"LabOri", "GRA PIE LAB ORI", Kind::kAlt, kOrient, 0},
    {"LabVal", "GRA PIE LAB VAL", Kind::kAlt, kOffOn, 0},
    {"LabPos", "GRA PIE LAB POS", Kind::kAlt, kLabelPos, 0},
};

// A goes into the setting keys and L in front of "min" and "max", so ("X", "X") gives the item
// "Xmin" with the key "GRA X MIN". The limits are stored only under "Fixed", as double and single
// values. "TitTyp" and "Title" share a key, so the title text is written only for "Specified";
// otherwise it would overwrite what the type has just stored.
#define VERGOL_AXIS_ITEMS(A, L)                                               \
  {                                                                           \
    {"Limit", "GRA " A " FIX/FR", Kind::kAlt, kLimits, 1},                    \
        {L "min", "GRA " A " MIN", Kind::kDouble, {}, 0, {"Limit", 2}, true}, \
        {L "max", "GRA " A " MAX", Kind::kDouble, {}, 0, {"Limit", 2}, true}, \
        {"Spac", "GRA " A " LOGLIN", Kind::kAlt, kSpacing, 0},                \
        {"TitTyp", "GRA " A " TITLE", Kind::kAlt, kTitleTypes, 0},            \
        {"Title", "GRA " A " TITLE", Kind::kText, {}, 0, {"TitTyp", 2}},      \
        {"Format", "GRA " A " DEC-FO", Kind::kAlt, kFormats, 1},              \
  }
constexpr Item kXAxisItems[] = VERGOL_AXIS_ITEMS("X", "X");
constexpr Item kYAxisItems[] = VERGOL_AXIS_ITEMS("Y", "Y");
constexpr Item kZAxisItems[] = VERGOL_AXIS_ITEMS("Z", "Z");
#undef VERGOL_AXIS_ITEMS

// "Form" is a device item: its choices come from the kernel through FillDevices, not from a table
// of texts.
constexpr Item kPlotItems[] = {
    {"Colour", "PLOT COLOUR", Kind::kToggle},        {"Form", "PLOT DEVICE", Kind::kPlotter},
    {"Page", "PLOT PAGE-SI", Kind::kAlt, kPages, 0}, {"Prfx", "FIL PLO PRFX", Kind::kText},
    {"Name", "FIL PLO NAME", Kind::kText},
};

// Used for the update only, since DACSPR sends the accept to PrintAccept. An item added here is
// shown but not stored until PrintAccept handles it too.
constexpr Item kPrintItems[] = {
    {"Dest", "PRINT DESTIN", Kind::kAlt, kDestinations, 0},
    {"Page", "PRINT ORIENT", Kind::kAlt, kOrientations, 0},
    {"Pline", "PRINT PAG-HE", Kind::kInt},
    {"Nline", "PRINT SCR-HE", Kind::kInt},
    {"Prfx", "FIL PRT PRFX", Kind::kText},
    {"Name", "FIL PRT NAME", Kind::kText},
};

// Serves both the company and the title dialog, relying on absent items being passed over.
constexpr Item kTextItems[] = {
    {"Line1", "TITLE USER 1", Kind::kText}, {"Line2", "TITLE USER 2", Kind::kText},
    {"Line3", "TITLE USER 3", Kind::kText}, {"Line4", "TITLE USER 4", Kind::kText},
    {"Name", "COMPANY NAME", Kind::kText},
};

// ---- Validity flags ----

struct Validity {
  // Pairs a menu entry with the setting that holds its validity flag.
  std::string_view ident;
  std::string_view key;
};
constexpr Validity kSetValidity[] = {
    {"CmpNam", "VLD SET CMPNAM"}, {"Disp", "VLD SET DISPLAY"}, {"Draw", "VLD SET DRAWING"}, {"Graph", "VLD SET GRAPH"},
    {"Plot", "VLD SET PLOT"},     {"Print", "VLD SET PRINT"},  {"Title", "VLD SET TITLE"}};
constexpr Validity kGraphValidity[] = {{"Hist", "VLD SET GRA HIS"}, {"Line", "VLD SET GRA LIN"},
                                       {"Pie", "VLD SET GRA PIE"},  {"XAxis", "VLD SET GRA X"},
                                       {"YAxis", "VLD SET GRA Y"},  {"ZAxis", "VLD SET GRA Z"}};

// Copies each stored flag to its menu entry and ends at the first failure. On success the status
// is left as it was, so the caller has to set it to 0 beforehand.
void SetValidity(std::span<const Validity> flags, int& status) {
  for (const Validity& v : flags) {
    if (!HasItem(v.ident)) continue;
    int flag = 0, st = 0;
    DAGEIC(v.key, flag);
    XSVALD(v.ident, flag, st);
    if (st != 0) {
      status = 1;
      return;
    }
  }
}

// ---- Line options ----

constexpr int kLineTextLength = 9;

// Gets an integer item; false when the get fails.
bool GetInt(std::string_view ident, int& value) {
  // Any status other than 0 counts as failure, negative ones included, unlike the table-driven
  // items, where a negative status is passed over.
  int st = 0;
  XSGINT(ident, value, st);
  return st == 0;
}

// The chosen text of an option item among ALTS; 0 when not found.
int GetChoice(std::string_view ident, Alts alts) {
  std::string text(80, ' ');
  int st = 0;
  XSGALT(ident, FText(text), st);
  if (st != 0) return 0;
  // A negative result of WFABBR becomes 0, so callers have a single value to test; a valid
  // position starts at 1.
  return std::max(WFABBR(text, alts), 0);
}

void LineOptionsUpdate(int& status) {
  RunState& r = Run();
  for (const Item& it : {Item{"Marker", "GRA LIN MARK", Kind::kToggle}, Item{"MSiz", "GRA LIN M-SI", Kind::kDouble}})
    if (Put(it) > 0) {
      status = 1;
      return;
    }
  // An item missing from the dialog counts as put.
  auto put_int = [](std::string_view ident, int v) {
    int st = 0;
    if (HasItem(ident)) XSPINT(ident, v, st);
    return st == 0;
  };
  auto put_text = [](std::string_view ident, std::string_view t) {
    int st = 0;
    // The text is padded to 9 characters, the length of "End Point", the longest of the line and
    // marker types.
    if (HasItem(ident)) XSPALT(ident, FPadded(t, kLineTextLength), st);
    return st == 0;
  };
  // The positions count from 1, hence the - 1. The chain ends at the first put that fails.
  if (!put_int("LLiNo", r.line_no) || !put_text("LType", kLineTypes[static_cast<size_t>(r.line_pos - 1)]) ||
      !put_int("MLiNo", r.marker_no) || !put_text("MType", kMarkers[static_cast<size_t>(r.marker_pos - 1)])) {
    status = 1;
    return;
  }
  status = 0;
}

// Stores the marker switch and size for all lines, then one line type and one marker type, each
// under the line number entered beside it. Table rows cannot express this, because the number
// chooses which element of the setting is written.
void LineOptionsAccept(int& status) {
  RunState& r = Run();
  // Failure is assumed from the start, so each early return reports it; only the last statement
  // clears it.
  status = 1;
  int st = 0, mark = 0;
  DAFLCL("Marker", "GRA LIN MARK", mark, st);
  // A negative status means there was nothing to store and the accept goes on.
  if (st > 0) return;
  double size = 0;
  DAFLCD("MSiz", "GRA LIN M-SI", size, st);
  if (st > 0) return;
  if (st == 0) DACHRC("GRA LIN M-SI", static_cast<float>(size));
  // Line numbers start at 1: a smaller one would append to the lists.
  int line = 0;
  if (!GetInt("LLiNo", line) || line < 1) return;
  // The run state is updated step by step, so values taken before a later failure appear at the
  // next update.
  r.line_no = line;
  const int lp = GetChoice("LType", kLineTypes);
  if (lp == 0) return;
  r.line_pos = lp;
  // Moves the position to the stored code: Default 1 gives -1, Blank 2 gives 0, Solid 3 gives 1.
  const int ltype = lp - 2;
  // Writes a single value into the list setting, at the element of the chosen line.
  DACHIA("GRA LIN L-TY", 1, &ltype, r.line_no, st);
  if (st != 0) return;
  int marker = 0;
  if (!GetInt("MLiNo", marker) || marker < 1) return;
  r.marker_no = marker;
  const int mp = GetChoice("MType", kMarkers);
  if (mp == 0) return;
  r.marker_pos = mp;
  // Default gives -1 and Star, position 8, keeps 8. The others are one less than their position,
  // Delta 2 giving 1 and Diamond 7 giving 6, so 7 is not produced.
  const int mtype = mp == 1 ? -1 : (mp == 8 ? 8 : mp - 1);
  DACHIA("GRA LIN M-TY", 1, &mtype, r.marker_no, st);
  if (st != 0) return;
  status = 0;
}

// ---- Print ----

constexpr int kWidths[] = {131, 79, 1310};

// Reads the print dialog, sets up the screen and the chosen destination, and makes that
// destination the stored one only after its device has been accepted. The order matters: the old
// values are read first because the DAFL calls overwrite the settings while they fetch the items.
void PrintAccept(int& status) {
  RunState& r = Run();
  status = 1;
  // Absent items keep their stored values.
  int old = 0, orient = 0, nscr = 0, npag = 0;
  DAGEIC("PRINT DESTIN", old);
  DAGEIC("PRINT ORIENT", orient);
  DAGEIC("PRINT SCR-HE", nscr);
  DAGEIC("PRINT PAG-HE", npag);
  int dest = old, st = 0;
  // The destination stays the old one unless the new one is set up.
  DAFLGT("Dest", "PRINT DESTIN", 0, kDestinations, dest, st);
  const int dest_status = st;
  // DAFLGT has already written the new destination, so the old one is put back until the device is
  // ready. A negative status stored nothing and needs no undoing.
  if (st >= 0) DACHIC("PRINT DESTIN", old);
  if (dest_status > 0) return;
  DAFLGT("Page", "PRINT ORIENT", 0, kOrientations, orient, st);
  if (st > 0) return;
  DAFLCI("Nline", "PRINT SCR-HE", nscr, st);
  if (st > 0) return;
  DAFLCI("Pline", "PRINT PAG-HE", npag, st);
  if (st > 0) return;
  // Both numbers index arrays below, and with absent items they come straight from the settings,
  // so they are checked here.
  if (dest < 1 || dest > 3 || orient < 1 || orient > 3) return;
  const int width = kWidths[orient - 1];

  static constexpr std::string_view kDevice[] = {"SCREEN", "FILE", "CSVFILE"};
  // The type given to PTDDEV for each destination in the order of kDestinations: Screen 1, File 0,
  // Csv File 2.
  static constexpr int kType[] = {1, 0, 2};
  const std::string_view device = kDevice[dest - 1];
  int idev = 0;
  // The CSV device is given its unit here, before PTSDFN and PTADEV use it further down.
  if (dest == 3) {
    int unit = 0;
    DAGEIC("FIL PRT UNIT", unit);
    PTDDEV(device, unit, 2, idev, st);
  }
  // If the settings already named this file destination, the run state adopts it. The first accept
  // of a run can then recognise the file as the one in use.
  if (dest >= 2 && old == dest) r.last_file = dest;
  PTDDEV("SCREEN", 0, 1, idev, st);
  // The screen gets its page size whatever the destination is.
  PTSDEV(idev, nscr, width, st);

  std::string kept_prefix(80, ' '), kept_name(80, ' '), prefix(80, ' '), name(80, ' ');
  // Must come before the two DAFLCX calls, which replace these settings; the old texts are needed
  // for the comparison and for restoring them after a failure.
  DAGETC("FIL PRT PRFX", FText(kept_prefix));
  DAGETC("FIL PRT NAME", FText(kept_name));
  DAFLCX("Prfx", "FIL PRT PRFX", FText(prefix), st);
  if (st > 0) return;
  // Without the item the old prefix stays in force; the name is treated the same way.
  if (st < 0) prefix = kept_prefix;
  DAFLCX("Name", "FIL PRT NAME", FText(name), st);
  if (st > 0) return;
  if (st < 0) name = kept_name;
  int fstat = 0;
  DAGEIC("FIL PRT STAT", fstat);

  if (dest >= 2) {
    // Names that differ only in case or surrounding padding count as the same file.
    const bool same =
        Upper(FTrim(kept_prefix)) == Upper(FTrim(prefix)) && Upper(FTrim(kept_name)) == Upper(FTrim(name));
    st = 0;
    if (r.last_file == dest && same) {
      // With the same destination and file, a status other than 0 means the file stays in use and
      // its name is not set again.
      if (fstat == 0) PTSDFN(device, prefix, name, st);
    } else {
      // A file still in use is closed before another is named. fstat drops to 0 only when that
      // succeeds, so the status saved after a failure still describes the old file.
      if (fstat > 0) {
        PTCLDV(0, fstat, st);
        if (st == 0) fstat = 0;
      }
      if (st == 0) PTSDFN(device, prefix, name, st);
    }
    // Each step runs only while st is 0, so a failure in closing or naming goes straight to the
    // restore below.
    if (st == 0) PTADEV(device, fstat, st);
    if (st != 0) {
      // The print file named is not the one in use: the settings keep
      // naming the old one, and the old destination.
      DACHTC("FIL PRT PRFX", kept_prefix);
      DACHTC("FIL PRT NAME", kept_name);
      DACHIC("FIL PRT STAT", fstat);
      return;
    }
    DACHIC("FIL PRT STAT", fstat);
    // Only now does the new destination replace the old one that was put back above.
    DACHIC("PRINT DESTIN", dest);
  } else {
    PTADEV("SCREEN", idev, st);
    // The stored destination is still the old one at this point, so nothing has to be undone for
    // it.
    if (st != 0) return;
    DACHIC("PRINT DESTIN", 1);
  }
  PTDDEV(device, 0, kType[dest - 1], idev, st);
  // A CSV file gets pages of 100000 lines, a print file the page height and the screen the screen
  // height.
  const int length = dest == 3 ? 100000 : (dest == 2 ? npag : nscr);
  PTSDEV(idev, length, width, st);
  // The screen leaves last_file alone. After File, Screen and File again with the same name, it is
  // still 2 and the file is carried on instead of being closed.
  if (dest >= 2) r.last_file = dest;
  status = 0;
}

}  // namespace

// Clears the remembered positions and destination; the settings themselves are not touched.
void ResetForTests() { Run() = RunState{}; }

}  // namespace setdlg

using setdlg::Dialog;
using setdlg::Illegal;
using setdlg::Trimmed;

// Registers DACSET alone, which passes the actions on to the other callbacks.
void DAREGC() { AIRGCB(1, rt::AsRoutine(&DACSET), "DACSET"); }

void DACSET(FText action, int& status) {
  // Needed because SetValidity writes the status only on failure.
  status = 0;
  const std::string a = Trimmed(action);
  if (a == "Set+Upd") {
    setdlg::SetValidity(setdlg::kSetValidity, status);
    return;
  }
  if (a == "Set+Gra+Upd") {
    setdlg::SetValidity(setdlg::kGraphValidity, status);
    return;
  }
  using Callback = void (*)(FText, int&);
  // Connects the part of an action after "Set+" with the callback of its dialog.
  struct Route {
    std::string_view part;
    Callback cb;
  };
  static constexpr Route kRoutes[] = {
      {"Dis", &DACSDI},     {"Dra", &DACSDR},     {"Gra+His", &DACSGH}, {"Gra+LOp", &DACSGL},
      {"Gra+Pie", &DACSGP}, {"Gra+Xax", &DACSGX}, {"Gra+Yax", &DACSGY}, {"Gra+Zax", &DACSGZ},
      {"Plo", &DACSPL},     {"Pri", &DACSPR},     {"Cmp", &DACSTX},     {"Tit", &DACSTX},
  };
  // Drops the four characters of "Set+" without comparing them. Something like "Xyz+Dis+Upd" still
  // reaches DACSDI, which compares the whole action and rejects it. Shorter actions leave an empty
  // rest that matches no route.
  const std::string_view rest = a.size() > 4 ? std::string_view(a).substr(4) : std::string_view();
  // No part is the beginning of another, so the order of the routes does not matter; a new part
  // that breaks this must stand after the longer one.
  for (const Route& r : kRoutes)
    if (rest.starts_with(r.part)) {
      // The callback gets the full action, since it tests the complete prefix again.
      r.cb(action, status);
      return;
    }
  Illegal("DACSET", action, status);
}

// The list fill is tested first because Dialog would refuse it as illegal.
void DACSDI(FText action, int& status) {
  if (Trimmed(action) == "Set+Dis+Dev+Fil")
    setdlg::FillDevices("Devic", setdlg::kDisplay, status);
  else
    Dialog("DACSDI", "Set+Dis", setdlg::kDisplayItems, action, status);
}

void DACSDR(FText action, int& status) { Dialog("DACSDR", "Set+Dra", setdlg::kDrawingItems, action, status); }
void DACSGH(FText action, int& status) { Dialog("DACSGH", "Set+Gra+His", setdlg::kHistogramItems, action, status); }
void DACSGP(FText action, int& status) { Dialog("DACSGP", "Set+Gra+Pie", setdlg::kPieItems, action, status); }
void DACSGX(FText action, int& status) { Dialog("DACSGX", "Set+Gra+Xax", setdlg::kXAxisItems, action, status); }
void DACSGY(FText action, int& status) { Dialog("DACSGY", "Set+Gra+Yax", setdlg::kYAxisItems, action, status); }
void DACSGZ(FText action, int& status) { Dialog("DACSGZ", "Set+Gra+Zax", setdlg::kZAxisItems, action, status); }

// Has its own update and accept in place of a table, because the types need conversion and the
// line numbers live in the run state.
void DACSGL(FText action, int& status) {
  const std::string a = Trimmed(action);
  if (a == "Set+Gra+LOp+Upd")
    setdlg::LineOptionsUpdate(status);
  else if (a == "Set+Gra+LOp+Acc")
    setdlg::LineOptionsAccept(status);
  else
    Illegal("DACSGL", action, status);
}

// As in DACSDI, the fill of the format list has to be caught before Dialog sees it.
void DACSPL(FText action, int& status) {
  if (Trimmed(action) == "Set+Plo+For+Fil")
    setdlg::FillDevices("Form", setdlg::kPlotter, status);
  else
    Dialog("DACSPL", "Set+Plo", setdlg::kPlotItems, action, status);
}

// Only the accept needs its own routine, as it has to switch print devices and files; the update
// is a plain pass over the table.
void DACSPR(FText action, int& status) {
  if (Trimmed(action) == "Set+Pri+Acc")
    setdlg::PrintAccept(status);
  else
    Dialog("DACSPR", "Set+Pri", setdlg::kPrintItems, action, status);
}

// The company name and the title lines: each moves the items it finds.
void DACSTX(FText action, int& status) {
  const std::string a = Trimmed(action);
  // Whatever does not start with "Set+Cmp" is tested against the title prefix, so an unknown
  // action is refused by Dialog.
  const std::string prefix = a.starts_with("Set+Cmp") ? "Set+Cmp" : "Set+Tit";
  Dialog("DACSTX", prefix, setdlg::kTextItems, action, status);
}
