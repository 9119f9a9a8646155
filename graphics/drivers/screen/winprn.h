// The printer layer of the printer driver: a virtual printer that makes
// every page a file. The printer entry is "NAME,DRIVER,FOLDER": DRIVER is
// png or eps, optionally followed by ":DPI" and ":PAGE" (A0 to A5, an L
// appended for landscape; default 150 dpi, A4), and FOLDER an existing
// folder. Page P of print job J is the file print-JJJ-PP.png (or .eps) in
// FOLDER; jobs are numbered past the highest present there.
//
// Coordinates handed in are pixels of the drawing area (the page less a
// 1-millimetre margin on each side) with y upward from its bottom.
#pragma once

#include <string>
#include <vector>

#include "graphics/drivers/screen/winscr.h"

void WinPrnSetParent(int main_window, int instance);
// Opens the printer and starts the first job. COLOURS: the colour request
// (above 0: that many colours + 1); ORIENTATION: 1 turns a landscape page,
// 2 a portrait page. Answers the status (0, or 234 when the printer cannot
// be opened), the drawing area's width and height in pixels less 1, its
// width in millimetres and the colour count - 1.
void WinPrnOpen(int colours, int orientation, int& status, int& width, int& height, int& mm, int& colour_max);
void WinPrnDefaultFont();
// Ends the page when anything was drawn on it, ends the job and releases
// the printer.
void WinPrnClose();
// Ends the page when anything was drawn on it and the job, and starts the
// next job.
void WinPrnNewJob();
void WinPrnPolyline(const int* x, const int* y, int n, const int pen[3]);
void WinPrnPolygon(const int* x, const int* y, int n, int colour, int mode);
void WinPrnCellRow(int x, int y, const int* colours, int n);
void WinPrnSetColours(int first, const int* rgb, int count);
int WinPrnText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int draw);

namespace scr {

// The printer entry in use instead of the profile's "device" entry of
// section [windows] of "kalix.ini" (empty: the profile's again).
void SetPrinterEntry(const std::string& entry);
// The printer entry in use (",,," when there is none).
std::string PrinterEntry();
// The page files written since the program started, in order.
const std::vector<std::string>& PrintedFiles();
// The last page written, as composed (tests).
const win::Raster& LastPrintedPage();
// The pen width factor of the open printer (1 when none is open).
int PrinterPenFactor();
// Prints the lines in the program font, as many a page as fit, as a job
// of its own; the pages printed (0 when the printer cannot be opened).
int HardcopyText(const std::vector<std::string>& lines);

}  // namespace scr
