/*
 * Tests path name handling, file and directory operations, direct access files, the settings that
 * locate programs, and the starting of commands, programs and batch scripts. The Files fixture
 * makes a fresh temporary folder the current directory, so relative names given to the calls land
 * there, while Path builds the full names used to check the outcome. Current directory,
 * environment, signal handling, output hook and module state are shared by the whole process, so
 * what a test changes there has to be put back for the tests after it.
 */
#include "runtime/system/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/system/output.h"
#include "runtime/system/process.h"
#include "runtime/system/sysinfo.h"
#include "runtime/system/units.h"
#include "runtime/tests/units_test_util.h"
#include "runtime/text/wf_text.h"

namespace {

namespace fs = std::filesystem;
using rt::test::ReadWholeFile;
using rt::test::WriteWholeFile;

// The text of a new result, freed; "<none>" for none.
std::string Take(char* p) {
  if (!p) return "<none>";
  std::string s(p);
  std::free(p);
  return s;
}

// The names are sorted because directory_iterator gives them in no fixed order. Hidden names are
// included, so a temporary file left behind shows up in a comparison.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits up to five seconds for a file that a child started without waiting
// writes; its content.
std::string AwaitFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    // A shell creates the target of a redirection before anything is written to it, so existence
    // alone is not enough. The short pause after the first bytes gives the writer time to finish;
    // 500 rounds of 10 ms make the five seconds.
    if (fs::exists(path) && fs::file_size(path) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return ReadWholeFile(path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "<timeout>";
}

// A fresh temporary folder as the current directory; module state cleared.
class Files : public rt::test::UnitsTest {
 protected:
  void SetUp() override {
    rt::test::UnitsTest::SetUp();
    rt::files::ResetForTests();
    rt::sysinfo::ResetForTests();
    old_cwd_ = fs::current_path();
    fs::current_path(tmp_.dir());
    old_hook_ = rt::SetOutputHook(
        [this](int channel, std::string_view text) { (channel == rt::kChanError ? err_ : out_) += text; });
  }
  // Undoes SetUp. The hook goes first, as its lambda refers to this fixture, and the old directory
  // is current again before the base class cleans up.
  void TearDown() override {
    rt::SetOutputHook(old_hook_);
    fs::current_path(old_cwd_);
    rt::files::ResetForTests();
    rt::sysinfo::ResetForTests();
    rt::test::UnitsTest::TearDown();
  }
  std::string Path(const std::string& name) const { return tmp_.file(name); }
  void Script(const std::string& name, const std::string& body) {
    WriteWholeFile(Path(name), "#!/bin/sh\n" + body);
    ::chmod(Path(name).c_str(), 0755);
  }

  fs::path old_cwd_;
  rt::OutputHook old_hook_;
  std::string out_, err_;
};

TEST(PathNames, PartsOfAName) {
  // sep is the index of the last separator and ext that of the dot where the extension begins,
  // both counted from 0, with -1 for none. In the second row the separators stand at 2 and 4 and
  // the first dot of the name at 6, so the base is a and the extension .b.c.
  struct Case {
    const char* path;
    int sep, ext;
    const char *dir, *name, *base, *extpart;
  };
  // The extension begins at the first dot after the last separator. The dot in /usr/x.d/lib
  // belongs to a directory and does not count, and .profile is all extension with an empty base.
  const Case cases[] = {
      {"a.txt", -1, 1, "<none>", "a.txt", "a", ".txt"},
      {"c:\\x\\a.b.c", 4, 6, "c:\\x\\", "a.b.c", "a", ".b.c"},
      {"/usr/x.d/lib", 8, -1, "/usr/x.d/", "lib", "lib", "<none>"},
      {"dir\\sub/.profile", 7, 8, "dir\\sub/", ".profile", "", ".profile"},
      {"trail/", 5, -1, "trail/", "", "", "<none>"},
      {"", -1, -1, "<none>", "", "", "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LastPathSep(c.path), c.sep) << c.path;
    EXPECT_EQ(FileExtPos(c.path), c.ext) << c.path;
    EXPECT_EQ(Take(FileDirPart(c.path)), c.dir) << c.path;
    EXPECT_EQ(Take(FileNamePart(c.path)), c.name) << c.path;
    EXPECT_EQ(Take(FileBasePart(c.path)), c.base) << c.path;
    EXPECT_EQ(Take(FileExtPart(c.path)), c.extpart) << c.path;
  }
  EXPECT_EQ(LastPathSep(nullptr), -1);
  EXPECT_EQ(Take(FileNamePart(nullptr)), "<none>");

  // A slash is put between the parts only if the directory does not already end in a separator of
  // either kind; an empty or null directory gives the bare name. DirPath also makes the result end
  // in a separator.
  EXPECT_EQ(Take(PathJoin("dir", "a.txt")), "dir/a.txt");
  EXPECT_EQ(Take(PathJoin("dir\\", "a.txt")), "dir\\a.txt");
  EXPECT_EQ(Take(PathJoin("", "a.txt")), "a.txt");
  EXPECT_EQ(Take(PathJoin(nullptr, "a.txt")), "a.txt");
  EXPECT_EQ(Take(DirPath("dir", "sub")), "dir/sub/");
  EXPECT_EQ(Take(DirPath("dir/", "sub/")), "dir/sub/");
  EXPECT_EQ(Take(DirPath("", "sub")), "sub/");

  // A leading [] means the current directory and backslashes become slashes; brackets further
  // inside a name are ordinary characters.
  EXPECT_EQ(rt::NativePath("[]TABRIX.LIS"), "./TABRIX.LIS");
  EXPECT_EQ(rt::NativePath("[]"), ".");
  EXPECT_EQ(rt::NativePath("[]\\sub\\a.b"), "./sub/a.b");
  EXPECT_EQ(rt::NativePath("x[]y"), "x[]y");
}

TEST(PathNames, FileNamePatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A name with a leading dot needs a pattern that begins with one, and *.* also fits names
  // without a dot. Both ? and & stand for exactly one character, so a?c refuses ac. Letter case
  // counts.
  const Case cases[] = {
      {"*.*", "README", true}, {"*.*", "a.b", true},     {"*", ".hidden", false},
      {".*", ".hidden", true}, {"*.txt", "a.txt", true}, {"*.txt", "a.txt.bak", false},
      {"a?c", "abc", true},    {"a&c", "abc", true},     {"a?c", "ac", false},
      {"*a*b", "xaab", true},  {"*a*b", "xaba", false},  {"RUN", "run", false},
      {"", "", true},          {"*", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::FileNameMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(Files, CopySingleFilesAndPatterns) {
  fs::create_directories(Path("src"));
  fs::create_directories(Path("dst"));
  WriteWholeFile(Path("src/a.txt"), "alpha");
  WriteWholeFile(Path("src/b.txt"), "beta");
  WriteWholeFile(Path("src/c.dat"), "gamma");
  WriteWholeFile(Path("src/.h.txt"), "hidden");
  fs::create_directories(Path("src/d.txt"));  // a directory is never copied

  // Two files are copied but the result is 1, so it reports success and not a count. The hidden
  // .h.txt and the directory d.txt are passed over.
  EXPECT_EQ(FileCopy("src/*.txt", "dst"), 1);
  EXPECT_EQ(Entries(Path("dst")), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(ReadWholeFile(Path("dst/b.txt")), "beta");
  // Several matches are not run together into one file; none is a failure.
  EXPECT_EQ(FileCopy("src\\*.txt", "one.txt"), 0);
  EXPECT_FALSE(fs::exists(Path("one.txt")));
  EXPECT_EQ(FileCopy("src/*.xyz", "dst"), 0);
  // This pattern fits c.dat alone, so a plain file name is allowed as the target.
  EXPECT_EQ(FileCopy("src/c.*", "one.dat"), 1);
  EXPECT_EQ(ReadWholeFile(Path("one.dat")), "gamma");

  // A single file: to a file (replacing it) or into a directory.
  WriteWholeFile(Path("copy.txt"), "old and longer content");
  EXPECT_EQ(FileCopy("src/a.txt", "copy.txt"), 1);
  EXPECT_EQ(ReadWholeFile(Path("copy.txt")), "alpha");
  EXPECT_EQ(FileCopy("src/c.dat", "dst/"), 1);
  EXPECT_EQ(ReadWholeFile(Path("dst/c.dat")), "gamma");
  EXPECT_EQ(FileCopy("src/missing.txt", "x.txt"), 0);
  EXPECT_EQ(FileCopy("src/a.txt", ""), 0);
  EXPECT_EQ(FileCopy("src/a.txt", nullptr), 0);
  EXPECT_EQ(FileCopy("src", "x"), 0);
  EXPECT_FALSE(fs::exists(Path("x")));
  // No temporary file stays behind.
  EXPECT_EQ(Entries(tmp_.dir()), (std::vector<std::string>{"copy.txt", "dst", "one.dat", "src"}));
}

TEST_F(Files, AppendReplacesTheTargetOnlyWhenComplete) {
  WriteWholeFile(Path("log.txt"), "first\n");
  ::chmod(Path("log.txt").c_str(), 0640);
  WriteWholeFile(Path("more.txt"), "second\n");
  EXPECT_EQ(FileAppend("more.txt", "log.txt"), 1);
  EXPECT_EQ(ReadWholeFile(Path("log.txt")), "first\nsecond\n");
  struct stat st {};
  ASSERT_EQ(::stat(Path("log.txt").c_str(), &st), 0);
  // The target keeps its permission bits 0640 through the append.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FileAppend("log.txt", "log.txt"), 1);  // onto itself: doubled
  EXPECT_EQ(ReadWholeFile(Path("log.txt")), "first\nsecond\nfirst\nsecond\n");

  EXPECT_EQ(FileAppend("more.txt", "new.txt"), 1);  // a missing target is made
  EXPECT_EQ(ReadWholeFile(Path("new.txt")), "second\n");

  // A source that cannot be read to the end: the target stays as it was.
  fs::create_directories(Path("adir"));
  // A directory can be opened for reading, but reading from it fails, which makes it a source that
  // breaks off.
  EXPECT_EQ(FileAppend("adir", "new.txt"), 0);
  EXPECT_EQ(ReadWholeFile(Path("new.txt")), "second\n");
  EXPECT_EQ(FileAppend("missing.txt", "new.txt"), 0);
  EXPECT_EQ(FileAppend("more.txt", "adir"), 0);  // a directory is no target
  EXPECT_EQ(FileAppend("more.txt", "nodir/new.txt"), 0);
  // The full listing also shows that the failed calls left no partial or temporary file.
  EXPECT_EQ(Entries(tmp_.dir()), (std::vector<std::string>{"adir", "log.txt", "more.txt", "new.txt"}));
}

TEST_F(Files, RenamesAndDeletes) {
  WriteWholeFile(Path("a.txt"), "A");
  WriteWholeFile(Path("b.txt"), "B");
  // BRRENM gives 0 when done, 1 for a missing source, -2 for a name over 255 characters and -1 for
  // other failures. Trailing blanks are not part of a name, as in blank-padded text fields. The 9
  // is none of these, so a status left unset is noticed.
  int status = 9;
  BRRENM("missing.txt   ", "x.txt", status);
  EXPECT_EQ(status, 1);
  BRRENM("a.txt   ", "b.txt ", status);  // replaces b.txt
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadWholeFile(Path("b.txt")), "A");
  EXPECT_FALSE(fs::exists(Path("a.txt")));
  BRRENM(std::string(256, 'n'), "b.txt", status);
  EXPECT_EQ(status, -2);
  BRRENM("b.txt", std::string(256, 'n'), status);
  EXPECT_EQ(status, -2);
  fs::create_directories(Path("full/inner"));
  BRRENM("b.txt", "full", status);  // a directory is not replaced
  EXPECT_EQ(status, -1);
  EXPECT_EQ(ReadWholeFile(Path("b.txt")), "A");

  // FileRename reports the other way round from BRRENM: 1 is success and 0 failure.
  EXPECT_EQ(FileRename("b.txt", "sub\\c.txt"), 0);  // no such directory
  fs::create_directories(Path("sub"));
  EXPECT_EQ(FileRename("b.txt", "sub\\c.txt"), 1);
  EXPECT_EQ(RenameInDir("sub/c.txt", "d.txt"), 1);
  EXPECT_EQ(ReadWholeFile(Path("sub/d.txt")), "A");
  EXPECT_EQ(FileRename("sub/c.txt", "e.txt"), 0);
  EXPECT_EQ(FileRename("sub/d.txt", nullptr), 0);

  for (const char* n : {"sub/1.tmp", "sub/2.tmp", "sub/keep.txt", "3.tmp"}) WriteWholeFile(Path(n), "x");
  fs::create_directories(Path("sub/dir.tmp"));
  // Neither the directory dir.tmp nor 3.tmp outside sub may go, though both end in .tmp.
  FileDelete("sub/*.tmp");
  EXPECT_EQ(Entries(Path("sub")), (std::vector<std::string>{"d.txt", "dir.tmp", "keep.txt"}));
  EXPECT_TRUE(fs::exists(Path("3.tmp")));
  FileDelete("3.tmp");
  EXPECT_FALSE(fs::exists(Path("3.tmp")));

  int count = -1;
  char** names = nullptr;
  // The caller owns the vector and gives it back with WfStrVecFree and its count. Directories are
  // left out, so dir.tmp is not counted. Without a match the count is 0 and names is null, with
  // nothing to free.
  ListFiles("sub/*", count, names);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "d.txt");
  EXPECT_STREQ(names[1], "keep.txt");
  WfStrVecFree(count, names);
  ListFiles("sub/*.none", count, names);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);
}

TEST_F(Files, Directories) {
  EXPECT_EQ(MakeDir("top", "sub"), 0);  // the parent must exist
  EXPECT_EQ(MakeDir("", "top"), 1);
  EXPECT_EQ(MakeDir("top", "sub"), 1);
  EXPECT_EQ(MakeDir("top", "sub"), 0);  // exists already
  WriteWholeFile(Path("top/sub/f"), "x");
  const std::string here = Take(CurrentDir());
  // The temporary folder may be reached through a link, so the comparison uses its canonical path.
  EXPECT_EQ(fs::path(here), fs::canonical(tmp_.dir()));
  EXPECT_EQ(ChangeDir("top\\sub"), 1);
  EXPECT_TRUE(fs::exists("f"));
  EXPECT_EQ(ChangeDir("nowhere"), 0);
  // Back to the start, as RemoveTree and the checks below use names relative to it.
  EXPECT_EQ(ChangeDir(here.c_str()), 1);

  // A link inside the tree is removed, not followed.
  WriteWholeFile(Path("outside.txt"), "keep");
  fs::create_symlink(Path("outside.txt"), Path("top/link"));
  RemoveTree("top");
  EXPECT_FALSE(fs::exists(Path("top")));
  EXPECT_EQ(ReadWholeFile(Path("outside.txt")), "keep");
  EXPECT_EQ(FileAccessOk("outside.txt", ""), 1);
  EXPECT_EQ(FileAccessOk("outside.txt", "rW"), 1);
  EXPECT_EQ(FileAccessOk("missing", "r"), 0);
  EXPECT_EQ(FileAccessOk(nullptr, ""), 0);
}

TEST_F(Files, DirectAccessDatabaseFile) {
  int ios = -1;
  BRDOPN(30, "[]", "DB", ".MOD", "NEW", 4, "UNFORMATTED", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(rt::InquireUnit(30).file, "./DB.MOD");
  int rec1[4] = {1, 2, 3, 4};
  int rec3[4] = {9, 10, 11, 12};
  BRDRDW("W", 30, 1, rec1, 4, ios);
  EXPECT_EQ(ios, 0);
  // Record 3 is written before record 2 exists, which leaves a gap in the file. Reading record 4
  // later lies past the end and gives -3.
  BRDRDW("W", 30, 3, rec3, 4, ios);
  EXPECT_EQ(ios, 0);
  int buf[4] = {-1, -1, -1, -1};
  BRDRDW("R", 30, 3, buf, 4, ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(buf[2], 11);
  BRDRDW("R", 30, 2, buf, 4, ios);  // the gap reads as zeros
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(buf[0], 0);
  BRDRDW("R", 30, 4, buf, 4, ios);
  EXPECT_EQ(ios, -3);
  // The 77 shows that an operation other than R or W leaves the buffer alone.
  buf[0] = 77;
  BRDRDW("X", 30, 1, buf, 4, ios);
  EXPECT_EQ(ios, -999);
  EXPECT_EQ(buf[0], 77);
  BRDCLO(30, ios);
  EXPECT_EQ(ios, 0);
  // Three records of 4 integers with 4 bytes each make 48 bytes; the gap counts as a full record.
  EXPECT_EQ(fs::file_size(Path("DB.MOD")), 48u);

  // NEW on an existing file keeps it as the backup.
  BRDOPN(30, "", "DB.MOD", "", "NEW", 4, "UNFORMATTED", ios);
  ASSERT_EQ(ios, 0);
  BRDCLO(30, ios);
  // Nothing was written to the new file, so it is empty, while the 48 bytes of the old one are now
  // in the backup.
  EXPECT_EQ(fs::file_size(Path("DB.MOD")), 0u);
  EXPECT_EQ(fs::file_size(Path("DB.MOD.bak")), 48u);
  BRDOPN(31, "", "DB.MOD.bak", "", "OLD", 4, "UNFORMATTED", ios);
  ASSERT_EQ(ios, 0);
  BRDRDW("R", 31, 1, buf, 4, ios);
  EXPECT_EQ(buf[3], 4);
  BRDCLO(31, ios);

  BRDOPN(32, "", "", "", "SCRATCH", 8, "UNFORMATTED", ios);
  EXPECT_EQ(ios, 0);
  // The record length is 8, yet 4 values may be moved: a transfer can be shorter than its record.
  BRDRDW("W", 32, 2, rec1, 4, ios);
  EXPECT_EQ(ios, 0);
  BRDCLO(32, ios);

  struct Case {
    const char *name, *status, *form;
    int recl, ios;
  };
  // In turn: an OLD file that does not exist, an unknown status word, a form that is not accepted,
  // and a record length of 0.
  const Case bad[] = {
      {"missing.mod", "OLD", "UNFORMATTED", 4, rt::kIoFileNotFound},
      {"x.mod", "KEEP", "UNFORMATTED", 4, rt::kIoBadOpenValue},
      {"x.mod", "NEW", "FORMATTED", 4, rt::kIoBadOpenValue},
      {"x.mod", "NEW", "UNFORMATTED", 0, rt::kIoBadOpenValue},
  };
  for (const auto& c : bad) {
    BRDOPN(33, "", c.name, "", c.status, c.recl, c.form, ios);
    EXPECT_EQ(ios, c.ios) << c.name << " " << c.status << " " << c.form;
  }
  const std::string dir(200, 'd');
  // 200 characters, a slash, 60 more and the 4 of .MOD make 265, over the limit of 255.
  BRDOPN(33, dir + "/", std::string(60, 'n'), ".MOD", "UNKNOWN", 4, "UNFORMATTED", ios);
  EXPECT_EQ(ios, rt::kIoBadName);  // never cut to 255 characters
}

TEST_F(Files, ScratchPrefix) {
  const char* old = std::getenv("TMPDIR");
  // The text is copied before the first setenv, which may invalidate what getenv returned.
  // Afterwards old serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  char user[20];
  BRUSER(FText(user));
  // user is a field of 20 characters without a terminating zero, so its length is given and the
  // padding trimmed off.
  std::string name(FTrim(std::string_view(user, 20)));
  if (name.empty()) name = "TMP";
  char pid[16];
  // The process id is padded to at least four digits, so 42 becomes 0042.
  std::snprintf(pid, sizeof pid, "%04d", static_cast<int>(getpid()));

  setenv("TMPDIR", "/var\\tmp", 1);
  FField prefix(80, "#");
  BRSCRN(prefix);
  EXPECT_EQ(prefix.str(), "/var/tmp/" + name + pid);
  // The first prefix is remembered, so a change of TMPDIR has no effect until ResetForTests.
  setenv("TMPDIR", "/elsewhere", 1);
  BRSCRN(prefix);  // kept
  EXPECT_EQ(prefix.str(), "/var/tmp/" + name + pid);

  rt::files::ResetForTests();
  setenv("TMPDIR", ("/" + std::string(90, 't')).c_str(), 1);  // too long for 80 characters
  BRSCRN(prefix);
  // The directory alone has 91 characters. It is dropped as a whole, not cut, and a message names
  // TMPDIR.
  EXPECT_EQ(prefix.str(), name + pid);
  EXPECT_NE(out_.find("TMPDIR"), std::string::npos);

  rt::files::ResetForTests();
  unsetenv("TMPDIR");
  BRSCRN(prefix);
  EXPECT_EQ(prefix.str(), name + pid);
  if (old) setenv("TMPDIR", saved.c_str(), 1);
}

TEST_F(Files, IniFileHomeDirectoryAndPrograms) {
  // The same key stands first in a foreign section, so a search that ignores sections would return
  // /wrong. Section and key match in either letter case, and the blanks and quotes around the
  // value are dropped.
  WriteWholeFile(Path("test.ini"),
                 "; comment\n[Other]\nKALIX_HOME=/wrong\n[ kalix ]\n  kalix_home =  \"/opt/kalix\"  \n"
                 "Missing=notfound\nEmpty=\nLong=" +
                     std::string(81, 'x') + "\n");
  const std::string ini = Path("test.ini");
  EXPECT_EQ(Take(IniGetString("Kalix", "KALIX_HOME", ini.c_str())), "/opt/kalix");
  // The value notfound is treated as if the key were absent, whereas an empty value is a real,
  // empty result.
  EXPECT_EQ(Take(IniGetString("Kalix", "Missing", ini.c_str())), "<none>");
  EXPECT_EQ(Take(IniGetString("Kalix", "Empty", ini.c_str())), "");
  EXPECT_EQ(Take(IniGetString("Kalix", "Nokey", ini.c_str())), "<none>");
  EXPECT_EQ(Take(IniGetString("Nosection", "KALIX_HOME", ini.c_str())), "<none>");
  // 81 characters are one more than allowed; the value is refused with an error message, not cut.
  EXPECT_EQ(Take(IniGetString("Kalix", "Long", ini.c_str())), "<none>");
  EXPECT_NE(err_.find("longer than 80"), std::string::npos);

  // kalix.ini in the home directory names the home of the product family.
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  setenv("HOME", tmp_.dir().c_str(), 1);
  // HOME now points to the temporary folder, which has no kalix.ini yet, so neither a home nor a
  // program is found.
  EXPECT_EQ(Take(HomeDir()), "<none>");
  EXPECT_EQ(Take(FindProgram(0, "STATUS")), "<none>");
  const std::string home = Path("kalix");
  WriteWholeFile(Path("kalix.ini"), "[Kalix]\nKALIX_HOME=" + home + "\n");
  fs::create_directories(home + "/bin");
  WriteWholeFile(home + "/bin/status", "x");
  EXPECT_EQ(Take(HomeDir()), home);
  EXPECT_EQ(Take(HomeBinDir()), home + "/bin/");
  // The program name is turned to lower case for the file in bin.
  EXPECT_EQ(Take(FindProgram(0, "STATUS")), home + "/bin/status");
  EXPECT_EQ(Take(FindProgram(0, "other")), "<none>");
  // With 1 as the first argument FindProgram looks at the variable KALIX_ plus the name; with 0 it
  // does not, as the call after it shows.
  setenv("KALIX_OTHER", ini.c_str(), 1);
  EXPECT_EQ(Take(FindProgram(1, "OTHER")), ini);
  EXPECT_EQ(Take(FindProgram(0, "OTHER")), "<none>");
  unsetenv("KALIX_OTHER");
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(Files, SystemCommandsAndEcho) {
  int flag = -1;
  SystemEcho('G', "system", flag);
  EXPECT_EQ(flag, 0);
  RunSystem("echo quiet > quiet.txt");
  EXPECT_EQ(ReadWholeFile(Path("quiet.txt")), "quiet\n");
  EXPECT_TRUE(out_.empty());

  flag = 1;
  SystemEcho('s', "SYSTEM", flag);
  // flag is cleared so that the 1 read back below must come from the module. The two calls in
  // between pass 0, so had an unknown letter or name been accepted, the echo would be off.
  flag = 0;
  SystemEcho('X', "SYSTEM", flag);  // nothing
  SystemEcho('P', "OTHER", flag);   // nothing
  SystemEcho('g', "System", flag);
  EXPECT_EQ(flag, 1);
  RunSystem("echo loud > loud.txt");
  RunSystem(nullptr);
  EXPECT_EQ(out_, "echo loud > loud.txt\nAttempt to pass NULL string to system!\n");
  EXPECT_EQ(ReadWholeFile(Path("loud.txt")), "loud\n");
}

// With SIGPIPE caught, a write into a pipe whose reader has gone fails with
// EPIPE and the program goes on; the programs it starts find the signal at
// its default and end by it (an ignored signal would be passed on to them).
TEST_F(Files, ABrokenPipeFailsTheWriteAndStartedProgramsKeepTheSignal) {
  struct sigaction before {};
  sigaction(SIGPIPE, nullptr, &before);
  rt::CatchBrokenPipe();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With the reading end closed first, the write below has no reader and fails at once.
  close(ends[0]);
  errno = 0;
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(ends[1]);
  // The shell sends SIGPIPE to itself. At the default it ends by the signal, reported as -1; were
  // the signal ignored, the shell would go on to exit 3 and the result would be 3.
  EXPECT_EQ(rt::RunShellCommand("kill -PIPE $$; exit 3", false), -1);
  sigaction(SIGPIPE, &before, nullptr);
}

TEST_F(Files, ProgramsGetAnArgumentVector) {
  // Brackets around each argument show where one word ends and the next begins, and the exit code
  // 3 can be recognized in the results.
  Script("show.sh", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > args.txt\nexit 3\n");
  // Quotes group words; what the shell would expand stays as it is.
  const std::string show = Path("show.sh");
  // A shell would run touch and split at the semicolon; here both reach the program as plain
  // words.
  EXPECT_EQ(SpawnProgram(show.c_str(), "one \"two  words\" $(touch bad) ;x", 0), 3);
  EXPECT_EQ(ReadWholeFile(Path("args.txt")), "[one][two  words][$(touch][bad)][;x]");
  EXPECT_FALSE(fs::exists(Path("bad")));
  EXPECT_EQ(StartProgram("title", show.c_str(), nullptr, 0, 0), 3);
  EXPECT_EQ(SpawnProgram(Path("missing.sh").c_str(), "", 0), -1);

  // Foreground runs: the program only after a pre-command that gave 0, the
  // post-command only after a program that gave 0.
  Script("ok.sh", "echo \"$1\" >> steps.txt\n");
  const std::string ok = Path("ok.sh");
  RunProgramDesc d;
  d.program = ok.c_str();
  d.args = "program";
  d.precommand = "echo pre >> steps.txt";
  d.postcommand = "echo post >> steps.txt";
  d.mode = 'f';
  RunProgram(d);
  EXPECT_EQ(ReadWholeFile(Path("steps.txt")), "pre\nprogram\npost\n");
  fs::remove(Path("steps.txt"));
  // The pre-command fails, so neither the program nor the post-command adds a line, and steps.txt
  // is not made again.
  d.precommand = "exit 1";
  RunProgram(d);
  EXPECT_FALSE(fs::exists(Path("steps.txt")));
  d.precommand = nullptr;
  const std::string failing = Path("show.sh");  // exits with 3
  d.program = failing.c_str();
  RunProgram(d);
  EXPECT_FALSE(fs::exists(Path("steps.txt")));
  d.mode = 'Q';
  RunProgram(d);
  EXPECT_FALSE(fs::exists(Path("steps.txt")));
}

TEST_F(Files, BatchFilesQuoteTheirArguments) {
  // The script prints its arguments and then copies its standard input, so one output file shows
  // both.
  Script("show.sh", "for a in \"$@\"; do printf '[%s]' \"$a\"; done\ncat\n");
  fs::create_directories(Path("work dir"));
  WriteWholeFile(Path("work dir/in put"), "input text\n");
  BatchDirSet(tmp_.dir().c_str());
  const std::string command =
      Take(WriteBatchFile("job.sh", Path("show.sh").c_str(), "a 'b' \"c d\" $HOME", "in put", "out put",
                          Path("work dir").c_str(), "echo pre > pre.txt", "echo post > post.txt"));
  EXPECT_NE(command.find(Path("job.sh")), std::string::npos);
  EXPECT_EQ(command.back(), ' ');
  const std::string script = ReadWholeFile(Path("job.sh"));
  // rfind with position 0 looks at the start alone, which makes this a test for a prefix.
  EXPECT_EQ(script.rfind("#!/bin/sh\n# Run a program in batch\n#\ncd -- '", 0), 0u) << script;
  ASSERT_EQ(rt::RunShellCommand(command.c_str(), false), 0);
  EXPECT_EQ(ReadWholeFile(Path("work dir/out put")), "[a]['b'][c d][$HOME]input text\n");
  EXPECT_TRUE(fs::exists(Path("work dir/pre.txt")));
  EXPECT_TRUE(fs::exists(Path("work dir/post.txt")));

  // Without a batch directory the script goes to the current one and the command begins with ./.
  // Null parts leave no trace in the script.
  BatchDirSet("");
  EXPECT_EQ(Take(WriteBatchFile("plain.sh", "true", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)),
            "./plain.sh ");
  EXPECT_EQ(ReadWholeFile(Path("plain.sh")), "#!/bin/sh\n# Run a program in batch\n#\ntrue \n");
  EXPECT_EQ(Take(WriteBatchFile("nodir/x.sh", "true", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)), "<none>");

  // Batch mode writes runbatch.sh (or the name set once) and starts it.
  RunProgramDesc d;
  d.program = "/bin/echo";
  d.args = "batch run";
  d.output = "batch.out";
  d.mode = 'B';
  // The name holds for one run: the first writes first.sh, the second falls back to runbatch.sh.
  BatchFileSet("first.sh");
  RunProgram(d);
  EXPECT_EQ(AwaitFile(Path("batch.out")), "batch run\n");
  EXPECT_TRUE(fs::exists(Path("first.sh")));
  d.output = "batch2.out";
  RunProgram(d);
  EXPECT_EQ(AwaitFile(Path("batch2.out")), "batch run\n");
  EXPECT_TRUE(fs::exists(Path("runbatch.sh")));
}

// A global, because VersionZero is registered as a plain routine and has no other way to see the
// version of the current case.
std::string g_version = "V3.4-02 beta";

// Gives the program name and version that StartStatusDisplay passes on; the fields not needed are
// filled with blanks.
void VersionZero(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  module.assign("VERGOL");
  subtitle.assign("Postprocessor for stochastic fatigue");
  version.assign(g_version);
  update.fill();
  fifth.fill();
  date.assign(" 8-OCT-2009");
}

TEST_F(Files, StatusDisplayGetsProgramAndVersion) {
  rt::jumvel::ResetForTests();
  ASSERT_EQ(JvRegister(rt::AsRoutine(VersionZero), "VERSION_0", 1), 0);
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  setenv("HOME", tmp_.dir().c_str(), 1);
  int status = -1;
  StartStatusDisplay(status);
  EXPECT_EQ(status, 1);  // no program

  WriteWholeFile(Path("kalix.ini"), "[Kalix]\nKALIX_HOME=" + tmp_.dir() + "\n");
  fs::create_directories(Path("bin"));
  // The arguments go to args.tmp first and mv then gives the finished file its name, so AwaitFile
  // cannot see half of it. The bar behind each argument shows that just one is passed.
  WriteWholeFile(Path("bin/status"), "#!/bin/sh\nprintf '%s|' \"$@\" > " + Path("args.tmp") + "\nmv " +
                                         Path("args.tmp") + " " + Path("args.txt") + "\n");
  ::chmod(Path("bin/status").c_str(), 0755);
  struct Case {
    const char* version;
    const char* args;
  };
  const Case cases[] = {
      {"V3.4-02 beta", "/program=VERGOL/version=3.4-02|"},
      {"D1.0", "/program=VERGOL|"},
      {"", "/program=VERGOL|"},
  };
  for (const auto& c : cases) {
    g_version = c.version;
    // Without this AwaitFile would return the result of the previous case at once.
    fs::remove(Path("args.txt"));
    StartStatusDisplay(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(AwaitFile(Path("args.txt")), c.args) << c.version;
  }
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
  rt::jumvel::ResetForTests();
}

}  // namespace
