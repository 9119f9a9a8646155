// Routine registry, calls by name and version queries.
#include "runtime/registry/jumvel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>

#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_chars.h"

namespace rt {
namespace {

// Case-free matching looks at this many characters only: two longer names that agree in their
// first 95 count as the same name for a kind-1 entry. The exact comparison in Find has no such
// limit.
constexpr size_t kCaseFreeLength = 95;

using Kind1Text = void (*)(FText);
using Kind1TextInt = void (*)(FText, int&);
using Kind2Text = void (*)(char*);
using Kind2TextInt = void (*)(char*, int&);
using VersionRoutine = void (*)(FText, FText, FText, FText, FText, FText);

// The one state behind every entry point: the registered routines, the status of the last
// blank-padded call or version query, and the six answer fields that GETVRS reads back.
struct Registry {
  std::deque<JvEntry> entries;  // registration order; references stay valid
  // 0 after a completed call, 1 when no callable routine was found, -99 when the work copy for a
  // kind-2 call could not be allocated. The JvCall... functions return their result instead and do
  // not set it.
  int callStatus = 0;
  // Answers of the last version query.
  char module[20];
  char subtitle[255];
  char version[20];
  char update[20];
  char fifth[100];
  char date[20];

  Registry() { ClearVersion(); }
  void ClearVersion() {
    for (FText t : {FText(module), FText(subtitle), FText(version), FText(update), FText(fifth), FText(date)}) t.fill();
  }
};

// Built on first use, so routines can be registered from static initialisers of other files,
// whatever order those run in.
Registry& State() {
  static Registry r;
  return r;
}

// Raises a to z only and ignores the locale; all other bytes compare as they are.
char Raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first 95 characters of name with lower-case letters raised.
std::string_view RaisedPrefix(std::string_view name, char (&buf)[kCaseFreeLength]) {
  size_t n = std::min(name.size(), kCaseFreeLength);
  for (size_t i = 0; i < n; ++i) buf[i] = Raised(name[i]);
  // The view points into the caller's buffer, which must outlive it.
  return {buf, n};
}

// The second name must already be cut and raised by RaisedPrefix. The entry name is cut to the
// same length before the lengths are compared, so "AB" never matches "ABC".
bool EqualsRaised(std::string_view entryName, std::string_view raisedAsked) {
  size_t n = std::min(entryName.size(), kCaseFreeLength);
  if (n != raisedAsked.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (Raised(entryName[i]) != raisedAsked[i]) return false;
  return true;
}

// The first entry in registration order that matches wins: any kind by its exact name, kind 1 also
// without regard to case. With "PLOT" of kind 2 and then "Plot" of kind 1 registered, "PLOT" gives
// the first and "plot" the second.
JvEntry* Find(std::string_view name) {
  Registry& reg = State();
  if (reg.entries.empty()) return nullptr;
  char buf[kCaseFreeLength];
  std::string_view raised;
  bool haveRaised = false;
  for (JvEntry& e : reg.entries) {
    if (e.name == name) return &e;
    if (e.kind != 1) continue;
    // The asked name is raised at most once per search, and not at all when no kind-1 entry has to
    // be compared case-free.
    if (!haveRaised) {
      raised = RaisedPrefix(name, buf);
      haveRaised = true;
    }
    if (EqualsRaised(e.name, raised)) return &e;
  }
  return nullptr;
}

// A routine registered under several names is known by its earliest entry, and that entry's name
// and kind are what the lookups by routine report.
JvEntry* FindRoutine(Routine routine) {
  for (JvEntry& e : State().entries)
    if (e.routine == routine) return &e;
  return nullptr;
}

char* MallocCopy(std::string_view s) { return rt::wf::NewText(s.data(), s.size()); }

// Calls a text routine of the given kind with a NUL text; false when the
// kind or routine cannot be called.
bool CallText(int kind, Routine routine, char* text, int* value) {
  // The kind alone selects the signature the pointer is cast to, so a routine must be registered
  // with the kind that fits its real parameters.
  if (!routine) return false;
  if (kind == 1) {
    // A null text reaches a kind-1 routine as one blank in a local buffer; whatever the routine
    // writes there is dropped.
    char blank[2] = " ";
    FText t = text ? FText(text, static_cast<int>(std::strlen(text))) : FText(blank, 1);
    if (value)
      reinterpret_cast<Kind1TextInt>(routine)(t, *value);
    else
      reinterpret_cast<Kind1Text>(routine)(t);
    return true;
  }
  if (kind == 2) {
    char empty[1] = "";
    char* p = text ? text : empty;
    if (value)
      reinterpret_cast<Kind2TextInt>(routine)(p, *value);
    else
      reinterpret_cast<Kind2Text>(routine)(p);
    return true;
  }
  return false;
}

// Calls a text routine with a blank-padded text and sets the call status.
void CallBlankPadded(int kind, Routine routine, FText text, int* value) {
  Registry& reg = State();
  // A routine that was never registered arrives here with kind 0 from JvKindOf and is refused, not
  // called.
  if (!routine || (kind != 1 && kind != 2)) {
    reg.callStatus = 1;
    return;
  }
  if (kind == 1) {
    if (value)
      reinterpret_cast<Kind1TextInt>(routine)(text, *value);
    else
      reinterpret_cast<Kind1Text>(routine)(text);
    // Set after the call, so it replaces any status left by calls the routine made itself.
    reg.callStatus = 0;
    return;
  }
  // Kind 2: a NUL copy with room for the whole field, so that the routine
  // may rewrite the text up to the field's length; written back afterwards.
  int used = text.used();
  // A blank field is passed as " " and not as an empty string; only a field of size 0 gives an
  // empty one.
  if (used == 0 && text.size() > 0) used = 1;
  // An 8-character field holding "AB" has used 2 and room 9: the routine sees "AB" and may write
  // up to 8 characters before the NUL.
  size_t room = static_cast<size_t>(std::max(text.size(), used)) + 1;
  char* copy = static_cast<char*>(std::malloc(room));
  if (!copy) {
    reg.callStatus = -99;
    return;
  }
  std::memset(copy, 0, room);
  if (used > 0) std::memcpy(copy, text.data(), static_cast<size_t>(used));
  if (used == 1 && copy[0] == '\0') copy[0] = ' ';
  if (value)
    reinterpret_cast<Kind2TextInt>(routine)(copy, *value);
  else
    reinterpret_cast<Kind2Text>(routine)(copy);
  // Ends the copy even when the routine wrote over the last byte, since it is read back as a
  // NUL-terminated text.
  copy[room - 1] = '\0';
  CF77StrToF77(copy, text.size(), text.data());
  std::free(copy);
  reg.callStatus = 0;
}

void CallByBlankPaddedName(std::string_view name, FText text, int* value) {
  const JvEntry* e = Find(FTrim(name));
  if (!e) {
    State().callStatus = 1;
    return;
  }
  CallBlankPadded(e->kind, e->routine, text, value);
}

}  // namespace

namespace jumvel {
// Clearing the entries invalidates every JvEntry pointer handed out before.
void ResetForTests() {
  Registry& reg = State();
  reg.entries.clear();
  reg.callStatus = 0;
  reg.ClearVersion();
}
}  // namespace jumvel

}  // namespace rt

using rt::JvEntry;
using rt::Routine;

// ---- Registry ----

int JvRegister(Routine routine, const char* name, int kind) {
  if (!name || !*name) return 1;
  try {
    // A known name is updated in place and keeps its position and stored spelling: registering
    // "plot" over a kind-1 "PLOT" changes routine and kind, but JvNameOf still gives "PLOT". The
    // match follows the kind of the stored entry, not the new one.
    if (JvEntry* e = rt::Find(name)) {
      e->routine = routine;
      e->kind = kind;
      return 0;
    }
    JvEntry e;
    e.name = name;
    e.kind = kind;
    e.routine = routine;
    rt::State().entries.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    return -99;
  }
  return 0;
}

// The entry stays owned by the registry, and a later registration under the same name shows
// through the pointer.
const JvEntry* JvFindEntry(const char* name) {
  if (!name) return nullptr;
  return rt::Find(name);
}

// Null means either an unknown name or an entry registered with a null routine; JVLOOK tells the
// two apart by its status.
Routine JvLookup(const char* name) {
  const JvEntry* e = JvFindEntry(name);
  return e ? e->routine : nullptr;
}

char* JvNameOf(Routine routine) {
  const JvEntry* e = rt::FindRoutine(routine);
  return e ? rt::MallocCopy(e->name) : nullptr;
}

const JvEntry* JvEntryOf(Routine routine) { return rt::FindRoutine(routine); }

int JvKindByName(const char* name) {
  const JvEntry* e = JvFindEntry(name);
  return e ? e->kind : 0;
}

int JvKindOf(Routine routine) {
  const JvEntry* e = rt::FindRoutine(routine);
  return e ? e->kind : 0;
}

// ---- Registration from blank-padded names ----

void AIRGCB(int kind, Routine routine, std::string_view name) {
  std::string trimmed;
  try {
    trimmed = FTrim(name);
  } catch (const std::bad_alloc&) {
    rt::ShowMessageBox(rt::kChanError, "", "OUT OF MEMORY in AIRGCB");
    return;
  }
  // Only lack of memory is reported. A blank name trims to nothing, gets status 1 from JvRegister
  // and is passed over silently.
  if (JvRegister(routine, trimmed.c_str(), kind) == -99) {
    char text[160];
    // The name is cut at 100 characters so that the message fits: 41 characters of text, the name,
    // the newline and the NUL make 143 of 160.
    std::snprintf(text, sizeof text, "OUT OF MEMORY when attempting to install %.100s\n", trimmed.c_str());
    rt::ShowMessageBox(rt::kChanError, "", text);
  }
}

void JVREGF(Routine routine, std::string_view name, int& status) {
  try {
    std::string trimmed(FTrim(name));
    // Names registered here are always kind 1 and so are found in any case.
    status = JvRegister(routine, trimmed.c_str(), 1);
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void JVLOOK(std::string_view name, Routine& routine, int& status) {
  // The name is looked at in place, so no copy can fail (-99 never occurs).
  const JvEntry* e = rt::Find(FTrim(name));
  routine = e ? e->routine : nullptr;
  status = e ? 0 : 1;
}

void JVNAMF(Routine routine, FText name, int& status) {
  const JvEntry* e = rt::FindRoutine(routine);
  if (!e) {
    status = 1;
    return;
  }
  status = name.assign(e->name) ? -4 : 0;
}

void JVKNDF(std::string_view name, int& kind) {
  const JvEntry* e = rt::Find(FTrim(name));
  kind = e ? e->kind : 0;
}

void JVKNDR(Routine routine, int& kind) { kind = JvKindOf(routine); }

// ---- Calls ----

int JvCall0(const char* name) {
  const JvEntry* e = JvFindEntry(name);
  // The kind is not consulted: the routine is called without arguments whatever it was registered
  // as.
  if (!e || !e->routine) return 1;
  e->routine();
  return 0;
}

int JvCallStr(const char* name, char* text) {
  const JvEntry* e = JvFindEntry(name);
  if (!e) return 1;
  return rt::CallText(e->kind, e->routine, text, nullptr) ? 0 : 1;
}

int JvCallStrInt(const char* name, char* text, int& value) {
  const JvEntry* e = JvFindEntry(name);
  if (!e) return 1;
  return rt::CallText(e->kind, e->routine, text, &value) ? 0 : 1;
}

int JvCallRoutineStr(Routine routine, char* text) {
  if (!routine) return 1;
  return rt::CallText(JvKindOf(routine), routine, text, nullptr) ? 0 : 1;
}

int JvCallRoutineStrInt(Routine routine, char* text, int& value) {
  if (!routine) return 1;
  return rt::CallText(JvKindOf(routine), routine, text, &value) ? 0 : 1;
}

void JVCALI(std::string_view name, FText text, int& value) { rt::CallByBlankPaddedName(name, text, &value); }

void JVCALT(std::string_view name, FText text) { rt::CallByBlankPaddedName(name, text, nullptr); }

void JVCLSI(Routine routine, FText text, int& value) { rt::CallBlankPadded(JvKindOf(routine), routine, text, &value); }

void JVCLST(Routine routine, FText text) { rt::CallBlankPadded(JvKindOf(routine), routine, text, nullptr); }

// Option 1 reads the status, option 2 overwrites it, and any other option changes nothing.
void JVSTAT(int option, int& value) {
  if (option == 1)
    value = rt::State().callStatus;
  else if (option == 2)
    rt::State().callStatus = value;
}

// ---- Version queries ----

void JVVERS(std::string_view name, FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  const JvEntry* e = rt::Find(FTrim(name));
  // Only a kind-1 routine has the version routine's signature.
  if (!e || e->kind != 1 || !e->routine) {
    for (FText t : {module, subtitle, version, update, fifth, date}) t.fill();
    rt::State().callStatus = 1;
    return;
  }
  reinterpret_cast<rt::VersionRoutine>(e->routine)(module, subtitle, version, update, fifth, date);
  rt::State().callStatus = 0;
}

void GETVRS(std::string_view name, std::string_view request, FText answer) {
  rt::Registry& reg = rt::State();
  JVVERS(name, FText(reg.module), FText(reg.subtitle), FText(reg.version), FText(reg.update), FText(reg.fifth),
         FText(reg.date));
  // Only the first character counts, and in upper case: "Version" asks for the same as "V", while
  // "v" gets the error text.
  char letter = request.empty() ? '\0' : request[0];
  switch (letter) {
    case 'P': answer.assign(FText(reg.module).view()); break;
    case 'S': answer.assign(FText(reg.subtitle).view()); break;
    case 'V': answer.assign(FText(reg.version).view()); break;
    case 'I': answer.assign(FText(reg.update).view()); break;
    case 'R': answer.assign(FText(reg.fifth).view()); break;
    case 'D': answer.assign(FText(reg.date).view()); break;
    default: answer.assign("Error in GETVRS"); break;
  }
}

char* GetVersionText(const char* name, const char* request) {
  // Null marks an unknown name. An entry that is found but cannot answer, such as one of kind 2,
  // passes this test and gives blank fields instead.
  if (!name || !request || !JvFindEntry(name)) return nullptr;
  // As long as the longest answer field, so none is cut. It carries no NUL, which is why its size
  // is passed explicitly below.
  char answer[255];
  GETVRS(name, request, FText(answer));
  return rt::MallocCopy(FTrim(std::string_view(answer, sizeof answer)));
}
