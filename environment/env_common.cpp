/*
 * Wraps the database and message calls in small helpers that the environment routines share. Keys
 * and texts are blank-padded to a fixed length before they reach the database, and Lookup turns a
 * field name into the table and field numbers that the record helpers take. State kept between
 * calls sits in the one object KeptState returns, and ResetForTests restores it to its defaults
 * along with the state of the other modules.
 */
#include <array>
#include <string>

#include "database/access/ds_access.h"
#include "environment/env_internal.h"
#include "environment/tables.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace env {

Field Lookup(std::string_view name) {
  Field f;
  int status = 0;
  DSNAME(FPadded(name, 16), f.tab, f.fld, f.kind, status);
  f.found = status == 0;
  return f;
}

bool SpacingShown(std::string_view name, float spacing) {
  constexpr float kSmallest = 0.5027933f;
  if (spacing > kSmallest) return true;
  MSGPUT("Spacing too small. Max value is:");
  MSGARE(1, kSmallest, "Pretty", 0);
  MSGPUT("Cannot display wave spreading function:");
  MSGATX(1, FTrim(name));
  MSGUSE(2);
  return false;
}

void Illegal(std::string_view routine, std::string_view action) {
  MSGPUT("Callback to S/R " + std::string(routine) + " is illegal. Action code:");
  MSGPUT(action);
  MSGUSE(5);
}

int AcceptStatus(AskAgain end) {
  if (end == AskAgain::kYes) XSNTRY(1);
  return end == AskAgain::kStored ? 0 : 1;
}

int FindByName(int tab, int fld, std::string_view name) {
  int ipos = 0, iarec = -1;
  DSFCKY(tab, fld, FPadded(name, 8), ipos, iarec);
  return iarec;
}

std::string GetText(int tab, int rec, int fld, int len) {
  std::string s(static_cast<std::size_t>(len), ' ');
  int nchar = len;
  DSCVA1(JGET, tab, rec, fld, FText(s), nchar);
  return s;
}

void PutText(int tab, int rec, int fld, std::string_view text, int len) {
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(tab, rec, fld, lamax, laused, lsmax, lsused);
  // A reported length of zero or less sets no limit. With LEN 72 and a field of 16 the text is cut
  // to 16 characters.
  if (lsmax > 0) len = std::min(len, lsmax);
  std::string s = FPadded(text, len);
  int nchar = len;
  DSCVA1(JPUT, tab, rec, fld, FText(s), nchar);
}

int GetReals(int tab, int rec, int fld, float* v, int room) {
  int n = 0;
  DSRAR1(JGET, tab, rec, fld, v, room, n);
  // Should the count reported exceed ROOM, the clamp keeps callers from reading past the end of V.
  return std::min(n, room);
}

void PutReals(int tab, int rec, int fld, const float* v, int n) {
  DSRAR1(JPUT, tab, rec, fld, const_cast<float*>(v), n, n);
}

namespace {

// A routine another module offers under a hook name.
struct Hook {
  std::string_view name;
  void (*routine)(FText text, int& value);
};
constexpr std::array<Hook, 0> kHooks{};

}  // namespace

void CallHook(std::string_view name, std::string_view text) {
  for (const Hook& h : kHooks) {
    // With an empty table the loop does nothing. Otherwise every hook of that name runs, each on
    // its own fresh copy of the text.
    if (h.name != name) continue;
    std::string t = FPadded(text, 8);
    int value = 0;
    h.routine(FText(t), value);
  }
}

Kept& KeptState() {
  static Kept k;
  return k;
}

void ResetForTests() {
  ResetDirectoryForTests();
  ResetSpectraForTests();
  ResetSpreadingForTests();
  ResetSnCommandForTests();
  KeptState() = Kept{};
}

}  // namespace env
