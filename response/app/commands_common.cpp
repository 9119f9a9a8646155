/*
 * Carries the groundwork of the command callbacks: it cuts action texts apart, fills dialog lists
 * and keeps the current directory right while doing so. A fill reads names or directions from the
 * database, inside an InCommon scope when they belong to the common area, and hands them to the
 * user interface once that scope has closed. What must last between calls sits in one object that
 * KeptState hands out by reference.
 */
#include <algorithm>
#include <cctype>

#include "database/access/ds_access.h"
#include "environment/spreading.h"
#include "response/app/commands.h"
#include "response/app/commands_internal.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace resp::cmd {

namespace {
constexpr int kMaxNames = 2000;
constexpr int kNameWidth = 72;
}  // namespace

SavedDataSet::SavedDataSet() { GETCDR(dir_); }
SavedDataSet::~SavedDataSet() {
  int st = 0;
  // A number of 0 means that no directory was noted on entry, so none is set.
  if (dir_ > 0) SETCDR(dir_, st);
}

InCommon::InCommon() {
  // The current directory is noted before directory 1, the common area, replaces it; in the other
  // order the destructor would restore the common area.
  GETCDR(dir_);
  int st = 0;
  SETCDR(1, st);
}
InCommon::~InCommon() {
  int st = 0;
  if (dir_ > 0) SETCDR(dir_, st);
}

std::string Act(FText action) { return std::string(FTrim(action.view())); }
std::string Prefix(const std::string& act) { return act.substr(0, std::min<std::size_t>(7, act.size())); }
// "Cre+RVa+Nam+Acc" gives "Nam"; a text of eight characters or fewer gives an empty part, and the
// size test keeps substr from throwing on a shorter one.
std::string Part(const std::string& act) { return act.size() > 8 ? act.substr(8, 3) : std::string(); }

bool EndsWith(const std::string& act, std::string_view tail) {
  if (act.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), act.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

void Illegal(std::string_view routine, const std::string& act) {
  MSGPUT("Callback to S/R " + std::string(routine) + " is illegal. Action code:");
  MSGPUT(act);
  MSGUSE(5);
}

void Say(std::initializer_list<std::string_view> lines, int level) {
  for (std::string_view l : lines) MSGPUT(l);
  MSGUSE(level);
}

std::vector<std::string> Names(std::string_view field, std::string_view type) {
  std::vector<char> buf(static_cast<std::size_t>(kMaxNames) * kNameWidth, ' ');
  int n = 0;
  RSTFNL(field, type, kMaxNames, n, buf.data(), kNameWidth);
  std::vector<std::string> out;
  // The count is held to the 2000 rows of the buffer; name k starts at k * 72, so the third one is
  // at 144.
  for (int k = 0; k < std::clamp(n, 0, kMaxNames); ++k)
    out.emplace_back(FTrim(std::string_view(buf.data() + static_cast<std::ptrdiff_t>(k) * kNameWidth, kNameWidth)));
  return out;
}

bool PutNames(std::string_view ident, const std::vector<std::string>& names) {
  std::string buf;
  for (const std::string& s : names) buf += FPadded(s, kNameWidth);
  int stored = 0, st = 0;
  XSPTVC(ident, buf.data(), kNameWidth, static_cast<int>(names.size()), stored, st);
  return st == 0;
}

int FillNames(std::string_view ident, std::string_view field, std::string_view type, bool common,
              std::string_view empty) {
  std::vector<std::string> names;
  if (common) {
    InCommon c;
    names = Names(field, type);
  } else {
    names = Names(field, type);
  }
  if (names.empty()) {
    Say({empty}, 2);
    XSNTRY(1);
    return 1;
  }
  return PutNames(ident, names) ? 0 : 1;
}

int FillDirections(std::string_view ident) {
  std::vector<float> d(kMaxNames);
  int n = 0, left = 0;
  {
    InCommon c;
    EFGDIR(kMaxNames, n, d.data(), left);
  }
  int stored = 0, st = 0;
  XSPDIR(ident, d.data(), std::clamp(n, 0, kMaxNames), stored, st);
  return st == 0 ? 0 : 1;
}

Kept& KeptState() {
  static Kept k;
  return k;
}

void ResetForTests() {
  KeptState() = Kept{};
  ResetPrintsForTests();
}

}  // namespace resp::cmd
