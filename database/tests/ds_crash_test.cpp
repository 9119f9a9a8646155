// Crash safety: a session killed at any write, in the middle of page
// replacement or of a save, leaves a file that opens exactly as of its last
// completed save. A full disk stops the new record that does not fit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"
#include "runtime/system/dates.h"

namespace db::test {
namespace {

constexpr int kUnit = 10;
constexpr int kBase = 600;   // records of the first save
constexpr int kAdded = 150;  // records the session adds before its save
constexpr int kPages = 4;    // a block of a few pages: constant replacement

struct Ids {
  int tab = 0, key = 0, val = 0, arr = 0, txt = 0;
};

Ids Define() {
  Ids d;
  const std::string tx(72, ' ');
  DSTAB(d.tab, "REC", JINIT, "Records of the crash test");
  int kt = 0;
  DSFLD(d.key, "REC.KEY", JIKEY, kt, 6, JNONE, JNONE, tx);
  kt = JNONE;
  DSFLD(d.val, "REC.VAL", JIVAR, kt, JNONE, JNONE, JNONE, tx);
  kt = JNONE;
  DSFLD(d.arr, "REC.ARR", JRARF, kt, JNONE, 24, JNONE, tx);
  kt = JNONE;
  DSFLD(d.txt, "REC.TXT", JCVAF, kt, JNONE, JNONE, 20, tx);
  return d;
}

// Record i of generation g.
void Write(const Ids& d, int a, int i, int g) {
  int key = i + 1, val = i * 10 + g, n = 24, nc = 20;
  std::vector<float> arr(24);
  for (int k = 0; k < 24; ++k) arr[static_cast<std::size_t>(k)] = static_cast<float>(i * 100 + k + g * 1000);
  std::string txt = Pad(Num("R", i).append(Num("G", g)), 20);
  std::vector<FieldArg> grp = {Iva(d.key, key), Iva(d.val, val), Rar(d.arr, arr.data(), 24, n),
                               Cva(d.txt, FText(txt), nc)};
  DSXXXX(JPUT, d.tab, a, 72, grp);
}

// True when record a holds record i of generation g.
bool Holds(const Ids& d, int a, int i, int g) {
  int key = 0, val = 0, n = 0, nc = 0;
  std::vector<float> arr(24);
  std::string txt(20, ' ');
  std::vector<FieldArg> grp = {Iva(d.key, key), Iva(d.val, val), Rar(d.arr, arr.data(), 24, n),
                               Cva(d.txt, FText(txt), nc)};
  DSXXXX(JGET, d.tab, a, 72, grp);
  bool ok = key == i + 1 && val == i * 10 + g && txt == Pad(Num("R", i).append(Num("G", g)), 20);
  for (int k = 0; k < 24; ++k)
    ok = ok && arr[static_cast<std::size_t>(k)] == static_cast<float>(i * 100 + k + g * 1000);
  return ok;
}

void OpenDirectory(const std::string& path) {
  int mxdir = 0, ierr = 0;
  DSDBFO(kUnit, JOLD, path, mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
}

class CrashTest : public DsTest {
 protected:
  // Session(PATH, KILL_AT) in a child process: its wait status.
  int SessionProcess(const std::string& path, long kill_at) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) Session(path, kill_at);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  // Every record of D changed to generation 1, and kAdded more of it.
  static void ChangeToGeneration1(const Ids& d) {
    int a = -1, ierr = 0;
    for (int i = 0; i < kBase; ++i) {
      DSADAD(d.tab, JALLNX, a);
      Write(d, a, i, 1);
    }
    for (int i = kBase; i < kBase + kAdded; ++i) {
      DSRECN(d.tab, a, ierr);
      Write(d, a, i, 1);
    }
  }
  // The session of the child: change every record and add more (pages are
  // replaced all the time), save, then change them again and end without
  // saving. A marker file tells that the save returned.
  [[noreturn]] void Session(const std::string& path, long kill_at) {
    St().crash_countdown = 0;
    Init(kPages);
    OpenDirectory(path);
    std::filesystem::copy_file(path, opened_, std::filesystem::copy_options::overwrite_existing);
    St().crash_countdown = kill_at;
    const Ids d = Define();
    ChangeToGeneration1(d);
    int a = -1, ierr = 0;
    DSDIRS(kUnit, 1, 2, ierr);
    std::filesystem::copy_file(path, saved_, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(marker_) << "saved";
    a = -1;
    for (int i = 0; i < kBase + kAdded; ++i) {
      DSADAD(d.tab, JALLNX, a);
      Write(d, a, i, 2);
    }
    for (int k = 0; k < 20; ++k) {
      a = -1;
      DSADAD(d.tab, JALLPV, a);
      DSRECD(d.tab, a);
    }
    std::fflush(nullptr);
    _exit(St().crash_countdown > 0 ? 3 : 0);
  }

  // DSDBFO of the file NAME as a process that starts now makes it, its
  // messages alone in the output: its status.
  int OpenInANewProcess(const std::string& name) {
    db::ResetForTests();
    rt::units::ResetForTests();
    ClearOutput();
    Init(kPages);
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, name, mxdir, ierr);
    return ierr;
  }

  // Number of records and generation the reopened file holds; -1 when it
  // is neither the first nor the second save.
  int Generation(const std::string& path) {
    db::ResetForTests();
    Init(kPages);
    OpenDirectory(path);
    const Ids d = Define();
    int n = 0;
    DSNREC(d.tab, n);
    const int g = n == kBase ? 0 : n == kBase + kAdded ? 1 : -1;
    if (g < 0) return -1;
    int a = -1;
    for (int i = 0; i < n; ++i) {
      DSADAD(d.tab, JALLNX, a);
      if (!Holds(d, a, i, g)) return -1;
      int ipos = 0, found = -1;
      DSFIKY(d.tab, d.key, i + 1, ipos, found);
      if (found != a || ipos != i + 1) return -1;
    }
    int e = 0;
    DSDBFS(0, 0, e);
    return e == 0 ? g : -1;
  }

  // The first save: kBase records of generation 0, copied to PRISTINE.
  void FirstSave(const std::string& path, const std::string& pristine) {
    Init(kPages);
    int mxdir = 2, ierr = 0;
    DSDBFO(kUnit, JNEW, path, mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    std::string text = Pad("Crash test", 80);
    int mxtab = 8, mxfld = 16, msdir = 1 << 20;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    const Ids d = Define();
    for (int i = 0; i < kBase; ++i) {
      int a = -1;
      DSRECN(d.tab, a, ierr);
      ASSERT_EQ(ierr, 0);
      Write(d, a, i, 0);
    }
    DSDBFS(0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    std::filesystem::copy_file(path, pristine, std::filesystem::copy_options::overwrite_existing);
  }

  std::string marker_ = tmp_.file("saved.marker");
  // The file as the session's open and its save left it.
  std::string opened_ = tmp_.file("opened.MOD"), saved_ = tmp_.file("saved.MOD");
};

TEST_F(CrashTest, KilledSessionsReopenAsOfTheLastSave) {
  const std::string path = tmp_.file("CRASH.MOD");
  const std::string pristine = tmp_.file("pristine.MOD");
  FirstSave(path, pristine);
  int ierr = 0;

  // A whole session without a kill counts the write events.
  auto run = [&](long kill_at) {
    std::filesystem::remove(marker_);
    std::filesystem::remove(path + "-journal");
    std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
    return SessionProcess(path, kill_at);
  };
  const int whole = run(0);
  ASSERT_TRUE(WIFEXITED(whole)) << whole;
  ASSERT_EQ(Generation(path), 1);
  // Counting run: the countdown never reaches 0.
  db::ResetForTests();
  rt::units::ResetForTests();
  long events = 0;
  {
    std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
    const pid_t pid = fork();
    if (pid == 0) {
      St().crash_countdown = 0;
      Init(kPages);
      OpenDirectory(path);
      const long before = St().write_events;
      St().crash_countdown = -1;
      ChangeToGeneration1(Define());
      DSDIRS(kUnit, 1, 2, ierr);
      const long at_save = St().write_events - before;
      std::ofstream(tmp_.file("events")) << at_save;
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream(tmp_.file("events")) >> events;
  }
  ASSERT_GT(events, 40) << "the session must replace pages before its save";

  // Kill points spread over the session up to and through the save, the
  // last ones inside the save itself.
  std::vector<long> points;
  for (int k = 1; k <= 14; ++k) points.push_back(events * k / 15);
  for (long k = events - 12; k <= events + 4; k += 2) points.push_back(k);
  int saw_old = 0, saw_new = 0;
  for (long at : points) {
    db::ResetForTests();
    rt::units::ResetForTests();
    const int status = run(at);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill point " << at;
    const bool saved = std::filesystem::exists(marker_);
    // Rolled back, the file holds the bytes of the state it reopens as, and
    // ends where that state ended.
    {
      const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      EXPECT_EQ(RecoverFromJournal(path, fd).kept.size(), 0u) << "kill point " << at;
      close(fd);
    }
    const std::string bytes = vtest::ReadWholeFile(path);
    EXPECT_TRUE(bytes == vtest::ReadWholeFile(opened_) ||
                (std::filesystem::exists(saved_) && bytes == vtest::ReadWholeFile(saved_)))
        << "kill point " << at << " left " << bytes.size() << " bytes";
    std::filesystem::remove(opened_);
    std::filesystem::remove(saved_);
    ClearOutput();
    const int g = Generation(path);
    ASSERT_NE(g, -1) << "kill point " << at << " left a mixed file";
    if (saved) {
      EXPECT_EQ(g, 1) << "kill point " << at;
    }
    (g == 0 ? saw_old : saw_new) += 1;
    EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("FATAL"), std::string::npos) << Output();
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  }
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

// Header word 10 of the file PATH: the number of its last committed save.
std::int32_t SaveWord(const std::string& path) {
  const std::string bytes = vtest::ReadWholeFile(path);
  std::int32_t w = -1;
  if (bytes.size() >= 40) std::memcpy(&w, bytes.data() + 36, 4);
  return w;
}

// The numbers the save hook was told.
std::vector<std::int32_t>& Told() {
  static std::vector<std::int32_t> told;
  return told;
}

// With a save hook, each save of the file is numbered: the hook is told the
// number before the save writes, the number goes into header word 10 with
// the save's records and is the file's last committed one once the save
// went through; a save that failed leaves the number before it, and its
// own is not taken again. A session killed anywhere in its save reopens
// with the number of the save whose records it holds. Without a hook the
// word stays as it is.
TEST_F(CrashTest, SavesAreNumberedWithTheirRecords) {
  const std::string path = tmp_.file("NUMBERED.MOD");
  const std::string pristine = tmp_.file("pristine.MOD");
  FirstSave(path, pristine);
  EXPECT_EQ(SaveWord(path), 0);
  const auto session = [&] {
    db::ResetForTests();
    rt::units::ResetForTests();
    Init(kPages);
    db::SetSaveHook([](int unit, std::int32_t number) {
      if (unit == kUnit) Told().push_back(number);
    });
    OpenDirectory(path);
    ChangeToGeneration1(Define());
  };
  Told().clear();
  session();
  EXPECT_EQ(db::LastSaveNumber(kUnit), 0);
  int ierr = 0;
  JournalFullForTests(kUnit, true);
  DSDBFS(kUnit, 2, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_EQ(db::LastSaveNumber(kUnit), 0);
  JournalFullForTests(kUnit, false);
  DSDBFS(kUnit, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(db::LastSaveNumber(kUnit), 2);
  EXPECT_EQ(SaveWord(path), 2);
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(Told(), (std::vector<std::int32_t>{1, 2, 3}));
  session();
  EXPECT_EQ(db::LastSaveNumber(kUnit), 3);
  DSDBFS(kUnit, 3, ierr);

  // Killed at write events through the save: the number goes with the
  // records.
  int saw_old = 0, saw_new = 0;
  for (const long at : {1L, 2L, 3L, 5L, 8L, 13L, 21L, 34L, 55L, 89L}) {
    std::filesystem::remove(path + "-journal");
    std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      session();
      St().crash_countdown = at;
      DSDBFS(kUnit, 2, ierr);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const int g = Generation(path);
    ASSERT_NE(g, -1) << "kill point " << at;
    EXPECT_EQ(SaveWord(path), g) << "kill point " << at;
    (g == 0 ? saw_old : saw_new) += 1;
  }
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

// A journal left beside a file that has since been replaced (an older copy
// put back) is not applied to it, nor deleted: it is kept aside, and the
// message says where.
TEST_F(CrashTest, JournalOfAnotherStateIsKeptAside) {
  const std::string path = tmp_.file("STALE.MOD");
  const std::string pristine = tmp_.file("pristine.MOD");
  FirstSave(path, pristine);
  db::ResetForTests();
  rt::units::ResetForTests();
  ASSERT_TRUE(WIFSIGNALED(SessionProcess(path, 30)));
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  const std::string journal = vtest::ReadWholeFile(path + "-journal");
  // Generation 0 written as a new file: same records, another history.
  db::ResetForTests();
  rt::units::ResetForTests();
  FirstSave(tmp_.file("OTHER.MOD"), tmp_.file("other.MOD"));
  std::filesystem::copy_file(tmp_.file("other.MOD"), path, std::filesystem::copy_options::overwrite_existing);
  for (const char* aside : {"-journal.kept", "-journal.kept2"}) {
    SCOPED_TRACE(aside);
    // A new journal of that kind beside it again: kept under the next name.
    if (std::string(aside) == "-journal.kept2") std::ofstream(path + "-journal") << journal;
    ClearOutput();
    EXPECT_EQ(Generation(path), 0);
    EXPECT_TRUE(Said("has a rollback journal that was not written for it")) << Output();
    EXPECT_TRUE(Said("The journal has been kept as")) << Output();
    EXPECT_TRUE(Said(path + aside)) << Output();
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    EXPECT_TRUE(vtest::ReadWholeFile(path + aside) == journal);
  }
}

// The journal belongs to the file, not to its name: a session killed on a
// file leaves it marked, and an open under a symbolic link finds the
// journal beside the file the link leads to; an open under a hard link,
// beside which there is none, is refused with the names of the file and of
// the journal it looked for, and leaves both as they are; the file's own
// name then rolls it back. A session killed on the symbolic link leaves
// its journal beside the file too.
TEST_F(CrashTest, TheJournalIsFoundFromTheFileNotFromItsName) {
  const std::string path = tmp_.file("REAL.MOD"), soft = tmp_.file("SOFT.MOD"), hard = tmp_.file("HARD.MOD");
  const std::string pristine = tmp_.file("pristine.MOD");
  FirstSave(path, pristine);
  std::filesystem::create_symlink(path, soft);
  std::filesystem::create_hard_link(path, hard);
  auto killed = [&](const std::string& name) {
    db::ResetForTests();
    rt::units::ResetForTests();
    ASSERT_TRUE(WIFSIGNALED(SessionProcess(name, 60)));
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
    ASSERT_FALSE(std::filesystem::exists(soft + "-journal"));
  };
  for (const std::string& opened_as : {path, soft}) {
    SCOPED_TRACE(opened_as);
    killed(opened_as);
    const std::string file = vtest::ReadWholeFile(path), journal = vtest::ReadWholeFile(path + "-journal");
    EXPECT_EQ(OpenInANewProcess(hard), kJournalMissing);
    for (const std::string& line : {std::string("Failed to OPEN DATABASE file"), hard,
                                    std::string("whose rollback journal was not found:"), hard + "-journal"})
      EXPECT_TRUE(Said(line)) << line << Output();
    EXPECT_TRUE(vtest::ReadWholeFile(path) == file);
    EXPECT_TRUE(vtest::ReadWholeFile(path + "-journal") == journal);
    ClearOutput();
    EXPECT_EQ(Generation(opened_as == path ? soft : path), 0);
    EXPECT_TRUE(Said("was NOT saved when its last session ended")) << Output();
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    ClearOutput();
    EXPECT_EQ(Generation(hard), 0);
    EXPECT_FALSE(Said("journal")) << Output();
    EXPECT_FALSE(Said("NOT saved")) << Output();
  }
}

// A file whose session ended unsaved and whose journal is found empty is
// refused with that said: the empty journal is deleted, the file left as
// it is.
TEST_F(CrashTest, AnEmptyJournalIsToldAsEmpty) {
  const std::string path = tmp_.file("EMPTY.MOD");
  FirstSave(path, tmp_.file("pristine.MOD"));
  db::ResetForTests();
  rt::units::ResetForTests();
  ASSERT_TRUE(WIFSIGNALED(SessionProcess(path, 60)));
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  std::ofstream(path + "-journal", std::ios::trunc).close();
  const std::string file = vtest::ReadWholeFile(path);
  EXPECT_EQ(OpenInANewProcess(path), kJournalMissing);
  for (const std::string& line : {std::string("whose rollback journal was empty; it has been deleted:"),
                                  path + "-journal", std::string("Open the file under the name that session used")})
    EXPECT_TRUE(Said(line)) << line << Output();
  EXPECT_FALSE(Said("was not found")) << Output();
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  EXPECT_TRUE(vtest::ReadWholeFile(path) == file);
}

// A second session on a file that a session uses, pages of which are in
// its journal, is refused before it looks at the journal: the file and the
// journal stay as they are, and the first session goes on to its save.
TEST_F(CrashTest, ASecondSessionIsRefusedAndLeavesTheJournalAlone) {
  const std::string path = tmp_.file("SHARED.MOD");
  FirstSave(path, tmp_.file("pristine.MOD"));
  db::ResetForTests();
  rt::units::ResetForTests();
  Init(kPages);
  OpenDirectory(path);
  const Ids d = Define();
  int a = -1;
  for (int i = 0; i < kBase; ++i) {
    DSADAD(d.tab, JALLNX, a);
    Write(d, a, i, 1);
  }
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  AwaitWrites(0);  // the pages written out so far are in the file
  const std::string file = vtest::ReadWholeFile(path), journal = vtest::ReadWholeFile(path + "-journal");

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int ierr = OpenInANewProcess(path);
    const bool told = Said("Failed to OPEN DATABASE file") && Said("607:FILE READ-ONLY OR LOCKED AGAINST WRITING");
    _exit(ierr == rt::kIoLocked && told ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(vtest::ReadWholeFile(path) == file);
  EXPECT_TRUE(vtest::ReadWholeFile(path + "-journal") == journal);

  // The first session saves and closes; the lock goes with the close.
  int ierr = 0;
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  db::ResetForTests();
  Init(kPages);
  OpenDirectory(path);
  const Ids e = Define();
  a = -1;
  int saved = 0;
  for (int i = 0; i < kBase; ++i) {
    DSADAD(e.tab, JALLNX, a);
    saved += Holds(e, a, i, 1) ? 1 : 0;
  }
  EXPECT_EQ(saved, kBase);
  DSDBFS(0, 0, ierr);
}

// Page-out writes a held writer keeps: every write of a session.
constexpr int kHeld = 100000;

// Changes every record of the first save to generation G and adds the
// records of the second: pages are replaced all the time.
void ChangeAndAdd(const Ids& d, int g) {
  int a = -1, ierr = 0;
  for (int i = 0; i < kBase; ++i) {
    DSADAD(d.tab, JALLNX, a);
    Write(d, a, i, g);
  }
  for (int i = kBase; i < kBase + kAdded; ++i) {
    DSRECN(d.tab, a, ierr);
    Write(d, a, i, g);
  }
}

// Opens the file at PATH (in a block of kPages) and changes it to
// generation 1 with every page replaced kept waiting by the writer.
Ids HeldChanges(const std::string& path) {
  OpenDirectory(path);
  const Ids d = Define();
  St().behind_pages = kHeld;
  HoldWritesForTests(true);
  ChangeAndAdd(d, 1);
  return d;
}

// Replaced pages whose writes wait for the writer are read back as they
// were written, and reach the file with the save.
TEST_F(CrashTest, PagesWaitingToBeWrittenAreReadBackAsWritten) {
  const std::string path = tmp_.file("PENDING.MOD");
  FirstSave(path, tmp_.file("pristine.MOD"));
  db::ResetForTests();
  Init(kPages);
  const Ids d = HeldChanges(path);
  const int pending = PendingWritesForTests();
  ASSERT_GT(pending, 10);
  int a = -1, wrong = 0;
  for (int i = 0; i < kBase + kAdded; ++i) {
    DSADAD(d.tab, JALLNX, a);
    wrong += Holds(d, a, i, 1) ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(PendingWritesForTests(), pending) << "the reads were made with the writes pending";
  HoldWritesForTests(false);
  int ierr = 0;
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(Generation(path), 1);
}

// A session killed while replaced pages wait for the writer reopens as of
// its last save: before the changes, or after a save made between them.
TEST_F(CrashTest, KilledWithWritesPendingReopensAsOfTheLastSave) {
  const std::string path = tmp_.file("KILLED.MOD");
  const std::string pristine = tmp_.file("pristine.MOD");
  FirstSave(path, pristine);
  for (const bool saved_between : {false, true}) {
    SCOPED_TRACE(saved_between);
    db::ResetForTests();
    rt::units::ResetForTests();
    std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(marker_);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      Init(kPages);
      const Ids d = HeldChanges(path);
      if (saved_between) {
        int ierr = 0;
        DSDIRS(kUnit, 1, 2, ierr);
        HoldWritesForTests(true);
        ChangeAndAdd(d, 2);
      }
      if (PendingWritesForTests() > 10) std::ofstream(marker_) << "pending";
      std::raise(SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(marker_)) << "the session ended with writes pending";
    ClearOutput();
    EXPECT_EQ(Generation(path), saved_between ? 1 : 0);
    EXPECT_TRUE(Said("was NOT saved when its last session ended"));
    EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
  }
}

// A replaced page whose write fails fails the save that follows, with the
// database's message, and the file is not committed after it: it reopens
// as of its last save.
TEST_F(CrashTest, AWriteThatFailsBehindFailsTheSaveAndTheFileReopensAsSaved) {
  const std::string path = tmp_.file("FAILED.MOD");
  FirstSave(path, tmp_.file("pristine.MOD"));
  db::ResetForTests();
  rt::units::ResetForTests();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    Init(kPages);
    HeldChanges(path);
    const bool pending = PendingWritesForTests() > 0;
    FailNextWriteForTests(EIO);
    ClearOutput();
    int ierr = 0;
    DSDIRS(kUnit, 1, 2, ierr);
    const bool told = Said("Failed to WRITE to DATABASE file");
    std::ofstream(marker_) << pending << ' ' << (ierr != 0) << ' ' << told << ' ' << (CommitFile(kUnit, 0) != 0);
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  int pending = 0, failed = 0, told = 0, refused = 0;
  std::ifstream(marker_) >> pending >> failed >> told >> refused;
  EXPECT_EQ(pending, 1);
  EXPECT_EQ(failed, 1) << "the save fails";
  EXPECT_EQ(told, 1) << "with the message of a failed write";
  EXPECT_EQ(refused, 1) << "and the file is committed no more";
  ClearOutput();
  EXPECT_EQ(Generation(path), 0);
  EXPECT_TRUE(Said("was NOT saved when its last session ended"));
}

}  // namespace
}  // namespace db::test

namespace db::test {
namespace {

// Two directories on one file: saving one keeps the other's unsaved
// changes out of the file; closing one without saving undoes what page
// replacement wrote of it.
class TwoDirectoryTest : public DsTest {
 protected:
  static void Create(int iddir, int mode) {
    std::string text = Pad(Num("dir ", iddir), 80);
    int mxtab = 8, mxfld = 16, msdir = 1 << 20, ierr = 0;
    DSDIRO(kUnit, iddir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  static void Fill(const Ids& d, int g, bool create) {
    int a = -1, ierr = 0;
    for (int i = 0; i < kBase; ++i) {
      if (create) {
        DSRECN(d.tab, a, ierr);
      } else {
        DSADAD(d.tab, JALLNX, a);
      }
      Write(d, a, i, g);
    }
  }
  // Opens FILE again with both directories and changes every record of
  // each to generation 1.
  std::pair<Ids, Ids> ChangeBoth(const std::string& file, int pages) {
    db::ResetForTests();
    Init(pages);
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, file, mxdir, ierr);
    Create(1, JOLDRW);
    const Ids e1 = Define();
    Create(2, JOLDRW);
    const Ids e2 = Define();
    int u = 0;
    DSDIRC(kUnit, 1, u);
    Fill(e1, 1, false);
    DSDIRC(kUnit, 2, u);
    Fill(e2, 1, false);
    return {e1, e2};
  }
  static bool All(const Ids& d, int g) {
    int a = -1;
    for (int i = 0; i < kBase; ++i) {
      DSADAD(d.tab, JALLNX, a);
      if (!Holds(d, a, i, g)) return false;
    }
    return true;
  }
};

TEST_F(TwoDirectoryTest, SavesAndClosesKeepEachDirectoryWhole) {
  const int pages = kPages + 1;  // one more administration page
  Init(pages);
  int mxdir = 3, ierr = 0;
  DSDBFO(kUnit, JNEW, "TWO.MOD", mxdir, ierr);
  Create(1, JNEWRW);
  const Ids d1 = Define();
  Fill(d1, 0, true);
  Create(2, JNEWRW);
  const Ids d2 = Define();
  Fill(d2, 0, true);
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);

  // Killed after saving directory 1 only.
  const pid_t pid = fork();
  if (pid == 0) {
    const auto [e1, e2] = ChangeBoth("TWO.MOD", pages);
    int u = 0;
    DSDIRC(kUnit, 1, u);
    Fill(e1, 2, false);
    DSDIRS(kUnit, 1, 2, ierr);
    DSDIRC(kUnit, 2, u);
    Fill(e2, 2, false);
    std::raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  db::ResetForTests();
  rt::units::ResetForTests();
  Init(pages);
  DSDBFO(kUnit, JOLD, "TWO.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  Create(1, JOLDRW);
  const Ids f1 = Define();
  EXPECT_TRUE(All(f1, 2)) << "directory 1 as saved";
  Create(2, JOLDRW);
  const Ids f2 = Define();
  EXPECT_TRUE(All(f2, 0)) << "directory 2 as of its last save";
  // Directory 2 changed through page replacement, then closed unsaved.
  Fill(f2, 3, false);
  DSDIRS(kUnit, 2, 3, ierr);
  EXPECT_EQ(ierr, 0);
  Create(2, JOLDRW);
  const Ids g2 = Define();
  EXPECT_TRUE(All(g2, 0)) << "closing without saving undid what replacement wrote";
  int u = 0;
  DSDIRC(kUnit, 1, u);
  EXPECT_TRUE(All(f1, 2));
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
}

// A save of the file is one save of all its directories: a session killed
// at any write of it reopens with both directories as saved before it or
// both as saved by it, never one of each.
TEST_F(TwoDirectoryTest, ASaveOfTheFileKeepsItsDirectoriesTogether) {
  const int pages = kPages + 1;
  const std::string marker = tmp_.file("saved.marker");
  Init(pages);
  int mxdir = 3, ierr = 0;
  DSDBFO(kUnit, JNEW, "BOTH.MOD", mxdir, ierr);
  Create(1, JNEWRW);
  Fill(Define(), 0, true);
  Create(2, JNEWRW);
  Fill(Define(), 0, true);
  DSDBFS(0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  std::filesystem::copy_file("BOTH.MOD", "pristine.MOD");

  // The session changes both directories, then saves the file with the
  // countdown set; it tells the write events of the save.
  auto run = [&](long kill_at) {
    std::filesystem::copy_file("pristine.MOD", "BOTH.MOD", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove("BOTH.MOD-journal");
    std::filesystem::remove(marker);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      rt::units::ResetForTests();
      ChangeBoth("BOTH.MOD", pages);
      int e = 0;
      const long before = St().write_events;
      St().crash_countdown = kill_at;
      DSDBFS(kUnit, 2, e);
      std::ofstream(marker) << St().write_events - before;
      _exit(e == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  ASSERT_EQ(run(-1), 0);
  long events = 0;
  std::ifstream(marker) >> events;
  ASSERT_GT(events, 2);

  int saw_old = 0, saw_new = 0;
  for (long at = 1; at <= events + 1; ++at) {
    const int status = run(at);
    const bool saved = std::filesystem::exists(marker);
    ASSERT_TRUE(saved || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "kill point " << at;
    db::ResetForTests();
    rt::units::ResetForTests();
    Init(pages);
    DSDBFO(kUnit, JOLD, "BOTH.MOD", mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    int generation[2] = {-1, -1};
    for (int dir : {1, 2}) {
      Create(dir, JOLDRW);
      const Ids d = Define();
      generation[dir - 1] = All(d, 1) ? 1 : All(d, 0) ? 0 : -1;
    }
    DSDBFS(0, 0, ierr);
    ASSERT_NE(generation[0], -1) << "kill point " << at << " left directory 1 mixed";
    EXPECT_EQ(generation[0], generation[1]) << "kill point " << at;
    if (saved) {
      EXPECT_EQ(generation[0], 1) << "kill point " << at;
    }
    (generation[0] == 0 ? saw_old : saw_new) += 1;
  }
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
  EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
}

}  // namespace
}  // namespace db::test

namespace db::test {
namespace {

// A file size limit met by new records: the first record that does not fit
// is refused with the message of a full disk, at the same record, with the
// same status and the same file, whether new records come out of zeros
// reserved a stretch at a time or are written one by one.
class FullDiskTest : public DsTest {
 protected:
  struct Outcome {
    int added = -1, status = 0, told = 0;
    std::string file;
  };
  // Records added to a new file under a file size limit of LIMIT bytes,
  // RESERVE records reserved at a time, until one is refused.
  Outcome Fill(long limit, int reserve) {
    const std::string path = tmp_.file(Num("FULL", reserve) + ".MOD"), result = tmp_.file("outcome");
    std::filesystem::remove(path);
    std::filesystem::remove(result);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_FSIZE, &size);
      rt::FixClockForTests(1700000000);
      db::ResetForTests();
      St().reserve_records = reserve;
      Init(kPages);
      int mxdir = 2, ierr = 0;
      DSDBFO(kUnit, JNEW, path, mxdir, ierr);
      std::string text = Pad("Full disk", 80);
      int mxtab = 8, mxfld = 16, msdir = 1 << 22;
      if (ierr == 0) DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
      int added = 0;
      const Ids d = ierr == 0 ? Define() : Ids{};
      for (; ierr == 0 && added < 30000; ++added) {
        int a = -1;
        DSRECN(d.tab, a, ierr);
        if (ierr == 0) Write(d, a, added, 0);
      }
      AwaitWrites(0);
      std::ofstream(result) << added << ' ' << ierr << ' ' << Said("Failed to ALLOCATE DISC SPACE for DATABASE file");
      std::fflush(nullptr);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    if (!WIFEXITED(status)) return o;
    std::ifstream(result) >> o.added >> o.status >> o.told;
    o.file = vtest::ReadWholeFile(path);
    // The pending-journal words hold a number of their own in each run.
    if (o.file.size() >= 40) o.file.replace(28, 8, 8, '\0');
    return o;
  }
};

// A full disk keeps the journal from taking the records that modified
// pages would overwrite: such a page stays in the block when its place is
// needed and another page goes, so that the session reads every record as
// it changed it; its save fails with the message of a full disk, and the
// file opens as of its last save.
TEST_F(FullDiskTest, APageThatCannotBeWrittenOutStaysInTheBlock) {
  constexpr int kRecords = 6000, kChanged = 300, kBlock = 24;
  const std::string path = tmp_.file("KEPT.MOD"), result = tmp_.file("kept");
  // Opens the file and counts the records that hold generation 0, or
  // GENERATION_OF_CHANGED for the first kChanged.
  auto open_all = [&](int generation_of_changed) {
    Init(kBlock);
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, path, mxdir, ierr);
    std::string text(80, ' ');
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    const Ids d = Define();
    int a = -1, right = 0;
    for (int i = 0; i < kRecords; ++i) {
      DSADAD(d.tab, JALLNX, a);
      right += Holds(d, a, i, i < kChanged ? generation_of_changed : 0) ? 1 : 0;
    }
    return right;
  };
  {
    Init(kBlock);
    int mxdir = 2, ierr = 0;
    DSDBFO(kUnit, JNEW, path, mxdir, ierr);
    std::string text = Pad("Kept pages", 80);
    int mxtab = 8, mxfld = 16, msdir = 1 << 22;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    const Ids d = Define();
    for (int i = 0; i < kRecords; ++i) {
      int a = -1;
      DSRECN(d.tab, a, ierr);
      Write(d, a, i, 0);
    }
    DSDBFS(0, 0, ierr);
    ASSERT_EQ(ierr, 0);
  }
  db::ResetForTests();
  rt::units::ResetForTests();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    open_all(0);
    JournalFullForTests(kUnit, true);
    // The first records changed, then every record read: the block is
    // replaced many times over.
    const Ids d = Define();
    int a = -1, ierr = 0;
    for (int i = 0; i < kChanged; ++i) {
      DSADAD(d.tab, JALLNX, a);
      Write(d, a, i, 1);
    }
    int right = 0;
    a = -1;
    for (int i = 0; i < kRecords; ++i) {
      DSADAD(d.tab, JALLNX, a);
      right += Holds(d, a, i, i < kChanged ? 1 : 0) ? 1 : 0;
    }
    ClearOutput();
    DSDIRS(kUnit, 1, 2, ierr);
    std::ofstream(result) << right << ' ' << (ierr != 0) << ' ' << Said("NO SPACE LEFT ON DEVICE");
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session stopped";
  int right = 0, failed = 0, told = 0;
  std::ifstream(result) >> right >> failed >> told;
  EXPECT_EQ(right, kRecords) << "records read as changed";
  EXPECT_EQ(failed, 1) << "the save fails";
  EXPECT_EQ(told, 1) << "with the message of a full disk";
  db::ResetForTests();
  rt::units::ResetForTests();
  EXPECT_EQ(open_all(0), kRecords) << "the file as of its last save";
}

// A save that the full disk refuses is told as failed (the session's
// journal says so at its end) until a later save of the file goes through.
TEST_F(FullDiskTest, ASaveThatFailedIsToldUntilASaveGoesThrough) {
  Init(kPages);
  int mxdir = 2, ierr = 0;
  DSDBFO(kUnit, JNEW, tmp_.file("TOLD.MOD"), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  std::string text = Pad("Told", 80);
  int mxtab = 8, mxfld = 16, msdir = 1 << 22;
  DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  const Ids d = Define();
  std::vector<int> records;
  for (int i = 0; i < 100; ++i) {
    int a = -1;
    DSRECN(d.tab, a, ierr);
    Write(d, a, i, 0);
    records.push_back(a);
  }
  DSDBFS(kUnit, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(db::SaveFailed());
  for (int i = 0; i < 100; ++i) Write(d, records[static_cast<size_t>(i)], i, 1);
  JournalFullForTests(kUnit, true);
  DSDBFS(kUnit, 2, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_TRUE(db::SaveFailed());
  JournalFullForTests(kUnit, false);
  DSDBFS(kUnit, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(db::SaveFailed());
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(FullDiskTest, TheRecordThatDoesNotFitIsRefusedAsWhenWrittenOneByOne) {
  constexpr long kRec = 4L * kPage;
  // Limits at, beside and within the records that end a reserved stretch,
  // and far past the first one.
  for (long limit : {3 * kRec, 64 * kRec, 65 * kRec, 66 * kRec + 100, 67 * kRec, 129 * kRec, 200 * kRec - 1}) {
    const Outcome reserved = Fill(limit, kReserveRecords), single = Fill(limit, 0);
    EXPECT_GT(single.added, 0) << limit;
    EXPECT_NE(single.status, 0) << limit;
    EXPECT_EQ(single.told, 1) << limit;
    EXPECT_EQ(single.file.size(), static_cast<std::size_t>(limit)) << limit;
    EXPECT_EQ(reserved.added, single.added) << limit;
    EXPECT_EQ(reserved.status, single.status) << limit;
    EXPECT_EQ(reserved.told, single.told) << limit;
    EXPECT_TRUE(reserved.file == single.file) << limit << ": " << reserved.file.size() << " bytes";
  }
}

}  // namespace
}  // namespace db::test
