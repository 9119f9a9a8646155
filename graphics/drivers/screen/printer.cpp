/*
 * Prints the kernel's drawing into PNG or EPS files, one for each page with something on it.
 * DRVWPRN hands orders and control calls to a driver half, which keeps a DriverState and reaches
 * the printer half through the WinPrn functions. Those draw on one upright raster in the shared
 * Printer state, set up by WinPrnOpen from a configured entry. When a page ends, the raster is
 * turned, given its margins and written out. A close or a new job must follow the last drawing, or
 * its page reaches no file. HardcopyText sends plain lines down the same path.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/screen/drawing.h"
#include "graphics/drivers/screen/raster_driver.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/drivers/screen/winprn.h"
#include "graphics/kernel/driver_protocol.h"
#include "runtime/system/files.h"
#include "runtime/system/output.h"
#include "windowing/font.h"
#include "windowing/raster.h"

namespace scr {
namespace {

namespace fs = std::filesystem;

struct Page {
  int mm_w = 210, mm_h = 297;
};

// The printer entry's parts.
struct Entry {
  std::string name, driver, folder;
  bool eps = false;
  int dpi = 150;
  Page page;
};

// The state shared by the driver and the WinPrn functions. The drawing, the margins and the job
// number mean something only while a printer is open; the printed paths and the last page outlive
// the close.
struct Printer {
  std::string entry_override;
  std::vector<std::string> printed;
  win::Raster last;
  // Open printer.
  bool open = false;
  Entry entry;
  int orientation = 0;
  int rh = 0, rv = 0;  // page pixels
  int mx = 0, my = 0;  // margins
  int pen_factor = 1;
  ColourTable colours;
  win::Raster drawing;  // the drawing area, upright
  // Set by OnPage and cleared once the page is written; EndPage writes nothing while it is false.
  bool drawn = false;
  int job = 0, page = 0;
  // Driver.
  DriverState d;
  // The driver's own flag, apart from "drawn": at 0, the next new-page order starts a new job.
  int page_empty = 1;
};

Printer& P() {
  static Printer p;
  return p;
}

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// The length is tested before any character is read. Without the L the size is upright: "A3" gives
// 297 by 420 and "A3L" gives 420 by 297. On failure the page keeps its old size.
bool ParsePage(std::string_view t, Page& p) {
  static const int kSizes[6][2] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}, {148, 210}};
  if (t.size() < 2 || t.size() > 3 || (t[0] != 'A' && t[0] != 'a') || t[1] < '0' || t[1] > '5') return false;
  const bool landscape = t.size() == 3;
  if (landscape && t[2] != 'L' && t[2] != 'l') return false;
  p.mm_w = kSizes[t[1] - '0'][landscape ? 1 : 0];
  p.mm_h = kSizes[t[1] - '0'][landscape ? 0 : 1];
  return true;
}

// Splits and checks the entry; an empty text when it serves, else the reason.
std::string Parse(const std::string& text, Entry& e) {
  // An entry such as "Lab, eps:300:A3L, out" yields the name Lab, EPS at 300 dpi, a page of 420 by
  // 297 mm and the folder out. Fields after the third are ignored. E may be partly filled when a
  // reason is returned, so the caller must not use it then.
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    parts.push_back(
        Trim(std::string_view(text).substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (parts.size() < 3 || parts[0].empty() || parts[1].empty() || parts[2].empty())
    return "it needs a printer name, a driver and a folder";
  e.name = parts[0];
  e.driver = parts[1];
  e.folder = parts[2];
  std::vector<std::string> d;
  at = 0;
  for (;;) {
    const size_t colon = e.driver.find(':', at);
    d.push_back(e.driver.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  if (d[0] == "png" || d[0] == "PNG") {
    e.eps = false;
  } else if (d[0] == "eps" || d[0] == "EPS") {
    e.eps = true;
  } else {
    return "the driver is png or eps";
  }
  if (d.size() > 3) return "the driver is png or eps, its resolution and page";
  if (d.size() >= 2) {
    char* end = nullptr;
    const long dpi = std::strtol(d[1].c_str(), &end, 10);
    // The end pointer catches trailing characters, so "300x" is refused instead of being read as
    // 300.
    if (d[1].empty() || *end != '\0' || dpi < 10 || dpi > 1200) return "the resolution is 10 to 1200 dpi";
    e.dpi = static_cast<int>(dpi);
  }
  if (d.size() == 3 && !ParsePage(d[2], e.page)) return "the page is A0 to A5, with L for landscape";
  std::error_code ec;
  // The error code form reports a bad path as false instead of throwing.
  if (!fs::is_directory(e.folder, ec)) return "the folder " + e.folder + " does not exist";
  return {};
}

int Pixels(int mm, int dpi) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); }

// The next job number: past the highest of the folder's page files.
int NextJob(const std::string& folder) {
  // With "print-007-02.png" as the highest file the result is 8. A folder without page files, or
  // one that cannot be read, gives 1.
  int highest = 0;
  std::error_code ec;
  for (const fs::directory_entry& f : fs::directory_iterator(folder, ec)) {
    const std::string n = f.path().filename().string();
    int job = 0, page = 0;
    char ext[4] = {};
    if (std::sscanf(n.c_str(), "print-%d-%d.%3s", &job, &page, ext) == 3) highest = std::max(highest, job);
  }
  return highest + 1;
}

// The page as printed: the drawing area turned and placed inside the
// margins.
win::Raster Compose(const Printer& p) {
  // The page starts white, so the margins stay white even when colour 0 is another colour.
  win::Raster page(p.rh, p.rv, win::kWhite);
  const int h = p.drawing.height() - 1;
  for (int j = 0; j < p.drawing.height(); ++j) {
    for (int i = 0; i < p.drawing.width(); ++i) {
      // Back to the driver's coordinates, with y upward from the last row. At orientation 1 the
      // drawing's x then runs up the page, at -1 down it, and at 0 nothing is turned.
      const int x = i, y = h - j;
      int px = x + p.mx, py = p.rv - y - p.my;
      if (p.orientation == 1) {
        px = p.rh - y - p.mx;
        py = p.rv - x - p.my;
      } else if (p.orientation == -1) {
        px = y + p.mx;
        py = x + p.my;
      }
      page.Set(px, py, p.drawing.at(i, j));
    }
  }
  return page;
}

bool WriteEps(const win::Raster& r, int dpi, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Pixels to points: 1240 pixels at 150 dpi are 595.2 points. The integer bounding box is rounded
  // up to 596 so that it does not cut the image.
  const double w = r.width() * 72.0 / dpi, h = r.height() * 72.0 / dpi;
  char head[512];
  // The image fills a unit square scaled to the page size. The negative height in its matrix puts
  // the first raster row at the top, and each readhexstring call reads one row of three bytes a
  // pixel.
  std::snprintf(head, sizeof head,
                "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%Creator: VERGOL\n%%%%BoundingBox: 0 0 %d %d\n"
                "%%%%HiResBoundingBox: 0 0 %.3f %.3f\n%%%%Pages: 1\n%%%%EndComments\n"
                "gsave\n%.3f %.3f scale\n/row %d string def\n"
                "%d %d 8 [%d 0 0 -%d 0 %d] {currentfile row readhexstring pop} false 3 colorimage\n",
                static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), w, h, w, h, 3 * r.width(), r.width(),
                r.height(), r.width(), r.height(), r.height());
  out << head;
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  for (int y = 0; y < r.height(); ++y) {
    line.clear();
    for (int x = 0; x < r.width(); ++x) {
      const win::Pixel px = r.at(x, y);
      for (int c : {win::Red(px), win::Green(px), win::Blue(px)}) {
        line.push_back(kHex[c >> 4]);
        line.push_back(kHex[c & 15]);
        if (line.size() % 80 == 78) line.push_back('\n');
      }
    }
    line.push_back('\n');
    out << line;
  }
  out << "grestore\nshowpage\n%%EOF\n";
  // A stream stays failed after an error, so this one test also covers the writes before it.
  return static_cast<bool>(out.flush());
}

// Finishes the current page. Job 4, page 1 becomes print-004-01.png or .eps. A failed write is
// reported, but the page number still advances and the drawing is cleared, so that page is not
// tried again.
void EndPage() {
  Printer& p = P();
  if (!p.drawn) return;
  char name[40];
  std::snprintf(name, sizeof name, "print-%03d-%02d.%s", p.job, p.page, p.entry.eps ? "eps" : "png");
  const std::string path = (fs::path(p.entry.folder) / name).string();
  p.last = Compose(p);
  const bool ok = p.entry.eps ? WriteEps(p.last, p.entry.dpi, path) : win::WritePng(p.last, path);
  if (ok) {
    p.printed.push_back(path);
  } else {
    rt::OutputPut(rt::kChanError, "Printer " + p.entry.name + ": cannot write " + path + "\n");
  }
  p.drawn = false;
  ++p.page;
  // Uses the colour table as it is now, so a changed colour 0 becomes the background from the next
  // page on.
  p.drawing.Fill(p.colours(0));
}

// The number comes from the files in the folder, so a job that wrote no page leaves its number to
// the next one.
void StartJob() {
  Printer& p = P();
  p.job = NextJob(p.entry.folder);
  p.page = 1;
  p.drawn = false;
}

int Height() { return P().drawing.height() - 1; }

template <typename F>
void OnPage(F draw) {
  // Drawing reaches the raster through here, so that a closed printer ignores it and the page is
  // marked for writing.
  Printer& p = P();
  if (!p.open) return;
  draw(p.drawing);
  p.drawn = true;
}

// ---- Driver ----

const Surface kSurface = {WinPrnPolyline, WinPrnPolygon, WinPrnCellRow, WinPrnSetColours, WinPrnText};

void Open() {
  Printer& p = P();
  DriverState& d = p.d;
  gk::ControlPacket& c = gk::Control();
  c.w[4] = 4;
  c.w[5] = 289;
  c.w[6] = 35;
  const int charset = c.w[3] % 256;
  int iopt[15] = {};
  int lens[1] = {};
  char texts[1];
  gk::VXDOPT(iopt, 15, nullptr, 0, lens, texts, 1, 0);
  WinPrnSetParent(iopt[13], iopt[14]);
  int status = 0, width = 0, height = 0, mm = 0, colours = 0;
  WinPrnOpen(c.w[16], c.w[15], status, width, height, mm, colours);
  // The error waits in pending_error until control call 3 collects it; the rest of the driver
  // state is left as it was.
  if (status != 0) {
    d.pending_error = 234;
    return;
  }
  // The reset wipes the state, so the fields below, the charset among them, are filled in after
  // it.
  d = DriverState{};
  // The last pixel of each axis: the unit length spans the shorter one.
  d.hres = width - 1;
  d.vres = height - 1;
  d.hsize = mm;
  d.charset = charset;
  SetColourRange(d, colours);
  d.unit = static_cast<float>(std::min(d.hres, d.vres));
  // The unit length in metres, cut to whole millimetres: on a landscape A4 at 150 dpi, 295 * 1229
  // / 1743 gives 208, hence 0.208. The test avoids a division by zero.
  d.unit_size = d.hres > 0 ? std::trunc(static_cast<float>(mm) * d.unit / static_cast<float>(d.hres)) / 1000 : 0;
  Transform(d);
  // Makes the first new-page order start a job. Nothing has been drawn by then, so no file is
  // written and the job keeps its number.
  p.page_empty = 0;
  WinPrnDefaultFont();
  SetDefaultColours(d, kSurface, 15);
}

void Description() {
  const DriverState& d = P().d;
  const bool two = d.max_colour <= 1;
  // clang-format off
  const int words[25] = {0, 0, 10, 0, 0, 0, 0, 4, 1, 1, 1, 0, 33, 16, 1, 3, two ? 1 : 0, d.max_colour,
                         two ? 0 : 2, 2, 0, 0, 1, 4095, 1};
  // clang-format on
  const float e = d.unit;
  const float reals[6] = {
      e > 0 ? d.hres / e : 0, e > 0 ? d.vres / e : 0, 10000.0f, d.unit_size, e > 0 ? 1 / e : 0, 0.1f};
  Describe(words, reals);
}

void OrderCall() {
  Printer& p = P();
  DriverState& d = p.d;
  const gk::OrderPacket& o = gk::Order();
  // The low four bits hold the operation, the next four its class, and the rest an argument.
  const int w = o.w[gk::kOrderWord];
  const int op = w % 16;
  const int cls = (w % 256) / 16;
  if (op == 2) return;
  if (op == 8 && cls == 4) {
    if (w / 256 >= 255) return;
    // Each new page is a job of its own here, and an empty one is kept instead of starting
    // another.
    if (!p.page_empty) WinPrnNewJob();
    p.page_empty = 1;
    d.marker_half = -1;
    d.pen[0] = d.pen[1] = -1;
    return;
  }
  if (op == 10) {
    d.picture = w / 16;
    // A picture number below 1 ends the picture, so the line still being gathered has to be drawn
    // now.
    if (d.picture < 1) {
      FlushLine(d, kSurface);
      return;
    }
    if (!d.valid) Transform(d);
    d.line_type = 1;
    d.line_width = 0;
    d.colour = 1;
    return;
  }
  bool mark = false;
  // Only orders that leave a mark make the page count as used.
  SharedOrder(d, kSurface, o, mark);
  if (mark) p.page_empty = 0;
}

void ControlCall() {
  DriverState& d = P().d;
  gk::ControlPacket& c = gk::Control();
  switch (c.w[0] % 64) {
    case 0: Open(); break;
    case 1: Description(); break;
    case 3:
      // Handing over the error clears it, so it is reported once.
      c.w[1] = d.pending_error;
      d.pending_error = 0;
      break;
    case 7: FlushLine(d, kSurface); break;
    case 9:
      d.pending_error = 0;
      if (d.picture > 0) FlushLine(d, kSurface);
      break;
    case 10: TextExtent(d, kSurface, d.unit); break;
    default: break;
  }
}

}  // namespace

void SetPrinterEntry(const std::string& entry) { P().entry_override = entry; }

std::string PrinterEntry() {
  // The override wins over the ini file. Without either, ",,," has only empty fields, which Parse
  // refuses with a reason.
  if (!P().entry_override.empty()) return P().entry_override;
  char* v = IniGetString("windows", "device", "kalix.ini");
  std::string entry = v ? v : ",,,";
  std::free(v);
  return entry;
}

const std::vector<std::string>& PrintedFiles() { return P().printed; }

const win::Raster& LastPrintedPage() { return P().last; }

int PrinterPenFactor() { return P().open ? P().pen_factor : 1; }

void ResetPrinterForTests() { P() = Printer{}; }

// Returns the number of pages written, 0 if the printer cannot be opened. WinPrnOpen closes a
// printer that is already open, and the count starts after that, so its last page is not included.
int HardcopyText(const std::vector<std::string>& lines) {
  int status = 0, width = 0, height = 0, mm = 0, colours = 0;
  WinPrnOpen(1, 0, status, width, height, mm, colours);
  if (status != 0) return 0;
  Printer& p = P();
  const size_t before = p.printed.size();
  // The program font: 8 points, a fifth of its height as leading.
  const int font = std::max(1, static_cast<int>(std::lround(8.0 * p.entry.dpi / 72)));
  // At 150 dpi the font is 17 pixels and the step 17 + 3 = 20, so an upright A4 page, 1745 rows
  // high, holds 87 lines.
  const int step = font + std::max(1, font / 5);
  const int per_page = std::max(1, (height + 1) / step);
  win::TextStyle style;
  style.height = font;
  int row = 0;
  for (const std::string& line : lines) {
    // Tested before a line is drawn, so a text that exactly fills a page does not start another.
    // The last page is written by WinPrnClose.
    if (row == per_page) {
      EndPage();
      row = 0;
    }
    OnPage([&](win::Raster& r) { win::DrawText(r, line, 0, row * step + win::Ascent(font), win::kBlack, style); });
    p.drawn = true;
    ++row;
  }
  WinPrnClose();
  return static_cast<int>(p.printed.size() - before);
}

}  // namespace scr

using scr::P;

void WinPrnSetParent(int /*main_window*/, int /*instance*/) {}

// Opens the configured printer and reports the drawing area's last pixel on each axis. On failure
// the status is 234 and the other results are 0, but a printer that was open before has already
// been closed.
void WinPrnOpen(int colours, int orientation, int& status, int& width, int& height, int& mm, int& colour_max) {
  scr::Printer& p = P();
  if (p.open) WinPrnClose();
  const std::string text = scr::PrinterEntry();
  scr::Entry e;
  const std::string why = scr::Parse(text, e);
  if (!why.empty()) {
    rt::OutputPut(rt::kChanError, "Cannot open the printer \"" + text + "\": " + why + ".\n");
    status = 234;
    width = height = mm = colour_max = 0;
    return;
  }
  p.entry = e;
  const int sh = e.page.mm_w, sv = e.page.mm_h;
  p.rh = scr::Pixels(sh, e.dpi);
  p.rv = scr::Pixels(sv, e.dpi);
  p.orientation = 0;
  // The drawing is turned only when the paper does not already have the wanted shape: 1 asks for
  // upright, 2 for wide.
  if (orientation == 1 && sh > sv) p.orientation = 1;
  if (orientation == 2 && sh < sv) p.orientation = -1;
  const bool turned = p.orientation != 0;
  // One millimetre in whole pixels: for an upright A4 at 150 dpi, 1240 / 210 gives 5, leaving a
  // width of 1230. The 2 taken off mm below is the same margin on both sides.
  p.mx = turned ? p.rv / sv : p.rh / sh;
  p.my = turned ? p.rh / sh : p.rv / sv;
  width = (turned ? p.rv : p.rh) - 2 * p.mx;
  height = (turned ? p.rh : p.rv) - 2 * p.my;
  mm = (turned ? sv : sh) - 2;
  // Widens pens at high resolutions: A4 gives 1 at 150 dpi and 3 at 600 dpi.
  p.pen_factor = std::max(1, static_cast<int>(static_cast<double>(p.rh) / sh / 10 * 1.5));
  // A page of 24 bits a pixel: 256 colours, or the request + 1.
  int count = 256;
  // A request of 15 gives 16 colours and 0 gives 256; a request of 1 leaves only black and white.
  if (colours > 0) count = std::min(colours + 1, 256);
  p.colours.count = std::max(count, 2);
  p.colours.palette = colours >= 0 && p.colours.count >= 3;
  p.colours.Reset(0);
  // One more than the reported sizes, since width and height are themselves valid coordinates.
  p.drawing.Resize(width + 1, height + 1, p.colours(0));
  p.open = true;
  scr::StartJob();
  status = 0;
  colour_max = p.colours.count - 1;
}

void WinPrnDefaultFont() {}

void WinPrnClose() {
  scr::Printer& p = P();
  if (!p.open) return;
  // Must come before open is cleared and the raster dropped, because the last page is still in it.
  scr::EndPage();
  p.open = false;
  p.drawing = win::Raster();
}

void WinPrnNewJob() {
  if (!P().open) return;
  scr::EndPage();
  scr::StartJob();
}

void WinPrnPolyline(const int* x, const int* y, int n, const int pen[3]) {
  const std::vector<win::Point> pts = scr::Flip(x, y, n, scr::Height());
  // A width of 0 still draws one pixel, before the pen factor is applied.
  const int width = std::max(pen[2], 1) * P().pen_factor;
  scr::OnPage([&](win::Raster& r) { scr::DrawPen(r, pts, pen[1], width, P().colours(pen[0])); });
}

void WinPrnPolygon(const int* x, const int* y, int n, int colour, int mode) {
  const std::vector<win::Point> pts = scr::Flip(x, y, n, scr::Height());
  const win::Pixel fill = P().colours(colour);
  // Mode 1 outlines in the fill colour, so the edge does not show; other modes outline in colour
  // 0.
  scr::OnPage([&](win::Raster& r) { scr::DrawShape(r, pts, fill, mode == 1 ? fill : P().colours(0)); });
}

void WinPrnCellRow(int x, int y, const int* colours, int n) {
  const int py = scr::Height() - y;
  scr::OnPage([&](win::Raster& r) {
    // The mask keeps the index within the table, so the fixed negative colours do not apply to
    // cells: -1 reads entry 255.
    for (int i = 0; i < n; ++i) r.Set(x + i, py, P().colours.entries[colours[i] & 255]);
  });
}

void WinPrnSetColours(int first, const int* rgb, int count) { P().colours.Set(first, rgb, count); }

// The width is returned whether or not the text is drawn; with DRAW at 0 the page stays unmarked,
// so measuring does not produce a file.
int WinPrnText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int draw) {
  const scr::PlacedText placed = scr::PlaceText(chars, n, t, escapement, scr::Height());
  if (draw) {
    const win::Pixel colour = P().colours(t.colour);
    scr::OnPage([&](win::Raster& r) { win::DrawText(r, placed.text, placed.x, placed.y, colour, placed.style); });
  }
  return placed.width;
}

void DRVWPRN(int kind) {
  if (kind == gk::kCallOrder) scr::OrderCall();
  // The release writes the last page.
  if (kind == gk::kCallRelease) WinPrnClose();
  if (kind == gk::kCallControl) scr::ControlCall();
}
