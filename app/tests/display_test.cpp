// Graphics mode without a display ends at once, naming the ways out, before
// any database or journal is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed";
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

}  // namespace
