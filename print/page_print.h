// Low-level print module: one current print unit with page control, three
// heading levels (main heading with date, time and page number, sub heading
// with sub page number, table heading) printed behind a form-feed record at
// the top of each page, and the same page control on the screen's print
// window.
//
// Every printed line is a record of one carriage-control blank followed by
// the text; a page break is a record holding only the form-feed character
// (code 12, or "1" with the argument PRINT-FORMFEED=FORTRAN). Misuse never
// returns: ILLUSE reports it on the program's output unit, winds the
// application up and stops the program with exit code 1.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// Start-up values; reads the arguments PRINT-PAGESIZE and PRINT-FORMFEED.
void INIPRT();
// Selects the print unit (1 to 99).
void INIUNI(int iu);
// Sets page length, line width, line feeds per printed line and the clear
// switch (non-zero: WRLINE and WRSCR blank an FText caller's text).
void INIPAG(int nlpage, int nchar, int nlfeed, int iclear);
// Sets the main, sub and table heading from the first N texts of LINES (texts
// missing from LINES count as blank). IRESET != 0 restarts the page or sub
// page numbering.
void MAIHDG(std::span<const std::string_view> lines, int n, int ireset);
void SUBHDG(std::span<const std::string_view> lines, int n, int ireset);
void TABHDG(std::span<const std::string_view> lines, int n);
// New page unless N lines still fit (N = 0: always).
void CHGPAG(int n);
// The extended print module's new page: IMODE 0 no table heading, 1 table
// heading on a new page, 2 also now when no new page is needed.
void NEWPAG(int n, int imode);
// N > 0: skips N lines; N < 0: the next line printed is line -N.
void CHGLIN(int n);
// Writes TEXT(1:LEN) as one line with page control; characters beyond the
// end of TEXT count as blanks.
void WRLINE(std::string_view text, int len);
// As WRLINE with the whole field; blanks TEXT afterwards when the clear
// switch is set.
void WRLINE(FText text);
// The page length and the current line.
int GETNLP();
int GETLIN();
// Misuse report: three records on the program's output unit, then the
// application's wind-up, the walkback and the stop with exit code 1.
[[noreturn]] void ILLUSE(std::string_view name, std::string_view message, int value);

// Screen output: lines go to the print window instead of the print unit.
void WRSCR(std::string_view text, int len);
void WRSCR(FText text);
void CHGSCR(int n);
void NEWSCR(int n, int imode);

namespace prt {

// Where screen lines go: the print window of the environment. Each line
// arrives without trailing blanks, at least one character long. The default
// writes the line to the information channel of the output module.
using ScreenLineHook = std::function<void(std::string_view line)>;
// The Stop button of the print window: true while the reader has stopped
// the output. Stopped lines are dropped. The default never stops.
using StopButtonHook = std::function<bool()>;

// Installs a hook (an empty one restores the default); returns the old one.
ScreenLineHook SetScreenLineHook(ScreenLineHook hook);
StopButtonHook SetStopButtonHook(StopButtonHook hook);
// Asks the Stop-button hook.
bool StopButtonPressed();

namespace tabris {

// Heading width mode: 1 page width 81 to 132, 2 up to 80, 3 wider.
void SetHeadingWidthMode(int mode);
int HeadingWidthMode();
// Sets the current line (the extended print module starts a screen
// printout at line 0).
void SetCurrentLine(int line);
// The longest main and sub heading text that the layout of the current
// width takes (negative when the width leaves no room).
int MainHeadingMax();
int SubHeadingMax();
// The form-feed character of page-break records.
char FormFeed();
// The print unit; 0 before the module has one.
int PrintUnit();
// The I/O status of the first line that could not be written to the print
// unit since the last call, the unit flushed first (0: every line reached
// the file); the record is cleared.
int TakeWriteStatus();

// State as before INIPRT (unit 0), hooks restored.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();

}  // namespace tabris
}  // namespace prt

// Version routine of the low-level print module (TABRIS).
void VERSION_8(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
