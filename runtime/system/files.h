// Utility module: the direct-access database file, renames, scratch-file
// names, path names, file copy, append, rename and delete, directories, the
// home directory of the product family, operating-system commands and
// programs started from the system.
//
// Paths: "\" and "/" are both separators in what callers pass; a leading
// "[]" means the current directory. Separators added here are "/". Copy,
// append, rename and delete work natively; only RunSystem and the pre- and
// post-commands of RunProgram go through /bin/sh.
//
// File-name patterns: "*" any sequence, "?" or "&" one character; "*.*"
// matches every name; a name that begins with "." matches only a pattern
// that begins with ".".
//
// Kind-2 routines take NUL-terminated texts; a text result is a new malloc'd
// block that the caller frees (WfStrFree); "none" is a null result.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// ---- Kind 1: direct-access database file, rename, scratch prefix ----

// Opens UNIT for direct access on DIR+NAME+EXT (255 characters at most; a
// longer name is refused with kIoBadName). STATUS "SCRATCH" opens a nameless
// scratch file; "NEW" first renames an existing file to the name followed by
// ".bak"; "OLD" and "UNKNOWN" as they say. FORM "UNFORMATTED": RECL is the
// record length in 4-byte words. IOS: the I/O status.
void BRDOPN(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            int recl, std::string_view form, int& ios);
// OPTION "W" writes NWORDS words of BUFFER as record RECNO, "R" reads record
// RECNO into BUFFER (IOS -3 when it lies beyond the end of the file); any
// other option (or a negative NWORDS) gives IOS -999 and transfers nothing.
void BRDRDW(std::string_view option, int unit, int recno, int* buffer, int nwords, int& ios);
// Closes UNIT: a named file stays, a scratch file goes.
void BRDCLO(int unit, int& ios);
// Renames OLDNAME to NEWNAME, replacing a file NEWNAME. STATUS 0 renamed,
// 1 OLDNAME does not exist, -1 the rename failed, -2 a name of 256
// characters or more.
void BRRENM(std::string_view oldname, std::string_view newname, int& status);
// The scratch-file name prefix: $TMPDIR and "/", the user name (else
// "TMP"), the process number with at least four digits. Computed once.
void BRSCRN(FText prefix);

namespace rt {

// A path as the system takes it: "\" becomes "/", a leading "[]" ".".
std::string NativePath(std::string_view path);

// BRRENM on texts without trailing blanks.
int RenameFileStatus(std::string_view from, std::string_view to);

// "*", "?"/"&" and "*.*" matching of one file name, as described above.
bool FileNameMatch(std::string_view pattern, std::string_view name);

// Writes the N bytes at P to FD whole (again after an interrupt); false when
// a write fails or writes nothing.
bool WriteAll(int fd, const char* p, size_t n);
// Makes the directory entries of the folder of PATH durable (fsync).
void SyncDirectoryOf(const std::string& path);

namespace files {
// Forgets the scratch prefix, the echo flag and the batch names.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace files

}  // namespace rt

// ---- Kind 2: path names ----

int LastPathSep(const char* path);     // last "\" or "/" (from 0); -1 none
int FileExtPos(const char* path);      // first "." after it; -1 none
char* FileDirPart(const char* path);   // up to and including the separator; none without one
char* FileNamePart(const char* path);  // after the separator (the whole path without one)
char* FileBasePart(const char* path);  // the name without its extension
char* FileExtPart(const char* path);   // from the extension's "." on; none without one
// 1 when the file exists with the access asked: "R"/"X" read, "W" write
// (either case); no letters: existence.
int FileAccessOk(const char* path, const char* mode);
// DIRECTORY, a "/" unless it ends with a separator, NAME; only NAME when
// DIRECTORY is empty.
char* PathJoin(const char* directory, const char* name);
// DIRECTORY, "/" when needed, SUBDIR and a final "/".
char* DirPath(const char* directory, const char* subdir);

// ---- Kind 2: directories ----

int MakeDir(const char* directory, const char* subdir);  // 1 when created
// Deletes DIRECTORY with everything in it (symbolic links are removed, not
// followed).
void RemoveTree(const char* directory);
char* CurrentDir();
int ChangeDir(const char* directory);  // 1 when changed
// The names (without directory) of the entries matching PATTERN ("*.*" for
// none) that are not directories, sorted. NAMES is a new vector of new
// texts (WfStrVecFree), none when COUNT is 0.
void ListFiles(const char* pattern, int& count, char**& names);

// ---- Kind 2: files ----

// Copies FROM to TO (into TO when it is a directory). With a pattern in
// FROM every matching file is copied into the directory TO (or the one
// match to the file TO). 1 when every copy was made, else 0. A target is
// replaced only when its new content is complete.
int FileCopy(const char* from, const char* to);
// Appends FROM to TO (TO is made when it does not exist). The new content
// is written to a temporary file beside TO which then replaces it, so TO is
// unchanged when anything fails. 1 on success, else 0.
int FileAppend(const char* from, const char* to);
// Renames FROM to TO (replacing a file TO); 1 when done.
int FileRename(const char* from, const char* to);
// Renames the file PATH to NEWNAME in its own directory; 1 when done.
int RenameInDir(const char* path, const char* newname);
// Removes every file (not directory) matching PATTERN.
void FileDelete(const char* pattern);

// ---- Kind 2: configuration and programs ----

// The value of KEY in [SECTION] of the ini file (names compared without
// regard to case; blanks around the value and enclosing quotes dropped), at
// most 80 characters; none when absent or "notfound". A file name without
// directory is looked for beside the executable, then in $HOME. A longer
// value is refused with a message.
char* IniGetString(const char* section, const char* key, const char* inifile);
// KALIX_HOME of [Kalix] in "kalix.ini"; none when absent.
char* HomeDir();
// HomeDir followed by "/bin/"; none when there is no home directory.
char* HomeBinDir();
// With LOOKINENV: the value of $KALIX_<name> when it names a readable file.
// Else HomeBinDir + the name in lower case when that file exists. None
// otherwise.
char* FindProgram(int lookInEnv, const char* name);
// Runs COMMAND through /bin/sh -c and waits. With the echo flag on, the
// command is printed first; a null command prints
// "Attempt to pass NULL string to system!" and runs nothing.
void RunSystem(const char* command);
// For NAME "SYSTEM" (any case): letter G copies the echo flag into FLAG,
// P or S sets it from FLAG (either case). Anything else does nothing.
void SystemEcho(char letter, const char* name, int& flag);
// Starts EXECUTABLE with the words of ARGS (blanks separate, double quotes
// group) as its arguments; no shell. Waits and returns the exit code unless
// NOWAIT, then 0 at once; -1 when it cannot be started.
int SpawnProgram(const char* executable, const char* args, int nowait);
// SpawnProgram; the title and show mode have no meaning here.
int StartProgram(const char* title, const char* executable, const char* args, int mode, int nowait);

// A program to run: mode 'F' foreground or 'B' batch (either case).
struct RunProgramDesc {
  const char* program = nullptr;
  const char* args = nullptr;
  const char* input = nullptr;
  const char* output = nullptr;
  const char* directory = nullptr;
  const char* precommand = nullptr;
  const char* postcommand = nullptr;
  char mode = 'F';
};
// F: the pre-command (shell), then when it gave 0 the program (waiting),
// then when that gave 0 the post-command. B: writes the batch file
// (BatchFileSet's name, else "runbatch.sh") and starts it without waiting;
// the batch-file name is cleared. Any other mode does nothing.
void RunProgram(const RunProgramDesc& desc);
// Writes a POSIX shell script: change to DIRECTORY, the pre-command, the
// program with its argument words, "<" INPUT and ">" OUTPUT, the
// post-command; every file name and argument quoted for the shell. The file
// goes into the batch directory when one is set. Returns the command that
// starts it (its quoted path and a blank); none when it cannot be written.
char* WriteBatchFile(const char* file, const char* program, const char* args, const char* input, const char* output,
                     const char* directory, const char* precommand, const char* postcommand);
void BatchDirSet(const char* text);
void BatchFileSet(const char* text);  // null, empty or blank clears it
// Starts the status list display without waiting: STATUS 0, or 1 when its
// program is not found.
void StartStatusDisplay(int& status);
