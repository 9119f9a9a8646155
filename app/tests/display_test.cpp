// Graphics mode without a display ends at once, naming the ways out, before
// any database or journal is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/tests/run_vergol.h"
#include "testing/temp_dir.h"
#include "testing/xvfb.h"

namespace {

TEST(Display, WithoutOneGraphicsModeEndsNamingTheWaysOut) {
  const char* old = std::getenv("DISPLAY");
  const std::string kept = old ? old : "";
  struct Case {
    const char* display;  // null: unset
    const char* cause;
  };
  for (const Case& c : {Case{nullptr, "DISPLAY is not set"}, Case{":4711", "cannot open display :4711"}}) {
    if (c.display) {
      setenv("DISPLAY", c.display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    vtest::TempDir dir;
    std::ofstream(dir.file("test.mnu")) << "TEST:\nMenuBar \"Test\" {\n"
                                           "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n}\n";
    // With the start dialog's answers given, a database would be made at once.
    const RunResult r =
        RunVergol(dir.path(), "/MENUFILE=test.mnu /PREFIX=" + dir.path().string() + "/ /NAME=T /STATUS=NEW");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.cause), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-L"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/DISPLAY-DEVICE=DUMMY"), std::string::npos) << r.out;
    // Nothing is there but the menu and the message log of the run's start.
    std::string files;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = f.path().filename().string();
      if (name != "test.mnu" && name != "VERGOL.MLG") files += name + " ";
    }
    EXPECT_EQ(files, "");
  }
  if (old) {
    setenv("DISPLAY", kept.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

// On a virtual X server the program runs its command file in graphics mode
// and ends with EXIT's status 0.
TEST(Display, CommandFileRunsOnAVirtualXServer) {
  vtest::Xvfb server;
  VTEST_NEED_XVFB(server);
  const char* old = std::getenv("DISPLAY");
  const std::string kept = old ? old : "";
  setenv("DISPLAY", server.name().c_str(), 1);
  vtest::TempDir dir;
  std::ofstream(dir.file("test.mnu")) << "TEST:\nKalixJnl ActTxt \"Start\"\nMenuBar \"Test\" {\n"
                                         "  MenuButton \"Note\" ActTxt \"+Not\" CbkAcc CBKMsgOK\n"
                                         "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n}\n";
  std::ofstream(dir.file("run.inp")) << "NOTE\nEXIT\n";
  const RunResult r = RunVergol(
      dir.path(), "/MENUFILE=test.mnu /PREFIX=" + dir.path().string() + "/ /NAME=X /STATUS=NEW /COMMAND-FILE=run.inp");
  if (old) {
    setenv("DISPLAY", kept.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream jnl(dir.file("X.jnl"));
  const std::string text((std::istreambuf_iterator<char>(jnl)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nNOTE\n"), std::string::npos) << text;
}

// Headless, an error in the menu description is a message box answered at
// once; the program ends with status 1.
TEST(Display, MenuErrorInAMessageBox) {
  vtest::TempDir dir;
  std::ofstream(dir.file("bad.mnu")) << "TEST:\nMenuBar \"Test\" {\n  Bogus \"Item\"\n}\n";
  setenv("VERGOL_WINDOW_LOG", dir.file("window.log").c_str(), 1);
  const RunResult r = RunVergol(
      dir.path(), "/DISPLAY-DEVICE=DUMMY /MENUFILE=bad.mnu /PREFIX=" + dir.path().string() + "/ /NAME=T /STATUS=NEW");
  unsetenv("VERGOL_WINDOW_LOG");
  EXPECT_EQ(r.code, 1) << r.out;
  std::ifstream in(dir.file("window.log"));
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("beep 440 100\nmessage box (error) \"Error in menu file\": "), std::string::npos) << log << r.out;
}

// Words of the commands of a journal, without its "%%" lines.
std::string JournalWords(const std::string& file) {
  std::ifstream in(file);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("%%", 0) == 0) continue;
    std::istringstream words(line);
    std::string w;
    while (words >> w) out += w + " ";
  }
  return out;
}

// Headless, from an input script: the dialog chosen through the drawn menu
// bar, its controls changed and OK pressed; the used-up script closes the
// main window (status 0). The journal, replayed in line mode, gives the
// same journal.
TEST(Display, ScriptedDialogRunReplaysInLineMode) {
  vtest::TempDir dir;
  std::ofstream(dir.file("test.mnu"))
      << "TEST:\nKalixJnl ActTxt \"Start\"\nMenuBar \"Test\" {\n"
         "  PullDownMenu \"Edit\" ActTxt \"Edit\" {\n"
         "    DialogBox \"Everything\" ActTxt \"+All\" {\n"
         "      Integer \"Count\" Ident \"Cnt\" Bounds [1:20] Default \"3\"\n"
         "      Text \"Title\" Ident \"Tit\" Default \"none\"\n"
         "      ToggleButton \"Verbose\" Ident \"Verb\" Default \"On\"\n"
         "      RadioBox \"Mode\" Ident \"Mode\" Default \"Fast\" {\n"
         "        RadioButton \"Fast\" RadioButton \"Exact\" { Real \"Tol\" Ident \"Tol\" Default \"0.5\" }\n"
         "      }\n"
         "      OptionMenu \"Kind\" Ident \"Kind\" { OptionButton \"Fixed\" OptionButton \"Custom\" }\n"
         "      TextEdit \"Notes\" Ident \"Notes\"\n"
         "      FinalButtons Action (\"OK\", \"Cancel\") CbkAcc CBKMsgOK\n"
         "    }\n"
         "  }\n"
         "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n}\n";
  std::ofstream(dir.file("input.txt")) << "click %Edit 2 2\nclick %Everything... 2 2\n"
                                          "click %Cnt 3 3\nkey %Cnt End\nchar %Cnt \b12\nkey %Cnt 9\n"
                                          "click %Tit 3 3\nkey %Tit End\nchar %Tit \b\b\b\bthe title\nkey %Tit 9\n"
                                          "click %Verb 3 3\nclick %Exact 3 3\n"
                                          "click %Kind 3 3\nrelease \"Drop-down list\" 5 16\n"
                                          "click %Notes 3 3\nchar %Notes first\nkey %Notes Return\nchar %Notes next\n"
                                          "click %OK 2 2\n";
  setenv("VERGOL_INPUT_SCRIPT", dir.file("input.txt").c_str(), 1);
  const RunResult g = RunVergol(dir.path(), "/DISPLAY-DEVICE=DUMMY /MENUFILE=test.mnu /PREFIX=" + dir.path().string() +
                                                "/ /NAME=GRA /STATUS=NEW");
  unsetenv("VERGOL_INPUT_SCRIPT");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string words = JournalWords(dir.file("GRA.jnl"));
  EXPECT_EQ(words, "EDIT EVERYTHING 12 'the title' OFF EXACT 0.5 CUSTOM ( first next ) ");
  const RunResult l = RunVergol(dir.path(), "-L /MENUFILE=test.mnu /PREFIX=" + dir.path().string() +
                                                "/ /NAME=LIN /STATUS=NEW /COMMAND-FILE=GRA.jnl");
  EXPECT_EQ(l.code, 0) << l.out;
  EXPECT_EQ(JournalWords(dir.file("LIN.jnl")), words);
}

// Headless, the program's own Create Wave Statistics dialog: a name typed and
// the field left (its accept callback checks the name), then Cancel; then
// the dialog filled in and OK pressed. Only the complete command reaches the
// journal, and the journal runs in line mode.
TEST(Display, LeftFieldOfACancelledDialogLeavesNoCommand) {
  vtest::TempDir dir;
  const std::string open = "click %Create 2 2\nclick \"%Wave Statistics...\" 2 2\nclick %Name 3 3\n";
  std::ofstream(dir.file("input.txt")) << open << "char %Name SCAT2\nkey %Name Return\nclick %Cancel 2 2\n"
                                       << open << "key %Name End\nchar %Name \b\b\b\b\bSCAT3\nkey %Name Return\n"
                                       << "click %Descr 3 3\nchar %Descr Second\nkey %Descr Return\n"
                                       << "click %ProHs 3 3\nchar %ProHs 2\nkey %ProHs Return\n"
                                       << "char %ProTz 6\nkey %ProTz Return\nchar %Prob 1\nkey %Prob Return\n"
                                       << "click %OK 2 2\n";
  setenv("VERGOL_INPUT_SCRIPT", dir.file("input.txt").c_str(), 1);
  // The folder as the program's own, whatever the length of its path (the
  // start dialog's prefix holds 32 characters).
  const RunResult g = RunVergol(dir.path(), "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=GRA /STATUS=NEW");
  unsetenv("VERGOL_INPUT_SCRIPT");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string words = JournalWords(dir.file("GRA.JNL"));
  EXPECT_EQ(words, "CREATE WAVE-STATISTICS SCAT3 Second SCATTER-DIAGRAM PROBABILITY ( ONLY 2 6 1 ) ");
  const RunResult l = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=LIN /STATUS=NEW /COMMAND-FILE=GRA.JNL");
  EXPECT_EQ(l.code, 0) << l.out;
  EXPECT_EQ(JournalWords(dir.file("LIN.JNL")), words);
}

}  // namespace
