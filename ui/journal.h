// Journal: every accepted command in its line-mode form, with header and
// close blocks and, on request, output lines copied as comments.
//
// While a command is given, the interpreter and the item types append
// entries to the pending command log; a complete command is formatted into
// lines of at most 79 characters and written out. A journal can be read
// back as a command input file.
#pragma once

#include <cstddef>
#include <string>

#include "ui/command_tokens.h"

struct MenuItem;

// Log entry kinds beyond the token kinds (FiTokenKind).
enum FiJnlKind : int { kJnlReplaceMark = 24, kJnlNewline = 25 };

// Opens the journal of the start item (name from the start dialog, status
// "new..." empties the file and keeps the old one as ".bak"); 1 opened.
int FiJnlOpen(MenuItem* start);
// Opens a journal under an explicit name and status (FiJnlOpen's work).
int FiJnlOpenFile(const char* name, const char* status);
// Closes the open journal and opens the named one (silent on failure).
void FiJnlSwitch(const char* name, int overwrite);
void FiJnlClose();
// The note a journal ends with: asked when the journal is closed, a text
// for a line "%% text" before the close block, or null for none.
void FiJnlSetClosingNote(const char* (*note)());
// Writes the line "%% Database save NUMBER" ahead of that save of the
// database, the journal on disk (fsync) before the save begins; before a
// journal is open, the line goes after the header of the one opened next.
void FiJnlSaveLine(long number);
// The number of the database's last committed save (0: none), asked when a
// journal is opened to be appended to: the lines after the line of that
// save, left by a session killed or whose save failed, are turned into
// comments behind the mark "%%| " under one note, the journal written anew
// through a new file that replaces it, so that a replay gives what the
// database holds.
void FiJnlSetLastSave(long (*last)());
void FiJnlLog(int kind, const char* text, MenuItem* owner);
void FiJnlLogOpenList(MenuItem* owner);
void FiJnlLogValue(const char* text, MenuItem* owner);
void FiJnlLogComment(const char* text);
void FiJnlOutputHook(int level, const char* text);
// New quoted text (caller frees).
char* FiJnlQuote(const char* text);
void FiJnlDiscard(int mode);
void FiJnlWrite(int suppress, int discard);
// Writes the command that the log holds, complete, ahead of its end (before
// the save that stores its result); its end then takes the log back
// without writing it again.
void FiJnlWriteAhead();
void FiJnlShowPending();
int FiJnlAnyPending();
void FiJnlDumpLine(const char* text);
// Notes the comment line "% COMMENT" and the line COMMAND for the journal:
// they are written ahead of the next command written to it (inside a list
// open in the file, COMMAND as an inserted command, with its "#"), once a
// file; a command taken back whole takes the note with it.
void FiJnlNoteAhead(const char* comment, const char* command);
// Installs the journal's connections to callback dispatch and the output.
void FiJnlInstallLinks();

namespace ui::journal {
// Name of the open journal; empty when none.
const char* FileName();
// Removes the newest entries down to (not including) the newest LOOP.
void DropToLoop();
// Removes the newest entries down to and including the newest LOOP, then
// down to the enclosing LOOP (kept) or an inserted command's "#".
void DropLoop();
// The length of the pending log: a mark to take it back to.
size_t Mark();
// Takes back the entries logged after MARK, comment lines kept: what a
// token that was then refused logged.
void TakeBackTo(size_t mark);
// 1 once after a JnlTextReplace wrote its text.
int TakeTextReplaced();
void ResetForTests();
}  // namespace ui::journal
