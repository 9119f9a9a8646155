// Helpers shared by the line-mode sources.
#pragma once

#include <string>
#include <vector>

#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"

namespace ui::line {

// Appends text to the output queue and flushes it on the channel.
void Say(int channel, const std::string& text);
// The first label, or "".
std::string FirstLabel(MenuItem* item);
// Menu-like items answer a token with a choice among their children.
bool IsMenuLike(MenuItem* item);
// The item's loop mark is set.
bool HasLoopMark(MenuItem* item);
// The child that stands for c in line mode (a PushButton outside dialogs
// or a MenuButton with children stands for its first child).
MenuItem* Representative(MenuItem* c);
// Candidate children of a menu-like item: the command word and the child.
struct Candidate {
  std::string word;
  MenuItem* child;
};
std::vector<Candidate> Candidates(MenuItem* item, const char* pattern);
// 1 while command files are read.
int Reading();
// ITEM stands on the command stack: the command under way (or one that a
// command inserted with "#" interrupts) has entered it.
bool InCommand(const MenuItem* item);
// The journal text replacement of the command under way happened.
bool TakeTextReplaced();
// The command under way is not to be written to the journal.
void SuppressCommand();

// The input format line of a field, and its help page (titled unless it
// is a matrix column).
std::string FieldFormatLine(MenuItem* f);
void FieldHelpPage(MenuItem* f, bool titled);

// The most values that one GROUP of a multiple selection or a table may
// give: far above any list typed, so that a GROUP that would give more is
// refused before any of its values is made.
constexpr int kMaxGroupValues = 100000;
// The values of the GROUP from FROM to TO by STEP: counted first, value i
// the smaller end + i |STEP| (never a sum of steps), up to the larger end
// within 1e-6 |STEP|; a value after the first that is the rounding of 0 is
// 0. A STEP that does not lead from FROM toward TO (0 included; TO = FROM
// aside), one that does not move the values (FROM + STEP = FROM) and one
// that gives more than kMaxGroupValues values are refused, said on channel
// 102: false and no values.
bool GroupValues(double from, double to, double step, std::vector<double>& values);

// Multiple selections (MListBox).
int MListInput(MenuItem* m, FiToken& token);
std::string MListPrompt(MenuItem* m);
bool MListDefault(MenuItem* m, std::string& out);
void MListShortHelp(MenuItem* m, const char* text);
void MListDetailHelp(MenuItem* m);
// Logs the whole selection as "( ONLY ... )".
void MListJournal(MenuItem* m);
std::vector<std::string> MListAlternatives(MenuItem* m);
// The input under way forgotten: the list closed, no action current.
void MListForget(MenuItem* m);
void ResetListEditForTests();

// Matrices.
int MatrixInput(MenuItem* m, FiToken& token);
std::string MatrixPrompt(MenuItem* m);
bool MatrixDefault(MenuItem* m, std::string& out);
void MatrixShortHelp(MenuItem* m, const char* text);
void MatrixDetailHelp(MenuItem* m);
// Logs the whole contents as "( ONLY ... )".
void MatrixJournal(MenuItem* m);
std::vector<std::string> MatrixAlternatives(MenuItem* m);
void MatrixForget(MenuItem* m);
void ResetMatrixEditForTests();

// Selections.
int SelectionInput(MenuItem* sel, FiToken& token, MenuItem*& chosen);
// Runs the pending action; the callback's status.
int SelectionRun(MenuItem* sel);
int SelectionPending(MenuItem* sel);
int SelectionInParen(MenuItem* sel);
// 1 when an operation inside parentheses has just run and stays in the
// journal (not a List, not refused by its callback).
int SelectionRanInParen(MenuItem* sel);
// 1 when an operation of the current command has changed the Selection.
int SelectionModified(MenuItem* sel);
// 1 when the activation of ITEM forms a complete command by the
// continuation rule of the interpreter (ui::LineMode().commandComplete).
int CommandComplete(MenuItem* item);
std::string SelectionPrompt(MenuItem* sel);
bool SelectionDefault(MenuItem* sel, std::string& out);
std::vector<std::string> SelectionAlternatives(MenuItem* sel, const char* text);
void SelectionShortHelp(MenuItem* sel, const char* text);
void SelectionDetailHelp(MenuItem* sel, const char* text);
void SelectionForget(MenuItem* sel);
void ResetSelectionsForTests();

// The input under way at ITEM forgotten, as ".." leaves it, for a command
// abandoned while the item is not the current one: its parentheses closed,
// no operation, row or GROUP half given.
void ForgetInput(MenuItem* item);

}  // namespace ui::line
