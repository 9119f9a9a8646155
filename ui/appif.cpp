/*
 * Stores and fetches typed values under text keys in one shared buffer, and turns the message
 * state left by the buffer calls into a status number. The FiAi functions take C strings: they
 * select the buffer, make the call and let XsFinish read and settle the message state. The XS
 * functions take blank-padded texts, cut them to C strings, and either go through the FiAi
 * functions or call the buffer themselves when they must report a cut before XsFinish runs. A key
 * can also be undefined, which is recorded under a companion key in the same buffer, so puts,
 * deletes and queries have to keep the two in step. The column readers at the end sit on the XS
 * vector getters and take a missing column as an empty one.
 */
#include "ui/appif.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/system/dates.h"
#include "runtime/system/output.h"
#include "runtime/system/sysinfo.h"
#include "runtime/text/wf_text.h"
#include "ui/databuf/databuf.h"
#include "ui/debug.h"
#include "ui/items/lists.h"

namespace ui {

// The Bf calls name a key but no buffer, so this has to come before them; the selection is shared
// state that other code may have changed.
void SelectEnvBuffer() {
  BfSelectBuffer("Glimro");
  BfSetKeyMatch(1);
}

// Code -1 becomes the positive status 1, which callers can tell from real failures; -2 to -5 and
// -99 pass unchanged and the rest collapse to -90. So -4 stays -4, while -7 gives -90.
int XsStatusOfCode(int code) {
  switch (code) {
    case 0: return 0;
    case -1: return 1;
    case -2:
    case -3:
    case -4:
    case -5:
    case -99: return code;
    default: return -90;
  }
}

// Ends a buffer operation: the outcome is taken from the message state, not from the Bf call
// itself. Code and kind are read before MsgDeliver and MSGCST act on that state, so keep this
// order.
int XsFinish() {
  int status = XsStatusOfCode(MsgStatusCode());
  int kind = MsgStatusKind();
  int level = XsPrintLevel();
  if (status == 0) {
    // A success leaves a message being built by the caller alone, unless
    // everything is to be shown.
    if (level >= 2) MsgDeliver(9);
    // This runs on success as well, so that the next operation does not start from the state of
    // this one.
    MSGCST();
    return status;
  }
  // Status 1 is shown only from print level 2 on. For the other failures kind 2 is shown at every
  // level and kind 1 from level 1 on; at level 0 a kind 1 message goes to MsgDeliver with -1
  // instead of 9.
  bool show = status == 1 ? level >= 2 : kind == 2 || (kind == 1 && level >= 1);
  MsgDeliver(show ? 9 : -1);
  MSGCST();
  return status;
}

// A name starts with a letter or digit and goes on with letters, digits, "_" or "-": "a-1" passes,
// "-a" does not, nor does a null or empty text.
bool IsValidName(const char* text) {
  if (!text || !*text) return false;
  // The cast matters: isalnum is undefined for a negative char other than EOF.
  if (!std::isalnum(static_cast<unsigned char>(text[0]))) return false;
  for (const char* p = text + 1; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_' && *p != '-') return false;
  return true;
}

namespace {

// The mark for key "Width" is the key "FiUndefined_Width" in the same buffer. KEY must not be
// null, since it is appended to a std::string.
std::string UndefKey(const char* key) { return std::string("FiUndefined_") + key; }
// Names the companion key that holds the validity flag, apart from both the value and the
// undefined mark.
std::string ValidKey(const char* key) { return std::string("FiValidate_") + key; }

// Removes the undefined mark before a put.
void Unmark(const char* key) {
  if (key) BfDeleteKey(UndefKey(key).c_str());
}

bool HasValue(const char* key) { return BfNumValues(key) > 0; }

// A stored value outranks the mark: a mark left beside a key with values does not count. Only the
// presence of the companion key is tested, not the number in it.
bool Marked(const char* key) {
  std::string u = UndefKey(key);
  char* t = BfTypeName(u.c_str());
  bool m = t != nullptr;
  // BfTypeName hands over an allocated text, which is freed here even though only its presence was
  // of interest.
  std::free(t);
  return m && !HasValue(key);
}

// Frames the FiAi puts and gets: BODY leaves its failures in the message state and XsFinish turns
// them into the returned status. A null key gives -90 without running BODY or touching the message
// state, though the buffer is selected by then.
template <class F>
int Run(const char* key, F body) {
  SelectEnvBuffer();
  if (!key) return -90;
  body();
  return XsFinish();
}

void ChannelText(int channel, const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, nullptr);
}

// Reads a text as a number of a value type; false when it does not fit.
bool ReadInt(const char* text, int& v) { return WfTextToInt(text, v) != 0; }

}  // namespace
}  // namespace ui

using ui::Run;

// An undefined key counts as known. This and the other plain queries do not call XsFinish, so they
// give no status.
int FiAiKnown(const char* key) {
  ui::SelectEnvBuffer();
  if (!key) return 0;
  return ui::HasValue(key) || ui::Marked(key) ? 1 : 0;
}

// Value and mark go together, otherwise a deleted key would still be known as undefined. The
// validity flag has its own key and stays.
int FiAiDelete(const char* key) {
  return Run(key, [&] {
    BfDeleteKey(key);
    BfDeleteKey(ui::UndefKey(key).c_str());
  });
}

// The caller frees the result. "UND" is made up here for a marked key without values; otherwise
// the buffer's own type name is returned.
char* FiAiTypeText(const char* key) {
  ui::SelectEnvBuffer();
  if (!key) return nullptr;
  if (ui::Marked(key)) return WfStrDup("UND");
  return BfTypeName(key);
}

int FiAiNumValues(const char* key) {
  ui::SelectEnvBuffer();
  return key ? BfNumValues(key) : 0;
}

int FiAiTextLength(const char* key) {
  ui::SelectEnvBuffer();
  return key ? BfTextLength(key) : 0;
}

// The value is zeroed before Run, so a null key yields 0 along with -90. The other getters preset
// their results in the same way.
int FiAiGetInt(const char* key, int& value) {
  value = 0;
  return Run(key, [&] { BfGetInt(key, value); });
}
// Logicals are stored as integers; a nonzero one reads as 1, so a stored 7 gives 1.
int FiAiGetLog(const char* key, int& value) {
  int v = 0;
  int s = FiAiGetInt(key, v);
  value = v != 0 ? 1 : 0;
  return s;
}
int FiAiGetReal(const char* key, float& value) {
  value = 0;
  return Run(key, [&] { BfGetRea(key, value); });
}
int FiAiGetDbl(const char* key, double& value) {
  value = 0;
  return Run(key, [&] { BfGetDbl(key, value); });
}
// The caller owns the text and releases it with std::free.
int FiAiGetText(const char* key, char*& text) {
  text = nullptr;
  return Run(key, [&] { BfGetTxt(key, text); });
}
// The first 0 stands where XsGetVec passes the caller's room; here the array is allocated by the
// getter instead, and the caller releases it with std::free.
int FiAiGetIntVec(const char* key, int*& values, int& count) {
  values = nullptr;
  count = 0;
  return Run(key, [&] { BfGetIvc(key, 0, 0, count, values); });
}
int FiAiGetRealVec(const char* key, float*& values, int& count) {
  values = nullptr;
  count = 0;
  return Run(key, [&] { BfGetRvc(key, 0, 0, count, values); });
}
int FiAiGetDblVec(const char* key, double*& values, int& count) {
  values = nullptr;
  count = 0;
  return Run(key, [&] { BfGetDvc(key, 0, 0, count, values); });
}
// The result is a vector of separately held texts, so it is released with WfStrVecFree and its
// count, not with a plain free.
int FiAiGetTextVec(const char* key, char**& texts, int& count) {
  texts = nullptr;
  count = 0;
  return Run(key, [&] { BfGetTvc(key, 0, 0, count, texts); });
}
// INDEX goes to the buffer as it is, whereas XSGTV1 subtracts one first: index 0 here is index 1
// there.
int FiAiGetText1(const char* key, int index, char*& text) {
  text = nullptr;
  return Run(key, [&] { BfGetTv1(key, index, text); });
}

// The mark is removed inside the same Run as the put, so one status covers both steps. The mark
// goes first and is not restored when the put fails.
int FiAiPutInt(const char* key, int value) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutInt(key, value);
  });
}
int FiAiPutLog(const char* key, int value) { return FiAiPutInt(key, value ? 1 : 0); }
int FiAiPutReal(const char* key, float value) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutRea(key, value);
  });
}
int FiAiPutDbl(const char* key, double value) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutDbl(key, value);
  });
}
int FiAiPutText(const char* key, const char* text) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutTxt(key, text);
  });
}
int FiAiPutIntVec(const char* key, const int* values, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutIvc(key, count, values);
  });
}
int FiAiPutRealVec(const char* key, const float* values, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutRvc(key, count, values);
  });
}
int FiAiPutDblVec(const char* key, const double* values, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutDvc(key, count, values);
  });
}
int FiAiPutTextVec(const char* key, const char* const* texts, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfPutTvc(key, count, texts);
  });
}
// Appending also removes the mark, since the key has values afterwards and is no longer undefined.
int FiAiAppIntVec(const char* key, const int* values, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfAppIvc(key, count, values);
  });
}
int FiAiAppRealVec(const char* key, const float* values, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfAppRvc(key, count, values);
  });
}
int FiAiAppDblVec(const char* key, const double* values, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfAppDvc(key, count, values);
  });
}
int FiAiAppTextVec(const char* key, const char* const* texts, int count) {
  return Run(key, [&] {
    ui::Unmark(key);
    BfAppTvc(key, count, texts);
  });
}

// The value has to go as well as the mark being set, because Marked ignores a mark beside values.
// The 0 stored has no meaning of its own; the key's presence is the mark.
int FiAiSetUndefined(const char* key) {
  return Run(key, [&] {
    BfDeleteKey(key);
    std::string u = ui::UndefKey(key);
    BfDeleteKey(u.c_str());
    BfPutInt(u.c_str(), 0);
  });
}

// Returns the stored flag when there is one, -1 for a known key without a flag, and 0 for an
// unknown or null key. A key marked undefined is known, so it gives -1 until a flag is set.
int FiAiValidity(const char* key) {
  ui::SelectEnvBuffer();
  if (!key) return 0;
  std::string v = ui::ValidKey(key);
  if (FiAiKnown(v.c_str())) {
    int flag = 0;
    FiAiGetInt(v.c_str(), flag);
    return flag;
  }
  return FiAiKnown(key) ? -1 : 0;
}

// Null is refused here because ValidKey would append it before Run could check. The key itself
// need not exist: the flag is stored independently.
int FiAiSetValidity(const char* key, int value) {
  if (!key) return -90;
  return FiAiPutInt(ui::ValidKey(key).c_str(), value);
}

namespace {

// Trims leading and trailing white space into a new std::string.
std::string TrimWhite(const char* t) {
  std::string s = t ? t : "";
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Text of a stored text by value type (Name, Filename, Dirname, Text).
char* TextOfValueType(char* t, int valueType, int& status) {
  // Takes over T: it is either returned itself or freed once its trimmed copy exists, so the
  // caller must not use it afterwards.
  if (valueType == kVtText) return t;
  std::string s = TrimWhite(t);
  std::free(t);
  if (valueType == kVtName) {
    if (!ui::IsValidName(s.c_str())) {
      // The fetch had succeeded, so the status has to be changed here for the caller to learn why
      // it gets null.
      status = -11;
      return nullptr;
    }
  } else if (s.empty()) {
    // A file or directory name of white space alone becomes one blank, so the result is never an
    // empty text: "  ab " gives "ab" and "   " gives " ".
    s.assign(1, ' ');
  }
  return WfStrDup(s.c_str());
}

void IllegalType(const char* routine, int valueType, const char* key) {
  char line[64];
  std::snprintf(line, sizeof line, " %d and Ident ", valueType);
  ui::ChannelText(102, std::string(routine) + " called with illegal fieldtype:" + line + (key ? key : "NULL") + "\n");
}

}  // namespace

// Fetches the value in its own type, then formats it. The caller frees the result, which is null
// when the fetch fails, a name is not valid or the type is not handled.
char* FiAiGetValAsText(const char* key, int valueType, int& status) {
  char* out = nullptr;
  switch (valueType) {
    case kVtInteger: {
      // No initial value is needed, since FiAiGetInt zeroes it before doing anything else; the
      // same holds for the two cases below.
      int v;
      status = FiAiGetInt(key, v);
      if (status == 0) out = WfIntText(v);
      break;
    }
    case kVtReal: {
      float v;
      status = FiAiGetReal(key, v);
      if (status == 0) out = WfRealTextExact(v);
      break;
    }
    case kVtDouble: {
      double v;
      status = FiAiGetDbl(key, v);
      if (status == 0) out = WfDblTextExact(v);
      break;
    }
    case kVtName:
    case kVtFilename:
    case kVtDirname:
    case kVtText: {
      char* t = nullptr;
      status = FiAiGetText(key, t);
      if (status == 0)
        out = TextOfValueType(t, valueType, status);
      else
        std::free(t);
      break;
    }
    default:
      status = -7;
      IllegalType("FiAiGetValAsText", valueType, key);
      return nullptr;
  }
  if (status == -99) {
    std::free(out);
    out = nullptr;
  }
  return out;
}

// Unlike the single fetch, this converts whatever was delivered, judged by the count and not by
// the status. A null key gives -10 here, not the -90 of Run.
char** FiAiGetVecAsText(const char* key, int valueType, int& count, int& status) {
  count = 0;
  if (!key) {
    status = -10;
    return nullptr;
  }
  char** out = nullptr;
  int n = 0;
  switch (valueType) {
    case kVtInteger: {
      int* v = nullptr;
      status = FiAiGetIntVec(key, v, n);
      if (n > 0) {
        out = WfPtrVecNew(n);
        // Each element becomes a text of its own, so the number array can be freed after the loop.
        for (int i = 0; i < n; ++i) out[i] = WfIntText(v[i]);
      }
      std::free(v);
      break;
    }
    case kVtReal: {
      float* v = nullptr;
      status = FiAiGetRealVec(key, v, n);
      if (n > 0) {
        out = WfPtrVecNew(n);
        for (int i = 0; i < n; ++i) out[i] = WfRealTextExact(v[i]);
      }
      std::free(v);
      break;
    }
    case kVtDouble: {
      double* v = nullptr;
      status = FiAiGetDblVec(key, v, n);
      if (n > 0) {
        out = WfPtrVecNew(n);
        for (int i = 0; i < n; ++i) out[i] = WfDblTextExact(v[i]);
      }
      std::free(v);
      break;
    }
    case kVtName:
    case kVtFilename:
    case kVtDirname:
    case kVtText: {
      status = FiAiGetTextVec(key, out, n);
      // Names are only trimmed here, not checked as in TextOfValueType, and blank entries become
      // empty texts, not single blanks.
      if (valueType != kVtText) {
        for (int i = 0; i < n; ++i) {
          // The trimmed copy is made before the slot is replaced. A null entry turns into an empty
          // text.
          std::string s = TrimWhite(out[i]);
          WfStrSet(&out[i], WfStrDup(s.c_str()));
        }
      }
      break;
    }
    default:
      status = -7;
      IllegalType("FiAiGetVecAsText", valueType, key);
      return nullptr;
  }
  // Count and result agree: a null result always comes with count 0.
  count = out ? n : 0;
  return out;
}

namespace {

// Converts a text by value type; false when it does not fit the type.
bool Convert(int valueType, const char* text, int& i, float& r, double& d) {
  // Only the output that belongs to the type is written; the others keep their values. File names,
  // directory names and plain texts pass unchecked.
  switch (valueType) {
    case kVtInteger: return ui::ReadInt(text, i);
    case kVtReal: return WfTextToReal(text, r) != 0;
    case kVtDouble: return WfTextToDbl(text, d) != 0;
    case kVtName: return ui::IsValidName(text);
    default: return true;
  }
}

}  // namespace

// Conversion comes before the put, so a text that does not fit returns -11 and leaves the key as
// it was.
int FiAiPutValFromText(const char* key, int valueType, const char* text) {
  if (!key || !text) return -10;
  // The range has to be checked first, since the default branches of Convert and of the switch
  // below would take an unknown type as text.
  if (valueType < 1 || valueType > 7) return -7;
  int i = 0;
  float r = 0;
  double d = 0;
  if (!Convert(valueType, text, i, r, d)) return -11;
  switch (valueType) {
    case kVtInteger: return FiAiPutInt(key, i);
    case kVtReal: return FiAiPutReal(key, r);
    case kVtDouble: return FiAiPutDbl(key, d);
    default: return FiAiPutText(key, text);
  }
}

int FiAiPutVecFromTexts(const char* key, int valueType, int count, const char* const* texts) {
  if (!key || (count > 0 && !texts)) return -10;
  if (valueType < 1 || valueType > 7) return -7;
  // An empty vector succeeds without touching the key: earlier values stay.
  if (count <= 0) return 0;
  // This relies on the numeric types having the lowest numbers, with kVtDouble the last of them.
  if (valueType <= kVtDouble) {
    // One blank or null entry for a numeric type means no value, and marks the key undefined. With
    // two or more entries a null one fails with -11.
    if (count == 1 && (!texts[0] || WfIsEmpty(texts[0]) || WfIsBlank(texts[0]))) return FiAiSetUndefined(key);
    // Three arrays are kept because Convert wants a target for each type; only the one for
    // VALUETYPE is filled and stored.
    std::vector<int> iv(static_cast<size_t>(count));
    std::vector<float> rv(static_cast<size_t>(count));
    std::vector<double> dv(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      size_t z = static_cast<size_t>(k);
      // The first entry that does not fit ends the call before anything is stored: "1", "x" as
      // integers gives -11 and the key keeps its old values.
      if (!texts[k] || !Convert(valueType, texts[k], iv[z], rv[z], dv[z])) return -11;
    }
    if (valueType == kVtInteger) return FiAiPutIntVec(key, iv.data(), count);
    if (valueType == kVtReal) return FiAiPutRealVec(key, rv.data(), count);
    return FiAiPutDblVec(key, dv.data(), count);
  }
  return FiAiPutTextVec(key, texts, count);
}

// VERSION fills fixed-width fields, which are then stored as keys. Empty subtitles and updates are
// marked undefined instead of being stored as empty texts.
void FiAiVersionToKeys(int firstTime, rt::Routine version) {
  if (!version) return;
  FField module(20), subtitle(255), vid(20), update(20), fifth(100), date(20);
  rt::CallRoutine<FText, FText, FText, FText, FText, FText>(version, module, subtitle, vid, update, fifth, date);
  FiAiPutText("Module", module.str().c_str());
  // At most the first 80 of the field's 255 characters are kept, and trailing blanks are dropped
  // after that cut.
  std::string sub(FTrim(subtitle.view().substr(0, 80)));
  if (sub.empty())
    FiAiSetUndefined("Subtitle");
  else
    FiAiPutText("Subtitle", sub.c_str());
  FiAiPutText("Version ID", vid.str().c_str());
  FiAiPutText("Version Date", date.str().c_str());
  if (update.str().empty())
    FiAiSetUndefined("Impl Update");
  else
    FiAiPutText("Impl Update", update.str().c_str());
  // The access time and the data on machine and user are stored only when FIRSTTIME is zero.
  if (!firstTime) {
    char d[12], t[9];
    BRDATE(FText(d, 11));
    BRTIME(FText(t, 8));
    // Date and time are copied by length, not as C strings: 11 characters, a blank and 8 more make
    // 20.
    std::string access(d, 11);
    access.append(" ").append(t, 8);
    FiAiPutText("Access Time", access.c_str());
    FField installation(25), processor(25), opsys(25), user(20);
    int cpuid = 0, lcase = 0;
    BRINST(installation, processor, opsys, cpuid, lcase);
    BRUSER(user);
    FiAiPutText("Computer", processor.str().c_str());
    FiAiPutText("Oper System", opsys.str().c_str());
    FiAiPutText("Installation", installation.str().c_str());
    FiAiPutInt("CPU Id", cpuid);
    FiAiPutText("User Name", user.str().c_str());
  }
}

// ---- Requests ----

namespace {

// True when the key holds texts (no failure is made for a missing key).
bool HoldsTexts(const char* key) {
  // A single text counts as well as a vector, and the type must come with at least one value.
  // TvcHolds and TvcRemove ask this before they fetch.
  char* t = BfTypeName(key);
  bool texts = t && (std::strcmp(t, "TVC") == 0 || std::strcmp(t, "TXT") == 0) && BfNumValues(key) > 0;
  std::free(t);
  return texts;
}

// Compares without regard to case, so "Ready" is found as "READY".
bool TvcHolds(const char* key, const char* name) {
  if (!HoldsTexts(key)) return false;
  char** v = nullptr;
  int n = 0;
  BfGetTvc(key, 0, 0, n, v);
  bool found = false;
  for (int i = 0; i < n; ++i)
    if (v[i] && WfStrEqNoCase(v[i], name)) found = true;
  if (v) WfStrVecFree(n, v);
  return found;
}

// Drops every entry equal to NAME without regard to case: removing "a" from "A", "b", "a" leaves
// "b". The key is written only when something was dropped.
void TvcRemove(const char* key, const char* name) {
  if (!HoldsTexts(key)) return;
  char** v = nullptr;
  int n = 0;
  BfGetTvc(key, 0, 0, n, v);
  if (!v) return;
  // These pointers borrow the texts of V, so V may be freed only after the put below.
  std::vector<const char*> keep;
  for (int i = 0; i < n; ++i)
    if (!(v[i] && WfStrEqNoCase(v[i], name))) keep.push_back(v[i]);
  if (static_cast<int>(keep.size()) != n) {
    // When nothing is left the key is deleted, not stored as a vector of no texts.
    if (keep.empty())
      BfDeleteKey(key);
    else
      BfPutTvc(key, static_cast<int>(keep.size()), keep.data());
  }
  WfStrVecFree(n, v);
}

// The two lists are opposites and the latest request wins: setting "x" and then clearing it moves
// "x" from SetAppFlag to ClrAppFlag. A name already in the list is not added twice, and a null or
// blank one is ignored. The status is dropped.
void Request(const char* name, const char* add, const char* remove) {
  if (!name || WfIsBlank(name) || WfIsEmpty(name)) return;
  ui::SelectEnvBuffer();
  if (!TvcHolds(add, name)) BfAppTvc(add, 1, &name);
  TvcRemove(remove, name);
  ui::XsFinish();
}

}  // namespace

void FiRequestSetFlag(const char* name) { Request(name, "SetAppFlag", "ClrAppFlag"); }
void FiRequestClrFlag(const char* name) { Request(name, "ClrAppFlag", "SetAppFlag"); }
void FiRequestSetAppState(const char* name) { Request(name, "SetAppState", "ClrAppState"); }
void FiRequestClrAppState(const char* name) { Request(name, "ClrAppState", "SetAppState"); }

// ---- Application interface routines ----

namespace {

// NUL copy of a blank-padded key or text (trailing blanks removed, at least
// one character kept).
std::string CStr(std::string_view s) {
  std::string_view t = FTrim(s);
  if (t.empty()) return s.empty() ? std::string() : std::string(" ");
  return std::string(t);
}

// Passes STATUS through unchanged. The buffer is selected again before the mark is deleted, and a
// failed put deletes nothing here.
int PutOk(const std::string& key, int status) {
  if (status == 0) {
    ui::SelectEnvBuffer();
    BfDeleteKey(ui::UndefKey(key.c_str()).c_str());
  }
  return status;
}

// Copies a text into the caller's field; -4 when cut.
void TextOut(const char* routine, const std::string& key, const char* text, FText out) {
  // Must run before the caller's XsFinish, which turns the status set here into the one returned.
  // The message quotes the full stored text and the size of the field.
  if (out.assign(text ? text : "")) {
    char len[16];
    std::snprintf(len, sizeof len, "%d", out.size());
    MsgPutLine((key + ": \"" + (text ? text : "") + "\" truncated to " + len + " characters").c_str());
    MsgSetStatus("DATABUF", routine, kBfTextCut, 2);
  }
}

// Sets code -3, which XsStatusOfCode passes on unchanged, so it has to be called before XsFinish.
// A very long key is cut in the message by the bounded print.
void VectorCut(const char* routine, const char* what, const std::string& key, int stored, int count) {
  MsgPutLine((std::string("ERROR from ") + routine + ":").c_str());
  char line[200];
  std::snprintf(line, sizeof line, "%s vector with key %s truncated from %d values (stored) to %d values (fetched).",
                what, key.c_str(), stored, count);
  MsgPutLine(line);
  MsgSetStatus("GLIMRO", routine, -3, 2);
}

}  // namespace

// Answers three kinds of question, chosen by the first 8 characters of OPTION in upper case: how
// TEXT ends, whether TEXT is a current flag or state, and which type the key named by TEXT has.
bool XSTEST(std::string_view option, std::string_view text) {
  std::string opt(FTrim(option.substr(0, std::min<size_t>(option.size(), 8))));
  for (char& c : opt) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string three = opt.substr(0, 3);
  if (three == "UPD" || three == "ACC" || three == "FIL" || three == "PCK") {
    std::string_view t = FTrim(text);
    if (t.size() < 3) return false;
    // Only the last three characters of TEXT count, in either case: option "UPDATE" with a text
    // ending in "Upd" is true.
    std::string last(t.substr(t.size() - 3));
    for (char& c : last) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return last == three;
  }
  if (opt == "APPSTATE" || opt == "FLAG") {
    std::string want(FTrim(text.substr(0, std::min<size_t>(text.size(), 80))));
    ui::SelectEnvBuffer();
    // Looks in the lists of current flags and states, not in the request lists that the FiRequest
    // functions write.
    bool found = TvcHolds(opt == "FLAG" ? "CurAppFlag" : "CurAppState", want.c_str());
    return found;
  }
  std::string key = CStr(text.substr(0, std::min<size_t>(text.size(), 80)));
  char* type = FiAiTypeText(key.c_str());
  std::string t = type ? type : "";
  std::free(type);
  // A key marked undefined also counts, as its type text is "UND".
  if (opt == "IDENT") return !t.empty();
  if (opt == "TEXT" || opt == "TXT" || opt == "ALT") return t == "TXT";
  if (opt == "INT" || opt == "LOG") return t == "INT";
  // Other options of up to four characters are compared with the type name itself, such as "TVC"
  // or "UND".
  if (!opt.empty() && opt.size() <= 4) return t == opt;
  return false;
}

void XSPTXT(std::string_view key, std::string_view text, int& status) {
  std::string k = CStr(key), t = CStr(text);
  status = PutOk(k, FiAiPutText(k.c_str(), t.c_str()));
}
void XSPALT(std::string_view key, std::string_view text, int& status) { XSPTXT(key, text, status); }

// Calls the buffer directly instead of FiAiGetText, because TextOut has to record a cut before
// XsFinish reads the message state.
void XSGTXT(std::string_view key, FText text, int& status) {
  text.fill();
  std::string k = CStr(key);
  ui::SelectEnvBuffer();
  char* t = nullptr;
  BfGetTxt(k.c_str(), t);
  if (t) TextOut("XSGTXT", k, t, text);
  std::free(t);
  status = ui::XsFinish();
}
void XSGALT(std::string_view key, FText text, int& status) { XSGTXT(key, text, status); }

void XSPINT(std::string_view key, int ival, int& status) {
  std::string k = CStr(key);
  status = PutOk(k, FiAiPutInt(k.c_str(), ival));
}
void XSGINT(std::string_view key, int& ival, int& status) {
  std::string k = CStr(key);
  status = FiAiGetInt(k.c_str(), ival);
}
void XSPLOG(std::string_view key, int lval, int& status) { XSPINT(key, lval ? 1 : 0, status); }
void XSGLOG(std::string_view key, int& lval, int& status) {
  int v = 0;
  XSGINT(key, v, status);
  // Any nonzero status gives 0, so the result is 0 or 1 even after a failed fetch.
  lval = status == 0 && v != 0 ? 1 : 0;
}
void XSPREA(std::string_view key, float rval, int& status) {
  std::string k = CStr(key);
  status = PutOk(k, FiAiPutReal(k.c_str(), rval));
}
void XSGREA(std::string_view key, float& rval, int& status) {
  std::string k = CStr(key);
  status = FiAiGetReal(k.c_str(), rval);
}
void XSPDBL(std::string_view key, double dval, int& status) {
  std::string k = CStr(key);
  status = PutOk(k, FiAiPutDbl(k.c_str(), dval));
}
void XSGDBL(std::string_view key, double& dval, int& status) {
  std::string k = CStr(key);
  status = FiAiGetDbl(k.c_str(), dval);
}
void XSPIVC(std::string_view key, const int* ivals, int nval, int& nstored, int& status) {
  std::string k = CStr(key);
  status = PutOk(k, FiAiPutIntVec(k.c_str(), ivals, nval));
  // Storing is all or nothing, so the count is either NVAL or 0.
  nstored = status == 0 ? nval : 0;
}
void XSPRVC(std::string_view key, const float* rvals, int nval, int& nstored, int& status) {
  std::string k = CStr(key);
  status = PutOk(k, FiAiPutRealVec(k.c_str(), rvals, nval));
  nstored = status == 0 ? nval : 0;
}

void XSPDIR(std::string_view key, const float* degrees, int nval, int& nstored, int& status) {
  // The key is noted before the put and stays noted whether or not the put succeeds.
  FiNoteDirectionList(CStr(key).c_str());
  XSPRVC(key, degrees, nval, nstored, status);
}

// TEXTS is one block of NVAL fields without separators, each WIDTH wide: with width 10, text 2
// (from 0) starts at offset 20.
void XSPTVC(std::string_view key, const char* texts, int width, int nval, int& nstored, int& status) {
  nstored = 0;
  status = 0;
  std::string k(FTrim(key));
  std::vector<std::string> v;
  for (int i = 0; i < nval && texts && width > 0; ++i)
    v.push_back(CStr(
        std::string_view(texts + static_cast<size_t>(i) * static_cast<size_t>(width), static_cast<size_t>(width))));
  // These four keys are request lists. Their texts go through the request functions, which avoid
  // duplicates and clear the opposite list, instead of replacing the whole vector.
  if (k == "SetAppFlag" || k == "ClrAppFlag" || k == "SetAppState" || k == "ClrAppState") {
    for (std::string& t : v) {
      std::string c(FTrim(std::string_view(t).substr(0, std::min<size_t>(t.size(), 80))));
      if (k == "SetAppFlag")
        FiRequestSetFlag(c.c_str());
      else if (k == "ClrAppFlag")
        FiRequestClrFlag(c.c_str());
      else if (k == "SetAppState")
        FiRequestSetAppState(c.c_str());
      else
        FiRequestClrAppState(c.c_str());
    }
    nstored = nval;
    return;
  }
  // These pointers refer to the strings in V, which must not change before the put.
  std::vector<const char*> p;
  for (const std::string& t : v) p.push_back(t.c_str());
  // Taken anew because the trimmed key used for the comparison would be empty for an all-blank
  // key, where CStr keeps one blank.
  k = CStr(key);
  status = PutOk(k, FiAiPutTextVec(k.c_str(), p.data(), static_cast<int>(p.size())));
  nstored = status == 0 ? nval : 0;
}

void XSGTVC(std::string_view key, char* texts, int width, int room, int& count, int& status) {
  count = 0;
  status = 0;
  // Without room (the caller's fields hold ROOM texts) the key is only
  // looked up: nothing is fetched, and stored texts make a cut vector.
  const bool none = room < 1 || width < 1 || !texts;
  // With room 0, one stored text is enough for the cut report below.
  if (none) room = 0;
  std::string k = CStr(key);
  ui::SelectEnvBuffer();
  // The full count is taken before the fetch, which is limited to ROOM and cannot show that more
  // is stored.
  int stored = BfNumValues(k.c_str());
  char** v = nullptr;
  // Without room a limit of 1 is passed, as 0 is what FiAiGetTextVec passes when it has no limit
  // to set; the text fetched is dropped below.
  BfGetTvc(k.c_str(), none ? 1 : room, 0, count, v);
  if (none) {
    if (v) WfStrVecFree(count, v);
    v = nullptr;
    count = 0;
  }
  int cut = 0;
  for (int i = 0; i < count; ++i)
    if (FText(texts + static_cast<size_t>(i) * static_cast<size_t>(width), width).assign(v[i] ? v[i] : "")) ++cut;
  if (v) WfStrVecFree(count, v);
  // An earlier failure keeps its status, and cut texts are reported ahead of a cut vector because
  // the next test again asks for code 0.
  if (MsgStatusCode() == 0 && cut) {
    char line[200];
    std::snprintf(line, sizeof line, "%s: %d entries truncated to %d characters", k.c_str(), cut, width);
    MsgPutLine(line);
    MsgSetStatus("DATABUF", "XSGTVC", kBfVectorCut, 2);
  }
  if (MsgStatusCode() == 0 && stored > room) VectorCut("XSGTVC", "TXT", k, stored, count);
  status = ui::XsFinish();
}

namespace {
// Shared by the integer and real getters; GET is the buffer's fetch for T. The order is that of
// XSGTVC: count what is stored, fetch up to ROOM, then report a cut before XsFinish.
template <class T, class Get>
void XsGetVec(const char* routine, const char* what, std::string_view key, T* out, int room, int& count, int& status,
              Get get) {
  count = 0;
  status = 0;
  // Without room (the caller's array holds ROOM values) the key is only
  // looked up: nothing is fetched, and stored values make a cut vector.
  const bool none = room < 1 || !out;
  if (none) room = 0;
  std::string k = CStr(key);
  ui::SelectEnvBuffer();
  int stored = BfNumValues(k.c_str());
  T* v = nullptr;
  get(k.c_str(), none ? 1 : room, 0, count, v);
  if (none) count = 0;
  // The copy relies on GET delivering no more than ROOM values, since OUT has space for just that
  // many.
  if (v && count > 0) std::memcpy(out, v, sizeof(T) * static_cast<size_t>(count));
  std::free(v);
  // With 12 values stored and room for 10, the caller gets what was fetched together with status
  // -3.
  if (MsgStatusCode() == 0 && stored > room) VectorCut(routine, what, k, stored, count);
  status = ui::XsFinish();
}
}  // namespace

void XSGIVC(std::string_view key, int* ivals, int room, int& count, int& status) {
  XsGetVec("XSGIVC", "INT", key, ivals, room, count, status, BfGetIvc);
}
void XSGRVC(std::string_view key, float* rvals, int room, int& count, int& status) {
  XsGetVec("XSGRVC", "REA", key, rvals, room, count, status, BfGetRvc);
}

void XSGTV1(std::string_view key, int index, FText text, int& status) {
  text.fill();
  std::string k = CStr(key);
  ui::SelectEnvBuffer();
  char* t = nullptr;
  // Callers count from 1 and the buffer from 0, so index 1 fetches entry 0. INT_MIN is passed as
  // it is, because subtracting from it would overflow.
  BfGetTv1(k.c_str(), index > INT_MIN ? index - 1 : index, t);
  if (t) TextOut("XSGTV1", k, t, text);
  std::free(t);
  status = ui::XsFinish();
}

void XSGNVL(std::string_view key, int& nval, int& len, int& status) {
  std::string k = CStr(key);
  nval = BfNumValues(k.c_str());
  len = BfTextLength(k.c_str());
  status = ui::XsFinish();
  // A key that can be read but has no values gets status 1, so callers need not test the count as
  // well.
  if (status == 0 && nval == 0) status = 1;
}

void XSUNDF(std::string_view key, int& status) {
  std::string k = CStr(key);
  status = FiAiSetUndefined(k.c_str());
}

void XSVALD(std::string_view key, int ival, int& status) {
  std::string k = CStr(key);
  status = FiAiSetValidity(k.c_str(), ival);
}

void XSNTRY(int ival) { FiAiPutInt("XS New Try", ival); }

void XSCLRB() {
  ui::SelectEnvBuffer();
  BfClearBuffer();
}

namespace ui {

// For a column, status 1 is no failure but no rows, so it becomes 0 with count 0. Other statuses
// pass and leave the count alone.
int ColumnStatus(int status, int& count) {
  if (status != 1) return status;
  count = 0;
  return 0;
}

namespace {

// A column of numbers through GET, read into VALUES: no rows are none.
template <typename T>
bool GetColumnOf(void (*get)(std::string_view, T*, int, int&, int&), std::string_view key, std::vector<T>& values,
                 int room) {
  // The getter writes straight into the vector, so it gets its full size first and is shrunk to
  // the count afterwards: room 100 with 3 values stored ends at size 3.
  values.assign(static_cast<size_t>(std::max(room, 0)), T{});
  int n = 0, st = 0;
  get(key, values.data(), room, n, st);
  st = ColumnStatus(st, n);
  // The clamp keeps a count outside the room from growing the vector. When the column was cut the
  // result is false, but the values that fitted are still there.
  values.resize(static_cast<size_t>(std::clamp(n, 0, std::max(room, 0))));
  return st == 0;
}

}  // namespace

bool GetRealColumn(std::string_view key, std::vector<float>& values, int room) {
  return GetColumnOf(XSGRVC, key, values, room);
}

bool GetIntColumn(std::string_view key, std::vector<int>& values, int room) {
  return GetColumnOf(XSGIVC, key, values, room);
}

// Returned texts keep their full WIDTH, padding included. A width below 1 is raised to 1 and a
// negative room to 0, so the buffer size cannot go negative.
bool GetTextColumn(std::string_view key, std::vector<std::string>& texts, int width, int room) {
  room = std::max(room, 0);
  width = std::max(width, 1);
  std::string buf(static_cast<size_t>(width) * static_cast<size_t>(room), ' ');
  int n = 0, st = 0;
  XSGTVC(key, buf.data(), width, room, n, st);
  st = ColumnStatus(st, n);
  texts.clear();
  for (int i = 0; i < std::clamp(n, 0, room); ++i)
    texts.push_back(buf.substr(static_cast<size_t>(i) * static_cast<size_t>(width), static_cast<size_t>(width)));
  return st == 0;
}

std::string UnmatchedKey(std::string_view ident) { return "FiUnmatched_" + std::string(ident); }

std::vector<std::string> UnmatchedValues(std::string_view ident) {
  const std::string key = UnmatchedKey(ident);
  std::vector<std::string> values;
  // Asking for the count first means that a key without values gives an empty list without a
  // failing fetch.
  if (FiAiNumValues(key.c_str()) < 1) return values;
  char** texts = nullptr;
  int n = 0;
  if (FiAiGetTextVec(key.c_str(), texts, n) == 0)
    for (int i = 0; i < n; ++i) values.emplace_back(texts[i] ? texts[i] : "");
  // Freed whatever the status was, since the texts belong to this function once they are
  // delivered.
  if (texts) WfStrVecFree(n, texts);
  return values;
}

}  // namespace ui
