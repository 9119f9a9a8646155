// Member, joint and loadcase selections and the copy into a named set.
#include "frame/selections.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/sets/travem.h"
#include "frame/state.h"
#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

class Selections : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    DataSet(2);
    // Record order C, b, A, X (X left out of walks of all members).
    for (const char* n : {"C", "b", "A"}) members_.push_back(Member(RightAdjusted(n, 8), {1}, {1.0f}));
    members_.push_back(Member(RightAdjusted("X", 8), {1}, {1.0f}, {}, -1));
  }
  // The addresses an iteration over WORD gives, or {-100 - status} when
  // the begin refuses.
  static std::vector<int> Walk(const std::string& word) {
    int st = 0;
    FSMBEG(word, st);
    if (st < 0) return {-100 + st};
    std::vector<int> v;
    for (int a = 0; v.size() < 20;) {
      FSMNXT(a);
      if (a == -1) break;
      v.push_back(a);
    }
    FSMEND();
    return v;
  }
  int NewSet(const std::string& name, const std::vector<int>& objects) {
    int set = -1;
    DMNEWS(set);
    Field mem = Lookup("MEM.NAM");
    DMADDT(set, 2, 0, mem.tab);
    Field sn = Lookup("SET.NAM");
    // Names as dialogs give them and the element selection stores DEFAULT,
    // right-adjusted.
    PutText(sn.tab, set, sn.fld, RightAdjusted(name, 8));
    for (int o : objects) DMADDO(set, 2, 0, mem.tab, o);
    return set;
  }
  std::vector<int> members_;
};

TEST_F(Selections, MemberWords) {
  const int c = members_[0], b = members_[1], a = members_[2];
  // No set at all: blank and CURRENT walk every member in record order.
  EXPECT_EQ(Walk("        "), (std::vector<int>{c, b, a}));
  EXPECT_EQ(Walk(" CURRENT"), (std::vector<int>{c, b, a}));
  // A single name, once.
  int st = 0;
  FSMBEG("       b", st);
  EXPECT_EQ(st, b);
  int next = 0;
  FSMNXT(next);
  EXPECT_EQ(next, b);
  FSMNXT(next);
  EXPECT_EQ(next, -1);
  FSMEND();
  // A set comes in the order of upper-cased names: A, b, C.
  NewSet("S1", {c, a, b});
  EXPECT_EQ(Walk("      S1"), (std::vector<int>{a, b, c}));
  // "all" in lower case is a name.
  test_stub::ClearCaptured();
  EXPECT_EQ(Walk("     all"), std::vector<int>{-101});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Member      all does not exist."});
  // CURRENT finds the set DEFAULT; a set named, or a name that matches
  // nothing, leaves it the current selection.
  NewSet("DEFAULT", {b});
  EXPECT_EQ(Walk("        "), std::vector<int>{b});
  for (const char* word : {"      S1", "     all", "       A"}) {
    Walk(word);
    test_stub::ClearCaptured();
    EXPECT_EQ(Walk(" Current"), std::vector<int>{b}) << word;
    EXPECT_EQ(Lines(), std::vector<std::string>{}) << word;
  }
  // ALL, too, leaves it.
  EXPECT_EQ(Walk("     ALL"), (std::vector<int>{c, b, a}));
  EXPECT_EQ(Walk("        "), std::vector<int>{b});
}

TEST_F(Selections, ANameLeavesAllMembersCurrent) {
  const int c = members_[0], b = members_[1], a = members_[2];
  NewSet("S1", {c});
  EXPECT_EQ(Walk("     ALL"), (std::vector<int>{c, b, a}));
  EXPECT_EQ(Walk("      S1"), std::vector<int>{c});
  EXPECT_EQ(Walk("      S9"), std::vector<int>{-101});
  EXPECT_EQ(Walk("        "), (std::vector<int>{c, b, a}));
  // The copy of a set named leaves it too.
  int st = 9;
  FSMCPY("      S1", "    RUN1", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Walk("    RUN1"), std::vector<int>{c});
  EXPECT_EQ(Walk("        "), (std::vector<int>{c, b, a}));
}

TEST_F(Selections, CopyIntoANamedSet) {
  const int c = members_[0], b = members_[1], a = members_[2];
  int st = 9;
  FSMCPY("     ALL", "    RUN1", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Walk("    RUN1"), (std::vector<int>{a, b, c}));
  // Into an existing other set: emptied first.
  FSMCPY("       b", "    RUN2", st);
  FSMCPY("       A", "    RUN2", st);
  EXPECT_EQ(Walk("    RUN2"), std::vector<int>{a});
  // Into the current selection: nothing changes.
  MemberSelection().set = NewSet("RUN4", {a});
  FSMCPY("       C", "    RUN4", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Walk("        "), std::vector<int>{a});
  // ALL leaves the current set; a current set of 0 is not all members here.
  Walk("     ALL");
  EXPECT_EQ(Walk("        "), std::vector<int>{a});
  MemberSelection().set = 0;
  test_stub::ClearCaptured();
  FSMCPY("        ", "    RUN3", st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"A Selection of Members is not defined."});
  FSMCPY("   NOSET", "    RUN3", st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Member    NOSET does not exist."));
}

// A database file that may not grow (a full disk): a copy into a set the
// database cannot make is refused with the database's reason, and nothing
// stops the program.
TEST_F(Selections, ACopyIntoASetTheDatabaseCannotMakeIsRefused) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Saved, the file ends at its last record: new records must grow it.
    int ierr = 0;
    DSDBFS(10, 2, ierr);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t size = std::filesystem::file_size(dir_.file("FRAME.MOD"));
    const rlimit limit{size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    test_stub::ClearCaptured();
    int st = 0, copies = 0;
    while (st == 0 && copies < 10000) FSMCPY("     ALL", RightAdjusted("S" + std::to_string(++copies), 8), st);
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    std::ofstream(dir_.file("copy.txt")) << st << ' ' << copies << '\n' << Joined();
    std::fflush(nullptr);
    _exit(0);
  }
  int wst = 0;
  ASSERT_EQ(waitpid(child, &wst, 0), child);
  ASSERT_TRUE(WIFEXITED(wst) && WEXITSTATUS(wst) == 0) << "the copy stopped the program: " << wst;
  std::ifstream in(dir_.file("copy.txt"));
  int st = 0, copies = 0;
  in >> st >> copies;
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(st, -1) << copies << " copies\n" << said;
  EXPECT_NE(said.find("Failed to ALLOCATE DISC SPACE for DATABASE file"), std::string::npos) << said;
  EXPECT_EQ(said.find("PROGRAMMING ERROR"), std::string::npos) << said;
}

TEST_F(Selections, JointsAndLoadcases) {
  Field jnt = Lookup("JNT.NAM");
  std::vector<int> joints;
  for (const char* n : {"J2", "J1"}) {
    int a = -1, st = 0;
    const int sizes[2] = {0, 0}, ids[2] = {Lookup("JNT.MEM").fld, Lookup("JNT.ME2").fld};
    DSRECV(jnt.tab, 2, sizes, ids, a, st);
    PutText(jnt.tab, a, jnt.fld, RightAdjusted(n, 8));
    joints.push_back(a);
  }
  int st = 0, next = 0;
  test_stub::ClearCaptured();
  FSJNXT(next);  // no begin since the start
  EXPECT_EQ(next, -1);
  FSJBEG("        ", st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A Selection of Joints is not defined.",
                                               "A Selection of Joints is not defined."}));
  FSJBEG("     ALL", st);
  EXPECT_EQ(st, 0);
  std::vector<int> v;
  for (FSJNXT(next); next != -1; FSJNXT(next)) v.push_back(next);
  FSJEND();
  EXPECT_EQ(v, joints);
  FSJBEG("      J1", st);
  EXPECT_EQ(st, joints[1]);
  FSJEND();
  FSJBEG("      J9", st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Joint       J9 does not exist."));
  // Loadcases live in the common area; "All" is the current set.
  Switch(1);
  Field res = Lookup("RES.NAM");
  const int sizes[3] = {0, 0, 0}, ids[3] = {Lookup("RES.ATR").fld, Lookup("RES.IDR").fld, Lookup("RES.REF").fld};
  int lc = -1;
  DERECV(res.tab, 3, sizes, ids, lc, st);
  PutText(res.tab, lc, res.fld, "     LC1");
  Switch(2);
  for (const char* w : {"     All", "        "}) {
    test_stub::ClearCaptured();
    FSLBEG(w, st);
    EXPECT_EQ(st, -1) << w;
    EXPECT_EQ(Lines(), std::vector<std::string>{"A Selection of Load cases is not defined."});
  }
  FSLBEG("     LC1", st);
  EXPECT_EQ(st, lc);
  FSLNXT(next);
  EXPECT_EQ(next, lc);
  FSLNXT(next);
  EXPECT_EQ(next, -1);
  FSLEND();
  EXPECT_EQ(Current(), 2);
  FSLBEG("     ALL", st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Loadcase      ALL does not exist."));
}

}  // namespace
}  // namespace frm::test
