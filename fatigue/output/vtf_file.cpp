// VTF ContourPlot and CurvePlot files: opening and header, node and element
// blocks, scalar and geometry blocks.
#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/run.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/vtf.h"
#include "fatigue/output/vtf_internal.h"
#include "fatigue/run_store/lists.h"
#include "frame/superelements.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

using out::Line;

// This table runs parallel to kCodes in VtfParameterName, entry for entry, so a name added or
// moved here needs the same change there, and both have eleven entries.
constexpr const char* kParameterNames[11] = {
    "MAX STRESS", "MIN STRESS",    "STRESS AMPLITUDE", "STADYN FACTOR", "RETURN PERIOD",      "PROBABILITY LEVEL",
    "EXCEEDANCE", "WEIBULL SCALE", "WEIBULL SHAPE",    "STATIC STRESS", "MAX AMPLITUDE POINT"};

// Accepts blanks around a run of one to ten digits and nothing else, so a sign, an inner blank or
// an empty field fails. The ten-character limit keeps the sum well inside a long long. After a
// failure V may hold the digits read so far, so use it only when the result is true.
bool WholeNumber(std::string_view t, long long& v) {
  t = FTrimBoth(t);
  if (t.empty() || t.size() > 10) return false;
  v = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return false;
    v = 10 * v + (c - '0');
  }
  return true;
}

}  // namespace

// Reads the lines of FILE from its end back to the last geometry block
// (at most 8 MB back); the file must end with that block.
VtfTail ReadVtfTail(const std::string& file) {
  // The default ok = false is what each early return below hands back, so the caller sees every
  // unreadable or unexpected ending as the same refusal.
  VtfTail t;
  // Binary mode makes the seek offsets plain byte counts; the carriage returns it leaves in the
  // text are removed line by line below.
  std::ifstream in(file, std::ios::binary);
  if (!in) return t;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff room = 8 << 20;
  const std::streamoff from = std::max<std::streamoff>(0, size - room);
  in.seekg(from);
  std::string data(static_cast<size_t>(size - from), '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  if (!in) return t;
  std::vector<std::string_view> lines;
  std::string_view rest = data;
  // When the read starts inside the file, the first line is probably only the end of one, so it is
  // dropped up to its newline; with no newline at all nothing is left to search.
  if (from > 0) {  // drop the cut first line
    const size_t nl = rest.find('\n');
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  }
  // A newline at the very end of the file adds no empty last line: "a\nb\n" gives two lines. The
  // line count below relies on this, because it becomes the number of records to step back over.
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view l = rest.substr(0, nl);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  }
  // Searching from the end finds the last geometry block, the one that lists all element blocks of
  // the file.
  int g = -1;
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
    if (FTrim(lines[static_cast<size_t>(i)]) == "*GLVIEWGEOMETRY 1") {
      g = i;
      break;
    }
  const int n = static_cast<int>(lines.size());
  // The smallest whole block has five lines: the keyword, the name, the description, %ELEMENTS and
  // one line of ids.
  if (g < 0 || n - g < 5) return t;
  if (lines[static_cast<size_t>(g) + 1].rfind("%NAME", 0) != 0 ||
      lines[static_cast<size_t>(g) + 2].rfind("%DESCRIPTION", 0) != 0 ||
      FTrim(lines[static_cast<size_t>(g) + 3]) != "%ELEMENTS")
    return t;
  long long last = 0;
  int count = 0;
  for (int i = g + 4; i < n; ++i) {
    std::string_view l = FTrim(lines[static_cast<size_t>(i)]);
    // Full lines of ten ids end with a comma, the last line with an id.
    const bool last_line = i == n - 1;
    // The two conditions must differ: a line before the last one has to end with a comma, and the
    // last one must not. A list cut off after a full line, or text following the list, is refused
    // here.
    if (l.empty() || (l.back() == ',') == last_line) return t;
    if (!last_line) l.remove_suffix(1);
    while (!l.empty()) {
      const size_t c = l.find(',');
      long long v = 0;
      // An empty field, as in "1,,2", is not a number and makes the whole tail invalid.
      if (!WholeNumber(l.substr(0, c), v)) return t;
      last = v;
      ++count;
      l = c == std::string_view::npos ? std::string_view() : l.substr(c + 1);
    }
  }
  // The ids are expected to run 1, 2, 3 and so on, so the last id must equal the number of ids: a
  // list of 12 ids has to end in 12. OpenVtfFile rebuilds the list from that single number.
  if (count == 0 || last != count || last > 1000000) return t;
  t.last_block = static_cast<int>(last);
  // Counts the lines from the keyword to the end of the file. OpenVtfFile steps back exactly this
  // many records, which is why nothing may follow the block.
  t.geometry_lines = n - g;
  long long r = 0;
  // A scalar block ends with a line holding only its result id, and WriteVtfGeometry writes the
  // geometry block straight after it. That line therefore gives the highest result id without
  // reading the whole file.
  if (g > 0 && WholeNumber(lines[static_cast<size_t>(g) - 1], r) && r <= 100000000) {
    t.result_counter = static_cast<int>(r);
  } else {
    // No scalar block before the geometry block: the highest result id.
    std::ifstream all(file);
    std::string l;
    long long top = 0;
    // The keyword with its blank is nine characters long, so the number starts at offset 9. A file
    // without any result block leaves the counter at 0.
    while (std::getline(all, l))
      if (l.rfind("*RESULTS ", 0) == 0 && WholeNumber(std::string_view(l).substr(9), r)) top = std::max(top, r);
    t.result_counter = static_cast<int>(std::min<long long>(top, 100000000));
  }
  t.ok = true;
  return t;
}

namespace {

// Without a SECOND text the IOSTAT is put as a message of its own; with one it is attached after
// the file name and SECOND follows it.
void OpenError(std::string_view file, int ios, std::string_view second) {
  MSGPUT("Error return from OPENSQ when opening");
  MSGATX(0, " file");
  MSGATX(1, file);
  if (second.empty()) {
    MSGPUT("IOSTAT =");
    MSGAIN(1, ios);
  } else {
    MSGATX(1, "IOSTAT =");
    MSGAIN(1, ios);
    MSGPUT(second);
  }
  MSGUSE(2);
}

// Writes comment lines, each starting with #. The long-term part is added only when the long-term
// response is switched on and the VTF request is for it; otherwise the header ends after the
// fatigue points.
void Header(RunParameters& p, std::string_view kind, std::string_view points) {
  const int u = kVtfUnit;
  Line(u, "#");
  Line(u, "# Fatigue check results");
  Line(u, "# =====================");
  Line(u,
       "# Program        : " + std::string(p.program_name.view()) + "  " + std::string(p.program_description.view()));
  Line(u, "# Program id     : " + std::string(p.program_version.view()));
  std::string date(p.program_date.view());
  // A one-digit day comes with a leading blank, which is turned into a zero to keep the column
  // filled.
  if (date[0] == ' ') date[0] = '0';
  Line(u, "# Release date   : " + date);
  if (FEqual(kind, "ContourPlot")) {
    // The run label is taken from the current run name only while that run is being computed. When
    // stored runs are printed, the label already in vtf_text_1 has to stay, since it names the
    // stored run.
    if (VtfForNextRun(p)) p.vtf_text_1.set(FTrimBoth(p.run_name.view()));
    Line(u, "# Run name       : " + std::string(p.vtf_text_1.view()));
  }
  Line(u, "# Run date       : " + FPadded(out::Today(), 11) + "  " + out::Now());
  Line(u, "# Fatigue points : " + out::PointsText(points));
  Line(u, "#");
  if (!(p.lt_response_switch && p.vtf_switches[kVtfLongTerm])) return;
  // Probability level and return period each have their own fit switch, so the mode has to be
  // looked at first.
  const bool weibull = p.lt_vtf_probability_mode ? p.lt_probability_weibull_fit : p.lt_return_weibull_fit;
  Line(u, std::string("# Long term distribution fit : ") + (weibull ? "Weibull fit" : "Numerical fit"));
  const std::string comp(CurrentComponent(p));
  std::string ctext;
  if (comp == "Sp1")
    ctext = "Sp1 - Maximum principal stress";
  else if (comp == "Sp2")
    ctext = "Sp2 - Intermediate principal stress";
  else if (comp == "Sp3")
    ctext = "Sp3 - Minimum principal stress";
  else if (comp == "Seq")
    ctext = "Seq - Equivalent stress";
  else
    ctext = comp + (p.lt_global_system ? " - global (superelement system)" : " - local (KIN file system)");
  Line(u, "# Stress component           : " + ctext);
  Line(u, std::string("# SCF factors                : ") + (p.lt_scf_applied ? "Applied" : "Not applied"));
  Line(u, std::string("# Static stresses            : ") + (p.lt_static_included ? "Included" : "Not included"));
  // The exponent is printed as negative whichever sign it was stored with: 8 and -8 both give -8.
  if (p.lt_vtf_probability_mode)
    Line(u, "# Probability level          : " + out::PrettyLeft(-std::abs(p.lt_vtf_exponent), 8, 9));
  else
    Line(u, "# Return period (years)      : " + out::PrettyLeft(p.lt_vtf_return_period, 8, 9));
  // The explanations below are added by code number to the name from VtfParameterName; a code
  // without one prints its name alone, and an unknown code prints an empty name.
  std::string par(VtfParameterName(p.vtf_parameter));
  switch (p.vtf_parameter) {
    case 18: par += "       (= static + stress ampitude)"; break;
    case 19: par += "       (= static - stress ampitude)"; break;
    case 21: par += "       (= Max stress / static. Print limit on 1000)"; break;
    case 22: par += "  (= in years)"; break;
    case 23: par += "  (= absolute value)"; break;
    default: break;
  }
  Line(u, "# Parameter printed          : " + par);
  Line(u, "# Wave direction             : " + std::string(p.vtf_direction_text.trimmed()));
  Line(u, "#");
}

}  // namespace

// Finds the position of CODE in kCodes and returns the name at the same position: code 4 stands
// eighth and gives WEIBULL SCALE. An unknown code gives an empty text, not an error.
std::string_view VtfParameterName(int code) {
  static const int kCodes[11] = {18, 19, 20, 21, 22, 23, 24, 4, 5, 25, 26};
  for (int i = 0; i < 11; ++i)
    if (kCodes[i] == code) return kParameterNames[i];
  return "";
}

bool VtfForNextRun(const RunParameters& p) { return p.vtf_requested && !p.vtf_print_in_progress; }

// The run's own component comes first, and the first chosen one serves when that is blank. The
// result is a view, not a copy, so take a copy if the parameters may change while it is in use.
std::string_view CurrentComponent(const RunParameters& p) {
  return !p.vtf_run_component.trimmed().empty() ? p.vtf_run_component.trimmed() : p.vtf_chosen_components[0].trimmed();
}

// Four heading lines plus one line for every ten ids begun: 1 to 10 ids give 5 lines and 11 ids
// give 6. It has to agree with the layout WriteVtfGeometry writes.
int GeometryLines(int count) { return (count - 1) / 10 + 5; }

}  // namespace sf

// STATUS works both ways. On entry NEW asks for a fresh file and other values ask to append; on a
// normal return it tells which of NEW or APPEND was done, and WriteVtfModel uses that to decide
// whether the nodes must be written. After a refused name, a failed open of the VTF file or a bad
// file ending it is UNKNOWN.
void sf::OpenVtfFile(const Run& run, FText status, std::string_view kind, std::string_view points, int& ierr,
                     std::string_view own) {
  RunParameters& p = run.par;
  ierr = 0;
  // The file NAME; else the one the run's VTF options name in full (the
  // define or print request that set them); else the settings' file.
  const std::string ext = "." + std::string(FCut(FTrim(TextSetting("VTF FIL EXT ", 11)), 10));
  std::string file;
  if (!own.empty())
    file = std::string(FTrim(own)) + ext;
  else if (!p.vtf_file_name.trimmed().empty())
    file = p.vtf_file_name.trimmed();
  else
    file =
        std::string(FTrim(TextSetting("VTF FIL PRFX", 72))) + std::string(FTrim(TextSetting("VTF FIL NAME", 72))) + ext;
  // The full name is kept, extension included, so a later call without OWN comes back to the same
  // file through the second branch and adds no second extension.
  p.vtf_file_name.set(file);
  const bool contour = FEqual(kind, "ContourPlot");
  if (!out::FileNameOk(file, 72, "The VTF file name")) {
    ierr = 1;
    status.assign("UNKNOWN");
    return;
  }
  // The request is saved first, because STATUS is overwritten before the function returns.
  const bool asked_new = FEqual(status.view(), "NEW");
  if (asked_new) {
    // The unit may still be connected to an earlier file, so it is closed before a new one is
    // opened on it. If that fails, the counters and the block list are left as they were.
    const int cs = rt::CloseUnit(kVtfUnit);
    if (cs != 0) {
      ierr = cs;
      return;
    }
    // The counters are, in order, the id of the current element block, the id of the last result
    // block and the number of geometry blocks written. They must start from zero together with the
    // list of element blocks, or a new file would refer to blocks it does not hold.
    p.vtf_counters = {0, 0, 0};
    p.vtf_element_blocks.clear();
  }
  std::string effective = asked_new ? "NEW" : "APPEND";
  int ios = 0;
  BROPEN(kVtfUnit, "", file, "", effective, "FORMATTED", ios);
  // A missing file is the one append failure that is let through; it goes on to the next step and
  // is created there.
  if (ios != 0 && !asked_new && ios != rt::kIoFileNotFound) {
    // An existing file that cannot be appended to is never started anew.
    OpenError(p.vtf_file_name.trimmed(), ios, "");
    ierr = ios;
    status.assign("UNKNOWN");
    return;
  }
  // Reached when NEW could not be opened as such, or when the file to append to does not exist.
  // UNKNOWN accepts either an existing or an absent file.
  if (ios != 0) {
    BROPEN(kVtfUnit, "", file, "", "UNKNOWN", "FORMATTED", ios);
    if (ios != 0) {
      OpenError(p.vtf_file_name.trimmed(), ios, "");
      ierr = ios;
      status.assign("UNKNOWN");
      return;
    }
    // From here the file counts as new even if appending was asked for, so it gets the VTF
    // heading, restarted counters and, through the returned status, its own nodes.
    effective = "NEW";
    p.vtf_counters = {0, 0, 0};
    p.vtf_element_blocks.clear();
  }
  // Only a contour plot has blocks that refer to each other by number, so a curve plot is appended
  // to without this check. The name is asked from the unit, which gives the file really opened.
  if (effective == "APPEND" && contour) {
    const VtfTail t = ReadVtfTail(rt::InquireUnit(kVtfUnit).file);
    if (!t.ok) {
      // The unit is closed before anything has been written to it, so the existing file keeps its
      // contents.
      rt::CloseUnit(kVtfUnit);
      MSGPUT("The VTF file");
      MSGATX(1, p.vtf_file_name.trimmed());
      MSGATX(1, "does not end with a geometry block; nothing is appended and the file is left as it is.");
      MSGUSE(2);
      ierr = 1;
      status.assign("UNKNOWN");
      return;
    }
    // Numbering goes on from the old file: with a last block of 3, WriteVtfModel raises the
    // counter and writes element block 4. Result ids continue in the same way.
    p.vtf_counters[0] = t.last_block;
    p.vtf_counters[2] = t.last_block;
    p.vtf_counters[1] = t.result_counter;
    p.vtf_element_blocks.resize(static_cast<size_t>(t.last_block));
    // ReadVtfTail accepts only a list whose last id equals its length, so the ids 1 to last_block
    // restore it.
    for (int i = 0; i < t.last_block; ++i) p.vtf_element_blocks[static_cast<size_t>(i)] = i + 1;
    // Steps back over the old geometry block, one record a line, so that the new elements and
    // results take its place. WriteVtfGeometry later writes the block again with the longer list.
    for (int i = 0; i < t.geometry_lines; ++i) rt::BackspaceUnit(kVtfUnit);
  }
  out::TakeWriteError();
  if (effective == "NEW") {
    Line(kVtfUnit, "*VTF-1.00");
    Line(kVtfUnit, "*INTERNALSTRING 30001");
    Line(kVtfUnit, std::string(p.program_name.view()) + " " + std::string(p.program_version.view()));
  }
  Header(p, kind, points);
  p.vtf_value = 0;
  // Results for the second shell surface arrive element by element together with those of the
  // first, but must form a separate block. They are collected in a scratch file and copied behind
  // the first block by WriteVtfGeometry. vtf_values[0] is the request set by WriteVtfModel,
  // vtf_value tells that the scratch file is open, and vtf_values[1] counts its lines.
  if (p.vtf_values[0] != 0 && p.shell_present && contour) {
    BROPEN(kVtfSecondUnit, "", "", "", "SCRATCH", "FORMATTED", ios);
    if (ios != 0) {
      OpenError("(second-surface scratch file)", ios, "The file may be used by another program.");
      ierr = ios;
    } else {
      p.vtf_value = 1;
      p.vtf_values[1] = 0;
    }
  }
  status.assign(effective);
}

void SFVTFH(FText status, std::string_view kind, std::string_view points, int& ierr) {
  sf::OpenVtfFile(sf::CurrentRun(), status, kind, points, ierr);
}

// Opens the file and writes what the results refer to: the nodes, in a new file only, and then one
// element block for the run. Result blocks and WriteVtfGeometry come after it.
void sf::WriteVtfModel(const Run& run, std::string_view points, int& ierr) {
  RunParameters& p = run.par;
  ierr = 0;
  p.vtf_values[0] = 0;
  const std::string_view loc = FCut(points, 8);
  // Two surfaces are wanted only for shells with points on both sides, so a choice of BOTTOM or
  // TOP alone switches this off. It must be settled before OpenVtfFile, which decides by it
  // whether to open the scratch file.
  if (p.shell_present && (FEqual(loc, "STRS-PNT") || FEqual(loc, "SURF-PNT") || FEqual(loc, "CORN-PNT")) &&
      !(p.element_side == "BOTTOM") && !(p.element_side == "TOP"))
    p.vtf_values[0] = 1;
  FField status(20, p.vtf_switches[kVtfNewFile] ? "NEW" : "OLD");
  OpenVtfFile(run, status, "ContourPlot", points, ierr);
  if (ierr != 0) return;
  // Tests the status OpenVtfFile returned, not the one asked for: a missing file opened with OLD
  // comes back as NEW and needs its nodes too.
  if (FEqual(status.view(), "NEW")) {
    SFVTFP(ierr);
    if (ierr != 0) return;
  }
  // Raised before the elements are written, because WriteVtfElements and the result blocks use it
  // as the id of this block.
  ++p.vtf_counters[0];
  WriteVtfElements(run, 2, ierr);
}

void SFVTFM(std::string_view points, int& ierr) { sf::WriteVtfModel(sf::CurrentRun(), points, ierr); }

namespace sf {

// One table is shared by the node and element writers, so a number read for the node block need
// not be read again for the elements.
NodeNumbers& Nodes() {
  static NodeNumbers n;
  return n;
}

int NodeNumbers::External(int internal) {
  // Internal numbers mean something only within one input file, so a change of generation empties
  // the table. The start value has all bits set so that the first call normally takes this path as
  // well.
  if (generation != kif::InputGeneration()) {
    external.clear();
    generation = kif::InputGeneration();
  }
  // A zero entry means not read yet, so only positive numbers are served from the table.
  if (internal >= 1 && internal <= static_cast<int>(external.size()) && external[static_cast<size_t>(internal - 1)] > 0)
    return external[static_cast<size_t>(internal - 1)];
  FileRecord r;
  const int st = r.Read("GNODE", {internal});
  if (st != 0 && st != kif::kLongerThanBuffer) return -1;
  const int ext = r.i(2);
  // The table grows up to the highest internal number met. The upper bound limits its memory; a
  // node beyond it is read from the file at each call.
  if (internal >= 1 && internal <= 50000000) {
    if (static_cast<int>(external.size()) < internal) external.resize(static_cast<size_t>(internal), 0);
    external[static_cast<size_t>(internal - 1)] = ext;
  }
  return ext;
}

}  // namespace sf

void SFVTFP(int& ierr) {
  using namespace sf;
  ierr = 0;
  int hie = 0;
  // The superelement number serves as the id of the node block. WriteVtfElements asks for it in
  // the same way and refers to it in its %NODES line, so the two must stay equal.
  FGSUPH(" ", hie, ierr);
  if (ierr != 0) return;
  Line(kVtfUnit, "*NODES " + std::to_string(hie));
  Line(kVtfUnit, "%WITH_ID");
  int n = 0, maxref[3] = {}, nref = 0, st = 0;
  GNRC73("GNODE", n, maxref, nref, st);
  // A failed count is treated as no nodes and so ends in the error at the bottom, not in a silent
  // empty block.
  if (st != 0) n = 0;
  int written = 0;
  FileRecord r;
  for (int i = 1; i <= n; ++i) {
    const int ext = Nodes().External(i);
    if (ext < 0) continue;
    const int cs = r.Read("GCOORD", {i});
    // These three codes mean that the node has no coordinate record, so it is left out. Another
    // failure ends the writing, except a record longer than the buffer, which is still used.
    if (cs == kif::kNoPointerTable || cs == kif::kOutsidePointerTable || cs == kif::kRecordEmpty) continue;
    if (cs != 0 && cs != kif::kLongerThanBuffer) {
      ierr = cs;
      return;
    }
    Line(kVtfUnit, out::Int(ext, 8) + " " + out::Sci(r.w(3), 16, 8) + " " + out::Sci(r.w(4), 16, 8) + " " +
                       out::Sci(r.w(5), 16, 8));
    ++written;
  }
  // The block heading is already in the file at this point; the error tells the caller not to go
  // on with elements that would have no nodes.
  if (written == 0) {
    MSGPUT("Error in SFVTFP: No nodes found");
    MSGUSE(0);
    ierr = 1;
  }
}

// Writes one element block: a heading that points to the node block, then the run's elements
// grouped by type, each group under its VTF keyword. The results are later written without element
// numbers, so this order is also the order the result lines rely on.
void sf::WriteVtfElements(const Run& fatigue_run, int, int& ierr) {
  RunParameters& p = fatigue_run.par;
  ierr = 0;
  if (VtfForNextRun(p)) p.vtf_text_1.set(FTrimBoth(p.run_name.view()));
  int hie = 0;
  FGSUPH(" ", hie, ierr);
  if (ierr != 0) return;
  const std::string run(p.vtf_text_1.trimmed());
  const std::string block = std::to_string(p.vtf_counters[0]);
  Line(kVtfUnit, "*ELEMENTS " + block);
  Line(kVtfUnit, "%NAME  \"Run " + run + "_" + block + "\"");
  Line(kVtfUnit, "%DESCRIPTION  \"Elements of run " + run + "\"");
  Line(kVtfUnit, "%NODES #" + std::to_string(hie));
  Line(kVtfUnit, "%WITH_ID");
  // The members the run's record lists, whichever run was made last.
  const std::vector<int> members = RunMembers(p.run_record, std::numeric_limits<int>::max());
  if (members.empty()) {
    MSGPUT("Print of element data to vtf file for run");
    MSGATX(1, run);
    MSGATX(0, ": No elements found");
    MSGUSE(2);
    ierr = -1;
    return;
  }
  const Fld typ = F("MEM.TYP"), con = F("MEM.CON");
  // The summary holds up to ten types: slots 44 to 53 have the type, 54 to 63 its VTF keyword slot
  // and 297 to 306 the number of members. For the second type these are slots 45, 55 and 298.
  const int ntypes = std::clamp(TypeSlot(p, 33), 0, 10);
  // FIRST is where the current type starts in the member list. With counts 4 and 6 the first type
  // covers entries 0 to 3 and the second 4 to 9.
  int first = 0;
  FileRecord r;
  for (int j = 1; j <= ntypes; ++j) {
    const int type = TypeSlot(p, 43 + j), k = TypeSlot(p, 53 + j), count = TypeSlot(p, 296 + j);
    // A type without a VTF keyword is not drawn, but its members still take up room in the list,
    // so FIRST has to move past them or all later types would be read from the wrong place.
    if (k < 1 || k > 10) {
      first += std::max(count, 0);
      continue;
    }
    int nnod = 0, es = 0;
    ELTNND(type, nnod, es);
    nnod = std::clamp(nnod, 0, 20);
    bool heading = false;
    for (int e = first; e < first + count && e < static_cast<int>(members.size()); ++e) {
      const int a = members[static_cast<size_t>(e)];
      // The type is checked against the member itself, so an empty entry or one of another type is
      // not written under the wrong keyword.
      if (a <= 0 || Int(typ, a) != type) continue;
      // The keyword waits for the first element really found, so a type without any leaves no
      // empty group.
      if (!heading) {
        Line(kVtfUnit, VtfKeywordOf(k));
        heading = true;
      }
      const std::vector<int> c = Ints(con, a, 1);
      const int st = c.empty() ? -1 : r.Read("GELMNT1", {c[0]});
      if (st != 0 && st != kif::kLongerThanBuffer) {
        ierr = -1;
        return;
      }
      std::string line = " " + out::Int(r.i(2), 8);
      int ext[20] = {};
      // All external numbers are collected in interface-file order before any is written, because
      // the VTF order may ask for a later node first. If NodeOrder gives 3 for position 2, the
      // second number written is ext[2].
      for (int n = 0; n < nnod; ++n) {
        ext[n] = Nodes().External(r.i(6 + n));
        if (ext[n] < 0) {
          ierr = -1;
          return;
        }
      }
      for (int n = 0; n < nnod; ++n) line += " " + out::Int(ext[NodeOrder(p, k, n + 1) - 1], 8);
      Line(kVtfUnit, line);
    }
    first += std::max(count, 0);
  }
}

void Sfvtfe(int mode, int& ierr) { sf::WriteVtfElements(sf::CurrentRun(), mode, ierr); }

// Writes the scalar block that names the latest results, if there is one, and then the geometry
// block that ends the file. For shells with two surfaces it is called with ISURF 2 and then 3: the
// first call writes only its scalar block, and the second adds the other surface and the geometry.
void sf::WriteVtfGeometry(const Run& run, int isurf, std::string_view points, int& ierr) {
  RunParameters& p = run.par;
  ierr = 0;
  const Fld irz = F("RUN.IRZ"), lrs = F("RUN.LRS");
  // The current setting is only the fallback. A stored run carries its own choice in the 79th
  // entry of RUN.LRS, where 0 means global; the third entry of RUN.IRZ gives the length, and it is
  // checked first since shorter records do not have that entry.
  bool global = p.lt_global_system;
  if (irz.ok && lrs.ok && p.run_record > 0) {
    const std::vector<int> sizes = Ints(irz, p.run_record, 4);
    if (sizes.size() >= 3 && sizes[2] >= 79) {
      const std::vector<int> l = Ints(lrs, p.run_record, sizes[2]);
      if (l.size() >= 79) global = l[78] == 0;
    }
  }
  int hie = 0;
  FGSUPH(" ", hie, ierr);
  if (ierr != 0) return;
  const std::string_view loc = FCut(points, 8);
  const bool mid = FEqual(loc, "MID-PLAN"), membrane = FEqual(loc, "MEMBRANE");
  const bool one_side = p.element_side == "BOTTOM" || p.element_side == "TOP";
  const std::string label = std::string(p.vtf_text_1.trimmed()) + "_" + std::to_string(p.vtf_counters[0]);
  const std::string comp = FPadded(std::string(CurrentComponent(p)) + (global ? "/Glb" : "/Loc"), 7);
  const bool prob = p.lt_vtf_probability_mode;
  const bool weib = prob ? p.lt_probability_weibull_fit : p.lt_return_weibull_fit;
  const std::string level = (prob ? " PrbLev=" + out::PrettyLeft(-std::abs(p.lt_vtf_exponent), 0, 20)
                                  : " RtnPrd=" + out::PrettyLeft(p.lt_vtf_return_period, 0, 20)) +
                            (weib ? " WeibFit" : " NumeFit");
  const bool per_sea = p.vtf_switches[kVtfPerSeaState];
  // The sea-state number or the wave-direction number, depending on what the part damage was asked
  // for.
  const std::string dirnum = std::to_string(per_sea ? p.output_choice[2] : p.vtf_direction);
  const std::string angle = out::PrettyLeft(p.output_choice_values[0], 3, 12);
  const std::string freq = out::PrettyLeft(p.output_choice_values[1], 5, 12);
  const int code = p.vtf_parameter;
  const std::string wavdir(FTrim(p.vtf_direction_text.view()));
  // Builds the name shared by the element and point results. Static stress, code 25, has no
  // probability level or return period in it, and the surface tag is added only where there is
  // one.
  auto long_term = [&](const std::string& tag) {
    static const std::pair<int, const char*> kWords[] = {
        {18, "MaxStress"},          {19, "MinStress"},    {20, "StrAmplitude"},     {21, "StaDynFactor"},
        {22, "ReturnPeriod(year)"}, {23, "ProbLevelExp"}, {24, "Exceedance"},       {4, "WeibScale"},
        {5, "WeibShape"},           {25, "StaticStress"}, {26, "MaxAmplitudePoint"}};
    std::string word;
    for (const auto& [c, w] : kWords)
      if (c == code) word = w;
    const bool plain = code == 5 && p.vtf_switches[kVtfPoint] && !p.vtf_switches[kVtfElement] && !p.shell_present;
    std::string s = (plain ? "" : "LtrPar: ") + word + "-" + std::string(FTrim(comp)) + (code == 25 ? "" : level) +
                    " WavDir=" + wavdir;
    if (!tag.empty()) s += " " + tag;
    return s;
  };
  std::string name, desc;
  // The id of the last result block opened by VtfBlock, which is the one the scalar block refers
  // to unless the two-surface case below lowers it.
  int id = p.vtf_counters[1];
  bool scalar = true;
  if (p.vtf_switches[kVtfElement]) {
    if (p.vtf_switches[kVtfLongTerm]) {
      desc = "Long Term Response. Element Fatigue Results";
      name = long_term("");
    } else {
      desc = "Element Fatigue Results. Accumulated Damage";
      static const std::pair<int, const char*> kNames[] = {
          {1, "AccuDam: MaxUsgFact Run "},     {2, "AccuDam: FatLife Run  "},
          {3, "AccuDam: StrCycle Run "},       {7, "AccuDam: ThickCorr Run "},
          {8, "AccuDam: Axial K-factor Run "}, {9, "AccuDam: Bending K-factor Run "},
          {10, "AccuDam: Shear K-factor Run "}};
      for (const auto& [c, t] : kNames)
        if (c == code) name = t;
      // The closing quote goes in before the padding, so it sits right behind the label; the test
      // for a quoted name further down then adds no second one.
      name += FPadded(label + "\"", 22);
    }
  } else if (p.vtf_switches[kVtfPoint]) {
    std::string tag;
    if (p.shell_present) tag = isurf == 3 ? "ShlTop" : mid ? "MidPln" : membrane ? "MidPlnMbr" : "ShlBot";
    const std::string tagged = tag.empty() ? "" : " " + tag;
    if (p.vtf_switches[kVtfAccumulated]) {
      desc = "Element Fatigue Point Results. Accumulated Damage";
      const char* word = code == 1 ? "UsgFact" : code == 2 ? "FatLife" : code == 3 ? "StrCycle" : "";
      name = std::string("AccuDam: ") + word + tagged + " Run " + FPadded(label + "\"", 22);
    } else if (p.vtf_switches[kVtfPartDamage]) {
      desc = per_sea ? "Element Fatigue Point Results. Part Damage Sea State"
                     : "Element Fatigue Point Results. Part Damage Wave Direction";
      const char* word = code == 11   ? "UsgFact"
                         : code == 12 ? "DamFrac"
                         : code == 13 ? "StrCycle"
                         : code == 17 ? "PrncpStr"
                                      : "";
      // The layouts differ by case. Without a shell tag, usage factor and damage fraction give the
      // direction number, whereas the general form at the end gives the wave angle.
      std::string mid_part;
      if (!per_sea && tag.empty() && code == 11)
        mid_part = std::string(word) + " WavDir " + dirnum + " Run";
      else if (!per_sea && tag.empty() && code == 12)
        mid_part = std::string(word) + " WavDir " + dirnum + " Run ";
      else if (per_sea && code == 11 && tag == "ShlTop")
        mid_part = "UsgFactor ShlTop SeaSta " + dirnum + " Run ";
      else if (per_sea && code == 12 && tag == "ShlBot")
        mid_part = "DamFrac ShlBot SeaSta " + dirnum + " ";
      else
        mid_part = std::string(word) + tagged + (per_sea ? " SeaSta " + dirnum : " WavDir " + angle) +
                   (code == 17 ? " Freq " + freq : "") + " Run ";
      name = "PartDam: " + mid_part + FPadded(label + "\"", 22);
    } else if (p.vtf_switches[kVtfLongTerm]) {
      desc = "Long Term Response. Element Fatigue Point Results.";
      name = long_term(tag);
    }
    if (isurf == 3 && !one_side) {
      // The second-surface result block into the file.
      if (p.vtf_value != 0) {
        rt::RewindUnit(kVtfSecondUnit);
        std::string l;
        for (int i = 0; i < p.vtf_values[1] && rt::ReadLine(kVtfSecondUnit, l) == 0; ++i)
          Line(kVtfUnit, std::string_view(l).substr(0, 120));
      }
    } else if (isurf == 2 && p.vtf_value != 0) {
      // Two result blocks were opened together and the counter stands at the second one. With
      // blocks 5 and 6 the call for ISURF 2 must name 5 and the call for ISURF 3 names 6.
      --id;
    }
  } else {
    scalar = false;
  }
  if (scalar) {
    // A name that ends in its run label carries the closing quote already.
    const bool quoted = !name.empty() && FTrim(name).back() == '"';
    std::string nl = "%NAME \"" + std::string(quoted ? FTrim(name) : std::string_view(name)) + (quoted ? "" : "\"");
    Line(kVtfUnit, "*GLVIEWSCALAR " + std::to_string(id));
    Line(kVtfUnit, nl.substr(0, 120));
    Line(kVtfUnit, ("%DESCRIPTION \"" + desc + "\"").substr(0, 120));
    Line(kVtfUnit, "%STEP 1");
    // Three places are used while the id fits; a wider one would come out as asterisks and is
    // written in full instead. ReadVtfTail reads this line to find the result counter, so it must
    // stay the last one before the geometry block.
    Line(kVtfUnit, out::Int(id, 3).find('*') == std::string::npos ? out::Int(id, 3) : std::to_string(id));
  }
  const bool first_of_two =
      p.vtf_switches[kVtfPoint] && p.shell_present && isurf == 2 && !mid && !membrane && !one_side;
  // The geometry block has to come after both scalar blocks, so the first call of the pair stops
  // here and the second writes it.
  if (first_of_two) return;
  Line(kVtfUnit, "*GLVIEWGEOMETRY 1");
  Line(kVtfUnit, "%NAME \"Superelement " + std::to_string(hie) + "\"");
  Line(kVtfUnit, "%DESCRIPTION \"Fatigue check model\"");
  Line(kVtfUnit, "%ELEMENTS");
  ++p.vtf_counters[2];
  // The run's element block joins the list once for each geometry block, so the block written here
  // names all element blocks of the file so far.
  p.vtf_element_blocks.push_back(p.vtf_counters[0]);
  const int n = static_cast<int>(p.vtf_element_blocks.size());
  // Ten ids a line, each followed by a comma except the very last, which gets a blank. ReadVtfTail
  // tests for exactly this, and 12 ids give lines of ten and two. An id too wide for its four
  // places is written in full after a blank.
  for (int first = 0; first < n; first += 10) {
    std::string l;
    for (int i = first; i < std::min(n, first + 10); ++i) {
      const std::string v = out::Int(p.vtf_element_blocks[static_cast<size_t>(i)], 4);
      l += (v.find('*') == std::string::npos ? v : " " + std::to_string(p.vtf_element_blocks[static_cast<size_t>(i)])) +
           (i == n - 1 ? " " : ",");
    }
    Line(kVtfUnit, l);
  }
}

void SFVTFG(int isurf, std::string_view points, int& ierr) {
  sf::WriteVtfGeometry(sf::CurrentRun(), isurf, points, ierr);
}
