// Record files on numbered units.
//
// A unit is a small non-negative integer connected to a file. Unit 5 is
// connected to standard input and unit 6 to standard output from the start;
// either may be opened on a file and goes back to its standard stream when
// that file is closed.
//
// Record forms:
//  - formatted sequential: one record is one text line ("\n" ends it; a "\r"
//    before it is dropped on reading, so files from other systems read well);
//  - unformatted sequential: the record's bytes framed by the byte count as a
//    4-byte little-endian integer before and after them;
//  - direct access (unformatted): records of a fixed length of `recl` 4-byte
//    words, numbered from 1, record r at byte (r - 1) * recl * 4.
//
// A sequential write makes the record written the last one of the file: the
// old records after it are cut off, as a sequential file has no records beyond
// the one written last. Nothing else shortens a file but an end-file.
// Direct-access files only grow.
//
// Every operation returns an I/O status: 0 success, kIoEnd (-1) end of file,
// or one of the positive codes below (BRIOER gives the text of each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// I/O status codes.
inline constexpr int kIoOk = 0;
inline constexpr int kIoEnd = -1;              // end of file
inline constexpr int kIoFileInUse = 21;        // the file is open on another unit
inline constexpr int kIoBackspaceError = 23;   // backspace on a unit that cannot step back
inline constexpr int kIoBadRecordNumber = 25;  // direct-access record number below 1
inline constexpr int kIoNotOpen = 26;          // the unit is not open
inline constexpr int kIoCloseError = 28;       // the file could not be closed cleanly
inline constexpr int kIoFileNotFound = 29;     // OLD, APPEND or READ of a missing file
inline constexpr int kIoOpenFailure = 30;      // any other failure to open
inline constexpr int kIoWrongAccess = 31;      // operation of another form or access than the unit's
inline constexpr int kIoBadUnit = 32;          // negative unit number
inline constexpr int kIoEndfileError = 33;     // end-file on a unit that cannot have one
inline constexpr int kIoWriteError = 38;       // the system refused a write
inline constexpr int kIoReadError = 39;        // the system refused a read
inline constexpr int kIoBadName = 43;          // empty name, name too long, or a directory
inline constexpr int kIoBadOpenValue = 45;     // bad form, record length or status combination
inline constexpr int kIoBadCloseValue = 46;    // delete asked for a file opened for reading only
inline constexpr int kIoReadOnly = 47;         // write on a unit opened for reading only
inline constexpr int kIoRecordOverflow = 66;   // record longer than the record length
inline constexpr int kIoRecordShort = 67;      // direct read asks for more than a record holds
inline constexpr int kIoAccessDenied = 600;    // permission denied
inline constexpr int kIoFileExists = 601;      // NEW of an existing file
inline constexpr int kIoTooManyFiles = 603;    // no more file descriptors
inline constexpr int kIoBadFraming = 605;      // unformatted record framing broken
inline constexpr int kIoLocked = 607;          // the file is locked by another process
inline constexpr int kIoNoSpace = 608;         // device full
inline constexpr int kIoNotReadable = 612;     // read on the standard output unit

inline constexpr int kStdInUnit = 5;
inline constexpr int kStdOutUnit = 6;

enum class UnitStatus {
  kOld,      // the file must exist
  kNew,      // the file must not exist; it is created
  kScratch,  // a nameless temporary file, gone when closed
  kUnknown,  // opened when it exists, created otherwise
  kAppend,   // as kOld, positioned behind the last record
};
enum class UnitForm { kFormatted, kUnformatted };
enum class UnitAccess { kSequential, kDirect };

struct UnitOpen {
  std::string file;  // path; ignored (must be empty) for kScratch
  UnitStatus status = UnitStatus::kUnknown;
  UnitForm form = UnitForm::kFormatted;
  UnitAccess access = UnitAccess::kSequential;
  bool read_only = false;  // action READ
  // Record length. Direct access: the record length in 4-byte words
  // (required, above 0). Sequential: the maximum record length, in characters
  // (formatted) or 4-byte words (unformatted); 0 for none.
  int recl = 0;
};

struct UnitInfo {
  bool open = false;
  bool console = false;  // connected to standard input or output
  std::string file;      // the name given to OpenUnit; empty for scratch and console
  UnitForm form = UnitForm::kFormatted;
  UnitAccess access = UnitAccess::kSequential;
  bool read_only = false;
  int recl = 0;
};

// Connects `unit` to a file. A unit already open on a file is closed first
// (keeping the file); a file already open on another unit is refused.
// Opening positions at the start (kAppend: behind the last record).
int OpenUnit(int unit, const UnitOpen& spec);

// Closes `unit`, keeping (or deleting) its file. Closing a unit that is not
// open is no error; closing unit 5 or 6 connects it to its standard stream.
int CloseUnit(int unit, bool keep = true);

// Formatted sequential records.
int WriteLine(int unit, std::string_view text);
int ReadLine(int unit, std::string& line);

// Trace and error lines of the library routines go through the line writer:
// by default WriteLine on the unit. Tests and benchmarks replace it to
// capture or drop the lines.
using LineWriter = std::function<void(int unit, std::string_view line)>;
// Replaces the line writer; an empty one restores the default. Returns the
// old one.
LineWriter SetLineWriter(LineWriter w);
// Writes one line on UNIT through the line writer.
void UnitLine(int unit, std::string_view line);

// Unformatted sequential records. ReadRecord resizes `record` to the record.
int WriteRecord(int unit, std::span<const std::byte> record);
int ReadRecord(int unit, std::vector<std::byte>& record);

// Direct access by record number (from 1). A write shorter than the record
// length fills the rest of the record with zero bytes; a write beyond the end
// extends the file. A read fills `data` from the start of the record; reading
// a record that is not (wholly) in the file gives kIoEnd.
int WriteDirect(int unit, std::int64_t record, std::span<const std::byte> data);
// The status a transfer gives for the system's error ERR (FALLBACK for one
// without a status of its own).
int IoStatusOfErrno(int err, int fallback);
int ReadDirect(int unit, std::int64_t record, std::span<std::byte> data);

// Positioning of sequential units.
int RewindUnit(int unit);
// Steps back over the record before the position; after an end of file was
// read (or an end-file written) it steps back over that end only.
int BackspaceUnit(int unit);
// Ends the file at the position (drops every record after it).
int EndFileUnit(int unit);

int FlushUnit(int unit);
// Flushes every unit; the first failure's status, else 0.
int FlushAllUnits();
// Closes every unit, keeping the files; 5 and 6 go back to their streams.
int CloseAllUnits();

UnitInfo InquireUnit(int unit);
// The unit on which the file `name` is open, -1 when on none.
int InquireFile(std::string_view name);

// CPU time of the process in seconds.
double CpuSeconds();

namespace units {
// Closes every unit and connects 5 and 6 to their streams again.
void ResetForTests();
// The table of units kept; calling the result closes the units opened
// since and puts the kept ones back (their positions too); false when a
// kept unit was closed meanwhile.
std::function<bool()> SnapshotForTests();
}  // namespace units

}  // namespace rt
