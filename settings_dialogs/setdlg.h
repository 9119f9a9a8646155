// The standard settings dialogs: the callback DACSET of the "Set" menu and
// its dialogs, and the routines that move values between dialog items (in
// the environment's data buffer, by Ident) and the settings store (by key).
//
// Transfer statuses: -1 the item is not in the data buffer (nothing done);
// 0 done; 1 passed on from the environment's get routines; 2 any other
// failure of the environment's put or get; 3 the alternative was not found
// (DAFLGT) or the stored value selects no alternative (DAPALT).
//
// Lists of alternatives are NALT texts of one length, one after the other
// (ALTS.size() / NALT characters each), or a span of texts.
#pragma once

#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// Registers DACSET by name (routine kind 1).
void DAREGC();

// The callback of the "Set" menu: validity flags on "Set+Upd" and
// "Set+Gra+Upd", every other action to the dialog's callback. STATUS 0
// done, 1 command aborted.
void DACSET(FText action, int& status);

// The dialog callbacks: display, drawing, histogram, line options, pie
// chart, X/Y/Z axis, plot, print, and the texts (company name, title).
void DACSDI(FText action, int& status);
void DACSDR(FText action, int& status);
void DACSGH(FText action, int& status);
void DACSGL(FText action, int& status);
void DACSGP(FText action, int& status);
void DACSGX(FText action, int& status);
void DACSGY(FText action, int& status);
void DACSGZ(FText action, int& status);
void DACSPL(FText action, int& status);
void DACSPR(FText action, int& status);
void DACSTX(FText action, int& status);

// ---- Setting into item ("put") ----

// An integer setting into a toggle item (on exactly when it is 1).
void DAFLGL(std::string_view ident, std::string_view key, int& status);
void DAFLGI(std::string_view ident, std::string_view key, int& status);
void DAFLGR(std::string_view ident, std::string_view key, int& status);
void DAFLGD(std::string_view ident, std::string_view key, int& status);
// A text setting (80 characters) into a text item.
void DAFLGX(std::string_view ident, std::string_view key, int& status);
// The alternative SHIFT + (integer setting) of ALTS into an option item;
// outside 1..NALT a report (severity 2) and status 3, the item unchanged.
void DAPALT(std::string_view ident, std::string_view key, int shift, int nalt, std::string_view alts, int& status);
void DAPALT(std::string_view ident, std::string_view key, int shift, std::span<const std::string_view> alts,
            int& status);

// ---- Item into setting ("store"); the value also returns ----

// A toggle item as 1 (on) or 0 (off); LVAL false when the item is absent.
void DAFLCL(std::string_view ident, std::string_view key, int& lval, int& status);
void DAFLCI(std::string_view ident, std::string_view key, int& ival, int& status);
void DAFLCR(std::string_view ident, std::string_view key, float& rval, int& status);
void DAFLCD(std::string_view ident, std::string_view key, double& dval, int& status);
void DAFLCX(std::string_view ident, std::string_view key, FText text, int& status);
// The chosen alternative of an option item, found among ALTS by
// abbreviation (WFABBR), stored as its position - SHIFT; IALT the position,
// or WFABBR's result (0 none, -m ambiguous) with status 3.
void DAFLGT(std::string_view ident, std::string_view key, int shift, int nalt, std::string_view alts, int& ialt,
            int& status);
void DAFLGT(std::string_view ident, std::string_view key, int shift, std::span<const std::string_view> alts, int& ialt,
            int& status);

namespace setdlg {
// The line options' remembered lines and positions and the print dialog's
// last file destination, as at program start.
void ResetForTests();
}  // namespace setdlg
