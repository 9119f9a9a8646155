// Moving values between dialog items and settings.
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "settings_dialogs/setdlg.h"
#include "settings_dialogs/setdlg_internal.h"
#include "ui/appif.h"

namespace setdlg {

// Carries values between dialog items and settings. The DAFLG routines for plain values and DAPALT
// show a setting in an item; the DAFLC routines and DAFLGT store an item in a setting. Plain
// values go through PutSetting or StoreItem, while choices from a list are converted between an
// index and a text. Each routine first checks that the item exists and reports -1 if not; 0 means
// done, and a positive status means the value could not be moved.
bool HasItem(std::string_view ident) { return XSTEST("IDENT", ident); }

int PutStatus(int st) { return st == 0 ? 0 : 2; }
// Unlike PutStatus, keeps 1 apart from the other failures, so a caller can tell the two cases.
int GetStatus(int st) { return st == 0 ? 0 : (st == 1 ? 1 : 2); }

// Cuts a text of equally wide fields: 3 alternatives in "ON OFFDEF" give a width of 9 / 3 = 3 and
// the pieces "ON ", "OFF" and "DEF". Blanks are kept, and characters left over by the division are
// dropped. The views point into ALTS, which must outlive them. A count below 1 gives an empty list
// and avoids dividing by zero.
std::vector<std::string_view> Split(int nalt, std::string_view alts) {
  std::vector<std::string_view> v;
  if (nalt < 1) return v;
  const size_t len = alts.size() / static_cast<size_t>(nalt);
  for (int i = 0; i < nalt; ++i) v.push_back(alts.substr(static_cast<size_t>(i) * len, len));
  return v;
}

}  // namespace setdlg

using setdlg::GetStatus;
using setdlg::HasItem;
using setdlg::PutStatus;

namespace {

// A setting into an item: READ fetches the setting, WRITE puts it.
template <typename T, typename Read, typename Write>
void PutSetting(std::string_view ident, std::string_view key, int& status, T value, Read read, Write write) {
  if (!HasItem(ident)) {
    status = -1;
    return;
  }
  // The read reports no status, so the starting value passed by the caller is what gets shown if
  // nothing is filled in. That argument also fixes the type T.
  read(key, value);
  int st = 0;
  write(ident, value, st);
  status = PutStatus(st);
}

// An item into a setting: GET fetches the item, CHANGE stores it.
template <typename T, typename Get, typename Change>
void StoreItem(std::string_view ident, std::string_view key, T& value, int& status, Get get, Change change) {
  if (!HasItem(ident)) {
    status = -1;
    return;
  }
  int st = 0;
  get(ident, value, st);
  status = GetStatus(st);
  // The setting changes only after a successful fetch; on a failure it keeps its old value and the
  // caller sees just the status.
  if (status == 0) change(key, value);
}

}  // namespace

void DAFLGL(std::string_view ident, std::string_view key, int& status) {
  // Only a stored 1 shows as on; any other number, 2 for instance, shows as off.
  PutSetting(ident, key, status, 0, DAGEIC, [](std::string_view i, int v, int& st) { XSPLOG(i, v == 1 ? 1 : 0, st); });
}
void DAFLGI(std::string_view ident, std::string_view key, int& status) {
  PutSetting(ident, key, status, 0, DAGEIC, XSPINT);
}
void DAFLGR(std::string_view ident, std::string_view key, int& status) {
  PutSetting(ident, key, status, 0.0f, DAGERC, XSPREA);
}
void DAFLGD(std::string_view ident, std::string_view key, int& status) {
  PutSetting(ident, key, status, 0.0, DAGEDC, XSPDBL);
}
void DAFLGX(std::string_view ident, std::string_view key, int& status) {
  // The text is fetched into a field of 80 blanks and handed on at that length, without trimming.
  PutSetting(
      ident, key, status, std::string(80, ' '), [](std::string_view k, std::string& t) { DAGETC(k, FText(t)); },
      [](std::string_view i, const std::string& t, int& st) { XSPTXT(i, t, st); });
}

void DAPALT(std::string_view ident, std::string_view key, int shift, std::span<const std::string_view> alts,
            int& status) {
  if (!HasItem(ident)) {
    status = -1;
    return;
  }
  int stored = 0;
  DAGEIC(key, stored);
  // SHIFT turns the stored number into a position counted from 1. With a shift of 1, a stored 0
  // selects the first alternative; with three alternatives, a stored 3 gives 4 and is out of
  // range. DAFLGT subtracts the shift again, so both calls for a setting need the same one.
  const int ialt = shift + stored;
  const int nalt = static_cast<int>(alts.size());
  if (ialt >= 1 && ialt <= nalt) {
    int st = 0;
    XSPALT(ident, alts[static_cast<size_t>(ialt - 1)], st);
    status = PutStatus(st);
    return;
  }
  // The stored number has no counterpart in the list. The item is left as it was, and the message
  // gives the numbers and the alternatives needed to find the mismatch.
  MSGPUT("Alternative index out of range in DAPALT");
  MSGPUT(" KEY:");
  MSGATX(1, key);
  MSGATX(5, "IALT:");
  MSGAIN(1, ialt);
  MSGATX(5, "Stored index:");
  MSGAIN(1, stored);
  MSGATX(5, "Shift:");
  MSGAIN(1, shift);
  MSGPUT("Alternatives:");
  MSGUSE(2);
  for (std::string_view a : alts) {
    MSGPUT("");
    MSGATX(5, a);
    MSGUSE(0);
  }
  status = 3;
}

// Takes the alternatives as one text of equal fields. The list of views lives until the inner call
// returns, which is as long as it is needed.
void DAPALT(std::string_view ident, std::string_view key, int shift, int nalt, std::string_view alts, int& status) {
  const std::vector<std::string_view> v = setdlg::Split(nalt, alts);
  DAPALT(ident, key, shift, std::span<const std::string_view>(v), status);
}

void DAFLCL(std::string_view ident, std::string_view key, int& lval, int& status) {
  // Gives the caller a defined 0 when the item is absent; the other DAFLC routines do not preset
  // their value.
  lval = 0;
  // A nonzero value is stored as 1, the one number that DAFLGL shows as on.
  StoreItem(ident, key, lval, status, XSGLOG, [](std::string_view k, int l) { DACHIC(k, l ? 1 : 0); });
}
void DAFLCI(std::string_view ident, std::string_view key, int& ival, int& status) {
  StoreItem(ident, key, ival, status, XSGINT, DACHIC);
}
void DAFLCR(std::string_view ident, std::string_view key, float& rval, int& status) {
  StoreItem(ident, key, rval, status, XSGREA, DACHRC);
}
void DAFLCD(std::string_view ident, std::string_view key, double& dval, int& status) {
  StoreItem(ident, key, dval, status, XSGDBL, DACHDC);
}
void DAFLCX(std::string_view ident, std::string_view key, FText text, int& status) {
  // The fetch fills the caller's own buffer through FText, so the caller receives the text as well
  // as the setting.
  StoreItem(ident, key, text, status, XSGTXT, [](std::string_view k, FText t) { DACHTC(k, t.view()); });
}

void DAFLGT(std::string_view ident, std::string_view key, int shift, std::span<const std::string_view> alts, int& ialt,
            int& status) {
  if (!HasItem(ident)) {
    status = -1;
    return;
  }
  std::string text(80, ' ');
  int st = 0;
  XSGALT(ident, FText(text), st);
  status = GetStatus(st);
  if (status != 0) return;
  // The item's text is looked up among the alternatives, giving a position from 1. With ON and OFF
  // and a shift of 1, OFF is position 2 and is stored as 1.
  ialt = WFABBR(text, alts);
  if (ialt > 0) {
    DACHIC(key, ialt - shift);
  } else {
    // No alternative matched: the setting is left alone, and IALT holds the lookup's result rather
    // than a usable position.
    status = 3;
  }
}

// The alternatives must be in the same order as in the matching DAPALT call, since only their
// position is stored.
void DAFLGT(std::string_view ident, std::string_view key, int shift, int nalt, std::string_view alts, int& ialt,
            int& status) {
  const std::vector<std::string_view> v = setdlg::Split(nalt, alts);
  DAFLGT(ident, key, shift, std::span<const std::string_view>(v), ialt, status);
}
