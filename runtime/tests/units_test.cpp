/*
 * Exercises the unit layer, where numbered units are opened on files and moved through as text
 * lines, framed binary records or fixed-length direct records. A typical case fills a UnitOpen,
 * opens a unit, reads, writes and repositions it, then compares the returned statuses and the
 * bytes on disk. Sequential units carry a position from call to call, so the order of reads,
 * writes, backspaces and rewinds is what is being tested. The table of units is shared by the
 * whole process, and the fixture clears it between cases.
 */
#include "runtime/system/units.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/tests/units_test_util.h"

namespace {

using rt::test::ReadWholeFile;
using rt::test::WriteWholeFile;

// Access, record length and read_only keep the defaults of UnitOpen. A test that needs other
// values changes them in the returned copy before opening.
rt::UnitOpen Spec(const std::string& file, rt::UnitStatus status, rt::UnitForm form = rt::UnitForm::kFormatted) {
  rt::UnitOpen s;
  s.file = file;
  s.status = status;
  s.form = form;
  return s;
}

// The record length is counted in words of four bytes, not in bytes: recl 2 means records of 8
// bytes, so three of them make a file of 24.
rt::UnitOpen DirectSpec(const std::string& file, rt::UnitStatus status, int recl) {
  rt::UnitOpen s = Spec(file, status, rt::UnitForm::kUnformatted);
  s.access = rt::UnitAccess::kDirect;
  s.recl = recl;
  return s;
}

// Takes ints so that a test can list plain numbers, since std::byte has no implicit conversion
// from int.
std::vector<std::byte> Bytes(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int b : v) out.push_back(static_cast<std::byte>(b));
  return out;
}

// Stops at the first status other than kIoOk, so an error looks the same as the end of the file.
// Afterwards the unit stands past the end, and callers step back with BackspaceUnit before they
// write.
std::vector<std::string> ReadAllLines(int unit) {
  std::vector<std::string> lines;
  std::string line;
  while (rt::ReadLine(unit, line) == rt::kIoOk) lines.push_back(line);
  return lines;
}

class Units : public rt::test::UnitsTest {};

TEST_F(Units, FormattedLinesRoundTripAndEndOfFile) {
  const std::string f = tmp_.file("a.txt");
  ASSERT_EQ(rt::OpenUnit(10, Spec(f, rt::UnitStatus::kNew)), 0);
  EXPECT_EQ(rt::WriteLine(10, "FIRST"), 0);
  EXPECT_EQ(rt::WriteLine(10, ""), 0);
  EXPECT_EQ(rt::WriteLine(10, "  third  "), 0);
  ASSERT_EQ(rt::RewindUnit(10), 0);
  // An empty line is a record of its own, and blanks at either end of a line survive the round
  // trip.
  EXPECT_EQ(ReadAllLines(10), (std::vector<std::string>{"FIRST", "", "  third  "}));
  std::string line = "x";
  // The end was already met inside ReadAllLines. Reading again repeats kIoEnd, and a single
  // backspace is still enough to get back in front of it.
  EXPECT_EQ(rt::ReadLine(10, line), rt::kIoEnd);
  // Stepping back over the end of file, the next write appends.
  EXPECT_EQ(rt::BackspaceUnit(10), 0);
  EXPECT_EQ(rt::WriteLine(10, "fourth"), 0);
  EXPECT_EQ(rt::CloseUnit(10), 0);
  EXPECT_EQ(ReadWholeFile(f), "FIRST\n\n  third  \nfourth\n");
}

TEST_F(Units, ReadsCrLfLinesAndALastLineWithoutLineEnd) {
  const std::string f = tmp_.file("dos.txt");
  WriteWholeFile(f, "one\r\ntwo\r\nlast");
  ASSERT_EQ(rt::OpenUnit(11, Spec(f, rt::UnitStatus::kOld)), 0);
  // The CR before the LF is not part of the line, and a last line without a line end still counts
  // as a record.
  EXPECT_EQ(ReadAllLines(11), (std::vector<std::string>{"one", "two", "last"}));
  // Writing after the unfinished last line first ends it.
  EXPECT_EQ(rt::BackspaceUnit(11), 0);
  EXPECT_EQ(rt::WriteLine(11, "more"), 0);
  EXPECT_EQ(rt::CloseUnit(11), 0);
  // Existing CR LF ends stay as they were, while the lines written here end with LF alone.
  EXPECT_EQ(ReadWholeFile(f), "one\r\ntwo\r\nlast\nmore\n");
}

TEST_F(Units, OpenStatuses) {
  const std::string have = tmp_.file("have.txt");
  const std::string missing = tmp_.file("missing.txt");
  WriteWholeFile(have, "keep me\n");

  // OLD and APPEND both need an existing file and leave none behind when they fail.
  EXPECT_EQ(rt::OpenUnit(12, Spec(missing, rt::UnitStatus::kOld)), rt::kIoFileNotFound);
  EXPECT_EQ(rt::OpenUnit(12, Spec(missing, rt::UnitStatus::kAppend)), rt::kIoFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(missing));
  // NEW refuses an existing file at this level instead of emptying it. The backup seen with BROPEN
  // is not done here.
  EXPECT_EQ(rt::OpenUnit(12, Spec(have, rt::UnitStatus::kNew)), rt::kIoFileExists);
  EXPECT_EQ(ReadWholeFile(have), "keep me\n");

  // UNKNOWN opens an existing file without touching it, and creates a missing one.
  ASSERT_EQ(rt::OpenUnit(12, Spec(have, rt::UnitStatus::kUnknown)), 0);
  EXPECT_EQ(rt::CloseUnit(12), 0);
  EXPECT_EQ(ReadWholeFile(have), "keep me\n");
  ASSERT_EQ(rt::OpenUnit(12, Spec(missing, rt::UnitStatus::kUnknown)), 0);
  EXPECT_EQ(rt::CloseUnit(12), 0);
  EXPECT_TRUE(std::filesystem::exists(missing));

  // Read only: a write is refused, the file stays.
  rt::UnitOpen ro = Spec(have, rt::UnitStatus::kOld);
  ro.read_only = true;
  ASSERT_EQ(rt::OpenUnit(12, ro), 0);
  EXPECT_TRUE(rt::InquireUnit(12).read_only);
  EXPECT_EQ(rt::WriteLine(12, "no"), rt::kIoReadOnly);
  EXPECT_EQ(rt::EndFileUnit(12), rt::kIoReadOnly);
  // Asking to delete the file of a read-only unit gives an error, yet the unit is closed all the
  // same and the file stays.
  EXPECT_EQ(rt::CloseUnit(12, false), rt::kIoBadCloseValue);
  EXPECT_EQ(ReadWholeFile(have), "keep me\n");
  EXPECT_FALSE(rt::InquireUnit(12).open);

  // A file that may not be written opens for reading.
  std::filesystem::permissions(have, std::filesystem::perms::owner_read);
  if (::access(have.c_str(), W_OK) != 0) {  // not when running as root
    ASSERT_EQ(rt::OpenUnit(12, Spec(have, rt::UnitStatus::kOld)), 0);
    EXPECT_TRUE(rt::InquireUnit(12).read_only);
    EXPECT_EQ(rt::CloseUnit(12), 0);
  }
  // Gives the owner full rights back before the file is used again below.
  std::filesystem::permissions(have, std::filesystem::perms::owner_all);

  // SCRATCH: no name, no file left behind.
  ASSERT_EQ(rt::OpenUnit(13, Spec("", rt::UnitStatus::kScratch, rt::UnitForm::kUnformatted)), 0);
  EXPECT_EQ(rt::InquireUnit(13).file, "");
  const auto rec = Bytes({1, 2, 3});
  EXPECT_EQ(rt::WriteRecord(13, rec), 0);
  EXPECT_EQ(rt::RewindUnit(13), 0);
  std::vector<std::byte> back;
  EXPECT_EQ(rt::ReadRecord(13, back), 0);
  EXPECT_EQ(back, rec);
  // Asking to keep a scratch file is no error, although it has no name to be kept under.
  EXPECT_EQ(rt::CloseUnit(13, true), 0);
  // A scratch unit must be opened without a name.
  EXPECT_EQ(rt::OpenUnit(13, Spec(have, rt::UnitStatus::kScratch)), rt::kIoBadOpenValue);

  // Bad open values.
  EXPECT_EQ(rt::OpenUnit(-1, Spec(have, rt::UnitStatus::kOld)), rt::kIoBadUnit);
  EXPECT_EQ(rt::OpenUnit(14, Spec("", rt::UnitStatus::kOld)), rt::kIoBadName);
  EXPECT_EQ(rt::OpenUnit(14, Spec(tmp_.dir(), rt::UnitStatus::kOld)), rt::kIoBadName);
  EXPECT_EQ(rt::OpenUnit(14, DirectSpec(have, rt::UnitStatus::kOld, 0)), rt::kIoBadOpenValue);
}

TEST_F(Units, AppendPositionsBehindTheLastRecord) {
  const std::string f = tmp_.file("log.txt");
  WriteWholeFile(f, "1\n2\n3\n");
  ASSERT_EQ(rt::OpenUnit(15, Spec(f, rt::UnitStatus::kAppend)), 0);
  std::string line;
  // APPEND stands behind the last record but in front of the end of file. The read meets the end
  // and moves past it, so one backspace is needed before the write.
  EXPECT_EQ(rt::ReadLine(15, line), rt::kIoEnd);
  EXPECT_EQ(rt::BackspaceUnit(15), 0);
  EXPECT_EQ(rt::WriteLine(15, "4"), 0);
  EXPECT_EQ(rt::CloseUnit(15), 0);
  EXPECT_EQ(ReadWholeFile(f), "1\n2\n3\n4\n");

  WriteWholeFile(f, "no line end");
  ASSERT_EQ(rt::OpenUnit(15, Spec(f, rt::UnitStatus::kAppend)), 0);
  // The unfinished line is ended first, otherwise the file would read "no line endnext".
  EXPECT_EQ(rt::WriteLine(15, "next"), 0);
  EXPECT_EQ(rt::CloseUnit(15), 0);
  EXPECT_EQ(ReadWholeFile(f), "no line end\nnext\n");

  // Unformatted: behind the last framed record.
  const std::string u = tmp_.file("rec.bin");
  ASSERT_EQ(rt::OpenUnit(16, Spec(u, rt::UnitStatus::kNew, rt::UnitForm::kUnformatted)), 0);
  EXPECT_EQ(rt::WriteRecord(16, Bytes({7})), 0);
  EXPECT_EQ(rt::CloseUnit(16), 0);
  ASSERT_EQ(rt::OpenUnit(16, Spec(u, rt::UnitStatus::kAppend, rt::UnitForm::kUnformatted)), 0);
  EXPECT_EQ(rt::WriteRecord(16, Bytes({8})), 0);
  // An appended unit may be rewound, which shows that the older record 7 is still in front of the
  // new record 8.
  EXPECT_EQ(rt::RewindUnit(16), 0);
  std::vector<std::byte> r;
  EXPECT_EQ(rt::ReadRecord(16, r), 0);
  EXPECT_EQ(r, Bytes({7}));
  EXPECT_EQ(rt::ReadRecord(16, r), 0);
  EXPECT_EQ(r, Bytes({8}));
  EXPECT_EQ(rt::ReadRecord(16, r), rt::kIoEnd);
}

TEST_F(Units, UnformattedFramingIsByteExact) {
  const std::string f = tmp_.file("u.bin");
  ASSERT_EQ(rt::OpenUnit(20, Spec(f, rt::UnitStatus::kNew, rt::UnitForm::kUnformatted)), 0);
  EXPECT_EQ(rt::WriteRecord(20, Bytes({0x41, 0x42, 0x43})), 0);
  EXPECT_EQ(rt::WriteRecord(20, {}), 0);
  std::vector<std::byte> big(300, std::byte{0x5a});
  EXPECT_EQ(rt::WriteRecord(20, big), 0);
  EXPECT_EQ(rt::FlushUnit(20), 0);

  // Each record has its byte count in front and behind as four little-endian bytes. Three bytes of
  // data take 4 + 3 + 4 = 11, the empty record 8, and the leading count of the third 4, which
  // makes 23. The explicit length is needed because the text contains NULs. 300 is 0x12c, stored
  // as 2c 01 00 00.
  std::string expect(
      "\x03\0\0\0ABC\x03\0\0\0"
      "\0\0\0\0\0\0\0\0"
      "\x2c\x01\0\0",
      23);
  expect += std::string(300, 'Z') + std::string("\x2c\x01\0\0", 4);
  EXPECT_EQ(ReadWholeFile(f), expect);

  // Read back, backspace over records, read again.
  ASSERT_EQ(rt::RewindUnit(20), 0);
  std::vector<std::byte> r;
  ASSERT_EQ(rt::ReadRecord(20, r), 0);
  EXPECT_EQ(r, Bytes({0x41, 0x42, 0x43}));
  ASSERT_EQ(rt::ReadRecord(20, r), 0);
  EXPECT_TRUE(r.empty());
  ASSERT_EQ(rt::ReadRecord(20, r), 0);
  EXPECT_EQ(r, big);
  // The first step goes back over the 300 bytes and the second over the empty record, so the next
  // read returns the empty one.
  EXPECT_EQ(rt::BackspaceUnit(20), 0);
  EXPECT_EQ(rt::BackspaceUnit(20), 0);
  ASSERT_EQ(rt::ReadRecord(20, r), 0);
  EXPECT_TRUE(r.empty());
  // From behind the empty record, two steps reach the start of the file.
  EXPECT_EQ(rt::BackspaceUnit(20), 0);
  EXPECT_EQ(rt::BackspaceUnit(20), 0);
  EXPECT_EQ(rt::BackspaceUnit(20), 0);  // at the start: no effect
  ASSERT_EQ(rt::ReadRecord(20, r), 0);
  EXPECT_EQ(r.size(), 3u);
}

TEST_F(Units, BrokenUnformattedFramingIsReported) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first case has a count of 2 in front and 3 behind, the second promises 16 bytes where 2
  // follow. The "huge count" literal is split because "\x7f" directly followed by "AB" would be
  // read as one long hex escape.
  const Case cases[] = {
      {"trailer differs", std::string("\x02\0\0\0AB\x03\0\0\0", 10)},
      {"count beyond the file", std::string("\x10\0\0\0AB", 6)},
      {"huge count", std::string("\xff\xff\xff\x7f"
                                 "AB",
                                 6)},
      {"cut marker", std::string("\x02\0", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string f = tmp_.file("bad.bin");
    WriteWholeFile(f, c.bytes);
    // Opening does not look at the framing, so the error appears at the first read and the close
    // still succeeds.
    ASSERT_EQ(rt::OpenUnit(21, Spec(f, rt::UnitStatus::kOld, rt::UnitForm::kUnformatted)), 0);
    std::vector<std::byte> r;
    EXPECT_EQ(rt::ReadRecord(21, r), rt::kIoBadFraming);
    EXPECT_EQ(rt::CloseUnit(21), 0);
  }
}

TEST_F(Units, DirectAccessPastTheEndAndFixedRecordLength) {
  const std::string f = tmp_.file("d.bin");
  ASSERT_EQ(rt::OpenUnit(30, DirectSpec(f, rt::UnitStatus::kNew, 2)), 0);
  std::byte buf[8];
  // The new file has no records yet, so even record 1 is past the end.
  EXPECT_EQ(rt::ReadDirect(30, 1, buf), rt::kIoEnd);
  const int words[2] = {0x01020304, -1};
  // Record 3 starts at byte (3 - 1) * 8 = 16, so writing its 8 bytes brings the file to 24.
  EXPECT_EQ(rt::WriteDirect(30, 3, std::as_bytes(std::span(words))), 0);
  EXPECT_EQ(std::filesystem::file_size(f), 24u);
  // Records before a record written past the end read as zeros.
  int back[2] = {9, 9};
  EXPECT_EQ(rt::ReadDirect(30, 2, std::as_writable_bytes(std::span(back))), 0);
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(rt::ReadDirect(30, 3, std::as_writable_bytes(std::span(back))), 0);
  EXPECT_EQ(back[0], 0x01020304);
  EXPECT_EQ(back[1], -1);
  EXPECT_EQ(rt::ReadDirect(30, 4, std::as_writable_bytes(std::span(back))), rt::kIoEnd);
  // A short write fills the record with zeros; a short read takes its start.
  EXPECT_EQ(rt::WriteDirect(30, 3, Bytes({0x11})), 0);
  EXPECT_EQ(rt::ReadDirect(30, 3, std::as_writable_bytes(std::span(back))), 0);
  // One byte was given and the other seven became zero. The -1 of the former record must not show
  // through in back[1].
  EXPECT_EQ(back[0], 0x11);
  EXPECT_EQ(back[1], 0);
  std::byte first[1];
  EXPECT_EQ(rt::ReadDirect(30, 3, first), 0);
  EXPECT_EQ(first[0], std::byte{0x11});
  // Wrong sizes and numbers.
  std::byte twelve[12] = {};
  // Twelve bytes do not fit a record of eight. The write reports an overflow and the read a record
  // that is too short.
  EXPECT_EQ(rt::WriteDirect(30, 1, twelve), rt::kIoRecordOverflow);
  EXPECT_EQ(rt::ReadDirect(30, 1, twelve), rt::kIoRecordShort);
  // Records are numbered from 1, so 0 and negative numbers are refused.
  EXPECT_EQ(rt::ReadDirect(30, 0, buf), rt::kIoBadRecordNumber);
  EXPECT_EQ(rt::WriteDirect(30, -5, buf), rt::kIoBadRecordNumber);
  // Lines and end-file belong to sequential access and are refused on a direct unit.
  EXPECT_EQ(rt::WriteLine(30, "x"), rt::kIoWrongAccess);
  EXPECT_EQ(rt::EndFileUnit(30), rt::kIoWrongAccess);
  EXPECT_EQ(rt::CloseUnit(30), 0);

  // Opening an existing direct file keeps its records; a partial last record
  // is not a record.
  EXPECT_EQ(rt::OpenUnit(31, DirectSpec(f, rt::UnitStatus::kUnknown, 2)), 0);
  EXPECT_EQ(std::filesystem::file_size(f), 24u);
  EXPECT_EQ(rt::ReadDirect(31, 3, std::as_writable_bytes(std::span(back))), 0);
  EXPECT_EQ(back[0], 0x11);
  EXPECT_EQ(rt::CloseUnit(31), 0);
  // 20 bytes hold two whole records and half of a third. Record 3 then counts as missing, even for
  // the one-byte read whose byte is still in the file.
  std::filesystem::resize_file(f, 20);
  EXPECT_EQ(rt::OpenUnit(31, DirectSpec(f, rt::UnitStatus::kOld, 2)), 0);
  EXPECT_EQ(rt::ReadDirect(31, 3, std::as_writable_bytes(std::span(back))), rt::kIoEnd);
  EXPECT_EQ(rt::ReadDirect(31, 3, first), rt::kIoEnd);
}

TEST_F(Units, SequentialWriteEndsTheFileAndEndFileCutsIt) {
  const std::string f = tmp_.file("s.txt");
  WriteWholeFile(f, "a\nb\nc\n");
  ASSERT_EQ(rt::OpenUnit(40, Spec(f, rt::UnitStatus::kOld)), 0);
  std::string line;
  ASSERT_EQ(rt::ReadLine(40, line), 0);
  // The record written becomes the last: no stale records behind it.
  EXPECT_EQ(rt::WriteLine(40, "B"), 0);
  EXPECT_EQ(rt::FlushUnit(40), 0);
  EXPECT_EQ(ReadWholeFile(f), "a\nB\n");
  EXPECT_EQ(rt::RewindUnit(40), 0);
  EXPECT_EQ(rt::ReadLine(40, line), 0);
  // The unit stands behind "a" here, so the end-file cuts off "B". The shorter file is seen on
  // disk without a flush.
  EXPECT_EQ(rt::EndFileUnit(40), 0);
  EXPECT_EQ(ReadWholeFile(f), "a\n");
  // After an end-file, a backspace steps back over it only.
  EXPECT_EQ(rt::BackspaceUnit(40), 0);
  EXPECT_EQ(rt::WriteLine(40, " "), 0);
  EXPECT_EQ(rt::EndFileUnit(40), 0);
  // Stepping back over the end-file mark removes nothing, and the close keeps the line of one
  // blank as the last record.
  EXPECT_EQ(rt::BackspaceUnit(40), 0);
  EXPECT_EQ(rt::CloseUnit(40), 0);
  EXPECT_EQ(ReadWholeFile(f), "a\n \n");
}

TEST_F(Units, BackspaceOverFormattedRecords) {
  const std::string f = tmp_.file("b.txt");
  // A long line checks the backward search across its read blocks.
  const std::string long_line(10000, 'L');
  WriteWholeFile(f, "one\n" + long_line + "\nthree\n");
  ASSERT_EQ(rt::OpenUnit(41, Spec(f, rt::UnitStatus::kOld)), 0);
  std::string line;
  ASSERT_EQ(rt::ReadLine(41, line), 0);
  ASSERT_EQ(rt::ReadLine(41, line), 0);
  ASSERT_EQ(rt::ReadLine(41, line), 0);
  // Two steps back from behind "three" pass that line and the long one, so the next read gives the
  // long line whole.
  EXPECT_EQ(rt::BackspaceUnit(41), 0);
  EXPECT_EQ(rt::BackspaceUnit(41), 0);
  ASSERT_EQ(rt::ReadLine(41, line), 0);
  EXPECT_EQ(line, long_line);
  // The long line and "one" take two steps, and the third has no effect at the start of the file.
  EXPECT_EQ(rt::BackspaceUnit(41), 0);
  EXPECT_EQ(rt::BackspaceUnit(41), 0);
  EXPECT_EQ(rt::BackspaceUnit(41), 0);
  ASSERT_EQ(rt::ReadLine(41, line), 0);
  EXPECT_EQ(line, "one");
  // Backspace after a write steps back over the record written.
  EXPECT_EQ(rt::WriteLine(41, "two"), 0);
  EXPECT_EQ(rt::BackspaceUnit(41), 0);
  ASSERT_EQ(rt::ReadLine(41, line), 0);
  EXPECT_EQ(line, "two");
}

TEST_F(Units, InquireAndOneUnitPerFile) {
  const std::string f = tmp_.file("q.txt");
  // -1 stands for a file that no unit has open.
  EXPECT_EQ(rt::InquireFile(f), -1);
  ASSERT_EQ(rt::OpenUnit(50, Spec(f, rt::UnitStatus::kNew)), 0);
  rt::UnitInfo info = rt::InquireUnit(50);
  EXPECT_TRUE(info.open);
  EXPECT_FALSE(info.console);
  EXPECT_EQ(info.file, f);
  EXPECT_EQ(rt::InquireFile(f), 50);
  // The same file is found under a different spelling of its path, so the comparison cannot rest
  // on the bare name text.
  EXPECT_EQ(rt::InquireFile(tmp_.dir() + "./q.txt"), 50);
  EXPECT_EQ(rt::OpenUnit(51, Spec(f, rt::UnitStatus::kOld)), rt::kIoFileInUse);
  EXPECT_FALSE(rt::InquireUnit(51).open);

  // Opening an open unit on another file closes the first one.
  const std::string g = tmp_.file("r.txt");
  EXPECT_EQ(rt::WriteLine(50, "kept"), 0);
  ASSERT_EQ(rt::OpenUnit(50, Spec(g, rt::UnitStatus::kNew)), 0);
  // The pending line must be written out when the unit moves to another file, without an explicit
  // close.
  EXPECT_EQ(ReadWholeFile(f), "kept\n");
  EXPECT_EQ(rt::InquireFile(f), -1);
  EXPECT_EQ(rt::InquireFile(g), 50);

  // Units 5 and 6 are on the console without having been opened. Asking about a negative number
  // gives a unit that is not open.
  EXPECT_TRUE(rt::InquireUnit(5).console);
  EXPECT_TRUE(rt::InquireUnit(6).console);
  EXPECT_FALSE(rt::InquireUnit(7).open);
  EXPECT_FALSE(rt::InquireUnit(-3).open);
}

TEST_F(Units, MisuseGivesStatuses) {
  const std::string f = tmp_.file("m.txt");
  std::string line;
  std::vector<std::byte> rec;
  EXPECT_EQ(rt::WriteLine(60, "x"), rt::kIoNotOpen);
  EXPECT_EQ(rt::ReadLine(60, line), rt::kIoNotOpen);
  EXPECT_EQ(rt::RewindUnit(60), rt::kIoNotOpen);
  EXPECT_EQ(rt::WriteLine(-1, "x"), rt::kIoBadUnit);
  EXPECT_EQ(rt::CloseUnit(60), 0);  // not open: no error
  // While on the console, unit 6 can only be written and unit 5 only be read, and unit 6 cannot be
  // positioned.
  EXPECT_EQ(rt::ReadLine(6, line), rt::kIoNotReadable);
  EXPECT_EQ(rt::WriteLine(5, "x"), rt::kIoReadOnly);
  EXPECT_EQ(rt::BackspaceUnit(6), rt::kIoBackspaceError);
  EXPECT_EQ(rt::EndFileUnit(6), rt::kIoEndfileError);

  ASSERT_EQ(rt::OpenUnit(60, Spec(f, rt::UnitStatus::kNew)), 0);
  // A formatted unit takes lines only. Framed and direct records are refused with the same status.
  EXPECT_EQ(rt::WriteRecord(60, Bytes({1})), rt::kIoWrongAccess);
  EXPECT_EQ(rt::ReadRecord(60, rec), rt::kIoWrongAccess);
  std::byte b[4];
  EXPECT_EQ(rt::ReadDirect(60, 1, b), rt::kIoWrongAccess);
  // Closing with false deletes the file, which the next open with NEW depends on.
  EXPECT_EQ(rt::CloseUnit(60, false), 0);
  EXPECT_FALSE(std::filesystem::exists(f));

  // Maximum record length of sequential units.
  rt::UnitOpen s = Spec(f, rt::UnitStatus::kNew);
  s.recl = 4;
  ASSERT_EQ(rt::OpenUnit(61, s), 0);
  // For lines the limit counts characters without the line end, so four fit and five do not.
  EXPECT_EQ(rt::WriteLine(61, "1234"), 0);
  EXPECT_EQ(rt::WriteLine(61, "12345"), rt::kIoRecordOverflow);
  EXPECT_EQ(rt::CloseUnit(61, false), 0);
  s.form = rt::UnitForm::kUnformatted;
  // For unformatted records the limit counts words of four bytes: a length of 1 allows 4 bytes and
  // refuses 5.
  s.recl = 1;
  ASSERT_EQ(rt::OpenUnit(61, s), 0);
  EXPECT_EQ(rt::WriteRecord(61, Bytes({1, 2, 3, 4})), 0);
  EXPECT_EQ(rt::WriteRecord(61, Bytes({1, 2, 3, 4, 5})), rt::kIoRecordOverflow);
}

TEST_F(Units, OutputUnitReopenedOnAFileAndBackToStandardOutput) {
  const std::string f = tmp_.file("run.mlg");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(rt::WriteLine(6, "to the console"), 0);
  ASSERT_EQ(rt::OpenUnit(6, Spec(f, rt::UnitStatus::kNew)), 0);
  EXPECT_FALSE(rt::InquireUnit(6).console);
  EXPECT_EQ(rt::WriteLine(6, "to the log"), 0);
  EXPECT_EQ(rt::CloseUnit(6), 0);
  EXPECT_TRUE(rt::InquireUnit(6).console);
  EXPECT_EQ(rt::WriteLine(6, "console again"), 0);
  // The log line must be missing here, since unit 6 was on the file when it was written.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to the console\nconsole again\n");
  EXPECT_EQ(ReadWholeFile(f), "to the log\n");

  // Unit 5 likewise goes back to standard input.
  const std::string in = tmp_.file("input.txt");
  WriteWholeFile(in, "typed\n");
  ASSERT_EQ(rt::OpenUnit(5, Spec(in, rt::UnitStatus::kOld)), 0);
  std::string line;
  EXPECT_EQ(rt::ReadLine(5, line), 0);
  EXPECT_EQ(line, "typed");
  EXPECT_EQ(rt::CloseUnit(5), 0);
  EXPECT_TRUE(rt::InquireUnit(5).console);
}

TEST_F(Units, CloseAllUnitsFlushesAndKeepsFiles) {
  const std::string f = tmp_.file("all.txt");
  const std::string g = tmp_.file("all.bin");
  ASSERT_EQ(rt::OpenUnit(70, Spec(f, rt::UnitStatus::kNew)), 0);
  ASSERT_EQ(rt::OpenUnit(71, Spec(g, rt::UnitStatus::kNew, rt::UnitForm::kUnformatted)), 0);
  EXPECT_EQ(rt::WriteLine(70, "line"), 0);
  EXPECT_EQ(rt::WriteRecord(71, Bytes({9})), 0);
  // Both files are written out while their units stay open.
  EXPECT_EQ(rt::FlushAllUnits(), 0);
  EXPECT_EQ(ReadWholeFile(f), "line\n");
  EXPECT_EQ(rt::CloseAllUnits(), 0);
  EXPECT_FALSE(rt::InquireUnit(70).open);
  EXPECT_FALSE(rt::InquireUnit(71).open);
  // Closing everything leaves unit 6 connected to the console, so messages can still be written.
  EXPECT_TRUE(rt::InquireUnit(6).console);
  // One byte of data between two counts of four bytes makes 9.
  EXPECT_EQ(std::filesystem::file_size(g), 9u);
}

TEST(UnitsClock, CpuSecondsGrows) {
  const double a = rt::CpuSeconds();
  volatile double x = 0;
  // The volatile sum gives the CPU something to do that the compiler cannot remove.
  for (int i = 0; i < 100000; ++i) x = x + i;
  EXPECT_GE(a, 0.0);
  EXPECT_GE(rt::CpuSeconds(), a);
}

}  // namespace
