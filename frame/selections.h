// Member, joint and loadcase selections: a selection word turned into an
// iteration over record addresses, the copy of a member selection into a
// named set, and the key sorting of the usage tables.
//
// Selection words are 8-character texts as FGTXTR gives them (right-
// adjusted), compared exactly: "Current", "CURRENT" or blank the current
// selection, "ALL" or "All" every record (loadcases: "All" also the current
// selection, "ALL" a name), anything else the record of that name or the
// set of that name, walked by that iteration alone: the current selection
// stays as it is, also when the name matches nothing. Sets are walked in
// ascending order of upper-cased names, all records in table order,
// skipping records with a negative KEY.
//
// Calling order: the begin routine; when its status is not negative the
// next routine until it returns -1; the end routine.
#pragma once

#include <string_view>

// STATUS -1 failure (message); otherwise 0, or the address of the single
// named member.
void FSMBEG(std::string_view selection, int& status);
// IAREC = the next member, -1 at the end or on failure.
void FSMNXT(int& iarec);
void FSMEND();

void FSJBEG(std::string_view selection, int& status);
void FSJNXT(int& iarec);
void FSJEND();

void FSLBEG(std::string_view selection, int& status);
void FSLNXT(int& iarec);
void FSLEND();

// Fills the member set NAME from SELECTION. STATUS 0, or -1 (message).
void FSMCPY(std::string_view selection, std::string_view name, int& status);

// KIND "MEMBER": the key sorting of USE.INT off (ONOFF "OFF") or on; any
// other KIND: the same for PCH.NAM, USE.INT and USB.INT.
void FWUSEF(std::string_view kind, std::string_view onoff);

namespace frm {
// The words of a member selection, as the iterations above take them (8
// characters, right-adjusted, compared exactly): CURRENT, "CURRENT",
// "Current" or blank; ALL, "ALL" or "All".
bool IsCurrentWord(std::string_view word);
bool IsAllWord(std::string_view word);
// Whether NAME, in any case and adjustment, is CURRENT or ALL: a word of
// the selection, which names no set and no run.
bool IsSelectionWord(std::string_view name);
// The set that holds the selection, which CURRENT finds when no set is
// current (right-adjusted as every set name), and whether NAME, in any
// adjustment, names it.
inline constexpr std::string_view kDefaultSet = " DEFAULT";
bool IsDefaultSet(std::string_view name);

// Called each time a member iteration begins on the current selection (a
// CURRENT word or blank), before the selection is looked up: the fatigue
// application notes there what a process's first use of CURRENT took. Set
// at start-up; without it nothing is called.
using CurrentSelectionUse = void (*)();
void SetCurrentSelectionUse(CurrentSelectionUse use);
}  // namespace frm
