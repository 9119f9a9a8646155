// Sessions ended from outside: a new database whose first session is
// killed opens as an initialised model without wave data (or with the run
// it made), and a refused reopen leaves it as it was; the opening after a
// kill warns that the database was not closed properly, the openings after
// it do not; a session killed in the middle of a save leaves a journal that
// belongs to the file, not to its name, whether the file is then opened
// under a symbolic link, a hard link or its own name; a session killed
// after its run leaves the definitions of that run, one killed in its run
// no element set of the run's name; the journal of a session killed where
// it could not save, with the next session's lines, replays to what the
// database and the next session hold (the lines the database lacks
// marked); SIGTERM or SIGHUP ends a run, a prompt, a command half given or
// an idle session in graphics mode with the database saved as at EXIT and
// the message log and the journal of commands written, by that signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kNew = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New";
const char* const kOld = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old";

// The example's results file of ELEMENTS elements in D.
void WriteResults(const fs::path& d, int elements) {
  example::ModelOptions o = example::ExampleOptions();
  o.elements = elements;
  ASSERT_TRUE(example::kf::WriteFile((d / "EXAMPLE.KIN").string(), example::kf::KinBytes(example::FatigueModel(o))));
}

// The example's commands up to its run R1 (the model, the climate, the
// selection and the run).
std::string ExampleToFirstRun() {
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::string commands;
  for (std::string line; std::getline(example, line) && line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) != 0;)
    commands += line + "\n";
  return commands;
}

// The print of run R1's element results into NAME.LIS.
std::string PrintR1(const std::string& name) {
  return "SET PRINT FILE 60 20 './' '" + name +
         "' PORTRAIT\nPRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
}

std::string Printed(const fs::path& p) { return sf::test::NormalisedPrint(vtest::ReadWholeFile(p.string())); }

// The words of a database file.
std::vector<std::int32_t> Words(const fs::path& p) {
  const std::string b = vtest::ReadWholeFile(p.string());
  std::vector<std::int32_t> w(b.size() / 4);
  std::memcpy(w.data(), b.data(), w.size() * 4);
  return w;
}

// The file P as a refused open may leave it: its open and close counts and
// the time each directory was opened aside, which every open writes.
std::vector<std::int32_t> Content(const fs::path& p) {
  std::vector<std::int32_t> w = Words(p);
  if (w.size() < 28) return w;
  w[4] = w[5] = 0;
  for (int i = 1; i <= w[26] && 28 + 23 * i <= static_cast<int>(w.size()); ++i) {
    const std::int64_t admin = (static_cast<std::int64_t>(w[28 + 23 * (i - 1)]) - 1) * 4096;
    for (int k = 25; admin >= 0 && k < 30 && admin + k < static_cast<std::int64_t>(w.size()); ++k)
      w[static_cast<size_t>(admin + k)] = 0;
  }
  return w;
}

// The database's words 8 to 10 on disk: it holds its save numbered NUMBER
// (its pending and committed journal marks alike, and that number).
bool Recorded(const fs::path& file, int number) {
  const std::vector<std::int32_t> w = Words(file);
  return w.size() > 9 && w[7] == w[8] && w[9] == number;
}

// JOURNAL with its marks of lines a database lacks, and their note, taken
// out, as a user takes such lines back by hand.
std::string Unmarked(std::string journal) {
  const size_t said = journal.find(" below marked \"%%| \" ");
  if (said != std::string::npos) {
    const size_t at = journal.rfind('\n', said) + 1;
    journal.erase(at, journal.find('\n', said) + 1 - at);
  }
  for (size_t at; (at = journal.find("\n%%| ")) != std::string::npos;) journal.erase(at + 1, 4);
  return journal;
}

// A session on the database of D that has shown its prompt.
struct Session {
  Session(const fs::path& d, const std::string& args) : p(d, args) { EXPECT_TRUE(p.ReadUntil("\n# ")) << p.output(); }
  void Kill() {
    kill(p.pid(), SIGKILL);
    EXPECT_EQ(p.Wait(), -1);
  }
  VergolProcess p;
};

// A new database killed at its first prompt, or while its first FILE
// TRANSFER writes the model, is refused at every reopen as one without
// wave data, without a fatal stop, and the refused reopen leaves it as it
// was.
TEST(KilledFirstSession, ReopensAsADatabaseWithoutWaveData) {
  const struct {
    const char* what;
    std::string commands;
    const char* wait_for;
  } cases[] = {
      {"at its first prompt", "", nullptr},
      {"during the transfer", "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Loads'\n",
       "Transferring Joints"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::TempDir dir("killed_first");
    const fs::path d = dir.path();
    WriteResults(d, 40);
    {
      Session first(d, kNew);
      ASSERT_TRUE(first.p.Send(c.commands));
      if (c.wait_for) {
        ASSERT_TRUE(first.p.ReadUntil(c.wait_for)) << first.p.output();
      }
      first.Kill();
    }
    std::ofstream(d / "exit.inp") << "EXIT\n";
    std::optional<std::vector<std::int32_t>> reopened;
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE(n);
      const RunResult r = RunVergol(d, kOld, (d / "exit.inp").string());
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_NE(r.out.find("Reading OLD file. No Wave Data found."), std::string::npos) << r.out;
      for (const char* stop : {"FATAL", "PROGRAMMING ERROR", "WALKBACK"})
        EXPECT_EQ(r.out.find(stop), std::string::npos) << stop << r.out;
      EXPECT_FALSE(fs::exists(d / "FATIGUE.MOD-journal"));
      if (reopened) {
        EXPECT_TRUE(Content(d / "FATIGUE.MOD") == *reopened) << "the refused reopen changed the file";
      }
      reopened = Content(d / "FATIGUE.MOD");
    }
  }
}

// A first session killed after its first run reopens with that run.
TEST(KilledFirstSession, ReopensWithItsFirstRun) {
  vtest::TempDir dir("killed_first_run");
  const fs::path d = dir.path();
  WriteResults(d, 4);
  {
    Session first(d, kNew);
    ASSERT_TRUE(first.p.Send(ExampleToFirstRun() + PrintR1("FIRST")));
    ASSERT_TRUE(first.p.ReadUntil("Element fatigue results printed")) << first.p.output();
    ASSERT_TRUE(first.p.ReadUntil("\n# ")) << first.p.output();
    first.Kill();
  }
  std::ofstream(d / "print.inp") << PrintR1("AGAIN") << "EXIT\n";
  const RunResult r = RunVergol(d, kOld, (d / "print.inp").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Printed(d / "AGAIN.LIS"), Printed(d / "FIRST.LIS"));
}

// The example on a hundred elements with its run R1 and the print of it,
// FIRST.LIS; made once and copied into the folders of the tests.
class KilledSessions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new vtest::TempDir("killed_sessions");
    const fs::path d = base_->path();
    WriteResults(d, 100);
    std::ofstream(d / "first.inp") << ExampleToFirstRun() << PrintR1("FIRST") << "EXIT\n";
    const RunResult r = RunVergol(d, kNew, (d / "first.inp").string());
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(Printed(d / "FIRST.LIS").find("Run: R1"), std::string::npos);
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }
  void SetUp() override {
    for (const char* f : {"EXAMPLE.KIN", "FATIGUE.MOD", "FIRST.LIS"}) fs::copy_file(base_->path() / f, d_ / f);
  }

  // A session in D on the database under NAME: PRINT RUN and the print of
  // R1 into AS.LIS, which must be that of the first session.
  RunResult ExpectR1AsBefore(const std::string& name, const std::string& as) {
    std::ofstream(d_ / "print.inp") << "PRINT RUN\n" << PrintR1(as) << "EXIT\n";
    const RunResult r = RunVergol(d_, "-L /PREFIX=./ /NAME=" + name + " /STATUS=Old", (d_ / "print.inp").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Printed(d_ / (as + ".LIS")), Printed(d_ / "FIRST.LIS"));
    EXPECT_EQ(r.out.find("Run Name : R2"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
    return r;
  }

  // A session on FATIGUE.MOD killed in the save after its run R2, once its
  // journal holds a record of the last save (from then on such records are
  // overwritten). False when the save went through before it was caught;
  // the database is then put back.
  bool KilledInTheSave() {
    const fs::path file = d_ / "FATIGUE.MOD", journal = d_ / "FATIGUE.MOD-journal";
    fs::copy_file(base_->path() / "FATIGUE.MOD", file, fs::copy_options::overwrite_existing);
    Session s(d_, kOld);
    if (!s.p.Send("RUN FATIGUE-CHECK R2 'Killed' ELEMENT-FATIGUE-CHECK YES\n") ||
        !s.p.ReadUntil("Fatigue check completed - Sorting Results"))
      return false;
    // A header and one record of 4096 words with its own header.
    auto holds_a_record = [&journal] {
      std::error_code e;
      return fs::file_size(journal, e) >= 136 + 16 + 4 * 4096 && !e;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool seen = false;
    while (std::chrono::steady_clock::now() < until) {
      if (!fs::exists(journal)) {
        if (seen) break;  // the save went through
        continue;
      }
      seen = true;
      kill(s.p.pid(), SIGSTOP);
      if (holds_a_record()) {
        s.Kill();
        return true;
      }
      kill(s.p.pid(), SIGCONT);
    }
    s.p.Send("EXIT\n");
    s.p.Wait();
    return false;
  }

  // Kills the session S between its run's journal line LINE and the save
  // after it: once the journal of commands holds the line, before the
  // database records that save. False when the save went through first (the
  // session then ends).
  bool KilledBeforeTheSave(Session& s, const std::string& line) {
    const fs::path commands = d_ / "FATIGUE.JNL";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      if (vtest::ReadWholeFile(commands).find(line) == std::string::npos) continue;
      kill(s.p.pid(), SIGSTOP);
      const std::string journal = vtest::ReadWholeFile(commands);
      const size_t save = journal.find("%% Database save ", journal.find(line));
      if (save == std::string::npos || !Recorded(d_ / "FATIGUE.MOD", std::stoi(journal.substr(save + 17)))) {
        s.Kill();
        return true;
      }
      kill(s.p.pid(), SIGCONT);
      break;
    }
    s.p.Send("EXIT\n");
    s.p.Wait();
    return false;
  }

  static vtest::TempDir* base_;
  vtest::TempDir dir_{"killed_session"};
  const fs::path d_ = dir_.path();
};
vtest::TempDir* KilledSessions::base_ = nullptr;

// A session killed in the middle of a save, then the database opened under
// a symbolic link: the journal beside the file it leads to takes it back.
TEST_F(KilledSessions, ASymbolicLinkLeadsToTheJournal) {
  fs::create_symlink("FATIGUE.MOD", d_ / "LINK.MOD");
  bool caught = false;
  for (int attempt = 0; attempt < 10 && !caught; ++attempt) caught = KilledInTheSave();
  ASSERT_TRUE(caught) << "no kill landed in the save";
  ASSERT_TRUE(fs::exists(d_ / "FATIGUE.MOD-journal"));
  const RunResult r = ExpectR1AsBefore("LINK", "LINKED");
  EXPECT_NE(r.out.find("was NOT saved when its last session ended"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(d_ / "FATIGUE.MOD-journal"));
  ExpectR1AsBefore("FATIGUE", "OWN");
}

// Opened under a hard link beside which there is no journal, the file is
// refused with the names of the file and of the journal looked for, and
// nothing changes; its own name then takes it back, and the link opens it
// as before.
TEST_F(KilledSessions, AHardLinkWithoutTheJournalIsRefused) {
  fs::create_hard_link(d_ / "FATIGUE.MOD", d_ / "LINK.MOD");
  bool caught = false;
  for (int attempt = 0; attempt < 10 && !caught; ++attempt) caught = KilledInTheSave();
  ASSERT_TRUE(caught) << "no kill landed in the save";
  const std::string file = vtest::ReadWholeFile(d_ / "FATIGUE.MOD");
  const std::string journal = vtest::ReadWholeFile(d_ / "FATIGUE.MOD-journal");
  std::ofstream(d_ / "exit.inp") << "EXIT\n";
  const RunResult refused = RunVergol(d_, "-L /PREFIX=./ /NAME=LINK /STATUS=Old", (d_ / "exit.inp").string());
  EXPECT_EQ(refused.code, 2) << refused.out;
  for (const char* line : {"%DS--------INFO:  Failed to OPEN DATABASE file\n", "./LINK.MOD\n",
                           "whose rollback journal was not found:\n", "./LINK.MOD-journal\n"})
    EXPECT_NE(refused.out.find(line), std::string::npos) << line << refused.out;
  EXPECT_EQ(refused.out.find("FATAL"), std::string::npos) << refused.out;
  EXPECT_TRUE(vtest::ReadWholeFile(d_ / "FATIGUE.MOD") == file);
  EXPECT_TRUE(vtest::ReadWholeFile(d_ / "FATIGUE.MOD-journal") == journal);
  const RunResult own = ExpectR1AsBefore("FATIGUE", "OWN");
  EXPECT_NE(own.out.find("was NOT saved when its last session ended"), std::string::npos) << own.out;
  ExpectR1AsBefore("LINK", "LINKED");
}

// A session killed idle, or in the save of a run (which the next opening
// takes back), leaves its database with the counts of its openings and
// closes apart: the next opening warns that it was not closed properly,
// and, the database closed properly since, the two after it do not.
TEST_F(KilledSessions, TheOpeningAfterAKillWarnsOnce) {
  std::ofstream(d_ / "exit.inp") << "EXIT\n";
  for (const bool idle : {true, false}) {
    SCOPED_TRACE(idle ? "idle" : "in the save of a run");
    if (idle) {
      fs::copy_file(base_->path() / "FATIGUE.MOD", d_ / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
      Session(d_, kOld).Kill();
    } else {
      bool caught = false;
      for (int attempt = 0; attempt < 10 && !caught; ++attempt) caught = KilledInTheSave();
      ASSERT_TRUE(caught) << "no kill landed in the save";
    }
    for (int opening = 1; opening <= 3; ++opening) {
      SCOPED_TRACE(opening);
      const RunResult r = RunVergol(d_, kOld, (d_ / "exit.inp").string());
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(r.out.find("has previously NOT BEEN CLOSED properly") != std::string::npos, opening == 1) << r.out;
      EXPECT_EQ(r.out.find("was NOT saved when its last session ended") != std::string::npos, !idle && opening == 1)
          << r.out;
    }
    ExpectR1AsBefore("FATIGUE", "AFTER");
  }
}

// A session killed after its run: the next session starts with the
// definitions that the run was made with, not with those that the session
// before left at its end; its Define dialogs show them.
TEST_F(KilledSessions, ASessionKilledAfterItsRunLeavesTheDefinitionsOfTheRun) {
  const std::string defined = "DEFINE WEIBULL-PARAMETERS ON\nDEFINE WIDE-BAND-CORRECTION ON\n";
  {
    Session s(d_, kOld);
    ASSERT_TRUE(s.p.Send(defined + "RUN FATIGUE-CHECK R2 'Then killed' ELEMENT-FATIGUE-CHECK YES\n"));
    ASSERT_TRUE(s.p.ReadUntil("Run R2 completed.")) << s.p.output();
    ASSERT_TRUE(s.p.ReadUntil("\n# ")) << s.p.output();
    s.Kill();
  }
  using vtest::commands::Mark;
  std::ofstream(d_ / "look.inp") << Mark(4711) << "DEFINE WEIBULL-PARAMETERS ;\nDEFINE WIDE-BAND-CORRECTION ;\n"
                                 << Mark(4712) << "EXIT\n";
  const RunResult r = RunVergol(d_, kOld, (d_ / "look.inp").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(vtest::commands::Journaled(vtest::ReadWholeFile(d_ / "FATIGUE.JNL"), 4711), defined);
}

// A run killed in its element loop, after the save that begins it, leaves
// no element set of its name beside no run: the next session finds no set
// of that name, and a run of the name is made.
TEST_F(KilledSessions, AKilledRunLeavesNoElementSetOfItsName) {
  {
    Session s(d_, kOld);
    ASSERT_TRUE(s.p.Send("RUN FATIGUE-CHECK R2 'Killed' ELEMENT-FATIGUE-CHECK YES\n"));
    ASSERT_TRUE(s.p.ReadUntil("( 20%)")) << s.p.output();
    s.Kill();
  }
  std::ofstream(d_ / "again.inp") << "PRINT RUN-OVERVIEW NAMED-ELEMENT-SETS\n"
                                  << "RUN FATIGUE-CHECK R2 'Again' ELEMENT-FATIGUE-CHECK YES\nEXIT\n";
  const RunResult r = RunVergol(d_, kOld, (d_ / "again.inp").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(
      InOrder(r.out, {"Elements of set R1:", "Print Run Overview Named Element Sets finished", "Run R2 completed."}))
      << r.out;
  EXPECT_EQ(r.out.find("Elements of set R2:"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
}

// The curve MY1 created and assigned to every element.
const char* const kCurve = "CREATE SN-CURVE MY1 USER 'a' 3 1E12 7 DEFAULT-TAIL\nASSIGN SN-CURVE ALL MY1\n";

// The print of run RUN's element results into NEXT.LIS, and EXIT.
std::string PrintNext(const std::string& run) {
  return "SET PRINT FILE 60 20 './' 'NEXT' PORTRAIT\nPRINT FATIGUE-CHECK-RESULTS " + run +
         " ELEMENT WORST-USAGE-FACTOR FULL ALL\nEXIT\n";
}

// How a session is killed where it can neither save nor close its journal
// (SIGKILL, as an out-of-memory kill or a power cut ends it).
enum class Kill {
  kAtOnce,
  kStopped,        // stopped first (SIGSTOP), as it shows what it waited for
  kBeforeTheSave,  // once its journal holds the line, before the save after it went through
};

// A session killed where it can neither save nor close its journal, the
// journal of commands holding the first session's before it: inside a
// selection in parentheses, whose operations its journal holds without the
// ")"; at a prompt after commands that change the database (the curve MY1
// created and assigned); between its run's journal line and the save after
// it; stopped as it shows that save, the database holding the run. The next
// session marks the killed session's lines that the database lacks (each
// behind "%%| ", under a note that says how many and why) and leaves the
// others as they stood; it gives such commands again (MY1 created, the run
// made under the same name) as a user would. The journal after the first
// session's, replayed as one command file into the database as the first
// session left it, ends with status 0 and gives the next session's result.
// A journal without the line of the database's last save (of an older
// program) is left as it is, its open list closed at the next open.
TEST_F(KilledSessions, TheJournalOfAKilledSessionAndTheNextReplays) {
  const std::string select_next =
      "PRINT RUN\nSELECT ELEMENTS ( ONLY ELEMENT 3 ELEMENT 4 )\nRUN FATIGUE-CHECK R3 'Next' ELEMENT-FATIGUE-CHECK "
      "YES\n" +
      PrintNext("R3");
  const std::string run = "RUN FATIGUE-CHECK R2 'Killed' ELEMENT-FATIGUE-CHECK YES\n";
  const struct {
    const char* where;
    std::string typed;
    std::vector<const char*> shown;  // the output that the kill waits for
    Kill kill;
    const char* journaled;  // a line that the journal holds then
    bool marked;            // the next session marks the killed session's lines
    bool older;             // the journal of an older program: no save lines
    std::string next;
  } cases[] = {
      {"inside a selection",
       "SELECT ELEMENTS ( ONLY ELEMENT 1 ELEMENT 2\n",
       {"selection..............: 2", "? /)/"},
       Kill::kAtOnce,
       "\n    ELEMENT 2\n",
       true,
       false,
       select_next},
      {"inside a selection, the journal of an older program",
       "SELECT ELEMENTS ( ONLY ELEMENT 1 ELEMENT 2\n",
       {"selection..............: 2", "? /)/"},
       Kill::kAtOnce,
       "\n    ELEMENT 2\n",
       false,
       true,
       select_next},
      {"at a prompt after creating and assigning MY1",
       kCurve,
       {"SN curve assigned to 100 elements.", "\n# "},
       Kill::kAtOnce,
       "\nASSIGN SN-CURVE ALL MY1\n",
       true,
       false,
       std::string(kCurve) + "RUN FATIGUE-CHECK R7 'Redo' ELEMENT-FATIGUE-CHECK YES\n" + PrintNext("R7")},
      {"between its run's journal line and the save after it",
       run,
       {"Fatigue check completed - Sorting Results"},
       Kill::kBeforeTheSave,
       "\nRUN FATIGUE-CHECK R2 'Killed' ELEMENT-FATIGUE-CHECK YES\n",
       true,
       false,
       "RUN FATIGUE-CHECK R2 'Again' ELEMENT-FATIGUE-CHECK YES\n" + PrintNext("R2")},
      {"as it shows the save of its run",
       run,
       {"Utilization of database directories"},
       Kill::kStopped,
       "\nRUN FATIGUE-CHECK R2 'Killed' ELEMENT-FATIGUE-CHECK YES\n",
       false,
       false,
       "PRINT RUN\n" + PrintNext("R2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::ofstream(d_ / "next.inp") << c.next;
    for (const char* f : {"FATIGUE.JNL", "NEXT.LIS", "SESSION.LIS"}) fs::remove(d_ / f);
    const std::string first = c.older ? std::string() : vtest::ReadWholeFile(base_->path() / "FATIGUE.JNL");
    bool killed = false;
    for (int attempt = 0; attempt < 10 && !killed; ++attempt) {
      fs::copy_file(base_->path() / "FATIGUE.MOD", d_ / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
      vtest::WriteWholeFile((d_ / "FATIGUE.JNL").string(), first);
      Session s(d_, kOld);
      ASSERT_TRUE(s.p.Send(c.typed));
      for (const char* text : c.shown) ASSERT_TRUE(s.p.ReadUntil(text)) << s.p.output();
      killed = c.kill != Kill::kBeforeTheSave || KilledBeforeTheSave(s, c.journaled);
      if (c.kill == Kill::kStopped) kill(s.p.pid(), SIGSTOP);
      if (c.kill != Kill::kBeforeTheSave) s.Kill();
    }
    ASSERT_TRUE(killed) << "no kill landed before the save";
    const std::string killed_journal = vtest::ReadWholeFile(d_ / "FATIGUE.JNL");
    EXPECT_NE(killed_journal.find(c.journaled), std::string::npos) << killed_journal;
    EXPECT_EQ(killed_journal.rfind("%% Closed"), first.rfind("%% Closed")) << killed_journal;

    const RunResult after = RunVergol(d_, kOld, (d_ / "next.inp").string());
    EXPECT_EQ(after.code, 0) << after.out;
    EXPECT_EQ(after.out.find("FATAL"), std::string::npos) << after.out;
    fs::rename(d_ / "NEXT.LIS", d_ / "SESSION.LIS");
    const std::string journal = vtest::ReadWholeFile(d_ / "FATIGUE.JNL");
    const std::string session = killed_journal.substr(first.size());
    if (c.marked) {
      // The killed session's lines that the database lacks, each behind its
      // mark under one note; taken back by hand, the lines as they stood.
      ASSERT_TRUE(journal.starts_with(first)) << journal;
      const std::string rest = journal.substr(first.size());
      const std::string line = std::string(c.journaled).substr(1, std::strlen(c.journaled) - 2);
      EXPECT_NE(rest.find("\n%%| " + line + "\n"), std::string::npos) << rest;
      const std::string said = " below marked \"%%| \" ";
      const size_t count_end = rest.find(said);
      ASSERT_NE(count_end, std::string::npos) << rest;
      const size_t count_at = rest.rfind("\n%% ", count_end) + 4;
      int marks = 0;
      for (size_t at = rest.find("\n%%| "); at != std::string::npos; at = rest.find("\n%%| ", at + 1)) ++marks;
      EXPECT_EQ(rest.substr(count_at, count_end - count_at), std::to_string(marks) + (marks == 1 ? " line" : " lines"));
      EXPECT_NE(rest.find("not in the database (its last save: \"%% Database save "), std::string::npos) << rest;
      EXPECT_NE(rest.find("their session ended before its next save\n"), std::string::npos) << rest;
      EXPECT_TRUE(Unmarked(journal).starts_with(killed_journal)) << journal;
      EXPECT_EQ(journal.find("was not closed"), std::string::npos) << journal;
    } else {
      // Unchanged: the database holds them, or the journal has no save lines
      // (an open list then closed).
      EXPECT_TRUE(journal.starts_with(killed_journal)) << journal;
      EXPECT_EQ(journal.find("%%| "), std::string::npos) << journal;
      EXPECT_EQ(journal.find("was not closed") != std::string::npos, c.older) << journal;
    }

    // The sessions after the first replayed into the database as it left it.
    vtest::WriteWholeFile((d_ / "replay.inp").string(), journal.substr(first.size()) + "EXIT\n");
    fs::remove(d_ / "FATIGUE.JNL");
    fs::copy_file(base_->path() / "FATIGUE.MOD", d_ / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    const RunResult replayed = RunVergol(d_, kOld, (d_ / "replay.inp").string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out.find("INPUT FILE ERROR"), std::string::npos) << replayed.out;
    EXPECT_EQ(Printed(d_ / "NEXT.LIS"), Printed(d_ / "SESSION.LIS"));
  }
}

// SIGTERM or SIGHUP in the middle of a run, after the curve MY1 was created
// and assigned: the run stops and is dropped, the database is saved as at
// EXIT, and the program ends by the signal with every message so far in its
// message log and its journal of commands closed, the run not in it. The
// next process finds MY1 and no run R2.
TEST_F(KilledSessions, ATerminationSignalInARunDropsItAndSavesTheRest) {
  std::ofstream(d_ / "curve.inp") << "PRINT SN-CURVE INCLUDE MY1\nEXIT\n";
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    for (const char* f : {"VERGOL.MLG", "FATIGUE.JNL"}) fs::remove(d_ / f);
    fs::copy_file(base_->path() / "FATIGUE.MOD", d_ / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    Session s(d_, kOld);
    ASSERT_TRUE(s.p.Send(std::string(kCurve) + "RUN FATIGUE-CHECK R2 'Terminated' ELEMENT-FATIGUE-CHECK YES\n"));
    ASSERT_TRUE(s.p.ReadUntil("( 20%)")) << s.p.output();
    kill(s.p.pid(), signal);
    EXPECT_EQ(s.p.Wait(), -1);
    EXPECT_EQ(s.p.Signal(), signal);
    const std::string log = vtest::ReadWholeFile(d_ / "VERGOL.MLG");
    // What the run showed, from its report of the check to the signal.
    const std::string& out = s.p.output();
    const size_t from = out.find("The type of fatigue check you selected");
    ASSERT_NE(from, std::string::npos) << out;
    std::istringstream shown(out.substr(from, out.find("( 20%)") + 6 - from));
    int lines = 0;
    for (std::string line; std::getline(shown, line);) {
      while (!line.empty() && (line.front() == '#' || line.front() == ' ')) line.erase(0, 1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      if (line.size() < 8) continue;
      ++lines;
      EXPECT_NE(log.find(line), std::string::npos) << line << "\nnot in the message log:\n" << log;
    }
    EXPECT_GT(lines, 8);
    EXPECT_TRUE(InOrder(log, {"The fatigue check is stopped: the program is asked to end.", "Run attempt R2 failed!!.",
                              "Your VERGOL session is terminated"}))
        << log;
    const std::string commands = vtest::ReadWholeFile(d_ / "FATIGUE.JNL");
    EXPECT_TRUE(InOrder(commands, {"\nASSIGN SN-CURVE ALL MY1\n", "\n%% Database save ", "\n%% Closed"})) << commands;
    EXPECT_EQ(commands.find("RUN FATIGUE-CHECK"), std::string::npos) << commands;
    const RunResult next = RunVergol(d_, kOld, (d_ / "curve.inp").string());
    EXPECT_EQ(next.code, 0) << next.out;
    EXPECT_NE(next.out.find("MY1      a"), std::string::npos) << next.out;
    ExpectR1AsBefore("FATIGUE", "AFTER");
  }
}

// SIGTERM or SIGHUP while the program waits at a prompt, or in the middle
// of a command whose next value it asks for, after commands that changed
// the database (the curve MY1 created and assigned): it saves the database
// as EXIT does and ends by the signal with its journal of commands closed
// (the commands given before in it and the line of the save, the one left
// unfinished not) and its message log written out. The next process finds
// MY1, the database closed properly.
TEST_F(KilledSessions, ATerminationSignalAtAPromptSavesAndClosesTheJournalOfCommands) {
  const struct {
    const char* where;
    const char* typed;
    const char* asked;  // the prompt waited for
  } cases[] = {
      {"at a prompt", "", "\n# "},
      {"in the middle of a command", "RUN FATIGUE-CHECK R2 'Unfinished'\n", "Fatigue Check Type?"},
  };
  std::ofstream(d_ / "curve.inp") << "PRINT SN-CURVE INCLUDE MY1\nEXIT\n";
  for (const int signal : {SIGTERM, SIGHUP}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " " + c.where);
      for (const char* f : {"VERGOL.MLG", "FATIGUE.JNL"}) fs::remove(d_ / f);
      fs::copy_file(base_->path() / "FATIGUE.MOD", d_ / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
      Session s(d_, kOld);
      ASSERT_TRUE(s.p.Send(std::string(kCurve) + "PRINT RUN\n" + c.typed));
      ASSERT_TRUE(s.p.ReadUntil("Print Run finished")) << s.p.output();
      ASSERT_TRUE(s.p.ReadUntil(c.asked)) << s.p.output();
      kill(s.p.pid(), signal);
      EXPECT_EQ(s.p.Wait(), -1);
      EXPECT_EQ(s.p.Signal(), signal);
      const std::string commands = vtest::ReadWholeFile(d_ / "FATIGUE.JNL");
      EXPECT_TRUE(InOrder(commands, {"%% Opened", "\nASSIGN SN-CURVE ALL MY1\n", "\nPRINT RUN\n", "\n%% Database save ",
                                     "\n%% \n%% Closed   : ", "\n%% \n"}))
          << commands;
      EXPECT_EQ(commands.find("Unfinished"), std::string::npos) << commands;
      EXPECT_EQ(commands.find("A database write failed"), std::string::npos) << commands;
      const std::string log = vtest::ReadWholeFile(d_ / "VERGOL.MLG");
      EXPECT_TRUE(InOrder(log, {"Print Run finished", "Your VERGOL session is terminated"})) << log;

      const RunResult next = RunVergol(d_, kOld, (d_ / "curve.inp").string());
      EXPECT_EQ(next.code, 0) << next.out;
      EXPECT_NE(next.out.find("MY1      a"), std::string::npos) << next.out;
      EXPECT_EQ(next.out.find("NOT BEEN CLOSED properly"), std::string::npos) << next.out;
    }
  }
  ExpectR1AsBefore("FATIGUE", "AFTER");
}

// An idle session in graphics mode (on the headless window layer, whose
// script leaves it waiting for input) ended by SIGTERM: it ends by the
// signal with its message log and its journal of commands written out.
TEST_F(KilledSessions, AnIdleGraphicsSessionEndedBySigtermKeepsItsMessageLogAndJournal) {
  std::ofstream(d_ / "idle.txt") << "idle\n";
  setenv("VERGOL_INPUT_SCRIPT", (d_ / "idle.txt").c_str(), 1);
  setenv("VERGOL_WINDOW_LOG", (d_ / "window.log").c_str(), 1);
  VergolProcess p(d_, "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=FATIGUE /STATUS=Old");
  unsetenv("VERGOL_INPUT_SCRIPT");
  unsetenv("VERGOL_WINDOW_LOG");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (vtest::ReadWholeFile(d_ / "window.log").find("script idle\n") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(vtest::ReadWholeFile(d_ / "window.log").find("script idle\n"), std::string::npos);
  kill(p.pid(), SIGTERM);
  EXPECT_EQ(p.Wait(), -1);
  EXPECT_EQ(p.Signal(), SIGTERM);
  const std::string log = vtest::ReadWholeFile(d_ / "VERGOL.MLG");
  EXPECT_NE(log.find("Current Superelement is"), std::string::npos) << log;
  const std::string commands = vtest::ReadWholeFile(d_ / "FATIGUE.JNL");
  // The database saved as at EXIT before the journal closed.
  EXPECT_TRUE(InOrder(commands, {"%% Opened", "\n%% Database save ", "%% \n%% Closed   : "})) << commands;
}

}  // namespace

namespace {

// A DALMURIN session (which saves its database at EXIT) killed after a
// CREATE; the next session creates the same name again. The journal of
// every session, replayed as one command file into a new database, ends
// with status 0 and gives the spectrum of the next session.
TEST(KilledDalmurinSession, ACreateGivenAgainReplays) {
  vtest::TempDir dir("killed_dalmurin");
  const fs::path d = dir.path();
  const fs::path dalmurin = fs::path(VERGOL_SOURCE_DIR) / "examples" / "dalmurin";
  const std::string args = "-L /MENUFILE=" + (dalmurin / "dalmurin.mnu").string() + " /PREFIX=./ /NAME=FATIGUE";
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  namespace kf = kif::fixture;
  ASSERT_TRUE(kf::WriteFile((d / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
  std::ofstream(d / "first.inp") << "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\nEXIT\n";
  const RunResult first = RunVergol(d, args + " /STATUS=New", (d / "first.inp").string());
  ASSERT_EQ(first.code, 0) << first.out;
  {
    Session s(d, args + " /STATUS=Old");
    ASSERT_TRUE(s.p.Send("CREATE WAVE-SPECTRUM PM7 'Killed' PIERSON-MOSKOWITZ SINGLE 3 8\n"));
    ASSERT_TRUE(s.p.ReadUntil("spectrum PM7 with Hs = 3.0")) << s.p.output();
    ASSERT_TRUE(s.p.ReadUntil("\n# ")) << s.p.output();
    s.Kill();
  }
  std::ofstream(d / "next.inp") << "CREATE WAVE-SPECTRUM PM7 'Again' PIERSON-MOSKOWITZ SINGLE 4 9\n"
                                   "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( PM7 )\nEXIT\n";
  const RunResult next = RunVergol(d, args + " /STATUS=Old", (d / "next.inp").string());
  EXPECT_EQ(next.code, 0) << next.out;
  const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
  EXPECT_NE(journal.find("\n%%| CREATE WAVE-SPECTRUM PM7 'Killed'"), std::string::npos) << journal;

  vtest::WriteWholeFile((d / "replay.inp").string(), journal + "EXIT\n");
  for (const char* f : {"FATIGUE.MOD", "FATIGUE.JNL"}) fs::remove(d / f);
  const RunResult replayed = RunVergol(d, args + " /STATUS=New", (d / "replay.inp").string());
  EXPECT_EQ(replayed.code, 0) << replayed.out;
  EXPECT_EQ(replayed.out.find("PM7 with Hs = 3.0"), std::string::npos) << replayed.out;
  EXPECT_NE(replayed.out.find("PM7 with Hs = 4.0"), std::string::npos) << replayed.out;
  // The print of the spectrum, as the next session gave it.
  const auto printed = [](const std::string& out) {
    const size_t from = out.find("\nName        Hs");
    return from == std::string::npos ? std::string() : out.substr(from, out.find("\n#", from) - from);
  };
  EXPECT_FALSE(printed(next.out).empty()) << next.out;
  EXPECT_EQ(printed(replayed.out), printed(next.out));
}

}  // namespace
