// The system routines the graphics kernel and its drivers are written
// against: word stores reached by handle, memory blocks, plot files opened by
// name, packed text written and read in chunks of 80 bytes, a sleep, an
// environment lookup and the date and time as text.
//
// Packed text holds one character per 32-bit word in the low 8 bits.
//
// Byte handles are the entries of VXSOPN's own table: 0 and 1 stand for the
// terminal (a write to 0 goes to standard output, a read from 1 comes from
// standard input), files opened by VXSOPN get handles from kFirstFileHandle
// on, so that no number reaches a file VXSOPN did not open. A regular file is
// written under its own name from the open on, so that what was written is
// there while the program runs, and after it ends in any way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// ---- Word stores and memory blocks (handles of gk::StoreWords) ----

// The handle of the one-word store at V (registered on first use).
int VXSLOC(std::int32_t& v);
// IDIR not 0: ARRAY(1..N) into words OFFSET..OFFSET+N-1 (from 1) of the store
// BASE; IDIR 0: those words into ARRAY. Nothing is copied when N is 0 or less,
// or when the words are not all inside the store.
void VXSMOV(int base, int offset, std::int32_t* array, int n, int idir);
// A block of N bytes as a store; its handle in ADDRESS, 0 when none.
void VXSALO(int n, int& address);
// Returns the block of VXSALO.
void VXSFRE(int address);

// ---- Plot files ----

// Opens the file named by the N characters of NAME (the whole name) for
// reading and writing: a regular file is created when missing and emptied
// (permission 0644), an existing character device (a plotter line) is
// opened as it is, anything else is refused. The handle, negative on
// failure.
int VXSOPN(const std::int32_t* name, int n);
// Closes the handle: 0 when every write and the close succeeded; -1 when a
// write or the close failed or the handle is not open.
int VXSCLS(int fd);
// Writes the low byte of each of the N words to FD in chunks of 80 bytes;
// N when all went out, -1 when the handle is not open or a write failed
// (nothing more is written on that handle).
int VXSWRT(int fd, const std::int32_t* text, int n);
// Reads one line from FD (1 means 0) in chunks of up to 80 bytes; the first
// MAX characters are stored one per word, the rest of the line is dropped.
// Returns the count stored.
int VXSRED(int fd, std::int32_t* text, int max);
// Sleeps MS milliseconds: 0 means 1000, above 10000 (taken as unsigned)
// means 10000.
void VXSSLP(int ms);
// The environment variable named by the N characters of NAME: its first
// min(length, 60) characters into VALUE and that count into LEN (0 when not
// set). Returns 0.
int VXSENV(const std::int32_t* name, int n, std::int32_t* value, int& len);
// The date and time as text (TEXT at least 25 words): KIND 3 weekday, month,
// day and year (15), 4 hh:mm:ss (8), 5 weekday, month, day, time and year
// (24, a line feed stored in word 25); any other KIND N = 0.
void VXSDAT(int kind, std::int32_t* text, int& n);

namespace dv::sys {

inline constexpr int kFirstFileHandle = 100;
inline constexpr int kChunk = 80;

// Writes N bytes to FD as VXSWRT does.
int WriteBytes(int fd, const char* bytes, std::size_t n);
// True for the terminal handles and open files of VXSOPN.
bool IsOpenHandle(int fd);
// True for a character device opened by VXSOPN (a plotter line).
bool IsDevice(int fd);
// The file name of a handle (empty for the terminal).
std::string HandleName(int fd);
// The write position in a regular file of VXSOPN; -1 for anything else and
// after a failed write.
long long Offset(int fd);
// Cuts a regular file of VXSOPN back to SIZE bytes and writes on from there;
// false (and nothing more is written) when that failed.
bool CutAt(int fd, long long size);

// Test seams: the write and read of one chunk on a system descriptor, the
// clock of VXSDAT and the sleep. A null hook restores the system's own.
using WriteHook = long (*)(int sysfd, const void* bytes, std::size_t n);
using ReadHook = long (*)(int sysfd, void* bytes, std::size_t n);
using ClockHook = std::time_t (*)();
using SleepHook = void (*)(int ms);
void SetWriteHook(WriteHook hook);
void SetReadHook(ReadHook hook);
void SetClockHook(ClockHook hook);
void SetSleepHook(SleepHook hook);
// Closes every file and clears the hooks.
void ResetForTests();

}  // namespace dv::sys
