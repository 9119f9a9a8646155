/*
 * Tests a registry that binds routines to names and calls them by name or address, together with
 * the text conversions and the shell command runner beside it. An entry has a kind: kind 1
 * routines take blank-padded texts with a length, kind 2 routines take NUL-terminated ones, and
 * the registry converts between the two on a call. The test routines record what they received in
 * g_seen, which the fixture clears along with the registry. Blank-padded entries return no result
 * but leave a call status, read here through CallStatus.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/registry/version.h"
#include "testing/temp_dir.h"

namespace {

// What the test routines saw.
struct Seen {
  std::string text;
  // Set only by the kind 1 routines; -1 shows that no length was recorded.
  int length = -1;
  int calls = 0;
};
Seen g_seen;

// Each callback returns its own status, 7, 8 or 9, so a test can tell which one ran.
void Kind1Cb(FText action, int& status) {
  g_seen.text = std::string(action.view());
  g_seen.length = action.size();
  ++g_seen.calls;
  status = 7;
}
void Kind1CbOther(FText, int& status) { status = 8; }
void Kind2Cb(char* action, int& status) {
  g_seen.text = action;
  ++g_seen.calls;
  status = 9;
}
void Kind1Text(FText t) {
  g_seen.text = std::string(t.view());
  g_seen.length = t.size();
  ++g_seen.calls;
}
std::string g_rewrite;
// Writes over the caller's text in place, so the buffer must have room for g_rewrite and its NUL.
void Kind2Rewrite(char* t) {
  g_seen.text = t;
  std::strcpy(t, g_rewrite.c_str());
}
void NoArgs() { ++g_seen.calls; }
void Sum3(int a, int b, int& out) { out = a + b; }
void MyVersion(FText m, FText s, FText v, FText u, FText f, FText d) {
  rt::FillVersion(m, s, v, u, f, d, {"VERGOL", "Postprocessor ", "3.4-02", " 8-OCT-2009"});
}

// Takes over an allocated text, copies and frees it. A null pointer becomes a readable word, as a
// std::string must not be built from null.
std::string Take(char* p) {
  std::string s = p ? p : "<null>";
  std::free(p);
  return s;
}

int CallStatus() {
  int v = -1;
  // Option 1 reads the stored call status and option 2 sets it.
  JVSTAT(1, v);
  return v;
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry belongs to the process, not to the fixture, so entries of an earlier test would
    // still be found without this.
    rt::jumvel::ResetForTests();
    g_seen = Seen{};
  }
  void TearDown() override { rt::jumvel::ResetForTests(); }
};

TEST_F(Registry, KindsDifferInCaseRules) {
  // Kind 2 names match exactly and kind 1 names without regard to case. "sfinit" therefore finds
  // the kind 2 entry, which was registered first, while "SfInit" can match only the kind 1 entry.
  ASSERT_EQ(JvRegister(rt::AsRoutine(&Kind2Cb), "sfinit", 2), 0);
  ASSERT_EQ(JvRegister(rt::AsRoutine(&Kind1Cb), "SFINIT", 1), 0);
  // Two entries: the kind-2 one does not match "SFINIT" without case.
  EXPECT_EQ(JvLookup("sfinit"), rt::AsRoutine(&Kind2Cb));
  EXPECT_EQ(JvLookup("SFINIT"), rt::AsRoutine(&Kind1Cb));
  EXPECT_EQ(JvLookup("SfInit"), rt::AsRoutine(&Kind1Cb));
  EXPECT_EQ(JvKindByName("Sfinit"), 1);
  EXPECT_EQ(JvKindByName("sfinit"), 2);
  EXPECT_EQ(JvKindByName("NOSUCH"), 0);
  EXPECT_EQ(JvFindEntry(nullptr), nullptr);

  // A kind-2 name matches exactly only.
  JvRegister(rt::AsRoutine(&Kind2Cb), "FiHelp", 2);
  EXPECT_EQ(JvLookup("FIHELP"), nullptr);
  EXPECT_EQ(JvKindOf(rt::AsRoutine(&Kind2Cb)), 2);  // first entry bound to it
  EXPECT_EQ(JvKindOf(nullptr), 0);
}

TEST_F(Registry, RebindingKeepsTheStoredName) {
  EXPECT_EQ(JvRegister(rt::AsRoutine(&Kind1Cb), nullptr, 1), 1);
  EXPECT_EQ(JvRegister(rt::AsRoutine(&Kind1Cb), "", 1), 1);
  ASSERT_EQ(JvRegister(rt::AsRoutine(&Kind1Cb), "SFINIT", 1), 0);
  // The name matches the existing entry without case, so only the routine is replaced. The old
  // routine then has neither an entry nor a name.
  ASSERT_EQ(JvRegister(rt::AsRoutine(&Kind1CbOther), "sfinit", 1), 0);
  const rt::JvEntry* e = JvFindEntry("SFINIT");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "SFINIT");
  EXPECT_EQ(e->routine, rt::AsRoutine(&Kind1CbOther));
  EXPECT_EQ(JvEntryOf(rt::AsRoutine(&Kind1CbOther)), e);
  EXPECT_EQ(Take(JvNameOf(rt::AsRoutine(&Kind1CbOther))), "SFINIT");
  EXPECT_EQ(JvNameOf(rt::AsRoutine(&Kind1Cb)), nullptr);
  EXPECT_EQ(JvEntryOf(rt::AsRoutine(&Kind1Cb)), nullptr);
}

TEST_F(Registry, Kind1NamesMatchOnTheirFirst95Characters) {
  // The names are 100 and 97 characters long and agree, apart from case, in the first 95. Changing
  // index 94, the last character compared, is enough to lose the match.
  std::string longName(100, 'A');
  longName[50] = 'x';
  ASSERT_EQ(JvRegister(rt::AsRoutine(&Kind1Cb), longName.c_str(), 1), 0);
  std::string asked(95, 'a');
  asked[50] = 'X';
  asked += "ZZ";  // differs after 95 characters, case differs too
  EXPECT_EQ(JvLookup(asked.c_str()), rt::AsRoutine(&Kind1Cb));
  asked[94] = 'B';
  EXPECT_EQ(JvLookup(asked.c_str()), nullptr);

  // Registering the 95-character form re-binds the same entry.
  std::string prefix = longName.substr(0, 95);
  JvRegister(rt::AsRoutine(&Kind1CbOther), prefix.c_str(), 1);
  EXPECT_EQ(JvFindEntry(prefix.c_str())->name, longName);

  // Kind 2 names are compared in full, so a difference at the 96th character counts.
  std::string kind2(100, 'k');
  JvRegister(rt::AsRoutine(&Kind2Cb), kind2.c_str(), 2);
  std::string kind2Other = kind2.substr(0, 95) + "q";
  EXPECT_EQ(JvLookup(kind2Other.c_str()), nullptr);
}

TEST_F(Registry, BlankPaddedRegistrationAndLookUp) {
  // Trailing blanks are not part of the name, so it is found again with a different number of
  // them.
  AIRGCB(1, rt::AsRoutine(&Kind1Cb), "SFEXIT    ");
  int st = -1;
  JVREGF(rt::AsRoutine(&Kind1CbOther), "PCREAD  ", st);
  EXPECT_EQ(st, 0);
  JVREGF(rt::AsRoutine(&Kind1CbOther), "    ", st);
  EXPECT_EQ(st, 1);

  rt::Routine r = nullptr;
  JVLOOK("sfexit  ", r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r, rt::AsRoutine(&Kind1Cb));
  JVLOOK("NOSUCH", r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r, nullptr);

  char name[8];
  JVNAMF(rt::AsRoutine(&Kind1Cb), FText(name), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string_view(name, 8), "SFEXIT  ");
  // "SFEXIT" does not fit into four characters: the field gets the first four and the status is
  // -4, while a routine without an entry gives 1.
  char shortName[4];
  JVNAMF(rt::AsRoutine(&Kind1Cb), FText(shortName), st);
  EXPECT_EQ(st, -4);
  EXPECT_EQ(std::string_view(shortName, 4), "SFEX");
  JVNAMF(rt::AsRoutine(&NoArgs), FText(name), st);
  EXPECT_EQ(st, 1);

  int kind = -1;
  JVKNDF("PcRead", kind);
  EXPECT_EQ(kind, 1);
  JVKNDF("NOSUCH", kind);
  EXPECT_EQ(kind, 0);
  JVKNDR(rt::AsRoutine(&Kind1Cb), kind);
  EXPECT_EQ(kind, 1);
  JVKNDR(rt::AsRoutine(&NoArgs), kind);
  EXPECT_EQ(kind, 0);
}

TEST_F(Registry, CallsByNameReachBothKinds) {
  JvRegister(rt::AsRoutine(&Kind1Cb), "SFRUNC", 1);
  JvRegister(rt::AsRoutine(&Kind2Cb), "FiQuit", 2);
  JvRegister(rt::AsRoutine(&Kind1Text), "TXT1", 1);
  JvRegister(rt::AsRoutine(&NoArgs), "NOARGS", 1);
  // Registration accepts the unknown kind. A call by name refuses it, since the registry cannot
  // know in which form to pass the text.
  JvRegister(rt::AsRoutine(&Kind1Cb), "ODDKIND", 3);

  char action[] = "Run+Fat+Acc";
  int status = 0;
  // The returned value tells whether a routine was reached, and status holds what that routine
  // answered.
  EXPECT_EQ(JvCallStrInt("sfrunc", action, status), 0);
  EXPECT_EQ(g_seen.text, "Run+Fat+Acc");
  EXPECT_EQ(g_seen.length, 11);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(JvCallStrInt("FiQuit", action, status), 0);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(JvCallStrInt("FIQUIT", action, status), 1);
  EXPECT_EQ(JvCallStrInt("ODDKIND", action, status), 1);

  // An absent text reaches a kind-1 routine as one blank.
  EXPECT_EQ(JvCallStr("TXT1", nullptr), 0);
  EXPECT_EQ(g_seen.text, " ");
  EXPECT_EQ(JvCallRoutineStr(rt::AsRoutine(&Kind1Text), action), 0);
  EXPECT_EQ(g_seen.text, "Run+Fat+Acc");
  EXPECT_EQ(JvCallRoutineStr(nullptr, action), 1);
  // An address without an entry has no kind, so the routine is not called; its arguments would not
  // match anyway.
  EXPECT_EQ(JvCallRoutineStrInt(rt::AsRoutine(&Sum3), action, status), 1);  // unregistered

  g_seen.calls = 0;
  EXPECT_EQ(JvCall0("NoArgs"), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(JvCall0("MISSING"), 1);
  EXPECT_EQ(JvCall0(nullptr), 1);
}

TEST_F(Registry, BlankPaddedCallsSetTheCallStatus) {
  JvRegister(rt::AsRoutine(&Kind1Cb), "SFRUNC", 1);
  JvRegister(rt::AsRoutine(&Kind2Cb), "FiQuit", 2);
  JvRegister(rt::AsRoutine(&Kind1Text), "ODDKIND", 5);

  char text[16];
  FText t(text);
  t.assign("Run+Acc");
  int value = 0;
  JVCALI("SFRUNC   ", t, value);
  EXPECT_EQ(CallStatus(), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(g_seen.length, 16);  // the whole field with its blanks
  JVCLSI(rt::AsRoutine(&Kind2Cb), t, value);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(g_seen.text, "Run+Acc");  // the NUL copy has no trailing blanks

  JVCALT("NOSUCH", t);
  EXPECT_EQ(CallStatus(), 1);
  // Clears the status left by the unknown name, so that the 1 after the next call can come only
  // from that call.
  int set = 0;
  JVSTAT(2, set);
  EXPECT_EQ(CallStatus(), 0);
  JVCALT("ODDKIND", t);
  EXPECT_EQ(CallStatus(), 1);
  set = 42;
  JVSTAT(3, set);  // other options do nothing
  EXPECT_EQ(set, 42);
  EXPECT_EQ(CallStatus(), 1);
}

TEST_F(Registry, Kind2RewriteReachesTheBlankPaddedField) {
  JvRegister(rt::AsRoutine(&Kind2Rewrite), "Rewrite", 2);
  // A field of six characters is handed over as a NUL-terminated copy without trailing blanks, so
  // "ab    " arrives as "ab" and an all-blank field as one blank. Afterwards the copy goes back
  // padded: "x" over "abcdef" leaves "x" and five blanks, and "LONGER" fills all six.
  struct Case {
    std::string field;
    std::string rewrite;
    std::string seen;
    std::string after;
  };
  // The routine may write up to the field's length, also beyond the text.
  for (const Case& c : {Case{"ab    ", "LONGER", "ab", "LONGER"}, Case{"abcdef", "x", "abcdef", "x     "},
                        Case{"      ", "LONGER", " ", "LONGER"}}) {
    g_rewrite = c.rewrite;
    std::string buf = c.field;
    JVCLST(rt::AsRoutine(&Kind2Rewrite), FText(buf));
    EXPECT_EQ(CallStatus(), 0);
    EXPECT_EQ(g_seen.text, c.seen) << c.field;
    EXPECT_EQ(buf, c.after) << c.field;
  }
}

TEST_F(Registry, CallRoutineWithSeveralArguments) {
  int out = 0;
  // The template arguments must repeat the parameter types of the routine, the reference included,
  // because the stored address no longer carries them.
  rt::CallRoutine<int, int, int&>(rt::AsRoutine(&Sum3), 2, 40, out);
  EXPECT_EQ(out, 42);
}

TEST_F(Registry, VersionQueries) {
  AIRGCB(1, rt::AsRoutine(&MyVersion), "VERSION_0");
  AIRGCB(1, rt::AsRoutine(&VERSION_18), "VERSION_18");
  char answer[30];
  FText a(answer);
  struct Case {
    const char* request;
    const char* expect;
  };
  // A request is a capital letter or the whole word. A wrong or lower-case request puts the error
  // text into the answer while the call status stays 0, since the routine itself was found and
  // called.
  for (const Case& c : {Case{"P", "VERGOL"}, Case{"PROGRAM", "VERGOL"}, Case{"S", "Postprocessor"}, Case{"V", "3.4-02"},
                        Case{"D", " 8-OCT-2009"}, Case{"DATE", " 8-OCT-2009"}, Case{"I", ""}, Case{"R", ""},
                        Case{"p", "Error in GETVRS"}, Case{"d", "Error in GETVRS"}, Case{"", "Error in GETVRS"},
                        Case{"X", "Error in GETVRS"}}) {
    GETVRS("Version_0 ", c.request, a);
    EXPECT_EQ(a.trimmed(), c.expect) << c.request;
    EXPECT_EQ(CallStatus(), 0);
  }
  // The subtitle's own trailing blank is trimmed by GetVersionText.
  EXPECT_EQ(Take(GetVersionText("Version_0", "S")), "Postprocessor");
  EXPECT_EQ(Take(GetVersionText("version_18", "PROGRAM")), "JUMVEL");
  EXPECT_EQ(GetVersionText("VERSION_5", "P"), nullptr);
  EXPECT_EQ(GetVersionText(nullptr, "P"), nullptr);
  EXPECT_EQ(GetVersionText("VERSION_0", nullptr), nullptr);

  // An unknown name gives blank texts and call status 1.
  GETVRS("VERSION_7", "V", a);
  EXPECT_EQ(a.trimmed(), "");
  EXPECT_EQ(CallStatus(), 1);

  // A short answer field takes the start of the text.
  char small[4];
  GETVRS("VERSION_0", "D", FText(small));
  EXPECT_EQ(std::string_view(small, 4), " 8-O");
}

TEST_F(Registry, VersionRoutinesOfTheRuntimeModules) {
  struct Case {
    void (*routine)(FText, FText, FText, FText, FText, FText);
    const char* module;
    const char* subtitle;
    const char* version;
    const char* date;
  };
  for (const Case& c : {
           Case{&VERSION_9, "MESSAG", "Message and simple error handling", "6.1-06", "18-MAR-2005"},
           Case{&VERSION_13, "POLKAV", "", "2.1-03", "10-FEB-2004"},
           Case{&VERSION_14, "BRESKO", "Utility module", "8.2-01", "29-NOV-2007"},
           Case{&VERSION_16, "WORFEL", "Text handling routines", "2.5-01", "10-FEB-2004"},
           Case{&VERSION_18, "JUMVEL", "", "1.3-03", "10-FEB-2004"},
       }) {
    // Every field begins with an x, so the blanks expected in u and f show that the routine
    // overwrites fields for which it has no text.
    FField m(20, "x"), s(255, "x"), v(20, "x"), u(20, "x"), f(100, "x"), d(20, "x");
    c.routine(m, s, v, u, f, d);
    EXPECT_EQ(m.view(), FField(20, c.module).view());
    EXPECT_EQ(s.view(), FField(255, c.subtitle).view());
    EXPECT_EQ(v.view(), FField(20, c.version).view());
    EXPECT_EQ(u.view(), std::string(20, ' '));
    EXPECT_EQ(f.view(), std::string(100, ' '));
    EXPECT_EQ(d.view(), FField(20, c.date).view());
  }
}

TEST_F(Registry, VersionQueryRefusesAKind2Routine) {
  // A version routine takes six blank-padded fields, which a kind 2 routine cannot receive. The
  // query must refuse it by its kind without calling it, as the count of 0 confirms.
  JvRegister(rt::AsRoutine(&Kind2Cb), "VERSION_3", 2);
  char answer[10];
  GETVRS("VERSION_3", "P", FText(answer));
  EXPECT_EQ(FText(answer).trimmed(), "");
  EXPECT_EQ(CallStatus(), 1);
  EXPECT_EQ(g_seen.calls, 0);
}

TEST(TextConversion, FromAndToBlankPadded) {
  // Trailing blanks and NULs are dropped, but a field of blanks only keeps one blank, unlike a
  // field of length zero, which gives an empty text.
  struct From {
    std::string in;
    std::string out;
  };
  for (const From& c : {From{"          ", " "}, From{"", ""}, From{"AB  C   ", "AB  C"}, From{" X", " X"},
                        From{std::string("AB\0\0", 4), "AB"}}) {
    EXPECT_EQ(Take(CF77StrFromF77(c.in.data(), static_cast<int>(c.in.size()))), c.out) << "[" << c.in << "]";
  }
  EXPECT_EQ(Take(CF77StrFromF77(nullptr, 5)), "");

  char target[4];
  // The result is 1 when characters are lost. "ABCD" fills the four columns exactly and gives 0,
  // as the target needs no room for a NUL.
  EXPECT_EQ(CF77StrToF77("ABCDEF", 4, target), 1);
  EXPECT_EQ(std::string_view(target, 4), "ABCD");
  EXPECT_EQ(CF77StrToF77("AB", 4, target), 0);
  EXPECT_EQ(std::string_view(target, 4), "AB  ");
  EXPECT_EQ(CF77StrToF77("ABCD", 4, target), 0);
  EXPECT_EQ(CF77StrToF77(nullptr, 4, target), 0);
  EXPECT_EQ(std::string_view(target, 4), "    ");
}

TEST(TextConversion, VectorsAndBlocks) {
  // The literals join into one block of three fields of five characters without separators.
  const char block[] =
      "ONE  "
      "     "
      "THREE";
  EXPECT_EQ(CF77StrVecFromF77(0, block, 5), nullptr);
  EXPECT_EQ(CF77StrVecFromF77(3, block, 0), nullptr);
  char** v = CF77StrVecFromF77(3, block, 5);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v[0], "ONE");
  EXPECT_STREQ(v[1], " ");
  EXPECT_STREQ(v[2], "THREE");

  std::free(v[1]);
  v[1] = nullptr;  // an absent text gives a blank field
  char out[3 * 4];
  std::free(v[0]);
  // Allocated with malloc, since the vector's texts are released with free below; six bytes hold
  // "FIRST" and its NUL.
  v[0] = static_cast<char*>(std::malloc(6));
  std::strcpy(v[0], "FIRST");
  // The result counts the shortened texts: "FIRST" and "THREE" both lose a character in fields of
  // four.
  EXPECT_EQ(CF77StrVecToF77(3, v, 4, out), 2);
  EXPECT_EQ(std::string_view(out, 12), "FIRS    THRE");

  char* b = JvBlockFromVector(v, 3, 6);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string_view(b, 18), "FIRST       THREE ");
  for (int i = 0; i < 3; ++i) std::free(v[i]);
  std::free(v);

  // Without a vector to fill, the function allocates one, and the caller frees the texts and then
  // the vector. With one given, as below, it returns that same vector and only the texts are the
  // caller's to free.
  char** w = JvVectorFromBlock(b, nullptr, 3, 6);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w[0], "FIRST");
  EXPECT_EQ(w[1], nullptr);  // an all-blank field gives no text
  EXPECT_STREQ(w[2], "THREE");
  for (int i = 0; i < 3; ++i) std::free(w[i]);
  std::free(w);

  char* given[2] = {nullptr, nullptr};
  EXPECT_EQ(JvVectorFromBlock(b, given, 2, 6), given);
  EXPECT_STREQ(given[0], "FIRST");
  EXPECT_EQ(given[1], nullptr);
  std::free(given[0]);
  std::free(b);
  EXPECT_EQ(JvVectorFromBlock("x", nullptr, 0, 1), nullptr);
}

TEST(TextConversion, TrimRight) {
  char a[] = "abc \t\n  ";
  JvTrimRight(a, 8);
  EXPECT_STREQ(a, "abc");
  char b[] = "abc   xyz";
  JvTrimRight(b, 5);  // cut at the length first
  EXPECT_STREQ(b, "abc");
  char c[] = "ab";
  JvTrimRight(c, 10);  // a shorter text is not read beyond its end
  EXPECT_STREQ(c, "ab");
}

class RunCommand : public ::testing::Test {
 protected:
  static std::string Read(const std::filesystem::path& p) { return vtest::ReadWholeFile(p.string()); }
  // Must be declared before dir_, whose initialiser reads its path.
  vtest::TempDir tmp_{"jvcmd"};
  std::filesystem::path dir_ = tmp_.path();
};

TEST_F(RunCommand, WaitsForTheShellCommand) {
  // The blank in the name makes the quotes in the command necessary.
  std::filesystem::path out = dir_ / "out file.txt";
  std::string cmd = "printf '%s\\n' \"hello there\" > '" + out.string() + "'";
  // With 0 the call returns after the command has ended, so the file can be read at once.
  JvRunCommand(cmd.c_str(), 0);
  EXPECT_EQ(Read(out), "hello there\n");
  JvRunCommand(nullptr, 0);  // nothing to run
}

TEST_F(RunCommand, NoWaitReturnsAndTheChildIsReaped) {
  std::filesystem::path flag = dir_ / "go";
  std::filesystem::path out = dir_ / "done";
  // The child waits for the flag, so the call must return before it ends.
  std::string cmd = "while [ ! -e '" + flag.string() + "' ]; do sleep 0.01; done; echo ok > '" + out.string() + "'";
  JvRunCommand(cmd.c_str(), 1);
  // The child cannot write before the flag exists, so this check does not depend on timing. Had
  // the call waited for the child, the test would hang before reaching it.
  EXPECT_FALSE(std::filesystem::exists(out));
  std::ofstream(flag).put('x');
  // Polls for up to 500 times 10 ms, five seconds, as nothing signals the end of the child.
  for (int i = 0; i < 500 && Read(out) != "ok\n"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Read(out), "ok\n");
  // A later call reaps the finished child; the shell may still be exiting.
  bool reaped = false;
  for (int i = 0; i < 500 && !reaped; ++i) {
    JvRunCommand("true", 0);
    siginfo_t info{};
    // WNOWAIT only looks and leaves a finished child in place, so the test does not do the reaping
    // itself. The call fails with ECHILD only once the process has no children left.
    reaped = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(reaped);
}

}  // namespace
