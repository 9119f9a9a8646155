// Extended print module: paged tables of records on logical devices (print
// file ".LIS", separated-values file ".csv" with ";" separators, screen).
//
// Applications define their devices once, then per printout: PTSTRT, define
// (or reuse) a named table with heading lines and a record of numbered
// fields, activate it on the active device, put values into the fields of
// the current record and end each record. Every operation that has a status
// sets it to 0 first; a positive code k (1 to 126) or a negative code -k (-1
// to -9) has the message text that PTGMSG gives. Names of devices and tables
// are blank-padded texts of at most 10 characters, compared with letter case.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// ---- State, devices and messages ----

// Puts the module into its empty state; DUMPUNIT is the unit of the dump.
void PTINIT(int dumpunit, int& status);
// Program identification: heading line 1 "PROGRAM: system program version
// date" and a blank line 2, followed by NEXTRA (at most 4) of the EXTRA lines;
// the texts are also kept for the banner page of a new print file.
void PTPRID(std::string_view system, std::string_view program, std::string_view title, std::string_view version,
            std::string_view spare1, std::string_view spare2, std::string_view date, int nextra,
            std::span<const std::string_view> extra, int& status);
// Defines a device: TYPE 0 print file, 1 screen, 2 separated-values file. An
// existing name returns its number with status 95.
void PTDDEV(std::string_view name, int unit, int type, int& idev, int& status);
// Makes a device the active one.
void PTADEV(std::string_view name, int& idev, int& status);
// Page length and line width of a device (values of 0 or less are kept).
void PTSDEV(int idev, int nlpage, int width, int& status);
// Names the print file of a file device; it is opened at the next activation.
void PTSDFN(std::string_view name, std::string_view dir, std::string_view file, int& status);
// OPTION 0 closes the print file of device IDEV; any other closes them all.
void PTCLDV(int option, int idev, int& status);
// Unit of a device.
void PTGUNI(std::string_view name, int& unit, int& status);
// Message text of a status code, cut or blank-padded to TEXT.
void PTGMSG(int code, FText text);

// ---- Table definition ----

// Begins the definition of table NAME (declared length 1 to 10) with MODE 1
// absolute, 2 or 4 packed lines, 3 columns. An existing name returns its
// number with EXISTS 1 and opens no definition.
void PTDTAB(std::string_view name, int mode, int& table, int& exists, int& status);
void PTDELT(std::string_view name, int& status);
// Adds a table heading line (at most 10, of at most 1310 characters).
void PTTHDR(int table, std::string_view text, int& status);
// Begins the record definition (one line); PTSLIN sets 1 to 8 lines.
void PTBREC(int table, int& status);
void PTSLIN(int table, int nlines, int& status);
// Defines field FIELD (1, 2, 3 ... on each line) with its name (column
// heading), explanation (nomenclature) and type "I", "F", "E", "A", "DF" or
// "DE".
void PTDFLD(int table, int line, int field, std::string_view name, std::string_view expl, std::string_view type,
            int& status);
// Width and decimals of a field.
void PTFWID(int table, int line, int field, int width, int decimals, int& status);
// Ends the record definition and lays the record out.
void PTEREC(int table, int& status);
void PTETAB(int table, int& status);

// ---- Activation and headings ----

// Prepares the active device for a new printout.
void PTSTRT();
// Page-start option 0 to 3 of the next activations; STATUS is not touched.
void PTHMOD(int option, int& status);
// Activates a defined table on the active device and sets its headings; the
// first activation on a print device opens its file and writes the banner.
void PTATAB(std::string_view name, int& table, int& status);

// ---- Record output and page control ----

void PTPIVA(int table, int line, int field, int value, int& status);
void PTPRVA(int table, int line, int field, float value, int& status);
void PTPCVA(int table, int line, int field, std::string_view text, int& status);
// A free text at the place of a field of any type: MODE 1 within the field,
// 2 up to the end of the output line.
void PTPFTX(int table, int line, int field, std::string_view text, int mode, int& status);
// Ends the record: writes its lines.
void PTPEND(int table, int& status);
// Writes a free line.
void PTPLIN(int table, std::string_view text, int& status);
// Page break: 0 new page when the column headings do not fit, 1 new page
// with column headings, 2 as 0 and the column headings now when they fit.
void PTNPAG(int table, int option, int& status);
// Makes sure that NLINES lines remain on the page.
void PTRESV(int table, int nlines, int option, int& status);
// Column-heading option of a table (non-zero repeats them at page breaks).
void PTSMOD(int table, int value, int& status);
// True when the reader asked to stop the printout.
bool PTSTOP();
// Asks the screen pager what to do after a full screen.
void PTSEND(int& status);

// ---- Nomenclature ----

void PTNOMP(int table, int& status);
// Writes LABEL and TEXT wrapped to the device of the activation; INDENT and
// COLUMN are corrected in place. IACT names the activation entry (there is
// one). ".BR." breaks the line, ".SP." breaks it and adds a blank line.
void PTWTXT(int iact, std::string_view label, std::string_view text, int& indent, int& column, int mode, int& status);

// ---- State dump ----

// Writes the module state to "PTDUMP.DMP" in the current directory (an
// existing dump is kept: the next free name "PTDUMP.DMP.1", ... is taken).
void PTDUMP();

namespace prt {

// The pager of the environment, asked after a full screen page: 1 continue,
// 2 stop the printout, 0 skip the rest. The default answers 1.
using PagerHook = std::function<int()>;
// Installs a pager (an empty one restores the default); returns the old one.
PagerHook SetPagerHook(PagerHook hook);

// Reports that the print of table TABLE failed in ROUTINE with STATUS, by
// the module's text of the status (severity 2), and counts the failure of
// the command (runtime/system/failures.h).
void ReportFailure(std::string_view table, std::string_view routine, int status);
// Ends the output of a printout of TABLE: 0 when every line reached the
// print file; else the I/O status of the first line that did not, reported
// with its text (severity 2) and counted as a failed command. PTDELT of the
// activated table ends its output so.
int EndOutput(std::string_view table);

namespace tabrix {
// The empty state of PTINIT with no dump unit, pager restored.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace tabrix

}  // namespace prt

// Version routine of the extended print module (TABRIX).
void VERSION_7(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
