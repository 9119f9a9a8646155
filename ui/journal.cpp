#include "ui/journal.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/system/failures.h"
#include "runtime/system/files.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/env.h"
#include "ui/journal_testing.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/winlayer.h"

namespace ui::journal {
namespace {

struct Entry {
  int kind = 0;
  bool hasText = false;
  std::string text;
  MenuItem* owner = nullptr;
  int written = 0;
  bool open = false;  // a list's "(" written to the file, its ")" not yet
};

struct JournalState {
  std::string name;
  std::FILE* stream = nullptr;
  std::list<Entry> log;  // oldest first
  std::vector<std::string> fragments;
  int length = 0;
  int indent = 0;
  int continuation = 0;
  int replaced = 0;
  bool failed = false;  // a write failure was reported
  bool cut = false;     // a write to this file failed: it takes no more commands
  long long whole = 0;  // the file's size after its last write that went through
  // Where the command whose list is open in the file (its operations
  // written as they ran) begins; -1 when none is open.
  long long listFrom = -1;
  bool ahead = false;  // the command under way was written ahead of its end
  // Lines to go ahead of the next command written (FiJnlNoteAhead), and
  // the commands of the notes this file holds.
  std::string comment, note;
  std::vector<std::string> noted;
  const char* (*closingNote)() = nullptr;
  // The number of the database's last committed save (FiJnlSetLastSave),
  // and the save whose line waits for a journal to be opened (0: none).
  long (*lastSave)() = nullptr;
  long pendingSave = 0;
};

JournalState& J() {
  static JournalState j;
  return j;
}

// The size of the journal's file; 0 when it has none (a device).
long long FileSize(std::FILE* f) {
  struct stat st {};
  return ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : 0;
}

bool AnyListOpen() {
  return std::any_of(J().log.begin(), J().log.end(), [](const Entry& e) { return e.open; });
}

// Sends what was written to the file. A write that fails is taken back:
// the file is cut back to the end of the last whole command, before a list
// that is open in it (no truncation needs room), so that it holds whole
// commands only, and takes no more commands (a replay must not skip one).
// The first failure is reported and counted as a failed command.
void Flush() {
  JournalState& j = J();
  if (!j.stream) return;
  if (std::fflush(j.stream) == 0 && !std::ferror(j.stream)) {
    const long long before = j.whole;
    j.whole = FileSize(j.stream);
    j.listFrom = !AnyListOpen() ? -1 : j.listFrom >= 0 ? j.listFrom : before;
    return;
  }
  const int why = errno;
  __fpurge(j.stream);
  std::clearerr(j.stream);
  const long long back = j.listFrom >= 0 ? j.listFrom : j.whole;
  if (FileSize(j.stream) > back && ::ftruncate(fileno(j.stream), static_cast<off_t>(back)) == 0) j.whole = back;
  std::fseek(j.stream, static_cast<long>(j.whole), SEEK_SET);
  j.listFrom = -1;
  j.cut = true;
  if (j.failed) return;
  j.failed = true;
  const std::string t = "Journal file could not be written: " + j.name + ": " + std::strerror(why) + "\n";
  FiOutAdd(t.c_str());
  FiOutFlush(102, nullptr);
  rt::CountFailure();
}

// Writes ")" on a line of its own for a list that a write left open (the
// operations that ran inside it written) and that takes no more: the file
// holds whole commands only, whatever ended the list.
void CloseInFile(Entry& e) {
  JournalState& j = J();
  if (!e.open) return;
  e.open = false;
  if (!j.stream || j.cut) return;
  std::fputs("    )\n", j.stream);
  Flush();
}

// Removes the newest entry of the log, closing its list in the file.
void PopBack() {
  CloseInFile(J().log.back());
  J().log.pop_back();
}

std::string TwoDigits(int n) {
  if (n >= 0 && n <= 9) return "0" + std::to_string(n);
  if (n >= 10 && n <= 99) return std::to_string(n);
  return "";
}

std::string DateText() {
  static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const char* mon = tm.tm_mon >= 0 && tm.tm_mon < 12 ? months[tm.tm_mon] : "???";
  return TwoDigits(tm.tm_mday) + "-" + mon + "-" + std::to_string(tm.tm_year + 1900) + "  " + TwoDigits(tm.tm_hour) +
         ":" + TwoDigits(tm.tm_min) + ":" + TwoDigits(tm.tm_sec);
}

void WriteHeader() {
  std::FILE* f = J().stream;
  if (!f) return;
  std::string user = ui::Identification("User Name");
  std::string module = ui::Identification("Module");
  std::string version = ui::Identification("Version ID");
  std::string date = ui::Identification("Version Date");
  std::string inst = ui::Identification("Installation");
  std::string computer = ui::Identification("Computer");
  std::string os = ui::Identification("Oper System");
  std::fprintf(f, "%%%% \n");
  std::fprintf(f, "%%%% Opened   : %s", DateText().c_str());
  if (!user.empty()) std::fprintf(f, "  by user: %s", user.c_str());
  std::fprintf(f, "\n");
  if (!module.empty()) {
    std::fprintf(f, "%%%% Program  : %s", module.c_str());
    if (!version.empty()) std::fprintf(f, "  %s", version.c_str());
    if (!date.empty()) std::fprintf(f, "  %s", date.c_str());
    std::fprintf(f, "\n");
  }
  if (!inst.empty()) {
    std::fprintf(f, "%%%% Computer : %s", inst.c_str());
    if (!computer.empty()) std::fprintf(f, "  %s", computer.c_str());
    if (!os.empty()) std::fprintf(f, "  %s", os.c_str());
    std::fprintf(f, "\n");
  } else if (!computer.empty()) {
    std::fprintf(f, "%%%% Computer : %s", computer.c_str());
    if (!os.empty()) std::fprintf(f, "  %s", os.c_str());
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "%%%% \n");
  Flush();
}

// The "(" of the journal line LINE less its ")", outside quotes and comments.
int ListLevels(std::string_view line) {
  int levels = 0;
  bool quoted = false;
  for (const char c : line) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '%') break;
    levels += c == '(' ? 1 : c == ')' ? -1 : 0;
  }
  return levels;
}

// The levels of list that the last command of TEXT, the end of a journal
// from the start of a line (WHOLE: the whole file), left open when its last
// session has no close block (its process killed inside a list whose
// operations were written as they ran): the "(" of the command's lines
// beyond their ")", outside quotes and comments. A command begins at the
// start of a line; its further lines are indented. A whole file without a
// session header is none of the program's.
int LevelsLeftOpen(std::string_view text, bool whole) {
  const size_t header = text.rfind("\n%% Opened");
  size_t at = text.starts_with("%% Opened") && header == std::string_view::npos ? 0 : header;
  if (at == std::string_view::npos) {
    if (whole) return 0;
    at = 0;
  }
  int open = 0;
  for (size_t end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.starts_with("%% Closed")) return 0;
    if (!line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '%') open = 0;
    open += ListLevels(line);
  }
  return std::max(open, 0);
}

// Reads the end of the file NAME (SIZE bytes) backwards in growing pieces,
// so that a journal of many sessions is not read whole at each open, until
// FOUND takes what was read: the file from the offset FROM to its end (FROM
// 0: the whole file). Returns the offset at which FOUND took it, -1 when it
// took nothing or the file could not be read.
long long ReadBackwards(const std::string& name, long long size,
                        const std::function<bool(const std::string& text, long long from)>& found) {
  std::ifstream in(name, std::ios::binary);
  std::string text;
  long long from = size;
  for (long long piece = 1 << 16; from > 0; piece *= 4) {
    const long long start = std::max(0LL, from - piece);
    std::string more(static_cast<size_t>(from - start), '\0');
    if (!in.seekg(start) || !in.read(more.data(), static_cast<std::streamsize>(more.size()))) return -1;
    text.insert(0, more);
    from = start;
    if (found(text, from)) return from;
  }
  return -1;
}

// The end of the journal NAME (a file of SIZE bytes) from the start of the
// line that begins its last command or its last session's header. WHOLE is
// set when it is the whole file.
std::string LastCommandOf(const std::string& name, long long size, bool& whole) {
  std::string last;
  ReadBackwards(name, size, [&](const std::string& text, long long from) {
    // The last line begun within what was read that starts a command (not
    // a continuation or a comment) or a session's header.
    for (size_t at = text.size() - 1; at > 0; --at) {
      if (text[at - 1] != '\n') continue;
      const char c = text[at];
      if ((c != ' ' && c != '\t' && c != '%') || text.compare(at, 9, "%% Opened") == 0) {
        whole = false;
        last = text.substr(at);
        return true;
      }
    }
    whole = from == 0;
    if (whole) last = text;
    return whole;
  });
  return last;
}

// Closes what the last session of the journal NAME (a file of SIZE bytes)
// left open, before a session appends to it: a comment line says why, and a
// ")" for each level open, so that the lines after it replay.
void CloseWhatAKilledSessionLeftOpen(const std::string& name, long long size) {
  std::FILE* f = J().stream;
  bool whole = false;
  const std::string text = LastCommandOf(name, size, whole);
  const int levels = text.empty() ? 0 : LevelsLeftOpen(text, whole);
  if (levels == 0) return;
  if (text.back() != '\n') std::fputc('\n', f);
  std::fputs("%% The session above was not closed: its last command's list is closed here\n", f);
  for (int i = 0; i < levels; ++i) std::fputs("    )\n", f);
  Flush();
}

constexpr std::string_view kSaveLine = "%% Database save ";
constexpr std::string_view kUnsavedMark = "%%| ";

std::string SaveLine(long number) { return std::string(kSaveLine) + std::to_string(number) + "\n"; }

// Writes the line of save NUMBER, the journal on disk before the save.
void WriteSaveLine(long number) {
  JournalState& j = J();
  std::fputs(SaveLine(number).c_str(), j.stream);
  Flush();
  if (!j.cut) ::fsync(fileno(j.stream));
}

// TAIL, the lines of a journal after the line of the database's last save,
// with every command line and save line behind the mark, under a note that
// says how many and why (a session that began a save among such lines and
// then closed its journal is one whose save failed, else one that ended
// before its save went through); empty when there is none.
std::string MarkedTail(const std::string& tail, long saved) {
  std::string marked;
  int count = 0;
  bool saving = false, failed = false;
  int opened = 0;  // the levels of list that marked lines left open
  size_t first = std::string::npos;
  for (size_t at = 0, end; at < tail.size(); at = end + 1) {
    end = std::min(tail.find('\n', at), tail.size());
    const std::string_view line = std::string_view(tail).substr(at, end - at);
    failed = failed || (saving && line.starts_with("%% Closed"));
    saving = saving || line.starts_with(kSaveLine);
    const bool command = !line.empty() && line[0] != '%';
    const bool continued = command && (line[0] == ' ' || line[0] == '\t');
    if (command && !continued) opened = 0;
    // A line that only closes lists opened before the save (as the close of
    // a session that ended inside a list writes it) stays as it is.
    if (continued && opened == 0 && line.find_first_not_of(" \t)") == std::string_view::npos) {
      marked += line;
      marked += '\n';
      continue;
    }
    if (command) opened = std::max(opened + ListLevels(line), 0);
    if (command || line.starts_with(kSaveLine)) {
      if (first == std::string::npos) first = marked.size();
      marked += kUnsavedMark;
      ++count;
    }
    marked += line;
    marked += '\n';  // a line cut short ends as a whole one
  }
  if (count == 0) return {};
  const std::string note =
      "%% " + std::to_string(count) + (count == 1 ? " line" : " lines") + " below marked \"" +
      std::string(kUnsavedMark) + "\" " + (count == 1 ? "is" : "are") + " not in the database (its last save: \"" +
      std::string(kSaveLine) + std::to_string(saved) +
      "\" above): " + (failed ? "a save of their session failed" : "their session ended before its next save") + "\n";
  return marked.insert(first, note);
}

// Writes the file REAL anew through a new file beside it that then takes
// its place whole (a process killed on the way leaves the old file): its
// first KEEP bytes and then TAIL. Empty, or the reason it failed.
std::string Rewrite(const std::string& real, long long keep, const std::string& tail) {
  const std::string fresh = real + ".new";
  const int in = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const int out = in < 0 || ::fstat(in, &st) != 0
                      ? -1
                      : ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
  bool ok = out >= 0;
  std::vector<char> buf(1 << 16);
  for (long long left = keep; ok && left > 0;) {
    const ssize_t n = ::read(in, buf.data(), static_cast<size_t>(std::min<long long>(left, buf.size())));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0 && rt::WriteAll(out, buf.data(), static_cast<size_t>(n));
    left -= n;
  }
  ok = ok && rt::WriteAll(out, tail.data(), tail.size()) && ::fsync(out) == 0;
  ok = ok && std::rename(fresh.c_str(), real.c_str()) == 0;
  const std::string why = ok ? std::string() : std::strerror(errno != 0 ? errno : EIO);
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  if (!ok) {
    ::unlink(fresh.c_str());
    return why;
  }
  rt::SyncDirectoryOf(real);
  return {};
}

// Turns the lines of the journal NAME after the line of the database's last
// committed save, which a session killed or whose save failed left, into
// comments behind a mark, so that a replay gives what the database holds.
void MarkUnsavedLines(const std::string& name) {
  JournalState& j = J();
  const long saved = j.lastSave ? j.lastSave() : 0;
  std::error_code e;
  const std::string real = std::filesystem::is_symlink(name, e) ? std::filesystem::canonical(name, e).string() : name;
  const long long size = saved > 0 && !e ? static_cast<long long>(std::filesystem::file_size(real, e)) : 0;
  if (e || size == 0) return;
  const std::string line = SaveLine(saved);
  std::string tail;
  const long long from = ReadBackwards(real, size, [&](const std::string& text, long long start) {
    size_t at = text.rfind("\n" + line);
    if (at != std::string::npos) {
      ++at;
    } else if (start == 0 && text.starts_with(line)) {
      at = 0;
    } else {
      return false;
    }
    tail = text.substr(at + line.size());
    return true;
  });
  if (from < 0) return;
  const std::string marked = MarkedTail(tail, saved);
  if (marked.empty()) return;
  const std::string why = Rewrite(real, size - static_cast<long long>(tail.size()), marked);
  if (why.empty()) return;
  const std::string t =
      "Journal file could not be rewritten with the lines the database does not hold marked: " + name + ": " + why +
      "\n";
  FiOutAdd(t.c_str());
  FiOutFlush(102, nullptr);
  rt::CountFailure();
}

// Opens with "w+" (keeping an existing file as ".bak") or "a+".
bool OpenStream(const std::string& name, bool overwrite) {
  if (overwrite) {
    std::FILE* probe = std::fopen(name.c_str(), "r");
    if (probe) {
      std::fclose(probe);
      std::string bak = name + ".bak";
      std::remove(bak.c_str());
      std::rename(name.c_str(), bak.c_str());
    }
  }
  if (!overwrite) MarkUnsavedLines(name);
  std::FILE* f = std::fopen(name.c_str(), overwrite ? "w+" : "a+");
  if (!f) return false;
  J().stream = f;
  J().name = name;
  J().cut = false;
  J().note.clear();
  J().noted.clear();
  J().whole = FileSize(f);
  if (!overwrite && J().whole > 0) CloseWhatAKilledSessionLeftOpen(name, J().whole);
  WriteHeader();
  if (const long save = std::exchange(J().pendingSave, 0); save > 0 && !J().cut) WriteSaveLine(save);
  return true;
}

// ---- Output fragments ----

void Newline() {
  J().fragments.emplace_back("\n");
  J().length = 0;
}

void PutWord(const std::string& word, int first) {
  JournalState& j = J();
  if (word.empty()) return;
  int len = static_cast<int>(word.size());
  if (j.length + len + 1 > 79) Newline();
  if (j.length != 0) {
    j.fragments.emplace_back(" ");
  } else {
    for (int i = 0; i < j.indent; ++i) {
      j.fragments.emplace_back("    ");
      j.length += 4;
    }
    if (first == 0) {
      j.fragments.emplace_back("    ");
      j.length += 4;
    }
    if (j.continuation) {
      j.fragments.emplace_back("  ");
      j.length += 2;
    }
  }
  j.fragments.push_back(word);
  j.length += len + 1;
}

void StartFormat() {
  JournalState& j = J();
  j.fragments.clear();
  j.length = 0;
  j.indent = 0;
  j.continuation = 0;
}

void Format(int suppress) {
  JournalState& j = J();
  StartFormat();
  if (j.log.empty()) return;
  int o = 0, c = 0, r = 0;
  auto it = std::prev(j.log.end());
  while (it != j.log.begin() && it->kind != kTkInsert) {
    if (it->owner && it->owner->noLog) suppress = 1;
    if (it->kind == kTkOpen && it->hasText && it->written == 1) ++o;
    if (it->kind == kTkClose && it->written == 1) ++c;
    if (it->kind == kJnlReplaceMark) ++r;
    --it;
  }
  if (it->kind == kTkInsert) {
    // A list of the interrupted command open in the file (its operations
    // written as they ran) holds the inserted command on a line of its own
    // with its "#", as it was typed.
    const bool in_open_list = std::any_of(j.log.begin(), it, [](const Entry& e) { return e.open; });
    if (o == c && !in_open_list) {
      it->written = 1;
      ++it;
    } else {
      j.indent = 1;
    }
  } else {
    it = j.log.begin();
  }
  bool lastIsEnd = j.log.back().kind == kTkLoopEnd;
  int first = 1;
  for (; it != j.log.end(); ++it) {
    Entry& e = *it;
    bool done = e.written == 1 && (o > c || lastIsEnd);
    switch (e.kind) {
      case kTkInsert:
        if (!done && !suppress) {
          PutWord(e.text, first);
          first = 0;
          j.continuation = 1;
        }
        e.written = 1;  // once: the lines its open list adds go on the command
        break;
      case kTkComment:
      case kTkProg:
        if (!done || (e.kind == kTkProg && r == 0)) {
          if (j.length != 0) Newline();
          PutWord(e.text, first);
          Newline();
          e.written = 1;
        }
        break;
      case kTkLoop:
      case kTkLoopEnd: break;
      case kTkOpen:
        if (!done && !suppress && r == 0 && e.hasText) {
          PutWord(e.text, first);
          e.open = j.stream && !j.cut;
        }
        e.written = 1;
        break;
      case kTkClose:
        if (!done && !suppress && r == 0) {
          PutWord(e.text, first);
          for (auto o = std::make_reverse_iterator(it); o != j.log.rend(); ++o)
            if (o->open) {
              o->open = false;
              break;
            }
        }
        e.written = 1;
        break;
      case kJnlReplaceMark: --r; break;
      case kJnlNewline:
        if (!done && !suppress && r == 0) Newline();
        break;
      default:
        if (!e.hasText) {
          e.written = 1;
        } else if (r > 0) {
          e.written = 1;
        } else {
          if (!done && !suppress) PutWord(e.text, first);
          first = 0;
          e.written = 1;
        }
        break;
    }
  }
  if (!j.fragments.empty() && j.length != 0) Newline();
}

void FormatPending() {
  JournalState& j = J();
  StartFormat();
  int first = 1;
  for (Entry& e : j.log) {
    switch (e.kind) {
      case kTkInsert:
        j.indent = 0;
        first = 1;
        if (j.length != 0) Newline();
        PutWord(e.text, 1);
        j.continuation = 1;
        break;
      case kTkComment:
      case kTkProg: break;
      case kTkLoop:
      case kTkOpen:
        if (e.hasText) PutWord(e.text, first);
        break;
      case kTkLoopEnd:
      case kTkClose: PutWord(e.text, first); break;
      case kJnlNewline: Newline(); break;
      default:
        if (e.hasText) {
          PutWord(e.text, first);
          first = 0;
        }
        break;
    }
  }
  if (!j.fragments.empty() && j.length != 0) Newline();
}

// Removes one group from the newest end; returns the kind of its newest
// entry, -1 when the log was empty. With MARKS the group also ends at an
// operation mark (an open-list entry without text).
int RemoveGroup(bool marks = false) {
  JournalState& j = J();
  if (j.log.empty()) return -1;
  int kind = j.log.back().kind;
  MenuItem* owner = j.log.back().owner;
  PopBack();
  while (!j.log.empty()) {
    const Entry& e = j.log.back();
    if (e.owner != owner || e.kind == kTkInsert || e.kind == kTkLoop || (e.kind == kTkOpen && (e.hasText || marks)))
      break;
    PopBack();
  }
  return kind;
}

}  // namespace

const char* FileName() { return J().name.c_str(); }

std::string PendingForTests() {
  std::string s;
  for (const Entry& e : J().log) s += std::to_string(e.kind) + ":" + e.text + "|";
  return s;
}

void DropToLoop() {
  auto& log = J().log;
  while (!log.empty() && log.back().kind != kTkLoop) PopBack();
}

void DropLoop() {
  auto& log = J().log;
  while (!log.empty()) {
    int k = log.back().kind;
    PopBack();
    if (k == kTkLoop) break;
    if (k == kTkInsert) return;
  }
  while (!log.empty()) {
    int k = log.back().kind;
    if (k == kTkLoop) break;
    PopBack();
    if (k == kTkInsert) break;
  }
}

size_t Mark() { return J().log.size(); }

void TakeBackTo(size_t mark) {
  auto& log = J().log;
  if (log.size() <= mark) return;
  for (auto it = std::next(log.begin(), static_cast<long>(mark)); it != log.end();) {
    if (it->kind == kTkComment || it->kind == kTkProg) {
      ++it;
      continue;
    }
    CloseInFile(*it);
    it = log.erase(it);
  }
}

int TakeTextReplaced() {
  int r = J().replaced;
  J().replaced = 0;
  return r;
}

void ResetForTests() {
  if (J().stream) std::fclose(J().stream);
  J() = JournalState();
}

}  // namespace ui::journal

using ui::journal::J;

int FiJnlOpenFile(const char* name, const char* status) {
  FiRefreshIdentification(1);
  if (J().stream) FiJnlClose();
  bool overwrite = status && WfStrNEqNoCase(status, "new", 3);
  if (!name || !ui::journal::OpenStream(name, overwrite)) {
    std::string t = std::string("Cannot open journal file: ") + (name ? name : "") +
                    " with status: " + (status ? status : "") + "\n";
    FiOutAdd(t.c_str());
    FiOutFlush(102, nullptr);
    return 0;
  }
  return 1;
}

int FiJnlOpen(MenuItem* start) {
  MenuItem* root = start ? FiRootOf(start) : ui::RootItem();
  char* base = FiJnlDbsFilename(root);
  char* status = FiJnlDbsStatus(root);
  std::string name = std::string(base ? base : "") + (start && start->upperCase ? ".JNL" : ".jnl");
  int ok = FiJnlOpenFile(name.c_str(), status);
  std::free(base);
  std::free(status);
  return ok;
}

void FiJnlSwitch(const char* name, int overwrite) {
  FiJnlClose();
  if (!name) return;
  ui::journal::OpenStream(name, overwrite != 0);
}

void FiJnlClose() {
  ui::journal::JournalState& j = J();
  if (!j.stream) return;
  // The command under way ends here: the lists it left open are closed.
  for (auto e = j.log.rbegin(); e != j.log.rend(); ++e) ui::journal::CloseInFile(*e);
  if (const char* note = j.closingNote ? j.closingNote() : nullptr) std::fprintf(j.stream, "%%%% %s\n", note);
  std::string d = ui::journal::DateText();
  std::fprintf(j.stream, "%%%% \n%%%% Closed   : %s\n%%%% \n", d.c_str());
  ui::journal::Flush();
  std::fclose(j.stream);
  j.stream = nullptr;
  j.name.clear();
}

void FiJnlSetClosingNote(const char* (*note)()) { J().closingNote = note; }

void FiJnlSetLastSave(long (*last)()) { J().lastSave = last; }

void FiJnlSaveLine(long number) {
  ui::journal::JournalState& j = J();
  if (!j.stream) {
    j.pendingSave = number;
  } else if (!j.cut) {
    ui::journal::WriteSaveLine(number);
  }
}

void FiJnlLog(int kind, const char* text, MenuItem* owner) {
  ui::journal::Entry e;
  e.kind = kind;
  e.owner = owner;
  if (text) {
    e.hasText = true;
    e.text = text;
  }
  if ((kind == kTkDefault || kind == kTkDefaults) && text && std::strcmp(text, ")") == 0) e.kind = kTkClose;
  if ((kind == kTkDefault || kind == kTkDefaults) && text && std::strcmp(text, "(") == 0) e.kind = kTkOpen;
  J().log.push_back(std::move(e));
}

void FiJnlLogOpenList(MenuItem* owner) { FiJnlLog(kTkOpen, nullptr, owner); }

void FiJnlLogValue(const char* text, MenuItem* owner) {
  std::string t = text ? text : "";
  if (!t.empty() && t.back() == '\n') t.pop_back();
  char* q = FiJnlQuote(t.c_str());
  FiJnlLog(kTkQuoted, q, owner);
  std::free(q);
}

void FiJnlLogComment(const char* text) {
  std::string t = text ? text : "";
  if (!t.empty() && t.back() == '\n') t.back() = ' ';
  FiJnlLog(kTkComment, t.c_str(), nullptr);
}

void FiJnlOutputHook(int level, const char* text) {
  if (level < 0 || !text) return;
  std::string t = text;
  size_t start = 0;
  while (start < t.size()) {
    size_t nl = t.find('\n', start);
    std::string piece = t.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line = level == 0 ? piece : std::string(static_cast<size_t>(level), '%') + " " + piece;
    FiJnlLog(kTkComment, line.c_str(), nullptr);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

char* FiJnlQuote(const char* text) {
  std::string t = text ? text : "";
  if (!t.empty() && t.back() == '\n') t.back() = ' ';
  // Quoted whenever the scanner would not read the bare text back as this
  // one value: white space, a character it treats as special, a leading
  // quote, the back and loop words, and the empty text ('' is read back
  // as empty).
  bool special = t.empty() || t.find_first_of("()?#$!;:%@\\ \t") != std::string::npos ||
                 t.find("..") != std::string::npos || t.front() == '\'' || t == "<<<" ||
                 WfStrEqNoCase(t.c_str(), "LOOP") || WfStrEqNoCase(t.c_str(), "END");
  if (!special) return WfStrDup(t.c_str());
  std::string q = "'";
  for (char ch : t) {
    q += ch;
    if (ch == '\'') q += '\'';
  }
  q += "'";
  return WfStrDup(q.c_str());
}

void FiJnlDiscard(int mode) {
  ui::journal::JournalState& j = J();
  j.ahead = false;
  if (mode == -2) {
    while (!j.log.empty())
      if (ui::journal::RemoveGroup() == kTkInsert) break;
  } else if (mode == -1 || mode == 0) {
    // -1 takes back the operation under way: it stops at the mark that
    // ends the operation before it, as at the list's "(".
    const bool marks = mode == -1;
    if (ui::journal::RemoveGroup(marks) == kTkInsert) return;
    while (!j.log.empty()) {
      int k = j.log.back().kind;
      if (k == kTkLoop || (marks && k == kTkOpen)) break;
      if (ui::journal::RemoveGroup(marks) == kTkInsert) break;
    }
  } else if (mode > 0) {
    int n = mode;
    while (n > 0 && !j.log.empty()) {
      MenuItem* owner = j.log.back().owner;
      int k = ui::journal::RemoveGroup();
      if (k == kTkLoop || k == kTkOpen) continue;
      --n;
      // An answer taken back takes its list's "(" with it: the item is
      // asked again from the start, and the journal never holds a list
      // left open.
      if (!j.log.empty() && j.log.back().kind == kTkOpen && j.log.back().hasText && j.log.back().owner == owner)
        ui::journal::PopBack();
    }
  }
  // A command taken back whole takes its note with it.
  if (std::all_of(j.log.begin(), j.log.end(),
                  [](const ui::journal::Entry& e) { return e.kind == kTkComment || e.kind == kTkProg; }))
    j.note.clear();
}

void FiJnlWrite(int suppress, int discard) {
  ui::journal::JournalState& j = J();
  if (j.ahead && discard) {
    FiJnlDiscard(0);
    return;
  }
  const bool in_list = ui::journal::AnyListOpen();
  ui::journal::Format(suppress);
  if (j.stream && !j.cut) {
    if (!j.note.empty() && !j.fragments.empty()) {
      // Inside a list open in the file the note's command is an inserted one.
      const char* lead = in_list ? "    " : "";
      std::fprintf(j.stream, "%s%% %s\n%s%s%s\n", lead, j.comment.c_str(), lead, in_list ? "# " : "", j.note.c_str());
      j.noted.push_back(j.note);
      j.note.clear();
    }
    for (const std::string& f : j.fragments) std::fprintf(j.stream, "%s", f.c_str());
    j.fragments.clear();
    ui::journal::Flush();
  }
  if (discard) FiJnlDiscard(0);
}

void FiJnlWriteAhead() {
  FiJnlWrite(0, 0);
  J().ahead = true;
}

void FiJnlShowPending() {
  ui::journal::FormatPending();
  std::string all;
  for (const std::string& f : J().fragments) all += f;
  J().fragments.clear();
  if (all.empty()) return;
  FiOutAdd(all.c_str());
  FiOutFlush(100, nullptr);
}

int FiJnlAnyPending() { return J().log.empty() ? 0 : 1; }

void FiJnlDumpLine(const char* text) {
  if (!J().stream || J().cut) return;
  std::fprintf(J().stream, "%%%% Dump   : %s\n", text ? text : "");
  ui::journal::Flush();
}

void FiJnlNoteAhead(const char* comment, const char* command) {
  ui::journal::JournalState& j = J();
  if (!j.stream || j.cut || !command || !j.note.empty()) return;
  if (std::find(j.noted.begin(), j.noted.end(), command) != j.noted.end()) return;
  j.comment = comment ? comment : "";
  j.note = command;
}

void FiJnlInstallLinks() {
  ui::JournalLink& l = ui::Journal();
  // A line-mode command is logged token by token by the interpreter, so
  // the dispatch's own recording and its pending-command guard serve only
  // graphics mode.
  l.commandPending = [] { return ui::GraphicsMode() ? FiJnlAnyPending() : 0; };
  l.recordCommand = [](MenuItem*) {
    if (ui::GraphicsMode()) FiJnlWrite(0, 1);
  };
  l.replaceText = [](const char* text) {
    FiJnlLog(kTkInsert, "#", nullptr);
    FiJnlLog(kTkQuoted, text, nullptr);
    FiJnlWrite(0, 1);
    J().replaced = 1;
  };
  l.switchFile = FiJnlSwitch;
  l.comment = FiJnlOutputHook;
}
