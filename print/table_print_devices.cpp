/*
 * Holds the one State that the table routines share, and manages the output devices, the program
 * heading and the failure messages kept in or drawn from it. PTINIT comes first, because it drops
 * the registered devices. PTDDEV then registers a device, PTADEV makes it the active one and
 * PTSDFN names its print file, which is opened only when a table is activated. Routines hand back
 * a numeric status, 0 for success, and PTGMSG turns other codes into text, which ReportFailure
 * passes on to the message module.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/ftext.h"
#include "runtime/text/packed_text.h"

namespace prt::tabrix {
namespace {

// Messages 1 to 9 for the codes -1 to -9, then 10 to 135 for 1 to 126.
constexpr const char* kMessages[135] = {
    "Data base application is not implemented.",                     // -1
    "TABRIX module ERROR detected in routine PTPIVA",                // -2
    "TABRIX module ERROR detected in routine PTPIAR",                // -3
    "TABRIX module ERROR detected in routine PTPRVA",                // -4
    "TABRIX module ERROR detected in routine PTPRAR",                // -5
    "TABRIX module ERROR detected in routine PTPCVA",                // -6
    "TABRIX module ERROR detected in routine PTPCAR",                // -7
    "PTPEND has not been called since last output of data",          // -8
    "TABRIX module ERROR detected in routine PTPFTX",                // -9
    "Number of logical devices req. exceed number of available",     // 1
    "Requested logical device does not exist",                       // 2
    "There are too many text lines specified for program heading",   // 3
    "Table name length is out of range",                             // 4
    "Table mode is undefined",                                       // 5
    "Table name is a blank line",                                    // 6
    "Another table is under definition already",                     // 7
    "Table is not being defined",                                    // 8
    "No more lines available in table header",                       // 9
    "Text line is too long for text buffer",                         // 10
    "No more lines available in table leading text",                 // 11
    "Table can not be defined when another is in change status",     // 12
    "Table is not in change status",                                 // 13
    "No more lines available in nomenclature text",                  // 14
    "No such logical table number exists",                           // 15
    "No more text lines available in text buffer",                   // 16
    "Logical table number is not the one being defined",             // 17
    "Specified line does not exist in record for current table",     // 18
    "There is not room for another group definition",                // 19
    "No group exists with specified logical number",                 // 20
    "New group member is not on the same line as previous members",  // 21
    "Field sequential number is out of range",                       // 22
    "Fields are not in sequential order",                            // 23
    "One of the fields is already a member in a group",              // 24
    "Group name length is out of range",                             // 25
    "Unknown field type",                                            // 26
    "Group with specified name already exists",                      // 27
    "Record is already under definition",                            // 28
    "Record for current table has already been defined",             // 29
    "Specified number of lines in record is out of range",           // 30
    "Width of integer field is out of range",                        // 31
    "Unknown format specification for real value",                   // 32
    "Width of real field is out of range",                           // 33
    "Width of character field is out of range",                      // 34
    "Record is not under definition",                                // 35
    "Illegal wrap mode specified for lines in table record",         // 36
    "Specified line number is out of range",                         // 37
    "Number of lines for record has not been specified",             // 38
    "Specified line number does not exist in record",                // 39
    "Sequential field number is too large",                          // 40
    "A field can not have a sequential number less than one",        // 41
    "Specified sequential field number is already defined",          // 42
    "Specified sequential field is not the next in sequence",        // 43
    "No more fields available in buffer",                            // 44
    "Specified sequential field does not exist on specified line",   // 45
    "Field name has been specified previously",                      // 46
    "Field name length is out of range",                             // 47
    "",                                                              // 48
    "No more name fields available in buffer",                       // 49
    "",                                                              // 50
    "",                                                              // 51
    "",                                                              // 52
    "Field explanatory text is to long",                             // 53
    "Specified field adjustment method does not exist",              // 54
    "There is at least one line specified without any fields on",    // 55
    "Left adjustment within field can only be used for characters",  // 56
    "Centering of string can only be used for a character field",    // 57
    "Right adjustment within field can only be used for character",  // 58
    "Adjusted field can not be on the same line is ref. field",      // 59
    "Field can not be put in front of field in front of itself",     // 60
    "Field can not be put behind a field that is behind itself",     // 61
    "Device type is not screen (1) or file (0)",                     // 62
    "Invalid mode specification for table",                          // 63
    "All fields must have an absolute location for table mode 1",    // 64
    "Fields are overlapping each other for mode 1 table",            // 65
    "The 1:st field on the first line can not have a relative loc",  // 66
    "Too many decimals for field width",                             // 67
    "A chain of field dependencies can not be handled/positioned",   // 68
    "The absolute position for field is outside the table width",    // 69
    "Absolute field positioning can only be used for mode 1 table",  // 70
    "Relative positioning can only be used for a mode 1 table",      // 71
    "Logical table number is not the one being defined or changed",  // 72
    "No more logical dependencies can be specified (full buffer)",   // 73
    "Record has not been defined or is under definition",            // 74
    "Field is already member in a group",                            // 75
    "New group member is not a neighbour of an old group member",    // 76
    "Field is union member and can not be a member in a group",      // 77
    "Field is already a union member",                               // 78
    "Field is group member and can not be a member in a union",      // 79
    "A field can not make a union with itself",                      // 80
    "Field to build union with already has a previous field",        // 81
    "Field to build union with already has a next field",            // 82
    "Additional text lines in nomenclature can not have length 0",   // 83
    "Additional text lines in nomenclature can not be blank lines",  // 84
    "The table leading text line can not have the length zero",      // 85
    "The table leading text line can not be a blank line",           // 86
    "The table name text line can not be a blank line",              // 87
    "Specified table does not exist",                                // 88
    "Specified logical device does not exist",                       // 89
    "Field in selected table is wider than output device width",     // 90
    "Field could not be found on line in internal routine GLINE!!",  // 91
    "Logical device name can not be of length zero",                 // 92
    "Logical device name is too long",                               // 93
    "Logical device name can not be a blank line",                   // 94
    "Logical device already exists",                                 // 95
    "Requested text line is not stored in text buffer",              // 96
    "Text string in buffer is longer than supplied char. variable",  // 97
    "Call back function name length is out of range",                // 98
    "Call back function name is a blank line",                       // 99
    "Action argument in call to PTSEND is out of range",             // 100
    "Specified logical table has not been activated",                // 101
    "Text line 1 in call to PTWTXT is longer than output device",    // 102
    "Text line could not be wrapped",                                // 103
    "Line indentation can not be more than half the device width",   // 104
    "Routine PTPTXW can not be called with two blank lines",         // 105
    "A wrap position less or equal to zero can not be used",         // 106
    "Specified field is not of type integer",                        // 107
    "Number of transferred integers to PTPIAR is less than one",     // 108
    "Number of transf. integers to PTPIAR is more than nr. int.f.",  // 109
    "Number of transferred reals to PTPRAR is less than one",        // 110
    "Number of transf. reals to PTPRAR is more than nr.of real f.",  // 111
    "Number of transf. char. strings to PTPCAR is less than one",    // 112
    "Specified field is not of type real",                           // 113
    "Specified field is not of type character",                      // 114
    "Numb of tran. char. strings to PTPCAR is more than nr.chr.f.",  // 115
    "No device has been activated",                                  // 116
    "Device file name length is equal to zero",                      // 117
    "Selected device is not directed to a file",                     // 118
    "Error during close of old print file",                          // 119
    "Error during open of print file",                               // 120
    "No table defined with specified name",                          // 121
    "Error during output of KALIX header page to print file",        // 122
    "Line exists in table where no fields has been defined",         // 123
    "Logical dep. is allowed for integer & character fields only",   // 124
    "Logical device name does not exist",                            // 125
    "No logical device names exist",                                 // 126
};

// PTPRID overwrites the placeholders by offset, so this text and the numbers there must change
// together: S at 9 for 8, P at 18 for 9, V at 28 for 7 and the date at 36 for 11 characters.
constexpr std::string_view kHeadingTemplate = "PROGRAM: SSSSSSSS PPPPPPPPP VV.V-VV DD-MMM-YYYY";

// Device name check: 0, 92 (empty) or 93 (longer than 10 characters).
int CheckDeviceName(std::string_view name) {
  const int n = FUsedLength(name);
  if (n < 1) return 92;
  if (n > kNameWidth) return 93;
  return 0;
}

// Returns the device number, or 0 if no device has the name; that works because devices are
// numbered from 1 and slot 0 is not searched.
int FindDevice(std::string_view name) {
  // PTDDEV stores names padded to kNameWidth, so the key must be padded the same way to compare
  // equal.
  const std::string key = FPadded(name, kNameWidth);
  for (int i = 1; i <= St().ndevices; ++i) {
    if (St().dev[static_cast<size_t>(i)].name == key) return i;
  }
  return 0;
}

// The text from its first non-blank character up to its trimmed length.
std::string FromFirstNonBlank(std::string_view s) { return std::string(FTrimBoth(s)); }

// Reduces the outcome of the close to a module status: 0, or 119 for any I/O error, whose own
// number is not kept.
int CloseDevice(Device& d) {
  int ios = 0;
  BRCLPR(d.unit, ios);
  return ios == 0 ? 0 : 119;
}

}  // namespace

// The text buffers get their full length in blanks at once, because other code writes into them by
// column and relies on the positions being there.
State::State() {
  for (auto& p : prog) p.assign(kNameLength, ' ');
  for (auto& n : names) n.assign(kNameLength, ' ');
  for (auto& t : text) t.assign(kTextLine, ' ');
  for (auto& c : colhdr) c.assign(kLineBuffer, ' ');
  for (auto& r : rec) r.assign(kLineBuffer, ' ');
  bsystem.assign(8, ' ');
  bprogram.assign(9, ' ');
  btitle.assign(256, ' ');
  bversion.assign(8, ' ');
  bspare1.assign(8, ' ');
  bspare2.assign(131, ' ');
  bdate.assign(11, ' ');
}

// The State is built on the first call and lives until the program ends. Each caller gets the same
// object, so references to it stay valid even when PTINIT assigns a new value to it.
State& St() {
  static State s;
  return s;
}

// Goes further than PTINIT: the name and text buffers and the pager hook are lost too.
void ResetForTests() { St() = State(); }

// Copies the whole State now and returns a function that puts the copy back. The copy stays inside
// that function and is not used up, so it can be restored more than once.
std::function<bool()> SnapshotForTests() {
  return [kept = St()] {
    St() = kept;
    return true;
  };
}

}  // namespace prt::tabrix

namespace prt {

// Returns the hook that was set before, so that a caller can put it back later. PTINIT does not
// remove the hook.
PagerHook SetPagerHook(PagerHook hook) { return std::exchange(tabrix::St().pager, std::move(hook)); }

}  // namespace prt

using prt::tabrix::St;

void PTINIT(int dumpunit, int& status) {
  using namespace prt::tabrix;
  status = 0;
  State& s = St();
  // The name and text buffers keep their contents; only their counters and
  // bookkeeping start again.
  std::array<std::string, kMaxNames + 1> names = std::move(s.names);
  std::array<std::string, kMaxTextLines + 1> text = std::move(s.text);
  // The hook is carried over as well, so one installed before PTINIT stays in force.
  prt::PagerHook pager = std::move(s.pager);
  // Replaces every member, which is why the buffers and the hook have to be moved out before this
  // line and back in after it.
  s = State();
  s.names = std::move(names);
  s.text = std::move(text);
  s.pager = std::move(pager);
  s.dumpunit = dumpunit;
}

// Fills two separate sets of data: the heading lines in prog, which PTATAB sets as main headings
// on devices other than a screen, and the b fields for the banner of a new print file. The heading
// holds shorter pieces, such as 7 characters of the version against 8 for the banner.
void PTPRID(std::string_view system, std::string_view program, std::string_view title, std::string_view version,
            std::string_view spare1, std::string_view spare2, std::string_view date, int nextra,
            std::span<const std::string_view> extra, int& status) {
  using namespace prt::tabrix;
  status = 0;
  // Checked before anything is stored, so a refused call leaves the previous heading and banner as
  // they were.
  if (nextra > 4) {
    status = 3;
    return;
  }
  State& s = St();
  std::string line1 = FPadded(kHeadingTemplate, kNameLength);
  // Each piece is padded to exactly the length it replaces; otherwise the pieces after it would
  // move and the later offsets would miss.
  line1.replace(9, 8, FPadded(system, 8));
  line1.replace(18, 9, FPadded(program, 9));
  line1.replace(28, 7, FPadded(version, 7));
  line1.replace(36, 11, FPadded(date, 11));
  s.prog[0] = line1;
  for (size_t i = 1; i < s.prog.size(); ++i) s.prog[i].assign(kNameLength, ' ');
  for (int i = 0; i < nextra; ++i) {
    // If extra holds fewer entries than nextra says, the missing lines become blank instead of
    // being read past the end of the span.
    std::string_view t = i < static_cast<int>(extra.size()) ? extra[static_cast<size_t>(i)] : "";
    s.prog[static_cast<size_t>(i + 2)] = FPadded(t, kNameLength);
  }
  s.nprog = std::max(nextra, 0) + 2;
  s.bsystem = FPadded(system, 8);
  s.bprogram = FPadded(program, 9);
  s.btitle = FPadded(title, 256);
  s.bversion = FPadded(version, 8);
  s.bspare1 = FPadded(spare1, 8);
  s.bspare2 = FPadded(spare2, 131);
  s.bdate = FPadded(date, 11);
}

// Registers a device under a new name and returns its number in idev. Nothing is opened here, and
// the device is not made active; that takes PTADEV.
void PTDDEV(std::string_view name, int unit, int type, int& idev, int& status) {
  using namespace prt::tabrix;
  status = CheckDeviceName(name);
  if (status != 0) return;
  if (type < 0 || type > 2) {
    status = 62;
    return;
  }
  State& s = St();
  // A known name is an error, but idev still receives the number of the existing device, which
  // keeps its unit, type and sizes.
  if (int old = FindDevice(name); old != 0) {
    idev = old;
    status = 95;
    return;
  }
  if (s.ndevices >= kMaxDevices) {
    status = 1;
    return;
  }
  // Counted up before use, so the first device gets number 1 and 0 remains free to mean no device.
  idev = ++s.ndevices;
  Device& d = s.dev[static_cast<size_t>(idev)];
  d.name = FPadded(name, kNameWidth);
  d.unit = unit;
  d.type = type;
  d.open = 0;
  // Starting sizes only; PTSDEV can change them. Devices other than a screen take their page
  // length from GETNLP at this moment, so a later change there does not reach a device already
  // registered.
  if (type == kScreen) {
    d.width = 79;
    d.nlpage = 24;
  } else {
    d.width = 131;
    d.nlpage = GETNLP();
  }
}

// The chosen device stays active until the next successful call. On an error both the active
// device and idev are left as they were. PTATAB needs an active device and otherwise returns 116.
void PTADEV(std::string_view name, int& idev, int& status) {
  using namespace prt::tabrix;
  status = CheckDeviceName(name);
  if (status != 0) return;
  const int d = FindDevice(name);
  if (d == 0) {
    status = 89;
    return;
  }
  St().active = d;
  idev = d;
}

void PTGUNI(std::string_view name, int& unit, int& status) {
  using namespace prt::tabrix;
  status = CheckDeviceName(name);
  if (status != 0) return;
  // Told apart from an unknown name: 126 when no device is registered at all, 125 when there are
  // some but none with this name.
  if (St().ndevices == 0) {
    status = 126;
    return;
  }
  const int d = FindDevice(name);
  if (d == 0) {
    status = 125;
    return;
  }
  unit = St().dev[static_cast<size_t>(d)].unit;
}

// A width or page length of 0 or less leaves that value alone, so either one can be changed by
// itself. PTATAB reads both at each activation, so a table activated earlier keeps the layout it
// was given.
void PTSDEV(int idev, int nlpage, int width, int& status) {
  using namespace prt::tabrix;
  status = 0;
  if (idev < 1 || idev > St().ndevices) {
    status = 2;
    return;
  }
  Device& d = St().dev[static_cast<size_t>(idev)];
  // A width above kTextLine is cut down to it without an error status.
  if (width > 0) d.width = std::min(width, kTextLine);
  if (nlpage > 0) d.nlpage = nlpage;
}

// Names the print file for a device and closes the one it has open. The new file is not opened
// here: clearing open makes the next PTATAB on the device open it and print the banner.
void PTSDFN(std::string_view name, std::string_view dir, std::string_view file, int& status) {
  using namespace prt::tabrix;
  status = 0;
  const int idev = FindDevice(name);
  if (idev == 0) {
    status = 89;
    return;
  }
  Device& d = St().dev[static_cast<size_t>(idev)];
  // Returned directly and not through fail, because a device without a print file must not be
  // marked as failed.
  if (d.type != kFile && d.type != kSeparated) {
    status = 118;
    return;
  }
  // A failed definition leaves no print file on the device: later
  // activations report it (120) instead of writing to a closed unit.
  auto fail = [&](int code) {
    // With 119 the close has just been tried and did not work, so it is not repeated. With 117 the
    // file in use is still open and is closed here.
    if (d.open != 0 && code != 119) CloseDevice(d);
    d.open = 0;
    d.failed = true;
    status = code;
  };
  if (FUsedLength(file) < 1) {
    fail(117);
    return;
  }
  // The old file is closed before the names are replaced, and a failed close leaves the old names
  // in place.
  if (d.open != 0 && CloseDevice(d) != 0) {
    fail(119);
    return;
  }
  // Kept whole: a name cut short would put the print file somewhere else.
  d.dir = FromFirstNonBlank(dir);
  d.file = FromFirstNonBlank(file);
  // The extension follows from the device type and is kept apart from the file name; PTATAB passes
  // the two separately when it opens the file.
  d.ext = d.type == kSeparated ? ".csv" : ".LIS";
  d.open = 0;
  // Lifts the mark of an earlier failed call, so that PTATAB opens files on this device again.
  d.failed = false;
}

void PTCLDV(int option, int idev, int& status) {
  using namespace prt::tabrix;
  status = 0;
  State& s = St();
  // Option 0 closes the one device given by idev, whatever its type or open flag. With any other
  // option idev is ignored.
  if (option == 0) {
    if (idev < 1 || idev > s.ndevices) {
      status = 2;
      return;
    }
    status = CloseDevice(s.dev[static_cast<size_t>(idev)]);
    return;
  }
  for (int i = 1; i <= s.ndevices; ++i) {
    Device& d = s.dev[static_cast<size_t>(i)];
    // Screens and devices without an open print file are passed over.
    if ((d.type == kFile || d.type == kSeparated) && d.open == 1) {
      status = CloseDevice(d);
      // Stops at the first close that fails, so devices with higher numbers are not reached.
      if (status != 0) return;
    }
  }
}

// Handles every code: those without a message of their own, 0 among them, get a text that shows
// the number. Codes 48 and 50 to 52 have empty entries and give an empty text.
void PTGMSG(int code, FText text) {
  using prt::tabrix::kMessages;
  if (code >= -9 && code <= -1) {
    // The two ranges lie end to end in the table: -1 is entry 0, -9 is entry 8, 1 is entry 9 and
    // 126 is entry 134.
    text.assign(kMessages[-code - 1]);
  } else if (code >= 1 && code <= 126) {
    text.assign(kMessages[code + 8]);
  } else {
    // The text the message module would build from
    // "MESSAGE OUT OF RANGE, REQUESTED NR = $$$$$$$$$", made here so that a
    // message under construction is not disturbed.
    std::string line = "MESSAGE OUT OF RANGE, REQUESTED NR =          ";
    // The equals sign stands in column 36, so the number goes into the nine blank columns 38 to
    // 46, with one blank left between.
    BRITXT(FText(line), 38, 46, code);
    text.assign(line);
  }
}

namespace {
// Sends two lines, the place of the failure and then the reason, and counts the failure for the
// run. Shared by ReportFailure and EndOutput, which differ in where the reason comes from.
void ReportWhy(std::string_view table, std::string_view routine, std::string_view why) {
  MSGPUT("Print of table " + std::string(FTrim(table)) + " failed in " + std::string(routine) + ":");
  MSGPUT(why);
  // The 2 matches the two lines put just above.
  MSGUSE(2);
  rt::CountFailure();
}
}  // namespace

// For codes of the table routines, whose texts come from PTGMSG. Call it only for a real failure:
// it does not test for status 0 and would report and count that too.
void prt::ReportFailure(std::string_view table, std::string_view routine, int status) {
  FField why(60);
  PTGMSG(status, why);
  ReportWhy(table, routine, why.trimmed());
}

// Reports a write error picked up during output, if there is one, and returns its code; 0 means
// nothing was reported.
int prt::EndOutput(std::string_view table) {
  const int st = tabris::TakeWriteStatus();
  if (st != 0) {
    FField why(70);
    // The code is an I/O status and not one of the table module's own, so its text comes from
    // BRIOER instead of PTGMSG.
    BRIOER(st, why);
    ReportWhy(table, "WRLINE", why.trimmed());
  }
  return st;
}
