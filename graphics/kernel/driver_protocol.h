// What the graphics kernel and its device drivers share: the order and
// control packets, the call kinds of a driver entry, the order and control
// codes, the 64-position device table and the binding of driver entries to
// its positions, the device options of the next open, the word stores lent to
// the kernel (reached by handle) and the kernel's error and message lines.
//
// A driver is one entry taking the call kind. The kernel fills the order
// packet (kind 2) or the control packet (kind 4) before the call; the driver
// answers in the order packet's status word and in the control packet words.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace gk {

// ---- Call kinds of a driver entry ----
inline constexpr int kCallOpen = 1;
inline constexpr int kCallOrder = 2;
inline constexpr int kCallRelease = 3;
inline constexpr int kCallControl = 4;

// ---- Order packet ----
// Word 0 status (0 before each send; a driver sets it non-zero on a
// problem), word 1 the count of words from word 2 on, word 2 the order word,
// words 3.. the data (at most 125; the kernel sends at most 120).
// Controls with data use words 2-81 as an integer area and words 82-121 as a
// real area.
inline constexpr int kOrderWords = 128;
inline constexpr int kOrderStatus = 0;
inline constexpr int kOrderCount = 1;
inline constexpr int kOrderWord = 2;
inline constexpr int kOrderData = 3;       // data word 1
inline constexpr int kMaxOrderData = 120;  // data words the kernel sends at most
inline constexpr int kIntArea = 2;         // integer area: words 2..81
inline constexpr int kIntAreaWords = 80;
inline constexpr int kRealArea = 82;  // real area: words 82..121
inline constexpr int kRealAreaWords = 40;
inline constexpr int kRealAreaStart = 81;  // start of the reals counted from word 2 (1-based)

// ---- Control packet ----
// Word 0 the control word: 256 x parameter + function (64-74; a driver reads
// the function as word mod 64 and the parameter as word / 256). Words 1-16:
// input for the driver and its answers.
inline constexpr int kControlWords = 17;

// Control functions.
inline constexpr int kCtlOpen = 64;        // in: 1 (slot-1)*4096+variant, 2 list-head store, 3 type*256+2,
                                           // 7-16 integer options; out: 4 class, 5 second caps, 6 caps
inline constexpr int kCtlDeviceData = 65;  // out: device data in the order packet's areas
inline constexpr int kCtlNewPicture = 66;  // in: 1-6 the record area of a stored picture
inline constexpr int kCtlStatus = 67;      // out: 1 status (0 all well, else an error code)
inline constexpr int kCtlAnnounce = 68;    // in: 1 record position, 2 mark, 3 buffer handle, 4 record position
inline constexpr int kCtlEndPicture = 69;  // out (recorder): 1 words written into the record
inline constexpr int kCtlLocator = 70;     // locator request
inline constexpr int kCtlUpdate = 71;      // bring the display up to date
inline constexpr int kCtlGetInput = 72;    // input exchange: get
inline constexpr int kCtlPutInput = 73;    // input exchange: put
inline constexpr int kCtlTextExtent = 74;  // in: codes, vectors; out: 2-3 the measured baseline vector

// Order word: op + 16 x class + 256 x (count or parameter).
// The sum wraps like the 32-bit word it fills, whatever HIGH holds.
constexpr int OrderWord(int op, int cls, int high) {
  return static_cast<int>(static_cast<unsigned>(op) + 16u * static_cast<unsigned>(cls) +
                          256u * static_cast<unsigned>(high));
}
constexpr int OrderOp(int word) { return word % 16; }
constexpr int OrderClass(int word) { return (word / 16) % 16; }
constexpr int OrderHigh(int word) { return word / 256; }

// Capability bits of the open's answer word 6 (slot word 3).
inline constexpr int kCapColourIndex = 1;
inline constexpr int kCapPattern = 2;
inline constexpr int kCapSpans = 4;
inline constexpr int kCapPatternPolygons = 8;
inline constexpr int kCapHatch = 16;
inline constexpr int kCapFillsPolygons = 32;
// Second capability word (answer word 5, slot word 2).
inline constexpr int kCap2StrokeText = 2;
inline constexpr int kCap2Pictures = 32;
inline constexpr int kCap2MeasuresText = 256;

struct OrderPacket {
  std::int32_t w[kOrderWords];
  float real(int i) const { return std::bit_cast<float>(w[i]); }
  void set_real(int i, float v) { w[i] = std::bit_cast<std::int32_t>(v); }
};
struct ControlPacket {
  std::int32_t w[kControlWords];
  float real(int i) const { return std::bit_cast<float>(w[i]); }
  void set_real(int i, float v) { w[i] = std::bit_cast<std::int32_t>(v); }
};

// The two packets (one of each for the whole program).
OrderPacket& Order();
ControlPacket& Control();

// ---- Device table and driver binding ----
inline constexpr int kTablePositions = 64;
// The device type held by each position (1-64).
int TableType(int position);
// The first position (1-64) that holds TYPE, 0 when none does.
int TablePosition(int type);

using DriverEntry = void (*)(int kind);
// Binds ENTRY at POSITION (1-64); a null entry unbinds. Position 2 (device
// type 1) never calls a driver. Unbound positions act as placeholders.
void BindDriver(int position, DriverEntry entry);
DriverEntry BoundDriver(int position);

// The behaviour of a position without its driver: the open prints CODE and
// "-Driver not impl. or at least not loaded"; the empty order (order word 0)
// is answered with order word -1; any other call sets control word 1 to 133
// and an order with a non-zero order word is error 013 severity 4.
void DriverNotLoaded(int kind, std::string_view code);

// The opener of NITTTY's files (the system interface installs it): the name
// packed one character per word, its length; a descriptor, negative on
// failure. Without an opener NITTTY answers -1.
using FileOpener = int (*)(const std::int32_t* packed, int n);
void SetFileOpener(FileOpener opener);
FileOpener CurrentFileOpener();

// ---- Device options of the next open ----
// Integer options 1..min(NI, 20), real options 1..min(NR, 20) and text options
// 1..min(NT, 10): their trimmed lengths into LENS and the texts into TEXTS
// (NT fields of LTEXT characters each, blank-padded).
void VXDOPT(int* iopt, int ni, float* ropt, int nr, int* lens, char* texts, int ltext, int nt);

// ---- Word stores lent to the kernel ----
// A picture buffer, and the kernel's own list-head word, are reached by a
// handle (above 0). Returns the first word (word 1 is element 0) and the
// number of words, or null for an unknown handle.
std::int32_t* StoreWords(int handle, int& nwords);
// Registers the N words at P as a store reached by handle (the system
// interface's memory blocks and located variables); returns the new handle.
int RegisterStore(std::int32_t* p, int n);
// Drops the store of HANDLE; its handle then reaches nothing.
void ForgetStore(int handle);
// The handle of the store that starts at P, 0 when none does.
int StoreOf(const std::int32_t* p);

}  // namespace gk

// ---- Kernel routines the drivers use ----

// Signals kernel error CODE (error number x 10 + severity) with VALUE;
// severities 3 and 4 close every device and stop the program.
int VXERR(int code, int value);
// One line on the program's output unit: TEXT followed by NUMBER.
void VXPMSG(std::string_view text, int number);
