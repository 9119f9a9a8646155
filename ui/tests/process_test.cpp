// Process talk: records and attributes, the not-connected paths of this
// system, and the header, acknowledgement and block rules over an
// in-memory transport.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "ui/databuf/databuf.h"
#include "ui/env.h"
#include "ui/process/prtalk.h"
#include "ui/process/prtalk_testing.h"
#include "ui/tests/memory_transport.h"
#include "ui/tests/ui_test_util.h"

namespace ui::process::test {
namespace {

// A test that does not call UseMemory runs over the default network layer, where opening a process
// fails. MemoryTransport holds a bare pointer to net_, so it must not be used once the fixture
// object is gone.
class ProcessTalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::test::ResetEnvironment();
    ui::process::ResetForTests();
  }
  void TearDown() override {
    ui::process::ResetForTests();
    ui::test::ResetEnvironment();
  }
  // Has to be called before the talk opens, sends or receives, otherwise the bytes do not pass
  // through net_.
  void UseMemory() { SetTransportForTests(std::make_unique<MemoryTransport>(&net_)); }
  // Bytes are added behind those still unread, zero bytes included. A test that needs a fresh
  // start must clear net_.incoming first. Replies have to be fed before the send that awaits them,
  // because a receive on an empty queue returns 0 bytes and does not wait.
  void Feed(const std::string& bytes) { net_.incoming.insert(net_.incoming.end(), bytes.begin(), bytes.end()); }
  // The pending message lines, then the status cleared.
  static std::vector<std::string> Said() {
    std::vector<std::string> v = ui::test::TakeMessageLines();
    MSGCST();
    return v;
  }
  // Turns a null result into "(null)", so that a missing attribute can be told from an empty one,
  // and frees the returned string.
  static std::string Text(const char* attribute) {
    char* t = PrTlkGetText(attribute);
    std::string s = t ? t : "(null)";
    std::free(t);
    return s;
  }
  MemoryTransport::Shared net_;
};

TEST_F(ProcessTalk, RecordsAndAttributes) {
  ASSERT_EQ(PrTlkSelect("Parent"), 0);
  ASSERT_EQ(PrTlkSelect("parent"), 0);  // the same record
  EXPECT_EQ(PrTlkSetInt("net-address", 42), 0);
  int v = 0;
  EXPECT_EQ(PrTlkGetInt("NET-ADDRESS", v), 0);
  EXPECT_EQ(v, 42);
  // "prog" is accepted as a short form of PROGRAM, and the blanks around the value are dropped.
  EXPECT_EQ(PrTlkSetText("prog", "  KALIX  "), 0);
  // ARG-ADD appends and ARG-DEL removes by text. ARG-1 is the program name, so once "/X=1" is gone
  // "/Y=2" moves up from ARG-3 to ARG-2, and ARG-3 gives null further down.
  EXPECT_EQ(PrTlkSetText("ARG-ADD", "/X=1"), 0);
  EXPECT_EQ(PrTlkSetText("ARG-ADD", "/Y=2"), 0);
  EXPECT_EQ(PrTlkSetText("ARG-DEL", "/X=1"), 0);
  EXPECT_EQ(Text("PROGRAM"), "KALIX");
  EXPECT_EQ(Text("ARG-1"), "KALIX");
  EXPECT_EQ(Text("ARG-2"), "/Y=2");
  EXPECT_EQ(Text("m-n"), "");  // MODEL-NAME
  Said();
  // Static, so that the lambdas below can name it without a capture.
  static int ignored = 0;
  // Runs parallel to `lines`: entry i of one belongs to entry i of the other, so both must be
  // extended together.
  const std::vector<std::pair<int, std::function<int()>>> calls = {
      {-11, [] { return PrTlkSetInt("OPENED", 1); }},
      {-11, [] { return PrTlkSetText("COLOUR", "red"); }},
      {-11, [] { return PrTlkGetInt(nullptr, ignored); }},
  };
  const std::vector<std::string> lines = {"There is no integer attribute named: OPENED",
                                          "There is no text attribute named: COLOUR", "Illegal attribute type: NULL"};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].second(), calls[i].first) << i;
    EXPECT_EQ(MsgStatusCode(), calls[i].first) << i;
    EXPECT_EQ(Said(), std::vector<std::string>{lines[i]}) << i;
  }
  EXPECT_EQ(Text("ARG-3"), "(null)");
  Said();

  // Deleting: an unknown record, and an opened one kept.
  EXPECT_EQ(PrTlkDelete("Child"), -1);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot delete process Child, it does not exist"});
  // A call ident other than 0 counts as an open connection. Setting it by hand gives the refusal
  // without a network, and setting it back to 0 below allows the deletion.
  PrTlkSetInt("CALL-IDENT", 9);
  EXPECT_EQ(PrTlkDelete("PARENT"), -2);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot delete process PARENT, it has an open connection"});
  EXPECT_EQ(Text("PROGRAM"), "KALIX");
  PrTlkSetInt("CALL-IDENT", 0);
  EXPECT_EQ(PrTlkDelete("PARENT"), 0);
  // Deleting the selected record leaves none selected. This is checked before the attribute name,
  // so OPENED now gives -4 and not the -11 seen above. The getter leaves a message, the setter
  // does not.
  EXPECT_EQ(PrTlkGetInt("OPENED", v), -4);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot get integer attribute: OPENED, no process is selected"});
  EXPECT_EQ(PrTlkSetInt("OPENED", 1), -4);
  EXPECT_TRUE(Said().empty());
}

// PrTlkOpen checks in a fixed order, with a code for each stage: a selected process (-4), a
// program name (-5), a network address (-6). The test supplies them one at a time and stops at the
// address.
TEST_F(ProcessTalk, NothingConnectsInThisSystem) {
  EXPECT_EQ(PrTlkOpen(), -4);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot open process, no process is selected"});
  PrTlkSelect("Child");
  EXPECT_EQ(PrTlkOpen(), -5);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot open Child, no program name is defined"});
  PrTlkSetText("PROGRAM", "vergol");
  EXPECT_EQ(PrTlkOpen(), -6);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot open Child. Cannot obtain network address"});
  EXPECT_EQ(PrTlkClose(), -3);
  Said();
  // The parent: not connected; events are not sent, the buffer is dumped.
  MakeParent(12, "node1", nullptr);
  EXPECT_NE(PrTlkConnect(), 0);
  EXPECT_FALSE(Connected());
  Said();
  // Puts an entry into the buffer so that the dump printed by the unsent event has a name to
  // search for.
  BfPutInt("Status", 3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PrTlkSendEvent(0, 1), 0);
  const std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_NE(dump.find("Status"), std::string::npos) << dump;
  EXPECT_EQ(PrTlkReceiveEvent(999), 999);
  EXPECT_EQ(PrTlkExecuteCommand("RUN"), 1);
  EXPECT_EQ(Said(), std::vector<std::string>{"Cannot send command, process Parent is not open"});

  // A command comes from the console: the prompt goes out, the line back.
  char name[] = "/tmp/prtalkXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "RUN FAT\n", 8), 8);
  // The write left the file position at the end, and a read through descriptor 0 would find
  // nothing there.
  lseek(fd, 0, SEEK_SET);
  // Standard input is replaced by the file and kept in `saved`. It is put back before the result
  // is checked, so a failing ASSERT cannot leave later tests reading from the file. An end-of-file
  // mark on stdin would persist, hence clearerr on both sides.
  const int saved = dup(0);
  dup2(fd, 0);
  std::clearerr(stdin);
  testing::internal::CaptureStdout();
  char* line = PrTlkReceiveCommand("# ");
  const std::string prompt = testing::internal::GetCapturedStdout();
  dup2(saved, 0);
  close(saved);
  close(fd);
  std::remove(name);
  std::clearerr(stdin);
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "RUN FAT\n");
  std::free(line);
  EXPECT_EQ(prompt, "# ");
}

TEST_F(ProcessTalk, EntriesGoOutAsHeadersAndAcknowledgedBlocks) {
  UseMemory();
  PrTlkSelect("Child");
  PrTlkSetText("PROGRAM", "vergol");
  PrTlkSetText("MODEL-PREFIX", "C:/w/");
  PrTlkSetText("MODEL-NAME", "M1");
  PrTlkSetText("MODEL-STATUS", "New");
  ASSERT_EQ(PrTlkOpen(), 0) << ui::test::Joined(Said());
  // The 7 is the address that MemoryTransport::DefineAddress returns. Prefix and name are quoted
  // in the command line, the status is not.
  EXPECT_EQ(net_.started, "vergol /INTERFACE=LINE /PARENT-NETADDR=7 /PREFIX=\"C:/w/\" /NAME=\"M1\" /STATUS=New");
  BfPutIvc("N", 2, std::vector<int>{4, 5}.data());
  const char* texts[] = {"ab", nullptr};
  BfPutTvc("V", 2, texts);
  // The child acknowledges each header and block, then the event.
  Feed(Ack(2) + Ack(2) + Ack(2) + Ack(3) + Ack(3) + Ack(0) + Ack(0));
  EXPECT_EQ(PrTlkSendEvent(0, 1), 1) << ui::test::Joined(Said());
  const std::vector<std::string> want = {Header(102, 2, "N"), Block(std::vector<int>{4, 5}), Header(108, 2, "V"),
                                         Header(109, 3),      std::string("ab\0", 3),        Header(109, 0),
                                         Header(0, 0)};
  EXPECT_EQ(net_.sent, want);

  // A wrong acknowledgement fails the send; the event does not go.
  net_.sent.clear();
  // The header of N is accepted, but its block is answered with code 1 where an acknowledgement
  // has 0. Sending stops there, so two entries went out and neither V nor the event followed.
  Feed(Ack(2) + Header(1, 1));
  EXPECT_EQ(PrTlkSendEvent(0, 1), 0);
  EXPECT_EQ(Said().back(), "Failed to send IVC data with key: N to Child");
  EXPECT_EQ(net_.sent.size(), 2u);
}

// A refusal goes back as a header with code 1, and a refused entry must leave nothing in the
// buffer.
TEST_F(ProcessTalk, ReceivedEntriesAreBoundedAndWhole) {
  UseMemory();
  PrTlkSelect("Parent");
  // Makes the record count as connected, so the receiving side can be tested without opening a
  // process.
  PrTlkSetInt("CALL-IDENT", 1);
  struct Case {
    const char* name;
    std::string incoming;
    int event;         // the result
    bool stored;       // "L" holds {1, 2, 3}
    std::string acks;  // what goes back
  };
  const std::string ints = Block(std::vector<int>{1, 2, 3});
  // The short block brings 8 of 12 bytes, and the refusal carries 2, the whole values that came.
  // Bad counts are refused at the header, before a block is read: 1 << 30 values of 4 bytes would
  // be 2^32 bytes, more than a 32-bit int holds. A text is refused at its length header, after its
  // first header was acknowledged.
  const std::vector<Case> cases = {
      {"whole", Header(102, 3, "L") + ints + Header(0, 0), 0, true, Ack(3) + Ack(3) + Ack(0)},
      {"short block", Header(102, 3, "L") + ints.substr(0, 8), 999, false, Ack(3) + Header(1, 2)},
      {"count too large", Header(102, 1 << 30, "L"), 999, false, Header(1, 0)},
      {"negative count", Header(102, -4, "L"), 999, false, Header(1, 0)},
      {"scalar of three", Header(101, 3, "L") + ints, 999, false, Header(1, 0)},
      {"text too long", Header(107, 1, "L") + Header(109, 1 << 30), 999, false, Ack(1) + Header(1, 0)},
      {"other events skipped", Header(5, 0) + Header(201, 0), 201, false, Ack(0) + Ack(0)},
      {"nothing", "", 999, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are emptied for each case: "L" from the first case would pass for stored later,
    // and a refused scalar leaves its block unread in the queue.
    BfClearBuffer();
    net_.sent.clear();
    net_.incoming.clear();
    Feed(c.incoming);
    // With 201 asked for, event 5 is acknowledged and passed over. The two acknowledgements show
    // that both headers were read; the result alone would not.
    EXPECT_EQ(PrTlkReceiveEvent(c.name == std::string("other events skipped") ? 201 : 999), c.event);
    MSGCST();
    ui::test::TakeMessageLines();
    EXPECT_EQ(BfNumValues("L"), c.stored ? 3 : 0);
    std::string acks;
    for (const std::string& s : net_.sent) acks += s;
    EXPECT_EQ(acks, c.acks);
  }
  // A text and a command.
  BfClearBuffer();
  net_.incoming.clear();
  // The command travels as a text entry with the key "Commandtext", 8 bytes with its closing zero,
  // and event 201 then hands it over. Unlike a line from the console, it has no line break at its
  // end.
  Feed(Header(107, 1, "Commandtext") + Header(109, 8) + std::string("RUN FAT\0", 8) + Header(201, 0));
  char* cmd = PrTlkReceiveCommand("# ");
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd, "RUN FAT");
  std::free(cmd);
}

TEST_F(ProcessTalk, CommandsToAChildAndTheDebugFile) {
  UseMemory();
  ui::test::TempDir dir;
  PrTlkSelect("Child");
  PrTlkSetText("PROGRAM", "vergol");
  // Must be set before the open, because it also adds /NETDBG to the command line of the child.
  PrTlkSetText("DEBUG-FILE", dir.file("net.dbg").c_str());
  ASSERT_EQ(PrTlkOpen(), 0);
  EXPECT_NE(net_.started.find("/NETDBG"), std::string::npos);
  struct Case {
    int answer, result;
  };
  // The code of the child's answering event becomes the result of the command, negative values
  // included.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{-1, -1}}) {
    net_.incoming.clear();
    // Acknowledgements of the command text, then the child's event.
    Feed(Ack(1) + Ack(8) + Ack(8) + Ack(0) + Header(c.answer, 0));
    EXPECT_EQ(PrTlkExecuteCommand("RUN FAT"), c.result) << c.answer;
  }
  EXPECT_EQ(PrTlkClose(), 0);
  EXPECT_EQ(PrTlkDelete("Child"), 0);
  // Read after the process was closed and deleted. The line "exit: -1" comes from the last of the
  // three answers.
  const std::string log = ui::test::ReadFile(dir.file("net.dbg"));
  for (const char* l : {"PrTlkExecuteCommand start: RUN FAT\n", "PrTlkSendEvent start\n", "PrBufSendData exit\n",
                        "PrTlkReceiveEvent exit\n", "PrTlkExecuteCommand exit: -1\n",
                        "Sending:       107 with        1 values and key \"Commandtext\"\n"})
    EXPECT_NE(log.find(l), std::string::npos) << l << "\n" << log;
}

TEST_F(ProcessTalk, StartUpMakesTheParentRecord) {
  ui::test::TempDir dir;
  const std::string menu = dir.file("p.mnu");
  ui::test::WriteFile(menu, "P:\nMenuBar \"# \" {\n  MenuButton \"Exit\" ActTxt \"E\" CbkAcc CBKDumOK Exit\n}\n");
  SetArgByName("MENUFILE", menu.c_str());
  SetArgByName("INTERFACE", "LINE");
  SetArgByName("PARENT-NETADDR", "12");
  SetArgByName("PARENT-NODE", "host1");
  // NETDBG is given without a value, so the file name is formed from the parent's address: 12
  // gives "12.dbg".
  SetArgByName("NETDBG", nullptr);
  char name[] = "P";
  char* argv[] = {name, nullptr};
  FiInit(1, argv);
  char* current = BfBufferName();
  EXPECT_STRNE(current, "Parent");  // the current buffer stays
  std::free(current);
  ASSERT_EQ(PrTlkSelect("PARENT"), 0);
  int address = 0;
  EXPECT_EQ(PrTlkGetInt("NET-ADDRESS", address), 0);
  EXPECT_EQ(address, 12);
  EXPECT_EQ(Text("PARENT-NODE"), "host1");
  EXPECT_EQ(Text("DEBUG-FILE"), "12.dbg");
  EXPECT_FALSE(Connected());
  // The debug file has a relative name and lies in the working directory, not in `dir`, so it has
  // to be removed by hand.
  std::remove("12.dbg");
}

}  // namespace
}  // namespace ui::process::test
