/*
 * Serves fixed-length-field callers (database unit, rename, scratch prefix) and callers passing
 * NUL-terminated text (paths, files, ini values, programs). Caller paths go through NativePath
 * before they reach the system, and pattern work then runs through SplitPattern and MatchingFiles.
 * Copy and append both end in ReplaceWithConcatenation, which builds a temporary file and renames
 * it into place. Program lookup reads the ini file for the home directory, and the path found is
 * handed to SpawnProgram. The scratch prefix, echo flag and batch names live in one process-wide
 * state, so BatchDirSet and BatchFileSet must be called before the batch run they are meant for.
 */
#include "runtime/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "runtime/system/process.h"
#include "runtime/system/sysinfo.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/wf_chars.h"
#include "runtime/text/wf_text.h"

namespace rt {
namespace {

// Compared with >=, so the longest name accepted for a rename has 255 characters, the same limit
// BRDOPN applies with > and kFileNameLength.
constexpr size_t kNameLimit = 256;  // names of this length or more are refused
constexpr int kFileNameLength = 255;
constexpr size_t kScratchLength = 80;
constexpr size_t kIniValueLength = 80;

struct FilesState {
  // Empty until BRSCRN first computes the prefix. After that the stored text is handed out, so a
  // later change of TMPDIR has no effect.
  std::optional<std::string> scratch;
  int echo = 0;
  // Stays set from one batch run to the next, unlike batch_file, which RunProgram clears after
  // each batch run.
  std::string batch_dir;
  std::string batch_file;
};

// Built on first use. Changes to it are not locked, so callers must not change it from two threads
// at once.
FilesState& State() {
  static FilesState s;
  return s;
}

// Both separators count because callers test their raw text with this, before NativePath has
// turned "\" into "/".
bool IsSep(char c) { return c == '/' || c == '\\'; }

// A new malloc'd copy; nullptr when out of memory.
char* NewText(std::string_view s) { return rt::wf::NewText(s.data(), s.size()); }

// Turns a null text into an empty view, since building a string_view from a null pointer is
// undefined.
std::string_view View(const char* s) { return s ? std::string_view(s) : std::string_view(); }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Directory part of a pattern (up to and including the last separator, "."
// for none) and its name part.
void SplitPattern(const std::string& path, std::string& dir, std::string& name) {
  // Looks for "/" only, so the path must already have been through NativePath. "/a/b*" gives "/a/"
  // and "b*". The directory is thus either "." or ends in "/", and callers rely on this when they
  // join dir + name without adding a separator.
  size_t p = path.find_last_of('/');
  if (p == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = path.substr(0, p + 1);
    name = path.substr(p + 1);
  }
}

// "&" counts as a wildcard here as it does in FileNameMatch, so FileCopy treats a source name that
// contains one as a pattern.
bool HasWildcard(std::string_view s) { return s.find_first_of("*?&") != std::string_view::npos; }

// The entries of DIR that match PATTERN and are not directories, sorted.
std::vector<std::string> MatchingFiles(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  // A directory that cannot be opened looks the same to the caller as one without matches.
  if (!d) return names;
  while (struct dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !FileNameMatch(pattern, n)) continue;
    // For "." the bare name is used, so the path has no "./" in front. Otherwise dir already ends
    // in "/".
    std::string full = dir == "." ? n : dir + n;
    struct stat st {};
    // stat follows symbolic links, so a link to a directory is left out. A link whose target is
    // gone makes stat fail and stays in the list, which lets FileDelete remove it.
    if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    names.push_back(n);
  }
  ::closedir(d);
  // readdir gives names in no set order; sorting makes listings and the order of copies
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Appends the whole content of SOURCE to the open FD.
bool CopyInto(int fd, const std::string& source) {
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    // A read interrupted by a signal has moved no data, so it is tried again. Without this a
    // signal would make the whole copy fail.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    if (!WriteAll(fd, buf, static_cast<size_t>(r))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok;
}

// Writes the contents of SOURCES, one after the other, to a new temporary
// file beside TARGET and renames it over TARGET. TARGET is untouched unless
// everything was written. The new file takes MODE.
bool ReplaceWithConcatenation(const std::string& target, std::span<const std::string> sources, mode_t mode) {
  // The temporary file must lie in the target's own directory, because a rename cannot cross file
  // systems. mkstemp replaces the six X characters in place, so temp afterwards holds the real
  // name.
  std::string temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (const auto& s : sources) {
    if (!CopyInto(fd, s)) {
      ok = false;
      break;
    }
  }
  // mkstemp creates the file for its owner only, so the wanted mode is set here. The mask drops
  // the file-type bits that st_mode carries: 0100644 becomes 0644. The fsync comes before the
  // rename so that the target name does not come to stand for data that never reached the disk.
  ok = ok && ::fchmod(fd, mode & 07777) == 0 && ::fsync(fd) == 0;
  // close can report a late write error, so its failure also keeps the target from being replaced.
  if (::close(fd) != 0) ok = false;
  if (ok && RenameReplacing(temp, target) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool CopyOne(const std::string& from, const std::string& to) {
  struct stat st {};
  // Refuses a directory and a source that cannot be examined before any temporary file is made.
  // The source's mode is passed on to the copy.
  if (::stat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  const std::string sources[] = {from};
  return ReplaceWithConcatenation(to, sources, st.st_mode);
}

// Blanks separate words, double quotes group (a doubled quote inside them
// is one quote).
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string w;
    // A word runs to the next blank outside quotes, and quoted and plain pieces join up. The text
    // a "b ""c"" d"x gives two words: a, and b "c" dx. A pair of quotes with nothing inside gives
    // an empty word, and a quote left open runs to the end of the text.
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
      if (text[i] != '"') {
        w += text[i++];
        continue;
      }
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            w += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        w += text[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return words;
}

// A word as one argument of the shell: in single quotes unless it holds
// only characters the shell takes literally.
std::string ShellQuote(std::string_view s) {
  // An empty word is not plain: it must come out as '' or the shell would drop the argument and
  // shift those after it. The cast is needed because isalnum is undefined for negative char
  // values.
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_-+=./:,@%", c);
  });
  if (plain) return std::string(s);
  // Inside single quotes only the single quote itself is special. It is written by closing the
  // quotes, adding an escaped quote and opening them again, so it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  q += '\'';
  return q;
}

// Directories where an ini file named without directory is looked for.
std::vector<std::string> IniPlaces() {
  std::vector<std::string> places;
  std::error_code ec;
  // The link leads to the running executable, so its folder is found whatever the current
  // directory is. When the link cannot be read the place is left out. The order of the list is the
  // order of search.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) places.push_back(exe.parent_path().string());
  if (const char* home = std::getenv("HOME"); home && *home) places.push_back(home);
  return places;
}

// isspace also covers the carriage return, so ini lines ending in CR LF read the same as those
// ending in LF.
std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of KEY in [SECTION] of the file; nullopt when absent.
std::optional<std::string> ReadIni(const std::string& file, std::string_view section, std::string_view key) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  // Lines before the first section header belong to no section and are passed over. A section may
  // appear more than once, as the flag is set anew at each header, and the first matching key
  // wins.
  bool inside = false;
  while (std::getline(in, line)) {
    std::string_view l = TrimWhite(line);
    if (l.empty() || l[0] == ';' || l[0] == '#') continue;
    if (l.front() == '[') {
      size_t close = l.find(']');
      // For "[Kalix]" the bracket is at 6, so substr(1, 5) yields "Kalix". A header without "]"
      // ends the current section and opens none.
      inside = close != std::string_view::npos && EqualNoCase(TrimWhite(l.substr(1, close - 1)), section);
      continue;
    }
    if (!inside) continue;
    size_t eq = l.find('=');
    if (eq == std::string_view::npos || !EqualNoCase(TrimWhite(l.substr(0, eq)), key)) continue;
    std::string_view v = TrimWhite(l.substr(eq + 1));
    // Only one pair of equal quotes is removed. The length test keeps a value that is a single
    // quote character from being taken as its own closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    return std::string(v);
  }
  return std::nullopt;
}

std::string StatusDisplayArgs() {
  char* program = GetVersionText("VERSION_0", "PROGRAM");
  std::string name = program ? program : "";
  WfStrFree(&program);
  // The manager itself gets no arguments, so its display is started without a program or version.
  if (EqualNoCase(name, "KALIX MANAGER")) return {};
  char* vtext = GetVersionText("VERSION_0", "VERSION");
  std::string version = vtext ? vtext : "";
  WfStrFree(&vtext);
  // Keeps the first word and drops a leading V: "V12.3 beta" becomes "12.3" and is passed as
  // "/version=12.3". When there is no blank, find gives npos and the whole text stays.
  version = version.substr(0, version.find(' '));
  if (!version.empty() && version[0] == 'V') version.erase(0, 1);
  std::string args = "/program=" + name;
  // The test comes after the V is gone, so "VD1" counts as beginning with D and is left out just
  // like "D1".
  if (!version.empty() && version[0] != 'D' && version[0] != 'M') args += "/version=" + version;
  return args;
}

}  // namespace

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, otherwise the loop could spin for ever without
    // progress. Short writes are normal and just move p and n on.
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void SyncDirectoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare file name has an empty parent path, which open would refuse; its folder is the current
  // directory.
  if (dir.empty()) dir.assign(1, '.');
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string NativePath(std::string_view path) {
  std::string s;
  if (path.substr(0, 2) == "[]") {
    // The slash is added only when none follows the brackets: "[]a" and "[]\a" both become "./a",
    // and "[]" alone becomes ".".
    s = path.size() == 2 || IsSep(path[2]) ? "." : "./";
    path.remove_prefix(2);
  }
  s += path;
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

int RenameFileStatus(std::string_view from, std::string_view to) {
  // The limit is checked before the file system is touched, so a refused name has no effect.
  if (from.size() >= kNameLimit || to.size() >= kNameLimit) return -2;
  const std::string f = NativePath(from);
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
  // existing and can be renamed.
  if (::lstat(f.c_str(), &st) != 0) return 1;
  return RenameReplacing(f, NativePath(to)) == 0 ? 0 : -1;
}

bool FileNameMatch(std::string_view pattern, std::string_view name) {
  // Without this "*.*" would demand a dot, and names such as "makefile" would not match.
  if (pattern == "*.*") pattern = "*";
  if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
  // One pass with back-tracking to the last star.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == '&' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star and where in the name it began; the star first stands for nothing. For
      // "a*b" against "aab" the star is met at name position 1, "b" fails against the second "a",
      // the star takes that one character, and "b" then matches at position 2.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one character more and retries the pattern just after it. Earlier
      // stars need no retry, because a later one can absorb whatever they could have taken.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up; after trailing stars are skipped, any pattern left over means no match.
  // An empty pattern therefore matches no non-empty name.
  return p == pattern.size();
}

namespace files {
void ResetForTests() { State() = FilesState{}; }

std::function<bool()> SnapshotForTests() {
  // The state is copied into the closure, so later changes do not reach it and it can be put back
  // more than once.
  return [kept = State()] {
    State() = kept;
    return true;
  };
}
}  // namespace files

}  // namespace rt

// ---- Kind 1 ----

void BRDOPN(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            int recl, std::string_view form, int& ios) {
  rt::UnitOpen spec;
  spec.access = rt::UnitAccess::kDirect;
  if (FEqual(form, "UNFORMATTED")) {
    spec.form = rt::UnitForm::kUnformatted;
  } else {
    spec.form = rt::UnitForm::kFormatted;  // refused by the unit layer
  }
  spec.recl = recl;
  bool backup = false;
  if (FEqual(status, "SCRATCH")) {
    spec.status = rt::UnitStatus::kScratch;
  } else if (FEqual(status, "NEW")) {
    spec.status = rt::UnitStatus::kNew;
    // Marks the one status that goes through OpenNewKeepingOld, so that an existing file is kept
    // under another name.
    backup = true;
  } else if (FEqual(status, "OLD")) {
    spec.status = rt::UnitStatus::kOld;
  } else if (FEqual(status, "UNKNOWN")) {
    spec.status = rt::UnitStatus::kUnknown;
  } else {
    // Returns before any unit is opened, so an unknown status leaves the unit as it was.
    ios = rt::kIoBadOpenValue;
    return;
  }
  // A scratch unit has no name, so the name parts are neither joined nor checked. For the others
  // the blank padding of each part is trimmed first, or it would end up inside the file name.
  if (spec.status != rt::UnitStatus::kScratch) {
    std::string joined = std::string(FTrim(dir)) + std::string(FTrim(name)) + std::string(FTrim(ext));
    if (joined.size() > static_cast<size_t>(rt::kFileNameLength)) {
      ios = rt::kIoBadName;  // never open a name cut to the field
      return;
    }
    spec.file = rt::NativePath(joined);
  }
  ios = backup ? rt::OpenNewKeepingOld(unit, spec) : rt::OpenUnit(unit, spec);
}

void BRDRDW(std::string_view option, int unit, int recno, int* buffer, int nwords, int& ios) {
  // Checked before the span is built, because a negative count turned into size_t would be huge. A
  // null buffer is accepted only with zero words.
  if (nwords < 0 || (nwords > 0 && !buffer)) {
    ios = -999;
    return;
  }
  auto bytes = std::as_writable_bytes(std::span<int>(buffer, static_cast<size_t>(nwords)));
  if (FEqual(option, "W")) {
    ios = rt::WriteDirect(unit, recno, bytes);
  } else if (FEqual(option, "R")) {
    ios = rt::ReadDirect(unit, recno, bytes);
    // Callers of this routine know the end of the file as -3, so the unit layer's own code is
    // translated for reads only.
    if (ios == rt::kIoEnd) ios = -3;
  } else {
    ios = -999;
  }
}

void BRDCLO(int unit, int& ios) { ios = rt::CloseUnit(unit, true); }

void BRRENM(std::string_view oldname, std::string_view newname, int& status) {
  status = rt::RenameFileStatus(FTrim(oldname), FTrim(newname));
}

void BRSCRN(FText prefix) {
  auto& s = rt::State();
  if (!s.scratch) {
    std::string dir;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
      dir = tmp;
      if (!rt::IsSep(dir.back())) dir += '/';
    }
    // The field is fixed in length, so the name is viewed over its whole size and trimmed rather
    // than read up to a NUL.
    char user[20];
    BRUSER(FText(user));
    std::string name(FTrim(std::string_view(user, sizeof user)));
    if (name.empty()) name = "TMP";
    int pid = 0;
    BRPID(pid);
    char digits[16];
    // Four digits are a minimum, not a limit: process 42 gives "0042" and 12345 gives "12345".
    std::snprintf(digits, sizeof digits, "%04d", pid);
    std::string text = name + digits;
    // Only the directory is given up when the prefix is too long, so the user name and process
    // number still tell processes apart. The warning comes once, as the shortened prefix is then
    // stored.
    if (dir.size() + text.size() > rt::kScratchLength) {
      rt::ShowMessageBox(rt::kChanWarning, "",
                         "TMPDIR is too long for scratch-file names; scratch files go to the "
                         "current directory");
      dir.clear();
    }
    s.scratch = rt::NativePath(dir) + text;
  }
  // A true result means the prefix did not fit. The field is then overwritten, so that the caller
  // does not go on with a cut name that could belong to another file.
  if (prefix.assign(*s.scratch)) {
    prefix.fill();
    rt::ShowMessageBox(rt::kChanError, "", "Scratch-file prefix does not fit its field: " + *s.scratch);
  }
}

// ---- Kind 2: path names ----

int LastPathSep(const char* path) {
  // The -1 for "none" is chosen to work with callers that add 1: the name part then starts at 0,
  // the beginning of the path.
  if (!path) return -1;
  for (int i = static_cast<int>(std::strlen(path)) - 1; i >= 0; --i)
    if (rt::IsSep(path[i])) return i;
  return -1;
}

int FileExtPos(const char* path) {
  if (!path) return -1;
  // The search starts after the last separator, so dots in directory names do not count. In
  // "a/b.tar.gz" the separator is at 1 and the first dot at 3, which makes the base "b" and the
  // extension ".tar.gz".
  const char* dot = std::strchr(path + LastPathSep(path) + 1, '.');
  return dot ? static_cast<int>(dot - path) : -1;
}

char* FileDirPart(const char* path) {
  const int sep = LastPathSep(path);
  return sep < 0 ? nullptr : rt::NewText(std::string_view(path, static_cast<size_t>(sep) + 1));
}

char* FileNamePart(const char* path) {
  if (!path) return nullptr;
  return rt::NewText(path + LastPathSep(path) + 1);
}

char* FileBasePart(const char* path) {
  if (!path) return nullptr;
  const int start = LastPathSep(path) + 1;
  const int ext = FileExtPos(path);
  const size_t end = ext < 0 ? std::strlen(path) : static_cast<size_t>(ext);
  return rt::NewText(std::string_view(path + start, end - static_cast<size_t>(start)));
}

char* FileExtPart(const char* path) {
  const int ext = FileExtPos(path);
  return ext < 0 ? nullptr : rt::NewText(path + ext);
}

int FileAccessOk(const char* path, const char* mode) {
  if (!path) return 0;
  // F_OK is zero, so letters can be or-ed onto it, and with no known letter only existence is
  // tested. Unknown letters are ignored.
  int how = F_OK;
  for (const char* m = mode ? mode : ""; *m; ++m) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*m)));
    if (c == 'R' || c == 'X') how |= R_OK;
    if (c == 'W') how |= W_OK;
  }
  return ::access(rt::NativePath(path).c_str(), how) == 0 ? 1 : 0;
}

char* PathJoin(const char* directory, const char* name) {
  const std::string_view d = rt::View(directory);
  if (d.empty()) return rt::NewText(rt::View(name));
  std::string s(d);
  if (!rt::IsSep(s.back())) s += '/';
  s += rt::View(name);
  return rt::NewText(s);
}

char* DirPath(const char* directory, const char* subdir) {
  std::string s(rt::View(directory));
  if (!s.empty() && !rt::IsSep(s.back())) s += '/';
  s += rt::View(subdir);
  // The final separator is what sets this apart from PathJoin: the result can take a file name
  // directly.
  if (s.empty() || !rt::IsSep(s.back())) s += '/';
  return rt::NewText(s);
}

// ---- Kind 2: directories ----

int MakeDir(const char* directory, const char* subdir) {
  char* path = DirPath(directory, subdir);
  if (!path) return 0;
  // Makes one level only, so the parent must exist. A directory that is already there gives 0,
  // just like a real failure.
  const int ok = ::mkdir(rt::NativePath(path).c_str(), 0777) == 0 ? 1 : 0;
  WfStrFree(&path);
  return ok;
}

void RemoveTree(const char* directory) {
  if (!directory || !*directory) return;
  std::error_code ec;
  // The error_code form does not throw on file-system errors. A failure goes unreported, and part
  // of the tree may remain.
  std::filesystem::remove_all(rt::NativePath(directory), ec);
}

char* CurrentDir() {
  char* cwd = ::getcwd(nullptr, 0);  // malloc'd by the system
  return cwd;
}

int ChangeDir(const char* directory) {
  if (!directory) return 0;
  // The change holds for the whole process, so relative paths used afterwards, including a
  // relative batch directory or scratch prefix, resolve in the new place.
  return ::chdir(rt::NativePath(directory).c_str()) == 0 ? 1 : 0;
}

void ListFiles(const char* pattern, int& count, char**& names) {
  count = 0;
  names = nullptr;
  std::string p = rt::NativePath(pattern && *pattern ? pattern : "*.*");
  std::string dir, name;
  rt::SplitPattern(p, dir, name);
  // A pattern that ends in a separator, such as "sub/", lists everything in that directory.
  // FileDelete has no such step, so the same text deletes nothing there.
  if (name.empty()) name = "*";
  const auto found = rt::MatchingFiles(dir, name);
  if (found.empty()) return;
  names = WfPtrVecNew(static_cast<int>(found.size()));
  if (!names) return;
  for (size_t i = 0; i < found.size(); ++i) {
    names[i] = WfStrDup(found[i].c_str());
    if (!names[i]) {
      WfStrVecFree(static_cast<int>(found.size()), names);
      names = nullptr;
      return;
    }
  }
  // Set last, so the caller sees a count above zero only together with a complete vector.
  count = static_cast<int>(found.size());
}

// ---- Kind 2: files ----

int FileCopy(const char* from, const char* to) {
  if (!from || !to || !*to) return 0;
  const std::string f = rt::NativePath(from);
  const std::string t = rt::NativePath(to);
  if (!rt::HasWildcard(from)) {
    if (!FileAccessOk(from, "R")) return 0;
    std::string target = t;
    // A directory as target receives the file under its own name: "a/b.txt" copied to "out" goes
    // to "out/b.txt".
    if (rt::IsDirectory(t)) target = t + (t.back() == '/' ? "" : "/") + std::filesystem::path(f).filename().string();
    return rt::CopyOne(f, target) ? 1 : 0;
  }
  std::string dir, pattern;
  rt::SplitPattern(f, dir, pattern);
  const auto found = rt::MatchingFiles(dir, pattern);
  if (found.empty()) return 0;
  const std::string from_dir = dir == "." ? "" : dir;
  if (!rt::IsDirectory(t)) {
    // Several files are never run together into one.
    return found.size() == 1 && rt::CopyOne(from_dir + found[0], t) ? 1 : 0;
  }
  const std::string to_dir = t.back() == '/' ? t : t + "/";
  bool ok = true;
  // The copy stands before "&& ok" on purpose: with the operands swapped, the first failure would
  // stop all later copies from being tried.
  for (const auto& n : found) ok = rt::CopyOne(from_dir + n, to_dir + n) && ok;
  return ok ? 1 : 0;
}

int FileAppend(const char* from, const char* to) {
  if (!from || !to || !*to || !FileAccessOk(from, "R")) return 0;
  const std::string f = rt::NativePath(from);
  const std::string t = rt::NativePath(to);
  struct stat st {};
  std::vector<std::string> sources;
  // The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
  // gives a new file mode 0644. It is needed because fchmod, unlike open, does not apply the mask
  // itself.
  mode_t mode = 0666 & ~[] {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  if (::stat(t.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return 0;
    // The old content goes first and FROM second, which makes the concatenation an append. An
    // existing target also keeps its own mode instead of the default.
    sources.push_back(t);
    mode = st.st_mode;
  }
  sources.push_back(f);
  return rt::ReplaceWithConcatenation(t, sources, mode) ? 1 : 0;
}

int FileRename(const char* from, const char* to) {
  if (!from || !to || !*to) return 0;
  return rt::RenameFileStatus(from, to) == 0 ? 1 : 0;
}

int RenameInDir(const char* path, const char* newname) {
  if (!path || !newname) return 0;
  // The directory part is null for a bare name, and PathJoin then returns NEWNAME alone. For "a/b"
  // and "c" the target is "a/c".
  char* dir = FileDirPart(path);
  char* target = PathJoin(dir, newname);
  const int ok = target ? FileRename(path, target) : 0;
  WfStrFree(&dir);
  WfStrFree(&target);
  return ok;
}

void FileDelete(const char* pattern) {
  if (!pattern || !*pattern) return;
  std::string dir, name;
  rt::SplitPattern(rt::NativePath(pattern), dir, name);
  // All matches are collected before the first one is removed, so deleting does not disturb the
  // directory scan. The result of each unlink is ignored.
  for (const auto& n : rt::MatchingFiles(dir, name)) ::unlink((dir == "." ? n : dir + n).c_str());
}

// ---- Kind 2: configuration and programs ----

char* IniGetString(const char* section, const char* key, const char* inifile) {
  if (!section || !key || !inifile || !*inifile) return nullptr;
  std::vector<std::string> files;
  const std::string ini = rt::NativePath(inifile);
  // Any separator, even in "./kalix.ini", means the name is used as given and the search places
  // are not consulted.
  if (ini.find('/') != std::string::npos) {
    files.push_back(ini);
  } else {
    for (const auto& dir : rt::IniPlaces()) files.push_back(dir + "/" + ini);
  }
  for (const auto& file : files) {
    auto value = rt::ReadIni(file, section, key);
    if (!value) continue;
    // The first file that holds the key ends the search. A "notfound" beside the executable
    // therefore hides a value in $HOME, and so does a value that is too long.
    if (*value == "notfound") return nullptr;
    if (value->size() > rt::kIniValueLength) {
      rt::ShowMessageBox(rt::kChanError, "",
                         std::string("The value of ") + key + " in [" + section + "] of " + file +
                             " is longer than 80 characters and is not used");
      return nullptr;
    }
    return rt::NewText(*value);
  }
  return nullptr;
}

char* HomeDir() { return IniGetString("Kalix", "KALIX_HOME", "kalix.ini"); }

char* HomeBinDir() {
  char* home = HomeDir();
  if (!home) return nullptr;
  std::string s = home;
  WfStrFree(&home);
  if (s.empty() || !rt::IsSep(s.back())) s += '/';
  s += "bin/";
  return rt::NewText(s);
}

char* FindProgram(int lookInEnv, const char* name) {
  if (!name || !*name) return nullptr;
  if (lookInEnv) {
    // The name is used in the case given for the variable but in lower case for the file:
    // "STATUS_MOTIF" is looked up as KALIX_STATUS_MOTIF, then as "status_motif" in the bin
    // directory.
    const char* v = std::getenv((std::string("KALIX_") + name).c_str());
    if (v && *v && FileAccessOk(v, "x")) return rt::NewText(v);
  }
  char* bin = HomeBinDir();
  if (!bin) return nullptr;
  std::string path = bin;
  WfStrFree(&bin);
  for (const char* c = name; *c; ++c) path += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return FileAccessOk(path.c_str(), "") ? rt::NewText(path) : nullptr;
}

void RunSystem(const char* command) {
  // The null check is made twice because a null command is reported only with echo on, but must
  // not run in either case.
  if (rt::State().echo) {
    if (!command) {
      rt::OutputPut(rt::kChanInfo, "Attempt to pass NULL string to system!\n");
      return;
    }
    rt::OutputPut(rt::kChanInfo, std::string(command) + "\n");
  }
  if (!command) return;
  JvRunCommand(command, 0);
}

void SystemEcho(char letter, const char* name, int& flag) {
  if (!name || !rt::EqualNoCase(name, "SYSTEM")) return;
  switch (letter) {
    case 'G':
    case 'g': flag = rt::State().echo; break;
    case 'P':
    case 'p':
    case 'S':
    case 's': rt::State().echo = flag; break;
    default: break;
  }
}

int SpawnProgram(const char* executable, const char* args, int nowait) {
  if (!executable || !*executable) return -1;
  // The executable is one argument as it stands, so its path may hold blanks; only ARGS is split
  // into words.
  std::vector<std::string> argv = {rt::NativePath(executable)};
  for (auto& w : rt::SplitWords(rt::View(args))) argv.push_back(std::move(w));
  return rt::SpawnProcess(argv, nowait != 0);
}

int StartProgram(const char*, const char* executable, const char* args, int, int nowait) {
  return SpawnProgram(executable, args, nowait);
}

void RunProgram(const RunProgramDesc& d) {
  auto given = [](const char* s) { return s && *s; };
  if (d.mode == 'F' || d.mode == 'f') {
    // Each step runs only when the one before it returned 0, so a failed pre-command stops both
    // the program and the post-command.
    if (given(d.precommand) && rt::RunShellCommand(d.precommand, false) != 0) return;
    if (SpawnProgram(d.program, d.args, 0) != 0) return;
    if (given(d.postcommand)) rt::RunShellCommand(d.postcommand, false);
  } else if (d.mode == 'B' || d.mode == 'b') {
    auto& s = rt::State();
    // A copy, so the name stays valid for both uses below whatever happens to the state.
    const std::string file = s.batch_file.empty() ? "runbatch.sh" : s.batch_file;
    char* command =
        WriteBatchFile(file.c_str(), d.program, d.args, d.input, d.output, d.directory, d.precommand, d.postcommand);
    if (command) {
      // The returned command is used only as a sign of success. The path is built again without
      // shell quoting, because it is passed to /bin/sh as a plain argument.
      char* path = PathJoin(s.batch_dir.empty() ? nullptr : s.batch_dir.c_str(), file.c_str());
      if (path) rt::SpawnProcess({"/bin/sh", rt::NativePath(path)}, true);
      WfStrFree(&path);
      WfStrFree(&command);
    }
    // Cleared even when the file could not be written, so a name set for one run does not carry
    // over to the next.
    s.batch_file.clear();
  }
}

char* WriteBatchFile(const char* file, const char* program, const char* args, const char* input, const char* output,
                     const char* directory, const char* precommand, const char* postcommand) {
  if (!file || !*file) return nullptr;
  auto given = [](const char* s) { return s && *s; };
  const auto& s = rt::State();
  char* joined = PathJoin(s.batch_dir.empty() ? nullptr : s.batch_dir.c_str(), file);
  if (!joined) return nullptr;
  const std::string path = rt::NativePath(joined);
  WfStrFree(&joined);

  std::string text = "#!/bin/sh\n# Run a program in batch\n#\n";
  // The script stops when the directory cannot be entered, so that nothing runs in the wrong
  // place. As this comes first, relative program, input and output names resolve inside that
  // directory.
  if (given(directory)) text += "cd -- " + rt::ShellQuote(rt::NativePath(directory)) + " || exit 1\n";
  // The command goes in unquoted because it is shell text and may hold pipes or several words. Its
  // exit status is not tested, so unlike in mode F the program runs even after it fails.
  if (given(precommand)) text += std::string(precommand) + "\n";
  std::string line;
  if (given(program)) line += rt::ShellQuote(rt::NativePath(program)) + " ";
  // Splitting first and quoting each word afterwards keeps the grouping: the text a "b c" is
  // written as a 'b c'.
  for (const auto& w : rt::SplitWords(rt::View(args))) line += rt::ShellQuote(w) + " ";
  if (given(input)) line += "< " + rt::ShellQuote(rt::NativePath(input)) + " ";
  if (given(output)) line += "> " + rt::ShellQuote(rt::NativePath(output)) + " ";
  text += line + "\n";
  if (given(postcommand)) text += std::string(postcommand) + "\n";

  // Execute permission is asked for, less the umask, since the returned command starts the file by
  // its path. An existing file is overwritten and keeps its mode.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0777);
  if (fd < 0) return nullptr;
  bool ok = rt::WriteAll(fd, text.data(), text.size());
  if (::close(fd) != 0) ok = false;
  // A script cut short could still run in part, so it is removed.
  if (!ok) {
    ::unlink(path.c_str());
    return nullptr;
  }
  // The shell looks up a name without "/" in PATH, so a bare name gets "./" in front to start the
  // file in the current directory.
  std::string start = path.find('/') == std::string::npos ? "./" + path : path;
  return rt::NewText(rt::ShellQuote(start) + " ");
}

void BatchDirSet(const char* text) { rt::State().batch_dir = rt::View(text); }

void BatchFileSet(const char* text) {
  if (!text || WfIsBlank(text))
    rt::State().batch_file.clear();
  else
    rt::State().batch_file = text;
}

void StartStatusDisplay(int& status) {
  const std::string args = rt::StatusDisplayArgs();
  char* exe = FindProgram(0, "STATUS_MOTIF");
  // The second name is tried only when the first is not found. Both searches skip the environment
  // and look in the home bin directory alone.
  if (!exe) exe = FindProgram(0, "status");
  if (!exe) {
    status = 1;
    return;
  }
  StartProgram("Status List", exe, args.c_str(), 0, 1);
  WfStrFree(&exe);
  // Status tells only whether the program was found; the result of the start itself is not passed
  // on.
  status = 0;
}
