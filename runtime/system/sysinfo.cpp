/*
 * Answers questions about the machine, the user, the process and the command line, and hands texts
 * back in blank-padded fields. BRINST, BRUSER and BRBTCH keep their first answer in one shared
 * state object, so a later call only copies it out, while the other routines ask anew on each
 * call. BRINST combines entries of the identification store with what the system reports and
 * derives a computer number from the network interfaces. The argument routines trim the name, pass
 * it on to the argument functions and turn a failed allocation into status -99.
 */
#include "runtime/system/sysinfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "runtime/system/dates.h"
#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "runtime/system/run_start.h"
#include "runtime/text/wf_text.h"

namespace rt {
namespace {

// Doubles as the mark for "not looked up yet" in BRINST. It cannot collide with a real number,
// because ComputerNumberFrom gives no negative result.
constexpr int kUnknownCpu = -9999;

// Three groups are filled independently, each with its own mark: cpuid for the BRINST values,
// user_known for the user name and run_mode for the batch flag.
struct SysInfoState {
  FField installation{50};
  FField computer{80};
  FField processor{50};
  FField opsys{50};
  int cpuid = kUnknownCpu;
  int lcase = 0;
  bool user_known = false;
  FField user{20};
  // -1 until BRBTCH has asked, then 0 or 1.
  int run_mode = -1;
};

SysInfoState& State() {
  static SysInfoState s;
  return s;
}

std::string ComputerName() {
  struct utsname u {};
  if (::uname(&u) != 0) return {};
  return u.nodename;
}

// The processor type number as the system information gives it for the
// processors that have one; else the machine name.
std::string ProcessorText() {
  struct utsname u {};
  if (::uname(&u) != 0) return {};
  std::string m = u.machine;
  if (m == "x86_64" || m == "amd64") return "8664";
  // The second character is left open, so "i386" and "i686" both give "586". Other names, such as
  // "aarch64", pass through unchanged.
  if (m.size() == 4 && m[0] == 'i' && m.compare(2, 2, "86") == 0) return "586";
  return m;
}

std::string OpsysText() {
  struct utsname u {};
  if (::uname(&u) != 0) return "Linux";
  return (std::string("Linux ") + u.release).substr(0, 50);
}

// The six bytes of "aa:bb:cc:dd:ee:ff"; false when it is not that form.
bool ParseHardwareAddress(std::string_view s, std::array<unsigned, 6>& b) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  // Six pairs of digits and five colons make 17 characters. Pair i starts at 3 * i, so the last
  // pair sits at 15 and 16 and has no colon after it.
  if (s.size() != 17) return false;
  for (int i = 0; i < 6; ++i) {
    unsigned v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = s[static_cast<size_t>(3 * i + k)];
      unsigned d;
      if (c >= '0' && c <= '9')
        d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        d = static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
      // The high digit comes first: "1f" gives 1 * 16 + 15 = 31.
      v = v * 16 + d;
    }
    if (i < 5 && s[static_cast<size_t>(3 * i + 2)] != ':') return false;
    b[static_cast<size_t>(i)] = v;
  }
  return true;
}

// Uses the first six of the eight date characters, so "20240315" gives 202403. A character that is
// not a digit counts as 0, which keeps the result from going negative.
int YearMonthToday() {
  char ymd[8];
  BRDYMD(FText(ymd));
  int v = 0;
  for (int i = 0; i < 6; ++i) v = v * 10 + (ymd[i] >= '0' && ymd[i] <= '9' ? ymd[i] - '0' : 0);
  return v;
}

}  // namespace

namespace sysinfo {

int ComputerNumberFrom(const std::string& netdir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code passed, a folder that cannot be opened gives an empty range instead of an
  // exception, and the result falls back to the date.
  for (const auto& e : std::filesystem::directory_iterator(netdir, ec)) {
    std::string n = e.path().filename().string();
    if (n != "lo") names.push_back(n);
  }
  // Directory order is unspecified; without the sort the chosen interface, and so the number,
  // could change between runs.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    std::ifstream in(netdir + "/" + n + "/address");
    std::string text;
    std::array<unsigned, 6> b{};
    if (!std::getline(in, text) || !ParseHardwareAddress(text, b)) continue;
    if (std::all_of(b.begin(), b.end(), [](unsigned v) { return v == 0; })) continue;
    // For 00:11:22:33:44:55 this gives 0x33225544. Clearing the top bit keeps the value positive
    // as an int.
    const unsigned number = (b[3] << 24 | b[2] << 16 | b[5] << 8 | b[4]) & 0x7fffffffu;
    if (number != 0) return static_cast<int>(number);
    // Only the first interface with a usable address counts. If its number is 0, as for
    // 02:42:00:00:00:00, later ones are not tried and the date is used.
    break;
  }
  return YearMonthToday();
}

void ResetForTests() { State() = SysInfoState{}; }

}  // namespace sysinfo
}  // namespace rt

void BRINST(FText installation, FText processor, FText opsys, int& cpuid, int& lcase) {
  auto& s = rt::State();
  // cpuid is assigned last in this block, so the mark changes only after the other values are in
  // place.
  if (s.cpuid == rt::kUnknownCpu) {
    int count = 0;
    // A view of the cached field: what BRIDNT and the assignment below write through it lands in
    // the state.
    FText inst = s.installation.text();
    const std::array<FText, 1> one = {inst};
    BRIDNT("GET", "INSTALLATION", one, 1, count);
    s.computer.text().assign(rt::ComputerName());
    // Columns count from 1, and one blank is left after the entry: with 12 characters used, the
    // computer name starts at column 14. With 49 or 50 used there is no room and the name is left
    // out.
    const int at = inst.used() + 2;
    if (at <= inst.size()) inst.sub(at, inst.size()).assign(s.computer.trimmed());
    s.processor.text().assign(rt::ProcessorText());
    s.opsys.text().assign(rt::OpsysText());
    FField letter_case(15);
    const std::array<FText, 1> lc = {letter_case.text()};
    BRIDNT("GET", "LETTER-CASE", lc, 1, count);
    s.lcase = letter_case.trimmed() == "UPPER" ? 1 : 0;
    s.cpuid = rt::sysinfo::ComputerNumberFrom("/sys/class/net");
  }
  installation.assign(s.installation.view());
  processor.assign(s.processor.view());
  opsys.assign(s.opsys.view());
  cpuid = s.cpuid;
  lcase = s.lcase;
}

void BRUSER(FText user) {
  auto& s = rt::State();
  if (!s.user_known) {
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. The
    // name points into buf and must be copied before buf goes.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found)
      s.user.text().assign(found->pw_name);
    // Set after a failed lookup too, so it is not repeated.
    s.user_known = true;
  }
  user.assign(s.user.view());
}

int BRBTCH() {
  auto& s = rt::State();
  if (s.run_mode < 0) {
    char mode[10];
    int status = 0;
    // BRARGT blanks the field first, so a missing argument compares unequal to BATCH and gives 0.
    BRARGT("RUN-MODE", FText(mode), status);
    BRUPCA(FText(mode));
    s.run_mode = FEqual(std::string_view(mode, sizeof mode), "BATCH") ? 1 : 0;
  }
  return s.run_mode;
}

void BRPID(int& pid) { pid = static_cast<int>(static_cast<unsigned>(::getpid()) & 0x7fffffffu); }

void BRGENV(std::string_view name, FText value) {
  // Blanked first, so that each early return below leaves a blank value.
  value.fill();
  const std::string_view n = FTrim(name);
  if (n.size() >= 80) return;
  const char* v = std::getenv(std::string(n).c_str());
  if (!v) return;
  // assign reports true when the value did not fit; the cut text is then wiped before the message
  // is shown.
  if (value.assign(v)) {
    value.fill();
    rt::ShowMessageBox(rt::kChanError, "",
                       "The value of the environment variable " + std::string(n) + " is longer than " +
                           std::to_string(value.size()) + " characters and is not used");
  }
}

void BRARGT(std::string_view name, FText text, int& status) {
  text.fill();
  try {
    std::string n(FTrim(name));
    char* v = GetTextArg(n.c_str(), status);
    if (v) {
      // -4 replaces only status 0, so a status already set by GetTextArg is kept.
      if (text.assign(v) && status == 0) status = -4;
      WfStrFree(&v);
    }
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void BRARGI(std::string_view name, int& ival, int& status) {
  try {
    std::string n(FTrim(name));
    int v = GetIntArg(n.c_str(), status);
    // The caller's number is untouched on any other status, so a default set before the call
    // survives. BRARGR and BRARGD work the same way.
    if (status == 0) ival = v;
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void BRARGR(std::string_view name, float& rval, int& status) {
  try {
    std::string n(FTrim(name));
    float v = GetRealArg(n.c_str(), status);
    if (status == 0) rval = v;
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void BRARGD(std::string_view name, double& dval, int& status) {
  try {
    std::string n(FTrim(name));
    double v = GetDoubleArg(n.c_str(), status);
    if (status == 0) dval = v;
  } catch (const std::bad_alloc&) {
    status = -99;
  }
}

void BRARGL() { ListArgs(); }

// Unlike BRARGT, this gives no sign when the line is cut to TEXT. Without a stored line TEXT stays
// blank.
void BRARGC(FText text) {
  text.fill();
  char* line = GetCommandLine();
  if (line) {
    text.assign(line);
    WfStrFree(&line);
  }
}
