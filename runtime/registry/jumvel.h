// Routine registry and call bridge (module JUMVEL).
//
// Routines are registered by name with a kind and found again by name:
//   kind 1: blank-padded texts (FText); the name matches without regard to
//           case on its first 95 characters;
//   kind 2: NUL-terminated texts (char*); the name matches exactly.
// Routines are stored type-erased as rt::Routine and cast back to their real
// type at the call:
//   kind-1 callback  void NAME(FText action, int& status)
//   kind-2 callback  void Name(char* action, int& status)
//   kind-1 text      void NAME(FText)        kind-2 text  void Name(char*)
//   version routine  void VERSION_n(FText module, FText subtitle,
//                      FText version, FText update, FText fifth, FText date)
// NUL texts returned new are malloc'd; the caller frees them with free().
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/text/ftext.h"

namespace rt {

using Routine = void (*)();

// Any function pointer as a registry routine.
template <class R, class... A>
Routine AsRoutine(R (*f)(A...)) {
  return reinterpret_cast<Routine>(f);
}

// One registered name; entries live until the program ends.
struct JvEntry {
  std::string name;  // as first registered, never changed
  int kind = 0;      // 1 or 2; any other value makes the entry uncallable
  Routine routine = nullptr;
};

// Calls a routine address with 2 to 9 arguments of the given parameter
// types, e.g. CallRoutine<FText, int&>(r, text, status). The types must be
// those of the routine's real signature.
template <class... P>
void CallRoutine(Routine r, std::type_identity_t<P>... args) {
  static_assert(sizeof...(P) >= 2 && sizeof...(P) <= 9, "2 to 9 arguments");
  reinterpret_cast<void (*)(P...)>(r)(static_cast<P>(args)...);
}

namespace jumvel {
// Empties the registry and clears the call status and version fields.
void ResetForTests();
}  // namespace jumvel

}  // namespace rt

// ---- Registry (NUL-terminated names) ----

// 0 registered or re-bound (the stored name stays); 1 name absent or empty;
// -99 out of memory.
int JvRegister(rt::Routine routine, const char* name, int kind);
// Exact match, else case-free match of a kind-1 entry on 95 characters.
const rt::JvEntry* JvFindEntry(const char* name);
rt::Routine JvLookup(const char* name);
// New copy of the name of the first entry bound to routine, or nullptr.
char* JvNameOf(rt::Routine routine);
const rt::JvEntry* JvEntryOf(rt::Routine routine);
int JvKindByName(const char* name);  // 0 when not registered
int JvKindOf(rt::Routine routine);   // 0 when not registered

// ---- Registration from blank-padded names ----

// Registers with the given kind; failures are shown in a message box.
void AIRGCB(int kind, rt::Routine routine, std::string_view name);
// Registers with kind 1; status as JvRegister, -99 when out of memory.
void JVREGF(rt::Routine routine, std::string_view name, int& status);
// status 0 found, 1 not registered (routine nullptr), -99 out of memory.
void JVLOOK(std::string_view name, rt::Routine& routine, int& status);
// status 0, -4 name cut to the field, 1 not registered (name untouched).
void JVNAMF(rt::Routine routine, FText name, int& status);
void JVKNDF(std::string_view name, int& kind);  // 0 unknown, -99 no memory
void JVKNDR(rt::Routine routine, int& kind);    // 0 unknown

// ---- Calls ----

// Calls the routine as void(); 0 called, 1 not registered.
int JvCall0(const char* name);
// Text routine by name: 0 called, 1 not registered or not callable.
int JvCallStr(const char* name, char* text);
int JvCallStrInt(const char* name, char* text, int& value);
// Kind 1 gets the text as FText over its characters (an absent text as " "),
// kind 2 the text itself (an absent text as ""). 0 called; 1 when the
// routine is none or its kind is neither 1 nor 2.
int JvCallRoutineStr(rt::Routine routine, char* text);
int JvCallRoutineStrInt(rt::Routine routine, char* text, int& value);

// Calls by blank-padded name; the call status is 1 when the name is unknown.
void JVCALI(std::string_view name, FText text, int& value);
void JVCALT(std::string_view name, FText text);
// Kind 1: (text[, value]); kind 2: a NUL copy of text, written back after
// the call. Call status 0, -99 no memory for the copy, 1 any other kind.
void JVCLSI(rt::Routine routine, FText text, int& value);
void JVCLST(rt::Routine routine, FText text);
// option 1: value = call status; 2: call status = value; else nothing.
void JVSTAT(int option, int& value);

// ---- Version queries ----

// Answer selected by the first letter of request: P module, S subtitle,
// V version, I update, R fifth text, D date; else "Error in GETVRS".
void GETVRS(std::string_view name, std::string_view request, FText answer);
// Calls the version routine of name (call status 0), or blanks the six
// texts (call status 1) when name is not a registered kind-1 routine.
void JVVERS(std::string_view name, FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
// New trimmed copy of the answer, or nullptr when an argument is absent or
// the name is not registered.
char* GetVersionText(const char* name, const char* request);

// ---- Text conversions ----

// New NUL text without trailing blanks, at least one character kept (all
// blanks give " ", length 0 gives ""); nullptr when out of memory.
char* CF77StrFromF77(const char* text, int length);
// Target blank-filled, then text copied in; 1 when text was cut, else 0.
int CF77StrToF77(const char* text, int length, char* target);
// New vector of count NUL texts from count fields of width characters;
// nullptr when count or width < 1 or out of memory.
char** CF77StrVecFromF77(int count, const char* block, int width);
// Copies each text into its field; result the number of texts cut.
int CF77StrVecToF77(int count, char* const* vector, int width, char* block);
// Ends text at length (the buffer holds length + 1 characters when the
// text is not shorter) and removes trailing white space in place.
void JvTrimRight(char* text, int length);
// New block of count * width characters (plus a closing NUL); absent
// entries give blank fields; texts are cut to the width.
char* JvBlockFromVector(char* const* vector, int count, int width);
// Each field without trailing blanks as a new NUL text, an all-blank field
// as nullptr; a vector of count entries is made when none is given.
// nullptr when count or width < 1 or out of memory.
char** JvVectorFromBlock(const char* block, char** vector, int count, int width);

// ---- Operating-system command ----

// Runs command through /bin/sh -c; waits for it unless nowait is non-zero.
// Children started without waiting are reaped on later calls.
void JvRunCommand(const char* command, int nowait);
