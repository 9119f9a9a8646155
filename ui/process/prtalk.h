// Process talk: commands and data-buffer entries exchanged with a parent
// process, or with a child program driven from here, as 40-byte headers
// and acknowledged blocks over a network layer.
//
// This system has no network layer: every transport operation fails, so a
// parent is never connected, the line-mode loop reads the console, and
// opening a child ends with "Cannot open %s. Cannot obtain network
// address" (-6). Tests put an in-memory transport in its place.
//
// Each process record has a data buffer of its own name. Failures set the
// message status ("in" DATABUF PROCESS, kind 2) with a message line and
// return the code: -1 no such process, -2 already open or connected, -3 not
// open, -4 no process selected, -5 no program name, -6 no network address,
// -7 program will not start, -8 connection will not close, -9 send failed,
// -10 receive failed, -11 unknown attribute, -99 out of memory; a data
// buffer failure during a transfer is passed on as its code less 200.
#pragma once

#include <string>

// Selects (making when absent) the record NAME (case ignored) and its data
// buffer; 0 or -99.
int PrTlkSelect(const char* name);
// 0, -1 or -2.
int PrTlkDelete(const char* name);
// Starts the selected record's program as a line-mode child; 0 or a code.
int PrTlkOpen();
// Calls the parent at the selected record's network address; 0 when
// connected, else a code.
int PrTlkConnect();
int PrTlkClose();
// 1 when sent. With WITHBUFFER the current data buffer goes first (dumped
// to the standard output when not connected).
int PrTlkSendEvent(int event, int withBuffer);
// The event received (999 any); 999 when nothing can be received.
int PrTlkReceiveEvent(int event);
// The next command line, new (free); null when none.
char* PrTlkReceiveCommand(const char* prompt);
// -1 the child ended, 0 done, 1 failed.
int PrTlkExecuteCommand(const char* text);
// A text attribute, new (free); null on failure.
char* PrTlkGetText(const char* attribute);
int PrTlkSetText(const char* attribute, const char* text);
int PrTlkGetInt(const char* attribute, int& value);
int PrTlkSetInt(const char* attribute, int value);
// One entry of the current buffer (CODE its type 1-8).
int PrBufSendData(const char* key, int code);
int PrBufReceiveData(const char* key, int code, int count);

namespace ui::process {

// The network layer. Every operation of the default one fails.
class Transport {
 public:
  virtual ~Transport() = default;
  // The new address, 0 for none.
  virtual int DefineAddress() { return 0; }
  // The call ident, 0 for none.
  virtual int Call(int /*address*/, const std::string& /*node*/) { return 0; }
  virtual int WaitForCall(int /*address*/) { return 0; }
  // The process ident, 0 for none.
  virtual int Start(const std::string& /*command*/, const std::string& /*node*/, const std::string& /*user*/,
                    const std::string& /*password*/) {
    return 0;
  }
  // Bytes sent or received; TYPE b, i, r or d (upper case the same).
  virtual int Send(int /*call*/, const void* /*data*/, int /*bytes*/, char /*type*/) { return 0; }
  virtual int Receive(int /*call*/, void* /*data*/, int /*bytes*/, char /*type*/) { return 0; }
  virtual bool ReleaseCall(int /*call*/) { return false; }
  virtual void ReleaseAddress(int /*address*/) {}
  virtual void ReleaseProcess(int /*process*/) {}
};

// The parent's record "Parent", made at start-up from the command line's
// parent address, node and debug file.
void MakeParent(int address, const char* node, const char* debugFile);
// True when the selected record has a connection.
bool Connected();

// Most values and bytes a received entry may bring.
inline constexpr int kMaxValues = 1 << 20;
inline constexpr int kMaxTextBytes = 1 << 20;

void ResetForTests();

}  // namespace ui::process
