// Kernel errors: the error signal, the short report, the boxed full text
// from the built-in table or the user's error-message file, and the fatal
// stop that closes every device before the program's wind-up.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace gk {

namespace {

// Characters 1-3 the error number (blank on continuation lines), character 4
// "+" when the message goes on in the next line, characters 5-63 the text.
constexpr const char* kMessages[] = {
    "001 End of medium - buffer limit exceeded.",
    "002 Buffer not initialized or buffer already initialized.",
    "003 No current buffer.",
    "004+No device.",
    "    Graphical output generated but no device is \"current\".",
    "005+Undefined device facility requested.",
    "    Driver cannot fulfil request.",
    "006 Segment reference not allowed for this device.",
    "007+Picture segment open.",
    "    The previous picture segment should be closed.",
    "008+No picture segment open.",
    "    Graphical output generated but no picture segment is open.",
    "009+Picture segment does not exist.",
    "    This is not a pseudo or retained segment.",
    "010+Picture segment already exist.",
    "    Identifier is used before.",
    "011+Illegal value of argument.",
    "    Argument outside allowable range.",
    "012 Illegal area - argument indicates illegal area.",
    "013 Illegal device number, unknown or not usable",
    "014 No background device has been selected.",
    "015+Undefined arithmetic operation.",
    "    Error in floating data.",
    "016 Stack error - too many nested levels or unmatched calls.",
    "017 String error - illegal character or control command.",
    "018 Too large array.",
    "019 System error. Contact system people.",
    "020 Illegal routine call. NITBUF and ALOBUF may not be mixed.",
    "021 System resources exceeded - some table has overflowed.",
    "022 Recursive picture segment reference in pseudo picture.",
    "023 Driver error. Contact system people.",
    "024 Unmatched calls - end before begin.",
    "025+Illegal command. Something is rotten in device independant",
    "    picture code.",
    "026+Inconsistend end of picture segment. Error when fetching",
    "   +picture segment from buffer or file. May be buffer crash",
    "    or overwritten buffer. Contact system people.",
    "027+Buffer inconsistency.",
    "    Buffer area crashed, overwritten etc.",
    "030+Library not initialized.",
    "    Attempt to use library file without NITLIB.",
    "031+Library already initialized.",
    "    Attempt to NITLIB a library twice.",
    "032+Too many libraries open",
    "    Max 4 library files allowed open.",
    "033 No current library.",
    "034+File access error.",
    "   +I/O on file that is not opened, or illegal access",
    "    (read/write not permitted).",
    "035 Unexpected I/O error - contact system people.",
    "036+Library not properly closed.",
    "   +May be inconsistency in the library file because it was not",
    "    closed in last run.",
    "037 Segment table full, cannot store more segments.",
    "038 Writing past end-of-file.",
    "039 Library file not compatible with current VRAX-F version.",
    "040 No tool active - infinite wait.",
    "041 Illegal class number - input tool does not exist.",
    "042 Too many tools enabled for event input.",
    "044+Tool enabled for event input.",
    "   +Tool used in request or sample mode, or tool to be enabled",
    "    is already set to event mode.",
    "045+Tool not enabled for event input.",
    "    Tool to be disabled from event mode was not enabled.",
    "046+Current event report is of illegal type.",
    "    Data in current event report is not of the requested type.",
    "047+No current event.",
    "    Event report data requested, but no current event.",
    "050+Singular transformation matrix.",
    "    Cannot invert the matrix.",
    "051+Too many vertices in hatched or patterned polygon.",
    "    Too 'large' polygon, polygon is closed.",
    "052+Degenerate polygon.",
    "    Cannot compute the polygon plane normal.",
    "053+Too complex polygon.",
    "   +Cannot hold all intersections between line through the",
    "    polygon and vertices. Internal table overflow.",
    "054 Internal error when scanconverting the polygon.",
    "061+Missing definition of axis.",
    "   +Both axes must be defined before drawing the axis",
    "    or plotting data.",
    "062+Illegal area dimensioning.",
    "    Illegal length of axis, page etc.",
    "063+No current axis.",
    "    Drawing axis, title, ticks, grids etc. without SELAX.",
    "064+No previous axis defined when drawing axis",
    "    \"next to previous\".",
    "065+Illegal angle for axis title. Axis title must be either",
    "    parallel or perpendicular (normal) to the axis.",
    "066+Pie chart not defined. PIEDEF must be called before using",
    "    the HACSEG and FILSEG routines.",
    "067+Too many blanked areas.",
    "   +Internal storage in the blanking system has overflowed.",
    "    Either too many points or too many areas added.",
    "068+Illegal option name.",
    "   +The text string given to select an option did not match",
    "    any of the legal choises.",
    "069+One axis must be discrete.",
    "    Some of the bar plotting routines requires a discrete axis.",
    "071+Too small working array.",
    "    Working array supplied to KORVATINE must be extended.",
    "072 No viewing transformation present.",
    "073 Illegal subarea - area or subarea have min length 2.",
    "074+No 3-D surface present.",
    "    Adding features without drawing a surface.",
    "075+Singular matrix for inversion.",
    "    Transformation matrix (VRAX-F + KORVATINE) is singular.",
    "076+Undefined points mismatch.",
    "    The same points must be undefined in two surfaces.",
    "090 HLHS module has not been initiated.",
    "091 Too many polygons added to HLHS module.",
    "092 Too many vertices added to HLHS module.",
    "093 Too many vertices in polygon  added to HLHS module.",
    "094+Too complex polygon in HLHS module.",
    "    Cannot hold all intersections between two polygons.",
    "095 Internal error when splitting HLHS polygon.",
    "096 Too many lines added to HLHS module.",
    "100 Device Window does not exist.",
    "101 Device Window already exists.",
    "102+Illegal Device Window. Attempt to close Device Window 1,",
    "    or a window not created by VRAX-F.",
    "103 Parent Device Window does not exist.",
    "104+Illegal reparent command.",
    "    A top-level window may not be reparented.",
    "105 Illegal Device Window identifier.",
    "106 Illegal operation for this type of Device Window.",
    "107 Referenced Device Window does not exist.",
};
// Adding or removing a row means changing this number. It also catches a missing comma, which
// would silently join two rows into one.
static_assert(std::size(kMessages) == 127);

// Error numbers whose full text names the argument and its value.
constexpr int kArgumentErrors[] = {9, 10, 11, 13, 22, 30, 31, 41, 44, 45};

// Limits the text part of a line only: VXELIN cuts the text first and then appends the number, so
// a line with an 8-digit field can reach 88 characters.
constexpr int kLineLength = 80;
constexpr int kFileLineLength = 80;

// Without a report hook VXERR calls VXEREP; without a stop hook a fatal error goes straight to the
// wind-up.
struct ErrorState {
  ErrorReport report = nullptr;
  FatalStop stop = nullptr;
  bool closing = false;  // inside the close of a fatal error
};

ErrorState& E() {
  static ErrorState e;
  return e;
}

// The hook receives the whole code, severity digit included. If it returns, the wind-up still ends
// the program.
[[noreturn]] void Stop(int code) {
  if (E().stop) E().stop(code);
  rt::WindUpAndExit();
}

void Line(std::string_view text) { VXELIN(text, 0, 0); }
// The value is right-aligned in eight columns, so the values of successive report lines end in the
// same column when their labels are equally long.
void Number(std::string_view text, int value) { VXELIN(text, value, 8); }

void Banner() {
  Line("");
  Line("  ****************************");
  Line("  *** VRAX-F Error message ***");
  Line("  ****************************");
  Line("");
}

// The message of error NUMBER from the user's file: true when found and
// printed. Lines longer than 80 characters are cut at 80.
bool FromFile(const std::string& number) {
  // Opened anew for each message, so the search starts at the top of the file. Binary mode leaves
  // carriage returns in the data; the reader below removes them.
  std::ifstream in(K().error_file, std::ios::binary);
  if (!in) {
    VXPMSG(" Could not open user supplied error message file", 0);
    return false;
  }
  // Reads one line and returns false only when the input ends with nothing collected, so a last
  // line without a newline still counts. Characters past the limit are read and dropped, which
  // leaves the stream at the start of the next line.
  auto read = [&](std::string& line) {
    line.clear();
    // Must be an int: EOF lies outside the range of character values, and a char could not tell
    // the two apart.
    int c;
    while ((c = in.get()) != EOF && c != '\n') {
      if (static_cast<int>(line.size()) < kFileLineLength) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return c != EOF || !line.empty();
  };
  std::string line;
  for (;;) {
    if (!read(line)) {
      if (in.bad()) VXPMSG(" Error when reading from user supplied error message file", 0);
      return false;
    }
    // The number arrives padded to three digits, so error 13 looks for a line starting with 013.
    // The first such line wins.
    if (line.size() >= 3 && line.compare(0, 3, number) == 0) break;
  }
  Banner();
  // Prints the line found, then each following line as long as the one just printed has + in
  // column 4. If the file ends in the middle of a message, what was printed still counts as found.
  for (;;) {
    // Text starts at column 5; a line of four characters or fewer prints as blank.
    Line("  " + (line.size() > 4 ? line.substr(4) : std::string()));
    if (line.size() < 4 || line[3] != '+') break;
    if (!read(line)) break;
  }
  Line("");
  return true;
}

// The message of error NUMBER from the built-in table: false when it has none.
bool FromTable(const std::string& number) {
  const int n = static_cast<int>(std::size(kMessages));
  for (int i = 0; i < n; ++i) {
    const std::string_view row = kMessages[i];
    // Continuation rows begin with blanks, so they cannot match a three-digit number.
    if (row.substr(0, 3) != number) continue;
    Banner();
    Line("  ** " + std::string(row.substr(4)));
    // Row j decides whether row j + 1 is printed. For 026 the + on the first row brings the second
    // and the + on the second brings the third; the blank in column 4 of the third ends the loop.
    // The test of j + 1 against n keeps a + on the last row from reading past the table.
    for (int j = i; j + 1 < n && row.size() > 3 && std::string_view(kMessages[j])[3] == '+'; ++j) {
      Line("     " + std::string(std::string_view(kMessages[j + 1]).substr(4)));
    }
    Line("");
    return true;
  }
  return false;
}

}  // namespace

void SetErrorReport(ErrorReport report) { E().report = report; }
void SetFatalStop(FatalStop stop) { E().stop = stop; }
// The value goes both to the report settings and to the running kernel. VXERPT reads the kernel's
// copy, and when it falls back to the short report it changes that copy alone.
void SetMessageLevel(int level) {
  Settings().level = level;
  K().message_level = level;
}
void SetErrorFile(std::string_view name) {
  Settings().file = std::string(name);
  K().error_file = std::string(name);
}
void SetMessageUnit(int unit) {
  Settings().unit = unit;
  K().message_unit = unit;
}
// Drops both hooks and the stored settings, but leaves the level, file and unit already copied
// into the kernel as they are.
void ResetErrors() {
  E() = ErrorState{};
  Settings() = ReportSettings{};
}

// Writes one report line. A digits value of 0 means text alone; otherwise the number is
// right-aligned in that many columns: -42 in 8 columns becomes five blanks and -42.
void VXELIN(std::string_view text, int number, int digits) {
  std::string line(text.substr(0, kLineLength));
  if (digits > 0) {
    // Widened before the sign is changed, because the lowest int has no positive counterpart in an
    // int.
    std::string num = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    if (number < 0) num.insert(num.begin(), '-');
    // A number that does not fit becomes asterisks, sign included: -42 in two columns prints **.
    // This also keeps the padding count below from going negative.
    if (static_cast<int>(num.size()) > digits) num.assign(static_cast<size_t>(digits), '*');
    line += std::string(static_cast<size_t>(digits) - num.size(), ' ') + num;
  }
  Kernel& k = K();
  int in = 0, out = 0;
  BRUNIT(2, in, out);
  // The sign of the message unit picks the targets: 0 writes to the output unit only, 6 to the
  // output unit and unit 6, and -6 to unit 6 only.
  if (k.message_unit >= 0) rt::WriteLine(out, line);
  if (k.message_unit != 0) {
    const int unit = k.message_unit < 0 ? -k.message_unit : k.message_unit;
    if (rt::WriteLine(unit, line) != rt::kIoOk) {
      rt::WriteLine(out, " Error when writing to user specified file");
      // Later lines then go to the output unit alone, so the failure is announced once and not for
      // every line.
      k.message_unit = 0;
    }
  }
}

// Prints the full report of a record laid out as number, routine, argument, severity, call number,
// value and version. Number -1 skips the message and prints only the calling routine's line.
// Status -1 means the number is out of range, has no text, or the routine has no name; in the last
// case the message itself may already be printed.
void VXEMSG(const int record[7], int& status) {
  status = 0;
  Kernel& k = K();
  const int number = record[0];
  if (number != -1) {
    char num[4];
    // Replacing an out-of-range number with 0 keeps the text at three digits plus the terminator,
    // which is all the array holds. That substitute is never looked up.
    std::snprintf(num, sizeof num, "%03d", number >= 0 && number <= 999 ? number : 0);
    const bool in_range = number >= 0 && number <= 999;
    bool done = false;
    if (in_range && !k.error_file.empty()) done = FromFile(num);
    // The user's file comes first; the built-in table serves when no file is set, it cannot be
    // opened or it lacks the number.
    if (!done && (!in_range || !FromTable(num))) {
      status = -1;
      return;
    }
  }
  const std::string_view name = RoutineName(record[1]);
  if (name.empty()) {
    status = -1;
    return;
  }
  Line((number == -1 ? "  * Called by routine    : " : "  * Routine giving error : ") + std::string(name));
  if (number == -1) return;
  Number("  * Severity code        :", record[3]);
  Number("  * Call no.             :", record[4]);
  // Error 13 is in the list and shows its argument and value; error 12 is not, and goes straight
  // on to the version line.
  for (int e : kArgumentErrors) {
    if (e != number) continue;
    Number("  * Argument no.         :", record[2]);
    Number("  * Value of argument    :", record[5]);
  }
  Number("  * VRAX-F version       :", record[6]);
  Line("");
}

// Level 1 prints the full report and level 0 the short one; other levels print nothing.
void VXERPT(const int record[7]) {
  Kernel& k = K();
  if (k.message_level == 1) {
    int status = 0;
    VXEMSG(record, status);
    // Lowering the level makes the short report follow at once, and later errors use it too until
    // the level is set again.
    if (status == -1) k.message_level = 0;
  }
  if (k.message_level == 0) {
    VXPMSG("**VRAX ERROR   ", record[0]);
    VXPMSG("* SEVERITY     ", record[3]);
    VXPMSG("* CALL NO.     ", record[4]);
    VXPMSG("* ROUTINE NO.  ", record[1]);
    VXPMSG("* ARGUMENT NO. ", record[2]);
    VXPMSG("* VALUE        ", record[5]);
    VXPMSG("**VRAX VERSION ", record[6]);
  }
}

}  // namespace gk

int VXERR(int code, int value) {
  using namespace gk;
  Kernel& k = K();
  // The last digit of the code is the severity: 134 gives error 13, severity 4. The report works
  // on this array, and its severity and value are read back afterwards.
  int record[7] = {code / 10, k.routine, k.argument, code % 10, k.counter, value, kVersion};
  const int severity = record[3];
  k.error = record[0];
  // With a picture open on a current device, the display is brought up to date before the report
  // appears. This is skipped while a fatal error is closing the devices.
  if (k.picture != 0 && k.cur_slot > 0 && !E().closing) VXCTRL(0, kCtlUpdate);
  if (E().report) {
    E().report(record);
  } else {
    VXEREP(record);
  }
  // An original severity of 4 stays fatal whatever the report leaves in the record. Severity 3 is
  // fatal only if the record still says 3 or more, so a report that lowers 3 to 2 lets the program
  // go on, while one that raises 2 to 3 stops it.
  const int worst = std::max(severity, record[3]);
  if (worst == 4 || (worst == 3 && record[3] >= 3)) {
    // A fatal error while every device is being closed lets the close go
    // on: the stop follows when it is done.
    if (E().closing) return record[5];
    {
      // The destructor lowers the flag even if the close is left by an exception. The enclosing
      // block ends before Stop, so the flag is already down when the stop hook runs.
      struct Closing {
        Closing() { E().closing = true; }
        ~Closing() { E().closing = false; }
      } closing;
      VXCLSA();
    }
    Stop(code);
  }
  // Not always the caller's value: it comes from the record, so a change made there during the
  // report reaches the caller.
  return record[5];
}
