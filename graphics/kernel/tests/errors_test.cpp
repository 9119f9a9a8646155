// Error reports: the short report, the boxed full text of every built-in
// message, the user's error-message file, and the fatal stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"
#include "runtime/messages/messag.h"

namespace {

using gktest::FatalCode;

// Adds a way to cut the message text out of the full report. The report keeps growing during a
// test, so a test notes Report().size() before it provokes an error and passes that as the start.
class ErrorsTest : public gktest::KernelTest {
 protected:
  // Lines of the report after the box head (five lines), up to the blank line
  // that ends the message.
  std::vector<std::string> Message(size_t from = 0) {
    std::vector<std::string> r = Report();
    std::vector<std::string> out;
    // The head is a blank line, three lines that form the box and one more line, so the text
    // starts at from + 5. The size check also covers a report that is shorter than its head, which
    // yields an empty result.
    for (size_t i = from + 5; i < r.size() && !r[i].empty(); ++i) out.push_back(r[i]);
    return out;
  }
};

// One expected message, without the markers that the report puts before its lines; EveryFullText
// adds those itself.
struct Text {
  int number;
  std::vector<std::string> lines;
};

// Every built-in message as it stands, misspellings kept.
const Text kTexts[] = {
    {1, {"End of medium - buffer limit exceeded."}},
    {2, {"Buffer not initialized or buffer already initialized."}},
    {3, {"No current buffer."}},
    {4, {"No device.", "Graphical output generated but no device is \"current\"."}},
    {5, {"Undefined device facility requested.", "Driver cannot fulfil request."}},
    {6, {"Segment reference not allowed for this device."}},
    {7, {"Picture segment open.", "The previous picture segment should be closed."}},
    {8, {"No picture segment open.", "Graphical output generated but no picture segment is open."}},
    {9, {"Picture segment does not exist.", "This is not a pseudo or retained segment."}},
    {10, {"Picture segment already exist.", "Identifier is used before."}},
    {11, {"Illegal value of argument.", "Argument outside allowable range."}},
    {12, {"Illegal area - argument indicates illegal area."}},
    {13, {"Illegal device number, unknown or not usable"}},
    {14, {"No background device has been selected."}},
    {15, {"Undefined arithmetic operation.", "Error in floating data."}},
    {16, {"Stack error - too many nested levels or unmatched calls."}},
    {17, {"String error - illegal character or control command."}},
    {18, {"Too large array."}},
    {19, {"System error. Contact system people."}},
    {20, {"Illegal routine call. NITBUF and ALOBUF may not be mixed."}},
    {21, {"System resources exceeded - some table has overflowed."}},
    {22, {"Recursive picture segment reference in pseudo picture."}},
    {23, {"Driver error. Contact system people."}},
    {24, {"Unmatched calls - end before begin."}},
    {25, {"Illegal command. Something is rotten in device independant", "picture code."}},
    {26,
     {"Inconsistend end of picture segment. Error when fetching",
      "picture segment from buffer or file. May be buffer crash", "or overwritten buffer. Contact system people."}},
    {27, {"Buffer inconsistency.", "Buffer area crashed, overwritten etc."}},
    {30, {"Library not initialized.", "Attempt to use library file without NITLIB."}},
    {31, {"Library already initialized.", "Attempt to NITLIB a library twice."}},
    {32, {"Too many libraries open", "Max 4 library files allowed open."}},
    {33, {"No current library."}},
    {34, {"File access error.", "I/O on file that is not opened, or illegal access", "(read/write not permitted)."}},
    {35, {"Unexpected I/O error - contact system people."}},
    {36,
     {"Library not properly closed.", "May be inconsistency in the library file because it was not",
      "closed in last run."}},
    {37, {"Segment table full, cannot store more segments."}},
    {38, {"Writing past end-of-file."}},
    {39, {"Library file not compatible with current VRAX-F version."}},
    {40, {"No tool active - infinite wait."}},
    {41, {"Illegal class number - input tool does not exist."}},
    {42, {"Too many tools enabled for event input."}},
    {44,
     {"Tool enabled for event input.", "Tool used in request or sample mode, or tool to be enabled",
      "is already set to event mode."}},
    {45, {"Tool not enabled for event input.", "Tool to be disabled from event mode was not enabled."}},
    {46, {"Current event report is of illegal type.", "Data in current event report is not of the requested type."}},
    {47, {"No current event.", "Event report data requested, but no current event."}},
    {50, {"Singular transformation matrix.", "Cannot invert the matrix."}},
    {51, {"Too many vertices in hatched or patterned polygon.", "Too 'large' polygon, polygon is closed."}},
    {52, {"Degenerate polygon.", "Cannot compute the polygon plane normal."}},
    {53,
     {"Too complex polygon.", "Cannot hold all intersections between line through the",
      "polygon and vertices. Internal table overflow."}},
    {54, {"Internal error when scanconverting the polygon."}},
    {61, {"Missing definition of axis.", "Both axes must be defined before drawing the axis", "or plotting data."}},
    {62, {"Illegal area dimensioning.", "Illegal length of axis, page etc."}},
    {63, {"No current axis.", "Drawing axis, title, ticks, grids etc. without SELAX."}},
    {64, {"No previous axis defined when drawing axis", "\"next to previous\"."}},
    {65,
     {"Illegal angle for axis title. Axis title must be either", "parallel or perpendicular (normal) to the axis."}},
    {66, {"Pie chart not defined. PIEDEF must be called before using", "the HACSEG and FILSEG routines."}},
    {67,
     {"Too many blanked areas.", "Internal storage in the blanking system has overflowed.",
      "Either too many points or too many areas added."}},
    {68,
     {"Illegal option name.", "The text string given to select an option did not match", "any of the legal choises."}},
    {69, {"One axis must be discrete.", "Some of the bar plotting routines requires a discrete axis."}},
    {71, {"Too small working array.", "Working array supplied to KORVATINE must be extended."}},
    {72, {"No viewing transformation present."}},
    {73, {"Illegal subarea - area or subarea have min length 2."}},
    {74, {"No 3-D surface present.", "Adding features without drawing a surface."}},
    {75, {"Singular matrix for inversion.", "Transformation matrix (VRAX-F + KORVATINE) is singular."}},
    {76, {"Undefined points mismatch.", "The same points must be undefined in two surfaces."}},
    {90, {"HLHS module has not been initiated."}},
    {91, {"Too many polygons added to HLHS module."}},
    {92, {"Too many vertices added to HLHS module."}},
    {93, {"Too many vertices in polygon  added to HLHS module."}},
    {94, {"Too complex polygon in HLHS module.", "Cannot hold all intersections between two polygons."}},
    {95, {"Internal error when splitting HLHS polygon."}},
    {96, {"Too many lines added to HLHS module."}},
    {100, {"Device Window does not exist."}},
    {101, {"Device Window already exists."}},
    {102, {"Illegal Device Window. Attempt to close Device Window 1,", "or a window not created by VRAX-F."}},
    {103, {"Parent Device Window does not exist."}},
    {104, {"Illegal reparent command.", "A top-level window may not be reparented."}},
    {105, {"Illegal Device Window identifier."}},
    {106, {"Illegal operation for this type of Device Window."}},
    {107, {"Referenced Device Window does not exist."}},
};

TEST_F(ErrorsTest, EveryFullText) {
  // Guards the table: an entry lost in editing would otherwise just go untested.
  ASSERT_EQ(std::size(kTexts), 79u);
  // Level 1 selects the boxed full text; without it the head and message checks below would not
  // apply.
  gk::SetMessageLevel(1);
  for (const Text& t : kTexts) {
    const size_t from = Report().size();
    // The elements used elsewhere in these tests are the error number first, the argument number
    // third, the severity fourth and the version last. Only the number changes from pass to pass,
    // and it selects the text.
    const int record[7] = {t.number, 145, 1, 2, 17, 3, 9408};
    // Starts at a value other than 0, so the check proves that VXEMSG wrote its answer.
    int status = 9;
    // Called directly and not through VXERR, so all the texts can be printed in one run without a
    // device and without any stop on a severe error.
    gk::VXEMSG(record, status);
    EXPECT_EQ(status, 0) << t.number;
    const std::vector<std::string> r = Report();
    ASSERT_GE(r.size(), from + 5) << t.number;
    EXPECT_EQ(r[from], "");
    EXPECT_EQ(r[from + 1], "  ****************************");
    EXPECT_EQ(r[from + 2], "  *** VRAX-F Error message ***");
    EXPECT_EQ(r[from + 3], "  ****************************");
    std::vector<std::string> want;
    // The first line gets the marker of two blanks and two stars, and the further ones get five
    // blanks, so that the text lines up below it.
    for (size_t i = 0; i < t.lines.size(); ++i) want.push_back((i == 0 ? "  ** " : "     ") + t.lines[i]);
    EXPECT_EQ(Message(from), want) << t.number;
  }
}

TEST_F(ErrorsTest, FullReportNamesRoutineArgumentAndValue) {
  gk::SetMessageLevel(1);
  Open();
  // Font 200 is outside the range, which gives error 011 severity 3, packed as 113. The same 200
  // must come back as the value of the argument in the report.
  EXPECT_EQ(FatalCode([] { CFONT(200); }), 113);
  const std::vector<std::string> r = Report();
  // Counted from the end, because the number of text lines before this part differs between
  // messages. The first of the eight lines is left out of the comparison.
  const std::vector<std::string> tail(r.end() - 8, r.end());
  const std::vector<std::string> want = {"  * Routine giving error : CFONT",  //
                                         "  * Severity code        :       3", "  * Call no.             :       2",
                                         "  * Argument no.         :       1", "  * Value of argument    :     200",
                                         "  * VRAX-F version       :    9408", ""};
  EXPECT_EQ(std::vector<std::string>(tail.begin() + 1, tail.end()), want);
  // Error 008 names no argument.
  gk::SetMessageLevel(1);
  // Five head lines, two text lines and a blank put the routine at from + 8. Severity and call
  // number follow, and as the argument and value lines are missing the version comes at once, at
  // from + 11.
  const size_t from = Report().size();
  LINE3(0, 0, 0, 1);
  const std::vector<std::string> r2 = Report();
  EXPECT_EQ(r2[from + 8], "  * Routine giving error : LINE3");
  EXPECT_EQ(r2[from + 11], "  * VRAX-F version       :    9408");
}

TEST_F(ErrorsTest, UnknownNumberFallsBackToTheShortReportForGood) {
  gk::SetMessageLevel(1);
  // Tells the kernel which routine is running before VXERR is called by hand, as a library routine
  // would do on entry.
  gk::VXENTR(145, -1);
  // VXERR takes error * 10 + severity, so 552 is error 055 with severity 2, and the second
  // argument is the value shown in the report.
  VXERR(552, 7);  // no error 055 in the table
  std::vector<std::string> r = Report();
  // The short report is seven lines without a box, which is why the second one below starts at
  // index 7 and ends at 14.
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], "**VRAX ERROR         55");
  EXPECT_EQ(r[5], "* VALUE               7");
  VXERR(82, 0);  // a known one now also in the short form
  r = Report();
  ASSERT_EQ(r.size(), 14u);
  EXPECT_EQ(r[7], "**VRAX ERROR          8");
  EXPECT_EQ(r[8], "* SEVERITY            2");
}

TEST_F(ErrorsTest, OtherLevelsReportNothing) {
  gk::SetMessageLevel(2);
  Open();
  // Error 008 has severity 2, so the program goes on; level 2 only suppresses the text, and the
  // empty report proves that the full and the short form are both silent.
  LINE3(0, 0, 0, 1);
  EXPECT_TRUE(Report().empty());
}

TEST_F(ErrorsTest, UserMessageFile) {
  const std::string file = dir_.file("errors.txt");
  {
    // The inner block ends the stream's life, which writes the file out before the kernel reads
    // it. In each line the first three columns hold the error number and the fourth a plus sign if
    // another line follows. The third line of 008 has none, so the one after it is not printed.
    std::ofstream out(file);
    out << "009 Not ours\n"
        << "008+Our own text, " << std::string(90, 'x') << "\n"
        << "   +second line\n"
        << "    third and last\n"
        << "    not printed\n";
  }
  gk::SetMessageLevel(1);
  gk::SetErrorFile(file);
  Open();
  LINE3(0, 0, 0, 1);
  // A file line counts up to column 80. Four columns go to number and plus sign and 14 to the
  // words before the filler, which leaves 80 - 18 = 62 of the 90 x. User text is set in by two
  // blanks and has no stars.
  const std::vector<std::string> want = {"  Our own text, " + std::string(80 - 18, 'x'), "  second line",
                                         "  third and last"};
  EXPECT_EQ(Message(), want);
  // A number the file lacks comes from the built-in table.
  const size_t from = Report().size();
  BGNPIC(1);
  // Segment 1 is still open, which raises error 007. The file has no entry for it.
  BGNPIC(2);
  EXPECT_EQ(Message(from), (std::vector<std::string>{"  ** Picture segment open.",
                                                     "     The previous picture segment should be closed."}));
  // A file that cannot be opened: one line, then the built-in text.
  gk::SetErrorFile(dir_.file("missing.txt"));
  const size_t from2 = Report().size();
  // A segment is still open from above, so this raises error 007 again.
  BGNPIC(3);
  const std::vector<std::string> r = Report();
  EXPECT_EQ(r[from2], " Could not open user supplied error message file       0");
  // The line about the missing file comes before the box and shifts everything by one: the text is
  // at 6 instead of 5.
  EXPECT_EQ(r[from2 + 6], "  ** Picture segment open.");
}

TEST_F(ErrorsTest, LinesAlsoToTheUserUnit) {
  const std::string file = dir_.file("copy.txt");
  rt::UnitOpen spec;
  spec.file = file;
  // The kernel does not open the user unit itself; the caller must have done so before the first
  // report.
  ASSERT_EQ(rt::OpenUnit(41, spec), rt::kIoOk);
  gk::SetMessageLevel(1);
  // The sign chooses the target: a negative number sends the report to that unit alone, and a
  // positive one, as with 42 below, to the output unit as well.
  gk::SetMessageUnit(-41);  // the user unit only
  Open();
  LINE3(0, 0, 0, 1);
  // Must come before the file is read, so that the lines are all written out.
  rt::CloseUnit(41);
  EXPECT_TRUE(Report().empty());
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 7u);
  // The user unit gets the same layout as the output unit, with five head lines before the text.
  EXPECT_EQ(lines[5], "  ** No picture segment open.");
  // A unit that is not open: one line on the output unit and the setting
  // goes back to 0.
  gk::SetMessageUnit(42);
  const size_t from = Report().size();
  BGNPIC(1);
  ENDPIC();
  LINE3(0, 0, 0, 1);
  const std::vector<std::string> r = Report();
  EXPECT_EQ(r[from], "");
  // The blank line that begins the box is already on the output unit when the write to unit 42
  // fails, so the notice comes second.
  EXPECT_EQ(r[from + 1], " Error when writing to user specified file");
}

// Writes to stderr because the death test compares only what the child process prints there.
void Windup() { std::fprintf(stderr, "wind-up\n"); }

// The stop ends the process with code 1, so it runs in a child, which has to set up the kernel,
// the drivers and the wind-up routine itself. The expected text is one unbroken run: two closing
// lines, then a clear and a release for each of the two open devices, then the wind-up. The
// wind-up coming last shows that it runs when the devices are already released.
TEST(ErrorsDeathTest, FatalErrorClosesEveryDeviceThenWindsUp) {
  EXPECT_EXIT(
      {
        gk::ResetForTests();
        gktest::BindTestDriver();
        gktest::EchoListing(true);
        gk::BindDriver(gk::TablePosition(3), gktest::RecordingEntry);
        rt::SetWindupRoutine(Windup);
        NITDEV(2);
        NITDEV(3);
        BGNPIC(1);
        MSIZE(1);
        CFONT(128);  // error 011 severity 3
      },
      ::testing::ExitedWithCode(1),
      "control 71/0\n"
      "order 10/0\n"
      "order 8/4 255\n"
      "release\n"
      "order 8/4 255\n"
      "release\n"
      "wind-up");
}

}  // namespace
