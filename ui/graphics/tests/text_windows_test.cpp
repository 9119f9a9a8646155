// Text windows: appending with a limit, the print window's Stop button and
// a new printout, and the lines a hardcopy prints; the print set-up
// dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/tests/ui_test_util.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace ui::gfx::test {
namespace {

class TextWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::gfx::ResetForTests();
    win::ResetForTests();
  }
  void TearDown() override {
    ui::gfx::ResetForTests();
    win::ResetForTests();
  }
};

std::string Lines(int n, int width) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(static_cast<size_t>(width - 2), 'a' + i % 26) + "\r\n";
  return s;
}

TEST_F(TextWindows, AppendingKeepsTheLimit) {
  struct Case {
    const char* name;
    std::string old, text;
    int limit;
    std::string want;
  };
  const std::string old9000 = Lines(90, 100);  // 9000 characters
  const std::string new2000 = Lines(20, 100);
  const std::string big = Lines(120, 100);  // 12000
  const std::vector<Case> cases = {
      {"empty", "", "x\n", 10000, "x\r\n"},
      {"line feeds", "a\r\n", "b\nc\r\n", 0, "a\r\nb\r\nc\r\n"},
      {"room", "a\r\n", "b", 10, "a\r\nb"},
      // The middle (4500) lies inside line 46, which goes with the first half.
      {"first half goes", old9000, new2000, 10000, old9000.substr(4600) + new2000},
      {"too long alone", old9000, big, 10000, big},
      {"no limit", old9000, big, 0, old9000 + big},
  };
  for (const Case& c : cases) {
    std::string edit = c.old;
    WiEditAppend(edit, c.text, c.limit);
    EXPECT_EQ(edit, c.want) << c.name;
  }
}

TEST_F(TextWindows, StopDropsThePrintoutUntilTheNextStart) {
  EXPECT_EQ(WiPrintWinAppend("no window"), 0);
  WiPrintWinSetup("TEST", 1);
  WiPrintWinStart();
  EXPECT_EQ(WiPrintWinAppend("line 1"), 1);
  const int stop = PrintWindowButton(" Stop ");
  ASSERT_NE(stop, 0);
  win::Post({win::EventType::kButtonDown, stop, 2, 2, 1, 0, 0, 0});
  EXPECT_EQ(WiPrintWinAppend("line 2"), 2);
  EXPECT_EQ(WiPrintWinStatus(), 2);
  WiPrintWinStart();
  win::Event e;
  while (win::Next(e, false)) win::Dispatch(e);  // the press reaches the button
  EXPECT_EQ(WiPrintWinAppend("line 3"), 1);
  EXPECT_EQ(*PrintWindowText(), "line 1\r\nline 3\r\n");
  // Clear empties the window.
  const int clear = PrintWindowButton(" Clear ");
  win::Post({win::EventType::kButtonUp, clear, 2, 2, 1, 0, 0, 0});
  while (win::Next(e, false)) win::Dispatch(e);
  EXPECT_EQ(*PrintWindowText(), "");
}

TEST_F(TextWindows, HardcopyPrintsEveryLine) {
  std::vector<std::string> printed;
  std::string document;
  SetHardcopy([&](const std::string& name, const std::vector<std::string>& lines) {
    document = name;
    printed = lines;
    return (static_cast<int>(lines.size()) + 59) / 60;
  });
  WiPrintWinSetup("TEST", 1);
  std::string text;
  for (int i = 1; i <= 130; ++i) WiPrintWinAppend(("line " + std::to_string(i)).c_str());
  const int print_all = PrintWindowButton(" Print All ");
  win::Post({win::EventType::kButtonUp, print_all, 2, 2, 1, 0, 0, 0});
  win::Event e;
  while (win::Next(e, false)) win::Dispatch(e);
  EXPECT_EQ(document, "Print");
  ASSERT_EQ(printed.size(), 130u);
  EXPECT_EQ(printed.front(), "line 1");
  EXPECT_EQ(printed.back(), "line 130");
  EXPECT_EQ(WiHardcopy(nullptr, "a\r\nb"), 1);
  EXPECT_EQ(document, "Hardcopy");
  EXPECT_EQ(printed, (std::vector<std::string>{"a", "b"}));
}

// The print set-up dialog starts from the entry in use; the entry typed
// there becomes the printer of the run and the "device" entry of the
// section "windows" in the home folder's ini file, whose other lines stay.
// Cancel changes nothing.
TEST_F(TextWindows, PrinterSetupSetsTheEntry) {
  win::SetBackend(win::headless::MakeBackend());
  vtest::TempDir home;
  const char* old = std::getenv("HOME");
  const std::string kept = old ? old : "";
  setenv("HOME", home.path().c_str(), 1);
  ui::test::WriteFile(home.file("kalix.ini"), "[Kalix]\nKALIX_HOME=/opt\n[windows]\ndevice=Old,eps,/tmp\n");
  std::string entry = "Old,eps,/tmp";
  SetPrinterEntryHooks({[&] { return entry; }, [&](const std::string& e) { entry = e; }});
  win::headless::AddScript("close \"Print Setup\"\n");
  EXPECT_FALSE(WiPrinterSetup(0));
  EXPECT_EQ(entry, "Old,eps,/tmp");
  std::string script = "char \"Print Setup\" \b\b\bNew\nkey \"Print Setup\" 9\n";
  script += "char \"Print Setup\" \b\b\bpng:300:A4L\nkey \"Print Setup\" Return\n";
  win::headless::AddScript(script);
  EXPECT_TRUE(WiPrinterSetup(0));
  const std::string ini = ui::test::ReadFile(home.file("kalix.ini"));
  if (old) {
    setenv("HOME", kept.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  EXPECT_EQ(entry, "New,png:300:A4L,/tmp");
  EXPECT_EQ(ini, "[Kalix]\nKALIX_HOME=/opt\n[windows]\ndevice=New,png:300:A4L,/tmp\n");
  SetPrinterEntryHooks({});
}

}  // namespace
}  // namespace ui::gfx::test
