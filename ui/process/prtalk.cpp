// Process talk over the network layer: records, attributes, headers,
// acknowledgements, entries and the debug file.
#include "ui/process/prtalk.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/text/wf_text.h"
#include "ui/databuf/databuf.h"
#include "ui/process/prtalk_testing.h"

namespace ui::process {
namespace {

// A header on the wire is 4 bytes of code, 4 bytes of value and 32 bytes of key, which makes 40.
// Encode and ReceiveHeader both rely on these offsets, so a change of kKeyBytes must reach this
// total too.
constexpr int kHeaderBytes = 40;
constexpr int kKeyBytes = 32;
// Code of the header sent ahead of each single text; its value is the length in bytes, closing NUL
// included.
constexpr int kTextCode = 109;
// PrTlkExecuteCommand sends this event and PrTlkReceiveCommand waits for it; the command itself
// travels ahead of it as the buffer text "Commandtext".
constexpr int kEventCommand = 201;
// As an argument of PrTlkReceiveEvent it matches whatever event comes first; the same number is
// returned when there is no connection or the reception fails.
constexpr int kAnyEvent = 999;

// One partner process. The name also selects the data buffer that goes with it. The record does
// not close its debug file by itself, so code that drops a record has to close the file first.
struct Record {
  std::string name, program, node, parent_node, user, password;
  std::vector<std::string> args;
  std::string model_prefix, model_name, model_status;
  std::string debug_name;
  std::FILE* debug = nullptr;
  std::string command_file;
  // Zero means not obtained yet. A call above 0 is what counts as connected, independently of the
  // opened flag.
  int address = 0, attention = 0, process = 0, call = 0;
  bool opened = false;
};

// The records are held by pointer so that their addresses stay valid while the vector grows;
// selected points into them without owning and is null until a process is selected.
struct State {
  std::vector<std::unique_ptr<Record>> records;
  Record* selected = nullptr;
  std::unique_ptr<Transport> transport;
};
State& S() {
  static State s;
  return s;
}
// The transport is created on first use, so one installed earlier by SetTransportForTests stays in
// place.
Transport& Net() {
  State& s = S();
  if (!s.transport) s.transport = std::make_unique<Transport>();
  return *s.transport;
}

// One message head. Code 0 or 1 is an acknowledgement, 101 to 108 announces data of type code -
// 100, 109 announces a text, and other codes are treated as events. The value carries the number
// of values or bytes concerned.
struct Header {
  int code = 0;
  int value = 0;
  char key[kKeyBytes] = {};
};

// Null gives an empty string. The cast to unsigned char is needed because isspace is undefined for
// negative char values.
std::string Trimmed(const char* t) {
  std::string s = t ? t : "";
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Sets the status with a message line; returns CODE.
int Fail(const char* routine, int code, const std::string& text) {
  MsgPutLine(text.c_str());
  MsgSetStatus("DATABUF PROCESS", routine, code, 2);
  return code;
}

// A data-buffer failure met during a transfer, passed on less 200.
int BufferFailure(const char* routine) {
  // The status is replaced by the shifted code, so that buffer errors stay apart from this
  // module's own: -3 becomes -203. Code -99 passes unchanged, and 0 means that nothing failed.
  const int code = MsgStatusCode();
  if (code == 0) return 0;
  const int passed = code == -99 ? -99 : code - 200;
  MsgSetStatus("DATABUF PROCESS", routine, passed, 2);
  return passed;
}

// Both %s and %d take ready-made text: the first field gets a, later ones get b. "Failed to send
// event: %d to %s" with "201" and "X" ends in "201 to X". Numbers must be converted by the caller.
std::string Format(const char* fmt, const std::string& a, const std::string& b = "") {
  std::string out;
  int k = 0;
  for (const char* p = fmt; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      out += k++ == 0 ? a : b;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A null record or one without a debug file is accepted, which lets callers trace before they
// check the selection. Flushing after each line keeps the trace on disk if the process ends
// abruptly.
void Debug(const Record* r, const std::string& line) {
  if (r && r->debug) {
    std::fputs(line.c_str(), r->debug);
    std::fflush(r->debug);
  }
}

void DebugHeader(const Record* r, bool sending, const Header& h) {
  if (!r || !r->debug) return;
  char line[160];
  std::snprintf(line, sizeof line, "%10d %s%8d with %8d values and key \"%.*s\"\n",
                static_cast<int>(std::time(nullptr)), sending ? "Sending:  " : "Received: ", h.code, h.value, kKeyBytes,
                h.key);
  Debug(r, line);
}

void DebugBlock(const Record* r, bool sending, int count, const char* type) {
  if (!r || !r->debug) return;
  char line[120];
  std::snprintf(line, sizeof line, "%10d %s%8d values of type %s\n", static_cast<int>(std::time(nullptr)),
                sending ? "Sending:  " : "Received: ", count, type);
  Debug(r, line);
}

// The integers are copied in the byte order of this machine, so both ends must agree on it. The
// last byte is forced to 0 to keep the key terminated.
void Encode(const Header& h, unsigned char out[kHeaderBytes]) {
  std::memset(out, 0, kHeaderBytes);
  std::memcpy(out, &h.code, 4);
  std::memcpy(out + 4, &h.value, 4);
  std::memcpy(out + 8, h.key, kKeyBytes);
  out[kHeaderBytes - 1] = 0;
}

// At most 31 characters of the key are copied into the zeroed field, so it stays terminated. A
// longer key is cut, and the receiver stores the data under the cut key.
Header MakeHeader(int code, int value, const char* key) {
  Header h;
  h.code = code;
  h.value = value;
  if (key) std::strncpy(h.key, key, kKeyBytes - 1);
  return h;
}

// True means that all 40 bytes were handed over, not that the partner accepted them; callers that
// need that follow up with Acknowledged.
bool SendHeader(Record* r, const Header& h) {
  unsigned char b[kHeaderBytes];
  Encode(h, b);
  DebugHeader(r, true, h);
  return Net().Send(r->call, b, kHeaderBytes, 'b') == kHeaderBytes;
}

// Leaves the acknowledgement to the caller, since the answer depends on what the header announces.
// The key is terminated again here because its bytes come from the other side. On failure h is
// left as it was.
bool ReceiveHeader(Record* r, Header& h) {
  unsigned char b[kHeaderBytes] = {};
  if (Net().Receive(r->call, b, kHeaderBytes, 'b') != kHeaderBytes) return false;
  std::memcpy(&h.code, b, 4);
  std::memcpy(&h.value, b + 4, 4);
  std::memcpy(h.key, b + 8, kKeyBytes);
  h.key[kKeyBytes - 1] = 0;
  DebugHeader(r, false, h);
  return true;
}

// Sends an acknowledgement: 0 received in full, 1 not.
void Acknowledge(Record* r, bool full, int received) { SendHeader(r, MakeHeader(full ? 0 : 1, received, nullptr)); }

// Waits for the acknowledgement of EXPECTED values.
bool Acknowledged(Record* r, int expected) {
  // The partner must answer with code 0 and the same count; a refusal, a different count or a
  // failed reception all give false.
  Header h;
  return ReceiveHeader(r, h) && h.code == 0 && h.value == expected;
}

// A block of COUNT values of SIZE bytes, acknowledged.
bool SendBlock(Record* r, const void* data, int count, int size, char type, const char* name) {
  DebugBlock(r, true, count, name);
  const int bytes = count * size;
  // An empty block sends no bytes but still waits for its acknowledgement, in step with
  // ReceiveBlock, which acknowledges an empty block too.
  if (bytes > 0 && Net().Send(r->call, data, bytes, type) != bytes) return false;
  return Acknowledged(r, count);
}

// Receives a block of COUNT values of SIZE bytes; a short one is
// acknowledged with 1 and fails.
bool ReceiveBlock(Record* r, void* data, int count, int size, char type, const char* name) {
  const int bytes = count * size;
  const int got = bytes > 0 ? Net().Receive(r->call, data, bytes, type) : 0;
  const bool full = got == bytes;
  DebugBlock(r, false, full ? count : std::max(got, 0) / std::max(size, 1), name);
  // A short block is reported in whole values: 10 bytes received of four 4-byte integers are
  // acknowledged as 2. A negative result from the transport counts as 0.
  Acknowledge(r, full, full ? count : std::max(got, 0) / std::max(size, 1));
  return full;
}

Record* Find(const char* name) {
  for (auto& r : S().records)
    if (WfStrEqNoCase(r->name.c_str(), name)) return r.get();
  return nullptr;
}

// The previous file is closed first, and an existing file of the new name is emptied. An empty
// name switches tracing off. If the file cannot be opened, the name is kept but nothing is traced.
void SetDebugFile(Record* r, const std::string& name) {
  if (r->debug) std::fclose(r->debug);
  r->debug = nullptr;
  r->debug_name = name;
  if (!name.empty()) r->debug = std::fopen(name.c_str(), "w");
}

// Indexed by the buffer type code, 1 to 8; the empty first entry keeps the positions in step.
// Callers check the range before indexing.
const char* const kTypeNames[] = {"", "INT", "IVC", "REA", "RVC", "DBL", "DVC", "TXT", "TVC"};

// The order is binding: the case numbers in PrTlkSetText and the field table in PrTlkGetText are
// positions in this list.
const char* const kTextAttributes[] = {"PROGRAM",    "NODE",         "PARENT-NODE", "USER",
                                       "PASSWORD",   "ARG-ADD",      "ARG-DELETE",  "MODEL-PREFIX",
                                       "MODEL-NAME", "MODEL-STATUS", "DEBUG-FILE",  "COMMAND-INPUT-FILE"};
// Positions here are the case numbers in PrTlkGetInt and PrTlkSetInt, so the order must not change
// alone.
const char* const kIntAttributes[] = {"NET-ADDRESS", "ATTENTION-IDENT", "OPENED", "PROCESS-IDENT", "CALL-IDENT"};

int Attribute(const char* const* names, int n, const char* key) { return WfVecAbbrevFind(names, n, key); }

bool IsConnected(const Record* r) { return r && r->call > 0; }

}  // namespace

// Prepares the record "Parent" with the address and node of the process to call back. No call is
// made here; PrTlkConnect uses the stored values later.
void MakeParent(int address, const char* node, const char* debugFile) {
  PrTlkSelect("Parent");
  Record* r = S().selected;
  if (!r) return;
  r->address = address;
  r->parent_node = Trimmed(node);
  if (debugFile && *debugFile) SetDebugFile(r, Trimmed(debugFile));
}

bool Connected() { return IsConnected(S().selected); }

void SetTransportForTests(std::unique_ptr<Transport> transport) { S().transport = std::move(transport); }

// The debug files are closed before the state is replaced, as dropping the records would leave
// them open. The transport is dropped as well, and Net makes a new one when next needed.
void ResetForTests() {
  for (auto& r : S().records)
    if (r->debug) std::fclose(r->debug);
  S() = State{};
}

}  // namespace ui::process

using ui::process::Record;
using ui::process::S;

// Selects the process of that name, creating its record when there is none, and makes its data
// buffer the current one. Null is taken as the empty name.
int PrTlkSelect(const char* name) {
  using namespace ui::process;
  const std::string n = name ? name : "";
  Record* r = Find(n.c_str());
  if (!r) {
    auto made = std::make_unique<Record>();
    made->name = n;
    r = made.get();
    S().records.push_back(std::move(made));
    if (BfSelectBuffer(n.c_str()) != 0) {
      // Without a buffer the new record is taken out again, and the earlier selection stays as it
      // was.
      S().records.pop_back();
      return Fail("PrTlkSelect", -99, "Cannot create process: " + n);
    }
  }
  S().selected = r;
  BfSelectBuffer(r->name.c_str());
  return 0;
}

int PrTlkDelete(const char* name) {
  using namespace ui::process;
  const std::string n = name ? name : "";
  Record* r = Find(n.c_str());
  if (!r) return Fail("PrTlkDelete", -1, Format("Cannot delete process %s, it does not exist", n));
  // Both conditions are tested because PrTlkSetInt can set a call without the process being marked
  // as opened.
  if (r->opened || IsConnected(r))
    return Fail("PrTlkDelete", -2, Format("Cannot delete process %s, it has an open connection", n));
  if (r->debug) std::fclose(r->debug);
  // Cleared before the record is destroyed, otherwise selected would point to freed memory.
  // Afterwards no process is selected until the next PrTlkSelect.
  if (S().selected == r) S().selected = nullptr;
  auto& v = S().records;
  v.erase(std::remove_if(v.begin(), v.end(), [r](const std::unique_ptr<Record>& p) { return p.get() == r; }), v.end());
  return 0;
}

// Starts the program and waits for it to call back on this process's network address. The command
// line is built from the attributes, so these must be set beforehand; a program name is required.
int PrTlkOpen() {
  using namespace ui::process;
  Record* r = S().selected;
  if (!r) return Fail("PrTlkOpen", -4, "Cannot open process, no process is selected");
  if (r->program.empty()) return Fail("PrTlkOpen", -5, Format("Cannot open %s, no program name is defined", r->name));
  if (r->opened) return Fail("PrTlkOpen", -2, Format("Cannot open %s, process is already open", r->name));
  // An address already set through NET-ADDRESS is kept; a new one is requested just when it is 0.
  if (r->address == 0) r->address = Net().DefineAddress();
  if (r->address == 0) return Fail("PrTlkOpen", -6, Format("Cannot open %s. Cannot obtain network address", r->name));
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  // Works on a copy, so the interface switches added below do not pile up in the record when the
  // process is opened again.
  std::vector<std::string> args = r->args;
  if (args.empty() || args.front() != r->program) args.insert(args.begin(), r->program);
  args.push_back("/INTERFACE=LINE");
  // Tells the started program which address to call; WaitForCall below listens on the same one.
  args.push_back("/PARENT-NETADDR=" + std::to_string(r->address));
  if (!r->node.empty()) args.push_back("/PARENT-NODE=" + quoted(r->node));
  if (r->debug) args.push_back("/NETDBG");
  if (!r->model_prefix.empty()) args.push_back("/PREFIX=" + quoted(r->model_prefix));
  if (!r->model_name.empty()) args.push_back("/NAME=" + quoted(r->model_name));
  if (!r->model_status.empty()) args.push_back("/STATUS=" + r->model_status);
  if (!r->command_file.empty()) args.push_back("/COMMAND-FILE=" + quoted(r->command_file));
  std::string command;
  for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
  r->process = Net().Start(command, r->node, r->user, r->password);
  // Waits only after a successful start, since otherwise no call would come from the program.
  if (r->process > 0) r->call = Net().WaitForCall(r->address);
  if (r->process <= 0 || r->call <= 0)
    return Fail("PrTlkOpen", -7, Format("Cannot open %s. %s will not execute", r->name, r->program));
  r->opened = true;
  return 0;
}

// The counterpart of PrTlkOpen on the started side: it places the call instead of waiting for one.
// The address must already be set, by MakeParent or PrTlkSetInt.
int PrTlkConnect() {
  using namespace ui::process;
  Record* r = S().selected;
  if (!r) return Fail("PrTlkConnect", -4, "Cannot open process, no process is selected");
  if (r->address == 0)
    return Fail("PrTlkConnect", -6, Format("Cannot open %s. Cannot obtain network address", r->name));
  r->call = Net().Call(r->address, r->parent_node);
  r->opened = r->call > 0;
  return r->opened ? 0 : Fail("PrTlkConnect", -6, Format("Cannot open %s. Cannot obtain network address", r->name));
}

int PrTlkClose() {
  using namespace ui::process;
  Record* r = S().selected;
  if (!r) return Fail("PrTlkClose", -4, "Cannot close process, no process is selected");
  if (!r->opened) return Fail("PrTlkClose", -3, Format("Cannot close %s, process is not open", r->name));
  // When the call cannot be released, the function leaves before touching anything else; the
  // record stays open with its identifiers and closing can be tried again.
  if (r->call > 0 && !Net().ReleaseCall(r->call))
    return Fail("PrTlkClose", -8, Format("Cannot close %s, connection to %s will not close", r->name, r->program));
  Net().ReleaseAddress(r->address);
  Net().ReleaseProcess(r->process);
  // With the address back at 0, the next PrTlkOpen requests a new one.
  r->call = r->address = r->process = 0;
  r->opened = false;
  return 0;
}

// Sends one buffer entry in two steps: a header with type and count, then the values, each step
// acknowledged by the partner. A key without values or a missing connection is no error and
// returns 0.
int PrBufSendData(const char* key, int code) {
  using namespace ui::process;
  Record* r = S().selected;
  const std::string k = key ? key : "";
  const int n = BfNumValues(k.c_str());
  if (n < 1 || !IsConnected(r)) return 0;
  Debug(r, "PrBufSendData start\n");
  const char* type = code >= 1 && code <= 8 ? kTypeNames[code] : "???";
  auto failed = [&] {
    Debug(r, "PrBufSendData error exit\n");
    return Fail("PrBufSendData", -9, "Failed to send " + std::string(type) + " data with key: " + k + " to " + r->name);
  };
  // Type code 6 with 5 values goes out as code 106 and value 5. The data follow once the partner
  // has answered 0 with count 5, so a refused entry costs no transfer.
  if (!SendHeader(r, MakeHeader(100 + code, n, k.c_str())) || !Acknowledged(r, n)) return failed();
  bool ok = true;
  switch (code) {
    case kBfInt:
    case kBfIvc: {
      int count = 0;
      int* v = nullptr;
      if (code == kBfInt) {
        // The single value is put on the heap so that the free below serves both this case and the
        // array filled in by BfGetIvc.
        v = static_cast<int*>(std::malloc(sizeof(int)));
        if (v) BfGetInt(k.c_str(), *v);
        count = 1;
      } else {
        BfGetIvc(k.c_str(), n, 0, count, v);
      }
      ok = v && SendBlock(r, v, count, 4, 'i', type);
      std::free(v);
      break;
    }
    case kBfRea:
    case kBfRvc: {
      int count = 0;
      float* v = nullptr;
      if (code == kBfRea) {
        v = static_cast<float*>(std::malloc(sizeof(float)));
        if (v) BfGetRea(k.c_str(), *v);
        count = 1;
      } else {
        BfGetRvc(k.c_str(), n, 0, count, v);
      }
      ok = v && SendBlock(r, v, count, 4, 'r', type);
      std::free(v);
      break;
    }
    case kBfDbl:
    case kBfDvc: {
      int count = 0;
      double* v = nullptr;
      if (code == kBfDbl) {
        v = static_cast<double*>(std::malloc(sizeof(double)));
        if (v) BfGetDbl(k.c_str(), *v);
        count = 1;
      } else {
        BfGetDvc(k.c_str(), n, 0, count, v);
      }
      ok = v && SendBlock(r, v, count, 8, 'd', type);
      std::free(v);
      break;
    }
    case kBfTxt:
    case kBfTvc: {
      std::vector<std::string> texts;
      // Remembers which entries were null, as the copied strings alone cannot tell a null from an
      // empty text.
      std::vector<bool> present;
      if (code == kBfTxt) {
        char* t = nullptr;
        BfGetTxt(k.c_str(), t);
        texts.emplace_back(t ? t : "");
        present.push_back(true);  // an absent text goes as empty
        std::free(t);
      } else {
        int count = 0;
        char** v = nullptr;
        BfGetTvc(k.c_str(), n, 0, count, v);
        for (int i = 0; i < count; ++i) {
          texts.emplace_back(v && v[i] ? v[i] : "");
          present.push_back(v && v[i]);
        }
        if (v) WfStrVecFree(count, v);
      }
      for (size_t i = 0; ok && i < texts.size(); ++i) {
        // The length tells the cases apart: a null entry gives 0, an empty text 1 and "abc" 4. For
        // 0 just the header is sent and no block follows.
        const int len = present[i] ? static_cast<int>(texts[i].size()) + 1 : 0;
        ok = SendHeader(r, MakeHeader(kTextCode, len, nullptr)) && Acknowledged(r, len);
        if (ok && len >= 1) ok = SendBlock(r, texts[i].c_str(), len, 1, 'b', type);
      }
      break;
    }
    default: ok = false;
  }
  if (!ok) return failed();
  Debug(r, "PrBufSendData exit\n");
  return 0;
}

// Expects that the announcing header has been read but not acknowledged; key, type and count come
// from it. The values go into the current data buffer under the key.
int PrBufReceiveData(const char* key, int code, int count) {
  using namespace ui::process;
  Record* r = S().selected;
  const std::string k = key ? key : "";
  const char* type = code >= 1 && code <= 8 ? kTypeNames[code] : "???";
  auto failed = [&] {
    return Fail("PrBufReceiveData", -10,
                "Failed to receive " + std::string(type) + " data with key: " + k + " to " + (r ? r->name : ""));
  };
  if (!IsConnected(r)) return failed();
  Debug(r, "PrBufReceiveData start\n");
  // Counts are bounded before anything is allocated.
  const bool scalar = code == kBfInt || code == kBfRea || code == kBfDbl || code == kBfTxt;
  // The refusal is sent before returning because the sender is waiting for an answer to its
  // header. A single-value type must come with count 1.
  if (code < 1 || code > 8 || count < 1 || count > kMaxValues || (scalar && count != 1)) {
    Acknowledge(r, false, 0);
    return failed();
  }
  Acknowledge(r, true, count);
  // Clears older errors so that BufferFailure at the end sees those raised from here on.
  MSGCST();
  switch (code) {
    case kBfInt:
    case kBfIvc: {
      std::vector<int> v(static_cast<size_t>(count));
      if (!ReceiveBlock(r, v.data(), count, 4, 'i', type)) return failed();
      if (code == kBfInt)
        BfPutInt(k.c_str(), v[0]);
      else
        BfPutIvc(k.c_str(), count, v.data());
      break;
    }
    case kBfRea:
    case kBfRvc: {
      std::vector<float> v(static_cast<size_t>(count));
      if (!ReceiveBlock(r, v.data(), count, 4, 'r', type)) return failed();
      if (code == kBfRea)
        BfPutRea(k.c_str(), v[0]);
      else
        BfPutRvc(k.c_str(), count, v.data());
      break;
    }
    case kBfDbl:
    case kBfDvc: {
      std::vector<double> v(static_cast<size_t>(count));
      if (!ReceiveBlock(r, v.data(), count, 8, 'd', type)) return failed();
      if (code == kBfDbl)
        BfPutDbl(k.c_str(), v[0]);
      else
        BfPutDvc(k.c_str(), count, v.data());
      break;
    }
    default: {
      std::vector<std::string> texts;
      std::vector<const char*> ptrs;
      for (int i = 0; i < count; ++i) {
        Header h;
        // The length is checked before the buffer of that size is allocated; a wrong code or
        // length is answered with a refusal.
        if (!ReceiveHeader(r, h) || h.code != kTextCode || h.value < 0 || h.value > kMaxTextBytes) {
          Acknowledge(r, false, 0);
          return failed();
        }
        Acknowledge(r, true, h.value);
        std::string t;
        if (h.value >= 1) {
          std::vector<char> b(static_cast<size_t>(h.value));
          if (!ReceiveBlock(r, b.data(), h.value, 1, 'b', type)) return failed();
          // Ends the text even if the sender left out the NUL. Lengths 0 and 1 both yield an empty
          // string, so a null entry arrives as an empty text.
          b.back() = '\0';
          t = b.data();
        }
        texts.push_back(t);
      }
      // The pointers are collected after the last push_back, because growth of the vector moves
      // the strings and could invalidate earlier ones.
      for (const std::string& t : texts) ptrs.push_back(t.c_str());
      if (code == kBfTxt)
        BfPutTxt(k.c_str(), ptrs[0]);
      else
        BfPutTvc(k.c_str(), count, ptrs.data());
    }
  }
  if (int f = BufferFailure("PrBufReceiveData"); f != 0) return f;
  Debug(r, "PrBufReceiveData exit\n");
  return 0;
}

// Returns 1 when the partner has acknowledged the event, otherwise 0. With withBuffer set, the
// buffer entries go first and the event header last, so the partner has stored the data by the
// time it sees the event.
int PrTlkSendEvent(int event, int withBuffer) {
  using namespace ui::process;
  Record* r = S().selected;
  if (!r) {
    Fail("PrTlkSendEvent", -9, Format("Cannot send event: %d, no process is selected", std::to_string(event)));
    return 0;
  }
  Debug(r, "PrTlkSendEvent start\n");
  if (withBuffer) {
    // Needed because the status decides below whether the buffer went through; an old error would
    // stop the event.
    MSGCST();
    if (IsConnected(r)) {
      int type = 0;
      for (char* key = BfFirstKey(type); key; key = BfNextKey(type)) {
        const int st = PrBufSendData(key, type);
        // Each key returned by the walk belongs to this loop and is released once its entry is
        // sent.
        std::free(key);
        if (st != 0) break;
      }
    } else {
      // Without a connection the buffer is handed to BfBufWrite instead, and the function still
      // returns 0 since no event was sent.
      BfBufWrite(nullptr);
    }
    if (MsgStatusCode() != 0) {
      Debug(r, "PrTlkSendEvent error exit\n");
      return 0;
    }
  }
  if (!IsConnected(r)) {
    Debug(r, "PrTlkSendEvent exit, process not opened\n");
    return 0;
  }
  if (!SendHeader(r, MakeHeader(event, 0, nullptr)) || !Acknowledged(r, 0)) {
    Debug(r, "PrTlkSendEvent error exit\n");
    Fail("PrTlkSendEvent", -9, Format("Failed to send event: %d to %s", std::to_string(event), r->name));
    return 0;
  }
  Debug(r, "PrTlkSendEvent exit\n");
  return 1;
}

// Reads headers until the wanted event arrives. Data headers met on the way are stored in the
// current buffer by PrBufReceiveData, which also acknowledges them.
int PrTlkReceiveEvent(int event) {
  using namespace ui::process;
  Record* r = S().selected;
  if (!IsConnected(r)) {
    Debug(r, "PrTlkReceiveEvent exit, process not opened\n");
    return kAnyEvent;
  }
  Debug(r, "PrTlkReceiveEvent start\n");
  while (true) {
    Header h;
    if (!ReceiveHeader(r, h)) {
      Fail("PrTlkReceiveEvent", -10, Format("Failed to receive event from %s", r->name));
      return kAnyEvent;
    }
    if (h.code >= 101 && h.code <= 108) {
      if (PrBufReceiveData(h.key, h.code - 100, h.value) != 0) {
        Fail("PrTlkReceiveEvent", -10, Format("Failed to receive event from %s", r->name));
        return kAnyEvent;
      }
      continue;
    }
    // Acknowledged before the comparison, so the sender of an unwanted event is not left waiting.
    // When 201 is expected and 150 arrives, 150 is confirmed and dropped, and the loop reads on.
    Acknowledge(r, true, 0);
    if (h.code == event || event == kAnyEvent) {
      Debug(r, "PrTlkReceiveEvent exit\n");
      return h.code;
    }
  }
}

// Takes the next command from the partner or, with no connection, from standard input after
// showing the prompt. The returned text is a copy for the caller to release; null means end of
// input or a failure.
char* PrTlkReceiveCommand(const char* prompt) {
  using namespace ui::process;
  Record* r = S().selected;
  Debug(r, "PrTlkReceiveCommand start\n");
  if (!IsConnected(r)) {
    std::fputs(prompt ? prompt : "", stdout);
    std::fflush(stdout);
    char buf[1000];
    // Takes at most 999 characters, and the newline stays in the text when it fits.
    if (!std::fgets(buf, sizeof buf, stdin)) return nullptr;
    Debug(r, std::string("PrTlkReceiveCommand cmd: ") + buf + "\n");
    return WfStrDup(buf);
  }
  if (PrTlkReceiveEvent(kEventCommand) != kEventCommand) return nullptr;
  char* text = nullptr;
  BfGetTxt("Commandtext", text);
  if (!text) {
    MSGCST();
    Fail("PrTlkReceiveCommand", -10, Format("Failed to receive command text from %s", r->name));
    return nullptr;
  }
  Debug(r, std::string("PrTlkReceiveCommand cmd: ") + text + "\n");
  Debug(r, "PrTlkReceiveCommand exit\n");
  return text;
}

// Sends the command and waits for the partner's closing event. Returns 0 or -1 when that event has
// this code, and 1 for other events and for failures.
int PrTlkExecuteCommand(const char* text) {
  using namespace ui::process;
  Record* r = S().selected;
  if (!r) {
    Fail("PrTlkExecuteCommand", -4, "Cannot send command, no process is selected");
    return 1;
  }
  if (!r->opened) {
    Fail("PrTlkExecuteCommand", -3, Format("Cannot send command, process %s is not open", r->name));
    return 1;
  }
  if (!text) return 1;
  Debug(r, std::string("PrTlkExecuteCommand start: ") + text + "\n");
  BfSelectBuffer(r->name.c_str());
  // PrTlkSendEvent transfers the whole buffer, so it is emptied first to let the command text
  // travel alone. Whatever the process's buffer held before is lost.
  BfClearBuffer();
  BfPutTxt("Commandtext", text);
  int result = 1;
  if (PrTlkSendEvent(kEventCommand, 1) == 1) {
    const int e = PrTlkReceiveEvent(kAnyEvent);
    result = e == -1 ? -1 : (e == 0 ? 0 : 1);
  }
  Debug(r, "PrTlkExecuteCommand exit: " + std::to_string(result) + "\n");
  return result;
}

char* PrTlkGetText(const char* attribute) {
  using namespace ui::process;
  if (!attribute) {
    Fail("PrTlkGetText", -11, "Illegal attribute type: NULL");
    return nullptr;
  }
  Record* r = S().selected;
  if (!r) {
    Fail("PrTlkGetText", -4, Format("Cannot get text attribute: %s, no process is selected", attribute));
    return nullptr;
  }
  // ARG-n, or a name matching "A*" with a number after its hyphen.
  const std::string a = attribute;
  const size_t dash = a.find('-');
  // "ARG-2" gives the second argument, args[1]. "ARG-ADD" has a letter after the hyphen and goes
  // on to the attribute table instead.
  if ((a[0] == 'A' || a[0] == 'a') && dash != std::string::npos && dash + 1 < a.size() &&
      std::isdigit(static_cast<unsigned char>(a[dash + 1]))) {
    const int n = std::atoi(a.c_str() + dash + 1);
    if (n >= 1 && n <= static_cast<int>(r->args.size())) return WfStrDup(r->args[static_cast<size_t>(n - 1)].c_str());
    Fail("PrTlkGetText", -11, Format("There is no text attribute named: %s", a));
    return nullptr;
  }
  // Parallel to kTextAttributes. The two null entries stand at ARG-ADD and ARG-DELETE, which are
  // actions with no stored value and are therefore refused like unknown names.
  const std::string* fields[] = {&r->program,    &r->node,         &r->parent_node, &r->user,
                                 &r->password,   nullptr,          nullptr,         &r->model_prefix,
                                 &r->model_name, &r->model_status, &r->debug_name,  &r->command_file};
  const int k = Attribute(kTextAttributes, 12, attribute);
  if (k < 0 || !fields[k]) {
    Fail("PrTlkGetText", -11, Format("There is no text attribute named: %s", a));
    return nullptr;
  }
  return WfStrDup(fields[k]->c_str());
}

int PrTlkSetText(const char* attribute, const char* text) {
  using namespace ui::process;
  if (!attribute) return Fail("PrTlkSetText", -11, "Illegal attribute type: NULL");
  Record* r = S().selected;
  if (!r) return Fail("PrTlkSetText", -4, Format("Cannot set text attribute: %s, no process is selected", attribute));
  const std::string v = Trimmed(text);
  switch (Attribute(kTextAttributes, 12, attribute)) {
    case 0:
      r->program = v;
      // The program name also takes the first argument place, replacing what is there; PrTlkOpen
      // then finds it in front and does not insert it again.
      if (r->args.empty())
        r->args.push_back(v);
      else
        r->args[0] = v;
      return 0;
    case 1: r->node = v; return 0;
    case 2: r->parent_node = v; return 0;
    case 3: r->user = v; return 0;
    case 4: r->password = v; return 0;
    case 5: r->args.push_back(v); return 0;
    case 6: {
      // Removes the first argument equal to the trimmed text; if there is none, nothing changes
      // and 0 is still returned.
      auto it = std::find(r->args.begin(), r->args.end(), v);
      if (it != r->args.end()) r->args.erase(it);
      return 0;
    }
    case 7: r->model_prefix = v; return 0;
    case 8: r->model_name = v; return 0;
    case 9: r->model_status = v; return 0;
    case 10: SetDebugFile(r, v); return 0;
    case 11: r->command_file = v; return 0;
    default: return Fail("PrTlkSetText", -11, Format("There is no text attribute named: %s", attribute));
  }
}

// On failure the caller's value is left untouched, so the return code has to be checked before
// using it.
int PrTlkGetInt(const char* attribute, int& value) {
  using namespace ui::process;
  if (!attribute) return Fail("PrTlkGetInt", -11, "Illegal attribute type: NULL");
  Record* r = S().selected;
  if (!r) return Fail("PrTlkGetInt", -4, Format("Cannot get integer attribute: %s, no process is selected", attribute));
  switch (Attribute(kIntAttributes, 5, attribute)) {
    case 0: value = r->address; return 0;
    case 1: value = r->attention; return 0;
    case 2: value = r->opened ? 1 : 0; return 0;
    case 3: value = r->process; return 0;
    case 4: value = r->call; return 0;
    default: return Fail("PrTlkGetInt", -11, Format("There is no integer attribute named: %s", attribute));
  }
}

int PrTlkSetInt(const char* attribute, int value) {
  using namespace ui::process;
  if (!attribute) return Fail("PrTlkSetInt", -11, "Illegal attribute type: NULL");
  Record* r = S().selected;
  if (!r) {
    MsgSetStatus("DATABUF PROCESS", "PrTlkSetInt", -4, 2);
    return -4;
  }
  // OPENED, position 2, has no case here and ends in the error branch: the flag follows from
  // opening, connecting and closing and cannot be set from outside.
  switch (Attribute(kIntAttributes, 5, attribute)) {
    case 0: r->address = value; return 0;
    case 1: r->attention = value; return 0;
    case 3: r->process = value; return 0;
    case 4: r->call = value; return 0;
    default: return Fail("PrTlkSetInt", -11, Format("There is no integer attribute named: %s", attribute));
  }
}
