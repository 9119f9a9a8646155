#include "app/entry.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/display.h"
#include "app/main_unit.h"
#include "database/access/ds_access.h"
#include "database/ds.h"
#include "graphics/drivers/screen/winprn.h"
#include "menus/compiled_menu.h"
#include "print/page_print.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/dates.h"
#include "runtime/system/output.h"
#include "ui/env.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/journal.h"
#include "ui/line/linemode.h"
#include "ui/winlayer.h"

namespace {

// White space as the command-line parser sees it, or a "/".
bool HasWhiteOrSlash(std::string_view s) { return s.find_first_of(" \t\n\v\f\r/") != std::string_view::npos; }

// A test setting: VERGOL_CLOCK, seconds since 1970, stops the program's
// clock at that moment before anything is dated; a moment whose date would
// print wrong is refused.
void FixClockFromEnvironment() {
  const char* v = std::getenv("VERGOL_CLOCK");
  if (!v || !*v) return;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(v, &end, 10);
  if (errno != 0 || *end != '\0' || seconds < 0 || !std::isdigit(static_cast<unsigned char>(*v))) {
    std::fprintf(stderr, "VERGOL_CLOCK: \"%s\" is not a number of seconds since 1970.\n", v);
    std::exit(1);
  }
  if (!rt::DatesPrintRight(seconds)) {
    std::fprintf(stderr,
                 "VERGOL_CLOCK: \"%s\" lies after 31-DEC-3799 23:59:59, the last moment whose date is printed right.\n",
                 v);
    std::exit(1);
  }
  rt::FixClockForTests(seconds);
}

}  // namespace

void InstallPrintWindow() {
  prt::SetScreenLineHook([](std::string_view line) { WiPrintWinLine(line); });
  prt::SetStopButtonHook([] { return WiPrintWinStatus() == 2; });
}

std::string CommandLineFromArgv(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; argv && i < argc; ++i) {
    if (!argv[i]) continue;
    std::string_view item(argv[i]);
    if (!line.empty()) line += ' ';
    const size_t eq = item.find('=');
    std::string_view value = eq != std::string_view::npos ? item.substr(eq + 1) : std::string_view{};
    // One item /NAME=value, or a value that begins with "/" (a path: an
    // item packed behind it would leave that value empty).
    const bool one_item = eq != std::string_view::npos && eq > 1 && item[0] == '/' &&
                          (value.find('=') == std::string_view::npos || (!value.empty() && value[0] == '/'));
    // The value is quoted with a quote character that it does not hold;
    // a value already quoted, or holding both, stays as typed.
    const bool quoted = !value.empty() && (value[0] == '"' || value[0] == '\'');
    const char quote = value.find('"') == std::string_view::npos    ? '"'
                       : value.find('\'') == std::string_view::npos ? '\''
                                                                    : '\0';
    if (one_item && !quoted && quote && HasWhiteOrSlash(value)) {
      line.append(item.substr(0, eq + 1));
      line += quote;
      line.append(value);
      line += quote;
    } else {
      line.append(item);
    }
  }
  return line;
}

int VergolMain(int argc, char** argv) {
  const char* program = StartVergol(argc, argv);
  char* env_argv[2] = {const_cast<char*>(program), nullptr};
  FiStart(1, env_argv);
}

const char* StartVergol(int argc, char** argv) {
  rt::CatchBrokenPipe();
  FixClockFromEnvironment();
  PRGREG();

  // Argument 0 is the program's name from its version routine, argument 1
  // the command line.
  // Kept for the process: the arguments may keep pointing at it.
  static std::string program = "VERGOL";
  if (char* text = GetVersionText("Version_0", "PROGRAM")) {
    program = text;
    std::free(text);
  }
  const std::string command_line = CommandLineFromArgv(argc, argv);
  const char* vector[2] = {program.c_str(), command_line.c_str()};
  InitArgs(nullptr, 2, vector);

  // The user-interface environment: line or graphics mode, the menu-item
  // tree, then the loop of the mode, which does not return.
  // The menu description compiled into the program, unless MENUFILE names
  // another. The database start item's update callback starts the message
  // log and writes the banner.
  FiSetCompiledDescription(vergol::CompiledMenuLines());
  FiLineModeInstall();
  // A session whose last save of the database failed ends its journal
  // saying so: the journal holds commands that the database does not.
  FiJnlSetClosingNote([]() -> const char* {
    return db::SaveFailed() ? "A database write failed: the commands since its last save are not in it" : nullptr;
  });
  // Each save of the model database is preceded by its numbered line in the
  // journal, and the database keeps the number of its last committed save:
  // a journal opened again marks the lines that the database lacks.
  db::SetSaveHook([](int unit, std::int32_t number) {
    if (unit == db::ModelDatabaseUnit()) FiJnlSaveLine(number);
  });
  FiJnlSetLastSave([]() -> long { return db::LastSaveNumber(db::ModelDatabaseUnit()); });
  // Graphics mode: the display is chosen before the menu description is
  // read, so that its errors are shown in a message box;
  // hardcopies go to the printer of the printer driver.
  WiInstall();
  ui::gfx::SetHardcopy(
      [](const std::string&, const std::vector<std::string>& lines) { return scr::HardcopyText(lines); });
  ui::gfx::SetPrinterEntryHooks({scr::PrinterEntry, scr::SetPrinterEntry});
  static void (*open_display)() = ui::Windows().openDisplay;
  ui::Windows().openDisplay = [] {
    ChooseDisplay();
    open_display();
    InstallPrintWindow();
  };
  char* env_argv[2] = {program.data(), nullptr};
  FiInit(1, env_argv);
  return env_argv[0];
}
